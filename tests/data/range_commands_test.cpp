/*
 * Runs the range commands on cell tables held in handles and on fake sheets reached through data
 * links, then checks cells, return values and side effects. A FakeDocument makes its sheets
 * findable by number or as the front sheet, so commands that name a sheet that way need one, while
 * those given a link do not. The fixture sets up the data change list before each test and
 * disposes it afterwards, because a transposition notes the changed columns there. Rectangles are
 * given as top, left, bottom, right, with both ends included.
 */
#include "data/range_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/keyed_store.h"
#include "data/changed_ranges.h"
#include "platform/bytes.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "toolbox/memory.h"

using pwfake::FakeDocument;
using pwfake::FakeSheet;

namespace {

class RangeCommands : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitDataChangeList(), kStatusOK); }
  void TearDown() override { DisposeDataChangeList(); }
};

// A failed read is reported without ending the test, and the cell is then returned as it stands.
CellRecord Read(Handle h, int32_t r, int32_t c) {
  CellRecord cell;
  EXPECT_EQ(GetCell(h, &cell, r, c), kStatusOK);
  return cell;
}

// Frees the table even when an ASSERT leaves the test early. Null is allowed, since extraction
// returns null when it fails.
struct OwnedTable {
  Handle h;
  explicit OwnedTable(Handle handle) : h(handle) {}
  ~OwnedTable() {
    if (h) pwml_DisposeHandle(h);
  }
};

TEST_F(RangeCommands, ExtractPutsTheTopLeftAtTheOrigin) {
  FakeSheet sheet(3);
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t c = 0; c < 3; ++c) sheet.PutNumber(r, c, r * 10 + c);
  FakeDocument doc({&sheet});
  OwnedTable t(ExtractCellRange({2, 1, 4, 1}, 3, 0));
  ASSERT_TRUE(t.h);
  EXPECT_EQ(pwbytes::GetI32LE(*t.h), 16);  // behind an empty store block
  int32_t rows, columns;
  // Table sizes are last indexes, not counts: rows 2 to 4 of one column come back as 2 and 0.
  GetCellTableSize(t.h, &rows, &columns);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(columns, 0);
  for (int32_t r = 0; r <= 2; ++r) {
    const CellRecord c = Read(t.h, r, 0);
    EXPECT_EQ(c.v.number.value, (r + 2) * 10 + 1);
    EXPECT_EQ(c.flags, kCellNumber | kCellHasFormat);  // copies never lose a format word
  }
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
  EXPECT_EQ(ExtractCellRange({0, 0, 1, 1}, 9, 0), nullptr);  // no such sheet
}

TEST_F(RangeCommands, TrimNarrowsToTheData) {
  FakeSheet sheet;
  sheet.PutNumber(3, 2, 1);
  sheet.PutText(5, 4, u"x");
  CellRect r{0, 0, 100, 100};
  // The rectangle shrinks to the smallest one around both filled cells, (3, 2) and (5, 4).
  // Trimming goes by the link, so no document is needed before the extraction by sheet number
  // further down.
  ASSERT_EQ(TrimRangeToSheet(sheet.link(), &r, 1), kStatusOK);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.bottom, 5);
  EXPECT_EQ(r.right, 4);
  FakeDocument doc({&sheet});
  OwnedTable t(ExtractCellRange({0, 0, 100, 100}, 1, 1));
  ASSERT_TRUE(t.h);
  // The extracted table starts at the trimmed corner (3, 2), so the text from (5, 4) is found at
  // (2, 2).
  EXPECT_EQ(Read(t.h, 0, 0).v.number.value, 1);
  EXPECT_EQ(Read(t.h, 2, 2).flags, kCellText);
}

TEST_F(RangeCommands, LinksWithoutABridgeOrOfAnotherKind) {
  // A bridge id that names no live bridge.
  Handle noBridge = NewDataLink(nullptr, nullptr, 1);
  pwbytes::PutU32LE(*noBridge + 12, 0x7777777);
  int32_t r, c;
  EXPECT_EQ(DataLinkGetUsedExtent(noBridge, &r, &c), kStatusNoDataBridge);
  FakeSheet sheet;
  pwbytes::PutU16LE(*sheet.link() + 4, 2);
  EXPECT_EQ(DataLinkGetUsedExtent(sheet.link(), &r, &c), kStatusCellBadKind);
  Handle table = NewCellTable();
  // The copy commands answer 1 or 0 instead of a status, so the missing bridge shows up as 0 here.
  EXPECT_EQ(CopyCellRange(table, noBridge, {0, 0, 0, 0}, 0, 0), 0);
  pwml_DisposeHandle(table);
  pwml_DisposeHandle(noBridge);
}

TEST_F(RangeCommands, CopyToSheetEnlargesItAndWritesEmptyCells) {
  Handle table = NewCellTable();
  ASSERT_EQ(ResetCellTable(table, 2, 1), kStatusOK);
  for (int32_t r = 0; r <= 2; ++r) {
    CellRecord n;
    n.SetNumber(100 + r);
    ASSERT_EQ(SetCell(table, &n, r, 0), kStatusOK);
  }
  // The used extent ends at row 5: copying three rows to row 10 enlarges it first.
  FakeSheet target;
  target.PutNumber(5, 0, 1);
  ASSERT_EQ(CopyCellRange(table, target.link(), {0, 0, 2, 1}, 10, 0), 1);
  ASSERT_EQ(target.extentsSet.size(), 1u);
  // Target row 10 plus the rectangle's last row 2 makes row 12 the smallest extent that will do.
  EXPECT_GE(target.extentsSet[0].bottom, 12);
  EXPECT_GE(target.extentsSet[0].right, 1);
  EXPECT_EQ(target.NumberAt(10, 0), 100);
  EXPECT_EQ(target.NumberAt(12, 0), 102);
  EXPECT_TRUE(target.Has(5, 0));
  // The table's empty cell (1, 1) clears the sheet's cell.
  target.PutNumber(1, 1, 99);
  ASSERT_EQ(CopyCellRange(table, target.link(), {0, 0, 2, 1}, 0, 0), 1);
  EXPECT_FALSE(target.Has(1, 1));
  EXPECT_EQ(target.NumberAt(1, 0), 101);
  // A write that fails stops the copy with 0; what was written stays.
  target.failOnWrite = target.writes + 2;
  // Writes are counted from zero, so two more succeed and the third fails. With a rectangle one
  // column wide each write is a row: 20 and 21 are stored, 22 is not.
  EXPECT_EQ(CopyCellRange(table, target.link(), {0, 0, 2, 0}, 20, 0), 0);
  EXPECT_EQ(target.NumberAt(20, 0), 100);
  EXPECT_EQ(target.NumberAt(21, 0), 101);
  EXPECT_FALSE(target.Has(22, 0));
  pwml_DisposeHandle(table);
}

TEST_F(RangeCommands, CopyBetweenTablesStopsAtTheFirstCellOutside) {
  Handle source = NewCellTable(), destination = NewCellTable();
  ASSERT_EQ(ResetCellTable(source, 3, 1), kStatusOK);
  for (int32_t r = 0; r <= 3; ++r)
    for (int32_t c = 0; c <= 1; ++c) {
      CellRecord n;
      n.SetNumber(r * 10 + c);
      ASSERT_EQ(SetCell(source, &n, r, c), kStatusOK);
    }
  ASSERT_EQ(ResetCellTable(destination, 3, 2), kStatusOK);
  // Destination row 2, column 1: rows 0 and 1 of the source fit, row 2 lands on row 4.
  EXPECT_EQ(CopyTableRange(source, destination, {0, 0, 3, 1}, (1 << 16) | 2), 0);
  // The rows that fit stay stored although the copy answered 0: (2, 1) received the source's (0,
  // 0), and (3, 2) its (1, 1), which holds 11.
  EXPECT_EQ(Read(destination, 2, 1).v.number.value, 0);
  EXPECT_EQ(Read(destination, 3, 2).v.number.value, 11);
  EXPECT_EQ(Read(destination, 0, 0).flags, 0);
  EXPECT_EQ(CheckCellTable(destination), kStatusOK);
  pwml_DisposeHandle(source);
  pwml_DisposeHandle(destination);
}

// Copies between and within tables store what one SetCellKeepFormat a cell, reading the source
// as it stands at each cell, would store.
TEST_F(RangeCommands, CopyBetweenTablesStoresWhatCellByCellCopiesStore) {
  // Cells cycle through two forms of number, a text and untouched records, so different sorts
  // overwrite one another. The salt shifts the cycle: cell (1, 0) gives 7 % 5 = 2, a text, with
  // salt 0, but 3, an untouched record, with salt 1. Text lengths run from 4 to 9, which is the
  // whole string.
  const auto filled = [](int32_t salt) {
    Handle h = NewCellTable();
    EXPECT_EQ(ResetCellTable(h, 199, 3), kStatusOK);
    for (int32_t r = 0; r <= 199; ++r)
      for (int32_t c = 0; c <= 3; ++c) {
        CellRecord cell;
        const int32_t k = (r * 7 + c * 3 + salt) % 5;
        if (k == 0) cell.SetNumber(r, uint16_t(0x0100 + c), true);
        if (k == 1) cell.SetNumber(r * 0.5 + c);
        if (k == 2) cell.SetText(u"some text", 4 + (r % 6));
        EXPECT_EQ(SetCell(h, &cell, r, c), kStatusOK);
      }
    return h;
  };
  struct Case {
    bool sameTable;
    CellRect rect;
    int32_t row0, column0;
  } cases[] = {
      {false, {0, 0, 199, 1}, 0, 2},
      {true, {0, 0, 150, 1}, 40, 1},   // overlapping, moving down and right
      {true, {30, 1, 199, 3}, 0, 0},   // overlapping, moving up and left
      {true, {0, 0, 199, 3}, 0, 0},    // onto itself
  };
  for (const Case& c : cases) {
    Handle source = filled(0);
    Handle viaCopy = c.sameTable ? source : filled(1);
    Handle reference = c.sameTable ? nullptr : filled(1);
    Handle referenceSource = filled(0);
    // Within one table the reference loop must also read and write a single table, so that it
    // meets cells it has already overwritten. In the second case (0, 0) goes to (40, 1), which is
    // later read and passed on to (80, 2).
    if (c.sameTable) reference = referenceSource;
    for (int32_t row = c.rect.top; row <= c.rect.bottom; ++row)
      for (int32_t column = c.rect.left; column <= c.rect.right; ++column) {
        CellRecord cell;
        if (GetCell(referenceSource, &cell, row, column) != kStatusOK) continue;
        ASSERT_EQ(SetCellKeepFormat(reference, &cell, c.row0 + row - c.rect.top,
                                    c.column0 + column - c.rect.left),
                  kStatusOK);
      }
    // The target position is packed into one value, with the column in the high 16 bits and the
    // row in the low ones.
    ASSERT_EQ(CopyTableRange(source, viaCopy, c.rect, (c.column0 << 16) | c.row0), 1);
    EXPECT_EQ(CheckCellTable(viaCopy), kStatusOK);
    // The sizes must agree before the bytes are compared, or memcmp could read past the end of the
    // shorter table.
    ASSERT_EQ(pwml_GetHandleSize(viaCopy), pwml_GetHandleSize(reference));
    EXPECT_EQ(std::memcmp(*viaCopy, *reference, size_t(pwml_GetHandleSize(reference))), 0)
        << c.rect.top << " " << c.row0;
    pwml_DisposeHandle(source);
    // In the same-table cases viaCopy and reference are second names for the other two handles and
    // must not be disposed again.
    if (!c.sameTable) {
      pwml_DisposeHandle(viaCopy);
      pwml_DisposeHandle(reference);
    }
    pwml_DisposeHandle(referenceSource);
  }
}

// Here rows and columns are counts. Each value spells out its position, row 2 and column 4 holding
// 24, so a misplaced cell can be recognised.
void FillSheet(FakeSheet& sheet, int32_t rows, int32_t columns) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) sheet.PutNumber(r, c, r * 10 + c);
}

TEST_F(RangeCommands, TransposeExchangesRowsAndColumns) {
  FakeSheet sheet(4);
  FillSheet(sheet, 3, 5);
  sheet.PutText(1, 3, u"moved");
  FakeDocument doc({&sheet});
  doc.frontFlags = 0x43;
  int32_t dropped = -1;
  ASSERT_EQ(TransposeFrontSheet(7, &dropped), kStatusOK);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(sheet.TextAt(3, 1), u"moved");
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t c = 0; c < 3; ++c)
      if (!(r == 3 && c == 1)) {
        EXPECT_EQ(sheet.NumberAt(r, c), c * 10 + r) << r << "," << c;
      }
  EXPECT_FALSE(sheet.Has(0, 3));
  EXPECT_FALSE(sheet.Has(2, 4));
  EXPECT_EQ(sheet.cells.size(), 15u);
  // The transposition clears bit 0 of the front flags and leaves 0x40 and 0x02 alone.
  EXPECT_EQ(doc.frontFlags, 0x42);
  EXPECT_TRUE(doc.dirty);
  EXPECT_EQ(doc.toolTrackingCleared, 1);
  EXPECT_EQ(doc.regenerations, std::vector<int32_t>{7});
  // The old and the new columns are noted as changed.
  const FillHandleControl& list = DataChangeList();
  // The five old columns 0 to 4 include the three new ones, so a single record that ends at column
  // 4 covers both shapes.
  ASSERT_EQ(FillHandleCount(&list), 1);
  const char* rec = *list.handle + list.head;
  EXPECT_EQ(pwbytes::GetI16LE(rec), 4);
  EXPECT_EQ(pwbytes::GetI32LE(rec + 12), 0);
  EXPECT_EQ(pwbytes::GetI32LE(rec + 16), kWholeColumnLastRow);
  EXPECT_EQ(pwbytes::GetI32LE(rec + 20), 4);
}

TEST_F(RangeCommands, TransposeReportsCellsBeyondTheMaximumExtent) {
  FakeSheet sheet(1, /*maxRow=*/2, /*maxColumn=*/254);
  FillSheet(sheet, 3, 5);
  FakeDocument doc({&sheet});
  int32_t dropped = 0;
  // This status does not mean that nothing was done: the 9 cells that fit are transposed, and the
  // other 6 of the 15 are gone.
  EXPECT_EQ(TransposeFrontSheet(0, &dropped), kStatusTransposeCellsDropped);
  EXPECT_EQ(dropped, 6);  // columns 3 and 4 would become rows 3 and 4
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(sheet.NumberAt(r, c), c * 10 + r);
  EXPECT_EQ(sheet.cells.size(), 9u);
}

TEST_F(RangeCommands, FailedTranspositionLeavesTheSheetAsItWas) {
  struct Case {
    const char* name;
    int32_t failOnWrite;
    bool clearFails;
  };
  // When write 9 fails, earlier cells have already been written and must be put back. The -1
  // matches no write, which leaves the failure to the clearing step.
  for (const Case& c : {Case{"first write", 0, false}, Case{"a later write", 9, false},
                        Case{"clearing", -1, true}}) {
    FakeSheet sheet(2);
    FillSheet(sheet, 3, 5);
    // This cell stands apart from the 3 by 5 block with column 5 empty between them, so the
    // restored sheet must get its gaps back as well as its cells.
    sheet.PutText(0, 6, u"beside");
    sheet.cells[{0, 6}].flags = kCellText;
    const auto before = sheet.cells;
    FakeDocument doc({&sheet});
    doc.frontFlags = 1;
    sheet.failOnWrite = c.failOnWrite;
    sheet.clearFails = c.clearFails;
    EXPECT_NE(TransposeFrontSheet(0), kStatusOK) << c.name;
    ASSERT_EQ(sheet.cells.size(), before.size()) << c.name;
    for (const auto& [pos, cell] : before) {
      ASSERT_TRUE(sheet.Has(pos.first, pos.second)) << c.name;
      const CellRecord& now = sheet.cells.at(pos);
      EXPECT_EQ(now.flags, cell.flags) << c.name;
      EXPECT_EQ(std::memcmp(&now.v, &cell.v, sizeof cell.v), 0) << c.name;
    }
    // A failure must leave no trace outside the cells either: the front flag stays set, nothing is
    // regenerated and no change is noted.
    EXPECT_EQ(doc.frontFlags, 1) << c.name;
    EXPECT_TRUE(doc.regenerations.empty()) << c.name;
    EXPECT_EQ(FillHandleCount(&DataChangeList()), 0) << c.name;
  }
}

TEST_F(RangeCommands, FrontSheetCommands) {
  EXPECT_EQ(TransposeFrontSheet(0), kStatusNoFrontSheet);
  EXPECT_EQ(ExtractFrontSheetRange({0, 0, 0, 0}), nullptr);
  FakeSheet sheet(5);
  sheet.PutNumber(1, 1, 11);
  FakeDocument doc({&sheet});
  OwnedTable t(ExtractFrontSheetRange({1, 1, 1, 1}));
  ASSERT_TRUE(t.h);
  EXPECT_EQ(Read(t.h, 0, 0).v.number.value, 11);
  doc.frontFlags = 0x3;
  EXPECT_EQ(SetFrontSheetFlag(true), 1);
  // The command touches the 0x40 bit alone, so 0x3 becomes 0x43 and then 0x3 again.
  EXPECT_EQ(doc.frontFlags, 0x43);
  EXPECT_EQ(SetFrontSheetFlag(false), 1);
  EXPECT_EQ(doc.frontFlags, 0x3);
}

TEST_F(RangeCommands, CopyListedCellsCopiesOnlyListedCells) {
  FakeSheet source(1), destination(2);
  FillSheet(source, 4, 4);
  source.PutText(3, 3, u"");
  Handle listed = pwml_NewHandle(32);
  // Each listed rectangle is four 32-bit values. The first covers row 0, which lies outside r, and
  // the second meets r in four cells. A copied cell moves by r's top left corner, so (2, 2) lands
  // at (1, 1).
  const int32_t rects[8] = {0, 0, 0, 3, 2, 2, 3, 3};
  for (int i = 0; i < 8; ++i) pwbytes::PutU32LE(*listed + 4 * i, uint32_t(rects[i]));
  const CellRect r{1, 1, 3, 3};
  EXPECT_EQ(CopyListedCells(source.link(), destination.link(), &r, listed), 1);
  // Of rows 1-3, columns 1-3 only (2,2), (2,3), (3,2) are listed; the empty text is skipped.
  EXPECT_EQ(destination.cells.size(), 3u);
  EXPECT_EQ(destination.NumberAt(1, 1), 22);
  EXPECT_EQ(destination.NumberAt(1, 2), 23);
  EXPECT_EQ(destination.NumberAt(2, 1), 32);
  pwml_DisposeHandle(listed);
}

TEST_F(RangeCommands, EntryKindsSetTheNumberFormat) {
  struct Case {
    int16_t kind;
    uint8_t presentFlags;
    uint16_t presentFormat;
    uint8_t flags;
    uint16_t format;
  };
  const Case cases[] = {
      {256, 0, 0, 0x50, 0x0000},         {258, 0, 0, 0x50, 0x0300},
      {259, 0x50, 0x0305, 0x50, 0x0305},  // a number format of the same class stays
      {260, 0x50, 0x0305, 0x70, 0x8100},  // a number format gives way to a date format
      {261, 0x70, 0x8A00, 0x70, 0x8A00},  // a date cell keeps its date format
      {262, 0x40, 0, 0x70, 0xA100},       {263, 0x40, 7, 0x40, 7},
  };
  // The present flags and format go in first, because the result depends on them as well as on the
  // kind: 0x0305 survives kind 259 but is replaced by 0x8100 under kind 260.
  for (const Case& c : cases) {
    CellRecord cell;
    cell.flags = c.presentFlags;
    cell.v.number.format = c.presentFormat;
    SetCellEntryKind(&cell, c.kind);
    EXPECT_EQ(cell.flags, c.flags) << c.kind;
    EXPECT_EQ(cell.v.number.format, c.format) << c.kind;
  }
}

}  // namespace

/*
 * Checks the bridge that joins a document's data sheets to the grid on screen, with a fake grid in
 * place of the real one. The fixture makes a document record with one sheet, ties that sheet to
 * the bridge, and gives the grid a sheet with the same id. Tests then call the data link functions
 * or the bridge's own methods, and look at the fake grid and the document record to see what
 * arrived. Switches on the fake make a chosen write, append, selection or sheet change fail, so
 * the answers on failure are covered too.
 */
#include "grid/win_data_bridge.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/current_records.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "tests/fakes/grid/fake_data_grid.h"
#include "toolbox/pwml.h"

namespace {

// Records keep a handle as a 32-bit slot; this turns the slot back into a handle that can be used.
Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// Packs each range into 16 bytes as top, left, bottom and right, little-endian. There is no count
// in front, so the handle's size tells how many there are: three ranges make 48 bytes. The caller
// disposes of the handle.
Handle RangeList(const std::vector<CellRect>& ranges) {
  Handle h = pwml_NewHandle(int32_t(ranges.size() * 16));
  for (size_t i = 0; i < ranges.size(); ++i) {
    char* at = *h + i * 16;
    pwbytes::PutU32LE(at, uint32_t(ranges[i].top));
    pwbytes::PutU32LE(at + 4, uint32_t(ranges[i].left));
    pwbytes::PutU32LE(at + 8, uint32_t(ranges[i].bottom));
    pwbytes::PutU32LE(at + 12, uint32_t(ranges[i].right));
  }
  return h;
}

// The text goes in without a terminator, since its length is the handle's size. An empty text
// gives a handle of size 0 and copies nothing.
Handle TextHandle(const char* text) {
  Handle h = pwml_NewHandle(int32_t(std::strlen(text)));
  if (*text) std::memcpy(*h, text, std::strlen(text));
  return h;
}

class WinDataBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    saved_ = SetCurrentDocRecord(doc_);
    // The bridge must exist before the sheet, because the sheet is registered under the bridge's
    // object id. It starts without a grid and gets one only after the grid has a sheet with the
    // matching id.
    bridge_ = std::make_unique<PWWinDataBridge>(nullptr, doc_);
    id_ = AddDataSheet(bridge_->ObjectId(), doc_, false);
    SetCurrentSheet(doc_, id_);
    grid_.AddSheet(id_, u"データ1");
    // Lets the fake grid create a matching sheet in the document when it needs a new one, as
    // pasting into a filled sheet does.
    grid_.makeCoreSheet = [this] { return AddDataSheet(bridge_->ObjectId(), doc_, false); };
    bridge_->SetGrid(&grid_);
  }
  void TearDown() override {
    // Taken down in reverse: the bridge was built on the document record, so it goes before the
    // record is disposed of, and the previously current record is put back last.
    bridge_.reset();
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(saved_);
  }
  Handle Link() { return GetSheetDataLink(doc_, id_); }

  Handle doc_ = nullptr, saved_ = nullptr;
  int16_t id_ = 0;
  pwfake::FakeDataGrid grid_;
  std::unique_ptr<PWWinDataBridge> bridge_;
};

TEST_F(WinDataBridgeTest, UsedRangeKeepsTopAndLeftAndPicksCellsByDataType) {
  // Rectangles are given as top, left, bottom, right, and the fake's cells as sheet, row, column.
  // With nothing in the sheet the call answers 1 and clears the rectangle.
  CellRect r{1, 1, 40, 40};
  EXPECT_EQ(DataLinkGetRange(Link(), kRangeKindAny, &r), 1);  // empty sheet
  EXPECT_EQ(r.top | r.left | r.bottom | r.right, 0);

  grid_.PutText(0, 2, 1, u"a");
  grid_.PutNumber(0, 4, 3, 5);
  grid_.PutNumber(0, 6, 0, 5);
  struct Case {
    uint16_t mask;
    CellRect in;
    PWStatus answer;
    CellRect out;
  } cases[] = {
      {kRangeKindText, {0, 0, 40, 40}, 0, {0, 0, 2, 1}},
      {kRangeKindNumber, {0, 0, 40, 40}, 0, {0, 0, 6, 3}},
      {kRangeKindAny, {1, 1, 40, 40}, 0, {1, 1, 4, 3}},   // (6, 0) lies left of the area
      {kRangeKindAny, {0, 0, 3, 40}, 0, {0, 0, 2, 1}},    // rows below 3 are not searched
      {kRangeKindTime | kRangeKindBoolean, {0, 0, 40, 40}, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CellRect got = c.in;
    // Only the bottom and right edges are fitted, each on its own. The numbers at (4, 3) and (6,
    // 0) give bottom 6 and right 3, although the corner (6, 3) is empty. The text at (2, 1) leaves
    // top and left at 0 as they were passed in.
    EXPECT_EQ(DataLinkGetRange(Link(), c.mask, &got), c.answer) << c.mask;
    EXPECT_EQ(got.top, c.out.top) << c.mask;
    EXPECT_EQ(got.left, c.out.left) << c.mask;
    EXPECT_EQ(got.bottom, c.out.bottom) << c.mask;
    EXPECT_EQ(got.right, c.out.right) << c.mask;
  }
}

TEST_F(WinDataBridgeTest, EnsureSizeGrowsToTheLeastSizeOrTheGridsMaxima) {
  // A small request is raised to the least size of 500 rows and 255 columns. Asking for row 600
  // needs 601 rows, since indexes start at 0.
  EXPECT_EQ(DataLinkEnsureSize(Link(), {0, 0, 2, 2}), kStatusOK);
  EXPECT_EQ(grid_.sheets[0].columns, 255);
  EXPECT_EQ(grid_.sheets[0].rows, 500);
  EXPECT_EQ(DataLinkEnsureSize(Link(), {0, 0, 600, 300}), kStatusOK);
  EXPECT_EQ(grid_.sheets[0].columns, 255);  // the grid's maximum
  EXPECT_EQ(grid_.sheets[0].rows, 601);

  pwfake::FakeDataGrid small;
  small.AddSheet(id_);
  small.maxRows = 200;
  small.maxColumns = 100;
  bridge_->SetGrid(&small);
  // Where the grid's maxima lie below the least size, the maxima win, and the answer is still OK.
  EXPECT_EQ(DataLinkEnsureSize(Link(), {0, 0, 2, 2}), kStatusOK);
  EXPECT_EQ(small.sheets[0].columns, 100);
  EXPECT_EQ(small.sheets[0].rows, 200);

  // A failed column append leaves the rows alone, and the answer is still 0.
  pwfake::FakeDataGrid failing;
  failing.AddSheet(id_);
  failing.appendFailsAt = 3;
  bridge_->SetGrid(&failing);
  EXPECT_EQ(DataLinkEnsureSize(Link(), {0, 0, 2, 2}), kStatusOK);
  EXPECT_EQ(failing.sheets[0].columns, 4);
  EXPECT_EQ(failing.sheets[0].rows, 1);
  // The two grids above are local and end with this test, so the bridge must not be left pointing
  // at one of them when it is taken down.
  bridge_->SetGrid(&grid_);
}

TEST_F(WinDataBridgeTest, ExtentsComeFromTheGridsCountsAndMaxima) {
  grid_.sheets[0].rows = 10;
  grid_.sheets[0].columns = 4;
  // Extents are the last valid indexes and not counts: 10 rows and 4 columns give 9 and 3. Rows
  // are in v and columns in h.
  const LPoint used = DataLinkGetUsedExtent(Link());
  EXPECT_EQ(used.v, 9);
  EXPECT_EQ(used.h, 3);
  const LPoint most = DataLinkGetMaxExtent(Link());
  EXPECT_EQ(most.v, 31999);
  EXPECT_EQ(most.h, 254);
}

TEST_F(WinDataBridgeTest, CellsGoThroughTheGridAndAnEmptyCellIsCleared) {
  grid_.PutNumber(0, 1, 1, 42);
  CellRecord cell;
  // The record is filled with a known pattern first, so the zeros found afterwards must have been
  // written by the call. The cast to void pointer tells the compiler that overwriting the raw
  // bytes is intended.
  std::memset(static_cast<void*>(&cell), 0x5A, sizeof cell);
  EXPECT_EQ(DataLinkGetCell(Link(), &cell, 0, 0), kStatusNoCellValue);
  const std::vector<uint8_t> zeros(sizeof cell, 0);
  EXPECT_EQ(std::memcmp(&cell, zeros.data(), sizeof cell), 0);
  ASSERT_EQ(DataLinkGetCell(Link(), &cell, 1, 1), kStatusOK);
  EXPECT_EQ(cell.v.number.value, 42);
  EXPECT_EQ(DataLinkGetCellLocale(Link(), 1, 1), 0x0411);
  EXPECT_EQ(DataLinkGetCellLocale(Link(), 0, 0), 0);

  CellRecord text;
  text.SetText(u"x", 1);
  EXPECT_EQ(DataLinkSetCellValue(Link(), &text, 0, 1), kStatusOK);
  EXPECT_EQ(grid_.TextAt(0, 0, 1), u"x");
  EXPECT_EQ(DataLinkSetCellValue(Link(), &text, 5, 5), kStatusNoCellValue);  // no cell object
  // This call answers 1 when it has cleared the cells and 0 when it refuses, the reverse of the
  // status answers around it, where OK is 0.
  EXPECT_EQ(DataLinkClearCells(Link(), 0, 1, 0, 1, 0), 1);
  EXPECT_FALSE(grid_.CellHasValue(0, 1, 1));
  EXPECT_EQ(DataLinkClearCells(Link(), 1, 0, 0, 1, 0), 0);  // end before start

  grid_.window = false;  // the grid's window is gone
  EXPECT_EQ(DataLinkGetCell(Link(), &cell, 0, 1), kStatusNoCellValue);
  EXPECT_EQ(DataLinkSetCellValue(Link(), &text, 0, 1), kStatusNoCellValue);
}

TEST_F(WinDataBridgeTest, SelectedRangesGoIntoTheSheetEntryAndBack) {
  const std::vector<CellRect> ranges = {{1, 2, 3, 4}, {5, 0, 6, 0}, {10, 10, 12, 11}};
  Handle list = RangeList(ranges);
  EXPECT_EQ(DataLinkSelectRanges(Link(), list), kStatusOK);
  ASSERT_EQ(grid_.selection.size(), 3u);
  // These pairs are column and then row, unlike the ranges. The view starts at the first range's
  // top left, row 1 and column 2, and the current cell is the last range's bottom right, row 12
  // and column 11.
  EXPECT_EQ(grid_.topLeft, (std::pair<int32_t, int32_t>{2, 1}));
  EXPECT_EQ(grid_.currentCell, (std::pair<int32_t, int32_t>{11, 12}));
  EXPECT_TRUE(bridge_->IsCellSelected(0, 6));
  EXPECT_FALSE(bridge_->IsCellSelected(1, 6));

  bridge_->StoreSelection();
  SheetEntry* s = FindSheet(doc_, id_);
  // The stored selection is split: the first range lies inside the sheet entry at byte 176, and
  // the others go into a separate handle, here two ranges in 32 bytes.
  EXPECT_EQ(std::memcmp(reinterpret_cast<char*>(s) + 176, *list, 16), 0);
  Handle rest = H(s->sheetData);
  ASSERT_EQ(pwml_GetHandleSize(rest), 32);
  EXPECT_EQ(std::memcmp(*rest, *list + 16, 32), 0);

  // Back: the stored ranges select the same blocks again.
  grid_.ClearSelection();
  Handle again = RangeList({{s->firstSelection[0], s->firstSelection[1], s->firstSelection[2],
                             s->firstSelection[3]}});
  // Joins the two parts again: the handle grows from 16 to 48 bytes, and the other ranges are
  // copied in behind the first.
  pwml_SetHandleSize(again, 48);
  std::memcpy(*again + 16, *H(FindSheet(doc_, id_)->sheetData), 32);
  EXPECT_EQ(DataLinkSelectRanges(Link(), again), kStatusOK);
  ASSERT_EQ(grid_.selection.size(), 3u);
  EXPECT_EQ(grid_.selection[2].bottom, 12);

  // A block that cannot be selected and a refused change of sheet both answer 1. The list remains
  // the caller's either way, so both lists are disposed of below.
  grid_.selectFailsAt = 1;
  EXPECT_EQ(DataLinkSelectRanges(Link(), list), 1);
  grid_.refuseSheetChange = true;
  EXPECT_EQ(DataLinkSelectRanges(Link(), list), 1);
  pwml_DisposeHandle(list);
  pwml_DisposeHandle(again);
}

TEST_F(WinDataBridgeTest, SortRangeSortsABlockAndAnswersTrueOnlyWhenTheCopyBackWorks) {
  const double values[4][2] = {{1, 30}, {2, 10}, {3, 20}, {4, 5}};
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 2; ++c) grid_.PutNumber(0, r + 1, c, values[r][c]);
  // Rows 1 to 3 by the second column, descending; row 4 stays where it is.
  EXPECT_TRUE(bridge_->SortRange(id_, {1, 0, 3, 1}, 1, -1, -1, 2, 1, 1));
  const double sorted[4][2] = {{1, 30}, {3, 20}, {2, 10}, {4, 5}};
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 2; ++c)
      EXPECT_EQ(grid_.NumberAt(0, r + 1, c), sorted[r][c]) << r << "," << c;

  grid_.cellWritesFail = true;
  EXPECT_FALSE(bridge_->SortRange(id_, {1, 0, 3, 1}, 0, -1, -1, 1, 1, 1));
  EXPECT_FALSE(bridge_->SortRange(99, {1, 0, 3, 1}, 0, -1, -1, 1, 1, 1));  // no such sheet
}

TEST_F(WinDataBridgeTest, SampleDataIsWrittenAsTypedTextAndTheClipboardIsLeftAlone) {
  // The system raises this number whenever the clipboard changes, so an equal number at the end
  // shows that the sample data did not pass through it.
  const DWORD clipboard = pwclipboard::GetClipboardSequenceNumber();
  ASSERT_EQ(bridge_->PutSampleData(1, 0), kStatusOK);
  EXPECT_EQ(grid_.TextAt(0, 0, 1), u"シリーズ1");
  EXPECT_EQ(grid_.TextAt(0, 0, 3), u"シリーズ3");
  // The corner cell stays empty, with series names along row 0 and categories down column 0. The
  // empty cell at row 4 shows that the sample ends after three categories.
  EXPECT_FALSE(grid_.CellHasValue(0, 0, 0));
  EXPECT_EQ(grid_.TextAt(0, 3, 0), u"カテゴリ3");
  EXPECT_EQ(grid_.NumberAt(0, 1, 1), 20);
  EXPECT_EQ(grid_.NumberAt(0, 3, 3), 25);
  EXPECT_FALSE(grid_.CellHasValue(0, 4, 0));
  // A depth of 0 means that each lock taken on the grid while writing was released again.
  EXPECT_EQ(grid_.lockDepth, 0);
  EXPECT_EQ(grid_.pastes, 0);
  EXPECT_EQ(pwclipboard::GetClipboardSequenceNumber(), clipboard);

  // The sheet now holds data: the next paste goes into a new sheet.
  ASSERT_EQ(bridge_->PasteText(u"1\t2\n3\t4\n"), kStatusOK);
  ASSERT_EQ(grid_.sheets.size(), 2u);
  EXPECT_EQ(grid_.NumberAt(1, 1, 1), 4);
  EXPECT_EQ(grid_.NumberAt(0, 1, 1), 20);
  EXPECT_EQ(DocRecordOf(doc_)->currentSheetId, grid_.sheets[1].id);

  // These types have no sample text and must say so with their own status.
  for (int16_t type : {12, 58, 67}) EXPECT_EQ(bridge_->PutSampleData(type, 0), kStatusNoSampleText);
}

TEST_F(WinDataBridgeTest, PasteTextWritesCompleteLinesOnlyAndReportsFailures) {
  struct Case {
    const char16_t* text;
    int writeFailsAt;
    PWStatus answer;
    int cells;
  } cases[] = {
      {u"no line feed", -1, kStatusOK, 0},
      {u"a\tb\npartial\tline", -1, kStatusOK, 2},
      {u"a\r\n\tb\n", -1, kStatusOK, 2},
      {u"a\tb\nc\n", 1, kStatusOutOfMemory, 1},
  };
  for (const Case& c : cases) {
    // Cells are emptied before each paste, because a sheet that holds data would send the text
    // into a new sheet. The write counter restarts so that the chosen failure falls on the same
    // write each time.
    grid_.sheets[0].cells.clear();
    grid_.writes = 0;
    grid_.writeFailsAt = c.writeFailsAt;
    EXPECT_EQ(bridge_->PasteText(c.text), c.answer);
    EXPECT_EQ(int(grid_.sheets[0].cells.size()), c.cells);
    EXPECT_EQ(grid_.sheets.size(), 1u);
    EXPECT_EQ(grid_.lockDepth, 0);
  }
  EXPECT_EQ(grid_.TextAt(0, 1, 1), u"<none>");
  grid_.window = false;
  EXPECT_EQ(bridge_->PasteText(u"a\n"), kStatusPasteNoSheet);
}

TEST_F(WinDataBridgeTest, ApplyColumnFormulaRemovesOnEmptyAndRefusesBadText) {
  // The sheet is widened so that column 2, which the test uses, exists.
  grid_.sheets[0].columns = 5;
  Handle attached = pwml_NewHandle(4);
  ASSERT_EQ(DataLinkSetColumnFormula(Link(), 2, attached), kStatusOK);
  Handle got = nullptr;
  ASSERT_TRUE(grid_.GetColumnHandle(0, 2, &got));
  EXPECT_EQ(got, attached);

  // A null handle and an empty one both mean that the formula is removed. The second call also
  // shows that removing a formula that is already gone still answers OK.
  EXPECT_EQ(bridge_->ApplyColumnFormula(nullptr, id_, 2, true), kStatusOK);
  EXPECT_EQ(bridge_->ApplyColumnFormula(pwml_NewHandle(0), id_, 2, true), kStatusOK);
  ASSERT_TRUE(grid_.GetColumnHandle(0, 2, &got));
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(bridge_->ApplyColumnFormula(TextHandle("((("), id_, 2, true), 1);
  EXPECT_TRUE(grid_.announced.empty());
}

TEST_F(WinDataBridgeTest, CalculateColumnFormulaClearsOnNoTextAndKeepsTheCodeOnBadText) {
  grid_.sheets[0].columns = 5;
  struct Case {
    const char* name;
    // A function and not a handle, so that each case makes its text only when it runs.
    std::function<Handle()> text;
    PWStatus answer;
    bool cleared;
  };
  const Case cases[] = {
      {"no handle", [] { return Handle(nullptr); }, kStatusOK, true},
      {"empty handle", [] { return pwml_NewHandle(0); }, kStatusOK, true},
      {"does not compile", [] { return TextHandle("((("); }, 1, false},
  };
  for (const Case& c : cases) {
    // A new handle is attached in each round, because the earlier cases clear the column. Without
    // it, the last case could not show that text which does not compile leaves the attached handle
    // in place.
    Handle attached = pwml_NewHandle(4);
    ASSERT_EQ(DataLinkSetColumnFormula(Link(), 2, attached), kStatusOK);
    EXPECT_EQ(bridge_->CalculateColumnFormula(c.text(), id_, 2, 1), c.answer) << c.name;
    Handle got = nullptr;
    ASSERT_TRUE(grid_.GetColumnHandle(0, 2, &got));
    EXPECT_EQ(got, c.cleared ? nullptr : attached) << c.name;
  }
  EXPECT_TRUE(grid_.announced.empty());
}

TEST_F(WinDataBridgeTest, SheetsTabsAndFlags) {
  char16_t name[4];
  // Room for four characters includes the terminator, so only three of the name's four are copied,
  // and the answer is still OK.
  EXPECT_EQ(bridge_->GetSheetName(0, name, 4), kStatusOK);
  EXPECT_EQ(std::u16string(name), u"データ");  // cut, the last character the terminator
  EXPECT_EQ(bridge_->GetSheetName(3, name, 4), 1);

  const int16_t made = bridge_->NewDataSheet();
  ASSERT_GT(made, id_);
  EXPECT_EQ(DocRecordOf(doc_)->currentSheetId, made);
  EXPECT_EQ(bridge_->GetCurrentSheetIndex(), 1);

  // Binding gives the grid's second sheet a chosen id and name. The document must then have a
  // sheet entry for 40, and the link's 16-bit field at byte 6 must hold the same id.
  EXPECT_EQ(bridge_->BindSheet(1, 40, u"新"), kStatusOK);
  EXPECT_NE(FindSheet(doc_, 40), nullptr);
  EXPECT_EQ(pwbytes::GetI16LE(*GetSheetDataLink(doc_, 40) + 6), 40);
  EXPECT_EQ(grid_.sheets[1].name, u"新");
  // There are only two sheets, so index 2 has nothing to bind.
  EXPECT_EQ(bridge_->BindSheet(2, 41, nullptr), kStatusNoDataBridge);

  EXPECT_TRUE(bridge_->IsSeriesInColumns(id_));
  EXPECT_NE(bridge_->SetSeriesInColumns(id_, false), nullptr);
  EXPECT_FALSE(bridge_->IsSeriesInColumns(id_));
  EXPECT_TRUE(bridge_->IsSeriesInColumns(99));  // no such sheet
  SetCurrentSheet(doc_, id_);
  EXPECT_FALSE(bridge_->GetSeriesInColumns());
  // This bit passed in place of an id means the current sheet, which was set just above, so the
  // answer matches that sheet's.
  EXPECT_FALSE(bridge_->IsSeriesInColumns(kCurrentSheetBit));
  bridge_->SetGrid(nullptr);
  // Without a grid the answer falls back to true, although the current sheet was set to false, and
  // a new sheet cannot be made, which 0 reports.
  EXPECT_TRUE(bridge_->GetSeriesInColumns());
  EXPECT_EQ(bridge_->NewDataSheet(), 0);
}

}  // namespace

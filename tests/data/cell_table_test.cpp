/*
 * Exercises a cell table that lives in one resizable handle: an offset word, a header, an index
 * with an entry per cell, then the cell records and some free bytes. Tests write through the table
 * functions, then compare what GetCell returns, the raw header fields and the result of
 * CheckCellTable. Small builders make the cell records, and a Table owns the handle for the length
 * of a test. Later tests build two older layouts byte by byte for conversion, replay random
 * operations against a map, and compare hashes of the whole handle with stored values, so a change
 * in layout or slack fails even when the cells still read correctly.
 */
#include "data/cell_table.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

// Owns one table handle and decodes its header by hand, so that the tests do not depend on the
// code under test for the layout. The accessors dereference the handle afresh on each call, which
// keeps them right after a write has resized the block. A pointer from record() must not be held
// across a write. The destructor disposes the handle, so a Table must not be copied.
struct Table {
  Handle h = NewCellTable();
  ~Table() {
    if (h) pwml_DisposeHandle(h);
  }
  // The first word of the handle is the distance to the header. It is 4 for a table on its own and
  // larger when a block stands in front.
  int32_t o() const { return GetI32LE(*h); }
  int32_t field(int at) const { return GetI32LE(*h + o() + at); }
  int32_t lastRow() const { return field(4); }
  int32_t lastColumn() const { return field(8); }
  int32_t cellArea() const { return field(12); }
  // An end position counted from the header, not a byte count of records: it includes the header,
  // the index and the 2 bytes before the first record.
  int32_t used() const { return field(16); }
  int32_t freeBytes() const { return field(20); }
  // Entries are numbered down the columns: column * (lastRow + 1) + row. In a table of 4 rows,
  // cell (1,1) is entry 5. An entry of 0 means the cell has no record.
  int32_t entry(int32_t e) const { return GetI32LE(*h + o() + 24 + 4 * e); }
  // Index entries count from the start of the cell area, not from the header or the handle, so
  // both offsets have to be added.
  const char* record(int32_t offset) const { return *h + o() + cellArea() + offset; }
  // Copies the whole handle, free bytes included. Comparing or hashing it therefore also notices a
  // change in the slack behind the last record.
  std::vector<char> bytes() const { return std::vector<char>(*h, *h + pwml_GetHandleSize(h)); }
};

CellRecord Num(double v) {
  CellRecord c;
  c.SetNumber(v);
  return c;
}
// The last argument marks the format word as present, so a format of 0 is still stored as a format
// and differs from a plain Num.
CellRecord NumF(double v, uint16_t format) {
  CellRecord c;
  c.SetNumber(v, format, true);
  return c;
}
CellRecord Txt(const std::u16string& s) {
  CellRecord c;
  c.SetText(s.data(), int32_t(s.size()));
  return c;
}
// Meant for positions inside the table, since any other status is reported as a failure. EXPECT
// does not stop the test, so the caller still gets a record back.
CellRecord Read(Handle h, int32_t r, int32_t c) {
  CellRecord cell;
  EXPECT_EQ(GetCell(h, &cell, r, c), kStatusOK);
  return cell;
}
std::u16string TextOf(const CellRecord& c) { return std::u16string(c.v.text, size_t(c.TextLength())); }

// The sizes add up: 24 header bytes and one 4-byte entry put the cell area at 28, 2 unused bytes
// move the used end to 30, and 254 free bytes make 284. With the offset word in front the handle
// has 288 bytes.
TEST(CellTable, NewTableHasTheStoredLayout) {
  Table t;
  ASSERT_TRUE(t.h);
  EXPECT_EQ(pwml_GetHandleSize(t.h), 288);
  EXPECT_EQ(t.o(), 4);
  EXPECT_EQ(GetI16LE(*t.h + 4), 1);
  EXPECT_EQ(t.lastRow(), 0);
  EXPECT_EQ(t.lastColumn(), 0);
  EXPECT_EQ(t.cellArea(), 28);
  EXPECT_EQ(t.used(), 30);
  EXPECT_EQ(t.freeBytes(), 254);
  EXPECT_EQ(t.entry(0), 0);
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// The first record starts at offset 2 of the cell area, which leaves 0 to mean an empty cell.
// Appending it takes 18 bytes from the slack: the used end goes from 30 to 48 and the free bytes
// from 254 to 236, so the handle keeps its size.
TEST(CellTable, NumberIsAppendedAsAnEighteenByteRecord) {
  Table t;
  CellRecord c = Num(1.5);
  // These two bytes have no effect on the value but must come back unchanged. They are the last
  // two of the 18-byte record.
  c.v.number.carried[0] = 0xAB;
  c.v.number.carried[1] = 0xCD;
  ASSERT_EQ(SetCell(t.h, &c, 0, 0), kStatusOK);
  EXPECT_EQ(t.entry(0), 2);
  EXPECT_EQ(t.used(), 48);
  EXPECT_EQ(t.freeBytes(), 236);
  const char* rec = t.record(2);
  // The top byte holds the flags and the low 24 bits the entry number, here number flag 0x40 and
  // entry 0.
  EXPECT_EQ(GetU32LE(rec), 0x40000000u);
  EXPECT_EQ(GetI32LE(rec + 4), -1);
  EXPECT_EQ(pwbytes::GetF64LE(rec + 8), 1.5);
  EXPECT_EQ(uint8_t(rec[16]), 0xAB);
  EXPECT_EQ(uint8_t(rec[17]), 0xCD);
  const CellRecord back = Read(t.h, 0, 0);
  EXPECT_EQ(back.flags, kCellNumber);
  EXPECT_EQ(back.v.number.value, 1.5);
  EXPECT_EQ(back.v.number.carried[1], 0xCD);
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// A text takes 8 bytes plus two per character and two for the terminator, rounded up to a multiple
// of 8. Three characters give 8 + 8 = 16, four give 18 and so 24, and 127 give exactly 264.
TEST(CellTable, RecordSizesByKind) {
  struct Case {
    const char* name;
    CellRecord cell;
    int32_t size;
    uint8_t storedFlags;
  };
  CellRecord aligned;
  aligned.flags = kCellHasAlignment;
  aligned.alignment = kCellAlignCentre;
  // Written into an empty cell, a date without a format word stays an 18-byte record. The default
  // date format is added only when the date replaces a number, as a later test shows.
  CellRecord date = Num(86400.0);
  date.flags |= kCellDateTime;
  const std::vector<Case> cases = {
      {"number", Num(2), 18, 0x40},
      {"formatted number", NumF(2, 0x0302), 24, 0x50},
      {"date without format", date, 18, 0x60},
      {"text of 1", Txt(u"a"), 16, 0x80},
      {"text of 3", Txt(u"abc"), 16, 0x80},
      {"text of 4", Txt(u"abcd"), 24, 0x80},
      {"text of 127", Txt(std::u16string(127, u'x')), 264, 0x80},
      {"alignment only", aligned, 8, 0x08 | kCellAlignCentre},
  };
  for (const Case& c : cases) {
    Table t;
    ASSERT_EQ(SetCell(t.h, &c.cell, 0, 0), kStatusOK) << c.name;
    // 30 is the used end of an empty table of one cell, so the difference is the size of the one
    // record.
    EXPECT_EQ(t.used() - 30, c.size) << c.name;
    EXPECT_EQ(uint8_t(GetU32LE(t.record(2)) >> 24), c.storedFlags) << c.name;
    EXPECT_EQ(CellRecordSize(reinterpret_cast<const uint8_t*>(t.record(2))), c.size) << c.name;
    EXPECT_EQ(CheckCellTable(t.h), kStatusOK) << c.name;
  }
}

// 127 characters is the longest text stored. The 128th makes the write fail before anything is
// changed, so the number already in the cell survives byte for byte.
TEST(CellTable, OverlongTextIsRefusedAndChangesNothing) {
  Table t;
  const CellRecord keep = Num(7);
  ASSERT_EQ(SetCell(t.h, &keep, 0, 0), kStatusOK);
  const auto before = t.bytes();
  const CellRecord longText = Txt(std::u16string(128, u'y'));
  EXPECT_EQ(SetCell(t.h, &longText, 0, 0), kStatusCellTextTooLong);
  EXPECT_EQ(t.bytes(), before);
  const CellRecord text127 = Txt(std::u16string(127, u'z'));
  ASSERT_EQ(SetCell(t.h, &text127, 0, 0), kStatusOK);
  EXPECT_EQ(TextOf(Read(t.h, 0, 0)), std::u16string(127, u'z'));
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// A caller that reads outside the table must look at the status or the flags: flags become 0, but
// alignment and text keep what the record held before the call.
TEST(CellTable, ReadingOutsideSetsOnlyTheFlags) {
  Table t;
  CellRecord c = Txt(u"keep");
  c.alignment = 5;
  EXPECT_EQ(GetCell(t.h, &c, 1, 0), kStatusCellOutsideTable);
  EXPECT_EQ(c.flags, 0);
  EXPECT_EQ(c.alignment, 5);
  EXPECT_EQ(TextOf(c), u"keep");
  EXPECT_EQ(GetCell(t.h, &c, 0, -1), kStatusCellOutsideTable);
  const CellRecord n = Num(1);
  EXPECT_EQ(SetCell(t.h, &n, 0, 1), kStatusCellOutsideTable);
}

// Records are kept without gaps, so a deletion moves the later ones down and lowers their index
// entries by the size of the deleted record.
TEST(CellTable, EmptyRecordDeletesAndClosesTheGap) {
  Table t;
  ASSERT_EQ(ResetCellTable(t.h, 2, 0), kStatusOK);
  const CellRecord empty;
  const auto before = t.bytes();
  // Deleting a cell that has no record succeeds and leaves the bytes alone.
  EXPECT_EQ(SetCell(t.h, &empty, 1, 0), kStatusOK);
  EXPECT_EQ(t.bytes(), before);

  const CellRecord a = Txt(u"first"), b = Num(2), c = Txt(u"third");
  ASSERT_EQ(SetCell(t.h, &a, 0, 0), kStatusOK);
  ASSERT_EQ(SetCell(t.h, &b, 1, 0), kStatusOK);
  ASSERT_EQ(SetCell(t.h, &c, 2, 0), kStatusOK);
  const int32_t used = t.used();
  ASSERT_EQ(SetCell(t.h, &empty, 0, 0), kStatusOK);
  // "first" takes 8 + 2 * 6 = 20 bytes, rounded up to 24. Once it is gone, the number that stood
  // at offset 26 starts at offset 2.
  EXPECT_EQ(t.used(), used - 24);
  EXPECT_EQ(t.entry(0), 0);
  EXPECT_EQ(t.entry(1), 2);
  EXPECT_EQ(Read(t.h, 1, 0).v.number.value, 2);
  EXPECT_EQ(TextOf(Read(t.h, 2, 0)), u"third");
  EXPECT_EQ(Read(t.h, 0, 0).flags, 0);
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// A write merges with the record already in the cell. What survives depends on both the old and
// the new kind, so each row here sets up one pairing.
TEST(CellTable, WritesKeepWhatTheNewCellDoesNotBring) {
  Table t;
  ASSERT_EQ(ResetCellTable(t.h, 3, 0), kStatusOK);
  // A number over a formatted number keeps the format word.
  const CellRecord formatted = NumF(1, 0x0302), plain = Num(9);
  ASSERT_EQ(SetCell(t.h, &formatted, 0, 0), kStatusOK);
  ASSERT_EQ(SetCell(t.h, &plain, 0, 0), kStatusOK);
  CellRecord r = Read(t.h, 0, 0);
  EXPECT_EQ(r.flags, kCellNumber | kCellHasFormat);
  EXPECT_EQ(r.v.number.value, 9);
  EXPECT_EQ(r.v.number.format, 0x0302);
  // A format word alone keeps the number.
  CellRecord formatOnly;
  formatOnly.flags = kCellHasFormat;
  formatOnly.v.number.format = 0x0201;
  ASSERT_EQ(SetCell(t.h, &formatOnly, 0, 0), kStatusOK);
  r = Read(t.h, 0, 0);
  EXPECT_EQ(r.v.number.value, 9);
  EXPECT_EQ(r.v.number.format, 0x0201);
  // A date over an unformatted number gets the default date format.
  ASSERT_EQ(SetCell(t.h, &plain, 1, 0), kStatusOK);
  CellRecord date = Num(3600);
  date.flags |= kCellDateTime;
  ASSERT_EQ(SetCell(t.h, &date, 1, 0), kStatusOK);
  r = Read(t.h, 1, 0);
  EXPECT_EQ(r.flags, kCellNumber | kCellDateTime | kCellHasFormat);
  EXPECT_EQ(r.v.number.format, kDateTimeDefaultFormat);
  // Alignment survives a value change, and a plain number clears the date flag.
  CellRecord aligned;
  aligned.flags = kCellHasAlignment;
  aligned.alignment = kCellAlignRight;
  ASSERT_EQ(SetCell(t.h, &aligned, 1, 0), kStatusOK);
  ASSERT_EQ(SetCell(t.h, &plain, 1, 0), kStatusOK);
  r = Read(t.h, 1, 0);
  EXPECT_EQ(r.alignment, kCellAlignRight);
  // The format flag outlives the date, but the default date format does not: the word goes back to
  // 0 when a plain number takes the cell.
  EXPECT_EQ(r.flags, kCellNumber | kCellHasFormat | kCellHasAlignment);
  EXPECT_EQ(r.v.number.format, 0);
  // A text replaces a number entirely; a format word alone over a text is refused.
  const CellRecord text = Txt(u"t");
  ASSERT_EQ(SetCell(t.h, &text, 2, 0), kStatusOK);
  EXPECT_EQ(SetCell(t.h, &formatOnly, 2, 0), kStatusCellFormatOnText);
  EXPECT_EQ(TextOf(Read(t.h, 2, 0)), u"t");
  ASSERT_EQ(SetCell(t.h, &formatted, 3, 0), kStatusOK);
  ASSERT_EQ(SetCell(t.h, &text, 3, 0), kStatusOK);
  EXPECT_EQ(Read(t.h, 3, 0).flags, kCellText);
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// The format-keeping write stores a format word even in a cell that had none, so a plain number
// comes back with the format flag set and takes 24 bytes instead of 18.
TEST(CellTable, KeepFormatAndSetFormat) {
  Table t;
  ASSERT_EQ(ResetCellTable(t.h, 1, 1), kStatusOK);
  const CellRecord plain = Num(4);
  ASSERT_EQ(SetCellKeepFormat(t.h, &plain, 0, 0), kStatusOK);
  EXPECT_EQ(Read(t.h, 0, 0).flags, kCellNumber | kCellHasFormat);
  // 26 is the 24-byte header plus the 2 unused bytes, and 4 * 4 is the index of the 2 x 2 table.
  // What is left is the size of the single record.
  EXPECT_EQ(t.used() - 26 - 4 * 4, 24);
  const CellRecord formatted = NumF(1, 0x0105);
  ASSERT_EQ(SetCell(t.h, &formatted, 1, 0), kStatusOK);
  ASSERT_EQ(SetCellKeepFormat(t.h, &plain, 1, 0), kStatusOK);
  EXPECT_EQ(Read(t.h, 1, 0).v.number.format, 0x0105);
  CellRecord format = NumF(0, 0x0203);
  // With the number flag taken away, the 0 passed to NumF counts for nothing; the value 4 already
  // in the cell has to remain.
  format.flags = kCellHasFormat;
  ASSERT_EQ(SetCellFormat(t.h, &format, 1, 0), kStatusOK);
  CellRecord r = Read(t.h, 1, 0);
  EXPECT_EQ(r.v.number.value, 4);
  EXPECT_EQ(r.v.number.format, 0x0203);
  EXPECT_EQ(SetCellFormat(t.h, &format, 2, 0), kStatusCellOutsideTable);
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// Growing by rows adds 100 spare ones, so writing row 5 makes 105 the last row and the next
// hundred rows need no larger index. Columns grow only as far as the cell written.
TEST(CellTable, GrowingWritesAddSpareRowsAndExactColumns) {
  Table t;
  const CellRecord n = Num(1);
  ASSERT_EQ(SetCellGrowing(t.h, &n, 5, 0), kStatusOK);
  EXPECT_EQ(t.lastRow(), 105);
  EXPECT_EQ(t.lastColumn(), 0);
  Table u;
  ASSERT_EQ(SetCellGrowingKeepFormat(u.h, &n, 0, 3), kStatusOK);
  EXPECT_EQ(u.lastRow(), 0);
  EXPECT_EQ(u.lastColumn(), 3);
  EXPECT_EQ(Read(u.h, 0, 3).flags, kCellNumber | kCellHasFormat);
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
  EXPECT_EQ(CheckCellTable(u.h), kStatusOK);
}

// Free bytes absorb small writes. Fourteen numbers take 252 of the 254 bytes, the fifteenth does
// not fit, and the handle grows once by 256.
TEST(CellTable, SlackGrowsAndShrinksInSteps) {
  Table t;
  ASSERT_EQ(ResetCellTable(t.h, 19, 0), kStatusOK);
  const Size empty = pwml_GetHandleSize(t.h);
  for (int32_t r = 0; r < 15; ++r) {  // 15 x 18 bytes pass the 254 free bytes once
    const CellRecord n = Num(r);
    ASSERT_EQ(SetCell(t.h, &n, r, 0), kStatusOK);
  }
  EXPECT_EQ(pwml_GetHandleSize(t.h), empty + 256);
  EXPECT_EQ(t.freeBytes(), 254 + 256 - 15 * 18);

  Table texts;
  ASSERT_EQ(ResetCellTable(texts.h, 9, 0), kStatusOK);
  const CellRecord longText = Txt(std::u16string(127, u'w'));
  for (int32_t r = 0; r < 10; ++r) ASSERT_EQ(SetCell(texts.h, &longText, r, 0), kStatusOK);
  const CellRecord none;
  for (int32_t r = 0; r < 10; ++r) {
    const int32_t before = texts.freeBytes();
    ASSERT_EQ(SetCell(texts.h, &none, r, 0), kStatusOK);
    // Deleting a text frees 264 bytes. In this table, slack that would pass 1280 is cut back to
    // 256: from 1100 free bytes the sum is 1364, so 256 remain, while from 900 it is 1164 and
    // stays.
    EXPECT_EQ(texts.freeBytes(), before + 264 > 1280 ? 256 : before + 264) << r;
    EXPECT_EQ(CheckCellTable(texts.h), kStatusOK);
  }
}

// A 10 x 3 table whose cell (r, c) holds r * 10 + c.
void FillGrid(Handle h) {
  // The sizes passed are the last row and last column, not counts. A failed ASSERT leaves only
  // this helper, and the calling test goes on.
  ASSERT_EQ(ResetCellTable(h, 9, 2), kStatusOK);
  for (int32_t r = 0; r <= 9; ++r)
    for (int32_t c = 0; c <= 2; ++c) {
      const CellRecord n = Num(r * 10 + c);
      ASSERT_EQ(SetCell(h, &n, r, c), kStatusOK);
    }
}

// Deleting every row is refused, since a table keeps at least one, and so is a range that ends
// past the last row. Both give the outside status.
TEST(CellTable, DeletingRowsMovesTheRestUp) {
  Table t;
  FillGrid(t.h);
  EXPECT_EQ(DeleteCellRows(t.h, 0, 9), kStatusCellOutsideTable);
  EXPECT_EQ(DeleteCellRows(t.h, 5, 10), kStatusCellOutsideTable);
  ASSERT_EQ(DeleteCellRows(t.h, 2, 3), kStatusOK);
  EXPECT_EQ(t.lastRow(), 7);
  // Eight rows of three columns leave 24 entries, so the index shrinks and the cell area moves
  // forward with it.
  EXPECT_EQ(t.cellArea(), 24 + 4 * 24);
  for (int32_t r = 0; r <= 7; ++r)
    for (int32_t c = 0; c <= 2; ++c)
      EXPECT_EQ(Read(t.h, r, c).v.number.value, (r < 2 ? r : r + 2) * 10 + c) << r << "," << c;
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// Rows go in first, then a column. Deleting the same ranges again has to bring back the original
// grid.
TEST(CellTable, InsertingAndDeletingColumnsAndRows) {
  Table t;
  FillGrid(t.h);
  ASSERT_EQ(InsertCellRows(t.h, 4, 5), kStatusOK);
  ASSERT_EQ(InsertCellColumns(t.h, 1, 1), kStatusOK);
  EXPECT_EQ(t.lastRow(), 11);
  EXPECT_EQ(t.lastColumn(), 3);
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
  for (int32_t r = 0; r <= 11; ++r)
    for (int32_t c = 0; c <= 3; ++c) {
      const CellRecord cell = Read(t.h, r, c);
      if (r == 4 || r == 5 || c == 1) {
        EXPECT_EQ(cell.flags, 0) << r << "," << c;
        continue;
      }
      // Maps a position back to where its value stood before the insertions: cell (6,3) comes from
      // (4,2) and must hold 42.
      const int32_t orow = r < 4 ? r : r - 2, ocol = c < 1 ? c : c - 1;
      EXPECT_EQ(cell.v.number.value, orow * 10 + ocol) << r << "," << c;
    }
  // The last row is 11 here. Inserting at 12 would append; 13 would leave a hole and is refused.
  EXPECT_EQ(InsertCellRows(t.h, 13, 13), kStatusCellOutsideTable);
  EXPECT_EQ(DeleteCellColumns(t.h, 0, 3), kStatusCellOutsideTable);
  ASSERT_EQ(DeleteCellColumns(t.h, 1, 1), kStatusOK);
  ASSERT_EQ(DeleteCellRows(t.h, 4, 5), kStatusOK);
  Table fresh;
  FillGrid(fresh.h);
  for (int32_t r = 0; r <= 9; ++r)
    for (int32_t c = 0; c <= 2; ++c)
      EXPECT_EQ(Read(t.h, r, c).v.number.value, r * 10 + c);
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// Trimming cuts the table down to its last row and column in use, whether the spare part came from
// a growing write or from an explicit resize. A table without cells still keeps one row and one
// column.
TEST(CellTable, TrimmingKeepsTheUsedPart) {
  Table t;
  const CellRecord text = Txt(u"only");
  ASSERT_EQ(SetCellGrowing(t.h, &text, 40, 2), kStatusOK);
  ASSERT_EQ(ResizeCellTable(t.h, 300, 9), kStatusOK);
  ASSERT_EQ(TrimCellTable(t.h), kStatusOK);
  EXPECT_EQ(t.lastRow(), 40);
  EXPECT_EQ(t.lastColumn(), 2);
  EXPECT_EQ(TextOf(Read(t.h, 40, 2)), u"only");
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);

  Table empty;
  ASSERT_EQ(ResizeCellTable(empty.h, 50, 4), kStatusOK);
  ASSERT_EQ(TrimCellTable(empty.h), kStatusOK);
  EXPECT_EQ(empty.lastRow(), 0);
  EXPECT_EQ(empty.lastColumn(), 0);
  EXPECT_EQ(CheckCellTable(empty.h), kStatusOK);
}

// Both searches choose cells by a mask of flags. The column search cuts the row range to the
// table, gives -1 when nothing matches or the column does not exist, and -2 when the range is
// reversed.
TEST(CellTable, UsedRangeAndLastCellInColumn) {
  Table t;
  ASSERT_EQ(ResetCellTable(t.h, 20, 5), kStatusOK);
  CellRecord aligned;
  aligned.flags = kCellHasAlignment;
  aligned.alignment = kCellAlignLeft;
  const CellRecord n = Num(1), s = Txt(u"s");
  ASSERT_EQ(SetCell(t.h, &n, 3, 1), kStatusOK);
  ASSERT_EQ(SetCell(t.h, &s, 12, 2), kStatusOK);
  ASSERT_EQ(SetCell(t.h, &aligned, 18, 4), kStatusOK);
  EXPECT_EQ(FindLastCellInColumn(t.h, 1, 0xFF, 0, 100), 3);
  EXPECT_EQ(FindLastCellInColumn(t.h, 1, kCellText, 0, 100), -1);
  EXPECT_EQ(FindLastCellInColumn(t.h, 9, 0xFF, 0, 100), -1);
  EXPECT_EQ(FindLastCellInColumn(t.h, 1, 0xFF, 5, 4), -2);
  EXPECT_EQ(FindLastCellInColumn(t.h, 1, 0xFF, 0, -1), -2);
  CellRect r{0, 0, 20, 5};
  // The rectangle is shrunk in place from the bottom and right only; the top stays where the
  // caller put it. The cell that has only an alignment does not match this mask, so row 12 and
  // column 2 are the last.
  EXPECT_EQ(GetUsedCellRange(t.h, kCellNumber | kCellText, &r), kStatusOK);
  EXPECT_EQ(r.bottom, 12);
  EXPECT_EQ(r.right, 2);
  EXPECT_EQ(r.top, 0);
  r = {0, 0, 20, 5};
  // This mask includes the alignment flag, so the cell at (18,4) now counts as used.
  EXPECT_EQ(GetUsedCellRange(t.h, 0x3F8, &r), kStatusOK);
  EXPECT_EQ(r.bottom, 18);
  EXPECT_EQ(r.right, 4);
  r = {0, 3, 20, 3};
  // Column 3 holds nothing, and an empty range is reported by the status 1.
  EXPECT_EQ(GetUsedCellRange(t.h, 0xFF, &r), 1);
}

// The two records hold their entry numbers, so exchanging the index entries alone would leave both
// records naming the wrong cell. CheckCellTable compares the two.
TEST(CellTable, SwapCellsExchangesEntriesAndRenumbers) {
  Table t;
  FillGrid(t.h);
  ASSERT_EQ(SwapCells(t.h, 0, 0, 9, 2), kStatusOK);
  EXPECT_EQ(Read(t.h, 0, 0).v.number.value, 92);
  EXPECT_EQ(Read(t.h, 9, 2).v.number.value, 0);
  EXPECT_EQ(SwapCells(t.h, 0, 0, 10, 0), kStatusCellOutsideTable);
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// Cells of a table as a map, for comparisons.
std::map<std::pair<int32_t, int32_t>, std::string> Contents(Handle h) {
  std::map<std::pair<int32_t, int32_t>, std::string> out;
  int32_t rows, columns;
  GetCellTableSize(h, &rows, &columns);
  // GetCellTableSize gives the last row and column, so both loops include their bound.
  for (int32_t r = 0; r <= rows; ++r)
    for (int32_t c = 0; c <= columns; ++c) {
      CellRecord cell;
      GetCell(h, &cell, r, c);
      // Empty cells are left out, so two tables of different size compare equal when they hold the
      // same cells.
      if (!cell.flags && !cell.alignment) continue;
      // The flags and alignment open the string, which lets a test pick out a kind of cell by its
      // prefix.
      std::string s = std::to_string(cell.flags) + "/" + std::to_string(cell.alignment) + "/";
      if (cell.flags & kCellText)
        s += QString::fromUtf16(cell.v.text, cell.TextLength()).toStdString();
      else
        s += std::to_string(cell.v.number.value) + "/" + std::to_string(cell.v.number.format);
      out[{r, c}] = s;
    }
  return out;
}

TEST(CellTable, ClearingFlagsGivesTheSameCellsOnBothPaths) {
  // The small rectangle goes cell by cell, the whole table through the compacting walk.
  const auto build = [](Handle h) {
    ASSERT_EQ(ResetCellTable(h, 30, 3), kStatusOK);
    for (int32_t r = 0; r <= 30; ++r)
      for (int32_t c = 0; c <= 3; ++c) {
        // The three kinds alternate along the diagonals, so each column mixes texts, formatted
        // numbers and plain numbers of different record sizes. No position is left empty.
        CellRecord cell = (r + c) % 3 == 0 ? Txt(u"text" + std::u16string(size_t(r % 7), u'q'))
                          : (r + c) % 3 == 1 ? NumF(r, uint16_t(0x0300 + c))
                                             : Num(r * 0.5);
        if (r % 4 == 0) {
          cell.flags |= kCellHasAlignment;
          cell.alignment = kCellAlignCentre;
        }
        ASSERT_EQ(SetCell(h, &cell, r, c), kStatusOK);
      }
  };
  for (uint8_t mask : {uint8_t(0xFF), uint8_t(kCellText), uint8_t(kCellHasFormat),
                       uint8_t(kCellAlignmentMask | kCellHasAlignment)}) {
    Table walked, single;
    build(walked.h);
    build(single.h);
    // All 31 x 4 cells in one call, which takes the compacting walk.
    ASSERT_EQ(ClearCellFlags(walked.h, 0, 30, 0, 3, mask), kStatusOK);
    for (int32_t r = 0; r <= 30; r += 2)  // 2 x 4 cells at a time stays on the cell-by-cell path
      ASSERT_EQ(ClearCellFlags(single.h, r, std::min(r + 1, 30), 0, 3, mask), kStatusOK);
    // Cell by cell a cell left with its alignment alone keeps it; only the walk drops it.
    auto walkedCells = Contents(walked.h), singleCells = Contents(single.h);
    int32_t alignedOnly = 0;
    for (auto it = singleCells.begin(); it != singleCells.end();) {
      // "8/4/" is a cell with nothing but the alignment flag and centre alignment. The walk has
      // dropped such cells, so they are taken out here before the two maps are compared.
      if (it->second.rfind("8/4/", 0) == 0) {
        EXPECT_EQ(walkedCells.count(it->first), 0u) << int(mask);
        ++alignedOnly;
        it = singleCells.erase(it);
      } else {
        ++it;
      }
    }
    // Such a cell appears only when the mask takes away a text: the format mask leaves the numbers
    // in place, and the other two masks clear the alignment as well.
    EXPECT_EQ(alignedOnly > 0, mask == kCellText) << int(mask);
    EXPECT_EQ(walkedCells, singleCells) << int(mask);
    EXPECT_EQ(CheckCellTable(walked.h), kStatusOK) << int(mask);
    EXPECT_EQ(CheckCellTable(single.h), kStatusOK) << int(mask);
    // The walk packs the records and gives back the slack, so the next larger write has to resize
    // the handle.
    EXPECT_EQ(walked.freeBytes(), 0);
    if (mask == 0xFF) {
      EXPECT_TRUE(Contents(walked.h).empty());
    }
  }
  // Only the rectangle is touched.
  Table t;
  build(t.h);
  auto before = Contents(t.h);
  ASSERT_EQ(ClearCellRange(t.h, 5, 25, 1, 2), kStatusOK);
  auto after = Contents(t.h);
  for (auto& [pos, s] : before) {
    const bool inside = pos.first >= 5 && pos.first <= 25 && pos.second >= 1 && pos.second <= 2;
    // This can demand exact equality because the builder filled every position: a cell is gone if
    // and only if it lay inside the rectangle.
    EXPECT_EQ(after.count(pos) == 0, inside);
  }
  EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
}

// Clearing the value shrinks the record to the 8 bytes that carry the alignment. If the mask
// touches the alignment too, by its flag or by its value bits, nothing is left and the record is
// removed. Clearing the alignment bits alone also drops the alignment flag.
TEST(CellTable, ClearingAValueCellByCellKeepsTheAlignmentRecord) {
  struct Case {
    uint8_t mask;
    int32_t recordSize;  // 0: the cell is gone
    uint8_t flags, alignment;
  } cases[] = {
      {kCellNumber, 8, kCellHasAlignment, kCellAlignCentre},
      {uint8_t(kCellNumber | kCellAlignmentMask), 0, 0, 0},
      {uint8_t(kCellNumber | kCellHasAlignment), 0, 0, 0},
      {kCellAlignmentMask, 18, kCellNumber, 0},
      {0xFF, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Table t;
    ASSERT_EQ(ResetCellTable(t.h, 3, 1), kStatusOK);
    CellRecord cell = Num(2.5);
    cell.flags |= kCellHasAlignment;
    cell.alignment = kCellAlignCentre;
    ASSERT_EQ(SetCell(t.h, &cell, 1, 1), kStatusOK);
    ASSERT_EQ(ClearCellFlags(t.h, 1, 1, 1, 1, c.mask), kStatusOK);
    const CellRecord after = Read(t.h, 1, 1);
    EXPECT_EQ(after.flags, c.flags) << int(c.mask);
    EXPECT_EQ(after.alignment, c.alignment) << int(c.mask);
    // Cell (1,1) in a table of four rows is entry 1 * 4 + 1 = 5.
    EXPECT_EQ(t.entry(5) != 0, c.recordSize != 0) << int(c.mask);
    EXPECT_EQ(t.used(), t.cellArea() + 2 + c.recordSize) << int(c.mask);
    EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
  }
}

TEST(CellTable, ShortTextWithANumberOrFormatStaysInsideItsRecord) {
  // A text of up to 3 characters takes 16 bytes, which end before the number's bytes and the
  // format word; writing them would overwrite the record behind it.
  struct Case {
    const char16_t* text;
    uint8_t extra;
  } cases[] = {{u"ab", kCellHasFormat}, {u"abc", kCellNumber}, {u"a", kCellNumber | kCellHasFormat}};
  for (const Case& c : cases) {
    Table t;
    ASSERT_EQ(ResetCellTable(t.h, 1, 0), kStatusOK);
    // The first text fills 16 bytes at offset 2, so the number starts right behind it at 18. The
    // replacement text needs 16 bytes as well and nothing moves, so a write past its end would
    // land in the number's first word.
    CellRecord first = Txt(u"xy"), behind = Num(1.5);
    ASSERT_EQ(SetCell(t.h, &first, 0, 0), kStatusOK);
    ASSERT_EQ(SetCell(t.h, &behind, 1, 0), kStatusOK);
    CellRecord cell = Txt(c.text);
    cell.flags |= c.extra;
    cell.v.number.format = 0x0302;
    ASSERT_EQ(SetCell(t.h, &cell, 0, 0), kStatusOK);
    EXPECT_EQ(CheckCellTable(t.h), kStatusOK);
    EXPECT_EQ(TextOf(Read(t.h, 0, 0)), c.text);
    const CellRecord after = Read(t.h, 1, 0);
    EXPECT_EQ(after.flags, kCellNumber);
    EXPECT_EQ(after.v.number.value, 1.5);
  }
}

// The table can stand behind another block in the same handle. Resets, growth and trimming may
// resize the handle, but the 16 bytes in front must stay identical, the offset word at their start
// included.
TEST(CellTable, TableBehindAStoreBlockKeepsTheBlock) {
  Handle h = NewKeyedStore(kKeyedStoreDense);
  ASSERT_TRUE(h);
  const std::vector<char> block(*h, *h + 16);
  ASSERT_EQ(InitCellTable(h), kStatusOK);
  // Added are 24 header bytes, one 4-byte entry, 2 unused bytes and 254 free bytes.
  EXPECT_EQ(pwml_GetHandleSize(h), 16 + 284);
  ASSERT_EQ(ResetCellTable(h, 99, 4), kStatusOK);
  for (int32_t r = 0; r < 200; r += 3) {
    const CellRecord t = Txt(u"row " + std::u16string(size_t(r % 20), u'r'));
    ASSERT_EQ(SetCellGrowing(h, &t, r, r % 5), kStatusOK);
  }
  ASSERT_EQ(TrimCellTable(h), kStatusOK);
  EXPECT_EQ(std::vector<char>(*h, *h + 16), block);
  EXPECT_EQ(CheckCellTable(h), kStatusOK);
  pwml_DisposeHandle(h);
}

// Each case damages one thing in a sound table and expects the status of the check that should
// catch it. The writes count from the start of the handle, where the header begins at 4 and the
// index at 28.
TEST(CellTable, CheckFindsEachDamage) {
  struct Case {
    const char* name;
    void (*damage)(Handle h);
    PWStatus expected;
  };
  // Table with cells at (0,0) number and (1,0) text, index entries 2 and 20.
  const std::vector<Case> cases = {
      {"negative last row", [](Handle h) { PutU32LE(*h + 8, uint32_t(-1)); }, 2150},
      {"kind", [](Handle h) { PutU16LE(*h + 4, 2); }, 2151},
      {"cell area offset", [](Handle h) { PutU32LE(*h + 16, 40); }, 2152},
      {"used end beyond", [](Handle h) { PutU32LE(*h + 20, 100000); }, 2153},
      {"index beyond the handle",
       [](Handle h) {
         PutU32LE(*h + 8, 100000);  // a huge last row whose index the handle cannot hold
         // The cell area offset is made to agree with the huge last row. Otherwise the offset
         // check would answer first with 2152.
         PutU32LE(*h + 16, 24 + 4 * 100001);
       },
       2153},
      {"handle size", [](Handle h) { PutU32LE(*h + 24, 3); }, 2154},
      {"odd entry", [](Handle h) { PutU32LE(*h + 28, 3); }, 2155},
      {"entry number", [](Handle h) { PutU32LE(*h + 4 + 32 + 2, 0x40000001); }, 2156},
      // The first record is no longer indexed, so the walk meets a record nobody points at.
      {"unindexed record", [](Handle h) { PutU32LE(*h + 28, 0); }, 2157},
      {"used end short", [](Handle h) {
         // The used end and the free bytes change by opposite amounts, so their sum still matches
         // the handle size. Only the walk over the records notices that the last one ends past the
         // used end.
         PutU32LE(*h + 20, GetI32LE(*h + 20) - 2);
         PutU32LE(*h + 24, GetI32LE(*h + 24) + 2);
       }, 2158},
  };
  for (const Case& c : cases) {
    Table t;
    ASSERT_EQ(ResetCellTable(t.h, 1, 0), kStatusOK);
    const CellRecord n = Num(1), s = Txt(u"ab");
    ASSERT_EQ(SetCell(t.h, &n, 0, 0), kStatusOK);
    ASSERT_EQ(SetCell(t.h, &s, 1, 0), kStatusOK);
    // The damage offsets rely on this layout: the 18-byte number at offset 2 puts the text at 20.
    ASSERT_EQ(t.entry(1), 20);
    ASSERT_EQ(CheckCellTable(t.h), kStatusOK);
    c.damage(t.h);
    EXPECT_EQ(CheckCellTable(t.h), c.expected) << c.name;
  }
}

// ---- old formats, built byte by byte ----

struct Bytes {
  // Appends values with the low byte first whatever the machine's own byte order, so the old
  // layouts are spelled out exactly as stored.
  std::vector<char> b;
  void u8(uint8_t v) { b.push_back(char(v)); }
  void i16(int16_t v) { u8(uint8_t(v)); u8(uint8_t(uint16_t(v) >> 8)); }
  void i32(int32_t v) { for (int i = 0; i < 4; ++i) u8(uint8_t(uint32_t(v) >> (8 * i))); }
  void f64(double d) { uint64_t u; std::memcpy(&u, &d, 8); for (int i = 0; i < 8; ++i) u8(uint8_t(u >> (8 * i))); }
  void str(const std::string& s) { for (char ch : s) u8(uint8_t(ch)); }
  // The caller owns the handle and has to dispose it.
  Handle handle() const {
    Handle h = pwml_NewHandle(Size(b.size()));
    std::memcpy(*h, b.data(), b.size());
    return h;
  }
};

// An oldest-format table of 2 rows x 2 columns: (0,0) number 2.5 with format 0x0302 and
// alignment right, (1,0) a text of `text`, (0,1) a plain number -1, (1,1) empty.
Bytes OldestTable(const std::string& text) {
  Bytes area;
  area.i16(0);  // unused first two bytes
  std::vector<int32_t> index(4, 0);
  index[0] = int32_t(area.b.size());
  // In this format the first word holds the flags on top and the entry number below, as in the
  // current one, but the value follows at once and a text has one byte per character.
  area.i32(int32_t(uint32_t(0x50 | 0x08 | kCellAlignRight) << 24 | 0));
  area.f64(2.5);
  area.i16(0);
  area.i16(0x0302);
  index[1] = int32_t(area.b.size());
  area.i32(int32_t(uint32_t(0x80) << 24 | 1));
  area.str(text);
  area.u8(0);
  // Records must start at even offsets. The 200-character text ends at 18 + 4 + 201 = 223, so one
  // byte of padding moves the next record to 224.
  if (area.b.size() & 1) area.u8(0);
  index[2] = int32_t(area.b.size());
  area.i32(int32_t(uint32_t(0x40) << 24 | 2));
  area.f64(-1);
  area.i16(0);
  Bytes t;
  t.i32(4);
  // This header has 18 bytes and is followed by four 4-byte entries.
  const int32_t cellArea = 18 + 16;
  t.i16(1);
  t.i16(1);
  // The kind word of this format; a table with another negative value here is refused in a test
  // below.
  t.i16(-1);
  t.i32(cellArea);
  t.i32(cellArea + int32_t(area.b.size()));
  t.i32(6);
  for (int32_t e : index) t.i32(e);
  t.b.insert(t.b.end(), area.b.begin(), area.b.end());
  t.b.resize(t.b.size() + 6, 0);
  return t;
}

// The conversion works inside the handle it is given and returns the same one. Texts are widened
// to 16-bit characters and cut to 127, the longest a current record can hold, where an ordinary
// write would refuse them.
TEST(CellTable, ConvertsTheOldestFormat) {
  const std::string longText(200, 'k');
  Handle h = OldestTable(longText).handle();
  Handle converted = ConvertOldCellTable(h);
  ASSERT_EQ(converted, h);
  EXPECT_EQ(CheckCellTable(h), kStatusOK);
  int32_t rows, columns;
  GetCellTableSize(h, &rows, &columns);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 1);
  CellRecord c = Read(h, 0, 0);
  EXPECT_EQ(c.flags, kCellNumber | kCellHasFormat | kCellHasAlignment);
  EXPECT_EQ(c.alignment, kCellAlignRight);
  EXPECT_EQ(c.v.number.value, 2.5);
  EXPECT_EQ(c.v.number.format, 0x0302);
  EXPECT_EQ(TextOf(Read(h, 1, 0)), std::u16string(127, u'k'));
  EXPECT_EQ(Read(h, 0, 1).v.number.value, -1);
  EXPECT_EQ(Read(h, 1, 1).flags, 0);
  pwml_DisposeHandle(h);
}

// The conversion must find the damage before it changes the handle, so that a caller who gets null
// still has the original bytes.
TEST(CellTable, DamagedOldTableIsNotConvertedAndStaysIntact) {
  Bytes bad = OldestTable("abc");
  // Skips the 4-byte offset word, the 18-byte header and the first entry. The entry held 18 and
  // now holds 3.
  bad.b[4 + 18 + 4] = 3;  // entry of (1,0) made odd
  Handle h = bad.handle();
  EXPECT_EQ(ConvertOldCellTable(h), nullptr);
  ASSERT_EQ(pwml_GetHandleSize(h), Size(bad.b.size()));
  EXPECT_EQ(std::memcmp(*h, bad.b.data(), bad.b.size()), 0);
  pwml_DisposeHandle(h);

  Bytes unknown = OldestTable("abc");
  unknown.b[4 + 4] = char(0xFE);  // kind word -2
  h = unknown.handle();
  EXPECT_EQ(ConvertOldCellTable(h), nullptr);
  pwml_DisposeHandle(h);
}

// The index entry itself carries the flags in its top byte and the record offset in the low 24
// bits. The records have no first word, and a text need not be padded to an even length.
TEST(CellTable, ConvertsTheNarrowFormat) {
  // 3 rows x 1 column: a formatted number, a Shift-JIS text, an alignment-only entry (empty).
  Bytes area;
  area.i16(0);
  const int32_t numberAt = int32_t(area.b.size());
  area.f64(42);
  area.u8(7);
  area.u8(9);
  area.i16(0x0A02);
  const int32_t textAt = int32_t(area.b.size());
  area.str("\x83\x66\x81\x5B\x83\x5E");  // デ ー タ in code page 932
  area.u8(0);
  Bytes t;
  t.i32(8);
  t.i32(0x11111111);  // a block before the header that the conversion keeps
  t.i16(2);
  t.i16(0);
  // The header has 16 bytes here and the three entries take 12.
  t.i32(16 + 12);
  t.i32(0);
  t.i32(0);
  t.i32(int32_t(uint32_t(0x50) << 24 | uint32_t(numberAt)));
  t.i32(int32_t(uint32_t(0x80 | 0x08 | kCellAlignCentre) << 24 | uint32_t(textAt)));
  // An alignment value without the alignment flag and without an offset; the converted cell reads
  // as empty.
  t.i32(int32_t(uint32_t(kCellAlignLeft) << 24));
  t.b.insert(t.b.end(), area.b.begin(), area.b.end());
  Handle h = t.handle();
  ASSERT_EQ(ConvertOldCellTable(h), h);
  EXPECT_EQ(GetI32LE(*h), 8);
  EXPECT_EQ(GetU32LE(*h + 4), 0x11111111u);
  EXPECT_EQ(CheckCellTable(h), kStatusOK);
  CellRecord c = Read(h, 0, 0);
  EXPECT_EQ(c.v.number.value, 42);
  EXPECT_EQ(c.v.number.carried[0], 7);
  EXPECT_EQ(c.v.number.carried[1], 9);
  EXPECT_EQ(c.v.number.format, 0x0A02);
  c = Read(h, 1, 0);
  EXPECT_EQ(TextOf(c), u"データ");
  EXPECT_EQ(c.alignment, kCellAlignCentre);
  EXPECT_EQ(Read(h, 2, 0).flags, 0);
  pwml_DisposeHandle(h);
}

// Random writes, clears, insertions and deletions against a plain map of the cells.
TEST(CellTable, RandomOperationsAgreeWithAReferenceModel) {
  // The fixed seed makes a failing step repeatable.
  std::mt19937 rng(1234);
  Table t;
  // Holds only cells that have a record; a position missing from the map must read back with flags
  // 0.
  std::map<std::pair<int32_t, int32_t>, CellRecord> model;
  int32_t rows = 0, columns = 0;  // last row and column of the model
  const auto rnd = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
  const auto same = [](const CellRecord& a, const CellRecord& b) {
    if (a.flags != b.flags || a.alignment != b.alignment) return false;
    if (a.flags & kCellText) return std::u16string(a.v.text) == std::u16string(b.v.text);
    // Twelve bytes cover the value, the two carried bytes and the format word.
    return std::memcmp(&a.v.number, &b.v.number, 12) == 0;
  };
  for (int step = 0; step < 3000; ++step) {
    const int op = rnd(100);
    if (op < 60) {
      const int32_t r = rnd(40), c = rnd(8);
      CellRecord cell;
      const int kind = rnd(4);
      if (kind == 0) cell = Txt(std::u16string(size_t(1 + rnd(60)), char16_t(u'a' + rnd(26))));
      else if (kind == 1) cell = NumF(rnd(1000) * 0.25, uint16_t(rnd(0x400)));
      // kind 2 leaves the cell empty, which deletes it
      if (kind == 3) cell = NumF(rnd(50), 0);  // formatted, so the result needs no old state
      const PWStatus s = SetCellGrowing(t.h, &cell, r, c);
      ASSERT_EQ(s, kStatusOK);
      // The size follows the write even when the cell is empty: deleting outside the table still
      // grows it. A row past the end adds 100 spare ones, a column only itself.
      if (c > columns) columns = c;
      if (r > rows) rows = r + 100;
      if (cell.flags == 0) model.erase({r, c});
      else model[{r, c}] = cell;
    } else if (op < 70) {
      const int32_t r1 = rnd(rows + 1), r2 = std::min(rows, r1 + rnd(10));
      const int32_t c1 = rnd(columns + 1), c2 = std::min(columns, c1 + rnd(3));
      ASSERT_EQ(ClearCellRange(t.h, r1, r2, c1, c2), kStatusOK);
      for (auto it = model.begin(); it != model.end();) {
        const auto [r, c] = it->first;
        it = (r >= r1 && r <= r2 && c >= c1 && c <= c2) ? model.erase(it) : std::next(it);
      }
    } else if (op < 80) {
      // First may be one past the last row, which appends.
      const int32_t first = rnd(rows + 2), k = 1 + rnd(3);
      ASSERT_EQ(InsertCellRows(t.h, first, first + k - 1), kStatusOK);
      // The moved cells go into a second map. Changing keys in place could overwrite a cell that
      // has not been moved yet.
      std::map<std::pair<int32_t, int32_t>, CellRecord> next;
      for (auto& [pos, cell] : model) next[{pos.first >= first ? pos.first + k : pos.first, pos.second}] = cell;
      model.swap(next);
      rows += k;
    } else if (op < 88 && rows > 3) {
      // Reached only with more than four rows; with fewer, these steps fall through to the column
      // insertion below.
      const int32_t first = rnd(rows), last = std::min(rows, first + rnd(3));
      // Deleting every row is refused by the table, so the step is skipped.
      if (first == 0 && last == rows) continue;
      ASSERT_EQ(DeleteCellRows(t.h, first, last), kStatusOK);
      const int32_t k = last - first + 1;
      std::map<std::pair<int32_t, int32_t>, CellRecord> next;
      for (auto& [pos, cell] : model) {
        if (pos.first >= first && pos.first <= last) continue;
        next[{pos.first > last ? pos.first - k : pos.first, pos.second}] = cell;
      }
      model.swap(next);
      rows -= k;
    } else if (op < 94) {
      const int32_t first = rnd(columns + 2);
      ASSERT_EQ(InsertCellColumns(t.h, first, first), kStatusOK);
      std::map<std::pair<int32_t, int32_t>, CellRecord> next;
      for (auto& [pos, cell] : model) next[{pos.first, pos.second >= first ? pos.second + 1 : pos.second}] = cell;
      model.swap(next);
      columns += 1;
    } else if (columns > 1) {
      // At least three columns exist here, so one deletion can never ask for the whole table.
      const int32_t col = rnd(columns + 1);
      ASSERT_EQ(DeleteCellColumns(t.h, col, col), kStatusOK);
      std::map<std::pair<int32_t, int32_t>, CellRecord> next;
      for (auto& [pos, cell] : model) {
        if (pos.second == col) continue;
        next[{pos.first, pos.second > col ? pos.second - 1 : pos.second}] = cell;
      }
      model.swap(next);
      columns -= 1;
    }
    ASSERT_EQ(t.lastRow(), rows) << step;
    ASSERT_EQ(t.lastColumn(), columns) << step;
    // The size is compared after each step that ran, the full check and the cell comparison only
    // every hundredth, as they read the whole table.
    if (step % 100 == 0) {
      ASSERT_EQ(CheckCellTable(t.h), kStatusOK) << step;
      for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= columns; ++c) {
          CellRecord got;
          ASSERT_EQ(GetCell(t.h, &got, r, c), kStatusOK);
          auto it = model.find({r, c});
          if (it == model.end()) ASSERT_EQ(got.flags, 0) << step << " " << r << "," << c;
          else ASSERT_TRUE(same(got, it->second)) << step << " " << r << "," << c;
        }
    }
  }
  ASSERT_EQ(CheckCellTable(t.h), kStatusOK);
}

}  // namespace

namespace {

// Folds in one byte at a time, exclusive-or first and then the multiplication, so the order of the
// bytes counts. The cast keeps bytes above 0x7F from being sign-extended where char is signed.
uint64_t Fnv1a(const std::vector<char>& b) {
  uint64_t x = 14695981039346656037ull;
  for (char c : b) x = (x ^ uint8_t(c)) * 1099511628211ull;
  return x;
}

// A table filled by growing writes, then one column rewritten cell by cell with records of other
// sizes (formatted numbers, texts, deletions) and rows inserted and deleted. The images were taken
// before the writes were made cheaper: the bytes must not move.
TEST(CellTable, GrowingWritesAndCellByCellRewritesKeepTheirImage) {
  Table t;
  for (int32_t r = 0; r < 450; ++r)
    for (int32_t c = 0; c < 6; ++c) {
      const CellRecord n = Num(r * 0.25 + c);
      ASSERT_EQ(SetCellGrowing(t.h, &n, r, c), kStatusOK);
    }
  ASSERT_EQ(CheckCellTable(t.h), kStatusOK);
  // Taken before the rewrites, so that a mismatch tells whether the growing writes or the later
  // cell-by-cell writes changed the bytes.
  const uint64_t grown = Fnv1a(t.bytes());
  for (int32_t r = 0; r < 450; ++r) {
    const CellRecord f = NumF(r, 0x0302);
    ASSERT_EQ(SetCell(t.h, &f, r, 5), kStatusOK);
  }
  for (int32_t r = 0; r < 450; r += 3) {
    // Texts of 1 to 40 characters replace 18-byte numbers, so the records behind them move by a
    // different distance from write to write.
    const CellRecord x = Txt(std::u16string(size_t(1 + r % 40), char16_t(u'a' + r % 26)));
    ASSERT_EQ(SetCell(t.h, &x, r, 2), kStatusOK);
  }
  const CellRecord none;
  for (int32_t r = 0; r < 450; r += 2) ASSERT_EQ(SetCell(t.h, &none, r, 5), kStatusOK);
  ASSERT_EQ(CheckCellTable(t.h), kStatusOK);
  const uint64_t rewritten = Fnv1a(t.bytes());
  const int32_t size = int32_t(pwml_GetHandleSize(t.h));
  EXPECT_EQ(grown, 0xd8a018c39dba448full);
  EXPECT_EQ(rewritten, 0x0016ee5f576190d5ull);
  EXPECT_EQ(size, 77196);
}

}  // namespace

namespace {

// The shapes the benches load, small: a table filled column by column and its last column
// rewritten cell by cell with records of another size, then deleted; and a table that grows
// row by row from empty. The image after every fiftieth write is folded in, so that bytes which
// come right only at the end still fail. Images from the table before its writes were made
// cheaper.
TEST(CellTable, ColumnRewritesAndGrowingFillsKeepTheirImageAfterEveryStep) {
  const int32_t rows = 300;
  Table filled;
  ASSERT_EQ(ResetCellTable(filled.h, rows - 1, 9), kStatusOK);
  for (int32_t c = 0; c < 10; ++c)
    for (int32_t r = 0; r < rows; ++r) {
      const CellRecord n = Num(r * 0.5 + c);
      ASSERT_EQ(SetCell(filled.h, &n, r, c), kStatusOK);
    }
  uint64_t rewrite = 0;
  for (int pass = 0; pass < 3; ++pass)
    for (int32_t r = 0; r < rows; ++r) {
      // The first pass widens each number from 18 to 24 bytes, the second deletes the column, and
      // the third fills it again with a text in every fourth row.
      CellRecord n = pass == 1 ? CellRecord() : NumF(r, 0x0302);
      if (pass == 2 && r % 4 == 0) n = Txt(std::u16string(size_t(1 + r % 9), u'x'));
      ASSERT_EQ(SetCell(filled.h, &n, r, 9), kStatusOK) << pass << " " << r;
      // Runs after rows 49, 99 and so on, six times a pass. Multiplying by 31 makes the order of
      // the images count as well as their content.
      if (r % 50 == 49) rewrite = rewrite * 31 + Fnv1a(filled.bytes());
    }
  ASSERT_EQ(CheckCellTable(filled.h), kStatusOK);

  Table grown;
  uint64_t growing = 0;
  for (int32_t r = 0; r < 700; ++r) {
    for (int32_t c = 0; c < 10; ++c) {
      const CellRecord n = Num(r + c);
      ASSERT_EQ(SetCellGrowing(grown.h, &n, r, c), kStatusOK) << r << " " << c;
    }
    if (r % 50 == 0) growing = growing * 31 + Fnv1a(grown.bytes());
  }
  ASSERT_EQ(CheckCellTable(grown.h), kStatusOK);
  // The loop last folded in the image after row 650, so the finished table is added here.
  growing = growing * 31 + Fnv1a(grown.bytes());

  EXPECT_EQ(rewrite, 0xf46d042b1e0e135aull);
  EXPECT_EQ(int32_t(pwml_GetHandleSize(filled.h)), 74492);
  EXPECT_EQ(growing, 0xb0f650066e203fdbull);
  EXPECT_EQ(int32_t(pwml_GetHandleSize(grown.h)), 170172);
}

}  // namespace

namespace {

// A resized record moves the records behind it, and their entries follow. A record behind that
// does not name the entry pointing at it (a table damaged in a file) sends the table to the full
// index scan, with no entry moved twice. Images from the table before the walk was made cheaper.
TEST(CellTable, EntriesBehindAResizedRecordFollowItInSoundAndDamagedTables) {
  struct Case {
    const char* what;
    // The word is written after the table is filled, so only the two writes that follow meet the
    // damage.
    int32_t damagedCell;  // index position of the record whose first word is damaged, or -1
    uint32_t word;        // the damaged first word
    uint64_t grown, shrunk;
  };
  const Case cases[] = {
      {"sound, a text behind", -1, 0, 0xa7bb912567b1447cull, 0x8410875097c63a7dull},
      {"names another entry", 4, 0x40000001u, 0xaa7a1dd2d6f23301ull, 0xf5b470840917c728ull},
      {"names an entry past the index", 4, 0x40000063u, 0x35e3c72a0fb452b3ull, 0xc7782644694afdaaull},
      {"is a text without its terminator", 5, 0x80000005u, 0xc2507b806b811c3cull, 0xd5a2bfe86803523dull},
  };
  for (const Case& c : cases) {
    Table t;
    ASSERT_EQ(ResetCellTable(t.h, 2, 1), kStatusOK);
    for (int32_t e = 0; e < 6; ++e) {
      const CellRecord n = e == 3 ? Txt(u"behind") : Num(e + 0.5);
      // Entries run down the columns of three rows: entry 3 is cell (0,1), the text, and entry 4
      // is cell (1,1).
      ASSERT_EQ(SetCell(t.h, &n, e % 3, e / 3), kStatusOK);
    }
    if (c.damagedCell >= 0) PutU32LE(const_cast<char*>(t.record(t.entry(c.damagedCell))), c.word);
    const CellRecord formatted = NumF(9, 0x0302);
    // The number in entry 1 grows from 18 to 24 bytes, so the four records behind it move up by 6.
    // The write has to succeed on the damaged tables too.
    EXPECT_EQ(SetCell(t.h, &formatted, 1, 0), kStatusOK) << c.what;
    const uint64_t grown = Fnv1a(t.bytes());
    const CellRecord none;
    // Deleting the first record moves the other five down by 18, which tests the same path in the
    // other direction on the table the first write left behind.
    EXPECT_EQ(SetCell(t.h, &none, 0, 0), kStatusOK) << c.what;
    EXPECT_EQ(grown, c.grown) << c.what;
    EXPECT_EQ(Fnv1a(t.bytes()), c.shrunk) << c.what;
  }
}

}  // namespace

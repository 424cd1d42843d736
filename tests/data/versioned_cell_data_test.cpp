/*
 * Builds small cell data files in memory, runs them through ReadVersionedCellDataFromBytes and
 * compares the resulting table with expected cells written as short strings. File appends a
 * header, column formats and records in the order the reader meets them. ReadFile supplies a new
 * table and hands back the status together with it, and CellAt turns one cell into text so that
 * value, flags, format and alignment are compared in one go. The table belongs to the test, which
 * disposes it after a failed read too.
 */
#include "data/versioned_cell_data.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <string>
#include <vector>

#include "data/cell_table.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// A cell data file made byte by byte.
struct File {
  std::vector<uint8_t> b;
  // The header is four bytes, the version in little-endian order and then two zero bytes; File(3)
  // starts as 3, 0, 0, 0.
  explicit File(int16_t version) { b = {uint8_t(version), uint8_t(version >> 8), 0, 0}; }
  File& Code(uint8_t c) { b.push_back(c); return *this; }
  File& Word(uint8_t c, int16_t v) { Code(c); b.push_back(uint8_t(v)); b.push_back(uint8_t(uint16_t(v) >> 8)); return *this; }
  File& Str(const std::string& s) { b.push_back(uint8_t(s.size())); b.insert(b.end(), s.begin(), s.end()); return *this; }
  File& Num(double v) {
    // A number takes ten bytes in the file: the eight of the double, then two that stay zero.
    uint8_t d[10] = {};
    std::memcpy(d, &v, 8);
    b.insert(b.end(), d, d + 10);
    return *this;
  }
  File& Bytes(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
  // One column format: class, decimals, alignment, then the code that appends it.
  File& Format(int16_t cls, int16_t decimals, int16_t alignment, uint8_t append) {
    return Word(kCellDataClass, cls).Word(kCellDataDecimals, decimals).Word(kCellDataAlignment, alignment).Code(append);
  }
};

struct Read {
  PWStatus status;
  Handle table;
};

Read ReadFile(const File& f, CellDataRequest request = {}) {
  request.table = NewCellTable();
  const PWStatus status = ReadVersionedCellDataFromBytes(request, f.b.data(), int32_t(f.b.size()));
  return {status, request.table};
}

// "t:text/flags/alignment" or "n:value/flags/format/alignment"; "" for none.
std::string CellAt(Handle table, int32_t row, int32_t column) {
  CellRecord c;
  if (GetCell(table, &c, row, column) != kStatusOK || c.flags == 0) return "";
  // Flags and the format word are printed in hexadecimal, alignment in decimal. In the cells
  // expected below, 0x08 is set exactly where the alignment is not 0.
  const QString tail = QString("/%1/%2").arg(c.flags, 0, 16).arg(c.alignment);
  if (c.flags & kCellText)
    return ("t:" + QString::fromUtf16(c.v.text, c.TextLength()) + tail).toStdString();
  return ("n:" + QString::number(c.v.number.value) + QString("/%1/%2/%3").arg(c.flags, 0, 16).arg(c.v.number.format, 0, 16).arg(c.alignment)).toStdString();
}

TEST(ReadVersionedCellData, VersionAndColumnFormatFailures) {
  const struct {
    const char* what;
    File file;
    PWStatus status;
  } cases[] = {
      {"version 4", File(4), kStatusCellDataBadVersion},
      {"class 6", File(3).Format(6, 0, 0, kCellDataLastFormat), kStatusCellDataBadColumnFormat},
      {"alignment 3", File(3).Format(2, 0, 3, kCellDataLastFormat), kStatusCellDataBadColumnFormat},
      {"a cut header", [] { File f(3); f.b.resize(2); return f; }(), eofErr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadFile(c.file);
    EXPECT_EQ(r.status, c.status);
    pwml_DisposeHandle(r.table);
  }
}

TEST(ReadVersionedCellData, EachRecordCodePlacesItsCell) {
  File f(3);
  f.Format(1, 0, 0, kCellDataAppendFormat).Format(2, 3, 1, kCellDataLastFormat);
  // Column 0, text cells: next row, two rows on, a row given.
  f.Code(kCellDataNextRow).Str("a");
  f.Code(kCellDataSkipRow).Str("12");
  f.Word(kCellDataAtRow, 6).Str("x");
  f.Code(50);  // unknown: ignored
  f.Code(kCellDataNextColumn);
  // Column 1, number cells of class 2 with 3 decimals, right-aligned.
  f.Code(kCellDataText).Str("t");
  // The "t" before this landed on row 1 although column 0 ended on row 6: a new column starts at
  // row 1 again, and kCellDataText writes there without moving on. This number therefore goes to
  // row 2.
  f.Code(kCellDataNextRow).Num(2.5);
  f.Word(kCellDataUnused, 9);
  f.Code(kCellDataNextColumn);  // past the last format: the end
  f.Code(kCellDataNextRow).Num(99);
  const Read r = ReadFile(f);
  EXPECT_EQ(r.status, kStatusOK);
  const struct {
    int32_t row, column;
    const char* cell;
  } cells[] = {
      {1, 0, "t:a/88/1"},
      {3, 0, "n:12/50/0/0"},  // a number in a text column is classified (the table keeps a format word)
      {6, 0, "t:x/88/1"},
      {1, 1, "t:t/88/3"},
      {2, 1, "n:2.5/58/603/2"},
  };
  // For the class 2 column the format word is 0x600 plus the decimals, so 3 decimals give 603, and
  // the alignment 1 from the file comes out as 2 on the number.
  for (const auto& c : cells) EXPECT_EQ(CellAt(r.table, c.row, c.column), c.cell) << c.row << "," << c.column;
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(r.table, &lastRow, &lastColumn);
  EXPECT_EQ(lastRow, 6) << "trimmed";
  EXPECT_EQ(lastColumn, 1);
  pwml_DisposeHandle(r.table);
}

TEST(ReadVersionedCellData, VersionTwoReadsTextLinesAfterTheFormats) {
  File f(2);
  // Tabs separate columns and carriage returns separate rows, starting at row 1. Quotes are taken
  // off, the empty line still counts as row 2, and the second column is read although the file has
  // a single format.
  f.Format(2, 1, 0, kCellDataLastFormat).Bytes("1.5\t\"q\"\r\r7");
  const Read r = ReadFile(f);
  EXPECT_EQ(r.status, kStatusOK);
  EXPECT_EQ(CellAt(r.table, 1, 0), "n:1.5/50/601/0");
  EXPECT_EQ(CellAt(r.table, 1, 1), "t:q/80/0");
  EXPECT_EQ(CellAt(r.table, 2, 0), "");
  EXPECT_EQ(CellAt(r.table, 3, 0), "n:7/50/601/0");
  pwml_DisposeHandle(r.table);
}

TEST(ReadVersionedCellData, TheRectangleSkipsValuesAndTextsOutsideIt) {
  File f(3);
  f.Format(1, 0, 0, kCellDataAppendFormat).Format(1, 0, 0, kCellDataLastFormat);
  f.Code(kCellDataText).Str("left of it");  // (0, 0)
  f.Code(kCellDataNextRow).Str("also left");
  f.Code(kCellDataNextColumn).Code(kCellDataText).Str("in");  // (1, 1)
  CellDataRequest request;
  request.hasRect = true;
  // Cells land relative to the rectangle's corner, so file cell (1, 1) goes to (0, 0). The texts
  // outside must still be stepped over, or the next code would be read from the middle of a
  // string.
  request.rect = CellRect{1, 1, 10, 10};
  const Read r = ReadFile(f, request);
  EXPECT_EQ(r.status, kStatusOK);
  EXPECT_EQ(CellAt(r.table, 0, 0), "t:in/88/3");
  pwml_DisposeHandle(r.table);
}

TEST(ReadVersionedCellData, ACutFileEndsWithTheCellsBeforeTheCut) {
  File f(3);
  f.Format(2, 0, 0, kCellDataLastFormat).Code(kCellDataNextRow).Num(1).Code(kCellDataNextRow);
  f.b.insert(f.b.end(), {1, 2, 3});
  const Read r = ReadFile(f);
  EXPECT_EQ(r.status, kStatusOK) << "the end of the file is no failure";
  EXPECT_EQ(CellAt(r.table, 1, 0), "n:1/58/600/1");
  EXPECT_EQ(CellAt(r.table, 2, 0), "");
  pwml_DisposeHandle(r.table);
}

TEST(ReadVersionedCellData, ProgressAndCancelStopTheReading) {
  File f(3);
  f.Format(2, 0, 0, kCellDataLastFormat).Code(kCellDataNextRow).Num(1).Code(kCellDataNextRow).Num(2);
  CellDataRequest request;
  request.cancel = [] { return int16_t(1); };
  Read r = ReadFile(f, request);
  EXPECT_EQ(r.status, kStatusCellDataCancelled);
  pwml_DisposeHandle(r.table);
  request = {};
  // Header and format fill 14 bytes and the first number ends at byte 25, so the limit of 20 stops
  // the reading after row 1 is stored and before row 2 is. The callback's nonzero value becomes
  // the status.
  request.progress = [](int32_t position) -> int16_t { return position > 20 ? 77 : 0; };
  r = ReadFile(f, request);
  EXPECT_EQ(r.status, 77);
  EXPECT_EQ(CellAt(r.table, 1, 0), "n:1/58/600/1");
  EXPECT_EQ(CellAt(r.table, 2, 0), "");
  pwml_DisposeHandle(r.table);
}

}  // namespace

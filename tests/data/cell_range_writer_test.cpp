#include "data/cell_range_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using Mode = CellRangeWriter::Mode;

std::vector<char> BytesOf(Handle h) { return std::vector<char>(*h, *h + pwml_GetHandleSize(h)); }

Handle CopyOf(Handle h) {
  Handle copy = pwml_NewHandle(pwml_GetHandleSize(h));
  std::memcpy(*copy, *h, size_t(pwml_GetHandleSize(h)));
  return copy;
}

bool SameCell(const CellRecord& a, const CellRecord& b) {
  if (a.flags != b.flags || a.alignment != b.alignment) return false;
  if (a.flags & kCellText) return std::u16string(a.v.text) == std::u16string(b.v.text);
  return std::memcmp(&a.v.number, &b.v.number, 12) == 0;
}

PWStatus SetOneByOne(Handle h, const CellRecord* cell, int32_t row, int32_t column, Mode mode) {
  switch (mode) {
    case Mode::Plain: return SetCell(h, cell, row, column);
    case Mode::KeepFormat: return SetCellKeepFormat(h, cell, row, column);
    case Mode::Growing: return SetCellGrowing(h, cell, row, column);
    case Mode::GrowingKeepFormat: return SetCellGrowingKeepFormat(h, cell, row, column);
  }
  return kStatusOK;
}

// Cells of every kind the table stores, and some it refuses.
struct CellMaker {
  std::mt19937& rng;
  int32_t Rnd(int32_t n) { return int32_t(rng() % uint32_t(n)); }
  CellRecord Make() {
    CellRecord c;
    switch (Rnd(11)) {
      case 0: break;  // empty: deletes
      case 1: c.SetNumber(Rnd(1000) * 0.5); break;
      case 2: c.SetNumber(Rnd(100), uint16_t(Rnd(0x400)), true); break;
      case 3:
        c.SetNumber(Rnd(100) * 86400.0);
        c.flags |= kCellDateTime;
        break;
      case 4: {
        // up to 130 characters: the longest ones are refused
        const std::u16string s(size_t(1 + Rnd(Rnd(4) ? 40 : 130)), char16_t(u'a' + Rnd(26)));
        c.SetText(s.data(), int32_t(s.size()));
        break;
      }
      case 5: c.SetText(u"", 0); break;
      case 6:
        c.flags = kCellHasFormat;  // a format word alone: refused over a text
        c.v.number.format = uint16_t(Rnd(3) * 0x0101);
        break;
      case 7:
        c.flags = kCellHasAlignment;
        c.alignment = uint8_t(1 << Rnd(3));
        break;
      case 8:
        c.SetNumber(-Rnd(50));
        c.v.number.carried[0] = uint8_t(Rnd(256));
        c.flags |= kCellHasAlignment;
        c.alignment = kCellAlignRight;
        break;
      case 9:
        c.SetText(u"x", 1);
        c.flags |= kCellHasFormat;  // text with format word 0: the word is dropped
        c.v.number.format = 0;
        break;
      default: c.SetNumber(Rnd(10), 0x8102, true); break;
    }
    return c;
  }
};

// A table filled cell by cell with random cells and some holes, optionally behind a 16-byte
// block as the range extraction lays its tables.
Handle RandomTable(std::mt19937& rng, int32_t lastRow, int32_t lastColumn, bool behindBlock) {
  CellMaker maker{rng};
  Handle h = behindBlock ? NewKeyedStore(kKeyedStoreDense) : NewCellTable();
  if (behindBlock) {
    EXPECT_EQ(InitCellTable(h), kStatusOK);
  }
  EXPECT_EQ(ResetCellTable(h, lastRow, lastColumn), kStatusOK);
  const int32_t cells = (lastRow + 1) * (lastColumn + 1);
  for (int32_t i = 0; i < cells; ++i) {
    const CellRecord c = maker.Make();
    SetCell(h, &c, maker.Rnd(lastRow + 1), maker.Rnd(lastColumn + 1));
  }
  return h;
}

struct Write {
  CellRecord cell;
  int32_t row, column;
  Mode mode;
};

// Rows and columns mostly inside the table, some outside it (negative too), in runs along a
// column or a row as the range writers of the program write, with cells written twice.
std::vector<Write> RandomWrites(std::mt19937& rng, int32_t lastRow, int32_t lastColumn,
                                int32_t count) {
  CellMaker maker{rng};
  std::vector<Write> writes;
  const Mode modes[] = {Mode::Plain, Mode::KeepFormat, Mode::Growing, Mode::GrowingKeepFormat};
  while (int32_t(writes.size()) < count) {
    const Mode mode = modes[maker.Rnd(4)];
    int32_t row = maker.Rnd(lastRow + 3) - 1, column = maker.Rnd(lastColumn + 2);
    if (maker.Rnd(10) == 0) row = lastRow + 1 + maker.Rnd(250);
    if (maker.Rnd(12) == 0) column = lastColumn + 1 + maker.Rnd(3);
    const bool down = maker.Rnd(2);
    const int32_t run = 1 + maker.Rnd(maker.Rnd(3) ? 8 : 60);
    for (int32_t k = 0; k < run && int32_t(writes.size()) < count; ++k)
      writes.push_back({maker.Make(), down ? row + k : row, down ? column : column + k, mode});
  }
  return writes;
}

TEST(CellRangeWriter, StoresTheBytesAndStatusesOfCellByCellWrites) {
  std::mt19937 rng(20261231);
  int32_t failures = 0, growths = 0;
  for (int round = 0; round < 400; ++round) {
    const int32_t lastRow = int32_t(rng() % 60), lastColumn = int32_t(rng() % 5);
    Handle one = RandomTable(rng, lastRow, lastColumn, round % 3 == 0);
    ASSERT_EQ(CheckCellTable(one), kStatusOK);
    Handle many = CopyOf(one);
    // Half the rounds write cheap cells one by one until the first costly one.
    const auto start = round % 2 ? CellRangeWriter::Start::AtOnce : CellRangeWriter::Start::WhenCostly;
    const auto writes = RandomWrites(rng, lastRow, lastColumn, 1 + int32_t(rng() % 400));
    {
      CellRangeWriter writer(many, start);
      for (size_t i = 0; i < writes.size(); ++i) {
        const Write& w = writes[i];
        const PWStatus expected = SetOneByOne(one, &w.cell, w.row, w.column, w.mode);
        ASSERT_EQ(writer.Set(&w.cell, w.row, w.column, w.mode), expected)
            << "round " << round << " write " << i;
        failures += expected != kStatusOK;
        // What the writer reads back is what the table reads by now.
        CellRecord a, b;
        const int32_t r = w.row + int32_t(rng() % 3) - 1;
        ASSERT_EQ(writer.Get(&b, r, w.column), GetCell(one, &a, r, w.column));
        ASSERT_TRUE(SameCell(a, b)) << "round " << round << " write " << i;
        int32_t rows1, columns1, rows2, columns2;
        GetCellTableSize(one, &rows1, &columns1);
        writer.GetSize(&rows2, &columns2);
        ASSERT_EQ(rows1, rows2);
        ASSERT_EQ(columns1, columns2);
      }
      ASSERT_EQ(writer.Finish(), kStatusOK);
    }
    int32_t rows, columns;
    GetCellTableSize(one, &rows, &columns);
    growths += rows > lastRow || columns > lastColumn;
    EXPECT_EQ(CheckCellTable(many), kStatusOK) << "round " << round;
    ASSERT_EQ(BytesOf(many), BytesOf(one)) << "round " << round;
    pwml_DisposeHandle(one);
    pwml_DisposeHandle(many);
  }
  // The rounds went through every path they are meant to cover.
  EXPECT_GT(failures, 100);
  EXPECT_GT(growths, 50);
}

// Large enough for growth steps of more than 256 bytes and for slack given back in steps.
TEST(CellRangeWriter, RewritingLargeTablesMatchesCellByCell) {
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    Handle one = NewCellTable();
    ASSERT_EQ(ResetCellTable(one, 999, 3), kStatusOK);
    for (int32_t c = 0; c <= 3; ++c)
      for (int32_t r = 0; r <= 999; ++r) {
        CellRecord n;
        n.SetNumber(r + c);
        ASSERT_EQ(SetCell(one, &n, r, c), kStatusOK);
      }
    Handle many = CopyOf(one);
    CellMaker maker{rng};
    const int32_t column = round % 4;
    {
      CellRangeWriter writer(many);
      for (int32_t r = 0; r <= 1100; ++r) {
        // Rounds alternate between growing the column's records, deleting them and mixing.
        CellRecord cell = maker.Make();
        if (round == 0) cell.SetNumber(r, 0x0302, true);
        if (round == 1) cell = CellRecord{};
        if (round == 2) cell.SetText(u"a longer text of the column", 27);
        const Mode mode = round % 2 ? Mode::Growing : Mode::GrowingKeepFormat;
        ASSERT_EQ(writer.Set(&cell, r, column, mode), SetOneByOne(one, &cell, r, column, mode))
            << round << " " << r;
      }
      ASSERT_EQ(writer.Finish(), kStatusOK);
      ASSERT_EQ(writer.Finish(), kStatusOK);
    }
    EXPECT_EQ(CheckCellTable(many), kStatusOK);
    ASSERT_EQ(BytesOf(many), BytesOf(one)) << round;
    pwml_DisposeHandle(one);
    pwml_DisposeHandle(many);
  }
}

TEST(CellRangeWriter, DamagedTableIsWrittenCellByCell) {
  Handle one = NewCellTable();
  ASSERT_EQ(ResetCellTable(one, 9, 0), kStatusOK);
  CellRecord n;
  n.SetNumber(1);
  ASSERT_EQ(SetCell(one, &n, 3, 0), kStatusOK);
  // The record's entry number no longer matches its place: no walk can rebuild such a table.
  char* rec = *one + pwbytes::GetI32LE(*one) + 24 + 4 * 10 + 2;
  pwbytes::PutU32LE(rec, (pwbytes::GetU32LE(rec) & 0xFF000000u) | 5u);
  ASSERT_EQ(CheckCellTable(one), kStatusCellEntryNumber);
  Handle many = CopyOf(one);
  {
    CellRangeWriter writer(many, CellRangeWriter::Start::AtOnce);
    for (int32_t r = 0; r <= 10; ++r) {
      n.SetNumber(r, 0x0201, true);
      ASSERT_EQ(writer.Set(&n, r, 0), SetCell(one, &n, r, 0));
    }
  }
  EXPECT_EQ(BytesOf(many), BytesOf(one));
  pwml_DisposeHandle(one);
  pwml_DisposeHandle(many);
}

}  // namespace

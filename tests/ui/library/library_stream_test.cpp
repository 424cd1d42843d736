/*
 * Exercises the trimming of an item's cell tables to the selected cells and the refusals of the
 * library streams. The trim tests build a TrimItem around a numbered table, call TrimCellTables
 * and read the table and link bytes back from the item's stores; a cell's number tells which row
 * and column it came from. The stream tests make calls that must be refused and then read the
 * error code, which a later refusal can replace.
 */
#include "ui/library/library_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "core/keyed_store.h"
#include "data/cell_table.h"
#include "tests/ui/library/library_fixture.h"

namespace {

using namespace pwlibtest;

// The order is left, top, right, bottom with inclusive ends: {1, 2, 2, 5} is columns 1 to 2 of
// rows 2 to 5.
Handle Rects(const std::vector<std::array<int32_t, 4>>& rects) {
  Writer w;
  for (const auto& r : rects)
    for (int32_t v : r) w.u32(uint32_t(v));
  return HandleOf(w.v);
}

// A chart's data link: record 1 of its nested block, flags with bit 16 set, its ranges.
void PutLink(Handle links, int16_t chart, const std::vector<std::array<int32_t, 4>>& ranges,
             int16_t count) {
  const int32_t block = KeyedStoreNewBlock(links, 0, kKeyedStoreSparse, int16_t(-chart));
  ASSERT_GT(block, 0);
  Writer w;
  // This head is 16 bytes: flags at offset 8, count at 12, ranges from 16 on. The count is written
  // as given and may exceed the ranges that follow.
  w.u32(0).u32(0).u32(16 | 1).u16(count).u16(0);
  for (const auto& r : ranges)
    for (int32_t v : r) w.u32(uint32_t(v));
  ASSERT_EQ(KeyedStorePut(links, block, 1, w.v.data(), int32_t(w.v.size())), kStatusOK);
}

Bytes LinkOf(Handle links, int16_t chart) {
  const int32_t block = KeyedStoreFind(links, 0, int16_t(-chart));
  const int32_t size = KeyedStoreSize(links, block, 1);
  Bytes b(static_cast<size_t>(size));
  KeyedStoreGet(links, block, 1, b.data(), size);
  return b;
}

// A table of 4 columns by 10 rows whose cell (r, c) holds r * 10 + c.
Handle NumberedTable() {
  Handle t = NewCellTable();
  // The size is given as last indexes, not counts, so 9 and 3 make 10 rows of 4 columns.
  EXPECT_EQ(ResetCellTable(t, 9, 3), kStatusOK);
  for (int32_t r = 0; r <= 9; ++r) {
    for (int32_t c = 0; c <= 3; ++c) {
      CellRecord cell;
      cell.SetNumber(r * 10 + c);
      EXPECT_EQ(SetCell(t, &cell, r, c), kStatusOK);
    }
  }
  return t;
}

// An item with one chart, id 3, whose link covers the whole numbered table; all and selected
// decide what a trim keeps.
struct TrimItem {
  LibraryItemData d;
  TrimItem(const std::array<int32_t, 4>& all, const std::array<int32_t, 4>& selected,
           int16_t rangeCount = 1) {
    d.charts = NewKeyedStore(kKeyedStoreSparse);
    const uint8_t chart[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    KeyedStorePut(d.charts, 0, 3, chart, sizeof chart);
    d.cellTables = NewKeyedStore(kKeyedStoreSparse);
    Handle table = NumberedTable();
    KeyedStorePutHandle(d.cellTables, 0, 3, table);
    // The store holds its own copy, which the tests read long after this handle is gone.
    pwml_DisposeHandle(table);
    d.dataLinks = NewKeyedStore(kKeyedStoreSparse);
    PutLink(d.dataLinks, 3, {{0, 0, 3, 9}}, rangeCount);
    d.rangesValid = 1;
    d.allRanges = Rects({all});
    d.selectedRanges = Rects({selected});
  }
  ~TrimItem() {
    d.DisposeBlocks();
    pwml_DisposeHandle(d.allRanges);
    pwml_DisposeHandle(d.selectedRanges);
  }
};

TEST(LibraryTrim, KeepsTheSelectedCellsAndShiftsTheLinks) {
  TrimItem item({0, 0, 3, 9}, {1, 2, 2, 5});
  const Handle before = item.d.cellTables;
  ASSERT_TRUE(TrimCellTables(&item.d));
  // A trim replaces the store, so a handle taken before the call must not be used after it.
  EXPECT_NE(item.d.cellTables, before);
  Handle table = KeyedStoreGetHandle(item.d.cellTables, 0, 3);
  ASSERT_NE(table, nullptr);
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(table, &lastRow, &lastColumn);
  // Rows 2 to 5 become 0 to 3 and columns 1 to 2 become 0 to 1.
  EXPECT_EQ(lastRow, 3);
  EXPECT_EQ(lastColumn, 1);
  for (int32_t r = 0; r <= 3; ++r) {
    for (int32_t c = 0; c <= 1; ++c) {
      CellRecord cell;
      ASSERT_EQ(GetCell(table, &cell, r, c), kStatusOK);
      // The new cell (0, 0) holds 21 and the new cell (3, 1) holds 52, their numbers from before
      // the trim.
      EXPECT_EQ(cell.v.number.value, (r + 2) * 10 + (c + 1)) << r << "," << c;
    }
  }
  pwml_DisposeHandle(table);
  // Rows move up by 2; the column shift -1 is mended to 0 for a selection from column 1.
  const Bytes link = LinkOf(item.d.dataLinks, 3);
  // Bit 16 is cleared by the trim while the other flag stays set.
  EXPECT_EQ(link[8] & 16, 0);
  EXPECT_EQ(link[8] & 1, 1);
  // The range {0, 0, 3, 9} ends as {0, -2, 3, 7}; a row start may become negative.
  EXPECT_EQ(pwbytes::GetI32LE(link.data() + 16), 0);
  EXPECT_EQ(pwbytes::GetI32LE(link.data() + 20), -2);
  EXPECT_EQ(pwbytes::GetI32LE(link.data() + 24), 3);
  EXPECT_EQ(pwbytes::GetI32LE(link.data() + 28), 7);
}

TEST(LibraryTrim, EqualRectanglesAndBadRangesKeepTheTables) {
  struct Row {
    const char* what;
    std::array<int32_t, 4> all, selected;
  };
  // Nothing is cut when the selection is all the data, ends before it starts, or starts ahead of
  // the data. These cases still return true.
  for (const Row& r : {Row{"equal", {0, 0, 3, 9}, {0, 0, 3, 9}},
                       Row{"reversed", {0, 0, 3, 9}, {2, 5, 1, 2}},
                       Row{"before the data", {2, 2, 3, 9}, {0, 0, 3, 9}}}) {
    SCOPED_TRACE(r.what);
    TrimItem item(r.all, r.selected);
    const Handle before = item.d.cellTables;
    const Bytes tables = BytesOf(before);
    ASSERT_TRUE(TrimCellTables(&item.d));
    EXPECT_EQ(item.d.cellTables, before);
    EXPECT_EQ(BytesOf(item.d.cellTables), tables);
    const Bytes link = LinkOf(item.d.dataLinks, 3);
    // The flag bit is cleared even though the tables stay and the range is not shifted.
    EXPECT_EQ(link[8] & 16, 0);
    EXPECT_EQ(pwbytes::GetI32LE(link.data() + 20), 0);
  }
  // A range count past its record moves only the ranges the record holds.
  TrimItem item({0, 0, 3, 9}, {1, 2, 2, 5}, 900);
  ASSERT_TRUE(TrimCellTables(&item.d));
  const Bytes link = LinkOf(item.d.dataLinks, 3);
  ASSERT_EQ(link.size(), 32u);
  EXPECT_EQ(pwbytes::GetI32LE(link.data() + 20), -2);
  // Without valid ranges nothing is touched.
  TrimItem off({0, 0, 3, 9}, {1, 2, 2, 5});
  // With rangesValid at 0 even bit 16 of the link survives, and the call still succeeds.
  off.d.rangesValid = 0;
  const Bytes untouched = LinkOf(off.d.dataLinks, 3);
  ASSERT_TRUE(TrimCellTables(&off.d));
  EXPECT_EQ(LinkOf(off.d.dataLinks, 3), untouched);
}

class LibraryStream : public LibraryTest {};

TEST_F(LibraryStream, MacintoshStreamRefusesEverything) {
  PWMacLibStream s;
  CPWWinLibrary lib;
  LibraryTemplate t{};
  LibraryItemData data;
  Handle picture = nullptr;
  EXPECT_FALSE(s.Open(Path("m"), false));
  EXPECT_FALSE(s.ReadHeaderFromFile(&lib));
  EXPECT_FALSE(s.ReadItem(&t, &data));
  EXPECT_FALSE(s.ReadItemPicture(&t, &picture));
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_FALSE(s.SaveLibrary(&lib));
  EXPECT_EQ(s.GetError(), 7007);
  // Close succeeds although Open was refused, so it may be called in either case.
  EXPECT_TRUE(s.Close());
  EXPECT_TRUE(s.IsMacLibrary());
}

TEST_F(LibraryStream, ArgumentsAndReadOnlyAreRefused) {
  CPWWinLibrary lib;
  int32_t code = 0;
  ASSERT_TRUE(lib.Open(Path("a.lb6"), &code, true));
  PWLibStream* s = lib.stream();
  LibraryTemplate t = NewTemplate("t");
  LibraryItemData data;
  // A null template and a null picture pointer are both reported as 7005.
  EXPECT_FALSE(s->ReadItem(nullptr, &data));
  EXPECT_EQ(s->GetError(), 7005);
  EXPECT_FALSE(s->ReadItemPicture(&t, nullptr));
  EXPECT_EQ(s->GetError(), 7005);
  s->SetReadOnly(true);
  EXPECT_FALSE(s->WriteHeaderToFile(&lib));
  EXPECT_EQ(s->GetError(), 7006);
  EXPECT_FALSE(s->AddItem(&t, &data));
  // Saving returns true on a read-only stream although the header write and AddItem were refused,
  // so the result is no sign that something was written.
  EXPECT_TRUE(s->SaveLibrary(&lib));
}

}  // namespace

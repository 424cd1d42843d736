/*
 * Checks how the range lists of a chart are gathered: a list, named by a 16-bit key, gets a record
 * of its place, and when cells are wanted its sheet cells are copied to that place in one cell
 * table. A test makes a chart, adds lists with PutRangeList and calls Gather(true) for ranges and
 * cells or Gather(false) for the counts alone. The results are shared state, so PlaceOf, CellText
 * and Keys show what the last gathering left, and the Peek functions give null when there is
 * nothing. GetGatheredCells and GetGatheredRanges gather by themselves when needed.
 */
#include "chart/gathered_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_list.h"
#include "chart/current_chart.h"
#include "core/cell_record.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "data/cell_table.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "toolbox/memory.h"

namespace {

using namespace pwbytes;
using pwfake::DataRange;
using pwfake::HarnessChart;

// Where a list starts in the gathered cells and how many cells it has. Direction 0 runs along a
// row and 1 runs down a column.
struct Place {
  int16_t direction;
  int32_t count, column, row;
  bool operator==(const Place&) const = default;
};

// Lets gtest print both places when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Place& p) {
  return os << "{dir " << p.direction << ", count " << p.count << ", column " << p.column
            << ", row " << p.row << "}";
}

class GatheredData : public pwfake::ChartHarnessTest {
 protected:
  // A chart in sheet mode: its block holds the range header only.
  void Make(uint32_t flags, int16_t series, int16_t type = 2, int16_t id = 1) {
    HarnessChart c;
    c.id = id;
    c.type = type;
    c.flags = flags;
    c.seriesCount = series;
    c.sheetMode = true;
    ASSERT_EQ(harness().MakeChart(c), kStatusOK);
  }

  // Reads the place record by offsets: the direction is an int16 at 0, then count, column and row
  // are int32s at 4, 8 and 12. A missing key fails the test and gives all zeros.
  static Place PlaceOf(int16_t key) {
    uint8_t r[kGatheredRecordSize] = {};
    EXPECT_EQ(GetDataRange(PeekGatheredRanges(), key, r), kStatusOK) << "key " << key;
    return {GetI16LE(r), GetI32LE(r + 4), GetI32LE(r + 8), GetI32LE(r + 12)};
  }

  // An empty cell gives an empty string and a place beyond the table gives "<outside>", so a test
  // can tell the two apart. Numbers are cut to whole ones, so the tests use whole values.
  static std::u16string CellText(int32_t row, int32_t column) {
    CellRecord cell;
    if (GetCell(PeekGatheredCells(), &cell, row, column) != kStatusOK) return u"<outside>";
    if (cell.flags & kCellText) return std::u16string(cell.v.text, size_t(cell.TextLength()));
    if (cell.flags & kCellNumber) {
      const std::string n = std::to_string(int(cell.v.number.value));
      return std::u16string(n.begin(), n.end());
    }
    return u"";
  }

  static std::vector<int16_t> Keys(Handle store) {
    std::vector<int16_t> keys;
    // The walk starts from the lowest int16 so that negative keys are found as well.
    int16_t key = -32768;
    while (KeyedStoreNextKey(store, 0, &key)) keys.push_back(key);
    return keys;
  }
};

// Where each kind of list lands in the gathered cells, by the chart flags and the key's bits;
// the counts only, from the ranges as they stand.
TEST_F(GatheredData, EachListKindHasItsPlace) {
  struct Case {
    // The chart flags decide how many rows a series takes, and the low byte of a series key is the
    // series number. With three rows per series 0x1303 lands in row 2 + 2 x 3 = 8; with one row
    // per series 0x1002 lands in row 2.
    uint32_t flags;
    int16_t key;
    Place place;
  };
  const std::vector<DataRange> three{{0, {20, 2, 20, 4}}};  // along a row: 3 cells
  const Case cases[] = {
      {0x180, 0x1303, {0, 3, 1, 8}},  // offset 2 + (3 - 1) x width 3
      {0, 0x1002, {0, 3, 1, 2}},
      {0x80, 0x1602, {0, 3, 1, 5}},                      // width 2
      {0x80 | 0x100 | 0x800000, 0x1202, {0, 3, 1, 9}},  // width 4
      {0x80 | 0x100 | 0x800000 | 0x80000000, 0x1102, {0, 3, 1, 9}},  // width 5
      {0x180, 0x1402, {0, 3, 1, 9}},
      {0x180, 0x2000, {0, 3, 1, 0}},
      {0x180, 0x4000, {1, 3, 0, 1}},
      {0x180, 0x6000, {0, 3, 0, 0}},
      {0x180, 0x3001, {0, 3, 1, 1}},  // without cells the extra lists start at row 1
  };
  int16_t id = 1;
  for (const Case& c : cases) {
    // A chart id of its own for each case keeps the lists of earlier cases out of the gathering.
    Make(c.flags, 3, 2, id++);
    ASSERT_EQ(harness().PutRangeList(c.key, three), kStatusOK);
    ASSERT_EQ(harness().Gather(false), kStatusOK);
    EXPECT_EQ(PlaceOf(c.key), c.place) << std::hex << "key 0x" << c.key << " flags 0x" << c.flags;
    // Gathering the counts alone must not leave a cell table.
    EXPECT_EQ(PeekGatheredCells(), nullptr);
  }
}

// The series: ranges along a row and down a column follow one another along the gathered
// row; an empty sheet cell is gathered empty; a range of one cell counts one.
TEST_F(GatheredData, SheetCellsFollowOneAnotherInTheirPlace) {
  Make(0x180, 3);
  pwfake::FakeSheet& sheet = harness().sheet();
  sheet.PutNumber(20, 2, 11);
  sheet.PutText(20, 4, u"x");  // (20, 3) stays empty
  sheet.PutNumber(30, 7, 31);
  sheet.PutNumber(31, 7, 32);
  sheet.PutNumber(5, 5, 55);
  // Three cells along row 20 and two down column 7 make a count of 5, and they fill columns 1 to 5
  // of gathered row 8 in that order.
  ASSERT_EQ(harness().PutRangeList(0x1303, {{0, {20, 2, 20, 4}}, {0, {30, 7, 31, 7}}}), kStatusOK);
  ASSERT_EQ(harness().PutRangeList(0x1001, {{0, {5, 5, 5, 5}}}), kStatusOK);
  ASSERT_EQ(harness().Gather(true), kStatusOK);

  EXPECT_EQ(PlaceOf(0x1303), (Place{0, 5, 1, 8}));
  std::vector<std::u16string> row8;
  for (int32_t column = 1; column <= 5; ++column) row8.push_back(CellText(8, column));
  EXPECT_EQ(row8, (std::vector<std::u16string>{u"11", u"", u"x", u"31", u"32"}));
  EXPECT_EQ(PlaceOf(0x1001), (Place{0, 1, 1, 1}));
  EXPECT_EQ(CellText(1, 1), u"55");

  // The series-count record: the header's count as an int32, then zeros.
  uint8_t count[kSeriesCountRecordSize];
  ASSERT_EQ(KeyedStoreGet(PeekGatheredRanges(), 0, 1, count, sizeof count), kStatusOK);
  EXPECT_EQ(GetI32LE(count), 3);
  EXPECT_EQ(GetI32LE(count + 4), 0);
}

// A down-the-column list reads its range's cells down the gathered column.
TEST_F(GatheredData, NamesRunDownTheirColumn) {
  Make(0, 2);
  harness().sheet().PutText(0, 3, u"a");
  harness().sheet().PutText(0, 4, u"b");
  // The range lies along sheet row 0, yet its cells land in rows 1 and 2 of column 0: the kind of
  // list sets the direction, not the shape of the range.
  ASSERT_EQ(harness().PutRangeList(0x4000, {{0, {0, 3, 0, 4}}}), kStatusOK);
  ASSERT_EQ(harness().Gather(true), kStatusOK);
  EXPECT_EQ(PlaceOf(0x4000), (Place{1, 2, 0, 1}));
  EXPECT_EQ(CellText(1, 0), u"a");
  EXPECT_EQ(CellText(2, 0), u"b");
}

TEST_F(GatheredData, ABlockWithOnlyItsHeaderGivesTheSeriesCountAndNoCells) {
  Make(0, 4);
  ASSERT_EQ(harness().Gather(true), kStatusOK);
  EXPECT_EQ(Keys(PeekGatheredRanges()), std::vector<int16_t>{1});
  ASSERT_NE(PeekGatheredCells(), nullptr);
  CellRect used{0, 0, 0, 0};
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(PeekGatheredCells(), &lastRow, &lastColumn);
  // The search covers the whole table, so a status other than OK means that no used cell was found
  // in it. The table itself must still exist.
  used = {0, 0, lastRow, lastColumn};
  EXPECT_NE(GetUsedCellRange(PeekGatheredCells(), 0xFF, &used), kStatusOK);
}

TEST_F(GatheredData, TypesWithoutDataLeaveBothListsAbsent) {
  for (int16_t type : {31, 37}) {
    Make(0, 2, type, type);
    // A list is put in so that the absent results come from the chart type and not from a lack of
    // data; the call still succeeds.
    ASSERT_EQ(harness().PutRangeList(0x1001, {{0, {1, 1, 1, 3}}}), kStatusOK);
    EXPECT_EQ(harness().Gather(true), kStatusOK) << type;
    EXPECT_EQ(PeekGatheredRanges(), nullptr) << type;
    EXPECT_EQ(PeekGatheredCells(), nullptr) << type;
  }
}

// With cells an extra list starts below everything gathered before it and below the series
// groups, reads only the cells of its range that hold values, and may not start past row 254.
TEST_F(GatheredData, ExtraListsStartBelowTheSeries) {
  Make(0x80, 1);
  pwfake::FakeSheet& sheet = harness().sheet();
  sheet.PutNumber(2, 1, 1);
  for (int32_t row = 40; row <= 42; ++row) sheet.PutNumber(row, 2, row);
  ASSERT_EQ(harness().PutRangeList(0x1601, {{0, {2, 1, 2, 1}}}), kStatusOK);  // row 3
  // The range spans rows 40 to 60, which is 21 cells, but three of them hold values. With cells
  // the count is therefore 3; the count without cells further down is the full 21.
  ASSERT_EQ(harness().PutRangeList(0x3001, {{0, {40, 2, 60, 2}}}), kStatusOK);
  ASSERT_EQ(harness().Gather(true), kStatusOK);
  EXPECT_EQ(PlaceOf(0x1601), (Place{0, 1, 1, 3}));
  EXPECT_EQ(PlaceOf(0x3001), (Place{0, 3, 1, 4}));  // past row 3, not at 1 x 2 + 1
  EXPECT_EQ(CellText(4, 3), u"42");

  // 127 series two rows each put it at row 255.
  Make(0x80, 127, 2, 2);
  ASSERT_EQ(harness().PutRangeList(0x3001, {{0, {40, 2, 60, 2}}}), kStatusOK);
  EXPECT_EQ(harness().Gather(true), kStatusCannotRegather);
  EXPECT_EQ(PeekGatheredRanges(), nullptr);
  EXPECT_EQ(PeekGatheredCells(), nullptr);
  // Without cells it starts at row 1.
  EXPECT_EQ(harness().Gather(false), kStatusOK);
  EXPECT_EQ(PlaceOf(0x3001), (Place{0, 21, 1, 1}));
}

TEST_F(GatheredData, FailuresLeaveNothingGathered) {
  Make(0, 1);
  // The first range names a sheet the document does not have.
  ASSERT_EQ(harness().PutRangeList(0x1001, {{9, {1, 1, 1, 2}}}), kStatusOK);
  EXPECT_EQ(harness().Gather(true), kStatusNoDataRangeStore);
  EXPECT_EQ(PeekGatheredRanges(), nullptr);
  EXPECT_EQ(harness().Gather(false), kStatusOK);  // the counts need no sheet
  // The count of 2 comes from columns 1 to 2 of the range itself, so the unknown sheet does not
  // matter here.
  EXPECT_EQ(PlaceOf(0x1001), (Place{0, 2, 1, 1}));

  // No block for the chart.
  ASSERT_EQ(KeyedStoreDelete(CurrentChart().dataRangeStore, 0, -1), kStatusOK);
  EXPECT_GT(harness().Gather(false), kStatusOK);
  EXPECT_EQ(PeekGatheredRanges(), nullptr);
}

TEST_F(GatheredData, ReadersGatherWithCellsOnDemand) {
  HarnessChart c;
  c.values = {{7, 8}};
  c.pointCount = 2;
  ASSERT_EQ(harness().MakeChart(c), kStatusOK);
  // MakeChart has already gathered this chart, so the data is thrown away first; otherwise the
  // getter would have nothing to do.
  DisposeGatheredData();
  Handle cells = GetGatheredCells();
  ASSERT_NE(cells, nullptr);
  EXPECT_NE(PeekGatheredRanges(), nullptr);
  EXPECT_EQ(CellText(1, 2), u"8");
  DisposeGatheredData();
  EXPECT_NE(GetGatheredRanges(), nullptr);
  // Asking for the ranges must bring the cells along too.
  EXPECT_NE(PeekGatheredCells(), nullptr);
}

TEST_F(GatheredData, SaveAndRestoreBracketAnotherChartsGathering) {
  HarnessChart first;
  first.values = {{1, 2, 3}};
  first.pointCount = 3;
  ASSERT_EQ(harness().MakeChart(first), kStatusOK);
  uint8_t saved[kGatheredSaveSize];
  // Saving moves the gathered pair out of the shared state, as the null check shows, so the second
  // chart can be gathered without touching the first one's data.
  SaveGatheredData(saved);
  EXPECT_EQ(PeekGatheredRanges(), nullptr);

  HarnessChart second;
  second.id = 2;
  second.values = {{40}};
  ASSERT_EQ(harness().MakeChart(second), kStatusOK);
  EXPECT_EQ(CellText(1, 1), u"40");
  EXPECT_EQ(PlaceOf(0x1001).count, 1);

  RestoreGatheredData(saved);
  // The saved bytes hold the slot of the ranges at 0 and the slot of the cells at 4. The same
  // handles have to come back, not copies or a new gathering.
  EXPECT_EQ(GetU32LE(saved), ToSlot(PeekGatheredRanges()));
  EXPECT_EQ(GetU32LE(saved + 4), ToSlot(PeekGatheredCells()));
  EXPECT_EQ(CellText(1, 1), u"1");
  EXPECT_EQ(PlaceOf(0x1001).count, 3);
}

TEST_F(GatheredData, ARangeListIsGatheredAgain) {
  Make(0, 1);
  harness().sheet().PutNumber(3, 1, 5);
  ASSERT_EQ(harness().PutRangeList(0x1001, {{0, {3, 1, 3, 1}}}), kStatusOK);
  ASSERT_EQ(harness().Gather(true), kStatusOK);
  EXPECT_EQ(CellText(1, 1), u"5");

  harness().sheet().PutNumber(3, 1, 6);
  harness().sheet().PutNumber(3, 2, 7);
  // The sheet and the list both change after the gathering, so the list must be read again from
  // its new range: the value goes from 5 to 6 and the count from 1 to 2.
  ASSERT_EQ(harness().PutRangeList(0x1001, {{0, {3, 1, 3, 2}}}), kStatusOK);
  EXPECT_EQ(RegatherRangeList(0x1001, 0), kStatusOK);
  EXPECT_EQ(CellText(1, 1), u"6");
  EXPECT_EQ(CellText(1, 2), u"7");
  EXPECT_EQ(PlaceOf(0x1001).count, 2);

  EXPECT_EQ(RegatherRangeList(0x1002, 0), kStatusCannotRegather);  // no such list
  DisposeGatheredData();
  EXPECT_EQ(RegatherRangeList(0x1001, 0), kStatusCannotRegather);  // nothing gathered
}

TEST_F(GatheredData, SeriesCellsOnTheSheet) {
  Make(0, 2, 2);
  ASSERT_EQ(harness().PutRangeList(0x1002, {{0, {4, 1, 4, 2}}, {0, {10, 3, 12, 3}}}), kStatusOK);
  ASSERT_EQ(harness().PutRangeList(0x1302, {{0, {6, 1, 6, 5}}}), kStatusOK);
  // Splits the handle into rectangles of four int32s, 16 bytes each.
  const auto rects = [](Handle h) {
    std::vector<std::vector<int32_t>> out;
    for (int32_t at = 0; at + 16 <= pwml_GetHandleSize(h); at += 16)
      out.push_back({GetI32LE(*h + at), GetI32LE(*h + at + 4), GetI32LE(*h + at + 8),
                     GetI32LE(*h + at + 12)});
    return out;
  };
  struct Case {
    const char* name;
    // A point of 0 asks for the whole series; other points are counted from 1 across the ranges.
    // The first range of series 2 holds points 1 and 2, so point 4 is the second cell of the next
    // one, row 11. For the pie the roles swap: point 2 picks list 0x1002 and series 1 picks its
    // first cell.
    int16_t type, series, point;
    PWStatus status;
    std::vector<std::vector<int32_t>> rects;
  };
  const Case cases[] = {
      {"every range of the series", 2, 2, 0, kStatusOK, {{4, 1, 4, 2}, {10, 3, 12, 3}, {6, 1, 6, 5}}},
      {"a point in the second range", 2, 2, 4, kStatusOK, {{11, 3, 11, 3}}},
      {"a point past the ranges", 2, 2, 6, kStatusNotFound, {}},
      {"a pie's point picks the list", 11, 1, 2, kStatusOK, {{4, 1, 4, 1}}},
      {"a series without ranges", 2, 1, 0, kStatusNotFound, {}},
  };
  for (const Case& c : cases) {
    Handle out = nullptr;
    EXPECT_EQ(CollectSeriesCells(1, c.type, c.series, c.point, &out), c.status) << c.name;
    // The handle must exist even when nothing is found, and the caller disposes it either way.
    ASSERT_NE(out, nullptr) << c.name;
    EXPECT_EQ(rects(out), c.rects) << c.name;
    pwml_DisposeHandle(out);
  }
}

}  // namespace

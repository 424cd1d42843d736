/*
 * Turns cell selections of a live sample sheet into a chart's range records and checks them byte
 * by byte. Most tests put texts and numbers in cells, set the selection and the series direction
 * on the current sheet entry, build, and read the records back from the document's settings store.
 * There each chart has a block under its negated id, with a header at key 1 and one record for
 * each label or series range. Other tests copy such blocks, split a selection into series, or read
 * a finished chart's values through its ranges. Rows, columns and rectangles are inclusive
 * throughout.
 */
#include "chart/chart_data_ranges.h"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/series_names.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "objects/canvas_engine_services.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/support/sample_document.h"
#include "toolbox/memory.h"

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;

constexpr int16_t kChart = 7;
constexpr int16_t kOther = 8;

// Rows and columns of a rectangle, both ends included. Extra() copies it as raw bytes into the
// sheet's list of ranges, so it must stay four 32-bit numbers in this order.
struct Rect {
  int32_t top, left, bottom, right;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.top << "," << r.left << "," << r.bottom << "," << r.right << "}";
}

// A live document with one data sheet; cells are put by (row, column).
class ChartDataRanges : public ::testing::Test {
 protected:
  // The current chart and the current document are global state, so the chart is reset and the
  // document set before anything reads the settings store.
  void SetUp() override {
    ResetCurrentChart();
    SetCurrentDocRecord(sample_.docRecord());
    PWGridCtl& grid = sample_.grid();
    if (FirstDataSheetId(doc()) <= 0) {
      ASSERT_EQ(grid.NewSheet(), 1);
    }
    sheetId_ = FirstDataSheetId(doc());
    // The document and the grid each keep a current sheet. Both are set, since the selection is
    // read from the document's entry while cells are put through the grid.
    SetCurrentSheet(doc(), sheetId_);
    grid.SelectSheet(grid.GetSheetCount() - 1, FALSE);
    ASSERT_NE(store(), nullptr);
  }
  void TearDown() override { ResetCurrentChart(); }

  Handle doc() { return sample_.docRecord(); }
  Handle store() { return GetDocSettingsStore(); }

  // Takes the row first, as the rectangles do, while the grid takes the column first; the swap is
  // made here once.
  void Put(int32_t row, int32_t column, const char16_t* text) {
    sample_.grid().GetGridCell(column, row)->SetEntryText(text);
  }
  // Writes the main rectangle of the selection. Further rectangles live apart from it, in the list
  // behind sheetData.
  void Select(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    SheetEntry* s = GetCurrentSheet(doc());
    const int32_t r[4] = {top, left, bottom, right};
    std::memcpy(s->firstSelection, r, sizeof r);
  }
  // On means that each column is a series, off that each row is one.
  void SeriesInColumns(bool on) {
    SheetEntry* s = GetCurrentSheet(doc());
    if (on)
      s->sheetFlags |= kSheetSeriesInColumns;
    else
      s->sheetFlags &= ~kSheetSeriesInColumns;
  }
  // A 3 x 4 block at rows 3..5, columns 2..5: corner empty, names in column 2, categories in
  // row 3, numbers inside.
  void PutLabelledBlock() {
    Put(3, 3, u"A"), Put(3, 4, u"B"), Put(3, 5, u"C");
    Put(4, 2, u"North"), Put(5, 2, u"South");
    Put(4, 3, u"1"), Put(4, 4, u"2"), Put(4, 5, u"3");
    Put(5, 3, u"4"), Put(5, 4, u"5"), Put(5, 5, u"6");
  }

  // A nonzero keep takes the whole used sheet instead of the selection and marks the layout as
  // kept.
  PWStatus Build(int16_t type, int16_t keep = 0, int16_t chartId = kChart) {
    return BuildChartDataFromSelection(doc(), chartId, type, keep);
  }
  // A missing block gives 0, which as a parent would mean the top level of the store. It is
  // therefore tested before the key is looked up.
  bool Has(int16_t key, int16_t chartId = kChart) {
    const int32_t block = KeyedStoreFind(store(), 0, int16_t(-chartId));
    return block && KeyedStoreFind(store(), block, key) != 0;
  }
  // Copies the record and frees the handle, so callers own nothing. A missing record gives an
  // empty vector.
  std::vector<uint8_t> Record(int16_t key, int16_t chartId = kChart) {
    std::vector<uint8_t> bytes;
    Handle h = GetSeriesRangeRecord(chartId, store(), key);
    if (!h) return bytes;
    bytes.assign(*h, *h + pwml_GetHandleSize(h));
    pwml_DisposeHandle(h);
    return bytes;
  }
  // A missing or short record gives -1 four times, which no real range equals. The first word and
  // the sheet id at byte 8 are checked on the way; the rectangle starts at byte 16.
  Rect RangeOf(int16_t key, int16_t chartId = kChart) {
    const std::vector<uint8_t> r = Record(key, chartId);
    if (r.size() < size_t(kChartRangeRecordSize)) return Rect{-1, -1, -1, -1};
    EXPECT_EQ(GetI16LE(r.data()), 1);
    EXPECT_EQ(GetI16LE(r.data() + 8), sheetId_);
    return Rect{GetI32LE(r.data() + 16), GetI32LE(r.data() + 20), GetI32LE(r.data() + 24), GetI32LE(r.data() + 28)};
  }
  // Starts from the lowest 16-bit key and asks for the next one until there is none. Without a
  // block the result is empty.
  std::vector<int16_t> Keys(int16_t chartId = kChart) {
    std::vector<int16_t> keys;
    const int32_t block = KeyedStoreFind(store(), 0, int16_t(-chartId));
    int16_t key = -32768;
    while (block && KeyedStoreNextKey(store(), block, &key)) keys.push_back(key);
    return keys;
  }

  pwtest::SampleDocument sample_;
  int16_t sheetId_ = 0;
};

TEST_F(ChartDataRanges, TextsInTheFirstRowAndColumnGiveBothLabelRangesAndTheCorner) {
  PutLabelledBlock();
  // Row 3 and column 2 go to the labels. Rows 4 and 5 over columns 3 to 5 remain, which along rows
  // is two series of three points.
  Select(3, 2, 5, 5);
  SeriesInColumns(false);
  ASSERT_EQ(Build(2), kStatusOK);
  EXPECT_EQ(LabelCellsPresent(GetSheetDataLink(doc(), sheetId_), CellRect{3, 2, 5, 5}),
            kLabelsInFirstRow | kLabelsInFirstColumn);
  EXPECT_EQ(RangeOf(kRangeKeyCorner), (Rect{3, 2, 3, 2}));
  EXPECT_EQ(RangeOf(kRangeKeyCategories), (Rect{3, 3, 3, 5}));  // along the rows: the first row
  EXPECT_EQ(RangeOf(kRangeKeyNames), (Rect{4, 2, 5, 2}));
  EXPECT_EQ(RangeOf(kRangeKeySeries + 1), (Rect{4, 3, 4, 5}));
  EXPECT_EQ(RangeOf(kRangeKeySeries + 2), (Rect{5, 3, 5, 5}));
  EXPECT_FALSE(Has(kRangeKeySeries + 3));

  // The header holds the series count at byte 0, flags at 2, the layout at 8, the sheet id at 10,
  // the number of selected rectangles at 12 and the first of them from 16. That rectangle is the
  // whole selection, labels included.
  const std::vector<uint8_t> h = Record(1);
  ASSERT_EQ(h.size(), size_t(kChartRangeHeaderSize));
  EXPECT_EQ(GetI16LE(h.data()), 2);       // series
  EXPECT_EQ(GetU16LE(h.data() + 2), 0);   // no regeneration asked
  EXPECT_EQ(GetI16LE(h.data() + 8), kRangeLayoutRows);
  EXPECT_EQ(GetI16LE(h.data() + 10), sheetId_);
  EXPECT_EQ(GetI16LE(h.data() + 12), 1);
  EXPECT_EQ((Rect{GetI32LE(h.data() + 16), GetI32LE(h.data() + 20), GetI32LE(h.data() + 24), GetI32LE(h.data() + 28)}),
            (Rect{3, 2, 5, 5}));
}

TEST_F(ChartDataRanges, SeriesDownTheColumnsTakeTheirNamesFromTheFirstRow) {
  PutLabelledBlock();
  Select(3, 2, 5, 5);
  SeriesInColumns(true);
  ASSERT_EQ(Build(2), kStatusOK);
  // Against the test before, the two label ranges change places: the first row now names the
  // series and the first column gives the categories.
  EXPECT_EQ(RangeOf(kRangeKeyNames), (Rect{3, 3, 3, 5}));
  EXPECT_EQ(RangeOf(kRangeKeyCategories), (Rect{4, 2, 5, 2}));
  // Each series is one column over the rows 4 and 5: series 1 is {4,3,5,3} and series 3 is
  // {4,5,5,5}.
  for (int16_t s = 1; s <= 3; ++s) EXPECT_EQ(RangeOf(int16_t(kRangeKeySeries + s)), (Rect{4, 2 + s, 5, 2 + s}));
  EXPECT_EQ(GetI16LE(Record(1).data() + 8), kRangeLayoutColumns);
}

// Numbers only, away from row 0 and column 0: no labels; a selection reaching beyond the cells
// in use ends with them.
TEST_F(ChartDataRanges, PlainNumbersHaveNoLabelsAndTheSelectionIsTrimmed) {
  Put(4, 3, u"1"), Put(4, 4, u"2"), Put(5, 3, u"3"), Put(5, 4, u"4");
  Select(4, 3, 9, 9);
  SeriesInColumns(false);
  ASSERT_EQ(Build(2), kStatusOK);
  // The exact list of keys also rules out a corner, name or category range. Rows 6 to 9 and
  // columns 5 to 9 are empty and give no series.
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, kRangeKeySeries + 1, kRangeKeySeries + 2}));
  EXPECT_EQ(RangeOf(kRangeKeySeries + 1), (Rect{4, 3, 4, 4}));
  EXPECT_EQ(RangeOf(kRangeKeySeries + 2), (Rect{5, 3, 5, 4}));
}

// Row 0 and column 0 are the heading cells: they always count as labels, and a selection of
// them alone has nothing to chart.
TEST_F(ChartDataRanges, HeadingCellsAloneAreRefusedExceptByTheTableChart) {
  Put(0, 1, u"A"), Put(0, 2, u"B"), Put(0, 3, u"C");
  Select(0, 1, 0, 3);
  EXPECT_FALSE(SelectionHasData(CellRect{0, 1, 0, 3}));
  EXPECT_FALSE(SelectionHasData(CellRect{1, 0, 7, 0}));
  // Cell (1,1) lies outside the headings, and one such cell is enough.
  EXPECT_TRUE(SelectionHasData(CellRect{0, 0, 1, 1}));
  for (bool columns : {false, true}) {
    SeriesInColumns(columns);
    for (int16_t type : {2, 3, 11, 53}) EXPECT_EQ(Build(type), kStatusChartRangeUnusable) << type << " " << columns;
  }
  SeriesInColumns(true);
  EXPECT_EQ(Build(40), kStatusOK);
  // Columns 1 to 3 of the heading row count as three series here.
  EXPECT_EQ(GetI16LE(Record(1).data()), 3);
}

TEST_F(ChartDataRanges, ChartTypesNeedTheirSeries) {
  struct Case {
    int16_t type;
    int32_t series;
    bool enough;
  };
  for (const Case& c : {Case{2, 0, false}, Case{2, 1, true}, Case{53, 1, false}, Case{53, 2, true},
                        Case{8, 1, false}, Case{56, 1, false}, Case{59, 1, false}, Case{60, 2, true},
                        Case{11, 1, true}})
    EXPECT_EQ(EnoughSeriesForType(c.type, c.series), c.enough) << c.type << " " << c.series;

  // The same sheet shows the minimum at work in a build: row 4 alone is one series, enough for
  // type 2 and too few for type 53. With row 5 added, type 53 is built as well.
  Put(4, 3, u"1"), Put(4, 4, u"2"), Put(5, 3, u"3"), Put(5, 4, u"4");
  SeriesInColumns(false);
  Select(4, 3, 4, 4);
  EXPECT_EQ(Build(53), kStatusChartRangeUnusable);
  EXPECT_EQ(Build(2), kStatusOK);
  Select(4, 3, 5, 4);
  EXPECT_EQ(Build(53), kStatusOK);
}

TEST_F(ChartDataRanges, OneEmptyCellIsNoSelection) {
  Put(4, 3, u"1");
  SeriesInColumns(false);
  Select(6, 6, 6, 6);
  EXPECT_TRUE(SelectionIsEmptyCell(doc(), GetCurrentSheet(doc())));
  EXPECT_EQ(Build(2), kStatusNoSelection);
  // The refusal comes before anything is written, so there is no header to find.
  EXPECT_FALSE(Has(1));
  // The whole sheet is taken however little is selected.
  EXPECT_EQ(Build(2, 1), kStatusOK);
  const std::vector<uint8_t> h = Record(1);
  EXPECT_EQ(GetI16LE(h.data() + 8), kRangeLayoutRows | kRangeLayoutKept);
  // From row 0 and column 0, which are labels, to the last cell in use.
  EXPECT_EQ(RangeOf(kRangeKeyCorner), (Rect{0, 0, 0, 0}));
  // The one number is at (4,3), which ends the used area. Row 0 is the label row, so rows 1 to 4
  // are series 1 to 4, and column 0 is left out of each.
  EXPECT_EQ(RangeOf(kRangeKeySeries + 4), (Rect{4, 1, 4, 3}));
  EXPECT_FALSE(Has(kRangeKeySeries + 5));
  // A cell that holds something is a selection, and one cell has no labels.
  KeyedStoreDelete(store(), 0, -kChart);
  Select(4, 3, 4, 3);
  // The block was deleted just before, so the records looked at from here come from this build
  // alone.
  EXPECT_FALSE(SelectionIsEmptyCell(doc(), GetCurrentSheet(doc())));
  EXPECT_EQ(Build(2), kStatusOK);
  EXPECT_FALSE(Has(kRangeKeyNames));
}

TEST_F(ChartDataRanges, DataColumnsFollowTheChartFlags) {
  struct Case {
    uint32_t flags;
    int16_t type;
    int16_t columns;
  };
  // A series starts with one column, and in these cases 0x80, 0x100, 0x800000 and 0x80000000 each
  // add one. With 0x20000 set, the line that 0x80 adds is shared and not counted, so 0x20080 gives
  // 1. Type 75 has two columns even without flags.
  for (const Case& c : {Case{0, 2, 1}, Case{0x80, 2, 2}, Case{0x180, 2, 3}, Case{0x800180, 2, 4},
                        Case{0x80800180u, 2, 5}, Case{0x20080, 2, 1}, Case{0, 75, 2}, Case{0x180, 75, 3}})
    EXPECT_EQ(DataColumnCountForFlags(c.flags, c.type), c.columns) << std::hex << c.flags << " " << c.type;
  // The offsets do not rise evenly with the column, so a key has to be made through this function:
  // column 2 of series 1 is the series key plus 0x300 plus 1.
  EXPECT_EQ(SeriesColumnOffset(1), 0);
  EXPECT_EQ(SeriesColumnOffset(2), 0x300);
  EXPECT_EQ(SeriesColumnOffset(5), 0x200);
}

// A chart being made (current, without an id yet) gives its flags: two data columns a series,
// then a first line shared by every series.
TEST_F(ChartDataRanges, SeriesLinesBecomeTheColumnsOfTheirSeries) {
  for (int32_t row = 4; row <= 7; ++row) Put(row, 3, u"1"), Put(row, 4, u"2");
  Select(4, 3, 7, 4);
  SeriesInColumns(false);
  Handle made = NewKeyedStore(kKeyedStoreSparse);
  ASSERT_NE(made, nullptr);
  CurrentChartState& cc = CurrentChart();
  // The build takes the flags from the chart being made, which it knows by its store and by the
  // missing id. Without these lines the default of one column a series would apply.
  cc.store = made;
  cc.chartType = 9;
  SetCurrentChartId(-1);

  // Four lines at two a series make two series: rows 4 and 5 belong to series 1, rows 6 and 7 to
  // series 2.
  pwbytes::PutU32LE(cc.record1 + 4, 0x80);
  ASSERT_EQ(Build(9), kStatusOK);
  EXPECT_EQ(GetI16LE(Record(1).data()), 2);
  EXPECT_EQ(RangeOf(kRangeKeySeries + 1), (Rect{4, 3, 4, 4}));
  EXPECT_EQ(RangeOf(kRangeKeySeries + 0x300 + 1), (Rect{5, 3, 5, 4}));
  EXPECT_EQ(RangeOf(kRangeKeySeries + 2), (Rect{6, 3, 6, 4}));
  EXPECT_EQ(RangeOf(kRangeKeySeries + 0x300 + 2), (Rect{7, 3, 7, 4}));

  // The old block goes first, so that records of the two-series layout cannot stand in for those
  // of the next build.
  KeyedStoreDelete(store(), 0, -kChart);
  // Row 4 is now the first column of every series and rows 5 to 7 are one series each, so the same
  // four lines make three series.
  pwbytes::PutU32LE(cc.record1 + 4, 0x20080);
  ASSERT_EQ(Build(9), kStatusOK);
  EXPECT_EQ(GetI16LE(Record(1).data()), 3);
  for (int16_t s = 1; s <= 3; ++s) {
    EXPECT_EQ(RangeOf(int16_t(kRangeKeySeries + s)), (Rect{4, 3, 4, 4})) << s;
    EXPECT_EQ(RangeOf(int16_t(kRangeKeySeries + 0x300 + s)), (Rect{4 + s, 3, 4 + s, 4})) << s;
  }

  // The density chart shares its first line too, but each series owns two lines: its values
  // and their densities. Five lines: one shared, two series.
  KeyedStoreDelete(store(), 0, -kChart);
  Put(8, 3, u"1"), Put(8, 4, u"2");
  Select(4, 3, 8, 4);
  cc.chartType = 75;
  pwbytes::PutU16LE(cc.record1, 75);
  pwbytes::PutU32LE(cc.record1 + 4, 0x30188);
  // After the shared row 4 the rows go in pairs: series 1 has rows 5 and 6, series 2 has rows 7
  // and 8.
  ASSERT_EQ(Build(75), kStatusOK);
  EXPECT_EQ(GetI16LE(Record(1).data()), 2);
  for (int16_t s = 1; s <= 2; ++s) {
    EXPECT_EQ(RangeOf(int16_t(kRangeKeySeries + s)), (Rect{4, 3, 4, 4})) << s;
    EXPECT_EQ(RangeOf(int16_t(kRangeKeySeries + 0x300 + s)), (Rect{3 + 2 * s, 3, 3 + 2 * s, 4})) << s;
    EXPECT_EQ(RangeOf(int16_t(kRangeKeySeries + 0x600 + s)), (Rect{4 + 2 * s, 3, 4 + 2 * s, 4})) << s;
  }
  // A shared line and one line more is no series of values with densities.
  KeyedStoreDelete(store(), 0, -kChart);
  Select(4, 3, 5, 4);
  EXPECT_EQ(Build(75), kStatusChartRangeUnusable);
  // The current chart lets go of the store before it is freed, since the teardown still resets the
  // current chart.
  cc.store = nullptr;
  pwml_DisposeHandle(made);
}

TEST_F(ChartDataRanges, CopiesReplaceTheBlockOrKeepTheTargetsTitleRanges) {
  PutLabelledBlock();
  Select(3, 2, 5, 5);
  SeriesInColumns(false);
  ASSERT_EQ(Build(2, 0, kChart), kStatusOK);
  // Each chart gets a title range under a key the other lacks, and byte 2 differs. The checks can
  // thus tell a kept title from a copied one.
  const uint8_t sourceTitle[kChartDataTitleSize] = {0, 0, 1};
  ASSERT_EQ(KeyedStorePut(store(), KeyedStoreFind(store(), 0, -kChart), 0x6001, sourceTitle, sizeof sourceTitle), kStatusOK);
  Select(4, 3, 4, 5);
  ASSERT_EQ(Build(2, 0, kOther), kStatusOK);
  uint8_t targetTitle[kChartDataTitleSize] = {0, 0, 2};
  ASSERT_EQ(KeyedStorePut(store(), KeyedStoreFind(store(), 0, -kOther), 0x6002, targetTitle, sizeof targetTitle), kStatusOK);

  // Series and names come from the source, including a second series that the target did not have.
  // The target's title at 0x6002 stays, and the source's at 0x6001 is not brought along.
  EXPECT_EQ(CopyChartSettingsExceptData(kChart, kOther), 1);
  EXPECT_EQ(RangeOf(kRangeKeySeries + 2, kOther), (Rect{5, 3, 5, 5}));
  EXPECT_EQ(RangeOf(kRangeKeyNames, kOther), (Rect{4, 2, 5, 2}));
  EXPECT_FALSE(Has(0x6001, kOther));
  const std::vector<uint8_t> kept = Record(0x6002, kOther);
  ASSERT_EQ(kept.size(), sizeof targetTitle);
  EXPECT_EQ(kept[2], 2);

  EXPECT_EQ(CopyChartSettings(kChart, kOther), 1);
  // A full copy leaves the target with the keys of the source and nothing more, so its own title
  // range is gone.
  EXPECT_EQ(Keys(kOther), Keys(kChart));
  EXPECT_EQ(Record(0x6001, kOther), Record(0x6001, kChart));
  // A source without a block answers 0, which here means that nothing was copied.
  EXPECT_EQ(CopyChartSettings(99, kOther), 0);
  EXPECT_EQ(CopyChartSettingsExceptData(99, kOther), 0);
}

TEST_F(ChartDataRanges, ACopyThatRunsOutOfMemoryLeavesTheTargetAsItWas) {
  PutLabelledBlock();
  Select(3, 2, 5, 5);
  SeriesInColumns(false);
  ASSERT_EQ(Build(2, 0, kChart), kStatusOK);
  Select(4, 3, 4, 5);
  ASSERT_EQ(Build(2, 0, kOther), kStatusOK);
  // A source with one large record: copying it needs room the arena is about to lack.
  constexpr int32_t kLarge = 6 << 20;
  std::vector<uint8_t> large(size_t(kLarge), 7);
  ASSERT_EQ(KeyedStorePut(store(), KeyedStoreFind(store(), 0, -kChart), 0x5001, large.data(), kLarge), kStatusOK);
  large.clear();
  // Places in the store are offsets from its start. The raw bytes of the target's block are kept
  // so that even a half-finished change would show.
  const int32_t target = KeyedStoreFind(store(), 0, -kOther);
  const int32_t targetSize = KeyedStoreSize(store(), 0, -kOther);
  const std::vector<uint8_t> before(*store() + target, *store() + target + targetSize);
  // Room for one copy of the large record beside the store, not for two.
  std::vector<Handle> filler;
  // The record takes 6 MiB and 9 MiB stay free, so a first copy fits and a second does not.
  const Size room = 9 << 20;
  // Fills memory in pieces that shrink from 1 MiB to 4 KiB. Each size is used while more than the
  // room and one piece is free, so the last size brings the free memory to within about 4 KiB of
  // the room.
  for (Size chunk = 1 << 20; chunk >= 4096; chunk /= 2) {
    while (pwml_FreeMem() > room + chunk) {
      Handle h = pwml_NewHandle(chunk);
      if (!h) break;
      filler.push_back(h);
    }
  }
  // The result is put aside and the memory given back before any check, so that the checks
  // themselves do not run short.
  const int16_t copied = CopyChartSettings(kChart, kOther);
  for (Handle h : filler) pwml_DisposeHandle(h);
  EXPECT_EQ(copied, 0);
  // The block may have moved within the store, so its offset is looked up again.
  const int32_t after = KeyedStoreFind(store(), 0, -kOther);
  ASSERT_EQ(KeyedStoreSize(store(), 0, -kOther), targetSize);
  // Compares byte by byte so that a failure tells where the first difference is.
  size_t firstDiff = 0;
  while (firstDiff < before.size() && before[firstDiff] == uint8_t((*store())[after + int32_t(firstDiff)])) ++firstDiff;
  EXPECT_EQ(firstDiff, before.size()) << "the target's block is unchanged";
  EXPECT_EQ(ValidateKeyedStore(store(), 0, true), kStatusOK);
  // With the room back the copy goes through.
  EXPECT_EQ(CopyChartSettings(kChart, kOther), 1);
  EXPECT_EQ(Keys(kOther), Keys(kChart));
}

// The series a selection of a main rectangle and extra ones splits into: each series' records.
class SelectionSplit : public ChartDataRanges {
 protected:
  // The sheet's extra rectangles taken off it; the entry is reached again after each call that
  // can move the document's block.
  void DropExtra() {
    // The slot is emptied before the handle is freed, so the sheet at no time points to a disposed
    // list.
    Handle old = pwbytes::FromSlot<char*>(GetCurrentSheet(doc())->sheetData);
    GetCurrentSheet(doc())->sheetData = 0;
    DisposeHandleChecked(old);
  }
  void TearDown() override {
    // Has to come first, while the document and its current sheet are still there.
    DropExtra();
    ChartDataRanges::TearDown();
  }
  // Replaces the extra rectangles rather than adding to them. An empty list leaves a handle of
  // size zero, which stands for the main rectangle alone.
  void Extra(const std::vector<Rect>& rects) {
    DropExtra();
    Handle h = pwml_NewHandleClear(Size(rects.size()) * kSeparateRangeSize);
    for (size_t i = 0; i < rects.size(); ++i)
      std::memcpy(*h + i * kSeparateRangeSize, &rects[i], sizeof(Rect));
    GetCurrentSheet(doc())->sheetData = pwbytes::ToSlot(h);
  }
  // Asks for series 1, 2 and so on until one is missing, so a gap in the numbering would cut the
  // result short. The lists point into the store, which is why it is freed last.
  std::vector<std::vector<Rect>> Split() {
    std::vector<std::vector<Rect>> series;
    Handle store = SplitSelectionIntoSeries(GetSheetDataLink(doc(), sheetId_));
    if (!store) return series;
    for (int16_t n = 1;; ++n) {
      const char* list = GetSeriesRanges(store, 0, n);
      if (!list) break;
      std::vector<Rect> records;
      for (uint16_t i = 0; i < GetU16LE(list); ++i) {
        // An entry starts with the sheet id and has its rectangle from byte 8.
        const char* r = list + kRangeListHeaderSize + i * kRangeListEntrySize24;
        EXPECT_EQ(GetI16LE(r), sheetId_);
        records.push_back(Rect{GetI32LE(r + 8), GetI32LE(r + 12), GetI32LE(r + 16), GetI32LE(r + 20)});
      }
      series.push_back(records);
    }
    pwml_DisposeHandle(store);
    return series;
  }
};

TEST_F(SelectionSplit, PiecesOfOneLineMakeOneSeriesAndWiderRectanglesOneALine) {
  PutLabelledBlock();
  SeriesInColumns(false);
  // Cells (4,3) and (4,5) lie on the same row, so they become two records of one series instead of
  // two series.
  Select(4, 3, 4, 3);
  Extra({{4, 5, 4, 5}});
  EXPECT_EQ(Split(), (std::vector<std::vector<Rect>>{{{4, 3, 4, 3}, {4, 5, 4, 5}}}));
  // A 3 x 4 rectangle along rows: a series a row.
  Select(3, 2, 5, 5);
  Extra({});
  EXPECT_EQ(Split(), (std::vector<std::vector<Rect>>{{{3, 2, 3, 5}}, {{4, 2, 4, 5}}, {{5, 2, 5, 5}}}));
  // Down columns the same rectangle gives a series a column.
  SeriesInColumns(true);
  EXPECT_EQ(Split().size(), 4u);
}

TEST_F(SelectionSplit, ARefusedRectangleLeavesNoGapInTheNumbering) {
  PutLabelledBlock();
  SeriesInColumns(false);
  Select(4, 3, 4, 5);
  // The first extra rectangle lies wholly beyond the used cells and is refused. Row 5 must then
  // become series 2; as series 3 it would not be reached by Split().
  Extra({{20, 20, 22, 22}, {5, 3, 5, 5}});
  EXPECT_EQ(Split(), (std::vector<std::vector<Rect>>{{{4, 3, 4, 5}}, {{5, 3, 5, 5}}}));
}

TEST(SeriesRangeLists, FirstDataCellAndTakingTheFirstCell) {
  // Builds a range list by hand in the layout the functions read: the count first, then the
  // entries with their rectangles from byte 8. The sheet id stays 0.
  auto list = [](const std::vector<Rect>& rects) {
    std::vector<char> bytes(size_t(kRangeListHeaderSize + kRangeListEntrySize24 * int32_t(rects.size())), 0);
    pwbytes::PutU16LE(bytes.data(), uint16_t(rects.size()));
    for (size_t i = 0; i < rects.size(); ++i) {
      char* r = bytes.data() + kRangeListHeaderSize + i * kRangeListEntrySize24;
      pwbytes::PutU32LE(r + 8, uint32_t(rects[i].top));
      pwbytes::PutU32LE(r + 12, uint32_t(rects[i].left));
      pwbytes::PutU32LE(r + 16, uint32_t(rects[i].bottom));
      pwbytes::PutU32LE(r + 20, uint32_t(rects[i].right));
    }
    return bytes;
  };
  // Without the flag the first cell counts as the label and the data starts after it. For
  // {2,3,2,8} that is (2,4), for {2,3,7,3} it is (3,3), and after a one-cell record it is the
  // start of the next record.
  struct Case {
    const char* what;
    std::vector<Rect> rects;
    bool flag;
    int32_t row, column;
  } cases[] = {
      {"flag: the corner", {{2, 3, 2, 8}}, true, 2, 3},
      {"one cell, then another record", {{2, 3, 2, 3}, {5, 6, 5, 9}}, false, 5, 6},
      {"one cell alone", {{2, 3, 2, 3}}, false, 2, 3},
      {"along a row: past the label", {{2, 3, 2, 8}}, false, 2, 4},
      {"down a column: past the label", {{2, 3, 7, 3}}, false, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<char> bytes = list(c.rects);
    const CellSpot spot = FirstSeriesDataCell(bytes.data(), c.flag);
    EXPECT_EQ(spot.row, c.row);
    EXPECT_EQ(spot.column, c.column);
  }
  std::vector<char> two = list({{2, 3, 2, 3}, {5, 6, 5, 9}});
  CellRect cell{};
  // The first record is a single cell and is used up: the count falls from 2 to 1 and the second
  // record moves to the front. The cell taken out, (2,3), is returned through the second argument.
  TakeFirstSeriesCell(two.data(), &cell);
  EXPECT_EQ(GetU16LE(two.data()), 1) << "the one-cell record goes";
  EXPECT_EQ(GetI32LE(two.data() + kRangeListHeaderSize + 8), 5);
  EXPECT_EQ(cell.top, 2);
  EXPECT_EQ(cell.right, 3);
  std::vector<char> row = list({{2, 3, 2, 8}});
  // A longer record stays and is shortened by one cell: the left edge goes from 3 to 4 here, and
  // for a column the top goes from 2 to 3.
  TakeFirstSeriesCell(row.data(), &cell);
  EXPECT_EQ(GetI32LE(row.data() + kRangeListHeaderSize + 12), 4) << "a row record loses its first column";
  std::vector<char> column = list({{2, 3, 7, 3}});
  TakeFirstSeriesCell(column.data(), &cell);
  EXPECT_EQ(GetI32LE(column.data() + kRangeListHeaderSize + 8), 3) << "a column record loses its first row";
}

TEST_F(ChartDataRanges, RegenerationIsAskedThroughTheHeader) {
  // Without a range header there is nowhere to put the request, and the call answers 0.
  EXPECT_EQ(SetChartNeedsUpdate(kChart), 0);
  Put(4, 3, u"1");
  Select(4, 3, 4, 3);
  ASSERT_EQ(Build(2), kStatusOK);
  EXPECT_EQ(SetChartNeedsUpdate(kChart), 1);
  // The request is bit 0 of the flags at byte 2, which a fresh build leaves clear.
  EXPECT_EQ(GetU16LE(Record(1).data() + 2) & 1, 1);
}

TEST_F(ChartDataRanges, SeriesRangesListTheColumnsOfASeries) {
  PutLabelledBlock();
  Select(3, 2, 5, 5);
  SeriesInColumns(false);
  ASSERT_EQ(Build(2), kStatusOK);
  // The chart has two series, so asking for the third gives no handle.
  EXPECT_EQ(GetSeriesRanges(doc(), kChart, 3, 0), nullptr);
  for (int16_t labels : {0, 1}) {
    Handle h = GetSeriesRanges(doc(), kChart, 2, labels);
    ASSERT_NE(h, nullptr);
    // One data column a series means one entry. Each call returns a new handle that the caller
    // frees.
    ASSERT_EQ(pwml_GetHandleSize(h), kSeriesRangesHeaderSize + kSeriesRangeEntrySize);
    EXPECT_EQ(GetI16LE(*h), 1);
    const char* e = *h + kSeriesRangesHeaderSize;
    // The argument changes the first word of the entry, 4 or 0, while sheet and rectangle are the
    // same both times.
    EXPECT_EQ(GetI16LE(e), labels ? 4 : 0);
    EXPECT_EQ(GetI16LE(e + 2), sheetId_);
    EXPECT_EQ((Rect{GetI32LE(e + 4), GetI32LE(e + 8), GetI32LE(e + 12), GetI32LE(e + 16)}), (Rect{5, 3, 5, 5}));
    pwml_DisposeHandle(h);
  }
}

TEST_F(ChartDataRanges, SeparateRangesSpanTheLabelRowAndColumn) {
  PutLabelledBlock();
  SeriesInColumns(false);
  // The label row, the label column and the numbers picked one by one.
  Select(3, 3, 3, 5);
  SheetEntry* s = GetCurrentSheet(doc());
  Handle list = pwbytes::FromSlot<char*>(s->sheetData);
  ASSERT_NE(list, nullptr);
  const int32_t more[2][4] = {{4, 2, 5, 2}, {4, 3, 5, 5}};
  // The list is resized in place and the memory error checked before it is written, since a failed
  // resize would leave too little room for the two rectangles.
  pwml_SetHandleSize(list, sizeof more);
  ASSERT_EQ(pwml_MemError(), 0);
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 4; ++k) pwbytes::PutU32LE(*list + 16 * i + 4 * k, uint32_t(more[i][k]));
  ASSERT_EQ(Build(2), kStatusOK);
  // Cell (3,2) is in none of the three rectangles. The corner follows from the row of the one
  // label range and the column of the other.
  EXPECT_EQ(RangeOf(kRangeKeyCorner), (Rect{3, 2, 3, 2}));
  EXPECT_EQ(RangeOf(kRangeKeySeries + 2), (Rect{5, 3, 5, 5}));
  const std::vector<uint8_t> h = Record(1);
  ASSERT_EQ(h.size(), size_t(kChartRangeHeaderSize + 2 * kSeparateRangeSize));
  // The count includes the main rectangle. That one sits inside the header, and the two others
  // follow behind it.
  EXPECT_EQ(GetI16LE(h.data() + 12), 3);
  EXPECT_EQ(GetI32LE(h.data() + 16 + 4), 3);                           // the first range's left
  EXPECT_EQ(GetI32LE(h.data() + kChartRangeHeaderSize + 4), 2);        // the second's
  pwml_SetHandleSize(pwbytes::FromSlot<char*>(GetCurrentSheet(doc())->sheetData), 0);
}

// The type without labels takes none from a multiple selection either: its label row and column
// become series lines.
TEST_F(ChartDataRanges, SeparateRangesOfTheTypeWithoutLabelsWriteNoLabelRanges) {
  PutLabelledBlock();
  SeriesInColumns(false);
  Select(3, 3, 3, 5);
  Handle list = pwbytes::FromSlot<char*>(GetCurrentSheet(doc())->sheetData);
  ASSERT_NE(list, nullptr);
  const int32_t more[4] = {4, 3, 5, 5};
  pwml_SetHandleSize(list, sizeof more);
  ASSERT_EQ(pwml_MemError(), 0);
  for (int k = 0; k < 4; ++k) pwbytes::PutU32LE(*list + 4 * k, uint32_t(more[k]));
  ASSERT_EQ(Build(15), kStatusOK);
  EXPECT_FALSE(Has(kRangeKeyCorner));
  EXPECT_FALSE(Has(kRangeKeyCategories));
  EXPECT_FALSE(Has(kRangeKeyNames));
  // Row 3 would be the label row for other types. Here it is series 1, and rows 4 and 5 follow as
  // series 2 and 3.
  EXPECT_EQ(RangeOf(kRangeKeySeries + 1), (Rect{3, 3, 3, 5}));
  EXPECT_EQ(RangeOf(kRangeKeySeries + 3), (Rect{5, 3, 5, 5}));
  EXPECT_EQ(GetI16LE(Record(1).data()), 3);
  pwml_SetHandleSize(pwbytes::FromSlot<char*>(GetCurrentSheet(doc())->sheetData), 0);
}

// The header from a data sheet: the first empty data sheet (a new one when all hold cells) gives
// its id; the document's current sheet is put back; the types that read no sheet are left alone;
// without a canvas port nothing is written.
TEST_F(ChartDataRanges, BuildChartRangesForSheetWritesTheHeaderFromAnEmptySheet) {
  pwfake::FakePortLayer layer;
  GrafPtr port = layer.NewPort();
  // The previous port is kept and put back at the end, because the port made here belongs to the
  // local layer and goes with it.
  GrafPtr saved = SetCurrentCanvasPort(port);
  const int16_t sheetsBefore = DocRecordOf(doc())->sheetCount;
  Put(0, 0, u"x");  // the sheet holds cells: a new one is made
  // Type 2 reads a sheet and gets its header. Types 31 and 37 also answer with success but write
  // nothing, so the status alone does not tell whether there is a header.
  const struct {
    int16_t chartId, type;
    PWStatus status;
    bool written;
  } rows[] = {{kChart, 2, kStatusOK, true}, {kOther, 31, kStatusOK, false}, {kOther, 37, kStatusOK, false}};
  for (const auto& r : rows) {
    EXPECT_EQ(BuildChartRangesForSheet(r.chartId, r.type), r.status) << r.type;
    EXPECT_EQ(Has(1, r.chartId), r.written) << r.type;
    EXPECT_EQ(DocRecordOf(doc())->currentSheetId, sheetId_) << "the current sheet is put back";
  }
  const std::vector<uint8_t> h = Record(1);
  ASSERT_EQ(h.size(), size_t(kChartRangeHeaderSize));
  // One sheet more after three calls: only the first needed one.
  EXPECT_EQ(DocRecordOf(doc())->sheetCount, sheetsBefore + 1);
  const int16_t made = GetI16LE(h.data() + 10);
  EXPECT_NE(made, sheetId_);
  EXPECT_NE(FindSheet(doc(), made), nullptr);
  EXPECT_EQ(GetI16LE(h.data() + 12), 1);
  EXPECT_EQ(GetI16LE(h.data() + 8), (FindSheet(doc(), made)->sheetFlags & kSheetSeriesInColumns) ? kRangeLayoutColumns
                                                                                                : kRangeLayoutRows)
      << "the layout of the sheet written from";

  SetCurrentCanvasPort(nullptr);
  // Chart 9 has no block yet, so the check after this shows that the failure leaves none behind.
  EXPECT_EQ(BuildChartRangesForSheet(9, 2), kStatusRangeBlockFailed);
  EXPECT_FALSE(Has(1, 9));
  SetCurrentCanvasPort(saved);
}

// Whole columns picked one by one (the chart wizard's roles) chart the rows that hold data, as
// one selection of those columns does: the label row stays, the rows below the data go.
TEST_F(ChartDataRanges, SeparateWholeColumnsEndWhereTheirDataEnds) {
  PutLabelledBlock();
  SeriesInColumns(true);
  struct Case {
    const char* name;
    std::vector<std::array<int32_t, 4>> ranges;  // top, left, bottom, right
  } cases[] = {
      {"one selection of whole columns", {{0, 2, kWholeSheetLastRow, 5}}},
      {"each column on its own", {{0, 2, kWholeSheetLastRow, 2}, {0, 3, kWholeSheetLastRow, 3},
                                  {0, 4, kWholeSheetLastRow, 4}, {0, 5, kWholeSheetLastRow, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& first = c.ranges.front();
    Select(first[0], first[1], first[2], first[3]);
    // The first range of a case is the main selection, so the list holds the others: none in the
    // first case, which makes an empty handle, and three in the second.
    Handle extra = pwml_NewHandleClear(Size(c.ranges.size() - 1) * 16);
    for (size_t i = 1; i < c.ranges.size(); ++i)
      for (int k = 0; k < 4; ++k) pwbytes::PutU32LE(*extra + 16 * (i - 1) + 4 * k, uint32_t(c.ranges[i][size_t(k)]));
    Handle old = pwbytes::FromSlot<char*>(GetCurrentSheet(doc())->sheetData);
    // The new list is in place before the old one is freed.
    GetCurrentSheet(doc())->sheetData = pwbytes::ToSlot(extra);
    DisposeHandleChecked(old);
    ASSERT_EQ(Build(3), kStatusOK);  // a line chart
    // Three series down columns 3 to 5, rows 0 (names) to 5; the categories in column 2.
    EXPECT_EQ(RangeOf(kRangeKeySeries + 1), (Rect{1, 3, 5, 3}));
    // The selection runs to the last row of the sheet, but the ranges end at row 5, the last one
    // with data. They start at row 1, because row 0 is the heading row and belongs to the labels.
    EXPECT_EQ(RangeOf(kRangeKeySeries + 3), (Rect{1, 5, 5, 5}));
    EXPECT_FALSE(Has(kRangeKeySeries + 4));
    EXPECT_EQ(RangeOf(kRangeKeyCategories), (Rect{1, 2, 5, 2}));
    // Leaves the sheet with its main rectangle alone for the next case and the teardown.
    pwml_SetHandleSize(pwbytes::FromSlot<char*>(GetCurrentSheet(doc())->sheetData), 0);
  }
}

// The sample document's charts come from its sheet's selection through the real code: the bar
// chart's series hold the sheet's numbers, its categories and names the sheet's texts.
TEST(ChartDataRangesFromSheet, AGeneratedChartHasTheSheetsValuesAndNames) {
  pwtest::SampleDocument sample;
  pwtest::SampleOptions options;
  options.titles = false;
  ASSERT_TRUE(pwtest::MakeSampleDocument(sample, options));
  Handle charts = GetDocChartList();
  ASSERT_NE(charts, nullptr);
  // The lowest 16-bit value as a start gives the chart with the smallest id, which is expected to
  // be the bar chart.
  int16_t first = -32768;
  ASSERT_TRUE(KeyedStoreNextKey(charts, 0, &first));
  // The id is cleared first, so that the chart is not taken as current already when it is asked
  // for.
  SetCurrentChartId(-1);
  ASSERT_EQ(SetCurrentChart(first), kStatusOK);
  ASSERT_EQ(CurrentChart().chartType, pwtest::kSampleBarType);
  const pwtest::SampleData data;
  // Series and points count from 1 in the chart and from 0 in the sample arrays, hence the two
  // subtractions below.
  for (int16_t s = 1; s <= 2; ++s) {
    DataParam p{};
    ASSERT_EQ(OpenDataParam(&p, kRoleSeriesValues, s), kStatusOK) << s;
    ASSERT_EQ(p.range.count, pwtest::SampleData::kPoints);
    for (int32_t point = 1; point <= pwtest::SampleData::kPoints; ++point) {
      CellRecord cell;
      ASSERT_EQ(ReadDataParamValue(&p, point, &cell), kStatusOK);
      ASSERT_TRUE(HasFiniteValue(&cell));
      // Compared exactly, since the numbers are read from the cells without any arithmetic on the
      // way.
      EXPECT_EQ(cell.v.number.value, data.values[s - 1][point - 1]) << s << " " << point;
    }
    char16_t name[256] = {};
    GetSeriesName(s, name, 256);
    EXPECT_EQ(std::u16string(name), std::u16string(data.seriesNames[s - 1]));
  }
  // The categories belong to the chart as a whole, so they are opened with series 0.
  DataParam categories{};
  ASSERT_EQ(OpenDataParam(&categories, kRoleCategories, 0), kStatusOK);
  for (int32_t point = 1; point <= pwtest::SampleData::kPoints; ++point) {
    CellRecord cell;
    ASSERT_EQ(ReadDataParamValue(&categories, point, &cell), kStatusOK);
    // The text is taken with its length from the cell and not up to a terminating zero.
    EXPECT_EQ(std::u16string(cell.v.text, size_t(cell.TextLength())), std::u16string(data.categories[point - 1]));
  }
}

}  // namespace

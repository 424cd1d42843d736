// The statistics pass of the statistical charts: box percentiles, frequency rows of the
// histogram, pareto and cumulative frequency charts, and the control-chart limits, read back from
// the derived range store and cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_build.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/gathered_data.h"
#include "chart/types/chart_statistics.h"
#include "chart/types/control_limits.h"
#include "chart/types/frequency_statistics.h"
#include "chart/types/stock_charts.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "data/cell_table.h"
#include "platform/bytes.h"
#include "core/utilities.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::RecordBytes;
// Stands for an absent value both in the input tables and in the expected rows. NaN compares
// unequal even to itself, so code that meets it has to use std::isnan rather than ==.
constexpr double kNone = NAN;

// The decoded start of a gathered range record: direction at byte 0, count at 4, column at 8, row
// at 12. Direction 1 runs down the rows of one column, and any other value is read along the
// columns of one row. The defaults describe a range that could not be read: direction -1 and no
// cells.
struct Range {
  int16_t direction = -1;
  int32_t count = 0, column = 0, row = 0;
};

// Each test makes a chart, stores the option records it needs, then lets a compute function fill
// pair_, whose ranges say where a role lies and whose cells hold the numbers. A test that computes
// more than once disposes the pair in between.
class ChartStatistics : public pwfake::ChartHarnessTest {
 protected:
  // The pair goes first, while the harness is still up. This also runs after tests that have
  // already disposed the pair or never filled it.
  void TearDown() override {
    DisposeDerivedData(&pair_);
    pwfake::ChartHarnessTest::TearDown();
  }
  // values[s][p]: point p + 1 of series s + 1.
  void Make(int16_t type, std::vector<std::vector<double>> values) {
    // Every call takes a new chart id, so a test can make one chart after another in a loop. The
    // ASSERT below ends only this helper: after a failed MakeChart the test itself goes on, with
    // the current chart state not set.
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.seriesCount = int16_t(values.size());
    size_t points = 0;
    // The longest series sets the point count, so series may differ in length: {5, 15, 15, 25}
    // with {25, 45} gives 4 points, and the second series has no values at points 3 and 4.
    for (const auto& v : values) points = std::max(points, v.size());
    chart.pointCount = int16_t(points);
    chart.values = values;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    // The compute functions receive nothing but the pair, so the type and both counts must stand
    // in the current chart's state. The type is written twice, as chartType and as the first two
    // bytes of record1, and the two have to agree.
    CurrentChartState& cc = CurrentChart();
    cc.chartType = type;
    pwbytes::PutU16LE(cc.record1, uint16_t(type));
    cc.seriesCount = chart.seriesCount;
    cc.pointCount = chart.pointCount;
  }
  void Put(int16_t id, const RecordBytes& r) { ASSERT_EQ(harness().PutRecord(id, 0, 0, r), kStatusOK); }
  // Bin information: mode, start, end, width, flags.
  void Bins(int16_t mode, double start, double end, double width, uint8_t flags, uint8_t style = 0) {
    // With mode 2, start 0, end 40 and width 10 give the boundaries 0, 10, 20, 30, 40 and so four
    // closed bins. The frequency tests below differ mostly in the flags byte.
    Put(kBinInfoRecordId, RecordBytes(kBinInfoSize).I16(0, mode).I16(2, 9).F64(kBinStartAt, start)
                              .F64(kBinEndAt, end).F64(kBinWidthAt, width).U8(kBinFlagsAt, flags)
                              .U8(kBinLabelStyleAt, style));
  }
  // A role without a record comes back as the default Range. Points then yields an empty vector,
  // and the mismatch shows up as a size failure in ExpectNear instead of a read of unrelated
  // cells.
  Range RangeOf(int16_t role) const {
    uint8_t r[kGatheredRecordSize] = {};
    Range out;
    if (ReadGatheredRecord(pair_.ranges, role, r) != kStatusOK) return out;
    out.direction = pwbytes::GetI16LE(r);
    out.count = pwbytes::GetI32LE(r + 4);
    out.column = pwbytes::GetI32LE(r + 8);
    out.row = pwbytes::GetI32LE(r + 12);
    return out;
  }
  // Takes the column first, while GetCell takes the row first. A cell that cannot be read is reset
  // to an empty record, so callers need only test the flags.
  CellRecord Cell(int32_t column, int32_t row) const {
    CellRecord cell;
    if (GetCell(pair_.cells, &cell, row, column) != kStatusOK) cell = CellRecord{};
    return cell;
  }
  // The points of a role as numbers (NaN for a cell that holds none).
  std::vector<double> Points(int16_t role) const {
    const Range r = RangeOf(role);
    std::vector<double> out;
    for (int32_t i = 0; i < r.count; ++i) {
      // Follows the range's direction: with direction 1 the row advances, otherwise the column
      // does. A text cell or an empty one still takes its place as NaN, so index i stays the i-th
      // cell of the range.
      const CellRecord c = r.direction == 1 ? Cell(r.column, r.row + i) : Cell(r.column + i, r.row);
      out.push_back((c.flags & kCellNumber) ? c.v.number.value : kNone);
    }
    return out;
  }
  // The count is the first 16-bit value of the record under key (0, 1) of the ranges. A missing
  // record gives -1, which cannot be mistaken for a stored count of 0.
  int32_t SeriesCount() const {
    uint8_t r[8] = {};
    return KeyedStoreGet(pair_.ranges, 0, 1, r, 8) == kStatusOK ? pwbytes::GetI16LE(r) : -1;
  }
  DerivedData pair_;
  int16_t lastId_ = 0;
};

// The sizes are compared with ASSERT because the loop indexes both vectors by the wanted length.
// NaN needs its own branch, since EXPECT_NEAR fails when either side is NaN. The tolerance suits
// expected values written out to about ten digits.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << what << " " << i;
    } else {
      EXPECT_NEAR(got[i], want[i], 1e-8) << what << " " << i;
    }
  }
}

// ---- box ----

TEST_F(ChartStatistics, BoxPercentilesAndMeansPerPoint) {
  // Ten series: 1 ... 10 at point 1, nothing at point 2, 4 everywhere at point 3.
  std::vector<std::vector<double>> values;
  for (int s = 1; s <= 10; ++s) values.push_back({double(s), kNone, 4});
  Make(53, values);
  ASSERT_EQ(ComputeBoxStatistics(&pair_), kStatusOK);
  EXPECT_EQ(SeriesCount(), 1);
  // With n = 10 sorted values the position is n p - 0.5, counted from 0. The 10th percentile lies
  // at 0.5, halfway between 1 and 2, so 1.5; the 25th at 2, the value 3; the median at 4.5, so
  // 5.5; the 75th at 7, the value 8; the 90th at 8.5, so 9.5.
  const struct {
    int16_t role;
    double atOne;
  } cases[] = {{0x1301, 1.5}, {0x1001, 3}, {0x1201, 5.5}, {0x1101, 8}, {0x1601, 9.5}};
  // Point 2 has no values but lies before the last point that has some, so it keeps its column.
  // The percentile rows hold 0 there, whereas the mean row holds no number.
  for (const auto& c : cases) ExpectNear(Points(c.role), {c.atOne, 0, 4}, std::to_string(c.role).c_str());
  ExpectNear(Points(0x1401), {5.5, kNone, 4}, "mean");
  // The points run along a row from column 1, point p in column p. The 25th percentile has row 2;
  // the median has row 3, which the stored-data test further down relies on.
  const Range r = RangeOf(0x1001);
  EXPECT_EQ(r.direction, 0);
  EXPECT_EQ(r.column, 1);
  EXPECT_EQ(r.row, 2);
}

TEST_F(ChartStatistics, BoxRangesEndAtTheLastPointWithValues) {
  // Point 3 is empty in both series, so the ranges stop after two points. An empty point is cut
  // off only at the end: one in the middle, as in the test above, stays.
  Make(53, {{2, 7, kNone}, {4, kNone, kNone}});
  ASSERT_EQ(ComputeBoxStatistics(&pair_), kStatusOK);
  // Two values a <= b: 25th a, median the middle, 75th b; one value is every percentile.
  ExpectNear(Points(0x1001), {2, 7}, "25th");
  ExpectNear(Points(0x1201), {3, 7}, "median");
  ExpectNear(Points(0x1101), {4, 7}, "75th");
}

TEST_F(ChartStatistics, AComputedAndStoredRecordDrawsFromItsStoredData) {
  // Point 1 holds 1 and 3, so a computed median is 2. The 99 written into the cells below can
  // therefore only come from stored data, and the number read back tells which way the pass went.
  Make(53, {{1, 2}, {3, 4}});
  ASSERT_EQ(ComputeBoxStatistics(&pair_), kStatusOK);
  // Stored data that differs from what the sheet gives: a median of 99 at point 1.
  ASSERT_EQ(PutDerivedNumber(pair_.cells, 1, 3, 99), kStatusOK);
  // The derived data is stored under one key in two halves, the ranges with sub-key 1 and the
  // cells with sub-key 2. Only the first half is stored here.
  ASSERT_EQ(PutChartRecordHandle(pair_.ranges, kDerivedDataRecordKey, 1), kStatusOK);
  // Reads the cells the running pass has put in place, not pair_, at row 3 and column 1. A cell
  // without a number gives -1, which is neither of the two medians expected.
  const auto medianNow = [] {
    CellRecord cell;
    return GetCell(PeekGatheredCells(), &cell, 3, 1) == kStatusOK && (cell.flags & kCellNumber) ? cell.v.number.value
                                                                                                 : -1.0;
  };
  // Ending the pass is left to the caller, because medianNow has to look at the gathered cells
  // between RunChartStatistics and EndStatisticsPass.
  const auto pass = [&] {
    ASSERT_EQ(BeginStatisticsPass(), kStatusOK);
    ASSERT_EQ(RunChartStatistics(), kStatusOK);
  };
  // The flags claim that the data is computed and its cells stored although the cells are not
  // there yet. The pass must find both halves before it uses them, whatever the flags say.
  Put(kStatsRecordId, RecordBytes(16).I16(0, kStatsKindPercentiles).U32(4, kStatsComputed | kStatsCellsStored));
  // Only the ranges are stored: the pass computes.
  pass();
  EXPECT_EQ(medianNow(), 2);
  EndStatisticsPass();
  ASSERT_EQ(PutChartRecordHandle(pair_.cells, kDerivedDataRecordKey, 2), kStatusOK);
  pass();
  EXPECT_EQ(medianNow(), 99);
  EndStatisticsPass();
}

// ---- frequencies ----

TEST_F(ChartStatistics, HistogramBinsTable) {
  // Without 0x10 only the four closed bins are counted, from column 2. With it the open bins below
  // 0 and from 40 up join them, giving six counts from column 1. Flag 0x08 decides where a value
  // on a boundary goes: 10 and 20 count in the bins 10-20 and 20-30 without it, in 0-10 and 10-20
  // with it.
  const struct {
    const char* name;
    std::vector<double> values;
    uint8_t flags;
    Range counts;
    std::vector<double> want;
  } cases[] = {
      {"closed bins", {5, 15, 15, 25}, 0x00, {0, 4, 2, 1}, {1, 2, 1, 0}},
      {"open bins", {5, 15, 15, 25}, 0x10, {0, 6, 1, 1}, {0, 1, 2, 1, 0, 0}},
      {"boundary up", {10, 15, 20, 25}, 0x00, {0, 4, 2, 1}, {0, 2, 2, 0}},
      {"boundary down", {10, 15, 20, 25}, 0x08, {0, 4, 2, 1}, {1, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(49, {c.values});
    Bins(2, 0, 40, 10, c.flags);
    ASSERT_EQ(ComputeFrequencyStatistics(&pair_), kStatusOK);
    const Range r = RangeOf(0x1001);
    EXPECT_EQ(r.direction, c.counts.direction);
    EXPECT_EQ(r.count, c.counts.count);
    EXPECT_EQ(r.column, c.counts.column);
    EXPECT_EQ(r.row, c.counts.row);
    ExpectNear(Points(0x1001), c.want, "counts");
    // Four bins have five boundaries, and these stay the same whether or not the open bins are
    // counted.
    ExpectNear(Points(0x2000), {0, 10, 20, 30, 40}, "boundaries");
    EXPECT_EQ(SeriesCount(), 1);
    DisposeDerivedData(&pair_);
  }
}

TEST_F(ChartStatistics, AHistogramBuildDrawsItsBinCounts) {
  // Six values, four bins: the build draws the bins.
  Make(49, {{5, 15, 15, 25, 35, 38}});
  Put(1, RecordBytes(80).I16(0, 49).U32(4, 0x3008).F64(8, 0.1).F64(24, 0.1).I32(36, 40000).I32(40, 20000));
  Put(kStoreVersionRecordId, RecordBytes(2).I16(0, kStoreVersion));
  Put(kStatsRecordId, RecordBytes(16).I16(0, kStatsKindFrequency).I16(2, -1));
  Bins(2, 0, 40, 10, 0x00);
  ChartEntry entry{};
  ASSERT_EQ(KeyedStoreGet(GetDocChartList(), 0, 1, &entry, sizeof entry), kStatusOK);
  Handle list = CurrentChart().objectList;
  ASSERT_EQ(BuildChart(1, harness().port(), &entry, &list, 0), kStatusOK);
  // No state flag may be left set once the build returns, which would mean that its statistics
  // pass was still under way.
  EXPECT_EQ(StatisticsStateFlags(), 0u);
  // The handle fetched here belongs to the test, which disposes it as soon as it is known to
  // exist.
  Handle ranges = GetChartRecordHandle(kDerivedDataRecordKey, 1);
  ASSERT_NE(ranges, nullptr) << "the derived ranges are stored with the chart";
  DisposeHandleChecked(ranges);
  const std::string dump = pwtest::DumpObjectList(list);
  size_t bars = 0;
  // Counts the matches in the dump by searching on from one character past the last hit. The
  // trailing comma in the key keeps numbers that merely begin with 1 from matching.
  for (size_t at = dump.find("key=(-11,1,"); at != std::string::npos; at = dump.find("key=(-11,1,", at + 1)) ++bars;
  EXPECT_EQ(bars, 4u) << dump;
}

TEST_F(ChartStatistics, AnAutomaticEndGrowsByAWidth) {
  Make(49, {{5, 15, 15, 30}});
  // With 0x40 set the given end of 0 is replaced by a computed one. The maximum 30 is itself a
  // boundary, and with 0x08 clear it belongs to the bin above it. An end of 30 would push it out
  // of the closed bins, so the end has to reach 40.
  Bins(2, 0, 0, 10, 0x40);
  ASSERT_EQ(ComputeFrequencyStatistics(&pair_), kStatusOK);
  // The computed end is also written back into the chart's bin record, and it must equal the last
  // boundary in the cells.
  uint8_t bin[kBinInfoSize] = {};
  ASSERT_EQ(GetChartRecord(kBinInfoRecordId, 0, 0, bin, kBinInfoSize), kStatusOK);
  const double end = pwbytes::GetF64LE(bin + kBinEndAt);
  const std::vector<double> bounds = Points(0x2000);
  ASSERT_FALSE(bounds.empty());
  EXPECT_DOUBLE_EQ(end, bounds.back());
  EXPECT_GE(end, 40) << "the maximum lies inside the last closed bin";
  const std::vector<double> counts = Points(0x1001);
  ASSERT_FALSE(counts.empty());
  // Together with the end of at least 40 this fixes the end exactly: at 50 the last closed bin
  // would be 40-50, with a count of 0.
  EXPECT_EQ(counts.back(), 1) << "30 in the last closed bin";
}

TEST_F(ChartStatistics, HistogramPoolsItsSeriesAndAddsACumulativeLine) {
  // The three series together hold 5, 15, 15 and 25, the same values as the closed-bins case
  // above, so pooling them has to give the same counts in a single series.
  Make(49, {{5}, {15, 15}, {25}});
  Bins(2, 0, 40, 10, 0x00);
  Put(kOgiveOptionsRecordId, RecordBytes(4).U32(0, kOgiveLine));
  ASSERT_EQ(ComputeFrequencyStatistics(&pair_), kStatusOK);
  EXPECT_EQ(SeriesCount(), 1);
  ExpectNear(Points(0x1001), {1, 2, 1, 0}, "pooled counts");
  // The line has one value for each boundary, hence five against four bars: the number of values
  // below 0, 10, 20, 30 and 40.
  ExpectNear(Points(0x1301), {0, 1, 3, 4, 4}, "cumulative line");
}

TEST_F(ChartStatistics, CumulativeFrequencySeriesWithRelativeAndDownwardOptions) {
  // Six bins, the open ones included, give seven running totals. For 5, 15, 15, 25 these are 0, 0,
  // 1, 3, 4, 4, 4. The relative option divides by the series' own number of values, 4 here and 2
  // for the second series, so points missing there do not count. The downward option subtracts
  // each total from that number.
  const struct {
    uint32_t ogive;
    std::vector<double> first, second;
  } cases[] = {
      {0, {0, 0, 1, 3, 4, 4, 4}, {0, 0, 0, 0, 1, 1, 2}},
      {kOgiveRelative, {0, 0, 0.25, 0.75, 1, 1, 1}, {0, 0, 0, 0, 0.5, 0.5, 1}},
      {kOgiveDownwards, {4, 4, 3, 1, 0, 0, 0}, {2, 2, 2, 2, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ogive);
    Make(55, {{5, 15, 15, 25}, {25, 45}});
    Bins(2, 0, 40, 10, 0x10);
    Put(kOgiveOptionsRecordId, RecordBytes(4).U32(0, c.ogive));
    ASSERT_EQ(ComputeFrequencyStatistics(&pair_), kStatusOK);
    EXPECT_EQ(SeriesCount(), 2);
    // Below 0, 0-10, ..., 30-40, 40 and above: a running total from 0 to the series total.
    ExpectNear(Points(0x1001), c.first, "series 1");
    ExpectNear(Points(0x1002), c.second, "series 2");
    // The series names run down a column, one row per series from row 1.
    const Range names = RangeOf(0x4000);
    EXPECT_EQ(names.direction, 1);
    EXPECT_EQ(names.count, 2);
    EXPECT_EQ(names.row, 1);
    DisposeDerivedData(&pair_);
  }
}

TEST_F(ChartStatistics, DistinctValuesAreTheirOwnBins) {
  // Mode 0 takes no start, end or width. The distinct values sorted are 1, 2, 3, and 3 occurs
  // twice. Labels are text and there is one per bin, unlike boundaries, of which there is one more
  // than there are bins.
  Make(49, {{3, 1, 3, 2}});
  Bins(0, 0, 0, 0, 0xE4);
  ASSERT_EQ(ComputeFrequencyStatistics(&pair_), kStatusOK);
  ExpectNear(Points(0x1001), {1, 1, 2}, "counts");
  const Range labels = RangeOf(0x2000);
  EXPECT_EQ(labels.count, 3);
  EXPECT_EQ(labels.column, 1);
  EXPECT_TRUE(Cell(1, 0).flags & kCellText);
}

TEST_F(ChartStatistics, ParetoOrdersByCountAndKeepsTiesInBinOrder) {
  // In bin order the counts are 1, 1, 2, 0. Sorted downwards the bin 20-30 comes first, and the
  // tied bins 0-10 and 10-20 must keep their order, which row 0 shows because the equal counts
  // cannot.
  Make(54, {{5, 15, 25, 25}});
  Bins(2, 0, 40, 10, 0x00);
  ASSERT_EQ(ComputeFrequencyStatistics(&pair_), kStatusOK);
  ExpectNear(Points(0x1001), {2, 1, 1, 0}, "descending");
  // Row 0 travels with the counts: the boundary at the start of each column's bin.
  const std::vector<double> row0 = {Cell(2, 0).v.number.value, Cell(3, 0).v.number.value,
                                    Cell(4, 0).v.number.value, Cell(5, 0).v.number.value};
  ExpectNear(row0, {30, 10, 20, 40}, "row 0");
  // Only the derived data is dropped. The chart and its bin record stay, so the second computation
  // differs by the sort option alone.
  DisposeDerivedData(&pair_);
  Put(kParetoOptionsRecordId, RecordBytes(4).U32(0, kParetoAscending));
  ASSERT_EQ(ComputeFrequencyStatistics(&pair_), kStatusOK);
  ExpectNear(Points(0x1001), {0, 1, 1, 2}, "ascending");
}

// With bin labels, the Pareto chart's empty bins (no bar drawn) lose their label; the bins with
// counts keep theirs, sorted with them. Boundary values (no bin labels) stay, as above.
TEST_F(ChartStatistics, ParetoBinsWithoutCountsHaveNoLabel) {
  Make(54, {{5, 15, 25, 25}});
  Bins(2, 0, 40, 10, kBinLabels);
  ASSERT_EQ(ComputeFrequencyStatistics(&pair_), kStatusOK);
  ExpectNear(Points(0x1001), {2, 1, 1, 0}, "descending");
  // Columns 2 to 4 hold the sorted counts 2, 1, 1 and column 5 the 0, so the missing label has
  // moved with its bin to the end.
  for (int32_t c = 2; c <= 4; ++c) EXPECT_TRUE(Cell(c, 0).flags & kCellText) << c;
  EXPECT_EQ(Cell(5, 0).flags, 0) << "the empty bin";
  EXPECT_EQ(RangeOf(0x2000).count, 4) << "its place on the axis stays";
}

TEST_F(ChartStatistics, ARelativeRowOfNothingKeepsItsCounts) {
  // The closed bins 0 to 40 take in neither value, so the row adds up to 0. Dividing it by its own
  // sum would be 0 / 0, which is NaN in floating point.
  Make(49, {{50, 60}});
  Bins(2, 0, 40, 10, 0x00);
  Put(kOgiveOptionsRecordId, RecordBytes(4).U32(0, kOgiveRelative));
  ASSERT_EQ(ComputeFrequencyStatistics(&pair_), kStatusOK);
  // Both values lie in the open bin above, left out; the closed bins hold zeros, not NaN.
  const std::vector<double> counts = Points(0x1001);
  for (double v : counts) EXPECT_FALSE(std::isnan(v));
}

// ---- control charts ----

class ControlCharts : public ChartStatistics {
 protected:
  // Starts from the default record and can only add flags to it, not clear any. The structure is
  // stored byte for byte and read back the same way by Stored.
  void MakeQC(int16_t type, std::vector<std::vector<double>> values, uint32_t setFlags = 0) {
    Make(type, values);
    QCInfo info;
    QCInfoDefaults(&info);
    info.flags |= setFlags;
    Put(kControlChartRecordId, RecordBytes(kQCInfoSize).Bytes(0, &info, kQCInfoSize));
  }
  // The computation writes its lines and flags into the same record MakeQC stored, so this is
  // meaningful only after it has run. EXPECT is used because a gtest ASSERT cannot stand in a
  // function that returns a value.
  QCInfo Stored() {
    QCInfo info{};
    EXPECT_EQ(GetChartRecord(kControlChartRecordId, 0, 0, &info, kQCInfoSize), kStatusOK);
    return info;
  }
  // Takes the row first, the reverse of Cell, because these tests think in rows: 1 for the sizes,
  // 3 for the statistic, 4 to 8 for the limit lines from upper control to lower control.
  double Row(int32_t row, int32_t column) const {
    const CellRecord c = Cell(column, row);
    return (c.flags & kCellNumber) ? c.v.number.value : kNone;
  }
};

// Five series, four subgroups of five: (10, 12, 11, 9, 13), (12, 11, 10, 14, 13), ...
std::vector<std::vector<double>> FiveByFour() {
  // The outer vectors are series, so a subgroup is read down the columns. Each subgroup has a
  // range of 4, and the means are 11, 12, 10 and 12, which makes the centre 11.25.
  return {{10, 12, 9, 11}, {12, 11, 10, 13}, {11, 10, 11, 12}, {9, 14, 12, 10}, {13, 13, 8, 14}};
}

TEST_F(ControlCharts, XBarChartFromRanges) {
  MakeQC(57, FiveByFour());
  ASSERT_EQ(ComputeControlChartStatistics(&pair_), kStatusOK);
  ExpectNear(Points(0x1001), {11, 12, 10, 12}, "means");
  for (int j = 1; j <= 4; ++j) EXPECT_DOUBLE_EQ(Row(3, j), 4) << "range " << j;
  // For subgroups of five the control limits lie 0.577 times the mean range from the centre: 11.25
  // + 0.577 * 4 = 13.558 and 11.25 - 2.308 = 8.942. The inner pair lies two thirds as far out, at
  // 11.25 + 1.53866667 and 11.25 - 1.53866667.
  const double want[5] = {13.558, 12.78866667, 11.25, 9.711333333, 8.942};
  const QCInfo info = Stored();
  for (int line = 0; line < 5; ++line) {
    EXPECT_NEAR(Row(4 + line, 1), want[line], 1e-8) << line;
    EXPECT_NEAR(info.lines[line].value, want[line], 1e-8) << line;
  }
  EXPECT_TRUE(info.flags & kQCComputed);
  EXPECT_TRUE(info.flags & kQCSmallSubgroups);
  // The statistic, then the five lines with their names.
  EXPECT_EQ(SeriesCount(), 6);
  // Series 1 is the statistic in row 3 and series 2 to 6 are the lines in rows 4 to 8, so 0x1006
  // is the lower control limit. Column 0 of a row holds its name.
  EXPECT_EQ(RangeOf(0x1006).row, 8);
  EXPECT_TRUE(Cell(0, 3).flags & kCellText);
}

TEST_F(ControlCharts, RangeChartDrawsANegativeLowerLimitAtTheFloor) {
  MakeQC(58, FiveByFour());
  ASSERT_EQ(ComputeControlChartStatistics(&pair_), kStatusOK);
  ExpectNear(Points(0x1001), {4, 4, 4, 4}, "ranges");
  EXPECT_NEAR(Row(4, 1), 8.457437661, 1e-8);
  // The limit works out as 4 - 4.457437661, below zero. The cells get the tiny positive floor
  // instead, while the stored line loses its valid flag, so the two places have to be read
  // together.
  EXPECT_EQ(Row(8, 1), 1e-16);
  EXPECT_FALSE(Stored().lines[kLowerControl].flags & kLineValid);
  DisposeDerivedData(&pair_);
  MakeQC(58, FiveByFour(), kQCKeepNonPositive);
  ASSERT_EQ(ComputeControlChartStatistics(&pair_), kStatusOK);
  EXPECT_NEAR(Row(8, 1), 4 - 4.457437661, 1e-8) << "with 0x8000 the limit stands";
}

TEST_F(ControlCharts, LargerSubgroupsUseStandardDeviations) {
  for (int n : {10, 30}) {
    SCOPED_TRACE(n);
    std::vector<std::vector<double>> values;
    for (int s = 0; s < n; ++s) values.push_back({double(s % 5), double(s % 3)});
    // With 30 series the ranges flag is set going in and has to be gone afterwards, since
    // subgroups this large are computed from standard deviations.
    MakeQC(57, values, kQCRanges * (n == 30));
    ASSERT_EQ(ComputeControlChartStatistics(&pair_), kStatusOK);
    // The sample standard deviation, with divisor n - 1, worked out here independently of the code
    // under test. Series s contributes s % 5 to subgroup 1 and s % 3 to subgroup 2.
    const auto sd = [&](int mod) {
      double mean = 0, acc = 0;
      for (int s = 0; s < n; ++s) mean += s % mod;
      mean /= n;
      for (int s = 0; s < n; ++s) acc += (s % mod - mean) * (s % mod - mean);
      return std::sqrt(acc / (n - 1));
    };
    EXPECT_NEAR(Row(3, 1), sd(5), 1e-12);
    const double sBar = (sd(5) + sd(3)) / 2;
    // For 10 values the factor is the tabulated 0.975. For 30 it is 3 / sqrt(n), about 0.548, and
    // the small-subgroups flag is then off.
    const double a3 = n == 10 ? 0.975 : 3 / std::sqrt(30.0);
    EXPECT_NEAR(Row(4, 1), Row(6, 1) + a3 * sBar, 1e-12);
    const QCInfo info = Stored();
    EXPECT_EQ((info.flags & kQCRanges) != 0, false);
    EXPECT_EQ((info.flags & kQCSmallSubgroups) != 0, n == 10);
    DisposeDerivedData(&pair_);
  }
}

TEST_F(ControlCharts, AttributeChartsTable) {
  // Type 59 has two forms. With equal sizes it works in counts: 6 of 150 is 0.04, and 2 + 3 *
  // sqrt(50 * 0.04 * 0.96) = 6.1569. With unequal sizes it works in percent: 6 of 160 is 3.75, and
  // each sample has its own limit, 11.81 at size 50 and 11.11 at size 60. Type 60 gives 5 + 3 *
  // sqrt(5) = 11.7082.
  const struct {
    const char* name;
    int16_t type;
    std::vector<double> sizes, counts;
    double centre;
    std::vector<double> ucl;
    bool equal;
  } cases[] = {
      {"np", 59, {50, 50, 50}, {2, 3, 1}, 2, {6.156921938}, true},
      {"p", 59, {50, 60, 50}, {2, 3, 1}, 3.75, {11.81031947, 11.10803133}, false},
      {"c", 60, {10, 10, 10}, {4, 6, 5}, 5, {11.70820393}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeQC(c.type, {c.sizes, c.counts});
    ASSERT_EQ(ComputeControlChartStatistics(&pair_), kStatusOK);
    EXPECT_NEAR(Row(6, 1), c.centre, 1e-8);
    for (size_t j = 0; j < c.ucl.size(); ++j) EXPECT_NEAR(Row(4, int32_t(j + 1)), c.ucl[j], 1e-8) << j;
    EXPECT_EQ((Stored().flags & kQCEqualSizes) == kQCEqualSizes, c.equal);
    // With equal sizes the plotted series is row 2, the counts themselves. Otherwise it is row 3,
    // the percentages.
    EXPECT_EQ(RangeOf(0x1001).row, c.equal ? 2 : 3);
    DisposeDerivedData(&pair_);
  }
}

TEST_F(ControlCharts, SampleSizesThatAreNotNumbers) {
  // An empty size repeats the previous one; at the first sample it ends the computation.
  MakeQC(59, {{50, kNone, 50}, {2, 3, 1}});
  ASSERT_EQ(ComputeControlChartStatistics(&pair_), kStatusOK);
  // The repeated size is written into the size row, so the cells show what the computation used.
  EXPECT_EQ(Row(1, 2), 50);
  DisposeDerivedData(&pair_);
  MakeQC(59, {{kNone, 50, 50}, {2, 3, 1}});
  EXPECT_EQ(ComputeControlChartStatistics(&pair_), kStatusTooFewSampleData);
  // A failed computation leaves no handles in the pair, so the caller has neither half to dispose.
  EXPECT_EQ(pair_.cells, nullptr);
  EXPECT_EQ(pair_.ranges, nullptr);
}

TEST_F(ControlCharts, ZeroSizesAndMissingCountsGiveNoInfiniteValues) {
  // A sample of size 0 gets no statistic and no limits; the others keep theirs.
  MakeQC(59, {{50, 0, 60}, {2, 3, 1}});
  ASSERT_EQ(ComputeControlChartStatistics(&pair_), kStatusOK);
  EXPECT_TRUE(std::isnan(Row(3, 2)));
  EXPECT_TRUE(std::isnan(Row(4, 2)));
  EXPECT_TRUE(std::isfinite(Row(4, 1)));
  const QCInfo info = Stored();
  // Limits that do not exist are absent from the cells, but the stored record must still hold
  // finite numbers, not NaN or infinity.
  for (const LimitLine& l : info.lines) EXPECT_TRUE(std::isfinite(l.value));
  DisposeDerivedData(&pair_);
  // No counted sample: no centre and no limits at all.
  MakeQC(60, {{10, 10}, {kNone, kNone}});
  ASSERT_EQ(ComputeControlChartStatistics(&pair_), kStatusOK);
  EXPECT_TRUE(std::isnan(Row(6, 1)));
  // The temporary returned by Stored lives until the loop ends, because the loop's range is bound
  // directly to one of its members.
  for (const LimitLine& l : Stored().lines) EXPECT_TRUE(std::isfinite(l.value));
}

}  // namespace

// ---- the box chart built from the sheet ----

// The page points of one dump line's point list.
std::vector<LPoint> PointsOf(const std::string& line) {
  // Tries every opening parenthesis after "points=" and keeps those followed by two integers,
  // vertical before horizontal. A line without a point list gives an empty vector, so callers
  // check the size before indexing.
  std::vector<LPoint> out;
  const size_t at = line.find("points=");
  if (at == std::string::npos) return out;
  for (size_t p = line.find('(', at); p != std::string::npos; p = line.find('(', p + 1)) {
    int v = 0, h = 0;
    if (std::sscanf(line.c_str() + p, "(%d,%d)", &v, &h) == 2) out.push_back(LPoint{v, h});
  }
  return out;
}

LRect BoundsOf(const std::string& line) {
  // The order is top, left, bottom, right. A line without bounds leaves the rectangle at zero.
  LRect r{};
  const size_t at = line.find("bounds=(");
  if (at != std::string::npos)
    std::sscanf(line.c_str() + at, "bounds=(%d,%d,%d,%d)", &r.top, &r.left, &r.bottom, &r.right);
  return r;
}

TEST_F(ChartStatistics, ABoxChartBuildDrawsThePercentilesOfItsSheet) {
  // Five series, two points: point 1 takes 8, 2, 10, 4, 6 (unsorted), point 2 takes 1, 3, 5 with
  // two series empty there. By pos = n p - 0.5, ends when pos is nearly 0 or n - 1:
  //   point 1: 10th 2, 25th 3.5, median 6, 75th 8.5, 90th 10, mean 6;
  //   point 2: 10th 1, 25th 1.5, median 3, 75th 4.5, 90th 5, mean 3.
  Make(kBoxChartType, {{8, 1}, {2, kNone}, {10, 3}, {4, kNone}, {6, 5}});
  Put(1, RecordBytes(80).I16(0, kBoxChartType).U32(4, 0x102008).F64(8, 0.1).F64(24, 0.1).I32(36, 40000)
             .I32(40, 20000));
  Put(kStoreVersionRecordId, RecordBytes(2).I16(0, kStoreVersion));
  Put(kStatsRecordId, RecordBytes(16).I16(0, kStatsKindPercentiles));
  Put(kWhiskerOptionsRecordId, RecordBytes(kWhiskerOptionsSize).U32(0, kWhiskerCaps).I32(68, 3686));
  // The value axis is fixed at 0 to 10, which takes in both points' values up to the 90th
  // percentile of 10.
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, pwtest::AxisBytes({.start = 0, .end = 10, .step = 2,
                                                                         .flags = kAxisValue})),
            kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, pwtest::AxisBytes({.start = 0, .end = 2, .step = 1})), kStatusOK);
  Put(72, RecordBytes(4).I16(0, 50).I16(2, 150));
  ChartEntry entry{};
  ASSERT_EQ(KeyedStoreGet(GetDocChartList(), 0, 1, &entry, sizeof entry), kStatusOK);
  Handle list = CurrentChart().objectList;
  ASSERT_EQ(BuildChart(1, harness().port(), &entry, &list, 0), kStatusOK);
  EXPECT_EQ(StatisticsStateFlags(), 0u);

  const std::vector<std::string> whiskers = pwtest::KeyedDumpLines(list, kWhiskerLineRecordId);
  const std::vector<std::string> boxes = pwtest::KeyedDumpLines(list, kIncreaseBoxRecordId);
  const std::vector<std::string> medians = pwtest::KeyedDumpLines(list, kMedianLineRecordId);
  ASSERT_EQ(whiskers.size(), 2u) << pwtest::DumpObjectList(list);
  ASSERT_EQ(boxes.size(), 2u) << pwtest::DumpObjectList(list);
  ASSERT_EQ(medians.size(), 2u);
  EXPECT_TRUE(pwtest::KeyedDumpLines(list, kDecreaseBoxRecordId).empty());
  // The mean symbols are collected in list order, which must be point 1 before point 2 since they
  // are compared by index below. A negative index ends the list.
  std::vector<LPoint> means;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
    if (ObjectRecordAt(list, i)->elementId == kMeanSymbolRecordId) means.push_back(ObjectRecordAt(list, i)->origin);
  ASSERT_EQ(means.size(), 2u);

  const struct {
    double p10, p25, median, p75, p90, mean;
  } want[2] = {{2, 3.5, 6, 8.5, 10, 6}, {1, 1.5, 3, 4.5, 5, 3}};
  // The whisker's last two points are its 10th and 90th percentile ends (the two caps come first);
  // the value axis is linear, so they fix where every other value lies.
  const std::vector<LPoint> first = PointsOf(whiskers[0]);
  ASSERT_EQ(first.size(), 6u) << whiskers[0];
  // The values 2 and 10 of point 1 lie 8 units apart, which gives the page distance per unit.
  // Vertical page coordinates grow downwards, so it is negative. The cast-free numerator is an
  // integer difference, divided as double.
  const double v0 = first[4].v, perUnit = (first[5].v - first[4].v) / (want[0].p90 - want[0].p10);
  ASSERT_LT(perUnit, 0) << "larger values stand higher";
  const auto at = [&](double value) { return v0 + (value - want[0].p10) * perUnit; };
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p + 1);
    const auto& w = want[p];
    const std::vector<LPoint> whisker = PointsOf(whiskers[size_t(p)]);
    ASSERT_EQ(whisker.size(), 6u) << whiskers[size_t(p)];
    // For point 1 the two whisker ends match by construction, as the scale was taken from them.
    // The box, median and mean, and the whole of point 2, are what the scale tests. One unit is
    // allowed for rounding to whole page coordinates.
    EXPECT_NEAR(whisker[4].v, at(w.p10), 1.0);
    EXPECT_NEAR(whisker[5].v, at(w.p90), 1.0);
    const LRect box = BoundsOf(boxes[size_t(p)]);
    EXPECT_NEAR(box.bottom, at(w.p25), 1.0) << boxes[size_t(p)];
    EXPECT_NEAR(box.top, at(w.p75), 1.0) << boxes[size_t(p)];
    const std::vector<LPoint> median = PointsOf(medians[size_t(p)]);
    ASSERT_EQ(median.size(), 2u);
    EXPECT_NEAR(median[0].v, at(w.median), 1.0);
    EXPECT_EQ(median[0].h, box.left);
    EXPECT_EQ(median[1].h, box.right);
    EXPECT_NEAR(means[size_t(p)].v, at(w.mean), 1.0);
    // The symbol is centred on the box with integer division, so an odd width rounds the same way
    // here as the expected position does.
    EXPECT_EQ(means[size_t(p)].h, box.left + (box.right - box.left) / 2);
  }
}

// Data parameters, plot values, value ranges, the point order and the axis mapping.
#include "chart/engine/data_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/overlay_state.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::AxisSpec;

// As an input value this makes an empty cell; as an expected value it means that the result has to
// be NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class DataParams : public pwfake::ChartHarnessTest {
 protected:
  // Takes one vector per series. The point count is the length of the longest series, and each
  // call uses a new chart id, so a test can make several charts in turn.
  void Make(int16_t type, uint32_t flags, std::vector<std::vector<double>> values) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.seriesCount = int16_t(values.size());
    size_t points = 0;
    for (const auto& s : values) points = std::max(points, s.size());
    chart.pointCount = int16_t(points);
    // The counts have to be taken before this move, which leaves the parameter without its values.
    chart.values = std::move(values);
    chart.frame = {0, 0, 25600, 51200};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  void PutAxis(int16_t axis, const AxisSpec& spec) {
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, AxisBytes(spec)), kStatusOK);
  }
  // Reads the axis back from the store, so a test sees what ScaleAxes or SetAxisRanges wrote there
  // and not a copy of its own.
  AxisRecord Axis(int16_t axis) {
    AxisRecord a{};
    EXPECT_EQ(GetAxisWorkingCopy(axis, &a), kStatusOK);
    return a;
  }
  int16_t lastId_ = 0;
  // The table is a run of 8-byte little-endian doubles, so entry 3 starts at byte 24. With no
  // table the result is NaN, which equals no number and makes the comparison fail without reading
  // through a null handle.
  static double Total(int32_t i) {
    Handle t = GetPartTable();
    return t ? GetF64LE(*t + 8 * i) : kNaN;
  }
  // Status and plot value of series s, point p.
  static std::pair<PWStatus, double> Plot(int16_t s, int32_t p, const AxisRecord* axis = nullptr) {
    // The plot value is returned even when the status is not OK, because some rejected points
    // still carry one. Series and points count from 1, and a null axis is accepted.
    PlotParam param;
    EXPECT_EQ(OpenDataParamForAxis(&param, kRoleGroupSeries, s, axis), kStatusOK);
    CellRecord cell;
    const PWStatus status = GetPlotValue(&param, p, &cell);
    return {status, param.plot};
  }
};

TEST_F(DataParams, ValueToCoordinateTruncatesTowardZeroAndSaturates) {
  Make(2, 0, {{1}});
  struct Case {
    double scale, offset, value;
    int32_t coordinate;
  };
  // The coordinate is offset + value * scale. For 2 and -5.35 that is -10.7, cut to -10 where
  // rounding down would give -11. A product of 1e20 stops at the 32-bit limit of its sign, and NaN
  // becomes 0.
  const Case cases[] = {{1, -10.7, 0, -10},       {1, 0, 10.7, 10},      {2, 0, -5.35, -10},
                        {1e10, 0, 1e10, INT32_MAX}, {-1e10, 0, 1e10, INT32_MIN}, {1, 0, kNaN, 0}};
  for (const Case& c : cases) {
    AxisRecord a{};
    a.scale = c.scale;
    a.offset = c.offset;
    EXPECT_EQ(ValueToCoordinate(c.value, &a), c.coordinate) << c.scale << " " << c.value;
  }
  AxisRecord a{};
  a.scale = -2560;
  a.offset = 25600;
  double v;
  // The way back is (12800 - 25600) / -2560 = 5.
  CoordinateToValue(&v, 12800, &a);
  EXPECT_EQ(v, 5);
}

TEST_F(DataParams, PlotValuesThatAreNotPlotted) {
  struct Case {
    const char* what;
    int16_t type;
    uint32_t flags;
    double value;
    bool logAxis;
    PWStatus status;
    double plot;
  };
  // Rejected pie and stacked values keep their number in the plot field. On a logarithmic axis the
  // field holds the base 10 logarithm, so 100 gives 2 and 0 gives NaN. kChartFlagKeepNonPositive
  // lets the same -5 through that is otherwise rejected.
  const Case cases[] = {
      {"line", 2, 0, -3, false, kStatusOK, -3},
      {"pie zero", 11, 0, 0, false, kStatusPointNotPlotted, 0},
      {"pie negative", 11, 0, -3, false, kStatusPointNotPlotted, -3},
      {"pie positive", 11, 0, 4, false, kStatusOK, 4},
      {"log zero", 2, 0, 0, true, kStatusPointNotPlotted, kNaN},
      {"log hundred", 2, 0, 100, true, kStatusOK, 2},
      {"stacked negative", 17, kChartFlagStacked, -5, false, kStatusPointNotPlotted, -5},
      {"stacked kept", 17, kChartFlagStacked | kChartFlagKeepNonPositive, -5, false, kStatusOK, -5},
      {"empty cell", 2, 0, kNaN, false, kStatusPointNotPlotted, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.type, c.flags, {{c.value}});
    AxisRecord axis{};
    axis.flags = c.logAxis ? kAxisLogarithmic : 0;
    const auto [status, plot] = Plot(1, 1, &axis);
    EXPECT_EQ(status, c.status);
    // NaN never compares equal, not even to itself, so it needs its own check.
    if (std::isnan(c.plot))
      EXPECT_TRUE(std::isnan(plot));
    else
      EXPECT_EQ(plot, c.plot);
  }
}

TEST_F(DataParams, PercentOfTotalDividesByThePointsTotal) {
  Make(2, kChartFlagPercent, {{0, 2}, {0, 6}});
  // The percentages divide by the totals this call leaves in the part table, so it has to run
  // before the first plot value is read.
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  EXPECT_EQ(Plot(1, 1).first, kStatusPointNotPlotted);  // a total of 0
  // Point 2 totals 2 + 6 = 8, so the series get 2 / 8 and 6 / 8.
  EXPECT_EQ(Plot(1, 2), std::make_pair(kStatusOK, 0.25));
  EXPECT_EQ(Plot(2, 2), std::make_pair(kStatusOK, 0.75));
  // A point beyond the series does not exist.
  EXPECT_EQ(Plot(1, 3).first, kStatusChartRecordAbsent);
}

TEST_F(DataParams, RangesAndStackedTotals) {
  Make(17, kChartFlagStacked, {{-5, 3}, {2, 4}});
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  uint8_t record[96];
  ASSERT_EQ(KeyedStoreGet(CurrentChart().rangeSummary, 0, kRoleGroupSeries, record, sizeof record),
            kStatusOK);
  // The values are -5, 3, 2 and 4. Byte 0 holds the smallest, byte 16 the largest and byte 32 the
  // smallest one above 0.
  EXPECT_EQ(GetF64LE(record + 0), -5);
  EXPECT_EQ(GetF64LE(record + 16), 4);
  EXPECT_EQ(GetF64LE(record + 32), 2);
  // A range that received no value keeps its ends inverted, 1e300 for the minimum and -1e300 for
  // the maximum, so the first real value would replace both.
  EXPECT_EQ(GetF64LE(record + 48), 1e300);  // no overlay part
  EXPECT_EQ(GetF64LE(record + 64), -1e300);
  // Positive sums come first, one per point, followed by the negative sums. With two points,
  // entries 0 and 1 are positive and entries 2 and 3 negative.
  EXPECT_EQ(Total(0), 2);   // point 1: 2 (the -5 goes to the negative sum)
  EXPECT_EQ(Total(1), 7);
  EXPECT_EQ(Total(2), -5);  // point count + 0
  EXPECT_EQ(Total(3), 0);
  // Computed again in one build, the totals start afresh.
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  // Adding to the old table would give 14 here.
  EXPECT_EQ(Total(1), 7);

  // The floating stacked type leaves out the negative values of its first series only.
  Make(72, kChartFlagStacked, {{-5, 3}, {-1, 4}});
  // Drops the totals of the chart before, so the entries read below can only come from the new
  // computation.
  DisposePartTables();
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  // The -5 of the first series is left out and the -1 of the second is kept; counting both would
  // give -6.
  EXPECT_EQ(Total(2), -1);
  EXPECT_EQ(Total(0), 0);
  EXPECT_EQ(Total(1), 7);
}

TEST_F(DataParams, TotalsOnlyWhereSomethingAsksForThem) {
  Make(2, 0, {{1, 2}});
  DisposePartTables();
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  // A plain chart without stacking, percentages or such labels builds no table at all, so callers
  // have to expect null.
  EXPECT_EQ(GetPartTable(), nullptr);
  // A bar label showing percentages asks for them.
  ASSERT_EQ(harness().PutRecord(75, 0, 0, RecordBytes(40).U8(33, 5)), kStatusOK);
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  // With a single series the total of each point is just its value.
  EXPECT_EQ(Total(0), 1);
  EXPECT_EQ(Total(1), 2);
}

TEST_F(DataParams, CumulativeTypesKeepTheRunningSums) {
  // Type 68: per series, the extremes of its running sum.
  Make(68, kChartFlagCumulative, {{1, -4, 2}, {3, 3}});
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  // The entry at the series number holds the highest running sum, and the one a point count
  // further on the lowest. Series 2 runs 3, 6, so its lowest is 3: the starting 0 does not count
  // as a sum.
  EXPECT_EQ(Total(1), 1);   // series 1: 1, -3, -1
  EXPECT_EQ(Total(4), -3);  // point count 3 + series 1
  EXPECT_EQ(Total(2), 6);
  EXPECT_EQ(Total(5), 3);
  uint8_t record[96];
  ASSERT_EQ(KeyedStoreGet(CurrentChart().rangeSummary, 0, kRoleGroupSeries, record, sizeof record),
            kStatusOK);
  // The plain values would give -4 and 3.
  EXPECT_EQ(GetF64LE(record + 0), -3);  // the running sums, not the values
  EXPECT_EQ(GetF64LE(record + 16), 6);

  // Type 69: one running sum over the points, across the series within each point.
  Make(69, kChartFlagCumulative | kChartFlagStacked, {{1, -4}, {3, 1}});
  DisposePartTables();
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  // The order of adding is 1, 3, then -4, 1, so the sum runs 1, 4, 0, 1. Each point has its
  // highest at its own number and its lowest two entries later, two being the point count.
  EXPECT_EQ(Total(1), 4);  // 1, 4
  EXPECT_EQ(Total(3), 1);
  EXPECT_EQ(Total(2), 1);  // 0, 1
  EXPECT_EQ(Total(4), 0);
  // Entry 0 equals the sum of all the values, 1 + 3 - 4 + 1.
  EXPECT_EQ(Total(0), 1);
  ASSERT_EQ(KeyedStoreGet(CurrentChart().rangeSummary, 0, kRoleGroupSeries, record, sizeof record),
            kStatusOK);
  EXPECT_EQ(GetF64LE(record + 16), 1);
  EXPECT_EQ(GetF64LE(record + 0), 0);
  EXPECT_EQ(GetF64LE(record + 32), 0);
}

TEST_F(DataParams, PointOrderOfSortedCharts) {
  struct Case {
    std::vector<double> values;
    std::vector<double> read;  // the values in the order the points are read
  };
  // Larger values come first and empty cells last. The second case reads points 4, 3, 1, 2: both
  // 2s follow the 5, with point 3 before point 1.
  const Case cases[] = {
      {{3, 1, 2}, {3, 2, 1}},                // points 1, 3, 2
      {{2, kNaN, 2, 5}, {5, 2, 2, kNaN}},    // 4, 3, 1, 2: equal values, the later point first
      {{-1, -7, 0}, {0, -1, -7}},
  };
  for (const Case& c : cases) {
    Make(28, kChartFlagSortedPoints, {c.values});
    // The order has to exist before the reads below, which look up each position in it.
    ASSERT_EQ(BuildPointOrder(), kStatusOK);
    DataParam param;
    ASSERT_EQ(OpenDataParam(&param, kRoleGroupSeries, 1), kStatusOK);
    for (size_t p = 0; p < c.read.size(); ++p) {
      CellRecord cell;
      // The position is turned into a point number inside the read: asking for point 1 in the
      // first case returns 3, and asking for point 2 returns the third stored value, 2.
      ASSERT_EQ(ReadDataParamValue(&param, int32_t(p + 1), &cell), kStatusOK);
      if (std::isnan(c.read[p]))
        EXPECT_FALSE(HasFiniteValue(&cell)) << p;
      else
        EXPECT_EQ(cell.v.number.value, c.read[p]) << p;
    }
    // The series names keep their order.
    param.reorder = 0;
    // With reorder cleared, the same open parameter reads in stored order while the point order
    // still exists.
    CellRecord cell;
    ASSERT_EQ(ReadDataParamValue(&param, 1, &cell), kStatusOK);
    EXPECT_EQ(cell.v.number.value, c.values[0]);
    // The order belongs to this chart's values, so it is released before the next chart is made.
    ReleasePointOrder();
  }
  // Without the sorted-points flag there is no order.
  Make(2, 0, {{1, 3}});
  // Nothing to sort still counts as success. Point 1 then reads 1, where a sorted chart would give
  // 3.
  ASSERT_EQ(BuildPointOrder(), kStatusOK);
  DataParam param;
  ASSERT_EQ(OpenDataParam(&param, kRoleGroupSeries, 1), kStatusOK);
  CellRecord cell;
  ASSERT_EQ(ReadDataParamValue(&param, 1, &cell), kStatusOK);
  EXPECT_EQ(cell.v.number.value, 1);
}

TEST_F(DataParams, ReadsAndSums) {
  Make(2, 0, {{-1.5, kNaN, 2}});
  DataParam param;
  EXPECT_EQ(OpenDataParam(&param, kRoleGroupSeries, 2), kStatusNotFound);
  ASSERT_EQ(OpenDataParam(&param, kRoleGroupSeries, 1), kStatusOK);
  EXPECT_EQ(param.range.count, 3);
  // Reordering is on by default, even for a chart that has no point order.
  EXPECT_EQ(param.reorder, 1);
  CellRecord cell;
  // The 99 is a marker: a read outside points 1 to 3 has to fail without writing to the cell.
  cell.SetNumber(99);
  EXPECT_EQ(ReadDataParamValue(&param, 4, &cell), kStatusChartRecordAbsent);
  EXPECT_EQ(ReadDataParamValue(&param, 0, &cell), kStatusChartRecordAbsent);
  EXPECT_EQ(cell.v.number.value, 99);  // untouched
  // An empty cell inside the range is a successful read; only its cleared flags tell it from a
  // number.
  ASSERT_EQ(ReadDataParamValue(&param, 2, &cell), kStatusOK);
  EXPECT_EQ(cell.flags, 0);
  double sum = 0;
  EXPECT_EQ(SumAbsoluteValues(kRoleGroupSeries, 1, &sum), kStatusOK);
  // The sum is 1.5 + 2; the empty cell adds nothing and causes no failure.
  EXPECT_EQ(sum, 3.5);
  PlotParam plot;
  ASSERT_EQ(OpenDataParamForAxis(&plot, kRoleGroupSeries, 1, nullptr), kStatusOK);
  EXPECT_EQ(ReadPlottableValue(&plot, 1, &cell), kStatusOK);
  EXPECT_EQ(ReadPlottableValue(&plot, 2, &cell), kStatusPointNotPlotted);
  AxisRecord log{};
  log.flags = kAxisLogarithmic;
  // The parameter keeps a pointer to the axis, so the record has to outlive its use. With it set,
  // -1.5 stops being plottable while 2 stays so.
  plot.axis = &log;
  EXPECT_EQ(ReadPlottableValue(&plot, 1, &cell), kStatusPointNotPlotted);
  EXPECT_EQ(ReadPlottableValue(&plot, 3, &cell), kStatusOK);
  EXPECT_EQ(CheckUserAbort(), kStatusOK);
  const CurrentChartState& cc = CurrentChart();
  // The harness's one range list names its sheet; without it the block holds none.
  EXPECT_EQ(FirstRangeSheet(), harness().sheetId());
  // Removes the only list, to show that -1 stands for no sheet.
  ASSERT_EQ(KeyedStoreDelete(cc.dataRangeStore, cc.rangeBlock, int16_t(0x1001)), kStatusOK);
  EXPECT_EQ(FirstRangeSheet(), -1);
  uint8_t list[32] = {};
  // The new list has a 1 in its first four bytes and the sheet number 7 at byte 8, where the
  // result is read from.
  PutU32LE(list, 1);
  PutU16LE(list + 8, 7);
  ASSERT_EQ(KeyedStorePut(cc.dataRangeStore, cc.rangeBlock, int16_t(0x1001), list, sizeof list), kStatusOK);
  EXPECT_EQ(FirstRangeSheet(), 7);
}

TEST_F(DataParams, ScaleAxesToThePlotFrame) {
  Make(2, 0, {{1}});
  PutAxis(1, {.start = 0, .end = 10, .step = 5});
  PutAxis(3, {.start = 0, .end = 4, .step = 1});
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  const AxisRecord a1 = Axis(1), a3 = Axis(3);
  // The height of 25600 over 10 units gives 2560. The sign is negative and the offset is the
  // bottom edge, because page positions grow downwards while the values grow upwards.
  EXPECT_EQ(a1.scale, -2560);
  EXPECT_EQ(a1.offset, 25600);
  // The width of 51200 over 4 units gives 12800, counted from the left edge.
  EXPECT_EQ(a3.scale, 12800);
  EXPECT_EQ(a3.offset, 0);
  EXPECT_EQ(a3.axisId, 3);
  AxisRecord absent{};
  // Scaling updates the axes that have records and does not create the others.
  EXPECT_EQ(GetAxisWorkingCopy(2, &absent), kStatusChartRecordAbsent);  // not written

  HarnessChart flat;
  flat.id = ++lastId_;
  // Zero height with a full width: one empty side is enough for the failure.
  flat.frame = {0, 0, 0, 51200};
  ASSERT_EQ(harness().MakeChart(flat), kStatusOK);
  EXPECT_EQ(ScaleAxes(), kStatusZeroPlotFrame);
}

TEST_F(DataParams, EqualScaleFrameShrinksOneSide) {
  struct Case {
    double end1, end3;
    LRect frame;
  };
  // Frame 25600 high and 51200 wide.
  const Case cases[] = {{10, 10, {0, 0, 25600, 25600}}, {1, 4, {0, 0, 12800, 51200}}};
  for (const Case& c : cases) {
    // ScaleAxes writes the reduced frame into the current chart, so each case needs a new chart to
    // start from the full one.
    Make(24, 0, {{1}});
    PutAxis(1, {.start = 0, .end = c.end1});
    PutAxis(3, {.start = 0, .end = c.end3});
    ASSERT_EQ(harness().PutRecord(kEqualScaleRecordId, 0, 0, RecordBytes(72).U32(0, kEqualScaleOn)),
              kStatusOK);
    ASSERT_EQ(ScaleAxes(), kStatusOK);
    const LRect f = CurrentChart().entry.frame;
    EXPECT_EQ(f.bottom, c.frame.bottom);
    EXPECT_EQ(f.right, c.frame.right);
    // The vertical axis starts from the new bottom edge, so it has to be scaled after the frame
    // has shrunk.
    EXPECT_EQ(Axis(1).offset, double(c.frame.bottom));
  }
}

TEST_F(DataParams, AxisCrossings) {
  Make(2, 0, {{1}});
  // Axis 3 crosses axis 1 at a set value beyond axis 1's end: it stands at that end.
  PutAxis(1, {.start = 0, .end = 10, .step = 5, .originEnd = 50});
  PutAxis(3, {.start = 0, .end = 4, .flags = kAxisCrossesAtValue});
  EXPECT_EQ(PerpendicularAxis(1), 3);
  EXPECT_EQ(PerpendicularAxis(4), 1);
  // The flag sits on axis 3, but the value comes from axis 1, the axis being crossed. It is still
  // the raw 50, since only SetAxisRanges limits it.
  EXPECT_EQ(GetAxisCrossingValue(3, true), 50);
  EXPECT_EQ(GetAxisCrossingValue(1, true), 0);
  ASSERT_EQ(SetAxisRanges(), kStatusOK);
  // The 50 is limited to axis 1's end and written back. Standing at that end puts axis 3 on the
  // far side.
  EXPECT_EQ(Axis(1).originEndValue, 10);
  EXPECT_TRUE(Axis(3).flags & kAxisFarSide);
  EXPECT_EQ(Axis(3).originEndValue, 0);  // axis 1 stands at axis 3's start
  EXPECT_FALSE(Axis(1).flags & kAxisFarSide);

  // Crossing at the end.
  PutAxis(1, {.start = 0, .end = 10, .flags = kAxisCrossesAtEnd | kAxisLabelKind4});
  // Axis 1 now crosses at the end of axis 3, which is 4.
  EXPECT_EQ(GetAxisCrossingValue(1, true), 4);
}

TEST_F(DataParams, AxisLineOffsetGoesOutwardOnTheFarSide) {
  Make(2, 0, {{1}});
  AxisRecord crossing{};
  crossing.startValue = 0;
  crossing.endValue = 10;
  struct Case {
    int16_t axis;
    uint32_t flags;
    double cross;
    int32_t dh, dv;
  };
  // The crossing axis runs 0..10. Up to and including its middle, 5, axis 1 moves left; at 7 it
  // moves right. Axis 2 has the far-side flag and moves right although its crossing value is 0.
  // Horizontal axes move down near the start and up at the far end.
  const Case cases[] = {{1, 0, 0, -300, 0},  {1, 0, 5, -300, 0},          {1, 0, 7, 300, 0},
                        {2, kAxisFarSide, 0, 300, 0}, {3, 0, 0, 0, 300}, {4, 0, 10, 0, -300}};
  for (const Case& c : cases) {
    AxisRecord axis{};
    axis.axisId = c.axis;
    axis.flags = c.flags;
    axis.offsetDistance = 300;
    // Starting from 1 shows that the unused direction is really set to 0.
    int32_t dh = 1, dv = 1;
    GetAxisLineOffset(&axis, &crossing, c.cross, &dh, &dv);
    EXPECT_EQ(dh, c.dh) << c.axis << " " << c.cross;
    EXPECT_EQ(dv, c.dv) << c.axis << " " << c.cross;
  }
  // A downward axis has its start half above the middle.
  crossing.startValue = 10;
  crossing.endValue = 0;
  // Here 7 lies in the half next to the start, 10. The middle itself belongs to the half with the
  // smaller values, so 5 is not near the start on this axis, though it was on the upward one.
  EXPECT_TRUE(IsNearAxisStart(&crossing, 7));
  EXPECT_FALSE(IsNearAxisStart(&crossing, 5));
}

TEST_F(DataParams, PageSlopes) {
  Make(2, 0, {{1}});
  AxisRecord a{}, b{}, log{};
  a.scale = -100;
  b.scale = 50;
  log.scale = 10;
  log.flags = kAxisLogarithmic;
  // The slope callbacks return 0 for success and pass the slope back through the pointer; another
  // result means there is no slope at this point.
  auto two = [](void*, double, double* s) -> int16_t { *s = 2; return 0; };
  auto fails = [](void*, double, double* s) -> int16_t { *s = 0; return 1; };
  double r = 0;
  EXPECT_EQ(PageSlope(nullptr, two, 1, 1, &a, &b, &r), kStatusOK);
  // The first axis scales the rise and the second the run: 2 * -100 / 50. The inverse form
  // exchanges the two scales, 2 * 50 / -100 = -1.
  EXPECT_EQ(r, -4);
  EXPECT_EQ(InversePageSlope(nullptr, two, 1, 1, &a, &b, &r), kStatusOK);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(PageSlopeOneAxis(nullptr, two, 1, 1, &a, &r), kStatusOK);
  // With one axis only its scale is applied, 2 * -100.
  EXPECT_EQ(r, -200);
  EXPECT_EQ(PageSlope(nullptr, fails, 1, 1, &a, &b, &r), kStatusPointNotPlotted);
  // Only the second axis fails (a log axis at 0): the slope is 0.
  r = 9;
  // The preset 9 shows that the 0 is written by the call. When the first axis fails, alone or with
  // the second, the point is not plotted instead.
  EXPECT_EQ(PageSlope(nullptr, two, 1, 0, &a, &log, &r), kStatusOK);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(PageSlope(nullptr, two, 0, 0, &log, &log, &r), kStatusPointNotPlotted);
  EXPECT_EQ(PageSlope(nullptr, two, 0, 1, &log, &b, &r), kStatusPointNotPlotted);
  EXPECT_EQ(PageSlope(nullptr, two, 10, 1, &log, &b, &r), kStatusOK);
  // The derivative of log10 at 10 is about 0.0434. Multiplied by scale 10, divided by 50 and
  // multiplied by the slope 2, it gives about 0.01737.
  EXPECT_DOUBLE_EQ(r, 10 * 0.4342944819032518 / 10 / 50 * 2);
}

}  // namespace

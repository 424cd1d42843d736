// Axis range set-up: the ranges of category and series axes, the automatic label skip, and the
// walk over the axes of a chart that scales the value axes and stores every record.
#include "chart/engine/axis_ranges.h"

#include <gtest/gtest.h>

#include <cstring>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/data_params.h"
#include "chart/engine/overlay_state.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;

constexpr uint32_t kAllAuto = kAxisMinimumAuto | kAxisMaximumAuto | kAxisStepAuto | kAxisMinorAuto;

class AxisRanges : public pwfake::ChartHarnessTest {
 protected:
  // Chart flag 4 is written after the chart is made current, which would set up 3D axes.
  void Make(HarnessChart chart) {
    chart.id = ++lastId_;
    const uint32_t flags = chart.flags;
    chart.flags &= ~kChartFlagThreeD;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    pwbytes::PutU32LE(CurrentChart().record1 + 4, flags);
  }
  static AxisRecord Stored(int16_t axis) {
    AxisRecord a{};
    EXPECT_EQ(GetChartRecord(kAxisRecordId, axis, 0, &a, sizeof a), kStatusOK);
    return a;
  }
  int16_t lastId_ = 0;
};

struct CountCase {
  const char* what;
  int16_t type;
  uint32_t axisFlags;
  int16_t points, series;
  uint32_t chartFlags;
  uint32_t ogive;
  uint8_t binFlags;
  double minimum, maximum;
};

TEST_F(AxisRanges, CategoryAndSeriesAxesTakeTheirCounts) {
  const CountCase cases[] = {
      {"one category on the ticks", 2, kAxisCategoriesOnTicks, 1, 1, 0, 0, 0, 0, 1},
      {"five on the ticks", 2, kAxisCategoriesOnTicks, 5, 1, 0, 0, 0, 0, 4},
      {"five between the ticks", 2, 0, 5, 1, 0, 0, 0, 0, 5},
      {"reversed", 2, kAxisReversed, 5, 1, 0, 0, 0, 5, 0},
      {"reversed on a chart that never reverses", 2, kAxisReversed, 5, 1, kChartFlagThreeD, 0, 0, 0, 5},
      {"counted from 1", 2, kAxisCountedFromOne, 5, 1, 0, 0, 0, 1, 5},
      {"series", 2, kAxisSeries, 5, 3, 0, 0, 0, 0, 3},
      {"series on the ticks", 2, kAxisSeries | kAxisCategoriesOnTicks, 5, 3, 0, 0, 0, 0, 2},
      {"series on the ticks of one point", 2, kAxisSeries | kAxisCategoriesOnTicks, 1, 3, 0, 0, 0, 0, 3},
      {"series counted from 1", 2, kAxisSeries | kAxisCountedFromOne, 5, 3, 0, 0, 0, 1, 3},
      {"histogram bins", 49, 0, 5, 1, 0, 0, 0, 0, 4},
      {"histogram with its cumulative line", 49, 0, 5, 1, 0, 0x2, 0, 0, 5},
      {"pareto with open bins", 54, 0, 5, 1, 0, 0, 0x10, 0, 5},
      {"histogram with labelled bins", 49, 0, 5, 1, 0, 0, 0x4, 0, 5},
      {"histogram of one bin", 49, 0, 1, 1, 0, 0, 0, 0, 1},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    HarnessChart chart;
    chart.type = c.type;
    chart.flags = c.chartFlags;
    chart.pointCount = c.points;
    chart.seriesCount = c.series;
    Make(chart);
    ASSERT_EQ(harness().PutRecord(310, 0, 0, RecordBytes(4).U32(0, c.ogive)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(309, 0, 0, RecordBytes(56).U8(50, c.binFlags)), kStatusOK);
    AxisRecord a{};
    a.flags = c.axisFlags;
    a.majorStep = 7;
    ASSERT_EQ(SetUpAxisRange(&a, 3, 0, 0), kStatusOK);
    EXPECT_EQ(a.startValue, c.minimum);
    EXPECT_EQ(a.endValue, c.maximum);
    EXPECT_EQ(a.majorStep, 1);
  }
}

TEST_F(AxisRanges, CrowdedLabelsAreSkipped) {
  struct Case {
    const char* what;
    int16_t axis;
    uint32_t axisFlags;
    int16_t points, series;
    uint32_t chartFlags;
    LRect frame;  // top, left, bottom, right
    int16_t skip;
  };
  const Case cases[] = {
      {"100 points over 51200", 3, 0, 100, 1, 0, {0, 0, 10000, 51200}, 11},
      {"room to spare", 3, 0, 1, 1, 0, {0, 0, 10000, 51200}, 0},
      {"a frame without width", 3, 0, 100, 1, 0, {0, 0, 10000, 0}, 0},
      {"a frame turned over", 3, 0, 100, 1, 0, {0, 51200, 10000, 0}, 0},
      {"vertical axis by the height", 1, 0, 100, 1, 0, {0, 0, 51200, 10}, 11},
      {"horizontal bars turn the axes", 1, 0, 100, 1, 0x20, {0, 0, 10, 51200}, 11},
      {"series by their slots", 4, kAxisSeries, 2, 10, 0, {0, 0, 10, 30720}, 1},
      {"no skipping on a chart with chart flag 4", 3, 0, 100, 1, kChartFlagThreeD, {0, 0, 10, 512}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HarnessChart chart;
    chart.flags = c.chartFlags;
    chart.pointCount = c.points;
    chart.seriesCount = c.series;
    chart.frame = c.frame;
    Make(chart);
    AxisRecord a{};
    a.flags = c.axisFlags | kAxisAutoLabelSkip;
    a.skipBetween = 7;
    ASSERT_EQ(SetUpAxisRange(&a, c.axis, 0, 0), kStatusOK);
    EXPECT_EQ(a.skipBetween, c.skip);
  }
  // Without the flag the skip stays.
  HarnessChart chart;
  chart.pointCount = 100;
  chart.frame = {0, 0, 10000, 51200};
  Make(chart);
  AxisRecord a{};
  a.skipBetween = 7;
  ASSERT_EQ(SetUpAxisRange(&a, 3, 0, 0), kStatusOK);
  EXPECT_EQ(a.skipBetween, 7);
}

TEST_F(AxisRanges, EveryShownAxisOfTheChartIsSetUpAndStored) {
  HarnessChart chart;
  chart.pointCount = 3;
  chart.values = {{3, 50, 87}};
  Make(chart);
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes({.flags = kAxisValue | kAllAuto})), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes({.end = 99})), kStatusOK);
  // Not shown: never scaled, although its fixed ends would fail.
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 5, 0,
                                AxisBytes({.start = 4, .end = 4, .flags = kAxisValue | kAxisStepAuto, .inUse = 0})),
            kStatusOK);
  ASSERT_EQ(SetUpAxisRanges(1), kStatusOK);
  const AxisRecord value = Stored(1);
  EXPECT_EQ(value.startValue, 0);
  EXPECT_EQ(value.endValue, 90);
  EXPECT_EQ(value.majorStep, 10);
  EXPECT_EQ(value.minorCount, 5);
  EXPECT_EQ(Stored(3).endValue, 3);
  EXPECT_EQ(Stored(5).endValue, 4);

  // A failing axis stops the walk and is not stored; the axes before it are.
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes({.flags = kAxisValue | kAllAuto})), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 5, 0,
                                AxisBytes({.start = 4, .end = 4, .flags = kAxisValue | kAxisStepAuto})),
            kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 6, 0, AxisBytes({.end = 99})), kStatusOK);
  EXPECT_EQ(SetUpAxisRanges(1), kStatusAxisNotScalable);
  EXPECT_EQ(Stored(1).endValue, 90);
  EXPECT_EQ(Stored(5).majorStep, 1);
  EXPECT_EQ(Stored(6).endValue, 99);
}

TEST_F(AxisRanges, ChartsWithoutRangesAndSpiderAxes) {
  for (int16_t type : {15, 31, 37, 40}) {
    HarnessChart chart;
    chart.type = type;
    Make(chart);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes({.end = 99})), kStatusOK);
    EXPECT_EQ(SetUpAxisRanges(1), kStatusOK);
    EXPECT_EQ(Stored(3).endValue, 99) << type;
  }
  // A spider chart sets up one axis per point and no more.
  HarnessChart spider;
  spider.type = 41;
  spider.pointCount = 2;
  Make(spider);
  for (int16_t axis = 1; axis <= 3; ++axis)
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, AxisBytes({.end = 99, .flags = kAxisValue | kAllAuto})),
              kStatusOK);
  EXPECT_EQ(SetUpAxisRanges(1), kStatusOK);
  EXPECT_EQ(Stored(1).endValue, 1);
  EXPECT_EQ(Stored(2).endValue, 1);
  EXPECT_EQ(Stored(3).endValue, 99);
}

}  // namespace

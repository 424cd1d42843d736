// Value-axis scaling: the step search, the automatic ends, the minor counts, following the primary
// axis, and the extremes gathered from the range summaries and stacked totals.
#include "chart/engine/axis_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/overlay_state.h"
#include "core/keyed_store.h"
#include "data/cell_table.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::RecordBytes;

constexpr uint32_t kAllAuto = kAxisMinimumAuto | kAxisMaximumAuto | kAxisStepAuto | kAxisMinorAuto;

struct Extents {
  double minimum, maximum;
};
Extents gExtents{0, 1};
bool gExtremesCalled = false;

PWStatus FixedExtremes(AxisScale* scale) {
  gExtremesCalled = true;
  scale->dataMinimum = gExtents.minimum;
  scale->dataMaximum = gExtents.maximum;
  scale->smallestPositive = gExtents.minimum > 0 ? gExtents.minimum : 1e300;
  return kStatusOK;
}

AxisRecord Axis(uint32_t flags, double minimum = 0, double maximum = 0, double step = 0) {
  AxisRecord a{};
  a.flags = kAxisValue | flags;
  a.startValue = minimum;
  a.endValue = maximum;
  a.majorStep = step;
  a.inUse = 1;
  return a;
}

class AxisScaling : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t type = 2, uint32_t chartFlags = 0, int16_t series = 1, int16_t points = 3) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = chartFlags;
    chart.seriesCount = series;
    chart.pointCount = points;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // A role's range summary: base minimum, maximum, smallest positive, then the overlay's.
  void Summary(int16_t role, double mn, double mx, double sp, double omn = 1e300, double omx = -1e300,
               double osp = 1e300) {
    uint8_t r[kRangeSummaryRecordSize] = {};
    PutF64LE(r, mn), PutF64LE(r + 16, mx), PutF64LE(r + 32, sp);
    PutF64LE(r + 48, omn), PutF64LE(r + 64, omx), PutF64LE(r + 80, osp);
    ASSERT_EQ(KeyedStorePut(CurrentChart().rangeSummary, 0, role, r, sizeof r), kStatusOK);
  }
  // The extremes that the default procedure gathers for an axis.
  AxisScale Gathered(int16_t axis, uint32_t axisFlags = 0, PWStatus expected = kStatusOK) {
    AxisRecord record = Axis(axisFlags);
    AxisScale scale;
    scale.axis = &record;
    scale.axisIndex = axis;
    GetChartRecord(kOverlayRecordId, 0, 0, scale.overlayRecord, sizeof scale.overlayRecord);
    GetChartRecord(kOverlayChartRecordId, 0, 0, scale.overlayChart, sizeof scale.overlayChart);
    EXPECT_EQ(GatherAxisExtremes(&scale), expected);
    scale.axis = nullptr;
    return scale;
  }
  int16_t lastId_ = 0;
};

struct ScaleCase {
  const char* what;
  uint32_t flags;
  double minimum, maximum, step;  // the fixed values
  Extents data;
  PWStatus status;
  double wantStep, wantMinimum, wantMaximum;
  int16_t wantMinor, wantTotal;
};

TEST_F(AxisScaling, StepSearchAndAutomaticEnds) {
  Make();
  const ScaleCase cases[] = {
      {"1-2-5 search", kAllAuto, 0, 0, 0, {3, 87}, 0, 10, 0, 90, 5, 45},
      {"zero not forced", kAllAuto | kAxisZeroOptional, 0, 0, 0, {23, 87}, 0, 10, 20, 90, 5, 35},
      {"negative data", kAllAuto, 0, 0, 0, {-12, -2}, 0, 2, -12, 0, 4, 24},
      {"five intervals", kAllAuto | kAxisFiveIntervals, 0, 0, 0, {0, 87}, 0, 20, 0, 100, 4, 20},
      {"angular", kAllAuto | kAxisAngular, 0, 0, 0, {0, 100}, 0, 30, 0, 360, 3, 36},
      {"log decades", kAllAuto | kAxisLogarithmic, 0, 0, 0, {0, 3}, 0, 1, 0, 3, 9, 27},
      {"fixed maximum 0", kAllAuto & ~kAxisMaximumAuto, 0, 0, 0, {10, 50}, 0, 5, 50, 0, 5, 50},
      {"fixed maximum 5", kAllAuto & ~kAxisMaximumAuto, 0, 5, 0, {10, 50}, 0, 0.5, 0, 5, 5, 50},
      {"fixed ends equal", kAxisStepAuto, 4, 4, 0, {10, 50}, kStatusAxisNotScalable, 0, 4, 4, 0, 0},
      {"angular ends too far", kAxisStepAuto | kAxisAngular, 0, 720, 0, {0, 1}, kStatusAxisNotScalable,
       0, 0, 720, 0, 0},
      // A range of less than a tenth of a decade still gets a decade step.
      {"narrow log range", kAllAuto | kAxisLogarithmic | kAxisZeroOptional, 0, 0, 0, {2, 2.004}, 0, 1, 2,
       3, 9, 9},
      // A fixed step of 0 is searched for as an automatic one.
      {"fixed step 0", kAllAuto & ~kAxisStepAuto, 0, 0, 0, {3, 87}, 0, 10, 0, 90, 5, 45},
      {"fixed step 25", kAllAuto & ~kAxisStepAuto, 0, 0, 25, {3, 87}, 0, 25, 0, 100, 5, 20},
      {"nothing gathered", kAllAuto, 0, 0, 0, {1e300, -1e300}, 0, 0.1, 0, 1, 5, 50},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    gExtents = c.data;
    AxisRecord a = Axis(c.flags, c.minimum, c.maximum, c.step);
    const AxisRecord before = a;
    ASSERT_EQ(AutoScaleAxis(&a, 1, 1, FixedExtremes), c.status);
    if (c.status) {
      EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0) << "a failure leaves the first state";
      continue;
    }
    EXPECT_DOUBLE_EQ(a.majorStep, c.wantStep);
    EXPECT_DOUBLE_EQ(a.startValue, c.wantMinimum);
    EXPECT_DOUBLE_EQ(a.endValue, c.wantMaximum);
    EXPECT_EQ(a.minorCount, c.wantMinor);
    EXPECT_EQ(a.minorTotal, c.wantTotal);
    if (c.flags & kAxisMinimumAuto) {
      EXPECT_EQ(a.computedMinimum, a.startValue);
    }
    if (c.flags & kAxisMaximumAuto) {
      EXPECT_EQ(a.computedMaximum, a.endValue);
    }
  }
}

TEST_F(AxisScaling, ReversedAxesComeBackExchanged) {
  Make();
  gExtents = {3, 87};
  for (bool arrivedReversed : {false, true}) {
    AxisRecord a = Axis(kAllAuto | kAxisReversed, arrivedReversed ? 5 : 0, arrivedReversed ? 0 : 5);
    ASSERT_EQ(AutoScaleAxis(&a, 1, 1, FixedExtremes), kStatusOK);
    EXPECT_EQ(a.startValue, 90);
    EXPECT_EQ(a.endValue, 0);
    EXPECT_EQ(a.computedMinimum, 90);
    EXPECT_EQ(a.computedMaximum, 0);
  }
  // Never exchanged with the flag that forbids it, nor on a chart with chart flag 4.
  AxisRecord kept = Axis(kAllAuto | kAxisReversed | kAxisNoReversalExchange);
  ASSERT_EQ(AutoScaleAxis(&kept, 1, 1, FixedExtremes), kStatusOK);
  EXPECT_EQ(kept.startValue, 0);
  EXPECT_EQ(kept.endValue, 90);
}

TEST_F(AxisScaling, SecondaryAxisFollowsItsPrimary) {
  Make();
  AxisRecord primary = Axis(kAxisSecondaryFollows | kAxisLogarithmic | kAxisReversed, 10, 2, 2);
  primary.minorCount = 4;
  primary.dateMajorUnit = 6;
  primary.dateMinorUnit = 5;
  primary.dateFormat = 0x1234;
  primary.computedMinimum = 11;
  primary.computedMaximum = 3;
  ASSERT_EQ(SetChartRecord(kAxisRecordId, 1, 0, &primary, sizeof primary), kStatusChartRecordAbsent);
  ASSERT_EQ(harness().PutRecord(-44, 1, 0, RecordBytes(48).U8(6, 3)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-4, 1, 0, RecordBytes(40).U32(32, 8).I16(36, 1)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-3, 1, 0, RecordBytes(40).U32(32, 8).I16(36, 0)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-6, 2, 0, RecordBytes(40).U32(32, 2).I16(36, 7)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-6, 1, 0, RecordBytes(40).U32(32, 1).I16(36, 1)), kStatusOK);

  gExtremesCalled = false;
  AxisRecord secondary = Axis(kAllAuto);
  ASSERT_EQ(AutoScaleAxis(&secondary, 2, 1, FixedExtremes), kStatusOK);
  EXPECT_FALSE(gExtremesCalled);
  EXPECT_EQ(secondary.flags, kAllAuto | kAxisValue | kAxisLogarithmic | kAxisReversed);
  EXPECT_EQ(secondary.startValue, 10);
  EXPECT_EQ(secondary.endValue, 2);
  EXPECT_EQ(secondary.majorStep, 2);
  EXPECT_EQ(secondary.minorCount, 4);
  EXPECT_EQ(secondary.dateMajorUnit, 6);
  EXPECT_EQ(secondary.dateMinorUnit, 5);
  EXPECT_EQ(secondary.dateFormat, 0x1234);
  EXPECT_EQ(secondary.computedMinimum, 11);
  EXPECT_EQ(secondary.computedMaximum, 3);
  EXPECT_EQ(secondary.axisId, 2);

  uint8_t label[48] = {};
  EXPECT_EQ(GetChartRecord(-44, 2, 0, label, sizeof label), kStatusOK);
  EXPECT_EQ(label[6], 3);
  uint8_t line[40] = {};
  EXPECT_EQ(GetChartRecord(-4, 2, 0, line, sizeof line), kStatusOK);  // shown: copied
  EXPECT_EQ(GetChartRecord(-3, 2, 0, line, sizeof line), kStatusChartRecordAbsent);  // not shown
  EXPECT_EQ(GetChartRecord(-6, 2, 0, line, sizeof line), kStatusOK);
  EXPECT_EQ(GetI16LE(line + 36), 7);  // its own stays

  // Without the primary's flag, and on axes other than 2 and 4, the axis is scaled itself.
  primary.flags &= ~kAxisSecondaryFollows;
  ASSERT_EQ(SetChartRecord(kAxisRecordId, 1, 0, &primary, sizeof primary), kStatusOK);
  gExtents = {3, 87};
  AxisRecord own = Axis(kAllAuto);
  ASSERT_EQ(AutoScaleAxis(&own, 2, 1, FixedExtremes), kStatusOK);
  EXPECT_TRUE(gExtremesCalled);
  EXPECT_EQ(own.endValue, 90);
}

TEST_F(AxisScaling, DateAxesAreDetectedFromTheirFirstCell) {
  HarnessChart chart;
  chart.pointCount = 2;
  chart.values = {{0, 0}};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  Summary(kRoleFirstColumn, 86400, 10 * 86400, 86400);
  CellRecord cell;
  cell.SetNumber(86400, 0x8100, true);
  ASSERT_EQ(SetCellGrowing(harness().cells(), &cell, 1, 1), kStatusOK);
  AxisRecord a = Axis(kAllAuto);
  ASSERT_EQ(AutoScaleAxis(&a, 1, 0, nullptr), kStatusOK);
  EXPECT_TRUE(a.flags & kAxisDate);
  EXPECT_EQ(a.dateMajorUnit, 4);
  // Keeping the kind leaves the flag; a plain number clears it.
  AxisRecord kept = Axis(kAllAuto | kAxisDate);
  ASSERT_EQ(AutoScaleAxis(&kept, 1, 0, nullptr), kStatusOK);
  ASSERT_TRUE(kept.flags & kAxisDate);
  chart.id = 2;
  chart.values = {{86400, 0}};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  Summary(kRoleFirstColumn, 86400, 10 * 86400, 86400);
  AxisRecord stays = Axis(kAllAuto | kAxisDate);
  ASSERT_EQ(AutoScaleAxis(&stays, 1, 1, nullptr), kStatusOK);
  EXPECT_TRUE(stays.flags & kAxisDate);
  AxisRecord plain = Axis(kAllAuto | kAxisDate);
  ASSERT_EQ(AutoScaleAxis(&plain, 1, 0, nullptr), kStatusOK);
  EXPECT_FALSE(plain.flags & kAxisDate);
  EXPECT_EQ(plain.endValue, 900000);
}

TEST_F(AxisScaling, DateAxisOfOneValueGetsASecond) {
  Make();
  gExtents = {86400 * 400.0, 86400 * 400.0};
  AxisRecord a = Axis(kAllAuto | kAxisDate);
  ASSERT_EQ(AutoScaleAxis(&a, 1, 1, FixedExtremes), kStatusOK);
  EXPECT_EQ(a.endValue - a.startValue, 1.0);
}

TEST_F(AxisScaling, ExtremesOfRolesStacksAndLogAxes) {
  Make();
  Summary(kRoleFirstColumn, -4, 40, 2, 100, 200, 100);
  AxisScale s = Gathered(1);
  EXPECT_EQ(s.dataMinimum, -4);
  EXPECT_EQ(s.dataMaximum, 40);
  // The logarithm of the smallest positive value and of the maximum.
  s = Gathered(1, kAxisLogarithmic);
  EXPECT_DOUBLE_EQ(s.dataMinimum, std::log10(2.0));
  EXPECT_DOUBLE_EQ(s.dataMaximum, std::log10(40.0));
  // No positive value: nothing to take the logarithm of, the scaling takes 0..1.
  Summary(kRoleFirstColumn, -4, -1, 1e300);
  s = Gathered(1, kAxisLogarithmic);
  EXPECT_GT(s.dataMinimum, s.dataMaximum);
  // A missing role is the store's error.
  ASSERT_EQ(KeyedStoreDelete(CurrentChart().rangeSummary, 0, kRoleFirstColumn), kStatusOK);
  Gathered(1, 0, kStatusNotFound);
}

TEST_F(AxisScaling, StackedChartsTakeTheirTotals) {
  HarnessChart chart;
  chart.flags = kChartFlagStacked;
  chart.seriesCount = 2;
  chart.pointCount = 3;
  chart.values = {{1, 5, -2}, {4, 2, -6}};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  AxisScale s = Gathered(1);
  EXPECT_EQ(s.dataMaximum, 7);
  EXPECT_EQ(s.dataMinimum, 0);  // negative totals count only with chart flag 0x200000
  EXPECT_EQ(s.smallestPositive, 5);
}

TEST_F(AxisScaling, MultiColumnChartsMergeTheirRoles) {
  Make(20);  // range chart: first, second and third columns
  Summary(kRoleFirstColumn, 5, 6, 5);
  Summary(kRoleSecondColumn, -3, 4, 1);
  Summary(kRoleThirdColumn, 2, 30, 2);
  AxisScale s = Gathered(1);
  EXPECT_EQ(s.dataMinimum, -3);
  EXPECT_EQ(s.dataMaximum, 30);
  // The histogram reads a missing second column as zeros; the high-low chart fails without it.
  Make(49);
  Summary(kRoleFirstColumn, 5, 6, 5);
  s = Gathered(1);
  EXPECT_EQ(s.dataMinimum, 0);
  EXPECT_EQ(s.dataMaximum, 6);
  Make(10);
  Summary(kRoleFirstColumn, 5, 6, 5);
  Gathered(1, 0, kStatusNotFound);
}

TEST_F(AxisScaling, VectorFormsWidenTheExtremes) {
  struct Case {
    int16_t form;
    int16_t axis;
    double minimum, maximum;
  };
  // Second column 10..20 on axes 1 and 2; the vector columns: third 1..3, fourth -5..-2.
  const Case cases[] = {
      {1, 1, 5, 20},    // fourth column, all negative: the minimum moves down by its magnitude
      {1, 3, 0, 23},    // third column, all positive: the maximum moves up
      {2, 1, -5, 20},   // the fourth column merged
      {3, 1, 7, 23},    // the third column's magnitude both ways
      {3, 5, 0, 3},     // axes 5 and above: 0 to the magnitude
      {9, 1, 10, 20},   // another form: nothing added
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << c.form << " axis " << c.axis);
    Make(44);
    Summary(kRoleFirstColumn, 0, 20, 1);
    Summary(kRoleSecondColumn, 10, 20, 10);
    Summary(kRoleThirdColumn, 1, 3, 1);
    Summary(kRoleFourthColumn, -5, -2, 1e300);
    ASSERT_EQ(harness().PutRecord(kVectorOptionsRecordId, 0, 0, RecordBytes(48).I16(2, c.form)), kStatusOK);
    const AxisScale s = Gathered(c.axis);
    EXPECT_EQ(s.dataMinimum, c.minimum);
    EXPECT_EQ(s.dataMaximum, c.maximum);
  }
}

TEST_F(AxisScaling, DataRolesAndPartsOfAxes) {
  struct RoleCase {
    int16_t type;
    uint32_t chartFlags;
    int16_t axis;
    int16_t role;
  };
  const RoleCase roles[] = {
      {2, 0, 1, kRoleFirstColumn},
      {2, 0x10000, 1, kRoleSecondColumn},
      {2, 0x10000, 3, kRoleFirstColumn},
      {2, 0x10000 | 0x20, 3, kRoleSecondColumn},
      {2, 0x10000, 5, kRoleThirdColumn},
      {64, 0, 5, kRoleSecondColumn},
      {2, 0x80, 1, kRoleSecondColumn},
      {2, 0x80, 3, kRoleFirstColumn},
      {21, 0x80, 1, kRoleFirstColumn},
      {2, 0x180, 5, kRoleThirdColumn},
      {2, 0x180, 4, kRoleFirstColumn},
  };
  for (const RoleCase& c : roles) {
    Make(c.type, c.chartFlags);
    EXPECT_EQ(AxisDataRole(c.axis), c.role) << c.type << " " << c.chartFlags << " axis " << c.axis;
  }

  Make(2, kChartFlagStacked);
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  EXPECT_EQ(DataPartsForAxis(4, 0, nullptr), kPartBaseStacks);  // no overlay: the base on every axis
  Make(64);
  EXPECT_EQ(DataPartsForAxis(5, 0, nullptr), kPartBaseValues);

  // An overlay of line series on the secondary value axis.
  Make(2, 0, 3);
  ASSERT_EQ(harness().PutRecord(kOverlayRecordId, 0, 0, RecordBytes(8).U32(0, 1).I16(4, 3).I16(6, 2)), kStatusOK);
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  ASSERT_EQ(GetOverlayChartType(), 3);
  const uint8_t overlayStacked[80] = {0, 0, 0, 0, 1};
  EXPECT_EQ(DataPartsForAxis(1, 1, nullptr), kPartBaseValues);
  EXPECT_EQ(DataPartsForAxis(3, 1, nullptr), kPartBaseValues | kPartOverlayValues);
  EXPECT_EQ(DataPartsForAxis(3, 1, overlayStacked), kPartBaseValues | kPartOverlayStacks);
  EXPECT_EQ(DataPartsForAxis(2, 1, nullptr), kPartOverlayValues);
  EXPECT_EQ(DataPartsForAxis(5, 1, nullptr), 0);
}

}  // namespace

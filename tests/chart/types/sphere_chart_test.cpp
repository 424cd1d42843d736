// The sphere step: one circle a point at its x and y value, as wide as its size on axis 5 makes
// it by length, area or volume; points the size or the segment clip reject; broken axes; the
// type's declarations.
#include "chart/types/sphere_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_steps.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "objects/object_list.h"

#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::BreakBytes;
using pwtest::KeyedDumpLines;

// Make stores a whole chart with its three axes and the size options, Axis may then replace one of
// those axes, and Build scales what is stored before it makes the spheres. A changed axis or an
// added break has to go in between Make and Build: Make writes axes 1, 3 and 5 afresh, and Build
// reads them.
class Spheres : public pwfake::ChartHarnessTest {
 protected:
  // One series: its x values in row 1, y values in row 2, sizes in row 3.
  void Make(std::vector<double> x = {1, 2, 4}, std::vector<double> y = {3, 2, 4}, std::vector<double> sizes = {5, 10, 0},
            int16_t mode = 1, uint32_t flags = 0) {
    HarnessChart chart;
    // A test may call Make several times, and the counter gives each chart a new id. gtest
    // constructs a new fixture for each test, so the ids start again at 1.
    chart.id = ++lastId_;
    chart.type = kSphereChartType;
    chart.flags = flags;
    chart.frame = {0, 0, 51200, 76800};
    chart.seriesCount = 1;
    chart.pointCount = int16_t(x.size());
    chart.values = {x};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    const int32_t n = int32_t(x.size());
    // The last argument of the role is the row its cells stand in: the loop below puts y into row
    // 2 and the sizes into row 3.
    ASSERT_EQ(harness().PutRole(int16_t(kRoleSecondColumn + 1), 0, n, 1, 2), kStatusOK);
    ASSERT_EQ(harness().PutRole(int16_t(kRoleThirdColumn + 1), 0, n, 1, 3), kStatusOK);
    // The length of x sets the number of points, so y and sizes must hold at least as many values.
    for (int32_t p = 0; p < n; ++p) {
      ASSERT_EQ(harness().PutNumberCell(2, p + 1, y[size_t(p)]), kStatusOK);
      ASSERT_EQ(harness().PutNumberCell(3, p + 1, sizes[size_t(p)]), kStatusOK);
    }
    Axis(1, {.start = 0, .end = 10, .step = 2, .flags = kAxisValue});
    Axis(3, {.start = 0, .end = 10, .step = 2, .flags = kAxisValue});
    Axis(5, {.start = 0, .end = 10, .step = 2, .flags = kAxisValue});
    // 5120 is the diameter of a sphere whose size equals the maximum of axis 5. The word at offset
    // 4 picks the scaling: 1 by length, 2 by area, 3 by volume.
    ASSERT_EQ(harness().PutRecord(kSizeKeyOptionsRecordId, 0, 0, RecordBytes(64).I32(0, 5120).I16(4, mode)), kStatusOK);
  }
  void Axis(int16_t axis, const pwtest::AxisSpec& spec) {
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, AxisBytes(spec)), kStatusOK);
  }
  PWStatus Build() {
    // ASSERT_EQ needs a function returning void, and Build returns a status, so a failed scaling
    // is recorded here and MakeSpheres runs all the same.
    EXPECT_EQ(ScaleAxes(), kStatusOK);
    return MakeSpheres();
  }
  std::vector<std::string> Made() { return KeyedDumpLines(harness().objectList(), kSphereFormatRecordId); }
  // The diameter of each sphere made.
  std::vector<int32_t> Diameters() {
    std::vector<int32_t> out;
    Handle list = harness().objectList();
    // The list is linked by index, and a negative index ends it. The diameters therefore come out
    // in list order, which is the order of the points.
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (r->elementId == kSphereFormatRecordId) out.push_back(r->bounds.right - r->bounds.left);
    }
    return out;
  }
  int16_t lastId_ = 0;
};

TEST_F(Spheres, EachPointIsACircleAsWideAsItsSizeMakesIt) {
  Make();
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> made = Made();
  ASSERT_EQ(made.size(), 3u);
  // With both axes 0 to 10, x = 1 lies at h = 7680 and y = 3 at v = 51200 - 15360 = 35840. Size 5
  // is half the maximum, so the diameter is 2560 and the box reaches 1280 to each side of that
  // centre.
  EXPECT_EQ(made[0], "kind=4 key=(-152,1,1) flags=0x10000000 bounds=(34560,6400,37120,8960)");
  EXPECT_EQ(made[1].substr(0, made[1].find(" bounds=")), "kind=4 key=(-152,1,2) flags=0x10000000");
  EXPECT_NE(made[1].find("bounds=(38400,12800,43520,17920)"), std::string::npos) << made[1];
  EXPECT_NE(made[2].find("key=(-152,1,3)"), std::string::npos);
  EXPECT_NE(made[2].find("bounds=(30720,30720,30720,30720)"), std::string::npos) << "a size of 0 has diameter 0";
}

TEST_F(Spheres, DiametersByScalingMode) {
  struct Case {
    const char* what;
    int16_t mode;
    std::vector<double> sizes;
    std::vector<int32_t> diameters;
  } cases[] = {
      {"by length: D at the maximum, larger above it", 1, {5, 10, 20}, {2560, 5120, 10240}},
      {"below the minimum is skipped", 1, {-1, 10, 2}, {5120, 1024}},
      {"by area: 0 at the minimum, D at the maximum", 2, {0, 10, 2.5}, {0, 5120, 2560}},
      {"by volume", 3, {0, 10, 1.25}, {0, 5120, 2560}},
      {"an unknown mode makes none", 4, {0, 10, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make({1, 2, 4}, {3, 2, 4}, c.sizes, c.mode);
    ASSERT_EQ(Build(), kStatusOK);
    // By length 2 of 10 gives 5120 * 0.2 = 1024, by area 2.5 of 10 gives 5120 * sqrt(0.25) = 2560,
    // and by volume 1.25 of 10 gives 5120 * cbrt(0.125) = 2560. A skipped size leaves no entry, so
    // {-1, 10, 2} yields two diameters, while a size of 0 still yields one.
    EXPECT_EQ(Diameters(), c.diameters);
  }
}

TEST_F(Spheres, ASizeAxisTheScaleCannotDivideByMakesNone) {
  // By length the maximum of the axis is 0; by area and by volume its start equals its end. Size 5
  // is not below the minimum in any case, so it is the axis and not the skipping of small sizes
  // that empties the list.
  struct Case {
    int16_t mode;
    double start, end;
  } cases[] = {{1, -10, 0}, {2, 5, 5}, {3, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Make({1, 2, 4}, {3, 2, 4}, {5, 5, 5}, c.mode);
    Axis(5, {.start = c.start, .end = c.end, .step = 1});
    ASSERT_EQ(Build(), kStatusOK);
    EXPECT_TRUE(Made().empty());
  }
}

TEST_F(Spheres, WithABreakInAxisOneEachSphereIsMadeInItsOwnSegmentOnly) {
  Make();
  // The break from 2.5 to 2.8 parts x = 1 and 2 from x = 4, and no point lies inside it, so both
  // segments have a sphere to make.
  Axis(1, {.start = 0, .end = 10, .step = 2, .flags = kAxisValue, .breaks = 1});
  ASSERT_EQ(harness().PutRecord(kAxisBreakRecordId, 1, 0, BreakBytes({.lower = 2.5, .upper = 2.8})), kStatusOK);
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> made = Made();
  ASSERT_EQ(made.size(), 3u) << "tried twice, drawn once";
  EXPECT_FALSE(CurrentChartFlagsWord() & kChartFlagBrokenAxes) << "the clip flag ends as it began";
}

// The plot frame holds every sphere: one that crosses it is cut along it (a polygon of the
// circle's part inside, its key and format kept), one wholly beyond it is not drawn.
TEST_F(Spheres, ASphereCrossingThePlotFrameIsCutAlongIt) {
  // The radius at size 10 is 2560. The centre of the corner case is v = 0, h = 76800, which leaves
  // 0 to 2560 down and 74240 to 76800 across. In the last case x = 12 lies at h = 92160 with a
  // radius of 512, so the circle starts at 91648, past the frame's 76800.
  struct Case {
    const char* what;
    double x, y, size;
    int made;  // 0 none, 4 the circle, 25 the cut polygon
    LRect bounds;
  } cases[] = {
      {"inside", 5, 5, 10, 4, {23040, 35840, 28160, 40960}},
      {"on the top right corner: its quarter inside", 10, 10, 10, 25, {0, 74240, 2560, 76800}},
      {"across the left edge: its right half", 0, 5, 10, 25, {23040, 0, 28160, 2560}},
      {"beyond the right edge", 12, 5, 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make({c.x}, {c.y}, {c.size});
    ASSERT_EQ(Build(), kStatusOK);
    Handle list = harness().objectList();
    std::vector<ObjectRecord> spheres;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      if (ObjectRecordAt(list, i)->elementId == kSphereFormatRecordId) spheres.push_back(*ObjectRecordAt(list, i));
    ASSERT_EQ(spheres.size(), c.made ? 1u : 0u);
    if (!c.made) continue;
    const ObjectRecord& r = spheres.front();
    EXPECT_EQ(r.kind, c.made);
    // In a chart object chartId and chartPart hold the second and third numbers of the key, here
    // series 1 and point 1; they are not the id of the chart, which grows with each case.
    EXPECT_EQ(r.chartId, 1);
    EXPECT_EQ(r.chartPart, 1);
    EXPECT_TRUE(r.flags & 0x10000000u);
    // A polygon's bounds round out by a unit or two.
    EXPECT_NEAR(r.bounds.top, c.bounds.top, 64);
    EXPECT_NEAR(r.bounds.left, c.bounds.left, 64);
    EXPECT_NEAR(r.bounds.bottom, c.bounds.bottom, 64);
    EXPECT_NEAR(r.bounds.right, c.bounds.right, 64);
    // The tolerance of 64 above would let a cut polygon stick out of the frame a little; these
    // four checks hold it inside exactly.
    EXPECT_GE(r.bounds.top, 0);
    EXPECT_GE(r.bounds.left, 0);
    EXPECT_LE(r.bounds.bottom, 51200);
    EXPECT_LE(r.bounds.right, 76800);
  }
}

TEST_F(Spheres, AHorizontalChartPutsTheXValuesOnTheVerticalAxis) {
  // Chart flag 0x20 turns the chart. The radius of the first sphere is 1280, so the centre at v
  // 46080, h 23040 gives 44800 to 47360 down and 21760 to 24320 across.
  Make({1, 2, 4}, {3, 2, 4}, {5, 10, 0}, 1, 0x20);
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> made = Made();
  ASSERT_EQ(made.size(), 3u);
  // x = 1 on axis 1 (v 46080), y = 3 on axis 3 (h 23040).
  EXPECT_NE(made[0].find("bounds=(44800,21760,47360,24320)"), std::string::npos) << made[0];
}

TEST_F(Spheres, TheTypesOperations) {
  Make();
  EXPECT_EQ(GetTypeDraw(kSphereChartType), &SphereChartGenerate);
  EXPECT_EQ(GetTypeDeclare(kSphereChartType), &SphereChartDeclare);
  ASSERT_EQ(SphereChartDeclare(), kStatusOK);
  uint8_t axis[216] = {};
  EXPECT_LE(GetChartRecord(kAxisRecordId, 5, 0, axis, sizeof axis), kStatusOK) << "axis 5 is declared";
  // The generate operation builds the spheres among the frame parts.
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  // Build goes straight to MakeSpheres and does without ticks; the generate operation also makes
  // the frame parts, so the three axes get their tick lists first.
  for (int16_t axis : {1, 3, 5}) ASSERT_EQ(harness().PutTickList(axis, {{0}, {5}, {10}}), kStatusOK);
  ASSERT_EQ(SphereChartGenerate(), kStatusOK);
  EXPECT_EQ(Made().size(), 3u);
}

}  // namespace

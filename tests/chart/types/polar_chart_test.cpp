// The polar chart on a square frame: its spokes, grid circles, angular grid lines, radial ticks,
// tick labels and the series placed by its mapping, and the records' defaults.
#include "chart/types/polar_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/symbols.h"
#include "chart/types/line_charts.h"
#include "objects/kinds/arc_shape.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/least_forms.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::KeyedDumpLines;

constexpr uint32_t kFlags = 0x88 | kChartFlagLines;  // the type's flags, with the series lines

// A grid circle as built: sub and subsub are the object's chartId and chartPart, and the angles
// are in 1/256 of a degree.
struct Arc {
  int16_t sub, subsub;
  int32_t radiusV, radiusH, start, end;
  uint32_t flags;
};

class PolarChart : public pwfake::ChartHarnessTest {
 protected:
  pwtest::LeastFontManager leastFonts_;
  // One series: distances in row 1, angles in row 2; axis 3 at 0 to 10 by 2, axis 1 at the range.
  void Make(std::vector<double> distances, std::vector<double> angles, double angularEnd = 360) {
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = kPolarChartType;
    chart.flags = kFlags;
    chart.frame = {0, 0, 51200, 51200};
    chart.pointCount = int16_t(distances.size());
    chart.values = {distances};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    // HarnessChart carries only the distances, so the angles are written to row 2 by hand, with
    // columns counted from 1. Range list 0x1301 then names that row, and both are in place before
    // Gather runs.
    for (size_t p = 0; p < angles.size(); ++p) harness().sheet().PutNumber(2, int32_t(p + 1), angles[p]);
    ASSERT_EQ(harness().PutRangeList(0x1301, {{0, {2, 1, 2, int32_t(angles.size())}}}), kStatusOK);
    ASSERT_EQ(harness().Gather(), kStatusOK);
    SetTypeDefaults(kPolarChartType, DefaultPolarRecord);
    // Axis 3 is the radial one and axis 1 the angular one. Their records and the tick lists below
    // have to agree, as the steps of 2 and 60 are written out in both.
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
    Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = angularEnd, .step = 60, .flags = kAxisValue | kAxisAngular}));
    std::vector<pwfake::HarnessTick> radial, angular;
    for (double v = 0; v <= 10; v += 2) radial.push_back({v});
    for (double v = 0; v <= angularEnd; v += 60) angular.push_back({v});
    ASSERT_EQ(harness().PutTickList(3, radial), kStatusOK);
    ASSERT_EQ(harness().PutTickList(1, angular), kStatusOK);
  }
  // This replaces the whole options record, so flags must hold every bit the test wants, and it
  // has to follow Make, which starts a new chart.
  void Options(uint32_t flags, double start = 90) {
    Put(kPolarOptionsRecordId, 0, RecordBytes(kPolarOptionsSize).U32(0, flags).F64(8, start));
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r, int16_t subsub = 0) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  std::vector<std::string> Lines(int16_t id) { return KeyedDumpLines(harness().objectList(), id); }
  std::vector<Arc> Arcs() {
    std::vector<Arc> out;
    Handle list = harness().objectList();
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord r = *ObjectRecordAt(list, i);
      if (r.kind == kKindArc && r.elementId == -3)
        out.push_back({r.chartId, r.chartPart, ArcVerticalRadius(&r), ArcHorizontalRadius(&r), ArcStartAngle(&r),
                       ArcEndAngle(&r), r.flags});
      i = r.next;
    }
    return out;
  }
  // The texts of the tick labels of an axis, in drawing order.
  std::vector<std::string> LabelTexts(int16_t axis) {
    std::vector<std::string> out;
    // The comma at the end keeps an axis number from matching a longer one that starts with the
    // same digit.
    const std::string key = "key=(-70," + std::to_string(axis) + ",";
    for (const std::string& line : Lines(kPolarTickLabelRecordId)) {
      if (line.find(key) == std::string::npos) continue;
      // The text starts 6 characters on, past text=" itself, and ends at the next quote. A label
      // without a text gives an empty entry, so the count still fits.
      const size_t at = line.find("text=\"");
      out.push_back(at == std::string::npos ? "" : line.substr(at + 6, line.find('"', at + 6) - at - 6));
    }
    return out;
  }
  int16_t lastId_ = 0;
};

TEST_F(PolarChart, TheDefaultFrameAndASeries) {
  Make({5, 10, 5}, {0, 90, 180});
  ASSERT_EQ(GeneratePolarChart(), kStatusOK);
  const std::vector<std::string> spokes = Lines(kAxisRecordId);
  ASSERT_EQ(spokes.size(), 1u);
  EXPECT_NE(spokes[0].find("kind=3 key=(-2,3,0)"), std::string::npos) << spokes[0];
  // The spoke runs level from the centre to the right edge, which is three o'clock.
  EXPECT_NE(spokes[0].find("bounds=(25600,25600,25600,51200)"), std::string::npos) << spokes[0];
  const std::vector<Arc> arcs = Arcs();
  // There are six radial ticks but five circles: the one at 0 would have no radius.
  ASSERT_EQ(arcs.size(), 5u);
  for (size_t i = 0; i < arcs.size(); ++i) {
    // The outermost circle comes first. A step of 2 out of 10 is 5120 of the 25600 radius, so the
    // radii are 25600, 20480, 15360, 10240 and 5120.
    const int32_t r = 25600 - int32_t(i) * 5120;
    EXPECT_EQ(arcs[i].sub, 3);
    EXPECT_EQ(arcs[i].radiusV, r) << i;
    EXPECT_EQ(arcs[i].radiusH, r) << i;
    // The start is 90 * 256 = 23040, three o'clock counted from twelve. A full turn is 92160, and
    // going counter-clockwise subtracts it: 23040 - 92160 = -69120.
    EXPECT_EQ(arcs[i].start, 23040);
    EXPECT_EQ(arcs[i].end, -69120);
    EXPECT_EQ(arcs[i].flags & 0x1800u, 0x1800u);
  }
  const std::vector<std::string> series = Lines(kSeriesLineRecordId);
  ASSERT_EQ(series.size(), 1u);
  // Distance 5 of 10 is 12800 from the centre, so the points are at three o'clock halfway out, at
  // the top edge, and at nine o'clock halfway out. The middle one appears twice since each of the
  // two segments lists both its ends.
  EXPECT_EQ(series[0],
            "kind=24 key=(-22,1,0) flags=0x10002000 bounds=(0,12800,25600,38400) points=4:(25600,38400) (0,25600) "
            "(0,25600) (25600,12800)");
}

TEST_F(PolarChart, DirectionAndRangeOfTheAngles) {
  struct Case {
    const char* what;
    uint32_t options;
    double angularEnd;
    const char* points;
    // Clockwise adds the turn, 23040 + 92160 = 115200, and a half turn subtracts 46080, giving
    // -23040. The points of the half turn are the same as for the full one, because angles are
    // taken as degrees and not scaled to the range.
    int32_t arcEnd;
  } cases[] = {
      {"counter-clockwise from three o'clock", 0x48, 360, "points=4:(25600,38400) (0,25600) (0,25600) (25600,12800)",
       -69120},
      {"clockwise", 0x148, 360, "points=4:(25600,38400) (51200,25600) (51200,25600) (25600,12800)", 115200},
      {"a half turn draws half circles", 0x48, 180, "points=4:(25600,38400) (0,25600) (0,25600) (25600,12800)", -23040},
  };
  for (const Case& c : cases) {
    Make({5, 10, 5}, {0, 90, 180}, c.angularEnd);
    Options(c.options);
    ASSERT_EQ(GeneratePolarChart(), kStatusOK) << c.what;
    const std::vector<std::string> series = Lines(kSeriesLineRecordId);
    ASSERT_EQ(series.size(), 1u) << c.what;
    EXPECT_NE(series[0].find(c.points), std::string::npos) << c.what << ": " << series[0];
    const std::vector<Arc> arcs = Arcs();
    ASSERT_FALSE(arcs.empty()) << c.what;
    EXPECT_EQ(arcs[0].end, c.arcEnd) << c.what;
  }
}

TEST_F(PolarChart, TheFirstAndLastAngularLabels) {
  // Bit 0x40 brings the first label and 0x80 the last. On a full turn 0 and 360 degrees fall on
  // the same spot, so with neither bit both are left out.
  struct Case {
    uint32_t options;
    std::vector<std::string> angular;
  } cases[] = {
      {0x08, {"60°", "120°", "180°", "240°", "300°"}},
      {0x48, {"0°", "60°", "120°", "180°", "240°", "300°"}},
      {0x88, {"60°", "120°", "180°", "240°", "300°", "360°"}},
  };
  for (const Case& c : cases) {
    Make({5}, {0});
    Options(c.options);
    ASSERT_EQ(GeneratePolarChart(), kStatusOK) << c.options;
    EXPECT_EQ(LabelTexts(1), c.angular) << c.options;
  }
}

TEST_F(PolarChart, TheCentreValueIsWrittenOnceOverSeveralSpokes) {
  Make({5}, {0});
  Options(0x48 | kPolarSpokeTwelveOClock | kPolarSpokeSixOClock);
  ASSERT_EQ(GeneratePolarChart(), kStatusOK);
  // The base flags 0x48 give the three o'clock spoke, and the two named flags add one each.
  EXPECT_EQ(Lines(kAxisRecordId).size(), 3u);
  const std::vector<std::string> radial = LabelTexts(3);
  // Six ticks on the first spoke, five on each further one.
  ASSERT_EQ(radial.size(), 16u);
  // All spokes start at the centre, so a zero on each would be written over the others. The outer
  // ends lie apart, and there each spoke keeps its own 10.
  EXPECT_EQ(std::count(radial.begin(), radial.end(), "0"), 1);
  EXPECT_EQ(std::count(radial.begin(), radial.end(), "10"), 3);
}

TEST_F(PolarChart, RadialTicksCrossTheSpoke) {
  Make({5}, {0});
  // Major ticks on both sides of the three o'clock spoke, 1536 long each way.
  Put(-5, 3, RecordBytes(40).U32(32, 0x3));
  ASSERT_EQ(GeneratePolarChart(), kStatusOK);
  const std::vector<std::string> ticks = Lines(-5);
  std::string radial;
  // The angular ticks may share the record id, so the object is picked by its key, axis 3.
  for (const std::string& t : ticks)
    if (t.find("key=(-5,3,0)") != std::string::npos) radial = t;
  ASSERT_FALSE(radial.empty());
  // Six ticks with two ends each make twelve points. On a level spoke the ticks stand upright: v
  // is 25600 + 1536 = 27136 and 25600 - 1536 = 24064, while h moves on by 5120 from tick to tick.
  EXPECT_NE(radial.find("points=12:(27136,25600) (24064,25600) (27136,30720) (24064,30720)"), std::string::npos)
      << radial;
}

TEST_F(PolarChart, MappingAndOffsets) {
  PolarGeometry g;
  g.radialMinimum = 0;
  g.radialMaximum = 10;
  g.angularMinimum = 0;
  g.startAngle = 90;
  g.direction = -1;
  // The half sizes differ, so a mix-up of the two directions would show in the results below.
  g.halfWidth = 25600;
  g.halfHeight = 12800;
  g.centre = {12800, 25600};
  // The angle counted from twelve is 90 - 0 = 90, so the full radius goes to the right: 25600 +
  // 25600 = 51200. At 90 it becomes 0 and the point goes up by the half height, to v 0.
  EXPECT_EQ(PolarPoint(g, 10, 0).h, 51200);
  EXPECT_EQ(PolarPoint(g, 10, 90).v, 0);
  // At the radial minimum the radius is 0, so the angle has no effect and the point is the centre.
  EXPECT_EQ(PolarPoint(g, 0, 45).h, 25600);
  const LPoint one = PerpendicularOffset(256, 1, 100, 100, 0);
  EXPECT_EQ(one.v, 256);
  EXPECT_EQ(one.h, 0);
  const LPoint other = PerpendicularOffset(256, -1, 100, 100, 0);
  EXPECT_EQ(other.v, -256);
  // Without a length there is no direction to stand across, and the offset has to come out as 0.
  const LPoint none = PerpendicularOffset(256, 1, 0, 0, 0);
  EXPECT_EQ(none.v, 0);
  PolarFrame f;
  f.centre = {100, 100};
  f.horizontalScale = f.verticalScale = 10;
  // Here the angle is in radians and the scale is per unit: 5 * 10 = 50 straight up from 100 gives
  // v 50. With a quarter turn as the offset the same point lies to the right, at h 150.
  EXPECT_EQ(PolarToPoint(f, 5, 0).v, 50);
  f.angleOffset = std::acos(-1.0) / 2;
  EXPECT_EQ(PolarToPoint(f, 5, 0).h, 150);
}

TEST_F(PolarChart, RecordDefaults) {
  Make({5}, {0});
  struct Row {
    // Each row names a record by id and sub, then the byte offset and width of one field in it and
    // the default expected there.
    int16_t id, sub;
    int32_t at, width;
    double value;
  } rows[] = {
      {1, 0, 0, 2, 22},     {1, 0, 4, 4, 136},    {2, 3, 32, 4, 0x203C04}, {2, 1, 32, 4, 0x103C04}, {-2, 1, 40, 8, 360},
      {2, 3, 40, 8, 10},    {2, 1, 82, 2, 6},     {2, 3, 112, 2, 1},       {-3, 3, 32, 4, 8},       {3, 1, 32, 4, 0},
      {3, 3, 6, 2, 128},    {4, 3, 1, 1, 48},     {5, 3, 32, 4, 2},        {-6, 3, 6, 2, 64},       {62, 3, 0, 4, 1536},
      {62, 3, 8, 4, 512},   {74, 0, 0, 4, 72},    {74, 0, 8, 8, 90},
  };
  for (const Row& r : rows) {
    uint8_t bytes[216] = {};
    ChartRecordRequest request{r.id, r.sub, 0, bytes, int32_t(sizeof bytes), 0, 0, 0};
    // The defaults are asked for directly, without a stored record in between, and the buffer is
    // cleared for each row so that nothing is left from the one before.
    ASSERT_EQ(DefaultPolarRecord(&request), kStatusOK);
    double v = 0;
    // Every width is widened to a double, which holds 32-bit integers exactly, so one comparison
    // serves all rows. Two-byte fields are read as signed and four-byte ones as unsigned.
    if (r.width == 1) v = bytes[r.at];
    else if (r.width == 2) v = pwbytes::GetI16LE(bytes + r.at);
    else if (r.width == 4) v = pwbytes::GetU32LE(bytes + r.at);
    else v = pwbytes::GetF64LE(bytes + r.at);
    EXPECT_EQ(v, r.value) << r.id << "," << r.sub << " @" << r.at;
  }
}

}  // namespace

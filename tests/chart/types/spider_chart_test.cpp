// The spider chart on a square frame: the series' areas and outlines with missing values, the
// axis lines and their directions, the circles, spokes and ticks, the labels and category
// groups with their decorations, and the category names the data labels use.
#include "chart/types/spider_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "chart/chart_build.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/engine_helpers.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/symbols.h"
#include "chart/types/spider_labels.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "chart/gathered_data.h"
#include "chart/part_overrides.h"
#include "data/cell_table.h"
#include "core/utilities.h"
#include "objects/doc_chart_list.h"
#include "objects/kinds/arc_shape.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/chart/symbol_dump.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/least_forms.h"
#include "tests/support/object_dump.h"
#include "toolbox/pwml.h"

namespace {

using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::DumpPoints;
using pwtest::KeyedDumpLines;

// A missing value in the data of a series. NaN compares unequal even to itself, so it cannot be
// found with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// A copy of the fields the tests look at, with the key's three numbers as id, sub and subsub.
// Being a copy, it stays usable after the next Make has replaced the object list.
struct Shape {
  uint16_t kind;
  int16_t id, sub, subsub;
  uint32_t flags;
  LRect geometry;
  LPoint origin;
};

// Make leaves a chart that SpiderChartGenerate can draw at once: records, defaults and ticks are
// in place and no scaling step is run. A test that wants another axis or label record puts it
// after Make and before generating. The square frame has its centre at 25600, 25600 and a radius
// of 25600, so on an axis from 0 to 10 a value of 1 is 2560 long.
class SpiderChart : public pwfake::ChartHarnessTest {
 protected:
  pwtest::LeastFontManager leastFonts_;
  void Make(std::vector<std::vector<double>> values, uint16_t spiderFlags = 0, std::vector<std::u16string> categories = {},
            uint32_t chartFlags = 0) {
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = kSpiderChartType;
    chart.flags = chartFlags;
    chart.frame = {0, 0, 51200, 51200};
    chart.seriesCount = int16_t(values.size());
    // The first series sets the number of points, so the others must be as long; a missing value
    // is written as kNone and not left out.
    chart.pointCount = int16_t(values.empty() ? 0 : values[0].size());
    chart.values = values;
    chart.categories = categories;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    SetTypeDefaults(kSpiderChartType, SpiderChartDefaults);
    Spider(spiderFlags);
    std::vector<pwfake::HarnessTick> ticks;
    // There is one axis for each point, and each gets the six ticks 0, 2, 4, 6, 8 and 10. The
    // steps are whole numbers, which a double holds exactly, so the loop does reach 10.
    for (double v = 0; v <= 10; v += 2) ticks.push_back({v});
    for (int16_t n = 1; n <= chart.pointCount; ++n) ASSERT_EQ(harness().PutTickList(n, ticks), kStatusOK);
  }
  // Writes the whole spider record, so a second call after Make replaces flags and start angle
  // together. The 768 at offset 24 is the gap between the frame and the labels, which the test of
  // the label ring counts on.
  void Spider(uint16_t flags, double start = 0) {
    Put(kSpiderRecordId, 0, RecordBytes(kSpiderRecordSize).I16(0, int16_t(flags)).F64(8, start).I32(20, 1280).I32(24, 768));
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r, int16_t subsub = 0) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  std::vector<std::string> Lines(int16_t id) { return KeyedDumpLines(harness().objectList(), id); }
  // Without a list it reads the harness's own; the test of the build driver passes the list that
  // BuildChart filled. A list without a header gives an empty result, and the order is the drawing
  // order.
  std::vector<Shape> Shapes(int16_t id, Handle list = nullptr) {
    std::vector<Shape> out;
    if (!list) list = harness().objectList();
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord r = *ObjectRecordAt(list, i);
      if (r.elementId == id) out.push_back({r.kind, r.elementId, r.chartId, r.chartPart, r.flags, r.geometry, r.origin});
      i = r.next;
    }
    return out;
  }
  // One entry for each object with this id, in drawing order. An object without text gives an
  // empty string and is not dropped, so the index of a text matches the index of its shape.
  std::vector<std::string> Texts(int16_t id) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(id)) {
      const size_t at = line.find("text=\"");
      // The six characters text=" are stepped over, and the text runs to the next quotation mark.
      out.push_back(at == std::string::npos ? "" : line.substr(at + 6, line.find('"', at + 6) - at - 6));
    }
    return out;
  }
  // The ids of the objects in drawing order.
  std::vector<int16_t> Order() {
    std::vector<int16_t> out;
    Handle list = harness().objectList();
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      out.push_back(r->elementId);
      i = r->next;
    }
    return out;
  }
  int16_t lastId_ = 0;
};

// Points are written (v,h). The values 10, 5, 10, 5 lie at the top, right, bottom and left: 10
// reaches the frame, 25600 from the centre, and 5 goes half way, 12800, as in (25600,38400) for
// the right.
const char* const kArea =
    "kind=25 key=(-24,1,0) flags=0x00102000 bounds=(0,12800,51200,38400) points=4:(0,25600) (25600,38400) "
    "(51200,25600) (25600,12800)";

TEST_F(SpiderChart, OneSeriesAreaOutlineAndAxes) {
  Make({{10, 5, 10, 5}});
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  const std::vector<std::string> series = Lines(kSpiderSeriesRecordId);
  // The area comes first and the outline second, so the outline is drawn over it.
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0], kArea);
  EXPECT_NE(series[1].find("kind=24 key=(-24,1,0) flags=0x10102000"), std::string::npos) << series[1];
  // The outline is a list of separate segments, two points each, so inner points appear twice.
  // Four values give four segments and eight points, the last one leading back to the first value.
  EXPECT_EQ(DumpPoints(series[1]),
            "8:(0,25600) (25600,38400) (25600,38400) (51200,25600) (51200,25600) (25600,12800) (25600,12800) "
            "(0,25600)");
  const std::vector<Shape> axes = Shapes(kAxisRecordId);
  ASSERT_EQ(axes.size(), 4u);
  // Each end is given as v, h. For a line, top and left of the geometry hold the start, here the
  // centre, and bottom and right hold the end, so bottom may be smaller than top.
  const LPoint ends[4] = {{0, 25600}, {25600, 51200}, {51200, 25600}, {25600, 0}};
  for (int16_t n = 0; n < 4; ++n) {
    EXPECT_EQ(axes[size_t(n)].kind, kKindLine);
    EXPECT_EQ(axes[size_t(n)].sub, n + 1);
    EXPECT_EQ(axes[size_t(n)].geometry.top, 25600);
    EXPECT_EQ(axes[size_t(n)].geometry.left, 25600);
    EXPECT_EQ(axes[size_t(n)].geometry.bottom, ends[n].v) << n;
    EXPECT_EQ(axes[size_t(n)].geometry.right, ends[n].h) << n;
  }
}

TEST_F(SpiderChart, MissingValues) {
  // A missing value lies at the centre, 25600, 25600. In the area it stays a corner, and a missing
  // last value adds the centre twice, which makes five points. With kSpiderBreakAtMissing the
  // outline loses both segments that touch the missing second value; the segments from 3 to 4 and
  // from 4 back to 1 remain, and flag 0x100000 is gone. A missing first or last value leaves out
  // the closing segment, so three segments with six points are left.
  struct Case {
    const char* what;
    std::vector<double> values;
    uint16_t flags;
    const char* area;
    const char* outline;
    uint32_t outlineFlags;
  } cases[] = {
      {"the second value pulls the area to the centre", {10, kNone, 10, 5}, 0,
       "4:(0,25600) (25600,25600) (51200,25600) (25600,12800)",
       "8:(0,25600) (25600,25600) (25600,25600) (51200,25600) (51200,25600) (25600,12800) (25600,12800) (0,25600)",
       0x10102000},
      {"flag 0x400 breaks the outline", {10, kNone, 10, 5}, kSpiderBreakAtMissing,
       "4:(0,25600) (25600,25600) (51200,25600) (25600,12800)",
       "4:(51200,25600) (25600,12800) (25600,12800) (0,25600)", 0x10002000},
      {"the first value missing starts at the centre", {kNone, 5, 10, 5}, 0,
       "4:(25600,25600) (25600,38400) (51200,25600) (25600,12800)",
       "6:(25600,25600) (25600,38400) (25600,38400) (51200,25600) (51200,25600) (25600,12800)", 0x10102000},
      {"the last value missing ends at the centre and leaves the outline open", {10, 5, 10, kNone}, 0,
       "5:(0,25600) (25600,38400) (51200,25600) (25600,25600) (25600,25600)",
       "6:(0,25600) (25600,38400) (25600,38400) (51200,25600) (51200,25600) (25600,25600)", 0x10102000},
  };
  for (const Case& c : cases) {
    Make({c.values}, c.flags);
    ASSERT_EQ(SpiderChartGenerate(), kStatusOK) << c.what;
    const std::vector<std::string> series = Lines(kSpiderSeriesRecordId);
    ASSERT_EQ(series.size(), 2u) << c.what;
    EXPECT_EQ(DumpPoints(series[0]), c.area) << c.what;
    EXPECT_EQ(DumpPoints(series[1]), c.outline) << c.what;
    const size_t at = series[1].find("flags=");
    // The 16 characters compared are the 8 of flags=0x and 8 hexadecimal digits. The buffer of 9
    // holds those digits and the closing zero.
    EXPECT_EQ(series[1].substr(at, 16), "flags=0x" + [&] {
      char b[9];
      std::snprintf(b, sizeof b, "%08x", c.outlineFlags);
      return std::string(b);
    }()) << c.what;
  }
}

// A series without values makes nothing, and the build goes on to the next series and the frame.
TEST_F(SpiderChart, ASeriesWithoutValuesMakesNoObject) {
  Make({{10, 5, 10, 5}, {kNone, kNone, kNone, kNone}}, kSpiderMajorCircles);
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  const std::vector<Shape> series = Shapes(kSpiderSeriesRecordId);
  ASSERT_EQ(series.size(), 2u);
  // Both objects, area and outline, belong to series 1; the empty second series has added none.
  for (const Shape& s : series) EXPECT_EQ(s.sub, 1);
  EXPECT_EQ(Shapes(kAxisRecordId).size(), 4u);
  EXPECT_FALSE(Shapes(-3).empty());
  // One maximum label for each of the four axes, although a series is empty.
  EXPECT_EQ(Shapes(-kSpiderMaximumLabelId).size(), 4u);
  // Neither areas nor outlines: the frame and labels all the same.
  Make({{10, 5, 10, 5}}, kSpiderNoAreas | kSpiderNoOutlines);
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  EXPECT_TRUE(Shapes(kSpiderSeriesRecordId).empty());
  EXPECT_EQ(Shapes(kAxisRecordId).size(), 4u);
  EXPECT_EQ(Shapes(-kSpiderMaximumLabelId).size(), 4u);
}

TEST_F(SpiderChart, AxisDirectionsAndTheFirstAxisRecords) {
  // Each row lists the ends of axes 1 to 4. A quarter turn separates them, so reversing the
  // direction swaps axes 2 and 4, and a start angle of 90 makes axis 1 point right, where axis 2
  // was.
  struct Case {
    const char* what;
    uint16_t flags;
    double start;
    LPoint ends[4];
  } cases[] = {
      {"clockwise from the top", 0, 0, {{0, 25600}, {25600, 51200}, {51200, 25600}, {25600, 0}}},
      {"counter-clockwise", kSpiderCounterClockwise, 0, {{0, 25600}, {25600, 0}, {51200, 25600}, {25600, 51200}}},
      {"a start angle of 90", 0, 90, {{25600, 51200}, {51200, 25600}, {25600, 0}, {0, 25600}}},
  };
  for (const Case& c : cases) {
    Make({{10, 5, 10, 5}});
    // Make has already written a spider record; this one replaces it to bring in the start angle.
    Spider(c.flags, c.start);
    ASSERT_EQ(SpiderChartGenerate(), kStatusOK) << c.what;
    const std::vector<Shape> axes = Shapes(kAxisRecordId);
    ASSERT_EQ(axes.size(), 4u) << c.what;
    for (size_t n = 0; n < 4; ++n) {
      EXPECT_EQ(axes[n].geometry.bottom, c.ends[n].v) << c.what << " " << n;
      EXPECT_EQ(axes[n].geometry.right, c.ends[n].h) << c.what << " " << n;
    }
  }
  // Axis 2 reaches 20: its value 5 lies a quarter out; under flag 4 axis 1 scales it, a half out,
  // and its line keeps its own key.
  for (const uint16_t flags : {uint16_t(0), kSpiderAxesLikeFirst}) {
    Make({{10, 5, 10, 5}});
    Spider(flags);
    Put(kAxisRecordId, 2, AxisBytes({.start = 0, .end = 20, .step = 5, .flags = 0x3C04}));
    ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
    const std::vector<std::string> series = Lines(kSpiderSeriesRecordId);
    ASSERT_FALSE(series.empty());
    // 5 of 20 is a quarter of the radius, 6400, which puts the point at h = 32000. On the scale of
    // axis 1 it is 5 of 10, 12800, and the point lies at h = 38400.
    EXPECT_NE(DumpPoints(series[0]).find(flags ? "(25600,38400)" : "(25600,32000)"), std::string::npos)
        << flags << " " << series[0];
    const std::vector<Shape> axes = Shapes(kAxisRecordId);
    ASSERT_EQ(axes.size(), 4u);
    EXPECT_EQ(axes[1].sub, 2);
  }
}

TEST_F(SpiderChart, CirclesSpokesAndTicks) {
  Make({{10, 5, 10, 5}}, kSpiderMajorCircles | kSpiderSpokes);
  // The minor and major ticks of axis 1 have to be set up here: this record's flags and the
  // lengths put next give ticks of 1536 and 768 to be drawn across the axis.
  Put(-5, 1, RecordBytes(40).U32(32, 0x3));
  Put(kPolarTickLengthRecordId, 1, RecordBytes(16).I32(0, 1536).I32(4, 768));
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  const std::vector<Shape> circles = Shapes(-3);
  // The major circles from the largest tick down, then the spokes' polyline (-3, 3).
  ASSERT_EQ(circles.size(), 7u);
  for (size_t i = 0; i < 6; ++i) {
    // The ticks 10, 8, 6, 4, 2 and 0 give radii from 25600 down in steps of 5120. The last radius
    // is 0, and that circle is still made, hence six ovals before the spokes.
    const int32_t r = 25600 - int32_t(i) * 5120;
    EXPECT_EQ(circles[i].kind, kKindOval);
    EXPECT_EQ(circles[i].sub, 1);
    EXPECT_EQ(circles[i].geometry.top, 25600 - r) << i;
    EXPECT_EQ(circles[i].geometry.right, 25600 + r) << i;
  }
  EXPECT_EQ(circles[6].kind, kKindChartPolyline);
  EXPECT_EQ(circles[6].sub, 3);
  const std::vector<std::string> spokes = Lines(-3);
  // Eight points are four separate spokes of two points each.
  EXPECT_EQ(DumpPoints(spokes.back()).substr(0, 2), "8:");
  // Axis 1's major ticks run across it, 1536 to either side (the far side rounds up by one).
  const std::vector<std::string> ticks = Lines(-5);
  ASSERT_FALSE(ticks.empty());
  EXPECT_NE(ticks[0].find("key=(-5,1,0)"), std::string::npos);
  // Twelve points are six ticks of two ends. The first tick is that of value 0 at the centre, so
  // its ends lie at h 25600 + 1536 = 27136 and 25600 - 1536 = 24064, plus the unit of rounding;
  // the next one starts at v = 20480, the place of value 2.
  EXPECT_EQ(DumpPoints(ticks[0]).substr(0, 36), "12:(25600,27136) (25600,24065) (2048");
  // Flag 0x200: no axis lines and no ticks.
  Make({{10, 5, 10, 5}}, kSpiderNoAxes);
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  EXPECT_TRUE(Shapes(kAxisRecordId).empty());
  EXPECT_TRUE(Shapes(-6).empty());
  // Chart flag 0x4000 leaves out the whole frame and the labels.
  Make({{10, 5, 10, 5}}, kSpiderMajorCircles | kSpiderSpokes, {}, 0x4000);
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  // The frame objects and labels are gone, while the area and the outline of the series are still
  // drawn.
  for (const int16_t id : {int16_t(-3), kAxisRecordId, int16_t(-kSpiderMaximumLabelId)}) EXPECT_TRUE(Shapes(id).empty()) << id;
  EXPECT_EQ(Shapes(kSpiderSeriesRecordId).size(), 2u);
}

TEST_F(SpiderChart, FixSpiderAxisRecordsPutsEveryAxisInUse) {
  Make({{10, 5, 10}});
  // Axis 2 is stored as not in use and with a maximum of 20, a value the check further down can
  // recognise.
  Put(kAxisRecordId, 2, AxisBytes({.start = 0, .end = 20, .step = 2, .inUse = 0}));
  ASSERT_EQ(FixSpiderAxisRecords(), kStatusOK);
  // Axis 2 is in use again; axes 1 and 3, read only as defaults before, are stored.
  for (int16_t n = 1; n <= 3; ++n) {
    uint8_t axis[216] = {};
    // The check asks for exactly kStatusOK, where other tests also accept a lower status, because
    // here the record has to be stored.
    ASSERT_EQ(GetChartRecord(kAxisRecordId, n, 0, axis, sizeof axis), kStatusOK) << n;
    EXPECT_EQ(pwbytes::GetI16LE(axis + 112), 1) << n;
  }
  uint8_t axis2[216] = {};
  ASSERT_EQ(GetChartRecord(kAxisRecordId, 2, 0, axis2, sizeof axis2), kStatusOK);
  // The maximum of 20 is still there, so the axis was put in use without its record being replaced
  // by the defaults.
  EXPECT_EQ(pwbytes::GetF64LE(axis2 + 40), 20);
  // Another type is left alone.
  pwfake::HarnessChart other;
  other.id = ++lastId_;
  other.type = 3;
  other.pointCount = 3;
  ASSERT_EQ(harness().MakeChart(other), kStatusOK);
  ASSERT_EQ(FixSpiderAxisRecords(), kStatusOK);
  uint8_t axis[216] = {};
  // Axis 3 is still absent on the chart of type 3, which shows that no record was added.
  EXPECT_EQ(GetChartRecord(kAxisRecordId, 3, 0, axis, sizeof axis), kStatusChartRecordAbsent);
}

// Each spider axis is scaled from the values of every series at its own point, or at every point
// when the axes all take the first one's scale; a missing value is left out.
TEST_F(SpiderChart, TheExtremesOfAnAxisAreTheSeriesValuesAtItsPoint) {
  // Point 1 has the values 4 and 30, point 2 has 12 and -6, and point 3 has just 8, since its
  // other value is missing. Axis 2 thus runs from -6 to 12 with 12 as its smallest positive value.
  // With kSpiderAxesLikeFirst the five values count together, from -6 to 30 with 4 as the smallest
  // positive one.
  struct Case {
    uint16_t flags;
    int16_t axis;
    double minimum, maximum, smallest;
  };
  const Case cases[] = {
      {0, 1, 4, 30, 4},
      {0, 2, -6, 12, 12},
      {0, 3, 8, 8, 8},
      {kSpiderAxesLikeFirst, 2, -6, 30, 4},
  };
  for (const Case& c : cases) {
    Make({{4, 12, 8}, {30, -6, kNone}}, c.flags);
    AxisRecord record{};
    ASSERT_LE(GetAxisWorkingCopy(c.axis, &record), 0);
    AxisScale scale;
    // The scale holds a pointer to the working copy, so the record has to live until the extremes
    // have been read.
    scale.axis = &record;
    scale.axisIndex = c.axis;
    ASSERT_EQ(GatherSpiderExtremes(&scale), kStatusOK);
    EXPECT_EQ(scale.dataMinimum, c.minimum) << c.flags << " axis " << c.axis;
    EXPECT_EQ(scale.dataMaximum, c.maximum) << c.flags << " axis " << c.axis;
    EXPECT_EQ(scale.smallestPositive, c.smallest) << c.flags << " axis " << c.axis;
  }
}

// A new chart of either type, built by the build driver from its records alone: the axes are
// scaled and ticked, and the frame and series are made.
TEST_F(SpiderChart, TheBuildDriverDrawsBothTypes) {
  EXPECT_EQ(GetTypeDraw(kSpiderChartType), &SpiderChartGenerate);
  EXPECT_EQ(GetTypeDeclare(kSpiderChartType), &SpiderChartDeclare);
  EXPECT_EQ(GetTypeDraw(kPolarChartType), &GeneratePolarChart);
  EXPECT_EQ(GetTypeDeclare(kPolarChartType), &DeclarePolarRecords);
  for (const int16_t type : {kSpiderChartType, kPolarChartType}) {
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = type == kPolarChartType ? 0x1088u : 0u;
    chart.frame = {0, 0, 51200, 51200};
    chart.pointCount = 4;
    chart.values = {{10, 5, 10, 5}};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    // Both types get their defaults in both rounds, whichever of them is being built.
    SetTypeDefaults(kSpiderChartType, SpiderChartDefaults);
    SetTypeDefaults(kPolarChartType, DefaultPolarRecord);
    ASSERT_EQ(harness().PutRecord(kStoreVersionRecordId, 0, 0, RecordBytes(2).I16(0, kStoreVersion)), kStatusOK);
    if (type == kPolarChartType) {
      // The polar chart needs an angle for each point: row 2 receives 0, 90, 180 and 270, and the
      // range put next names row 2, columns 1 to 4.
      for (int32_t p = 1; p <= 4; ++p) harness().sheet().PutNumber(2, p, 90.0 * (p - 1));
      ASSERT_EQ(harness().PutRangeList(0x1301, {{0, {2, 1, 2, 4}}}), kStatusOK);
    }
    // What a new chart of the type declares.
    ASSERT_EQ(CallTypeDeclare(type), kStatusOK);
    ChartEntry entry{};
    ASSERT_EQ(KeyedStoreGet(GetDocChartList(), 0, chart.id, &entry, sizeof entry), kStatusOK);
    // BuildChart takes the address of the list, so the checks read this variable afterwards and
    // pass it to Shapes.
    Handle list = CurrentChart().objectList;
    ASSERT_EQ(BuildChart(chart.id, harness().port(), &entry, &list, 0), kStatusOK) << type;
    EXPECT_FALSE(Shapes(kAxisRecordId, list).empty()) << type << pwtest::DumpObjectList(list);
    EXPECT_FALSE(Shapes(type == kPolarChartType ? kSeriesLineRecordId : kSpiderSeriesRecordId, list).empty()) << type;
    // For the polar chart the circles stand for the frame, for the spider chart the major ticks of
    // its axes.
    EXPECT_FALSE(Shapes(type == kPolarChartType ? int16_t(-3) : int16_t(-5), list).empty()) << type;
  }
}

// The symbols stand at the points of the series, each scaled by its own axis; a missing value has
// none. The polar chart's symbols follow its mapping.
TEST_F(SpiderChart, SymbolsStandOnTheirAxes) {
  // The dump is installed first, so that the line of a symbol series lists the key and the place
  // of each symbol.
  pwtest::InstallSymbolSeriesDump();
  Make({{10, kNone, 10, 5}});
  // Axis 4 reaches 20 while the others reach 10, so its value 5 lies a quarter out, at h = 25600 -
  // 6400 = 19200. On the scale of the other axes it would be at 12800, which shows that the symbol
  // uses its own axis.
  Put(kAxisRecordId, 4, AxisBytes({.start = 0, .end = 20, .step = 5, .flags = 0x3C04}));
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  std::string symbols;
  // The symbols of a series form one object of kind 53, so a single line carries them, and the
  // string stays empty if there is none.
  for (const std::string& line : pwtest::KeyedDumpLines(harness().objectList(), -21))
    if (line.find("kind=53") != std::string::npos) symbols = line;
  EXPECT_NE(symbols.find("entries=3:(-21,1,1 @0,25600) (-21,1,3 @51200,25600) (-21,1,4 @25600,19200)"), std::string::npos)
      << symbols;
  // The symbols are in front of everything.
  const std::vector<int16_t> order = Order();
  ASSERT_FALSE(order.empty());
  // The last object in drawing order is the one in front.
  EXPECT_EQ(order.back(), -21);

  pwfake::HarnessChart chart;
  chart.id = ++lastId_;
  chart.type = kPolarChartType;
  chart.flags = 0x1088;
  chart.frame = {0, 0, 51200, 51200};
  chart.pointCount = 3;
  chart.values = {{5, 10, 5}};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  for (int32_t p = 1; p <= 3; ++p) harness().sheet().PutNumber(2, p, 90.0 * (p - 1));
  ASSERT_EQ(harness().PutRangeList(0x1301, {{0, {2, 1, 2, 3}}}), kStatusOK);
  // The angles and their range were put after MakeChart, and MakeSymbols is called by itself
  // below, so the data is gathered here.
  ASSERT_EQ(harness().Gather(), kStatusOK);
  SetTypeDefaults(kPolarChartType, DefaultPolarRecord);
  // Axis 3 scales the radius and axis 1 the angle. Angle 0 points right and angles grow
  // counter-clockwise: 5 at 0 degrees lies at (25600,38400), 10 at 90 degrees at the top
  // (0,25600), and 5 at 180 degrees at (25600,12800).
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = 0x4}));
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 360, .step = 60, .flags = 0x100004}));
  ASSERT_EQ(MakeSymbols(0), kStatusOK);
  // Cleared so that the line of the spider chart cannot stand in for that of the polar chart.
  symbols.clear();
  for (const std::string& line : pwtest::KeyedDumpLines(harness().objectList(), -21))
    if (line.find("kind=53") != std::string::npos) symbols = line;
  EXPECT_NE(symbols.find("entries=3:(-21,1,1 @25600,38400) (-21,1,2 @0,25600) (-21,1,3 @25600,12800)"), std::string::npos)
      << symbols;
}

class SpiderLabels : public SpiderChart {
 protected:
  // A name before the colon opens a group, and a category without one belongs to the group before
  // it. Categories 1 and 2 are thus group A and category 3 is group B.
  void MakeGroups(uint16_t flags) {
    Make({{10, 5, 10}}, flags, {u"A:x", u"y", u"B:z"});
  }
};

TEST_F(SpiderLabels, CategoryAndGroupLabels) {
  MakeGroups(0);
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  // The category labels lose the group name and the colon; the group names get labels of their
  // own.
  EXPECT_EQ(Texts(-kSpiderCategoryLabelId), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(Texts(-kSpiderGroupLabelId), (std::vector<std::string>{"A", "B"}));
  const std::vector<Shape> groups = Shapes(-kSpiderGroupLabelId);
  ASSERT_EQ(groups.size(), 2u);
  // A group label carries the number of the first category of its group, so B has 3 and not 2.
  EXPECT_EQ(groups[0].subsub, 1);
  EXPECT_EQ(groups[1].subsub, 3);
  // Without flag 1 no decorations.
  for (const int16_t id : {kSpiderGroupArcId, kSpiderGroupTickId, kSpiderGroupArrowId})
    EXPECT_TRUE(Shapes(int16_t(-id)).empty()) << id;
  // Value labels are off by default.
  EXPECT_TRUE(Shapes(-kSpiderValueLabelId).empty());
  EXPECT_EQ(Texts(-kSpiderMaximumLabelId).size(), 3u);
}

TEST_F(SpiderLabels, GroupDecorations) {
  MakeGroups(kSpiderGroupDecorations);
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  std::vector<Shape> arcs = Shapes(-kSpiderGroupArcId);
  // Sorted by the first category of the group, so that arcs[0] is A whatever order the arcs were
  // drawn in.
  std::sort(arcs.begin(), arcs.end(), [](const Shape& a, const Shape& b) { return a.subsub < b.subsub; });
  const std::vector<Shape> ticks = Shapes(-kSpiderGroupTickId);
  const std::vector<Shape> arrows = Shapes(-kSpiderGroupArrowId);
  ASSERT_EQ(arcs.size(), 2u);
  ASSERT_EQ(ticks.size(), 2u);
  ASSERT_EQ(arrows.size(), 4u);
  for (const Shape& a : arcs) {
    EXPECT_EQ(a.kind, kKindArc);
    EXPECT_EQ(a.flags, 0x1800u);
  }
  // Group A spans categories 1 and 2, from -60 to 180 degrees; group B 180 to 300.
  EXPECT_NEAR(arcs[0].geometry.right, -60 * 256, 1);
  EXPECT_NEAR(arcs[0].geometry.bottom, 180 * 256, 1);
  EXPECT_NEAR(arcs[1].geometry.right, 180 * 256, 1);
  EXPECT_NEAR(arcs[1].geometry.bottom, 300 * 256, 1);
  for (const Shape& t : ticks) EXPECT_EQ(t.kind, kKindLine);
  // The decorations lie behind the group labels.
  const std::vector<int16_t> order = Order();
  size_t lastDecoration = 0, firstGroupLabel = order.size();
  // The last decoration and the first group label are found in one pass over the drawing order;
  // the labels lie in front if the first of them comes after the last decoration.
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == -kSpiderGroupArcId || order[i] == -kSpiderGroupTickId || order[i] == -kSpiderGroupArrowId)
      lastDecoration = i;
    if (order[i] == -kSpiderGroupLabelId) firstGroupLabel = std::min(firstGroupLabel, i);
  }
  EXPECT_LT(lastDecoration, firstGroupLabel);
  // Each group's arrows end at its own start and at the next group's; the last group's at the first's.
  for (const Shape& a : arrows) {
    EXPECT_EQ(a.kind, kKindArrow);
    EXPECT_EQ(a.sub, 1);
  }
  // The middle of a group's tick is the place where the tips of the arrows meet. LPoint takes v
  // before h.
  const LPoint tickA{(ticks[0].geometry.top + ticks[0].geometry.bottom) / 2, (ticks[0].geometry.left + ticks[0].geometry.right) / 2};
  const LPoint tickB{(ticks[1].geometry.top + ticks[1].geometry.bottom) / 2, (ticks[1].geometry.left + ticks[1].geometry.right) / 2};
  auto end = [](const Shape& s) { return LPoint{s.geometry.bottom, s.geometry.right}; };
  // One unit of slack covers the halving of odd sums and the rounding of the angles.
  auto near = [](LPoint a, LPoint b) { return std::abs(a.v - b.v) <= 1 && std::abs(a.h - b.h) <= 1; };
  std::vector<Shape> groupB, groupA;
  // The arrows carry the first category of their group, so 3 means B and the rest are A.
  for (const Shape& a : arrows) (a.subsub == 3 ? groupB : groupA).push_back(a);
  ASSERT_EQ(groupA.size(), 2u);
  ASSERT_EQ(groupB.size(), 2u);
  // Either arrow of a pair may be the one at the start, so both are tried. B runs to 300 degrees,
  // which is the same direction as the -60 where A begins, and so its second arrow ends at A's
  // tick.
  EXPECT_TRUE(near(end(groupA[0]), tickA) || near(end(groupA[1]), tickA));
  EXPECT_TRUE(near(end(groupA[0]), tickB) || near(end(groupA[1]), tickB));
  EXPECT_TRUE(near(end(groupB[0]), tickB) || near(end(groupB[1]), tickB));
  EXPECT_TRUE(near(end(groupB[0]), tickA) || near(end(groupB[1]), tickA));
}

TEST_F(SpiderLabels, NoMaximumLabelsLeaveTheRingOnTheSquare) {
  MakeGroups(0);
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  // Kept from the first build; the second MakeGroups makes a new chart, and the two rings are
  // compared at the end.
  const std::vector<Shape> outer = Shapes(-kSpiderCategoryLabelId);
  MakeGroups(kSpiderNoMaximumLabels);
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  EXPECT_TRUE(Shapes(-kSpiderMaximumLabelId).empty());
  const std::vector<Shape> inner = Shapes(-kSpiderCategoryLabelId);
  ASSERT_EQ(outer.size(), 3u);
  ASSERT_EQ(inner.size(), 3u);
  // Category 1 is at the top: on the square, above the frame by the gap and the radial shift's
  // 512; with the maxima further out.
  EXPECT_EQ(inner[0].geometry.bottom, -768 - 512);
  EXPECT_LT(outer[0].geometry.bottom, inner[0].geometry.bottom);
}

// Four categories at the top, right, bottom and left: each label is moved off its anchor by the
// radial shift of its side, so opposite labels mirror each other about the centre; a turned
// placement mode turns them as quarter-turned boxes.
TEST_F(SpiderLabels, AxisLabelsFollowTheRadialShiftOfTheirSide) {
  Make({{10, 5, 10, 5}}, kSpiderNoMaximumLabels, {u"n", u"e", u"s", u"w"});
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  const std::vector<Shape> labels = Shapes(-kSpiderCategoryLabelId);
  ASSERT_EQ(labels.size(), 4u);
  auto centreV = [](const Shape& s) { return (s.geometry.top + s.geometry.bottom) / 2; };
  // These return the middle of a box. The halving drops a half unit, which is why the comparisons
  // below allow 1 or 2.
  auto centreH = [](const Shape& s) { return (s.geometry.left + s.geometry.right) / 2; };
  const Shape &top = labels[0], &right = labels[1], &bottom = labels[2], &left = labels[3];
  // Top and bottom are centred across (ratio -50), left and right along (a = 50).
  EXPECT_NEAR(centreH(top), centreH(bottom), 1);
  EXPECT_NEAR(centreV(left), centreV(right), 1);
  // The left box ends where the right one starts, mirrored, each 512 past its anchor.
  const int32_t c = centreH(top);
  // The centre line is taken from the top label. The distance from the left label's inner edge to
  // it must equal the distance from it to the right label's inner edge.
  EXPECT_NEAR(c - left.geometry.right, right.geometry.left - c, 2);
  // The labels at the left and right are centred on the height of the chart's centre, so their
  // middles serve as the line about which top and bottom mirror.
  EXPECT_NEAR(top.geometry.bottom - (centreV(left)), -(bottom.geometry.top - centreV(right)), 2);
  for (const Shape& l : labels) EXPECT_EQ(l.flags & 0x42, 0u);

  for (const int16_t mode : {2, 3, 4}) {
    Make({{10, 5, 10, 5}}, kSpiderNoMaximumLabels, {u"n", u"e", u"s", u"w"});
    uint8_t common[kSpiderLabelRecordSize] = {};
    // The record is read whole, from the defaults if it is not stored, then changed at offset 58
    // and stored. Writing a record with the mode alone would set its other fields to 0.
    ASSERT_LE(GetChartRecord(kSpiderCategoryLabelId, 0, 0, common, sizeof common), kStatusOK);
    pwbytes::PutU16LE(common + 58, uint16_t(mode));
    Put(kSpiderCategoryLabelId, 0, RecordBytes(kSpiderLabelRecordSize).Bytes(0, common, kSpiderLabelRecordSize));
    ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
    // Both bits of 0x42 have to be set for a quarter-turned box; the unturned labels above have
    // neither.
    for (const Shape& l : Shapes(-kSpiderCategoryLabelId)) EXPECT_EQ(l.flags & 0x42, 0x42u) << mode;
  }
}

TEST_F(SpiderLabels, ValueLabelsOnlyWithTheirPositionChanged) {
  Make({{10, 5, 10}, {2, kNone, 4}}, 0);
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  EXPECT_TRUE(Shapes(-kSpiderValueLabelId).empty());
  uint8_t common[kSpiderLabelRecordSize] = {};
  ASSERT_LE(GetChartRecord(kSpiderValueLabelId, 0, 0, common, sizeof common), kStatusOK);
  // Byte 32 is the position of the label. Its default leaves the value labels out, as the first
  // build shows, and 3 brings them in.
  common[32] = 3;
  Put(kSpiderValueLabelId, 0, RecordBytes(kSpiderLabelRecordSize).Bytes(0, common, kSpiderLabelRecordSize));
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  const std::vector<Shape> values = Shapes(-kSpiderValueLabelId);
  // Two series of three points give six labels, series 1 first. The missing value also has its
  // object, at index 4 for point 2 of series 2, but with an empty text.
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(values[0].sub, 1);
  EXPECT_EQ(values[3].sub, 2);
  const std::vector<std::string> texts = Texts(-kSpiderValueLabelId);
  EXPECT_EQ(texts[4], "");  // the missing value
}

// A value label takes the number format of its value's cell, kept in the part override store,
// as long as its series-level record is not stored.
TEST_F(SpiderLabels, ValueLabelsTakeTheirCellsFormat) {
  Make({{10, 5, 10}}, 0);
  CellRecord cell;
  // The cell keeps its value 5 and gets a percent format, so the label has to read 500.00%. It is
  // the cell of series 1, point 2.
  cell.SetNumber(5, 0x0202, true);
  ASSERT_EQ(SetCellGrowing(PeekGatheredCells(), &cell, 1, 2), kStatusOK);
  uint8_t common[kSpiderLabelRecordSize] = {};
  ASSERT_LE(GetChartRecord(kSpiderValueLabelId, 0, 0, common, sizeof common), kStatusOK);
  common[32] = 3;
  // This is the record common to the value labels, under the positive id. The series-level record
  // has the negative id with the series as its second number, so storing this one does not stop
  // the formats from being taken over.
  Put(kSpiderValueLabelId, 0, RecordBytes(kSpiderLabelRecordSize).Bytes(0, common, kSpiderLabelRecordSize));
  ASSERT_EQ(SpiderChartGenerate(), kStatusOK);
  uint32_t mask = 0;
  // The override belongs to a single label, series 1 and point 2, and not to the series as a
  // whole.
  ASSERT_TRUE(GetPartOverrideMask(&mask, -kSpiderValueLabelId, 1, 2));
  EXPECT_EQ(mask & 0x40100000u, 0x40100000u);
  uint8_t element[kSpiderLabelRecordSize] = {};
  ASSERT_LE(GetChartRecord(-kSpiderValueLabelId, 1, 2, element, sizeof element), kStatusOK);
  // Offset 6 of the label record holds the number format, which must be the one given to the cell.
  EXPECT_EQ(pwbytes::GetU16LE(element + 6), 0x0202);
  const std::vector<std::string> texts = Texts(-kSpiderValueLabelId);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "500.00%\\\\=");  // a percent cell
  EXPECT_EQ(texts[0], "10\\\\=");
  // The series-level record is stored now: the next build leaves the formats as they are.
  uint8_t level[kSpiderLabelRecordSize] = {};
  EXPECT_EQ(GetChartRecord(-kSpiderValueLabelId, 1, 0, level, sizeof level), kStatusOK);
}

TEST_F(SpiderLabels, CategoryNameListIsWide) {
  // Category 2 has no group of its own, and category 3 has an empty name, for which a numbered
  // name is made.
  Make({{10, 5, 10, 4}}, 0, {u"A:x", u"y", u"", u"B:z"});
  int32_t count = 0;
  Handle all = MakeCategoryNameListAll(&count);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(count, 4);
  std::u16string names;
  // The handle's size counts bytes, and a UTF-16 character takes two of them.
  const Size n = pwml_GetHandleSize(all) / 2;
  for (Size k = 0; k < n; ++k) names += char16_t(pwbytes::GetU16LE(*all + 2 * k));
  // The caller owns the handle, and the names have been copied out by now.
  DisposeHandleChecked(all);
  // Each name ends with a zero: 2 + 2 + 5 + 2 = 11 characters. The length is passed because the
  // string would otherwise end at the first zero.
  EXPECT_EQ(names, std::u16string(u"x\0y\0項目 3\0z\0", 11));
  Handle one = MakeCategoryName(3, &count);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(pwbytes::GetU16LE(*one), uint16_t(u'項'));
  DisposeHandleChecked(one);
  // The data labels of a spider chart name the category without its group.
  char16_t label[kDataLabelChars + 1] = {};
  // The length is passed by address and starts at 0, so the name goes to the beginning of the
  // label.
  int32_t length = 0;
  AppendCategoryName(label, &length, 4, 1);
  EXPECT_EQ(std::u16string(label), u"z");
}

TEST_F(SpiderLabels, SeparatorSearch) {
  // The result is the index where the last separator starts, or -1 without one. In A:B:x that is
  // 3, which leaves A:B before it and x after it. A separator of two characters has to match as a
  // whole, so :: is found at 1 in A::x and not at all in A:x.
  struct Case {
    const char16_t* text;
    const char16_t* separator;
    int32_t at;
  } cases[] = {
      {u"A:x", u":", 1}, {u"A:B:x", u":", 3}, {u"x", u":", -1}, {u"A::x", u"::", 1}, {u"A:x", u"::", -1}, {u"", u":", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(LastSeparatorAt(c.text, c.separator), c.at);
}

}  // namespace

// Bars and columns: the spacing within a category, side-by-side and stacked bars, the series
// order of a stacked point, cumulative and floating values, variation widths, cuts at an axis
// break, depth faces and their order, XY column bars and the reuse of unchanged bars.
#include "chart/bars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_script_run.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "core/keyed_store.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::BreakBytes;

// The parts of an object record that the tests compare, copied out so that they outlast the list.
// The record's chartId holds the series and its chartPart the point.
struct Made {
  uint16_t kind;
  int16_t part, series, point;
  uint32_t flags;
  LRect bounds;
  uint8_t firstAttribute;
};

// Follows the links from the head until a negative index, so the result is in drawing order and
// not in the order of the record indices. Part 0 takes the objects of every part, and a list
// without a header gives an empty result.
std::vector<Made> Objects(Handle list, int16_t part = 0) {
  std::vector<Made> out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = h ? h->head : -1; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (part == 0 || r->elementId == part)
      out.push_back({r->kind, r->elementId, r->chartId, r->chartPart, r->flags, r->bounds, r->attributes[0]});
    i = r->next;
  }
  return out;
}

// Rectangles are compared as text in the order top, left, bottom, right, so that a failed
// comparison prints readable numbers.
std::string Text(const LRect& r) {
  return "(" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right) + ")";
}

// Make stores a chart with default axes, the test then overrides records, and Build scales the
// axes and makes the bars. Objects reads the result from the harness's list. Make writes no
// spacing record, so a test whose rectangles depend on the spacing puts one itself.
class Bars : public pwfake::ChartHarnessTest {
 protected:
  // A chart on the plot frame (0, 0, 51200, 76800) with axis 1 fixed at low..high and axis 3 at
  // 0..categories.
  void Make(int16_t type, uint32_t flags, const std::vector<std::vector<double>>& values, double low = 0,
            double high = 10, int16_t categories = 0) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.frame = {0, 0, 51200, 76800};
    chart.seriesCount = int16_t(values.size());
    chart.pointCount = int16_t(values.empty() ? 0 : values[0].size());
    chart.values = values;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    // As the program's defaults have it: no value labels.
    for (int16_t id : {kBarLabelRecordId, int16_t(244)})
      harness().SetDefault(id, 0, 0, RecordBytes(kBarLabelRecordSize).U8(32, 1).U32(52, 1));
    // By default the category axis has one unit for each point. The XY tests pass 8 instead,
    // because there the axis measures X values and does not count points.
    if (categories == 0) categories = chart.pointCount;
    Put(kAxisRecordId, 1, AxisBytes({.start = low, .end = high, .step = 1, .flags = kAxisValue}));
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = double(categories), .step = 1}));
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r, int16_t subsub = 0) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  // Both are percentages of a bar's width: the overlap applies between neighbouring bars of a
  // category, negative when they cover each other, and the gap is shared by the two sides of the
  // category.
  void Spacing(int16_t overlap, int16_t gap) {
    Put(kBarSpacingRecordId, 0, RecordBytes(4).I16(0, overlap).I16(2, gap));
  }
  // Scales the axes and makes the bars as a first build does.
  PWStatus Build(int16_t horizontal = 0) {
    EXPECT_EQ(ScaleAxes(), kStatusOK);
    EXPECT_EQ(LoadChangeSet(0), kStatusOK);
    return MakeBars(horizontal);
  }
  // The value an edge of axis 1 stands for.
  double Value1(int32_t v) {
    AxisRecord axis;
    EXPECT_EQ(GetAxisWorkingCopy(1, &axis), kStatusOK);
    double value = 0;
    CoordinateToValue(&value, v, &axis);
    return std::round(value * 1000) / 1000;
  }
  int16_t lastId_ = 0;
};

// The expected width is the category divided by bars + (bars - 1) * overlap / 100 + gap / 100. For
// two bars at 50/0 that is 65536 / 2.5 = 26214.4. Bar 1 begins half a gap in, and each later bar
// one width plus the overlap further on.
TEST(BarSpacing, TheBarsOfACategory) {
  struct Case {
    int16_t bars, index, overlap, gap;
    int32_t start, end;  // the category
    int32_t barStart, barEnd;
    double width;
  } cases[] = {
      // Three bars without overlap and a gap of one bar: a quarter each, half a bar in.
      {3, 1, 0, 100, 0, 65536, 8192, 24576, 16384},
      {3, 2, 0, 100, 0, 65536, 24576, 40960, 16384},
      {3, 3, 0, 100, 0, 65536, 40960, 57344, 16384},
      {3, 3, 0, 100, 65536, 131072, 106496, 122880, 16384},
      // Overlap -100: the three coincide, category / (1 + gap / 100) wide.
      {3, 1, -100, 100, 0, 65536, 16384, 49152, 32768},
      {3, 3, -100, 100, 0, 65536, 16384, 49152, 32768},
      {3, 2, -100, 50, 0, 65536, 10922, 54612, 43690.666666666664},
      // Two bars with a gap of two bars, the column chart below.
      {2, 2, 0, 200, 0, 65536, 32768, 49152, 16384},
      // A positive overlap leaves room between the bars of a category.
      {2, 2, 50, 0, 0, 65536, 39321, 65535, 26214.4},
      // No bars counts as one; a spacing that leaves no room gives bars of no width.
      {0, 1, 0, 0, 0, 65536, 0, 65536, 65536},
      {2, 1, -200, 0, 0, 65536, 0, 0, 0},
  };
  for (const Case& c : cases) {
    BarGeometry g;
    g.index = c.index;
    g.overlap = c.overlap;
    g.gap = c.gap;
    g.categoryStart = c.start;
    g.categoryEnd = c.end;
    // Start and width are cut to whole units separately and the end is their sum. At -100/50 the
    // start 10922.67 and the width 43690.67 give 10922 + 43690 = 54612, where the exact end would
    // be 54613.33. The width itself keeps its fraction. When the divisor comes to 0, as for two
    // bars at -200/0, the bar is empty.
    BarSpacing(&g, c.bars);
    EXPECT_EQ(g.barStart, c.barStart) << c.bars << " bars, bar " << c.index << ", " << c.overlap << "/" << c.gap;
    EXPECT_EQ(g.barEnd, c.barEnd) << c.bars << " bars, bar " << c.index << ", " << c.overlap << "/" << c.gap;
    EXPECT_DOUBLE_EQ(g.width, c.width) << c.bars << " bars, bar " << c.index;
  }
}

TEST_F(Bars, TheSpacingDefaultsFollowTheStackedFlag) {
  Make(18, kChartFlagStacked, {{1}});
  // The bytes start out as 0xAA, so a word the call failed to write could not pass for a 0 or any
  // other expected value.
  uint8_t words[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  DefaultBarSpacingWords(words);
  EXPECT_EQ(pwbytes::GetI16LE(words), -100);
  EXPECT_EQ(pwbytes::GetI16LE(words + 2), 100);
  Make(2, 0, {{1}});
  DefaultBarSpacingWords(words);
  EXPECT_EQ(pwbytes::GetI16LE(words), 0);
  EXPECT_EQ(pwbytes::GetI16LE(words + 2), 100);
}

TEST_F(Bars, AColumnChartMakesOneFrontFaceABarInPointOrder) {
  Make(2, 0, {{1, 1, 2}, {3, 2, 4}});
  Spacing(0, 200);
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<Made> made = Objects(harness().objectList());
  // A category is 76800 / 3 = 25600 wide and a bar 25600 / (2 + 2) = 6400, the first one beginning
  // 6400 in. Both bars of a point come before those of the next point. A value of 3 reaches up to
  // 51200 - 3 * 5120 = 35840.
  const struct {
    int16_t series, point;
    LRect rect;
  } expected[] = {
      {1, 1, {46080, 6400, 51200, 12800}},  {2, 1, {35840, 12800, 51200, 19200}},
      {1, 2, {46080, 32000, 51200, 38400}}, {2, 2, {40960, 38400, 51200, 44800}},
      {1, 3, {40960, 57600, 51200, 64000}}, {2, 3, {30720, 64000, 51200, 70400}},
  };
  ASSERT_EQ(made.size(), std::size(expected));
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].kind, kKindRect) << i;
    EXPECT_EQ(made[i].part, kBarFrontFace) << i;
    EXPECT_EQ(made[i].series, expected[i].series) << i;
    EXPECT_EQ(made[i].point, expected[i].point) << i;
    EXPECT_EQ(made[i].flags, kBarFaceObjectFlag) << i;
    EXPECT_EQ(Text(made[i].bounds), Text(expected[i].rect)) << i;
  }
}

TEST_F(Bars, HorizontalBarsRunFromTheBaseToTheRight) {
  Make(1, 0x20, {{2, 5}});
  // The value axis is axis 3 (0..10) and the categories run up axis 1.
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 10, .step = 1, .flags = kAxisValue}));
  // The roles of the axes are exchanged after Make has written them for columns. A value takes
  // 7680 units to the right, so 2 ends at 15360. The first category is the lower half,
  // 25600..51200, and its bar is half as high and centred: 32000..44800.
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 2, .step = 1}));
  Spacing(0, 100);
  ASSERT_EQ(Build(1), kStatusOK);
  const std::vector<Made> made = Objects(harness().objectList());
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(Text(made[0].bounds), Text({32000, 0, 44800, 15360}));
  EXPECT_EQ(Text(made[1].bounds), Text({6400, 0, 19200, 38400}));
}

TEST_F(Bars, StackedColumnsWithTheirDefaultSpacing) {
  Make(18, kChartFlagStacked, {{1, 1, 2}, {3, 2, 4}});
  uint8_t words[4];
  DefaultBarSpacingWords(words);
  // The defaults are stored as they were returned, -100/100, so the two series share one place,
  // half the 25600 wide category. The second bar stands on the first: 1 ends at 46080, and 3 more
  // reach 30720.
  Put(kBarSpacingRecordId, 0, RecordBytes(4).Bytes(0, words, 4));
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<Made> made = Objects(harness().objectList());
  const LRect expected[] = {{46080, 6400, 51200, 19200},  {30720, 6400, 46080, 19200},
                            {46080, 32000, 51200, 44800}, {35840, 32000, 46080, 44800},
                            {40960, 57600, 51200, 70400}, {20480, 57600, 40960, 70400}};
  ASSERT_EQ(made.size(), std::size(expected));
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].series, int16_t(i % 2 + 1)) << i;
    EXPECT_EQ(Text(made[i].bounds), Text(expected[i])) << i;
  }
}

// Bars of one point as (series, low value, high value) in the order they are made.
struct Stacked {
  int16_t series;
  double low, high;
  bool operator==(const Stacked&) const = default;
};
// Lets GoogleTest print the bars of a failed comparison in readable form.
std::ostream& operator<<(std::ostream& out, const Stacked& s) {
  return out << "{" << s.series << ", " << s.low << ".." << s.high << "}";
}

TEST_F(Bars, TheStacksOfAPointInEitherSeriesOrder) {
  // Negative values stack downwards from 0, apart from the positive ones: -2 takes -2..0 and -1
  // then -3..-2. Forwards the bars are made from the lowest up, backwards in exactly the opposite
  // order. In the floating type the first series makes no bar but sets the level of 2 from which 3
  // rises to 5 and -1 falls to 1.
  const struct {
    const char* name;
    int16_t type;
    uint32_t flags;
    std::vector<double> values;
    LPoint depth;  // a depth offset with dv >= 0 runs stacked series backwards
    std::vector<Stacked> bars;
  } cases[] = {
      {"forwards", 18, kChartFlagStacked | kChartFlagKeepNonPositive, {3, -2, 4, -1}, {0, 0},
       {{4, -3, -2}, {2, -2, 0}, {1, 0, 3}, {3, 3, 7}}},
      {"backwards", 18, kChartFlagStacked | kChartFlagKeepNonPositive | kChartFlagDepth, {3, -2, 4, -1},
       {2048, 2048}, {{3, 3, 7}, {1, 0, 3}, {2, -2, 0}, {4, -3, -2}}},
      {"without kept negatives", 18, kChartFlagStacked, {3, -2, 4, -1}, {0, 0}, {{1, 0, 3}, {3, 3, 7}}},
      {"floating forwards", 72, kChartFlagStacked | kChartFlagKeepNonPositive, {2, 3, -1}, {0, 0},
       {{3, 1, 2}, {2, 2, 5}}},
      {"floating backwards", 72, kChartFlagStacked | kChartFlagKeepNonPositive | kChartFlagDepth, {2, 3, -1},
       {2048, 2048}, {{2, 2, 5}, {3, 1, 2}}},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<double>> values;
    for (double v : c.values) values.push_back({v});
    Make(c.type, c.flags, values, -10, 10);
    // The value axis begins at -10 here, yet the bars are to stand on 0, so the category axis is
    // made to cross there.
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 1, .step = 1, .flags = kAxisCrossesAtValue}));
    Spacing(-100, 100);
    // The depth record holds the vertical offset first and the horizontal one at 4. Both are
    // positive in the backwards cases.
    if (c.flags & kChartFlagDepth) Put(kDepthRecordId, 0, RecordBytes(8).I32(0, c.depth.v).I32(4, c.depth.h));
    ASSERT_EQ(Build(), kStatusOK) << c.name;
    std::vector<Stacked> bars;
    for (const Made& m : Objects(harness().objectList(), kBarFrontFace))
      bars.push_back({m.series, Value1(m.bounds.bottom), Value1(m.bounds.top)});
    EXPECT_EQ(bars, c.bars) << c.name;
  }
}

TEST_F(Bars, ValueExtentsOfTheCumulativeFloatingAndSideBySideTypes) {
  // The running total carries past an empty point: after 2 and a missing cell, 3 still goes from 2
  // to 5, and the empty point makes no bar. Floating bars span their two values whichever is
  // larger, so 4 with 2 gives 2..4. A negative column hangs from 0.
  const struct {
    const char* name;
    int16_t type;
    uint32_t flags;
    std::vector<std::vector<double>> values;
    std::vector<double> second;  // role 0x1300 of series 1
    std::vector<Stacked> bars;   // the point's number in place of the series
  } cases[] = {
      {"waterfall", 68, kChartFlagCumulative, {{2, 3, -1}}, {}, {{1, 0, 2}, {2, 2, 5}, {3, 4, 5}}},
      {"waterfall with a gap", 68, kChartFlagCumulative, {{2, NAN, 3}}, {}, {{1, 0, 2}, {3, 2, 5}}},
      {"floating bars", 70, 0, {{1, 4}}, {3, 2}, {{1, 1, 3}, {2, 2, 4}}},
      {"negative columns", 2, 0, {{-2, 4}}, {}, {{1, -2, 0}, {2, 0, 4}}},
  };
  for (const auto& c : cases) {
    Make(c.type, c.flags, c.values, -10, 10);
    Spacing(0, 100);
    // The category axis crosses the value axis at its origin-end value, 0.
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = double(c.values[0].size()), .step = 1,
                                     .flags = kAxisCrossesAtValue}));
    if (!c.second.empty()) {
      // The role number is offset by the series, here 1, and points at column 5, whose rows count
      // from 1 like the points.
      ASSERT_EQ(harness().PutRole(int16_t(kRoleSecondColumn + 1), 0, int32_t(c.second.size()), 1, 5), kStatusOK);
      for (size_t p = 0; p < c.second.size(); ++p)
        ASSERT_EQ(harness().PutNumberCell(5, int32_t(p + 1), c.second[p]), kStatusOK);
    }
    ASSERT_EQ(Build(), kStatusOK) << c.name;
    std::vector<Stacked> bars;
    for (const Made& m : Objects(harness().objectList(), kBarFrontFace))
      bars.push_back({m.point, Value1(m.bounds.bottom), Value1(m.bounds.top)});
    EXPECT_EQ(bars, c.bars) << c.name;
  }
}

TEST_F(Bars, VariationBarsAreNarrowedByTheirSecondValue) {
  // The bars' heights are equal, so that they differ in nothing but the width. The second value 2
  // is half of the largest, 4, and halves the first bar from 19200 to 9600 around the same centre,
  // 19200: 14400..24000.
  Make(63, 0, {{5, 5}});
  Spacing(0, 100);
  ASSERT_EQ(harness().PutRole(int16_t(kRoleSecondColumn + 1), 0, 2, 1, 5), kStatusOK);
  ASSERT_EQ(harness().PutNumberCell(5, 1, 2), kStatusOK);
  ASSERT_EQ(harness().PutNumberCell(5, 2, 4), kStatusOK);
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<Made> made = Objects(harness().objectList());
  ASSERT_EQ(made.size(), 2u);
  // The category is 38400 wide; the largest second value keeps the bar at half of it.
  EXPECT_EQ(Text(made[0].bounds), Text({25600, 14400, 51200, 24000}));
  EXPECT_EQ(Text(made[1].bounds), Text({25600, 48000, 51200, 67200}));
}

TEST_F(Bars, ABarAcrossAValueAxisBreakGoesOnInTheNextSegment) {
  Make(2, 0, {{90, 30}});
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
  Spacing(0, 100);
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<Made> made = Objects(harness().objectList());
  // Two values give three objects, since the bar of 90 is drawn in two pieces. The segments are
  // worked off one after the other, so its second piece comes after the bar of 30 and not next to
  // its first.
  ASSERT_EQ(made.size(), 3u);
  // The lower segment (0..40 on 51200..26112) holds both bars, the upper (80..100 on 25088..0)
  // the rest of the first from its start (90 truncated to 12543).
  EXPECT_EQ(made[0].point, 1);
  EXPECT_EQ(Text(made[0].bounds), Text({26112, 9600, 51200, 28800}));
  EXPECT_EQ(made[1].point, 2);
  EXPECT_EQ(Text(made[1].bounds), Text({32384, 48000, 51200, 67200}));
  EXPECT_EQ(made[2].point, 1);
  EXPECT_EQ(Text(made[2].bounds), Text({12543, 9600, 25088, 28800}));
  EXPECT_FALSE(CurrentChartFlagsWord() & kChartFlagBrokenAxes) << "the chart's flag is restored";
}

TEST_F(Bars, DepthGivesEachBarASideAndATopFace) {
  Make(2, kChartFlagDepth, {{5}});
  Spacing(0, 100);
  // The offset goes 3072 up and 2048 to the right. The top edge of the front at 25600 thus has its
  // rear edge at 22528, and the side face reaches from 57600 to 59648.
  Put(kDepthRecordId, 0, RecordBytes(8).I32(0, -3072).I32(4, 2048));
  // The front and top faces get different first bytes to tell their records apart. The side face
  // has no record here and is expected with the front's 7.
  Put(kBarFrontFace, 1, RecordBytes(kBarFaceRecordSize).U8(0, 7));
  Put(kBarTopFace, 1, RecordBytes(kBarFaceRecordSize).U8(0, 9));
  ASSERT_EQ(Build(), kStatusOK);
  pwtest::ExpectDump(
      pwtest::DumpObjectList(harness().objectList(), {.attributes = true}),
      "#0 kind=5 key=(-11,1,1) flags=0x10000000 bounds=(25600,19200,51200,57600) attr=070000000000000000000000\n"
      "#1 kind=25 key=(-12,1,1) flags=0x10002000 bounds=(22528,57600,51200,59648) points=5:(25600,57600) "
      "(22528,59648) (48128,59648) (51200,57600) (25600,57600) attr=070000000000000000000000\n"
      "#2 kind=25 key=(-14,1,1) flags=0x10002000 bounds=(22528,19200,25600,59648) points=5:(25600,19200) "
      "(22528,21248) (22528,59648) (25600,57600) (25600,19200) attr=090000000000000000000000\n");
}

TEST_F(Bars, TheDepthOffsetDecidesThePointAndSeriesOrder) {
  // The order follows the place on the screen. With the depth to the right the bars are made from
  // left to right, with the depth to the left from right to left. A reversed category axis puts
  // point 2 on the left, which turns the order of points and series round once more.
  const struct {
    LPoint depth;
    uint32_t axisFlags;  // of the category axis
    std::vector<std::pair<int16_t, int16_t>> order;
  } cases[] = {
      {{-3072, 2048}, 0, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {{-3072, -2048}, 0, {{2, 2}, {1, 2}, {2, 1}, {1, 1}}},
      {{-3072, -2048}, kAxisReversed, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {{-3072, 2048}, kAxisReversed, {{2, 2}, {1, 2}, {2, 1}, {1, 1}}},
  };
  for (const auto& c : cases) {
    Make(2, kChartFlagDepth, {{1, 2}, {3, 4}});
    Spacing(0, 100);
    Put(kDepthRecordId, 0, RecordBytes(8).I32(0, c.depth.v).I32(4, c.depth.h));
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 2, .step = 1, .flags = c.axisFlags}));
    ASSERT_EQ(Build(), kStatusOK);
    std::vector<std::pair<int16_t, int16_t>> order;
    for (const Made& m : Objects(harness().objectList(), kBarFrontFace)) order.push_back({m.series, m.point});
    EXPECT_EQ(order, c.order) << c.depth.v << "," << c.depth.h << " flags " << c.axisFlags;
  }
}

TEST_F(Bars, NoPointsNoBarsAndAFailingReadEndsTheStep) {
  Make(2, 0, {});
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_TRUE(Objects(harness().objectList()).empty());
  Make(2, 0, {{1}});
  EXPECT_EQ(ScaleAxes(), kStatusOK);
  EXPECT_EQ(LoadChangeSet(0), kStatusOK);
  // The harness's list is taken away for one call to make the step fail, and put back afterwards
  // so that the chart is whole again.
  Handle list = harness().objectList();
  CurrentChart().objectList = nullptr;
  EXPECT_EQ(MakeBars(0), kStatusChartNoBlock) << "no object record";
  CurrentChart().objectList = list;
}

TEST_F(Bars, XYColumnsSpanFromOneXToTheNext) {
  Make(2, 0x10000, {{1, 2, 4}}, 0, 10, 8);
  // In this chart the values 1, 2, 4 are the X positions, at 9600 units each on the axis of 0..8,
  // and the cells of column 5 are the heights 5, 6, 7. Bar 1 goes from X 1 to X 2, 9600..19200,
  // with height 5 at 25600. Three points give two bars, as the last has no next X.
  ASSERT_EQ(harness().PutRole(int16_t(kRoleSecondColumn + 1), 0, 3, 1, 5), kStatusOK);
  for (int32_t p = 1; p <= 3; ++p) ASSERT_EQ(harness().PutNumberCell(5, p, 4 + p), kStatusOK);
  EXPECT_EQ(ScaleAxes(), kStatusOK);
  EXPECT_EQ(LoadChangeSet(0), kStatusOK);
  ASSERT_EQ(MakeXYBars(0), kStatusOK);
  std::vector<Made> made = Objects(harness().objectList());
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].point, 1);
  EXPECT_EQ(Text(made[0].bounds), Text({25600, 9600, 51200, 19200}));
  EXPECT_EQ(made[1].point, 2);
  EXPECT_EQ(Text(made[1].bounds), Text({20480, 19200, 51200, 38400}));

  // The record's flag adds a last bar to the category axis's low end.
  Make(2, 0x10000, {{1, 2, 4}}, 0, 10, 8);
  ASSERT_EQ(harness().PutRole(int16_t(kRoleSecondColumn + 1), 0, 3, 1, 5), kStatusOK);
  for (int32_t p = 1; p <= 3; ++p) ASSERT_EQ(harness().PutNumberCell(5, p, 4 + p), kStatusOK);
  // With the flag the last point gets a bar too. It runs from its X of 4, at 38400, back to the
  // low end of the axis at 0, with height 7 at 15360.
  Put(kXYBarRecordId, 0, RecordBytes(4).U32(0, kXYBarLastToAxis));
  EXPECT_EQ(ScaleAxes(), kStatusOK);
  EXPECT_EQ(LoadChangeSet(0), kStatusOK);
  ASSERT_EQ(MakeXYBars(0), kStatusOK);
  made = Objects(harness().objectList());
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[2].point, 3);
  EXPECT_EQ(Text(made[2].bounds), Text({15360, 0, 51200, 38400}));
}

TEST_F(Bars, TheChangesThatMakeTheBarsAgain) {
  Make(2, 0, {{1}});
  // A case gives either a word of the change record with its bits, or a record id whose bit is
  // looked up. The rows show that changes to the overlay's spacing and labels count as well, and
  // that of the chart flags 0x800 matters while 0x2 does not.
  const struct {
    const char* name;
    int word;
    uint32_t bits;
    int16_t record;
    bool unchanged;
  } cases[] = {
      {"nothing", 0, 0, 0, true},
      {"error bars", 0, 0, 97, true},
      {"spacing", 0, 0, 72, false},
      {"overlay spacing", 0, 0, 119, false},
      {"depth", 0, 0, 71, false},
      {"side faces", 0, 0, 12, false},
      {"labels of the overlay part", 0, 0, 244, false},
      {"a chart flag", kChangeWordChartFlags, 0x800, 0, false},
      {"another chart flag", kChangeWordChartFlags, 0x2, 0, true},
      {"an axis flag", kChangeWordAxisFlags, 0x1, 0, false},
      {"the whole chart", kChangeWordChart, kChangeRebuildChart, 0, false},
  };
  for (const auto& c : cases) {
    uint8_t change[kChartChangeRecordSize] = {};
    // For a case with a record id this writes a 0, and the bit found below is the one that counts.
    // Every case thus starts from an otherwise empty change record.
    pwbytes::PutU32LE(change + 4 * c.word, c.bits);
    int word = 0;
    uint32_t bit = 0;
    if (c.record && ChangeBitmapPosition(c.record, &word, &bit)) pwbytes::PutU32LE(change + 4 * word, bit);
    // Straight into the store: a write through the settings would be tracked as a change.
    ASSERT_EQ(KeyedStorePut(CurrentChart().store, 0, kChartChangeRecordId, change, sizeof change), kStatusOK);
    // The data mark is cleared so that it cannot make the bars count as changed whatever the
    // record says.
    ASSERT_EQ(ClearChartDataChanged(), kStatusOK);
    ASSERT_EQ(LoadChangeSet(1), kStatusOK);
    EXPECT_EQ(BarPartsUnchanged(), c.unchanged) << c.name;
  }
}

TEST_F(Bars, ARebuildCopiesUnchangedBarsAndMakesChangedOnesAgain) {
  Make(2, 0, {{1, 1, 2}, {3, 2, 4}});
  Spacing(0, 200);
  ASSERT_EQ(Build(), kStatusOK);
  // The previous build's list, with a bar of its own that only a copy can bring over.
  Handle previous = harness().objectList();
  const int16_t extra = SetObjectKindAndProc(nullptr, previous, kKindRect, 0);
  ASSERT_GE(extra, 0);
  // The call names no list, so the extra bar gets its keys while the previous list is still the
  // chart's own. Its series and point, 9, do not occur in the data: making the bars again could
  // not produce it.
  ASSERT_EQ(SetElementInfo(extra, kBarFrontFace, 9, 9), kStatusOK);
  Handle fresh = nullptr;
  ASSERT_EQ(NewObjectList(&fresh), 1);
  Regeneration().oldList = previous;
  CurrentChart().objectList = fresh;

  // The order matters: old changes are cleared, the record is written and tracked as the one
  // change, the data mark is cleared, and then the change set is loaded for a rebuild.
  auto rebuild = [&](int16_t id, const RecordBytes& record) {
    ASSERT_EQ(ClearChartDirty(), kStatusOK);
    Put(id, 1, record);
    ASSERT_EQ(ClearChartDataChanged(), kStatusOK);
    ASSERT_EQ(LoadChangeSet(1), kStatusOK);
    ASSERT_EQ(MakeBars(0), kStatusOK);
  };
  rebuild(-97, RecordBytes(104).I16(0, 1));
  std::vector<Made> made = Objects(fresh);
  ASSERT_EQ(made.size(), 7u) << "the six bars and the extra one, copied";
  EXPECT_EQ(made[6].series, 9);
  EXPECT_EQ(Text(made[1].bounds), Text({35840, 12800, 51200, 19200}));

  DisposeObjectList(fresh, nullptr);
  fresh = nullptr;
  ASSERT_EQ(NewObjectList(&fresh), 1);
  CurrentChart().objectList = fresh;
  ASSERT_EQ(ClearChartDirty(), kStatusOK);
  // The spacing is one of the records the bars depend on, so nothing is copied and the extra bar
  // is gone. Without a gap a bar is 25600 / 2 = 12800 wide, which moves the second one to
  // 12800..25600.
  Spacing(0, 0);
  ASSERT_EQ(ClearChartDataChanged(), kStatusOK);
  ASSERT_EQ(LoadChangeSet(1), kStatusOK);
  ASSERT_EQ(MakeBars(0), kStatusOK);
  made = Objects(fresh);
  ASSERT_EQ(made.size(), 6u) << "made again";
  EXPECT_EQ(Text(made[1].bounds), Text({35840, 12800, 51200, 25600}));

  // The chart gets its first list back before the other is disposed of, so that it does not keep a
  // handle to a list that is gone.
  CurrentChart().objectList = previous;
  Regeneration().oldList = nullptr;
  DisposeObjectList(fresh, nullptr);
}

}  // namespace

namespace {

TEST_F(Bars, TheOverlayPartHasItsOwnSpacingAndCountsTheSeriesOfBoth) {
  Make(2, 0, {{4}, {6}});
  Spacing(0, 200);
  Put(kOverlayBarSpacingRecordId, 0, RecordBytes(4).I16(0, 0).I16(2, 0));
  Put(kOverlayRecordId, 0, RecordBytes(kOverlayRecordSize).I16(4, 2).I16(6, 2));
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  ASSERT_EQ(Build(), kStatusOK);
  BeginOverlayPart();
  // The status is kept and checked after EndOverlayPart, because a failed assertion returns from
  // the test and would leave the overlay part open.
  const PWStatus overlay = MakeBars(0);
  EndOverlayPart();
  ASSERT_EQ(overlay, kStatusOK);
  // The base bar is 76800 / (2 + 2) = 19200 wide and begins 19200 in. The overlay has no gap, so a
  // bar is 38400 wide, and its one bar keeps the second place, 38400..76800, instead of moving to
  // the first.
  const std::vector<Made> made = Objects(harness().objectList());
  ASSERT_EQ(made.size(), 2u);
  // Two bars a category in both parts: the base one a quarter wide half a bar in, the overlay's
  // second of two halves.
  EXPECT_EQ(made[0].series, 1);
  EXPECT_EQ(Text(made[0].bounds), Text({30720, 19200, 51200, 38400}));
  EXPECT_EQ(made[1].series, 2);
  EXPECT_EQ(Text(made[1].bounds), Text({20480, 38400, 51200, 76800}));
}

TEST_F(Bars, VolumeBarsTakeAStepOfTheCategoryEach) {
  Make(74, 0, {{5}, {5}});
  Spacing(0, 100);
  ASSERT_EQ(Build(), kStatusOK);
  // A step is 76800 / 2 = 38400. The quarter and the thirtieth, 9600 + 1280 = 10880, give the
  // middle of the bar, and half its width, 6400, to either side gives 4480..17280. The second bar
  // lies one step further.
  const std::vector<Made> made = Objects(harness().objectList());
  ASSERT_EQ(made.size(), 2u);
  // Steps of half the category; each bar half a third of it wide, a quarter and a thirtieth of
  // a step in.
  EXPECT_EQ(Text(made[0].bounds), Text({25600, 4480, 51200, 17280}));
  EXPECT_EQ(Text(made[1].bounds), Text({25600, 42880, 51200, 55680}));
}

TEST_F(Bars, MovedLabelsArePutBackOnceTheBarsAreMade) {
  // Settings without the upgraded flag have their flags word replaced by that flag alone and byte
  // 34 carried over to byte 58. Settings that have it lose the put-back flag and keep the rest,
  // and their byte 34 is not carried over.
  const struct {
    uint32_t flags;
    uint8_t byte34;
    uint32_t after;
    uint8_t byte58;
  } cases[] = {
      {kBarLabelFlagsUpgraded | kBarLabelPutBack | kBarLabelStackTotals, 3, kBarLabelFlagsUpgraded | kBarLabelStackTotals, 0},
      {kBarLabelPutBack, 3, kBarLabelFlagsUpgraded, 3},  // settings from before the flags word
      {kBarLabelFlagsUpgraded, 3, kBarLabelFlagsUpgraded, 0},
  };
  for (const auto& c : cases) {
    Make(2, 0, {{1}});
    Put(kBarLabelRecordId, 0, RecordBytes(kBarLabelRecordSize).U32(52, c.flags).U8(34, c.byte34));
    ASSERT_EQ(Build(), kStatusOK);
    uint8_t record[kBarLabelRecordSize] = {};
    ASSERT_EQ(GetChartRecord(kBarLabelRecordId, 0, 0, record, sizeof record), kStatusOK);
    EXPECT_EQ(pwbytes::GetU32LE(record + 52), c.after) << c.flags;
    EXPECT_EQ(record[58], c.byte58) << c.flags;
  }
}

TEST_F(Bars, TheColumnScriptStepMakesTheBars) {
  Make(2, 0, {{1}, {3}});
  Spacing(0, 200);
  EXPECT_EQ(ScaleAxes(), kStatusOK);
  EXPECT_EQ(LoadChangeSet(0), kStatusOK);
  // The step for columns is run through the script table as a build would do it, after the same
  // scaling and loading of changes as in Build.
  ASSERT_EQ(GetScriptStep(10)(0, 0), kStatusOK);
  EXPECT_EQ(Objects(harness().objectList(), kBarFrontFace).size(), 2u);
  // XY bars run from one point to the next, so a chart with a single point gets none: the step
  // succeeds and the two columns stay as they are.
  ASSERT_EQ(GetScriptStep(21)(0, 0), kStatusOK);
  EXPECT_EQ(Objects(harness().objectList(), kBarFrontFace).size(), 2u) << "no XY bars from one point";
}

}  // namespace

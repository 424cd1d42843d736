// Line and step charts: the polyline of each series, runs broken by missing values or joined,
// cuts at the plot frame, the step forms, the grouping of a series' objects, the flags a failing
// build leaves, and the declarations and defaults of types 3 and 14.
#include "chart/types/line_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/series_fill.h"
#include "chart/symbols.h"
#include "chart/types/chart_statistics.h"
#include "core/keyed_store.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "chart/chart_list.h"
#include "chart/chart_script_run.h"
#include "chart/engine/plot_walls.h"
#include "chart/gathered_data.h"
#include "objects/doc_chart_list.h"
#include "objects/object_drawing.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/chart/symbol_dump.h"
#include "tests/support/object_dump.h"
#include "tests/support/least_forms.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::BreakBytes;
using pwtest::KeyedDumpLines;

constexpr double kNone = NAN;

std::string Points(const std::string& line) {
  const size_t at = line.find("points=");
  return at == std::string::npos ? std::string() : line.substr(at + 7);
}

class LineCharts : public pwtest::LineChartTest {
 protected:
  PWStatus Build(int16_t horizontal = 0) {
    EXPECT_EQ(ScaleAxes(), kStatusOK);
    return MakeSeriesLines(horizontal);
  }
  std::vector<std::string> SeriesLines() { return KeyedDumpLines(harness().objectList(), kSeriesLineRecordId); }

};

TEST_F(LineCharts, EachSeriesIsOnePolylineOfSegmentPairs) {
  Make();
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> lines = SeriesLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "kind=24 key=(-22,1,0) flags=0x10002000 bounds=(40960,12800,46080,64000) "
            "points=4:(46080,12800) (46080,38400) (46080,38400) (40960,64000)");
  EXPECT_EQ(lines[1],
            "kind=24 key=(-22,2,0) flags=0x10002000 bounds=(30720,12800,40960,64000) "
            "points=4:(35840,12800) (40960,38400) (40960,38400) (30720,64000)");
}

TEST_F(LineCharts, WithoutTheLinesFlagNothingIsMade) {
  Make(0);
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_TRUE(SeriesLines().empty());
}

TEST_F(LineCharts, AnXYLineRunsThroughItsOwnXValues) {
  // x in row 1, y in row 2 of the sheet; axis 3 from 0 to 4.
  Make(kChartFlagLines | kChartFlagXYData, {{1, 2, 4}});
  for (int32_t p = 1; p <= 3; ++p) harness().sheet().PutNumber(2, p, p == 3 ? 10 : 5);
  ASSERT_EQ(harness().PutRangeList(0x1301, {{0, {2, 1, 2, 3}}}), kStatusOK);
  ASSERT_EQ(harness().Gather(), kStatusOK);
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 4, .step = 1, .flags = kAxisValue}));
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Points(SeriesLines().at(0)), "4:(25600,19200) (25600,38400) (25600,38400) (0,76800)");
}

TEST_F(LineCharts, AHistogramDrawsItsOgiveOnlyWhenAskedWithCategoriesOnTheTicks) {
  for (uint32_t ogive : {0u, kOgiveOn}) {
    // The ogive reads the second column: row 2 of the sheet.
    Make(kChartFlagLines, {{9, 9, 9}}, 49);
    for (int32_t p = 1; p <= 3; ++p) harness().sheet().PutNumber(2, p, 2 * p);
    ASSERT_EQ(harness().PutRangeList(0x1301, {{0, {2, 1, 2, 3}}}), kStatusOK);
    ASSERT_EQ(harness().Gather(), kStatusOK);
    Put(kOgiveRecordId, 0, RecordBytes(4).U32(0, ogive));
    ASSERT_EQ(Build(), kStatusOK);
    const std::vector<std::string> lines = SeriesLines();
    if (!ogive) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    // Point p at category p - 1: the first on the axis's start.
    EXPECT_EQ(Points(lines[0]), "4:(40960,0) (30720,25600) (30720,25600) (20480,51200)");
  }
}

TEST_F(LineCharts, AMissingValueBreaksTheLineUnlessTheChartJoinsIt) {
  struct Case {
    uint32_t flags;
    std::vector<double> s1;
    const char* points;  // of series 1; "" for no object
  } cases[] = {
      // Rows 1 and 3 are not neighbours: no segment is left.
      {kChartFlagLines, {1, kNone, 2}, ""},
      {kChartFlagLines | kChartFlagJoinMissing, {1, kNone, 2}, "2:(46080,12800) (40960,64000)"},
      // A gap in a longer series leaves the segments on either side.
      {kChartFlagLines, {1, 2, kNone, 3, 4},
       "4:(46080,7680) (40960,23040) (35840,53760) (30720,69120)"},
      {kChartFlagLines, {kNone, kNone, kNone}, ""},
  };
  for (const Case& c : cases) {
    Make(c.flags, {c.s1});
    ASSERT_EQ(Build(), kStatusOK);
    const std::vector<std::string> lines = SeriesLines();
    if (*c.points == 0) {
      EXPECT_TRUE(lines.empty()) << lines.size();
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(Points(lines[0]), c.points);
    }
  }
}

TEST_F(LineCharts, ClippingDropsSegmentsAboveTheFrameAndCutsThoseCrossingIt) {
  // 12 and 14 lie above the axis maximum 10 (v = -10240 and -20480).
  Make(kChartFlagLines | kChartFlagBrokenAxes, {{1, 12, 14}});
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> lines = SeriesLines();
  ASSERT_EQ(lines.size(), 1u);
  // From (46080, 12800) towards (-10240, 38400): cut at the top edge, h rounded toward zero.
  EXPECT_EQ(Points(lines[0]), "2:(46080,12800) (0,33745)");
  // Without the flag the line runs out of the frame.
  Make(kChartFlagLines, {{1, 12, 14}});
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Points(SeriesLines().at(0)), "4:(46080,12800) (-10240,38400) (-10240,38400) (-20480,64000)");
}

TEST(LineClip, SegmentsAgainstTheFrame) {
  const LRect frame{0, 0, 100, 200};
  // Ends as (v, h) pairs; kept 0 when nothing of the segment is inside.
  struct Case {
    int32_t a[2], b[2];
    int32_t kept;
    int32_t ca[2], cb[2];
  } cases[] = {
      {{10, 10}, {90, 190}, 1, {10, 10}, {90, 190}},
      {{-10, 10}, {-20, 190}, 0, {}, {}},    // both above
      {{110, 10}, {120, 190}, 0, {}, {}},    // both below
      {{50, -10}, {60, -5}, 0, {}, {}},      // both left
      {{50, 210}, {60, 250}, 0, {}, {}},     // both right
      {{50, -100}, {50, 300}, 1, {50, 0}, {50, 200}},
      {{-50, 100}, {150, 100}, 1, {0, 100}, {100, 100}},
      // Outside on two sides, crossing the frame's corner region.
      {{-50, -50}, {50, 50}, 1, {0, 0}, {50, 50}},
      // Rounded toward zero: 100 * 1 / 3 = 33.3.
      {{-10, 0}, {20, 100}, 1, {0, 33}, {20, 100}},
      // Past a corner without touching the frame.
      {{-10, 190}, {10, 230}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    LPoint a{c.a[0], c.a[1]}, b{c.b[0], c.b[1]};
    const int32_t kept = ClipSegmentToFrame(frame, &a, &b) ? 1 : 0;
    ASSERT_EQ(kept, c.kept) << c.a[0] << "," << c.a[1];
    if (!c.kept) continue;
    const int32_t got[4] = {a.v, a.h, b.v, b.h};
    const int32_t want[4] = {c.ca[0], c.ca[1], c.cb[0], c.cb[1]};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], want[i]) << c.a[0] << "," << c.a[1] << " #" << i;
  }
}

TEST(LineSteps, TheCornersOfEachStepForm) {
  const LPoint p{100, 0}, c{50, 100};
  // The corners as v, h, v, h.
  struct Case {
    uint32_t form;
    int32_t horizontal;
    std::vector<int32_t> corners;
  } cases[] = {
      {kStepRiserAtStart, 0, {50, 0}},
      {kStepRiserAtEnd, 0, {100, 100}},
      {kStepRiserInMiddle, 0, {100, 50, 50, 50}},
      // On a horizontal chart the categories run down the vertical coordinate.
      {kStepRiserAtStart, 1, {100, 100}},
      {kStepRiserAtEnd, 1, {50, 0}},
      {kStepRiserInMiddle, 1, {75, 0, 75, 100}},
  };
  for (const Case& k : cases) {
    LPoint corners[2] = {};
    const int16_t n = StepCorners(k.form, k.horizontal != 0, p, c, corners);
    std::vector<int32_t> got;
    for (int16_t i = 0; i < n; ++i) {
      got.push_back(corners[i].v);
      got.push_back(corners[i].h);
    }
    EXPECT_EQ(got, k.corners) << k.form << " " << k.horizontal;
  }
  // The middle of an odd sum is rounded down, below zero too.
  LPoint corners[2];
  StepCorners(kStepRiserInMiddle, false, {0, -3}, {0, 0}, corners);
  const int32_t middle = corners[0].h;
  EXPECT_EQ(middle, -2);
}

TEST_F(LineCharts, AStepChartDrawsEachValueAcrossItsCategory) {
  struct Case {
    uint32_t form;
    const char* points;
  } cases[] = {
      // The first tread from the category's start, then a riser at each earlier category.
      {kStepRiserAtStart,
       "10:(46080,0) (46080,25600) (46080,25600) (46080,25600) (46080,25600) (46080,51200) "
       "(46080,51200) (40960,51200) (40960,51200) (40960,76800)"},
      {kStepRiserInMiddle,
       "18:(46080,25600) (46080,25600) (46080,25600) (46080,25600) (46080,25600) (46080,25600) "
       "(46080,25600) (46080,38400) (46080,38400) (46080,38400) (46080,38400) (46080,51200) (46080,51200) "
       "(46080,64000) (46080,64000) (40960,64000) (40960,64000) (40960,76800)"},
  };
  for (const Case& c : cases) {
    Make(kChartFlagLines | kChartFlagSteps, {{1, 1, 2}}, 14);
    Put(kLineOptionsRecordId, 0, RecordBytes(4).U32(0, c.form));
    ASSERT_EQ(Build(), kStatusOK);
    EXPECT_EQ(Points(SeriesLines().at(0)), c.points) << c.form;
  }
}

TEST_F(LineCharts, ALineAcrossAnAxisBreakIsBuiltInEachSegment) {
  Make(kChartFlagLines, {{10, 90}});
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> lines = SeriesLines();
  // One polyline a pair of segments, each cut to its segment's band of the frame.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(Points(lines[0]).find("2:("), std::string::npos) << lines[0];
  EXPECT_NE(Points(lines[1]).find("2:("), std::string::npos) << lines[1];
  EXPECT_NE(lines[0].find("(26112,"), std::string::npos) << "cut at the lower segment's top: " << lines[0];
  EXPECT_NE(lines[1].find("(25088,"), std::string::npos) << "cut at the upper segment's bottom: " << lines[1];
  EXPECT_FALSE(CurrentChartFlagsWord() & kChartFlagBrokenAxes) << "the chart's flag is restored";
}

// The defaults of record -22 of series 2 fail, so that the second series of every segment stops
// the step.
PWStatus FailingLineDefaults(ChartRecordRequest* r) {
  if (r->id == kSeriesLineRecordId && r->sub == 2) return 4009;
  return kStatusOK;
}
PWStatus ZeroDefaults(ChartRecordRequest*) { return kStatusOK; }

TEST_F(LineCharts, AFailingSegmentPutsTheFlagsBackAndEndsTheControlSeries) {
  struct Case {
    int16_t type;
    bool control;
  } cases[] = {{3, false}, {56, true}};
  for (const Case& c : cases) {
    Make(kChartFlagLines, {{10, 90}, {20, 30}}, c.type);
    Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
    Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
    if (c.control) Put(kControlChartRecordId, 0, RecordBytes(8));
    SetTypeDefaults(c.type, FailingLineDefaults);
    EXPECT_EQ(Build(), 4009) << c.type;
    EXPECT_EQ(CurrentChartFlagsWord(), kChartFlagLines) << c.type;
    uint8_t stored[kChartRecord1Size] = {};
    ASSERT_EQ(GetChartRecord(1, 0, 0, stored, sizeof stored), kStatusOK);
    EXPECT_EQ(pwbytes::GetU32LE(stored + 4), kChartFlagLines) << "the store keeps the user's flags: " << c.type;
    // The first series was made before the failure; a second run is not taken for clipped.
    EXPECT_EQ(SeriesLines().size(), 1u) << c.type;
    SetTypeDefaults(c.type, ZeroDefaults);
    EXPECT_EQ(Build(), kStatusOK);
    EXPECT_EQ(CurrentChartFlagsWord(), kChartFlagLines) << c.type;
  }
}

TEST_F(LineCharts, AControlChartStepsItsLimitLines) {
  Make(kChartFlagLines, {{1, 2, 3}, {5, 5, 5}}, 56);
  Put(kControlChartRecordId, 0, RecordBytes(8));
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> lines = SeriesLines();
  ASSERT_EQ(lines.size(), 2u);
  // The data series is straight; the limit line of the second runs across whole categories.
  EXPECT_EQ(Points(lines[0]), "4:(46080,12800) (40960,38400) (40960,38400) (35840,64000)");
  EXPECT_EQ(Points(lines[1]),
            "10:(25600,0) (25600,25600) (25600,25600) (25600,25600) (25600,25600) (25600,51200) "
            "(25600,51200) (25600,51200) (25600,51200) (25600,76800)");
  EXPECT_EQ(CurrentChartFlagsWord(), kChartFlagLines) << "the control series puts the flags back";
}

// ---- grouping ----

class Grouping : public LineCharts {
 protected:
  // An object tagged (id, series, point) at the end of the list.
  void Add(int16_t id, int16_t series, int16_t point = 0) {
    Handle list = harness().objectList();
    const int16_t index = SetObjectKindAndProc(nullptr, list, kKindRect, ObjectProcId(RectObjectProc));
    ASSERT_GE(index, 0);
    ASSERT_EQ(SetElementInfo(index, id, series, point), kStatusOK);
  }
  std::string Order() {
    std::string out;
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      out += "(" + std::to_string(r->elementId) + "," + std::to_string(r->chartId) + ")";
      i = r->next;
    }
    return out;
  }
};

TEST_F(Grouping, TheObjectsOfASeriesComeTogetherInTheirPartOrder) {
  Make();
  Add(-73, 5);  // not a series part
  Add(-22, 1);
  Add(-22, 2);
  Add(-45, 1, 1);
  Add(-21, 1);
  Add(-21, 2);
  Add(-25, 2);
  Add(-45, 2, 1);
  Add(41, 0);
  ASSERT_EQ(GroupSeriesObjects(), kStatusOK);
  // The chain starts where the first run stood; the legend box, being after it, stays last.
  // A run keeps its inner order and sorts by its first id: (-45, 1) then (-21, 1).
  EXPECT_EQ(Order(), "(-73,5)(-22,1)(-45,1)(-21,1)(-25,2)(-22,2)(-21,2)(-45,2)(41,0)");
}

TEST_F(Grouping, SeriesOutsideThePartAndALaterRunOfTheSameIdStayPut) {
  Make();
  Add(-22, 1);
  Add(-21, 3);  // series 3 is not one of the chart's two
  Add(-21, 1);
  Add(-103, 1);
  Add(-21, 1);
  ASSERT_EQ(GroupSeriesObjects(), kStatusOK);
  // The second run of -21 replaces the first, which keeps its place.
  EXPECT_EQ(Order(), "(-22,1)(-103,1)(-21,1)(-21,3)(-21,1)");
  EXPECT_EQ(ShiftSeriesObjectsInDepth(), kStatusOK);
}

TEST_F(Grouping, TheDepthShiftOfAnEmptyListAnswersMinusOne) {
  Make();
  EXPECT_EQ(ShiftSeriesObjectsInDepth(), kStatusChartRecordAbsent);
}

TEST(LineHelpers, ExactlyOneSet) {
  EXPECT_EQ(ExactlyOneSet(0, 0), 0);
  EXPECT_EQ(ExactlyOneSet(1, 0), 1);
  EXPECT_EQ(ExactlyOneSet(0, -5), 1);
  EXPECT_EQ(ExactlyOneSet(3, 7), 0);
}

// ---- declarations and defaults ----

TEST_F(LineCharts, EachTypeDeclaresItsRecordsInOrder) {
  struct Case {
    int16_t type;
    PWStatus (*declare)();
    bool minorGrids;
  } cases[] = {{3, LineChartDeclare, true}, {14, StepChartDeclare, false}};
  for (const Case& c : cases) {
    Make(kChartFlagLines, {{1}}, c.type);
    SetTypeDefaults(c.type, c.type == 3 ? LineChartDefaults : StepChartDefaults);
    ASSERT_EQ(c.declare(), kStatusOK);
    uint8_t grid[40];
    EXPECT_EQ(GetChartRecord(-3, 1, 0, grid, sizeof grid) == kStatusOK, c.minorGrids) << c.type;
    for (int16_t sub : {1, 3}) EXPECT_EQ(GetChartRecord(-5, sub, 0, grid, sizeof grid), kStatusOK) << c.type;
    EXPECT_EQ(GetChartRecord(-6, 1, 0, grid, sizeof grid), kStatusOK);
    EXPECT_EQ(GetChartRecord(-6, 3, 0, grid, sizeof grid), kStatusChartRecordAbsent);
    SetTypeDefaults(c.type, nullptr);
  }
}

TEST_F(LineCharts, TheDefaultsOfTheLineAndStepCharts) {
  Make(kChartFlagLines, {{1, 2, 3, 4}});
  struct Field {
    int16_t id, sub;
    int32_t at, size;  // size 8: a double
    double value;
  };
  auto read = [](PWStatus (*defaults)(ChartRecordRequest*), int16_t id, int16_t sub, uint8_t* buffer,
                 int32_t length) {
    std::memset(buffer, 0, size_t(length));
    ChartRecordRequest r{id, sub, 0, buffer, length, 0, 1, 0};
    return defaults(&r);
  };
  auto value = [](const uint8_t* b, int32_t at, int32_t size) -> double {
    switch (size) {
      case 1: return b[at];
      case 2: return pwbytes::GetI16LE(b + at);
      case 4: return pwbytes::GetU32LE(b + at);
      default: return pwbytes::GetF64LE(b + at);
    }
  };
  const Field line[] = {
      {1, 0, 0, 2, 3},         {1, 0, 4, 4, 0x1008},     {1, 0, 8, 8, 1.25},     {1, 0, 24, 8, 0.25},
      {1, 0, 36, 4, 256},      {1, 0, 40, 4, 256},       {-2, 1, 32, 4, 0x3C04}, {-2, 1, 40, 8, 10},
      {-2, 1, 72, 8, 2},       {-2, 1, 82, 2, 4},        {-2, 1, 112, 2, 1},     {-2, 1, 174, 2, 1},
      {-2, 2, 32, 4, 0x3D04},  {-2, 2, 174, 2, 2},       {-2, 3, 32, 4, 0x40},   {-2, 3, 40, 8, 4},
      {-2, 3, 72, 8, 1},       {-2, 3, 82, 2, 2},        {-2, 3, 146, 2, 1},     {-2, 4, 32, 4, 0x140},
      {72, 0, 0, 2, 50},       {72, 0, 2, 2, 50},        {119, 0, 2, 2, 50},
  };
  for (const Field& f : line) {
    uint8_t b[216];
    ASSERT_EQ(read(LineChartDefaults, f.id, f.sub, b, f.id == -2 ? 216 : 80), kStatusOK) << f.id;
    EXPECT_EQ(value(b, f.at, f.size), f.value) << f.id << "/" << f.sub << " at " << f.at;
  }
  const Field step[] = {
      {1, 0, 0, 2, 14}, {1, 0, 4, 4, 0x1208}, {-3, 1, 36, 2, 1},  {-3, 1, 6, 2, 128},
      {-4, 1, 1, 1, 48}, {-4, 1, 6, 2, 64},   {-4, 1, 36, 2, 1},  {297, 0, 0, 4, 0},
  };
  for (const Field& f : step) {
    uint8_t b[80];
    ASSERT_EQ(read(StepChartDefaults, f.id, f.sub, b, f.id == 297 ? 4 : (f.id == 1 ? 80 : 40)), kStatusOK);
    EXPECT_EQ(value(b, f.at, f.size), f.value) << f.id << "/" << f.sub << " at " << f.at;
  }
  // The series' line records take their colours from its fill record.
  Put(-24, 2, RecordBytes(36).U8(0, 9).U8(6, 21).U8(8, 22));
  uint8_t b[40];
  ASSERT_EQ(read(LineChartDefaults, -25, 2, b, 40), kStatusOK);
  EXPECT_EQ(b[0], 9);
  EXPECT_EQ(b[1], 3);
  EXPECT_EQ(b[3], 21);
  EXPECT_EQ(b[5], 22);
  // The colour defaults put line colour 112 on the axes.
  CurrentChart().record1[4 + 3] |= 0x01;
  uint8_t axis[216];
  ASSERT_EQ(read(LineChartDefaults, -2, 1, axis, 216), kStatusOK);
  EXPECT_EQ(axis[3], 112);
  // An id neither type knows goes to the generic element defaults.
  uint8_t generic[40] = {}, ours[40] = {};
  ChartRecordRequest r{-46, 1, 0, generic, 40, 0, 1, 0};
  const PWStatus expected = SetDefaultElementAttributes(&r);
  EXPECT_EQ(read(LineChartDefaults, -46, 1, ours, 40), expected);
  EXPECT_EQ(std::memcmp(generic, ours, sizeof ours), 0);
}

}  // namespace

// ---- the whole chart ----

namespace {

class LineChartBuild : public pwfake::ChartHarnessTest {
 protected:
  // The golden's label boxes are the core's own text estimate, the same on every machine.
  pwtest::LeastFontManager leastFonts_;
  void SetUp() override {
    pwfake::ChartHarnessTest::SetUp();
    pwtest::InstallSymbolSeriesDump();
  }
  // The sheet with its series names in column 0 and categories in row 0, as the legend needs.
  void Make(int16_t type, uint32_t flags) {
    HarnessChart chart;
    chart.type = type;
    chart.flags = flags;
    chart.seriesCount = 2;
    chart.pointCount = 3;
    chart.frame = {0, 0, 51200, 76800};
    chart.values = {{1, 1, 2}, {3, 2, 4}};
    chart.categories = {u"Jan", u"Feb", u"Mar"};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    SetTypeDefaults(type, type == 3 ? LineChartDefaults : StepChartDefaults);
    // The records a new chart of the type declares.
    ASSERT_EQ(type == 3 ? LineChartDeclare() : StepChartDeclare(), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kStoreVersionRecordId, 0, 0, RecordBytes(2).I16(0, kStoreVersion)), kStatusOK);
    ASSERT_EQ(harness().PutRangeList(kListNames, {{0, {1, 0, 2, 0}}}), kStatusOK);
    harness().sheet().PutText(1, 0, u"S1");
    harness().sheet().PutText(2, 0, u"S2");
    for (int16_t s = 1; s <= 2; ++s)
      ASSERT_EQ(harness().PutRecord(-46, s, 0, RecordBytes(48).U8(2, 12)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0,
                                  AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue})),
              kStatusOK);
    ASSERT_EQ(harness().Gather(), kStatusOK);
  }
  PWStatus Build() {
    ChartEntry entry{};
    EXPECT_EQ(KeyedStoreGet(GetDocChartList(), 0, 1, &entry, sizeof entry), kStatusOK);
    Handle list = CurrentChart().objectList;
    return BuildChart(1, harness().port(), &entry, &list, 0);
  }
};

TEST_F(LineChartBuild, TheLineChartAsItsBuildMakesIt) {
  Make(3, kChartFlagLines | kChartFlagPlotBackground);
  ASSERT_EQ(Build(), kStatusOK);
  const std::string dump = pwtest::DumpObjectList(harness().objectList());
  pwtest::ExpectDumpGolden(dump, "line_chart_build.txt");
  // The series parts stand together in series order, each line before its symbols.
  std::vector<std::string> keys;
  for (const char* key : {"key=(-22,1,0)", "key=(-21,1,0)", "key=(-22,2,0)", "key=(-21,2,0)"}) {
    const size_t at = dump.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    keys.push_back(std::to_string(at));
  }
  EXPECT_LT(dump.find("key=(-22,1,0)"), dump.find("key=(-21,1,0)"));
  EXPECT_LT(dump.find("key=(-21,1,0)"), dump.find("key=(-22,2,0)"));
  EXPECT_LT(dump.find("key=(-22,2,0)"), dump.find("key=(-21,2,0)"));
  EXPECT_NE(dump.find("points=4:(46080,12800) (46080,38400) (46080,38400) (40960,64000)"), std::string::npos);
  EXPECT_NE(dump.find("entries=3:(-21,2,1 @35840,12800) (-21,2,2 @40960,38400) (-21,2,3 @30720,64000)"),
            std::string::npos);
  EXPECT_NE(dump.find("key=(41,0,0)"), std::string::npos) << "the legend";
}

PWStatus FailingStep(int32_t, int32_t) { return 4000; }

TEST_F(LineChartBuild, AFailingScriptFallsBackOnTheGenerateOperation) {
  Make(3, kChartFlagLines | kChartFlagPlotBackground);
  SetScriptStep(5, FailingStep);
  const PWStatus built = Build();
  ResetScriptSteps();
  ASSERT_EQ(built, kStatusOK);
  Handle list = harness().objectList();
  const std::vector<std::string> lines = KeyedDumpLines(list, kSeriesLineRecordId),
                                 symbols = KeyedDumpLines(list, kSymbolRecordId);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(Points(lines[1]), "4:(35840,12800) (40960,38400) (40960,38400) (30720,64000)");
  const std::string dump = pwtest::DumpObjectList(list);
  EXPECT_LT(dump.find("key=(-21,1,0)"), dump.find("key=(-22,2,0)")) << "grouped by series";
  EXPECT_NE(dump.find("key=(-73,5,0)"), std::string::npos) << "the background";
  EXPECT_NE(dump.find("text=\"Feb\""), std::string::npos) << "the tick labels";
}

}  // namespace

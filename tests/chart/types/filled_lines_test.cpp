// Filled lines: the polygon of each run of values down to the base, cut to the value band when
// the chart clips, split at missing values, in line and step form; the place in depth of each
// series and the faces that give fills and plain lines their depth.
#include "chart/types/filled_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/grid_lines.h"
#include "chart/symbols.h"
#include "chart/types/line_charts.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::BreakBytes;
using pwtest::KeyedDumpLines;

constexpr double kNone = NAN;

std::string Points(const std::string& line) { return pwtest::DumpPoints(line); }

class FilledLines : public pwtest::LineChartTest {
 protected:
  void Filled() { Put(kLineOptionsRecordId, 0, RecordBytes(4).U32(0, kLineOptionFilled)); }
  PWStatus Build(int16_t horizontal = 0) {
    EXPECT_EQ(ScaleAxes(), kStatusOK);
    return MakeFilledLines(horizontal);
  }
  std::vector<std::string> Fills() { return KeyedDumpLines(harness().objectList(), kFillRecordId); }
  // The key id and series of every object in drawing order.
  std::vector<std::string> DrawingOrder() {
    std::vector<std::string> ids;
    Handle list = harness().objectList();
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      ids.push_back(std::to_string(r->elementId) + "/" + std::to_string(r->chartId));
      i = r->next;
    }
    return ids;
  }
};

TEST_F(FilledLines, EachSeriesIsOnePolygonDownToTheBase) {
  Make();
  Filled();
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> fills = Fills();
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0],
            "kind=25 key=(-24,1,0) flags=0x00102000 bounds=(40960,12800,51200,64000) "
            "points=5:(51200,12800) (46080,12800) (46080,38400) (40960,64000) (51200,64000)");
  EXPECT_EQ(Points(fills[1]), "5:(51200,12800) (35840,12800) (40960,38400) (30720,64000) (51200,64000)");
}

TEST_F(FilledLines, NothingWithoutTheFilledOption) {
  Make();
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_TRUE(Fills().empty());
}

TEST_F(FilledLines, AMissingValueClosesThePolygonAtTheBaseUnderThePreviousPoint) {
  Make(kChartFlagLines, {{1, kNone, 2}});
  Filled();
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> fills = Fills();
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(Points(fills[0]), "3:(51200,12800) (46080,12800) (51200,12800)");
  EXPECT_EQ(Points(fills[1]), "3:(51200,64000) (40960,64000) (51200,64000)");
}

TEST_F(FilledLines, ClippedToTheValueBandWithInterpolatedCrossings) {
  // Axis 1 from 0 to 4 over v 51200 .. 0; categories at h 12800, 38400, 64000 (25600 a category).
  struct Case {
    const char* what;
    std::vector<double> values;
    uint32_t flags;
    const char* points;
  } cases[] = {
      {"band, above, band", {2, 6, 2}, kChartFlagBrokenAxes,
       "7:(51200,12800) (25600,12800) (0,25600) (0,38400) (0,51200) (25600,64000) (51200,64000)"},
      {"without the clip flag the fill follows the line", {2, 6, 2}, 0,
       "5:(51200,12800) (25600,12800) (-25600,38400) (25600,64000) (51200,64000)"},
      {"a value on a limit is in the band", {4, 0, 4}, kChartFlagBrokenAxes,
       "5:(51200,12800) (0,12800) (51200,38400) (0,64000) (51200,64000)"},
      // From -4 to 8 between the first two categories: 0 is crossed a third of the way, 4 two thirds;
      // back from 8 to 2 the maximum is crossed two thirds of the way.
      {"below to above adds both crossings", {-4, 8, 2}, kChartFlagBrokenAxes,
       "8:(51200,12800) (51200,12800) (51200,21333) (0,29866) (0,38400) (0,55466) (25600,64000) (51200,64000)"},
      {"above to below", {8, -4}, kChartFlagBrokenAxes,
       "6:(51200,19200) (0,19200) (0,31999) (51200,44799) (51200,57600) (51200,57600)"},
      {"stays above along the maximum", {6, 7, 2}, kChartFlagBrokenAxes,
       "6:(51200,12800) (0,12800) (0,38400) (0,53760) (25600,64000) (51200,64000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(kChartFlagLines | c.flags, {c.values});
    Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 4, .step = 1, .flags = kAxisValue}));
    Filled();
    ASSERT_EQ(Build(), kStatusOK);
    const std::vector<std::string> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(Points(fills[0]), c.points);
  }
}

TEST(FilledLineTable, ActionsByPreviousAndCurrentClass) {
  struct Row {
    FilledLineClass previous, current;
    uint8_t action;
  } rows[] = {
      {kFillStart, kFillInBand, 1},    {kFillStart, kFillAbove, 2},   {kFillStart, kFillBelow, 3},
      {kFillStart, kFillMissing, 0},   {kFillStart, kFillEnd, 0},     {kFillInBand, kFillInBand, 12},
      {kFillInBand, kFillAbove, 5},    {kFillInBand, kFillBelow, 6},  {kFillInBand, kFillMissing, 4},
      {kFillInBand, kFillEnd, 4},      {kFillAbove, kFillInBand, 9},  {kFillAbove, kFillAbove, 11},
      {kFillAbove, kFillBelow, 8},     {kFillBelow, kFillInBand, 10}, {kFillBelow, kFillAbove, 7},
      {kFillBelow, kFillBelow, 11},    {kFillMissing, kFillInBand, 1}, {kFillMissing, kFillMissing, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(kFilledLineActions[r.previous][r.current], r.action) << int(r.previous) << int(r.current);
}

TEST_F(FilledLines, AStepChartFillsAlongItsSteps) {
  Make(kChartFlagLines | kChartFlagSteps, {{1, 1, 2}}, 14);
  Filled();
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> fills = Fills();
  ASSERT_EQ(fills.size(), 1u);
  // Each value holds from its category's start to its end; the change lies on the riser.
  EXPECT_EQ(Points(fills[0]),
            "8:(51200,0) (46080,0) (46080,25600) (46080,25600) (46080,51200) (40960,51200) (40960,76800) "
            "(51200,76800)");
}

TEST_F(FilledLines, AStepCrossingTheMaximumDoesSoOnTheRiser) {
  Make(kChartFlagLines | kChartFlagSteps | kChartFlagBrokenAxes, {{2, 6}}, 14);
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 4, .step = 1, .flags = kAxisValue}));
  Filled();
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Points(Fills().at(0)), "6:(51200,0) (25600,0) (25600,38400) (0,38400) (0,76800) (51200,76800)");
}

// Fails the fill record of series 2, so that the step stops after the first series.
PWStatus FailingFillDefaults(ChartRecordRequest* r) {
  if (r->id == kFillRecordId && r->sub == 2) return 4009;
  return LineChartDefaults(r);
}

TEST_F(FilledLines, AFailureLeavesTheClipFlagAsItWas) {
  Make(kChartFlagLines, {{10, 90}, {20, 30}});
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
  Filled();
  SetTypeDefaults(3, FailingFillDefaults);
  EXPECT_EQ(Build(), 4009);
  SetTypeDefaults(3, LineChartDefaults);
  EXPECT_EQ(CurrentChartFlagsWord(), kChartFlagLines);
  EXPECT_EQ(Fills().size(), 1u) << "the polygon made before the failure stays";
  EXPECT_EQ(DepthObjectCount(), 0) << "the object list is disposed";
  // Two segments, each with both series, once nothing fails.
  Make(kChartFlagLines, {{10, 90}, {20, 30}});
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
  Filled();
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Fills().size(), 4u);
  EXPECT_EQ(CurrentChartFlagsWord(), kChartFlagLines);
}

class FilledLinesInDepth : public FilledLines {
 protected:
  void Depth(uint32_t extra = 0) {
    Make(kChartFlagLines | kChartFlagDepth | extra);
    Put(kDepthRecordId, 0, RecordBytes(8).I32(0, -3072).I32(4, 2048));
    Put(kDepthSpacingRecordId, 0, RecordBytes(4).I16(0, 50).I16(2, 50));
  }
};

TEST_F(FilledLinesInDepth, TheDepthTableGivesEachSeriesItsSlot) {
  Depth();
  ASSERT_EQ(BuildSeriesDepthTable(nullptr), kStatusOK);
  // Two slots with a gap of half a slot and half a slot of margin: a slot is a third of the depth.
  SeriesDepthShift s1, s2;
  GetSeriesDepthShift(1, &s1);
  GetSeriesDepthShift(2, &s2);
  const double h = 2048.0 / 3, v = -3072.0 / 3;
  EXPECT_NEAR(s2.frontH, 0.25 * h, 1e-9);
  EXPECT_NEAR(s2.backH, 1.25 * h, 1e-9);
  EXPECT_NEAR(s1.frontH, 1.75 * h, 1e-9);
  EXPECT_NEAR(s1.backH, 2.75 * h, 1e-9);
  EXPECT_NEAR(s1.frontV, 1.75 * v, 1e-9);
  EXPECT_NEAR(s1.backV, 2.75 * v, 1e-9);
  SeriesDepthShift outside;
  GetSeriesDepthShift(3, &outside);
  EXPECT_EQ(outside.backH, 0.0);
  DisposeSeriesDepthTable();
  GetSeriesDepthShift(1, &s1);
  EXPECT_EQ(s1.frontH, 0.0);
}

TEST_F(FilledLinesInDepth, EachPolygonIsShiftedAndGetsItsFacesBehindIt) {
  Depth();
  Filled();
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> fills = Fills();
  ASSERT_EQ(fills.size(), 2u);
  // Series 1 stands behind series 2: its front at 1194.67 right and 1792 up.
  EXPECT_EQ(Points(fills[0]), "5:(49408,13994) (44288,13994) (44288,39594) (39168,65194) (49408,65194)");
  EXPECT_EQ(Points(fills[1]), "5:(50944,12970) (35584,12970) (40704,38570) (30464,64170) (50944,64170)");
  // Depth going up and right shows the two tops and the end that runs down to the base; the
  // start's face and the floor do not show. Each series' faces come just before it.
  const std::vector<std::string> want = {"-25/1", "-25/1", "-26/1", "-24/1", "-25/2", "-25/2", "-26/2", "-24/2"};
  EXPECT_EQ(DrawingOrder(), want);
  const std::vector<std::string> tops = KeyedDumpLines(harness().objectList(), kTopFaceRecordId);
  ASSERT_EQ(tops.size(), 4u);
  // The first top face: the start of series 1's line and its copy moved back by a slot.
  EXPECT_EQ(Points(tops[0]), "4:(44288,13994) (44288,39594) (43264,40276) (43264,14676)");
  EXPECT_TRUE(KeyedDumpLines(harness().objectList(), kAwayFromBaseFaceRecordId).empty());
}

TEST_F(FilledLinesInDepth, TheSeriesAxisReversesTheSeries) {
  Depth();
  Put(kAxisRecordId, 5, AxisBytes({.start = 0, .end = 2, .step = 1, .flags = kAxisReversed}));
  Filled();
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> fills = Fills();
  ASSERT_EQ(fills.size(), 2u);
  // Series 2 is read first, and now stands behind.
  EXPECT_NE(fills[0].find("key=(-24,2,0)"), std::string::npos) << fills[0];
  EXPECT_EQ(Points(fills[0]), "5:(49408,13994) (34048,13994) (39168,39594) (28928,65194) (49408,65194)");
  EXPECT_EQ(Points(fills[1]), "5:(50944,12970) (45824,12970) (45824,38570) (40704,64170) (50944,64170)");
}

TEST_F(FilledLinesInDepth, PlainLinesGetRibbonsAndTheirSymbolsFollowTheShift) {
  Depth();
  EXPECT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeSeriesLines(0), kStatusOK);
  const std::vector<std::string> lines = KeyedDumpLines(harness().objectList(), kSeriesLineRecordId);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Points(lines[0]), "4:(44288,13994) (44288,39594) (44288,39594) (39168,65194)");
  // One ribbon a segment, behind its line.
  EXPECT_EQ(DrawingOrder(), (std::vector<std::string>{"-25/1", "-25/1", "-22/1", "-25/2", "-25/2", "-22/2"}));
  ASSERT_EQ(MakeSymbols(0), kStatusOK);
  const std::vector<std::string> symbols = KeyedDumpLines(harness().objectList(), kSymbolRecordId);
  ASSERT_FALSE(symbols.empty());
  // The symbols of series 1 stand on its shifted points: the last at (39168, 65194).
  EXPECT_NE(symbols[0].find("origin=(39168,65194)"), std::string::npos) << symbols[0];
}

TEST(DepthFaces, TheTableAgreesWithTheSlopes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> coordinate(-50, 50);
  for (int i = 0; i < 20000; ++i) {
    const int32_t sh = coordinate(random), sv = coordinate(random), dh = coordinate(random), dv = coordinate(random);
    if ((sh == 0 && sv == 0) || (dh == 0 && dv == 0)) continue;
    // The depth on the segment's right: its right-hand normal (-v, h) points along it.
    const bool want = -int64_t(sv) * dh + int64_t(sh) * dv > 0;
    ASSERT_EQ(FaceTurnedToViewer(sh, sv, dh, dv), want) << sh << "," << sv << " " << dh << "," << dv;
  }
  EXPECT_EQ(DirectionCode(0, 0), 7);
  EXPECT_EQ(DirectionCode(3, -1), 0);
  EXPECT_EQ(DirectionCode(0, 2), 5);
}

}  // namespace

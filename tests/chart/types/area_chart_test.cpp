// The area chart: each series stacked on the tops of the one before, clipped to the value range
// when the chart clips, once for every pair of axis-break segments, carried over when nothing
// that shapes it changed; with depth, the faces the viewer sees and the order they are drawn in.
#include "chart/types/area_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_steps.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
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

class AreaChart : public pwtest::LineChartTest {
 protected:
  // The harness with the type's own category axis: the categories on the ticks, 0 to n - 1.
  // The engine takes no area chart of one category, so the step alone is shown one under type 3.
  void MakeAreaChart(uint32_t flags = 0, std::vector<std::vector<double>> values = {{1, 1, 2}, {3, 2, 4}}) {
    const bool one = !values.empty() && values[0].size() == 1;
    Make(flags | kChartFlagStacked | kChartFlagAreasFromZero, values, one ? int16_t(3) : kAreaChartTypeNumber);
    const double n = double(values.empty() ? 1 : values[0].size());
    Put(kAxisRecordId, 3,
        AxisBytes({.start = 0, .end = n > 1 ? n - 1 : 1, .step = 1, .flags = n > 1 ? kAxisCategoriesOnTicks : 0u}));
  }
  PWStatus Build(int16_t horizontal = 0) {
    EXPECT_EQ(ScaleAxes(), kStatusOK);
    EXPECT_EQ(LoadChangeSet(0), kStatusOK);
    return MakeAreas(horizontal);
  }
  std::vector<std::string> Lines(int16_t id) { return KeyedDumpLines(harness().objectList(), id); }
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
  uint32_t ChartFlags() { return CurrentChartFlagsWord(); }
};

const char* const kSeries1 =
    "kind=25 key=(-24,1,0) flags=0x10002000 bounds=(40960,0,51200,76800) points=7:(51200,0) (46080,0) "
    "(46080,38400) (40960,76800) (51200,76800) (51200,38400) (51200,0)";
const char* const kSeries2 =
    "kind=25 key=(-24,2,0) flags=0x10002000 bounds=(20480,0,46080,76800) points=7:(46080,0) (30720,0) "
    "(35840,38400) (20480,76800) (40960,76800) (46080,38400) (46080,0)";

TEST_F(AreaChart, EachSeriesStandsOnTheTopsOfTheOneBefore) {
  MakeAreaChart();
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> fronts = Lines(kAreaFrontRecordId);
  ASSERT_EQ(fronts.size(), 2u);
  EXPECT_EQ(fronts[0], kSeries1);
  EXPECT_EQ(fronts[1], kSeries2);
}

TEST_F(AreaChart, TheGenerateOperationMovesTheFrontFacesToTheEndAndTheScriptStepDoesNot) {
  // Without frame parts the list holds the areas and their faces alone.
  MakeAreaChart(kChartFlagDepth | kChartFlagNoFrameParts);
  Put(kDepthRecordId, 0, RecordBytes(8).I32(0, -3072).I32(4, 2048));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(LoadChangeSet(0), kStatusOK);
  ASSERT_EQ(AreaChartGenerate(), kStatusOK);
  std::vector<std::string> order = DrawingOrder();
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[order.size() - 2], "-24/1");
  EXPECT_EQ(order.back(), "-24/2");
  EXPECT_EQ(Lines(kAreaFrontRecordId)[0], kSeries1);

  MakeAreaChart(kChartFlagDepth | kChartFlagNoFrameParts);
  Put(kDepthRecordId, 0, RecordBytes(8).I32(0, -3072).I32(4, 2048));
  ASSERT_EQ(Build(), kStatusOK);
  order = DrawingOrder();
  EXPECT_EQ(order.front(), "-24/1") << "under the script the front faces keep their place";
  EXPECT_NE(order.back(), "-24/2");
}

TEST_F(AreaChart, OutlinesOfTheEdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> values;
    uint32_t flags;
    pwtest::AxisSpec axis1;
    const char* points;  // of the last series
  } cases[] = {
      // Series 1 adds nothing at category 2; series 2 rises from the same height there.
      {"an unreadable value adds nothing", {{1, kNone, 2}, {3, 2, 4}}, 0, {.start = 0, .end = 10, .step = 2},
       "7:(46080,0) (30720,0) (40960,38400) (20480,76800) (40960,76800) (51200,38400) (46080,0)"},
      {"one category is a vertical line from the base to the top and back", {{2}}, 0,
       {.start = 0, .end = 10, .step = 2}, "3:(51200,38400) (40960,38400) (51200,38400)"},
      // Axis 1 from 0 to 4: a top of 6 is drawn at the maximum, entered and left halfway.
      {"a top above the maximum is clipped there", {{2, 6, 2}}, kChartFlagBrokenAxes,
       {.start = 0, .end = 4, .step = 1},
       "9:(51200,0) (25600,0) (0,19200) (0,38400) (0,57600) (25600,76800) (51200,76800) (51200,38400) (51200,0)"},
      {"without the clip flag the outline follows the values", {{2, 6, 2}}, 0, {.start = 0, .end = 4, .step = 1},
       "7:(51200,0) (25600,0) (-25600,38400) (25600,76800) (51200,76800) (51200,38400) (51200,0)"},
      // Axis 1 from 2 to 4: from 1 to 5 the segment enters at a quarter and leaves at three
      // quarters, and ends clamped; the base at 0 lies on the minimum.
      {"a segment through both bounds gives three points", {{1, 5}}, kChartFlagBrokenAxes,
       {.start = 2, .end = 4, .step = 1}, "6:(51200,0) (51200,19200) (0,57600) (0,76800) (51200,76800) (51200,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeAreaChart(c.flags, c.values);
    pwtest::AxisSpec axis = c.axis1;
    axis.flags = kAxisValue;
    Put(kAxisRecordId, 1, AxisBytes(axis));
    ASSERT_EQ(Build(), kStatusOK);
    const std::vector<std::string> fronts = Lines(kAreaFrontRecordId);
    ASSERT_EQ(fronts.size(), c.values.size());
    EXPECT_EQ(Points(fronts.back()), c.points);
  }
}

TEST_F(AreaChart, ALogarithmicValueAxisStacksDataValuesAndPlacesTheirLogarithm) {
  // Axis 1 from log 0 to log 2 (1 to 100): series 1 rises from 1, series 2 stacks 9 on 1.
  MakeAreaChart(kChartFlagBrokenAxes, {{0, 0, 0}, {9, 9, 9}});
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 2, .step = 1, .flags = kAxisValue | kAxisLogarithmic}));
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> fronts = Lines(kAreaFrontRecordId);
  ASSERT_EQ(fronts.size(), 2u);
  // A stacked 0 is not plotted: series 1 adds nothing, and its outline lies on 1.
  EXPECT_EQ(Points(fronts[0]), "5:(51200,0) (51200,38400) (51200,76800) (51200,38400) (51200,0)");
  EXPECT_EQ(Points(fronts[1]),
            "7:(51200,0) (25600,0) (25600,38400) (25600,76800) (51200,76800) (51200,38400) (51200,0)");
}

TEST_F(AreaChart, APointALogarithmicAxisCannotPlaceIsLeftOut) {
  // On a logarithmic category axis with the categories on the ticks, category 1 stands at 0.
  MakeAreaChart(0, {{1, 1, 2}});
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = std::log10(2.0), .step = 1,
                                   .flags = kAxisCategoriesOnTicks | kAxisLogarithmic}));
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> fronts = Lines(kAreaFrontRecordId);
  ASSERT_EQ(fronts.size(), 1u);
  EXPECT_EQ(Points(fronts[0]), "4:(46080,0) (40960,76800) (51200,76800) (51200,0)");
}

TEST_F(AreaChart, BrokenAxesBuildOncePerSegmentPairAndTheClipFlagEndsAsItBegan) {
  MakeAreaChart();
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 2, .upper = 3}));
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Lines(kAreaFrontRecordId).size(), 4u) << "two series in each of two segments";
  EXPECT_FALSE(ChartFlags() & kChartFlagBrokenAxes);

  // Set before, it stays set.
  MakeAreaChart(kChartFlagBrokenAxes);
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 2, .upper = 3}));
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_TRUE(ChartFlags() & kChartFlagBrokenAxes);

  // A front face that cannot read its fill ends the step; the flag is cleared all the same.
  MakeAreaChart();
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 2, .upper = 3}));
  harness().SetNoDefault(kAreaFrontRecordId, 2, 0);
  const PWStatus failed = Build();
  EXPECT_GT(failed, 0);
  EXPECT_FALSE(ChartFlags() & kChartFlagBrokenAxes);
}

TEST_F(AreaChart, ARebuildWithNoShapingRecordChangedCopiesTheAreas) {
  MakeAreaChart();
  ASSERT_EQ(Build(), kStatusOK);
  Handle previous = harness().objectList();
  // An area of its own in the previous list, that only a copy brings over.
  const int16_t extra = SetObjectKindAndProc(nullptr, previous, kKindRect, 0);
  ASSERT_GE(extra, 0);
  ASSERT_EQ(SetElementInfo(extra, kAreaFrontRecordId, 9, 0), kStatusOK);
  Handle fresh = nullptr;
  ASSERT_EQ(NewObjectList(&fresh), 1);
  Regeneration().oldList = previous;
  CurrentChart().objectList = fresh;
  auto rebuild = [&](int16_t id) {
    ASSERT_EQ(ClearChartDirty(), kStatusOK);
    Put(id, 1, RecordBytes(36).U8(0, 1));
    ASSERT_EQ(ClearChartDataChanged(), kStatusOK);
    ASSERT_EQ(LoadChangeSet(1), kStatusOK);
    ASSERT_EQ(MakeAreas(0), kStatusOK);
  };
  rebuild(-97);
  std::vector<std::string> fronts = KeyedDumpLines(fresh, kAreaFrontRecordId);
  ASSERT_EQ(fronts.size(), 3u) << "the two areas and the extra one, copied";
  EXPECT_EQ(fronts[0], kSeries1);

  DisposeObjectList(fresh, nullptr);
  fresh = nullptr;
  ASSERT_EQ(NewObjectList(&fresh), 1);
  CurrentChart().objectList = fresh;
  rebuild(kAreaFrontRecordId);
  fronts = KeyedDumpLines(fresh, kAreaFrontRecordId);
  EXPECT_EQ(fronts.size(), 2u) << "a changed fill makes them again";

  CurrentChart().objectList = previous;
  Regeneration().oldList = nullptr;
  DisposeObjectList(fresh, nullptr);
}

// ---- depth ----

class AreaDepth : public AreaChart {
 protected:
  // Axis 1 from -2 so that the first series' base lies off the frame edge and shows.
  void MakeDepth(int32_t v, int32_t h) {
    MakeAreaChart(kChartFlagDepth);
    Put(kAxisRecordId, 1, AxisBytes({.start = -2, .end = 10, .step = 2, .flags = kAxisValue}));
    Put(kDepthRecordId, 0, RecordBytes(8).I32(0, v).I32(4, h));
  }
  std::vector<std::string> Keys(int16_t id) {
    std::vector<std::string> keys;
    for (const std::string& line : Lines(id)) keys.push_back(line.substr(line.find("key="), line.find(" flags") - line.find("key=")));
    return keys;
  }
};

TEST_F(AreaDepth, OnlyTheFacesTheViewerSeesAreMade) {
  MakeDepth(-3072, 2048);
  ASSERT_EQ(Build(), kStatusOK);
  using V = std::vector<std::string>;
  EXPECT_EQ(Keys(kAreaTopRecordId), (V{"key=(-27,2,0)", "key=(-27,2,0)"})) << "the last series' top";
  EXPECT_EQ(Keys(kAreaBaseRecordId), (V{"key=(-61,1,0)", "key=(-61,1,0)"})) << "the first series' base";
  EXPECT_EQ(Keys(kAreaEndSideRecordId), (V{"key=(-25,1,0)", "key=(-25,2,0)"})) << "the categories run forward";
  EXPECT_TRUE(Keys(kAreaStartSideRecordId).empty());
  // A face of series 2's top: from the point at category 1 along the depth offset and back.
  const std::string top = Lines(kAreaTopRecordId)[0];
  EXPECT_EQ(Points(top), "5:(25599,0) (22527,2048) (26794,40448) (29866,38400) (25599,0)");
  // Far faces first: the kinds in the order of the side entries, the areas in front.
  EXPECT_EQ(DrawingOrder(), (V{"-24/1", "-24/2", "-61/1", "-61/1", "-27/2", "-27/2", "-25/1", "-25/2"}));
}

TEST_F(AreaDepth, ANegativeSeriesStepDrawsTheLaterSeriesBehind) {
  struct Case {
    int32_t v;
    const char* first;
  } cases[] = {{-3072, "-24/1"}, {3072, "-24/2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    MakeDepth(c.v, 2048);
    ASSERT_EQ(Build(), kStatusOK);
    EXPECT_EQ(DrawingOrder().front(), c.first);
  }
}

TEST_F(AreaDepth, ADepthToTheLeftShowsTheStartSides) {
  MakeDepth(-3072, -2048);
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Keys(kAreaStartSideRecordId).size(), 2u);
  EXPECT_TRUE(Keys(kAreaEndSideRecordId).empty());
}

// ---- declarations and defaults ----

TEST_F(AreaChart, DeclaresItsEightRecordsAndFillsTheirDefaults) {
  MakeAreaChart();
  EXPECT_EQ(GetTypeDraw(kAreaChartTypeNumber), &AreaChartGenerate);
  EXPECT_EQ(GetTypeDeclare(kAreaChartTypeNumber), &AreaChartDeclare);
  ClearTypeDefaults();
  EXPECT_EQ(GetTypeDefaults(kAreaChartTypeNumber), &AreaChartDefaults);
  ASSERT_EQ(AreaChartDeclare(), kStatusOK);

  auto read = [](int16_t id, int16_t sub, uint8_t* b, int32_t n) {
    ChartRecordRequest r{id, sub, 0, b, n, 0, 1, 0};
    return AreaChartDefaults(&r);
  };
  uint8_t record1[80] = {};
  ASSERT_EQ(read(1, 0, record1, 80), kStatusOK);
  EXPECT_EQ(pwbytes::GetI16LE(record1), 4);
  EXPECT_EQ(pwbytes::GetU32LE(record1 + 4), 0x2500009u);
  EXPECT_EQ(pwbytes::GetF64LE(record1 + 8), 1.25);
  EXPECT_EQ(pwbytes::GetU32LE(record1 + 40), 256u);

  struct AxisCase {
    int16_t sub;
    uint32_t flags;
    double maximum;
    int16_t minors, id, word146;
  } axes[] = {{1, 0x3C04, 10.0, 4, 1, 0}, {2, 0x3D04, 10.0, 4, 2, 0}, {3, 0x20000, 2.0, 2, 0, 1}, {4, 0x20100, 2.0, 2, 0, 1}};
  for (const AxisCase& a : axes) {
    SCOPED_TRACE(a.sub);
    uint8_t axis[216] = {};
    ASSERT_EQ(read(-2, a.sub, axis, 216), kStatusOK);
    EXPECT_EQ(pwbytes::GetU32LE(axis + 32), a.flags);
    EXPECT_EQ(pwbytes::GetF64LE(axis + 40), a.maximum);
    EXPECT_EQ(pwbytes::GetI16LE(axis + 82), a.minors);
    EXPECT_EQ(pwbytes::GetI16LE(axis + 112), 1);
    EXPECT_EQ(pwbytes::GetI16LE(axis + 174), a.id);
    EXPECT_EQ(pwbytes::GetI16LE(axis + 146), a.word146);
  }
  uint8_t front[36] = {}, side[36] = {};
  ASSERT_EQ(read(-24, 2, front, 36), kStatusOK);
  ASSERT_EQ(read(-61, 2, side, 36), kStatusOK);
  EXPECT_EQ(front[1], 3);
  EXPECT_EQ(front[3], 1);
  EXPECT_EQ(pwbytes::GetI16LE(front + 32), 1);
  EXPECT_EQ(side[0], 7);
  EXPECT_EQ(std::memcmp(front + 1, side + 1, 35), 0) << "a face is its front with attribute byte 0 of 7";
}

}  // namespace

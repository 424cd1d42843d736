// Bar and column charts built whole: by their scripts, by their generate operations when the
// script fails (the parts in their order, the depth walls by orientation, no frame parts under
// flag 0x4000), and the column chart's complete object list.
#include "chart/types/bar_family.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "chart/axis_record.h"
#include "chart/bars.h"
#include "chart/chart_build.h"
#include "chart/chart_script_run.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/plot_walls.h"
#include "chart/gathered_data.h"
#include "chart/tick_labels.h"
#include "core/keyed_store.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"
#include "tests/support/least_forms.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;

constexpr uint32_t kChartFlagDepth = 0x800;

struct Part {
  uint16_t kind;
  int16_t id, sub, subsub;
  LRect bounds;
};

PWStatus FailingStep(int32_t, int32_t) { return kStatusChartNoDefault; }


class BarFamilyBuild : public pwfake::ChartHarnessTest {
 protected:
  // The golden's label boxes are the core's own text estimate, the same on every machine.
  pwtest::LeastFontManager leastFonts_;
  void TearDown() override {
    ResetScriptSteps();
    pwfake::ChartHarnessTest::TearDown();
  }
  // The sheet "S1": 1, 1, 2 and "S2": 3, 2, 4 with its names and categories on the plot frame
  // (0, 0, 51200, 76800), the value axis fixed at 0 to 10, the bars spaced as the bar tests
  // space them; every other record as the type's own defaults give it.
  void Make(int16_t type, uint32_t flags) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.seriesCount = 2;
    chart.pointCount = 3;
    chart.frame = {0, 0, 51200, 76800};
    chart.values = {{1, 1, 2}, {3, 2, 4}};
    chart.categories = {u"Jan", u"Feb", u"Mar"};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    SetTypeDefaults(type, Own(type));
    Put(kStoreVersionRecordId, 0, RecordBytes(2).I16(0, kStoreVersion));
    ASSERT_EQ(harness().PutRangeList(kListNames, {{0, {1, 0, 2, 0}}}), kStatusOK);
    harness().sheet().PutText(1, 0, u"S1");
    harness().sheet().PutText(2, 0, u"S2");
    for (int16_t s = 1; s <= 3; ++s) Put(-46, s, RecordBytes(48).U8(2, 12));
    const int16_t valueAxis = IsHorizontalType(type) ? 3 : 1;
    Put(kAxisRecordId, valueAxis, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
    if (IsHorizontalType(type)) Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 3, .step = 1}));
    Put(kBarSpacingRecordId, 0, RecordBytes(4).I16(0, 0).I16(2, 200));
    // Grid lines along the value axis and tick marks on both axes.
    Put(-3, valueAxis, RecordBytes(40).U32(32, kGridTickGridOn).I16(36, 1));
    for (int16_t axis : {1, 3}) {
      Put(-5, axis, RecordBytes(40).U32(32, kGridTickFirstSide).I16(36, 1));
      Put(kTickLengthRecordId, axis, RecordBytes(16).I32(0, 1024));
    }
    // The rest of the records as a new chart of the type declares them.
    ASSERT_EQ(DeclareTypeScriptRecords(type, false), kStatusOK);
    ASSERT_EQ(harness().Gather(), kStatusOK);
  }
  static bool IsHorizontalType(int16_t type) { return type == 1 || type == 17 || type == 73; }
  static TypeDefaults Own(int16_t type) {
    switch (type) {
      case 1: return HorizontalBarChartDefaults;
      case 2: return ColumnChartDefaults;
      case 17: return StackedBarChartDefaults;
      case 18: return StackedColumnChartDefaults;
      case 72: return FloatingStackedColumnChartDefaults;
      default: return FloatingStackedBarChartDefaults;
    }
  }
  // The chart record's flags as the type's defaults give them.
  static uint32_t OwnFlags(int16_t type) {
    uint8_t record[kChartRecord1Size] = {};
    ChartRecordRequest r{1, 0, 0, record, kChartRecord1Size, 0, 0, 0};
    (void)Own(type)(&r);
    return uint32_t(record[4] | record[5] << 8 | record[6] << 16 | uint32_t(record[7]) << 24);
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r) { ASSERT_EQ(harness().PutRecord(id, sub, 0, r), kStatusOK); }
  PWStatus Build() {
    ChartEntry entry{};
    EXPECT_EQ(KeyedStoreGet(GetDocChartList(), 0, lastId_, &entry, sizeof entry), kStatusOK);
    Handle list = CurrentChart().objectList;
    return BuildChart(lastId_, harness().port(), &entry, &list, 0);
  }
  std::vector<Part> Parts() {
    std::vector<Part> all;
    Handle list = CurrentChart().objectList;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      all.push_back({r->kind, r->elementId, r->chartId, r->chartPart, r->bounds});
      i = r->next;
    }
    return all;
  }
  // The record ids of the parts in drawing order, each run of one id once.
  std::vector<int16_t> Runs() {
    std::vector<int16_t> ids;
    for (const Part& p : Parts())
      if (ids.empty() || ids.back() != p.id) ids.push_back(p.id);
    return ids;
  }
  bool Has(uint16_t kind, int16_t id, int16_t sub) {
    for (const Part& p : Parts())
      if (p.kind == kind && p.id == id && p.sub == sub) return true;
    return false;
  }
  std::vector<Part> Bars() {
    std::vector<Part> bars;
    for (const Part& p : Parts())
      if (p.id == kBarFrontFace) bars.push_back(p);
    return bars;
  }
  int16_t lastId_ = 0;
};

TEST_F(BarFamilyBuild, TheColumnChartsCompleteList) {
  Make(2, OwnFlags(2));
  ASSERT_EQ(Build(), kStatusOK);
  const std::string dump = pwtest::DumpObjectList(CurrentChart().objectList);
  pwtest::ExpectDumpGolden(dump, "column_chart_build.txt");
  // The bars as the bar tests place them, the frame, both axes, their labels and the legend.
  for (const char* line :
       {"kind=5 key=(-73,5,0) flags=0x00000000 bounds=(0,0,51200,76800)", "kind=24 key=(-73,5,0)",
        "key=(-3,1,0)", "key=(-5,1,0)", "key=(-5,3,0)",
        "kind=5 key=(-11,1,1) flags=0x10000000 bounds=(46080,6400,51200,12800)",
        "kind=5 key=(-11,2,1) flags=0x10000000 bounds=(35840,12800,51200,19200)",
        "kind=5 key=(-11,1,2) flags=0x10000000 bounds=(46080,32000,51200,38400)",
        "kind=5 key=(-11,2,2) flags=0x10000000 bounds=(40960,38400,51200,44800)",
        "kind=5 key=(-11,1,3) flags=0x10000000 bounds=(40960,57600,51200,64000)",
        "kind=5 key=(-11,2,3) flags=0x10000000 bounds=(30720,64000,51200,70400)",
        "kind=3 key=(-2,1,0)", "kind=3 key=(-2,3,0)", "text=\"Jan\"", "text=\"Mar\"", "text=\"10\"",
        "kind=5 key=(41,0,0)", "text=\"S1\"", "text=\"S2\""})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

// The horizontal types place their bars from the left edge, the upright ones from the bottom;
// the first series stands on the base, stacked or not. The floating types show the second series
// alone, standing on the first series' values (1, 1, 2 of 10).
void ExpectBarsOfOrientation(const std::vector<Part>& bars, bool horizontal, bool floating, const std::string& where) {
  ASSERT_EQ(bars.size(), floating ? 3u : 6u) << where;
  const int32_t first[] = {1, 1, 2};
  for (const Part& bar : bars) {
    if (bar.sub != (floating ? 2 : 1)) {
      EXPECT_FALSE(floating) << where;
      continue;
    }
    const int32_t base = floating ? first[bar.subsub - 1] : 0;
    if (horizontal) {
      EXPECT_EQ(bar.bounds.left, base * 7680) << where;
      EXPECT_GT(bar.bounds.right, bar.bounds.left) << where;
    } else {
      EXPECT_EQ(bar.bounds.bottom, 51200 - base * 5120) << where;
      EXPECT_LT(bar.bounds.top, bar.bounds.bottom) << where;
    }
  }
}

TEST_F(BarFamilyBuild, EachTypeBuildsByItsScriptAndElseByItsGenerateOperation) {
  for (int16_t type : {1, 2, 17, 18, 72, 73}) {
    const std::string where = "type " + std::to_string(type);
    const bool horizontal = IsHorizontalType(type);
    const bool floating = type == 72 || type == 73;
    Make(type, OwnFlags(type));
    ASSERT_EQ(Build(), kStatusOK) << where;
    ExpectBarsOfOrientation(Bars(), horizontal, floating, where + " by its script");
    EXPECT_TRUE(Has(kKindChartPolyline, kPlotFormatRecordId, kPlotBackgroundPart)) << where << ": frame lines";

    SetScriptStep(10, FailingStep);
    Make(type, OwnFlags(type));
    ASSERT_EQ(Build(), kStatusOK) << where;
    ExpectBarsOfOrientation(Bars(), horizontal, floating, where + " by its generate operation");
    // A background without frame lines, then grid lines, tick marks, bars, axes and labels.
    EXPECT_FALSE(Has(kKindChartPolyline, kPlotFormatRecordId, kPlotBackgroundPart)) << where;
    std::vector<int16_t> runs = Runs();
    runs.resize(size_t(std::find(runs.begin(), runs.end(), int16_t(41)) - runs.begin()));
    EXPECT_EQ(runs, (std::vector<int16_t>{kPlotFormatRecordId, -3, -5, kBarFrontFace, kAxisRecordId,
                                          kCategoryLabelRecordId, kValueLabelRecordId}))
        << where;
    EXPECT_TRUE(Has(kKindChartText, kCategoryLabelRecordId, horizontal ? 1 : 3)) << where;
    EXPECT_TRUE(Has(kKindChartText, kValueLabelRecordId, horizontal ? 3 : 1)) << where;
    ResetScriptSteps();
  }
}

TEST_F(BarFamilyBuild, TheGenerateOperationsPutTheDepthWallsByOrientation) {
  for (const auto& [type, first, second] : std::vector<std::tuple<int16_t, int16_t, int16_t>>{
           {1, kFloorWall, kSideWall}, {17, kFloorWall, kSideWall}, {2, kSideWall, kFloorWall}, {72, kSideWall, kFloorWall}}) {
    SetScriptStep(10, FailingStep);
    Make(type, OwnFlags(type) | kChartFlagDepth);
    ASSERT_EQ(Build(), kStatusOK) << type;
    std::vector<int16_t> walls;
    for (const Part& p : Parts())
      if (p.id == kPlotFormatRecordId && p.kind == kKindChartPolygon) walls.push_back(p.sub);
    EXPECT_EQ(walls, (std::vector<int16_t>{first, second})) << type;
  }
}

TEST_F(BarFamilyBuild, WithoutFramePartsTheGenerateOperationsMakeOnlyTheBars) {
  SetScriptStep(10, FailingStep);
  for (int16_t type : {1, 2}) {
    Make(type, OwnFlags(type) | kChartFlagNoFrame);
    ASSERT_EQ(Build(), kStatusOK) << type;
    std::vector<int16_t> runs = Runs();
    runs.resize(size_t(std::find(runs.begin(), runs.end(), int16_t(41)) - runs.begin()));
    EXPECT_EQ(runs, (std::vector<int16_t>{kBarFrontFace})) << type;
  }
}

}  // namespace

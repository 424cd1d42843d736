// A column chart built by its own script: its axis lines, tick labels and background, and its grid
// drawn behind or in front of the bars as the chart's copy of the script orders the steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_script_run.h"
#include "chart/chart_script_steps.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/plot_walls.h"
#include "chart/engine/tick_lists.h"
#include "chart/tick_labels.h"
#include "chart/types/chart_pictures.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;

class ColumnScript : public pwfake::ChartHarnessTest {};

// The steps depend on each other: the axis records give the tick lists, the scaling places those
// ticks within the frame, and the script then makes its objects from both. An axis record put
// after BuildAllTickLists would not reach the ticks of this run.
TEST_F(ColumnScript, TheScriptMakesTheAxesTheirLabelsAndTheBackground) {
  HarnessChart chart;
  chart.type = 2;
  chart.flags = kChartFlagPlotBackground;
  chart.seriesCount = 2;
  chart.pointCount = 3;
  // Frames are top, left, bottom, right in 256ths of a point, so this one is 200 points high and
  // 300 wide.
  chart.frame = {0, 0, 51200, 76800};
  chart.values = {{1, 2, 3}, {4, 5, 6}};
  chart.categories = {u"Jan", u"Feb", u"Mar"};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  for (int16_t id : {kValueLabelRecordId, kCategoryLabelRecordId})
    for (int16_t axis : {1, 3}) ASSERT_EQ(harness().PutRecord(id, axis, 0, RecordBytes(48).U8(2, 12)), kStatusOK);
  for (int16_t axis : {1, 3})
    ASSERT_EQ(harness().PutRecord(-98, axis, 0, RecordBytes(40).I16(6, 1)), kStatusOK);
  // Start 0, end 10 and step 2 give six ticks, 0 to 10. Label keys count ticks from 1, which is
  // why the text "10" belongs to key (-44,1,6) below.
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue})),
            kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes({.start = 0, .end = 3, .step = 1})), kStatusOK);
  ASSERT_EQ(BuildAllTickLists(), kStatusOK);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(RunTypeScript(2, false), kStatusOK);

  const std::string dump = pwtest::DumpObjectList(harness().objectList());
  // Each string is looked for on its own, so this list proves presence and not drawing order. The
  // value axis line has equal left and right bounds, at the frame's left edge; the category line
  // has equal top and bottom bounds, at 51200, the frame's bottom.
  for (const char* expected :
       {"kind=5 key=(-73,5,0) flags=0x00000000 bounds=(0,0,51200,76800)",
        "kind=24 key=(-73,5,0) flags=0x00002000 bounds=(0,0,51200,76800) points=8:",
        "kind=3 key=(-2,1,0) flags=0x00000000 bounds=(0,0,51200,0) geom=(51200,0,0,0)",
        "kind=3 key=(-2,3,0) flags=0x00000000 bounds=(51200,0,51200,76800)", "key=(-44,1,1)",
        "text=\"0\"", "key=(-44,1,6)", "text=\"10\"", "key=(-43,3,1)", "text=\"Jan\"", "text=\"Mar\""})
    EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
}

// After the scaling, the major ticks of a column chart go to block -262 from the frame's top and
// left.
TEST_F(ColumnScript, TheMajorTicksAreKeptRelativeToTheFrame) {
  HarnessChart chart;
  chart.type = 2;
  chart.seriesCount = 1;
  chart.pointCount = 3;
  // The frame is 51200 by 76800 as in the test above but starts at 2560, 5120. Positions still
  // holding the frame's origin would therefore show up as a shift.
  chart.frame = {2560, 5120, 53760, 81920};
  chart.values = {{1, 2, 3}};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue})),
            kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes({.start = 0, .end = 3, .step = 1})), kStatusOK);
  ASSERT_EQ(BuildAllTickLists(), kStatusOK);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(StoreAxisTickPositions(), kStatusOK);
  // Unpacks a handle of 4-byte little-endian positions and disposes of it, since the handle
  // belongs to the caller. A null handle gives an empty vector, which then fails the comparison.
  auto positions = [](int16_t axis) {
    std::vector<int32_t> out;
    Handle h = GetAxisTickPositions(axis);
    for (int32_t i = 0; h && i + 4 <= pwml_GetHandleSize(h); i += 4) out.push_back(pwbytes::GetI32LE(*h + i));
    if (h) pwml_DisposeHandle(h);
    return out;
  };
  // Each step of 2 takes 51200 / 5 = 10240. Value 0 lies at the bottom, 51200 below the frame's
  // top, and value 10 at 0.
  EXPECT_EQ(positions(1), (std::vector<int32_t>{51200, 40960, 30720, 20480, 10240, 0}));
  EXPECT_EQ(positions(3), (std::vector<int32_t>{0, 25600, 51200, 76800}));
}

// The place of the first object of each key in the dump's drawing order; -1 when there is none.
int FirstOf(const std::string& dump, const std::string& key) {
  // The key may be a prefix: "-11," finds the first bar of whichever series comes first, while
  // "-3,1,0)" with its bracket matches one full key.
  const size_t at = dump.find("key=(" + key);
  if (at == std::string::npos) return -1;
  int line = 0;
  for (size_t i = 0; i < at; ++i) line += dump[i] == '\n';
  return line;
}

TEST_F(ColumnScript, TheGridIsDrawnBehindOrInFrontOfTheBarsAsTheScriptOrdersIt) {
  HarnessChart chart;
  chart.type = 2;
  chart.seriesCount = 2;
  chart.pointCount = 3;
  chart.frame = {0, 0, 51200, 76800};
  chart.values = {{1, 2, 3}, {4, 5, 6}};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue})),
            kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes({.start = 0, .end = 3, .step = 1})), kStatusOK);
  // The value axis's major grid, shown with lines.
  ASSERT_EQ(harness().PutRecord(-3, 1, 0, RecordBytes(40).U32(32, 0x8).I16(36, 1)), kStatusOK);
  ASSERT_EQ(BuildAllTickLists(), kStatusOK);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  auto build = [&] {
    // The objects of the run before must go first, or FirstOf would find their lines instead of
    // the new ones.
    DeleteObjects(harness().port(), harness().objectList(), 0, 0);
    EXPECT_EQ(RunTypeScript(2, false), kStatusOK);
    return pwtest::DumpObjectList(harness().objectList());
  };
  struct Row {
    const char* place;
    bool forward;
    bool gridInFront;
  };
  // Back again it is behind the axis lines too, as a new chart has it.
  const Row rows[] = {{"as made", false, false}, {"in front", true, true}, {"behind again", false, false},
                      {"in front again", true, true}};
  for (const Row& row : rows) {
    // The first row is built without a move, to test the script as made. The chart is not made
    // again between rows, so each later move starts from the order the row before it left.
    if (row.place != rows[0].place) { ASSERT_EQ(MoveScriptStep(nullptr, 2, 0, 2, row.forward), kStatusOK); }
    const std::string dump = build();
    const int grid = FirstOf(dump, "-3,1,0)"), bars = FirstOf(dump, "-11,"), axis = FirstOf(dump, "-2,1,0)");
    // A missing object gives -1, which would pass as "behind" in the comparisons below, so all
    // three must be found first.
    ASSERT_GE(grid, 0) << dump;
    ASSERT_GE(bars, 0) << dump;
    ASSERT_GE(axis, 0) << dump;
    // A later line in the dump is drawn later and so lies in front.
    EXPECT_EQ(grid > bars, row.gridInFront) << row.place << "\n" << dump;
    EXPECT_LT(grid, axis) << row.place << "\n" << dump;
  }
}

}  // namespace

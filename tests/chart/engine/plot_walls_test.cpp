// Depth walls, the plot background and the frame lines of a broken plot.
#include "chart/engine/plot_walls.h"

#include <gtest/gtest.h>

#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
#include "objects/object_list.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::BreakBytes;
using pwtest::DumpObjectList;
using pwtest::ExpectDump;

class PlotWalls : public pwfake::ChartHarnessTest {
 protected:
  // Each call makes a chart under a new id, so in a test that calls it twice the second dump
  // counts from #0 again. The frame is 51200 high and 76800 wide, which is 200 by 300 points at
  // 256 units to the point. Both axis records are stored here so that ScaleAxes finds them. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  void Make(uint32_t chartFlags, int16_t type = 2) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = chartFlags;
    chart.frame = {0, 0, 51200, 76800};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2}));
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 3, .step = 1}));
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r) {
    ASSERT_EQ(harness().PutRecord(id, sub, 0, r), kStatusOK);
  }
  std::string Dump() { return DumpObjectList(harness().objectList()); }
  int16_t lastId_ = 0;
};

TEST_F(PlotWalls, NoBackgroundWithoutItsFlag) {
  Make(0);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakePlotFrameLines(), kStatusOK);
  ASSERT_EQ(MakePlotBackground(), kStatusOK);
  // The polar step gets a default work record here, because without the flag it has to succeed and
  // add no object, just like the two steps before it.
  PolarWork work;
  ASSERT_EQ(MakePolarBackground(&work), kStatusOK);
  EXPECT_EQ(Dump(), "");
}

TEST_F(PlotWalls, TheFrameLinesOfAnUnbrokenAndABrokenPlot) {
  Make(kChartFlagPlotBackground);
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakePlotFrameLines(), kStatusOK);
  ExpectDump(Dump(),
             "#0 kind=5 key=(-73,5,0) flags=0x00000000 bounds=(0,0,51200,76800)\n"
             "#1 kind=24 key=(-73,5,0) flags=0x00002000 bounds=(0,0,51200,76800) points=8:(51200,0) "
             "(51200,76800) (0,0) (0,76800) (51200,0) (0,0) (51200,76800) (0,76800)\n");

  Make(kChartFlagPlotBackground);
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .breaks = 1}));
  // The break sits at half the height with a gap of 1024, so the lower segment ends at 25600 + 512
  // = 26112 and the upper one starts at 25600 - 512 = 25088. Points are taken in pairs, one pair
  // to a line: the unbroken frame has 8 points for four lines, this one 12 for six.
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024}));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakePlotFrameLines(), kStatusOK);
  // Bottom, the two sides of the lower segment, top, the two sides of the upper one.
  ExpectDump(Dump(),
             "#0 kind=5 key=(-73,5,0) flags=0x00000000 bounds=(0,0,51200,76800)\n"
             "#1 kind=24 key=(-73,5,0) flags=0x00002000 bounds=(0,0,51200,76800) points=12:(51200,0) "
             "(51200,76800) (51200,0) (26112,0) (51200,76800) (26112,76800) (0,0) (0,76800) "
             "(25088,0) (0,0) (25088,76800) (0,76800)\n");
}

TEST_F(PlotWalls, DepthPutsTheWallsOnTheFrameAndTheBackgroundBehind) {
  Make(kChartFlagPlotBackground | kChartFlagDepth);
  // The offset is v -3072 and h 2048, up and to the right. The floor therefore reaches back to
  // 51200 - 3072 = 48128 and across to 76800 + 2048 = 78848, and the background is the whole frame
  // moved by the same offset. Each wall repeats its first point to close the outline.
  Put(kDepthRecordId, 0, RecordBytes(8).I32(0, -3072).I32(4, 2048));
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeDepthWall(kFloorWall), kStatusOK);
  ASSERT_EQ(MakeDepthWall(kSideWall), kStatusOK);
  ASSERT_EQ(MakePlotBackground(), kStatusOK);
  ExpectDump(Dump(),
             "#0 kind=25 key=(-73,1,0) flags=0x00002000 bounds=(48128,0,51200,78848) points=5:(51200,0) "
             "(48128,2048) (48128,78848) (51200,76800) (51200,0)\n"
             "#1 kind=25 key=(-73,3,0) flags=0x00002000 bounds=(-3072,0,51200,2048) points=5:(51200,0) "
             "(48128,2048) (-3072,2048) (0,0) (51200,0)\n"
             "#2 kind=5 key=(-73,5,0) flags=0x00000000 bounds=(-3072,2048,48128,78848)\n");
  DepthSettings settings;
  ASSERT_EQ(GetDepthSettings(&settings), kStatusOK);
  EXPECT_EQ(settings.hasDepth, 1);
  EXPECT_EQ(settings.offset.v, -3072);
  EXPECT_EQ(settings.axis3.endValue, 3);
}

TEST_F(PlotWalls, PolarSweepsComeIntoTheFirstTurn) {
  struct Case {
    double start, end;
    int16_t direction;
    int32_t from, to;
  };
  // Results are in 1/256 degree with the smaller angle first. A start of 400 loses one turn,
  // giving 40 * 256 = 10240, while 350 to 370 keeps its end past 360. From 30 to 10 is a span of
  // -20 and comes out as 10 to 30. Direction -1 runs back from the start, so 10 with a span of 20
  // begins at -10, which stays negative.
  const Case cases[] = {{350, 370, 1, 89600, 94720}, {400, 420, 1, 10240, 15360},
                        {30, 10, 1, 2560, 7680}, {20, 40, -1, 0, 5120}, {10, 30, -1, -2560, 2560}};
  for (const Case& c : cases) {
    PolarWork work;
    work.startAngle = c.start;
    work.axis.startValue = 0;
    work.axis.endValue = c.end - c.start;
    work.direction = c.direction;
    int32_t from = 0, to = 0;
    PolarSweep(work, &from, &to);
    EXPECT_EQ(from, c.from) << c.start;
    EXPECT_EQ(to, c.to) << c.start;
  }
  Make(kChartFlagPlotBackground, 22);
  PolarWork work;
  work.startAngle = 400;
  work.axis.endValue = 20;
  ASSERT_EQ(MakePolarBackground(&work), kStatusOK);
  EXPECT_EQ(work.verticalRadius, 25600);
  EXPECT_EQ(work.horizontalRadius, 38400);
  const ObjectRecord& r = *ObjectRecordAt(harness().objectList(), ObjectListHeaderOf(harness().objectList())->head);
  EXPECT_EQ(r.kind, kKindArc);
  // For an arc, the right and bottom of the geometry carry the two sweep angles: 400 to 420
  // becomes 40 to 60 degrees, or 10240 to 15360. The radii above are half the frame's height and
  // width.
  EXPECT_EQ(r.geometry.right, 10240);
  EXPECT_EQ(r.geometry.bottom, 15360);
  EXPECT_EQ(r.flags & kPolarBackgroundObjectFlags, kPolarBackgroundObjectFlags);
}

}  // namespace

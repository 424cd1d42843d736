// Axis lines per axis and segment, and the break marks of a broken axis.
#include "chart/engine/axis_lines.h"

#include <gtest/gtest.h>

#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/tick_lists.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::AxisSpec;
using pwtest::BreakBytes;
using pwtest::BreakSpec;
using pwtest::DumpObjectList;
using pwtest::ExpectDump;

class AxisLines : public pwfake::ChartHarnessTest {
 protected:
  void Make(uint32_t chartFlags = 0) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.flags = chartFlags;
    chart.seriesCount = 2;
    chart.pointCount = 3;
    chart.frame = {0, 0, 51200, 76800};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r) {
    ASSERT_EQ(harness().PutRecord(id, sub, 0, r), kStatusOK);
  }
  void Scale() { ASSERT_EQ(ScaleAxes(), kStatusOK); }
  std::string Dump() { return DumpObjectList(harness().objectList()); }
  int16_t lastId_ = 0;
};

TEST_F(AxisLines, OneLinePerAxisAtItsCrossing) {
  Make();
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2}));
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 3, .step = 1}));
  Scale();
  ASSERT_EQ(MakeAxisLineSegments(1, 0), kStatusOK);
  ASSERT_EQ(MakeAxisLineSegments(3, 0), kStatusOK);
  ASSERT_EQ(MakeAxisLineSegments(5, 0), kStatusOK);
  ExpectDump(Dump(),
             "#0 kind=3 key=(-2,1,0) flags=0x00000000 bounds=(0,0,51200,0) geom=(51200,0,0,0)\n"
             "#1 kind=3 key=(-2,3,0) flags=0x00000000 bounds=(51200,0,51200,76800)\n");
}

TEST_F(AxisLines, DefaultedOrUnusedAxesMakeNothing) {
  Make();
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 3, .inUse = 0}));
  Put(kAxisBreakRecordId, 3, BreakBytes({}).I16(kBreakStyleOffset, kBreakStyleZigzag));
  Scale();
  ASSERT_EQ(MakeAxisLineSegments(1, 0), kStatusOK);
  ASSERT_EQ(MakeAxisLineSegments(3, 0), kStatusOK);
  ASSERT_EQ(MakeAxisBreak(3, nullptr, nullptr), kStatusOK);
  ASSERT_EQ(MakeAxisLines(), kStatusOK);
  EXPECT_EQ(Dump(), "");
}

TEST_F(AxisLines, AVerticalAxisStandsInTheFirstCrossingSegmentOnly) {
  Make();
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2}));
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 100, .step = 10, .breaks = 1}));
  Put(kAxisBreakRecordId, 3, BreakBytes({.lower = 10, .upper = 50, .position = 0.5, .gap = 1024}));
  Put(kAxisRecordId, 2, AxisBytes({.start = 0, .end = 10, .step = 2, .breaks = 1}));
  Put(kAxisBreakRecordId, 2, BreakBytes({.lower = 4, .upper = 6, .position = 0.5, .gap = 1024}));
  Scale();
  ASSERT_EQ(MakeAxisLineSegments(1, 0), kStatusOK);
  ASSERT_EQ(MakeAxisLineSegments(2, 0), kStatusOK);
  const std::string dump = Dump();
  // Axis 1 once at h 0; axis 2 once per own segment, at the far end of the upper segment.
  EXPECT_NE(dump.find("#0 kind=3 key=(-2,1,0)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("#1 kind=3 key=(-2,2,0)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("#2 kind=3 key=(-2,2,0)"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("#3 "), std::string::npos) << dump;
  EXPECT_NE(dump.find("bounds=(0,0,51200,0)"), std::string::npos) << dump;
}

TEST(BreakMarks, SizesAndShapes) {
  EXPECT_EQ(BreakMarkSize(0), 1800);
  EXPECT_EQ(BreakMarkSize(512), 1800);
  EXPECT_EQ(BreakMarkSize(3000), 1500);
  LPoint p[6];
  const LPoint at{10000, 20000};
  ASSERT_EQ(BreakMarkPoints(1, kBreakStyleZigzag, 1800, at, p), 6);
  const LPoint zig[6] = {{10000, 21800}, {9100, 20900}, {9100, 20900},
                         {10900, 19100}, {10900, 19100}, {10000, 18200}};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(p[i].v == zig[i].v && p[i].h == zig[i].h) << i;
  ASSERT_EQ(BreakMarkPoints(3, kBreakStyleStraight, 1800, at, p), 2);
  EXPECT_TRUE(p[0].v == 11800 && p[0].h == 20000 && p[1].v == 8200 && p[1].h == 20000);
  ASSERT_EQ(BreakMarkPoints(1, kBreakStyleSlanted, 1000, at, p), 2);
  EXPECT_TRUE(p[0].v == 10707 && p[0].h == 19293 && p[1].v == 9293 && p[1].h == 20707);
}

TEST_F(AxisLines, ABrokenAxisGetsItsMarksAfterItsLines) {
  Make();
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 100, .step = 10, .breaks = 1}));
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 3, .step = 1}));
  Put(kAxisBreakRecordId, 1,
      BreakBytes({.lower = 40, .upper = 80, .position = 0.5, .gap = 1024})
          .I16(kBreakStyleOffset, kBreakStyleStraight)
          .I32(kBreakMarkSizeOffset, 3000));
  Scale();
  ASSERT_EQ(MakeAxisLineSegments(1, 0), kStatusOK);
  const std::string dump = Dump();
  EXPECT_NE(dump.find("#2 kind=24 key=(-318,1,0) flags=0x00002000"), std::string::npos) << dump;
  EXPECT_NE(dump.find("bounds=(25088,-1500,26112,1500) points=4:(26112,-1500) (26112,1500) (25088,-1500) (25088,1500)"), std::string::npos)
      << dump;
}

TEST(AxisDepthOffset, OnlyTheSideTheDepthRecedesToMoves) {
  struct Case {
    int16_t axis;
    uint32_t flags;
    LPoint depth;
    bool moves;
  };
  const Case cases[] = {{3, 0, {8, 4}, true},           {3, 0, {-8, 4}, false},
                        {3, kAxisFarSide, {-8, 4}, true}, {4, kAxisFarSide, {8, 4}, false},
                        {1, 0, {8, -4}, true},          {1, 0, {8, 4}, false},
                        {2, kAxisFarSide, {8, 4}, true},  {5, 0, {8, -4}, false}};
  for (const Case& c : cases) {
    AxisRecord axis{};
    axis.flags = c.flags;
    LPoint offset{1, 2};
    GetAxisDepthOffset(&offset, &axis, c.axis, &axis, c.depth);
    EXPECT_EQ(offset.v, c.moves ? 1 + c.depth.v : 1) << c.axis;
    EXPECT_EQ(offset.h, c.moves ? 2 + c.depth.h : 2) << c.axis;
  }
}

TEST_F(AxisLines, AllFourAtOnceStandBackWithDepthUnlessOutOfDepth) {
  Make(kChartFlagDepth);
  Put(kDepthRecordId, 0, RecordBytes(8).I32(0, -2048).I32(4, 3072));
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisOutOfDepth}));
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 3, .step = 1}));
  Scale();
  ASSERT_EQ(MakeAxisLines(), kStatusOK);
  // Axis 3 does not stand on the side this depth recedes to; axis 1 is out of depth.
  ExpectDump(Dump(),
             "#0 kind=3 key=(-2,1,0) flags=0x00000000 bounds=(0,0,51200,0) geom=(51200,0,0,0)\n"
             "#1 kind=3 key=(-2,3,0) flags=0x00000000 bounds=(51200,0,51200,76800)\n");
  Make(kChartFlagDepth);
  Put(kDepthRecordId, 0, RecordBytes(8).I32(0, 2048).I32(4, -3072));
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2}));
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 3, .step = 1}));
  Scale();
  ASSERT_EQ(MakeAxisLines(), kStatusOK);
  // Both stand on the receding side and move by the whole depth.
  ExpectDump(Dump(),
             "#0 kind=3 key=(-2,1,0) flags=0x00000000 bounds=(2048,-3072,53248,-3072) geom=(53248,-3072,2048,-3072)\n"
             "#1 kind=3 key=(-2,3,0) flags=0x00000000 bounds=(53248,-3072,53248,73728)\n");
}

}  // namespace

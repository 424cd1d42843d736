// Grid lines and tick marks as the objects they make.
#include "chart/engine/grid_lines.h"

#include <gtest/gtest.h>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/tick_lists.h"
#include "objects/object_list.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/support/object_dump.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::AxisSpec;
using pwtest::BreakBytes;
using pwtest::DumpObjectList;
using pwtest::ExpectDump;

// The flags go at offset 32 and the shown value at 36; with shown 0 the record makes nothing.
RecordBytes Line(uint32_t flags, uint16_t shown = 1) { return RecordBytes(40).U32(32, flags).I16(36, int16_t(shown)); }

// Builds a chart step by step: Make first, then Axes and Put for the records, then Build, and then
// the call under test, which needs the tick lists. Results are compared as text dumps of the
// object list, with points as (v,h).
class GridLines : public pwfake::ChartHarnessTest {
 protected:
  // A new id each time lets one test make several charts. The expected coordinates rest on this
  // frame, 25600 high and 51200 wide. A failed ASSERT leaves only this helper, not the calling
  // test.
  void Make(uint32_t chartFlags = 0) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.flags = chartFlags;
    chart.frame = {0, 0, 25600, 51200};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // Axis 1 runs upwards, its start at v 25600 and its end at v 0; axis 3 runs left to right over h
  // 0 to 51200.
  void Axes(const AxisSpec& a1 = {.start = 0, .end = 10, .step = 5},
            const AxisSpec& a3 = {.start = 0, .end = 4, .step = 1}) {
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes(a1)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes(a3)), kStatusOK);
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r) {
    ASSERT_EQ(harness().PutRecord(id, sub, 0, r), kStatusOK);
  }
  void Build() {
    ASSERT_EQ(BuildAllTickLists(), kStatusOK);
    ASSERT_EQ(ScaleAxes(), kStatusOK);
  }
  std::string Dump() { return DumpObjectList(harness().objectList()); }
  int16_t lastId_ = 0;
};

TEST_F(GridLines, MajorGridOfAxis1AndMajorTicksOfAxis3) {
  Make();
  Axes();
  Put(-3, 1, Line(kGridTickGridOn));
  Put(-5, 3, Line(kGridTickFirstSide));
  Put(kTickLengthRecordId, 3, RecordBytes(16).I32(0, 1024).I32(4, 512));
  Build();
  ASSERT_EQ(MakeGridLines(kGridPass), kStatusOK);
  ASSERT_EQ(MakeGridLines(kTickMarkPass), kStatusOK);
  // Values 0, 5 and 10 land at v 25600, 12800 and 0, two points a line. The ticks of axis 3 reach
  // from the frame's bottom edge at 25600 down by the length 1024 to 26624.
  ExpectDump(Dump(),
             "#0 kind=24 key=(-3,1,0) flags=0x00002000 bounds=(0,0,25600,51200) points=6:(25600,0) "
             "(25600,51200) (12800,0) (12800,51200) (0,0) (0,51200)\n"
             "#1 kind=24 key=(-5,3,0) flags=0x00002000 bounds=(25600,0,26624,51200) points=10:(26624,0) "
             "(25600,0) (26624,12800) (25600,12800) (26624,25600) (25600,25600) (26624,38400) "
             "(25600,38400) (26624,51200) (25600,51200)\n");
}

TEST_F(GridLines, RecordsThatMakeNothing) {
  struct Case {
    const char* what;
    int16_t id;
    RecordBytes record;
    int16_t pass;
  };
  // None of these is an error: the call returns kStatusOK and the object list stays empty. A
  // record works in its own pass, -3 for grid lines and -5 for tick marks, so the right flag in
  // the other pass changes nothing.
  const Case cases[] = {
      {"shown 0", -3, Line(kGridTickGridOn, 0), kGridPass},
      {"grid lines off", -3, Line(kGridTickFirstSide), kGridPass},
      {"a tick record in the grid pass", -5, Line(kGridTickFirstSide), kGridPass},
      {"a grid record in the tick pass", -3, Line(kGridTickGridOn), kTickMarkPass},
      {"no side", -6, Line(kGridTickGridOn), kTickMarkPass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make();
    Axes();
    Put(c.id, 1, c.record);
    Build();
    EXPECT_EQ(MakeGridLines(c.pass), kStatusOK);
    EXPECT_EQ(Dump(), "");
  }
}

TEST_F(GridLines, AnAxisWithoutATickListFails) {
  Make();
  Axes();
  Put(-3, 1, Line(kGridTickGridOn));
  ASSERT_EQ(ScaleAxes(), kStatusOK);  // no tick lists built
  // ScaleAxes gets by without tick lists, so their absence shows here, as a failure and not as an
  // empty grid.
  EXPECT_EQ(MakeGridLines(kGridPass), kStatusNoTickList);
  EXPECT_EQ(Dump(), "");  // the object is taken back
}

TEST_F(GridLines, SkipFirstAndSkipBetweenLeaveOutTicks) {
  Make();
  // skipFirst drops value 0 and skipBetween drops one tick after each kept one. Grid lines and
  // tick marks follow the same choice. Value 9 lies at v 25600 - 9 * 2560 = 2560.
  Axes({.start = 0, .end = 10, .step = 1, .skipFirst = 1, .skipBetween = 1});
  Put(-3, 1, Line(kGridTickGridOn));
  Put(-5, 1, Line(kGridTickFirstSide));
  Put(kTickLengthRecordId, 1, RecordBytes(16).I32(0, 256));
  Build();
  ASSERT_EQ(MakeGridLines(kGridPass), kStatusOK);
  ASSERT_EQ(MakeGridLines(kTickMarkPass), kStatusOK);
  // Values 1, 3, 5, 7 and 9 on 0..10 over 25600 units.
  ExpectDump(Dump(),
             "#0 kind=24 key=(-3,1,0) flags=0x00002000 bounds=(2560,0,23040,51200) points=10:(23040,0) "
             "(23040,51200) (17920,0) (17920,51200) (12800,0) (12800,51200) (7680,0) (7680,51200) "
             "(2560,0) (2560,51200)\n"
             "#1 kind=24 key=(-5,1,0) flags=0x00002000 bounds=(2560,-256,23040,0) points=10:(23040,-256) "
             "(23040,0) (17920,-256) (17920,0) (12800,-256) (12800,0) (7680,-256) (7680,0) (2560,-256) "
             "(2560,0)\n");
}

TEST_F(GridLines, MinorTicksAndTheAxisLineOffset) {
  Make();
  // Minor-only tick marks on record -5 of an axis standing 512 off the frame, both sides.
  AxisSpec a1{.start = 0, .end = 10, .step = 5, .minors = 2, .flags = kAxisMinorTicksOnly};
  Axes(a1);
  RecordBytes axis1 = AxisBytes(a1);
  // The axis record is put a second time, now with 512 at offset 168, which centres the tick marks
  // on h -512 instead of the frame's left edge.
  axis1.I32(168, 512);
  Put(kAxisRecordId, 1, axis1);
  Put(-5, 1, Line(kGridTickFirstSide | kGridTickSecondSide));
  Put(kTickLengthRecordId, 1, RecordBytes(16).I32(0, 300));
  Build();
  ASSERT_EQ(MakeGridLines(kTickMarkPass), kStatusOK);
  // Two minor intervals in a step of 5 put minor ticks at 2.5 and 7.5, so at v 19200 and 6400; the
  // majors are left out. The marks reach 300 to both sides of h -512, from -812 to -212.
  ExpectDump(Dump(),
             "#0 kind=24 key=(-5,1,0) flags=0x00002000 bounds=(6400,-812,19200,-212) "
             "points=4:(19200,-812) (19200,-212) (6400,-812) (6400,-212)\n");
}

TEST_F(GridLines, DepthMovesGridLinesAndTickMarks) {
  Make(kChartFlagDepth);
  Axes();
  // The offset is v -1000, h 2000: the grid line of value 0 moves from v 25600 to 24600 and spans
  // h 2000 to 53200.
  Put(kDepthRecordId, 0, RecordBytes(8).I32(0, -1000).I32(4, 2000));
  Put(-3, 1, Line(kGridTickGridOn));
  Put(-5, 3, Line(kGridTickFirstSide));
  Put(kTickLengthRecordId, 3, RecordBytes(16).I32(0, 1024));
  Build();
  ASSERT_EQ(MakeGridLines(kGridPass), kStatusOK);
  ASSERT_EQ(MakeGridLines(kTickMarkPass), kStatusOK);
  // The grid takes the depth offset; the ticks of axis 3 below the frame do not, since the
  // depth recedes upwards (v below 0) and their labels stand on the near side.
  ExpectDump(Dump(),
             "#0 kind=24 key=(-3,1,0) flags=0x00002000 bounds=(-1000,2000,24600,53200) points=6:(24600,2000) "
             "(24600,53200) (11800,2000) (11800,53200) (-1000,2000) (-1000,53200)\n"
             "#1 kind=24 key=(-5,3,0) flags=0x00002000 bounds=(25600,0,26624,51200) points=10:(26624,0) "
             "(25600,0) (26624,12800) (25600,12800) (26624,25600) (25600,25600) (26624,38400) "
             "(25600,38400) (26624,51200) (25600,51200)\n");
  // Labels on the far side put the ticks on the receding side.
  AxisRecord axis{};
  AxisLabelInfo info{};
  // With this flag a zeroed axis record has its labels on the far side, and the point below takes
  // the full depth offset.
  info.flags = kLabelSideOpposite;
  EXPECT_TRUE(LabelsOnFarSide(&axis, &info, nullptr, 3, 0));
  LPoint p{0, 0};
  GetLabelDepthOffset(&p, &axis, 3, nullptr, {-1000, 2000}, &info, 0);
  EXPECT_EQ(p.v, -1000);
  EXPECT_EQ(p.h, 2000);
  // Here the axis's own flags decide: none set means the near side, kAxisFarSide the far one.
  info.flags = kLabelSideFromAxis;
  EXPECT_FALSE(LabelsOnFarSide(&axis, &info, nullptr, 2, 0));
  axis.flags = kAxisFarSide;
  EXPECT_TRUE(LabelsOnFarSide(&axis, &info, nullptr, 1, 0));
}

TEST_F(GridLines, ScriptStepMakesOneObjectPerSegmentOfTheCrossingAxis) {
  Make();
  Axes({.start = 0, .end = 10, .step = 5}, {.start = 0, .end = 100, .step = 20, .breaks = 1});
  // The break takes out 40 to 80, leaving segments 0 to 40 and 80 to 100. Each gets (51200 - 1024)
  // / 2 = 25088 units, so the second starts at 25088 + 1024 = 26112.
  Put(kAxisBreakRecordId, 3, BreakBytes({.lower = 40, .upper = 80}));
  Put(-3, 1, Line(kGridTickGridOn));
  Put(-3, 3, Line(kGridTickGridOn));
  Build();
  // Step 5 returns kStatusOK but adds no object, so the dump begins with those of step 1.
  EXPECT_EQ(ScriptMakeAxisGridLines(5, kGridPass), kStatusOK);
  ASSERT_EQ(ScriptMakeAxisGridLines(1, kGridPass), kStatusOK);
  ASSERT_EQ(ScriptMakeAxisGridLines(3, kGridPass), kStatusOK);
  // Axis 1's grid once per segment of axis 3 (the frame's width from each segment's start);
  // axis 3's grid segment by segment, the upper segment leaving out its own start value.
  ExpectDump(Dump(),
             "#0 kind=24 key=(-3,1,0) flags=0x00002000 bounds=(0,0,25600,51200) points=6:(25600,0) "
             "(25600,51200) (12800,0) (12800,51200) (0,0) (0,51200)\n"
             "#1 kind=24 key=(-3,1,0) flags=0x00002000 bounds=(0,26112,25600,77312) points=6:(25600,26112) "
             "(25600,77312) (12800,26112) (12800,77312) (0,26112) (0,77312)\n"
             "#2 kind=24 key=(-3,3,0) flags=0x00002000 bounds=(0,0,25600,25088) points=6:(25600,0) (0,0) "
             "(25600,12544) (0,12544) (25600,25088) (0,25088)\n"
             "#3 kind=24 key=(-3,3,0) flags=0x00002000 bounds=(0,51200,25600,51200) points=2:(25600,51200) "
             "(0,51200)\n");
}

// A full sheet's 32,000 categories with a minor tick a category: 64,001 tick entries, past what
// a signed 16-bit count holds; every major grid line is made, the last at the axis's end.
TEST_F(GridLines, EveryCategoryOfAFullSheetGetsItsGridLine) {
  Make();
  Axes({.start = 0, .end = 10, .step = 5}, {.start = 0, .end = 32000, .step = 1, .minors = 2});
  Put(-3, 3, Line(kGridTickGridOn));
  Build();
  ASSERT_EQ(MakeGridLines(kGridPass), kStatusOK);
  const std::string dump = Dump();
  ASSERT_NE(dump.find("key=(-3,3,0)"), std::string::npos) << dump.substr(0, 300);
  // Majors run from 0 to 32000 inclusive, 32001 lines of two points, so the point count also
  // exceeds a signed 16-bit range.
  EXPECT_NE(dump.find("points=64002:"), std::string::npos) << "two points a major line: " << dump.substr(0, 300);
  // The frame is 51,200 wide: category 16,001 lies at 25,601.6, the last at the right edge.
  EXPECT_NE(dump.find("bounds=(0,0,25600,51200)"), std::string::npos) << dump.substr(0, 300);
  // 25601.6 is cut to 25601, not rounded. At 1.6 units a category the neighbours fall at 25600 and
  // 25603.2, so this text can come only from the line of category 16,001.
  const size_t mid = dump.find(",25601)");
  EXPECT_NE(mid, std::string::npos) << "the line of category 16,001: " << dump.substr(dump.find("(25600,256"), 60);
  EXPECT_NE(dump.find("(25600,51200) (0,51200)\n"), std::string::npos) << "the line of the last category";
}

}  // namespace

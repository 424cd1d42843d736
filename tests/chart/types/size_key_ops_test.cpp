// The size key's record edits, its key word, and the spreading, centring and moving of its
// objects.
#include "chart/types/size_key_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/size_key.h"
#include "objects/object_list.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

// The sides come in the order of an LRect initialiser, so an expected string reads like the
// rectangle that a case was given.
std::string Text(const LRect& r) {
  return "(" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right) + ")";
}

// Keeps a one-point chart on the harness so that the key's record and objects have a chart to
// belong to. Put and Get go through the stored record, while Tagged and Geometry work on the
// chart's object list.
class SizeKeyOps : public pwfake::ChartHarnessTest {
 protected:
  void SetUp() override {
    pwfake::ChartHarnessTest::SetUp();
    HarnessChart chart;
    chart.type = 39;
    chart.frame = {0, 0, 51200, 76800};
    chart.seriesCount = 1;
    chart.pointCount = 1;
    chart.values = {{1}};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // Replaces the whole key record, so a test can call it again to start afresh. By default the box
  // is 1000 high and 2000 wide, and the line is horizontal with a length of 400, equal to the
  // size. The box's width and height are stored beside it and must agree with it, because a fit to
  // a rectangle of the same size counts as a move.
  void Put(uint32_t flags, LRect box = {0, 0, 1000, 2000}, LRect line = {500, 0, 500, 400}, int32_t size = 400,
           int16_t word = 0) {
    SizeKeyRecord k{};
    k.size = size;
    k.unused6 = word;
    k.flags = flags;
    k.box = box;
    k.line = line;
    k.boxWidth = box.right - box.left;
    k.boxHeight = box.bottom - box.top;
    ASSERT_EQ(harness().PutRecord(kSizeKeyRecordId, 0, 0, RecordBytes(kSizeKeyRecordSize).Bytes(0, &k, sizeof k)), kStatusOK);
  }
  SizeKeyRecord Get() {
    SizeKeyRecord k{};
    EXPECT_EQ(GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k), kStatusOK);
    return k;
  }
  // Adds an object to the current chart's list and gives it the element identity by which the
  // key's operations pick out their own parts. The index is returned rather than the record
  // pointer, and Geometry looks the record up again for each check.
  int16_t Tagged(uint16_t kind, int16_t id, int16_t sub, LRect rect) {
    Handle list = CurrentChart().objectList;
    const int16_t index = SetObjectKindAndProc(nullptr, list, kind, 0);
    EXPECT_GE(index, 0);
    ObjectRecord* r = ObjectRecordAt(list, index);
    r->geometry = r->bounds = rect;
    EXPECT_EQ(SetElementInfo(index, id, sub, 0), kStatusOK);
    return index;
  }
  LRect Geometry(int16_t index) { return ObjectRecordAt(CurrentChart().objectList, index)->geometry; }
};

// A rectangle of the stored width and height keeps the stacked bit and drops the legend bit;
// another size does the reverse. The line keeps its length of 400 and is centred in the new box:
// for {100, 100, 1100, 2100} the middle is (600, 1100), so a vertical line runs from 400 to 800 at
// 1100.
TEST_F(SizeKeyOps, FittingToARectangleKeepsOneOfTheKeptSizeBits) {
  struct Case {
    const char* what;
    uint32_t flags;
    LRect rect;
    uint32_t after;
    const char* line;
  } cases[] = {
      {"the box's size, vertical: a move", kSizeKeyVertical | kSizeKeyStacked | kSizeKeyFromLegend,
       {100, 100, 1100, 2100}, kSizeKeyVertical | kSizeKeyStacked, "(400,1100,800,1100)"},
      {"another size: a resize", kSizeKeyVertical | kSizeKeyStacked | kSizeKeyFromLegend, {0, 0, 3000, 3000},
       kSizeKeyVertical | kSizeKeyFromLegend, "(1300,1500,1700,1500)"},
      {"a horizontal key's line across the middle", kSizeKeyStacked | kSizeKeyFromLegend, {0, 0, 1000, 2000},
       kSizeKeyStacked, "(500,800,500,1200)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is written anew because the previous case changed its flags, box and line.
    Put(c.flags);
    ASSERT_EQ(FitSizeKeyToRect(c.rect), kStatusOK);
    const SizeKeyRecord k = Get();
    EXPECT_EQ(k.flags, c.after);
    EXPECT_EQ(Text(k.box), Text(c.rect));
    EXPECT_EQ(Text(k.line), c.line);
  }
}

TEST_F(SizeKeyOps, TheLineAndTheBoxGiveTheSize) {
  Put(0);
  ASSERT_EQ(SetSizeKeyLine({10, 20, 10, 520}), kStatusOK);
  EXPECT_EQ(Get().size, 500);
  // The vertical bit is clear here, yet the size is still the line's own length, 710 - 10 = 700.
  ASSERT_EQ(SetSizeKeyLine({10, 20, 710, 20}), kStatusOK);
  EXPECT_EQ(Get().size, 700);

  // A tall narrow box makes the size its width; a horizontal line keeps its left end.
  Put(0, {0, 0, 1000, 2000}, {500, 100, 500, 500});
  // The box is 1000 wide, so the right end becomes 100 + 1000 = 1100.
  ASSERT_EQ(SetSizeKeyLengthFromBox({0, 0, 5000, 1000}), kStatusOK);
  SizeKeyRecord k = Get();
  EXPECT_EQ(k.size, 1000);
  EXPECT_EQ(Text(k.line), "(500,100,500,1100)");
  // A vertical line keeps its bottom end.
  Put(kSizeKeyVertical, {0, 0, 1000, 2000}, {100, 300, 900, 300});
  // The box is 600 high, so the top becomes 900 - 600 = 300. The line also stays at 300 across.
  ASSERT_EQ(SetSizeKeyLengthFromBox({0, 0, 600, 4000}), kStatusOK);
  k = Get();
  EXPECT_EQ(k.size, 600);
  EXPECT_EQ(Text(k.line), "(300,300,900,300)");
}

// The hidden bit is looked at first and gives 0 even when the circles bit is set too. Circles
// alone give the stored word, and neither bit gives -1.
TEST_F(SizeKeyOps, TheKeyWord) {
  struct Case {
    uint32_t flags;
    int16_t word;
  } cases[] = {{kSizeKeyHidden, 0}, {kSizeKeyHidden | kSizeKeyCircles, 0}, {kSizeKeyCircles, 7}, {0, -1}};
  for (const Case& c : cases) {
    // The stored word is 7 in each case, so a result of 0 or -1 must come from the flags.
    Put(c.flags, {0, 0, 1000, 2000}, {500, 0, 500, 400}, 400, 7);
    EXPECT_EQ(GetSizeKeyWord(), c.word) << c.flags;
  }
}

// The room is the key's size less the extent: 2000 - 800 = 1200 across and 1000 - 400 = 600 down.
// Along the key it is divided by twice the number of labels, and the other way by 3 whatever the
// number.
TEST_F(SizeKeyOps, SpreadingSharesTheRoomTheLabelsLeave) {
  SizeKeyState st;
  st.key = {0, 0, 1000, 2000};
  const LRect extent{0, 0, 400, 800};
  st.labelCount = 3;
  EXPECT_EQ(SpreadSizeKeyLabels(&st, extent), 1);
  EXPECT_EQ(st.spreadH, 200);  // 1200 / 6
  EXPECT_EQ(st.spreadV, 200);  // 600 / 3
  st = SizeKeyState{};
  st.flags = kSizeKeyVertical;
  st.key = {0, 0, 1000, 2000};
  st.labelCount = 2;
  // A vertical key swaps the two divisors: 600 / 4 = 150 down and 1200 / 3 = 400 across.
  SpreadSizeKeyLabels(&st, extent);
  EXPECT_EQ(st.spreadH, 400);
  EXPECT_EQ(st.spreadV, 150);
  // No labels add no spacing along the key.
  st = SizeKeyState{};
  st.key = {0, 0, 1000, 2000};
  // With no labels the divisor along the key would be 0, so that spacing has to stay 0; the
  // division by 3 still applies.
  SpreadSizeKeyLabels(&st, extent);
  EXPECT_EQ(st.spreadH, 0);
  EXPECT_EQ(st.spreadV, 200);
}

TEST_F(SizeKeyOps, CentringMovesTheAxisPartsAndMovingTheWholeKey) {
  const int16_t line = Tagged(kKindLine, kAxisRecordId, kSizeAxis, {500, 100, 500, 500});
  const int16_t label = Tagged(kKindChartText, kSizeKeyLabelRecordId, kSizeAxis, {600, 100, 800, 300});
  const int16_t box = Tagged(kKindRect, kSizeKeyBoxRecordId, 0, {0, 0, 1000, 2000});
  // This identity is not one of the key's, so the object shows that a move leaves the rest of the
  // chart alone.
  const int16_t other = Tagged(kKindRect, -73, 5, {0, 0, 100, 100});
  SizeKeyState st;
  st.key = {0, 0, 1000, 2000};
  // The contents are 300 high and 400 wide, so centring puts their top at (1000 - 300) / 2 = 350
  // and their left at (2000 - 400) / 2 = 800. Both parts therefore shift by -150 and +700.
  st.extent = {500, 100, 800, 500};
  ASSERT_EQ(CentreSizeKeyContents(&st), kStatusOK);
  EXPECT_EQ(Text(Geometry(line)), "(350,800,350,1200)");
  EXPECT_EQ(Text(Geometry(label)), "(450,800,650,1000)");
  EXPECT_EQ(Text(Geometry(box)), "(0,0,1000,2000)") << "the box stays";
  // The test never sets st.axis; after centring it matches the moved axis line.
  EXPECT_EQ(Text(st.axis), "(350,800,350,1200)");

  // At its requested place the key does not move.
  st.requested = {0, 0};
  MoveSizeKey(&st);
  EXPECT_EQ(Text(Geometry(box)), "(0,0,1000,2000)");
  st.requested = {1000, 3000};
  // Without the legend flag the kept position is ignored, so this value must not affect the next
  // move.
  st.kept = {5, 5};
  // The whole key shifts by the distance from its top-left to the target, here 1000 down and 3000
  // across, and the box now moves with the contents. The offsets end as the key's distance from
  // the frame's top-left, which is (0, 0).
  MoveSizeKey(&st);
  EXPECT_EQ(Text(Geometry(box)), "(1000,3000,2000,5000)");
  EXPECT_EQ(Text(Geometry(line)), "(1350,3800,1350,4200)");
  EXPECT_EQ(Text(Geometry(other)), "(0,0,100,100)") << "not the key's";
  EXPECT_EQ(Text(st.key), "(1000,3000,2000,5000)");
  EXPECT_EQ(st.offsetV, 1000);
  EXPECT_EQ(st.offsetH, 3000);
  // With flag 0x40 the kept position is the target.
  st.flags = kSizeKeyFromLegend;
  // The requested place is still (1000, 3000), where the key already lies, so a shift can only
  // come from the kept one.
  MoveSizeKey(&st);
  EXPECT_EQ(Text(Geometry(box)), "(5,5,1005,2005)");
}

// The key follows the chart frame once placed, and goes to the requested place, with no size yet,
// before.
TEST_F(SizeKeyOps, TheKeyPositionFollowsTheFrameOncePlaced) {
  struct Case {
    const char* what;
    bool placed;
    int32_t offsetV, offsetH;
    const char* key;
    const char* axis;
    int32_t endOffsetV, endOffsetH;
  };
  // The frame's top-left is (0, 0); the key lies at (1000, 2000).
  const Case cases[] = {
      {"not placed", false, 0, 0, "(300,400,300,400)", "(1500,2100,1500,2500)", 300, 400},
      {"placed, at its offset", true, 1000, 2000, "(1000,2000,1500,3000)", "(1500,2100,1500,2500)", 1000, 2000},
      {"placed, the frame moved", true, 1100, 1900, "(1100,1900,1600,2900)", "(1600,2000,1600,2400)", 1100, 1900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SizeKeyState st;
    st.key = {1000, 2000, 1500, 3000};
    st.axis = {1500, 2100, 1500, 2500};
    // The frame itself stays put; offsets that differ from the key's position stand for a frame
    // that has moved. With 1100 and 1900 the key shifts by +100 and -100, keeps its size of 500 by
    // 1000, and takes the axis line with it.
    st.offsetV = c.offsetV;
    st.offsetH = c.offsetH;
    st.requested = {300, 400};
    // Before placing, the key shrinks to a point at the requested place and the offsets are taken
    // from there, while the axis line stays where it was.
    UpdateSizeKeyPosition(&st, c.placed);
    EXPECT_EQ(Text(st.key), c.key);
    EXPECT_EQ(Text(st.axis), c.axis);
    EXPECT_EQ(st.offsetV, c.endOffsetV);
    EXPECT_EQ(st.offsetH, c.endOffsetH);
  }
}

// The axis layout runs twice: the first pass is measured, the room it leaves shared out, and
// taken back before the second makes the key for good; the line stands at the key's bottom, or at
// its left when the key is vertical.
TEST_F(SizeKeyOps, TheAxisLayoutMeasuresAFirstPassAndSpreadsTheSecond) {
  struct Case {
    uint32_t flags;
    const char* axis;
    int32_t spreadV, spreadH;
  };
  // The first pass leaves 600 down and 1200 across for four labels. A horizontal key gets 600 / 3
  // = 200 and 1200 / 8 = 150, a vertical one 600 / 8 = 75 and 1200 / 3 = 400.
  const Case cases[] = {{0, "(1000,100,1000,900)", 200, 150}, {kSizeKeyVertical, "(0,0,800,0)", 75, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    SizeKeyState st;
    st.flags = c.flags;
    st.key = {0, 0, 1000, 2000};
    st.axis = {50, 100, 50, 900};
    if (c.flags & kSizeKeyVertical) st.axis = {0, 700, 800, 700};
    std::string log;
    SizeKeyAxisSteps steps;
    // The comma operator logs the call and then returns the status; each step adds its letter, so
    // the log records the order of calls.
    steps.setUpLabels = [&] { return log += "S", kStatusOK; };
    steps.layOutAxis = [&](SizeKeyState* s) {
      // This is checked in both passes, so the line must already stand at the key's edge in the
      // first.
      EXPECT_EQ(Text(s->axis), c.axis);
      return log += "A", kStatusOK;
    };
    steps.layOutLabels = [&](SizeKeyState* s) {
      // The spread is worked out from this count, so the labels must be laid out before the room
      // is shared. The log takes the spread as it stands on entry, which is 0,0 in the first pass.
      s->labelCount = 4;
      log += "L" + std::to_string(s->spreadV) + "," + std::to_string(s->spreadH);
      return kStatusOK;
    };
    int passes = 0;
    steps.measure = [&](LRect* extent) {
      log += "M";
      *extent = ++passes == 1 ? LRect{0, 0, 400, 800} : LRect{1, 2, 3, 4};
    };
    steps.release = [&] { log += "R"; };
    ASSERT_EQ(LayoutSizeKeyAxis(&st, steps), kStatusOK);
    const std::string spread = std::to_string(c.spreadV) + "," + std::to_string(c.spreadH);
    // Labels are set up once, and the release falls between the passes; none follows the second,
    // whose objects remain.
    EXPECT_EQ(log, "SAL0,0MRAL" + spread + "M");
    EXPECT_EQ(Text(st.extent), "(1,2,3,4)");
  }
  // A failing step stops the layout with its status.
  SizeKeyState st;
  SizeKeyAxisSteps steps;
  steps.setUpLabels = [] { return kStatusOK; };
  // The axis step fails first, so the label and measure steps report a test failure if they are
  // reached.
  steps.layOutAxis = [](SizeKeyState*) { return kStatusChartNoBlock; };
  steps.layOutLabels = [](SizeKeyState*) -> PWStatus { ADD_FAILURE(); return kStatusOK; };
  steps.measure = [](LRect*) { ADD_FAILURE(); };
  steps.release = [] {};
  EXPECT_EQ(LayoutSizeKeyAxis(&st, steps), kStatusChartNoBlock);
}

}  // namespace

namespace {

class SizeKeyLengths : public pwfake::ChartHarnessTest {
 protected:
  // Makes a chart of three categories, each 76800 / 3 = 25600 wide, with a second value for each
  // point in row 5 of the sheet. The loop reads second[0] to second[2], so at least three values
  // are needed. Axes are scaled last, once both axis records exist.
  void Make(int16_t type, std::vector<double> second) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.frame = {0, 0, 51200, 76800};
    chart.seriesCount = 1;
    chart.pointCount = 3;
    chart.values = {{1, 1, 2}};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    ASSERT_EQ(harness().PutRole(int16_t(kRoleSecondColumn + 1), 0, 3, 1, 5), kStatusOK);
    for (int32_t p = 0; p < 3; ++p) ASSERT_EQ(harness().PutNumberCell(5, p + 1, second[size_t(p)]), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, pwtest::AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue})),
              kStatusOK);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, pwtest::AxisBytes({.start = 0, .end = 3, .step = 1})), kStatusOK);
    ASSERT_EQ(ScaleAxes(), kStatusOK);
  }
  // Gives each chart made within one test its own id, starting at 1.
  int16_t lastId_ = 0;
};

// The length is the bar width times the axis end over the largest second value, or over its log10
// on a logarithmic axis. For 100 that is 25600 * 10 / 2 = 128000; the axis end is used as it is. A
// divisor of 0, from a largest value of 0 or from log10(1), gives 0.
TEST_F(SizeKeyLengths, TheVariationKeyScalesTheBarWidthByTheSizeAxisOverTheLargestValue) {
  struct Case {
    const char* what;
    std::vector<double> second;
    bool logarithmic;
    int32_t length;
  } cases[] = {
      // One bar a category fills its 25600-unit category; 10 / 5 of it.
      {"linear", {2, 4, 5}, false, 51200},
      {"logarithmic: over log10 of the largest", {2, 4, 100}, true, 128000},
      {"a largest value of 0 gives no length", {0, 0, 0}, false, 0},
      {"a largest value of 1 on a logarithmic axis gives no length", {1, 1, 1}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(63, c.second);
    SizeKeyWork w;
    w.axis.endValue = 10;
    w.axis.flags = c.logarithmic ? kAxisLogarithmic : 0;
    // Starting from -1 shows that a length of 0 was really written.
    int32_t length = -1;
    ASSERT_EQ(VariationKeyLength(&w, &length), kStatusOK);
    EXPECT_EQ(length, c.length);
  }
}

TEST_F(SizeKeyLengths, TheArrowKeyTakesTheLengthFactorOfTheAxisLine) {
  Make(44, {1, 1, 1});
  // The factor of 1.5 sits at byte 32 of the settings; the line is 4000 long, so the arrow gets
  // 6000.
  ASSERT_EQ(harness().PutRecord(kVectorSettingsRecordId, 0, 0, RecordBytes(kVectorSettingsSize).F64(32, 1.5)), kStatusOK);
  SizeKeyWork w;
  w.record.line = {1000, 2000, 1000, 6000};
  int32_t length = 0;
  ASSERT_EQ(ArrowKeyLength(&w, &length), kStatusOK);
  EXPECT_EQ(length, 6000);
  w.record.flags = kSizeKeyVertical;
  // Now the line runs down for 2000, which gives 2000 * 1.5 = 3000.
  w.record.line = {1000, 2000, 3000, 2000};
  ASSERT_EQ(ArrowKeyLength(&w, &length), kStatusOK);
  EXPECT_EQ(length, 3000);
  // The arrow runs that far down a vertical key from the line's start, keyed as the size axis.
  ASSERT_EQ(MakeSizeKeyArrow(&w), kStatusOK);
  // An ASSERT, because the next line indexes the list.
  ASSERT_EQ(w.objects.size(), 1u);
  const ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, w.objects[0]);
  EXPECT_EQ(r->kind, kKindLine);
  EXPECT_EQ(Text(r->geometry), "(1000,2000,4000,2000)");
  EXPECT_EQ(r->elementId, kAxisRecordId);
  EXPECT_EQ(r->chartId, kSizeAxis);
}

}  // namespace

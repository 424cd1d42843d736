// Axis break segments: narrowing a working copy, the inside test, the clip rectangle, validity.
#include "chart/engine/axis_segments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/data_params.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"

namespace {

using pwfake::HarnessChart;
using pwtest::AxisBytes;
using pwtest::AxisSpec;
using pwtest::BreakBytes;
using pwtest::BreakSpec;

// Each test gets a new chart with one known frame, since segment positions are computed from that
// frame as well as from the axis and break records.
class AxisSegments : public pwfake::ChartHarnessTest {
 protected:
  void SetUp() override {
    ChartHarnessTest::SetUp();
    HarnessChart chart;
    // The frame runs top, left, bottom, right: 25600 high and 51200 wide. The page positions
    // expected in these tests follow from those two sizes.
    chart.frame = {0, 0, 25600, 51200};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // Axis 1 with a break, as a working copy.
  AxisRecord Broken(const AxisSpec& axis, const BreakSpec& b, int16_t id = 1) {
    // Both records go into the store under the same id before the copy is read, because
    // SelectAxisSegment goes back to the stored records and does not work from the copy alone.
    AxisSpec a = axis;
    a.breaks = 1;
    EXPECT_EQ(harness().PutRecord(kAxisRecordId, id, 0, AxisBytes(a)), kStatusOK);
    EXPECT_EQ(harness().PutRecord(kAxisBreakRecordId, id, 0, BreakBytes(b)), kStatusOK);
    AxisRecord copy{};
    EXPECT_EQ(GetAxisWorkingCopy(id, &copy), kStatusOK);
    return copy;
  }
};

TEST_F(AxisSegments, SegmentsMapOntoTheirStretchOfTheAxis) {
  struct Case {
    const char* what;
    AxisSpec axis;
    BreakSpec brk;
    int16_t segment;
    double start, end;
    int32_t startAt, endAt;  // page positions of start and end
  };
  // The gap is 1024 high, 512 either side of the break's position, which is measured from the top
  // of the frame. In the middle that is 12800, so the lower part ends at 13312 and the upper
  // starts at 12288. At 0.3 it is 7680, giving 8192 and 7168. In the fallback cases the values
  // split 0.5 either side of the axis middle, 75. One end of the break outside the axis is enough
  // for that.
  const Case cases[] = {
      {"upward lower", {.start = 0, .end = 100}, {}, 0, 0, 40, 25600, 13312},
      {"upward upper", {.start = 0, .end = 100}, {}, 1, 80, 100, 12288, 0},
      {"downward lower", {.start = 100, .end = 0}, {.position = 0.3}, 0, 100, 80, 25600, 8192},
      {"downward upper", {.start = 100, .end = 0}, {.position = 0.3}, 1, 40, 0, 7168, 0},
      // A break that misses the axis splits it about the middle.
      {"fallback lower", {.start = 50, .end = 100}, {.lower = 30, .upper = 80}, 0, 50, 74.5, 25600, 13312},
      {"fallback upper", {.start = 50, .end = 100}, {.lower = 60, .upper = 120}, 1, 75.5, 100, 12288, 0},
      {"fallback downward", {.start = 100, .end = 50}, {.lower = 20, .upper = 40}, 0, 100, 75.5, 25600, 13312},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxisRecord a = Broken(c.axis, c.brk);
    ASSERT_EQ(SelectAxisSegment(&a, c.segment), kStatusOK);
    EXPECT_DOUBLE_EQ(a.startValue, c.start);
    EXPECT_DOUBLE_EQ(a.endValue, c.end);
    // Narrowing also rewrites the scale and offset, so the ordinary mapping has to put the new
    // ends on the edges of the stretch.
    EXPECT_EQ(ValueToCoordinate(a.startValue, &a), c.startAt);
    EXPECT_EQ(ValueToCoordinate(a.endValue, &a), c.endAt);
    // None of these cases sets kAxisReversed, so low and high simply repeat start and end. On a
    // downward axis segmentLow is therefore the larger number, such as 100 against 80.
    EXPECT_EQ(a.segmentLow, a.startValue);
    EXPECT_EQ(a.segmentHigh, a.endValue);
    EXPECT_EQ(a.axisId, 1);
  }
}

TEST_F(AxisSegments, UpperSegmentStepsAndReversedLowHigh) {
  AxisRecord a = Broken({.start = 0, .end = 100, .step = 10, .minors = 2},
                        {.upperStep = 5, .upperMinors = 4});
  // Segment 1 takes its steps from the break record, 5 and 4 in place of the axis's own 10 and 2.
  ASSERT_EQ(SelectAxisSegment(&a, 1), kStatusOK);
  EXPECT_EQ(a.majorStep, 5);
  EXPECT_EQ(a.minorCount, 4);
  // Each segment starts from the stored record.
  ASSERT_EQ(SelectAxisSegment(&a, 0), kStatusOK);
  EXPECT_EQ(a.majorStep, 10);
  EXPECT_EQ(a.minorCount, 2);

  a = Broken({.start = 0, .end = 100, .step = 10, .minors = 2},
             {.flags = kBreakKeepsMajorStep | kBreakKeepsMinorCount, .upperStep = 5, .upperMinors = 4});
  // With both keep flags set, the upper segment stays with the axis's 10 and 2 although the break
  // record still holds 5 and 4.
  ASSERT_EQ(SelectAxisSegment(&a, 1), kStatusOK);
  EXPECT_EQ(a.majorStep, 10);
  EXPECT_EQ(a.minorCount, 2);

  a = Broken({.start = 100, .end = 0, .flags = kAxisReversed}, {});
  // The lower stretch runs from 100 to 80, but kAxisReversed makes low and high come out in rising
  // order.
  ASSERT_EQ(SelectAxisSegment(&a, 0), kStatusOK);
  EXPECT_EQ(a.segmentLow, 80);
  EXPECT_EQ(a.segmentHigh, 100);

  // A horizontal axis takes the width.
  a = Broken({.start = 0, .end = 100}, {}, 3);
  ASSERT_EQ(SelectAxisSegment(&a, 1), kStatusOK);
  // The middle of the width is 25600 and half the gap is 512, so the upper part starts at 26112.
  // Positions grow with the value here, unlike on the vertical axis.
  EXPECT_EQ(ValueToCoordinate(80, &a), 26112);
  EXPECT_EQ(ValueToCoordinate(100, &a), 51200);
}

TEST_F(AxisSegments, AnAxisWithoutABreakIsLeftAlone) {
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes({.start = 0, .end = 100})), kStatusOK);
  AxisRecord a{};
  ASSERT_EQ(GetAxisWorkingCopy(1, &a), kStatusOK);
  // An odd scale serves as a marker: rereading the record or computing the scale again would
  // overwrite the 7.
  a.scale = 7;
  AxisRecord before = a;
  ASSERT_EQ(SelectAxisSegment(&a, 0), kStatusOK);
  EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0);
  // A missing break record leaves the copy as read.
  a = Broken({.start = 0, .end = 100}, {});
  // Axis 2 claims a break but has no break record of its own. The one Broken just stored belongs
  // to axis 1 and must not be used for it.
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 2, 0, AxisBytes({.start = 0, .end = 100, .breaks = 1})),
            kStatusOK);
  ASSERT_EQ(GetAxisWorkingCopy(2, &a), kStatusOK);
  before = a;
  // The absent break record is not reported as an error; the caller gets kStatusOK and the whole
  // axis.
  ASSERT_EQ(SelectAxisSegment(&a, 1), kStatusOK);
  EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0);
}

TEST_F(AxisSegments, InsideTest) {
  struct Case {
    double start, end;
    bool excludesStart;
    double value;
    bool outside;
  };
  // Both ends count as inside unless the flag excludes the start, so 80 is inside 80..100 without
  // it and outside with it. The start is the first value in axis direction, not the smaller one:
  // on 100..80 the flag shuts out 100.
  const Case cases[] = {{0, 40, false, 40, false}, {0, 40, false, 40.5, true}, {80, 100, false, 80, false},
                        {80, 100, true, 80, true},  {80, 100, true, 80.1, false}, {100, 80, true, 100, true},
                        {100, 80, false, 80, false}, {100, 80, false, 79, true}};
  for (const Case& c : cases) {
    AxisRecord a{};
    a.startValue = c.start;
    a.endValue = c.end;
    a.flags = c.excludesStart ? kAxisSegmentExcludesStart : 0;
    EXPECT_EQ(IsOutsideAxisSegment(c.value, &a), c.outside) << c.start << ".." << c.end << " " << c.value;
  }
}

TEST_F(AxisSegments, ClipRectAndTheBrokenAxesFlag) {
  AxisRecord v = Broken({.start = 0, .end = 100}, {});
  ASSERT_EQ(SelectAxisSegment(&v, 0), kStatusOK);
  AxisRecord h{};
  // 512 per unit over 0..100 with offset 0 covers the full width of 51200.
  h.scale = 512;
  h.startValue = 0;
  h.endValue = 100;
  LRect r{};
  // The vertical axis supplies top and bottom, the horizontal one left and right. The segment
  // 0..40 runs upwards from 25600 to 13312, so its end becomes the top.
  GetSegmentClipRect(&r, &v, &h);
  EXPECT_EQ(r.top, 13312);
  EXPECT_EQ(r.bottom, 25600);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 51200);
  // The copy still holds the narrowed values, yet without a break count on either axis the
  // rectangle grows back to the whole frame.
  v.breakCount = 0;
  GetSegmentClipRect(&r, &v, &h);
  EXPECT_EQ(r.bottom, 25600);
  EXPECT_EQ(r.right, 51200);
  EXPECT_EQ(r.top, 0);

  EXPECT_FALSE(NoteAxisBreaks(&v, &h));
  EXPECT_FALSE(CurrentChartFlagsWord() & kChartFlagBrokenAxes);
  v.breakCount = 1;
  // The result is false, but the call still sets the chart flag checked next. A break on the
  // second axis passed is enough.
  EXPECT_FALSE(ForceClipForBrokenAxes(&h, &v));
  EXPECT_TRUE(CurrentChartFlagsWord() & kChartFlagBrokenAxes);
  EXPECT_TRUE(NoteAxisBreaks(&v, &h));
}

TEST_F(AxisSegments, BreaksThatDoNotFitAreRemoved) {
  struct Case {
    const char* what;
    AxisSpec axis;
    BreakSpec brk;
    int16_t breaks;
  };
  // A break stays only if both its ends lie on the axis. Logarithmic axes hold exponents while the
  // break holds plain values: 0..3 stands for 1..1000, so 10..100 becomes 1..2 and fits. A lower
  // end of 0 or -10 has no logarithm and the break goes.
  const Case cases[] = {
      {"fits", {.start = 0, .end = 100}, {.lower = 40, .upper = 80}, 1},
      {"beyond the end", {.start = 0, .end = 100}, {.lower = 40, .upper = 120}, 0},
      {"before the start", {.start = 50, .end = 100}, {.lower = 30, .upper = 80}, 0},
      {"reversed fits", {.start = 100, .end = 0, .flags = kAxisReversed}, {.lower = 40, .upper = 80}, 1},
      {"log negative", {.start = 0, .end = 3, .flags = kAxisLogarithmic}, {.lower = -10, .upper = 100}, 0},
      {"log fits", {.start = 0, .end = 3, .flags = kAxisLogarithmic}, {.lower = 10, .upper = 100}, 1},
      {"log zero", {.start = 0, .end = 3, .flags = kAxisLogarithmic}, {.lower = 0, .upper = 100}, 0},
  };
  for (const Case& c : cases) {
    AxisRecord a = Broken(c.axis, c.brk);
    // A removed break shows as a count of 0 in the working copy. SelectAxisSegment, by contrast,
    // accepts a break that misses the axis and splits about the middle.
    ValidateAxisBreak(&a);
    EXPECT_EQ(a.breakCount, c.breaks) << c.what;
  }
}

}  // namespace

// The schedule chart's steps on the chart harness, called in the order the type's build calls
// them: the frame collapsed to the time line, its ticks and line, the event labels, one of the
// two layouts and the leader lines.
#include "chart/types/schedule_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/chart_object_kinds.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/part_overrides.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"
#include "toolbox/pwml.h"

namespace {

using pwfake::RecordBytes;
using pwtest::KeyedDumpLines;

// The tests reach the type through this number: in the harness chart, in the tables of operations
// and as the first word of record 1.
constexpr int16_t kScheduleType = 21;
constexpr int32_t kTimeRow = 100;   // series s's times in row 100 + s
constexpr int32_t kLabelRow = 200;  // and its labels in row 200 + s

// One event: its time (NaN: an empty cell) and its label (a number when text is empty and
// number is finite).
struct Event {
  double time;
  std::u16string text;
  double number = NAN;
};

// The record is the plain image of the struct. Options reads it back the same way, so the order
// and size of the members of TimeLineOptions must match the stored record.
RecordBytes OptionBytes(const TimeLineOptions& o) {
  RecordBytes r(kTimeLineOptionsSize);
  r.Bytes(0, &o, sizeof o);
  return r;
}

// Make lays out the cells and records, PrepareFrame collapses the frame and supplies the ticks,
// and BuildEvents runs the label, layout and leader steps. The order matters, as the events are
// placed along the collapsed frame. On the standard frame a horizontal time line lies at v = 12800
// and one unit of time is 5120 wide.
class ScheduleChartTest : public pwfake::ChartHarnessTest {
 protected:
  // The chart of the checks: frame (0, 0, 25600, 51200), axis 3 fixed 0 to 10 step 2, ticks
  // 1024 and 512 long, major ticks below the line, no minor ticks, record 149 its defaults.
  void Make(const std::vector<std::vector<Event>>& series = {}, uint32_t flags = 0,
            LRect frame = {0, 0, 25600, 51200}) {
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = kScheduleType;
    chart.flags = flags;
    chart.frame = frame;
    // A chart without events still gets one series and one point, so that the checks of the frame
    // alone have a chart to work on.
    chart.seriesCount = int16_t(std::max<size_t>(series.size(), 1));
    size_t points = 1;
    // The point count is that of the longest series. A shorter series then has places without any
    // cells, which the tables must treat as unreadable times.
    for (const auto& s : series) points = std::max(points, s.size());
    chart.pointCount = int16_t(points);
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    TimeLineOptions options;
    DefaultTimeLineOptions(&options);
    // The options are set as a default rather than put as a record, so a test that calls
    // SetOptions lays its own record over them.
    harness().SetDefault(kTimeLineOptionsRecordId, 0, 0, OptionBytes(options));
    // The labels' axis format: upright text.
    harness().SetDefault(-98, 1, 0, RecordBytes(40).I32(0, 12).I16(4, 1).I16(6, 1));
    harness().SetDefault(-98, 3, 0, RecordBytes(40).I32(0, 12).I16(4, 1).I16(6, 1));
    // Chart flag 0x20 turns the time line upright and moves it to axis 1. The records below must
    // go to the same axis, or the steps would not find them.
    const int16_t timeAxis = (flags & 0x20) ? 1 : 3;
    Put(kAxisRecordId, timeAxis, pwtest::AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
    // The first length is that of the major ticks, record -5, and the second that of the minor
    // ones, record -6.
    Put(-62, timeAxis, RecordBytes(16).I32(0, 1024).I32(4, 512));
    // Flag bit 0 draws ticks on the side below a horizontal line and bit 1 on the side above; 0
    // for record -6 leaves the minor ticks out.
    Put(-5, timeAxis, RecordBytes(40).U32(32, 1));
    Put(-6, timeAxis, RecordBytes(40).U32(32, 0));
    for (size_t s = 0; s < series.size(); ++s) {
      const int16_t n = int16_t(s + 1);
      const int32_t count = int32_t(series[s].size());
      ASSERT_EQ(harness().PutRole(int16_t(0x1300 + n), 0, count, 1, kTimeRow + n), kStatusOK);
      ASSERT_EQ(harness().PutRole(int16_t(0x1000 + n), 0, count, 1, kLabelRow + n), kStatusOK);
      for (int32_t p = 0; p < count; ++p) {
        const Event& e = series[s][size_t(p)];
        // An event without a time leaves its time cell empty but may still have a label, which
        // lets a test show that a label alone places nothing.
        if (!std::isnan(e.time)) {
          ASSERT_EQ(harness().PutNumberCell(kTimeRow + n, p + 1, e.time), kStatusOK);
        }
        // Text wins over a number. An event with neither has an empty label cell and so gets no
        // label and no leader line.
        if (!e.text.empty()) {
          ASSERT_EQ(harness().PutTextCell(kLabelRow + n, p + 1, e.text), kStatusOK);
        } else if (!std::isnan(e.number)) {
          ASSERT_EQ(harness().PutNumberCell(kLabelRow + n, p + 1, e.number), kStatusOK);
        }
      }
    }
  }
  void Put(int16_t id, int16_t sub, const RecordBytes& r, int16_t subsub = 0) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  TimeLineOptions Options() {
    TimeLineOptions o;
    // Zero and negative statuses both pass; only a positive one counts as a failure to read the
    // record.
    EXPECT_LE(GetChartRecord(kTimeLineOptionsRecordId, 0, 0, &o, sizeof o), 0);
    return o;
  }
  void SetOptions(const TimeLineOptions& o) { Put(kTimeLineOptionsRecordId, 0, OptionBytes(o)); }

  // The frame and the tick table as the build has them before its steps.
  void PrepareFrame() {
    ASSERT_EQ(CollapseTimeLineFrame(), kStatusOK);
    const int16_t axis = TimeLineAxis();
    // The ticks are put only after the collapse and under the axis that TimeLineAxis names, the
    // one the tick step asks for.
    ASSERT_EQ(harness().PutTickList(axis, {{0}, {2}, {4}, {6}, {8}, {10}}), kStatusOK);
  }

  // Everything after the frame parts, as the build runs it; the objects of an earlier build go.
  void BuildEvents() {
    // The list is emptied from its head until the count is zero, so that the labels counted
    // afterwards belong to this build alone. The records in the chart's store stay, and with them
    // whatever an earlier layout remembered.
    Handle list = CurrentChart().objectList;
    while (ObjectListHeaderOf(list)->count > 0) FreeObjectRecord(list, ObjectListHeaderOf(list)->head);
    ASSERT_EQ(ObjectListHeaderOf(list)->count, 0);
    DisposeHandleChecked(table_);
    // The old state is overwritten, not released. That is sound because the end of this method
    // disposes it; a test that fills state_ by itself must dispose it before calling here.
    state_ = TimeLineState{};
    table_ = NewScheduleEntryTable();
    ASSERT_NE(table_, nullptr);
    ASSERT_EQ(MakeEventLabels(table_, &state_), kStatusOK);
    // When no event has a usable label, neither layout nor leader lines run. Otherwise the option
    // flag picks just one of the two layouts, and the leader lines come last because they end at
    // the labels' final bounds.
    if (state_.labelsMade) {
      if (Options().optionFlags & kTimeLineKinked) ASSERT_EQ(LayoutEventLabelsKinked(table_, &state_), kStatusOK);
      else ASSERT_EQ(LayoutEventLabelsStraight(table_, &state_), kStatusOK);
      ASSERT_EQ(MakeLeaderLines(table_, &state_), kStatusOK);
    }
    DisposeTimeLineState(&state_);
  }
  // A failed ASSERT can leave BuildEvents half way, so the state and the table are released here
  // as well, before the harness under them goes. After a full build the state is disposed a second
  // time.
  void TearDown() override {
    DisposeTimeLineState(&state_);
    DisposeHandleChecked(table_);
    pwfake::ChartHarnessTest::TearDown();
  }

  // The bounds of the object keyed (id, series, point); found false when there is none.
  static LRect BoundsIn(const std::string& line) {
    // A line without bounds gives an empty rectangle at zero. The numbers come in the order top,
    // left, bottom, right.
    LRect r{};
    const size_t at = line.find("bounds=(");
    if (at != std::string::npos)
      std::sscanf(line.c_str() + at, "bounds=(%d,%d,%d,%d)", &r.top, &r.left, &r.bottom, &r.right);
    return r;
  }
  LRect BoundsOf(int16_t id, int16_t series, int16_t point, bool* found = nullptr) {
    // The closing bracket belongs to the key: without it, point 1 would also match points 10 to
    // 19.
    const std::string key = "key=(" + std::to_string(id) + "," + std::to_string(series) + "," +
                            std::to_string(point) + ")";
    for (const std::string& line : KeyedDumpLines(CurrentChart().objectList, id)) {
      if (line.find(key) == std::string::npos) continue;
      if (found) *found = true;
      return BoundsIn(line);
    }
    if (found) *found = false;
    return {};
  }
  std::vector<LRect> LabelBounds() {
    std::vector<LRect> out;
    for (const std::string& line : KeyedDumpLines(CurrentChart().objectList, -kEventLabelRecordId))
      out.push_back(BoundsIn(line));
    return out;
  }

  TimeLineState state_;
  Handle table_ = nullptr;
  // Each Make takes the next id, so one test can build several charts in a loop without two of
  // them sharing an id.
  int16_t lastId_ = 0;
};

struct CollapseCase {
  LRect frame;
  uint32_t flags;
  LRect expected;
};

TEST_F(ScheduleChartTest, TheFrameCollapsesToABandOneUnitThickAlongTheTimeLine) {
  // The band lies at the middle of the frame: (0 + 25600) / 2 = 12800 gives 12800 to 12801. In the
  // third case the old height of 1000 is laid out as a width around h = 100, from -400 to 600, and
  // the band sits at 500.
  const CollapseCase cases[] = {
      {{0, 0, 25600, 51200}, 0, {12800, 0, 12801, 51200}},
      {{0, 0, 25600, 51200}, 0x20, {0, 25600, 25600, 25601}},
      // A frame one unit wide (a vertical line before) first gets its height back as its width.
      {{0, 100, 1000, 101}, 0, {500, -400, 501, 600}},
      {{100, 0, 101, 1000}, 0x20, {-400, 500, 600, 501}},
  };
  for (const CollapseCase& c : cases) {
    Make({}, c.flags, c.frame);
    ASSERT_EQ(CollapseTimeLineFrame(), kStatusOK);
    const LRect f = CurrentChart().entry.frame;
    EXPECT_EQ(f.top, c.expected.top) << c.flags;
    EXPECT_EQ(f.left, c.expected.left) << c.flags;
    EXPECT_EQ(f.bottom, c.expected.bottom) << c.flags;
    EXPECT_EQ(f.right, c.expected.right) << c.flags;
  }
}

TEST_F(ScheduleChartTest, TicksThenTheLineAreTheChartsFirstObjects) {
  Make();
  PrepareFrame();
  ASSERT_EQ(MakeTimeLineTicks(&state_), kStatusOK);
  ASSERT_EQ(MakeTimeLineAxis(&state_), kStatusOK);
  const std::string dump = pwtest::DumpObjectList(CurrentChart().objectList);
  // Object #0 must be the tick object. Its six ticks are pairs of points, each from 12800 + 1024 =
  // 13824 below the line up to the line, at steps of 2 * 5120 = 10240.
  const std::string first = dump.substr(0, dump.find('\n'));
  EXPECT_EQ(first,
            "#0 kind=24 key=(-5,3,0) flags=0x00002000 bounds=(12800,0,13824,51200) points=12:(13824,0) (12800,0) "
            "(13824,10240) (12800,10240) (13824,20480) (12800,20480) (13824,30720) (12800,30720) (13824,40960) "
            "(12800,40960) (13824,51200) (12800,51200)");
  const auto lines = KeyedDumpLines(CurrentChart().objectList, -2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 23), "kind=3 key=(-2,3,0) fla");
  LPoint start{}, end{};
  // The end is passed before the start. The two points are opposite corners of the band, which is
  // why the end's v is 12801 and not 12800.
  FindScheduleFrameLine(nullptr, CurrentChart().objectList, &end, &start);
  EXPECT_EQ(start.v, 12800);
  EXPECT_EQ(start.h, 0);
  EXPECT_EQ(end.v, 12801);
  EXPECT_EQ(end.h, 51200);
}

// The type's draw operation: frame parts unless chart flag 0x4000 leaves them out, the labels
// always, in the format at the head of their record, and leader lines only for labels made.
TEST_F(ScheduleChartTest, TheDrawOperationMakesTheFrameOnlyWhenAskedAndTheLabelsInTheirFormat) {
  struct Case {
    uint32_t flags;
    std::vector<std::vector<Event>> series;
    size_t labels, leaders;
    bool frame;
  };
  // The middle case differs from the first only by flag 0x4000 and must lose the ticks and the
  // line but neither labels nor leaders. In the last the label cells are empty, so the frame
  // stands alone.
  const Case cases[] = {
      {0, {{{2, u"A"}, {6, u"B"}}}, 2, 2, true},
      {0x4000, {{{2, u"A"}, {6, u"B"}}}, 2, 2, false},
      {0, {{{2, u""}, {6, u""}}}, 0, 0, true},
  };
  for (const Case& c : cases) {
    Make(c.series, c.flags);
    // Only the ticks are supplied here: unlike the tests that use PrepareFrame, this one does not
    // collapse the frame before the call.
    ASSERT_EQ(harness().PutTickList(TimeLineAxis(), {{0}, {2}, {4}, {6}, {8}, {10}}), kStatusOK);
    // Each label has a record of its own, keyed by series and point. The 14 at its byte 2 has to
    // arrive in attributes[2] of the object made for that point.
    for (int16_t point = 1; point <= 2; ++point)
      Put(int16_t(-kEventLabelRecordId), 1, RecordBytes(kEventLabelRecordSize).I16(0, 3).U8(2, 14), point);
    ASSERT_EQ(DrawScheduleChart(), kStatusOK) << c.flags;
    const auto labels = KeyedDumpLines(CurrentChart().objectList, -kEventLabelRecordId);
    EXPECT_EQ(labels.size(), c.labels) << c.flags;
    EXPECT_EQ(KeyedDumpLines(CurrentChart().objectList, -kEventStemRecordId).size(), c.leaders) << c.flags;
    EXPECT_EQ(KeyedDumpLines(CurrentChart().objectList, -2).size(), c.frame ? 1u : 0u) << c.flags;
    EXPECT_EQ(KeyedDumpLines(CurrentChart().objectList, -5).size(), c.frame ? 1u : 0u) << c.flags;
    Handle list = CurrentChart().objectList;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      if (ObjectRecordAt(list, i)->elementId == -kEventLabelRecordId) {
        EXPECT_EQ(ObjectRecordAt(list, i)->attributes[2], 14) << "the label's point size";
      }
  }
}

TEST_F(ScheduleChartTest, AVerticalTimeLineRunsUpFromTheAxisMinimum) {
  Make({}, 0x20);
  ASSERT_EQ(CollapseTimeLineFrame(), kStatusOK);
  ASSERT_EQ(harness().PutTickList(1, {{0}, {10}}), kStatusOK);
  Put(-5, 1, RecordBytes(40).U32(32, 3));
  ASSERT_EQ(MakeTimeLineTicks(&state_), kStatusOK);
  ASSERT_EQ(MakeTimeLineAxis(&state_), kStatusOK);
  const auto ticks = KeyedDumpLines(CurrentChart().objectList, -5);
  // Time 0 is at the bottom, v = 25600, and time 10 at the top, v = 0. With both sides on, a tick
  // reaches 1024 to each side of h = 25600, from 24576 to 26624.
  ASSERT_EQ(ticks.size(), 1u);
  // Bit 0 puts the first end left of the line, bit 1 the second end right of it.
  EXPECT_EQ(pwtest::DumpPoints(ticks[0]), "4:(25600,24576) (25600,26624) (0,24576) (0,26624)");
  LPoint start{}, end{};
  FindScheduleFrameLine(nullptr, CurrentChart().objectList, &end, &start);
  // The start is the end of the axis minimum, so on an upright line it has the larger v.
  EXPECT_EQ(start.v, 25600);
  EXPECT_EQ(start.h, 25600);
  EXPECT_EQ(end.v, 0);
  EXPECT_EQ(end.h, 25601);
}

TEST_F(ScheduleChartTest, TickSidesAndTheMajorFlag) {
  struct Case {
    int16_t record;
    uint32_t flags;
    std::string points;  // "" : no object
  };
  const Case cases[] = {
      // Both sides: each tick crosses the line from below to above.
      {-5, 3, "4:(13824,0) (11776,0) (13824,51200) (11776,51200)"},
      {-5, 2, "4:(12800,0) (11776,0) (12800,51200) (11776,51200)"},
      {-6, 0, ""},
      // The minor record takes every entry, the majors included.
      {-6, 1, "6:(13312,0) (12800,0) (13312,25600) (12800,25600) (13312,51200) (12800,51200)"},
  };
  for (const Case& c : cases) {
    Make();
    ASSERT_EQ(CollapseTimeLineFrame(), kStatusOK);
    // The entry at 5 is marked as not major. The major record skips it and has two ticks; the
    // minor record takes all three entries and draws them at its own length of 512, from 13312 to
    // 12800.
    ASSERT_EQ(harness().PutTickList(3, {{0}, {5, false}, {10}}), kStatusOK);
    // The major ticks are switched off first so that a case sees the record it names alone; when
    // that record is -5 itself, the next line replaces this one.
    Put(-5, 3, RecordBytes(40).U32(32, 0));
    Put(c.record, 3, RecordBytes(40).U32(32, c.flags));
    ASSERT_EQ(MakeTimeLineTicks(&state_), kStatusOK);
    const auto lines = KeyedDumpLines(CurrentChart().objectList, c.record);
    if (c.points.empty()) {
      EXPECT_TRUE(lines.empty()) << c.record << " " << c.flags;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.record << " " << c.flags;
      EXPECT_EQ(pwtest::DumpPoints(lines[0]), c.points) << c.record << " " << c.flags;
    }
  }
  EXPECT_EQ(GetTickLength(5, 3), 1024);
  EXPECT_EQ(GetTickLength(129, 3), 1024);
  // The length goes with the kind of tick asked for: 6 takes the second number of record -62, and
  // a kind without a length answers 0.
  EXPECT_EQ(GetTickLength(6, 3), 512);
  EXPECT_EQ(GetTickLength(7, 3), 0);
}

TEST_F(ScheduleChartTest, TheTickWalkLeavesTheTickTablesLockAsItFoundIt) {
  for (const bool lockedBefore : {false, true}) {
    Make();
    PrepareFrame();
    Handle store = CurrentChart().tickStore;
    if (lockedBefore) pwml_HLock(store);
    ASSERT_EQ(MakeTimeLineTicks(&state_), kStatusOK);
    // Bit 0x80 of a handle's state means locked. A walk that simply unlocked at its end would pass
    // the first round but drop the caller's lock in the second.
    EXPECT_EQ((pwml_HGetState(store) & 0x80) != 0, lockedBefore);
    if (lockedBefore) pwml_HUnlock(store);
  }
}

TEST_F(ScheduleChartTest, AnAxisWithoutTicksMakesNoTickObject) {
  Make();
  // No tick list is put for this chart. The step must hand the failure on and leave no empty
  // object behind in the list.
  ASSERT_EQ(CollapseTimeLineFrame(), kStatusOK);
  // The tick store's own answer.
  EXPECT_EQ(MakeTimeLineTicks(&state_), 2003);
  EXPECT_EQ(ObjectListHeaderOf(CurrentChart().objectList)->count, 0);
}

TEST_F(ScheduleChartTest, LabelledEventsGetALabelAndALeaderLine) {
  // Point 2 has a time but no label, and point 4 a label but no time; neither is drawn. Points 1
  // and 3 remain and keep their own numbers in the keys.
  Make({{{2, u"A"}, {5, u""}, {7, u"", 3.5}, {NAN, u"B"}}});
  PrepareFrame();
  BuildEvents();
  const auto labels = KeyedDumpLines(CurrentChart().objectList, -130);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_NE(labels[0].find("kind=17 key=(-130,1,1) flags=0x00000420"), std::string::npos) << labels[0];
  EXPECT_NE(labels[0].find("text=\"A\""), std::string::npos) << labels[0];
  EXPECT_NE(labels[1].find("kind=17 key=(-130,1,3) flags=0x00000420"), std::string::npos) << labels[1];
  EXPECT_NE(labels[1].find("text=\"3.5\""), std::string::npos) << labels[1];

  const auto leaders = KeyedDumpLines(CurrentChart().objectList, -129);
  ASSERT_EQ(leaders.size(), 2u);
  const int16_t points[] = {1, 3};
  // Times 2 and 7 at 5120 a unit.
  const int32_t along[] = {10240, 35840};
  for (int k = 0; k < 2; ++k) {
    const LRect b = BoundsOf(-130, 1, points[k]);
    // The leader ends under the middle of the label, 512 short of its bottom edge. The sum is
    // taken in 64 bits so that it cannot overflow before it is halved.
    const int32_t a = b.bottom, h = int32_t((int64_t(b.left) + b.right) / 2);
    const std::string x = std::to_string(along[k]), hb = std::to_string(h);
    // The stem rises 1536 from the line to 11264 at the event's time, the slanted part another
    // 3072 to 8192 while it moves over to the label's middle, and the last part goes straight up.
    EXPECT_EQ(pwtest::DumpPoints(leaders[k]), "6:(12800," + x + ") (11264," + x + ") (11264," + x + ") (8192," + hb +
                                                  ") (8192," + hb + ") (" + std::to_string(a + 512) + "," + hb + ")")
        << leaders[k];
  }
  // The leader has the same series and point in its key as its label. Position 8 is just after the
  // text of a kind with two digits and a space.
  EXPECT_EQ(KeyedDumpLines(CurrentChart().objectList, -129)[0].find("key=(-129,1,1)"), 8u);
}

TEST_F(ScheduleChartTest, OnlyUprightLabelsLoseTheTurnedTextFlags) {
  const std::pair<int16_t, std::string> cases[] = {
      {1, "0x00000420"}, {5, "0x00000420"}, {2, "0x00000462"}, {3, "0x00000462"}};
  for (const auto& [orientation, flags] : cases) {
    Make({{{5, u"A"}}});
    PrepareFrame();
    // The orientation is put for axis 1 although this chart's time line is on axis 3. Orientations
    // 1 and 5 count as upright; 2 and 3 keep the additional bits 0x42.
    Put(-98, 1, RecordBytes(40).I32(0, 12).I16(4, orientation).I16(6, 1));
    BuildEvents();
    const auto labels = KeyedDumpLines(CurrentChart().objectList, -130);
    ASSERT_EQ(labels.size(), 1u) << orientation;
    EXPECT_NE(labels[0].find("flags=" + flags), std::string::npos) << orientation << " " << labels[0];
  }
}

TEST_F(ScheduleChartTest, EventsSortByPlaceAndUnreadableTimesGoLast) {
  Make({{{7, u"a"}, {NAN, u"b"}, {2, u"c"}}, {{5, u"d"}, {2, u"e"}}});
  PrepareFrame();
  int32_t count = 0;
  ASSERT_EQ(SortEvents(&count, &state_), kStatusOK);
  // Only readable times are counted, though the order lists all six places of two series by three
  // points.
  EXPECT_EQ(count, 4);
  const int32_t* order = reinterpret_cast<const int32_t*>(*state_.order);
  const int32_t* positions = reinterpret_cast<const int32_t*>(*state_.positions);
  // Series 2 has two points of the table's three: its third place is unreadable too.
  EXPECT_EQ(std::vector<int32_t>(order, order + 6), (std::vector<int32_t>{2, 4, 3, 0, 1, 5}));
  EXPECT_EQ(positions[1], kUnreadablePosition);
  // The positions are stored by place, not in sorted order: place 0 has time 7, so 7 * 5120 =
  // 35840.
  EXPECT_EQ(positions[0], 35840);
}

TEST_F(ScheduleChartTest, AVerticalLineSortsBottomToTopAndItsLabelsStayRight) {
  Make({{{2, u"a"}, {8, u"b"}, {5, u"c"}}}, 0x20);
  PrepareFrame();
  int32_t count = 0;
  ASSERT_EQ(SortEvents(&count, &state_), kStatusOK);
  const int32_t* order = reinterpret_cast<const int32_t*>(*state_.order);
  // Times 2, 8 and 5 lie at v = 20480, 5120 and 12800 on a line of 2560 a unit. Rising time
  // therefore means falling v, and the order is place 0, then 2, then 1.
  EXPECT_EQ(std::vector<int32_t>(order, order + 3), (std::vector<int32_t>{0, 2, 1}));
  // SortEvents has filled the state with handles, and BuildEvents would overwrite them without
  // releasing them.
  DisposeTimeLineState(&state_);
  BuildEvents();
  // After the collapse the left edge of the frame is the time line itself, so the labels must
  // clear it by the whole distance to the second kink.
  const int32_t m = CurrentChart().entry.frame.left;
  for (const LRect& b : LabelBounds()) EXPECT_GT(b.left, m + Options().to2ndKink);
  EXPECT_EQ(KeyedDumpLines(CurrentChart().objectList, -129).size(), 3u);
}

TEST_F(ScheduleChartTest, TheStraightLayoutShiftsLabelsOnceWhenTheKinksChange) {
  Make({{{2, u"A"}, {5, u"Bb"}, {7, u"C"}}});
  PrepareFrame();
  TimeLineOptions o = Options();
  o.optionFlags &= ~kTimeLineKinked;
  SetOptions(o);
  BuildEvents();  // the first layout remembers the kinks
  const std::vector<LRect> before = LabelBounds();
  ASSERT_EQ(before.size(), 3u);
  for (const LRect& b : before) EXPECT_LE(b.bottom, 12800 - o.to2ndKink);
  // The options are read again so that anything the first build wrote into their record is kept
  // when it is put back with one field changed.
  o = Options();
  o.to1stKink = 2048;
  SetOptions(o);
  BuildEvents();
  const std::vector<LRect> moved = LabelBounds();
  ASSERT_EQ(moved.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // The first kink goes from 1536 to 2048, so the labels move up by the difference of 512 and do
    // not move sideways.
    EXPECT_EQ(moved[i].top, before[i].top - 512) << i;
    EXPECT_EQ(moved[i].left, before[i].left) << i;
  }
  // A build with the same kinks must not shift again. The layout has to remember the new distance
  // when it applies it, or the labels would climb by 512 each time.
  BuildEvents();
  const std::vector<LRect> again = LabelBounds();
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(again[i].top, moved[i].top) << i;
}

TEST_F(ScheduleChartTest, LabelsBelowTheLineMirrorTheStemAndTheLeader) {
  Make({{{5, u"A"}}});
  PrepareFrame();
  TimeLineOptions o = Options();
  o.optionFlags &= ~kTimeLineUpperSide;
  SetOptions(o);
  BuildEvents();
  const LRect b = BoundsOf(-130, 1, 1);
  // Measured from the line, the stem takes 1536, the slanted part 3072 and the straight part 1536,
  // and the gap before the label is 512: together 6656.
  EXPECT_EQ(b.top, 12800 + 6656);
  const std::string hb = std::to_string((b.left + b.right) / 2);
  const auto leaders = KeyedDumpLines(CurrentChart().objectList, -129);
  ASSERT_EQ(leaders.size(), 1u);
  EXPECT_EQ(pwtest::DumpPoints(leaders[0]), "6:(12800,25600) (14336,25600) (14336,25600) (17408," + hb +
                                                ") (17408," + hb + ") (" + std::to_string(b.top - 512) + "," + hb +
                                                ")");
}

TEST_F(ScheduleChartTest, TheAttachPointMeetsTheLabelsEdgeTowardTheLine) {
  // The line at 12800 (horizontal) or 25600 (vertical), the clearance band 3072 either side.
  struct Case {
    uint32_t chartFlags;
    bool upper;
    int16_t rotation;
    LRect label;
    bool conflict;
    LPoint point;
    bool crossing;
  };
  // The horizontal line's band is 9728 to 15872, the upright one's 22528 to 28672. A label outside
  // the band, or reaching in from its own side, is met at the edge nearer the line. One across the
  // line is met at the edge that lies beyond it. The point is the edge's middle, moved by 100,
  // half of the 200 passed, for some rotations: 2000 becomes 2100 at 90 degrees above a horizontal
  // line.
  const Case cases[] = {
      {0, true, 0, {4000, 1000, 6000, 3000}, false, {6000, 2000}, false},
      {0, true, 90, {4000, 1000, 6000, 3000}, false, {6000, 2100}, false},
      {0, true, 270, {4000, 1000, 6000, 3000}, false, {6000, 1900}, false},
      {0, false, 0, {20000, 1000, 22000, 3000}, false, {20000, 2000}, false},
      // Reaching into the band from its own side: still its near edge, no crossing.
      {0, true, 0, {9000, 1000, 11000, 3000}, true, {11000, 2000}, false},
      // Across the line: the crossing flag; wholly beyond the band: its top.
      {0, true, 0, {11000, 1000, 14000, 3000}, true, {14000, 2000}, true},
      {0, true, 0, {16000, 1000, 18000, 3000}, true, {16000, 2000}, false},
      {0, false, 0, {11000, 1000, 14000, 3000}, true, {11000, 2000}, true},
      {0x20, true, 0, {1000, 30000, 3000, 32000}, false, {1900, 30000}, false},
      {0x20, true, 90, {1000, 30000, 3000, 32000}, false, {2000, 30000}, false},
      {0x20, false, 180, {1000, 10000, 3000, 12000}, false, {2100, 12000}, false},
      {0x20, true, 0, {1000, 20000, 3000, 22000}, true, {1900, 22000}, false},
  };
  for (const Case& c : cases) {
    Make({}, c.chartFlags);
    ASSERT_EQ(CollapseTimeLineFrame(), kStatusOK);
    TimeLineOptions o = Options();
    if (!c.upper) o.optionFlags &= ~kTimeLineUpperSide;
    SetOptions(o);
    LPoint p{};
    // The flag starts with the wrong answer, so a call that did not write it would fail in the
    // cases without a crossing as well as in those with one.
    bool crossing = !c.crossing;
    GetLabelAttachPoint(TimeLineAxis(), c.rotation, &p, c.label.top, c.label.left, c.label.bottom, c.label.right,
                        &crossing, 200, c.conflict);
    // Copied out: the page points are packed.
    const int32_t v = p.v, h = p.h, wantV = c.point.v, wantH = c.point.h, top = c.label.top;
    EXPECT_EQ(v, wantV) << c.chartFlags << " " << c.rotation << " " << top;
    EXPECT_EQ(h, wantH) << c.chartFlags << " " << c.rotation << " " << top;
    EXPECT_EQ(crossing, c.crossing) << c.chartFlags << " " << c.rotation << " " << top;
  }
}

// The comparisons are strict, so labels that merely touch do not overlap: one ending at 3000 and
// one starting there are apart.
bool Overlap(const LRect& a, const LRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(ScheduleChartTest, KinkedLabelsAtOneTimeNeitherOverlapNorLeaveTheirSide) {
  std::vector<Event> events;
  // All twenty events fall at 9.5 * 5120 = 48640, close to the frame's right edge at 51200. The
  // layout cannot just centre the labels over their event but has to spread them to the left and
  // upwards.
  for (int i = 0; i < 20; ++i) events.push_back({9.5, u"Event " + std::u16string(1, char16_t(u'A' + i))});
  Make({events});
  PrepareFrame();
  BuildEvents();
  const std::vector<LRect> labels = LabelBounds();
  ASSERT_EQ(labels.size(), 20u);
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_LT(labels[i].bottom, 12800 - Options().to2ndKink) << i;
    EXPECT_GE(labels[i].left, 0) << i;
    EXPECT_LE(labels[i].right, 51200) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(labels[i], labels[j])) << i << " " << j;
  }
  Handle stored = KeyedStoreGetHandle(CurrentChart().store, 0, kKinkedLayoutRecordKey);
  ASSERT_NE(stored, nullptr);
  // The layout is stored with 52 bytes for each label made.
  EXPECT_EQ(pwml_GetHandleSize(stored), 20 * 52);
  pwml_DisposeHandle(stored);
  EXPECT_EQ(KeyedDumpLines(CurrentChart().objectList, -129).size(), 20u);

  // A label the user dragged keeps its offset through the next build.
  const LRect before = BoundsOf(-130, 1, 4);
  ChartRecordRequest part{};
  part.id = -kEventLabelRecordId;
  part.sub = 1;
  part.subsub = 4;
  // The drag is given as v, then h, so the label moves 3000 to the right and stays at its height.
  // The next build has to arrive at the same layout and then add the offset, not take the dragged
  // place as a new start.
  const LPoint drag{0, 3000};
  ASSERT_EQ(AddPartOffset(&part, &drag), kStatusOK);
  BuildEvents();
  const LRect after = BoundsOf(-130, 1, 4);
  EXPECT_EQ(after.left, before.left + 3000);
  EXPECT_EQ(after.top, before.top);
}

TEST_F(ScheduleChartTest, EventsPastThirtyTwoThousandInTheTablesKeepTheirPlaces) {
  // Two series of 20000 points fill 40000 places, more than a signed 16-bit number can count. The
  // labelled events are the last ten, places 39990 to 39999; the first of these cut to 16 bits
  // would read -25546.
  constexpr int32_t kPoints = 20000;
  std::vector<Event> first(kPoints, Event{1, u""}), second(kPoints, Event{1, u""});
  for (int32_t i = 0; i < 10; ++i)
    second[size_t(kPoints - 10 + i)] = {double(i), u"L" + std::u16string(1, char16_t(u'0' + i))};
  Make({first, second});
  PrepareFrame();
  BuildEvents();
  for (int32_t i = 0; i < 10; ++i) {
    // The point number starts at 1 within its series, here 19991 to 20000, and so still fits 16
    // bits although the place in the table does not.
    const int16_t point = int16_t(kPoints - 10 + i + 1);
    bool found = false;
    BoundsOf(-130, 2, point, &found);
    EXPECT_TRUE(found) << point;
    BoundsOf(-129, 2, point, &found);
    EXPECT_TRUE(found) << point;
  }
  // Each stem stands at its event's time, in the order of the points.
  const auto leaders = KeyedDumpLines(CurrentChart().objectList, -129);
  ASSERT_EQ(leaders.size(), 10u);
  for (int32_t i = 0; i < 10; ++i) {
    const std::string x = std::to_string(i * 5120);
    const std::string stem = "6:(12800," + x + ") (11264," + x + ")";
    // Only the stem is compared, since the rest of the leader depends on where the layout puts the
    // label.
    EXPECT_EQ(pwtest::DumpPoints(leaders[size_t(i)]).substr(0, stem.size()), stem) << leaders[size_t(i)];
  }
  EXPECT_EQ(KeyedDumpLines(CurrentChart().objectList, -130).size(), 10u);
}

// ---- the type's operations ----

std::vector<std::string> gDeclared;
// Each request is noted and then passed on to the real defaults, so the declaration runs as usual
// and only its order becomes visible.
PWStatus RecordingDefaults(ChartRecordRequest* r) {
  gDeclared.push_back("(" + std::to_string(r->id) + "," + std::to_string(r->sub) + "," + std::to_string(r->subsub) +
                      "," + std::to_string(r->length) + ")");
  return ScheduleChartDefaults(r);
}

TEST_F(ScheduleChartTest, TheTypesOperationsAreInTheTablesAndDeclareInOrder) {
  EXPECT_EQ(GetTypeDraw(kScheduleType), &DrawScheduleChart);
  EXPECT_EQ(GetTypeDeclare(kScheduleType), &DeclareScheduleRecords);
  EXPECT_EQ(GetTypeDefaults(kScheduleType), &ScheduleChartDefaults);
  pwfake::HarnessChart chart;
  chart.id = ++lastId_;
  chart.type = kScheduleType;
  chart.seriesCount = 1;
  chart.pointCount = 1;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  const TypeDefaults saved = GetTypeDefaults(kScheduleType);
  SetTypeDefaults(kScheduleType, RecordingDefaults);
  gDeclared.clear();
  const PWStatus s = DeclareScheduleRecords();
  // The saved entry goes back before the status is checked; a failing ASSERT would otherwise
  // return with the recording function still in the table.
  SetTypeDefaults(kScheduleType, saved);
  ASSERT_EQ(s, kStatusOK);
  // Record 1 is the harness chart's own; every other record is declared, in this order.
  std::vector<std::string> expected = {"(-2,3,0,216)", "(-2,1,0,216)", "(-3,3,0,40)", "(-3,1,0,40)",
                                       "(-5,3,0,40)",  "(-5,1,0,40)",  "(-6,1,0,40)", "(-43,3,0,48)"};
  std::vector<std::string> declared;
  // The comma in the text compared matters: only record 1 is left out, not a record whose number
  // merely begins with 1.
  for (const std::string& d : gDeclared)
    if (d.rfind("(1,", 0) != 0) declared.push_back(d);
  EXPECT_EQ(declared, expected);
}

TEST_F(ScheduleChartTest, DefaultsOfTheTypesRecords) {
  // The expected value is a double for every kind. It holds each 32-bit integer exactly, so one
  // comparison serves all the fields.
  struct Field {
    int16_t id, sub;
    uint32_t chartFlags;
    int32_t at;
    char kind;  // 'h' i16, 'i' i32, 'd' double, 'b' byte
    double expected;
  };
  const Field fields[] = {
      {1, 0, 0, 0, 'h', 21},         {1, 0, 0, 4, 'i', 0x80},        {1, 0, 0, 8, 'd', 1.25},
      {1, 0, 0, 24, 'd', 0.25},      {1, 0, 0, 36, 'i', 256},        {1, 0, 0, 40, 'i', 256},
      {-2, 3, 0, 32, 'i', 0x3C04},   {-2, 3, 0, 112, 'h', 1},        {-2, 1, 0, 32, 'i', 0x3C00},
      {-2, 1, 0, 112, 'h', 0},       {-2, 1, 0x20, 32, 'i', 0x3C04}, {-2, 1, 0x20, 112, 'h', 1},
      {-2, 3, 0x20, 32, 'i', 0x3C00}, {-2, 3, 0, 40, 'd', 10.0},     {-2, 3, 0, 72, 'd', 2.0},
      {-2, 3, 0, 82, 'h', 4},        {-2, 3, 0, 3, 'b', 1},          {-2, 3, 0x1000000, 3, 'b', 112},
      {-5, 3, 0, 32, 'i', 1},        {-5, 3, 0, 36, 'h', 1},         {-5, 3, 0, 6, 'h', 128},
      {-6, 3, 0, 6, 'h', 64},        {-6, 3, 0x1000000, 3, 'b', 112}, {98, 0, 0, 0, 'i', 12},
      {98, 0, 0, 4, 'h', 1},         {98, 0, 0, 6, 'h', 1},          {98, 0, 0, 8, 'i', 0},
      {-129, 2, 0, 32, 'i', 2},      {-129, 2, 0, 36, 'h', 1},       {149, 0, 0, 0, 'i', 1536},
      {149, 0, 0, 4, 'i', 3072},     {149, 0, 0, 8, 'i', 1536},      {149, 0, 0, 24, 'i', 2560},
      {149, 0, 0, 28, 'i', 1536},    {149, 0, 0, 36, 'i', 15},
  };
  for (const Field& f : fields) {
    Make({}, f.chartFlags);
    // The buffer starts as 0xEE, not zero, so a field expected to be 0 passes only if the defaults
    // really write it.
    std::vector<uint8_t> b(216, 0xEE);
    ChartRecordRequest r{f.id, f.sub, 0, b.data(), 216, 0, 0, 0};
    ASSERT_EQ(ScheduleChartDefaults(&r), kStatusOK) << f.id;
    double got = 0;
    switch (f.kind) {
      case 'h': got = pwbytes::GetI16LE(&b[size_t(f.at)]); break;
      case 'i': got = pwbytes::GetI32LE(&b[size_t(f.at)]); break;
      case 'd': got = pwbytes::GetF64LE(&b[size_t(f.at)]); break;
      default: got = b[size_t(f.at)]; break;
    }
    EXPECT_EQ(got, f.expected) << f.id << "," << f.sub << " flags " << f.chartFlags << " at " << f.at;
  }
}

// A table cell holds a 16-bit object index, and -1 stands for none. A cell never set and one
// outside the table therefore read the same.
TEST_F(ScheduleChartTest, EntryCellsOutsideTheTableAreNeitherStoredNorRead) {
  Make({{{2, u"A"}, {4, u"B"}, {6, u"C"}}, {{1, u"D"}, {3, u"E"}, {5, u"F"}}});
  Handle table = NewScheduleEntryTable();
  ASSERT_NE(table, nullptr);
  SetScheduleEntry(2, 3, 17, table);
  SetScheduleEntry(1, 1, 5, table);
  SetScheduleEntry(3, 1, 9, table);
  // The range is checked on series and point, not on the index they give: point 4 of series 1
  // would come out as 0 * 3 + 3 = 3, which is the cell of series 2, point 1.
  SetScheduleEntry(1, 4, 9, table);
  EXPECT_EQ(GetScheduleEntry(2, 3, table), 17);
  EXPECT_EQ(reinterpret_cast<int16_t*>(*table)[ScheduleEntryIndex(2, 3)], 17);
  // (2 - 1) * 3 + (3 - 1) = 5, the last cell of a table for two series of three points.
  EXPECT_EQ(ScheduleEntryIndex(2, 3), 5);
  EXPECT_EQ(GetScheduleEntry(1, 1, table), 5);
  EXPECT_EQ(GetScheduleEntry(1, 2, table), -1);
  EXPECT_EQ(GetScheduleEntry(3, 1, table), -1);
  EXPECT_EQ(GetScheduleEntry(0, 1, table), -1);
  EXPECT_EQ(GetScheduleEntry(1, 4, table), -1);
  DisposeHandleChecked(table);
}

}  // namespace

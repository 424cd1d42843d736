// The plot frame of a chart object and its floating boxes: resizing the object, dragging a frame
// corner, moving and stacking the boxes.
#include "chart/chart_frame_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_build.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/legend.h"
#include "core/alerts.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "objects/object_procs.h"
#include "platform/input/input.h"
#include "tests/chart/chart_objects_fixture.h"
#include "tests/chart/legend_page_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

namespace {

using namespace pwbytes;
using pwtest::P;
using pwtest::Pt;
using pwtest::RectText;

// At namespace scope because the sink lambda captures nothing and can still reach it here.
std::vector<int32_t> gAlerts;

class FrameLayout : public pwtest::LegendPage {
 protected:
  // The list is emptied for each test, since it outlives the fixture object and would carry alerts
  // over.
  void SetUp() override {
    LegendPage::SetUp();
    gAlerts.clear();
    SetErrorMessageSink([](int16_t, int32_t message) { gAlerts.push_back(message); });
  }
  // The scripted input source is a local of the test body, so the installed pointer must be
  // cleared before later code could read input through it. The base is torn down last, in the
  // reverse order of SetUp.
  void TearDown() override {
    SetErrorMessageSink(nullptr);
    pwinput::InstallSource(nullptr);
    LegendPage::TearDown();
  }
  // The chart is added to the engine before an object is placed for it. The result is the object's
  // index in list_, which At, Resize and SubList take, while Frame and Legend take the chart id.
  int16_t MakeChart(int16_t chartId, int16_t type, LRect frame) {
    engine_->AddChart(chartId, type, 0, frame);
    return Place(chartId);
  }
  // The bounds are passed by value, so the callee gets the address of a copy and a test can use
  // its own rectangle again. The tests below expect 1 for a resize that went through and 0 for one
  // refused or undone.
  int16_t Resize(int16_t index, LRect bounds) { return int16_t(ResizeChartObject(port_, list_, index, &bounds)); }
  // Objects of element id in the chart object's own list.
  void AddLabels(int16_t index, int16_t elementId, int count, int32_t width, int32_t height, uint32_t flags = 0) {
    Handle sub = SubList(index);
    for (int k = 0; k < count; ++k) {
      const int16_t j = SetObjectKindAndProc(port_, sub, kKindRect, ObjectProcId(RectObjectProc));
      ObjectRecord* r = ObjectRecordAt(sub, j);
      // The labels stand side by side from the left: with a width of 60 points, label 2 spans 120
      // to 180. Bounds and geometry are kept equal.
      r->bounds = r->geometry = LRect{0, k * width, height, (k + 1) * width};
      r->elementId = elementId;
      r->flags |= flags;
    }
  }
};

// ---- MoveBoxWithFrame and KeepBoxGap ----

TEST(BoxesWithTheFrame, EachSideOfTheOldFrameKeepsItsGapOrItsProportion) {
  // Pt takes top, left, bottom, right in points. In the first row the gap 310 - 300 = 10 gives a
  // new left of 410, and the top, halfway down the old frame, goes halfway down the new one, to
  // 200. In the row below the frame, the centre 170 lies 70/200 across, so it moves to 100 + 0.35
  // * 300 = 205. The box keeps its size in each row.
  const LRect oldFrame = Pt(100, 100, 200, 300);  // 100 high, 200 wide
  const LRect newFrame = Pt(100, 100, 300, 400);  // twice as high, 1.5 times as wide
  struct Row {
    const char* where;
    LRect box, moved;
  } rows[] = {
      // The gap to the right edge stays; the top keeps its share of the height.
      {"right of", Pt(150, 310, 170, 350), Pt(200, 410, 220, 450)},
      {"left of", Pt(120, 20, 140, 90), Pt(140, 20, 160, 90)},
      // The gap below stays; the centre keeps its share of the width.
      {"below", Pt(220, 150, 240, 190), Pt(320, 185, 340, 225)},
      {"above", Pt(40, 280, 80, 320), Pt(40, 380, 80, 420)},
      // The centre maps into the new frame.
      {"overlapping", Pt(140, 180, 160, 220), Pt(190, 230, 210, 270)},
  };
  for (const Row& row : rows) {
    LRect box = row.box;
    MoveBoxWithFrame(&box, &oldFrame, &newFrame);
    EXPECT_EQ(RectText(box), RectText(row.moved)) << row.where;
  }
}

// A proportion would divide by the missing side, so the offset from the old top or left edge is
// used instead. With no height, the top 130 is 30 below the old top and stays 30 below the new
// one. With no side at all, a box 10 above and left of 100, 100 ends 10 above and left of 50, 50.
TEST(BoxesWithTheFrame, AFrameOfNoSideKeepsTheBoxsOffsetFromThatEdge) {
  struct Row {
    const char* what;
    LRect oldFrame, newFrame, box, moved;
  } rows[] = {
      {"no height, box right", Pt(100, 100, 100, 300), Pt(100, 100, 200, 300), Pt(130, 310, 150, 330),
       Pt(130, 310, 150, 330)},
      {"no width, box below", Pt(100, 100, 200, 100), Pt(100, 100, 200, 300), Pt(220, 95, 240, 115),
       Pt(220, 95, 240, 115)},
      {"no side, box over it", Pt(100, 100, 100, 100), Pt(50, 50, 150, 150), Pt(90, 90, 110, 110),
       Pt(40, 40, 60, 60)},
  };
  for (const Row& row : rows) {
    LRect box = row.box;
    MoveBoxWithFrame(&box, &row.oldFrame, &row.newFrame);
    EXPECT_EQ(RectText(box), RectText(row.moved)) << row.what;
  }
}

TEST(BoxesWithTheFrame, ADraggedFrameMovesOnlyTheBoxesWhollyBeyondAnEdge) {
  // The edges move by -10 (top), -20 (left), +40 (bottom) and +30 (right). A box beyond an edge
  // moves by that edge's amount in that direction and does not scale: the second row lies beyond
  // two edges, so it goes down 40 and left 20.
  const LRect oldFrame = Pt(100, 100, 200, 300), newFrame = Pt(90, 80, 240, 330);
  struct Row {
    const char* where;
    LRect box, moved;
  } rows[] = {
      {"right, overlapping vertically", Pt(150, 320, 250, 360), Pt(150, 350, 250, 390)},
      {"below and left", Pt(210, 40, 230, 90), Pt(250, 20, 270, 70)},
      {"above, overlapping horizontally", Pt(60, 150, 80, 250), Pt(50, 150, 70, 250)},
      {"inside", Pt(120, 120, 130, 130), Pt(120, 120, 130, 130)},
  };
  for (const Row& row : rows) {
    LRect box = row.box;
    KeepBoxGap(&box, &oldFrame, &newFrame);
    EXPECT_EQ(RectText(box), RectText(row.moved)) << row.where;
  }
}

// Each limit lies three times m beyond an edge: 100 + 300 = 400 at the bottom and 50 + 300 = 350
// at the right. The bounds and the offset are judged separately, so the last row is stale for its
// offset of -301 though its bounds are well inside.
TEST(LegendStaleness, ARecordFarOutsideTheFrameIsStale) {
  const LRect frame = Pt(0, 0, 100, 50);  // m = 100: inside from -300 to 400 and -300 to 350
  struct Row {
    LRect bounds;
    int32_t offsetV;
    bool stale;
  } rows[] = {
      {Pt(10, 60, 40, 90), 10, false},
      {Pt(-300, -300, 400, 350), -300, false},  // the edges count as inside
      {Pt(10, 60, 40, 351), 10, true},
      {Pt(10, 60, 40, 90), -301, true},
  };
  for (const Row& row : rows) {
    LegendRecord l{};
    l.bounds = row.bounds;
    // The rows give this offset in points, so it is scaled here; bounds.left below is already in
    // units.
    l.offsetV = row.offsetV * P;
    l.offsetH = row.bounds.left;
    EXPECT_EQ(IsLegendRecordStale(&frame, &l), row.stale) << RectText(row.bounds);
  }
}

// ---- ResizeChartObject ----

TEST_F(FrameLayout, ResizingMovesTheFrameByTheEdgesMoves) {
  const int16_t i = MakeChart(1, 2, Pt(50, 50, 150, 350));
  const LRect bounds = At(i)->bounds;
  // Counted before the first call, so each check measures the rebuilds since then and not the one
  // that may have come from making the chart.
  const size_t builds = engine_->builds.size();
  EXPECT_EQ(Resize(i, bounds), 1);
  EXPECT_EQ(engine_->builds.size(), builds) << "equal bounds: no rebuild";

  // Moving the object's bottom edge by 30 points moves the frame's bottom from 150 to 180 and
  // leaves its other edges alone. The difference of 7680 units is 30 * 256, so a point is 256
  // units.
  LRect lower = bounds;
  lower.bottom += 30 * P;
  EXPECT_EQ(Resize(i, lower), 1);
  EXPECT_EQ(engine_->builds.size(), builds + 1);
  EXPECT_EQ(RectText(Frame(1)), RectText(Pt(50, 50, 180, 350)));
  EXPECT_EQ(Frame(1).bottom - 150 * P, 7680);
  // Record 1 keeps the frame's size.
  SetCurrentChartId(-1);
  // Chart 1 must be current before record1 is read. The id was dropped just above, so this is a
  // real change of chart and not a repeat.
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  // The height is at offset 64 (180 - 50 = 130 points) and the width at 68 (350 - 50 = 300).
  EXPECT_EQ(GetI32LE(CurrentChart().record1 + 64), 130 * P);
  EXPECT_EQ(GetI32LE(CurrentChart().record1 + 68), 300 * P);
}

// The excess width, 400 - 300 = 100, is split between left and right, so the frame keeps its
// centre and its full height.
TEST_F(FrameLayout, APieFrameIsKeptSquareByTrimmingItsLongerSide) {
  // The object's bounds reach 20 points above the frame (the fake's text).
  const int16_t i = MakeChart(1, 11, Pt(100, 100, 300, 400));
  LRect bounds = At(i)->bounds;
  bounds.right += 100 * P;  // frame 400 wide, 200 high ...
  bounds.bottom += 100 * P;  // ... and 300 high
  EXPECT_EQ(Resize(i, bounds), 1);
  EXPECT_EQ(RectText(Frame(1)), RectText(Pt(100, 150, 400, 450))) << "50 points off each side";
}

TEST_F(FrameLayout, AnInvertedFrameIsRefusedWithTheAlert) {
  const int16_t i = MakeChart(1, 2, Pt(50, 50, 150, 350));
  const LRect bounds = At(i)->bounds;
  const size_t builds = engine_->builds.size();
  // The frame is 100 high and 300 wide, so the first two rows turn it over by one point. The third
  // shrinks both sides to exactly zero, which is accepted. It has to be last: it changes the
  // stored frame, while the refused rows leave the frame that bounds was read from.
  struct Row {
    int32_t dTop, dLeft, dBottom, dRight;
  } rows[] = {{0, 0, -101 * P, 0}, {0, 301 * P, 0, 0}, {0, 0, -100 * P, -300 * P}};
  for (const Row& row : rows) {
    gAlerts.clear();
    LRect to{bounds.top + row.dTop, bounds.left + row.dLeft, bounds.bottom + row.dBottom, bounds.right + row.dRight};
    // Strictly beyond the side: a move of exactly 100 or 300 points gives an empty frame, not an
    // inverted one.
    const bool inverted = row.dBottom < -100 * P || row.dLeft > 300 * P;
    EXPECT_EQ(Resize(i, to), inverted ? 0 : 1);
    EXPECT_EQ(gAlerts, inverted ? std::vector<int32_t>{kAlertFrameRefused} : std::vector<int32_t>{});
    if (inverted) {
      // A refusal must come before anything is stored or built.
      EXPECT_EQ(RectText(Frame(1)), RectText(Pt(50, 50, 150, 350)));
      EXPECT_EQ(engine_->builds.size(), builds);
    }
  }
  // A frame of no side is stored, and the next move has no side to divide by: the legend keeps
  // its gap to the right edge and its offset from the top.
  EXPECT_EQ(RectText(Frame(1)), RectText(Pt(50, 50, 50, 50)));
  // The legend is 10 points right of the empty frame and 10 below its top. With the new right edge
  // at 250 it starts at 260, keeps its width of 30, and its top stays at 60.
  PutLegend(1, Pt(60, 60, 80, 90), 0);
  const LRect frame = Pt(50, 50, 150, 250);
  EXPECT_EQ(ResizeChart(port_, 1, &frame), kStatusOK);
  EXPECT_EQ(RectText(Frame(1)), RectText(frame));
  EXPECT_EQ(RectText(Legend(1).bounds), RectText(Pt(60, 260, 80, 290)));
}

TEST_F(FrameLayout, AFailedRebuildPutsTheFrameAndTheBoxesBack) {
  const int16_t i = MakeChart(1, 2, Pt(50, 50, 150, 350));
  PutLegend(1, Pt(60, 360, 100, 420), 0);
  // The engine fake is told to fail for chart 1, so the resize gets as far as the rebuild and has
  // to undo what it stored by then.
  engine_->failing.insert(1);
  LRect to = At(i)->bounds;
  to.right += 50 * P;
  to.bottom += 50 * P;
  EXPECT_EQ(Resize(i, to), 0);
  EXPECT_EQ(RectText(Frame(1)), RectText(Pt(50, 50, 150, 350)));
  const LegendRecord l = Legend(1);
  EXPECT_EQ(RectText(l.bounds), RectText(Pt(60, 360, 100, 420)));
  // The offset is the legend's left minus the frame's left, 360 - 50, and must be put back
  // together with the bounds.
  EXPECT_EQ(l.offsetH, 310 * P);
  // Without the failure the legend right of the frame keeps its gap to the right edge.
  engine_->failing.clear();
  EXPECT_EQ(Resize(i, to), 1);
  // The right edge goes from 350 to 400, so the gap of 10 puts the left at 410. The top was 10/100
  // down the frame and is now 15/150 down, at 65. The same target bounds work a second time
  // because the failed attempt left the object as it was.
  EXPECT_EQ(RectText(Legend(1).bounds), RectText(Pt(65, 410, 105, 470)));
}

// The first row is 4 points too tall for its room of 240 / 12 = 20, so the frame loses 60 - 24 =
// 36 points of height. In the last row the label's width of 15 fits the room and its height is 40,
// so the frame gains 25.
TEST_F(FrameLayout, LabelsWiderThanTheirRoomMakeTheFrameGiveUpHeight) {
  // Twelve labels (element 43) on a frame made 240 points wide: 20 points of room each.
  struct Row {
    const char* what;
    int32_t labelWidth, labelHeight;
    uint32_t objectFlags;
    uint32_t infoFlags;
    int16_t mode;
    LRect frame;
  } rows[] = {
      {"taller than the room", 60, 24, 0, 0, 5, Pt(50, 50, 114, 290)},     // 100 - (60 - 24)
      {"within the room", 60, 19, 0, 0, 5, Pt(50, 50, 150, 290)},
      {"not mode 5", 60, 24, 0, 0, 4, Pt(50, 50, 150, 290)},
      {"on the far side", 60, 24, 0, 0x1, 5, Pt(86, 50, 150, 290)},        // the top moves down
      {"own text box, narrower than the room", 15, 40, 0x40, 0, 5, Pt(50, 50, 175, 290)},  // + (40 - 15)
  };
  int16_t id = 0;
  for (const Row& row : rows) {
    // A new chart for each row, so no frame, label or record is left over from the row before.
    ++id;
    const int16_t i = MakeChart(id, 2, Pt(50, 50, 150, 250));
    AddLabels(i, 43, 12, row.labelWidth * P, row.labelHeight * P, row.objectFlags);
    // The record calls below take no chart id, so this chart has to be the current one first. Both
    // records go under axis 3.
    ASSERT_EQ(SetCurrentChart(id), kStatusOK);
    AxisRecord axis{};
    axis.inUse = 1;
    ASSERT_LE(SetChartRecord(kAxisRecordId, 3, 0, &axis, sizeof axis), 0);
    AxisLabelInfo info{};
    info.flags = row.infoFlags;
    info.labelOrientation = row.mode;
    ASSERT_LE(SetChartRecord(kAxisLabelInfoRecordId, 3, 0, &info, sizeof info), 0);
    // The object is made 40 points wider, which takes the frame from 200 to the 240 that the room
    // is reckoned from.
    LRect to = At(i)->bounds;
    to.right += 40 * P;
    EXPECT_EQ(Resize(i, to), 1) << row.what;
    EXPECT_EQ(RectText(Frame(id)), RectText(row.frame)) << row.what;
  }
}

TEST_F(FrameLayout, ATallFrameStacksItsAutomaticLegendBelowTheChart) {
  // 300 wide, made 400 high.
  const int16_t i = MakeChart(1, 2, Pt(100, 100, 300, 400));
  // Six entries in a box 80 wide and 120 high, starting 36 points right of the frame.
  PutLegend(1, Pt(100, 436, 220, 516), kLegendAutoPlace | kLegendAutoSize, 1, 6);
  const LRect oldBounds = At(i)->bounds;
  LRect to = oldBounds;
  to.bottom += 200 * P;
  LRect frame = Pt(100, 100, 500, 400);
  const LRect oldFrame = Frame(1);
  // The last argument is read and changed in place: it goes in as the frame the resize would give
  // and comes back with the room made for the legend. The width gained is the legend's gap and
  // width, 36 + 80 = 116. The height lost is two rows and the gap above them, 2 * 20 + 18 = 58.
  RestackBoxesBelowChart(1, &oldBounds, &to, &oldFrame, &frame);
  EXPECT_EQ(RectText(frame), RectText(Pt(100, 100, 442, 516))) << "116 wider, 58 shorter";
  const LegendRecord l = Legend(1);
  // 416 wide, centred on the old frame; two rows of 20 points, 18 points below the old bounds.
  EXPECT_EQ(RectText(l.bounds), RectText(Pt(318, 42, 358, 458)));
  EXPECT_EQ(oldBounds.bottom, 300 * P);
  // Both automatic flags are cleared, so the stacked box counts from now on as one with a fixed
  // place and size.
  EXPECT_FALSE(l.flags & kLegendAutoPlace);
  EXPECT_FALSE(l.flags & kLegendAutoSize);

  // The whole resize: the stacked legend then moves below the new frame.
  PutLegend(1, Pt(100, 436, 220, 516), kLegendAutoPlace | kLegendAutoSize, 1, 6);
  // The legend was put back above because the direct call had moved it and cleared its flags;
  // without the automatic placing, nothing would be stacked here.
  EXPECT_EQ(Resize(i, to), 1);
  EXPECT_EQ(RectText(Frame(1)), RectText(Pt(100, 100, 442, 516)));
  // The legend keeps its 18 points below the frame, so it starts at 460.
  EXPECT_EQ(Legend(1).bounds.top, 442 * P + 18 * P);
}

// The hand-placed legend leaves the frame as asked. In the other rows the frame still takes over
// the gap of 36 and the legend's width: 400 + 36 + 80 = 516, or 436 when the width is 0. The range
// 3 to 2 holds no entry.
TEST_F(FrameLayout, AHandPlacedLegendOrAnUnusableRecordBlocksTheStacking) {
  struct Row {
    const char* what;
    uint32_t flags;
    int16_t first, last;
    int32_t width;
    LRect frame;
  } rows[] = {
      {"placed by hand", kLegendAutoSize, 1, 6, 80, Pt(100, 100, 500, 400)},
      // The record's entry range or width cannot be re-flowed: the legend stays, the frame
      // still makes room beside it.
      {"no entries", kLegendAutoPlace, 3, 2, 80, Pt(100, 100, 500, 516)},
      {"no width", kLegendAutoPlace, 1, 6, 0, Pt(100, 100, 500, 436)},
  };
  int16_t id = 0;
  for (const Row& row : rows) {
    ++id;
    MakeChart(id, 2, Pt(100, 100, 300, 400));
    PutLegend(id, Pt(100, 436, 220, 436 + row.width), row.flags, row.first, row.last);
    const LegendRecord before = Legend(id);
    // The bounds are written out by hand, with the top 20 points above the frame and the right
    // edge at the legend's. The two differ in their bottom edge alone, which is the 200 points of
    // added height.
    const LRect oldBounds = Pt(80, 100, 300, 436 + row.width), to = Pt(80, 100, 500, 436 + row.width);
    LRect frame = Pt(100, 100, 500, 400);
    const LRect oldFrame = Frame(id);
    RestackBoxesBelowChart(id, &oldBounds, &to, &oldFrame, &frame);
    EXPECT_EQ(RectText(frame), RectText(row.frame)) << row.what;
    EXPECT_EQ(RectText(Legend(id).bounds), RectText(before.bounds)) << row.what;
  }
}

// ---- TrackPlotFrame ----

// A drag of the mouse in page pixels (192 units each at this page's scale).
std::vector<pwinput::ScriptedInputSource::Frame> Drag(POINT from, POINT to) {
  // The button is down at the start, still down at the end point and then released there, so the
  // tracking loop sees a press, a move and a release.
  return {{from, {VK_LBUTTON}, 3}, {to, {VK_LBUTTON}, 6}, {to, {}, 1}};
}
// Takes the vertical pixel first, while POINT takes the horizontal one first: Pixel(80, 120) and
// POINT{120, 80} are the same spot.
LPoint Pixel(int v, int h) { return LPoint{v * 192, h * 192}; }

TEST_F(FrameLayout, DraggingTheBottomRightCornerAppliesTheFrameAndRebuilds) {
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  // The frame from 40, 40 to 80, 120 pixels.
  const int16_t i = MakeChart(1, 2, LRect{40 * 192, 40 * 192, 80 * 192, 120 * 192});
  // A legend right of the frame overlapping it vertically, one below it overlapping horizontally.
  PutLegend(1, LRect{50 * 192, 130 * 192, 70 * 192, 150 * 192}, 0);
  // The second legend is kept under the overlay record id, so the drag must move the boxes of both
  // records.
  PutLegend(1, LRect{90 * 192, 60 * 192, 100 * 192, 100 * 192}, 0, 1, 1, kOverlayLegendRecordId);
  const size_t builds = engine_->builds.size();
  // The corner is dragged 30 pixels right and 20 down. The legend on the right moves by 30 (130 to
  // 160) and the one below by 20 (90 to 110), each without scaling.
  input.Play(Drag(POINT{120, 80}, POINT{150, 100}));
  // The result 0 means that the click was taken; 1, as in the next test, that it was not.
  EXPECT_EQ(TrackPlotFrame(port_, list_, i, Pixel(80, 120)), 0);
  EXPECT_EQ(RectText(Frame(1)), RectText(LRect{40 * 192, 40 * 192, 100 * 192, 150 * 192}));
  ASSERT_EQ(engine_->builds.size(), builds + 1) << "message 90";
  EXPECT_EQ(RectText(engine_->builds.back().frame), RectText(Frame(1)));
  EXPECT_EQ(RectText(Legend(1).bounds), RectText(LRect{50 * 192, 160 * 192, 70 * 192, 180 * 192}));
  EXPECT_EQ(RectText(Legend(1, kOverlayLegendRecordId).bounds),
            RectText(LRect{110 * 192, 60 * 192, 120 * 192, 100 * 192}));
}

// The last four rows click exactly where the test above starts its drag, so it is the chart type
// that refuses them. The first two use an accepted type and miss the corner.
TEST_F(FrameLayout, AClickAwayFromTheCornersOrOnATypeWithoutAFrameIsNotTaken) {
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  struct Row {
    int16_t type;
    LPoint where;
  } rows[] = {
      {2, Pixel(60, 80)}, {2, Pixel(40, 120)},  // the centre; the top-right corner
      {31, Pixel(80, 120)}, {37, Pixel(80, 120)}, {40, Pixel(80, 120)}, {47, Pixel(80, 120)},
  };
  int16_t id = 0;
  for (const Row& row : rows) {
    const int16_t i = MakeChart(++id, row.type, LRect{40 * 192, 40 * 192, 80 * 192, 120 * 192});
    const size_t builds = engine_->builds.size();
    // The point is turned back into pixels with h as x. A full drag is on hand, so a click taken
    // by mistake would change the frame and be noticed.
    input.Play(Drag(POINT{row.where.h / 192, row.where.v / 192}, POINT{150, 100}));
    EXPECT_EQ(TrackPlotFrame(port_, list_, i, row.where), 1) << row.type;
    EXPECT_EQ(RectText(Frame(id)), RectText(LRect{40 * 192, 40 * 192, 80 * 192, 120 * 192})) << row.type;
    EXPECT_EQ(engine_->builds.size(), builds) << row.type;
  }
  // An index of -1 and a null list are also answered as not taken.
  EXPECT_EQ(TrackPlotFrame(port_, list_, -1, Pixel(80, 120)), 1);
  EXPECT_EQ(TrackPlotFrame(port_, nullptr, 0, Pixel(80, 120)), 1);
}

// ---- the stacked legend as the next build makes it ----

class StackedLegendBuild : public pwfake::ChartHarnessTest {};

// Takes the numbers of the stacking test above through BuildChart, to show that the build keeps
// the box given by the stacking and does not lay the legend out afresh.
TEST_F(StackedLegendBuild, TheRebuiltLegendBoxStandsWhereTheStackingPutIt) {
  using pwfake::RecordBytes;
  pwfake::HarnessChart chart;
  chart.type = 2;
  // Six series match the legend's entries 1 to 6 below.
  chart.seriesCount = 6;
  chart.pointCount = 2;
  chart.frame = Pt(100, 100, 300, 400);
  chart.values = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kStoreVersionRecordId, 0, 0, RecordBytes(2).I16(0, kStoreVersion)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-2, 1, 0, RecordBytes(216).U32(32, 0x4).F64(40, 10).F64(72, 2).I16(112, 1)),
            kStatusOK);
  ASSERT_EQ(harness().Gather(), kStatusOK);
  harness().SetNoDefault(kOverlayLegendRecordId, 0, 0);
  LegendRecord l{};
  // These must agree with the bounds set below: 436 - 100 = 336 for the offset, 220 - 100 = 120
  // for the height and 516 - 436 = 80 for the width. The vertical offset stays 0, as the legend
  // starts level with the frame.
  l.offsetH = 336 * P;
  l.height = 120 * P;
  l.width = 80 * P;
  l.bounds = Pt(100, 436, 220, 516);
  l.flags = kLegendAutoPlace | kLegendAutoSize;
  l.firstEntry = 1;
  l.lastEntry = 6;
  l.sampleWidth = l.sampleHeight = 20 * P;
  ASSERT_LE(SetChartRecord(kLegendRecordId, 0, 0, &l, sizeof l), 0);
  const LRect oldBounds = Pt(80, 100, 300, 516), to = Pt(80, 100, 500, 516), oldFrame = chart.frame;
  LRect frame = Pt(100, 100, 500, 400);
  // The restacked legend goes into the chart's records, where the build below finds it; the local
  // frame is used for the check alone.
  RestackBoxesBelowChart(1, &oldBounds, &to, &oldFrame, &frame);
  EXPECT_EQ(RectText(frame), RectText(Pt(100, 100, 442, 516)));

  ChartEntry entry{};
  ASSERT_EQ(KeyedStoreGet(GetDocChartList(), 0, 1, &entry, sizeof entry), kStatusOK);
  // A local copy, because BuildChart takes the address of the handle. The dump below reads the
  // list from the current chart again.
  Handle list = CurrentChart().objectList;
  ASSERT_EQ(BuildChart(1, harness().port(), &entry, &list, 0), kStatusOK);
  const std::string dump = pwtest::DumpObjectList(CurrentChart().objectList);
  // The box is in units, as the dump prints them: the top of 318 points appears as 318 * 256 =
  // 81408. The key in the searched line starts with element 41.
  const LRect box = Pt(318, 42, 358, 458);
  const std::string line = "key=(41,0,0) flags=0x00000000 bounds=(" + std::to_string(box.top) + "," +
                           std::to_string(box.left) + "," + std::to_string(box.bottom) + "," +
                           std::to_string(box.right) + ")";
  EXPECT_NE(dump.find(line), std::string::npos) << dump;
}

}  // namespace

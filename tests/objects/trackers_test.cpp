/*
 * Drives the line, rectangle, outline and shape trackers with scripted mouse input and checks
 * their answers, offsets and rectangles. It also covers what happens when the mouse leaves the
 * window, and how BaseObjectProc creates and rescales an object. A test loads a script, calls one
 * tracker, which uses up the frames until the button is released, and then compares the results in
 * pixel units. The handlers and procedures are plain functions, so their counters and start values
 * are globals that a test sets before each drag.
 */
#include "objects/trackers.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/object_procs.h"
#include "objects/track_shape.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/registry/registry.h"
#include "tests/objects/selection_fixture.h"
#include "tests/support/packed.h"
#include "toolbox/regions.h"

namespace {

using pwtest::kPx;
using pwtest::Px;
using pwtest::PxPt;

// The point is x then y, unlike PxPt and Px, which are vertical first.
struct Step {
  POINT at;
  std::vector<int> keys;
};

::testing::AssertionResult RectIs(LRect got, LRect want) {
  if (got.top == want.top && got.left == want.left && got.bottom == want.bottom && got.right == want.right)
    return ::testing::AssertionSuccess();
  // Printed in pixels, with fractions kept, so a value that is off by less than a pixel still
  // shows.
  return ::testing::AssertionFailure() << got.top / double(kPx) << "," << got.left / double(kPx) << ","
                                       << got.bottom / double(kPx) << "," << got.right / double(kPx);
}

class TrackersTest : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
  }
  void TearDown() override {
    // The installed pointers refer to members of this fixture and must be gone before it is.
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    PageFixture::TearDown();
  }
  void Script(const std::vector<Step>& steps) {
    std::vector<pwinput::ScriptedInputSource::Frame> frames;
    for (const Step& s : steps) {
      std::vector<int> keys = s.keys;
      keys.push_back(VK_LBUTTON);
      frames.push_back({s.at, keys, 12});
    }
    // A frame with no keys is the release, placed at the last step's point. An empty step list is
    // not allowed, as back() needs an element.
    frames.push_back({steps.back().at, {}, 1});
    input_.Play(frames);
  }
  void GridOf10() {
    WindowRecord* w = Record();
    // The snap flags are written as one byte at a fixed offset in the window record. Both forms of
    // the grid step are set to the same 10 pixels.
    reinterpret_cast<uint8_t*>(w)[kRulerFlagsOffset] = kRulerSnapHorizontal | kRulerSnapVertical;
    w->gridStepH = w->gridStepV = 10 * kPx;
    w->gridStepHF = w->gridStepVF = 10.0 * kPx;
  }
  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000, 17};
};

// The drag starts at v 20, h 50. State 3 keeps v at 20 and state 2 keeps h at 50. With state 0,
// Ctrl picks the axis at the first movement: 20 across against 5 down locks horizontal, and the
// later 90, 60 ends at v 20, h 90 although Ctrl is up.
TEST_F(TrackersTest, LinesFromAPointAndAlongAnAxis) {
  struct Case {
    const char* name;
    uint8_t axisState;
    std::vector<Step> steps;
    int16_t result;
    LPoint end;
  } cases[] = {
      {"free", 0, {{{80, 40}, {}}}, 1, PxPt(40, 80)},
      {"horizontal from the start", 3, {{{80, 40}, {}}}, 1, PxPt(20, 80)},
      {"vertical from the start", 2, {{{80, 40}, {}}}, 1, PxPt(40, 50)},
      {"ctrl locks the larger axis", 0, {{{70, 25}, {VK_CONTROL}}, {{90, 60}, {}}}, 1, PxPt(20, 90)},
      {"click only", 0, {{{50, 20}, {}}}, 0, PxPt(20, 50)},
  };
  for (const Case& c : cases) {
    Script(c.steps);
    LPoint end = PxPt(20, 50);
    EXPECT_EQ(TrackLineFromPoint(port_, PxPt(10, 10), &end, PxPt(20, 50), c.axisState), c.result) << c.name;
    EXPECT_EQ(pwtest::Val(end.v), pwtest::Val(c.end.v)) << c.name;
    EXPECT_EQ(pwtest::Val(end.h), pwtest::Val(c.end.h)) << c.name;
  }
  Script({{{80, 40}, {VK_CONTROL}}});
  LPoint end = PxPt(20, 50);
  // Only the answer is checked for this variant, not where the line ends.
  EXPECT_EQ(TrackLineFromPointFree(port_, PxPt(10, 10), &end, PxPt(20, 50)), 1);

  for (bool horizontal : {true, false}) {
    // The mouse goes 25 pixels on both axes, from 50 to 75 across and from 20 to 45 down, so
    // either direction answers the same offset.
    Script({{{75, 45}, {}}});
    int32_t offset = -1;
    EXPECT_EQ(TrackLineAlongAxis(port_, Px(20, 10, 20, 200), PxPt(20, 50), &offset, horizontal), 1);
    EXPECT_EQ(offset, horizontal ? 25 * kPx : 25 * kPx) << horizontal;
  }
  Script({{{50, 20}, {}}});
  // Starts at -1 so that the 0 expected after a click must have been written by the call.
  int32_t offset = -1;
  EXPECT_EQ(TrackLineAlongAxis(port_, Px(20, 10, 20, 200), PxPt(20, 50), &offset, true), 0);
  EXPECT_EQ(offset, 0);
}

// A snapped move snaps the mouse points, not the rectangle: the click at 33 counts as 30 and the
// release at 57 as 60, so the left edge goes from 40 to 70. Snapping the moved edge, 40 + 24 = 64,
// would give 60. Where the click falls picks the corner: 75, 75 pulls the bottom-right one and 45,
// 45 the top-left one. State 4 makes a square of the shorter side, so 55 by 65 becomes 55 by 55.
TEST_F(TrackersTest, RectanglesMovedAndPulledByACorner) {
  GridOf10();
  struct Case {
    const char* name;
    bool corner;  // else a move
    bool snapFlag;
    uint8_t axisState;
    LPoint click;
    std::vector<Step> steps;
    LRect want;
  } cases[] = {
      {"move snapped", false, true, 0, PxPt(33, 33), {{{57, 44}, {}}}, Px(50, 70, 90, 110)},
      {"move unsnapped", false, false, 0, PxPt(33, 33), {{{57, 44}, {}}}, Px(51, 64, 91, 104)},
      {"move, alt at the click", false, true, 0, PxPt(33, 33), {{{57, 44}, {VK_MENU}}}, Px(51, 64, 91, 104)},
      {"bottom-right corner", true, false, 0, PxPt(75, 75), {{{100, 90}, {}}}, Px(40, 40, 95, 105)},
      {"top-left corner", true, false, 0, PxPt(45, 45), {{{20, 30}, {}}}, Px(25, 15, 80, 80)},
      {"corner kept square", true, false, 4, PxPt(75, 75), {{{100, 90}, {}}}, Px(40, 40, 95, 95)},
      {"corner snapped", true, true, 0, PxPt(80, 80), {{{103, 92}, {}}}, Px(40, 40, 90, 100)},
  };
  for (const Case& c : cases) {
    Script(c.steps);
    LRect r = Px(40, 40, 80, 80);
    // The two calls take the flag in opposite senses: TrackRectCorner is told to snap,
    // TrackRectMove is told not to.
    const int16_t result = c.corner ? TrackRectCorner(port_, &r, c.click, c.axisState, c.snapFlag)
                                    : TrackRectMove(port_, &r, c.click, !c.snapFlag, 0);
    EXPECT_EQ(result, 1) << c.name;
    EXPECT_TRUE(RectIs(r, c.want)) << c.name;
  }
}

int gAfterSteps = 0;
void CountStep(TrackData*) { ++gAfterSteps; }

TEST_F(TrackersTest, RectMoveCallsItsAfterStepRoutine) {
  gAfterSteps = 0;
  Script({{{50, 50}, {}}, {{60, 60}, {}}, {{70, 60}, {}}});
  LRect r = Px(40, 40, 80, 80);
  EXPECT_EQ(TrackRectMove(port_, &r, PxPt(50, 50), true, pwregistry::ProcedureIdOf(&CountStep)), 1);
  // There are three steps but two calls: the first step is at the click point and moves nothing.
  EXPECT_EQ(gAfterSteps, 2);
  EXPECT_TRUE(RectIs(r, Px(50, 60, 90, 100)));
}

TEST_F(TrackersTest, OutlineDragsAnswerOffsetAndAreaAndLeaveTheWindowAsItWas) {
  RgnHandle region = pwml_NewRgn();
  const Rect box{40, 30, 80, 90};  // pixels: top, left, bottom, right
  pwml_RectRgn(region, &box);
  image_.fill(Qt::white);
  // A deep copy, so later drawing cannot change it. The outline is drawn on the window during the
  // drag and has to be gone again at the end, pixel for pixel.
  const QImage before = image_.copy();
  Script({{{60, 50}, {}}, {{75, 62}, {}}});
  LPoint offset{};
  LRect area{};
  EXPECT_EQ(TrackRegionOutline(port_, region, PxPt(50, 40), true, &offset, &area, 0), 1);
  EXPECT_EQ(pwtest::Val(offset.v), 12 * kPx);
  EXPECT_EQ(pwtest::Val(offset.h), 35 * kPx);
  // The area covers the region both where it started and where it ended: 40, 30, 80, 90 joined
  // with the same box moved 12 down and 35 right, 52, 65, 92, 125.
  EXPECT_TRUE(RectIs(area, Px(40, 30, 92, 125)));
  EXPECT_EQ(GetDragRegion(), nullptr) << "the drag region lives for the loop only";
  EXPECT_EQ(image_, before);

  Script({{{60, 50}, {VK_CONTROL}}, {{75, 62}, {}}});
  EXPECT_EQ(TrackRegionOutline(port_, region, PxPt(50, 40), true, &offset, &area, 0), 1);
  EXPECT_EQ(pwtest::Val(offset.v), 0) << "Ctrl at the first movement locks it horizontal";
  EXPECT_EQ(pwtest::Val(offset.h), 35 * kPx);
  pwml_DisposeRgn(region);

  Script({{{60, 50}, {}}, {{45, 20}, {}}});
  LRect r = Px(10, 10, 30, 40);
  // The rectangle is input and output. It goes in as the starting place and comes back joined with
  // the moved one: 10, 10, 30, 40 and -20, 15, 0, 45 give -20, 10, 30, 45.
  EXPECT_EQ(TrackPictureOutline(port_, PxPt(50, 40), true, &offset, &r, nullptr), 1);
  EXPECT_EQ(pwtest::Val(offset.v), -30 * kPx);
  EXPECT_EQ(pwtest::Val(offset.h), 5 * kPx);
  EXPECT_TRUE(RectIs(r, Px(-20, 10, 30, 45)));
  EXPECT_EQ(image_, before);

  // Released where it was clicked, the drag answers 0 and must also clear the offset left by the
  // previous one.
  Script({{{40, 50}, {}}});
  EXPECT_EQ(TrackPictureOutline(port_, PxPt(50, 40), true, &offset, &r, nullptr), 0);
  EXPECT_EQ(pwtest::Val(offset.v), 0);
  EXPECT_EQ(pwtest::Val(offset.h), 0);
}

// An outline kind whose track step follows the mouse from where its geometry started.
LRect gOutlineStart{};
int gOutlineDraws = 0;
int16_t TableLikeProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgDraw) {
    ++gOutlineDraws;
    return 1;
  }
  if (message == kObjMsgTrackStep) {
    auto* td = static_cast<TrackData*>(data);
    const LPoint c = td->current, a = td->anchor;
    // Each step is worked out from the starting geometry and the whole distance from the anchor,
    // so steps do not add up and a repeated point gives the same geometry.
    LRect g = gOutlineStart;
    OffsetLRect(&g, c.h - a.h, c.v - a.v);
    td->element.geometry = g;
    return 1;
  }
  return BaseObjectProc(message, port, data);
}

// In the second case the repeated 60, 50 changes nothing, so two changes are left: 1 first draw, 2
// * 2 for the changes and 1 to take the outline away make 6. With keepFeedback the last draw is
// left out, giving 1 + 2 = 3.
TEST_F(TrackersTest, ShapeOutlineRedrawsOnlyWhenTheGeometryChanges) {
  struct Case {
    std::vector<Step> steps;
    uint8_t keepFeedback;
    int16_t result;
    int draws;  // the first, each change twice, the last
  } cases[] = {
      {{{{50, 50}, {}}}, 0, 0, 2},
      {{{{60, 50}, {}}, {{60, 50}, {}}, {{70, 55}, {}}}, 0, 1, 1 + 4 + 1},
      {{{{60, 50}, {}}}, 1, 1, 1 + 2},
  };
  for (const Case& c : cases) {
    // TableLikeProc reads this global, so it must match the geometry set below before the drag
    // starts.
    gOutlineStart = Px(50, 50, 60, 80);
    gOutlineDraws = 0;
    TrackData td;
    InitTrackData(&td);
    td.element.proc = ObjectProcId(TableLikeProc);
    td.element.geometry = gOutlineStart;
    td.trackedRect = gOutlineStart;
    td.keepFeedback = c.keepFeedback;
    td.anchor = PxPt(50, 50);
    Script(c.steps);
    EXPECT_EQ(TrackShapeOutline(port_, &td), c.result);
    EXPECT_EQ(gOutlineDraws, c.draws);
    const LPoint at = td.current;
    const POINT last = c.steps.back().at;
    EXPECT_EQ(pwtest::Val(at.h), last.x * kPx) << "unsnapped";
    EXPECT_EQ(GetCurrentTrackData(), nullptr);
  }
}

int16_t gHandlerAnswer = 0;
int gHandlerCalls = 0;
bool AlwaysElsewhere(GrafPtr, Point) { return true; }
int16_t CountingHandler(GrafPtr, TrackData*, Point) {
  ++gHandlerCalls;
  return gHandlerAnswer;
}

TEST_F(TrackersTest, LeavingTheWindow) {
  // A move released far outside with a handler installed lands just inside the window.
  {
    TrackData td;
    InitTrackData(&td);
    td.moving = 1;
    td.noSnap = 1;
    td.element.proc = ObjectProcId(RectObjectProc);
    td.recordAtStart.bounds = Px(50, 50, 70, 90);
    td.trackedRect = td.element.geometry = Px(50, 50, 70, 90);
    td.anchor = PxPt(60, 60);
    // No leaveTest is set, so the handler is not called, yet the drop point is still brought back
    // inside the window.
    td.leaveHandler = pwregistry::ProcedureIdOf(&CountingHandler);
    gHandlerCalls = 0;
    Script({{{200, 150}, {}}, {{2000, 3000}, {}}});
    EXPECT_EQ(TrackShape(port_, &td), 1);
    EXPECT_EQ(gHandlerCalls, 0) << "no window said the mouse was over it";
    const LPoint c = td.current;
    // The near edge (left, top) of the moved rectangle: 4 points inside, 9 more at the right
    // and bottom.
    EXPECT_EQ(c.h - (60 * kPx - 50 * kPx), 400 * kPx - 3328);
    EXPECT_EQ(c.v - (60 * kPx - 50 * kPx), 300 * kPx - 3328);
  }
  // Over another window, a handler that takes the drag ends the loop with 0; one that does not
  // lets it go on.
  for (int16_t answer : {1, 0}) {
    TrackData td;
    InitTrackData(&td);
    td.corner = 3;
    td.element.proc = ObjectProcId(RectObjectProc);
    td.trackedRect = td.element.geometry = Px(50, 50, 50, 50);
    td.anchor = PxPt(50, 50);
    td.leaveTest = pwregistry::ProcedureIdOf(&AlwaysElsewhere);
    td.leaveHandler = pwregistry::ProcedureIdOf(&CountingHandler);
    gHandlerAnswer = answer;
    gHandlerCalls = 0;
    Script({{{60, 60}, {}}, {{70, 70}, {}}});
    // An answer of 1 stops the loop at the first step, after one call, and the tracker reports 0.
    // An answer of 0 lets both steps run, with a call for each, and the drag ends normally with 1.
    EXPECT_EQ(TrackShape(port_, &td), answer ? 0 : 1) << answer;
    EXPECT_EQ(gHandlerCalls, answer ? 1 : 2) << answer;
    EXPECT_EQ(GetCurrentTrackData(), nullptr);
    EXPECT_EQ(pwtest::Val(td.element.trackState), 0);
  }
}

TEST_F(TrackersTest, CreateAndRescaleDefaults) {
  TrackData td;
  InitTrackData(&td);
  td.element.kind = kKindRect;
  td.element.proc = ObjectProcId(RectObjectProc);
  td.element.geometry = Px(40, 90, 10, 20);  // dragged up and left
  td.element.flags = kObjNotCreated;
  // Takes index 0, so the created object gets index 1 and the answer is 2.
  Add(Px(0, 0, 5, 5));
  const int16_t answer = BaseObjectProc(kObjMsgCreate, port_, &td);
  ASSERT_EQ(answer, 2) << "1 + the new index";
  const ObjectRecord* r = At(1);
  EXPECT_EQ(pwtest::Val(ObjectListHeaderOf(list_)->tail), 1);
  // The bounds are put in order, while the geometry keeps its edges as dragged and with them the
  // direction of the drag.
  EXPECT_TRUE(RectIs(r->bounds, Px(10, 20, 40, 90)));
  EXPECT_TRUE(RectIs(r->geometry, Px(40, 90, 10, 20)));
  EXPECT_TRUE(r->flags & kObjSelected);
  EXPECT_FALSE(r->flags & kObjNotCreated);

  TrackData rescale;
  InitTrackData(&rescale);
  // The click field carries the scale here: its v of 144 gives 72 / 144 = 0.5, which halves all
  // four edges, 10, 20, 40, 90 becoming 5, 10, 20, 45.
  ReshapeBlock block{&rescale, list_, 1, LPoint{144, 0}};
  EXPECT_EQ(BaseObjectProc(kObjMsgRescale, port_, &block), 1);
  EXPECT_TRUE(RectIs(At(1)->bounds, Px(5, 10, 20, 45))) << "72 / 144";
  // A v of 0 would be the divisor, so it is answered with 0 instead of a scale.
  block.click.v = 0;
  EXPECT_EQ(BaseObjectProc(kObjMsgRescale, port_, &block), 0);
}

}  // namespace


/*
 * Checks the arithmetic behind a drag without running a tracking loop: which quadrant a point
 * falls in, how one step changes the tracked rectangle, how it is made square or kept in
 * proportion, and where a drop outside the window lands. It also checks the table that gives undo
 * actions their text ids and groups. The step tests start from a zeroed TrackData, set only the
 * fields the rule needs and read the result back. Points and rectangles are vertical first.
 */
#include "objects/track_step.h"

#include <gtest/gtest.h>

#include <cstring>

#include "objects/undo_actions.h"

namespace {

bool SameRect(LRect a, LRect b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

::testing::AssertionResult RectIs(LRect got, LRect want) {
  if (SameRect(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got.top << "," << got.left << "," << got.bottom << ","
                                       << got.right << " want " << want.top << "," << want.left << ","
                                       << want.bottom << "," << want.right;
}

// Zeroing the bytes gives corner 0, no move mode and no procedure unless a test sets them. It
// relies on TrackData being a plain record that memset may overwrite.
TrackData Blank() {
  TrackData td;
  std::memset(&td, 0, sizeof td);
  return td;
}

// Serves only by its identity: the tests register it and compare its id, so its answer plays no
// part.
int16_t HandleProc(int16_t, GrafPtr, void*) { return 0; }

// Right adds 1 and bottom adds 2. The centre here is v 50, h 100, and a point on a centre line
// belongs to the bottom or right side, so {50, 100} gives 3.
TEST(QuadrantOfPoint, CornersAndCentreLines) {
  const LRect r{0, 0, 100, 200};
  struct Case {
    LPoint p;
    int16_t want;
  } cases[] = {
      {{10, 10}, 0}, {{10, 190}, 1}, {{90, 10}, 2}, {{90, 190}, 3},
      {{50, 10}, 2},  // on the horizontal centre line: bottom
      {{10, 100}, 1}, // on the vertical centre line: right
      {{50, 100}, 3}, {{49, 99}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(QuadrantOfPoint(c.p, r), c.want) << c.p.v << "," << c.p.h;
  // Coordinates near the ends of the range do not overflow the centre.
  const LRect big{INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX};
  // The centre is INT32_MAX - 5, but adding the two edges to find it would not fit in 32 bits.
  EXPECT_EQ(QuadrantOfPoint({INT32_MAX - 1, INT32_MAX - 1}, big), 3);
  EXPECT_EQ(QuadrantOfPoint({INT32_MAX - 9, INT32_MAX - 9}, big), 0);
}

// The step is current minus anchor, 10 down and 5 across, and only the edges meeting at the corner
// take it. Corner 4 acts like 0 and corner 5 like 3. The rectangle from before the step is kept in
// previousRect.
TEST(ApplyTrackStep, EachCornerAndMove) {
  const LRect start{100, 200, 300, 400};
  struct Case {
    uint8_t corner;
    uint8_t moving;
    LRect want;
  } cases[] = {
      {0, 0, {110, 205, 300, 400}}, {4, 0, {110, 205, 300, 400}}, {1, 0, {110, 200, 300, 405}},
      {2, 0, {100, 205, 310, 400}}, {3, 0, {100, 200, 310, 405}}, {5, 0, {100, 200, 310, 405}},
      {6, 0, {100, 200, 300, 400}},  // above 5: nothing moves
      {2, 1, {110, 205, 310, 405}},  // move mode ignores the corner
  };
  for (const Case& c : cases) {
    TrackData td = Blank();
    td.corner = c.corner;
    td.moving = c.moving;
    td.trackedRect = start;
    td.anchor = {50, 50};
    td.current = {60, 55};
    ApplyTrackStep(&td);
    EXPECT_TRUE(RectIs(td.previousRect, start)) << int(c.corner);
    EXPECT_TRUE(RectIs(td.trackedRect, c.want)) << int(c.corner) << " moving " << int(c.moving);
  }
}

TEST(ApplyTrackStep, BezierHandlePairStaysSymmetric) {
  SetBezierHandleProc(HandleProc);
  for (uint8_t corner : {uint8_t{3}, uint8_t{5}}) {
    TrackData td = Blank();
    td.corner = corner;
    td.element.proc = ObjectProcId(HandleProc);
    td.trackedRect = {100, 100, 120, 130};
    td.anchor = {0, 0};
    td.current = {7, -3};
    ApplyTrackStep(&td);
    // The opposite corner takes the step with its sign reversed: bottom and right go to 127 and
    // 127, top and left to 93 and 103. The centre so stays at v 110, h 115.
    EXPECT_TRUE(RectIs(td.trackedRect, {93, 103, 127, 127})) << int(corner);
  }
  // Another procedure keeps the plain corner rule; corner 0 of the handle is plain too.
  TrackData td = Blank();
  td.corner = 0;
  td.element.proc = ObjectProcId(HandleProc);
  td.trackedRect = {100, 100, 120, 130};
  td.current = {7, -3};
  ApplyTrackStep(&td);
  EXPECT_TRUE(RectIs(td.trackedRect, {107, 97, 120, 130}));
  // The registration outlasts the test, so it is cleared for those that follow.
  SetBezierHandleProc(nullptr);
}

// The shorter side becomes the side of the square, measured from the corner opposite the dragged
// one. For corner 0 a height of 100 and width of 60 move the top to 100 - 60 = 40. In the
// unnormalised case the sides are -10 and 40, and the signed minimum makes both -10. Corner 5 is
// left as tracked.
TEST(ConstrainTrackToSquare, KeepsTheOppositeCorner) {
  struct Case {
    uint8_t corner;
    LRect tracked;
    LRect want;
  } cases[] = {
      {0, {0, 0, 100, 60}, {40, 0, 100, 60}},
      {1, {0, 0, 100, 60}, {40, 0, 100, 60}},
      {2, {0, 0, 60, 100}, {0, 40, 60, 100}},
      {3, {0, 0, 60, 100}, {0, 0, 60, 60}},
      {3, {10, 10, 0, 50}, {10, 10, 0, 0}},  // not normalised: the smaller (negative) side wins
      {5, {0, 0, 60, 100}, {0, 0, 60, 100}},
  };
  for (const Case& c : cases) {
    TrackData td = Blank();
    td.corner = c.corner;
    td.trackedRect = c.tracked;
    ConstrainTrackToSquare(&td);
    const LRect g = td.element.geometry;
    EXPECT_TRUE(RectIs(g, c.want)) << int(c.corner);
  }
}

TEST(ConstrainTrackToProportion, ScalesTheStartingShape) {
  const LRect start{0, 0, 100, 200};  // 1:2
  struct Case {
    uint8_t corner;
    LRect tracked;
    LRect want;
  } cases[] = {
      {3, {0, 0, 50, 300}, {0, 0, 50, 100}},   // height is the smaller move: h / H
      {3, {0, 0, 300, 100}, {0, 0, 50, 100}},  // width smaller: w / W
      {0, {60, 150, 100, 200}, {60, 120, 100, 200}},
      {1, {60, 0, 100, 50}, {60, 0, 100, 80}},
      {3, {0, 0, -50, -300}, {0, 0, -50, -100}},  // dragged past the anchor: the sign carries
      {2, {0, 100, 50, 200}, {0, 100, 50, 200}},
  };
  for (const Case& c : cases) {
    TrackData td = Blank();
    td.corner = c.corner;
    td.recordAtStart.bounds = start;
    td.trackedRect = c.tracked;
    ConstrainTrackToProportion(&td);
    const LRect g = td.element.geometry;
    EXPECT_TRUE(RectIs(g, c.want)) << int(c.corner);
  }
  // A flat start has no proportion: the tracked rectangle stands instead of a division by 0.
  TrackData td = Blank();
  td.corner = 3;
  td.recordAtStart.bounds = {0, 0, 0, 200};
  td.trackedRect = {0, 0, 30, 40};
  ConstrainTrackToProportion(&td);
  const LRect g = td.element.geometry;
  EXPECT_TRUE(RectIs(g, {0, 0, 30, 40}));
}

// Each axis is pinned on its own. In the third case v 50000 is inside, so the top lands at 50000 -
// 5000 = 45000, the click having been 5000 below it, while h is pinned to 200000 - 2304 - 1024 =
// 196672.
TEST(PinDropPoint, NearEdgeLandsInsideTheWindow) {
  const LRect port{0, 0, 100000, 200000};
  const LRect bounds{10000, 20000, 30000, 50000};
  const LPoint click{15000, 25000};
  struct Case {
    LPoint release;
    int32_t top, left;  // where the moved bounds land
  } cases[] = {
      {{900000, 900000}, 100000 - 2304 - 1024, 200000 - 2304 - 1024},
      {{-900000, -900000}, 1024 - 20000, 1024 - 30000},
      {{50000, 900000}, 50000 - 5000, 200000 - 2304 - 1024},
  };
  for (const Case& c : cases) {
    TrackData td = Blank();
    td.moving = 1;
    td.startPoint = click;
    td.recordAtStart.bounds = bounds;
    td.current = c.release;
    const LPoint p = PinDropPoint(td, port);
    // The answer is a mouse position, not a corner, so the bounds move by its distance from the
    // click.
    const int32_t top = bounds.top + (p.v - click.v);
    const int32_t left = bounds.left + (p.h - click.h);
    EXPECT_EQ(top, c.top) << c.release.v;
    EXPECT_EQ(left, c.left) << c.release.h;
  }
  // Released outside to the left and top: the far (right, bottom) edge sits 4 points inside.
  TrackData td = Blank();
  td.startPoint = click;
  td.recordAtStart.bounds = bounds;
  // Being just outside is enough to pin: unpinned, the bottom would land at -5 + 15000 = 14995,
  // well inside the window.
  td.current = {-5, -5};
  const LPoint p = PinDropPoint(td, port);
  EXPECT_EQ(bounds.bottom + (p.v - click.v), 1024);
  EXPECT_EQ(bounds.right + (p.h - click.h), 1024);
}

// A negative code is looked up like its positive one, and INT16_MIN, whose negation does not fit
// 16 bits, counts as unknown. Text and group are independent: 16 has a group but no text, 6 has a
// text but is not kept.
TEST(UndoActions, TextIdsAndGroups) {
  struct Case {
    int16_t code;
    uint16_t textId;
    UndoGroup group;
  } cases[] = {
      {3, 40001, UndoGroup::kRemoval},        {-3, 40001, UndoGroup::kRemoval},
      {22, 40013, UndoGroup::kAddition},      {46, 40037, UndoGroup::kAddition},
      {61, 4440, UndoGroup::kTableAddition},  {12, 0, UndoGroup::kNotKept},
      {6, 40009, UndoGroup::kNotKept},        {14, 40050, UndoGroup::kCanvasSize},
      {16, 0, UndoGroup::kChartFrame},        {33, 40024, UndoGroup::kRotationAngle},
      {45, 40036, UndoGroup::kReshape},       {47, 40038, UndoGroup::kChartData},
      {59, 40051, UndoGroup::kGrouping},      {60, 40052, UndoGroup::kGrouping},
      {10, 40007, UndoGroup::kResize},        {26, 40017, UndoGroup::kBackground},
      {2, 0, UndoGroup::kNotKept},            {62, 0, UndoGroup::kNotKept},
      {INT16_MIN, 0, UndoGroup::kNotKept},    {0, 0, UndoGroup::kNotKept},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UndoActionTextId(c.code), c.textId) << c.code;
    EXPECT_EQ(UndoGroupOfAction(c.code), c.group) << c.code;
  }
  for (int16_t code : {13, 15, 18, 19}) EXPECT_EQ(UndoGroupOfAction(code), UndoGroup::kNotKept) << code;
}

}  // namespace

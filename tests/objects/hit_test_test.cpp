// Hit testing of objects under a point, handles drawn in exclusive-or, and the rotation arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "objects/hit_port.h"
#include "objects/point_list.h"
#include "tests/objects/selection_fixture.h"

namespace {

using namespace pwtest;
using pwgdiplus::GraphicsPath;
using pwgdiplus::PointF;

// The path procedures pass their points through this one mapping, because paths are built in
// device coordinates while records hold page units.
PointF Device(GrafPtr port, LPoint p) {
  double x = 0, y = 0;
  LPtToPtF(port, p, &x, &y, Point{0, 0});
  return PointF(float(x), float(y));
}

// Kinds that draw their own path: a line from the geometry's top-left to its bottom-right, a
// quarter arc of the geometry's ellipse, and a Bezier through the point list in data.
int16_t LinePathProc(int16_t message, GrafPtr port, void* data) {
  // Only the making of the path is special. Other messages, the hit test among them, go to the
  // base procedure, so the tests exercise its handling of a path supplied by the kind.
  if (message != kObjMsgMakePath) return BaseObjectProc(message, port, data);
  auto* b = static_cast<PathBlock*>(data);
  const LRect& g = b->record->geometry;
  const PointF a = Device(port, LPoint{g.top, g.left}), z = Device(port, LPoint{g.bottom, g.right});
  // The path is handed over through the block and is not deleted here.
  b->path = new GraphicsPath();
  b->path->AddLine(a.X, a.Y, z.X, z.Y);
  return 1;
}

int16_t ArcPathProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgMakePath) return BaseObjectProc(message, port, data);
  auto* b = static_cast<PathBlock*>(data);
  pwgdiplus::RectF rf;
  LRectToRectF(port, &b->record->geometry, &rf, Point{0, 0});
  b->path = new GraphicsPath();
  // Angles run clockwise from the positive x axis, so this quarter goes from the rightmost point
  // of the ellipse to its lowest.
  b->path->AddArc(rf, 0, 90);
  return 1;
}

int16_t BezierPathProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgMakePath) return BaseObjectProc(message, port, data);
  auto* b = static_cast<PathBlock*>(data);
  Handle points = pwbytes::FromSlot<char*>(b->record->data);
  std::vector<LPoint> p(size_t(pwml_GetHandleSize(points) / 8));
  std::memcpy(p.data(), *points, p.size() * 8);
  std::vector<PointF> device;
  // The first and last entries of the list are not on the curve and are left out. Writing i + 1 <
  // size, and not i < size - 1, keeps an empty list from wrapping around to a huge unsigned bound.
  for (size_t i = 1; i + 1 < p.size(); ++i) device.push_back(Device(port, p[i]));
  b->path = new GraphicsPath();
  // A chain of cubic curves needs 3n + 1 points. The six points of the test's list leave four,
  // which is one curve.
  b->path->AddBeziers(device.data(), int(device.size()));
  return 1;
}

// Answers every hit test: shows which objects are asked at all.
int16_t GreedyProc(int16_t message, GrafPtr port, void* data) {
  return message == kObjMsgHitTest ? kHitInterior : BaseObjectProc(message, port, data);
}

// Packs the points as 8 bytes apiece with no header, so the count follows from the handle's size.
// The caller owns the handle unless it puts it in a record.
Handle PointList(const std::vector<LPoint>& points) {
  Handle h = pwml_NewHandle(Size(points.size() * 8));
  std::memcpy(*h, points.data(), points.size() * 8);
  return h;
}

class HitTestTest : public PageFixture {};

TEST_F(HitTestTest, PathAnswersByKindFillSelectionAndDistance) {
  const int16_t hollow = Add(Px(50, 50, 100, 100), kKindRect, RectObjectProc, nullptr, 1);
  const int16_t filled = Add(Px(50, 150, 100, 200));
  // Added with the default fill, unlike the arc and the curve, to show that a line has no interior
  // to hit even then.
  const int16_t line = Add(Px(150, 50, 200, 100), kKindLine, LinePathProc);
  // A circle of radius 50 pixels about (200, 200). The 45-degree case adds 6788 units on both
  // axes, which is 50 times 0.7071 pixels at 192 units to the pixel.
  const int16_t arc = Add(Px(150, 150, 250, 250), 6, ArcPathProc, nullptr, 1);
  const int16_t curve = Add(Px(200, 300, 260, 380), kKindBezier, BezierPathProc, nullptr, 1);
  // The curve runs from (250, 300) to (250, 380), vertical value first, with controls (200, 320)
  // and (200, 360). Halfway along, v is (250 + 600 + 600 + 250) / 8 = 212.5 and h is (300 + 960 +
  // 1080 + 380) / 8 = 340, the point used for the middle of the curve.
  At(curve)->data = pwbytes::ToSlot(PointList(
      {PxPt(200, 290), PxPt(250, 300), PxPt(200, 320), PxPt(200, 360), PxPt(250, 380), PxPt(250, 390)}));
  struct Case {
    std::string what;
    int16_t index;
    uint32_t flags;
    LPoint at;
    int16_t answer;
  };
  // The same object appears with different flags on purpose: near a corner a selected rectangle
  // answers with a point number, an unselected one with its outline. One pixel off the edge still
  // counts as the edge, three do not.
  const Case cases[] = {
      {"unfilled middle", hollow, 0, PxPt(75, 75), kHitNone},
      {"on the unfilled edge", hollow, 0, PxPt(75, 50), kHitOutline},
      {"one pixel inside the edge", hollow, 0, PxPt(75, 51), kHitOutline},
      {"three pixels inside the edge", hollow, 0, PxPt(75, 53), kHitNone},
      {"filled middle", filled, 0, PxPt(75, 175), kHitInterior},
      {"outside the filled one", filled, 0, PxPt(75, 203), kHitNone},
      {"selected: near point 1 (top-right)", hollow, kObjSelected, PxPt(51, 99), kHitFirstPoint + 1},
      {"selected: near point 2 (bottom-right)", hollow, kObjSelected, PxPt(99, 101), kHitFirstPoint + 2},
      {"selected, all seven", hollow, kObjSelected | kObjAllHandlesSeven, PxPt(51, 99), kHitAnyHandle},
      {"unselected corner is outline", hollow, 0, PxPt(50, 100), kHitOutline},
      {"on the line", line, 0, PxPt(175, 75), kHitOutline},
      {"beside the line", line, 0, PxPt(175, 80), kHitNone},
      {"filled line still by its outline", line, 0, PxPt(160, 60), kHitOutline},
      {"on the arc at 45 degrees", arc, 0, LPoint{200 * kPx + 6788, 200 * kPx + 6788}, kHitOutline},
      {"arc centre", arc, 0, PxPt(200, 200), kHitNone},
      {"on the middle of the curve", curve, 0, PxPt(212, 340), kHitOutline},
      {"selected curve: control point 1", curve, kObjSelected, PxPt(200, 321), kHitFirstPoint + 1},
      {"inside the curve's bounds, off it", curve, 0, PxPt(250, 330), kHitNone},
  };
  for (const Case& c : cases) {
    // The flags are replaced and not added to, so a selection set by one case does not leak into
    // the next.
    At(c.index)->flags = c.flags;
    EXPECT_EQ(HitAt(c.index, c.at), c.answer) << c.what;
    EXPECT_EQ(At(c.index)->flags, c.flags) << c.what << ": flags put back";
  }
}

TEST_F(HitTestTest, FindingAsksObjectsWithin13PixelsAndTakesTheFrontOne) {
  // This object accepts any point it is asked about, so the two answers below depend only on the
  // distance filter: its top is at 50, and 38 and 36 lie 12 and 14 pixels above it.
  const int16_t greedy = Add(Px(50, 50, 100, 100), kKindRect, GreedyProc);
  EXPECT_EQ(FindObjectAt(port_, list_, PxPt(75, 38)), greedy) << "12 pixels outside still asks";
  EXPECT_EQ(FindObjectAt(port_, list_, PxPt(75, 36)), -1) << "14 pixels outside does not";
  // The two overlap from 150 to 200. The point at 170 lies in both and goes to the one added
  // later; the point at 130 lies in the first alone.
  const int16_t back = Add(Px(120, 120, 200, 200));
  const int16_t front = Add(Px(150, 150, 250, 250));
  EXPECT_EQ(FindObjectAt(port_, list_, PxPt(170, 170)), front);
  EXPECT_EQ(FindObjectAt(port_, list_, PxPt(130, 130)), back);
  EXPECT_EQ(FindObjectAt(port_, nullptr, PxPt(130, 130)), -1);
}

// The same corner is asked about in three states, unselected, selected and locked while selected,
// so only the flags can change the answer.
TEST_F(HitTestTest, OnlySelectedUnlockedObjectsAnswerHandles) {
  const int16_t i = Add(Px(50, 50, 100, 100));
  const LPoint corner = PxPt(100, 100);
  EXPECT_EQ(FindSelectedHandleAt(port_, list_, corner), -1) << "not selected";
  At(i)->flags |= kObjSelected;
  EXPECT_EQ(FindSelectedHandleAt(port_, list_, corner), i);
  EXPECT_EQ(FindSelectedHandleAt(port_, list_, PxPt(75, 75)), -1) << "the interior is no handle";
  At(i)->flags |= kObjLocked;
  EXPECT_EQ(FindSelectedHandleAt(port_, list_, corner), -1) << "locked";
}

// Checks the rotated hit test against the unrotated one over a grid: a point on the turned object
// must answer as the same point, turned back, does on an upright copy.
TEST_F(HitTestTest, RotatedRectangleAnswersAsItsTwinForThePointTurnedBack) {
  const LRect bounds = Px(100, 100, 160, 220);
  const int16_t turned = Add(bounds);
  // The value 130 goes with a turn of 30 degrees, which the -30 below undoes.
  At(turned)->rotation = 130;
  Handle twinList = nullptr;
  ASSERT_EQ(NewObjectList(&twinList), 1);
  // Kept in a list of its own with the same bounds, so the two objects cannot get in each other's
  // way.
  const int16_t twin = Add(bounds, kKindRect, RectObjectProc, twinList);
  const LPoint centre{(bounds.top + bounds.bottom) / 2, (bounds.left + bounds.right) / 2};
  int inside = 0, outside = 0;
  for (int v = 60; v <= 200; v += 7) {
    for (int h = 60; h <= 260; h += 7) {
      LPoint back = PxPt(v, h);
      RotatePoint(&back, centre, 0, 1, -30);
      // Measures to the four edge lines, extended beyond the corners. Points within 4 pixels of a
      // line are skipped, since rounding in the turn could put them on either side.
      const int32_t fromEdge = std::min({std::abs(back.v - bounds.top), std::abs(back.v - bounds.bottom),
                                         std::abs(back.h - bounds.left), std::abs(back.h - bounds.right)});
      if (fromEdge < 4 * kPx) continue;
      const int16_t expected = HitAt(twin, back, twinList);
      (expected ? inside : outside)++;
      EXPECT_EQ(HitAt(turned, PxPt(v, h)), expected) << v << "," << h;
    }
  }
  // Guards against a grid that compares too little: both hits and misses have to occur more than
  // 20 times.
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 20);
  DisposeObjectList(nullptr, twinList, 1);
}

TEST_F(HitTestTest, RotationArithmetic) {
  struct BoundsCase {
    uint32_t code;  // a 32-bit code keeps the packed rectangle aligned
    LRect expected;
  };
  const LRect r{0, 0, 50, 100};  // 100 wide, 50 high
  // For code 145 the half extents 50 and 25 turn by 45 degrees into (50 + 25) * 0.7071 = 53 on
  // both axes.
  const BoundsCase bounds[] = {
      {0, LRect{-25, 25, 75, 75}},  // 50 x 100 about the same centre
      {2, r},
      {145, LRect{25 - 53, 50 - 53, 25 + 53, 50 + 53}},  // a square about the centre
  };
  for (const BoundsCase& c : bounds) {
    // Cleared before each call, so the centre of (25, 50) checked after the loop must have been
    // set by RotateBoundsRect itself.
    SetRotationCentre(LPoint{0, 0});
    LRect out{};
    RotateBoundsRect(&r, &out, uint16_t(c.code));
    EXPECT_NEAR(out.top, c.expected.top, 1) << c.code;
    EXPECT_NEAR(out.left, c.expected.left, 1) << c.code;
    EXPECT_NEAR(out.bottom, c.expected.bottom, 1) << c.code;
    EXPECT_NEAR(out.right, c.expected.right, 1) << c.code;
  }
  EXPECT_EQ(GetRotationCentre().v, 25);
  EXPECT_EQ(GetRotationCentre().h, 50);

  struct CornerCase {
    int32_t code;  // a 32-bit code keeps the packed point aligned
    LPoint expected;
  };
  const CornerCase corners[] = {{0, {30, 180}}, {1, {70, 20}}, {2, {80, 40}}, {3, {30, 170}}};
  const LRect frame{0, 0, 100, 200};
  for (const CornerCase& c : corners) {
    // Made anew for each code because the call changes the point in place.
    LPoint p{30, 40};
    PlaceCornerAfterTurn(&p, LPoint{10, 10}, &frame, int16_t(c.code));
    EXPECT_EQ(p.v, c.expected.v) << c.code;
    EXPECT_EQ(p.h, c.expected.h) << c.code;
  }

  LPoint p{0, 10};
  // On a page whose vertical values grow downwards, a positive angle turns clockwise: the point 10
  // to the right ends 10 below. RotateLPointAbout has to agree.
  RotatePoint(&p, LPoint{0, 0}, 0, 1, 90);
  EXPECT_EQ(p.v, 10);
  EXPECT_EQ(p.h, 0);
  LPoint q{0, 10};
  RotateLPointAbout(&q, LPoint{0, 0}, 0, 1, 90);
  EXPECT_EQ(q.v, 10);
  EXPECT_EQ(q.h, 0);

  const LRect oldRect{0, 0, 100, 200};
  LRect newRect{0, 0, 50, 100};
  // The top-left corner must stay where it is seen. Turned by 90 degrees about the old centre (50,
  // 100), the corner (0, 0) lands at (-50, 150); the new corner (-25, 75), turned about the new
  // centre (0, 125), lands there too. Without the shift the object would jump when resized.
  EXPECT_EQ(KeepAnchorOnRotate(&oldRect, &newRect, 90, 2), 1);
  EXPECT_EQ(newRect.top, -25);
  EXPECT_EQ(newRect.left, 75);
  EXPECT_EQ(newRect.bottom, 25);
  EXPECT_EQ(newRect.right, 175);
}

TEST_F(HitTestTest, HandlesDrawnTwiceLeaveNoTrace) {
  BeginPortDrawing(port_, 0);
  // A closed polygon: the last point repeats the first and gets no handle of its own (drawn
  // twice in exclusive-or the first handle would vanish).
  Handle polygon = PointList({PxPt(20, 20), PxPt(20, 120), PxPt(90, 120), PxPt(90, 20), PxPt(20, 20)});
  DrawPointHandles(polygon, 0, 0, 0, 0, 0, nullptr);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{20, 20}, {120, 20}, {120, 90}, {20, 90}})
    EXPECT_FALSE(IsWhite(x, y)) << x << "," << y;
  // The pixels of four handles, kept as the measure for the Bezier list below.
  const int oneSet = ChangedPixels();
  DrawPointHandles(polygon, 0, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(ChangedPixels(), 0);
  // Every third point from 1: the anchors of a Bezier list.
  Handle bezier = PointList({PxPt(200, 20), PxPt(200, 60), PxPt(200, 100), PxPt(200, 140), PxPt(200, 180)});
  DrawPointHandles(bezier, 0, 0, 0, 1, 0, nullptr);
  EXPECT_TRUE(IsWhite(20, 200));
  EXPECT_FALSE(IsWhite(60, 200));
  EXPECT_FALSE(IsWhite(180, 200));
  // Of five points only the second and the fifth, at 60 and 180, get handles, so half the pixels
  // of the polygon's four are expected.
  EXPECT_EQ(ChangedPixels(), oneSet / 2);
  // Drawn again to erase them, so the count for the rotated object starts from zero.
  DrawPointHandles(bezier, 0, 0, 0, 1, 0, nullptr);

  const int16_t i = Add(Px(150, 250, 200, 350));
  At(i)->rotation = 120;
  ElementData e{port_, list_, RectObjectProc, At(i), i, 0, {}};
  EXPECT_EQ(RectObjectProc(kObjMsgHilite, port_, &e), 1);
  EXPECT_GT(ChangedPixels(), 0);
  EXPECT_TRUE(IsWhite(250, 150)) << "the corner turned away with the object";
  // Unhiliting erases by drawing the same handles again, so the record must not move or turn
  // between the two messages.
  EXPECT_EQ(RectObjectProc(kObjMsgUnhilite, port_, &e), 1);
  EXPECT_EQ(ChangedPixels(), 0);
  EndPortDrawing();
  pwml_DisposeHandle(polygon);
  pwml_DisposeHandle(bezier);
}

TEST_F(HitTestTest, PointHitsOfAListAndTheSharedBuffer) {
  Handle points = PointList({PxPt(0, 0), PxPt(10, 10), PxPt(20, 20), PxPt(30, 30), PxPt(40, 40)});
  // The answer counts from 1 because 0 means no point: (20, 20) is the third. A point 5 pixels to
  // its right still hits, one at 6 does not.
  EXPECT_EQ(FindPolygonPointHit(port_, points, 0, 0, PxPt(21, 25), 0, nullptr), 3);
  EXPECT_EQ(FindPolygonPointHit(port_, points, 0, 0, PxPt(21, 26), 0, nullptr), 0) << "right edge outside";
  EXPECT_EQ(FindPolygonPointHit(port_, points, 0, 0, PxPt(20, 20), 1, nullptr), 0) << "a control point";
  // With the flag set only the curve's anchors count, the second and fifth points, as when the
  // handles are drawn.
  EXPECT_EQ(FindPolygonPointHit(port_, points, 0, 0, PxPt(40, 40), 1, nullptr), 5);
  // The offset shifts the list 5 pixels across before comparing, so its first point is found at
  // (0, 5).
  EXPECT_EQ(FindPolygonPointHit(port_, points, PxPt(0, 0).v, 5 * kPx, PxPt(0, 5), 0, nullptr), 1);
  pwml_DisposeHandle(points);

  // A block holding a point list at offset 4: its count, then the points 8 bytes on.
  Handle block = pwml_NewHandleClear(4 + 8 + 2 * 8);
  const int16_t count = 2;
  const LPoint two[2] = {{1, 2}, {3, 4}};
  std::memcpy(*block + 4, &count, 2);
  std::memcpy(*block + 12, two, sizeof two);
  const int16_t i = Add(Px(0, 0, 10, 10), kKindChartPolyline, RectObjectProc);
  At(i)->data2 = pwbytes::ToSlot(block);
  // The first argument is the offset of the point list inside the block in data2. An offset of 0
  // means that there is none, and the load answers 0.
  const int32_t none = 0, at = 4;
  // The record is lent by pointer, so its list stays put while the buffer is sized.
  pwml_HLock(list_);
  EXPECT_EQ(LoadPolygonPoints(&none, At(i)), 0);
  ASSERT_EQ(LoadPolygonPoints(&at, At(i)), 1);
  Handle lent = pwbytes::FromSlot<char*>(At(i)->data);
  // The points are copied into one shared buffer whose handle is lent to the record, so the record
  // does not own it.
  ASSERT_EQ(lent, GetSharedPointBuffer());
  EXPECT_EQ(pwml_GetHandleSize(lent), 16);
  EXPECT_EQ(std::memcmp(*lent, two, sizeof two), 0);
  // Ends the loan: data goes back to 0 and the buffer shrinks to its idle size, but the buffer
  // itself stays allocated until it is disposed of below.
  ReleasePolygonPoints(At(i));
  pwml_HUnlock(list_);
  EXPECT_EQ(At(i)->data, 0u);
  EXPECT_EQ(pwml_GetHandleSize(GetSharedPointBuffer()), kSharedPointBufferIdle);
  // Cleared before the block is disposed of, so the record does not keep a handle to freed memory.
  At(i)->data2 = 0;
  pwml_DisposeHandle(block);
  DisposeSharedPointBuffer();
}

TEST(HitPort, IsAnErasedWindowPortOfItsOwn) {
  CreateHitPort();
  GrafPtr port = GetHitPort();
  ASSERT_NE(port, nullptr);
  ASSERT_NE(GetHitPortWorld(), nullptr);
  EXPECT_NE(port, reinterpret_cast<GrafPtr>(GetHitPortWorld()));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(port)[kPortVisible], 1);
  EXPECT_NE(GetPortWindowRecord(port), nullptr);
  // The erase leaves the world's pixels white (a new world's are zero).
  PixMapHandle pm = pwml_GetGWorldPixMap(GetHitPortWorld());
  ASSERT_NE(pm, nullptr);
  pwml_LockPixels(pm);
  const auto* pixels = reinterpret_cast<const uint32_t*>(uintptr_t((*pm)->baseAddr));
  // The top two bits of rowBytes are flags and not part of the length, so they are masked off;
  // dividing by 4 gives the step in 32-bit pixels.
  const int32_t rowWords = ((*pm)->rowBytes & 0x3FFF) / 4;
  // The top byte of the pixel is ignored, as only the colour matters.
  EXPECT_EQ(pixels[7 * rowWords + 7] & 0xFFFFFF, 0xFFFFFFu);
  pwml_UnlockPixels(pm);
  CreateHitPort();
  EXPECT_EQ(GetHitPort(), port) << "made once";
  DisposeHitPort();
  EXPECT_EQ(GetHitPort(), nullptr);
  EXPECT_EQ(GetHitPortWorld(), nullptr);
}

}  // namespace

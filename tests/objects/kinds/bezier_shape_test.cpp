/*
 * Checks Bezier curves from coefficient tables and flattening up to drawing, hit tests,
 * PostScript, PDF, resizing and point editing. A curve is a handle of point triples, in-handle,
 * anchor, out-handle, so anchors sit at indexes 1, 4, 7 and n anchors make n - 1 segments. A
 * record carries two rectangles, bounds around the stored points and geometry around the flattened
 * curve, which ComputeBezierBounds refreshes after a change. The selected table, undo services,
 * current anchor and tool state are global, so the fixtures set or reset them. Editing tests queue
 * scripted mouse input before the call that uses it.
 */
#include "objects/kinds/bezier_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/hit_test.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/polygon_build.h"
#include "objects/track_data.h"
#include "objects/undo_services.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kPx;
using pwtest::Near;
using pwtest::kRed;
using pwtest::Px;
using pwtest::PxPt;

bool SameRect(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// A dome from the anchor at (150, 50) to the one at (150, 250) pixels, both handles 100 pixels
// straight above their anchors; its top, halfway, is at (75, 150). The first in-handle and the
// last out-handle stick out but are never drawn.
const std::vector<LPoint> kDome = {PxPt(150, 20), PxPt(150, 50), PxPt(50, 50),
                                   PxPt(50, 250), PxPt(150, 250), PxPt(150, 300)};

class BezierShapes : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    // Leaves the table of 20 segments selected, whatever a test before chose; the expectations of
    // 21 points per segment depend on it.
    InitBezierTables();
  }
  void TearDown() override {
    // Services and current anchor outlive the fixture, so both go back to their defaults, or the
    // next test would start with a stubbed service or a foreign anchor index.
    SetObjectUndoServices(ObjectUndoServices{});
    SetCurrentBezierAnchor(1);
    ShapeFixture::TearDown();
  }
  // The points must be in place before the bounds are computed, since both rectangles are derived
  // from them. The empty rectangle given to AddShape is just a placeholder.
  int16_t Curve(const std::vector<LPoint>& points, uint8_t fill, uint8_t line, int widthPx, uint32_t flags = 0) {
    const int16_t i = AddShape(kKindBezier, BezierObjectProc, {}, fill, line, widthPx);
    SetPoints(i, points);
    At(i)->flags |= flags;
    ComputeBezierBounds(port_, list_, i);
    return i;
  }
  std::vector<LPoint> PointsOf(int16_t i) { return PointsIn(pwbytes::FromSlot<char*>(At(i)->data)); }
  // Each point takes 8 bytes, v and then h, as little-endian 32-bit values. A null handle gives an
  // empty list, so a missing handle shows up as a wrong count and not as a crash.
  static std::vector<LPoint> PointsIn(Handle h) {
    std::vector<LPoint> out;
    for (Size k = 0; h && k < pwml_GetHandleSize(h) / 8; ++k)
      out.push_back({pwbytes::GetI32LE(*h + 8 * k), pwbytes::GetI32LE(*h + 8 * k + 4)});
    return out;
  }
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match at the start of the line alone, so this is a
    // test for the prefix.
    for (const std::string& l : sink_.lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // The PDF transcript without the paths' boxes.
  std::vector<std::string> PdfSteps() const {
    std::vector<std::string> out;
    // For a line without a box find returns npos, and substr then keeps the whole line.
    for (std::string l : sink_.lines) out.push_back(l.substr(0, l.find(" [")));
    return out;
  }
};

// Entry i of n holds the weights of the first two control points at x = i / n, scaled by 65536: (1
// - x)^3 in a and 3x(1 - x)^2 in b. Halfway that is 8192 and 24576. The last two weights of a
// cubic are the same values read from the other end. The tables have n + 1 entries, and the ends
// are exact so that a curve meets its anchors.
TEST_F(BezierShapes, CoefficientTablesAreTheBernsteinWeights) {
  for (int16_t n : {10, 20, 40}) {
    SelectBezierTable(n);
    const BezierTable t = CurrentBezierTable();
    ASSERT_EQ(t.count, n);
    EXPECT_EQ(t.a[0], 0x10000) << n;
    EXPECT_EQ(t.b[0], 0) << n;
    EXPECT_EQ(t.a[n], 0) << n;
    EXPECT_EQ(t.b[n], 0) << n;
    for (int i = 1; i < n; ++i) {
      const double x = double(i) / n;
      EXPECT_NEAR(t.a[i], std::pow(1 - x, 3) * 65536, 4) << n << " A" << i;
      EXPECT_NEAR(t.b[i], 3 * x * (1 - x) * (1 - x) * 65536, 4) << n << " B" << i;
    }
  }
  SelectBezierTable(7);
  EXPECT_EQ(CurrentBezierTable().count, 10) << "any other count selects ten segments";
  // Initialising again also undoes the selection made above and returns to 20 segments.
  InitBezierTables();
  EXPECT_EQ(CurrentBezierTable().count, 20);
}

// The fourth member of a case picks one of the 21 points. The middle of the dome is index 10,
// where the weights are 1, 3, 3, 1 over 8: v = (150 + 150 + 150 + 150) / 8 = 75 and h = (50 + 150
// + 750 + 250) / 8 = 150. On the straight line index 8 is x = 0.4, so h = 0.4 * 90 = 36.
TEST_F(BezierShapes, FlatteningASegment) {
  struct Case {
    const char* name;
    Point p[4];
    int at;
    Point want;
  } cases[] = {
      {"the first point as it is", {{3, 7}, {90, -40}, {-5, 60}, {11, 13}}, 0, {3, 7}},
      {"the last point as it is", {{3, 7}, {90, -40}, {-5, 60}, {11, 13}}, 20, {11, 13}},
      {"the middle of the dome", {{150, 50}, {50, 50}, {50, 250}, {150, 250}}, 10, {75, 150}},
      {"controls at the thirds make a straight line", {{0, 0}, {0, 30}, {0, 60}, {0, 90}}, 8, {0, 36}},
      {"negative coordinates round to themselves", {{-100, -7}, {-100, -7}, {-100, -7}, {-100, -7}}, 13, {-100, -7}},
  };
  for (const Case& c : cases) {
    Point out[21] = {};
    FlattenBezierSegment(c.p[0], c.p[1], c.p[2], c.p[3], out);
    EXPECT_EQ(out[c.at].v, c.want.v) << c.name;
    EXPECT_EQ(out[c.at].h, c.want.h) << c.name;
  }
  // Segments are added between the begin and end calls, and the finished polygon belongs to the
  // caller. Its box starts at 75, the top of the flattened curve, and not at 50, where the control
  // points lie.
  BeginPolygonBuild();
  const Point segment[4] = {{150, 50}, {50, 50}, {50, 250}, {150, 250}};
  AddBezierSegmentToPolygon(segment);
  Handle polygon = EndPolygonBuild();
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(PolygonPointCount(polygon), 21);
  EXPECT_EQ(pwbytes::GetI16LE(*polygon + 2), 75) << "the polygon's box top";
  DisposePolygonHandle(polygon);
}

// Drawn bounds hold every stored point; the geometry is the flattened curve's box.
TEST_F(BezierShapes, BoundsOfACurveAndOfAPolygonGroup) {
  // The box around the stored points is seeded by the first one with top and left one unit less.
  // The left edge comes from that point, (150, 20), hence 20 * kPx - 1; the top comes from a later
  // handle at 50 and is not lowered.
  const int16_t i = Curve(kDome, kNone, kBlue, 1);
  EXPECT_TRUE(SameRect(At(i)->geometry, Px(75, 50, 150, 250)));
  EXPECT_TRUE(SameRect(At(i)->bounds, LRect{50 * kPx, 20 * kPx - 1, 150 * kPx, 300 * kPx}));

  At(i)->origin = PxPt(10, 5);
  ComputeBezierBounds(port_, list_, i);
  EXPECT_TRUE(SameRect(At(i)->geometry, Px(85, 55, 160, 255))) << "offset by the origin";

  const int16_t one = Curve({PxPt(10, 10), PxPt(20, 20), PxPt(30, 30)}, kNone, kBlue, 1);
  EXPECT_TRUE(SameRect(At(one)->geometry, LRect{10 * kPx - 1, 10 * kPx - 1, 30 * kPx, 30 * kPx}))
      << "one anchor: no segment, both rectangles from the points";

  // Two lists: (10, 5), (30, 20) and (20, 50), the first point seeding the box.
  Handle group = pwml_NewHandleClear(8 + 8 + 16 + 8 + 8);
  // The group starts with its size in bytes, 48, and the number of lists, 2. Each list has an 8
  // byte header that begins with a 16-bit point count, followed by its points of 8 bytes. The
  // first list thus has its points at 16 and the second its header at 32 and its point at 40.
  pwbytes::PutU32LE(*group, 48);
  pwbytes::PutU32LE(*group + 4, 2);
  pwbytes::PutU16LE(*group + 8, 2);
  const int32_t values[] = {10, 5, 30, 20};
  for (int k = 0; k < 4; ++k) pwbytes::PutU32LE(*group + 16 + 4 * k, uint32_t(values[k]));
  pwbytes::PutU16LE(*group + 32, 1);
  pwbytes::PutU32LE(*group + 40, 20);
  pwbytes::PutU32LE(*group + 44, 50);
  ObjectRecord r{};
  r.data = pwbytes::ToSlot(group);
  r.origin = LPoint{100, 100};
  // Works from the record alone. With the seed rule and the origin of 100, the top is 10 - 1 + 100
  // = 109 and the left 5 - 1 + 100 = 104, while bottom and right are 30 + 100 and 50 + 100. Here
  // geometry is a copy of bounds, as a group has no curve to flatten.
  ComputePolygonGroupBounds(&r);
  EXPECT_TRUE(SameRect(r.bounds, LRect{109, 104, 130, 150}));
  EXPECT_TRUE(SameRect(r.geometry, r.bounds));
  pwbytes::PutU32LE(*group + 4, 0);
  r.bounds = r.geometry = LRect{1, 2, 3, 4};
  ComputePolygonGroupBounds(&r);
  EXPECT_TRUE(SameRect(r.bounds, LRect{1, 2, 3, 4})) << "no points, nothing changes";
  pwml_DisposeHandle(group);
}

TEST_F(BezierShapes, PathsOfTheMakePathMessage) {
  const int16_t i = Curve(kDome, kNone, kBlue, 1);
  struct Case {
    const char* name;
    uint32_t flags;
    int16_t relative;
    float x;
    bool closed;
  } cases[] = {
      {"absolute, open", 0, 0, 50, false},
      {"relative to the geometry", 0, 1, 0, false},
      {"closed", kObjPolygonClosed, 0, 50, true},
  };
  // The same object serves each case, so the closed flag has to be cleared before the case's own
  // flag is set. A relative path is moved by the geometry's corner, which takes the first anchor
  // from x = 50 to 50 - 50 = 0.
  for (const Case& c : cases) {
    At(i)->flags = (At(i)->flags & ~kObjPolygonClosed) | c.flags;
    PathBlock b{At(i), nullptr, c.relative};
    ASSERT_EQ(BezierObjectProc(kObjMsgMakePath, port_, &b), 1) << c.name;
    ASSERT_NE(b.path, nullptr);
    const std::vector<BYTE>& types = b.path->Types();
    // Of the six stored points the first in-handle and the last out-handle shape no segment, which
    // leaves four. Closing adds no point, just a bit on the type of the last one.
    ASSERT_EQ(types.size(), 4u) << c.name << ": the anchors and the handles between them";
    EXPECT_EQ((types.back() & pwgdiplus::PathPointTypeCloseSubpath) != 0, c.closed) << c.name;
    EXPECT_NEAR(b.path->Points().front().X, c.x, 0.01) << c.name;
    delete b.path;
  }
  const int16_t one = Curve({PxPt(10, 10), PxPt(20, 20), PxPt(30, 30)}, kNone, kBlue, 1);
  PathBlock b{At(one), nullptr, 0};
  EXPECT_EQ(BezierObjectProc(kObjMsgMakePath, port_, &b), 0) << "one anchor has no path";
  At(one)->data = 0;
  EXPECT_EQ(BezierObjectProc(kObjMsgMakePath, port_, &b), 0) << "no points handle";
  EXPECT_EQ(BezierObjectProc(kObjMsgRefitBounds, port_, At(i)), 1) << "never snapped to the grid";
}

// On the screen the fill is bounded by the closing line, and the stroke never draws it.
TEST_F(BezierShapes, DrawsFilledClosedAndStrokedOpen) {
  // With two numbers At reads a pixel, x first, while At(i) gives a record. The closing line would
  // run along y = 150 between the anchors, so (150, 150) tells whether the stroke drew it: the
  // closed flag must make no difference.
  for (uint32_t flags : {0u, kObjPolygonClosed}) {
    image_.fill(Qt::white);
    const int16_t i = Curve(kDome, kRed, kBlue, 3, flags);
    ASSERT_EQ(Draw(i), 1) << flags;
    EXPECT_TRUE(Near(At(150, 120), Qt::red)) << flags << " inside";
    EXPECT_TRUE(Near(At(150, 75), Qt::blue)) << flags << " the top of the curve";
    EXPECT_TRUE(Near(At(50, 140), Qt::blue)) << flags << " where it leaves the first anchor";
    EXPECT_FALSE(Near(At(150, 150), Qt::blue)) << flags << " no closing line";
    EXPECT_TRUE(IsWhite(150, 60)) << flags << " above";
    EXPECT_TRUE(IsWhite(150, 160)) << flags << " below";
    EXPECT_TRUE(IsWhite(20, 150)) << flags << " the first in-handle is not drawn";
  }
}

TEST_F(BezierShapes, ClippedToItsRectangleOnTheScreen) {
  // The stroke is 8 pixels wide about the top at y = 75, so it reaches from about 71 to 79. The
  // clip cuts at the geometry's top edge: 72 is lost and 77 stays.
  for (bool clipped : {false, true}) {
    image_.fill(Qt::white);
    const int16_t i = Curve(kDome, kNone, kBlue, 8, clipped ? kObjBezierClipped : 0);
    ASSERT_EQ(Draw(i), 1);
    EXPECT_TRUE(Near(At(150, 77), Qt::blue)) << clipped;
    EXPECT_EQ(IsWhite(150, 72), clipped) << clipped << " the half of the stroke above the geometry";
  }
}

TEST_F(BezierShapes, WhatIsNotDrawn) {
  const int16_t one = Curve({PxPt(10, 10), PxPt(20, 20), PxPt(30, 30)}, kRed, kBlue, 3);
  EXPECT_EQ(Draw(one), 1);
  EXPECT_EQ(ChangedPixels(), 0) << "one anchor draws nothing";

  const int16_t i = Curve(kDome, kRed, kBlue, 3);
  // The value is put back right after the failed draw, because the draws below need a device
  // context again.
  const uint32_t dc = Record()->currentDC;
  Record()->currentDC = 0;
  EXPECT_EQ(Draw(i), 0) << "no device context";
  Record()->currentDC = dc;
  EXPECT_EQ(ChangedPixels(), 0);

  // While dragged the outline is drawn in exclusive-or: twice leaves nothing.
  At(i)->flags |= kObjFeedbackFlag;
  // The second draw runs over the same pixels as the first and turns them back, which works as
  // long as the record is not changed in between.
  EXPECT_EQ(Draw(i), 1);
  EXPECT_GT(ChangedPixels(), 0);
  EXPECT_TRUE(IsWhite(150, 120)) << "the outline only";
  EXPECT_EQ(Draw(i), 1);
  EXPECT_EQ(ChangedPixels(), 0);
}

TEST_F(BezierShapes, HitTests) {
  const int16_t i = Curve(kDome, kNone, kBlue, 1);
  // In point editing the curve itself stops being a target and just its points are hit, so (75,
  // 150) changes from an outline hit to none although it lies on the curve. The loop clears the
  // flag of the case before.
  struct Case {
    const char* name;
    uint32_t flags;
    LPoint at;
    int16_t want;
  } cases[] = {
      {"on the curve", 0, PxPt(75, 150), kHitOutline},
      {"away from it", 0, PxPt(20, 20), kHitNone},
      {"point editing, on the curve far from its points", kObjPointEditing, PxPt(75, 150), kHitNone},
      {"point editing, on an anchor", kObjPointEditing, PxPt(150, 50), kHitAnyHandle},
      {"point editing, away", kObjPointEditing, PxPt(20, 20), kHitNone},
  };
  for (const Case& c : cases) {
    At(i)->flags = (At(i)->flags & ~kObjPointEditing) | c.flags;
    EXPECT_EQ(HitAt(i, c.at), c.want) << c.name;
  }
}

TEST_F(BezierShapes, PostScriptOfOpenClosedAndClippedCurves) {
  // The clipped case needs a frame from outside the object, so a stub supplies one. It stays
  // installed until TearDown puts the empty services back.
  SetObjectUndoServices(ObjectUndoServices{[](GrafPtr, int16_t, LRect* out) {
    *out = LRect{1, 2, 3, 4};
    return true;
  }});
  const std::vector<LPoint> three = {{0, 0}, {100, 100}, {100, 200}, {300, 300}, {400, 400},
                                     {500, 500}, {600, 600}, {700, 700}, {800, 800}};
  struct Case {
    const char* name;
    std::vector<LPoint> points;
    uint32_t flags;
    std::vector<std::string> ops;
  } cases[] = {
      {"two anchors",
       {{0, 0}, {100, 100}, {100, 200}, {300, 300}, {400, 400}, {900, 900}},
       0,
       {"PSOperatorProc 1010 (110, 120)", "PSOperatorProc 1012 (110, 220) (310, 320) (410, 420)",
        "PSOperatorProc 1015"}},
      {"closed, three anchors",
       three,
       kObjPolygonClosed,
       {"PSOperatorProc 1010 (110, 120)", "PSOperatorProc 1012 (110, 220) (310, 320) (410, 420)",
        "PSOperatorProc 1012 (510, 520) (610, 620) (710, 720)", "PSOperatorProc 1011 (110, 120)",
        "PSOperatorProc 1015"}},
      {"clipped to its chart's frame",
       {{0, 0}, {100, 100}, {100, 200}, {300, 300}, {400, 400}, {900, 900}},
       kObjBezierClipped,
       {"PSOperatorProc 1026", "PSOperatorProc 1010 (110, 120)",
        "PSOperatorProc 1012 (110, 220) (310, 320) (410, 420)", "PSOperatorProc 1015", "PSOperatorProc 1027"}},
  };
  // The origin (10, 20) is added to each point sent, so the first anchor (100, 100) appears as
  // (110, 120). Each curve operator takes an out-handle, the next in-handle and the next anchor.
  // The outer handles (0, 0) and (900, 900) never appear. A closed curve adds a line back to the
  // first anchor, and a clipped one is bracketed by a further pair of operators.
  for (const Case& c : cases) {
    sink_.lines.clear();
    const int16_t i = Curve(c.points, kRed, kBlue, 1, c.flags);
    At(i)->origin = LPoint{10, 20};
    ASSERT_EQ(Send(i, kObjMsgPostScript), 1) << c.name;
    EXPECT_EQ(Matching("PSEmitComment"), std::vector<std::string>{"PSEmitComment Bezier"}) << c.name;
    EXPECT_EQ(Matching("PSOperatorProc"), c.ops) << c.name;
  }
}

// A filled open curve is painted twice, closed for the fill and open for the stroke. For a
// pictograph three levels of saved state nest, the object, the curve's clip and the picture, and
// each must be restored or the clip would spill into what follows. The fill byte 0xB3 without its
// high bit is 51, which takes the same steps as 50. With neither fill nor line nothing is written,
// yet the answer is still 1.
TEST_F(BezierShapes, PdfOfOpenAndClosedCurves) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint8_t fill, line;
    uint8_t fillMode;
    std::vector<std::string> steps;
  } cases[] = {
      {"open, filled and framed", 0, kRed, kBlue, 0,
       {"PdfSetGraphicsState 1003", "PdfEmitComment Bezier", "PdfSaveState", "PdfGraphicsPaint 1001 closed",
        "PdfGraphicsPaint 1002 open", "PdfRestoreState"}},
      {"closed, framed", kObjPolygonClosed, kNone, kBlue, 0,
       {"PdfSetGraphicsState 1002", "PdfEmitComment Bezier", "PdfSaveState", "PdfGraphicsPaint 1002 closed",
        "PdfRestoreState"}},
      {"a pictograph fill is drawn inside the curve's clip", 0, kRed, kNone, 50,
       {"PdfSetGraphicsState 1001", "PdfEmitComment Bezier", "PdfSaveState", "PdfGraphicsPaint 1001 closed",
        "PdfEmitComment Clipping Bezier", "PdfSaveState", "PdfGraphicsPaint 1000 closed", "PdfClip",
        "InitPSElement", "PdfEmitComment Picto", "PdfSaveState", "PdfRestoreState", "PdfRestoreState",
        "PdfRestoreState"}},
      {"the carried high bit of the fill byte is no other fill", 0, kRed, kNone, 0xB3,
       {"PdfSetGraphicsState 1001", "PdfEmitComment Bezier", "PdfSaveState", "PdfGraphicsPaint 1001 closed",
        "PdfEmitComment Clipping Bezier", "PdfSaveState", "PdfGraphicsPaint 1000 closed", "PdfClip",
        "InitPSElement", "PdfEmitComment Picto", "PdfSaveState", "PdfRestoreState", "PdfRestoreState",
        "PdfRestoreState"}},
      {"neither fill nor line", 0, kNone, kNone, 0, {}},
  };
  for (const Case& c : cases) {
    sink_.lines.clear();
    const int16_t i = Curve(kDome, c.fill, c.line, 1, c.flags);
    AttributesOf(i)->fillMode = c.fillMode;
    ASSERT_EQ(Send(i, kObjMsgPDF), 1) << c.name;
    EXPECT_EQ(PdfSteps(), c.steps) << c.name;
  }
}

// A resize maps the points from the drawn bounds at the start to the tracked rectangle, each step
// from the points the drag began with; the end takes the tracked image's rectangle.
TEST_F(BezierShapes, ResizingMapsThePoints) {
  // The messages have to come in this order: begin sets up the tracked copy with its own points,
  // steps change that copy, and end carries the result to the object. The test disposes of the
  // tracked handle afterwards.
  const int16_t i = Curve(kDome, kNone, kBlue, 1);
  const LRect start = At(i)->bounds;
  TrackData td;
  InitTrackData(&td);
  ReshapeBlock rb{&td, list_, i, {}};
  ASSERT_EQ(BezierObjectProc(kObjMsgBeginReshape, port_, &rb), 1);
  EXPECT_TRUE(SameRect(td.element.geometry, start)) << "the tracked image's geometry is the drawn bounds";
  const LRect wide{start.top, start.left, start.bottom, start.right + 100 * kPx};
  // The first step squeezes the curve into 10 by 10 pixels. If the next one mapped those squeezed
  // points, the final positions would carry their rounding errors.
  for (LRect step : {Px(0, 0, 10, 10), wide}) {
    td.trackedRect = step;
    ASSERT_EQ(BezierObjectProc(kObjMsgTrackStep, port_, &td), 1);
  }
  const std::vector<LPoint> tracked = PointsIn(pwbytes::FromSlot<char*>(td.element.data));
  ASSERT_EQ(tracked.size(), 6u);
  EXPECT_EQ(tracked[5].h, wide.right) << "the rightmost point follows the right edge";
  EXPECT_EQ(tracked[1].v, kDome[1].v) << "the height stays";
  EXPECT_EQ(PointsOf(i)[5].h, kDome[5].h) << "the object's own points wait for the end";

  ASSERT_EQ(BezierObjectProc(kObjMsgEndReshape, port_, &rb), 1);
  const std::vector<LPoint> ended = PointsOf(i);
  ASSERT_EQ(ended.size(), 6u);
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(ended[k].v, tracked[k].v) << k;
    EXPECT_EQ(ended[k].h, tracked[k].h) << k;
  }
  EXPECT_EQ(At(i)->bounds.right, wide.right);
  // The last out-handle, the rightmost stored point, lies beyond the last anchor, so the curve
  // ends before the bounds do.
  EXPECT_LT(At(i)->geometry.right, At(i)->bounds.right) << "the geometry is the curve's box again";
  DisposeHandleChecked(pwbytes::FromSlot<char*>(td.element.data));
}

// A turned curve's grabbed corner follows the mouse turned back about the rectangle's centre.
TEST_F(BezierShapes, ResizingATurnedCurve) {
  // Rotation code 190 acts as a clockwise quarter turn here. The mouse at (150, -50) is 100 below
  // and 100 left of the centre (50, 50); turned back it is 100 below and 100 right, at (150, 150),
  // which becomes the bottom-right corner. The mouse at (1, 99) turns back to (1, 1), so the
  // minimum of 2048 units a side applies. A move takes the mouse step as it is, without turning.
  struct Case {
    const char* name;
    uint8_t corner, moving;
    LPoint mouse;
    LRect geometry;
  } cases[] = {
      {"the bottom-right corner", 3, 0, PxPt(150, -50), Px(0, 0, 150, 150)},
      {"never below 8 points a side", 3, 0, PxPt(1, 99), LRect{0, 0, 2048, 2048}},
      {"the top-left corner", 0, 0, PxPt(-50, 150), Px(-50, -50, 100, 100)},
      {"the tracker's corner 2 is the bottom-left one", 2, 0, PxPt(-50, -50), Px(0, -50, 150, 100)},
      {"moved by the mouse step", 3, 1, PxPt(10, 20), Px(10, 20, 110, 120)},
  };
  for (const Case& c : cases) {
    const int16_t i = Curve({PxPt(0, 0), PxPt(0, 0), PxPt(0, 100), PxPt(100, 0), PxPt(100, 100), PxPt(100, 100)},
                            kNone, kBlue, 1);
    At(i)->rotation = 190;
    TrackData td;
    InitTrackData(&td);
    // No begin message is sent, so the test fills in by hand what a step reads: the record, the
    // rectangle and the points from the start of the drag.
    td.recordAtStart = *At(i);
    // The computed bounds would start one unit before the first point, at -1; the exact square
    // keeps the expected corners round.
    td.recordAtStart.bounds = Px(0, 0, 100, 100);
    td.element = td.recordAtStart;
    td.element.geometry = td.recordAtStart.bounds;
    td.dataAtStart = At(i)->data;
    // The tracked image needs points of its own, since a step reads those from the start while
    // writing these. This has to follow the record copy above, which would otherwise put the
    // object's handle back.
    td.element.data = pwbytes::ToSlot(CopyHandle(pwbytes::FromSlot<char*>(At(i)->data)));
    td.corner = c.corner;
    td.moving = c.moving;
    td.anchor = LPoint{0, 0};
    td.current = c.mouse;
    ASSERT_EQ(BezierObjectProc(kObjMsgTrackStep, port_, &td), 1) << c.name;
    EXPECT_TRUE(SameRect(td.element.geometry, c.geometry)) << c.name;
    const std::vector<LPoint> pts = PointsIn(pwbytes::FromSlot<char*>(td.element.data));
    if (!c.moving) {
      const LRect want = c.geometry;  // copied: the case's rectangle is packed
      EXPECT_EQ(pts[4].v, want.bottom) << c.name << " the points follow the rectangle";
      EXPECT_EQ(pts[4].h, want.right) << c.name;
    } else {
      // Read aside: the track record is packed, and a reference into it would be misaligned.
      const LPoint origin = td.element.origin;
      EXPECT_EQ(origin.v, 10 * kPx) << c.name;
      EXPECT_EQ(pts[4].h, 100 * kPx) << c.name << " the points ride on the origin";
    }
    DisposeHandleChecked(pwbytes::FromSlot<char*>(td.element.data));
  }
}

// Flipped as a polygon is, the geometry is still the flattened curve's box.
TEST_F(BezierShapes, FlippingKeepsTheCurvesGeometry) {
  // Code 3 mirrors left to right within the reference rectangle, 0 to 400 pixels across: the
  // anchor at 50 goes to 400 - 50 = 350, and the curve's box from 50 to 250 becomes 150 to 350.
  // Heights are unchanged. The geometry would start at 50, not 75, if it were taken from the
  // stored points as for a plain polygon.
  const int16_t i = Curve(kDome, kNone, kBlue, 1);
  ElementData e{};
  e.port = port_;
  e.list = list_;
  e.index = i;
  e.word = 3;
  const LRect ref = Px(0, 0, 300, 400);
  e.words[3] = ref.top;
  e.words[4] = ref.left;
  e.words[5] = ref.bottom;
  e.words[6] = ref.right;
  ASSERT_EQ(BezierObjectProc(kObjMsgRotate, port_, &e), 1);
  EXPECT_EQ(PointsOf(i)[1].h, 350 * kPx);
  EXPECT_TRUE(SameRect(At(i)->geometry, Px(75, 150, 150, 350)));
  EXPECT_EQ(At(i)->bounds.top, 50 * kPx);
}

// Replaces mouse, keyboard and clock by scripted ones, so that a call which follows the mouse
// until release can run from start to end inside a test.
class BezierEditing : public BezierShapes {
 protected:
  void SetUp() override {
    BezierShapes::SetUp();
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
  }
  // The tool is ended first, while the sources are still installed. The sources are members of
  // this object, so they must be uninstalled before it is destroyed, or the global pointers would
  // dangle.
  void TearDown() override {
    SetPolygonToolState(0);
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    BezierShapes::TearDown();
  }
  // A press at `from`, a drag to `to` and the release, in page pixels (v, h).
  void Drag(LPoint from, LPoint to, std::vector<int> keys = {}) {
    // POINT holds x and then y, so h and v change places, and the units are divided down to
    // pixels. This only queues the input and must come before the call that follows the drag; the
    // extra keys stay down even after the button is released.
    const POINT a{from.h / kPx, from.v / kPx}, b{to.h / kPx, to.v / kPx};
    std::vector<int> down = keys;
    down.push_back(VK_LBUTTON);
    input_.Play({{a, down, 3}, {b, down, 12}, {b, keys, 1}});
  }
  int16_t EditAt(int16_t i, LPoint click) {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;  // no record: as the editing engine sends it
    SetElementPoint(&e, click);
    return BezierObjectProc(kObjMsgReshapePoints, port_, &e);
  }
  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000, 17};
};

// Three anchors on a row at (100, 50), (100, 150), (100, 250), the middle one with handles
// 25 pixels away on a diagonal.
const std::vector<LPoint> kRow = {PxPt(100, 30),  PxPt(100, 50),  PxPt(100, 70),  PxPt(85, 130), PxPt(100, 150),
                                  PxPt(115, 170), PxPt(100, 230), PxPt(100, 250), PxPt(100, 270)};

// The press alone makes the middle anchor current: its index in the point list, 4, goes into the
// global and the flag into the record. The drag of (20, 10) then shifts the whole triple, indexes
// 3 to 5, and nothing else. The lowest point is now the out-handle at 115 + 20 = 135.
TEST_F(BezierEditing, DraggingAnAnchorMovesItWithItsHandles) {
  const int16_t i = Curve(kRow, kNone, kBlue, 1, kObjPointEditing);
  Drag(PxPt(100, 150), PxPt(120, 160));
  ASSERT_EQ(EditAt(i, PxPt(100, 150)), 1);
  EXPECT_EQ(GetCurrentBezierAnchor(), 4);
  EXPECT_TRUE(At(i)->flags & kObjBezierAnchorCurrent);
  const std::vector<LPoint> pts = PointsOf(i);
  for (size_t k = 0; k < pts.size(); ++k) {
    const bool moved = k >= 3 && k <= 5;
    EXPECT_EQ(pts[k].v, kRow[k].v + (moved ? 20 * kPx : 0)) << k;
    EXPECT_EQ(pts[k].h, kRow[k].h + (moved ? 10 * kPx : 0)) << k;
  }
  EXPECT_EQ(ChangedPixels(), 0) << "the handles and the rubber band are gone";
  EXPECT_EQ(At(i)->bounds.bottom, 135 * kPx) << "the moved out-handle";
}

TEST_F(BezierEditing, DraggingAHandleTurnsTheOtherOne) {
  struct Case {
    const char* name;
    LPoint to;
    LPoint out, in;
  } cases[] = {
      // The out-handle goes 40 down and 30 left of... the anchor; the in-handle keeps its 25.
      {"the opposite handle lines up", PxPt(140, 120), PxPt(140, 120), PxPt(80, 165)},
      {"level with the anchor", PxPt(100, 200), PxPt(100, 200), PxPt(85, 130)},
      {"straight below it", PxPt(160, 150), PxPt(160, 150), PxPt(85, 130)},
  };
  // In the first case the out-handle lies (40, -30) from the anchor, a length of 50. The in-handle
  // points the opposite way with its own length of 25, so it is offset by (-20, 15) and lands on
  // (80, 165). When the dragged handle shares v or h with the anchor, the other one stays where it
  // was.
  for (const Case& c : cases) {
    const int16_t i = Curve(kRow, kNone, kBlue, 1, kObjPointEditing | kObjBezierAnchorCurrent);
    // The flag says that some anchor is current and this global says which, so both are set before
    // one of its handles is grabbed.
    SetCurrentBezierAnchor(4);
    Drag(PxPt(115, 170), c.to);
    ASSERT_EQ(EditAt(i, PxPt(115, 170)), 1) << c.name;
    const std::vector<LPoint> pts = PointsOf(i);
    EXPECT_EQ(pts[5].v, c.out.v) << c.name;
    EXPECT_EQ(pts[5].h, c.out.h) << c.name;
    EXPECT_EQ(pts[3].v, c.in.v) << c.name;
    EXPECT_EQ(pts[3].h, c.in.h) << c.name;
    EXPECT_EQ(pts[4].v, kRow[4].v) << c.name << " the anchor stays";
  }
}

// A press that finds no point is still answered with 1, and the drag that follows it must leave
// the curve alone.
TEST_F(BezierEditing, OffEveryPointNothingMoves) {
  const int16_t i = Curve(kRow, kNone, kBlue, 1, kObjPointEditing | kObjBezierAnchorCurrent);
  SetCurrentBezierAnchor(4);
  Drag(PxPt(200, 200), PxPt(220, 220));
  ASSERT_EQ(EditAt(i, PxPt(200, 200)), 1);
  const std::vector<LPoint> pts = PointsOf(i);
  for (size_t k = 0; k < pts.size(); ++k) EXPECT_EQ(pts[k].h, kRow[k].h) << k;
}

// Deleting the middle anchor removes its whole triple, so the points from index 6 on move down to
// 3. No drag is queued, as the click alone does it. The second deletion would leave one anchor and
// therefore no segment; it is refused, though the answer is still 1.
TEST_F(BezierEditing, AltClickDeletesAnAnchorButKeepsTwo) {
  const int16_t i = Curve(kRow, kNone, kBlue, 1, kObjPointEditing);
  input_.Press(VK_MENU);
  ASSERT_EQ(EditAt(i, PxPt(100, 150)), 1);
  std::vector<LPoint> pts = PointsOf(i);
  ASSERT_EQ(pts.size(), 6u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(pts[k].h, kRow[k].h) << k;
  for (size_t k = 3; k < 6; ++k) EXPECT_EQ(pts[k].h, kRow[k + 3].h) << k;
  // The first stored point seeds the box here as well, which puts the left edge one unit before
  // it.
  EXPECT_EQ(At(i)->bounds.left, kRow[0].h - 1);
  EXPECT_EQ(At(i)->bounds.right, kRow[8].h);

  ASSERT_EQ(EditAt(i, PxPt(100, 250)), 1);
  EXPECT_EQ(PointsOf(i).size(), 6u) << "a curve keeps two anchors";
  input_.Release(VK_MENU);
}

// The current anchor keeps naming the same anchor after a deletion, or none when it went.
TEST_F(BezierEditing, TheCurrentAnchorAfterADeletion) {
  struct Case {
    const char* name;
    int32_t current;
    LPoint deleted;
    bool flag;
    int32_t after;
  } cases[] = {
      {"after the deleted one", 7, PxPt(100, 150), true, 4},
      {"before it", 1, PxPt(100, 150), true, 1},
      {"the deleted one", 4, PxPt(100, 150), false, 1},
  };
  input_.Press(VK_MENU);
  // The index counts points, so an anchor behind the deleted triple drops by 3, from 7 to 4, and
  // one before it keeps its index. When the current anchor itself goes, the flag is cleared and
  // the index returns to its default of 1. Each case gets a new curve because the deletion
  // shortens the old one.
  for (const Case& c : cases) {
    const int16_t i = Curve(kRow, kNone, kBlue, 1, kObjPointEditing | kObjBezierAnchorCurrent);
    SetCurrentBezierAnchor(c.current);
    ASSERT_EQ(EditAt(i, c.deleted), 1) << c.name;
    EXPECT_EQ((At(i)->flags & kObjBezierAnchorCurrent) != 0, c.flag) << c.name;
    EXPECT_EQ(GetCurrentBezierAnchor(), c.after) << c.name;
  }
  input_.Release(VK_MENU);
}

// The tool: the first press and drag place the first anchor and its out-handle; each further one
// an anchor whose in-handle mirrors the dragged out-handle.
TEST_F(BezierEditing, TheToolBuildsACurveAnchorByAnchor) {
  // The start call follows the queued drag to its release, so when it returns the first triple is
  // complete and the tool is waiting for more anchors.
  Drag(PxPt(100, 50), PxPt(60, 80));
  ASSERT_EQ(StartBezierCurve(port_, Point{100, 50}), 1);
  EXPECT_EQ(GetPolygonToolState(), 2);
  const int16_t i = GetBezierToolObject();
  ASSERT_GE(i, 0);
  EXPECT_EQ(+At(i)->kind, +kKindBezier);
  EXPECT_EQ(ObjectProcById(At(i)->proc), &BezierObjectProc);
  EXPECT_TRUE(At(i)->flags & kObjSelected);
  std::vector<LPoint> pts = PointsOf(i);
  ASSERT_EQ(pts.size(), 3u);
  // The first in-handle stays level with its anchor at 100; mirroring the out-handle at 60 would
  // have put it at 140.
  EXPECT_EQ(pts[0].v, 100 * kPx);
  EXPECT_EQ(pts[1].h, 50 * kPx);
  EXPECT_EQ(pts[2].v, 60 * kPx);
  EXPECT_EQ(pts[2].h, 80 * kPx);

  Drag(PxPt(100, 200), PxPt(130, 230));
  ASSERT_EQ(AddBezierAnchor(port_, Point{100, 200}), 1);
  pts = PointsOf(i);
  ASSERT_EQ(pts.size(), 6u);
  // The in-handle is twice the anchor less the out-handle: 2 * 100 - 130 = 70 and 2 * 200 - 230 =
  // 170.
  const LPoint want[3] = {PxPt(70, 170), PxPt(100, 200), PxPt(130, 230)};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(pts[3 + k].v, want[k].v) << k;
    EXPECT_EQ(pts[3 + k].h, want[k].h) << k;
  }
  EXPECT_EQ(At(i)->geometry.right, 200 * kPx) << "the flattened curve ends at the new anchor";

  // Ending the tool forgets the object under construction but does not touch the tested record; a
  // further anchor then has no curve to join and is answered with 0.
  EXPECT_EQ(SetPolygonToolState(0), 1);
  EXPECT_EQ(GetBezierToolObject(), -1);
  EXPECT_EQ(AddBezierAnchor(port_, Point{100, 250}), 0) << "no curve being built";
}

}  // namespace

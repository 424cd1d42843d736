/*
 * Checks arcs from the arithmetic upwards: first angles, points and rectangles on their own, then
 * whole arc records driven through ArcObjectProc messages for rotation, paths, drawing,
 * PostScript, PDF and tracking. Angles count 256 to the degree, so 23040 is a quarter turn; they
 * start at the top and grow clockwise. Points are written (v, h), while the pixel probes take x
 * first. The PostScript and PDF tests compare text lines gathered in sink_, which they empty
 * between sends. The last test draws dashes into an offscreen world of its own.
 */
#include "objects/kinds/arc_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/dashed_outline.h"
#include "objects/hit_test.h"
#include "objects/track_data.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kPx;
using pwtest::kRed;

// NormaliseArcAngles changes both angles in place, and in these cases the start ends up below the
// end by at most one full turn. For 46080 to 115200 the end loses a turn and becomes 23040; that
// is now before the start, so the start loses a turn as well and becomes -46080. With 0 to 184320
// the whole turns fall away, leaving equal angles, which again mean a full circle.
TEST(ArcAngles, Normalising) {
  const struct {
    int32_t start, end, wantStart, wantEnd;
  } cases[] = {
      {0, 92160, 0, 92160},        // a full circle stays
      {100, 100, 100, 92260},      // equal angles: a full turn from the start
      {23040, 0, -69120, 0},       // the end before the start
      {-23040, 0, -23040, 0},      // a negative start stays
      {92260, 200, 100, 200},      // whole turns fall away
      {0, 184320, 0, 92160},
      {46080, 23040 + 92160, -46080, 23040},
  };
  for (const auto& c : cases) {
    int32_t s = c.start, e = c.end;
    NormaliseArcAngles(&s, &e);
    EXPECT_EQ(s, c.wantStart) << c.start << ", " << c.end;
    EXPECT_EQ(e, c.wantEnd) << c.start << ", " << c.end;
  }
}

// Both ends of the sweep count as inside, and the angle may be matched a whole turn away from the
// value asked for. From 100 to 100 the sweep reaches 92260, so 50 is found as 50 + 92160 = 92210.
// From 23040 to 0 the end becomes 92160, the same direction as 0.
TEST(ArcAngles, InSweep) {
  const struct {
    int32_t start, angle, end;
    bool in;
  } cases[] = {
      {0, 0, 23040, true},          {0, 23040, 23040, true},   {0, 46080, 23040, false},
      {-23040, 0, 23040, true},     {69120, 0, 92160 + 23040, true}, {69120, 46080, 92160 + 23040, false},
      {100, 50, 100, true},  // an empty sweep is a full turn
      {23040, 0, 0, true},   // the end moves round to after the start
  };
  for (const auto& c : cases)
    EXPECT_EQ(AngleInSweep(c.start, c.angle, c.end), c.in) << c.start << " " << c.angle << " " << c.end;
}

// The angle is the parameter of the ellipse, v = -ry * cos and h = rx * sin, not the direction
// seen from the centre. At 11520 (45 degrees) with radii 5120 and 2560 this gives v = -2560 *
// 0.7071 = -1810 and h = 3620, where a true 45 degree direction would have v and h of equal size.
TEST(ArcPoints, ParametricAngles) {
  const struct {
    int32_t angle, rx, ry;
    LPoint want;
  } cases[] = {
      {0, 2560, 2560, {-2560, 0}},     {23040, 2560, 2560, {0, 2560}},  {46080, 2560, 2560, {2560, 0}},
      {69120, 2560, 2560, {0, -2560}}, {92160, 2560, 2560, {-2560, 0}}, {11520, 5120, 2560, {-1810, 3620}},
      {-23040, 2560, 2560, {0, -2560}},
  };
  for (const auto& c : cases) {
    const LPoint p = ArcPointAtAngle(c.angle, c.rx, c.ry, LPoint{0, 0});
    EXPECT_EQ(+p.v, +c.want.v) << c.angle;
    EXPECT_EQ(+p.h, +c.want.h) << c.angle;
  }
  // The horizontal radius comes first: 30 is applied to left and right about 200, and 10 to top
  // and bottom about 100.
  const LRect r = ArcRect(LPoint{100, 200}, 30, 10);
  EXPECT_EQ(+r.top, 90);
  EXPECT_EQ(+r.left, 170);
  EXPECT_EQ(+r.bottom, 110);
  EXPECT_EQ(+r.right, 230);
}

// The rectangle covers the centre, the two ends of the sweep and the extremes the sweep crosses.
// The small wedge crosses none: its ends at 45 and 46.875 degrees give the top -1810 and the right
// 2560 * sin 46.875 = 1868, and the centre gives the zeros. An arc with kChartArcElement takes the
// whole ellipse, even for a sweep of 100.
TEST(ArcBounds, SweepExtremesCentreAndWholeEllipse) {
  const struct {
    const char* name;
    int32_t start, end;
    int16_t element;
    LRect want;
  } cases[] = {
      {"quarter from the top", 0, 23040, 0, {-2560, 0, 0, 2560}},
      {"quarter across the top", -11520, 11520, 0, {-2560, -1810, 0, 1810}},
      {"half across the top", -23040, 23040, 0, {-2560, -2560, 0, 2560}},
      {"end before start", 23040, 0, 0, {-2560, 0, 0, 2560}},
      {"270 degrees", 0, 69120, 0, {-2560, -2560, 2560, 2560}},
      {"chart wedge", 0, 100, kChartArcElement, {-2560, -2560, 2560, 2560}},
      {"small wedge", 11520, 12000, 0, {-1810, 0, 0, 1868}},
  };
  for (const auto& c : cases) {
    ObjectRecord r{};
    r.elementId = c.element;
    SetArcGeometry(&r, LPoint{0, 0}, 2560, 2560, c.start, c.end);
    const LRect b = ComputeArcBoundsOf(&r);
    EXPECT_EQ(+b.top, +c.want.top) << c.name;
    EXPECT_EQ(+b.left, +c.want.left) << c.name;
    EXPECT_EQ(+b.bottom, +c.want.bottom) << c.name;
    EXPECT_EQ(+b.right, +c.want.right) << c.name;
    // The rectangle is stored in the record as well as returned, but the angles are not normalised
    // there: a start of 23040 with an end of 0 is still read back as 23040.
    EXPECT_EQ(+r.bounds.right, +c.want.right) << c.name;
    EXPECT_EQ(ArcStartAngle(&r), c.start) << c.name << ": the angles stay";
  }
}

class Arcs : public pwtest::ShapeFixture {
 protected:
  // An arc at the centre (pixels) with radii in pixels, framed in blue `widthPx` wide.
  int16_t AddArc(int cv, int ch, int rx, int ry, int32_t start, int32_t end, uint32_t sideFlags,
                 uint8_t fill = kNone, int widthPx = 2) {
    const int16_t i = AddShape(kKindArc, ArcObjectProc, LRect{}, fill, kBlue, widthPx);
    ObjectRecord* r = At(i);
    // The shape was added with an empty rectangle, so centre, radii and angles must be set here
    // before the bounds can be computed from them.
    SetArcGeometry(r, pwtest::PxPt(cv, ch), rx * kPx, ry * kPx, start, end);
    r->flags |= sideFlags;
    ComputeArcBoundsOf(r);
    return i;
  }
  // The rotate message takes its code in word and the reference rectangle in words 3 to 6, in the
  // order top, left, bottom, right.
  int16_t Rotate(int16_t i, int16_t code, LRect ref) {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;
    e.record = At(i);
    e.word = code;
    e.words[3] = ref.top, e.words[4] = ref.left, e.words[5] = ref.bottom, e.words[6] = ref.right;
    return ArcObjectProc(kObjMsgRotate, port_, &e);
  }
  static constexpr uint32_t kOpen = kObjArcNoStart | kObjArcNoEnd;
};

// Each case starts from the upper right quarter, 0 to 23040. Codes 0 and 2 bring it to the lower
// right and 1 and 3 to the upper left, where the start is kept as -23040 and not 69120 so that it
// stays below the end. Code 3 mirrors left to right: 0 and 23040 become 0 and -23040, and the two
// must then change places.
TEST_F(Arcs, RotateAndFlip) {
  const struct {
    int16_t code;
    int32_t start, end;
  } cases[] = {{0, 23040, 46080}, {1, -23040, 0}, {2, 23040, 46080}, {3, -23040, 0}};
  for (const auto& c : cases) {
    const int16_t i = AddArc(100, 100, 50, 50, 0, 23040, kOpen);
    ASSERT_EQ(Rotate(i, c.code, pwtest::Px(50, 50, 150, 150)), 1);
    EXPECT_EQ(ArcStartAngle(At(i)), c.start) << c.code;
    EXPECT_EQ(ArcEndAngle(At(i)), c.end) << c.code;
    EXPECT_EQ(ArcHorizontalRadius(At(i)), 50 * kPx) << "radii are not exchanged";
  }
  // A code above 3 is kept as the rotation code.
  const int16_t i = AddArc(100, 100, 50, 50, 0, 23040, kOpen);
  Rotate(i, 130, pwtest::Px(50, 50, 150, 150));
  EXPECT_EQ(+At(i)->rotation, 130);
  EXPECT_EQ(ArcStartAngle(At(i)), 0);
}

// Here a 1 in the third member of PathBlock asks for absolute coordinates and a 0 for a path moved
// to (0, 0); the Bezier procedure reads that member the other way round. With the centre at (100,
// 150) and radii 40 and 20, the absolute box starts at x = 150 - 40 = 110 and y = 100 - 20 = 80.
// The path belongs to the caller, who deletes it.
TEST_F(Arcs, PathFlagIsAbsolute) {
  const int16_t i = AddArc(100, 150, 40, 20, 0, 92160, kOpen);
  for (int16_t flag : {0, 1}) {
    PathBlock b{At(i), nullptr, flag};
    ASSERT_EQ(ArcObjectProc(kObjMsgMakePath, port_, &b), 1);
    pwgdiplus::RectF box;
    b.path->GetBounds(&box);
    EXPECT_NEAR(box.X, flag ? 110 : 0, 0.6) << flag;
    EXPECT_NEAR(box.Y, flag ? 80 : 0, 0.6) << flag;
    EXPECT_NEAR(box.Width, 80, 0.6) << flag;
    EXPECT_NEAR(box.Height, 40, 0.6) << flag;
    delete b.path;
  }
  // The hit test asks for the absolute path.
  EXPECT_EQ(HitAt(i, pwtest::PxPt(80, 150)), kHitOutline);
  EXPECT_EQ(HitAt(i, pwtest::PxPt(20, 40)), kHitNone);
}

// A wedge strokes both radii; an open arc only its sweep.
TEST_F(Arcs, WedgeStrokesItsRadiiOnTheScreen) {
  // On the screen, leaving out one side drops both radii, whereas PostScript still strokes the
  // side that is left. The probe (150, 100) lies halfway up the start radius and (200, 150)
  // halfway along the end radius. As 100 * sin 45 is about 71, (221, 79) lies on the sweep.
  const struct {
    uint32_t flags;
    bool radii;
  } cases[] = {{0, true}, {kOpen, false}, {kObjArcNoEnd, false}};
  for (const auto& c : cases) {
    // The cases share one place on the image, so without a fresh background the radii of the first
    // would show up in the later ones.
    image_.fill(Qt::white);
    const int16_t i = AddArc(150, 150, 100, 100, 0, 23040, c.flags);
    ObjectRecord copy = *At(i);
    ASSERT_EQ(ArcObjectProc(kObjMsgDraw, port_, &copy), 1);
    EXPECT_FALSE(IsWhite(150 + 71, 150 - 71)) << c.flags << ": the sweep";
    EXPECT_EQ(!IsWhite(150, 100), c.radii) << c.flags << ": the start side";
    EXPECT_EQ(!IsWhite(200, 150), c.radii) << c.flags << ": the end side";
    EXPECT_TRUE(IsWhite(150 - 71, 150 - 71)) << c.flags << ": outside the sweep";
  }
}

// Turns the literals into strings, so that comparisons look at the text and not at pointers.
std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

TEST_F(Arcs, PostScriptPaths) {
  // A quarter of radius 10 points at (0, 0), as page units.
  const auto add = [&](uint32_t flags, uint8_t fill) {
    const int16_t i = AddShape(kKindArc, ArcObjectProc, LRect{}, fill, kBlue, 1);
    SetArcGeometry(At(i), LPoint{0, 0}, 2560, 2560, 0, 23040);
    At(i)->flags |= flags;
    return i;
  };
  // A full wedge is one closed path: from the centre to the start point (-2560, 0), along the
  // curve to (0, 2560) and back to the centre. The three lines before it are set-up.
  const int16_t wedge = add(0, kRed);
  ASSERT_EQ(Send(wedge, kObjMsgPostScript), 1);
  ASSERT_EQ(sink_.lines.size(), 8u) << sink_.Joined();
  EXPECT_EQ(sink_.lines[1], "PSEmitComment Arc");
  EXPECT_EQ(sink_.lines[3], "PSOperatorProc 1010 (0, 0)");
  EXPECT_EQ(sink_.lines[4], "PSOperatorProc 1011 (-2560, 0)");
  EXPECT_EQ(sink_.lines[5].rfind("PSOperatorProc 1012 ", 0), 0u);
  // Just the last point of the curve is compared, whose text is nine characters long; the control
  // points before it may vary with the approximation.
  EXPECT_EQ(sink_.lines[5].substr(sink_.lines[5].size() - 9), "(0, 2560)");
  EXPECT_EQ(sink_.lines[6], "PSOperatorProc 1011 (0, 0)");
  EXPECT_EQ(sink_.lines[7], "PSOperatorProc 1015");

  // Only the end side left out: filled through the centre, the start radius and the sweep stroked.
  sink_.lines.clear();
  const int16_t oneSide = add(kObjArcNoEnd, kRed);
  ASSERT_EQ(Send(oneSide, kObjMsgPostScript), 1);
  // Skips the three set-up lines, then cuts each operator to 19 characters, the name and its four
  // digits, so that the order is compared without coordinates.
  std::vector<std::string> ops(sink_.lines.begin() + 3, sink_.lines.end());
  for (std::string& s : ops) s = s.substr(0, 19);
  EXPECT_EQ(ops, Lines({"PSOperatorProc 1010", "PSOperatorProc 1011", "PSOperatorProc 1012", "PSOperatorProc 1011",
                        "PSOperatorProc 1013", "PSOperatorProc 1010", "PSOperatorProc 1011", "PSOperatorProc 1012",
                        "PSOperatorProc 1014"}));

  // Hidden: nothing. Without an outline: only the comment and the set-up.
  sink_.lines.clear();
  At(oneSide)->flags |= kObjHidden;
  EXPECT_EQ(Send(oneSide, kObjMsgPostScript), 1);
  EXPECT_TRUE(sink_.lines.empty());
  const int16_t empty = add(kOpen, kNone);
  At(empty)->geometry.bottom = 0;  // no sweep: no outline
  EXPECT_EQ(Send(empty, kObjMsgPostScript), 1);
  EXPECT_EQ(sink_.lines, Lines({"InitPSElement", "PSEmitComment Arc", "PSBeginShape 1014"}));
}

// The fill uses the closed path in any case, and the stroke gets a separate open path once a side
// is left out. The box reads x, y, width, height in pixels: a quarter of radius 50 about (100,
// 100), from the top to the right, covers x 100 to 150 and y 50 to 100.
TEST_F(Arcs, PdfStrokesTheOpenPathWhenASideIsLeftOut) {
  const int16_t i = AddArc(100, 100, 50, 50, 0, 23040, kObjArcNoStart, kRed);
  ASSERT_EQ(Send(i, kObjMsgPDF), 1);
  EXPECT_EQ(sink_.lines, Lines({"PdfSetGraphicsState 1003", "PdfEmitComment Arc", "PdfSaveState",
                                "PdfGraphicsPaint 1001 closed [100 50 50 50]",
                                "PdfGraphicsPaint 1002 open [100 50 50 50]", "PdfRestoreState"}));
  sink_.lines.clear();
  At(i)->flags &= ~kObjArcNoStart;
  ASSERT_EQ(Send(i, kObjMsgPDF), 1);
  EXPECT_EQ(sink_.lines[4], "PdfGraphicsPaint 1002 closed [100 50 50 50]");
}

TEST_F(Arcs, TrackingMessages) {
  TrackData td;
  InitTrackData(&td);
  td.previousRect = td.trackedRect = pwtest::Px(10, 20, 10, 20);
  ASSERT_EQ(ArcObjectProc(kObjMsgPrepareCreation, port_, &td), 1);
  // The unary plus copies the field into a temporary. EXPECT_EQ binds references, and a reference
  // into the packed track record could be misaligned.
  EXPECT_EQ(+td.element.kind, kKindArc);
  EXPECT_EQ(+td.element.origin.v, 10 * kPx);
  EXPECT_EQ(ArcEndAngle(&td.element), 23040);
  // Drawn up and to the right: the quarter from 90 to 180 degrees.
  td.creating = 1;
  // The arc must join the press and the mouse. Its radii are the signed differences, 60 - 20 = 40
  // across and -20 - 10 = -30 down, and its centre (-20, 20) takes v from the mouse and h from the
  // press. From there 90 degrees points at the mouse (-20, 60) and, with a positive radius, 180
  // degrees at the press (10, 20).
  td.anchor = pwtest::PxPt(10, 20);
  td.current = pwtest::PxPt(-20, 60);
  ASSERT_EQ(ArcObjectProc(kObjMsgTrackStep, port_, &td), 1);
  EXPECT_EQ(ArcHorizontalRadius(&td.element), 40 * kPx);
  EXPECT_EQ(ArcVerticalRadius(&td.element), -30 * kPx);
  EXPECT_EQ(ArcStartAngle(&td.element), 23040);
  EXPECT_EQ(ArcEndAngle(&td.element), 46080);
  EXPECT_EQ(+td.element.origin.v, -20 * kPx) << "level with the mouse";
  EXPECT_EQ(+td.element.origin.h, 20 * kPx) << "plumb below the press";
  td.element.proc = ObjectProcId(ArcObjectProc);
  // The result is one more than the index of the new object, which leaves 0 free to mean that none
  // was made.
  const int16_t made = ArcObjectProc(kObjMsgCreate, port_, &td);
  ASSERT_GT(made, 0);
  const ObjectRecord* r = At(int16_t(made - 1));
  EXPECT_EQ(ArcVerticalRadius(r), 30 * kPx) << "made non-negative";
  EXPECT_EQ(r->flags & (kObjArcNoStart | kObjArcNoEnd | kObjSelected), kObjArcNoStart | kObjArcNoEnd | kObjSelected);
  EXPECT_EQ(+r->bounds.top, -20 * kPx);
  EXPECT_EQ(+r->bounds.bottom, 10 * kPx);
  // These two messages are answered without a data block, so null is accepted for them.
  EXPECT_EQ(ArcObjectProc(kObjMsgYesNo, port_, nullptr), 0);
  EXPECT_EQ(ArcObjectProc(kObjMsgRefitBounds, port_, nullptr), 1);
}

// With corner 1 and no creation under way, a step changes the end angle to the direction of the
// mouse from the centre, kept between 0 and a full turn: straight left gives 69120, not -23040.
TEST_F(Arcs, DraggedAngleFollowsTheMouse) {
  const struct {
    LPoint mouse;
    int32_t angle;
  } cases[] = {{{0, 2560}, 23040}, {{2560, 0}, 46080}, {{0, -2560}, 69120}, {{-2560, 2560}, 11520}};
  for (const auto& c : cases) {
    TrackData td;
    InitTrackData(&td);
    SetArcGeometry(&td.element, LPoint{0, 0}, 2560, 2560, 0, 100);
    td.corner = 1;
    td.current = c.mouse;
    ASSERT_EQ(ArcTrackProc(kObjMsgTrackStep, port_, &td), 1);
    EXPECT_EQ(ArcEndAngle(&td.element), c.angle) << +c.mouse.v << "," << +c.mouse.h;
  }
}

// The dashed outline runs along the sweep only, never the radii of a wedge.
TEST_F(Arcs, DashesFollowOnlyTheSweep) {
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 200, 200};
  ASSERT_EQ(pwml_QTNewGWorld(&world, 0, &bounds, nullptr, nullptr, 0), 0);
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  const GrafPtr g = reinterpret_cast<GrafPtr>(world);
  pwml_MacSetPort(g);
  const HDC dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(g)));
  ObjectRecord r{};
  auto* a = reinterpret_cast<ObjectAttributes*>(r.attributes);
  InitDefaultObjectAttributes(a, nullptr);
  a->lineStyle = 4;
  a->lineWidth = 3 * 256;
  // Without a window record a pixel is 256 units: radius 80 pixels about (100, 100).
  SetArcGeometry(&r, LPoint{100 * 256, 100 * 256}, 80 * 256, 80 * 256, 0, 23040);
  DashedArcOutline(g, &r);
  // GetPixel returns 0xFFFFFFFF for a point it cannot read; the mask turns that into white, so
  // such a point never counts as black.
  auto black = [dc](int x, int y) { return (GetPixel(dc, x, y) & 0xFFFFFF) == 0; };
  int onSweep = 0, onRadii = 0;
  // One probe per degree along the quarter. More than 20 black ones show that something was drawn,
  // and fewer than 80 that there are gaps.
  for (int k = 0; k < 90; ++k) {
    const double t = k * 3.141592653589793 / 180;
    onSweep += black(int(100 + 80 * std::sin(t)), int(100 - 80 * std::cos(t)));
  }
  // The probes stay 5 pixels away from the centre and from the sweep at 80, so the 3 pixel wide
  // dashes at the ends of the arc are not taken for a radius.
  for (int d = 5; d < 75; ++d) onRadii += black(100, 100 - d) + black(100 + d, 100);
  EXPECT_GT(onSweep, 20);
  EXPECT_LT(onSweep, 80) << "dashed, not solid";
  EXPECT_EQ(onRadii, 0);
  // The earlier port is made current again before the world is disposed of, so the current port
  // never refers to a world that is gone.
  pwml_MacSetPort(saved);
  pwml_DisposeGWorld(world);
}

}  // namespace

/*
 * Tests the rectangle, oval and round rectangle by sending messages to their object procedures and
 * reading back what comes out. Drawing tests add a shape, draw it and sample pixels; PostScript
 * and PDF tests compare the text lines gathered in sink_. Further tests cover paths and hit
 * testing, taking over a tracked rectangle, and dragging a round corner with scripted mouse input.
 * The last fixture turns GDI+ off and samples an offscreen world instead. Rectangles are given as
 * top, left, bottom, right and PxPt takes the vertical value first, while pixel reads take x
 * before y.
 */
#include "objects/kinds/box_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/hit_test.h"
#include "objects/kinds/gradient_fill.h"
#include "objects/undo_services.h"
#include "objects/track_data.h"
#include "platform/input/input.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kGreen;
using pwtest::kPx;
using pwtest::Near;
using pwtest::kRed;
using pwtest::Px;
using pwtest::PxPt;

class BoxShapes : public pwtest::ShapeFixture {};

// Every box kind draws its fill inside and its frame on the edge, on the GDI+ road.
TEST_F(BoxShapes, FillInsideFrameOnTheEdge) {
  // One table drives the three kinds through the same checks, so the box, the colours and the
  // frame width are equal and just the corner check depends on the kind.
  const struct {
    const char* name;
    uint16_t kind;
    ObjectProc proc;
  } kinds[] = {{"rect", kKindRect, RectObjectProc},
               {"oval", kKindOval, OvalObjectProc},
               {"round rect", kKindRoundRect, RoundRectObjectProc}};
  for (const auto& k : kinds) {
    // The shapes share one place on the image. Without the wipe, pixels of the previous kind could
    // satisfy the checks of the next.
    image_.fill(Qt::white);
    const int16_t i = AddShape(k.kind, k.proc, Px(50, 50, 150, 250), kRed, kBlue, 4);
    // The corner has to be large enough to clear the pixel (51, 51) read below. With a corner of a
    // pixel or two the frame would still cover it.
    if (k.kind == kKindRoundRect) AttributesOf(i)->cornerSize = int16_t(48 * kPx);
    EXPECT_EQ(Draw(i), 1) << k.name;
    EXPECT_TRUE(Near(At(150, 100), Qt::red)) << k.name << " middle";
    EXPECT_TRUE(Near(At(150, 50), Qt::blue)) << k.name << " top edge";
    EXPECT_TRUE(Near(At(150, 150), Qt::blue)) << k.name << " bottom edge";
    EXPECT_TRUE(IsWhite(150, 40)) << k.name << " above";
    // The corner: inside the rectangle's frame, outside the oval and the rounded corner.
    EXPECT_EQ(IsWhite(51, 51), k.kind != kKindRect) << k.name << " corner";
  }
}

// Shadow style 1 draws a copy first at its offset; style 2 an outline a third as wide over it.
TEST_F(BoxShapes, ShadowsBehindAndOver) {
  // The square runs from 50 to 110 and its shadow, 20 pixels further, from 70 to 130. So (125,
  // 125) is reached by the shadow alone, (80, 80) lies in both and shows which one is on top, and
  // (40, 125) is left of both.
  const int16_t i = AddShape(kKindRect, RectObjectProc, Px(50, 50, 110, 110), kRed, kBlue, 6);
  ObjectAttributes* a = AttributesOf(i);
  a->shadowOn = 1;
  a->shadowPattern = 3;
  a->shadowColor = kGreen;
  a->shadowDx = a->shadowDy = 15;  // points: 20 pixels
  ASSERT_EQ(Draw(i), 1);
  EXPECT_TRUE(Near(At(125, 125), Qt::green)) << "the shadow beyond the object";
  EXPECT_TRUE(Near(At(80, 80), Qt::red)) << "the object over its shadow";
  EXPECT_TRUE(IsWhite(40, 125)) << "nothing left of the shadow";

  image_.fill(Qt::white);
  // The pattern and the offsets set for style 1 stay in the attributes; just the style changes and
  // the colour is set again.
  a = AttributesOf(i);
  a->shadowOn = 2;
  a->shadowColor = kGreen;
  ASSERT_EQ(Draw(i), 1);
  // Antialiased: the thin copy covers most of the two pixels about the edge.
  EXPECT_GT(At(50, 80).green(), 150) << "the outline copy on the edge";
  EXPECT_LT(At(50, 80).blue(), 100);
  // With a frame of 6 the copy is 2 wide, and both are centred on the edge at x = 50. The copy
  // therefore covers x = 50 but leaves the frame's outer part at x = 48 blue.
  EXPECT_TRUE(Near(At(48, 80), Qt::blue)) << "the wider frame shows beside it";
  EXPECT_TRUE(Near(At(80, 80), Qt::red));
}

// The rotation code turns the shape about its centre: 145 by 45 degrees, 100 and below not.
TEST_F(BoxShapes, RotationAboutTheCentre) {
  // The square's centre is (150, 150) and its half side 50. Turned by 45 degrees it holds the
  // points whose x and y distances from the centre add up to less than about 70.7. The corner
  // pixel (105, 105) gives 45 + 45 = 90 and falls out; the tip pixel (150, 85) gives 65 and comes
  // in.
  const struct {
    uint16_t code;
    bool cornerFilled, tipFilled;
  } cases[] = {{0, true, false}, {100, true, false}, {145, false, true}};
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    const int16_t i = AddShape(kKindRect, RectObjectProc, Px(100, 100, 200, 200), kRed, pwtest::ShapeFixture::kNone, 0);
    At(i)->rotation = c.code;
    ASSERT_EQ(Draw(i), 1);
    EXPECT_EQ(Near(At(105, 105), Qt::red), c.cornerFilled) << c.code;
    // Turned by 45 degrees, the corner reaches 70 pixels above the centre.
    EXPECT_EQ(Near(At(150, 85), Qt::red), c.tipFilled) << c.code;
    EXPECT_TRUE(Near(At(150, 150), Qt::red)) << c.code;
  }
}

// Tells apart the two results of an oval that leaves no pixels. With the GDI+ switch off the
// procedure still answers 1, while a null graphics or a zero device context makes it answer 0.
TEST_F(BoxShapes, OvalWithoutTheGdipRoadDrawsNothing) {
  const int16_t i = AddShape(kKindOval, OvalObjectProc, Px(50, 50, 150, 250), kRed, kBlue, 4);
  SetGdipSwitch(false);
  EXPECT_EQ(Draw(i), 1);
  EXPECT_EQ(ChangedPixels(), 0);
  SetGdipSwitch(true);
  PushCurrentGraphics(nullptr);
  EXPECT_EQ(Draw(i), 0) << "no graphics to draw on";
  // The null graphics has to come off the stack before the next case, or the 0 expected there
  // could still stem from it and not from the missing device context.
  PopCurrentGraphics();
  Record()->currentDC = 0;
  EXPECT_EQ(Draw(i), 0) << "no output record";
  Record()->currentDC = dc_;
}

// Asks each kind for its path with both values of the flag. Flag 0 gives the path at the object's
// place, x 20 and y 10; flag 1 moves it to the origin. The size stays 100 by 50 in both cases.
TEST_F(BoxShapes, PathsOfMessage130) {
  const int16_t rect = AddShape(kKindRect, RectObjectProc, Px(10, 20, 60, 120), kRed, kBlue, 1);
  const int16_t oval = AddShape(kKindOval, OvalObjectProc, Px(10, 20, 60, 120), kRed, kBlue, 1);
  const int16_t round = AddShape(kKindRoundRect, RoundRectObjectProc, Px(10, 20, 60, 120), kRed, kBlue, 1);
  AttributesOf(round)->cornerSize = 24 * kPx;
  for (int16_t i : {rect, oval, round}) {
    for (int16_t flag : {0, 1}) {
      PathBlock b{At(i), nullptr, flag};
      ASSERT_EQ(CallProcIfValid(At(i)->proc, kObjMsgMakePath, port_, &b), 1);
      pwgdiplus::RectF box;
      b.path->GetBounds(&box);
      EXPECT_NEAR(box.X, flag ? 0 : 20, 0.5) << i;
      EXPECT_NEAR(box.Y, flag ? 0 : 10, 0.5) << i;
      EXPECT_NEAR(box.Width, 100, 0.5) << i;
      EXPECT_NEAR(box.Height, 50, 0.5) << i;
      // The procedure hands the new path over to the caller, so each pass of the loop has to
      // delete its own.
      delete b.path;
    }
  }
  // The hit test reads the same path: the rounded corner's cut-off is outside.
  EXPECT_EQ(HitAt(round, PxPt(35, 70)), kHitInterior);
  // This point lies just 200 units in from the top and left edges. It is inside the bounding box
  // but beyond the rounding, so a test against the box alone would report a hit.
  EXPECT_EQ(HitAt(round, LPoint{10 * kPx + 200, 20 * kPx + 200}), kHitNone);
}

// ---- PostScript and PDF ----

std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

// With neither fill nor frame both messages answer 1 and leave the sink untouched, without even
// the InitPSElement line that starts the other sequences.
TEST_F(BoxShapes, NothingToPaintEmitsNothing) {
  const int16_t i = AddShape(kKindRect, RectObjectProc, Px(0, 0, 10, 10), kNone, kNone, 0);
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_EQ(Send(i, kObjMsgPDF), 1);
  // A pen without width is no line either.
  AttributesOf(i)->linePattern = 3;
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_TRUE(sink_.lines.empty()) << sink_.Joined();
}

// The path starts at the top left corner, passes the top right, bottom right and bottom left, and
// returns to its start explicitly. Points are written vertical value first. The closing operator
// repeats the number given to PSBeginShape, here 1015 for a shape with both fill and frame.
TEST_F(BoxShapes, RectPostScript) {
  const int16_t i = AddShape(kKindRect, RectObjectProc, LRect{100, 200, 300, 400}, kRed, kBlue, 1);
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_EQ(sink_.lines, Lines({"InitPSElement", "PSEmitComment Rect", "PSBeginShape 1015",
                                "PSOperatorProc 1010 (100, 200)", "PSOperatorProc 1011 (100, 400)",
                                "PSOperatorProc 1011 (300, 400)", "PSOperatorProc 1011 (300, 200)",
                                "PSOperatorProc 1011 (100, 200)", "PSOperatorProc 1015"}));
  // Nothing to paint: no path.
  sink_.lines.clear();
  // The sink's answer to PSBeginShape decides how the procedure goes on. On kPSNewPath it ends
  // there, with no points and no closing operator, and still answers 1.
  sink_.beginShapeAnswer = kPSNewPath;
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_EQ(sink_.lines, Lines({"InitPSElement", "PSEmitComment Rect", "PSBeginShape 1016"}));
}

// The nine lines are three of introduction, the starting point, four curves and the closing
// operator. The box is 5120 wide, so the path starts at the middle of its top edge, (0, 2560).
// With a frame but no fill the number is 1014.
TEST_F(BoxShapes, OvalPostScriptFromTheArcPolygon) {
  const int16_t i = AddShape(kKindOval, OvalObjectProc, LRect{0, 0, 2560, 5120}, kNone, kBlue, 1);
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  ASSERT_EQ(sink_.lines.size(), 9u) << sink_.Joined();
  EXPECT_EQ(sink_.lines[2], "PSBeginShape 1014");
  EXPECT_EQ(sink_.lines[3], "PSOperatorProc 1010 (0, 2560)") << "the top of the ellipse";
  for (int k = 4; k < 8; ++k) EXPECT_EQ(sink_.lines[k].rfind("PSOperatorProc 1012 ", 0), 0u) << sink_.lines[k];
  EXPECT_EQ(sink_.lines[8], "PSOperatorProc 1014");

  // Without the arc polygon: the element with 1016.
  ShapeKindServices s = GetShapeKindServices();
  // The services are shared by all shapes, so the full set is kept and put back right after the
  // send, before the result is compared.
  const ShapeKindServices saved = s;
  s.makeArcPolygon = nullptr;
  SetShapeKindServices(s);
  sink_.lines.clear();
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  SetShapeKindServices(saved);
  EXPECT_EQ(sink_.lines, Lines({"InitPSElement", "PSEmitComment Oval", "PSBeginShape 1014", "PSOperatorProc 1016"}));
}

// The corner size is the full width of the rounding, not its radius. The box is 5120 high, so the
// oversized corner of 16384 becomes 2560. The path then starts half of that, 1280, to the right of
// the left edge, and the top right arc gets a box 2560 square: 30720 - 2560 = 28160.
TEST_F(BoxShapes, RoundRectPostScriptLimitsItsCorner) {
  // 20 by 100 points with a 64-point corner: the corner becomes 10 points.
  const int32_t top = 2560, left = 5120;
  const int16_t i = AddShape(kKindRoundRect, RoundRectObjectProc, LRect{top, left, top + 5120, left + 25600}, kRed,
                             kNone, 0);
  AttributesOf(i)->cornerSize = 64 * 256;
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  ASSERT_GE(sink_.lines.size(), 5u) << sink_.Joined();
  EXPECT_EQ(sink_.lines[1], "PSEmitComment Round rect");
  EXPECT_EQ(sink_.lines[3], "PSOperatorProc 1010 (2560, 6400)") << "left + 1280";
  EXPECT_EQ(sink_.lines[5], "EmitArcCurves (2560, 28160, 5120, 30720) 0 23040");
  EXPECT_EQ(sink_.lines.back(), "PSOperatorProc 1013");
  // Half the shorter side is not a general limit: 64 is more than half of 100 and is kept all the
  // same, as it does not exceed the side.
  EXPECT_EQ(LimitedRoundRectCorner(LRect{0, 0, 100, 100}, 64), 64) << "a corner that fits stays";
}

// Follows the order fill, clipped pictograph, frame. The frame comes after the clip has been
// restored, so the outer half of its line is not cut off. The three saved states, for the object,
// the clip and the pictograph, are each matched by a restore.
TEST_F(BoxShapes, PdfSequence) {
  const int16_t i = AddShape(kKindRect, RectObjectProc, Px(0, 0, 30, 60), kRed, kBlue, 1);
  AttributesOf(i)->fillMode = 55;  // a pictograph fill
  EXPECT_EQ(Send(i, kObjMsgPDF), 1);
  EXPECT_EQ(sink_.lines, Lines({"PdfSetGraphicsState 1003", "PdfSaveState", "PdfEmitComment Rect",
                                "PdfGraphicsPaint 1001 closed [0 0 60 30]", "PdfEmitComment Clipping Rect",
                                "PdfSaveState", "PdfGraphicsPaint 1000 closed [0 0 60 30]", "PdfClip",
                                // The pictograph inside the clip (it has no drawing here).
                                "InitPSElement", "PdfEmitComment Picto", "PdfSaveState", "PdfRestoreState",
                                "PdfRestoreState", "PdfGraphicsPaint 1002 closed [0 0 60 30]", "PdfRestoreState"}));
  // Mode 1000 answers 0; a failing state set-up its status.
  sink_.lines.clear();
  sink_.pdfMode = kPdfPaintNone;
  EXPECT_EQ(Send(i, kObjMsgPDF), 0);
  // The paint mode is still kPdfPaintNone, which alone gave 0. The answer 4 therefore shows that a
  // failing status takes precedence over the mode.
  sink_.pdfStatus = 4;
  EXPECT_EQ(Send(i, kObjMsgPDF), 4);
  // The oval and the rounded rectangle share the "Oval" comments.
  sink_.pdfStatus = 0;
  sink_.pdfMode = -1;
  sink_.lines.clear();
  const int16_t round = AddShape(kKindRoundRect, RoundRectObjectProc, Px(0, 0, 30, 60), kNone, kBlue, 1);
  EXPECT_EQ(Send(round, kObjMsgPDF), 1);
  EXPECT_EQ(sink_.lines[2], "PdfEmitComment Oval");
}

// ---- tracking ----

TEST_F(BoxShapes, TakingTheTrackedRectangle) {
  // Each procedure turns the tracked rectangle into an element of its own kind. The round
  // rectangle also gets a starting corner of 8192 units, where the other two have 0.
  const struct {
    ObjectProc proc;
    uint16_t kind;
    int16_t corner;
  } cases[] = {{RectObjectProc, kKindRect, 0}, {OvalObjectProc, kKindOval, 0}, {RoundRectObjectProc, kKindRoundRect, 8192}};
  for (const auto& c : cases) {
    TrackData td;
    InitTrackData(&td);
    td.trackedRect = Px(1, 2, 3, 4);
    EXPECT_EQ(c.proc(kObjMsgPrepareCreation, port_, &td), 1);
    // The unary plus passes a copy of the value, because EXPECT_EQ takes its arguments by
    // reference and would otherwise bind to the field itself.
    EXPECT_EQ(+td.element.kind, c.kind);
    EXPECT_EQ(+td.element.geometry.right, 4 * kPx);
    EXPECT_EQ(+reinterpret_cast<ObjectAttributes*>(td.element.attributes)->cornerSize, c.corner);
  }
}

// Feeds the reshape message from scripted mouse input. The installed source is a member of the
// fixture, so TearDown takes it out again before the member is destroyed.
class RoundRectReshape : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    pwinput::InstallSource(&input_);
  }
  void TearDown() override {
    pwinput::InstallSource(nullptr);
    ShapeFixture::TearDown();
  }
  // Presses at (x, y), drags to each point and lets go at the last.
  void Drag(POINT from, std::vector<POINT> to) {
    // The button is down in the first frame and at every point of the drag. The last frame repeats
    // the final point with no button, which is the release. The list of points must not be empty,
    // because back() is called on it.
    std::vector<pwinput::ScriptedInputSource::Frame> frames{{from, {VK_LBUTTON}, 2}};
    for (POINT p : to) frames.push_back({p, {VK_LBUTTON}, 4});
    frames.push_back({to.back(), {}, 1});
    input_.Play(frames);
  }
  pwinput::ScriptedInputSource input_;
};

TEST_F(RoundRectReshape, TheCornerFollowsTheVerticalDrag) {
  // The corner starts at 16 pixels and changes by the vertical distance from the press at y = 100.
  // Ending at 110 gives 16 + 10 = 26 pixels; ending at 20 would give 16 - 80 = -64, which is held
  // at 0.
  const struct {
    const char* name;
    int toY;
    int16_t corner;
  } cases[] = {{"down 10 pixels", 110, int16_t(16 * kPx + 10 * kPx)},
               {"up past the start", 20, 0}};
  for (const auto& c : cases) {
    const int16_t i = AddShape(kKindRoundRect, RoundRectObjectProc, Px(50, 50, 150, 250), kRed, kBlue, 1);
    AttributesOf(i)->cornerSize = int16_t(16 * kPx);
    // The point halfway shows that the distance is measured from the press and not summed up:
    // passing 105 on the way to 110 adds 10 pixels, not 15.
    Drag(POINT{250, 100}, {POINT{250, (100 + c.toY) / 2}, POINT{250, c.toY}});
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;
    e.record = At(i);
    SetElementPoint(&e, PxPt(100, 250));
    EXPECT_EQ(RoundRectObjectProc(kObjMsgReshapePoints, port_, &e), 1) << c.name;
    EXPECT_EQ(+AttributesOf(i)->cornerSize, c.corner) << c.name;
  }
}

}  // namespace

namespace {

// The QuickDraw road paints into the current port: a 32-bit offscreen world stands for the
// window's pixels while the page port gives the coordinates.
class QuickDrawRoad : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    const Rect bounds{0, 0, 300, 400};
    ASSERT_EQ(pwml_QTNewGWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    // The world has to be the current port before the erase, since QuickDraw calls paint into
    // whichever port is current.
    pwml_MacSetPort(reinterpret_cast<GrafPtr>(world_));
    pwml_EraseRect(&bounds);
    worldDC_ = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world_))));
    SetGdipSwitch(false);
    savedServices_ = GetObjectUndoServices();
    ObjectUndoServices s = savedServices_;
    // Just chart 9 has a frame, the square from 0 to 100 pixels. Any other id answers false, which
    // stands for a chart without a frame.
    s.getChartFrame = [](GrafPtr, int16_t id, LRect* out) {
      if (id != 9) return false;
      *out = Px(0, 0, 100, 100);
      return true;
    };
    SetObjectUndoServices(s);
  }
  void TearDown() override {
    SetObjectUndoServices(savedServices_);
    // The world is still the current port here, so the page port is set back before the world is
    // disposed of.
    pwml_MacSetPort(port_);
    pwml_DisposeGWorld(world_);
    ShapeFixture::TearDown();
  }
  bool Painted(int x, int y) { return (GetPixel(worldDC_, x, y) & 0xFFFFFF) != 0xFFFFFF; }
  // Looks at every second pixel in both directions, so the result is a number of samples. The
  // tests use it to see whether anything was painted at all.
  int PaintedCount() {
    int n = 0;
    for (int y = 0; y < 300; y += 2)
      for (int x = 0; x < 400; x += 2) n += Painted(x, y);
    return n;
  }
  GWorldPtr world_ = nullptr;
  HDC worldDC_ = 0;
  ObjectUndoServices savedServices_{};
};

// The usual box starts at 120 down and 150 across, wholly outside the frame of chart 9, so
// limiting it to that frame leaves nothing to paint, though the draw still answers 1. Chart 3 has
// no frame, and the same flag then has no effect.
TEST_F(QuickDrawRoad, FillFrameAndTheChartFrame) {
  const struct {
    const char* name;
    uint16_t kind;
    ObjectProc proc;
    uint32_t flags;
    int16_t chartId;
    bool inside, drawn;
  } cases[] = {
      {"rect", kKindRect, RectObjectProc, 0, 0, false, true},
      {"round rect", kKindRoundRect, RoundRectObjectProc, 0, 0, false, true},
      {"rect inside its chart frame", kKindRect, RectObjectProc, kObjLimitedToChartFrame, 9, true, true},
      {"rect missing its chart frame", kKindRect, RectObjectProc, kObjLimitedToChartFrame, 9, false, false},
      {"chart without a frame: unclipped", kKindRect, RectObjectProc, kObjLimitedToChartFrame, 3, false, true},
  };
  for (const auto& c : cases) {
    const Rect all{0, 0, 300, 400};
    pwml_EraseRect(&all);
    const int16_t i = AddShape(c.kind, c.proc, Px(120, 150, 200, 300), kRed, kBlue, 3);
    At(i)->flags |= c.flags;
    At(i)->chartId = c.chartId;
    // Moves the shape to 20 to 80 pixels, fully within the chart frame, so that its fill and its
    // frame line both survive the clip.
    if (c.inside) At(i)->geometry = At(i)->bounds = Px(20, 20, 80, 80);
    EXPECT_EQ(Draw(i), 1) << c.name;
    if (!c.drawn) {
      EXPECT_EQ(PaintedCount(), 0) << c.name;
      continue;
    }
    const Rect box = c.inside ? Rect{20, 20, 80, 80} : Rect{120, 150, 200, 300};
    const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
    EXPECT_TRUE(Painted(midX, midY)) << c.name << " inside";
    EXPECT_TRUE(Painted(midX, box.top)) << c.name << " the frame on the edge";
    EXPECT_FALSE(Painted(midX, box.top - 4)) << c.name << " above";
  }
}

TEST_F(QuickDrawRoad, GradientBandsStepThroughTheColours) {
  const int16_t i = AddShape(kKindRect, RectObjectProc, Px(50, 50, 150, 250), kRed, pwtest::ShapeFixture::kNone, 0);
  ObjectAttributes* a = AttributesOf(i);
  a->fillBackColor = kBlue;
  a->fillMode = 0x81;
  a->fillParam1 = 0x07;  // x 50 %, y 0 %: horizontal bands down from the top
  a->fillParam2 = 32;
  // The depth is a setting outside the fixture. It is returned to 0 straight after the draw, so
  // that it does not carry over into other tests.
  SetGradientScreenDepth(32);
  ASSERT_EQ(Draw(i), 1);
  SetGradientScreenDepth(0);
  // The samples lie a few pixels inside the shape's edges at 50 and 150. A COLORREF holds red in
  // its lowest byte and blue in the third, so the checks compare the two and need no exact band
  // colour.
  const COLORREF top = GetPixel(worldDC_, 150, 52), bottom = GetPixel(worldDC_, 150, 147);
  // The centre at the top edge runs the bands from the second colour there to the first.
  EXPECT_GT((top >> 16) & 0xFF, top & 0xFF) << "blue at the top";
  EXPECT_GT(bottom & 0xFF, (bottom >> 16) & 0xFF) << "red at the bottom";
  EXPECT_FALSE(Painted(150, 40)) << "clipped to the shape";
  EXPECT_FALSE(Painted(150, 160));
}

}  // namespace

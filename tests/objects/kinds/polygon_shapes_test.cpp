/*
 * Exercises polygons and sets of separate segments by sending them object messages, then checks
 * the pixels, the recorded PostScript and PDF lines, and the points left in the data handle. The
 * first fixture builds its shapes directly; the second plays scripted mouse input through the
 * polygon tool and vertex dragging. Two coordinate orders meet here: LPoint, Point and PxPt put
 * the vertical first, while POINT and the pixel reader At(x, y) put the horizontal first. The
 * recorder keeps adding lines, so a loop that checks sink_.lines clears it for each case.
 */
#include "objects/kinds/polygon_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/hit_test.h"
#include "objects/mouse_editing.h"
#include "objects/polygon_build.h"
#include "objects/track_data.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/uisink/uisink.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kPx;
using pwtest::Near;
using pwtest::kRed;
using pwtest::Px;
using pwtest::PxPt;

class PolygonShapes : public pwtest::ShapeFixture {
 protected:
  // Builds a shape whose box follows from its points. AddShape gets an empty rectangle, so the
  // points must be attached before UpdateLPointHandleBounds can work the box out. The extra flags
  // are OR-ed in, which keeps whatever AddShape has set. A kind other than kKindPolygon gets
  // PolylineObjectProc.
  int16_t Shape(uint16_t kind, const std::vector<LPoint>& points, uint8_t fill, uint8_t line, int widthPx,
                uint32_t flags = 0) {
    const int16_t i = AddShape(kind, kind == kKindPolygon ? PolygonObjectProc : PolylineObjectProc, {}, fill, line,
                               widthPx);
    SetPoints(i, points);
    At(i)->flags |= flags;
    UpdateLPointHandleBounds(list_, i);
    return i;
  }
  // Reads the handle as 32-bit little-endian pairs, vertical then horizontal, 8 bytes a point: 24
  // bytes give 3 points, and the division drops a trailing partial one. The values are relative to
  // the record's origin, which is not added here.
  std::vector<LPoint> PointsOf(int16_t i) {
    Handle h = pwbytes::FromSlot<char*>(At(i)->data);
    std::vector<LPoint> out;
    for (Size k = 0; k < pwml_GetHandleSize(h) / 8; ++k)
      out.push_back({pwbytes::GetI32LE(*h + 8 * k), pwbytes::GetI32LE(*h + 8 * k + 4)});
    return out;
  }
  // A prefix match: rfind from position 0 can succeed only at index 0. A shortened number matches
  // more than one operator, as "PSOperatorProc 101" takes in 1010, 1011 and 1014, so callers pass
  // all four digits.
  int Count(const std::string& prefix) const {
    return int(std::count_if(sink_.lines.begin(), sink_.lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : sink_.lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

// Contour and wireframe lines are open polygons: they fill closed but their frame stays open.
TEST_F(PolygonShapes, AnOpenPolygonFillsClosedButFramesOpen) {
  // The side left open runs from x 50, y 50 to x 250, y 150. At x 200 it lies at y 125, so pixel
  // (200, 90) is inside; at x 150 it lies at y 100, the pixel that turns blue only when closed; at
  // x 100 it lies at y 75, so (100, 120) is outside.
  const std::vector<LPoint> triangle = {PxPt(50, 50), PxPt(50, 250), PxPt(150, 250)};
  for (bool closed : {false, true}) {
    // Both passes draw the same triangle, so the page is whitened to judge each on its own pixels.
    image_.fill(Qt::white);
    const int16_t i = Shape(kKindPolygon, triangle, kRed, kBlue, 4, closed ? kObjPolygonClosed : 0);
    ASSERT_EQ(Draw(i), 1);
    EXPECT_TRUE(Near(At(200, 90), Qt::red)) << closed << " filled inside";
    EXPECT_TRUE(Near(At(150, 50), Qt::blue)) << closed << " the first edge framed";
    EXPECT_EQ(Near(At(150, 100), Qt::blue), closed) << closed << " the closing edge";
    EXPECT_TRUE(IsWhite(100, 120)) << closed << " outside";
  }
}

// Tells open from closed by counting line operators. Three open points need 2 lines; the closed
// flag adds a third, back to the start. Four points whose last equals the first also give 3 lines,
// from the points alone and without the flag.
TEST_F(PolygonShapes, PostScriptOfAPolygonClosesOnlyWhatIsClosed) {
  struct Case {
    const char* name;
    std::vector<LPoint> points;
    uint32_t flags;
    int lineTos;
    std::string last;
  } cases[] = {
      {"open", {{0, 0}, {0, 1000}, {1000, 1000}}, 0, 2, "PSOperatorProc 1011 (1010, 1020)"},
      {"open, ending at its start", {{0, 0}, {0, 1000}, {1000, 1000}, {0, 0}}, 0, 3, "PSOperatorProc 1011 (10, 20)"},
      {"closed", {{0, 0}, {0, 1000}, {1000, 1000}}, kObjPolygonClosed, 3, "PSOperatorProc 1011 (10, 20)"},
  };
  for (const Case& c : cases) {
    sink_.lines.clear();
    const int16_t i = Shape(kKindPolygon, c.points, kRed, kBlue, 1, c.flags);
    // The output must add the origin to each point: (0, 0) is written as (10, 20) and (1000, 1000)
    // as (1010, 1020).
    At(i)->origin = LPoint{10, 20};
    ASSERT_EQ(Send(i, kObjMsgPostScript), 1) << c.name;
    ASSERT_FALSE(sink_.lines.empty());
    EXPECT_EQ(Count("PSEmitComment MacPolygon"), 1) << c.name;
    EXPECT_EQ(Matching("PSOperatorProc 1010"), std::vector<std::string>{"PSOperatorProc 1010 (10, 20)"}) << c.name;
    const std::vector<std::string> lines = Matching("PSOperatorProc 1011");
    EXPECT_EQ(int(lines.size()), c.lineTos) << c.name;
    if (!lines.empty()) {
      EXPECT_EQ(lines.back(), c.last) << c.name;
    }
    EXPECT_EQ(sink_.lines.back(), "PSOperatorProc 1015") << c.name;
  }
}

// Points are taken in pairs, so 3 of them give 3 / 2 = 1 segment. Under element id 0 a vertical or
// horizontal segment grows at both ends by half its width, rounded down: width 3 gives 1, so 0 to
// 1000 becomes -1 to 1001. The growth points outward whichever way the segment runs, hence 1384 to
// -384 for one going from 1000 to 0. Under ids -22 and -60 segments are joined without growth
// while each starts where the last ended.
TEST_F(PolygonShapes, SegmentSetsInPostScript) {
  struct Case {
    const char* name;
    int16_t elementId;
    std::vector<LPoint> points;
    int widthUnits;
    int paths;
    std::vector<std::string> firstPath;
  } cases[] = {
      {"three points make one segment", 0, {{0, 0}, {500, 700}, {900, 900}}, 256, 1,
       {"PSOperatorProc 1010 (0, 0)", "PSOperatorProc 1011 (500, 700)"}},
      {"a vertical segment of width 3 grows a unit at each end", 0, {{0, 0}, {1000, 0}}, 3, 1,
       {"PSOperatorProc 1010 (-1, 0)", "PSOperatorProc 1011 (1001, 0)"}},
      {"a horizontal one of width 768 grows 384", 0, {{0, 1000}, {0, 0}}, 768, 1,
       {"PSOperatorProc 1010 (0, 1384)", "PSOperatorProc 1011 (0, -384)"}},
      {"width 0: nothing to paint", 0, {{5, 0}, {5, 100}}, 0, 0, {}},
      {"chained segments meeting end to start", -22, {{0, 0}, {0, 100}, {0, 100}, {50, 100}}, 256, 1,
       {"PSOperatorProc 1010 (0, 0)", "PSOperatorProc 1011 (0, 100)", "PSOperatorProc 1011 (50, 100)"}},
      {"a chain broken where a segment starts elsewhere", -60, {{0, 0}, {0, 100}, {7, 7}, {50, 100}}, 256, 2,
       {"PSOperatorProc 1010 (0, 0)", "PSOperatorProc 1011 (0, 100)"}},
  };
  for (const Case& c : cases) {
    sink_.lines.clear();
    const int16_t i = Shape(kKindPolyline, c.points, kNone, kBlue, 1);
    At(i)->elementId = c.elementId;
    // Replaces the 1-pixel width given to Shape with the case's raw units, which include 0.
    AttributesOf(i)->lineWidth = int16_t(c.widthUnits);
    ASSERT_EQ(Send(i, kObjMsgPostScript), 1) << c.name;
    EXPECT_EQ(Count("PSEmitComment Poly line"), 1) << c.name;
    // The 1021 and 1022 pair is expected even at width 0, where no path stands between them.
    EXPECT_EQ(Count("PSOperatorProc 1021"), 1) << c.name;
    EXPECT_EQ(sink_.lines.back(), "PSOperatorProc 1022") << c.name;
    EXPECT_EQ(Count("PSOperatorProc 1014"), c.paths) << c.name;
    // Collects operators up to the first 1014, so only the first path is compared point by point;
    // further paths are checked by their number alone.
    std::vector<std::string> first;
    for (const std::string& l : sink_.lines) {
      if (l == "PSOperatorProc 1014") break;
      if (l.rfind("PSOperatorProc 101", 0) == 0) first.push_back(l);
    }
    if (c.paths > 0) {
      EXPECT_EQ(first, c.firstPath) << c.name;
    }
  }
}

// Each of the 501 segments is 10 long and starts where the one before ended, so only the limit can
// split the chain. The 500th ends at 500 * 10 = 5000; the path is painted there and the last
// segment reopens with a move to (0, 5000). That makes 2 moves, 2 paints and 501 lines, 500 of
// them before the first paint.
TEST_F(PolygonShapes, ALongChainIsPaintedEvery500Segments) {
  std::vector<LPoint> points;
  for (int k = 0; k < 501; ++k) {
    points.push_back({0, k * 10});
    points.push_back({0, k * 10 + 10});
  }
  const int16_t i = Shape(kKindPolyline, points, kNone, kBlue, 1);
  At(i)->elementId = -22;
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_EQ(Count("PSOperatorProc 1010"), 2);
  EXPECT_EQ(Count("PSOperatorProc 1011"), 501);
  EXPECT_EQ(Count("PSOperatorProc 1014"), 2);
  const auto at = std::find(sink_.lines.begin(), sink_.lines.end(), "PSOperatorProc 1014");
  EXPECT_EQ(std::count_if(sink_.lines.begin(), at, [](const std::string& l) { return l.rfind("PSOperatorProc 1011", 0) == 0; }),
            500);
  EXPECT_EQ(*(at + 1), "PSOperatorProc 1010 (0, 5000)");
}

TEST_F(PolygonShapes, SegmentsOnTheScreenAndUnderTheMouse) {
  // Two segments and a trailing odd point, which is ignored.
  const int16_t i = Shape(kKindPolyline, {PxPt(50, 20), PxPt(50, 120), PxPt(100, 200), PxPt(150, 200), PxPt(10, 10)},
                          kNone, kBlue, 3);
  ASSERT_EQ(Draw(i), 1);
  EXPECT_TRUE(Near(At(70, 50), Qt::blue));
  EXPECT_TRUE(Near(At(200, 125), Qt::blue));
  EXPECT_TRUE(IsWhite(160, 75)) << "nothing joins the segments";
  EXPECT_TRUE(IsWhite(15, 15)) << "the odd point";
  // At a width of 3 pixels, a point 1 pixel off the line still hits and one 10 pixels off misses.
  // (75, 160) is halfway between the end of the first segment and the start of the second, so a
  // hit there would mean the two were joined.
  struct Hit {
    LPoint at;
    int16_t result;
  } hits[] = {{PxPt(50, 70), 1}, {PxPt(51, 70), 1}, {PxPt(125, 201), 1}, {PxPt(75, 160), 0}, {PxPt(60, 70), 0}};
  for (const Hit& h : hits) EXPECT_EQ(HitAt(i, h.at), h.result) << h.at.v / kPx << "," << h.at.h / kPx;
}

// A paint state the PDF painter refuses is shown as "bad gmode" and answered; a refused painting
// is answered alone (the painter shows its own), and PostScript shows nothing.
TEST_F(PolygonShapes, ASegmentSetShowsARefusedPdfPaintState) {
  const struct {
    const char* name;
    int16_t message, stateStatus, paintStatus;
    int16_t answer;
    size_t boxes;
  } cases[] = {
      {"state refused", kObjMsgPDF, 5, 0, 5, 1},
      {"painting refused", kObjMsgPDF, 0, 6, 6, 0},
      {"written", kObjMsgPDF, 0, 0, 1, 0},
      {"PostScript", kObjMsgPostScript, 5, 0, 1, 0},
  };
  for (const auto& c : cases) {
    // A new sink for each case starts the count of boxes at 0.
    pwui::RecordingSink boxes;
    // Both statuses are set in every case because sink_ outlives the pass: a refusal left from one
    // case would carry into the next.
    sink_.pdfStatus = c.stateStatus;
    sink_.paintStatus = c.paintStatus;
    const int16_t i = Shape(kKindPolyline, {PxPt(50, 20), PxPt(50, 120)}, kNone, kBlue, 3);
    EXPECT_EQ(Send(i, c.message), c.answer) << c.name;
    ASSERT_EQ(boxes.boxes.size(), c.boxes) << c.name;
    if (c.boxes) { EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("bad gmode")) << c.name; }
  }
}

// The fill closes the path; the stroke closes it only for a polygon flagged closed, as the window
// draws it: an open one (a line of a chart's net) keeps its ends apart.
TEST_F(PolygonShapes, PolygonPdfFillsAndStrokesTheClosedPath) {
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed);
    sink_.lines.clear();
    const int16_t i = Shape(kKindPolygon, {PxPt(10, 10), PxPt(10, 50), PxPt(40, 50)}, kRed, kBlue, 1,
                            closed ? kObjPolygonClosed : 0);
    ASSERT_EQ(Send(i, kObjMsgPDF), 1);
    // The brackets hold left, top, width and height in pixels: horizontals 10 to 50 give 40,
    // verticals 10 to 40 give 30. The fill, 1001, must come before the stroke, 1002, so that the
    // frame lies on top.
    const std::vector<std::string> want = {"PdfSetGraphicsState 1003",
                                           "PdfEmitComment Polygon",
                                           "PdfSaveState",
                                           "PdfGraphicsPaint 1001 closed [10 10 40 30]",
                                           closed ? "PdfGraphicsPaint 1002 closed [10 10 40 30]"
                                                  : "PdfGraphicsPaint 1002 open [10 10 40 30]",
                                           "PdfRestoreState"};
    EXPECT_EQ(sink_.lines, want);
  }
  sink_.lines.clear();
  // With neither fill nor line, even the graphics state and the comment are left out, yet the
  // message still answers 1.
  const int16_t bare = Shape(kKindPolygon, {PxPt(10, 10), PxPt(10, 50)}, kNone, kNone, 0);
  EXPECT_EQ(Send(bare, kObjMsgPDF), 1);
  EXPECT_TRUE(sink_.lines.empty()) << "nothing to paint";
}

TEST_F(PolygonShapes, PathsBoundsAndTransforms) {
  const int16_t i = Shape(kKindPolygon, {PxPt(10, 10), PxPt(10, 50), PxPt(40, 50)}, kRed, kBlue, 1, kObjPolygonClosed);
  // Shape computed the box before this change of origin, so it has to be computed again. The
  // bottom becomes 40 + 5 = 45 and the right 50 + 5 = 55.
  At(i)->origin = PxPt(5, 5);
  UpdateLPointHandleBounds(list_, i);
  EXPECT_EQ(At(i)->bounds.top, 15 * kPx - 1) << "the box is seeded one unit above and left of the first point";
  EXPECT_EQ(At(i)->bounds.left, 15 * kPx - 1);
  EXPECT_EQ(At(i)->bounds.bottom, 45 * kPx);
  EXPECT_EQ(At(i)->geometry.right, 55 * kPx);

  // Flag 0 gives the path at its place on the page, 10 + 5 = 15 pixels; flag 1 measures it from
  // the object's own box, so it starts at about 0. The width is 50 - 10 = 40 both ways. The caller
  // owns the path and deletes it.
  for (int16_t flag : {0, 1}) {
    pwgdiplus::GraphicsPath* path = MakePolygonGdipPath(port_, At(i), flag);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetFillMode(), pwgdiplus::FillModeAlternate);
    pwgdiplus::RectF b;
    path->GetBounds(&b);
    EXPECT_NEAR(b.X, flag ? 0.0 : 15.0, 0.01) << flag;
    EXPECT_NEAR(b.Width, 40.0, 0.01) << flag;
    delete path;
  }
  ObjectRecord empty{};
  EXPECT_EQ(MakePolygonGdipPath(port_, &empty, 0), nullptr) << "no points handle";

  // Flipping left to right about the rectangle moves the points and resets the origin.
  ElementData e{};
  e.port = port_;
  e.list = list_;
  e.index = i;
  e.record = At(i);
  // Here 3 selects the left-to-right flip, and words 3 to 6 carry the reference rectangle as top,
  // left, bottom, right. A horizontal h becomes 0 + 100 - h once the origin is folded in: 10 + 5
  // gives 85, 50 + 5 gives 45. The vertical only takes up the origin, 10 + 5 = 15.
  e.word = 3;
  const LRect ref = Px(0, 0, 100, 100);
  e.words[3] = ref.top;
  e.words[4] = ref.left;
  e.words[5] = ref.bottom;
  e.words[6] = ref.right;
  ASSERT_EQ(PolygonObjectProc(kObjMsgRotate, port_, &e), 1);
  EXPECT_EQ(At(i)->origin.h, 0);
  const std::vector<LPoint> flipped = PointsOf(i);
  ASSERT_EQ(flipped.size(), 3u);
  EXPECT_EQ(flipped[0].h, 85 * kPx);
  EXPECT_EQ(flipped[0].v, 15 * kPx);
  EXPECT_EQ(flipped[2].h, 45 * kPx);
  // No extra unit this time: the first point, now at 85, seeds the box, and the smaller 45 of the
  // later points replaces that seed.
  EXPECT_EQ(At(i)->bounds.left, 45 * kPx);

  // A resize maps every point from the old rectangle to the new one.
  TrackData td;
  InitTrackData(&td);
  // The height doubles and the width halves, so vertical 15 becomes 30 and horizontal 85 becomes
  // 42.5, written as 85 * kPx / 2 to keep the half pixel.
  td.previousRect = Px(0, 0, 100, 100);
  td.trackedRect = Px(0, 0, 200, 50);
  ReshapeBlock rb{&td, list_, i, {}};
  ASSERT_EQ(PolygonObjectProc(kObjMsgResize, port_, &rb), 1);
  EXPECT_EQ(PointsOf(i)[0].v, 30 * kPx);
  EXPECT_EQ(PointsOf(i)[0].h, 85 * kPx / 2);
  EXPECT_EQ(At(i)->geometry.top, At(i)->bounds.top);
}

// Each tracking step maps the points from where they were at the start, so steps never compound.
TEST_F(PolygonShapes, ReshapingMapsThePointsFromTheStart) {
  const int16_t i = Shape(kKindPolygon, {PxPt(0, 0), PxPt(0, 100), PxPt(100, 100)}, kRed, kBlue, 1);
  // The box is set by hand to exactly 0 to 100. The computed one would begin one unit before 0,
  // because of how the first point seeds it.
  At(i)->geometry = At(i)->bounds = Px(0, 0, 100, 100);
  TrackData td;
  InitTrackData(&td);
  td.recordAtStart = *At(i);
  td.element = *At(i);
  // dataAtStart is the object's own handle, while the tracked element gets a copy for the steps to
  // write to. Sharing one handle would let a step overwrite the points that the next step maps
  // from.
  td.dataAtStart = At(i)->data;
  td.element.data = pwbytes::ToSlot(CopyHandle(pwbytes::FromSlot<char*>(At(i)->data)));
  // The corner (100, 100) goes to (30, 30), then to (50, 200). A second step working on the first
  // one's result would give (15, 60) instead. At 8 bytes a point, offsets 16 and 20 are the third
  // point and 12 is the second point's horizontal.
  for (LRect step : {Px(0, 0, 30, 30), Px(0, 0, 50, 200)}) {
    td.trackedRect = step;
    ASSERT_EQ(PolygonObjectProc(kObjMsgTrackStep, port_, &td), 1);
  }
  Handle tracked = pwbytes::FromSlot<char*>(td.element.data);
  EXPECT_EQ(pwbytes::GetI32LE(*tracked + 16), 50 * kPx);
  EXPECT_EQ(pwbytes::GetI32LE(*tracked + 20), 200 * kPx);
  EXPECT_EQ(pwbytes::GetI32LE(*tracked + 12), 200 * kPx);
  EXPECT_EQ(PointsOf(i)[2].h, 100 * kPx) << "the object's own points wait for the end";

  td.element.geometry = Px(0, 0, 50, 200);
  ReshapeBlock rb{&td, list_, i, {}};
  ASSERT_EQ(PolygonObjectProc(kObjMsgEndReshape, port_, &rb), 1);
  EXPECT_EQ(PointsOf(i)[2].v, 50 * kPx);
  EXPECT_EQ(PointsOf(i)[2].h, 200 * kPx);
  EXPECT_EQ(At(i)->bounds.right, 200 * kPx);
  // The tracked copy still belongs to the test after the end message, so it is disposed here.
  DisposeHandleChecked(tracked);
}

TEST_F(PolygonShapes, RubberBandFeedbackIsExclusiveOr) {
  // Begin, add and end must run in this order, and the finished handle is the caller's to dispose.
  // Pixel (70, 55) is the middle of the undrawn side from x 120, y 90 to x 20, y 20, so white
  // there rules out both a fill and a closing line.
  BeginPolygonBuild();
  for (Point p : {Point{20, 20}, Point{20, 120}, Point{90, 120}}) AddPolygonBuildPoint(p);
  Handle polygon = EndPolygonBuild();
  ASSERT_NE(polygon, nullptr);
  DrawQDPolygonFeedback(port_, polygon);
  EXPECT_FALSE(IsWhite(70, 20)) << "an edge";
  EXPECT_TRUE(IsWhite(70, 55)) << "not filled, not closed";
  // Drawing the same outline again must restore every pixel, which is how feedback gets erased.
  DrawQDPolygonFeedback(port_, polygon);
  EXPECT_EQ(ChangedPixels(), 0);
  DisposePolygonHandle(polygon);
}

class PolygonTool : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
  }
  void TearDown() override {
    // The tool's state outlives a test, so it is reset or the next test would begin with a polygon
    // in progress. The clock and the input source are uninstalled before the members they refer to
    // are destroyed.
    SetPolygonToolState(0);
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    ShapeFixture::TearDown();
  }
  // Scripts only the destination: the button held there, then a sample without it that ends the
  // drag. The press position is the argument of the tool call that follows, so Drag has to come
  // before that call.
  void Drag(POINT to) {
    input_.Play({{to, {VK_LBUTTON}, 12}, {to, {}, 1}});
  }
  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000, 17};
};

TEST_F(PolygonTool, PressesBuildAPolygonPointByPoint) {
  // The result is the state held before the call: 0 here, and 1 at the end of the test, after a
  // polygon was started.
  EXPECT_EQ(SetPolygonToolState(0), 0) << "no mode yet";
  ASSERT_EQ(StartPolygonObject(port_, Point{20, 10}), 1);
  EXPECT_EQ(GetPolygonToolState(), 1);
  const int16_t i = GetPolygonToolObject();
  ASSERT_GE(i, 0);
  // The unary plus passes a promoted copy, so the macro does not bind a reference to the record's
  // field.
  EXPECT_EQ(+At(i)->kind, +kKindPolygon);
  EXPECT_EQ(ObjectProcById(At(i)->proc), &PolygonObjectProc);
  EXPECT_TRUE(At(i)->flags & kObjSelected);
  Handle points = pwbytes::FromSlot<char*>(At(i)->data);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(points), 8);
  EXPECT_EQ(pwbytes::GetI32LE(*points), 20 * kPx);

  // Releasing at x 80, y 40 adds a corner with vertical 40 and horizontal 80, and the next call
  // starts from that corner. The handle grows by 8 bytes a corner, from 8 to 24.
  Drag(POINT{80, 40});
  ASSERT_EQ(AddPolygonObjectPoint(port_, Point{20, 10}), 1);
  Drag(POINT{80, 90});
  ASSERT_EQ(AddPolygonObjectPoint(port_, Point{40, 80}), 1);
  points = pwbytes::FromSlot<char*>(At(i)->data);
  ASSERT_EQ(pwml_GetHandleSize(points), 24);
  EXPECT_EQ(pwbytes::GetI32LE(*points + 8), 40 * kPx);
  EXPECT_EQ(pwbytes::GetI32LE(*points + 12), 80 * kPx);
  EXPECT_EQ(pwbytes::GetI32LE(*points + 16), 90 * kPx);
  EXPECT_EQ(At(i)->bounds.bottom, 90 * kPx);
  EXPECT_EQ(At(i)->bounds.right, 80 * kPx);

  EXPECT_EQ(SetPolygonToolState(0), 1);
  EXPECT_EQ(GetPolygonToolState(), 0);
  EXPECT_EQ(AddPolygonObjectPoint(port_, Point{40, 80}), 0) << "no polygon being built";
}

// A click that does not move still places its corner; one on the last corner does not, nor does
// any click once the tool's index names an object of another kind.
TEST_F(PolygonTool, APlainClickAddsItsCornerUnlessItIsTheLastOne) {
  ASSERT_EQ(StartPolygonObject(port_, Point{20, 10}), 1);
  const int16_t i = GetPolygonToolObject();
  Drag(POINT{80, 40});
  EXPECT_EQ(AddPolygonObjectPoint(port_, Point{40, 80}), 1);
  // The first click pressed and released at (40, 80) while the last corner was (20, 10), so it
  // counted. This one repeats the corner just placed and is refused, leaving 2 corners in 16
  // bytes.
  Drag(POINT{80, 40});
  EXPECT_EQ(AddPolygonObjectPoint(port_, Point{40, 80}), 0) << "on the last corner";
  EXPECT_EQ(pwml_GetHandleSize(pwbytes::FromSlot<char*>(At(i)->data)), 16);
  At(i)->kind = kKindRect;
  Drag(POINT{90, 60});
  EXPECT_EQ(AddPolygonObjectPoint(port_, Point{60, 90}), 0) << "not a polygon";
  At(i)->kind = kKindPolygon;
  EXPECT_EQ(pwml_GetHandleSize(pwbytes::FromSlot<char*>(At(i)->data)), 16);
}

TEST_F(PolygonTool, DraggingAVertex) {
  struct Case {
    const char* name;
    LPoint click;
    POINT to;
    size_t moved;
    LPoint at;
  } cases[] = {
      {"a middle vertex", PxPt(20, 100), {150, 50}, 1, PxPt(50, 150)},
      {"the first", PxPt(20, 20), {10, 5}, 0, PxPt(5, 10)},
      {"the last", PxPt(80, 100), {120, 90}, 2, PxPt(90, 120)},
  };
  for (const Case& c : cases) {
    const int16_t i = AddShape(kKindPolygon, PolygonObjectProc, {}, kRed, kBlue, 1);
    Handle h = pwml_NewHandle(24);
    const LPoint pts[3] = {PxPt(20, 20), PxPt(20, 100), PxPt(80, 100)};
    std::memcpy(*h, pts, sizeof pts);
    At(i)->data = pwbytes::ToSlot(h);
    UpdateLPointHandleBounds(list_, i);
    // The click is turned from stored units back into pixels, horizontal first for POINT. The
    // button goes down on the vertex, moves to the target and is released there, so a target of
    // {150, 50} is expected as PxPt(50, 150).
    input_.Play({{POINT{int(c.click.h / kPx), int(c.click.v / kPx)}, {VK_LBUTTON}, 3}, {c.to, {VK_LBUTTON}, 12}, {c.to, {}, 1}});
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;  // no record: as the editing engine sends it, found again after the drag
    SetElementPoint(&e, c.click);
    ASSERT_EQ(PolygonObjectProc(kObjMsgReshapePoints, port_, &e), 1) << c.name;
    h = pwbytes::FromSlot<char*>(At(i)->data);
    for (size_t k = 0; k < 3; ++k) {
      const LPoint want = k == c.moved ? c.at : pts[k];
      EXPECT_EQ(pwbytes::GetI32LE(*h + 8 * k), want.v) << c.name << " " << k;
      EXPECT_EQ(pwbytes::GetI32LE(*h + 8 * k + 4), want.h) << c.name << " " << k;
    }
    // An unchanged page also means that the message did not draw the moved polygon itself.
    EXPECT_EQ(ChangedPixels(), 0) << c.name << " the rubber band is gone";
  }
}

// The editing engine's point reshape reaches the vertex drag with the click and the object.
TEST_F(PolygonTool, PointEditingFromTheEngineMovesTheVertex) {
  const int16_t i = AddShape(kKindPolygon, PolygonObjectProc, {}, kRed, kBlue, 1);
  Handle h = pwml_NewHandle(24);
  const LPoint pts[3] = {PxPt(20, 20), PxPt(20, 100), PxPt(80, 100)};
  std::memcpy(*h, pts, sizeof pts);
  At(i)->data = pwbytes::ToSlot(h);
  UpdateLPointHandleBounds(list_, i);
  // x 100, y 20 is the second vertex, PxPt(20, 100). The release at x 150, y 50 must therefore
  // change bytes 8 to 15 only.
  input_.Play({{POINT{100, 20}, {VK_LBUTTON}, 3}, {POINT{150, 50}, {VK_LBUTTON}, 12}, {POINT{150, 50}, {}, 1}});
  ASSERT_EQ(ReshapeObjectPoints(port_, i, PxPt(20, 100)), 1);
  h = pwbytes::FromSlot<char*>(At(i)->data);
  EXPECT_EQ(pwbytes::GetI32LE(*h + 8), 50 * kPx);
  EXPECT_EQ(pwbytes::GetI32LE(*h + 12), 150 * kPx);
  EXPECT_EQ(pwbytes::GetI32LE(*h), 20 * kPx) << "the other vertices stay";
}

}  // namespace

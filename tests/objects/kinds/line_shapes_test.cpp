/*
 * Tests lines and arrows through the messages sent to LineObjectProc and ArrowObjectProc:
 * creation, drawing, PostScript, PDF, path making, flipping, handles and reshaping. The Line
 * helper adds an object with its width in document units, and the tests then look at the record,
 * the painted pixels or the operator calls a sink has written down. Start and end stay in order in
 * the geometry, while the bounds are normalised; many of the checks rest on that difference. The
 * arrow head's arithmetic is tested by itself, without a fixture.
 */
#include "objects/kinds/line_shapes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/hit_test.h"
#include "objects/track_data.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kPx;
using pwtest::Near;
using pwtest::kRed;
using pwtest::Px;
using pwtest::PxPt;

// Points become text as (v, h), the vertical first, so that a failure shows both coordinates.
std::string Pt(LPoint p) { return "(" + std::to_string(p.v) + ", " + std::to_string(p.h) + ")"; }

// The operator layer's own answers: no pen for pattern 1, no width operation for width 0.
class PenAwareSink : public pwfake::TranscriptSink {
 public:
  int16_t PSOperatorProc(int16_t operation, PSElement* e) override {
    // The call is recorded before it is answered, so an operation that gets 0 still appears in the
    // transcript.
    TranscriptSink::PSOperatorProc(operation, e);
    ObjectAttributes a;
    // The attributes are copied out of the element's raw bytes, so reading them does not depend on
    // how those bytes are aligned.
    std::memcpy(&a, e->attributes, sizeof a);
    if (operation == kPSPenPattern) return a.linePattern != 1;
    if (operation == kPSLineWidth) return a.lineWidth != 0;
    return 1;
  }
};

class LineShapes : public pwtest::ShapeFixture {
 protected:
  // The width given to AddShape is replaced by widthUnits, which allows widths smaller than a
  // pixel. The bounds are updated last, since an arrow's depend on the width and the head sizes
  // set before.
  int16_t Line(uint16_t kind, LRect ends, uint8_t fill, uint8_t line, int16_t widthUnits, uint32_t flags = 0) {
    const int16_t i = AddShape(kind, kind == kKindArrow ? ArrowObjectProc : LineObjectProc, ends, fill, line, 1);
    AttributesOf(i)->lineWidth = widthUnits;
    pwbytes::PutU16LE(At(i)->attributes + 16, uint16_t(kNewArrowLength));
    pwbytes::PutU16LE(At(i)->attributes + 18, uint16_t(kNewArrowHalfWidth));
    At(i)->flags |= flags;
    UpdateLineBounds(list_, i);
    return i;
  }
};

TEST(ArrowHeads, WingsStandAcrossTheLineAtItsBase) {
  // The base lies the head's length back from the tip, and the wings stand off it by the half
  // width, at right angles. In the slanted case 3000 * 2048 / 5000 gives 1228 and 4000 * 2048 /
  // 5000 gives 1638, so the base is (1772, 2362). The wing offsets are 819 and 614, which puts
  // wing1 at (953, 2976).
  struct Case {
    const char* name;
    LPoint tip, other;
    std::string base, wing1, wing2;
  } cases[] = {
      {"along h", {0, 25600}, {0, 0}, "(0, 23552)", "(-1024, 23552)", "(1024, 23552)"},
      {"along v", {25600, 0}, {0, 0}, "(23552, 0)", "(23552, 1024)", "(23552, -1024)"},
      {"backwards", {0, 0}, {0, 25600}, "(0, 2048)", "(1024, 2048)", "(-1024, 2048)"},
      // d = (3000, 4000), length 5000: each product truncated toward zero.
      {"slanted", {3000, 4000}, {0, 0}, "(1772, 2362)", "(953, 2976)", "(2591, 1748)"},
  };
  for (const Case& c : cases) {
    ArrowHead h{};
    ASSERT_TRUE(MakeArrowHead(c.tip, c.other, 2048, 1024, &h)) << c.name;
    EXPECT_EQ(Pt(h.tip), Pt(c.tip)) << c.name;
    EXPECT_EQ(Pt(h.base), c.base) << c.name;
    EXPECT_EQ(Pt(h.wing1), c.wing1) << c.name;
    EXPECT_EQ(Pt(h.wing2), c.wing2) << c.name;
  }
  ArrowHead h{};
  EXPECT_FALSE(MakeArrowHead({5, 5}, {5, 5}, 2048, 1024, &h)) << "no direction";
}

TEST_F(LineShapes, ANewArrowHasAHeadAtItsEnd) {
  TrackData td;
  InitTrackData(&td);
  // Equal rectangles stand for a finished drag from (10, 10) to (60, 110).
  td.previousRect = td.trackedRect = Px(10, 10, 60, 110);
  td.element.proc = ObjectProcId(ArrowObjectProc);
  ASSERT_EQ(ArrowObjectProc(kObjMsgPrepareCreation, port_, &td), 1);
  EXPECT_EQ(+td.element.kind, +kKindArrow);
  EXPECT_EQ(ArrowHalfWidthOf(td.element.attributes), 4);
  EXPECT_EQ(ArrowLengthOf(td.element.attributes), 8);
  EXPECT_EQ(td.element.flags & (kObjArrowAtStart | kObjArrowAtEnd), kObjArrowAtEnd);
  const int16_t made = ArrowObjectProc(kObjMsgCreate, port_, &td);
  // The create message returns the new index plus one, so 0 is free to mean that nothing was made;
  // hence made - 1 below.
  ASSERT_GT(made, 0);
  const ObjectRecord* r = At(int16_t(made - 1));
  EXPECT_EQ(+r->kind, +kKindArrow);
  EXPECT_EQ(r->flags & (kObjArrowAtStart | kObjArrowAtEnd), kObjArrowAtEnd);
  // The bounds grow on all sides by the line width and the head's length: 8 at 256 units each is
  // 2048.
  const int32_t grow = AttributesOf(int16_t(made - 1))->lineWidth + 2048;
  EXPECT_EQ(r->bounds.top, 10 * kPx - grow);
  EXPECT_EQ(r->bounds.left, 10 * kPx - grow);
  EXPECT_EQ(r->bounds.bottom, 60 * kPx + grow);
  EXPECT_EQ(r->bounds.right, 110 * kPx + grow);
  // A line is bounded by its ends alone, normalised.
  const int16_t line = Line(kKindLine, Px(60, 110, 10, 10), kNone, kBlue, 512);
  EXPECT_EQ(At(line)->bounds.top, 10 * kPx);
  EXPECT_EQ(At(line)->bounds.right, 110 * kPx);
  EXPECT_EQ(At(line)->geometry.top, 60 * kPx) << "the geometry keeps the start point";
}

TEST_F(LineShapes, PostScriptRulesReachTheirCorners) {
  // A level or upright rule is lengthened by half its width at both ends, in its own direction.
  // Width 768 moves 0 and 1000 to -384 and 1384; width 3 has the half 1, so the upward line runs
  // from 1001 to -1. A slanted line keeps its ends.
  struct Case {
    const char* name;
    LRect ends;
    int16_t width;
    std::vector<std::string> tail;
  } cases[] = {
      {"horizontal, width 768", {0, 0, 0, 1000}, 768,
       {"PSOperatorProc 1005", "PSOperatorProc 1010 (0, -384)", "PSOperatorProc 1011 (0, 1384)", "PSOperatorProc 1014"}},
      {"vertical, drawn upwards", {1000, 5, 0, 5}, 3,
       {"PSOperatorProc 1005", "PSOperatorProc 1010 (1001, 5)", "PSOperatorProc 1011 (-1, 5)", "PSOperatorProc 1014"}},
      {"slanted, unchanged", {0, 0, 700, 1000}, 768,
       {"PSOperatorProc 1005", "PSOperatorProc 1010 (0, 0)", "PSOperatorProc 1011 (700, 1000)", "PSOperatorProc 1014"}},
      {"width 0: only the comment", {0, 0, 0, 1000}, 0, {"PSOperatorProc 1007"}},
  };
  for (const Case& c : cases) {
    // The sink is passed to no call: it collects from the time it is constructed, so it has to
    // exist before Send.
    PenAwareSink sink;
    const int16_t i = Line(kKindLine, c.ends, kNone, kBlue, c.width);
    ASSERT_EQ(Send(i, kObjMsgPostScript), 1) << c.name;
    // Must stop the test here: with fewer lines than the tail, the iterator below would start
    // before the beginning.
    ASSERT_GE(sink.lines.size(), c.tail.size());
    EXPECT_EQ(sink.lines.front(), "PSEmitComment Line") << c.name;
    const std::vector<std::string> tail(sink.lines.end() - long(c.tail.size()), sink.lines.end());
    EXPECT_EQ(tail, c.tail) << c.name;
  }
}

TEST_F(LineShapes, ArrowPostScriptIsAHeadPolygonAndAShortenedLine) {
  PenAwareSink sink;
  const int16_t i = Line(kKindArrow, {0, 0, 0, 25600}, kRed, kBlue, 256, kObjArrowAtEnd);
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  // The polygon runs from one wing to the other, to the tip and back. The line then ends at the
  // head's base, 25600 - 2048 = 23552, and as a level rule it gains half its width of 256 at both
  // ends: -128 and 23680.
  const std::vector<std::string> want = {
      "PSEmitComment Arrow",           "InitPSElement",
      "PSEmitComment MacPolygon",      "PSBeginShape 1015",
      "PSOperatorProc 1010 (-1024, 23552)", "PSOperatorProc 1011 (1024, 23552)",
      "PSOperatorProc 1011 (0, 25600)", "PSOperatorProc 1011 (-1024, 23552)",
      "PSOperatorProc 1015",           "PSEmitComment Line",
      "InitPSElement",                 "PSOperatorProc 1002",
      "PSOperatorProc 1007",           "PSOperatorProc 1005",
      "PSOperatorProc 1010 (0, -128)", "PSOperatorProc 1011 (0, 23680)",
      "PSOperatorProc 1014"};
  EXPECT_EQ(sink.lines, want);
}

// A zero-length arrow has no direction for its heads: none are built and nothing is written.
TEST_F(LineShapes, AZeroLengthArrowHasNoHeads) {
  const int16_t i = Line(kKindArrow, Px(50, 50, 50, 50), kRed, kBlue, 512, kObjArrowAtEnd | kObjArrowAtStart);
  EXPECT_EQ(Draw(i), 1);
  EXPECT_EQ(ChangedPixels(), 0);
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_EQ(Send(i, kObjMsgPDF), 1);
  EXPECT_TRUE(sink_.lines.empty());
  // The path starts null and is allocated by the proc; the test owns it afterwards and deletes it.
  PathBlock b{At(i), nullptr, 0};
  ASSERT_EQ(ArrowObjectProc(kObjMsgMakePath, port_, &b), 1);
  ASSERT_NE(b.path, nullptr);
  EXPECT_EQ(b.path->GetPointCount(), 2) << "the line alone";
  delete b.path;
  // A zero-length line still draws its dot.
  const int16_t dot = Line(kKindLine, Px(50, 50, 50, 50), kNone, kBlue, 4 * kPx);
  EXPECT_EQ(Draw(dot), 1);
  EXPECT_FALSE(IsWhite(50, 50));
}

TEST_F(LineShapes, ArrowsOnTheScreenAndInPdf) {
  const int16_t i = Line(kKindArrow, Px(100, 20, 100, 200), kRed, kBlue, int16_t(3 * kPx), kObjArrowAtEnd);
  // Sizes count 256 units each and a pixel has 192, so 40 becomes 53 pixels. The head's base is
  // thus near x = 147, and at x = 170 the head reaches about 15 pixels to each side, which covers
  // the probe 8 pixels below the line.
  pwbytes::PutU16LE(At(i)->attributes + 16, 40);  // 53 pixels long
  pwbytes::PutU16LE(At(i)->attributes + 18, 20);  // 27 pixels across each side
  ASSERT_EQ(Draw(i), 1);
  // At with two numbers reads the pixel at x, y; with one index it returns the record.
  EXPECT_TRUE(Near(At(170, 108), Qt::red)) << "the head filled";
  EXPECT_TRUE(Near(At(100, 100), Qt::blue)) << "the line";
  EXPECT_TRUE(IsWhite(100, 108)) << "the line is not filled";
  EXPECT_TRUE(IsWhite(205, 100)) << "beyond the tip";
  EXPECT_TRUE(IsWhite(30, 108)) << "no head at the start";

  ASSERT_EQ(Send(i, kObjMsgPDF), 1);
  ASSERT_EQ(sink_.lines.size(), 3u);
  EXPECT_EQ(sink_.lines[0], "PdfEmitComment Arrow");
  EXPECT_EQ(sink_.lines[1], "PdfSetGraphicsState 1003");
  // Head and line leave as one path. The box is left, top, width and height: the head reaches 27
  // pixels above the line, 100 - 27 = 73, and is 53 high.
  EXPECT_EQ(sink_.lines[2], "PdfGraphicsPaint 1003 open [20 73 180 53]");
}

// Without GDI+ the QuickDraw road paints into the current port: an offscreen world stands for
// the window's pixels while the page port gives the coordinates.
TEST_F(LineShapes, TheQuickDrawRoad) {
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 300, 400};
  ASSERT_EQ(pwml_QTNewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
  pwml_EraseRect(&bounds);
  const HDC dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  // The mask drops the top byte. GetPixel returns 0xFFFFFFFF for a point it cannot read, which
  // then counts as unpainted.
  auto painted = [dc](int x, int y) { return (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF; };
  SetGdipSwitch(false);
  const int16_t line = Line(kKindLine, Px(40, 20, 40, 120), kNone, kBlue, int16_t(3 * kPx));
  ASSERT_EQ(Draw(line), 1);
  EXPECT_TRUE(painted(70, 40));
  EXPECT_FALSE(painted(70, 50));
  const int16_t arrow = Line(kKindArrow, Px(150, 20, 150, 200), kRed, kBlue, int16_t(kPx), kObjArrowAtEnd);
  pwbytes::PutU16LE(At(arrow)->attributes + 16, 40);
  pwbytes::PutU16LE(At(arrow)->attributes + 18, 20);
  ASSERT_EQ(Draw(arrow), 1);
  EXPECT_TRUE(painted(170, 158)) << "the head painted";
  EXPECT_TRUE(painted(100, 150)) << "the line";
  EXPECT_FALSE(painted(100, 158));
  EXPECT_FALSE(painted(205, 150)) << "beyond the tip";
  SetGdipSwitch(true);
  // The port is switched back before the world it pointed to is disposed.
  pwml_MacSetPort(port_);
  pwml_DisposeGWorld(world);
}

TEST_F(LineShapes, FlippingKeepsTheHeadsAtTheirEnds) {
  const int16_t i = Line(kKindArrow, Px(10, 10, 30, 90), kRed, kBlue, 256, kObjArrowAtEnd);
  ElementData e{};
  e.port = port_;
  e.list = list_;
  e.index = i;
  e.record = At(i);
  const LRect ref = Px(0, 0, 100, 100);
  e.words[3] = ref.top;
  e.words[4] = ref.left;
  e.words[5] = ref.bottom;
  e.words[6] = ref.right;
  struct Case {
    int16_t code;
    // The rows build on each other, as each starts from the geometry the last one left. Within the
    // 100 by 100 reference, code 3 mirrors h (10 becomes 90), code 2 mirrors v (30 becomes 70),
    // and code 0 makes a quarter turn that takes (70, 10) to (90, 70). Reordering the rows changes
    // the expected ends.
    LRect ends;
  } cases[] = {{3, Px(10, 90, 30, 10)}, {2, Px(90, 90, 70, 10)}, {0, Px(10, 90, 90, 70)}};
  for (const Case& c : cases) {
    e.word = c.code;
    ASSERT_EQ(ArrowObjectProc(kObjMsgRotate, port_, &e), 1);
    const LRect g = At(i)->geometry;
    EXPECT_EQ(Pt({g.top, g.left}), Pt({c.ends.top, c.ends.left})) << c.code << " start";
    EXPECT_EQ(Pt({g.bottom, g.right}), Pt({c.ends.bottom, c.ends.right})) << c.code << " end";
    // The flag stays on the end point because the turn is worked into the geometry, and for the
    // same reason the rotation stays 0.
    EXPECT_EQ(At(i)->flags & (kObjArrowAtStart | kObjArrowAtEnd), kObjArrowAtEnd) << c.code;
    EXPECT_EQ(+At(i)->rotation, 0) << c.code;
  }
}

TEST_F(LineShapes, HandlesAtTheEndsUnlessTheElementHasNone) {
  BeginPortDrawing(port_, 0);
  for (int16_t element : {int16_t(0), kElementLineWithoutHandles}) {
    const int16_t i = Line(kKindLine, Px(50, 50, 150, 250), kNone, kBlue, 256);
    At(i)->elementId = element;
    ElementData e{port_, list_, LineObjectProc, At(i), i, 0, {}};
    EXPECT_EQ(LineObjectProc(kObjMsgHilite, port_, &e), 1);
    // The line itself is not drawn, so changed pixels can come only from the handles. Unhiliting
    // must remove them completely, which also leaves a blank page for the next element.
    EXPECT_EQ(ChangedPixels() > 0, element == 0) << element;
    EXPECT_EQ(!IsWhite(50, 50), element == 0) << element;
    EXPECT_EQ(LineObjectProc(kObjMsgUnhilite, port_, &e), 1);
    EXPECT_EQ(ChangedPixels(), 0) << element;
  }
  EndPortDrawing();
}

TEST_F(LineShapes, GrabbingTheNearerEnd) {
  const int16_t i = Line(kKindLine, Px(10, 10, 50, 90), kNone, kBlue, 256);
  struct Case {
    LPoint click;
    uint8_t corner;
  } cases[] = {{PxPt(10, 80), 5}, {PxPt(45, 50), 5}, {PxPt(12, 12), 4}, {PxPt(30, 50), 4}};
  // Corner 4 is the start and 5 the end, whichever is nearer to the click. The click at (10, 80)
  // is level with the start but only about 41 pixels from the end. The last one, (30, 50), is the
  // exact middle, and the tie goes to the start.
  for (const Case& c : cases) {
    TrackData td;
    InitTrackData(&td);
    ReshapeBlock b{&td, list_, i, c.click};
    LineObjectProc(kObjMsgBeginReshape, port_, &b);
    EXPECT_EQ(+td.corner, +c.corner) << c.click.v / kPx << "," << c.click.h / kPx;
    // Beginning a reshape leaves a handle in the element's data; as the reshape is never finished
    // here, the test disposes of it.
    DisposeHandleChecked(pwbytes::FromSlot<char*>(td.element.data));
  }
}

}  // namespace

/*
 * Drives the PostScript operator procedure code by code and compares the text it writes for paths,
 * line widths, dashes, paint, clips, pictures and placed EPS files. An element carries the input:
 * its points, flags and attributes are set, the procedure is called with a code, and the text
 * lands in the job's buffer. Where the division into separate emits matters, output is diverted to
 * the recording printer escape instead. Page origin, mapping rectangles, canvas port and the
 * operator hook are shared state, so the fixtures reset them after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/core_vars.h"
#include "objects/object_attributes.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "tests/output/ps_job_fixture.h"

namespace pwtest {
namespace {

using namespace pwoutput;

class PSOperators : public PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    PSOutputProc(kDriverBeginDocument, port_, &context_);
    InitPSElement(&e_);
  }
  void TearDown() override {
    // Mapping and canvas port outlast the element, and a leftover mapping would scale the points
    // of the next test.
    Record()->mapRectsOn = 0;
    SetCurrentCanvasPort(nullptr);
    PSJobFixture::TearDown();
  }
  // The element holds its attributes as raw storage; this view lets tests set fields by name.
  ObjectAttributes& A() { return *reinterpret_cast<ObjectAttributes*>(e_.attributes); }
  // The emits of one call, one string each, through the printer's blocks.
  std::vector<std::string> Emits(const std::function<void()>& call) {
    // Sent to the printer, each emit arrives as a block of its own, while the buffer would run
    // them together. Afterwards the job writes to the buffer again, so a test can mix Emits and
    // Out.
    ToPrinter();
    gEscapes.clear();
    call();
    std::vector<std::string> out;
    for (const EscapeCall& c : gEscapes) out.push_back(c.block.substr(2, c.block.size() - 4));
    context_.toBuffer = 1;
    SetPrinterEscapeProc(nullptr);
    return out;
  }
  // The mapping of the port's window: the reference rectangle onto the mapped one.
  void Map(LRect reference, LRect mapped) {
    // Rectangles and points are given vertical first. The ratio of mapped to reference size scales
    // each direction separately.
    Record()->mapPageRect = reference;
    Record()->mapDisplayRect = mapped;
    Record()->mapRectsOn = 1;
  }
  using Lines = std::vector<std::string>;
  PSElement e_;
};

TEST_F(PSOperators, PathAndLineCodesWriteTheirText) {
  // Points are stored vertical first in 256ths and written horizontal first: 1280, 2560 becomes
  // "10 5". Width 512 is 2 points, and three quarters of it is 1.5. Width 1 still comes out as one
  // whole 256th, 0.004, where three quarters would print as 0.003. The result column matters for
  // width 0, whose answer of 0 tells a caller there is no stroke.
  struct Case {
    const char* name;
    int16_t code;
    std::function<void(PSElement&, ObjectAttributes&)> set;
    const char* text;
    int16_t result;
  } cases[] = {
      {"miter limit", kPSMiterLimit, [](PSElement& e, ObjectAttributes&) { e.operands[0] = 10; }, "10.00 M\r", 1},
      {"line join", kPSLineJoin, nullptr, "0 j\r", 1},
      {"move to", kPSMoveTo, [](PSElement& e, ObjectAttributes&) { e.point1 = LPoint{1280, 2560}; }, "10 5 m\r", 1},
      {"line to", kPSLineTo, [](PSElement& e, ObjectAttributes&) { e.point1 = LPoint{-128, 64}; }, "0.25 -0.5 L\r",
       1},
      {"curve to", kPSCurveTo,
       [](PSElement& e, ObjectAttributes&) {
         e.point1 = LPoint{256, 512};
         e.point2 = LPoint{768, 1024};
         e.point3 = LPoint{1280, 1536};
       },
       "2 1 4 3 6 5 c\r", 1},
      {"width 0", kPSLineWidth, nullptr, "", 0},
      // The window draws a point of line width as a pixel of a 96 dpi screen: three quarters of
      // a page point.
      {"width 2", kPSLineWidth, [](PSElement&, ObjectAttributes& a) { a.lineWidth = 512; }, "1.5 w\r", 1},
      {"the thinnest width", kPSLineWidth, [](PSElement&, ObjectAttributes& a) { a.lineWidth = 1; }, "0.004 w\r", 1},
      {"no paint", kPSNewPath, nullptr, "N\r", 1},
      {"1008", 1008, nullptr, "", 1},
      {"1021", 1021, nullptr, "", 1},
      {"1032", 1032, nullptr, "", 1},
      {"fill colour without a document: black", kPSFillColour, nullptr, "0 0 0 1 cmyk\r", 1},
      {"a text code reaches the text writer", kPSShowText, nullptr, "0 0  m () show\r", 1},
  };
  for (const Case& c : cases) {
    // A fresh element for each case, since points and attributes set by one would otherwise reach
    // the next.
    InitPSElement(&e_);
    if (c.set) c.set(e_, A());
    ClearOut();
    EXPECT_EQ(PSOperatorProc(c.code, &e_), c.result) << c.name;
    EXPECT_EQ(Out(), c.text) << c.name;
  }
}

TEST_F(PSOperators, PointsAreMappedAndMovedByThePageOrigin) {
  gPageOrigin = LPoint{2560, 256};
  // The origin is subtracted before conversion: 3840 - 2560 leaves 1280, which is 5 down, and 2816
  // - 256 leaves 2560, which is 10 across.
  e_.point1 = LPoint{2560 + 1280, 256 + 2560};
  PSOperatorProc(kPSMoveTo, &e_);
  EXPECT_EQ(Out(), "10 5 m\r");
  // The element's own point changes, so a second call on it would start from the moved point.
  EXPECT_EQ(int32_t(e_.point1.v), 1280) << "converted in place";
  // With the origin back at zero, only the mapping acts on the next point: the vertical is doubled
  // and the horizontal stays.
  gPageOrigin = LPoint{0, 0};
  Map(LRect{0, 0, 1000, 1000}, LRect{0, 0, 2000, 1000});
  LPoint p{512, 512};
  EXPECT_EQ(PSLocalToPage(&p), 1);
  EXPECT_EQ(int32_t(p.v), 1024);
  EXPECT_EQ(int32_t(p.h), 512);
}

TEST_F(PSOperators, TheLineWidthFollowsTheCanvasMappingsSmallerRatio) {
  // The width takes its scale from the current canvas's mapping, so the port has to be made the
  // canvas first.
  SetCurrentCanvasPort(port_);
  // Four points. Halved and then taken at three quarters it gives 1.5, doubled it gives 6, and
  // unscaled 3. A zero extent on either side must not become a division by zero or a zero width.
  A().lineWidth = 1024;
  struct Case {
    LRect reference, mapped;
    const char* text;
  } cases[] = {
      {{0, 0, 100, 100}, {0, 0, 100, 50}, "1.5 w\r"},  // half the width, then the window's share
      {{0, 0, 100, 100}, {0, 0, 300, 200}, "6 w\r"},   // the smaller of 3 and 2
      {{0, 0, 100, 100}, {0, 0, 0, 50}, "3 w\r"},      // no mapped height: unscaled
      {{0, 0, 0, 100}, {0, 0, 100, 50}, "3 w\r"},      // no reference height: unscaled
  };
  for (const Case& c : cases) {
    Map(c.reference, c.mapped);
    ClearOut();
    EXPECT_EQ(PSOperatorProc(kPSLineWidth, &e_), 1);
    EXPECT_EQ(Out(), c.text);
  }
}

TEST_F(PSOperators, DashesAreWrittenLengthByLength) {
  // The first byte counts the lengths that follow; the bytes after them are unused.
  const uint8_t plain[7] = {2, 15, 10};
  std::memcpy(e_.dash, plain, 7);
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSSetDash, &e_); }), (Lines{"[", "15 ", "10 ", "] 0 d\r"}));
  const uint8_t dotted[7] = {2, 1, 2};
  std::memcpy(e_.dash, dotted, 7);
  // Under 0x20 a first length of 1 is written as 0.24 and a second length of 2 as 0.72.
  e_.dashCopy = 0x20;
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSSetDash, &e_); }), (Lines{"[", "0.24 ", "0.72 ", "] 0 d\r"}));
  const uint8_t three[7] = {3, 3, 2, 1};
  std::memcpy(e_.dash, three, 7);
  // Under 0x10 each length is doubled: 3, 2, 1 become 6, 4, 2.
  e_.dashCopy = 0x10;
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSSetDash, &e_); }), (Lines{"[", "6 ", "4 ", "2 ", "] 0 d\r"}));
  // The same dash under 0x20 halves 3 and 1 to 1.5 and 0.5, but the 2 in second place is again
  // 0.72, so the position of a length matters as well as its value.
  e_.dashCopy = 0x20;
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSSetDash, &e_); }), (Lines{"[", "1.5 ", "0.72 ", "0.5 ", "] 0 d\r"}));
  // A line of width has the window's dashes: lengths of its pen's width, 1.5 points for two.
  std::memcpy(e_.dash, plain, 7);
  e_.dashCopy = 0;
  // Until now the width was 0 and lengths went out as they are. With 1.5 as the factor, 15 becomes
  // 22.5 and 10 becomes 15.
  A().lineWidth = 512;
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSSetDash, &e_); }), (Lines{"[", "22.5 ", "15 ", "] 0 d\r"}));
}

TEST_F(PSOperators, StrokesSetTheirDashAndPutItBack) {
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSStroke, &e_); }), (Lines{"false setoverprint\r", "S\r"}))
      << "no dash: no array and no reset";
  const uint8_t dash[7] = {2, 15, 10};
  std::memcpy(e_.dash, dash, 7);
  // 0x40 brings in the leading "1 J". The last emit undoes both J and the dash array, or they
  // would apply to later strokes on the page.
  e_.dashCopy = 0x40;
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSStroke, &e_); }),
            (Lines{"1 J ", "[", "15 ", "10 ", "] 0 d\r", "false setoverprint\r", "S\r", "0 J [] 0 d\r"}));
  InitPSElement(&e_);
  // A closed path turns S into s, and black turns overprinting on. The spot flag below picks the
  // spelled-out stroke operator instead.
  e_.flags = kPSClosedPath | kPSStrokeBlack;
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSStroke, &e_); }), (Lines{"true setoverprint\r", "s\r"}));
  e_.flags = kPSStrokeSpot;
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSStroke, &e_); }), (Lines{"false setoverprint\r", "stroke\r"}));
}

TEST_F(PSOperators, FillsChooseTheirOperatorFromTheFlagsAndTheFillKind) {
  // In PostScript a fill uses up the current path, so filling and stroking one shape needs the
  // gsave and grestore around the fill to bring the path back for the stroke. The pictograph is
  // bracketed too, and its restored path is then dropped with N. Special kinds leave the fill out:
  // alone they only drop the path, with a stroke they only stroke.
  struct Case {
    const char* name;
    uint8_t pattern, kind;
    int16_t flags;
    int16_t code;
    Lines emits;
  } cases[] = {
      {"closed plain", 3, 0, kPSClosedPath, kPSFill, {"false setoverprint\r", "f\r"}},
      {"open plain", 3, 0, 0, kPSFill, {"false setoverprint\r", "F\r"}},
      {"black overprints", 3, 0, kPSFillBlack, kPSFill, {"true setoverprint\r", "F\r"}},
      {"spot", 3, 0, kPSFillSpot | kPSClosedPath, kPSFill, {"false setoverprint\r", "fill\r"}},
      {"no fill pattern", 1, 0, 0, kPSFill, {}},
      {"special fill", 3, 0x81, 0, kPSFill, {"N\r"}},
      {"pictograph", 3, 50, 0, kPSFill, {"gsave\r", "false setoverprint\r", "F\r", "grestore\r", "N\r"}},
      {"fill and stroke",
       3,
       0,
       0,
       kPSFillStroke,
       {"gsave\r", "false setoverprint\r", "F\r", "grestore\r", "false setoverprint\r", "S\r"}},
      {"special fill and stroke", 3, 4, 0, kPSFillStroke, {"false setoverprint\r", "S\r"}},
  };
  for (const Case& c : cases) {
    InitPSElement(&e_);
    A().fillPattern = c.pattern;
    A().fillMode = c.kind;
    e_.flags = c.flags;
    // The answer is 1 even when nothing is emitted, as for the no-fill pattern.
    EXPECT_EQ(Emits([&] { EXPECT_EQ(PSOperatorProc(c.code, &e_), 1); }), c.emits) << c.name;
  }
}

std::vector<int16_t> gCodes;
int16_t gStrokeAnswer = 1, gFillAnswer = 1;
// Takes the operator hook's place and logs each code it is asked for. Width still goes to the real
// procedure, because its answer decides whether a stroke is considered; the pen pattern and fill
// gray answers are set by each case.
int16_t CodeRecorder(int16_t code, PSElement* e) {
  gCodes.push_back(code);
  if (code == kPSLineWidth) return PSOperatorProc(code, e);
  if (code == kPSPenPattern) return gStrokeAnswer;
  if (code == kPSFillGray) return gFillAnswer;
  return 1;
}

TEST_F(PSOperators, ThePaintSetUpAsksForWidthStrokeFillAndColours) {
  gPSOperatorProc = CodeRecorder;
  struct Case {
    // Width, 1007, comes first and 1005 last in each row. 1002 is asked only with a width, 1001
    // and 1004 only when a fill is wanted. With width 512 and a stroke answer of 0 nothing is left
    // to paint, so the result is the new path; a fill answer of 0 does the same for a fill alone.
    int16_t width, fill, strokeAnswer, fillAnswer;
    std::vector<int16_t> codes;
    int16_t paint;
  } cases[] = {
      {0, 0, 1, 1, {1007, 1005}, kPSNewPath},
      {512, 0, 1, 1, {1007, 1002, 1005}, kPSStroke},
      {512, 0, 0, 1, {1007, 1002, 1005}, kPSNewPath},
      {0, 1, 1, 1, {1007, 1001, 1004, 1005}, kPSFill},
      {0, 1, 1, 0, {1007, 1001, 1004, 1005}, kPSNewPath},
      {512, 1, 1, 1, {1007, 1002, 1001, 1004, 1005}, kPSFillStroke},
  };
  for (const Case& c : cases) {
    InitPSElement(&e_);
    A().lineWidth = c.width;
    A().fillPattern = 1;
    gStrokeAnswer = c.strokeAnswer;
    gFillAnswer = c.fillAnswer;
    gCodes.clear();
    EXPECT_EQ(ChoosePaintOperator(&e_, c.fill), c.paint) << c.width << " " << c.fill;
    EXPECT_EQ(gCodes, c.codes) << c.width << " " << c.fill;
  }
  // The real procedure returns to the hook so that the set-up writes its text instead of only
  // being logged.
  gPSOperatorProc = PSOperatorProc;
  InitPSElement(&e_);
  A().fillPattern = 1;
  ClearOut();
  EXPECT_EQ(ChoosePaintOperator(&e_, 0), kPSNewPath);
  PSOperatorProc(kPSNewPath, &e_);
  // Capital CMYK sets the stroke colour; the fill colour is written with the lower-case cmyk.
  EXPECT_EQ(Out(), "0 0 0 1 CMYK\rN\r") << "a shape with nothing to paint writes its stroke colour and new path";
}

TEST_F(PSOperators, AQuarterArcIsOneCurve) {
  // A square of 100 points. Angles are in 256ths of a degree, so 23040 is 90 degrees and 92160 a
  // full turn, which takes four curves.
  const LRect whole{0, 0, 25600, 25600};
  EmitArcCurves(&e_, &whole, 0, 23040);
  const std::string out = Out();
  ASSERT_FALSE(out.empty());
  // Emits end in a carriage return, so one return means a single curve with no move before it.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\r'), 1) << out;
  EXPECT_EQ(out.substr(out.size() - 3), " c\r");
  ClearOut();
  EmitArcCurves(&e_, &whole, 0, 92160);
  const std::string four = Out();
  EXPECT_EQ(std::count(four.begin(), four.end(), 'c'), 4) << four;
  ClearOut();
  EmitArcCurves(&e_, &whole, 0, 0);
  EXPECT_EQ(Out(), "") << "no polygon, nothing sent";
}

TEST_F(PSOperators, TransformedPicturesAndClips) {
  PSSetIdentityMatrix(&e_);
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSBeginPicture, &e_); }), (Lines{"gsave\r", "[1 0 0 1 0 0 ] ", "concat\r"}));
  e_.scaleByZoom = 1;
  e_.port = port_;
  // The horizontal size goes from 500 to 1000 and the vertical stays, hence "2.00 1.00 scale",
  // horizontal first, after the matrix.
  Map(LRect{0, 0, 1000, 500}, LRect{0, 0, 1000, 1000});
  const Lines zoomed = Emits([&] { PSOperatorProc(kPSBeginPicture, &e_); });
  ASSERT_EQ(zoomed.size(), 4u);
  EXPECT_EQ(zoomed[3], "2.00 1.00 scale\r");
  // Switched off here because the clip's corners below are points too and would be doubled across.
  Record()->mapRectsOn = 0;

  InitPSElement(&e_);
  // Matrix operands are in 256ths: 512, -256 and 64 are written as 2, -1 and 0.25.
  e_.operands[0] = 512;
  e_.operands[3] = -256;
  e_.operands[4] = 64;
  e_.clipFlag = 1;
  // Top 1, left 2, bottom 3, right 4. The clip is written before concat, so the picture's matrix
  // does not move or scale it.
  e_.clipRect = LRect{256, 512, 768, 1024};
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSBeginPicture, &e_); }),
            (Lines{"gsave\r", "newpath\r", "2 1 m\r", "4 1 L\r", "4 3 L\r", "2 3 L\r", "closepath eoclip\r",
                   "[2 0 0 -1 0.25 0 ] ", "concat\r"}));
  // One grestore undoes the clip and the matrix together, which is why each begin needs exactly
  // one end.
  EXPECT_EQ(Emits([&] { EXPECT_EQ(PSOperatorProc(kPSEndPicture, &e_), 1); }), Lines{"grestore\r"});
  // A plain clip ends with newpath, so its rectangle is not left behind as part of the next path.
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSBeginClip, &e_); }),
            (Lines{"gsave newpath\r", "2 1 m\r", "4 1 L\r", "4 3 L\r", "2 3 L\r", "closepath clip newpath\r"}));
  EXPECT_EQ(Emits([&] { PSOperatorProc(kPSEndClip, &e_); }), Lines{"grestore\r"});
}

class PSPlacedEPS : public PSOperators {
 protected:
  void SetUp() override {
    PSOperators::SetUp();
    data_ = pwml_NewHandle(40);
    // Twenty-nine bytes of other data precede the 11 bytes of PostScript, so the offset set below
    // points at the percent sign.
    std::memcpy(*data_, "BINARYHEADER-----------------%!PS 1 2 3\n", 40);
    // The file's box has its top at 792 and its bottom at 0, measured upwards. A target of 396 by
    // 306 is half of it each way, giving the 0.5 scales.
    e_.bounds = LRect{792 * 256, 0, 0, 612 * 256};
    e_.point1 = LPoint{0, 0};
    e_.point2 = LPoint{396 * 256, 306 * 256};
    e_.epsData = data_;
    e_.epsOffset = 29;
  }
  void TearDown() override {
    pwml_DisposeHandle(data_);
    PSOperators::TearDown();
  }
  Handle data_ = nullptr;
};

TEST_F(PSPlacedEPS, TheFileIsPlacedFromItsOffsetInsideTheBracket) {
  EXPECT_EQ(PSOperatorProc(kPSPlaceEPS, &e_), 1);
  EXPECT_EQ(Out(), "BeginEPSF\r0 0 translate 0.5 0.5 scale 792 mac2ps\r%!PS 1 2 3\nEndEPSF\r");
  EXPECT_EQ(pwml_GetHandleSize(data_), 40) << "the element's data is left as it was";
  ClearOut();
  // Without data the bracket and the placement are still written, unlike the bad offsets in the
  // next test, which suppress them as well.
  e_.epsData = nullptr;
  PSOperatorProc(kPSPlaceEPS, &e_);
  EXPECT_EQ(Out(), "BeginEPSF\r0 0 translate 0.5 0.5 scale 792 mac2ps\rEndEPSF\r");
}

TEST_F(PSPlacedEPS, ABoxWithoutExtentOrABadOffsetWritesNothing) {
  // The data is 40 bytes long, so offset 40 leaves nothing to send and counts as bad. An empty box
  // would offer no size to divide by when scaling.
  struct Case {
    const char* name;
    LRect bounds;
    int32_t offset;
  } cases[] = {
      {"no width", {792 * 256, 100, 0, 100}, 29},
      {"no height", {0, 0, 0, 612 * 256}, 29},
      {"offset at the end", {792 * 256, 0, 0, 612 * 256}, 40},
      {"offset past the end", {792 * 256, 0, 0, 612 * 256}, 400},
      {"negative offset", {792 * 256, 0, 0, 612 * 256}, -1},
  };
  for (const Case& c : cases) {
    e_.bounds = c.bounds;
    e_.epsOffset = c.offset;
    ClearOut();
    EXPECT_EQ(PSOperatorProc(kPSPlaceEPS, &e_), 1) << c.name;
    EXPECT_EQ(Out(), "") << c.name;
  }
  // A refused file must leave the job able to write, so plain text sent afterwards still arrives.
  PSEmit("next\r");
  EXPECT_EQ(Out(), "next\r") << "the page goes on";
}

}  // namespace
}  // namespace pwtest

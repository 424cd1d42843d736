/*
 * Draws shapes, patterns, arcs and text through the pwml_ calls into small worlds and checks the
 * pixels that come out. A test usually fills the world with one colour, sets the port's pen,
 * colours or pattern, draws, and then reads single pixels, counts one colour or takes the box of
 * the changed pixels. Other checks look at the cache of drawing objects, the counts of live
 * objects and the procedure ids in the port's table. Port state and cache carry over from one draw
 * to the next, so the order of calls inside a test matters.
 */
#include <functional>
#include <string>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "tests/toolbox/drawing_fixture.h"

namespace {

using namespace drawtest;
using pwregistry::Kind;

class StandardProcedures : public DrawingTest {};

// Ten pixels a side. A Box includes both of its ends, so a draw that covers exactly this rectangle
// gives 10 to 19; an end of 20 means that the edge itself was drawn as well.
constexpr Rect kR{10, 10, 20, 20};  // top, left, bottom, right

struct Coverage {
  const char* what;
  uint32_t before;  // the world's colour first
  std::function<void()> draw;
  Box changed;  // the pixels that no longer have the colour of before
};

TEST_F(StandardProcedures, CoverageOfEachShapeAndVerb) {
  // Static, so that the lambdas with an empty capture list can use it; square is an ordinary local
  // and has to be captured.
  static const Pattern kSolid = Solid();
  const PolyHandle square = NewPolygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  ASSERT_NE(square, nullptr);
  // The same rectangle covers different pixels for different procedures: erase ends at 18, paint,
  // frame and invert at 19, fill at 20, and the four oval verbs here at 20. The erase rows start
  // on black because erasing leaves the white background, which would not show on white.
  const Coverage cases[] = {
      {"paint rect", kWhite, [] { pwml_PaintRect(&kR); }, {10, 10, 19, 19}},
      {"erase rect", kBlack, [] { pwml_EraseRect(&kR); }, {10, 10, 18, 18}},
      {"frame rect", kWhite, [] { pwml_MacFrameRect(&kR); }, {10, 10, 19, 19}},
      {"invert rect", kWhite, [] { pwml_MacInvertRect(&kR); }, {10, 10, 19, 19}},
      {"fill rect", kWhite, [] { pwml_MacFillRect(&kR, &kSolid); }, {10, 10, 20, 20}},
      {"paint oval", kWhite, [] { pwml_PaintOval(&kR); }, {10, 10, 20, 20}},
      {"erase oval", kBlack, [] { pwml_EraseOval(&kR); }, {10, 10, 20, 20}},
      {"frame oval", kWhite, [] { pwml_FrameOval(&kR); }, {10, 10, 20, 20}},
      {"invert oval", kWhite, [] { pwml_InvertOval(&kR); }, {10, 10, 20, 20}},
      {"paint round rect", kWhite, [] { pwml_PaintRoundRect(&kR, 4, 4); }, {10, 10, 19, 19}},
      {"frame round rect", kWhite, [] { pwml_FrameRoundRect(&kR, 4, 4); }, {10, 10, 19, 19}},
      {"paint poly", kWhite, [&] { pwml_PaintPoly(square); }, {10, 10, 19, 19}},
      {"frame poly", kWhite, [&] { pwml_FramePoly(square); }, {10, 10, 20, 20}},
      {"fill poly", kWhite, [&] { pwml_FillPoly(square, &kSolid); }, {10, 10, 19, 19}},
  };
  for (const Coverage& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.before);
    c.draw();
    EXPECT_EQ(BoxUnlike(port(), c.before), c.changed);
  }
  pwml_DisposeHandle(reinterpret_cast<Handle>(square));
}

TEST_F(StandardProcedures, FramesKeepTheirInsideAndThickPensGrowInwards) {
  // The pen is as wide as pnSize.h in both directions.
  pwml_PenSize(3, 2);
  pwml_MacFrameRect(&kR);
  // The box is that of a one-pixel pen, so the thickness goes inwards: the bands take 10 to 12 and
  // 17 to 19, and 13 to 16 stays white. Row 12 is black although the pen's height is only 2.
  EXPECT_EQ(BoxUnlike(port(), kWhite), (Box{10, 10, 19, 19}));
  EXPECT_EQ(At(12, 15), kBlack);
  EXPECT_EQ(At(13, 15), kWhite);
  EXPECT_EQ(At(15, 12), kBlack);
  EXPECT_EQ(At(15, 13), kWhite);
  EXPECT_EQ(At(17, 15), kBlack);
  EXPECT_EQ(At(16, 15), kWhite);
}

TEST_F(StandardProcedures, VerbsBeyondFillAndUnsupportedPairsDrawNothing) {
  const PolyHandle triangle = NewPolygon({{5, 5}, {30, 5}, {30, 30}});
  // Three kinds of refusal: verb numbers out of range, verbs that a shape doesn't support (invert
  // for round rectangles and arcs, erase and invert for polygons) and null shapes. The world is
  // black so that an erase or an invert that got through would show.
  const std::function<void()> calls[] = {
      [] { pwml_StdRect(5, &kR); },
      [] { pwml_StdOval(-1, &kR); },
      [] { pwml_StdRRect(kInvert, &kR, 4, 4); },
      [] { pwml_StdArc(kInvert, &kR, 0, 90); },
      [&] { pwml_StdPoly(kErase, triangle); },
      [&] { pwml_StdPoly(kInvert, triangle); },
      [] { pwml_StdRect(kPaint, nullptr); },
      [] { pwml_StdPoly(kPaint, nullptr); },
  };
  Fill(kBlack);
  for (const auto& call : calls) call();
  EXPECT_EQ(BoxUnlike(port(), kBlack), Box{});
  pwml_DisposeHandle(reinterpret_cast<Handle>(triangle));
}

// The pixel colours of a pattern: 1 bits in the foreground colour, 0 bits in the background.
struct PatternCase {
  const char* what;
  std::function<void(const Pattern&)> draw;
};

TEST_F(StandardProcedures, PatternsTakeForegroundForSetBitsAndBackgroundForClearOnes) {
  const RGBColor red = RGBOf(kRed), green = RGBOf(kGreen);
  const Rect whole{0, 0, 40, 40};
  const PatternCase cases[] = {
      {"pen pattern, paint",
       [&](const Pattern& p) {
         pwml_PenPat(&p);
         pwml_PaintRect(&whole);
       }},
      {"pen pattern, frame",
       [&](const Pattern& p) {
         pwml_PenPat(&p);
         // A 20-pixel pen makes the bands of a 40-pixel frame meet in the middle, 0 to 19 and 20
         // to 39, so the frame alone covers all the sample points.
         pwml_PenSize(20, 20);
         pwml_MacFrameRect(&whole);
       }},
      {"background pattern, erase",
       [&](const Pattern& p) {
         qdtest::PixPatAt(port()->bkPixPat)->pat1Data = p;
         pwml_EraseRect(&whole);
       }},
      {"fill pattern", [&](const Pattern& p) { pwml_MacFillRect(&whole, &p); }},
      {"fill pattern, oval", [&](const Pattern& p) {
         // Unlike pwml_MacFillRect, the standard procedure takes no pattern argument, so the fill
         // pattern must be in place before the call.
         FillPixPat()->pat1Data = p;
         pwml_StdOval(kFill, &whole);
       }}};
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the pen pattern and the 20-pixel pen of earlier cases.
    pwml_PenNormal();
    Fill(kBlue);
    pwml_RGBForeColor(&red);
    pwml_RGBBackColor(&green);
    c.draw(Gray());
    // Rows alternate 0xAA and 0x55 from the top-left corner of the device.
    EXPECT_EQ(At(20, 20), kRed);
    // Column 20 is bit 4 of its byte, counted from 0 at the left. In row 20 (0xAA) that bit is
    // set, so red; column 21 is bit 5, which is clear, so green. Row 21 uses 0x55 and swaps the
    // two. Column 28 is bit 4 of the next byte and repeats column 20.
    EXPECT_EQ(At(21, 20), kGreen);
    EXPECT_EQ(At(20, 21), kGreen);
    EXPECT_EQ(At(21, 21), kRed);
    EXPECT_EQ(At(28, 20), kRed);
    EXPECT_EQ(At(23, 22), kGreen);
  }
}

TEST_F(StandardProcedures, SolidPatternsOfOnesAndZeros) {
  const RGBColor red = RGBOf(kRed), green = RGBOf(kGreen);
  pwml_RGBForeColor(&red);
  pwml_RGBBackColor(&green);
  const struct {
    Pattern pen;
    uint32_t painted;
  } cases[] = {{Solid(), kRed}, {Empty(), kGreen}};
  for (const auto& c : cases) {
    Fill(kBlue);
    pwml_PenPat(&c.pen);
    pwml_PaintRect(&kR);
    EXPECT_EQ(CountOf(port(), c.painted), 100);
  }
  // An all-zero background pattern erases in the background colour too.
  qdtest::PixPatAt(port()->bkPixPat)->pat1Data = Empty();
  // The loop's last pass left 100 green pixels; without this fill they would be counted below.
  Fill(kBlue);
  pwml_EraseRect(&kR);
  EXPECT_EQ(CountOf(port(), kGreen), 81);
}

TEST_F(StandardProcedures, ArcsRunClockwiseFromTwelveOClock) {
  const Rect whole{0, 0, 40, 40};
  // Samples inside each quarter: top right, bottom right, bottom left, top left.
  const int xs[] = {30, 30, 10, 10}, ys[] = {10, 30, 30, 10};
  const struct {
    // In degrees; a negative arc runs back from start. Start 90 with arc -180 sweeps back through
    // 0 to -90, which takes in the top right and the top left quarter, "x..x". Whole turns in
    // start drop out: 450 acts as 90 and -360 as 0.
    int16_t start, arc;
    const char* quarters;  // one letter a quarter, x where it is painted
  } cases[] = {
      {0, 90, "x..."},    {90, 90, ".x.."},   {180, 90, "..x."},  {270, 90, "...x"},
      {0, -90, "...x"},   {0, 180, "xx.."},   {90, -180, "x..x"}, {0, 270, "xxx."},
      {-360, 90, "x..."}, {-270, 90, ".x.."}, {450, 90, ".x.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.arc));
    Fill(kWhite);
    pwml_PaintArc(&whole, c.start, c.arc);
    std::string got;
    for (int q = 0; q < 4; ++q) got += At(xs[q], ys[q]) == kBlack ? 'x' : '.';
    EXPECT_EQ(got, c.quarters);
  }
}

TEST_F(StandardProcedures, ArcEndPointsAreThoseOfThePie) {
  GWorldPtr reference = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 100, 100});
  GWorldPtr drawn = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 100, 100});
  const HDC dc = HDC(uintptr_t(pwml_GetPortHDC(AsGraf(reference))));
  const struct {
    Rect r;
    int16_t start, arc;
    // Pie sweeps counterclockwise from first to second, so first is the clockwise end of the arc.
    // For start 90 and arc 45 the end lies at 135 degrees: 50 + 50 * 0.707 = 85.35 on both axes,
    // kept as 85. The start, at three o'clock, is second: (100, 50).
    POINT first, second;
  } cases[] = {
      {{0, 0, 100, 100}, 0, 90, {100, 50}, {50, 0}},
      {{0, 0, 100, 100}, 0, -90, {50, 0}, {0, 50}},
      {{0, 0, 100, 100}, 90, 45, {85, 85}, {100, 50}},
      {{10, 20, 61, 91}, 30, 100, {82, 51}, {73, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.arc));
    qdtest::FillWorld32(reference, kWhite);
    qdtest::FillWorld32(drawn, kWhite);
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Pie(dc, c.r.left, c.r.top, c.r.right, c.r.bottom, c.first.x, c.first.y, c.second.x, c.second.y);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // The paint goes to the current port, while the reference was drawn straight into its own
    // context.
    pwml_MacSetPort(AsGraf(drawn));
    pwml_PaintArc(&c.r, c.start, c.arc);
    int differing = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) differing += Pixel32(reference, x, y) != Pixel32(drawn, x, y);
    EXPECT_EQ(differing, 0);
    // Two blank worlds would also agree, so something has to have been painted.
    EXPECT_GT(CountOf(drawn, kBlack), 0);
  }
}

// Each transfer mode's mix of a solid foreground P over the destination D.
TEST_F(StandardProcedures, TransferModesMixThePenWithTheDestination) {
  // P is the pen's colour and D the world's; M cuts off the top byte that ~ sets. The two overlap
  // only in part, so the formulas give different colours: P & D is 0x002048, P | D is 0xFFB3DE and
  // P ^ D is 0xFF9396.
  constexpr uint32_t P = 0xF0A05A, D = 0x0F33CC, M = 0xFFFFFF;
  const struct {
    int16_t mode;
    uint32_t result;
  } cases[] = {
      {0, P},
      {8, P},
      {16, P},
      {50, P},
      {1, P & D},
      {9, P & D},
      {35, P & D},
      {36, P & D},
      {39, P & D},
      {47, P & D},
      {2, ~(P ^ D) & M},
      {10, ~(P ^ D) & M},
      {34, ~(P ^ D) & M},
      {38, ~(P ^ D) & M},
      {3, (D | ~P) & M},
      {11, (D | ~P) & M},
      {33, (D | ~P) & M},
      {37, (D | ~P) & M},
      {4, ~P & M},
      {12, ~P & M},
      {5, D & ~P},
      {13, D & ~P},
      {6, P ^ D},
      {14, P ^ D},
      {7, P | D},
      {15, P | D},
  };
  const RGBColor fore = RGBOf(P);
  pwml_RGBForeColor(&fore);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Fill(D);
    pwml_PenMode(c.mode);
    pwml_PaintRect(&kR);
    EXPECT_EQ(At(15, 15), c.result);
    EXPECT_EQ(At(25, 25), D);
  }
}

TEST_F(StandardProcedures, TheCacheReusesObjectsUntilAKeyChanges) {
  const RGBColor red = RGBOf(kRed), blue = RGBOf(kBlue);
  pwml_PaintRect(&kR);
  // Slot 1 is the brush and slot 0 the pen; 0 means that nothing is cached. Ids are compared here,
  // not colours, because a newly made brush of the same colour would paint the same pixels.
  const uint32_t brush = PWML_CachedDrawingObject(1);
  const uint32_t brushes = pwregistry::LiveCount(Kind::Brush);
  ASSERT_NE(brush, 0u);
  pwml_PaintRect(&kR);
  EXPECT_EQ(PWML_CachedDrawingObject(1), brush);
  pwml_RGBForeColor(&red);
  pwml_PaintRect(&kR);
  EXPECT_NE(PWML_CachedDrawingObject(1), brush);
  // The red brush took the place of the first one, which was deleted: the number of live brushes
  // hasn't grown.
  EXPECT_EQ(pwregistry::LiveCount(Kind::Brush), brushes);

  // A patterned brush is keyed by its background colour as well.
  const Pattern gray = Gray();
  pwml_PenPat(&gray);
  pwml_PaintRect(&kR);
  const uint32_t patterned = PWML_CachedDrawingObject(1);
  pwml_RGBBackColor(&blue);
  pwml_PaintRect(&kR);
  EXPECT_NE(PWML_CachedDrawingObject(1), patterned);

  pwml_MacFrameRect(&kR);
  const uint32_t pen = PWML_CachedDrawingObject(0);
  ASSERT_NE(pen, 0u);
  pwml_MacFrameRect(&kR);
  EXPECT_EQ(PWML_CachedDrawingObject(0), pen);
  pwml_PenSize(2, 2);
  pwml_MacFrameRect(&kR);
  EXPECT_NE(PWML_CachedDrawingObject(0), pen);

  // Switching ports keeps the cache: the same state draws with the same objects.
  const uint32_t nowPen = PWML_CachedDrawingObject(0);
  GWorldPtr other = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 40, 40});
  pwml_MacSetPort(AsGraf(other));
  pwml_RGBForeColor(&red);
  pwml_RGBBackColor(&blue);
  pwml_PenPat(&gray);
  pwml_PenSize(2, 2);
  pwml_MacFrameRect(&kR);
  EXPECT_EQ(PWML_CachedDrawingObject(0), nowPen);
  // Its context had never been given the pattern's colours.
  EXPECT_EQ(Pixel32(other, 10, 10), kRed);
  EXPECT_EQ(Pixel32(other, 11, 10), kBlue);
}

TEST_F(StandardProcedures, ShutdownGivesBackEveryCachedObject) {
  // Stock objects are made on first use and live on.
  GetStockObject(NULL_PEN);
  GetStockObject(NULL_BRUSH);
  // Starts from an empty cache, so the counts below hold nothing that an earlier draw left in it.
  pwtest::RestartToolbox();
  const uint32_t pens = pwregistry::LiveCount(Kind::Pen);
  const uint32_t brushes = pwregistry::LiveCount(Kind::Brush);
  const uint32_t bitmaps = pwregistry::LiveCount(Kind::Bitmap);
  const size_t fonts = pwfonts::LiveFonts();
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 40, 40});
  pwml_MacSetPort(AsGraf(world));
  const Pattern gray = Gray();
  pwml_PenPat(&gray);
  pwml_MacFrameRect(&kR);
  pwml_PaintRect(&kR);
  pwml_TextFont(kArialFontNumber);
  pwml_TextSize(12);
  // The frame, the paint and this text, with the gray pattern set, fill all four slots between
  // them.
  pwml_StdText(3, "abc", Point{1, 1}, Point{1, 1});
  for (int which = 0; which < 4; ++which) EXPECT_NE(PWML_CachedDrawingObject(which), 0u);
  pwtest::RestartToolbox();
  for (int which = 0; which < 4; ++which) EXPECT_EQ(PWML_CachedDrawingObject(which), 0u);
  EXPECT_EQ(pwregistry::LiveCount(Kind::Pen), pens);
  EXPECT_EQ(pwregistry::LiveCount(Kind::Brush), brushes);
  EXPECT_EQ(pwregistry::LiveCount(Kind::Bitmap), bitmaps);
  EXPECT_EQ(pwfonts::LiveFonts(), fonts);
}

TEST_F(StandardProcedures, TextIsDrawnOnTheBaselineAtThePenWithoutMovingIt) {
  const RGBColor red = RGBOf(kRed);
  pwml_RGBForeColor(&red);
  pwml_TextFont(kArialFontNumber);
  pwml_TextSize(12);
  pwml_MoveTo(5, 25);
  Fill(kBlue);
  pwml_StdText(3, "Hxg", Point{1, 1}, Point{1, 1});
  EXPECT_EQ(port()->pnLoc.h, 5);
  EXPECT_EQ(port()->pnLoc.v, 25);
  const Box ink = BoxUnlike(port(), kBlue);
  ASSERT_NE(ink, Box{});
  // Transparent background, ink in the foreground colour only.
  EXPECT_EQ(CountOf(port(), kRed) + CountOf(port(), kBlue), 40 * 40);
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.left, 7);
  EXPECT_GE(ink.top, 25 - 16);  // the capital stands on the baseline
  EXPECT_LT(ink.top, 25 - 6);
  EXPECT_GE(ink.bottom, 25);  // the descender goes below it
  EXPECT_LE(ink.bottom, 25 + 5);
  // The context's text state is given back.
  const HDC dc = HDC(uintptr_t(pwml_GetPortHDC(AsGraf(port()))));
  // Red text on the baseline needs another colour and alignment in the context; left behind, they
  // would affect later text drawn through it.
  EXPECT_EQ(GetTextAlign(dc), TA_TOP);
  EXPECT_NE(GetTextColor(dc), PALETTERGB(0xFF, 0, 0));
}

TEST_F(StandardProcedures, TheTextFontFollowsThePortsTextFields) {
  const struct {
    int16_t size;
    int16_t face;
    // The height is the point size at 96 dots per inch, negative because it means the em height:
    // 12 * 96 / 72 = 16, and 10 gives 13.3, kept as 13. Weight follows face bit 1, italic bit 2
    // and underline bit 4, so face 5 is bold and underlined.
    LONG height, weight;
    BYTE italic, underline;
  } cases[] = {
      {12, 0, -16, 400, 0, 0}, {12, 1, -16, 700, 0, 0},  {9, 2, -12, 400, 1, 0},
      {24, 5, -32, 700, 0, 1}, {10, 64, -13, 400, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    pwml_TextFont(kArialFontNumber);
    pwml_TextSize(c.size);
    pwml_TextFace(c.face);
    pwml_StdText(1, "a", Point{1, 1}, Point{1, 1});
    LOGFONTW lf{};
    ASSERT_TRUE(pwfonts::GetFontLogFont(HFONT(PWML_CachedDrawingObject(3)), &lf));
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic);
    EXPECT_EQ(lf.lfUnderline, c.underline);
    EXPECT_EQ(lf.lfStrikeOut, 0);  // the extend bit plays no part here
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(pwfonts::FaceName(lf), QStringLiteral("Arial"));
  }
  // The same fields keep the font; a number outside the font list keeps the last one.
  const uint32_t font = PWML_CachedDrawingObject(3);
  pwml_StdText(1, "a", Point{1, 1}, Point{1, 1});
  EXPECT_EQ(PWML_CachedDrawingObject(3), font);
  pwml_TextFont(30000);
  // The size is new as well, but with a font number outside the list the whole change is passed
  // over and the old font stays.
  pwml_TextSize(30);
  pwml_StdText(1, "a", Point{1, 1}, Point{1, 1});
  EXPECT_EQ(PWML_CachedDrawingObject(3), font);
}

TEST_F(StandardProcedures, PolygonsFrameOpenAndPaintWinding) {
  const PolyHandle triangle = NewPolygon({{10, 10}, {30, 10}, {30, 30}});
  pwml_FramePoly(triangle);
  EXPECT_EQ(At(20, 10), kBlack);
  EXPECT_EQ(At(30, 20), kBlack);
  // This point is on the line from the last corner (30, 30) back to the first, which framing
  // leaves out and painting closes.
  EXPECT_EQ(At(20, 20), kWhite);  // never closed
  Fill(kWhite);
  pwml_PaintPoly(triangle);
  EXPECT_EQ(At(25, 15), kBlack);
  EXPECT_EQ(At(15, 25), kWhite);
  // A star whose middle winds twice is filled there too.
  const PolyHandle star = NewPolygon({{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}});
  Fill(kWhite);
  pwml_PaintPoly(star);
  EXPECT_EQ(At(20, 20), kBlack);
  // A size word larger than the handle reads only the points the handle holds.
  (*triangle)->polySize = 32000;
  Fill(kWhite);
  pwml_PaintPoly(triangle);
  EXPECT_EQ(At(25, 15), kBlack);
  EXPECT_EQ(At(15, 25), kWhite);
  pwml_DisposeHandle(reinterpret_cast<Handle>(triangle));
  pwml_DisposeHandle(reinterpret_cast<Handle>(star));
}

TEST_F(StandardProcedures, TablesHoldProcedureIdsOfTheStandardProcedures) {
  const auto* procs = pwbytes::FromSlot<const CQDProcs>(port()->grafProcs);
  ASSERT_NE(procs, nullptr);
  CQDProcs mine;
  std::memset(&mine, 0, sizeof mine);
  mine.rgnProc = 11;
  mine.commentProc = 12;
  mine.opcodeProc = 13;
  mine.reserved[5] = 14;
  pwml_SetStdCProcs(&mine);
  const uint32_t CQDProcs::*filled[] = {
      &CQDProcs::textProc,   &CQDProcs::lineProc,   &CQDProcs::rectProc,  &CQDProcs::rRectProc,
      &CQDProcs::ovalProc,   &CQDProcs::arcProc,    &CQDProcs::polyProc,  &CQDProcs::bitsProc,
      &CQDProcs::txMeasProc, &CQDProcs::getPicProc, &CQDProcs::putPicProc};
  // A table filled by the call holds the same ids as the port's own, and each id leads to a
  // registered procedure.
  for (auto slot : filled) {
    EXPECT_NE(mine.*slot, 0u);
    EXPECT_EQ(mine.*slot, procs->*slot);
    EXPECT_NE(pwregistry::ProcedureById(mine.*slot), nullptr);
  }
  EXPECT_EQ(mine.rgnProc, 11u);
  EXPECT_EQ(mine.commentProc, 12u);
  EXPECT_EQ(mine.opcodeProc, 13u);
  EXPECT_EQ(mine.reserved[5], 14u);
  QDProcs basic;
  std::memset(&basic, 0, sizeof basic);
  pwml_SetStdProcs(&basic);
  EXPECT_EQ(basic.rectProc, procs->rectProc);
  EXPECT_EQ(basic.rgnProc, 0u);
  pwml_SetStdProcs(nullptr);
  pwml_SetStdCProcs(nullptr);
  // The slot's id is the procedure itself.
  auto rect = pwregistry::ProcedureByIdAs<void(GrafVerb, const Rect*)>(procs->rectProc);
  rect(kPaint, &kR);
  EXPECT_EQ(BoxUnlike(port(), kWhite), (Box{10, 10, 19, 19}));
}

TEST_F(StandardProcedures, TheMeasuringAndPictureProceduresDoNothing) {
  FontInfo info{1, 2, 3, 4};
  Point numer{1, 1}, denom{1, 1};
  EXPECT_EQ(pwml_StdTxMeas(3, "abc", &numer, &denom, &info), 0);
  EXPECT_EQ(info.ascent, 1);
  EXPECT_EQ(info.leading, 4);
  char data[4] = {9, 9, 9, 9};
  pwml_StdGetPic(data, 4);
  pwml_StdPutPic(data, 4);
  EXPECT_EQ(data[0], 9);
  // These calls get null or empty arguments and have to return without drawing; the world is still
  // white at the end.
  pwml_StdBits(nullptr, &kR, &kR, 0, nullptr);
  pwml_StdRgn(kPaint, nullptr);
  pwml_StdComment(0, 0, nullptr);
  pwml_StdOpcode(&kR, &kR, 0, 0);
  EXPECT_EQ(BoxUnlike(port(), kWhite), Box{});
}

}  // namespace

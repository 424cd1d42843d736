/*
 * Runs the pwml_ drawing calls on a port and checks the outcome twice, in the port's fields and in
 * the pixels read back. The fixture gives each Drawing test a fresh Toolbox and a white 40 by 40
 * world as the current port, on which colours, pen, patterns, clip and origin act as shared state.
 * Tests that blank a port field, install their own procedure table or switch ports undo that
 * before they read through the field or free what it refers to. A larger picture is hashed to show
 * that drawing repeats exactly. The last test uses a different fixture, a media layer that notes
 * the name of the function called, to check forwarding instead of pixels.
 */
#include <dlfcn.h>

#include <QCryptographicHash>
#include <QSettings>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "tests/toolbox/drawing_fixture.h"
#include "tests/toolbox/media_layer_fixture.h"

namespace {

using namespace drawtest;

class Drawing : public DrawingTest {};

// Rect is ordered top, left, bottom, right, and painting excludes the last two, so this one paints
// rows and columns 10 to 19, which is 100 pixels.
constexpr Rect kR{10, 10, 20, 20};

bool SameRGB(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
bool SamePattern(const Pattern& a, const Pattern& b) { return std::memcmp(a.pat, b.pat, 8) == 0; }

TEST_F(Drawing, ClassicColoursAreWhiteOrBlack) {
  // On a colour port only whiteColor gives white; redColor, 0 and a negative number all end up
  // black.
  const struct {
    int32_t colour;
    uint16_t component;
  } cases[] = {{blackColor, 0}, {whiteColor, 0xFFFF}, {redColor, 0}, {0, 0}, {-30, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    pwml_ForeColor(c.colour);
    pwml_BackColor(c.colour);
    const RGBColor want{c.component, c.component, c.component};
    EXPECT_TRUE(SameRGB(port()->rgbFgColor, want));
    EXPECT_TRUE(SameRGB(port()->rgbBkColor, want));
  }
  // A basic port keeps the number itself.
  GrafPort basic;
  pwml_OpenPort(&basic);
  pwml_MacSetPort(&basic);
  pwml_ForeColor(redColor);
  pwml_BackColor(blackColor);
  // The RGB calls do not act on a basic port: the classic number stays, and GetForeColor leaves
  // the caller's 1, 2, 3 alone.
  const RGBColor red = RGBOf(kRed);
  pwml_RGBForeColor(&red);
  EXPECT_EQ(basic.fgColor, redColor);
  EXPECT_EQ(basic.bkColor, blackColor);
  RGBColor out{1, 2, 3};
  pwml_GetForeColor(&out);
  EXPECT_TRUE(SameRGB(out, RGBColor{1, 2, 3}));
  // The world becomes current again before the local port is closed and goes out of scope, so the
  // current port does not refer to a dead object.
  pwml_MacSetPort(AsGraf(port()));
  pwml_ClosePort(&basic);
}

TEST_F(Drawing, RGBColoursRoundTripAndInvert) {
  const RGBColor red = RGBOf(kRed), blue = RGBOf(kBlue);
  pwml_RGBForeColor(&red);
  pwml_RGBBackColor(&blue);
  RGBColor fore{}, back{};
  pwml_GetForeColor(&fore);
  pwml_GetBackColor(&back);
  EXPECT_TRUE(SameRGB(fore, red));
  EXPECT_TRUE(SameRGB(back, blue));
  // Null arguments are ignored, so the foreground is still red afterwards.
  pwml_GetForeColor(nullptr);
  pwml_RGBForeColor(nullptr);
  EXPECT_TRUE(SameRGB(port()->rgbFgColor, red));

  RGBColor c{0, 32768, 65535};
  pwml_InvertColor(&c);
  // Each component becomes 65535 minus itself: 65535 - 32768 = 32767.
  EXPECT_TRUE(SameRGB(c, RGBColor{65535, 32767, 0}));
  pwml_InvertColor(nullptr);
  // GetCPixel tells nothing.
  RGBColor pixel{7, 7, 7};
  pwml_GetCPixel(0, 0, &pixel);
  EXPECT_TRUE(SameRGB(pixel, RGBColor{7, 7, 7}));
}

TEST_F(Drawing, PenStateRoundTrips) {
  pwml_MoveTo(7, 9);
  pwml_PenSize(4, 3);
  pwml_PenMode(patXor);
  const Pattern gray = Gray();
  pwml_PenPat(&gray);
  // PenNormal resets size, mode and pattern but not the position, which is why 7 and 9 are still
  // expected below.
  pwml_PenNormal();
  PenState state{};
  pwml_GetPenState(&state);
  EXPECT_EQ(state.pnLoc.h, 7);
  EXPECT_EQ(state.pnLoc.v, 9);
  EXPECT_EQ(state.pnSize.h, 1);
  EXPECT_EQ(state.pnSize.v, 1);
  EXPECT_EQ(state.pnMode, patCopy);
  EXPECT_TRUE(SamePattern(state.pnPat, Solid()));

  // Point takes the vertical value first, so this is row 30, column 20, with a pen 2 high and 5
  // wide.
  const PenState saved{Point{30, 20}, Point{2, 5}, notPatOr, gray};
  pwml_SetPenState(&saved);
  pwml_MoveTo(1, 1);
  pwml_PenNormal();
  // The state is set a second time after the pen was moved and reset, so every field has to be
  // brought back and cannot simply be left over.
  pwml_SetPenState(&saved);
  pwml_GetPenState(&state);
  EXPECT_EQ(state.pnLoc.v, 30);
  EXPECT_EQ(state.pnLoc.h, 20);
  EXPECT_EQ(state.pnSize.v, 2);
  EXPECT_EQ(state.pnSize.h, 5);
  EXPECT_EQ(state.pnMode, notPatOr);
  EXPECT_TRUE(SamePattern(state.pnPat, gray));
  // The pattern is held in the port's pen pixel pattern, so it must show there as well as in the
  // returned state.
  EXPECT_TRUE(SamePattern(PenPixPat()->pat1Data, gray));
  pwml_GetPenState(nullptr);
  pwml_SetPenState(nullptr);
}

TEST_F(Drawing, APortWithoutAPenPatternKeepsNoPattern) {
  const uint32_t slot = port()->pnPixPat;
  // With the slot at 0 there is nowhere to store a pattern, and the three calls below must cope
  // with that.
  port()->pnPixPat = 0;
  const Pattern gray = Gray();
  pwml_PenPat(&gray);
  pwml_PenNormal();
  PenState state{};
  state.pnPat = gray;
  pwml_SetPenState(&state);
  // Put back before the check, because PenPixPat reads through this field. The original pattern
  // must not have turned gray meanwhile.
  port()->pnPixPat = slot;
  EXPECT_TRUE(SamePattern(PenPixPat()->pat1Data, Solid()));
}

TEST_F(Drawing, LinesMoveThePenAndJoinWithoutGaps) {
  pwml_MoveTo(20, 10);
  // The arguments are horizontal, then vertical: from column 20, row 10 to column 25, row 7. Five
  // pixels are drawn, and the box ends at column 24 and row 8.
  pwml_Line(5, -3);
  EXPECT_EQ(port()->pnLoc.v, 7);
  EXPECT_EQ(port()->pnLoc.h, 25);
  EXPECT_EQ(At(20, 10), kBlack);
  EXPECT_EQ(At(25, 7), kWhite);  // the end point is left for the next line
  EXPECT_EQ(BoxUnlike(port(), kWhite), (Box{20, 8, 24, 10}));
  // The next line starts where the last ended.
  pwml_MacLineTo(25, 30);
  EXPECT_EQ(At(25, 7), kBlack);
  EXPECT_EQ(At(25, 29), kBlack);
  EXPECT_EQ(port()->pnLoc.v, 30);
  // Sums are cut to 16 bits.
  pwml_MoveTo(32767, 0);
  pwml_Line(2, 0);
  // 32767 + 2 = 32769, which as a signed 16-bit number is 32769 - 65536 = -32767.
  EXPECT_EQ(port()->pnLoc.h, -32767);
}

TEST_F(Drawing, WithoutALineProcedureThePenStays) {
  auto* mine = reinterpret_cast<CQDProcs*>(pwml_NewPtrClear(sizeof(CQDProcs)));
  pwml_SetStdCProcs(mine);
  // The table starts as a copy of the standard one and loses only its line entry. Moving the pen
  // is part of drawing the line, so without that procedure the pen stays at 5, 6.
  mine->lineProc = 0;
  port()->grafProcs = pwbytes::ToSlot(mine);
  pwml_MoveTo(5, 6);
  pwml_MacLineTo(30, 30);
  pwml_Line(3, 3);
  EXPECT_EQ(port()->pnLoc.h, 5);
  EXPECT_EQ(port()->pnLoc.v, 6);
  EXPECT_EQ(BoxUnlike(port(), kWhite), Box{});
  // With no table at all PaintRect draws nothing, yet MoveTo still works because it needs no
  // procedure. The table is also detached here before it is freed.
  port()->grafProcs = 0;
  pwml_PaintRect(&kR);
  pwml_MoveTo(8, 9);
  EXPECT_EQ(port()->pnLoc.h, 8);
  EXPECT_EQ(BoxUnlike(port(), kWhite), Box{});
  pwml_DisposePtr(reinterpret_cast<Ptr>(mine));
}

TEST_F(Drawing, TextLeavesThePenWhereItWas) {
  pwml_TextFont(kArialFontNumber);
  pwml_TextSize(12);
  pwml_MoveTo(4, 20);
  // Equal numerator and denominator points mean the text is drawn unscaled.
  pwml_StdText(5, "Hello", Point{1, 1}, Point{1, 1});
  EXPECT_EQ(port()->pnLoc.h, 4);
  EXPECT_EQ(port()->pnLoc.v, 20);
  EXPECT_NE(BoxUnlike(port(), kWhite), Box{});
  // A line afterwards starts from the pen, not from the end of the text.
  Fill(kWhite);
  pwml_Line(0, 10);
  // Ten pixels down from row 20 in column 4, with the end point at row 30 left out.
  EXPECT_EQ(BoxUnlike(port(), kWhite), (Box{4, 20, 4, 29}));
}

// A caller's own rectangle procedure, ending in the standard one.
std::vector<int> gVerbs;
// The verb is noted first and then passed on, so the shapes still reach the pixels. The list is
// global because a procedure of this signature has no place for a context argument.
void RecordingRect(GrafVerb verb, const Rect* r) {
  gVerbs.push_back(verb);
  pwml_StdRect(verb, r);
}

TEST_F(Drawing, ShapeCallsHandTheirVerbsToThePortsProcedures) {
  auto* mine = reinterpret_cast<CQDProcs*>(pwml_NewPtrClear(sizeof(CQDProcs)));
  pwml_SetStdCProcs(mine);
  // The table holds a procedure id, not the function's address, so the function has to be
  // registered this way.
  mine->rectProc = pwregistry::ProcedureIdOf(&RecordingRect);
  port()->grafProcs = pwbytes::ToSlot(mine);
  gVerbs.clear();
  const Pattern solid = Solid();
  pwml_MacFrameRect(&kR);
  pwml_PaintRect(&kR);
  pwml_EraseRect(&kR);
  pwml_MacInvertRect(&kR);
  pwml_MacFillRect(&kR, &solid);
  // In call order: frame 0, paint 1, erase 2, invert 3, fill 4.
  EXPECT_EQ(gVerbs, (std::vector<int>{0, 1, 2, 3, 4}));
  // The box is inclusive and reaches 20, one further than the 10 to 19 of a plain paint, because
  // not all verbs treat the right and bottom edge alike.
  EXPECT_EQ(BoxUnlike(port(), kWhite), (Box{10, 10, 20, 20}));
  // Detached first, so the port does not keep a slot for freed memory.
  port()->grafProcs = 0;
  pwml_DisposePtr(reinterpret_cast<Ptr>(mine));
}

TEST_F(Drawing, FillCallsBorrowTheFillPatternForOneCall) {
  const RGBColor red = RGBOf(kRed), green = RGBOf(kGreen);
  pwml_RGBForeColor(&red);
  pwml_RGBBackColor(&green);
  const Pattern gray = Gray();
  // A copy, not a pointer, so it still shows the old pattern after a fill has changed and restored
  // the port's own.
  const Pattern before = FillPixPat()->pat1Data;
  const PolyHandle square = NewPolygon({{22, 22}, {32, 22}, {32, 32}, {22, 32}});
  const Rect lower{22, 22, 32, 32};
  const std::function<void()> fills[] = {[&] { pwml_MacFillRect(&kR, &gray); },
                                         [&] { pwml_FillPoly(square, &gray); }};
  for (const auto& fill : fills) {
    Fill(kWhite);
    fill();
    // Gray alternates 0xAA and 0x55, a checkerboard: half the pixels take the foreground and half
    // the background. The tolerance of 1 allows for an area with an odd number of pixels.
    EXPECT_LE(std::abs(CountOf(port(), kRed) - CountOf(port(), kGreen)), 1);
    EXPECT_GT(CountOf(port(), kRed), 40);
    EXPECT_TRUE(SamePattern(FillPixPat()->pat1Data, before));
    // Painting uses the pen pattern again.
    Fill(kWhite);
    pwml_PaintRect(&lower);
    // The pen pattern is still solid, so all 10 * 10 pixels are red.
    EXPECT_EQ(CountOf(port(), kRed), 100);
  }
  // Without a fill pixel pattern, or without a pattern, nothing is filled.
  const uint32_t slot = port()->fillPixPat;
  port()->fillPixPat = 0;
  Fill(kWhite);
  pwml_MacFillRect(&kR, &gray);
  pwml_FillPoly(square, &gray);
  // The slot is restored before the call with a null pattern, so that call is refused for its
  // pattern alone and not for the missing slot.
  port()->fillPixPat = slot;
  pwml_MacFillRect(&kR, nullptr);
  EXPECT_EQ(BoxUnlike(port(), kWhite), Box{});
  pwml_DisposeHandle(reinterpret_cast<Handle>(square));
}

TEST_F(Drawing, ClipRectSetsThePortsClipRegion) {
  // Top 5, left 6, bottom 15, right 16. Painting everything therefore leaves columns 6 to 15 and
  // rows 5 to 14.
  const Rect clip{5, 6, 15, 16};
  pwml_ClipRect(&clip);
  EXPECT_TRUE(qdtest::Same(qdtest::BoxOf(port()->clipRgn), clip));
  const Rect whole{0, 0, 40, 40};
  pwml_PaintRect(&whole);
  EXPECT_EQ(BoxUnlike(port(), kWhite), (Box{6, 5, 15, 14}));
  // A port without a clip region is clipped all the same and keeps none.
  const uint32_t slot = port()->clipRgn;
  port()->clipRgn = 0;
  const Rect other{30, 30, 35, 35};
  pwml_ClipRect(&other);
  EXPECT_EQ(port()->clipRgn, 0u);
  Fill(kWhite);
  pwml_PaintRect(&whole);
  EXPECT_EQ(BoxUnlike(port(), kWhite), (Box{30, 30, 34, 34}));
  // The port refers to its own region again; while the slot was 0 the clip applied without one.
  port()->clipRgn = slot;
}

TEST_F(Drawing, SetOriginMovesTheDeviceOriginOnly) {
  pwml_SetOrigin(100, 50);
  EXPECT_TRUE(qdtest::Same(port()->portRect, Rect{0, 0, 40, 40}));
  // The origin is given as horizontal 100, vertical 50, and is subtracted when drawing: rows 50 to
  // 59 and columns 100 to 109 land on rows and columns 0 to 9.
  const Rect r{50, 100, 60, 110};
  pwml_PaintRect(&r);
  EXPECT_EQ(BoxUnlike(port(), kWhite), (Box{0, 0, 9, 9}));
}

TEST_F(Drawing, GetPixelIsTrueOnBlackOnly) {
  pwml_PaintRect(&kR);
  const RGBColor red = RGBOf(kRed);
  pwml_RGBForeColor(&red);
  const Rect redRect{30, 30, 35, 35};
  pwml_PaintRect(&redRect);
  // A white or red pixel and points outside the world all answer false, so false does not mean
  // that the point was valid.
  const struct {
    int16_t h, v;
    bool black;
  } cases[] = {{15, 15, true}, {5, 5, false}, {31, 31, false}, {-1, 5, false}, {500, 5, false}};
  for (const auto& c : cases) EXPECT_EQ(bool(pwml_MacGetPixel(c.h, c.v)), c.black) << c.h;
}

TEST_F(Drawing, InvalRectInvalidatesTheWindowOfAWindowPort) {
  const HWND window = MakeWindow(60, 40);
  GrafPtr windowPort = pwml_CreatePortAssociation(qdtest::WindowArg(window), nullptr, 2);
  ASSERT_NE(windowPort, nullptr);
  pwml_MacSetPort(windowPort);
  const Rect r{5, 6, 15, 16};
  pwml_InvalRect(&r);
  const QRegion pending = pwmessages::UpdateRegion(window);
  // QRect takes x, y, width and height, so left 6, top 5 and a 10 by 10 area match the rectangle
  // above.
  EXPECT_EQ(pending.boundingRect(), QRect(6, 5, 10, 10));
  // On a world nothing happens.
  pwml_MacSetPort(AsGraf(port()));
  pwml_InvalRect(&r);
  pwml_DestroyPortAssociation(qdtest::AsColor(windowPort));
}

TEST_F(Drawing, WithoutACurrentPortNothingHappens) {
  pwml_MacSetPort(nullptr);
  const Pattern gray = Gray();
  const RGBColor red = RGBOf(kRed);
  pwml_ForeColor(whiteColor);
  pwml_RGBForeColor(&red);
  pwml_PenSize(5, 5);
  pwml_PenPat(&gray);
  pwml_PenNormal();
  pwml_MoveTo(3, 3);
  pwml_Line(4, 4);
  pwml_PaintRect(&kR);
  pwml_MacFillRect(&kR, &gray);
  pwml_ClipRect(&kR);
  pwml_SetOrigin(5, 5);
  EXPECT_FALSE(pwml_MacGetPixel(0, 0));
  PenState state{};
  // A marker that GetPenState would overwrite if it filled in anything without a port.
  state.pnMode = -5;
  pwml_GetPenState(&state);
  EXPECT_EQ(state.pnMode, -5);
  pwml_StdText(3, "abc", Point{1, 1}, Point{1, 1});
  // None of the calls may have been kept for later: the world has its pen at 0, a black foreground
  // and no drawn pixel.
  pwml_MacSetPort(AsGraf(port()));
  EXPECT_EQ(port()->pnLoc.h, 0);
  EXPECT_TRUE(SameRGB(port()->rgbFgColor, RGBColor{0, 0, 0}));
  EXPECT_EQ(BoxUnlike(port(), kWhite), Box{});
}

TEST_F(Drawing, ShapesDrawnWhileARegionIsOpenRecordItsOutline) {
  // OpenRgn collects the shapes that follow, and CloseRgn writes their outline into a region that
  // must already exist.
  RgnHandle rgn = pwml_NewRgn();
  pwml_OpenRgn();
  pwml_PaintRect(&kR);
  pwml_CloseRgn(rgn);
  EXPECT_FALSE(pwml_EmptyRgn(rgn));
  const Rect box = (*rgn)->rgnBBox;
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 10);
  // The path takes the rectangle as painting passes it, one larger than the drawn pixels.
  EXPECT_EQ(box.right, 21);
  EXPECT_EQ(box.bottom, 21);
  EXPECT_EQ(BoxUnlike(port(), kWhite), Box{});  // recorded, not drawn
  pwml_DisposeRgn(rgn);
}

// A small picture through every standard procedure, as a hash of its pixels.
QByteArray DrawPicture() {
  // The restart clears pen, font and port state from the previous run, without which a second
  // picture could differ.
  pwtest::RestartToolbox();
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 64, 96};
  EXPECT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
  // The empty result signals failure; the caller asserts on it, as two empty results would
  // otherwise compare equal.
  if (!world) return {};
  pwml_MacSetPort(AsGraf(world));
  const RGBColor navy{0x1000, 0x2000, 0x8000}, gold{0xFF00, 0xC000, 0x1000};
  const Pattern gray = Gray(), lines = PatternOf(0xF0, 0x0F);
  pwml_RGBForeColor(&navy);
  pwml_RGBBackColor(&gold);
  const Rect frame{2, 2, 62, 94};
  pwml_PenSize(2, 2);
  pwml_MacFrameRect(&frame);
  pwml_PenPat(&gray);
  const Rect oval{8, 8, 30, 40};
  pwml_PaintOval(&oval);
  // PenNormal separates the steps so that a pattern, or the xor mode further down, does not carry
  // over into the next shape.
  pwml_PenNormal();
  pwml_FrameRoundRect(&oval, 10, 8);
  const Rect arc{8, 44, 40, 76};
  pwml_PaintArc(&arc, 45, 250);
  pwml_PenMode(patXor);
  pwml_FrameArc(&arc, 300, -90);
  pwml_PenNormal();
  const PolyHandle poly = NewPolygon({{10, 56}, {40, 34}, {70, 58}, {48, 44}, {20, 60}});
  pwml_FillPoly(poly, &lines);
  pwml_FramePoly(poly);
  pwml_DisposeHandle(reinterpret_cast<Handle>(poly));
  pwml_MoveTo(6, 50);
  pwml_Line(80, 6);
  pwml_TextFont(kArialFontNumber);
  pwml_TextSize(10);
  pwml_TextFace(1);
  pwml_MoveTo(50, 24);
  pwml_StdText(4, "Plot", Point{1, 1}, Point{1, 1});
  const Rect inverted{44, 60, 58, 90};
  pwml_MacInvertRect(&inverted);
  pwml_EraseOval(&inverted);
  // Navy, gold, their mixes and the text: far more than an empty world's white.
  std::set<uint32_t> colours;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) colours.insert(Pixel32(world, x, y));
  EXPECT_GE(colours.size(), 4u);
  // At most three quarters of the 6144 pixels, fewer than 4608, may be white, so a mostly blank
  // picture cannot pass by merely repeating itself.
  EXPECT_LT(CountOf(world, kWhite), 64 * 96 * 3 / 4);
  const PixMap* pm = qdtest::PixMapOf(world);
  const auto* bits = pwbytes::FromSlot<const char>(pm->baseAddr);
  // The top bit of rowBytes is a flag and is masked off; the rest is the stride, so the hash
  // covers whole rows with any padding.
  const int bytes = (pm->rowBytes & 0x7FFF) * 64;
  return QCryptographicHash::hash(QByteArrayView(bits, bytes), QCryptographicHash::Sha256);
}

TEST_F(Drawing, APictureIsTheSameFromRunToRun) {
  const QByteArray first = DrawPicture();
  ASSERT_FALSE(first.isEmpty());
  // The runs are compared with each other, not with a stored hash, so a change in how shapes look
  // passes as long as it repeats.
  EXPECT_EQ(DrawPicture(), first);
  EXPECT_EQ(DrawPicture(), first);
}

// The drawing calls on a media layer that has every name.
using DrawingForwarding = mediatest::NamedMediaLayer;

TEST_F(DrawingForwarding, EveryDrawingCallReachesTheFunctionOfItsName) {
  ASSERT_EQ(status_, 0);
  // Both checks stop the test early, since the loop below writes through this pointer.
  ASSERT_NE(lastCalled_, nullptr);
  Rect r{};
  RGBColor c{};
  Pattern p{};
  PenState s{};
  Point pt{};
  // The arguments are zeros and nulls because only the name reached counts. A newly forwarded
  // drawing call needs its own row here.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"BackColor", [] { pwml_BackColor(0); }},
      {"ClipRect", [&] { pwml_ClipRect(&r); }},
      {"EraseOval", [&] { pwml_EraseOval(&r); }},
      {"EraseRect", [&] { pwml_EraseRect(&r); }},
      {"FillPoly", [&] { pwml_FillPoly(nullptr, &p); }},
      {"ForeColor", [] { pwml_ForeColor(0); }},
      {"FrameArc", [&] { pwml_FrameArc(&r, 0, 0); }},
      {"FrameOval", [&] { pwml_FrameOval(&r); }},
      {"FramePoly", [] { pwml_FramePoly(nullptr); }},
      {"FrameRoundRect", [&] { pwml_FrameRoundRect(&r, 0, 0); }},
      {"GetCPixel", [&] { pwml_GetCPixel(0, 0, &c); }},
      {"GetBackColor", [&] { pwml_GetBackColor(&c); }},
      {"GetForeColor", [&] { pwml_GetForeColor(&c); }},
      {"GetPenState", [&] { pwml_GetPenState(&s); }},
      {"InvalRect", [&] { pwml_InvalRect(&r); }},
      {"InvertColor", [&] { pwml_InvertColor(&c); }},
      {"InvertOval", [&] { pwml_InvertOval(&r); }},
      {"Line", [] { pwml_Line(0, 0); }},
      {"MacFillRect", [&] { pwml_MacFillRect(&r, &p); }},
      {"MacFrameRect", [&] { pwml_MacFrameRect(&r); }},
      {"MacGetPixel", [] { pwml_MacGetPixel(0, 0); }},
      {"MacInvertRect", [&] { pwml_MacInvertRect(&r); }},
      {"MacLineTo", [] { pwml_MacLineTo(0, 0); }},
      {"MoveTo", [] { pwml_MoveTo(0, 0); }},
      {"PaintArc", [&] { pwml_PaintArc(&r, 0, 0); }},
      {"PaintOval", [&] { pwml_PaintOval(&r); }},
      {"PaintPoly", [] { pwml_PaintPoly(nullptr); }},
      {"MapPoly", [&] { pwml_MapPoly(nullptr, &r, &r); }},
      {"PaintRect", [&] { pwml_PaintRect(&r); }},
      {"PaintRoundRect", [&] { pwml_PaintRoundRect(&r, 0, 0); }},
      {"PenMode", [] { pwml_PenMode(0); }},
      {"PenNormal", [] { pwml_PenNormal(); }},
      {"PenPat", [&] { pwml_PenPat(&p); }},
      {"PenPixPat", [] { pwml_PenPixPat(nullptr); }},
      {"PenSize", [] { pwml_PenSize(0, 0); }},
      {"RGBBackColor", [&] { pwml_RGBBackColor(&c); }},
      {"RGBForeColor", [&] { pwml_RGBForeColor(&c); }},
      {"SetOrigin", [] { pwml_SetOrigin(0, 0); }},
      {"SetPenState", [&] { pwml_SetPenState(&s); }},
      {"StdArc", [&] { pwml_StdArc(0, &r, 0, 0); }},
      {"StdBits", [&] { pwml_StdBits(nullptr, &r, &r, 0, nullptr); }},
      {"StdComment", [] { pwml_StdComment(0, 0, nullptr); }},
      {"StdGetPic", [] { pwml_StdGetPic(nullptr, 0); }},
      {"StdLine", [&] { pwml_StdLine(pt); }},
      {"StdOval", [&] { pwml_StdOval(0, &r); }},
      {"StdPoly", [] { pwml_StdPoly(0, nullptr); }},
      {"StdPutPic", [] { pwml_StdPutPic(nullptr, 0); }},
      {"StdRect", [&] { pwml_StdRect(0, &r); }},
      {"StdRgn", [] { pwml_StdRgn(0, nullptr); }},
      {"StdRRect", [&] { pwml_StdRRect(0, &r, 0, 0); }},
      {"StdText", [&] { pwml_StdText(0, nullptr, pt, pt); }},
      {"StdTxMeas", [] { pwml_StdTxMeas(0, nullptr, nullptr, nullptr, nullptr); }},
      {"CharWidth", [] { pwml_CharWidth(0); }},
      {"DrawChar", [] { pwml_DrawChar(0); }},
      {"FontScript", [] { pwml_FontScript(); }},
      {"GetFNum", [] { pwml_GetFNum(nullptr, nullptr); }},
      {"GetFontInfo", [] { pwml_GetFontInfo(nullptr); }},
      {"GetFontName", [] { pwml_GetFontName(0, nullptr); }},
      {"GetScriptManagerVariable", [] { pwml_GetScriptManagerVariable(0); }},
      {"RealFont", [] { pwml_RealFont(0, 0); }},
      {"SpaceExtra", [] { pwml_SpaceExtra(0); }},
      {"TextFace", [] { pwml_TextFace(0); }},
      {"TextFont", [] { pwml_TextFont(0); }},
      {"TextSize", [] { pwml_TextSize(0); }},
      {"TextWidth", [] { pwml_TextWidth(nullptr, 0, 0); }},
      {"GetScriptVariable", [] { pwml_GetScriptVariable(0, 0); }},
  };
  for (const auto& [name, call] : calls) {
    *lastCalled_ = nullptr;
    call();
    // The name is cleared before each call, so one that is not forwarded shows as an empty string
    // instead of the previous name. The fallback is needed because std::string cannot be built
    // from null.
    EXPECT_EQ(std::string(*lastCalled_ ? *lastCalled_ : ""), name);
  }
  // The opcode procedure and the application font are never forwarded.
  *lastCalled_ = nullptr;
  pwml_StdOpcode(&r, &r, 0, 0);
  EXPECT_EQ(pwml_GetAppFont(), kArialFontNumber);
  EXPECT_EQ(*lastCalled_, nullptr);
}

}  // namespace

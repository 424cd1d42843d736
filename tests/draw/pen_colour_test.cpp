/*
 * Sets pens, colours, widths and selection handles through the drawing calls and reads the outcome
 * back from a small offscreen world, the adjusted rectangles or the pixels of an image. The
 * fixture makes that world the current port and serves an eight-entry colour table through a
 * provider, so colour indices in the tests are positions in that table. Widths and handles also
 * need a window record, which a helper ties to a zeroed port buffer. Much of the state is global,
 * so the fixture puts back the provider, override, tables and port after each test.
 */
#include "draw/pen_colour.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "core/core_vars.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "draw/patterns.h"
#include "core/screen_dpi.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

using qdtest::AsColor;
using qdtest::AsGraf;

// Tests name these entries by number, so the order is fixed: 0 white, 1 black, 2 red, 3 green, 4
// blue, 5 mid gray, then two colours of unequal components.
constexpr RGBColor kTable[] = {{0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0},
                               {0xFFFF, 0, 0},           {0, 0xFFFF, 0},
                               {0, 0, 0xFFFF},           {0x8000, 0x8000, 0x8000},
                               {0x1000, 0x2000, 0x3000}, {0x1234, 0x5678, 0x9ABC}};
// The provider is a plain function that gets no context of the fixture, so the table it hands out
// has to live here.
CTabHandle gTable = nullptr;
CTabHandle TableProvider(GrafPtr) { return gTable; }

// A colour world current, the document colours above, and the shipped pattern table.
class PenColour : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    ResetDrawingGlobals();
    // At 72 dots an inch one point is one pixel, which lets the width tests state their results in
    // pixels.
    SetScreenDpiX(72);
    world_ = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 16, 16});
    pwml_MacSetPort(AsGraf(world_));
    const int count = int(std::size(kTable));
    // An 8-byte header and 8 bytes an entry make 72 bytes for the eight colours. ctSize then holds
    // the last index, 7, not the count.
    gTable = reinterpret_cast<CTabHandle>(pwml_NewHandleClear(8 + 8 * count));
    (*gTable)->ctSize = int16_t(count - 1);
    for (int i = 0; i < count; ++i) (*gTable)->ctTable[i] = ColorSpec{int16_t(i), kTable[i]};
    previous_ = SetDocColorTableProvider(TableProvider);
    LoadPatternTable();
    gColorIndexOverride = -1;
  }
  void TearDown() override {
    // The provider goes back first, so a lookup can no longer reach the table once it is disposed.
    SetDocColorTableProvider(previous_);
    pwml_DisposeHandle(reinterpret_cast<Handle>(gTable));
    gTable = nullptr;
    if (gPatternTable) pwml_DisposeHandle(gPatternTable);
    // Only one test loads the dash table, so this handle is often still null. Clearing both
    // globals keeps the next test from meeting a disposed handle.
    if (gDashTable) pwml_DisposeHandle(gDashTable);
    gPatternTable = gDashTable = nullptr;
    gColorIndexOverride = -1;
    // The port is deselected before its world is disposed, or the current port would point at
    // freed memory.
    pwml_MacSetPort(nullptr);
    pwml_DisposeGWorld(world_);
    SetScreenDpiX(0);
    ResetDrawingGlobals();
    QuickDrawTest::TearDown();
  }
  const RGBColor& Fore() const { return world_->rgbFgColor; }
  const RGBColor& Back() const { return world_->rgbBkColor; }
  // The world is a colour port, whose pen is a pixel pattern; the plain eight bytes are read from
  // its pat1Data.
  Pattern PenPattern() const { return qdtest::PixPatAt(world_->pnPixPat)->pat1Data; }
  static bool Same(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }
  static Pattern Pat(int16_t n) {
    Pattern p{};
    GetPatternByIndex(n, &p);
    return p;
  }
  static bool Same(const Pattern& a, const Pattern& b) { return !std::memcmp(a.pat, b.pat, 8); }

  GWorldPtr world_ = nullptr;
  DocColorTableProvider previous_ = nullptr;
};

// Packs the eight rows into one number, the top row in the highest byte. A diagonal with rows 01,
// 02, 04 up to 80 reads 0x0102040810204080.
uint64_t Bits(const Pattern& p) {
  uint64_t v = 0;
  for (uint8_t b : p.pat) v = v << 8 | b;
  return v;
}

TEST_F(PenColour, ThePatternTableFromTheShippedResources) {
  EXPECT_EQ(Bits(Pat(0)), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(Bits(Pat(65)), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(Bits(Pat(64)), 0u);
  EXPECT_EQ(Bits(Pat(1)), 0u);
  EXPECT_EQ(Bits(Pat(17)), 0x0102040810204080ull);
  EXPECT_EQ(Bits(Pat(33)), 0x007E7E7E7E7E7E00ull);
  // The tints run from dark to light: 62 of 64 dots set, down to 4.
  EXPECT_EQ(Bits(Pat(34)), 0x7FFFFFFFF7FFFFFFull);
  EXPECT_EQ(Bits(Pat(63)), 0x8800000088000000ull);
  // For the three tints sampled here the answer is 66 less the pattern number: 34 gives 32, 49
  // gives 17, 63 gives 3. The neighbours 33 and 64 give 0.
  const int16_t tints[][2] = {{34, 32}, {49, 17}, {63, 3}, {64, 0}, {33, 0}, {10, 0}, {0, 0}};
  for (const auto& t : tints) EXPECT_EQ(GetPatternTintIndex(t[0]), t[1]) << t[0];
  // The tint bytes of the solid and gray patterns 3 to 10 are there, though not read above.
  EXPECT_EQ(uint8_t((*gPatternTable)[2 * kPatternEntrySize + 8]), 32);
  EXPECT_EQ(uint8_t((*gPatternTable)[9 * kPatternEntrySize + 8]), 4);

  ASSERT_TRUE(LoadDashTable());
  // Two leading bytes and 16 records of 7 make 114. The size is asserted because the comparisons
  // below read to the very end: record 15 starts at 2 + 105 = 107.
  ASSERT_EQ(pwml_GetHandleSize(gDashTable), 114);
  const uint8_t* dashes = reinterpret_cast<const uint8_t*>(*gDashTable);
  const uint8_t last[7] = {6, 8, 2, 4, 2, 2, 2};
  EXPECT_EQ(std::memcmp(dashes + 2 + 7 * 15, last, 7), 0);
  const uint8_t first[7] = {2, 15, 10, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(dashes + 2, first, 7), 0);
}

TEST_F(PenColour, SetPenPatternByIndexAndItsFlag) {
  const struct {
    int16_t n, result, hasPattern;
  } cases[] = {{1, 0, 0}, {3, 1, 0}, {4, 1, 1}, {70, 1, 1}, {-2, 0, 0}};
  for (const auto& c : cases) {
    // 7 is none of the expected values, so a call that left the flag unwritten would show.
    gPenHasPattern = 7;
    EXPECT_EQ(SetPenPatternByIndex(c.n), c.result) << c.n;
    EXPECT_EQ(gPenHasPattern, c.hasPattern) << c.n;
    // The pen takes the pattern even where the result is 0, as for pattern 1: the result tells
    // whether there is anything to draw, not whether the pen changed.
    EXPECT_TRUE(Same(PenPattern(), Pat(c.n))) << c.n;
  }
}

TEST_F(PenColour, ColoursByIndexWithTheOverride) {
  ForeColorFromIndex(2);
  EXPECT_TRUE(Same(Fore(), kTable[2]));
  gColorIndexOverride = 7;
  ForeColorFromIndex(1);
  EXPECT_TRUE(Same(Fore(), kTable[7]));
  BackColorFromIndex(1);  // the override is for the foreground only
  EXPECT_TRUE(Same(Back(), kTable[1]));
  gColorIndexOverride = -1;
  ForeColorFromIndex(1);
  EXPECT_TRUE(Same(Fore(), kTable[1]));
  // An index beyond the table changes nothing rather than reading past it.
  ForeColorFromIndex(200);
  EXPECT_TRUE(Same(Fore(), kTable[1]));
  SetDocColorTableProvider(nullptr);
  // Entry 2 is asked for while black is current, so a lookup that still succeeded would turn the
  // colour red.
  ForeColorFromIndex(2);
  EXPECT_TRUE(Same(Fore(), kTable[1]));
}

TEST_F(PenColour, GrayPatternsForColours) {
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF}, gray{0x8000, 0x8000, 0x8000},
      nearWhite{0xFFFF, 0xFFFF, 0xFFFE}, red{0xFFFF, 0, 0};
  // Exact black and white are cases of their own, 3 and 2. The tint scale would start at 33 for
  // white, which is what a white one unit short in blue gets.
  EXPECT_EQ(PatternIndexForColor(&black), 3);
  EXPECT_EQ(PatternIndexForColor(&white), 2);
  // Half intensity leaves just under half of 32 steps: 32 * (1 - 32768 / 65500) is 15.99, cut to
  // 15, and 33 + 15 = 48.
  EXPECT_EQ(PatternIndexForColor(&gray), 48);
  EXPECT_EQ(PatternIndexForColor(&nearWhite), 33);
  // Red weighs 0.30 in the brightness, so 32 * 0.6998 = 22.39 is cut to 22 and the pattern is 55.
  EXPECT_EQ(PatternIndexForColor(&red), 33 + int(32 * (1 - 0.30 * 65535 / 65500)));

  const Pattern mask{{0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}};
  BlendPenPattern(&black, &white, &mask);  // patterns 3 (all set) and 2 (all clear)
  // A set mask bit takes the first colour's pattern, a clear one the second's. With one all set
  // and the other all clear, the result is the mask itself.
  EXPECT_EQ(Bits(PenPattern()), 0xF0F0F0F00F0F0F0Full);
}

TEST_F(PenColour, PensFromIndicesLinesAndFills) {
  const Pattern p17 = Pat(17);
  pwml_PenPat(&p17);
  EXPECT_EQ(SetPenFromIndices(1, 2, 3), 0);  // no pattern: nothing changes
  EXPECT_TRUE(Same(PenPattern(), Pat(17)));
  EXPECT_EQ(SetPenFromIndices(int16_t(0x8005), 2, 3), 1);  // bit 15: solid
  EXPECT_TRUE(Same(PenPattern(), Pat(3)));
  EXPECT_TRUE(Same(Fore(), kTable[2]));
  EXPECT_TRUE(Same(Back(), kTable[3]));

  LineAttributes line{20, 4, 5, 0, 256};
  pwml_PenPat(&p17);
  EXPECT_EQ(PenFromLineAttrs(&line, 0), 0);  // line absent
  line.linePresent = 1;
  EXPECT_EQ(PenFromLineAttrs(&line, 0), 1);
  EXPECT_TRUE(Same(PenPattern(), Pat(20)));
  // With the second argument 1 the line's own pattern 20 gives way to solid black drawn in patOr.
  EXPECT_EQ(PenFromLineAttrs(&line, 1), 1);
  EXPECT_EQ(world_->pnMode, patOr);
  EXPECT_TRUE(Same(PenPattern(), Pat(3)));
  EXPECT_TRUE(Same(Fore(), kTable[1]));

  const FillSpec none{1, 2, 3, 0, 0, 0, 0}, plain{9, 2, 3, 0, 0, 0, 0};
  EXPECT_EQ(PenFromFillSpec(&none), 0);
  EXPECT_EQ(PenFromFillSpec(&plain), 1);
  EXPECT_TRUE(Same(PenPattern(), Pat(9)));

  // With an outline the answer is 1 for nothing to fill and 2 otherwise. Without one, pattern 1
  // gives 1 and pattern 4 gives 4; gradient 50 adds 0x10 to either, while gradient 12 turns 4 into
  // 8 and leaves 1 alone.
  struct {
    uint8_t kind, gradient;
    int16_t outline, expected;
  } kinds[] = {{1, 0, 1, 1},    {1, 5, 1, 2},    {4, 0, 1, 2},           {1, 0, 0, 1},
               {4, 0, 0, 4},    {1, 50, 0, 0x11}, {4, 50, 0, 0x14},      {4, 0x80 | 60, 0, 0x14},
               {1, 12, 0, 1},   {4, 12, 0, 8}};
  for (const auto& k : kinds) {
    const FillSpec spec{k.kind, 0, 0, k.gradient, 0, 0, 0};
    EXPECT_EQ(GetFillDrawKind(&spec, k.outline), k.expected)
        << int(k.kind) << " " << int(k.gradient) << " " << k.outline;
  }
}

TEST_F(PenColour, AFallingGradientStepsDown) {
  Handle prefs = pwml_NewHandleClear(872);
  pwbytes::PutU32LE(*prefs + 4, 0x80);  // smooth gradients
  Handle saved = ActiveVars()->prefsHandle;
  ActiveVars()->prefsHandle = prefs;
  // White to black in 5 steps: -16383 a step on each component.
  FillSpec spec{4, 0, 1, 0, 1, 5, 3};
  PenFromGradientSpec(&spec);
  // Five steps have four gaps, and 65535 / 4 is cut to 16383. Step 3 lies two gaps in: 65535 - 2 *
  // 16383 = 32769.
  EXPECT_TRUE(Same(Fore(), RGBColor{32769, 32769, 32769}));
  EXPECT_TRUE(Same(Back(), Fore()));
  EXPECT_TRUE(Same(PenPattern(), Pat(3)));
  // Rising, and per component in both directions (red 0 to 0xFFFF, blue 0xFFFF to 0).
  spec = FillSpec{4, 1, 0, 0, 1, 5, 5};
  PenFromGradientSpec(&spec);
  // The cut fraction is not made up at the end: the last step reaches 4 * 16383 = 65532, not
  // 65535.
  EXPECT_TRUE(Same(Fore(), RGBColor{65532, 65532, 65532}));
  spec = FillSpec{4, 4, 2, 0, 1, 3, 2};
  PenFromGradientSpec(&spec);
  EXPECT_TRUE(Same(Fore(), RGBColor{32767, 0, 32768}));
  // A step past the end is held at the range, never wrapped.
  spec = FillSpec{4, 0, 1, 0, 1, 5, 20};
  PenFromGradientSpec(&spec);
  EXPECT_TRUE(Same(Fore(), RGBColor{0, 0, 0}));

  // Without smooth gradients the step is dithered between the two colours.
  pwbytes::PutU32LE(*prefs + 4, 0);
  spec = FillSpec{4, 0, 1, 0, 1, 5, 3};
  PenFromGradientSpec(&spec);
  EXPECT_TRUE(Same(Fore(), kTable[1]));
  EXPECT_TRUE(Same(Back(), kTable[0]));
  // Step 3 of 5 is halfway, 32 * 2 / 4 = 16 tints past 33. The end colour is in front and the
  // start colour behind, so the first step is all clear and the last all set.
  EXPECT_TRUE(Same(PenPattern(), Pat(33 + 16)));
  spec.step = 1;
  PenFromGradientSpec(&spec);
  EXPECT_TRUE(Same(PenPattern(), Pat(2)));
  spec.step = 5;
  PenFromGradientSpec(&spec);
  EXPECT_TRUE(Same(PenPattern(), Pat(3)));

  // The kept handle goes back before the test's own is disposed, so the program variables do not
  // refer to a freed block.
  ActiveVars()->prefsHandle = saved;
  pwml_DisposeHandle(prefs);
}

TEST_F(PenColour, NearestColours) {
  const ColorSpec* entries = (*gTable)->ctTable;
  const int16_t count = int16_t(std::size(kTable));
  int16_t index = -1;
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, almostRed{0xFF00, 0x10, 0},
      mid{0x7000, 0x7000, 0x7000};
  // The status tells an exact match, 0, from a nearest one, 1; missing input answers 206.
  EXPECT_EQ(FindNearestColor(entries, count, &white, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(FindNearestColor(entries, count, &almostRed, &index), 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(FindNearestColor(entries, count, &mid, &index), 1);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(FindNearestColor(nullptr, count, &mid, &index), 206);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(FindNearestColor(entries, count, nullptr, &index), 206);
  // Ties keep the earlier entry.
  const ColorSpec twins[] = {{0, {10, 0, 0}}, {1, {0, 0, 0}}, {2, {0, 0, 0}}};
  const RGBColor zero{0, 0, 1};
  FindNearestColor(twins, 3, &zero, &index);
  EXPECT_EQ(index, 1);

  EXPECT_EQ(FindDocColorIndex(nullptr, &almostRed), 2);
  SetDocColorTableProvider(nullptr);
  EXPECT_EQ(FindDocColorIndex(nullptr, &almostRed), 0);  // no document

  // The document's own table by default; 1 when the document has none.
  Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  const Handle oldDoc = SetCurrentDocRecord(doc);
  EXPECT_EQ(FindDocColorIndex(nullptr, &almostRed), 1);
  // The document only borrows the fixture's table. Disposing the document's handle below frees
  // that block alone, and TearDown frees the table.
  DocRecordOf(doc)->paletteTable = pwbytes::ToSlot(gTable);
  EXPECT_EQ(FindDocColorIndex(nullptr, &almostRed), 2);
  SetCurrentDocRecord(oldDoc);
  pwml_DisposeHandle(doc);
}

// A window record over a port buffer, for the width helpers.
struct RecordPort {
  // The port buffer is zeroed by its member initialiser before this body runs, so the record
  // stored in it here is not wiped.
  RecordPort() {
    record = pwml_NewHandleClear(sizeof(WindowRecord));
    WindowRecord* w = WindowRecordOf(record);
    // The cleared record would hold a zoom of 0 / 0. At 1 / 1 and 72 a width in points is also its
    // width in pixels.
    w->zoomNumerator = w->zoomDenominator = 1;
    w->resolution = 72;
    SetPortWindowRecord(port(), record);
  }
  ~RecordPort() { pwml_DisposeHandle(record); }
  GrafPtr port() { return reinterpret_cast<GrafPtr>(bytes); }
  WindowRecord& rec() { return *WindowRecordOf(record); }
  Handle record;
  alignas(8) char bytes[kWindowPortSize] = {};
};

TEST_F(PenColour, PenWidthsInPixels) {
  RecordPort rp;
  LineAttributes line{3, 1, 0, 1, 1};  // 1/256 point: a hairline
  PenSizeFromLineWidth(rp.port(), &line, 0);
  EXPECT_EQ(world_->pnSize.h, 1);
  EXPECT_EQ(world_->pnSize.v, 1);
  line.lineWidth = 0;
  PenSizeFromLineWidth(rp.port(), &line, 0);
  EXPECT_EQ(world_->pnSize.h, 0);
  line.lineWidth = 256 * 4;
  EXPECT_EQ(PenSizeFromLineWidth(rp.port(), &line, 1), 1);
  // 1024 / 256 is 4 pixels, and the flag adds two more. Without a port the next call gives the
  // plain 4.
  EXPECT_EQ(world_->pnSize.h, 6);
  PenSizeFromLineWidth(nullptr, &line, 0);
  EXPECT_EQ(world_->pnSize.h, 4);
  // Mapped to half the size on one axis and a third on the other: the smaller scale.
  rp.rec().mapRectsOn = 1;
  rp.rec().mapPageRect = LRect{0, 0, 300, 200};
  rp.rec().mapDisplayRect = LRect{0, 0, 100, 100};
  // The page is 300 high and 200 wide, so the scales are 1/3 and 1/2; 1200 / 3 = 400.
  EXPECT_EQ(ScaleWidthForMapping(rp.port(), 1200), 400);
  line.lineWidth = 256 * 6;
  PenSizeFromLineWidth(rp.port(), &line, 0);
  EXPECT_EQ(world_->pnSize.h, 2);
  rp.rec().mapDisplayRect = LRect{0, 0, 0, 100};
  // A display rectangle without height gives no usable scale, so the width comes back unchanged
  // instead of as 0.
  EXPECT_EQ(ScaleWidthForMapping(rp.port(), 1200), 1200);
}

TEST_F(PenColour, RectanglesAdjustedForThePen) {
  RecordPort rp;
  Rect r{10, 10, 20, 20};
  // 3 pixels: 1 out at the top left, 2 at the far side.
  OutsetRectForPen(rp.port(), &r, 256 * 3, 0);
  EXPECT_TRUE(qdtest::Same(r, Rect{9, 9, 22, 22}));
  r = Rect{10, 10, 20, 20};
  OutsetRectForPen(rp.port(), &r, 1, 0);  // at least a pixel: only the far side grows
  EXPECT_TRUE(qdtest::Same(r, Rect{10, 10, 21, 21}));
  r = Rect{10, 10, 20, 20};
  OutsetRectForPen(rp.port(), &r, 0, 1);  // the wide flag adds two points
  EXPECT_TRUE(qdtest::Same(r, Rect{9, 9, 21, 21}));
  r = Rect{10, 10, 20, 20};
  OffsetRectByHalfPen(rp.port(), &r, 256 * 5, 0);
  // Half of 5 is cut to 2, and the rectangle moves by it without growing.
  EXPECT_TRUE(qdtest::Same(r, Rect{8, 8, 18, 18}));
  Point p{10, 10};
  OffsetPtByHalfPen(rp.port(), &p, 256 * 5, 0);
  EXPECT_EQ(p.v, 8);
  EXPECT_EQ(p.h, 8);
  gRecordingMetafile = 1;
  r = Rect{10, 10, 20, 20};
  OutsetRectForPen(rp.port(), &r, 256 * 3, 0);
  // While a metafile is recorded the rectangle must stay as given.
  EXPECT_TRUE(qdtest::Same(r, Rect{10, 10, 20, 20}));
  gRecordingMetafile = 0;
}

TEST_F(PenColour, SelectionHandlesOnTheWindowContext) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  const HDC dc = pwgdi::CreateImageDC(&image);
  ASSERT_NE(dc, 0u);
  RecordPort rp;
  rp.rec().currentDC = dc;
  // The mask drops the top byte, which is 0xFF for pixels of this format.
  auto black = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; };
  auto blackCount = [&] {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) n += black(x, y);
    return n;
  };
  const Point at{20, 20};
  DrawSelectionHandle(rp.port(), at, 1);
  EXPECT_EQ(blackCount(), 36);  // 17 to 22 on both axes
  EXPECT_TRUE(black(17, 17) && black(22, 22));
  EXPECT_FALSE(black(23, 20) || black(16, 20));
  DrawSelectionHandle(rp.port(), at, 1);
  EXPECT_EQ(blackCount(), 0);  // drawn twice: the pixels are back

  DrawSelectionHandle(rp.port(), at, 7);
  EXPECT_EQ(blackCount(), 100);  // 4 pixels larger each way
  EXPECT_TRUE(black(15, 15) && black(24, 24));
  DrawSelectionHandle(rp.port(), at, 7);
  DrawSelectionHandle(rp.port(), at, 8);
  EXPECT_EQ(blackCount(), 64);
  DrawSelectionHandle(rp.port(), at, 8);
  DrawSelectionHandle(rp.port(), at, 3);
  EXPECT_TRUE(black(20, 20));
  EXPECT_FALSE(black(17, 17));  // the corner stays outside the ellipse
  DrawSelectionHandle(rp.port(), at, 3);
  // Each of these kinds is drawn just once, so a mark made by one of them would not be cancelled
  // by a second call.
  for (int16_t kind : {4, 5, 6, 0, 9}) DrawSelectionHandle(rp.port(), at, kind);
  EXPECT_EQ(blackCount(), 0);

  GetOutputFlags().printing = 1;
  DrawSelectionHandle(rp.port(), at, 1);
  EXPECT_EQ(blackCount(), 0);
  GetOutputFlags().printing = 0;
  rp.rec().currentDC = 0;
  DrawSelectionHandle(rp.port(), at, 1);
  EXPECT_EQ(blackCount(), 0);
  DeleteDC(dc);
}

}  // namespace

TEST_F(PenColour, PalettesOfIndexedScreens) {
  CTabHandle table = nullptr;
  MakePalette16(nullptr, &table);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(reinterpret_cast<Handle>(table)), 136);
  EXPECT_EQ((*table)->ctSize, 15);
  EXPECT_EQ((*table)->ctFlags, 0);
  EXPECT_NE((*table)->ctSeed, 0);  // a fresh seed
  for (int i = 0; i < 16; ++i) {
    // The document has eight colours; the other slots up to 16 are expected to be black.
    const RGBColor want = i < int(std::size(kTable)) ? kTable[i] : RGBColor{0, 0, 0};
    EXPECT_EQ((*table)->ctTable[i].value, i);
    EXPECT_EQ(std::memcmp(&(*table)->ctTable[i].rgb, &want, sizeof want), 0) << i;
  }
  pwml_DisposeHandle(reinterpret_cast<Handle>(table));
  MakePalette16(nullptr, nullptr);  // no palette on the port: made and freed

  // Without a palette the document's colour table stays as it is.
  gCurrentColorTable = nullptr;
  InstallPalette8(AsGraf(world_));
  EXPECT_EQ(gCurrentColorTable, nullptr);

  // The screen is true colour: no palette is installed, only the depth is remembered.
  const bool started = GetPWVars() != nullptr;
  if (!started) PWVInit();
  // A depth the screen does not have, so the check below fails if the call leaves the cache alone.
  gScreenDepthCache = 1;
  SyncPaletteToScreenDepth(AsGraf(world_));
  EXPECT_EQ(gScreenDepthCache, GetScreenDepth());
  EXPECT_EQ(gScreenDepthCache, 32);
  if (!started) PWVDispose();
  SyncPaletteToScreenDepth(AsGraf(world_));
  // Once the program variables are gone the cache must read 1 rather than the 32 stored just
  // before.
  EXPECT_EQ(gScreenDepthCache, GetPWVars() ? 32 : 1);
}

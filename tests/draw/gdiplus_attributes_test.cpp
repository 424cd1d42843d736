/*
 * Runs the attribute functions on a six-entry colour table and hand-filled attribute values, then
 * reads the resulting GDI+ objects back. A context supplies the colour table, the index override
 * and the blend; the attribute values hold the indices, patterns and transparency that are looked
 * up against it. The tests go from single colours through blend steps to fill brushes, export
 * tiles, gradients and pens, each stage resting on the colours checked before it. A maker returns
 * null where there is nothing to draw, and the caller owns what it returns, hence the unique_ptr
 * around the results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "draw/gdiplus_attributes.h"

namespace {

using namespace pwdraw;
using namespace pwgdiplus;

// Entries: 0 black, 1 white, 2 red, 3 green, 4 blue, 5 grey.
const GdipRGB kTable[] = {{0, 0, 0},          {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0},
                          {0, 0xFFFF, 0},     {0, 0, 0xFFFF},           {0x8000, 0x8000, 0x8000}};
// The count has to match the entries of kTable, since it is the limit an index is checked against.
// The override and the blend keep their defaults until a test sets them.
GdipColorContext Ctx() {
  GdipColorContext c;
  c.table = kTable;
  c.count = 6;
  return c;
}
// Gives the four colour roles four different indices (red fill, blue fill back, green line, grey
// line back), so that a maker reading the wrong role shows up as a wrong colour.
GdipAttributeValues Attr() {
  GdipAttributeValues a;
  a.fillColor = 2, a.fillBackColor = 4, a.lineColor = 3, a.lineBackColor = 5;
  return a;
}
// Null becomes 0, which none of the colours expected through this helper equals, so a missing
// colour fails the comparison instead of crashing the test.
ARGB Value(const Color* c) { return c ? c->GetValue() : 0; }

TEST(GdipAttributes, ColourConversionsAndAlpha) {
  EXPECT_EQ(Component8(0xFFFF), 255);
  // Scaled by 255/65535 and truncated: 0x8000 gives 127.5 and so 127, where taking the high byte
  // would give 128. The grey entry therefore reads 0x7F in the colours expected below.
  EXPECT_EQ(Component8(0x8000), 127);
  EXPECT_EQ(Component8(0x0100), 0);  // truncated
  EXPECT_EQ(Component16(255), 0xFFFF);
  // Widening repeats the byte in both halves, so 255 reaches the full 0xFFFF and 0x12 becomes
  // 0x1212.
  EXPECT_EQ(Component16(0x12), 0x1212);
  EXPECT_EQ(RGBColorToColorRef(GdipRGB{0xFFFF, 0x8000, 0}), RGB(255, 127, 0));
  const GdipRGB back = ColorRefToRGBColor(RGB(1, 2, 3));
  EXPECT_EQ(back.red, 0x0101);
  EXPECT_EQ(back.blue, 0x0303);
  struct Case {
    // A percentage: 25 leaves 75 percent of 255, which is 191.25 and truncates to 191. Above 100
    // the alpha stays at 0 instead of wrapping, and the alternate colours ignore the value and
    // stay opaque.
    int transparency;
    bool alternate;
    int alpha;
  } cases[] = {{0, false, 255}, {25, false, 191}, {50, false, 127}, {100, false, 0},
               {100, true, 255}, {150, false, 0}};
  for (const Case& c : cases) {
    GdipAttributeValues a = Attr();
    a.transparency = uint8_t(c.transparency);
    EXPECT_EQ(GdipAlpha(a, c.alternate), c.alpha) << c.transparency;
  }
  GdipAttributeValues a = Attr();
  a.transparency = 25;
  std::unique_ptr<Color> fill(NewFillGdipColor(Ctx(), a, false));
  // Index 2 is red, and the alpha of 191 for transparency 25 is the 0xBF on top.
  EXPECT_EQ(Value(fill.get()), 0xBFFF0000u);
  std::unique_ptr<Color> none(NewGdipColorFromTable(Ctx(), 6, 255));
  EXPECT_EQ(none, nullptr);  // past the table
}

TEST(GdipAttributes, ColourRolesAlternatesAndOverride) {
  GdipAttributeValues a = Attr();
  a.gradientParameter = 3;  // the alternate fill colour
  a.alternateBackColor = 5;
  a.transparency = 50;
  GdipColorContext ctx = Ctx();
  struct Case {
    const char* name;
    // The four makers share one signature, so a single table can run them with and without the
    // alternate flag.
    Color* (*make)(const GdipColorContext&, const GdipAttributeValues&, bool);
    bool alternate;
    ARGB want;
  } cases[] = {
      {"fill", NewFillGdipColor, false, 0x7FFF0000u},
      {"fill alternate", NewFillGdipColor, true, 0xFF00FF00u},
      {"fill back", NewFillBackGdipColor, false, 0x7F0000FFu},
      {"fill back alternate", NewFillBackGdipColor, true, 0xFF7F7F7Fu},
      {"line", NewLineGdipColor, false, 0x7F00FF00u},
      {"line alternate: the line back colour", NewLineGdipColor, true, 0xFF7F7F7Fu},
      {"line back", NewLineBackGdipColor, false, 0x7F7F7F7Fu},
      {"line back alternate", NewLineBackGdipColor, true, 0xFF7F7F7Fu},
  };
  for (const Case& c : cases) {
    // With transparency 50 the ordinary colours carry alpha 0x7F and the alternate ones 0xFF, so
    // the top byte alone tells which path was taken.
    std::unique_ptr<Color> col(c.make(ctx, a, c.alternate));
    EXPECT_EQ(Value(col.get()), c.want) << c.name;
  }
  // Index 1 takes the override; other indices keep theirs.
  a.fillColor = 1;
  // The override replaces the index and not the alpha: fill index 1 becomes 4, blue, still at
  // 0x7F. The line colour has index 3 and stays green.
  ctx.colorIndexOverride = 4;
  std::unique_ptr<Color> over(NewFillGdipColor(ctx, a, false));
  EXPECT_EQ(Value(over.get()), 0x7F0000FFu);
  std::unique_ptr<Color> line(NewLineGdipColor(ctx, a, false));
  EXPECT_EQ(Value(line.get()), 0x7F00FF00u);
}

TEST(GdipAttributes, BlendSteps) {
  GdipColorContext ctx = Ctx();
  // Step 3 of 5 has passed two of the four intervals, so each channel is about half of 0xFFFF and
  // comes out as 0x7F.
  BlendRecord blend{0, 1, 5, 3};  // black to white in 5 steps, the third
  ctx.blend = &blend;
  GdipAttributeValues a = Attr();
  // This flag sends the fill colour to the blend, and the fill index 2 is then not used.
  a.blendFill = 1;
  std::unique_ptr<Color> mid(NewFillGdipColor(ctx, a, false));
  EXPECT_EQ(Value(mid.get()), 0xFF7F7F7Fu);  // alpha 255 whatever the transparency
  a.blendFill = 0;
  // With the flag off, this special override value leads to the blend as well. It is a signal and
  // not an index into the table.
  ctx.colorIndexOverride = kBlendOverride;
  // The context holds a pointer to the record, so a change made here reaches the next call. The
  // last step lands on the second colour.
  blend.step = 5;
  std::unique_ptr<Color> last(NewFillGdipColor(ctx, a, false));
  EXPECT_EQ(Value(last.get()), 0xFFFFFFFFu);
  // The interval is the colour difference divided by steps - 1, which would be a division by zero
  // for a single step.
  blend.steps = 1, blend.step = 1;  // one step: the first colour
  std::unique_ptr<Color> one(NewBlendStepGdipColor(ctx, &blend));
  EXPECT_EQ(Value(one.get()), 0xFF000000u);
  blend.steps = 0;
  EXPECT_EQ(std::unique_ptr<Color>(NewBlendStepGdipColor(ctx, &blend)), nullptr);
  // A default context has no colour table, so there is nothing to blend even though the record is
  // set.
  EXPECT_EQ(std::unique_ptr<Color>(NewBlendStepGdipColor(GdipColorContext{}, &blend)), nullptr);
}

// A shape with a blend step and no blend set up takes its own: from its fill colour to its back
// colour (a chart's value band), one colour over the whole shape.
TEST(GdipAttributes, AShapesOwnBlendStepWithoutABlendSetUp) {
  GdipColorContext ctx = Ctx();
  BlendRecord none{};
  // The pointer is set but the record has no steps. That counts as no blend, and the shape's own
  // steps are used.
  ctx.blend = &none;
  GdipAttributeValues a = Attr();
  a.blendFill = 1;
  a.fillColor = 0, a.fillBackColor = 1;
  struct Case {
    uint8_t steps, step;
    uint32_t expected;
  } cases[] = {{5, 3, 0xFF7F7F7Fu}, {5, 1, 0xFF000000u}, {5, 5, 0xFFFFFFFFu}, {3, 2, 0xFF7F7F7Fu}};
  for (const Case& c : cases) {
    // Steps 3, step 2 is one of two intervals and gives the same 0x7F as steps 5, step 3; the
    // first and last steps give the fill colour and the back colour unmixed.
    a.blendSteps = c.steps, a.blendStep = c.step;
    std::unique_ptr<Color> step(NewFillGdipColor(ctx, a, false));
    EXPECT_EQ(Value(step.get()), c.expected) << int(c.steps) << " " << int(c.step);
  }
  // One set up by the text renderer still holds.
  BlendRecord set{1, 0, 2, 1};
  // The shape still carries steps 3, step 2 from the last case, which would give grey. White, the
  // first colour of this record, shows that a record with steps wins over the shape's own.
  ctx.blend = &set;
  std::unique_ptr<Color> first(NewFillGdipColor(ctx, a, false));
  EXPECT_EQ(Value(first.get()), 0xFFFFFFFFu);
}

TEST(GdipAttributes, FillBrushByPattern) {
  struct Case {
    // 1 gives no brush and 2 the back colour. 4 to 63 are hatches, and the other values tried, 0,
    // 3, 64 and 70, fall to a solid brush in the fill colour.
    int pattern;
    int type;  // -1 none
    ARGB colour;
    HatchStyle hatch;
    // For a swapped hatch this is the back colour: patterns 13 and 25 expect blue where 4 expects
    // red.
    ARGB hatchFore;
  } cases[] = {
      {0, BrushTypeSolidColor, 0xFFFF0000u, HatchStyleHorizontal, 0},
      {70, BrushTypeSolidColor, 0xFFFF0000u, HatchStyleHorizontal, 0},
      {1, -1, 0, HatchStyleHorizontal, 0},
      {2, BrushTypeSolidColor, 0xFF0000FFu, HatchStyleHorizontal, 0},
      {3, BrushTypeSolidColor, 0xFFFF0000u, HatchStyleHorizontal, 0},
      {4, BrushTypeHatchFill, 0, HatchStyleDivot, 0xFFFF0000u},
      {13, BrushTypeHatchFill, 0, HatchStyleHorizontal, 0xFF0000FFu},  // swapped
      {25, BrushTypeHatchFill, 0, HatchStyleDivot, 0xFF0000FFu},
      {33, BrushTypeHatchFill, 0, HatchStyleCross, 0xFFFF0000u},
      {63, BrushTypeHatchFill, 0, HatchStyle05Percent, 0xFFFF0000u},
      {64, BrushTypeSolidColor, 0xFFFF0000u, HatchStyleHorizontal, 0},
  };
  for (const Case& c : cases) {
    GdipAttributeValues a = Attr();
    a.fillPattern = uint8_t(c.pattern);
    std::unique_ptr<Brush> b(NewFillGdipBrush(Ctx(), a, false));
    if (c.type < 0) {
      EXPECT_EQ(b, nullptr) << c.pattern;
      continue;
    }
    ASSERT_NE(b, nullptr) << c.pattern;
    // An ASSERT and not an EXPECT, because the casts below rely on the type being right.
    ASSERT_EQ(b->GetType(), c.type) << c.pattern;
    if (c.type == BrushTypeSolidColor) {
      Color col;
      static_cast<SolidBrush*>(b.get())->GetColor(&col);
      EXPECT_EQ(col.GetValue(), c.colour) << c.pattern;
    } else {
      auto* h = static_cast<HatchBrush*>(b.get());
      EXPECT_EQ(h->GetHatchStyle(), c.hatch) << c.pattern;
      Color fore;
      h->GetForegroundColor(&fore);
      EXPECT_EQ(fore.GetValue(), c.hatchFore) << c.pattern;
    }
  }
  // The alternate fill uses its own pattern and colours.
  GdipAttributeValues a = Attr();
  // Pattern 2 asks for the back colour, here the alternate one, index 3. The ordinary pattern and
  // back colour are left alone, so reading those by mistake would not give opaque green.
  a.alternateFillPattern = 2;
  a.alternateBackColor = 3;
  std::unique_ptr<Brush> alt(NewFillGdipBrush(Ctx(), a, true));
  Color col;
  static_cast<SolidBrush*>(alt.get())->GetColor(&col);
  EXPECT_EQ(col.GetValue(), 0xFF00FF00u);
  HatchStyle s;
  bool swap;
  // The hatch table is indexed from 0 by pattern - 4. Patterns 4 to 63 use entries 0 to 59, and 60
  // is the first index past them.
  EXPECT_FALSE(GetHatchEntry(60, &s, &swap));
  EXPECT_TRUE(GetHatchEntry(0, &s, &swap));
}

// The tile an export paints a fill pattern with is the window's own brush: each of its bits in
// the colour the window's hatch gives that pixel (a set bit the fill colour), each cell pixel two
// by two bits.
TEST(GdipAttributes, AnExportTileIsTheWindowsHatchInItsColours) {
  int swappedSeen = 0;
  for (int pattern = 4; pattern <= 63; ++pattern) {
    GdipAttributeValues a = Attr();
    a.fillPattern = uint8_t(pattern);
    std::unique_ptr<Brush> b(NewFillGdipBrush(Ctx(), a, false));
    ASSERT_NE(b, nullptr) << pattern;
    ASSERT_EQ(b->GetType(), BrushTypeHatchFill) << pattern;
    const QImage cell = static_cast<HatchBrush*>(b.get())->Tile();
    // Sixteen rows of four hex digits make 64, the three spaces between groups of sixteen make 67,
    // and the terminator fills the last place.
    char hex[68];
    ASSERT_TRUE(GetFillHatchTileHex(pattern, hex)) << pattern;
    ASSERT_EQ(std::strlen(hex), 67u) << pattern;
    std::string digits;
    for (const char* p = hex; *p; ++p)
      if (*p != ' ') digits += *p;
    EXPECT_EQ(hex[16], ' ');
    for (int row = 0; row < 16; ++row) {
      // One row is sixteen bits, so four digits: row 3 starts at digit 12 once the spaces are
      // taken out.
      const unsigned bits = unsigned(std::stoul(digits.substr(size_t(row) * 4, 4), nullptr, 16));
      for (int x = 0; x < 16; ++x) {
        // The leftmost pixel is the highest bit.
        const bool set = bits & (0x8000u >> x);
        // The cell is 8 by 8 and the tile 16 by 16, so halving the coordinates maps two by two
        // bits to one cell pixel; bits 6 and 7 both read pixel 3.
        const ARGB window = cell.pixel(x / 2, row / 2);
        // Comparing finished colours covers the swap as well. For a swapped hatch the window draws
        // the pattern in the back colour, so the tile's set bits have to be the remaining pixels.
        EXPECT_EQ(window, set ? 0xFFFF0000u : 0xFF0000FFu) << "pattern " << pattern << " bit " << x << "," << row;
      }
    }
    HatchStyle style;
    bool swap = false;
    GetHatchEntry(pattern - 4, &style, &swap);
    // Counts the swapped hatches so that the check after the loop can fail if none came by, which
    // would leave the inverted case untested.
    swappedSeen += swap;
  }
  EXPECT_GT(swappedSeen, 0) << "the table holds hatches whose colours the window swaps";
  // Patterns without a hatch have to return false and leave the caller's buffer as it was.
  char untouched[68] = "kept";
  for (int pattern : {0, 1, 2, 3, 64, 65})
    EXPECT_FALSE(GetFillHatchTileHex(pattern, untouched)) << pattern;
  EXPECT_STREQ(untouched, "kept");
}

TEST(GdipAttributes, GradientKinds) {
  const RectF bounds(10, 20, 100, 50);
  struct Case {
    int kind;
    // Two nibbles place the second colour: the high one vertically, the low one horizontally, with
    // 0 the top or left, 7 the middle and E the bottom or right. 0x70 is the left middle, so the
    // ramp is horizontal and starts with the second colour; 0xEE is the bottom right, so it runs
    // diagonally and ends with it. 0x77 gives a plain horizontal ramp from the first colour. A
    // linear gradient has no direction for 0x55 and makes no brush.
    uint8_t param;
    int type;  // -1 none
    LinearGradientMode mode;
    bool c1First;
    // Kind 12 is the mirrored linear gradient: its tiles flip along X for a horizontal ramp and
    // along both axes for a diagonal one. The path gradients, kinds 2 to 6, clamp.
    WrapMode wrap;
  } cases[] = {
      {1, 0x77, BrushTypeLinearGradient, LinearGradientModeHorizontal, true, WrapModeTile},
      {1, 0x00, BrushTypeLinearGradient, LinearGradientModeForwardDiagonal, false, WrapModeTile},
      {1, 0x70, BrushTypeLinearGradient, LinearGradientModeHorizontal, false, WrapModeTile},
      {1, 0xE0, BrushTypeLinearGradient, LinearGradientModeBackwardDiagonal, true, WrapModeTile},
      {1, 0x07, BrushTypeLinearGradient, LinearGradientModeVertical, false, WrapModeTile},
      {1, 0xE7, BrushTypeLinearGradient, LinearGradientModeVertical, true, WrapModeTile},
      {1, 0x0E, BrushTypeLinearGradient, LinearGradientModeBackwardDiagonal, false, WrapModeTile},
      {1, 0xEE, BrushTypeLinearGradient, LinearGradientModeForwardDiagonal, true, WrapModeTile},
      {1, 0x55, -1, LinearGradientModeHorizontal, true, WrapModeTile},
      {12, 0x77, BrushTypeLinearGradient, LinearGradientModeHorizontal, true, WrapModeTileFlipX},
      {12, 0xEE, BrushTypeLinearGradient, LinearGradientModeForwardDiagonal, true, WrapModeTileFlipXY},
      {2, 0x77, BrushTypePathGradient, LinearGradientModeHorizontal, true, WrapModeClamp},
      {3, 0x77, BrushTypePathGradient, LinearGradientModeHorizontal, true, WrapModeClamp},
      {4, 0x77, BrushTypePathGradient, LinearGradientModeHorizontal, true, WrapModeClamp},
      {5, 0x77, BrushTypePathGradient, LinearGradientModeHorizontal, true, WrapModeClamp},
      {6, 0x77, BrushTypePathGradient, LinearGradientModeHorizontal, true, WrapModeClamp},
      {0, 0x77, -1, LinearGradientModeHorizontal, true, WrapModeTile},
      {8, 0x77, -1, LinearGradientModeHorizontal, true, WrapModeTile},
      {11, 0x77, -1, LinearGradientModeHorizontal, true, WrapModeTile},
  };
  for (const Case& c : cases) {
    GdipAttributeValues a = Attr();
    a.gradientKind = uint8_t(c.kind | 0x80);  // the high bit is not part of the kind
    a.gradientParameter = c.param;
    std::unique_ptr<Brush> b(NewGradientGdipBrush(Ctx(), a, bounds, false));
    const std::string name = std::to_string(c.kind) + "/" + std::to_string(c.param);
    if (c.type < 0) {
      EXPECT_EQ(b, nullptr) << name;
      continue;
    }
    ASSERT_NE(b, nullptr) << name;
    ASSERT_EQ(b->GetType(), c.type) << name;
    if (c.type == BrushTypeLinearGradient) {
      auto* l = static_cast<LinearGradientBrush*>(b.get());
      EXPECT_EQ(l->GetMode(), c.mode) << name;
      Color cols[2];
      l->GetLinearColors(cols);
      // The first colour is the fill colour, red, and the second is the fill back colour, blue.
      EXPECT_EQ(cols[0].GetValue(), c.c1First ? 0xFFFF0000u : 0xFF0000FFu) << name;
      EXPECT_EQ(l->GetWrapMode(), c.wrap) << name;
    } else {
      auto* p = static_cast<PathGradientBrush*>(b.get());
      PointF centre;
      p->GetCenterPoint(&centre);
      // Parameter 7 in each nibble: 7 x 50 / 7 = 50 percent of the way.
      EXPECT_FLOAT_EQ(centre.X, 60) << name;
      // The top 20 plus half of the height of 50; X is likewise 10 plus half of 100.
      EXPECT_FLOAT_EQ(centre.Y, 45) << name;
      Color centreColour, surround;
      p->GetCenterColor(&centreColour);
      p->GetSurroundColor(&surround);
      // The second colour sits at the centre and the fill colour surrounds it.
      EXPECT_EQ(centreColour.GetValue(), 0xFF0000FFu) << name;
      EXPECT_EQ(surround.GetValue(), 0xFFFF0000u) << name;
      EXPECT_EQ(p->GetWrapMode(), WrapModeClamp) << name;
    }
  }
  // Mirrored gradients ramp over half the bounds; the backward diagonals move right.
  GdipAttributeValues a = Attr();
  // The 100 by 50 bounds shrink to 50 by 25. Parameter 0x0E gives a backward diagonal, so the
  // half-size rectangle also moves right by its own width, from 10 to 60.
  a.gradientKind = 12;
  a.gradientParameter = 0x0E;
  std::unique_ptr<Brush> b(NewGradientGdipBrush(Ctx(), a, bounds, false));
  RectF r;
  static_cast<LinearGradientBrush*>(b.get())->GetRectangle(&r);
  EXPECT_FLOAT_EQ(r.X, 60);
  EXPECT_FLOAT_EQ(r.Width, 50);
  EXPECT_FLOAT_EQ(r.Height, 25);
  // An empty rectangle gives no brush.
  a.gradientKind = 1;
  a.gradientParameter = 0x77;
  // Zero width is enough, even with a height of 10; the kind and parameter would otherwise make a
  // brush.
  EXPECT_EQ(std::unique_ptr<Brush>(NewGradientGdipBrush(Ctx(), a, RectF(0, 0, 0, 10), false)), nullptr);
}

// Dash table: entry 1 {2: 4, 2}, entry 3 {3: 6, 2, 1}, entry 4 {7: ...} (count past 6).
const uint8_t kDashes[] = {0, 4, 2, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           3, 6, 2, 1, 0, 0, 0, 7, 1, 1, 1, 1, 1, 1};

// Widths are in 1/256 units and multiplied by the scale, so 512 at scale 2 is 4. The dash byte
// holds the table entry in its low nibble and the length factor and cap style in its high one:
// 0x53 takes entry 3 (6, 2, 1), doubles it to 12, 4, 2 and rounds the caps, while 0x21 halves
// entry 1 to 2, 1 with flat caps. An entry whose count is past 6 sets no lengths.
TEST(GdipAttributes, PensByPatternWidthDashAndCaps) {
  struct Case {
    const char* name;
    // Kind 24 gets round ends on a solid line, but with a usable dash the dash byte decides: 0x01
    // makes them flat.
    int pattern, width, kind;
    uint8_t dash;
    float scale;
    bool none;
    int brushType;
    float penWidth;
    std::vector<float> dashes;
    LineCap start;
    DashCap dashCap;
  } cases[] = {
      {"width 0", 3, 0, 5, 0, 1, true, 0, 0, {}, LineCapFlat, DashCapFlat},
      {"pattern 1", 1, 256, 5, 0, 1, true, 0, 0, {}, LineCapFlat, DashCapFlat},
      {"solid, zoomed", 3, 512, 5, 0, 2, false, BrushTypeSolidColor, 4, {}, LineCapFlat, DashCapFlat},
      {"pattern 7 solid", 7, 256, 5, 0, 1, false, BrushTypeSolidColor, 1, {}, LineCapFlat, DashCapFlat},
      {"back colour", 2, 256, 5, 0, 1, false, BrushTypeSolidColor, 1, {}, LineCapFlat, DashCapFlat},
      {"hatch", 5, 256, 5, 0, 1, false, BrushTypeHatchFill, 1, {}, LineCapFlat, DashCapFlat},
      {"past the hatches", 60, 256, 5, 0, 1, false, BrushTypeSolidColor, 1, {}, LineCapFlat, DashCapFlat},
      {"kind 24", 3, 256, 24, 0, 1, false, BrushTypeSolidColor, 1, {}, LineCapRound, DashCapFlat},
      {"dash 0x53", 3, 256, 5, 0x53, 1, false, BrushTypeSolidColor, 1, {12, 4, 2}, LineCapRound, DashCapRound},
      {"dash 0x21 half", 3, 256, 5, 0x21, 1, false, BrushTypeSolidColor, 1, {2, 1}, LineCapFlat, DashCapFlat},
      {"dash 4: count past 6", 3, 256, 24, 0x44, 1, false, BrushTypeSolidColor, 1, {}, LineCapRound, DashCapFlat},
      {"kind 24 dashed without round", 3, 256, 24, 0x01, 1, false, BrushTypeSolidColor, 1, {4, 2}, LineCapFlat, DashCapFlat},
  };
  for (const Case& c : cases) {
    GdipAttributeValues a = Attr();
    a.linePattern = uint8_t(c.pattern);
    a.lineWidth = int16_t(c.width);
    a.dash = c.dash;
    std::unique_ptr<Pen> pen(NewLineGdipPen(Ctx(), a, uint16_t(c.kind), c.scale, false, kDashes, sizeof kDashes));
    if (c.none) {
      EXPECT_EQ(pen, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(pen, nullptr) << c.name;
    EXPECT_EQ(pen->GetBrush()->GetType(), c.brushType) << c.name;
    EXPECT_FLOAT_EQ(pen->GetWidth(), c.penWidth) << c.name;
    std::vector<float> d(size_t(pen->GetDashPatternCount()));
    if (!d.empty()) pen->GetDashPattern(d.data(), int(d.size()));
    // Exact float comparison works here, because whole numbers and their halves have exact float
    // values.
    EXPECT_EQ(d, c.dashes) << c.name;
    EXPECT_EQ(pen->GetStartCap(), c.start) << c.name;
    EXPECT_EQ(pen->GetEndCap(), c.start) << c.name;
    EXPECT_EQ(pen->GetDashCap(), c.dashCap) << c.name;
    // Depends on the low nibble alone, so the row with entry 4 expects a custom style although it
    // has no dash lengths.
    EXPECT_EQ(pen->GetDashStyle(), (c.dash & 0x0F) ? DashStyleCustom : DashStyleSolid) << c.name;
  }
  // The hatch pen's style is the pattern number itself, line colour over back colour.
  GdipAttributeValues a = Attr();
  // Line patterns index the hatch styles directly, unlike fill patterns, which go through the
  // hatch table with 4 subtracted and may swap their colours.
  a.linePattern = 5;
  std::unique_ptr<Pen> pen(NewLineGdipPen(Ctx(), a, 5, 1, false, kDashes, sizeof kDashes));
  auto* h = static_cast<const HatchBrush*>(pen->GetBrush());
  EXPECT_EQ(h->GetHatchStyle(), HatchStyle(5));
  Color fore;
  h->GetForegroundColor(&fore);
  EXPECT_EQ(fore.GetValue(), 0xFF00FF00u);
  // The alternate flag draws no line at all.
  EXPECT_EQ(std::unique_ptr<Pen>(NewLineGdipPen(Ctx(), a, 5, 1, true, kDashes, sizeof kDashes)), nullptr);
  uint8_t entry[7];
  // Entry 4 is the last one in the table, and entry 0 means no dash, so neither lookup succeeds.
  EXPECT_FALSE(GetDashEntry(kDashes, sizeof kDashes, 5, entry));
  EXPECT_FALSE(GetDashEntry(kDashes, sizeof kDashes, 0, entry));
}

TEST(GdipAttributes, PlaceholderTextureNeedsItsPicture) {
  // No such picture beside the test program.
  EXPECT_EQ(std::unique_ptr<Brush>(NewPlaceholderTextureBrush()), nullptr);
  EXPECT_EQ(GdiplusDrawingAvailable(), 1);
}

}  // namespace

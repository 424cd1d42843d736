/*
 * Turns an object's fill and line attributes into GDI+ colours, brushes and pens. The colour
 * functions resolve an index through the context's table, after applying the colour override or a
 * blend step, and the brush and pen functions build on them and free the colours again. What they
 * return is new and belongs to the caller. Null can mean either that nothing is to be painted or
 * that the object could not be made, so callers have to test for it.
 */
#include "draw/gdiplus_attributes.h"

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace pwdraw {

using namespace pwgdiplus;

namespace {

// Swap exchanges the fore and back colours, which inverts the hatch. One style can thus serve two
// patterns, as patterns 21 and 22 do with the diagonal brick.
struct HatchEntry {
  HatchStyle style;
  bool swap;
};
// Fill patterns 4 to 63.
constexpr HatchEntry kHatchTable[60] = {
    {HatchStyleDivot, false},                  // 4
    {HatchStyleDashedHorizontal, false},       // 5
    {HatchStyleDottedDiamond, false},          // 6
    {HatchStyleSmallConfetti, false},          // 7
    {HatchStyleOutlinedDiamond, true},         // 8
    {HatchStyleSphere, false},                 // 9
    {HatchStyleTrellis, false},                // 10
    {HatchStyleVertical, true},                // 11
    {HatchStyleDarkVertical, false},           // 12
    {HatchStyleHorizontal, true},              // 13
    {HatchStyleDarkHorizontal, false},         // 14
    {HatchStyleForwardDiagonal, true},         // 15
    {HatchStyleLightDownwardDiagonal, true},   // 16
    {HatchStyleBackwardDiagonal, true},        // 17
    {HatchStyleLightUpwardDiagonal, true},     // 18
    {HatchStyleDiagonalCross, true},           // 19
    {HatchStyleDashedVertical, true},          // 20
    {HatchStyleDiagonalBrick, false},          // 21
    {HatchStyleDiagonalBrick, true},           // 22
    {HatchStyleDashedDownwardDiagonal, true},  // 23
    {HatchStyleDashedUpwardDiagonal, true},    // 24
    {HatchStyleDivot, true},                   // 25
    {HatchStyleWideDownwardDiagonal, false},   // 26
    {HatchStyleWideUpwardDiagonal, false},     // 27
    {HatchStyleSmallCheckerBoard, false},      // 28
    {HatchStyleSolidDiamond, false},           // 29
    {HatchStyleLargeCheckerBoard, false},      // 30
    {HatchStyleCross, true},                   // 31
    {HatchStylePlaid, false},                  // 32
    {HatchStyleCross, false},                  // 33
    {HatchStyle90Percent, false},              // 34
    {HatchStyle80Percent, false},              // 35
    {HatchStyleDottedGrid, true},              // 36
    {HatchStyle75Percent, false},              // 37
    {HatchStyleLightHorizontal, true},         // 38
    {HatchStyle70Percent, false},              // 39
    {HatchStyle60Percent, false},              // 40
    {HatchStyle50Percent, false},              // 41
    {HatchStyle40Percent, true},               // 42
    {HatchStyle40Percent, false},              // 43
    {HatchStyleDarkDownwardDiagonal, false},   // 44
    {HatchStyleDarkUpwardDiagonal, false},     // 45
    {HatchStyleSmallGrid, false},              // 46
    {HatchStyleNarrowVertical, false},         // 47
    {HatchStyleNarrowHorizontal, false},       // 48
    {HatchStyleLargeConfetti, false},          // 49
    {HatchStyleWeave, false},                  // 50
    {HatchStyleZigZag, false},                 // 51
    {HatchStyleLightVertical, false},          // 52
    {HatchStyleHorizontalBrick, false},        // 53
    {HatchStyleLightHorizontal, false},        // 54
    {HatchStyleWave, false},                   // 55
    {HatchStyle30Percent, false},              // 56
    {HatchStyle25Percent, false},              // 57
    {HatchStyle20Percent, false},              // 58
    {HatchStyleShingle, false},                // 59
    {HatchStyleDottedGrid, false},             // 60
    {HatchStyleDottedDiamond, false},          // 61
    {HatchStyle10Percent, false},              // 62
    {HatchStyle05Percent, false},              // 63
};

// Only index 1 gives way to the override, and only when that is not negative: with an override of
// 12, index 1 becomes 12 and index 5 stays 5.
int Override(const GdipColorContext& ctx, int index) {
  return index == 1 && ctx.colorIndexOverride >= 0 ? ctx.colorIndexOverride : index;
}

// An index outside the table gives null, which the brush and pen functions pass on as nothing to
// paint with.
Color* Entry(const GdipColorContext& ctx, int index, uint8_t alpha) {
  if (!ctx.table || index < 0 || index >= ctx.count) return nullptr;
  const GdipRGB& c = ctx.table[index];
  return new Color(alpha, Component8(c.red), Component8(c.green), Component8(c.blue));
}

// A brush that could not be made is dropped, as the callers expect null then.
Brush* Checked(Brush* b) {
  if (b && b->GetLastStatus() != Ok) {
    delete b;
    return nullptr;
  }
  return b;
}

}  // namespace

COLORREF RGBColorToColorRef(const GdipRGB& c) {
  return RGB(Component8(c.red), Component8(c.green), Component8(c.blue));
}

GdipRGB ColorRefToRGBColor(COLORREF c) {
  return GdipRGB{Component16(GetRValue(c)), Component16(GetGValue(c)), Component16(GetBValue(c))};
}

// Transparency is a percentage held to 0..100: 0 gives 255, 50 gives 50 * 255 / 100 = 127 and 100
// gives 0. The alternate colours are fully opaque.
uint8_t GdipAlpha(const GdipAttributeValues& a, bool alternate) {
  if (alternate) return 255;
  const int t = std::clamp<int>(a.transparency, 0, 100);
  return uint8_t((100 - t) * 255 / 100);
}

// Entries count from 0 while the patterns start at 4, so callers pass the pattern less 4. Either
// output may be null.
bool GetHatchEntry(int entry, HatchStyle* style, bool* swap) {
  if (entry < 0 || entry >= 60) return false;
  if (style) *style = kHatchTable[entry].style;
  if (swap) *swap = kHatchTable[entry].swap;
  return true;
}

// Writes the 8 x 8 cell, doubled to 16 x 16, as four groups of 16 hex digits. The buffer must hold
// 68 characters: 64 digits, three spaces and the end mark.
bool GetFillHatchTileHex(int pattern, char* out) {
  HatchStyle style;
  bool swap = false;
  if (!out || !GetHatchEntry(pattern - 4, &style, &swap)) return false;
  const uint8_t* cell = HatchCell(style);
  if (!cell) return false;
  char* p = out;
  for (int row = 0; row < 8; ++row) {
    uint16_t wide = 0;
    const uint8_t bits = swap ? uint8_t(~cell[row]) : cell[row];
    // Each cell pixel becomes two tile pixels side by side, so a cell row of 0x81 gives 0xC003.
    for (int x = 0; x < 8; ++x)
      if (bits & (0x80 >> x)) wide |= uint16_t(0xC000 >> (2 * x));
    // Each cell row twice: two 16-bit tile rows, one group of the four.
    if (row > 0 && row % 2 == 0) *p++ = ' ';
    for (int twice = 0; twice < 2; ++twice) p += std::snprintf(p, 5, "%04X", unsigned(wide));
  }
  *p = 0;
  return true;
}

Color* NewGdipColorFromTable(const GdipColorContext& ctx, int index, uint8_t alpha) {
  return Entry(ctx, index, alpha);
}

// Steps count from 1, so step 1 is the first colour and the last step the second. With 5 steps
// from 0 to 40000, step 3 gives 0 + 40000 / 4 * 2 = 20000. The result is opaque; a count of 0 or
// an index outside the table gives null.
Color* NewBlendStepGdipColor(const GdipColorContext& ctx, const BlendRecord* blend) {
  if (!ctx.table || !blend || blend->steps == 0) return nullptr;
  if (blend->index1 < 0 || blend->index1 >= ctx.count || blend->index2 < 0 ||
      blend->index2 >= ctx.count)
    return nullptr;
  const GdipRGB& a = ctx.table[blend->index1];
  const GdipRGB& b = ctx.table[blend->index2];
  // A blend of one step divides by 1 instead of 0.
  const double div = std::max(blend->steps - 1, 1);
  const double k = blend->step - 1;
  auto step = [&](uint16_t x, uint16_t y) {
    const double v = x + (double(y) - double(x)) / div * k;
    return uint16_t(std::clamp(v, 0.0, 65535.0));
  };
  return new Color(255, Component8(step(a.red, b.red)), Component8(step(a.green, b.green)),
                   Component8(step(a.blue, b.blue)));
}

// The first matching case wins: the alternate set, the blend override, the object's own blend bit,
// then the plain table entry. Only the last of these uses the transparency and the index override.
// The alternate set takes its fore colour index from gradientParameter.
Color* NewFillGdipColor(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate) {
  if (alternate) return Entry(ctx, a.gradientParameter, 255);
  // With this override but no usable blend in the context the result is null, not the plain fill
  // colour.
  if (ctx.colorIndexOverride == kBlendOverride) return NewBlendStepGdipColor(ctx, ctx.blend);
  if (a.blendFill & 1) {
    // Without a blend set up by the text renderer, a shape's step is its own (a value band of a
    // chart): from its fill colour to its back colour, as PostScript and PDF paint it.
    if (ctx.blend && ctx.blend->steps != 0) return NewBlendStepGdipColor(ctx, ctx.blend);
    const BlendRecord own{a.fillColor, a.fillBackColor, a.blendSteps, a.blendStep};
    return NewBlendStepGdipColor(ctx, &own);
  }
  return Entry(ctx, Override(ctx, a.fillColor), GdipAlpha(a, false));
}

Color* NewFillBackGdipColor(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate) {
  if (alternate) return Entry(ctx, a.alternateBackColor, 255);
  return Entry(ctx, Override(ctx, a.fillBackColor), GdipAlpha(a, false));
}

// The alternate set draws lines in lineBackColor, and its line back colour is the same
// alternateBackColor that fills use.
Color* NewLineGdipColor(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate) {
  if (alternate) return Entry(ctx, a.lineBackColor, 255);
  return Entry(ctx, Override(ctx, a.lineColor), GdipAlpha(a, false));
}

Color* NewLineBackGdipColor(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate) {
  if (alternate) return Entry(ctx, a.alternateBackColor, 255);
  return Entry(ctx, Override(ctx, a.lineBackColor), GdipAlpha(a, false));
}

// Pattern 1 is no fill, 2 is solid in the back colour, 3 is solid in the fore colour, and 4 to 63
// are hatches. A solid fill needs only its own colour, while a hatch needs both.
Brush* NewFillGdipBrush(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate) {
  int pattern = alternate ? a.alternateFillPattern : a.fillPattern;
  // Numbers without a meaning here fall back to the solid fore colour.
  if (pattern == 0 || pattern > 64) pattern = 3;
  if (pattern == 1) return nullptr;
  std::unique_ptr<Color> fore(NewFillGdipColor(ctx, a, alternate));
  std::unique_ptr<Color> back(NewFillBackGdipColor(ctx, a, alternate));
  if (pattern == 2) return back ? new SolidBrush(*back) : nullptr;
  HatchStyle style;
  bool swap = false;
  // Pattern 64 has no hatch: it fills with the fore colour as pattern 3 does.
  if (pattern == 3 || !GetHatchEntry(pattern - 4, &style, &swap)) return fore ? new SolidBrush(*fore) : nullptr;
  if (!fore || !back) return nullptr;
  return Checked(swap ? new HatchBrush(style, *back, *fore) : new HatchBrush(style, *fore, *back));
}

namespace {

struct LinearChoice {
  bool swap;  // (c2, c1) instead of (c1, c2)
  LinearGradientMode mode;
};
// The low nibble is the horizontal position and the high one the vertical, with 0, 7 and E for
// start, middle and end. Only the nine combinations of these have a linear ramp; for other values
// the gradient gets no brush.
bool LinearForParameter(uint8_t p, LinearChoice* out) {
  switch (p) {
    case 0x00: *out = {true, LinearGradientModeForwardDiagonal}; return true;
    case 0x70: *out = {true, LinearGradientModeHorizontal}; return true;
    case 0xE0: *out = {false, LinearGradientModeBackwardDiagonal}; return true;
    case 0x07: *out = {true, LinearGradientModeVertical}; return true;
    case 0x77: *out = {false, LinearGradientModeHorizontal}; return true;
    case 0xE7: *out = {false, LinearGradientModeVertical}; return true;
    case 0x0E: *out = {true, LinearGradientModeBackwardDiagonal}; return true;
    case 0x7E: *out = {false, LinearGradientModeHorizontal}; return true;
    case 0xEE: *out = {false, LinearGradientModeForwardDiagonal}; return true;
    default: return false;
  }
}

// Inflate adds the amount on both sides, so a factor of 0.5 doubles the size.
RectF Grown(const RectF& r, float fx, float fy) {
  RectF g = r;
  g.Inflate(r.Width * fx, r.Height * fy);
  return g;
}

}  // namespace

Brush* NewGradientGdipBrush(const GdipColorContext& ctx, const GdipAttributeValues& a,
                            const RectF& bounds, bool alternate) {
  std::unique_ptr<Color> c1(NewFillGdipColor(ctx, a, alternate));
  std::unique_ptr<Color> c2(NewFillBackGdipColor(ctx, a, alternate));
  if (!c1 || !c2) return nullptr;
  // The top bit is not part of the kind.
  const int kind = (alternate ? a.alternateGradientKind : a.gradientKind) & 0x7F;
  const uint8_t param = a.gradientParameter;
  // Integer division first gives a percentage: nibble 7 gives 350 / 7 = 50, so 0.5; nibble 3 gives
  // 150 / 7 = 21, so 0.21; nibble 14 gives 1.0. Nibble 15 gives 1.07, a centre just outside the
  // bounds.
  const float xf = float((param & 0x0F) * 50 / 7) / 100.0f;
  const float yf = float((param >> 4) * 50 / 7) / 100.0f;
  const PointF centre(bounds.X + xf * bounds.Width, bounds.Y + yf * bounds.Height);

  if (kind == 1 || kind == 12) {
    LinearChoice choice;
    if (!LinearForParameter(param, &choice)) return nullptr;
    const Color& first = choice.swap ? *c2 : *c1;
    const Color& second = choice.swap ? *c1 : *c2;
    if (kind == 1) return Checked(new LinearGradientBrush(bounds, first, second, choice.mode));
    // Mirrored: half the bounds along the ramp, mirrored beyond it.
    RectF half = bounds;
    const bool diagonal = choice.mode == LinearGradientModeForwardDiagonal ||
                          choice.mode == LinearGradientModeBackwardDiagonal;
    if (choice.mode == LinearGradientModeHorizontal || diagonal) half.Width /= 2;
    if (choice.mode == LinearGradientModeVertical || diagonal) half.Height /= 2;
    // A backward diagonal runs from the top right to the bottom left, so the quarter that carries
    // the ramp is the top right one.
    if (param == 0xE0 || param == 0x0E) half.X += bounds.Width / 2;
    auto* b = new LinearGradientBrush(half, first, second, choice.mode);
    if (b->GetLastStatus() == Ok) b->SetWrapMode(diagonal ? WrapModeTileFlipXY : WrapModeTileFlipX);
    return Checked(b);
  }
  // The path gradient paints only inside its path, so each shape is grown until it covers the
  // corners of the bounds.
  GraphicsPath path;
  switch (kind) {
    // Growing by 0.207107 on each side makes the size 1.414214 times as large, at which an ellipse
    // just passes through the corners of the bounds.
    case 2: path.AddArc(Grown(bounds, 0.207107f, 0.207107f), 0, -360); break;
    case 3: path.AddEllipse(Grown(bounds, 0.207107f, 0.207107f)); break;
    case 4: path.AddRectangle(Grown(bounds, 0.207107f, 0.207107f)); break;
    case 5: {
      // A diamond of twice the size has the corners of the bounds on its edges.
      const RectF g = Grown(bounds, 0.5f, 0.5f);
      const PointF pts[4] = {{g.X + g.Width / 2, g.Y},
                             {g.GetRight(), g.Y + g.Height / 2},
                             {g.X + g.Width / 2, g.GetBottom()},
                             {g.X, g.Y + g.Height / 2}};
      path.AddPolygon(pts, 4);
      break;
    }
    case 6: {
      // The star is four times the size of the bounds. Its inner corners lie 0.125 of that from
      // the centre, which is 0.125 * 4 = 0.5 of the bounds, exactly at their corners.
      const RectF g = Grown(bounds, 1.5f, 1.5f);
      const float f[8][2] = {{0.5f, 0},      {0.625f, 0.375f}, {1, 0.5f},      {0.625f, 0.625f},
                             {0.5f, 1},      {0.375f, 0.625f}, {0, 0.5f},      {0.375f, 0.375f}};
      PointF pts[8];
      for (int i = 0; i < 8; ++i) pts[i] = PointF(g.X + f[i][0] * g.Width, g.Y + f[i][1] * g.Height);
      path.AddPolygon(pts, 8);
      break;
    }
    default: return nullptr;  // no brush for the other kinds
  }
  auto* b = new PathGradientBrush(&path);
  if (b->GetLastStatus() == Ok) {
    b->SetCenterPoint(centre);
    b->SetWrapMode(WrapModeClamp);
    // The count goes in by address, and a single colour serves the whole edge. The edge takes the
    // fill colour and the centre the back colour.
    int one = 1;
    b->SetSurroundColors(c1.get(), &one);
    b->SetCenterColor(*c2);
  }
  return Checked(b);
}

// Two bytes come before the seven-byte entries, which count from 1, so entry 2 starts at 2 + 7 =
// 9. An entry that would run past the table's size is refused and leaves out untouched.
bool GetDashEntry(const uint8_t* table, size_t size, int n, uint8_t out[7]) {
  if (!table || n < 1) return false;
  const size_t at = 2 + size_t(n - 1) * 7;
  if (at + 7 > size) return false;
  std::copy(table + at, table + at + 7, out);
  return true;
}

// A width of 0 or pattern 1 means no line, so the alternate set, whose width is 0 here, gets null.
Pen* NewLineGdipPen(const GdipColorContext& ctx, const GdipAttributeValues& a, uint16_t objectKind,
                    float scale, bool alternate, const uint8_t* dashTable, size_t dashTableSize) {
  int pattern = alternate ? 0 : a.linePattern;
  const int width = alternate ? 0 : a.lineWidth;
  if (width == 0) pattern = 1;
  if (pattern == 1) return nullptr;
  std::unique_ptr<Color> line(NewLineGdipColor(ctx, a, alternate));
  std::unique_ptr<Color> back(NewLineBackGdipColor(ctx, a, alternate));
  // Widths are in 256ths: 384 at a scale of 2 gives a pen 3 wide.
  const float w = float(width) / 256.0f * scale;
  Pen* pen = nullptr;
  if (pattern == 2) {
    if (!back) return nullptr;
    // Unlike fill patterns, a line pattern is the hatch style's own number and does not go through
    // the table.
    pen = new Pen(*back, w);
  } else if (pattern == 3 || pattern == 7 || !HatchCell(pattern)) {
    // Patterns past the last hatch style draw solid in the line colour.
    if (!line) return nullptr;
    pen = new Pen(*line, w);
  } else {
    if (!line || !back) return nullptr;
    // This brush ends with the block, so the pen has to keep its own copy.
    const HatchBrush hatch(HatchStyle(pattern), *line, *back);
    pen = new Pen(&hatch, w);
  }
  // These caps hold for undashed lines; a dash pattern below sets its own afterwards.
  if (objectKind == 24) {
    pen->SetLineJoin(LineJoinMiter);
    pen->SetLineCap(LineCapRound, LineCapRound, DashCapFlat);
  }
  // The low four bits number the dash entry, with 0 for none, and the higher bits modify it.
  const int dashNumber = a.dash & 0x0F;
  uint8_t entry[7];
  if (dashNumber && GetDashEntry(dashTable, dashTableSize, dashNumber, entry)) {
    pen->SetDashStyle(DashStyleCustom);
    // An entry has room for six lengths, so a larger count is taken as none.
    const int count = entry[0] > 6 ? 0 : entry[0];
    if (count) {
      float lengths[6];
      for (int i = 0; i < count; ++i) {
        // Lengths are multiples of the pen width. A stored 3 becomes 6 with bit 0x10 and 1.5 with
        // bit 0x20; both bits together cancel out.
        float len = entry[1 + i];
        if (a.dash & 0x10) len *= 2;
        if (a.dash & 0x20) len /= 2;
        lengths[i] = len;
      }
      pen->SetDashPattern(lengths, count);
      const bool round = a.dash & 0x40;
      pen->SetLineCap(round ? LineCapRound : LineCapFlat, round ? LineCapRound : LineCapFlat,
                      round ? DashCapRound : DashCapFlat);
    }
  }
  return pen;
}

// Reads the bitmap from the program's own folder, which Qt can tell only once the application
// object exists. Null when the file is absent or unreadable.
Brush* NewPlaceholderTextureBrush() {
  const QImage image(QCoreApplication::applicationDirPath() + QStringLiteral("/NotImplemented.bmp"));
  if (image.isNull()) return nullptr;
  return new TextureBrush(image, WrapModeTile);
}

}  // namespace pwdraw

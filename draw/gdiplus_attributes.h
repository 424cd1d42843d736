#pragma once
// GDI+ colours, fill brushes, gradient brushes and pens from a drawing object's graphic
// attributes and the document colour table. Every New... function returns a new object that the
// caller deletes, or null when the attributes mean "nothing".
//
// The attributes come as plain values (GdipAttributeValues), so that this code does not depend
// on the byte layout of the object records; the colour table, the colour-index override and the
// blend record come in a GdipColorContext that the caller fills from the current document and
// renderer state.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/types.h"

namespace pwdraw {

// A colour-table entry: 16-bit components, as the Toolbox keeps them.
struct GdipRGB {
  uint16_t red = 0, green = 0, blue = 0;
};

// The two colours of a blend, the step count n and the step number k (1-based).
struct BlendRecord {
  int16_t index1 = 0, index2 = 0;
  int16_t steps = 0, step = 0;
};

// Index -10: the fill colour is the blend record's step.
constexpr int16_t kBlendOverride = -10;

struct GdipColorContext {
  const GdipRGB* table = nullptr;  // entries 0 .. count-1
  int count = 0;
  // While a renderer sets it, every colour whose index is 1 takes this index; -1 when unset.
  int16_t colorIndexOverride = -1;
  const BlendRecord* blend = nullptr;
};

// The attribute fields the GDI+ code reads, as plain values.
struct GdipAttributeValues {
  uint8_t fillPattern = 3, linePattern = 3;
  uint8_t fillColor = 0, lineColor = 1, fillBackColor = 1, lineBackColor = 0;
  int16_t lineWidth = 256;  // 1/256 point
  uint8_t dash = 0;         // low 4 bits number, 0x10 double, 0x20 half, 0x40 round caps
  uint8_t gradientKind = 0;       // low 7 bits
  uint8_t gradientParameter = 0;  // low nibble x, high nibble y; also the alternate fill colour
  uint8_t alternateFillPattern = 0;
  uint8_t blendFill = 0;  // bit 0
  uint8_t blendSteps = 0, blendStep = 0;  // a shape's own blend, from its fill to its back colour
  uint8_t transparency = 0;  // percent
  uint8_t alternateBackColor = 0;
  uint8_t alternateGradientKind = 0;
};

// 16-bit components to 8 bits (truncated) and back.
inline uint8_t Component8(uint16_t c) { return uint8_t(uint32_t(c) * 255u / 65535u); }
inline uint16_t Component16(uint8_t c) { return uint16_t(c * 257u); }
COLORREF RGBColorToColorRef(const GdipRGB& c);
GdipRGB ColorRefToRGBColor(COLORREF c);

// 255 with the alternate flag, else (100 - transparency) / 100 x 255, truncated.
uint8_t GdipAlpha(const GdipAttributeValues& a, bool alternate);

// Hatch table of the fill patterns 4 to 63: entry = pattern - 4. False outside the table.
bool GetHatchEntry(int entry, pwgdiplus::HatchStyle* style, bool* swap);
// Fill pattern n's hatch as the window paints it, as a 16 x 16 tile of each cell bit doubled, in
// the form of GetIconPatternHex (four blank-separated groups of 16 hex digits, 68 bytes with the
// end): a set bit takes the fill colour, a clear one the back colour, the swap of the hatch table
// applied. False, out untouched, for a pattern the window paints without a hatch.
bool GetFillHatchTileHex(int pattern, char* out);

// Null when the index is outside the table.
pwgdiplus::Color* NewGdipColorFromTable(const GdipColorContext& ctx, int index, uint8_t alpha);
pwgdiplus::Color* NewBlendStepGdipColor(const GdipColorContext& ctx, const BlendRecord* blend);
pwgdiplus::Color* NewFillGdipColor(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate);
pwgdiplus::Color* NewFillBackGdipColor(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate);
pwgdiplus::Color* NewLineGdipColor(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate);
pwgdiplus::Color* NewLineBackGdipColor(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate);

pwgdiplus::Brush* NewFillGdipBrush(const GdipColorContext& ctx, const GdipAttributeValues& a, bool alternate);
pwgdiplus::Brush* NewGradientGdipBrush(const GdipColorContext& ctx, const GdipAttributeValues& a,
                                       const pwgdiplus::RectF& bounds, bool alternate);

// The dash table: a 2-byte header, then 7-byte entries (a count of at most 6 and up to six
// lengths); entry n at offset 2 + (n - 1) x 7. False when the entry lies outside the table.
bool GetDashEntry(const uint8_t* table, size_t size, int n, uint8_t out[7]);

// objectKind 24 gets mitred joins and round end caps; scale is the zoom applied to the width.
pwgdiplus::Pen* NewLineGdipPen(const GdipColorContext& ctx, const GdipAttributeValues& a,
                               uint16_t objectKind, float scale, bool alternate,
                               const uint8_t* dashTable, size_t dashTableSize);

// A tiling texture of the picture "NotImplemented.bmp" in the program's folder; null when the
// file is missing or unreadable.
pwgdiplus::Brush* NewPlaceholderTextureBrush();

inline int GdiplusDrawingAvailable() { return 1; }

}  // namespace pwdraw

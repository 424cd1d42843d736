#pragma once
// Glyph outlines and kerning pairs of the font selected into a device context, read with FreeType
// from the face file that draws the font: unhinted, in logical units (one a pixel), y up, the
// caller's 2 x 2 matrix applied.
#include <cstdint>

#include "platform/win32/types.h"

// The lean of an italic that its family has no face for, x over y (about twelve degrees, as the
// system simulates one): the window leans the upright outlines by it, and the outputs their text.
constexpr int32_t kSimulatedItalicLean = 0x0366A;  // 16.16
constexpr double kSimulatedItalicSlant = kSimulatedItalicLean / 65536.0;

struct FIXED {
  uint16_t fract;
  int16_t value;
};
struct MAT2 {
  FIXED eM11, eM12, eM21, eM22;
};
struct POINTFX {
  FIXED x, y;
};
struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  int16_t gmCellIncX;
  int16_t gmCellIncY;
};
struct TTPOLYGONHEADER {
  DWORD cb;
  DWORD dwType;
  POINTFX pfxStart;
};
struct TTPOLYCURVE {
  WORD wType;
  WORD cpfx;
  POINTFX apfx[1];
};
struct KERNINGPAIR {
  WORD wFirst;
  WORD wSecond;
  int32_t iKernAmount;
};
static_assert(sizeof(TTPOLYGONHEADER) == 16 && sizeof(POINTFX) == 8 && sizeof(KERNINGPAIR) == 8);

inline constexpr UINT GGO_METRICS = 0;
inline constexpr UINT GGO_NATIVE = 2;
inline constexpr UINT GGO_BEZIER = 3;
inline constexpr UINT GGO_UNHINTED = 0x100;
inline constexpr DWORD kGlyphOutlineError = 0xFFFFFFFF;  // GDI_ERROR as a DWORD
inline constexpr DWORD TT_POLYGON_TYPE = 24;
inline constexpr WORD TT_PRIM_LINE = 1;
inline constexpr WORD TT_PRIM_QSPLINE = 2;
inline constexpr WORD TT_PRIM_CSPLINE = 3;

// GGO_NATIVE: lines and quadratic splines (cubic for CFF faces); GGO_BEZIER: lines and cubics;
// GGO_METRICS: the metrics only. Without a buffer (or size 0) the size it needs; else the bytes
// written; kGlyphOutlineError when the font, the glyph or the buffer fails. GGO_UNHINTED is implied.
DWORD GetGlyphOutlineW(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix);
// The pairs of the font's kern table in logical units: the count without a buffer, else the
// pairs copied (at most count); 0 on failure.
DWORD GetKerningPairsW(HDC dc, DWORD count, KERNINGPAIR* pairs);

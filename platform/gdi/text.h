#pragma once
// Text on device contexts, with the font selected into the context (a font object of
// platform/fonts; the system font when none is). Glyphs are drawn without antialiasing in the
// text colour, through the context's clip; the binary raster operation plays no part. In the
// opaque background mode the character cells are filled with the background colour first.
// Narrow text is in the code page of the font's character set. Positions and extents are in
// logical units; the font's height is taken in logical units too.
#include "platform/gdi/gdi_types.h"
#include "platform/win32/fonts.h"

// Text alignment (SetTextAlign): one horizontal, one vertical choice, and the current position.
constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6;
constexpr UINT TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;
constexpr UINT TA_RTLREADING = 256;
constexpr UINT TA_MASK = TA_BASELINE | TA_CENTER | TA_UPDATECP | TA_RTLREADING;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004, ETO_GLYPH_INDEX = 0x0010,
               ETO_PDY = 0x2000;

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
// rect (when given) is filled with the background colour under ETO_OPAQUE and cuts the text
// under ETO_CLIPPED. dx (when given) holds the advance of each character, one entry per WCHAR
// (per byte for narrow text; two entries per pair under ETO_PDY, the second a vertical advance,
// which is not taken). Glyph indices are not supported: ETO_GLYPH_INDEX answers FALSE.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text,
                 UINT count, const INT* dx);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                 UINT count, const INT* dx);

// The sum of the advances (with the character extra) and the height of the font.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
inline BOOL GetTextExtentPointW(HDC dc, const WCHAR* text, int count, SIZE* size) {
  return GetTextExtentPoint32W(dc, text, count, size);
}
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm);
// The face name of the selected font, cut to fit and terminated; the count of characters
// copied with the zero (for a null buffer the count needed), 0 on failure.
int GetTextFaceW(HDC dc, int capacity, WCHAR* face);

// Space added after every character; 0x80000000 for a bad context.
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);

namespace pwgdi {
// The font object that text on a context is drawn with: the selected font, or the system font
// when the selection is not a live font object. 0 only before the application has started.
HFONT TextFontOfDC(HDC dc);
}  // namespace pwgdi

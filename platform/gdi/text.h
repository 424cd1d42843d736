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
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const INT* dx);

// The sum of the advances (with the character extra) and the height of the font.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
inline BOOL GetTextExtentPointW(HDC dc, const WCHAR* text, int count, SIZE* size) {
  return GetTextExtentPoint32W(dc, text, count, size);
}
// With the characters that fit: fit (when given) receives how many WCHARs (bytes) fit in
// maxExtent, dx (when given, count entries) the extent up to the end of the character each
// WCHAR (byte) belongs to.
BOOL GetTextExtentExPointW(HDC dc, const WCHAR* text, int count, int maxExtent, INT* fit, INT* dx,
                           SIZE* size);
BOOL GetTextExtentExPointA(HDC dc, const char* text, int count, int maxExtent, INT* fit, INT* dx,
                           SIZE* size);
// The advance widths of the characters first to last (the character extra not included).
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths);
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

// Formatted text in a rectangle (DrawText): lines broken at CR, LF and CR LF (and, with
// DT_WORDBREAK, where a line is too wide, between words or CJK characters), aligned in the
// rectangle, '&' marking the next character as underlined unless DT_NOPREFIX ("&&" is one '&'),
// tabs at every eighth average character width with DT_EXPANDTABS (DT_TABSTOP: the count in bits
// 8 to 15), DT_END_ELLIPSIS and DT_PATH_ELLIPSIS shortening a line that does not fit with "...",
// clipped to the rectangle unless DT_NOCLIP. DT_CALCRECT draws nothing and sets the rectangle's
// right and bottom to what the text needs. The answer is the height of the text (with DT_VCENTER
// or DT_BOTTOM, from the rectangle's top to the bottom of the text), 0 on failure. The text is
// drawn with ExtTextOutW, so a recording context records it in that form. DT_WORD_ELLIPSIS shortens
// as DT_END_ELLIPSIS does; DT_MODIFYSTRING is not honoured (the caller's text stays as it was).
constexpr UINT DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
               DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
               DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200,
               DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000,
               DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000,
               DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000,
               DT_NOFULLWIDTHCHARBREAK = 0x80000, DT_HIDEPREFIX = 0x100000,
               DT_PREFIXONLY = 0x200000;

struct DRAWTEXTPARAMS {
  UINT cbSize;
  int iTabLength;   // in average character widths
  int iLeftMargin;  // logical units
  int iRightMargin;
  UINT uiLengthDrawn;  // out: characters taken, line breaks included
};
static_assert(sizeof(DRAWTEXTPARAMS) == 20);

// count -1: up to the terminating zero.
int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format);
int DrawTextExW(HDC dc, WCHAR* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);

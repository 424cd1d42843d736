#pragma once
// Language information, character placement and glyph indices of the font selected into a
// device context: kerning comes from the font's kern pairs, glyph indices from its character map.
// Reordering and glyph shaping are never reported, so the placement keeps the order of the text.
#include "platform/win32/types.h"

inline constexpr DWORD GCP_DBCS = 0x0001;
inline constexpr DWORD GCP_REORDER = 0x0002;
inline constexpr DWORD GCP_USEKERNING = 0x0008;
inline constexpr DWORD GCP_GLYPHSHAPE = 0x0010;
inline constexpr DWORD GCP_ERROR = 0x8000;

struct GCP_RESULTSA {
  DWORD lStructSize;
  char* lpOutString;
  UINT* lpOrder;
  int* lpDx;
  int* lpCaretPos;
  char* lpClass;
  WCHAR* lpGlyphs;
  UINT nGlyphs;
  int nMaxFit;
};

// GCP_USEKERNING when the font has kern pairs, else 0; GCP_ERROR for a context without a font.
DWORD GetFontLanguageInfo(HDC dc);
// Fills lpDx with each byte's advance (a double-byte character's on its lead byte, 0 on its
// trail), with GCP_USEKERNING the pair's kerning added to the first of each kerned pair;
// lpOutString gets the text and lpOrder the identity. The width in the low word and the height in
// the high word; 0 on failure.
DWORD GetCharacterPlacementA(HDC dc, const char* text, int count, int maxExtent, GCP_RESULTSA* results, DWORD flags);

inline constexpr DWORD GGI_MARK_NONEXISTING_GLYPHS = 0x0001;
// The glyph index of each UTF-16 unit in the font's character map; a unit the font has no glyph
// for gives 0xFFFF with GGI_MARK_NONEXISTING_GLYPHS, else 0. The count converted, or GDI_ERROR for
// a context without a font or when the font's tables cannot be read.
DWORD GetGlyphIndicesW(HDC dc, const WCHAR* text, int count, WORD* glyphs, DWORD flags);

#pragma once
// Language information and character placement of the font selected into a device context:
// kerning comes from the font's kern pairs. Reordering and glyph shaping are never reported, so
// the placement keeps the order of the text.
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

/*
 * Lays down the binary records and numeric constants that the drawing code exchanges with its
 * callers. The records down to the pack(pop) are byte-packed, and the static_asserts after it stop
 * the build if a checked size or offset drifts from the 32-bit layout. Several records end in a
 * one-element array that stands for a longer run, so code working with them has to count the
 * entries itself. The constants are grouped by the call that takes them, and their values overlap
 * between groups, so a number means nothing without its group.
 */
#pragma once
// The drawing interface's records and constants, at their 32-bit Win32 sizes. Pointer fields that
// records carry (a bitmap's pixels) are 32-bit slots: the pixels live below 4 GiB.
#include "platform/win32/mapmodes.h"
#include "platform/win32/types.h"

#pragma pack(push, 1)
// Blue comes first here, while PALETTEENTRY starts with red, so copying between the two must go
// field by field.
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // The sign gives the row order: positive means the bottom row is stored first, negative means
  // the top row is. The number of rows is the absolute value.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// The header is followed by the three masks (BI_BITFIELDS) and the colour table; bmiColors is the
// first of them.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
// Needs the one-byte packing: bfSize follows a two-byte field, so natural alignment would insert
// two bytes and give 16. Packed, bfOffBits lands at 2 + 4 + 2 + 2 = 10 and the record is 14 bytes.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  uint32_t bmBits;  // slot
};
// A BITMAP comes first, so a caller with room for only 24 bytes can still be given that leading
// part. The sizes add up as 24 + 40 + 12 + 4 + 4 = 84.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  uint32_t dshSection;
  DWORD dsOffset;
};
struct LOGPEN {
  UINT lopnStyle;
  // Only x carries the width; GetObject writes 0 into y and CreatePenIndirect ignores it.
  POINT lopnWidth;
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  uint32_t lbHatch;  // hatch style, or the HBITMAP of a pattern brush
};
struct EXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  uint32_t elpHatch;
  DWORD elpNumEntries;
  // First of elpNumEntries dash lengths. Sizes are therefore reckoned from this field's offset,
  // 24, and not from sizeof.
  DWORD elpStyleEntry[1];
};
struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // CreatePalette reads palNumEntries entries starting here, so the caller's memory must reach
  // that far past the record.
  PALETTEENTRY palPalEntry[1];
};
struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
#pragma pack(pop)
static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(offsetof(BITMAPFILEHEADER, bfOffBits) == 10);
static_assert(sizeof(BITMAP) == 24);
static_assert(sizeof(DIBSECTION) == 84);
static_assert(offsetof(DIBSECTION, dsBmih) == 24);
static_assert(offsetof(DIBSECTION, dsBitfields) == 64);
static_assert(sizeof(LOGPEN) == 16);
static_assert(sizeof(LOGBRUSH) == 12);
static_assert(sizeof(PALETTEENTRY) == 4);
static_assert(sizeof(LOGPALETTE) == 8);

// Object types (GetObjectType).
constexpr DWORD OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6,
                OBJ_BITMAP = 7, OBJ_REGION = 8, OBJ_METAFILE = 9, OBJ_MEMDC = 10,
                OBJ_EXTPEN = 11, OBJ_ENHMETADC = 12, OBJ_ENHMETAFILE = 13, OBJ_METADC = 4;

// Stock objects.
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
              OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
              DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16,
              DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19;

// Pen styles.
constexpr DWORD PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4,
                PS_NULL = 5, PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_ALTERNATE = 8,
                PS_STYLE_MASK = 0x0000000F;
// A pen style packs four fields into one DWORD: line style in bits 0-3, end cap in 8-11, join in
// 12-15 and type in 16-19. For example PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH is 0x00010201, and
// masking with PS_STYLE_MASK gives back 1.
constexpr DWORD PS_ENDCAP_ROUND = 0x00000000, PS_ENDCAP_SQUARE = 0x00000100,
                PS_ENDCAP_FLAT = 0x00000200, PS_ENDCAP_MASK = 0x00000F00;
constexpr DWORD PS_JOIN_ROUND = 0x00000000, PS_JOIN_BEVEL = 0x00001000,
                PS_JOIN_MITER = 0x00002000, PS_JOIN_MASK = 0x0000F000;
constexpr DWORD PS_COSMETIC = 0x00000000, PS_GEOMETRIC = 0x00010000, PS_TYPE_MASK = 0x000F0000;

// Brush styles and hatches.
constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3,
               BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6, BS_PATTERN8X8 = 7, BS_DIBPATTERN8X8 = 8;
// CreateHatchBrush checks its argument as a range from HS_HORIZONTAL to HS_DIAGCROSS, so these
// values must stay contiguous.
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3,
              HS_CROSS = 4, HS_DIAGCROSS = 5;

// Binary raster operations (mix modes).
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
              R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
              R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
              R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;

// Ternary raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;

// Background modes, fill modes, stretch modes, arc direction (mapping modes: win32/mapmodes.h).
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr int ALTERNATE = 1, WINDING = 2;
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
constexpr int AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2;

// Region results and combine modes.
constexpr int ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;

// Bitmap compression and colour usage.
constexpr DWORD BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
// Says what a colour table holds: four-byte RGBQUADs, or two-byte indices into a palette.
constexpr UINT DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;

// GetDeviceCaps.
constexpr int TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10,
              BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24, RASTERCAPS = 38, LOGPIXELSX = 88,
              LOGPIXELSY = 90, SIZEPALETTE = 104, NUMRESERVED = 106, COLORRES = 108,
              PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112,
              PHYSICALOFFSETY = 113;
constexpr int DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_METAFILE = 5;
constexpr int RC_BITBLT = 1, RC_BITMAP64 = 8, RC_DI_BITMAP = 0x80, RC_PALETTE = 0x100,
              RC_DIBTODEV = 0x200, RC_STRETCHBLT = 0x800, RC_STRETCHDIB = 0x2000;

// Blending, gradients and the point types of PolyDraw.
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
// With AC_SRC_ALPHA the source colours must already be multiplied by their alpha, which is why
// DrawIconEx converts its image first.
constexpr BYTE AC_SRC_OVER = 0x00, AC_SRC_ALPHA = 0x01;
typedef WORD COLOR16;
struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};
static_assert(sizeof(TRIVERTEX) == 16);
struct GRADIENT_RECT {
  // These are positions in the array of TRIVERTEX passed along with the mesh, not coordinates.
  ULONG UpperLeft;
  ULONG LowerRight;
};
struct GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
};
constexpr ULONG GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2;
// PT_CLOSEFIGURE is a flag added to a line or Bézier point. PT_MOVETO has the bits of both
// PT_LINETO and PT_BEZIERTO, so mask off the flag and compare whole values; testing single bits
// would take a move for a line.
constexpr BYTE PT_CLOSEFIGURE = 0x01, PT_LINETO = 0x02, PT_BEZIERTO = 0x04, PT_MOVETO = 0x06;
// MaskBlt's two raster operations in one value: fore where the mask is 1, back where it is 0.
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) { return ((back << 8) & 0xFF000000u) | fore; }

constexpr DWORD CLR_INVALID = 0xFFFFFFFFu;
constexpr int GDI_ERROR = -1;
// The high byte 1 marks the value as a palette index and not a colour: PALETTEINDEX(5) is
// 0x01000005. A WORD cannot reach that byte.
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }

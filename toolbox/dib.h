#pragma once
// DIB sections and BMP files: making sections with the library's default colour tables, loading
// and saving BMP files, drawing sections and reading their palettes and packed headers. The
// graphics importers and exporters are built on these.
#include <cstdint>

#include "platform/win32/types.h"
#include "toolbox/mactypes.h"

struct BITMAPINFOHEADER;
struct RGBQUAD;

// 1 and the new section in *out; 0, *out untouched, when out is null or the section cannot be
// made.
PWML_API int DSCreateDIBSectionEx(HBITMAP* out, uint32_t width, uint32_t height, uint16_t depth);

namespace pwml {

// Byte counts of an information header (the colour table counts the masks of BI_BITFIELDS).
uint32_t DIBColorTableBytes(const BITMAPINFOHEADER* header);
uint32_t DIBImageBytes(const BITMAPINFOHEADER* header);
uint32_t DIBTotalBytes(const BITMAPINFOHEADER* header);

// The 256-entry palette of 3 bits red, 3 green, 2 blue; null when it cannot be made.
HPALETTE CreateRGB332Palette();
// A bottom-up section with the default table or masks of its depth; null, after the error box,
// when it cannot be made.
HBITMAP CreateDefaultDIBSection(uint32_t width, uint32_t height, uint16_t depth);
// 1 with the section (and its palette when asked for); 0 with both outs cleared.
int LoadBMPAsDIBSection(const WCHAR* path, HBITMAP* out, HPALETTE* palette);
// 1 only when the whole file was written. The file is written beside the target and renamed over
// it at the end, so a failed save leaves an existing file as it was.
int SaveDIBSectionAsBMP(const WCHAR* path, HBITMAP section);
int DrawDIBSection(HDC dc, HBITMAP section, const RECT* dst);
HPALETTE PaletteFromDIBSection(HBITMAP section);
// The header, masks and a colour table of up to 256 entries in one block the caller frees with
// free(); null when the section cannot be read.
uint8_t* GetDIBSectionHeader(HBITMAP section);
void* GetDIBSectionBits(HBITMAP section);

}  // namespace pwml

// For tests and diagnostics: the internal calls above, reachable from outside the library.
PWML_API HBITMAP PWML_CreateDefaultDIBSection(uint32_t width, uint32_t height, uint16_t depth);
PWML_API int PWML_LoadBMPAsDIBSection(const WCHAR* path, HBITMAP* out, HPALETTE* palette);
PWML_API int PWML_SaveDIBSectionAsBMP(const WCHAR* path, HBITMAP section);
PWML_API int PWML_DrawDIBSection(HDC dc, HBITMAP section, const RECT* dst);
PWML_API HPALETTE PWML_PaletteFromDIBSection(HBITMAP section);
PWML_API uint8_t* PWML_GetDIBSectionHeader(HBITMAP section);
PWML_API void PWML_FreeDIBSectionHeader(uint8_t* header);
PWML_API uint32_t PWML_DIBColorTableBytes(const BITMAPINFOHEADER* header);
PWML_API uint32_t PWML_DIBImageBytes(const BITMAPINFOHEADER* header);
PWML_API uint32_t PWML_DIBTotalBytes(const BITMAPINFOHEADER* header);

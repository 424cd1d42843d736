/*
 * Makes bitmap sections with a default colour table or masks for their depth, and loads, saves and
 * draws sections that already exist. The byte-count functions work from a header alone, so saving
 * can size its file from the packed block that GetDIBSectionHeader builds. That same block feeds
 * drawing on devices that are not raster displays. Sections of more than 8 bits have no table of
 * their own here and borrow the 3-3-2 palette wherever one is asked for. The exported functions at
 * the end pass straight through to the namespace versions.
 */
#include "toolbox/dib.h"

#include <QString>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/file/safe_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_types.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace pwml {
namespace {

// RGBQUAD stores blue first, so {128, 0, 0, 0} at index 1 is dark blue and {0, 0, 255, 0} at index
// 12 is full red.
constexpr RGBQUAD kSixteenColors[16] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},   {0, 128, 0, 0},   {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},   {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0}};

constexpr DWORD kErrorNotEnoughMemory = 8;
constexpr DWORD kErrorInvalidParameter = 87;
constexpr int32_t kStrPictureFailed = 4530;

// The 256 entries of the 3-3-2 palette as colour-table entries.
void Fill332Table(RGBQUAD* table) {
  // The palette is only a source for the 256 colours and is deleted again at once. If it cannot be
  // made, entries stays zeroed and the table comes out all black.
  const HPALETTE palette = CreateRGB332Palette();
  PALETTEENTRY entries[256] = {};
  if (palette) {
    GetPaletteEntries(palette, 0, 256, entries);
    DeleteObject(palette);
  }
  // PALETTEENTRY runs red, green, blue while RGBQUAD runs blue, green, red, so the components are
  // moved by name rather than copied as a block.
  for (int i = 0; i < 256; ++i)
    table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
}

// 2^depth entries of a section's own table, read through a memory context.
void ReadSectionTable(HBITMAP section, RGBQUAD* table, UINT count) {
  // GetDIBColorTable reads from the section selected into a context, hence the temporary one. If
  // no context can be made the table keeps what the caller put there; both callers pass zeroed
  // memory.
  const HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
  if (!dc) return;
  const HGDIOBJ old = SelectObject(dc, section);
  GetDIBColorTable(dc, 0, count, table);
  // The section goes out of the context before the context is deleted, leaving it free to be
  // selected elsewhere.
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Turns count colour-table entries into a new logical palette that the caller must delete. The
// block has room for 256 entries, so count must not exceed that; the caller here passes at most 1
// << 8.
HPALETTE PaletteOfTable(const RGBQUAD* table, UINT count) {
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY), 0);
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = WORD(count);
  for (UINT i = 0; i < count; ++i)
    palette->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  return CreatePalette(palette);
}

}  // namespace

// A nonzero biClrUsed decides at any depth; otherwise depths up to 8 count a full table. An 8-bit
// header with biClrUsed 0 gives 256 * 4 = 1024 bytes, a 24-bit one gives 0, and a 16-bit one with
// masks gives 12.
uint32_t DIBColorTableBytes(const BITMAPINFOHEADER* header) {
  uint32_t n = header->biClrUsed;
  const uint32_t bits = uint32_t(header->biBitCount) * header->biPlanes;
  if (n == 0 && bits <= 8) n = 1u << bits;
  return n * 4 + (header->biCompression == BI_BITFIELDS ? 12 : 0);
}

// Run-length data has no fixed row size, so for it the header's own biSizeImage is the only
// source.
uint32_t DIBImageBytes(const BITMAPINFOHEADER* header) {
  if (header->biCompression == BI_RLE8 || header->biCompression == BI_RLE4)
    return header->biSizeImage;
  // Rows are padded to whole 32-bit words. Ten pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
  // words, so 32 bytes a row.
  const uint16_t words = uint16_t(
      (uint32_t(header->biBitCount) * header->biPlanes * uint32_t(header->biWidth) + 31) / 32);
  // A top-down header has a negative height; its image is as large as a bottom-up one's.
  const int32_t height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  return uint32_t(words) * 4 * uint32_t(height);
}

// Covers the 40-byte header, masks, table and image, but not the 14-byte BMP file header, which
// SaveDIBSectionAsBMP adds itself.
uint32_t DIBTotalBytes(const BITMAPINFOHEADER* header) {
  return DIBImageBytes(header) + DIBColorTableBytes(header) + 40;
}

HPALETTE CreateRGB332Palette() {
  std::vector<uint8_t> block(1032, 0);
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 256;
  // The low three bits of the index are red, the next three green, the top two blue. Index 77
  // gives red 5 * 32 = 160, green 1 * 32 = 32 and blue 1 * 64 = 64. The last entry is 224, 224,
  // 192, so the palette holds no pure white.
  for (int i = 0; i < 256; ++i)
    palette->palPalEntry[i] =
        PALETTEENTRY{BYTE(32 * (i % 8)), BYTE(32 * ((i / 8) % 8)), BYTE(64 * (i / 64)), 0};
  return CreatePalette(palette);
}

HBITMAP CreateDefaultDIBSection(uint32_t width, uint32_t height, uint16_t depth) {
  // The block must hold whatever follows the header: 40 + 1024 = 1064 bytes at depth 8, 40 + 12 =
  // 52 with masks at 16 or 32, and the bare 40 at 24.
  size_t size = 40;
  if (depth <= 8) size = 40 + (size_t(1) << depth) * 4;
  if (depth == 16 || depth == 32) size += 12;
  std::vector<uint8_t> block(size, 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  BITMAPINFOHEADER& h = info->bmiHeader;
  h.biSize = 40;
  h.biWidth = LONG(width);
  h.biHeight = LONG(height);
  h.biPlanes = 1;
  h.biBitCount = depth;
  h.biCompression = BI_RGB;
  auto* table = reinterpret_cast<RGBQUAD*>(block.data() + 40);
  auto* masks = reinterpret_cast<uint8_t*>(block.data() + 40);
  switch (depth) {
    case 1:
      table[0] = RGBQUAD{0, 0, 0, 0};
      table[1] = RGBQUAD{255, 255, 255, 0};
      break;
    case 4:
      std::memcpy(table, kSixteenColors, sizeof kSixteenColors);
      h.biClrUsed = 16;
      break;
    case 8:
      Fill332Table(table);
      h.biClrUsed = 256;
      break;
    // Five bits for each colour, red highest; the top bit of the pixel is in no mask.
    case 16:
      h.biCompression = BI_BITFIELDS;
      pwbytes::PutU32LE(masks, 0x7C00);
      pwbytes::PutU32LE(masks + 4, 0x03E0);
      pwbytes::PutU32LE(masks + 8, 0x001F);
      break;
    case 32:
      h.biCompression = BI_BITFIELDS;
      pwbytes::PutU32LE(masks, 0xFF0000);
      pwbytes::PutU32LE(masks + 4, 0x00FF00);
      pwbytes::PutU32LE(masks + 8, 0x0000FF);
      break;
    default:
      break;  // other depths keep the zeroed table
  }
  // The pixel address is not kept, since GetDIBSectionBits can ask the section for it later.
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(pwgdi::ScreenDC(), info, DIB_RGB_COLORS, &bits, 0, 0);
  if (!section) {
    // The drawing layer keeps no last error: the reason is told apart here as the system would.
    const bool valid =
        width && height && width <= 0x7FFFFFFFu && height <= 0x7FFFFFFFu &&
        (depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32);
    // A 640 by 480 request at 24 bits that fails is reported as 8, while depth 12 or a zero width
    // is reported as 87.
    const DWORD error = valid ? kErrorNotEnoughMemory : kErrorInvalidParameter;
    // Told in the interface's language under the program's name; the code stays for support.
    const QString text = pwresources::LoadStringResource(kStrPictureFailed).value_or(QStringLiteral("%d"));
    // If the string resource is absent the text is just the placeholder, so the box still shows
    // the number.
    pwui::MessageBox(0, QString(text).replace(QStringLiteral("%d"), QString::number(int(error))), QString(),
                     MB_OK | MB_ICONERROR);
    return 0;
  }
  return section;
}

int LoadBMPAsDIBSection(const WCHAR* path, HBITMAP* out, HPALETTE* palette) {
  if (!out) return 0;
  *out = 0;
  // Both results are cleared before the path is looked at, so a null path also leaves them 0. A
  // null out returns earlier, with the palette untouched.
  if (palette) *palette = 0;
  if (!path) return 0;
  const HBITMAP section = pwgdi::LoadBMPFile(QString::fromUtf16(path));
  if (!section) return 0;
  *out = section;
  // The return value speaks for the section only: the palette can be 0 even when 1 is returned.
  if (palette) *palette = PaletteFromDIBSection(section);
  return 1;
}

// Makes a new palette that the caller must delete: the section's own colours up to 8 bits, the
// 3-3-2 palette above that.
HPALETTE PaletteFromDIBSection(HBITMAP section) {
  BITMAP bm{};
  if (!GetObject(section, sizeof bm, &bm)) return 0;
  const int bits = bm.bmPlanes * bm.bmBitsPixel;
  if (bits > 8) return CreateRGB332Palette();
  const UINT n = 1u << bits;
  RGBQUAD table[256] = {};
  ReadSectionTable(section, table, n);
  return PaletteOfTable(table, n);
}

uint8_t* GetDIBSectionHeader(HBITMAP section) {
  DIBSECTION ds{};
  // GetObject fills a whole DIBSECTION only for a real section; for an ordinary bitmap it returns
  // a smaller size, which ends the call here.
  if (GetObject(section, sizeof ds, &ds) != int(sizeof ds)) return nullptr;
  const bool bitfields = ds.dsBmih.biCompression == BI_BITFIELDS;
  // Room for 256 entries whatever the depth: 40 + 1024 = 1064, plus 12 for masks = 1076.
  // SaveDIBSectionAsBMP checks against the same two sizes, so they must change together.
  auto* block = static_cast<uint8_t*>(std::calloc(1, bitfields ? 1076 : 1064));
  if (!block) return nullptr;
  std::memcpy(block, &ds.dsBmih, 40);
  if (bitfields) std::memcpy(block + 40, ds.dsBitfields, 12);
  auto* table = reinterpret_cast<RGBQUAD*>(block + (bitfields ? 52 : 40));
  const int bits = ds.dsBm.bmPlanes * ds.dsBm.bmBitsPixel;
  if (bits > 8) {
    Fill332Table(table);
    // Setting the count makes DIBColorTableBytes include the borrowed table, so a 24-bit section
    // reports 1024 table bytes.
    reinterpret_cast<BITMAPINFOHEADER*>(block)->biClrUsed = 256;
  } else {
    ReadSectionTable(section, table, 1u << bits);
  }
  return block;
}

// The memory belongs to the section: it must not be freed, and the pointer ends with the section.
void* GetDIBSectionBits(HBITMAP section) {
  DIBSECTION ds{};
  if (GetObject(section, sizeof ds, &ds) != int(sizeof ds)) return nullptr;
  return pwbytes::FromSlot<void>(ds.dsBm.bmBits);
}

int SaveDIBSectionAsBMP(const WCHAR* path, HBITMAP section) {
  if (!path) return 0;
  pwfile::SafeFile file(QString::fromUtf16(path));
  if (!file.Open()) return 0;
  uint8_t* packed = GetDIBSectionHeader(section);
  if (!packed) return 0;
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(packed);
  const uint32_t tableBytes = DIBColorTableBytes(header);
  const uint32_t imageBytes = DIBImageBytes(header);
  uint8_t fileHeader[14];
  fileHeader[0] = 'B';
  fileHeader[1] = 'M';
  // The fields are written byte by byte in little-endian order, so no struct padding can get in. A
  // 10 by 10 section at 24 bits has 320 image bytes and a 1024-byte table, giving a file size of
  // 40 + 1024 + 320 + 14 = 1398.
  pwbytes::PutU32LE(fileHeader + 2, DIBTotalBytes(header) + 14);
  pwbytes::PutU16LE(fileHeader + 6, 0);
  pwbytes::PutU16LE(fileHeader + 8, 0);
  // Offset of the pixels from the start of the file: 40 + 1024 + 14 = 1078 in that example.
  pwbytes::PutU32LE(fileHeader + 10, header->biSize + tableBytes + 14);
  const auto* bits = static_cast<const uint8_t*>(GetDIBSectionBits(section));
  // A table longer than the packed block (a header naming more than 256 entries) is not written.
  const size_t blockBytes = header->biCompression == BI_BITFIELDS ? 1076 : 1064;
  // Each step runs only if the ones before it succeeded, and control still reaches the free below.
  bool ok = 40 + size_t(tableBytes) <= blockBytes && bits;
  ok = ok && file.Write(fileHeader, 14);
  ok = ok && file.Write(packed, size_t(tableBytes) + 40);
  ok = ok && file.Write(bits, imageBytes);
  std::free(packed);
  // An unfinished file never replaces the target (the temporary file is dropped).
  return ok && file.Commit() ? 1 : 0;
}

int DrawDIBSection(HDC dc, HBITMAP section, const RECT* dst) {
  if (!dst) return 0;
  BITMAP bm{};
  if (!GetObject(section, sizeof bm, &bm)) return 0;
  HPALETTE palette = 0, previous = 0;
  // On a palette device the section's colours must be realized before the copy, or pixels would be
  // matched to whatever palette was there.
  if (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) {
    palette = PaletteFromDIBSection(section);
    previous = SelectPalette(dc, palette, TRUE);
    RealizePalette(dc);
  }
  const int width = dst->right - dst->left, height = dst->bottom - dst->top;
  int result = 0;
  // A raster display can copy from a memory context; other devices, such as printers, are given
  // the bits with their packed header.
  if (GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY) {
    const HDC memory = CreateCompatibleDC(dc);
    if (memory) {
      const HGDIOBJ old = SelectObject(memory, section);
      result = StretchBlt(dc, dst->left, dst->top, width, height, memory, 0, 0, bm.bmWidth,
                          bm.bmHeight, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
    }
  } else if (uint8_t* packed = GetDIBSectionHeader(section)) {
    result = StretchDIBits(dc, dst->left, dst->top, width, height, 0, 0, bm.bmWidth, bm.bmHeight,
                           GetDIBSectionBits(section), reinterpret_cast<BITMAPINFO*>(packed),
                           DIB_RGB_COLORS, SRCCOPY) != GDI_ERROR;
    std::free(packed);
  }
  // The old palette goes back first, because one still selected must not be deleted.
  if (palette) {
    SelectPalette(dc, previous, TRUE);
    DeleteObject(palette);
  }
  return result;
}

}  // namespace pwml

int DSCreateDIBSectionEx(HBITMAP* out, uint32_t width, uint32_t height, uint16_t depth) {
  if (!out) return 0;
  const HBITMAP section = pwml::CreateDefaultDIBSection(width, height, depth);
  if (!section) return 0;
  *out = section;
  return 1;
}

HBITMAP PWML_CreateDefaultDIBSection(uint32_t width, uint32_t height, uint16_t depth) {
  return pwml::CreateDefaultDIBSection(width, height, depth);
}
int PWML_LoadBMPAsDIBSection(const WCHAR* path, HBITMAP* out, HPALETTE* palette) {
  return pwml::LoadBMPAsDIBSection(path, out, palette);
}
int PWML_SaveDIBSectionAsBMP(const WCHAR* path, HBITMAP section) {
  return pwml::SaveDIBSectionAsBMP(path, section);
}
int PWML_DrawDIBSection(HDC dc, HBITMAP section, const RECT* dst) {
  return pwml::DrawDIBSection(dc, section, dst);
}
HPALETTE PWML_PaletteFromDIBSection(HBITMAP section) {
  return pwml::PaletteFromDIBSection(section);
}
uint8_t* PWML_GetDIBSectionHeader(HBITMAP section) { return pwml::GetDIBSectionHeader(section); }
// The block was allocated with calloc inside this library, so it is freed here by the same C
// runtime.
void PWML_FreeDIBSectionHeader(uint8_t* header) { std::free(header); }
uint32_t PWML_DIBColorTableBytes(const BITMAPINFOHEADER* h) { return pwml::DIBColorTableBytes(h); }
uint32_t PWML_DIBImageBytes(const BITMAPINFOHEADER* h) { return pwml::DIBImageBytes(h); }
uint32_t PWML_DIBTotalBytes(const BITMAPINFOHEADER* h) { return pwml::DIBTotalBytes(h); }

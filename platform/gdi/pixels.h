#pragma once
// Pixel rows of any depth the drawing layer knows (1, 4, 8, 16, 24, 32 bits, either row order,
// colour tables and bit-field masks), read and written as raw pixel values. Raster operations
// work on those raw values, exactly as the device would.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace pwgdi {

struct PixelFormat {
  int bpp = 32;
  std::vector<RGBQUAD> table;     // bpp <= 8
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue; 16 and 32 bits
  // Written into the bits outside the masks of a 32-bit pixel: 0 in bitmaps, 0xFF in window
  // back-buffers, whose top byte is alpha.
  uint32_t fill = 0;
  // A monochrome device bitmap: it has no colour table of its own, so across depths its 0 bits
  // stand for a context's text colour and its 1 bits for the background colour. One-bit DIB
  // sections have a table, and pixels written into them take the nearest table colour.
  bool tableless = false;

  static PixelFormat Rgb32(uint32_t fill = 0);
  static PixelFormat Mono();  // a tableless monochrome bitmap
  // From a bitmap information header followed by masks and colour table; false when the header
  // describes nothing we can hold.
  static bool FromInfo(const BITMAPINFO* info, UINT usage, PixelFormat* out, const RGBQUAD* palette,
                       int paletteCount);

  // The bits of a pixel that carry colour; a raster operation keeps the rest as `fill`.
  uint32_t ValueMask() const;
  RGBQUAD ToRgb(uint32_t value) const;
  uint32_t FromRgb(COLORREF rgb) const;  // nearest table entry for indexed depths
  bool SameAs(const PixelFormat& o) const;
  // Whether one-bit pixels read onto another depth take the context's text colour (0) and
  // background colour (1): true without a table and for the black-then-white table, whose
  // sections callers colour that way (masks, one-bit worlds); any other table gives its colours.
  bool ReadsAsMonochrome() const;
};

// Bytes from the start of an information header to its pixels when they follow it: the header,
// the masks behind a 40-byte header, and the colour table (2-byte indices for DIB_PAL_COLORS).
size_t InfoBytes(const BITMAPINFOHEADER& h, size_t tableEntries, UINT usage);

struct PixelView {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes of one row in memory
  bool bottomUp = false;
  PixelFormat format;

  bool valid() const { return bits && width > 0 && height > 0; }
  uint8_t* Row(int y) const {
    return bits + size_t(bottomUp ? height - 1 - y : y) * size_t(stride);
  }
  uint32_t Get(int x, int y) const;
  void Set(int x, int y, uint32_t v) const;
};

int DibStride(int width, int bpp);
// Default colour tables of new sections: black and white, the 16 standard colours, 3-3-2.
std::vector<RGBQUAD> DefaultTable(int bpp);
// A binary raster operation (R2_BLACK .. R2_WHITE) on raw pixel values.
inline uint32_t Rop2(int rop, uint32_t p, uint32_t d) {
  uint32_t t = uint32_t(rop - 1) & 15u, r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r;
}
// A ternary raster operation: rop3 is the code byte (bits 16..23 of the raster-operation value).
inline uint32_t Rop3(uint32_t rop3, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(rop3 & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

}  // namespace pwgdi

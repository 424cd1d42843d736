/*
 * Converts between raw pixel values and colours, and reads and writes single pixels in rows of 1
 * to 32 bits. A PixelFormat comes from a bitmap header or a preset and decides what a raw value
 * means: a table index up to 8 bits, three fixed bytes at 24, masked fields at 16 and 32.
 * PixelView moves the raw values in and out of memory and leaves colours to its format. Get and
 * Set do not check coordinates, so callers have to stay inside the view.
 */
#include "platform/gdi/pixels.h"

#include <climits>
#include <cstring>

namespace pwgdi {
namespace {

// The position of a mask's lowest set bit: 0x03E0 gives 5. The test for zero ends the loop for an
// empty mask, which gives 0.
int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}
// The length of the run of ones from the lowest set bit: 0x7C00 becomes 0x1F and gives 5. An empty
// mask gives 0, which Expand and Narrow turn into a zero channel.
int Width(uint32_t mask) {
  mask >>= Shift(mask);
  int w = 0;
  while (mask & 1) {
    mask >>= 1;
    ++w;
  }
  return w;
}
// A field of n bits widened to 8 by repeating its top bits, so that narrowing again gives it back.
uint8_t Expand(uint32_t v, int n) {
  if (n <= 0) return 0;
  if (n >= 8) return uint8_t(v >> (n - 8));
  uint32_t r = 0;
  int have = 0;
  // Five bits 10010 are appended twice to 1001010010, and dropping the two extra bits leaves
  // 10010100, or 0x94; Narrow shifts that right by three and has 0x12 again.
  while (have < 8) {
    r = (r << n) | v;
    have += n;
  }
  return uint8_t(r >> (have - 8));
}
uint32_t Narrow(uint8_t c, int n) {
  if (n <= 0) return 0;
  // A field wider than 8 bits gets zeros in its low bits, which Expand drops again.
  if (n >= 8) return uint32_t(c) << (n - 8);
  return uint32_t(c) >> (8 - n);
}

}  // namespace

PixelFormat PixelFormat::Rgb32(uint32_t fill) {
  PixelFormat f;
  f.bpp = 32;
  f.masks[0] = 0xFF0000;
  f.masks[1] = 0x00FF00;
  f.masks[2] = 0x0000FF;
  f.fill = fill;
  return f;
}

PixelFormat PixelFormat::Mono() {
  PixelFormat f;
  f.bpp = 1;
  f.table = DefaultTable(1);
  f.tableless = true;
  return f;
}

bool PixelFormat::FromInfo(const BITMAPINFO* info, UINT usage, PixelFormat* out,
                           const RGBQUAD* palette, int paletteCount) {
  if (!info || info->bmiHeader.biSize < 40) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Filled apart and moved to *out at the end, so a header that is refused leaves the caller's
  // format unchanged.
  PixelFormat f;
  f.bpp = h.biBitCount;
  const uint8_t* after = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  switch (f.bpp) {
    case 1:
    case 4:
    case 8: {
      if (h.biCompression != BI_RGB) return false;
      // A count of 0 means the full table, and a larger count is cut to what the depth can index,
      // such as 16 entries at 4 bits. A shorter table stays short, and ToRgb gives black beyond
      // it.
      uint32_t n = h.biClrUsed ? h.biClrUsed : (1u << f.bpp);
      if (n > (1u << f.bpp)) n = 1u << f.bpp;
      f.table.resize(n);
      // Palette indices are resolved to colours here, so the format does not depend on the palette
      // afterwards. An index outside the palette, or a missing palette, gives black.
      if (usage == DIB_PAL_COLORS) {
        const uint16_t* idx = reinterpret_cast<const uint16_t*>(after);
        for (uint32_t i = 0; i < n; ++i) {
          uint16_t k;
          std::memcpy(&k, idx + i, 2);
          f.table[i] = (palette && k < paletteCount) ? palette[k] : RGBQUAD{0, 0, 0, 0};
        }
      } else {
        std::memcpy(f.table.data(), after, n * 4);
      }
      for (auto& q : f.table) q.rgbReserved = 0;
      break;
    }
    case 16:
    case 32:
      if (h.biCompression == BI_BITFIELDS) {
        // Right behind a 40-byte header, or inside a longer one: offset 40 either way.
        std::memcpy(f.masks, reinterpret_cast<const uint8_t*>(info) + 40, 12);
        // One or two empty masks are accepted; their channels then read as 0.
        if (!f.masks[0] && !f.masks[1] && !f.masks[2]) return false;
      } else if (h.biCompression == BI_RGB) {
        if (f.bpp == 16) {
          f.masks[0] = 0x7C00;
          f.masks[1] = 0x03E0;
          f.masks[2] = 0x001F;
        } else {
          f.masks[0] = 0xFF0000;
          f.masks[1] = 0x00FF00;
          f.masks[2] = 0x0000FF;
        }
      } else {
        return false;
      }
      break;
    case 24:
      if (h.biCompression != BI_RGB) return false;
      break;
    default:
      return false;
  }
  *out = std::move(f);
  return true;
}

uint32_t PixelFormat::ValueMask() const {
  switch (bpp) {
    case 1: return 1;
    case 4: return 0xF;
    case 8: return 0xFF;
    case 24: return 0xFFFFFF;
    default: return masks[0] | masks[1] | masks[2];
  }
}

RGBQUAD PixelFormat::ToRgb(uint32_t v) const {
  if (bpp <= 8) return v < table.size() ? table[v] : RGBQUAD{0, 0, 0, 0};
  // The lowest byte is blue, in the order of RGBQUAD's own members.
  if (bpp == 24) return RGBQUAD{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), 0};
  RGBQUAD q;
  q.rgbRed = Expand((v & masks[0]) >> Shift(masks[0]), Width(masks[0]));
  q.rgbGreen = Expand((v & masks[1]) >> Shift(masks[1]), Width(masks[1]));
  q.rgbBlue = Expand((v & masks[2]) >> Shift(masks[2]), Width(masks[2]));
  q.rgbReserved = 0;
  return q;
}

uint32_t PixelFormat::FromRgb(COLORREF c) const {
  BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (bpp <= 8) {
    uint32_t best = 0;
    // The smallest squared distance wins and a tie keeps the lower index. Grey 100 against black
    // and white measures 30000 and 72075, so it takes entry 0. An empty table gives 0 as well.
    long bestD = LONG_MAX;
    for (size_t i = 0; i < table.size(); ++i) {
      long dr = long(table[i].rgbRed) - r, dg = long(table[i].rgbGreen) - g,
           db = long(table[i].rgbBlue) - b;
      long d = dr * dr + dg * dg + db * db;
      if (d < bestD) {
        bestD = d;
        best = uint32_t(i);
        if (!d) break;
      }
    }
    return best;
  }
  if (bpp == 24) return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16);
  return (Narrow(r, Width(masks[0])) << Shift(masks[0])) |
         (Narrow(g, Width(masks[1])) << Shift(masks[1])) |
         (Narrow(b, Width(masks[2])) << Shift(masks[2]));
}

// Compares only what gives a raw value its colour; fill, tableless and the reserved table bytes do
// not count.
bool PixelFormat::SameAs(const PixelFormat& o) const {
  if (bpp != o.bpp) return false;
  if (bpp <= 8) {
    if (table.size() != o.table.size()) return false;
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].rgbRed != o.table[i].rgbRed || table[i].rgbGreen != o.table[i].rgbGreen ||
          table[i].rgbBlue != o.table[i].rgbBlue)
        return false;
    return true;
  }
  if (bpp == 24) return true;
  return masks[0] == o.masks[0] && masks[1] == o.masks[1] && masks[2] == o.masks[2];
}

bool PixelFormat::ReadsAsMonochrome() const {
  if (bpp != 1) return false;
  if (tableless) return true;
  const auto is = [](const RGBQUAD& q, BYTE v) {
    return q.rgbRed == v && q.rgbGreen == v && q.rgbBlue == v;
  };
  return table.size() == 2 && is(table[0], 0) && is(table[1], 255);
}

uint32_t PixelView::Get(int x, int y) const {
  const uint8_t* row = Row(y);
  switch (format.bpp) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // The even pixel of a pair sits in the high four bits.
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return row[x];
    case 16: return uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
    case 24:
      return uint32_t(row[3 * x]) | (uint32_t(row[3 * x + 1]) << 8) |
             (uint32_t(row[3 * x + 2]) << 16);
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

void PixelView::Set(int x, int y, uint32_t v) const {
  uint8_t* row = Row(y);
  switch (format.bpp) {
    case 1: {
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      if (v & 1)
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= uint8_t(~bit);
      break;
    }
    case 4: {
      uint8_t& b = row[x >> 1];
      if (x & 1)
        b = uint8_t((b & 0xF0) | (v & 0xF));
      else
        b = uint8_t((b & 0x0F) | ((v & 0xF) << 4));
      break;
    }
    case 8: row[x] = uint8_t(v); break;
    case 16:
      row[2 * x] = uint8_t(v);
      row[2 * x + 1] = uint8_t(v >> 8);
      break;
    case 24:
      row[3 * x] = uint8_t(v);
      row[3 * x + 1] = uint8_t(v >> 8);
      row[3 * x + 2] = uint8_t(v >> 16);
      break;
    default: {
      uint32_t m = format.ValueMask();
      // Bits outside the masks come from the fill: with the Rgb32 masks and a fill of 0xFF000000,
      // the value 0x123456 is stored as 0xFF123456.
      uint32_t w = (v & m) | (format.fill & ~m);
      std::memcpy(row + 4 * x, &w, 4);
      break;
    }
  }
}

size_t InfoBytes(const BITMAPINFOHEADER& h, size_t entries, UINT usage) {
  // The masks add 12 bytes only behind a 40-byte header, since longer headers contain them.
  return h.biSize + (h.biSize == 40 && h.biCompression == BI_BITFIELDS ? 12 : 0) +
         entries * (usage == DIB_PAL_COLORS ? 2 : 4);
}

// Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, or 30 bytes, and take 32.
int DibStride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

std::vector<RGBQUAD> DefaultTable(int bpp) {
  std::vector<RGBQUAD> t;
  auto q = [](int r, int g, int b) { return RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0}; };
  if (bpp == 1) {
    t = {q(0, 0, 0), q(255, 255, 255)};
  } else if (bpp == 4) {
    t = {q(0, 0, 0),       q(0, 0, 128),   q(0, 128, 0),   q(0, 128, 128),
         q(128, 0, 0),     q(128, 0, 128), q(128, 128, 0), q(192, 192, 192),
         q(128, 128, 128), q(0, 0, 255),   q(0, 255, 0),   q(0, 255, 255),
         q(255, 0, 0),     q(255, 0, 255), q(255, 255, 0), q(255, 255, 255)};
  } else if (bpp == 8) {
    // Red is in the low three bits of the index, green in the next three and blue in the top two,
    // so index 255 is (224, 224, 192).
    for (int i = 0; i < 256; ++i) t.push_back(q(32 * (i % 8), 32 * ((i / 8) % 8), 64 * (i / 64)));
  }
  return t;
}

}  // namespace pwgdi

// BMP files read into DIB sections: what loading a bitmap file as a section gives.
#include <QFile>
#include <cstring>

#include "platform/bytes.h"
#include "platform/gdi/gdi_internal.h"

namespace pwgdi {
namespace {

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Run-length pixels (8 or 4 bits) into a bottom-up image of `stride`-byte rows; false when the
// data runs out or points outside the image. Pixels a delta skips stay 0.
bool DecodeRle(const uint8_t* p, size_t n, int bpp, int w, int h, int stride, uint8_t* out) {
  auto put = [&](int x, int y, uint8_t v) {
    if (x < 0 || x >= w || y < 0 || y >= h) return;
    uint8_t* row = out + size_t(y) * size_t(stride);
    if (bpp == 8)
      row[x] = v;
    else
      row[x / 2] = (x & 1) ? uint8_t((row[x / 2] & 0xF0) | (v & 0xF)) : uint8_t((row[x / 2] & 0x0F) | (v << 4));
  };
  size_t i = 0;
  int x = 0, y = 0;
  while (i + 1 < n) {
    uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count) {
      for (int k = 0; k < count; ++k, ++x)
        put(x, y, bpp == 8 ? value : uint8_t((k & 1) ? (value & 0xF) : (value >> 4)));
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (i + 1 >= n) return false;
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {
      size_t bytes = bpp == 8 ? value : (size_t(value) + 1) / 2;
      if (i + bytes > n) return false;
      for (int k = 0; k < value; ++k, ++x)
        put(x, y, bpp == 8 ? p[i + k] : uint8_t((k & 1) ? (p[i + k / 2] & 0xF) : (p[i + k / 2] >> 4)));
      i += (bytes + 1) & ~size_t(1);
    }
    if (y > h) return false;
  }
  return true;  // data ended without its end mark: what was read stands
}

}  // namespace

namespace {

// The most bytes a run-length image may unpack into: such an image of a few bytes can declare
// any size, and what it declares is allocated before a byte of it is read.
constexpr uint64_t kRunLengthBudget = uint64_t(64) << 20;

// How far run-length data of n bytes can reach: each two-byte code moves at most 255 pixels
// right (a run, a literal, a delta) or 255 rows down (a delta), so nothing it says lies past
// 255 times its codes in either direction.
uint64_t RunLengthReach(size_t n) { return uint64_t(n / 2) * 255 + 1; }

HBITMAP Read(const uint8_t* data, size_t size, DWORD* error) {
  *error = kBmpInvalid;
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return 0;
  uint32_t offBits = U32(data + 10);
  const uint8_t* ih = data + 14;
  uint32_t hsize = U32(ih);
  if (hsize > size - 14) return 0;
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info{};
  BITMAPINFOHEADER& h = info.h;
  size_t tableAt = 14 + hsize;
  int entrySize = 4;
  if (hsize == 12) {
    // The old core header: 16-bit sizes, three-byte table entries.
    h.biWidth = U16(ih + 4);
    h.biHeight = int16_t(U16(ih + 6));
    h.biPlanes = U16(ih + 8);
    h.biBitCount = U16(ih + 10);
    h.biCompression = BI_RGB;
    entrySize = 3;
  } else if (hsize >= 40) {
    std::memcpy(&h, ih, 40);
    if (h.biCompression == BI_BITFIELDS) {
      if (hsize == 40) {
        if (size < tableAt + 12) return 0;
        std::memcpy(info.colors, data + tableAt, 12);
        tableAt += 12;
      } else if (hsize >= 52) {
        std::memcpy(info.colors, ih + 40, 12);
      }
    }
  } else {
    return 0;
  }
  h.biSize = 40;
  int bpp = h.biBitCount;
  if (h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return 0;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  bool rle = (h.biCompression == BI_RLE8 && bpp == 8) || (h.biCompression == BI_RLE4 && bpp == 4);
  if (h.biCompression != BI_RGB && !rle &&
      !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    return 0;
  if (rle && h.biHeight < 0) return 0;  // run-length images are bottom-up only
  if (bpp <= 8) {
    uint32_t n = h.biClrUsed ? h.biClrUsed : (1u << bpp);
    if (n > (1u << bpp)) return 0;
    if (size < tableAt + size_t(n) * size_t(entrySize)) return 0;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* e = data + tableAt + size_t(i) * size_t(entrySize);
      info.colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    h.biClrUsed = n;
  }
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (offBits > size) return 0;
  if (h.biWidth > (1 << 16) || height > (1 << 16)) {
    *error = kBmpTooLarge;
    return 0;
  }
  size_t image = size_t(DibStride(h.biWidth, bpp)) * size_t(height);
  if (!rle && size - offBits < image) return 0;
  if (rle) {
    // Unpacked pixels are bounded by what the data can reach and by the budget.
    const uint64_t reach = RunLengthReach(size - offBits);
    if (uint64_t(h.biWidth) > reach || uint64_t(height) > reach || image > kRunLengthBudget) {
      *error = kBmpTooLarge;
      return 0;
    }
  }
  h.biCompression = rle ? BI_RGB : h.biCompression;
  h.biSizeImage = 0;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(0, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, 0, 0);
  if (!bm) {
    *error = kBmpTooLarge;
    return 0;
  }
  if (!rle) {
    std::memcpy(bits, data + offBits, image);
  } else if (!DecodeRle(data + offBits, size - offBits, bpp, h.biWidth, height,
                        DibStride(h.biWidth, bpp), static_cast<uint8_t*>(bits))) {
    DeleteObject(bm);
    return 0;
  }
  *error = 0;
  return bm;
}

}  // namespace

HBITMAP CreateDIBSectionFromBMP(const uint8_t* data, size_t size, DWORD* error) {
  DWORD reason = 0;
  const HBITMAP bm = Read(data, size, &reason);
  if (error) *error = reason;
  return bm;
}

HBITMAP LoadBMPFile(const QString& path, DWORD* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = kBmpNoFile;
    return 0;
  }
  QByteArray bytes = f.readAll();
  return CreateDIBSectionFromBMP(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 size_t(bytes.size()), error);
}

}  // namespace pwgdi

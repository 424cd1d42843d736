#pragma once
// A small white 32-bit canvas for pixel tests, and its pixels as rows of text.
#include <string>

#include "platform/gdi/gdi.h"

namespace gditest {

inline BITMAPINFO Info32(int w, int h) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = 40;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

struct Canvas {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  HGDIOBJ old = 0;
  uint32_t* bits = nullptr;
  int w, h;
  Canvas(int width, int height) : w(width), h(height) {
    dc = CreateCompatibleDC(0);
    BITMAPINFO bi = Info32(w, h);
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, 0, 0);
    bits = static_cast<uint32_t*>(p);
    old = SelectObject(dc, bitmap);
    for (int i = 0; i < w * h; ++i) bits[i] = 0xFFFFFF;
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  uint32_t At(int x, int y) const { return bits[y * w + x] & 0xFFFFFF; }
  // '#' black, '.' white, 'o' anything else; one line per row, ending in '\n'.
  std::string Dump() const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint32_t v = At(x, y);
        s += v == 0 ? '#' : v == 0xFFFFFF ? '.' : 'o';
      }
      s += '\n';
    }
    return s;
  }
};

// Joins rows into the form Dump gives.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) (s += r) += '\n';
  return s;
}

}  // namespace gditest

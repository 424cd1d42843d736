#pragma once
// The colour of a cell format attribute: red, green and blue as signed 16-bit channels of 0 to
// 10000 (full intensity), then five words that the conversions leave at 0 and never read.
#include <cstdint>

#include "platform/win32/types.h"

struct CellColor {
  int16_t red = 0;
  int16_t green = 0;
  int16_t blue = 0;
  int16_t rest[5] = {};
};
static_assert(sizeof(CellColor) == 16);

// A palette-relative COLORREF (0x02000000) with each channel scaled back to 0-255.
void CellColorToColorRef(const CellColor* in, COLORREF* out);
// Red, green and blue scaled from 0-255 to 0-10000; the rest of the record 0. The flag byte of
// the COLORREF is ignored.
void ColorRefToCellColor(const COLORREF* in, CellColor* out);

inline COLORREF CellColorToColorRef(const CellColor& in) {
  COLORREF c;
  CellColorToColorRef(&in, &c);
  return c;
}
inline CellColor ColorRefToCellColor(COLORREF in) {
  CellColor c;
  ColorRefToCellColor(&in, &c);
  return c;
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/globalmem/globalmem.h"
#include "platform/win32/muldiv.h"
#include "tests/platform/gdi_canvas.h"

namespace {

TEST(RoundHalfAway, RoundsAsTheLibraryDoes) {
  // Halves, the double just below a half (which adding 0.5 would carry), and sizes at which the
  // quick road hands over to the library.
  const double values[] = {0.0,    -0.0,   0.5,    -0.5,    1.5,     -1.5,        2.5,
                           -2.5,   0.49999999999999994,    -0.49999999999999994, 7.2,
                           -7.7,   1048576.5,              -1048576.5,           2147483647.4,
                           -2147483648.4,                  3e9,                  -3e9,
                           4503599627370497.0};
  for (double v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(pwgdi::RoundHalfAway(v), std::lround(v));
  }
}

TEST(MulDiv, RoundsAndRefuses) {
  const struct {
    int a, b, c, r;
  } cases[] = {
      {12, 96, 72, 16}, {9, 96, 72, 12},        {10, 96, 72, 13}, {1, 1, 2, 1},
      {-1, 1, 2, -1},   {1, -1, 2, -1},         {1, 1, -2, -1},   {-1, -1, 2, 1},
      {3, 1, 4, 1},     {0x40000000, 4, 2, -1}, {5, 7, 0, -1},    {0x40000000, 4, 4, 0x40000000},
  };
  for (const auto& k : cases)
    EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.r) << k.a << " " << k.b << " " << k.c;
}

// A one-bit 8 by 8 checkerboard as a packed DIB.
std::vector<uint8_t> Checkerboard() {
  std::vector<uint8_t> dib(40 + 8 + 8 * 4, 0);
  BITMAPINFOHEADER h{40, 8, 8, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
  std::memcpy(dib.data(), &h, 40);
  const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::memcpy(dib.data() + 40, table, 8);
  for (int y = 0; y < 8; ++y) dib[48 + size_t(y) * 4] = (y & 1) ? 0x55 : 0xAA;
  return dib;
}

TEST(DibPatternBrush, FromAGlobalBlock) {
  const std::vector<uint8_t> dib = Checkerboard();
  HGLOBAL block = pwglobalmem::GlobalFromBytes(
      QByteArrayView(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size())));
  HBRUSH brush = CreateDIBPatternBrush(block, DIB_RGB_COLORS);
  ASSERT_NE(brush, 0u);
  EXPECT_EQ(pwglobalmem::GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);  // unlocked again
  gditest::Canvas c(8, 2);
  RECT r{0, 0, 8, 2};
  FillRect(c.dc, &r, brush);
  EXPECT_NE(c.At(0, 0), c.At(1, 0));
  EXPECT_NE(c.At(0, 0), c.At(0, 1));
  DeleteObject(brush);

  // A block too short for its rows, or not a block at all, makes no brush.
  HGLOBAL cut = pwglobalmem::GlobalFromBytes(
      QByteArrayView(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size() - 4)));
  EXPECT_EQ(CreateDIBPatternBrush(cut, DIB_RGB_COLORS), 0u);
  EXPECT_EQ(CreateDIBPatternBrush(0xDEAD0, DIB_RGB_COLORS), 0u);
  pwglobalmem::GlobalFree(cut);
  pwglobalmem::GlobalFree(block);
}

}  // namespace

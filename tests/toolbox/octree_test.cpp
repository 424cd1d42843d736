// The octree quantizer's tables for small fixed images: merges, weighted means, table order and
// the component masks of each depth.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// A one-row 24-bit section of the colours in order.
HBITMAP Row24(const std::vector<Rgb>& colours) {
  const HBITMAP bm = PWML_CreateDefaultDIBSection(uint32_t(colours.size()), 1, 24);
  DIBSECTION ds{};
  GetObject(bm, sizeof ds, &ds);
  auto* p = pwbytes::FromSlot<uint8_t>(ds.dsBm.bmBits);
  for (const Rgb& c : colours) {
    *p++ = c.b;
    *p++ = c.g;
    *p++ = c.r;
  }
  return bm;
}

std::vector<Rgb> Quantize(HBITMAP bm, uint32_t maxColors, int32_t* count = nullptr) {
  RGBQUAD table[256];
  const int32_t n = PWML_QuantizeDIBSection(bm, maxColors, 8, table, 256);
  if (count) *count = n;
  std::vector<Rgb> out;
  for (int32_t i = 0; i < n && i < 256; ++i) {
    EXPECT_EQ(table[i].rgbReserved, 0);
    out.push_back(Rgb{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue});
  }
  return out;
}

std::string Str(const std::vector<Rgb>& colours) {
  std::string out;
  for (const Rgb& c : colours)
    out += "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
  return out;
}

TEST(Octree, TablesOfFixedImages) {
  struct Case {
    const char* name;
    std::vector<Rgb> pixels;
    uint32_t maxColors;
    std::vector<Rgb> table;
  };
  const Case cases[] = {
      {"one colour", {{12, 34, 56}, {12, 34, 56}}, 256, {{12, 34, 56}}},
      // Order follows the child index (red 4, green 2, blue 1), not the pixels.
      {"index order",
       {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}},
       256,
       {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}},
      // Three leaves over two allowed: single-child merges run down to the root, which merges
      // three at once and leaves one colour, fewer than allowed.
      {"merge at the root", {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}}, 2, {{170, 85, 85}}},
      // The merged leaf keeps the truncated mean weighted by pixel counts; later pixels add to it.
      {"weighted mean", {{0, 0, 0}, {1, 1, 3}, {1, 1, 3}, {1, 1, 3}}, 1, {{0, 0, 2}}},
      {"merge of the deepest level only",
       {{8, 8, 8}, {9, 9, 9}, {200, 200, 200}},
       2,
       {{8, 8, 8}, {200, 200, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HBITMAP bm = Row24(c.pixels);
    EXPECT_EQ(Str(Quantize(bm, c.maxColors)), Str(c.table));
    DeleteObject(bm);
  }
}

TEST(Octree, ManyColoursStayWithinTheMaximum) {
  std::vector<Rgb> pixels;
  for (int i = 0; i < 1000; ++i)
    pixels.push_back(Rgb{uint8_t(i * 7), uint8_t(i * 13), uint8_t(i / 4)});
  const HBITMAP bm = Row24(pixels);
  for (uint32_t max : {16u, 256u}) {
    int32_t n = 0;
    Quantize(bm, max, &n);
    EXPECT_GT(n, 1);
    EXPECT_LE(uint32_t(n), max);
  }
  DeleteObject(bm);
}

TEST(Octree, SixteenBitComponentsByMask) {
  // 5-5-5 by default: 0x7FFF is white as five-bit fields shifted up.
  const HBITMAP def = PWML_CreateDefaultDIBSection(1, 1, 16);
  DIBSECTION ds{};
  GetObject(def, sizeof ds, &ds);
  pwbytes::PutU16LE(pwbytes::FromSlot<uint8_t>(ds.dsBm.bmBits), 0x7FFF);
  EXPECT_EQ(Str(Quantize(def, 256)), Str(std::vector<Rgb>{{248, 248, 248}}));
  DeleteObject(def);

  // 5-6-5 bit fields: green moves in steps of 4.
  struct {
    BITMAPINFOHEADER h;
    DWORD masks[3];
  } info{};
  info.h.biSize = 40;
  info.h.biWidth = 2;
  info.h.biHeight = 1;
  info.h.biPlanes = 1;
  info.h.biBitCount = 16;
  info.h.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  void* bits = nullptr;
  const HBITMAP bm =
      CreateDIBSection(0, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, 0, 0);
  ASSERT_NE(bm, 0u);
  pwbytes::PutU16LE(bits, 0x0020);                             // green 1 of 63
  pwbytes::PutU16LE(static_cast<uint8_t*>(bits) + 2, 0xF81F);  // red and blue full
  EXPECT_EQ(Str(Quantize(bm, 256)), Str(std::vector<Rgb>{{0, 4, 0}, {248, 0, 248}}));
  DeleteObject(bm);
}

TEST(Octree, PalettedAndThirtyTwoBitSections) {
  // Four bits, read a scan line at a time as 24-bit colours: indices 1, 9 and 15.
  const HBITMAP four = PWML_CreateDefaultDIBSection(3, 1, 4);
  DIBSECTION ds{};
  GetObject(four, sizeof ds, &ds);
  auto* p = pwbytes::FromSlot<uint8_t>(ds.dsBm.bmBits);
  p[0] = 0x19;
  p[1] = 0xF0;
  EXPECT_EQ(Str(Quantize(four, 16)),
            Str(std::vector<Rgb>{{0, 0, 128}, {0, 0, 255}, {255, 255, 255}}));
  DeleteObject(four);

  const HBITMAP wide = PWML_CreateDefaultDIBSection(1, 1, 32);
  GetObject(wide, sizeof ds, &ds);
  pwbytes::PutU32LE(pwbytes::FromSlot<uint8_t>(ds.dsBm.bmBits), 0xAA102030);
  EXPECT_EQ(Str(Quantize(wide, 256)), Str(std::vector<Rgb>{{0x10, 0x20, 0x30}}));
  DeleteObject(wide);

  // A top-down section (an offscreen world's) is walked over all its rows.
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 2, 3};
  ASSERT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
  const auto section =
      HBITMAP(reinterpret_cast<uintptr_t>(pwml_GetPortHBITMAP(reinterpret_cast<GrafPtr>(world))));
  GetObject(section, sizeof ds, &ds);
  ASSERT_LT(ds.dsBmih.biHeight, 0);
  EXPECT_EQ(Str(Quantize(section, 256)), Str(std::vector<Rgb>{{255, 255, 255}}));
  pwml_DisposeGWorld(world);

  RGBQUAD table[1];
  EXPECT_EQ(PWML_QuantizeDIBSection(0, 16, 8, table, 1), -1);  // not a section: nothing added
}

}  // namespace

// DIB sections, device bitmaps, Get/SetDIBits and the colour rules of blits across depths.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "tests/platform/gdi_canvas.h"

namespace {

// An information header with room for masks and a full colour table.
struct Info {
  // The header must come first with the colours straight after it, since get() passes the whole
  // struct off as a BITMAPINFO.
  BITMAPINFOHEADER h{};
  RGBQUAD colors[256]{};
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// A negative h makes a top-down image. biClrUsed stays 0, which stands for the full table of 2^bpp
// entries at 8 bits and below.
Info MakeInfo(int w, int h, int bpp, DWORD compression = BI_RGB) {
  Info i;
  i.h.biSize = 40;
  i.h.biWidth = w;
  i.h.biHeight = h;
  i.h.biPlanes = 1;
  i.h.biBitCount = WORD(bpp);
  i.h.biCompression = compression;
  if (bpp <= 8)
    for (int k = 0; k < (1 << bpp); ++k)
      i.colors[k] = RGBQUAD{BYTE(k * 7), BYTE(k * 3), BYTE(255 - k), 0};  // all distinct
  if (compression == BI_BITFIELDS) {
    // With a 40-byte header the three channel masks sit where the colour table would start, in the
    // order red, green, blue. These are 5-6-5 for 16 bits; the next line swaps in 8-8-8 for 32.
    uint32_t m[3] = {0xF800, 0x07E0, 0x001F};
    if (bpp == 32) m[0] = 0xFF0000, m[1] = 0xFF00, m[2] = 0xFF;
    std::memcpy(i.colors, m, 12);
  }
  return i;
}

// DIB rows are padded to whole 32-bit words: 13 pixels of 24 bits are 312 bits, which round up to
// 10 words, or 40 bytes, of which 39 hold pixels.
int Stride(int w, int bpp) { return ((w * bpp + 31) / 32) * 4; }

struct DepthCase {
  int bpp;
  DWORD compression;
  bool topDown;
};

class DibRoundTrip : public ::testing::TestWithParam<DepthCase> {};

// Writes random pixels with SetDIBits, then compares them with what GetDIBits returns and with the
// section's own memory. All three use the same row order and stride, so whole buffers can be
// compared once the bits that carry no pixel data are cleared.
TEST_P(DibRoundTrip, PixelsComeBackUnchanged) {
  const DepthCase& c = GetParam();
  // An odd width leaves rows ending inside a byte at the low depths: 13 bits at depth 1 and 52 at
  // depth 4, so partial bytes and row padding are both exercised.
  const int w = 13, h = 5;
  Info info = MakeInfo(w, c.topDown ? -h : h, c.bpp, c.compression);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(0, info.get(), DIB_RGB_COLORS, &bits, 0, 0);
  ASSERT_NE(dib, 0u);
  ASSERT_NE(bits, nullptr);
  // The bitmap structures hold the address in a 32-bit slot, which FromSlot turns back into a
  // pointer below, so the memory has to lie under 4 GiB.
  EXPECT_LT(reinterpret_cast<uintptr_t>(bits), uintptr_t(1) << 32);
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(dib, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(pwbytes::FromSlot<void>(ds.dsBm.bmBits), bits);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, Stride(w, c.bpp));
  EXPECT_EQ(ds.dsBmih.biHeight, c.topDown ? -h : h);
  // MakeInfo leaves biSizeImage at 0, so this value has to be worked out by the section, from the
  // height without its sign.
  EXPECT_EQ(ds.dsBmih.biSizeImage, DWORD(Stride(w, c.bpp) * h));

  // Pixel values that the format can hold exactly (16-bit 5-5-5 leaves its top bit unused).
  std::mt19937 rng(c.bpp);
  int stride = Stride(w, c.bpp);
  std::vector<uint8_t> image(size_t(stride) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * c.bpp / 8 + (c.bpp < 8 ? 1 : 0); ++x)
      image[size_t(y) * stride + x] = uint8_t(rng());
  // Clears whatever the format does not define, so that only pixel bits are compared: the unused
  // tail of the last byte, the row padding, the top bit of 5-5-5 and the fourth byte of 32-bit
  // pixels.
  auto clean = [&](std::vector<uint8_t>& img) {
    for (int y = 0; y < h; ++y) {
      uint8_t* row = img.data() + size_t(y) * stride;
      int used = (w * c.bpp + 7) / 8;
      // The leftmost pixel is in the highest bits, so the tail is the low end: 13 one-bit pixels
      // use 5 bits of the second byte, and the mask 0xFF << 3 keeps 0xF8.
      if ((w * c.bpp) % 8) row[used - 1] &= uint8_t(0xFF << (8 - (w * c.bpp) % 8));
      std::memset(row + used, 0, size_t(stride - used));
      if (c.bpp == 16 && c.compression == BI_RGB)
        for (int x = 0; x < w; ++x) row[2 * x + 1] &= 0x7F;
      if (c.bpp == 32)
        for (int x = 0; x < w; ++x) row[4 * x + 3] = 0;
    }
  };
  clean(image);
  ASSERT_EQ(SetDIBits(0, dib, 0, h, image.data(), info.get(), DIB_RGB_COLORS), h);
  // Prefilled with a non-zero pattern so that pixel bytes the call fails to write do not pass for
  // zeros.
  std::vector<uint8_t> back(image.size(), 0xEE);
  // GetDIBits writes the colour table into the structure it is given, so it gets a fresh one
  // rather than the info used for writing.
  Info query = MakeInfo(w, c.topDown ? -h : h, c.bpp, c.compression);
  ASSERT_EQ(GetDIBits(0, dib, 0, h, back.data(), query.get(), DIB_RGB_COLORS), h);
  clean(back);
  EXPECT_EQ(back, image);
  // The section's memory is laid out as its header says.
  clean(image);
  std::vector<uint8_t> raw(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + image.size());
  clean(raw);
  EXPECT_EQ(raw, image);
  DeleteObject(dib);
}

INSTANTIATE_TEST_SUITE_P(Gdi, DibRoundTrip,
                         ::testing::Values(DepthCase{1, BI_RGB, false}, DepthCase{1, BI_RGB, true},
                                           DepthCase{4, BI_RGB, false}, DepthCase{4, BI_RGB, true},
                                           DepthCase{8, BI_RGB, false}, DepthCase{8, BI_RGB, true},
                                           DepthCase{16, BI_RGB, false}, DepthCase{16, BI_BITFIELDS, true},
                                           DepthCase{24, BI_RGB, false}, DepthCase{24, BI_RGB, true},
                                           DepthCase{32, BI_RGB, false}, DepthCase{32, BI_BITFIELDS, true}));

TEST(GdiDib, BottomUpRowsAreStoredLastRowFirst) {
  // One 24-bit pixel takes 3 bytes padded to 4, so the second row in memory starts at byte 4, and
  // red is the last of the blue, green, red bytes.
  Info info = MakeInfo(1, 2, 24);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(0, info.get(), DIB_RGB_COLORS, &bits, 0, 0);
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, dib);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));  // the top row
  auto* b = static_cast<uint8_t*>(bits);
  EXPECT_EQ(b[4 + 2], 255);  // second row in memory, red byte
  EXPECT_EQ(b[2], 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(GdiDib, ColourTablesAndConversions) {
  Info info = MakeInfo(4, 1, 4);
  HBITMAP dib = CreateDIBSection(0, info.get(), DIB_RGB_COLORS, nullptr, 0, 0);
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, dib);
  RGBQUAD t[16];
  ASSERT_EQ(GetDIBColorTable(dc, 0, 16, t), 16u);
  // Entry 3 of MakeInfo's table has blue 3 * 7 = 21 and red 255 - 3 = 252.
  EXPECT_EQ(t[3].rgbBlue, 21);
  EXPECT_EQ(t[3].rgbRed, 252);
  // RGBQUAD lists blue, green, red, so this is pure red.
  RGBQUAD entry{0, 0, 255, 0};
  EXPECT_EQ(SetDIBColorTable(dc, 5, 1, &entry), 1u);
  // A colour becomes the nearest table entry.
  SetPixel(dc, 1, 0, RGB(250, 0, 0));
  // The written red of 250 is in no entry, so reading back 255 shows that the pixel holds an index
  // into the table. Entries 0 and 5 are both pure red now, and either gives this result.
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  // Reading a 4-bit section as 24 bits gives the table's colours.
  Info as24 = MakeInfo(4, 1, 24);
  // Four pixels of 3 bytes fill exactly one 12-byte row, so no padding is needed.
  uint8_t px[12] = {};
  ASSERT_EQ(GetDIBits(dc, dib, 0, 1, px, as24.get(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(px[3 + 2], 255);
  EXPECT_EQ(px[0 + 2], 255);  // pixel 0 is entry 0: red 255 - 0
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(GdiDib, HeaderQueryDescribesTheBitmap) {
  HBITMAP mono = CreateBitmap(33, 2, 1, 1, nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = 40;
  // With no buffer and a bit count of 0, GetDIBits copies no pixels and fills in the header
  // instead.
  ASSERT_NE(GetDIBits(0, mono, 0, 0, nullptr, &bi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(bi.bmiHeader.biBitCount, 1);
  EXPECT_EQ(bi.bmiHeader.biWidth, 33);
  EXPECT_EQ(bi.bmiHeader.biHeight, 2);
  // 33 one-bit pixels need two 32-bit words, 8 bytes a row, and there are two rows.
  EXPECT_EQ(bi.bmiHeader.biSizeImage, 16u);
  BITMAP bm{};
  ASSERT_EQ(GetObject(mono, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // A device bitmap, unlike a section, has no pixel memory that the caller can reach.
  EXPECT_EQ(bm.bmBits, 0u);
  DeleteObject(mono);
  // Seven is not a DIB depth, so no section is made and the handle is 0.
  Info bad = MakeInfo(4, 4, 7);
  EXPECT_EQ(CreateDIBSection(0, bad.get(), DIB_RGB_COLORS, nullptr, 0, 0), 0u);
}

// A one-bit DIB section of two colours (entry 0, entry 1) and its pixels 0 1 0 1.
HBITMAP OneBitSection(RGBQUAD zero, RGBQUAD one) {
  Info info = MakeInfo(4, 1, 1);
  info.colors[0] = zero;
  info.colors[1] = one;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(0, info.get(), DIB_RGB_COLORS, &bits, 0, 0);
  // 0x50 is 0101 0000 and the leftmost pixel is the highest bit, which gives 0 1 0 1. With a
  // single row, the row order does not matter.
  if (bits) static_cast<uint8_t*>(bits)[0] = 0x50;
  return dib;
}

TEST(GdiBlit, MonochromeToColourUsesTextAndBackgroundColours) {
  // CreateBitmap takes rows padded to 16 bits, so four one-bit pixels still need a second byte.
  const uint8_t rows[2] = {0x50, 0};  // pixels: 0 1 0 1
  struct Case {
    const char* source;
    HBITMAP bitmap;
    // These are 0xRRGGBB, as the canvas stores pixels, whereas RGB() keeps red in the low byte:
    // RGB(255, 0, 0) on the text colour shows up here as 0xFF0000.
    uint32_t zero, one;  // what 0 and 1 bits become on the colour canvas
  } cases[] = {
      // Without a table: the destination's text colour (0) and background colour (1).
      {"device bitmap", CreateBitmap(4, 1, 1, 1, rows), 0xFF0000, 0x0000FF},
      // A black-and-white table colours the same way (masks and one-bit worlds rely on it).
      {"black and white section", OneBitSection({0, 0, 0, 0}, {255, 255, 255, 0}), 0xFF0000,
       0x0000FF},
      // Any other table gives its own colours.
      {"coloured section", OneBitSection({0x30, 0x20, 0x10, 0}, {0xC0, 0xD0, 0xE0, 0}), 0x102030,
       0xE0D0C0},
      {"inverted section", OneBitSection({255, 255, 255, 0}, {0, 0, 0, 0}), 0xFFFFFF, 0x000000},
  };
  HDC src = CreateCompatibleDC(0);
  SetTextColor(src, RGB(0, 255, 0));  // the source context's colours play no part
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_NE(c.bitmap, 0u);
    gditest::Canvas dst(4, 1);
    SetTextColor(dst.dc, RGB(255, 0, 0));
    SetBkColor(dst.dc, RGB(0, 0, 255));
    const HGDIOBJ old = SelectObject(src, c.bitmap);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, src, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), c.zero);
    EXPECT_EQ(dst.At(1, 0), c.one);
    EXPECT_EQ(dst.At(3, 0), c.one);
    // A pattern brush of the bitmap follows the same rule.
    const HBRUSH brush = CreatePatternBrush(c.bitmap);
    const HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
    ASSERT_TRUE(PatBlt(dst.dc, 0, 0, 4, 1, PATCOPY));
    EXPECT_EQ(dst.At(0, 0), c.zero);
    EXPECT_EQ(dst.At(1, 0), c.one);
    // The brush has to leave the context before it is deleted, and likewise the bitmap below,
    // because DeleteObject refuses a bitmap that is still selected.
    SelectObject(dst.dc, oldBrush);
    DeleteObject(brush);
    SelectObject(src, old);
    DeleteObject(c.bitmap);
  }
  DeleteDC(src);
}

// Colour written into a one-bit section takes the nearest of its two table colours; only a
// device bitmap without a table matches the source's background colour instead.
TEST(GdiBlit, ColourIntoAOneBitSectionTakesTheNearestTableColour) {
  // Pure green goes to black because it is 255 away in one channel, but 255 away from white in
  // two. The inverted table shows that the bit is an entry number and not a brightness: near-white
  // gives 0 because white is entry 0.
  struct Case {
    const char* table;
    RGBQUAD zero, one;
    uint32_t colour;
    uint32_t bit;
  } cases[] = {
      {"black and white", {0, 0, 0, 0}, {255, 255, 255, 0}, 0xD0D0D0, 1},  // light grey: white
      {"black and white", {0, 0, 0, 0}, {255, 255, 255, 0}, 0x303030, 0},
      {"black and white", {0, 0, 0, 0}, {255, 255, 255, 0}, 0x00FF00, 0},
      {"coloured", {0x30, 0x20, 0x10, 0}, {0xC0, 0xD0, 0xE0, 0}, 0xC0C0C0, 1},
      {"coloured", {0x30, 0x20, 0x10, 0}, {0xC0, 0xD0, 0xE0, 0}, 0x400000, 0},
      {"inverted", {255, 255, 255, 0}, {0, 0, 0, 0}, 0xF0F0F0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.table << " " << std::hex << c.colour);
    gditest::Canvas src(4, 1);
    for (int x = 0; x < 4; ++x) src.bits[x] = c.colour;
    // The background rule would make every pixel 1 here.
    SetBkColor(src.dc, RGB(c.colour >> 16 & 0xFF, c.colour >> 8 & 0xFF, c.colour & 0xFF));
    HDC dst = CreateCompatibleDC(0);
    const HBITMAP dib = OneBitSection(c.zero, c.one);
    const HGDIOBJ old = SelectObject(dst, dib);
    ASSERT_TRUE(BitBlt(dst, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY));
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(dib, sizeof ds, &ds), int(sizeof ds));
    // The four pixels are the high half of the first byte, all ones or all zeros since the source
    // is one flat colour.
    EXPECT_EQ(pwbytes::FromSlot<uint8_t>(ds.dsBm.bmBits)[0] >> 4, c.bit ? 0xF : 0x0);
    SelectObject(dst, old);
    DeleteObject(dib);
    DeleteDC(dst);
  }
}

TEST(GdiBlit, ColourToMonochromeMatchesTheSourceBackground) {
  gditest::Canvas src(3, 1);
  src.bits[0] = 0x00FF00;
  src.bits[1] = 0x000000;
  src.bits[2] = 0xFFFFFF;
  // Source pixels equal to this colour become 1 and the others 0, so only the green one is set.
  SetBkColor(src.dc, RGB(0, 255, 0));
  HDC dst = CreateCompatibleDC(0);
  HBITMAP mono = CreateCompatibleBitmap(dst, 3, 1);  // a new memory context makes monochrome
  BITMAP bm{};
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(dst, mono);
  ASSERT_TRUE(BitBlt(dst, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY));
  // The bitmap has no colour table, so a 1 bit reads back as white and a 0 bit as black.
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dst, 1, 0), 0u);
  EXPECT_EQ(GetPixel(dst, 2, 0), 0u);  // white is not the background colour here
  SelectObject(dst, old);
  DeleteObject(mono);
  DeleteDC(dst);
}

TEST(GdiBlit, StretchingTakesThePixelUnderEachCentreAndMirrors) {
  gditest::Canvas src(2, 1), dst(4, 2);
  src.bits[0] = 0x000000;
  src.bits[1] = 0x808080;
  // Destination centres 0.5, 1.5, 2.5 and 3.5 halve to 0.25, 0.75, 1.25 and 1.75, so source pixel
  // 0 fills the first two columns and pixel 1 the last two.
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.Dump(), gditest::Rows({"##oo", "##oo"}));
  // A negative width runs leftwards from x 4, covering the same columns 0 to 3 in reverse. The
  // height is 1, so the second row keeps the earlier result.
  ASSERT_TRUE(StretchBlt(dst.dc, 4, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.Dump(), gditest::Rows({"oo##", "##oo"}));
}

TEST(GdiBlit, ShrinkingCombinesPixelsByTheStretchMode) {
  struct Row {
    int mode;
    const char* expected;
  } rows[] = {{BLACKONWHITE, "##"}, {WHITEONBLACK, ".#"}, {COLORONCOLOR, ".#"}, {HALFTONE, "o#"}};
  gditest::Canvas src(4, 1);
  // Pixel 1 stays white from the canvas's own fill. Each destination pixel covers two source
  // pixels, a black and white pair, then a black pair: BLACKONWHITE ANDs them, WHITEONBLACK ORs
  // them, COLORONCOLOR keeps one of the two, and HALFTONE averages them.
  src.bits[0] = src.bits[2] = src.bits[3] = 0;  // # . # #
  for (const Row& r : rows) {
    gditest::Canvas dst(2, 1);
    EXPECT_EQ(GetStretchBltMode(dst.dc), BLACKONWHITE);
    SetStretchBltMode(dst.dc, r.mode);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dst.Dump(), std::string(r.expected) + "\n") << r.mode;
    if (r.mode == HALFTONE) {
      EXPECT_EQ(dst.At(0, 0), 0x808080u);  // black and white averaged
    }
  }
}

TEST(GdiBlit, StretchDIBitsMeasuresABottomUpSourceFromItsLastRow) {
  // Rows in memory: bottom row black, top row grey.
  uint32_t px[2] = {0x000000, 0x808080};
  BITMAPINFO bi = gditest::Info32(1, 2);
  // Info32 describes a top-down image, so the height is made positive to turn the row order round.
  bi.bmiHeader.biHeight = 2;
  gditest::Canvas dst(1, 1);
  // Source y 0 of a bottom-up image is its bottom row.
  ASSERT_EQ(StretchDIBits(dst.dc, 0, 0, 1, 1, 0, 0, 1, 1, px, &bi, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(dst.At(0, 0), 0u);
  // Source y counts upwards here, so 1 is the second row in memory, the grey one.
  ASSERT_EQ(StretchDIBits(dst.dc, 0, 0, 1, 1, 0, 1, 1, 1, px, &bi, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(dst.At(0, 0), 0x808080u);
  // A one-bit image drawn this way takes its own table's colours.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
  } mono{{40, 1, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 255, 0}, {0, 255, 0, 0}}};
  // The low byte comes first in memory, so 0x80 sets the leftmost pixel, and the four bytes make
  // up one full padded row.
  uint32_t one = 0x80;
  StretchDIBits(dst.dc, 0, 0, 1, 1, 0, 0, 1, 1, &one, reinterpret_cast<BITMAPINFO*>(&mono),
                DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), 0x00FF00u);
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmap) {
  gditest::Canvas c(4, 1);
  c.bits[0] = 0x000000;
  c.bits[1] = 0x808080;
  // The source columns 0 to 2 overlap the target columns 1 to 3. Copying in place from left to
  // right would read pixels already overwritten and smear the black across the row.
  ASSERT_TRUE(BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.Dump(), "##o.\n");
}

TEST(GdiBlit, ClipRegionLimitsTheBlit) {
  gditest::Canvas c(4, 1);
  // The right and bottom edges are exclusive, so the region covers columns 1 and 2 only.
  HRGN clip = CreateRectRgn(1, 0, 3, 1);
  SelectClipRgn(c.dc, clip);
  DeleteObject(clip);  // the context keeps its own copy
  PatBlt(c.dc, 0, 0, 4, 1, BLACKNESS);
  EXPECT_EQ(c.Dump(), ".##.\n");
}

TEST(GdiObjects, SelectionRulesAndLifetimes) {
  DeleteDC(CreateCompatibleDC(pwgdi::ScreenDC()));  // stock objects are made on first use
  GetStockObject(BLACK_PEN);
  GetStockObject(SYSTEM_FONT);
  // Counted after the stock objects exist; otherwise their creation during the test would look
  // like a leak in the final comparison.
  uint32_t before = pwregistry::LiveCount();
  HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
  HBITMAP bm = CreateCompatibleBitmap(pwgdi::ScreenDC(), 2, 2);
  BITMAP info{};
  GetObject(bm, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  HGDIOBJ old = SelectObject(a, bm);
  EXPECT_EQ(GetObjectType(old), OBJ_BITMAP);
  EXPECT_EQ(SelectObject(b, bm), 0u);  // one context at a time
  EXPECT_FALSE(DeleteObject(bm));      // still selected
  // Selecting the previous bitmap back frees this one, and the same delete that was refused now
  // succeeds.
  SelectObject(a, old);
  EXPECT_TRUE(DeleteObject(bm));
  // Deleting a stock object reports success but does nothing, as the type queries below confirm.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
  EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), OBJ_FONT);
  EXPECT_EQ(GetObjectType(a), OBJ_MEMDC);
  // Objects of other layers share the registry: they are no drawing objects here.
  int foreign = 0;
  uint32_t other = pwregistry::Register(pwregistry::Kind::Object, &foreign);
  EXPECT_EQ(GetObjectType(other), 0u);
  EXPECT_EQ(SelectObject(a, other), 0u);
  EXPECT_FALSE(DeleteObject(other));
  // The registry entry belongs to this test, since DeleteObject refused it, so it has to go before
  // the live count is compared.
  pwregistry::Unregister(other);
  DeleteDC(a);
  DeleteDC(b);
  EXPECT_EQ(pwregistry::LiveCount(), before);
  LOGPEN lp{};
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  DeleteObject(pen);
}

TEST(GdiPalette, PaletteObjectsAndPaletteRelativeColours) {
  // LOGPALETTE declares room for one entry only, so a struct of the same layout carries two.
  struct {
    WORD version, count;
    PALETTEENTRY e[2];
  } lp{0x300, 2, {{10, 20, 30, 0}, {200, 100, 50, 0}}};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  ASSERT_NE(pal, 0u);
  PALETTEENTRY out[2];
  EXPECT_EQ(GetPaletteEntries(pal, 0, 2, out), 2u);
  EXPECT_EQ(out[1].peRed, 200);
  // The colour is 10 away from entry 1 in each channel and much further from entry 0.
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 90, 60)), 1u);
  gditest::Canvas c(3, 1);
  HPALETTE old = SelectPalette(c.dc, pal, FALSE);
  EXPECT_EQ(RealizePalette(c.dc), 0u);  // nothing to realize on a true-colour screen
  SetPixel(c.dc, 0, 0, PALETTEINDEX(1));
  SetPixel(c.dc, 1, 0, PALETTERGB(1, 2, 3));
  // PALETTEINDEX(1) looks up the selected palette: 200, 100, 50 is 0xC86432.
  EXPECT_EQ(c.At(0, 0), 0xC86432u);
  // PALETTERGB keeps its own colour on this canvas and is not moved to the nearest palette entry.
  EXPECT_EQ(c.At(1, 0), 0x010203u);
  EXPECT_EQ(GetDeviceCaps(c.dc, RASTERCAPS) & RC_PALETTE, 0);
  // The old palette goes back first, so that the one being deleted is no longer selected.
  SelectPalette(c.dc, old, FALSE);
  DeleteObject(pal);
}

}  // namespace

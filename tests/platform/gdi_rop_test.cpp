// Raster operations against their boolean definitions: a binary operation combines pen P and
// destination D, a ternary one pattern P, source S and destination D, bit by bit; bit i of the
// operation's code is the result for the inputs whose P, S, D bits spell i (P the high bit).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_canvas.h"

namespace {

uint32_t ByDefinition(uint32_t code, int inputs, uint32_t a, uint32_t b, uint32_t c, int bits) {
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i) {
    int idx = inputs == 2 ? (((a >> i) & 1) << 1) | ((b >> i) & 1)
                          : (((a >> i) & 1) << 2) | (((b >> i) & 1) << 1) | ((c >> i) & 1);
    r |= ((code >> idx) & 1u) << i;
  }
  return r;
}

// The truth tables of the sixteen binary modes, written out: result for (P, D) = 00, 01, 10, 11.
struct Rop2Row {
  int mode;
  const char* name;
  int table[4];
};
const Rop2Row kRop2[] = {
    {R2_BLACK, "BLACK", {0, 0, 0, 0}},         {R2_NOTMERGEPEN, "NOTMERGEPEN", {1, 0, 0, 0}},
    {R2_MASKNOTPEN, "MASKNOTPEN", {0, 1, 0, 0}}, {R2_NOTCOPYPEN, "NOTCOPYPEN", {1, 1, 0, 0}},
    {R2_MASKPENNOT, "MASKPENNOT", {0, 0, 1, 0}}, {R2_NOT, "NOT", {1, 0, 1, 0}},
    {R2_XORPEN, "XORPEN", {0, 1, 1, 0}},         {R2_NOTMASKPEN, "NOTMASKPEN", {1, 1, 1, 0}},
    {R2_MASKPEN, "MASKPEN", {0, 0, 0, 1}},       {R2_NOTXORPEN, "NOTXORPEN", {1, 0, 0, 1}},
    {R2_NOP, "NOP", {0, 1, 0, 1}},               {R2_MERGENOTPEN, "MERGENOTPEN", {1, 1, 0, 1}},
    {R2_COPYPEN, "COPYPEN", {0, 0, 1, 1}},       {R2_MERGEPENNOT, "MERGEPENNOT", {1, 0, 1, 1}},
    {R2_MERGEPEN, "MERGEPEN", {0, 1, 1, 1}},     {R2_WHITE, "WHITE", {1, 1, 1, 1}},
};

TEST(GdiRop2, EveryModeOnColourPixels) {
  const uint32_t pen = 0x55AA0F, dst = 0xF0CC33;
  for (const Rop2Row& row : kRop2) {
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) code |= uint32_t(row.table[i]) << i;
    gditest::Canvas c(3, 1);
    c.bits[1] = dst;
    HPEN p = CreatePen(PS_SOLID, 1, RGB(0x55, 0xAA, 0x0F));  // 0x00RRGGBB in memory
    SelectObject(c.dc, p);
    SetROP2(c.dc, row.mode);
    MoveToEx(c.dc, 1, 0, nullptr);
    LineTo(c.dc, 2, 0);
    EXPECT_EQ(c.At(1, 0), ByDefinition(code, 2, pen, dst, 0, 24)) << row.name;
    EXPECT_EQ(c.At(2, 0), 0xFFFFFFu) << row.name << ": end pixel";
    EXPECT_EQ(c.bits[1] >> 24, 0u) << row.name << ": the reserved byte stays 0";
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(p);
  }
}

TEST(GdiRop2, EveryModeOnOneBitPixels) {
  // Four pixels hold the four (P, D) pairs: P from the pen colour, D from the bitmap.
  for (const Rop2Row& row : kRop2) {
    uint8_t got[4];
    for (int pen = 0; pen < 2; ++pen) {
      HDC dc = CreateCompatibleDC(0);
      const uint16_t init[1] = {0x40};  // pixels: 0 1 0 0 ...
      HBITMAP bm = CreateBitmap(2, 1, 1, 1, init);
      HGDIOBJ old = SelectObject(dc, bm);
      HPEN p = CreatePen(PS_SOLID, 1, pen ? RGB(255, 255, 255) : 0);
      SelectObject(dc, p);
      SetROP2(dc, row.mode);
      MoveToEx(dc, 0, 0, nullptr);
      LineTo(dc, 2, 0);
      for (int d = 0; d < 2; ++d) got[pen * 2 + d] = GetPixel(dc, d, 0) == RGB(255, 255, 255);
      SelectObject(dc, GetStockObject(BLACK_PEN));
      SelectObject(dc, old);
      DeleteObject(p);
      DeleteObject(bm);
      DeleteDC(dc);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], row.table[i]) << row.name << " case " << i;
  }
}

// One-bit rows: eight pixels spell every (P, S, D) combination, pixel i holding the bits of i.
TEST(GdiRop3, All256CodesOnOneBitData) {
  HDC src = CreateCompatibleDC(0), dst = CreateCompatibleDC(0);
  const uint16_t sRow[1] = {0x33};  // S: bit 1 of i
  HBITMAP sb = CreateBitmap(8, 1, 1, 1, sRow);
  HGDIOBJ oldS = SelectObject(src, sb);
  uint16_t pat[8];
  for (auto& r : pat) r = 0x0F;  // P: bit 2 of i
  HBITMAP pb = CreateBitmap(8, 8, 1, 1, pat);
  HBRUSH brush = CreatePatternBrush(pb);
  for (uint32_t code = 0; code < 256; ++code) {
    const uint16_t dRow[1] = {0x55};  // D: bit 0 of i
    HBITMAP db = CreateBitmap(8, 1, 1, 1, dRow);
    HGDIOBJ oldD = SelectObject(dst, db);
    SelectObject(dst, brush);
    ASSERT_TRUE(BitBlt(dst, 0, 0, 8, 1, src, 0, 0, (code << 16) | 0x20));
    uint8_t out = 0;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = 40;
    bi.bmiHeader.biWidth = 8;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 1;
    uint8_t buf[8] = {};
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD c[2];
    } info{bi.bmiHeader, {}};
    SelectObject(dst, oldD);
    ASSERT_EQ(GetDIBits(dst, db, 0, 1, buf, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
    out = buf[0];
    // Pixel i is bit 7 - i of the byte; its inputs are the bits of i.
    uint8_t expected = 0;
    for (int i = 0; i < 8; ++i) expected |= uint8_t(((code >> i) & 1) << (7 - i));
    EXPECT_EQ(out, expected) << "code " << code;
    SelectObject(dst, GetStockObject(WHITE_BRUSH));
    DeleteObject(db);
  }
  SelectObject(src, oldS);
  DeleteObject(brush);
  DeleteObject(pb);
  DeleteObject(sb);
  DeleteDC(src);
  DeleteDC(dst);
}

TEST(GdiRop3, All256CodesOnThirtyTwoBitData) {
  std::mt19937 rng(7);
  const int w = 8, h = 8;
  gditest::Canvas s(w, h), d(w, h);
  BITMAPINFO bi = gditest::Info32(w, h);
  std::vector<uint32_t> patBits(w * h), srcBits(w * h), dstBits(w * h);
  for (auto* v : {&patBits, &srcBits, &dstBits})
    for (auto& x : *v) x = rng() & 0xFFFFFF;
  void* pp = nullptr;
  HBITMAP pb = CreateDIBSection(0, &bi, DIB_RGB_COLORS, &pp, 0, 0);
  std::memcpy(pp, patBits.data(), patBits.size() * 4);
  HBRUSH brush = CreatePatternBrush(pb);
  std::memcpy(s.bits, srcBits.data(), srcBits.size() * 4);
  SelectObject(d.dc, brush);
  for (uint32_t code = 0; code < 256; ++code) {
    std::memcpy(d.bits, dstBits.data(), dstBits.size() * 4);
    ASSERT_TRUE(BitBlt(d.dc, 0, 0, w, h, s.dc, 0, 0, code << 16));
    for (int i = 0; i < w * h; ++i) {
      uint32_t want = ByDefinition(code, 3, patBits[i], srcBits[i], dstBits[i], 24);
      ASSERT_EQ(d.bits[i], want) << "code " << code << " pixel " << i;
    }
  }
  SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteObject(pb);
}

TEST(GdiRop3, PatBltRefusesOperationsThatNeedASource) {
  gditest::Canvas c(4, 4);
  EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 2, 2, BLACKNESS));
  EXPECT_TRUE(PatBlt(c.dc, 1, 1, -1, -1, DSTINVERT));  // negative sizes reach back from the point
  EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(c.At(1, 1), 0u);
  EXPECT_EQ(c.At(2, 2), 0xFFFFFFu);
}

}  // namespace

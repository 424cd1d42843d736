// Run-length BMPs whose declared size has no relation to their data: refused as too large before
// anything is allocated, with nothing left alive.
#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "tests/platform/gdi_canvas.h"

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
  QFile f(QString::fromStdString(std::string(PW_TEST_FIXTURES_DIR) + "/" + name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  const QByteArray b = f.readAll();
  return std::vector<uint8_t>(b.begin(), b.end());
}

// An 8-bit run-length file of the size given, a two-entry table, and the codes.
std::vector<uint8_t> RunLengthFile(int32_t width, int32_t height, const std::vector<uint8_t>& codes) {
  std::vector<uint8_t> f(14 + 40 + 8, 0);
  f[0] = 'B', f[1] = 'M';
  pwbytes::PutU32LE(&f[10], uint32_t(f.size()));
  pwbytes::PutU32LE(&f[14], 40);
  pwbytes::PutU32LE(&f[18], uint32_t(width));
  pwbytes::PutU32LE(&f[22], uint32_t(height));
  pwbytes::PutU16LE(&f[26], 1);
  pwbytes::PutU16LE(&f[28], 8);
  pwbytes::PutU32LE(&f[30], BI_RLE8);
  pwbytes::PutU32LE(&f[34], uint32_t(codes.size()));
  pwbytes::PutU32LE(&f[46], 2);
  f[58] = f[59] = f[60] = 0xFF;  // entry 1 white
  f.insert(f.end(), codes.begin(), codes.end());
  pwbytes::PutU32LE(&f[2], uint32_t(f.size()));
  return f;
}

std::vector<uint8_t> EndsOfLine(int n) {
  std::vector<uint8_t> c;
  for (int i = 0; i < n; ++i) c.insert(c.end(), {0, 0});
  c.insert(c.end(), {0, 1});
  return c;
}

TEST(GdiBmpDamage, ImagesLargerThanTheirDataOrTheBudgetAreTooLarge) {
  struct Case {
    std::string what;
    std::vector<uint8_t> file;
    DWORD error;
  };
  std::vector<Case> cases = {
      {"rle-huge-58b.bmp", Fixture("bmp-cases/rle-huge-58b.bmp"), pwgdi::kBmpTooLarge},
      {"rle4-huge-66b.bmp", Fixture("bmp-cases/rle4-huge-66b.bmp"), pwgdi::kBmpTooLarge},
      {"rle-slow-draw-108b.bmp", Fixture("bmp-cases/rle-slow-draw-108b.bmp"), pwgdi::kBmpTooLarge},
      {"rle-slow-draw-245b.bmp", Fixture("bmp-cases/rle-slow-draw-245b.bmp"), pwgdi::kBmpTooLarge},
      // Two codes reach 511 pixels right and down, no further.
      {"wider than two codes reach", RunLengthFile(512, 2, EndsOfLine(1)), pwgdi::kBmpTooLarge},
      {"taller than two codes reach", RunLengthFile(2, 512, EndsOfLine(1)), pwgdi::kBmpTooLarge},
      {"as wide and tall as two codes reach", RunLengthFile(511, 511, EndsOfLine(1)), 0},
      // Forty-one codes reach far enough; 64 MiB of pixels is the most a run-length image gets.
      {"past the budget", RunLengthFile(8193, 8193, EndsOfLine(40)), pwgdi::kBmpTooLarge},
      {"within the budget", RunLengthFile(8000, 8000, EndsOfLine(40)), 0},
      {"damaged", RunLengthFile(0, 2, EndsOfLine(1)), pwgdi::kBmpInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.file.empty());
    const uint32_t alive = pwregistry::LiveCount();
    DWORD error = 99;
    const HBITMAP bm = pwgdi::CreateDIBSectionFromBMP(c.file.data(), c.file.size(), &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(bm != 0, c.error == 0);
    if (bm) {
      BITMAP info{};
      ASSERT_TRUE(GetObject(bm, sizeof info, &info));
      EXPECT_EQ(info.bmWidth, pwbytes::GetI32LE(&c.file[18]));
      DeleteObject(bm);
    }
    EXPECT_EQ(pwregistry::LiveCount(), alive);
  }
  DWORD error = 0;
  EXPECT_EQ(pwgdi::LoadBMPFile("/nonexistent/file.bmp", &error), 0u);
  EXPECT_EQ(error, pwgdi::kBmpNoFile);
}

// A packed DIB of palette indices holds two bytes an entry: the brush reads that many, from a
// block exactly that long (a reader of four-byte colours would run past it).
TEST(GdiBmpDamage, PatternBrushesOfPaletteIndicesReadOnlyTheirIndices) {
  const int w = 7, h = 5, stride = 8;
  std::vector<uint8_t> dib(40 + 256 * 2 + size_t(stride) * h, 0);
  pwbytes::PutU32LE(&dib[0], 40);
  pwbytes::PutU32LE(&dib[4], uint32_t(w));
  pwbytes::PutU32LE(&dib[8], uint32_t(h));
  pwbytes::PutU16LE(&dib[12], 1);
  pwbytes::PutU16LE(&dib[14], 8);
  pwbytes::PutU32LE(&dib[32], 256);
  // Pixel value 1 names palette entry 0 (black); the rest, value 0, entry 19 (white).
  pwbytes::PutU16LE(&dib[40], 19);
  pwbytes::PutU16LE(&dib[42], 0);
  for (int y = 0; y < h; ++y) dib[40 + 512 + size_t(y) * stride + 2] = 1;
  const HBRUSH brush = CreateDIBPatternBrushPt(dib.data(), DIB_PAL_COLORS);
  ASSERT_NE(brush, 0u);
  dib.assign(dib.size(), 0xCC);  // the brush keeps its own copy
  gditest::Canvas c(7, 2);
  const RECT all{0, 0, 7, 2};
  FillRect(c.dc, &all, brush);
  EXPECT_EQ(c.Dump(), gditest::Rows({"..#....", "..#...."}));
  DeleteObject(brush);
}

}  // namespace

// Records that other programs' metafiles use and ours never write: each family in a metafile
// built byte by byte here, played onto a 32-bit canvas and compared with the same picture drawn
// by the drawing layer's own calls; then every damaged copy of each is refused.
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/metafile/metafile.h"
#include "platform/win32/mapmodes.h"
#include "tests/platform/gdi_canvas.h"
#include "tests/support/metafile_byte_builder.h"

namespace {

using namespace pwmetafile;
using gditest::Canvas;
using mftest::EmfBuilder;
using mftest::Words;
using mftest::F;
using mftest::Bits32;
using mftest::Mask1;
using mftest::StretchLayout;
using mftest::TextHead;
using mftest::Utf16;
using mftest::Bitmap16Of24;

// Bit 31 marks a stock object, with the GetStockObject index in the low bits. Such a handle can be
// selected without a create record before it.
constexpr uint32_t kBlackBrush = 0x80000000u | BLACK_BRUSH, kBlackPen = 0x80000000u | BLACK_PEN;

// The EmfBuilder in a test is given the same size as this canvas, so picture units and pixels
// match one to one; a different size would scale the picture and spoil a comparison with Drawn.
// The status is checked with EXPECT because ASSERT returns without a value and so cannot stand in
// a function that returns a string. After a failure the dump still comes back and the caller's
// comparison runs too.
std::string Played(const std::vector<uint8_t>& emf, int w = 20, int h = 20) {
  Canvas c(w, h);
  EXPECT_EQ(PlayEmfBytes(c.dc, emf.data(), emf.size(), RECT{0, 0, w, h}), MetafileStatus::Ok);
  return c.Dump();
}
// The defaults match those of Played. A test that passes another size to one must pass it to the
// other, or the dumps differ in length whatever was drawn.
std::string Drawn(const std::function<void(HDC)>& draw, int w = 20, int h = 20) {
  Canvas c(w, h);
  draw(c.dc);
  return c.Dump();
}
void BlackPenAndBrush(HDC dc) {
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
}
// The expected side draws in plain pixel coordinates worked out by hand and sets no transform or
// map mode. A mapping error in the player therefore cannot cancel itself out by appearing on both
// sides.
TEST(MetafileForeignRecords, WorldTransformsAndScaledExtentsPlaceShapesAsTheyWould) {
  struct Case {
    const char* name;
    std::function<void(EmfBuilder&)> records;
    std::function<void(HDC)> expected;
  } cases[] = {
      {"rotated 90 degrees, then scaled by 2 applied first",
       [](EmfBuilder& b) {
         // (x, y) -> (20 - y, x).
         b.Add(EMR_SETWORLDTRANSFORM, {F(0), F(1), F(-1), F(0), F(20), F(0)});
         // The corners (2, 4) and (8, 6) go to (16, 2) and (14, 8), so the edges swap: the
         // rectangle covers x 14 to 16 and y 2 to 8.
         b.Add(EMR_RECTANGLE, {2, 4, 8, 6});
         // Mode 2 multiplies from the left, so the new matrix acts before the one already set. The
         // next rectangle, 1, 1, 3, 2, first doubles to 2, 2, 6, 4 and then turns to x 16 to 18, y
         // 2 to 6. In the other order it would be turned first and its offset of 20 doubled as
         // well.
         b.Add(EMR_MODIFYWORLDTRANSFORM, {F(2), F(0), F(0), F(2), F(0), F(0), 2});
         b.Add(EMR_RECTANGLE, {1, 1, 3, 2});
       },
       [](HDC dc) {
         Rectangle(dc, 14, 2, 16, 8);
         Rectangle(dc, 16, 2, 18, 6);
       }},
      {"right multiplication moves after the turn; identity ends it",
       [](EmfBuilder& b) {
         b.Add(EMR_SETWORLDTRANSFORM, {F(0), F(1), F(-1), F(0), F(20), F(0)});
         // Mode 3 multiplies from the right, so the move by -10 acts after the turn and the whole
         // becomes (x, y) -> (10 - y, x). The rectangle 2, 4, 8, 6 lands on x 4 to 6, y 2 to 8.
         b.Add(EMR_MODIFYWORLDTRANSFORM, {F(1), F(0), F(0), F(1), F(-10), F(0), 3});
         b.Add(EMR_RECTANGLE, {2, 4, 8, 6});
         // Mode 1 resets to the identity and must ignore the matrix in the record. The zeros here
         // would otherwise make a transform that cannot be inverted.
         b.Add(EMR_MODIFYWORLDTRANSFORM, {0, 0, 0, 0, 0, 0, 1});
         b.Add(EMR_RECTANGLE, {15, 15, 18, 18});
       },
       [](HDC dc) {
         Rectangle(dc, 4, 2, 6, 8);
         Rectangle(dc, 15, 15, 18, 18);
       }},
      {"a transform that folds the plane flat is refused",
       [](EmfBuilder& b) {
         // The determinant is 1 * 1 - 1 * 1 = 0. The transform is dropped and the one before it,
         // the identity, stays in force, while playback goes on and still reports Ok.
         b.Add(EMR_SETWORLDTRANSFORM, {F(1), F(1), F(1), F(1), F(0), F(0)});
         b.Add(EMR_RECTANGLE, {2, 2, 5, 5});
       },
       [](HDC dc) { Rectangle(dc, 2, 2, 5, 5); }},
      {"a turn by 45 degrees fills the turned square",
       [](EmfBuilder& b) {
         const float c = 0.70710678f;
         // This gives x' = c(x - y) + 10 and y' = c(x + y) + 2. The corner (8, 0) goes to (15.66,
         // 7.66) and (8, 8) to (10, 13.31), which round to the points (16, 8) and (10, 13) of the
         // expected polygon.
         b.Add(EMR_SETWORLDTRANSFORM, {F(c), F(c), F(-c), F(c), F(10), F(2)});
         b.Add(EMR_RECTANGLE, {0, 0, 8, 8});
       },
       [](HDC dc) {
         const POINT p[4] = {{10, 2}, {16, 8}, {10, 13}, {4, 8}};
         Polygon(dc, p, 4);
       }},
      {"viewport scaled by 1/2, window moved 10 units",
       [](EmfBuilder& b) {
         b.Add(EMR_SETMAPMODE, {uint32_t(MM_ANISOTROPIC)});
         b.Add(EMR_SETWINDOWEXTEX, {20, 20});
         b.Add(EMR_SETVIEWPORTEXTEX, {20, 20});
         // The four words are x numerator, x denominator, y numerator, y denominator. The viewport
         // goes from 20 to 10 against a window of 20, half a pixel a unit. With the window origin
         // at -10, 0 maps to (0 + 10) / 2 = 5 and 10 maps to 10.
         b.Add(EMR_SCALEVIEWPORTEXTEX, {1, 2, 1, 2});
         b.Add(EMR_SETWINDOWORGEX, {uint32_t(-10), uint32_t(-10)});
         b.Add(EMR_RECTANGLE, {0, 0, 10, 10});
       },
       [](HDC dc) { Rectangle(dc, 5, 5, 10, 10); }},
      {"window scaled by 2; a zero denominator changes nothing",
       [](EmfBuilder& b) {
         b.Add(EMR_SETMAPMODE, {uint32_t(MM_ANISOTROPIC)});
         b.Add(EMR_SETWINDOWEXTEX, {20, 20});
         b.Add(EMR_SETVIEWPORTEXTEX, {20, 20});
         // The window extent becomes 40 against a viewport of 20, so 4 maps to 2 and 20 maps to
         // 10.
         b.Add(EMR_SCALEWINDOWEXTEX, {2, 1, 2, 1});
         // Neither extent may change and playback must not stop: had the record been applied in
         // part, the rectangle after it would move.
         b.Add(EMR_SCALEWINDOWEXTEX, {2, 0, 2, 0});
         b.Add(EMR_RECTANGLE, {4, 4, 20, 20});
       },
       [](HDC dc) { Rectangle(dc, 2, 2, 10, 10); }},
      {"scaling in the text mode changes nothing",
       [](EmfBuilder& b) {
         // No map mode is set in this case, so the text mode is in force, whose extents are fixed
         // at one unit a pixel.
         b.Add(EMR_SCALEVIEWPORTEXTEX, {1, 2, 1, 2});
         b.Add(EMR_RECTANGLE, {4, 4, 8, 8});
       },
       [](HDC dc) { Rectangle(dc, 4, 4, 8, 8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b(20, 20);
    // Selected before the case's own records, so the cases need only place shapes; the expected
    // side does the same through BlackPenAndBrush.
    b.Add(EMR_SELECTOBJECT, {kBlackBrush});
    b.Add(EMR_SELECTOBJECT, {kBlackPen});
    c.records(b);
    EXPECT_EQ(Played(b.Finish()), Drawn([&](HDC dc) {
                BlackPenAndBrush(dc);
                c.expected(dc);
              }));
  }
}

TEST(MetafileForeignRecords, ClipOffsetMovesTheClipInPictureUnits) {
  EmfBuilder b(20, 20);
  b.Add(EMR_SETMAPMODE, {uint32_t(MM_ANISOTROPIC)});
  b.Add(EMR_SETWINDOWEXTEX, {40, 40});
  b.Add(EMR_SETVIEWPORTEXTEX, {20, 20});
  b.Add(EMR_INTERSECTCLIPRECT, {0, 0, 8, 8});
  // The offset is in picture units and has to be scaled like any other length: at 20 pixels for 40
  // units, (10, 20) moves the clip by (5, 10) pixels. The clip itself was 0 to 8 units, or 0 to 4
  // pixels, so it ends at 5, 10, 9, 14. An offset taken as pixels would put it at 10, 20, off the
  // canvas.
  b.Add(EMR_OFFSETCLIPRGN, {10, 20});
  b.Add(EMR_SELECTOBJECT, {kBlackBrush});
  // Without a pen no outline can reach into the clip, and what shows is the clip's own shape
  // filled black.
  b.Add(EMR_SELECTOBJECT, {0x80000000u | NULL_PEN});
  b.Add(EMR_RECTANGLE, {0, 0, 40, 40});
  EXPECT_EQ(Played(b.Finish()), Drawn([](HDC dc) {
              RECT r{5, 10, 9, 14};
              FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
            }));
}

TEST(MetafileForeignRecords, BlendedKeyedMaskedAndParallelogramBlitsColourWhatTheyShould) {
  {
    // Red at constant alpha 128 over white; the 2 x 2 source stretched to 4 x 4.
    EmfBuilder b(8, 8);
    const std::vector<uint8_t> bm = Bits32(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
    // The blend word holds operation, flags, constant alpha and format from the low byte up, so
    // 0x00800000 is alpha 128 with no alpha taken from the pixels; their zero top bytes do not
    // matter. Red stays 255, while green and blue keep 255 * (255 - 128) / 255 = 127, or 0x7F.
    b.AddWithTail(EMR_ALPHABLEND, StretchLayout(2, 2, 4, 4, 0x00800000u, 2, 2, bm.size()), bm);
    Canvas c(8, 8);
    const std::vector<uint8_t> emf = b.Finish();
    ASSERT_EQ(PlayEmfBytes(c.dc, emf.data(), emf.size(), RECT{0, 0, 8, 8}), MetafileStatus::Ok);
    EXPECT_EQ(c.At(2, 2), 0xFF7F7Fu);
    // The target runs from 2 up to but not including 6, so 5 is the last covered pixel and 6 the
    // first untouched one.
    EXPECT_EQ(c.At(5, 5), 0xFF7F7Fu);
    EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(c.At(6, 6), 0xFFFFFFu);
  }
  {
    // Premultiplied source alpha: a half-transparent black pixel and an opaque one.
    EmfBuilder b(4, 2);
    const std::vector<uint8_t> bm = Bits32(2, 1, {0x80000000u, 0xFF000000u});
    // Constant alpha is 255 and the top byte 1 turns on the alpha of each pixel. The colour is
    // taken as already multiplied, so the first pixel gives 0 + 255 * (255 - 128) / 255 = 0x7F in
    // each channel and the opaque one gives 0.
    b.AddWithTail(EMR_ALPHABLEND, StretchLayout(0, 0, 2, 1, 0x01FF0000u, 2, 1, bm.size()), bm);
    Canvas c(4, 2);
    const std::vector<uint8_t> emf = b.Finish();
    ASSERT_EQ(PlayEmfBytes(c.dc, emf.data(), emf.size(), RECT{0, 0, 4, 2}), MetafileStatus::Ok);
    EXPECT_EQ(c.At(0, 0), 0x7F7F7Fu);
    EXPECT_EQ(c.At(1, 0), 0u);
  }
  {
    // Green is keyed out: only the red column lands.
    EmfBuilder b(8, 8);
    const std::vector<uint8_t> bm = Bits32(2, 1, {0xFF0000, 0x00FF00});
    // The key is a COLORREF, 0x00BBGGRR, whereas the bitmap's pixels are 0x00RRGGBB; green has the
    // same value in both. Each source column spreads over four pixels, so the keyed one would have
    // covered x 4 to 7.
    b.AddWithTail(EMR_TRANSPARENTBLT, StretchLayout(0, 0, 8, 8, 0x0000FF00u, 2, 1, bm.size()), bm);
    Canvas c(8, 8);
    const std::vector<uint8_t> emf = b.Finish();
    ASSERT_EQ(PlayEmfBytes(c.dc, emf.data(), emf.size(), RECT{0, 0, 8, 8}), MetafileStatus::Ok);
    EXPECT_EQ(c.At(0, 0), 0xFF0000u);  // the canvas holds 0x00RRGGBB
    EXPECT_EQ(c.At(3, 7), 0xFF0000u);
    EXPECT_EQ(c.At(4, 0), 0xFFFFFFu);
    EXPECT_EQ(c.At(7, 7), 0xFFFFFFu);
  }
  {
    // A black source through a mask of its left column and top-right corner; elsewhere the
    // destination stays.
    EmfBuilder b(4, 4);
    const std::vector<uint8_t> src = Bits32(4, 4, std::vector<uint32_t>(16, 0));
    const std::vector<uint8_t> mask = Mask1({"1001", "1000", "1000", "1000"});
    std::vector<uint32_t> v(30, 0);  // bytes 8 to 128
    // Word n sits at byte 8 + 4n, and the first four are the bounds, so v[4] to v[7] are the
    // target's place and size. In the four-way operation the first code applies where the mask bit
    // is 1 and the second where it is 0.
    v[4] = 0, v[5] = 0, v[6] = 4, v[7] = 4, v[8] = MAKEROP4(SRCCOPY, 0x00AA0029);
    // The two diagonal entries of the source's transform; left at zero the matrix would be
    // singular.
    v[11] = F(1), v[14] = F(1);
    // Offsets count from the start of the record. The source header begins at 128, right after the
    // fixed part, and its pixels 40 bytes on at 168.
    v[19] = 128, v[20] = 40, v[21] = 168, v[22] = uint32_t(src.size() - 40);
    v[25] = 0;  // mask usage
    // The mask follows the source: 104 bytes of source put its header at 232. The header takes 48
    // bytes, 40 and a palette of two entries, so the bits start at 280.
    v[26] = uint32_t(128 + src.size()), v[27] = 48, v[28] = uint32_t(128 + src.size() + 48),
    v[29] = uint32_t(mask.size() - 48);
    std::vector<uint8_t> tail = src;
    // The order source, then mask has to agree with the offsets written above.
    tail.insert(tail.end(), mask.begin(), mask.end());
    b.AddWithTail(EMR_MASKBLT, v, tail);
    EXPECT_EQ(Played(b.Finish(), 4, 4), gditest::Rows({"#..#", "#...", "#...", "#..."}));
  }
  {
    // The source's corners onto (1, 1), (5, 1) and (3, 5): a sheared copy.
    EmfBuilder b(8, 6);
    const std::vector<uint8_t> src = Bits32(4, 4, std::vector<uint32_t>(16, 0));
    std::vector<uint32_t> v(33, 0);  // bytes 8 to 140
    // The three points take the source's upper left, upper right and lower left corners; the
    // fourth follows as (5 + 3 - 1, 1 + 5 - 1) = (7, 5). The left edge moves 2 pixels over 4 rows.
    // At the row centres it lies at 1.25, 1.75, 2.25 and 2.75, so the rows begin at pixels 1, 2, 2
    // and 3.
    v[4] = 1, v[5] = 1, v[6] = 5, v[7] = 1, v[8] = 3, v[9] = 5;
    v[10] = 0, v[11] = 0, v[12] = 4, v[13] = 4;
    v[14] = F(1), v[17] = F(1);
    // The mask's offsets and sizes further on stay zero, which means a copy without a mask.
    v[22] = 140, v[23] = 40, v[24] = 180, v[25] = uint32_t(src.size() - 40);
    b.AddWithTail(EMR_PLGBLT, v, src);
    EXPECT_EQ(Played(b.Finish(), 8, 6),
              gditest::Rows({"........", ".####...", "..####..", "..####..", "...####.", "........"}));
  }
}

TEST(MetafileForeignRecords, BitmapsCopiedUnderATurnTurnWithIt) {
  // Red then green across, 4 x 2 at (2, 2), turned by 90 degrees: (x, y) -> (20 - y, x).
  EmfBuilder b(20, 20);
  b.Add(EMR_SETWORLDTRANSFORM, {F(0), F(1), F(-1), F(0), F(20), F(0)});
  const std::vector<uint8_t> bm = Bits32(2, 1, {0xFF0000, 0x00FF00});
  Words v(18, 0);  // bytes 8 to 80
  // Target place, then source place and size. The target size comes last in this record, in v[16]
  // and v[17].
  v[4] = 2, v[5] = 2, v[6] = 0, v[7] = 0, v[8] = 2, v[9] = 1;
  // The header is at 80, after the fixed part, and the pixels at 80 + 40 = 120: one row of two
  // pixels, 8 bytes. The target, x 2 to 6 and y 2 to 4, turns to x 16 to 18 and y 2 to 6.
  v[10] = 80, v[11] = 40, v[12] = 120, v[13] = 8, v[14] = DIB_RGB_COLORS, v[15] = SRCCOPY, v[16] = 4, v[17] = 2;
  b.AddWithTail(EMR_STRETCHDIBITS, v, bm);
  Canvas c(20, 20);
  const std::vector<uint8_t> emf = b.Finish();
  ASSERT_EQ(PlayEmfBytes(c.dc, emf.data(), emf.size(), RECT{0, 0, 20, 20}), MetafileStatus::Ok);
  // The source's rows run down the picture now, its first column on top.
  for (int y = 2; y < 6; ++y)
    for (int x = 16; x < 18; ++x) EXPECT_EQ(c.At(x, y), y < 4 ? 0xFF0000u : 0x00FF00u) << x << "," << y;
  EXPECT_EQ(c.At(15, 3), 0xFFFFFFu);
  EXPECT_EQ(c.At(18, 3), 0xFFFFFFu);
  EXPECT_EQ(c.At(16, 6), 0xFFFFFFu);
}

TEST(MetafileForeignRecords, BandOfBitsLandsAtItsRows) {
  // Two rows of a four-row bottom-up bitmap, rows 1 and 2 counted from the bottom.
  EmfBuilder b(4, 4);
  // The header states the full height of 4, but pixels follow for two rows of four 32-bit pixels,
  // so the height may not be used to work out how many bytes to expect.
  std::vector<uint8_t> tail(40 + 2 * 4 * 4, 0);
  pwbytes::PutU32LE(tail.data(), 40);
  pwbytes::PutU32LE(tail.data() + 4, 4);
  pwbytes::PutU32LE(tail.data() + 8, 4);
  pwbytes::PutU16LE(tail.data() + 12, 1);
  pwbytes::PutU16LE(tail.data() + 14, 32);
  // The band's lower row black, its upper row white.
  for (int x = 0; x < 4; ++x) pwbytes::PutU32LE(tail.data() + 40 + 16 + x * 4, 0xFFFFFF);
  std::vector<uint32_t> v(17, 0);  // bytes 8 to 76
  v[4] = 0, v[5] = 0, v[6] = 0, v[7] = 0, v[8] = 4, v[9] = 4;
  // The last two words are the first scan, 1, and the number of scans, 2. The scans are rows 2 and
  // 1 from the top; the black one, stored first, is row 2. The white one looks like the blank
  // canvas, so one black line is expected.
  v[10] = 76, v[11] = 40, v[12] = 116, v[13] = 32, v[14] = 0, v[15] = 1, v[16] = 2;
  b.AddWithTail(EMR_SETDIBITSTODEVICE, v, tail);
  // Rows counted from the bottom: row 1 is the third line down.
  EXPECT_EQ(Played(b.Finish(), 4, 4), gditest::Rows({"....", "....", "####", "...."}));
}

TEST(MetafileForeignRecords, GradientsShadeBetweenTheirCorners) {
  {
    // Red to blue across ten pixels, rows 2 to 4.
    EmfBuilder b(12, 6);
    // After the bounds come two vertices, one mesh entry and the mode. Colours have 16 bits a
    // channel, two to a word with the first in the low half, so 0x0000FF00 is red 0xFF00 with
    // green 0. The closing pair 0, 1 names the vertices that span the rectangle.
    b.Add(EMR_GRADIENTFILL, {0, 0, 0, 0, 2, 1, GRADIENT_FILL_RECT_H,
                             // vertices: x, y, red and green, blue and alpha
                             1, 2, 0x0000FF00, 0x00000000, 11, 5, 0x00000000, 0x0000FF00,
                             0, 1});
    Canvas c(12, 6);
    const std::vector<uint8_t> emf = b.Finish();
    ASSERT_EQ(PlayEmfBytes(c.dc, emf.data(), emf.size(), RECT{0, 0, 12, 6}), MetafileStatus::Ok);
    for (int x = 1; x < 11; ++x) {
      SCOPED_TRACE(x);
      const double t = (x - 1) / 10.0;
      // The colour is taken at the pixel's left edge and cut, not rounded, to 8 bits. At x = 2, t
      // is 0.1: red is 58752 >> 8 = 0xE5 and blue 6528 >> 8 = 0x19. At x = 11 blue would reach its
      // full value, but that column lies outside.
      const uint32_t red = uint32_t(int(0xFF00 + (0.0 - 0xFF00) * t) >> 8), blue = uint32_t(int(0xFF00 * t) >> 8);
      EXPECT_EQ(c.At(x, 3), red << 16 | blue);  // the canvas holds 0x00RRGGBB
    }
    EXPECT_EQ(c.At(0, 3), 0xFFFFFFu);
    EXPECT_EQ(c.At(11, 3), 0xFFFFFFu);
    EXPECT_EQ(c.At(5, 1), 0xFFFFFFu);
    EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
  }
  {
    // Under a quarter turn the shading across runs down: (x, y) -> (12 - y, x).
    EmfBuilder b(12, 12);
    b.Add(EMR_SETWORLDTRANSFORM, {F(0), F(1), F(-1), F(0), F(12), F(0)});
    // The rectangle x 1 to 11, y 2 to 6 turns to x 6 to 10, y 1 to 11. The test compares
    // neighbours instead of exact colours, so it holds the direction of the shading and not its
    // rounding.
    b.Add(EMR_GRADIENTFILL, {0, 0, 0, 0, 2, 1, GRADIENT_FILL_RECT_H, 1, 2, 0x0000FF00, 0, 11, 6, 0, 0x0000FF00, 0, 1});
    Canvas c(12, 12);
    const std::vector<uint8_t> emf = b.Finish();
    ASSERT_EQ(PlayEmfBytes(c.dc, emf.data(), emf.size(), RECT{0, 0, 12, 12}), MetafileStatus::Ok);
    // Rows 1 to 10, columns 6 to 9: one colour along a row, redder at the top.
    for (int y = 2; y < 10; ++y) {
      EXPECT_EQ(c.At(7, y), c.At(8, y)) << y;
      // Shifting by 16 leaves the red channel. The last step compares row 9 with row 10, which is
      // still inside the shape.
      EXPECT_GT(c.At(7, y) >> 16, c.At(7, y + 1) >> 16) << y;
    }
    EXPECT_EQ(c.At(4, 5), 0xFFFFFFu);
  }
  {
    // One triangle of a single colour covers what the same polygon covers.
    EmfBuilder b(12, 12);
    std::vector<uint32_t> v{0, 0, 0, 0, 3, 1, GRADIENT_FILL_TRIANGLE};
    for (const POINT& p : {POINT{1, 1}, POINT{10, 1}, POINT{1, 10}})
      v.insert(v.end(), {uint32_t(p.x), uint32_t(p.y), 0, 0});
    // The triangle's three vertex indices, placed after the vertices.
    v.insert(v.end(), {0, 1, 2});
    b.Add(EMR_GRADIENTFILL, v);
    EXPECT_EQ(Played(b.Finish(), 12, 12), Drawn(
                                              [](HDC dc) {
                                                SelectObject(dc, GetStockObject(BLACK_BRUSH));
                                                // A gradient has no outline; with a pen the polygon
                                                // would also cover its right and bottom edges.
                                                SelectObject(dc, GetStockObject(NULL_PEN));
                                                const POINT p[3] = {{1, 1}, {10, 1}, {1, 10}};
                                                Polygon(dc, p, 3);
                                              },
                                              12, 12));
  }
}

TEST(MetafileForeignRecords, ArcsToAPointAndTypedPointsDrawAsTheirPlainCalls) {
  struct Case {
    const char* name;
    std::function<void(EmfBuilder&)> records;
    std::function<void(HDC)> expected;
  } cases[] = {
      {"an angle arc is a line to its start and the arc",
       [](EmfBuilder& b) {
         b.Add(EMR_MOVETOEX, {2, 10});
         // Centre, radius, start angle and sweep. Angles run counterclockwise with y pointing down
         // the canvas, so the arc goes from (16, 10) to (10, 4) and leaves the current position
         // there. The line after it proves that position.
         b.Add(EMR_ANGLEARC, {10, 10, 6, F(0), F(90)});
         b.Add(EMR_LINETO, {10, 18});
       },
       [](HDC dc) {
         MoveToEx(dc, 2, 10, nullptr);
         LineTo(dc, 16, 10);
         // Arc neither uses nor moves the current position, so the line to its start and the move
         // to its end are spelled out here.
         Arc(dc, 4, 4, 16, 16, 16, 10, 10, 4);
         MoveToEx(dc, 10, 4, nullptr);
         LineTo(dc, 10, 18);
       }},
      {"a negative sweep turns clockwise",
       [](EmfBuilder& b) {
         b.Add(EMR_MOVETOEX, {16, 10});
         // From (16, 10) by -90 degrees to (10, 16). The current position is already the arc's
         // start, so the joining line has no length.
         b.Add(EMR_ANGLEARC, {10, 10, 6, F(0), F(-90)});
       },
       [](HDC dc) {
         SetArcDirection(dc, AD_CLOCKWISE);
         Arc(dc, 4, 4, 16, 16, 16, 10, 10, 16);
       }},
      {"an arc to a point",
       [](EmfBuilder& b) {
         b.Add(EMR_MOVETOEX, {1, 1});
         // The box comes first, then two points that only give directions from its centre. (19,
         // 10) lies outside the ellipse, so the joining line ends where that direction meets the
         // curve, at (16, 10).
         b.Add(EMR_ARCTO, {4, 4, 16, 16, 19, 10, 10, 0});
         b.Add(EMR_LINETO, {1, 19});
       },
       [](HDC dc) {
         MoveToEx(dc, 1, 1, nullptr);
         LineTo(dc, 16, 10);
         Arc(dc, 4, 4, 16, 16, 19, 10, 10, 0);
         MoveToEx(dc, 10, 4, nullptr);
         LineTo(dc, 1, 19);
       }},
      {"a Bezier and a closing line",
       [](EmfBuilder& b) {
         std::vector<uint32_t> v{0, 0, 0, 0, 5};
         for (const POINT& p : {POINT{2, 2}, POINT{8, 0}, POINT{14, 10}, POINT{18, 18}, POINT{2, 16}})
           v.insert(v.end(), {uint32_t(p.x), uint32_t(p.y)});
         // The type bytes follow the points, one each; three zeros pad the five to eight, since a
         // record's length is a multiple of 4. The closing flag on the last point adds a line back
         // to the figure's start, (2, 2).
         b.AddWithTail(EMR_POLYDRAW, v,
                       {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO, PT_LINETO | PT_CLOSEFIGURE, 0, 0, 0});
       },
       [](HDC dc) {
         MoveToEx(dc, 2, 2, nullptr);
         const POINT c[3] = {{8, 0}, {14, 10}, {18, 18}};
         PolyBezierTo(dc, c, 3);
         LineTo(dc, 2, 16);
         LineTo(dc, 2, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b(20, 20);
    c.records(b);
    const std::string played = Played(b.Finish());
    EXPECT_EQ(played, Drawn(c.expected));
    // Two blank canvases would compare equal, so the picture must also hold some ink.
    EXPECT_NE(played.find('#'), std::string::npos);
  }
}

// A font record: handle 1, a Japanese family at 16 pixels, character set 128.
void AddJapaneseFont(EmfBuilder& b) {
  // The fixed part is 28 bytes, followed by 32 UTF-16 units for the face name. The zero fill ends
  // the name and leaves the other fields at their defaults.
  std::vector<uint8_t> lf(92, 0);
  // A negative height asks for the size of the characters themselves, a positive one for that of
  // the line cell.
  pwbytes::PutU32LE(lf.data(), uint32_t(-16));
  pwbytes::PutU32LE(lf.data() + 16, 400);
  lf[23] = 128;
  const std::u16string face = u"ＭＳ ゴシック";
  for (size_t i = 0; i < face.size(); ++i) pwbytes::PutU16LE(lf.data() + 28 + i * 2, face[i]);
  b.AddWithTail(EMR_EXTCREATEFONTINDIRECTW, {1}, lf);
  b.Add(EMR_SELECTOBJECT, {1});
  b.Add(EMR_SETBKMODE, {uint32_t(TRANSPARENT)});
}
TEST(MetafileForeignRecords, NarrowAndSmallTextShowTheGlyphsOfTheWideForm) {
  const std::u16string text = u"日本語";
  bool ok = false;
  const QByteArray sjis = pwcodepage::FromUnicode(932, QString::fromStdU16String(text), &ok);
  ASSERT_TRUE(ok);
  // Two bytes for each of the three characters. The narrow record below counts these bytes and not
  // the characters.
  ASSERT_EQ(sjis.size(), 6);
  auto play = [&](const std::function<void(EmfBuilder&)>& add) {
    EmfBuilder b(60, 24);
    AddJapaneseFont(b);
    add(b);
    return Played(b.Finish(), 60, 24);
  };
  const std::string wide = play([&](EmfBuilder& b) {
    b.AddWithTail(EMR_EXTTEXTOUTW, TextHead(3, 0, RECT{}), Utf16(text));
  });
  EXPECT_NE(wide.find('#'), std::string::npos);
  const std::string narrow = play([&](EmfBuilder& b) {
    std::vector<uint8_t> bytes(sjis.begin(), sjis.end());
    // Padding up to a multiple of 4; the count in the head stays 6, so the two zeros are not text.
    bytes.resize(8, 0);
    b.AddWithTail(EMR_EXTTEXTOUTA, TextHead(6, 0, RECT{}), bytes);
  });
  EXPECT_EQ(narrow, wide);
  // Small text: reference point, count, options (no box), mode and scales, then the characters.
  const std::string small = play([&](EmfBuilder& b) {
    // The added null pads 6 bytes of text to 8 and is not in the count of 3. The point (2, 4) has
    // to be where TextHead puts its text, or the dumps could not match.
    b.AddWithTail(EMR_SMALLTEXTOUT, {2, 4, 3, 0x100, 1, F(1), F(1)}, Utf16(text + u'\0'));
  });
  EXPECT_EQ(small, wide);
  // Its narrow form holds characters below 256 a byte each.
  const std::string latinWide = play([&](EmfBuilder& b) {
    b.AddWithTail(EMR_EXTTEXTOUTW, TextHead(4, 0, RECT{}), Utf16(u"AbÉx"));
  });
  const std::string latinSmall = play([&](EmfBuilder& b) {
    // The option word 0x300 is the no-box flag 0x100 together with 0x200 for one-byte characters.
    // A byte is the Unicode value itself and not a code page 932 byte: 0xC9 has to come out as É,
    // although the selected font has the Japanese character set.
    b.AddWithTail(EMR_SMALLTEXTOUT, {2, 4, 4, 0x300, 1, F(1), F(1)}, {'A', 'b', 0xC9, 'x'});
  });
  EXPECT_EQ(latinSmall, latinWide);
  // With its box and the clipping flag nothing lands right of column 12.
  const std::string clipped = play([&](EmfBuilder& b) {
    // Without the 0x100 flag the box follows the scales, 0, 0, 12, 24, and the text starts four
    // words later than in the form above.
    b.AddWithTail(EMR_SMALLTEXTOUT, {2, 4, 3, ETO_CLIPPED, 1, F(1), F(1), 0, 0, 12, 24}, Utf16(text + u'\0'));
  });
  bool outside = false, inside = false;
  for (size_t row = 0; row < 24; ++row)
    for (size_t x = 0; x < 60; ++x) {
      // A dumped row is 60 characters and a line end, hence the step of 61.
      const char ch = clipped[row * 61 + x];
      if (ch != '.') (x >= 12 ? outside : inside) = true;
    }
  // Text clipped away altogether would pass the other check, so some of it must land inside.
  EXPECT_TRUE(inside);
  EXPECT_FALSE(outside);
}

TEST(MetafileForeignRecords, PlusCommentsArePassedOver) {
  // An EMF+ comment: the identifier "EMF+" and a record of its own.
  const std::vector<uint8_t> plus{'E', 'M', 'F', '+', 0x01, 0x40, 0x01, 0x00, 0x1C, 0, 0, 0,
                                  0x10, 0, 0, 0, 0x02, 0x10, 0xC0, 0xDB, 1, 0, 0, 0, 0x60, 0, 0, 0,
                                  0x60, 0, 0, 0};
  {
    // A dual file draws through its GDI records.
    EmfBuilder b(8, 8);
    // The first word of the comment is the length of its data, 32 bytes here, already a multiple
    // of 4.
    b.AddWithTail(EMR_GDICOMMENT, {uint32_t(plus.size())}, plus);
    b.Add(EMR_SELECTOBJECT, {kBlackBrush});
    b.Add(EMR_RECTANGLE, {2, 2, 6, 6});
    EXPECT_EQ(Played(b.Finish(), 8, 8), Drawn([](HDC dc) {
                SelectObject(dc, GetStockObject(BLACK_BRUSH));
                Rectangle(dc, 2, 2, 6, 6);
              }, 8, 8));
  }
  {
    // One of EMF+ records alone plays and draws nothing.
    EmfBuilder b(8, 8);
    b.AddWithTail(EMR_GDICOMMENT, {uint32_t(plus.size())}, plus);
    // Played also expects Ok, so a picture with nothing to draw is not an error.
    EXPECT_EQ(Played(b.Finish(), 8, 8), Drawn([](HDC) {}, 8, 8));
  }
}

// Windows metafiles: a black PatBlt over everything, placed by the records before it.
std::string PlayedWmf(const std::vector<uint8_t>& wmf, int w = 20, int h = 20) {
  Canvas c(w, h);
  EXPECT_EQ(PlayWmfBytes(c.dc, wmf.data(), wmf.size()), MetafileStatus::Ok);
  return c.Dump();
}
void PatAll(WmfWriter& w, int16_t x, int16_t y, int16_t cx, int16_t cy) {
  // Parameters of a Windows metafile record are stored in reverse of the call's order, and a
  // 32-bit value goes low word first. The operation is therefore 0x00000042, which paints black
  // whatever brush is selected, so the cases need none.
  w.Add(META_PATBLT, {0x0042, 0x0000, uint16_t(cy), uint16_t(cx), uint16_t(y), uint16_t(x)});
}
std::string Box(int w, int h, QRect r) {
  return Drawn([&](HDC dc) {
    // QRect's right() and bottom() name the last pixel inside, whereas RECT's edges lie one past
    // it. QRect(12, 10, 4, 4) has right() 15 and becomes an edge at 16.
    RECT rc{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    FillRect(dc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
  }, w, h);
}

TEST(MetafileForeignRecords, WindowsMetafileOffsetsScalesAndRegionsPlaceTheirDrawing) {
  struct Case {
    const char* name;
    std::function<void(WmfWriter&)> records;
    QRect black;
  } cases[] = {
      {"window origin moved back 10, viewport origin on by 2",
       [](WmfWriter& w) {
         // Offsets are stored y first. The window origin at -10 moves drawing by 10 both ways, and
         // the viewport offset 0, 2 adds 2 to x alone: (12, 10).
         w.Add(META_OFFSETWINDOWORG, {uint16_t(-10), uint16_t(-10)});
         w.Add(META_OFFSETVIEWPORTORG, {0, 2});
         PatAll(w, 0, 0, 4, 4);
       },
       QRect(12, 10, 4, 4)},
      {"window extent doubled, viewport extent halved",
       [](WmfWriter& w) {
         w.Add(META_SETMAPMODE, {uint16_t(MM_ANISOTROPIC)});
         w.Add(META_SETWINDOWEXT, {20, 20});
         w.Add(META_SETVIEWPORTEXT, {20, 20});
         w.Add(META_SCALEWINDOWEXT, {1, 2, 1, 2});    // y 2/1, x 2/1
         w.Add(META_SCALEVIEWPORTEXT, {4, 3, 1, 1});  // y 3/4
         // The window is now 40 by 40 and the viewport 20 by 15, since 20 * 3 / 4 = 15. Sixteen
         // units make 16 * 20 / 40 = 8 pixels across and 16 * 15 / 40 = 6 down.
         PatAll(w, 0, 0, 16, 16);
       },
       QRect(0, 0, 8, 6)},
      {"the clip rectangle moved by (5, 3)",
       [](WmfWriter& w) {
         // Stored as bottom, right, top, left; the offset in the next record as y, x.
         w.Add(META_INTERSECTCLIPRECT, {4, 4, 0, 0});
         w.Add(META_OFFSETCLIPRGN, {3, 5});
         PatAll(w, 0, 0, 20, 20);
       },
       QRect(5, 3, 4, 4)},
      {"a selected region",
       [](WmfWriter& w) {
         // Head: chain, type, count, size, one scan, its size, bounds; the scan: 2 values.
         w.Add(META_CREATEREGION, {0, 6, 0, 0, 38, 1, 10, 3, 2, 9, 6, 2, 2, 6, 3, 9, 2});
         // The region is the first object made, so the records after it refer to it as 0.
         w.NoteObjects(1);
         w.Add(META_SELECTCLIPREGION, {0});
         PatAll(w, 0, 0, 20, 20);
       },
       QRect(3, 2, 6, 4)},
      {"a region selected as an object, its offset applied",
       [](WmfWriter& w) {
         w.Add(META_CREATEREGION, {0, 6, 0, 0, 38, 1, 10, 3, 2, 9, 6, 2, 2, 6, 3, 9, 2});
         w.NoteObjects(1);
         // Selecting a region as an object sets the clip just as the clip record does. The offset,
         // y 10 and x 1, then moves it from (3, 2) to (4, 12).
         w.Add(META_SELECTOBJECT, {0});
         w.Add(META_OFFSETCLIPRGN, {10, 1});
         PatAll(w, 0, 0, 20, 20);
       },
       QRect(4, 12, 6, 4)},
      {"a pattern-only blit after its reserved word",
       [](WmfWriter& w) {
         // A blit without a bitmap carries an extra word after the source position, and its value
         // must be ignored. Were it not skipped, 0xEEEE would be read as the height and the
         // numbers after it would shift by one place.
         w.Add(META_BITBLT, {0x0042, 0x0000, 0, 0, 0xEEEE, 3, 5, 7, 1});
       },
       QRect(1, 7, 5, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WmfWriter w;
    c.records(w);
    EXPECT_EQ(PlayedWmf(w.Finish()), Box(20, 20, c.black));
  }
}

TEST(MetafileForeignRecords, WindowsMetafileDeviceBitmapsStretchIntoPlace) {
  WmfWriter w;
  std::vector<uint16_t> p{0x0020, 0x00CC, 2, 2, 0, 0, 8, 8, 2, 2};  // SRCCOPY, src 2x2 at 0, dest 8x8 at (2, 2)
  const std::vector<uint16_t> bm = Bitmap16Of24();
  // The bitmap's head and rows follow directly on the ten words of the blit.
  p.insert(p.end(), bm.begin(), bm.end());
  w.AddRaw(META_STRETCHBLT, p);
  // The same bitmap in the plain blit form, 2 x 2 at (14, 14).
  std::vector<uint16_t> q{0x0020, 0x00CC, 0, 0, 2, 2, 14, 14};
  q.insert(q.end(), bm.begin(), bm.end());
  w.AddRaw(META_BITBLT, q);
  const std::vector<uint8_t> wmf = w.Finish();
  Canvas c(20, 20);
  ASSERT_EQ(PlayWmfBytes(c.dc, wmf.data(), wmf.size()), MetafileStatus::Ok);
  // The canvas holds 0x00RRGGBB.
  EXPECT_EQ(c.At(2, 2), 0xFF0000u);
  // Each source pixel covers 4 by 4, so (5, 5) is the last red pixel on the diagonal and 6 begins
  // the next column or row.
  EXPECT_EQ(c.At(5, 5), 0xFF0000u);
  EXPECT_EQ(c.At(6, 2), 0x00FF00u);
  EXPECT_EQ(c.At(9, 5), 0x00FF00u);
  EXPECT_EQ(c.At(2, 6), 0x0000FFu);
  EXPECT_EQ(c.At(9, 9), 0u);
  EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);
  EXPECT_EQ(c.At(10, 10), 0xFFFFFFu);
  EXPECT_EQ(c.At(14, 14), 0xFF0000u);
  EXPECT_EQ(c.At(15, 15), 0u);
}

// A device bitmap stretched over a billion pixels of which a canvas shows 20: the blit's work
// and memory follow what shows.
TEST(MetafileForeignRecords, AHugeStretchClippedToTheCanvasCostsWhatShows) {
  WmfWriter w;
  w.Add(META_SETMAPMODE, {uint16_t(MM_ANISOTROPIC)});
  w.Add(META_SETWINDOWEXT, {1, 1});
  // One unit is 32767 pixels, so a target 32767 units wide is 1,073,676,289 pixels across. That
  // still fits a signed 32-bit value, but a buffer of the target's size could not be had.
  w.Add(META_SETVIEWPORTEXT, {32767, 32767});
  w.Add(META_SCALEVIEWPORTEXT, {1, 1, 1, 1});
  std::vector<uint16_t> p{0x0020, 0x00CC, 2, 2, 0, 0, 32767, 32767, 0, 0};
  const std::vector<uint16_t> bm = Bitmap16Of24();
  p.insert(p.end(), bm.begin(), bm.end());
  w.AddRaw(META_STRETCHBLT, p);
  const std::vector<uint8_t> wmf = w.Finish();
  Canvas c(20, 20);
  ASSERT_EQ(PlayWmfBytes(c.dc, wmf.data(), wmf.size()), MetafileStatus::Ok);
  // Each source pixel covers more than 500 million pixels each way, so the whole canvas lies
  // within the first one and both corners are red.
  EXPECT_EQ(c.At(0, 0), 0xFF0000u);
  EXPECT_EQ(c.At(19, 19), 0xFF0000u);
}

TEST(MetafileForeignRecords, WindowsMetafileBandOfBitsLandsAtItsRows) {
  // A 2 x 2 bottom-up bitmap of one row given (its bottom row, black), set at (3, 3).
  WmfWriter w;
  std::vector<uint8_t> dib(40 + 8, 0);
  pwbytes::PutU32LE(dib.data(), 40);
  pwbytes::PutU32LE(dib.data() + 4, 2);
  pwbytes::PutU32LE(dib.data() + 8, 2);
  pwbytes::PutU16LE(dib.data() + 12, 1);
  pwbytes::PutU16LE(dib.data() + 14, 32);
  // In order: colour usage, number of scans, first scan, source y and x, height, width, target y
  // and x. Scan 0 of a bottom-up bitmap two rows high is its lower row, so it lands at y = 3 + 1 =
  // 4 and row 3 stays blank.
  std::vector<uint16_t> p{0, 1, 0, 0, 0, 2, 2, 3, 3};
  // The header and pixels are 48 bytes, an even number, and are regrouped into the 16-bit words
  // that the writer takes.
  for (size_t i = 0; i < dib.size(); i += 2) p.push_back(pwbytes::GetU16LE(dib.data() + i));
  w.AddRaw(META_SETDIBTODEV, p);
  EXPECT_EQ(PlayedWmf(w.Finish(), 8, 8), Box(8, 8, QRect(3, 4, 2, 1)));
}

}  // namespace

namespace {

// One record of each new kind, in a file of its own.
struct Family {
  // A pointer and not a copy: the name handed to the callback in EmfFamilies must stay valid after
  // the callback returns.
  const char* name;
  std::vector<uint8_t> bytes;
  size_t at;  // where the record starts
};
std::vector<Family> EmfFamilies() {
  std::vector<Family> out;
  mftest::ForEachForeignRecord([&](const char* name, uint32_t type, const Words& v, const std::vector<uint8_t>& tail) {
    EmfBuilder b(8, 8);
    b.AddWithTail(type, v, tail);
    // The record under test is the first one added, so its start is entry 0.
    out.push_back(Family{name, b.Finish(), b.Starts()[0]});
  });
  return out;
}

// With PW_WRITE_DAMAGED set to a folder, each damaged copy is written there as well, for a run of
// the sanitized fuzz target over them.
void KeepDamaged(const std::vector<uint8_t>& bytes, const std::string& name) {
  const QByteArray dir = qgetenv("PW_WRITE_DAMAGED");
  if (dir.isEmpty()) return;
  QFile f(QString::fromUtf8(dir) + QLatin1Char('/') + QString::fromStdString(name));
  // A folder that does not exist or cannot be written to is passed over silently, and the test's
  // result does not depend on it.
  if (f.open(QIODevice::WriteOnly)) f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// The file with its record at `at` cut to `size` bytes.
std::vector<uint8_t> CutEmf(const std::vector<uint8_t>& f, size_t at, uint32_t size) {
  // A record starts with its type and then its size, 4 bytes each. The new size may not exceed
  // this old one, and must be at least 8 for both fields to survive.
  const uint32_t old = pwbytes::GetU32LE(f.data() + at + 4);
  std::vector<uint8_t> out(f.begin(), f.begin() + long(at + size));
  // The records behind move up to the cut, so the file stays a chain of records without a gap.
  out.insert(out.end(), f.begin() + long(at + old), f.end());
  pwbytes::PutU32LE(out.data() + at + 4, size);
  // Byte 48 of the header holds the length of the file. It is brought into line so that the cut
  // record is the damage under test, and not a total that no longer fits.
  pwbytes::PutU32LE(out.data() + 48, uint32_t(out.size()));
  return out;
}

}  // namespace

TEST(MetafileForeignRecords, DamagedRecordsAreRefusedOrPlayWithinTheirBytes) {
  for (const Family& f : EmfFamilies()) {
    SCOPED_TRACE(f.name);
    Canvas c(8, 8);
    // The whole record has to play first; otherwise a refusal of its cut copies would prove
    // nothing.
    ASSERT_EQ(PlayEmfBytes(c.dc, f.bytes.data(), f.bytes.size(), RECT{0, 0, 8, 8}), MetafileStatus::Ok);
    const uint32_t size = pwbytes::GetU32LE(f.bytes.data() + f.at + 4);
    // Every truncation cuts a field or an item the record counts.
    for (uint32_t cut = 8; cut < size; cut += 4) {
      SCOPED_TRACE(cut);
      // Each copy on the heap at its own length, so that a read past it is caught.
      const std::vector<uint8_t> damaged = CutEmf(f.bytes, f.at, cut);
      KeepDamaged(damaged, std::string(f.name) + "-cut" + std::to_string(cut) + ".emf");
      EXPECT_EQ(PlayEmfBytes(c.dc, damaged.data(), damaged.size(), RECT{0, 0, 8, 8}),
                MetafileStatus::BadRecord);
    }
    // Every word of the record set to values past its end: refused, or played inside its bytes.
    for (size_t word = f.at + 8; word < f.at + size; word += 4) {
      // The record's size is the first offset past its end. 0x7FFFFFFF is the largest signed value
      // and 0xFFFFFFFF is -1 when signed, which tests sums of offset and length. A count of
      // 0x10000000 times 16 bytes is 2^32 and wraps to 0 in 32 bits, so a product taken at that
      // width would seem to fit.
      for (uint32_t v : {size, size + 4, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x10000000u}) {
        // A fresh copy each time, so exactly one word differs from the good file.
        std::vector<uint8_t> damaged = f.bytes;
        pwbytes::PutU32LE(damaged.data() + word, v);
        KeepDamaged(damaged, std::string(f.name) + "-word" + std::to_string(word - f.at) + "-" + std::to_string(v) + ".emf");
        const MetafileStatus st = PlayEmfBytes(c.dc, damaged.data(), damaged.size(), RECT{0, 0, 8, 8});
        // Both results are right, since some words are coordinates or colours for which a large
        // value is legal.
        EXPECT_TRUE(st == MetafileStatus::Ok || st == MetafileStatus::BadRecord) << word - f.at;
      }
    }
  }
  // Counts, offsets and indices that name bytes past the record.
  struct Case {
    const char* family;
    // Counted from the record's type field. For example, 36 + 48 + 8 passes the 36 bytes before
    // the vertices, three vertices of 16 bytes and two indices, to reach the triangle's third
    // index; the value 3 names a vertex beyond 0 to 2.
    size_t offset;  // in the record
    uint32_t value;
  } cases[] = {
      {"poly draw", 24, 3},            {"gradient", 24, 3},           {"gradient", 28, 2},
      {"gradient", 32, 3},             {"triangles", 36 + 48 + 8, 3}, {"gradient", 36 + 32 + 4, 2},
      {"alpha blend", 84, 200},        {"alpha blend", 92, 200},      {"alpha blend", 96, 100},
      {"mask blit", 112, 400},         {"mask blit", 124, 9},          {"parallelogram blit", 108, 200},
      {"bits to device", 72, 3},       {"narrow text", 44, 5},        {"small text", 16, 3},
  };
  const std::vector<Family> families = EmfFamilies();
  // Has to be raised when ForEachForeignRecord gains a kind of record, so that a family cannot
  // drop out of these loops unnoticed.
  ASSERT_EQ(families.size(), 19u);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " @" + std::to_string(c.offset));
    const Family* f = nullptr;
    for (const Family& g : families)
      if (std::string(g.name) == c.family) f = &g;
    // Catches a name in the table that matches no family, before the pointer is used.
    ASSERT_TRUE(f);
    std::vector<uint8_t> damaged = f->bytes;
    pwbytes::PutU32LE(damaged.data() + f->at + c.offset, c.value);
    // ReadEmf gets no canvas, so the refusal has to come from reading the records and not from an
    // attempt to draw them.
    EXPECT_EQ(ReadEmf(damaged.data(), damaged.size(), nullptr), MetafileStatus::BadRecord);
  }
}

TEST(MetafileForeignRecords, DamagedWindowsMetafileRecordsAreRefused) {
  struct One {
    const char* name;
    uint16_t function;
    std::vector<uint16_t> params;
    uint32_t patternWords;  // a cut to this size is the record's form without a bitmap
  };
  std::vector<uint16_t> stretch{0x0020, 0x00CC, 2, 2, 0, 0, 8, 8, 2, 2};
  const std::vector<uint16_t> bm = Bitmap16Of24();
  stretch.insert(stretch.end(), bm.begin(), bm.end());
  std::vector<uint16_t> blit{0x0020, 0x00CC, 0, 0, 2, 2, 0, 0};
  blit.insert(blit.end(), bm.begin(), bm.end());
  std::vector<uint16_t> band{0, 2, 0, 0, 0, 2, 2, 0, 0, 40, 0, 2, 0, 2, 0, 1, 32};
  // Nine parameter words, 20 words of a 40-byte header and 8 words for two rows of two 32-bit
  // pixels. The fill of zeros completes the header and makes the pixels black.
  band.resize(9 + 20 + 8, 0);
  const One ones[] = {
      {"offset window", META_OFFSETWINDOWORG, {1, 2}, 0},
      {"offset viewport", META_OFFSETVIEWPORTORG, {1, 2}, 0},
      {"offset clip", META_OFFSETCLIPRGN, {1, 2}, 0},
      {"scale window", META_SCALEWINDOWEXT, {1, 2, 1, 2}, 0},
      {"scale viewport", META_SCALEVIEWPORTEXT, {1, 2, 1, 2}, 0},
      {"select clip region", META_SELECTCLIPREGION, {0}, 0},
      {"region", META_CREATEREGION, {0, 6, 0, 0, 38, 1, 10, 3, 2, 9, 6, 2, 2, 6, 3, 9, 2}, 0},
      {"stretch blit", META_STRETCHBLT, stretch, 14},
      {"blit", META_BITBLT, blit, 12},
      {"bits to device", META_SETDIBTODEV, band, 0},
  };
  for (const One& o : ones) {
    SCOPED_TRACE(o.name);
    WmfWriter w;
    w.AddRaw(o.function, o.params);
    const std::vector<uint8_t> good = w.Finish();
    // As above, the complete record must be accepted before its cut copies mean anything.
    ASSERT_EQ(ReadWmf(good.data(), good.size(), nullptr), MetafileStatus::Ok);
    // Every length short of the full one, none included, by dropping words from the end.
    for (size_t n = 0; n < o.params.size(); ++n) {
      SCOPED_TRACE(n);
      WmfWriter cut;
      cut.AddRaw(o.function, std::vector<uint16_t>(o.params.begin(), o.params.begin() + long(n)));
      const std::vector<uint8_t> damaged = cut.Finish();
      KeepDamaged(damaged, std::string(o.name) + "-cut" + std::to_string(n) + ".wmf");
      Canvas c(8, 8);
      const MetafileStatus st = PlayWmfBytes(c.dc, damaged.data(), damaged.size());
      // A record's head takes three words, two for its size and one for its function, so n
      // parameters make a record of n + 3. For the blit that is n = 9, the length of the form
      // without a bitmap: the words are then read in that form's order, and playing them is right.
      // Entries with 0 have no such length, as n + 3 is never 0.
      if (n + 3 == o.patternWords) EXPECT_EQ(st, MetafileStatus::Ok);
      else EXPECT_EQ(st, MetafileStatus::BadRecord);
    }
  }
  // A region scan whose count runs past the record; an odd count of values.
  for (uint16_t count : {uint16_t(4), uint16_t(3), uint16_t(0xFFFF)}) {
    WmfWriter w;
    // After the count come top 2, bottom 6 and three last words: 3, 9 and the count repeated. A
    // count of 4 would need four edge values where three words remain, and edges come in pairs, so
    // 3 cannot be right either.
    w.Add(META_CREATEREGION, {0, 6, 0, 0, 38, 1, 10, 3, 2, 9, 6, count, 2, 6, 3, 9, 2});
    const std::vector<uint8_t> damaged = w.Finish();
    EXPECT_EQ(ReadWmf(damaged.data(), damaged.size(), nullptr), MetafileStatus::BadRecord) << count;
  }
  // A device bitmap whose rows run past the record.
  std::vector<uint16_t> tall = stretch;
  // The blit's own ten words come first, so this is the third word of the bitmap's head. The pixel
  // data still holds two rows, and the third would be read beyond the record.
  tall[10 + 2] = 3;  // height 3
  WmfWriter w;
  w.AddRaw(META_STRETCHBLT, tall);
  const std::vector<uint8_t> damaged = w.Finish();
  EXPECT_EQ(ReadWmf(damaged.data(), damaged.size(), nullptr), MetafileStatus::BadRecord);
}

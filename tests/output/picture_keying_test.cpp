/*
 * Tests turning the key colour of a picture transparent, and the descriptions of the image
 * encoders. The keying tests record or build a picture, pass the address of its handle to
 * MakeTransparentPicture, and read the result back as an image or as raw header bytes. That call
 * answers 1 and may put another handle in the caller's variable, or answers 0 and leaves it alone,
 * so the caller must go on with the variable and not with an earlier copy. The fixture keeps an 8
 * x 8 world current throughout, as recording a picture needs a port to draw in.
 */
#include "output/picture_keying.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "output/picture_conversion.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "tests/toolbox/raster_picture.h"

namespace {

class PictureKeying : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    const Rect bounds{0, 0, 8, 8};
    ASSERT_EQ(pwml_QTNewGWorld(&world_, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
    pwml_SetGWorld(world_, nullptr);
  }
  void TearDown() override {
    // The world is made not current before it is disposed, so that nothing is left pointing at it.
    pwml_SetGWorld(nullptr, nullptr);
    pwml_DisposeGWorld(world_);
    QuickDrawTest::TearDown();
  }
  // Leaves its colour as the foreground colour, so each call sets its own and the order matters
  // only where rectangles overlap.
  static void Paint(const RGBColor& colour, Rect r) {
    pwml_RGBForeColor(&colour);
    pwml_PaintRect(&r);
  }
  GWorldPtr world_ = nullptr;
};

TEST_F(PictureKeying, TheKeyColourBecomesTransparentWhiteAndTheRestOpaque) {
  // A 6 x 4 picture: the key background, a square of the key in other low bytes, a red and a
  // black square.
  const Rect frame{0, 0, 4, 6};
  PicHandle picture = pwml_OpenPicture(&frame);
  ASSERT_NE(picture, nullptr);
  Paint(kTransparentKeyColour, frame);
  // Only the high byte of each 16-bit part counts: FE, BE, CA is the key whatever the low bytes
  // hold, so this square must vanish with the background.
  Paint(RGBColor{0xFE00, 0xBE00, 0xCA00}, Rect{0, 0, 2, 2});
  Paint(RGBColor{0xFFFF, 0, 0}, Rect{2, 2, 4, 4});
  Paint(RGBColor{0, 0, 0}, Rect{0, 4, 1, 5});
  pwml_ClosePicture();
  // Kept only to compare handles; after the call it is not used to reach the picture.
  PicHandle before = picture;
  ASSERT_EQ(MakeTransparentPicture(&picture), 1);
  EXPECT_NE(picture, before);
  const QImage keyed = qdtest::RasterPictureImage(picture);
  ASSERT_EQ(keyed.size(), QSize(6, 4));
  struct Row {
    int x, y;
    QRgb pixel;
  } rows[] = {
      {5, 3, 0x00FFFFFF},  // background
      {0, 0, 0x00FFFFFF},  // 0xFE00, 0xBE00, 0xCA00
      {1, 1, 0x00FFFFFF},
      {2, 2, 0xFFFF0000},
      {3, 3, 0xFFFF0000},
      {4, 0, 0xFF000000},
  };
  for (const Row& row : rows) EXPECT_EQ(keyed.pixel(row.x, row.y), row.pixel) << row.x << "," << row.y;
  EXPECT_FALSE(IsImportProgressSuppressed()) << "the pass clears what it set";
  pwml_KillPicture(picture);
}

TEST_F(PictureKeying, AFrameAwayFromTheOriginIsMovedToIt) {
  uint8_t pixels[2 * 3 * 4];
  // Every pixel is the key colour, since this test looks only at the frame: 2 rows of 3 pixels, 12
  // bytes to a row.
  for (int i = 0; i < 6; ++i) pwbytes::PutU32LE(pixels + 4 * i, 0xFFFEBECAu);
  const Rect frame{10, 20, 12, 23};
  PicHandle picture = reinterpret_cast<PicHandle>(PWML_RasterPicture(&frame, pixels, 12));
  ASSERT_EQ(MakeTransparentPicture(&picture), 1);
  const auto* p = reinterpret_cast<const uint8_t*>(*picture);
  // The frame follows the two-byte size as top, left, bottom and right, high byte first. 10, 20,
  // 12, 23 becomes 0, 0, 2, 3: the origin moves and the size stays.
  EXPECT_EQ(pwbytes::GetI16BE(p + 2), 0);
  EXPECT_EQ(pwbytes::GetI16BE(p + 4), 0);
  EXPECT_EQ(pwbytes::GetI16BE(p + 6), 2);
  EXPECT_EQ(pwbytes::GetI16BE(p + 8), 3);
  EXPECT_EQ(qdtest::RasterPictureImage(picture).size(), QSize(3, 2));
  pwml_KillPicture(picture);
}

TEST_F(PictureKeying, AnEmptyFrameOrAShortHandleKeepsThePicture) {
  struct Row {
    const char* name;
    Size bytes;
    Rect frame;
  } rows[] = {
      {"empty frame", 12, Rect{5, 5, 5, 9}},
      {"inverted frame", 12, Rect{9, 5, 5, 9}},
      {"under 10 bytes", 9, Rect{0, 0, 4, 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Handle h = pwml_NewHandleClear(row.bytes);
    auto* p = reinterpret_cast<uint8_t*>(*h);
    const int16_t sides[4] = {row.frame.top, row.frame.left, row.frame.bottom, row.frame.right};
    // Writes only the sides that fit whole. With 9 bytes the right side would end at byte 10, so
    // it is left out and the handle is too short to hold a frame.
    for (int i = 0; i < 4 && 2 + 2 * i + 2 <= row.bytes; ++i) pwbytes::PutU16BE(p + 2 + 2 * i, uint16_t(sides[i]));
    PicHandle picture = reinterpret_cast<PicHandle>(h);
    EXPECT_EQ(MakeTransparentPicture(&picture), 0);
    // A refusal leaves the same handle at the same size, and the test still owns it and disposes
    // of it.
    EXPECT_EQ(picture, reinterpret_cast<PicHandle>(h));
    EXPECT_EQ(pwml_GetHandleSize(h), row.bytes);
    pwml_DisposeHandle(h);
  }
  EXPECT_EQ(MakeTransparentPicture(nullptr), 0);
}

TEST(CodecDescriptions, EachEncoderIsDescribedWithItsOwnTexts) {
  const std::vector<CodecDescription> list = ImageEncoderDescriptions();
  struct Row {
    const char16_t* mime;
    const char16_t* name;
    const char16_t* format;
    const char16_t* extension;
  } rows[] = {
      {u"image/bmp", u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE"},
      {u"image/jpeg", u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF"},
      {u"image/gif", u"Built-in GIF Codec", u"GIF", u"*.GIF"},
      {u"image/tiff", u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF"},
      {u"image/png", u"Built-in PNG Codec", u"PNG", u"*.PNG"},
  };
  // Stops here on a wrong count, because the checks below index the list by row.
  ASSERT_EQ(list.size(), std::size(rows));
  // Copies outlive the list and each other.
  std::vector<CodecDescription> copies;
  for (const CodecDescription& d : list) copies.push_back(d);
  // Moves the first description to the end, so copies[4] holds row 0 and copies[0] holds row 1;
  // the index below undoes this with (i + 4) % 5. Growing and shifting the vector puts the
  // descriptions through further copies or moves.
  copies.push_back(copies.front());
  copies.erase(copies.begin());
  for (size_t i = 0; i < std::size(rows); ++i) {
    const CodecDescription& d = copies[(i + std::size(rows) - 1) % std::size(rows)];
    SCOPED_TRACE(i);
    EXPECT_EQ(d.MimeType(), rows[i].mime);
    EXPECT_EQ(d.CodecName(), rows[i].name);
    EXPECT_EQ(d.FormatDescription(), rows[i].format);
    EXPECT_EQ(d.FilenameExtension(), rows[i].extension);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(d.Info().MimeType)), rows[i].mime);
    // Compares addresses, not text: the pointers in Info must lead to the strings of this very
    // copy, or they would dangle once the description it was copied from is gone.
    EXPECT_EQ(reinterpret_cast<const char16_t*>(d.Info().CodecName), d.CodecName().c_str());
    EXPECT_EQ(d.Info().Clsid, list[i].Info().Clsid);
    EXPECT_EQ(d.Info().Flags, list[i].Info().Flags);
    EXPECT_EQ(d.Info().SigCount, list[i].Info().SigCount);
  }
  EXPECT_EQ(list[3].Info().Clsid, pwgdiplus::kTiffEncoderClsid);
}

}  // namespace

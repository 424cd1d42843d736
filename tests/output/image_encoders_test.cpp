/*
 * Checks the image encoders by writing small pictures and reading them back with other code:
 * giflib for GIF and Qt's image reader for the rest. The codec list is fetched first, and its
 * class ids then choose the encoder in the round trip, so the order of the list matters to the
 * tables of expected values. Lossless results must match exactly, while JPEG and a GIF with too
 * many colours get a tolerance. Refused calls must report their status and leave the output bytes
 * alone.
 */
#include "platform/gdiplus/image_codecs.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using namespace pwgdiplus;

// Six colours a pixel apart, so that a reader that mixes them up is caught.
QImage ThreeByTwo() {
  QImage image(3, 2, QImage::Format_ARGB32);
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(0, 0, 255),
                          qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 120, 40)};
  // Filled row by row: i = 5 lands at x 5 % 3 = 2, y 5 / 3 = 1.
  for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, colours[i]);
  return image;
}

// Fetches the list in the two steps the interface asks for: first the count and size in bytes,
// then the entries into a block of that size. info points into block, as do the texts of the
// entries, so block must neither be resized nor go away while they are in use.
struct Codecs {
  std::vector<uint8_t> block;
  ImageCodecInfo* info = nullptr;
  UINT count = 0;
  Codecs() {
    UINT size = 0;
    EXPECT_EQ(GetImageEncodersSize(&count, &size), Ok);
    block.resize(size);
    info = reinterpret_cast<ImageCodecInfo*>(block.data());
    EXPECT_EQ(GetImageEncoders(count, size, info), Ok);
  }
};

// The read callback for giflib. UserData is the QBuffer handed to DGifOpen, and a return below
// count tells giflib that the data has run out.
int ReadFromBuffer(GifFileType* gif, GifByteType* out, int count) {
  auto* buffer = static_cast<QBuffer*>(gif->UserData);
  return int(buffer->read(reinterpret_cast<char*>(out), count));
}

// The pixels of the first image of GIF bytes, read with giflib.
QImage ReadGif(const QByteArray& bytes) {
  // QBuffer wants an array it may modify, so it gets a copy, which has to live as long as the
  // buffer.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  int error = 0;
  GifFileType* gif = DGifOpen(&buffer, &ReadFromBuffer, &error);
  if (!gif) return QImage();
  QImage image;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& frame = gif->SavedImages[0];
    // A frame's own colour map takes precedence over the one shared by the whole file.
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    const int w = frame.ImageDesc.Width, h = frame.ImageDesc.Height;
    image = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The raster is one index per pixel, row after row without padding, so pixel (2, 1) of a
        // picture 3 wide is byte 5.
        const GifColorType c = map->Colors[frame.RasterBits[y * w + x]];
        image.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
      }
  }
  // Closing frees the frames and maps, so the pixels must have been copied into the QImage by now.
  DGifCloseFile(gif, &error);
  return image;
}

// Gives a null image when the bytes cannot be decoded, which a caller notices by its size.
QImage ReadQt(const QByteArray& bytes, const char* format) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  return reader.read();
}

// JPEG keeps brightness at full resolution but halves colour, so its pixels are compared by grey.
int MaxGreyDifference(const QImage& a, const QImage& b) {
  // Takes the worst pixel rather than an average, so one wrong pixel is enough to fail. The walk
  // follows a's size, so b must be at least as large; the caller asserts equal sizes first.
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) worst = std::max(worst, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
  return worst;
}

// The largest difference in a single channel, not their sum: (255, 0, 0) against (250, 10, 3)
// gives 10. Alpha is not compared.
int MaxDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

// The rows stand in the order the list must have, because they are compared by position.
TEST(ImageEncoders, TheFixedListInItsOrder) {
  Codecs codecs;
  ASSERT_EQ(codecs.count, 5u);
  struct Row {
    const CLSID* clsid;
    const char16_t* description;
    const char16_t* patterns;
    const char16_t* mime;
  };
  const Row rows[] = {{&kBmpEncoderClsid, u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"},
                      {&kJpegEncoderClsid, u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
                      {&kGifEncoderClsid, u"GIF", u"*.GIF", u"image/gif"},
                      {&kTiffEncoderClsid, u"TIFF", u"*.TIF;*.TIFF", u"image/tiff"},
                      {&kPngEncoderClsid, u"PNG", u"*.PNG", u"image/png"}};
  for (int i = 0; i < 5; ++i) {
    const ImageCodecInfo& c = codecs.info[i];
    EXPECT_TRUE(c.Clsid == *rows[i].clsid) << i;
    EXPECT_EQ(QString::fromUtf16(c.FormatDescription), QString::fromUtf16(rows[i].description));
    EXPECT_EQ(QString::fromUtf16(c.FilenameExtension), QString::fromUtf16(rows[i].patterns));
    EXPECT_EQ(QString::fromUtf16(c.MimeType), QString::fromUtf16(rows[i].mime));
    EXPECT_TRUE(c.Flags & ImageCodecFlagsEncoder);
    EXPECT_EQ(c.DllName, nullptr);
    // Every text and signature lies inside the caller's block.
    const auto* begin = codecs.block.data();
    const auto* end = begin + codecs.block.size();
    // Checks that each pointer starts inside the block, the end itself excluded.
    for (const void* p : {static_cast<const void*>(c.CodecName), static_cast<const void*>(c.MimeType),
                          static_cast<const void*>(c.SigPattern), static_cast<const void*>(c.SigMask)})
      EXPECT_TRUE(p >= begin && p < end) << i;
  }
  UINT count = 0, size = 0;
  GetImageEncodersSize(&count, &size);
  // The exact count and size are required as a minimum: one byte or one entry less is refused.
  EXPECT_EQ(GetImageEncoders(count, size - 1, codecs.info), InvalidParameter);
  EXPECT_EQ(GetImageEncoders(count - 1, size, codecs.info), InvalidParameter);
}

TEST(ImageEncoders, EachWritesAThreeByTwoImageThatReadsBack) {
  Codecs codecs;
  const QImage image = ThreeByTwo();
  ULONG quality = 100;
  // The parameter holds only a pointer to quality, so that variable must outlive the encoding. The
  // same block goes to every encoder, and those other than JPEG must accept it as well.
  EncoderParameters params{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
  struct Row {
    const char* format;  // null: giflib
    int tolerance;
    bool grey;
  };
  // Row i belongs to codec i of the list. Six colours fit in a GIF's colour table, so GIF must be
  // exact here like the other lossless formats.
  const Row rows[] = {{"bmp", 0, false}, {"jpeg", 24, true}, {nullptr, 0, false},
                      {"tiff", 0, false}, {"png", 0, false}};
  for (int i = 0; i < 5; ++i) {
    QByteArray bytes;
    ASSERT_EQ(EncodeImage(image, codecs.info[i].Clsid, &params, &bytes), Ok) << i;
    const ImageCodecInfo& c = codecs.info[i];
    bool signed_ = false;
    // The signatures lie back to back, SigSize bytes each, so number s starts at s * SigSize. The
    // file has to begin with one of them.
    for (DWORD s = 0; s < c.SigCount; ++s)
      signed_ |= bytes.startsWith(QByteArray(reinterpret_cast<const char*>(c.SigPattern) + s * c.SigSize,
                                             int(c.SigSize)));
    EXPECT_TRUE(signed_) << i;
    const QImage back = rows[i].format ? ReadQt(bytes, rows[i].format) : ReadGif(bytes);
    ASSERT_EQ(back.size(), image.size()) << i;
    const int difference = rows[i].grey ? MaxGreyDifference(back, image) : MaxDifference(back, image);
    EXPECT_LE(difference, rows[i].tolerance) << i;
  }
}

TEST(ImageEncoders, JpegTakesTheQualityParameter) {
  QImage image(32, 32, QImage::Format_RGB32);
  // Green wraps round at 256, for example 31 * 31 = 961 becomes 193. The jumps this makes are
  // detail that costs a JPEG many bytes at high quality and is dropped at low quality, so the
  // sizes differ clearly.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) image.setPixel(x, y, qRgb(x * 8, (x * y) & 0xFF, y * 8));
  auto encoded = [&](ULONG quality) {
    EncoderParameters params{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
    QByteArray bytes;
    EXPECT_EQ(EncodeImage(image, kJpegEncoderClsid, &params, &bytes), Ok);
    return bytes.size();
  };
  EXPECT_GT(encoded(100), encoded(5));
}

TEST(ImageEncoders, GifOfManyColoursTakesTheColourCube) {
  QImage image(20, 20, QImage::Format_RGB32);
  // Red depends on x alone and green on y alone, so all 400 pixels have different colours. A GIF's
  // table holds at most 256, so some must change, by no more than 26 in a channel.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) image.setPixel(x, y, qRgb(x * 13, y * 13, (x + y) * 6));
  QByteArray bytes;
  ASSERT_EQ(EncodeImage(image, kGifEncoderClsid, nullptr, &bytes), Ok);
  const QImage back = ReadGif(bytes);
  ASSERT_EQ(back.size(), image.size());
  EXPECT_LE(MaxDifference(back, image), 26);
}

// The first two refused calls are given the same array, and its old content must survive both. An
// unknown class id and an unusable argument have different statuses.
TEST(ImageEncoders, RefusalsAndFiles) {
  QByteArray bytes = "kept";
  const CLSID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(EncodeImage(ThreeByTwo(), unknown, nullptr, &bytes), FileNotFound);
  EXPECT_EQ(EncodeImage(QImage(), kPngEncoderClsid, nullptr, &bytes), InvalidParameter);
  EXPECT_EQ(EncodeImage(ThreeByTwo(), kPngEncoderClsid, nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(bytes, QByteArray("kept"));

  const QString path = pwtest::TempRoot() + QStringLiteral("/encoded.png");
  ASSERT_EQ(SaveImageFile(ThreeByTwo(), path, kPngEncoderClsid, nullptr), Ok);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(MaxDifference(ReadQt(file.readAll(), "png"), ThreeByTwo()), 0);
  file.close();
  // The folder is never made, so the file cannot be opened; that is reported as Win32Error, apart
  // from the statuses for bad arguments.
  const QString nowhere = pwtest::TempRoot() + QStringLiteral("/no such folder/encoded.png");
  EXPECT_EQ(SaveImageFile(ThreeByTwo(), nowhere, kPngEncoderClsid, nullptr), Win32Error);
  QFile::remove(path);
}

}  // namespace

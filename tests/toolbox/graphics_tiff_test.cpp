/*
 * Sends a six-pixel picture out through the TIFF exporter and back through the importer, then
 * checks two refusals. The fixture opens either component by type. One handle links both halves of
 * the round trip: the exporter fills it, Qt's own reader judges the bytes, and the importer reads
 * the same handle, so a failing check shows which side went wrong. The refusals cover data that is
 * not TIFF and a lookup by file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/toolbox/quickdraw_fixture.h"
#include "tests/toolbox/raster_picture.h"

namespace {

using qdtest::QuickDrawTest;

class TiffComponents : public QuickDrawTest {
 protected:
  // A failed open is recorded but does not stop the test, so the round trip asserts on the
  // returned instance before using it.
  ComponentInstance Open(OSType type) {
    ComponentInstance ci = nullptr;
    EXPECT_EQ(pwml_OpenADefaultComponent(type, kQTFileTypeTIFF, &ci), 0);
    return ci;
  }
};

// A 3 x 2 world: opaque red, green, blue over transparent white, half-covered grey, black.
GWorldPtr ColourWorld() {
  const Rect frame{0, 0, 2, 3};
  GWorldPtr world = nullptr;
  EXPECT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &frame, nullptr, nullptr, 0), 0);
  const uint32_t pixels[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF, 0x80808080, 0xFF000000};
  const CGrafPort* port = reinterpret_cast<CGrafPort*>(world);
  // Pixels fill row by row: index 4 lands at x = 1, y = 1, which is the half-covered grey checked
  // later.
  for (int i = 0; i < 6; ++i) qdtest::SetPixel32(port, i % 3, i / 3, pixels[i]);
  return world;
}

TEST_F(TiffComponents, AWorldExportsAsTiffAndImportsBackWithItsAlpha) {
  GWorldPtr world = ColourWorld();
  ComponentInstance exporter = Open(GraphicsExporterComponentType);
  ASSERT_NE(exporter, nullptr);
  Handle out = pwml_NewHandle(0);
  EXPECT_EQ(pwml_GraphicsExportSetDepth(exporter, 32), 0);
  EXPECT_EQ(pwml_GraphicsExportSetInputGWorld(exporter, world), 0);
  EXPECT_EQ(pwml_GraphicsExportSetOutputHandle(exporter, out), 0);
  uint32_t size = 0;
  ASSERT_EQ(pwml_GraphicsExportDoExport(exporter, &size), 0);
  EXPECT_EQ(pwml_CloseComponent(exporter), 0);
  pwml_DisposeGWorld(world);
  // The handle started at zero bytes and its block may have moved as it grew, so *out is read
  // after the export.
  const QByteArray tiff(*out, qsizetype(pwml_GetHandleSize(out)));
  EXPECT_EQ(size, uint32_t(tiff.size()));
  // TIFF opens with II or MM for its byte order, and either is accepted.
  EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM"));
  // Read by Qt's own reader, the file holds the world's pixels, alpha and all.
  const QImage read = QImage::fromData(tiff, "TIFF").convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(read.size(), QSize(3, 2));
  EXPECT_EQ(read.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(read.pixel(2, 0), 0xFF0000FFu);
  // Where coverage is partial or absent, alpha alone is compared, so rounding of the colour
  // beneath it cannot fail the test.
  EXPECT_EQ(qAlpha(read.pixel(0, 1)), 0);
  EXPECT_EQ(qAlpha(read.pixel(1, 1)), 0x80);

  ComponentInstance importer = Open(GraphicsImporterComponentType);
  ASSERT_NE(importer, nullptr);
  EXPECT_EQ(pwml_GraphicsImportSetDataHandle(importer, out), 0);
  ImageDescriptionHandle description = nullptr;
  ASSERT_EQ(pwml_GraphicsImportGetImageDescription(importer, &description), 0);
  EXPECT_EQ((*description)->width, 3);
  EXPECT_EQ((*description)->height, 2);
  EXPECT_EQ((*description)->depth, 32);
  pwml_DisposeHandle(reinterpret_cast<Handle>(description));
  PicHandle picture = nullptr;
  ASSERT_EQ(pwml_GraphicsImportGetAsPicture(importer, &picture), 0);
  const QImage pixels = qdtest::RasterPictureImage(picture);
  ASSERT_EQ(pixels.size(), QSize(3, 2));
  EXPECT_EQ(pixels.pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(pixels.pixel(0, 1), 0x00FFFFFFu);
  EXPECT_EQ(pixels.pixel(2, 1), 0xFF000000u);
  pwml_KillPicture(picture);
  EXPECT_EQ(pwml_CloseComponent(importer), 0);
  pwml_DisposeHandle(out);
}

TEST_F(TiffComponents, DataThatIsNoTiffGivesNoPicture) {
  Handle data = pwml_NewHandle(8);
  std::memcpy(*data, "BM\0\0\0\0\0\0", 8);
  ComponentInstance importer = Open(GraphicsImporterComponentType);
  EXPECT_EQ(pwml_GraphicsImportSetDataHandle(importer, data), 0);
  // Starts as a non-null pointer, so that null afterwards proves the failing call cleared it.
  PicHandle picture = reinterpret_cast<PicHandle>(data);
  EXPECT_NE(pwml_GraphicsImportGetAsPicture(importer, &picture), 0);
  EXPECT_EQ(picture, nullptr);
  ImageDescriptionHandle description = nullptr;
  EXPECT_NE(pwml_GraphicsImportGetImageDescription(importer, &description), 0);
  pwml_CloseComponent(importer);
  pwml_DisposeHandle(data);
}

TEST_F(TiffComponents, ALookupByFileNeverOpensThem) {
  QTemporaryDir dir;
  const QString path = dir.filePath("picture.tif");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The length is passed because the signature ends in a zero byte.
  file.write("II*\0", 4);
  file.close();
  FSSpec location{};
  const QByteArray bytes = path.toUtf8();
  // The name is a counted string: byte 0 holds the length in UTF-8 bytes, and the path follows
  // from byte 1.
  location.name[0] = uint8_t(bytes.size());
  std::memcpy(location.name + 1, bytes.constData(), size_t(bytes.size()));
  ComponentInstance out = nullptr;
  EXPECT_EQ(pwml_GetGraphicsImporterForFile(&location, &out), componentUnknownErr);
  EXPECT_EQ(out, nullptr);
}

}  // namespace

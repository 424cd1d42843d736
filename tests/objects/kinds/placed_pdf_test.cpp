#include "objects/kinds/placed_pdf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <string>

#include "objects/kinds/box_shapes.h"
#include "tests/objects/kinds/picture_fixture.h"

namespace {

using pwtest::PictureLog;
using pwtest::Px;

std::string gPdfBytes;

// The rasteriser's stand-in: keeps what the PDF file held and writes a 40 x 20 image, red on the
// left, blue on the right, at 96 dpi.
void WriteHalves(const char* imagePath) {
  QFile pdf(QString::fromStdString(PictureLog().rasterisedFrom));
  gPdfBytes = pdf.open(QIODevice::ReadOnly) ? pdf.readAll().toStdString() : std::string();
  QImage image(40, 20, QImage::Format_RGB32);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 20; ++y) image.setPixelColor(x, y, x < 20 ? QColor(Qt::red) : QColor(Qt::blue));
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  QImageWriter(QString::fromUtf8(imagePath), "tiff").write(image);
}

class PlacedPDF : public pwtest::PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    gPdfBytes.clear();
    PictureLog().writeRaster = WriteHalves;
    PictureLog().rasteriseAnswer = 0;
  }
  // A kind 75 object of a preview and PDF bytes.
  int16_t AddPDF(LRect bounds, const std::string& preview, const std::string& pdf) {
    const int16_t i = Add(bounds, kKindPlacedPDF, PDFObjectProc, nullptr, 1);
    const std::string bytes = preview + pdf;
    Handle h = pwml_NewHandle(Size(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    At(i)->data = pwbytes::ToSlot(h);
    At(i)->data2 = uint32_t(preview.size());
    return i;
  }
  bool Red(int x, int y) const { return At(x, y).red() > 200 && At(x, y).blue() < 60; }
  bool Blue(int x, int y) const { return At(x, y).blue() > 200 && At(x, y).red() < 60; }
  bool NoTempFiles() const { return !QFile::exists(PlacedPDFTempPath()) && !QFile::exists(PlacedPDFImagePath()); }
};

// The PDF bytes after the preview go to the converter; its image is drawn at the object's origin
// at its own size, times the zoom; both temporary files are gone afterwards.
TEST_F(PlacedPDF, TheRasterIsDrawnAtItsOwnSizeTimesTheZoom) {
  const struct {
    int16_t numerator, denominator;
    int width;
  } cases[] = {{1, 1, 40}, {2, 1, 80}};
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    Record()->zoomNumerator = c.numerator;
    Record()->zoomDenominator = c.denominator;
    // At 2:1 the page's 30 pixels are 60 on the window.
    const int16_t i = AddPDF(Px(30 / c.numerator, 50 / c.numerator, 100, 200), "PREVIEW", "%PDF-1.4 body");
    ASSERT_EQ(Draw(i), 1);
    EXPECT_EQ(gPdfBytes, "%PDF-1.4 body");
    const int left = 50, top = 30;
    EXPECT_TRUE(Red(left + 2, top + 2)) << c.width;
    EXPECT_TRUE(Blue(left + c.width - 3, top + c.width / 2 - 3)) << c.width;
    EXPECT_TRUE(IsWhite(left + c.width + 2, top + 5)) << c.width;
    EXPECT_TRUE(IsWhite(left + 5, top + c.width / 2 + 2)) << c.width;
    EXPECT_TRUE(NoTempFiles());
    DeleteObjectAt(port_, list_, i, 0);
  }
  Record()->zoomNumerator = Record()->zoomDenominator = 1;
}

// A failed conversion draws nothing, leaves no temporary file, and the object can still be hit.
TEST_F(PlacedPDF, AFailedConversionDrawsNothing) {
  PictureLog().rasteriseAnswer = -1;
  PictureLog().writeRaster = nullptr;
  const int16_t i = AddPDF(Px(30, 50, 100, 200), "", "%PDF-1.4 body");
  ASSERT_EQ(Draw(i), 1);
  EXPECT_EQ(PictureLog().rasterisedFrom, PlacedPDFTempPath().toStdString());
  EXPECT_EQ(ChangedPixels(), 0);
  EXPECT_TRUE(NoTempFiles());
  At(i)->attributes[0] = 2;
  EXPECT_GT(HitAt(i, pwtest::PxPt(60, 100)), 0);
}

// Without data, or in feedback, the fallback draws: the rectangle object, or the feedback fill.
TEST_F(PlacedPDF, TheFallbackStandsInWithoutDataOrInFeedback) {
  const int16_t empty = Add(Px(30, 50, 100, 200), kKindPlacedPDF, PDFObjectProc, nullptr, 3);
  AttributesOf(empty)->fillColor = pwtest::kGreen;
  ASSERT_EQ(Draw(empty), 1);
  EXPECT_EQ(At(100, 60), QColor(Qt::green)) << "drawn as a filled rectangle";
  EXPECT_TRUE(PictureLog().rasterisedFrom.empty()) << "nothing was converted";

  // The feedback fill is QuickDraw's: an offscreen world stands for the window's pixels.
  const Rect bounds{0, 0, 300, 400};
  GWorldPtr world = nullptr;
  ASSERT_EQ(pwml_QTNewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
  pwml_EraseRect(&bounds);
  const HDC worldDC = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  const int16_t i = AddPDF(Px(30, 50, 100, 200), "", "%PDF-1.4 body");
  At(i)->flags |= kObjFeedbackFlag;
  ASSERT_EQ(Draw(i), 1);
  EXPECT_EQ(GetPixel(worldDC, 100, 60) & 0xFFFFFF, 0u) << "the feedback fill";
  EXPECT_EQ(GetPixel(worldDC, 45, 60) & 0xFFFFFF, 0xFFFFFFu);
  pwml_MacSetPort(port_);
  pwml_DisposeGWorld(world);
  EXPECT_TRUE(PictureLog().rasterisedFrom.empty());
}

TEST_F(PlacedPDF, PostScriptWritesNothing) {
  const int16_t i = AddPDF(Px(30, 50, 100, 200), "", "%PDF-1.4 body");
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_EQ(Send(i, kObjMsgSetAttributes), 1);
  EXPECT_TRUE(sink_.lines.empty());
}

}  // namespace

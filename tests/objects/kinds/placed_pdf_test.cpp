#include "objects/kinds/placed_pdf.h"

#include <gtest/gtest.h>

#include <QDir>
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

// The renderer's stand-in: keeps the bytes it was given and makes the page's picture, 40 x 20
// pixels at 96 dpi, red on the left, blue on the right, at the resolution asked.
int gRenders = 0;
QImage MakeHalves(double dpi) {
  ++gRenders;
  gPdfBytes = PictureLog().rasterisedFrom;
  const int w = int(40 * dpi / 96 + 0.5), h = int(20 * dpi / 96 + 0.5);
  QImage image(w, h, QImage::Format_RGB32);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) image.setPixelColor(x, y, x < w / 2 ? QColor(Qt::red) : QColor(Qt::blue));
  image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
  return image;
}

class PlacedPDF : public pwtest::PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    gPdfBytes.clear();
    gRenders = 0;
    tempFiles_ = QDir::temp().entryList(QDir::Files);
    PictureLog().makeRaster = MakeHalves;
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
  bool NoTempFiles() const { return QDir::temp().entryList(QDir::Files) == tempFiles_; }
  QStringList tempFiles_;
};

// The PDF bytes after the preview are rendered at 96 dpi times the zoom; the picture is drawn at
// the object's origin at its own size, so twice as large at 2:1; a repaint at the same zoom
// renders nothing again, and nothing is written to the temporary folder.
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
    gRenders = 0;
    ASSERT_EQ(Draw(i), 1);
    EXPECT_EQ(gPdfBytes, "%PDF-1.4 body");
    EXPECT_DOUBLE_EQ(PictureLog().renderedDpi, 96.0 * c.numerator / c.denominator);
    ASSERT_EQ(Draw(i), 1);
    EXPECT_EQ(gRenders, 1) << "the kept picture is drawn again";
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
  PictureLog().makeRaster = nullptr;
  const int16_t i = AddPDF(Px(30, 50, 100, 200), "", "%PDF-1.4 body");
  ASSERT_EQ(Draw(i), 1);
  EXPECT_EQ(PictureLog().rasterisedFrom, "%PDF-1.4 body");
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

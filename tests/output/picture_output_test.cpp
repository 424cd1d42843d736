// Picture objects through the real output: a PDF page with the picture as a JPEG image, read back
// by poppler, and an EPS page with the picture as image samples, rendered by Ghostscript.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>

#include <string>
#include <vector>

#include "core/window_records.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/kinds/epsf.h"
#include "model/current_graphics.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/placed_pdf.h"
#include "objects/kinds/picture_services.h"
#include "output/eps_document.h"
#include "output/pdf_driver.h"
#include "output/picture_output.h"
#include "tests/output/pdf_job_fixture.h"
#include "tests/output/two_page_pdf.h"
#include "platform/uisink/uisink.h"
#include "tests/output/eps_render.h"
#include "tests/output/ps_job_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace pwoutput;

// Left half red, right half blue, w x h pixels.
PicHandle Halves(int w, int h) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = pixels.data() + (size_t(y) * w + x) * 4;
      const bool red = x < w / 2;
      p[0] = red ? 0 : 0xFF;
      p[2] = red ? 0xFF : 0;
      p[3] = 0xFF;
    }
  const Rect frame{0, 0, int16_t(h), int16_t(w)};
  return reinterpret_cast<PicHandle>(PWML_RasterPicture(&frame, pixels.data(), size_t(w) * 4));
}

int16_t AddPictureObject(pwtest::PageFixture& page, LRect bounds, PicHandle picture) {
  (void)page;
  const int16_t i = SetObjectKindAndProc(nullptr, GetPortObjectList(gDrawingPort), kKindImage,
                                         ObjectProcId(PictureObjectProc));
  ObjectRecord* r = ObjectRecordAt(GetPortObjectList(gDrawingPort), i);
  r->bounds = r->geometry = bounds;
  r->data = pwbytes::ToSlot(reinterpret_cast<Handle>(picture));
  r->attributes[0] = r->attributes[1] = 1;
  return i;
}

// A 72 x 36 point page with a red square in its left half.
std::string SmallPdf() {
  const char* content = "1 0 0 rg 0 0 36 36 re f\n";
  std::string body = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& text) {
    offsets.push_back(body.size());
    body += std::to_string(offsets.size()) + " 0 obj\n" + text + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 36] /Contents 4 0 R >>");
  object("<< /Length " + std::to_string(std::strlen(content)) + " >>\nstream\n" + content + "endstream");
  const size_t xref = body.size();
  body += "xref\n0 5\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    body += line;
  }
  body += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return body;
}

bool Reddish(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool Bluish(QColor c) { return c.blue() > 200 && c.green() < 60 && c.red() < 60; }
bool White(QColor c) { return c.red() > 245 && c.green() > 245 && c.blue() > 245; }

class PicturePdf : public pwtest::PdfJobFixture {
 protected:
  void SetUp() override {
    PdfJobFixture::SetUp();
    SetScreenDpiX(96);
    gDrawingPort = port_;
  }
  void TearDown() override {
    gDrawingPort = nullptr;
    SetScreenDpiX(0);
    PdfJobFixture::TearDown();
  }
};

// The picture lands on its object's rectangle: 40 to 200 by 40 to 120 pixels are 30 to 150 by 30
// to 90 points, and back at 96 dpi the same pixels.
TEST_F(PicturePdf, ThePictureIsAJpegImageOverItsRectangle) {
  Begin(Rect{0, 0, 200, 300});
  AddPictureObject(*this, pwtest::Px(40, 40, 120, 200), Halves(32, 16));
  ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
  const std::vector<std::string> ops = Ops();
  const std::vector<std::string> want{"% Picture", "q", "1 0 0 -1 0 0 cm"};
  ASSERT_GE(ops.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + 3), want);
  EXPECT_EQ(ops[3], "q") << "the image's own matrix";
  EXPECT_EQ(ops[4], "120 0 0 60 30 -90 cm");
  EXPECT_EQ(ops.back(), "Q");
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
  EXPECT_NE(FileBytes().indexOf("/DCTDecode"), -1);
  const QImage page = Render(96);
  ASSERT_EQ(page.size(), QSize(400, 267));
  EXPECT_TRUE(Reddish(page.pixelColor(60, 80)));
  EXPECT_TRUE(Bluish(page.pixelColor(180, 80)));
  EXPECT_TRUE(Reddish(page.pixelColor(43, 43))) << "the top-left corner";
  EXPECT_TRUE(Bluish(page.pixelColor(196, 116))) << "the bottom-right corner";
  EXPECT_TRUE(White(page.pixelColor(36, 80)) && White(page.pixelColor(204, 80)));
  EXPECT_TRUE(White(page.pixelColor(100, 36)) && White(page.pixelColor(100, 124)));
}

class PictureEps : public pwtest::PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    gs_ = QStandardPaths::findExecutable(QStringLiteral("gs"));
    SetScreenDpiX(96);
    gDrawingPort = port_;
    Record()->pageHeight = 72 * 256;
    Record()->pageWidth = 72 * 256;
  }
  void TearDown() override {
    gDrawingPort = nullptr;
    SetScreenDpiX(0);
    PSJobFixture::TearDown();
  }
  QString gs_;
};

// Through the EPS writer the picture goes out as DoColorImage samples on its rectangle: 24 to 72
// by 24 to 48 pixels are 18 to 54 by 18 to 36 points.
TEST_F(PictureEps, ThePictureIsImageSamplesOverItsRectangle) {
  const int16_t i = AddPictureObject(*this, pwtest::Px(24, 24, 48, 72), Halves(8, 4));
  context_.areaLRect = LRect{0, 0, 72 * 256, 72 * 256};
  EPSDriverProc(kDriverBeginDocument, port_, &context_);
  ASSERT_EQ(SendObjectMessage(port_, GetPortObjectList(port_), i, kObjMsgPostScript), 1);
  EPSDriverProc(kDriverFinish, port_, &context_);
  const std::string text = Out();
  // The rectangle's width, height, left and top in points, then the samples' columns and rows.
  EXPECT_NE(text.find("% Picture\r/tsave save def\r36 18 18 18 192 96 8 DoColorImage\r"), std::string::npos);
  EXPECT_NE(text.find("tsave restore\r"), std::string::npos);
  if (gs_.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
  QImage page;
  ASSERT_NO_FATAL_FAILURE(pwtest::RenderEps(gs_, text, "picture-eps", 96, &page));
  ASSERT_EQ(page.size(), QSize(96, 96));
  EXPECT_TRUE(Reddish(page.pixelColor(30, 36)));
  EXPECT_TRUE(Bluish(page.pixelColor(66, 36)));
  EXPECT_TRUE(White(page.pixelColor(20, 36)) && White(page.pixelColor(76, 36)));
  EXPECT_TRUE(White(page.pixelColor(48, 20)) && White(page.pixelColor(48, 52)));
}

// An EPS object's file is passed through, scaled from its bounding box onto the object's drawn
// bounds: the file's box filled red lands on 18 to 54 by 18 to 36 points.
TEST_F(PictureEps, AnEpsFileIsPlacedOnItsBounds) {
  const std::string file =
      "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 10 20 82 56\r%%EndComments\r1 0 0 setrgbcolor 10 20 72 36 rectfill\r";
  Handle ps = pwml_NewHandle(Size(file.size()));
  std::memcpy(*ps, file.data(), file.size());
  ASSERT_EQ(NewEPSFObject(port_, ps, nullptr, 0), 1);
  const int16_t i = ObjectListHeaderOf(GetPortObjectList(port_))->tail;
  ObjectRecordAt(GetPortObjectList(port_), i)->bounds = pwtest::Px(24, 24, 48, 72);
  context_.areaLRect = LRect{0, 0, 72 * 256, 72 * 256};
  EPSDriverProc(kDriverBeginDocument, port_, &context_);
  ASSERT_EQ(SendObjectMessage(port_, GetPortObjectList(port_), i, kObjMsgPostScript), 1);
  EPSDriverProc(kDriverFinish, port_, &context_);
  const std::string text = Out();
  const size_t begin = text.find("% EPS\rBeginEPSF\r");
  ASSERT_NE(begin, std::string::npos);
  EXPECT_NE(text.find(file, begin), std::string::npos) << "the file as it stands";
  EXPECT_NE(text.find("EndEPSF\r", begin), std::string::npos);
  if (gs_.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
  QImage page;
  ASSERT_NO_FATAL_FAILURE(pwtest::RenderEps(gs_, text, "picture-epsf", 96, &page));
  ASSERT_EQ(page.size(), QSize(96, 96));
  EXPECT_TRUE(Reddish(page.pixelColor(26, 26)) && Reddish(page.pixelColor(69, 45)));
  EXPECT_TRUE(White(page.pixelColor(21, 36)) && White(page.pixelColor(75, 36)));
  EXPECT_TRUE(White(page.pixelColor(48, 21)) && White(page.pixelColor(48, 51)));
}

// Poppler renders the first page of PDF bytes in memory at the resolution asked, which the image
// records; bytes that are no PDF give a non-zero answer and leave the image alone.
TEST(PictureRaster, ThePdfBytesRenderInMemory) {
  const std::string body = SmallPdf();
  const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
  struct Row {
    double dpi;
    QSize size;
  };
  for (const Row& row : {Row{96, QSize(96, 48)}, Row{192, QSize(192, 96)}}) {
    QImage image;
    ASSERT_EQ(RenderPDFPage(bytes, int32_t(body.size()), row.dpi, &image), 0) << row.dpi;
    ASSERT_EQ(image.size(), row.size);
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, row.dpi, 0.1);
    EXPECT_TRUE(Reddish(image.pixelColor(row.size.width() / 5, row.size.height() / 2)));
    EXPECT_TRUE(White(image.pixelColor(row.size.width() * 3 / 4, row.size.height() / 2)));
  }
  QImage untouched(3, 3, QImage::Format_RGB32);
  const std::string junk = "not a pdf";
  EXPECT_NE(RenderPDFPage(reinterpret_cast<const uint8_t*>(junk.data()), int32_t(junk.size()), 96, &untouched), 0);
  EXPECT_EQ(untouched.size(), QSize(3, 3));
}

// A placed PDF object draws its first page through Poppler over its rectangle at 96 dpi.
class PlacedPdfDrawing : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // A temporary folder of the test's own, which nothing else writes to meanwhile.
    savedTmp_ = qgetenv("TMPDIR");
    ASSERT_TRUE(tmp_.isValid());
    qputenv("TMPDIR", tmp_.path().toUtf8());
    tempFiles_ = QDir::temp().entryList(QDir::Files);
    ResetPlacedPDFImages();
    SetScreenDpiX(96);
    gDrawingPort = port_;
    graphics_ = new pwgdiplus::Graphics(&image_);
    PushCurrentGraphics(graphics_);
  }
  void TearDown() override {
    PopCurrentGraphics();
    delete graphics_;
    gDrawingPort = nullptr;
    SetScreenDpiX(0);
    if (savedTmp_.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTmp_);
    PageFixture::TearDown();
  }
  pwgdiplus::Graphics* graphics_ = nullptr;
  QTemporaryDir tmp_;
  QByteArray savedTmp_;
  QStringList tempFiles_;
};

TEST_F(PlacedPdfDrawing, TheFirstPageIsDrawnOverTheObject) {
  const std::string pdf = SmallPdf();
  const int16_t i = Add(pwtest::Px(40, 60, 100, 200), kKindPlacedPDF, PDFObjectProc, nullptr, 1);
  Handle h = pwml_NewHandle(Size(pdf.size()));
  std::memcpy(*h, pdf.data(), pdf.size());
  At(i)->data = pwbytes::ToSlot(h);
  ObjectRecord copy = *At(i);
  ASSERT_EQ(CallProcIfValid(copy.proc, kObjMsgDraw, port_, &copy), 1);
  // 72 x 36 points are 96 x 48 pixels from (60, 40); the left half red.
  EXPECT_TRUE(Reddish(image_.pixelColor(62, 42)) && Reddish(image_.pixelColor(105, 85)));
  EXPECT_TRUE(White(image_.pixelColor(115, 60)) && White(image_.pixelColor(150, 80)));
  EXPECT_TRUE(White(image_.pixelColor(56, 60)) && White(image_.pixelColor(80, 92)));
  EXPECT_EQ(QDir::temp().entryList(QDir::Files), tempFiles_) << "nothing was written to the temporary folder";
}

// The object takes the first page's size in points, at the point or centred in the window, with
// a preview's bytes first; bytes that are no PDF make no object.
TEST_F(PlacedPdfDrawing, NewPDFObjectTakesThePagesSize) {
  const std::string pdf = SmallPdf();
  auto bytes = [&pdf](const std::string& text) {
    Handle h = pwml_NewHandle(Size(text.size()));
    std::memcpy(*h, text.data(), text.size());
    return h;
  };
  const Point at{10, 20};
  const int16_t placed = NewPDFObject(port_, bytes(pdf), bytes("PREVIEW"), &at);
  ASSERT_GT(placed, 0);
  const ObjectRecord* r = At(int16_t(placed - 1));
  EXPECT_EQ(r->kind, kKindPlacedPDF);
  EXPECT_EQ(ObjectProcById(r->proc), PDFObjectProc);
  EXPECT_EQ(r->flags, kObjSelected);
  const LRect want{10 * 256, 20 * 256, (10 + 36) * 256, (20 + 72) * 256};
  EXPECT_EQ(std::memcmp(&r->bounds, &want, sizeof want), 0);
  EXPECT_EQ(r->data2, 7u);
  Handle data = pwbytes::FromSlot<char*>(r->data);
  EXPECT_EQ(std::string(*data, size_t(pwml_GetHandleSize(data))), "PREVIEW" + pdf);

  int16_t centred = NewPDFObject(port_, bytes(pdf), nullptr, nullptr);
  ASSERT_GT(centred, 0);
  r = At(int16_t(centred - 1));
  EXPECT_EQ(r->data2, 0u);
  // Centred in the sub-view, or in the port's rectangle while no sub-view is laid out.
  for (const bool laidOut : {false, true}) {
    if (laidOut) {
      Record()->subViewRect = Rect{20, 30, 120, 230};
      centred = NewPDFObject(port_, bytes(pdf), nullptr, nullptr);
      ASSERT_GT(centred, 0);
      r = At(int16_t(centred - 1));
    }
    Rect visible{};
    ASSERT_TRUE(GetSubViewRect(port_, &visible, true));
    if (!laidOut) {
      EXPECT_EQ(visible.right - visible.left, 0);
      visible = port_->portRect;
    }
    LRect area{};
    RectToLRect(port_, &visible, &area);
    EXPECT_GT(area.right, 0);
    EXPECT_NEAR((r->bounds.left + r->bounds.right) / 2, (area.left + area.right) / 2, 1) << laidOut;
    EXPECT_NEAR((r->bounds.top + r->bounds.bottom) / 2, (area.top + area.bottom) / 2, 1) << laidOut;
  }
  Record()->subViewRect = Rect{0, 0, 0, 0};

  Handle junk = bytes("not a pdf");
  EXPECT_EQ(NewPDFObject(port_, junk, nullptr, nullptr), 0);
  EXPECT_EQ(CountObjects(GetPortObjectList(port_), false), 3);
  pwml_DisposeHandle(junk);
}

Handle HandleOf(const QByteArray& bytes) {
  Handle h = pwml_NewHandle(Size(bytes.size()));
  std::memcpy(*h, bytes.constData(), size_t(bytes.size()));
  return h;
}

// The import's record of the two-page file: its bytes and page 1's media box, 200 x 100 points.
PdfImportRecord ImportRecordOf(const QByteArray& bytes) {
  PdfImportRecord record;
  record.data = HandleOf(bytes);
  record.length = int32_t(bytes.size());
  record.frame = record.bounds = LRect{0, 0, 100 * 256, 200 * 256};
  return record;
}

// A position puts the top-left corner there in points; a named placeholder is reused, keeping its
// geometry, taking the import's frame as its bounds.
TEST_F(PlacedPdfDrawing, PlacingAtAPointOrIntoAPlaceholder) {
  const QByteArray pdf = pwtest::TwoPagePdf();
  ASSERT_FALSE(pdf.isEmpty());
  PdfImportRecord record = ImportRecordOf(pdf);
  const Point at{100, 50};  // v, h
  ASSERT_EQ(PlacePdfObject(port_, &record, nullptr, &at), 1);
  ASSERT_EQ(CountObjects(list_, false), 1);
  const ObjectRecord* r = At(0);
  const LRect want{100 * 256, 50 * 256, 200 * 256, 250 * 256};
  EXPECT_EQ(std::memcmp(&r->bounds, &want, sizeof want), 0);
  EXPECT_EQ(r->flags, kObjSelected);
  EXPECT_EQ(r->data2, 0u);

  const LRect geometry{10 * 256, 20 * 256, 60 * 256, 90 * 256};
  const int16_t holder = Add(geometry);
  SetPlaceholderFillIndex(holder);
  record = ImportRecordOf(pdf);
  EXPECT_EQ(PlacePdfObject(port_, &record, nullptr, nullptr), 1);
  SetPlaceholderFillIndex(-1);
  EXPECT_EQ(CountObjects(list_, false), 2) << "no object was added";
  r = At(holder);
  EXPECT_EQ(r->kind, kKindPlacedPDF);
  EXPECT_EQ(std::memcmp(&r->geometry, &geometry, sizeof geometry), 0);
  EXPECT_EQ(std::memcmp(&r->bounds, &record.frame, sizeof record.frame), 0);
  EXPECT_TRUE(r->flags & 0x20000u);
  Handle data = pwbytes::FromSlot<char*>(r->data);
  EXPECT_EQ(QByteArray(*data, qsizetype(pwml_GetHandleSize(data))), pdf);
}

// A placing that finds no record shows alert 7 and disposes every handle it was given: the
// Memory Manager holds as many handles as before.
TEST_F(PlacedPdfDrawing, AFailedPlacingLeavesNoHandleBehind) {
  const QByteArray pdf = pwtest::TwoPagePdf();
  pwui::RecordingSink sink;
  for (const bool withPrefix : {false, true}) {
    const int32_t handles = pwml_AllocatedHandleCount();
    PdfImportRecord record = ImportRecordOf(pdf);
    Handle prefix = withPrefix ? HandleOf("PREVIEW") : nullptr;
    SetPlaceholderFillIndex(40);  // names no record
    EXPECT_EQ(PlacePdfObject(port_, &record, prefix, nullptr), 0);
    SetPlaceholderFillIndex(-1);
    EXPECT_EQ(pwml_AllocatedHandleCount(), handles) << withPrefix;
    EXPECT_EQ(CountObjects(list_, false), 0);
  }
  EXPECT_EQ(sink.boxes.size(), 2u) << "alert 7 each time";
}

// Page 1 is drawn at the object's origin, twice as large at 2:1; a damaged file draws nothing and
// can still be hit.
TEST_F(PlacedPdfDrawing, PageOneIsDrawnAtTheZoomAndADamagedFileDrawsNothing) {
  const QByteArray pdf = pwtest::TwoPagePdf();
  // Page 1 is 266 x 133 pixels at 96 dpi, its left 133 red: at 2:1 the red reaches twice as far.
  for (const int16_t z : {1, 2}) {
    image_.fill(Qt::white);
    ResetPlacedPDFImages();
    Record()->zoomNumerator = z;
    Record()->zoomDenominator = 1;
    const int16_t i = Add(pwtest::Px(40 / z, 60 / z, 100, 200), kKindPlacedPDF, PDFObjectProc, nullptr, 1);
    At(i)->data = pwbytes::ToSlot(HandleOf(pdf));
    ObjectRecord copy = *At(i);
    ASSERT_EQ(CallProcIfValid(copy.proc, kObjMsgDraw, port_, &copy), 1);
    EXPECT_TRUE(Reddish(image_.pixelColor(62, 42))) << z;
    EXPECT_TRUE(Reddish(image_.pixelColor(60 + 125 * z, 40 + 60 * z))) << z;
    EXPECT_TRUE(White(image_.pixelColor(60 + 140 * z, 40 + 60 * z))) << z;
    EXPECT_TRUE(White(image_.pixelColor(57, 60))) << z;
    if (z == 1) {
      EXPECT_TRUE(White(image_.pixelColor(62, 40 + 137))) << "below the page";
      EXPECT_FALSE(Reddish(image_.pixelColor(60 + 250, 40 + 120)));
    }
    DeleteObjectAt(port_, list_, i, 0);
  }
  Record()->zoomNumerator = Record()->zoomDenominator = 1;

  image_.fill(Qt::white);
  const int16_t damaged = Add(pwtest::Px(40, 60, 100, 200), kKindPlacedPDF, PDFObjectProc, nullptr, 1);
  At(damaged)->data = pwbytes::ToSlot(HandleOf(pdf.left(pdf.size() / 3)));
  ObjectRecord copy = *At(damaged);
  ASSERT_EQ(CallProcIfValid(copy.proc, kObjMsgDraw, port_, &copy), 1);
  EXPECT_EQ(ChangedPixels(), 0);
  At(damaged)->attributes[0] = 2;
  EXPECT_GT(HitAt(damaged, pwtest::PxPt(60, 100)), 0) << "it can still be selected";
  EXPECT_EQ(QDir::temp().entryList(QDir::Files), tempFiles_) << "nothing was written to the temporary folder";
}

}  // namespace

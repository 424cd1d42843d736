// A printer's context over a QPrinter writing a PDF file: its capabilities, its pages drawn from
// the printable corner as paths, text and images (GDI and GDI+ alike), and an aborted job that
// leaves no file. The file is read back with Poppler's tools.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/text.h"

namespace {

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The images the file's pages hold, one line each.
QStringList Images(const QString& pdf) {
  QStringList lines = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts);
  return lines.mid(2);  // below the heading and its rule
}

int Pages(const QString& pdf) {
  for (const QString& line : Run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

QImage Page(const QString& pdf, int page, int dpi, const QString& stem) {
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                   QString::number(page), QStringLiteral("-l"), QString::number(page),
                                   QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
  return QImage(stem + QStringLiteral(".png"));
}

QRect BoxOf(const QImage& image, bool (*is)(QRgb)) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (is(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

bool Black(QRgb c) { return qRed(c) < 0x40 && qGreen(c) < 0x40 && qBlue(c) < 0x40; }
bool Red(QRgb c) { return qRed(c) > 0xC0 && qGreen(c) < 0x40 && qBlue(c) < 0x40; }

class PrinterDCTest : public ::testing::Test {
 protected:
  void Make(int dpi, double marginInches) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(pdf_);
    printer_.setResolution(dpi);
    printer_.setPageSize(QPageSize(QPageSize::Letter));
    printer_.setPageMargins(QMarginsF(marginInches, marginInches, marginInches, marginInches), QPageLayout::Inch);
    dc_ = pwgdi::CreatePrinterDC(&printer_);
    ASSERT_NE(dc_, 0u);
  }
  void TearDown() override {
    if (dc_) DeleteDC(dc_);
  }
  QTemporaryDir dir_;
  QString pdf_ = dir_.filePath(QStringLiteral("out.pdf"));
  QPrinter printer_;
  HDC dc_ = 0;
};

TEST_F(PrinterDCTest, CapabilitiesComeFromThePrinter) {
  struct Case {
    int dpi;
    double margin;  // inches
  };
  for (const Case& c : {Case{72, 0}, Case{300, 0.5}, Case{600, 0.25}}) {
    SCOPED_TRACE(c.dpi);
    if (dc_) DeleteDC(dc_);
    Make(c.dpi, c.margin);
    const int m = int(c.margin * c.dpi + 0.5);
    EXPECT_EQ(GetDeviceCaps(dc_, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSX), c.dpi);
    EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSY), c.dpi);
    EXPECT_NEAR(GetDeviceCaps(dc_, PHYSICALWIDTH), 8.5 * c.dpi, 1);
    EXPECT_NEAR(GetDeviceCaps(dc_, PHYSICALHEIGHT), 11 * c.dpi, 1);
    EXPECT_NEAR(GetDeviceCaps(dc_, PHYSICALOFFSETX), m, 1);
    EXPECT_NEAR(GetDeviceCaps(dc_, PHYSICALOFFSETY), m, 1);
    EXPECT_NEAR(GetDeviceCaps(dc_, HORZRES), 8.5 * c.dpi - 2 * m, 1);
    EXPECT_NEAR(GetDeviceCaps(dc_, VERTRES), 11 * c.dpi - 2 * m, 1);
    EXPECT_EQ(pwgdi::PrinterOfDC(dc_), &printer_);
  }
}

// Each page is drawn from the printable corner; a pattern operation and GDI+ land as on screen,
// and neither makes an image.
TEST_F(PrinterDCTest, PagesPrintWhatTheContextDrew) {
  Make(150, 0.5);
  ASSERT_EQ(StartPage(dc_), SP_ERROR) << "no page before the document";
  ASSERT_GT(StartDoc(dc_, nullptr), 0);
  for (int page = 1; page <= 2; ++page) {
    ASSERT_GT(StartPage(dc_), 0);
    // A black square, then a red GDI+ square on page 2 only.
    PatBlt(dc_, 100, 200, 150, 150, BLACKNESS);
    if (page == 2) {
      pwgdiplus::Graphics g(dc_);
      pwgdiplus::SolidBrush red(pwgdiplus::Color(255, 255, 0, 0));
      g.FillRectangle(&red, 400.0f, 100.0f, 75.0f, 75.0f);
    }
    ASSERT_GT(EndPage(dc_), 0);
  }
  ASSERT_GT(EndDoc(dc_), 0);
  ASSERT_EQ(Pages(pdf_), 2);
  EXPECT_EQ(Images(pdf_), QStringList()) << "paths, not pixels";
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const QImage image = Page(pdf_, page, 150, dir_.filePath(QStringLiteral("p%1").arg(page)));
    ASSERT_FALSE(image.isNull());
    // The printable corner is half an inch in: 75 pixels.
    const QRect black = BoxOf(image, Black);
    EXPECT_NEAR(black.left(), 175, 2);
    EXPECT_NEAR(black.top(), 275, 2);
    EXPECT_NEAR(black.width(), 150, 2);
    const QRect red = BoxOf(image, Red);
    if (page == 1) {
      EXPECT_TRUE(red.isEmpty());
    } else {
      EXPECT_NEAR(red.left(), 475, 2);
      EXPECT_NEAR(red.top(), 175, 2);
    }
  }
}

// Texts print as text in their fonts, once each: a GDI text, a GDI+ text, one its caller drew as
// outlines (kept unseen over them); a repeated pass (a shadow) is no second text. Each page holds
// only its own texts, and no page an image.
TEST_F(PrinterDCTest, TextsDrawnOnAPageAreTextInTheFile) {
  Make(150, 0.5);
  ASSERT_GT(StartDoc(dc_, nullptr), 0);
  ASSERT_GT(StartPage(dc_), 0);
  HFONT font = pwfonts::CreateFontW(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
  ASSERT_NE(font, HFONT(0));
  const HGDIOBJ old = SelectObject(dc_, font);
  SetBkMode(dc_, TRANSPARENT);
  const std::u16string plain = u"Quarterly";
  ASSERT_TRUE(TextOutW(dc_, 100, 100, reinterpret_cast<const WCHAR*>(plain.c_str()), int(plain.size())));
  SelectObject(dc_, old);
  DeleteObject(font);
  {
    pwgdiplus::Graphics g(dc_);
    pwgdiplus::FontFamily family(u"Arial");
    pwgdiplus::Font label(&family, 20);
    pwgdiplus::SolidBrush black(pwgdiplus::Color(255, 0, 0, 0));
    ASSERT_EQ(g.DrawString(u"Revenue", 7, &label, pwgdiplus::PointF(100, 300), nullptr, &black), pwgdiplus::Ok);
    // A text drawn as outlines is kept by its caller; a pass that repeats a text (a shadow) keeps
    // nothing, and the keeping comes back after it.
    ASSERT_TRUE(g.KeepsPrintedText());
    g.KeepPrintedText(label.ToQFont(), {{QPointF(100, 400), QStringLiteral("Outlined")}});
    EXPECT_TRUE(g.SetKeepsPrintedText(false));
    EXPECT_FALSE(g.KeepsPrintedText());
    ASSERT_EQ(g.DrawString(u"Shadowed", 8, &label, pwgdiplus::PointF(100, 500), nullptr, &black), pwgdiplus::Ok);
    g.KeepPrintedText(label.ToQFont(), {{QPointF(100, 600), QStringLiteral("Repeated")}});
    EXPECT_FALSE(g.SetKeepsPrintedText(true));
    EXPECT_TRUE(g.KeepsPrintedText());
  }
  ASSERT_GT(EndPage(dc_), 0);
  ASSERT_GT(StartPage(dc_), 0);
  PatBlt(dc_, 100, 200, 150, 150, BLACKNESS);
  ASSERT_GT(EndPage(dc_), 0);
  ASSERT_GT(EndDoc(dc_), 0);

  const QString first = ::Run(QStringLiteral("pdftotext"), {"-f", "1", "-l", "1", pdf_, "-"});
  EXPECT_EQ(first.count(u"Quarterly"), 1) << first.toStdString();
  EXPECT_EQ(first.count(u"Revenue"), 1) << first.toStdString();
  EXPECT_EQ(first.count(u"Outlined"), 1) << first.toStdString();
  EXPECT_FALSE(first.contains(u"Shadowed")) << first.toStdString();
  EXPECT_FALSE(first.contains(u"Repeated")) << first.toStdString();
  EXPECT_EQ(::Run(QStringLiteral("pdftotext"), {"-f", "2", "-l", "2", pdf_, "-"}).trimmed(), QString());
  EXPECT_EQ(Images(pdf_), QStringList());
  EXPECT_TRUE(::Run(QStringLiteral("pdffonts"), {pdf_}).contains(QLatin1String(" yes ")))
      << "the fonts are in the file";
  // The visible texts' ink lies where they were drawn, moved to the printable corner (75 pixels).
  const QImage image = Page(pdf_, 1, 150, dir_.filePath(QStringLiteral("text")));
  ASSERT_FALSE(image.isNull());
  const QRect gdiText = BoxOf(image.copy(0, 0, image.width(), 75 + 250), Black);
  EXPECT_NEAR(gdiText.left(), 175, 4);
  EXPECT_NEAR(gdiText.top(), 175, 10);
  const QRect shadow = BoxOf(image.copy(0, 75 + 480, image.width(), 80), Black);
  EXPECT_FALSE(shadow.isEmpty()) << "the repeated pass still shows";
}

// A picture is one image at its place; a filled and framed rectangle and an oval are paths of
// their pen's and brush's colours.
TEST_F(PrinterDCTest, PicturesAreImagesAndShapesArePaths) {
  Make(150, 0.5);
  ASSERT_GT(StartDoc(dc_, nullptr), 0);
  ASSERT_GT(StartPage(dc_), 0);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = 40;
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = -4;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> bits(16, 0x000000FFu);  // blue
  StretchDIBits(dc_, 300, 300, 100, 100, 0, 0, 4, 4, bits.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
  const HPEN pen = CreatePen(PS_SOLID, 6, RGB(0, 0, 0));
  const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  const HGDIOBJ oldPen = SelectObject(dc_, pen), oldBrush = SelectObject(dc_, brush);
  Rectangle(dc_, 20, 20, 120, 80);
  Ellipse(dc_, 500, 20, 600, 120);
  SelectObject(dc_, oldPen);
  SelectObject(dc_, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  ASSERT_GT(EndPage(dc_), 0);
  ASSERT_GT(EndDoc(dc_), 0);
  EXPECT_EQ(Images(pdf_).size(), 1) << Images(pdf_).join(u'\n').toStdString();
  const QImage image = Page(pdf_, 1, 150, dir_.filePath(QStringLiteral("shapes")));
  ASSERT_FALSE(image.isNull());
  const QRect blue = BoxOf(image, [](QRgb c) { return qBlue(c) > 0xC0 && qRed(c) < 0x40 && qGreen(c) < 0x40; });
  EXPECT_NEAR(blue.left(), 375, 2);
  EXPECT_NEAR(blue.top(), 375, 2);
  EXPECT_NEAR(blue.width(), 100, 2);
  const QRect red = BoxOf(image.copy(0, 0, 75 + 300, image.height()), Red);
  EXPECT_NEAR(red.left(), 95 + 3, 3) << "inside the frame";
  EXPECT_NEAR(red.bottom(), 75 + 80 - 3, 3);
  const QRect frame = BoxOf(image.copy(0, 0, 75 + 300, image.height()), Black);
  EXPECT_NEAR(frame.left(), 95 - 3, 3);
  EXPECT_NEAR(frame.right(), 75 + 120, 4);
  EXPECT_TRUE(Red(image.pixel(75 + 550, 75 + 70))) << "the oval filled";
}

TEST_F(PrinterDCTest, AnAbortedJobLeavesNoFile) {
  struct Case {
    const char* name;
    int pagesBefore;
  };
  for (const Case& c : {Case{"before any page", 0}, Case{"after a page", 1}, Case{"in a page", -1}}) {
    SCOPED_TRACE(c.name);
    if (dc_) DeleteDC(dc_);
    Make(96, 0);
    ASSERT_GT(StartDoc(dc_, nullptr), 0);
    for (int i = 0; i < c.pagesBefore; ++i) {
      ASSERT_GT(StartPage(dc_), 0);
      ASSERT_GT(EndPage(dc_), 0);
    }
    if (c.pagesBefore < 0) { ASSERT_GT(StartPage(dc_), 0); }
    EXPECT_GT(AbortDoc(dc_), 0);
    EXPECT_FALSE(QFileInfo::exists(pdf_));
    EXPECT_EQ(EndPage(dc_), SP_ERROR) << "nothing is open after the abort";
  }
}

}  // namespace

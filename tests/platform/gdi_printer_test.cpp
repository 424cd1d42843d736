// A printer's context over a QPrinter writing a PDF file: its capabilities, its pages drawn as a
// screen context draws (raster operations and GDI+ included) from the printable corner, and an
// aborted job that leaves no file. The file is read back with Poppler's tools.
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

// Each page is drawn from the printable corner; a raster operation and GDI+ land as on screen.
TEST_F(PrinterDCTest, PagesPrintWhatTheContextDrew) {
  Make(150, 0.5);
  ASSERT_EQ(StartPage(dc_), SP_ERROR) << "no page before the document";
  ASSERT_GT(StartDoc(dc_, nullptr), 0);
  for (int page = 1; page <= 2; ++page) {
    ASSERT_GT(StartPage(dc_), 0);
    // A black square by inverting the white page, then a red GDI+ square on page 2 only.
    PatBlt(dc_, 100, 200, 150, 150, DSTINVERT);
    if (page == 2) {
      pwgdiplus::Graphics g(dc_);
      pwgdiplus::SolidBrush red(pwgdiplus::Color(255, 255, 0, 0));
      g.FillRectangle(&red, 400.0f, 100.0f, 75.0f, 75.0f);
    }
    ASSERT_GT(EndPage(dc_), 0);
  }
  ASSERT_GT(EndDoc(dc_), 0);
  ASSERT_EQ(Pages(pdf_), 2);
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

// The page goes out as its pixels, with its texts over them as text that shows nothing more: the
// file can be searched, and each page holds only its own texts.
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
  const QImage drawn = *pwgdi::ImageOfDC(dc_);
  ASSERT_GT(EndPage(dc_), 0);
  ASSERT_GT(StartPage(dc_), 0);
  PatBlt(dc_, 100, 200, 150, 150, DSTINVERT);
  ASSERT_GT(EndPage(dc_), 0);
  ASSERT_GT(EndDoc(dc_), 0);

  const QString first = ::Run(QStringLiteral("pdftotext"), {"-f", "1", "-l", "1", pdf_, "-"});
  EXPECT_TRUE(first.contains(u"Quarterly")) << first.toStdString();
  EXPECT_TRUE(first.contains(u"Revenue")) << first.toStdString();
  EXPECT_TRUE(first.contains(u"Outlined")) << first.toStdString();
  EXPECT_FALSE(first.contains(u"Shadowed")) << first.toStdString();
  EXPECT_FALSE(first.contains(u"Repeated")) << first.toStdString();
  EXPECT_EQ(::Run(QStringLiteral("pdftotext"), {"-f", "2", "-l", "2", pdf_, "-"}).trimmed(), QString());
  // The rendered page's ink is the drawn page's, moved to the printable corner.
  const QImage image = Page(pdf_, 1, 150, dir_.filePath(QStringLiteral("text")));
  ASSERT_FALSE(image.isNull());
  int apart = 0, ink = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const bool was = Black(drawn.pixel(x, y));
      ink += was;
      apart += was != (qGray(image.pixel(x + 75, y + 75)) < 0x80);
    }
  ASSERT_GT(ink, 200);
  EXPECT_LT(apart, ink / 10) << "of " << ink;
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
    if (c.pagesBefore < 0) ASSERT_GT(StartPage(dc_), 0);
    EXPECT_GT(AbortDoc(dc_), 0);
    EXPECT_FALSE(QFileInfo::exists(pdf_));
    EXPECT_EQ(EndPage(dc_), SP_ERROR) << "nothing is open after the abort";
  }
}

}  // namespace

// The procedure sets run in Ghostscript: small pages through the EPS driver, rendered and
// looked at pixel by pixel. Ghostscript is a test program only; without it the tests skip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include "core/font_services.h"
#include "objects/object_attributes.h"
#include "output/eps_document.h"
#include "output/ps_operator.h"
#include "platform/fonts/fonts.h"
#include "tests/output/ps_job_fixture.h"
#include "tests/support/test_support.h"

namespace pwtest {
namespace {

using namespace pwoutput;

// 72 points square: at 96 dpi the page is 96 pixels square.
constexpr int32_t kPageHeight = 72 * 256;

class EPSGhostscript : public PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    gs_ = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs_.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
    Record()->pageHeight = kPageHeight;
    Record()->pageWidth = kPageHeight;
    folder_ = TempRoot() + "/eps-gs";
    QDir().mkpath(folder_);
  }
  // The body between the setup and the trailer, rendered; out holds what the page printed.
  QImage Render(const std::string& body, const char* device = "png16m", QString* out = nullptr,
               LRect area = LRect{0, 0, 72 * 256, 72 * 256}) {
    PSOutputProc(kDriverOpen, port_, &context_);
    context_.areaLRect = area;
    EPSDriverProc(kDriverBeginDocument, port_, &context_);
    PSEmit(body.c_str());
    EPSDriverProc(kDriverFinish, port_, &context_);
    const QString eps = folder_ + "/page.eps", png = folder_ + "/page.png";
    QFile f(eps);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(Out().data(), qint64(Out().size()));
    f.close();
    QFile::remove(png);
    QProcess gs;
    gs.start(gs_, QStringList{"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96", QString("-sDEVICE=") + device}
                      << extra_ << QStringList{"-sOutputFile=" + png, eps});
    gs.waitForFinished(60000);
    const QString printed = QString::fromUtf8(gs.readAllStandardOutput());
    errors_ = QString::fromUtf8(gs.readAllStandardError());
    if (out) *out = printed;
    EXPECT_EQ(gs.exitCode(), 0) << errors_.toStdString() << printed.toStdString();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }
  // The pixel at page point (x, y) in points, y downward.
  static QColor At(const QImage& image, double x, double y) { return image.pixelColor(int(x * 4 / 3), int(y * 4 / 3)); }
  static int Gray(const QColor& c) { return qGray(c.rgb()); }

  QString gs_, folder_, errors_;
  QStringList extra_;  // further options of the render
};

constexpr const char* kSquare = "6 6 m 66 6 L 66 66 L 6 66 L\r";

TEST_F(EPSGhostscript, BlackFillsBlack) {
  const QImage page = Render(std::string("0 g\r0 0 0 1 cmyk\r") + kSquare + "F\r");
  ASSERT_EQ(page.size(), QSize(96, 96));
  EXPECT_LT(Gray(At(page, 36, 36)), 64);
  EXPECT_EQ(Gray(At(page, 2, 2)), 255);
  EXPECT_EQ(Gray(At(page, 70, 70)), 255);
}

// A whole letter page: its box is the page, and cropped to it the render is the page at 96 dpi
// with the page's corners at the image's corners.
TEST_F(EPSGhostscript, AWholePageIsBoxedAsThePageAndRendersAsIt) {
  Record()->pageHeight = 792 * 256;
  Record()->pageWidth = 612 * 256;
  const std::string corners = "0 g\r0 0 0 1 cmyk\r0 0 m 6 0 L 6 6 L 0 6 L\rF\r606 786 m 612 786 L 612 792 L 606 792 L\rF\r";
  const QImage page = Render(corners, "png16m", nullptr, LRect{0, 0, 792 * 256, 612 * 256});
  const std::string text = Out();
  EXPECT_NE(text.find("\r%%BoundingBox: 0 0 612 792\r"), std::string::npos);
  EXPECT_NE(text.find("\r1 -1 scale 0.5 -792.000000 translate\r"), std::string::npos);
  ASSERT_EQ(page.size(), QSize(816, 1056));
  EXPECT_LT(Gray(At(page, 3, 3)), 64) << "the top-left corner";
  EXPECT_LT(Gray(At(page, 609, 789)), 64) << "the bottom-right corner";
  EXPECT_EQ(Gray(At(page, 306, 396)), 255);
}

TEST_F(EPSGhostscript, ALinearBlendOfFourStepsGivesFourBandsInOrder) {
  // From white (start) to black (end), top to bottom.
  const QImage page = Render(std::string(kSquare) + "0 0 0 0 0 0 1 0 0 1 6 6 66 66 4 false setoverprint dolfill\rN\r");
  ASSERT_FALSE(page.isNull());
  const double centres[] = {8, 26, 46, 64};
  int previous = 256;
  for (double y : centres) {
    const int g = Gray(At(page, 36, y));
    EXPECT_LT(g, previous) << "band at " << y;
    EXPECT_NEAR(Gray(At(page, 10, y)), g, 2) << "one colour across the band at " << y;
    previous = g;
  }
  EXPECT_GT(Gray(At(page, 36, 8)), 240);
  EXPECT_LT(Gray(At(page, 36, 64)), 64);
}

// Magenta into black, left to right, rendered anti-aliased as a reader shows it: the middle is the
// RGB half-way colour, as the window blends it, and no band boundary lets the white through.
TEST_F(EPSGhostscript, ABlendOfTwoColoursRunsThroughTheirRGBWithoutSeams) {
  extra_ << "-dGraphicsAlphaBits=4";
  const QImage page = Render(std::string(kSquare) + "1 0 1 1 1 0 0 0 0 2 6 6 66 66 80 false setoverprint dolfill\rN\r");
  ASSERT_FALSE(page.isNull());
  const QColor middle = At(page, 36, 36);
  EXPECT_NEAR(middle.red(), 128, 8);
  EXPECT_LE(middle.green(), 8);
  EXPECT_NEAR(middle.blue(), 128, 8);
  const int y = 36 * 4 / 3;
  for (int x = 10; x < 86; ++x) {
    const QColor here = page.pixelColor(x, y), next = page.pixelColor(x + 1, y);
    EXPECT_LE(next.red(), here.red() + 2) << "a lighter seam at " << x + 1;
    EXPECT_LE(next.green(), 8) << x + 1;
  }
}

TEST_F(EPSGhostscript, APatternFillTilesItsBitmap) {
  // 16 x 16 cells of blocks of four, one cell 4 points: a checker of 16-point squares.
  std::string tile;
  for (int row = 0; row < 16; ++row) tile += (row / 4) % 2 ? "0F0F" : "F0F0";
  const QImage page =
      Render(std::string("0 0 0 1 cmyk\r") + kSquare + "18 16 16 6 6 66 66\r<" + tile + ">\r0 0 0 0  false setoverprint xpat\rN\r");
  ASSERT_FALSE(page.isNull());
  struct Sample {
    double x, y;
    bool black;
  } samples[] = {{14, 14, true}, {30, 14, false}, {14, 30, false}, {30, 30, true}, {46, 46, true}, {62, 46, false}};
  for (const Sample& s : samples) EXPECT_EQ(Gray(At(page, s.x, s.y)) < 100, s.black) << s.x << " " << s.y;
  EXPECT_EQ(Gray(At(page, 70, 30)), 255) << "nothing outside the path";
}

TEST_F(EPSGhostscript, AMacPatternScreensItsRows) {
  // The top row of eight set: on a one-bit device, lines along the rows, an eighth of the cells.
  const QImage page = Render("0.875 <FF00000000000000> mg 0 0 0 1 cmyk\r0 0 m 72 0 L 72 72 L 0 72 L F\r", "pngmono");
  ASSERT_FALSE(page.isNull());
  int black = 0, blackRows = 0, blackColumns = 0;
  for (int y = 0; y < page.height(); ++y) {
    int n = 0;
    for (int x = 0; x < page.width(); ++x) n += Gray(page.pixelColor(x, y)) < 128;
    black += n;
    blackRows += n > page.width() * 6 / 10;
  }
  for (int x = 0; x < page.width(); ++x) {
    int n = 0;
    for (int y = 0; y < page.height(); ++y) n += Gray(page.pixelColor(x, y)) < 128;
    blackColumns += n > page.height() * 6 / 10;
  }
  const double share = double(black) / (page.width() * page.height());
  EXPECT_GT(share, 0.06);
  EXPECT_LT(share, 0.2);
  EXPECT_GE(blackRows, 5);
  EXPECT_EQ(blackColumns, 0);
}

TEST_F(EPSGhostscript, AnArcBlendTurnsClockwiseFromTwelve) {
  const QImage page = Render(std::string(kSquare) +
                             "0 0 0 0 0 0 1 0 36 36 100 100 4 false setoverprint 0 360 arcfill\rN\r");
  ASSERT_FALSE(page.isNull());
  // Quarters from twelve o'clock clockwise: upper right, lower right, lower left, upper left.
  const int q1 = Gray(At(page, 50, 20)), q2 = Gray(At(page, 50, 52)), q3 = Gray(At(page, 20, 52)),
            q4 = Gray(At(page, 20, 20));
  EXPECT_GT(q1, 240);
  EXPECT_GT(q1, q2);
  EXPECT_GT(q2, q3);
  EXPECT_GT(q3, q4);
  EXPECT_LT(q4, 64);
}

TEST_F(EPSGhostscript, SpotColoursThroughBothTemplates) {
  struct Case {
    const char* tint;
    const char* keyword;
    int green;
  } cases[] = {{"0", "false", 40}, {"0.500", "true", 140}};
  for (const Case& c : cases) {
    const std::string body = std::string("0 1 0.5 0 (Spot) ") + c.tint + "\r/tint exch def findcmykcustomcolor " +
                             c.keyword + " setoverprint tint 1 exch sub setcustomcolor\r" + kSquare + "fill\r";
    const QImage page = Render(body);
    ASSERT_FALSE(page.isNull());
    const QColor colour = At(page, 36, 36);
    EXPECT_GT(colour.red(), 200) << c.tint;
    EXPECT_NEAR(colour.green(), c.green, 40) << c.tint;
  }
}

TEST_F(EPSGhostscript, TheDictionariesKeepWithinTheirSizes) {
  // Every procedure that defines names as it runs, then the sizes of both dictionaries.
  std::string body = "0 0 0 1 cmyk\r";
  body += std::string(kSquare) + "0 0 0 0 0 0 1 0 1 3 6 6 66 66 8 false setoverprint dolfill\rN\r";
  body += std::string(kSquare) + "0 0 0 0 0 0 1 0 6 6 66 66 36 36 8 false setoverprint {drawcircle} dofill\rN\r";
  body += std::string(kSquare) + "0 0 0 0 0 0 1 0 36 36 100 100 4 false setoverprint 0 360 arcfill\rN\r";
  body += std::string(kSquare) + "150 16 16 6 6 66 66\r<" + std::string(64, 'A') + ">\r0 0 0 0  false setoverprint xpat\rN\r";
  body += "0 1 0.5 0 (Spot) 0\r/tint exch def findcmykcustomcolor false setoverprint tint 1 exch sub setcustomcolor\r";
  body += "fnt__0 [12 0 0 12 0 0] makefont setfont (Ab) 10 60 1 ktx 30 20 (Ab) {show} 40 1 tx\r";
  body += "30 20 (Ab) {show} 50 0 stx 30 20 -987654321.1 (Ab) {show} 50 0 stx (x) 36 36 showsym\r";
  body += "20 20 m (o) oshow 30 30 m 2 (s) sh\r";
  body += "20 20 m 30 20 L 30 30 L TTSym\r";
  body += "BeginEPSF 1 2 3 EndEPSF\r";
  body += "72 72 6 6 2 2 1 DoGrayImage\r0F0F\r72 72 6 6 1 1 8 DoColorImage\rFF0000\r";
  body += "(SIZES) print PlotwellPro length =only ( ) print sep_ops length =only (\\n) print\r";
  QString printed;
  Render(body, "png16m", &printed);
  const int at = printed.indexOf("SIZES");
  ASSERT_GE(at, 0) << printed.toStdString() << errors_.toStdString();
  const QStringList sizes = printed.mid(at + 5).trimmed().split(' ');
  ASSERT_EQ(sizes.size(), 2);
  EXPECT_LE(sizes[0].toInt(), 200);
  EXPECT_LE(sizes[1].toInt(), 50);
  EXPECT_GT(sizes[0].toInt(), 100) << "the main set's definitions are all there";
}

// Old-style text in a Shift-JIS font: its double-byte characters are drawn as the window draws
// them, not as the single-byte glyphs of some substitute font.
TEST_F(EPSGhostscript, ShiftJisTextDrawsTheWindowsGlyphs) {
  const QString face = QStringLiteral("ＭＳ Ｐゴシック");
  LOGFONTW lf{};
  pwfonts::SetFaceName(lf, face);
  lf.lfHeight = -32;  // 24 points
  lf.lfCharSet = 128;
  const QFont font = pwfonts::QFontForLogFont(lf);
  const QFontMetricsF metrics(font);
  const double advance = metrics.horizontalAdvance(QStringLiteral("あ")) * 0.75;  // points
  PSElement e;
  InitPSElement(&e);
  TextStyle style{};
  style.font = GetFontNumberForName(reinterpret_cast<const char16_t*>(face.utf16()));
  style.size = 24;
  style.styleKey = 128;
  style.color = 255;
  std::memcpy(e.textStyle, &style, sizeof style);
  e.port = port_;
  std::strcpy(e.text, "\x82\xA0\x82\xA2");  // あい
  e.positions[0] = e.positions[1] = 8 * 256;
  e.positions[2] = e.positions[3] = int32_t(std::lround((8 + advance) * 256));
  e.baseline = 44 * 256;
  ClearOut();
  PSEmit("0 0 0 1 setcmykcolor\r");
  PSOperatorProc(kPSTextFont, &e);
  PSOperatorProc(kPSShowPositioned, &e);
  const std::string body = Out();
  EXPECT_EQ(body.find("ktx"), std::string::npos);
  const QImage page = Render(body);
  ASSERT_EQ(page.size(), QSize(96, 96));
  QImage window(page.size(), QImage::Format_RGB32);
  window.fill(Qt::white);
  {
    QPainter p(&window);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(8 * 4.0 / 3, 44 * 4.0 / 3), QStringLiteral("あい"));
  }
  // Each glyph's own box, to the left and the right of the line between them.
  const auto ink = [](const QImage& image, int from, int to) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = from; x < to; ++x)
        if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
  };
  const int between = int(std::lround((8 + advance) * 4 / 3));
  for (const auto& [from, to] : {std::pair<int, int>{0, between}, {between, page.width()}}) {
    SCOPED_TRACE(from);
    const QRect want = ink(window, from, to), got = ink(page, from, to);
    ASSERT_FALSE(want.isEmpty());
    EXPECT_NEAR(got.left(), want.left(), 2);
    EXPECT_NEAR(got.top(), want.top(), 2);
    EXPECT_NEAR(got.right(), want.right(), 2);
    EXPECT_NEAR(got.bottom(), want.bottom(), 2);
  }
}

}  // namespace
}  // namespace pwtest

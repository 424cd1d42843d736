#include "output/ps_embedded_fonts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cstdio>
#include <string>

#include "output/ps_driver.h"
#include "tests/output/ps_job_fixture.h"
#include "tests/support/test_support.h"

namespace pwtest {
namespace {
using namespace pwoutput;

class CarriedFonts : public PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    PSOutputProc(kDriverBeginDocument, port_, &context_);
    ResetEmbeddedFonts();
    ClearOut();
  }
  void TearDown() override {
    ResetEmbeddedFonts();
    PSJobFixture::TearDown();
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(CarriedFonts, AReadersOwnFontIsNamedAndNotCarried) {
  EXPECT_EQ(EmitEmbeddedFont(1, "Helvetica", u"Helvetica", false, false), "Helvetica");
  NoteSelectedPSFont(1);
  EnsureEmbeddedGlyphs("Ab", 2);
  EXPECT_EQ(Out(), "");
}

// Each glyph is written once, the first time a text shows it, under the name the encoding gives
// its code; a code the encoding names nothing for, or a font the file does not carry, writes none.
TEST_F(CarriedFonts, AFaceGoesInOnceAndEachGlyphTheFirstTimeItIsShown) {
  EXPECT_EQ(EmitEmbeddedFont(1, "DejaVuSans", u"DejaVu Sans", false, false), "DejaVuSans");
  EXPECT_EQ(EmitEmbeddedFont(2, "DejaVuSans", u"DejaVu Sans", false, false), "DejaVuSans");
  EXPECT_EQ(Count(Out(), "%%BeginResource: font DejaVuSans\r"), 1u);
  EXPECT_EQ(Count(Out(), "/FontType 3 def"), 1u);
  ClearOut();
  NoteSelectedPSFont(1);
  EnsureEmbeddedGlyphs("abba\x01", 5);
  NoteSelectedPSFont(2);
  EnsureEmbeddedGlyphs("ab c", 4);
  const std::string out = Out();
  EXPECT_EQ(Count(out, "/DejaVuSans findfont dup /CharProcs get exch /Encoding get "), 4u) << out;
  for (const char* code : {"get 97 get\r", "get 98 get\r", "get 32 get\r", "get 99 get\r"})
    EXPECT_EQ(Count(out, code), 1u) << code << out;
  EXPECT_EQ(Count(out, " fill} put\r"), 3u) << "a, b and c are filled; the blank has no outline";
  ClearOut();
  NoteSelectedPSFont(7);
  EnsureEmbeddedGlyphs("xyz", 3);
  EXPECT_EQ(Out(), "");
}

// A bold face its family has no file for is carried apart, its glyphs filled and stroked as the
// window draws them heavier.
TEST_F(CarriedFonts, AOneWeightFamilysBoldIsItsOwnHeavierFont) {
  EXPECT_EQ(EmitEmbeddedFont(1, "IPAPGothic", u"IPAPGothic", true, false), "IPAPGothic-Emboldened");
  NoteSelectedPSFont(1);
  EnsureEmbeddedGlyphs("H", 1);
  EXPECT_NE(Out().find("setlinewidth 1 setlinejoin stroke} put\r"), std::string::npos) << Out();
}

// An italic its family has no file for is the upright file's glyphs leant, carried under a name
// of its own: the upright text of the same file keeps its upright glyphs, whichever comes first.
TEST_F(CarriedFonts, AnItalicWithoutItsFileIsItsOwnLeantFont) {
  EXPECT_EQ(EmitEmbeddedFont(1, "IPAPGothic", u"IPAPGothic", false, false), "IPAPGothic");
  EXPECT_EQ(EmitEmbeddedFont(2, "IPAPGothic", u"IPAPGothic", false, true), "IPAPGothic-Slanted");
  EXPECT_EQ(EmitEmbeddedFont(3, "IPAPGothic", u"IPAPGothic", true, true), "IPAPGothic-Emboldened-Slanted");
  // The box of an "l": the leant one reaches further right at its top.
  const auto box = [&](int n) {
    ClearOut();
    NoteSelectedPSFont(n);
    EnsureEmbeddedGlyphs("l", 1);
    int advance = 0, left = 0, bottom = 0, right = 0, top = 0;
    const std::string out = Out();
    const size_t at = out.find("{");
    EXPECT_NE(at, std::string::npos) << out;
    std::sscanf(out.c_str() + at + 1, "%d 0 %d %d %d %d", &advance, &left, &bottom, &right, &top);
    return right - left;
  };
  const int upright = box(1), leant = box(2);
  EXPECT_GT(leant, upright + 100) << "a 1000-unit em: the lean over an l's height is about 150";
  EXPECT_GT(box(3), leant) << "and stroked heavier";
}

// Through Ghostscript with no font of the system: the text is drawn, and nothing stands in for its face.
TEST_F(CarriedFonts, GhostscriptDrawsACarriedTextWithoutTheSystemsFonts) {
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (gs.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
  std::string file = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 40\n";
  EmitEmbeddedFont(1, "DejaVuSans", u"DejaVu Sans", false, false);
  NoteSelectedPSFont(1);
  EnsureEmbeddedGlyphs("Hi", 2);
  file += Out() + "\n/DejaVuSans findfont 24 scalefont setfont 10 10 moveto (Hi) show showpage\n";
  const QString folder = TempRoot();
  const QString eps = folder + "/carried.eps", png = folder + "/carried.png", conf = folder + "/carried.conf";
  QFile out(eps), config(conf);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly) && config.open(QIODevice::WriteOnly));
  out.write(file.data(), qint64(file.size()));
  out.close();
  config.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  config.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(gs, {"-dSAFER", "-dBATCH", "-dNOPAUSE", "-dNOPLATFONTS", "-dEPSCrop", "-r72", "-sDEVICE=pnggray",
                 "-sOutputFile=" + png, eps});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString said = QString::fromUtf8(run.readAll());
  ASSERT_EQ(run.exitCode(), 0) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Substituting"))) << said.toStdString();
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128;
  // An H and an i of 24 points: well over a hundred dark pixels.
  EXPECT_GT(ink, 100);
}

}  // namespace
}  // namespace pwtest

// A symbol in the program's own symbol font written to PDF and to EPS: the PDF embeds the font
// and the EPS draws the glyph's outline, each centred on the symbol's point when rendered.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <memory>
#include <string>

#include "core/font_services.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_list.h"
#include "output/eps_document.h"
#include "output/ps_font_names.h"
#include "platform/fonts/fontconfig_families.h"
#include "platform/fonts/program_fonts.h"
#include "text/fonts/font_manager.h"
#include "text/fonts/font_map.h"
#include "tests/output/pdf_job_fixture.h"
#include "tests/output/ps_job_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace pwoutput;

// The glyph's ink is taken to be 0.66 of the size wide, so this code and the width checks below go
// together; another character would need another factor.
constexpr char16_t kCode = u'B';  // a filled square
constexpr int8_t kSize = 24;

// The dark ink of an image, as a box.
QRect InkBox(const QImage& image) {
  // Starts null, and uniting a null box with a pixel gives that pixel's box, so an image with
  // nothing darker than grey 128 returns an empty box; the tests assert on that before they
  // measure.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

// A zeroed style with only the symbol's fields filled in: the font by its number, the size, the
// colour index, and the character code in styleWord8.
TextStyle SymbolStyle(uint8_t colour) {
  TextStyle s{};
  s.font = GetFontNumberForName(u"VexaSymbol");
  s.size = kSize;
  s.color = colour;
  s.styleWord8 = int16_t(kCode);
  return s;
}

// A symbol object of the page at (v, h) in points.
int16_t AddSymbol(GrafPtr port, Handle list, double v, double h, uint8_t colour) {
  const int16_t index = SetObjectKindAndProc(port, list, kKindSymbol, ObjectProcId(SymbolObjectProc));
  ObjectRecord* r = ObjectRecordAt(list, index);
  const TextStyle s = SymbolStyle(colour);
  std::memcpy(r->attributes, &s, sizeof s);
  // Coordinates are 1/256 of a point, so v = 100 is stored as 25600. The style and the point are
  // both in the record before ComputeSymbolBounds works from it.
  r->origin = LPoint{int32_t(v * 256), int32_t(h * 256)};
  ComputeSymbolBounds(list, index);
  // The record is looked up again after the call instead of going through r, so the copy does not
  // depend on the earlier pointer still being good.
  r->geometry = ObjectRecordAt(list, index)->bounds;
  return index;
}

// Delivers one message to the object's own proc, found through the id in its record. words[0]
// carries the page for the PDF message; the EPS test passes 0.
int16_t SendTo(GrafPtr port, Handle list, int16_t index, int16_t message, uint32_t page) {
  ElementData e{};
  e.port = port;
  e.list = list;
  e.index = index;
  e.record = ObjectRecordAt(list, index);
  e.proc = ObjectProcById(e.record->proc);
  e.words[0] = int32_t(page);
  return CallProcIfValid(e.proc, message, port, &e);
}

TEST(SymbolFontFiles, TheWritersFindTheFontFileByItsName) {
  ASSERT_TRUE(pwfonts::AddProgramFonts());
  // Both sides are compared as canonical paths, so a link or a relative data folder does not make
  // the same file look like two.
  const QString file = QFileInfo(pwfonts::ProgramSymbolFontFile()).canonicalFilePath();
  ASSERT_FALSE(file.isEmpty()) << "the font ships in the data folder";
  bool listed = false;
  for (const pwfonts::InstalledFace& f : pwfonts::FontconfigFaces())
    if (f.family == u"VexaSymbol") {
      listed = true;
      EXPECT_EQ(f.fullName, QStringLiteral("VexaSymbol"));
      EXPECT_EQ(QFileInfo(f.file).canonicalFilePath(), file);
    }
  // Without the flag a list that lacks the family would pass, since the checks in the loop would
  // not run.
  EXPECT_TRUE(listed) << "fontconfig lists the family";
  // The PDF writer's lookup of a TrueType file by the font's full name.
  char path[1000] = {};
  ASSERT_EQ(FindFontFile(reinterpret_cast<const WCHAR*>(u"VexaSymbol"), path, sizeof path), 1);
  EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(path)).canonicalFilePath(), file);
}

class SymbolFontPdf : public pwtest::PdfJobFixture {};

TEST_F(SymbolFontPdf, TheSymbolIsTheEmbeddedFontsGlyphOnItsPoint) {
  SetColour(5, 0, 0, 0);
  const double v = 100, h = 150;  // points
  const int16_t index = AddSymbol(port_, list_, v, h, 5);
  // Rect is top, left, bottom, right: this page is 200 points high and 300 wide.
  Begin(Rect{0, 0, 200, 300});
  EXPECT_EQ(SendTo(port_, list_, index, kObjMsgPDF, id_), 1);
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();

  if (const QString pdffonts = pwtest::Tool("pdffonts"); !pdffonts.isEmpty()) {
    int code = -1;
    const QString listing = pwtest::RunTool(pdffonts, {QString::fromStdString(path_)}, &code);
    EXPECT_EQ(code, 0);
    bool embedded = false;
    for (const QString& line : listing.split(u'\n'))
      if (line.contains(QStringLiteral("VexaSymbol"))) {
        // Counted from the end because the type can be one word or several. In "ABCDEF+VexaSymbol
        // CID TrueType Identity-H yes yes yes 7 0" there are 9 columns, and column 9 - 5 = 4 is
        // the first yes, the embedding.
        const QStringList cols = line.simplified().split(u' ');
        // name, type words, encoding, then "emb sub uni object id"
        embedded = cols.size() >= 5 && cols[cols.size() - 5] == u"yes";
      }
    EXPECT_TRUE(embedded) << listing.toStdString();
  }
  const QImage page = Render(96);
  ASSERT_FALSE(page.isNull());
  const QRect ink = InkBox(page);
  ASSERT_FALSE(ink.isEmpty()) << "the symbol drew";
  // Points to pixels at 96 dpi is 4/3, so the centre is expected at x = 200, y = 133.3. The + 1 is
  // there because QRect's right() and bottom() name the last pixel inside. The width of 21.1 is 24
  // x 0.66 x 4/3.
  const double px = 96.0 / 72.0;
  EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, h * px, 2.0);
  EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, v * px, 2.0);
  EXPECT_NEAR(ink.width(), kSize * 0.66 * px, 2.0);
}

// A series' symbol is written once as a form and placed at each point: three symbols of two
// colours make two forms, each where the symbol drawn alone would stand.
TEST_F(SymbolFontPdf, EachSymbolIsWrittenOnceAndPlacedAtEveryPoint) {
  SetColour(5, 0, 0, 0);
  SetColour(6, 10000, 0, 0);
  const struct {
    double v, h;
    uint8_t colour;
  } points[] = {{60, 60, 5}, {60, 180, 5}, {140, 120, 5}};
  std::vector<int16_t> symbols;
  for (const auto& p : points) symbols.push_back(AddSymbol(port_, list_, p.v, p.h, p.colour == 6 ? 6 : 5));
  // The last one red.
  {
    TextStyle s = SymbolStyle(6);
    std::memcpy(ObjectRecordAt(list_, symbols[2])->attributes, &s, sizeof s);
  }
  Begin(Rect{0, 0, 200, 300});
  for (const int16_t i : symbols) EXPECT_EQ(SendTo(port_, list_, i, kObjMsgPDF, id_), 1);
  const std::string content = Content();
  size_t placed = 0;
  // Each " Do" is one placement of a form, so three are expected, while the names X1 and X2
  // without an X3 show that the two black symbols share a form.
  for (size_t at = content.find(" Do"); at != std::string::npos; at = content.find(" Do", at + 1)) ++placed;
  EXPECT_EQ(placed, 3u) << content;
  EXPECT_NE(content.find("/X1 Do"), std::string::npos) << content;
  EXPECT_NE(content.find("/X2 Do"), std::string::npos) << content;
  EXPECT_EQ(content.find("/X3 Do"), std::string::npos) << "two forms: " << content;
  EXPECT_EQ(content.find("Tj"), std::string::npos) << "no text of its own on the page";
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
  const QImage page = Render(96);
  ASSERT_FALSE(page.isNull());
  const double px = 96.0 / 72.0;
  for (size_t k = 0; k < 3; ++k) {
    const QPoint at(int(points[k].h * px), int(points[k].v * px));
    // A 40-pixel window round the point holds this symbol alone, as the points are at least 80
    // pixels apart, so its ink must centre on 20. Red ink counts as dark too: pure red has a grey
    // of 87.
    const QRect ink = InkBox(page.copy(QRect(at - QPoint(20, 20), QSize(40, 40))));
    ASSERT_FALSE(ink.isEmpty()) << k;
    EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, 20, 2.0) << k;
    EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, 20, 2.0) << k;
  }
  const QColor red = page.pixelColor(int(120 * px), int(140 * px));
  EXPECT_GT(red.red(), 150);
  EXPECT_LT(red.green(), 100);
}

// The outlines come from the face that the font manager's map gives the style's font number.
class SymbolFontEps : public pwtest::PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    // The map goes with the last manager, so the fixture holds one for the whole test and builds
    // the map only if it is still empty.
    manager_ = std::make_unique<PWWinFontMgr>();
    if (ProcessFontMap().empty()) BuildFontMapNow();
  }
  void TearDown() override {
    manager_.reset();  // the last manager frees the map
    PSJobFixture::TearDown();
  }
  std::unique_ptr<PWWinFontMgr> manager_;
};

TEST_F(SymbolFontEps, TheSymbolIsTheGlyphsOutlineOnItsPoint) {
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (gs.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
  // A page of 72 x 72 points makes exactly 96 x 96 pixels at 96 dpi, which the size check below
  // relies on.
  Record()->pageHeight = Record()->pageWidth = 72 * 256;
  const double v = 30, h = 40;  // points
  const int16_t index = AddSymbol(port_, list_, v, h, 0);
  PSOutputProc(kDriverOpen, port_, &context_);
  context_.areaLRect = LRect{0, 0, 72 * 256, 72 * 256};
  EPSDriverProc(kDriverBeginDocument, port_, &context_);
  // Remembers where the document's opening ends, so the searches see only what the symbol wrote
  // and not names the opening may define.
  const size_t bodyFrom = Out().size();
  EXPECT_EQ(SendTo(port_, list_, index, kObjMsgPostScript, 0), 1);
  const std::string body = Out().substr(bodyFrom);
  EPSDriverProc(kDriverFinish, port_, &context_);
  // Drawn as a filled outline: no PostScript font is asked for it.
  EXPECT_NE(body.find("TTSym"), std::string::npos) << body;
  EXPECT_EQ(body.find("showsym"), std::string::npos) << body;
  EXPECT_EQ(body.find("makefont"), std::string::npos) << body;

  const QString folder = pwtest::TempRoot() + "/symbol-font-eps";
  QDir().mkpath(folder);
  const QString eps = folder + "/symbol.eps", png = folder + "/symbol.png";
  {
    QFile f(eps);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Out().data(), qint64(Out().size()));
  }
  // A picture left in the folder from before would hide a gs that wrote nothing.
  QFile::remove(png);
  QProcess run;
  run.start(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96", "-sDEVICE=png16m",
                 "-sOutputFile=" + png, eps});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  const QImage page = QImage(png).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(page.size(), QSize(96, 96));
  const QRect ink = InkBox(page);
  ASSERT_FALSE(ink.isEmpty()) << "the symbol drew";
  const double px = 96.0 / 72.0;
  EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, h * px, 1.5);
  EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, v * px, 1.5);
  EXPECT_NEAR(ink.width(), kSize * 0.66 * px, 2.0);
}

}  // namespace

// A page of the usual kinds written as EPS: the file passes the DSC and bounding-box checks of
// epstool and renders in Ghostscript like the same page drawn into an image at 96 dpi. Both are
// test programs only; without them the tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/utilities.h"
#include "draw/patterns.h"
#include "core/document_bridge.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "output/eps_document.h"
#include "output/ps_text_operators.h"
#include "platform/bytes.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "tests/support/test_support.h"
#include "ui/colour/swatch_libraries.h"

namespace pwtest {
namespace {

using namespace pwoutput;

// Indexes from 90 up share the custom-name table: SetUp stores the name in slot 95 - 90 = 5, and
// the colour's own entry gets 0xF000 in its last word where the other inks get 0.
constexpr uint8_t kGold = 95;

// One colour in both models. r, g and b run from 0 to 255 and c, m, y and k from 0 to 10000; SetUp
// rescales r, g and b for each table it fills.
struct Ink {
  uint8_t index;
  uint16_t r, g, b;
  int16_t c, m, y, k;
};
// Colours whose CMYK and RGB agree under the plain conversion of both.
constexpr Ink kInks[] = {{0, 0, 0, 0, 0, 0, 0, 10000},          {1, 255, 255, 255, 0, 0, 0, 0},
                         {2, 255, 0, 0, 0, 10000, 10000, 0},      {3, 0, 0, 255, 10000, 10000, 0, 0},
                         {4, 0, 255, 0, 10000, 0, 10000, 0},      {kGold, 255, 204, 0, 0, 2000, 10000, 0}};

// The page: 400 x 300 pixels, its document with both colour tables and Gold as a spot colour.
class EPSPage : public ShapeFixture {
 protected:
  // The base fixture goes first because the palette, document and port it makes are changed below.
  // The tables are filled completely before the document record is pointed at them.
  void SetUp() override {
    ShapeFixture::SetUp();
    SetOutputSink(nullptr);  // the kinds write through the real operators
    gs_ = QStandardPaths::findExecutable(QStringLiteral("gs"));
    epstool_ = QStandardPaths::findExecutable(QStringLiteral("epstool"));
    LoadPatternTable();
    Record()->pageHeight = 300 * kPx;
    Record()->pageWidth = 400 * kPx;
    pwml_DisposeHandle(palette_);
    // An 8-byte header and 122 entries of 8 bytes; the header's word at 6 holds the last index,
    // 121, not the count. Index 95 therefore starts at byte 8 + 8 * 95 = 768.
    palette_ = pwml_NewHandleClear(8 + 122 * 8);
    pwbytes::PutU16LE(*palette_ + 6, 121);
    table_ = pwml_NewHandleClear(2 + kMinColorCount * kDocColorEntrySize);
    pwbytes::PutU16LE(*table_, uint16_t(kMinColorCount));
    spots_ = pwml_NewHandleClear(kCustomNamesSize);
    for (const Ink& ink : kInks) {
      // Multiplying by 257 spreads a byte over 16 bits exactly: 255 becomes 65535 and 204 becomes
      // 52428. Each palette entry keeps its first word free, so the three channels start at its
      // byte 2.
      const uint16_t rgb[3] = {uint16_t(ink.r * 257), uint16_t(ink.g * 257), uint16_t(ink.b * 257)};
      for (int c = 0; c < 3; ++c) pwbytes::PutU16LE(*palette_ + 8 + 8 * ink.index + 2 + 2 * c, rgb[c]);
      char* entry = *table_ + 2 + ink.index * kDocColorEntrySize;
      // The document's table holds every channel on the 0 to 10000 scale, so Gold's green of 204
      // becomes 204 * 10000 / 255 = 8000. The words lie in the order RGB then CMYK, 14 bytes, with
      // the flag word after them at 14.
      const int16_t words[7] = {int16_t(ink.r * 10000 / 255), int16_t(ink.g * 10000 / 255),
                                int16_t(ink.b * 10000 / 255), ink.c, ink.m, ink.y, ink.k};
      for (int w = 0; w < 7; ++w) pwbytes::PutU16LE(entry + 2 * w, uint16_t(words[w]));
      pwbytes::PutU16LE(entry + 14, ink.index == kGold ? 0xF000 : 0);
    }
    NamedColorInfo gold{};
    std::strcpy(gold.entry.name, "Gold");
    gold.bookNumber = gold.colorNumber = 1;
    std::memcpy(*spots_ + (kGold - 90) * sizeof gold, &gold, sizeof gold);
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(palette_);
    DocRecordOf(doc_)->colorTable = pwbytes::ToSlot(table_);
    DocRecordOf(doc_)->customNames = pwbytes::ToSlot(spots_);
    SetCurrentCanvasPort(port_);
    folder_ = TempRoot() + "/eps-page";
    // Files left by an earlier run are removed, so that a page.eps or gs.png found later can only
    // come from this one.
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
  }
  // The record's slots are zeroed before their handles are disposed, and both before the base
  // fixture takes the document down, so the record never holds a disposed table. The operator
  // globals are cleared for the next test.
  void TearDown() override {
    SetCurrentCanvasPort(nullptr);
    DocRecordOf(doc_)->colorTable = 0;
    DocRecordOf(doc_)->customNames = 0;
    pwml_DisposeHandle(table_);
    pwml_DisposeHandle(spots_);
    gPSOperatorProc = nullptr;
    gPSPort = nullptr;
    // The table outlives the test otherwise, and a later restart of the Toolbox strands it.
    if (gPatternTable) pwml_DisposeHandle(gPatternTable);
    gPatternTable = nullptr;
    ShapeFixture::TearDown();
  }

  // Px takes top, left, bottom, right and PxPt takes vertical before horizontal, so the first
  // rectangle covers x 20 to 120 and y 20 to 100. The sample points of the render test depend on
  // these places; move a shape and its sample must move too.
  void BuildPage() {
    AddShape(kKindRect, RectObjectProc, Px(20, 20, 100, 120), kRed, kNone, 0);
    AddShape(kKindOval, OvalObjectProc, Px(20, 140, 100, 240), kBlue, kBlack, 2);
    const int16_t polygon = AddShape(kKindPolygon, PolygonObjectProc, {}, kGreen, kBlack, 2);
    AttributesOf(polygon)->lineStyle = 2;
    SetPoints(polygon, {PxPt(120, 20), PxPt(120, 120), PxPt(200, 70)});
    AddShape(kKindLine, LineObjectProc, Px(220, 20, 280, 120), kNone, kBlue, 3);
    AddShape(kKindRect, RectObjectProc, Px(120, 260, 200, 380), kGold, kNone, 0);
    // The pattern is black on white, so both its inks differ strongly in grey and the render test
    // can measure the share of dark pixels.
    const int16_t pattern = AddShape(kKindRect, RectObjectProc, Px(220, 260, 280, 380), kBlack, kNone, 0);
    AttributesOf(pattern)->fillPattern = 12;
    AttributesOf(pattern)->fillBackColor = kWhite;
    // A blend from red at the left to blue at the right.
    const int16_t blend = AddShape(kKindRect, RectObjectProc, Px(20, 260, 100, 380), kRed, kNone, 0);
    AttributesOf(blend)->fillBackColor = kBlue;
    AttributesOf(blend)->fillMode = 0x81;
    AttributesOf(blend)->fillParam1 = 0x70;
    AttributesOf(blend)->fillParam2 = 32;
  }
  // Must equal the number of AddShape calls in BuildPage. The render test draws indexes 0 to 6
  // with it, so a shape added without raising it would be absent from the reference image.
  static constexpr int kObjects = 7;
  // Points are stored as pairs of 32-bit little-endian words, vertical first, 8 bytes a point: the
  // triangle takes 24. The polygon was added with empty bounds, so they have to be worked out from
  // the points once the handle is in the record.
  void SetPoints(int16_t i, const std::vector<LPoint>& points) {
    Handle h = pwml_NewHandle(Size(points.size() * 8));
    for (size_t k = 0; k < points.size(); ++k) {
      pwbytes::PutU32LE(*h + 8 * k, uint32_t(points[k].v));
      pwbytes::PutU32LE(*h + 8 * k + 4, uint32_t(points[k].h));
    }
    At(i)->data = pwbytes::ToSlot(h);
    UpdateLPointHandleBounds(list_, i);
  }

  // What no landed object kind writes yet, as such an object would: a text and a placed EPS file,
  // through the operator procedure. The image gets the same by hand.
  void UseTextFont(PSContext* context, int16_t font) {
    // Replaces the list that the collecting step left in the context, because the text is emitted
    // by hand and belongs to no object in the list. Call it after kDriverCollectFonts and before
    // kDriverBeginDocument. The 18 agrees with the style size in EmitTextAndPlacedFile.
    Handle fonts = pwml_NewHandleClear(8);
    pwbytes::PutU16LE(*fonts, uint16_t(font));
    pwbytes::PutU16LE(*fonts + 4, 18);
    DisposeHandleChecked(context->fontList);
    context->fontList = fonts;
  }
  // Valid only while a job is open, between drawing the page and finishing it, since it writes
  // through gPSOperatorProc. Its places and sizes are repeated in pixels by
  // PaintTextAndPlacedFile, and the two must be changed together.
  void EmitTextAndPlacedFile() {
    PSElement e;
    InitPSElement(&e);
    TextStyle style{};
    style.font = GetFontNumberForName(u"DejaVu Sans");
    style.size = 18;
    style.color = kBlack;
    std::memcpy(e.textStyle, &style, sizeof style);
    SetPSElementText(&e, "Plotwell");
    e.point1 = PxPt(250, 150);
    gPSOperatorProc(kPSTextFont, &e);
    gPSOperatorProc(kPSShowText, &e);

    InitPSElement(&e);
    const char placed[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n0 1 0 0 setcmykcolor 0 0 72 72 rectfill\n";
    // One byte less than the array, so the string's closing zero does not end up in the
    // PostScript.
    Handle data = pwml_NewHandle(Size(sizeof placed - 1));
    std::memcpy(*data, placed, sizeof placed - 1);
    e.epsData = data;
    // The placed file's own box in 1/256 point, with top 72 and bottom 0 because PostScript counts
    // upwards. The two points below give the target corners, so the 72 by 72 square is stretched
    // to 100 by 80 pixels.
    e.bounds = LRect{72 * 256, 0, 0, 72 * 256};
    e.point1 = PxPt(120, 140);
    e.point2 = PxPt(200, 240);
    gPSOperatorProc(kPSPlaceEPS, &e);
    pwml_DisposeHandle(data);
  }
  // The drawn page with what the test paints itself; the graphics keep their own painter on
  // the page, so this goes on a copy.
  QImage PaintTextAndPlacedFile() {
    QImage screen = image_.copy();
    QPainter p(&screen);
    // The placed file's full magenta ink as plain RGB, over the same target: x 140 to 240, y 120
    // to 200.
    p.fillRect(QRect(140, 120, 100, 80), QColor(255, 0, 255));
    QFont font(QStringLiteral("DejaVu Sans"));
    // 18 points at 96 dpi are 18 * 96 / 72 = 24 pixels. The baseline starts at x 150, y 250, the
    // same place as PxPt(250, 150), which names the vertical first.
    font.setPixelSize(24);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(150, 250), QStringLiteral("Plotwell"));
    p.end();
    return screen;
  }

  // The page's EPS text: the driver's operations in the export's order.
  std::string WriteEPS() {
    PSContext context;
    PSOutputProc(kDriverOpen, port_, &context);
    context.areaLRect = Px(0, 0, 300, 400);
    context.areaRect = Rect{0, 0, 300, 400};
    EPSDriverProc(kDriverCollectFonts, port_, &context);
    if (const int16_t font = GetFontNumberForName(u"DejaVu Sans")) UseTextFont(&context, font);
    EPSDriverProc(kDriverBeginDocument, port_, &context);
    EPSDriverProc(kDriverDrawPage, port_, &context);
    EmitTextAndPlacedFile();
    EPSDriverProc(kDriverFinish, port_, &context);
    const FillHandleControl& b = context.outputBuffer;
    // The text is the bytes from head up to used. It is copied out before kDriverClose, after
    // which the context's buffer is no longer read; a job without a buffer gives an empty string.
    std::string out = b.handle ? std::string(*b.handle + b.head, size_t(b.used - b.head)) : std::string();
    EPSDriverProc(kDriverClose, port_, &context);
    return out;
  }
  // The QFile is closed when it goes out of scope, so the bytes are on disk before another program
  // opens the returned path.
  QString Save(const std::string& text) {
    const QString path = folder_ + "/page.eps";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
    return path;
  }
  // Cropped to the bounding box at 96 dpi, the page comes out one pixel to a pixel. -dUseFastColor
  // makes Ghostscript convert CMYK by plain arithmetic instead of through ICC profiles, which the
  // agreement of the kInks values relies on. If no PNG was written the image is null, and the
  // caller's size check fails.
  QImage Ghostscript(const QString& eps) {
    const QString png = folder_ + "/gs.png";
    QProcess gs;
    gs.start(gs_, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-dUseFastColor", "-r96",
                   "-sDEVICE=png16m", "-sOutputFile=" + png, eps});
    gs.waitForFinished(60000);
    EXPECT_EQ(gs.exitCode(), 0) << gs.readAllStandardError().toStdString() << gs.readAllStandardOutput().toStdString();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }
  // The smallest box around pixels of grey below 235, so the faintest edge smoothing does not
  // widen it. A blank image gives a null box.
  static QRect NonWhiteBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 235) box |= QRect(x, y, 1, 1);
    return box;
  }

  // The program paths stay empty when the program is not found, which is what the tests check
  // before skipping.
  QString gs_, epstool_, folder_;
  Handle table_ = nullptr, spots_ = nullptr;
};

// The same objects take two routes, drawn into image_ and written as EPS, and the two pictures are
// compared by sample colours, by share of ink and by outer box. Exact equality is not asked for,
// as the two renderers smooth edges differently.
TEST_F(EPSPage, RendersLikeTheScreenAndPassesTheEPSChecks) {
  if (gs_.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
  if (GetFontNumberForName(u"DejaVu Sans") == 0) GTEST_SKIP() << "DejaVu Sans is not in the font list";
  BuildPage();
  for (int16_t i = 0; i < kObjects; ++i) Draw(i);
  const QImage screen = PaintTextAndPlacedFile();
  const QString eps = Save(WriteEPS());
  const QImage page = Ghostscript(eps);
  ASSERT_EQ(page.size(), image_.size());

  struct Sample {
    const char* what;
    // Here x comes before y, unlike in Px. The blend is sampled 4 pixels inside its ends, at 264
    // and 376 of 260 to 380, where its colour is still close to pure red or blue.
    int x, y;
  } samples[] = {{"rectangle", 70, 60},      {"oval", 190, 60},     {"polygon", 70, 140},  {"spot colour", 320, 160},
                 {"blend start", 264, 60},   {"blend end", 376, 60}, {"placed file", 190, 160}, {"paper", 300, 60},
                 {"paper", 10, 290}};
  for (const Sample& s : samples) {
    const QColor want = screen.pixelColor(s.x, s.y), got = page.pixelColor(s.x, s.y);
    // The three channel differences are added, so 48 allows for example 16 in each, or 48 in a
    // single one.
    EXPECT_LE(std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                  std::abs(want.blue() - got.blue()),
              48)
        << s.what << " at " << s.x << "," << s.y << ": " << want.name().toStdString() << " drawn, "
        << got.name().toStdString() << " in the file";
  }
  // The text: about as much ink in the same place. The pattern: a pattern in both, though the file
  // tiles it at 150 dpi and the screen at its own resolution.
  auto ink = [](const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return double(n) / (area.width() * area.height());
  };
  // The pattern's area lies 2 pixels inside its rectangle at the top and left, so its edges are
  // not counted. The text's area surrounds the baseline at y 250.
  const QRect text(145, 225, 110, 30), pattern(262, 222, 116, 56);
  EXPECT_NEAR(ink(page, text), ink(screen, text), 0.08);
  // Without this, two pages both lacking the text would agree and pass. The limits of 0.1 and 0.9
  // below likewise rule out a pattern that came out blank or solid.
  EXPECT_GT(ink(screen, text), 0.1);
  for (const QImage* image : {&screen, &page}) {
    EXPECT_GT(ink(*image, pattern), 0.1);
    EXPECT_LT(ink(*image, pattern), 0.9);
  }

  const QRect drawn = NonWhiteBox(screen), written = NonWhiteBox(page);
  EXPECT_LE(std::abs(drawn.left() - written.left()), 2);
  EXPECT_LE(std::abs(drawn.top() - written.top()), 2);
  EXPECT_LE(std::abs(drawn.right() - written.right()), 2);
  EXPECT_LE(std::abs(drawn.bottom() - written.bottom()), 2);
}

// Nothing is drawn to the screen here, since epstool judges the file alone. Its exit code is not
// enough: the report must also contain the pass line and no DSC warning.
TEST_F(EPSPage, TheFilePassesEpstool) {
  if (epstool_.isEmpty()) GTEST_SKIP() << "epstool is not installed";
  if (gs_.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed, which epstool runs";
  BuildPage();
  const QString eps = Save(WriteEPS());
  QProcess tool;
  // Errors and normal output are read as one text, so that the searches below and the failure
  // messages see both.
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(epstool_, {"--test-eps", eps});
  tool.waitForFinished(60000);
  const QString report = QString::fromUtf8(tool.readAll());
  EXPECT_EQ(tool.exitCode(), 0) << report.toStdString();
  EXPECT_TRUE(report.contains("PASS: File appears to be well behaved EPS")) << report.toStdString();
  EXPECT_FALSE(report.contains("DSC Warning")) << report.toStdString();
  // The ink lies inside the box the file gives.
  const QRegularExpression box("File has +%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)\\s+"
                               "Correct is %%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)");
  const QRegularExpressionMatch m = box.match(report);
  ASSERT_TRUE(m.hasMatch()) << report.toStdString();
  // Groups 1 to 4 are the box the file declares and 5 to 8 the one epstool measured, each as left,
  // bottom, right, top. A declared 10 10 290 215 around a measured 15 15 285 210 passes; a
  // measured edge outside the declared one fails.
  EXPECT_LE(m.captured(1).toInt(), m.captured(5).toInt());
  EXPECT_LE(m.captured(2).toInt(), m.captured(6).toInt());
  EXPECT_GE(m.captured(3).toInt(), m.captured(7).toInt());
  EXPECT_GE(m.captured(4).toInt(), m.captured(8).toInt());
}

}  // namespace
}  // namespace pwtest

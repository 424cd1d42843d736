/*
 * Checks how chart labels become PDF text: which font file is embedded, at what size and position,
 * and when a label falls back to outlines. NewLabel builds a text record byte by byte and puts it
 * in the keyed store that the object list points to. Begin opens the page, and a label is then
 * written alone through Send or with the whole page through PDFDriverProc. The results are read as
 * operators, through qpdf and poppler's tools, or as pixels beside a window drawing of the same
 * text. Font verdicts outlive a job, so the fixture resets them around its tests.
 */
#include "output/pdf_fonts.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_text_object.h"
#include "core/font_services.h"
#include "core/keyed_store.h"
#include "core/plain_label_measure.h"
#include "core/text_run_list.h"
#include "core/screen_dpi.h"
#include "objects/chart_text_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/fonts/fonts.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/text.h"
#include "tests/output/pdf_job_fixture.h"
#include "toolbox/fonts.h"

namespace {

using namespace pwbytes;
using namespace pwoutput;
using Lines = std::vector<std::string>;

constexpr int kRed = 10;

// One run of a label as NewLabel stores it. start and length count UTF-16 units, lines are
// numbered from 1, and kind 1 is a superscript where 0 is plain text.
struct LabelRun {
  uint8_t kind;
  int16_t start, length, line;
  float width, height;
};

// The ascent of Arial at a size in points as the window draws it, in LPoint units.
double WindowAscent(double size) {
  const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(u"Arial"));
  const pwgdiplus::Font font(&family, float(size), pwgdiplus::FontStyleRegular, pwgdiplus::UnitPoint);
  // Qt gives the ascent in pixels, so it is scaled by 72 / dpi to points and by 256 to object
  // units. The max keeps a resolution of 0 from dividing by zero.
  return QFontMetricsF(font.ToQFont()).ascent() * 72.0 / std::max<int32_t>(GetScreenDpiX(), 1) * 256;
}

bool HasFamily(const char* family) { return !pwfonts::ResolveFontFamily(QString::fromLatin1(family)).isEmpty(); }

class PdfLabels : public pwtest::PdfJobFixture {
 protected:
  void SetUp() override {
    PdfJobFixture::SetUp();
    // A skip returns from SetUp at once and the test body doesn't run, but TearDown still does,
    // which is why TearDown asks IsSkipped.
    if (!HasFamily("Arial")) GTEST_SKIP() << "no family stands in for Arial (fonts-liberation2)";
    SetColour(kRed, 10000, 0, 0);
    InstallChartTextObjects();
    InstallChartLabelPdf();
    // The verdicts are kept per font number beyond a job, so one left by an earlier test would
    // decide for this one.
    ResetPdfFontChecks();
    store_ = NewKeyedStore(kKeyedStoreSparse);
    // The object list reaches the text records through its header, so the store is linked there
    // before NewLabel adds any.
    ObjectListHeaderOf(list_)->store = ToSlot(store_);
    ObjectListHeaderOf(list_)->hasStores = 1;
  }
  void TearDown() override {
    // Whatever a test wrote still makes a sound file.
    if (open_ && context_.pdfPage && !HasFailure() && !IsSkipped()) {
      EXPECT_EQ(Write(), 1);
      ExpectQpdfCheckPasses();
      EXPECT_FALSE(Render().isNull());
    }
    ResetPdfFontChecks();
    PdfJobFixture::TearDown();
  }
  // A chart text at (v 2560, h 5120), 10 points from the top and 20 from the left.
  int16_t NewLabel(const std::u16string& text, const std::vector<LabelRun>& runs, int8_t size = 12, int16_t lines = 1) {
    const int32_t runBytes = int32_t(runs.size()) * kTextRunSize;
    // The record is a header, then the runs, then the text as UTF-16 little-endian. "Sales" with
    // one run takes the header, one run and 10 bytes; an empty run list puts the text right after
    // the header.
    std::vector<uint8_t> b(size_t(kRunListHeaderSize + runBytes) + 2 * text.size());
    PutU32LE(&b[kRunListWidth], uint32_t(100 * 256));
    PutU32LE(&b[kRunListHeight], uint32_t(14 * 256));
    PutU16LE(&b[kRunListCharCount], uint16_t(text.size()));
    PutU16LE(&b[kRunListLineCount], uint16_t(lines));
    PutU16LE(&b[kRunListRunBytes], uint16_t(runBytes));
    for (size_t i = 0; i < runs.size(); ++i) {
      uint8_t* r = &b[kRunListHeaderSize + i * kTextRunSize];
      r[kRunFlags] = runs[i].kind;
      PutU16LE(r + kRunStart, uint16_t(runs[i].start));
      PutU16LE(r + kRunLength, uint16_t(runs[i].length));
      PutU16LE(r + kRunLine, uint16_t(runs[i].line));
      std::memcpy(r + kRunWidth, &runs[i].width, 4);
      std::memcpy(r + kRunHeight, &runs[i].height, 4);
    }
    for (size_t i = 0; i < text.size(); ++i) PutU16LE(&b[kRunListHeaderSize + runBytes + 2 * i], text[i]);
    const int16_t index = SetObjectKindAndProc(port_, list_, kKindChartText, ObjectProcId(ChartTextObjectProc));
    TextStyle* s = Style(index);
    std::memset(s, 0, sizeof *s);
    s->font = kArialFontNumber;
    s->size = size;
    s->color = kRed;
    s->styleByte11 = 1;  // no frame
    const int16_t id = TakeNextTextId();
    // This is an EXPECT because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    EXPECT_EQ(KeyedStorePut(store_, 0, id, b.data(), int32_t(b.size())), 0);
    Handle h = KeyedStoreGetHandle(store_, 0, id);
    StoreTextSize(h, list_, index, id, 0);
    // An object that skips these store steps has no text record, which the first test relies on
    // for its empty label. The handle read back from the store is released here.
    pwml_DisposeHandle(h);
    ObjectRecord* r = At(index);
    // This is 10 to 24 points down and 20 to 120 across, the numbers that turn up again in the
    // text matrix and in the frame's rectangle.
    r->geometry = LRect{2560, 5120, 2560 + 14 * 256, 5120 + 100 * 256};
    r->bounds = r->geometry;
    r->flags |= kObjHasText;  // as the chart makes its texts: the font collection asks them
    return index;
  }
  TextStyle* Style(int16_t i) { return reinterpret_cast<TextStyle*>(At(i)->attributes); }
  // Hands one label the PDF message directly, without the page walk. The answer is the label
  // procedure's own: 0 for a written or textless label, 1 for a hidden one. Begin must come first,
  // since the operators go to the open page.
  int16_t Send(int16_t i) {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;
    e.record = At(i);
    e.proc = ObjectProcById(e.record->proc);
    e.words[0] = int32_t(id_);
    return CallProcIfValid(e.proc, kObjMsgPDF, port_, &e);
  }
  // The lines from the comment on.
  Lines From(const char* comment) const {
    const Lines ops = Ops();
    for (size_t k = 0; k < ops.size(); ++k)
      if (ops[k] == comment) return Lines(ops.begin() + long(k), ops.end());
    return {};
  }
  static bool Has(const Lines& ops, const std::string& op) { return std::find(ops.begin(), ops.end(), op) != ops.end(); }
  Handle store_ = nullptr;
};

TEST_F(PdfLabels, ALabelIsSetAtNinetyFivePercentInItsEmbeddedFontAndKeepsItsSize) {
  const int16_t i = NewLabel(u"Sales", {{0, 0, 5, 1, 30, 12}});
  // This object has the first label's style and place but no text record, so any operator it added
  // would show in the count below.
  const int16_t empty = SetObjectKindAndProc(port_, list_, kKindChartText, ObjectProcId(ChartTextObjectProc));
  std::memcpy(Style(empty), Style(i), sizeof(TextStyle));
  At(empty)->bounds = At(empty)->geometry = At(i)->geometry;
  Begin();
  EXPECT_EQ(Send(i), 0);
  // The 95 % size is for the writing alone; the label's own size must still be 12 afterwards.
  EXPECT_EQ(Style(i)->size, 12);
  const Lines label = From("% Label");
  ASSERT_FALSE(label.empty()) << ::testing::PrintToString(Ops());
  const Lines ops = Ops();
  EXPECT_TRUE(Has(ops, "1 0 0 rg")) << "the text colour";
  EXPECT_TRUE(Has(ops, "BT"));
  EXPECT_TRUE(Has(ops, "1 0 0 -1 20 10 Tm")) << "upright in the flipped page, at the label's origin";
  bool eleven = false;
  for (const std::string& op : label) eleven = eleven || (op.size() > 6 && op.substr(op.size() - 6) == " 11 Tf");
  EXPECT_TRUE(eleven) << "12 * 0.95 rounds to 11";
  EXPECT_FALSE(Has(ops, "% Outline Label"));
  const size_t before = Ops().size();
  EXPECT_EQ(Send(empty), 0) << "no text record";
  EXPECT_EQ(Style(empty)->size, 12);
  EXPECT_EQ(Ops().size(), before);

  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
  EXPECT_FALSE(Render().isNull());
  if (const QString tool = pwtest::Tool("pdftotext"); !tool.isEmpty())
    EXPECT_TRUE(pwtest::RunTool(tool, {QString::fromStdString(path_), QStringLiteral("-")}).contains(u"Sales"));
  else
    std::printf("[ skip ] pdftotext is not installed\n");
  if (const QString tool = pwtest::Tool("pdffonts"); !tool.isEmpty()) {
    // Only the table's rows: any warning poppler prints is not one.
    QStringList rows = pwtest::RunTool(tool, {QString::fromStdString(path_)}).split(u'\n', Qt::SkipEmptyParts);
    rows.removeIf([](const QString& row) { return row.contains(u"Warning") || row.contains(u"Error"); });
    // pdffonts prints a heading, a rule of dashes and then a row for each font, so three rows mean
    // one font.
    ASSERT_EQ(rows.size(), 3) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[2].contains(u"LiberationSans") || rows[2].contains(u"DejaVuSans")) << rows[2].toStdString();
    EXPECT_TRUE(rows[2].contains(QRegularExpression(QStringLiteral("TrueType.*yes\\s+yes")))) << rows[2].toStdString();
  } else {
    std::printf("[ skip ] pdffonts is not installed\n");
  }
}

TEST_F(PdfLabels, AOneRunLabelOnThePageGivesItsWholeOperatorList) {
  const int16_t i = NewLabel(u"Sales", {{0, 0, 5, 1, 30, 12}});
  Begin();
  ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
  // The text colour, the text object at the label's origin, the line's start, one run in the
  // embedded font (its characters in hex, as libharu codes them) and the underline's stroke colour.
  Lines ops = Ops();
  ASSERT_EQ(ops.size(), 13u) << ::testing::PrintToString(ops);
  // The line's baseline: the ascent of the full-size font below the top, where the window has it.
  const std::string start = ops[5];
  ASSERT_EQ(start.substr(0, 2), "0 ");
  // The start is compared as a number, since it depends on the font's ascent, and then replaced by
  // a word so that the rest can be compared exactly. It is negative because y grows upwards inside
  // the text object.
  EXPECT_NEAR(std::stod(start.substr(2)), -LabelFontAscent(*Style(i), 12) / 256.0, 1e-3) << start;
  ops[5] = "start";
  // The text is coded in two bytes a character, so S is 0053 and a is 0061.
  EXPECT_EQ(ops, (Lines{"1 0 0 rg", "BT", "1 0 0 -1 20 10 Tm", "159.60001 TL", "% Label", "start", "/F1 11 Tf", "0 0 Td",
                        "0 0 Td", "<00530061006C00650073> Tj", "0 0 Td", "ET", "1 0 0 RG"}));
}

// The rendered page and the window: a one-label page's ink starts on the same row.
TEST_F(PdfLabels, ALabelsInkTopIsTheWindowsInTheRenderedPage) {
  // Nine points: 95 % of it rounds to nine again, so the glyphs are the window's size too.
  NewLabel(u"70", {}, 9);
  Begin();
  ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
  ASSERT_EQ(Write(), 1);
  const double dpi = std::max<int32_t>(GetScreenDpiX(), 1);
  // Rendering at the screen's own resolution makes a row of this image comparable with the same
  // row of the window drawing.
  const QImage page = Render(dpi).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  // The window draws the label's line at its top-left, 10 points down and 20 across.
  QImage window(page.size(), QImage::Format_RGB32);
  window.fill(Qt::white);
  {
    pwgdiplus::Graphics g(&window);
    const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(u"Arial"));
    const pwgdiplus::Font font(&family, 9, pwgdiplus::FontStyleRegular, pwgdiplus::UnitPoint);
    const pwgdiplus::SolidBrush black(pwgdiplus::Color(0, 0, 0));
    ASSERT_EQ(g.DrawString(reinterpret_cast<const WCHAR*>(u"70"), 2, &font,
                           pwgdiplus::PointF(float(20 * dpi / 72), float(10 * dpi / 72)),
                           pwgdiplus::StringFormat::GenericTypographic(), &black),
              pwgdiplus::Ok);
  }
  // Finds the first row with a pixel darker than 160. The page's ink is red and the window's
  // black, but qGray gives full red 87, so both count. A blank image gives -1, which fails the
  // check on want and, for the page, lies at least 2 away from it.
  const auto inkTop = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 160) return y;
    return -1;
  };
  const int want = inkTop(window);
  ASSERT_GT(want, 0);
  EXPECT_NEAR(inkTop(page), want, 1);
}

TEST_F(PdfLabels, LaterLinesAndTheirUnderlinesStandWhereTheWindowDrawsThem) {
  // Nine points, which 95 % keeps: three lines, plain at 20 points across, underlined at 150.
  const std::vector<LabelRun> runs = {{0, 0, 2, 1, 11, 11}, {0, 2, 2, 2, 11, 11}, {0, 4, 2, 3, 11, 11}};
  for (const int left : {20, 150}) {
    const int16_t i = NewLabel(u"AbCdAb", runs, 9, 3);
    // Face 4 is underline; the two labels stand far enough apart to be measured separately.
    Style(i)->face = left == 150 ? 4 : 0;
    At(i)->geometry = LRect{10 * 256, left * 256, 50 * 256, (left + 100) * 256};
    At(i)->bounds = At(i)->geometry;
  }
  Begin();
  ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
  ASSERT_EQ(Write(), 1);
  const double dpi = std::max<int32_t>(GetScreenDpiX(), 1);
  const QImage page = Render(dpi).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  // The window: line n's top (n - 1) cell ascents below the label's top, 10 points down.
  QImage window(page.size(), QImage::Format_RGB32);
  window.fill(Qt::white);
  const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(u"Arial"));
  // The line step in points: with a cell ascent of 0.905 em it is 9 * 0.905 + 0.005 = 8.15, so the
  // three lines start 10, 18.15 and 26.3 points down.
  const double step = 9.0 / family.GetEmHeight(0) * family.GetCellAscent(0) + 0.005;
  {
    pwgdiplus::Graphics g(&window);
    const pwgdiplus::SolidBrush black(pwgdiplus::Color(0, 0, 0));
    const char16_t* lines[] = {u"Ab", u"Cd", u"Ab"};
    for (const int left : {20, 150}) {
      const pwgdiplus::Font font(&family, 9, left == 150 ? pwgdiplus::FontStyleUnderline : 0, pwgdiplus::UnitPoint);
      for (int n = 0; n < 3; ++n)
        ASSERT_EQ(g.DrawString(reinterpret_cast<const WCHAR*>(lines[n]), 2, &font,
                               pwgdiplus::PointF(float(left * dpi / 72), float((10 + n * step) * dpi / 72)),
                               pwgdiplus::StringFormat::GenericTypographic(), &black),
                  pwgdiplus::Ok);
    }
  }
  // The rows of ink between two columns, in runs of consecutive rows; with a length, only the
  // rows whose ink runs at least that far across (the underlines).
  const auto bands = [](const QImage& image, int from, int to, int across) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y) {
      int n = 0;
      for (int x = from; x < to; ++x) n += qGray(image.pixel(x, y)) < 160;
      // A row with no ink, or with less than asked for, ends the current band, because the next
      // row that counts no longer follows the band's last one. With across at 0, one dark pixel is
      // enough.
      if (n == 0 || n < across) continue;
      if (!out.empty() && out.back().second == y - 1) out.back().second = y;
      else out.push_back({y, y});
    }
    return out;
  };
  // 140 points lies between the plain label's text and the underlined label at 150, so each side
  // is measured alone.
  const int split = int(140 * dpi / 72);
  const auto wantLines = bands(window, 0, split, 0), gotLines = bands(page, 0, split, 0);
  ASSERT_EQ(wantLines.size(), 3u);
  ASSERT_EQ(gotLines.size(), 3u) << "three lines, none on another";
  const int underlineLength = int(9.5 * dpi / 72);  // nearly the lines' width: no glyph row runs so far
  const auto wantUnder = bands(window, split, page.width(), underlineLength),
             gotUnder = bands(page, split, page.width(), underlineLength);
  ASSERT_EQ(wantUnder.size(), 3u);
  ASSERT_EQ(gotUnder.size(), 3u) << "an underline under each line";
  for (size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n + 1);
    EXPECT_NEAR(gotLines[n].first, wantLines[n].first, 1) << "the line's ink top";
    // None of the letters A, b, C and d goes below the baseline, so a band's last row is the
    // baseline.
    EXPECT_NEAR(gotLines[n].second, wantLines[n].second, 1) << "its baseline";
    EXPECT_NEAR(gotUnder[n].first, wantUnder[n].first, 2) << "its underline";
  }
}

TEST_F(PdfLabels, TheLinesOfALabelInTheJapaneseFaceStandWhereTheWindowDrawsThem) {
  // Text Arial cannot show goes as text in the Japanese default face, as the window falls back to
  // it; the window's lines are 1.1 of the size apart, the full size, though the glyphs are written
  // at 95 % of it.
  const int16_t i = NewLabel(u"\u58f2\u4e0a\u58f2\u4e0a\u58f2\u4e0a",
                             {{0, 0, 2, 1, 40, 20}, {0, 2, 2, 2, 40, 20}, {0, 4, 2, 3, 40, 20}}, 20, 3);
  At(i)->geometry = LRect{10 * 256, 20 * 256, 90 * 256, 120 * 256};
  At(i)->bounds = At(i)->geometry;
  Begin();
  EXPECT_EQ(Send(i), 0);
  EXPECT_TRUE(From("% Outline Label").empty()) << "text, not outlines";
  ASSERT_FALSE(From("% Label").empty());
  ASSERT_EQ(Write(), 1);
  const QString text = pwtest::RunTool(pwtest::Tool("pdftotext"), {QString::fromStdString(path_), QStringLiteral("-")});
  EXPECT_EQ(text.count(QStringLiteral("\u58f2\u4e0a")), 3) << text.toStdString();
  const double dpi = std::max<int32_t>(GetScreenDpiX(), 1);
  const QImage page = Render(dpi).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  QImage window(page.size(), QImage::Format_RGB32);
  window.fill(Qt::white);
  {
    LOGFONTW lf{};
    // The window's side uses the full 20 points, turned into pixels. addText takes a baseline, so
    // the ascent is added to each line's top.
    TextStyleLogFont(Style(i), 20 * dpi / 72, &lf);
    const QFont font = pwfonts::QFontForLogFont(lf);
    QPainterPath path;
    for (int n = 0; n < 3; ++n)
      path.addText(QPointF(20 * dpi / 72, (10 + n * 1.1 * 20) * dpi / 72 + QFontMetricsF(font).ascent()), font,
                   QStringLiteral("\u58f2\u4e0a"));
    QPainter p(&window);
    p.fillPath(path, Qt::black);
  }
  // Here a single blank row doesn't end a band, hence the y - 2, since the strokes of one
  // character can lie apart. The wider space between lines still does.
  const auto bands = [](const QImage& image) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y) {
      bool ink = false;
      for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 160;
      if (!ink) continue;
      if (!out.empty() && out.back().second >= y - 2) out.back().second = y;
      else out.push_back({y, y});
    }
    return out;
  };
  const auto want = bands(window), got = bands(page);
  ASSERT_EQ(want.size(), 3u);
  ASSERT_EQ(got.size(), 3u);
  // The page's glyphs are 5 % smaller than the window's, so their edges differ and the middles of
  // the bands are compared instead.
  for (size_t n = 0; n < 3; ++n)
    EXPECT_NEAR((got[n].first + got[n].second) / 2.0, (want[n].first + want[n].second) / 2.0, 1.5) << "line " << n + 1;
}

TEST_F(PdfLabels, ScriptsAreSmallerAndRaisedAndTheirUnderlinesFollow) {
  // The line's font keeps its size here, because 10 * 0.95 = 9.5 rounds to 10.
  const int16_t i = NewLabel(u"x2", {{0, 0, 1, 1, 6, 10}, {1, 1, 1, 1, 5, 8}}, 10);
  Style(i)->face = 4;
  Begin();
  EXPECT_EQ(Send(i), 0);
  const Lines label = From("% Label");
  ASSERT_FALSE(label.empty());
  std::vector<std::string> sizes;
  for (const std::string& op : Lines(label.begin(), std::find(label.begin(), label.end(), "ET")))
    if (op.size() > 3 && op.substr(op.size() - 3) == " Tf") sizes.push_back(op.substr(op.rfind(' ', op.size() - 4) + 1));
  EXPECT_EQ(sizes, (std::vector<std::string>{"10 Tf", "8 Tf"})) << "10 points, the superscript at 80 %";
  // The window puts the superscript's top 3 points above the line's, in its smaller font: its
  // baseline rises by that and by the difference of the two fonts' ascents.
  const double rise = 3 + (WindowAscent(10) - WindowAscent(8)) / 256.0;
  // After the script's font: the move by the first run's width, the rise, the show, the fall.
  const auto script = std::find_if(label.begin(), label.end(), [](const std::string& op) { return op.find(" 8 Tf") != std::string::npos; });
  // script[0] is the font, [1] the move, [2] the rise, [3] the show and [4] the fall, so five
  // operators must be there before they are indexed.
  ASSERT_GE(label.end() - script, 5) << ::testing::PrintToString(label);
  // A rise must be a purely vertical move, "0 y Td"; stod reads y and stops at the blank after it.
  const auto riseOf = [](const std::string& op) {
    EXPECT_EQ(op.rfind("0 ", 0), 0u) << op;
    EXPECT_EQ(op.substr(op.size() - 3), " Td") << op;
    return std::stod(op.substr(2));
  };
  EXPECT_NEAR(riseOf(script[2]), rise, 0.01);
  EXPECT_NEAR(riseOf(script[4]), -rise, 0.01);
  const Lines underline = From("% Underline label");
  ASSERT_FALSE(underline.empty());
  std::vector<double> ys;
  for (const std::string& op : underline)
    if (op.size() > 2 && op.substr(op.size() - 2) == " m") ys.push_back(std::stod(op.substr(op.find(' ') + 1)));
  ASSERT_EQ(ys.size(), 2u);
  // Underlines are stroked in page coordinates, where y grows downwards. The raised one has the
  // smaller y, so the plain one's y comes first in the difference to make it positive.
  EXPECT_NEAR(ys[0] - ys[1], rise, 0.01) << "the superscript's underline rises with it";
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
}

TEST_F(PdfLabels, TextAFontCannotShowIsWrittenAsItsOutline) {
  // U+E123 is a private-use character that the font has no glyph for. One such character sends the
  // whole label to outlines, the A included, hence no BT on the page.
  const int16_t i = NewLabel(u"A\uE123", {{0, 0, 2, 1, 20, 12}});
  Begin();
  EXPECT_EQ(Send(i), 0);
  const Lines outline = From("% Outline Label");
  ASSERT_FALSE(outline.empty()) << ::testing::PrintToString(Ops());
  // Its quarter-point stroke as the window's pen draws it: a quarter pixel.
  EXPECT_TRUE(Has(outline, "0.1875 w"));
  // Both colours are needed because B fills and strokes the outline in one go.
  EXPECT_TRUE(Has(outline, "1 0 0 RG"));
  EXPECT_TRUE(Has(outline, "1 0 0 rg"));
  EXPECT_TRUE(Has(outline, "B"));
  EXPECT_FALSE(Has(Ops(), "BT"));
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
}

TEST_F(PdfLabels, AHiddenLabelAnswersOneAndWritesNothing) {
  const int16_t i = NewLabel(u"Sales", {{0, 0, 5, 1, 30, 12}});
  // styleByte11 at 3 would otherwise give a frame, so the unchanged content shows that a hidden
  // label leaves out its frame as well as its text.
  Style(i)->styleFlags = 0x02;
  Style(i)->styleByte11 = 3;
  Begin();
  const size_t before = Content().size();
  EXPECT_EQ(Send(i), 1);
  EXPECT_EQ(Content().size(), before);
}

TEST_F(PdfLabels, EachFaceOfAFontNumberHasItsOwnFontLoadedOnce) {
  const int16_t bold = NewLabel(u"Bold", {{0, 0, 4, 1, 30, 12}});
  // In the face bits 1 is bold, 2 italic and 4 underline. An underline is stroked separately and
  // needs no font of its own.
  Style(bold)->face = 1;
  const int16_t plain = NewLabel(u"Plain", {{0, 0, 5, 1, 30, 12}});
  At(plain)->geometry.top += 20 * 256;
  At(plain)->bounds = At(plain)->geometry;
  const int16_t again = NewLabel(u"Again", {{0, 0, 5, 1, 30, 12}});
  Style(again)->face = 1 | 4;  // bold again, underlined: the same font
  At(again)->geometry.top += 40 * 256;
  At(again)->bounds = At(again)->geometry;
  Begin();
  ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
  ASSERT_EQ(Write(), 1);
  const QByteArray bytes = FileBytes();
  // FontFile2 is the key of an embedded TrueType program, so the count is the number of font files
  // in the PDF.
  EXPECT_EQ(bytes.count("/FontFile2"), 2) << "the plain face and the bold one";
  // A subset's name has six capitals and a plus in front, as in ABCDEF+LiberationSans-Bold, and
  // the capture leaves them out. The same name can stand in more than one font dictionary, hence
  // removeDuplicates. Sorting puts the plain name before the one that adds -Bold.
  const QRegularExpression baseFont(QStringLiteral("/BaseFont /[A-Z]{6}\\+([A-Za-z-]+)"));
  QStringList names;
  for (auto m = baseFont.globalMatch(QString::fromLatin1(bytes)); m.hasNext();) names << m.next().captured(1);
  names.removeDuplicates();
  names.sort();
  ASSERT_EQ(names.size(), 2) << names.join(' ').toStdString();
  EXPECT_FALSE(names[0].contains(u"Bold")) << names[0].toStdString();
  EXPECT_TRUE(names[1].endsWith(u"-Bold")) << names[1].toStdString();
  ExpectQpdfCheckPasses();
  if (const QString tool = pwtest::Tool("pdftotext"); !tool.isEmpty()) {
    const QString text = pwtest::RunTool(tool, {QString::fromStdString(path_), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(u"Bold") && text.contains(u"Plain")) << text.toStdString();
  }
}

// The default Japanese face has one weight: its bold labels are its plain file, filled and stroked
// in their colour, and stay text; the plain label after it is filled only.
TEST_F(PdfLabels, ABoldLabelOfAOneWeightFamilyIsItsPlainFileDrawnHeavier) {
  const int16_t meiryo = GetFontNumberForName(u"Meiryo UI");
  if (meiryo == 0 || !HasPdfFontFile(u"Meiryo UI", false, false))
    GTEST_SKIP() << "no TrueType family stands in for Meiryo UI (fonts-ipafont-gothic)";
  EXPECT_TRUE(HasPdfFontFile(u"Meiryo UI", false, true)) << "the plain file serves the bold face";
  const int16_t bold = NewLabel(u"Heavy", {{0, 0, 5, 1, 30, 12}});
  Style(bold)->font = meiryo;
  Style(bold)->face = 1;
  const int16_t plain = NewLabel(u"Light", {{0, 0, 5, 1, 30, 12}});
  Style(plain)->font = meiryo;
  At(plain)->geometry.top += 20 * 256;
  At(plain)->bounds = At(plain)->geometry;
  EXPECT_TRUE(CanEmbedPdfFont(u"Heavy", meiryo, 1));
  Begin();
  EXPECT_EQ(Send(bold), 0);
  EXPECT_EQ(Send(plain), 0);
  const Lines ops = Ops();
  EXPECT_FALSE(Has(ops, "% Outline Label")) << ::testing::PrintToString(ops);
  const auto at = [&](const std::string& op) { return std::find(ops.begin(), ops.end(), op) - ops.begin(); };
  // Text mode 2 fills and strokes the glyphs, which thickens them, and mode 0 only fills. A mode
  // stays set until it is changed, so without the 0 the next label would be heavy too.
  ASSERT_TRUE(Has(ops, "2 Tr")) << ::testing::PrintToString(ops);
  EXPECT_TRUE(Has(ops, "1 0 0 RG")) << "stroked in the text colour";
  EXPECT_LT(at("2 Tr"), at("0 Tr")) << "and back to filling before the next label";
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
  EXPECT_EQ(FileBytes().count("/FontFile2"), 1) << "one file for both faces";
  if (const QString tool = pwtest::Tool("pdftotext"); !tool.isEmpty()) {
    const QString text = pwtest::RunTool(tool, {QString::fromStdString(path_), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(u"Heavy") && text.contains(u"Light")) << text.toStdString();
  }
}

// The UTF-8 fonts' ToUnicode maps are ones that readers take: poppler says nothing of them.
TEST_F(PdfLabels, AnEmbeddedFontsToUnicodeMapIsTheIdentity) {
  NewLabel(u"Sales \u00E9t\u00E9", {{0, 0, 10, 1, 60, 12}});
  Begin();
  ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
  ASSERT_EQ(Write(), 1);
  const QByteArray bytes = FileBytes();
  // begincidrange maps codes to character identifiers and has no place in a ToUnicode map, whose
  // ranges are bfrange ones.
  EXPECT_FALSE(bytes.contains("begincidrange"));
  const QString tool = pwtest::Tool("pdftotext");
  if (tool.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // The tool is run by hand here because its error output is checked apart from the text:
  // complaints about the map would appear there.
  QProcess p;
  p.start(tool, {QString::fromStdString(path_), QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString());
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(u"Sales \u00E9t\u00E9"));
}

TEST_F(PdfLabels, AFrameIsFilledInItsColourBeforeTheText) {
  const int16_t i = NewLabel(u"Sales", {{0, 0, 5, 1, 30, 12}});
  Style(i)->styleByte11 = 3;
  // styleByte11 at 3 asks for a frame, and styleByte10 is the palette entry of its colour.
  Style(i)->styleByte10 = kRed;
  Begin();
  EXPECT_EQ(Send(i), 0);
  const Lines rect = From("% Label Rect");
  ASSERT_GE(rect.size(), 8u) << ::testing::PrintToString(Ops());
  EXPECT_EQ(Lines(rect.begin() + 1, rect.begin() + 8),
            (Lines{"1 0 0 rg", "20 10 m", "120 10 l", "120 24 l", "20 24 l", "20 10 l", "f"}));
}

TEST_F(PdfLabels, FontChecksAreMadeOncePerNumberWithTheFirstText) {
  EXPECT_TRUE(CanEmbedPdfFont(u"abc", kArialFontNumber, 0));
  EXPECT_TRUE(CanEmbedPdfFont(u"\uE123", kArialFontNumber, 0)) << "decided by the first text";
  // The order of calls matters. A yes from "abc" also covers a text with a missing glyph, and
  // after the reset a no from that text also covers "abc", even in bold.
  ResetPdfFontChecks();
  EXPECT_FALSE(CanEmbedPdfFont(u"\uE123", kArialFontNumber, 0));
  EXPECT_FALSE(CanEmbedPdfFont(u"abc", kArialFontNumber, 0)) << "refused for the rest of the export";
  EXPECT_FALSE(CanEmbedPdfFont(u"abc", kArialFontNumber, 1)) << "the number decides, not the face";
}

TEST(PdfFontFiles, StyledNamesFindTheirSubstitutesFiles) {
  if (!HasFamily("Arial")) GTEST_SKIP() << "no family stands in for Arial (fonts-liberation2)";
  EXPECT_TRUE(HasPdfFontFile(u"Arial", false, false));
  // The two flags are italic and bold, in that order.
  EXPECT_TRUE(HasPdfFontFile(u"Arial", false, true));
  EXPECT_TRUE(HasPdfFontFile(u"Arial", true, true));
  EXPECT_FALSE(HasPdfFontFile(u"No Such Family", false, false));
  if (HasFamily("Noto Sans CJK JP")) {
    EXPECT_FALSE(HasPdfFontFile(u"Noto Sans CJK JP", false, false)) << "a family only in a collection: no file";
  }
  EXPECT_FALSE(HasPdfFontFile(u"\u6F22\u5B57 Gothic", false, true)) << "a non-Latin-1 styled name finds no family";
  // With null handlers libharu calls nobody back on an error and keeps it in the document, where
  // HPDF_GetError reads it below.
  HPDF_Doc doc = HPDF_New(nullptr, nullptr);
  ASSERT_NE(doc, nullptr);
  // libharu knows its UTF-8 encoder only after this call, so it comes before a font is loaded.
  HPDF_UseUTFEncodings(doc);
  EXPECT_NE(LoadPdfFont(doc, nullptr, u"Arial", false, true), nullptr);
  EXPECT_EQ(LoadPdfFont(doc, nullptr, u"No Such Family", false, false), nullptr);
  EXPECT_EQ(HPDF_GetError(doc), HPDF_OK) << "a missing font leaves the document usable";
  HPDF_Free(doc);
}

}  // namespace

namespace {

// The operators of each label's text object, in the order the labels were sent.
std::vector<Lines> LabelTexts(const Lines& ops) {
  std::vector<Lines> out;
  for (size_t k = 0; k < ops.size(); ++k) {
    if (ops[k] == "% Outline Label") out.push_back({ops[k]});
    if (ops[k] != "% Label") continue;
    Lines text;
    for (size_t j = k; j < ops.size() && ops[j] != "ET"; ++j) text.push_back(ops[j]);
    out.push_back(text);
  }
  return out;
}

// A text matrix whose y axis leans right by the window's slant.
bool HasSlantedMatrix(const Lines& text) {
  for (const std::string& op : text) {
    double a, b, c, d, e, f;
    if (op.size() > 3 && op.compare(op.size() - 3, 3, " Tm") == 0 &&
        std::sscanf(op.c_str(), "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &e, &f) == 6 &&
        std::abs(c - 0.2126) < 0.002 && a == 1 && d == -1)
      return true;
  }
  return false;
}

// The width of the red ink between two heights of the rendered page, in pixels.
int InkWidth(const QImage& page, int top, int bottom) {
  int left = page.width(), right = -1;
  for (int y = std::max(0, top); y < std::min(page.height(), bottom); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.red() > 128 && c.green() < 160 && c.blue() < 160) left = std::min(left, x), right = std::max(right, x);
    }
  return right < left ? 0 : right - left + 1;
}

}  // namespace

// A face whose family has no italic or bold file (the program's Japanese faces draw with a
// one-weight upright family) is written in the file it has, as text: slanted by a skewed text
// matrix as the window leans it, made heavier by stroking. A family with the face's own file
// draws that file. Each label's italic ink is wider than its upright twin's by the lean, and
// pdftotext finds every text.
TEST_F(PdfLabels, StylesWithoutTheirOwnFileAreWrittenAsTextSlantedAndHeavier) {
  // slanted and stroked are what the styled label must show; its twin in face 0 must show neither.
  struct Row {
    const char16_t* face;
    uint8_t style;
    const char16_t* text;
    bool slanted, stroked;
  };
  const Row rows[] = {
      {u"Meiryo UI", 0, u"IIll", false, false},
      {u"Meiryo UI", 2, u"IIll", true, false},
      {u"Meiryo UI", 1, u"IIll", false, true},
      {u"Meiryo UI", 3, u"IIll", true, true},
      {u"Meiryo UI", 2, u"\u58f2\u4e0a", true, false},
      {u"\u30e1\u30a4\u30ea\u30aa", 3, u"\u58f2\u4e0aIl", true, true},
      {u"Arial", 2, u"IIll", false, false},
      {u"Arial", 3, u"IIll", false, false},
  };
  if (GetFontNumberForName(u"Meiryo UI") == 0 || !HasPdfFontFile(u"Meiryo UI", false, false))
    GTEST_SKIP() << "no TrueType family stands in for Meiryo UI (fonts-ipafont-gothic)";
  std::vector<int16_t> labels;
  int band = 0;
  for (const Row& row : rows)
    for (const uint8_t style : {row.style, uint8_t(0)}) {
      const std::u16string text = row.text;
      const int16_t i = NewLabel(text, {{0, 0, int16_t(text.size()), 1, 40, 12}}, 24);
      Style(i)->font = GetFontNumberForName(row.face);
      Style(i)->face = style;
      // Labels stand 40 points apart in boxes 36 high, so the last of the 16 ends at 10 + 15 * 40
      // + 36 = 646, inside the page's 700.
      At(i)->geometry.top += band++ * 40 * 256;
      At(i)->geometry.bottom = At(i)->geometry.top + 36 * 256;
      At(i)->bounds = At(i)->geometry;
      labels.push_back(i);
    }
  Begin(Rect{0, 0, 700, 300});
  for (const int16_t i : labels) EXPECT_EQ(Send(i), 0);
  EXPECT_EQ(PdfTextsLeftOut(), 0);
  const std::vector<Lines> texts = LabelTexts(Ops());
  ASSERT_EQ(texts.size(), labels.size()) << ::testing::PrintToString(Ops());
  for (size_t r = 0; r < std::size(rows); ++r) {
    const Row& row = rows[r];
    SCOPED_TRACE(QString::fromUtf16(row.face).toStdString() + " face " + std::to_string(row.style) + " " +
                 QString::fromUtf16(row.text).toStdString());
    const Lines& text = texts[2 * r];
    ASSERT_NE(text.front(), "% Outline Label") << "written as text, not left to its outline";
    EXPECT_EQ(HasSlantedMatrix(text), row.slanted) << ::testing::PrintToString(text);
    EXPECT_EQ(Has(text, "2 Tr"), row.stroked) << ::testing::PrintToString(text);
    EXPECT_FALSE(HasSlantedMatrix(texts[2 * r + 1]) || Has(texts[2 * r + 1], "2 Tr")) << "its upright twin is plain";
  }
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
  if (const QString tool = pwtest::Tool("pdftotext"); !tool.isEmpty()) {
    // Blanks are dropped because pdftotext may put some between characters that stand apart.
    const QString found = pwtest::RunTool(tool, {QString::fromStdString(path_), QStringLiteral("-")}).remove(u' ');
    for (const Row& row : rows) EXPECT_TRUE(found.contains(QString::fromUtf16(row.text))) << found.toStdString();
  }
  // At 288 dpi, four pixels a point: a 24-point label leans about 3.5 points over its capitals.
  const QImage page = Render(288);
  ASSERT_FALSE(page.isNull());
  for (size_t r = 0; r < std::size(rows); ++r) {
    const Row& row = rows[r];
    // The upright strokes of the Latin rows: a lean widens their box by its whole run.
    if (!(row.style & 2) || row.text[0] != u'I') continue;
    SCOPED_TRACE(QString::fromUtf16(row.face).toStdString() + " face " + std::to_string(row.style));
    // Label 2r starts 10 + 80r points down, at 4 pixels a point: for r = 1 the styled label's band
    // begins at row 360 and its twin's at 520.
    const int top = 4 * (10 + int(2 * r) * 40), twin = top + 4 * 40;
    const int styled = InkWidth(page, top, top + 4 * 36), upright = InkWidth(page, twin, twin + 4 * 36);
    ASSERT_GT(upright, 0);
    // 8 pixels are 2 points, well under the lean of about 3.5 points or 14 pixels, so the check
    // doesn't hinge on the exact edges of the ink.
    EXPECT_GT(styled, upright + 8) << "the italic leans";
  }
}

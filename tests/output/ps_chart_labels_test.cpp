#include "output/ps_chart_labels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_text_object.h"
#include "core/keyed_store.h"
#include "core/plain_label_measure.h"
#include "core/text_run_list.h"
#include "draw/glyph_outline_font.h"
#include "core/screen_dpi.h"
#include "objects/chart_text_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/text_box_corners.h"
#include "objects/text_object.h"
#include "platform/gdiplus/text.h"
#include "output/eps_document.h"
#include "tests/output/ps_job_fixture.h"
#include "tests/support/test_support.h"
#include "toolbox/fonts.h"

namespace {

using namespace pwbytes;
using namespace pwoutput;

struct LabelRun {
  uint8_t kind;
  int16_t start, length, line;
  float width, height;
};

struct Call {
  int16_t code;
  std::string text;
  LPoint at;
  int32_t ty;  // the vertical offset of a transformed picture
  int32_t tx;  // and its horizontal one
};
std::vector<Call> gCalls;
int16_t RecordCall(int16_t code, PSElement* e) {
  gCalls.push_back({code, e->text, e->point1, e->operands[5], e->operands[4]});
  return PSOperatorProc(code, e);
}

class ChartLabels : public pwtest::PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    InstallChartTextObjects();
    InstallChartLabelPostScript();
    store_ = NewKeyedStore(kKeyedStoreSparse);
    ObjectListHeaderOf(list_)->store = ToSlot(store_);
    ObjectListHeaderOf(list_)->hasStores = 1;
    gPSOperatorProc = RecordCall;
    gCalls.clear();
  }
  // A chart text at (v 2560, h 5120) of width points, its record built from runs.
  int16_t NewLabel(const std::u16string& text, const std::vector<LabelRun>& runs, int16_t lines, int32_t width = 100,
                   int32_t leading = 0) {
    const int32_t runBytes = int32_t(runs.size()) * kTextRunSize;
    std::vector<uint8_t> b(size_t(kRunListHeaderSize + runBytes) + 2 * text.size());
    PutU32LE(&b[kRunListWidth], uint32_t(width * 256));
    PutU32LE(&b[kRunListHeight], uint32_t(lines * 14 * 256));
    PutU16LE(&b[kRunListCharCount], uint16_t(text.size()));
    PutU16LE(&b[kRunListLineCount], uint16_t(lines));
    PutU32LE(&b[kRunListLeading], uint32_t(leading));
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
    auto* s = reinterpret_cast<TextStyle*>(At(index)->attributes);
    std::memset(s, 0, sizeof *s);
    s->font = kArialFontNumber;
    s->size = 12;
    s->styleByte11 = 1;  // no frame
    const int16_t id = TakeNextTextId();
    EXPECT_EQ(KeyedStorePut(store_, 0, id, b.data(), int32_t(b.size())), 0);
    Handle h = KeyedStoreGetHandle(store_, 0, id);
    StoreTextSize(h, list_, index, id, 0);
    pwml_DisposeHandle(h);
    ObjectRecord* r = At(index);
    r->geometry = LRect{2560, 5120, 2560 + lines * 14 * 256, 5120 + width * 256};
    r->bounds = r->geometry;
    return index;
  }
  TextStyle* Style(int16_t i) { return reinterpret_cast<TextStyle*>(At(i)->attributes); }
  int16_t Send(int16_t i) {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;
    e.record = At(i);
    e.proc = ObjectProcById(e.record->proc);
    return CallProcIfValid(e.proc, kObjMsgPostScript, port_, &e);
  }
  std::vector<int16_t> Codes() const {
    std::vector<int16_t> codes;
    for (const Call& c : gCalls) codes.push_back(c.code);
    return codes;
  }
  std::vector<Call> Shows() const {
    std::vector<Call> shows;
    for (const Call& c : gCalls)
      if (c.code == kPSShowText || c.code == kPSShowSmallText) shows.push_back(c);
    return shows;
  }
  // The label alone on an EPS page of the size given (points), written by the EPS driver and drawn
  // by Ghostscript at the resolution with the device's arguments given; null when either failed.
  QImage RenderedEps(int16_t i, int32_t height, int32_t width, double dpi, const QStringList& device,
                     const QString& name) {
    Record()->pageHeight = height * 256;
    Record()->pageWidth = width * 256;
    gPSOperatorProc = nullptr;
    ClearOut();
    context_.areaLRect = LRect{0, 0, height * 256, width * 256};
    EPSDriverProc(kDriverBeginDocument, port_, &context_);
    Send(i);
    EPSDriverProc(kDriverFinish, port_, &context_);
    gPSOperatorProc = RecordCall;
    const QString folder = pwtest::TempRoot() + "/" + name;
    QDir().mkpath(folder);
    const QString eps = folder + "/label.eps", png = folder + "/label.png";
    {
      QFile f(eps);
      if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "the EPS cannot be written to " << eps.toStdString();
        return QImage();
      }
      f.write(Out().data(), qint64(Out().size()));
    }
    QFile::remove(png);
    QProcess run;
    run.start(QStandardPaths::findExecutable(QStringLiteral("gs")),
              QStringList{"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r" + QString::number(dpi)} + device +
                  QStringList{"-sOutputFile=" + png, eps});
    run.waitForFinished(120000);
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
      ADD_FAILURE() << run.readAllStandardError().toStdString();
      return QImage();
    }
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }
  Handle store_ = nullptr;
};

TEST_F(ChartLabels, AOneLineLeftLabelWritesItsFrameFontContextAndOneShowPerRun) {
  const int16_t i = NewLabel(u"Sales 2024", {{8, 0, 6, 1, 30, 12}, {0, 6, 4, 1, 20, 12}}, 1);
  Style(i)->styleByte11 = 2;
  Style(i)->styleByte10 = 1;
  EXPECT_EQ(Send(i), 0);
  // The paint set-up's codes, then the frame's path and paint.
  std::vector<int16_t> codes = Codes();
  const auto path = std::find(codes.begin(), codes.end(), kPSMoveTo);
  ASSERT_NE(path, codes.end());
  EXPECT_NE(std::find(codes.begin(), path, kPSFillColour), path);
  codes.erase(codes.begin(), path);
  const std::vector<int16_t> want = {kPSMoveTo,   kPSLineTo,   kPSLineTo,     kPSLineTo,       kPSLineTo, kPSFill,
                                     kPSTextFont, kPSBeginPicture, kPSShowText, kPSShowText, kPSEndPicture};
  EXPECT_EQ(codes, want);
  const std::vector<Call> shows = Shows();
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].text, "Sales ");
  EXPECT_EQ(shows[1].text, "2024");
  // The baseline: the font's ascent below the line's top; the second run where the first ends.
  ASSERT_GT(LabelFontAscent(*Style(i), 12), 6 * 256);
  EXPECT_EQ(shows[0].at.v, LabelFontAscent(*Style(i), 12));
  EXPECT_EQ(shows[1].at.v, shows[0].at.v);
  EXPECT_EQ(shows[0].at.h, 0);
  EXPECT_EQ(shows[1].at.h, 30 * 256);
  const std::string out = Out();
  const std::string matrix = "[" + PSLValue(256) + PSLValue(0) + PSLValue(0) + PSLValue(256) + PSLValue(5120) +
                             PSLValue(2560) + "] ";
  const size_t gsave = out.find("gsave\r"), concat = out.find(matrix + "concat\r");
  EXPECT_NE(gsave, std::string::npos) << out;
  EXPECT_NE(concat, std::string::npos) << out;
  EXPECT_LT(gsave, concat);
  EXPECT_NE(out.find("grestore\r", concat), std::string::npos);
}

// A patterned frame takes the window's two colours: the fill colour and the text's back colour.
TEST_F(ChartLabels, APatternedFrameTakesTheWindowsFillAndBackColours) {
  const int16_t i = NewLabel(u"Sales", {{8, 0, 5, 1, 30, 12}}, 1);
  Style(i)->styleByte11 = 20;
  Style(i)->styleByte10 = 4;
  Style(i)->styleByte25 = 6;
  static int fore = -1, back = -1;
  gPSOperatorProc = [](int16_t code, PSElement* e) -> int16_t {
    if (code == kPSFillColour && fore < 0) {
      ObjectAttributes a;
      std::memcpy(&a, e->attributes, sizeof a);
      fore = a.fillColor, back = a.fillBackColor;
    }
    return PSOperatorProc(code, e);
  };
  EXPECT_EQ(Send(i), 0);
  EXPECT_EQ(fore, 4);
  EXPECT_EQ(back, 6);
  EXPECT_NE(Out().find("xpat"), std::string::npos) << "the frame's pattern is tiled";
}

TEST_F(ChartLabels, LinesStartByTheirAlignmentNeverLeftOfTheLeft) {
  struct Case {
    uint8_t align;
    float lineWidth;
    int32_t x;
  } cases[] = {
      {0x00, 40, 0},              // left
      {0x80, 40, (100 - 40) * 256},  // right: left + width - line width
      {0x40, 40, 30 * 256},       // centred: half of it
      {0x80, 130, 0},             // wider than the text
      {0x40, 130, 0},
  };
  for (const Case& c : cases) {
    gCalls.clear();
    const int16_t i = NewLabel(u"Total", {{8, 0, 5, 1, c.lineWidth, 12}}, 1);
    Style(i)->align = c.align;
    Send(i);
    ASSERT_EQ(Shows().size(), 1u);
    EXPECT_EQ(Shows()[0].at.h, c.x) << int(c.align) << " " << c.lineWidth;
  }
}

// The window's metrics of the label font (Arial) at a size in points, in LPoint units: its ascent
// and its step from one line to the next, the cell ascent.
struct WindowFont {
  double ascent = 0, step = 0;
};
WindowFont WindowMetrics(double size) {
  const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(u"Arial"));
  const pwgdiplus::Font font(&family, float(size), pwgdiplus::FontStyleRegular, pwgdiplus::UnitPoint);
  const double pointsPerPixel = 72.0 / std::max<int32_t>(GetScreenDpiX(), 1);
  WindowFont w;
  w.ascent = QFontMetricsF(font.ToQFont()).ascent() * pointsPerPixel * 256;
  w.step = (size / family.GetEmHeight(0) * family.GetCellAscent(0) + 0.005) * 256;
  return w;
}

TEST_F(ChartLabels, ScriptRunsStandWhereTheWindowDrawsThemAndWidenTheLinesAfter) {
  // The window puts a superscript's top 3 points up and a subscript's 6 down, in a font of 80 %;
  // each of them widens the steps to the lines after by 6 points, never its own line.
  const int16_t i = NewLabel(u"m2x2y", {{8, 0, 1, 1, 10, 12}, {1, 1, 1, 1, 5, 8}, {8, 2, 1, 1, 6, 12}, {2, 3, 1, 1, 5, 8},
                                        {4, 4, 1, 2, 6, 12}},
                             2, 100, 512);
  Send(i);
  const std::vector<Call> s = Shows();
  ASSERT_EQ(s.size(), 5u);
  const WindowFont normal = WindowMetrics(12), script = WindowMetrics(12 * 0.8);
  const double top = normal.ascent;
  const double v[] = {top, script.ascent - 3 * 256, top, script.ascent + 6 * 256, normal.step + 2 * 6 * 256 + top};
  const int32_t codes[] = {kPSShowText, kPSShowSmallText, kPSShowText, kPSShowSmallText, kPSShowText};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(s[k].code, codes[k]) << k;
    EXPECT_NEAR(s[k].at.v, v[k], 2) << k;
  }
  EXPECT_EQ(s[3].at.h, (10 + 5 + 6) * 256);
}

TEST_F(ChartLabels, NoFrameAHiddenLabelAndKeptLineHeights) {
  const int16_t plain = NewLabel(u"A", {{8, 0, 1, 1, 8, 12}}, 1);
  Send(plain);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{kPSTextFont, kPSBeginPicture, kPSShowText, kPSEndPicture}));

  gCalls.clear();
  ClearOut();
  const int16_t hidden = NewLabel(u"B", {{8, 0, 1, 1, 8, 12}}, 1);
  Style(hidden)->styleByte11 = 2;
  Style(hidden)->styleFlags = 0x02;
  EXPECT_EQ(Send(hidden), 1);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(Out(), "");

  LabelLayout layout;
  layout.keepLineHeight = true;
  layout.lineHeight = 77;
  layout.lineTop = 99;
  PSLineHeight(&layout);
  EXPECT_EQ(layout.lineHeight, 77);
  EXPECT_EQ(layout.lineTop, 99);
}

TEST_F(ChartLabels, RunTablesPastOneByteAreReadWhole) {
  // Fourteen lines of one run each: 280 bytes of runs.
  std::u16string text;
  std::vector<LabelRun> runs;
  for (int16_t k = 0; k < 14; ++k) {
    text += char16_t(u'a' + k);
    runs.push_back({8, k, 1, int16_t(k + 1), 7, 12});
  }
  const int16_t i = NewLabel(text, runs, 14);
  Send(i);
  const std::vector<Call> s = Shows();
  ASSERT_EQ(s.size(), 14u);
  EXPECT_EQ(s[13].text, "n");
  // Lines step by the font's cell ascent, as the window steps them.
  const WindowFont window = WindowMetrics(12);
  for (int k = 0; k < 14; ++k) EXPECT_NEAR(s[k].at.v, k * window.step + window.ascent, 8) << k;
}

TEST_F(ChartLabels, ALongRunGoesOutAsShowsCutAtCharacterBoundaries) {
  // 401 characters: more than one show holds.
  std::u16string text = u"a" + std::u16string(400, u'e');
  Send(NewLabel(text, {{8, 0, 401, 1, 401, 12}}, 1, 500));
  const std::vector<Call> s = Shows();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].text.size(), 257u);
  EXPECT_EQ(s[1].text.size(), 144u);
  EXPECT_EQ(s[0].at.h, 0);
  EXPECT_EQ(s[1].at.h, 257 * 256);  // where the first piece's 257 characters end
}

// A show writes bytes the label's font reads in its own encoding: a degree sign's UTF-8 would
// show as two wrong glyphs ("90Â°"), so a label with characters past ASCII goes as outlines.
TEST_F(ChartLabels, CharactersPastAsciiGoThroughTheOutlines) {
  Send(NewLabel(u"90\u00b0", {{8, 0, 3, 1, 18, 12}}, 1));
  EXPECT_TRUE(Shows().empty());
  EXPECT_NE(Out().find("sf newpath"), std::string::npos) << Out();
  gCalls.clear();
  Send(NewLabel(u"90", {{8, 0, 2, 1, 12, 12}}, 1));
  ASSERT_EQ(Shows().size(), 1u);
  EXPECT_EQ(Shows()[0].text, "90");
}

TEST_F(ChartLabels, TextOutsideEightBitsGoesThroughTheOutlines) {
  Send(NewLabel(u"\u65e5\u672c", {{8, 0, 2, 1, 24, 12}}, 1));
  EXPECT_TRUE(Shows().empty());
  const std::vector<int16_t> codes = Codes();
  EXPECT_EQ(codes.front(), kPSFillColour);
  EXPECT_EQ(codes[1], kPSBeginPicture);
  EXPECT_EQ(codes.back(), kPSEndPicture);
  const std::string out = Out();
  // One path for the run, of plain path operators (the procedure set's m, L and c round each
  // point to the device), filled by the nonzero rule.
  size_t paths = 0;
  for (size_t at = out.find("sf newpath"); at != std::string::npos; at = out.find("sf newpath", at + 1)) ++paths;
  EXPECT_EQ(paths, 1u) << out;
  EXPECT_NE(out.find("moveto "), std::string::npos) << out;
  EXPECT_NE(out.find("lineto "), std::string::npos) << out;
  EXPECT_EQ(out.find(" m\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(" c "), std::string::npos) << out;
  EXPECT_NE(out.find("\rfill\r"), std::string::npos) << out;
  EXPECT_EQ(out.find("eofill"), std::string::npos) << out;
}

TEST_F(ChartLabels, APageWalkReachesTheLabelThroughItsPostScriptMessage) {
  NewLabel(u"Walked", {{8, 0, 6, 1, 30, 12}}, 1);
  const LRect page{0, 0, 792 * 256, 612 * 256};
  EXPECT_EQ(SendPSToObjectsInRect(port_, &page, list_, 0, 0), 1);
  ASSERT_EQ(Shows().size(), 1u);
  EXPECT_EQ(Shows()[0].text, "Walked");
}

TEST_F(ChartLabels, ARecordWithoutRunsIsMeasuredAgain) {
  const int16_t i = NewLabel(u"Again", {}, 1);
  Send(i);
  ASSERT_FALSE(Shows().empty());
  std::string all;
  for (const Call& c : Shows()) all += c.text;
  EXPECT_EQ(all, "Again");
}

TEST(LabelLayoutWalk, RecordsThatLieAreReadOnlyAsFarAsTheyHold) {
  // A three-character text with one run that claims fifty characters.
  std::vector<uint8_t> b(kRunListHeaderSize + kTextRunSize + 6);
  PutU16LE(&b[kRunListCharCount], 3);
  PutU16LE(&b[kRunListLineCount], 1);
  PutU16LE(&b[kRunListRunBytes], kTextRunSize);
  uint8_t* run = &b[kRunListHeaderSize];
  PutU16LE(run + kRunLength, 50);
  PutU16LE(run + kRunLine, 1);
  const float width = 9;
  std::memcpy(run + kRunWidth, &width, 4);
  LabelLayout layout;
  InitLabelLayout(&layout, b.data(), int32_t(b.size()));
  layout.line = 1;
  EXPECT_FALSE(PSNextRun(&layout));
  EXPECT_EQ(layout.runLength, 3);
  EXPECT_EQ(PSRunAdvance(&layout), 9 * 256);
  EXPECT_EQ(PSLineWidth(&layout), 9 * 256);
  EXPECT_FALSE(PSNextRun(&layout));  // past the line's last run
  EXPECT_EQ(PSRunAdvance(&layout), 0);

  // A run table said to be larger than the record: only whole runs inside it are read.
  PutU16LE(&b[kRunListRunBytes], 2000);
  InitLabelLayout(&layout, b.data(), int32_t(b.size()));
  EXPECT_EQ(layout.runCount, 1);
  EXPECT_EQ(layout.textLength, 0);
  InitLabelLayout(&layout, b.data(), 10);
  EXPECT_EQ(layout.runCount, 0);
}

void FlatBox(TextTransformRecord* t) { t->a = t->b = t->c = t->d = 0; }

TEST_F(ChartLabels, ALabelInTheChartsTransformTakesItsTurnAndAFlatOneOnlyItsFrame) {
  const int16_t i = NewLabel(u"Up", {{8, 0, 2, 1, 14, 12}}, 1);
  At(i)->flags |= kObjFreeTransform;
  At(i)->rotation = 190;  // a quarter turn
  // Placed as the engine places a turned text, by three corners of its box: the start of its
  // top edge, the end of that edge (100 points down the page) and the start of its bottom edge.
  At(i)->geometry = LRect{2560, 5120, 2560 + 100 * 256, 5120};
  At(i)->origin = LPoint{2560, 5120 - 14 * 256};
  At(i)->bounds = LRect{2560, 5120 - 14 * 256, 2560 + 100 * 256, 5120};
  Style(i)->styleByte11 = 2;
  Send(i);
  const std::string matrix = "[" + PSLValue(0) + PSLValue(256) + PSLValue(-256) + PSLValue(0) + PSLValue(5120) +
                             PSLValue(2560) + "] concat\r";
  EXPECT_NE(Out().find(matrix), std::string::npos) << Out();
  // The frame's second corner lies below the first, not beside it.
  std::vector<LPoint> path;
  for (const Call& c : gCalls)
    if (c.code == kPSMoveTo || c.code == kPSLineTo) path.push_back(c.at);
  ASSERT_EQ(path.size(), 5u);
  EXPECT_EQ(path[1].h, path[0].h);
  EXPECT_GT(path[1].v, path[0].v);
  EXPECT_EQ(path[4].v, path[0].v);
  EXPECT_EQ(path[4].h, path[0].h);

  gCalls.clear();
  const TextBoxRoutines saved = SetTextBoxRoutines({nullptr, FlatBox});
  Send(i);
  SetTextBoxRoutines(saved);
  const std::vector<int16_t> codes = Codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), kPSMoveTo), codes.end());
  EXPECT_EQ(std::find(codes.begin(), codes.end(), kPSTextFont), codes.end());
  EXPECT_TRUE(Shows().empty());
}

// A turned label whose text goes as outlines puts its first baseline an ascent along its own
// turned vertical: a quarter turn moves it across the page, not down it.
TEST_F(ChartLabels, ATurnedOutlinedLabelTakesItsAscentAlongItsOwnVertical) {
  const int16_t i = NewLabel(u"\u65e5\u672c", {{8, 0, 2, 1, 24, 12}}, 1);
  At(i)->flags |= kObjFreeTransform;
  At(i)->rotation = 190;
  At(i)->geometry = LRect{2560, 5120, 2560 + 100 * 256, 5120};
  At(i)->origin = LPoint{2560, 5120 - 14 * 256};
  At(i)->bounds = LRect{2560, 5120 - 14 * 256, 2560 + 100 * 256, 5120};
  Style(i)->styleByte11 = 2;
  Send(i);
  const auto picture = std::find_if(gCalls.begin(), gCalls.end(), [](const Call& c) { return c.code == kPSBeginPicture; });
  ASSERT_NE(picture, gCalls.end());
  EXPECT_TRUE(Shows().empty()) << "outlines";
  EXPECT_EQ(picture->ty, 2560) << "the origin's height kept";
  EXPECT_LT(picture->tx, 5120 - 4 * 256) << "the baseline an ascent across, to the left of the top edge";
  EXPECT_GT(picture->tx, 5120 - 14 * 256);
}

TEST_F(ChartLabels, UnderlinedRunsAreUnderlinedAfterTheirShowAndShadowsComeFirst) {
  const int16_t i = NewLabel(u"ab", {{8, 0, 1, 1, 6, 12}, {0, 1, 1, 1, 6, 12}}, 1);
  Style(i)->face = 4;
  Send(i);
  std::vector<int16_t> codes = Codes();
  const std::vector<int16_t> want = {kPSTextFont, kPSBeginPicture, kPSShowText, kPSUnderline,
                                     kPSShowText, kPSUnderline,    kPSEndPicture};
  EXPECT_EQ(codes, want);

  gCalls.clear();
  Style(i)->face = 0;
  Style(i)->textShadowOn = 1;
  Style(i)->textShadowDx = 2;
  Style(i)->textShadowDy = 2;
  ClearOut();
  Send(i);
  const std::vector<Call> s = Shows();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].text, "a");
  EXPECT_EQ(s[2].text, "a");
  // The shadow's context is moved by its offset, the label's is not.
  const std::string out = Out();
  const size_t first = out.find("concat\r"), second = out.find("concat\r", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  const std::string label = "[" + PSLValue(256) + PSLValue(0) + PSLValue(0) + PSLValue(256) + PSLValue(5120) +
                            PSLValue(2560) + "] concat\r";
  EXPECT_NE(out.find(label, first + 1), std::string::npos) << out;
  EXPECT_EQ(out.substr(0, first + 7).find(label), std::string::npos) << out;
}

// The window draws a label's line with its baseline one ascent of the font below the line's top;
// the shows, and the outlines of text no PostScript font has, must put it there too.
TEST_F(ChartLabels, TheBaselineLiesOneAscentBelowTheTopAsTheWindowDrawsIt) {
  const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(u"Arial"));
  if (family.GetLastStatus() != pwgdiplus::Ok) GTEST_SKIP() << "no family stands in for Arial";
  const double pointsPerPixel = 72.0 / std::max<int32_t>(GetScreenDpiX(), 1);
  for (const std::u16string text : {u"70", u"\u58f2\u4e0a"})
    for (const int8_t size : {int8_t(9), int8_t(14), int8_t(24)}) {
      gCalls.clear();
      const int16_t i = NewLabel(text, {}, 1);  // measured when sent
      Style(i)->size = size;
      Send(i);
      const std::vector<Call> shows = Shows();
      double baseline = 0;  // points below the label's top
      if (text == u"70") {
        ASSERT_EQ(shows.size(), 1u) << int(size);
        baseline = shows[0].at.v / 256.0;
      } else {
        ASSERT_TRUE(shows.empty()) << int(size);
        const auto picture = std::find_if(gCalls.begin(), gCalls.end(), [](const Call& c) { return c.code == kPSBeginPicture; });
        ASSERT_NE(picture, gCalls.end()) << int(size);
        baseline = (picture->ty - 2560) / 256.0;  // the outlines' baseline is the picture's origin
      }
      const pwgdiplus::Font font(&family, float(size), pwgdiplus::FontStyleRegular, pwgdiplus::UnitPoint);
      const double ascent = QFontMetricsF(font.ToQFont()).ascent() * pointsPerPixel;
      // Within a pixel of the window's baseline.
      EXPECT_NEAR(baseline, ascent, pointsPerPixel) << int(size) << (text == u"70" ? " shown" : " outlined");
    }
}

// A label of three lines, a superscript on the first, through the EPS driver and Ghostscript:
// its lines and the superscript where the window draws them.
TEST_F(ChartLabels, AnEpsLabelsLinesAndSuperscriptRenderWhereTheWindowDrawsThem) {
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (gs.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
  const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(u"Arial"));
  if (family.GetLastStatus() != pwgdiplus::Ok) GTEST_SKIP() << "no family stands in for Arial";
  const double dpi = std::max<int32_t>(GetScreenDpiX(), 1), px = dpi / 72;
  const pwgdiplus::Font font(&family, 12, 0, pwgdiplus::UnitPoint), small(&family, 12 * 0.8f, 0, pwgdiplus::UnitPoint);
  const double ax = QFontMetricsF(font.ToQFont()).horizontalAdvance(QStringLiteral("Ax")) / px;
  const int16_t i = NewLabel(u"Ax2AbCd", {{8, 0, 2, 1, float(ax), 12}, {1, 2, 1, 1, 5, 8}, {8, 3, 2, 2, 12, 12},
                                          {8, 5, 2, 3, 12, 12}},
                             3, 100, 512);
  const QImage page = RenderedEps(i, 100, 150, dpi, {"-sDEVICE=png16m"}, QStringLiteral("eps-label"));
  ASSERT_FALSE(page.isNull());
  // The window: line n's top n - 1 steps down, a step the cell ascent and 6 points for the
  // superscript before; the superscript's top 3 points above its line's.
  const double step = 12.0 / family.GetEmHeight(0) * family.GetCellAscent(0) + 0.005 + 6;
  QImage window(page.size(), QImage::Format_RGB32);
  window.fill(Qt::white);
  {
    pwgdiplus::Graphics g(&window);
    const pwgdiplus::SolidBrush black(pwgdiplus::Color(0, 0, 0));
    const auto draw = [&](const char16_t* text, const pwgdiplus::Font* f, double x, double y) {
      ASSERT_EQ(g.DrawString(reinterpret_cast<const WCHAR*>(text), 2 - (text[1] == 0), f, pwgdiplus::PointF(float(x * px), float(y * px)),
                             pwgdiplus::StringFormat::GenericTypographic(), &black),
                pwgdiplus::Ok);
    };
    draw(u"Ax", &font, 20, 10);
    draw(u"2", &small, 20 + ax, 10 - 3);
    draw(u"Ab", &font, 20, 10 + step);
    draw(u"Cd", &font, 20, 10 + 2 * step);
  }
  // Rows of ink between two columns, in runs of consecutive rows.
  const auto bands = [](const QImage& image, int from, int to) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y) {
      bool ink = false;
      for (int x = from; x < to && !ink; ++x) ink = qGray(image.pixel(x, y)) < 160;
      if (!ink) continue;
      if (!out.empty() && out.back().second == y - 1) out.back().second = y;
      else out.push_back({y, y});
    }
    return out;
  };
  const int split = int((20 + ax) * px);
  const auto wantLines = bands(window, 0, split), gotLines = bands(page, 0, split);
  ASSERT_EQ(wantLines.size(), 3u);
  ASSERT_EQ(gotLines.size(), 3u);
  for (size_t n = 0; n < 3; ++n) {
    EXPECT_NEAR(gotLines[n].first, wantLines[n].first, 1) << "line " << n + 1;
    EXPECT_NEAR(gotLines[n].second, wantLines[n].second, 1) << "line " << n + 1;
  }
  // The superscript's column, above the second line.
  // From a pixel right of the split: the file's own glyph of the x before it, filled as a path,
  // may touch the split's column.
  auto wantScript = bands(window, split + 1, int((30 + ax) * px)), gotScript = bands(page, split + 1, int((30 + ax) * px));
  const auto above = [&](std::vector<std::pair<int, int>>* b) {
    b->erase(std::remove_if(b->begin(), b->end(), [&](const auto& r) { return r.first >= wantLines[1].first - 1; }),
             b->end());
  };
  above(&wantScript);
  above(&gotScript);
  ASSERT_EQ(wantScript.size(), 1u);
  ASSERT_EQ(gotScript.size(), 1u);
  EXPECT_NEAR(gotScript[0].first, wantScript[0].first, 1) << "the superscript's top";
  EXPECT_NEAR(gotScript[0].second, wantScript[0].second, 1) << "its baseline";
}


// A label of Japanese, which goes as outlines, through the EPS driver and Ghostscript: every
// stroke of the window's outlines there, at small sizes at the window's resolution and below it,
// and at one that resolves the thin strokes. Their points rounded to the device lost thin strokes
// (at 9 points: strokes of 合, 計, 売 and リ).
TEST_F(ChartLabels, AJapaneseEpsLabelDrawsEveryStrokeOfTheWindowsOutlines) {
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (gs.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
  int16_t gothic = -1;
  pwml_GetFNum(reinterpret_cast<ConstStr255Param>("\x0aIPAPGothic"), &gothic);
  ASSERT_GT(gothic, 0) << "the Japanese face the tests install";
  const std::u16string text = u"\u5408\u8a08\u58f2\u4e0a\u30b7\u30ea\u30fc\u30ba";  // 合計売上シリーズ
  struct Case {
    int8_t size;
    int dpi;
    bool bold;
  } cases[] = {{8, 96, false}, {9, 96, false}, {12, 96, false}, {12, 96, true}, {9, 72, false}, {24, 288, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " pt at " + std::to_string(c.dpi) + (c.bold ? " bold" : ""));
    gCalls.clear();
    const int16_t i = NewLabel(text, {{8, 0, 8, 1, float(8 * c.size), float(c.size)}}, 1, 8 * c.size + 10);
    Style(i)->size = c.size;
    Style(i)->font = gothic;
    Style(i)->face = c.bold ? 1 : 0;
    const QImage page = RenderedEps(i, 60, 250, c.dpi, {"-sDEVICE=pnggray", "-dGraphicsAlphaBits=4"},
                                    QStringLiteral("eps-japanese-label"));
    ASSERT_FALSE(page.isNull());
    // The window's outlines of the same font, filled as the window fills them.
    TextStyle style = *Style(i);
    LOGFONTW lf{};
    TextStyleLogFont(&style, c.size, &lf);
    GlyphOutlineFont outline;
    outline.SetFont(&lf, true);
    pwgdiplus::GraphicsPath path;
    const std::wstring wide(text.begin(), text.end());
    outline.AddTextToPath(&path, wide.c_str(), 0, 0);
    QImage window(page.size(), QImage::Format_RGB32);
    window.fill(Qt::white);
    {
      QPainter p(&window);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(c.dpi / 72.0, c.dpi / 72.0);
      QPainterPath glyphs = path.ToQPainterPath();
      glyphs.setFillRule(Qt::WindingFill);
      p.fillPath(glyphs, Qt::black);
    }
    const auto inkBox = [](const QImage& image) {
      QRect box;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
      return box;
    };
    const QRect want = inkBox(window), got = inkBox(page);
    ASSERT_FALSE(want.isEmpty());
    ASSERT_FALSE(got.isEmpty()) << "the label draws";
    // Each pixel of the window's ink with ink of the render within a pixel of it (two at the
    // finer resolution), the boxes' corners put together.
    const int reach = c.dpi > 96 ? 2 : 1;
    const QPoint shift = got.topLeft() - want.topLeft();
    int ink = 0, missing = 0;
    for (int y = want.top(); y <= want.bottom(); ++y)
      for (int x = want.left(); x <= want.right(); ++x) {
        if (qGray(window.pixel(x, y)) >= 192) continue;
        ++ink;
        bool found = false;
        for (int dy = -reach; dy <= reach && !found; ++dy)
          for (int dx = -reach; dx <= reach && !found; ++dx) {
            const QPoint q = QPoint(x + dx, y + dy) + shift;
            found = page.rect().contains(q) && qGray(page.pixel(q)) < 224;
          }
        missing += !found;
      }
    if (const QString shots = qEnvironmentVariable("PW_LIVE_SHOTS"); !shots.isEmpty()) {
      const QString stem =
          shots + QString("/japanese-label-%1-%2-%3").arg(c.size).arg(c.dpi).arg(c.bold ? "bold" : "plain");
      window.save(stem + "-window.png");
      page.save(stem + "-eps.png");
    }
    std::printf("Japanese label, %d pt at %d dpi%s: %d of %d pixels of the window's ink missing\n", int(c.size), c.dpi,
                c.bold ? " bold" : "", missing, ink);
    EXPECT_LE(missing, ink / 50) << "a stroke is lost";
  }
}

}  // namespace

#include "output/rich_text_records.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/screen_dpi.h"
#include "objects/object_attributes.h"
#include "output/export_flags.h"
#include "output/ps_font_names.h"
#include "platform/fonts/fonts.h"
#include "tests/output/pdf_job_fixture.h"
#include "tests/output/ps_job_fixture.h"
#include "tests/platform/rtf_picture_fixtures.h"

namespace {

using namespace pwoutput;
using pwrichedit::RenderItem;

RenderItem Font(uint32_t index, LONG height, const char16_t* face = u"DejaVu Sans") {
  RenderItem item;
  item.type = pwrichedit::kItemCreateFont;
  item.index = index;
  item.font.lfHeight = height;
  item.font.lfWeight = 400;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) item.font.lfFaceName[i] = WCHAR(face[i]);
  return item;
}
RenderItem Select(uint32_t index) {
  RenderItem item;
  item.type = pwrichedit::kItemSelectObject;
  item.index = index;
  return item;
}
RenderItem TextRun(const std::u16string& text, RECT bounds, INT advance) {
  RenderItem item;
  item.type = pwrichedit::kItemTextOut;
  item.text = text;
  item.bounds = bounds;
  item.reference = POINT{bounds.left, bounds.bottom};
  item.dx.assign(text.size(), advance);
  return item;
}
// A picture item of an image whose upper half is red and lower half blue.
RenderItem Picture(LONG x, LONG y, LONG width, LONG height, QImage image = {}) {
  if (image.isNull()) {
    image = QImage(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int i = 0; i < 4; ++i) image.setPixel(i, 1, qRgb(0, 0, 255));
  }
  RenderItem item;
  item.type = pwrichedit::kItemBitBlt;
  item.bounds = RECT{x, y, x + width - 1, y + height - 1};
  item.reference = POINT{x, y};
  item.extent = SIZE{width, height};
  item.image = image;
  return item;
}
RenderItem Bar(LONG x, LONG y, LONG width, LONG height) {
  RenderItem item;
  item.type = pwrichedit::kItemBitBlt;
  item.bounds = RECT{x, y - height + 1, x + width - 1, y};
  item.reference = POINT{x, y - height + 1};
  item.extent = SIZE{width, height};
  return item;
}

class RichTextRecords : public pwtest::PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    SetScreenDpiX(96);
    InitPSElement(&element_);
    element_.port = port_;
    play_.record = &element_;
    previous_ = SetRichTextPlay(&play_);
    gPSExportingEPS = 1;
    data_.referenceDpi = 72;  // a scale of 1
  }
  void TearDown() override {
    gPSExportingEPS = 0;
    SetRichTextPlay(previous_);
    SetScreenDpiX(0);
    PSJobFixture::TearDown();
  }
  void Play(std::initializer_list<RenderItem> items) {
    for (const RenderItem& item : items) EXPECT_TRUE(RichTextRecordProc(item, &data_));
  }
  TextStyle Style() const {
    TextStyle s{};
    std::memcpy(&s, element_.textStyle, sizeof s);
    return s;
  }

  PSElement element_{};
  RichTextPlayContext play_;
  RichTextPlayContext* previous_ = nullptr;
  RTFPlayData data_;
};

TEST_F(RichTextRecords, ARunStartsItsGlyphsBelowItsBoundsLeftAndIsWrittenWithTxAtTheWindowsAdvances) {
  float x = 0, y = 0;
  RichTextRunStart(RECT{10, 20, 60, 40}, &x, &y);
  EXPECT_FLOAT_EQ(x, 6.0f);
  EXPECT_FLOAT_EQ(y, 36.4f);
  Play({Font(1, -16), Select(1)});
  ClearOut();
  Play({TextRun(u"Hello", RECT{10, 20, 60, 40}, 10)});
  const std::string out = Out();
  EXPECT_NE(out.find("makefont setfont\r"), std::string::npos) << out;
  // Where the window draws it: from its glyph start, each character after the one before by the
  // screen font's whole-pixel advance, the last character's place first.
  EXPECT_NE(out.find("36 32 28 18 6 (Hello) {show} 36.4  0 tx\r"), std::string::npos) << out;
  // The run's extent starts at the x written.
  EXPECT_EQ(play_.extentLeft, 6 * 256);
  EXPECT_EQ(play_.extentRight, 56 * 256);
  EXPECT_FLOAT_EQ(play_.lastWidth, 50.0f);
}

TEST_F(RichTextRecords, ParenthesesAndBackslashesAreEscapedInOctal) {
  Play({Font(1, -16), Select(1)});
  ClearOut();
  Play({TextRun(u"a(b)\\", RECT{0, 0, 40, 20}, 8)});
  EXPECT_NE(Out().find("28 22 12 6 -4 (a\\050b\\051\\134) {show} 16.4  0 tx\r"), std::string::npos) << Out();
}

TEST_F(RichTextRecords, ARunWithACharacterAbove255GoesOutAsOutlines) {
  Play({Font(1, -16, u"Noto Sans CJK JP"), Select(1)});
  ClearOut();
  Play({TextRun(u"A\u65E5", RECT{10, 20, 42, 40}, 16)});
  const std::string out = Out();
  EXPECT_EQ(out.find("ktx"), std::string::npos) << out;
  EXPECT_NE(out.find("Text:"), std::string::npos) << out;
}

TEST_F(RichTextRecords, AnUnderlineAtTextSize12IsHalfAPointWideAndTwoPointsBelowTheRun) {
  Play({Font(1, -16), Select(1), TextRun(u"Hello", RECT{10, 20, 60, 40}, 10)});
  ASSERT_EQ(Style().size, 16);
  ClearOut();
  // At size 16 the bar is 16/12 * 0.5 wide, 16/12 + 1 points down.
  Play({Bar(6, 38, 50, 1)});
  const int32_t lw = 16 * 128 / 12, d = 16 * 256 / 12 + 256;
  const std::string expected = "gsave n " + PSLValue(lw) + "w " + PSLValue(56 * 256) +
                               PSLValue(play_.extentBottom + d) + "m " + PSLValue(6 * 256) +
                               PSLValue(play_.extentTop + d) + "L stroke grestore\r";
  EXPECT_EQ(Out(), expected);
  // Size 12 itself: 0.5 w and 2 points lower.
  TextStyle s = Style();
  s.size = 12;
  std::memcpy(element_.textStyle, &s, sizeof s);
  ClearOut();
  Play({Bar(6, 38, 50, 1)});
  const std::string at12 = Out();
  EXPECT_NE(at12.find("gsave n 0.5 w 56 "), std::string::npos) << at12;
  EXPECT_NE(at12.find(PSReal(play_.extentBottom / 256.0 + 2) + "m 6 "), std::string::npos) << at12;
}

TEST_F(RichTextRecords, ASecondFontWithTheSameIndexReplacesTheEntryAndAnUnknownSelectionChangesNothing) {
  Play({Font(3, -16), Font(4, -20), Font(3, -32, u"DejaVu Serif")});
  ASSERT_EQ(play_.fonts.size(), 2u);
  Play({Select(3)});
  EXPECT_EQ(play_.current, 0);
  EXPECT_EQ(element_.logFont.lfFaceName[7], WCHAR('S'));  // "DejaVu Serif"
  EXPECT_EQ(play_.fonts[0].font.lfHeight, -32);
  Play({Select(9)});
  EXPECT_EQ(play_.current, 0);
}

TEST_F(RichTextRecords, TheFontPassDrawsNothingAndNoRunIsWrittenWithoutText) {
  data_.optionWords[1] = 1;
  ClearOut();
  Play({Font(1, -16), Select(1), TextRun(u"Hello", RECT{10, 20, 60, 40}, 10), Bar(6, 38, 50, 1)});
  EXPECT_EQ(Out(), "");
  data_.optionWords[1] = 0;
  Play({TextRun(u"", RECT{10, 20, 60, 40}, 10)});
  EXPECT_EQ(Out(), "");
}

// A picture goes out as the procedure set's colour image at its place and size, its rows top
// first, transparent pixels on white.
TEST_F(RichTextRecords, APictureIsWrittenAsAColourImageOfItsPixels) {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 255, 0));
  image.setPixel(0, 1, qRgb(0, 0, 255));
  Play({Picture(10, 20, 40, 30, image)});
  // Moved with the runs, as the window moves it.
  EXPECT_EQ(Out(), "/tsave save def\r" + PSReal(40) + PSReal(30) + PSReal(6) + PSReal(20) +
                       "2 2 8 DoColorImage\rFF000000FF00\r0000FFFFFFFF\rtsave restore\r");
  // While the fonts are collected nothing is written.
  ClearOut();
  data_.optionWords[1] = 1;
  Play({Picture(10, 20, 40, 30, image)});
  EXPECT_EQ(Out(), "");
}

// The renderer's draw of an RTF text with a PNG picture, its items handed to the route while the
// export runs (a scratch graphics stands for the object's).
void DrawThroughRoute(const QByteArray& rtf) {
  if (!GetRTFTextRenderer()) InstallRTFTextRenderer();
  const RTFOutputRoute before = SetRTFOutputRoute(RTFOutputRoute{});
  InstallRichTextOutput();
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  {
    pwgdiplus::Graphics graphics(&scratch);
    RECT r{0, 0, 200, 100};
    SetRTFRenderOption(1);
    EXPECT_EQ(DrawRTFText(&graphics, &r, rtf, 1, 0, 0), 1);
    SetRTFRenderOption(0);
  }
  SetRTFOutputRoute(before);
}

const QByteArray& PictureRtf() {
  // A 2 x 2 red PNG shown 300 twips a side: 20 pixels at 96 dpi, 15 points.
  static const QByteArray rtf = pictest::RtfWithPicture(
      pictest::PictGroup("\\pngblip\\picwgoal300\\pichgoal300", pictest::PngBytes(2, 2, Qt::red)));
  return rtf;
}

TEST_F(RichTextRecords, AnRtfPictureReachesThePostScriptAsAColourImageBetweenItsRuns) {
  ClearOut();
  DrawThroughRoute(PictureRtf());
  const std::string out = Out();
  const size_t a = out.find("(A)"), image = out.find("2 2 8 DoColorImage\rFF0000FF0000\rFF0000FF0000\r"),
               b = out.find("(B)");
  ASSERT_NE(image, std::string::npos) << out;
  EXPECT_LT(a, image) << out;
  EXPECT_LT(image, b) << out;
  EXPECT_NE(out.find(PSReal(15) + PSReal(15)), std::string::npos) << "15 points a side";
}

TEST_F(RichTextRecords, APictureLargerThanThePrintNeedsIsWrittenAt300Dpi) {
  QImage big(1000, 500, QImage::Format_ARGB32);
  big.fill(Qt::red);
  Play({Picture(0, 0, 72, 36, big)});
  EXPECT_NE(Out().find("300 150 8 DoColorImage\r"), std::string::npos) << Out().substr(0, 200);
}

// No face to fall back on while it lives: on a system whose version the font lookups do not know,
// no face has a file, the Japanese default face neither.
struct FallbackGone {
  FallbackGone() { SetWindowsVersionInfo(WindowsVersionInfo{2, 10, 0, 0}); }
  ~FallbackGone() { SetWindowsVersionInfo(WindowsVersionInfo{}); }
};

class RichTextPdfRecords : public pwtest::PdfJobFixture {
 protected:
  void SetUp() override {
    PdfJobFixture::SetUp();
    Begin();
    play_.pdf = true;
    play_.pdfDoc = context_.pdfDoc;
    play_.pdfPage = context_.pdfPage;
    previous_ = SetRichTextPlay(&play_);
    gPDFExporting = 1;
    data_.referenceDpi = 72;
    HPDF_Page_BeginText(Page());
  }
  void TearDown() override {
    HPDF_Page_EndText(Page());
    gPDFExporting = 0;
    SetRichTextPlay(previous_);
    PdfJobFixture::TearDown();
  }
  void Play(std::initializer_list<RenderItem> items) {
    for (const RenderItem& item : items) EXPECT_TRUE(RichTextRecordProc(item, &data_));
  }
  RichTextPlayContext play_;
  RichTextPlayContext* previous_ = nullptr;
  RTFPlayData data_;
};

TEST_F(RichTextPdfRecords, ARunInAFontWithAFileIsShownAtItsGlyphStartInsideTheTextObject) {
  Play({Font(1, -12), Select(1)});
  ASSERT_FALSE(play_.pdfFontMissing);
  Play({TextRun(u"Hello", RECT{10, 20, 60, 40}, 10)});
  const std::string c = Content();
  // Each character where the window sets it, by the screen font's whole-pixel advances, not the
  // file's own widths; then back to the text's start.
  EXPECT_NE(c.find("6 -36.4 Td\n<0048> Tj\n9 0 Td\n<0065> Tj\n7 0 Td\n<006C> Tj\n3 0 Td\n<006C> Tj\n3 0 Td\n<006F> Tj\n"
                   "-28 36.4 Td"),
            std::string::npos)
      << c;
  EXPECT_EQ(c.find("Outline Text"), std::string::npos) << c;
}

// A face without a file is written in the face the window falls back to: the Japanese default.
TEST_F(RichTextPdfRecords, AFontWithoutAFileIsWrittenInTheFallbackFaceAsText) {
  Play({Font(1, -12, u"NoSuchFaceAtAll"), Select(1)});
  ASSERT_FALSE(play_.pdfFontMissing);
  Play({TextRun(u"Hi \u58f2\u4e0a", RECT{10, 20, 30, 40}, 10)});
  const std::string c = Content();
  EXPECT_NE(c.find("Tj"), std::string::npos) << c;
  EXPECT_EQ(c.find("Outline Text"), std::string::npos) << c;
}

// Without the fallback face either, a run goes as its outlines.
TEST_F(RichTextPdfRecords, AFontWithoutAFileGoesTheOutlineTextRoadAndTheTextObjectReopens) {
  const FallbackGone gone;
  Play({Font(1, -12, u"NoSuchFaceAtAll"), Select(1)});
  ASSERT_TRUE(play_.pdfFontMissing);
  Play({TextRun(u"Hi", RECT{10, 20, 30, 40}, 10)});
  const std::vector<std::string> ops = Ops();
  const auto at = std::find(ops.begin(), ops.end(), "% Outline Text");
  ASSERT_NE(at, ops.end()) << Content();
  EXPECT_EQ(*(at - 1), "ET");
  // Reopened upright from the text's top left, so that the runs after it keep their places.
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[ops.size() - 2], "BT");
  EXPECT_EQ(ops.back(), "1 0 0 -1 0 0 Tm");
  EXPECT_NE(std::find(ops.begin(), ops.end(), "0.1 w"), ops.end()) << Content();
}

// A one-weight family's bold run is its plain file filled and stroked; the plain run after it in
// the same family is only filled.
TEST_F(RichTextPdfRecords, OnlyTheBoldRunOfAOneWeightFamilyIsMadeHeavier) {
  RenderItem bold = Font(2, -12, u"IPAPGothic");
  bold.font.lfWeight = 700;
  Play({Font(1, -12, u"IPAPGothic"), bold, Select(2), TextRun(u"bold", RECT{10, 20, 40, 40}, 10), Select(1),
        TextRun(u"plain", RECT{40, 20, 80, 40}, 10)});
  const std::vector<std::string> ops = Ops();
  std::vector<std::string> shown;
  for (const std::string& op : ops)
    if (op == "2 Tr" || op == "0 Tr" || op.find("Tj") != std::string::npos) shown.push_back(op.find("Tj") != std::string::npos ? "Tj" : op);
  EXPECT_EQ(shown, (std::vector<std::string>{"2 Tr", "Tj", "Tj", "Tj", "Tj", "0 Tr", "Tj", "Tj", "Tj", "Tj", "Tj"}))
      << Content();
}

// Each face of a run is written as text in the file its family has: an italic without its own
// file is the upright file leant by a skewed text matrix as the window leans it, a bold without
// one is stroked; a family with the face's file uses it as it is.
TEST_F(RichTextPdfRecords, AFaceWithoutItsOwnFileIsTheFamilysFileSlantedOrHeavierAsText) {
  struct Row {
    const char16_t* face;
    bool bold, italic;
    const char16_t* text;
    bool slanted, stroked;
  };
  const Row rows[] = {
      {u"Meiryo UI", false, false, u"plain", false, false},
      {u"Meiryo UI", false, true, u"italic", true, false},
      {u"Meiryo UI", true, false, u"bold", false, true},
      {u"Meiryo UI", true, true, u"both", true, true},
      {u"\u30e1\u30a4\u30ea\u30aa", false, true, u"\u58f2\u4e0a", true, false},
      {u"IPAPGothic", true, true, u"\u58f2\u4e0a", true, true},
      {u"Arial", false, true, u"italic", false, false},
  };
  if (pwfonts::ResolveFontFamily(QStringLiteral("Meiryo UI")).isEmpty()) GTEST_SKIP() << "no family for Meiryo UI";
  uint32_t index = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(QString::fromUtf16(row.face).toStdString() + (row.bold ? " bold" : "") + (row.italic ? " italic" : ""));
    RenderItem font = Font(index, -12, row.face);
    font.font.lfWeight = row.bold ? 700 : 400;
    font.font.lfItalic = row.italic ? 1 : 0;
    const size_t before = Ops().size();
    Play({font, Select(index++)});
    ASSERT_FALSE(play_.pdfFontMissing);
    Play({TextRun(row.text, RECT{10, 20, 60, 40}, 10)});
    const std::vector<std::string> all = Ops();
    const std::vector<std::string> ops(all.begin() + long(before), all.end());
    EXPECT_EQ(std::find(ops.begin(), ops.end(), "% Outline Text"), ops.end()) << Content();
    bool slanted = false;
    for (const std::string& op : ops) {
      double a, b, c, d, e, f;
      if (op.size() > 3 && op.compare(op.size() - 3, 3, " Tm") == 0 &&
          std::sscanf(op.c_str(), "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &e, &f) == 6 && std::abs(c - 0.2126) < 0.002)
        slanted = true;
    }
    EXPECT_EQ(slanted, row.slanted) << ::testing::PrintToString(ops);
    EXPECT_EQ(std::find(ops.begin(), ops.end(), "2 Tr") != ops.end(), row.stroked) << ::testing::PrintToString(ops);
  }
}

// The outline of a run is as tall as the run's font in points: an "H" of 12 points stands about
// three quarters of its size, as its screen glyph does at 16 pixels.
TEST_F(RichTextPdfRecords, AnOutlinedRunIsAsLargeAsTheRunsFont) {
  const FallbackGone gone;
  for (const int reference : {72, 96}) {
    SCOPED_TRACE(reference);
    data_.referenceDpi = reference;
    const LONG height = LONG(-12 * reference / 72);  // 12 points
    Play({Font(1, height, u"NoSuchFaceAtAll"), Select(1)});
    ASSERT_TRUE(play_.pdfFontMissing);
    const size_t before = Ops().size();
    Play({TextRun(u"H", RECT{10, 20, 30, 40}, 10)});
    const std::vector<std::string> ops = Ops();
    double top = 1e9, bottom = -1e9;
    for (size_t i = before; i < ops.size(); ++i) {
      std::istringstream in(ops[i]);
      std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
      if (words.empty() || (words.back() != "m" && words.back() != "l" && words.back() != "c")) continue;
      for (size_t k = 1; k + 1 < words.size(); k += 2) {
        const double y = std::stod(words[k]);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    ASSERT_LT(top, bottom) << Content();
    EXPECT_NEAR(bottom - top, 12 * 0.72, 1.2) << Content();
  }
}

TEST_F(RichTextPdfRecords, AnUnderlineNodeTakesTheRunsWidthAndTheTextColour) {
  Play({Font(1, -12), Select(1)});
  RenderItem colour;
  colour.type = pwrichedit::kItemSetTextColor;
  colour.color = 0x0000FF;  // red
  Play({colour, TextRun(u"Hello", RECT{10, 20, 60, 40}, 10), Bar(10, 38, 50, 1)});
  ASSERT_EQ(play_.underlines.size(), 1u);
  const RichTextUnderline& u = play_.underlines[0];
  // Under the run where the window draws it.
  EXPECT_FLOAT_EQ(u.x1, 6);
  EXPECT_FLOAT_EQ(u.x2, 56);
  EXPECT_FLOAT_EQ(u.y, 38);
  EXPECT_FLOAT_EQ(u.width, 1);
  EXPECT_FLOAT_EQ(u.red, 1);
  EXPECT_FLOAT_EQ(u.blue, 0);
}

// A picture is kept for the page and drawn after the text object as an image XObject, upright:
// the file holds one RGB image of its pixels, and the page shows red above blue where it stands.
TEST_F(RichTextPdfRecords, APictureIsAnImageXObjectDrawnUprightAfterTheText) {
  Play({Picture(10, 20, 40, 20)});
  ASSERT_EQ(play_.images.size(), 1u);
  EXPECT_FLOAT_EQ(play_.images[0].width, 40);
  HPDF_Page_EndText(Page());
  DrawRichTextImages(play_.pdfDoc, play_.pdfPage, play_, 40, 60);
  const std::vector<std::string> ops = Ops();
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(ops[ops.size() - 4], "q");
  EXPECT_EQ(ops[ops.size() - 3], "40 0 0 -20 46 100 cm");
  EXPECT_NE(ops[ops.size() - 2].find(" Do"), std::string::npos) << ops[ops.size() - 2];
  EXPECT_EQ(ops.back(), "Q");
  ASSERT_EQ(Write(), 1);
  HPDF_Page_BeginText(Page());
  ExpectQpdfCheckPasses();
  const QString pdfimages = pwtest::Tool("pdfimages");
  if (pdfimages.isEmpty()) {
    std::printf("[ skip ] pdfimages is not installed\n");
  } else {
    const QString list = pwtest::RunTool(pdfimages, {QStringLiteral("-list"), QString::fromStdString(path_)});
    const QStringList lines = list.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << list.toStdString();  // two heading lines, one image
    const QStringList fields = lines[2].simplified().split(u' ');
    ASSERT_GE(fields.size(), 7) << list.toStdString();
    EXPECT_EQ(fields[2], QStringLiteral("image"));
    EXPECT_EQ(fields[3], QStringLiteral("4"));
    EXPECT_EQ(fields[4], QStringLiteral("2"));
    EXPECT_EQ(fields[5], QStringLiteral("rgb"));
  }
  const QImage page = Render(72);
  ASSERT_FALSE(page.isNull());
  int redTop = 10000, redBottom = -1, blueTop = 10000, blueBottom = -1, redLeft = 10000, redRight = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        redTop = std::min(redTop, y), redBottom = std::max(redBottom, y), redLeft = std::min(redLeft, x),
        redRight = std::max(redRight, x);
      if (c.blue() > 200 && c.green() < 60 && c.red() < 60) blueTop = std::min(blueTop, y), blueBottom = std::max(blueBottom, y);
    }
  ASSERT_GE(redBottom, 0) << "the picture is on the page";
  ASSERT_GE(blueBottom, 0);
  EXPECT_LT(redBottom, blueTop) << "red above blue: the first row at the top";
  EXPECT_NEAR(redRight - redLeft + 1, 40, 1);
  EXPECT_NEAR(blueBottom - redTop + 1, 20, 1);
}

TEST_F(RichTextPdfRecords, AnRtfPictureIsKeptForThePageAtItsSizeInPoints) {
  DrawThroughRoute(PictureRtf());
  ASSERT_EQ(play_.images.size(), 1u);
  EXPECT_FLOAT_EQ(play_.images[0].width, 15);
  EXPECT_FLOAT_EQ(play_.images[0].height, 15);
  EXPECT_EQ(play_.images[0].image.size(), QSize(2, 2));
}

TEST_F(RichTextPdfRecords, ATransparentPictureCarriesASoftMask) {
  QImage image(3, 3, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  image.setPixel(1, 1, qRgb(255, 0, 0));
  Play({Picture(0, 0, 30, 30, image)});
  HPDF_Page_EndText(Page());
  DrawRichTextImages(play_.pdfDoc, play_.pdfPage, play_, 0, 0);
  ASSERT_EQ(Write(), 1);
  HPDF_Page_BeginText(Page());
  const QString pdfimages = pwtest::Tool("pdfimages");
  if (pdfimages.isEmpty()) GTEST_SKIP() << "pdfimages is not installed";
  const QString list = pwtest::RunTool(pdfimages, {QStringLiteral("-list"), QString::fromStdString(path_)});
  EXPECT_NE(list.indexOf(QStringLiteral(" smask ")), -1) << list.toStdString();
}

// Neither export flag: the screen road draws on the play's graphics.
class RichTextScreenRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    image_.fill(Qt::white);
    previous_ = SetRichTextPlay(&play_);
    data_.graphics = &graphics_;
    data_.referenceDpi = 72;
    ResetRichTextRuns();
  }
  void TearDown() override { SetRichTextPlay(previous_); }
  bool Dark(int x, int y) const { return qGray(image_.pixel(x, y)) < 128; }

  QImage image_{100, 60, QImage::Format_ARGB32_Premultiplied};
  pwgdiplus::Graphics graphics_{&image_};
  RichTextPlayContext play_;
  RichTextPlayContext* previous_ = nullptr;
  RTFPlayData data_;
};

TEST_F(RichTextScreenRecords, AnUnderlineAfterARunIsALineAsLongAsTheRunFromFourPixelsLeftOfItsX) {
  for (const RenderItem& item : {Font(1, -12), Select(1), TextRun(u"Hello", RECT{10, 20, 60, 40}, 10)})
    RichTextRecordProc(item, &data_);
  ASSERT_FLOAT_EQ(play_.lastWidth, 50.0f);
  image_.fill(Qt::white);
  RichTextRecordProc(Bar(10, 38, 50, 1), &data_);
  // The line (6, 38)-(56, 38), one pixel wide.
  EXPECT_TRUE(Dark(7, 38) && Dark(30, 38) && Dark(55, 38));
  EXPECT_FALSE(Dark(3, 38) || Dark(58, 38) || Dark(30, 35) || Dark(30, 41));
}

TEST_F(RichTextScreenRecords, ARunIsDrawnAsGlyphsInTheTextColour) {
  RenderItem colour;
  colour.type = pwrichedit::kItemSetTextColor;
  colour.color = 0x0000FF;
  for (const RenderItem& item : {Font(1, -24), Select(1), colour, TextRun(u"HH", RECT{10, 10, 40, 40}, 15)})
    RichTextRecordProc(item, &data_);
  int red = 0;
  for (int y = 0; y < image_.height(); ++y)
    for (int x = 0; x < image_.width(); ++x) {
      const QRgb p = image_.pixel(x, y);
      red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
    }
  EXPECT_GT(red, 20);
}

TEST(RichTextRunContinuation, RunsOfOneLineAreMovedOnAndANewLineStartsAfresh) {
  ResetRichTextRuns();
  struct Case {
    float x, y, width, drawnAt;
  };
  const Case cases[] = {
      {10, 20, 30, 10},  // the first run
      {35, 20, 20, 40},  // starts before the first ends: moved to its end
      {70, 20, 10, 70},  // past the end: where it is
      {5, 20, 10, 5},    // left of the last run's start: where it is
      {12, 41, 10, 12},  // twice as far down: a new line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_FLOAT_EQ(RichTextContinueRun(c.x, c.y, c.width), c.drawnAt);
  }
}


// The renderer's own play onto a graphics goes the screen road once the route is in: its runs
// start four pixels left of where the list plays them, and a run's highlight goes with its text
// record, of which only the glyphs are drawn, as the exports draw it (the list's own play fills it).
TEST(RichTextScreenRoute, TheRenderersScreenPlayDrawsTheRunsAndPlaysTheRest) {
  if (!GetRTFTextRenderer()) InstallRTFTextRenderer();
  const QByteArray rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}{\\colortbl ;\\red255\\green0\\blue0;"
      "\\red0\\green255\\blue0;}\\pard\\f0\\fs48\\cf1\\highlight2 HH\\par}";
  struct Ink {
    int redLeft = 1000, red = 0, green = 0;
  };
  auto draw = [&rtf](bool routed) {
    const RTFOutputRoute before = SetRTFOutputRoute(RTFOutputRoute{});
    if (routed) InstallRichTextOutput();
    QImage image(200, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      pwgdiplus::Graphics graphics(&image);
      RECT r{20, 10, 180, 70};
      EXPECT_EQ(DrawRTFText(&graphics, &r, rtf, 0, 0, 0), 1);
    }
    SetRTFOutputRoute(before);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) {
          ++ink.red;
          ink.redLeft = std::min(ink.redLeft, x);
        }
        ink.green += qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80;
      }
    return ink;
  };
  const Ink own = draw(false), routed = draw(true);
  ASSERT_GT(own.red, 20);
  ASSERT_GT(own.green, 20) << "the list holds the highlight";
  EXPECT_GT(routed.red, 20) << "the runs are drawn in the text colour";
  EXPECT_EQ(routed.green, 0) << "no highlight under the runs";
  EXPECT_NEAR(routed.redLeft, own.redLeft - 4, 1);
}

// On the screen road a picture moves left with the runs, so that it keeps its place between them.
TEST(RichTextScreenRoute, APictureMovesWithTheRuns) {
  if (!GetRTFTextRenderer()) InstallRTFTextRenderer();
  auto redLeft = [](bool routed) {
    const RTFOutputRoute before = SetRTFOutputRoute(RTFOutputRoute{});
    if (routed) InstallRichTextOutput();
    QImage image(200, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      pwgdiplus::Graphics graphics(&image);
      RECT r{20, 10, 180, 70};
      EXPECT_EQ(DrawRTFText(&graphics, &r, PictureRtf(), 0, 0, 0), 1);
    }
    SetRTFOutputRoute(before);
    int left = 1000;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) left = std::min(left, x);
      }
    return left;
  };
  const int own = redLeft(false), routed = redLeft(true);
  ASSERT_LT(own, 1000);
  EXPECT_EQ(routed, own - 4);
}

}  // namespace

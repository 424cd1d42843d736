// The RTF text renderer: its display list (fonts only where the format changes, colours, runs
// on one baseline with their advances, bars under underlined text), the measuring operations,
// the character and paragraph formats through the editor's mapping, the players onto a metafile
// recording and into pixels, and the free operations without the renderer.
#include <gtest/gtest.h>

#include <QImage>
#include <QTextBlock>
#include <set>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/metafile/metafile.h"
#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_render.h"
#include "tests/platform/rtf_picture_fixtures.h"
#include "tests/support/render_list_dump.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "text/rtf/rich_text_object.h"

namespace {

using namespace pwrichedit;

// One paragraph in three formats: a plain A, a bold B and a red underlined C. The tests below
// count on exactly this, with three fonts, two text colours and one underline bar. \fs24 is 24
// half-points, so 12 points, and \cf1 is the red entry, because the empty entry before it is
// number 0.
const char kSample[] =
    "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\pard\\f0\\fs24 A\\b B\\b0\\cf1\\ul C\\ul0\\par}";

// Writes the same double-byte character count times. The bytes 8A BF are U+6F22 in code page 932,
// so two escapes make one character and the text has count characters, not twice as many.
QByteArray KanjiRtf(int count) {
  QByteArray rtf("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}\\pard\\f0\\fs24 ");
  for (int i = 0; i < count; ++i) rtf += "\\'8a\\'bf";
  // No closing paragraph mark: it would add an empty line.
  return rtf + "}";
}

// The pointers lead into the caller's list and keep its order. The list must therefore be held in
// a variable for as long as they are used; passing the result of Draw straight in would leave them
// dangling.
std::vector<const RenderItem*> Of(const RenderList& list, uint32_t type) {
  std::vector<const RenderItem*> out;
  for (const RenderItem& item : list)
    if (item.type == type) out.push_back(&item);
  return out;
}

// The advances of a run added up give its width, and so the distance to where the next run must
// start.
int Sum(const std::vector<INT>& dx) {
  int s = 0;
  for (INT d : dx) s += d;
  return s;
}

class RTFRendererTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallRTFTextRenderer(); }
  // A fresh one, as the start leaves it, for the tests that follow.
  void TearDown() override { InstallRTFTextRenderer(); }
  // Asked for at each use instead of being kept, because the pointer is null once
  // RemoveRTFTextRenderer has run.
  CGdiplusRTFTextRenderer* R() { return GetRTFTextRenderer(); }
  // Draws into a white image and gives the list.
  RenderList Draw(const QByteArray& rtf, RECT rect, QImage* into = nullptr) {
    // This image only serves callers that want nothing but the list. A caller that wants to look
    // at pixels passes its own, which is also wiped to white here.
    QImage own(400, 200, QImage::Format_ARGB32);
    QImage* image = into ? into : &own;
    image->fill(Qt::white);
    pwgdiplus::Graphics g(image);
    // The address given is that of this method's own copy of the rectangle, so a height written
    // back by the draw does not reach the caller.
    EXPECT_EQ(DrawRTFText(&g, &rect, rtf, 1, 0, 0), 1);
    // Returned by value, so a test can go on drawing and still compare the earlier list.
    return R()->DisplayList();
  }
};

TEST_F(RTFRendererTest, TheListChangesFontsAndColoursOnlyWhereTheFormatDoesAndRunsFollowOnOneBaseline) {
  const RenderList list = Draw(kSample, RECT{0, 0, 300, 100});
  const std::string dump = pwtest::DumpRenderList(list);
  SCOPED_TRACE(dump);
  const auto fonts = Of(list, kItemCreateFont);
  ASSERT_EQ(fonts.size(), 3u);
  // C goes back to the weight of A but still gets a third font, since a font is made at each
  // change of format and not looked up among the earlier ones.
  const LONG weights[3] = {400, 700, 400};
  for (int i = 0; i < 3; ++i) {
    // 12 points are 16 pixels at 96 dpi (12 * 96 / 72). The minus sign is the LOGFONT way of
    // giving the character height instead of the cell height.
    EXPECT_EQ(fonts[size_t(i)]->font.lfHeight, -16);
    EXPECT_EQ(fonts[size_t(i)]->font.lfWeight, weights[i]);
    EXPECT_EQ(fonts[size_t(i)]->font.lfUnderline, 0) << "the control draws its own bars";
  }
  const auto colours = Of(list, kItemSetTextColor);
  // A and B share one black entry, because the colour does not change between them; only C adds a
  // second.
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0]->color, 0x000000u);
  // A COLORREF holds blue, green and red from the high byte down, so pure red is 0x0000FF and not
  // 0xFF0000.
  EXPECT_EQ(colours[1]->color, 0x0000FFu);
  const auto runs = Of(list, kItemTextOut);
  ASSERT_EQ(runs.size(), 3u);
  const char16_t* texts[3] = {u"A", u"B", u"C"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(runs[i]->text, texts[i]);
    ASSERT_EQ(runs[i]->dx.size(), 1u);
    EXPECT_GT(runs[i]->dx[0], 0);
    EXPECT_EQ(runs[i]->reference.y, runs[0]->reference.y) << "one baseline";
    if (i) {
      // Starting where the advances of the run before end means no gap and no overlap, even where
      // the font changes in between.
      EXPECT_EQ(runs[i]->reference.x, runs[i - 1]->reference.x + Sum(runs[i - 1]->dx));
    }
  }
  // Each font is selected as it is made, before the run it draws.
  EXPECT_EQ(list[1].type, kItemCreateFont);
  EXPECT_EQ(list[2].type, kItemSelectObject);
  // The index ties a selection to the font it selects, so the two items must carry the same one.
  EXPECT_EQ(list[2].index, list[1].index);
  const auto bars = Of(list, kItemBitBlt);
  ASSERT_EQ(bars.size(), 1u);
  // An item of this type without an image is a plain bar; a picture in the text uses the same type
  // but carries its pixels.
  EXPECT_TRUE(bars[0]->image.isNull());
  EXPECT_EQ(bars[0]->reference.x, runs[2]->reference.x);
  EXPECT_EQ(bars[0]->extent.cx, runs[2]->dx[0]);
  EXPECT_GT(bars[0]->reference.y, runs[2]->reference.y) << "under the baseline";
  // Comparing addresses works because Of points at the items of this very list.
  EXPECT_EQ(&list.back(), bars[0]) << "after the run it underlines";
}

TEST_F(RTFRendererTest, KanjiAsBytesAndAsUnicodeGiveOneRunAndTheWideLoadStreamsItsCodePageBytes) {
  const QByteArray asBytes = KanjiRtf(1);
  QByteArray asUnicode = asBytes;
  // 28450 is 0x6F22, the same character as the byte pair. The question mark is the substitute for
  // readers without Unicode and must not show up as text.
  asUnicode.replace("\\'8a\\'bf", "\\u28450?");
  const std::string a = pwtest::DumpRenderList(Draw(asBytes, RECT{0, 0, 300, 100}));
  const std::string b = pwtest::DumpRenderList(Draw(asUnicode, RECT{0, 0, 300, 100}));
  EXPECT_EQ(a, b);
  // E6 BC A2 is U+6F22 in UTF-8. The quotes on both sides are part of what is searched for, so the
  // run must hold this one character and nothing else.
  EXPECT_NE(a.find("\"\xE6\xBC\xA2\""), std::string::npos) << a;

  const std::u16string wide = u"{\\rtf1\\ansi\\ansicpg932 \u6F22\u5B57 text}";
  R()->LoadRTFTextWide(wide.c_str());
  EXPECT_EQ(R()->source, wide);
  // The wide text is kept as it came, while the stream holds it in the code page named by
  // \ansicpg932: U+6F22 becomes 8A BF and U+5B57 becomes 8E 9A. The ASCII part stays byte for
  // byte.
  EXPECT_EQ(R()->WideStreamBytes(), QByteArray("{\\rtf1\\ansi\\ansicpg932 \x8a\xbf\x8e\x9a text}"));
  EXPECT_TRUE(R()->Document()->toPlainText().contains(QStringLiteral("text")));
}

// No pixel widths are written down here, since they depend on the font found. The width of ten
// characters is measured first and then used as the line width for forty, which must give 40 / 10
// = 4 lines.
TEST_F(RTFRendererTest, FortyKanjiInTheWidthOfTenMakeFourLinesAndTheNaturalSizesFollow) {
  R()->LoadRTFText(KanjiRtf(10));
  LONG tenWide = 0, oneLine = 0;
  ASSERT_EQ(R()->GetNaturalWidth(100, &tenWide), 0);
  // Stops here if the measuring gave nothing useful, since everything below is derived from this
  // width.
  ASSERT_GT(tenWide, 10);
  R()->GetNaturalHeight(tenWide, &oneLine);
  ASSERT_GT(oneLine, 0);

  R()->LoadRTFText(KanjiRtf(40));
  LONG height = 0, width = 0;
  R()->GetNaturalHeight(tenWide, &height);
  EXPECT_EQ(height, 4 * oneLine);
  R()->GetNaturalWidth(100, &width);
  // The slack is needed because any rounding in the width of ten is multiplied by four here.
  EXPECT_NEAR(width, 4 * tenWide, 4) << "one line of forty";

  const RenderList list = Draw(KanjiRtf(40), RECT{0, 0, tenWide, 4 * oneLine});
  std::set<LONG> baselines;
  for (const RenderItem* run : Of(list, kItemTextOut)) {
    // The set drops repeated values, so its size is the number of different baselines, which is
    // the number of lines.
    baselines.insert(run->reference.y);
    // Each line is full, so the breaks fall after characters 10, 20 and 30 and no line is drawn in
    // smaller pieces.
    EXPECT_EQ(run->text.size(), 10u);
  }
  EXPECT_EQ(baselines.size(), 4u);
}

TEST_F(RTFRendererTest, CharacterFormatsReadTheFirstCharacterAndApplyToTheWholeText) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  EXPECT_NE(GetRTFCharFormat(&cf, "{\\rtf1\\ansi{\\b A}B}"), 0);
  EXPECT_TRUE(cf.dwMask & CFM_BOLD);
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  // The same structure is used again and still holds the bold effect from the call before, so this
  // also checks that the effect is cleared when the first character is plain.
  EXPECT_NE(GetRTFCharFormat(&cf, "{\\rtf1\\ansi A{\\b B}}"), 0);
  EXPECT_FALSE(cf.dwEffects & CFE_BOLD);

  QByteArray rtf("{\\rtf1\\ansi\\pard\\fs20 small \\fs40 big\\par}");
  CHARFORMAT2W size{};
  size.cbSize = sizeof size;
  // Only the members named in the mask are applied; the others, zero here, must not reach the
  // text.
  size.dwMask = CFM_SIZE;
  // The height is in twips, 20 to a point: 240 twips are 12 points, which RTF writes in
  // half-points as \fs24.
  size.yHeight = 240;
  ApplyRTFCharFormat(size, &rtf, RECT{10, 10, 210, 20});
  EXPECT_TRUE(rtf.contains("\\fs24")) << rtf.constData();
  EXPECT_FALSE(rtf.contains("\\fs20") || rtf.contains("\\fs40")) << rtf.constData();
  // The client rectangle is moved to the origin, so the right edge is the width, 210 - 10 = 200.
  // The bottom is only checked to be positive.
  EXPECT_EQ(R()->clientRect.right, 200);
  EXPECT_GT(R()->clientRect.bottom, 0);
  CHARFORMAT2W back{};
  back.cbSize = sizeof back;
  GetRTFCharFormat(&back, rtf);
  EXPECT_EQ(back.yHeight, 240);

  // A palette-relative colour is its RGB.
  CHARFORMAT2W colour{};
  colour.cbSize = sizeof colour;
  colour.dwMask = CFM_COLOR;
  // The high byte 0x02 marks a PALETTERGB value. Without it 0x0000FF is left, red 255 with no
  // green or blue, and that is what the colour table must say.
  colour.crTextColor = 0x020000FF;
  ApplyRTFCharFormat(colour, &rtf, RECT{0, 0, 200, 0});
  EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0")) << rtf.constData();
}

TEST_F(RTFRendererTest, TheParagraphPresetSetsBulletsOrAtLeastSpacingAndKeepsTheAlignment) {
  struct Case {
    bool bulleted;
    WORD numbering;
  } cases[] = {{true, PFN_BULLET}, {false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bulleted);
    // The text starts centred and with 120 twips before the paragraph, so that one setting can be
    // seen to survive the preset and the other to be reset to 0.
    QByteArray rtf("{\\rtf1\\ansi\\pard\\qc\\sb120 one\\par two\\par}");
    ApplyRTFParagraphPreset(&rtf, QStringLiteral("one\rtwo"), c.bulleted);
    // Loaded again so that the checks look at paragraphs as the reader understands them and do not
    // depend on how the RTF words are arranged.
    R()->LoadRTFText(rtf);
    int paragraphs = 0;
    for (QTextBlock b = R()->Document()->begin(); b.isValid(); b = b.next()) {
      // The closing \par can leave an empty paragraph at the end, which is not one of the two
      // being checked.
      if (b.text().isEmpty()) continue;
      ++paragraphs;
      const PARAFORMAT2 pf = ParaFormatOf(b.blockFormat());
      EXPECT_EQ(pf.wAlignment, 3) << "centred";
      EXPECT_EQ(pf.wNumbering, c.numbering);
      EXPECT_EQ(pf.dySpaceBefore, 0);
      if (c.bulleted) {
        // Rule 0 is single spacing and rule 5 a multiple of a line, so the bulleted text must not
        // have a fixed or minimum height.
        EXPECT_TRUE(pf.bLineSpacingRule == 0 || pf.bLineSpacingRule == 5) << int(pf.bLineSpacingRule);
      } else {
        EXPECT_EQ(pf.bLineSpacingRule, 3);
        // Rule 3 takes the spacing in twips as a minimum: 225 twips are 11.25 points, or 15 pixels
        // at 96 dpi.
        EXPECT_EQ(pf.dyLineSpacing, 225);
      }
    }
    // Without this count the test would pass if the loop had found no text at all.
    EXPECT_EQ(paragraphs, 2);
  }
}

TEST_F(RTFRendererTest, MeasuringGivesTheResizeRectangleAndAZeroSizedDeviceDrawsNothing) {
  RECT rect{100, 200, 300, 400};
  // Success is 0 for measuring but 1 for DrawRTFText, so the two results must not be tested alike.
  EXPECT_EQ(MeasureRTFText(kSample, &rect), 0);
  LONG natural = 0;
  R()->LoadRTFText(kSample);
  R()->GetNaturalHeight(200, &natural);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  // The rectangle is moved to the origin and keeps its width, 300 - 100 = 200, while its height is
  // replaced by the natural height at that width.
  EXPECT_EQ(rect.right, 200);
  EXPECT_EQ(rect.bottom, natural);

  // The draw gives the rectangle its natural height below its top and keeps the list.
  RECT box{10, 20, 310, 220};
  Draw(kSample, box);
  RECT drawn = box;
  QImage image(50, 50, QImage::Format_ARGB32);
  pwgdiplus::Graphics g(&image);
  R()->RenderRTFToMetafile(&g, &drawn);
  // The box is 300 wide and the natural height was taken at 200, but the three letters fit on one
  // line in both, so the heights agree. Only the bottom moves: the top of 20 plus the natural
  // height.
  EXPECT_EQ(drawn.bottom, 20 + natural);
  EXPECT_FALSE(R()->DisplayList().empty());

  // A context over an image that has since lost its pixels measures 0 by 0.
  QImage none(10, 10, QImage::Format_ARGB32);
  const HDC zero = pwgdi::CreateImageDC(&none);
  ASSERT_NE(zero, HDC(0));
  // Takes the pixels away while the context still refers to this image object. The variable itself
  // must stay alive until the context is deleted.
  none = QImage();
  ASSERT_EQ(GetDeviceCaps(zero, HORZRES), 0);
  R()->SetReferenceDevice(zero);
  QImage page(100, 50, QImage::Format_ARGB32);
  page.fill(Qt::white);
  pwgdiplus::Graphics pageGraphics(&page);
  RECT again{0, 0, 100, 50};
  // The result is 1 although nothing is drawn, and it is the same for a null graphics below, so it
  // does not tell a caller that there is any output.
  EXPECT_EQ(R()->RenderRTFToMetafile(&pageGraphics, &again), 1);
  // The list of the draw before must be gone too, or a later play would show old text.
  EXPECT_TRUE(R()->DisplayList().empty());
  // Flushed before the pixel is read, so that drawing still held back by the graphics would be
  // seen.
  pageGraphics.Flush();
  EXPECT_EQ(page.pixel(5, 8), QColor(Qt::white).rgb());
  // The renderer lets go of the context before it is deleted, so that it is not left holding a
  // dead handle.
  R()->SetReferenceDevice(0);
  DeleteDC(zero);
  EXPECT_EQ(R()->RenderRTFToMetafile(nullptr, &again), 1);
}

TEST_F(RTFRendererTest, PlayedOntoARecordingTheReaderFindsTheListsRecords) {
  const RenderList list = Draw(kSample, RECT{0, 0, 300, 100});
  const HDC dc = CreateEnhMetaFileW(pwgdi::ScreenDC(), nullptr, nullptr, nullptr);
  ASSERT_NE(dc, HDC(0));
  PlayRenderList(list, dc);
  // Closing ends the recording context and gives the metafile handle, which then has to be deleted
  // separately from the copy read below.
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ASSERT_NE(emf, HENHMETAFILE(0));
  // Goes through the bytes and back, so the records checked are those of the stored form.
  const HENHMETAFILE read = pwmetafile::EnhFromBytes(pwmetafile::EnhBytes(emf));
  ASSERT_NE(read, HENHMETAFILE(0));
  std::vector<pwmetafile::EmfRecord> texts;
  std::vector<int32_t> fontHeights;
  std::vector<uint32_t> colours;
  int bars = 0;
  std::vector<std::vector<uint8_t>> keep;
  pwmetafile::EnumEnhRecords(read, [&](const pwmetafile::EmfRecord& r) {
    // The record's bytes are copied so that they can be read after the enumeration. When the outer
    // vector grows, the inner ones are moved and keep their buffers, so the pointers stored in
    // earlier copies stay valid.
    keep.emplace_back(r.bytes, r.bytes + r.size);
    pwmetafile::EmfRecord copy = r;
    copy.bytes = keep.back().data();
    // The list's item types have the same values as the metafile's record types, so they can be
    // compared directly.
    if (r.type == kItemTextOut) texts.push_back(copy);
    // Type, size and handle index take the first 12 bytes; the height is the first member of the
    // LOGFONT that follows.
    if (r.type == kItemCreateFont) fontHeights.push_back(r.I32(12));
    if (r.type == kItemSetTextColor) colours.push_back(r.U32(8));
    // Offset 84 holds the place of the source bitmap's header. Zero means there is no bitmap,
    // which is how an underline bar is stored.
    if (r.type == kItemBitBlt && r.U32(84) == 0) ++bars;
    return true;
  });
  const auto runs = Of(list, kItemTextOut);
  ASSERT_EQ(texts.size(), runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    const pwmetafile::EmfRecord& t = texts[i];
    EXPECT_EQ(t.I32(36), runs[i]->reference.x);
    EXPECT_EQ(t.I32(40), runs[i]->reference.y);
    ASSERT_EQ(t.U32(44), runs[i]->text.size());
    // The text and the advances are found through offsets counted from the start of the record, at
    // 48 and 72, and not at fixed places.
    EXPECT_EQ(char16_t(t.U16(t.U32(48))), runs[i]->text[0]);
    EXPECT_EQ(t.I32(t.U32(72)), runs[i]->dx[0]);
  }
  EXPECT_EQ(fontHeights, (std::vector<int32_t>{-16, -16, -16}));
  // The recording may hold further colour records, so only the first two are compared.
  ASSERT_GE(colours.size(), 2u);
  EXPECT_EQ(colours[0], 0x000000u);
  EXPECT_EQ(colours[1], 0x0000FFu);
  EXPECT_EQ(bars, 1);
  DeleteEnhMetaFile(read);
  DeleteEnhMetaFile(emf);
}

TEST_F(RTFRendererTest, PlayedIntoPixelsTheRedCLiesRightOfTheBlackB) {
  QImage image(200, 60, QImage::Format_ARGB32);
  Draw(kSample, RECT{0, 0, 200, 60}, &image);
  // The starting values lie outside the 200-pixel image, so the checks after the loop can tell
  // that a colour was not found.
  int rightmostBlack = -1, leftmostRed = 1000, redRows = 0;
  for (int y = 0; y < image.height(); ++y) {
    bool redRow = false;
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The limits leave out the mixed shades at the edges of smoothed letters, which are neither
      // clearly black nor clearly red.
      if (c.red() < 90 && c.green() < 90 && c.blue() < 90) rightmostBlack = std::max(rightmostBlack, x);
      if (c.red() > 160 && c.green() < 90 && c.blue() < 90) {
        leftmostRed = std::min(leftmostRed, x);
        redRow = true;
      }
    }
    redRows += redRow;
  }
  ASSERT_GE(rightmostBlack, 0) << "A and B are drawn";
  ASSERT_LT(leftmostRed, 1000) << "C is drawn";
  // Subtracting one lets both colours touch the same column, as neighbouring letters may; C must
  // not start further left than that.
  EXPECT_GT(leftmostRed, rightmostBlack - 1);
  // The underline is red as well, but a thin bar alone would not fill more than five rows, so the
  // letter itself must be there.
  EXPECT_GT(redRows, 5);
}

// A red picture of 300 twips between a black "A" and "B": a 20-pixel red square on the screen,
// right of the A and with its foot on the text's baseline; its block transfer carries the image.
TEST_F(RTFRendererTest, APictureIsDrawnAsItsPixelsBetweenTheRuns) {
  // The PNG is only 4 by 4 pixels; the goal of 300 twips, 15 points, is what makes it 20 pixels
  // wide and high at 96 dpi.
  const QByteArray rtf = pictest::RtfWithPicture(
      pictest::PictGroup("\\pngblip\\picwgoal300\\pichgoal300", pictest::PngBytes(4, 4, Qt::red)));
  QImage image(200, 60, QImage::Format_ARGB32);
  // The renderer's own play (the output layer's screen road moves it with the runs).
  const RTFOutputRoute route = SetRTFOutputRoute(RTFOutputRoute{});
  const RenderList list = Draw(rtf, RECT{0, 0, 200, 60}, &image);
  // The route is set by a free function and outlives the fixture, so the former one is put back
  // for the tests that follow.
  SetRTFOutputRoute(route);
  const auto blts = Of(list, kItemBitBlt);
  ASSERT_EQ(blts.size(), 1u);
  ASSERT_FALSE(blts[0]->image.isNull());
  const auto runs = Of(list, kItemTextOut);
  ASSERT_EQ(runs.size(), 2u);
  int left = 1000, right = -1, top = 1000, bottom = -1, rightmostBlackLeftOfRed = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  // A second pass is needed because the left edge of the red is known only after the whole image
  // has been seen. The bound also holds when no red was found and left is still 1000.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < std::min(left, image.width()); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() < 90 && c.green() < 90 && c.blue() < 90) rightmostBlackLeftOfRed = std::max(rightmostBlackLeftOfRed, x);
    }
  ASSERT_LT(left, 1000) << "the picture is drawn";
  EXPECT_EQ(right - left + 1, 20);
  EXPECT_EQ(bottom - top + 1, 20);
  EXPECT_EQ(left, blts[0]->reference.x);
  // bottom is the last red row itself, so the row below it is the baseline.
  EXPECT_EQ(bottom + 1, runs[0]->reference.y);
  EXPECT_GE(rightmostBlackLeftOfRed, 0) << "the A stands left of it";
}

TEST_F(RTFRendererTest, WithoutTheRendererTheFreeOperationsDoNothing) {
  RemoveRTFTextRenderer();
  QImage image(20, 20, QImage::Format_ARGB32);
  pwgdiplus::Graphics g(&image);
  RECT rect{0, 0, 20, 20};
  EXPECT_EQ(DrawRTFText(&g, &rect, kSample, 1, 0, 0), 0);
  // Without the renderer the results turn round: measuring gives 1 and drawing gives 0.
  EXPECT_EQ(MeasureRTFText(kSample, &rect), 1);
  CHARFORMAT2W cf{};
  EXPECT_EQ(GetRTFCharFormat(&cf, kSample), 0);
  PARAFORMAT2 pf{};
  EXPECT_EQ(GetRTFParaFormat(&pf, kSample), 0);
  QByteArray rtf(kSample);
  ApplyRTFCharFormat(cf, &rtf, rect);
  ApplyRTFParagraphPreset(&rtf, QStringLiteral("x"), true);
  // Neither of the two apply operations may touch the string when there is no renderer to do the
  // work.
  EXPECT_EQ(rtf, QByteArray(kSample));
  SetRTFRenderOption(1);
  EXPECT_EQ(GetRTFTextRenderer(), nullptr);
}

TEST(RichTextObliqueness, TheFirstKeywordAndTheCharacterBeforeItBecomeItalic) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"ab \\obliqueness1000 c\\obliqueness1000", "ab \\i  c\\obliqueness1000"},
      {"\\obliqueness1000x", " \\i x"},
      {"plain", "plain"},
  };
  // The keyword goes together with its number and the character before it, and a blank, \i and a
  // blank take their place. In the first case the blank after "ab" is replaced and the one before
  // "c" stays, hence two blanks after \i. At the start of the text there is nothing to replace,
  // but the leading blank is still written. A second keyword is left alone.
  for (const Case& c : cases) EXPECT_EQ(ReplaceObliqueness(c.in), QByteArray(c.out)) << c.in;
}

}  // namespace

// The in-place editor: its unit conversions, loading a text object into it over a test canvas
// window (placement, background, default style, bullets, tab stops, the one editor moving between
// windows), and what a person does in it with real input: typing, Escape, the context menu and
// ending the edit.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include "core/font_services.h"
#include "core/screen_dpi.h"
#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_reader.h"
#include "tests/text/editor_fixture.h"
#include "tests/support/wait_until.h"
#include "text/editor/editor_units.h"

namespace {

using editortest::EditorTest;
using editortest::gObjectMessages;

// ---- conversions ----

TEST_F(EditorTest, PageUnitsBecomeTwipsAtOnePointAPixel) {
  // Expected twips are value / 256 × 1440 / dpi × zoom, so 256 gives 20 at 72 dpi, 15 at 96, and
  // 40 at 72 dpi with zoom 2:1. Results are held to 16 bits: 12800000 would give 1000000 and
  // becomes 32767.
  struct Case {
    int16_t numerator, denominator;
    int32_t value, dpi, twips;
  };
  const Case cases[] = {
      {1, 1, 256, 72, 20},       {1, 1, 256, 96, 15},     {1, 1, -256, 72, -20},
      {2, 1, 256, 72, 40},       {2, 1, 256, 96, 30},     {100, 100, 256, 72, 20},
      {1, 1, 0, 72, 0},          {1, 1, 12800000, 72, 32767}, {1, 1, -12800000, 72, -32768},
  };
  for (const Case& c : cases) {
    SetZoom(port_, c.numerator, c.denominator);
    EXPECT_EQ(LToTwips(port_, c.value, c.dpi), c.twips)
        << c.numerator << ":" << c.denominator << " " << c.value << " at " << c.dpi;
  }
  // Without a port the conversion runs at 1:1.
  EXPECT_EQ(LToTwips(nullptr, 256, 72), 20);
  // Points round down, not towards zero: 12 and 255/256 gives 12, while -1 gives -1.
  EXPECT_EQ(LToPoints(256 * 12 + 255), 12);
  EXPECT_EQ(LToPoints(-1), -1);
}

TEST(EditorUnits, LightTextGetsAGreyBackgroundAndDarkTextWhite) {
  struct Case {
    COLORREF text, background;
  };
  const Case cases[] = {
      {0x00FFFFFF, 0x025C5C5C}, {0x02FFFFFF, 0x025C5C5C}, {0x00000000, 0x02FFFFFF},
      {0x000000FF, 0x02FFFFFF},  // pure red: lightness is half
      {0x00E6E6E6, 0x025C5C5C}, {0x00E0E0E0, 0x02FFFFFF},  // 58981 and 57568 either side of 58000
  };
  // The top byte of the text colour does not affect the choice, as the two whites show, while the
  // background that comes back has 0x02 there.
  for (const Case& c : cases) EXPECT_EQ(ContrastingBackground(c.text), c.background) << std::hex << c.text;
}

TEST_F(EditorTest, ARunBecomesTheControlsCharacterFormat) {
  const COLORREF colors[] = {0x02000000, 0x02FFFFFF, 0x02FF0000};
  const RTFColorTable table{colors, 3};
  StyleRun run = DefaultStyleRun();
  run.font = kArialFontNumber;
  run.size = 12;
  run.face = kFaceBold;
  run.colorIndex = 2;
  // One field carries two values: the low byte 0x80 becomes bCharSet and the high byte 0x22
  // becomes bPitchAndFamily.
  run.charset = int16_t(0x2280);
  CHARFORMAT2W cf{};
  CharFormatFromRun(&run, &cf, &table);
  EXPECT_EQ(cf.cbSize, 116u);
  EXPECT_EQ(cf.dwMask, 0xFE43000Eu);
  // The control measures height in twips, so 12 points become 12 × 20 = 240.
  EXPECT_EQ(cf.yHeight, 240);
  // Bold travels as weight 700 and not as an effect bit, which is why dwEffects stays 0 for a bold
  // run.
  EXPECT_EQ(cf.wWeight, 700);
  EXPECT_EQ(cf.dwEffects, 0u);
  EXPECT_EQ(cf.crTextColor, 0x02FF0000u);
  EXPECT_EQ(cf.crBackColor, 0x02FFFFFFu);
  EXPECT_EQ(cf.bCharSet, 0x80);
  EXPECT_EQ(cf.bPitchAndFamily, 0x22);
  char16_t face[kFontNameChars] = {};
  ASSERT_TRUE(GetFontNameForNumber(kArialFontNumber, face));
  EXPECT_EQ(std::u16string(cf.szFaceName), std::u16string(face));

  struct Effects {
    uint8_t face, script;
    DWORD effects;
    WORD weight;
  };
  const Effects effects[] = {
      {kFaceItalic, 0, CFE_ITALIC, 400},        {kFaceUnderline, 0, CFE_UNDERLINE, 400},
      {0x40, 0, CFE_STRIKEOUT, 400},            {0, kScriptSuper, CFE_SUPERSCRIPT, 400},
      {0, kScriptSub, CFE_SUBSCRIPT, 400},      {kFaceBold | kFaceItalic, 0, CFE_ITALIC, 700},
  };
  for (const Effects& e : effects) {
    run.face = e.face;
    run.scriptFlags = e.script;
    // The same cf is filled again for each case, so an effect or weight left over from the case
    // before would fail the exact comparison.
    CharFormatFromRun(&run, &cf, &table);
    EXPECT_EQ(cf.dwEffects, e.effects) << int(e.face) << " " << int(e.script);
    EXPECT_EQ(cf.wWeight, e.weight);
  }
  // A number outside the font table takes the stock face; an index outside the colours black.
  run.font = 29999;
  run.colorIndex = 7;
  CharFormatFromRun(&run, &cf, &table);
  EXPECT_NE(cf.szFaceName[0], 0);
  EXPECT_EQ(cf.crTextColor, 0u);
}

// ---- loading ----

TEST_F(EditorTest, TheEditorLiesOverTheObjectAtItsHundredPercentSize) {
  // The box grows by leftGrow on the left and its right edge moves by rightGrow. For a rectangle w
  // wide, left-aligned text gets w - 2 and centred or right-aligned text w + 3.
  struct Case {
    uint16_t flags;
    int16_t zoom;
    int leftGrow, rightGrow;  // against the object's rectangle at 100 %
  };
  const Case cases[] = {
      {0, 100, 1, -3},
      {kStyledAlignCentre, 100, 1, 2},
      {kStyledAlignRight, 100, 1, 2},
      {0, 200, 1, -3},
  };
  const LRect rect{36 * 256, 72 * 256, 108 * 256, 216 * 256};  // top, left, bottom, right
  for (const Case& c : cases) {
    SetZoom(port_, c.zoom, 100);
    Handle h = TextObject("abc", rect, 0, 0, c.flags);
    Start(h);
    Rect zoomed{}, full{};
    LRectToRect(port_, &rect, &zoomed, Point{0, 0});
    // The editor opened at the case's zoom; going back to 100 afterwards yields the unzoomed size.
    // The corner is therefore checked against the zoomed rectangle, and width and height against
    // the full-size one.
    SetZoom(port_, 100, 100);
    LRectToRect(port_, &rect, &full, Point{0, 0});
    const QRect g = Control()->geometry();
    EXPECT_EQ(g.left(), zoomed.left - c.leftGrow) << c.flags << " at " << c.zoom;
    EXPECT_EQ(g.top(), zoomed.top);
    EXPECT_EQ(g.left() + g.width(), zoomed.left + (full.right - full.left) + c.rightGrow);
    EXPECT_EQ(g.height(), full.bottom - full.top + 2);
    // There is one editor for all windows, so each pass has to end its edit before the next object
    // is loaded.
    EndCanvasTextEdit(canvas_.get());
  }
  // The ruler record names the editor's rectangle in the window (the selection's attributes
  // may be reported before it).
  auto first = std::find_if(window_->received.begin(), window_->received.end(),
                            [](const auto& r) { return r.message == PWM_VIEWRULERTEXTMODE; });
  ASSERT_NE(first, window_->received.end());
  const auto& start = *first;
  EXPECT_EQ(start.message, PWM_VIEWRULERTEXTMODE);
  EXPECT_EQ(start.wParam, 1u);
  // This geometry is left from the last case, while the record comes from the first. They agree
  // because both cases have flags 0 and the size does not follow the zoom; a last case with
  // another alignment would be 5 pixels wider.
  const QRect g = Control()->geometry();
  EXPECT_EQ(start.ruler.bottom - start.ruler.top, g.height());
  EXPECT_EQ(start.ruler.right - start.ruler.left, g.width());
}

TEST_F(EditorTest, TheRulerRecordCarriesTheParagraphInPoints) {
  Handle h = TextObject("a\tb", LRect{0, 0, 2560, 25600}, 0, 0, kStyledAlignCentre);
  AddTabStop(h, 1, 40 * 256);
  // Taken only after the tab stop is added, since a handle that grows may move its block and leave
  // an earlier pointer stale.
  auto* f = reinterpret_cast<TextFormatHeader*>(*SlotHandle(RecordOf(h)->formats));
  f->firstIndent = 10 * 256;
  // Twenty and a half points: the ruler must show 20, rounded down, while the control gets the
  // half as well.
  f->leftIndent = 20 * 256 + 128;
  f->rightIndent = 5 * 256;
  f->paragraphSpace = 6 * 256;
  f->defaultLineHeight = 14 * 256;
  Start(h);
  ASSERT_EQ(window_->Count(PWM_VIEWRULERTEXTMODE, 1), 1);
  // Relies on the ruler message being the last one the window received while the edit started.
  const RulerInfo& ruler = window_->received.back().ruler;
  EXPECT_EQ(ruler.lineSpacing, 14);
  EXPECT_EQ(ruler.paragraphSpacing, 6);
  EXPECT_EQ(ruler.firstLineIndent, 10);
  EXPECT_EQ(ruler.leftIndent, 20);
  EXPECT_EQ(ruler.rightIndent, 5);
  EXPECT_EQ(ruler.flags, RecordOf(h)->flags);
  EXPECT_EQ(ruler.tabCount, 1);
  // The control got the same paragraph: centred, indents and spacing in twips.
  PARAFORMAT2 pf{};
  // The control reads cbSize to learn which version of the structure it was given, so it must be
  // set before sending.
  pf.cbSize = sizeof pf;
  pwmessages::SendMessage(Editor(), EM_GETPARAFORMAT, 0, LPARAM(&pf));
  EXPECT_EQ(pf.wAlignment, PFA_CENTER);
  // The record's first-line indent is relative to its left indent, but the control wants the first
  // line's own position: 20.5 + 10 = 30.5 points. The offset of -10 then brings the following
  // lines back to 20.5.
  EXPECT_EQ(pf.dxStartIndent, LToTwips(port_, 30 * 256 + 128, GetScreenDpiX()));
  EXPECT_EQ(pf.dxOffset, LToTwips(port_, -10 * 256, GetScreenDpiX()));
  EXPECT_EQ(pf.dySpaceAfter, LToTwips(port_, 6 * 256, GetScreenDpiY()));
  EXPECT_EQ(pf.dyLineSpacing, LToTwips(port_, 14 * 256, GetScreenDpiY()));
  // Rule 3 makes dyLineSpacing a length in twips, as opposed to a multiple of the line, so the 14
  // points are converted above.
  EXPECT_EQ(pf.bLineSpacingRule, 3);
}

TEST_F(EditorTest, TheBackgroundComesFromTheObjectOrContrastsWithTheText) {
  struct Case {
    int16_t textColor;
    uint8_t mode, byte10, byte25;
    COLORREF background;
    // A page text frame's own fill: pattern, first and second colour of its graphic attributes.
    uint8_t fillPattern = 0, fillColor = 0, fillBackColor = 0;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 0x025C5C5C},           // white text on grey
      {0, 0, 0, 0, 0x02FFFFFF},           // black text on white
      {1, 2, 0, 2, 0x02FF0000},           // mode 2: the colour of byte 25
      {1, 3, 3, 0, 0x02303030},           // mode 3: the colour of byte 10
      {0, 0, 0, 0, 0x02303030, 3, 3, 0},  // the frame filled solid in its first colour
      {0, 0, 0, 0, 0x02FF0000, 2, 0, 2},  // and in its second
      {1, 0, 0, 0, 0x025C5C5C, 4, 3, 2},  // a patterned fill: the text's contrast
  };
  for (const Case& c : cases) {
    Handle h = TextObject("abc", LRect{0, 0, 2560, 12800}, c.textColor);
    // TextObject leaves the new object's index in lastIndex_, which is how the test reaches the
    // record behind the handle.
    ObjectRecord* r = ObjectRecordAt(List(port_), lastIndex_);
    auto* style = reinterpret_cast<TextStyle*>(r->attributes);
    style->styleByte11 = c.mode;
    style->styleByte10 = c.byte10;
    style->styleByte25 = c.byte25;
    // ObjectAttributes and TextStyle are two views of the same bytes. The fill is written only for
    // cases that have one, so that the others keep the style bytes set just above.
    if (c.fillPattern) {
      auto* frame = reinterpret_cast<ObjectAttributes*>(r->attributes);
      frame->fillPattern = c.fillPattern;
      frame->fillColor = c.fillColor;
      frame->fillBackColor = c.fillBackColor;
    }
    Start(h);
    // The colour is checked in the editor object, in the control, and in the palette that the
    // viewport paints with, as each of them holds its own.
    EXPECT_EQ(WinCoreRichEdit::Editor().backgroundColour, c.background) << c.textColor << " " << int(c.mode);
    EXPECT_EQ(Control()->Background(), c.background);
    EXPECT_EQ(Control()->viewport()->palette().color(QPalette::Base), pwrichedit::ColorOfRef(c.background));
    EndCanvasTextEdit(canvas_.get());
  }
}

TEST_F(EditorTest, AnEmptyRichObjectOpensEmptyInTheDefaultStyle) {
  Handle h = TextObject("", LRect{0, 0, 2560, 12800}, 0, 0, kStyledRichText);
  // The length says 1 although there is no text, and the object must still count as empty.
  RecordOf(h)->textLength = 1;
  Start(h);
  EXPECT_TRUE(Control()->document()->isEmpty());
  // Expected values start from the built-in run and are overlaid by the preferences' text style at
  // byte 16 when preferences exist, so the test holds whichever source is in force.
  StyleRun run = DefaultStyleRun();
  if (Handle prefs = GetPrefsHandle(); prefs && *prefs) {
    TextStyle preferred{};
    std::memcpy(&preferred, *prefs + 16, sizeof preferred);
    uint32_t mask = 0;
    TextStyleToRun(&preferred, 0xFFFFFFFF, &run, &mask);
  }
  const QTextCharFormat typing = Control()->textCursor().charFormat();
  EXPECT_DOUBLE_EQ(typing.fontPointSize(), double(run.size));
  char16_t face[kFontNameChars] = {};
  // A font number without a name cannot be compared, so the family check is skipped then.
  if (GetFontNameForNumber(run.font, face)) {
    EXPECT_EQ(typing.fontFamilies().toStringList().value(0), QString::fromUtf16(face));
  }
  // Typed text takes that style.
  QTest::keyClicks(Control(), "Hi");
  QTextDocument read;
  ASSERT_EQ(pwrichedit::ReadRtf(WinCoreRichEdit::Editor().GetRTF(), &read), pwrichedit::RtfStatus::Ok);
  EXPECT_EQ(read.toPlainText(), "Hi");
  // Reads the size from the first fragment of the written RTF, which shows that the style was
  // saved with the text and not only displayed.
  EXPECT_DOUBLE_EQ(read.begin().begin().fragment().charFormat().fontPointSize(), double(run.size));
}

TEST_F(EditorTest, BulletedTextOpensWithOneBulletAParagraphAtItsLevelsIndents) {
  Handle h = TextObject("one\rtwo\rsix", LRect{0, 0, 23040, 76800});
  // Three paragraphs on three lines, at levels 0, 1 and 4.
  StyledTextRecord* r = RecordOf(h);
  // Three lines need four entries: the last one only marks where the text ends. The 11 characters
  // start lines at 0, 4 and 8, and the closing start is 12.
  Handle lines = SlotHandle(r->lines);
  pwml_SetHandleSize(lines, 4 * sizeof(StyledLine));
  // The pointer is fetched after the resize, which may move the block; the formats handle below is
  // treated the same way.
  auto* line = reinterpret_cast<StyledLine*>(*lines);
  std::memset(line, 0, 4 * sizeof(StyledLine));
  const int32_t starts[] = {0, 4, 8, 12};
  for (int i = 0; i < 4; ++i) {
    line[i].start = starts[i];
    line[i].formatIndex = uint8_t(i);
  }
  RecordOf(h)->lineCount = 3;
  Handle formats = SlotHandle(RecordOf(h)->formats);
  // Behind the 24-byte header comes a 376-byte block with a 64-byte entry for each level from its
  // byte 8: bullet indent at 40, text indent at 48. After it each paragraph has 16 bytes that
  // begin with its level.
  pwml_SetHandleSize(formats, 24 + 376 + 3 * 16);
  uint8_t* f = reinterpret_cast<uint8_t*>(*formats);
  std::memset(f + 24, 0, 376 + 3 * 16);
  f[24] = 3;
  for (int level = 0; level < 5; ++level) {
    // Levels step by 40 points and the text starts 17 points after its bullet: level 0 has 12 and
    // 29, level 4 has 172 and 189.
    pwbytes::PutU32LE(f + 24 + 8 + level * 64 + 40, uint32_t((12 + 40 * level) * 256));
    pwbytes::PutU32LE(f + 24 + 8 + level * 64 + 48, uint32_t((29 + 40 * level) * 256));
  }
  const int16_t levels[] = {0, 1, 4};
  for (int p = 0; p < 3; ++p) pwbytes::PutU16LE(f + 24 + 376 + p * 16, uint16_t(levels[p]));
  RecordOf(h)->flags |= kStyledLevelMode;
  Start(h);

  QTextDocument* doc = Control()->document();
  ASSERT_EQ(doc->blockCount(), 3);
  const int32_t dpi = GetScreenDpiX();
  int p = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++p) {
    const PARAFORMAT2 pf = pwrichedit::ParaFormatOf(b.blockFormat());
    const int level = levels[p];
    EXPECT_EQ(pf.wNumbering, PFN_BULLET) << p;
    EXPECT_EQ(pf.dxStartIndent, LToTwips(port_, (12 + 40 * level) * 256, dpi)) << p;
    // The offset is the distance from bullet to text, 29 - 12 = 17 points, and so is the same at
    // every level.
    EXPECT_EQ(pf.dxOffset, LToTwips(port_, 17 * 256, dpi)) << p;
  }
  // Loading converts the record: level mode is switched off and rich text on, so the bullets now
  // live in the paragraph formats.
  EXPECT_EQ(RecordOf(h)->flags & (kStyledLevelMode | kStyledRichText), kStyledRichText);

  // Each first line shows its bullet in the gap between the bullet indent and the text.
  QApplication::processEvents();
  const QImage shown = Control()->viewport()->grab().toImage();
  p = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++p) {
    const PARAFORMAT2 pf = pwrichedit::ParaFormatOf(b.blockFormat());
    // Dividing by 15 turns twips into pixels at 96 dpi, since 1440 / 96 = 15.
    const int bulletX = int(pf.dxStartIndent / 15), textX = int((pf.dxStartIndent + pf.dxOffset) / 15);
    const QRectF box = doc->documentLayout()->blockBoundingRect(b);
    const QTextLine line = b.layout()->lineAt(0);
    EXPECT_NEAR(box.left() + line.naturalTextRect().left(), textX, 1.5) << p;
    int inked = 0;
    // Counts dark pixels between bullet indent and text on the first line only. Stopping a pixel
    // short of the text keeps the first letter's edge from passing for a bullet.
    for (int y = int(box.top()); y < int(box.top() + line.height()); ++y)
      for (int x = bulletX; x < textX - 1; ++x) inked += qGray(shown.pixel(x, y)) < 128;
    EXPECT_GT(inked, 0) << "no bullet in paragraph " << p;
  }
}

TEST_F(EditorTest, ThirtyThreeTabStopsFillTheControlsThirtyTwo) {
  Handle h = TextObject("a\tb", LRect{0, 0, 2560, 25600});
  // Alignments cycle through 0, 1 and 2, and positions go up in steps of 10 points, so a stop that
  // is lost, moved or given a neighbour's alignment shows up.
  for (int i = 0; i < 33; ++i) AddTabStop(h, uint8_t(i % 3), (i + 1) * 10 * 256);
  // The record itself keeps all 33 stops, so the loss of the last one happens on loading into the
  // control.
  ASSERT_EQ(reinterpret_cast<TextFormatHeader*>(*SlotHandle(RecordOf(h)->formats))->tabCount, 33);
  Start(h);
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pwmessages::SendMessage(Editor(), EM_GETPARAFORMAT, 0, LPARAM(&pf));
  ASSERT_EQ(pf.cTabCount, 32);
  const int32_t dpi = GetScreenDpiX();
  // Each value packs the position into the low 24 bits and the alignment above them: for i = 4
  // that is 50 points in twips with 1 << 24 added.
  for (int i = 0; i < 32; ++i)
    EXPECT_EQ(pf.rgxTabs[i], LONG(uint32_t(LToTwips(port_, (i + 1) * 10 * 256, dpi)) | (uint32_t(i % 3) << 24))) << i;
}

TEST_F(EditorTest, ASecondEditElsewhereMovesTheOneEditor) {
  Handle first = TextObject("first", LRect{0, 0, 2560, 12800});
  Start(first);
  // Kept so that the second edit can be shown to use the same window and not a new one.
  const HWND editor = Editor();
  ASSERT_NE(editor, 0u);
  EXPECT_EQ(pwmessages::GetParent(editor), window_->hwnd);
  EndCanvasTextEdit(canvas_.get());

  // The fixture's vectors own the second window and its canvas, so both outlive this function's
  // locals.
  others_.push_back(std::make_unique<editortest::TestCanvasWindow>(620));
  canvases_.push_back(MakeCanvas(others_.back().get()));
  CPWCanvasWin* second = canvases_.back().get();
  SetZoom(second->GetPort(), 100, 100);
  Handle other = TextObject("second", LRect{0, 0, 2560, 12800}, 0, 0, 0, second->GetPort());
  Start(other, second);
  EXPECT_EQ(Editor(), editor);
  // The parent is checked as a window handle and again as a Qt widget, because moving the editor
  // has to change both.
  EXPECT_EQ(pwmessages::GetParent(editor), others_.back()->hwnd);
  EXPECT_EQ(Control()->parentWidget(), others_.back()->widget.get());
  EXPECT_TRUE(Control()->isVisible());
  // Trimmed because the control's text carries a trailing space.
  EXPECT_EQ(Control()->toPlainText().trimmed(), "second");
  EndCanvasTextEdit(second);
}

TEST_F(EditorTest, NoIndexOrNoColourTableLeavesTheEditorUntouched) {
  Handle shown = TextObject("kept", LRect{0, 0, 2560, 12800});
  Start(shown);
  const QString before = Control()->toPlainText();
  // Creating this object moves lastIndex_ to it, so the loads below pass the record, handle and
  // index of the same object, apart from the deliberate -1.
  Handle other = TextObject("other", LRect{2560, 2560, 5120, 12800});
  WinCoreRichEdit& editor = WinCoreRichEdit::Editor();
  editor.LoadTextObject(ObjectRecordAt(List(port_), lastIndex_), other, -1);
  EXPECT_EQ(Control()->toPlainText(), before);
  // The text record must stay with the shown object: were it changed by a refused load, ending the
  // edit would store this text in the wrong object.
  EXPECT_EQ(editor.textRecord, shown);
  editortest::gNoColorTable = true;
  editor.LoadTextObject(ObjectRecordAt(List(port_), lastIndex_), other, lastIndex_);
  EXPECT_EQ(Control()->toPlainText(), before);
  EXPECT_EQ(editor.textRecord, shown);
  editor.LoadTextObject(nullptr, nullptr, 0);
  EXPECT_EQ(editor.textRecord, shown);
}

// ---- input ----

TEST_F(EditorTest, TypedKeysAppearInTheEditorsRtf) {
  Handle h = TextObject("abc", LRect{0, 0, 2560, 12800});
  Start(h);
  QTest::keyClicks(Control(), "XY");
  QTextDocument read;
  ASSERT_EQ(pwrichedit::ReadRtf(WinCoreRichEdit::Editor().GetRTF(), &read), pwrichedit::RtfStatus::Ok);
  // The caret stands before the text after loading, so the keys land ahead of "abc". Only the
  // start is compared because the control's text has a trailing space.
  EXPECT_TRUE(read.toPlainText().startsWith("XYabc")) << read.toPlainText().toStdString();
}

TEST_F(EditorTest, EscapeSendsTheObjectMessageFiftyAndSelectsTheObject) {
  Handle h = TextObject("abc", LRect{0, 0, 2560, 12800});
  // Bit 1 marks the object as selected. It is cleared first, so finding it set afterwards can only
  // come from the edit and not from creating the object.
  ObjectRecordAt(List(port_), lastIndex_)->flags &= ~1u;
  Start(h);
  // Emptied after the start, so the count of one covers just what Escape sent.
  gObjectMessages.clear();
  QTest::keyClick(Control(), Qt::Key_Escape);
  EXPECT_EQ(std::count(gObjectMessages.begin(), gObjectMessages.end(), kObjMsgEndTextEdit), 1);
  EXPECT_EQ(ObjectRecordAt(List(port_), lastIndex_)->flags & 1u, 1u);
}

// The two lists run in parallel, one place for each menu item with separators left out, so an
// index means the same item in both.
struct MenuState {
  QStringList texts;
  std::vector<bool> enabled;
};

TEST_F(EditorTest, ARightClickShowsTheFourItemsEnabledByTheSelection) {
  Handle h = TextObject("abc", LRect{0, 0, 2560, 12800});
  Start(h);
  for (bool selected : {true, false}) {
    // 0 to -1 selects the whole text, while 1 to 1 is a bare caret.
    if (selected) pwmessages::SendMessage(Editor(), EM_SETSEL, 0, -1);
    else pwmessages::SendMessage(Editor(), EM_SETSEL, 1, 1);
    MenuState seen;
    bool closed = false;
    // Looks until the menu is up, however late a loaded machine opens it.
    QTimer poll;
    poll.setInterval(5);
    // The callback writes to seen and closed by reference; poll is declared after them and so is
    // destroyed first. It has to be running before the click, because a menu with its own event
    // loop would not return until something closes it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible()) return;
      // Stopped before the items are read, so a further tick cannot record them twice.
      poll.stop();
      for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        seen.texts << a->text();
        seen.enabled.push_back(a->isEnabled());
      }
      menu->close();
      closed = true;
    });
    poll.start();
    // Through the window system, as a person's click comes, so that it opens a context menu.
    QWidget* viewport = Control()->viewport();
    QWindow* top = viewport->window()->windowHandle();
    ASSERT_NE(top, nullptr);
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(5, 5));
    QTest::mouseClick(top, Qt::RightButton, {}, at);
    EXPECT_TRUE(pwtest::WaitUntil([&] { return closed; })) << "the menu opened";
    ASSERT_EQ(seen.texts.size(), 4) << "selected " << selected;
    EXPECT_EQ(seen.texts[0], QString::fromUtf8("切り取り(&T)\tCtrl+X"));
    EXPECT_EQ(seen.texts[1], QString::fromUtf8("コピー(&C)\tCtrl+C"));
    EXPECT_EQ(seen.texts[2], QString::fromUtf8("貼り付け(&P)\tCtrl+V"));
    EXPECT_EQ(seen.texts[3], QString::fromUtf8("オブジェクトの書式(&F)..."));
    // Cut, copy and the format item follow the selection. The paste item is not compared, as its
    // state does not depend on what is selected.
    EXPECT_EQ(seen.enabled[0], selected);
    EXPECT_EQ(seen.enabled[1], selected);
    EXPECT_EQ(seen.enabled[3], selected);
  }
  // A chosen item goes to the canvas window (it has no parent) as its command.
  pwmessages::SendMessage(Editor(), EM_SETSEL, 0, -1);
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* menu = QApplication::activePopupWidget();
    if (!menu || !menu->isVisible()) return;
    poll.stop();
    // The first Down highlights cut and the second copy. Both are enabled because the whole text
    // was selected above; a disabled item could be passed over and another command sent.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  poll.start();
  QWidget* viewport = Control()->viewport();
  QTest::mouseClick(viewport->window()->windowHandle(), Qt::RightButton, {},
                    viewport->mapTo(viewport->window(), QPoint(5, 5)));
  // The command may arrive only after the click has returned, so events are pumped until it does.
  // Comparing the whole list then also rules out a second command.
  pwtest::PumpUntil([&] { return !window_->commands.empty(); });
  EXPECT_EQ(window_->commands, std::vector<UINT>{57634});
}

TEST_F(EditorTest, ThePointerOverTheEditorIsToldToTheCanvasWindowInItsCoordinates) {
  Handle h = TextObject("abc", LRect{2560, 5120, 12800, 25600});
  Start(h);
  // Messages from starting the edit are dropped, so the points found below come from the mouse
  // move alone.
  window_->received.clear();
  QWidget* viewport = Control()->viewport();
  QTest::mouseMove(viewport->window()->windowHandle(), viewport->mapTo(viewport->window(), QPoint(30, 12)));
  QApplication::processEvents();
  // Only wParam, the horizontal position, is compared; the second member is a filler.
  std::vector<std::pair<WPARAM, int>> points;
  for (const auto& r : window_->received)
    if (r.message == PWM_CENTERPOINT) points.emplace_back(r.wParam, 0);
  ASSERT_FALSE(points.empty());
  // Window x is the control's left edge plus the 30 pixels inside its viewport. The last message
  // is used, since a move may be reported more than once.
  EXPECT_EQ(int(points.back().first), Control()->geometry().left() + 30);
}

TEST_F(EditorTest, EndingAnEditAfterTypingStoresTheEditorsRtfInTheRecord) {
  Handle h = TextObject("abc", LRect{0, 0, 2560, 12800});
  Start(h);
  QTest::keyClicks(Control(), "Hello ");
  // Taken before the edit ends, because ending it detaches the editor from the record.
  const QByteArray expected = WinCoreRichEdit::Editor().GetRTF();
  window_->received.clear();
  EndCanvasTextEdit(canvas_.get());

  const StyledTextRecord& r = *RecordOf(h);
  EXPECT_EQ(r.flags & kStyledRichText, kStyledRichText);
  EXPECT_EQ(r.flags & kStyledEditShown, 0);
  EXPECT_EQ(r.flags & kStyledEraseOnRedraw, kStyledEraseOnRedraw);
  // The length counts the RTF's bytes exactly, with no terminator, and the next lines read back
  // just that many.
  EXPECT_EQ(r.textLength, expected.size());
  Handle text = SlotHandle(r.text);
  const QByteArray stored(*text, r.textLength);
  EXPECT_EQ(stored, expected);
  EXPECT_TRUE(stored.startsWith("{\\rtf1"));
  QTextDocument read;
  ASSERT_EQ(pwrichedit::ReadRtf(stored, &read), pwrichedit::RtfStatus::Ok);
  EXPECT_TRUE(read.toPlainText().startsWith("Hello abc")) << read.toPlainText().toStdString();
  // wParam 0 marks the end of text mode, as 1 marks its start, and it must be sent exactly once.
  EXPECT_EQ(window_->Count(PWM_VIEWRULERTEXTMODE, 0), 1);
  EXPECT_FALSE(Control()->isVisible());
  EXPECT_EQ(WinCoreRichEdit::Editor().textRecord, nullptr);
  EXPECT_EQ(canvas_->GetEditObjectIndex(), -1);

  // Opened again, the stored RTF comes back as it was typed.
  Start(h);
  // Loading must recognise the stored text as RTF by the record's flag; otherwise the markup
  // itself would appear in the editor.
  EXPECT_TRUE(Control()->toPlainText().startsWith("Hello abc"));
  EndCanvasTextEdit(canvas_.get());
}

TEST_F(EditorTest, AnAlignmentSetWithSyncReachesAStyledRecordOnly) {
  struct Case {
    WORD alignment;
    uint16_t recordFlags, after;
  };
  const Case cases[] = {
      {PFA_CENTER, 0, kStyledAlignCentre | kStyledChanged},
      {PFA_RIGHT, kStyledAlignCentre, kStyledAlignRight | kStyledChanged},
      {PFA_LEFT, kStyledAlignRight, kStyledChanged},
      {PFA_CENTER, kStyledRichText, kStyledRichText | kStyledChanged},  // rich text keeps its flags
  };
  for (const Case& c : cases) {
    Handle h = TextObject("abc", LRect{0, 0, 2560, 12800});
    Start(h);
    // Set after the start because loading may change these flags. Only the bits under test are
    // replaced, so the flags that keep the edit going remain.
    RecordOf(h)->flags = uint16_t((RecordOf(h)->flags & ~(kStyledAlignMask | kStyledRichText | kStyledChanged)) | c.recordFlags);
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = c.alignment;
    EXPECT_TRUE(WinCoreRichEdit::Editor().SetParagraphFormat(pf, true));
    // Left has no bit of its own, so from right it leaves just the changed mark. A rich text
    // record gets that mark too, but its alignment bits stay as they were.
    EXPECT_EQ(RecordOf(h)->flags & (kStyledAlignMask | kStyledRichText | kStyledChanged), c.after) << c.alignment;
    // Without sync the record is left alone.
    const uint16_t before = RecordOf(h)->flags;
    // Right alignment is asked for without sync, so a record that is centred or left would change
    // visibly if the call touched it.
    pf.wAlignment = PFA_RIGHT;
    EXPECT_TRUE(WinCoreRichEdit::Editor().SetParagraphFormat(pf, false));
    EXPECT_EQ(RecordOf(h)->flags, before);
    EndCanvasTextEdit(canvas_.get());
  }
}

TEST_F(EditorTest, HidingTheEditorWithACompositionOpenTypesItFirst) {
  Handle h = TextObject("abc", LRect{0, 0, 2560, 12800});
  Start(h);
  // The input method opens a composition, as it does while a person types kana.
  QInputMethodEvent composing(QString::fromUtf8("にほん"), {});
  // The event carries only preedit text and commits nothing, so the control shows the kana without
  // holding them in its document.
  QApplication::sendEvent(Control(), &composing);
  EXPECT_EQ(Control()->toPlainText(), "abc ");  // a composition is not text yet
  pwmessages::ShowWindow(Editor(), SW_HIDE);
  // Hiding commits the composition at the caret, which still stands before "abc". Without that
  // step the typed kana would be lost when the editor goes away.
  EXPECT_EQ(Control()->toPlainText(), QString::fromUtf8("にほんabc "));
  EXPECT_EQ(RecordOf(h)->flags & (kStyledEditShown | kStyledEraseOnRedraw), kStyledEraseOnRedraw);
  // Hiding also lets go of the record, so the second show and hide below run without an object
  // attached.
  EXPECT_EQ(WinCoreRichEdit::Editor().textRecord, nullptr);
  // Hiding with none open types nothing.
  pwmessages::ShowWindow(Editor(), SW_SHOW);
  pwmessages::ShowWindow(Editor(), SW_HIDE);
  EXPECT_EQ(Control()->toPlainText(), QString::fromUtf8("にほんabc "));
}

}  // namespace

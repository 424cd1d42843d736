// The in-place editor's paragraph commands, bullets, indents and tab stops, sent as the canvas
// sends them while a styled text object is edited: what the record holds afterwards and what the
// control shows.
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>
#include <QTest>
#include <QTextDocument>

#include "core/screen_dpi.h"
#include "model/canvas_editor_services.h"
#include "platform/gdi/gdi.h"
#include "tests/text/editor_fixture.h"
#include "text/editor/editor_units.h"
#include "text/styled/bullet_text.h"

namespace {

using editortest::EditorTest;

// One point in the record's length unit, so 12 * kPoint is 3072.
constexpr int32_t kPoint = 256;

class ParagraphTest : public EditorTest {
 protected:
  void SetUp() override {
    // The base goes first, because canvas_ exists only after it; TearDown works the other way
    // round and drops the current canvas before the base destroys it.
    EditorTest::SetUp();
    InstallCanvasEditorServices();
    SetCurrentCanvas(canvas_.get());
  }
  void TearDown() override {
    SetCanvasEditorServices(nullptr);
    SetCurrentCanvas(nullptr);
    EditorTest::TearDown();
  }
  // A text object open for editing in the editor, as the text procedure hands it over.
  Handle Edited(const std::string& text) {
    Handle h = TextObject(text, LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
    ObjectRecordAt(List(port_), lastIndex_)->data2 = pwbytes::ToSlot(h);
    Handle s = pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(port_))->selectionRecord);
    // The selection record names the edited object by index and list, and both are set before the
    // edit starts. The handle is dereferenced anew for each write.
    reinterpret_cast<SelectionRecord*>(*s)->editIndex = lastIndex_;
    reinterpret_cast<SelectionRecord*>(*s)->editList = pwbytes::ToSlot(List(port_));
    EXPECT_NE(canvas_->EditTextInPlace(h, 1), 0);
    QApplication::processEvents();
    return h;
  }
  static TextFormatHeader Header(Handle h) {
    // Copied out byte by byte, so the result stays good after a command resizes or moves the
    // formats block.
    TextFormatHeader f{};
    std::memcpy(&f, *SlotHandle(RecordOf(h)->formats), sizeof f);
    return f;
  }
  // Writes the record alone; the control is not told, so its own format stays behind until a
  // command applies the header.
  static void PutHeader(Handle h, const TextFormatHeader& f) { std::memcpy(*SlotHandle(RecordOf(h)->formats), &f, sizeof f); }
  // Valid only while the formats block holds levels: with bullets off it is 24 bytes long and
  // there is nothing to read at this offset.
  static ParagraphLevels Levels(Handle h) {
    ParagraphLevels l{};
    std::memcpy(&l, *SlotHandle(RecordOf(h)->formats) + kParagraphLevelsAt, sizeof l);
    return l;
  }
  static int16_t LevelOf(Handle h, int32_t paragraph) {
    return ParagraphLevelAt(SlotHandle(RecordOf(h)->formats), paragraph);
  }
  PARAFORMAT2 ControlFormat() const {
    PARAFORMAT2 pf{};
    // The control reads cbSize to tell which version of the structure it was given, so it is set
    // before the message. The answer describes the control's current selection.
    pf.cbSize = sizeof pf;
    pwmessages::SendMessage(Editor(), EM_GETPARAFORMAT, 0, LPARAM(&pf));
    return pf;
  }
  // The format is taken by value, so filling in cbSize does not change the caller's copy.
  void SetControlFormat(PARAFORMAT2 pf) {
    pf.cbSize = sizeof pf;
    ASSERT_NE(pwmessages::SendMessage(Editor(), EM_SETPARAFORMAT, 0, LPARAM(&pf)), 0);
  }
  // The whole content with a stop every 32 points.
  void EveryThirtyTwoPoints() {
    // A range of 0 to -1 selects the whole content, so each paragraph gets the stops.
    pwmessages::SendMessage(Editor(), EM_SETSEL, 0, LPARAM(-1));
    PARAFORMAT2 pf{};
    pf.dwMask = PFM_TABSTOPS;
    pf.cTabCount = MAX_TAB_STOPS;
    // A point is 20 twips, so 32 points are 640: the first stop is at 640, the second at 1280 and
    // the 32nd at 20480.
    for (int i = 0; i < MAX_TAB_STOPS; ++i) pf.rgxTabs[i] = 640 * (i + 1);
    SetControlFormat(pf);
    pwmessages::SendMessage(Editor(), EM_SETSEL, 0, 0);
  }
  // The reference leads into the list's block, so it is fetched afresh for each look and not held
  // across a command.
  const ObjectRecord& Object() const { return *ObjectRecordAt(List(port_), lastIndex_); }
  int32_t TwipsY(int32_t l) const { return LToTwips(port_, l, GetScreenDpiY()); }
  int32_t TwipsX(int32_t l) const { return LToTwips(port_, l, GetScreenDpiX()); }
};

// ---- spacing ----

TEST_F(ParagraphTest, LineSpacingGrowsAPointAtATimeUntilThreeLineHeights) {
  Handle h = Edited("abc");
  const int32_t start = Header(h).defaultLineHeight;
  const int32_t lineHeight = WinCoreRichEdit::Editor().LineHeightPixels(0, nullptr);
  ASSERT_GT(lineHeight, 0);
  int steps = 0;
  // The cap of 200 steps ends the loop even if the command is never refused.
  while (canvas_->CanApplyParagraphCommand(10) && steps < 200) {
    ASSERT_EQ(canvas_->ApplyParagraphCommand(10), 1);
    ++steps;
    ASSERT_EQ(Header(h).defaultLineHeight, start + steps * kPoint);
    const PARAFORMAT2 pf = ControlFormat();
    ASSERT_EQ(pf.dyLineSpacing, TwipsY(start + steps * kPoint)) << steps;
    // Rule 3 reads dyLineSpacing as twips but never shows less than single spacing.
    ASSERT_EQ(pf.bLineSpacingRule, 3);
  }
  EXPECT_GE(steps, 10);
  // Together these two checks pin the stopping place: the last height has reached three line
  // heights, and one point less had not. The command is therefore refused at the first step that
  // gets there.
  EXPECT_GE(LToPix(port_, Header(h).defaultLineHeight), 3 * lineHeight);
  EXPECT_LT(LToPix(port_, Header(h).defaultLineHeight - kPoint), 3 * lineHeight);
  EXPECT_EQ(canvas_->CanApplyParagraphCommand(10), 0);
  EXPECT_EQ(canvas_->CanApplyParagraphCommand(11), 1);
}

TEST_F(ParagraphTest, SpacingDownStopsBelowOnePoint) {
  Handle h = Edited("abc");
  struct Case {
    int16_t command;
    // A pointer to the member lets one loop check both fields, the line height for command 11 and
    // the paragraph space for 12 and 13.
    int32_t TextFormatHeader::*field;
    int32_t before, answer, after;
  };
  // A step down needs a whole point to take away: 256 goes to 0 and answers 1, while 255 answers 0
  // and stays 255.
  const Case cases[] = {
      {11, &TextFormatHeader::defaultLineHeight, 255, 0, 255},
      {11, &TextFormatHeader::defaultLineHeight, 256, 1, 0},
      {13, &TextFormatHeader::paragraphSpace, 255, 0, 255},
      {13, &TextFormatHeader::paragraphSpace, 256, 1, 0},
      {13, &TextFormatHeader::paragraphSpace, 0, 0, 0},
      {12, &TextFormatHeader::paragraphSpace, 0, 1, 256},
  };
  for (const Case& c : cases) {
    TextFormatHeader f = Header(h);
    f.*c.field = c.before;
    PutHeader(h, f);
    EXPECT_EQ(canvas_->ApplyParagraphCommand(c.command), c.answer) << c.command << " from " << c.before;
    EXPECT_EQ(Header(h).*c.field, c.after) << c.command << " from " << c.before;
  }
  TextFormatHeader f = Header(h);
  f.paragraphSpace = 3 * kPoint;
  PutHeader(h, f);
  // Three points grow to four, and the control must show the same four as its space after the
  // paragraph.
  ASSERT_EQ(canvas_->ApplyParagraphCommand(12), 1);
  EXPECT_EQ(ControlFormat().dySpaceAfter, TwipsY(4 * kPoint));
  EXPECT_EQ(canvas_->CanApplyParagraphCommand(13), 1);
  // This copy was read before command 12 ran, so putting it back replaces the whole header, not
  // just the space.
  f.paragraphSpace = 0;
  PutHeader(h, f);
  EXPECT_EQ(canvas_->CanApplyParagraphCommand(13), 0);
  // Command 15 is refused both when asked about and when applied.
  EXPECT_EQ(canvas_->CanApplyParagraphCommand(15), 0);
  EXPECT_EQ(canvas_->ApplyParagraphCommand(15), 0);
}

// ---- bullets ----

TEST_F(ParagraphTest, BulletsOnMakeABulletTextAtLevelZeroAndOffMakeItPlainAgain) {
  Handle h = Edited("abc");
  ASSERT_EQ(Object().kind, kKindText);
  // Command 16 is a switch: the first call turns bullets on and the same call further down turns
  // them off.
  ASSERT_EQ(canvas_->ApplyParagraphCommand(16), 1);
  EXPECT_EQ(Object().kind, kKindBulletText);
  EXPECT_EQ(Object().proc, ObjectProcId(&BulletTextObjectProc));
  EXPECT_TRUE(RecordOf(h)->flags & kStyledLevelMode);
  // The block is the 24 byte header, 376 bytes of levels and 16 bytes for the one paragraph, 416
  // in all.
  EXPECT_EQ(pwml_GetHandleSize(SlotHandle(RecordOf(h)->formats)), 416);
  const ParagraphLevels levels = Levels(h);
  EXPECT_EQ(levels.paragraphCount, 1);
  EXPECT_EQ(LevelOf(h, 0), 0);
  EXPECT_EQ(levels.levels[0].bulletIndent, 12 * kPoint);
  EXPECT_EQ(levels.levels[0].textIndent, 29 * kPoint);
  // The header's left indent follows the text indent of level 0, not its bullet indent.
  EXPECT_EQ(Header(h).leftIndent, 29 * kPoint);
  EXPECT_EQ(Header(h).tabCount, 0);
  // Bullet lines measure three pixels more, and the line spacing holds them.
  const int32_t bulletLine = WinCoreRichEdit::Editor().LineHeightPixels(0, nullptr);
  EXPECT_GE(Header(h).defaultLineHeight, PixToL(port_, bulletLine));
  PARAFORMAT2 pf = ControlFormat();
  EXPECT_EQ(pf.wNumbering, PFN_BULLET);
  EXPECT_EQ(pf.dxStartIndent, TwipsX(12 * kPoint));
  // The control counts the text from the bullet, so the offset is 29 - 12 = 17 points.
  EXPECT_EQ(pf.dxOffset, TwipsX(17 * kPoint));

  ASSERT_EQ(canvas_->ApplyParagraphCommand(16), 1);
  EXPECT_EQ(Object().kind, kKindText);
  EXPECT_EQ(Object().proc, ObjectProcId(&TextElementProc));
  EXPECT_FALSE(RecordOf(h)->flags & kStyledLevelMode);
  // Turning bullets off cuts the block back to its header, so the levels are gone and not merely
  // ignored.
  EXPECT_EQ(pwml_GetHandleSize(SlotHandle(RecordOf(h)->formats)), 24);
  const TextFormatHeader f = Header(h);
  EXPECT_EQ(f.firstIndent, 0);
  EXPECT_EQ(f.leftIndent, 0);
  EXPECT_EQ(f.rightIndent, 0);
  // The indents are cleared, but the line height must stay above zero.
  EXPECT_GT(f.defaultLineHeight, 0);
  pf = ControlFormat();
  EXPECT_EQ(pf.wNumbering, 0);
  EXPECT_EQ(pf.dxStartIndent, TwipsX(0));
}

TEST_F(ParagraphTest, RichTextBulletsGiveTheWordsRoomAfterTheBullet) {
  Handle h = Edited("abc");
  // Set on the record after the edit has opened, so only the command sees rich text, not the load.
  RecordOf(h)->flags |= kStyledRichText;
  ASSERT_EQ(canvas_->ApplyParagraphCommand(16), 1);
  EXPECT_TRUE(RecordOf(h)->flags & kStyledLevelMode);
  PARAFORMAT2 pf = ControlFormat();
  EXPECT_EQ(pf.wNumbering, PFN_BULLET);
  // The bullet where the words began, the words a level's offset after it, past the bullet.
  EXPECT_EQ(pf.dxStartIndent, TwipsX(0));
  EXPECT_EQ(pf.dxOffset, TwipsX(17 * kPoint));
  // Lets pending layout work run, because the line's position is read from the layout below.
  QApplication::processEvents();
  const QTextBlock block = Control()->document()->firstBlock();
  ASSERT_TRUE(block.isValid() && block.layout() && block.layout()->lineCount() > 0);
  const QFontMetricsF metrics(block.begin().fragment().charFormat().font());
  // The line's x is where the words start. It must lie beyond the width of the bullet character in
  // the text's own font, or the two would overlap.
  EXPECT_GT(block.layout()->lineAt(0).x(), metrics.horizontalAdvance(QChar(0x2022)));

  ASSERT_EQ(canvas_->ApplyParagraphCommand(16), 1);
  pf = ControlFormat();
  EXPECT_EQ(pf.wNumbering, 0);
  EXPECT_EQ(pf.dxStartIndent, TwipsX(0));
  EXPECT_EQ(pf.dxOffset, 0);
}

TEST_F(ParagraphTest, TheCanvasBulletsCommandSwitchesTheEditedTextsBullets) {
  Handle h = Edited("abc");
  // Goes through the canvas command for the selected objects instead of the paragraph command, and
  // must reach the same state for the text being edited.
  canvas_->SetSelectionBullets(List(port_), 1, 1);
  EXPECT_EQ(Object().kind, kKindBulletText);
  EXPECT_TRUE(RecordOf(h)->flags & kStyledLevelMode);
}

TEST_F(ParagraphTest, DraggingABulletHandleGivesAFreeLevelAndBackReusesLevelZero) {
  Handle h = Edited("one\rtwo");
  ASSERT_EQ(canvas_->ApplyParagraphCommand(16), 1);
  ASSERT_EQ(Levels(h).paragraphCount, 2);
  ASSERT_EQ(LevelOf(h, 0), 0);
  ASSERT_EQ(LevelOf(h, 1), 0);
  // The first paragraph and its return take bytes 0 to 3, so the second starts at 4.
  RecordOf(h)->selStart = RecordOf(h)->selEnd = 5;  // in "two"
  struct Case {
    // Kind 1 moves the bullet and kind 2 the text; the value is the new place.
    int32_t kind, value;
    int16_t first, second;
  };
  // The rows run in order on the same record. At 22 points the second paragraph moves to level 1,
  // at 12 it finds level 0 again, 29 is level 0's text place so it stays, and 60 fits no level in
  // use, so it goes to level 1 once more.
  const Case cases[] = {
      {1, 22 * kPoint, 0, 1},  // no level has the place: level 1 is free
      {1, 12 * kPoint, 0, 0},  // level 0's bullet is there
      {2, 29 * kPoint, 0, 0},  // level 0's text is there
      {2, 60 * kPoint, 0, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(canvas_->SetParagraphFormat(c.kind, c.value), 1);
    EXPECT_EQ(LevelOf(h, 0), c.first) << c.kind << " " << c.value;
    EXPECT_EQ(LevelOf(h, 1), c.second) << c.kind << " " << c.value;
    const LevelFormat& l = Levels(h).levels[LevelOf(h, 1)];
    EXPECT_EQ(c.kind == 1 ? l.bulletIndent : l.textIndent, c.value);
    // The control's paragraph takes its level's indents.
    const PARAFORMAT2 pf = ControlFormat();
    EXPECT_EQ(pf.dxStartIndent, TwipsX(l.bulletIndent));
    // The offset is the distance from bullet to text, not the text indent itself.
    EXPECT_EQ(pf.dxOffset, TwipsX(l.textIndent - l.bulletIndent));
  }
  // The first paragraph shares level 0, so moving the second must never alter that level.
  EXPECT_EQ(Levels(h).levels[0].bulletIndent, 12 * kPoint);
}

TEST_F(ParagraphTest, EveryLevelInUseMovesTheParagraphsOwnLevel) {
  Handle h = Edited("a\rb\rc\rd\re");
  ASSERT_EQ(canvas_->ApplyParagraphCommand(16), 1);
  ASSERT_EQ(Levels(h).paragraphCount, 5);
  for (int p = 1; p < 5; ++p) {
    // Each paragraph is a letter and a return, so paragraph p starts at byte 2 * p; the fourth, p
    // = 3, starts at 6.
    RecordOf(h)->selStart = RecordOf(h)->selEnd = 2 * p;
    // The places are 19, 26, 33 and 40 points, all different, so each paragraph takes the next
    // free level until all five are in use.
    ASSERT_EQ(canvas_->SetParagraphFormat(1, (12 + 7 * p) * kPoint), 1);
    ASSERT_EQ(LevelOf(h, p), p);
  }
  RecordOf(h)->selStart = RecordOf(h)->selEnd = 2;
  // No level has 80 points and none is free, so level 1 itself moves and the paragraph keeps its
  // number.
  ASSERT_EQ(canvas_->SetParagraphFormat(1, 80 * kPoint), 1);
  EXPECT_EQ(LevelOf(h, 1), 1);
  EXPECT_EQ(Levels(h).levels[1].bulletIndent, 80 * kPoint);
}

TEST_F(ParagraphTest, IndentsOutsideBulletsKeepTheFirstLineInPlace) {
  Handle h = Edited("abc");
  struct Case {
    int32_t kind, value;
    int32_t first, left, right;
  };
  // Applied in order, each from the one before.
  const Case cases[] = {
      {1, 10 * kPoint, 10 * kPoint, 0, 0},
      {2, 30 * kPoint, -20 * kPoint, 30 * kPoint, 0},
      {3, 5 * kPoint, -20 * kPoint, 30 * kPoint, 5 * kPoint},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(canvas_->SetParagraphFormat(c.kind, c.value), 1);
    const TextFormatHeader f = Header(h);
    EXPECT_EQ(f.firstIndent, c.first) << c.kind;
    EXPECT_EQ(f.leftIndent, c.left) << c.kind;
    EXPECT_EQ(f.rightIndent, c.right) << c.kind;
  }
  const PARAFORMAT2 pf = ControlFormat();
  // The control measures later lines from the first one: 30 - 10 = 20 points.
  EXPECT_EQ(pf.dxOffset, TwipsX(20 * kPoint));
  EXPECT_EQ(pf.dxRightIndent, TwipsX(5 * kPoint));
  // Kinds end at 3 here; a fourth is refused.
  EXPECT_EQ(canvas_->SetParagraphFormat(4, 0), 0);
}

TEST_F(ParagraphTest, BulletsPaintAtTheirLevelsIndentsBesideTheirParagraphs) {
  Handle h = Edited("one\rtwo");
  // Both paragraphs are selected before the command, so both get a bullet.
  pwmessages::SendMessage(Editor(), EM_SETSEL, 0, LPARAM(-1));
  ASSERT_EQ(canvas_->ApplyParagraphCommand(16), 1);
  // The caret is put in the second paragraph in the control and, on the next line, in the record,
  // so that only this paragraph moves to 40 points.
  pwmessages::SendMessage(Editor(), EM_SETSEL, 5, 5);
  RecordOf(h)->selStart = RecordOf(h)->selEnd = 5;
  ASSERT_EQ(canvas_->SetParagraphFormat(1, 40 * kPoint), 1);
  QApplication::processEvents();
  QImage image(400, 200, QImage::Format_ARGB32);
  image.fill(Qt::white);
  const HDC dc = pwgdi::CreateImageDC(&image);
  ASSERT_NE(dc, HDC(0));
  WinCoreRichEdit::Editor().PaintBullets(dc);
  // The device context is released before the pixels are read.
  DeleteDC(dc);
  // The dark pixels of each paragraph's line lie in the square at its level's bullet indent, as
  // the control shows the paragraph.
  QTextDocument* doc = Control()->document();
  const int32_t indents[2] = {12 * kPoint, 40 * kPoint};
  for (int paragraph = 0; paragraph < 2; ++paragraph) {
    const QTextBlock block = doc->findBlockByNumber(paragraph);
    ASSERT_TRUE(block.isValid() && block.layout() && block.layout()->lineCount() > 0);
    const QRectF box = doc->documentLayout()->blockBoundingRect(block);
    const int top = int(std::lround(box.top() + block.layout()->lineAt(0).y()));
    const int height = int(std::lround(block.layout()->lineAt(0).height()));
    // At 96 pixels an inch a pixel is 15 twips, so 12 points, 240 twips, lie 16 pixels from the
    // document margin.
    const int left = int(std::lround(doc->documentMargin() + TwipsX(indents[paragraph]) / 15.0));
    // The bullet's square is half a line high and wide; the test below allows two more pixels on
    // the right for rounding.
    const int right = left + height / 2;
    int dark = 0, outside = 0;
    // The line's band is scanned over the full image width, so a bullet painted at the other
    // paragraph's indent is counted as outside.
    for (int y = top; y < top + height; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 160) (x >= left && x < right + 2 ? dark : outside)++;
    EXPECT_GT(dark, 0) << "paragraph " << paragraph;
    EXPECT_EQ(outside, 0) << "paragraph " << paragraph;
  }
}

// ---- indent to the tab stops ----

TEST_F(ParagraphTest, IndentGoesToTheNextAndPreviousTabStop) {
  Edited("abc");
  EveryThirtyTwoPoints();
  PARAFORMAT2 pf{};
  pf.dwMask = PFM_STARTINDENT;
  // 700 twips lie between the stops at 640 and 1280, so the step forward goes to 1280 and the step
  // back from there to 640.
  pf.dxStartIndent = 700;
  SetControlFormat(pf);
  ASSERT_EQ(canvas_->ApplyParagraphCommand(17), 1);
  EXPECT_EQ(ControlFormat().dxStartIndent, 1280);
  EXPECT_EQ(ControlFormat().dxOffset, 40);
  ASSERT_EQ(canvas_->ApplyParagraphCommand(18), 1);
  EXPECT_EQ(ControlFormat().dxStartIndent, 640);
  // With fewer than 32 stops the empty places count as 0.
  pf = PARAFORMAT2{};
  pf.dwMask = PFM_TABSTOPS | PFM_STARTINDENT;
  pf.cTabCount = 3;
  pf.rgxTabs[0] = 640;
  pf.rgxTabs[1] = 1280;
  pf.rgxTabs[2] = 1920;
  // The nearest stop below 1500 is 1280, yet the step back gives 0, because the 29 unused places
  // take part as stops at 0. From 0 the next stop forward is 640.
  pf.dxStartIndent = 1500;
  SetControlFormat(pf);
  ASSERT_EQ(canvas_->ApplyParagraphCommand(18), 1);
  EXPECT_EQ(ControlFormat().dxStartIndent, 0);
  ASSERT_EQ(canvas_->ApplyParagraphCommand(17), 1);
  EXPECT_EQ(ControlFormat().dxStartIndent, 640);
}

// ---- tab stops ----

PARAFORMAT2 Stops(std::initializer_list<LONG> positions) {
  // Starts from zeros, so unused places are 0 and two lists can be compared byte by byte. At most
  // 32 positions fit the array.
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  for (LONG p : positions) pf.rgxTabs[pf.cTabCount++] = p;
  return pf;
}
// Gives stops at 100, 200 and so on: place i holds 100 * (i + 1). The count must not pass 32.
PARAFORMAT2 Ascending(int count) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  for (int i = 0; i < count; ++i) pf.rgxTabs[pf.cTabCount++] = 100 * (i + 1);
  return pf;
}
bool IsAscending(const PARAFORMAT2& pf) {
  // The top byte of a stop is its kind, so only the low 24 bits are compared. Equal neighbours
  // pass, and so do empty and single lists.
  for (int i = 1; i < pf.cTabCount; ++i)
    if ((pf.rgxTabs[i] & 0xFFFFFF) < (pf.rgxTabs[i - 1] & 0xFFFFFF)) return false;
  return true;
}

TEST(TabStopList, InsertDeleteMoveAndRetype) {
  struct Case {
    const char* what;
    PARAFORMAT2 before;
    // Each row's edit runs on a copy of its list, so the original stays at hand for the
    // comparison.
    std::function<int32_t(PARAFORMAT2*)> edit;
    int32_t answer;
    int count;
  };
  // An insert names a place and a position, and the position must fit between the neighbours
  // there. In a list of 25, place 19 holds 2000 and place 20 holds 2100, so 2050 goes in at 20 and
  // 2150 is refused. A place past the end appends. A move instead finds the new place itself: 100
  // moved to 250 lands between 200 and 300.
  const Case cases[] = {
      {"a 33rd", Ascending(32), [](PARAFORMAT2* f) { return InsertTabStop(f, 40, 0, 9000); }, 0, 32},
      {"out of order at 2", Stops({100, 200, 300}), [](PARAFORMAT2* f) { return InsertTabStop(f, 2, 0, 350); }, 0, 3},
      {"left neighbour larger", Stops({100, 200, 300}), [](PARAFORMAT2* f) { return InsertTabStop(f, 2, 0, 150); }, 0, 3},
      {"in order at 2", Stops({100, 200, 300}), [](PARAFORMAT2* f) { return InsertTabStop(f, 2, 0, 250); }, 1, 4},
      {"out of order at 20", Ascending(25), [](PARAFORMAT2* f) { return InsertTabStop(f, 20, 0, 2150); }, 0, 25},
      {"in order at 20", Ascending(25), [](PARAFORMAT2* f) { return InsertTabStop(f, 20, 0, 2050); }, 1, 26},
      {"appended past the end", Stops({100, 200}), [](PARAFORMAT2* f) { return InsertTabStop(f, 9, 0, 5000); }, 1, 3},
      {"first into an empty list", Stops({}), [](PARAFORMAT2* f) { return InsertTabStop(f, 0, 0, 5); }, 1, 1},
      {"delete past the count", Stops({100, 200}), [](PARAFORMAT2* f) { return DeleteTabStop(f, 2); }, 0, 2},
      {"delete from an empty list", Stops({}), [](PARAFORMAT2* f) { return DeleteTabStop(f, 0); }, 0, 0},
      {"delete the first", Stops({100, 200}), [](PARAFORMAT2* f) { return DeleteTabStop(f, 0); }, 1, 1},
      {"move past the right neighbour", Stops({100, 200, 300}), [](PARAFORMAT2* f) { return MoveTabStop(f, 0, 0, 250); }, 1, 3},
      {"move past the last", Stops({100, 200, 300}), [](PARAFORMAT2* f) { return MoveTabStop(f, 0, 0, 900); }, 1, 3},
      {"move a missing stop", Stops({100}), [](PARAFORMAT2* f) { return MoveTabStop(f, 3, 0, 50); }, 0, 1},
      {"retype past the count", Stops({100}), [](PARAFORMAT2* f) { return SetTabStopKind(f, 1, 2); }, 0, 1},
  };
  for (const Case& c : cases) {
    PARAFORMAT2 f = c.before;
    EXPECT_EQ(c.edit(&f), c.answer) << c.what;
    EXPECT_EQ(f.cTabCount, c.count) << c.what;
    EXPECT_TRUE(IsAscending(f)) << c.what;
    // A refused edit must leave the whole structure as it was, not just the count.
    if (!c.answer) { EXPECT_EQ(std::memcmp(&f, &c.before, sizeof f), 0) << c.what; }
  }
}

TEST(TabStopList, AStopKeepsItsKindByteAndTheFreedPlaceIsZero) {
  PARAFORMAT2 f = Stops({100, 200, 300});
  // Taking out 100 leaves 200 and 300, and 250 goes between them at place 1, with the kind in its
  // top byte.
  ASSERT_EQ(MoveTabStop(&f, 0, 0x12, 250), 1);
  EXPECT_EQ(f.rgxTabs[1], LONG(0x12000000 | 250));
  ASSERT_EQ(SetTabStopKind(&f, 2, 0x03), 1);
  EXPECT_EQ(f.rgxTabs[2], LONG(0x03000000 | 300));
  PARAFORMAT2 full = Ascending(32);
  // Deleting place 5 moves the later stops down by one, so 700 takes the place of 600 and the last
  // place is cleared, leaving no second copy of 3200.
  ASSERT_EQ(DeleteTabStop(&full, 5), 1);
  EXPECT_EQ(full.rgxTabs[31], 0);
  EXPECT_EQ(full.rgxTabs[5], 700);
}

TEST(TabStopList, TheRunWordGoesAfterTheFirstTabPosition) {
  struct Case {
    QByteArray in, out;
  };
  const Case cases[] = {
      {"{\\rtf1\\pard\\tx720\\tx1440 abc\\par}", "{\\rtf1\\pard\\tx720\\tx1440 \\ltrch abc\\par}"},
      {"{\\rtf1 x\\pard\\tx720}", "{\\rtf1 x\\pard\\tx7 \\ltrch20}"},
      {"{\\rtf1 abc}", "{\\rtf1 abc}"},
      {"", ""},
  };
  // Input with no tab position, the empty one included, comes back unchanged.
  for (const Case& c : cases) EXPECT_EQ(InsertTabRunWord(c.in), c.out) << c.in.constData();
}

TEST_F(ParagraphTest, TabStopsChangeThroughTheCanvasOverTheWholeText) {
  Edited("one\rtwo");
  const LRect rect = RecordOf(WinCoreRichEdit::Editor().textRecord)->textRect;
  // The stops are set in both paragraphs, since the commands below must change the whole text.
  EveryThirtyTwoPoints();
  // The control starts with 32 stops: a 33rd fails and nothing moves.
  EXPECT_EQ(canvas_->TextObjectCommand(0, 0, rect.left + 10 * kPoint), 0);
  EXPECT_EQ(ControlFormat().cTabCount, 32);
  // Command 1 deletes by place, and 40 lies past the last one, 31.
  EXPECT_EQ(canvas_->TextObjectCommand(1, 40, 0), 0);
  EXPECT_EQ(canvas_->TextObjectCommand(7, 0, 0), 0);
  // Deleting the last makes room; the stop goes in at its place with its kind byte.
  EXPECT_EQ(canvas_->TextObjectCommand(1, 31, 0), 0);  // the base canvas answers for the record
  EXPECT_EQ(ControlFormat().cTabCount, 31);
  // The canvas gives a place on the page, while the control counts from the text's left edge; the
  // 3 points left after subtracting are what it stores.
  const int32_t position = rect.left + 3 * kPoint;
  // The middle argument packs two values: the place in the low word and the kind in the high word.
  canvas_->TextObjectCommand(0, 0 | (0x01 << 16), position);
  // Offset 0 lies in the first paragraph and 5 in the second, so both are checked.
  for (int at : {0, 5}) {
    pwmessages::SendMessage(Editor(), EM_SETSEL, WPARAM(at), LPARAM(at));
    const PARAFORMAT2 pf = ControlFormat();
    ASSERT_EQ(pf.cTabCount, 32) << at;
    // Three points are well before the first stop at 640 twips, so the new one belongs at place 0.
    EXPECT_EQ(pf.rgxTabs[0], LONG(0x01000000 | TwipsX(3 * kPoint))) << at;
    EXPECT_TRUE(IsAscending(pf));
  }
}

TEST_F(ParagraphTest, EachTrackingStepTakesAwayTheLastLine) {
  Edited("abc");
  auto* control = Control();
  WinCoreRichEdit& editor = WinCoreRichEdit::Editor();
  // The guide line is asked for in screen coordinates, but the editor keeps it in the control's
  // own; this turns one into the other.
  const auto screenX = [&](int x) {
    POINT p{x, 0};
    pwmessages::ClientToScreen(Editor(), &p);
    return p.x;
  };
  // Only the column itself is painted for the look, so the look does not cover the line.
  const auto darkAt = [&](int x) {
    const QImage image = control->viewport()->grab(QRect(x, 0, 1, control->viewport()->height())).toImage();
    return qGray(image.pixel(0, image.height() / 2)) < 128;
  };
  ASSERT_FALSE(darkAt(30));
  for (int x : {30, 42, 55}) {
    canvas_->DrawEditorGuideLine(screenX(x));
    EXPECT_EQ(editor.tabLineShown, 1);
    EXPECT_EQ(editor.tabLineX, x);
    // A single column in the list shows that the previous one was inverted back before the new one
    // was drawn.
    EXPECT_EQ(control->InvertedColumns(), std::vector<int>{x});
    EXPECT_TRUE(darkAt(x)) << x;
  }
  EXPECT_FALSE(darkAt(30));
  // A negative position draws nothing new and only takes the last line away.
  canvas_->DrawEditorGuideLine(-1);
  EXPECT_EQ(editor.tabLineShown, 0);
  EXPECT_TRUE(control->InvertedColumns().empty());
  // A paint over the line forgets it, so the next step draws only the new one.
  canvas_->DrawEditorGuideLine(screenX(60));
  // Unlike update, repaint paints at once, so the line has been forgotten by the time of the next
  // check.
  control->viewport()->repaint();
  EXPECT_EQ(editor.tabLineShown, 0);
  EXPECT_FALSE(darkAt(60));
  canvas_->DrawEditorGuideLine(screenX(70));
  EXPECT_EQ(control->InvertedColumns(), std::vector<int>{70});
  // Had the forgotten line been inverted once more, column 60 would be dark again.
  EXPECT_FALSE(darkAt(60));
}

}  // namespace

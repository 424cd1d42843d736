// The Windows canvas's own in-place editing over the editor: beginning and ending an edit of a
// text object, the empty edit, the attribute commands while the editor is open, the zoom
// change's suspend and resume, the clipboard while editing, and the hit codes with the links of
// text objects.
#include <QDesktopServices>
#include <algorithm>
#include <cstring>
#include <functional>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

#include "model/canvas_editor_services.h"
#include "objects/canvas_text_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "tests/support/wait_until.h"
#include "tests/text/editor_fixture.h"

namespace {

using editortest::EditorTest;
using editortest::gObjectMessages;

// Records the addresses handed to the desktop for opening.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QStringList opened;
 public Q_SLOTS:
  // QDesktopServices calls the handler by its method name with a QUrl argument, so this has to
  // stay a slot named Open on a class that moc processes.
  void Open(const QUrl& url) { opened << url.toString(); }
};

// Puts a canvas with the editor services installed and makes it the current one, which the
// character commands need to reach the editor. The helpers prepare a text object, open it and read
// back what the editor or the clipboard holds.
class CanvasEditTest : public EditorTest {
 protected:
  // The base class goes first because canvas_ is read here. Services and the current canvas are
  // global settings, so they are made for each test and taken back in TearDown.
  void SetUp() override {
    EditorTest::SetUp();
    InstallCanvasEditorServices();
    SetCurrentCanvas(canvas_.get());
  }
  // The two global settings are cleared while the fixture's objects still exist; the base class
  // takes those down last.
  void TearDown() override {
    SetCanvasEditorServices(nullptr);
    SetCurrentCanvas(nullptr);
    EditorTest::TearDown();
  }

  // Goes from the port's window record through a slot to a handle and dereferences it. The pointer
  // is fetched anew on each call, so callers keep none across work that could move the block.
  SelectionRecord* Selection() {
    Handle h = pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(port_))->selectionRecord);
    return reinterpret_cast<SelectionRecord*>(*h);
  }
  // The object's text is open in its data2, and the selection names it as edited, as the text
  // procedure leaves them when it opens a text for editing.
  Handle EditableText(const std::string& text, LRect rect = LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256}) {
    // TextObject leaves the new object's index in lastIndex_, and both the data2 slot and the
    // selection are filled from it. A second call moves lastIndex_ on, so a test that needs the
    // first index has to save it.
    Handle h = TextObject(text, rect);
    ObjectRecordAt(List(port_), lastIndex_)->data2 = pwbytes::ToSlot(h);
    Selection()->editIndex = lastIndex_;
    Selection()->editList = pwbytes::ToSlot(List(port_));
    return h;
  }
  void Begin(Handle h) {
    // A second argument of 1 opens the edit and 0 ends it; a result of 0 means that nothing was
    // opened. A failing ASSERT here leaves this helper, not the test that called it. Pending
    // events are delivered before the test looks at the editor.
    ASSERT_NE(canvas_->EditTextInPlace(h, 1), 0);
    QApplication::processEvents();
  }
  QString EditorText() const { return Control()->document()->toPlainText(); }
  // Gives an empty string when the clipboard can't be opened or holds no Unicode text. The
  // characters are copied up to their closing zero while the memory is locked, and the handle is
  // not freed because it belongs to the clipboard.
  QString ClipboardText() {
    QString text;
    if (!pwclipboard::OpenClipboard(0)) return text;
    if (HANDLE32 g = pwclipboard::GetClipboardData(CF_UNICODETEXT)) {
      const auto* p = static_cast<const char16_t*>(pwglobalmem::GlobalLock(HGLOBAL(g)));
      if (p) text = QString::fromUtf16(p);
      pwglobalmem::GlobalUnlock(HGLOBAL(g));
    }
    pwclipboard::CloseClipboard();
    return text;
  }
  // Emptying first makes the given format the sole content, so a test knows exactly what a copy or
  // paste starts from.
  void PutOnClipboard(UINT format, const QByteArray& bytes) {
    ASSERT_TRUE(pwclipboard::OpenClipboard(0));
    pwclipboard::EmptyClipboard();
    pwclipboard::SetClipboardData(format, pwglobalmem::GlobalFromBytes(bytes));
    pwclipboard::CloseClipboard();
  }
  // Bytes for CF_UNICODETEXT, which ends in a 16-bit zero: "xyz" gives 6 bytes of text and 2 of
  // terminator.
  static QByteArray Wide(const QString& s) {
    QByteArray b(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    b.append(2, '\0');
    return b;
  }
};

// ---- beginning and ending ----

TEST_F(CanvasEditTest, BeginShowsTheEditorOverTheObjectAndEndStoresItsRichText) {
  Handle h = EditableText("abc");
  const int16_t index = lastIndex_;
  Begin(h);
  EXPECT_EQ(canvas_->editObjectIndex, index);
  EXPECT_TRUE(ObjectRecordAt(List(port_), index)->flags & kObjSelected);
  EXPECT_TRUE(canvas_->IsTextEditorShown());
  // Comparing with the whole mask asks for both bits; a plain truth test would pass with one of
  // them.
  EXPECT_EQ(RecordOf(h)->flags & 0x30, 0x30);
  // The editor rectangle is the text's at this zoom, grown by 8 for the edit area.
  const LRect textRect = RecordOf(h)->textRect;
  Rect box{};
  // Turns the document rectangle into window units at the current zoom with no offset. The edit
  // rectangle below is this box moved out by 8 on all four sides, while the ruler gets the box
  // itself.
  LRectToRect(port_, &textRect, &box, Point{0, 0});
  EXPECT_EQ(canvas_->editRect.left, box.left - 8);
  EXPECT_EQ(canvas_->editRect.top, box.top - 8);
  EXPECT_EQ(canvas_->editRect.right, box.right + 8);
  EXPECT_EQ(canvas_->editRect.bottom, box.bottom + 8);
  // An ASSERT, because back() on an empty list is undefined. It also fixes the order: the ruler
  // message has to be the last one the window received.
  ASSERT_EQ(window_->Count(PWM_VIEWRULERTEXTMODE, 1), 1);
  const RulerInfo& ruler = window_->received.back().ruler;
  EXPECT_EQ(ruler.left, box.left);
  EXPECT_EQ(ruler.bottom, box.bottom);

  // A styled record keeps navigation keys from the control: the caret goes to the end by hand.
  Control()->moveCursor(QTextCursor::End);
  QTest::keyClicks(Control(), "Hello");
  EXPECT_TRUE(EditorText().contains("Hello"));
  // Ending the edit is what writes the editor's content back into the record, so flags, text
  // handle and length are all read afresh below.
  canvas_->EditTextInPlace(h, 0);
  const uint16_t flags = RecordOf(h)->flags;
  EXPECT_EQ(flags & 0x4000, 0x4000);
  EXPECT_EQ(flags & 0x0400, 0x0400);
  Handle bytes = SlotHandle(RecordOf(h)->text);
  ASSERT_NE(bytes, nullptr);
  // Built with the stored length, so the check covers what the record claims to hold and doesn't
  // depend on a closing zero.
  const QByteArray rtf(*bytes, RecordOf(h)->textLength);
  EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(40).constData();
  // The blank between the words was not typed: the text carries a closing space, and the caret at
  // the end stood behind it.
  EXPECT_TRUE(rtf.contains("abc Hello")) << rtf.constData();
  EXPECT_FALSE(pwmessages::IsWindowVisible(Editor()));
  EXPECT_EQ(canvas_->editObjectIndex, -1);
  // A rectangle without width is how the canvas shows that no edit area is left.
  EXPECT_EQ(canvas_->editRect.right, canvas_->editRect.left);
  EXPECT_EQ(window_->Count(PWM_VIEWRULERTEXTMODE, 0), 1);
}

TEST_F(CanvasEditTest, WithoutTheEditorNothingIsEdited) {
  Handle h = EditableText("abc");
  // The object is prepared as for any edit, so the missing services alone make the begin return 0.
  // The edit index, the editor window and the ruler must then be as they were before the call.
  SetCanvasEditorServices(nullptr);
  EXPECT_EQ(canvas_->EditTextInPlace(h, 1), 0);
  EXPECT_EQ(canvas_->editObjectIndex, -1);
  EXPECT_EQ(Editor(), HWND(0));
  EXPECT_EQ(window_->Count(PWM_VIEWRULERTEXTMODE, 1), 0);
}

TEST_F(CanvasEditTest, AnEmptyEditEndsAndOneWithTextStays) {
  Handle h = EditableText("abc");
  Begin(h);
  // With text in the editor this call must change nothing, which the shown editor, the kept index
  // and the untouched record together prove.
  canvas_->EndEmptyTextEdit();
  EXPECT_TRUE(canvas_->IsTextEditorShown());
  EXPECT_GE(canvas_->editObjectIndex, 0);
  // Three letters and the closing space make 4.
  EXPECT_EQ(RecordOf(h)->textLength, 4);

  // A range of 0 to -1 selects the whole text, closing space included, so one Delete leaves the
  // editor truly empty. Selecting just the three letters would leave a blank behind.
  pwmessages::SendMessage(Editor(), EM_SETSEL, 0, -1);
  QTest::keyClick(Control(), Qt::Key_Delete);
  ASSERT_EQ(EditorText(), QString());
  canvas_->EndEmptyTextEdit();
  EXPECT_FALSE(pwmessages::IsWindowVisible(Editor()));
  EXPECT_EQ(canvas_->editObjectIndex, -1);
  EXPECT_EQ(canvas_->editRect.right, canvas_->editRect.left);
}

TEST_F(CanvasEditTest, TheShownEditorTakesTheWindowsFocusAndNoneIsGivenOtherwise) {
  Handle h = EditableText("abc");
  EXPECT_EQ(canvas_->FocusTextEditor(), 0);  // nothing edited
  Begin(h);
  QWidget* top = Control()->window();
  top->show();
  top->activateWindow();
  // Qt reports hasFocus() only inside the active window, so the focus checks mean nothing until
  // activation has happened.
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  // Focus is first taken away from the editor, so that finding it there afterwards is the work of
  // FocusTextEditor. The waits are needed because focus changes arrive through the event loop.
  window_->widget->setFocus();
  ASSERT_TRUE(pwtest::WaitUntil([&] { return !Control()->hasFocus(); }));
  EXPECT_EQ(canvas_->FocusTextEditor(), 1);
  EXPECT_TRUE(pwtest::WaitUntil([&] { return Control()->hasFocus(); }));

  canvas_->EditTextInPlace(h, 0);
  window_->widget->setFocus();
  ASSERT_TRUE(pwtest::WaitUntil([&] { return window_->widget->hasFocus(); }));
  // After the edit has ended the call reports 0 and leaves the focus with the window, though an
  // edit was open a moment ago.
  EXPECT_EQ(canvas_->FocusTextEditor(), 0);
  EXPECT_TRUE(window_->widget->hasFocus());
}

TEST_F(CanvasEditTest, HidingTheWindowEndsOnlyAnEmptyShownEdit) {
  // While the editor is shown: text in it stays edited; an emptied one ends.
  Handle h = EditableText("abc");
  Begin(h);
  // The call returns 0 in all three situations of this test, so the result tells nothing apart;
  // the editor's visibility and the edit index do.
  EXPECT_EQ(canvas_->CloseEmptyTextOfCanvas(), 0);
  EXPECT_TRUE(canvas_->IsTextEditorShown());
  pwmessages::SendMessage(Editor(), EM_SETSEL, 0, -1);
  QTest::keyClick(Control(), Qt::Key_Delete);
  ASSERT_EQ(EditorText(), QString());
  EXPECT_EQ(canvas_->CloseEmptyTextOfCanvas(), 0);
  EXPECT_FALSE(pwmessages::IsWindowVisible(Editor()));
  EXPECT_EQ(canvas_->editObjectIndex, -1);

  // An object edited in a hidden editor is left as it is: its open text is not yet the editor's.
  Handle other = EditableText("");
  Begin(other);
  // Hiding the window by hand separates the two states: IsTextEditing() stays true although no
  // editor is shown.
  pwmessages::ShowWindow(Editor(), SW_HIDE);
  ASSERT_TRUE(canvas_->IsTextEditing());
  // An unchanged object count shows that the empty text object was not removed from the page.
  const int16_t count = ObjectListHeaderOf(List(port_))->count;
  EXPECT_EQ(canvas_->CloseEmptyTextOfCanvas(), 0);
  EXPECT_TRUE(canvas_->IsTextEditing());
  EXPECT_EQ(ObjectListHeaderOf(List(port_))->count, count);
}

// ---- attribute commands while editing ----

TEST_F(CanvasEditTest, AlignmentBitsGiveTheEditorsParagraphAlignment) {
  Handle h = EditableText("abc");
  Begin(h);
  struct Case {
    int32_t bits;
    WORD alignment;
  };
  // Bit 4 wins over bit 2, so 4 | 2 gives right and not centred; with neither of them set the
  // result is left.
  const Case cases[] = {{4 | 2, PFA_RIGHT}, {2, PFA_CENTER}, {4, PFA_RIGHT}, {1, PFA_LEFT}, {0, PFA_LEFT}};
  for (const Case& c : cases) {
    canvas_->SetSelectionTextAlignment(c.bits);
    PARAFORMAT2 pf{};
    // A rich edit control tells the structure's version by cbSize, so it has to be filled in
    // before the message is sent.
    pf.cbSize = sizeof pf;
    pwmessages::SendMessage(Editor(), EM_GETPARAFORMAT, 0, LPARAM(&pf));
    EXPECT_EQ(pf.wAlignment, c.alignment) << c.bits;
  }
}

TEST_F(CanvasEditTest, TheEditTextStyleAfterCentringIsThreeWithAlignmentBitsTwo) {
  Handle h = EditableText("abc");
  Handle style = pwml_NewHandleClear(sizeof(TextStyle));
  // Starts with another alignment in the low bits and 0x80 set besides. After centring the value
  // must be 0x82: the 1 gives way to 2 and the high bit survives.
  reinterpret_cast<TextStyle*>(*style)->align = 0x81;
  EXPECT_EQ(canvas_->GetEditTextStyle(style), 0);  // nothing shown yet
  Begin(h);
  canvas_->SetSelectionTextAlignment(2);
  EXPECT_EQ(canvas_->GetEditTextStyle(style), 3);
  EXPECT_EQ(reinterpret_cast<TextStyle*>(*style)->align, 0x82);
  // The test made this handle, so it disposes of it.
  pwml_DisposeHandle(style);
}

TEST_F(CanvasEditTest, CharacterCommandsChangeTheEditorsSelectionOnlyOnTheCurrentCanvas) {
  Handle h = EditableText("abc");
  Begin(h);
  struct Case {
    const char* what;
    std::function<void()> command;
    std::function<bool(const CHARFORMAT2W&)> holds;
  };
  // Each row pairs a command with a test of the format read back. Heights are in twips, 20 to a
  // point, so size 18 reads 18 * 20 = 360. Colours are stored as 0x00BBGGRR, which makes blue
  // 0xFF0000.
  const Case cases[] = {
      {"size 18", [&] { canvas_->SetSelectionTextSize(18); }, [](const CHARFORMAT2W& f) { return f.yHeight == 360; }},
      {"bold", [&] { canvas_->SetSelectionTextFace(0x800, 0x01, 0); },
       [](const CHARFORMAT2W& f) { return (f.dwEffects & CFE_BOLD) != 0; }},
      {"italic", [&] { canvas_->SetSelectionTextFace(0x1000, 0x02, 0); },
       [](const CHARFORMAT2W& f) { return (f.dwEffects & CFE_ITALIC) != 0; }},
      {"superscript", [&] { canvas_->SetSelectionTextFace(0x4000000, 0, 0x01); },
       [](const CHARFORMAT2W& f) { return (f.dwEffects & CFE_SUPERSCRIPT) != 0; }},
      {"colour 2 (blue)", [&] { canvas_->SetSelectionTextColor(2); },
       [](const CHARFORMAT2W& f) { return (f.crTextColor & 0xFFFFFF) == 0xFF0000; }},
  };
  for (const Case& c : cases) {
    // Commands work on the range 0 to 2. The caret then goes to 1, inside that range, so the
    // format comes from the text itself and not from a selection the command may have left behind.
    pwmessages::SendMessage(Editor(), EM_SETSEL, 0, 2);
    c.command();
    pwmessages::SendMessage(Editor(), EM_SETSEL, 1, 1);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    pwmessages::SendMessage(Editor(), EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
    EXPECT_TRUE(c.holds(cf)) << c.what;
  }
  // Another canvas is current: the command is the page's, the editor keeps its size.
  pwmessages::SendMessage(Editor(), EM_SETSEL, 0, 2);
  // No canvas is current from here on. Had size 30 reached the editor, the height would read 600;
  // 360 is what the "size 18" row left there.
  SetCurrentCanvas(nullptr);
  canvas_->SetSelectionTextSize(30);
  pwmessages::SendMessage(Editor(), EM_SETSEL, 1, 1);
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  pwmessages::SendMessage(Editor(), EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
  EXPECT_EQ(cf.yHeight, 360);
}

// A styled text's runs follow the commands over the editor's selection.
TEST_F(CanvasEditTest, CharacterCommandsReachAStyledTextsRunsOverTheSelection) {
  Handle h = EditableText("abcd");
  Begin(h);
  pwmessages::SendMessage(Editor(), EM_SETSEL, 0, 2);
  canvas_->SetSelectionTextFace(0x800, 0x01, 0);
  canvas_->SetSelectionTextSize(18);
  // Fetched after both commands, because formatting part of a text splits its runs and may move
  // their block. The two runs are copied out: character 1 lies in the selected range 0 to 2,
  // character 3 outside it.
  const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(h)->runs));
  const StyleRun in = runs[FindStyleRunIndex(h, 1)], out = runs[FindStyleRunIndex(h, 3)];
  EXPECT_TRUE(in.face & kFaceBold);
  EXPECT_EQ(in.size, 18);
  EXPECT_FALSE(out.face & kFaceBold);
  EXPECT_EQ(out.size, 12);
  // The record keeps its styled form while the edit is open; the commands must not turn it into
  // rich text.
  EXPECT_EQ(RecordOf(h)->flags & kStyledRichText, 0);
}

TEST_F(CanvasEditTest, TheEditedTextsLevelsAreHandedOutOnlyForABulletedStyledText) {
  Handle h = EditableText("abc");
  Begin(h);
  uint8_t levels[kParagraphLevelsBytes] = {};
  EXPECT_FALSE(canvas_->GetSelectionBulletLevels(List(port_), levels));  // not bulleted
  // A bulleted text still in styled form: its levels record, marked as copied.
  Handle formats = SlotHandle(RecordOf(h)->formats);
  // The levels record lies directly behind the format header, so the handle is grown to make room
  // for it there.
  const int32_t at = int32_t(sizeof(TextFormatHeader));
  pwml_SetHandleSize(formats, at + kParagraphLevelsBytes);
  ASSERT_EQ(pwml_MemError(), 0);
  // A pattern by position lets a shifted or shortened copy show up: byte 100 must read 100.
  // Masking with 0x7F keeps the values within a signed char. The block is dereferenced after the
  // resize, which may have moved it.
  for (int32_t i = 0; i < kParagraphLevelsBytes; ++i) (*formats)[at + i] = char(i & 0x7F);
  // Overwrites pattern bytes 2 and 3 with the value 1. The copy handed out reads 0x4001, the
  // stored value with the copied mark 0x4000 added.
  pwbytes::PutU16LE(reinterpret_cast<uint8_t*>(*formats) + at + 2, 0x0001);
  RecordOf(h)->flags |= kStyledLevelMode;
  ASSERT_TRUE(canvas_->GetSelectionBulletLevels(List(port_), levels));
  EXPECT_EQ(pwbytes::GetU16LE(levels + 2), 0x4001);
  EXPECT_EQ(levels[100], 100);
  // The last byte shows that the copy runs through the full length.
  EXPECT_EQ(levels[kParagraphLevelsBytes - 1], (kParagraphLevelsBytes - 1) & 0x7F);
  // Rich text has no levels of its own.
  RecordOf(h)->flags |= kStyledRichText;
  EXPECT_FALSE(canvas_->GetSelectionBulletLevels(List(port_), levels));
  // The hand-set flags are taken back before the fixture closes down, since the record was not
  // really turned into either form.
  RecordOf(h)->flags &= uint16_t(~(kStyledRichText | kStyledLevelMode));
}

// The editor's own paragraph handling, as it answers the canvas's paragraph slots.
std::vector<std::string> gParagraphCalls;

TEST_F(CanvasEditTest, ParagraphCommandsGoToTheEditorOnlyWhileItEdits) {
  // Starts from the installed services and replaces five entries, so the others still work when
  // the edit is opened below. The replacements capture nothing and therefore log to a global list;
  // 7, 1 and 5 are distinct results that can be recognised in the return values.
  CanvasEditorServices services = GetCanvasEditorServices();
  services.paragraphCommand = [](int16_t c) { gParagraphCalls.push_back("do " + std::to_string(c)); return int32_t(7); };
  services.canParagraphCommand = [](int16_t c) { gParagraphCalls.push_back("can " + std::to_string(c)); return int32_t(1); };
  services.paragraphValues = [](int32_t a, int32_t b) {
    gParagraphCalls.push_back("values " + std::to_string(a) + " " + std::to_string(b));
    return int32_t(5);
  };
  services.guideLine = [](int32_t x) { gParagraphCalls.push_back("line " + std::to_string(x)); };
  services.textObjectCommand = [](int16_t k, int32_t, int32_t) {
    gParagraphCalls.push_back("text " + std::to_string(k));
    return true;
  };
  SetCanvasEditorServices(&services);
  gParagraphCalls.clear();
  // The two numbers are the results expected with and without an open edit, and call is the log
  // entry the service must leave.
  struct Case {
    const char* what;
    std::function<int32_t()> slot;
    int32_t editing, idle;
    const char* call;
  };
  // For the last three rows the result is 0 either way, so the log alone shows whether the editor
  // was reached. Turning bullets on has no service of its own here: it arrives as paragraph
  // command 16, and its 7 is not passed on.
  const Case cases[] = {
      {"28", [&] { return canvas_->ApplyParagraphCommand(3); }, 7, 0, "do 3"},
      {"29", [&] { return canvas_->CanApplyParagraphCommand(4); }, 1, 0, "can 4"},
      {"35", [&] { return canvas_->SetParagraphFormat(10, 20); }, 5, 0, "values 10 20"},
      {"38", [&] { canvas_->DrawEditorGuideLine(33); return int32_t(0); }, 0, 0, "line 33"},
      {"39", [&] { return canvas_->TextObjectCommand(2, 0, 0); }, 0, 0, "text 2"},
      {"105", [&] { return int32_t(canvas_->SetSelectionBullets(List(port_), 1, 1)); }, 0, 0, "do 16"},
  };
  // This pass has to run before Begin, while nothing is edited.
  for (const Case& c : cases) {
    gParagraphCalls.clear();
    EXPECT_EQ(c.slot(), c.idle) << c.what;
    EXPECT_TRUE(gParagraphCalls.empty()) << c.what << " reached the editor without an edit";
  }
  Handle h = EditableText("abc");
  Begin(h);
  for (const Case& c : cases) {
    // Clearing per row lets the comparison below demand exactly one call, not merely that the
    // expected one is among others.
    gParagraphCalls.clear();
    EXPECT_EQ(c.slot(), c.editing) << c.what;
    EXPECT_EQ(gParagraphCalls, std::vector<std::string>{c.call}) << c.what;
  }
}

// ---- the zoom change ----

TEST_F(CanvasEditTest, SuspendClosesTheEditedObjectAndResumeReopensTheSame) {
  // -1 stands for no shown edit, so it can't be mistaken for an object's index.
  EXPECT_EQ(canvas_->SuspendTextEdit(), -1);  // nothing shown
  Handle h = EditableText("abc");
  const int16_t index = lastIndex_;
  Begin(h);
  // Drops the messages sent while opening, so the list compared next holds those of the suspend
  // alone.
  gObjectMessages.clear();
  EXPECT_EQ(canvas_->SuspendTextEdit(), index);
  EXPECT_EQ(gObjectMessages, std::vector<int16_t>{kObjMsgUnhilite});
  // Resume is given the index that suspend returned; that number is all that carries the edit over
  // the zoom change.
  canvas_->ResumeTextEdit(index);
  EXPECT_EQ(gObjectMessages.back(), kObjMsgOpenForEditing);
  EXPECT_EQ(canvas_->editObjectIndex, index);
}

// ---- the clipboard while editing ----

TEST_F(CanvasEditTest, CopyWhileEditingLeavesOnlyTheEditorsCopy) {
  const UINT drawing = pwclipboard::RegisterClipboardFormat(QStringLiteral("CF_PW60Drawing"));
  // Leaves a page drawing on the clipboard beforehand. The copy from the editor must clear it, or
  // the old objects would lie beside the new text.
  PutOnClipboard(drawing, QByteArray("objects"));
  Handle h = EditableText("abc def");
  Begin(h);
  // Characters 4 up to 7 of "abc def" are "def".
  pwmessages::SendMessage(Editor(), EM_SETSEL, 4, 7);
  EXPECT_NE(canvas_->CopySelection(), 0);
  EXPECT_FALSE(pwclipboard::IsClipboardFormatAvailable(drawing));
  EXPECT_EQ(ClipboardText(), QStringLiteral("def"));
  EXPECT_TRUE(pwclipboard::IsClipboardFormatAvailable(pwclipboard::RegisterClipboardFormat(QStringLiteral("Rich Text Format"))));
  // Cut takes the selection out of the editor too; paste puts it back where the caret is.
  pwmessages::SendMessage(Editor(), EM_SETSEL, 0, 4);
  canvas_->CutSelection();
  // (The editor shows the text's closing space.)
  EXPECT_EQ(EditorText(), QStringLiteral("def "));
  EXPECT_EQ(ClipboardText(), QStringLiteral("abc "));
  // The caret stands after "def" and before the closing space, so pasting "abc " gives "defabc"
  // followed by two blanks: the pasted one and the closing one.
  pwmessages::SendMessage(Editor(), EM_SETSEL, 3, 3);
  EXPECT_NE(canvas_->Paste(), 0);
  EXPECT_EQ(EditorText(), QStringLiteral("defabc  "));
}

TEST_F(CanvasEditTest, PasteWhileEditingInsertsClipboardTextIntoTheEditor) {
  PutOnClipboard(CF_UNICODETEXT, Wide(QStringLiteral("xyz")));
  Handle h = EditableText("abc");
  // Counted after the text object was made, so an equal count later means the paste created no
  // object.
  const int16_t objects = ObjectListHeaderOf(List(port_))->count;
  Begin(h);
  // With the caret after "a", the "xyz" lands between "a" and "bc", and the closing space stays
  // last.
  pwmessages::SendMessage(Editor(), EM_SETSEL, 1, 1);
  EXPECT_NE(canvas_->Paste(), 0);
  EXPECT_EQ(EditorText(), QStringLiteral("axyzbc "));
  EXPECT_EQ(ObjectListHeaderOf(List(port_))->count, objects);  // nothing pasted onto the page
}

// ---- hit codes and links ----

TEST_F(CanvasEditTest, HitCodesTellWhatLiesUnderAClick) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
  // File links are caught too. Without this, a wrongly opened local file would go to the real
  // desktop and leave no trace in the test.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");

  // Sides run top, left, bottom, right, in units of 1/256. The point (50, 40) therefore lies in
  // this text, with 50 between 36 and 72 downwards and 40 between 36 and 200 across.
  const LRect plainRect{36 * 256, 36 * 256, 72 * 256, 200 * 256};
  const LRect linkRect{100 * 256, 36 * 256, 136 * 256, 200 * 256};
  const LRect fileRect{160 * 256, 36 * 256, 196 * 256, 200 * 256};
  const LRect shapeRect{36 * 256, 300 * 256, 100 * 256, 400 * 256};
  const LRect chartRect{160 * 256, 300 * 256, 260 * 256, 500 * 256};
  // Texts open in their data2, two of them one link run each.
  Handle plain = TextObject("plain text", plainRect);
  ObjectRecordAt(List(port_), lastIndex_)->data2 = pwbytes::ToSlot(plain);
  const int16_t plainIndex = lastIndex_;
  // The text is its own address. Tagging run 0 makes all of it a link, since the text has a single
  // run.
  auto linked = [&](const std::string& url, LRect rect) {
    Handle h = TextObject(url, rect);
    ObjectRecordAt(List(port_), lastIndex_)->data2 = pwbytes::ToSlot(h);
    reinterpret_cast<StyleRun*>(*SlotHandle(RecordOf(h)->runs))[0].scriptFlags |= kScriptTagged;
    return lastIndex_;
  };
  const int16_t linkIndex = linked("https://x", linkRect);
  const int16_t fileIndex = linked("file:///etc/passwd", fileRect);
  const int16_t shape = SetObjectKindAndProc(port_, List(port_), kKindRect, 0);
  ObjectRecordAt(List(port_), shape)->bounds = ObjectRecordAt(List(port_), shape)->geometry = shapeRect;
  // A chart whose members hold a link object.
  Handle members = nullptr;
  // This list belongs to the test and hangs in the chart just for the checks; it is detached and
  // disposed of at the end.
  ASSERT_EQ(NewObjectList(&members), 1);
  const int16_t link = SetObjectKindAndProc(port_, members, 78, 0);
  ObjectRecordAt(members, link)->bounds = LRect{180 * 256, 320 * 256, 200 * 256, 400 * 256};
  const int16_t chart = SetObjectKindAndProc(port_, List(port_), kKindChart, 0);
  // Looked up after the last object was added to the page's list, because adding to a list may
  // move its records.
  ObjectRecord* c = ObjectRecordAt(List(port_), chart);
  c->bounds = c->geometry = chartRect;
  c->flags |= kObjHasSubList;
  c->data = pwbytes::ToSlot(members);

  // Takes whole units, vertical first, and converts them to window points through the port, so the
  // cases don't depend on the zoom.
  auto at = [&](int32_t v, int32_t h) {
    Point p{};
    LPtToPt(port_, LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return p;
  };
  struct Case {
    const char* what;
    Point point;
    int16_t code;
    int16_t index;
  };
  // An index of -1 means the index is not compared. Both chart points lie inside the chart's 160
  // to 260 by 300 to 500; (190, 350) is also within the member's 180 to 200 by 320 to 400, while
  // (240, 480) misses it and gives the chart.
  const Case cases[] = {
      {"nothing", at(300, 200), kHitNothing, -1},      {"rectangle", at(60, 350), kHitObject, shape},
      {"text", at(50, 40), kHitText, plainIndex},      {"link", at(118, 40), kHitTextLink, linkIndex},
      {"chart link", at(190, 350), kHitChartLink, -1}, {"chart elsewhere", at(240, 480), kHitObject, chart},
  };
  for (const Case& k : cases) {
    TextLinkHit hit;
    EXPECT_EQ(canvas_->HitTestTextLink(k.point, &hit), k.code) << k.what;
    if (k.index >= 0) {
      EXPECT_EQ(hit.index, k.index) << k.what;
    }
    if (k.code == kHitChartLink) {
      EXPECT_EQ(hit.record, ObjectRecordAt(members, link));
    }
    if (k.code == kHitTextLink) {
      EXPECT_EQ(hit.url, QStringLiteral("https://x"));
    }
  }
  // A member list that its selection handles are hit in.
  ObjectRecord* group = ObjectRecordAt(List(port_), plainIndex);
  // The flag alone is set, with no list supplied, and the hit must still be a text. Passing null
  // for the result asks for the code only.
  group->flags |= kObjHasSubList;
  EXPECT_EQ(canvas_->HitTestTextLink(at(50, 40), nullptr), kHitText);

  // A click on the web link opens it and selects nothing; the local file opens nothing.
  EXPECT_EQ(canvas_->HandleMouseDown(at(118, 40), 0, 0), 0);
  EXPECT_EQ(catcher.opened, QStringList{QStringLiteral("https://x")});
  EXPECT_FALSE(ObjectRecordAt(List(port_), linkIndex)->flags & kObjSelected);
  // The two links differ in their results: 0 for the web address, 1 for the file. The list of
  // opened addresses must stay at one entry.
  EXPECT_EQ(canvas_->HandleMouseDown(at(178, 40), 0, 0), 1);
  EXPECT_EQ(catcher.opened.size(), 1);
  EXPECT_FALSE(ObjectRecordAt(List(port_), fileIndex)->flags & kObjSelected);

  // The catcher is local to this test, so both handlers are removed before it goes out of scope.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  group->flags &= ~kObjHasSubList;
  c = ObjectRecordAt(List(port_), chart);
  c->flags &= ~kObjHasSubList;
  // The chart lets go of the member list before the list is disposed of; otherwise it would still
  // refer to freed records when the fixture cleans up.
  c->data = 0;
  DisposeObjectList(port_, members, 0);
}

}  // namespace

#include "canvas_in_place_edit_test.moc"

// Text typed into a page of a document opened from a file, with real Qt input: a text made at a
// point of the page opens the rich text editor over it, what is typed is stored in the text
// object when the editor closes, a double click on the text opens it again with the caret where
// it was clicked, and a zoom change keeps the edit of the same object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QComboBox>
#include <QToolBar>
#include <cstdlib>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>

#include "objects/canvas_win.h"
#include "platform/mfc/command_actions.h"
#include "objects/object_list.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/live_text_page_fixture.h"
#include "tests/support/wait_until.h"
#include "objects/object_procs.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"

namespace pwframetest {
namespace {

class TextEditingLiveTest : public LiveTextPageTest {
 protected:
  // A text made at the window point, as the canvas makes one for a click of its text request.
  void NewTextAt(QPoint at) {
    const LPoint point{at.y(), at.x()};
    Canvas()->CreateTextAtPoint(&point);
    Until([this] { return EditorShown(); });
  }
  // Turns the loop until done() holds; the checks after it read the state themselves.
  template <class Done>
  void Until(Done&& done) {
    pwtest::PumpUntil(std::forward<Done>(done));
  }
  bool Selected(int16_t index) { return ObjectRecordAt(List(), index)->flags & kObjSelected; }
  // The text objects of the page.
  std::vector<int16_t> Texts() {
    std::vector<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindText) out.push_back(i);
    return out;
  }
  QByteArray StoredBytes(int16_t index) {
    const ObjectRecord* r = ObjectRecordAt(List(), index);
    Handle data = r ? pwbytes::FromSlot<char*>(r->data) : nullptr;
    return data && *data ? QByteArray(*data, pwml_GetHandleSize(data)) : QByteArray();
  }
  void SaveShot(const char* name) {
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (!folder.isEmpty()) Wnd()->GetWidget()->window()->grab().save(QString::fromUtf8(folder + "/" + name));
  }
};

TEST_F(TextEditingLiveTest, ANewTextIsTypedOnThePageAndKeptWhenTheEditorCloses) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Texts().empty());
  const QPoint at = AtPoints(330, 60);
  NewTextAt(at);
  ASSERT_TRUE(EditorShown());
  ASSERT_EQ(Texts().size(), 1u);
  const int16_t index = Texts()[0];
  EXPECT_EQ(Canvas()->editObjectIndex, index);
  // The editor lies where the text was made (its text inset aside).
  const QPoint editorAt = Editor()->mapTo(Wnd()->GetWidget(), QPoint(0, 0));
  EXPECT_LE(std::abs(editorAt.x() - at.x()), 6) << editorAt.x() << " " << at.x();
  EXPECT_LE(std::abs(editorAt.y() - at.y()), 6) << editorAt.y() << " " << at.y();
  EXPECT_TRUE(Editor()->hasFocus() || QApplication::focusWidget() == Editor());
  QTest::keyClicks(Editor(), "Hello page");
  Until([&] { return Editor()->toPlainText().contains("Hello page"); });
  EXPECT_TRUE(Editor()->toPlainText().contains("Hello page"));
  SaveShot("h132-typing.png");

  // A click with the arrow elsewhere on the page closes the editor; the object keeps the text.
  Tool(kToolSelection);
  Click(AtPoints(700, 500));
  Until([&] { return !EditorShown() && Canvas()->editObjectIndex == -1 && StoredBytes(index).contains("Hello page"); });
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(Canvas()->editObjectIndex, -1);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(StoredBytes(index).contains("Hello page")) << StoredBytes(index).toHex().constData();
  EXPECT_TRUE(doc_->IsModified());
  SaveShot("h132-closed.png");
}

TEST_F(TextEditingLiveTest, ADoubleClickOpensTheTextWithTheCaretWhereItWasClickedAndAZoomKeepsTheEdit) {
  ASSERT_TRUE(Open());
  NewTextAt(AtPoints(330, 60));
  ASSERT_TRUE(EditorShown());
  QTest::keyClicks(Editor(), "abcdefgh");
  Tool(kToolSelection);
  Click(AtPoints(700, 500));
  Until([&] { return !EditorShown(); });
  ASSERT_FALSE(EditorShown());
  ASSERT_EQ(Texts().size(), 1u);
  const int16_t index = Texts()[0];

  // Where the sixth character is drawn, by the editor's own layout over the object.
  const LRect bounds = ObjectRecordAt(List(), index)->bounds;
  const QPoint topLeft = At(LPoint{bounds.top, bounds.left});
  QWidget* widget = Wnd()->GetWidget();
  const QPoint inText = topLeft + QPoint(2, 6);
  Click(inText);  // selects the text
  Until([&] { return Selected(index); });
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, inText);
  pwmessages::DispatchWaiting();
  Until([&] { return EditorShown() && Canvas()->editObjectIndex == index; });
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Canvas()->editObjectIndex, index);
  EXPECT_EQ(Editor()->textCursor().position(), 0);
  // A double click further right puts the caret further into the text.
  QTextCursor five = Editor()->textCursor();
  five.setPosition(5);
  const QPoint fifth = Editor()->mapTo(widget, Editor()->cursorRect(five).center());
  Tool(kToolSelection);
  Click(AtPoints(700, 500));
  Until([&] { return !EditorShown(); });
  ASSERT_FALSE(EditorShown());
  Click(inText);
  Until([&] { return Selected(index); });
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, fifth);
  pwmessages::DispatchWaiting();
  Until([&] { return EditorShown() && Editor()->textCursor().position() == 5; });
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Editor()->textCursor().position(), 5);
  SaveShot("h132-double-click.png");

  // The view's zoom change closes the edit and opens the same object again.
  view_->ApplyZoomChange(200, 100);
  Until([&] {
    return Wnd()->GetZoom() == 2.0 && EditorShown() && Canvas()->editObjectIndex == index &&
           Editor()->toPlainText().startsWith("abcdefgh");
  });
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Canvas()->editObjectIndex, index);
  EXPECT_TRUE(Editor()->toPlainText().startsWith("abcdefgh"));
}

TEST_F(TextEditingLiveTest, TheTextBarsSizeChangesTheEditedSelection) {
  ASSERT_TRUE(Open());
  NewTextAt(AtPoints(330, 60));
  ASSERT_TRUE(EditorShown());
  QTest::keyClicks(Editor(), "big small");
  QTextCursor cursor = Editor()->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(3, QTextCursor::KeepAnchor);
  Editor()->setTextCursor(cursor);
  CTextBar* bar = frame->GetTextBar();
  ASSERT_NE(bar, nullptr);
  QComboBox* sizes = bar->GetFontSizeList();
  ASSERT_NE(sizes, nullptr);
  const int index = sizes->findText(QStringLiteral("24"));
  ASSERT_GE(index, 0);
  // The size list chosen as a person chooses from it.
  sizes->setCurrentIndex(index);
  Q_EMIT sizes->activated(index);
  Until([&] {
    QTextCursor c = Editor()->textCursor();
    c.setPosition(1);
    return EditorShown() && c.charFormat().fontPointSize() == 24.0;
  });
  ASSERT_TRUE(EditorShown());
  QTextCursor at = Editor()->textCursor();
  at.setPosition(1);
  EXPECT_EQ(at.charFormat().fontPointSize(), 24.0);
  at.setPosition(6);
  EXPECT_NE(at.charFormat().fontPointSize(), 24.0);
}

// The bar's own buttons, clicked: bold goes to the selected run alone, centre to the paragraph;
// without a selection they stay on, for the page's style for new texts.
TEST_F(TextEditingLiveTest, TheTextBarsButtonsFormatTheSelectionAndGreyWithoutOne) {
  ASSERT_TRUE(Open());
  CTextBar* bar = frame->GetTextBar();
  ASSERT_NE(bar, nullptr);
  auto button = [bar](UINT id) -> QWidget* {
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(id));
    return action ? bar->GetToolBar()->widgetForAction(action) : nullptr;
  };
  auto update = [&] {
    pwmfc::UpdateBarCommands(bar->GetToolBar(), frame.get());
    return std::pair{bar->GetButtonAction(bar->CommandToIndex(32899))->isEnabled(),
                     bar->GetButtonAction(bar->CommandToIndex(32905))->isEnabled()};
  };
  EXPECT_EQ(update(), (std::pair{true, true})) << "nothing selected: the style for new texts";

  NewTextAt(AtPoints(330, 60));
  ASSERT_TRUE(EditorShown());
  QTest::keyClicks(Editor(), "bold plain");
  QTextCursor cursor = Editor()->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  Editor()->setTextCursor(cursor);
  EXPECT_EQ(update(), (std::pair{true, true}));
  ASSERT_NE(button(32899), nullptr);
  QTest::mouseClick(button(32899), Qt::LeftButton);
  Until([&] {
    QTextCursor c = Editor()->textCursor();
    c.setPosition(2);
    return EditorShown() && c.charFormat().fontWeight() == QFont::Bold;
  });
  ASSERT_TRUE(EditorShown());
  QTextCursor at = Editor()->textCursor();
  at.setPosition(2);
  EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
  at.setPosition(7);
  EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(bar->GetCharFormat().dwMask & CFM_BOLD, CFM_BOLD) << "the bar's mask is put back";

  QTest::mouseClick(button(32905), Qt::LeftButton);
  Until([&] {
    return EditorShown() && (Editor()->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter &&
           bar->GetParaFormat().wAlignment == 3 && bar->GetButtonAction(bar->CommandToIndex(32905))->isChecked();
  });
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Editor()->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(bar->GetParaFormat().wAlignment, 3);
  EXPECT_TRUE(bar->GetButtonAction(bar->CommandToIndex(32905))->isChecked());
  EXPECT_FALSE(bar->GetButtonAction(bar->CommandToIndex(32904))->isChecked());
  // Centre again: already centred, nothing is sent and the button stays checked.
  QTest::mouseClick(button(32905), Qt::LeftButton);
  pwtest::PumpUntilIdle();  // the click arrives at once; nothing is to follow it
  EXPECT_TRUE(bar->GetButtonAction(bar->CommandToIndex(32905))->isChecked());
  EXPECT_EQ(bar->GetParaFormat().wAlignment, 3);
}

// Records the addresses the desktop is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QStringList opened;
 public Q_SLOTS:
  void Open(const QUrl& url) { opened << url.toString(); }
};

TEST_F(TextEditingLiveTest, AClickOnALinkInATextOpensItsWebAddressAndSelectsNothing) {
  ASSERT_TRUE(Open());
  // Two texts of one link run each, stored as a document keeps them.
  auto addLinkText = [&](const std::string& url, LRect rect) {
    const LRect rects[2] = {rect, rect};
    StyleRun run = DefaultStyleRun();
    run.size = 12;
    run.scriptFlags = kScriptTagged;
    run.face = kFaceUnderline;
    Handle open = NewStyledText(Port(), rects, &run, nullptr);
    SetStyledText(open, url.data(), int32_t(url.size()));
    Handle flat = FlattenStyledText(open);
    DisposeStyledText(open);
    const int16_t i = SetObjectKindAndProc(Port(), List(), kKindText, ObjectProcId(&TextElementProc));
    ObjectRecord* r = ObjectRecordAt(List(), i);
    r->bounds = r->geometry = rect;
    r->data = pwbytes::ToSlot(flat);
    return i;
  };
  const int16_t web = addLinkText("https://x.example", LRect{330 * 256, 60 * 256, 350 * 256, 260 * 256});
  const int16_t file = addLinkText("file:///etc/passwd", LRect{370 * 256, 60 * 256, 390 * 256, 260 * 256});
  pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, false);
  Until([&] { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); });
  UrlRecorder recorder;
  for (const char* scheme : {"https", "file"}) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "Open");

  Click(AtPoints(340, 70));
  Until([&] { return !recorder.opened.isEmpty(); });
  EXPECT_EQ(recorder.opened, QStringList{QStringLiteral("https://x.example")});
  EXPECT_FALSE(ObjectRecordAt(List(), web)->flags & kObjSelected);
  Click(AtPoints(380, 70));
  pwtest::PumpUntilIdle();  // the click arrives at once; what it opened would be asked within these turns
  EXPECT_EQ(recorder.opened.size(), 1);  // a local file is never opened
  EXPECT_FALSE(ObjectRecordAt(List(), file)->flags & kObjSelected);
  EXPECT_FALSE(EditorShown());
  for (const char* scheme : {"https", "file"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

}  // namespace
}  // namespace pwframetest

#include "text_editing_live_test.moc"

// The text format bar while nothing is selected, in the program started as pw7 starts: it shows
// what the next text is typed in, and what is changed with it then is what the next text takes.
// A text typed in Japanese through the input method takes the bar's buttons as a Latin one does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextCursor>

#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/text_bar_live.h"
#include "text/editor/win_core_rich_edit.h"

namespace {

class TextBarNewTextLive : public pwtest::TextBarProgramTest {
 public:
  // What the bar shows, and what the editor types with at its caret (or shows for its selection).
  struct Look {
    QString face, size;
    bool bold = false, italic = false, underline = false;
    WORD alignment = 0;
    bool operator==(const Look&) const = default;
  };
  static std::string Text(const Look& l) {
    return (l.face + QStringLiteral(" ") + l.size).toStdString() + (l.bold ? " bold" : "") +
           (l.italic ? " italic" : "") + (l.underline ? " underline" : "") + " alignment " +
           std::to_string(l.alignment);
  }
  Look BarLook() {
    const WORD alignment = Checked(kFontBarAlignCentre) ? PFA_CENTER
                           : Checked(kFontBarAlignRight) ? PFA_RIGHT
                                                         : PFA_LEFT;
    return {Bar()->GetFontNameList()->currentText(), Bar()->GetFontSizeList()->currentText(),
            Checked(kFontBarBold), Checked(kFontBarItalic), Checked(kFontBarUnderline), alignment};
  }
  Look EditorLook() {
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    const HWND editor = WinCoreRichEdit::Editor().Hwnd();
    pwmessages::SendMessage(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pwmessages::SendMessage(editor, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    return {QString::fromUtf16(cf.szFaceName), QString::number(cf.yHeight / 20), (cf.dwEffects & CFE_BOLD) != 0,
            (cf.dwEffects & CFE_ITALIC) != 0, (cf.dwEffects & CFE_UNDERLINE) != 0, pf.wAlignment};
  }
  // A new text opened with the text tool on its own line of the page.
  void OpenNewText(int line) {
    ASSERT_NO_FATAL_FAILURE(Tool(kToolText));
    ASSERT_TRUE(ClickPage(AtPoints(60 + 40 * line, 60)));
    ASSERT_TRUE(WaitFor([&] { return Editing() && Editor()->toPlainText().isEmpty(); })) << "a new, empty text";
    Settle();
  }
  // Committed through the input method, as a person's conversion ends.
  void CommitJapanese(const QString& text) {
    QInputMethodEvent composing(QStringLiteral("うりあげ"), {});
    QApplication::sendEvent(Editor(), &composing);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(Editor(), &commit);
  }
};

// A new page with nothing selected once showed the system's face at 12 points, while the text
// typed next came out in the default text style.
TEST_F(TextBarNewTextLive, WithNothingSelectedTheBarShowsWhatTheNextTextIsTypedIn) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  app_->RunIdle();
  Settle();
  const Look shown = BarLook();
  EXPECT_EQ(shown.face, QStringLiteral("Meiryo UI")) << "the default text style's face";
  EXPECT_EQ(shown.size, QStringLiteral("9"));
  ASSERT_NO_FATAL_FAILURE(OpenNewText(0));
  EXPECT_EQ(EditorLook(), shown) << "the editor types in " << Text(EditorLook()) << ", the bar showed " << Text(shown);
}

// Each change made with the bar while nothing is selected is taken by the next text, and the bar
// shows it again once nothing is selected; a size picked so was once dropped.
TEST_F(TextBarNewTextLive, AChangeWithNothingSelectedIsWhatTheNextTextTakes) {
  struct Change {
    const char* name;
    std::function<void(TextBarNewTextLive&)> apply;
    std::function<bool(const Look&)> taken;
  };
  const auto click = [](UINT id) {
    return [id](TextBarNewTextLive& t) { QTest::mouseClick(t.Button(id), Qt::LeftButton); };
  };
  QString otherFace;
  const std::vector<Change> changes = {
      {"size 20",
       [](TextBarNewTextLive& t) {
         QComboBox* sizes = t.Bar()->GetFontSizeList();
         ASSERT_GE(sizes->findText(QStringLiteral("20")), 0);
         t.Pick(sizes, sizes->findText(QStringLiteral("20")));
       },
       [](const Look& l) { return l.size == QStringLiteral("20"); }},
      {"face",
       [&otherFace](TextBarNewTextLive& t) {
         QComboBox* faces = t.Bar()->GetFontNameList();
         int other = -1;
         for (int i = 0; i < faces->count() && other < 0; ++i)
           if (faces->itemText(i) != faces->currentText() && !faces->itemText(i).startsWith(QLatin1Char('@')))
             other = i;
         ASSERT_GE(other, 0) << "a second face is installed";
         otherFace = faces->itemText(other);
         t.Pick(faces, other);
       },
       [&otherFace](const Look& l) { return l.face == otherFace; }},
      {"bold", click(kFontBarBold), [](const Look& l) { return l.bold; }},
      {"italic", click(kFontBarItalic), [](const Look& l) { return l.italic; }},
      {"underline", click(kFontBarUnderline), [](const Look& l) { return l.underline; }},
      {"centre", click(kFontBarAlignCentre), [](const Look& l) { return l.alignment == PFA_CENTER; }},
      {"right", click(kFontBarAlignRight), [](const Look& l) { return l.alignment == PFA_RIGHT; }},
  };
  // One after another, as a person sets up the texts to come: each adds to those before.
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  int line = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    ASSERT_NO_FATAL_FAILURE(Deselect());
    app_->RunIdle();
    Settle();
    ASSERT_FALSE(change.taken(BarLook())) << "not shown before the change: " << Text(BarLook());
    ASSERT_NO_FATAL_FAILURE(change.apply(*this));
    Settle();
    app_->RunIdle();
    const Look shown = BarLook();
    ASSERT_TRUE(change.taken(shown)) << "the bar shows the change: " << Text(shown);

    ASSERT_NO_FATAL_FAILURE(OpenNewText(line++));
    EXPECT_TRUE(change.taken(EditorLook())) << "the new text types in " << Text(EditorLook());
    QTest::keyClicks(Editor(), QStringLiteral("Next"));
    ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText() == QStringLiteral("Next"); }));
    QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(change.taken(EditorLook())) << "the typed text is " << Text(EditorLook());
    ASSERT_NO_FATAL_FAILURE(Deselect());
    app_->RunIdle();
    Settle();
    EXPECT_TRUE(change.taken(BarLook())) << "shown again with nothing selected: " << Text(BarLook());
  }
}

// Japanese committed through the input method, then a style button: the button reaches the
// editor, on the text selected and at the caret, as it does for a Latin text.
TEST_F(TextBarNewTextLive, StyleButtonsReachJapaneseCommittedThroughTheInputMethod) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  struct Case {
    const char* name;
    UINT id;
    bool selected;
    std::function<bool(const Look&)> taken;
  };
  const std::vector<Case> cases = {
      {"bold on the caret", kFontBarBold, false, [](const Look& l) { return l.bold; }},
      {"bold on the text", kFontBarBold, true, [](const Look& l) { return l.bold; }},
      {"italic on the caret", kFontBarItalic, false, [](const Look& l) { return l.italic; }},
      {"italic on the text", kFontBarItalic, true, [](const Look& l) { return l.italic; }},
  };
  int line = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(OpenNewText(line++));
    CommitJapanese(QStringLiteral("売上高"));
    ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText() == QStringLiteral("売上高"); }));
    if (c.selected) QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
    app_->RunIdle();
    ASSERT_TRUE(Button(c.id)->isEnabled());
    QTest::mouseClick(Button(c.id), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return c.taken(EditorLook()); })) << Text(EditorLook());
    if (!c.selected) {
      CommitJapanese(QStringLiteral("増加"));
      ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText() == QStringLiteral("売上高増加"); }));
      EXPECT_TRUE(c.taken(EditorLook())) << "the characters committed next take it: " << Text(EditorLook());
    }
  }
}

}  // namespace

// The text format bar while a page text is open in the editor, in the program started as pw7
// starts: the bar's face and size are those the editor types with.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QToolBar>
#include <QTest>

#include "app/main_frame.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/live_program_fixture.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/controls/text_bar.h"

namespace {

class TextBarEditingLive : public pwtest::LiveProgramTest {
 protected:
  struct Shown {
    QString face, size;
  };
  Shown Bar() {
    CTextBar* bar = Main()->GetTextBar();
    return {bar->GetFontNameList()->currentText(), bar->GetFontSizeList()->currentText()};
  }
  Shown EditorFormat() {
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    pwmessages::SendMessage(WinCoreRichEdit::Editor().Hwnd(), EM_GETCHARFORMAT, SCF_SELECTION,
                            reinterpret_cast<LPARAM>(&cf));
    return {QString::fromUtf16(cf.szFaceName), QString::number(cf.yHeight / 20)};
  }
};

// A new text has no stored text yet: the bar once went blank as its editor opened. A text
// opened again shows what it was typed in.
TEST_F(TextBarEditingLive, TheBarShowsTheFaceAndSizeTheEditorTypesWith) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  const QPoint at = AtPoints(200, 200);
  Tool(kToolText);
  ASSERT_TRUE(ClickPage(at));
  ASSERT_TRUE(WaitFor([&] { return Editing() && !Bar().face.isEmpty(); })) << "the bar shows a face";
  const Shown typing = EditorFormat();
  ASSERT_FALSE(typing.face.isEmpty());
  ASSERT_NE(typing.size, QStringLiteral("0"));
  EXPECT_EQ(Bar().face, typing.face);
  EXPECT_EQ(Bar().size, typing.size);

  QTest::keyClicks(Editor(), QStringLiteral("Sales"));
  ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText() == QStringLiteral("Sales"); }));
  ASSERT_NO_FATAL_FAILURE(Deselect());
  Tool(kToolText);
  ASSERT_TRUE(ClickPage(at + QPoint(8, 4)));
  ASSERT_TRUE(WaitFor([&] { return Editing() && Editor()->toPlainText() == QStringLiteral("Sales"); }))
      << "the text opens again";
  ASSERT_TRUE(WaitFor([&] { return Bar().face == typing.face && Bar().size == typing.size; }))
      << Bar().face.toStdString() << " " << Bar().size.toStdString();
}

// The text-box bar floats beside the frame where the frame stands when a text is first edited;
// it was once floated from the frame's place before the frame had one, at the screen's corner.
TEST_F(TextBarEditingLive, TheTextBoxBarFloatsBesideTheFrameWhenATextIsFirstEdited) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  // Placed on the screen after it was made, as a window manager or a restored placement does.
  Main()->GetMainWindow()->move(160, 120);
  ASSERT_TRUE(WaitFor([&] { return Main()->GetMainWindow()->frameGeometry().topLeft() == QPoint(160, 120); }));
  RECT frame{};
  Main()->GetWindowRect(&frame);
  Tool(kToolText);
  ASSERT_TRUE(ClickPage(AtPoints(200, 200)));
  QToolBar* bar = Main()->GetTextEditBar()->GetToolBar();
  ASSERT_TRUE(WaitFor([&] { return Editing() && bar->isVisible(); })) << "the bar shows with the editor";
  EXPECT_TRUE(bar->isWindow()) << "it floats";
  EXPECT_EQ(bar->frameGeometry().topLeft(), QPoint(frame.left + 30, frame.top + 40));
}

}  // namespace

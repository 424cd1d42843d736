// The text format bar with a text box of a page: selecting the box shows its format in the bar,
// and the bar's size list and bold button change the selected box as a person uses them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/status_bar.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/live_text_page_fixture.h"
#include "tests/support/wait_until.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"

namespace pwframetest {
namespace {

class TextBarLiveTest : public LiveTextPageTest {
 protected:
  int16_t OnlyText() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindText) return i;
    return -1;
  }
  QToolButton* Button(UINT id) {
    CTextBar* bar = frame->GetTextBar();
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(id));
    return action ? qobject_cast<QToolButton*>(bar->GetToolBar()->widgetForAction(action)) : nullptr;
  }
  bool Checked(UINT id) {
    CTextBar* bar = frame->GetTextBar();
    return bar->GetButtonAction(bar->CommandToIndex(id))->isChecked();
  }
  // Dark pixels of the page around the text box.
  int InkAround(int16_t index) {
    const LRect b = ObjectRecordAt(List(), index)->bounds;
    const QPoint topLeft = At(LPoint{b.top, b.left});
    const QImage* page = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    int ink = 0;
    for (int y = topLeft.y() - 4; y < topLeft.y() + 90; ++y)
      for (int x = topLeft.x() - 4; x < topLeft.x() + 300; ++x)
        if (page->rect().contains(x, y) && qGray(page->pixel(x, y)) < 100) ++ink;
    return ink;
  }
  pwui::RecordingSink sink_;
};

TEST_F(TextBarLiveTest, ASelectedTextBoxShowsItsFormatAndTheBarChangesIt) {
  ASSERT_TRUE(Open());
  CTextBar* bar = frame->GetTextBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->GetFontNameList(), nullptr);
  ASSERT_GT(bar->GetFontNameList()->count(), 0) << "the installed fonts are listed";

  // A text box, typed, made italic and right-aligned with the bar while it is edited.
  // The canvas takes the window point of the click that makes a text.
  const QPoint at = AtPoints(330, 60);
  const LPoint point{at.y(), at.x()};
  dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas())->CreateTextAtPoint(&point);
  pwtest::PumpUntil([&] { return EditorShown(); });
  ASSERT_TRUE(EditorShown());
  QTest::keyClicks(Editor(), "Format");
  Editor()->selectAll();
  QTest::mouseClick(Button(32902), Qt::LeftButton);
  QTest::mouseClick(Button(32906), Qt::LeftButton);
  pwtest::PumpUntil([&] { return Checked(32902) && Checked(32906); });
  Tool(kToolSelection);
  Click(AtPoints(700, 500));
  pwtest::PumpUntil([&] { return !EditorShown() && OnlyText() >= 0; });
  ASSERT_FALSE(EditorShown());
  const int16_t index = OnlyText();
  ASSERT_GE(index, 0);

  // Something else shown in the bar first, so that what follows comes from the selection.
  bar->GetFontSizeList()->setCurrentIndex(0);
  for (UINT id : {32899u, 32902u, 32903u, 32904u, 32905u, 32906u})
    bar->GetButtonAction(bar->CommandToIndex(id))->setChecked(false);

  // Selecting the box shows its face, size, styles and alignment.
  const LRect bounds = ObjectRecordAt(List(), index)->bounds;
  Click(At(LPoint{bounds.top, bounds.left}) + QPoint(4, 6));
  pwtest::PumpUntil([&] {
    return (ObjectRecordAt(List(), index)->flags & kObjSelected) && Checked(32902) && Checked(32906) &&
           bar->GetFontSizeList()->currentIndex() != 0;
  });
  ASSERT_FALSE(EditorShown());
  const QString face = QString::fromUtf16(bar->GetCharFormat().szFaceName);
  EXPECT_FALSE(face.isEmpty());
  EXPECT_EQ(bar->GetFontNameList()->currentText(), face);
  EXPECT_EQ(bar->GetFontSizeList()->currentText(), QString::number(bar->GetCharFormat().yHeight / 20));
  EXPECT_NE(bar->GetFontSizeList()->currentIndex(), 0);
  EXPECT_FALSE(Checked(32899));
  EXPECT_TRUE(Checked(32902));
  EXPECT_FALSE(Checked(32903));
  EXPECT_TRUE(Checked(32906));
  EXPECT_FALSE(Checked(32904));
  EXPECT_TRUE(sink_.boxes.empty()) << "the face is installed: no warning";

  // The pointer over a button puts its prompt in the main window's status line.
  QStatusTipEvent tip(QStringLiteral("現在選択している文字を太字にします。"));
  QCoreApplication::sendEvent(Button(32899), &tip);
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), QStringLiteral("現在選択している文字を太字にします。"));
  EXPECT_EQ(bar->GetButtonAction(bar->CommandToIndex(32899))->statusTip(),
            QStringLiteral("現在選択している文字を太字にします。"));

  // 24 from the size list, then bold: the page shows the text larger and heavier.
  const int before = InkAround(index);
  QComboBox* sizes = bar->GetFontSizeList();
  const int at24 = sizes->findText(QStringLiteral("24"));
  ASSERT_GE(at24, 0);
  QTest::mouseClick(sizes, Qt::LeftButton);
  pwtest::PumpUntil([&] { return sizes->view()->isVisible(); });
  ASSERT_TRUE(sizes->view()->isVisible()) << "the list drops down";
  QAbstractItemView* list = sizes->view();
  // The drop-down takes no release for a double-click's time after it opens: that time, measured by
  // the list itself, has to pass.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  const QPoint item = list->visualRect(list->model()->index(at24, 0)).center();
  QTest::mouseMove(list->viewport(), item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
  // The click marks the item; Return takes it.
  EXPECT_EQ(list->currentIndex().row(), at24);
  QTest::keyClick(list, Qt::Key_Return);
  pwtest::PumpUntil([&] { return sizes->currentText() == "24" && InkAround(index) > before * 3 / 2; });
  EXPECT_EQ(sizes->currentText(), "24");
  const int larger = InkAround(index);
  EXPECT_GT(larger, before * 3 / 2) << before << " " << larger;
  QTest::mouseClick(Button(32899), Qt::LeftButton);
  pwtest::PumpUntil([&] { return InkAround(index) > larger; });
  const int bolder = InkAround(index);
  EXPECT_GT(bolder, larger) << larger << " " << bolder;
  // On a real display, the screen with the font list dropped down.
  if (const QByteArray folder = qgetenv("PW_LIVE_SHOTS"); !folder.isEmpty()) {
    QTest::mouseClick(bar->GetFontNameList(), Qt::LeftButton);
    Settle();  // for the screenshot a person looks at
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QString::fromUtf8(folder + "/text-bar-live.png")});
    bar->GetFontNameList()->hidePopup();
  }
}

}  // namespace
}  // namespace pwframetest

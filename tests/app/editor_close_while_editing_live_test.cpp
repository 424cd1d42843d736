// A person types a text on the page and closes the document at once, the text still being edited:
// with File > Close, or with the close box of the document's window. The program started as pw7
// starts, with real Qt input; the window goes without a crash and leaves no keyboard owner behind
// that was destroyed with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>

#include "app/child_frame.h"
#include "core/commands.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"
#include "tests/support/mouse_drag.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/format/palette_bar.h"

namespace {

class CloseWhileEditingLive : public pwtest::StartedProgramMenus {
 protected:
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  // A new text started with the text tool and typed into; false when no editor came.
  bool TypeANewText() {
    CPaletteBar* palette = Main()->GetPaletteBar();
    if (!palette) return false;
    palette->SetCurrentTool(3);  // the text tool
    if (!pwtest::PumpUntil([&] { return palette->GetCurrentTool() == 3; })) return false;
    QWidget* widget = Wnd()->GetWidget();
    const QPoint at = AtPoints(600, 100);
    if (!pwtest::ClickWithTimedRelease(widget, at)) return false;
    if (!pwtest::PumpUntil([&] { return Editor() && Editor()->isVisible() && QApplication::focusWidget() == Editor(); }))
      return false;
    QTest::keyClicks(Editor(), "Abc");
    return pwtest::PumpUntil([&] { return Editor()->toPlainText() == QStringLiteral("Abc"); });
  }
  void ClickCloseBox(QMdiSubWindow* sub) {
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.titleBarState = sub->windowState();
    bar.titleBarFlags = sub->windowFlags();
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QPoint close = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub).center();
    QTest::mouseMove(sub, close);
    QTest::mouseClick(sub, Qt::LeftButton, {}, close);
  }
  static bool Alive(QWidget* w) { return !w || QApplication::allWidgets().contains(w); }
  // Right after the typing, with no turn of the loop in between: the edit bar has just come up.
  void CloseWhileEditing(bool closeBox) {
    ASSERT_TRUE(StartWithSample());
    CDocTemplate* docs = app_->m_pMainDocTemplate;
    const int open = docs->GetDocumentCount();
    ASSERT_TRUE(TypeANewText());
    boxAnswer_ = IDNO;  // the question whether to save the change
    if (closeBox) {
      QMdiSubWindow* sub = child_->GetSubWindow();
      ASSERT_NE(sub, nullptr);
      ClickCloseBox(sub);
    } else {
      ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_CLOSE));
    }
    EXPECT_TRUE(pwtest::PumpUntil([&] { return docs->GetDocumentCount() == open - 1; })) << "the document closed";
    EXPECT_TRUE(Alive(QApplication::focusWidget())) << "the keyboard is left to no destroyed widget";
    EXPECT_TRUE(Alive(Main()->Window()->focusWidget())) << "the frame's focus names no destroyed widget";
    EXPECT_TRUE(pwtest::RunPosted());
    EXPECT_TRUE(Alive(Main()->Window()->focusWidget()));
  }
};

// The text being edited keeps the keyboard when the page window gets the focus back (as the view
// hands it on when the document window is activated again).
TEST_F(CloseWhileEditingLive, ThePageWindowHandsItsFocusToTheTextBeingEdited) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(TypeANewText());
  QWidget* page = Wnd()->GetWidget();
  Main()->Window()->setFocus();
  ASSERT_TRUE(pwtest::PumpUntil([&] { return QApplication::focusWidget() != Editor(); }));
  page->setFocus();
  ASSERT_TRUE(pwtest::PumpUntil([&] { return QApplication::focusWidget() == Editor(); }));
  QTest::keyClicks(QApplication::focusWidget(), "d");
  EXPECT_TRUE(pwtest::PumpUntil([&] { return Editor()->toPlainText() == QStringLiteral("Abcd"); }))
      << Editor()->toPlainText().toStdString();
  boxAnswer_ = IDNO;
}

TEST_F(CloseWhileEditingLive, FileCloseWithTheTextBeingEdited) { CloseWhileEditing(false); }

TEST_F(CloseWhileEditingLive, TheCloseBoxWithTheTextBeingEdited) { CloseWhileEditing(true); }

}  // namespace

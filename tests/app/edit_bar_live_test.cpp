// The program started as pw7 starts: text typed into the data window's edit bar goes into the
// current cell when the entry ends, and a right click on the main window's client area opens the
// bars menu, whose document items work while a document is open.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/wait_until.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/edit_tool_bar.h"
#include "ui/controls/mdi_client.h"

namespace {

// PW_SHOT_DIR asks for a picture of a window at this point, for a person to look at.
void Shot(const char* name, QWidget* window) {
  const QString dir = qEnvironmentVariable("PW_SHOT_DIR");
  // An unset variable or a null window skips the picture, so an ordinary run neither waits nor
  // writes a file, and callers may pass a window they have not checked.
  if (dir.isEmpty() || !window) return;
  QTest::qWait(100);  // only a picture for a person follows
  EXPECT_TRUE(window->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png")));
}

class EditBarLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  // The checks run left to right: the grid is looked at only after the start succeeded. ClickCell
  // uses the grid's widget without a check of its own, so each test asserts this first.
  bool StartWithNewDocument() { return StartNewDocumentData() && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget(); }
  // Clicks the middle of the cell's rectangle: edges 80 and 160 give x = 120. A failed ASSERT here
  // leaves only this helper, and the wait's result is dropped, so a caller that depends on the
  // move checks the current cell itself.
  void ClickCell(int col, int row) {
    RECT cell{};
    ASSERT_EQ(grid_->GetCellRect(col, row, &cell), UG_SUCCESS);
    QTest::mouseClick(grid_->m_CUGGrid->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    pwtest::PumpUntil([&] { return grid_->GetCurrentCol() == col && grid_->GetCurrentRow() == row; });
  }
  // A missing cell and a cell without text both come back as an empty string.
  QString CellText(int col, int row) {
    PWWinCell* cell = grid_->GetGridCell(col, row);
    return cell && cell->GetText() ? QString::fromUtf16(cell->GetText()) : QString();
  }
};

TEST_F(EditBarLiveTest, ReturnInTheEditBarStoresTheTextInTheCurrentCell) {
  ASSERT_TRUE(StartWithNewDocument());
  CEditToolBar& bar = data_->GetToolBar();
  CMBCSEdit* field = bar.GetEntryField();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->isVisible());
  // The posted message is handled only while events are pumped, so the wait has to come before any
  // typing that relies on the hook.
  pwtest::PumpUntil([&] { return bar.GetHook().IsHooked(); });
  EXPECT_TRUE(bar.GetHook().IsHooked()) << "the hook is attached by the bar's own posted message";
  ClickCell(2, 3);
  ASSERT_EQ(grid_->GetCurrentCol(), 2);
  ASSERT_EQ(grid_->GetCurrentRow(), 3);

  QTest::mouseClick(field, Qt::LeftButton);
  field->setFocus();
  ASSERT_TRUE(pwtest::PumpUntil([&] { return field->hasFocus(); }));
  QTest::keyClicks(field, QStringLiteral("north"));
  Shot("edit_bar", data_->GetWidget() ? data_->GetWidget()->window() : nullptr);
  QTest::keyClick(field, Qt::Key_Return);
  // Waits for the stored text and the move from row 3 to row 4 together; the checks below then
  // tell which of the two did not happen.
  pwtest::PumpUntil([&] { return CellText(2, 3) == QStringLiteral("north") && grid_->GetCurrentRow() == 4; });
  EXPECT_EQ(CellText(2, 3), QStringLiteral("north"));
  EXPECT_EQ(grid_->GetCurrentRow(), 4) << "Return moves one row down";
  EXPECT_EQ(grid_->GetCurrentCol(), 2);

  // Tab stores and moves right; the cell below keeps nothing of it.
  QTest::mouseClick(field, Qt::LeftButton);
  // The current cell is now (2, 4), where Return left it, so this entry belongs there.
  field->setFocus();
  ASSERT_TRUE(pwtest::PumpUntil([&] { return field->hasFocus(); }));
  // With everything selected, the typed word replaces whatever the field holds instead of being
  // added to it.
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("east"));
  QTest::keyClick(field, Qt::Key_Tab);
  pwtest::PumpUntil([&] { return CellText(2, 4) == QStringLiteral("east") && grid_->GetCurrentCol() == 3; });
  EXPECT_EQ(CellText(2, 4), QStringLiteral("east"));
  EXPECT_EQ(grid_->GetCurrentCol(), 3);
  EXPECT_EQ(grid_->GetCurrentRow(), 4);
  // Cell (3, 4) is the one Tab moved to; the text must have gone into the cell that was left.
  EXPECT_TRUE(CellText(3, 4).isEmpty());
}

TEST_F(EditBarLiveTest, TheBarsMenuOfTheClientAreaShowsAndHidesTheDocumentBars) {
  ASSERT_TRUE(StartWithNewDocument());
  auto* main = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->GetMDIClient(), nullptr);
  QMdiArea* area = main->GetMdiArea();
  ASSERT_NE(area, nullptr);
  CChartToolBar* docBar = child_->GetCurrentToolBar();
  ASSERT_NE(docBar, nullptr);
  // Both bars have to be visible at the start, because choosing their items is expected to hide
  // them.
  ASSERT_TRUE(docBar->IsWindowVisible());
  ASSERT_TRUE(data_->GetToolBar().IsVisible());

  // Filled by the timer's handler while the menu is up and read by the test once the menu has
  // gone.
  struct Seen {
    QStringList texts;
    std::map<UINT, std::pair<bool, bool>> states;  // enabled, checked
  } seen;
  // The handler holds this by reference, so a new value set before the next look makes the same
  // handler choose another item.
  UINT choose = kToggleDocumentBar;
  // Looks again until the menu is up: a loaded machine may open it later than the first look.
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    // Stopped before anything else: Shot waits 100 ms with events running, and a 5 ms timer still
    // going would enter this handler again.
    poll.stop();
    // Starts afresh, so the second menu's checks do not read states left from the first.
    seen = Seen{};
    if (choose == kToggleDocumentBar) {
      Shot("bars_menu", menu);
      auto* frame = dynamic_cast<CFrameWnd*>(app_->m_pMainWnd);
      Shot("main_window", frame ? frame->GetMainWindow() : nullptr);
    }
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      seen.texts << a->text();
      const UINT id = pwmfc::CommandId(a);
      seen.states[id] = {a->isEnabled(), a->isChecked()};
      if (id == choose) chosen = a;
    }
    // Return on the active item chooses it as a person would. When the item is not found the menu
    // is closed, so that it does not stay open and hold up the test.
    if (chosen) {
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      menu->close();
    }
  });
  // Has to be called before the menu is opened, as the handler must already be polling when the
  // menu comes up.
  auto look = [&] { poll.start(); };
  // A right click on the grey area behind the windows.
  look();
  QWidget* viewport = area->viewport();
  const QPoint corner(viewport->width() - 5, viewport->height() - 5);
  QContextMenuEvent click(QContextMenuEvent::Mouse, corner, viewport->mapToGlobal(corner));
  // Sent straight to the viewport, so it arrives there whatever document window covers that point.
  QApplication::sendEvent(viewport, &click);
  // Tried only if the first event opened nothing; after a menu has been handled the poll is
  // stopped, and a second menu would find nobody to answer it.
  if (seen.texts.isEmpty()) QApplication::sendEvent(area, &click);
  ASSERT_FALSE(seen.texts.isEmpty()) << "the bars menu opened";
  EXPECT_EQ(seen.texts.first(), QStringLiteral("文書マネージャ(&M)"));
  EXPECT_EQ(seen.texts.last(), QStringLiteral("ステータスバー(&S)"));
  // The states were recorded before the item was chosen, so the document bar still counts as
  // checked here. An item absent from the menu reads as false, false and fails.
  for (UINT id : {kToggleDocumentBar, kToggleDataWindow, kToggleDataBar}) {
    EXPECT_TRUE(seen.states[id].first) << id << " enabled with a document open";
    EXPECT_TRUE(seen.states[id].second) << id << " checked while shown";
  }
  pwtest::PumpUntil([&] { return !docBar->IsWindowVisible(); });
  EXPECT_FALSE(docBar->IsWindowVisible()) << "the document bar's item hid it";
  EXPECT_EQ(main->GetMDIClient()->BarMenuState(kToggleDocumentBar), 0u);

  // The data bar's item hides the data window's edit bar.
  choose = kToggleDataBar;
  look();
  // Opens the menu by a direct call this time, with no click event, and the handler now picks the
  // data bar's item.
  main->GetMDIClient()->ShowBarsContextMenu(viewport->mapToGlobal(corner));
  pwtest::PumpUntil([&] { return !data_->GetToolBar().IsVisible(); });
  EXPECT_FALSE(seen.states[kToggleDocumentBar].second) << "the hidden bar shows unchecked";
  EXPECT_FALSE(data_->GetToolBar().IsVisible());
}

}  // namespace

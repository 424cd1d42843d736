#pragma once
// The text format bar of the started program as a person uses it: its buttons, whether they show
// checked, and an item taken from its face or size list with the mouse; and the edit menu's undo
// item, which names what the bar last did.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/main_frame.h"
#include "core/commands.h"
#include "tests/app/live_program_fixture.h"
#include "ui/controls/text_bar.h"

namespace pwtest {

class TextBarProgramTest : public LiveProgramTest {
 public:
  CTextBar* Bar() { return Main()->GetTextBar(); }
  QToolButton* Button(UINT id) {
    QAction* action = Bar()->GetButtonAction(Bar()->CommandToIndex(id));
    return action ? qobject_cast<QToolButton*>(Bar()->GetToolBar()->widgetForAction(action)) : nullptr;
  }
  bool Checked(UINT id) { return Bar()->GetButtonAction(Bar()->CommandToIndex(id))->isChecked(); }
  // The list dropped down with the mouse and the item at row clicked; the list is left as the
  // click leaves it (some only mark the item and stay open).
  void ClickListItem(QComboBox* box, int row) {
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return box->view()->isVisible(); })) << "the list drops down";
    QAbstractItemView* list = box->view();
    // The drop-down takes no release for a double-click's time after it opens.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    list->scrollTo(list->model()->index(row, 0));
    const QPoint item = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseMove(list->viewport(), item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
  }
  // The item clicked, and taken with Return where the click only marked it.
  void Pick(QComboBox* box, int row) {
    ASSERT_NO_FATAL_FAILURE(ClickListItem(box, row));
    QAbstractItemView* list = box->view();
    if (list->isVisible()) QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !box->view()->isVisible() && box->currentIndex() == row; }));
  }
  // The undo item (or another item) of 編集 as the menu shows it when opened.
  QString UndoLabel() { return EditLabel(ID_EDIT_UNDO); }
  QString EditLabel(UINT id) {
    QMenu* menu = OpenMenu(QStringLiteral("編集"));
    QAction* item = ItemOf(menu, id);
    const QString text = item ? item->text() : QString();
    CloseMenus();
    return text;
  }
};

}  // namespace pwtest

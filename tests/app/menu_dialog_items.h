#pragma once
// What the sweeps of the dialogs share: the items of the menu bar that open a dialog ("..." at
// their end) as a person finds them with the mouse, and the block of cells a person drags over in
// the data window before its menus are swept.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <QTest>

#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_program_fixture.h"

namespace pwtest {

struct MenuDialogItem {
  QString top, sub;
  UINT id;
  QString text;
};

// Every enabled item under the menus titled tops (and their submenus) that opens a dialog, each
// menu opened with the mouse and closed again.
inline std::vector<MenuDialogItem> MenuDialogItems(LiveProgram& program, const QStringList& tops) {
  std::vector<MenuDialogItem> out;
  auto opensDialog = [](QAction* a) {
    return a->isEnabled() && a->text().section(u'\t', 0, 0).endsWith(QStringLiteral("..."));
  };
  for (QAction* top : program.app_->GetMainMenuBar()->actions()) {
    if (!top->menu() || !tops.contains(top->text().section(u'(', 0, 0))) continue;
    QMenu* menu = program.OpenMenu(top->text());
    if (!menu) continue;
    for (QAction* a : menu->actions()) {
      if (a->menu()) {
        QMenu* sub = program.OpenSubmenu(menu, a->text());
        if (!sub) continue;
        for (QAction* b : sub->actions())
          if (opensDialog(b)) out.push_back({top->text(), a->text(), pwmfc::CommandId(b), b->text()});
      } else if (opensDialog(a)) {
        out.push_back({top->text(), QString(), pwmfc::CommandId(a), a->text()});
      }
    }
    program.CloseMenus();
  }
  return out;
}

// The enabled items of a submenu whose texts do not end in "..." though each opens a dialog (the
// axes' sheet).
inline std::vector<MenuDialogItem> SubmenuDialogItems(LiveProgram& program, const QString& top, const QString& sub) {
  std::vector<MenuDialogItem> out;
  QMenu* menu = program.OpenSubmenu(program.OpenMenu(top), sub);
  for (QAction* a : menu ? menu->actions() : QList<QAction*>())
    if (!a->isSeparator() && !a->menu() && a->isEnabled()) out.push_back({top, sub, pwmfc::CommandId(a), a->text()});
  program.CloseMenus();
  return out;
}

// The modal requests that are not dialogs of the class library.
inline bool IsLibraryDialog(const pwui::ModalRequest& r) {
  static const std::set<QString> others = {"CFileDialog",   "CPrintDialog", "CnbMessageBox",       "CColorDialog",
                                           "PWContextMenu", "CUserMsgDlg",  "CExportDlg",          "CImportDlg",
                                           "DlgBmpOptions", "DXImportRangeDialog", "DXExportRangeDialog"};
  return !others.count(r.name) && r.dialog;
}

// The shown windows besides the main window and its menus: the dialogs that run beside a document.
inline QWidgetList ShownOtherWindows(const LiveProgram& program) {
  QWidgetList out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w != program.Main()->Window() && !qobject_cast<QMenu*>(w)) out << w;
  return out;
}

// The data window shown in front, made large enough, and the cells from column 3 row 1 to column
// 5 row 4 dragged over with the mouse; its grid, or nil (with a failure) when a step failed.
inline PWGridCtl* DragBlockInDataWindow(LiveProgram& program) {
  program.child_->ShowDataWindow(TRUE);
  program.WaitFor([&] { return program.child_->GetDataWindow() && program.child_->GetDataWindow()->IsWindowVisible(); });
  program.Settle();
  DataWind* data = program.child_->GetDataWindow();
  PWGridCtl* grid = data ? data->GetGridCtl() : nullptr;
  if (!grid || !grid->m_CUGGrid || !grid->m_CUGGrid->GetWidget()) {
    ADD_FAILURE() << "no data grid";
    return nullptr;
  }
  RECT r{};
  data->GetWindowRect(&r);
  r.right = r.left + 820;
  r.bottom = r.top + 420;
  data->MoveWindow(r);
  program.Settle();
  auto cell = [&](int col, int32_t row) {
    RECT c{};
    EXPECT_EQ(grid->GetCellRect(col, row, &c), UG_SUCCESS);
    return QPoint((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  };
  grid->SetLeftCol(0);
  grid->SetTopRow(0);
  program.Settle();
  QWidget* cells = grid->m_CUGGrid->GetWidget();
  QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, cell(3, 1));
  program.Settle();
  QTest::mouseMove(cells, cell(4, 2));
  program.Settle();
  QTest::mouseMove(cells, cell(5, 4));
  program.Settle();
  QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, cell(5, 4));
  program.Settle();
  PumpUntil([&] { return grid->IsSelected(3, 1) && grid->IsSelected(5, 4); });
  if (!grid->IsSelected(3, 1) || !grid->IsSelected(5, 4)) {
    ADD_FAILURE() << "the block was not selected";
    return nullptr;
  }
  return grid;
}

}  // namespace pwtest

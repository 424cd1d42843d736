// The program started as pw7 starts: a new document's data window shows its sheet, column
// letters, row numbers and grid lines, and a click on a cell and typing store a number that the
// cell then shows.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QAction>
#include <QWidget>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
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

namespace {

class DataWindowLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  bool StartWithNewDocument() { return StartNewDocumentData() && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget(); }
  // Dark pixels of a widget's picture inside a rectangle of it.
  static int Dark(const QImage& image, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom && y < image.height(); ++y)
      for (int x = r.left; x < r.right && x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 100;
    return n;
  }
};

TEST_F(DataWindowLiveTest, TheSheetShowsHeadingsGridLinesAndATypedNumber) {
  ASSERT_TRUE(StartWithNewDocument());
  EXPECT_TRUE(data_->IsWindowVisible());
  QWidget* area = grid_->m_CUGGrid->GetWidget();
  EXPECT_TRUE(area->isVisible());
  EXPECT_GT(area->width(), 100);

  RECT cell{};
  ASSERT_EQ(grid_->GetCellRect(2, 3, &cell), UG_SUCCESS);
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier,
                    QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  Settle();
  pwtest::PumpUntil([&] { return (grid_->GetCurrentCol()) == (2) && (grid_->GetCurrentRow()) == (3); });
  EXPECT_EQ(grid_->GetCurrentCol(), 2);
  EXPECT_EQ(grid_->GetCurrentRow(), 3);
  QTest::keyClick(area, '4');
  Settle();
  pwtest::PumpUntil([&] { return (grid_->m_editInProgress); });
  ASSERT_TRUE(grid_->m_editInProgress);
  QLineEdit* line = grid_->m_CUGEdit->GetLineEdit();
  ASSERT_NE(line, nullptr);
  QTest::keyClick(line, '2');
  QTest::keyClick(line, Qt::Key_Return);
  Settle();
  pwtest::PumpUntil([&] { return !(grid_->m_editInProgress) && (grid_->IsCellStored(grid_->GetCurrentSheetIndex(), 2, 3)) && (grid_->GetGridCell(2, 3)->GetNumber()) == (42.0) && (grid_->GetCurrentRow()) == (4); });
  EXPECT_FALSE(grid_->m_editInProgress);
  ASSERT_TRUE(grid_->IsCellStored(grid_->GetCurrentSheetIndex(), 2, 3));
  EXPECT_EQ(grid_->GetGridCell(2, 3)->GetNumber(), 42.0);
  EXPECT_EQ(grid_->GetCurrentRow(), 4);

  // What the person sees: the number at the right of its cell, the grid lines in grey, the
  // column letter and the row number in the headings.
  const QImage cells = area->grab().toImage();
  const int mid = (cell.left + cell.right) / 2;
  EXPECT_GT(Dark(cells, RECT{mid, cell.top, cell.right - 1, cell.bottom - 1}), 5);
  // The frame of the current cell below reaches two pixels up into this one, over its bottom
  // line; the line above the cell is the same grey.
  EXPECT_EQ(Dark(cells, RECT{cell.left, cell.top, mid - 10, cell.bottom - 3}), 0);
  EXPECT_EQ(cells.pixel(cell.right - 1, (cell.top + cell.bottom) / 2) & 0xFFFFFF, 0xDCDCDCu);
  EXPECT_EQ(cells.pixel(mid, cell.top - 1) & 0xFFFFFF, 0xDCDCDCu);

  const QImage top = grid_->m_CUGTopHdg->GetWidget()->grab().toImage();
  EXPECT_GT(Dark(top, RECT{cell.left, 0, cell.right, grid_->m_GI->m_topHdgHeight}), 5) << "the letter B";
  const QImage side = grid_->m_CUGSideHdg->GetWidget()->grab().toImage();
  EXPECT_GT(Dark(side, RECT{0, cell.top, grid_->m_GI->m_sideHdgWidth, cell.bottom}), 3) << "the number 3";
}

}  // namespace

namespace {

// The tool bar's buttons that it has room for are in the bar, not in its overflow.
int ButtonsShown(QToolBar* bar) {
  int n = 0;
  for (QAction* a : bar->actions())
    if (QWidget* w = bar->widgetForAction(a); w && w->isVisible() && bar->rect().contains(w->geometry())) ++n;
  return n;
}

}  // namespace

// Maximised and restored as a window manager does it, each in one step of the window's size: the
// tool bar keeps its buttons in view and its entry field within the bar at every size.
TEST_F(DataWindowLiveTest, TheToolBarKeepsItsButtonsThroughMaximiseAndRestore) {
  ASSERT_TRUE(StartWithNewDocument());
  QToolBar* bar = data_->GetToolBar().GetToolBar();
  ASSERT_NE(bar, nullptr);
  // Its caption, which it shows when it floats.
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("データ"));
  QWidget* window = bar->window();
  ASSERT_TRUE(window->isVisible());
  Settle();
  const QSize normal = window->size();
  const int shown = ButtonsShown(bar);
  ASSERT_GT(shown, 1);
  QLineEdit* entry = data_->GetToolBar().GetEntryField();
  ASSERT_NE(entry, nullptr);

  // As wide as a large screen, so that the entry field grows well past the restored bar.
  window->resize(QSize(2000, 1000));
  Settle();
  pwtest::PumpUntil([&] { return (window->width()) > (normal.width()) && (ButtonsShown(bar)) >= (shown) && (entry->width()) < (bar->width()) && (entry->width()) > (normal.width()); });
  ASSERT_GT(window->width(), normal.width());
  EXPECT_GE(ButtonsShown(bar), shown);
  EXPECT_LT(entry->width(), bar->width());
  EXPECT_GT(entry->width(), normal.width()) << "the entry field takes the room";

  window->resize(normal);
  Settle();
  pwtest::PumpUntil([&] { return (window->size()) == (normal) && (ButtonsShown(bar)) == (shown) && (entry->width()) < (bar->width()) && (entry->isVisible()); });
  ASSERT_EQ(window->size(), normal);
  EXPECT_EQ(ButtonsShown(bar), shown);
  EXPECT_LT(entry->width(), bar->width());
  EXPECT_TRUE(entry->isVisible());
}

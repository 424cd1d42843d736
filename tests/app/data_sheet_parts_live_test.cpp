// The program started as pw7 starts: a person adds a sheet from the tab menu, renames its tab in
// place, selects rows by dragging over the row headings and opens the formula dialog with a
// double click on a column heading, in the new document's data window.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/pw_headings.h"
#include "grid/pw_tab.h"
#include "platform/messages/dispatch.h"
#include "platform/uisink/uisink.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "ui/controls/tab_edit.h"
#include "ui/dialogs/formula_dialog.h"

namespace {

// Drives the data window's tab strip and headings with synthesized mouse and key events, then
// reads the outcome back from the grid. Start must have succeeded before the point helpers are
// used, since they go through the grid's tab strip and layout unchecked. The helpers give
// coordinates local to the strip or to the row headings, worked out from the layout at the time of
// the call. Menus and dialogs are answered by static hooks instead of a person, and those hooks
// have to be taken away again.
class DataSheetPartsLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  // The tracker is static and would outlast the test. Clearing it here also covers a test that
  // left early at a failed ASSERT.
  void TearDown() override {
    CPWTab::SetMenuTracker(nullptr);
    NewDocumentDataLive::TearDown();
  }
  // The chain stops at the first null, so a widget is only asked for from a part that exists.
  bool Start() {
    return StartNewDocumentData() && grid_->GetSheetTabs() && grid_->GetSheetTabs()->GetWidget() &&
           grid_->m_CUGSideHdg && grid_->m_CUGSideHdg->GetWidget();
  }
  QPoint TabPoint(int index) {
    RECT r{};
    grid_->GetSheetTabs()->GetTabRect(index, &r);
    return QPoint((r.left + r.right) / 2, grid_->GetSheetTabs()->GetWidget()->height() / 2);
  }
  // The height comes from the row's cell in column 0 and is used as it stands in the row headings,
  // so both must share one vertical origin.
  QPoint RowPoint(int32_t row) {
    RECT r{};
    grid_->GetCellRect(0, row, &r);
    return QPoint(grid_->m_GI->m_sideHdgWidth / 2, (r.top + r.bottom) / 2);
  }
};

TEST_F(DataSheetPartsLiveTest, ASheetAddedFromTheTabMenuIsRenamedInPlace) {
  ASSERT_TRUE(Start());
  CPWTab* tabs = grid_->GetSheetTabs();
  QWidget* strip = tabs->GetWidget();
  EXPECT_TRUE(strip->isVisible());
  ASSERT_EQ(tabs->GetTabCount(), 1);
  // Stands in for the menu's run and answers with the command chosen. If the item is absent or
  // grey it answers 0, no sheet is added and the count below stays at 1.
  CPWTab::SetMenuTracker([](QMenu* menu, QPoint) -> UINT {
    for (QAction* a : menu->actions())
      if (a->data().toUInt() == kTabCmdAddSheet && a->isEnabled()) return kTabCmdAddSheet;
    return 0;
  });
  QTest::mouseClick(strip, Qt::RightButton, Qt::NoModifier, TabPoint(0));
  Settle();
  // The wait's own result is not looked at; the assertion after it decides.
  pwtest::PumpUntil([&] { return (grid_->GetSheetCount()) == (2); });
  ASSERT_EQ(grid_->GetSheetCount(), 2);
  std::u16string label;
  tabs->GetTabLabel(1, &label);
  EXPECT_EQ(label, u"データ 2");
  EXPECT_EQ(grid_->GetCurrentTab(), 1) << "the new sheet is current";
  QTest::mouseDClick(strip, Qt::LeftButton, Qt::NoModifier, TabPoint(1));
  Settle();
  pwtest::PumpUntil([&] { return (tabs->IsRenaming()); });
  ASSERT_TRUE(tabs->IsRenaming());
  CPWTabEdit* edit = tabs->GetRenameEdit();
  ASSERT_NE(edit, nullptr);
  // Without this the typed name could join the old label instead of replacing it.
  edit->selectAll();
  QTest::keyClicks(edit, "Sales");
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
  pwtest::PumpUntil([&] { return !(tabs->IsRenaming()); });
  EXPECT_FALSE(tabs->IsRenaming());
  std::u16string name;
  EXPECT_EQ(grid_->GetSheetName(1, &name), 0);
  EXPECT_EQ(name, u"Sales");
}

TEST_F(DataSheetPartsLiveTest, DraggingOverRowHeadingsSelectsRowsAndAColumnDoubleClickOpensTheFormulas) {
  ASSERT_TRUE(Start());
  QWidget* side = grid_->m_CUGSideHdg->GetWidget();
  // The drag runs upwards, from row 6 to row 2, so the selection has to reach back from where it
  // began.
  QTest::mousePress(side, Qt::LeftButton, Qt::NoModifier, RowPoint(6));
  Settle();
  QTest::mouseMove(side, RowPoint(2));
  Settle();
  CUGCell heading;
  // Column -1 addresses the row's heading cell.
  grid_->GetCell(-1, 2, &heading);
  EXPECT_EQ(heading.GetBorder(), kHeadingPressedBorder) << "the row under the pointer looks pressed";
  QTest::mouseRelease(side, Qt::LeftButton, Qt::NoModifier, RowPoint(2));
  Settle();
  // Column 3 stands for the whole row: the pointer never touched it, so it is selected only if the
  // rows are.
  pwtest::PumpUntil([&] {
    for (int32_t r = 2; r <= 6; ++r)
      if (!grid_->IsSelected(3, r)) return false;
    return true;
  });
  for (int32_t r = 2; r <= 6; ++r) EXPECT_TRUE(grid_->IsSelected(3, r)) << r;
  // Row 7 lies just below the row pressed first and shows that the selection ends there.
  EXPECT_FALSE(grid_->IsSelected(3, 7));

  std::optional<int> column;
  // The hook notes the column while the dialog object exists and answers IDCANCEL for whatever
  // dialog asks, so no formula is entered.
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    if (request.name == "CFormulaDialog") column = static_cast<CFormulaDialog*>(request.dialog)->GetTargetColumn();
    return IDCANCEL;
  });
  RECT r{};
  grid_->GetCellRect(3, 0, &r);
  QWidget* top = grid_->m_CUGTopHdg->GetWidget();
  QTest::mouseDClick(top, Qt::LeftButton, Qt::NoModifier, QPoint((r.left + r.right) / 2, top->height() / 2));
  Settle();
  // Put back before the assertions: the hook holds a reference to the local column, which a failed
  // ASSERT would leave dangling.
  pwui::SetModalHook(previous);
  ASSERT_TRUE(column.has_value());
  EXPECT_EQ(*column, 3);
}


TEST_F(DataSheetPartsLiveTest, AColumnsRightEdgeAndARowsBottomEdgeAreDraggedInTheHeadingsToSizeThem) {
  ASSERT_TRUE(Start());
  QWidget* top = grid_->m_CUGTopHdg->GetWidget();
  QWidget* side = grid_->m_CUGSideHdg->GetWidget();
  const int y = top->height() / 2;
  // Read afresh at each call, because every sizing moves the edges of the columns after it.
  const auto rightEdge = [&](int col) {
    RECT r{};
    grid_->GetCellRect(col, 0, &r);
    return int(r.right);
  };
  const auto width = [&](int col) {
    int w = 0;
    grid_->GetColWidth(col, &w);
    return w;
  };
  // The pointer moved over the heading with no button down (the offscreen platform's test moves
  // reach a widget only while a button is held).
  const auto hover = [&](QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    Settle();
  };
  // The pointer arrives without a button first, then moves in two steps, so the heading sees a
  // drag under way before the release.
  const auto drag = [&](QWidget* w, QPoint from, QPoint to) {
    hover(w, from);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    Settle();
    QTest::mouseMove(w, (from + to) / 2);
    Settle();
    QTest::mouseMove(w, to);
    Settle();
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    Settle();
  };

  // Over an edge the sizing cursor, elsewhere the heading's own.
  const Qt::CursorShape own = top->cursor().shape();
  hover(top, QPoint(rightEdge(1) - 1, y));
  EXPECT_EQ(top->cursor().shape(), Qt::SplitHCursor);
  hover(top, QPoint(rightEdge(1) - 20, y));
  EXPECT_EQ(top->cursor().shape(), own);

  // Wider, then narrower than the smallest a column may be; the press selects nothing.
  grid_->GotoCell(0, 0);
  const int before = width(1), otherBefore = width(2);
  drag(top, QPoint(rightEdge(1), y), QPoint(rightEdge(1) + 30, y));
  EXPECT_EQ(width(1), before + 30);
  EXPECT_EQ(width(2), otherBefore);
  EXPECT_FALSE(grid_->IsSelected(1, 5)) << "sizing is no column click";
  EXPECT_EQ(grid_->GetCurrentCol(), 0);
  // The target lies 40 pixels left of the column's own left edge, which asks for a width of -40;
  // the grid must stop at 10.
  drag(top, QPoint(rightEdge(1), y), QPoint(rightEdge(1) - width(1) - 40, y));
  EXPECT_EQ(width(1), 10) << "the smallest width a column may have";

  // One of three whole columns selected by their headings sized: all three take the width.
  RECT c1{}, c3{};
  grid_->GetCellRect(1, 0, &c1);
  grid_->GetCellRect(3, 0, &c3);
  // A column reaching past the grid's right side could put the drag's end point outside the
  // heading.
  ASSERT_LT(c3.right, grid_->m_GI->m_gridWidth) << "the three columns are in view";
  QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, QPoint((c1.left + c1.right) / 2, y));
  Settle();
  QTest::mouseMove(top, QPoint((c3.left + c3.right) / 2, y));
  Settle();
  QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, QPoint((c3.left + c3.right) / 2, y));
  Settle();
  // The first and last rows being selected is taken as the sign of a whole column.
  for (int col = 1; col <= 3; ++col)
    ASSERT_TRUE(grid_->IsSelected(col, 0) && grid_->IsSelected(col, grid_->m_GI->m_numberRows - 1)) << col;
  // Column 1 is 10 wide by now, so the check tells a shared width from a shared change: adding 25
  // to each would leave it at 35, not at column 2's new width.
  const int wide = width(2) + 25;
  drag(top, QPoint(rightEdge(2), y), QPoint(rightEdge(2) + 25, y));
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(width(col), wide) << col;
  // Column 4 is outside the selection and must not follow.
  EXPECT_NE(width(4), wide);

  // A row by its bottom edge in the row headings.
  RECT r4{};
  grid_->GetCellRect(0, 4, &r4);
  int height = 0, nextHeight = 0;
  grid_->GetRowHeight(4, &height);
  grid_->GetRowHeight(5, &nextHeight);
  const int x = grid_->m_GI->m_sideHdgWidth / 2;
  hover(side, QPoint(x, r4.bottom));
  EXPECT_EQ(side->cursor().shape(), Qt::SplitVCursor);
  // The rectangle was read before the drag and still holds, since nothing has been resized since;
  // moving the edge down 12 makes the row 12 taller.
  drag(side, QPoint(x, r4.bottom), QPoint(x, r4.bottom + 12));
  int after = 0, nextAfter = 0;
  grid_->GetRowHeight(4, &after);
  grid_->GetRowHeight(5, &nextAfter);
  EXPECT_EQ(after, height + 12);
  // A sheet whose rows share one height keeps sharing it.
  EXPECT_EQ(nextAfter, grid_->m_GI->m_uniformRowHeightFlag ? height + 12 : nextHeight);
}
}  // namespace

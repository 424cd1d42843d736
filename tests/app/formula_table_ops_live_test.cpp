// The program started as pw7 starts: in the new document's data window a person gives column D
// the formula A+B, then inserts and deletes rows and columns from the cells' right-button menu,
// recalculates from the data menu and undoes from the edit menu: the formula and its values go
// with their column, and the undo gives back both. The recalculation reaches every formula
// column, also one that held nothing before, and computes over numbers pasted into it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>
#include <QStyleHints>

#include "core/commands.h"
#include "tests/app/formula_sheet_live.h"

namespace {

using Values = std::vector<std::optional<double>>;
const std::nullopt_t _ = std::nullopt;

class FormulaTableOpsLiveTest : public pwtest::FormulaSheetLive {
 protected:
  void TearDown() override {
    PWGridCtl::SetMenuTracker(nullptr);
    FormulaSheetLive::TearDown();
  }
  // Past the double-click time, so that a click on a heading never opens the formula dialog.
  void Pause() { QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50); }
  void ClickRowHeading(int32_t row) {
    Pause();
    QWidget* side = grid_->m_CUGSideHdg->GetWidget();
    QTest::mouseClick(side, Qt::LeftButton, Qt::NoModifier, QPoint(grid_->m_GI->m_sideHdgWidth / 2, CellPoint(1, row).y()));
    Settle();
    ASSERT_TRUE(pwtest::PumpUntil([&] { return grid_->IsWholeRowSelected(row); })) << row;
  }
  void ClickColumnHeading(int col) {
    Pause();
    QWidget* top = grid_->m_CUGTopHdg->GetWidget();
    QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, QPoint(CellPoint(col, 1).x(), grid_->m_GI->m_topHdgHeight / 2));
    Settle();
    ASSERT_TRUE(pwtest::PumpUntil([&] { return grid_->IsWholeColumnSelected(col); })) << col;
  }
  // The command of a submenu of the cells' right-button menu, chosen over the cell.
  void ChooseInCellMenu(UINT command, int col, int32_t row) {
    bool chosen = false;
    PWGridCtl::SetMenuTracker([command, &chosen](QMenu* menu, QPoint) -> UINT {
      for (QAction* a : menu->actions())
        if (a->menu())
          for (QAction* s : a->menu()->actions())
            if (s->data().toUInt() == command && s->isEnabled()) {
              chosen = true;
              return command;
            }
      return 0;
    });
    QTest::mouseClick(Cells(), Qt::RightButton, Qt::NoModifier, CellPoint(col, row));
    Settle();
    PWGridCtl::SetMenuTracker(nullptr);
    ASSERT_TRUE(chosen) << "command " << command << " is not in the menu or grey";
  }
};

TEST_F(FormulaTableOpsLiveTest, TheFormulaAndItsValuesGoWithTheirColumnAndTheUndoGivesThemBack) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 1, {"1", "2", "3"}));
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(2, 1, {"10", "20", "30"}));
  ASSERT_NO_FATAL_FAILURE(GiveFormula(4, QStringLiteral("A+B")));
  ASSERT_EQ(Column(4, 4), (Values{11, 22, 33, _}));

  // A row inserted before row 2: the rows below move down, the formula's rows with them, and
  // the recalculation leaves the new empty row empty.
  ASSERT_NO_FATAL_FAILURE(ClickRowHeading(2));
  ASSERT_NO_FATAL_FAILURE(ChooseInCellMenu(kGridCmdInsertRow, 1, 2));
  EXPECT_EQ(Column(1, 4), (Values{1, _, 2, 3}));
  EXPECT_EQ(Column(4, 5), (Values{11, _, 22, 33, _}));
  ASSERT_TRUE(ChooseMenu(QStringLiteral("データ"), ID_PW_DATA_RECALCULATE));
  EXPECT_EQ(Column(4, 5), (Values{11, _, 22, 33, _}));
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 2, {"5"}));
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(2, 2, {"50"}));
  ASSERT_TRUE(ChooseMenu(QStringLiteral("データ"), ID_PW_DATA_RECALCULATE));
  EXPECT_EQ(Column(4, 5), (Values{11, 55, 22, 33, _}));

  // The row deleted again after its question.
  ASSERT_NO_FATAL_FAILURE(ClickRowHeading(2));
  boxes_.clear();
  ASSERT_NO_FATAL_FAILURE(ChooseInCellMenu(kGridCmdDeleteRow, 1, 2));
  EXPECT_EQ(boxes_, std::vector<std::string>{"行 2 を削除しますか?"});
  EXPECT_EQ(Column(4, 4), (Values{11, 22, 33, _}));
  ASSERT_TRUE(ChooseMenu(QStringLiteral("データ"), ID_PW_DATA_RECALCULATE));
  EXPECT_EQ(Column(4, 4), (Values{11, 22, 33, _}));

  // A column inserted before A: D's formula and values are E's now, and D has none.
  ASSERT_NO_FATAL_FAILURE(ClickColumnHeading(1));
  ASSERT_NO_FATAL_FAILURE(ChooseInCellMenu(kGridCmdInsertColumn, 1, 2));
  EXPECT_EQ(Column(2, 4), (Values{1, 2, 3, _}));
  EXPECT_EQ(Column(5, 4), (Values{11, 22, 33, _}));
  EXPECT_EQ(Column(4, 4), (Values{_, _, _, _}));
  EXPECT_EQ(FormulaText(5), QStringLiteral("A+B"));
  EXPECT_EQ(FormulaText(4), QString());

  // Undone from the edit menu: the sheet and D's formula as before the insertion, and the
  // recalculation computes D from A and B again.
  ASSERT_TRUE(ChooseMenu(QStringLiteral("編集"), ID_EDIT_UNDO)) << "the insertion is offered for undo";
  EXPECT_EQ(Column(1, 4), (Values{1, 2, 3, _}));
  EXPECT_EQ(Column(4, 4), (Values{11, 22, 33, _}));
  EXPECT_EQ(Column(5, 4), (Values{_, _, _, _}));
  EXPECT_EQ(FormulaText(4), QStringLiteral("A+B"));
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 3, {"7"}));
  ASSERT_TRUE(ChooseMenu(QStringLiteral("データ"), ID_PW_DATA_RECALCULATE));
  EXPECT_EQ(Column(4, 4), (Values{11, 22, 37, _}));
  EXPECT_EQ(Column(5, 4), (Values{_, _, _, _}));
}

// A formula column that gave nothing so far, right of every value, is recalculated as well.
TEST_F(FormulaTableOpsLiveTest, RecalculationReachesAFormulaColumnThatHoldsNothingYet) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 1, {"1", "2", "3"}));
  ASSERT_NO_FATAL_FAILURE(GiveFormula(3, QStringLiteral("Filter(A>5,A)")));
  ASSERT_EQ(Column(3, 3), (Values{_, _, _}));
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 3, {"9"}));
  ASSERT_TRUE(ChooseMenu(QStringLiteral("データ"), ID_PW_DATA_RECALCULATE));
  EXPECT_EQ(Column(3, 4), (Values{_, _, 9, _}));
}

// Numbers pasted over a formula column's results stay until the recalculation, which computes
// the column from its formula again; the paste is undone and redone as a paste.
TEST_F(FormulaTableOpsLiveTest, NumbersPastedOverAFormulaColumnGiveWayToItsRecalculation) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 1, {"1", "2", "3"}));
  ASSERT_NO_FATAL_FAILURE(GiveFormula(4, QStringLiteral("A*10")));
  ASSERT_EQ(Column(4, 4), (Values{10, 20, 30, _}));

  // A1 to A3 dragged over, copied with Ctrl+C and pasted into D1 with Ctrl+V.
  Pause();
  QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(6, 6));
  Settle();
  QTest::mousePress(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
  Settle();
  QTest::mouseMove(Cells(), CellPoint(1, 2));
  Settle();
  QTest::mouseMove(Cells(), CellPoint(1, 3));
  Settle();
  QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 3));
  Settle();
  ASSERT_TRUE(pwtest::PumpUntil([&] { return grid_->IsSelected(1, 1) && grid_->IsSelected(1, 3); }));
  QWindow* window = Cells()->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
  Settle();
  Pause();
  QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(4, 1));
  Settle();
  ASSERT_TRUE(pwtest::PumpUntil([&] { return grid_->GetCurrentCol() == 4 && grid_->GetCurrentRow() == 1; }));
  QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Column(4, 4), (Values{1, 2, 3, _}));

  ASSERT_TRUE(ChooseMenu(QStringLiteral("編集"), ID_EDIT_UNDO));
  EXPECT_EQ(Column(4, 4), (Values{10, 20, 30, _}));
  ASSERT_TRUE(ChooseMenu(QStringLiteral("編集"), ID_EDIT_REDO));
  EXPECT_EQ(Column(4, 4), (Values{1, 2, 3, _}));
  // Back in the sheet, which the offscreen windows do not give the activation back to when the
  // edit menu closes.
  Pause();
  QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(6, 6));
  Settle();
  ASSERT_TRUE(ChooseMenu(QStringLiteral("データ"), ID_PW_DATA_RECALCULATE));
  EXPECT_EQ(Column(4, 4), (Values{10, 20, 30, _}));
  EXPECT_EQ(FormulaText(4), QStringLiteral("A*10"));
}

}  // namespace

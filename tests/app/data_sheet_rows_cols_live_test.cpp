// The program started as pw7 starts: a person selects a run of columns by dragging over their
// headings and inserts columns before them from the right-button menu, then deletes one column
// after the question.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "platform/messages/dispatch.h"
#include "platform/uisink/uisink.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"

namespace {

// Real mouse events drive the data sheet's headings and cells, and the cell texts read back
// afterwards show what the column commands did. Start must succeed before any helper touches the
// grid, as the point helpers and text reads all go through it. Choose arms a menu tracker first;
// the right click that follows then gets its command from that tracker instead of from a person.
// Questions end in the message box hook, which records each request and returns the preset answer.
class DataSheetRowsColsLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  void SetUp() override {
    NewDocumentDataLive::SetUp();
    pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      asked_.push_back(r);
      return answer_;
    });
  }
  void TearDown() override {
    // The tracker is set through a static call, not on one grid, so it is cleared here before the
    // base class takes the program down.
    PWGridCtl::SetMenuTracker(nullptr);
    NewDocumentDataLive::TearDown();
  }
  bool Start() {
    return StartNewDocumentData() && grid_->m_CUGTopHdg && grid_->m_CUGTopHdg->GetWidget() && grid_->m_CUGGrid &&
           grid_->m_CUGGrid->GetWidget();
  }
  QPoint ColPoint(int col) {
    RECT r{};
    grid_->GetCellRect(col, 1, &r);
    // Across comes from the column's cell in row 1, down from half the heading's height: a cell
    // from 80 to 160 under a heading 20 high gives (120, 10).
    return QPoint((r.left + r.right) / 2, grid_->m_GI->m_topHdgHeight / 2);
  }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    grid_->GetCellRect(col, row, &r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::u16string TextAt(int col, int32_t row) {
    CUGCell cell;
    grid_->GetCell(col, row, &cell);
    return cell.GetText();
  }
  // Chooses the item of the menu's submenu whose command is given.
  void Choose(UINT command) {
    // The command is captured by value because the tracker runs after Choose has returned. Only
    // entries one submenu deep are searched, and a missing or disabled item yields 0, so no
    // command is chosen.
    PWGridCtl::SetMenuTracker([command](QMenu* menu, QPoint) -> UINT {
      for (QAction* a : menu->actions())
        if (a->menu())
          for (QAction* s : a->menu()->actions())
            if (s->data().toUInt() == command && s->isEnabled()) return command;
      return 0;
    });
  }

  std::vector<pwui::MessageBoxRequest> asked_;
  int answer_ = IDOK;
};

TEST_F(DataSheetRowsColsLiveTest, ColumnsGoInBeforeADraggedRunAndOneIsDeletedAfterTheQuestion) {
  ASSERT_TRUE(Start());
  // Row 2 gets A to D in columns 1 to 4, so each text tells later where its column went.
  for (int col = 1; col <= 4; ++col)
    ASSERT_TRUE(grid_->StoreCellText(col, 2, std::u16string(1, char16_t(u'A' + col - 1)).c_str()));
  QWidget* top = grid_->m_CUGTopHdg->GetWidget();
  QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, ColPoint(2));
  Settle();
  QTest::mouseMove(top, ColPoint(3));
  Settle();
  QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, ColPoint(3));
  Settle();
  pwtest::PumpUntil([&] { return (grid_->IsWholeColumnSelected(2)) && (grid_->IsWholeColumnSelected(3)) && (grid_->AllSelectedColumnsWhole()); });
  ASSERT_TRUE(grid_->IsWholeColumnSelected(2));
  ASSERT_TRUE(grid_->IsWholeColumnSelected(3));
  EXPECT_TRUE(grid_->AllSelectedColumnsWhole());
  Choose(kGridCmdInsertColumn);
  // The click lands in column 2, inside the selected run.
  QTest::mouseClick(grid_->m_CUGGrid->GetWidget(), Qt::RightButton, Qt::NoModifier, CellPoint(2, 3));
  Settle();
  // Two selected columns put two blank ones before column 2: A stays in 1, B moves from 2 to 4 and
  // D from 4 to 6.
  const std::vector<std::u16string> expected = {u"A", u"", u"", u"B", u"C", u"D"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(TextAt(int(i) + 1, 2), expected[i]) << i + 1;
  EXPECT_TRUE(asked_.empty());

  // Column B, one of the new ones, alone, deleted from the menu after the question. Past the double-click
  // time, so that the click is a click of its own.
  QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
  QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, ColPoint(2));
  Settle();
  pwtest::PumpUntil([&] { return (grid_->IsWholeColumnSelected(2)) && (grid_->m_GI->m_currentCol) == (2); });
  ASSERT_TRUE(grid_->IsWholeColumnSelected(2));
  EXPECT_EQ(grid_->m_GI->m_currentCol, 2);
  Choose(kGridCmdDeleteColumn);
  QTest::mouseClick(grid_->m_CUGGrid->GetWidget(), Qt::RightButton, Qt::NoModifier, CellPoint(2, 3));
  Settle();
  // The size is tested first, so asked_[0] is not read while no question has been recorded.
  pwtest::PumpUntil([&] { return (asked_.size()) == (1u) && (asked_[0].text) == (QStringLiteral("列 B を削除しますか?")) && (asked_[0].caption) == (QStringLiteral("確認")) && (TextAt(2, 2)) == (u"") && (TextAt(3, 2)) == (u"B") && (grid_->m_GI->m_numberCols) == (255); });
  ASSERT_EQ(asked_.size(), 1u);
  // This B names column 2 by its position; the cell text B stands in column 4 when the question is
  // asked.
  EXPECT_EQ(asked_[0].text, QStringLiteral("列 B を削除しますか?"));
  EXPECT_EQ(asked_[0].caption, QStringLiteral("確認"));
  // One blank column is left: the second moves from 3 to 2, and B from 4 to 3.
  EXPECT_EQ(TextAt(2, 2), u"");
  EXPECT_EQ(TextAt(3, 2), u"B");
  EXPECT_EQ(grid_->m_GI->m_numberCols, 255);
}

}  // namespace

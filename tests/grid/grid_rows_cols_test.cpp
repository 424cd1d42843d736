// The grid's row and column commands as the grid window receives them.
#include <gtest/gtest.h>

#include "tests/grid/grid_parts_fixture.h"

namespace {

using gridparts::GridPartsTest;

class GridRowsColsTest : public GridPartsTest {
 protected:
  void Command(UINT id) {
    pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_COMMAND, WPARAM(id), 0);
    Pump();
  }
};

TEST_F(GridRowsColsTest, LabelHeadingsGrowAndShrinkByTheirFactorsTruncated) {
  grid_->SetTH_Height(18);
  grid_->SetSH_Width(40);
  ASSERT_EQ(GI()->m_topHdgHeight, 18);
  struct Step {
    UINT command;
    int rows, total, first, second;  // heading rows or columns, the heading's size, -1, -2
  };
  // Column labels: 18 x 1.5, each row 18 x 0.75; back, 27 x 0.66666. Row labels: 40 x 2.5 with
  // 40 x 1.5 and 40; back, 100 x 0.4.
  const Step steps[] = {
      {kGridCmdColumnLabels, 2, 27, 13, 13}, {kGridCmdColumnLabels, 1, 17, 17, 0},
      {kGridCmdRowLabels, 2, 100, 60, 40},   {kGridCmdRowLabels, 1, 40, 40, 0},
  };
  for (const Step& s : steps) {
    Command(s.command);
    const bool top = s.command == kGridCmdColumnLabels;
    SCOPED_TRACE(top ? "column labels" : "row labels");
    if (top) {
      EXPECT_EQ(GI()->m_numberTopHdgRows, s.rows);
      EXPECT_EQ(GI()->m_topHdgHeight, s.total);
      EXPECT_EQ(GI()->RowHeight(-1), s.first);
      EXPECT_EQ(GI()->RowHeight(-2), s.second);
    } else {
      EXPECT_EQ(GI()->m_numberSideHdgCols, s.rows);
      EXPECT_EQ(GI()->m_sideHdgWidth, s.total);
      EXPECT_EQ(GI()->ColWidth(-1), s.first);
      EXPECT_EQ(GI()->ColWidth(-2), s.second);
    }
  }
  EXPECT_TRUE(grid_->m_enableUpdate) << "painting comes back";
}

}  // namespace

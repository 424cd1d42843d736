// Moving the current cell tells the parent frame the selection's common format.
#include <QTest>

#include "core/pwmessages.h"
#include "tests/grid/grid_parts_fixture.h"

namespace {

using gridparts::GridPartsTest;

class GridFormatNotice : public GridPartsTest {};

TEST_F(GridFormatNotice, MovingTheCurrentCellSendsTheSelectionsFormatToTheFrame) {
  ASSERT_TRUE(grid_->StoreCellText(2, 2, u"x"));
  messages_.clear();
  grid_->GotoCell(2, 2);
  Pump();
  ASSERT_GE(Count(PWM_DATA_SHOWCELLFORMAT), 1);
  EXPECT_NE(Last(PWM_DATA_SHOWCELLFORMAT)->lParam, 0);
  // A grid without its sheet's default font says nothing.
  CUGGridInfo* gi = GI();
  const HFONT font = gi->m_defFont;
  gi->m_defFont = 0;
  messages_.clear();
  grid_->GotoCell(3, 3);
  Pump();
  EXPECT_EQ(Count(PWM_DATA_SHOWCELLFORMAT), 0);
  gi->m_defFont = font;
}

}  // namespace

/*
 * Exercises the grid control's data queries, such as extents, value bounds, sheet ids and stored
 * cells, without creating a window. The fixture replaces the control's first sheet with one on a
 * fake data manager and links control, sheet info and cell memory to one another. The tests write
 * cells straight into that memory and then ask the control about them.
 */
#include "grid/grid_ctl.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/intl_data_mgr.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "grid/kit_multi_select.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/locale/locale.h"

namespace {

// One program sheet of 10 columns and 50 rows on the grid control.
class GridCtlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    grid_ = std::make_unique<PWGridCtl>();
    info_ = new CPWGridInfo(0, &mgr_);
    delete grid_->m_GIList[0];
    // The sheet list and the current-sheet pointer are separate, so both must be moved to the new
    // info; the old entry has just been deleted.
    grid_->m_GIList[0] = info_;
    grid_->m_GI = info_;
    info_->m_multiSelect->m_ctrl = grid_.get();
    mem_ = info_->GetMem();
    mem_->m_ctrl = grid_.get();
    grid_->SetNumberCols(10);
    grid_->SetNumberRows(50);
  }
  void TearDown() override {
    // The order matters: the cells go while the control that mem_ points to still exists, and the
    // manager is told to drop the source before the memory is deleted.
    mem_->Empty();
    grid_.reset();
    mgr_.RemoveDataSource(0, mem_);
    delete mem_;
    DisposeIntlDataMgr();
  }
  void Text(int col, int row, const char16_t* text) { mem_->FindOrMakeCell(col, row)->SetText(text); }
  void Number(int col, int row, double v) {
    PWWinCell* cell = mem_->FindOrMakeCell(col, row);
    cell->SetDataType(UGCELLDATA_NUMBER);
    cell->SetNumber(v);
  }
  SIZE Extent(BOOL recount, BOOL full = TRUE) {
    // No extent is negative, so a -7 left in either field shows that the call did not write it.
    SIZE s{-7, -7};
    EXPECT_EQ(grid_->ComputeDataExtent(&s, recount, full, -1), 0);
    return s;
  }

  pwfake::FakeDataMgr mgr_;
  std::unique_ptr<PWGridCtl> grid_;
  CPWGridInfo* info_ = nullptr;
  CPWMem* mem_ = nullptr;
};

TEST_F(GridCtlTest, FullExtentCountsColumnsAndRowsHoldingValues) {
  SIZE s = Extent(TRUE);
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.cy, 0);

  // A row whose cell holds only a format is a row, but no value.
  mem_->FindOrMakeCell(3, 4)->CUGCell::SetTextColor(0x112233);
  s = Extent(TRUE);
  EXPECT_EQ(s.cx, 1);
  EXPECT_EQ(s.cy, 1);

  Number(2, 1, 2.5);
  Text(5, 3, u"x");
  mem_->FindOrMakeCell(8, 6)->CUGCell::SetTextColor(0x445566);
  // Values stand at column 2, row 1 and column 5, row 3, so the extent is 5 + 1 = 6 by 3 + 1 = 4.
  // The format-only cell at column 8, row 6 does not widen it.
  s = Extent(TRUE);
  EXPECT_EQ(s.cx, 6);
  EXPECT_EQ(s.cy, 4);
  EXPECT_EQ(mem_->m_extent.cx, 6);
  EXPECT_EQ(mem_->m_extent.cy, 4);

  // The quick form gives the last row index and that row's last non-blank column.
  Text(7, 6, u"q");
  s = Extent(TRUE, FALSE);
  EXPECT_EQ(s.cx, 7);
  EXPECT_EQ(s.cy, 6);
}

TEST_F(GridCtlTest, TheTwentySecondCachedRequestRecounts) {
  Text(1, 1, u"a");
  SIZE s = Extent(TRUE);
  ASSERT_EQ(s.cx, 2);
  Text(4, 9, u"b");
  // The cell at column 4, row 9 came after the recount, so 21 requests still answer 2 by 2. The
  // next one recounts and gives 5 by 10; a caller that needs fresh numbers at once must pass TRUE.
  for (int i = 1; i <= 21; ++i) {
    s = Extent(FALSE);
    ASSERT_EQ(s.cx, 2) << i;
    ASSERT_EQ(s.cy, 2) << i;
  }
  s = Extent(FALSE);
  EXPECT_EQ(s.cx, 5);
  EXPECT_EQ(s.cy, 10);
  EXPECT_EQ(grid_->GetDataExtent(&s, FALSE, 5), 0);
  EXPECT_EQ(s.cx, 0) << "a sheet that does not exist has no extent";
}

TEST_F(GridCtlTest, ValueBoundsAndLastValueByKind) {
  Number(2, 1, 1);
  Text(6, 2, u"t");
  Number(4, 5, 3);
  // This format-only cell lies right of the last value in row 5, so a search that took it for a
  // value would answer 9 instead of 4.
  mem_->FindOrMakeCell(9, 5)->CUGCell::SetTextColor(1);
  struct Case {
    int kinds;
    RECT in;
    int result;
    RECT out;
  } const cases[] = {
      {PWGridCtl::kKindAll, {0, 0, 9, 49}, 1, {0, 0, 6, 5}},
      {0x40, {0, 0, 9, 49}, 1, {0, 0, 4, 5}},
      {0x80, {0, 0, 9, 49}, 1, {0, 0, 6, 2}},
      {0x40, {0, 0, 3, 4}, 1, {0, 0, 2, 1}},
      {0x40, {3, 2, 9, 4}, 0, {0, 0, 0, 0}},
      {0x200, {0, 0, 9, 49}, 0, {0, 0, 0, 0}},
  };
  // The rectangle goes in as the area to search and comes back as the bounds. With 0x40 the
  // numbers at (2,1) and (4,5) count, giving right 4 and bottom 5; cut to columns 0-3 and rows
  // 0-4, only (2,1) is left. No match returns 0 and a zeroed rectangle.
  for (const Case& c : cases) {
    RECT r = c.in;
    EXPECT_EQ(grid_->FindValueBounds(0, c.kinds, &r), c.result) << c.kinds;
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right) << c.kinds << " " << c.in.right;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.kinds << " " << c.in.bottom;
  }

  int col = 9;
  EXPECT_EQ(grid_->FindLastValueInRow(mem_, 0, 5, PWGridCtl::kKindAll, &col), 1);
  EXPECT_EQ(col, 4);
  col = 4;
  EXPECT_EQ(grid_->FindLastValueInRow(mem_, 0, 5, PWGridCtl::kKindAll, &col), 1) << "at the column";
  EXPECT_EQ(col, 4);
  // The search runs leftward from the given column; when it finds nothing, the caller's column is
  // left as it was.
  col = 3;
  EXPECT_EQ(grid_->FindLastValueInRow(mem_, 0, 5, PWGridCtl::kKindAll, &col), 0);
  EXPECT_EQ(col, 3);
}

// A formula's infinity or not-a-number shows as nothing but is a value; a number cell that
// holds nothing is not.
TEST_F(GridCtlTest, ValueBoundsCountNumbersShownAsNothing) {
  Number(2, 1, 1);
  Number(5, 1, std::numeric_limits<double>::quiet_NaN());
  Number(3, 3, -std::numeric_limits<double>::infinity());
  // These two cells have a number type but no number. If they counted, the bounds would reach
  // column 7 and row 6.
  mem_->FindOrMakeCell(7, 1)->SetDataType(UGCELLDATA_NUMBER);
  mem_->FindOrMakeCell(1, 6)->SetDataType(UGCELLDATA_NUMBER);
  RECT r{0, 0, 9, 49};
  ASSERT_EQ(grid_->FindValueBounds(0, PWGridCtl::kKindAll, &r), 1);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.bottom, 3);
  int col = 9;
  EXPECT_EQ(grid_->FindLastValueInRow(mem_, 0, 1, 0x40, &col), 1);
  EXPECT_EQ(col, 5);
}

TEST_F(GridCtlTest, SheetIdsSourcesAndStoredCells) {
  info_->SetSheetNumber(int16_t(-3));
  EXPECT_EQ(grid_->GetSheetId(0), -3);
  EXPECT_EQ(grid_->GetSheetId(99), 0);
  EXPECT_EQ(grid_->GetSheetId(-1), 0);
  // -3 held in 16 bits is 0xFFFD, so the unsigned form finds the same sheet.
  EXPECT_EQ(grid_->FindSheetById(0xFFFD), 0) << "compared as 16-bit numbers";
  EXPECT_EQ(grid_->FindSheetById(7), -1);
  EXPECT_EQ(grid_->GetSheetCount(), 1);

  EXPECT_EQ(grid_->GetSheetDataSource(0, 0), mem_);
  EXPECT_EQ(grid_->GetSheetDataSource(0, 1), nullptr);
  EXPECT_EQ(grid_->GetSheetDataSource(1, 0), nullptr);

  Text(3, 3, u"s");
  EXPECT_EQ(grid_->IsCellStored(0, 3, 3), 1);
  EXPECT_EQ(grid_->IsCellStored(0, 3, 4), 0);
  // Column 10 and row 50 are the first positions past the 10 by 50 sheet.
  EXPECT_EQ(grid_->IsCellStored(0, 10, 3), 0);
  EXPECT_EQ(grid_->IsCellStored(0, 3, 50), 0);
  EXPECT_EQ(grid_->IsCellStored(1, 3, 3), 0);
}

}  // namespace

/*
 * Checks selection as blocks: StartBlock drops an anchor, EndBlock stretches the newest block to a
 * second corner, and the tests read the result back through enumeration, hit tests and the total
 * range. The calls answer 0 while they have something to give and non-zero when they don't, so the
 * loops here run on that code. The later tests go through the control, where selecting depends on
 * a mode and the selection object belongs to the sheet.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "grid/kit_control.h"
#include "grid/kit_multi_select.h"

namespace {

struct Rect4 {
  int startCol;
  int32_t startRow;
  int endCol;
  int32_t endRow;
  bool operator==(const Rect4&) const = default;
};

// Drains the enumeration into a list. EnumFirstBlock has to come before EnumNextBlock, and one
// Rect4 can be reused because push_back copies it.
std::vector<Rect4> Blocks(CUGMultiSelect& ms) {
  std::vector<Rect4> out;
  Rect4 r{};
  for (int rc = ms.EnumFirstBlock(&r.startCol, &r.startRow, &r.endCol, &r.endRow); rc == 0;
       rc = ms.EnumNextBlock(&r.startCol, &r.startRow, &r.endCol, &r.endRow))
    out.push_back(r);
  return out;
}

TEST(KitMultiSelect, BlocksComeInOrderPutStraight) {
  CUGMultiSelect ms;
  ms.StartBlock(3, 4);
  ms.EndBlock(1, 2);  // dragged up and left from the anchor
  // With no EndBlock, a block stays the single anchor cell, here {5, 5, 5, 5}.
  ms.StartBlock(5, 5);
  ms.StartBlock(0, 9);
  ms.EndBlock(2, 9);
  EXPECT_EQ(ms.GetNumberBlocks(), 3);
  const std::vector<Rect4> expected = {{1, 2, 3, 4}, {5, 5, 5, 5}, {0, 9, 2, 9}};
  EXPECT_EQ(Blocks(ms), expected);
  Rect4 current{};
  ASSERT_EQ(
      ms.GetCurrentBlock(&current.startCol, &current.startRow, &current.endCol, &current.endRow),
      0);
  EXPECT_EQ(current, (Rect4{0, 9, 2, 9}));
  Rect4 total{};
  ASSERT_EQ(ms.GetTotalRange(&total.startCol, &total.startRow, &total.endCol, &total.endRow), 0);
  // The total is the box around all blocks, columns 0 to 5 and rows 2 to 9, so it also covers
  // cells in no block, such as column 4, row 7.
  EXPECT_EQ(total, (Rect4{0, 2, 5, 9}));
}

TEST(KitMultiSelect, PastTheLastBlockAnswersNonZeroAndLeavesTheOutputs) {
  CUGMultiSelect ms;
  Rect4 r{-7, -7, -7, -7};
  EXPECT_NE(ms.EnumFirstBlock(&r.startCol, &r.startRow, &r.endCol, &r.endRow), 0);
  EXPECT_EQ(r, (Rect4{-7, -7, -7, -7}));
  EXPECT_NE(ms.GetTotalRange(&r.startCol, &r.startRow, &r.endCol, &r.endRow), 0);
  EXPECT_NE(ms.GetCurrentBlock(&r.startCol, &r.startRow, &r.endCol, &r.endRow), 0);
  EXPECT_EQ(r, (Rect4{-7, -7, -7, -7}));

  ms.StartBlock(2, 3);
  ASSERT_EQ(ms.EnumFirstBlock(&r.startCol, &r.startRow, &r.endCol, &r.endRow), 0);
  // The successful call above wrote 2 and 3 into r, so the markers are put back before checking
  // that a failing call writes nothing.
  r = Rect4{-7, -7, -7, -7};
  EXPECT_NE(ms.EnumNextBlock(&r.startCol, &r.startRow, &r.endCol, &r.endRow), 0);
  EXPECT_EQ(r, (Rect4{-7, -7, -7, -7}));
  // Asking again past the end stays at the end.
  EXPECT_NE(ms.EnumNextBlock(&r.startCol, &r.startRow, &r.endCol, &r.endRow), 0);
}

TEST(KitMultiSelect, IsSelectedNamesTheFirstBlockHoldingTheCell) {
  CUGMultiSelect ms;
  ms.StartBlock(1, 1);
  ms.EndBlock(3, 3);
  // Both blocks hold cell 3,3, and the lower index must win. Cell 4,3 lies in the second block
  // alone and gives 1.
  ms.StartBlock(3, 3);
  ms.EndBlock(6, 4);
  struct Case {
    int col;
    int32_t row;
    BOOL selected;
    int block;
  } cases[] = {
      {1, 1, TRUE, 0},   {3, 3, TRUE, 0},   {2, 3, TRUE, 0},   {6, 4, TRUE, 1},   {4, 3, TRUE, 1},
      {0, 1, FALSE, -1}, {4, 1, FALSE, -1}, {7, 4, FALSE, -1}, {5, 5, FALSE, -1},
  };
  for (const Case& c : cases) {
    int block = -1;
    EXPECT_EQ(ms.IsSelected(c.col, c.row, &block), c.selected) << c.col << "," << c.row;
    EXPECT_EQ(block, c.block) << c.col << "," << c.row;
  }
  ms.ClearAll();
  EXPECT_FALSE(ms.IsSelected(1, 1));
  EXPECT_EQ(ms.GetNumberBlocks(), 0);
}

TEST(KitMultiSelect, SelectedCellsComeOnceEachBlockByBlock) {
  CUGMultiSelect ms;
  ms.StartBlock(2, 1);
  ms.EndBlock(1, 2);
  ms.StartBlock(2, 2);  // inside the first block: not given again
  ms.StartBlock(2, 2);
  // This block spans columns 2 and 3 of row 2, but 2,2 was already given, so it adds just 3,2.
  // Within a block the cells run along each row before the next row starts.
  ms.EndBlock(3, 2);
  std::vector<std::pair<int, int32_t>> cells;
  int col = 0;
  int32_t row = 0;
  for (int rc = ms.EnumFirstSelected(&col, &row); rc == 0; rc = ms.EnumNextSelected(&col, &row))
    cells.emplace_back(col, row);
  const std::vector<std::pair<int, int32_t>> expected = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}};
  EXPECT_EQ(cells, expected);
  col = -5;
  EXPECT_NE(ms.EnumNextSelected(&col, &row), 0);
  EXPECT_EQ(col, -5);
}

TEST(KitMultiSelect, ControlSelectsOnlyWithTheModeOn) {
  CUGCtrl ctrl;
  ctrl.SetNumberCols(10);
  ctrl.SetNumberRows(10);
  EXPECT_EQ(ctrl.SelectRange(1, 1, 2, 2), UG_ERROR);
  EXPECT_FALSE(ctrl.IsSelected(1, 1));
  ctrl.SetMultiSelectMode(1);
  EXPECT_EQ(ctrl.SelectRange(1, 1, 2, 2), UG_SUCCESS);
  int block = -1;
  EXPECT_TRUE(ctrl.IsSelected(2, 2, &block));
  EXPECT_EQ(block, 0);
  EXPECT_FALSE(ctrl.IsSelected(3, 2));
  ctrl.ClearSelection();
  EXPECT_FALSE(ctrl.IsSelected(2, 2));
}

// A derived selection object replaces the kit's one and is owned by the sheet.
class CountingSelect : public CUGMultiSelect {
 public:
  explicit CountingSelect(int* deleted) : deleted_(deleted) {}
  ~CountingSelect() override { ++*deleted_; }

 private:
  // Not owned; the counter must outlive this object because the destructor writes to it.
  int* deleted_;
};

TEST(KitMultiSelect, NewSelectionObjectIsInstalledOnTheCurrentSheet) {
  int deleted = 0;
  {
    CUGCtrl ctrl;
    // The sheet takes ownership on success, so the test must not delete this itself.
    auto* ms = new CountingSelect(&deleted);
    EXPECT_EQ(ctrl.SetNewMultiSelectClass(ms), UG_SUCCESS);
    EXPECT_EQ(ctrl.m_GI->m_multiSelect, ms);
    EXPECT_EQ(ms->m_ctrl, &ctrl);
    EXPECT_EQ(ms->m_GI, ctrl.m_GI);
    // A refused null leaves the installed object in place, hence no deletion yet.
    EXPECT_EQ(ctrl.SetNewMultiSelectClass(nullptr), UG_ERROR);
    EXPECT_EQ(deleted, 0);
  }
  EXPECT_EQ(deleted, 1);
}

}  // namespace

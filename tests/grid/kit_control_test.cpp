/*
 * Drives the grid kit's control through a subclass and a small data source that record calls and
 * give answers the tests can change. A move is put to the control and to the data source, and a
 * move that must scroll also asks about the view; any refusal leaves the current cell where it
 * was. Apart from the one test that calls CreateGrid, no window is made: the fixture writes the
 * size of the cell area straight into the current sheet's information. The maker of data sources
 * has to be installed before a control is built, since a control starts with one sheet that
 * already needs its source.
 */
#include "grid/kit_control.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid/kit_data_source.h"
#include "grid/kit_multi_select.h"
#include "platform/fonts/fonts.h"
#include "platform/messages/window.h"
#include "platform/win32/messages.h"
#include "tests/support/least_forms.h"

namespace {

// A small store of cells by position that answers the row and column operations.
class TestSource : public CUGDataSource {
 public:
  // Like both deletes, it notes the call before it answers, so a refused operation is recorded as
  // well.
  int InsertRow(int32_t row) override {
    inserted.push_back(row);
    return answer;
  }
  int DeleteRow(int32_t row) override {
    deletedRows.push_back(row);
    return answer;
  }
  int DeleteCol(int col) override {
    deletedCols.push_back(col);
    return answer;
  }
  int GetCell(int col, int32_t row, CUGCell* cell) override {
    auto it = cells.find({col, row});
    if (it == cells.end()) return UG_ERROR;
    // AddInfoTo merges, so defaults the control has already put into the cell survive wherever the
    // stored cell sets nothing. CopyInfoTo would wipe their flags.
    it->second->AddInfoTo(cell);
    return UG_SUCCESS;
  }
  int SetCell(int col, int32_t row, CUGCell* cell) override {
    auto& slot = cells[{col, row}];
    if (!slot) slot = std::make_unique<CUGCell>();
    // CopyInfoTo replaces the slot's flag word, so a property set by an earlier write and missing
    // from this one no longer counts as set.
    cell->CopyInfoTo(slot.get());
    return UG_SUCCESS;
  }
  int OnCanMove(int, int32_t, int, int32_t) override { return allowMoves; }

  // One answer is shared by inserting a row, deleting a row and deleting a column; the cell calls
  // do not use it.
  int answer = UG_SUCCESS;
  BOOL allowMoves = TRUE;
  std::vector<int32_t> inserted, deletedRows;
  std::vector<int> deletedCols;
  std::map<std::pair<int, int32_t>, std::unique_ptr<CUGCell>> cells;
};

// Gives a new source on each call, so that every sheet has its own. No test deletes one.
CUGDataSource* MakeTestSource() { return new TestSource; }

// A control that refuses moves past a column and a row and records what the kit tells it.
class TestControl : public CUGCtrl {
 public:
  // Both limits are inclusive. The starting values, 1000 and 100000, lie beyond the sheet the
  // fixture sets up, so nothing is refused until a test lowers them.
  int OnCanMove(int, int32_t, int newCol, int32_t newRow) override {
    return newCol <= maxCol && newRow <= maxRow;
  }
  int OnCanViewMove(int oldCol, int32_t oldRow, int newCol, int32_t newRow) override {
    // Recorded before the answer is given, so refused view moves are in the list too.
    viewMoves.push_back({oldCol, oldRow, newCol, newRow});
    return allowViewMoves;
  }
  // The kit passes both columns first and then both rows, while a Move holds column and row in
  // pairs; the reordering here is intended.
  void OnCellChange(int oldCol, int newCol, int32_t oldRow, int32_t newRow) override {
    changes.push_back({oldCol, oldRow, newCol, newRow});
  }
  void OnHitBottom(int32_t numRows, int32_t rowsPast, int32_t) override {
    // The second argument counts up to and including the row asked for: with 50 rows and a move to
    // row 52 it is 3, which makes 53 rows. Without growth the sheet stays as it is and the move
    // fails.
    if (growOnBottom) SetNumberRows(numRows + rowsPast, FALSE);
  }
  void OnSetup() override { calls.push_back("setup"); }
  void OnSheetSetup(int sheet) override {
    calls.push_back("sheet " + std::to_string(sheet));
    // Keeps the information that is current during the call, so a test can tell which sheet was
    // being set up.
    setupInfos.push_back(m_GI);
  }
  void OnGetCell(int col, int32_t row, CUGCell* cell) override {
    // Marks one cell only, which lets a test see that a read went through this hook.
    if (col == 0 && row == 0) cell->SetParam(99);
  }
  // The cast holds only while the current sheet's default source came from MakeTestSource. It
  // follows the current sheet, so the result changes with SetSheetNumber.
  TestSource* Source() { return static_cast<TestSource*>(m_GI->m_defDataSource); }

  int maxCol = 1000;
  int32_t maxRow = 100000;
  BOOL allowViewMoves = TRUE;
  bool growOnBottom = false;
  struct Move {
    int oldCol;
    int32_t oldRow;
    int newCol;
    int32_t newRow;
    bool operator==(const Move&) const = default;
  };
  std::vector<Move> changes, viewMoves;
  std::vector<std::string> calls;
  std::vector<CUGGridInfo*> setupInfos;
};

// Gives each test a control with 20 columns and 50 rows whose view shows 5 columns and 10 rows.
// The tests' expected positions are worked out from these numbers.
class KitControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrl_ = std::make_unique<TestControl>();
    ctrl_->SetNumberCols(20);
    ctrl_->SetNumberRows(50);
    // A cell area of 5 columns of 75 and 10 rows of 20.
    ctrl_->m_GI->m_gridWidth = 375;
    ctrl_->m_GI->m_gridHeight = 200;
    // The sizes were written directly into the fields, so the control has to be told before it
    // works out its view from them.
    ctrl_->Moved();
  }
  void TearDown() override { ctrl_.reset(); }
  std::pair<int, int32_t> Current() const {
    return {ctrl_->GetCurrentCol(), ctrl_->GetCurrentRow()};
  }
  // Built before SetUp makes the control and, being declared before ctrl_, destroyed after it.
  pwtest::GridMemorySource source_{&MakeTestSource};
  std::unique_ptr<TestControl> ctrl_;
};

TEST_F(KitControlTest, SheetsUpToSixtyFourEachWithItsOwnGridInformation) {
  CUGGridInfo* first = ctrl_->m_GI;
  ASSERT_EQ(ctrl_->GetNumberSheets(), 1);
  EXPECT_EQ(ctrl_->SetNumberSheets(64), UG_SUCCESS);
  ASSERT_EQ(ctrl_->m_GIList.size(), 64u);
  EXPECT_EQ(ctrl_->m_numberSheets, 64);
  EXPECT_EQ(ctrl_->m_GIList[0], first);
  EXPECT_EQ(ctrl_->m_GI, first);  // the current sheet stays
  // A set drops duplicates, so 64 entries prove that no two sheets share their information; the
  // same goes for the data sources.
  std::set<CUGGridInfo*> infos(ctrl_->m_GIList.begin(), ctrl_->m_GIList.end());
  std::set<CUGDataSource*> sources;
  for (CUGGridInfo* gi : ctrl_->m_GIList) {
    sources.insert(gi->m_defDataSource);
    EXPECT_EQ(gi->m_defDataSource, gi->m_CUGMem);
    EXPECT_EQ(gi->m_CUGMem->m_ctrl, ctrl_.get());
    EXPECT_EQ(gi->m_multiSelect->m_GI, gi);
  }
  EXPECT_EQ(infos.size(), 64u);
  EXPECT_EQ(sources.size(), 64u);
  // Each new sheet was set up while it was the current grid information.
  ASSERT_EQ(ctrl_->calls.size(), 63u);
  // Sheet 0 is missing from the record because it existed from the start. Its set-up call comes
  // with CreateGrid, which this fixture does not use.
  EXPECT_EQ(ctrl_->calls.front(), "sheet 1");
  EXPECT_EQ(ctrl_->calls.back(), "sheet 63");
  for (size_t i = 0; i < ctrl_->setupInfos.size(); ++i)
    EXPECT_EQ(ctrl_->setupInfos[i], ctrl_->m_GIList[i + 1]);

  EXPECT_EQ(ctrl_->SetSheetNumber(63), UG_SUCCESS);
  EXPECT_EQ(ctrl_->GetSheetNumber(), 63);
  EXPECT_EQ(ctrl_->m_GI, ctrl_->m_GIList[63]);
  // The numbers just outside both ends of 0 to 63 must fail and leave the current sheet alone.
  for (int bad : {64, -1}) {
    EXPECT_EQ(ctrl_->SetSheetNumber(bad), UG_ERROR);
    EXPECT_EQ(ctrl_->GetSheetNumber(), 63);
  }
  // Fewer sheets: the current one past the end becomes the last.
  EXPECT_EQ(ctrl_->SetNumberSheets(3), UG_SUCCESS);
  // Sheet 63 is gone when three are left, so the current number falls to 2 and m_GI has to follow,
  // or it would point to a removed sheet.
  EXPECT_EQ(ctrl_->GetSheetNumber(), 2);
  EXPECT_EQ(ctrl_->m_GI, ctrl_->m_GIList[2]);
  // At least one sheet has to remain, so a count of 0 is refused and the three stay.
  EXPECT_EQ(ctrl_->SetNumberSheets(0), UG_ERROR);
  EXPECT_EQ(ctrl_->GetNumberSheets(), 3);
}

TEST_F(KitControlTest, SheetsKeepTheirOwnCountsAndCurrentCells) {
  ctrl_->SetNumberSheets(2);
  ctrl_->GotoCell(3, 4);
  ctrl_->SetSheetNumber(1);
  // An added sheet starts without columns; it does not take over the 20 of sheet 0.
  EXPECT_EQ(ctrl_->GetNumberCols(), 0);
  ctrl_->SetNumberCols(5);
  ctrl_->SetNumberRows(6);
  EXPECT_EQ(Current(), std::make_pair(0, int32_t(0)));
  ctrl_->SetSheetNumber(0);
  EXPECT_EQ(ctrl_->GetNumberCols(), 20);
  EXPECT_EQ(Current(), std::make_pair(3, int32_t(4)));
}

TEST_F(KitControlTest, UpdateSwitchReadsBackWhatWasSet) {
  for (BOOL initial : {TRUE, FALSE}) {
    ctrl_->EnableUpdate(initial);
    // This is how calling code switches drawing off for a while: read the field, set FALSE, put
    // the old value back. Starting from FALSE as well shows that a nested use does not switch
    // updates on too early.
    const BOOL remembered = ctrl_->m_enableUpdate;
    EXPECT_EQ(remembered, initial);
    ctrl_->EnableUpdate(FALSE);
    EXPECT_EQ(ctrl_->m_enableUpdate, FALSE);
    ctrl_->EnableUpdate(remembered);
    EXPECT_EQ(ctrl_->m_enableUpdate, initial);
  }
}

TEST_F(KitControlTest, MovesAreClampedByTheControlsOnCanMove) {
  ctrl_->maxCol = 4;
  ctrl_->maxRow = 9;
  // The cases run in order on one control, so after a failed move the expected cell is the one
  // last reached. The hook's limit gives UG_REFUSED, as for column 5, while a cell outside the
  // sheet, such as column 20 or row 50, gives UG_ERROR.
  struct Case {
    int col;
    int32_t row;
    int answer;
    std::pair<int, int32_t> after;
  } cases[] = {
      {2, 3, UG_SUCCESS, {2, 3}},  {4, 9, UG_SUCCESS, {4, 9}}, {5, 9, UG_REFUSED, {4, 9}},
      {4, 10, UG_REFUSED, {4, 9}}, {20, 0, UG_ERROR, {4, 9}},  {-1, 0, UG_ERROR, {4, 9}},
      {0, 50, UG_ERROR, {4, 9}},   {0, -1, UG_ERROR, {4, 9}},  {0, 0, UG_SUCCESS, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ctrl_->GotoCell(c.col, c.row), c.answer) << c.col << "," << c.row;
    EXPECT_EQ(Current(), c.after) << c.col << "," << c.row;
  }
  // Walking down and right stops at the last allowed cell.
  for (int i = 0; i < 15; ++i) {
    // Fifteen steps are more than the nine rows and four columns there are to go, so the later
    // ones are refused and must not move the cell.
    ctrl_->MoveCurrentRow(UG_LINEDOWN);
    ctrl_->MoveCurrentCol(UG_COLRIGHT);
  }
  EXPECT_EQ(Current(), std::make_pair(4, int32_t(9)));
  EXPECT_EQ(ctrl_->MoveCurrentRow(UG_PAGEDOWN), UG_REFUSED);
  EXPECT_EQ(ctrl_->MoveCurrentRow(UG_TOP), UG_SUCCESS);
  EXPECT_EQ(ctrl_->MoveCurrentCol(UG_LEFT), UG_SUCCESS);
  EXPECT_EQ(Current(), std::make_pair(0, int32_t(0)));
  // Above row 0 there is no cell to ask the hook about, so the answer is an error and not a
  // refusal.
  EXPECT_EQ(ctrl_->MoveCurrentRow(UG_LINEUP), UG_ERROR);
  EXPECT_EQ(ctrl_->MoveCurrentCol(UG_COLLEFT), UG_ERROR);
  EXPECT_EQ(ctrl_->m_GI->m_dragCol, 0);
  // The last cell is the one before the latest successful move. UG_TOP went from (4, 9) to (4, 0)
  // and UG_LEFT from there to (0, 0), so (4, 0) is left; the two failed steps change nothing.
  EXPECT_EQ(ctrl_->m_GI->m_lastCol, 4);
  EXPECT_EQ(ctrl_->m_GI->m_lastRow, 0);
}

TEST_F(KitControlTest, CellChangeIsToldOnlyWhenTheCellChanged) {
  ctrl_->GotoCell(2, 3);
  // A move to the cell that is already current adds no entry to the list.
  ctrl_->GotoCell(2, 3);
  // Moving by row alone keeps column 2, and the column move after it keeps row 5.
  ctrl_->GotoRow(5);
  ctrl_->GotoCol(1);
  const std::vector<TestControl::Move> expected = {{0, 0, 2, 3}, {2, 3, 2, 5}, {2, 5, 1, 5}};
  EXPECT_EQ(ctrl_->changes, expected);
}

TEST_F(KitControlTest, TheDataSourceCanRefuseAMove) {
  ctrl_->Source()->allowMoves = FALSE;
  // The control's own hook would allow this move. Both have to agree, and one refusal is enough to
  // stop it.
  EXPECT_EQ(ctrl_->GotoCell(1, 1), UG_REFUSED);
  EXPECT_EQ(Current(), std::make_pair(0, int32_t(0)));
  EXPECT_TRUE(ctrl_->changes.empty());
}

TEST_F(KitControlTest, ARowPastTheEndAsksOnHitBottom) {
  // Growth is still off, so the hook adds no row and row 50 of 50 stays out of reach.
  EXPECT_EQ(ctrl_->GotoCell(0, 50), UG_ERROR);
  ctrl_->growOnBottom = true;
  EXPECT_EQ(ctrl_->GotoCell(0, 52), UG_SUCCESS);
  EXPECT_EQ(ctrl_->GetNumberRows(), 53);
  EXPECT_EQ(Current(), std::make_pair(0, int32_t(52)));
}

TEST_F(KitControlTest, AJoinedCellMovesToTheJoinsOrigin) {
  CUGCell inner;
  // The join holds offsets from this cell to the origin: column 5 - 2 = 3 and row 6 - 1 = 5.
  inner.SetJoinInfo(0, -2, -1);
  ctrl_->SetCell(5, 6, &inner);
  EXPECT_EQ(ctrl_->GotoCell(5, 6), UG_SUCCESS);
  EXPECT_EQ(Current(), std::make_pair(3, int32_t(5)));
}

TEST_F(KitControlTest, MovesScrollTheCellIntoView) {
  ctrl_->LockColumns(1);
  ctrl_->LockRows(1);
  const CUGGridInfo* gi = ctrl_->m_GI;
  EXPECT_EQ(gi->m_leftCol, 1);
  EXPECT_EQ(gi->m_topRow, 1);
  EXPECT_EQ(gi->m_rightCol, 4);  // 300 pixels after the locked column: 4 columns
  EXPECT_EQ(gi->m_bottomRow, 9);
  ctrl_->GotoCell(10, 30);
  // The scrolling part is 375 - 75 = 300 pixels wide and 200 - 20 = 180 high, which is 4 columns
  // and 9 rows. The target becomes the last cell shown, so the view starts at column 10 - 3 = 7
  // and row 30 - 8 = 22.
  EXPECT_EQ(gi->m_rightCol, 10);
  EXPECT_EQ(gi->m_leftCol, 7);
  EXPECT_EQ(gi->m_topRow, 22);
  EXPECT_EQ(gi->m_bottomRow, 30);
  // A locked cell is reached without scrolling.
  ctrl_->GotoCell(0, 0);
  EXPECT_EQ(gi->m_leftCol, 7);
  EXPECT_EQ(gi->m_topRow, 22);
  // Back to a scrolled-off cell: it becomes the first one shown.
  ctrl_->GotoCell(2, 3);
  EXPECT_EQ(gi->m_leftCol, 2);
  EXPECT_EQ(gi->m_topRow, 3);
  // The view never scrolls past the last cells that fill it.
  EXPECT_EQ(ctrl_->SetTopRow(1000), UG_SUCCESS);
  EXPECT_EQ(gi->m_topRow, gi->m_maxTopRow);
  // Of 50 rows 9 fit below the locked one, so the last useful top row is 50 - 9 = 41. A larger
  // request is cut to that and still succeeds.
  EXPECT_EQ(gi->m_maxTopRow, 41);
  EXPECT_EQ(ctrl_->SetLeftCol(0), UG_SUCCESS);
  // Column 0 is locked, so the view can start no further left than column 1.
  EXPECT_EQ(gi->m_leftCol, 1);
}

TEST_F(KitControlTest, CellGeometryFollowsTheLockedCellsAndTheView) {
  // Without locked columns the view starts at the left column.
  ctrl_->SetLeftCol(3);
  int col = -1;
  int32_t row = -1;
  ASSERT_EQ(ctrl_->GetCellFromPoint(0, 0, &col, &row), UG_SUCCESS);
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(3, int32_t(0)));

  ctrl_->LockColumns(1);
  ctrl_->LockRows(1);
  ctrl_->GotoCell(10, 30);  // view from column 7 and row 22
  struct RectCase {
    int col;
    int32_t row;
    RECT rect;
  } rects[] = {
      {0, 0, {0, 0, 75, 20}},      {7, 22, {75, 20, 150, 40}},
      {8, 23, {150, 40, 225, 60}}, {6, 21, {0, 0, 75, 20}},  // scrolled off: just before the view
      {0, 30, {0, 180, 75, 200}},
  };
  // Column 7 is the first after the locked 75 pixels and row 22 the first after the locked 20, so
  // their cell starts at (75, 20). Column 8 and row 23 lie one cell further, at (150, 40).
  for (const RectCase& c : rects) {
    RECT r{};
    ASSERT_EQ(ctrl_->GetCellRect(c.col, c.row, &r), UG_SUCCESS) << c.col << "," << c.row;
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
              std::vector<LONG>({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}))
        << c.col << "," << c.row;
  }
  RECT r{};
  EXPECT_EQ(ctrl_->GetCellRect(-1, 0, &r), UG_ERROR);
  EXPECT_EQ(ctrl_->GetCellRect(20, 0, &r), UG_ERROR);
  // The corners are given in reverse order on purpose; the rectangle must still run from the upper
  // left cell to the lower right one.
  ASSERT_EQ(ctrl_->GetRangeRect(8, 23, 7, 22, &r), UG_SUCCESS);
  EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
            std::vector<LONG>({75, 20, 225, 60}));

  // A cell owns its left and top edge but not its right and bottom one: (74, 19) is still the
  // locked cell, (75, 20) already column 7 and row 22. In the same way x 375 and y 200 are outside
  // the area.
  struct PointCase {
    int x, y;
    int answer;
    int col;
    int32_t row;
  } points[] = {
      {10, 10, UG_SUCCESS, 0, 0}, {80, 25, UG_SUCCESS, 7, 22}, {374, 199, UG_SUCCESS, 10, 30},
      {74, 19, UG_SUCCESS, 0, 0}, {75, 20, UG_SUCCESS, 7, 22}, {375, 0, UG_ERROR, -1, -1},
      {0, 200, UG_ERROR, -1, -1}, {-1, 5, UG_ERROR, -1, -1},
  };
  for (const PointCase& p : points) {
    // Reset for each point, so a failed lookup also shows that it left both outputs alone.
    col = -1;
    row = -1;
    EXPECT_EQ(ctrl_->GetCellFromPoint(p.x, p.y, &col, &row), p.answer) << p.x << "," << p.y;
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(p.col, p.row)) << p.x << "," << p.y;
  }
  // Past the last column of a narrow sheet there is no cell.
  ctrl_->SetNumberCols(3);
  // Three columns end at 3 * 75 = 225, so x 300 is inside the area but beyond the sheet.
  EXPECT_EQ(ctrl_->GetCellFromPoint(300, 10, &col, &row), UG_ERROR);
}

TEST_F(KitControlTest, OnCanViewMoveCanKeepTheView) {
  ctrl_->allowViewMoves = FALSE;
  EXPECT_EQ(ctrl_->GotoCell(1, 2), UG_SUCCESS);  // in view: not asked
  EXPECT_TRUE(ctrl_->viewMoves.empty());
  // Column 12 can only be shown with column 8 at the left, since 5 columns fit. When the view may
  // not move, the current cell must not move either, or it would end up out of sight.
  EXPECT_EQ(ctrl_->GotoCell(12, 2), UG_REFUSED);
  EXPECT_EQ(Current(), std::make_pair(1, int32_t(2)));
  EXPECT_EQ(ctrl_->SetTopRow(5), UG_REFUSED);
  EXPECT_EQ(ctrl_->m_GI->m_topRow, 0);
  // The recorded pairs are the view's first column and row, before and after, not the current
  // cell.
  const std::vector<TestControl::Move> asked = {{0, 0, 8, 0}, {0, 0, 0, 5}};
  EXPECT_EQ(ctrl_->viewMoves, asked);
}

TEST_F(KitControlTest, MovesChangeTheSelectionByTheirKind) {
  CUGGridInfo* gi = ctrl_->m_GI;
  CUGMultiSelect* ms = gi->m_multiSelect;
  ctrl_->GotoCell(1, 1);
  // With multiple selection off, a move makes the cell current but selects nothing.
  EXPECT_EQ(ms->GetNumberBlocks(), 0);  // the mode is off

  ctrl_->SetMultiSelectMode(1);
  ctrl_->GotoCell(2, 2);
  EXPECT_EQ(ms->GetNumberBlocks(), 1);
  EXPECT_TRUE(ctrl_->IsSelected(2, 2));
  // The fields stand in for what real input would set. They keep their value until changed, so
  // each kind of move must be set, and the flags cleared, before the next step.
  gi->m_moveFlags = MK_SHIFT;
  ctrl_->GotoCell(4, 3);
  gi->m_moveFlags = 0;
  gi->m_moveType = UG_MOVE_DRAG;
  // A drag extends the block as Shift does. Both moves keep the start at (2, 2), so one block
  // reaching to (5, 4) is left.
  ctrl_->GotoCell(5, 4);
  int c0 = 0, c1 = 0;
  int32_t r0 = 0, r1 = 0;
  ASSERT_EQ(ms->EnumFirstBlock(&c0, &r0, &c1, &r1), 0);
  EXPECT_EQ(std::vector<int>({c0, int(r0), c1, int(r1)}), std::vector<int>({2, 2, 5, 4}));
  EXPECT_EQ(ms->GetNumberBlocks(), 1);

  gi->m_moveType = UG_MOVE_CLICK;
  gi->m_moveFlags = MK_CONTROL;
  // A click with Ctrl starts a second block and keeps the first.
  ctrl_->GotoCell(8, 8);
  EXPECT_EQ(ms->GetNumberBlocks(), 2);
  EXPECT_TRUE(ctrl_->IsSelected(3, 3));
  EXPECT_TRUE(ctrl_->IsSelected(8, 8));

  gi->m_moveFlags = 0;
  // A plain click drops both blocks and starts one for the new cell.
  ctrl_->GotoCell(0, 0);
  EXPECT_EQ(ms->GetNumberBlocks(), 1);
  EXPECT_FALSE(ctrl_->IsSelected(3, 3));
}

TEST_F(KitControlTest, RowsAndColumnsChangeOnlyWhenTheDataSourceAgrees) {
  TestSource* src = ctrl_->Source();
  // Inserting at 50 in a sheet of 50 rows appends, so an index equal to the count is allowed here.
  // For a delete the same index is an error, as no such row exists.
  EXPECT_EQ(ctrl_->InsertRow(50), UG_SUCCESS);
  EXPECT_EQ(ctrl_->GetNumberRows(), 51);
  EXPECT_EQ(ctrl_->DeleteRow(3), UG_SUCCESS);
  EXPECT_EQ(ctrl_->GetNumberRows(), 50);
  ctrl_->m_GI->m_colInfo[7].width = 11;
  EXPECT_EQ(ctrl_->DeleteCol(6), UG_SUCCESS);
  EXPECT_EQ(ctrl_->GetNumberCols(), 19);
  // Column settings must move with their columns: after column 6 is deleted, the width given to
  // column 7 is found at 6.
  EXPECT_EQ(ctrl_->m_GI->m_colInfo[6].width, 11);
  EXPECT_EQ(src->inserted, std::vector<int32_t>({50}));
  EXPECT_EQ(src->deletedRows, std::vector<int32_t>({3}));
  EXPECT_EQ(src->deletedCols, std::vector<int>({6}));

  // From here on the source turns every operation down. Its answer must reach the caller
  // unchanged, and the counts must stay as they are.
  src->answer = UG_NA;
  EXPECT_EQ(ctrl_->InsertRow(0), UG_NA);
  EXPECT_EQ(ctrl_->DeleteRow(0), UG_NA);
  EXPECT_EQ(ctrl_->DeleteCol(0), UG_NA);
  EXPECT_EQ(ctrl_->GetNumberRows(), 50);
  EXPECT_EQ(ctrl_->GetNumberCols(), 19);
  // This index lies beyond the append position, so the control gives an error of its own.
  EXPECT_EQ(ctrl_->InsertRow(51), UG_ERROR);
  EXPECT_EQ(ctrl_->DeleteRow(50), UG_ERROR);
}

TEST_F(KitControlTest, RowCountsKeepTheCurrentCellAndHeights) {
  ctrl_->SetRowHeight(4, 33);
  ctrl_->InsertRow(2);
  int height = 0;
  // The row inserted at 2 pushes row 4, with its height of 33, down to 5.
  ctrl_->GetRowHeight(5, &height);
  EXPECT_EQ(height, 33);
  ctrl_->GotoCell(3, 40);
  ctrl_->SetNumberRows(10);
  ctrl_->SetNumberCols(2);
  // Both parts of the current cell were past the new end: row 40 is cut to 9 and column 3 to 1.
  EXPECT_EQ(Current(), std::make_pair(1, int32_t(9)));
  ctrl_->SetNumberRows(0);
  // Without rows there is no current row, which reads as -1 and not as 0.
  EXPECT_EQ(ctrl_->GetCurrentRow(), -1);
}

TEST_F(KitControlTest, MoreThanSixtyFourThousandRowsShareOneHeightForGood) {
  CUGGridInfo* gi = ctrl_->m_GI;
  EXPECT_FALSE(gi->m_uniformRowHeightFlag);
  // The limit is exact: 64000 rows still keep a height each, and one more switches the sheet to a
  // shared height and empties the list.
  ctrl_->SetNumberRows(64000);
  EXPECT_FALSE(gi->m_uniformRowHeightFlag);
  EXPECT_EQ(gi->m_rowHeights.size(), 64000u);
  ctrl_->SetNumberRows(64001);
  EXPECT_TRUE(gi->m_uniformRowHeightFlag);
  EXPECT_TRUE(gi->m_rowHeights.empty());
  // Shrinking must not bring the list back, so code that reads heights has to check the flag and
  // not the row count.
  ctrl_->SetNumberRows(500);
  EXPECT_TRUE(gi->m_uniformRowHeightFlag);
  EXPECT_TRUE(gi->m_rowHeights.empty());
  ctrl_->SetDefRowHeight(18);
  int height = 0;
  ctrl_->GetRowHeight(499, &height);
  // Row 499 has no height of its own, so it takes the new default.
  EXPECT_EQ(height, 18);
}

TEST_F(KitControlTest, LockedCountsFollowTheSheetSize) {
  ctrl_->LockColumns(1);
  ctrl_->LockRows(1);
  // Locking 21 of 20 columns fails and keeps the earlier lock of one.
  EXPECT_EQ(ctrl_->LockColumns(21), UG_ERROR);
  EXPECT_EQ(ctrl_->m_GI->m_numLockCols, 1);
  EXPECT_EQ(ctrl_->m_GI->m_lockColWidth, 75);
  ctrl_->SetNumberCols(1);
  // Shrinking the sheet to a single column also drops the lock on it.
  EXPECT_EQ(ctrl_->m_GI->m_numLockCols, 0);
}

TEST_F(KitControlTest, ReadingACellStartsFromItsDefaults) {
  CUGGridInfo* gi = ctrl_->m_GI;
  // Column 2's default and the heading default get different properties, so a read cell shows
  // which of the two it started from.
  gi->m_colInfo[2].colDefault->SetBackColor(0x00FFFF);
  gi->m_hdgDefaults->SetAlignment(UG_ALIGNCENTER);
  CUGCell stored;
  stored.SetText(u"x");
  ctrl_->SetCell(2, 7, &stored);

  CUGCell cell;
  ASSERT_EQ(ctrl_->GetCell(2, 7, &cell), UG_SUCCESS);
  EXPECT_EQ(cell.GetText(), u"x");
  EXPECT_EQ(cell.GetBackColor(), 0x00FFFFu);
  // The cell still holds the last read's text, so GetCell has to start afresh and not add to what
  // is there.
  ASSERT_EQ(ctrl_->GetCell(2, 8, &cell), UG_SUCCESS);
  EXPECT_FALSE(cell.IsPropertySet(UGCELL_TEXT_SET));
  EXPECT_EQ(cell.GetBackColor(), 0x00FFFFu);
  // The default's text (a column formula's) is not lent: a cell without a value of its own
  // shows none, in the label row too; a stored cell shows its own.
  gi->m_colInfo[2].colDefault->SetText(u"B+C");
  for (int32_t row : {0, 8}) {
    CUGCell empty;
    ASSERT_EQ(ctrl_->GetCell(2, row, &empty), UG_SUCCESS);
    EXPECT_FALSE(empty.IsPropertySet(UGCELL_TEXT_SET)) << row;
    EXPECT_EQ(empty.GetText(), u"") << row;
    EXPECT_EQ(empty.GetBackColor(), 0x00FFFFu) << row;
  }
  ASSERT_EQ(ctrl_->GetCell(2, 7, &cell), UG_SUCCESS);
  EXPECT_EQ(cell.GetText(), u"x");
  // The text is held back from the read cell only; the column's default must still have its
  // formula.
  EXPECT_EQ(gi->m_colInfo[2].colDefault->GetText(), u"B+C");
  // Row -1 is the column heading. It starts from the heading defaults, so column 2's background
  // must not appear in it.
  ASSERT_EQ(ctrl_->GetCell(2, -1, &cell), UG_SUCCESS);
  EXPECT_EQ(cell.GetAlignment(), UG_ALIGNCENTER);
  EXPECT_FALSE(cell.IsPropertySet(UGCELL_BACKCOLOR_SET));
  ASSERT_EQ(ctrl_->GetCell(0, 0, &cell), UG_SUCCESS);
  EXPECT_EQ(cell.GetParam(), 99);  // OnGetCell saw it
  // Each pair is one step outside: the counts 20 and 50 at one end and -2 at the other, as -1 is
  // still a heading.
  for (auto [col, row] : {std::pair<int, int32_t>{20, 0}, {0, 50}, {-2, 0}, {0, -2}})
    EXPECT_EQ(ctrl_->GetCell(col, row, &cell), UG_ERROR) << col << "," << row;
  // The column translation names the data source's column.
  gi->m_colInfo[3].colTranslation = 2;
  // Column 3 now reads the source's column 2, so it finds the text stored at (2, 7).
  ctrl_->GetCell(3, 7, &cell);
  EXPECT_EQ(cell.GetText(), u"x");
}

// The kit passes every cell it reads whose format is set through the format object.
class UpperFormat : public CUGCellFormat {
 public:
  // Leaves a label as its trace, which shows that the control ran the cell through the format
  // object.
  void ApplyDisplayFormat(CUGCell* cell) override { cell->SetLabelText(u"formatted"); }
};

TEST_F(KitControlTest, ReadCellsPassThroughTheirFormatObject) {
  UpperFormat format;
  CUGCell stored;
  stored.SetFormatClass(&format);
  ctrl_->SetCell(1, 1, &stored);
  CUGCell cell;
  ctrl_->GetCell(1, 1, &cell);
  EXPECT_EQ(cell.GetLabelText(), u"formatted");
  // This cell has no format, and the label from the read before must not linger in the reused
  // cell.
  ctrl_->GetCell(1, 2, &cell);
  EXPECT_FALSE(cell.IsPropertySet(UGCELL_LABEL_SET));
}

// The defaults are set before the sheet grows, because a column copies them when it is added. The
// check looks at index 21, the last of the two new columns.
TEST_F(KitControlTest, NewColumnsCopyTheGridDefaults) {
  CUGCell def;
  def.SetBorder(12);
  def.SetHBackColor(0xFFFFFF);
  ctrl_->SetGridDefault(&def);
  ctrl_->SetDefColWidth(68);
  ctrl_->SetNumberCols(22);
  const CUGColInfo& info = ctrl_->m_GI->m_colInfo[21];
  EXPECT_EQ(info.width, 68);
  EXPECT_EQ(info.colTranslation, 21);
  EXPECT_EQ(info.dataSource, nullptr);
  EXPECT_EQ(info.colDefault->GetBorder(), 12);
  EXPECT_EQ(info.colDefault->GetHBackColor(), 0xFFFFFFu);
  CUGCell back;
  ctrl_->GetGridDefault(&back);
  // Compares whole flag words, so a property added to or dropped from the default on the way would
  // show.
  EXPECT_EQ(back.GetPropertyFlags(), def.GetPropertyFlags());
}

TEST_F(KitControlTest, FontListAndCellTypeList) {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfWeight = 700;
  const int index = ctrl_->AddFont(lf);
  ASSERT_GE(index, 0);
  const HFONT font = ctrl_->GetFont(index);
  ASSERT_NE(font, 0u);
  EXPECT_TRUE(pwfonts::IsFont(font));
  EXPECT_EQ(ctrl_->m_fontList[size_t(index)].logFont.lfWeight, 700);
  EXPECT_EQ(ctrl_->m_fontList[size_t(index)].useCount, 0);
  // Removing deletes the font and leaves an empty slot. The slot stays, so that the indexes of
  // other fonts do not shift, and a second removal fails.
  EXPECT_EQ(ctrl_->RemoveFont(index), UG_SUCCESS);
  EXPECT_FALSE(pwfonts::IsFont(font));
  EXPECT_EQ(ctrl_->GetFont(index), 0u);
  EXPECT_EQ(ctrl_->RemoveFont(index), UG_ERROR);
  EXPECT_EQ(ctrl_->GetFontCount(), index + 1);  // indexes stay

  ASSERT_EQ(ctrl_->m_cellTypeList.size(), 1u);  // the kit's own type at 0
  // Both types are locals of this test, so the control may keep their addresses but must not
  // delete them.
  CUGCellType mine, other;
  EXPECT_EQ(ctrl_->AddCellType(&mine), 1);
  EXPECT_EQ(ctrl_->AddCellType(&other), 2);
  // Adding a type twice gives its first index back and makes no second entry; the list would
  // otherwise have a 3.
  EXPECT_EQ(ctrl_->AddCellType(&mine), 1);
  EXPECT_EQ(ctrl_->AddCellType(nullptr), -1);
  EXPECT_EQ(ctrl_->GetCellType(1), &mine);
  EXPECT_EQ(mine.GetControl(), ctrl_.get());
  EXPECT_EQ(ctrl_->GetCellType(3), nullptr);
}

TEST(KitControlFonts, TheControlDeletesItsFonts) {
  // Fonts may already be alive in the process, so the count is compared with this start and not
  // with 0.
  const size_t before = pwfonts::LiveFonts();
  {
    CUGCtrl ctrl;
    LOGFONTW lf{};
    lf.lfHeight = -10;
    ctrl.AddFont(lf);
    // The same description twice makes two fonts, each to be deleted by the control at the end of
    // the block.
    ctrl.AddFont(lf);
    EXPECT_EQ(pwfonts::LiveFonts(), before + 2);
  }
  EXPECT_EQ(pwfonts::LiveFonts(), before);
}

TEST_F(KitControlTest, SettingsOfANewSheet) {
  ctrl_->SetDefRowHeight(18);
  ctrl_->SetTH_Height(18);
  ctrl_->SetSH_Width(40);
  ctrl_->SetTabWidth(200);
  ctrl_->SetSH_NumberCols(1);
  ctrl_->SetBallisticMode(1);
  ctrl_->SetBallisticDelay(100);
  ctrl_->SetDoubleBufferMode(1);
  ctrl_->EnableMenu(TRUE);
  ctrl_->UseHints(FALSE);
  ctrl_->UseVScrollHints(TRUE);
  ctrl_->SetDefFont(HFONT(7));
  const CUGGridInfo* gi = ctrl_->m_GI;
  EXPECT_EQ(gi->m_defRowHeight, 18);
  EXPECT_EQ(gi->m_topHdgHeight, 18);
  EXPECT_EQ(gi->m_sideHdgWidth, 40);
  // The heading's width is kept per heading column as well as in total, and with one column both
  // are 40.
  EXPECT_EQ(gi->m_sideHdgWidths, std::vector<int>({40}));
  EXPECT_EQ(gi->m_tabWidth, 200);
  EXPECT_EQ(gi->m_ballisticMode, 1);
  EXPECT_EQ(gi->m_ballisticDelay, 100);
  EXPECT_EQ(gi->m_doubleBufferMode, 1);
  EXPECT_EQ(gi->m_defFont, HFONT(7));
  EXPECT_TRUE(ctrl_->m_menuEnabled);
  EXPECT_TRUE(ctrl_->m_useVScrollHints);
  EXPECT_FALSE(ctrl_->m_useHints);
  ctrl_->SetSH_NumberCols(2);
  // The second heading column gets the width already set, so the total is 2 * 40 = 80.
  EXPECT_EQ(gi->m_sideHdgWidth, 80);
  EXPECT_EQ(ctrl_->SetTabWidth(-1), UG_ERROR);
}

TEST_F(KitControlTest, PopupMenuAsData) {
  ASSERT_NE(ctrl_->m_menu, nullptr);
  ctrl_->m_menu->AddMenuItem(57634, u"copy");
  ctrl_->m_menu->AddMenuItem(57637, u"paste", 1);
  EXPECT_EQ(ctrl_->m_menu->GetMenuItemCount(), 2);
  ASSERT_NE(ctrl_->m_menu->FindMenuItem(57637), nullptr);
  EXPECT_EQ(ctrl_->m_menu->FindMenuItem(57637)->flags, 1u);
  EXPECT_EQ(ctrl_->m_menu->RemoveMenuItem(57634), UG_SUCCESS);
  EXPECT_EQ(ctrl_->m_menu->RemoveMenuItem(57634), UG_ERROR);
  // The program puts its own menu in the kit's place.
  delete ctrl_->m_menu;
  // The control's pointer owns its menu. The old one is deleted first, and the new one must come
  // from new, as it is left to the control to free.
  ctrl_->m_menu = new CUGMenu;
  EXPECT_EQ(ctrl_->m_menu->GetMenuItemCount(), 0);
}

TEST(KitControlWindow, CreateGridMakesTheWindowThenSetsUp) {
  const pwtest::GridMemorySource source(&MakeTestSource);
  {
    TestControl ctrl;
    ASSERT_TRUE(ctrl.CreateGrid(WS_VISIBLE, RECT{0, 0, 400, 300}, 0, 100));
    const HWND hwnd = ctrl.GetSafeHwnd();
    EXPECT_TRUE(pwmessages::IsWindow(hwnd));
    // The general set-up comes once and before that of sheet 0, so settings made there are in
    // place when the sheet is set up.
    EXPECT_EQ(ctrl.calls, std::vector<std::string>({"setup", "sheet 0"}));
    const int width = ctrl.m_GI->m_gridWidth;
    EXPECT_GT(width, 0);
    // The cell area and the row heading together must fit into the window's 400 pixels.
    EXPECT_LT(width, 400 - ctrl.m_GI->m_sideHdgWidth + 1);
    // A control holds one window; a second call fails and must leave the first in place.
    EXPECT_FALSE(ctrl.CreateGrid(WS_VISIBLE, RECT{0, 0, 10, 10}, 0, 100));
    pwmessages::MoveWindow(hwnd, 0, 0, 500, 300, false);
    // Widening the window from 400 to 500 gives all 100 extra pixels to the cell area.
    EXPECT_EQ(ctrl.m_GI->m_gridWidth, width + 100);
  }
}

// Without a maker the sheet has no data source. Counts and moves still work, and a read succeeds
// with the defaults alone, while writing a cell or inserting a row has nowhere to go and gives an
// error.
TEST(KitControlWindow, ControlWithoutAMemorySourceMaker) {
  const pwtest::GridMemorySource none(nullptr);
  CUGCtrl ctrl;
  EXPECT_EQ(ctrl.m_GI->m_defDataSource, nullptr);
  ctrl.SetNumberCols(3);
  ctrl.SetNumberRows(3);
  EXPECT_EQ(ctrl.GotoCell(2, 2), UG_SUCCESS);
  CUGCell cell;
  EXPECT_EQ(ctrl.SetCell(1, 1, &cell), UG_ERROR);
  EXPECT_EQ(ctrl.GetCell(1, 1, &cell), UG_SUCCESS);
  EXPECT_EQ(ctrl.InsertRow(0), UG_ERROR);
  EXPECT_EQ(ctrl.SortBy(0), UG_NA);
}

TEST(KitDataSource, TheKitOffersNothing) {
  CUGDataSource ds;
  CUGCell cell;
  std::u16string text = u"a";
  int col = 0, type = 0;
  int32_t row = 0;
  const int order[] = {0};
  // Each answer is one element of the array, so a failure message names the call by its index.
  const int answers[] = {
      ds.Open(u"", u""),
      ds.SetPassword(u"", u""),
      ds.Close(),
      ds.Save(),
      ds.SaveAs(u"", u""),
      int(ds.GetNumRows()),
      ds.GetNumCols(),
      ds.GetColName(0, &text),
      ds.GetColType(0, &type),
      ds.AppendRow(),
      ds.InsertRow(0),
      ds.AppendCol(),
      ds.InsertCol(0),
      ds.DeleteRow(0),
      ds.DeleteCol(0),
      ds.DeleteCell(0, 0),
      ds.Empty(),
      ds.GetCell(0, 0, &cell),
      ds.SetCell(0, 0, &cell),
      ds.FindFirst(&text, &col, &row, 0),
      ds.FindNext(&text, &col, &row, 0),
      ds.SortBy(order, 1, 0),
      ds.SortBy(0, 0),
      ds.SetOption(0, 0, 0),
      ds.GetPrevNonBlankCol(&col, 0),
  };
  for (size_t i = 0; i < std::size(answers); ++i) EXPECT_EQ(answers[i], UG_NA) << i;
  // Unlike the other calls, this one says yes by default; a source that does not care about moves
  // would otherwise block them all.
  EXPECT_EQ(ds.OnCanMove(0, 0, 1, 1), TRUE);
  EXPECT_EQ(ds.GetID(), -1);
  ds.SetID(1);
  EXPECT_EQ(ds.GetID(), 1);
  // The GetCell above answered that it does nothing, and the cell handed to it must indeed be
  // untouched.
  EXPECT_EQ(cell.GetPropertyFlags(), 0u);
}

}  // namespace

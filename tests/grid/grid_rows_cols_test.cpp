// The grid's row and column commands as the grid window receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uisink/uisink.h"
#include "tests/grid/grid_parts_fixture.h"

namespace {

using gridparts::GridPartsTest;

// Sends the grid its row and column commands and checks the cells, the sheet's size, the records
// and the questions that follow. A hook answers each message box at once with answer_ and keeps
// the request in asked_, so a test has to set answer_ before it sends the command. records_ and
// chartUse_ are inherited.
class GridRowsColsTest : public GridPartsTest {
 protected:
  void SetUp() override {
    GridPartsTest::SetUp();
    // The hook captures this fixture, so TearDown has to put the former one back; a box shown
    // after the fixture is gone would otherwise call into a destroyed object.
    previous_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      asked_.push_back(r);
      return answer_;
    });
  }
  void TearDown() override {
    pwui::SetMessageBoxHook(previous_);
    GridPartsTest::TearDown();
  }
  void Command(UINT id) {
    pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_COMMAND, WPARAM(id), 0);
    Pump();
  }
  // A failing ASSERT_TRUE leaves only this helper: the test is marked as failed but goes on with
  // its next line.
  void Put(int col, int32_t row, const char16_t* text) {
    ASSERT_TRUE(grid_->StoreCellText(col, row, text));
  }
  std::u16string TextAt(int col, int32_t row) {
    CUGCell cell;
    grid_->GetCell(col, row, &cell);
    return cell.GetText();
  }
  // Row 0 has to be in the range for a column to count as whole. The former selection is dropped
  // first, so repeated calls do not add up.
  void SelectColumns(int first, int last) {
    grid_->ClearSelection();
    grid_->SelectRange(first, 0, last, GI()->m_numberRows - 1, TRUE);
  }
  // Here the range starts in column 0, the label column, and ends in the last column the sheet has
  // at the time of the call.
  void SelectRows(int32_t first, int32_t last) {
    grid_->ClearSelection();
    grid_->SelectRange(0, first, GI()->m_numberCols - 1, last, TRUE);
  }

  int answer_ = IDOK;
  // Grows through the whole test, so a later check either clears it first or looks at back().
  std::vector<pwui::MessageBoxRequest> asked_;
  pwui::MessageBoxHook previous_;
};

// Each command is sent twice, growing the heading and then shrinking it, and each step starts from
// the size the step before left. Truncation shows both ways: 18 x 0.75 = 13.5 gives 13, so the two
// rows add up to 26 under a total of 27, and 27 x 0.66666 = 17.99982 gives 17, not the 18 it began
// with.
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

TEST_F(GridRowsColsTest, InsertingGivesEachSelectedRunAsManyNewColumnsBeforeIt) {
  for (int col = 1; col <= 6; ++col) Put(col, 1, std::u16string(1, char16_t(u'A' + col - 1)).c_str());
  const int columns = GI()->m_numberCols;
  // A block of data cells, row 0 not in it: nothing inserted, nothing recorded.
  grid_->ClearSelection();
  grid_->SelectRange(2, 1, 4, 3, TRUE);
  Command(kGridCmdInsertColumn);
  EXPECT_EQ(TextAt(2, 1), u"B");
  EXPECT_TRUE(records_.empty());
  // The headings of columns 2 to 4 and of 6: three new columns before the run, one before 6.
  grid_->ClearSelection();
  grid_->SelectRange(2, 0, 4, GI()->m_numberRows - 1, TRUE);
  grid_->SelectRange(6, 0, 6, GI()->m_numberRows - 1, TRUE);
  EXPECT_TRUE(grid_->IsWholeColumnSelected(3));
  EXPECT_FALSE(grid_->IsWholeColumnSelected(5));
  EXPECT_FALSE(grid_->AllSelectedColumnsWhole()) << "column 5 lies in the range unselected";
  Command(kGridCmdInsertColumn);
  // Three columns before 2 push B, C, D and E from 2-5 to 5-8. The single column before F then
  // lands at 9 and F moves from 6 to 10, four places in all.
  const std::vector<std::u16string> expected = {u"A", u"", u"", u"", u"B", u"C", u"D", u"E", u"", u"F"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(TextAt(int(i) + 1, 1), expected[i]) << i + 1;
  EXPECT_EQ(GI()->m_numberCols, columns) << "a sheet at its limit lets its empty last columns go";
  // Both runs share one record. Its rectangle goes from the first selected column to the last in
  // the old numbering, 2 to 6, with the unselected column 5 inside.
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].kind, 6);
  EXPECT_EQ(records_[0].rect.left, 2);
  EXPECT_EQ(records_[0].rect.right, 6);
  EXPECT_EQ(GI()->m_currentCol, 2);
  EXPECT_EQ(GI()->m_currentRow, 0);
  EXPECT_EQ(grid_->IsReady(), 1);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(GridRowsColsTest, OnAFullSheetNoKeepsTheLastColumnsValuesAndRecordsNothing) {
  // The sheet is filled to its limit so that an insertion has to push a column out. If a column
  // cannot be appended, the ASSERT ends the test instead of looping for ever.
  while (GI()->m_numberCols < grid_->GetMaxColumns())
    ASSERT_EQ(grid_->AppendSheetColumn(FALSE, 0), 0);
  const int last = GI()->m_numberCols - 1;
  // Text in the last column is what brings up the question; the insertion test above loses empty
  // last columns without one.
  Put(last, 2, u"端");
  Put(3, 2, u"x");
  SelectColumns(3, 3);
  answer_ = IDNO;
  Command(kGridCmdInsertColumn);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_NE(asked_[0].text.indexOf(QStringLiteral("最も右端の列にデータが存在します")), -1);
  // The low four bits of a message box type hold its button set, so the mask leaves the icon bits
  // out of the comparison.
  EXPECT_EQ(asked_[0].type & 0xF, UINT(MB_YESNO));
  EXPECT_EQ(TextAt(3, 2), u"x");
  EXPECT_EQ(TextAt(last, 2), u"端");
  EXPECT_TRUE(records_.empty());
  EXPECT_EQ(grid_->IsReady(), 1);
  // Yes: the last column goes, the new one comes before 3.
  answer_ = IDYES;
  SelectColumns(3, 3);
  Command(kGridCmdInsertColumn);
  EXPECT_EQ(GI()->m_numberCols, last + 1);
  // The count is unchanged, but x has moved from 3 to 4, and the empty column that stood before
  // the last one now stands in its place.
  EXPECT_EQ(TextAt(4, 2), u"x");
  EXPECT_EQ(TextAt(last, 2), u"");
  EXPECT_EQ(records_.size(), 1u);
}

TEST_F(GridRowsColsTest, DeletingAsksFirstAndRefillsTheSheet) {
  ASSERT_EQ(GI()->m_numberRows, 500);
  Put(1, 5, u"五");
  Put(1, 9, u"九");
  // Cancel changes nothing.
  SelectRows(2, 4);
  answer_ = IDCANCEL;
  Command(kGridCmdDeleteRow);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].text, QStringLiteral("選択した行を削除しますか?"));
  EXPECT_EQ(asked_[0].caption, QStringLiteral("確認"));
  EXPECT_EQ(asked_[0].type, UINT(MB_ICONQUESTION | MB_OKCANCEL));
  EXPECT_EQ(TextAt(1, 5), u"五");
  EXPECT_TRUE(records_.empty());
  answer_ = IDOK;
  // Selected afresh, so the second command does not depend on what the cancelled one left
  // selected.
  SelectRows(2, 4);
  Command(kGridCmdDeleteRow);
  EXPECT_EQ(GI()->m_numberRows, 500) << "three of 500 rows deleted, the sheet refilled";
  // Rows 2 to 4 are gone, so what was below moves up by three: 5 to 2 and 9 to 6.
  EXPECT_EQ(TextAt(1, 2), u"五");
  EXPECT_EQ(TextAt(1, 6), u"九");
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].kind, 7);

  // Columns 0 to 2 with the label column: it stays, 1 and 2 go, the sheet has 255 again.
  const int columns = GI()->m_numberCols;
  Put(0, 3, u"ラベル");
  // Two columns really go, since column 0 is spared, so this text is expected at 3 - 2 = 1.
  Put(3, 3, u"三");
  GI()->m_currentCol = 1;
  SelectColumns(0, 2);
  Command(kGridCmdDeleteColumn);
  EXPECT_EQ(asked_.back().text, QStringLiteral("選択した列を削除しますか?"));
  EXPECT_EQ(TextAt(0, 3), u"ラベル");
  EXPECT_EQ(TextAt(1, 3), u"三");
  EXPECT_EQ(GI()->m_numberCols, std::max(columns, 255));
  EXPECT_EQ(records_.back().kind, 8);
}

TEST_F(GridRowsColsTest, OneColumnOrRowIsNamedInTheQuestionAndChartsAddTheirWarning) {
  struct Case {
    UINT command;
    int col;
    int32_t row;
    LRESULT charts;
    const char* text;
  };
  // Column 0 is the label column, so letters start at column 1: 26 is Z, 27 is AA and 28 is AB.
  // Rows are named by their own number.
  const Case cases[] = {
      {kGridCmdDeleteColumn, 28, 0, 0, "列 AB を削除しますか?"},
      {kGridCmdDeleteRow, 0, 7, 0, "行 7 を削除しますか?"},
      {kGridCmdDeleteColumn, 3, 0, 1,
       "列 C を削除しますか?\nグラフで使われているセルも削除されます。\n操作を続行してよろしいですか?"},
  };
  // Cancel leaves the sheet as it was, so the cases do not disturb one another.
  answer_ = IDCANCEL;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    asked_.clear();
    chartUse_ = c.charts;
    if (c.command == kGridCmdDeleteColumn) SelectColumns(c.col, c.col);
    else SelectRows(c.row, c.row);
    // The current cell is moved into the selected column or row, so that cursor and selection
    // agree when the command arrives.
    GI()->m_currentCol = c.command == kGridCmdDeleteColumn ? c.col : 1;
    GI()->m_currentRow = c.command == kGridCmdDeleteRow ? c.row : 1;
    Command(c.command);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].text, QString::fromUtf8(c.text));
  }
  // The label column alone: no question.
  asked_.clear();
  chartUse_ = 0;
  SelectColumns(0, 0);
  GI()->m_currentCol = 0;
  Command(kGridCmdDeleteColumn);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(GridRowsColsTest, ASwapOfMoreUsedRowsThanColumnsAsksAndGrowsTheSheetToItsLimitOnly) {
  while (GI()->m_numberCols > 20) ASSERT_EQ(grid_->DeleteSheetColumn(GI()->m_numberCols - 1, FALSE), UG_SUCCESS);
  // These two cells set the used area: columns 0 to 10 and rows 0 to 299, that is 11 columns
  // against 300 rows.
  Put(10, 1, u"右");
  Put(1, 299, u"下");
  answer_ = IDNO;
  EXPECT_EQ(grid_->PrepareTranspose(), 0);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_NE(asked_[0].text.indexOf(QStringLiteral("列と行を入れ替えると")), -1);
  EXPECT_EQ(GI()->m_numberCols, 20);
  EXPECT_TRUE(records_.empty());
  answer_ = IDYES;
  EXPECT_EQ(grid_->PrepareTranspose(), 1);
  EXPECT_EQ(GI()->m_numberCols, 255) << "300 rows want 300 columns; the sheet stops at its limit";
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].kind, 11);
  EXPECT_EQ(TextAt(10, 1), u"右") << "columns go in before the last one";
  // 300 rows still want more than the limit: asked again. With the far cell gone the sheet is
  // large enough, and only the record is made.
  asked_.clear();
  // Without this cell, text is left only in row 1, so the 255 columns are plenty and no question
  // is due.
  grid_->ClearCell(1, 299);
  EXPECT_EQ(grid_->PrepareTranspose(), 1);
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(records_.size(), 2u);
}

}  // namespace

// The formula error report and the two table operations beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/bridges.h"
#include "core/cell_record.h"
#include "core/numeric_helpers.h"
#include "model/shared_routines.h"
#include "data/cell_table.h"
#include "data/formula_errors.h"
#include "platform/uisink/uisink.h"
#include "toolbox/memory.h"

namespace {

TEST(FormulaErrorReport, EmptiesTheTextAnswersZeroAndShowsTheStatusWhenAsked) {
  // 2801's message as the core's file error messages show it.
  QString text2801;
  {
    pwui::RecordingSink sink;
    ShowFileErrorMessage(2801, 1);
    ASSERT_EQ(sink.boxes.size(), 1u);
    text2801 = sink.boxes[0].text;
  }
  const struct {
    PWStatus status;
    bool show;
    bool boxShown;
  } cases[] = {{2801, true, true}, {2801, false, false}, {2872, true, true}, {2800, true, false}, {2873, true, false}};
  for (const auto& c : cases) {
    pwui::RecordingSink sink;
    char text[256] = "left over";
    EXPECT_EQ(ReportFormulaError(c.status, text, "COLUMN_NAME", c.show), 0) << c.status;
    EXPECT_EQ(text[0], 0) << c.status;
    ASSERT_EQ(sink.boxes.size(), c.boxShown ? 1u : 0u) << c.status;
    if (c.boxShown) {
      EXPECT_TRUE(sink.boxes[0].text.endsWith(QStringLiteral("[%1]").arg(c.status)));
      EXPECT_FALSE(sink.boxes[0].text.contains(QStringLiteral("COLUMN_NAME"))) << "the name is not shown";
    }
    if (c.status == 2801 && c.show) {
      EXPECT_EQ(sink.boxes[0].text, text2801);
    }
  }
  pwui::RecordingSink sink;
  EXPECT_EQ(ReportFormulaError(2801, nullptr, nullptr, true), 0) << "no text, no name";
  EXPECT_EQ(sink.boxes.size(), 1u);
}

class Matrices : public ::testing::Test {
 protected:
  void TearDown() override {
    for (MatrixRecord* m : {&source_, &destination_}) FreeRows(m);
  }
  static void FreeRows(MatrixRecord* m) {
    if (!m->rowArray) return;
    PWStatus status = 0;
    AllocMatrix(m, 0, 0, &status);  // asked for no rows, the matrix is freed
  }
  void MakeSource(int16_t rows, int16_t columns) {
    PWStatus status = 0;
    AllocMatrix(&source_, rows, columns, &status);
    ASSERT_EQ(status, 0);
    for (int16_t r = 0; r < rows; ++r)
      for (int16_t c = 0; c < columns; ++c) source_.rowArray[r][c] = 10.0 * r + c;
  }
  std::vector<double> Row(int16_t r) const {
    return std::vector<double>(destination_.rowArray[r], destination_.rowArray[r] + destination_.columns);
  }
  MatrixRecord source_, destination_;
};

TEST_F(Matrices, RowsAreCopiedInTheGivenOrder) {
  const struct {
    const char* what;
    int16_t rows;
    std::vector<int16_t> order;
    PWStatus status;
    std::vector<int16_t> sourceRows;  // which source row each destination row holds
  } cases[] = {
      {"identity", 3, {0, 1, 2}, 0, {0, 1, 2}},
      {"swap", 2, {1, 0}, 0, {1, 0}},
      {"rotation", 3, {2, 0, 1}, 0, {2, 0, 1}},
      {"the row count", 3, {2, 0, 3}, 180, {2, 0, 2}},  // the rows before it reordered
      {"negative", 2, {-1, 0}, 180, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeSource(c.rows, 2);
    PWStatus status = 0;
    CopyMatrixPermutedRows(&destination_, &source_, c.order.data(), &status);
    EXPECT_EQ(status, c.status);
    ASSERT_EQ(destination_.rows, c.rows);
    ASSERT_EQ(destination_.columns, 2);
    for (int16_t r = 0; r < c.rows; ++r)
      EXPECT_EQ(Row(r), (std::vector<double>{10.0 * c.sourceRows[size_t(r)], 10.0 * c.sourceRows[size_t(r)] + 1}))
          << r;
    FreeRows(&source_);
    FreeRows(&destination_);
  }
}

TEST_F(Matrices, ASourceWithoutRowsLeavesTheDestination) {
  const int16_t order[] = {0};
  PWStatus status = 0;
  CopyMatrixPermutedRows(&destination_, &source_, order, &status);
  EXPECT_EQ(status, 130);
  EXPECT_EQ(destination_.rowArray, nullptr);
}

// The row clearing before the interpreter fills a row again: the table's columns are the sheet's
// rows.
TEST(RowCellFlags, NumbersAndTextsGoFromTheStartWhileFormatsStay) {
  Handle table = NewCellTable();
  ASSERT_NE(table, nullptr);
  CellRecord number;
  number.SetNumber(2.5, 0x0102, true);
  CellRecord text;
  text.SetText(u"abc", 3);
  ASSERT_EQ(SetCellGrowing(table, &number, 1, 2), 0);
  ASSERT_EQ(SetCellGrowing(table, &number, 2, 2), 0);
  ASSERT_EQ(SetCellGrowing(table, &text, 4, 2), 0);
  ASSERT_EQ(SetCellGrowing(table, &number, 4, 3), 0);
  const auto bytes = [&] { return std::vector<char>(*table, *table + pwml_GetHandleSize(table)); };

  // A line without flagged cells, and one whose flagged cells all come before the start.
  const std::vector<char> before = bytes();
  EXPECT_EQ(ClearRowCellFlags(table, 1, 1), 0);
  EXPECT_EQ(ClearRowCellFlags(table, 3, 5), 0);
  EXPECT_EQ(bytes(), before) << "nothing changes";

  EXPECT_EQ(ClearRowCellFlags(table, 2, 2), 0);
  const struct {
    int32_t row, column;
    uint8_t flags;
  } after[] = {{1, 2, kCellNumber | kCellHasFormat}, {2, 2, kCellHasFormat}, {4, 2, 0}, {4, 3, kCellNumber | kCellHasFormat}};
  for (const auto& a : after) {
    CellRecord cell;
    ASSERT_EQ(GetCell(table, &cell, a.row, a.column), 0);
    EXPECT_EQ(cell.flags & (kCellNumber | kCellText | kCellHasFormat), a.flags) << a.row << "," << a.column;
  }
  pwml_DisposeHandle(table);
}

// The search for the row's last flagged cell starts at 1: a row flagged only in its first cell
// keeps it, even when the clearing would start there; a start past the end, or a table that is
// not one, changes nothing.
TEST(RowCellFlags, TheSearchForTheLastCellStartsAtOne) {
  Handle table = NewCellTable();
  ASSERT_NE(table, nullptr);
  CellRecord number;
  number.SetNumber(1.0, 0, false);
  ASSERT_EQ(SetCellGrowing(table, &number, 0, 1), 0);
  ASSERT_EQ(SetCellGrowing(table, &number, 0, 2), 0);
  ASSERT_EQ(SetCellGrowing(table, &number, 3, 2), 0);
  const struct {
    int32_t row, start;
    int32_t checkRow, checkColumn;
    bool numberStays;
  } cases[] = {
      {1, 0, 0, 1, true},    // only cell 0 flagged: not found, nothing cleared
      {2, 0, 0, 2, false},   // found at 3, cleared from 0
      {2, 0, 3, 2, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClearRowCellFlags(table, c.row, c.start), 0);
    CellRecord cell;
    ASSERT_EQ(GetCell(table, &cell, c.checkRow, c.checkColumn), 0);
    EXPECT_EQ((cell.flags & kCellNumber) != 0, c.numberStays) << c.row << "," << c.start;
  }
  EXPECT_EQ(ClearRowCellFlags(table, 40, 0), 0) << "a row outside the table";
  pwml_DisposeHandle(table);
  Handle notATable = pwml_NewHandleClear(8);
  EXPECT_EQ(ClearRowCellFlags(notATable, 0, 0), 0);
  pwml_DisposeHandle(notATable);
}

}  // namespace

// The program started as pw7 starts: in the new document's data window a person types numbers
// written with an exponent into cells and formulas, and gives a column formulas whose results
// are infinities or not-a-number (the grid shows them as empty cells) before formulas that give
// nothing in those rows.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/formula_sheet_live.h"

namespace {

class FormulaNumbersLiveTest : public pwtest::FormulaSheetLive {};

// An exponent after whole digits is read as the exponent, in a cell as in a formula.
TEST_F(FormulaNumbersLiveTest, NumbersWithAnExponentAreNumbersInCellsAndFormulas) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 1, {"1e5", "2E-3", "5e+1", "1.5e2"}));
  EXPECT_EQ(Number(1, 1), 1e5);
  EXPECT_EQ(Number(1, 2), 2e-3);
  EXPECT_EQ(Number(1, 3), 50);
  EXPECT_EQ(Number(1, 4), 150);
  ASSERT_NO_FATAL_FAILURE(GiveFormula(2, QStringLiteral("A*1e-3+2E1")));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(Column(2, 5), (std::vector<std::optional<double>>{1e5 * 1e-3 + 20, 2e-3 * 1e-3 + 20,
                                                               50 * 1e-3 + 20, 150 * 1e-3 + 20,
                                                               std::nullopt}));
}

// Cells holding an infinity or not-a-number are values of the sheet, though the grid shows
// them as nothing: the next formula clears them even when it gives nothing at all, and formulas
// reading the column later do not meet them again.
TEST_F(FormulaNumbersLiveTest, InfinitiesAndNotANumberAFormulaGaveAreClearedByTheNext) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 1, {"6", "-1", "0"}));
  // Column B, the last of the sheet, holds only infinities and not-a-number.
  ASSERT_NO_FATAL_FAILURE(GiveFormula(2, QStringLiteral("Ln(A-A)+Sqrt(A)")));
  ASSERT_TRUE(Number(2, 1) && std::isinf(*Number(2, 1)));
  ASSERT_TRUE(Number(2, 2) && std::isnan(*Number(2, 2)));
  ASSERT_TRUE(Number(2, 3) && std::isinf(*Number(2, 3)));
  EXPECT_EQ(Shown(2, 1), u"");
  // A formula that gives nothing in any row.
  ASSERT_NO_FATAL_FAILURE(GiveFormula(2, QStringLiteral("Filter(A>100,A)")));
  const std::vector<std::optional<double>> none(4);
  EXPECT_EQ(Column(2, 4), none);
  // A number typed to the right, then the largest number of B, of which there is none.
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(3, 1, {"1"}));
  ASSERT_NO_FATAL_FAILURE(GiveFormula(4, QStringLiteral("Mx(B)")));
  EXPECT_EQ(Number(4, 1), 0);
  EXPECT_EQ(Shown(4, 1), u"0");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace

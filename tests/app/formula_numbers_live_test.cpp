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

}  // namespace

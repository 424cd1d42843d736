// Row reduction and the three pivot searches, checked against hand results and an independent
// LU decomposition.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "data/matrix_reduction.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// A matrix record that frees itself.
struct Matrix {
  MatrixRecord m;
  // An empty record, used to receive a result: RowReduceMatrix gives it its size and entries. Used
  // as a source it is refused with status 130.
  Matrix() = default;
  // The column count comes from the first row, so there must be at least one row and the rows must
  // be equally long. EXPECT is used because ASSERT returns from its function, which a constructor
  // does not allow.
  explicit Matrix(const Rows& rows) {
    PWStatus st;
    AllocMatrix(&m, int16_t(rows.size()), int16_t(rows[0].size()), &st);
    EXPECT_EQ(st, 0);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) m.rowArray[r][c] = rows[r][c];
  }
  // Frees the entries whichever way they were allocated, here or by a reduction. A copied Matrix
  // would free them twice, so pass it by reference.
  ~Matrix() { DisposeMatrixRecord(&m); }
  Rows Values() const {
    Rows out(size_t(m.rows), std::vector<double>(size_t(m.columns)));
    for (int r = 0; r < m.rows; ++r)
      for (int c = 0; c < m.columns; ++c) out[size_t(r)][size_t(c)] = m.rowArray[r][c];
    return out;
  }
};

void ExpectNear(const Rows& got, const Rows& want, double eps = 1e-12) {
  // An ASSERT, because the loop below indexes got by the rows of want and must not start when
  // their number differs.
  ASSERT_EQ(got.size(), want.size());
  for (size_t r = 0; r < want.size(); ++r)
    for (size_t c = 0; c < want[r].size(); ++c) EXPECT_NEAR(got[r][c], want[r][c], eps) << r << "," << c;
}

const Rows kA = {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}};

TEST(RowReduceMatrix, EchelonReducedAndInverseOfTheSameMatrix) {
  Matrix a(kA);
  {
    Matrix r;
    PWStatus st = -1;
    RowReduceMatrix(&r.m, &a.m, 1e-12, 0, nullptr, 0, &st);
    EXPECT_EQ(st, 0);
    // By hand: row 1 less twice row 0 is {0, -8, -2}, row 2 plus row 0 is {0, 8, 3}, and adding
    // the new row 1 to that leaves {0, 0, 1}.
    ExpectNear(r.Values(), {{2, 1, 1}, {0, -8, -2}, {0, 0, 1}});
  }
  {
    Matrix r;
    PWStatus st = -1;
    // The argument before the status picks the result: 0 the echelon form, 1 the reduced form with
    // the entries above the pivots cleared too, 2 the inverse.
    RowReduceMatrix(&r.m, &a.m, 1e-12, 0, nullptr, 1, &st);
    EXPECT_EQ(st, 0);
    // The pivots are not normalised.
    ExpectNear(r.Values(), {{2, 0, 0}, {0, -8, 0}, {0, 0, 1}});
  }
  const Rows inverse = {{0.75, -0.3125, -0.375}, {0.5, -0.375, -0.25}, {-1, 1, 1}};
  // Method 0 does no pivoting and 1 to 3 choose pivots by different rules. The inverse of a matrix
  // is unique, so the four must agree.
  for (int16_t method = 0; method <= 3; ++method) {
    SCOPED_TRACE(method);
    Matrix r;
    PWStatus st = -1;
    int16_t sign = 0;
    RowReduceMatrix(&r.m, &a.m, 1e-12, method, &sign, 2, &st);
    EXPECT_EQ(st, 0);
    ExpectNear(r.Values(), inverse);
    // Which sign comes out depends on how many row exchanges the method made, so only a valid one
    // is asked for; the 0 set before would show an unwritten value.
    EXPECT_TRUE(sign == 1 || sign == -1);
  }
  ExpectNear(a.Values(), kA);  // the source is left as it was
}

TEST(RowReduceMatrix, InversesAgreeWithAnIndependentLu) {
  const std::vector<Rows> cases = {
      {{4, 7}, {2, 6}},
      {{0, 2, 1}, {1, 0, 3}, {5, 1, 0}},             // a zero first pivot: needs an exchange
      {{1e-3, 1, 0}, {1, 1, 1}, {0, 1, 1e3}},         // badly scaled
      {{3, -1, 2, 0}, {1, 4, -2, 1}, {0, 2, 5, -3}, {2, 0, 1, 6}},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    const Rows& rows = cases[n];
    const int size = int(rows.size());
    Eigen::MatrixXd e(size, size);
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c) e(r, c) = rows[size_t(r)][size_t(c)];
    // Full pivoting searches rows and columns, a different route from the row exchanges under
    // test.
    const Eigen::MatrixXd want = e.fullPivLu().inverse();
    Matrix a(rows);
    // Method 0 is left out because the second matrix starts with a zero pivot over non-zero
    // entries, which it refuses with status 145.
    for (int16_t method = 1; method <= 3; ++method) {
      SCOPED_TRACE(testing::Message() << "case " << n << " method " << method);
      Matrix r;
      PWStatus st = -1;
      RowReduceMatrix(&r.m, &a.m, 1e-14, method, nullptr, 2, &st);
      // Stops before the entries are read, since a refused reduction need not have filled the
      // result.
      ASSERT_EQ(st, 0);
      for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) EXPECT_NEAR(r.m.rowArray[i][j], want(i, j), 1e-9 * (1 + std::fabs(want(i, j))));
    }
  }
}

TEST(RowReduceMatrix, Statuses) {
  struct Case {
    const char* what;
    Rows rows;
    // Valid methods run from 0 to 3 and valid kinds from 0 to 2; the table tries the first value
    // past each end.
    int16_t method, kind;
    PWStatus status;
  };
  // The singular matrix {{1, 2}, {2, 4}} leaves {0, 0} in its second row, whatever the pivoting.
  // The same loss is reported as 185 when an inverse was asked for and as 155 for the echelon
  // form.
  const std::vector<Case> cases = {
      {"zero pivot over a non-zero entry, no pivoting", {{0, 1}, {1, 1}}, 0, 0, 145},
      {"inverse of 2 x 3", {{1, 2, 3}, {4, 5, 6}}, 1, 2, 160},
      {"kind 3", {{1, 0}, {0, 1}}, 0, 3, 165},
      {"method 4", {{1, 0}, {0, 1}}, 4, 0, 175},
      {"singular inverse", {{1, 2}, {2, 4}}, 0, 2, 185},
      {"singular inverse, pivoting", {{1, 2}, {2, 4}}, 2, 2, 185},
      // Method 1 lets the tiny pivot stand; dividing by it would give an infinite inverse.
      {"tiny pivot kept by method 1", {{1e-20, 1}, {1, 1}}, 1, 2, 185},
      {"echelon form with a singular last pivot", {{1, 2}, {2, 4}}, 0, 0, 155},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix a(c.rows), r;
    PWStatus st = -1;
    RowReduceMatrix(&r.m, &a.m, 1e-12, c.method, nullptr, c.kind, &st);
    EXPECT_EQ(st, c.status);
  }
  // With no rows at all the source is refused before any of the other checks can matter.
  Matrix empty, r;
  PWStatus st = -1;
  RowReduceMatrix(&r.m, &empty.m, 1e-12, 0, nullptr, 0, &st);
  EXPECT_EQ(st, 130);
}

TEST(RowReduceMatrix, PartialPivotingInvertsWhatTheTinyPivotCannot) {
  // The same matrix that method 1 refuses is fine once the larger row is brought up.
  Matrix a({{1e-20, 1}, {1, 1}}), r;
  PWStatus st = -1;
  // Method 2 brings the row with the 1 on top, so the multiplier is 1e-20 and not 1e20, and the
  // second row keeps its digits.
  RowReduceMatrix(&r.m, &a.m, 1e-12, 2, nullptr, 2, &st);
  EXPECT_EQ(st, 0);
  ExpectNear(r.Values(), {{-1, 1}, {1, 0}}, 1e-9);
  // Inverting the result leads back to the source except for the 1e-20, which is far below what
  // the entries of the inverse can carry; a 0 is expected in its place.
  Matrix b({{-1, 1}, {1, 0}}), s;
  RowReduceMatrix(&s.m, &b.m, 1e-12, 2, nullptr, 2, &st);
  EXPECT_EQ(st, 0);
  ExpectNear(s.Values(), {{0, 1}, {1, 1}});
}

TEST(RowReduceMatrix, RemnantsBelowTheToleranceAreStoredAsZero) {
  // 0.1 * 3 - 0.3 leaves about 5.6e-17 in floating point.
  Matrix a({{1, 3}, {0.1, 0.3}}), r;
  PWStatus st = -1;
  RowReduceMatrix(&r.m, &a.m, 1e-12, 0, nullptr, 0, &st);
  EXPECT_EQ(st, 155);
  // Compared exactly: the remnant is replaced by a true 0 and not merely left small. That 0 is the
  // last diagonal entry, hence the 155 above.
  EXPECT_EQ(r.m.rowArray[1][1], 0.0);
  Matrix r2;
  RowReduceMatrix(&r2.m, &a.m, 1e-300, 0, nullptr, 0, &st);
  EXPECT_NE(r2.m.rowArray[1][1], 0.0);  // with a smaller tolerance the remnant stays
}

TEST(RowReduceMatrix, ZeroColumnIsSkippedWithoutPivoting) {
  // The pivots land right of the diagonal, so the last diagonal entry is 0: 155, result kept.
  Matrix a({{0, 1, 2}, {0, 2, 3}}), r;
  PWStatus st = -1;
  // Column 0 is zero throughout, so it is passed over and status 145 does not arise. The pivot is
  // then the 1 in column 1, and row 1 less twice row 0 is {0, 2 - 2, 3 - 4}.
  RowReduceMatrix(&r.m, &a.m, 1e-12, 0, nullptr, 0, &st);
  EXPECT_EQ(st, 155);
  ExpectNear(r.Values(), {{0, 1, 2}, {0, 0, -1}});
}

struct Search {
  Rows rows;
  // Gives for each position the row of the matrix that stands there, counted from 0. The searches
  // exchange these entries and leave the matrix rows where they are.
  std::vector<int16_t> permutation;
};

TEST(PivotSearch, FindPivotRowStandsOnAnythingButExactZero) {
  struct Case {
    const char* what;
    Search s;
    // Where the search starts, counted from 1 unlike the permutation. The result is the pivot's
    // column, also counted from 1.
    int16_t row, column;
    int16_t result;
    std::vector<int16_t> permutation;
    int16_t sign;
  };
  // The tolerance is applied to the replacement and not to the pivot in place. So 1e-30 stands,
  // but when the pivot is exactly 0 the search passes over 1e-20 and takes the 3 in the third row,
  // exchanging entries 0 and 2. In the last case the permutation puts row 1 on top, so its 4 is
  // the pivot and nothing moves.
  const std::vector<Case> cases = {
      {"tiny non-zero pivot stands", {{{1e-30, 1}, {5, 1}}, {0, 1}}, 1, 1, 1, {0, 1}, 1},
      {"exact zero takes the first usable row", {{{0, 1}, {1e-20, 1}, {3, 1}}, {0, 1, 2}}, 1, 1, 1, {2, 1, 0}, -1},
      {"zero column skipped", {{{0, 0, 1}, {0, 2, 1}}, {0, 1}}, 1, 1, 2, {1, 0}, -1},
      {"nothing usable: the last column, no exchange", {{{0, 0}, {0, 0}}, {0, 1}}, 1, 1, 2, {0, 1}, 1},
      {"through the permutation", {{{0, 1}, {4, 1}}, {1, 0}}, 1, 1, 1, {1, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix a(c.s.rows);
    // A copy, because the search writes its exchange into the array.
    std::vector<int16_t> p = c.s.permutation;
    int16_t sign = 1;
    PWStatus st = -1;
    EXPECT_EQ(FindPivotRow(&a.m, c.row, c.column, 1e-12, p.data(), &sign, &st), c.result);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(p, c.permutation);
    EXPECT_EQ(sign, c.sign);
  }
}

TEST(PivotSearch, SelectPivotRowTakesTheLargestAndTheUpperOfEquals) {
  struct Case {
    const char* what;
    Search s;
    int16_t result;
    std::vector<int16_t> permutation;
    int16_t sign;
  };
  // Magnitudes are compared, so -7 beats 3, and -2 ties with 2 and stays. In the third case 1e-13
  // and 0 are within the tolerance of 1e-12, so column 2 is searched and its 5 wins. In the last
  // case no column qualifies, yet the larger entry of the last column is still brought up, where
  // FindPivotRow makes no exchange.
  const std::vector<Case> cases = {
      {"largest magnitude swapped in", {{{1, 0}, {-7, 0}, {3, 0}}, {0, 1, 2}}, 1, {1, 0, 2}, -1},
      {"ties keep the upper row", {{{-2, 0}, {2, 0}}, {0, 1}}, 1, {0, 1}, 1},
      {"column within the tolerance skipped", {{{1e-13, 1}, {0, 5}}, {0, 1}}, 2, {1, 0}, -1},
      {"all within: last column, its largest row", {{{0, 1e-14}, {0, -1e-13}}, {0, 1}}, 2, {1, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix a(c.s.rows);
    std::vector<int16_t> p = c.s.permutation;
    int16_t sign = 1;
    PWStatus st = -1;
    EXPECT_EQ(SelectPivotRow(&a.m, 1, 1, 1e-12, p.data(), &sign, &st), c.result);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(p, c.permutation);
    EXPECT_EQ(sign, c.sign);
  }
}

TEST(PivotSearch, ScaledCandidatesChooseDifferently) {
  // Row 1's 3 is the larger entry, but row 0's 2 is the larger part of its row.
  Matrix a({{2, 1}, {3, 100}});
  // The largest magnitude in each row. Divided by them the candidates are 2/2 = 1 and 3/100 =
  // 0.03, so the scaled search keeps row 0 while the plain one takes row 1.
  const double scales[] = {2, 100};
  std::vector<int16_t> plain = {0, 1}, scaled = {0, 1};
  int16_t s1 = 1, s2 = 1;
  PWStatus st = -1;
  EXPECT_EQ(SelectPivotRow(&a.m, 1, 1, 1e-12, plain.data(), &s1, &st), 1);
  EXPECT_EQ(plain, (std::vector<int16_t>{1, 0}));
  EXPECT_EQ(SelectScaledPivot(&a.m, 1, 1, 1e-12, scales, scaled.data(), &s2, &st), 1);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(scaled, (std::vector<int16_t>{0, 1}));
  EXPECT_EQ(s2, 1);
}

TEST(PivotSearch, FailuresLeaveThePermutationAndSignAlone) {
  Matrix a({{0, 1}, {2, 3}});
  const double scales[] = {1, 1};
  struct Case {
    const char* what;
    std::vector<int16_t> permutation;
    int16_t row, column;
    PWStatus status;
  };
  // For this two by two matrix, positions run from 1 to 2 and permutation entries from 0 to 1. A
  // bad entry gives 180 and a bad position 170.
  const std::vector<Case> cases = {
      {"entry equal to the row count", {0, 2}, 1, 1, 180},
      {"negative entry", {-1, 1}, 1, 1, 180},
      {"row far past the end", {0, 1}, 5, 1, 170},
      {"row one past the last", {0, 1}, 3, 1, 170},
      {"column past the end", {0, 1}, 1, 3, 170},
      {"row zero", {0, 1}, 0, 1, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int which = 0; which < 3; ++which) {
      // Fresh for each of the three searches, so a change made by one cannot be blamed on the
      // next.
      std::vector<int16_t> p = c.permutation;
      int16_t sign = 1;
      PWStatus st = -1;
      if (which == 0) FindPivotRow(&a.m, c.row, c.column, 1e-12, p.data(), &sign, &st);
      if (which == 1) SelectPivotRow(&a.m, c.row, c.column, 1e-12, p.data(), &sign, &st);
      if (which == 2) SelectScaledPivot(&a.m, c.row, c.column, 1e-12, scales, p.data(), &sign, &st);
      EXPECT_EQ(st, c.status) << which;
      EXPECT_EQ(p, c.permutation) << which;
      EXPECT_EQ(sign, 1) << which;
    }
  }
  // The scaled search used to accept the row one past the last (row = count + 1).
  std::vector<int16_t> p = {0, 1};
  int16_t sign = 1;
  PWStatus st = -1;
  // Column 2 is valid here, so only the check on the row can refuse the call.
  SelectScaledPivot(&a.m, 3, 2, 1e-12, scales, p.data(), &sign, &st);
  EXPECT_EQ(st, 170);
  Matrix empty;
  // Row 1 and column 1 lie outside an empty matrix too, but the empty matrix is reported first:
  // 130 and not 170.
  for (int which = 0; which < 3; ++which) {
    st = -1;
    if (which == 0) FindPivotRow(&empty.m, 1, 1, 1e-12, p.data(), &sign, &st);
    if (which == 1) SelectPivotRow(&empty.m, 1, 1, 1e-12, p.data(), &sign, &st);
    if (which == 2) SelectScaledPivot(&empty.m, 1, 1, 1e-12, scales, p.data(), &sign, &st);
    EXPECT_EQ(st, 130) << which;
  }
}

}  // namespace

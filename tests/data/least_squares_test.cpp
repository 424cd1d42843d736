// The least-squares line and the polynomial solvers, with answers recomputable as exact fractions
// and least-squares solutions recomputed by an independent QR decomposition.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "data/least_squares_line.h"
#include "data/polynomial_least_squares.h"

namespace {

TEST(LinearRegression, LinesWithAndWithoutIntercept) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
    // Selects the model: 0.0 fits an intercept, -1.0 forces the line through the origin and gives
    // b as 0.
    double origin;
    double m, b, r2;
  };
  // The inexact origin case by hand: the slope is the sum of xy over the sum of xx, (3 + 10 + 21)
  // / 14 = 34/14. The squares of y add up to 83, and 83 - 34 * 34 / 14 leaves a residual of 3/7,
  // hence r2 = 1 - (3/7) / 83.
  const std::vector<Case> cases = {
      {"exact line through the origin", {1, 2, 3}, {2, 4, 6}, 0.0, 2, 0, 1},
      {"exact line with intercept", {1, 2, 3}, {3, 5, 7}, 0.0, 2, 1, 1},
      {"forced through the origin, exact", {1, 2, 3}, {2, 4, 6}, -1.0, 2, 0, 1},
      // Measured against the sum of squares of y, not the spread about the mean.
      {"forced through the origin", {1, 2, 3}, {3, 5, 7}, -1.0, 34.0 / 14, 0, 1 - (3.0 / 7) / 83},
      {"six points", {1, 2, 3, 4, 5, 6}, {2.3, 4.1, 6.2, 7.9, 10.2, 11.8}, 0.0, 27.0 / 14, 1.0 / 3,
       273375.0 / 273791},
      {"six points through the origin", {1, 2, 3, 4, 5, 6}, {2.3, 4.1, 6.2, 7.9, 10.2, 11.8}, -1.0,
       365.0 / 182, 0, 0.9993794808},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Preset to values no case expects, so an output the function fails to write is noticed, b in
    // the forced cases included.
    double b = 99, m = 99;
    int16_t st = 5;
    const double r2 = LinearRegression(c.origin, &b, &m, int16_t(c.x.size()), c.x.data(), c.y.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(m, c.m, 1e-10 * std::fabs(c.m));
    EXPECT_NEAR(b, c.b, 1e-10);
    EXPECT_NEAR(r2, c.r2, 1e-10);
  }
}

// Degenerate data still gives status 0, so a caller has to look at the numbers themselves. With
// constant y the line is exact, but residual and spread are both 0 and r2 is not a number.
TEST(LinearRegression, NothingIsRefused) {
  const double x[] = {0, 1, 2}, y[] = {1, 1, 1};
  double b = 0, m = 0;
  int16_t st = 5;
  const double r2 = LinearRegression(0.0, &b, &m, 3, x, y, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(m, 0.0);
  EXPECT_EQ(b, 1.0);
  EXPECT_TRUE(std::isnan(r2));  // 0 / 0
  // Equal x values have no spread, so the slope is a division by zero and m is not finite.
  const double same[] = {2, 2, 2}, ys[] = {1, 2, 3};
  LinearRegression(0.0, &b, &m, 3, same, ys, &st);
  EXPECT_FALSE(std::isfinite(m));
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(MeanOf(ys, 3), 2.0);
}

// Eight points close to a quadratic but not on one, so the solvers have a real residual to
// minimise. The polynomial tests below share them.
const std::vector<double> kX = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<double> kY = {1.0, 2.7, 5.8, 12.0, 20.5, 31.9, 45.0, 62.2};

// Column k of the design matrix holds x to the power k, so the answer lists the constant first, as
// the solvers do. At x = 0, pow(0, 0) gives the 1 the constant column needs.
std::vector<double> QrSolution(const std::vector<double>& x, const std::vector<double>& y, int terms) {
  Eigen::MatrixXd design(int(x.size()), terms);
  Eigen::VectorXd rhs(int(x.size()));
  for (int i = 0; i < int(x.size()); ++i) {
    for (int k = 0; k < terms; ++k) design(i, k) = std::pow(x[size_t(i)], k);
    rhs(i) = y[size_t(i)];
  }
  // QR works on the design matrix itself and never forms the normal equations, so it does not
  // share their loss of digits.
  const Eigen::VectorXd c = design.colPivHouseholderQr().solve(rhs);
  return std::vector<double>(c.data(), c.data() + terms);
}

TEST(PolynomialFit, BothSolversGiveTheQuadratic) {
  const std::vector<double> want = {311.0 / 240, -481.0 / 1680, 143.0 / 112};
  const std::vector<double> qr = QrSolution(kX, kY, 3);
  // The reference is checked against the exact fractions first; the next test relies on it where
  // no fractions are given.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(qr[size_t(k)], want[size_t(k)], 1e-9 * std::fabs(want[size_t(k)]));

  double normal[11] = {};
  PWStatus err = -1;
  FitPolynomialNormal(normal, 3, PowerBasisTable, 8, kX.data(), kY.data(), &err);
  EXPECT_EQ(err, 0);
  double subset[11] = {};
  // The two solvers are told the size differently. The normal solver takes 3, the number of terms;
  // the record takes the point count, the order 2 and a mask in which bit k frees coefficient k,
  // so 0x7 frees the constant, x and x^2.
  const PolynomialFitRecord fit{8, 2, 0x7};
  EXPECT_EQ(FitPolynomialSubset(&fit, subset, kX.data(), kY.data()), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(normal[k], want[size_t(k)], 1e-9 * std::fabs(want[size_t(k)])) << k;
    EXPECT_NEAR(subset[k], want[size_t(k)], 1e-9 * std::fabs(want[size_t(k)])) << k;
  }
  // The arrays have room for eleven coefficients, and the entry past the fitted ones keeps its 0.
  EXPECT_EQ(normal[3], 0.0);
  EXPECT_EQ(subset[3], 0.0);
}

TEST(PolynomialFit, HigherOrdersAgreeWithQr) {
  for (int16_t order = 1; order <= 5; ++order) {
    SCOPED_TRACE(order);
    const int16_t m = int16_t(order + 1);
    const std::vector<double> qr = QrSolution(kX, kY, m);
    double normal[11] = {}, subset[11] = {};
    PWStatus err = -1;
    FitPolynomialNormal(normal, m, PowerBasisTable, 8, kX.data(), kY.data(), &err);
    ASSERT_EQ(err, 0);
    // One bit for each term: order 3 has m = 4 terms and the mask (1 << 4) - 1 = 0xF.
    const PolynomialFitRecord fit{8, order, (1u << m) - 1};
    ASSERT_EQ(FitPolynomialSubset(&fit, subset, kX.data(), kY.data()), 0);
    for (int k = 0; k < m; ++k) {
      // Looser than for the quadratic, because the normal equations at order 5 add up powers as
      // high as x^10, about 2.8e8 at x = 7. The 1 + keeps the tolerance above zero for a
      // coefficient near 0.
      EXPECT_NEAR(normal[k], qr[size_t(k)], 1e-7 * (1 + std::fabs(qr[size_t(k)])));
      EXPECT_NEAR(subset[k], qr[size_t(k)], 1e-7 * (1 + std::fabs(qr[size_t(k)])));
    }
  }
}

TEST(PolynomialFit, SubsetsAndSmallCases) {
  {
    // Only the x term: the line through the origin, c0 held at 0.
    double c[11] = {};
    const PolynomialFitRecord fit{8, 1, 0x2};
    EXPECT_EQ(FitPolynomialSubset(&fit, c, kX.data(), kY.data()), 0);
    EXPECT_EQ(c[0], 0.0);
    // One free term gives the sum of xy over the sum of xx: 997.2 / 140 = 2493/350.
    EXPECT_NEAR(c[1], 2493.0 / 350, 1e-12);
  }
  {
    // A held coefficient keeps the value it is given and the others fit around it.
    double c[11] = {1.0};
    const std::vector<double> x = {1, 2, 3}, y = {3, 5, 7};
    // The coefficient array is input as well as output. With c0 held at 1 the remaining y are 2,
    // 4, 6, exactly 2x.
    const PolynomialFitRecord fit{3, 1, 0x2};
    EXPECT_EQ(FitPolynomialSubset(&fit, c, x.data(), y.data()), 0);
    EXPECT_EQ(c[0], 1.0);
    EXPECT_NEAR(c[1], 2.0, 1e-12);
  }
  const std::vector<double> x3 = {1, 2, 3}, y3 = {6, 17, 34};  // 1 + 2x + 3x^2
  for (int16_t order : {2, 5}) {
    // An order at or beyond the number of points is cut to a quadratic.
    SCOPED_TRACE(order);
    double n[11] = {}, s[11] = {};
    PWStatus err = -1;
    FitPolynomialNormal(n, 3, PowerBasisTable, 3, x3.data(), y3.data(), &err);
    EXPECT_EQ(err, 0);
    // Six bits are set in both passes, yet three points determine only three coefficients. At
    // order 2 the extra bits lie above the order; at order 5 the order itself is cut.
    const PolynomialFitRecord fit{3, order, 0x3F};
    EXPECT_EQ(FitPolynomialSubset(&fit, s, x3.data(), y3.data()), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(n[k], k + 1.0, 1e-9);
      EXPECT_NEAR(s[k], k + 1.0, 1e-9);
    }
    EXPECT_EQ(s[3], 0.0);
  }
  {
    double c[11] = {};
    const double x = 2, y = 3;
    const PolynomialFitRecord one{1, 1, 0x3};
    // One point is refused with 7, while an empty mask below is a success with nothing to do. Both
    // calls share c, so the zeros at the end speak for the two of them.
    EXPECT_EQ(FitPolynomialSubset(&one, c, &x, &y), 7);
    const PolynomialFitRecord none{8, 2, 0};
    EXPECT_EQ(FitPolynomialSubset(&none, c, kX.data(), kY.data()), 0);
    for (double v : c) EXPECT_EQ(v, 0.0);
  }
  {
    // Two free coefficients over points that all share one x: singular.
    const std::vector<double> x = {2, 2, 2}, y = {1, 2, 3};
    double c[11] = {};
    const PolynomialFitRecord fit{3, 1, 0x3};
    // The normal matrix is {{3, 6}, {6, 12}} with determinant 36 - 36 = 0. Either of the two
    // singular statuses will do.
    const int16_t st = FitPolynomialSubset(&fit, c, x.data(), y.data());
    EXPECT_TRUE(st == 3 || st == 4) << st;
    PWStatus err = 0;
    FitPolynomialNormal(c, 2, PowerBasisTable, 3, x.data(), y.data(), &err);
    EXPECT_NE(err, 0);
  }
}

// Owns a matrix whose rows and columns count from 1 and frees it at the end of the scope, also
// when an ASSERT leaves early. It must stay the only owner, since a copy would dispose the same
// matrix again.
struct OneBased {
  double** m;
  OneBased(int16_t rows, int16_t cols) : m(NewMatrix(rows, cols)) {}
  ~OneBased() { DisposeMatrix(m); }
};

TEST(LinearLeastSquares, ListFaults) {
  // Entry 0 of each array is unused, so four points take five entries.
  const double x[] = {0, 1, 2, 3, 4}, y[] = {0, 1, 4, 9, 16}, sig[] = {0, 1, 1, 1, 1};
  struct Case {
    const char* what;
    std::vector<int16_t> list;  // one-based: entry 0 unused
    // Number of parameters, number of them to be fitted, and number of points. Status 7 covers
    // fewer than two points, a single parameter, and mfit above ma.
    int16_t ma, mfit, n;
    int16_t status;
  };
  const std::vector<Case> cases = {
      {"a parameter listed twice", {0, 1, 1, 0}, 3, 2, 4, 1},
      {"a parameter outside the range", {0, 1, 5, 0}, 3, 2, 4, 2},
      {"one point", {0, 1, 2}, 2, 2, 1, 7},
      {"one parameter", {0, 1}, 1, 1, 4, 7},
      {"more fitted than there are", {0, 1, 2, 3}, 2, 3, 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int16_t> list = c.list;
    // The solver appends the parameters it holds to the list, so there must be room for ma entries
    // after the unused first one.
    list.resize(size_t(c.ma) + 2);
    std::vector<double> a(size_t(c.ma) + 1);
    OneBased covar(c.ma, c.ma);
    double chi = 0;
    EXPECT_EQ(LinearLeastSquares(c.n, x, y, sig, a.data(), c.ma, list.data(), c.mfit, covar.m, &chi, PowerBasis),
              c.status);
  }
}

TEST(LinearLeastSquares, FitsThroughAListInAnyOrderAndSortsTheCovariance) {
  const double x[] = {0, 0, 1, 2, 3, 4}, y[] = {0, 1, 3, 9, 19, 33}, sig[] = {0, 1, 1, 1, 1, 1};  // 1 + 2x^2
  // Fits parameters 3 and 1, the x^2 term and the constant, in that order; parameter 2 is left out
  // and keeps its 0.
  std::vector<int16_t> list = {0, 3, 1, 0};
  double a[4] = {0, 0, 0, 0};
  OneBased covar(3, 3);
  double chi = -1;
  ASSERT_EQ(LinearLeastSquares(5, x, y, sig, a, 3, list.data(), 2, covar.m, &chi, PowerBasis), 0);
  EXPECT_NEAR(a[1], 1.0, 1e-12);
  EXPECT_EQ(a[2], 0.0);
  EXPECT_NEAR(a[3], 2.0, 1e-12);
  EXPECT_NEAR(chi, 0.0, 1e-18);
  EXPECT_EQ(list[3], 2);  // the list is completed with the held parameter
  // Covariance of (c0, c2) is (A'A)^-1 of the basis columns 1 and x^2, spread to rows 1 and 3.
  Eigen::Matrix2d ata;
  // Built from x = 0 to 4: five points, the squares add up to 30 and the fourth powers to 354. The
  // weights are all 1 and drop out.
  ata << 5, 30, 30, 354;
  const Eigen::Matrix2d cov = ata.inverse();
  // The list named parameter 3 first, so these positions also show that the covariance was put
  // back in parameter order.
  EXPECT_NEAR(covar.m[1][1], cov(0, 0), 1e-12);
  EXPECT_NEAR(covar.m[3][3], cov(1, 1), 1e-12);
  EXPECT_NEAR(covar.m[1][3], cov(0, 1), 1e-12);
  EXPECT_NEAR(covar.m[3][1], cov(0, 1), 1e-12);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(covar.m[2][k], 0.0);
    EXPECT_EQ(covar.m[k][2], 0.0);
  }
}

TEST(GaussJordan, SolvesAndInverts) {
  const double rows[3][3] = {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}};
  OneBased a(3, 3), b(3, 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a.m[r + 1][c + 1] = rows[r][c];
  b.m[1][1] = 5;
  b.m[2][1] = -2;
  b.m[3][1] = 9;
  // Works in place: b is replaced by the solution 1, 1, 2 and a by its inverse. As a check, the
  // first row gives 2 * 1 + 1 + 2 = 5.
  ASSERT_EQ(GaussJordan(a.m, 3, b.m, 1), 0);
  EXPECT_NEAR(b.m[1][1], 1, 1e-12);
  EXPECT_NEAR(b.m[2][1], 1, 1e-12);
  EXPECT_NEAR(b.m[3][1], 2, 1e-12);
  const double inverse[3][3] = {{0.75, -0.3125, -0.375}, {0.5, -0.375, -0.25}, {-1, 1, 1}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r + 1][c + 1], inverse[r][c], 1e-12);

  OneBased s(2, 2), t(2, 1);
  s.m[1][1] = 1;
  s.m[1][2] = 2;
  s.m[2][1] = 2;
  s.m[2][2] = 4;
  const int16_t st = GaussJordan(s.m, 2, t.m, 1);
  EXPECT_TRUE(st == 3 || st == 4) << st;
  // Size 0 is a valid system with nothing to solve, not a fault.
  OneBased none(0, 0);
  EXPECT_EQ(GaussJordan(none.m, 0, none.m, 0), 0);
}

TEST(PowerBasis, TableAndArrayAgree) {
  // The same powers in the two forms the solvers take: a table of functions counted from 0 and an
  // array counted from 1, so x^k is table entry k but f[k + 1].
  const double* f = PowerBasis(1.5, 11);
  for (int k = 0; k < 11; ++k) {
    EXPECT_DOUBLE_EQ(PowerBasisTable[k](1.5), std::pow(1.5, k));
    EXPECT_DOUBLE_EQ(f[k + 1], std::pow(1.5, k));
  }
}

}  // namespace

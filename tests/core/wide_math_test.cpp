/*
 * Tests 64-bit arithmetic on a signed high and an unsigned low word, and the evaluation of
 * piecewise cubics. Hand-worked tables fix the edge cases, and a seeded loop compares the word
 * operations with native int64_t results. ToInt and FromInt translate between the two forms for
 * that loop.
 */
#include "core/wide_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

// The words are joined as unsigned values, so a negative high word is not shifted as a signed
// number.
int64_t ToInt(wide w) { return int64_t((uint64_t(uint32_t(w.hi)) << 32) | w.lo); }
wide FromInt(int64_t v) { return wide{int32_t(uint64_t(v) >> 32), uint32_t(v)}; }

TEST(WideMath, ToDoubleKeepsTheFactorTwoToThe32MinusOne) {
  struct Case {
    wide w;
    double want;
  };
  // Negative values are negated first, converted and given their sign back: {-3, 0xFFFFFFFB}
  // becomes {2, 5}, then -(2 * 4294967295 + 5). Converting the words directly would give a
  // different number.
  const Case cases[] = {
      {{1, 0}, 4294967295.0},
      {{-1, 0xFFFFFFFFu}, -1.0},
      {{-1, 0}, -4294967295.0},
      {{0, 0}, 0.0},
      {{0, 7}, 7.0},
      {{2, 5}, 2.0 * 4294967295.0 + 5.0},
      {{-3, 0xFFFFFFFBu}, -(2.0 * 4294967295.0 + 5.0)},  // -(2 * 2^32 + 5)
  };
  for (const Case& c : cases) EXPECT_EQ(WideToDouble(c.w), c.want) << c.w.hi << " " << c.w.lo;
}

TEST(WideMath, EdgeCaseTable) {
  auto eq = [](wide a, int32_t hi, uint32_t lo) { return a.hi == hi && a.lo == lo; };
  EXPECT_TRUE(eq(WideMultiply(-3, 5), -1, 0xFFFFFFF1u));
  EXPECT_TRUE(eq(WideMultiply(65536, 65536), 1, 0));
  EXPECT_TRUE(eq(WideMultiply(0, -7), 0, 0));
  EXPECT_TRUE(eq(WideNegate({0, 0}), 0, 0));
  EXPECT_TRUE(eq(WideNegate({0, 1}), -1, 0xFFFFFFFFu));
  EXPECT_TRUE(eq(WideSubtract({0, 0}, {0, 1}), -1, 0xFFFFFFFFu));
  EXPECT_TRUE(eq(LongToWide(-2), -1, 0xFFFFFFFEu));
  EXPECT_TRUE(eq(LongToWide(9), 0, 9));

  const wide five{0, 5}, minusFive = WideNegate(five), minusThree = LongToWide(-3);
  EXPECT_EQ(WideLess(five, five), 0);
  EXPECT_EQ(WideLessOrEqual(five, five), 1);
  EXPECT_EQ(WideLess(minusFive, five), 1);
  EXPECT_EQ(WideLess({0, 0x80000000u}, {0, 0x7FFFFFFFu}), 0);  // low words unsigned
  // Operands of opposite sign answer 0, even -3 against 100. With equal signs the sizes decide: -3
  // against -5 gives 1 and -5 against -3 gives 0.
  EXPECT_EQ(WideMagnitudeAtMost(minusThree, LongToWide(100)), 0);
  EXPECT_EQ(WideMagnitudeAtMost(LongToWide(1), minusThree), 0);
  EXPECT_EQ(WideMagnitudeAtMost(minusFive, minusThree), 0);
  EXPECT_EQ(WideMagnitudeAtMost(minusThree, minusFive), 1);
  EXPECT_EQ(WideMagnitudeAtMost(LongToWide(3), five), 1);
  EXPECT_EQ(WideSign(minusThree), -1);
  EXPECT_EQ(WideSign({0, 0}), 0);
  EXPECT_EQ(WideSign({0, 1}), 1);
  EXPECT_EQ(WideSign({1, 0}), 1);
}

TEST(WideMath, AgreesWithNative64BitArithmetic) {
  std::mt19937 rng(7);
  const int32_t edges[] = {0, 1, -1, 65535, 65536, -65536, INT32_MAX, INT32_MIN, INT32_MIN + 1};
  for (int i = 0; i < 4000; ++i) {
    // The first 81 rounds pair the nine edge values with one another, i % 9 choosing a and i / 9
    // choosing b; random values follow.
    const int32_t a = i < 81 ? edges[i % 9] : int32_t(rng());
    const int32_t b = i < 81 ? edges[i / 9] : int32_t(rng());
    EXPECT_EQ(ToInt(WideMultiply(a, b)), int64_t(a) * b) << a << " * " << b;
    // The factors push x and y beyond 32 bits, yet both stay far below the int64_t limit, so the
    // native results cannot overflow.
    const int64_t x = int64_t(a) * 3 + b, y = int64_t(b) * 5 - a;
    EXPECT_EQ(ToInt(WideSubtract(FromInt(x), FromInt(y))), x - y);
    EXPECT_EQ(ToInt(WideNegate(FromInt(x))), -x);
    EXPECT_EQ(WideLess(FromInt(x), FromInt(y)), x < y ? 1 : 0);
    EXPECT_EQ(WideLessOrEqual(FromInt(x), FromInt(y)), x <= y ? 1 : 0);
  }
}

TEST(PiecewiseCubic, IntervalChoiceAndExtrapolation) {
  const double knots[] = {0.0, 1.0, 3.0, 6.0};
  // Interval k is c0 = k + 1, c1 = 1, c2 = 0, c3 = 0, so the value tells the interval.
  const double coef[] = {1, 1, 0, 0, 2, 1, 0, 0, 3, 1, 0, 0};
  struct Case {
    double x;
    double want;
  };
  // The polynomial runs in the distance from the interval's own knot: 2.9 lies in interval 1,
  // which starts at 1.0, so the value is 2 + 1.9.
  const Case cases[] = {
      {-2.0, 1 + -2.0},                  // below the first knot: interval 0 extrapolated
      {0.5, 1 + 0.5},   {1.0, 2 + 0.0},  // on a knot: the interval that starts there
      {2.9, 2 + 1.9},   {3.0, 3 + 0.0},
      {5.0, 3 + 2.0},   {10.0, 3 + 7.0},  // beyond the last knot: interval n - 2
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(EvalPiecewiseCubic(4, c.x, knots, coef), c.want) << c.x;

  // n = 2 always uses interval 0, whatever the further knots say.
  const double cubic[] = {1, 2, 3, 4};
  for (double x : {-1.0, 0.0, 0.5, 1.0, 9.0}) {
    // Knot 0 is 0.0, so x is already the distance from it. At 9.0 the later knots are passed, yet
    // interval 0 still applies.
    EXPECT_DOUBLE_EQ(EvalPiecewiseCubic(2, x, knots, cubic), 1 + x * (2 + x * (3 + x * 4)));
  }
  // One knot bounds no interval, so the answer is NaN, which needs isnan because it does not
  // compare equal to itself.
  EXPECT_TRUE(std::isnan(EvalPiecewiseCubic(1, 0.0, knots, cubic)));
}

}  // namespace

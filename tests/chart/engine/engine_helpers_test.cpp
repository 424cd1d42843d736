/*
 * Pins down the numeric and tick helpers of the chart engine with tables of inputs and expected
 * results. Many cases sit at an edge: overflow, NaN, zero steps, values a hair off a multiple,
 * reversed axes. Some outputs are preset to 99 or 1 to show whether a helper wrote them or left
 * them alone. The spline test owns the buffers it gets back and disposes them.
 */
#include "chart/engine/engine_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "toolbox/pwml.h"

namespace {

// Fields not set here are zero. The maximum may lie below the minimum, which makes a reversed
// axis.
AxisRecord Axis(uint32_t flags, double minimum, double maximum, double step = 1) {
  AxisRecord a;
  std::memset(&a, 0, sizeof a);
  a.flags = flags;
  a.startValue = minimum;
  a.endValue = maximum;
  a.majorStep = step;
  return a;
}

TEST(EngineNumbers, NearlyEqualIsRelativeAndExactAgainstZero) {
  struct Case {
    double a, b;
    bool equal;
  };
  // The tolerance scales with the values: 1e11 on 1e20 passes, 1e-4 on 1 does not. Zero gives no
  // scale, so 1e-9 differs from it, while 1e-301 still counts as zero.
  const Case cases[] = {
      {1e-301, 0, true},  {0, 1e-9, false},       {1, 1 + 1e-9, true}, {1, 1.0001, false},
      {-2, -2, true},     {1e-300, 0, false},     {0, 0, true},        {1e20, 1e20 + 1e11, true},
  };
  for (const Case& c : cases) EXPECT_EQ(NearlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(EngineNumbers, TruncationSaturatesAndMapsNaNToZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(TruncToInt32(-2.9), -2);
  EXPECT_EQ(TruncToInt32(2.9), 2);
  // C++ leaves converting NaN or an out-of-range double to an integer undefined, so these inputs
  // need results of their own.
  EXPECT_EQ(TruncToInt32(nan), 0);
  EXPECT_EQ(TruncToInt32(1e300), INT32_MAX);
  EXPECT_EQ(TruncToInt32(-INFINITY), INT32_MIN);
  EXPECT_EQ(TruncToInt16(40000.0), INT16_MAX);
  EXPECT_EQ(RoundHalfUpToInt32(2.5), 3);
  EXPECT_EQ(RoundHalfUpToInt32(-2.5), -2);  // add 0.5, then toward zero
  EXPECT_EQ(SaturateToInt32(int64_t(INT32_MAX) + 5), INT32_MAX);
}

TEST(EngineNumbers, RoundingToMultiplesOfAStep) {
  struct Case {
    bool up;
    double a, step, result;
    int16_t n;
  };
  // n is the number of steps in the result: 1.2 / 0.5 is 2.4, so up gives 3 and 1.5, down 2 and 1.
  // A quotient within a hair of a whole number counts as that number, so 1.0000000001 stays at 2
  // steps.
  const Case cases[] = {
      {true, 1.0000000001, 0.5, 1, 2},   {true, 1.2, 0.5, 1.5, 3},    {true, -1.2, 0.5, -0.5, -1},
      {true, 10, 2, 10, 5},              {false, 1.2, 0.5, 1, 2},     {false, 1.4999999999, 0.5, 1.5, 3},
      {false, -1.2, 0.5, -1, -2},        {false, 7, 7, 7, 1},
  };
  for (const Case& c : cases) {
    int16_t n = 99;
    const double r = c.up ? RoundUpToMultiple(c.a, c.step, &n) : RoundDownToMultiple(c.a, c.step, &n);
    EXPECT_DOUBLE_EQ(r, c.result) << c.up << " " << c.a;
    EXPECT_EQ(n, c.n) << c.up << " " << c.a;
  }
  int16_t n = 99;
  // Without a usable step the result is 0 and n is left as it was.
  EXPECT_EQ(RoundUpToMultiple(5, 1e-301, &n), 0);
  EXPECT_EQ(RoundDownToMultiple(5, 0, &n), 0);
  EXPECT_EQ(n, 99);
}

TEST(EngineNumbers, IntSqrtRoundsToTheNearestInteger) {
  struct Case {
    int32_t a, root;
  };
  // The nearest root, not the floor: 3 gives 2 since its root is 1.73. The root of INT32_MAX is
  // about 46340.95, so 46341 comes back, though its square no longer fits a signed 32-bit value.
  const Case cases[] = {{0, 0},    {1, 1},      {2, 1},      {3, 2},          {16, 4},
                        {24, 5},   {20, 4},     {1 << 30, 32768}, {2147395600, 46340},
                        {INT32_MAX, 46341}, {-9, 0}};
  for (const Case& c : cases) EXPECT_EQ(IntSqrt(c.a), c.root) << c.a;
}

TEST(EngineNumbers, LogarithmsFollowTheAxis) {
  const AxisRecord log = Axis(kAxisLogarithmic, 1, 1000), linear = Axis(0, 0, 10);
  double v = 100;
  LogIfLogAxis(&v, &log);
  EXPECT_DOUBLE_EQ(v, 2);
  PowIfLogAxis(&v, &log);
  EXPECT_DOUBLE_EQ(v, 100);
  LogIfLogAxis(&v, &linear);
  PowIfLogAxis(&v, &linear);
  EXPECT_EQ(v, 100);
  EXPECT_DOUBLE_EQ(SafeLog10(1000), 3);
  EXPECT_TRUE(std::isnan(SafeLog10(0)));
  EXPECT_TRUE(std::isnan(SafeLog10(-1)));

  struct Snap {
    double value, reference, result;
  };
  // Both the value and its ratio to the reference must be small. 1e-9 against 1e-8 is a tenth and
  // stays; 1e-7 against 100 stays too, although its ratio is 1e-9.
  const Snap snaps[] = {{1e-9, 1, 0}, {1e-9, 1e-8, 1e-9}, {-5e-9, 2, 0}, {1e-7, 100, 1e-7}};
  for (const Snap& s : snaps) {
    double x = s.value;
    SnapNearZero(&x, s.reference);
    EXPECT_EQ(x, s.result) << s.value << " " << s.reference;
  }
  EXPECT_EQ(AbsoluteValue(-0.0), 0.0);
  EXPECT_EQ(AbsoluteValue(-3), 3);
  EXPECT_EQ(MaxInt(-4, -7), -4);
}

TEST(EngineNumbers, NaturalCubicSplineCoefficients) {
  const double x[] = {0, 1, 2}, y[] = {0, 1, 0};
  OSErr error = 1;
  Ptr rows = CubicSplineCoefficients(3, x, y, &error);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(error, noErr);
  // A row holds a, b, c, d of a + b*t + c*t^2 + d*t^3, with t counted from the row's knot. Row 0
  // at t = 1 gives 0 + 1.5 - 0.5 = 1, the next y.
  const double expected[3][4] = {{0, 1.5, 0, -0.5}, {1, 0, -1.5, 0.5}, {0, 1, 1, 0}};
  const double* got = reinterpret_cast<const double*>(rows);
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(got[4 * j + k], expected[j][k]) << j << "," << k;
  pwml_DisposePtr(rows);

  // Uneven steps: the interval polynomials meet at the knots with equal slopes.
  const double x2[] = {0, 1, 3, 4}, y2[] = {2, -1, 5, 0};
  rows = CubicSplineCoefficients(4, x2, y2, &error);
  ASSERT_NE(rows, nullptr);
  got = reinterpret_cast<const double*>(rows);
  // Four knots make three intervals. Stopping after two keeps the slope comparison off the last
  // row, which starts no interval.
  for (int j = 0; j < 2; ++j) {
    const double* r = got + 4 * j;
    const double h = x2[j + 1] - x2[j];
    EXPECT_NEAR(r[0] + r[1] * h + r[2] * h * h + r[3] * h * h * h, y2[j + 1], 1e-12) << j;
    EXPECT_NEAR(r[1] + 2 * r[2] * h + 3 * r[3] * h * h, got[4 * (j + 1) + 1], 1e-12) << j;
  }
  EXPECT_EQ(got[2], 0);  // natural ends
  pwml_DisposePtr(rows);

  EXPECT_EQ(CubicSplineCoefficients(0, x, y, &error), nullptr);
  EXPECT_EQ(error, paramErr);
}

TEST(EngineTicks, FirstTickValueOfAnchoredAxes) {
  struct Case {
    uint32_t flags;
    double minimum, maximum, step, first;
  };
  // Anchored ticks start at a multiple of the step, not at the minimum: 3 with step 2 starts at 2,
  // or at 4 when the axis runs down.
  const Case cases[] = {
      {kAxisAnchoredTicks, 0.5, 10, 2, 0},    {kAxisAnchoredTicks, 3, 10, 2, 2},
      {kAxisAnchoredTicks, -3, 10, 2, -2},    {kAxisAnchoredTicks, 3, -10, 2, 4},  // reversed
      {0, 3, 10, 2, 0},
  };
  for (const Case& c : cases) {
    const AxisRecord a = Axis(c.flags, c.minimum, c.maximum, c.step);
    double v = 99;
    FirstTickValue(&a, &v);
    EXPECT_DOUBLE_EQ(v, c.first) << c.minimum << " " << c.maximum;
  }
}

TEST(EngineTicks, SkippingTicksBelowTheMinimum) {
  struct Case {
    const char* name;
    uint32_t flags;
    double minimum, base, step, offset;
    int16_t result;
  };
  const uint32_t anchored = kAxisAnchoredTicks, log = kAxisAnchoredTicks | kAxisLogarithmic;
  // The offset grows by whole steps until base + offset passes the minimum: 2, 4, then 6 for a
  // minimum of 5. On a log axis log10(9), about 0.954, is past 0.5 but short of 0.99.
  const Case cases[] = {
      {"linear up", anchored, 5, 0, 2, 6, 0},
      {"linear up from past the minimum", anchored, 5, 6, 2, 0, 0},
      {"linear down", anchored, 5, 10, -2, -6, 0},
      {"linear step 0 ends at once", anchored, 5, 0, 0, 0, 0},
      {"flag clear", 0, 5, 0, 2, 0, 0},
      {"log up, first entry", log, 0.5, 0, 1, std::log10(9.0), 9},
      {"log up, whole decade", log, 0.99, 0, 1, 0, 0},
      {"log up from a higher base", log, 1.96, 1, 1, 0, 0},
      {"log down, first entry", log, 0.5, 0, -1, 0, 1},
      {"log down, whole decade", log, -1, 0, -1, 0, 10},
  };
  for (const Case& c : cases) {
    const AxisRecord a = Axis(c.flags, c.minimum, 100);
    double offset = 0;
    EXPECT_EQ(SkipTicksBelowMinimum(&a, c.base, &offset, c.step), c.result) << c.name;
    EXPECT_NEAR(offset, c.offset, 1e-15) << c.name;
  }
  // Steps far too small for the distance neither hang nor leave the offset short of the minimum.
  const AxisRecord a = Axis(anchored, 1e300, 1e301);
  double offset = 0;
  // The step count, 1e300 / 1e-300, is beyond the range of a double.
  EXPECT_EQ(SkipTicksBelowMinimum(&a, 0, &offset, 1e-300), 0);
  EXPECT_EQ(offset, 0);  // the walk cannot be counted
  const AxisRecord b = Axis(anchored, 1e9, 1e10);
  EXPECT_EQ(SkipTicksBelowMinimum(&b, 0, &offset, 0.5), 0);
  // Two billion steps reach 1e9 exactly, and the offset must lie past it, by one more step at
  // most.
  EXPECT_GT(offset, 1e9);
  EXPECT_LE(offset, 1e9 + 0.5);
}

TEST(EnginePredicates, ChartTypesAndScriptOpcodes) {
  struct Case {
    bool (*test)(int16_t);
    const char* name;
    std::vector<int16_t> yes, no;
  };
  // The predicates overlap: 66 is horizontal, variation and stacked at once. The step tests ignore
  // the sign, so -10 passes like 10.
  const Case cases[] = {
      {IsHorizontalBarType, "horizontal", {1, 17, 64, 66, 71, 73}, {0, 2, 18, 65, 72}},
      {IsVariationChartType, "variation", {63, 64, 65, 66}, {62, 67}},
      {IsStackedBarType, "stacked", {17, 18, 65, 66, 69, 72, 73}, {68, 1, 70, 71}},
      {IsDataStep, "data step", {10, 22, -10, -22, 15}, {9, 23, -23, 0}},
      {IsAxisStep, "axis step", {1, 3, -1, -3}, {0, 4, -4}},
  };
  for (const Case& c : cases) {
    for (int16_t v : c.yes) EXPECT_TRUE(c.test(v)) << c.name << " " << v;
    for (int16_t v : c.no) EXPECT_FALSE(c.test(v)) << c.name << " " << v;
  }
}

}  // namespace

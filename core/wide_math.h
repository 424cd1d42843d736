#pragma once
// Signed 64-bit values in the Toolbox's two-word form, for the exact products and comparisons of
// 32-bit coordinates, and evaluation of piecewise cubic curves.
#include <cstddef>
#include <cstdint>

struct wide {
  int32_t hi;
  uint32_t lo;
};
static_assert(sizeof(wide) == 8 && offsetof(wide, hi) == 0 && offsetof(wide, lo) == 4);

// Note the factor: high * 4294967295 + low, not high * 2^32 + low. Callers' stored results depend
// on it.
double WideToDouble(wide w);
wide LongToWide(int32_t v);
int16_t WideSign(wide w);
int16_t WideLess(wide a, wide b);
int16_t WideLessOrEqual(wide a, wide b);
// False when the signs differ; otherwise compares the magnitudes.
int16_t WideMagnitudeAtMost(wide a, wide b);
wide WideMultiply(int32_t a, int32_t b);
wide WideSubtract(wide a, wide b);
wide WideNegate(wide w);

// n knots x0 < x1 < ..., interval k using coefficients 4k .. 4k + 3 (c0 + d(c1 + d(c2 + d c3))).
// Outside the knots the first or last interval is extrapolated; fewer than two knots give NaN.
double EvalPiecewiseCubic(int16_t n, double x, const double* knots, const double* coefficients);

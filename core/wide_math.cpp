/*
 * Does 64-bit signed arithmetic on a signed high and an unsigned low 32-bit half, and evaluates
 * piecewise cubics. Sums run on unsigned halves, where wrapping is defined, with borrows carried
 * by hand.
 */
#include "core/wide_math.h"

#include <limits>

wide WideNegate(wide w) {
  wide r;
  r.lo = 0u - w.lo;
  // The high half loses one more when the low half is not zero: {0, 5} becomes {-1, 0xFFFFFFFB}.
  r.hi = int32_t(0u - uint32_t(w.hi) - (w.lo != 0 ? 1u : 0u));
  return r;
}

double WideToDouble(wide w) {
  if (w.hi >= 0) return double(w.hi) * 4294967295.0 + double(w.lo);
  const wide m = WideNegate(w);
  // The magnitude of the most negative value keeps its sign bit; read it unsigned.
  return -(double(uint32_t(m.hi)) * 4294967295.0 + double(m.lo));
}

wide LongToWide(int32_t v) { return wide{v < 0 ? -1 : 0, uint32_t(v)}; }

int16_t WideSign(wide w) {
  if (w.hi < 0) return -1;
  return (w.hi != 0 || w.lo != 0) ? 1 : 0;
}

int16_t WideLess(wide a, wide b) {
  if (a.hi != b.hi) return a.hi < b.hi;
  return a.lo < b.lo;
}

int16_t WideLessOrEqual(wide a, wide b) {
  if (a.hi != b.hi) return a.hi < b.hi;
  return a.lo <= b.lo;
}

int16_t WideMagnitudeAtMost(wide a, wide b) {
  // Values of opposite sign answer 0 whatever their sizes; zero counts as positive.
  if ((a.hi < 0) != (b.hi < 0)) return 0;
  if (a.hi < 0) {
    a = WideNegate(a);
    b = WideNegate(b);
  }
  return WideLessOrEqual(a, b);
}

wide WideMultiply(int32_t a, int32_t b) {
  const bool negative = (a < 0) != (b < 0);
  // Negating as unsigned gives the most negative value its true magnitude, 0x80000000.
  const uint32_t ma = a <= 0 ? 0u - uint32_t(a) : uint32_t(a);
  const uint32_t mb = b <= 0 ? 0u - uint32_t(b) : uint32_t(b);
  // Four 16 x 16 partial products, summed column by column with their carries.
  const uint32_t al = ma & 0xFFFF, ah = ma >> 16, bl = mb & 0xFFFF, bh = mb >> 16;
  const uint32_t ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
  const uint32_t mid = (ll >> 16) + (lh & 0xFFFF) + (hl & 0xFFFF);
  wide r;
  r.lo = (ll & 0xFFFF) | (mid << 16);
  r.hi = int32_t(hh + (lh >> 16) + (hl >> 16) + (mid >> 16));
  return negative ? WideNegate(r) : r;
}

wide WideSubtract(wide a, wide b) {
  wide r;
  r.lo = a.lo - b.lo;
  // {1, 0} less {0, 1} borrows and gives {0, 0xFFFFFFFF}.
  r.hi = int32_t(uint32_t(a.hi) - uint32_t(b.hi) - (a.lo < b.lo ? 1u : 0u));
  return r;
}

double EvalPiecewiseCubic(int16_t n, double x, const double* knots, const double* coefficients) {
  // Fewer than two knots make no interval: there are no coefficients to read.
  if (n < 2 || !knots || !coefficients) return std::numeric_limits<double>::quiet_NaN();
  // An x on an inner knot uses the interval starting there; x outside the knots extends the first
  // or last cubic. With knots 0, 1, 3 and x = 1, i ends at 2 and d is 0.
  int i = 1;
  while (i < n - 1 && !(knots[i] > x)) ++i;
  const double d = x - knots[i - 1];
  const double* c = coefficients + 4 * (i - 1);
  return c[0] + d * (c[1] + d * (c[2] + d * c[3]));
}

/*
 * Small helpers for building charts: saturating conversions, rounding to steps, tick starts,
 * spline coefficients and tests on chart types and opcodes. They keep no changing state between
 * calls. The axis functions read the record's fields through byte copies and let its flags decide
 * between logarithmic and linear values, or between anchored ticks and a start at 0.
 */
#include "chart/engine/engine_helpers.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "toolbox/pwml.h"

namespace {

// The axis record keeps its maximum at byte 40 and its minimum at byte 56.
double AxisMaximum(const AxisRecord* axis) {
  double v;
  std::memcpy(&v, reinterpret_cast<const char*>(axis) + offsetof(AxisRecord, endValue), sizeof v);
  return v;
}
double AxisMinimum(const AxisRecord* axis) {
  double v;
  std::memcpy(&v, reinterpret_cast<const char*>(axis) + offsetof(AxisRecord, startValue), sizeof v);
  return v;
}
uint32_t AxisFlags(const AxisRecord* axis) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const char*>(axis) + offsetof(AxisRecord, flags), sizeof v);
  return v;
}

// The most steps SkipTicksBelowMinimum tries to walk one by one; for a longer distance it jumps
// first.
constexpr double kMaxTickWalk = 1e6;

template <class T>
T Truncate(double x) {
  // NaN and the range are tested first because converting such a double to an integer is undefined
  // in C++. For int16_t, 40000 becomes 32767 and -2.9 becomes -2.
  if (std::isnan(x)) return 0;
  if (x >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  if (x <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  return T(x);
}

}  // namespace

int32_t TruncToInt32(double x) { return Truncate<int32_t>(x); }
int16_t TruncToInt16(double x) { return Truncate<int16_t>(x); }

int32_t SaturateToInt32(int64_t x) {
  if (x > INT32_MAX) return INT32_MAX;
  if (x < INT32_MIN) return INT32_MIN;
  return int32_t(x);
}

double AbsoluteValue(double x) { return x > 0 ? x : -x; }

int32_t MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }

// n receives the number of steps in the result: 7 with step 2 gives 8 and n = 4, while 6 stays 6
// with n = 3. A step below 1e-300 gives 0 and leaves n untouched.
double RoundUpToMultiple(double a, double step, int16_t* n) {
  if (step < 1e-300) return 0;
  *n = TruncToInt16(a / step);
  const double d = *n * step;
  if (NearlyEqual(d, a)) return d;
  *n = int16_t(*n + 1);
  return d + step;
}

double RoundDownToMultiple(double a, double step, int16_t* n) {
  if (step < 1e-300) return 0;
  const double q = a / step;
  *n = TruncToInt16(q);
  // A quotient just under 3 through rounding would be truncated to 2 and lose a whole step; this
  // puts it back.
  if (NearlyEqual(q - *n, 1)) *n = int16_t(*n + 1);
  return *n * step;
}

void LogIfLogAxis(double* value, const AxisRecord* axis) {
  if (AxisFlags(axis) & kAxisLogarithmic) *value = std::log10(*value);
}

void PowIfLogAxis(double* value, const AxisRecord* axis) {
  if (AxisFlags(axis) & kAxisLogarithmic) *value = std::pow(10.0, *value);
}

double SafeLog10(double x) {
  return x > 0 ? std::log10(x) : std::numeric_limits<double>::quiet_NaN();
}

// Both tests must hold, so a small value survives beside an equally small reference: 1e-17 beside
// 1 becomes 0, 1e-9 beside 1e-9 stays.
void SnapNearZero(double* value, double reference) {
  const double m = std::fabs(*value);
  if (m < 1e-8 && m < 0.01 * std::fabs(reference)) *value = 0;
}

int32_t IntSqrt(int32_t a) {
  if (a <= 0) return 0;
  int k = 0;
  // k counts the base-4 digits of a, which equals the number of binary digits in the whole part of
  // its root.
  for (uint32_t t = uint32_t(a); t; t >>= 2) ++k;
  uint32_t shifted = uint32_t(a);
  while (shifted < 0x40000000u) shifted <<= 2;
  // The square root reads the bit pattern as an unsigned 2.30 value.
  const uint32_t c = uint32_t(pwml_FracSqrt(Fract(shifted))) >> (30 - k);
  // c is twice the root, cut to a whole number, so its lowest bit rounds to the nearest: 7 gives c
  // = 5 and the answer 3.
  return int32_t(c / 2 + (c & 1));
}

// Fits a cubic curve with zero curvature at both ends. Row j of the result gives y = r[0] + r[1] h
// + r[2] h^2 + r[3] h^3 at distance h from x[j]; only rows 0 to n - 2 describe segments.
// Neighbouring x values must differ, since their distance divides, and the caller owns the block.
// For (0, 0), (1, 1), (2, 0) the inner c is -6 / 4 = -1.5 and row 0 becomes 0, 1.5, 0, -0.5.
Ptr CubicSplineCoefficients(int16_t n, const double* x, const double* y, OSErr* error) {
  *error = noErr;
  if (n < 1 || !x || !y) {
    *error = paramErr;
    return nullptr;
  }
  Ptr block = pwml_NewPtr(Size(n) * 4 * Size(sizeof(double)));
  if (!block) {
    *error = pwml_MemError() ? pwml_MemError() : memFullErr;
    return nullptr;
  }
  // Rows of (sub-diagonal, diagonal, super-diagonal, right-hand side); the block never moves.
  auto row = [block](int j) { return reinterpret_cast<double*>(block) + 4 * j; };
  auto set = [&](int j, double a, double b, double c, double d) {
    double* r = row(j);
    r[0] = a, r[1] = b, r[2] = c, r[3] = d;
  };
  set(0, 1, 1, 0, 0);
  for (int j = 1; j <= n - 2; ++j) {
    const double h0 = x[j] - x[j - 1], h1 = x[j + 1] - x[j];
    set(j, h0, 2 * (x[j + 1] - x[j - 1]), h1,
        3 * (y[j + 1] - y[j]) / h1 - 3 * (y[j] - y[j - 1]) / h0);
  }
  set(n - 1, 0, 1, 1, 0);
  for (int j = 1; j <= n - 2; ++j) {
    double* r = row(j);
    const double* p = row(j - 1);
    r[1] -= p[2] * r[0] / p[1];
    r[3] -= r[0] * p[3] / p[1];
  }
  // The row below already holds its solved c: it is not divided by its diagonal again, which
  // would bend the curve at every inner knot but the last.
  for (int j = n - 2; j >= 1; --j) {
    double* r = row(j);
    const double* q = row(j + 1);
    r[3] = (r[3] - q[3] * r[2]) / r[1];
  }
  // c(0) and c(n - 1) are the zero right-hand sides of the end rows.
  for (int j = 0; j <= n - 2; ++j) {
    // Rows are overwritten in ascending order, because segment j still needs the solved c of row j
    // + 1.
    const double h = x[j + 1] - x[j];
    const double c0 = j == 0 ? 0 : row(j)[3];
    const double c1 = j + 1 == n - 1 ? 0 : row(j + 1)[3];
    set(j, y[j], (y[j + 1] - y[j]) / h - h * (c1 + 2 * c0) / 3, c0, (c1 - c0) / (3 * h));
  }
  return block;
}

void FirstTickValue(const AxisRecord* axis, double* value) {
  if (!(AxisFlags(axis) & kAxisAnchoredTicks)) {
    *value = 0;
    return;
  }
  double step;
  std::memcpy(&step, reinterpret_cast<const char*>(axis) + offsetof(AxisRecord, majorStep),
              sizeof step);
  const double minimum = AxisMinimum(axis);
  // With minimum 7 and step 2, t is 9 / 2 cut to 4, so the first tick is 6, or 8 on a reversed
  // axis. The subtraction is done in 64 bits because t may sit at the smallest int32.
  const int32_t t = TruncToInt32((minimum + step) / step);
  const bool reversed = AxisMaximum(axis) < minimum;
  *value = double(reversed ? t : int64_t(t) - 1) * step;
}

double LogDecadeOffset(int index) {
  static const double kOffsets[11] = {0,
                                      std::log10(9.0),
                                      std::log10(8.0),
                                      std::log10(7.0),
                                      std::log10(6.0),
                                      std::log10(5.0),
                                      std::log10(4.0),
                                      std::log10(3.0),
                                      std::log10(2.0),
                                      0,
                                      0};
  return index >= 0 && index <= 10 ? kOffsets[index] : 0.0;
}

int16_t SkipTicksBelowMinimum(const AxisRecord* axis, double base, double* offset, double step) {
  const uint32_t flags = AxisFlags(axis);
  if (!(flags & kAxisAnchoredTicks)) return 0;
  const double minimum = AxisMinimum(axis);
  if (!(flags & kAxisLogarithmic)) {
    // A zero step would never leave the minimum behind, and a step too small for the distance
    // would take too long: the offset stays, or jumps close before the walk.
    if (step == 0 || std::isnan(step)) return 0;
    const double steps = (minimum - (base + *offset)) / step;
    if (!std::isfinite(steps)) return 0;
    // The jump stops short of the minimum and leaves the last steps to the loop. With base and
    // offset 0, minimum 7 and step 2 there is no jump, and the walk ends at 8, the first value
    // beyond.
    if (steps > kMaxTickWalk) *offset += std::trunc(steps - 1) * step;
    while (step > 0 ? base + *offset <= minimum : base + *offset >= minimum) {
      const double next = *offset + step;
      if (next == *offset) break;  // the step is lost in the offset's magnitude
      *offset = next;
    }
    return 0;
  }
  int i = 1;
  if (step > 0) {
    while (i < 10 && base + LogDecadeOffset(i) <= minimum) ++i;
    *offset += LogDecadeOffset(i);
    return int16_t(10 - i);
  }
  while (i < 10 && base + LogDecadeOffset(10 - i) >= minimum) ++i;
  *offset += LogDecadeOffset(10 - i);
  return int16_t(i);
}

bool IsHorizontalBarType(int16_t type) {
  switch (type) {
    case 1: case 17: case 64: case 66: case 71: case 73: return true;
    default: return false;
  }
}

bool IsVariationChartType(int16_t type) { return type >= 63 && type <= 66; }

bool IsStackedBarType(int16_t type) {
  switch (type) {
    // 17, 66 and 73 also pass IsHorizontalBarType, so the two tests do not exclude each other.
    case 17: case 18: case 65: case 66: case 69: case 72: case 73: return true;
    default: return false;
  }
}

bool IsDataStep(int16_t opcode) {
  // The sign is ignored, so -12 counts like 12; in int even -32768 has an absolute value.
  const int m = std::abs(int(opcode));
  return m >= 10 && m <= 22;
}

bool IsAxisStep(int16_t opcode) {
  const int m = std::abs(int(opcode));
  return m >= 1 && m <= 3;
}

// The polynomial, exponential, power and spline kinds of the curve fits.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/curve_fit.h"
#include "chart/engine/engine_helpers.h"
#include "data/least_squares_line.h"
#include "data/polynomial_least_squares.h"
#include "platform/bytes.h"

namespace {

constexpr char kCarriageReturn = 13;
// For |b| below this limit the factor exp(b) stays between roughly 1e-99 and 1e99 and is printed
// as a number; larger values of b stay inside the printed exponent.
constexpr double kExponentTextLimit = 228.0;

// The head is a byte offset added to the block's current address. The pointer holds only while the
// block stays put, so computations take it under LockedValues; null when the list has no handle.
double* Values(FillHandleControl* list) {
  Handle h = GetFillHandle(list);
  return h ? reinterpret_cast<double*>(*h + list->head) : nullptr;
}

// Locks the buffers of the values for the duration of a computation.
class LockedValues {
 public:
  // Lists without a handle are skipped here and in the destructor, so x(), y() or t() can still be
  // null. Pointers taken from this object must not outlive it.
  explicit LockedValues(FitContext* context) : context_(context) {
    for (FillHandleControl* list : Lists())
      if (list->handle) pwml_HLock(list->handle);
  }
  ~LockedValues() {
    for (FillHandleControl* list : Lists())
      if (list->handle) pwml_HUnlock(list->handle);
  }
  double* x() { return Values(&context_->xValues); }
  double* y() { return Values(&context_->yValues); }
  double* t() { return Values(&context_->pointNumbers); }

 private:
  std::array<FillHandleControl*, 3> Lists() {
    return {&context_->xValues, &context_->yValues, &context_->pointNumbers};
  }
  FitContext* context_;
};

// A copy of the stored result of at least length bytes, or false.
bool ReadResult(FitContext* context, void* out, int32_t length) {
  // The record is copied out while the results are locked, so no caller keeps a pointer into the
  // block. A record shorter than length counts as missing and leaves out untouched.
  if (!context->results) return false;
  pwml_HLock(context->results);
  Ptr at = GetSeriesFitRecord(context);
  const bool found = at && SeriesFitRecordSize(context) >= length;
  if (found) std::memcpy(out, at, size_t(length));
  pwml_HUnlock(context->results);
  return found;
}

// Zero counts as positive, so the result is never 0.
double SignOf(double v) { return v >= 0 ? 1.0 : -1.0; }

// Squared correlation between measured and fitted values. With deviations -1, 0, 1 in both, c, ssf
// and sst are each 2, giving 4 / 4 = 1.
double FitRSquared(double c, double ssf, double sst) { return c * c / (ssf * sst); }

double MeanOfY(const double* y, int16_t n) { return MeanOf(y, n); }

// Steps 3 and 4 common to the kinds: the text as record -102, then the result when there is one.
PWStatus StoreTextAndResult(FitContext* context, const void* result, int32_t length) {
  // A positive status stops here, before a result is written; zero and negative ones go on. A null
  // result stores the text alone.
  const PWStatus stored = StoreFitEquation(context);
  if (stored > 0) return stored;
  if (!result) return kStatusOK;
  return PutSeriesFitRecord(context, result, length);
}

// Builds the text by chained calls. The first non-zero status sticks and turns the later calls
// into no-ops, so a chain needs one check, at End().
struct Appender {
  FillHandleControl* text;
  int16_t decimals;
  PWStatus status = kStatusOK;

  Appender& S(int16_t id) {
    if (!status) status = AppendEngineString(text, id);
    return *this;
  }
  Appender& N(double v) {
    if (!status) status = AppendNumberText(text, &v, 0, 0, decimals);
    return *this;
  }
  // AppendNumberText reads its number through a pointer to double, so the integer is widened into
  // a local first.
  Appender& I(int32_t k) {
    const double v = k;
    if (!status) status = AppendNumberText(text, &v, kFitIntegerFormat, 0, decimals);
    return *this;
  }
  Appender& C(char c) {
    if (!status) status = AppendChar(text, &c);
    return *this;
  }
  // The closing NUL is added only when each earlier append succeeded; otherwise the first error
  // comes back.
  PWStatus End() {
    if (!status) status = AppendNul(text);
    return status;
  }
};

}  // namespace

// --- Polynomial ---

PWStatus PolynomialFit(FitContext* context) {
  // The order indexes the fixed coefficient array here and in the evaluators, so it is checked
  // before anything uses it.
  const int16_t order = context->settings.order;
  if (order < 0 || order > kFitMaxOrder) return kStatusFitNotComputed;
  // 1.
  double coefficients[kFitCoefficientCount] = {};
  const int16_t n = context->count;
  PWStatus solver = kStatusOK;
  {
    // The inner scope ends the lock as soon as the solver is done; PolynomialGoodness takes its
    // own lock later.
    LockedValues values(context);
    // 2.
    const int16_t terms = order < n ? int16_t(order + 1) : n;
    // 3.
    if (context->settings.termMask == kFitAllTerms) {
      // The number of terms cannot exceed the number of points: order 5 with 3 points solves 3
      // terms, and coefficients 3 to 5 keep the zeros they were initialized with.
      FitPolynomialNormal(coefficients, terms, PowerBasisTable, n, values.x(), values.y(), &solver);
    } else {
      const PolynomialFitRecord record{n, order, context->settings.termMask};
      solver = FitPolynomialSubset(&record, coefficients, values.x(), values.y());
    }
  }
  // 4.
  if (solver) return kStatusFitNotComputed;
  // 5.
  Handle goodness = pwml_NewHandleClear(Size((order + 1) * sizeof(double)));
  // One double per coefficient: slot 0 takes R squared, slot k the correlation of the k-th power
  // with the other variable.
  if (!goodness) return kStatusFitNotComputed;
  // 6.
  if (PolynomialGoodness(context, coefficients, goodness)) {
    pwml_DisposeHandle(goodness);
    return kStatusFitNotComputed;
  }
  // 7.
  const PWStatus text = PolynomialEquationText(context, coefficients, goodness);
  // Released before the status is looked at, so the success and the error path both free it.
  pwml_DisposeHandle(goodness);
  if (text) return text;
  // 8.
  return StoreTextAndResult(context, coefficients, sizeof coefficients);
}

// Tabulates the powers of x once, then uses the table twice: to compute the fitted values for R
// squared, and to correlate each power with y. The caller's goodness handle must already hold
// order + 1 doubles.
PWStatus PolynomialGoodness(FitContext* context, const double* a, Handle goodness) {
  const int16_t order = context->settings.order;
  const int16_t n = context->count;
  // 1.
  Handle powers = order > 0 ? pwml_NewHandleClear(Size(order) * Size(n) * sizeof(double)) : nullptr;
  // Order 0 needs no table, so a null handle is an error only for higher orders.
  if (order > 0 && !powers) return kStatusFitNotComputed;
  LockedValues values(context);
  const double* x = values.x();
  const double* y = values.y();
  if (powers) pwml_HLock(powers);
  double* p = powers ? reinterpret_cast<double*>(*powers) : nullptr;
  // Row k holds x to the power k + 1, each row being the previous one times x. With n = 4 and x[1]
  // = 3, p[1] = 3, p[5] = 9 and p[9] = 27.
  for (int16_t k = 0; k < order; ++k)
    for (int16_t i = 0; i < n; ++i) p[k * n + i] = k == 0 ? x[i] : p[(k - 1) * n + i] * x[i];
  pwml_HLock(goodness);
  double* g = reinterpret_cast<double*>(*goodness);
  // 2.
  const double yMean = MeanOfY(y, n);
  // 3.
  double sst = 0, ssf = 0, c = 0;
  for (int16_t i = 0; i < n; ++i) {
    double fitted = a[0];
    // Row k - 1 belongs to coefficient k, because the constant term has no row.
    for (int16_t k = 1; k <= order; ++k) fitted += a[k] * p[(k - 1) * n + i];
    sst += (y[i] - yMean) * (y[i] - yMean);
    ssf += (fitted - yMean) * (fitted - yMean);
    c += (y[i] - yMean) * (fitted - yMean);
  }
  g[0] = FitRSquared(c, ssf, sst);
  // 4.
  for (int16_t k = 1; k <= order; ++k) {
    const double* row = p + (k - 1) * n;
    const double mean = MeanOf(row, n);
    double v = 0, ck = 0;
    for (int16_t i = 0; i < n; ++i) {
      const double d = row[i] - mean;
      v += d * d;
      ck += d * (y[i] - yMean);
    }
    // The square root loses the direction of the relation, so the sign of ck is put back. Row
    // deviations -1, 0, 1 against y deviations 2, 0, -2 give v = 2, ck = -4, sst = 8, and
    // therefore -sqrt(16 / 2 / 8) = -1.
    g[k] = SignOf(ck) * std::sqrt(ck * ck / v / sst);
  }
  pwml_HUnlock(goodness);
  // 5.
  if (powers) pwml_DisposeHandle(powers);
  return kStatusOK;
}

// Terms run from the highest power down to the constant, followed by R squared and one correlation
// line per power. Powers 1 and 0 are written apart since they carry no exponent. The direction
// setting picks the strings for the variable and changes no number.
PWStatus PolynomialEquationText(FitContext* context, const double* a, Handle goodness) {
  const int16_t order = context->settings.order;
  const bool inX = context->settings.direction != 0;
  double g[kFitCoefficientCount] = {};
  // The goodness values are copied out before any text is appended: the handle is not locked here,
  // and growing the text can move memory.
  std::memcpy(g, *goodness, size_t(order + 1) * sizeof(double));
  Appender t{&context->equationText, context->settings.decimals};
  // 1.
  t.S(inX ? kFitStringFx : kFitStringFy);
  // 2.
  for (int16_t k = order; k >= 2; --k)
    t.N(a[k]).S(inX ? kFitStringPowerOfX : kFitStringPowerOfY).I(k).S(kFitStringPlus);
  // 3.
  if (order >= 1) t.N(a[1]).S(inX ? kFitStringTimesX : kFitStringTimesY).S(kFitStringPlus);
  // 4.
  t.N(a[0]).C(kCarriageReturn).C(kCarriageReturn).S(kFitStringR).S(kFitStringSquaredEquals).N(g[0]);
  // 5.
  for (int16_t k = order; k >= 1; --k)
    t.C(kCarriageReturn)
        .S(inX ? kFitStringCorrX : kFitStringCorrY)
        .I(k)
        .S(inX ? kFitStringCorrEndY : kFitStringCorrEndX)
        .N(g[k])
        .C(',');
  // 6.
  return t.End();
}

// Horner's scheme from the highest coefficient down: for a = {1, 2, 3} and x = 2, v goes 3, 8, 17.
// Without a stored result *y keeps its old value.
void PolynomialEvaluate(FitContext* context, double* x, double* y, int16_t) {
  double a[kFitCoefficientCount];
  const int16_t order = context->settings.order;
  // The fit stores the whole array whatever the order, so the full size can be demanded here.
  if (order < 0 || order > kFitMaxOrder || !ReadResult(context, a, sizeof a)) return;
  double v = a[order];
  for (int16_t k = int16_t(order - 1); k >= 0; --k) v = v * *x + a[k];
  *y = v;
}

// Horner's scheme on the derivative: for a = {1, 2, 3} and x = 2, s starts at 2 * 3 = 6 and
// becomes 1 * 2 + 2 * 6 = 14, which equals 2 + 6x. Without a stored result *slope is left alone.
int16_t PolynomialSlope(FitContext* context, double x, double* slope) {
  double a[kFitCoefficientCount];
  const int16_t order = context->settings.order;
  if (order < 0 || order > kFitMaxOrder || !ReadResult(context, a, sizeof a)) return 0;
  if (order == 0) {
    *slope = 0;
    return 0;
  }
  double s = order * a[order];
  for (int16_t k = int16_t(order - 1); k >= 1; --k) s = k * a[k] + x * s;
  *slope = s;
  return 0;
}

// --- Exponential and power ---

PWStatus ExponentialFit(FitContext* context) {
  // Slope m first, then intercept b, of the line ln y = m * x + b. The evaluator, the slope and
  // the text all rely on this order.
  double result[2] = {};
  double r2 = 0;
  // 1.
  if (!context->nonPositiveY) {
    int16_t status = 0;
    LockedValues values(context);
    double* y = values.y();
    // The logarithms replace the y values in the context's own buffer, so code that runs after
    // this fit no longer finds the raw data there. The nonPositiveY test above keeps log within
    // its domain.
    for (int16_t i = 0; i < context->count; ++i) y[i] = std::log(y[i]);
    r2 = LinearRegression(0.0, &result[1], &result[0], context->count, values.x(), y, &status);
    if (status) return kStatusFitNotComputed;
  }
  // 3.
  if (PWStatus s = ExponentialEquationText(context, result, r2)) return s;
  // 4. Non-positive data keep no result, so no curve is drawn from numbers never computed.
  return StoreTextAndResult(context, context->nonPositiveY ? nullptr : result, sizeof result);
}

// Non-positive data get a fixed message, and result and r2 are then not read. Otherwise m, b and R
// squared are written out.
PWStatus ExponentialEquationText(FitContext* context, const double* result, double r2) {
  Appender t{&context->equationText, context->settings.decimals};
  if (context->nonPositiveY) return t.S(kFitStringExpNonPositive).End();
  const bool inX = context->settings.direction != 0;
  const double m = result[0], b = result[1];
  t.S(inX ? kFitStringFx : kFitStringFy);
  // With b = 0.693 the text gets the factor 2; with b = 300 the factor would be near 1.9e130, so b
  // itself is written, followed by a plus sign and m.
  if (std::fabs(b) < kExponentTextLimit)
    t.N(std::exp(b)).S(kFitStringExp);
  else
    t.S(kFitStringExp).N(b).S(kFitStringPlus);
  return t.N(m)
      .S(inX ? kFitStringExpX : kFitStringExpY)
      .C(kCarriageReturn)
      .S(kFitStringRSquared)
      .N(r2)
      .End();
}

// Leaves *y unchanged when no result is stored, which is the case after a fit on non-positive
// data.
void ExponentialEvaluate(FitContext* context, double* x, double* y, int16_t) {
  double r[2];
  if (ReadResult(context, r, sizeof r)) *y = std::exp(r[0] * *x + r[1]);
}

// The derivative of exp(m * x + b) is m times the same value. The return value is 1 whether or not
// a result was found.
int16_t ExponentialSlope(FitContext* context, double x, double* slope) {
  double r[2];
  if (ReadResult(context, r, sizeof r)) *slope = r[0] * std::exp(r[0] * x + r[1]);
  return 1;
}

// Fits the straight line ln y = m * ln x + b, so both variables must be positive. Both buffers are
// overwritten with their logarithms.
PWStatus PowerFit(FitContext* context) {
  double result[2] = {};
  double r2 = 0;
  const bool unusable = context->nonPositiveY || context->nonPositiveX;
  // 1.
  if (!unusable) {
    int16_t status = 0;
    LockedValues values(context);
    double* x = values.x();
    double* y = values.y();
    for (int16_t i = 0; i < context->count; ++i) {
      x[i] = std::log(x[i]);
      y[i] = std::log(y[i]);
    }
    r2 = LinearRegression(0.0, &result[1], &result[0], context->count, x, y, &status);
    if (status) return kStatusFitNotComputed;
  }
  // 2.
  if (PWStatus s = PowerEquationText(context, result, r2)) return s;
  return StoreTextAndResult(context, unusable ? nullptr : result, sizeof result);
}

// The exponent m goes into the formula line and b into the line after it, so here exp(b) is never
// computed and no size limit is needed.
PWStatus PowerEquationText(FitContext* context, const double* result, double r2) {
  Appender t{&context->equationText, context->settings.decimals};
  if (context->nonPositiveY || context->nonPositiveX) return t.S(kFitStringPowerNonPositive).End();
  const bool inX = context->settings.direction != 0;
  return t.S(inX ? kFitStringFx : kFitStringFy)
      .S(kFitStringPowerA)
      .S(inX ? kFitStringPowerX : kFitStringPowerY)
      .N(result[0])
      .S(kFitStringPowerClose)
      .C(',')
      .C(kCarriageReturn)
      .S(kFitStringPowerWhere)
      .N(result[1])
      .S(kFitStringPowerClose)
      .C(kCarriageReturn)
      .S(kFitStringRSquared)
      .N(r2)
      .End();
}

// Computes e^b * x^m through logarithms: m = 2, b = 0 and x = 3 give exp(2 * 1.0986) = 9. At x = 0
// the logarithm is minus infinity, which yields 0 for a positive m.
void PowerEvaluate(FitContext* context, double* x, double* y, int16_t) {
  double r[2];
  if (ReadResult(context, r, sizeof r)) *y = std::exp(r[0] * std::log(*x) + r[1]);
}

// The derivative is y * m / x: m = 2, b = 0 and x = 3 give 9 * 2 / 3 = 6. A return of 1 marks x =
// 0, where the quotient is unusable even though *slope may have been written.
int16_t PowerSlope(FitContext* context, double x, double* slope) {
  double r[2];
  if (ReadResult(context, r, sizeof r)) *slope = std::exp(r[0] * std::log(x) + r[1]) * r[0] / x;
  return x == 0 ? 1 : 0;
}

// --- Spline ---

namespace {

// A segment is four coefficients, constant term first, in powers of the distance from its left
// knot.
constexpr int32_t kSegmentBytes = 4 * sizeof(double);

// With s = {1, 2, 3, 4} and d = 2 this gives 1 + 2 * (2 + 2 * (3 + 2 * 4)) = 49.
double SegmentValue(const double* s, double d) { return s[0] + d * (s[1] + d * (s[2] + d * s[3])); }
double SegmentSlope(const double* s, double d) { return s[1] + 2 * s[2] * d + 3 * s[3] * d * d; }

}  // namespace

// An XY chart gets two splines, x and y each as a function of the point number, so the curve may
// turn back on itself; other charts get y as a function of x. The text is stored before the
// coefficients, and the settings last.
PWStatus SplineFit(FitContext* context) {
  const int16_t n = context->count;
  // A spline needs two knots; fewer would leave the routine nothing to make.
  if (n < 2) return kStatusFitNotComputed;
  const bool xy = IsXYDataChart();
  // 1. and 2.
  Ptr splineX = nullptr, splineY = nullptr;
  OSErr error = 0;
  {
    LockedValues values(context);
    if (xy) {
      // The y spline is tried only after the x spline succeeded, so a null splineY stands for
      // either failure.
      splineX = CubicSplineCoefficients(n, values.t(), values.x(), &error);
      if (splineX) splineY = CubicSplineCoefficients(n, values.t(), values.y(), &error);
    } else {
      splineY = CubicSplineCoefficients(n, values.x(), values.y(), &error);
    }
  }
  // Each return below this point must call it first, since both coefficient blocks belong to this
  // function.
  auto dispose = [&] {
    if (splineX) pwml_DisposePtr(splineX);
    if (splineY) pwml_DisposePtr(splineY);
  };
  if (!splineY) {
    dispose();
    return error ? PWStatus(error) : kStatusFitNotComputed;
  }
  // 3.
  if (PWStatus s = SplineEquationText(context)) {
    dispose();
    return s;
  }
  // 4.
  const PWStatus stored = StoreFitEquation(context);
  if (stored > 0) {
    dispose();
    return stored;
  }
  // 5.
  const int32_t bytes = (n - 1) * kSegmentBytes;
  PWStatus status = kStatusOK;
  if (xy) {
    Ptr both = pwml_NewPtr(2 * bytes);
    if (!both) {
      status = kStatusChartNoBlock;
    } else {
      // The x segments come first and the y segments follow: 5 points make 4 segments, 128 bytes
      // per spline, with y at offset 128. SplineSlope depends on this order.
      std::memcpy(both, splineX, size_t(bytes));
      std::memcpy(both + bytes, splineY, size_t(bytes));
      status = PutSeriesFitRecord(context, both, 2 * bytes);
      pwml_DisposePtr(both);
    }
  } else {
    status = PutSeriesFitRecord(context, splineY, bytes);
  }
  dispose();
  if (status) return status;
  // 6.
  context->settings.curvePoints = n;
  // Written after curvePoints changed: in an XY chart SplineEvaluate answers for indexes 1 to n,
  // one per knot.
  const PWStatus settings = SetChartRecord(kFitSettingsRecord, context->series, 0,
                                           &context->settings, sizeof(FitSettings));
  return settings > 0 ? settings : kStatusOK;
}

PWStatus SplineEquationText(FitContext* context) {
  Appender t{&context->equationText, context->settings.decimals};
  return t.S(kFitStringNone).End();
}

// In an XY chart the 1-based index selects a data point and both *x and *y are overwritten; the
// stored coefficients are not used. Otherwise *x is the input and *y comes from the segment around
// it.
void SplineEvaluate(FitContext* context, double* x, double* y, int16_t index) {
  const int16_t n = context->count;
  if (n < 2) return;
  if (IsXYDataChart()) {
    if (index < 1 || index > n) return;
    *x = Values(&context->xValues)[index - 1];
    *y = Values(&context->yValues)[index - 1];
    return;
  }
  const int32_t bytes = (n - 1) * kSegmentBytes;
  std::vector<double> segments(size_t(n - 1) * 4);
  if (!ReadResult(context, segments.data(), bytes)) return;
  const double* knots = Values(&context->xValues);
  // Starts at the last segment and settles on the first inner knot above *x. Knots 0, 1, 2, 3 and
  // x = 1.5 give i = 2, the segment starting at knot 1, with d = 0.5. Values outside the knots
  // extend the first or last segment.
  int16_t i = int16_t(n - 1);
  for (int16_t k = 1; k <= n - 2; ++k) {
    if (knots[k] > *x) {
      i = k;
      break;
    }
  }
  *y = SegmentValue(&segments[size_t(i - 1) * 4], *x - knots[i - 1]);
}

// In an XY chart x is a point number, not an x value, and the slope is that of one coordinate
// along the curve.
int16_t SplineSlope(FitContext* context, double x, double* slope) {
  const int16_t n = context->count;
  if (n < 2) return 0;
  const bool xy = IsXYDataChart();
  // 1.
  const double* knots = Values(xy ? &context->pointNumbers : &context->xValues);
  // 2.
  int16_t s = int16_t(FindSplineSegment(x, knots, n) - 1);
  // The search yields the knot at the segment's right end. At or before the first knot that is
  // index 0, which would give segment -1.
  if (s < 0) s = 0;
  // 3.
  const int32_t bytes = (n - 1) * kSegmentBytes;
  std::vector<double> segments(size_t(n - 1) * 4 * (xy ? 2 : 1));
  if (!ReadResult(context, segments.data(), bytes * (xy ? 2 : 1))) return 0;
  // A splinePart of 0 selects the y half of the record, other values the x half. With 5 points the
  // y half starts at double 16.
  const size_t base = xy && context->splinePart == 0 ? size_t(n - 1) * 4 : 0;
  // 4.
  *slope = SegmentSlope(&segments[base + size_t(s) * 4], x - knots[s]);
  return 0;
}

// Binary search over ascending knots for the index of an equal knot, or else of the first knot
// above x. Knots 0, 1, 2, 3 and x = 1.5 return 2.
int16_t FindSplineSegment(double x, const double* knots, int16_t n) {
  int32_t lo = 0, hi = n - 1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    if (knots[mid] == x) return int16_t(mid);
    if (x > knots[mid])
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // Beyond the last knot lo reaches n, so it is capped at n - 1 and the caller lands on the last
  // segment.
  return int16_t(lo < n - 1 ? lo : n - 1);
}

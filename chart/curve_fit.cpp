/*
 * Fits curves to the points of a series and keeps two results: the equation text as a chart
 * record, and the coefficients in the context's own keyed store. NewFitContext comes first,
 * AddFitPoint gathers the points with their extremes, and EmptyFitLists clears them for another
 * run. FitKindTable gives the compute, evaluate and slope functions for a fit kind. The line kinds
 * here write their text and then m and b; evaluating reads those back, so it depends on an earlier
 * successful compute for the same series.
 */
#include "chart/curve_fit.h"

#include <QString>

#include <cmath>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/custom_fit.h"
#include "core/bridges.h"
#include "core/keyed_store.h"
#include "data/least_squares_line.h"
#include "data/value_text.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"

namespace {

constexpr char kCarriageReturn = 13;

void NoEvaluate(FitContext*, double*, double*, int16_t) {}
int16_t NoSlope(FitContext*, double, double*) { return 0; }

// The first two coefficients {m, b} of the line kinds, or false when none are stored.
bool LineResult(FitContext* context, double* m, double* b) {
  if (!context->results) return false;
  pwml_HLock(context->results);
  Ptr at = GetSeriesFitRecord(context);
  const bool found = at && SeriesFitRecordSize(context) >= 16;
  if (found) {
    *m = pwbytes::GetF64LE(at);
    *b = pwbytes::GetF64LE(at + 8);
  }
  pwml_HUnlock(context->results);
  return found;
}

// Layout is four little-endian doubles: m at 0, b at 8, zero at 16 and r2 at 24. LineResult relies
// on the first two offsets.
PWStatus StoreLineResult(FitContext* context, double m, double b, double r2) {
  uint8_t bytes[kLineFitBlockSize] = {};
  pwbytes::PutF64LE(bytes, m);
  pwbytes::PutF64LE(bytes + 8, b);
  pwbytes::PutF64LE(bytes + 16, 0.0);
  pwbytes::PutF64LE(bytes + 24, r2);
  return PutSeriesFitRecord(context, bytes, kLineFitBlockSize);
}

const char* const kNoEquation = "REPLACE_NONE";

}  // namespace

// The column is the fit kind, so all three rows must keep the same order: column 1 is the linear
// fit and column 4 the logarithmic one.
const FitKindOperations FitKindTable = {
    {NoFitEquation, LinearFitCompute, PolynomialFit, ExponentialFit, LogFitCompute, SplineFit,
     PowerFit, CustomFit},
    {NoEvaluate, LinearFitEvaluate, PolynomialEvaluate, ExponentialEvaluate, LogFitEvaluate,
     SplineEvaluate, PowerEvaluate, CustomEvaluate},
    {NoSlope, LinearFitSlope, PolynomialSlope, ExponentialSlope, LogFitSlope, SplineSlope,
     PowerSlope, CustomSlope},
};

// The context is overwritten without disposing what it held, so a live one must go through
// DisposeFitContext first.
PWStatus NewFitContext(FitContext* context, int16_t series) {
  *context = FitContext{};
  context->series = series;
  const bool made = NewFillHandle(&context->xValues, kFitValueBlock) &&
                    NewFillHandle(&context->yValues, kFitValueBlock) &&
                    NewFillHandle(&context->pointNumbers, kFitValueBlock) &&
                    NewFillHandle(&context->samples, kFitSampleBlock) &&
                    NewFillHandle(&context->controlPairs, kFitControlBlock) &&
                    NewFillHandle(&context->equationText, kFitTextBlock) &&
                    NewFillHandle(&context->resampledSamples, kFitSampleBlock);
  if (made) context->results = NewKeyedStore(kKeyedStoreDense);
  // The chain above stops at the first list that can't be made. Since the context was reset
  // beforehand, disposing it here also copes with the lists never reached.
  if (!made || !context->results) {
    DisposeFitContext(context);
    return kStatusFitNotComputed;
  }
  return kStatusOK;
}

void DisposeFitContext(FitContext* context) {
  DisposeFillHandle(&context->xValues);
  DisposeFillHandle(&context->yValues);
  DisposeFillHandle(&context->pointNumbers);
  DisposeFillHandle(&context->samples);
  DisposeFillHandle(&context->controlPairs);
  DisposeFillHandle(&context->equationText);
  DisposeFillHandle(&context->resampledSamples);
  if (context->results) pwml_DisposeHandle(context->results);
  context->results = nullptr;
}

// Starting from emptied lists, x values of -2, 0.5 and 3 give xMinimum -2, xMaximum 3 and
// leastPositiveX 0.5, and set nonPositiveX. Zero counts as non-positive, because it has no
// logarithm.
PWStatus AddFitPoint(FitContext* context, double x, double y) {
  if (PWStatus s = AppendFillHandle(&context->xValues, &x, sizeof x)) return s;
  if (PWStatus s = AppendFillHandle(&context->yValues, &y, sizeof y)) return s;
  if (y <= 0) context->nonPositiveY = true;
  if (x <= 0) context->nonPositiveX = true;
  if (x < context->smallestX) context->smallestX = x;
  if (x < context->xMinimum) context->xMinimum = x;
  if (x > context->xMaximum) context->xMaximum = x;
  if (x > 0 && x < context->leastPositiveX) context->leastPositiveX = x;
  ++context->count;
  return kStatusOK;
}

PWStatus EmptyFitLists(FitContext* context) {
  for (FillHandleControl* list :
       {&context->xValues, &context->yValues, &context->pointNumbers, &context->samples,
        &context->controlPairs, &context->equationText, &context->resampledSamples})
    if (PWStatus s = ResetFillHandle(list)) return s;
  context->count = 0;
  context->nonPositiveX = context->nonPositiveY = false;
  // The extremes start beyond ordinary data so that the first point replaces them. With no
  // positive x, leastPositiveX stays at 1e300. Series, settings and stored results are left alone.
  context->xMinimum = context->smallestX = context->leastPositiveX = 1e300;
  context->xMaximum = -1e300;
  return kStatusOK;
}

bool IsXYDataChart() {
  return (pwbytes::GetU32LE(CurrentChart().record1 + 4) & kChartFlagXYData) != 0;
}

// --- Text and result services ---

PWStatus AppendNumberText(FillHandleControl* text, const double* value, uint16_t format, int32_t,
                          int16_t decimals) {
  // The caller's format survives only if it is kFitIntegerFormat; any other word is rebuilt from
  // decimals. The high byte of the result then chooses between currency and value formatting.
  uint16_t word = format;
  if (word != kFitIntegerFormat) word = DecimalsFormatWord(decimals);
  char16_t wide[kValueTextChars + 1] = {};
  if (IsCurrencyFormatKind(word >> 8))
    FormatCurrency(value, wide, 0, word & 0xFF);
  else
    FormatValueText(value, wide, word, 0);
  wide[kValueTextChars] = 0;
  // Converted to the ANSI code page first, so the length appended is in bytes. No NUL is added, as
  // more text may follow.
  const QByteArray ansi =
      pwcodepage::FromUnicode(pwcodepage::GetACP(), QString::fromUtf16(wide));
  return AppendFillHandle(text, ansi.constData(), int32_t(ansi.size()));
}

PWStatus AppendChar(FillHandleControl* text, const char* c) { return AppendFillHandle(text, c, 1); }

PWStatus AppendCString(FillHandleControl* text, const char* string) {
  return AppendFillHandle(text, string, int32_t(std::strlen(string)));
}

PWStatus AppendNul(FillHandleControl* text) {
  const char nul = 0;
  return AppendFillHandle(text, &nul, 1);
}

PWStatus AppendEngineString(FillHandleControl* text, int16_t id) {
  unsigned char pascal[256] = {};
  if (!GetEngineString(id, pascal)) pascal[0] = 0;
  // A Pascal string holds at most 255 characters, so 256 bytes leave room for the NUL. An id
  // without a string appends nothing.
  char string[256];
  std::memcpy(string, pascal + 1, pascal[0]);
  string[pascal[0]] = 0;
  return AppendCString(text, string);
}

// Zero decimals gives format word 0; otherwise the count sits in the low byte, so 2 gives
// kFitFixedFormat with 2 in that byte.
uint16_t DecimalsFormatWord(int16_t decimals) {
  return decimals ? uint16_t(kFitFixedFormat | (uint16_t(decimals) & 0xFF)) : uint16_t(0);
}

PWStatus PutSeriesFitRecord(FitContext* context, const void* bytes, int32_t length) {
  return KeyedStorePut(context->results, 0, context->series, bytes, length);
}

// The result points into the store's relocatable block, so lock the store before the call if the
// pointer must outlast other memory calls, as LineResult does.
Ptr GetSeriesFitRecord(FitContext* context) {
  if (!context->results) return nullptr;
  const int32_t at = KeyedStoreFind(context->results, 0, context->series);
  return at > 0 ? *context->results + at : nullptr;
}

int32_t SeriesFitRecordSize(FitContext* context) {
  return context->results ? KeyedStoreSize(context->results, 0, context->series) : 0;
}

PWStatus StoreFitEquation(FitContext* context) {
  const int32_t used = FillHandleBytes(&context->equationText);
  Handle h = GetFillHandle(&context->equationText);
  // Without text the no-equation record is written instead, so the series still gets an equation
  // record.
  if (!h || used <= 0) return StoreNoFitEquation(context->series);
  pwml_HLock(h);
  const PWStatus s = SetChartRecord(kFitEquationRecord, context->series, 0,
                                    *h + context->equationText.head, used);
  pwml_HUnlock(h);
  return s;
}

PWStatus StoreNoFitEquation(int16_t series) {
  const PWStatus s = SetChartRecord(kFitEquationRecord, series, 0, kNoEquation,
                                    int32_t(std::strlen(kNoEquation) + 1));
  return s > 0 ? s : kStatusOK;  // a record made afresh is no failure
}

// --- Kind 0 ---

PWStatus NoFitEquation(FitContext* context) { return StoreNoFitEquation(context->series); }

// --- Kinds 1 and 4 ---

namespace {

// Builds prefix, m, term string, b, a carriage return, the R-squared label, r2 and a closing NUL.
// It appends to whatever equationText already holds, so the list must be empty on entry.
PWStatus LineText(FitContext* context, double m, double b, double r2, int16_t termString) {
  FillHandleControl* t = &context->equationText;
  const int16_t d = context->settings.decimals;
  const char cr = kCarriageReturn;
  if (PWStatus s = AppendEngineString(t, context->settings.direction ? kFitStringFx : kFitStringFy))
    return s;
  if (PWStatus s = AppendNumberText(t, &m, 0, 0, d)) return s;
  if (PWStatus s = AppendEngineString(t, termString)) return s;
  if (PWStatus s = AppendNumberText(t, &b, 0, 0, d)) return s;
  if (PWStatus s = AppendChar(t, &cr)) return s;
  if (PWStatus s = AppendEngineString(t, kFitStringRSquared)) return s;
  if (PWStatus s = AppendNumberText(t, &r2, 0, 0, d)) return s;
  return AppendNul(t);
}

PWStatus StoreTextAndLine(FitContext* context, double m, double b, double r2) {
  const PWStatus stored = StoreFitEquation(context);
  // Only a positive status stops here, before the coefficients are stored; a negative one, as for
  // a record made afresh, goes on.
  if (stored > 0) return stored;
  return StoreLineResult(context, m, b, r2);
}

}  // namespace

PWStatus LinearFitCompute(FitContext* context) {
  const double origin = context->settings.termMask != kFitAllTerms ? -1.0 : 0.0;
  double m = 0, b = 0;
  int16_t status = 0;
  Handle xs = GetFillHandle(&context->xValues), ys = GetFillHandle(&context->yValues);
  pwml_HLock(xs);
  pwml_HLock(ys);
  const double r2 = LinearRegression(origin, &b, &m, context->count,
                                     reinterpret_cast<const double*>(*xs),
                                     reinterpret_cast<const double*>(*ys), &status);
  // Unlocked before the status is examined, so the failing path leaves no locked handles either.
  pwml_HUnlock(xs);
  pwml_HUnlock(ys);
  if (status) return kStatusFitNotComputed;
  if (PWStatus s = LineText(context, m, b, r2,
                            context->settings.direction ? kFitStringLinearX : kFitStringLinearY))
    return s;
  return StoreTextAndLine(context, m, b, r2);
}

// Without a stored line y is left untouched. With m = 2 and b = 1, an x of 3 gives 7.
void LinearFitEvaluate(FitContext* context, double* x, double* y, int16_t) {
  double m = 0, b = 0;
  if (LineResult(context, &m, &b)) *y = m * *x + b;
}

int16_t LinearFitSlope(FitContext* context, double, double* slope) {
  double m = 0, b = 0;
  if (LineResult(context, &m, &b)) *slope = m;
  return 1;
}

PWStatus LogFitCompute(FitContext* context) {
  double m = 0, b = 0;
  // This check must come before the logarithms below: a single x of zero or less replaces the
  // whole fit with a message.
  if (context->nonPositiveX) {
    if (PWStatus s = AppendEngineString(&context->equationText, kFitStringLogNonPositive)) return s;
    if (PWStatus s = AppendNul(&context->equationText)) return s;
    // No line is stored, so no curve is drawn from unset numbers.
    const PWStatus stored = StoreFitEquation(context);
    return stored > 0 ? stored : kStatusOK;
  }
  int16_t status = 0;
  Handle xs = GetFillHandle(&context->xValues), ys = GetFillHandle(&context->yValues);
  pwml_HLock(xs);
  pwml_HLock(ys);
  double* x = reinterpret_cast<double*>(*xs);
  // The x list is overwritten in place with natural logarithms, turning the fit into a straight
  // line in ln x. The list must be filled again before anything needs the original values.
  for (int16_t i = 0; i < context->count; ++i) x[i] = std::log(x[i]);
  const double r2 = LinearRegression(0.0, &b, &m, context->count, x,
                                     reinterpret_cast<const double*>(*ys), &status);
  pwml_HUnlock(xs);
  pwml_HUnlock(ys);
  if (status) return kStatusFitNotComputed;
  if (PWStatus s = LineText(context, m, b, r2,
                            context->settings.direction ? kFitStringLogX : kFitStringLogY))
    return s;
  return StoreTextAndLine(context, m, b, r2);
}

// Takes the original x, not its logarithm: with m = 2 and b = 1, an x of 1 gives 1, since ln 1 is
// 0.
void LogFitEvaluate(FitContext* context, double* x, double* y, int16_t) {
  double m = 0, b = 0;
  if (LineResult(context, &m, &b)) *y = m * std::log(*x) + b;
}

int16_t LogFitSlope(FitContext* context, double x, double* slope) {
  double m = 0, b = 0;
  if (!LineResult(context, &m, &b)) return x == 0 ? 1 : 0;
  // The derivative of m ln x + b is m / x, so m = 2 at x = 4 gives 0.5. Zero is handled apart to
  // keep it out of the division.
  if (x == 0) {
    *slope = m;
    return 1;
  }
  *slope = m / x;
  return 0;
}

/*
 * Evaluates one formula function call over columns of cells. RunFormulaFunction unpacks the
 * interpreter's arguments into a copy and hands them to RunBuiltInFunction, which checks the
 * function number and the argument count before it picks a routine. The routines read cells
 * through NumberAt or CellAt and write through Put. In most of them a row without a usable number
 * is left unwritten, so gaps carry through to the result. A single-value result is marked by a
 * flag on the result entry, which RunFormulaFunction passes back to the interpreter. Date series
 * and quantiles can also be called directly, without a formula call.
 */
#include "data/formula_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/date_fields.h"
#include "core/nearly_equal.h"
#include "core/numeric_helpers.h"
#include "core/sorting.h"
#include "data/cell_table.h"
#include "data/formula_values.h"
#include "data/sort_cell_rows.h"
#include "toolbox/pwml.h"

using namespace formula_values;

namespace {

constexpr PWStatus kUnknownFunction = kStatusFormulaUnknownCode;

constexpr double kSecondsPerDay = 86400.0;

PWStatus PutNumber(FormulaValueEntry* result, int32_t row, double value) {
  return Put(result, row, NumberCell(value));
}

// The flag is what RunFormulaFunction later reads to report a scalar; a value put in row 0 without
// it would still count as a column.
PWStatus PutScalar(FormulaValueEntry* result, double value) {
  result->flags |= kFormulaEntryScalar;
  return PutNumber(result, 0, value);
}

// Every number of every argument: a scalar's row 0, a column's rows 1 to the row range.
template <class Visit>
void ForEachNumber(const FormulaValueEntry* arguments, int32_t rowRange, Visit&& visit) {
  // Walks the entries as stored, so the last argument is visited first. Callers must not depend on
  // argument order.
  const int32_t n = ArgumentCount(arguments);
  for (int32_t i = 1; i <= n; ++i) {
    const FormulaValueEntry& e = arguments[i];
    double x;
    if (IsScalar(e)) {
      if (NumberAt(e, 0, &x)) visit(x);
      continue;
    }
    for (int32_t row = 1; row <= rowRange; ++row)
      if (NumberAt(e, row, &x)) visit(x);
  }
}

// The numbers the column arguments hold in one row, in argument order.
void RowNumbers(const FormulaValueEntry* arguments, int32_t row, std::vector<double>* out) {
  out->clear();
  const int32_t n = ArgumentCount(arguments);
  for (int32_t i = 0; i < n; ++i) {
    const FormulaValueEntry& e = Arg(arguments, i);
    double x;
    // Scalars are left out, so a constant among the arguments of a row-wise function has no
    // influence on its rows.
    if (!IsScalar(e) && NumberAt(e, row, &x)) out->push_back(x);
  }
}

// Pools the numbers of all arguments, so a long column weighs more than a short one. Returns false
// and leaves mean untouched when there is no number, which also avoids dividing by zero.
bool TotalMean(const FormulaValueEntry* arguments, int32_t rowRange, double* mean) {
  double sum = 0;
  int32_t count = 0;
  ForEachNumber(arguments, rowRange, [&](double x) { sum += x, ++count; });
  if (count == 0) return false;
  *mean = sum / count;
  return true;
}

// The sample deviation of all numbers around their mean; false without a mean.
bool TotalDeviation(const FormulaValueEntry* arguments, int32_t rowRange, double* deviation) {
  double mean;
  if (!TotalMean(arguments, rowRange, &mean)) return false;
  // A second pass over the same numbers. The mean exists, so count ends at 1 or more; a single
  // number gives 0 / 0, which is NaN. For 2, 4 and 9 the mean is 5, the squares add up to 9 + 1 +
  // 16 = 26, and the result is the root of 26 / 2, about 3.61.
  double squares = 0;
  int32_t count = 0;
  ForEachNumber(arguments, rowRange, [&](double x) { squares += (mean - x) * (mean - x), ++count; });
  *deviation = std::sqrt(squares / (count - 1));
  return true;
}

// Works across the columns, one mean a row. A row holding 2, nothing and 6 gives 4, as the divisor
// is the count of numbers found, not of arguments.
PWStatus Average(const FormulaValueEntry* arguments, int32_t rowRange, FormulaValueEntry* result) {
  Reserve(result, rowRange);
  std::vector<double> numbers;
  for (int32_t row = 1; row <= rowRange; ++row) {
    RowNumbers(arguments, row, &numbers);
    if (numbers.empty()) continue;
    double sum = 0;
    for (double x : numbers) sum += x;
    if (PWStatus s = PutNumber(result, row, sum / double(numbers.size()))) return s;
  }
  return kStatusOK;
}

// The row-wise counterpart of TotalDeviation, with the same divisor of count less one. A row
// holding 2 and 4 has mean 3 and squares 1 + 1, so it gives the root of 2 / 1, about 1.41.
PWStatus Deviation(const FormulaValueEntry* arguments, int32_t rowRange, FormulaValueEntry* result) {
  Reserve(result, rowRange);
  std::vector<double> numbers;
  for (int32_t row = 1; row <= rowRange; ++row) {
    RowNumbers(arguments, row, &numbers);
    if (numbers.empty()) continue;
    double sum = 0;
    for (double x : numbers) sum += x;
    const double mean = sum / double(numbers.size());
    double squares = 0;
    for (double x : numbers) squares += (mean - x) * (mean - x);
    // A single number divides 0 by 0.
    const double value = std::sqrt(squares / (double(numbers.size()) - 1));
    if (PWStatus s = PutNumber(result, row, value)) return s;
  }
  return kStatusOK;
}

PWStatus RowMedian(const FormulaValueEntry* arguments, int32_t rowRange, FormulaValueEntry* result) {
  Reserve(result, rowRange);
  std::vector<double> numbers;
  for (int32_t row = 1; row <= rowRange; ++row) {
    RowNumbers(arguments, row, &numbers);
    if (numbers.empty()) continue;
    // SortedQuantile requires ascending input. With p = 0.5 it returns the middle of an odd count
    // and the mean of the two middle numbers of an even one: 1, 3, 8 gives 3, and 1, 3 gives 2.
    std::sort(numbers.begin(), numbers.end());
    const double median = SortedQuantile(numbers.data(), int32_t(numbers.size()), 0.5);
    if (PWStatus s = PutNumber(result, row, median)) return s;
  }
  return kStatusOK;
}

// Ascending by value in linear time: a least-significant-digit radix sort over the bits of each
// double, mapped so that unsigned order is numeric order. Columns of repeated values can drive a
// comparison sort towards its worst case. Where values the comparison holds equal differ in their
// bits (NaNs, zeros of both signs), the comparison sort decides, so such a column keeps the
// middle it always had.
void SortNumbers(std::vector<double>* numbers) {
  const size_t n = numbers->size();
  const auto comparisonSort = [&] { std::sort(numbers->begin(), numbers->end()); };
  if (n < 64) return comparisonSort();
  constexpr uint64_t kSign = uint64_t(1) << 63;
  std::vector<uint64_t> keys(n), spare(n);
  bool nan = false, negativeZero = false, positiveZero = false;
  for (size_t i = 0; i < n; ++i) {
    const double x = (*numbers)[i];
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // With the sign bit cleared, infinity is exactly this pattern, and the patterns above it are
    // NaNs.
    nan |= (bits & ~kSign) > 0x7FF0000000000000u;
    negativeZero |= bits == kSign;
    positiveZero |= bits == 0;
    // Negative numbers have all bits inverted, so larger magnitudes get smaller keys; the others
    // get the top bit set, which places them above every negative. The top bytes of -2, -1 and 1
    // are C0, BF and 3F, and their keys begin with 3F, 40 and BF, in ascending order.
    keys[i] = (bits & kSign) ? ~bits : bits | kSign;
  }
  if (nan || (negativeZero && positiveZero)) return comparisonSort();
  // One counting pass for all eight bytes, then one scatter a byte.
  std::vector<uint32_t> counts(8 * 256, 0);
  // A scatter moves keys but changes none, so counts taken once stay right for all later passes.
  for (uint64_t k : keys)
    for (int b = 0; b < 8; ++b) ++counts[size_t(b) * 256 + ((k >> (8 * b)) & 0xFF)];
  // The lowest byte must go first: each scatter keeps the order of keys with equal bytes, so the
  // order made by lower bytes survives beneath that of higher ones.
  for (int b = 0; b < 8; ++b) {
    uint32_t* count = &counts[size_t(b) * 256];
    // A byte all keys share orders nothing.
    if (count[(keys[0] >> (8 * b)) & 0xFF] == n) continue;
    // Turns the counts into the first position of each byte value: counts 3, 0, 2 become 0, 3, 3.
    uint32_t at = 0;
    for (int d = 0; d < 256; ++d) {
      const uint32_t c = count[d];
      count[d] = at;
      at += c;
    }
    // Reading the keys front to back and advancing the position after each write is what keeps
    // equal bytes in order.
    for (uint64_t k : keys) spare[count[(k >> (8 * b)) & 0xFF]++] = k;
    keys.swap(spare);
  }
  // After the swaps keys holds the sorted order, also when some bytes were skipped. The mapping is
  // undone here: a key with its top bit set came from a number without a sign bit.
  for (size_t i = 0; i < n; ++i) {
    const uint64_t k = keys[i];
    const uint64_t bits = (k & kSign) ? k & ~kSign : ~k;
    std::memcpy(&(*numbers)[i], &bits, sizeof bits);
  }
}

PWStatus TotalMedian(const FormulaValueEntry* arguments, int32_t rowRange,
                     FormulaValueEntry* result) {
  std::vector<double> numbers;
  ForEachNumber(arguments, rowRange, [&](double x) { numbers.push_back(x); });
  // The limit is on the numbers of all arguments together. It also keeps the size within int32_t
  // for SortedQuantile.
  if (numbers.size() > size_t(kCallLastRow)) return kStatusFunctionMedianTooMany;
  if (numbers.empty()) return kStatusFunctionEmptyParameter;
  SortNumbers(&numbers);
  // The median goes to row 1 with no scalar flag set, so the caller receives a column of one
  // value.
  return PutNumber(result, 1, SortedQuantile(numbers.data(), int32_t(numbers.size()), 0.5));
}

double Sech(double x) { return 1.0 / std::cosh(x); }

using UnaryMath = double (*)(double);

// Returns null for a number that is not elementwise, which tells RunBuiltInFunction to go on to
// its own switch. Arguments outside a function's domain are not filtered: ln of 0 gives minus
// infinity, and that value goes on to Put like any other.
UnaryMath ElementwiseFunction(int16_t number) {
  switch (number) {
    case kFunctionLn: return [](double x) { return std::log(x); };
    case kFunctionLog: return [](double x) { return std::log10(x); };
    case kFunctionExp: return [](double x) { return std::exp(x); };
    case kFunctionSin: return SinClean;
    case kFunctionCos: return CosClean;
    case kFunctionSqrt: return [](double x) { return std::sqrt(x); };
    // Keyword numbers 41 to 62: tan to asech.
    case 41: return [](double x) { return std::tan(x); };
    case 42: return [](double x) { return std::asin(x); };
    case 43: return [](double x) { return std::acos(x); };
    case 44: return [](double x) { return std::atan(x); };
    case 45: return [](double x) { return std::sinh(x); };
    case 46: return [](double x) { return std::cosh(x); };
    case 47: return [](double x) { return std::tanh(x); };
    case 48: return ArcSinh;
    case 49: return ArcCosh;
    case 50: return ArcTanh;
    case 51: return Cotangent;
    case 52: return Cosecant;
    case 53: return Secant;
    case 54: return ArcCotangent;
    case 55: return ArcCosecant;
    case 56: return ArcSecant;
    case 57: return HypCotangent;
    case 58: return HypCosecant;
    case 59: return Sech;
    case 60: return ArcCoth;
    case 61: return ArcCsch;
    case 62: return ArcSech;
    case kFunctionAbs: return [](double x) { return std::fabs(x); };
    default: return nullptr;
  }
}

// Each number cell gives the result cell with its value replaced; row 0 only for a scalar.
PWStatus Elementwise(UnaryMath f, const FormulaValueEntry& x, int32_t rowRange,
                     FormulaValueEntry* result) {
  // The whole cell is read and only its value replaced, so its other fields, such as the number
  // format, go along to the result.
  CellRecord cell;
  if (IsScalar(x)) {
    if (!CellAt(x, 0, &cell) || !(cell.flags & kCellNumber)) {
      // A scalar without a number still yields a scalar, one with nothing written to it, and no
      // error.
      result->flags |= kFormulaEntryScalar;
      return kStatusOK;
    }
    cell.v.number.value = f(cell.v.number.value);
    result->flags |= kFormulaEntryScalar;
    return Put(result, 0, cell);
  }
  Reserve(result, rowRange);
  for (int32_t row = 1; row <= rowRange; ++row) {
    if (!CellAt(x, row, &cell) || !(cell.flags & kCellNumber)) continue;
    cell.v.number.value = f(cell.v.number.value);
    if (PWStatus s = Put(result, row, cell)) return s;
  }
  return kStatusOK;
}

// The result is scalar only when both arguments are. Each result cell starts as a copy of the cell
// of a, so the format comes from a and not from b. The remainder takes the sign of a: -7 and 3
// give -1. A divisor of 0 gives NaN.
PWStatus Modulo(const FormulaValueEntry& a, const FormulaValueEntry& b, int32_t rowRange,
                FormulaValueEntry* result) {
  const bool scalar = IsScalar(a) && IsScalar(b);
  CellRecord cell;
  double y;
  if (scalar) {
    result->flags |= kFormulaEntryScalar;
    if (CellAt(a, 0, &cell) && (cell.flags & kCellNumber) && NumberAt(b, 0, &y)) {
      cell.v.number.value = std::fmod(cell.v.number.value, y);
      return Put(result, 0, cell);
    }
    return kStatusOK;
  }
  Reserve(result, rowRange);
  for (int32_t row = 1; row <= rowRange; ++row) {
    if (!CellAt(a, row, &cell) || !(cell.flags & kCellNumber) || !NumberAt(b, row, &y)) continue;
    cell.v.number.value = std::fmod(cell.v.number.value, y);
    if (PWStatus s = Put(result, row, cell)) return s;
  }
  return kStatusOK;
}

PWStatus RunningSum(const FormulaValueEntry& x, int32_t rowRange, FormulaValueEntry* result) {
  CellRecord cell;
  // Row 0 is copied as it stands, whatever kind of cell it holds, and is not added to the sum. For
  // a scalar this copy is the whole result.
  if (CellAt(x, 0, &cell) && cell.flags)
    if (PWStatus s = Put(result, 0, cell)) return s;
  if (IsScalar(x)) {
    result->flags |= kFormulaEntryScalar;
    return kStatusOK;
  }
  Reserve(result, rowRange);
  double sum = 0;
  for (int32_t row = 1; row <= rowRange; ++row) {
    // A gap stays a gap but does not reset the sum: 1, nothing, 4 gives 1, nothing, 5.
    if (!CellAt(x, row, &cell) || !(cell.flags & kCellNumber)) continue;
    sum += cell.v.number.value;
    cell.v.number.value = sum;
    if (PWStatus s = Put(result, row, cell)) return s;
  }
  return kStatusOK;
}

// ArgumentCountFits lets one argument through, so the mean and deviation over all arguments are
// those of x. Both must be known before the first row can be written, hence the separate passes.
PWStatus ZScore(const FormulaValueEntry* arguments, int32_t rowRange, FormulaValueEntry* result) {
  const FormulaValueEntry& x = Arg(arguments, 0);
  if (IsScalar(x)) return kStatusFunctionNeedsColumn;
  double mean, deviation;
  if (!TotalMean(arguments, rowRange, &mean) || !TotalDeviation(arguments, rowRange, &deviation))
    return kStatusFunctionZScore;
  const int32_t last = LastRow(x.table);
  Reserve(result, last);
  CellRecord cell;
  for (int32_t row = 1; row <= last; ++row) {
    if (!CellAt(x, row, &cell) || !(cell.flags & kCellNumber)) continue;
    cell.v.number.value = (cell.v.number.value - mean) / deviation;
    if (PWStatus s = Put(result, row, cell)) return s;
  }
  return kStatusOK;
}

// Each difference is stored at the earlier row of its pair: 5, 8, 6 in rows 1 to 3 gives 3 in row
// 1 and -2 in row 2, and row 3 stays empty. Row 0 is written only if rows 0 and 1 both hold
// numbers. A gap in x blanks both differences that touch it.
PWStatus Difference(const FormulaValueEntry& x, int32_t rowRange, FormulaValueEntry* result) {
  if (IsScalar(x)) return kStatusFunctionNeedsColumn;
  Reserve(result, rowRange);
  double a, b;
  for (int32_t row = 0; row < rowRange; ++row) {
    if (!NumberAt(x, row, &a) || !NumberAt(x, row + 1, &b)) continue;
    if (PWStatus s = PutNumber(result, row, b - a)) return s;
  }
  return kStatusOK;
}

// A moving average over w rows, kept as a running sum and count, so the work for a row does not
// grow with the width.
PWStatus Smooth(const FormulaValueEntry& x, const FormulaValueEntry& width,
                FormulaValueEntry* result) {
  if (IsScalar(x)) return kStatusFunctionNeedsColumn;
  double given;
  if (!FirstNumber(width, &given)) return kStatusFunctionSmoothWidth;
  const int32_t last = LastRow(x.table);
  // Tested as a double, before the conversion, so that int32_t can hold the value; the negated
  // comparisons also turn NaN away.
  if (!(given > 1) || !(given < double(last))) return kStatusFunctionSmoothWidth;
  const int32_t w = int32_t(given);
  // The fraction is dropped by now, so a width such as 1.5 has become 1 and is refused here.
  if (w <= 1 || w >= last) return kStatusFunctionSmoothWidth;
  const int32_t h = w / 2;
  Reserve(result, last);
  double sum = 0, v;
  int32_t count = 0;
  // Row i enters the window and row i - w leaves it, and the mean goes to the middle of the
  // window. With w = 3, h is 1: at i = 3 the window is rows 1 to 3 and row 2 is written. With 5
  // rows, rows 2 to 4 get values and both ends stay empty. Rows without a number are left out of
  // sum and count alike, and a window holding none writes nothing.
  for (int32_t i = 1; i <= last; ++i) {
    if (NumberAt(x, i, &v)) sum += v, ++count;
    if (i > w && NumberAt(x, i - w, &v)) sum -= v, --count;
    if (i >= w && count > 0)
      if (PWStatus s = PutNumber(result, i - h, sum / count)) return s;
  }
  return kStatusOK;
}

PWStatus Filter(const FormulaValueEntry* arguments, int32_t rowRange, FormulaValueEntry* result) {
  const int32_t n = ArgumentCount(arguments);
  const FormulaValueEntry& condition = Arg(arguments, 0);
  const FormulaValueEntry& whenTrue = Arg(arguments, 1);
  Reserve(result, rowRange);
  CellRecord cell;
  for (int32_t row = 1; row <= rowRange; ++row) {
    double c = 0;
    // A condition row without a number counts as 0, that is, as false.
    if (!NumberAt(condition, row, &c)) c = 0;
    // Must come before the choice below: with two arguments there is no third one to read, and a
    // false row stays empty.
    if (c == 0 && n < 3) continue;
    const FormulaValueEntry& chosen = c != 0 ? whenTrue : Arg(arguments, 2);
    if (!CellAt(chosen, row, &cell) || !(cell.flags & (kCellNumber | kCellText))) continue;
    // A number is rebuilt from its value alone, without the format of its source cell; a text cell
    // is passed on whole.
    const CellRecord written = (cell.flags & kCellNumber) ? NumberCell(cell.v.number.value) : cell;
    if (PWStatus s = Put(result, row, written)) return s;
  }
  return kStatusOK;
}

PWStatus Squash(const FormulaValueEntry& x, int32_t rowRange, FormulaValueEntry* result) {
  if (IsScalar(x)) return kStatusFunctionNeedsColumn;
  Reserve(result, rowRange);
  CellRecord cell;
  // Moves on only when a cell is written, which closes the gaps: 4, nothing, 7 becomes 4 and 7 in
  // rows 1 and 2.
  int32_t next = 1;
  for (int32_t row = 1; row <= rowRange; ++row) {
    if (!CellAt(x, row, &cell) || !(cell.flags & kCellNumber)) continue;
    if (ClassifyReal(cell.v.number.value) != 0) continue;
    if (PWStatus s = Put(result, next++, cell)) return s;
  }
  return kStatusOK;
}

PWStatus Extreme(const FormulaValueEntry* arguments, int32_t rowRange, bool largest,
                 FormulaValueEntry* result) {
  bool any = false;
  double best = 0;
  ForEachNumber(arguments, rowRange, [&](double x) {
    // The first number is taken whatever its value; comparing it with the initial 0 would lose a
    // maximum below 0 or a minimum above it. Without any number the result is a scalar 0.
    if (!any || (largest ? x > best : x < best)) best = x;
    any = true;
  });
  return PutScalar(result, any ? best : 0);
}

// Rounds to 8 decimals the way the fill does: the fraction only, half away from zero.
double RoundTo8Decimals(double v) {
  // Scaling just the fraction keeps the product below 1e8, so a large whole part costs the
  // decimals no precision. 0.30000000000000004 is scaled to about 30000000, rounded, and divided
  // back to 0.3.
  const double whole = std::trunc(v);
  return whole + RoundReal((v - whole) * 1e8) / 1e8;
}

// Takes start, step, count and an optional unit. Without a unit it writes an arithmetic series,
// with the random unit it writes random numbers, and any other unit makes a date series.
PWStatus Fill(const FormulaValueEntry* arguments, FormulaValueEntry* result) {
  const int32_t n = ArgumentCount(arguments);
  double start, step, count, unit = 0;
  if (!FirstNumber(Arg(arguments, 0), &start) || !FirstNumber(Arg(arguments, 1), &step) ||
      !FirstNumber(Arg(arguments, 2), &count))
    return kStatusFunctionEmptyParameter;
  if (n == 4 && !FirstNumber(Arg(arguments, 3), &unit)) return kStatusFunctionEmptyParameter;
  // Written as a negation so that a NaN count is refused too. A count of 0 passes and writes no
  // rows.
  if (!(count >= 0 && count <= kFillMaxCount)) return kStatusFunctionFillCount;
  const int32_t rows = int32_t(count);
  // The zero passed as end plays no part, because a count of 0 or more never looks at it. A unit
  // of 0 is turned down by FillDateSeriesInto.
  if (n == 4 && unit != kFillUnitRandom) {
    // A unit beyond 16 bits is no unit at all.
    const int16_t u = unit > -32768 && unit < 32768 ? int16_t(unit) : int16_t(0);
    return FillDateSeriesInto(result, start, step, 0, rows, u);
  }
  Reserve(result, rows);
  if (n == 4) {
    for (int32_t i = 1; i <= rows; ++i) {
      // Here start and step are the two bounds, not a start and an increment. The factor maps
      // -32768 to start and 32767 to step: with bounds 0 and 10, 32767 gives 32767.5 * 10 / 65535
      // + 5 = 10.
      const double r = pwml_Random();
      const double value = (r + 0.5) * (step - start) / 65535 + (start + step) / 2;
      if (PWStatus s = PutNumber(result, i, value)) return s;
    }
    return kStatusOK;
  }
  const double magnitude = std::fabs(step);
  for (int32_t i = 0; i < rows; ++i) {
    // Each value afresh from the start, so no error builds up along the column.
    double value = double(i) * step + start;
    if (magnitude > 1e-8 && magnitude < 1) value = RoundTo8Decimals(value);
    // Clears the residue left where the series crosses zero: start -3.3 and step 1.1 give about
    // 4e-16 at i = 3, far below 1.1e-8, so 0 is written.
    if (std::fabs(value) < magnitude * 1e-8) value = 0;
    if (PWStatus s = PutNumber(result, i + 1, value)) return s;
  }
  return kStatusOK;
}

// The routines fetch arguments by position without checking that they exist, so these minimums are
// what they rely on. The default of one covers the elementwise functions and those that take a
// single column.
bool ArgumentCountFits(int16_t number, int32_t n) {
  switch (number) {
    case kFunctionFill: return n == 3 || n == 4;
    case kFunctionAvg:
    case kFunctionStd: return n >= 2;
    case kFunctionTAvg:
    case kFunctionMedian:
    case kFunctionTMedian:
    case kFunctionTStd:
    case kFunctionMx:
    case kFunctionMn: return n >= 1;
    case kFunctionMod:
    case kFunctionSmooth: return n == 2;
    case kFunctionFilter: return n == 2 || n == 3;
    case kFunctionFreq:
    case kFunctionFreqL: return n >= 1 && n <= 3;
    default: return n == 1;
  }
}

// The numbers fall into three ranges with gaps between them. Installation and dispatch both ask
// here, so a new function outside these ranges must be added here to be reached at all.
bool IsBuiltInFunction(int16_t number) {
  return (number >= kFunctionFill && number <= kFunctionFreqL) ||
         (number >= kFunctionTan && number <= kFunctionSquash) ||
         (number >= kFunctionAbs && number <= kFunctionMn);
}

// Whether the value is the last day of its month.
bool IsLastDayOfMonth(double value) {
  // Compares the month with that of the same time a day later, so month lengths and leap years
  // need no table. A date that cannot be converted counts as not the last day.
  LongDateFields next;
  if (DoubleToDateFields(value + kSecondsPerDay, &next) != 0) return false;
  LongDateFields here;
  if (DoubleToDateFields(value, &here) != 0) return false;
  return next.month != here.month;
}

}  // namespace

int32_t FormulaCallRowRange(const FormulaStackEntry* arguments) {
  int32_t range = 0;
  const int32_t n = int32_t(uint16_t(arguments[0].column));
  for (int32_t i = 1; i <= n; ++i) {
    const FormulaValueEntry e = UnpackEntry(arguments[i]);
    // Entries without a table have no column to search. The search starts at row 1, so a scalar's
    // row 0 does not widen the range.
    if (!e.table) continue;
    const int32_t last = FindLastCellInColumn(e.table, e.column, kCellNumber, 1, kCallLastRow);
    range = std::max(range, last);
  }
  return range;
}

double SortedQuantile(const double* sorted, int32_t count, double p) {
  if (count <= 0) return 0;
  const int32_t g = count - 1;
  // Equals count * p - 0.5, which puts sorted[i] at the quantile (i + 0.5) / count. For 10, 20,
  // 30, 40 and p = 0.25 the position is 0.5, halfway between the first two, so the result is 15.
  const double pos = (2.0 * count * p - 1.0) / 2.0;
  if (pos < 0 || NearlyEqual(pos, 0)) return sorted[0];
  // Positions beyond either end take the end value. This test must also catch a position equal to
  // g, since the interpolation below reads sorted[k + 1].
  if (pos > g || NearlyEqual(pos, double(g))) return sorted[g];
  const int32_t k = int32_t(pos);
  const double f = pos - k;
  return f * sorted[k + 1] + (1 - f) * sorted[k];
}

// The caller owns the returned table; each failure after its creation disposes of it first.
// Without the sorted flag the caller's own table is reordered.
Handle ColumnQuantiles(Handle table, bool sorted, double p) {
  if (!table) return nullptr;
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(table, &lastRow, &lastColumn);
  Handle result = NewCellTable();
  if (!result) return nullptr;
  if (ResizeCellTable(result, 0, lastColumn) != kStatusOK) {
    pwml_DisposeHandle(result);
    return nullptr;
  }
  std::vector<double> numbers;
  for (int32_t column = 0; column <= lastColumn; ++column) {
    if (!sorted) {
      const CellRange range{0, column, lastRow, column};
      const int16_t keys[3] = {0, -1, -1};
      const int16_t directions[3] = {kSortAscending, kSortAscending, kSortAscending};
      SortCellRows(table, range, keys, directions);
    }
    // Each row from 0 to g takes part, and one without a number counts as 0. A caller that passes
    // sorted must therefore supply ascending numbers from row 0 without gaps.
    const int32_t g = FindLastCellInColumn(table, column, kCellNumber, 0, lastRow);
    // A column without numbers gets no quantile; its cell in the result stays unset.
    if (g < 0) continue;
    numbers.assign(size_t(g) + 1, 0.0);
    CellRecord cell;
    for (int32_t row = 0; row <= g; ++row)
      if (GetCell(table, &cell, row, column) == kStatusOK && (cell.flags & kCellNumber))
        numbers[size_t(row)] = cell.v.number.value;
    const CellRecord q = NumberCell(SortedQuantile(numbers.data(), g + 1, p));
    if (SetCell(result, &q, 0, column) != kStatusOK) {
      pwml_DisposeHandle(result);
      return nullptr;
    }
  }
  return result;
}

// Writes value, then advances it by p units, once a row. All argument checks come before the first
// write, so a refused step or unit leaves the result untouched.
PWStatus formula_values::FillDateSeriesInto(FormulaValueEntry* result, double start, double step, double end,
                        int32_t count, int16_t unit) {
  // 1.
  const double truncated = std::trunc(step);
  // The range is tested before the conversion to int32_t, and NaN fails it. Fractions of a step
  // are dropped: 1.9 becomes 1, while 0.5 becomes 0 and is refused.
  if (!(std::fabs(truncated) < 2147483647.0)) return kStatusFunctionDateStep;
  const int32_t p = int32_t(truncated);
  if (p == 0) return kStatusFunctionDateStep;
  if (unit < kFillUnitSeconds || unit > kFillUnitWeekdays) return kStatusFunctionDateUnit;
  // 2.
  uint16_t format = 0xA000;
  // Weeks must be tested first, because their number also lies above that of days.
  if (unit == kFillUnitWeeks)
    format = 0x8500;
  else if (unit >= kFillUnitDays)
    format = 0x8100;
  // 3.
  double value = start;
  int16_t keptDay = 0;
  if (unit == kFillUnitMonths || unit == kFillUnitYears) {
    LongDateFields f;
    if (DoubleToDateFields(value, &f) != 0) return kStatusFunctionEmptyParameter;
    // The day is fixed once for the whole series, so a short month does not shorten the months
    // after it. 31 stands for the end of the month: a start on 30 April goes on to 31 May.
    keptDay = IsLastDayOfMonth(value) ? 31 : f.day;
  } else if (unit == kFillUnitWeekdays) {
    LongDateFields f;
    if (DoubleToDateFields(value, &f) == 0) {
      // A start on a weekend moves to Monday: day 7 by two days, day 1 by one. Both tests use the
      // fields read before the move, so at most one applies.
      if (f.dayOfWeek == 1) value += kSecondsPerDay;
      if (f.dayOfWeek == 7) value += 2 * kSecondsPerDay;
    }
  }
  // 4.
  const int32_t rows = count < 0 ? kCallLastRow : count;
  // An open-ended series may stop long before its limit, so no more than 1024 rows are reserved
  // ahead.
  Reserve(result, std::min<int32_t>(rows, 1024));
  CellRecord cell;
  cell.flags = kCellNumber | kCellDateTime | kCellHasFormat;
  cell.v.number.format = format;
  for (int32_t i = 1; i <= rows; ++i) {
    cell.v.number.value = value;
    if (PWStatus s = Put(result, i, cell)) return s;
    // Tested after the write, so the value that passes end is still part of the series. The sign
    // of p decides which direction counts as passing.
    if (count < 0 && ((p > 0 && value > end) || (p < 0 && value < end))) break;
    switch (unit) {
      case kFillUnitSeconds: value += p; break;
      case kFillUnitMinutes: value += 60.0 * p; break;
      case kFillUnitHours: value += 3600.0 * p; break;
      case kFillUnitDays: value += kSecondsPerDay * p; break;
      case kFillUnitWeeks: value += 604800.0 * p; break;
      case kFillUnitMonths:
      case kFillUnitYears: {
        LongDateFields f;
        // A date that cannot be converted ends the series early with success, keeping the rows
        // already written.
        if (DoubleToDateFields(value, &f) != 0) return kStatusOK;
        if (unit == kFillUnitMonths) {
          // November and a step of 3 give 14, which becomes February of the next year; January and
          // a step of -1 give 0, which becomes December of the year before.
          int32_t month = f.month + p;
          int32_t year = f.year;
          if (month > 12) month -= 12, ++year;
          while (month < 1) month += 12, --year;
          // A step of more than a year carries whole years, which the join cannot take.
          while (month > 12) month -= 12, ++year;
          f.month = int16_t(month);
          f.year = int16_t(year);
        } else {
          f.year = int16_t(f.year + p);
        }
        f.day = keptDay;
        double joined;
        if (DateFieldsToDouble(&f, &joined) != 0) return kStatusOK;
        // A day past the end of its month joins to a date early in the next one; going back by
        // that day number lands on the month's last day. Day 31 in April becomes 1 May, and one
        // day less is 30 April; in a 28-day February it becomes 3 March, and three days less is 28
        // February. A day that fitted reads back as 29 or more and is left alone.
        if (keptDay >= 29) {
          LongDateFields again;
          if (DoubleToDateFields(joined, &again) == 0 && again.day <= 28)
            joined -= again.day * kSecondsPerDay;
        }
        value = joined;
        break;
      }
      case kFillUnitWeekdays:
        // Weekday steps are taken one at a time so that each weekend on the way is jumped. From
        // Friday, a step of 2 reaches Saturday, moves to Monday, then goes on to Tuesday.
        for (int32_t k = 0; k < p; ++k) {
          value += kSecondsPerDay;
          LongDateFields f;
          if (DoubleToDateFields(value, &f) != 0) break;
          if (f.dayOfWeek == 7) value += 2 * kSecondsPerDay;
          if (f.dayOfWeek == 1) value += kSecondsPerDay;
        }
        break;
    }
  }
  return kStatusOK;
}

// The checks run in a fixed order: the function number first, as the argument count rule accepts
// unknown numbers too, then the count, as the routines depend on it.
PWStatus formula_values::RunBuiltInFunction(int16_t number, const FormulaValueEntry* arguments,
                                            int32_t rowRange, FormulaValueEntry* result) {
  if (number == kFormulaUserFunction) return kStatusFormulaUserCall;
  if (!IsBuiltInFunction(number)) return kUnknownFunction;
  const int32_t n = ArgumentCount(arguments);
  if (!ArgumentCountFits(number, n)) return kStatusFunctionArgumentCount;
  if (UnaryMath f = ElementwiseFunction(number)) return Elementwise(f, Arg(arguments, 0), rowRange, result);
  switch (number) {
    case kFunctionFill: return Fill(arguments, result);
    case kFunctionAvg: return Average(arguments, rowRange, result);
    case kFunctionTAvg: {
      double mean;
      // Without numbers the mean is left unwritten and the call succeeds, with no scalar flag set;
      // the total deviation reports an empty parameter in the same case.
      if (!TotalMean(arguments, rowRange, &mean)) return kStatusOK;
      return PutScalar(result, mean);
    }
    case kFunctionMedian: return RowMedian(arguments, rowRange, result);
    case kFunctionTMedian: return TotalMedian(arguments, rowRange, result);
    case kFunctionStd: return Deviation(arguments, rowRange, result);
    case kFunctionTStd: {
      double deviation;
      if (!TotalDeviation(arguments, rowRange, &deviation)) return kStatusFunctionEmptyParameter;
      return PutScalar(result, deviation);
    }
    case kFunctionMod: return Modulo(Arg(arguments, 0), Arg(arguments, 1), rowRange, result);
    case kFunctionRSum: return RunningSum(Arg(arguments, 0), rowRange, result);
    case kFunctionZScore: return ZScore(arguments, rowRange, result);
    case kFunctionDiff: return Difference(Arg(arguments, 0), rowRange, result);
    case kFunctionSmooth: return Smooth(Arg(arguments, 0), Arg(arguments, 1), result);
    case kFunctionFilter: return Filter(arguments, rowRange, result);
    case kFunctionFreq: return FrequencyCountsInto(arguments, result, rowRange);
    case kFunctionFreqL:
      return FrequencyLabelsInto(arguments, result, rowRange, kFreqLabelBrackets);
    case kFunctionSquash: return Squash(Arg(arguments, 0), rowRange, result);
    case kFunctionMx: return Extreme(arguments, rowRange, true, result);
    case kFunctionMn: return Extreme(arguments, rowRange, false, result);
    default: return kUnknownFunction;
  }
}

FormulaValueEntry formula_values::UnpackEntry(const FormulaStackEntry& entry) {
  FormulaValueEntry e;
  e.flags = entry.flags;
  // Flags above 255 mark an entry that is not to be asked for a table. Callers must allow for the
  // null.
  e.table = entry.flags > 255 ? nullptr : FormulaEntryTable(entry);
  e.column = int32_t(uint16_t(entry.column));
  return e;
}

// A copy, so that nothing the functions allocate can move the array under them.
std::vector<FormulaValueEntry> formula_values::UnpackArguments(const FormulaStackEntry* arguments) {
  const int32_t n = int32_t(uint16_t(arguments[0].column));
  std::vector<FormulaValueEntry> out(size_t(n) + 1);
  for (int32_t i = 0; i <= n; ++i) out[size_t(i)] = UnpackEntry(arguments[i]);
  out[0].column = n;
  return out;
}

PWStatus RunFormulaFunction(FormulaCall* call) {
  if (!call || !call->arguments) return kStatusFormulaArgumentList;
  const std::vector<FormulaValueEntry> arguments = UnpackArguments(call->arguments);
  // The flags start at 0, so the result is a column unless the routine marks it scalar. Output
  // goes to column 0 of the call's result table.
  FormulaValueEntry result{0, call->result, 0};
  const PWStatus s = RunBuiltInFunction(call->function, arguments.data(), call->rowRange, &result);
  // Set even when the routine failed, so the status has to be checked before the result is used.
  call->scalarResult = (result.flags & kFormulaEntryScalar) != 0;
  return s;
}

void InstallFormulaFunctions() {
  // All numbers share one procedure, which tells them apart by call->function.
  for (int number = 0; number < 256; ++number)
    if (IsBuiltInFunction(int16_t(number))) SetFormulaFunction(uint8_t(number), RunFormulaFunction);
}

PWStatus FillDateSeries(FormulaStackEntry* result, double start, double step, double end,
                        int32_t count, int16_t unit) {
  if (!result) return kStatusFormulaStack;
  // A local copy: the series reaches the caller through the table, and the stack entry itself is
  // not changed.
  FormulaValueEntry r = UnpackEntry(*result);
  if (!r.table) return kStatusFormulaStack;
  return FillDateSeriesInto(&r, start, step, end, count, unit);
}

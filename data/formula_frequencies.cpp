// Freq and FreqL: the counts of a column's values by distinct value or by bins between edges,
// and the labels of those values or bins.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/intl.h"
#include "core/keyword_tables.h"
#include "core/nearly_equal.h"
#include "data/formula_functions.h"
#include "data/formula_values.h"
#include "data/value_text.h"

using namespace formula_values;

namespace {

// Token numbers handed to GetUntokenText, so interval labels take their signs from the untoken
// text instead of from literals here.
constexpr int16_t kTokenOpenParen = 16;
constexpr int16_t kTokenCloseParen = 17;
constexpr int16_t kTokenOpenBracket = 18;
constexpr int16_t kTokenCloseBracket = 19;
constexpr int16_t kTokenLess = 31;
constexpr int16_t kTokenGreater = 32;
constexpr int16_t kTokenLessOrEqual = 35;
constexpr int16_t kTokenGreaterOrEqual = 37;

// The untoken text of a token kind; the two comparison signs are stored as Mac Roman bytes.
std::u16string Untoken(int16_t token) {
  char buffer[256];
  GetUntokenText(buffer, token);
  std::u16string text;
  for (const char* p = buffer; *p; ++p) {
    // Plain char may be signed, so without this cast bytes 0xB2 and 0xB3 would compare as negative
    // numbers and never match. Other bytes are widened unchanged.
    const uint8_t c = uint8_t(*p);
    text += c == 0xB2 ? u'\u2264' : c == 0xB3 ? u'\u2265' : char16_t(c);
  }
  return text;
}

std::u16string ValueText(double value, int formatWord) {
  char16_t out[kValueTextChars + 1] = {};
  // A value that cannot be formatted gives an empty string, not an error, so its label row is
  // still written.
  if (FormatValueText(&value, out, formatWord, 0) != 0) return std::u16string();
  return std::u16string(out);
}

PWStatus PutText(FormulaValueEntry* result, int32_t row, const std::u16string& text) {
  CellRecord cell;
  cell.SetText(text.data(), int32_t(text.size()));
  return Put(result, row, cell);
}

// The values x holds over rows 1 to the row range (its row 0 for a scalar).
std::vector<double> Values(const FormulaValueEntry& x, int32_t rowRange) {
  // Rows without a number are skipped, so the list can be shorter than rowRange and its indexes
  // are not row numbers.
  std::vector<double> values;
  double v;
  if (IsScalar(x)) {
    if (NumberAt(x, 0, &v)) values.push_back(v);
    return values;
  }
  // A negative row range would turn into a huge size_t; it is held at 0, and the loop then does
  // not run.
  values.reserve(size_t(std::max(rowRange, 0)));
  for (int32_t row = 1; row <= rowRange; ++row)
    if (NumberAt(x, row, &v)) values.push_back(v);
  return values;
}

// The distinct values ascending, two values counting as one when nearly equal, and how many
// values fell to each.
void DistinctValues(std::vector<double> values, std::vector<double>* distinct,
                    std::vector<int32_t>* counts) {
  // Sorting brings nearly equal values together, so comparing with the last distinct value is
  // enough. That value is the smallest of its group and stays the reference. For 2, 1, 2 the
  // result is distinct 1, 2 with counts 1, 2.
  std::sort(values.begin(), values.end());
  for (double v : values) {
    if (!distinct->empty() && NearlyEqual(v, distinct->back())) {
      ++counts->back();
      continue;
    }
    distinct->push_back(v);
    counts->push_back(1);
  }
}

// The edges are strictly ascending and number at least one once ReadBins succeeds; m edges make m
// + 1 bins, the outer two open-ended.
struct Bins {
  std::vector<double> edges;
  int formatWord = 0;  // of the first edge that carries one
  bool rightClosed = false;
};

PWStatus ReadBins(const FormulaValueEntry* arguments, Bins* bins) {
  const int32_t n = ArgumentCount(arguments);
  const FormulaValueEntry& edges = Arg(arguments, 1);
  bool formatFound = false;
  CellRecord cell;
  auto take = [&](int32_t row) -> bool {
    // Cells without a number are passed over, so gaps between edges are allowed.
    if (!CellAt(edges, row, &cell) || !(cell.flags & kCellNumber)) return true;
    const double e = cell.v.number.value;
    // An edge equal to or below the one before fails the whole call, since the binary searches in
    // BinOf need ascending edges.
    if (!bins->edges.empty() && !(e > bins->edges.back())) return false;
    bins->edges.push_back(e);
    if (!formatFound && (cell.flags & kCellHasFormat)) {
      bins->formatWord = cell.v.number.format;
      formatFound = true;
    }
    return true;
  };
  if (IsScalar(edges)) {
    // The result can be ignored: a first edge has nothing before it to be out of order with.
    take(0);
  } else if (edges.table) {
    const int32_t last = FindLastCellInColumn(edges.table, edges.column, kCellNumber, 1,
                                              LastRow(edges.table));
    for (int32_t row = 1; row <= last; ++row)
      if (!take(row)) return kStatusFunctionEmptyParameter;
  }
  // Reached with no edges when the argument is neither scalar nor table, or holds no number. The
  // label code reads the first and last edge unchecked and relies on this test.
  if (bins->edges.empty()) return kStatusFunctionEmptyParameter;
  if (n == 3) {
    double side;
    if (!FirstNumber(Arg(arguments, 2), &side)) return kStatusFunctionEmptyParameter;
    // Any nonzero number selects right-closed bins; with two arguments they stay left-closed.
    bins->rightClosed = side != 0;
  }
  return kStatusOK;
}

// The bin of a value, 0 to m: below the first edge, between edges, above the last. A value at
// an edge goes above it with left-closed bins and below it with right-closed ones.
size_t BinOf(const Bins& bins, double v) {
  const std::vector<double>& e = bins.edges;
  if (!bins.rightClosed) {
    // With edges 10 and 20, upper_bound gives 0 for 5, 1 for 10 and 2 for 20. A value a rounding
    // error below 10 would give 0, so the nearly equal test moves it up to 1.
    size_t k = size_t(std::upper_bound(e.begin(), e.end(), v) - e.begin());
    if (k < e.size() && NearlyEqual(v, e[k])) ++k;
    return k;
  }
  // The mirror case: lower_bound gives 0 for 10, and a value a rounding error above 10 is moved
  // back from 1 to 0.
  size_t k = size_t(std::lower_bound(e.begin(), e.end(), v) - e.begin());
  if (k > 0 && NearlyEqual(v, e[k - 1])) --k;
  return k;
}

int RowOneFormat(const FormulaValueEntry& x) {
  CellRecord cell;
  // Only row 1 is looked at; if it holds no number the format is 0, even when later rows carry
  // one.
  if (!CellAt(x, 1, &cell) || !(cell.flags & kCellNumber)) return 0;
  return (cell.flags & kCellHasFormat) ? cell.v.number.format : 0;
}

}  // namespace

PWStatus formula_values::FrequencyCountsInto(const FormulaValueEntry* arguments,
                                             FormulaValueEntry* result, int32_t rowRange) {
  const int32_t n = ArgumentCount(arguments);
  if (n < 1 || n > 3) return kStatusFunctionArgumentCount;
  const std::vector<double> values = Values(Arg(arguments, 0), rowRange);
  std::vector<int32_t> counts;
  if (n == 1) {
    std::vector<double> distinct;
    DistinctValues(values, &distinct, &counts);
  } else {
    Bins bins;
    if (PWStatus s = ReadBins(arguments, &bins)) return s;
    // Every bin starts at zero, so empty bins still get a row. Left-closed edges 10 and 20 with
    // values 5, 10, 10, 25 give 1, 2, 1.
    counts.assign(bins.edges.size() + 1, 0);
    for (double v : values) ++counts[BinOf(bins, v)];
  }
  Reserve(result, int32_t(counts.size()));
  for (size_t i = 0; i < counts.size(); ++i) {
    CellRecord cell;
    cell.flags = kCellNumber;
    cell.v.number.value = counts[i];
    if (PWStatus s = Put(result, int32_t(i + 1), cell)) return s;
  }
  return kStatusOK;
}

PWStatus formula_values::FrequencyLabelsInto(const FormulaValueEntry* arguments,
                                             FormulaValueEntry* result, int32_t rowRange,
                                             int16_t style) {
  const int32_t n = ArgumentCount(arguments);
  if (n < 1 || n > 3) return kStatusFunctionArgumentCount;
  if (n == 1) {
    const FormulaValueEntry& x = Arg(arguments, 0);
    std::vector<double> distinct;
    std::vector<int32_t> counts;
    // The same value list and grouping as in FrequencyCountsInto, so label row i describes count
    // row i.
    DistinctValues(Values(x, rowRange), &distinct, &counts);
    const int format = RowOneFormat(x);
    // Only the plain style drops the brackets; the midpoint style keeps them around single values.
    const bool brackets = style != kFreqLabelPlain;
    Reserve(result, int32_t(distinct.size()));
    for (size_t i = 0; i < distinct.size(); ++i) {
      std::u16string label;
      if (brackets) label += Untoken(kTokenOpenBracket);
      label += ValueText(distinct[i], format);
      if (brackets) label += Untoken(kTokenCloseBracket);
      if (PWStatus s = PutText(result, int32_t(i + 1), label)) return s;
    }
    return kStatusOK;
  }
  Bins bins;
  if (PWStatus s = ReadBins(arguments, &bins)) return s;
  const std::vector<double>& e = bins.edges;
  const size_t m = e.size();
  const IntlRecord0* intl = CurrentIntlRecord0();
  const std::u16string separator(1, char16_t(intl ? intl->thousSep : ','));
  Reserve(result, int32_t(m + 1));
  for (size_t k = 0; k <= m; ++k) {
    std::u16string label;
    // With at least one edge, k = 0 and k = m are different rows. The two outer bins have no
    // midpoint or second edge, so they get a comparison sign in every style.
    if (k == 0) {
      label = Untoken(bins.rightClosed ? kTokenLessOrEqual : kTokenLess) +
              ValueText(e[0], bins.formatWord);
    } else if (k == m) {
      label = Untoken(bins.rightClosed ? kTokenGreater : kTokenGreaterOrEqual) +
              ValueText(e[m - 1], bins.formatWord);
    } else if (style == kFreqLabelMidpoint) {
      // The bin between 10 and 20 is labelled 15.
      label = ValueText((e[k - 1] + e[k]) / 2, bins.formatWord);
    } else {
      const bool brackets = style != kFreqLabelPlain;
      // The square bracket stands on the side whose edge belongs to the bin, matching BinOf.
      if (brackets) label += Untoken(bins.rightClosed ? kTokenOpenParen : kTokenOpenBracket);
      label += ValueText(e[k - 1], bins.formatWord) + separator + ValueText(e[k], bins.formatWord);
      if (brackets) label += Untoken(bins.rightClosed ? kTokenCloseBracket : kTokenCloseParen);
    }
    if (PWStatus s = PutText(result, int32_t(k + 1), label)) return s;
  }
  return kStatusOK;
}

PWStatus FrequencyCounts(const FormulaStackEntry* arguments, FormulaStackEntry* result,
                         int32_t rowRange) {
  if (!arguments || !result) return kStatusFormulaArgumentList;
  const std::vector<FormulaValueEntry> args = UnpackArguments(arguments);
  FormulaValueEntry r = UnpackEntry(*result);
  // The unpacked entry is a local that is not packed back, so the counts reach the caller only
  // through its table.
  if (!r.table) return kStatusFormulaStack;
  return FrequencyCountsInto(args.data(), &r, rowRange);
}

PWStatus FrequencyLabels(const FormulaStackEntry* arguments, FormulaStackEntry* result,
                         int32_t rowRange, int16_t style) {
  if (!arguments || !result) return kStatusFormulaArgumentList;
  const std::vector<FormulaValueEntry> args = UnpackArguments(arguments);
  FormulaValueEntry r = UnpackEntry(*result);
  if (!r.table) return kStatusFormulaStack;
  return FrequencyLabelsInto(args.data(), &r, rowRange, style);
}

/*
 * Checks the built-in formula functions, mostly by compiling a formula, running it against a small
 * fake sheet and reading the destination column back as text. Other tests build the argument
 * entries by hand and call a function directly, which reaches label styles and inputs that no
 * formula here produces. The function table, the untoken table and the locale data are global, so
 * the fixture saves or installs them in SetUp and puts them back or disposes of them in TearDown.
 * Date series and quantiles are tested on cell tables without a sheet.
 */
#include "data/formula_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/date_fields.h"
#include "core/keyword_tables.h"
#include "data/cell_table.h"
#include "data/formula_compiler.h"
#include "data/formula_interpreter.h"
#include "tests/data/formula_test_util.h"
#include "tests/fakes/core/fake_formula_messages.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "tests/support/intl_fixture.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"
#include "text/formats/scanner.h"

namespace {

using Col = std::vector<std::string>;

// Columns of the test sheet.
constexpr int32_t kA = 1, kB = 2, kC = 3, kD = 4, kE = 5, kF = 6, kG = 7, kH = 8, kJ = 10;
// Lies apart from the source columns, so results never overwrite input. Column Z is left empty and
// serves as the column without numbers.
constexpr int32_t kDest = 20;
// One row more than the longest source column, so a result that runs on too far becomes visible.
constexpr int32_t kRows = 6;

// A tokenizer record whose untoken table gives the bracket and comparison texts.
Handle MakeTokenizerRecord() {
  const std::vector<std::pair<int16_t, std::string>> texts = {
      {16, "("}, {17, ")"}, {18, "["}, {19, "]"}, {31, "<"}, {32, ">"}, {33, "="}};
  const int32_t tableAt = 64;
  // One 16-bit offset per token, found at (token + 2) * 2; a token left at 0 has no text.
  std::vector<uint8_t> table(size_t((40 + 2) * 2), 0);
  for (const auto& [token, text] : texts) {
    // The offset is taken before the text is appended, so it points at the length byte in front of
    // the characters. The first entry, for token 16, goes into byte 36 and holds 84, the size of
    // the offsets alone.
    pwbytes::PutU16LE(&table[size_t((token + 2) * 2)], uint16_t(table.size()));
    table.push_back(uint8_t(text.size()));
    table.insert(table.end(), text.begin(), text.end());
  }
  // The first slot holds the size of the whole table, so it can be filled only after the last
  // text: 84 + 7 * 2 = 98.
  pwbytes::PutU16LE(&table[0], uint16_t(table.size()));
  Handle h = pwml_NewHandleClear(tableAt + int32_t(table.size()) + 8);
  // The record names the position of the table at offset 32; the reader has to follow it to find
  // the table at 64.
  pwbytes::PutU32LE(*h + 32, uint32_t(tableAt));
  std::memcpy(*h + tableAt, table.data(), table.size());
  return h;
}

std::string CellText(const CellRecord& cell) {
  // The flags decide which member of the value may be read, and a cell with neither flag prints as
  // "-". NaN gets a fixed spelling of its own, so expected columns can name it and its sign does
  // not matter.
  if (cell.flags & kCellText) return "t:" + QString::fromUtf16(cell.v.text).toStdString();
  if (!(cell.flags & kCellNumber)) return "-";
  if (std::isnan(cell.v.number.value)) return "nan";
  return pwtest::Num(cell.v.number.value);
}

double Date(int year, int month, int day) {
  // The time comes first, then day, month and year, the reverse of this helper's own order.
  return GetIntlDataMgr()->DateTimeToSerial(0, 0, 0, int16_t(day), int16_t(month),
                                            int16_t(year));
}

std::string DateText(double value) {
  LongDateFields f;
  if (DoubleToDateFields(value, &f) != 0) return "?";
  // Days of the week count from 1 for Sunday; the empty entry at 0 only keeps the index direct.
  static const char* kDays[] = {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %s", f.year, f.month, f.day,
                f.dayOfWeek >= 1 && f.dayOfWeek <= 7 ? kDays[f.dayOfWeek] : "?");
  return b;
}

class FormulaFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    // The whole table is saved before the functions are installed, and TearDown writes it back.
    // The counter is an int because a uint8_t would wrap at 255 and never end the loop.
    for (int n = 0; n < 256; ++n) saved_[n] = GetFormulaFunction(uint8_t(n));
    InstallFormulaFunctions();
    Handle record = MakeTokenizerRecord();
    ASSERT_EQ(CopyUntokenTable(record), kStatusOK);
    // The table has been copied out of the record, so the record can go.
    pwml_DisposeHandle(record);
    // A: 1 4 9 16. B: 10 20 30. C: 5 5 5 5. D: 0 0 0 0.
    // E: 1, empty, text, 2. F: 5 10 15 20 25. G: edges 10 20. H: 3 1 3 2 3. J: 20 10.
    const double a[] = {1, 4, 9, 16};
    for (int i = 0; i < 4; ++i) sheet_.PutNumber(i + 1, kA, a[i]);
    for (int i = 0; i < 3; ++i) sheet_.PutNumber(i + 1, kB, 10.0 * (i + 1));
    for (int i = 0; i < 4; ++i) sheet_.PutNumber(i + 1, kC, 5), sheet_.PutNumber(i + 1, kD, 0);
    sheet_.PutNumber(1, kE, 1);
    sheet_.PutText(3, kE, u"t");
    sheet_.PutNumber(4, kE, 2);
    for (int i = 0; i < 5; ++i) sheet_.PutNumber(i + 1, kF, 5.0 * (i + 1));
    sheet_.PutNumber(1, kG, 10);
    sheet_.PutNumber(2, kG, 20);
    const double h[] = {3, 1, 3, 2, 3};
    for (int i = 0; i < 5; ++i) sheet_.PutNumber(i + 1, kH, h[i]);
    sheet_.PutNumber(1, kJ, 20);
    sheet_.PutNumber(2, kJ, 10);
  }
  void TearDown() override {
    for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), saved_[n]);
    SKeyDispose();
    DisposeFormulaKeywordTable();
    DisposeNumberScanner();
    DisposeIntlDataMgr();
  }

  // Compiles and runs the formula for the destination column; its rows 1 to kRows.
  PWStatus Run(const std::string& text, Col* column = nullptr) {
    // Removes the results of the previous run; a shorter result would otherwise be followed by old
    // cells.
    for (int32_t row = 0; row <= 40; ++row) sheet_.cells.erase({row, kDest});
    Handle h = pwtest::TextHandle(text);
    FormulaCode code = CompileFormula(h, nullptr, kFormulaExpressionMode);
    pwml_DisposeHandle(h);
    EXPECT_NE(code, nullptr) << text;
    // Stands for a formula that did not compile, so that a missing handle is never run.
    if (!code) return -1;
    // The result goes to the sheet itself, not to the caller, and is collected from its cells
    // below.
    const PWStatus s = RunFormulaCode(code, nullptr, nullptr, sheet_.id(), kDest, true);
    pwml_DisposeHandle(code);
    if (column) {
      column->clear();
      // Rows are reported up to kRows whatever the result's length, so expected columns have to
      // spell out the empty rows at the end.
      for (int32_t row = 1; row <= kRows; ++row) {
        auto it = sheet_.cells.find({row, kDest});
        column->push_back(it == sheet_.cells.end() ? "-" : CellText(it->second));
      }
    }
    return s;
  }

  struct Case {
    const char* text;
    Col expected;
  };
  void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      Col got;
      EXPECT_EQ(Run(c.text, &got), kStatusOK) << c.text;
      EXPECT_EQ(got, c.expected) << c.text;
    }
  }
  struct ErrorCase {
    const char* text;
    PWStatus status;
  };
  void RunErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) EXPECT_EQ(Run(c.text), c.status) << c.text;
  }

  pwtest::IntlRecords intl_;
  pwfake::FormulaMessages messages_;
  pwfake::FakeSheet sheet_{1};
  pwfake::FakeDocument document_{{&sheet_}};
  FormulaFunctionProc saved_[256] = {};
};

// The C library's answer at run time, not the compiler's folded constant.
double Log10(double x) {
  volatile double v = x;
  return std::log10(v);
}

// Column functions leave gaps where the source has none to offer: RSum(E) writes its sums only in
// rows 1 and 4, and Diff(A) is one row shorter than A with 4 - 1, 9 - 4 and 16 - 9. Squash closes
// the gaps instead. Mod takes the sign of its first argument, so Mod(-7, 3) is -1. Results outside
// a function's domain are stored as numbers, infinity or NaN, and are not reported as errors.
TEST_F(FormulaFunctionsTest, Maths) {
  RunTable({
      {"Sqrt(A)", {"1", "2", "3", "4", "-", "-"}},
      {"Abs(-A)", {"1", "4", "9", "16", "-", "-"}},
      {"Log(A*100)", {"2", pwtest::Num(Log10(400)), pwtest::Num(Log10(900)),
                      pwtest::Num(Log10(1600)), "-", "-"}},
      {"Exp(0)+Ln(1)", {"1", "-", "-", "-", "-", "-"}},
      {"Mod(A, 3)", {"1", "1", "0", "1", "-", "-"}},
      {"Mod(-7, 3)", {"-1", "-", "-", "-", "-", "-"}},
      {"cosh(0)", {"1", "-", "-", "-", "-", "-"}},
      {"sech(0)", {"1", "-", "-", "-", "-", "-"}},
      {"sin(0)+cos(0)", {"1", "-", "-", "-", "-", "-"}},
      {"acot(0)*2-#PI", {"0", "-", "-", "-", "-", "-"}},
      {"csc(0)", {"inf", "-", "-", "-", "-", "-"}},
      {"acosh(0.5)", {"nan", "-", "-", "-", "-", "-"}},
      {"atanh(1)", {"nan", "-", "-", "-", "-", "-"}},
      {"asech(0)", {"nan", "-", "-", "-", "-", "-"}},
      {"acsch(-1)", {pwtest::Num(std::log((1 - std::sqrt(2.0)) / -1.0)), "-", "-", "-", "-", "-"}},
      {"RSum(E)", {"1", "-", "-", "3", "-", "-"}},
      {"Diff(A)", {"3", "5", "7", "-", "-", "-"}},
      {"Squash(E)", {"1", "2", "-", "-", "-", "-"}},
      // The window runs to the last row of the sheet (5), over the numbers it still holds.
      {"Smooth(A, 3)", {"-", pwtest::Num(14.0 / 3), pwtest::Num(29.0 / 3), "12.5", "-", "-"}},
      {"Fill(1, 1, 5)", {"1", "2", "3", "4", "5", "-"}},
      {"Fill(0, 0.1, 4)", {"0", "0.10000000000000001", "0.20000000000000001",
                           "0.29999999999999999", "-", "-"}},
      {"Fill(1, 1, 0)", {"-", "-", "-", "-", "-", "-"}},
      {"Fill(2, -0.5, 3)", {"2", "1.5", "1", "-", "-", "-"}},
  });
  // Fill's rounding leaves 0.3 itself, not the sum 0.1 + 0.2.
  Col got;
  Run("Fill(0, 0.1, 4)", &got);
  EXPECT_EQ(got[3], pwtest::Num(0.3));
  // Covers the limits of the arguments. Fill accepts a count of 0, which writes nothing, but
  // refuses -1 and 32001; Smooth refuses the widths 1 and 50. Functions that work along a column
  // refuse a plain number, and an empty column given as a single parameter has its own status.
  RunErrors({
      {"Smooth(A, 1)", kStatusFunctionSmoothWidth},
      {"Smooth(A, 50)", kStatusFunctionSmoothWidth},
      {"Smooth(3, 2)", kStatusFunctionNeedsColumn},
      {"Diff(3)", kStatusFunctionNeedsColumn},
      {"Squash(3)", kStatusFunctionNeedsColumn},
      {"Fill(1, 1, 32001)", kStatusFunctionFillCount},
      {"Fill(1, 1, -1)", kStatusFunctionFillCount},
      {"Fill(1, Z, 3)", kStatusFunctionEmptyParameter},
      {"Fill(1, 1)", kStatusFunctionArgumentCount},
      {"Sqrt(A, B)", kStatusFunctionArgumentCount},
      {"Mod(A)", kStatusFunctionArgumentCount},
  });
}

TEST_F(FormulaFunctionsTest, Statistics) {
  // A has the mean 7.5 and the squared deviations 42.25 + 12.25 + 2.25 + 72.25 = 129. Divided by n
  // - 1 = 3 that is 43, so the functions use the sample deviation.
  const double sd43 = std::sqrt(43.0);
  // Names with a leading T reduce whole columns to one cell, the others work across each row. TAvg
  // counts a plain number as one more value: (30 + 60 + 2) / 8 = 11.5. Empty cells drop out, so
  // row 4 of Median(A, B, C) is the mean of 5 and 16, and a deviation from a single number is NaN.
  // Freq without edges counts distinct values; with the edges 10 and 20 it returns three counts,
  // and a third argument of 1 moves a value equal to an edge into the lower class.
  RunTable({
      {"Avg(A, B)", {"5.5", "12", "19.5", "16", "-", "-"}},
      {"Avg(A, 100)", {"1", "4", "9", "16", "-", "-"}},  // a scalar is not read
      {"TAvg(A)", {"7.5", "-", "-", "-", "-", "-"}},
      {"TAvg(A, B, 2)", {pwtest::Num(92.0 / 8), "-", "-", "-", "-", "-"}},
      {"TAvg(Z)", {"-", "-", "-", "-", "-", "-"}},
      {"Median(A, B, C)", {"5", "5", "9", "10.5", "-", "-"}},
      {"Median(A, B, C, D)", {"3", "4.5", "7", "5", "-", "-"}},
      {"TMedian(A)", {"6.5", "-", "-", "-", "-", "-"}},
      {"TMedian(A, B)", {"10", "-", "-", "-", "-", "-"}},
      {"Std(A, C)", {pwtest::Num(std::sqrt(8.0)), pwtest::Num(std::sqrt(0.5)), "2.8284271247461903",
                     pwtest::Num(std::sqrt(60.5)), "-", "-"}},
      {"Std(B, Z)", {"nan", "nan", "nan", "-", "-", "-"}},
      {"TStd(A)", {pwtest::Num(sd43), "-", "-", "-", "-", "-"}},
      {"ZScore(A)", {pwtest::Num(-6.5 / sd43), pwtest::Num(-3.5 / sd43), pwtest::Num(1.5 / sd43),
                     pwtest::Num(8.5 / sd43), "-", "-"}},
      {"Mx(A, B)", {"30", "-", "-", "-", "-", "-"}},
      {"Mn(A, B, -3)", {"-3", "-", "-", "-", "-", "-"}},
      {"Mx(Z)", {"0", "-", "-", "-", "-", "-"}},
      {"Mn(Z)", {"0", "-", "-", "-", "-", "-"}},
      {"Freq(H)", {"1", "1", "3", "-", "-", "-"}},
      {"Freq(F, G)", {"1", "2", "2", "-", "-", "-"}},
      {"Freq(F, G, 1)", {"2", "2", "1", "-", "-", "-"}},
      {"Freq(A, B)", {"3", "1", "0", "0", "-", "-"}},
  });
  // An empty column is treated differently from function to function: TAvg leaves its result blank
  // and Mx gives 0, whereas TMedian, TStd and ZScore fail.
  RunErrors({
      {"Avg(A)", kStatusFunctionArgumentCount},
      {"Std(A)", kStatusFunctionArgumentCount},
      {"TMedian(Z)", kStatusFunctionEmptyParameter},
      {"TStd(Z)", kStatusFunctionEmptyParameter},
      {"ZScore(3)", kStatusFunctionNeedsColumn},
      {"ZScore(Z)", kStatusFunctionZScore},
      {"Freq(F, J)", kStatusFunctionEmptyParameter},  // edges not increasing
      {"Freq(F, Z)", kStatusFunctionEmptyParameter},
      {"Freq(F, G, Z)", kStatusFunctionEmptyParameter},
      {"Freq(F, G, 1, 2)", kStatusFunctionArgumentCount},
  });
}

TEST_F(FormulaFunctionsTest, LogicAndText) {
  // Puts text into a column that is otherwise numeric, to show that Filter hands on a chosen cell
  // whatever its type.
  sheet_.PutText(2, kB, u"two");
  RunTable({
      {"Filter(A>4, A)", {"-", "-", "9", "16", "-", "-"}},
      {"Filter(A>4, A, 0)", {"0", "0", "9", "16", "-", "-"}},
      {"Filter(A, B, 7)", {"10", "t:two", "30", "-", "-", "-"}},  // B is empty in row 4
      {"Filter(E, 1, 2)", {"1", "2", "2", "1", "-", "-"}},  // text and empty count as 0
      {"FreqL(H)", {"t:[1]", "t:[2]", "t:[3]", "-", "-", "-"}},
      {"FreqL(F, G)", {"t:<10", "t:[10,20)", "t:>=20", "-", "-", "-"}},
      {"FreqL(F, G, 1)", {"t:<=10", "t:(10,20]", "t:>20", "-", "-", "-"}},
  });
  // Labels and counts share the rule that edges must increase; J holds 20 before 10.
  RunErrors({{"Filter(A)", kStatusFunctionArgumentCount}, {"FreqL(F, J)", kStatusFunctionEmptyParameter}});
}

// A number formatted in the source cells carries its format into the labels.
TEST_F(FormulaFunctionsTest, FrequencyLabelStylesCalledDirectly) {
  Handle x = NewCellTable();
  Handle edges = NewCellTable();
  Handle result = NewCellTable();
  for (int i = 1; i <= 3; ++i) {
    CellRecord cell;
    cell.SetNumber(double(i * 10), 0x0501, true);  // fixed, one decimal
    // The edges carry the format and the data do not, so the decimals in the labels below can come
    // only from the edges.
    SetCellGrowing(edges, &cell, i, 0);
    cell.SetNumber(double(i * 7), 0, false);
    SetCellGrowing(x, &cell, i, 0);
  }
  // The list opens with an entry whose last field is the number of arguments, here 2. The
  // arguments follow in reverse, the last one first, so the edges precede the data. In a table
  // entry the last field is the column instead.
  const FormulaStackEntry arguments[3] = {
      {kFormulaEntryListEnd, 0, 2}, {0, pwbytes::ToSlot(edges), 0}, {0, pwbytes::ToSlot(x), 0}};
  struct Case {
    int16_t style;
    Col labels;
  } cases[] = {
      {kFreqLabelBrackets, {"t:<10.0", "t:[10.0,20.0)", "t:[20.0,30.0)", "t:>=30.0"}},
      {kFreqLabelPlain, {"t:<10.0", "t:10.0,20.0", "t:20.0,30.0", "t:>=30.0"}},
      {kFreqLabelMidpoint, {"t:<10.0", "t:15.0", "t:25.0", "t:>=30.0"}},
  };
  for (const Case& c : cases) {
    // The same table is used for all styles and has to be emptied, or a label left from the
    // previous style could pass for a new one.
    ResetCellTable(result, 0, 0);
    FormulaStackEntry out{kFormulaEntryOwned, pwbytes::ToSlot(result), 0};
    ASSERT_EQ(FrequencyLabels(arguments, &out, 3, c.style), kStatusOK);
    Col got;
    for (int32_t row = 1; row <= 4; ++row) {
      CellRecord cell;
      GetCell(result, &cell, row, 0);
      got.push_back(CellText(cell));
    }
    EXPECT_EQ(got, c.labels) << c.style;
  }
  ResetCellTable(result, 0, 0);
  FormulaStackEntry out{kFormulaEntryOwned, pwbytes::ToSlot(result), 0};
  // Three edges give four classes. The values 7, 14 and 21 fall into the first three, and the
  // class from 30 up must hold a written 0, not an empty cell.
  ASSERT_EQ(FrequencyCounts(arguments, &out, 3), kStatusOK);  // 7 14 21
  Col counts;
  for (int32_t row = 1; row <= 4; ++row) {
    CellRecord cell;
    GetCell(result, &cell, row, 0);
    counts.push_back(CellText(cell));
  }
  EXPECT_EQ(counts, (Col{"1", "1", "1", "0"}));
  const FormulaStackEntry none[1] = {{kFormulaEntryListEnd, 0, 0}};
  // Even a direct call with no arguments has to be answered by a status, as the list then consists
  // of its end entry alone.
  EXPECT_EQ(FrequencyCounts(none, &out, 0), kStatusFunctionArgumentCount);
  pwml_DisposeHandle(x);
  pwml_DisposeHandle(edges);
  pwml_DisposeHandle(result);
}

TEST_F(FormulaFunctionsTest, UnknownNumbersAndUserFunctions) {
  Handle result = NewCellTable();
  const FormulaStackEntry arguments[1] = {{kFormulaEntryListEnd, 0, 0}};
  // Numbers without a function behind them. They must be refused by the dispatcher itself, before
  // any argument or result is touched.
  for (int number : {0, 1, 2, 24, 40, 64, 68, 72, 254}) {
    FormulaCall call;
    call.function = uint8_t(number);
    call.arguments = arguments;
    call.result = result;
    EXPECT_EQ(RunFormulaFunction(&call), kStatusFormulaUnknownCode) << number;
  }
  FormulaCall call;
  call.function = kFormulaUserFunction;
  call.arguments = arguments;
  call.result = result;
  // User functions have a status of their own, so the caller can tell them from an unknown number
  // and resolve the name itself.
  EXPECT_EQ(RunFormulaFunction(&call), kStatusFormulaUserCall);
  pwml_DisposeHandle(result);
  // An unknown name compiles as a user function and stops the run when called.
  EXPECT_EQ(Run("Foo(A)"), kStatusUserFunctionUnresolved);
}

// Long columns take the median's linear sort: it must find the same middle numbers as a
// comparison sort, for negatives, fractions, infinities, repeats and the lengths around its cut-over.
TEST_F(FormulaFunctionsTest, TotalMedianOfLongColumnsMatchesASortedCopy) {
  // A generator with a fixed seed makes the data the same on each run and platform. The 32-bit
  // unsigned arithmetic wraps by definition, so the overflow in the multiplication is intended.
  const auto lcg = [](int32_t n, uint32_t seed, auto value) {
    std::vector<double> v;
    uint32_t x = seed;
    for (int32_t i = 0; i < n; ++i) {
      x = x * 1103515245u + 12345u;
      v.push_back(value(x));
    }
    return v;
  };
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<double> numbers;
  } cases[] = {
      {"repeats, odd", lcg(1001, 12345, [](uint32_t x) { return double((x >> 8) % 1000); })},
      {"repeats, even", lcg(4000, 12345, [](uint32_t x) { return double((x >> 8) % 1000); })},
      {"signed fractions", lcg(64, 7, [](uint32_t x) { return (double(x) - 2147483648.0) / 1024.0; })},
      {"signed fractions, 65", lcg(65, 7, [](uint32_t x) { return (double(x) - 2147483648.0) / 1024.0; })},
      {"magnitudes", lcg(500, 3, [](uint32_t x) {
         // The exponent runs from -128 to 127 and the factor from -500 to 499, so the column mixes
         // very small and very large numbers of both signs.
         return std::ldexp(double(x % 1000) - 500.0, int(x >> 24) - 128);
       })},
      {"infinities in the middle", [&] {
         // Sorted, this is 99 times minus infinity, -2.5, 7.25 and 99 times infinity. The two
         // finite numbers are the middle pair of the 200, and their mean is 2.375; being off by
         // one place would give an infinite result.
         std::vector<double> v(100, -inf);
         v.insert(v.end(), 100, inf);
         v[3] = -2.5;
         v[150] = 7.25;
         return v;
       }()},
      {"descending", [] {
         std::vector<double> v;
         for (int i = 300; i > 0; --i) v.push_back(i * -0.5);
         return v;
       }()},
      {"all equal", std::vector<double>(77, 3.0)},
      // Values a comparison holds equal but whose bits differ: the middle stays where it was.
      {"zeros of both signs", [] {
         std::vector<double> v(101, -0.0);
         std::fill(v.begin(), v.begin() + 41, 0.0);
         return v;
       }()},
      {"a NaN among them", [] {
         std::vector<double> v;
         for (int i = 0; i < 99; ++i) v.push_back((i * 37) % 99 - 40.0);
         v[60] = std::numeric_limits<double>::quiet_NaN();
         return v;
       }()},
  };
  for (const Case& c : cases) {
    Handle column = NewCellTable();
    // The table is brought to its full length once and then filled by the plain SetCell. Rows
    // start at 1, as in a sheet column.
    GrowCellTable(column, int32_t(c.numbers.size()), 0);
    for (size_t i = 0; i < c.numbers.size(); ++i) {
      CellRecord cell;
      cell.SetNumber(c.numbers[i]);
      SetCell(column, &cell, int32_t(i + 1), 0);
    }
    Handle result = NewCellTable();
    const FormulaStackEntry arguments[2] = {{kFormulaEntryListEnd, 0, 1},
                                            {0, pwbytes::ToSlot(column), 0}};
    FormulaCall call;
    call.function = kFunctionTMedian;
    call.arguments = arguments;
    call.count = 1;
    // A direct call has to state the number of rows itself, which the interpreter otherwise
    // supplies.
    call.rowRange = int32_t(c.numbers.size());
    call.result = result;
    ASSERT_EQ(RunFormulaFunction(&call), kStatusOK) << c.name;
    std::vector<double> sorted = c.numbers;
    std::sort(sorted.begin(), sorted.end());
    const double expected = SortedQuantile(sorted.data(), int32_t(sorted.size()), 0.5);
    CellRecord got;
    ASSERT_EQ(GetCell(result, &got, 1, 0), kStatusOK) << c.name;
    ASSERT_TRUE(got.flags & kCellNumber) << c.name;
    // Compares bits, not values: 0.0 and -0.0 are equal to ==, and a NaN is not even equal to
    // itself.
    EXPECT_EQ(std::memcmp(&got.v.number.value, &expected, sizeof expected), 0)
        << c.name << ": " << got.v.number.value << " against " << expected;
    pwml_DisposeHandle(column);
    pwml_DisposeHandle(result);
  }
}

// Date series: the unit steps, the month-end rule, weekdays and the formats of the cells.
class DateSeriesTest : public ::testing::Test {
 protected:
  void TearDown() override { DisposeIntlDataMgr(); }

  std::vector<std::string> Series(double start, double step, double end, int32_t count,
                                  int16_t unit, PWStatus* status = nullptr,
                                  uint16_t* format = nullptr) {
    Handle table = NewCellTable();
    // The entry refers to the table and column 0, which is where the loop below looks for the
    // series.
    FormulaStackEntry result{kFormulaEntryOwned, pwbytes::ToSlot(table), 0};
    const PWStatus s = FillDateSeries(&result, start, step, end, count, unit);
    if (status) *status = s;
    std::vector<std::string> out;
    // Reads down from row 1 and stops at the first cell that is missing or holds no number, so the
    // length of the result is the length of the series.
    for (int32_t row = 1;; ++row) {
      CellRecord cell;
      if (GetCell(table, &cell, row, 0) != kStatusOK || !(cell.flags & kCellNumber)) break;
      // Overwritten in each row, so the caller receives the format of the last cell.
      if (format) *format = cell.v.number.format;
      // The units up to hours are reported as seconds from the start, the larger ones as calendar
      // dates with the weekday.
      out.push_back(unit <= kFillUnitHours ? pwtest::Num(cell.v.number.value - start)
                                           : DateText(cell.v.number.value));
    }
    pwml_DisposeHandle(table);
    return out;
  }
};

// Each month is reached with the day of the start in mind, not that of the previous value: from
// January 31 the series drops to February 29 and returns to March 31, and a start on the 30th
// returns to the 30th. A start on February 29 stepped by years stays on the 28th in common years.
// With a positive count the end value plays no part, which is why it can be 0.
TEST_F(DateSeriesTest, MonthEndsAndUnits) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Series(Date(2024, 1, 31), 1, 0, 4, kFillUnitMonths),
            (V{"2024-01-31 Wed", "2024-02-29 Thu", "2024-03-31 Sun", "2024-04-30 Tue"}));
  EXPECT_EQ(Series(Date(2023, 1, 31), 1, 0, 3, kFillUnitMonths),
            (V{"2023-01-31 Tue", "2023-02-28 Tue", "2023-03-31 Fri"}));
  EXPECT_EQ(Series(Date(2024, 1, 30), 1, 0, 3, kFillUnitMonths),
            (V{"2024-01-30 Tue", "2024-02-29 Thu", "2024-03-30 Sat"}));
  EXPECT_EQ(Series(Date(2023, 1, 30), 1, 0, 3, kFillUnitMonths),
            (V{"2023-01-30 Mon", "2023-02-28 Tue", "2023-03-30 Thu"}));
  EXPECT_EQ(Series(Date(2024, 3, 31), -1, 0, 3, kFillUnitMonths),
            (V{"2024-03-31 Sun", "2024-02-29 Thu", "2024-01-31 Wed"}));
  EXPECT_EQ(Series(Date(2024, 11, 15), 3, 0, 3, kFillUnitMonths),
            (V{"2024-11-15 Fri", "2025-02-15 Sat", "2025-05-15 Thu"}));
  EXPECT_EQ(Series(Date(2024, 2, 29), 1, 0, 3, kFillUnitYears),
            (V{"2024-02-29 Thu", "2025-02-28 Fri", "2026-02-28 Sat"}));
  // Friday, then Monday: weekends are skipped; a Saturday start moves to the Monday after.
  EXPECT_EQ(Series(Date(2024, 1, 5), 1, 0, 4, kFillUnitWeekdays),
            (V{"2024-01-05 Fri", "2024-01-08 Mon", "2024-01-09 Tue", "2024-01-10 Wed"}));
  EXPECT_EQ(Series(Date(2024, 1, 6), 2, 0, 2, kFillUnitWeekdays),
            (V{"2024-01-08 Mon", "2024-01-10 Wed"}));
  EXPECT_EQ(Series(Date(2024, 1, 5), -1, 0, 2, kFillUnitWeekdays),
            (V{"2024-01-05 Fri", "2024-01-05 Fri"}));
  EXPECT_EQ(Series(Date(2024, 1, 1), 2, 0, 3, kFillUnitWeeks),
            (V{"2024-01-01 Mon", "2024-01-15 Mon", "2024-01-29 Mon"}));
  EXPECT_EQ(Series(0, 90, 0, 3, kFillUnitMinutes), (V{"0", "5400", "10800"}));
  // 2.9 hours count as 2, so the steps are 7200 seconds.
  EXPECT_EQ(Series(0, 2.9, 0, 3, kFillUnitHours), (V{"0", "7200", "14400"}));  // step truncated
  // A negative count stops after the first value beyond the end.
  EXPECT_EQ(Series(Date(2024, 1, 1), 1, Date(2024, 1, 3), -1, kFillUnitDays),
            (V{"2024-01-01 Mon", "2024-01-02 Tue", "2024-01-03 Wed", "2024-01-04 Thu"}));
  // With a negative step "beyond" means below the end, and again one value past it is written. The
  // size of the negative count, -5 here and -1 above, makes no difference.
  EXPECT_EQ(Series(Date(2024, 1, 3), -1, Date(2024, 1, 2), -5, kFillUnitDays),
            (V{"2024-01-03 Wed", "2024-01-02 Tue", "2024-01-01 Mon"}));
}

TEST_F(DateSeriesTest, FormatsAndErrors) {
  struct Case {
    int16_t unit;
    uint16_t format;
  } cases[] = {{kFillUnitSeconds, 0xA000}, {kFillUnitHours, 0xA000}, {kFillUnitDays, 0x8100},
               {kFillUnitWeeks, 0x8500},   {kFillUnitMonths, 0x8100}, {kFillUnitWeekdays, 0x8100}};
  for (const Case& c : cases) {
    uint16_t format = 0;
    // Starts as a value that is not the expected status, so the check below also proves that the
    // call has set it.
    PWStatus s = -1;
    // Two rows are enough, since Series hands back the format of the last one.
    EXPECT_EQ(Series(Date(2024, 1, 1), 1, 0, 2, c.unit, &s, &format).size(), 2u) << c.unit;
    EXPECT_EQ(s, kStatusOK);
    EXPECT_EQ(format, c.format) << c.unit;
  }
  // Called directly, the series goes into the result entry's own column.
  Handle table = NewCellTable();
  FormulaStackEntry result{kFormulaEntryOwned, pwbytes::ToSlot(table), 2};
  ASSERT_EQ(FillDateSeries(&result, 0, 1, 0, 3, kFillUnitDays), kStatusOK);
  CellRecord cell;
  ASSERT_EQ(GetCell(table, &cell, 3, 2), kStatusOK);
  // Row 3 holds the start plus two steps of a day.
  EXPECT_EQ(cell.v.number.value, 2 * 86400.0);
  // -1 means that no number was found, so nothing was written to column 0 by mistake.
  EXPECT_EQ(FindLastCellInColumn(table, 0, kCellNumber, 0, 100), -1);
  pwml_DisposeHandle(table);

  PWStatus s = 0;
  // The step is truncated before it is checked: 0.5 becomes 0, and a series that does not move is
  // refused. An unknown unit, 9 or 0, has its own status, and in these cases no cell is written.
  EXPECT_TRUE(Series(0, 0.5, 0, 3, kFillUnitDays, &s).empty());
  EXPECT_EQ(s, kStatusFunctionDateStep);
  EXPECT_TRUE(Series(0, 1, 0, 3, 9, &s).empty());
  EXPECT_EQ(s, kStatusFunctionDateUnit);
  EXPECT_TRUE(Series(0, 1, 0, 3, 0, &s).empty());
  EXPECT_EQ(s, kStatusFunctionDateUnit);
}

TEST_F(FormulaFunctionsTest, FillWithUnitsGoesThroughTheDateSeries) {
  const double start = Date(2024, 1, 31);
  Col got;
  // The fourth argument turns Fill into a date series of 3 values. The start is passed as a
  // printed number, so it has to survive the way through text without loss.
  ASSERT_EQ(Run("Fill(" + pwtest::Num(start) + ", 1, 3, #Months)", &got), kStatusOK);
  ASSERT_EQ(got.size(), size_t(kRows));
  EXPECT_EQ(got[1], pwtest::Num(Date(2024, 2, 29)));
  EXPECT_EQ(got[2], pwtest::Num(Date(2024, 3, 31)));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((sheet_.cells[{1, kDest}].v.number.format), 0x8100);
  EXPECT_EQ(Run("Fill(0, 0, 3, #Day)"), kStatusFunctionDateStep);
  EXPECT_EQ(Run("Fill(0, 1, 3, 9)"), kStatusFunctionDateUnit);
  // 1e20 does not fit the 16-bit unit, so it has to be refused as a number before it is narrowed.
  EXPECT_EQ(Run("Fill(0, 1, 3, 1e20)"), kStatusFunctionDateUnit);
}

// The random fill maps the Toolbox generator onto the interval: the same seed, the same values.
TEST_F(FormulaFunctionsTest, RandomFillIsSeededByTheToolboxGenerator) {
  // The expected values are drawn first, then the generator is seeded again for the formula. The
  // two agree only if Fill draws one number per cell, in row order, and none besides.
  std::srand(12345);
  std::vector<double> expected;
  for (int i = 0; i < 5; ++i) {
    const double r = pwml_Random();
    // Adding 0.5 centres the range of the 16-bit generator, so its ends fall on the interval's
    // ends: r = 32767 gives 32767.5 * 8 / 65535 + 6 = 10, and r = -32768 would give 2.
    expected.push_back((r + 0.5) * (10.0 - 2.0) / 65535 + (2.0 + 10.0) / 2);
  }
  std::srand(12345);
  Col got;
  ASSERT_EQ(Run("Fill(2, 10, 5, #Random)", &got), kStatusOK);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(got[size_t(i)], pwtest::Num(expected[size_t(i)])) << i;
    const double v = std::atof(got[size_t(i)].c_str());
    EXPECT_GE(v, 2.0);
    EXPECT_LE(v, 10.0);
  }
}

TEST(ColumnQuantiles, SortsEachColumnAndInterpolates) {
  Handle table = NewCellTable();
  const double column0[] = {5, 1, 4, 2, 3};
  const double column2[] = {8, 2, 6, 4};
  for (int i = 0; i < 5; ++i) {
    CellRecord cell;
    cell.SetNumber(column0[i]);
    SetCellGrowing(table, &cell, i, 0);
    // The third column is one number shorter than the first, and the second is never written, so
    // each column must be counted on its own. Rows start at 0 in this test.
    if (i < 4) {
      cell.SetNumber(column2[i]);
      SetCellGrowing(table, &cell, i, 2);
    }
  }
  // The expected numbers lie at position n * p + 0.5 of the sorted column, counted from 1 and held
  // within 1 to n. For five numbers and p = 0.25 that is 1.75, between 1 and 2; for four numbers
  // and p = 0.9 it is 4.1, which is held at the last one, 8.
  struct Case {
    double p;
    double first, third;
  } cases[] = {{0.1, 1, 2}, {0.25, 1.75, 3}, {0.5, 3, 5}, {0.75, 4.25, 7}, {0.9, 5, 8}};
  for (const Case& c : cases) {
    Handle q = ColumnQuantiles(table, false, c.p);
    ASSERT_NE(q, nullptr);
    int32_t lastRow, lastColumn;
    // The result is one row of quantiles with the same columns as the table, so the caller can
    // match them by index.
    GetCellTableSize(q, &lastRow, &lastColumn);
    EXPECT_EQ(lastRow, 0);
    EXPECT_EQ(lastColumn, 2);
    CellRecord cell;
    GetCell(q, &cell, 0, 0);
    EXPECT_DOUBLE_EQ(cell.v.number.value, c.first) << c.p;
    GetCell(q, &cell, 0, 1);
    EXPECT_EQ(cell.flags, 0) << "a column without numbers is skipped";
    GetCell(q, &cell, 0, 2);
    EXPECT_DOUBLE_EQ(cell.v.number.value, c.third) << c.p;
    // Each call returns a new table that belongs to the caller.
    pwml_DisposeHandle(q);
  }
  // The columns were sorted in place.
  for (int i = 0; i < 5; ++i) {
    CellRecord cell;
    GetCell(table, &cell, i, 0);
    EXPECT_EQ(cell.v.number.value, double(i + 1));
  }
  // Already sorted: taken as it stands.
  Handle q = ColumnQuantiles(table, true, 0.5);
  CellRecord cell;
  GetCell(q, &cell, 0, 0);
  // The middle of the five is right only because the calls above have left the column in order;
  // with the flag set the function relies on that.
  EXPECT_EQ(cell.v.number.value, 3);
  pwml_DisposeHandle(q);
  pwml_DisposeHandle(table);
  EXPECT_EQ(ColumnQuantiles(nullptr, false, 0.5), nullptr);
}

}  // namespace

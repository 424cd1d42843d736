// The program started as pw7 starts: in the new document's data window a person types a few
// columns of numbers and a text, opens the formula dialog on column D and, one after the other,
// types each function and operator of the formula language into its box and clicks Calculate.
// Each row says what column D then holds, worked out from the function's definition with the C
// library, or which message the formula gets and that column D keeps what it held.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <QDate>

#include "tests/app/formula_sheet_live.h"

namespace {

// What one cell of column D holds after a formula.
struct Want {
  // A default Want is kEmpty, so a cell counts as empty unless a row says otherwise. kNumber also
  // covers not-a-number and the infinities, which the sheet stores as numbers although the grid
  // shows nothing for them.
  enum Kind { kEmpty, kNumber, kAny } kind = kEmpty;
  // Read only for kNumber; the other two kinds ignore it.
  double value = 0;
};
Want N(double v) { return {Want::kNumber, v}; }
const Want E{Want::kEmpty, 0};
const Want X{Want::kAny, 0};  // rows the definition leaves open
// N(kNaN) asks for a cell that holds a value which is not a number, so an empty cell does not
// satisfy it. E is the opposite demand.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The sheet: A 0.5 2 4 9, B 3 0 "abc" 1, C 2 5 (rows 1 to 4).
const double kA[] = {0.5, 2, 4, 9};
// Gives the expected column of an elementwise function by applying f to the four numbers of column
// A in row order. For x * x that is 0.25, 4, 16 and 81 in rows 1 to 4.
template <typename F>
std::vector<Want> OverA(F f) {
  return {N(f(kA[0])), N(f(kA[1])), N(f(kA[2])), N(f(kA[3]))};
}
// The same for column B, whose row 3 is the text "abc". A function of a text gives nothing, so
// that row is expected empty and f is not called for it. The numbers repeat what the test types
// into B and must change with it.
template <typename F>
std::vector<Want> OverB(F f) {
  return {N(f(3.0)), N(f(0.0)), E, N(f(1.0))};
}
// A date as the formula language counts it: seconds since the start of 1904, so 1904/1/2 is 86400.
// Only whole days enter, so the result is a multiple of 86400.
double Seconds1904(int y, int m, int d) { return double(QDate(1904, 1, 1).daysTo(QDate(y, m, d))) * 86400.0; }

// One formula and its outcome. A row that succeeds needs only the first two fields, and an empty
// column list then demands that all compared cells are empty; it does not mean "unchecked". When
// fails is set the list is not looked at, and column D is compared with its state before the
// formula.
struct Row {
  const char* formula;
  std::vector<Want> column;  // rows 1 and down; rows after the last given one are empty
  const char* message = "";  // the message box the formula gets, "" for none
  bool fails = false;        // column D keeps what the formula before left
};

const double kMeanA = (0.5 + 2 + 4 + 9) / 4;
// The sample deviation, divided by n - 1 = 3. The mean is 3.875 and the squared distances add up
// to 41.1875, so the result is about 3.705; dividing by 4 would give about 3.209.
const double kStdA = std::sqrt(((0.5 - kMeanA) * (0.5 - kMeanA) + (2 - kMeanA) * (2 - kMeanA) +
                                (4 - kMeanA) * (4 - kMeanA) + (9 - kMeanA) * (9 - kMeanA)) / 3);
// The sample deviation of two values in short form: each lies |a - b| / 2 from the mean, the
// squares add up to (a - b)² / 2 and the divisor is 1. For 0.5 and 3 it is 2.5 / √2, about 1.768.
double Sd2(double a, double b) { return std::abs(a - b) / std::sqrt(2.0); }

const char* const kCountMessage = "数値パラメータが正しくありません。";
// Expected where a parameter is the text cell B[3], or a column containing it, and the function
// cannot leave it out. TAvg(B[3]) and Mx(B[3]) get no message.
const char* const kEmptyParameter = "パラメータが空です。";
// Expected where a constant stands in place of a column, as in Diff(3). RSum(5) is accepted and
// gives the single value 5.
const char* const kNeedsColumn = "列のデータが必要です。";

// The order of the rows matters, because all formulas go into the same column D. The rows that
// read D build on each other: A, then D*2 twice, leaves 2, 8, 16, 36; the running sums 2, 10, 26,
// 62 less D are then 0, 2, 10, 26. A successful row put between them changes what the later ones
// must expect.
std::vector<Row> Rows() {
  using std::numbers::pi;
  // Some values worked out. Freq(A,C) has the limits 2 and 5, and a value equal to a limit counts
  // above it: 0.5 | 2, 4 | 9 gives 1, 2, 1. With the third parameter 1 it counts below: 0.5, 2 | 4
  // | 9 gives 2, 1, 1. Monthly steps count from the start date, so January 31 gives February 29
  // and then March 31, not March 29. "!" binds more loosely than "==", so !A==4 is 1 wherever A is
  // not 4.
  return {
      // Numbers.
      {"1e5", {N(1e5)}},
      {"1.5E3", {N(1.5e3)}},
      {"2E-3", {N(2e-3)}},
      {"1e+2*A", OverA([](double x) { return 100 * x; })},
      {"1e", {}, "構文エラー", true},
      {"1e+", {}, "構文エラー", true},
      // Series.
      {"Fill(1,1,5)", {N(1), N(2), N(3), N(4), N(5)}},
      {"Fill(0,0.1,4)", {N(0), N(0.1), N(0.2), N(0.3)}},
      {"Fill(1,1,0)", {}},
      {"Fill(1,1,32001)", {}, "Fill関数が無効です。", true},
      {"Fill(1,1,-1)", {}, "Fill関数が無効です。", true},
      {"Fill(1,1)", {}, kCountMessage, true},
      {"Fill(1,1,2,3,4)", {}, kCountMessage, true},
      {"Fill(B[3],1,3)", {}, kEmptyParameter, true},
      {"Fill(1,0,3,#Day)", {}, "Fill関数が無効です。", true},
      {"Fill(1,1,3,9)", {}, "Fill関数の単位が正しくありません。", true},
      {"Fill(@'2024/1/31',1,3,#Mon)",
       {N(Seconds1904(2024, 1, 31)), N(Seconds1904(2024, 2, 29)), N(Seconds1904(2024, 3, 31))}},
      {"Fill(@'2024/1/30',1,3,#Months)",
       {N(Seconds1904(2024, 1, 30)), N(Seconds1904(2024, 2, 29)), N(Seconds1904(2024, 3, 30))}},
      {"Fill(@'2027/1/1',1,3,#WkDay)",
       {N(Seconds1904(2027, 1, 1)), N(Seconds1904(2027, 1, 4)), N(Seconds1904(2027, 1, 5))}},
      {"Fill(@'2024/1/1',2,3,#Days)",
       {N(Seconds1904(2024, 1, 1)), N(Seconds1904(2024, 1, 3)), N(Seconds1904(2024, 1, 5))}},
      {"Fill(@'2024/2/29',1,2,#Yr)", {N(Seconds1904(2024, 2, 29)), N(Seconds1904(2025, 2, 28))}},
      // Statistics, row by row and over whole columns.
      {"Avg(A,B)", {N(1.75), N(1), N(4), N(5)}},
      {"Avg(A)", {}, kCountMessage, true},
      {"TAvg(A)", {N(kMeanA)}},
      {"TAvg(A,C)", {N((0.5 + 2 + 4 + 9 + 2 + 5) / 6)}},
      {"TAvg(B[3])", {}},
      {"Median(A,B,C)", {N(2), N(2), X, X}},
      {"Median(A,B,C,A)", {N(1.25), N(2), X, X}},
      {"TMedian(A)", {N(3)}},
      {"TMedian(A,B)", {N(2)}},
      {"TMedian(B[3])", {}, kEmptyParameter, true},
      {"Std(A,B)", {N(Sd2(0.5, 3)), N(Sd2(2, 0)), N(kNaN), N(Sd2(9, 1))}},
      {"Std(A)", {}, kCountMessage, true},
      {"TStd(A)", {N(kStdA)}},
      {"TStd(B[3])", {}, kEmptyParameter, true},
      {"ZScore(A)", OverA([](double x) { return (x - kMeanA) / kStdA; })},
      {"ZScore(2)", {}, kNeedsColumn, true},
      {"Mx(A,B)", {N(9)}},
      {"Mn(A,B)", {N(0)}},
      {"Mx(B[3])", {N(0)}},
      {"Mn(C,-7)", {N(-7)}},
      {"Mx()", {}, kCountMessage, true},
      // Column shapes.
      {"RSum(A)", {N(0.5), N(2.5), N(6.5), N(15.5)}},
      {"RSum(B)", {N(3), N(3), E, N(4)}},
      {"RSum(5)", {N(5)}},
      {"Diff(A)", {N(1.5), N(2), N(5)}},
      {"Diff(3)", {}, kNeedsColumn, true},
      {"Smooth(A,3)", {E, N((0.5 + 2 + 4) / 3), N((2 + 4 + 9) / 3.0), X, X, X, X, X}},
      {"Smooth(A,1)", {}, "平滑化の幅が正しくありません。", true},
      {"Smooth(A,B[3])", {}, "平滑化の幅が正しくありません。", true},
      {"Smooth(2,3)", {}, kNeedsColumn, true},
      {"Squash(B)", {N(3), N(0), N(1)}},
      {"Squash(A/B)", {N(0.5 / 3), N(9)}},
      {"Squash(1)", {}, kNeedsColumn, true},
      {"Filter(A>3,A)", {E, E, N(4), N(9)}},
      {"Filter(A>3,A,0)", {N(0), N(0), N(4), N(9)}},
      {"Filter(A)", {}, kCountMessage, true},
      {"Freq(A,C)", {N(1), N(2), N(1)}},
      {"Freq(A,C,1)", {N(2), N(1), N(1)}},
      {"Freq(Fill(1,0,4)+A-A)", {N(4)}},
      {"Freq(Mod(A,2))", {N(2), N(1), N(1)}},
      {"Freq(A,B)", {}, kEmptyParameter, true},
      {"Freq(A,C,B[3])", {}, kEmptyParameter, true},
      {"Freq(A,C,1,1)", {}, kCountMessage, true},
      // Elementwise functions.
      {"Ln(A)", OverA([](double x) { return std::log(x); })},
      {"Ln(B)", OverB([](double x) { return std::log(x); })},
      {"Ln(-1)", {N(kNaN)}},
      {"Ln(B[3])", {}},
      {"0/0", {N(kNaN)}},
      {"TAvg(B[3])", {}},  // the not-a-number before is cleared, though the grid shows it as nothing
      {"Ln(A,B)", {}, kCountMessage, true},
      {"Ln()", {}, kCountMessage, true},
      {"Log(A)", OverA([](double x) { return std::log10(x); })},
      {"Exp(A)", OverA([](double x) { return std::exp(x); })},
      {"sin(A)", OverA([](double x) { return std::sin(x); })},
      {"sin(PI)", {}},  // PI without # is column PI, which holds nothing
      {"sin(#PI)", {N(std::sin(pi))}},
      {"sin(#PI*1e-20)", {N(0)}},
      {"cos(#PI/2)", {N(std::cos(pi / 2))}},
      {"cos(A)", OverA([](double x) { return std::cos(x); })},
      {"Sqrt(A)", OverA([](double x) { return std::sqrt(x); })},
      {"Sqrt(-4)", {N(kNaN)}},
      {"Mod(A,B)", {N(0.5), N(kNaN), E, N(0)}},
      {"Mod(-7,3)", {N(-1)}},
      {"Mod(A)", {}, kCountMessage, true},
      {"tan(A)", OverA([](double x) { return std::tan(x); })},
      {"asin(A)", OverA([](double x) { return std::asin(x); })},
      {"acos(A)", OverA([](double x) { return std::acos(x); })},
      {"atan(A)", OverA([](double x) { return std::atan(x); })},
      {"sinh(A)", OverA([](double x) { return std::sinh(x); })},
      {"cosh(A)", OverA([](double x) { return std::cosh(x); })},
      {"tanh(A)", OverA([](double x) { return std::tanh(x); })},
      {"asinh(A)", OverA([](double x) { return std::asinh(x); })},
      {"acosh(A)", OverA([](double x) { return std::acosh(x); })},
      {"atanh(A)", OverA([](double x) { return std::atanh(x); })},
      {"cot(A)", OverA([](double x) { return std::cos(x) / std::sin(x); })},
      {"cot(B)", OverB([](double x) { return 1 / std::tan(x); })},
      {"csc(A)", OverA([](double x) { return 1 / std::sin(x); })},
      {"csc(B)", OverB([](double x) { return 1 / std::sin(x); })},
      {"sec(A)", OverA([](double x) { return 1 / std::cos(x); })},
      {"Sec(0)", {N(1)}},
      {"acot(A)", OverA([](double x) { return std::atan(1 / x); })},
      {"acsc(A)", OverA([](double x) { return std::asin(1 / x); })},
      {"asec(A)", OverA([](double x) { return std::acos(1 / x); })},
      {"coth(A)", OverA([](double x) { return std::cosh(x) / std::sinh(x); })},
      {"csch(A)", OverA([](double x) { return 1 / std::sinh(x); })},
      {"sech(A)", OverA([](double x) { return 1 / std::cosh(x); })},
      {"sech(0)", {N(1)}},
      {"acoth(A)", OverA([](double x) { return x <= 1 ? kNaN : std::atanh(1 / x); })},
      {"acsch(A)", OverA([](double x) { return std::asinh(1 / x); })},
      {"acsch(-A)", OverA([](double x) { return std::asinh(-1 / x); })},
      {"asech(A)", OverA([](double x) { return x > 1 ? kNaN : std::acosh(1 / x); })},
      {"asech(0)", {N(kNaN)}},
      {"Abs(B-A)", {N(2.5), N(2), E, N(8)}},
      {"Abs(-3)", {N(3)}},
      // Operators.
      {"A+B", {N(3.5), N(2), E, N(10)}},
      {"A-B*2", {N(-5.5), N(2), E, N(7)}},
      {"A/B", {N(0.5 / 3), N(kInf), E, N(9)}},
      {"-A/0", OverA([](double) { return -kInf; })},
      {"0/0", {N(kNaN)}},
      {"A^2", OverA([](double x) { return x * x; })},
      {"-2^2", {N(-4)}},
      {"2^3^2", {N(512)}},
      {"2^-1", {N(0.5)}},
      {"A%", OverA([](double x) { return x / 100; })},
      {"50%%", {N(0.005)}},
      {"!B", {N(0), N(1), E, N(0)}},
      {"A>=2", {N(0), N(1), N(1), N(1)}},
      {"A<=2", {N(1), N(1), N(0), N(0)}},
      {"A<4", {N(1), N(1), N(0), N(0)}},
      {"A>4", {N(0), N(0), N(0), N(1)}},
      {"A==4", {N(0), N(0), N(1), N(0)}},
      {"A!=4", {N(1), N(1), N(0), N(1)}},
      {"A<3&B>0", {N(1), N(0), E, N(0)}},
      {"A>3|B>2", {N(1), N(0), E, N(1)}},
      {"!A==4", {N(1), N(1), N(0), N(1)}},
      {"0.1+0.2==0.3", {N(0)}},
      {"A[2]", {N(2)}},
      {"A[2.9]*10", {N(20)}},
      {"A[0]", {}},
      {"A[-1]", {}, "添字が正しくありません。", true},
      {"A[99]", {}, "添字が正しくありません。", true},
      {"A[B[3]]", {}, "添字が正しくありません。", true},
      {"(A+1)*2", OverA([](double x) { return (x + 1) * 2; })},
      {" A  +  1 ", OverA([](double x) { return x + 1; })},
      {"#PI", {N(pi)}},
      {"#Rand*0+#WeekDays", {N(8)}},
      {"Label+1", {}},
      {"ZZZ+1", {}},
      {"zzzz", {}, "列が無効です。", true},  // beyond the columns a formula can name
      // The column itself, read before it is written.
      {"A", OverA([](double x) { return x; })},
      {"D*2", OverA([](double x) { return 2 * x; })},
      {"D*2", OverA([](double x) { return 4 * x; })},
      {"D", OverA([](double x) { return 4 * x; })},
      {"RSum(D)-D", {N(0), N(2), N(10), N(26)}},
      // Other places of the sheet and other sheets.
      {"IV+1", {}},  // beyond the sheet's last column
      {"A[32001]", {}, "添字が正しくありません。", true},
      {"Fill(1,1,A[4])", {N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8)}},
      {"Page \"データ 1\":A*2", OverA([](double x) { return 2 * x; })},
      {"Page 'データ 1':B", {N(3), N(0), E, N(1)}},
      {"Page \"データ\":B", {}, "ページが正しくありません。", true},  // the whole name, not its start
      {"Page \"無い\":A", {}, "ページが正しくありません。", true},
      {"Page \"データ 1\" A", {}, "ページが正しくありません。", true},
      // The compiler's messages.
      {"A+", {}, "構文エラー", true},
      {"(A", {}, "式が無効です。", true},
      {"A)", {}, "余分な文字があります。", true},
      {"A B", {}, "余分な文字があります。", true},
      {"A[1][2]", {}, "余分な文字があります。", true},
      {"A[1", {}, "添字の書き方が正しくありません。", true},
      {"A1", {}, "列が無効です。", true},
      {"AVG", {}},
      {"#Foo", {}, "ハッシュが間違っています。", true},
      {"#TRUE", {}, "ハッシュが間違っています。", true},
      {"Ln(A,)", {}, "パラメータが無効です。", true},
      {"Ln(#Foo)", {}, "パラメータが無効です。", true},
      {"Fill('a',1,3)", {}, "パラメータが無効です。", true},
      {"@'xyz'", {}, "日付が正しくありません。", true},
      {"@A", {}, "日付が正しくありません。", true},
      {"Page 9:A", {}, "ページが正しくありません。", true},
      {"Foo(A)", {}, "関数名が正しくありません。", true},  // no function of the user's is ever found
      {"A=1", {}, "余分な文字があります。", true},
  };
}

// Not-a-number equals nothing, itself included, and the difference of two equal infinities is
// not-a-number, so both are settled before the subtraction. The tolerance is absolute up to 1 and
// relative above: 1e-12 for 0.3, 5.12e-10 for 512.
bool Same(double got, double want) {
  if (std::isnan(want)) return std::isnan(got);
  if (std::isinf(want)) return got == want;
  return std::abs(got - want) <= 1e-12 * std::max(1.0, std::abs(want));
}

class FormulaFunctionsLiveTest : public pwtest::FormulaSheetLive {};

TEST_F(FormulaFunctionsLiveTest, EachFunctionAndOperatorGivesItsValueOrItsMessageInTheSheet) {
  ASSERT_TRUE(Start());
  // These texts must agree with kA, from which the expected columns are computed.
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 1, {"0.5", "2", "4", "9"}));
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(2, 1, {"3", "0", "abc", "1"}));
  // C stays empty in rows 3 and 4, which is why the row-by-row medians over C leave those rows
  // open.
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(3, 1, {"2", "5"}));
  const int D = 4;
  // Only the first eight rows of D are read and compared. Fill(1,1,A[4]) asks for nine numbers,
  // and its row lists the eight that are seen.
  const int32_t kRows = 8;
  // The steps run while the dialog is open, and it stays open for all the formulas. A fatal
  // assertion inside leaves only this lambda: the remaining formulas are skipped, the dialog is
  // still cancelled, and the outer macro then ends the test.
  ASSERT_NO_FATAL_FAILURE(WithFormulaDialog(D, [&] {
    // Column D starts from a known value, so that a failing formula shows that it kept it.
    TypeFormula(QStringLiteral("A*100"));
    for (const Row& row : Rows()) {
      SCOPED_TRACE(row.formula);
      const auto before = Column(D, kRows);
      // Emptied for each formula, so that the count below covers this formula's messages alone.
      boxes_.clear();
      TypeFormula(QString::fromUtf8(row.formula));
      if (row.message[0]) {
        // The message, then its number on a line of its own.
        ASSERT_EQ(boxes_.size(), 1u);
        // If the separator is missing, end is npos and substr gives the whole text, so the wording
        // is still compared and the last check reports the missing number.
        const size_t end = boxes_[0].find("\n\n[");
        EXPECT_EQ(boxes_[0].substr(0, end), row.message);
        EXPECT_NE(end, std::string::npos) << boxes_[0];
      } else
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
      const auto after = Column(D, kRows);
      if (row.fails) {
        for (int32_t r = 0; r < kRows; ++r) {
          const auto& was = before[size_t(r)];
          const auto& is = after[size_t(r)];
          // Compared with Same because a kept not-a-number would differ from itself under ==. The
          // test of was comes first, so neither optional is read when both are empty.
          EXPECT_TRUE(was.has_value() == is.has_value() && (!was || Same(*is, *was)))
              << "a formula that fails leaves row " << r + 1 << " as it was";
        }
        // Without this the empty list of a failing row would be taken as a demand for an empty
        // column.
        continue;
      }
      for (int32_t r = 0; r < kRows; ++r) {
        const Want want = r < int32_t(row.column.size()) ? row.column[size_t(r)] : E;
        if (want.kind == Want::kAny) continue;
        if (want.kind == Want::kEmpty) {
          // The value is read only when the check fails, which is just when the cell has one.
          EXPECT_FALSE(after[size_t(r)].has_value()) << "row " << r + 1 << " holds " << *after[size_t(r)];
          continue;
        }
        // Fatal, because the next line reads the value.
        ASSERT_TRUE(after[size_t(r)].has_value()) << "row " << r + 1 << " is empty";
        EXPECT_PRED2(Same, *after[size_t(r)], want.value) << "row " << r + 1;
      }
      // The sources are never touched.
      EXPECT_EQ(Number(1, 4), 9);
      // Read as shown text, since Number gives none for a text cell.
      EXPECT_EQ(Shown(2, 3), u"abc");
    }
  }));
}

}  // namespace

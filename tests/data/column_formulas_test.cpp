/*
 * Stores formulas on the columns of a fake sheet, recalculates them and checks the computed cells,
 * the columns noted as changed and the messages shown. The fixture builds up the global state this
 * needs (scanner, number parts, change list, function table) and takes it down again afterwards.
 * Formula text is compiled to a code handle, SetColumnFormula attaches it, and
 * RecalculateColumnFormulas runs the stored columns from left to right, so a formula can use
 * results from its left in the same pass. A second fixture turns doubles into text by format word
 * and by currency.
 */
#include "data/column_formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QString>

#include "core/keyed_store.h"
#include "data/changed_ranges.h"
#include "data/formula_compiler.h"
#include "data/formula_functions.h"
#include "data/formula_interpreter.h"
#include "data/transform_code.h"
#include "data/value_text.h"
#include "tests/data/formula_test_util.h"
#include "tests/fakes/core/fake_formula_messages.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "tests/support/intl_fixture.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"
#include "text/formats/scanner.h"

namespace {

// Index 1 is the column that a formula calls A, so the sheet's column 0 lies to the left of it.
constexpr int32_t kA = 1, kB = 2, kC = 3;

class ColumnFormulasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    ASSERT_EQ(InitDataChangeList(), kStatusOK);
    // The function table is global. It has to be saved before the built-in functions are
    // installed, or TearDown would put those back instead of the earlier entries.
    for (int n = 0; n < 256; ++n) saved_[n] = GetFormulaFunction(uint8_t(n));
    InstallFormulaFunctions();
    // Rows 1 to 3 of column A hold their own row number, which the expected values below start
    // from.
    for (int32_t row = 1; row <= 3; ++row) sheet_.PutNumber(row, kA, row);
  }
  void TearDown() override {
    for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), saved_[n]);
    DisposeDataChangeList();
    DisposeCanonicalWords();
    DisposeFormulaKeywordTable();
    DisposeNumberScanner();
    DisposeIntlDataMgr();
  }

  // The text handle is released as soon as the code exists; the returned code is a handle of its
  // own, or null if compiling failed.
  static FormulaCode Compile(const std::string& text) {
    Handle h = pwtest::TextHandle(text);
    FormulaCode code = CompileFormula(h, nullptr, kFormulaExpressionMode);
    pwml_DisposeHandle(h);
    return code;
  }

  std::vector<double> Numbers(int32_t column, int32_t rows) const {
    std::vector<double> out;
    for (int32_t row = 1; row <= rows; ++row) out.push_back(sheet_.NumberAt(row, column));
    return out;
  }

  // The columns noted as changed for the sheet, in order.
  std::vector<int32_t> ChangedColumns() const {
    std::vector<int32_t> out;
    const FillHandleControl& list = DataChangeList();
    // Walks the records by byte offset from head and stops when less than a whole record remains.
    // Offsets 12 and 20 hold the left and right column, so a merged record for columns 2 to 3 is
    // listed as 2, 3. Records of other sheets are passed over.
    for (int32_t at = list.head; at + kChangeRecordSize <= list.used; at += kChangeRecordSize) {
      const char* record = *list.handle + at;
      if (pwbytes::GetI16LE(record) != sheet_.id()) continue;
      for (int32_t c = pwbytes::GetI32LE(record + 12); c <= pwbytes::GetI32LE(record + 20); ++c)
        out.push_back(c);
    }
    return out;
  }

  pwtest::IntlRecords intl_;
  pwfake::FormulaMessages messages_;
  pwfake::FakeSheet sheet_{1};
  pwfake::FakeDocument document_{{&sheet_}};
  FormulaFunctionProc saved_[256] = {};
};

TEST_F(ColumnFormulasTest, AFormulaRecalculatesAfterItsSourceCellsChange) {
  ASSERT_EQ(SetColumnFormula(sheet_.id(), kB, Compile("A*2")), kStatusOK);
  ASSERT_EQ(SetColumnFormula(sheet_.id(), kC, Compile("RSum(B)")), kStatusOK);
  ASSERT_EQ(RecalculateColumnFormulas(sheet_.id()), kStatusOK);
  EXPECT_EQ(Numbers(kB, 3), (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(Numbers(kC, 3), (std::vector<double>{2, 6, 12}));  // left to right: B first

  sheet_.PutNumber(2, kA, 10);
  // Row 4 was empty before, so the formulas must now reach one row further. B becomes 2, 20, 6, 2,
  // and the running sum in C follows with 2, 22, 28, 30, which it can do only if B is already
  // recalculated.
  sheet_.PutNumber(4, kA, 1);
  ASSERT_EQ(RecalculateColumnFormulas(sheet_.id()), kStatusOK);
  EXPECT_EQ(Numbers(kB, 4), (std::vector<double>{2, 20, 6, 2}));
  EXPECT_EQ(Numbers(kC, 4), (std::vector<double>{2, 22, 28, 30}));
  // Each run column is noted (adjacent columns merge into one record).
  const std::vector<int32_t> changed = ChangedColumns();
  // Two recalculations have run by now, yet B and C appear once each.
  EXPECT_EQ(changed, (std::vector<int32_t>{kB, kC}));
}

TEST_F(ColumnFormulasTest, StoredCodeIsCopiedOutAndTransformRecordsAreConvertedEachTime) {
  EXPECT_EQ(GetColumnFormulaCode(sheet_.id(), kB), nullptr);
  EXPECT_EQ(GetColumnFormulaCode(99, kB), nullptr);            // no such sheet
  EXPECT_EQ(SetColumnFormula(99, kB, nullptr), kStatusOK);      // no data link: nothing to do
  ASSERT_EQ(SetColumnFormula(sheet_.id(), kB, Compile("A+1")), kStatusOK);
  FormulaCode a = GetColumnFormulaCode(sheet_.id(), kB);
  FormulaCode b = GetColumnFormulaCode(sheet_.id(), kB);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);  // each caller owns its copy
  EXPECT_EQ(pwtest::Disassemble(a), pwtest::Disassemble(b));
  pwml_DisposeHandle(a);
  pwml_DisposeHandle(b);

  // A transform record (any first word but 0xFFFF): Ln of column A, converted at every fetch,
  // so a changed source is seen by the next recalculation.
  Handle record = pwml_NewHandleClear(24);
  pwbytes::PutU16LE(*record + kTransformKind, 2);
  pwbytes::PutU16LE(*record + kTransformSheet, uint16_t(sheet_.id()));
  pwbytes::PutU32LE(*record + kTransformColumn, kA);
  ASSERT_EQ(SetColumnFormula(sheet_.id(), kC, record), kStatusOK);
  // The fetch hands out newly made code, not the 24 stored bytes, and the caller has to dispose of
  // it.
  FormulaCode converted = GetColumnFormulaCode(sheet_.id(), kC);
  EXPECT_EQ(pwtest::Disassemble(converted), "H f10 D16 A C1 D17 n1 F10@-1 S E");
  pwml_DisposeHandle(converted);
  ASSERT_EQ(RecalculateColumnFormulas(sheet_.id()), kStatusOK);
  EXPECT_EQ(Numbers(kB, 3), (std::vector<double>{2, 3, 4}));
  // Comparing vectors is exact, so the results must equal those of std::log to the last bit.
  EXPECT_EQ(Numbers(kC, 3), (std::vector<double>{std::log(1.0), std::log(2.0), std::log(3.0)}));
  // One change in A has to reach both kinds of stored formula: B gives 10 + 1 = 11 and C gives the
  // logarithm of 10.
  sheet_.PutNumber(1, kA, 10);
  ASSERT_EQ(RecalculateColumnFormulas(sheet_.id()), kStatusOK);
  EXPECT_DOUBLE_EQ(sheet_.NumberAt(1, kC), std::log(10.0));
  EXPECT_EQ(Numbers(kB, 1), (std::vector<double>{11}));
  // The stored record is left as it was.
  ASSERT_EQ(sheet_.formulas[kC].size(), 24u);
  EXPECT_EQ(pwbytes::GetU16LE(sheet_.formulas[kC].data() + kTransformKind), 2);
}

TEST_F(ColumnFormulasTest, OnlyColumns0To254AreRecalculatedAndAFailedRunStopsNothing) {
  // The sheet must be wide enough to contain column 255. Otherwise its missing result could come
  // from the sheet's size and not from the limit at 254.
  sheet_.maxColumn = 300;
  ASSERT_EQ(SetColumnFormula(sheet_.id(), 255, Compile("A")), kStatusOK);
  ASSERT_EQ(SetColumnFormula(sheet_.id(), 254, Compile("A")), kStatusOK);
  // Column B lies left of 254 and so runs first. The values found in 254 therefore show that the
  // failed run did not end the pass. The pass itself still returns kStatusOK, and the failure
  // shows up as a message.
  ASSERT_EQ(SetColumnFormula(sheet_.id(), kB, Compile("Smooth(A, 1)")), kStatusOK);
  ASSERT_EQ(RecalculateColumnFormulas(sheet_.id()), kStatusOK);
  EXPECT_FALSE(sheet_.Has(1, 255));
  EXPECT_EQ(Numbers(254, 3), (std::vector<double>{1, 2, 3}));
  EXPECT_FALSE(sheet_.Has(1, kB));
  ASSERT_FALSE(messages_.shown.empty());
  EXPECT_EQ(messages_.shown.back(), kStatusFunctionSmoothWidth);
}

TEST_F(ColumnFormulasTest, CanonicalWordsWithoutTheStringListAreAnEmptyList) {
  ASSERT_EQ(LoadCanonicalWords(), kStatusOK);
  ASSERT_NE(CanonicalWords(), nullptr);
  EXPECT_EQ(KeyedStoreCount(CanonicalWords(), 0), 0);
  // This handle must not be used after the next load, which replaces the list. Comparing the two
  // would prove nothing either, as a new list may be given the same address.
  Handle first = CanonicalWords();
  ASSERT_EQ(LoadCanonicalWords(), kStatusOK);  // the previous list is replaced
  EXPECT_NE(CanonicalWords(), nullptr);
  (void)first;
}

// Value texts by number-format word, in the Japanese locale of the tests.
class ValueTextTest : public ::testing::Test {
 protected:
  void TearDown() override { DisposeIntlDataMgr(); }
  // The extra element is for the closing zero, which fromUtf16 needs to find the end. A failure
  // becomes a marker text, so that it can be compared like any other result.
  static std::string Text(double value, int formatWord) {
    char16_t out[kValueTextChars + 1];
    if (FormatValueText(&value, out, formatWord, 0) != 0) return "<failed>";
    return QString::fromUtf16(out).toStdString();
  }
  // Parameters run from year to second, but DateTimeToSerial takes them from second to year, so
  // the order is reversed here.
  static double Serial(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return GetIntlDataMgr()->DateTimeToSerial(int16_t(second), int16_t(minute), int16_t(hour),
                                              int16_t(day), int16_t(month), int16_t(year));
  }
  pwtest::IntlRecords intl_;
};

TEST_F(ValueTextTest, NumberFormatWords) {
  // The high byte of a word is the kind and the low byte the number of decimals: 0x0502 is kind 5
  // with two, giving 12.50, and 0x0201 is kind 2 with one, giving 50.0%. The currency kinds ignore
  // the low byte, so 0x0102 rounds 1234.5 to 1,235 without decimals.
  struct Case {
    double value;
    int word;
    const char* text;
  } cases[] = {
      {12.5, 0x0000, "12.5"},         // no kind: general decimals
      {0.25, 0x0000, "0.25"},
      {12.5, 0x0502, "12.50"},        // fixed, 2 decimals
      {0.5, 0x0201, "50.0%"},         // percent
      {1234.5, 0x0102, "\u00A51,235"},  // currency: the locale's digits, not the word's
      {-1234, 0x0102, "-\u00A51,234"},
      {1234567, 0x0700, "\u00A51,234,567"},
      {0.4, 0x0B00, "\u00A50"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.value, c.word), c.text) << std::hex << c.word;
}

TEST_F(ValueTextTest, DateAndTimeFormatWords) {
  // One serial with both a date and a time serves all words, so every row shows which parts its
  // word selects and which it leaves out.
  const double date = Serial(2024, 1, 31, 9, 5, 3);
  struct Case {
    int word;
    const char* text;
  } cases[] = {
      {0x8000, "2024/01/31"},                       // flags 2: the locale's short date
      {0x8100, "2024/1/31"},                        // flags 11: date style 1, year first
      {0x8400, "2024 1 31"},                        // date style 4
      {0x8500, "2024 1 31 \u6C34"},                 // date style 5 with the weekday
      {0x8900, "2024\u5E74"},                       // the year alone
      {0xA000, "\u5348\u524D 9:05:03"},             // flags 7: time style 32, no date
      {0xB000, "09:05"},                            // time style 48: 24 hours
      {0xA100, "\u5348\u524D 9:05:03  2024/1/31"},  // time, two blanks, date
  };
  for (const Case& c : cases) EXPECT_EQ(Text(date, c.word), c.text) << std::hex << c.word;
  // An afternoon hour is needed to show that this word uses the 12-hour clock: 15:00 becomes
  // 3:00:00 behind the afternoon mark.
  EXPECT_EQ(Text(Serial(2024, 1, 31, 15, 0, 0), 0xA000), "\u5348\u5F8C 3:00:00");
  EXPECT_EQ(Text(std::numeric_limits<double>::infinity(), 0x8100), "<failed>");
}

TEST_F(ValueTextTest, CurrencyKindsAndTheCurrencyFormatter) {
  // A kind is the high byte of a format word. 0x81 belongs to a date word such as 0x8100 and is no
  // currency although 0x01 is one, whereas 0x71 still counts as currency.
  struct Case {
    int kind;
    bool currency;
  } cases[] = {{0x00, false}, {0x01, true}, {0x05, false}, {0x07, true}, {0x0B, true},
               {0x0C, false}, {0x87, false}, {0x81, false}, {0x71, true}};
  for (const Case& c : cases) EXPECT_EQ(IsCurrencyFormatKind(c.kind), c.currency) << c.kind;
  char16_t out[kValueTextChars + 1];
  const double v = 1234.567;
  // The last argument sets the decimals. Here 2 overrides the yen's own setting of none, while the
  // -1 used for locale 0x0409 (US English) leaves the choice to that locale, which also gives two.
  ASSERT_EQ(FormatCurrency(&v, out, 0, 2), 0);
  EXPECT_EQ(QString::fromUtf16(out).toStdString(), "\u00A51,234.57");
  ASSERT_EQ(FormatCurrency(&v, out, 0x0409, -1), 0);
  EXPECT_EQ(QString::fromUtf16(out).toStdString(), "$1,234.57");
  const double negative = -0.5;
  ASSERT_EQ(FormatCurrency(&negative, out, 0x0409, 2), 0);
  EXPECT_EQ(QString::fromUtf16(out).toStdString(), "($0.50)");
  // The euro: the user's separators and digits, the euro sign before the amount.
  ASSERT_EQ(FormatCurrency(&v, out, -2, 2), 0);
  EXPECT_EQ(QString::fromUtf16(out).toStdString(), "\u20AC 1,234.57");
  // The amount goes into parentheses, although the yen of the same user settings is written with a
  // minus sign.
  ASSERT_EQ(FormatCurrency(&negative, out, -2, 2), 0);
  EXPECT_EQ(QString::fromUtf16(out).toStdString(), "(\u20AC 0.50)");
}

}  // namespace

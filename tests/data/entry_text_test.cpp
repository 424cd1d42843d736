/*
 * Feeds typed cell entries to ParseEntryText and checks the code it returns, together with the
 * number or text it leaves in the buffer. The fixture sets up the scanner, the number parts and
 * the locale words in that order, on top of its own international records, and its Parse helper
 * copies the entry in and reads the outcome back. Scanner, words and records are shared state, so
 * a test that edits a record has to derive the words again before it parses.
 */
#include "data/entry_text.h"

#include <gtest/gtest.h>

#include <QString>

#include "tests/support/intl_fixture.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"
#include "text/formats/scanner.h"

namespace {

constexpr double kDay = 86400;
// Seconds counted from 1904/1/1, which the table below gives as 0: 43834 days * 86400.
constexpr double kJan5th2024 = 3787257600;

class EntryTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    Words();
  }
  void TearDown() override {
    DisposeNumberScanner();
    DisposeIntlDataMgr();
  }
  static void Words() {
    EXPECT_EQ(SetUpEntryLocaleWords(), 1);
    EXPECT_EQ(SetUpDateWords(), 1);
  }

  struct Result {
    int16_t code;
    double value;
    QString text;
  };
  static Result Parse(const QString& entry, int16_t trailing = 0) {
    // The zero fill supplies the terminating null, so an entry has to be shorter than kEntryChars.
    char16_t buffer[kEntryChars] = {};
    for (qsizetype i = 0; i < entry.size(); ++i) buffer[i] = entry[i].unicode();
    Result r;
    r.code = ParseEntryText(buffer, trailing);
    // The codes are ordered: from kEntryInteger up the same buffer holds a value and is read
    // through EntryValue, below that it still holds characters.
    r.value = r.code >= kEntryInteger ? EntryValue(buffer) : 0;
    r.text = r.code < kEntryInteger ? QString::fromUtf16(buffer) : QString();
    return r;
  }

  pwtest::IntlRecords intl_;
};

// The third field is the expected code and the last the expected value, left 0 for text. A nonzero
// trailing argument lets other text follow a number: "12 abc" is text with 0 and the integer 12
// with 1. Times are seconds of the day, so 3:15 with the afternoon word is 15 * 3600 + 15 * 60 =
// 54900. Parentheses negate, but not around a number that has its own sign.
TEST_F(EntryTextTest, ClassifiesEntries) {
  struct Case {
    const char16_t* entry;
    int16_t trailing;
    int16_t code;
    double value;
  } cases[] = {
      {u"42", 0, kEntryInteger, 42},
      {u"4.2", 0, kEntryDecimal, 4.2},
      {u"4.2e3", 0, kEntryExponent, 4200},
      {u"+5", 0, kEntryInteger, 5},
      {u"-0.5", 0, kEntryDecimal, -0.5},
      {u"4..2", 0, kEntryText, 0},
      {u"\\1200", 0, kEntryInteger, 1200},
      {u"\u00A51200", 0, kEntryInteger, 1200},
      // The currency word is the symbol alone, so the token parse meets it before a grouped number.
      {u"\\1,200", 0, kEntryInteger, 1200},
      {u"1,234,567", 0, kEntryInteger, 1234567},
      {u"1,234.5", 0, kEntryDecimal, 1234.5},
      {u"-1,234", 0, kEntryInteger, -1234},
      {u"1,23", 0, kEntryText, 0},
      {u"1,2345", 0, kEntryText, 0},
      {u"(12)", 0, kEntryInteger, -12},
      {u"( 12 )", 0, kEntryInteger, -12},
      {u"(-12)", 0, kEntryText, 0},
      {u"(12", 0, kEntryText, 0},
      {u"15%", 0, kEntryPercent, 0.15},
      {u"2.5 %", 0, kEntryPercent, 0.025},
      {u" 7 ", 0, kEntryInteger, 7},
      {u"12 abc", 0, kEntryText, 0},
      {u"12 abc", 1, kEntryInteger, 12},
      {u"abc", 0, kEntryText, 0},
      {u"", 0, kEntryText, 0},
      {u"12:30", 0, kEntryTime, 12 * 3600 + 30 * 60},
      {u"23:59:59", 0, kEntryTime, 86399},
      {u"3:15 \u5348\u5F8C", 0, kEntryTime, 15 * 3600 + 15 * 60},
      {u"12:30 x", 0, kEntryText, 0},
      {u"24:00", 0, kEntryText, 0},
      {u"2024/1/5", 0, kEntryDate, kJan5th2024},
      {u"2024/01/05 12:30", 0, kEntryDateTime, kJan5th2024 + 12 * 3600 + 30 * 60},
      {u"12:30 2024/1/5", 0, kEntryDateTime, kJan5th2024 + 12 * 3600 + 30 * 60},
      {u"1904/1/1", 0, kEntryDate, 0},
      {u"1903/12/31", 0, kEntryDate, -kDay},
      {u"2024/2/30", 0, kEntryText, 0},
      {u"2024/1/5 x", 0, kEntryText, 0},
      // A number and a letter is no time: the letter is not the locale's day-part word.
      {u"02A", 0, kEntryText, 0},
      {u"A04", 0, kEntryText, 0},
      // An ISO 8601 date-time with its T is the date-time it is with a blank.
      {u"2010-01-01T01:00:00", 0, kEntryDateTime, (40179.0 - 1462) * kDay + 3600},
      {u"2010-01-01 01:00:00", 0, kEntryDateTime, (40179.0 - 1462) * kDay + 3600},
      {u"2010-01-01T", 0, kEntryText, 0},
  };
  for (const Case& c : cases) {
    const QString entry = QString::fromUtf16(c.entry);
    const Result r = Parse(entry, c.trailing);
    EXPECT_EQ(r.code, c.code) << entry.toStdString();
    if (c.code >= kEntryInteger) {
      EXPECT_DOUBLE_EQ(r.value, c.value) << entry.toStdString();
    }
    // A refused entry must come back unchanged, although the parse works in the caller's buffer.
    if (c.code == kEntryText) {
      EXPECT_EQ(r.text, entry) << "entry changed";
    }
  }
}

// A leading double quote makes a literal, and the buffer then keeps only what stood inside the
// quotes. A blank after the closing quote is ignored, while anything else there changes the code
// to kEntryLiteralAndMore. Single quotes delimit nothing.
TEST_F(EntryTextTest, Literals) {
  Result r = Parse(u"\"abc\""_qs);
  EXPECT_EQ(r.code, kEntryLiteral);
  EXPECT_EQ(r.text, u"abc"_qs);
  r = Parse(u"\"\u65E5\u4ED8\" "_qs);
  EXPECT_EQ(r.code, kEntryLiteral);
  EXPECT_EQ(r.text, u"\u65E5\u4ED8"_qs);
  r = Parse(u"\"12\" kg"_qs);
  EXPECT_EQ(r.code, kEntryLiteralAndMore);
  EXPECT_EQ(r.text, u"12"_qs);
  r = Parse(u"\"abc"_qs);
  EXPECT_EQ(r.code, kEntryUnclosedLiteral);
  EXPECT_EQ(r.text, u"abc"_qs);
  // An unclosed delimiter later in the entry leaves it as text.
  r = Parse(u"ab \"cd"_qs);
  EXPECT_EQ(r.code, kEntryText);
  EXPECT_EQ(r.text, u"ab \"cd"_qs);
  r = Parse(u"'abc'"_qs);
  EXPECT_EQ(r.code, kEntryText);
}

TEST_F(EntryTextTest, CurrencySymbolLeadingOrTrailing) {
  intl_.Record0()->currSym1 = '$';
  intl_.Record0()->currSym2 = 0;
  Words();
  EXPECT_EQ(Parse(u"$1,200"_qs).value, 1200);
  EXPECT_EQ(Parse(u"-$ 1,200"_qs).code, kEntryText);
  // The sign belongs after a leading symbol; with the sign in front, as above, the entry is text.
  EXPECT_EQ(Parse(u"$ -1,200"_qs).value, -1200);
  EXPECT_EQ(Parse(u"1,200$"_qs).code, kEntryText);
  // Clears the one flag and keeps the other bits of the format; from here the symbol is accepted
  // after the number.
  intl_.Record0()->currFmt &= uint8_t(~kIntlCurrencyLeads);
  Words();
  EXPECT_EQ(Parse(u"1,200$"_qs).code, kEntryInteger);
  EXPECT_EQ(Parse(u"1,200 $"_qs).value, 1200);
  // A leading symbol is no longer skipped by the token parse.
  EXPECT_EQ(Parse(u"$ 1,200"_qs).code, kEntryText);
}

TEST_F(EntryTextTest, CommaAsDecimalPoint) {
  // The scanner is taken down before the separators change and set up again afterwards, so that it
  // starts from the new ones; TearDown then disposes of this second setup.
  DisposeNumberScanner();
  intl_.Record0()->decimalPt = ',';
  intl_.Record0()->thousSep = '.';
  ASSERT_EQ(InitNumberScanner(), 0);
  Words();
  Result r = Parse(u"1.234,5"_qs);
  EXPECT_EQ(r.code, kEntryDecimal);
  EXPECT_DOUBLE_EQ(r.value, 1234.5);
  EXPECT_EQ(Parse(u"12,5"_qs).value, 12.5);
}

TEST_F(EntryTextTest, ScanStateOfTheCallerIsKept) {
  std::string outer = "a+b";
  RawToken list[8];
  ScanTokenBlock& b = ScannerTokenBlock();
  b.source = outer.data();
  b.sourceLength = 3;
  b.tokenList = list;
  b.tokenCapacity = 8;
  // StartScan leaves "a" as the current token, so the next one is the plus. The parse runs a scan
  // of its own in between, and afterwards options, current token and read position must be as they
  // were.
  ASSERT_EQ(StartScan(kScanReturnBlanks), kStatusOK);
  ASSERT_EQ(NextToken(), kTokenPlus);
  EXPECT_EQ(Parse(u"12:30"_qs).code, kEntryTime);
  EXPECT_EQ(ScannerOptions(), kScanReturnBlanks);
  EXPECT_EQ(CurrentToken().kind, kTokenPlus);
  EXPECT_EQ(NextToken(), kTokenAlpha);
}

TEST_F(EntryTextTest, LocaleWords) {
  EXPECT_STREQ(EntryMorningString(), "\x8c\xdf\x91\x4f");
  EXPECT_STREQ(GetDateTimeWords().evening, "\x8c\xdf\x8c\xe3");
  EXPECT_STREQ(GetDateTimeWords().currency, "\\");
}

TEST_F(EntryTextTest, TwoDigitYearsFollowTheCenturyCutoff) {
  GetIntlDataMgr()->SetCenturyCutoff(-1);
  Result r = Parse(u"24/1/5"_qs);
  EXPECT_EQ(r.code, kEntryDate);
  EXPECT_DOUBLE_EQ(r.value, kJan5th2024);
  GetIntlDataMgr()->SetCenturyCutoff(20);
  r = Parse(u"24/1/5"_qs);
  EXPECT_EQ(r.code, kEntryDate);
  // 100 years with 25 leap days are 36525 days. With the cutoff at 20 the year 24 lies beyond it
  // and falls in the earlier century.
  EXPECT_DOUBLE_EQ(r.value, kJan5th2024 - 36525.0 * kDay);  // 1924
}

}  // namespace

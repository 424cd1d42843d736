/*
 * Checks the locale data manager: loading settings, parsing and formatting numbers, currency and
 * dates, mapping code pages, and choosing fonts and reading clipboard text. A test gets its
 * manager from the fixture, which replaces the shared instance after setting the user locale. Many
 * tests then edit the manager's settings record directly, and later parse and format calls read
 * those edits. The expected results therefore depend on both the user locale and whatever the test
 * last wrote into the record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QString>

#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/locale/locale.h"
#include "platform/win32/fonts.h"
#include "core/intl_data_mgr.h"

namespace {

QString Text(const char16_t* s) { return s ? QString::fromUtf16(s) : u"<null>"_qs; }

// A fresh manager of the given user locale for each test.
class LocaleDataMgrTest : public ::testing::Test {
 protected:
  // The user locale is process-wide, so it goes back to 0x0411 for whatever test runs next.
  void TearDown() override {
    DisposeIntlDataMgr();
    pwlocale::SetUserDefaultLCID(0x0411);
  }
  // The old manager goes first, because GetIntlDataMgr hands out a shared instance, and the locale
  // is set before the new one is made. Pointers and record references from an earlier call must
  // not be used afterwards. The cast is unchecked and relies on the instance being a
  // WinInternationalDataMgr.
  WinInternationalDataMgr* Make(uint32_t userLocale) {
    DisposeIntlDataMgr();
    pwlocale::SetUserDefaultLCID(userLocale);
    return static_cast<WinInternationalDataMgr*>(GetIntlDataMgr());
  }
};

TEST_F(LocaleDataMgrTest, SettingsOfBothFixedLocales) {
  struct Case {
    uint32_t lcid;
    const char16_t* currency;
    int16_t positive, negative, longOrder, dateFlags, measure;
    const char16_t* morning;
    const char16_t* digits;
  } cases[] = {
      {0x0411, u"\u00A5", 0, 1, 2, 224, 0, u"午前", u"0"},
      {0x0409, u"$", 0, 0, 0, 128, 1, u"AM", u"2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lcid);
    WinInternationalDataMgr* mgr = Make(c.lcid);
    // Locale 0 stands for the user's locale, which is why the record then reports the LCID given
    // to Make.
    const LocaleSettings* r = mgr->LoadLocaleSettings(true, 0);
    EXPECT_EQ(r->locale, int32_t(c.lcid));
    EXPECT_EQ(Text(r->decimalSep), u"."_qs);
    EXPECT_EQ(Text(r->thousandSep), u","_qs);
    EXPECT_EQ(Text(r->grouping), u"3;0"_qs);
    EXPECT_EQ(Text(r->positiveSign), u"+"_qs);  // empty in the locale: the default
    EXPECT_EQ(Text(r->negativeSign), u"-"_qs);
    EXPECT_EQ(r->leadingZero, 1);
    EXPECT_EQ(Text(r->currencySymbol), QString::fromUtf16(c.currency));
    EXPECT_EQ(Text(r->secondCurrencySymbol), QString::fromUtf16(c.currency));
    EXPECT_EQ(Text(r->currencyDigits), QString::fromUtf16(c.digits));
    EXPECT_EQ(r->positiveCurrencyFormat, c.positive);
    EXPECT_EQ(r->negativeCurrencyFormat, c.negative);
    EXPECT_EQ(r->longDateOrder, c.longOrder);
    EXPECT_EQ(r->dateFlags, c.dateFlags);
    EXPECT_EQ(Text(r->dateSep), u"/"_qs);
    EXPECT_EQ(Text(r->timeSep), u":"_qs);
    EXPECT_EQ(Text(r->listSep), u","_qs);
    EXPECT_EQ(Text(r->morningDesignator), QString::fromUtf16(c.morning));
    EXPECT_EQ(r->measurementSystem, c.measure);
  }
}

TEST_F(LocaleDataMgrTest, KeptFieldsAndRepeatedLoads) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  // This refers to the manager's own record, not a copy, so writes here are seen by its later
  // calls. The record already holds the user's locale at this point, which makes the next load a
  // repeat.
  LocaleSettings& r = mgr->MutableLocaleRecord();
  // The same locale again: the record stands as it is, whatever changed meanwhile.
  r.decimalSep[0] = u'#';
  mgr->LoadLocaleSettings(false, 0);
  EXPECT_EQ(r.decimalSep[0], u'#');
  // Another locale reads every field but the kept ones.
  r.keepMask = kKeepDecimalSep | kKeepMeasurementSystem;
  // Neither 0x0411 nor 0x0409 has the value 7, so finding it after the load proves the field was
  // skipped and not read again.
  r.measurementSystem = 7;
  mgr->LoadLocaleSettings(false, 0x0409);
  EXPECT_EQ(r.locale, 0x0409);
  EXPECT_EQ(r.decimalSep[0], u'#');
  EXPECT_EQ(r.measurementSystem, 7);
  EXPECT_EQ(Text(r.currencySymbol), u"$"_qs);
  // A full reload ignores the mask.
  mgr->LoadLocaleSettings(true, 0x0409);
  EXPECT_EQ(r.decimalSep[0], u'.');
  EXPECT_EQ(r.measurementSystem, 1);
}

TEST_F(LocaleDataMgrTest, EuroLocale) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  const LocaleSettings* r = mgr->LoadLocaleSettings(true, kEuroLocale);
  // The euro request changes the currency fields while the record keeps the user's LCID, so the
  // locale field does not tell whether euro conventions are loaded.
  EXPECT_EQ(r->locale, 0x0411);
  EXPECT_EQ(Text(r->currencySymbol), u"EUR"_qs);
  EXPECT_EQ(r->negativeCurrencyFormat, 14);
  EXPECT_EQ(r->positiveCurrencyFormat, 2);
}

TEST_F(LocaleDataMgrTest, ParsingNumbers) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  // The decimals result leaves out trailing zeros: "1,234.50" and "1.500" both give 1, and "-3.25"
  // gives 2. Text with an exponent gives 0. Brackets are not symmetric: "(12)" is -12 and "(1.5"
  // passes as plain 1.5, but "3)" is refused.
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
    int32_t decimals;
  } cases[] = {
      {u"1,234.50", true, 1234.5, 1}, {u"(12)", true, -12, 0},     {u"12%", true, 0.12, 0},
      {u"1.2.3", false, 0, 0},        {u"1e5", true, 1e5, 0},      {u"1E5", true, 1e5, 0},
      {u"E5", false, 0, 0},           {u"-3.25", true, -3.25, 2},  {u"1.5e-3", true, 1.5e-3, 0},
      {u"1.500", true, 1.5, 1},       {u"2.", true, 2, 0},         {u"100", true, 100, 0},
      {u"12%3", false, 0, 0},         {u"abc", false, 0, 0},       {u"", false, 0, 0},
      {u"1e5e6", false, 0, 0},        {u"(1.5", true, 1.5, 1},     {u"3)", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.text).toStdString());
    // The -99 markers make an output that a successful call failed to write stand out. After a
    // refusal the outputs are not looked at.
    double value = -99;
    int32_t decimals = -99;
    EXPECT_EQ(mgr->ParseNumber(c.text, &value, &decimals), c.ok);
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(decimals, c.decimals);
  }
}

// A text is a number only when all of it converts: the digits at its start are not taken for
// the whole, in either the point or the comma conventions.
TEST_F(LocaleDataMgrTest, ParsingNumbersTakesOnlyWholeTexts) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  LocaleSettings& r = mgr->MutableLocaleRecord();
  // Taking leading digits would turn "2024-03-15" into 2024 and "1.5e-" into 1.5. "1e400" is
  // refused because it exceeds the range of a double. Under the comma conventions "1.234,5" is
  // 1234.5, while "1,2,3" has two decimal separators and fails.
  struct Case {
    const char16_t* decimal;
    const char16_t* thousands;
    const char16_t* text;
    bool ok;
    double value;
    int32_t decimals;
  } cases[] = {
      {u".", u",", u"2024-03-15", false, 0, 0},
      {u".", u",", u"1999-12-31", false, 0, 0},
      {u".", u",", u"1-2", false, 0, 0},
      {u".", u",", u"12-", false, 0, 0},
      {u".", u",", u"--5", false, 0, 0},
      {u".", u",", u"3e", false, 0, 0},
      {u".", u",", u"1.5e-", false, 0, 0},
      {u".", u",", u"-", false, 0, 0},
      {u".", u",", u"1e400", false, 0, 0},
      {u".", u",", u"-12", true, -12, 0},
      {u".", u",", u"+12.5", true, 12.5, 1},
      {u".", u",", u"-1,234,567.25", true, -1234567.25, 2},
      {u".", u",", u"1.5E+3", true, 1500, 0},
      {u".", u",", u"-2.5e-3", true, -2.5e-3, 0},
      {u".", u",", u"3.14159265358979", true, 3.14159265358979, 14},
      {u".", u",", u"-0.35840734641021", true, -0.35840734641021, 14},
      {u".", u",", u"(1,000)", true, -1000, 0},
      {u".", u",", u"-50%", true, -0.5, 0},
      {u",", u".", u"1.234,5", true, 1234.5, 1},
      {u",", u".", u"-0,25", true, -0.25, 2},
      {u",", u".", u"2024-03-15", false, 0, 0},
      {u",", u".", u"1,2,3", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.text).toStdString() + " with " + Text(c.decimal).toStdString());
    // Two units are copied, the separator and its terminator. Both fields are written for each row
    // because the record keeps the previous row's conventions.
    std::memcpy(r.decimalSep, c.decimal, 2 * sizeof(char16_t));
    std::memcpy(r.thousandSep, c.thousands, 2 * sizeof(char16_t));
    double value = -99;
    int32_t decimals = -99;
    EXPECT_EQ(mgr->ParseNumber(c.text, &value, &decimals), c.ok);
    if (!c.ok) continue;
    // The comparison is exact, unlike the one in ParsingNumbers: the parser must return the very
    // double the compiler makes from the same digits, even with 14 decimals.
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(decimals, c.decimals);
  }
}

TEST_F(LocaleDataMgrTest, ParsingCurrency) {
  WinInternationalDataMgr* mgr = Make(0x0409);  // "$" first (0), negatives "($1)" (0)
  LocaleSettings& r = mgr->MutableLocaleRecord();
  // The symbol must stand where the row's format puts it: positive format 0 takes "$12.50" and
  // format 1 takes "12$", but not the other way round. Text without a symbol passes only with
  // plain set, and it must still convert as a whole, so "12-" fails.
  struct Case {
    int16_t positive, negative;
    const char16_t* text;
    bool plain;
    bool ok;
    double value;
    int32_t decimals;
  } cases[] = {
      {0, 0, u"$12.50", false, true, 12.5, 1},
      {0, 0, u"12.50", false, false, 0, 0},
      {0, 0, u"12.50", true, true, 12.5, 1},
      {0, 0, u"12$", false, false, 0, 0},
      {1, 0, u"12$", false, true, 12, 0},
      {1, 0, u"$12", false, false, 0, 0},
      {0, 0, u"($1,234)", false, true, -1234, 0},
      {0, 1, u"-$5", false, true, -5, 0},   // format 1 puts the symbol after the sign
      {0, 5, u"-$5", false, false, 0, 0},   // format 5 puts it after the number
      {0, 5, u"-5$", false, true, -5, 0},
      {0, 0, u"$", false, false, 0, 0},
      {0, 0, u"$1.2.3", false, false, 0, 0},
      {0, 0, u"$1-2", false, false, 0, 0},  // not the amount of its first digits
      {0, 0, u"12-", true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.text).toStdString());
    // The parser reads both formats from the record, so they must be set before the call.
    r.positiveCurrencyFormat = c.positive;
    r.negativeCurrencyFormat = c.negative;
    double value = 0;
    int32_t decimals = 0;
    EXPECT_EQ(mgr->ParseCurrency(c.text, &value, &decimals, c.plain), c.ok);
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(decimals, c.decimals);
  }
}

TEST_F(LocaleDataMgrTest, NegativeCurrencyFormatTables) {
  WinInternationalDataMgr* mgr = Make(0x0409);
  // First means ahead of the digits, wherever the minus sign is: format 1 is "-$1", 2 is "$-1" and
  // 3 is "$1-".
  for (int f : {0, 1, 2, 3, 9, 11, 12, 14}) EXPECT_TRUE(mgr->IsNegativeCurrencySymbolFirst(f)) << f;
  for (int f : {4, 5, 6, 7, 8, 10, 13, 15}) EXPECT_FALSE(mgr->IsNegativeCurrencySymbolFirst(f)) << f;
  for (int f = 0; f < 16; ++f)
    EXPECT_EQ(mgr->IsNegativeCurrencyParenthesised(f), f == 0 || f == 4 || f == 14 || f == 15) << f;
}

TEST_F(LocaleDataMgrTest, NumberFormatter) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  // The low four bits of the style pick the kind, 0x10 asks for grouping and 0x40 puts negatives
  // in brackets. So 0x56 is kind 6 with both and turns -1234.5 into "(1,234.5)", while 0x06 gives
  // "-1234.5".
  struct Case {
    double value;
    uint32_t style;
    uint16_t decimals;
    const char16_t* text;
  } cases[] = {
      {0.5, 2, 1, u"50.0%"},
      {12300, 3, 2, u"1.23E+4"},
      {1e100, 3, 1, u"1.0E+100"},
      {1.5e-7, 3, 2, u"1.50E-7"},
      {12300, 3, kFormatAllDecimals, u"1.23E+4"},
      {1234567.891, 1, 2, u"1234567.89"},    // grouping only with 0x10, and not for kind 1
      {1234567.891, 0x11, 2, u"1234567.89"},
      {1234567.891, 0x10, 2, u"1,234,567.891"},  // kind 0 ignores the decimals
      {1234567.5, 0x1C, 0, u"1,234,568"},
      {-1234.5, 0x56, 1, u"(1,234.5)"},
      {-1234.5, 0x06, 1, u"-1234.5"},
      {0.1, 0, kFormatAllDecimals, u"0.1"},
      {2.0, 5, kFormatAllDecimals, u"2"},
      {1500, 13, 2, u"1.50x10|+3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.text).toStdString());
    char16_t out[64];
    ASSERT_TRUE(mgr->FormatNumber(c.value, c.style, c.decimals, out, 64));
    EXPECT_EQ(Text(out), QString::fromUtf16(c.text));
  }
  // Five units hold four characters and the terminator, so "123456" is cut to "1234" and stays
  // terminated. The return value is left unchecked here.
  char16_t small[5];
  mgr->FormatNumber(123456, 1, 0, small, 5);
  EXPECT_EQ(Text(small), u"1234"_qs);
}

TEST_F(LocaleDataMgrTest, CurrencyInEveryNegativeFormat) {
  // The array index is the negative format code. The yen has no currency digits, so 1234.56 rounds
  // to 1,235, while the dollar list keeps two decimals.
  const char16_t* japanese[16] = {
      u"(\u00A51,235)", u"-\u00A51,235", u"\u00A5-1,235", u"\u00A51,235-", u"(1,235\u00A5)",
      u"-1,235\u00A5", u"1,235-\u00A5", u"1,235\u00A5-", u"-1,235 \u00A5", u"-\u00A5 1,235",
      u"1,235 \u00A5-", u"\u00A5 1,235-", u"\u00A5 -1,235", u"1,235- \u00A5", u"(\u00A5 1,235)",
      u"(1,235 \u00A5)"};
  const char16_t* english[16] = {
      u"($1,234.56)", u"-$1,234.56", u"$-1,234.56", u"$1,234.56-", u"(1,234.56$)",
      u"-1,234.56$", u"1,234.56-$", u"1,234.56$-", u"-1,234.56 $", u"-$ 1,234.56",
      u"1,234.56 $-", u"$ 1,234.56-", u"$ -1,234.56", u"1,234.56- $", u"($ 1,234.56)",
      u"(1,234.56 $)"};
  for (uint32_t lcid : {0x0411u, 0x0409u}) {
    WinInternationalDataMgr* mgr = Make(lcid);
    LocaleSettings& r = mgr->MutableLocaleRecord();
    for (int f = 0; f < 16; ++f) {
      SCOPED_TRACE(testing::Message() << lcid << " format " << f);
      r.negativeCurrencyFormat = int16_t(f);
      char16_t out[64];
      // Locale 0 uses the loaded record, including the format just written to it. A decimals
      // argument of -1 takes the locale's own count: none for 0x0411, two for 0x0409.
      ASSERT_TRUE(mgr->FormatCurrency(-1234.56, 0, 0, out, 64, -1));
      EXPECT_EQ(Text(out), QString::fromUtf16(lcid == 0x0411 ? japanese[f] : english[f]));
    }
  }
}

TEST_F(LocaleDataMgrTest, EuroCurrencyHasTheEuroSign) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  for (double v : {1234.5, -1234.5}) {
    char16_t out[64];
    ASSERT_TRUE(mgr->FormatCurrency(v, 0, kEuroLocale, out, 64, 2));
    const QString text = Text(out);
    EXPECT_EQ(text, v > 0 ? u"\u20AC 1,234.50"_qs : u"(\u20AC 1,234.50)"_qs);
    // The byte 0x80 is the euro sign in code page 1252 but a control character in Unicode, so
    // widening it without conversion would leave U+0080 in the text.
    EXPECT_FALSE(text.contains(QChar(0x80)));
  }
  // Another locale's conventions leave the loaded record alone.
  char16_t out[64];
  ASSERT_TRUE(mgr->FormatCurrency(-2.5, 0, 0x0409, out, 64, -1));
  EXPECT_EQ(Text(out), u"($2.50)"_qs);
  EXPECT_EQ(mgr->LocaleRecord()->locale, 0x0411);
}

TEST_F(LocaleDataMgrTest, DateStylesByOrder) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  // The long date order decides how style 1 arranges 5 March 2024: month first for 0, day first
  // for 1, year first for 2. The order comes from the request's locale, not from the 0x0411 the
  // manager was made with.
  struct Case {
    uint32_t locale;  // long date orders: 0x0409 0, 0x0809 1, 0x0411 2
    int style;
    const char16_t* text;
  } cases[] = {
      {0x0409, 1, u"3/5/2024"},        {0x0809, 1, u"5/3/2024"},
      {0x0411, 1, u"2024/3/5"},        {0x0409, 2, u"March 5, 2024"},
      {0x0809, 2, u"5 March 2024"},    {0x0409, 4, u"Mar 5, 2024"},
      {0x0411, 4, u"2024 3 5"},        {0x0409, 5, u"Tue Mar 5, 2024"},
      {0x0409, 6, u"2024-Mar-5"},      {0x0409, 9, u"2024年"},
      {0x0409, 12, u"Tuesday"},        {0x0411, 13, u"火"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale << " style " << c.style);
    // Zero-initialising clears the fields the test does not set, and the flags then say which
    // parts count. No weekday is supplied, so "Tue" and "火" have to be worked out from the date.
    DateFormatRequest request{};
    request.flags = kDateRequestLocale | kDateRequestStyles | kDateRequestDate;
    request.styles = c.style;
    request.locale = c.locale;
    request.day = 5, request.month = 3, request.year = 2024;
    char16_t out[64];
    mgr->FormatDateTime(request, out, 64);
    EXPECT_EQ(Text(out), QString::fromUtf16(c.text));
  }
}

TEST_F(LocaleDataMgrTest, TimeStyles) {
  WinInternationalDataMgr* mgr = Make(0x0409);
  // Time styles are multiples of 16, clear of the date styles 1 to 13 used above. Styles 16 and 32
  // use the 12-hour clock with the designator in front, so hour 15 becomes "PM 3:07"; style 80
  // leaves the hour out.
  struct Case {
    int style;
    const char16_t* text;
  } cases[] = {
      {16, u"PM 3:07"}, {32, u"PM 3:07:09"}, {48, u"15:07"}, {64, u"15:07:09"}, {80, u"07:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    DateFormatRequest request{};
    request.flags = kDateRequestLocale | kDateRequestStyles | kDateRequestTime;
    request.styles = c.style;
    request.locale = 0x0409;
    request.hour = 15, request.minute = 7, request.second = 9;
    request.day = 1, request.month = 1, request.year = 2000;
    char16_t out[64];
    mgr->FormatDateTime(request, out, 64);
    EXPECT_EQ(Text(out), QString::fromUtf16(c.text));
  }
}

TEST_F(LocaleDataMgrTest, TwoDigitYears) {
  // Years below the cutoff go to 20xx and those above it to 19xx: 40 becomes 2040 with cutoff 55
  // and 1940 with cutoff 30. The locale's order tells which part is the year. Four-digit years
  // stay as they are, and so does "1240", which has no separator.
  struct Case {
    uint32_t user;  // 0x0409 month first, 0x0411 year first
    int32_t pivot;
    const char16_t* text;
    bool changed;
    const char16_t* result;
  } cases[] = {
      {0x0409, 55, u"1/2/40", true, u"1/2/2040"},
      {0x0409, 30, u"1/2/40", true, u"1/2/1940"},
      {0x0409, 55, u"3/07", true, u"3/2007"},
      {0x0409, 55, u"1/2/2040", false, u"1/2/2040"},
      {0x0409, 55, u"1240", false, u"1240"},
      {0x0411, 30, u"40/1/2", true, u"1940/1/2"},
      {0x0411, 50, u"05/1/2", true, u"2005/1/2"},
      {0x0411, 50, u"2005/1/2", false, u"2005/1/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.text).toStdString());
    WinInternationalDataMgr* mgr = Make(c.user);
    // The cutoff is kept by the manager, so it has to be set again after each Make.
    mgr->SetCenturyCutoff(c.pivot);
    // The text is expanded in place and grows by two characters, so the buffer must be larger than
    // the source. Its full capacity is passed to the call.
    char16_t text[32];
    const std::u16string source(c.text);
    std::memcpy(text, source.c_str(), (source.size() + 1) * sizeof(char16_t));
    EXPECT_EQ(mgr->ExpandTwoDigitYear(text, 32), c.changed);
    EXPECT_EQ(Text(text), QString::fromUtf16(c.result));
  }
}

TEST_F(LocaleDataMgrTest, DatesLookAndParse) {
  WinInternationalDataMgr* mgr = Make(0x0409);
  // A month name, full or short and in either case, is enough, and so are a colon or dashes
  // between numbers. A bare number or a decimal must not pass, or ordinary numbers would be taken
  // for dates.
  EXPECT_TRUE(mgr->LooksLikeDate(u"3 March"));
  EXPECT_TRUE(mgr->LooksLikeDate(u"3 mar"));
  EXPECT_TRUE(mgr->LooksLikeDate(u"12:30"));
  EXPECT_TRUE(mgr->LooksLikeDate(u"2024-03-05"));
  EXPECT_FALSE(mgr->LooksLikeDate(u"12"));
  EXPECT_FALSE(mgr->LooksLikeDate(u"12.5"));

  mgr->SetCenturyCutoff(55);
  // Kind 0 takes whatever the text holds, 1 keeps the time and 2 keeps the date. A missing time
  // reads as midnight, and a missing date as 30 December 1899, day zero of OLE Automation dates.
  // Days and hours that do not exist, such as 2/30 or 25:00, make the whole text fail.
  struct Case {
    const char16_t* text;
    int32_t kind;
    bool ok;
    int16_t second, minute, hour, day, month, year;
  } cases[] = {
      {u"3/5/2024", 0, true, 0, 0, 0, 5, 3, 2024},
      {u"3/5/40", 0, true, 0, 0, 0, 5, 3, 2040},  // the cutoff, not the reader's own window
      {u"5 March 2024", 0, true, 0, 0, 0, 5, 3, 2024},
      {u"March 5, 2024 3:04 PM", 0, true, 0, 4, 15, 5, 3, 2024},
      {u"12:30:15", 0, true, 15, 30, 12, 30, 12, 1899},
      {u"3/5/2024 10:20", 1, true, 0, 20, 10, 30, 12, 1899},
      {u"3/5/2024 10:20", 2, true, 0, 0, 0, 5, 3, 2024},
      {u"2/30/2024", 0, false, 0, 0, 0, 0, 0, 0},
      {u"25:00", 0, false, 0, 0, 0, 0, 0, 0},
      {u"12", 0, false, 0, 0, 0, 0, 0, 0},
      {u"hello", 0, false, 0, 0, 0, 0, 0, 0},
      {u"2010-01-01T01:00:00", 0, true, 0, 0, 1, 1, 1, 2010},
      {u"2010-01-01t13:05", 0, true, 0, 5, 13, 1, 1, 2010},
      // A letter alone is a day part only after a written time: codes such as 02A stay texts.
      {u"9:30 A", 0, true, 0, 30, 9, 30, 12, 1899},
      {u"02A", 0, false, 0, 0, 0, 0, 0, 0},
      {u"A04", 0, false, 0, 0, 0, 0, 0, 0},
      {u"11 P", 0, false, 0, 0, 0, 0, 0, 0},
      {u"5T01:00", 0, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.text).toStdString());
    int16_t s = -9, mi = -9, h = -9, d = -9, mo = -9, y = -9;
    // The outputs run from the smallest unit to the largest, second first and year last. All six
    // are int16_t pointers, so the compiler will not notice a swapped pair.
    EXPECT_EQ(mgr->ParseDateTime(c.text, &s, &mi, &h, &d, &mo, &y, c.kind), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(s, c.second);
    EXPECT_EQ(mi, c.minute);
    EXPECT_EQ(h, c.hour);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(mo, c.month);
    EXPECT_EQ(y, c.year);
  }
}

TEST_F(LocaleDataMgrTest, JapaneseDates) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  // These start uninitialised. ASSERT_TRUE leaves the test when a parse fails, so they are not
  // read before they are written.
  int16_t s, mi, h, d, mo, y;
  // The designator stands before the time here, and 午後 3:04 must still give hour 15.
  ASSERT_TRUE(mgr->ParseDateTime(u"2024/3/5 午後 3:04", &s, &mi, &h, &d, &mo, &y, 0));
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(mo, 3);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(h, 15);
  ASSERT_TRUE(mgr->ParseDateTime(u"2024年3月5日", &s, &mi, &h, &d, &mo, &y, 0));
  EXPECT_EQ(d, 5);
}

TEST_F(LocaleDataMgrTest, CharacterSetTables) {
  // Character sets 1 and 255 have no fixed code page and give 0. The unlisted 99 falls back to
  // 932.
  const std::pair<int32_t, uint32_t> toCodePage[] = {
      {0, 1252}, {1, 0},     {255, 0},    {2, 42},     {77, 2},     {128, 932},  {129, 949},
      {130, 1361}, {134, 936}, {136, 950}, {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
      {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250}, {99, 932}};
  for (const auto& [charset, codePage] : toCodePage)
    EXPECT_EQ(CodePageForCharset(charset), codePage) << charset;
  // This is not the inverse of the table above, since several code pages share a character set:
  // 737, 869 and 1253 all give 161, but 161 leads back to 1253 alone.
  const std::pair<uint32_t, int32_t> toCharset[] = {
      {1252, 0},   {1, 255},    {437, 255},  {850, 255},  {20105, 255}, {2, 77},     {42, 2},
      {932, 128},  {10001, 128}, {50220, 128}, {51932, 128}, {949, 129}, {50225, 129},
      {1361, 130}, {936, 134},  {52936, 134}, {950, 136},  {737, 161},  {869, 161},
      {1253, 161}, {10006, 161}, {28597, 161}, {857, 162}, {1254, 162}, {10081, 162},
      {28599, 162}, {1258, 163}, {862, 177},  {1255, 177}, {708, 178},  {709, 178},
      {710, 178},  {720, 178},  {1256, 178}, {1257, 186}, {28594, 186}, {1251, 204},
      {20866, 204}, {28585, 204}, {874, 222}, {1250, 238}, {28592, 238}, {65001, 1}};
  for (const auto& [codePage, charset] : toCharset)
    EXPECT_EQ(CharsetForCodePage(codePage), charset) << codePage;
  EXPECT_TRUE(IsDbcsAnsiCodePage());  // 932 here
}

TEST_F(LocaleDataMgrTest, UserInterfaceFonts) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  // Kinds 1 and 6 are for vertical text: the "@" prefix selects the rotated glyphs, and -900 is a
  // quarter turn in tenths of a degree. A negative height is a character height in LOGFONT terms,
  // and 0 asks for the default.
  struct Case {
    int32_t kind;
    const char16_t* face;
    LONG height, width, weight, escapement;
    BYTE pitch, precision;
  } cases[] = {
      {0, u"ＭＳ Ｐゴシック", -12, 9, 0, 0, 0, 0},
      {1, u"@ＭＳ Ｐゴシック", -12, 9, 0, -900, 0, 0},
      {2, u"ＭＳ Ｐゴシック", -12, 0, 400, 0, 0, 0},
      {3, u"ＭＳ Ｐゴシック", 0, 0, 0, 0, 0, 0},
      {4, u"ＭＳ Ｐゴシック", -12, 0, 0, 0, 0, 0},
      {5, u"ＭＳ Ｐゴシック", -10, 0, 0, 0, 34, 7},
      {6, u"@ＭＳ Ｐゴシック", -10, 0, 0, -900, 34, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    LOGFONTW lf;
    ASSERT_TRUE(mgr->GetUIFontSpec(&lf, c.kind));
    EXPECT_EQ(Text(lf.lfFaceName), QString::fromUtf16(c.face));
    EXPECT_EQ(lf.lfCharSet, 128);
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWidth, c.width);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfEscapement, c.escapement);
    EXPECT_EQ(lf.lfOrientation, c.escapement);
    EXPECT_EQ(lf.lfPitchAndFamily, c.pitch);
    EXPECT_EQ(lf.lfOutPrecision, c.precision);
  }
  LOGFONTW lf;
  EXPECT_FALSE(mgr->GetUIFontSpec(&lf, 7));
  uint32_t font = 0;
  ASSERT_TRUE(mgr->CreateUIFont(&font, 0));
  // The first handle is copied because the next call overwrites font. A failed call has to set it
  // to 0 and not leave the earlier handle behind.
  const uint32_t first = font;
  ASSERT_TRUE(mgr->CreateUIFont(&font, 4));
  EXPECT_NE(font, first);
  EXPECT_FALSE(mgr->CreateUIFont(&font, 9));
  EXPECT_EQ(font, 0u);
  EXPECT_FALSE(mgr->FilterImeWindow(1, true));
  EXPECT_FALSE(mgr->ImeHook(1, 2, 3, 4, 5));
}

// Puts Unicode text on the clipboard, with rich text beside it when given. An ASSERT in a helper
// leaves the helper and not the test, so after a failed open the caller carries on with the old
// contents.
void PutClipboard(const QString& text, const QByteArray& rtf) {
  ASSERT_TRUE(pwclipboard::OpenClipboard(0));
  pwclipboard::EmptyClipboard();
  QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  // The two zero bytes end the UTF-16 text; the 8-bit rich text below needs one.
  bytes.append(2, '\0');
  pwclipboard::SetClipboardData(CF_UNICODETEXT, pwglobalmem::GlobalFromBytes(bytes, 0));
  if (!rtf.isEmpty()) {
    QByteArray r = rtf;
    r.append('\0');
    pwclipboard::SetClipboardData(pwclipboard::RegisterClipboardFormatW(CF_RTF_NAME),
                                  pwglobalmem::GlobalFromBytes(r, 0));
  }
  pwclipboard::CloseClipboard();
}

TEST_F(LocaleDataMgrTest, ClipboardText) {
  WinInternationalDataMgr* mgr = Make(0x0411);
  PutClipboard(u"日本"_qs, {});
  uint32_t locale = 0;
  EXPECT_TRUE(mgr->GetClipboardLocale(&locale));
  EXPECT_EQ(locale, 0x0411u);

  char ansi[16];
  // The size goes in as the buffer's capacity in bytes and comes back as the bytes needed,
  // terminator included. The two characters take two bytes each in code page 932, which makes 5.
  int32_t size = 16, charset = -1;
  ASSERT_TRUE(mgr->GetClipboardTextAnsi(ansi, &size, &charset));
  EXPECT_EQ(size, 5);
  EXPECT_EQ(charset, 128);
  EXPECT_EQ(QByteArray(ansi), QByteArray("\x93\xfa\x96\x7b"));
  size = 4;  // the text and its terminator do not fit
  EXPECT_FALSE(mgr->GetClipboardTextAnsi(ansi, &size, &charset));
  EXPECT_EQ(size, 5);

  // Rich text naming a Western character set converts to its code page.
  PutClipboard(u"caf\u00E9"_qs, "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}caf\\'e9}");
  // The call before left 5 here, so the capacity has to be set again before the size is reused.
  size = 16;
  ASSERT_TRUE(mgr->GetClipboardTextAnsi(ansi, &size, &charset));
  // The font table's \fcharset0 selects character set 0, thus code page 1252, where é is the
  // single byte 0xE9. This overrides the 932 used for the plain text above.
  EXPECT_EQ(charset, 0);
  EXPECT_EQ(QByteArray(ansi), QByteArray("caf\xe9"));

  char16_t wide[8];
  // The wide call counts bytes too, not characters: four characters and a terminator need 10. A
  // capacity of 6 therefore fails and reports 10, so a caller can enlarge its buffer and try
  // again.
  size = sizeof wide;
  ASSERT_TRUE(mgr->GetClipboardTextWide(wide, &size, &charset));
  EXPECT_EQ(Text(wide), u"caf\u00E9"_qs);
  size = 6;
  EXPECT_FALSE(mgr->GetClipboardTextWide(wide, &size, &charset));
  EXPECT_EQ(size, 10);
}

}  // namespace

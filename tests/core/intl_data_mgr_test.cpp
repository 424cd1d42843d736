/*
 * Exercises the manager that turns dates into second counts and numbers into text. The fixture
 * fetches the shared manager before a test body runs and disposes it afterwards, so settings
 * changed by one test do not reach the next. Date tests convert in both directions and compare
 * exactly. Text tests compare whole strings, and the grouping tests edit the caller's buffer in
 * place.
 */
#include "core/intl_data_mgr.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// A null result becomes a visible text, so a comparison with it fails with a readable message
// instead of reading through null.
QString Text(const char16_t* s) { return s ? QString::fromUtf16(s) : u"<null>"_qs; }

class IntlDataMgrTest : public ::testing::Test {
 protected:
  void TearDown() override { DisposeIntlDataMgr(); }
  InternationalDataMgr* mgr = GetIntlDataMgr();
};

// The fields stand in the argument order of DateTimeToSerial, seconds first and year last.
struct DateCase {
  int16_t second, minute, hour, day, month, year;
  double serial;
};

TEST_F(IntlDataMgrTest, SerialsAroundThe1904Base) {
  // Day 0 is 1 January 1904. Counting back, 1901 to 1903 hold 1095 days and March to December 1900
  // another 306, which gives -1401; January and February 1900 then take 60 days, which gives
  // -1461.
  const DateCase cases[] = {
      {0, 0, 0, 1, 1, 1904, 0},
      {0, 0, 0, 2, 1, 1904, 86400},
      {0, 0, 0, 29, 2, 1904, 59 * 86400.0},
      {0, 0, 0, 1, 3, 1904, 60 * 86400.0},
      {0, 0, 0, 31, 12, 1904, 365 * 86400.0},
      {0, 0, 0, 1, 1, 1905, 366 * 86400.0},
      {0, 0, 0, 1, 1, 1908, 1461 * 86400.0},
      {59, 59, 23, 31, 12, 1903, -1},
      {0, 0, 0, 31, 12, 1903, -86400},
      {0, 0, 0, 1, 1, 1903, -365 * 86400.0},
      {0, 0, 0, 1, 3, 1900, -1401 * 86400.0},  // 1900 counts as a leap year
      {0, 0, 0, 1, 1, 1900, -1461 * 86400.0},
      {30, 15, 12, 10, 6, 1999, (34859.0 * 86400) + 12 * 3600 + 15 * 60 + 30},
      {1, 0, 0, 15, 8, 1850, -19497 * 86400.0 + 1},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(mgr->DateTimeToSerial(c.second, c.minute, c.hour, c.day, c.month, c.year),
              c.serial);
    int16_t s, mi, h, d, mo, y;
    ASSERT_EQ(mgr->SerialToDateTime(c.serial, &s, &mi, &h, &d, &mo, &y), 1);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(mo, c.month);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(h, c.hour);
    EXPECT_EQ(mi, c.minute);
    EXPECT_EQ(s, c.second);
  }
}

// The day must be rounded down, not towards zero. Serial -86401 belongs to day -2, 30 December,
// with 86399 seconds left over, which is 23:59:59.
TEST_F(IntlDataMgrTest, NegativeSerialsCarryAcrossMidnight) {
  struct Case {
    double serial;
    int16_t hour, minute, second, day;
  } cases[] = {
      {-60, 23, 59, 0, 31},
      {-3600, 23, 0, 0, 31},
      {-86399, 0, 0, 1, 31},
      {-86401, 23, 59, 59, 30},
  };
  for (const Case& c : cases) {
    int16_t s, mi, h, d, mo, y;
    mgr->SerialToDateTime(c.serial, &s, &mi, &h, &d, &mo, &y);
    EXPECT_EQ(h, c.hour) << c.serial;
    EXPECT_EQ(mi, c.minute) << c.serial;
    EXPECT_EQ(s, c.second) << c.serial;
    EXPECT_EQ(d, c.day) << c.serial;
    EXPECT_EQ(mo, 12);
    EXPECT_EQ(y, 1903);
  }
}

TEST_F(IntlDataMgrTest, RoundTripsEveryDayOverACentury) {
  // The step of 7 samples one day a week, from 1794 to 2013, so both signs of the day number and
  // the long February of 1900 are crossed.
  for (int32_t n = -40000; n <= 40000; n += 7) {
    int16_t d, mo, y;
    mgr->DayNumberToDate(n, &d, &mo, &y);
    ASSERT_EQ(mgr->DateTimeToSerial(0, 0, 0, d, mo, y), n * 86400.0) << n;
  }
}

TEST_F(IntlDataMgrTest, CenturyCutoff) {
  EXPECT_EQ(mgr->GetCenturyCutoff(), -1);
  EXPECT_EQ(mgr->SetCenturyCutoff(30), -1);
  // The setter returns the value that was in force before the call. 100 and -2 are refused and
  // leave 30 in place, while -1 is accepted and restores the initial state.
  EXPECT_EQ(mgr->SetCenturyCutoff(100), 30);
  EXPECT_EQ(mgr->GetCenturyCutoff(), 30);
  EXPECT_EQ(mgr->SetCenturyCutoff(-2), 30);
  EXPECT_EQ(mgr->SetCenturyCutoff(-1), 30);
  EXPECT_EQ(mgr->GetCenturyCutoff(), -1);
}

// Flags 13 and 14 write x10 and flag 4 writes E; 4 and 14 keep the exponent a multiple of three,
// so 0.00015 becomes 150.0 with -6. The plus after the bar is part of the marker, hence "|+-3".
// Decimals of -1 drop trailing zeros.
TEST_F(IntlDataMgrTest, ScientificNotations) {
  struct Case {
    double value;
    uint16_t flags;
    int16_t decimals;
    bool doubleByte;
    const char16_t* expected;
  } cases[] = {
      {1500, 13, 2, true, u"1.50x10|+3"},
      {0.0015, 13, 2, true, u"1.50x10|+-3"},
      {1500, 13, 2, false, u"1.50x10\\+3"},
      {1500, 13, -1, true, u"1.5x10|+3"},
      {2000, 13, -1, true, u"2x10|+3"},
      {1500, 4, 1, true, u"1.5E+003"},
      {0.00015, 4, 1, true, u"150.0E-006"},
      {12345, 4, 3, true, u"12.340E+003"},
      {0.00015, 14, 1, true, u"150.0x10|+-6"},
      {-1500, 13 | 0x40, 2, true, u"(1.50x10|+3)"},
      {-1500, 13, 2, true, u"-1.50x10|+3"},
      {0, 13, 2, true, u"0.00x10|+0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(mgr->FormatScientificX10(c.value, c.flags, c.decimals, c.doubleByte)),
              Text(c.expected))
        << c.value << " " << c.flags;
  EXPECT_EQ(mgr->FormatScientificX10(1500, 3, 2, true), nullptr);
}

TEST_F(IntlDataMgrTest, DigitGrouping) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"1234567.5", u"1,234,567.5"},
      {u"123", u"123"},
      {u"1234", u"1,234"},
      {u"-1234567", u"-1,234,567"},
      {u"12", u"12"},
      {u"1000000.125", u"1,000,000.125"},
  };
  for (const auto& c : cases) {
    char16_t text[64] = {};
    std::u16string in(c.in);
    std::copy(in.begin(), in.end(), text);
    EXPECT_EQ(mgr->InsertDigitGrouping(text, 64, false), 0);
    EXPECT_EQ(Text(text), Text(c.out));
  }
  // The result is cut to the capacity.
  char16_t small[8] = u"1234567";
  // 1,234,567 takes nine characters, but a capacity of 8 leaves seven and the terminator.
  mgr->InsertDigitGrouping(small, 8, false);
  EXPECT_EQ(Text(small), u"1,234,5"_qs);
}

TEST_F(IntlDataMgrTest, GroupingUsesTheLocaleCharacters) {
  auto* win = static_cast<WinInternationalDataMgr*>(mgr);
  // This is a reference into the manager's own record, so the edits below take effect at the next
  // call.
  LocaleSettings& r = win->MutableLocaleRecord();
  r.decimalSep[0] = u',';
  r.thousandSep[0] = u'.';
  r.currencyThousandSep[0] = u' ';
  r.currencyGrouping[0] = u'4';
  char16_t text[32] = u"1234567,5";
  win->InsertDigitGrouping(text, 32, false);
  EXPECT_EQ(Text(text), u"1.234.567,5"_qs);
  // Money has its own separator and group size: four digits from the right give 123 4567. The
  // point still counts as the decimal sign here, although decimalSep is now a comma.
  char16_t money[32] = u"1234567.5";
  win->InsertDigitGrouping(money, 32, true);
  EXPECT_EQ(Text(money), u"123 4567.5"_qs);
  // A group size of 0 turns grouping off.
  r.grouping[0] = u'0';
  char16_t none[32] = u"1234567";
  win->InsertDigitGrouping(none, 32, false);
  EXPECT_EQ(Text(none), u"1234567"_qs);
}

TEST_F(IntlDataMgrTest, NumberFormatterByKind) {
  char16_t out[64];
  ASSERT_TRUE(mgr->FormatNumber(1234567.891, 0x16, 2, out, 64));
  EXPECT_EQ(Text(out), u"1,234,567.89"_qs);
  // Kind 2 scales by 100 before rounding: 0.256 becomes 25.6%.
  ASSERT_TRUE(mgr->FormatNumber(0.256, 2, 1, out, 64));
  EXPECT_EQ(Text(out), u"25.6%"_qs);
  ASSERT_TRUE(mgr->FormatNumber(1500, 13, 2, out, 64));
  EXPECT_EQ(Text(out), u"1.50x10|+3"_qs);
}

}  // namespace

/*
 * Checks reading dates from text in the order given by the international record, and converting
 * date fields to and from seconds counted from the start of 1904. Every reading begins with
 * InitDateFields, so a failed one shows the start values 1904, 1, 1.
 */
#include "core/date_fields.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/intl_fixture.h"
#include "core/intl_data_mgr.h"

namespace {

class DateFieldsTest : public ::testing::Test {
 protected:
  // Runs while intl_ still exists, as members are destroyed only after TearDown.
  void TearDown() override { DisposeIntlDataMgr(); }
  int16_t Read(const char* text, LongDateFields* f, int32_t* position) {
    InitDateFields(f);
    return ReadDateTimeText(text, int32_t(std::strlen(text)), nullptr, position, f);
  }
  pwtest::IntlRecords intl_;
};

TEST_F(DateFieldsTest, ReadsDatesInTheLocaleOrder) {
  // Order 0 reads month, day, year; 1 reads day, month, year; 2 reads year, month, day. The
  // position counts the characters used, with leading blanks but not trailing ones: " 2024-01-05 "
  // gives 1 + 10 = 11. It stays 0 on failure.
  struct Case {
    uint8_t order;
    const char* text;
    int16_t result, year, month, day;
    int32_t position;
  } cases[] = {
      {2, "2024/1/5", kDateReadExact, 2024, 1, 5, 8},
      {2, " 2024-01-05 ", kDateReadExact, 2024, 1, 5, 11},
      {0, "1/5/2024", kDateReadExact, 2024, 1, 5, 8},
      {1, "5.1.2024", kDateReadExact, 2024, 1, 5, 8},
      {2, "2024/1-5", kDateInvalid, 1904, 1, 1, 0},
      {2, "2024/13/5", kDateInvalid, 1904, 1, 1, 0},
      {2, "2023/2/29", kDateInvalid, 1904, 1, 1, 0},
      {2, "1900/2/29", kDateReadExact, 1900, 2, 29, 9},  // the calendar's leap year
      {2, "2024", kDateNotFound, 1904, 1, 1, 0},
      {2, "abc", kDateNotFound, 1904, 1, 1, 0},
  };
  for (const Case& c : cases) {
    intl_.Record0()->dateOrder = c.order;
    LongDateFields f;
    int32_t position = 0;
    EXPECT_EQ(Read(c.text, &f, &position), c.result) << c.text;
    EXPECT_EQ(f.year, c.year) << c.text;
    EXPECT_EQ(f.month, c.month) << c.text;
    EXPECT_EQ(f.day, c.day) << c.text;
    EXPECT_EQ(position, c.position) << c.text;
  }
}

TEST_F(DateFieldsTest, JoinsAndSplitsFields) {
  LongDateFields f;
  InitDateFields(&f);
  double v = -1;
  ASSERT_EQ(DateFieldsToDouble(&f, &v), 0);
  EXPECT_EQ(v, 0);
  f.day = 32;  // carries into February
  ASSERT_EQ(DateFieldsToDouble(&f, &v), 0);
  EXPECT_EQ(v, 31 * 86400.0);
  // Hours do not carry as days do: 24 is refused.
  f.hour = 24;
  EXPECT_EQ(DateFieldsToDouble(&f, &v), -1);

  LongDateFields g;
  // Two whole days and 13 hours after the start is 3 January, 13:00, hence pm.
  ASSERT_EQ(DoubleToDateFields(86400.0 * 2 + 13 * 3600, &g), 0);
  EXPECT_EQ(g.year, 1904);
  EXPECT_EQ(g.day, 3);
  EXPECT_EQ(g.dayOfWeek, 1);  // 3 January 1904 was a Sunday
  EXPECT_EQ(g.dayOfYear, 3);
  EXPECT_EQ(g.pm, 1);
  EXPECT_EQ(DoubleToDateFields(1.0 / 0.0, &g), -1);
}

}  // namespace

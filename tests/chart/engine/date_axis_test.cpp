// Date and time axes: the unit and step chosen for a span, the ends aligned to whole steps (weeks
// from Sunday, months and days that round to 0), the minor unit, and the failures.
#include "chart/engine/date_axis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "chart/engine/axis_scale.h"
#include "core/date_fields.h"
#include "core/intl_data_mgr.h"

namespace {

// The tests clear single bits of this mask to fix one part of the scaling and leave the rest
// automatic.
constexpr uint32_t kAllAuto = kAxisMinimumAuto | kAxisMaximumAuto | kAxisStepAuto | kAxisMinorAuto;

double Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
  LongDateFields f;
  // Clearing comes first, so that fields not set below do not go into the conversion with stray
  // contents.
  ClearDateFields(&f);
  f.year = int16_t(y), f.month = int16_t(m), f.day = int16_t(d);
  f.hour = int16_t(h), f.minute = int16_t(mi), f.second = int16_t(s);
  double v = 0;
  EXPECT_EQ(DateFieldsToDouble(&f, &v), 0);
  return v;
}

// Comparing ends as text makes a failure show two dates and not two large numbers of seconds.
std::string Text(double v) {
  LongDateFields f;
  DoubleToDateFields(v, &f);
  char b[64];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                f.second);
  return b;
}

// The zero defaults stand in for parts that the automatic flags replace. Units and minor step stay
// 0 too, so a test that fixes a step has to set its unit itself.
AxisRecord DateAxis(uint32_t flags, double minimum = 0, double maximum = 0, double step = 0) {
  AxisRecord a{};
  a.flags = kAxisValue | kAxisDate | flags;
  a.startValue = minimum;
  a.endValue = maximum;
  a.majorStep = step;
  return a;
}

class DateAxes : public ::testing::Test {
 protected:
  // Releases the international data after each test, so none of it carries over into the next one.
  void TearDown() override { DisposeIntlDataMgr(); }
};

// The first unit and step are the major ones, start and end are the aligned ends in the form Text
// writes, and total is the expected minorTotal.
struct SpanCase {
  const char* what;
  double from, to;
  int16_t unit;
  double step;
  const char* start;
  const char* end;
  int16_t minorUnit, minorStep, total;
};

TEST_F(DateAxes, AutomaticUnitsStepsAndEnds) {
  // The totals are the whole minor steps in the aligned span plus 2, with units at the fixed
  // lengths of DateUnitSeconds. The minutes case has 90 / 2 = 45 steps and gives 47. The quarters
  // case spans 548 days, which hold 17 months of 31 days, and gives 19.
  const SpanCase cases[] = {
      {"years", Date(1987, 6, 1), Date(2017, 3, 1), kDateUnitYear, 5, "1985-01-01 00:00:00",
       "2020-01-01 00:00:00", kDateUnitYear, 1, 36},
      {"minutes", Date(2024, 3, 5, 10), Date(2024, 3, 5, 11, 30), kDateUnitMinute, 10, "2024-03-05 10:00:00",
       "2024-03-05 11:30:00", kDateUnitMinute, 2, 47},
      // Weeks run from Sunday: back to the Sunday on or before the start, on to the Sunday after
      // the end's week, across months.
      {"weeks", Date(2024, 5, 15, 9), Date(2024, 6, 12), kDateUnitWeek, 1, "2024-05-12 00:00:00",
       "2024-06-16 00:00:00", kDateUnitDay, 1, 37},
      {"weeks from a month's start", Date(2024, 5, 1), Date(2024, 5, 29), kDateUnitWeek, 1,
       "2024-04-28 00:00:00", "2024-06-02 00:00:00", kDateUnitDay, 1, 37},
      {"weeks from a Sunday", Date(2024, 5, 12), Date(2024, 6, 6), kDateUnitWeek, 1, "2024-05-12 00:00:00",
       "2024-06-09 00:00:00", kDateUnitDay, 1, 30},
      // The start's month rounds down to 0: December of the year before.
      {"quarters", Date(2024, 2, 10), Date(2025, 5, 20), kDateUnitQuarter, 1, "2023-12-01 00:00:00",
       "2025-06-01 00:00:00", kDateUnitMonth, 1, 19},
      {"months", Date(2024, 2, 10), Date(2024, 7, 3), kDateUnitMonth, 1, "2024-02-01 00:00:00",
       "2024-08-01 00:00:00", kDateUnitWeek, 1, 28},
      // Eleven whole days take step 2 and one more day.
      {"days", Date(2024, 3, 1, 6), Date(2024, 3, 11, 1), kDateUnitDay, 2, "2024-03-01 00:00:00",
       "2024-03-13 00:00:00", kDateUnitDay, 1, 14},
      {"hours", Date(2024, 3, 1, 1, 10), Date(2024, 3, 1, 20, 5), kDateUnitHour, 3, "2024-03-01 00:00:00",
       "2024-03-01 21:00:00", kDateUnitHour, 1, 23},
      // An end hour raised to 24 is midnight of the next day.
      {"hours to midnight", Date(2024, 3, 1, 1), Date(2024, 3, 2, 23, 30), kDateUnitHour, 6,
       "2024-03-01 00:00:00", "2024-03-03 00:00:00", kDateUnitHour, 2, 26},
      {"seconds", Date(2024, 3, 1, 1, 0, 3), Date(2024, 3, 1, 1, 2, 7), kDateUnitSecond, 30,
       "2024-03-01 01:00:00", "2024-03-01 01:02:30", kDateUnitSecond, 10, 17},
      {"centuries", Date(1100, 1, 1), Date(3950, 6, 1), kDateUnitCentury, 5, "1000-01-01 00:00:00",
       "4000-01-01 00:00:00", kDateUnitCentury, 1, 31},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything is automatic, so the record brings in only its flags and the result depends on
    // the two data ends.
    AxisRecord a = DateAxis(kAllAuto);
    ASSERT_EQ(ScaleDateAxis(c.from, c.to, &a), kStatusOK);
    EXPECT_EQ(a.dateMajorUnit, c.unit);
    EXPECT_EQ(a.majorStep, c.step);
    EXPECT_EQ(Text(a.startValue), c.start);
    EXPECT_EQ(Text(a.endValue), c.end);
    EXPECT_EQ(a.dateMinorUnit, c.minorUnit);
    EXPECT_EQ(a.minorCount, c.minorStep);
    EXPECT_EQ(a.minorTotal, c.total);
    // Each span leaves the same format value, whatever unit was chosen.
    EXPECT_EQ(uint16_t(a.dateFormat), 0x8000);
  }
}

TEST_F(DateAxes, FixedStepsAlignTheAutomaticEnds) {
  // Day step 2 from the first of a month: day 0 is the last day of the month before.
  AxisRecord days = DateAxis(kAllAuto & ~kAxisStepAuto, 0, 0, 2);
  // A fixed step means nothing without its unit; leaving this at 0 makes the scaling fail.
  days.dateMajorUnit = kDateUnitDay;
  ASSERT_EQ(ScaleDateAxis(Date(2024, 3, 1, 10), Date(2024, 3, 8), &days), kStatusOK);
  // Day 1 rounds down to the multiple 0 of the step. The end, day 8, is already a multiple of 2
  // and stays.
  EXPECT_EQ(Text(days.startValue), "2024-02-29 00:00:00");
  EXPECT_EQ(Text(days.endValue), "2024-03-08 00:00:00");
  EXPECT_EQ(days.dateMinorUnit, kDateUnitDay);
  EXPECT_EQ(days.minorCount, 1);
  // The span has 8 whole days, plus 2.
  EXPECT_EQ(days.minorTotal, 10);

  // Weeks by 2: the end goes on until the span is a whole number of fortnights.
  AxisRecord weeks = DateAxis(kAllAuto & ~kAxisStepAuto, 0, 0, 2);
  weeks.dateMajorUnit = kDateUnitWeek;
  ASSERT_EQ(ScaleDateAxis(Date(2024, 5, 15), Date(2024, 5, 27), &weeks), kStatusOK);
  EXPECT_EQ(Text(weeks.startValue), "2024-05-12 00:00:00");
  // The Sunday after the data is June 2, three weeks from the start. That is not a multiple of 2,
  // so the end moves on one more week to make it four.
  EXPECT_EQ(Text(weeks.endValue), "2024-06-09 00:00:00");

  // A fixed start stays where it is.
  AxisRecord fixedStart = DateAxis(kAllAuto & ~(kAxisStepAuto | kAxisMinimumAuto), Date(2024, 1, 7), 0, 1);
  fixedStart.dateMajorUnit = kDateUnitMonth;
  ASSERT_EQ(ScaleDateAxis(Date(2024, 1, 1), Date(2024, 3, 20), &fixedStart), kStatusOK);
  // January 7 is neither the first of a month nor before all the data, yet only the automatic end
  // is aligned: March 20 goes on to April 1.
  EXPECT_EQ(Text(fixedStart.startValue), "2024-01-07 00:00:00");
  EXPECT_EQ(Text(fixedStart.endValue), "2024-04-01 00:00:00");
}

TEST_F(DateAxes, EndsBeyondTheDataComeBackExchanged) {
  // A fixed minimum after all the data: the data maximum becomes the start of the scaling.
  AxisRecord a = DateAxis(kAllAuto & ~kAxisMinimumAuto, Date(2030, 1, 1));
  ASSERT_EQ(ScaleDateAxis(Date(2000, 3, 1), Date(2010, 3, 1), &a), kStatusOK);
  EXPECT_EQ(Text(a.startValue), "2030-01-01 00:00:00");
  // The data maximum, 2010-03-01, acts as the lower end and so rounds down, to a year that is a
  // multiple of the step 2. The ends then return to their own fields, which leaves the start later
  // than the end.
  EXPECT_EQ(Text(a.endValue), "2010-01-01 00:00:00");
  EXPECT_EQ(a.dateMajorUnit, kDateUnitYear);
  EXPECT_EQ(a.majorStep, 2);
}

TEST_F(DateAxes, FailuresLeaveTheRecordAsItCame) {
  struct Case {
    const char* what;
    AxisRecord axis;
    double from, to;
    PWStatus status;
  };
  // With no automatic flags the span comes from the record's own ends: 1000 seconds in minor steps
  // of one second, well over the 200 allowed.
  AxisRecord tooFine = DateAxis(0, 0, 1000, 1);
  tooFine.dateMajorUnit = tooFine.dateMinorUnit = kDateUnitSecond;
  tooFine.minorCount = 1;
  AxisRecord coarseMinor = DateAxis(0, 0, 86400 * 10, 1);
  coarseMinor.dateMajorUnit = kDateUnitDay;
  coarseMinor.dateMinorUnit = kDateUnitWeek;
  coarseMinor.minorCount = 1;
  // Only the minor part is automatic, so the fixed major step of 1 is left with unit 0.
  AxisRecord noUnit = DateAxis(kAxisMinorAuto, 0, 86400 * 10, 1);
  // Both units are set but minorCount stays 0, a step that would never get from one end to the
  // other.
  AxisRecord noMinorStep = DateAxis(0, 0, 1000, 1);
  noMinorStep.dateMajorUnit = noMinorStep.dateMinorUnit = kDateUnitMinute;
  const Case cases[] = {
      {"over 12000 years", DateAxis(kAllAuto), Date(100, 1, 1), Date(12200, 1, 1), kStatusAxisNotScalable},
      {"fixed step 0.5", DateAxis(kAllAuto & ~kAxisStepAuto, 0, 0, 0.5), 0, 86400, kStatusAxisNotScalable},
      {"more than 200 minor intervals", tooFine, 0, 1, kStatusTooManyMinorTicks},
      {"minor unit coarser than the major", coarseMinor, 0, 1, kStatusAxisNotScalable},
      {"fixed step without a unit", noUnit, 0, 1, kStatusAxisNotScalable},
      {"fixed minor step 0", noMinorStep, 0, 1, kStatusTooManyMinorTicks},
      {"not a date", DateAxis(kAllAuto), 0, 1e300, kStatusAxisNotScalable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxisRecord a = c.axis;
    EXPECT_EQ(ScaleDateAxis(c.from, c.to, &a), c.status);
    // The whole record is compared, so a failure after the unit or one end has been worked out
    // must not leave that partial result behind.
    EXPECT_EQ(std::memcmp(&a, &c.axis, sizeof a), 0);
  }
}

TEST_F(DateAxes, UnitSecondsAndMajorSteps) {
  // Months count as 31 days: 2 * 31 * 86400. The century below is 36600 days, or 100 years of 366.
  EXPECT_EQ(DateUnitSeconds(2, kDateUnitMonth), 5356800);
  EXPECT_EQ(DateUnitSeconds(1, kDateUnitCentury), 3162240000.0);
  // Unit numbers outside the known ones, here 0 and 11, multiply by 1, so the count comes back
  // unchanged.
  EXPECT_EQ(DateUnitSeconds(7, 0), 7);
  EXPECT_EQ(DateUnitSeconds(7, 11), 7);
  AxisRecord a = DateAxis(0, 0, 0, 3);
  a.dateMajorUnit = kDateUnitWeek;
  double v = 0;
  GetMajorStepValue(&a, &v);
  EXPECT_EQ(v, 3 * 604800.0);
  // Without the date flag the unit is ignored, though the record still says weeks, and the plain
  // step 3 is returned.
  a.flags &= ~kAxisDate;
  GetMajorStepValue(&a, &v);
  EXPECT_EQ(v, 3);
}

}  // namespace

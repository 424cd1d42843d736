/*
 * Chooses calendar steps for an axis whose ends are date-time values in seconds, then lists its
 * ticks. ScaleDateAxis works on a copy of the record held in a DateScale: the ends are split into
 * calendar fields, rounded outward to whole steps where they are automatic, joined back into
 * seconds, and copied out only after the last check. BuildDateTickList runs on the scaled record,
 * since it needs the units, steps and ends left there. It has MakeDateSeries fill one table of
 * major and one of minor values and merges the two in axis order.
 */
#include "chart/engine/date_axis.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "chart/engine/axis_scale.h"
#include "chart/engine/engine_helpers.h"
#include "core/cell_record.h"
#include "core/fill_handle.h"
#include "core/nearly_equal.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "data/formula_functions.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kDateValueLimit = 1e12;  // beyond it the conversion has no fields
constexpr int32_t kYearLimit = 12000;
constexpr int32_t kFieldStepLimit = 16000;  // a field rounded to a larger multiple overflows
constexpr int16_t kFieldYear = 1, kFieldMonth = 2, kFieldDay = 3, kFieldHour = 4, kFieldMinute = 5,
                  kFieldSecond = 6;

// A date difference: the year..second differences and the whole weeks of the day difference.
// Wider than the fields, since a fine level over a long range counts far beyond 16 bits.
struct DateSpan {
  int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, weeks = 0;
};

// Rounds the quotient down where C++ division rounds toward zero, so months before January land in
// the year before: FloorDiv(-1, 12) is -1 and FloorMod(-1, 12) is 11. The divisor must not be 0.
int32_t FloorDiv(int32_t a, int32_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int32_t FloorMod(int32_t a, int32_t b) { return a - b * FloorDiv(a, b); }

int16_t& Field(LongDateFields& f, int16_t index) {
  switch (index) {
    case kFieldYear: return f.year;
    case kFieldMonth: return f.month;
    case kFieldDay: return f.day;
    case kFieldHour: return f.hour;
    case kFieldMinute: return f.minute;
    default: return f.second;
  }
}

// The date-time value of fields that may lie outside their ranges (month 0 is December of the
// year before, day 0 the last day of the month before, hour 24 the next day): the month is
// carried into the year, the rest counted on from the first of the month.
double JoinDate(const LongDateFields& f) {
  const int32_t monthIndex = int32_t(f.month) - 1;
  LongDateFields first;
  ClearDateFields(&first);
  first.year = int16_t(f.year + FloorDiv(monthIndex, 12));
  first.month = int16_t(FloorMod(monthIndex, 12) + 1);
  first.day = 1;
  double value = 0;
  DateFieldsToDouble(&first, &value);
  return value + (double(f.day) - 1) * kSecondsPerDay + 3600.0 * f.hour + 60.0 * f.minute + f.second;
}

void SplitDate(double value, LongDateFields* f) { DoubleToDateFields(value, f); }

// Joining and splitting again brings the fields into their ranges: 30 February 2001 becomes 2
// March.
LongDateFields Normalised(const LongDateFields& f) {
  LongDateFields out;
  SplitDate(JoinDate(f), &out);
  return out;
}

// Steps (year, month) back one month and answers the days of the month stepped into.
int64_t StepBackMonth(int32_t* year, int32_t* month) {
  if (--*month < 1) *month = 12, --*year;
  LongDateFields a, b;
  ClearDateFields(&a);
  a.year = int16_t(*year);
  a.month = int16_t(*month);
  a.day = 1;
  b = a;
  // Month 13 can occur here; JoinDate carries it into January of the next year.
  b.month = int16_t(b.month + 1);
  return std::llround((JoinDate(b) - JoinDate(a)) / kSecondsPerDay);
}

// Subtracts field by field, then borrows from the next larger field wherever a difference is
// negative. The level names the largest field to keep: 0 and 1 keep years, 2 folds years into
// months, 3 months into days, 4 days into hours, 5 hours into minutes and 6 minutes into seconds.
// One day and two hours are 26 hours at level 4.
DateSpan DateDifference(const LongDateFields& from, const LongDateFields& to, int16_t level) {
  const LongDateFields s = Normalised(from), e = Normalised(to);
  DateSpan d;
  d.second = e.second - s.second;
  d.minute = e.minute - s.minute;
  d.hour = e.hour - s.hour;
  d.day = e.day - s.day;
  d.month = e.month - s.month;
  d.year = e.year - s.year;
  if (d.second < 0) d.second += 60, --d.minute;
  if (d.minute < 0) d.minute += 60, --d.hour;
  if (d.hour < 0) d.hour += 24, --d.day;
  // Borrowed days take the real lengths of the months before the end date, sometimes of more than
  // one. From 31 January to 1 March 2001 the days start at -30, February adds 28 and January 31,
  // which leaves 29 days and no months.
  int32_t year = e.year, month = e.month;
  while (d.day < 0) {
    d.day += StepBackMonth(&year, &month);
    --d.month;
  }
  d.weeks = d.day / 7;
  while (d.month < 0) d.month += 12, --d.year;
  if (level > 1) d.month += 12 * d.year, d.year = 0;
  if (level > 2) {
    // The cursor goes on from where the borrowing stopped, so that no month is counted twice. From
    // 15 January to 10 March 2001 the borrow uses up February (-5 + 28 = 23), and January then
    // brings the days to 54.
    for (; d.month > 0; --d.month) d.day += StepBackMonth(&year, &month);
    d.month = 0;
  }
  if (level > 3) d.hour += 24 * d.day, d.day = 0;
  if (level > 4) d.minute += 60 * d.hour, d.hour = 0;
  if (level >= 6) d.second += 60 * d.minute, d.minute = 0;
  return d;
}

// Whether anything cut lay above its floor.
bool TruncateDateFields(LongDateFields* f, int16_t field) {
  // The cases below fall through to the finer fields, so naming the month resets day, hour, minute
  // and second, while the named field itself stays as it is.
  bool cut = false;
  auto set = [&cut](int16_t& v, int16_t floor) {
    if (v > floor) cut = true;
    v = floor;
  };
  switch (field) {
    case kFieldYear: set(f->month, 1); [[fallthrough]];
    case kFieldMonth: set(f->day, 1); [[fallthrough]];
    case kFieldDay: set(f->hour, 0); [[fallthrough]];
    case kFieldHour: set(f->minute, 0); [[fallthrough]];
    case kFieldMinute: set(f->second, 0); break;
    default: return false;
  }
  if (field <= kFieldDay) f->pm = 0;
  return cut;
}

// The working state of one date scaling.
struct DateScale {
  AxisRecord copy{};
  // Set from the flags of the copy once the ends are in order; an end whose flag is false is never
  // rounded.
  bool minAuto = false, maxAuto = false;
  LongDateFields start{}, end{};
  DateSpan diff;
};

int64_t SpanField(const DateSpan& d, int16_t field) {
  switch (field) {
    case kFieldYear: return d.year;
    case kFieldMonth: return d.month;
    case kFieldDay: return d.day;
    case kFieldHour: return d.hour;
    case kFieldMinute: return d.minute;
    default: return d.second;
  }
}

// Moves the automatic ends outward to multiples of v in one field, the start down and the end up.
// v must be at least 1, because it divides.
void RoundDateRangeToStep(DateScale* ds, int16_t field, int32_t v) {
  if (ds->minAuto) {
    int16_t& x = Field(ds->start, field);
    // A month can become 0 here: month 2 with v = 3 goes to 0, which JoinDate reads as December of
    // the year before.
    x = int16_t(x - FloorMod(x, v));
    TruncateDateFields(&ds->start, field);
  }
  if (ds->maxAuto) {
    // The finer fields are cut first, because a remainder among them must push the end up even
    // when the field is already a multiple. With hours and v = 3, 9:00 stays, whereas 9:01 and
    // 10:20 both go to 12.
    const bool cut = TruncateDateFields(&ds->end, field);
    int16_t& x = Field(ds->end, field);
    if (cut || FloorMod(x, v) != 0) x = int16_t((FloorDiv(x, v) + 1) * v);
    if (ds->end.month > 12) {
      ds->end.month = int16_t(ds->end.month % 12);
      ++ds->end.year;
    }
    if (ds->end.day >= 32) {
      ds->end.day = int16_t(ds->end.day % 31);
      if (++ds->end.month > 12) {
        ds->end.month = int16_t(ds->end.month % 12);
        ++ds->end.year;
      }
    }
  }
  // Taking the difference at the level of the rounded field folds the coarser fields into it, so
  // SpanField then reads the whole range in that unit.
  ds->diff = DateDifference(ds->start, ds->end, field);
}

int16_t Weekday(const LongDateFields& f) {
  LongDateFields w;
  SplitDate(JoinDate(f), &w);
  return w.dayOfWeek;
}

// Weeks start on Sunday: an automatic start goes back to the Sunday on or before it, an
// automatic end forward to the Sunday after its week.
void AlignToWeeks(DateScale* ds) {
  if (ds->minAuto) {
    TruncateDateFields(&ds->start, kFieldDay);
    // Weekday counts Sunday as 1, so a Wednesday (4) goes back 3 days. The day may drop to 0 or
    // below, which Normalised resolves into the month before.
    ds->start.day = int16_t(ds->start.day - (Weekday(ds->start) - 1));
    ds->start = Normalised(ds->start);
  }
  if (ds->maxAuto) {
    TruncateDateFields(&ds->end, kFieldDay);
    // The end moves by 1 to 7 days: a Saturday (7) by 1, a Sunday (1) by a full week.
    ds->end.day = int16_t(ds->end.day + (8 - Weekday(ds->end)));
    ds->end = Normalised(ds->end);
  }
  ds->diff = DateDifference(ds->start, ds->end, kFieldDay);
}

// Lengthens only an automatic end; with a fixed one the range may stay short of a whole number of
// steps.
void RaiseEndDays(DateScale* ds, int64_t days) {
  if (!ds->maxAuto || days <= 0) return;
  ds->end.day = int16_t(ds->end.day + days);
  ds->end = Normalised(ds->end);
  ds->diff = DateDifference(ds->start, ds->end, kFieldDay);
}

// Rounds to the base first, widens the step by the count of units found, then rounds again to the
// larger multiple. Automatic ends in mid 1997 and mid 2031 first become 1997 and 2032, so n = 35,
// the step is 5 and the ends become 1995 and 2035. majorStep counts units, not fields: with base
// 3, a step of 2 rounds to months divisible by 6.
void RefineStep125(DateScale* ds, int16_t field, int32_t base) {
  ds->copy.majorStep = 1;
  RoundDateRangeToStep(ds, field, base);
  const int64_t n = SpanField(ds->diff, field) / base;
  const int32_t step = n >= 24 ? 5 : n >= 10 ? 2 : 1;
  if (step > 1) {
    ds->copy.majorStep = step;
    RoundDateRangeToStep(ds, field, base * step);
  }
}

void RefineHourStep(DateScale* ds) {
  ds->copy.majorStep = 1;
  RoundDateRangeToStep(ds, kFieldHour, 1);
  const int64_t n = ds->diff.hour;
  // The steps 3, 6 and 12 divide 24, so ticks from a rounded start fall on the same hours each
  // day; 30 hours get step 6.
  const int32_t step = n >= 48 ? 12 : n >= 24 ? 6 : n >= 12 ? 3 : 1;
  if (step > 1) {
    ds->copy.majorStep = step;
    RoundDateRangeToStep(ds, kFieldHour, step);
  }
}

void RefineUnitStep(DateScale* ds, int16_t field) {
  ds->copy.majorStep = 1;
  RoundDateRangeToStep(ds, field, 1);
  const int64_t n = SpanField(ds->diff, field);
  const int32_t step = n >= 120 ? 30 : n >= 40 ? 10 : n >= 20 ? 5 : n >= 10 ? 2 : 1;
  if (step > 1) {
    ds->copy.majorStep = step;
    RoundDateRangeToStep(ds, field, step);
  }
}

// Days are not rounded to multiples of the step, as their numbers start again with each month. The
// end moves on instead until the steps fit: 13 days get step 2 and an end one day later, making 7
// steps.
void RefineDayStep(DateScale* ds) {
  ds->copy.majorStep = 1;
  RoundDateRangeToStep(ds, kFieldDay, 1);
  const int64_t n = ds->diff.day;
  if (n >= 24) {
    ds->copy.majorStep = 5;
    if (n % 5) RaiseEndDays(ds, 5 - n % 5);
  } else if (n >= 10) {
    ds->copy.majorStep = 2;
    if (n % 2) RaiseEndDays(ds, 1);
  }
}

// Only rounded ends are written back, so a fixed end keeps the exact value it came with.
void JoinAutomaticEnds(DateScale* ds) {
  if (ds->minAuto) ds->copy.startValue = JoinDate(ds->start);
  if (ds->maxAuto) ds->copy.endValue = JoinDate(ds->end);
}

// Tries the units from coarse to fine and takes the first that fits four times into the range, or
// three times for months and weeks; seconds take the rest. 1 January to 20 February has 0 years
// and 1 month but 50 days, which is 7 whole weeks, so the unit is the week.
PWStatus AutoDateStep(DateScale* ds) {
  SplitDate(ds->copy.startValue, &ds->start);
  SplitDate(ds->copy.endValue, &ds->end);
  const DateSpan years = DateDifference(ds->start, ds->end, 0);
  if (years.year > kYearLimit) return kStatusAxisNotScalable;
  int16_t unit;
  if (years.year >= 400) {
    unit = kDateUnitCentury;
    RefineStep125(ds, kFieldYear, 100);
  } else if (years.year >= 40) {
    unit = kDateUnitDecade;
    RefineStep125(ds, kFieldYear, 10);
  } else if (years.year >= 4) {
    unit = kDateUnitYear;
    RefineStep125(ds, kFieldYear, 1);
  } else if (const int64_t months = DateDifference(ds->start, ds->end, 2).month; months / 3 >= 4) {
    unit = kDateUnitQuarter;
    RefineStep125(ds, kFieldMonth, 3);
  } else if (months >= 3) {
    unit = kDateUnitMonth;
    RefineStep125(ds, kFieldMonth, 1);
  } else if (const int64_t days = DateDifference(ds->start, ds->end, 3).day; days / 7 >= 3) {
    unit = kDateUnitWeek;
    ds->copy.majorStep = 1;
    AlignToWeeks(ds);
  } else if (days >= 4) {
    unit = kDateUnitDay;
    RefineDayStep(ds);
  } else if (DateDifference(ds->start, ds->end, 4).hour >= 4) {
    unit = kDateUnitHour;
    RefineHourStep(ds);
  } else if (DateDifference(ds->start, ds->end, 5).minute >= 4) {
    unit = kDateUnitMinute;
    RefineUnitStep(ds, kFieldMinute);
  } else {
    unit = kDateUnitSecond;
    RefineUnitStep(ds, kFieldSecond);
  }
  ds->copy.dateMajorUnit = unit;
  JoinAutomaticEnds(ds);
  return kStatusOK;
}

// Keeps the given step and unit and rounds only the automatic ends to them. ScaleDateAxis has
// checked that the step is at least 1, so neither k nor v can be 0.
PWStatus AlignDateRange(DateScale* ds) {
  SplitDate(ds->copy.startValue, &ds->start);
  SplitDate(ds->copy.endValue, &ds->end);
  const double step = std::trunc(ds->copy.majorStep);
  // Written as a negation so that NaN is refused too, and placed before the conversion to int32_t,
  // which needs a value in range.
  if (!(step <= kFieldStepLimit)) return kStatusAxisNotScalable;
  const int32_t k = int32_t(step);
  int16_t field = 0;
  int32_t v = k;
  switch (ds->copy.dateMajorUnit) {
    case kDateUnitSecond: field = kFieldSecond; break;
    case kDateUnitMinute: field = kFieldMinute; break;
    case kDateUnitHour: field = kFieldHour; break;
    case kDateUnitDay: field = kFieldDay; break;
    case kDateUnitMonth: field = kFieldMonth; break;
    case kDateUnitQuarter: field = kFieldMonth, v = 3 * k; break;
    case kDateUnitYear: field = kFieldYear; break;
    case kDateUnitDecade: field = kFieldYear, v = 10 * k; break;
    case kDateUnitCentury: field = kFieldYear, v = 100 * k; break;
    case kDateUnitWeek: {
      AlignToWeeks(ds);
      if (k > 1) {
        // Whole steps are counted from the aligned start: 21 days with k = 2 leave a rest of 7, so
        // the end moves on 7 days to make 28.
        const int64_t rest = ds->diff.day % (7 * int64_t(k));
        if (rest) RaiseEndDays(ds, 7 * int64_t(k) - rest);
      }
      JoinAutomaticEnds(ds);
      return kStatusOK;
    }
    default: return kStatusAxisNotScalable;
  }
  // The unit factor can carry v over the limit although k passed: a century step of 160 gives
  // 16000 and is taken, 161 is refused.
  if (v > kFieldStepLimit) return kStatusAxisNotScalable;
  RoundDateRangeToStep(ds, field, v);
  JoinAutomaticEnds(ds);
  return kStatusOK;
}

int16_t MinorStepForMajor(double step) {
  if (step <= 5) return 1;
  if (step <= 10) return 2;
  if (step <= 12) return 3;
  if (step > 100) return 100;
  return 10;
}

// Must run after the major unit and step are settled, since they choose the minor ones. A major
// step above 1 is divided in its own unit, such as 12 hours into steps of 3; a step of 1 looks its
// unit up in the table.
PWStatus AutoDateMinorUnit(DateScale* ds) {
  AxisRecord& a = ds->copy;
  if (a.flags & kAxisMinorAuto) {
    if (a.majorStep > 1) {
      a.dateMinorUnit = a.dateMajorUnit;
      a.minorCount = MinorStepForMajor(a.majorStep);
      return kStatusOK;
    }
    // Indexed by the major unit code. From weeks up the minor unit is a finer one, so a month is
    // divided into weeks and a decade into steps of 2 years; seconds to days repeat the major
    // unit.
    static const int16_t kMinor[11][2] = {{0, 0},
                                          {kDateUnitSecond, 1},
                                          {kDateUnitMinute, 1},
                                          {kDateUnitHour, 1},
                                          {kDateUnitDay, 1},
                                          {kDateUnitDay, 1},
                                          {kDateUnitWeek, 1},
                                          {kDateUnitMonth, 1},
                                          {kDateUnitQuarter, 1},
                                          {kDateUnitYear, 2},
                                          {kDateUnitDecade, 2}};
    if (a.dateMajorUnit < kDateUnitSecond || a.dateMajorUnit > kDateUnitCentury) return kStatusAxisNotScalable;
    a.dateMinorUnit = kMinor[a.dateMajorUnit][0];
    a.minorCount = kMinor[a.dateMajorUnit][1];
    return kStatusOK;
  }
  if (a.dateMinorUnit <= 0) {
    a.dateMinorUnit = a.dateMajorUnit;
    a.minorCount = 1;
  }
  return kStatusOK;
}

bool UsableDateValue(double v) { return std::isfinite(v) && std::fabs(v) <= kDateValueLimit; }

// Unit codes to the date series fill's base unit and multiplier.
bool SeriesUnit(int16_t unit, int16_t* base, int32_t* multiplier) {
  static const int16_t kBase[11] = {0, kFillUnitSeconds, kFillUnitMinutes, kFillUnitHours, kFillUnitDays,
                                    kFillUnitWeeks, kFillUnitMonths, kFillUnitMonths, kFillUnitYears,
                                    kFillUnitYears, kFillUnitYears};
  static const int32_t kMultiplier[11] = {0, 1, 1, 1, 1, 1, 1, 3, 1, 10, 100};
  if (unit < kDateUnitSecond || unit > kDateUnitCentury) return false;
  *base = kBase[unit];
  *multiplier = kMultiplier[unit];
  return true;
}

}  // namespace

void ClearDateFields(LongDateFields* fields) { std::memset(fields, 0, sizeof *fields); }

double DateUnitSeconds(double count, int16_t unit) {
  // Months count 31 days, quarters 93 and years 366, so these lengths serve to estimate tick
  // counts, not to step through a calendar.
  static const double kSeconds[11] = {1, 1, 60, 3600, 86400, 604800, 2678400, 8035200, 31622400,
                                      316224000, 3162240000.0};
  const double seconds = unit >= kDateUnitSecond && unit <= kDateUnitCentury ? kSeconds[unit] : 1;
  return count * seconds;
}

void GetMajorStepValue(const AxisRecord* axis, double* value) {
  *value = (axis->flags & kAxisDate) ? DateUnitSeconds(axis->majorStep, axis->dateMajorUnit)
                                     : axis->majorStep;
}

PWStatus ScaleDateAxis(double dataMinimum, double dataMaximum, AxisRecord* axis) {
  DateScale ds;
  ds.copy = *axis;
  AxisRecord& a = ds.copy;
  // 1.
  bool exchanged = false;
  const bool minAuto = a.flags & kAxisMinimumAuto, maxAuto = a.flags & kAxisMaximumAuto;
  if (minAuto && maxAuto) {
    a.startValue = dataMinimum;
    a.endValue = dataMaximum;
  } else if (minAuto) {
    a.startValue = dataMinimum;
    if (a.endValue < a.startValue) {
      // A fixed maximum below the data becomes the start, and the automatic flag moves to the
      // other end, so that the rounding can rely on start <= end. With a fixed end of 100 and data
      // from 500, the copy runs from 100 to 500 and only the 500 is rounded.
      a.startValue = a.endValue;
      a.endValue = dataMinimum;
      a.flags = (a.flags | kAxisMaximumAuto) & ~kAxisMinimumAuto;
      exchanged = true;
    }
  } else if (maxAuto) {
    a.endValue = dataMaximum;
    if (a.startValue > a.endValue) {
      a.endValue = a.startValue;
      a.startValue = dataMaximum;
      a.flags = (a.flags | kAxisMinimumAuto) & ~kAxisMaximumAuto;
      exchanged = true;
    }
  } else if (a.endValue < a.startValue) {
    const double t = a.startValue;
    a.startValue = a.endValue;
    a.endValue = t;
    exchanged = true;
  }
  if (!UsableDateValue(a.startValue) || !UsableDateValue(a.endValue)) return kStatusAxisNotScalable;
  // Read from the flags again, because the exchange may have moved the automatic end.
  ds.minAuto = a.flags & kAxisMinimumAuto;
  ds.maxAuto = a.flags & kAxisMaximumAuto;
  // 2.
  if (a.flags & kAxisStepAuto) {
    if (PWStatus s = AutoDateStep(&ds)) return s;
  } else if (!(a.majorStep >= 1)) {
    return kStatusAxisNotScalable;
  } else if (PWStatus s = AlignDateRange(&ds)) {
    return s;
  }
  // 3.
  if (PWStatus s = AutoDateMinorUnit(&ds)) return s;
  // 4.
  const double minorSeconds = DateUnitSeconds(a.minorCount, a.dateMinorUnit);
  if (!(minorSeconds > 0)) return kStatusTooManyMinorTicks;
  // An estimate: a 365-day year with minor steps of one month gives 365 / 31, cut to 11, plus 2.
  // The limit is tested on the double, before the conversion to int16_t.
  const double total = std::trunc((a.endValue - a.startValue) / minorSeconds) + 2;
  if (!(total >= 0 && total <= kDateTickLimit)) return kStatusTooManyMinorTicks;
  // Unit codes rise with the length of the unit, so comparing them finds a minor unit coarser than
  // the major one; within the same unit the counts decide.
  if (a.dateMajorUnit < a.dateMinorUnit ||
      (a.dateMajorUnit == a.dateMinorUnit && a.minorCount > a.majorStep))
    return kStatusAxisNotScalable;
  a.dateFormat = kDateAxisFormatWord;
  // 5.
  axis->majorStep = a.majorStep;
  axis->minorCount = a.minorCount;
  axis->minorTotal = int16_t(total);
  axis->dateMajorUnit = a.dateMajorUnit;
  axis->dateMinorUnit = a.dateMinorUnit;
  axis->dateFormat = a.dateFormat;
  // An exchanged axis is handed back running from the larger value to the smaller. The moved
  // automatic flag is not copied out, so the caller's flags still match these ends.
  axis->startValue = exchanged ? a.endValue : a.startValue;
  axis->endValue = exchanged ? a.startValue : a.endValue;
  return kStatusOK;
}

Handle MakeDateSeries(const AxisRecord* axis, bool major) {
  double step = major ? axis->majorStep : double(axis->minorCount);
  const int16_t unit = major ? axis->dateMajorUnit : axis->dateMinorUnit;
  int16_t base = 0;
  int32_t multiplier = 0;
  if (!SeriesUnit(unit, &base, &multiplier)) return nullptr;
  const double minimum = axis->startValue, maximum = axis->endValue;
  if (maximum < minimum) step = -step;
  // Tested before a table is made: 400 days in steps of 1 day are refused, in steps of 2 they just
  // pass. On a reversed axis distance and step are both negative, which keeps the quotient
  // positive.
  if ((maximum - minimum) / DateUnitSeconds(step, unit) > kDateTickLimit) return nullptr;
  Handle table = NewCellTable();
  if (!table) return nullptr;
  FormulaStackEntry entry{0, pwbytes::ToSlot(table), 0};
  // The step is passed in base units, so 2 quarters go in as 6 months.
  if (FillDateSeries(&entry, minimum, step * multiplier, maximum, -1, base) != kStatusOK) {
    DisposeHandleChecked(table);
    return nullptr;
  }
  return table;
}

namespace {

// The next value of a date series, or an infinity in the axis direction at its end.
PWStatus NextSeriesValue(Handle table, int32_t* row, bool reversed, double* value) {
  CellRecord cell;
  const PWStatus s = GetCell(table, &cell, *row, 0);
  // A missing row or a cell without a number ends the series. The infinity lies beyond the values
  // still to come from the other series, so the merge goes on with that one alone.
  if (s == kStatusCellOutsideTable || (s == kStatusOK && !(cell.flags & kCellNumber))) {
    *value = reversed ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return kStatusOK;
  }
  if (s) return s;
  *value = cell.v.number.value;
  ++*row;
  return kStatusOK;
}

// An entry takes 16 bytes: the value in bytes 0 to 7, the major flag in bytes 10 and 11, and zeros
// elsewhere.
PWStatus AppendTick(FillHandleControl* fill, double value, bool major) {
  uint8_t bytes[16] = {};
  pwbytes::PutF64LE(bytes, value);
  pwbytes::PutU16LE(bytes + 10, major ? 1 : 0);
  return AppendFillHandle(fill, bytes, sizeof bytes);
}

}  // namespace

PWStatus BuildDateTickList(AxisRecord* axis, Handle* list) {
  *list = nullptr;
  // 1.
  if (axis->minorTotal < 0 || axis->minorTotal > kDateTickLimit) return kStatusTooManyMinorTicks;
  const double minimum = axis->startValue, maximum = axis->endValue;
  const bool reversed = maximum < minimum;
  // 2.
  Handle majors = MakeDateSeries(axis, true);
  Handle minors = majors ? MakeDateSeries(axis, false) : nullptr;
  auto release = [&] {
    DisposeHandleChecked(majors);
    DisposeHandleChecked(minors);
  };
  if (!majors || !minors) {
    release();
    return kStatusOutOfMemory;
  }
  // 3.
  FillHandleControl fill;
  if (!NewFillHandle(&fill, kDateTickListBlockSize)) {
    release();
    return kStatusOutOfMemory;
  }
  const uint8_t header[8] = {};
  PWStatus s = AppendFillHandle(&fill, header, sizeof header);
  double c = minimum, d = minimum;
  int32_t majorRow = 2, minorRow = 2;  // row 1 holds the minimum itself
  int32_t majorsTaken = 0, minorsTaken = 0, minorEntries = 0, entries = 0;
  // A last value that misses the maximum only by rounding still counts as on the axis.
  auto past = [&](double v) { return (reversed ? v < maximum : v > maximum) && !NearlyEqual(v, maximum); };
  auto before = [&](double a, double b) { return reversed ? a > b : a < b; };
  // 4.
  while (!s && !(past(c) && past(d))) {
    // Where the series meet, one major entry stands for both and both advance, which avoids a
    // duplicate minor tick. Majors 0, 10 and minors 0, 5, 10 give three entries, major 0, minor 5
    // and major 10, with minorEntries = 1.
    if (NearlyEqual(c, d)) {
      s = AppendTick(&fill, c, true);
      ++majorsTaken, ++minorsTaken;
      if (!s) s = NextSeriesValue(majors, &majorRow, reversed, &c);
      if (!s) s = NextSeriesValue(minors, &minorRow, reversed, &d);
    } else if (before(d, c)) {
      s = AppendTick(&fill, d, false);
      ++minorsTaken, ++minorEntries;
      if (!s) s = NextSeriesValue(minors, &minorRow, reversed, &d);
    } else {
      s = AppendTick(&fill, c, true);
      ++majorsTaken;
      if (!s) s = NextSeriesValue(majors, &majorRow, reversed, &c);
    }
    ++entries;
    if (!s && (majorsTaken > kDateTickLimit || minorsTaken > kDateTickLimit)) s = kStatusAxisNotScalable;
  }
  release();
  if (s) {
    DisposeFillHandle(&fill);
    return s;
  }
  // 5.
  axis->minorTotal = int16_t(minorEntries);
  Handle trimmed = TrimFillHandle(&fill);
  // A failed trim is not fatal, since the untrimmed block holds the same entries.
  Handle out = trimmed ? trimmed : fill.handle;
  // The header holds the entry count, as every reader of a tick list takes it.
  pwbytes::PutU16LE(*out, uint16_t(entries));
  *list = out;
  return kStatusOK;
}

// The tick-list looper (kinds, first entries, step, period, the list's ends, the 3D axis exchange)
// and the tick lists of date axes (the merge of major and minor dates, the limits).
#include "chart/engine/tick_looper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/date_axis.h"
#include "chart/engine/tick_lists.h"
#include "core/cell_record.h"
#include "core/date_fields.h"
#include "core/intl_data_mgr.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;

// The fixture works on the harness's current chart: Make creates it, PutSeven stores tick lists
// for its axes, and a looper started by StartTickList reads them back. Make therefore has to run
// before PutSeven, and both before the looper starts.
class TickLooper : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t type = 2) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // Seven ticks 0..6, the even ones major.
  void PutSeven(int16_t axis = 1, double offset = 0) {
    std::vector<pwfake::HarnessTick> ticks;
    // With offset 0 a tick's value equals its index, which Walk relies on. Other offsets mark the
    // axis a list was stored for.
    for (int i = 0; i <= 6; ++i) ticks.push_back({offset + i, i % 2 == 0});
    ASSERT_EQ(harness().PutTickList(axis, ticks), kStatusOK);
  }
  static std::vector<int> Walk(TickListLooper* looper) {
    std::vector<int> out;
    TickListEntry e;
    // A negative index ends the walk. Since each value is compared with its index, Walk suits
    // lists whose values run 0, 1, 2 and so on.
    for (int16_t i; (i = NextTick(looper, &e)) >= 0;) {
      EXPECT_EQ(e.value, i);
      out.push_back(i);
    }
    return out;
  }
  // Incremented before use, so ids start at 1 and a test that makes charts in a loop gives each
  // its own id.
  int16_t lastId_ = 0;
};

TEST_F(TickLooper, FiltersKindsFirstEntriesStepsAndPeriods) {
  Make();
  PutSeven();
  // A step of 1 passes over one accepted entry between results. first drops that many entries of
  // the wanted kinds, so minor ticks with first 1 start at 3, not 1. period keeps the indexes it
  // divides and acts before the step: period 2 leaves 0, 2, 4, 6, from which step 1 takes 0 and 4.
  // A zero in any of the three filters nothing.
  struct Case {
    int16_t options, step, first, period;
    std::vector<int> indexes;
  };
  const Case cases[] = {
      {kTickLoopMajor | kTickLoopMinor, 0, 0, 0, {0, 1, 2, 3, 4, 5, 6}},
      {kTickLoopMajor, 0, 0, 0, {0, 2, 4, 6}},
      {kTickLoopMinor, 0, 0, 1, {1, 3, 5}},
      {kTickLoopMajor | kTickLoopMinor | kTickLoopSkipFirst, 0, 0, 0, {1, 2, 3, 4, 5, 6}},
      {kTickLoopMajor | kTickLoopMinor | kTickLoopSkipLast, 0, 0, 0, {0, 1, 2, 3, 4, 5}},
      {kTickLoopMajor | kTickLoopSkipFirst | kTickLoopSkipLast, 0, 0, 0, {2, 4}},
      {kTickLoopMajor | kTickLoopMinor, 1, 0, 0, {0, 2, 4, 6}},
      {kTickLoopMajor | kTickLoopMinor, 0, 2, 0, {2, 3, 4, 5, 6}},
      {kTickLoopMajor | kTickLoopMinor, 0, 0, 3, {0, 3, 6}},
      {kTickLoopMajor | kTickLoopMinor, 1, 0, 2, {0, 4}},
      {kTickLoopMinor, 0, 1, 0, {3, 5}},
      // The dropped first entry still counts for the step.
      {kTickLoopMajor | kTickLoopMinor | kTickLoopSkipFirst, 1, 0, 0, {2, 4, 6}},
      {kTickLoopSkipFirst, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "options " << c.options << " step " << c.step << " first "
                                    << c.first << " period " << c.period);
    TickListLooper looper;
    ASSERT_EQ(StartTickList(&looper, c.options, 1, c.step, c.first, c.period), kStatusOK);
    EXPECT_EQ(Walk(&looper), c.indexes);
    EXPECT_EQ(NextTick(&looper, nullptr), -1);  // the end stays the end
    // Restarting keeps the options, step, first and period of the start, so entries dropped at the
    // front must be dropped again.
    RestartTickList(&looper);
    EXPECT_EQ(Walk(&looper), c.indexes);
  }
}

TEST_F(TickLooper, EntriesByIndexAndTheEnds) {
  Make();
  PutSeven();
  TickListLooper looper;
  ASSERT_EQ(StartTickList(&looper, kTickLoopMajor, 1, 0, 0, 0), kStatusOK);
  TickListEntry e;
  // Access by index ignores the kind filter: the looper wants major ticks, yet minor entry 3 is
  // returned.
  EXPECT_EQ(TickEntryAt(&looper, &e, 3), 3);
  EXPECT_EQ(e.value, 3);
  EXPECT_EQ(e.flags & kTickMajor, 0);
  EXPECT_EQ(FirstTick(&looper, &e), 0);
  EXPECT_EQ(e.value, 0);
  EXPECT_EQ(LastTick(&looper, &e), 6);
  EXPECT_EQ(e.value, 6);
  EXPECT_EQ(TickEntryAt(&looper, &e, 7), -1);
  // The entry still held 6 from LastTick, so the 0 shows that an index past the end clears it.
  EXPECT_EQ(e.value, 0);
  EXPECT_EQ(TickEntryAt(&looper, &e, -1), -1);

  // A header that claims more entries than the record holds is read as far as the record goes.
  uint8_t bytes[8 + 2 * 16] = {};
  // The record has 40 bytes, an 8-byte header and 16-byte entries that begin with their value, so
  // the count of 50 is cut to (40 - 8) / 16 = 2. The flag bytes stay zero, which makes both
  // entries minor and index 1 the last one a minor looper finds.
  PutU16LE(bytes, 50);
  PutF64LE(bytes + 8, 1.5);
  PutF64LE(bytes + 24, 2.5);
  ASSERT_EQ(KeyedStorePut(CurrentChart().tickStore, 0, 2, bytes, sizeof bytes), kStatusOK);
  ASSERT_EQ(StartTickList(&looper, kTickLoopMinor, 2, 0, 0, 0), kStatusOK);
  EXPECT_EQ(looper.entryCount, 2);
  EXPECT_EQ(LastTick(&looper, &e), 1);
  EXPECT_EQ(e.value, 2.5);

  // Nothing was stored for axis 4, so the start itself fails instead of giving an empty walk.
  EXPECT_EQ(StartTickList(&looper, kTickLoopMajor, 4, 0, 0, 0), kStatusNotFound);
}

TEST_F(TickLooper, ThreeDimensionalChartsExchangeTheirAxes) {
  struct Case {
    int16_t type, axis;
    double first;
  };
  // The first value names the list that was read: 100 for axis 1, 300 for axis 3, 500 for axis 5.
  // Type 16 asked for axis 3 reads axis 1, type 23 does the reverse, and axes 4 and 2 lead to axis
  // 5 in types 25 and 29. Type 2 shows the plain case without an exchange.
  const Case cases[] = {{16, 3, 100}, {23, 1, 300}, {25, 4, 500}, {29, 2, 500}, {2, 3, 300}, {2, 1, 100}};
  for (const Case& c : cases) {
    Make(c.type);
    PutSeven(1, 100);
    PutSeven(3, 300);
    PutSeven(5, 500);
    TickListLooper looper;
    ASSERT_EQ(StartTickList(&looper, kTickLoopMajor, c.axis, 0, 0, 0), kStatusOK) << c.type;
    TickListEntry e;
    EXPECT_EQ(FirstTick(&looper, &e), 0);
    EXPECT_EQ(e.value, c.first) << "type " << c.type << " axis " << c.axis;
  }
}

// ---- date tick lists ----

double Day(int y, int m, int d) {
  LongDateFields f;
  // The fields not set below would otherwise be indeterminate, and the tests compare the resulting
  // doubles exactly.
  ClearDateFields(&f);
  f.year = int16_t(y), f.month = int16_t(m), f.day = int16_t(d);
  double v = 0;
  DateFieldsToDouble(&f, &v);
  return v;
}

std::string Show(Handle list) {
  std::string s;
  if (!list) return "none";
  // A list is an 8-byte header with a 16-bit entry count, then 16 bytes per entry: the date as a
  // double at 0 and a word at 10 that is nonzero for major ticks. The size check also catches a
  // handle longer than its count.
  const int32_t n = GetI16LE(*list);
  EXPECT_EQ(pwml_GetHandleSize(list), 8 + 16 * n);
  for (int32_t i = 0; i < n; ++i) {
    const char* e = *list + 8 + 16 * i;
    LongDateFields f;
    DoubleToDateFields(GetF64LE(e), &f);
    char b[48];
    std::snprintf(b, sizeof b, "%d/%d%s ", int(f.month), int(f.day), GetI16LE(e + 10) ? "M" : "");
    s += b;
  }
  return s;
}

AxisRecord DayAxis(double from, double to, double majorStep, int16_t minorStep) {
  AxisRecord a{};
  a.flags = kAxisValue | kAxisDate;
  a.startValue = from;
  a.endValue = to;
  a.majorStep = majorStep;
  a.minorCount = minorStep;
  a.dateMajorUnit = a.dateMinorUnit = kDateUnitDay;
  // A starting total inside the 0 to 200 that the builder accepts; a successful build overwrites
  // it.
  a.minorTotal = 20;
  a.inUse = 1;
  return a;
}

class DateTickLists : public ::testing::Test {
 protected:
  // These tests run without the chart harness, so the fixture disposes of the manager itself.
  void TearDown() override { DisposeIntlDataMgr(); }
};

TEST_F(DateTickLists, MajorAndMinorDatesMergeOnce) {
  // Major dates fall on 1, 3, 5, 7, 9 and 11 March, minor dates on each day. A date in both series
  // appears once, as major.
  AxisRecord a = DayAxis(Day(2024, 3, 1), Day(2024, 3, 11), 2, 1);
  Handle list = nullptr;
  ASSERT_EQ(BuildDateTickList(&a, &list), kStatusOK);
  EXPECT_EQ(Show(list), "3/1M 3/2 3/3M 3/4 3/5M 3/6 3/7M 3/8 3/9M 3/10 3/11M ");
  EXPECT_EQ(GetI16LE(*list), 11);  // the entry count
  // The 20 set by DayAxis is replaced by the number of purely minor dates: 2, 4, 6, 8 and 10
  // March.
  EXPECT_EQ(a.minorTotal, 5);
  DisposeHandleChecked(list);

  // A reversed axis runs from its minimum down to its maximum.
  AxisRecord down = DayAxis(Day(2024, 3, 11), Day(2024, 3, 5), 3, 1);
  // The steps stay positive; a start later than the end sets the direction, so the majors go from
  // 11 to 8 to 5.
  ASSERT_EQ(BuildDateTickList(&down, &list), kStatusOK);
  EXPECT_EQ(Show(list), "3/11M 3/10 3/9 3/8M 3/7 3/6 3/5M ");
  DisposeHandleChecked(list);

  // Months and weeks: the minor dates that fall between the months.
  AxisRecord months = DayAxis(Day(2024, 1, 1), Day(2024, 3, 1), 1, 2);
  months.dateMajorUnit = kDateUnitMonth;
  // The two-week series counts from the axis start and does not begin again with each month: 29
  // January plus 14 days is 12 February.
  months.dateMinorUnit = kDateUnitWeek;
  ASSERT_EQ(BuildDateTickList(&months, &list), kStatusOK);
  EXPECT_EQ(Show(list), "1/1M 1/15 1/29 2/1M 2/12 2/26 3/1M ");
  DisposeHandleChecked(list);

  // The tick-list step hands a date axis to this builder.
  AxisRecord viaSteps = DayAxis(Day(2024, 3, 1), Day(2024, 3, 3), 1, 1);
  ASSERT_EQ(BuildTickList(&viaSteps, &list), kStatusOK);
  EXPECT_EQ(Show(list), "3/1M 3/2M 3/3M ");
  DisposeHandleChecked(list);
}

// A date list in the tick store walks to its last date, as the grid and 3D steps read it.
TEST_F(TickLooper, ADateListWalksToItsLastTick) {
  Make();
  AxisRecord a = DayAxis(Day(2024, 3, 1), Day(2024, 3, 5), 2, 1);
  Handle list = nullptr;
  ASSERT_EQ(BuildDateTickList(&a, &list), kStatusOK);
  const int32_t size = pwml_GetHandleSize(list);
  std::vector<uint8_t> bytes(*list, *list + size);
  DisposeHandleChecked(list);
  ASSERT_EQ(KeyedStorePut(CurrentChart().tickStore, 0, 3, bytes.data(), size), kStatusOK);
  TickListLooper looper;
  ASSERT_EQ(StartTickList(&looper, kTickLoopMajor | kTickLoopMinor, 3, 0, 0, 0), kStatusOK);
  EXPECT_EQ(looper.entryCount, 5);
  std::vector<double> walked;
  TickListEntry e;
  while (NextTick(&looper, &e) >= 0) walked.push_back(e.value);
  EXPECT_EQ(walked, (std::vector<double>{Day(2024, 3, 1), Day(2024, 3, 2), Day(2024, 3, 3), Day(2024, 3, 4),
                                         Day(2024, 3, 5)}));
  ASSERT_EQ(StartTickList(&looper, kTickLoopMajor, 3, 0, 0, 0), kStatusOK);
  EXPECT_EQ(LastTick(&looper, &e), 4);
  EXPECT_EQ(e.value, Day(2024, 3, 5));
  EXPECT_NE(e.flags & 1, 0);
}

TEST_F(DateTickLists, FailuresLeaveNoList) {
  struct Case {
    const char* what;
    AxisRecord axis;
    PWStatus status;
  };
  AxisRecord countHigh = DayAxis(Day(2024, 3, 1), Day(2024, 3, 11), 2, 1);
  // One above the upper bound; the total is checked although the dates themselves would fit.
  countHigh.minorTotal = 201;
  AxisRecord countLow = countHigh;
  countLow.minorTotal = -1;
  AxisRecord noUnit = DayAxis(Day(2024, 3, 1), Day(2024, 3, 11), 2, 1);
  noUnit.dateMinorUnit = 0;
  AxisRecord quarterStep = DayAxis(Day(2024, 3, 1), Day(2024, 3, 11), 0.5, 1);
  const Case cases[] = {
      {"count above 200", countHigh, kStatusTooManyMinorTicks},
      {"count below 0", countLow, kStatusTooManyMinorTicks},
      // 201 minor dates within the axis.
      {"more than 200 entries", DayAxis(Day(2024, 1, 1), Day(2024, 1, 1) + 200 * 86400.0, 200, 1),
       kStatusAxisNotScalable},
      {"more than 200 steps", DayAxis(Day(2024, 1, 1), Day(2024, 1, 1) + 201 * 86400.0, 201, 1),
       kStatusOutOfMemory},
      {"no minor unit", noUnit, kStatusOutOfMemory},
      {"a step the fill cannot take", quarterStep, kStatusOutOfMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The builder writes into the axis record, so it gets a copy of the constant case.
    AxisRecord a = c.axis;
    // A non-null starting value, never dereferenced here, proves that a failed build sets the
    // handle to null.
    Handle list = reinterpret_cast<Handle>(&a);
    EXPECT_EQ(BuildDateTickList(&a, &list), c.status);
    EXPECT_EQ(list, nullptr);
  }
}

TEST_F(DateTickLists, SeriesOfQuartersAndCenturies) {
  struct Case {
    int16_t unit;
    double step, from, to;
    std::vector<double> values;
  };
  // Each series runs on to the first date beyond the end, even when a date hits the end exactly:
  // the century series reaches 2100 and still adds 2200.
  const Case cases[] = {
      {kDateUnitQuarter, 1, Day(2023, 12, 1), Day(2024, 7, 1),
       {Day(2023, 12, 1), Day(2024, 3, 1), Day(2024, 6, 1), Day(2024, 9, 1)}},
      {kDateUnitCentury, 1, Day(1900, 1, 1), Day(2100, 1, 1),
       {Day(1900, 1, 1), Day(2000, 1, 1), Day(2100, 1, 1), Day(2200, 1, 1)}},
      {kDateUnitDecade, 2, Day(2000, 1, 1), Day(2030, 1, 1),
       {Day(2000, 1, 1), Day(2020, 1, 1), Day(2040, 1, 1)}},
  };
  for (const Case& c : cases) {
    AxisRecord a = DayAxis(c.from, c.to, c.step, 1);
    a.dateMajorUnit = c.unit;
    // With true the series follows the major unit and step: two decades give 2000, 2020, 2040.
    Handle table = MakeDateSeries(&a, true);
    ASSERT_NE(table, nullptr) << c.unit;
    std::vector<double> values;
    CellRecord cell;
    // Dates stand in column 0 from row 1; a failed read or a cell without a number ends the
    // series.
    for (int32_t row = 1; GetCell(table, &cell, row, 0) == kStatusOK && (cell.flags & kCellNumber); ++row)
      values.push_back(cell.v.number.value);
    EXPECT_EQ(values, c.values) << c.unit;
    DisposeHandleChecked(table);
  }
}

}  // namespace

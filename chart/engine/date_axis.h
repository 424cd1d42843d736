#pragma once
// Date and time axes: the calendar unit and step of the major ticks (second up to century), the
// ends aligned to whole steps, the minor unit and step, and the tick list that merges the major
// and minor date series. Axis values are date-time values in seconds.
#include <cstdint>

#include "chart/axis_record.h"
#include "core/date_fields.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kDateUnitSecond = 1;
inline constexpr int16_t kDateUnitMinute = 2;
inline constexpr int16_t kDateUnitHour = 3;
inline constexpr int16_t kDateUnitDay = 4;
inline constexpr int16_t kDateUnitWeek = 5;
inline constexpr int16_t kDateUnitMonth = 6;
inline constexpr int16_t kDateUnitQuarter = 7;
inline constexpr int16_t kDateUnitYear = 8;
inline constexpr int16_t kDateUnitDecade = 9;
inline constexpr int16_t kDateUnitCentury = 10;

// The number-format word of date axis labels: the date/time bit and format number 0.
inline constexpr int16_t kDateAxisFormatWord = int16_t(0x8000);
inline constexpr int16_t kDateTickLimit = 200;
inline constexpr int32_t kDateTickListBlockSize = 88;

// Scales a date axis over the data's extremes; on a failure the record is left as it came.
PWStatus ScaleDateAxis(double dataMinimum, double dataMaximum, AxisRecord* axis);
// The major step in axis units: on a date axis the step times the seconds of its major unit.
void GetMajorStepValue(const AxisRecord* axis, double* value);
// count x the seconds of the unit; one second a unit for a unit outside 1..10.
double DateUnitSeconds(double count, int16_t unit);
void ClearDateFields(LongDateFields* fields);

// The date series of the major (true) or minor ticks as a new cell table (rows from 1, column 0);
// nil when the unit names no series, the axis spans more than 200 steps or the fill fails.
Handle MakeDateSeries(const AxisRecord* axis, bool major);
// The tick list of a date axis; its header holds the entry count minus 1. The minor entries taken
// go into the record's minor total. 4008, 4013 or 2000 leave no list.
PWStatus BuildDateTickList(AxisRecord* axis, Handle* list);

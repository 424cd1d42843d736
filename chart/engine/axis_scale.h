#pragma once
// Value-axis scaling: the automatic minimum, maximum, major step and minor count of a value axis
// from the extremes of the data it carries. The range is widened to hold the fixed ends and, unless
// the axis says otherwise, zero; then the finest step of the 1-2-5 sequence (or of the angle
// table) that keeps the number of major intervals within a limit is chosen. Date axes go to the
// date scaling, and a secondary axis can follow its primary axis instead.
#include <cstdint>

#include "chart/axis_record.h"
#include "core/status.h"

inline constexpr uint32_t kAxisValue = 0x4;
inline constexpr uint32_t kAxisSeries = 0x8;
inline constexpr uint32_t kAxisCountedFromOne = 0x10;
inline constexpr uint32_t kAxisMinimumAuto = 0x400;
inline constexpr uint32_t kAxisMaximumAuto = 0x800;
inline constexpr uint32_t kAxisStepAuto = 0x1000;
inline constexpr uint32_t kAxisMinorAuto = 0x2000;
inline constexpr uint32_t kAxisDate = 0x10000;  // the date axis's tick list is its own
inline constexpr uint32_t kAxisCategoriesOnTicks = 0x20000;
inline constexpr uint32_t kAxisAngular = 0x100000;
inline constexpr uint32_t kAxisFiveIntervals = 0x200000;
inline constexpr uint32_t kAxisAutoLabelSkip = 0x800000;
inline constexpr uint32_t kAxisZeroOptional = 0x1000000;
inline constexpr uint32_t kAxisNoReversalExchange = 0x10000000;
inline constexpr uint32_t kAxisSecondaryFollows = 0x20000000;
// The flags a following axis takes over from its primary axis.
inline constexpr uint32_t kAxisFollowedFlags = 0x0DC94001;

inline constexpr PWStatus kStatusTooManyMinorTicks = 4008;
inline constexpr PWStatus kStatusAxisNotScalable = 4013;

// The data roles of the gathered data columns.
inline constexpr int16_t kRoleFirstColumn = 0x1000;
inline constexpr int16_t kRoleFourthColumn = 0x1100;
inline constexpr int16_t kRoleFifthColumn = 0x1200;
inline constexpr int16_t kRoleSecondColumn = 0x1300;
inline constexpr int16_t kRoleSixthColumn = 0x1400;
inline constexpr int16_t kRoleThirdColumn = 0x1600;

// The data parts an axis spans.
inline constexpr uint16_t kPartBaseValues = 1;
inline constexpr uint16_t kPartBaseStacks = 2;
inline constexpr uint16_t kPartOverlayValues = 4;
inline constexpr uint16_t kPartOverlayStacks = 8;

inline constexpr int16_t kVectorOptionsRecordId = 280;
inline constexpr int32_t kVectorOptionsSize = 48;

// The work record of one scaling run; in memory only.
struct AxisScale {
  double dataMinimum = 1e300;
  double dataMaximum = -1e300;
  double smallestPositive = 1e300;
  AxisRecord* axis = nullptr;
  AxisRecord saved{};  // the last accepted state
  int16_t axisIndex = 0;
  int16_t status = 0;
  int16_t started = 0;
  int16_t mantissa = 1;  // the leading digit of the current step: 1, 5 or 2
  int16_t angleIndex = 0;
  uint8_t overlayRecord[8] = {};   // record 108
  uint8_t overlayChart[80] = {};   // record 117, the overlay part's record 1
  double rangeLow = 0;
  double rangeHigh = 0;
};

// Sets the scale's data minimum, maximum and smallest positive value; 0 or a status.
using AxisExtremesProc = PWStatus (*)(AxisScale* scale);

// Scales the caller's copy of an axis record; keepKind 0 detects the date kind of the axis again
// from its data. A failure leaves the copy in its first state and is not to be stored.
PWStatus AutoScaleAxis(AxisRecord* axis, int16_t axisIndex, int16_t keepKind,
                       AxisExtremesProc extremes);
PWStatus GatherAxisExtremes(AxisScale* scale);
int16_t AxisDataRole(int16_t axis);
uint16_t DataPartsForAxis(int16_t axis, uint32_t overlayAxisFlags, const uint8_t* overlayRecord1);
PWStatus AddVectorExtents(AxisScale* scale);
// The merging rule of the extremes: smaller minimum and smallest positive, larger maximum.
void MergeExtremes(AxisScale* scale, double minimum, double maximum, double smallestPositive);

// The axis that carries the values, or the categories, under the chart's orientation (chart
// flag 0x20); the first two read the current chart's flags.
bool IsValueAxis(int16_t axis);
bool IsCategoryAxis(int16_t axis);
bool IsValueAxisOf(int16_t axis, uint32_t chartFlags);
bool IsCategoryAxisOf(int16_t axis, uint32_t chartFlags);

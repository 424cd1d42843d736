/*
 * Finds round ends, a major step and a minor count for a value axis. AutoScaleAxis leads: a
 * secondary axis may simply copy its primary, otherwise InitAxisScale has the data extremes
 * gathered and widens them to a range. Date axes then go to ScaleDateAxis; for the others a loop
 * tries ever finer steps, fits the automatic ends to each and stops when CheckMajorIntervals
 * refuses one, which brings back the last accepted record. The helpers share one AxisScale, which
 * holds the range, the step's leading digit and that saved record, so their order matters.
 */
#include "chart/engine/axis_scale.h"

#include <cmath>
#include <cstring>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/date_axis.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/overlay_state.h"
#include "chart/types/spider_chart.h"
#include "chart/engine/tick_lists.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "core/numeric_helpers.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kChartFlagSecondColumn = 0x80;
constexpr uint32_t kChartFlagThirdColumn = 0x100;
constexpr uint32_t kChartFlagXYData = 0x10000;
constexpr uint32_t kChartFlagStacksFromZero = 0x2000000;
constexpr uint32_t kOverlayChartStacked = 0x1;

// Gathering starts with the minimum at 1e300 and the maximum at -1e300, so the first value
// replaces both. Ends that are still crossed afterwards mean that nothing was gathered, and
// InitAxisScale then takes 0 to 1.
constexpr double kSentinel = 1e300;
constexpr double kRangeStart = 1.7e308;
constexpr double kTinyStep = 1e-300;

// The two tables run in parallel. The search starts at index 6, a step of 30 degrees with 3 minor
// parts, which cuts a full turn into 12 intervals; the next, 15 degrees, would make 24 and is
// refused.
constexpr double kAngleSteps[11] = {360, 180, 120, 90, 60, 45, 30, 15, 10, 5, 1};
constexpr int16_t kAngleMinors[11] = {4, 4, 4, 3, 6, 9, 3, 3, 5, 1, 1};
constexpr int16_t kFirstAngleIndex = 6;
constexpr int16_t kAngleIndexCount = 11;
constexpr double kFullTurn = 360;

constexpr int16_t kTickLabelValueRecord = -44;
constexpr int16_t kTickLabelSeriesRecord = -69;
constexpr int16_t kTickLabelCategoryRecord = -43;
constexpr int32_t kTickLabelRecordSize = 48;
constexpr int32_t kGridTickRecordSize = 40;
constexpr int32_t kGridTickShownAt = 36;

uint32_t ChartFlags() { return CurrentChartFlagsWord(); }
int16_t ChartType() { return CurrentChart().chartType; }

bool OneOf(int16_t v, std::initializer_list<int16_t> set) {
  for (int16_t x : set)
    if (x == v) return true;
  return false;
}

// A negative number is rounded through its positive counterpart in the opposite direction: -7 in
// steps of 5 becomes -(7 rounded down) = -5. RoundDown mirrors this and gives -10.
double RoundUp(double x, double s) {
  int16_t n = 0;
  return x < 0 ? -RoundDownToMultiple(-x, s, &n) : RoundUpToMultiple(x, s, &n);
}
double RoundDown(double x, double s) {
  int16_t n = 0;
  return x < 0 ? -RoundUpToMultiple(-x, s, &n) : RoundDownToMultiple(x, s, &n);
}

// Swaps the computed ends along with the ends in use, so that both pairs keep the same direction.
// A second call undoes the first.
void ExchangeEnds(AxisRecord* axis) {
  const double end = axis->endValue, computedMax = axis->computedMaximum;
  axis->endValue = axis->startValue;
  axis->startValue = end;
  axis->computedMaximum = axis->computedMinimum;
  axis->computedMinimum = computedMax;
}

struct Extremes {
  double minimum = 0, maximum = 0, smallestPositive = 0;
};

// The extremes of one role from the range summary: the overlay half for which 4, else the base
// half. The buffer is zeroed first, so a missing role reads as zeros with 2003.
PWStatus GetRoleExtremes(int16_t role, uint16_t which, Extremes* out) {
  *out = Extremes{};
  Handle summary = CurrentChart().rangeSummary;
  if (!summary) return kStatusNotFound;
  uint8_t record[kRangeSummaryRecordSize] = {};
  if (PWStatus s = KeyedStoreGet(summary, 0, role, record, sizeof record)) return s;
  const int32_t part = which == kPartOverlayValues ? kRangeSummaryOverlayPart : 0;
  out->minimum = GetF64LE(record + part + kRangeSummaryMinimum);
  out->maximum = GetF64LE(record + part + kRangeSummaryMaximum);
  out->smallestPositive = GetF64LE(record + part + kRangeSummarySmallestPositive);
  return kStatusOK;
}

// A missing role normally fails the gathering. With missingSkipped it adds nothing, and with
// missingMergesZeros its zeros are merged, which draws 0 into the range.
PWStatus MergeRole(AxisScale* scale, int16_t role, uint16_t which, bool missingMergesZeros = false,
                   bool missingSkipped = false) {
  Extremes e;
  const PWStatus s = GetRoleExtremes(role, which, &e);
  if (s == kStatusNotFound && missingSkipped) return kStatusOK;
  if (s && !(s == kStatusNotFound && missingMergesZeros)) return s;
  MergeExtremes(scale, e.minimum, e.maximum, e.smallestPositive);
  return kStatusOK;
}

// The stacked totals of the base (0) or overlay (1) part: positive totals first, then negative.
PWStatus GetStackExtremes(AxisScale* scale, int part) {
  Handle table = nullptr;
  if (PWStatus s = GetPartTableOf(part == 1, &table)) return s;
  if (!table) return kStatusOK;
  const int32_t points = CurrentChart().pointCount;
  const int32_t entries = int32_t(pwml_GetHandleSize(table) / Size(sizeof(double)));
  const uint32_t flags = ChartFlags();
  const bool apart = flags & kChartFlagKeepNonPositive;
  // Negative totals are read only when they are kept apart, from the second run of `points`
  // entries. Otherwise the floor of the stacks is 0.
  double maximum = -kSentinel, minimum = apart ? kSentinel : 0, smallest = kSentinel;
  for (int32_t p = 0; p < points && p < entries; ++p) {
    const double v = GetF64LE(*table + 8 * p);
    if (v > maximum) maximum = v;
    if (v > 0 && v < smallest) smallest = v;
  }
  if (apart)
    for (int32_t p = 0; p < points && points + p < entries; ++p) {
      const double v = GetF64LE(*table + 8 * (points + p));
      if (v < minimum) minimum = v;
    }
  // A fixed minimum under an automatic maximum lifts the largest total, unless the chart stacks
  // from zero: a total of 80 over a start of 20 needs an axis up to 100.
  const AxisRecord* axis = scale->axis;
  if (axis && !(flags & kChartFlagStacksFromZero) && !(axis->flags & kAxisMinimumAuto) &&
      (axis->flags & kAxisMaximumAuto))
    maximum += axis->startValue;
  MergeExtremes(scale, minimum, maximum, smallest);
  return kStatusOK;
}

uint32_t OverlayAxisFlags(const AxisScale* scale) { return GetU32LE(scale->overlayRecord); }

// A secondary axis copies its primary axis when the primary asks for it; *followed says so.
PWStatus FollowMasterAxis(AxisRecord* axis, int16_t index, bool* followed) {
  *followed = false;
  if (index != 2 && index != 4) return kStatusOK;
  if (ChartFlags() & (kChartFlagThreeD | kChartFlagKeepNonPositive)) return kStatusOK;
  if (GetOverlayChartType() != 0 || OneOf(ChartType(), {30, 41, 42})) return kStatusOK;
  const int16_t primaryIndex = int16_t(index - 1);
  AxisRecord primary{};
  // The primary is read from the store, so its new ends must have been written there before its
  // follower is scaled.
  const PWStatus read = GetChartRecord(kAxisRecordId, primaryIndex, 0, &primary, sizeof primary);
  if (read > 0) return read;
  if (read != kStatusOK || !(primary.flags & kAxisSecondaryFollows)) return kStatusOK;

  // The primary's flags are added, so flags that the secondary already has stay set.
  axis->flags |= primary.flags & kAxisFollowedFlags;
  axis->endValue = primary.endValue;
  axis->startValue = primary.startValue;
  axis->majorStep = primary.majorStep;
  axis->minorCount = primary.minorCount;
  axis->dateMajorUnit = primary.dateMajorUnit;
  axis->dateMinorUnit = primary.dateMinorUnit;
  axis->dateFormat = primary.dateFormat;
  axis->computedMinimum = primary.computedMinimum;
  axis->computedMaximum = primary.computedMaximum;
  axis->axisId = index;
  *followed = true;

  const int16_t labelId = (axis->flags & kAxisValue)    ? kTickLabelValueRecord
                          : (axis->flags & kAxisSeries) ? kTickLabelSeriesRecord
                                                        : kTickLabelCategoryRecord;
  uint8_t own[kTickLabelRecordSize] = {};
  PWStatus s = GetChartRecord(labelId, index, 0, own, sizeof own);
  if (s > 0) return s;
  // Label settings are copied only where the secondary has none, so settings of its own survive.
  if (s == kStatusChartRecordAbsent) {
    uint8_t theirs[kTickLabelRecordSize] = {};
    s = GetChartRecord(labelId, primaryIndex, 0, theirs, sizeof theirs);
    if (s > 0) return s;
    if (s == kStatusOK)
      if (PWStatus w = SetChartRecord(labelId, index, 0, theirs, sizeof theirs); w > 0) return w;
  }
  for (int16_t id : {int16_t(-4), int16_t(-3), int16_t(-6), int16_t(-5)}) {
    uint8_t mine[kGridTickRecordSize] = {};
    s = GetChartRecord(id, index, 0, mine, sizeof mine);
    if (s > 0) return s;
    if (s != kStatusChartRecordAbsent) continue;
    uint8_t theirs[kGridTickRecordSize] = {};
    s = GetChartRecord(id, primaryIndex, 0, theirs, sizeof theirs);
    if (s > 0) return s;
    if (s != kStatusOK || GetI16LE(theirs + kGridTickShownAt) == 0) continue;
    if (PWStatus w = SetChartRecord(id, index, 0, theirs, sizeof theirs); w > 0) return w;
  }
  return kStatusOK;
}

// The range takes in the data, the fixed ends and, unless kAxisZeroOptional is set, zero: data
// from 20 to 80 gives 0 to 80. A fixed end inside the data does not narrow it.
void ComputeScaleRange(AxisScale* scale) {
  const AxisRecord* axis = scale->axis;
  double low = kRangeStart, high = -kRangeStart;
  auto take = [&](double v) {
    if (v < low) low = v;
    if (v > high) high = v;
  };
  if (!(axis->flags & kAxisMinimumAuto)) take(axis->startValue);
  if (!(axis->flags & kAxisMaximumAuto)) take(axis->endValue);
  take(scale->dataMinimum);
  take(scale->dataMaximum);
  if (!(axis->flags & kAxisZeroOptional)) take(0);
  // NextMajorStep takes the logarithm of the range's width, so ends that fall together are spread:
  // 5 to 5 becomes 0 to 5, -5 to -5 becomes -5 to 0, and 0 to 0 becomes 0 to 1.
  if (NearlyEqual(low, high)) {
    if (low == 0 && high == 0)
      high = 1;
    else if (low < 0)
      high = 0;
    else
      low = 0;
  }
  scale->rangeLow = low;
  scale->rangeHigh = high;
}

PWStatus InitAxisScale(AxisScale* scale, AxisRecord* axis, int16_t index, AxisExtremesProc extremes) {
  scale->axis = axis;
  scale->axisIndex = index;
  scale->status = 0;
  scale->started = 0;
  scale->mantissa = 1;
  scale->angleIndex = 0;
  scale->saved = *axis;
  std::memset(scale->overlayRecord, 0, sizeof scale->overlayRecord);
  std::memset(scale->overlayChart, 0, sizeof scale->overlayChart);
  // As for the overlay state, a record that cannot be read counts as a chart without an overlay.
  if (GetChartRecord(kOverlayRecordId, 0, 0, scale->overlayRecord, sizeof scale->overlayRecord) > 0)
    std::memset(scale->overlayRecord, 0, sizeof scale->overlayRecord);
  if (GetChartRecord(kOverlayChartRecordId, 0, 0, scale->overlayChart, sizeof scale->overlayChart) > 0)
    std::memset(scale->overlayChart, 0, sizeof scale->overlayChart);
  if (!(axis->flags & kAxisMinimumAuto) && !(axis->flags & kAxisMaximumAuto) &&
      NearlyEqual(axis->startValue, axis->endValue))
    return kStatusAxisNotScalable;
  // GatherAxisExtremes reads the axis, its index and the overlay records from `scale`, so the
  // callback runs after these are set.
  if (PWStatus e = extremes(scale)) return e;
  if (scale->dataMaximum < scale->dataMinimum) {
    scale->dataMinimum = 0;
    scale->dataMaximum = 1;
  }
  if (axis->flags & kAxisLogarithmic) {
    if (!(axis->flags & kAxisMinimumAuto) && ClassifyReal(axis->startValue)) axis->flags |= kAxisMinimumAuto;
    if (!(axis->flags & kAxisMaximumAuto) && ClassifyReal(axis->endValue)) axis->flags |= kAxisMaximumAuto;
  }
  // A fixed step that cannot divide the range would leave the axis without a scale.
  if (!(axis->flags & (kAxisStepAuto | kAxisDate)) && !(axis->majorStep > 0 && std::isfinite(axis->majorStep)))
    axis->flags |= kAxisStepAuto;
  if (ChartType() == 22) {
    // This type measures by magnitude from zero: data from -30 to 20 gives 0 to 30.
    scale->dataMaximum = std::fmax(std::fabs(scale->dataMaximum), std::fabs(scale->dataMinimum));
    scale->dataMinimum = 0;
  }
  ComputeScaleRange(scale);
  return kStatusOK;
}

void DetectDateAxis(AxisScale* scale) {
  // One cell decides the kind: the first point of the first series, or for type 41 the point with
  // the axis's own number. When it cannot be read, the date flag stays as it was.
  const bool spider = ChartType() == 41;
  const int16_t role = spider ? kRoleFirstColumn : AxisDataRole(scale->axisIndex);
  const int32_t point = spider ? scale->axisIndex : 1;
  DataParam param;
  if (OpenDataParam(&param, role, GetFirstSeries()) != kStatusOK) return;
  CellRecord cell;
  if (ReadDataParamValue(&param, point, &cell) != kStatusOK) return;
  const bool date = (cell.flags & kCellDateTime) ||
                    ((cell.flags & kCellNumber) && (cell.v.number.format & kDateTimeDefaultFormat));
  if (date)
    scale->axis->flags |= kAxisDate;
  else
    scale->axis->flags &= ~kAxisDate;
}

void NextMajorStep(AxisScale* scale) {
  AxisRecord* axis = scale->axis;
  if (axis->flags & kAxisAngular) {
    scale->angleIndex = scale->started ? int16_t(scale->angleIndex + 1) : kFirstAngleIndex;
    if (scale->angleIndex < kAngleIndexCount) axis->majorStep = kAngleSteps[scale->angleIndex];
    return;
  }
  // The first step is the power of ten at or above the range's width, for example 100 for a width
  // of 80. It may be coarse, as later turns only make it finer.
  if (!scale->started) {
    int16_t k = 0;
    RoundUpToMultiple(std::log10(scale->rangeHigh - scale->rangeLow), 1, &k);
    double step = std::pow(10.0, k);
    // A logarithmic range of less than a tenth of a decade still starts with a whole decade.
    if ((axis->flags & kAxisLogarithmic) && step < 1) step = 1;
    axis->majorStep = step;
    scale->mantissa = 1;
    return;
  }
  // The mantissa is the step's leading digit and picks the divisor, so the steps run 100, 50, 20,
  // 10, 5 and so on. Each division works on the step left by the turn before.
  switch (scale->mantissa) {
    case 1: axis->majorStep /= 2, scale->mantissa = 5; break;
    case 5: axis->majorStep /= 2.5, scale->mantissa = 2; break;
    default: axis->majorStep /= 2, scale->mantissa = 1; break;
  }
}

void AutoAxisMinimum(AxisScale* scale) {
  AxisRecord* axis = scale->axis;
  const double s = axis->majorStep, low = scale->rangeLow, high = scale->rangeHigh;
  if (axis->flags & kAxisAngular) {
    axis->startValue = 0;
  } else if (!(axis->flags & kAxisMaximumAuto) && NearlyEqual(axis->endValue, low)) {
    // No data lie below the fixed maximum here, so the start goes to their far side and the axis
    // runs downwards: with an end of 10, data up to 80 and a step of 50, the start is 100.
    axis->startValue = RoundUp(high, s);
  } else if (!(axis->flags & kAxisZeroOptional)) {
    int16_t n = 0;
    // Zero is in the range, so `low` is at most 0 and rounds away from it: -30 with a step of 20
    // becomes -40.
    double m = -RoundUpToMultiple(-low, s, &n);
    if ((axis->flags & kAxisMaximumAuto) && m == 0) m = 0.0;  // no negative zero
    axis->startValue = m;
  } else {
    axis->startValue = RoundDown(low, s);
  }
}

void AutoAxisMaximum(AxisScale* scale) {
  AxisRecord* axis = scale->axis;
  // The end is counted in whole steps from the start, so the minimum must be settled first: a
  // start of 3, a high of 47 and a step of 10 give 3 + 50 = 53. When a fixed start equals the top
  // of the range, the end is counted downwards: from 100, with a low of 20 and a step of 50, to 0.
  const double s = axis->majorStep, m = axis->startValue;
  if (axis->flags & kAxisAngular)
    axis->endValue = m + RoundUp(kFullTurn, s);
  else if ((axis->flags & kAxisMinimumAuto) || !NearlyEqual(m, scale->rangeHigh))
    axis->endValue = m + RoundUp(scale->rangeHigh - m, s);
  else
    axis->endValue = m - RoundUp(m - scale->rangeLow, s);
}

void AutoMinorCount(AxisScale* scale) {
  AxisRecord* axis = scale->axis;
  if (axis->flags & kAxisAngular) {
    if (scale->angleIndex < kAngleIndexCount) axis->minorCount = kAngleMinors[scale->angleIndex];
  } else if (axis->flags & kAxisLogarithmic) {
    axis->minorCount = kLogMinorCountLimit;
  } else {
    // The minor parts stay round: 20 splits into 4 parts of 5, 50 into 5 of 10, and 10 into 5 of
    // 2.
    axis->minorCount = scale->mantissa == 2 ? 4 : 5;
  }
}

void SaveAxisRecord(AxisScale* scale) { scale->saved = *scale->axis; }
void RestoreAxisRecord(AxisScale* scale) { *scale->axis = scale->saved; }

// True when the step loop stops.
bool CheckMajorIntervals(AxisScale* scale) {
  AxisRecord* axis = scale->axis;
  const double step = axis->majorStep;
  // `n` receives the number of steps between the ends. The minor total is set before the record is
  // saved, so that an accepted step keeps its own total.
  int16_t n = 0;
  RoundUpToMultiple(std::fabs(axis->endValue - axis->startValue), step, &n);
  axis->minorTotal = TruncToInt16(double(n) * axis->minorCount);
  if (!(axis->flags & kAxisStepAuto)) {
    // A fixed step is taken as it stands, unless the ends are too far apart for it to be drawn.
    const double span = axis->endValue - axis->startValue;
    if (span != 0 && !(axis->flags & kAxisLogarithmic) &&
        !TicksFit(span, step, axis->minorCount, kScaleTickLimit)) {
      RestoreAxisRecord(scale);
      scale->status = kStatusAxisNotScalable;
    }
    return true;
  }
  // The finest step within the limit wins. A range of 0 to 80 makes 1, 2, 4 and 8 intervals with
  // steps of 100, 50, 20 and 10; a step of 5 would make 16, above the usual 10, so 10 stays.
  const uint32_t flags = axis->flags;
  bool tooMany;
  if (flags & kAxisAngular)
    tooMany = n > 12;
  else if (flags & kAxisFiveIntervals)
    tooMany = n > 5;
  else if (scale->axisIndex == 5 && (OneOf(ChartType(), {39, 44, 50}) || IsVariationChartType(ChartType())))
    tooMany = n > 2;
  else
    tooMany = n > 10;
  // A step too fine to count its intervals ends the search as a refused one would.
  const bool unusable = !(step >= kTinyStep) || !std::isfinite(step);
  if (tooMany || unusable || ((flags & kAxisAngular) && scale->angleIndex > 10) ||
      ((flags & kAxisLogarithmic) && step < 1)) {
    // The refused step may already have changed the ends and the minor count, so the whole record
    // goes back. If the very first step is refused, there is no accepted one to return to and the
    // axis fails.
    RestoreAxisRecord(scale);
    if (!scale->started) scale->status = kStatusAxisNotScalable;
    return true;
  }
  SaveAxisRecord(scale);
  scale->started = 1;
  return false;
}

}  // namespace

// Extremes only ever widen. A NaN fails all three comparisons and changes nothing.
void MergeExtremes(AxisScale* scale, double minimum, double maximum, double smallestPositive) {
  if (minimum < scale->dataMinimum) scale->dataMinimum = minimum;
  if (maximum > scale->dataMaximum) scale->dataMaximum = maximum;
  if (smallestPositive < scale->smallestPositive) scale->smallestPositive = smallestPositive;
}

// Axes 1 and 2 carry values in an upright chart, axes 3 and 4 in a horizontal one. Axis 5 is
// neither a value nor a category axis by these tests.
bool IsValueAxisOf(int16_t axis, uint32_t chartFlags) {
  const bool horizontal = chartFlags & kChartFlagHorizontal;
  return horizontal ? (axis == 3 || axis == 4) : (axis == 1 || axis == 2);
}

bool IsCategoryAxisOf(int16_t axis, uint32_t chartFlags) {
  const bool horizontal = chartFlags & kChartFlagHorizontal;
  return horizontal ? (axis == 1 || axis == 2) : (axis == 3 || axis == 4);
}

bool IsValueAxis(int16_t axis) { return IsValueAxisOf(axis, ChartFlags()); }
bool IsCategoryAxis(int16_t axis) { return IsCategoryAxisOf(axis, ChartFlags()); }

// Picks the column whose extremes scale the axis. In XY data the chart's direction decides; with a
// third column the axis number alone decides, whichever way the chart lies.
int16_t AxisDataRole(int16_t axis) {
  const uint32_t flags = ChartFlags();
  const int16_t type = ChartType();
  if (flags & kChartFlagXYData) {
    if (IsValueAxis(axis)) return kRoleSecondColumn;
    if (IsCategoryAxis(axis)) return kRoleFirstColumn;
    return kRoleThirdColumn;
  }
  if (IsVariationChartType(type)) return axis == 5 ? kRoleSecondColumn : kRoleFirstColumn;
  if (!(flags & kChartFlagSecondColumn)) return kRoleFirstColumn;
  if (flags & kChartFlagThirdColumn) {
    if (axis == 1 || axis == 2) return kRoleSecondColumn;
    if (axis == 5) return kRoleThirdColumn;
    return kRoleFirstColumn;
  }
  bool value = IsValueAxisOf(axis, flags);
  if (type == 21) value = !value;
  return value ? kRoleSecondColumn : kRoleFirstColumn;
}

// Returns a set of part bits. Without an overlay that is the base alone; with one, axes 1 and 3
// also cover the overlay unless it has a secondary axis of that kind, and axes 2 and 4 cover the
// overlay alone. Axis 5 then gets 0, except in a variation chart, and no data are gathered for it.
uint16_t DataPartsForAxis(int16_t axis, uint32_t overlayAxisFlags, const uint8_t* overlayRecord1) {
  const uint16_t base = (ChartFlags() & kChartFlagStacked) ? kPartBaseStacks : kPartBaseValues;
  const bool overlayStacked = overlayRecord1 && (GetU32LE(overlayRecord1 + 4) & kOverlayChartStacked);
  const uint16_t overlay = overlayStacked ? kPartOverlayStacks : kPartOverlayValues;
  if (axis == 5 && IsVariationChartType(ChartType())) return kPartBaseValues;
  if (GetOverlayChartType() == 0) return base;
  if (axis == 1) return uint16_t(base | ((overlayAxisFlags & kOverlaySecondaryValueAxis) ? 0 : overlay));
  if (axis == 3) return uint16_t(base | ((overlayAxisFlags & kOverlaySecondaryCategoryAxis) ? 0 : overlay));
  if (axis == 2 || axis == 4) return overlay;
  return 0;
}

PWStatus AddVectorExtents(AxisScale* scale) {
  uint8_t options[kVectorOptionsSize] = {};
  const PWStatus read = GetChartRecord(kVectorOptionsRecordId, 0, 0, options, sizeof options);
  if (read > 0) return read;
  const int16_t form = GetI16LE(options + 2);
  const bool horizontal = ChartFlags() & kChartFlagHorizontal;
  const int16_t index = scale->axisIndex;
  const int16_t vRole = (index == 1 && horizontal) || (index == 3 && !horizontal) ? kRoleThirdColumn
                                                                                   : kRoleFourthColumn;
  auto magnitude = [](const Extremes& e) { return std::fmax(std::fabs(e.minimum), std::fabs(e.maximum)); };
  Extremes v;
  switch (form) {
    case 1: {
      if (PWStatus s = GetRoleExtremes(vRole, kPartBaseValues, &v)) return s;
      // The largest size in the column pads the point extremes merged before this call. Points
      // from 0 to 10 with offsets from 1 to 3 reach 13, while offsets from -2 to 3 pad both sides
      // and give -3 to 13.
      const double m = magnitude(v);
      if (v.minimum > 0 && v.maximum > 0) {
        scale->dataMaximum += m;
      } else if (v.minimum < 0 && v.maximum < 0) {
        scale->dataMinimum -= m;
      } else {
        scale->dataMinimum -= m;
        scale->dataMaximum += m;
      }
      return kStatusOK;
    }
    case 2:
      if (PWStatus s = GetRoleExtremes(vRole, kPartBaseValues, &v)) return s;
      // Here the column is merged as positions on the axis, not as distances.
      MergeExtremes(scale, v.minimum, v.maximum, v.smallestPositive);
      return kStatusOK;
    case 3: {
      if (PWStatus s = GetRoleExtremes(kRoleThirdColumn, kPartBaseValues, &v)) return s;
      // Axes below 5 are padded at both ends, whatever the sign of the column; from axis 5 on, the
      // range is 0 to the largest size and the extremes merged before are dropped.
      const double m = magnitude(v);
      if (index >= 5) {
        scale->dataMinimum = 0;
        scale->dataMaximum = m;
      } else {
        scale->dataMinimum -= m;
        scale->dataMaximum += m;
      }
      return kStatusOK;
    }
    default: return kStatusOK;
  }
}

PWStatus GatherAxisExtremes(AxisScale* scale) {
  scale->dataMinimum = kSentinel;
  scale->dataMaximum = -kSentinel;
  scale->smallestPositive = kSentinel;
  const int16_t type = ChartType();
  const int16_t index = scale->axisIndex;
  auto resetEnds = [scale] {
    scale->dataMinimum = kSentinel;
    scale->dataMaximum = -kSentinel;
  };

  if (type == 70 || type == 71) {
    const uint16_t parts = DataPartsForAxis(index, OverlayAxisFlags(scale), scale->overlayChart);
    const uint16_t which = parts == kPartOverlayValues ? kPartOverlayValues : kPartBaseValues;
    if (PWStatus s = MergeRole(scale, kRoleFirstColumn, which)) return s;
    if (PWStatus s = MergeRole(scale, kRoleSecondColumn, which)) return s;
  } else if (type == 41) {
    if (PWStatus s = GatherSpiderExtremes(scale)) return s;
  } else if (OneOf(type, {10, 20, 44, 45, 46, 49, 53, 54, 74})) {
    resetEnds();
    const bool volumeAxis = type == 74 && index == 1;
    if (type != 74 || volumeAxis)
      if (PWStatus s = MergeRole(scale, kRoleFirstColumn, kPartBaseValues)) return s;
    if (!volumeAxis) {
      // For types 49 and 54 a missing second column counts as zeros instead of failing.
      if (OneOf(type, {10, 20, 45, 46, 49, 53, 54, 74}))
        if (PWStatus s = MergeRole(scale, kRoleSecondColumn, kPartBaseValues, type == 49 || type == 54))
          return s;
      if (OneOf(type, {20, 45, 46, 53, 74}))
        if (PWStatus s = MergeRole(scale, kRoleThirdColumn, kPartBaseValues)) return s;
      if (OneOf(type, {45, 46, 53, 74}))
        if (PWStatus s = MergeRole(scale, kRoleFourthColumn, kPartBaseValues)) return s;
      if (type == 53) {
        if (PWStatus s = MergeRole(scale, kRoleFifthColumn, kPartBaseValues)) return s;
        if (PWStatus s = MergeRole(scale, kRoleSixthColumn, kPartBaseValues, false, true)) return s;
      }
    }
    if (type == 44) {
      // This type takes its column by axis, so the ends merged from the first column above are
      // dropped before the chosen one is merged.
      resetEnds();
      const int16_t role = index == 1 || index == 2 ? kRoleSecondColumn : kRoleFirstColumn;
      if (PWStatus s = MergeRole(scale, role, kPartBaseValues)) return s;
      if (PWStatus s = AddVectorExtents(scale)) return s;
    }
  } else {
    const uint16_t parts = DataPartsForAxis(index, OverlayAxisFlags(scale), scale->overlayChart);
    const int16_t role = AxisDataRole(index);
    if (parts & kPartOverlayStacks)
      if (PWStatus s = GetStackExtremes(scale, 1)) return s;
    if (parts & kPartBaseStacks)
      if (PWStatus s = GetStackExtremes(scale, 0)) return s;
    if (parts & kPartBaseValues)
      if (PWStatus s = MergeRole(scale, role, kPartBaseValues)) return s;
    if (parts & kPartOverlayValues)
      if (PWStatus s = MergeRole(scale, role, kPartOverlayValues)) return s;
  }

  if (scale->axis && (scale->axis->flags & kAxisLogarithmic)) {
    // Without a positive value there is nothing to take the logarithm of: nothing was gathered.
    if (!(scale->smallestPositive < kSentinel)) {
      resetEnds();
      return kStatusOK;
    }
    // A logarithmic axis works in exponents and starts from the smallest positive value, since
    // zero and negative values have no logarithm: 0.01 to 1000 becomes -2 to 3. When both
    // exponents are 0, the maximum moves to 1 to leave a length.
    scale->dataMinimum = std::log10(scale->smallestPositive);
    scale->dataMaximum = std::log10(scale->dataMaximum);
    if (scale->dataMinimum == 0 && scale->dataMaximum == 0) scale->dataMaximum = 1;
  }
  return kStatusOK;
}

PWStatus AutoScaleAxis(AxisRecord* axis, int16_t axisIndex, int16_t keepKind, AxisExtremesProc extremes) {
  if (!axis) return kStatusParamErr;
  if (!extremes) extremes = GatherAxisExtremes;
  // 1.
  const bool reversed = (axis->flags & kAxisReversed) && !(ChartFlags() & kChartFlagThreeD);
  // The scaling works on rising ends, so a reversed axis is turned round first and turned back at
  // the end. The last exchange does not depend on the first: an axis that came in rising also
  // leaves reversed. A failure in between returns without it, so the record of a failed call is
  // not to be used; SetUpAxisRange does not store it.
  const bool exchange = reversed && !(axis->flags & kAxisNoReversalExchange);
  if (exchange && axis->endValue < axis->startValue) ExchangeEnds(axis);
  // 2.
  bool followed = false;
  if (PWStatus s = FollowMasterAxis(axis, axisIndex, &followed)) return s;
  // A follower already holds the primary's ends, computed ones included, in the primary's
  // direction, so it is neither scaled nor exchanged again.
  if (followed) return kStatusOK;
  // 3.
  AxisScale scale;
  if (PWStatus s = InitAxisScale(&scale, axis, axisIndex, extremes)) return s;
  // 4.
  if (keepKind == 0) DetectDateAxis(&scale);
  // 5.
  if (axis->flags & kAxisDate) {
    scale.status = ScaleDateAxis(scale.dataMinimum, scale.dataMaximum, axis);
    if (!scale.status && axis->endValue == axis->startValue) axis->endValue += 1.0;
  } else {
    // The ends are fitted to the step and the maximum is counted from the minimum, so the calls
    // keep this order, with the check last. With a fixed step the check ends the loop on the first
    // pass.
    for (;;) {
      const uint32_t flags = axis->flags;
      if (flags & kAxisStepAuto) NextMajorStep(&scale);
      if (flags & kAxisMinimumAuto) AutoAxisMinimum(&scale);
      if (flags & kAxisMaximumAuto) AutoAxisMaximum(&scale);
      if (flags & kAxisMinorAuto) AutoMinorCount(&scale);
      if (CheckMajorIntervals(&scale)) break;
    }
  }
  // 6.
  if (scale.status) return scale.status;
  // 7.
  if (axis->flags & kAxisLogarithmic) axis->majorStep = 1.0;
  // Recorded before the ends are exchanged back, so that the computed pair is swapped with them.
  if (axis->flags & kAxisMinimumAuto) axis->computedMinimum = axis->startValue;
  if (axis->flags & kAxisMaximumAuto) axis->computedMaximum = axis->endValue;
  // 8.
  if (exchange) ExchangeEnds(axis);
  return kStatusOK;
}

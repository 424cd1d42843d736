/*
 * Relates axis values to page coordinates and works out where axes cross. Scaling fits the plot
 * frame where the chart type needs it, then stores a linear scale and offset in each present axis
 * record; the conversions use those two numbers. The range step finds each axis's crossing value,
 * clamps it and stores it in the crossing axis's record together with a side flag that line and
 * label placement read. The slope functions combine the same scales with a callback to get slopes
 * in page units.
 */
#include "chart/engine/axis_mapping.h"

#include <cmath>
#include <cstring>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/overlay_state.h"
#include "chart/types/vector_chart.h"
#include "platform/bytes.h"

namespace {

// The derivative of log10(v) is this constant divided by v, which PageRate needs on a logarithmic
// axis.
constexpr double kLog10E = 0.4342944819032518;

bool IsSkippedForRanges(int16_t type) {
  switch (type) {
    case 11: case 15: case 19: case 21: case 31: case 37: case 38: case 40: case 41: return true;
    default: return false;
  }
}
bool IsUnscaledType(int16_t type) { return type == 15 || type == 31 || type == 37 || type == 40; }
bool IsEqualScaleType(int16_t type) {
  switch (type) {
    case 24: case 32: case 33: case 36: case 75: case 76: return true;
    default: return false;
  }
}
// Axis 1 gives 2 and axis 3 gives 4; an even axis is already secondary and gives itself.
int16_t SecondaryOf(int16_t axis) { return int16_t(axis % 2 ? axis + 1 : axis); }

// Reads axis n; -1 (absent, defaults read) counts as read.
PWStatus ReadAxis(int16_t axis, AxisRecord* record) {
  const PWStatus s = GetAxisWorkingCopy(axis, record);
  return s > 0 ? s : kStatusOK;
}

// An absent status on writing counts as success, so callers treat a nonzero result as a real
// failure.
PWStatus WriteAxis(int16_t axis, const AxisRecord& record) {
  const PWStatus s = SetChartRecord(kAxisRecordId, axis, 0, &record, sizeof record);
  return s == kStatusChartRecordAbsent ? kStatusOK : s;
}

// The page rate of a value on an axis; false when it cannot be formed (0 on a log axis).
bool PageRate(const AxisRecord* axis, double v, double* rate) {
  *rate = 0;
  if (axis->flags & kAxisLogarithmic) {
    if (v == 0) return false;
    *rate = axis->scale * kLog10E / v;
    return true;
  }
  *rate = axis->scale;
  return true;
}

// Shrinks one side of the frame so that a unit is equally long on axes 1 and 3, keeping the top
// left corner. With ranges 10 and 20, r is 0.5; a frame 400 wide and 300 high has t 0.75, so its
// height becomes 200.
PWStatus FitEqualScaleFrame() {
  uint8_t record[72] = {};
  const PWStatus s = GetChartRecord(kEqualScaleRecordId, 0, 0, record, sizeof record);
  if (s > 0) return s;
  if (!(pwbytes::GetU32LE(record) & kEqualScaleOn)) return kStatusOK;
  AxisRecord a1, a3;
  if (!AxisPresent(GetAxisWorkingCopy(1, &a1)) || !AxisPresent(GetAxisWorkingCopy(3, &a3)))
    return kStatusOK;
  LRect frame = CurrentChart().entry.frame;
  const double width = double(frame.right) - frame.left;
  const double height = double(frame.bottom) - frame.top;
  // Avoids dividing by zero below; ScaleAxes reports the empty frame itself.
  if (width == 0 || height == 0) return kStatusOK;
  const double r = std::fabs(a1.endValue - a1.startValue) / std::fabs(a3.endValue - a3.startValue);
  const double t = height / width;
  if (t > r)
    frame.bottom = TruncToInt32(frame.top + r * width);
  else if (t < r)
    frame.right = TruncToInt32(frame.left + height / r);
  else
    return kStatusOK;
  return SetCurrentChartFrame(&frame);
}

}  // namespace

// Gives the primary axis of the other direction; callers add 1 to reach its secondary.
int16_t PerpendicularAxis(int16_t axis) { return axis == 1 || axis == 2 ? 3 : 1; }

// The overlay-aware form goes by the part being drawn, the other by the axis's own flags. Both
// move to the secondary axis only if it is in use.
PWStatus GetCrossingAxisRecord(int16_t axis, bool overlayAware, AxisRecord* record, int16_t* crossing) {
  const int16_t p = PerpendicularAxis(axis);
  int16_t c = p;
  if (overlayAware) {
    if (InOverlayPart() && IsSecondaryAxisUsed(int16_t(p + 1))) c = int16_t(p + 1);
  } else {
    AxisRecord own;
    if (PWStatus s = ReadAxis(axis, &own)) return s;
    const uint32_t both = kAxisCrossesAtValue | kAxisCrossesSecondary;
    if ((own.flags & both) == both && IsSecondaryAxisUsed(int16_t(p + 1))) c = int16_t(p + 1);
  }
  if (crossing) *crossing = c;
  return ReadAxis(c, record);
}

// The value is returned in units of the crossing axis c, though it may be read from another axis
// r. The four output pointers may be null.
double GetAxisCrossing(int16_t axis, bool overlayAware, int16_t* referenceAxis, AxisRecord* reference,
                       int16_t* crossingAxis, AxisRecord* crossing) {
  AxisRecord cross{}, ref{}, own{};
  int16_t c = 0;
  GetCrossingAxisRecord(axis, overlayAware, &cross, &c);
  ReadAxis(axis, &own);
  const int16_t p = PerpendicularAxis(axis);
  int16_t r = c;
  double value;
  if (own.flags & kAxisCrossesAtValue) {
    r = own.flags & kAxisCrossesSecondary ? int16_t(p + 1) : p;
    ReadAxis(r, &ref);
    bool far;
    if (!InOverlayPart())
      far = IsSecondaryAxisUsed(SecondaryOf(axis));
    else
      far = cross.inUse != 0 && (cross.flags & kAxisReversed);
    value = far ? ref.farEndValue : ref.originEndValue;
  } else {
    // The flag for crossing at the end is not enough by itself: the label kind flag or a reversed
    // crossing axis must go with it, otherwise the start value is used.
    ref = cross;
    const bool atEnd =
        (own.flags & kAxisCrossesAtEnd) && ((own.flags & kAxisLabelKind4) || (cross.flags & kAxisReversed));
    value = atEnd ? cross.endValue : cross.startValue;
  }
  // The stored value belongs to axis r, so it must be converted before it can be placed on c.
  if (r != c) value = ConvertValueBetweenAxes(value, r, c);
  if (referenceAxis) *referenceAxis = r;
  if (reference) *reference = ref;
  if (crossingAxis) *crossingAxis = c;
  if (crossing) *crossing = cross;
  return value;
}

double GetAxisCrossingValue(int16_t axis, bool overlayAware) {
  return GetAxisCrossing(axis, overlayAware, nullptr, nullptr, nullptr, nullptr);
}

// Goes through the page position: with zero offsets and scales of 100 and 50, value 3 lies at 300
// and becomes 6. The coordinate is a whole number, so the result can differ slightly from the
// exact value.
double ConvertValueBetweenAxes(double value, int16_t fromAxis, int16_t toAxis) {
  AxisRecord from{}, to{};
  ReadAxis(fromAxis, &from);
  ReadAxis(toAxis, &to);
  // An axis not scaled yet has no page positions to go through.
  if (to.scale == 0 || !std::isfinite(to.scale)) return value;
  double out;
  CoordinateToValue(&out, ValueToCoordinate(value, &from), &to);
  return out;
}

void ValueToCoordinate(double value, int32_t* coordinate, const AxisRecord* axis) {
  *coordinate = TruncToInt32(axis->scale * value + axis->offset);
}

void CoordinateToValue(double* value, int32_t coordinate, const AxisRecord* axis) {
  *value = (double(coordinate) - axis->offset) / axis->scale;
}

PWStatus ScaleAxes() {
  const CurrentChartState& cc = CurrentChart();
  if (IsUnscaledType(cc.chartType) || (CurrentChartFlagsWord() & kChartFlagThreeD)) return kStatusOK;
  if (IsEqualScaleType(cc.chartType))
    if (PWStatus s = FitEqualScaleFrame()) return s;
  // Vector charts: one unit spans the same page length on axes 1 and 3 when their options ask.
  if (VectorChartEqualizesScales(cc.chartType, CurrentChartFlagsWord()))
    if (PWStatus s = EqualizeAxisScales()) return s;
  // Read after the two steps above, because fitting may have changed the frame.
  const LRect frame = CurrentChart().entry.frame;
  const int32_t width = SaturateToInt32(int64_t(frame.right) - frame.left);
  // Top minus bottom is negative for an upright frame. Page v grows downwards, so this sign makes
  // larger values stand higher.
  const int32_t heightTerm = SaturateToInt32(int64_t(frame.top) - frame.bottom);
  if (width == 0 || heightTerm == 0) return kStatusZeroPlotFrame;
  for (int16_t axis = 1; axis <= kAxisCount; ++axis) {
    AxisRecord record;
    const PWStatus s = GetAxisWorkingCopy(axis, &record);
    if (s > 0) return s;
    // Writing here would create a record for an axis the chart does not have.
    if (s == kStatusChartRecordAbsent) continue;
    SetAxisScale(&record, axis, width, heightTerm, frame.left, frame.bottom);
    if (PWStatus w = WriteAxis(axis, record)) return w;
  }
  return kStatusOK;
}

// Maps the start value to the left or bottom edge and the end value to the opposite one. With
// bottom 5000, height term -3000 and values 10 to 40, scale is -100 and offset 6000, so 10 lies at
// 5000 and 40 at 2000. Axes above 4 get just their id.
void SetAxisScale(AxisRecord* record, int16_t axis, int32_t width, int32_t heightTerm, int32_t left,
                  int32_t bottom) {
  record->axisId = axis;
  const double range = record->endValue - record->startValue;
  if (axis == 1 || axis == 2) {
    record->scale = double(heightTerm) / range;
    record->offset = double(bottom) - record->scale * record->startValue;
  } else if (axis == 3 || axis == 4) {
    record->scale = double(width) / range;
    record->offset = double(left) - record->scale * record->startValue;
  }
}

// Leaves start and end values alone; what it sets are the crossing ends and flags. Axes 1 and 3
// store into originEndValue, axes 2 and 4 into farEndValue, so a pair can share one crossing
// record.
PWStatus SetAxisRanges() {
  if (IsSkippedForRanges(CurrentChart().chartType)) return kStatusOK;
  for (int16_t axis = 1; axis <= 4; ++axis) {
    AxisRecord own;
    PWStatus s = GetAxisWorkingCopy(axis, &own);
    if (s > 0) return s;
    if (s == kStatusChartRecordAbsent) continue;
    int16_t r = 0, c = 0;
    AxisRecord cross;
    const double crossValue = GetAxisCrossing(axis, false, &r, nullptr, &c, &cross);
    AxisRecord probe;
    s = GetAxisWorkingCopy(c, &probe);
    if (s > 0) return s;
    // A crossing axis that does not exist is not made by storing a crossing into it.
    if (s == kStatusChartRecordAbsent) continue;
    const bool originEnd = axis == 1 || axis == 3;
    double stored = crossValue;
    // Drops the request for a secondary crossing axis when the value came from an axis other than
    // c that is not a secondary in use.
    if (r != c && !(r % 2 == 0 && IsSecondaryAxisUsed(r))) own.flags &= ~kAxisCrossesSecondary;
    if (own.flags & kAxisCrossesAtEnd) {
      stored = cross.endValue;
    } else if (own.flags & kAxisCrossesAtValue) {
      // A reversed axis has its larger value at the start, so the limits are swapped before
      // clamping.
      double low = cross.startValue, high = cross.endValue;
      if (!(cross.endValue > cross.startValue)) std::swap(low, high);
      if (stored < low) stored = low;
      if (stored > high) stored = high;
    } else {
      stored = cross.startValue;
    }
    if (originEnd)
      cross.originEndValue = stored;
    else
      cross.farEndValue = stored;
    // Exact comparison works because clamping copies the limit itself. On a crossing axis from 0
    // to 50, a crossing at 80 is stored as 50 and puts the axis on the far side.
    if (stored == cross.endValue)
      own.flags |= kAxisFarSide;
    else
      own.flags &= ~kAxisFarSide;
    // Written in each pass, so that an axis handled later that crosses the same record starts from
    // the end already stored.
    if (PWStatus w = WriteAxis(c, cross)) return w;
    if (originEnd || IsSecondaryAxisUsed(axis))
      if (PWStatus w = WriteAxis(axis, own)) return w;
  }
  return kStatusOK;
}

// On an axis from 100 to 0, 80 is near the start. The exact middle counts as near on a rising axis
// but not on a falling one.
bool IsNearAxisStart(const AxisRecord* axis, double value) {
  const double middle = (axis->startValue + axis->endValue) / 2;
  if (axis->endValue > axis->startValue) return value <= middle;
  return value > middle;
}

// Moves the line away from the plot. For distance 200 near the start of the crossing axis, a
// vertical axis goes left (dh -200) and a horizontal one down (dv 200). It depends on axisId,
// which SetAxisScale fills in.
void GetAxisLineOffset(const AxisRecord* axis, const AxisRecord* crossing, double crossValue,
                       int32_t* dh, int32_t* dv) {
  *dh = *dv = 0;
  const int32_t d = axis->offsetDistance;
  const bool outward = (axis->flags & kAxisFarSide) || !IsNearAxisStart(crossing, crossValue);
  if (axis->axisId == 1 || axis->axisId == 2)
    *dh = outward ? d : -d;
  else if (axis->axisId == 3 || axis->axisId == 4)
    *dv = outward ? -d : d;
}

// Converts the callback's slope at q into page units as ra / rb * s, with p on axis a and q on
// axis b. Rates of -100 and 50 with slope 2 give -4. A nonzero callback result means there is no
// slope.
PWStatus PageSlope(void* context, SlopeCallback slope, double p, double q, const AxisRecord* a,
                   const AxisRecord* b, double* result) {
  double ra, rb, s = 0;
  const bool failA = !PageRate(a, p, &ra);
  const bool failB = !PageRate(b, q, &rb);
  const bool failC = slope(context, q, &s) != 0;
  // A failed rate is not also counted as a zero one; two failures that cancel form nothing.
  const int count = int(failB) - int(failA) - int(!failB && rb == 0) - int(failC);
  // A failed rate on b alone gives count 1 and a zero slope. A failure on a, a zero rate on b or a
  // failed callback makes the point unplotted, also when a failure on b brings the count back to
  // 0.
  if (count < 0 || (count == 0 && (failA || failB))) return kStatusPointNotPlotted;
  *result = count > 0 ? 0 : ra / rb * s;
  return kStatusOK;
}

PWStatus InversePageSlope(void* context, SlopeCallback slope, double p, double q,
                          const AxisRecord* a, const AxisRecord* b, double* result) {
  // Both the point and the axes are swapped, so the callback is evaluated at p.
  return PageSlope(context, slope, q, p, b, a, result);
}

PWStatus PageSlopeOneAxis(void* context, SlopeCallback slope, double p, double q,
                          const AxisRecord* a, double* result) {
  double ra, s = 0;
  const bool fail = !PageRate(a, p, &ra);
  const bool failC = slope(context, q, &s) != 0;
  // A zero rate gives a zero slope even when the callback fails, since s then has no effect; a
  // rate that cannot be formed leaves the point unplotted.
  const int count = int(!fail && ra == 0) - int(fail) - int(failC);
  if (count < 0) return kStatusPointNotPlotted;
  *result = count > 0 ? 0 : ra * s;
  return kStatusOK;
}

/*
 * Splits the value range and the length of a broken axis between two segments and works out the
 * scale and offset that place values in one of them. SelectAxisSegment drives this: it rereads the
 * axis, reads its break, lets LayOutAxisSegment narrow the range and extent, then derives the
 * mapping. IsOutsideAxisSegment and GetSegmentClipRect afterwards work on the narrowed record, so
 * they have to follow the selection. ValidateAxisBreak compares the break with the full range and
 * belongs before any narrowing.
 */
#include "chart/engine/axis_segments.h"

#include <cmath>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "platform/bytes.h"

namespace {

PWStatus ReadBreak(int16_t axis, AxisBreak* out) {
  return GetChartRecord(kAxisBreakRecordId, axis, 0, out, sizeof *out);
}

}  // namespace

// Gives the inner end of a segment: the end of segment 0 or the start of segment 1. On an axis
// from 0 to 100 with a break from 40 to 60 these are 40 and 60; running from 100 down to 0 they
// are 60 and 40. If the lower value were -5, segment 0 would end at 49, one hundredth of the range
// below the middle.
double GetSegmentBound(int16_t segment, bool upward, const AxisRecord* axis, const AxisBreak& axisBreak) {
  const double lo = std::fmin(axis->startValue, axis->endValue);
  const double hi = std::fmax(axis->startValue, axis->endValue);
  const double range = hi - lo;
  double b0 = upward ? axisBreak.lowerValue : axisBreak.upperValue;
  double b1 = upward ? axisBreak.upperValue : axisBreak.lowerValue;
  if (axis->flags & kAxisLogarithmic) {
    if (b0 > 0) b0 = std::log10(b0);
    if (b1 > 0) b1 = std::log10(b1);
  }
  // A break that misses the axis splits it about its middle, the segment at the origin end
  // taking the side of its start.
  const double middle = (lo + hi) / 2;
  const double below = middle - range / 100, above = middle + range / 100;
  if (segment == 0) return b0 > lo ? b0 : (upward ? below : above);
  return b1 < hi ? b1 : (upward ? above : below);
}

// The height term is top minus bottom, negative when the top has the smaller coordinate, so adding
// half the gap shortens it just as subtracting shortens the width. With position 0.6, gap 10 and a
// height term of -200, an upward axis gets -115 for segment 0 and -75 for segment 1.
void LayOutAxisSegment(int16_t segment, AxisRecord* axis, const AxisBreak& axisBreak, int32_t* width,
                       int32_t* heightTerm, int32_t* originH, int32_t* originV) {
  const LRect frame = CurrentChart().entry.frame;
  const bool upward = axis->endValue - axis->startValue > 0;
  // The position belongs to the lower segment, but on a downward axis segment 0 is the upper one
  // and takes the remainder.
  const double f = upward ? axisBreak.position : 1 - axisBreak.position;
  const int32_t halfGap = axisBreak.gap / 2;
  const bool log = axis->flags & kAxisLogarithmic;
  if (segment == 0) {
    axis->endValue = GetSegmentBound(0, upward, axis, axisBreak);
    *width = TruncToInt32(*width * f - halfGap);
    *heightTerm = TruncToInt32(*heightTerm * f + halfGap);
    *originH = frame.left;
    *originV = frame.bottom;
    return;
  }
  // These comparisons need the axis's own step and count, so they come before the break's values
  // overwrite them.
  if (axis->flags & kAxisCustomTicks) {
    if (axisBreak.upperMajorStep != axis->majorStep) axis->flags &= ~kAxisCustomStepChanged;
    if (axisBreak.upperMinorCount != axis->minorCount) axis->flags &= ~kAxisCustomMinorChanged;
  }
  const double start = GetSegmentBound(1, upward, axis, axisBreak);
  if (!log && !(axisBreak.flags & kBreakKeepsMajorStep) && upward && axisBreak.upperMajorStep != 0)
    axis->majorStep = axisBreak.upperMajorStep;
  if (!log && !(axisBreak.flags & kBreakKeepsMinorCount)) axis->minorCount = axisBreak.upperMinorCount;
  axis->startValue = start;
  *width = TruncToInt32(*width * (1 - f) - halfGap);
  *heightTerm = TruncToInt32(*heightTerm * (1 - f) + halfGap);
  *originH = SaturateToInt32(int64_t(frame.right) - *width);
  *originV = SaturateToInt32(int64_t(frame.top) - *heightTerm);
}

// The fresh working copy matters when segment 1 is selected after segment 0: the earlier call has
// already cut the end value, and the bounds must come from the full range. An axis whose break
// can't be read stays whole and still reports success.
PWStatus SelectAxisSegment(AxisRecord* axis, int16_t segment) {
  const int16_t id = axis->axisId;
  if (id == 0 || axis->breakCount <= 0) return kStatusOK;
  if (PWStatus s = GetAxisWorkingCopy(id, axis); s > 0) return s;
  AxisBreak axisBreak;
  if (ReadBreak(id, &axisBreak) != kStatusOK) return kStatusOK;
  const LRect frame = CurrentChart().entry.frame;
  int32_t width = SaturateToInt32(int64_t(frame.right) - frame.left);
  int32_t heightTerm = SaturateToInt32(int64_t(frame.top) - frame.bottom);
  int32_t originH = frame.left, originV = frame.bottom;
  LayOutAxisSegment(segment, axis, axisBreak, &width, &heightTerm, &originH, &originV);
  const double range = axis->endValue - axis->startValue;
  // The offset is chosen so that the segment's start value lands on its origin; axes 1 and 2 are
  // measured by height, 3 and 4 by width.
  if (id == 1 || id == 2) {
    axis->scale = double(heightTerm) / range;
    axis->offset = double(originV) - axis->scale * axis->startValue;
  } else if (id == 3 || id == 4) {
    axis->scale = double(width) / range;
    axis->offset = double(originH) - axis->scale * axis->startValue;
  }
  const bool reversed = axis->flags & kAxisReversed;
  axis->segmentLow = reversed ? axis->endValue : axis->startValue;
  axis->segmentHigh = reversed ? axis->startValue : axis->endValue;
  return kStatusOK;
}

// The end value counts as inside, the start value only without the exclusion flag. NaN fails each
// comparison and is therefore outside.
bool IsOutsideAxisSegment(double v, const AxisRecord* axis) {
  const double start = axis->startValue, end = axis->endValue;
  const bool excludesStart = axis->flags & kAxisSegmentExcludesStart;
  bool inside;
  if (end > start)
    inside = (excludesStart ? start < v : start <= v) && v <= end;
  else
    inside = end <= v && (excludesStart ? v < start : v <= start);
  return !inside;
}

void GetSegmentClipRect(LRect* rect, const AxisRecord* vertical, const AxisRecord* horizontal) {
  if (vertical->breakCount > 0 || horizontal->breakCount > 0) {
    rect->left = ValueToCoordinate(horizontal->startValue, horizontal);
    rect->right = ValueToCoordinate(horizontal->endValue, horizontal);
    rect->bottom = ValueToCoordinate(vertical->startValue, vertical);
    rect->top = ValueToCoordinate(vertical->endValue, vertical);
    return;
  }
  *rect = CurrentChart().entry.frame;
}

bool NoteAxisBreaks(const AxisRecord* a, const AxisRecord* b) {
  uint8_t* record1 = CurrentChart().record1;
  // The flags are fetched before the update, so the first call that finds a break still returns
  // false if the bit was clear.
  const uint32_t flags = pwbytes::GetU32LE(record1 + 4);
  if (a->breakCount > 0 || b->breakCount > 0) pwbytes::PutU32LE(record1 + 4, flags | kChartFlagBrokenAxes);
  return flags & kChartFlagBrokenAxes;
}

void ValidateAxisBreak(AxisRecord* axis) {
  if (axis->breakCount <= 0) return;
  AxisBreak axisBreak;
  if (ReadBreak(axis->axisId, &axisBreak) > 0) return;
  double lower = axisBreak.lowerValue, upper = axisBreak.upperValue;
  // The ends of a logarithmic axis are exponents, so a break from 10 to 1000 is compared as 1 to
  // 3. A lower value of 0 becomes minus infinity and fails against a finite axis end.
  if (axis->flags & kAxisLogarithmic) {
    if (lower < 0 || upper < 0) {
      axis->breakCount = 0;
      return;
    }
    lower = std::log10(lower);
    upper = std::log10(upper);
  }
  bool kept;
  if (axis->flags & kAxisReversed)
    kept = axis->endValue <= lower && upper <= axis->startValue;
  else
    kept = axis->startValue <= lower && upper <= axis->endValue;
  if (!kept) axis->breakCount = 0;
}

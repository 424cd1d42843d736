#include "chart/engine/tick_lists.h"

#include <cmath>
#include <vector>

#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/date_axis.h"
#include "chart/engine/engine_helpers.h"
#include "core/fill_handle.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kLogDecadeMinors = 8;
// The header's count is 16 bits, read unsigned by the grid lines: a category axis of a full
// sheet with a minor tick a category needs two entries a category. The level lists of axis 5
// keep to the signed count their readers take.
constexpr int32_t kMaxEntries = 65535;
constexpr int32_t kMaxLevelEntries = 32767;
constexpr int32_t kMaxSteps = 1000000;

TickListEntry Entry(double value, int16_t flags) {
  TickListEntry e{};
  e.value = value;
  e.flags = flags;
  return e;
}

double Snapped(double value, double step) {
  SnapNearZero(&value, step);
  return value;
}

double LogMinorOffset(bool upward, int16_t toGo, bool firstAfterMajor) {
  if (!upward) return std::log10(1.0 + toGo) - 1;
  return firstAfterMajor ? LogDecadeOffset(8) : LogDecadeOffset(toGo);
}

// The first minor position of the decade from `major` that lies past the start, as the minor
// ticks still to come (0: none) and its offset. The decade table runs from the top of the decade
// down, so it is walked from its small end.
int16_t FirstLogMinorPastStart(double major, double start, bool upward, int16_t minorCount,
                               double* offset) {
  if (minorCount < 2) return 0;
  for (int16_t m = kLogDecadeMinors; m >= 1; --m) {
    const double position = LogMinorOffset(upward, m, false);
    const double value = major + position;
    if ((upward ? value > start : value < start) && !NearlyEqual(value, start)) {
      *offset = position;
      return m;
    }
  }
  return 0;
}

void Append(std::vector<TickListEntry>& list, int32_t limit, const TickListEntry& e) {
  if (int32_t(list.size()) < limit) list.push_back(e);
}

// The entries of the segment the working copy is narrowed to.
void BuildSegment(AxisRecord* axis, int16_t segment, int32_t limit, std::vector<TickListEntry>& list) {
  const uint32_t flags = axis->flags;
  const bool log = flags & kAxisLogarithmic;
  const bool anchored = flags & kAxisAnchoredTicks;
  const double start = axis->startValue, end = axis->endValue;
  int16_t minorCount = axis->minorCount < 0 ? 0 : axis->minorCount;
  // The decade table has room for nine intervals.
  if (log && minorCount > kLogMinorCountLimit) minorCount = kLogMinorCountLimit;
  const int16_t minorReset = minorCount > 0 ? int16_t(minorCount - 1) : 0;

  // 1. The stepping.
  double majorStep = axis->majorStep;
  double minorStep = minorCount > 0 ? majorStep / minorCount : 0;
  int16_t toGo = minorReset;
  const bool upward = end - start > 0;
  if (!upward) majorStep = -majorStep, minorStep = -minorStep;
  double offset = 0;
  bool nextMajor = true;
  double major = start;
  if (log && !anchored) {
    double whole = TruncToInt16(start);
    if (start < 0 && whole != start) whole -= 1;
    major = whole;
    if (!upward && !NearlyEqual(major, start)) major += 1;
  }

  // 2. The anchored start.
  TickListEntry first{};
  double grid = 0;
  if (anchored) {
    TickListEntry e = Entry(start, kTickMajor);
    first = e;
    FirstTickValue(axis, &major);
    grid = major;
    if (major != start) e.flags = !log && segment > 0 ? kTickOffGrid : kTickMajor | kTickOffGrid;
    if (log) {
      toGo = FirstLogMinorPastStart(major, start, upward, minorCount, &offset);
    } else if (minorCount > 0) {
      toGo = int16_t(minorReset - TruncToInt16((start - major) / minorStep));
      SkipTicksBelowMinimum(axis, major, &offset, minorStep);
    } else {
      // Without minor ticks the start goes to the next major tick.
      toGo = 0;
    }
    if (toGo <= 0) {
      nextMajor = true;
      toGo = minorReset;
      major += majorStep;
      offset = 0;
    } else {
      nextMajor = false;
    }
    Append(list, limit, e);
  }

  // 3. The stepped entries; a step that cannot move the value makes none.
  if (!(major <= 2147483647.0) || majorStep == 0 || !std::isfinite(majorStep)) return;
  for (int32_t steps = 0; steps < kMaxSteps && int32_t(list.size()) < limit; ++steps) {
    const double candidate = Snapped(major + offset, majorStep);
    const bool inRange =
        (upward ? candidate <= end : candidate >= end) || NearlyEqual(candidate, end);
    if (!inRange) break;
    TickListEntry e;
    if (nextMajor) {
      e = Entry(major, kTickMajor);
      if (toGo > 0) {
        nextMajor = false;
        offset = log ? LogMinorOffset(upward, toGo, true) : minorStep;
      } else {
        major += majorStep;
      }
    } else {
      e = Entry(major + offset, 0);
      --toGo;
      if (toGo > 0) {
        offset = log ? LogMinorOffset(upward, toGo, false) : offset + minorStep;
      } else {
        nextMajor = true;
        major += majorStep;
        toGo = log ? kLogDecadeMinors : minorReset;
        offset = 0;
      }
    }
    bool drop = false;
    if (axis->breakCount > 0)
      for (const TickListEntry& held : list)
        if (NearlyEqual(e.value, held.value) && (e.flags & kTickMajor) == (held.flags & kTickMajor))
          drop = true;
    if (log) {
      if (anchored && NearlyEqual(e.value, first.value)) drop = true;
      if ((upward ? e.value < start : e.value > start) && !NearlyEqual(e.value, start)) drop = true;
    }
    if (drop) continue;
    e.value = Snapped(e.value, majorStep);
    if (log && (NearlyEqual(e.value, start) || NearlyEqual(e.value, end))) e.flags |= kTickMajor;
    Append(list, limit, e);
  }

  // 4. The end.
  if (log && (list.empty() || !NearlyEqual(list.back().value, end))) Append(list, limit, Entry(end, kTickMajor));
  if (anchored && axis->majorStep != 0) {
    const double n = std::round((end - grid) / axis->majorStep);
    const bool onGrid = NearlyEqual(grid + n * axis->majorStep, end);
    const bool differs =
        list.empty() || !NearlyEqual(list.back().value, end) || list.back().flags != kTickMajor;
    if (onGrid && differs) Append(list, limit, Entry(end, kTickMajor));
  }
}

int32_t ListLimit(int16_t axisId) { return axisId == 5 ? kMaxLevelEntries : kMaxEntries; }

}  // namespace

bool TicksFit(double span, double step, int16_t minorCount, int32_t limit) {
  const double intervals = std::fabs(span) / std::fabs(step);
  const double entries = intervals * (minorCount > 1 ? minorCount : 1) + 1;
  // Written so that a span or step that is no number is refused too.
  return entries <= double(limit);
}

PWStatus BuildTickList(AxisRecord* axis, Handle* list) {
  *list = nullptr;
  if (axis->flags & kAxisCustomTicks) return BuildDateTickList(axis, list);
  std::vector<TickListEntry> entries;
  const int32_t limit = ListLimit(axis->axisId);
  const int16_t breaks = axis->breakCount > 0 ? axis->breakCount : 0;
  for (int16_t i = 0; i <= breaks; ++i) {
    const PWStatus s = SelectAxisSegment(axis, i);
    if (s > 0) return s;
    // A list cut short would stand for a scale that is not drawn: the scale is refused instead.
    const double span = axis->endValue - axis->startValue;
    if (span != 0 && axis->majorStep != 0 && !(axis->flags & kAxisLogarithmic) &&
        !TicksFit(span, axis->majorStep, axis->minorCount, limit))
      return kStatusAxisNotScalable;
    BuildSegment(axis, i, limit, entries);
  }
  FillHandleControl fill;
  if (!NewFillHandle(&fill, kTickListBlockSize)) return kStatusOutOfMemory;
  uint8_t header[kTickListHeaderSize] = {};
  pwbytes::PutU16LE(header, uint16_t(entries.size()));
  PWStatus s = AppendFillHandle(&fill, header, sizeof header);
  for (const TickListEntry& e : entries) {
    if (s) break;
    uint8_t bytes[sizeof(TickListEntry)] = {};
    pwbytes::PutF64LE(bytes, e.value);
    pwbytes::PutU16LE(bytes + offsetof(TickListEntry, flags), uint16_t(e.flags));
    s = AppendFillHandle(&fill, bytes, sizeof bytes);
  }
  if (s) {
    DisposeFillHandle(&fill);
    return s;
  }
  Handle trimmed = TrimFillHandle(&fill);
  *list = trimmed ? trimmed : fill.handle;
  return kStatusOK;
}

PWStatus BuildAllTickLists() {
  CurrentChartState& cc = CurrentChart();
  DisposeHandleChecked(cc.tickStore);
  cc.tickStore = NewKeyedStore(kKeyedStoreSparse);
  if (!cc.tickStore) return kStatusOutOfMemory;
  Handle store = cc.store;
  if (!store || !KeyedStoreFind(store, 0, kAxisRecordId)) return kStatusOK;
  PWStatus last = kStatusOK;
  int16_t key = 0;  // members only: the part override blocks have negative keys
  for (;;) {
    const int32_t block = KeyedStoreFind(store, 0, kAxisRecordId);
    if (!block || !KeyedStoreNextKey(store, block, &key)) break;
    AxisRecord copy{};
    if (KeyedStoreGet(store, block, key, &copy, sizeof copy)) continue;
    copy.axisId = key;
    if (copy.inUse == 0) continue;
    Handle list = nullptr;
    if (PWStatus s = BuildTickList(&copy, &list)) return s;
    pwml_HLock(list);
    last = KeyedStorePut(cc.tickStore, 0, key, *list, int32_t(pwml_GetHandleSize(list)));
    pwml_HUnlock(list);
    DisposeHandleChecked(list);
  }
  return last;
}

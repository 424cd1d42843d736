/*
 * Works out the start, end and major step of a chart's axes and writes them to the chart's store.
 * SetUpAxisRanges runs the updates of the secondary and ternary axes first, then walks the stored
 * axis records and hands those in use to SetUpAxisRange. There a value axis goes to AutoScaleAxis,
 * while a category or series axis takes its ends from a count. ComputeAxisScale runs that same
 * step on one record held by the caller.
 */
#include "chart/engine/axis_ranges.h"

#include <cstring>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/data_params.h"
#include "chart/engine/overlay_state.h"
#include "chart/types/ternary_chart.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr int16_t kBinInfoRecordId = 309;
constexpr int32_t kBinInfoSize = 56;
constexpr int32_t kBinFlagsAt = 50;
constexpr uint8_t kBinOpenEnds = 0x10;
constexpr uint8_t kBinLabelCategories = 0x4;
constexpr int16_t kOgiveRecordId = 310;
constexpr uint32_t kOgiveLine = 0x2;

bool HasNoRanges(int16_t type) { return type == 15 || type == 31 || type == 37 || type == 40; }

// Whether the histogram or pareto category axis ends one short of its point count.
PWStatus BinAxisEndsShort(bool* shortEnd) {
  *shortEnd = false;
  uint8_t ogive[4] = {};
  PWStatus s = GetChartRecord(kOgiveRecordId, 0, 0, ogive, sizeof ogive);
  if (s > 0) return s;
  uint8_t bins[kBinInfoSize] = {};
  s = GetChartRecord(kBinInfoRecordId, 0, 0, bins, sizeof bins);
  if (s > 0) return s;
  *shortEnd = !(pwbytes::GetU32LE(ogive) & kOgiveLine) &&
              !(bins[kBinFlagsAt] & (kBinOpenEnds | kBinLabelCategories));
  return kStatusOK;
}

}  // namespace

PWStatus SetUpAxisRange(AxisRecord* record, int16_t axis, int16_t option, int16_t store) {
  const CurrentChartState& cc = CurrentChart();
  const uint32_t chartFlags = CurrentChartFlagsWord();
  const int16_t type = cc.chartType;
  const int32_t points = cc.pointCount, series = cc.seriesCount;
  const uint32_t flags = record->flags;

  // 1.
  if (flags & kAxisValue) {
    if (PWStatus s = AutoScaleAxis(record, axis, option, GatherAxisExtremes)) return s;
  } else {
    const bool seriesAxis = flags & kAxisSeries;
    const int32_t count = seriesAxis ? series : points;
    // With 5 points the axis runs from 0 to 5, counted from one it runs from 1 to 5, and with
    // categories on the ticks from 0 to 4. The last needs more than one point, as a single one
    // would leave no length.
    double minimum = 0, maximum = count;
    if (flags & kAxisCountedFromOne) {
      minimum = 1;
    } else if (!seriesAxis && (type == 49 || type == 54)) {
      bool shortEnd = false;
      if (PWStatus s = BinAxisEndsShort(&shortEnd)) return s;
      // One bin alone keeps its room, as any other category axis does.
      if (shortEnd && points > 1) maximum = points - 1;
    } else if ((flags & kAxisCategoriesOnTicks) && points > 1) {
      maximum = count - 1;
    }
    // A reversed axis is held as a start above its end; a chart in three dimensions keeps the
    // rising order.
    if ((flags & kAxisReversed) && !(chartFlags & kChartFlagThreeD)) {
      const double t = minimum;
      minimum = maximum;
      maximum = t;
    }
    record->startValue = minimum;
    record->endValue = maximum;
    record->majorStep = 1;

    // 2.
    if ((flags & kAxisAutoLabelSkip) && !(chartFlags & kChartFlagThreeD)) {
      const int32_t labels = seriesAxis ? GetPartSlotCount() : points;
      const LRect frame = cc.entry.frame;
      // Axes 3 and 4 run along the frame's width in an upright chart, axes 1 and 2 in a horizontal
      // one; the comparison picks the side to measure.
      const bool across = (axis == 3 || axis == 4) != bool(chartFlags & kChartFlagHorizontal);
      const int64_t length = across ? int64_t(frame.right) - frame.left : int64_t(frame.bottom) - frame.top;
      // A frame without length has no room to share out.
      int64_t skip = length == 0 ? 0 : int64_t(labels) * kLabelSkipRoom / length - 1;
      // 20 labels over 30720 units give 20 x 6144 / 30720 - 1 = 3 skipped between two shown.
      // Labels that fit give -1, raised to 0 here, and the upper limit keeps the cast to 16 bits
      // from wrapping.
      if (skip < 0) skip = 0;
      if (skip > INT16_MAX) skip = INT16_MAX;
      record->skipBetween = int16_t(skip);
    }
  }

  // 3.
  if (store == 1) {
    const PWStatus s = SetChartRecord(kAxisRecordId, axis, 0, record, sizeof *record);
    if (s > 0) return s;
  }
  return kStatusOK;
}

int16_t SetUpAxisRanges(int16_t option) {
  const int16_t type = CurrentChart().chartType;
  // 1.
  if (HasNoRanges(type)) return kStatusOK;
  if (type != 41) UpdateSecondaryAxes();
  if (type == 30 || type == 42)
    if (PWStatus s = SyncTernaryAxes(); s > 0) return s;

  // 2.
  int16_t key = 0;  // members only: the part override blocks have negative keys
  for (;;) {
    if (PWStatus s = CheckUserAbort()) return s;
    // Looked up afresh on each turn, because SetUpAxisRange writes to this store in between; only
    // the key carries the walk's position.
    Handle store = CurrentChart().store;
    const int32_t block = store ? KeyedStoreFind(store, 0, kAxisRecordId) : 0;
    if (!block) {
      const PWStatus e = store ? KeyedStoreError : kStatusOK;
      // A chart without any axis record is no failure.
      return e == kStatusNotFound ? kStatusOK : e;
    }
    if (!KeyedStoreNextKey(store, block, &key)) break;
    AxisRecord record{};
    const PWStatus read = GetChartRecord(kAxisRecordId, key, 0, &record, sizeof record);
    if (read > 0) return read;
    if (record.inUse == 0) continue;
    // Ending the walk instead of skipping the key counts on keys that come in rising order.
    if (type == 41 && key > CurrentChart().pointCount) break;
    if (PWStatus s = SetUpAxisRange(&record, key, option, 1)) return s;
  }
  return kStatusOK;
}

PWStatus ComputeAxisScale(void* axisRecord, int16_t axis, int16_t option, int16_t store) {
  if (!axisRecord) return kStatusParamErr;
  AxisRecord record;
  std::memcpy(&record, axisRecord, sizeof record);
  const PWStatus s = SetUpAxisRange(&record, axis, option, store);
  if (s == kStatusOK) std::memcpy(axisRecord, &record, sizeof record);
  return s;
}

/*
 * Splits the current chart into a base part and an overlay part and answers, for the part being
 * built, which series, slots, axes, records and table apply. The answers rest on one shared
 * gState, which SetupOverlayState fills from the stored overlay record. BeginOverlayPart swaps the
 * overlay's record 1 and type into CurrentChart and sets the in-part flag; EndOverlayPart puts the
 * base ones back, so the same getter answers differently between the two calls. Set-up has to come
 * first: until then the series getters answer for the whole chart.
 */
#include "chart/engine/overlay_state.h"

#include <algorithm>
#include <cstring>

#include "chart/axis_record.h"
#include "chart/chart_type_tables.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/xy_axis.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

// The first and last fields are inclusive, and a range whose last is below its first is empty, as
// the base defaults 1 and 0 are. savedType and savedRecord keep the base part's values while the
// overlay's stand in CurrentChart. The tables are owned here and indexed by PartIndex.
struct OverlayState {
  bool setUp = false;  // before the first set-up the chart answers as one without an overlay
  uint32_t flags = 0;
  int16_t baseSlots = 0;
  int16_t overlaySlots = 0;
  int16_t baseFirst = 1;
  int16_t baseLast = 0;
  int16_t overlayFirst = 0;
  int16_t overlayLast = 0;
  int16_t firstOverlaySeries = 0;  // F as the record holds it, unclamped
  int16_t savedType = 0;
  int16_t overlayType = 0;
  uint8_t savedRecord[kChartRecord1Size] = {};
  Handle tables[2] = {nullptr, nullptr};
};

OverlayState gState;

int16_t SeriesCount() { return CurrentChart().seriesCount; }
bool InPart() { return (gState.flags & kOverlayInPart) != 0; }
int PartIndex() { return InPart() ? 1 : 0; }

bool OneOf(int16_t v, std::initializer_list<int16_t> set) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

uint32_t FlagsOf(const uint8_t* record1) { return pwbytes::GetU32LE(record1 + 4); }

// Needs savedType and overlayType in gState, and CurrentChart still holding the base part's record
// 1. An existing record of the right type keeps its contents apart from flag 0x20, which is worked
// out afresh on each call.
PWStatus EnsureOverlayChartRecord() {
  uint8_t record[kChartRecord1Size] = {};
  const PWStatus read = GetChartRecord(kOverlayChartRecordId, 0, 0, record, sizeof record);
  if (read != kStatusOK || pwbytes::GetI16LE(record) != gState.overlayType) {
    // A record left from another overlay type is discarded whole, so none of its settings leak
    // into the defaults of the new type. A type without defaults starts from zeroes.
    std::memset(record, 0, sizeof record);
    if (TypeDefaults defaults = GetTypeDefaults(gState.overlayType)) {
      ChartRecordRequest request{1, 0, 0, record, int32_t(sizeof record), 0, 0, 0};
      defaults(&request);
    }
    // The record is known by its type: without it every build would make it again.
    pwbytes::PutU16LE(record, uint16_t(gState.overlayType));
    pwbytes::PutU32LE(record + 4, FlagsOf(record) | kOverlayChartNoFrame);
  }
  const std::initializer_list<int16_t> flipping = {1, 9, 26, 27, 28, 62};
  bool flag20 = (FlagsOf(CurrentChart().record1) & 0x20) != 0;
  // The overlay takes flag 0x20 from the base and inverts it when just one of the two types is in
  // the list: base type 1 with overlay type 3 flips it, 1 with 9 does not. Starting from the base
  // flag rather than the stored one keeps repeated set-ups from toggling it back and forth.
  if (OneOf(gState.savedType, flipping) != OneOf(gState.overlayType, flipping)) flag20 = !flag20;
  const uint32_t flags = (FlagsOf(record) & ~0x20u) | (flag20 ? 0x20u : 0u);
  pwbytes::PutU32LE(record + 4, flags);
  return SetChartRecord(kOverlayChartRecordId, 0, 0, record, sizeof record);
}

}  // namespace

// Rebuilds gState from record 108 and the series count. Without an overlay type it stops early,
// with the base part holding series 1 to N and no slots or series for the overlay.
PWStatus SetupOverlayState() {
  // The tables must go before gState is overwritten below, since that assignment drops their only
  // stored handles.
  DisposePartTables();
  const int16_t n = SeriesCount();
  gState = OverlayState{};
  gState.setUp = true;
  gState.baseFirst = 1;
  gState.baseLast = n;
  gState.baseSlots = n;
  gState.savedType = CurrentChart().chartType;

  uint8_t record[kOverlayRecordSize] = {};
  if (GetChartRecord(kOverlayRecordId, 0, 0, record, sizeof record) > kStatusOK)
    std::memset(record, 0, sizeof record);
  uint32_t flags = pwbytes::GetU32LE(record);
  const int16_t type = pwbytes::GetI16LE(record + 4);
  int16_t first = pwbytes::GetI16LE(record + 6);
  // The base part gets the odd series: 5 series give 5 / 2 + 2 = 4, so the base has 1 to 3 and the
  // overlay 4 to 5; 4 series give 3, an even split.
  if (flags & kOverlayFirstFromCount) first = int16_t(n / 2 + (n % 2 ? 2 : 1));
  if (gState.savedType == 74) flags |= kOverlaySecondaryValueAxis;
  // The record is written back only when a derived value differs from the stored one, so later
  // readers of record 108 see the same flags and first series as the state.
  if (flags != pwbytes::GetU32LE(record) || first != pwbytes::GetI16LE(record + 6)) {
    pwbytes::PutU32LE(record, flags);
    pwbytes::PutU16LE(record + 6, uint16_t(first));
    if (PWStatus s = SetChartRecord(kOverlayRecordId, 0, 0, record, sizeof record); s > kStatusOK)
      return s;
  }
  gState.overlayType = type;
  gState.firstOverlaySeries = first;
  // These two bits describe the running build, so stored copies are ignored: in-part is set by
  // BeginOverlayPart and ranges-per-part is decided at the end of this function.
  gState.flags = flags & ~(kOverlayInPart | kOverlayRangesPerPart);
  if (type == 0) return kStatusOK;

  // A first series outside 1..N + 1 would make a part read series the chart does not have.
  const int16_t f = int16_t(std::clamp<int32_t>(first, 1, n + 1));
  // With 5 series and a stored first of 9, f becomes 6: the base part keeps 1 to 5 and the overlay
  // range 6 to 5 is empty.
  gState.baseLast = int16_t(f - 1);
  gState.overlayFirst = f;
  gState.overlayLast = n;
  // Parts of different types, or of one of the listed types, count only their own series as slots.
  // Otherwise two parts of the same type both count all N, so 5 series split at 4 give 5 and 5
  // instead of 3 and 2.
  if (type != gState.savedType || OneOf(gState.savedType, {17, 18, 65, 66, 72, 73})) {
    gState.baseSlots = int16_t(f - 1);
    gState.overlaySlots = int16_t(n - f + 1);
  } else {
    gState.baseSlots = n;
    gState.overlaySlots = n;
  }
  // Has to follow the type assignments above and precede the read of the overlay record below,
  // which relies on the record being there.
  if (PWStatus s = EnsureOverlayChartRecord(); s > kStatusOK) return s;
  SetupSecondaryAxesOff();
  uint8_t overlay1[kChartRecord1Size] = {};
  const bool overlayShares =
      GetChartRecord(kOverlayChartRecordId, 0, 0, overlay1, sizeof overlay1) == kStatusOK &&
      (FlagsOf(overlay1) & 1);
  // Bit 1 in the record 1 of either part is enough to give each part its own axis range; OwnRange
  // reads the result.
  if ((FlagsOf(CurrentChart().record1) & 1) || overlayShares) gState.flags |= kOverlayRangesPerPart;
  return kStatusOK;
}

void SetupSecondaryAxesOff() {
  const int16_t a = GetXYAxis(0);
  // Turns axis 1 into 3 and 3 into 1, the other primary axis. The loop below then clears the flag
  // on that axis and its secondary partner c + 1, so 3 and 4 or 1 and 2.
  const int16_t c = int16_t(4 - a);
  if (c != 1 && c != 3) return;
  if (!OneOf(gState.overlayType, {1, 2, 14, 17, 18, 63, 64, 65, 66, 72, 73})) return;
  AxisRecord axis{};
  if (GetChartRecord(kAxisRecordId, c, 0, &axis, sizeof axis) > kStatusOK) return;
  if (!(axis.flags & 0x20000)) return;
  for (int16_t id : {c, int16_t(c + 1)}) {
    AxisRecord r{};
    if (GetChartRecord(kAxisRecordId, id, 0, &r, sizeof r) > kStatusOK) continue;
    r.flags &= ~0x20000u;
    SetChartRecord(kAxisRecordId, id, 0, &r, sizeof r);
  }
}

// Brings the stored records of axes 2 and 4 in line with the secondary axis flags in gState.
// Records that cannot be read are skipped, and no failure is reported to the caller.
void UpdateSecondaryAxes() {
  bool valueNote = false;
  const std::pair<int16_t, uint32_t> axes[] = {{2, kOverlaySecondaryValueAxis},
                                               {4, kOverlaySecondaryCategoryAxis}};
  for (const auto& [axis, flag] : axes) {
    AxisRecord record{};
    const PWStatus read = GetChartRecord(kAxisRecordId, axis, 0, &record, sizeof record);
    if (gState.flags & flag) {
      if (read <= kStatusOK) {
        record.inUse = 1;
        SetChartRecord(kAxisRecordId, axis, 0, &record, sizeof record);
        valueNote = (record.flags & 0x4) != 0;
      }
      for (int16_t id : {int16_t(-5), int16_t(-6)}) {
        // Line record -6 is shown only if axis flag 0x4 asks for it, while -5 is shown for every
        // secondary axis in use.
        if (id == -6 && !valueNote) continue;
        GridTick line{};
        if (GetChartRecord(id, axis, 0, &line, sizeof line) > kStatusOK) continue;
        line.shown = 1;
        line.flags |= 0x8;
        SetChartRecord(id, axis, 0, &line, sizeof line);
      }
      continue;
    }
    if (read == kStatusOK) {
      record.inUse = 0;
      SetChartRecord(kAxisRecordId, axis, 0, &record, sizeof record);
    }
    for (int16_t id : {int16_t(-5), int16_t(-6), int16_t(-3), int16_t(-4)}) {
      // Records -3 and -4 are hidden only when the chart has an overlay; without one they keep
      // their state and just -5 and -6 are switched off.
      if (id >= -4 && gState.overlayType == 0) continue;
      GridTick line{};
      if (GetChartRecord(id, axis, 0, &line, sizeof line) != kStatusOK) continue;
      line.shown = 0;
      line.flags &= ~0x8u;
      SetChartRecord(id, axis, 0, &line, sizeof line);
    }
    AxisLabelInfo info{};
    if (GetChartRecord(kAxisLabelInfoRecordId, axis, 0, &info, sizeof info) > kStatusOK) continue;
    info.flags |= kLabelTitleHidden;
    SetChartRecord(kAxisLabelInfoRecordId, axis, 0, &info, sizeof info);
  }
}

int16_t GetFirstSeries() {
  if (!gState.setUp) return 1;
  return InPart() ? gState.overlayFirst : gState.baseFirst;
}

int16_t GetLastSeries() {
  if (!gState.setUp) return SeriesCount();
  return InPart() ? gState.overlayLast : gState.baseLast;
}

int16_t GetPartSlotCount() {
  if (!gState.setUp) return SeriesCount();
  return InPart() ? gState.overlaySlots : gState.baseSlots;
}

// Compares with the first series as stored, not clamped, so a first beyond the last series yields
// 0.
int16_t GetOverlayChartType() {
  uint8_t record[kChartRecord1Size] = {};
  if (GetChartRecord(1, 0, 0, record, sizeof record) > kStatusOK) return 0;
  const int16_t n = SeriesCount();
  const int16_t f = gState.firstOverlaySeries;
  // Inside the overlay part CurrentChart holds the overlay's type, so the base type has to come
  // from savedType.
  const int16_t base = InPart() ? gState.savedType : CurrentChart().chartType;
  // A base of type 70 to 73 answers 1 even for an empty overlay that starts right after the last
  // series, such as first 6 with 5 series.
  if (base >= 70 && base <= 73 && f - 1 == n && gState.overlayType > 0) return 1;
  return n >= f ? gState.overlayType : 0;
}

// Does nothing without an overlay or when already in the part; a second swap would save the
// overlay's record over the base one and lose it. Each call needs a matching EndOverlayPart.
void BeginOverlayPart() {
  if (InPart() || gState.overlayType == 0) return;
  CurrentChartState& cc = CurrentChart();
  uint8_t overlay1[kChartRecord1Size] = {};
  GetChartRecord(kOverlayChartRecordId, 0, 0, overlay1, sizeof overlay1);
  std::memcpy(gState.savedRecord, cc.record1, kChartRecord1Size);
  gState.savedType = cc.chartType;
  // Set only in the copy handed to CurrentChart, so the stored overlay record keeps its own flag
  // 0x20.
  if (IsHorizontalBarType(gState.savedType) && gState.overlayType == 3)
    pwbytes::PutU32LE(overlay1 + 4, FlagsOf(overlay1) | 0x20);
  std::memcpy(cc.record1, overlay1, kChartRecord1Size);
  cc.chartType = gState.overlayType;
  gState.flags |= kOverlayInPart;
}

// Changes made to CurrentChart's record 1 or chart type during the overlay part are lost here. A
// call outside the part has no effect.
void EndOverlayPart() {
  if (!InPart()) return;
  CurrentChartState& cc = CurrentChart();
  std::memcpy(cc.record1, gState.savedRecord, kChartRecord1Size);
  cc.chartType = gState.savedType;
  gState.flags &= ~kOverlayInPart;
}

bool InOverlayPart() { return InPart(); }
uint32_t GetOverlayFlags() { return gState.flags; }

int16_t GetOverlayAxis(int16_t axis) {
  if (!InPart() || gState.overlayType == 0) return axis;
  if (axis == 1 && (gState.flags & kOverlaySecondaryValueAxis)) return 2;
  if (axis == 3 && (gState.flags & kOverlaySecondaryCategoryAxis)) return 4;
  return axis;
}

bool IsSecondaryAxisUsed(int16_t axis) {
  return (axis == 2 && (gState.flags & kOverlaySecondaryValueAxis)) ||
         (axis == 4 && (gState.flags & kOverlaySecondaryCategoryAxis));
}

// Any bit of 0xf00 in kind selects the second of the two XY axes. The answer depends on the flags
// alone, so it is the same in both parts.
int16_t GetOverlaySecondaryAxis(int16_t kind) {
  const int16_t axis = GetXYAxis((kind & 0xf00) ? 1 : 0);
  if (axis == 3) return (gState.flags & kOverlaySecondaryCategoryAxis) ? 4 : 0;
  return (gState.flags & kOverlaySecondaryValueAxis) ? 2 : 0;
}

namespace {
// A part scales over its own series when there is no overlay, when this kind runs on a secondary
// axis, or when ranges are per part. Otherwise both parts share an axis and must both measure
// series 1 to N, or their scales would differ.
bool OwnRange(int16_t kind) {
  return GetOverlayChartType() == 0 || GetOverlaySecondaryAxis(kind) != 0 ||
         (gState.flags & kOverlayRangesPerPart);
}
}  // namespace

int16_t GetAxisRangeFirstSeries(int16_t kind) { return OwnRange(kind) ? GetFirstSeries() : 1; }
int16_t GetAxisRangeLastSeries(int16_t kind) {
  return OwnRange(kind) ? GetLastSeries() : SeriesCount();
}

// Maps a base record id to the one the overlay part uses instead; ids outside the list are shared
// by both parts.
int16_t GetPartRecordId(int16_t baseId) {
  if (!InPart() || gState.overlayType == 0) return baseId;
  switch (baseId) {
    case 1: return kOverlayChartRecordId;
    case 75: return 244;
    case 76: return 243;
    case 187: return 299;
    case 297: return 312;
    default: return baseId;
  }
}

// Counts the slots both parts need side by side, the same answer in either part because it uses
// savedType rather than CurrentChart.
int16_t GetBarSlotCount() {
  const int16_t n = SeriesCount();
  if (!gState.setUp || gState.overlayType == 0) return n;
  const int16_t b = gState.savedType;
  const int16_t o = gState.overlayType;
  // Each part takes a single slot here, however many series it has.
  if (b == o && OneOf(b, {17, 18, 65, 66})) return 2;
  auto pair = [](int16_t x, int16_t y) {
    return (x == 1 && y == 17) || (x == 2 && y == 18) || (x == 64 && y == 66) || (x == 63 && y == 65);
  };
  // The part of type 17, 18, 65 or 66 fits in one slot beside the other's series: base type 1 with
  // 3 series and overlay type 17 with 2 gives 3 + 1 = 4. These pairs must be tested before the
  // lists below, which contain the same types.
  if (pair(b, o)) return int16_t(gState.baseSlots + 1);
  if (pair(o, b)) return int16_t(gState.overlaySlots + 1);
  if (b != o) {
    // The base part decides when its type is in the list; the overlay is asked only if the base's
    // is not, and 0 means neither type is listed.
    if (OneOf(b, {1, 2, 17, 18, 63, 64, 65, 66, 70, 71, 72, 73})) return gState.baseSlots;
    if (OneOf(o, {1, 2, 17, 18, 63, 64, 65, 66, 72, 73})) return gState.overlaySlots;
    return 0;
  }
  return n;
}

PWStatus SwapOverlayAxisFlags() {
  auto swap = [](uint32_t f) {
    const uint32_t both = kOverlaySecondaryValueAxis | kOverlaySecondaryCategoryAxis;
    const uint32_t low = f & both;
    // Exactly one flag set is exchanged, so 0x1 becomes 0x2 and the reverse; both set or both
    // clear stay as they are.
    const uint32_t swapped = low == kOverlaySecondaryValueAxis     ? kOverlaySecondaryCategoryAxis
                             : low == kOverlaySecondaryCategoryAxis ? kOverlaySecondaryValueAxis
                                                                    : low;
    return (f & ~both) | swapped;
  };
  gState.flags = swap(gState.flags);
  uint8_t record[kOverlayRecordSize] = {};
  const PWStatus read = GetChartRecord(kOverlayRecordId, 0, 0, record, sizeof record);
  if (read > kStatusOK) return read;
  pwbytes::PutU32LE(record, swap(pwbytes::GetU32LE(record)));
  const PWStatus s = SetChartRecord(kOverlayRecordId, 0, 0, record, sizeof record);
  return s > kStatusOK ? s : kStatusOK;
}

Handle GetPartTable() { return gState.tables[PartIndex()]; }

PWStatus GetPartTableOf(bool overlay, Handle* out) {
  const int index = overlay ? 1 : 0;
  // A missing table is made by computing the ranges for the chart, whose failure status is passed
  // on.
  if (!gState.tables[index])
    if (PWStatus s = ComputeRoleRanges()) return s;
  // Still nil when no series of the part needs totals.
  if (out) *out = gState.tables[index];
  return kStatusOK;
}

PWStatus NewPartTable(Handle* out) {
  const CurrentChartState& cc = CurrentChart();
  const int32_t n = std::max<int32_t>(std::max<int32_t>(cc.seriesCount, cc.pointCount), 0);
  // Two rows of n + 2 doubles: 3 series with 10 points give 2 * 12 = 24 values. The new table is
  // made before the old one is disposed, so running out of memory leaves the old one installed.
  Handle table = pwml_NewHandleClear(Size(2 * (n + 2)) * Size(sizeof(double)));
  if (!table) return kStatusChartNoBlock;
  Handle& slot = gState.tables[PartIndex()];
  DisposeHandleChecked(slot);
  slot = table;
  // The caller may pass null, and does not own the handle it receives: the next NewPartTable for
  // this part or DisposePartTables frees it.
  if (out) *out = table;
  return kStatusOK;
}

void DisposePartTables() {
  for (Handle& h : gState.tables) {
    DisposeHandleChecked(h);
    // Cleared so that GetPartTableOf sees the table as missing and computes it again.
    h = nullptr;
  }
}

void ResetOverlayState() { gState = OverlayState{}; }

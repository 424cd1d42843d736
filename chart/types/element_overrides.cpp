/*
 * Formats enter through RouteElementFormat, which makes the chart current and then merges a level
 * entry or appends a band entry; ApplyLevelOverride and FindBandOverride read them back. Both
 * directions turn a level number into values through GetLevelRange, so an entry follows the value
 * and not the number when levels are recomputed. The lists are those of the current chart, except
 * in RemapOverrideColours, which is given a store. Entries are retired by a flag and stay in
 * place, so the scans test Live first.
 */
#include "chart/types/element_overrides.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/level_table_fill.h"
#include "core/keyed_store.h"
#include "core/nearly_equal.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"

namespace {

using namespace pwbytes;

constexpr int32_t kLevelEntriesAt = 8;
constexpr int32_t kLevelEntrySize = 16;
// Not counted as a format group: it survives when groups are given up, and an entry left with this
// bit alone is removed.
constexpr uint32_t kMaskKeepBit = 0x40000000;

Handle Store() { return CurrentChart().store; }

// The offset and entry count of a list, the count bounded by the record's size; 0 without one.
int32_t FindList(int16_t id, int32_t* count) {
  Handle store = Store();
  *count = 0;
  if (!store || !*store) return 0;
  const int32_t offset = KeyedStoreFind(store, 0, id);
  if (offset <= 0) return 0;
  const int32_t room = KeyedStoreSize(store, 0, id) / kOverrideEntrySize;
  if (room < 1) return 0;
  // The count includes the header and is bounded before use: a 216-byte record has room for 3
  // entries, so a stored 5 becomes 3, and a NaN or infinity becomes 1, the header alone.
  const double stored = GetF64LE(*store + offset + kOverrideHighAt);
  const double bounded = std::isfinite(stored) ? std::clamp(stored, 1.0, double(room)) : 1.0;
  *count = int32_t(bounded);
  return offset;
}

// The pointer goes into the store's memory, so take it again after anything that may resize or
// move the store.
uint8_t* Entry(int32_t listOffset, int32_t n) {
  return reinterpret_cast<uint8_t*>(*Store() + listOffset + n * kOverrideEntrySize);
}

bool Live(const uint8_t* entry) { return !(GetI16LE(entry + kOverrideFlagsAt) & kOverrideRemoved); }

// An existing list is left alone. A new one is a lone header with count 1, flagged as having no
// base so that its zeroed format is never applied.
PWStatus CreateList(int16_t id) {
  int32_t count = 0;
  if (FindList(id, &count)) return kStatusOK;
  uint8_t header[kOverrideEntrySize] = {};
  PutU16LE(header + kOverrideFlagsAt, uint16_t(kOverrideHeaderNoBase));
  PutF64LE(header + kOverrideHighAt, 1.0);
  const PWStatus s = SetChartRecord(id, 0, 0, header, sizeof header);
  return s > 0 ? s : kStatusOK;
}

// Appends an entry after the list's counted entries; the count and the header flag follow.
int16_t AppendEntry(int16_t id, const uint8_t* entry) {
  if (PWStatus s = CreateList(id)) return s;
  int32_t count = 0;
  if (!FindList(id, &count)) return kStatusNotFound;
  if (PWStatus s = KeyedStoreResize(Store(), 0, id, (count + 1) * kOverrideEntrySize)) return s;
  int32_t grown = 0;
  // The list is found again because the resize may have moved it. The header still holds the old
  // count: with count 3 the new entry goes to index 3, and the header then becomes 4.
  const int32_t offset = FindList(id, &grown);
  if (!offset) return kStatusNotFound;
  std::memcpy(Entry(offset, count), entry, kOverrideEntrySize);
  uint8_t* header = Entry(offset, 0);
  PutF64LE(header + kOverrideHighAt, double(count + 1));
  PutU16LE(header + kOverrideFlagsAt, uint16_t(GetI16LE(header + kOverrideFlagsAt) | kOverrideHeaderHasEntries));
  return -1;
}

// The same bytes are treated first as a text style, then as object attributes. The first result is
// written back before the second pass reads the target, so both changes are kept.
void ApplyByMask(uint8_t* target, const uint8_t* source, uint32_t mask) {
  TextStyle text, textSource;
  std::memcpy(&text, target, sizeof text);
  std::memcpy(&textSource, source, sizeof textSource);
  CopyTextStyleByMask(&text, &textSource, mask);
  std::memcpy(target, &text, sizeof text);
  ObjectAttributes attributes, attributesSource;
  std::memcpy(&attributes, target, sizeof attributes);
  std::memcpy(&attributesSource, source, sizeof attributesSource);
  CopyAttributesByMask(&attributes, &attributesSource, mask);
  std::memcpy(target, &attributes, sizeof attributes);
}

bool IsLevelFormatId(int16_t id) { return id == 122 || id == 123 || id == 128 || id == 136; }

}  // namespace

// Level n has its value at byte 8 + (n - 1) * 16 of the list. Band 3 is bounded by levels 2 and 3,
// at bytes 24 and 40; band 1 has no lower level and fails.
int16_t GetLevelRange(uint8_t* entry, int16_t level, bool withUpper) {
  Handle store = Store();
  if (!store || !*store) return 1;
  const int32_t block = KeyedStoreFind(store, 0, kLevelListRecordId);
  if (block <= 0) return 1;
  const int32_t offset = KeyedStoreFind(store, block, kLevelListSub);
  if (offset <= 0) return 1;
  const int32_t size = KeyedStoreSize(store, block, kLevelListSub);
  const char* list = *store + block + offset;
  const int32_t room = size < kLevelEntriesAt ? 0 : (size - kLevelEntriesAt) / kLevelEntrySize;
  const int32_t count = std::clamp<int32_t>(GetI16LE(list), 0, room);
  auto value = [&](int32_t number) { return GetF64LE(list + kLevelEntriesAt + (number - 1) * kLevelEntrySize); };
  if (withUpper) {
    if (level < 2 || level > count) return 1;
    PutF64LE(entry + kOverrideLowAt, value(level - 1));
    PutF64LE(entry + kOverrideHighAt, value(level));
  } else {
    if (level < 1 || level > count) return 1;
    PutF64LE(entry + kOverrideLowAt, value(level));
  }
  return 0;
}

// Appends even when the same range already has an entry; FindBandOverride settles equal shares in
// favour of the later one. A band without both bounds stores nothing and still returns -1.
int16_t AppendBandOverride(const ObjectRecord* object, int16_t recordId) {
  uint8_t entry[kOverrideEntrySize] = {};
  std::memcpy(entry, object->attributes, 32);
  PutU16LE(entry + kOverrideFlagsAt, uint16_t(kOverrideRange));
  if (GetLevelRange(entry, object->chartId, true)) return -1;
  return AppendEntry(recordId, entry);
}

// Scope 0 sets the base format; another scope updates the live entry of the same level value or
// appends one. The level is resolved before the list is created, so an unknown level leaves the
// store unchanged.
int16_t MergeLevelOverride(const ObjectRecord* object, int16_t recordId, int16_t scope, uint32_t mask) {
  uint8_t candidate[kOverrideEntrySize] = {};
  std::memcpy(candidate, object->attributes, 32);
  PutU32LE(candidate + kOverrideMaskAt, mask);
  if (GetLevelRange(candidate, object->chartId, false)) return -1;
  if (PWStatus s = CreateList(recordId)) return s;
  int32_t count = 0;
  const int32_t offset = FindList(recordId, &count);
  if (!offset) return kStatusNotFound;
  const double level = GetF64LE(candidate + kOverrideLowAt);
  if (scope == 0) {
    uint8_t* header = Entry(offset, 0);
    // Only the 32 format bytes are replaced, because the flags and the entry count further on must
    // survive.
    std::memcpy(header, candidate, 32);
    PutU16LE(header + kOverrideFlagsAt, uint16_t(GetI16LE(header + kOverrideFlagsAt) & ~kOverrideHeaderNoBase));
    // Every live override gives up the groups now formatted for all levels, whatever its level.
    for (int32_t n = 1; n < count; ++n) {
      uint8_t* e = Entry(offset, n);
      if (!Live(e)) continue;
      // With a new mask of 0x5, an entry masked 0x40000005 keeps only 0x40000000 and is removed,
      // while one masked 0x7 keeps 0x2 and stays live.
      const uint32_t kept = GetU32LE(e + kOverrideMaskAt) & ~(mask & ~kMaskKeepBit);
      PutU32LE(e + kOverrideMaskAt, kept);
      if (!(kept & ~kMaskKeepBit))
        PutU16LE(e + kOverrideFlagsAt, uint16_t(GetI16LE(e + kOverrideFlagsAt) | kOverrideRemoved));
    }
    return -1;
  }
  for (int32_t n = 1; n < count; ++n) {
    uint8_t* e = Entry(offset, n);
    if (!Live(e) || !NearlyEqual(GetF64LE(e + kOverrideLowAt), level)) continue;
    ApplyByMask(e, object->attributes, mask);
    PutU32LE(e + kOverrideMaskAt, GetU32LE(e + kOverrideMaskAt) | mask);
    return -1;
  }
  return AppendEntry(recordId, candidate);
}

int16_t RouteElementFormat(int16_t chartId, const ObjectRecord* object, uint32_t mask, int16_t scope) {
  const int16_t id = int16_t(std::abs(int32_t(object->elementId)));
  if (IsLevelFormatId(id)) {
    // Must come first, since the list and the level values are both reached through the current
    // chart's store.
    if (PWStatus s = SetCurrentChart(chartId)) return s;
    return MergeLevelOverride(object, id, scope, mask);
  }
  if (id == 68 || id == 245) {
    if (!(mask & kOverrideBandGroups)) return -1;
    if (PWStatus s = SetCurrentChart(chartId)) return s;
    return AppendBandOverride(object, id);
  }
  if (id == 21) {
    if (PWStatus s = SetCurrentChart(chartId)) return s;
    // The type can be read only after the switch, so a return of 0 here leaves chartId as the
    // current chart.
    const int16_t type = CurrentChart().chartType;
    if ((type != 75 && type != 76) || !(mask & kOverrideBandGroups)) return 0;
    return AppendBandOverride(object, id);
  }
  return 0;
}

int16_t FindBandOverride(void* format, int16_t band, int16_t recordId) {
  uint8_t range[kOverrideEntrySize] = {};
  if (GetLevelRange(range, band, true)) return 0;
  const double lo = GetF64LE(range + kOverrideLowAt), hi = GetF64LE(range + kOverrideHighAt);
  if (!(hi > lo)) return 0;
  int32_t count = 0;
  const int32_t offset = FindList(recordId, &count);
  if (!offset) return 0;
  double best = 0;
  int32_t kept = 0;
  for (int32_t n = 1; n < count; ++n) {
    const uint8_t* e = Entry(offset, n);
    if (!Live(e) || !(GetI16LE(e + kOverrideFlagsAt) & kOverrideRange)) continue;
    const double f = GetF64LE(e + kOverrideLowAt), t = GetF64LE(e + kOverrideHighAt);
    if (!(f <= hi && t >= lo)) continue;
    // The share of the band that is covered: for a band from 10 to 20, an override from 14 to 30
    // gives (20 - 14) / 10 = 0.6 and qualifies, while one from 10 to 15 gives exactly 0.5 and does
    // not.
    const double share = (std::min(t, hi) - std::max(f, lo)) / (hi - lo);
    if (share >= best) best = share, kept = n;
  }
  if (!(best > 0.5) || !kept) return 0;
  const uint8_t* e = Entry(offset, kept);
  if (e[0] == 1) return 0;
  uint8_t* out = static_cast<uint8_t*>(format);
  std::memcpy(out, e, 32);
  out[12] &= uint8_t(~0x1);
  return 1;
}

int16_t ApplyLevelOverride(void* format, int16_t level, int16_t recordId) {
  uint8_t value[kOverrideEntrySize] = {};
  if (GetLevelRange(value, level, false)) return 0;
  int32_t count = 0;
  const int32_t offset = FindList(recordId, &count);
  if (!offset) return 0;
  uint8_t* out = static_cast<uint8_t*>(format);
  const uint8_t* header = Entry(offset, 0);
  // The base goes in first, so that the level's own entry can then replace just the groups in its
  // mask.
  if (!(GetI16LE(header + kOverrideFlagsAt) & kOverrideHeaderNoBase)) std::memcpy(out, header, 32);
  const double v = GetF64LE(value + kOverrideLowAt);
  for (int32_t n = 1; n < count; ++n) {
    const uint8_t* e = Entry(offset, n);
    if (!Live(e) || !NearlyEqual(GetF64LE(e + kOverrideLowAt), v)) continue;
    uint8_t source[32];
    std::memcpy(source, e, sizeof source);
    ApplyByMask(out, source, GetU32LE(e + kOverrideMaskAt));
    // One match is enough, as MergeLevelOverride updates a live entry of the same value instead of
    // adding a second.
    break;
  }
  return 1;
}

void RemapOverrideColours(Handle store, int16_t recordId, const void* colourMap, OverrideColourRemap remap) {
  if (!store || !*store || !remap) return;
  const int32_t offset = KeyedStoreFind(store, 0, recordId);
  if (offset <= 0) return;
  const int32_t room = KeyedStoreSize(store, 0, recordId) / kOverrideEntrySize;
  if (room < 1) return;
  const double stored = GetF64LE(*store + offset + kOverrideHighAt);
  const int32_t count = std::isfinite(stored) ? int32_t(std::clamp(stored, 1.0, double(room))) : 1;
  for (int32_t n = 1; n < count; ++n) {
    uint8_t attributes[32];
    uint8_t* e = reinterpret_cast<uint8_t*>(*store + KeyedStoreFind(store, 0, recordId) + n * kOverrideEntrySize);
    if (!Live(e)) continue;
    std::memcpy(attributes, e, sizeof attributes);
    remap(attributes, colourMap);  // may move memory
    // The address from before the callback may be stale, so the entry is looked up again; the
    // callback itself works on a local copy for the same reason.
    e = reinterpret_cast<uint8_t*>(*store + KeyedStoreFind(store, 0, recordId) + n * kOverrideEntrySize);
    std::memcpy(e, attributes, sizeof attributes);
  }
}

int16_t IsOverrideRecord(int16_t recordId) {
  const int16_t id = int16_t(std::abs(int32_t(recordId)));
  return id == 68 || id == 122 || id == 123 || id == 128 || id == 136 || id == 245 ? 1 : 0;
}

// Turns the 1 or 0 of FindBandOverride into the status a fill lookup returns.
PWStatus BandOverrideFill(void* fill, int16_t level, int16_t kind) {
  return FindBandOverride(fill, level, kind) ? kStatusOK : kStatusNoLevelTableFill;
}

// The lookup reads the chart that is current when it runs, not the one current at installation.
void InstallElementOverrides() { SetLevelTableFillLookup(BandOverrideFill); }

int16_t HasMouseMoved(Point) { return 0; }
void IgnoreZoomRequest(GrafPtr, int16_t) {}
int16_t EndMouseTracking() { return 1; }

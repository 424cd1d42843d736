/*
 * Brings a chart's stored settings up to the current store version. UpgradeChartSettings makes the
 * store the current one, decides from the chart record and the version record whether there is
 * work, and hands over to Upgrade, which runs the conversions in a fixed order. Record 1 passes
 * through them as a single Record1 copy, and its Store method writes both the store and the
 * current chart's copy. For versions up to 32, ConvertSeriesAndErrorBars gathers facts in a
 * Conversion, and ConvertScripts turns them into script step switches, so that order matters. The
 * new version number is written last.
 */
#include "chart/chart_settings_upgrade.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_build.h"
#include "chart/chart_script_steps.h"
#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/engine/overlay_state.h"
#include "chart/series_fill.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

constexpr int16_t kChartRecordId = 1;
// Byte offset of chartFlags in record 1. The overlay's chart record is read and written at the
// same offset.
constexpr int32_t kFlagsAt = 4;

constexpr uint32_t kErrorBarsFlag = 0x40;
constexpr uint32_t kPercentFlag = 0x400;
constexpr uint32_t kLinesFlag = 0x1000;
constexpr uint32_t kXYDataFlag = 0x10000;
constexpr uint32_t kKeepNonPositiveFlag = 0x200000;
constexpr uint32_t kUpgradedBarFlag = 0x400000;
constexpr uint32_t kLabelStepFlag = 0x40000000;

constexpr int16_t kOldRecordA = 124, kOldRecordB = 125, kOldRecordC = 126;
constexpr int16_t kOldRecordTag = 1009;

bool OneOf(int16_t type, std::initializer_list<int16_t> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Record 1 as the upgrade works on it: read through the settings store, written back whole and
// into the engine's copy.
struct Record1 {
  uint8_t bytes[kChartRecord1Size] = {};
  uint32_t Flags() const { return GetU32LE(bytes + kFlagsAt); }
  void SetFlags(uint32_t f) { PutU32LE(bytes + kFlagsAt, f); }
  // SetChartRecord answers -1 when it had to create the record, so only a status above kStatusOK
  // is a failure. Success always comes back as kStatusOK, which lets callers test the result with
  // a plain if. The current chart's copy changes only after the store has accepted the bytes.
  PWStatus Store() {
    const PWStatus s = SetChartRecord(kChartRecordId, 0, 0, bytes, sizeof bytes);
    if (s > kStatusOK) return s;
    std::memcpy(CurrentChart().record1, bytes, sizeof bytes);
    return kStatusOK;
  }
};

// The positive keys of a block (its records) and the negative ones (nested blocks).
std::vector<int16_t> KeysOf(Handle store, int32_t block) {
  std::vector<int16_t> keys;
  // The walk moves on from the key it is given, so the lowest possible key is looked up by itself
  // first.
  int16_t key = -32768;
  if (KeyedStoreFind(store, block, key)) keys.push_back(key);
  while (KeyedStoreNextKey(store, block, &key)) keys.push_back(key);
  return keys;
}

// Calls edit(record, nested) on every record of the family block id, a nested block's records
// with nested set. The record's bytes go back only when edit answers true. Offsets are found
// afresh around each write, as a write can move the blocks after it.
template <typename Edit>
PWStatus EditFamily(Handle store, int16_t id, int32_t size, Edit edit) {
  const int32_t family = KeyedStoreFind(store, 0, id);
  if (!family) return kStatusOK;
  // The keys are collected before any record is edited, so the writes below can't disturb the
  // walk.
  for (int16_t key : KeysOf(store, family)) {
    if (key == 0) continue;
    const bool nested = key < 0;
    // A nested block's offset is relative to the block that holds it, hence the sums with family
    // here and with at below.
    const int32_t inner = nested ? KeyedStoreFind(store, family, key) : 0;
    const std::vector<int16_t> members = nested ? KeysOf(store, family + inner) : std::vector<int16_t>{key};
    for (int16_t member : members) {
      if (member <= 0) continue;
      const int32_t at = KeyedStoreFind(store, 0, id);
      const int32_t block = nested ? at + KeyedStoreFind(store, at, key) : at;
      const int32_t have = KeyedStoreSize(store, block, member);
      // Zero-filled and never shorter than size, so edit can reach every offset below size even in
      // a short record. With size 52, a 44-byte record is written back as 52 bytes, while a
      // 60-byte one keeps all 60.
      std::vector<uint8_t> record(size_t(std::max(have, size)), 0);
      if (KeyedStoreGet(store, block, member, record.data(), int32_t(record.size()))) return kStatusChartNoBlock;
      // For a nested record, member is the key inside the nested block, not the negative key of
      // that block.
      if (!edit(record.data(), nested, member)) continue;
      if (PWStatus s = KeyedStorePut(store, block, member, record.data(), int32_t(record.size()))) return s;
    }
  }
  return kStatusOK;
}

// A record read for one of the conversion's tests: the settings store's defaults when missing,
// zeros when there are none.
void ReadForTest(int16_t id, void* buffer, int32_t length) {
  // A status of -1 means the buffer holds defaults, which are kept. A failed read leaves the
  // buffer untouched, so without the clearing a caller that reuses one buffer for several records
  // would test the previous record's value.
  if (GetChartRecord(id, 0, 0, buffer, length) > kStatusOK) std::memset(buffer, 0, size_t(length));
}

// Works on a script the caller has already loaded; the caller also saves and disposes it.
PWStatus SwitchStep(int32_t bits, int32_t mask, int16_t type, Handle script, int16_t step) {
  return SetScriptStepEnabled(bits, mask, type, 0, script, step);
}

// A step of the type's own script; a type without a script has none to switch.
PWStatus SwitchOwnStep(int32_t value, int32_t mask, int16_t type, int16_t step) {
  // Loaded only to learn whether the type has a script. The handle is released at once and the
  // switch is made with a null script argument.
  Handle script = GetChartScript(type, false, false);
  if (!script) return kStatusOK;
  pwml_DisposeHandle(script);
  return SetScriptStepEnabled(value, mask, type, 0, nullptr, step);
}

// What ConvertScripts needs to know about the old records. An overlayType of 0 means no overlay,
// and bit n - 1 of seriesMask stands for key n.
struct Conversion {
  int16_t overlayType = 0;
  uint32_t seriesMask = 0;
  int32_t errorBarFlags = 0;
};

PWStatus ConvertSeriesAndErrorBars(Handle store, Conversion* c) {
  if (PWStatus s = EditFamily(store, -100, 20, [&](uint8_t* r, bool, int16_t series) {
        PutU32LE(r + 16, 0xFFFFFFFFu);
        // EditFamily passes only keys above 0, so the shift stays within 0 to 30. Key 3 with a
        // nonzero first word sets bit 2, mask 0x4.
        if (series < 32 && GetI32LE(r) != 0) c->seriesMask |= 1u << (series - 1);
        return true;
      }))
    return s;
  for (int16_t id : {int16_t(-115), int16_t(-110)}) {
    if (PWStatus s = EditFamily(store, id, 328, [&](uint8_t* r, bool nested, int16_t) {
          PutU32LE(r + 316, 1842);
          PutU32LE(r + 320, 0);
          // Both values contain bit 0, the one ConvertScripts tests; a nested record adds bit 2.
          c->errorBarFlags |= nested ? 5 : 1;
          return true;
        }))
      return s;
  }
  return kStatusOK;
}

// Puts the smaller value of each axis range first, so a range stored as 100 to 0 becomes 0 to 100,
// and sets axisId to the record's key. Nested records are not written back.
PWStatus OrderAxisRanges(Handle store) {
  return EditFamily(store, kAxisRecordId, int32_t(sizeof(AxisRecord)), [](uint8_t* r, bool nested, int16_t key) {
    if (nested) return false;
    AxisRecord axis;
    std::memcpy(&axis, r, sizeof axis);
    axis.axisId = key;
    const double low = std::min(axis.startValue, axis.endValue), high = std::max(axis.startValue, axis.endValue);
    axis.startValue = low;
    axis.endValue = high;
    std::memcpy(r, &axis, sizeof axis);
    return true;
  });
}

// The options that now live in the signs of script steps: the base bit (1) and the overlay bit
// (2) of each.
PWStatus ConvertScripts(int16_t type, Record1* record1, const Conversion& c) {
  uint8_t overlay[kChartRecord1Size] = {};
  const bool hasOverlay = c.overlayType != 0;
  if (hasOverlay) ReadForTest(kOverlayChartRecordId, overlay, sizeof overlay);
  const uint32_t flags = record1->Flags(), overlayFlags = GetU32LE(overlay + kFlagsAt);
  uint8_t overlayRecord[kOverlayRecordSize] = {};
  ReadForTest(kOverlayRecordId, overlayRecord, sizeof overlayRecord);
  // Clamped to 1 to 32 so that the shifts by first - 1 below stay within 0 to 31, whatever the
  // record holds.
  const int16_t first = std::clamp<int16_t>(GetI16LE(overlayRecord + 6), 1, 32);
  uint8_t a[60], b[60];
  uint8_t word[4];
  auto bits = [](bool base, bool over) { return int32_t((base ? 1 : 0) | (over ? 2 : 0)); };

  struct Step {
    int16_t step;
    int32_t bits;
  };
  std::vector<Step> steps;
  steps.push_back({12, bits(flags & kLinesFlag, hasOverlay && (overlayFlags & kLinesFlag))});
  ReadForTest(297, word, 4);
  const bool b11 = GetU32LE(word) & 1;
  ReadForTest(312, word, 4);
  steps.push_back({11, bits(b11, hasOverlay && (GetU32LE(word) & 1))});
  // Splits the series at the overlay's first one. With first 3 and mask 0b1101 (keys 1, 3 and 4),
  // the base keeps 0b0001 and the overlay gets 0b11, so step 13 receives both bits. Without an
  // overlay the whole mask counts for the base.
  const uint32_t below = hasOverlay ? c.seriesMask & ((1u << (first - 1)) - 1) : c.seriesMask;
  steps.push_back({13, bits(below != 0, hasOverlay && (c.seriesMask >> (first - 1)) != 0)});
  ReadForTest(187, word, 2);
  const bool b15 = GetI16LE(word) & 3;
  ReadForTest(299, word, 2);
  steps.push_back({15, bits(b15, hasOverlay && (GetI16LE(word) & 3))});
  // Inverted, as is step 29 below: the bit is given when the flag is clear. The hasOverlay test
  // matters here, since the zeroed flags of an absent overlay would otherwise read as set.
  steps.push_back({22, bits(!(flags & 0x10), hasOverlay && !(overlayFlags & 0x10))});
  const bool baseBars = (c.errorBarFlags & 1) || (flags & kErrorBarsFlag);
  // As the conversion has it: the overlay's bit also follows the base's error bars.
  const bool overlayBars = hasOverlay && (baseBars || (overlayFlags & kErrorBarsFlag));
  steps.push_back({23, bits(baseBars, overlayBars)});
  ReadForTest(76, a, sizeof a);
  ReadForTest(243, b, sizeof b);
  const bool base24 = GetI16LE(a + 20) != 1, overlay24 = hasOverlay && GetI16LE(b + 20) != 1;
  steps.push_back({24, bits(base24, overlay24)});
  steps.push_back({29, bits(!(flags & 0x2000), hasOverlay && !(overlayFlags & 0x2000))});

  // Error bars and step 24 are mirrored in the chart flags, so records and script agree. Bits are
  // only added here, and the caller's Record1 is updated too.
  uint32_t f = flags;
  if (baseBars) f |= kErrorBarsFlag;
  if (base24) f |= kLabelStepFlag;
  record1->SetFlags(f);
  if (PWStatus s = record1->Store()) return s;
  if (hasOverlay) {
    uint32_t of = overlayFlags;
    if (overlayBars) of |= kErrorBarsFlag;
    if (overlay24) of |= kLabelStepFlag;
    PutU32LE(overlay + kFlagsAt, of);
    if (PWStatus s = SetChartRecord(kOverlayChartRecordId, 0, 0, overlay, sizeof overlay); s > kStatusOK) return s;
  }

  // A type without a script of its own keeps its options in its records alone.
  if (Handle script = GetChartScript(type, false, false)) {
    // Errors are held in s rather than returned at once, so that the script handle is disposed on
    // the failing paths as well.
    PWStatus s = kStatusOK;
    for (const Step& step : steps)
      if (s == kStatusOK) s = SwitchStep(step.bits, 1, type, script, step.step);
    if (s == kStatusOK) s = SaveChartScript(script, type, false);
    pwml_DisposeHandle(script);
    if (s) return s;
  }
  if (!hasOverlay) return kStatusOK;
  Handle script = GetChartScript(c.overlayType, false, false);
  if (!script) return kStatusOK;
  PWStatus s = FilterOverlayScript(script);
  // The same list serves the overlay's script, this time with mask 2 to pick the overlay bits.
  for (const Step& step : steps)
    if (s == kStatusOK) s = SwitchStep(step.bits, 2, c.overlayType, script, step.step);
  if (s == kStatusOK) s = SaveChartScript(script, c.overlayType, true);
  pwml_DisposeHandle(script);
  return s;
}

// Each conversion tests the version the store came with, so an old store passes through all that
// apply to its type. Flag changes accumulate in record1, and later tests see what earlier ones
// set.
PWStatus Upgrade(Handle store, int16_t version) {
  CurrentChartState& cc = CurrentChart();
  Record1 record1;
  if (GetChartRecord(kChartRecordId, 0, 0, record1.bytes, sizeof record1.bytes) > kStatusOK) return kStatusChartNoBlock;
  const int16_t type = GetI16LE(record1.bytes);
  cc.chartType = type;

  if (version == 0) {
    if (OneOf(type, {9, 26, 27, 28})) record1.SetFlags(record1.Flags() | kXYDataFlag);
    std::memset(record1.bytes + kChartRecord1Size - 8, 0, 8);
    if (PWStatus s = record1.Store()) return s;
  }
  if (PWStatus s = UpgradeRecordsByVersion(store, version)) return s;
  if (version <= 4 && OneOf(type, {1, 4, 18, 64})) {
    record1.SetFlags(record1.Flags() | kUpgradedBarFlag);
    if (PWStatus s = record1.Store()) return s;
  }
  // The limits differ by type: at version 6, type 3 still gets the flag but type 20 does not.
  if ((version <= 5 && type == 20) || (version <= 6 && OneOf(type, {3, 14, 56, 57, 58, 59, 60}))) {
    record1.SetFlags(record1.Flags() | kLinesFlag);
    if (PWStatus s = record1.Store()) return s;
    if (PWStatus s = SwitchOwnStep(int32_t(record1.Flags()), int32_t(kLinesFlag), type, 12)) return s;
  }
  if (version <= 6)
    if (PWStatus s = EditFamily(store, -45, 52, [](uint8_t* r, bool, int16_t) {
          PutU32LE(r + 44, 0);
          PutU32LE(r + 48, 0);
          return true;
        }))
      return s;
  // Has no version test, so it applies to any store that isn't current. Only when both flags are
  // set is the second one cleared.
  if (OneOf(type, {17, 18, 72, 73}) && (record1.Flags() & kPercentFlag) && (record1.Flags() & kKeepNonPositiveFlag)) {
    record1.SetFlags(record1.Flags() & ~kKeepNonPositiveFlag);
    if (PWStatus s = record1.Store()) return s;
  }
  if (version <= 7 && type == 41) {
    record1.SetFlags(record1.Flags() | 0x10);
    if (PWStatus s = record1.Store()) return s;
    if (PWStatus s = SwitchOwnStep(int32_t(record1.Flags()), 0x10, type, 22)) return s;
  }
  if (version <= 8 && type == 11) {
    uint8_t r95[32] = {};
    // A missing record 95 comes back as its defaults with -1, so the write below then creates it
    // with only the double at byte 16 changed.
    if (GetChartRecord(95, 0, 0, r95, sizeof r95) > kStatusOK) return kStatusChartNoBlock;
    const double half = 50;
    std::memcpy(r95 + 16, &half, sizeof half);
    if (PWStatus s = SetChartRecord(95, 0, 0, r95, sizeof r95); s > kStatusOK) return s;
  }
  if (version <= 30) {
    if (PWStatus s = UpgradeChartSettingsV30()) return s;
    if (PWStatus s = WriteDefaultListRecord(kColourListRecordId)) return s;
    if (PWStatus s = WriteDefaultListRecord(kPatternListRecordId)) return s;
  }
  if (KeyedStoreFind(store, 0, kOldRecordA)) {
    uint8_t head[2] = {};
    if (KeyedStoreGet(store, 0, kOldRecordA, head, sizeof head)) return kStatusChartNoBlock;
    // The tag in the first record decides for all three: with it they stay, without it each one
    // present is deleted and the root block trimmed.
    if (GetI16LE(head) != kOldRecordTag) {
      for (int16_t id : {kOldRecordA, kOldRecordB, kOldRecordC})
        if (KeyedStoreFind(store, 0, id))
          if (PWStatus s = KeyedStoreDelete(store, 0, id)) return s;
      KeyedStoreTrim(store, 0, false);
    }
  }
  if (version <= 32) {
    Conversion c;
    uint8_t overlayRecord[kOverlayRecordSize] = {};
    ReadForTest(kOverlayRecordId, overlayRecord, sizeof overlayRecord);
    c.overlayType = GetI16LE(overlayRecord + 4);
    // Must come before ConvertScripts, which reads the series mask and error bar flags collected
    // here.
    if (PWStatus s = ConvertSeriesAndErrorBars(store, &c)) return s;
    if (OneOf(type, {45, 46, 53})) {
      uint8_t r282[80] = {};
      if (GetChartRecord(282, 0, 0, r282, sizeof r282) > kStatusOK) return kStatusChartNoBlock;
      PutU16LE(r282, 256);
      PutU32LE(r282 + 68, 3686);
      PutU32LE(r282 + 72, 0);
      if (PWStatus s = SetChartRecord(282, 0, 0, r282, sizeof r282); s > kStatusOK) return s;
    }
    if (PWStatus s = OrderAxisRanges(store)) return s;
    if (PWStatus s = ConvertScripts(type, &record1, c)) return s;
  }
  // Written only once everything above has succeeded, so a run that stops early leaves the old
  // version number and a later call starts again from that version.
  uint8_t current[2];
  PutU16LE(current, uint16_t(kStoreVersion));
  return KeyedStorePut(store, 0, kStoreVersionRecordId, current, sizeof current);
}

}  // namespace

PWStatus UpgradeRecordsByVersion(Handle, int16_t) { return kStatusOK; }

PWStatus UpgradeChartSettingsV30() { return kStatusOK; }

PWStatus UpgradeChartSettings(Handle store, int16_t) {
  if (!store || !*store) return kStatusChartUpgradeFailed;
  // Set before anything else because GetChartRecord and SetChartRecord work on the current store,
  // not on a store passed to them.
  CurrentChart().store = store;
  uint8_t head[2] = {};
  const PWStatus read = KeyedStoreGet(store, 0, kChartRecordId, head, sizeof head);
  // A store without a chart record has nothing to convert. It counts as success and gets no
  // version record, as do the three types below.
  if (read == kStatusNotFound) return kStatusOK;
  if (read != kStatusOK) return kStatusChartUpgradeFailed;
  const int16_t type = GetI16LE(head);
  if (type == 12 || type == 13 || type == 15) return kStatusOK;
  // A current store is read only, so that reading and saving a chart leaves its bytes alone.
  uint8_t stored[2] = {};
  const PWStatus versionRead = KeyedStoreGet(store, 0, kStoreVersionRecordId, stored, sizeof stored);
  if (versionRead != kStatusOK && versionRead != kStatusNotFound) return kStatusChartUpgradeFailed;
  // A store without a version record counts as version 0, the oldest, and so meets every version
  // limit in Upgrade.
  const int16_t version = versionRead == kStatusOK ? GetI16LE(stored) : 0;
  if (version == kStoreVersion) return kStatusOK;
  if (CreateDirtyRecord() > kStatusOK) return kStatusChartUpgradeFailed;
  // Callers see a single failure code, whichever conversion failed.
  return Upgrade(store, version) > kStatusOK ? kStatusChartUpgradeFailed : kStatusOK;
}

/*
 * Turns a chart from one type number into another by editing its settings store. ChangeChartType
 * drives the work: it exchanges the axis keys if the orientation turns, rewrites the chart flags
 * and record 1, puts the chart's entry back in the chart list, reloads the chart, and then adjusts
 * axis and element records. That order matters, because the swap decision reads the old type from
 * the current chart state, while the later record reads need the new type in place for their
 * defaults. Which types get which treatment is held in sets of type ranges, tested by one helper.
 */
#include "chart/chart_type_change.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_script_steps.h"
#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/engine/overlay_state.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

// A set of chart types 1 to 76 as ranges.
struct TypeRange {
  // Both ends are inside the range, so {26, 28} covers 26, 27 and 28, and a single type is written
  // with the same number twice.
  int16_t first, last;
};
using TypeSet = std::initializer_list<TypeRange>;

bool In(TypeSet set, int16_t type) {
  for (const TypeRange& r : set)
    if (type >= r.first && type <= r.last) return true;
  return false;
}

// What the table does with one flag for the listed types, and with every other type.
enum class Rule {
  // The Set and Clear halves force a bit whatever it was before; the Keep halves let the chart's
  // own choice survive. A flag under kKeepListedClearOthers can therefore be lost here but never
  // switched on.
  kSetListedClearOthers,
  kClearListedSetOthers,
  kKeepListedClearOthers,
  kClearListedKeepOthers,
  kSetListedKeepOthers,
};

struct FlagRule {
  uint32_t flag;
  Rule rule;
  TypeSet types;
};

// Shared by the 0x40 row of the flag table and TypeKeepsErrorBars, so the chart flag and the error
// bar records are decided by the same types. A type added here changes both.
constexpr TypeSet kErrorBarTypes = {{3, 3}, {9, 9}, {14, 14}, {26, 28}, {55, 55}, {57, 60}, {75, 76}};

// One row per flag, each touching its own bit, so the order of the rows does not matter. A flag
// without a row passes through unchanged.
const FlagRule kFlagTable[] = {
    {0x1, Rule::kSetListedClearOthers, {{4, 4}, {17, 18}, {65, 66}, {69, 69}, {72, 73}}},
    {0x10, Rule::kClearListedSetOthers, {{3, 3}, {9, 10}, {14, 14}, {20, 20}, {22, 22}, {26, 26}, {41, 41},
                                         {55, 55}, {61, 61}, {75, 76}}},
    {0x20, Rule::kClearListedKeepOthers, {{13, 13}}},
    {0x40, Rule::kKeepListedClearOthers, kErrorBarTypes},
    {0x80, Rule::kSetListedClearOthers, {{9, 10}, {16, 16}, {20, 30}, {32, 32}, {39, 39}, {42, 42}, {44, 46},
                                         {50, 50}, {61, 66}, {70, 76}}},
    {0x100, Rule::kSetListedClearOthers, {{16, 16}, {20, 20}, {23, 25}, {29, 30}, {32, 32}, {39, 39}, {45, 46},
                                          {74, 76}}},
    {0x200, Rule::kSetListedClearOthers, {{14, 14}, {61, 61}}},
    {0x800, Rule::kKeepListedClearOthers, {{1, 2}, {17, 18}, {63, 66}, {70, 73}}},
    {0x1000, Rule::kSetListedClearOthers, {{3, 3}, {14, 14}, {27, 28}, {55, 55}, {57, 61}}},
    {0x2000, Rule::kSetListedKeepOthers, {{8, 8}, {24, 25}, {33, 34}, {49, 49}, {53, 54}, {61, 61}}},
    {0x40000, Rule::kSetListedClearOthers, {{27, 28}, {62, 62}}},
    {0x400000, Rule::kSetListedClearOthers, {{1, 1}, {4, 4}, {18, 18}, {64, 64}}},
    {0x800000, Rule::kSetListedClearOthers, {{45, 46}, {74, 74}}},
    {0x10000000, Rule::kSetListedClearOthers, {{68, 69}}},
    {0x20000000, Rule::kSetListedClearOthers, {{68, 69}}},
    {0x80000000u, Rule::kSetListedClearOthers, {{74, 74}}},
};

constexpr TypeSet kHorizontalFamily = {{1, 1}, {17, 17}, {64, 64}, {66, 66}, {71, 71}, {73, 73}};
constexpr TypeSet kVerticalFamily = {{2, 2}, {18, 18}, {63, 63}, {65, 65}, {68, 70}, {72, 72}};
// Types that can stand either way: their orientation is read from chart flag 0x20 and not from the
// type number.
constexpr TypeSet kOrientedByFlag = {{3, 4}, {14, 14}, {55, 55}, {57, 62}};

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kChartFlagErrorBars = 0x40;
// Works in reverse to the other two flags that drive script steps: set means step 22 is off.
constexpr uint32_t kChartFlagNoGuides = 0x10;
constexpr uint32_t kChartFlagStepTwelve = 0x1000;

constexpr uint32_t kAxisValue = 0x4;
// The four bits 0x400, 0x800, 0x1000 and 0x2000 together, so it takes in kAxisFixedStart,
// kAxisFixedEnd and kAxisWasLogarithmic below. Setting or clearing it moves those too.
constexpr uint32_t kAxisValueExtras = 0x3C00;
constexpr uint32_t kAxisCategoryCentred = 0x20000;
constexpr uint32_t kAxisReverseOrder = 0x40000;
constexpr uint32_t kAxisScheduleA = 0x100000;
constexpr uint32_t kAxisScheduleB = 0x200000;
constexpr uint32_t kAxisFixedStart = 0x400;
constexpr uint32_t kAxisFixedEnd = 0x800;
constexpr uint32_t kAxisWasLogarithmic = 0x1000;
constexpr int32_t kAxisWord146 = 146;

constexpr int16_t kTypeTernary = 13;
constexpr int16_t kTypeOldSurface = 14;
constexpr int16_t kTypePie = 11;
constexpr int16_t kTypeDonut = 19;
constexpr int16_t kRecord72 = 72;
constexpr int16_t kOverlayRecord = 108;

uint32_t FlagsOf(const uint8_t* record1) { return GetU32LE(record1 + 4); }

char* AxisIn(void* block, int16_t axis) {
  return static_cast<char*>(block) + kChartRecord1Size + kAxisRecordSize * axis;
}
uint32_t AxisFlags(void* block, int16_t axis) { return GetU32LE(AxisIn(block, axis) + 32); }
void SetAxisFlags(void* block, int16_t axis, uint32_t flags) { PutU32LE(AxisIn(block, axis) + 32, flags); }
bool AxisInUse(void* block, int16_t axis) { return GetI16LE(AxisIn(block, axis) + kAxisInUseOffset) != 0; }
// Edits the flag word inside the block alone; the store sees the change when AdjustAxesForType
// writes the axes back at its end.
void Change(void* block, int16_t axis, uint32_t bits, bool set) {
  const uint32_t f = AxisFlags(block, axis);
  SetAxisFlags(block, axis, set ? (f | bits) : (f & ~bits));
}

// Read, changed by edit and written back; an absent record reads as its defaults and is created.
// A record the chart type has no default for is not there to change.
template <typename Edit>
PWStatus EditRecord(int16_t id, int16_t sub, int32_t size, Edit edit) {
  // The buffer starts as zeros and size must cover every offset that edit touches, since edit gets
  // a bare pointer.
  std::vector<uint8_t> r(size_t(size), 0);
  const PWStatus read = GetChartRecord(id, sub, 0, r.data(), size);
  if (read == kStatusChartNoDefault || read == kStatusChartNoGenericDefault) return kStatusOK;
  // Positive statuses are failures. An absent record is reported by a status that passes this
  // test, and edit is told of it through its second argument.
  if (read > 0) return read;
  edit(r.data(), read == kStatusChartRecordAbsent);
  const PWStatus s = SetChartRecord(id, sub, 0, r.data(), size);
  // Statuses below zero are folded into kStatusOK, which lets callers treat a nonzero result as a
  // failure.
  return s > 0 ? s : kStatusOK;
}

}  // namespace

// Works on the number alone and stores nothing. From flags 0, type 14 gives 0x1200: rows 0x200 and
// 0x1000 list it and set their bits, row 0x10 lists it and clears, and the rest clear or keep
// zero. From 0x40, type 11 gives 0x10: it has no error bars, and row 0x10 sets its bit for types
// it does not list.
uint32_t ApplyTypeFlagTable(uint32_t flags, int16_t chartType) {
  for (const FlagRule& rule : kFlagTable) {
    const bool listed = In(rule.types, chartType);
    switch (rule.rule) {
      case Rule::kSetListedClearOthers: flags = listed ? (flags | rule.flag) : (flags & ~rule.flag); break;
      case Rule::kClearListedSetOthers: flags = listed ? (flags & ~rule.flag) : (flags | rule.flag); break;
      case Rule::kKeepListedClearOthers: if (!listed) flags &= ~rule.flag; break;
      case Rule::kClearListedKeepOthers: if (listed) flags &= ~rule.flag; break;
      case Rule::kSetListedKeepOthers: if (listed) flags |= rule.flag; break;
    }
  }
  return flags;
}

bool TypeKeepsErrorBars(int16_t chartType) { return In(kErrorBarTypes, chartType); }

int16_t OrientationFamily(int16_t chartType) {
  if (In(kHorizontalFamily, chartType)) return 1;
  if (In(kVerticalFamily, chartType)) return 2;
  if (In(kOrientedByFlag, chartType)) return 3;
  return 0;
}

// Compares the current chart's type with the new one, so it must run before the type is changed.
// From type 2 to 17 the family goes from 2 to 1 and the answer is true; from 2 to 18 both are
// family 2 and it is false. A new type of family 0 never swaps, whatever the current one is.
bool NeedsAxisSwap(int16_t newType) {
  const CurrentChartState& cc = CurrentChart();
  const int16_t current = OrientationFamily(cc.chartType);
  const bool horizontalByFlag = (FlagsOf(cc.record1) & kChartFlagHorizontal) != 0;
  switch (OrientationFamily(newType)) {
    case 1: return current == 2 || (current == 3 && !horizontalByFlag);
    case 2:
    case 3: return current == 1 || (current == 3 && horizontalByFlag);
    default: return false;
  }
}

// Changes the current copy of record 1 but does not store it; ChangeChartType does that
// afterwards, together with the new type number.
PWStatus SetChartTypeFlags(int16_t newType) {
  CurrentChartState& cc = CurrentChart();
  const uint32_t flags = ApplyTypeFlagTable(FlagsOf(cc.record1), newType);
  PutU32LE(cc.record1 + 4, flags);
  if (!TypeKeepsErrorBars(newType)) {
    // Clears the first word of the error bar record for axes 1 to 6 and leaves the rest of the
    // record, so its other settings are still there.
    for (int16_t axis = 1; axis <= 6; ++axis) {
      const PWStatus s = EditRecord(kErrorBarRecordId, axis, kErrorBarRecordSize,
                                    [](uint8_t* r, bool) { PutU16LE(r, 0); });
      if (s) return s;
    }
  }
  Handle script = GetChartScript(newType, false, true);
  // A type without a script has no steps to switch, which is not an error.
  if (!script) return kStatusOK;
  SetScriptStepEnabled(int32_t(flags), int32_t(kChartFlagErrorBars), newType, 0, script, 23);
  // Flag 0x10 is turned round before the call: a clear bit passes 1 under mask 1 and enables the
  // step. With flags 0x1200, steps 22 and 12 are on and step 23 is off.
  SetScriptStepEnabled((flags & kChartFlagNoGuides) ? 0 : 1, 1, newType, 0, script, 22);
  SetScriptStepEnabled(int32_t(flags), int32_t(kChartFlagStepTwelve), newType, 0, script, 12);
  const PWStatus s = SaveChartScript(script, newType, false);
  // The script handle belongs to this function and is freed whether or not the save succeeded.
  pwml_DisposeHandle(script);
  return s > 0 ? s : kStatusOK;
}

// Here b is the new type and a the old one. The steps edit the block in sequence and a later one
// may overwrite an earlier one. For type 2, axis 3 loses 0x20000, gains 0x40000 and gives up 0x4,
// which axis 1 takes; for type 1 the two axes trade these roles. Types outside a list keep the bit
// as it was.
PWStatus AdjustAxesForType(int16_t b, void* block, int16_t a) {
  // The steps below edit axis 3 for almost any type, so it needs a real record in the block first.
  // Types 11, 19 and 38 go without.
  if (b != kTypePie && b != kTypeDonut && b != 38 && !AxisInUse(block, 3)) {
    if (PWStatus s = DeclareChartRecord(kAxisRecordId, 3, 0, kAxisRecordSize); s > 0) return s;
    if (PWStatus s = GetChartRecord(kAxisRecordId, 3, 0, AxisIn(block, 3), kAxisRecordSize); s > 0) return s;
  }
  // Taken after axis 3 is loaded and before the first edit, so that the later loop can tell which
  // axis gained or lost 0x4.
  const uint32_t before1 = AxisFlags(block, 1), before3 = AxisFlags(block, 3);
  const bool horizontal = In(kHorizontalFamily, b);

  if (In({{1, 1}, {5, 7}, {17, 17}, {64, 64}, {66, 66}, {71, 71}, {73, 73}}, b)) Change(block, 1, kAxisCategoryCentred, false);
  if (b == 8 || b == 12) Change(block, 1, kAxisCategoryCentred, true);
  if (In({{2, 3}, {5, 5}, {14, 14}, {18, 18}, {57, 63}, {65, 65}, {68, 70}, {72, 72}}, b))
    Change(block, 3, kAxisCategoryCentred, false);
  if (In({{4, 4}, {8, 8}, {10, 10}, {12, 12}, {20, 20}, {55, 55}}, b)) Change(block, 3, kAxisCategoryCentred, true);

  if (In({{2, 2}, {14, 14}, {18, 18}, {55, 55}, {63, 63}, {65, 65}, {68, 70}, {72, 72}}, b))
    Change(block, 3, kAxisReverseOrder, true);
  if (In({{3, 4}, {6, 7}, {10, 10}, {20, 20}, {57, 60}}, b)) Change(block, 3, kAxisReverseOrder, false);
  if (horizontal) Change(block, 1, kAxisReverseOrder, true);

  // Set for type 22 and cleared for the others, so these two bits do not outlast a change away
  // from it.
  Change(block, 3, kAxisScheduleB, b == 22);
  Change(block, 1, kAxisScheduleA, b == 22);

  if (horizontal) {
    Change(block, 3, kAxisValue, true);
    Change(block, 1, kAxisValue, false);
  } else if (In({{2, 4}, {10, 10}, {14, 14}, {20, 20}, {55, 55}, {57, 60}, {63, 63}, {65, 65}, {68, 70}, {72, 72}},
                b)) {
    Change(block, 1, kAxisValue, true);
    Change(block, 3, kAxisValue, false);
  } else if (In({{9, 9}, {22, 22}, {26, 28}, {61, 62}, {75, 76}}, b)) {
    Change(block, 1, kAxisValue, true);
    Change(block, 3, kAxisValue, true);
  }
  // The extra bits follow 0x4 only when it really changes hands. After a key swap, as from type 2
  // to 17, the axis with 0x4 has already moved to number 3, so nothing is gained or lost and its
  // settings survive.
  for (int16_t axis : {int16_t(1), int16_t(3)}) {
    const bool had = ((axis == 1 ? before1 : before3) & kAxisValue) != 0;
    const bool has = (AxisFlags(block, axis) & kAxisValue) != 0;
    if (!had && has) Change(block, axis, kAxisValueExtras, true);
    if (had && !has) {
      Change(block, axis, kAxisValueExtras, false);
      char* word = AxisIn(block, axis) + kAxisWord146;
      // Zero becomes 1 on an axis that gives up 0x4; a value already chosen is kept.
      if (GetI16LE(word) == 0) PutU16LE(word, 1);
    }
  }

  // Going to or from type 13, the axis records are deleted and read again, which yields defaults
  // and replaces the edits made above in the block. Axis 5 is reset only when 13 is the new type.
  // A record that was not there to delete is fine.
  if (b == kTypeTernary || a == kTypeTernary) {
    for (int16_t axis : {int16_t(1), int16_t(3), int16_t(5)}) {
      if (axis == 5 && b != kTypeTernary) continue;
      if (PWStatus s = DeleteChartRecord(kAxisRecordId, axis); s > 0 && s != kStatusNotFound) return s;
      if (PWStatus s = GetChartRecord(kAxisRecordId, axis, 0, AxisIn(block, axis), kAxisRecordSize); s > 0) return s;
    }
  }

  // These are the types that get chart flag 0x1 from the table. A logarithmic value axis becomes
  // linear for them.
  if (In({{4, 4}, {17, 18}, {65, 66}, {69, 69}, {72, 73}}, b)) {
    for (int16_t axis = 1; axis <= kAxisCount; ++axis) {
      if (!AxisInUse(block, axis)) continue;
      const uint32_t f = AxisFlags(block, axis);
      if (!(f & kAxisValue) || !(f & kAxisLogarithmic)) continue;
      AxisRecord r;
      std::memcpy(&r, AxisIn(block, axis), sizeof r);
      r.flags = (f & ~kAxisLogarithmic) | kAxisWasLogarithmic;
      // On a logarithmic axis the limits are exponents: 0 and 3 become 1 and 1000. A limit whose
      // bit is set is left as it is, and an axis that gained 0x4 above has both bits set.
      if (!(f & kAxisFixedStart)) r.startValue = std::pow(10.0, r.startValue);
      if (!(f & kAxisFixedEnd)) r.endValue = std::pow(10.0, r.endValue);
      std::memcpy(AxisIn(block, axis), &r, sizeof r);
    }
  }

  for (int16_t axis : {int16_t(1), int16_t(3), int16_t(5)}) {
    if (!AxisInUse(block, axis)) continue;
    const PWStatus s = SetChartRecord(kAxisRecordId, axis, 0, AxisIn(block, axis), kAxisRecordSize);
    if (s > 0) return s;
  }
  return kStatusOK;
}

PWStatus AdjustRecordsForType(int16_t newType, int16_t oldType) {
  // Deleting and declaring anew makes record 72 start over instead of carrying the old type's
  // content.
  if (In({{1, 2}, {17, 18}, {63, 66}, {68, 73}}, newType)) {
    if (PWStatus s = DeleteChartRecord(kRecord72, 0); s > 0 && s != kStatusNotFound) return s;
    if (PWStatus s = DeclareChartRecord(kRecord72, 0, 0, 4); s > 0) return s;
  }
  constexpr int32_t kElementSize = 40;
  // Bit 0x8 of the word at offset 32: 0x1B becomes 0x13.
  auto clearBit8 = [](uint8_t* r, bool) { PutU32LE(r + 32, GetU32LE(r + 32) & ~0x8u); };
  if (oldType == kTypeOldSurface) {
    const int16_t keys[][2] = {{-3, 3}, {-3, 1}, {-4, 3}, {-4, 1}};
    for (const auto& k : keys) {
      // Leaving type 14, the bit is cleared only where the chart had no record of its own; a
      // stored record is written back unchanged.
      const PWStatus s = EditRecord(k[0], k[1], kElementSize, [](uint8_t* r, bool absent) {
        if (absent) PutU32LE(r + 32, GetU32LE(r + 32) & ~0x8u);
      });
      if (s) return s;
    }
  }
  if (newType == 10 || newType == kTypeOldSurface || newType == 20) {
    if (PWStatus s = EditRecord(-3, 3, kElementSize, clearBit8)) return s;
    if (newType == kTypeOldSurface)
      if (PWStatus s = EditRecord(-3, 1, kElementSize, clearBit8)) return s;
  }
  if (newType == kTypeTernary) {
    const int16_t keys[][2] = {{-6, 3}, {-6, 1}, {-4, 3}, {-4, 1}};
    for (const auto& k : keys)
      if (PWStatus s = EditRecord(k[0], k[1], kElementSize, [](uint8_t* r, bool) { PutU32LE(r + 32, 0); })) return s;
  }
  if (newType == kTypeDonut && oldType == kTypePie) {
    for (int16_t point = 1; point <= CurrentChart().pointCount; ++point) {
      uint8_t r[44];
      // Points without a stored record are skipped, so none are created for them; the others have
      // the words at 36 and 40 zeroed.
      if (GetChartRecord(-33, point, 0, r, sizeof r) != kStatusOK) continue;
      PutU32LE(r + 36, 0);
      PutU32LE(r + 40, 0);
      if (PWStatus s = SetChartRecord(-33, point, 0, r, sizeof r); s > 0) return s;
    }
  }
  // An overlay does not survive the change of type.
  if (GetOverlayChartType() != 0)
    if (PWStatus s = DeleteChartRecord(kOverlayRecord, 0); s > 0 && s != kStatusNotFound) return s;
  return kStatusOK;
}

PWStatus SwapChartAxes() { return SwapAxisRecords(); }

PWStatus ChangeChartType(int16_t chartId, int16_t newType) {
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  CurrentChartState& cc = CurrentChart();
  const int16_t oldType = cc.chartType;
  Handle oldStore = nullptr;
  // The exchange is made on copies, 1 with 3 and then 2 with 4, and the old store stays whole
  // until the chart list names the new one.
  if (NeedsAxisSwap(newType)) {
    Handle once = CopyStoreSwappingKeys(cc.store, 1, 3);
    if (!once) return kStatusChartNoBlock;
    Handle twice = CopyStoreSwappingKeys(once, 2, 4);
    pwml_DisposeHandle(once);
    if (!twice) return kStatusChartNoBlock;
    oldStore = cc.store;
    cc.store = twice;
  }
  // Until the entry names the new store, a failure puts the old one back.
  auto fail = [&](PWStatus s) {
    if (oldStore) {
      pwml_DisposeHandle(cc.store);
      cc.store = oldStore;
    }
    SetCurrentChartId(-1);
    return s;
  };
  if (PWStatus s = SetChartTypeFlags(newType)) return fail(s);
  cc.chartType = newType;
  PutU16LE(cc.record1, uint16_t(newType));
  uint8_t record1[kChartRecord1Size];
  std::memcpy(record1, cc.record1, sizeof record1);
  if (PWStatus s = SetChartRecord(1, 0, 0, record1, sizeof record1); s > 0) return fail(s);

  // The turning point: once this put succeeds, the entry owns the new store and later failures are
  // returned without going back to the old type.
  cc.entry.store = ToSlot(cc.store);
  if (PWStatus s = KeyedStorePut(cc.chartList, 0, chartId, &cc.entry, sizeof cc.entry)) return fail(s);
  // With no chart current, the next call loads this one afresh, and the adjustments below work on
  // the new type.
  SetCurrentChartId(-1);
  PWStatus status = SetCurrentChart(chartId);
  if (status == kStatusOK) {
    std::vector<uint8_t> block(kChartAndAxisBlockSize, 0);
    if (!GetChartAndAxisRecords(block.data(), chartId)) status = kStatusNotFound;
    if (status == kStatusOK) status = AdjustAxesForType(newType, block.data(), oldType);
    if (status == kStatusOK) status = AdjustRecordsForType(newType, oldType);
  }
  // Freed even when an adjustment failed, because the entry no longer refers to it.
  if (oldStore) pwml_DisposeHandle(oldStore);
  return status;
}

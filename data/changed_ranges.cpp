/*
 * Collects changed cell ranges in one shared list and finds the charts whose data they meet.
 * Ranges of a sheet that meet or adjoin a noted one are merged as they arrive. FlagChangedCharts
 * compares the list with the charts' data ranges in the document's settings store, and either
 * marks the matching charts or only reports the first match. A flush marks and then empties the
 * list; the notify calls do the same first, then use the empty list to ask about one range alone.
 */
#include "data/changed_ranges.h"

#include <algorithm>
#include <cstring>

#include "core/keyed_store.h"
#include "data/chart_store_services.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

FillHandleControl gChangeList;

constexpr int32_t kRegenerateBit = 0x1;
constexpr uint16_t kWholeSheetData = 0x10;
constexpr int32_t kRangeEntriesAt = 8;
constexpr int32_t kRangeEntrySize = 24;
constexpr int16_t kFirstChartKey = int16_t(0x8001);

struct Change {
  int16_t sheet;
  CellRect rect;
};

// Reads change records and the entries of a chart's range list alike, so the two layouts must stay
// the same: sheet at byte 0, rectangle from byte 8.
Change ReadChange(const char* p) {
  return {GetI16LE(p), {GetI32LE(p + 8), GetI32LE(p + 12), GetI32LE(p + 16), GetI32LE(p + 20)}};
}

void WriteRect(char* p, const CellRect& r) {
  PutU32LE(p + 8, uint32_t(r.top));
  PutU32LE(p + 12, uint32_t(r.left));
  PutU32LE(p + 16, uint32_t(r.bottom));
  PutU32LE(p + 20, uint32_t(r.right));
}

char* ChangeAt(int32_t i) { return *gChangeList.handle + gChangeList.head + kChangeRecordSize * i; }

// Neighbours count too, corners included: columns 0 to 2 and 3 to 4 touch. The sums are 64-bit
// because adding 1 to an edge at the int32 limit would overflow.
bool MeetsOrTouches(const CellRect& n, const CellRect& l) {
  return int64_t(n.left) <= int64_t(l.right) + 1 && int64_t(n.right) >= int64_t(l.left) - 1 &&
         int64_t(n.top) <= int64_t(l.bottom) + 1 && int64_t(n.bottom) >= int64_t(l.top) - 1;
}

bool Overlap(const CellRect& a, const CellRect& b) {
  return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}

// The first record that touches grows to the box around both. Cells (0, 0) and (1, 1) become a 2 x
// 2 box, so the list may cover unchanged cells but keeps covering the noted ones. The grown record
// is not merged with others it now meets.
PWStatus NoteChange(int16_t sheet, const CellRect& rect) {
  if (!gChangeList.handle) {
    if (PWStatus s = InitDataChangeList()) return s;
  }
  const int32_t n = FillHandleCount(&gChangeList);
  for (int32_t i = 0; i < n; ++i) {
    char* p = ChangeAt(i);
    Change c = ReadChange(p);
    if (c.sheet != sheet || !MeetsOrTouches(rect, c.rect)) continue;
    c.rect.top = std::min(c.rect.top, rect.top);
    c.rect.left = std::min(c.rect.left, rect.left);
    c.rect.bottom = std::max(c.rect.bottom, rect.bottom);
    c.rect.right = std::max(c.rect.right, rect.right);
    WriteRect(p, c.rect);
    return kStatusOK;
  }
  char record[kChangeRecordSize] = {};
  PutU16LE(record, uint16_t(sheet));
  WriteRect(record, rect);
  return AppendFillHandle(&gChangeList, record, kChangeRecordSize);
}

bool AnyChangeOfSheet(int16_t sheet) {
  const int32_t n = FillHandleCount(&gChangeList);
  for (int32_t i = 0; i < n; ++i)
    if (GetI16LE(ChangeAt(i)) == sheet) return true;
  return false;
}

bool AnyChangeMeets(int16_t sheet, const CellRect& rect) {
  const int32_t n = FillHandleCount(&gChangeList);
  for (int32_t i = 0; i < n; ++i) {
    const Change c = ReadChange(ChangeAt(i));
    if (c.sheet == sheet && Overlap(c.rect, rect)) return true;
  }
  return false;
}

// Whether a data-range list record meets a change; the entries are bounded by the record.
bool RangeListMeets(Handle store, int32_t at, int32_t size) {
  if (size < 2) return false;
  int32_t count = GetI16LE(*store + at);
  // Cuts the stored count to the whole entries present: 60 bytes have room for (60 - 8) / 24 = 2.
  // Sizes 2 to 7 give 0, and a negative count skips the loop.
  const int32_t room = (size - kRangeEntriesAt) / kRangeEntrySize;
  if (count > room) count = room;
  for (int32_t i = 0; i < count; ++i) {
    const Change entry = ReadChange(*store + at + kRangeEntriesAt + kRangeEntrySize * i);
    if (AnyChangeMeets(entry.sheet, entry.rect)) return true;
  }
  return false;
}

void EmptyList() {
  if (gChangeList.handle) ResetFillHandle(&gChangeList);
}

}  // namespace

PWStatus InitDataChangeList() {
  DisposeFillHandle(&gChangeList);
  if (!NewFillHandle(&gChangeList, kChangeListBlock)) return kStatusOutOfMemory;
  return kStatusOK;
}

void DisposeDataChangeList() { DisposeFillHandle(&gChangeList); }

const FillHandleControl& DataChangeList() { return gChangeList; }

PWStatus NoteChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn) {
  return NoteChange(sheetId, {0, firstColumn, kWholeColumnLastRow, lastColumn});
}

PWStatus NoteChangedRect(int16_t sheetId, const CellRect& rect) { return NoteChange(sheetId, rect); }

// When flagging, it marks the matching charts and returns 0. Otherwise it marks nothing and
// returns at the first match, with the key of the range list or 1 for a chart on whole-sheet data.
int16_t FlagChangedCharts(int16_t flagging) {
  Handle store = GetDocSettingsStore();
  if (!store || !gChangeList.handle) return 0;
  int16_t key = kFirstChartKey;
  while (KeyedStoreNextKey(store, 0, &key) != 0) {
    if (KeyedStoreKind(store, 0, key) == 0) continue;
    const int32_t block = KeyedStoreFind(store, 0, key);
    if (!block) continue;
    const int32_t r1 = KeyedStoreFind(store, block, 1);
    if (!r1) continue;
    char record1[12] = {};
    KeyedStoreGet(store, block, 1, record1, sizeof record1);
    // A marked chart needs no second mark, but a query still tests it, as it may use the range all
    // the same.
    if (flagging && (GetU16LE(record1 + 2) & kRegenerateBit)) continue;

    int16_t match = 0;
    if (GetU16LE(record1 + 8) & kWholeSheetData) {
      if (AnyChangeOfSheet(GetI16LE(record1 + 10))) match = 1;
    } else {
      int16_t rangeKey = 1;
      while (int32_t at = KeyedStoreNextKey(store, block, &rangeKey)) {
        if (RangeListMeets(store, block + at, KeyedStoreSize(store, block, rangeKey))) {
          match = rangeKey;
          break;
        }
      }
    }
    if (!match) continue;
    if (!flagging) return match;

    PutU16LE(record1 + 2, uint16_t(GetU16LE(record1 + 2) | kRegenerateBit));
    const int32_t size1 = KeyedStoreSize(store, block, 1);
    // Only the two flag bytes are written back, in place; the size test ensures that the record
    // reaches that far.
    if (size1 >= 4) std::memcpy(*store + block + r1 + 2, record1 + 2, 2);
    if (Handle chartStore = FindChartStore(int16_t(-key))) MarkChartDirty(chartStore);
  }
  return 0;
}

namespace {

// Earlier changes are marked and cleared first, because left in the list they would answer for the
// new range. No chart is marked for the new range itself, and the list ends empty.
int16_t Notify(int16_t sheet, const CellRect& rect) {
  if (FillHandleCount(&gChangeList) > 0) {
    FlagChangedCharts(1);
    EmptyList();
  }
  NoteChange(sheet, rect);
  const int16_t used = FlagChangedCharts(0);
  EmptyList();
  return used;
}

}  // namespace

int16_t NotifyChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn) {
  return Notify(sheetId, {0, firstColumn, kWholeColumnLastRow, lastColumn});
}

int16_t NotifyChangedRect(int16_t sheetId, const CellRect& rect) { return Notify(sheetId, rect); }

int16_t FlushDataChanges() {
  FlagChangedCharts(1);
  EmptyList();
  return 1;
}

// Removes one record per call, so a sheet with several separate ranges needs calls until 0 comes
// back.
int16_t ForgetSheetChange(int16_t sheetId) {
  const int32_t n = FillHandleCount(&gChangeList);
  for (int32_t i = 0; i < n; ++i) {
    if (GetI16LE(ChangeAt(i)) != sheetId) continue;
    std::memmove(ChangeAt(i), ChangeAt(i + 1), size_t(kChangeRecordSize) * (n - i - 1));
    // Both totals must follow the move, or the old last record would still be counted.
    gChangeList.count -= 1;
    gChangeList.used -= kChangeRecordSize;
    return 1;
  }
  return 0;
}

// Asking has a side effect: through Notify, changes noted earlier are marked on their charts and
// leave the list.
int16_t IsRangeUsedByCharts(int16_t sheetId, const CellRect& range) {
  return Notify(sheetId, range) != 0 ? 1 : 0;
}

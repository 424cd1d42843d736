/*
 * Walks an axis's tick list, entry by entry, out of the current chart's keyed store. StartTickList
 * comes first and fixes the axis, the filters and the entry count; NextTick then advances the
 * looper's counters, while TickEntryAt, FirstTick and LastTick read by index without moving the
 * walk. Each read looks the list up afresh, so the looper keeps an offset and no pointer.
 */
#include "chart/engine/tick_looper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kEntrySize = int32_t(sizeof(TickListEntry));

bool IsAxisExchangingType(int16_t type) { return type == 16 || type == 23 || type == 25 || type == 29; }

// The entries the list really holds, at most its header's count; -1 without a list.
int32_t ListEntries(TickListLooper* looper) {
  Handle store = CurrentChart().tickStore;
  if (!store) return -1;
  const int32_t offset = KeyedStoreFind(store, 0, looper->axis);
  if (offset <= 0) return -1;
  looper->listOffset = offset;
  const int32_t size = KeyedStoreSize(store, 0, looper->axis);
  if (size < kTickListHeaderSize) return 0;
  // Whole entries the stored bytes have room for; a larger header count is cut down to it, so no
  // read runs past the list.
  const int32_t room = (size - kTickListHeaderSize) / kEntrySize;
  // The looper's positions are 16-bit: it walks the first 32,767 entries of a longer list.
  const int32_t count = std::min<int32_t>(pwbytes::GetU16LE(*store + offset), INT16_MAX);
  return count < room ? count : room;
}

bool ReadEntry(TickListLooper* looper, int32_t index, TickListEntry* entry) {
  const int32_t entries = ListEntries(looper);
  // The list may have shrunk or gone (entries is then -1) since StartTickList, so both counts are
  // tested.
  if (index < 0 || index >= entries || index >= looper->entryCount) return false;
  Handle store = CurrentChart().tickStore;
  std::memcpy(entry, *store + looper->listOffset + kTickListHeaderSize + index * kEntrySize, sizeof *entry);
  return true;
}

}  // namespace

PWStatus StartTickList(TickListLooper* looper, int16_t options, int16_t axis, int16_t step, int16_t first,
                       int16_t period) {
  *looper = TickListLooper{};
  if (IsAxisExchangingType(CurrentChart().chartType)) axis = axis == 3 ? 1 : axis == 1 ? 3 : 5;
  looper->options = options;
  looper->axis = axis;
  looper->firstTaken = first;
  looper->step = step;
  looper->period = period;
  const int32_t entries = ListEntries(looper);
  if (entries < 0) {
    const PWStatus e = CurrentChart().tickStore ? KeyedStoreError : kStatusOK;
    return e ? e : kStatusNotFound;
  }
  looper->entryCount = int16_t(entries);
  return kStatusOK;
}

int16_t NextTick(TickListLooper* looper, TickListEntry* entry) {
  const int16_t period = looper->period > 1 ? looper->period : 1;
  while (looper->nextIndex < looper->entryCount) {
    const int16_t index = looper->nextIndex++;
    TickListEntry e;
    if (!ReadEntry(looper, index, &e)) return -1;
    const bool major = e.flags & kTickMajor;
    if (!(looper->options & (major ? kTickLoopMajor : kTickLoopMinor))) continue;
    // Counts entries of the selected kinds, not list positions.
    if (looper->seen < looper->firstTaken) {
      ++looper->seen;
      continue;
    }
    ++looper->seen;
    if (looper->countdown > 0) {
      --looper->countdown;
      continue;
    }
    // With step 2 one selected entry is taken and the next two are passed over.
    looper->countdown = looper->step > 0 ? looper->step : 0;
    const int16_t position = looper->periodPosition;
    looper->periodPosition = int16_t((position + 1) % period);
    // The period thins what the step leaves: step 1 and period 2 return the selected entries 0, 4,
    // 8.
    if (position != 0) continue;
    // These two tests go by list position and come after the counters have moved, so an entry left
    // out here still uses up its turn.
    if (index == 0 && (looper->options & kTickLoopSkipFirst)) continue;
    if (index == looper->entryCount - 1 && (looper->options & kTickLoopSkipLast)) continue;
    if (entry) *entry = e;
    return index;
  }
  return -1;
}

void RestartTickList(TickListLooper* looper) {
  looper->nextIndex = 0;
  looper->seen = 0;
  looper->countdown = 0;
  looper->periodPosition = 0;
}

int16_t TickEntryAt(TickListLooper* looper, TickListEntry* entry, int16_t index) {
  TickListEntry e{};
  const bool found = ReadEntry(looper, index, &e);
  if (entry) *entry = found ? e : TickListEntry{};
  return found ? index : int16_t(-1);
}

int16_t FirstTick(TickListLooper* looper, TickListEntry* entry) { return TickEntryAt(looper, entry, 0); }

int16_t LastTick(TickListLooper* looper, TickListEntry* entry) {
  // An empty list asks for index -1, which ReadEntry refuses.
  return TickEntryAt(looper, entry, int16_t(looper->entryCount - 1));
}

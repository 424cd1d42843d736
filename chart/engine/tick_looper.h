#pragma once
// A walk over the tick list of an axis in the current chart's tick store, taking the major or
// minor entries or both, after a number of first entries, at a step and a period, and leaving out
// the list's first or last entry on request.
#include <cstdint>

#include "chart/engine/tick_lists.h"
#include "core/status.h"

inline constexpr int16_t kTickLoopSkipFirst = 1;
inline constexpr int16_t kTickLoopSkipLast = 2;
inline constexpr int16_t kTickLoopMajor = 4;
inline constexpr int16_t kTickLoopMinor = 8;

// In memory only. The list is found again by its axis at every read, since the store may move.
struct TickListLooper {
  int16_t options = 0;
  int16_t axis = 0;
  int16_t countdown = 0;       // entries still to skip before the next one taken
  int16_t seen = 0;            // selected entries passed so far
  int16_t periodPosition = 0;  // of the taken entries, 0 is returned
  int16_t entryCount = 0;
  int32_t listOffset = 0;  // where the list was last found in the store
  int16_t firstTaken = 0;  // selected entries skipped before the first one taken
  int16_t step = 0;
  int16_t period = 0;
  int16_t nextIndex = 0;
};

// For the 3D chart types 16, 23, 25 and 29 axis 3 reads list 1, axis 1 list 3 and any other
// list 5. Without a list: the store's error (2003).
PWStatus StartTickList(TickListLooper* looper, int16_t options, int16_t axis, int16_t step, int16_t first,
                       int16_t period);
// The index (from 0) of the entry returned, -1 at the end of the list.
int16_t NextTick(TickListLooper* looper, TickListEntry* entry);
void RestartTickList(TickListLooper* looper);
// The index of the entry copied, -1 (the entry zeroed) when there is none.
int16_t TickEntryAt(TickListLooper* looper, TickListEntry* entry, int16_t index);
int16_t FirstTick(TickListLooper* looper, TickListEntry* entry);
int16_t LastTick(TickListLooper* looper, TickListEntry* entry);

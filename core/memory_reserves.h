#pragma once
// Three spare blocks kept against running out of memory: emptied one by one so the current
// operation can finish, and memory-hungry work refused while any is missing.
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr Size kMemoryReserveBytes = 20480;
// What the core asks the heap to make room for when it compacts on its own: what one call of
// the grow-zone procedure gives back, one reserve.
inline constexpr Size kGrowZoneBytes = kMemoryReserveBytes;

void InitMemoryReserves();
// Reallocates emptied reserves, third first; answers the new memory state (0 all present).
int16_t RestoreMemoryReserves();
// 0 when n bytes can be had, -1 when not even the reserves make room.
int16_t MakeMemoryAvailable(Size n);
// Non-zero while a reserve is missing after an attempt to restore it.
int16_t MemoryIsLow();
// The grow-zone procedure of the Toolbox heap; nothing installs it here.
int32_t GrowZoneProc(Size bytesNeeded);
// Gives the reserves back, so that the core can be started again in one process.
void DisposeMemoryReserves();

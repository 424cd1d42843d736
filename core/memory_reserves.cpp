/*
 * Holds three spare blocks and a state from 0 to 3 that says how many, counted from the first,
 * have been given up. GrowZoneProc empties the next one and raises the state;
 * RestoreMemoryReserves refills from the third down and lowers it. That opposite order keeps the
 * missing reserves at the front, which the state relies on.
 */
#include "core/memory_reserves.h"

#include "core/utilities.h"

namespace {

Handle gReserves[3] = {nullptr, nullptr, nullptr};
int16_t gMemoryState = 0;
int16_t gLastEmptied = 0;

void SetState(int16_t state) {
  gMemoryState = state;
  gLastEmptied = state;
}

bool ReservePresent(int i) { return gReserves[i] && *gReserves[i]; }

bool RefillReserve(int i) {
  if (ReservePresent(i)) return true;
  if (!gReserves[i]) {
    gReserves[i] = pwml_NewHandle(kMemoryReserveBytes);
    return gReserves[i] != nullptr;
  }
  pwml_ReallocateHandle(gReserves[i], kMemoryReserveBytes);
  return pwml_MemError() == noErr && *gReserves[i];
}

// PWML keeps no grow-zone root handle, so no reserve is ever the block being grown.
Handle GrowZoneRoot() { return nullptr; }

}  // namespace

void InitMemoryReserves() {
  for (Handle& reserve : gReserves) reserve = pwml_NewHandle(kMemoryReserveBytes);
  SetState(0);
}

int16_t RestoreMemoryReserves() {
  for (int i = 2; i >= 0; --i) {
    if (!RefillReserve(i)) {
      // Failing at index i means reserves 0 to i count as missing: a failure at the second gives
      // state 2.
      SetState(int16_t(i + 1));
      return gMemoryState;
    }
  }
  SetState(0);
  return 0;
}

int16_t MakeMemoryAvailable(Size n) {
  if (n < 1) return 0;
  if (gMemoryState > 1 && RestoreMemoryReserves() > 1) return -1;
  // Goes round at most twice, since the second time the first reserve is already empty.
  for (;;) {
    if (pwml_CompactMem(n) >= n) return 0;
    pwml_PurgeMem(n);
    if (pwml_MemError() == noErr) return 0;
    if (pwml_CompactMem(n) >= n) return 0;
    if (!ReservePresent(0)) return -1;
    pwml_EmptyHandle(gReserves[0]);
    SetState(1);
  }
}

int16_t MemoryIsLow() { return gMemoryState != 0 ? RestoreMemoryReserves() : 0; }

int32_t GrowZoneProc(Size) {
  const Handle root = GrowZoneRoot();
  for (Handle reserve : gReserves)
    if (root && reserve == root) return 0;
  if (gMemoryState >= 3) return 0;
  // The state doubles as the index of the next reserve to empty.
  const int next = gMemoryState;
  if (gReserves[next]) pwml_EmptyHandle(gReserves[next]);
  SetState(int16_t(next + 1));
  return 1;
}

void DisposeMemoryReserves() {
  for (Handle& reserve : gReserves) {
    // An emptied reserve has no block, which the checked disposal refuses.
    if (reserve) pwml_DisposeHandle(reserve);
    reserve = nullptr;
  }
  SetState(0);
}

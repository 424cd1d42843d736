/*
 * Keeps the lock mask and the tools flag in two file-local variables; locks are not counted, so
 * one unlock undoes several.
 */
#include "app/command_locks.h"

namespace {
uint32_t gLockMask = 0;
BOOL gToolsEnabled = FALSE;
}  // namespace

uint32_t LockCommands(uint32_t mask) { return gLockMask |= mask; }
void UnlockCommands(uint32_t mask) { gLockMask &= ~mask; }
uint32_t GetDisabledUIFeatures() { return gLockMask; }

BOOL SetToolsEnabled(BOOL enabled) { return gToolsEnabled = enabled; }
BOOL AreToolsEnabled() { return gToolsEnabled; }

/*
 * Keeps one process-wide mask and derives each lock rule from it; a group counts as locked as soon
 * as one of its bits is set.
 */
#include "core/command_locks.h"

namespace {
uint32_t gLockMask = 0;
BOOL gToolsEnabled = FALSE;

bool Any(uint32_t bits) { return (gLockMask & bits) != 0; }
}  // namespace

uint32_t LockCommands(uint32_t mask) { return gLockMask |= mask; }
// Locks are not counted: one call clears the bits however often they were set.
void UnlockCommands(uint32_t mask) { gLockMask &= ~mask; }
uint32_t GetDisabledUIFeatures() { return gLockMask; }

bool GeneralCommandsLocked() { return Any(kLockDocumentCommands); }
// With a mask of 0xFF this is false although GeneralCommandsLocked is true, because the third byte
// is clear.
bool BackgroundCommandsLocked() { return Any(kLockDocumentCommands) && Any(kLockOutsideBackground); }
bool DataSheetCommandsLocked() { return Any(kLockDataSheetCommands); }
bool BackgroundOrDataCommandsLocked() { return BackgroundCommandsLocked() || DataSheetCommandsLocked(); }
bool NewDocumentLocked() { return Any(kLockDocumentCommands) && Any(kLockStartupPending); }
bool PreferencesLocked() { return BackgroundCommandsLocked() && Any(kLockStartupPending); }

BOOL SetToolsEnabled(BOOL enabled) { return gToolsEnabled = enabled; }
BOOL AreToolsEnabled() { return gToolsEnabled; }

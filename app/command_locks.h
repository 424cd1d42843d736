#pragma once
// The application-wide command locks: each set bit of one mask disables a group of commands
// while a long modal state lasts (the low byte: the document commands; bit 0x10000000 while the
// start-up dialog is pending). Start-up sets every bit. The tools-enabled flag sits beside it.
#include <cstdint>

#include "platform/win32/types.h"

inline constexpr uint32_t kLockDocumentCommands = 0xFF;
inline constexpr uint32_t kLockStartupPending = 0x10000000;

// ORs mask into the lock mask; answers the new mask.
uint32_t LockCommands(uint32_t mask);
// Clears the bits of mask.
void UnlockCommands(uint32_t mask);
// The lock mask as the update handlers read it.
uint32_t GetDisabledUIFeatures();

// Stores the flag and answers it.
BOOL SetToolsEnabled(BOOL enabled);
BOOL AreToolsEnabled();

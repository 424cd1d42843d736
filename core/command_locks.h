#pragma once
// The application-wide command locks: each set bit of one mask disables a group of commands
// while a long modal state lasts (the low byte: the document commands; the second byte: the data
// sheet's; the third byte clear while a page background is edited; bit 0x10000000 while the
// start-up dialog is pending). Start-up sets every bit. The tools-enabled flag sits beside it.
#include <cstdint>

#include "platform/win32/types.h"

inline constexpr uint32_t kLockDocumentCommands = 0xFF;
inline constexpr uint32_t kLockDataSheetCommands = 0xFF00;
inline constexpr uint32_t kLockOutsideBackground = 0xFF0000;
inline constexpr uint32_t kLockStartupPending = 0x10000000;

// ORs mask into the lock mask; answers the new mask.
uint32_t LockCommands(uint32_t mask);
// Clears the bits of mask.
void UnlockCommands(uint32_t mask);
// The lock mask as the update handlers read it.
uint32_t GetDisabledUIFeatures();

// The rules the update handlers test, each true when its commands are off now.
// Documents, views, canvases, charts and frames.
bool GeneralCommandsLocked();
// The commands that stay usable while a page background is edited.
bool BackgroundCommandsLocked();
// The data sheet's commands.
bool DataSheetCommandsLocked();
// Commands off under either of the two rules before.
bool BackgroundOrDataCommandsLocked();
// The new-document command: back as soon as the start-up dialog is answered.
bool NewDocumentLocked();
// The preferences: usable while a background is edited and once the start-up dialog is answered.
bool PreferencesLocked();

// Stores the flag and answers it.
BOOL SetToolsEnabled(BOOL enabled);
BOOL AreToolsEnabled();

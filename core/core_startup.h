#pragma once
// The core under the Toolbox emulation: the counted start-up and shutdown of the emulation, the
// core's table handles, and the debug log that start-up reports to.
#include <cstdint>
#include <functional>

#include "toolbox/pwml.h"

// The Toolbox reference count behind the core; the core's start-up sequence itself is the object
// engine's (objects/core_init.h), which adds its steps to this namespace.
namespace CPWQTML {
// Takes one reference on the Toolbox emulation; the first starts it (throwing the user
// exception when that fails). Returns the count as it was before.
int32_t Initialize();
}  // namespace CPWQTML

// Gives one reference back; the one that brings the count from 1 stops the font manager and
// leaves the count at -1. Returns the count as it was before.
int32_t ToolboxShutdown();

// The core's debug log: the text carries its own line end. Logging is switched off in this
// system, so nothing is written; a sink set by a test sees every text.
void DebugLog(const char* text);

// pwml_GetResource, with the 16-bit words of 'COLL' and 'acur' resources put in machine order.
Handle GetResourceSwapped(ResType type, int16_t id);
// The in-place repair of one loaded resource of those two types.
void SwapResourceWords(ResType type, Handle resource);

// The five core table handles that the preferences code loads and the teardown disposes: the
// pattern table (10-byte entries), the tables of settings records 293 and 294, and the dash
// table (7-byte entries); the symbol table is the fifth.
extern Handle gPatternTable;
extern Handle gSettingsTable293;
extern Handle gSettingsTable294;
extern Handle gDashTable;

namespace pwcore {

// The Toolbox reference count, for the program's status line and tests.
int32_t ToolboxStartCount();
// Tests put the count back between cases.
void SetToolboxStartCount(int32_t count);

// The first reference starts the emulation through this; nil restores pwml_Initialize(1), which
// is skipped while the emulation already runs (it is never stopped inside the process).
using ToolboxStarter = std::function<int16_t()>;
void SetToolboxStarter(ToolboxStarter starter);

using DebugLogSink = std::function<void(const char* text)>;
void SetDebugLogSink(DebugLogSink sink);
bool DebugLogSinkInstalled();  // false while the least form stands
// True once DebugLog was first called.
bool DebugLogInitialised();

}  // namespace pwcore

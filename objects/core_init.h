#pragma once
// The fixed sequence of core initialisation steps with its statuses, and the core teardown. They
// bring up and dispose of the drawing and object engines as well as the core, so they stand with
// the highest layer they start.
#include <functional>

#include "core/core_startup.h"
#include "core/status.h"

// Statuses of CPWQTML::PWCoreInit.
inline constexpr PWStatus kStatusCoreInitUnknown = 22000;
inline constexpr PWStatus kStatusCoreInitMemory = 22001;
inline constexpr PWStatus kStatusCoreInitUserException = 22002;
inline constexpr PWStatus kStatusCoreInitSKey = 22003;

namespace CPWQTML {
// 0, or 22000 to 22003.
PWStatus PWCoreInit();
}  // namespace CPWQTML

// Saves the preferences and disposes of what the core start-up made.
void PWCoreExit();

namespace pwcore {

// Called before each start-up step with the step's log name; it may throw to fail the step.
using CoreInitStepHook = std::function<void(const char* step)>;
void SetCoreInitStepHook(CoreInitStepHook hook);
bool CoreInitStepHookInstalled();  // false while the least form stands

}  // namespace pwcore

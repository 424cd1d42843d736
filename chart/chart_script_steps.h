#pragma once
// Single steps of a chart's scripts switched on or off or moved against the data steps, and the
// exchange of a chart's axes, as the canvas's chart commands ask for them. Without a script
// given, the type's script of the current chart is loaded and, when changed, saved back.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

// The data steps: ids 10 to 22, either sign.
inline constexpr int32_t kFirstDataStep = 10;
inline constexpr int32_t kLastDataStep = 22;

// Gives the last step whose id has the absolute value step the positive sign when value & mask
// is non-zero, else the negative one. part 0 the main script, 1 the overlay's. 0, 1 without a
// script, or the save's status.
PWStatus SetScriptStepEnabled(int32_t value, int32_t mask, int16_t chartType, int16_t part, Handle script,
                              int16_t step);
// The main script's step, and with an overlay type also the flag in record 117 and the step of
// the overlay's script.
PWStatus SetStepEnabledInBothParts(int32_t value, int32_t mask, int16_t step, int16_t chartType,
                                         int16_t overlayType);
// The step whose opcode is exactly opcode goes just behind the last data step (or the step after
// it, within the script), or, behind, two places before the first data step (or before step 7
// when the axis lines come first; 0 near the head). 0 when it already stands on that side, 1
// when the step or the data steps are missing. A move in the main script also switches the
// overlay part's grid tag steps (28 with record 4 or 3) on or off.
PWStatus MoveStepInFrontOfData(Handle script, int16_t chartType, int16_t part, int16_t opcode);
PWStatus MoveStepBehindData(Handle script, int16_t chartType, int16_t part, int16_t opcode);
// The step at from taken out and put at to; 1 when either index lies outside the script.
PWStatus MoveScriptStep(Handle script, int32_t from, int32_t to);
// The canvas's commands: forward in front of the data, else behind it.
PWStatus MoveScriptStep(Handle script, int16_t chartType, int16_t part, int16_t step, bool forward);
// Gives every step 28 of the stored overlay script whose record is a, or b when b is not 0, the
// positive sign when enable is set, else the negative one, and stores the script again; 1 when the
// chart has no overlay script.
PWStatus SetOverlayTagSteps(int16_t recordA, int16_t recordB, bool enable);
// Whether the last step whose opcode is exactly opcode stands behind the last data step.
bool IsStepInFrontOfData(Handle script, int16_t chartType, int16_t part, int16_t opcode);
// The same as 1 or 0, for the canvas's commands.
int16_t GetScriptStepPosition(Handle script, int16_t chartType, int16_t part, int16_t step);
// 1 when the step stands after the first data step, else 0.
int16_t IsScriptStepAfterFirstData(Handle script, int16_t chartType, int16_t part, int16_t step);

// Exchanges axes 1 and 3 and axes 2 and 4 in every axis-keyed record of the current chart and
// the overlay's two secondary axis flags; 0, or 4022 when a copy cannot be made.
PWStatus SwapAxisRecords();

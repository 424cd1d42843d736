#pragma once
// The chart script interpreter: runs the counted steps of a chart script in order, each step
// naming one building operation by its opcode with up to four integer arguments, and stops at the
// first step that fails. The declaration steps (opcode 0) declare the type's records instead.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kScriptLastOpcode = 29;
inline constexpr uint32_t kChartFlagHorizontalBars = 0x20;
inline constexpr uint32_t kChartFlagNoFrame = 0x4000;

// One building operation of the step table. The interpreter hands each the arguments its opcode
// takes (a step argument, the horizontal value or the bar direction); unused ones are 0.
using ScriptStepProc = PWStatus (*)(int32_t first, int32_t second);
ScriptStepProc GetScriptStep(int32_t opcode);
// A test may stand its own operation in for an opcode (nil: the step does nothing).
void SetScriptStep(int32_t opcode, ScriptStepProc proc);
void ResetScriptSteps();

// 0 when every declaration succeeds or without a handle; else the first failing status.
PWStatus DeclareScriptStepRecords(Handle script);
// 1 when the type has no script; else 0 after declaring (single statuses are not passed on).
PWStatus DeclareTypeScriptRecords(int16_t type, Boolean overlay);
PWStatus RunChartScript(Handle script);
// 1 when the type has no script; else the run's status.
PWStatus RunTypeScript(int16_t type, Boolean overlay);
// The same, telling whether the type had a script (a failing step may answer 1 as well).
PWStatus RunTypeScript(int16_t type, Boolean overlay, bool* hadScript);

using AxisProc = PWStatus (*)(int16_t axis, int16_t value);
// Calls proc for every axis record of the current chart in ascending order; the first non-zero
// status, else 0 (also without an axis block).
PWStatus ForEachAxis(AxisProc proc, int16_t value);
PWStatus MakeAllAxisTickLabels(int16_t horizontal);
PWStatus MakeOneAxisTitle(int16_t axis, int16_t value);
// Step 27: the depth walls along axes 3 and 1 of a chart drawn with depth.
PWStatus MakeDepthWalls();

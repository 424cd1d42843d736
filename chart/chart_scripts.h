#pragma once
// Chart scripts: the build steps of a chart type, run in order by the script interpreter. A
// chart keeps its own copies in family -319 of its settings store, keyed by type (base script)
// or type + 0x4000 (overlay script), so that single steps can be switched per chart; without a
// copy, a script resource or the built-in table gives the script.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kChartScriptFamily = -319;
inline constexpr int16_t kOverlayScriptKey = 0x4000;
inline constexpr int16_t kOverlayTailScript = 200;
inline constexpr int32_t kScriptEndOpcode = -1;  // ends a built-in array, never counted
inline constexpr int32_t kScriptDeclareOpcode = 0;

#pragma pack(push, 1)
struct ChartScriptStep {
  int32_t opcode;  // negative: switched off
  int32_t args[4];
};
#pragma pack(pop)
static_assert(sizeof(ChartScriptStep) == 20 && offsetof(ChartScriptStep, args) == 4);

// A ChartScript handle: int32 count, then count steps.
inline constexpr int32_t kChartScriptHeader = 4;
inline constexpr int32_t ChartScriptSize(int32_t count) { return kChartScriptHeader + 20 * count; }
int32_t ChartScriptCount(Handle script);
ChartScriptStep ChartScriptStepAt(Handle script, int32_t index);

// A new script handle for the type (the caller disposes it), or nil. With prepare, a script that
// did not come from the chart's own copies is made ready for the chart (the overlay variant
// filtered) and stored in it.
Handle GetChartScript(int16_t type, Boolean overlay, Boolean prepare);
// 0 stored; 1 without a script or when the family block cannot be made; else the store's error.
PWStatus SaveChartScript(Handle script, int16_t type, Boolean overlay);
// The built-in steps of the type, ended by a step with opcode -1; nil for a type without one.
const ChartScriptStep* GetBuiltInChartScript(int16_t type);
// The overlay copy under the highest key above 0x4000, with its type; nil when there is none.
Handle GetStoredOverlayScript(int16_t* type);
// Keeps the data steps (opcodes 10 to 22 either sign) and steps 23 and 24, then appends the
// overlay tail script.
PWStatus FilterOverlayScript(Handle script);

#include "chart/chart_script_steps.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/overlay_state.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

// The script to work on: the caller's, or the type's own copy loaded here.
class ScriptInUse {
 public:
  ScriptInUse(Handle given, int16_t chartType, int16_t part)
      : script_(given), own_(!given), type_(chartType), overlay_(part != 0) {
    if (own_) script_ = GetChartScript(chartType, overlay_, true);
  }
  ~ScriptInUse() {
    if (own_ && script_) pwml_DisposeHandle(script_);
  }
  ScriptInUse(const ScriptInUse&) = delete;
  ScriptInUse& operator=(const ScriptInUse&) = delete;
  Handle get() const { return script_; }
  PWStatus Save() const { return own_ ? SaveChartScript(script_, type_, overlay_) : kStatusOK; }

 private:
  Handle script_;
  bool own_;
  int16_t type_;
  Boolean overlay_;
};

std::vector<ChartScriptStep> Steps(Handle script) {
  std::vector<ChartScriptStep> steps(size_t(ChartScriptCount(script)));
  for (size_t i = 0; i < steps.size(); ++i) steps[i] = ChartScriptStepAt(script, int32_t(i));
  return steps;
}

bool IsDataStep(const ChartScriptStep& s) {
  const int32_t id = std::abs(s.opcode);
  return id >= kFirstDataStep && id <= kLastDataStep;
}

int32_t Find(const std::vector<ChartScriptStep>& steps, int32_t id) {
  for (size_t i = 0; i < steps.size(); ++i)
    if (std::abs(steps[i].opcode) == id) return int32_t(i);
  return -1;
}

void WriteSteps(Handle script, const std::vector<ChartScriptStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    char* at = *script + kChartScriptHeader + 20 * i;
    pwbytes::PutU32LE(at, uint32_t(steps[i].opcode));
    for (int a = 0; a < 4; ++a) pwbytes::PutU32LE(at + 4 + 4 * a, uint32_t(steps[i].args[a]));
  }
}

}  // namespace

PWStatus SetScriptStepEnabled(int32_t value, int32_t mask, int16_t chartType, int16_t part, Handle script,
                              int16_t step) {
  ScriptInUse in(script, chartType, part);
  Handle h = in.get();
  if (!h || !*h) return kStatusNoChartScript;
  const int32_t id = std::abs(int32_t(step));
  for (int32_t i = ChartScriptCount(h) - 1; i >= 0; --i) {
    char* at = *h + kChartScriptHeader + 20 * i;
    const int32_t opcode = pwbytes::GetI32LE(at);
    if (std::abs(opcode) != id) continue;
    pwbytes::PutU32LE(at, uint32_t((value & mask) ? id : -id));
    return in.Save();
  }
  return kStatusOK;
}

PWStatus SetScriptStepEnabledWithOverlay(int32_t value, int32_t mask, int16_t step, int16_t chartType,
                                         int16_t overlayType) {
  PWStatus s = SetScriptStepEnabled(value, mask, chartType, 0, nullptr, step);
  if (!overlayType) return s;
  uint8_t overlay[kChartRecord1Size];
  const PWStatus read = GetChartRecord(kOverlayChartRecordId, 0, 0, overlay, sizeof overlay);
  if (read == 0 || read == -1) {
    uint32_t flags = pwbytes::GetU32LE(overlay + 4);
    flags = (value & mask) ? flags | uint32_t(mask) : flags & ~uint32_t(mask);
    pwbytes::PutU32LE(overlay + 4, flags);
    SetChartRecord(kOverlayChartRecordId, 0, 0, overlay, sizeof overlay);
  }
  if (PWStatus o = SetScriptStepEnabled(value, mask, overlayType, 1, nullptr, step)) s = o;
  return s;
}

namespace {

// The overlay part ends with tag steps that bring the grid's objects to its front; they follow the
// main script's grid.
constexpr int32_t kTagStep = 28;
constexpr int32_t kGridTags[2] = {4, 3};

int32_t FirstDataStep(const std::vector<ChartScriptStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i)
    if (IsDataStep(steps[i])) return int32_t(i);
  return -1;
}

int32_t LastDataStep(const std::vector<ChartScriptStep>& steps) {
  for (size_t i = steps.size(); i-- > 0;)
    if (IsDataStep(steps[i])) return int32_t(i);
  return -1;
}

// Where a step standing at `at`, after the first data step, goes to be drawn behind the data.
int32_t BehindDataTarget(const std::vector<ChartScriptStep>& steps, int32_t at, int32_t id, int32_t first) {
  // Axis lines made before the data keep the grid behind them too.
  if (id == 2)
    if (const int32_t seven = Find(steps, 7); seven >= 0 && seven < first && seven < at) first = seven;
  // Two places before it: ahead of the depth walls and step 3, where the built-in scripts have it.
  return first < 3 ? 0 : first - 2;
}

}  // namespace

PWStatus SetOverlayTagSteps(int16_t recordA, int16_t recordB, bool enable) {
  int16_t type = 0;
  Handle script = GetStoredOverlayScript(&type);
  if (!script) return kStatusNoChartScript;
  for (int32_t i = 0; i < ChartScriptCount(script); ++i) {
    char* at = *script + kChartScriptHeader + 20 * i;
    const int32_t arg = pwbytes::GetI32LE(at + 4);
    if (std::abs(pwbytes::GetI32LE(at)) != kTagStep || (arg != recordA && (!recordB || arg != recordB))) continue;
    pwbytes::PutU32LE(at, uint32_t(enable ? kTagStep : -kTagStep));
  }
  const PWStatus s = SaveChartScript(script, type, true);
  pwml_DisposeHandle(script);
  return s;
}

PWStatus MoveScriptStep(Handle script, int16_t chartType, int16_t part, int16_t step, bool forward) {
  ScriptInUse in(script, chartType, part);
  Handle h = in.get();
  if (!h || !*h) return kStatusNoChartScript;
  std::vector<ChartScriptStep> steps = Steps(h);
  const int32_t id = std::abs(int32_t(step));
  const int32_t at = Find(steps, id);
  if (at < 0) return kStatusOK;
  const int32_t first = FirstDataStep(steps), last = LastDataStep(steps);
  if (first < 0) return kStatusOK;
  // Already on the asked side: nothing to move.
  if (forward ? last < at : at < first) return kStatusOK;
  const int32_t to = forward ? last : BehindDataTarget(steps, at, id, first);
  const ChartScriptStep moved = steps[size_t(at)];
  steps.erase(steps.begin() + at);
  // Forward, the last data step stood after the step and is now one place nearer the front.
  steps.insert(steps.begin() + to, moved);
  WriteSteps(h, steps);
  const PWStatus s = in.Save();
  if (s == kStatusOK && part == 0) (void)SetOverlayTagSteps(kGridTags[0], kGridTags[1], forward);
  return s;
}

int16_t GetScriptStepPosition(Handle script, int16_t chartType, int16_t part, int16_t step) {
  Handle own = script ? nullptr : GetChartScript(chartType, part != 0, false);
  const std::vector<ChartScriptStep> steps = Steps(script ? script : own);
  if (own) pwml_DisposeHandle(own);
  const int32_t at = Find(steps, std::abs(int32_t(step)));
  int32_t last = -1;
  for (size_t i = 0; i < steps.size(); ++i)
    if (IsDataStep(steps[i])) last = int32_t(i);
  return at >= 0 && last >= 0 && at > last ? 1 : 0;
}

int16_t IsScriptStepAfterFirstData(Handle script, int16_t chartType, int16_t part, int16_t step) {
  Handle own = script ? nullptr : GetChartScript(chartType, part != 0, false);
  const std::vector<ChartScriptStep> steps = Steps(script ? script : own);
  if (own) pwml_DisposeHandle(own);
  const int32_t at = Find(steps, std::abs(int32_t(step)));
  for (size_t i = 0; i < steps.size(); ++i)
    if (IsDataStep(steps[i])) return at > int32_t(i) ? 1 : 0;
  return 0;
}

PWStatus SwapAxisRecords() {
  Handle store = CurrentChart().store;
  if (!store) return kStatusChartNoBlock;
  Handle once = CopyStoreSwappingKeys(store, 1, 3);
  if (!once) return kStatusChartNoBlock;
  Handle twice = CopyStoreSwappingKeys(once, 2, 4);
  pwml_DisposeHandle(once);
  if (!twice) return kStatusChartNoBlock;
  // Into the chart's own handle, so that its entry and the current state still name it.
  const int32_t size = pwml_GetHandleSize(twice);
  pwml_SetHandleSize(store, size);
  if (pwml_MemError() != 0 || pwml_GetHandleSize(store) != size) {
    pwml_DisposeHandle(twice);
    return kStatusChartNoBlock;
  }
  std::memcpy(*store, *twice, size_t(size));
  pwml_DisposeHandle(twice);
  return SwapOverlayAxisFlags();
}

/*
 * Switches steps of a chart script on or off by the sign of their opcode and moves them to either
 * side of the data steps. Given a script, the functions work on that handle; given nil, they load
 * the type's script of the current chart (the move by index refuses nil), and those that change it
 * save it back. Moves reorder a vector of the steps and write it over the same bytes, so the count
 * stays. A move in the main script also switches tag steps in the stored overlay script. The axis
 * exchange rewrites the settings store instead.
 */
#include "chart/chart_script_steps.h"

#include <algorithm>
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
    // With prepare set, loading also stores the script in a chart that had no copy of its own, so
    // Save later overwrites that copy.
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

// Leaves the count in the header alone, so the vector must have as many steps as Steps read from
// the same handle. The step at index 2 starts at byte 4 + 20 * 2 = 44, its arguments at byte 48.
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
  // Walks from the end and stops at the first match, so of several steps with one id the last one
  // changes. The new opcode is built from the bare id, not from the old sign: for step 7 and mask
  // 2, value 6 writes 7 and value 4 writes -7.
  for (int32_t i = ChartScriptCount(h) - 1; i >= 0; --i) {
    char* at = *h + kChartScriptHeader + 20 * i;
    const int32_t opcode = pwbytes::GetI32LE(at);
    if (std::abs(opcode) != id) continue;
    pwbytes::PutU32LE(at, uint32_t((value & mask) ? id : -id));
    return in.Save();
  }
  return kStatusOK;
}

PWStatus SetStepEnabledInBothParts(int32_t value, int32_t mask, int16_t step, int16_t chartType,
                                         int16_t overlayType) {
  PWStatus s = SetScriptStepEnabled(value, mask, chartType, 0, nullptr, step);
  if (!overlayType) return s;
  uint8_t overlay[kChartRecord1Size];
  const PWStatus read = GetChartRecord(kOverlayChartRecordId, 0, 0, overlay, sizeof overlay);
  // GetChartRecord withholds the bytes only for a status above 0, so with -1 the buffer is filled
  // too and can be changed and written.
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

}  // namespace

PWStatus SetOverlayTagSteps(int16_t recordA, int16_t recordB, bool enable) {
  int16_t type = 0;
  Handle script = GetStoredOverlayScript(&type);
  if (!script) return kStatusNoChartScript;
  for (int32_t i = 0; i < ChartScriptCount(script); ++i) {
    char* at = *script + kChartScriptHeader + 20 * i;
    const int32_t arg = pwbytes::GetI32LE(at + 4);
    // The step's first argument names the record; a recordB of 0 takes no part in the comparison.
    if (std::abs(pwbytes::GetI32LE(at)) != kTagStep || (arg != recordA && (!recordB || arg != recordB))) continue;
    pwbytes::PutU32LE(at, uint32_t(enable ? kTagStep : -kTagStep));
  }
  const PWStatus s = SaveChartScript(script, type, true);
  pwml_DisposeHandle(script);
  return s;
}

namespace {

// Takes the step at `from` out and puts it at `to`; the steps between close up.
void MoveStep(std::vector<ChartScriptStep>& steps, int32_t from, int32_t to) {
  const ChartScriptStep moved = steps[size_t(from)];
  steps.erase(steps.begin() + from);
  // The target index counts in the list with the step already gone, so it is also where the step
  // finally stands.
  steps.insert(steps.begin() + to, moved);
}

constexpr int32_t kAxisLineStep = 7;

}  // namespace

// The walk from the end makes d the last step with the exact opcode and t the last data step other
// than it. A switched-off step has a negative opcode, so its positive number does not find it.
PWStatus MoveStepInFrontOfData(Handle script, int16_t chartType, int16_t part, int16_t opcode) {
  ScriptInUse in(script, chartType, part);
  Handle h = in.get();
  if (!h || !*h) return kStatusNoChartScript;
  std::vector<ChartScriptStep> steps = Steps(h);
  const int32_t n = int32_t(steps.size());
  int32_t d = -1, c = -1, t = -1;
  for (int32_t i = n - 1; i >= 0; --i) {
    const ChartScriptStep& step = steps[size_t(i)];
    if (d < 0 && step.opcode == opcode) d = i;
    if (c < 0 && std::abs(step.opcode) == kAxisLineStep) c = i;
    if (t < 0 && i != d && IsDataStep(step)) t = i;
    if (d < 0 || t < 0) continue;
    if (t < d) return kStatusOK;
    // Kept as the walk has it, though t < d has already returned by now.
    if (opcode == 2 && c >= 0 && t < c && c < d) t = c - 1;
    // Taking the step out shifts the data down by one, so t + 1 lies behind the step after the
    // last data step. With 5, 2, 10, -23, 6 and opcode 2, d is 1 and t is 2; the step goes to
    // index 3, giving 5, 10, -23, 2, 6. The limit n - 1 is the end of the shortened list.
    MoveStep(steps, d, std::min(t + 1, n - 1));
    WriteSteps(h, steps);
    const PWStatus s = in.Save();
    // The status is dropped because a chart may have no overlay script, and the move itself has
    // succeeded.
    if (s == kStatusOK && part == 0) (void)SetOverlayTagSteps(kGridTags[0], kGridTags[1], true);
    return s;
  }
  return kStatusNoChartScript;
}

PWStatus MoveStepBehindData(Handle script, int16_t chartType, int16_t part, int16_t opcode) {
  ScriptInUse in(script, chartType, part);
  Handle h = in.get();
  if (!h || !*h) return kStatusNoChartScript;
  std::vector<ChartScriptStep> steps = Steps(h);
  const int32_t n = int32_t(steps.size());
  int32_t e = -1, c = -1, d = -1;
  for (int32_t i = 0; i < n; ++i) {
    const ChartScriptStep& step = steps[size_t(i)];
    if (e < 0 && step.opcode == opcode) e = i;
    if (c < 0 && std::abs(step.opcode) == kAxisLineStep) c = i;
    if (d < 0 && i != e && IsDataStep(step)) d = i;
    if (e < 0 || d < 0) continue;
    if (e < d) return kStatusOK;
    // Axis lines made before the data keep the grid behind them too.
    if (opcode == 2 && c >= 0 && c < e && c < d) d = c;
    // The step comes from behind d, so taking it out leaves d in place. With 5, 8, 1, 27, 3, 10, 2
    // and opcode 2, e is 6 and d is 5; the step goes to index 3, giving 5, 8, 1, 2, 27, 3, 10.
    MoveStep(steps, e, d < 3 ? 0 : d - 2);
    WriteSteps(h, steps);
    const PWStatus s = in.Save();
    if (s == kStatusOK && part == 0) (void)SetOverlayTagSteps(kGridTags[0], kGridTags[1], false);
    return s;
  }
  return kStatusNoChartScript;
}

PWStatus MoveScriptStep(Handle script, int32_t from, int32_t to) {
  if (!script || !*script) return kStatusNoChartScript;
  std::vector<ChartScriptStep> steps = Steps(script);
  const int32_t n = int32_t(steps.size());
  if (from < 0 || from >= n || to < 0 || to >= n) return kStatusNoChartScript;
  if (from == to) return kStatusOK;
  MoveStep(steps, from, to);
  WriteSteps(script, steps);
  return kStatusOK;
}

bool IsStepInFrontOfData(Handle script, int16_t chartType, int16_t part, int16_t opcode) {
  // Loaded with prepare off, so that asking does not store a copy in the chart.
  Handle own = script ? nullptr : GetChartScript(chartType, part != 0, false);
  const std::vector<ChartScriptStep> steps = Steps(script ? script : own);
  if (own) pwml_DisposeHandle(own);
  int32_t at = -1;
  for (int32_t i = int32_t(steps.size()) - 1; i >= 0; --i) {
    if (at < 0 && steps[size_t(i)].opcode == opcode) at = i;
    // Decided at the last data step. A step not met by then leaves -1, and a step that is itself
    // this data step equals i; both answer false.
    if (IsDataStep(steps[size_t(i)])) return at > i;
  }
  return false;
}

PWStatus MoveScriptStep(Handle script, int16_t chartType, int16_t part, int16_t step, bool forward) {
  return forward ? MoveStepInFrontOfData(script, chartType, part, step)
                 : MoveStepBehindData(script, chartType, part, step);
}

int16_t GetScriptStepPosition(Handle script, int16_t chartType, int16_t part, int16_t step) {
  return IsStepInFrontOfData(script, chartType, part, step) ? 1 : 0;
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
  // One copy exchanges a single pair of keys, hence two passes; the chart's store stays untouched
  // until both copies exist.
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

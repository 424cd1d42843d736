/*
 * Runs a chart type's script, a list of steps that each carry an opcode and arguments and together
 * make the chart's objects. RunChartScript looks up each opcode in two parallel tables: kStepRules
 * decides whether the step may be skipped and what it is given, gSteps holds the procedure to
 * call. The steps work on the current chart, which must be loaded before a run. Declaration steps
 * are passed over by the run and carried out separately by DeclareScriptStepRecords.
 */
#include "chart/chart_script_run.h"

#include <array>

#include "chart/axis_label_placement.h"
#include "chart/axis_record.h"
#include "chart/bars.h"
#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_steps.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/axis_lines.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/plot_walls.h"
#include "chart/tick_labels.h"
#include "core/keyed_store.h"
#include "toolbox/memory.h"

namespace {

constexpr int32_t kAxisRecordBytes = 216;

// The arguments a step takes from the interpreter.
enum class Passes { None, First, FirstTwo, Horizontal, BarDirection };

// A step with frame set is left out for a chart that has kChartFlagNoFrame; passes selects what
// RunChartScript puts in the two arguments.
struct StepEntry {
  bool frame;
  Passes passes;
};

// The interpreter's half of each opcode: whether frame steps may skip it and what it is given.
constexpr std::array<StepEntry, kScriptLastOpcode + 1> kStepRules = {{
    {false, Passes::None},          // 0: declarations
    {true, Passes::None},           // 1
    {true, Passes::None},           // 2
    {true, Passes::None},           // 3
    {true, Passes::First},          // 4
    {true, Passes::Horizontal},     // 5
    {true, Passes::None},           // 6
    {true, Passes::First},          // 7
    {true, Passes::FirstTwo},       // 8
    {true, Passes::None},           // 9
    {false, Passes::Horizontal},    // 10
    {false, Passes::BarDirection},  // 11
    {false, Passes::BarDirection},  // 12
    {false, Passes::None},          // 13
    {false, Passes::BarDirection},  // 14
    {false, Passes::BarDirection},  // 15
    {false, Passes::BarDirection},  // 16
    {false, Passes::None},          // 17
    {false, Passes::None},          // 18
    {false, Passes::None},          // 19
    {false, Passes::None},          // 20
    {false, Passes::Horizontal},    // 21
    {false, Passes::BarDirection},  // 22
    {false, Passes::None},          // 23
    {false, Passes::BarDirection},  // 24
    {false, Passes::None},          // 25
    {false, Passes::None},          // 26
    {true, Passes::None},           // 27
    {false, Passes::First},         // 28
    {false, Passes::None},          // 29
}};

// Stands for opcodes without work, so gSteps holds no null and the run can call each entry
// untested.
PWStatus Nothing(int32_t, int32_t) { return kStatusOK; }
PWStatus GridLinesPass(int16_t axis, int16_t pass) { return ScriptMakeAxisGridLines(axis, pass); }

PWStatus StepPlotArea(int32_t, int32_t) { return MakePlotFrameLines(); }
PWStatus StepMajorGrid(int32_t, int32_t) { return ForEachAxis(GridLinesPass, kGridPass); }
PWStatus StepAxisTitles(int32_t first, int32_t) { return ForEachAxis(MakeOneAxisTitle, int16_t(first)); }
PWStatus StepTickLabels(int32_t horizontal, int32_t) { return MakeAllAxisTickLabels(int16_t(horizontal)); }
PWStatus StepMinorGrid(int32_t, int32_t) { return ForEachAxis(GridLinesPass, kTickMarkPass); }
PWStatus StepAxisLines(int32_t first, int32_t) { return ForEachAxis(MakeAxisLineSegments, int16_t(first)); }
PWStatus StepPlaceLabels(int32_t first, int32_t second) {
  return PlaceAxisLabels(int16_t(first), int16_t(second));
}
PWStatus StepBars(int32_t horizontal, int32_t) { return MakeBars(int16_t(horizontal)); }
PWStatus StepFilledLines(int32_t direction, int32_t) { return MakeFilledLines(int16_t(direction)); }
PWStatus StepLines(int32_t direction, int32_t) { return MakeSeriesLines(int16_t(direction)); }
PWStatus StepCurveFits(int32_t, int32_t) { return MakeCurveFits(); }
PWStatus StepHighLow(int32_t direction, int32_t) { return MakeHighLowLines(int16_t(direction)); }
PWStatus StepDropLines(int32_t direction, int32_t) { return MakeDropLines(int16_t(direction)); }
PWStatus StepAreas(int32_t direction, int32_t) { return MakeAreas(int16_t(direction)); }
PWStatus StepSpheres(int32_t, int32_t) { return MakeSpheres(); }
// Each stock step has a work block of its own, zero-filled before the call.
PWStatus StepCandlesticks(int32_t, int32_t) {
  // Candlesticks, stock bars and boxes all come from MakeStockSeries; the mode set here, or
  // neither for stock bars, is the only difference.
  WhiskerContext work;
  work.candleMode = 1;
  return MakeStockSeries(&work);
}
PWStatus StepStockBars(int32_t, int32_t) {
  WhiskerContext work;
  return MakeStockSeries(&work);
}
PWStatus StepBoxes(int32_t, int32_t) {
  WhiskerContext work;
  work.boxMode = 1;
  return MakeStockSeries(&work);
}
PWStatus StepXYBars(int32_t horizontal, int32_t) { return MakeXYBars(int16_t(horizontal)); }
PWStatus StepSymbols(int32_t direction, int32_t) { return MakeSymbols(int16_t(direction)); }
PWStatus StepErrorBars(int32_t, int32_t) { return MakeErrorBars(); }
PWStatus StepSymbolLabels(int32_t direction, int32_t) { return MakeSymbolLabels(int16_t(direction)); }
PWStatus StepGroupSeries(int32_t, int32_t) { return GroupSeriesObjects(); }
PWStatus StepShiftInDepth(int32_t, int32_t) { return ShiftSeriesObjectsInDepth(); }
PWStatus StepDepthWalls(int32_t, int32_t) { return MakeDepthWalls(); }
PWStatus StepToFront(int32_t id, int32_t) { return BringTaggedObjectsToFront(int16_t(id)); }

using StepTable = std::array<ScriptStepProc, kScriptLastOpcode + 1>;

// The position is the opcode and must agree with kStepRules: entry 10, StepBars, is given the
// horizontal value because rule 10 says Passes::Horizontal.
constexpr StepTable kBuiltInSteps = {
    Nothing,          StepPlotArea,     StepMajorGrid,   Nothing,         StepAxisTitles,
    StepTickLabels,   StepMinorGrid,    StepAxisLines,   StepPlaceLabels, Nothing,
    StepBars,         StepFilledLines,  StepLines,       StepCurveFits,   StepHighLow,
    StepDropLines,    StepAreas,        StepSpheres,     StepCandlesticks, StepStockBars,
    StepBoxes,        StepXYBars,       StepSymbols,     StepErrorBars,   StepSymbolLabels,
    StepGroupSeries,  StepShiftInDepth, StepDepthWalls,  StepToFront,     Nothing,
};

// A replacement put in by SetScriptStep holds for later runs until it is replaced again or
// ResetScriptSteps is called.
StepTable gSteps = kBuiltInSteps;

// The axis block of the current store, looked up afresh: a callee may have added records.
int32_t AxisBlock() {
  Handle store = CurrentChart().store;
  if (!store || KeyedStoreKind(store, 0, kAxisRecordId) == 0) return 0;
  return KeyedStoreFind(store, 0, kAxisRecordId);
}

// The next axis key above `after` in the axis block; false at the end or without a block.
bool NextAxis(int16_t* axis) {
  // The walk resumes by key, not by position, so it can go on after the block has moved between
  // two calls.
  const int32_t block = AxisBlock();
  if (!block) return false;
  return KeyedStoreNextKey(CurrentChart().store, block, axis) != 0;
}

}  // namespace

ScriptStepProc GetScriptStep(int32_t opcode) {
  if (opcode < 0 || opcode > kScriptLastOpcode) return nullptr;
  return gSteps[size_t(opcode)];
}

void SetScriptStep(int32_t opcode, ScriptStepProc proc) {
  if (opcode < 0 || opcode > kScriptLastOpcode) return;
  gSteps[size_t(opcode)] = proc ? proc : Nothing;
}

void ResetScriptSteps() { gSteps = kBuiltInSteps; }

PWStatus DeclareScriptStepRecords(Handle script) {
  const int32_t count = ChartScriptCount(script);
  for (int32_t i = 0; i < count; ++i) {
    // A copy of the step: a declaration may move the handle.
    const ChartScriptStep step = ChartScriptStepAt(script, i);
    if (step.opcode != kScriptDeclareOpcode) continue;
    // The first failure ends the loop, leaving later declarations unmade.
    if (PWStatus s = DeclareChartRecord(int16_t(step.args[0]), int16_t(step.args[1]),
                                        int16_t(step.args[2]), step.args[3]))
      return s;
  }
  return kStatusOK;
}

// kStatusOK says that the type has a script; the status of the declarations themselves is not
// reported.
PWStatus DeclareTypeScriptRecords(int16_t type, Boolean overlay) {
  Handle script = GetChartScript(type, overlay, true);
  if (!script) return kStatusNoChartScript;
  (void)DeclareScriptStepRecords(script);
  pwml_DisposeHandle(script);
  return kStatusOK;
}

PWStatus RunChartScript(Handle script) {
  if (!script) return kStatusOK;
  const uint32_t flags = CurrentChartFlagsWord();
  // Unlike BarDirection below, this also counts types that are horizontal by themselves: for such
  // a type without the flag, opcode 10 gets 1 and opcode 11 gets 0.
  const int32_t horizontal =
      (flags & kChartFlagHorizontalBars) || IsHorizontalBarType(CurrentChart().chartType) ? 1 : 0;
  const bool frameAllowed = (flags & kChartFlagNoFrame) == 0;
  const int32_t count = ChartScriptCount(script);
  for (int32_t i = 0; i < count; ++i) {
    // Held by value, because a step may allocate and so move the script's block.
    const ChartScriptStep step = ChartScriptStepAt(script, i);
    // Declarations and unknown opcodes are passed over without an error; the test also keeps both
    // table lookups in range.
    if (step.opcode < 1 || step.opcode > kScriptLastOpcode) continue;
    const StepEntry& rule = kStepRules[size_t(step.opcode)];
    if (rule.frame && !frameAllowed) continue;
    int32_t first = 0, second = 0;
    switch (rule.passes) {
      case Passes::None: break;
      case Passes::First: first = step.args[0]; break;
      case Passes::FirstTwo: first = step.args[0], second = step.args[1]; break;
      case Passes::Horizontal: first = horizontal; break;
      case Passes::BarDirection:
        // The flag is read again for each such step, so a change made by an earlier step counts.
        first = (CurrentChartFlagsWord() & kChartFlagHorizontalBars) ? 1 : 0;
        break;
    }
    const PWStatus s = gSteps[size_t(step.opcode)](first, second);
    // A failure of opcode 26 (shift in depth) or 28 (bring to front) does not end the run; any
    // other one does, and the steps after it are not carried out.
    if (s != kStatusOK && step.opcode != 26 && step.opcode != 28) return s;
  }
  return kStatusOK;
}

PWStatus RunTypeScript(int16_t type, Boolean overlay) {
  bool hadScript = false;
  return RunTypeScript(type, overlay, &hadScript);
}

// hadScript lets the caller tell a missing script from a step that failed, and is set before
// either return.
PWStatus RunTypeScript(int16_t type, Boolean overlay, bool* hadScript) {
  Handle script = GetChartScript(type, overlay, true);
  *hadScript = script != nullptr;
  if (!script) return kStatusNoChartScript;
  const PWStatus s = RunChartScript(script);
  pwml_DisposeHandle(script);
  return s;
}

PWStatus ForEachAxis(AxisProc proc, int16_t value) {
  // Starting from 0, the walk visits the axis keys above it: keys 1 and 3 give two calls, with 1
  // and then 3.
  int16_t axis = 0;
  while (NextAxis(&axis))
    if (PWStatus s = proc(axis, value)) return s;
  return kStatusOK;
}

// A walk of its own, because the label maker takes the axis second and ForEachAxis passes it
// first.
PWStatus MakeAllAxisTickLabels(int16_t horizontal) {
  int16_t axis = 0;
  while (NextAxis(&axis))
    if (PWStatus s = MakeAxisTickLabelsForScript(horizontal, axis)) return s;
  return kStatusOK;
}

PWStatus MakeOneAxisTitle(int16_t axis, int16_t) {
  // Axes 5 and 6 get no title; kStatusOK lets the walk go on to the next axis.
  if (axis == 5 || axis == 6) return kStatusOK;
  AxisLabelInfo info{};
  // Only a positive status stops here. After any other, the zeroed info is used as it stands if
  // nothing was read, so the title does not count as hidden.
  if (PWStatus s = GetChartRecord(kAxisLabelInfoRecordId, axis, 0, &info, sizeof info); s > 0) return s;
  if (info.flags & kLabelTitleHidden) return kStatusOK;
  AxisRecord record{};
  const PWStatus read = GetChartRecord(kAxisRecordId, axis, 0, &record, kAxisRecordBytes);
  if (read > 0) return read;
  // An axis without a record is no error: it gets no title and the walk goes on.
  if (read == kStatusChartRecordAbsent) return kStatusOK;
  return MakeAxisTitle(TickLabelFormatId(record.flags), &record, axis, &info);
}

PWStatus MakeDepthWalls() {
  DepthSettings settings;
  // A chart without depth gets no walls. Wall 3 is made before wall 1, which is not tried if wall
  // 3 fails.
  if (PWStatus s = GetDepthSettings(&settings)) return s;
  if (!settings.hasDepth) return kStatusOK;
  if (PWStatus s = MakeDepthWall(3)) return s;
  return MakeDepthWall(1);
}

#pragma once
// The current-chart state as far as the settings store reads and writes it: the chart selection
// and the chart list fill in the rest of the state and set these fields when a chart becomes
// current. One instance for the whole engine, as the engine builds one chart at a time.
#include <cstdint>

#include "toolbox/mactypes.h"

inline constexpr int32_t kChartRecord1Size = 80;

struct CurrentChartState {
  int16_t chartId = -1;     // -1 makes the next selection reload
  Handle store = nullptr;   // the current store: every record access goes to it
  int16_t chartType = 0;    // dispatch type; the defaults of absent records come from it
  uint8_t record1[kChartRecord1Size] = {};
  Handle objectList = nullptr;  // receives the objects of the chart being built
  Boolean bulkWrite = false;    // writes skip change tracking while set
};

CurrentChartState& CurrentChart();
// Back to the state of a freshly started engine (no chart, no store, bulk-write flag clear).
void ResetCurrentChart();

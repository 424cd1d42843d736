#pragma once
// The current-chart state: one instance for the whole engine, as the engine builds one chart at a
// time. The chart selection fills it when a chart becomes current; the settings store reads and
// writes through its store, type and record 1 copy. The current chart's id is kept by the core
// (GetCurrentChartId), which forgets it when the current document changes. Its reset also
// clears the view of the 3D chart last set up.
#include <cstdint>

#include "objects/doc_chart_list.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kChartRecord1Size = 80;

struct CurrentChartState {
  Handle store = nullptr;   // the current store: every record access goes to it
  int16_t chartType = 0;    // dispatch type; the defaults of absent records come from it
  uint8_t record1[kChartRecord1Size] = {};
  Handle objectList = nullptr;  // receives the objects of the chart being built
  Boolean bulkWrite = false;    // writes skip change tracking while set
  // Set by the chart selection and the list operations.
  Handle chartList = nullptr;
  ChartEntry entry = {};          // the current chart's entry as last read
  Handle rangeSummary = nullptr;  // kind-1 store, one 96-byte record per data role
  Handle dataRangeStore = nullptr;
  int32_t rangeBlock = 0;  // offset of the chart's block (key minus the id) in dataRangeStore
  int16_t seriesCount = 0;
  int16_t pointCount = 0;
  // Keyed by axis number, one tick list each; axis 5's list is the level table. Lives for one
  // build.
  Handle tickStore = nullptr;
};

CurrentChartState& CurrentChart();
// Back to the state of a freshly started engine (no chart, no store, bulk-write flag clear), the
// current chart id included.
void ResetCurrentChart();

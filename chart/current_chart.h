#pragma once
// The current-chart state: one instance for the whole engine, as the engine builds one chart at a
// time. The chart selection fills it when a chart becomes current; the settings store reads and
// writes through its store, type and record 1 copy.
#include <cstddef>
#include <cstdint>

#include "model/page_coords.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kChartRecord1Size = 80;

// The value of the document's chart list under a chart id; stored with the document, so its
// handles are 32-bit slots.
#pragma pack(push, 1)
struct ChartEntry {
  uint32_t store;         // ChartSettingsStore handle
  LRect frame;            // plot frame, page units
  uint32_t rangeSummary;  // range summary store handle, or 0
};
#pragma pack(pop)
static_assert(sizeof(ChartEntry) == 24);
static_assert(offsetof(ChartEntry, store) == 0 && offsetof(ChartEntry, frame) == 4 &&
              offsetof(ChartEntry, frame.left) == 8 && offsetof(ChartEntry, frame.bottom) == 12 &&
              offsetof(ChartEntry, frame.right) == 16 && offsetof(ChartEntry, rangeSummary) == 20);

struct CurrentChartState {
  int16_t chartId = -1;     // -1 makes the next selection reload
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
};

CurrentChartState& CurrentChart();
// Back to the state of a freshly started engine (no chart, no store, bulk-write flag clear).
void ResetCurrentChart();

#pragma once
// The steps that find a chart's settings store and mark a whole chart for rebuilding, which the
// chart engine (or a test) installs, since the data layer lies below it. Without them no store is
// found and nothing is marked.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

struct ChartStoreServices {
  void (*markChartDirty)(Handle store);
  // The settings store of a chart of the current document; nil when there is none.
  Handle (*chartStore)(int16_t chartId);
};

// The table stays the caller's; nil removes it.
void SetChartStoreServices(const ChartStoreServices* services);

// Records that the whole chart of that store is to be rebuilt.
void MarkChartDirty(Handle store);
// The settings store of a chart; nil without the installed step or the chart.
Handle FindChartStore(int16_t chartId);

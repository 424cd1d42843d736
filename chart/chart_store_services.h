#pragma once
// The chart engine's settings stores as the data side reaches them, until the chart engine
// exists: the engine (or a test) installs one table of services. Without one, no chart is found.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"


struct ChartStoreServices {
  PWStatus (*getChartStore)(int16_t chartId, Handle* store);
  void (*markChartDirty)(Handle store);
};

// The table stays the caller's; nil removes it.
void SetChartStoreServices(const ChartStoreServices* services);

// The settings store of a chart of the current document; 4001 without a chart list.
PWStatus GetChartStore(int16_t chartId, Handle* store);
// Records that the whole chart of that store is to be rebuilt.
void MarkChartDirty(Handle store);

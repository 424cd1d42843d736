#pragma once
// The step that marks a whole chart for rebuilding, until the chart engine's change tracking
// exists: the engine (or a test) installs it. Without one, nothing is marked. A chart's settings
// store is found with GetChartStore (chart/chart_list.h).
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

struct ChartStoreServices {
  void (*markChartDirty)(Handle store);
};

// The table stays the caller's; nil removes it.
void SetChartStoreServices(const ChartStoreServices* services);

// Records that the whole chart of that store is to be rebuilt.
void MarkChartDirty(Handle store);

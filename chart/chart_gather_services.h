#pragma once
// What the chart selection asks of the three-dimensional axes: the view set-up of chart/threed,
// unless a test installs a table in its place.
// The gathering itself lives in chart/gathered_data.h, included here for the files that still
// reach it through this header.
#include <cstdint>

#include "chart/gathered_data.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

struct ChartGatherServices {
  PWStatus (*setup3DChartAxes)();
};

// The table stays the caller's; nil removes it.
void SetChartGatherServices(const ChartGatherServices* services);
bool ChartGatherServicesInstalled();  // false while the least form stands

// The installed table's set-up, else Setup3DChartAxes.
PWStatus SetUpChart3DAxes();

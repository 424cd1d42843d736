#pragma once
// What the chart selection needs of the three-dimensional axes until that part of the engine
// exists: it (or a test) installs one table. Without one the 3D axes step fails with 4022.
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

PWStatus Setup3DChartAxes();

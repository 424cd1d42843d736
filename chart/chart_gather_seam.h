#pragma once
// What the chart selection needs of the data gathering and the
// three-dimensional axes, until those parts of the engine exist: they (or a test) install one
// table. Without one, gathering fails with 2003 as for a chart without a range block, there are
// no gathered cells, and the 3D axes step fails with 4022.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kGatheredRecordSize = 20;

struct ChartGatherServices {
  // Rebuilds the gathered layout of the chart (and its cells with the flag).
  PWStatus (*gatherChartData)(int16_t chartId, Boolean withCells);
  // The current chart's gathered layout, gathering on demand; nil when gathering fails.
  Handle (*getGatheredLayout)();
  PWStatus (*setup3DChartAxes)();
  // The current chart's gathered cells (a cell table), gathering on demand; nil when that fails.
  Handle (*getGatheredCells)();
};

// The table stays the caller's; nil removes it.
void SetChartGatherServices(const ChartGatherServices* services);

PWStatus GatherChartData(int16_t chartId, Boolean withCells);
Handle GetGatheredLayout();
Handle GetGatheredCells();
PWStatus Setup3DChartAxes();
// A 20-byte record of a gathered layout; the store's error when absent.
PWStatus ReadGatheredRecord(Handle layout, int16_t key, void* record);

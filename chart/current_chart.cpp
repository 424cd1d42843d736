/*
 * Holds the engine's one chart state; a reset overwrites its handles without disposing them.
 */
#include "chart/current_chart.h"

#include "chart/threed/view3d.h"
#include "core/current_records.h"

namespace {
CurrentChartState gCurrentChart;
}

CurrentChartState& CurrentChart() { return gCurrentChart; }

void ResetCurrentChart() {
  gCurrentChart = CurrentChartState{};
  SetCurrentChartId(-1);
  ResetView3D();
}

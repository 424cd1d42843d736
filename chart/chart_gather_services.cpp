/*
 * Routes the axes set-up through the installed table when that entry is filled, and through
 * Setup3DChartAxes in the other cases.
 */
#include "chart/chart_gather_services.h"

#include "chart/threed/view3d.h"

namespace {
const ChartGatherServices* gServices = nullptr;
}

void SetChartGatherServices(const ChartGatherServices* services) { gServices = services; }
bool ChartGatherServicesInstalled() { return gServices != nullptr; }

PWStatus SetUpChart3DAxes() {
  return gServices && gServices->setup3DChartAxes ? gServices->setup3DChartAxes() : Setup3DChartAxes();
}

/*
 * Forwards the axes set-up to the installed table, and answers kStatusChartNoBlock when the table
 * or its entry is nil.
 */
#include "chart/chart_gather_seam.h"

namespace {
const ChartGatherServices* gServices = nullptr;
}

void SetChartGatherServices(const ChartGatherServices* services) { gServices = services; }

PWStatus Setup3DChartAxes() {
  return gServices && gServices->setup3DChartAxes ? gServices->setup3DChartAxes()
                                                  : kStatusChartNoBlock;
}

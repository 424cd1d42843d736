#include "chart/chart_gather_seam.h"

#include "core/keyed_store.h"

namespace {
const ChartGatherServices* gServices = nullptr;
}

void SetChartGatherServices(const ChartGatherServices* services) { gServices = services; }

PWStatus GatherChartData(int16_t chartId, Boolean withCells) {
  if (!gServices || !gServices->gatherChartData) return kStatusNotFound;
  return gServices->gatherChartData(chartId, withCells);
}

Handle GetGatheredLayout() {
  return gServices && gServices->getGatheredLayout ? gServices->getGatheredLayout() : nullptr;
}

Handle GetGatheredCells() {
  return gServices && gServices->getGatheredCells ? gServices->getGatheredCells() : nullptr;
}

PWStatus Setup3DChartAxes() {
  return gServices && gServices->setup3DChartAxes ? gServices->setup3DChartAxes()
                                                  : kStatusChartNoBlock;
}

PWStatus ReadGatheredRecord(Handle layout, int16_t key, void* record) {
  if (!layout) return kStatusNotFound;
  return KeyedStoreGet(layout, 0, key, record, kGatheredRecordSize);
}

/*
 * Passes each request through one table pointer shared by the whole process, checking the table
 * and then the wanted step first.
 */
#include "data/chart_store_services.h"

namespace {
const ChartStoreServices* gServices = nullptr;
}

void SetChartStoreServices(const ChartStoreServices* services) { gServices = services; }

void MarkChartDirty(Handle store) {
  if (gServices && gServices->markChartDirty) gServices->markChartDirty(store);
}

Handle FindChartStore(int16_t chartId) {
  return gServices && gServices->chartStore ? gServices->chartStore(chartId) : nullptr;
}

/*
 * Forwards chart-store lookups and dirty marks to one installed table of callbacks; without it a
 * lookup gives kStatusNoChartList with a nil store and marking does nothing.
 */
#include "chart/chart_store_services.h"

namespace {
const ChartStoreServices* gServices = nullptr;
}

void SetChartStoreServices(const ChartStoreServices* services) { gServices = services; }

PWStatus GetChartStore(int16_t chartId, Handle* store) {
  *store = nullptr;
  if (!gServices || !gServices->getChartStore) return kStatusNoChartList;
  return gServices->getChartStore(chartId, store);
}

void MarkChartDirty(Handle store) {
  if (gServices && gServices->markChartDirty) gServices->markChartDirty(store);
}

/*
 * Forwards chart copies to one installed callback, answering -1 while none is set.
 */
#include "objects/chart_object_copy.h"

namespace {
ChartObjectCopier gCopier = nullptr;
}

void SetChartObjectCopier(ChartObjectCopier copier) { gCopier = copier; }

int16_t CopyChartForObject(GrafPtr port, int16_t chartId) {
  return gCopier ? gCopier(port, chartId) : int16_t(-1);
}

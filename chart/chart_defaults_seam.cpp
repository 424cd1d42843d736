/*
 * Holds one process-wide table of function pointers indexed by chart type, where an empty slot and
 * an out-of-range type both read as nil.
 */
#include "chart/chart_defaults_seam.h"

namespace {
TypeDefaults gTypeDefaults[kChartTypeSlots] = {};
}

TypeDefaults GetTypeDefaults(int16_t chartType) {
  if (chartType < 0 || chartType >= kChartTypeSlots) return nullptr;
  return gTypeDefaults[chartType];
}

void SetTypeDefaults(int16_t chartType, TypeDefaults operation) {
  if (chartType < 0 || chartType >= kChartTypeSlots) return;
  gTypeDefaults[chartType] = operation;
}

void ClearTypeDefaults() {
  for (auto& slot : gTypeDefaults) slot = nullptr;
}

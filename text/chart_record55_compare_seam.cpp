/*
 * Compares two equal-sized records bytewise, returning 1 on a difference, else 0.
 */
#include "text/chart_record55_compare_seam.h"

#include <cstring>

int16_t CompareChartRecord55(uint32_t*, const void* oldRecord, const void* newRecord) {
  return std::memcmp(oldRecord, newRecord, size_t(kChartRecord55Size)) != 0 ? 1 : 0;
}

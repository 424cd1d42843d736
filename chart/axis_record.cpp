#include "chart/axis_record.h"

#include "chart/chart_settings_store.h"

PWStatus GetAxisWorkingCopy(int16_t axis, AxisRecord* copy) {
  if (!copy) return kStatusBadSize;
  const PWStatus s = GetChartRecord(kAxisRecordId, axis, 0, copy, int32_t(sizeof *copy));
  if (s > 0) return s;
  // The stored word may hold another axis's id after an axis exchange; the key is the truth.
  copy->axisId = axis;
  return s;
}

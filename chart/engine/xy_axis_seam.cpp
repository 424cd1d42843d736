/*
 * Maps each kind of value to a fixed axis, answering 0 also when its record cannot be read.
 */
#include "chart/engine/xy_axis_seam.h"

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"

int16_t GetXYAxis(int16_t which) {
  const int16_t axis = which == 0 ? 3 : 1;
  AxisRecord record{};
  if (GetChartRecord(-2, axis, 0, &record, sizeof record) != kStatusOK) return 0;
  return record.inUse ? axis : 0;
}

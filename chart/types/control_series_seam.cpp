/*
 * Brackets a control chart's series loop: the flags of record 1 are read at the start and put back
 * at the end through one shared variable, so brackets must not nest.
 */
#include "chart/types/control_series_seam.h"

#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "platform/bytes.h"

namespace {
uint32_t gKeptFlags = 0;
}

bool IsQCChartType(int16_t type) { return type >= 56 && type <= 60; }

bool BeginControlLineSeries(int16_t* counter) {
  uint8_t record[4] = {};
  if (GetChartRecord(kControlChartRecordId, 0, 0, record, 0) != 0) {
    *counter = -30000;
    return false;
  }
  gKeptFlags = pwbytes::GetU32LE(CurrentChart().record1 + 4);
  *counter = 0;
  return true;
}

// Call only after BeginControlLineSeries returned true; otherwise the flags written are zero or an
// earlier chart's.
void EndControlLineSeries() {
  uint8_t* record1 = CurrentChart().record1;
  pwbytes::PutU32LE(record1 + 4, gKeptFlags);
  uint8_t copy[kChartRecord1Size];
  std::memcpy(copy, record1, sizeof copy);
  SetChartRecord(1, 0, 0, copy, sizeof copy);
}

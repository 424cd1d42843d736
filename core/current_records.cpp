/*
 * Keeps the metric default and the current chart number as plain globals, and reads preferences
 * words from the active record's handle.
 */
#include "core/current_records.h"

#include "platform/bytes.h"

namespace {
bool gMetric = false;
int16_t gCurrentChartId = -1;
}  // namespace

bool GetMetricDefault() { return gMetric; }
void SetMetricDefault(bool metric) { gMetric = metric; }

int16_t GetCurrentChartId() { return gCurrentChartId; }
void SetCurrentChartId(int16_t chartId) { gCurrentChartId = chartId; }

void ResetCurrentRecords() {
  ResetStandbyVars();
  gMetric = false;
}

uint32_t GetPrefsWord(int index) {
  Handle prefs = ActiveVars()->prefsHandle;
  if (!prefs || !*prefs || index < 0) return 0;
  // Word 3 needs 16 bytes; a shorter handle answers 0.
  if (pwml_GetHandleSize(prefs) < Size((index + 1) * 4)) return 0;
  return pwbytes::GetU32LE(*prefs + index * 4);
}

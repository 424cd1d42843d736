/*
 * Flushes noted changes first, so that regeneration finds the charts flagged.
 */
#include "data/data_changed_seam.h"

#include "data/changed_ranges.h"
#include "model/front_sheet.h"

PWStatus DataChangedStep_seam(int16_t value) {
  FlushDataChanges();
  RegenerateChangedCharts(value);
  return kStatusOK;
}

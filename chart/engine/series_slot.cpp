/*
 * Divides an extent into equal slots, with the gaps and end margins measured in slot widths, and
 * returns one slot's bounds.
 */
#include "chart/engine/series_slot.h"

#include "chart/current_chart.h"
#include "chart/engine/overlay_state.h"

void SeriesSlotOfCount(const SeriesSlotState& s, int16_t count, double* slotStart, double* slotEnd) {
  // No slot at all would divide by a negative or zero share.
  const double n = count < 1 ? 1.0 : double(count);
  const double gap = s.gap / 100.0, margin = s.margin / 100.0;
  // Extent 0 to 300, two slots, gap 50, margin 50: the width is 300 / 3 = 100 and slot 2 runs from
  // 175 to 275.
  const double width = (s.end - s.start) / (n + (n - 1) * gap + margin);
  *slotStart = s.start + (margin / 2 + (s.slot - 1) * (gap + 1)) * width;
  *slotEnd = *slotStart + width;
}

void SeriesSlot(const SeriesSlotState& state, double* slotStart, double* slotEnd) {
  const int16_t type = CurrentChart().chartType;
  const int16_t count = (type == 49 || type == 53 || type == 54) ? int16_t(1) : GetBarSlotCount();
  SeriesSlotOfCount(state, count, slotStart, slotEnd);
}

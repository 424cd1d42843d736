#pragma once
// The place of one series among the slots of an extent: bars side by side, and the series of a
// chart with depth one behind the other.
#include <cstdint>

struct SeriesSlotState {
  int16_t slot = 1;        // from 1
  int16_t gap = 0;         // percentage of a slot between two slots
  int16_t margin = 0;      // percentage of a slot shared out at the two ends
  double start = 0, end = 0;  // the extent, in 16.16 fixed point
};

// The slot's start and end, in the extent's units. The slot count is 1 for the histogram, the
// frequency polygon and the Pareto chart, else the bar slot count of the chart.
void SeriesSlot(const SeriesSlotState& state, double* slotStart, double* slotEnd);
// The same with the slot count given.
void SeriesSlotOfCount(const SeriesSlotState& state, int16_t count, double* slotStart, double* slotEnd);

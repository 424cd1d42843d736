#pragma once
// The control-chart services the line builder needs until the statistical charts land: which
// types are control charts, and the bracket around a control chart's series loop that keeps the
// chart flags and writes record 1 back when the loop ends.
#include <cstdint>

inline constexpr int16_t kControlChartRecordId = 316;

// Types 56 to 60.
bool IsQCChartType(int16_t type);
// True when the chart's control-chart record is stored: the chart flags are kept and the
// counter starts at 0. Otherwise the counter is -30000.
bool BeginControlLineSeries(int16_t* counter);
// The kept flags back into the record 1 copy, which is written to the store.
void EndControlLineSeries();

#pragma once
// Which axis carries the x values (which 0) or the y values (which 1) of a chart; which 2 asks
// for the x axis of a range chart. 0 when the chart has no such axis.
#include <cstdint>

// block: record 1 followed by the axis records, as GetChartAndAxisRecords fills it.
int16_t GetXYAxis(const void* block, int16_t which);
// The same for the current chart.
int16_t GetXYAxis(int16_t which);

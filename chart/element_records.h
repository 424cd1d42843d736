#pragma once
// Which settings record formats a series element (bars, lines, areas, symbols) of a chart,
// taking the overlay part into account.
#include <cstdint>

// Element ids are taken by absolute value; a pair the table does not know gives 0.
int16_t RecordIdForElement(int16_t chartType, int16_t elementId);
// Makes the chart current; series from the overlay's first series on use the overlay type.
int16_t RecordIdForChartElement(int16_t chartId, int16_t elementId, int16_t series);

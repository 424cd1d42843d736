#pragma once
// The chart object that becomes the port's current element when it is selected: its chart id,
// index and list go into the selection record, a table chart shows its cell selection, and the
// window side hears of the chart so that its chart commands and palettes follow it.
#include <cstdint>

#include "toolbox/pwml.h"

// Makes the chart object at index of list the current element of the port's selection record.
// 2 while the data ranges are being picked (no notification), else 1; 0 without the object.
int16_t SetChartCurrentElement(GrafPtr port, Handle list, int16_t index);
// The table chart at index of list takes its cell selection back after a rebuild: the chart, its
// index and the element are noted as the current element's (the chart list is left), and a table
// chart not empty becomes the edited object and builds its cell selection again. An empty table
// only forgets its cell selection. The window side is not told.
void SelectTableElement(GrafPtr port, Handle list, int16_t index);
// The setter the object engine's selection calls.
void SetPortChartCurrentElement(GrafPtr port, Handle list, int16_t index);

#pragma once
// Turning a chart into another chart type while it keeps its data, formats and titles: the chart
// flags that follow the type, the type's script steps that follow those flags, the exchange of
// the axes between the horizontal and the vertical bar orientation, and the axis and element
// records the new type treats differently.
#include <cstdint>

#include "core/status.h"

inline constexpr int32_t kErrorBarRecordSize = 104;
inline constexpr int16_t kErrorBarRecordId = -97;

// The chart flags of record 1 after the flag table for a type: the bits the table sets or clears
// for it, the others as they were.
uint32_t ApplyTypeFlagTable(uint32_t flags, int16_t chartType);
// Whether the table keeps (or sets) error bars, flag 0x40, for a type.
bool TypeKeepsErrorBars(int16_t chartType);
// The orientation families: 1 horizontal, 2 vertical, 3 by chart flag 0x20, 0 neither.
int16_t OrientationFamily(int16_t chartType);

// Of the current chart: true when the change turns it between the two orientation families.
bool NeedsAxisSwap(int16_t newType);
PWStatus ChangeChartType(int16_t chartId, int16_t newType);
// Applies the flag table to the current record 1 copy, switches off the error bar records the new
// type has none of, and switches the type's script steps 23, 22 and 12 to follow the flags.
PWStatus SetChartTypeFlags(int16_t newType);
// block: the chart and axis block of GetChartAndAxisRecords (record 1, then axes 1 to 6).
PWStatus AdjustAxesForType(int16_t newType, void* block, int16_t oldType);
PWStatus AdjustRecordsForType(int16_t newType, int16_t oldType);
// Exchanges axes 1 and 3 and axes 2 and 4 in the current store, in place.
PWStatus SwapChartAxes();

#pragma once
// High-low (type 10), range (type 20) and histogram (type 49) charts, and the high-low line step:
// for every category a line from the series' first value to its second.
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kHighLowLineRecordId = -66;

PWStatus HighLowChartGenerate();
PWStatus RangeChartGenerate();
PWStatus HistogramChartGenerate();
PWStatus HighLowChartDeclare();  // types 10 and 20
PWStatus HighLowChartDefaults(ChartRecordRequest* request);
PWStatus RangeChartDefaults(ChartRecordRequest* request);
PWStatus HistogramChartDefaults(ChartRecordRequest* request);

// Chart-script step 14.
PWStatus MakeHighLowLines(int16_t horizontal);

// Orders the line's ends (top <= bottom, left <= right) and cuts it to the rectangle: a vertical
// line along the vertical, any other along the horizontal. 1 when it does not meet the rectangle.
int16_t ClipLineToRect(LRect* line, const LRect& clip);

void AddHighLowOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults);

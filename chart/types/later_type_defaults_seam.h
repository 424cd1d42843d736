#pragma once
// The defaults operation of a chart type whose own code comes later (the XY line chart), which
// the bar family's defaults call. Until then it hands the request to the generic element
// defaults.
#include "chart/chart_settings_store.h"
#include "core/status.h"

PWStatus XYLineChartDefaults(ChartRecordRequest* request);

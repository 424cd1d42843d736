#pragma once
// The defaults operations of chart types whose own code comes later (the XY line chart, the
// sphere chart and the vector chart), which the bar family's defaults call. Until then each hands
// the request to the generic element defaults.
#include "chart/chart_settings_store.h"
#include "core/status.h"

PWStatus XYLineChartDefaults(ChartRecordRequest* request);
PWStatus SphereChartDefaults(ChartRecordRequest* request);
PWStatus VectorChartDefaults(ChartRecordRequest* request);

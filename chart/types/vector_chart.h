#pragma once
// The vector chart (type 43): its defaults operation and the defaults of its options record
// 280. The variation bar charts take their size axis (5) and record 280 from it.
#include "chart/chart_settings_store.h"
#include "chart/engine/axis_scale.h"  // kVectorOptionsRecordId, kVectorOptionsSize
#include "core/status.h"

inline constexpr int16_t kVectorChartType = 43;

// Records 1, 2 (value, category and other axes), 150, 236, 237, 238, 272 (the arrows) and 280;
// every other id goes to the generic element defaults.
PWStatus VectorDefaults(ChartRecordRequest* request);

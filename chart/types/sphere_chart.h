#pragma once
// The sphere chart (type 39): its defaults operation. The variation bar charts take their size
// key box record 237 from it.
#include "chart/chart_settings_store.h"
#include "core/status.h"

inline constexpr int16_t kSphereChartType = 39;

// Records 1, 2 (every axis), 152 (sphere format, fill of the series), 236 (size key samples),
// 237 and 238 (the key's boxes), 76 and 243, 98 (label style); every other id goes to the
// generic element defaults.
PWStatus SphereChartDefaults(ChartRecordRequest* request);

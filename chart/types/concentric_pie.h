#pragma once
// The concentric pie (type 19): every series one ring of the same disc, series 1 innermost, with
// the series names beside the disc on leader lines.
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "core/status.h"

inline constexpr int16_t kRingNameRecordId = 69;   // read as (-69, series, 0)
inline constexpr int16_t kRingLeaderRecordId = 22; // read as (-22, series, 0)
inline constexpr int32_t kRingNameRecordSize = 48;
inline constexpr int32_t kRingNameFormatAt = 0;
inline constexpr int32_t kRingNameGap = 512;

PWStatus GenerateConcentricPieChart();
PWStatus DeclareConcentricPieRecords();
PWStatus DefaultConcentricPieRecord(ChartRecordRequest* request);
// The series names right or left of the disc, each on a line from the centre at its ring.
PWStatus MakeRingNameLabels();

#pragma once
// The pareto chart (type 54: columns in count order with a cumulative line) and the cumulative
// frequency chart (type 55: a line over the bins), and the bin information defaults.
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "core/status.h"

inline constexpr int16_t kParetoChartType = 54;
inline constexpr int16_t kCumulativeFrequencyChartType = 55;
inline constexpr uint32_t kBinAxisLabels = 0x4000000;

PWStatus ParetoChartGenerate();
PWStatus ParetoChartDeclare();
PWStatus ParetoChartDefaults(ChartRecordRequest* request);
PWStatus CumulativeFrequencyChartGenerate();
// The bin axis's labels between its ticks only when the bins are labelled as categories; its
// boundaries otherwise stand at the ticks. The chart's script draws it as well as the generate
// operation, so the build sets this before either.
void SyncCumulativeBinAxisLabels();
PWStatus CumulativeFrequencyChartDeclare();
PWStatus CumulativeFrequencyChartDefaults(ChartRecordRequest* request);

// Record 309 of a new chart of the type (49, 54 or 55): intervals, all automatic.
void DefaultBinInfo(uint8_t* record, int32_t length, int16_t type);

void AddParetoOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults);

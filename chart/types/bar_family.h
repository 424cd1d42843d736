#pragma once
// The chart-type operations of the bar and column family (types 1, 2, 17, 18, 72, 73), of the
// types derived from them (cumulative 68, 69; floating 70, 71; variation 63 to 66) and of the XY
// column (62) and survival (61) charts, which share the family's tables. The derived types draw
// and declare nothing of their own: their scripts do; only their defaults are here.
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "core/status.h"

inline constexpr int16_t kBarGridRecordId = 3;
inline constexpr int16_t kSizeKeyOptionsRecordId = 150;
inline constexpr int16_t kVariationKeyRecordId = 237;
inline constexpr int16_t kVariationVectorRecordId = 280;
inline constexpr int16_t kOverlayLineOptionsRecordId = 312;
inline constexpr int16_t kSizeAxis = 5;
inline constexpr uint32_t kAxisDefaultValueFlags = 0x3C04;
inline constexpr uint32_t kAxisDefaultCategoryFlags = 0x40040;
inline constexpr uint32_t kAxisSecondary = 0x100;
inline constexpr uint8_t kAlternateAxisColour = 112;

// Generate operations: the frame parts, the bars, the axes and their labels.
PWStatus HorizontalBarChartGenerate();
PWStatus ColumnChartGenerate();
PWStatus StackedBarChartGenerate();
PWStatus StackedColumnChartGenerate();
PWStatus FloatingStackedBarChartGenerate();
PWStatus FloatingStackedColumnChartGenerate();

// Declare operations: the horizontal types declare their plot walls as well.
PWStatus HorizontalBarChartDeclare();
PWStatus ColumnChartDeclare();
PWStatus StackedBarChartDeclare();
PWStatus StackedColumnChartDeclare();
PWStatus FloatingStackedBarChartDeclare();
PWStatus FloatingStackedColumnChartDeclare();

// Defaults operations; the sign of the request's id is ignored.
PWStatus HorizontalBarChartDefaults(ChartRecordRequest* request);
PWStatus ColumnChartDefaults(ChartRecordRequest* request);
PWStatus StackedBarChartDefaults(ChartRecordRequest* request);
PWStatus StackedColumnChartDefaults(ChartRecordRequest* request);
PWStatus FloatingStackedBarChartDefaults(ChartRecordRequest* request);
PWStatus FloatingStackedColumnChartDefaults(ChartRecordRequest* request);
PWStatus CumulativeChartDefaults(ChartRecordRequest* request);
PWStatus StackedCumulativeChartDefaults(ChartRecordRequest* request);
PWStatus FloatingColumnChartDefaults(ChartRecordRequest* request);
PWStatus FloatingBarChartDefaults(ChartRecordRequest* request);
PWStatus VariationColumnChartDefaults(ChartRecordRequest* request);
PWStatus VariationBarChartDefaults(ChartRecordRequest* request);
PWStatus StackedVariationColumnChartDefaults(ChartRecordRequest* request);
PWStatus StackedVariationBarChartDefaults(ChartRecordRequest* request);
// The size key records of the variation charts (150, 237, 280); other ids go to the generic
// element defaults.
PWStatus VariationKeyDefaults(ChartRecordRequest* request);
PWStatus XYColumnChartDefaults(ChartRecordRequest* request);
PWStatus SurvivalChartDefaults(ChartRecordRequest* request);

// Puts the family's operations into tables of kChartTypeSlots entries; the slots of the other
// types, and the draw and declare slots of the derived types, are left as they are.
void AddBarFamilyOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults);

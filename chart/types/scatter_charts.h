#pragma once
// The scatter family (types 9, 26, 27, 28, 75 and 76): points at numeric x values, with lines for
// the XY line types and a third value for the density types; and their drop lines, from every
// point to the horizontal axis line, to the vertical one, or both.
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "core/status.h"

inline constexpr int16_t kDropLineRecordId = 187;
inline constexpr int16_t kOverlayDropLineRecordId = 299;
inline constexpr int16_t kDropLineToHorizontalId = -185;
inline constexpr int16_t kDropLineToVerticalId = -186;
inline constexpr int16_t kDensityColoursRecordId = 232;
inline constexpr int16_t kAxisTickCopyRecordId = -231;

// The shared generate and declare operations.
PWStatus ScatterChartGenerate();
PWStatus ScatterChartDeclare();
// The defaults of each type.
PWStatus ScatterChartDefaults(ChartRecordRequest* request);   // 26
PWStatus PairedScatterDefaults(ChartRecordRequest* request);  // 9
PWStatus PairedXYLineDefaults(ChartRecordRequest* request);   // 27
PWStatus XYLineChartDefaults(ChartRecordRequest* request);    // 28
PWStatus DensityChartDefaults(ChartRecordRequest* request);   // 75
PWStatus PairedDensityDefaults(ChartRecordRequest* request);  // 76

// Chart-script step 15.
PWStatus MakeDropLines(int16_t horizontal);

// Puts the family's operations into the type tables.
void AddScatterOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults);

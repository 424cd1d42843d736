#pragma once
// Vector charts: one arrow per point, by angle in the cell of its series and row (43), from a start
// point by change, end point or magnitude and angle (44), or by magnitude and angle in the cell
// (50). Their operations and the defaults of the options record 280; the variation bar charts
// take their size axis (5) and record 280 from type 43's defaults.
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/engine/axis_scale.h"  // kVectorOptionsRecordId, kVectorOptionsSize
#include "core/status.h"

inline constexpr int16_t kVectorChartType = 43;

// Records 1, 2 (value, category and other axes), 150, 236, 237, 238, 272 (the arrows) and 280;
// every other id goes to the generic element defaults.
PWStatus VectorDefaults(ChartRecordRequest* request);

inline constexpr int16_t kXYVectorChartType = 44;
inline constexpr int16_t kRAVectorChartType = 50;
inline constexpr int16_t kVectorArrowRecordId = -272;
inline constexpr int16_t kReferenceLengthRecordId = 150;
inline constexpr int32_t kReferenceLengthSize = 64;

// Option bits of record 280.
inline constexpr uint32_t kVectorAutoLength = 0x1;
inline constexpr uint32_t kVectorClockwise = 0x2;
inline constexpr uint32_t kVectorEqualScales = 0x4;
inline constexpr uint32_t kVectorScaledMagnitudes = 0x8;

// The draw operations: 43, 44 (sets the XY state) and 50 (sets the magnitude-angle state). Both
// states hold for one draw only, whatever its status.
PWStatus DrawVectorChart();
PWStatus DrawXYVectorChart();
PWStatus DrawRAVectorChart();
PWStatus DeclareVectorRecords();  // all three types
PWStatus XYVectorDefaults(ChartRecordRequest* request);
PWStatus RAVectorDefaults(ChartRecordRequest* request);

// One arrow per point of every series of the part being built.
PWStatus MakeVectors();
// With option 4 of record 280, narrows the plot frame so that one unit of axes 1 and 3 spans the
// same page length; an empty range on either axis leaves the frame. The axis scaling calls it for
// types 43 and 50 unless chart flag 4 is set.
PWStatus EqualizeAxisScales();
// Whether the axis scaling asks the chart for equal scales first.
bool VectorChartEqualizesScales(int16_t chartType, uint32_t chartFlags);

void AddVectorOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults);

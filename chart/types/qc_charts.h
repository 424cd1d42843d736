#pragma once
// The quality-control charts: the X-R pair (type 56) of an X-bar chart (57) and an R or s chart
// (58), the p or np chart (59) and the u or c chart (60). Each is a line chart of derived series:
// the statistic, then the centre and limit lines; beside the chart the labels of the lines.
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/engine/data_params.h"
#include "core/status.h"
#include "model/page_coords.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kXRChartType = 56;
inline constexpr int16_t kLimitLabelRecordId = -317;
inline constexpr int32_t kLimitLabelSize = 108;
inline constexpr int16_t kXRPartRecordId = -314;
inline constexpr uint32_t kChartFlagQCLabels = 0x2000;
inline constexpr uint32_t kChartFlagXRPair = 0x4000000;

PWStatus XRChartGenerate();
PWStatus XRChartDeclare();
PWStatus XRChartDefaults(ChartRecordRequest* request);
PWStatus QCChartGenerate();
PWStatus QCChartDeclare();
PWStatus QCChartDefaults57(ChartRecordRequest* request);
PWStatus QCChartDefaults58(ChartRecordRequest* request);
PWStatus QCChartDefaults59(ChartRecordRequest* request);
PWStatus QCChartDefaults60(ChartRecordRequest* request);

PWStatus MakeQCLimitLabels(int16_t horizontal);

// The resize operation of the X-R pair: lays the two sub-charts of the current chart's object
// list out in its frame and rebuilds them. 1 when laid out; 0 when the chart is no pair or a
// sub-chart cannot be rebuilt (the one not reached keeps its frame).
inline constexpr int16_t kQCResizeSimpleSplit = int16_t(0x8000);
PWStatus ResizeQCChart(GrafPtr port, int16_t resizeFlags);
// The new frames of the two sub-charts, from the pair's frame F and each one's frame and bounds.
void LayOutQCPair(const LRect& F, const LRect& f1, const LRect& b1, const LRect& f2, const LRect& b2,
                  bool simple, LRect* n1, LRect* n2);

void AddQCChartOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults);

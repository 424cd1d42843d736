#pragma once
// The quality-control charts: the X-R pair (type 56) of an X-bar chart (57) and an R or s chart
// (58), the p or np chart (59) and the u or c chart (60). Each is a line chart of derived series:
// the statistic, then the centre and limit lines; beside the chart the labels of the lines.
#include <cstdint>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/engine/data_params.h"
#include "core/status.h"
#include "core/page_point_rect.h"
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
// A sub-chart's category tick labels when they are placed automatically: each one's centre as
// a fraction of the frame's width and its width, and how many categories the axis spans, so
// that the fitted layout can tell which would stand out of the sub-chart's room.
struct QCCategoryLabels {
  struct Label {
    double at = 0;
    int32_t width = 0;
  };
  double span = 0;
  std::vector<Label> labels;
};
// Reads them for the current chart from its object list and frame; none when its category axis
// is not placed automatically, runs vertically or has no span.
QCCategoryLabels ReadQCCategoryLabels(Handle objectList, const LRect& frame);
// The new frames of the two sub-charts, from the pair's frame F and each one's frame and bounds;
// in the fitted split a sub-chart with labels is narrowed by what its labels overhang.
void LayOutQCPair(const LRect& F, const LRect& f1, const LRect& b1, const LRect& f2, const LRect& b2,
                  bool simple, LRect* n1, LRect* n2, const QCCategoryLabels* l1 = nullptr,
                  const QCCategoryLabels* l2 = nullptr);

void AddQCChartOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults);

#pragma once
// How every building step reads the chart's data: a data parameter opens the gathered range of a
// data role and index, reads the cell of a point through it (in the point order of sorted
// charts), and turns a value into its plot value (percent of total, logarithmic axes, values
// that are not plotted). Also the value ranges and stacked totals gathered once per build.
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "core/cell_record.h"
#include "core/status.h"

inline constexpr uint32_t kChartFlagStacked = 0x1;
inline constexpr uint32_t kChartFlagPercent = 0x400;
inline constexpr uint32_t kChartFlagDepth = 0x800;
inline constexpr uint32_t kChartFlagNoFrameParts = 0x4000;
inline constexpr uint32_t kChartFlagSortedPoints = 0x40000;
inline constexpr uint32_t kChartFlagBrokenAxes = 0x100000;
inline constexpr uint32_t kChartFlagKeepNonPositive = 0x200000;
inline constexpr uint32_t kChartFlagCumulative = 0x10000000;

inline constexpr int16_t kRoleGroupMask = 0x7000;
inline constexpr int16_t kRoleGroupSeries = 0x1000;
inline constexpr int16_t kRoleGroupIndexed = 0x3000;
inline constexpr int16_t kRoleGroupNames = 0x4000;

// Range summary records: base part at 0, overlay part at 48.
inline constexpr int32_t kRangeSummaryMinimum = 0;
inline constexpr int32_t kRangeSummaryMaximum = 16;
inline constexpr int32_t kRangeSummarySmallestPositive = 32;
inline constexpr int32_t kRangeSummaryOverlayPart = 48;

// The chart flags of the current chart's record 1 copy.
uint32_t CurrentChartFlagsWord();

#pragma pack(push, 1)
// A gathered range record.
struct GatheredRange {
  int16_t direction;  // 1: the points run down a column; 0: along a row
  int16_t reserved2;
  int32_t count;
  int32_t firstColumn;
  int32_t firstRow;
  int32_t reserved16;
};
#pragma pack(pop)
static_assert(sizeof(GatheredRange) == 20);
static_assert(offsetof(GatheredRange, count) == 4 && offsetof(GatheredRange, firstColumn) == 8 &&
              offsetof(GatheredRange, firstRow) == 12);

// In memory only.
struct DataParam {
  GatheredRange range{};
  int16_t reorder = 0;  // bit 0: the point order of sorted charts applies
  int16_t index = 0;    // the series, or the role's low byte for indexed roles
};

struct PlotParam {
  DataParam param;
  double raw = 0;
  double plot = 0;
  double previousRaw = 0;
  double previousPlot = 0;
  const AxisRecord* axis = nullptr;
};

PWStatus OpenDataParam(DataParam* param, int16_t role, int16_t index);
PWStatus OpenDataParamForAxis(PlotParam* param, int16_t role, int16_t index, const AxisRecord* axis);
// -1 beyond the point count, 4022 without gathered cells; a cell that is not a number or a text
// reads as empty.
PWStatus ReadDataParamValue(const DataParam* param, int32_t point, CellRecord* cell);
// 0 with the plot value in the cell and the parameter; 1 when the point is not plotted.
PWStatus GetPlotValue(PlotParam* param, int32_t point, CellRecord* cell);
PWStatus ReadPlottableValue(PlotParam* param, int32_t point, CellRecord* cell);
bool HasFiniteValue(const CellRecord* cell);
PWStatus SumAbsoluteValues(int16_t role, int16_t index, double* sum);
// The sheet of the current chart's first data range; -1 when it has none.
int16_t FirstRangeSheet();
PWStatus ComputeRoleRanges();
PWStatus BuildPointOrder();
void ReleasePointOrder();
// The user cannot ask a build to stop: always 0.
PWStatus CheckUserAbort();
bool IsCumulativeType(int16_t type);
// Forgets the point order without disposing it (the Toolbox is being restarted).
void ResetDataParamState();

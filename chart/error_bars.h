#pragma once
// Error bars: an interval around each data point along the x or the y axis, with end caps. The
// length of each part is a percentage of the value, a standard error, a multiple of the standard
// deviation, a fixed amount or a value from a data column; the statistical amounts are computed
// over the series' data and stored back into the settings before the bars are made.
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/xy_axis.h"
#include "core/status.h"

inline constexpr uint32_t kChartFlagErrorBars = 0x40;
inline constexpr int16_t kErrorBarSeriesRecordId = -110;  // sub-id: minus the axis id; sub-sub-id: the series
inline constexpr int16_t kErrorBarAxisRecordId = -115;    // sub-id: the axis id
inline constexpr int32_t kErrorBarStyleRecordSize = 36;
inline constexpr uint32_t kErrorBarObjectFlag = 0x2000;

enum ErrorBarKind : int16_t {
  kErrorBarNone = 0,
  kErrorBarPercent = 1,
  kErrorBarStandardError = 2,
  kErrorBarDeviation = 3,
  kErrorBarFixed = 4,
  kErrorBarColumn = 5,
};
inline constexpr int16_t kErrorBarForAllSeries = 0x2;
inline constexpr int16_t kErrorBarEqual = 0, kErrorBarUpper = 1, kErrorBarLower = 2;

#pragma pack(push, 1)
struct ErrorBarBlock {
  int16_t kind;
  uint8_t reserved2[6];
  double percentFactor;  // 0.05 is five percent
  uint8_t reserved16[8];
  double multiplier;  // standard deviations
  uint8_t reserved32[8];
  double fixedAmount;
  uint8_t reserved48[4];
  uint32_t column;  // of the error amounts
  double mean;
  uint8_t reserved64[8];
  double deviation;
  uint8_t reserved80[8];
  double standardError;
  uint8_t reserved96[2];
  int16_t flags;
  uint8_t reserved100[4];
};

struct ErrorBarSettings {
  ErrorBarBlock upper;
  ErrorBarBlock lower;
  ErrorBarBlock equal;
  int16_t mode;  // 0 equal bars; 1 or 2 an upper and a lower part
  uint8_t reserved314[2];
  int32_t capWidth;
  uint8_t reserved320[8];
};
#pragma pack(pop)
static_assert(sizeof(ErrorBarBlock) == 104);
static_assert(offsetof(ErrorBarBlock, percentFactor) == 8 && offsetof(ErrorBarBlock, multiplier) == 24 &&
              offsetof(ErrorBarBlock, fixedAmount) == 40 && offsetof(ErrorBarBlock, column) == 52 &&
              offsetof(ErrorBarBlock, mean) == 56 && offsetof(ErrorBarBlock, deviation) == 72 &&
              offsetof(ErrorBarBlock, standardError) == 88 && offsetof(ErrorBarBlock, flags) == 98);
static_assert(sizeof(ErrorBarSettings) == 328);
static_assert(offsetof(ErrorBarSettings, lower) == 104 && offsetof(ErrorBarSettings, equal) == 208 &&
              offsetof(ErrorBarSettings, mode) == 312 && offsetof(ErrorBarSettings, capWidth) == 316);

// In memory, one per pass.
struct ErrorBarWork {
  int32_t point = 0;
  int16_t series = 0;
  int16_t direction = 0;  // 0 x errors, 1 y errors
  int16_t axis[2] = {};   // x and y axis ids, 0 when the chart has none
  int16_t lastDirection = 0;
  AxisRecord directionAxis[2] = {};
  AxisRecord categoryAxis{};  // axis 3
  AxisRecord valueAxis{};     // axis 1
  uint8_t record1[kChartRecord1Size] = {};
  ErrorBarBlock block[2] = {};
  uint8_t style[kErrorBarStyleRecordSize] = {};
  int16_t styleId = 0;
  int32_t pointList = -1;
  PlotParam values[2];  // x values and y values
  PlotParam amounts[2];
  bool amountsOpen[2] = {};
  double ends[4] = {};  // category-axis and value-axis value of end 1, then of end 2
  double cell[2] = {};  // the point's x and y plot values
  ErrorBarSettings seriesSettings[2] = {};
  ErrorBarSettings axisSettings[2] = {};
  int16_t part = 0;
  bool forAll[2] = {};
  bool forAllCurrent = false;
  bool skip[2] = {};
  bool skipCurrent = false;
  bool drawnOnce = false;
  int32_t capWidth = 0;
  int16_t overlap = 0, gap = 0;
  int16_t valuesRole[2] = {};
  int16_t amountRole[2] = {};
};

// The error bars of the chart part being built; 0 at once without chart flag 0x40.
PWStatus MakeErrorBars();
// The statistics of the chart types that have error bars, before the chart is built.
PWStatus ComputeErrorBarStatistics();
// The build driver's statistics step.
PWStatus PrepareErrorBars();
bool IsFloatingBarType(int16_t type);

PWStatus OpenErrorBarWork(ErrorBarWork* work);
PWStatus RunErrorBarPass(const ErrorBarWork* work, bool statistics);
PWStatus ReadSeriesErrorSettings(ErrorBarWork* work);
PWStatus MakeErrorBar(ErrorBarWork* work);
PWStatus ComputeErrorBarEnds(const ErrorBarBlock* block, PlotParam* value, PlotParam* amount, int32_t point,
                             double* end1, double* end2, int16_t part);
// 0 also when the point gets no bar; 4022 when no object record can be had.
PWStatus BuildErrorBarPoints(ErrorBarWork* work);
PWStatus MakeErrorBarObject(ErrorBarWork* work);
PWStatus UpdateErrorBarStatistics(ErrorBarWork* work);

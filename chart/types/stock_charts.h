#pragma once
// Stock charts (open-high-low-close 45, candlestick 46, volume-open-high-low-close 74) and the box
// chart (53): one glyph per point, a whisker line between the two extremes with open and close
// ticks, in candle mode a box from open to close, in box mode the box, the caps, the median line
// and the mean symbol. One series builder serves the draw operations and script steps 18 to 20.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/engine/data_params.h"
#include "core/cell_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kStockChartType = 45;
inline constexpr int16_t kCandlestickChartType = 46;
inline constexpr int16_t kBoxChartType = 53;
inline constexpr int16_t kVolumeStockChartType = 74;

inline constexpr int16_t kWhiskerOptionsRecordId = 282;
inline constexpr int32_t kWhiskerOptionsSize = 80;
inline constexpr int16_t kWhiskerLineRecordId = -273;
inline constexpr int16_t kIncreaseBoxRecordId = -274;
inline constexpr int16_t kDecreaseBoxRecordId = -275;
inline constexpr int16_t kMedianLineRecordId = -22;
inline constexpr int16_t kMeanSymbolRecordId = -21;
inline constexpr int16_t kBoxStatisticsRecordId = 285;

inline constexpr uint32_t kWhiskerOverlap = 0x1;
inline constexpr uint32_t kWhiskerTicksSwapped = 0x2;
inline constexpr uint32_t kWhiskerOpenHidden = 0x8;
inline constexpr uint32_t kWhiskerCloseHidden = 0x10;
inline constexpr uint32_t kWhiskerCaps = 0x100;

// One build's working state; in memory only, zero-filled by the caller, who sets at most one of
// the two modes.
struct WhiskerContext {
  int16_t series = 0;
  int16_t point = 0;
  PlotParam open{}, high{}, low{}, close{};
  CellRecord openCell{}, highCell{}, lowCell{}, closeCell{};
  int16_t spacing[2] = {};  // record 72: series spacing, category gap
  int16_t openMissing = 0, closeMissing = 0, highMissing = 0, lowMissing = 0;
  AxisRecord horizontalAxis{};
  int16_t horizontalAxisId = 0;
  AxisRecord verticalAxis{};
  int16_t verticalAxisId = 0;
  double dataRect[4] = {};  // top, left, bottom, right in data units
  LRect pageRect{};         // the glyph; after the box, the box as clipped
  int16_t clipping = 0, openOutside = 0, closeOutside = 0, boxOutside = 0;
  uint8_t options[kWhiskerOptionsSize] = {};
  PlotParam median{}, mean{};
  CellRecord medianCell{}, meanCell{};
  int16_t medianMissing = 0, meanMissing = 0;
  int16_t candleMode = 0;
  int16_t boxMode = 0;
};

// Script steps 18 (candle mode), 19 and 20 (box mode), and the draw operations. The plot frame
// and the clipping chart flag are as they were on every return.
PWStatus MakeStockSeries(WhiskerContext* context);

PWStatus DrawStockChart();        // types 45 and 74
PWStatus DrawCandlestickChart();  // type 46
PWStatus DrawBoxChart();          // type 53
PWStatus DeclareStockRecords();   // types 45, 46 and 53
PWStatus DeclareVolumeStockRecords();
PWStatus StockChartDefaults(ChartRecordRequest* request);
PWStatus CandlestickDefaults(ChartRecordRequest* request);
PWStatus VolumeStockChartDefaults(ChartRecordRequest* request);
PWStatus BoxChartDefaults(ChartRecordRequest* request);

// The process-wide mode flags (0 outside a build).
int16_t StockCandleMode();
int16_t StockBoxMode();
// The stock key sets candle mode for the span of its build.
void SetStockCandleMode(int16_t mode);

void AddStockOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults);

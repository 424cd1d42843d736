#pragma once
// The multiple pie (type 38): every series a pie of its own in a grid of cells, filled row by row
// or column by column, all pies alike or sized by their totals, each with its series name above
// or below it and a frame; the grid can be fitted to the pies.
#include <cstddef>
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "core/fill_handle.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kMultiPieOptionsRecordId = 138;
inline constexpr int32_t kMultiPieOptionsSize = 28;
inline constexpr int16_t kPieTitleRecordId = 42;   // read as (-42, pie, 0)
inline constexpr int32_t kPieTitleRecordSize = 184;
inline constexpr int16_t kPieFrameRecordId = 146;  // (-146, 1, 0), tagged (-146, 1, pie)
inline constexpr int16_t kPieBackgroundRecordId = 73;  // (-73, 5, 0)
inline constexpr int32_t kPieTitleGap = 2560;

// MultiPieOptions::flags
inline constexpr uint32_t kMultiPieByColumns = 0x1;
inline constexpr uint32_t kMultiPieResetSize = 0x2;
inline constexpr uint32_t kMultiPieFitGrid = 0x4;
inline constexpr uint32_t kMultiPieRecount = 0x8;

#pragma pack(push, 1)
struct MultiPieOptions {
  uint32_t flags;
  int16_t count;     // pies along the filling direction
  int16_t sizeMode;  // 1 equal, 2 width by total, 3 area by total
  int32_t gridWidth, gridHeight;
  int32_t pieWidth, pieHeight;
  int16_t titlePosition;  // 1 above, 2 below, 3 none
  uint8_t spare26[2];
};
// One a series in the layout's handle.
struct MultiPieEntry {
  LRect rect;
  double total;
  int32_t extentH, extentV;
};
struct MultiPieChain {
  int16_t head, tail, count;
};
#pragma pack(pop)
static_assert(sizeof(MultiPieOptions) == kMultiPieOptionsSize && offsetof(MultiPieOptions, sizeMode) == 6 &&
              offsetof(MultiPieOptions, gridWidth) == 8 && offsetof(MultiPieOptions, pieWidth) == 16 &&
              offsetof(MultiPieOptions, titlePosition) == 24);
static_assert(sizeof(MultiPieEntry) == 32 && sizeof(MultiPieChain) == 6);

// The work record of one generate call.
struct MultiPieLayout {
  LRect frame{};
  MultiPieOptions options{};
  int16_t pie = 0;
  FillHandleControl chains;
  Handle entries = nullptr;
  int32_t largestH = 0, largestV = 0;
  bool measuring = false;
  int32_t depthV = 0, depthH = 0;
  int16_t rows = 1, columns = 1;
};

PWStatus GenerateMultiplePieChart();
PWStatus DeclareMultiplePieRecords();
PWStatus DefaultMultiplePieRecord(ChartRecordRequest* request);

// The cells and the pie rectangles of every series.
PWStatus LayOutPies(MultiPieLayout* layout);
// The series name of the pie above (position 1) or below (2) it; 4004 without a series-name sheet.
PWStatus MakePieTitle(int16_t pie, const LRect& rect, int16_t position);
PWStatus MakePieFrame(int16_t pie, const LRect& rect);

// Edits of record 138 by the chart object and the trackers.
PWStatus ClearPieFitFlag();
PWStatus ClearPieSizeReset();
PWStatus SetPieSizeFromRect(const LRect& rect);
PWStatus ScalePieSize(const LRect& oldRect, const LRect& newRect);

#pragma once
// The document's chart list (a kind-1 keyed store of ChartEntry records keyed by chart id) and the
// selection of the current chart: loading its entry, store, record 1 and the counts derived from
// its gathered data into the current-chart state.
#include <cstdint>

#include "chart/current_chart.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

// A new entry's frame: 50, 50, 300, 300 points.
inline constexpr int32_t kNewChartFrameTop = 12800;
inline constexpr int32_t kNewChartFrameLeft = 12800;
inline constexpr int32_t kNewChartFrameBottom = 76800;
inline constexpr int32_t kNewChartFrameRight = 76800;

inline constexpr int32_t kRangeSummaryRecordSize = 96;
inline constexpr int32_t kAxisRecordSize = 216;
inline constexpr int32_t kAxisInUseOffset = 112;  // int16 in an axis record
// Record 1 followed by the axis records 1 to 6 at 80 + 216 * axis.
inline constexpr int32_t kChartAndAxisBlockSize = kChartRecord1Size + 7 * kAxisRecordSize;

inline constexpr uint32_t kChartFlagThreeD = 0x4;
inline constexpr int16_t kChartTypeArea = 4;
inline constexpr int16_t kChartTypePie = 11;

// Data roles of the gathered layout (key = role + index).
inline constexpr int16_t kRoleSeriesValues = 0x1000;
inline constexpr int16_t kRoleCategories = 0x2000;

PWStatus SetCurrentChart(int16_t chartId);
// Makes the document current and reselects when the document or the id differs.
PWStatus SetCurrentChartOfCanvas(Handle docRecord, int16_t chartId);
// 1 after filling block (kChartAndAxisBlockSize bytes); 0 when the selection failed.
Boolean GetChartAndAxisRecords(void* block, int16_t chartId);
PWStatus GetChartStore(int16_t chartId, Handle* store);
int32_t GetChartMemorySize(int16_t chartId);
Handle NewChartStore();
PWStatus AddChartEntry(int16_t chartId);
PWStatus ReadChartRecord1();
PWStatus ReadCurrentEntry();
PWStatus SetCurrentChartFrame(const LRect* frame);
PWStatus MapChartFrame(int16_t chartId, const LRect* source, const LRect* destination);
PWStatus PlaceChartBox();

PWStatus FindChartRangeBlock();
PWStatus CountChartSeries();
PWStatus CountChartPoints();
PWStatus BuildRangeSummaryStore();

// list nil: the document's chart list.
PWStatus DisposeChart(int16_t chartId, Handle list = nullptr);
Boolean DisposeChartByID(Handle list, int16_t chartId);
Boolean DisposeChartList(Handle list);

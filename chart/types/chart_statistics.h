#pragma once
// The statistics pass of the statistical charts (histogram, box, pareto, cumulative frequency and
// the control charts): a build gathers the sheet data, turns it into derived data laid out like
// gathered data, and gathers a second time from that before it draws. Also the services the line
// builder asks of control charts, and the operations of chart type 51.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kStatsRecordId = 285;
inline constexpr int32_t kStatsRecordSize = 16;
inline constexpr int16_t kStatsKindNone = 0;
inline constexpr int16_t kStatsKindFrequency = 2;
inline constexpr int16_t kStatsKindPercentiles = 3;
inline constexpr int16_t kStatsKindControl = 4;
inline constexpr uint32_t kStatsComputed = 0x1;
inline constexpr uint32_t kStatsStoreCells = 0x2;
inline constexpr uint32_t kStatsCellsStored = 0x4;
// Record (-285, 1) the derived range store, (-285, 2) the derived cells.
inline constexpr int16_t kDerivedDataRecordKey = -285;

inline constexpr int16_t kControlChartRecordId = 316;

// Roles of the derived data: the six data columns of series s, categories, series names.
inline constexpr int16_t kDerivedFirstColumn = 0x1000;
inline constexpr int16_t kDerivedSecondColumn = 0x1300;
inline constexpr int16_t kDerivedThirdColumn = 0x1600;
inline constexpr int16_t kDerivedFourthColumn = 0x1100;
inline constexpr int16_t kDerivedFifthColumn = 0x1200;
inline constexpr int16_t kDerivedSixthColumn = 0x1400;
inline constexpr int16_t kDerivedCategories = 0x2000;
inline constexpr int16_t kDerivedNames = 0x4000;
inline constexpr int16_t kRangeAlongRow = 0;
inline constexpr int16_t kRangeDownColumn = 1;

struct DerivedData {
  Handle ranges = nullptr;  // a keyed store of 20-byte range records, series count under key 1
  Handle cells = nullptr;   // a cell table: series along rows, points along columns
};

// Process-wide state of one build's pass.
inline constexpr uint32_t kStatsStateStatistical = 0x1;
inline constexpr uint32_t kStatsStateInstalled = 0x2;
inline constexpr uint32_t kStatsStateSecondRun = 0x4;
inline constexpr uint32_t kStatsStateDone = 0x8;

void ResetStatisticsState();
PWStatus BeginStatisticsPass();
bool StatisticsPending();
bool StatisticsDone();
bool IsStatisticalBuild();
PWStatus RunChartStatistics();
bool NeedStatisticsRepeat();
// Clears the flags and disposes what the pass still owns (the set-aside sheet data, a derived
// pair never installed); the gathered data is the build's to dispose.
void EndStatisticsPass();
void InstallDerivedData();
void RestoreSheetData();
PWStatus StoreDerivedCells();
uint32_t StatisticsStateFlags();

PWStatus NewDerivedData(DerivedData* pair);
void DisposeDerivedData(DerivedData* pair);
PWStatus PutDerivedRange(DerivedData* pair, int16_t role, int16_t direction, int32_t count,
                         int32_t firstColumn, int32_t firstRow);
PWStatus PutDerivedNumber(Handle cells, int32_t column, int32_t row, double value);

PWStatus ComputeBoxStatistics(DerivedData* pair);

// Types 56 to 60.
bool IsQCChartType(int16_t type);
// True when the chart's control-chart record is stored: the chart flags are kept and the
// counter starts at 0. Otherwise the counter is -30000.
bool BeginControlLineSeries(int16_t* counter);
// The kept flags back into the record 1 copy, which is written to the store.
void EndControlLineSeries();

PWStatus Type51Generate();
PWStatus Type51Declare();
PWStatus Type51Defaults(struct ChartRecordRequest* request);

#pragma once
// The frequency statistics of the histogram (49), pareto (54) and cumulative frequency (55)
// charts: a bin axis scaled over the values, its major ticks as bin boundaries, the counts per
// bin or per distinct value, labels, pareto order and cumulative rows, as derived data.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/types/chart_statistics.h"
#include "core/cell_record.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

struct AxisScale;

inline constexpr int16_t kBinInfoRecordId = 309;
inline constexpr int32_t kBinInfoSize = 56;
inline constexpr int16_t kOgiveOptionsRecordId = 310;
inline constexpr int16_t kParetoOptionsRecordId = 311;

inline constexpr int32_t kBinModeAt = 0;
inline constexpr int32_t kBinStartAt = 8;
inline constexpr int32_t kBinEndAt = 24;
inline constexpr int32_t kBinWidthAt = 40;
inline constexpr int32_t kBinFlagsAt = 50;
inline constexpr int32_t kBinLabelStyleAt = 51;

inline constexpr uint8_t kBinStartAuto = 0x80;
inline constexpr uint8_t kBinEndAuto = 0x40;
inline constexpr uint8_t kBinWidthAuto = 0x20;
inline constexpr uint8_t kBinOpenEnds = 0x10;
inline constexpr uint8_t kBinBoundaryBelow = 0x08;
inline constexpr uint8_t kBinLabels = 0x04;
inline constexpr uint8_t kBinNoZero = 0x02;

inline constexpr uint32_t kOgiveDownwards = 0x1;
inline constexpr uint32_t kOgiveLine = 0x2;
inline constexpr uint32_t kOgiveRelative = 0x4;
inline constexpr uint32_t kParetoAscending = 0x1;

PWStatus ComputeFrequencyStatistics(DerivedData* pair);

PWStatus GatherBinExtremes(AxisScale* scale);
void MakeBinAxis(const uint8_t* binInfo, AxisRecord* axis);
void StoreBinAxis(AxisRecord* axis, uint8_t* binInfo);
int16_t GetBinLabelStyle(const uint8_t* binInfo);
int16_t GetParetoSortDirection();

// Row services: a row of a cell table is a series, its columns the points.
PWStatus CumulateRow(Handle source, Handle destination, int32_t sourceRow, int32_t destinationRow,
                     uint32_t ogive);
PWStatus MakeRelativeRow(Handle source, Handle destination, int32_t sourceRow, int32_t destinationRow);
PWStatus ShiftRowRight(Handle table, int32_t row);
bool SameCellValue(const CellRecord& a, const CellRecord& b);

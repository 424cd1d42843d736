#pragma once
// The control-chart statistics: the record that carries the limit lines, the factor table, and
// the X-bar, R and s, p and np, u and c computations that write the plotted statistic and the
// centre and limit lines as derived series.
#include <cstddef>
#include <cstdint>

#include "chart/types/chart_statistics.h"
#include "core/status.h"

inline constexpr int32_t kQCInfoDeclaredSize = 224;
inline constexpr int32_t kQCInfoSize = 208;

inline constexpr uint32_t kQCRanges = 0x80;
inline constexpr uint32_t kQCDeviations = 0x100;
inline constexpr uint32_t kQCLabels = 0x400;
inline constexpr uint32_t kQCComputed = 0x2000;
inline constexpr uint32_t kQCSmallSubgroups = 0x4000;
inline constexpr uint32_t kQCKeepNonPositive = 0x8000;
inline constexpr uint32_t kQCEqualSizes = 0x2080;

inline constexpr uint32_t kLineShown = 0x1;
inline constexpr uint32_t kLineComputed = 0x2;
inline constexpr uint32_t kLineValid = 0x4;
inline constexpr uint32_t kLineNamed = 0x8;
inline constexpr uint32_t kLineCentre = 0x10;

#pragma pack(push, 1)
struct LimitLine {
  uint32_t flags;
  uint8_t reserved4[4];
  double multiple;  // in standard deviations of the plotted statistic
  uint8_t reserved16[8];
  double value;  // in data units
  uint8_t reserved32[8];
};
struct QCInfo {
  uint32_t flags;
  uint32_t second;
  LimitLine lines[5];  // upper control, upper warning, centre, lower warning, lower control
};
#pragma pack(pop)
static_assert(sizeof(LimitLine) == 40 && offsetof(LimitLine, multiple) == 8 &&
              offsetof(LimitLine, value) == 24);
static_assert(sizeof(QCInfo) == kQCInfoSize && offsetof(QCInfo, lines) == 8);

enum LimitLineIndex { kUpperControl = 0, kUpperWarning, kCentreLine, kLowerWarning, kLowerControl };

struct ControlFactors {
  double a2, a3, c4, d2, d3;
};
// Subgroup sizes 1 to 25; nil beyond.
const ControlFactors* ControlFactorsFor(int32_t n);

void QCInfoDefaults(QCInfo* info);

PWStatus ComputeControlChartStatistics(DerivedData* pair);
PWStatus ComputeVariablesChartLimits(DerivedData* pair, int16_t type, QCInfo* info);
PWStatus ComputeDefectiveChartLimits(DerivedData* pair, int16_t type, QCInfo* info);
PWStatus ComputeDefectChartLimits(DerivedData* pair, int16_t type, QCInfo* info);

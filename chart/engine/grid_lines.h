#pragma once
// Grid lines and tick marks of the four axes of a two-dimensional chart: one kind-24 object per
// line record and axis (and per segment of a broken axis), its point pairs (move end, line end)
// in the chart's point pool, keyed (minus the record id, axis, 0). Grid lines are made in the pass
// before the data objects, tick marks in the pass after them.
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kGridPass = 1;
inline constexpr int16_t kTickMarkPass = 0;
inline constexpr int16_t kTickLengthRecordId = -62;
inline constexpr int16_t kDepthRecordId = 71;
inline constexpr int32_t kFixedTickLength = 1024;  // 4 points
inline constexpr uint32_t kGridTickFirstSide = 0x1;
inline constexpr uint32_t kGridTickSecondSide = 0x2;
inline constexpr uint32_t kGridTickGridOn = 0x8;
inline constexpr uint32_t kAxisGridSpansAxis = 0x4;

#pragma pack(push, 1)
// Records -3 to -8, one per axis.
struct GridTick {
  uint8_t attributes[32];  // copied whole into the object
  uint32_t flags;
  uint16_t shown;  // 0: the record makes nothing
  uint8_t reserved38[2];
};
#pragma pack(pop)
static_assert(sizeof(GridTick) == 40 && offsetof(GridTick, flags) == 32 && offsetof(GridTick, shown) == 36);

// In memory only, for one record and axis.
struct GridTickEnd {
  double hValue = 0, vValue = 0;    // in the units of the axis that positions each
  int32_t hOffset = 0, vOffset = 0;  // page units added after mapping
};
struct GridTickLayout {
  GridTickEnd move, line;
  int16_t tickAxis = 0;  // the axis whose list in the tick store the lines follow; 0 none
  int16_t recordId = 0;  // positive: 3 to 8
  LPoint depth{};
};

PWStatus MakeGridLines(int16_t pass);
// One axis with its segments, for the chart scripts; axes 5 and 6 make nothing.
PWStatus ScriptMakeAxisGridLines(int16_t axisId, int16_t pass);
PWStatus MakeAxisGridLines(AxisRecord* axis, int16_t axisId, GridTickLayout* layout, int16_t pass);
int32_t GetGridLineLength(const AxisRecord* perpendicular, int16_t recordId, int16_t axisId);
PWStatus SetupGridTickLayout(int16_t axisId, int16_t recordId, GridTickLayout* layout,
                             const AxisRecord* axis, const GridTick* record, int32_t length,
                             const AxisRecord* perpendicular, double crossValue);
// 4007 when the axis has no tick list.
PWStatus AddGridTickSegments(GridTickLayout* layout, const AxisRecord* axis, int16_t axisId,
                             const AxisRecord* perpendicular, double crossValue, int16_t pass);

#pragma once
// Which side of the plot the tick labels of an axis stand on, and the depth offset of the things
// placed on that side (labels, tick marks) in a chart drawn with depth.
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kAxisLabelInfoRecordId = -98;
inline constexpr uint32_t kLabelSideOpposite = 0x2;
inline constexpr uint32_t kLabelSideFromAxis = 0x8;
inline constexpr uint32_t kLabelTitleHidden = 0x4000;
inline constexpr uint32_t kLabelTicksHidden = 0x8000;

#pragma pack(push, 1)
struct AxisLabelInfo {
  uint32_t flags;
  int16_t titleOrientation;
  int16_t labelOrientation;
  uint8_t words8[16];
  uint8_t reserved24[16];
};
#pragma pack(pop)
static_assert(sizeof(AxisLabelInfo) == 40 && offsetof(AxisLabelInfo, labelOrientation) == 6);

bool LabelsOnFarSide(const AxisRecord* axis, const AxisLabelInfo* info, const AxisRecord* crossing,
                     int16_t axisId, double crossValue);
void GetLabelDepthOffset(LPoint* position, const AxisRecord* axis, int16_t axisId,
                         const AxisRecord* crossing, LPoint depth, const AxisLabelInfo* info,
                         double crossValue);

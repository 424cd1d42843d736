/*
 * Decides whether an axis's labels stand on the far side and shifts a position by the chart depth
 * when that side calls for it. The shift asks for the side first, then compares it with the sign
 * of the depth component that runs across the axis. The side can depend on the current chart and
 * its secondary axes.
 */
#include "chart/engine/axis_label_sides.h"

#include "chart/current_chart.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/overlay_state.h"

namespace {
constexpr int16_t kChartTypeSchedule = 21;
}

bool LabelsOnFarSide(const AxisRecord* axis, const AxisLabelInfo* info, const AxisRecord*, int16_t axisId,
                     double) {
  if (CurrentChart().chartType == kChartTypeSchedule) return false;
  const uint32_t flags = info->flags;
  if (flags & kLabelSideFromAxis) {
    if (axis->flags & kAxisFarSide) return true;
    // The overlay's side flags: bit 0 axis 2, bit 1 axis 4.
    if (axisId == 2) return IsSecondaryAxisUsed(2);
    if (axisId == 4) return IsSecondaryAxisUsed(4);
    return false;
  }
  return flags & kLabelSideOpposite;
}

void GetLabelDepthOffset(LPoint* position, const AxisRecord* axis, int16_t axisId,
                         const AxisRecord* crossing, LPoint depth, const AxisLabelInfo* info,
                         double crossValue) {
  const bool far = LabelsOnFarSide(axis, info, crossing, axisId, crossValue);
  bool add = false;
  if (axisId == 3 || axisId == 4)
    add = (far && depth.v <= 0) || (!far && depth.v > 0);
  else if (axisId == 1 || axisId == 2)
    add = (!far && depth.h <= 0) || (far && depth.h > 0);
  // One component decides but both are added: axis 1 on the near side moves by depth (v -100, h
  // -200) and stays for h 200.
  if (!add) return;
  position->v = SaturateToInt32(int64_t(position->v) + depth.v);
  position->h = SaturateToInt32(int64_t(position->h) + depth.h);
}

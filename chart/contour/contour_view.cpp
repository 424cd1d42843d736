/*
 * Answers axis, projection, turn and out-code queries from the current chart, by one of two paths.
 * Every query tests ContourHasView3D afresh and keeps nothing between calls, so the current chart
 * must stay the same through one computation. Without a view, projection and out-codes read both
 * page axes through ReadContourAxis on each call.
 */
#include "chart/contour/contour_view.h"

#include <algorithm>

#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/data_params.h"

namespace {

constexpr uint32_t kChartFlag3D = 0x4;

Point3D AsPoint(const double p[3]) { return {p[0], p[1], p[2]}; }

}  // namespace

bool ContourHasView3D() { return (CurrentChartFlagsWord() & kChartFlag3D) && CurrentView3D().built; }

int16_t ContourAxisNumber(int16_t slot) {
  if (slot == kContourSlotZ) return 5;
  // The 3D set-up puts axis 1 along the box's X for the XYZ types.
  const bool swapped = ContourHasView3D() && SwapsBoxAxes(CurrentChart().chartType);
  // Unswapped, X gives 3 and Y gives 1; swapped, X gives 1 and Y gives 3.
  return (slot == kContourSlotX) != swapped ? 3 : 1;
}

PWStatus ReadContourAxis(int16_t slot, AxisRecord* record) {
  if (ContourHasView3D()) {
    const View3D& v = CurrentView3D();
    *record = slot == kContourSlotX ? v.x : slot == kContourSlotY ? v.y : v.z;
    record->axisId = ContourAxisNumber(slot);
    return kStatusOK;
  }
  const PWStatus s = GetAxisWorkingCopy(ContourAxisNumber(slot), record);
  // A negative status is folded into kStatusOK, so callers see only zero or a positive failure.
  return s > 0 ? s : kStatusOK;
}

void ProjectPoint3D(const double position[3], LPoint* page) {
  if (ContourHasView3D()) {
    // AsPoint selects the Point3D overload; passing the array itself would recurse.
    ProjectPoint3D(AsPoint(position), page);
    return;
  }
  AxisRecord x, y;
  ReadContourAxis(kContourSlotX, &x);
  ReadContourAxis(kContourSlotY, &y);
  page->h = ValueToCoordinate(position[0], &x);
  page->v = ValueToCoordinate(position[1], &y);
}

double Orientation3D(const double a[3], const double b[3], const double c[3]) {
  if (ContourHasView3D()) return Orientation3D(AsPoint(a), AsPoint(b), AsPoint(c), false);
  // Z is ignored: (0,0), (1,0), (0,1) give 1, and collinear points give 0.
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

int16_t OutCode3D(const double position[3]) {
  if (ContourHasView3D()) return int16_t(OutCode3D(AsPoint(position)));
  AxisRecord x, y;
  ReadContourAxis(kContourSlotX, &x);
  ReadContourAxis(kContourSlotY, &y);
  int16_t code = 0;
  // Sorting the ends lets a reversed axis work; a value exactly on a limit sets no bit.
  const double x0 = std::min(x.startValue, x.endValue), x1 = std::max(x.startValue, x.endValue);
  const double y0 = std::min(y.startValue, y.endValue), y1 = std::max(y.startValue, y.endValue);
  if (position[0] < x0) code |= 0x1;
  if (position[0] > x1) code |= 0x2;
  if (position[1] < y0) code |= 0x4;
  if (position[1] > y1) code |= 0x8;
  return code;
}

/*
 * Answers the contour code's questions about axes, page position, turning direction and clipping.
 * Each query goes to the matching installed procedure in gProcs, or, when that pointer is null, to
 * a flat fallback that ignores the third coordinate. The fallbacks for projecting and clipping
 * read the X and Y axis records anew on each call.
 */
#include "chart/contour/view3d_seam.h"

#include <algorithm>

#include "chart/engine/axis_mapping.h"

namespace {
View3DSeamProcs gProcs;
}

void InstallView3DSeam(const View3DSeamProcs& procs) { gProcs = procs; }

int16_t ContourAxisNumber(int16_t slot) {
  if (gProcs.currentAxis) return gProcs.currentAxis(slot);
  return slot == kContourSlotX ? 3 : slot == kContourSlotY ? 1 : 5;
}

// Only a positive status is passed on as a failure; a negative one becomes kStatusOK.
PWStatus ReadContourAxis(int16_t slot, AxisRecord* record) {
  const PWStatus s = GetAxisWorkingCopy(ContourAxisNumber(slot), record);
  return s > 0 ? s : kStatusOK;
}

void ProjectPoint3D(const double position[3], LPoint* page) {
  if (gProcs.projectPoint3D) return gProcs.projectPoint3D(position, page);
  AxisRecord x, y;
  ReadContourAxis(kContourSlotX, &x);
  ReadContourAxis(kContourSlotY, &y);
  page->h = ValueToCoordinate(position[0], &x);
  page->v = ValueToCoordinate(position[1], &y);
}

double Orientation3D(const double a[3], const double b[3], const double c[3]) {
  if (gProcs.orientation3D) return gProcs.orientation3D(a, b, c);
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

int16_t OutCode3D(const double position[3]) {
  if (gProcs.outCode3D) return gProcs.outCode3D(position);
  AxisRecord x, y;
  ReadContourAxis(kContourSlotX, &x);
  ReadContourAxis(kContourSlotY, &y);
  int16_t code = 0;
  // A reversed axis running from 10 to 0 gives x0 = 0 and x1 = 10, so 12 sets 0x2.
  const double x0 = std::min(x.startValue, x.endValue), x1 = std::max(x.startValue, x.endValue);
  const double y0 = std::min(y.startValue, y.endValue), y1 = std::max(y.startValue, y.endValue);
  if (position[0] < x0) code |= 0x1;
  if (position[0] > x1) code |= 0x2;
  if (position[1] < y0) code |= 0x4;
  if (position[1] > y1) code |= 0x8;
  return code;
}

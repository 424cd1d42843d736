/*
 * Builds the chart objects behind the data: depth walls, plot background, frame lines and the
 * polar sector. Each maker reads its format record, creates an object in the current chart's list,
 * fills its geometry and registers it through SetElementInfo. Walls and frame lines are point
 * lists and share FinishPointObject, which frees the object if collecting points failed. Plain
 * backgrounds go through MakeBackground, while the polar one works on a PolarWork the caller has
 * started.
 */
#include "chart/engine/plot_walls.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "draw/page_coords.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int16_t kSpiderChartType = 41;
constexpr int32_t kPlotFormatSize = 32;
constexpr int32_t kWallFormatSize = 36;

bool ChartHasDepth() { return CurrentChartFlagsWord() & kChartFlagDepth; }
bool HasBackground() { return CurrentChartFlagsWord() & kChartFlagPlotBackground; }

// Yields a zero offset for a chart without depth, so callers can shift by it without testing the
// flag themselves.
PWStatus ReadDepth(LPoint* depth) {
  *depth = {0, 0};
  if (!ChartHasDepth()) return kStatusOK;
  uint8_t record[8] = {};
  const PWStatus s = GetChartRecord(kDepthRecordId, 0, 0, record, sizeof record);
  if (s > 0) return s;
  *depth = {GetI32LE(record), GetI32LE(record + 4)};
  return kStatusOK;
}

// Adds in 64 bits and clamps, so coordinates near the 32-bit limits stop there instead of
// wrapping.
int32_t Add(int32_t a, int64_t b) { return SaturateToInt32(int64_t(a) + b); }

// The callers treat a negative index as no room for the object.
int16_t NewObject(uint16_t kind) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  return SetObjectKindAndProc(nullptr, CurrentChart().objectList, kind, ObjectProcId(proc));
}

// Fills a point-list object made by NewObject; on failure the object is freed.
PWStatus FinishPointObject(int16_t index, int32_t offset, PWStatus status, const uint8_t* attributes,
                           int16_t part) {
  Handle list = CurrentChart().objectList;
  // Closed before the status is looked at, so the list does not stay open after a failure either.
  ClosePointList();
  if (status) {
    FreeObjectRecord(list, index);
    return status;
  }
  LinkPointListObject(list, index, offset);
  ComputePointListBounds(list, index);
  // Fetched after the link and bounds calls, so no pointer into the object list is held across
  // them.
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, attributes, kPlotFormatSize);
  return SetElementInfo(index, kPlotFormatRecordId, part, 0);
}

// Draws the frame rectangle moved by the depth offset, which puts it on the back plane; a spider
// chart gets an oval in the same rectangle.
PWStatus MakeBackground(bool forFrameLines) {
  LRect rect = CurrentChart().entry.frame;
  uint8_t format[kPlotFormatSize] = {};
  if (PWStatus s = GetChartRecord(kPlotFormatRecordId, kPlotBackgroundPart, 0, format, sizeof format); s > 0)
    return s;
  LPoint depth{};
  if (PWStatus s = ReadDepth(&depth)) return s;
  OffsetLRect(&rect, depth.h, depth.v);
  const bool spider = CurrentChart().chartType == kSpiderChartType;
  const int16_t index = NewObject(spider ? kKindOval : kKindRect);
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  std::memcpy(r->attributes, format, sizeof format);
  if (forFrameLines) r->attributes[1] = 1;
  r->geometry = rect;
  // geometry keeps the rectangle as it came, while bounds must have its edges in order even if the
  // frame is flipped.
  r->bounds = rect;
  NormalizeLRect(&r->bounds);
  return SetElementInfo(index, kPlotFormatRecordId, kPlotBackgroundPart, 0);
}

}  // namespace

// Without depth the caller gets cleared settings with hasDepth 0 and a good status; the axis
// copies are read only for a chart with depth.
PWStatus GetDepthSettings(DepthSettings* settings) {
  *settings = DepthSettings{};
  if (!ChartHasDepth()) return kStatusOK;
  settings->hasDepth = 1;
  if (PWStatus s = ReadDepth(&settings->offset)) return s;
  if (PWStatus s = GetAxisWorkingCopy(1, &settings->axis1); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(3, &settings->axis3); s > 0) return s;
  return kStatusOK;
}

// The wall number is both the part of the format record and the choice of shape: kFloorWall gives
// the floor, any other value the side wall.
PWStatus MakeDepthWall(int16_t wall) {
  uint8_t format[kWallFormatSize] = {};
  if (PWStatus s = GetChartRecord(kPlotFormatRecordId, wall, 0, format, sizeof format); s > 0) return s;
  AxisRecord axis1, axis3;
  if (PWStatus s = GetAxisWorkingCopy(1, &axis1); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(3, &axis3); s > 0) return s;
  LPoint depth{};
  if (PWStatus s = ReadDepth(&depth)) return s;
  const int16_t index = NewObject(kKindChartPolygon);
  if (index < 0) return kStatusChartNoBlock;
  const int32_t offset = NewPointList();
  // The object already exists at this point, so it has to be freed when no point list can be
  // opened.
  if (offset < 0) {
    FreeObjectRecord(CurrentChart().objectList, index);
    return kStatusChartNoBlock;
  }
  const LRect f = CurrentChart().entry.frame;
  const int64_t height = int64_t(f.bottom) - f.top, width = int64_t(f.right) - f.left;
  const int32_t dv = depth.v, dh = depth.h;
  LPoint points[5];
  if (wall == kFloorWall) {
    // The floor joins the frame edge the depth leads away from. Points are (v, h): frame 0, 0 to
    // 1000, 2000 with depth v -100 and h 50 starts at the bottom and gives (1000, 0), (900, 50),
    // (900, 2050), (1000, 2000). The fifth point repeats the first to close the outline.
    const int32_t base = dv >= 1 ? f.top : f.bottom;
    points[0] = {base, f.left};
    points[1] = {Add(base, dv), Add(f.left, dh)};
    points[2] = {Add(base, dv), Add(f.left, int64_t(dh) + width)};
    points[3] = {base, Add(f.left, width)};
    points[4] = {base, f.left};
  } else {
    // The same frame and depth use the left edge here: (1000, 0), (900, 50), (-100, 50), (0, 0)
    // and back to the start.
    const int32_t base = dh >= 0 ? f.left : f.right;
    points[0] = {f.bottom, base};
    points[1] = {Add(f.bottom, dv), Add(base, dh)};
    points[2] = {Add(f.bottom, int64_t(dv) - height), Add(base, dh)};
    points[3] = {Add(f.bottom, -height), base};
    points[4] = {f.bottom, base};
  }
  PWStatus status = kStatusOK;
  for (const LPoint& p : points)
    if (AddPointToList(p) != 0) {
      status = kStatusChartNoBlock;
      break;
    }
  return FinishPointObject(index, offset, status, format, wall);
}

PWStatus MakePlotBackground() {
  if (!HasBackground()) return kStatusOK;
  return MakeBackground(false);
}

// A spider chart has no segments to outline and gets the plain oval. Other charts get the
// background rectangle first and then one polyline object holding the edges, both keyed to the
// background part.
PWStatus MakePlotFrameLines() {
  if (!HasBackground()) return kStatusOK;
  if (CurrentChart().chartType == kSpiderChartType) return MakeBackground(false);
  AxisRecord axis1, axis3;
  if (PWStatus s = GetAxisWorkingCopy(1, &axis1); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(3, &axis3); s > 0) return s;
  axis1.axisId = 1;
  axis3.axisId = 3;
  if (PWStatus s = MakeBackground(true)) return s;
  uint8_t format[kPlotFormatSize] = {};
  if (PWStatus s = GetChartRecord(kPlotFormatRecordId, kPlotBackgroundPart, 0, format, sizeof format); s > 0)
    return s;
  LPoint depth{};
  if (PWStatus s = ReadDepth(&depth)) return s;
  LRect rect = CurrentChart().entry.frame;
  OffsetLRect(&rect, depth.h, depth.v);
  const int16_t index = NewObject(kKindChartPolyline);
  if (index < 0) return kStatusChartNoBlock;
  const int32_t offset = NewPointList();
  if (offset < 0) {
    FreeObjectRecord(CurrentChart().objectList, index);
    return kStatusChartNoBlock;
  }
  // n breaks divide an axis into n + 1 segments, numbered 0 to n; a negative count is taken as
  // none.
  const int16_t last1 = std::max<int16_t>(axis1.breakCount, 0);
  const int16_t last3 = std::max<int16_t>(axis3.breakCount, 0);
  PWStatus status = kStatusOK;
  // Captures the axes by reference, so a value is placed with the segment selected at the time of
  // the call.
  auto point = [&](double v1, double v3) {
    return LPoint{Add(ValueToCoordinate(v1, &axis1), depth.v), Add(ValueToCoordinate(v3, &axis3), depth.h)};
  };
  // Every edge adds its own two points. After the first failure nothing more is added, and the
  // loops end on the status.
  auto edge = [&](LPoint a, LPoint b) {
    if (status == kStatusOK && (AddPointToList(a) != 0 || AddPointToList(b) != 0)) status = kStatusChartNoBlock;
  };
  for (int16_t i = 0; i <= last1 && status == kStatusOK; ++i) {
    if (PWStatus s = SelectAxisSegment(&axis1, i); s > 0) {
      status = s;
      break;
    }
    for (int16_t j = 0; j <= last3 && status == kStatusOK; ++j) {
      if (PWStatus s = SelectAxisSegment(&axis3, j); s > 0) {
        status = s;
        break;
      }
      // Read only after both segments are selected, because the values differ from segment to
      // segment.
      const double s1 = axis1.startValue, e1 = axis1.endValue, s3 = axis3.startValue, e3 = axis3.endValue;
      // Only sides on the outer border are drawn, leaving those along a break open. One break on
      // axis 1 and none on axis 3 gives two pairs with three edges each, 12 points in all; an
      // unbroken plot gives the four edges of one rectangle.
      if (i == 0) edge(point(s1, s3), point(s1, e3));
      if (i == last1) edge(point(e1, s3), point(e1, e3));
      if (j == 0) edge(point(s1, s3), point(e1, s3));
      if (j == last3) edge(point(s1, e3), point(e1, e3));
    }
  }
  // Changes the local copy only, so the stored format and the background object made above are not
  // affected.
  format[29] = 0;
  const PWStatus done = FinishPointObject(index, offset, status, format, kPlotBackgroundPart);
  if (done) return done;
  // Set last, after the shared finish has computed the bounds from the points.
  ObjectRecordAt(CurrentChart().objectList, index)->geometry = rect;
  return kStatusOK;
}

// Derives centre and radii from the chart frame with 64-bit sums, overwriting whatever the caller
// had in those fields and in objectFlags. A frame from 0 to 1001 gives radius 500 and centre 500.
void CompletePolarWork(PolarWork* work) {
  const LRect f = CurrentChart().entry.frame;
  work->verticalRadius = SaturateToInt32((int64_t(f.bottom) - f.top) / 2);
  work->horizontalRadius = SaturateToInt32((int64_t(f.right) - f.left) / 2);
  work->centre = {SaturateToInt32((int64_t(f.top) + f.bottom) / 2), SaturateToInt32((int64_t(f.left) + f.right) / 2)};
  work->centreKept = work->centre;
  work->objectFlags = kPolarBackgroundObjectFlags;
}

// A start angle of 90 with axis values 0 to 180 and direction -1 gives a = 23040 and b = 23040 -
// 46080 = -23040, returned as -23040 to 23040. Whole turns are added to or taken from both ends
// together, so the width of the sweep is kept.
void PolarSweep(const PolarWork& work, int32_t* start, int32_t* end) {
  const int32_t a = TruncToInt32(work.startAngle * 256);
  const int32_t b = TruncToInt32(a + (work.axis.endValue - work.axis.startValue) * 256 * work.direction);
  int32_t small = std::min(a, b), large = std::max(a, b);
  while (small >= kFullTurn) small -= kFullTurn, large -= kFullTurn;
  while (large <= -kFullTurn) small += kFullTurn, large += kFullTurn;
  *start = small;
  *end = large;
}

// Without a plot background it returns at once and leaves work untouched, so its centre and radii
// are filled in only when the sector is drawn.
PWStatus MakePolarBackground(PolarWork* work) {
  if (!HasBackground()) return kStatusOK;
  CompletePolarWork(work);
  int32_t start = 0, end = 0;
  PolarSweep(*work, &start, &end);
  uint8_t format[kPlotFormatSize] = {};
  if (PWStatus s = GetChartRecord(kPlotFormatRecordId, kPlotBackgroundPart, 0, format, sizeof format); s > 0)
    return s;
  const int16_t index = NewObject(kKindArc);
  if (index < 0) return kStatusChartNoBlock;
  Handle list = CurrentChart().objectList;
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, format, sizeof format);
  // Needs the centre and radii from CompletePolarWork and the ordered sweep; the bounds are
  // computed from this geometry at the end.
  SetArcGeometry(r, work->centre, work->horizontalRadius, work->verticalRadius, start, end);
  r->flags |= work->objectFlags;
  if (PWStatus s = SetElementInfo(index, kPlotFormatRecordId, kPlotBackgroundPart, 0)) return s;
  ComputeArcBounds(nullptr, list, index);
  return kStatusOK;
}

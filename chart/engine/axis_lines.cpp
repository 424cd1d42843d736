/*
 * Turns axis records into drawable objects in the current chart's object list: lines for the axes
 * and point-pair marks where an axis is broken. Each builder reads an axis together with the axis
 * it crosses, maps values to page coordinates, adds depth and line offset, then copies the
 * attributes and keys the object. The segment builder hands the line offset on to the break marks,
 * so that both move together. The axis scales must be set beforehand, since the mapping relies on
 * them.
 */
#include "chart/engine/axis_lines.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

bool ChartHasDepth() { return CurrentChartFlagsWord() & kChartFlagDepth; }

// Gives a zero depth when the chart has none, so callers can add the result without a test. The
// record holds v in its first four bytes and h in the next four.
PWStatus ReadDepthRecord(LPoint* depth) {
  *depth = {0, 0};
  if (!ChartHasDepth()) return kStatusOK;
  uint8_t record[8] = {};
  const PWStatus s = GetChartRecord(kDepthRecordId, 0, 0, record, sizeof record);
  if (s > 0) return s;
  *depth = {GetI32LE(record), GetI32LE(record + 4)};
  return kStatusOK;
}

bool IsVertical(int16_t axis) { return axis == 1 || axis == 2; }

LRect Normalized(LRect r) {
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
  return r;
}

// The sums are formed in 64 bits and then clamped, so a large offset stops at the int32 limit
// instead of wrapping.
void MoveRect(LRect* r, int32_t dh, int32_t dv) {
  r->left = SaturateToInt32(int64_t(r->left) + dh);
  r->right = SaturateToInt32(int64_t(r->right) + dh);
  r->top = SaturateToInt32(int64_t(r->top) + dv);
  r->bottom = SaturateToInt32(int64_t(r->bottom) + dv);
}

// The line of one axis (segment) from its start to its end value, standing at crossValue.
LRect AxisLineGeometry(int16_t axis, const AxisRecord& record, const AxisRecord& crossing,
                       double crossValue) {
  LRect g{};
  // A vertical axis varies in v and takes its one h from the crossing axis; the other axes do the
  // reverse.
  if (IsVertical(axis)) {
    g.top = ValueToCoordinate(record.startValue, &record);
    g.bottom = ValueToCoordinate(record.endValue, &record);
    g.left = g.right = ValueToCoordinate(crossValue, &crossing);
  } else {
    g.left = ValueToCoordinate(record.startValue, &record);
    g.right = ValueToCoordinate(record.endValue, &record);
    g.top = g.bottom = ValueToCoordinate(crossValue, &crossing);
  }
  return g;
}

// Makes, moves and keys one line; (dh, dv) receive the line offset.
PWStatus MakeLineObject(int16_t axis, const AxisRecord& record, const AxisRecord& crossing,
                        double crossValue, bool withDepth, LPoint depth, int32_t* dh, int32_t* dv) {
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindLine), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindLine, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  LRect g = AxisLineGeometry(axis, record, crossing, crossValue);
  if (withDepth) {
    LPoint offset{0, 0};
    GetAxisDepthOffset(&offset, &record, axis, &crossing, depth);
    MoveRect(&g, offset.h, offset.v);
  }
  *dh = *dv = 0;
  // This offset is reported through dh and dv, while the depth shift above is not. MakeAxisBreak
  // adds its own depth to the reported offset.
  if (record.offsetDistance != 0) {
    GetAxisLineOffset(&record, &crossing, crossValue, dh, dv);
    MoveRect(&g, *dh, *dv);
  }
  ObjectRecord* r = ObjectRecordAt(list, index);
  // The geometry keeps the direction from start to end value, which may run upwards or leftwards;
  // the bounds need ordered edges.
  r->geometry = g;
  r->bounds = Normalized(g);
  std::memcpy(r->attributes, record.lineAttributes, sizeof record.lineAttributes);
  return SetElementInfo(index, kAxisRecordId, axis, 0);
}

// The axis and its crossing axis; 1 when the axis makes nothing.
PWStatus ReadAxisPair(int16_t axis, AxisRecord* record, AxisRecord* crossing) {
  const PWStatus s = GetAxisWorkingCopy(axis, record);
  if (s > 0) return s;
  // Other readers take an absent axis as read with defaults; here it must be caught, or a line
  // would be made for an axis the chart does not have.
  if (s == kStatusChartRecordAbsent || record->inUse == 0) return 1;
  int16_t crossingId = 0;
  if (PWStatus c = GetCrossingAxisRecord(axis, true, crossing, &crossingId)) return c;
  return kStatusOK;
}

// Both ends count as inside, and a reversed segment such as 50 to 10 holds 30 just as 10 to 50
// does.
bool InsideSegment(const AxisRecord& segment, double value) {
  const double start = segment.startValue, end = segment.endValue;
  return start <= end ? start <= value && value <= end : end <= value && value <= start;
}

void Gather(LRect* r, LPoint p) {
  r->top = std::min(r->top, p.v);
  r->bottom = std::max(r->bottom, p.v);
  r->left = std::min(r->left, p.h);
  r->right = std::max(r->right, p.h);
}

}  // namespace

// The sign of the depth must match the side. For axis 3, depth.v of -300 shifts a far-side axis
// and leaves a near-side one, and 300 does the opposite. The side comes from the flag in the axis
// record, which SetAxisRanges maintains.
void GetAxisDepthOffset(LPoint* offset, const AxisRecord* axisRecord, int16_t axis,
                        const AxisRecord*, LPoint depth) {
  const bool farSide = axisRecord->flags & kAxisFarSide;
  bool recedes = false;
  if (axis == 3 || axis == 4)
    recedes = farSide ? depth.v <= 0 : depth.v > 0;
  else if (axis == 1 || axis == 2)
    recedes = farSide ? depth.h > 0 : depth.h <= 0;
  if (!recedes) return;
  offset->v = SaturateToInt32(int64_t(offset->v) + depth.v);
  offset->h = SaturateToInt32(int64_t(offset->h) + depth.h);
}

PWStatus MakeAxisLines() {
  for (int16_t axis = 1; axis <= 4; ++axis) {
    AxisRecord record, crossing;
    const PWStatus s = ReadAxisPair(axis, &record, &crossing);
    if (s == 1) continue;
    if (s) return s;
    LPoint depth{};
    if (PWStatus d = ReadDepthRecord(&depth)) return d;
    const double cross = GetAxisCrossingValue(axis, true);
    int32_t dh = 0, dv = 0;
    const bool withDepth = ChartHasDepth() && !(record.flags & kAxisOutOfDepth);
    if (PWStatus m = MakeLineObject(axis, record, crossing, cross, withDepth, depth, &dh, &dv))
      return m;
  }
  return kStatusOK;
}

// Makes up to one line for each segment of the axis. Unlike MakeAxisLines, it lets stacked bar
// types take the depth shift even when the axis is flagged out of depth.
PWStatus MakeAxisLineSegments(int16_t axis, int16_t) {
  if (axis < 1 || axis > 4) return kStatusOK;
  AxisRecord record, crossing;
  const PWStatus s = ReadAxisPair(axis, &record, &crossing);
  if (s == 1) return kStatusOK;
  if (s) return s;
  LPoint depth{};
  if (PWStatus d = ReadDepthRecord(&depth)) return d;
  const bool withDepth = ChartHasDepth() && (!(record.flags & kAxisOutOfDepth) ||
                                             IsStackedBarType(CurrentChart().chartType));
  // A break count of n means n + 1 segments, hence the inclusive loops; a negative count is
  // treated as unbroken.
  const int16_t segments = std::max<int16_t>(record.breakCount, 0);
  const int16_t crossingSegments = std::max<int16_t>(crossing.breakCount, 0);
  int32_t dh = 0, dv = 0;
  for (int16_t i = 0; i <= segments; ++i) {
    if (PWStatus n = SelectAxisSegment(&record, i); n > 0) return n;
    const double cross = GetAxisCrossingValue(axis, true);
    for (int16_t j = 0; j <= crossingSegments; ++j) {
      if (PWStatus n = SelectAxisSegment(&crossing, j); n > 0) return n;
      // The line is mapped with the crossing segment that contains the crossing value. If none
      // does, this axis segment gets no line.
      if (!InsideSegment(crossing, cross)) continue;
      if (PWStatus m = MakeLineObject(axis, record, crossing, cross, withDepth, depth, &dh, &dv))
        return m;
      // Neighbouring segments can share an end value, so stopping at the first match prevents a
      // second line at the same place.
      break;
    }
  }
  // The marks use the offset of the last line made, or zero if there was none. Their status is
  // dropped, so the lines stand even when the marks cannot be made.
  if (segments > 0) (void)MakeAxisBreak(axis, &dh, &dv);
  return kStatusOK;
}

int32_t BreakMarkSize(int32_t recordSize) {
  return recordSize > 512 ? recordSize / 2 : kDefaultBreakMarkSize;
}

// Returns the number of points written, 6 for a zigzag and 2 otherwise, so out must have room for
// six.
int32_t BreakMarkPoints(int16_t axis, int16_t style, int32_t size, LPoint at, LPoint* out) {
  const bool vertical = IsVertical(axis);
  const int32_t v = at.v, h = at.h;
  if (style == kBreakStyleZigzag) {
    const int32_t half = size / 2;
    static const int32_t a[4] = {-2, 1, 2, 1};
    static const int32_t b[4] = {0, -1, 2, -1};
    LPoint p[4];
    // The steps add up from the break point. On a vertical axis with size 1800, starting at (0,
    // 0), the (v, h) points are (0, 1800), (-900, 900), (900, -900) and (0, -1800).
    int64_t pv = v, ph = h;
    for (int k = 0; k < 4; ++k) {
      if (vertical) {
        ph -= int64_t(a[k]) * half;
        pv += int64_t(b[k]) * half;
      } else {
        ph += int64_t(b[k]) * half;
        pv -= int64_t(a[k]) * half;
      }
      p[k] = {SaturateToInt32(pv), SaturateToInt32(ph)};
    }
    // The inner points are written twice, because the list is read as separate pairs: four corners
    // give three segments.
    out[0] = p[0], out[1] = p[1], out[2] = p[1], out[3] = p[2], out[4] = p[2], out[5] = p[3];
    return 6;
  }
  auto at2 = [](int64_t pv, int64_t ph) { return LPoint{SaturateToInt32(pv), SaturateToInt32(ph)}; };
  if (style == kBreakStyleStraight) {
    if (vertical) {
      out[0] = at2(v, int64_t(h) - size), out[1] = at2(v, int64_t(h) + size);
    } else {
      out[0] = at2(int64_t(v) + size, h), out[1] = at2(int64_t(v) - size, h);
    }
  } else if (style == kBreakStyleSlanted) {
    // Scaling by one over the square root of two keeps the slanted mark as long as the straight
    // one: size 1800 gives 1272 in each direction.
    const int32_t s = TruncToInt32(size * 0.707106781);
    out[0] = at2(int64_t(v) + s, int64_t(h) - s), out[1] = at2(int64_t(v) - s, int64_t(h) + s);
  } else {
    // An unknown style yields a pair of equal points, which keeps the list in whole pairs.
    out[0] = out[1] = at;
  }
  return 2;
}

PWStatus MakeAxisBreak(int16_t axis, const int32_t* dh, const int32_t* dv) {
  if (axis < 1 || axis > 4) return kStatusOK;
  uint8_t breakRecord[sizeof(AxisBreak)] = {};
  const PWStatus b = GetChartRecord(kAxisBreakRecordId, axis, 0, breakRecord, sizeof breakRecord);
  // A break record that cannot be read means no marks, not an error.
  if (b != kStatusOK) return kStatusOK;
  const int16_t style = GetI16LE(breakRecord + kBreakStyleOffset);
  if (style == kBreakStyleNone) return kStatusOK;
  AxisRecord record, crossing;
  const PWStatus s = ReadAxisPair(axis, &record, &crossing);
  if (s == 1) return kStatusOK;
  if (s) return s;
  LPoint depth{};
  if (PWStatus d = ReadDepthRecord(&depth)) return d;
  if ((IsValueAxis(axis) && depth.h < 0) || (IsCategoryAxis(axis) && depth.v < 0)) depth = {0, 0};

  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartPolyline), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartPolyline, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  // The point list stays open while points are added and must be closed before it is linked to the
  // object. Until then a failure has to release the object record made above.
  const int32_t offset = NewPointList();
  if (offset < 0) {
    FreeObjectRecord(list, index);
    return kStatusChartNoBlock;
  }
  const int32_t size = BreakMarkSize(GetI32LE(breakRecord + kBreakMarkSizeOffset));
  LRect gathered{};
  PWStatus status = kStatusOK;
  const int16_t segments = std::max<int16_t>(record.breakCount, 0);
  for (int16_t seg = 0; seg <= segments && status == kStatusOK; ++seg) {
    if (PWStatus n = SelectAxisSegment(&record, seg); n > 0) {
      status = n;
      break;
    }
    // With one break, segment 0 is marked at its end and segment 1 at its start, so a mark stands
    // on each side of the gap.
    const double value = seg == 0 ? record.endValue : record.startValue;
    const bool nearEnd = axis == 1 || axis == 3;
    // These are the crossing values SetAxisRanges stored in the crossing axis's record, one field
    // for axes 1 and 3 and the other for 2 and 4.
    const double across = nearEnd ? crossing.originEndValue : crossing.farEndValue;
    int64_t v, h;
    if (IsVertical(axis)) {
      v = ValueToCoordinate(value, &record);
      h = ValueToCoordinate(across, &crossing);
    } else {
      h = ValueToCoordinate(value, &record);
      v = ValueToCoordinate(across, &crossing);
    }
    v += int64_t(*dv) + depth.v;
    h += int64_t(*dh) + depth.h;
    const LPoint at{SaturateToInt32(v), SaturateToInt32(h)};
    // Starting from the first break point keeps the page origin out of the gathered rectangle.
    if (seg == 0) gathered = {at.v, at.h, at.v, at.h};
    LPoint points[6];
    const int32_t n = BreakMarkPoints(axis, style, size, at, points);
    for (int32_t k = 0; k < n; ++k) {
      Gather(&gathered, points[k]);
      if (AddPointToList(points[k]) != 0) {
        status = kStatusChartNoBlock;
        break;
      }
    }
  }
  // Closed on failure too, before the object record is freed.
  ClosePointList();
  if (status) {
    FreeObjectRecord(list, index);
    return status;
  }
  LinkPointListObject(list, index, offset);
  ComputePointListBounds(list, index);
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, breakRecord, sizeof r->attributes);
  r->geometry = gathered;
  return SetElementInfo(index, kAxisBreakRecordId, axis, 0);
}

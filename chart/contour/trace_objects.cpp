/*
 * Turns the contour tracer's path into chart objects: polygons for bands and lines, and ovals for
 * lines that shrink to one point. A shape is opened, given points and ended in that order, with
 * the list's offset and the last kept point carried in the control's trace state between calls.
 * Ending a shape closes its list, builds a 32-byte format from a chart record and the level's fill
 * or override, and hands both to MakeTracedShape. The outline band does all of this in one call,
 * walking the mesh boundary itself.
 */
#include "chart/contour/trace_objects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_trace.h"
#include "chart/current_chart.h"
#include "chart/engine/level_fill.h"
#include "chart/types/element_overrides.h"
#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int32_t kFormatSize = 32;
constexpr uint32_t kDotFlag = kObjNotCreated;

int16_t NewObject(uint16_t kind) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  return SetObjectKindAndProc(nullptr, CurrentChart().objectList, kind, ObjectProcId(proc));
}

// Edges are inclusive, so a shape that just touches the frame counts as inside.
bool InsideFrame(const LRect& r) {
  const LRect f = CurrentChart().entry.frame;
  return r.top >= f.top && r.left >= f.left && r.bottom <= f.bottom && r.right <= f.right;
}

bool PointInFrame(LPoint p) {
  const LRect f = CurrentChart().entry.frame;
  return p.v >= f.top && p.v <= f.bottom && p.h >= f.left && p.h <= f.right;
}

// The band format of band n over the base record (-68, 1, 0).
PWStatus BandFormat(ContourControl* control, int16_t band, uint8_t* format) {
  std::memset(format, 0, kFormatSize);
  const PWStatus s = GetChartRecord(-kBandRecordId, 1, 0, format, kFormatSize);
  // Only positive statuses stop the work; a negative one goes on with the format as it then
  // stands.
  if (s > 0) return s;
  LevelColourRecord ramp;
  std::memcpy(&ramp, control->ramp, sizeof ramp);
  const PWStatus f = GetLevelShapeFill(kBandRecordId, format, &ramp, band, &control->bandRestart, false);
  return f > 0 ? f : kStatusOK;
}

// Adds the current point unless it repeats the last one at 8-unit resolution.
PWStatus AddThinnedPoint(ContourControl* control) {
  ContourTraceState t = GetTraceState(control);
  // Coordinates are compared by 8-unit cell, not by distance. With equal h, v 16 and 23 share cell
  // 2 and the second is dropped, while 23 and 24 fall in cells 2 and 3 and are both kept.
  if (t.lastPoint.h != kNoLastPoint && (t.point.v >> kThinningShift) == (t.lastPoint.v >> kThinningShift) &&
      (t.point.h >> kThinningShift) == (t.lastPoint.h >> kThinningShift))
    return kStatusOK;
  if (AddPointToList(t.point)) return kStatusOutOfMemory;
  // Only kept points become the last point, and the state is a copy that must be put back to take
  // effect.
  t.lastPoint = t.point;
  PutTraceState(control, t);
  return kStatusOK;
}

PWStatus OpenTracedList(ContourControl* control) {
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusOutOfMemory;
  ContourTraceState t = GetTraceState(control);
  t.pointList = uint32_t(offset);
  // Without this reset, the first point of a new shape could be dropped for lying near the end of
  // the previous one.
  t.lastPoint = LPoint{0, kNoLastPoint};
  PutTraceState(control, t);
  return kStatusOK;
}

}  // namespace

bool IsMajorLevel(int16_t level) {
  Handle store = CurrentChart().tickStore;
  if (!store || !*store || level < 0) return false;
  const int32_t offset = KeyedStoreFind(store, 0, kLevelTableAxis);
  if (offset <= 0) return false;
  constexpr int32_t kEntriesAt = 8, kEntrySize = 16, kMajorAt = 10;
  const int32_t at = kEntriesAt + level * kEntrySize;
  // An entry must lie wholly within the record. Level 2 starts at 8 + 2 * 16 = 40 and needs 56
  // bytes; in a shorter record it counts as not major.
  if (at + kEntrySize > KeyedStoreSize(store, 0, kLevelTableAxis)) return false;
  return GetU16LE(*store + offset + at + kMajorAt) != 0;
}

int16_t MakeTracedShape(uint16_t kind, int32_t offset, const uint8_t* format, int16_t id, int16_t sub) {
  const int16_t index = NewObject(kind);
  if (index < 0) return -1;
  Handle list = CurrentChart().objectList;
  ObjectRecord* r = ObjectRecordAt(list, index);
  // The list offset and the pool must be in the record before the bounds are computed from the
  // points.
  PutU32LE(reinterpret_cast<char*>(r) + kPointListOffsetField, uint32_t(offset));
  std::memcpy(reinterpret_cast<char*>(r) + kPointListPoolField, &ObjectListHeaderOf(list)->pointPool,
              sizeof(uint32_t));
  r->flags |= kObjPointPoolLink;
  std::memcpy(r->attributes, format, kFormatSize);
  if (SetElementInfo(index, id, sub, 0) > 0) {
    // An object that cannot get its key is removed again, so no unkeyed shape stays in the list.
    FreeObjectRecord(list, index);
    return -1;
  }
  ComputePointListBounds(list, index);
  // The record is looked up again, because the calls since the first lookup may have moved the
  // object list's block.
  r = ObjectRecordAt(list, index);
  if (!InsideFrame(r->bounds)) r->flags |= kObjFramedByChart;
  return index;
}

PWStatus MakeBoundaryBand(ContourControl* control) {
  if (PWStatus s = OpenTracedList(control)) return s;
  int16_t lowest = -1;
  bool first = true;
  const PWStatus walked = WalkBoundary(control, [&](int32_t k) {
    ContourVertex& v = ContourVertices(control)[k];
    // Outline vertices are marked as visited and added without thinning, unlike the points of
    // traced bands and lines.
    v.flags |= kVertexVisited;
    lowest = first ? v.level : std::min(lowest, v.level);
    first = false;
    return AddPointToList(LPoint{v.pageV, v.pageH}) ? kStatusOutOfMemory : kStatusOK;
  });
  PWStatus s = walked;
  if (!s && !first) {
    const ContourVertex& v = ContourVertices(control)[GetTraceState(control).vertex];
    if (AddPointToList(LPoint{v.pageV, v.pageH})) s = kStatusOutOfMemory;
  }
  // The list is closed and the lowest level stored before the walk's status is looked at, so a
  // failed walk leaves no open list. Without any vertex the stored level is -1.
  const uint16_t count = ClosePointList();
  ContourTraceState t = GetTraceState(control);
  t.lowestBoundaryLevel = lowest;
  PutTraceState(control, t);
  if (s) return s;
  if (count == 0) return kStatusOK;
  uint8_t format[kFormatSize];
  // Bands are numbered two above the level index, so a lowest boundary level of 3 selects band 5.
  const int16_t band = int16_t(lowest + 2);
  if (PWStatus f = BandFormat(control, band, format)) return f;
  return MakeTracedShape(kKindChartPolygon, int32_t(t.pointList), format, -kBandRecordId, band) < 0
             ? kStatusOutOfMemory
             : kStatusOK;
}

PWStatus BeginBandPolygon(ContourControl* control) { return OpenTracedList(control); }

PWStatus AddBandPoint(ContourControl* control) {
  if (PWStatus s = AddThinnedPoint(control)) return s;
  // Low memory ends the trace even though the point itself was added.
  return MemoryIsLow() ? kStatusOutOfMemory : kStatusOK;
}

PWStatus EndBandPolygon(ContourControl* control) {
  const ContourTraceState t = GetTraceState(control);
  const uint16_t count = ClosePointList();
  // The direction of the trace decides which side of the level is filled: at level 3 a downward
  // trace takes band 4, any other band 5.
  const int16_t band = int16_t(t.downward ? t.level + 1 : t.level + 2);
  uint8_t format[kFormatSize];
  if (PWStatus s = BandFormat(control, band, format)) return s;
  // Set after BandFormat, which clears and refills the whole format.
  PutU16LE(format + offsetof(ObjectAttributes, lineWidth), uint16_t(kBandLineWidth));
  // Thinning can leave a tiny band with a single point, which makes no shape and is no error.
  if (count < 2) return kStatusOK;
  return MakeTracedShape(kKindChartPolygon, int32_t(t.pointList), format, -kBandRecordId, band) < 0
             ? kStatusOutOfMemory
             : kStatusOK;
}

PWStatus StartContourPolyline(ContourControl* control) { return OpenTracedList(control); }

PWStatus AddContourPolylinePoint(ContourControl* control) { return AddThinnedPoint(control); }

PWStatus EndContourPolyline(ContourControl* control) {
  const ContourTraceState t = GetTraceState(control);
  const std::vector<uint8_t>& major = ContourLevels(control).major;
  // A level outside the list counts as minor.
  const bool isMajor = t.level >= 0 && t.level < int32_t(major.size()) && major[size_t(t.level)];
  const int16_t record = isMajor ? kMajorLineRecordId : kMinorLineRecordId;
  uint8_t format[kFormatSize] = {};
  const PWStatus read = GetChartRecord(-record, 1, 0, format, kFormatSize);
  if (read > 0) {
    // The early return must close the list that StartContourPolyline opened.
    ClosePointList();
    return read;
  }
  ApplyLevelOverride(format, int16_t(t.level + 2), record);
  // Written last, so neither the record nor the override can change it.
  format[0] = 1;
  const uint16_t count = ClosePointList();
  if (count == 0) return kStatusOK;
  if (count == 1) {
    LPoint p{};
    Handle pool = CurrentPointListPool();
    if (!pool || !*pool) return kStatusOutOfMemory;
    // The single point is read back from the pool just behind the list's header, v first and h
    // four bytes later.
    const char* at = *pool + t.pointList + kPointListHeaderSize;
    p.v = GetI32LE(at);
    p.h = GetI32LE(at + 4);
    return MakeContourDot(control, p, format, record);
  }
  const int16_t line = MakeTracedShape(kKindChartPolygon, int32_t(t.pointList), format, -record, int16_t(t.level + 2));
  if (line < 0) return kStatusOutOfMemory;
  // Ticks are considered only in pass 0 with the option on; a line that became a dot has already
  // returned.
  if (t.pass != 0 || !(ContourOptionBits(control) & kContourOptionDepressionTicks)) return kStatusOK;
  const ContourEdge* E = ContourEdges(control);
  if (!E || t.edge < 0 || t.edge >= ContourEdgeCount(control)) return kStatusOK;
  const ContourEdge& e = E[t.edge];
  // The end of the current edge away from the trace vertex shows which side of the line is low.
  // For a line at level 3, a depression vertex there with mark 4 brings ticks, one with mark 2
  // does not.
  const int32_t other = e.end[0].vertex == t.vertex ? e.end[1].vertex : e.end[0].vertex;
  const ContourVertex& w = ContourVertices(control)[other];
  if ((w.flags & kVertexInDepression) && w.mark >= t.level) return MakeDepressionTicks(control, line, t.level);
  return kStatusOK;
}

PWStatus MakeContourDot(ContourControl* control, LPoint point, const uint8_t* lineFormat, int16_t recordId) {
  if (!PointInFrame(point)) return kStatusOK;
  // The level comes from the trace state, which must still be that of the line being ended.
  const int16_t level = GetTraceState(control).level;
  uint8_t format[kFormatSize];
  std::memcpy(format, lineFormat, kFormatSize);
  // The changes are made to a local copy, so the caller's line format stays as it was.
  format[0] = format[1];
  format[2] = format[3];
  format[4] = format[5];
  const int32_t width = GetI16LE(format + offsetof(ObjectAttributes, lineWidth));
  PutU16LE(format + offsetof(ObjectAttributes, lineWidth), uint16_t(width / 2));
  // Halving drops the remainder: a width of 25 gives a half of 12, hence an oval 24 units across
  // with a line width of 12.
  const int32_t half = width / 2;
  const int16_t index = NewObject(kKindOval);
  if (index < 0) return kStatusOutOfMemory;
  Handle list = CurrentChart().objectList;
  ObjectRecord* r = ObjectRecordAt(list, index);
  r->geometry = LRect{point.v - half, point.h - half, point.v + half, point.h + half};
  r->bounds = r->geometry;
  r->flags |= kDotFlag;
  std::memcpy(r->attributes, format, kFormatSize);
  // The key matches that of a polyline at this level: the negated record id and the level plus
  // two.
  if (PWStatus s = SetElementInfo(index, -recordId, int16_t(level + 2), 0); s > 0) {
    FreeObjectRecord(list, index);
    return s;
  }
  return kStatusOK;
}

/*
 * Turns points, rectangles and finished point lists into records in the current chart's object
 * list. Each maker takes a fresh record from NewObject, fills its geometry or links a point list,
 * and passes through Finish, which copies the format and attaches the key. The 3D makers first
 * project through the shared view, so that view must be built before they run. Makers that gather
 * their own points open, fill and close one list before the object is created.
 */
#include "chart/threed/threed_objects.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// The kind's procedure goes into the record as an id, not as a pointer. Callers must test for a
// negative index before they look up the record.
int16_t NewObject(uint16_t kind) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  return SetObjectKindAndProc(nullptr, CurrentChart().objectList, kind, ObjectProcId(proc));
}

// The format and the key; a failed tag frees the object.
int16_t Finish(int16_t index, const uint8_t* format, ChartPartKey key) {
  Handle list = CurrentChart().objectList;
  ObjectRecord* r = ObjectRecordAt(list, index);
  // A null format leaves the attributes as the new record came with them.
  if (format) std::memcpy(r->attributes, format, sizeof r->attributes);
  if (SetElementInfo(index, key.id, key.sub, key.subsub) > 0) {
    FreeObjectRecord(list, index);
    return -1;
  }
  return index;
}

LRect Normalized(const LRect& g) {
  return {std::min(g.top, g.bottom), std::min(g.left, g.right), std::max(g.top, g.bottom),
          std::max(g.left, g.right)};
}

int16_t PointListObject(uint16_t kind, int32_t listOffset, const uint8_t* format, ChartPartKey key,
                        uint32_t flags, bool tagFlag, bool bounds) {
  const int16_t index = NewObject(kind);
  if (index < 0) return -1;
  Handle list = CurrentChart().objectList;
  // The list is linked before the bounds are computed, because they are taken from the linked
  // points.
  LinkPointListObject(list, index, listOffset, flags);
  if (Finish(index, format, key) < 0) return -1;
  // The record is looked up again rather than kept from before Finish, which may have freed it;
  // the flag is set only once the tag has succeeded.
  if (tagFlag) ObjectRecordAt(list, index)->flags |= kObjNotCreated;
  if (bounds) ComputePointListBounds(list, index);
  return index;
}

}  // namespace

int16_t MakeChartLine(LPoint a, LPoint b, const uint8_t* format, ChartPartKey key) {
  const int16_t index = NewObject(kKindLine);
  if (index < 0) return -1;
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  const LRect geometry{a.v, a.h, b.v, b.h};
  // The geometry keeps the direction from a to b while the bounds are ordered: a line from v 50, h
  // 10 to v 20, h 40 has geometry {50, 10, 20, 40} and bounds {20, 10, 50, 40}.
  r->geometry = geometry;
  r->bounds = Normalized(geometry);
  return Finish(index, format, key);
}

int16_t Make3DLine(const Point3D& a, const Point3D& b, const uint8_t* format, ChartPartKey key) {
  LPoint pa{}, pb{};
  ProjectPoint3D(a, &pa);
  ProjectPoint3D(b, &pb);
  return MakeChartLine(pa, pb, format, key);
}

int16_t MakeChartQuad(const LPoint* points, int16_t count, const uint8_t* format, ChartPartKey key) {
  const int32_t offset = NewPointList();
  if (offset < 0) return -1;
  bool failed = false;
  for (int16_t i = 0; i < count && !failed; ++i) failed = AddPointToList(points[i]) != 0;
  // Closed even when an add failed, so that the list opened above does not stay open.
  const uint16_t n = ClosePointList();
  if (failed || n == 0) return -1;
  return MakeChartPolygon(offset, format, key, true);
}

int16_t Make3DFace(const Point3D (&corners)[4], const uint8_t* format, ChartPartKey key) {
  LPoint pts[5];
  for (int i = 0; i < 4; ++i) ProjectPoint3D(corners[i], &pts[i]);
  const int32_t offset = NewPointList();
  if (offset < 0) return -1;
  bool failed = false;
  for (int i = 0; i < 4 && !failed; ++i) failed = AddPointToList(pts[i]) != 0;
  // The first corner goes in again as a fifth point, so the outline ends where it began.
  if (!failed) failed = AddPointToList(pts[0]) != 0;
  const uint16_t n = ClosePointList();
  if (failed || n == 0) return -1;
  return MakeChartPolygon(offset, format, key, true);
}

int16_t MakeChartPolyline(int32_t listOffset, const uint8_t* format, ChartPartKey key) {
  if (ClosePointList() == 0) return 0;
  return MakeClosedPolyline(listOffset, format, key);
}

int16_t MakeClosedPolyline(int32_t listOffset, const uint8_t* format, ChartPartKey key) {
  return PointListObject(kKindChartPolyline, listOffset, format, key, 0, false, true);
}

int16_t MakeChartPolygon(int32_t listOffset, const uint8_t* format, ChartPartKey key, bool closedFlag) {
  return PointListObject(kKindChartPolygon, listOffset, format, key, closedFlag ? kObjPolygonClosed : 0,
                         true, true);
}

int16_t MakeChartPolygonGroup(int32_t listOffset, const uint8_t* format, ChartPartKey key, bool closedFlag) {
  // Unlike the other point list objects, a group gets no bounds here.
  return PointListObject(kKindChartPolygonGroup, listOffset, format, key,
                         closedFlag ? kObjPolygonClosed : 0, false, false);
}

int16_t MakeChartCurve(int32_t listOffset, const uint8_t* format, ChartPartKey key) {
  return PointListObject(kKindChartCurve, listOffset, format, key, 0, true, true);
}

int16_t MakeChartRect(const LRect& rect, const uint8_t* format, ChartPartKey key) {
  const int16_t index = NewObject(kKindRect);
  if (index < 0) return -1;
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  r->geometry = rect;
  r->bounds = Normalized(rect);
  return Finish(index, format, key);
}

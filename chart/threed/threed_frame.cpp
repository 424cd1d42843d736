/*
 * Builds the parts of a 3D chart that surround its data. Set-up prepares the axes, copies the tick
 * lists, builds the view transform and then makes the wall slabs, their grids and the axis lines
 * that lie behind the data; the finish step adds the lines in front and reorders the edge labels
 * in the object list. The position of the eye relative to the box decides which slabs exist, which
 * of their faces show and in which stage an axis line is made. The slabs and the label edge mask
 * are process-wide and describe the latest build, so the finish belongs to the set-up before it.
 */
#include "chart/threed/threed_frame.h"

#include <cstring>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/threed/threed_axes.h"
#include "chart/threed/threed_objects.h"
#include "chart/engine/engine_helpers.h"
#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int16_t kOptionsRecord = 55;

// Cleared and filled again by each Make3DWalls, so a reference from CurrentWalls3D shows the
// newest build, whichever chart that was for.
Walls3D gWalls;
uint32_t gBackLabelEdges = 0;

// Indexed by face - 1. In a corner number, bit 0 set means low X, bit 1 high Y and bit 2 high Z,
// so face 1 (4, 0, 2, 6) is the high X side and face 6 (0, 1, 3, 2) the low Z side. SetCorners and
// WallRegionCode depend on the same numbering.
constexpr int16_t kFaceCorners[6][4] = {{4, 0, 2, 6}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {6, 7, 3, 2}, {4, 5, 7, 6}, {0, 1, 3, 2}};
constexpr int16_t kFaceOrder[6] = {5, 6, 1, 2, 4, 3};
// Per slab: its wall number, its record 55 switch, its thickness field, the faces a flat slab
// keeps, its zero-thickness and switched-off flags of theWalls.
struct SlabInfo {
  int16_t wall;
  uint32_t on;
  int32_t thickness;
  int16_t flatFaces;
  uint32_t zeroFlag, offFlag;
};
constexpr SlabInfo kSlabs[6] = {
    {6, k3DFloor, 176, 0x30, 0x20000, 0x800000},   {5, k3DTop, 188, 0x30, 0x10000, 0x400000},
    {3, k3DWallYMin, 184, 0xC, 0x1000, 0x40000},   {4, k3DWallYMax, 196, 0xC, 0x2000, 0x80000},
    {1, k3DWallXMax, 192, 0x3, 0x4000, 0x100000},  {2, k3DWallXMin, 180, 0x3, 0x8000, 0x200000}};

bool XYZType() { return SwapsBoxAxes(CurrentChart().chartType); }

uint32_t ViewFlags() { return GetU32LE(CurrentView3D().options + k3DFlags); }

// The view copy of axis record (-2, id).
const AxisRecord& AxisById(int16_t id) {
  const View3D& v = CurrentView3D();
  if (id == 5) return v.z;
  // Types that swap the box axes exchange records 1 and 3: id 1 is v.y normally and v.x when
  // swapped. Id 5 is the same in both.
  return (id == 1) != XYZType() ? v.y : v.x;
}

// The eye position code of one axis: 0xF beyond the low slab, 0xE in it, 0xC inside the box,
// 0x8 in the high slab, 0 beyond it.
uint32_t EyeCode(double eye, double mn, double mx, double lowT, double highT) {
  // Ranges are closed at the low end. With the box from 0 to 10 and both slabs 1 thick, an eye at
  // -0.5 gives 0xE, at 5 gives 0xC, at 10 gives 0x8 and at 11 gives 0.
  if (eye < mn - lowT) return 0xF;
  if (eye < mn) return 0xE;
  if (eye < mx) return 0xC;
  if (eye < mx + highT) return 0x8;
  return 0;
}

void SetCorners(WallSlab* s, double x0, double x1, double y0, double y1, double z0, double z1) {
  for (int k = 0; k < 8; ++k) s->corners[k] = {k & 1 ? x0 : x1, (k & 2) ? y1 : y0, k >= 4 ? z1 : z0};
}

PWStatus MakeWallFaces(const WallSlab& slab, int16_t wall) {
  for (int16_t face : kFaceOrder) {
    if (!(slab.shownFaces & (1 << (face - 1)))) continue;
    uint8_t format[32] = {};
    const PWStatus s = GetChartRecord(kWallFaceRecord, wall, face, format, sizeof format);
    // A negative status is not an error here: the format then holds defaults and the face is still
    // made. MakeWallGrid's reads follow the same rule.
    if (s > 0) return s;
    const int16_t* c = kFaceCorners[face - 1];
    const Point3D corners[4] = {slab.corners[c[0]], slab.corners[c[1]], slab.corners[c[2]], slab.corners[c[3]]};
    if (Make3DFace(corners, format, {kWallFaceRecord, wall, face}) < 0) return kStatusOutOfMemory;
  }
  return kStatusOK;
}

PWStatus MakeWall(int slab) {
  // Reads the switches after Make3DWalls has written them back, so a slab turned off for standing
  // between the eye and the data gets neither faces nor grid.
  if (!(ViewFlags() & kSlabs[slab].on)) return kStatusOK;
  const WallSlab& w = gWalls.slabs[slab];
  if (PWStatus s = MakeWallFaces(w, kSlabs[slab].wall)) return s;
  return MakeWallGrid(w.corners, kSlabs[slab].wall, w.shownFaces);
}

int32_t SaturateDiff(int32_t a, int32_t b) { return SaturateToInt32(int64_t(a) - b); }

}  // namespace

const Walls3D& CurrentWalls3D() { return gWalls; }
uint32_t BackLabelEdgeMask() { return gBackLabelEdges; }
void SetBackLabelEdgeMask(uint32_t mask) { gBackLabelEdges = mask; }

int16_t WallRegionCode(const WallSlab& slab) {
  // The comparisons are strict, so a face seen exactly edge-on is left out. For a floor slab from
  // z -1 to 0 and an eye above the middle of the box, just 0x10 is set, which is face 5, the upper
  // side.
  const Point3D& e = CurrentView3D().eye;
  const Point3D& lo = slab.corners[1];  // low X, low Y, low Z
  const Point3D& hi = slab.corners[6];  // high X, high Y, high Z
  int16_t code = 0;
  if (hi.x < e.x) code |= 0x1;
  if (lo.x > e.x) code |= 0x2;
  if (lo.y > e.y) code |= 0x4;
  if (hi.y < e.y) code |= 0x8;
  if (hi.z < e.z) code |= 0x10;
  if (lo.z > e.z) code |= 0x20;
  return code;
}

PWStatus Setup3DChart() {
  // These changes affect the whole frame, so the change set is widened to a full rebuild before
  // anything is made.
  if (ChangeSetWord(kChangeWordChartFlags) || ChangeSetWord(kChangeWordAxisFlags) ||
      (ChangeSetWord(kChangeWordRecord55) & 0x1F0) || IsRecordChanged(2) || IsRecordChanged(1) ||
      IsRecordChanged(kOptionsRecord))
    MarkChangeSetRebuildsAll();
  if (MemoryIsLow() != 0) return kStatusOutOfMemory;
  // Each step uses what the ones before it left behind: the walls need the axis ranges, and also
  // the eye and projection of the view transform.
  if (PWStatus s = Setup3DChartAxes()) return s;
  if (PWStatus s = Store3DAxisLists()) return s;
  if (PWStatus s = BuildViewTransform()) return s;
  return Make3DWalls();
}

PWStatus Store3DAxisLists() {
  Handle store = CurrentChart().tickStore;
  // All three lists must exist before the first copy is written, so a missing list leaves the
  // copies as they were.
  for (int16_t key : {5, 3, 1})
    if (!store || KeyedStoreFind(store, 0, key) == 0) return kStatusNotFound;
  for (int16_t key : {5, 3, 1}) {
    const int32_t size = KeyedStoreSize(store, 0, key);
    if (size < 8) return kStatusNotFound;
    std::vector<uint8_t> list(size_t(size), 0);
    if (PWStatus s = KeyedStoreGet(store, 0, key, list.data(), size)) return s;
    // The header takes 8 bytes and a tick 16, so 6 ticks make 104 bytes. Anything stored past that
    // is not copied, and a count that claims more than the stored size is refused.
    const int32_t length = 16 * int32_t(GetU16LE(list.data())) + 8;
    if (length > size) return kStatusNotFound;
    // Later readers take these copies for the lists: a failed write must stop the build.
    const PWStatus s = SetChartRecord(kAxisListCopyRecord, key, 0, list.data(), length);
    if (s > 0) return s;
  }
  return kStatusOK;
}

PWStatus Make3DWalls() {
  gWalls = Walls3D{};
  View3D& v = CurrentView3D();
  const Point3D e = v.eye;
  const double xmin = AxisMin3D(v.x), xmax = AxisMax3D(v.x), ymin = AxisMin3D(v.y), ymax = AxisMax3D(v.y);
  const double zmin = AxisMin3D(v.z), zmax = AxisMax3D(v.z);
  uint32_t flags = ViewFlags();
  // A slab whose inner side faces away from the eye would hide the data, so its switch is cleared.
  // The result goes back into the view's options, where MakeWall reads it.
  if (zmin > e.z) flags &= ~k3DFloor;
  if (zmax < e.z) flags &= ~k3DTop;
  if (xmin > e.x) flags &= ~k3DWallXMin;
  if (xmax < e.x) flags &= ~k3DWallXMax;
  if (ymin > e.y) flags &= ~k3DWallYMin;
  if (ymax < e.y) flags &= ~k3DWallYMax;
  PutU32LE(v.options + k3DFlags, flags);

  double t[6];
  for (int i = 0; i < 6; ++i) {
    WallSlab& s = gWalls.slabs[i];
    const int16_t across = i < 2 ? 5 : i < 4 ? 1 : 3;
    if (flags & kSlabs[i].on) {
      // Thickness is stored as a page length and becomes data units of the axis the slab is thick
      // along: 5 for floor and top, 1 for the Y walls, 3 for the X walls.
      t[i] = PageToData3D(GetI32LE(v.options + kSlabs[i].thickness), across);
    } else {
      t[i] = 0;
      gWalls.flags |= kSlabs[i].offFlag;
    }
    s.thickness = t[i];
    // Also true for a switched-off slab, whose thickness is 0, so it carries both its off flag and
    // its zero flag.
    if (t[i] == 0) {
      s.flags |= kSlabFlat;
      gWalls.flags |= kSlabs[i].zeroFlag;
    }
  }
  // The low twelve bits of the flags hold three eye codes of four bits each: Y lowest, then X,
  // then Z.
  gWalls.flags |= EyeCode(e.y, ymin, ymax, t[kSlabYMin], t[kSlabYMax]);
  gWalls.flags |= EyeCode(e.x, xmin, xmax, t[kSlabXMin], t[kSlabXMax]) << 4;
  gWalls.flags |= EyeCode(e.z, zmin, zmax, t[kSlabFloor], t[kSlabTop]) << 8;

  // All six thicknesses must be known by now. Floor, top and Y walls reach out over the X walls,
  // and the X walls fit between them, so the slabs meet at the box corners without overlapping.
  const double x0 = xmin - t[kSlabXMin], x1 = xmax + t[kSlabXMax];
  const double y0 = ymin - t[kSlabYMin], y1 = ymax + t[kSlabYMax];
  for (int i : {kSlabYMin, kSlabYMax, kSlabXMax, kSlabXMin, kSlabFloor, kSlabTop}) {
    WallSlab& s = gWalls.slabs[i];
    switch (i) {
      case kSlabFloor: SetCorners(&s, x0, x1, y0, y1, zmin - t[i], zmin); break;
      case kSlabTop: SetCorners(&s, x0, x1, y0, y1, zmax, zmax + t[i]); break;
      case kSlabXMax: SetCorners(&s, xmax, xmax + t[i], ymin, ymax, zmin, zmax); break;
      case kSlabXMin: SetCorners(&s, xmin - t[i], xmin, ymin, ymax, zmin, zmax); break;
      case kSlabYMin: SetCorners(&s, x0, x1, ymin - t[i], ymin, zmin, zmax); break;
      default: SetCorners(&s, x0, x1, ymax, ymax + t[i], zmin, zmax); break;
    }
    for (int k = 0; k < 8; ++k) ProjectPoint3D(s.corners[k], &s.projected[k]);
    if (flags & kSlabs[i].on) {
      s.region = WallRegionCode(s);
      // A flat slab has no sides to show, so just its two broad faces can remain: a floor with
      // region 0x15 keeps 0x10.
      s.shownFaces = s.flags & kSlabFlat ? int16_t(s.region & kSlabs[i].flatFaces) : s.region;
    } else {
      s.shownFaces = 0;
    }
  }

  // The ranges are half-open as in EyeCode: an eye exactly at zmin still gets a floor, while one
  // exactly at zmax gets no top.
  if (e.z >= zmin)
    if (PWStatus s = MakeWall(kSlabFloor)) return s;
  if (e.z < zmax)
    if (PWStatus s = MakeWall(kSlabTop)) return s;
  if (e.y >= ymin)
    if (PWStatus s = MakeWall(kSlabYMin)) return s;
  if (e.y < ymax)
    if (PWStatus s = MakeWall(kSlabYMax)) return s;
  if (e.x >= xmin)
    if (PWStatus s = MakeWall(kSlabXMin)) return s;
  if (e.x < xmax)
    if (PWStatus s = MakeWall(kSlabXMax)) return s;
  if (PWStatus s = Make3DAxisLines(AxisLineStage::kBehind)) return s;
  return Make3DAxes(gWalls);
}

PWStatus Make3DAxisLines(AxisLineStage stage) {
  const View3D& v = CurrentView3D();
  const Point3D& e = v.eye;
  const uint8_t* o = v.options;
  const Point3D base{GetF64LE(o + k3DBasePoint), GetF64LE(o + k3DBasePoint + 16), GetF64LE(o + k3DBasePoint + 32)};
  const bool xyz = XYZType();
  const double xmin = AxisMin3D(v.x), xmax = AxisMax3D(v.x), ymin = AxisMin3D(v.y), ymax = AxisMax3D(v.y);
  const double zmin = AxisMin3D(v.z), zmax = AxisMax3D(v.z);
  // Lines come in front only in types that do not swap the box axes, and only when the eye is
  // beyond the low side of the box: X for the Y line, Y for the X line, both for the Z line.
  const bool zFront = !xyz && xmin > e.x && ymin > e.y;
  const bool yFront = !xyz && xmin > e.x;
  const bool xFront = !xyz && ymin > e.y;
  const bool front = stage == AxisLineStage::kInFront;

  // Ends per line: Y, X, Z, each low end then high end.
  Point3D ends[3][2] = {{{base.x, ymin, base.z}, {base.x, ymax, base.z}},
                        {{xmin, base.y, base.z}, {xmax, base.y, base.z}},
                        {{base.x, base.y, zmin}, {base.x, base.y, zmax}}};
  const double lows[3] = {ymin, xmin, zmin}, highs[3] = {ymax, xmax, zmax};
  const double bases[3] = {base.y, base.x, base.z};
  const bool inFront[3] = {yFront, xFront, zFront};
  const int16_t ids[3] = {1, 3, 5};
  for (int i = 0; i < 3; ++i) {
    // Each line belongs to one stage, so the two calls together make it exactly once.
    if (inFront[i] != front) continue;
    // The line starts at the end nearer the base point: with a range of 0 to 10 and a base of 2 it
    // runs from 0 to 10, with a base of 8 from 10 to 0. The Z line of the unswapped types always
    // runs upward.
    const bool upward = (i == 2 && !xyz) || (highs[i] - bases[i]) > (bases[i] - lows[i]);
    const Point3D& from = upward ? ends[i][0] : ends[i][1];
    const Point3D& to = upward ? ends[i][1] : ends[i][0];
    const AxisRecord& a = AxisById(ids[i]);
    if (Make3DLine(from, to, a.lineAttributes, {kAxisRecordId, ids[i], 0}) < 0) return kStatusOutOfMemory;
  }
  if (front) return kStatusOK;

  // The record is written in the first stage for all three lines, including those still to be
  // drawn in front. Each line takes 16 bytes, low end then high end, as v and h from the view
  // centre, so the X line's high end is at 24.
  uint8_t record[48] = {};
  const int32_t cv = GetI32LE(o + k3DCentreV), ch = GetI32LE(o + k3DCentreH);
  const int order[3] = {2, 1, 0};  // Z, X, Y
  for (int n = 0; n < 3; ++n)
    for (int k = 0; k < 2; ++k) {
      LPoint p{};
      ProjectPoint3D(ends[order[n]][k], &p);
      PutU32LE(record + 16 * n + 8 * k, uint32_t(SaturateDiff(p.v, cv)));
      PutU32LE(record + 16 * n + 8 * k + 4, uint32_t(SaturateDiff(p.h, ch)));
    }
  const PWStatus s = SetChartRecord(kAxisLineEndsRecord, 0, 0, record, sizeof record);
  return s > 0 ? s : kStatusOK;
}

PWStatus Finish3DChart() {
  if (PWStatus s = Make3DAxisLines(AxisLineStage::kInFront)) return s;
  Handle list = CurrentChart().objectList;
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return kStatusOK;
  std::vector<int16_t> order;
  // The indexes are gathered first because relinking changes the next fields the walk follows. The
  // capacity test ends the walk if the links form a loop.
  for (int16_t i = h->head; i >= 0 && order.size() <= size_t(h->capacity);) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    order.push_back(i);
    i = r->next;
  }
  for (int16_t i : order) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    const int16_t id = r->elementId < 0 ? int16_t(-r->elementId) : r->elementId;
    if (id != 269 && id != 270 && id != 271) continue;
    const int16_t edge = r->chartId;
    // The range test protects the shift; an edge number outside 0 to 31 counts as in front.
    const bool back = edge >= 0 && edge < 32 && (gBackLabelEdges & (1u << edge));
    UnlinkObject(list, i);
    h = ObjectListHeaderOf(list);
    // The tail is read again after the unlink, since the object just taken out may have been the
    // tail.
    InsertObjectAfter(list, i, back ? int16_t(-1) : h->tail);
  }
  return kStatusOK;
}

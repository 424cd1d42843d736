/*
 * Draws the tick runs and tick labels along the twelve edges of a 3D chart's box. Make3DAxes takes
 * each edge from a constant table, expands it into a BoxEdgeSpec and passes it to MakeBoxEdgeAxis
 * twice, first for the major ticks with labels and then for the minor ones. MakeBoxEdgeAxis uses
 * the shown walls and the faces of the wall slab to settle where ticks start and which way they
 * point, and MakeEdgeTicks3D turns them into one polyline per run. Once all labels are in the
 * object list, colliding ones at the box corners are hidden or moved apart. The edges drawn gather
 * in gAxisEdges, which is reset at the start of a build and stored as a chart record at its end.
 */
#include "chart/threed/threed_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/tick_looper.h"
#include "chart/threed/threed_labels.h"
#include "draw/page_coords.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// Box directions run from 5 to 10, plus or minus along x, y and z. Values 1 to 4 are page
// directions, so a test for direction > 4 tells the two kinds apart.
constexpr int16_t PX = 5, PY = 6, PZ = 7, MX = 8, MY = 9, MZ = 10;
constexpr int32_t kFirstTickSkipField = 164;
constexpr int32_t kTickFlags = 32, kTickLength = 36;
// Indexed by wall number, in the same order as the cases of WallFaceCentre: 4 is the x maximum and
// 5 the x minimum.
constexpr uint32_t kWallBits[6] = {k3DFloor, k3DTop, k3DWallYMin, k3DWallYMax, k3DWallXMax, k3DWallXMin};

// The face bit of a box direction, to be tested against a slab's region and shownFaces. Page
// directions give 0 and so match no face.
constexpr uint32_t Face(int16_t d) {
  return d == PX ? 1 : d == MX ? 2 : d == MY ? 4 : d == PY ? 8 : d == PZ ? 16 : d == MZ ? 32 : 0;
}

// One wall that meets the edge: wall is its slab number, inside, outside, refOut and refIn are
// corner numbers of that slab, and the other fields are box directions. BoxEdge turns inner and
// end into face bits.
struct SideRow {
  int16_t wall, inside, outside, inner, end, inward, crossIn, crossOut, straight, bent, bentHidden, refOut, refIn;
};
// Row n - 1 describes edge n. The axis is 5 for z, 1 for y and 3 for x; major, minor and label are
// chart record numbers. bothWall and bothCorner give the slab corner where ticks start when both
// walls are shown.
struct EdgeRow {
  int16_t axis, major, minor, label, bothWall, bothCorner;
  SideRow sides[2];
};

// Edge 8 side 1 and edge 10 side 0 break the pattern of the others; they stand as built.
constexpr EdgeRow kEdges[12] = {
    {5, -267, -268, -271, 4, 1, {{2, 2, 0, PY, PX, MX, MY, PY, PX, MY, PY, 3, 1}, {4, 1, 0, MX, MY, PY, PX, MX, MY, PX, MX, 3, 2}}},
    {5, -267, -268, -271, 4, 3, {{4, 3, 2, MX, PY, MY, PX, MX, PY, PX, MX, 1, 0}, {3, 0, 2, MY, PX, MX, PY, MY, PX, PY, MY, 1, 3}}},
    {5, -267, -268, -271, 5, 0, {{2, 3, 1, PY, MX, PX, MY, PY, MX, MY, PY, 2, 0}, {5, 0, 1, PX, MY, PY, MX, PX, MY, MX, PX, 2, 3}}},
    {5, -267, -268, -271, 5, 2, {{5, 2, 3, PX, PY, MY, MX, PX, PY, MX, PX, 0, 1}, {3, 1, 3, MY, MX, PX, PY, MY, MX, PY, MY, 0, 2}}},
    {1, -265, -266, -270, 5, 4, {{1, 1, 5, MZ, MX, PX, PZ, MZ, MX, PZ, MZ, 3, 7}, {5, 4, 5, PX, PZ, MZ, MX, PX, PZ, MX, PX, 2, 3}}},
    {1, -265, -266, -270, 5, 0, {{0, 5, 1, PZ, MX, PX, MZ, PZ, MX, MZ, PZ, 7, 3}, {5, 0, 1, PX, MZ, PZ, MX, PX, MZ, MX, PX, 2, 3}}},
    {1, -265, -266, -270, 4, 5, {{1, 0, 4, MZ, PX, MX, PZ, MZ, PX, PZ, MZ, 2, 6}, {4, 5, 4, MX, PZ, MZ, PX, MX, PZ, PX, MX, 7, 7}}},
    {1, -265, -266, -270, 4, 1, {{0, 4, 0, PZ, PX, MX, MZ, PZ, PX, MZ, PZ, 6, 2}, {4, 1, 0, MZ, MZ, PZ, PX, MX, MZ, PX, PZ, 3, 3}}},
    {3, -263, -264, -269, 2, 7, {{2, 7, 5, PY, PZ, MZ, MY, PY, PZ, MY, PY, 3, 1}, {1, 1, 5, MZ, MY, PY, PZ, MZ, MY, PZ, MZ, 3, 7}}},
    {3, -263, -264, -269, 2, 3, {{2, 3, 1, MY, MZ, PZ, MY, PY, MZ, MY, PY, 6, 5}, {0, 5, 1, PZ, MY, PY, MZ, PZ, MY, MZ, PZ, 7, 3}}},
    {3, -263, -264, -269, 3, 5, {{3, 5, 7, MY, PZ, MZ, PY, MY, PZ, PY, MY, 1, 3}, {1, 3, 7, MZ, PY, MY, PZ, MZ, PY, PZ, MZ, 1, 5}}},
    {3, -263, -264, -269, 3, 1, {{3, 1, 3, MY, MZ, PZ, PY, MY, MZ, PY, MY, 5, 7}, {0, 7, 3, PZ, PY, MY, MZ, PZ, PY, MZ, PZ, 5, 1}}},
};

uint32_t gAxisEdges = 0;

// Axis numbers are 3 for x and 1 for y; any other number sets z.
void SetAlong(Point3D* p, int16_t axis, double v) {
  if (axis == 3) p->x = v;
  else if (axis == 1) p->y = v;
  else p->z = v;
}

uint32_t Flags3D() { return GetU32LE(CurrentView3D().options + k3DFlags); }

// A point moved by a page length in a box direction (turned into data units along it).
Point3D Moved(const Point3D& p, int16_t direction, double pageLength) {
  Point3D q = p;
  LPoint unused{};
  // Offset3D gets box directions negated, while a positive axis number, as in MakeEdgeTicks3D,
  // moves along that axis by a data value.
  Offset3D(&q, &unused, int16_t(-direction), PageToData3D(pageLength, int16_t(-direction)));
  return q;
}

double ViewDepth(const Point3D& p) {
  if (CurrentView3D().perspective) {
    LPoint unused{};
    // Projecting is done only for its side effect: GetLastTransformed3D then returns this point,
    // so no other projection may come between the two calls.
    ProjectPoint3D(p, &unused);
    Point3D t{};
    GetLastTransformed3D(&t);
    return t.z;
  }
  return Depth3D(p);
}

void AxisEnds(const Point3D& point, int16_t axis, LPoint* a, LPoint* b) {
  const AxisRecord& r = GetAxisRecord3D(axis);
  Point3D pa = point, pb = point;
  SetAlong(&pa, axis, AxisMin3D(r));
  SetAlong(&pb, axis, AxisMax3D(r));
  ProjectPoint3D(pa, a);
  ProjectPoint3D(pb, b);
}

// Compares the side of the projected axis on which the reference lies with the side of a probe
// 10000 page units from the axis start. With the axis running from v 0 to v 1000 at h 0 and the
// reference at h -500, the probe at h 10000 gives 1 and the reference -1, so the result is 4. A
// result of 0 means the probe lies on the axis line, so ticks in that direction would run along
// the axis.
int16_t TickSide(const Point3D& start, const Point3D& reference, int16_t axis, int16_t wall, bool horizontal) {
  LPoint a{}, b{}, r{};
  AxisEnds(start, axis, &a, &b);
  ProjectPoint3D(reference, &r);
  LPoint probe = a;
  if (horizontal) probe.h = SaturateToInt32(int64_t(probe.h) + 10000);
  else probe.v = SaturateToInt32(int64_t(probe.v) - 10000);
  int16_t s = PointSideOfLine(a, b, r);
  // A reference that projects onto the axis line names no side, so the centre of the wall stands
  // in for it.
  if (s == 0) {
    Point3D c{};
    WallFaceCentre(wall, &c);
    ProjectPoint3D(c, &r);
    s = PointSideOfLine(a, b, r);
  }
  const int16_t t = PointSideOfLine(a, b, probe);
  if (t == 0) return 0;
  if (horizontal) return t != s ? 4 : 3;
  return t == s ? 2 : 1;
}

int64_t Cross(int64_t a, int64_t b, int64_t c, int64_t d) { return a * b - c * d; }

}  // namespace

uint32_t AxisEdgeMask() { return gAxisEdges; }

// Edges run from 1 to 12; any other number gives an all-zero spec. For edge 1, side 0 is wall 2
// with inner direction PY and end direction PX, so innerFace is 8 and endFace is 1. The spec
// starts out set for the major pass.
BoxEdgeSpec BoxEdge(int16_t edge) {
  BoxEdgeSpec s{};
  if (edge < 1 || edge > 12) return s;
  const EdgeRow& e = kEdges[edge - 1];
  s.tickRecord = e.major;
  s.majorRecord = e.major;
  s.labelRecord = e.label;
  s.major = 1;
  s.axis = e.axis;
  s.edge = edge;
  s.bothWall = e.bothWall;
  s.bothCorner = e.bothCorner;
  for (int i = 0; i < 2; ++i) {
    const SideRow& r = e.sides[i];
    // The values follow the field order of EdgeSideSpec, which differs from SideRow: inward stands
    // between the two faces. The last two zeros mark the cached page directions as not yet worked
    // out.
    s.sides[i] = {kWallBits[r.wall], r.wall,     r.inside,   r.outside,   Face(r.inner), r.inward,  Face(r.end),
                  r.crossIn,         r.crossOut, r.straight, r.bent,      r.bentHidden,  r.refOut,  r.refIn,
                  0,                 0};
  }
  return s;
}

PWStatus Make3DAxes(const Walls3D& walls) {
  gAxisEdges = 0;
  SetBackLabelEdgeMask(0);
  for (int16_t edge : {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    // The same spec serves both passes, so page directions found for the major ticks are reused
    // for the minor ones.
    BoxEdgeSpec spec = BoxEdge(edge);
    if (PWStatus s = MakeBoxEdgeAxis(walls, &spec)) return s;
    spec.tickRecord = kEdges[edge - 1].minor;
    spec.major = 0;
    if (PWStatus s = MakeBoxEdgeAxis(walls, &spec)) return s;
  }
  // Must follow the loop, since it looks for the finished labels in the object list.
  if (PWStatus s = Cull3DCornerLabels()) return s;
  uint8_t mask[4];
  PutU32LE(mask, gAxisEdges);
  // Later readers take the stored mask for the edges drawn: a failed write must stop the build.
  const PWStatus s = SetChartRecord(kAxisEdgeMaskRecord, 0, 0, mask, sizeof mask);
  // Only a positive status counts as failure here.
  return s > 0 ? s : kStatusOK;
}

PWStatus MakeBoxEdgeAxis(const Walls3D& walls, BoxEdgeSpec* spec) {
  const ChartPartKey labelKey{spec->labelRecord, spec->edge, 0};
  const ChartPartKey tickKey{spec->tickRecord, spec->edge, 0};
  PWStatus s = GetChartRecord(spec->tickRecord, spec->edge, 0, spec->tick, sizeof spec->tick);
  if (s > 0) return s;
  uint8_t control[40] = {};
  // The direction flags come from the major record in both passes, so minor ticks point the same
  // way as major ones. The pass's own record decides whether inward and cross ticks are drawn.
  s = GetChartRecord(spec->majorRecord, spec->edge, 0, control, sizeof control);
  if (s > 0) return s;
  const uint32_t passFlags = GetU32LE(spec->tick + kTickFlags);
  const uint32_t controlFlags = GetU32LE(control + kTickFlags);
  const uint32_t flags = Flags3D();
  const int16_t axis = spec->axis;
  const bool majorPass = spec->major == 1;
  auto ticks = [&](const Point3D& from, int16_t d) {
    return MakeEdgeTicks3D(axis, tickKey, spec->major, spec->tick, from, d);
  };

  // With both walls shown the edge lies in the corner between them. It then gets only inward
  // ticks, one run along each wall, with no labels and no bit in gAxisEdges.
  if ((flags & spec->sides[0].wallBit) && (flags & spec->sides[1].wallBit)) {
    const Point3D start = walls.slabs[spec->bothWall].corners[spec->bothCorner];
    if (passFlags & kTickInward) {
      if ((s = ticks(start, spec->sides[0].inward))) return s;
      if ((s = ticks(start, spec->sides[1].inward))) return s;
    }
    return kStatusOK;
  }

  for (EdgeSideSpec& side : spec->sides) {
    // Both walls shown was dealt with above, so at most one side gets past this test; with neither
    // wall shown nothing is drawn.
    if (!(flags & side.wallBit)) continue;
    // Set before the tests that may skip the ticks below, so the bit tells that a single wall is
    // shown at this edge, not that ticks exist. Edge 5 sets 0x20.
    gAxisEdges |= 1u << spec->edge;
    const WallSlab& slab = walls.slabs[side.wall];
    const bool endFacing = slab.region & side.endFace;
    const bool usable = slab.shownFaces & (side.innerFace + side.endFace);
    Point3D insidePoint = slab.corners[side.inside], outsidePoint = slab.corners[side.outside];
    // The coordinate along the axis is cleared because each tick's value is added to it later.
    SetAlong(&insidePoint, axis, 0);
    SetAlong(&outsidePoint, axis, 0);
    if ((passFlags & kTickInward) && (slab.shownFaces & side.innerFace))
      if ((s = ticks(insidePoint, side.inward))) return s;
    if ((passFlags & kTickCross) && (slab.shownFaces & side.endFace)) {
      if ((s = ticks(insidePoint, side.crossInside))) return s;
      if ((s = ticks(outsidePoint, side.crossOutside))) return s;
    }
    if (flags & k3DPageLabels) {
      // With page labels each edge on a single wall enters the back label mask, whichever way its
      // labels go.
      SetBackLabelEdgeMask(BackLabelEdgeMask() | (1u << spec->edge));
      bool horizontal = controlFlags & kTickHorizontal, vertical = controlFlags & kTickVertical;
      Point3D start{}, reference{};
      // Ticks start at the outer corner if the option asks for it and the end face is turned to
      // the view, otherwise at the inner corner if one of its faces is shown. Failing both, the
      // side gets no outer ticks or labels.
      if ((flags & k3DOuterCorner) && endFacing) {
        start = outsidePoint;
        reference = slab.corners[side.refOutside];
      } else if (usable) {
        start = insidePoint;
        reference = slab.corners[side.refInside];
      } else {
        continue;
      }
      // A cached direction is 1 to 4 once found. Zero means not tried or no usable side, and in
      // that case the tick kind is dropped for this pass.
      if (horizontal && side.cachedHorizontal <= 0)
        side.cachedHorizontal = HorizontalTickSide(start, reference, axis, side.wall);
      if (side.cachedHorizontal <= 0) horizontal = false;
      if (vertical && side.cachedVertical <= 0)
        side.cachedVertical = VerticalTickSide(start, reference, axis, side.wall);
      if (side.cachedVertical <= 0) vertical = false;
      // When the record allows both kinds, only one is drawn, chosen by the slope of the axis on
      // the page.
      if (horizontal && vertical) {
        horizontal = PreferHorizontalTicks(start, axis);
        vertical = !horizontal;
      }
      if (horizontal && (s = ticks(start, side.cachedHorizontal))) return s;
      if (vertical && (s = ticks(start, side.cachedVertical))) return s;
      // Labels belong to the major pass alone; the minor pass would lay them a second time.
      if (majorPass) {
        if (horizontal && (s = Make3DPageTickLabels(axis, labelKey, control, start, side.cachedHorizontal, 0)))
          return s;
        if (vertical && (s = Make3DPageTickLabels(axis, labelKey, control, start, side.cachedVertical, 0)))
          return s;
      }
    } else {
      bool straight = controlFlags & kTickStraight, bent = controlFlags & kTickBent;
      // Here too only one kind is kept when both are allowed: the one whose ticks run less into
      // the depth of the view.
      if (straight && bent) {
        straight = ChooseStraightTick(insidePoint, axis, side.straight, side.bent);
        bent = !straight;
      }
      if (IsFaceTurnedAway(straight ? side.straight : side.bent))
        SetBackLabelEdgeMask(BackLabelEdgeMask() | (1u << spec->edge));
      Point3D from{};
      int16_t bentDirection = side.bent;
      if ((flags & k3DOuterCorner) && endFacing) {
        from = outsidePoint;
      } else if (usable) {
        from = insidePoint;
        // Starting from the inner corner with the end face not turned to the view, bent ticks take
        // their alternative direction. For side 0 of edge 1 that is PY instead of MY.
        if (!endFacing) bentDirection = side.bentHidden;
      } else {
        continue;
      }
      if (straight && (s = ticks(from, side.straight))) return s;
      if (bent && (s = ticks(from, bentDirection))) return s;
      if (majorPass) {
        if (straight && (s = Make3DTickLabels(axis, labelKey, control, from, side.straight, 0))) return s;
        if (bent && (s = Make3DTickLabels(axis, labelKey, control, from, bentDirection, 0))) return s;
      }
    }
  }
  return kStatusOK;
}

// Builds one polyline from a list of separate two-point ticks. A record without kTickShown gives
// no ticks and still succeeds; an empty point list creates no object.
PWStatus MakeEdgeTicks3D(int16_t axis, ChartPartKey key, int16_t major, const uint8_t* record, const Point3D& start,
                         int16_t direction) {
  if (!(GetU32LE(record + kTickFlags) & kTickShown)) return kStatusOK;
  Point3D base = start;
  SetAlong(&base, axis, 0);
  double length = GetI32LE(record + kTickLength);
  // Lengths are stored in page units. Page directions use them as they are, while box directions
  // need data units along their axis.
  if (direction > 4) length = PageToData3D(length, int16_t(-direction));
  const uint8_t* a = reinterpret_cast<const uint8_t*>(&GetAxisRecord3D(axis));
  bool majors = major == 1;
  // The axis can swap the two roles, so that the major pass walks the minor tick list and the
  // other way round.
  if (GetU32LE(a + 32) & kAxisTicksExchanged) majors = !majors;
  TickListLooper looper;
  PWStatus s = StartTickList(&looper, majors ? kTickLoopMajor : kTickLoopMinor, axis, GetI16LE(a + kAxisTickStepField),
                             GetI16LE(a + kFirstTickSkipField), 1);
  if (s) return s;
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusOutOfMemory;
  TickListEntry entry{};
  while (NextTick(&looper, &entry) >= 0) {
    Point3D tickStart = base;
    LPoint startPage{};
    Offset3D(&tickStart, &startPage, axis, entry.value);
    // The start must be projected before the end is worked out: a page direction moves the copied
    // page point directly, while a box direction moves the data point and needs its own
    // projection.
    ProjectPoint3D(tickStart, &startPage);
    Point3D tickEnd = tickStart;
    LPoint endPage = startPage;
    Offset3D(&tickEnd, &endPage, int16_t(-direction), length);
    if (direction > 4) ProjectPoint3D(tickEnd, &endPage);
    if (AddTwoPoints(startPage, endPage) != kStatusOK) {
      // The point list is closed on failure as well, so that it isn't left open for whoever builds
      // the next one.
      ClosePointList();
      return kStatusOutOfMemory;
    }
  }
  if (ClosePointList() == 0) return kStatusOK;
  return MakeClosedPolyline(offset, record, key) < 0 ? kStatusOutOfMemory : kStatusOK;
}

// True when the eye is on the inner side of the plane of that box face. With an x maximum of 10
// and the eye at x 3, PX is turned away. Page directions always give false.
bool IsFaceTurnedAway(int16_t direction) {
  const View3D& v = CurrentView3D();
  const Point3D& e = v.eye;
  switch (direction) {
    case PX: return e.x < AxisMax3D(v.x);
    case PY: return e.y < AxisMax3D(v.y);
    case PZ: return e.z < AxisMax3D(v.z);
    case MX: return e.x > AxisMin3D(v.x);
    case MY: return e.y > AxisMin3D(v.y);
    case MZ: return e.z > AxisMin3D(v.z);
    default: return false;
  }
}

// Moves a trial tick of page length 2000 each way from the axis minimum and compares how far the
// view depth changes. The smaller change wins, as that tick looks longer on the page; a tie goes
// to straight.
bool ChooseStraightTick(const Point3D& point, int16_t axis, int16_t straight, int16_t bent) {
  Point3D ref = point;
  SetAlong(&ref, axis, AxisMin3D(GetAxisRecord3D(axis)));
  const Point3D straightEnd = Moved(ref, straight, 2000), bentEnd = Moved(ref, bent, 2000);
  const double d0 = ViewDepth(ref);
  return std::fabs(ViewDepth(bentEnd) - d0) >= std::fabs(ViewDepth(straightEnd) - d0);
}

// True when the projected axis is steeper than it is wide: a run of 300 in h and 2000 in v gets
// horizontal ticks. Equal extents give vertical ones.
bool PreferHorizontalTicks(const Point3D& point, int16_t axis) {
  LPoint a{}, b{};
  AxisEnds(point, axis, &a, &b);
  return std::llabs(int64_t(b.h) - a.h) < std::llabs(int64_t(b.v) - a.v);
}

int16_t HorizontalTickSide(const Point3D& start, const Point3D& reference, int16_t axis, int16_t wall) {
  return TickSide(start, reference, axis, wall, true);
}

int16_t VerticalTickSide(const Point3D& start, const Point3D& reference, int16_t axis, int16_t wall) {
  return TickSide(start, reference, axis, wall, false);
}

// Gives 1 or -1 for the two sides of the line and 0 on it. If a and b coincide the result is 0 for
// every point.
int16_t PointSideOfLine(LPoint a, LPoint b, LPoint p) {
  const int64_t c = Cross(int64_t(b.v) - a.v, int64_t(p.h) - a.h, int64_t(p.v) - a.v, int64_t(b.h) - a.h);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// Starts from the centre of the box and moves one coordinate onto the wall. An unknown wall number
// leaves the box centre.
void WallFaceCentre(int16_t wall, Point3D* out) {
  const View3D& v = CurrentView3D();
  *out = BoxCentre3D();
  switch (wall) {
    case 0: out->z = AxisMin3D(v.z); break;
    case 1: out->z = AxisMax3D(v.z); break;
    case 2: out->y = AxisMin3D(v.y); break;
    case 3: out->y = AxisMax3D(v.y); break;
    case 4: out->x = AxisMax3D(v.x); break;
    case 5: out->x = AxisMin3D(v.x); break;
    default: break;
  }
}

PWStatus Cull3DCornerLabels() {
  // Thirteen entries let edges 1 to 12 index directly. first and last hold object list indexes,
  // with -1 for none, which CullOverlappingLabel ignores.
  int16_t lowest[13], highest[13], first[13], last[13];
  for (int e = 0; e < 13; ++e) {
    lowest[e] = 32000;
    highest[e] = 0;
    first[e] = last[e] = -1;
  }
  Handle list = CurrentChart().objectList;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return kStatusOK;
  // Bounds the walk by the list's capacity, so links that form a loop can't hang it.
  int guard = 0;
  for (int16_t i = h->head; i >= 0 && guard <= h->capacity; ++guard) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    const int16_t id = r->elementId < 0 ? int16_t(-r->elementId) : r->elementId;
    const int16_t edge = r->chartId, index = r->chartPart;
    // These are the positive forms of the label record numbers in kEdges; labels are stored with
    // either sign.
    if ((id == 269 || id == 270 || id == 271) && edge >= 0 && edge <= 12) {
      if (index < lowest[edge]) {
        lowest[edge] = index;
        first[edge] = i;
      }
      // highest starts at 0, so a label with index 0 can only be the first of its edge, never the
      // last.
      if (index > highest[edge]) {
        highest[edge] = index;
        last[edge] = i;
      }
    }
    i = r->next;
  }
  struct Pair {
    bool aLast;
    int8_t a;
    bool bLast;
    int8_t b;
  };
  // Three edges meet at each of the eight box corners, which makes three pairs per corner. The
  // flag says whether the corner is at the last or the first label of the edge: labels first 1,
  // first 8 and last 10 share one corner.
  static constexpr Pair kPairs[24] = {
      {false, 1, false, 8},  {false, 1, true, 10},  {true, 1, false, 7},   {true, 1, true, 9},
      {false, 2, true, 8},   {false, 2, true, 12},  {true, 2, true, 7},    {true, 2, true, 11},
      {false, 3, false, 6},  {false, 3, false, 10}, {true, 3, false, 5},   {true, 3, false, 9},
      {false, 4, false, 12}, {false, 4, true, 6},   {true, 4, false, 11},  {true, 4, true, 5},
      {false, 9, false, 5},  {true, 9, false, 7},   {false, 10, false, 6}, {true, 10, false, 8},
      {false, 11, true, 5},  {true, 11, true, 7},   {false, 12, true, 6},  {true, 12, true, 8}};
  // The order of the pairs matters: a label hidden by one pair is skipped in later ones, so it
  // can't cause another label to be hidden.
  for (const Pair& p : kPairs)
    CullOverlappingLabel(p.aLast ? last[p.a] : first[p.a], p.bLast ? last[p.b] : first[p.b]);
  return kStatusOK;
}

namespace {
// The geometry rectangle here holds two corner points, not a box. With the origin they give three
// corners, and the fourth completes the parallelogram: (v, h) corners (0, 0), (0, 100) and (40,
// 100) give (40, 0).
void Outline(const ObjectRecord* r, LPoint (&out)[4]) {
  const LPoint o = r->origin;
  const LPoint p1{r->geometry.top, r->geometry.left}, p2{r->geometry.bottom, r->geometry.right};
  out[0] = o;
  out[1] = p1;
  out[2] = p2;
  out[3] = {SaturateToInt32(int64_t(o.v) + p2.v - p1.v), SaturateToInt32(int64_t(o.h) + p2.h - p1.h)};
}
}  // namespace

namespace {
// A label of a category or series axis names its category: hiding it would leave the category
// unlabelled, where a value axis keeps its scale without one end's number.
bool NamesItsTick(const ObjectRecord* r) {
  const int16_t id = r->elementId < 0 ? int16_t(-r->elementId) : r->elementId;
  // Maps the label number back to its axis: 269 to x, 270 to y and the rest to z. An axis record
  // with zero flags counts as one whose labels may be hidden.
  const AxisRecord& axis = GetAxisRecord3D(id == 269 ? 3 : id == 270 ? 1 : 5);
  return axis.flags != 0 && !(axis.flags & kAxisValue);
}

// The middle of the labels of the object's edge, the way its axis runs from the corner.
LPoint EdgeLabelsCentre(Handle list, const ObjectRecord* of) {
  int64_t v = 0, h = 0, n = 0;
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  int guard = 0;
  for (int16_t i = header ? header->head : -1; i >= 0 && guard <= header->capacity; ++guard) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    // Free slots are passed over, but hidden labels still count towards the centre.
    if (r->kind != kKindFreeSlot && r->elementId == of->elementId && r->chartId == of->chartId) {
      v += (int64_t(r->bounds.top) + r->bounds.bottom) / 2;
      h += (int64_t(r->bounds.left) + r->bounds.right) / 2;
      ++n;
    }
    i = r->next;
  }
  return n ? LPoint{SaturateToInt32(v / n), SaturateToInt32(h / n)} : LPoint{};
}

// Moves two colliding corner labels apart the shorter way, each towards the rest of its own edge's
// labels, with a point between them.
void SeparateLabels(int16_t a, int16_t b) {
  constexpr int32_t kGap = 512;
  Handle list = CurrentChart().objectList;
  const ObjectRecord* ra = ObjectRecordAt(list, a);
  const ObjectRecord* rb = ObjectRecordAt(list, b);
  const LRect ba = ra->bounds, bb = rb->bounds;
  const LPoint ca = EdgeLabelsCentre(list, ra), cb = EdgeLabelsCentre(list, rb);
  const int64_t across = int64_t(std::min(ba.right, bb.right)) - std::max(ba.left, bb.left);
  const int64_t down = int64_t(std::min(ba.bottom, bb.bottom)) - std::max(ba.top, bb.top);
  // Moves along the direction with the smaller overlap. Labels at h 0 to 1000 and 700 to 1700
  // overlap by 300; with the gap that makes 812, so each moves 406 and they end 512 apart.
  const bool sideways = across <= down;
  const int32_t need = SaturateToInt32((sideways ? across : down) + kGap);
  // The label whose edge lies further left (or up) goes that way.
  const bool aFirst = sideways ? ca.h <= cb.h : ca.v <= cb.v;
  // An odd distance is split unevenly, so that the two moves still add up to the whole of it.
  const int32_t half = need / 2, rest = need - half;
  const int32_t moveA = aFirst ? -half : half, moveB = aFirst ? rest : -rest;
  (void)OffsetObjectRects(a, sideways ? 0 : moveA, sideways ? moveA : 0);
  (void)OffsetObjectRects(b, sideways ? 0 : moveB, sideways ? moveB : 0);
}
}  // namespace

// Either index may be -1 and either label already hidden; nothing happens then. On a collision the
// first label is hidden if its axis can spare it, else the second, and only if both name their
// tick are they moved apart.
void CullOverlappingLabel(int16_t a, int16_t b) {
  if (a < 0 || b < 0) return;
  Handle list = CurrentChart().objectList;
  ObjectRecord* ra = ObjectRecordAt(list, a);
  ObjectRecord* rb = ObjectRecordAt(list, b);
  if (!ra || !rb || ((ra->flags | rb->flags) & kObjHidden)) return;
  const LRect ba = ra->bounds, bb = rb->bounds;
  if (!LRectsIntersect(&ba, &bb)) return;
  bool meet = true;
  // Bounding boxes can meet where slanted outlines don't, so a first label with these flags is
  // tested again by its four corners.
  if ((ra->flags & 0x40) && !(ra->flags & 0x2)) {
    LPoint pa[4], pb[4];
    Outline(ra, pa);
    Outline(rb, pb);
    meet = PolygonsOverlap(pa, 4, pb, 4);
  }
  if (!meet) return;
  if (!NamesItsTick(ra)) ra->flags |= kObjHidden;
  else if (!NamesItsTick(rb)) rb->flags |= kObjHidden;
  else SeparateLabels(a, b);
}

bool PolygonsOverlap(const LPoint* p, int n, const LPoint* q, int m) {
  if (n <= 0 || m <= 0) return false;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j)
      if (SegmentsIntersect(p[i], p[(i + 1) % n], q[j], q[(j + 1) % m])) return true;
  for (int j = 0; j < m; ++j)
    if (!PointOnInnerSide(q[j], q[(j + 1) % m], p[0])) return false;
  for (int i = 0; i < n; ++i)
    if (!PointOnInnerSide(p[i], p[(i + 1) % n], q[0])) return false;
  return true;
}

// Solves for the crossing point as a fraction along each segment; both must lie from 0 to 1, so
// touching ends count. In (h, v), (0, 0)-(10, 10) and (0, 10)-(10, 0) give d 200 and 100 for both
// numerators, hence 0.5 each. Parallel segments give false, even when they lie on one another.
bool SegmentsIntersect(LPoint p1, LPoint p2, LPoint q1, LPoint q2) {
  const int64_t d = Cross(int64_t(p1.h) - p2.h, int64_t(q2.v) - q1.v, int64_t(p1.v) - p2.v, int64_t(q2.h) - q1.h);
  if (d == 0) return false;
  const int64_t na = Cross(int64_t(p1.h) - q1.h, int64_t(q2.v) - q1.v, int64_t(p1.v) - q1.v, int64_t(q2.h) - q1.h);
  const int64_t nb = Cross(int64_t(p1.h) - p2.h, int64_t(p1.v) - q1.v, int64_t(p1.v) - p2.v, int64_t(p1.h) - q1.h);
  const double ua = double(na) / double(d), ub = double(nb) / double(d);
  return ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1;
}

// Which side is the inner one depends on the direction from s to e, so a polygon's corners must be
// listed in a consistent order. Going from h 0 to h 10 at v 0, a point at v 5 passes and one at v
// -5 fails. Points on the line pass.
bool PointOnInnerSide(LPoint s, LPoint e, LPoint q) {
  return (int64_t(e.h) - s.h) * (int64_t(q.v) - s.v) >= (int64_t(e.v) - s.v) * (int64_t(q.h) - s.h);
}

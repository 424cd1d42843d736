/*
 * Adds side walls and flat contour copies to a surface whose mesh and page points are already
 * worked out. Both kinds of wall collect points into a pooled point list, close it and turn it
 * into a chart polygon keyed by the wall's record. Grid walls index the vertices directly, while
 * the scattered wall walks the mesh boundary through the control's trace state, which FindWallEnds
 * has to position first. The flat copies run the ordinary contour tracers on a temporary control
 * that borrows the frozen copy's mesh fields.
 */
#include "chart/contour/surface_walls.h"

#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/surface_drawing.h"
#include "chart/current_chart.h"
#include "core/fill_handle.h"
#include "objects/kinds/point_pool.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kOutlineBlock = 128;
constexpr uint32_t kPlaneLineOptionsCleared =
    kContourOptionLabels | kContourOptionDepressionTicks | kSurfaceOptionFilledLines | kContourOptionMeshLines;

// True for a view from directly below as well, since -90 counts like 90.
bool SeenStraightDown() {
  const int16_t elevation = pwbytes::GetI16LE(CurrentView3D().options + k3DElevation);
  return elevation == 90 || elevation == -90;
}

// A fresh control over the frozen copy's mesh, in a plane mode, at the floor or top level.
PWStatus PlaneControl(const ContourControl* frozen, bool top, bool filled, ContourControl* plane) {
  std::memset(plane, 0, sizeof *plane);
  if (PWStatus s = filled ? InitFilledContourControl(plane) : InitContourLinesControl(plane)) return s;
  plane->mode = filled ? kContourModePlaneFilled : kContourModePlaneLines;
  // Only the levels bit comes from the frozen copy; the other state bits stay as the initialiser
  // set them.
  plane->state = int16_t((plane->state & ~kContourStateLevels) | (frozen->state & kContourStateLevels));
  // The mesh fields are taken over as they stand, not duplicated, so the plane control must not
  // dispose of them.
  plane->vertexCount = frozen->vertexCount;
  plane->vertices = frozen->vertices;
  plane->edges = frozen->edges;
  plane->edgeQueue = frozen->edgeQueue;
  plane->edgeIndexId = frozen->edgeIndexId;
  const View3D& v = CurrentView3D();
  plane->planeLevel = top ? AxisMax3D(v.z) : AxisMin3D(v.z);
  return kStatusOK;
}

}  // namespace

// With a Z axis from 0 to 100, an eye at z 30 gives 0, and an eye at z -20 gives 100, because 0
// lies above the eye.
double SurfaceWallBase() {
  const View3D& v = CurrentView3D();
  const double zMin = AxisMin3D(v.z);
  return zMin > v.eye.z ? AxisMax3D(v.z) : zMin;
}

PWStatus MakeSurfaceSidePanel(ContourControl* control, bool alongX, const Point3D& start, const uint8_t* format,
                              ChartPartKey key) {
  const int32_t P = CurrentChart().pointCount, S = CurrentChart().seriesCount;
  // The panel finds vertices as y * P + x, which holds only for a full grid of P points in each of
  // S series. The product is taken in 64 bits so that it cannot overflow.
  if (int64_t(P) * S != control->vertexCount) return kStatusBadContourMesh;
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusOutOfMemory;
  // Once the list is open, an error has to close it before returning.
  auto fail = [](PWStatus s) {
    ClosePointList();
    return s;
  };
  if (PWStatus s = AddProjectedPoint(start)) return fail(s);
  const int32_t count = alongX ? P : S;
  Point3D cursor = start;
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t x = int32_t(cursor.x), y = int32_t(cursor.y);
    if (x < 0 || x >= P || y < 0 || y >= S) return fail(kStatusBadContourMesh);
    // Read afresh each time: adding a point can move the vertex block.
    const double z = ContourVertices(control)[int64_t(y) * P + x].z;
    if (PWStatus s = AddProjectedPoint(Point3D{cursor.x, cursor.y, z})) return fail(s);
    (alongX ? cursor.x : cursor.y) += 1;
  }
  (alongX ? cursor.x : cursor.y) -= 1;
  // The loop leaves the cursor one past the edge, so it was stepped back to drop the last base
  // point under the last vertex. An edge of 4 vertices thus gives 6 points.
  if (PWStatus s = AddProjectedPoint(Point3D{cursor.x, cursor.y, start.z})) return fail(s);
  if (ClosePointList() == 0) return kStatusOK;
  return MakeChartPolygon(offset, format, key, true) < 0 ? kStatusOutOfMemory : kStatusOK;
}

PWStatus MakeGridSurfaceWalls(ContourControl* control) {
  if (!(ContourOptionBits(control) & kSurfaceOptionWalls)) return kStatusOK;
  const int32_t P = CurrentChart().pointCount, S = CurrentChart().seriesCount;
  const Point3D& eye = CurrentView3D().eye;
  const double base = SurfaceWallBase();
  struct Side {
    bool made;
    ChartPartKey key;
    bool alongX;
    Point3D start;
  };
  // A side is made only when the eye lies strictly beyond it. With 5 series, an eye at y 6 gets
  // the last series wall (4 < 6), one at y -1 the first series wall, and one at y 2 neither.
  const Side sides[] = {
      {S - 1 < eye.y, kWallLastSeries, true, {0, double(S - 1), base}},
      {P - 1 < eye.x, kWallLastPoint, false, {double(P - 1), 0, base}},
      {eye.x < 0, kWallFirstPoint, false, {0, 0, base}},
      {eye.y < 0, kWallFirstSeries, true, {0, 0, base}},
  };
  for (const Side& side : sides) {
    if (!side.made) continue;
    uint8_t format[kWallRecordSize] = {};
    const PWStatus read = GetChartRecord(side.key.id, side.key.sub, side.key.subsub, format, sizeof format);
    // Only a positive status is an error; zero and negative ones go on with the format as it then
    // stands.
    if (read > kStatusOK) return read;
    if (PWStatus s = MakeSurfaceSidePanel(control, side.alongX, side.start, format, side.key)) return s;
  }
  return kStatusOK;
}

int32_t FindWallEnds(ContourControl* control, PWStatus* status) {
  if (status) *status = kStatusOK;
  if (!FindBoundaryEdge(control)) return -1;
  const ContourTraceState first = GetTraceState(control);
  ContourTraceState left = first;
  int32_t right = first.vertex;
  int32_t leftH = 0, rightH = 0;
  bool any = false;
  // A walk over E edges has at most 2E different pairs of edge and end, so exceeding this limit
  // means it is not returning to its start.
  const int32_t limit = 2 * ContourEdgeCount(control) + 2;
  for (int32_t steps = 0;; ++steps) {
    const ContourTraceState t = GetTraceState(control);
    const ContourVertex& v = ContourVertices(control)[t.vertex];
    // The whole trace state is kept for the left end, since the wall resumes walking there; the
    // right end needs only its vertex.
    if (!any || v.pageH < leftH) left = t, leftH = v.pageH;
    if (!any || v.pageH > rightH) right = t.vertex, rightH = v.pageH;
    any = true;
    PWStatus s = steps > limit ? kStatusBadContourMesh : NextBoundaryEdge(control);
    if (s) {
      if (status) *status = s;
      return -1;
    }
    const ContourTraceState next = GetTraceState(control);
    // Edge and end must both match, because a boundary may pass through one vertex more than once.
    if (next.edge == first.edge && next.end == first.end) break;
  }
  PutTraceState(control, left);
  return right;
}

PWStatus MakeXYZSurfaceWall(ContourControl* control) {
  if (!(ContourOptionBits(control) & kSurfaceOptionWalls)) return kStatusOK;
  PWStatus found = kStatusOK;
  // This runs before the view test, so a broken boundary is reported even when no wall would be
  // drawn.
  const int32_t end = FindWallEnds(control, &found);
  if (found) return found;
  if (SeenStraightDown() || end < 0) return kStatusOK;
  uint8_t format[kWallRecordSize] = {};
  const ChartPartKey key = kWallLastSeries;
  const PWStatus read = GetChartRecord(key.id, key.sub, key.subsub, format, sizeof format);
  if (read > kStatusOK) return read;
  FillHandleControl outline;
  if (!NewFillHandle(&outline, kOutlineBlock)) return kStatusOutOfMemory;
  const double base = SurfaceWallBase();
  // The surface points go in front, the base points behind: end to start on the surface, then
  // start to end on the base.
  auto add = [&](int32_t k) {
    const ContourVertex v = ContourVertices(control)[k];
    const LPoint top{v.pageV, v.pageH};
    LPoint bottom{};
    ProjectPoint3D(Point3D{v.x, v.y, base}, &bottom);
    // Surface points A, B, C with base points a, b, c end up as C B A a b c, one ring without
    // crossing sides.
    if (PrependFillHandle(&outline, &top, sizeof top) || AppendFillHandle(&outline, &bottom, sizeof bottom))
      return kStatusOutOfMemory;
    return kStatusOK;
  };
  // The trace state still stands on the leftmost vertex, where FindWallEnds put it.
  PWStatus s = add(GetTraceState(control).vertex);
  const int32_t limit = 2 * ContourEdgeCount(control) + 2;
  for (int32_t steps = 0; !s; ++steps) {
    if (steps > limit) {
      s = kStatusBadContourMesh;
      break;
    }
    if ((s = NextBoundaryEdge(control))) break;
    const int32_t k = GetTraceState(control).vertex;
    if ((s = add(k)) || k == end) break;
  }
  if (!s) {
    const int32_t offset = NewPointList();
    if (offset < 0) s = kStatusOutOfMemory;
    const int32_t from = outline.head, to = outline.used;
    for (int32_t at = from; !s && at + int32_t(sizeof(LPoint)) <= to; at += int32_t(sizeof(LPoint))) {
      LPoint p;
      // The handle is dereferenced anew for each point, so no pointer into its block is kept
      // across calls.
      std::memcpy(&p, *outline.handle + at, sizeof p);
      if (AddPointToList(p)) s = kStatusOutOfMemory;
    }
    // The list is closed even after a failed point, provided it was opened.
    const uint16_t count = offset >= 0 ? ClosePointList() : 0;
    if (!s && count > 0 && MakeChartPolygon(offset, format, key, true) < 0) s = kStatusOutOfMemory;
  }
  DisposeFillHandle(&outline);
  return s;
}

PWStatus DrawPlaneContourLines(const ContourControl* frozen, bool top) {
  ContourControl plane;
  if (PWStatus s = PlaneControl(frozen, top, false, &plane)) return s;
  // The bits can be cleared only now, as PlaneControl wipes the control and sets up its options.
  pwbytes::PutU32LE(plane.options, pwbytes::GetU32LE(plane.options) & ~kPlaneLineOptionsCleared);
  return DrawContourLines(&plane);
}

PWStatus DrawPlaneContourBands(const ContourControl* frozen, bool top) {
  ContourControl plane;
  if (PWStatus s = PlaneControl(frozen, top, true, &plane)) return s;
  return TraceContourLevels(&plane);
}

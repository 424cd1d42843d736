/*
 * Makes the surface's faces and colour bands and draws its contour lines with the hidden parts
 * removed. Drawing assigns levels, builds the triangle list and traces; for line surfaces it then
 * marks silhouette and boundary edges, indexes them by page cell and draws the lines through the
 * hooks. For each line segment the hooks find where marked edges cross it on the page, sort these
 * cuts, and keep a running count of the triangles in front; a part is drawn only while that count
 * is 0. The count and the last point live in the control's surface state, the cuts in its cut
 * list, and the index in one file-wide object. Classification must follow the triangle list, and
 * the index must follow classification.
 */
#include "chart/contour/surface_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "chart/chart_settings_store.h"
#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/contour_view.h"
#include "chart/contour/surface_mesh.h"
#include "chart/contour/trace_objects.h"
#include "chart/current_chart.h"
#include "chart/engine/level_fill.h"
#include "chart/threed/threed_axes.h"
#include "chart/threed/threed_objects.h"
#include "chart/threed/view3d.h"
#include "core/numeric_helpers.h"
#include "core/sorting.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "core/keyed_store.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr int32_t kFormatSize = 32;
// The bits ClassifySilhouetteEdges clears and sets; other edge flags pass through it unchanged.
constexpr uint16_t kEdgeClassBits = kEdgeSilhouette | kEdgeBoundary | kEdgeReversed;

// The pointer goes straight into the handle's block. Loops that allocate fetch it again on each
// round, because a block can move when memory is resized.
const SurfaceTriangle* Triangles(const ContourControl* control) {
  Handle h = SlotHandle(control->triangles);
  return h && *h ? reinterpret_cast<const SurfaceTriangle*>(*h) : nullptr;
}

bool ValidTriangle(const ContourControl* control, int32_t k) { return k >= 0 && k < control->triangleCount; }

// A missing triangle counts as not facing, so callers can pass -1 for the outside of the mesh.
bool Faces(const ContourControl* control, int32_t k) {
  return ValidTriangle(control, k) && (Triangles(control)[k].flags & kTriangleFacesViewer);
}

LPoint PageOf(const ContourVertex& v) { return LPoint{v.pageV, v.pageH}; }

void PositionOf(const ContourVertex& v, double p[3]) {
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

// The directed page ends of a classified edge.
void EdgeEnds(const ContourControl* control, const ContourEdge& e, LPoint* a, LPoint* b) {
  const ContourVertex* V = ContourVertices(control);
  const bool reversed = e.flags & kEdgeReversed;
  *a = PageOf(V[e.end[reversed ? 1 : 0].vertex]);
  *b = PageOf(V[e.end[reversed ? 0 : 1].vertex]);
}

// A negative triangle borders nothing; without that test, -1 would match the open side of a
// boundary edge.
bool EdgeBorders(const ContourEdge& e, int32_t triangle) {
  return triangle >= 0 && (e.end[0].triangle == triangle || e.end[1].triangle == triangle);
}

int64_t CrossHV(int64_t ah, int64_t av, int64_t bh, int64_t bv) { return ah * bv - av * bh; }

struct PageRect {
  int32_t top, left, bottom, right;
};

PageRect SpanOf(LPoint a, LPoint b) {
  return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

// ---- the page-cell index ----

struct SurfaceIndex {
  // A grid of page cells over the mesh. Cell c owns the items from start[c] up to, but not
  // including, start[c + 1]. The owner ties the index to one control.
  const ContourControl* owner = nullptr;
  int32_t top = 0, left = 0, cellV = 1, cellH = 1, rows = 0, columns = 0;
  std::vector<int32_t> edgeStart, edges;          // per cell: silhouette and boundary edges
  std::vector<int32_t> triangleStart, triangles;  // per cell: triangles whose page box touches it
  std::vector<int32_t> seen;                      // last query that took each edge
  int32_t query = 0;

  // Positions outside the grid fall into its border cells. With top 100, cellV 10 and 4 rows, v =
  // 125 gives row 2, v = 500 gives row 3 and v = 60 gives row 0.
  int32_t Row(int32_t v) const { return std::clamp((int64_t(v) - top) / cellV, int64_t(0), int64_t(rows - 1)); }
  int32_t Column(int32_t h) const {
    return std::clamp((int64_t(h) - left) / cellH, int64_t(0), int64_t(columns - 1));
  }
};

SurfaceIndex gIndex;

// When this is false, the searches scan all edges or triangles instead.
bool Indexed(const ContourControl* control) { return gIndex.owner == control && gIndex.rows > 0; }

// Fills a cell table in two passes: the first counts the items per cell, the second places them.
// boxOf must therefore give the same answer both times. An item is listed in each cell its box
// touches, and items within a cell stay in ascending order.
template <class Each>
void Fill(SurfaceIndex& x, int32_t count, std::vector<int32_t>& start, std::vector<int32_t>& items, Each boxOf) {
  const size_t cells = size_t(x.rows) * size_t(x.columns);
  start.assign(cells + 1, 0);
  PageRect r{};
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // Running sums turn counts into offsets: counts 2, 0, 3 give starts 0, 2, 2, 5.
      for (size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
      items.assign(size_t(start[cells]), 0);
    }
    // The next free place in each cell. It is copied after the sums so that start itself stays
    // intact.
    std::vector<int32_t> next(start.begin(), start.end() - 1);
    for (int32_t k = 0; k < count; ++k) {
      if (!boxOf(k, &r)) continue;
      for (int32_t row = x.Row(r.top); row <= x.Row(r.bottom); ++row)
        for (int32_t col = x.Column(r.left); col <= x.Column(r.right); ++col) {
          const size_t cell = size_t(row) * size_t(x.columns) + size_t(col);
          if (pass == 0)
            ++start[cell + 1];
          else
            items[size_t(next[cell]++)] = k;
        }
    }
  }
}

// The cut list kept as a handle of 24-byte entries.
PWStatus AppendCut(ContourControl* control, const SurfaceCut& cut) {
  Handle h = SlotHandle(control->cutList.handle);
  if (!h) return kStatusOutOfMemory;
  ContourQueue& q = control->cutList;
  // Grows by one block when the next entry doesn't fit, so a block must be at least one entry
  // long. The queue's fields change only after the resize has succeeded.
  if (q.used + int32_t(sizeof cut) > q.allocated) {
    const int32_t size = q.allocated + q.block;
    pwml_SetHandleSize(h, size);
    if (pwml_MemError() || pwml_GetHandleSize(h) < size) return kStatusOutOfMemory;
    q.allocated = size;
  }
  std::memcpy(*h + q.used, &cut, sizeof cut);
  q.used += int32_t(sizeof cut);
  ++q.count;
  return kStatusOK;
}

// Keeps the allocation, since the list is refilled for each line segment.
void EmptyCutList(ContourControl* control) {
  control->cutList.used = 0;
  control->cutList.count = 0;
}

void DisposeCutList(ContourControl* control) {
  if (Handle h = SlotHandle(control->cutList.handle)) pwml_DisposeHandle(h);
  std::memset(&control->cutList, 0, sizeof control->cutList);
}

// Returns a copy, so the caller's cut stays valid when the list is emptied or its block moves. k
// must be below SurfaceCutCount.
SurfaceCut CutAt(const ContourControl* control, int32_t k) {
  SurfaceCut c{};
  std::memcpy(&c, SurfaceCuts(control) + k, sizeof c);
  return c;
}

// Adds a page point to the open polyline through the trace's current point.
PWStatus AddLinePoint(ContourControl* control, LPoint p) {
  ContourTraceState t = GetTraceState(control);
  const LPoint saved = t.point;
  t.point = p;
  PutTraceState(control, t);
  const PWStatus s = AddContourPolylinePoint(control);
  // Read afresh because the call may have changed other trace fields; only the point is put back,
  // also after a failure.
  t = GetTraceState(control);
  t.point = saved;
  PutTraceState(control, t);
  return s;
}

// A facing triangle and one turned away wind in opposite directions on the page, so the point must
// lie on the outer side of all three directed edges for the first and on the inner side for the
// second.
bool ContainsPage(const ContourControl* control, int32_t k, LPoint p) {
  const SurfaceTriangle tri = Triangles(control)[k];
  const ContourVertex* V = ContourVertices(control);
  const LPoint a = PageOf(V[tri.vertex[0]]), b = PageOf(V[tri.vertex[1]]), c = PageOf(V[tri.vertex[2]]);
  const bool s1 = PointOnInnerSide(a, b, p), s2 = PointOnInnerSide(b, c, p), s3 = PointOnInnerSide(c, a, p);
  return (tri.flags & kTriangleFacesViewer) ? (!s1 && !s2 && !s3) : (s1 && s2 && s3);
}

// Appends one polygon to the group at groupOffset, which must be the pool's last group, through the
// pool's own list calls (a copy through AddPolygonToGroup checks the caller's block against the
// process map on every call, far too slow for a surface's many triangles).
int16_t AppendGroupPolygon(int32_t groupOffset, const LPoint* points, int32_t count) {
  const int32_t offset = NewPointList();
  if (offset < 0) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (AddPointToList(points[i])) {
      ClosePointList();
      return -1;
    }
  ClosePointList();
  // Fetched after the points are added, since growing the pool can move it. Offsets stay valid
  // where pointers would not.
  Handle pool = CurrentPointListPool();
  if (!pool || !*pool) return -1;
  OrientPointList(reinterpret_cast<PointList*>(*pool + offset));
  char* group = *pool + groupOffset;
  // The group's header holds its byte size at 0 and its polygon count at 4. Extending the size
  // covers the new polygon only because it was placed directly behind the group.
  PutU32LE(group, uint32_t(GetI32LE(group) + kPointListHeaderSize + count * kPointListPointSize));
  PutU32LE(group + 4, uint32_t(GetI32LE(group + 4) + 1));
  return 0;
}

}  // namespace

// Returns a copy: a change counts only once it is put back, and putting back an old copy undoes
// what a called function stored. That is why the line code reads the state again after such calls.
SurfaceLineState GetSurfaceLineState(const ContourControl* control) {
  SurfaceLineState s;
  std::memcpy(&s, control->surface, sizeof s);
  return s;
}

void PutSurfaceLineState(ContourControl* control, const SurfaceLineState& state) {
  std::memcpy(control->surface, &state, sizeof state);
}

int32_t SurfaceCutCount(const ContourControl* control) { return control->cutList.count; }

const SurfaceCut* SurfaceCuts(const ContourControl* control) {
  Handle h = SlotHandle(control->cutList.handle);
  return h && *h ? reinterpret_cast<const SurfaceCut*>(*h) : nullptr;
}

// Drops any earlier list first, which also zeroes used and count.
PWStatus OpenSurfaceCutList(ContourControl* control) {
  DisposeCutList(control);
  Handle h = pwml_NewHandle(kCutListBlock);
  if (!h) return kStatusOutOfMemory;
  control->cutList.handle = HandleSlot(h);
  control->cutList.allocated = kCutListBlock;
  control->cutList.block = kCutListBlock;
  return kStatusOK;
}

// Finds the direction to the viewer for a view without perspective, in data units, so that
// OccludesPoint can use it with vertex positions.
void ComputeSurfaceViewVector(ContourControl* control) {
  const View3D& view = CurrentView3D();
  const double pi = 3.141592653589793;
  const double r = GetI16LE(view.options + k3DRotation) * pi / 180;
  const double e = GetI16LE(view.options + k3DElevation) * pi / 180;
  // This amounts to (cos e sin r, cos e cos r, sin e). Rotation 0 and elevation 0 give (0, 1, 0);
  // elevation 90 gives (0, 0, 1).
  double v[3] = {SinClean(pi / 2 - e) * CosClean(pi / 2 - r), SinClean(pi / 2 - r) * SinClean(pi / 2 - e),
                 CosClean(pi / 2 - e)};
  const bool swapped = SwapsBoxAxes(CurrentChart().chartType);
  const AxisRecord& ax = swapped ? view.y : view.x;
  const AxisRecord& ay = swapped ? view.x : view.y;
  const double range[3] = {std::fabs(AxisMax3D(ax) - AxisMin3D(ax)), std::fabs(AxisMax3D(ay) - AxisMin3D(ay)),
                           std::fabs(AxisMax3D(view.z) - AxisMin3D(view.z))};
  const int32_t box[3] = {GetI32LE(view.options + k3DBoxSizeX), GetI32LE(view.options + k3DBoxSizeY),
                          GetI32LE(view.options + k3DBoxSizeZ)};
  // Converts from box to data units: a box side of 200 over a range of 50 divides the component by
  // 4. A zero range or side leaves it as it is, avoiding a division by zero.
  for (int i = 0; i < 3; ++i)
    if (range[i] > 0 && box[i] != 0) v[i] /= box[i] / range[i];
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Ten times the largest range places the assumed eye well beyond the surface. A zero direction
  // stays zero.
  const double scale = length > 0 ? 10 * std::max({range[0], range[1], range[2]}) / length : 0;
  for (int i = 0; i < 3; ++i) control->viewVector[i] = v[i] * scale;
}

// ---- the surface objects ----

PWStatus MakeSurfaceFaces(ContourControl* control) {
  uint8_t format[kFormatSize] = {};
  const PWStatus read = GetChartRecord(-kSurfaceFaceRecordId, 1, 0, format, kFormatSize);
  if (read > 0) return read;
  format[offsetof(ObjectAttributes, linePattern)] = 1;
  const int32_t group = NewPolygonGroup();
  if (group < 0) return kStatusOutOfMemory;
  for (int32_t k = 0; k < control->triangleCount; ++k) {
    const SurfaceTriangle tri = Triangles(control)[k];
    const ContourVertex* V = ContourVertices(control);
    const LPoint corners[3] = {PageOf(V[tri.vertex[0]]), PageOf(V[tri.vertex[1]]), PageOf(V[tri.vertex[2]])};
    if (AppendGroupPolygon(group, corners, 3)) return kStatusOutOfMemory;
  }
  const int16_t index = MakeChartPolygonGroup(group, format, ChartPartKey{-kSurfaceFaceRecordId, 1, 0}, true);
  if (index < 0) return kStatusOutOfMemory;
  ComputePointListBounds(CurrentChart().objectList, index);
  return kStatusOK;
}

// Clips each triangle to the part between level a and level a + 1 and collects the pieces in one
// group, made into an object with key a + 2.
PWStatus MakeSurfaceBand(ContourControl* control, int16_t a) {
  uint8_t format[kFormatSize] = {};
  const PWStatus read = GetChartRecord(-kBandRecordId, 1, 0, format, kFormatSize);
  if (read > 0) return read;
  LevelColourRecord ramp;
  std::memcpy(&ramp, control->ramp, sizeof ramp);
  const PWStatus fill = GetLevelShapeFill(kBandRecordId, format, &ramp, int16_t(a + 2), &control->bandRestart, false);
  if (fill > 0) return fill;
  const int32_t group = NewPolygonGroup();
  if (group < 0) return kStatusOutOfMemory;
  const std::vector<double>& L = ContourLevels(control).values;
  const int32_t n = int32_t(L.size());
  int32_t added = 0;
  std::vector<LPoint> poly;
  for (int32_t k = 0; k < control->triangleCount; ++k) {
    const SurfaceTriangle tri = Triangles(control)[k];
    const ContourVertex* V = ContourVertices(control);
    int16_t lv[3];
    for (int i = 0; i < 3; ++i) lv[i] = V[tri.vertex[i]].level;
    // Lies wholly above or wholly below the band.
    if (std::min({lv[0], lv[1], lv[2]}) > a || std::max({lv[0], lv[1], lv[2]}) < a) continue;
    poly.clear();
    // Adds the point where edge p-q meets a level. The higher end is passed first whichever way
    // the edge is walked, so two triangles sharing it ask for the same point. A level outside the
    // list adds nothing, which leaves the last band open at the top.
    auto cross = [&](int16_t level, int32_t p, int32_t q) {
      if (level < 0 || level >= n) return;
      const ContourVertex* W = ContourVertices(control);
      const bool pHigh = W[p].z > W[q].z;
      LPoint page{};
      EdgeLevelPoint(control, L[size_t(level)], pHigh ? p : q, pHigh ? q : p, &page);
      poly.push_back(page);
    };
    // Walks the corners in order so that the points come out as an outline. For a = 2 and corner
    // levels 1, 2, 4, the first edge adds its crossing of level 2, the second its own corner and
    // the crossing of 3, and the third the crossings of 3 and 2: five points.
    for (int i = 0; i < 3; ++i) {
      const int32_t p = tri.vertex[i], q = tri.vertex[(i + 1) % 3];
      const int16_t lp = lv[i], lq = lv[(i + 1) % 3];
      if (lp == a) poly.push_back(PageOf(ContourVertices(control)[p]));
      // Upward the edge meets a, then a + 1; downward a + 1, then a.
      if (lp < a && lq >= a) cross(a, p, q);
      if (lp <= a && lq > a) cross(int16_t(a + 1), p, q);
      if (lp > a && lq <= a) cross(int16_t(a + 1), p, q);
      if (lp >= a && lq < a) cross(a, p, q);
    }
    if (poly.empty()) continue;
    // The mean of the outline's points, summed in 64 bits, serves as the centre to push away from.
    int64_t sv = 0, sh = 0;
    for (const LPoint& p : poly) sv += p.v, sh += p.h;
    const int64_t m = int64_t(poly.size());
    const LPoint c{int32_t(sv / m), int32_t(sh / m)};
    // Moves each point kBandOverlap outward so that neighbouring pieces overlap and leave no gaps.
    // A point 30 across and 40 down from the centre (d = 50) moves by 0.6 and 0.8 of that. A point
    // on the centre stays, as it has no direction.
    for (LPoint& p : poly) {
      const double dv = double(p.v) - c.v, dh = double(p.h) - c.h, d = std::hypot(dv, dh);
      if (d > 0) {
        p.v = int32_t(std::lround(p.v + dv * kBandOverlap / d));
        p.h = int32_t(std::lround(p.h + dh * kBandOverlap / d));
      }
    }
    if (AppendGroupPolygon(group, poly.data(), int32_t(poly.size()))) return kStatusOutOfMemory;
    added += int32_t(poly.size());
  }
  // No triangle touches the band, so no object is made; this is not an error.
  if (added == 0) return kStatusOK;
  const int16_t index = MakeChartPolygonGroup(group, format, ChartPartKey{-kBandRecordId, int16_t(a + 2), 0}, true);
  if (index < 0) return kStatusOutOfMemory;
  ComputePointListBounds(CurrentChart().objectList, index);
  return kStatusOK;
}

// Orders the bands by the height of the eye: from the bottom up to it, then from the top down to
// it.
PWStatus MakeSurfaceBands(ContourControl* control) {
  const std::vector<double> L = ContourLevels(control).values;
  const int32_t n = int32_t(L.size());
  const double eye = CurrentView3D().eye.z;
  // k becomes the first level above the eye. For levels 0, 10, 20, 30 and an eye at 15, k is 2 and
  // the bands are made in the order 0, 1, 3, 2.
  int32_t k = 0;
  while (k < n && !(L[size_t(k)] > eye)) ++k;
  for (int32_t a = 0; a < k; ++a)
    if (PWStatus s = MakeSurfaceBand(control, int16_t(a))) return s;
  for (int32_t a = n - 1; a >= k; --a)
    if (PWStatus s = MakeSurfaceBand(control, int16_t(a))) return s;
  return kStatusOK;
}

// Marks edges where the visible surface can end: between a facing and a turned-away triangle
// (silhouette), or with a triangle on one side only (boundary). Edges between two triangles of the
// same kind get no mark. It needs the facing flags of the triangle list.
void ClassifySilhouetteEdges(ContourControl* control) {
  const int32_t n = ContourEdgeCount(control);
  ContourEdge* E = ContourEdges(control);
  for (int32_t k = 0; E && k < n; ++k) {
    ContourEdge& e = E[k];
    // Cleared before the tests below, so an edge that is skipped keeps no mark from an earlier
    // view.
    e.flags &= uint16_t(~kEdgeClassBits);
    if (e.end[0].vertex < 0 || e.end[1].vertex < 0) continue;
    const int32_t first = e.end[0].triangle, second = e.end[1].triangle;
    const bool hasFirst = ValidTriangle(control, first), hasSecond = ValidTriangle(control, second);
    if (!hasFirst && !hasSecond) continue;
    // The direction follows from which triangle is present and whether it faces the viewer: a
    // facing first triangle leaves the edge as stored, a facing second one reverses it, and one
    // turned away does the opposite.
    if (!hasFirst) {
      e.flags |= kEdgeBoundary | (Faces(control, second) ? kEdgeReversed : 0);
    } else if (!hasSecond) {
      e.flags |= kEdgeBoundary | (Faces(control, first) ? 0 : kEdgeReversed);
    } else if (Faces(control, first) && !Faces(control, second)) {
      e.flags |= kEdgeSilhouette;
    } else if (!Faces(control, first) && Faces(control, second)) {
      e.flags |= kEdgeSilhouette | kEdgeReversed;
    }
  }
}

// ---- the index ----

void BuildSurfaceIndex(ContourControl* control) {
  ClearSurfaceIndex();
  const int32_t vn = control->vertexCount, tn = control->triangleCount, en = ContourEdgeCount(control);
  const ContourVertex* V = ContourVertices(control);
  if (!V || vn <= 0 || tn <= 0) return;
  int32_t top = INT32_MAX, left = INT32_MAX, bottom = INT32_MIN, right = INT32_MIN;
  for (int32_t k = 0; k < vn; ++k) {
    top = std::min(top, V[k].pageV), bottom = std::max(bottom, V[k].pageV);
    left = std::min(left, V[k].pageH), right = std::max(right, V[k].pageH);
  }
  SurfaceIndex& x = gIndex;
  // The square root gives about one cell per triangle: 10000 triangles make a grid of 100 by 100.
  // The limits keep at least one cell and cap the table's size.
  const int32_t side = std::clamp(int32_t(std::sqrt(double(tn))), 1, 1024);
  x.top = top;
  x.left = left;
  // The added 1 rounds the cell size up so the grid covers the full span: a height of 1000 over
  // 100 rows gives cells of 11, and the lowest point falls in row 90.
  x.cellV = int32_t(std::max<int64_t>(1, (int64_t(bottom) - top) / side + 1));
  x.cellH = int32_t(std::max<int64_t>(1, (int64_t(right) - left) / side + 1));
  x.rows = side;
  x.columns = side;
  const ContourEdge* E = ContourEdges(control);
  Fill(x, en, x.edgeStart, x.edges, [&](int32_t k, PageRect* r) {
    // Only marked edges are indexed, so a later change of the marks would need a new index.
    if (!(E[k].flags & (kEdgeSilhouette | kEdgeBoundary))) return false;
    *r = SpanOf(PageOf(V[E[k].end[0].vertex]), PageOf(V[E[k].end[1].vertex]));
    return true;
  });
  const SurfaceTriangle* T = Triangles(control);
  Fill(x, tn, x.triangleStart, x.triangles, [&](int32_t k, PageRect* r) {
    const LPoint a = PageOf(V[T[k].vertex[0]]), b = PageOf(V[T[k].vertex[1]]), c = PageOf(V[T[k].vertex[2]]);
    *r = {std::min({a.v, b.v, c.v}), std::min({a.h, b.h, c.h}), std::max({a.v, b.v, c.v}), std::max({a.h, b.h, c.h})};
    return true;
  });
  // Query numbers start at 1, so 0 means that no query has taken the edge yet.
  x.seen.assign(size_t(en), 0);
  x.query = 0;
  x.owner = control;
}

void ClearSurfaceIndex() { gIndex = SurfaceIndex{}; }

// ---- drawing ----

PWStatus DrawLineSurface(ContourControl* control) {
  const ContourLevelScope levels(control);
  // With perspective, OccludesPoint uses the real eye position and needs no vector.
  if (ContourHasView3D() && !CurrentView3D().perspective) ComputeSurfaceViewVector(control);
  ClearVertexVisited(control);
  Handle store = CurrentChart().tickStore;
  if (!store || !*store || KeyedStoreFind(store, 0, kContourLevelAxis) <= 0) return kStatusNotFound;
  AssignVertexLevels(control);
  if (PWStatus s = ClassifyEdgeLevels(control)) return s;
  control->state |= kContourStateLevels;
  // Opened after the early returns, so that each path from here on reaches the disposal below.
  if (OpenSurfaceCutList(control)) return kStatusOutOfMemory;
  PWStatus s = BuildTriangleList(control);
  if (!s) s = TraceSurfacePass(control);
  if (!s) {
    ClassifySilhouetteEdges(control);
    BuildSurfaceIndex(control);
    s = DrawContourLines(control);
    // The index is matched by the control's address, so it must not outlive this drawing: a later
    // control could sit at the same address.
    ClearSurfaceIndex();
  }
  DisposeCutList(control);
  return s;
}

PWStatus DrawFilledSurface(ContourControl* control) {
  // Hands over before the level scope is created, as DrawLineSurface makes its own. The rest of
  // this function needs no cut list or silhouettes, since it draws no hidden-line segments.
  if (ContourOptionBits(control) & kSurfaceOptionFilledLines) return DrawLineSurface(control);
  const ContourLevelScope levels(control);
  ClearVertexVisited(control);
  Handle store = CurrentChart().tickStore;
  if (!store || !*store || KeyedStoreFind(store, 0, kContourLevelAxis) <= 0) return kStatusNotFound;
  AssignVertexLevels(control);
  if (PWStatus s = ClassifyEdgeLevels(control)) return s;
  control->state |= kContourStateLevels;
  if (PWStatus s = BuildTriangleList(control)) return s;
  return TraceSurfacePass(control);
}

// ---- the line hooks ----

PWStatus BeginSurfaceLine(ContourControl* control) {
  SurfaceLineState s = GetSurfaceLineState(control);
  s.line = kLineNone;
  s.previousEdge = GetTraceState(control).edge;
  PutSurfaceLineState(control, s);
  return kStatusOK;
}

// Closes only a polyline that is really open. Suspended, unlike none, means that previousPage is
// still valid and the line can start again from it.
PWStatus EndSurfaceLine(ContourControl* control) {
  SurfaceLineState s = GetSurfaceLineState(control);
  if (s.line != kLineOpen) return kStatusOK;
  s.line = kLineSuspended;
  PutSurfaceLineState(control, s);
  return EndContourPolyline(control);
}

// Called for each edge the trace reaches. It works out which triangles lie on both sides of that
// edge, draws the segment just completed if its triangle faces the viewer, and otherwise breaks
// the line. Passes other than 0 draw nothing.
PWStatus AddSurfaceLineSegment(ContourControl* control) {
  const ContourTraceState t = GetTraceState(control);
  if (t.pass != 0) return kStatusOK;
  const ContourEdge* E = ContourEdges(control);
  if (!E || t.edge < 0 || t.edge >= ContourEdgeCount(control)) return kStatusBadContourMesh;
  SurfaceLineState s = GetSurfaceLineState(control);
  const ContourEdge e = E[t.edge];
  // The segment crosses the triangle this edge shares with the last one; the next lies beyond.
  int32_t far = -1, near = -1;
  if (s.previousEdge != t.edge && s.previousEdge >= 0 && s.previousEdge < ContourEdgeCount(control)) {
    const ContourEdge& p = E[s.previousEdge];
    // Here far is the triangle just crossed, the one this edge shares with the previous edge, and
    // near is the one the line enters next. If the edges share none, both stay -1 and the line is
    // broken.
    const int side = EdgeBorders(p, e.end[0].triangle) ? 0 : EdgeBorders(p, e.end[1].triangle) ? 1 : -1;
    if (side >= 0) {
      far = e.end[side].triangle;
      near = e.end[1 - side].triangle;
    }
  } else {
    near = ValidTriangle(control, e.end[0].triangle) ? e.end[0].triangle : e.end[1].triangle;
  }
  s.previousEdge = t.edge;
  s.farTriangle = ValidTriangle(control, far) ? far : -1;
  PutSurfaceLineState(control, s);
  const bool farFront = Faces(control, far), nearFront = Faces(control, near);
  PWStatus status = kStatusOK;
  if (farFront) {
    status = DrawVisibleSegmentParts(control);
  } else {
    // The crossed triangle is turned away, so its segment isn't drawn. If the next triangle faces
    // the viewer, the call below finds no line and merely records this point as the new start.
    status = EndSurfaceLine(control);
    s = GetSurfaceLineState(control);
    s.line = kLineNone;
    PutSurfaceLineState(control, s);
    if (!status && nearFront) status = DrawVisibleSegmentParts(control);
  }
  if (status) return status;
  s = GetSurfaceLineState(control);
  // Moving from a facing triangle to one turned away puts one more triangle in front, and the
  // reverse one less. An unknown count is negative and stays so until the next segment counts.
  if (s.hidden >= 0 && farFront != nearFront) {
    s.hidden = int16_t(s.hidden + (farFront ? 1 : -1));
    PutSurfaceLineState(control, s);
  }
  return kStatusOK;
}

// Splits the segment from the previous to the current point at its silhouette cuts and draws the
// parts with a hidden count of 0. The first point of a line has no segment yet and is only stored.
PWStatus DrawVisibleSegmentParts(ContourControl* control) {
  const ContourTraceState t = GetTraceState(control);
  SurfaceLineState s = GetSurfaceLineState(control);
  std::memcpy(s.previous3D, s.current3D, sizeof s.previous3D);
  {
    const ContourEdge e = ContourEdges(control)[t.edge];
    const ContourVertex* V = ContourVertices(control);
    const bool firstLower = V[e.end[0].vertex].z <= V[e.end[1].vertex].z;
    const ContourVertex r = V[e.end[firstLower ? 0 : 1].vertex], u = V[e.end[firstLower ? 1 : 0].vertex];
    const std::vector<double>& L = ContourLevels(control).values;
    // Interpolates along the edge from its lower end r to its upper end u. For a level of 15
    // between 10 and 30, dl is 5 and du 15, so the point takes a quarter of u and three quarters
    // of r. A flat edge gives w = 0 and uses r.
    const double level = t.level >= 0 && t.level < int32_t(L.size()) ? L[size_t(t.level)] : r.z;
    const double dl = level - r.z, du = u.z - level, w = dl + du;
    s.current3D[0] = w != 0 ? (dl * u.x + du * r.x) / w : r.x;
    s.current3D[1] = w != 0 ? (dl * u.y + du * r.y) / w : r.y;
    s.current3D[2] = level;
  }
  s.currentPage = t.point;
  if (s.line == kLineNone) {
    s.hidden = kHiddenUnknown;
    s.line = kLineSuspended;
    s.previousPage = s.currentPage;
    PutSurfaceLineState(control, s);
    return kStatusOK;
  }
  PutSurfaceLineState(control, s);
  PWStatus status = kStatusOK;
  // False means that both points coincide on the page: there is nothing to draw and the status is
  // OK.
  if (!FindSilhouetteCuts(control, &status)) return status;
  const int32_t count = SurfaceCutCount(control);
  // Each cut ends the part that began at previousPage, and hidden applies to that part. Starting
  // at 0 with changes +2 and -2, the first part is drawn, the second skipped and the third drawn
  // as a new polyline.
  for (int32_t k = 0; k < count && !status; ++k) {
    const SurfaceCut cut = CutAt(control, k);
    s = GetSurfaceLineState(control);
    s.cut = k;
    PutSurfaceLineState(control, s);
    if (s.hidden < 0) {
      s.hidden = CountHidingTriangles(control, k);
      PutSurfaceLineState(control, s);
    }
    if (s.hidden == 0) {
      if (s.line == kLineSuspended) {
        // A resumed line starts with the end of the last hidden part, not with the cut itself.
        if ((status = StartContourPolyline(control))) break;
        if ((status = AddLinePoint(control, s.previousPage))) break;
        s.line = kLineOpen;
        PutSurfaceLineState(control, s);
      }
      if ((status = AddLinePoint(control, cut.point))) break;
    } else if (s.line == kLineOpen) {
      if ((status = EndSurfaceLine(control))) break;
    }
    // EndSurfaceLine stores its own change of the line state, which the older copy would
    // overwrite.
    s = GetSurfaceLineState(control);
    s.previousPage = cut.point;
    // The count beyond this point can't be carried on, so the next segment has to count again.
    if (cut.change == kHiddenUnknown) {
      s.hidden = kHiddenUnknown;
      PutSurfaceLineState(control, s);
      break;
    }
    s.hidden = int16_t(s.hidden + cut.change);
    PutSurfaceLineState(control, s);
  }
  EmptyCutList(control);
  return status;
}

// Fills the cut list with the crossings that change the hidden count, sorted along the segment and
// closed by a cut at its end. It returns false only for a segment without length; after an error
// it returns true with the status set.
bool FindSilhouetteCuts(ContourControl* control, PWStatus* status) {
  *status = kStatusOK;
  EmptyCutList(control);
  const SurfaceLineState s = GetSurfaceLineState(control);
  const LPoint P = s.previousPage, C = s.currentPage;
  if (P.v == C.v && P.h == C.h) return false;
  const PageRect seg = SpanOf(P, C);
  const int64_t rh = int64_t(C.h) - P.h, rv = int64_t(C.v) - P.v;
  bool recorded = false, lastOnEnd = false;
  auto visit = [&](int32_t k) -> PWStatus {
    const ContourEdge e = ContourEdges(control)[k];
    if (!(e.flags & (kEdgeSilhouette | kEdgeBoundary))) return kStatusOK;
    LPoint A{}, B{};
    EdgeEnds(control, e, &A, &B);
    const PageRect r = SpanOf(A, B);
    // The comparisons are strict, so an edge whose box merely touches the segment's box is passed
    // over.
    if (!(r.left < seg.right && seg.left < r.right && r.top < seg.bottom && seg.top < r.bottom)) return kStatusOK;
    // Edges of the triangle the segment runs across are left out, since that triangle can't hide a
    // line lying on it.
    if (EdgeBorders(e, s.farTriangle)) return kStatusOK;
    const int64_t sh = int64_t(B.h) - A.h, sv = int64_t(B.v) - A.v;
    // Solves P + t r = A + u s as t = tn / d and u = un / d. For a segment from h 0 to h 10 at v
    // 0, and an edge from (h 4, v -5) to (h 4, v 5), d is 100, tn 40 and un 50, so they cross at t
    // = 0.4. Parallel lines give d = 0.
    const int64_t d = CrossHV(rh, rv, sh, sv);
    if (d == 0) return kStatusOK;
    const int64_t qh = int64_t(A.h) - P.h, qv = int64_t(A.v) - P.v;
    const int64_t tn = CrossHV(qh, qv, sh, sv), un = CrossHV(qh, qv, rh, rv);
    // Tests 0 to 1 on whole numbers before any division; the sign of d decides which way the
    // comparison runs.
    const auto within = [d](int64_t x) { return d > 0 ? x >= 0 && x <= d : x <= 0 && x >= d; };
    if (!within(tn) || !within(un)) return kStatusOK;
    const double tt = double(tn) / double(d);
    lastOnEnd = tn == d;
    const int32_t tri = ValidTriangle(control, e.end[0].triangle) ? e.end[0].triangle : e.end[1].triangle;
    double x[3];
    for (int i = 0; i < 3; ++i) x[i] = s.previous3D[i] + tt * (s.current3D[i] - s.previous3D[i]);
    // An edge behind the line hides nothing, so only edges of triangles in front make a cut.
    if (!OccludesPoint(control, tri, x)) return kStatusOK;
    // The surface lies to the inner side of the directed edge: crossing into it hides more.
    const int16_t magnitude = (e.flags & kEdgeSilhouette) ? 2 : 1;
    const int64_t into = CrossHV(sh, sv, rh, rv);
    SurfaceCut cut{tt, int16_t(into < 0 ? magnitude : -magnitude), 0,
                   LPoint{int32_t(P.v + tt * double(rv)), int32_t(P.h + tt * double(rh))}};
    recorded = true;
    return AppendCut(control, cut);
  };
  if (Indexed(control)) {
    SurfaceIndex& x = gIndex;
    ++x.query;
    std::vector<int32_t> candidates;
    for (int32_t row = x.Row(seg.top); row <= x.Row(seg.bottom); ++row)
      for (int32_t col = x.Column(seg.left); col <= x.Column(seg.right); ++col) {
        const size_t cell = size_t(row) * size_t(x.columns) + size_t(col);
        for (int32_t i = x.edgeStart[cell]; i < x.edgeStart[cell + 1]; ++i) {
          const int32_t k = x.edges[size_t(i)];
          // An edge that spans several cells is taken once per query.
          if (x.seen[size_t(k)] == x.query) continue;
          x.seen[size_t(k)] = x.query;
          candidates.push_back(k);
        }
      }
    // Ascending order makes the visits follow the same sequence as the plain scan below, whatever
    // the cells.
    std::sort(candidates.begin(), candidates.end());
    for (int32_t k : candidates)
      if ((*status = visit(k))) return true;
  } else {
    const int32_t n = ContourEdgeCount(control);
    for (int32_t k = 0; k < n; ++k)
      if ((*status = visit(k))) return true;
  }
  // The closing cut has t = 1 and gives the last part an end, so even a segment without crossings
  // has one part. If the last crossing visited falls exactly on the end, the count beyond it is
  // marked unknown.
  const SurfaceCut end{1.0, int16_t(recorded && lastOnEnd ? kHiddenUnknown : 0), 0, C};
  if ((*status = AppendCut(control, end))) return true;
  const int32_t count = SurfaceCutCount(control);
  if (count >= 2) {
    Handle h = SlotHandle(control->cutList.handle);
    // Swapping in place doesn't resize the handle, so it stays valid; the pointer is still fetched
    // for each step.
    ShellSort(
        count,
        [&](int32_t i, int32_t j) {
          const SurfaceCut* c = reinterpret_cast<const SurfaceCut*>(*h);
          return c[i].t > c[j].t ? 1 : c[i].t < c[j].t ? -1 : 0;
        },
        [&](int32_t i, int32_t j) {
          SurfaceCut* c = reinterpret_cast<SurfaceCut*>(*h);
          std::swap(c[i], c[j]);
        });
  }
  return true;
}

// Counts the triangles in front of part a. The test is made once, in the middle of the widest part
// g, where rounding to page units matters least, and the result is then carried over to a through
// the cuts between them.
int16_t CountHidingTriangles(ContourControl* control, int32_t a) {
  const SurfaceLineState s = GetSurfaceLineState(control);
  const int32_t n = SurfaceCutCount(control);
  if (n <= 0) return 0;
  int32_t g = 0;
  double widest = -1, before = 0;
  // Cuts at 0.1, 0.7 and 1 make parts 0.1, 0.6 and 0.3 wide, so g is 1 and the test point lies at
  // 0.4.
  for (int32_t k = 0; k < n; ++k) {
    const double t = CutAt(control, k).t;
    if (t - before > widest) widest = t - before, g = k;
    before = t;
  }
  const SurfaceCut cg = CutAt(control, g);
  const double t0 = g > 0 ? CutAt(control, g - 1).t : 0.0;
  const LPoint p0 = g > 0 ? CutAt(control, g - 1).point : s.previousPage;
  const LPoint page{int32_t((int64_t(p0.v) + cg.point.v) / 2), int32_t((int64_t(p0.h) + cg.point.h) / 2)};
  const double m = (t0 + cg.t) / 2;
  double x[3];
  for (int i = 0; i < 3; ++i) x[i] = s.previous3D[i] + m * (s.current3D[i] - s.previous3D[i]);
  int32_t count = 0;
  auto test = [&](int32_t k) {
    // The triangle that carries the segment is skipped, because rounding could make it seem to
    // hide its own line.
    if (k != s.farTriangle && ContainsPage(control, k, page) && OccludesPoint(control, k, x)) ++count;
  };
  if (Indexed(control)) {
    const SurfaceIndex& ix = gIndex;
    // One cell is enough, since a triangle is listed in each cell its page box touches.
    const size_t cell = size_t(ix.Row(page.v)) * size_t(ix.columns) + size_t(ix.Column(page.h));
    for (int32_t i = ix.triangleStart[cell]; i < ix.triangleStart[cell + 1]; ++i) test(ix.triangles[size_t(i)]);
  } else {
    for (int32_t k = 0; k < control->triangleCount; ++k) test(k);
  }
  // A cut's change applies from its part to the next, so going back subtracts it and going forward
  // adds it. If 2 triangles hide part 1 and cut 0 has change +2, part 0 has 0.
  if (a < g)
    for (int32_t k = a; k < g; ++k) count -= CutAt(control, k).change;
  else
    for (int32_t k = g; k < a; ++k) count += CutAt(control, k).change;
  return int16_t(std::clamp<int32_t>(count, INT16_MIN, INT16_MAX));
}

// Tells whether the triangle's plane crosses the line of sight before it reaches X. It does not
// test that the crossing lies inside the triangle; callers settle that on the page. An invalid
// triangle hides nothing.
bool OccludesPoint(const ContourControl* control, int32_t triangle, const double X[3]) {
  if (!ValidTriangle(control, triangle)) return false;
  const SurfaceTriangle tri = Triangles(control)[triangle];
  const ContourVertex* V = ContourVertices(control);
  double A[3], B[3], C[3];
  PositionOf(V[tri.vertex[0]], A);
  PositionOf(V[tri.vertex[1]], B);
  PositionOf(V[tri.vertex[2]], C);
  const double u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]}, w[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
  const double nrm[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  double E[3];
  const View3D& view = CurrentView3D();
  if (ContourHasView3D() && view.perspective) {
    E[0] = view.eye.x, E[1] = view.eye.y, E[2] = view.eye.z;
  } else {
    // In a parallel view each point has its own eye, set off from it along the common view vector.
    for (int i = 0; i < 3; ++i) E[i] = X[i] + control->viewVector[i];
  }
  // num / den is the fraction of the way from the eye to X at which the plane is met. For a plane
  // at z = 5 seen from z = 10, a point at z = 0 gives 0.5 and is hidden, while one at z = 8 gives
  // 2.5 and is not. A point on the plane gives 1 and counts as visible.
  const double num = nrm[0] * (E[0] - A[0]) + nrm[1] * (E[1] - A[1]) + nrm[2] * (E[2] - A[2]);
  const double den = nrm[0] * (E[0] - X[0]) + nrm[1] * (E[1] - X[1]) + nrm[2] * (E[2] - X[2]);
  // A line along the plane never meets it.
  if (den == 0 || !std::isfinite(num / den)) return false;
  return num / den < 1;
}

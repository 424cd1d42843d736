/*
 * Builds, indexes, checks and frees the winged-edge triangle mesh that contour tracing walks. The
 * edges sit in one growable queue whose bookkeeping is copied out of the control, changed and
 * copied back, while a process-wide hash index finds an edge by its two vertices. Grid meshes get
 * their links from edge numbers computed by formula; scattered meshes leave the joining to
 * TriangulateScatter. Both builds then trim the queue and run CheckContourMesh, which turns unset
 * links into outside links, verifies triangles and flags the boundary. An init function has to
 * come before a build, because it zeroes the queue fields.
 */
#include "chart/contour/contour_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "chart/contour/contour_view.h"
#include "chart/contour/surface_mesh.h"
#include "chart/current_chart.h"
#include "core/fill_handle.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "toolbox/events.h"
#include "toolbox/pwml.h"

namespace {

bool gMeshDisplayMode = false;

FillHandleControl LoadQueue(const ContourControl* c) {
  FillHandleControl f;
  f.handle = SlotHandle(c->edgeQueue.handle);
  f.used = c->edgeQueue.used;
  f.allocated = c->edgeQueue.allocated;
  f.block = c->edgeQueue.block;
  f.head = c->edgeQueue.head;
  f.count = c->edgeQueue.count;
  return f;
}

// Writes the whole queue back after a change and mirrors its handle into control->edges, which is
// where ContourEdges reads it. Without the mirror the two would name different blocks once the
// handle changed.
void SaveQueue(ContourControl* c, const FillHandleControl& f) {
  c->edgeQueue.handle = HandleSlot(f.handle);
  c->edgeQueue.used = f.used;
  c->edgeQueue.allocated = f.allocated;
  c->edgeQueue.block = f.block;
  c->edgeQueue.head = f.head;
  c->edgeQueue.count = f.count;
  c->edges = c->edgeQueue.handle;
}

// The vertex-pair index of one edge array, caught up lazily with the edges appended since.
struct EdgeIndex {
  uint32_t id = 0;
  int32_t indexed = 0;
  std::unordered_map<uint64_t, int32_t> edges;
};
// One index serves the whole process. It belongs to the control whose edgeIndexId equals its id; a
// lookup for another control starts it over.
EdgeIndex gIndex;
uint32_t gNextIndexId = 0;

// The key does not depend on the order of the vertices: (7, 3) and (3, 7) both give 3 in the upper
// half and 7 in the lower.
uint64_t PairKey(int32_t a, int32_t b) {
  const int32_t lo = std::min(a, b), hi = std::max(a, b);
  return (uint64_t(uint32_t(lo)) << 32) | uint32_t(hi);
}

void ForgetIndex() { gIndex = EdgeIndex{}; }

ContourEdgeEnd* EndAt(ContourEdge& e, int32_t vertex) {
  if (e.end[0].vertex == vertex) return &e.end[0];
  if (e.end[1].vertex == vertex) return &e.end[1];
  return nullptr;
}

// Finds the end by its vertex, since AddMeshEdge stores the lower index first whatever order the
// caller used. An edge that does not touch the vertex is left as it is.
void SetA(ContourEdge* edges, int32_t edge, int32_t vertex, int32_t link) {
  if (ContourEdgeEnd* end = EndAt(edges[edge], vertex)) end->a = link;
}
void SetB(ContourEdge* edges, int32_t edge, int32_t vertex, int32_t link) {
  if (ContourEdgeEnd* end = EndAt(edges[edge], vertex)) end->b = link;
}

}  // namespace

bool MeshDisplayMode() { return gMeshDisplayMode; }
void SetMeshDisplayMode(bool on) { gMeshDisplayMode = on; }

ContourEdge* ContourEdges(const ContourControl* control) {
  Handle h = SlotHandle(control->edges);
  return h && *h ? reinterpret_cast<ContourEdge*>(*h) : nullptr;
}

ContourVertex* ContourVertices(const ContourControl* control) {
  Handle h = SlotHandle(control->vertices);
  return h && *h ? reinterpret_cast<ContourVertex*>(*h) : nullptr;
}

// The counter is raised before use, so the first id is 1 and differs from the 0 of an empty index.
void RenewEdgeIndex(ContourControl* control) { control->edgeIndexId = ++gNextIndexId; }

int32_t ContourEdgeCount(const ContourControl* control) { return control->edgeQueue.count; }

// Clears the edge fields without releasing a handle, so a control that still holds a mesh has to
// go through DisposeContourMesh first. The mode is set even when reading the options fails; the
// other init functions overwrite it afterwards and pass the status on.
PWStatus InitContourControl(ContourControl* control) {
  control->edges = 0;
  std::memset(&control->edgeQueue, 0, sizeof control->edgeQueue);
  const PWStatus s = ReadContourOptions(control);
  control->mode = kContourModeMesh;
  return s;
}

PWStatus InitFilledContourControl(ContourControl* control) {
  const PWStatus s = InitContourControl(control);
  control->mode = kContourModeFilled;
  control->bandRestart = 1;
  return s;
}

PWStatus InitContourLinesControl(ContourControl* control) {
  const int16_t all = kModifierCommand | kModifierShift | kModifierOption;
  gMeshDisplayMode = (GetModifierKeys() & all) == all;
  const PWStatus s = InitFilledContourControl(control);
  control->mode = kContourModeLines;
  return s;
}

PWStatus OpenEdgeQueue(ContourControl* control, int32_t block) {
  FillHandleControl f;
  // A block below 1 is refused before anything is allocated, with the same status as a failed
  // allocation.
  if (block < 1 || !NewFillHandle(&f, block)) return kStatusOutOfMemory;
  SaveQueue(control, f);
  RenewEdgeIndex(control);
  return kStatusOK;
}

// Returns the new edge's index, which is the count before the append, or a negated status that
// callers negate back. It does not look for an existing edge between the two vertices.
int32_t AddMeshEdge(ContourControl* control, int32_t a, int32_t b) {
  ContourEdge e;
  std::memset(&e, 0, sizeof e);
  e.end[0].vertex = std::min(a, b);
  e.end[1].vertex = std::max(a, b);
  for (ContourEdgeEnd& end : e.end) end.a = end.b = kLinkUnset;
  FillHandleControl f = LoadQueue(control);
  const int32_t index = f.count;
  const PWStatus s = AppendFillHandle(&f, &e, sizeof e);
  SaveQueue(control, f);
  if (s) return -s;
  // Low memory counts as a failure although the append went through, so the edge stays in the
  // queue.
  if (MemoryIsLow()) return -kStatusOutOfMemory;
  return index;
}

int32_t FindMeshEdge(ContourControl* control, int32_t a, int32_t b) {
  const ContourEdge* edges = ContourEdges(control);
  const int32_t n = ContourEdgeCount(control);
  if (!edges) return -1;
  // The index starts over when it belongs to another edge array or has covered more edges than now
  // exist.
  if (gIndex.id != control->edgeIndexId || gIndex.indexed > n) {
    ForgetIndex();
    gIndex.id = control->edgeIndexId;
  }
  // Enters just the edges appended since the last lookup. An existing key is kept by emplace, so
  // the lowest edge index wins for a duplicate pair.
  for (; gIndex.indexed < n; ++gIndex.indexed)
    gIndex.edges.emplace(PairKey(edges[gIndex.indexed].end[0].vertex, edges[gIndex.indexed].end[1].vertex),
                         gIndex.indexed);
  const auto it = gIndex.edges.find(PairKey(a, b));
  if (it == gIndex.edges.end()) return -1;
  const ContourEdge& e = edges[it->second];
  if (e.end[0].vertex == std::min(a, b) && e.end[1].vertex == std::max(a, b)) return it->second;
  // The edges changed under the index: answer by a scan and start the index again.
  ForgetIndex();
  for (int32_t k = 0; k < n; ++k)
    if (edges[k].end[0].vertex == std::min(a, b) && edges[k].end[1].vertex == std::max(a, b)) return k;
  return -1;
}

int32_t AddMeshEdgeOnce(ContourControl* control, int32_t a, int32_t b) {
  const int32_t found = FindMeshEdge(control, a, b);
  return found >= 0 ? found : AddMeshEdge(control, a, b);
}

bool GridDiagonalEO(const ContourVertex& e, const ContourVertex& e1, const ContourVertex& f,
                    const ContourVertex& o) {
  auto missing = [](const ContourVertex& v) { return (v.flags & kVertexMissing) != 0; };
  if ((missing(e) || missing(o)) && !missing(f) && !missing(e1)) return false;
  if ((missing(f) || missing(e1)) && !missing(e) && !missing(o)) return true;
  // With e = 1, o = 5 and f = e1 = 2 the sums are 4 < 6, so the cut is e-o. The sums also decide
  // when both diagonals touch a missing corner.
  return f.z + e1.z < e.z + o.z;
}

// Vertex i + P * j is point i of series j. Edges are appended in a fixed order: P - 1 along the
// bottom, S - 1 up the left side, then diagonal, top and right for each cell, column by column.
// The link formulas below rest on that order.
PWStatus BuildGridMesh(ContourControl* control) {
  if (PWStatus s = GatherGridPoints(control)) return s;
  FillMissingGridValues(control);
  const int32_t P = CurrentChart().pointCount, S = CurrentChart().seriesCount;
  const int32_t n = control->vertexCount;
  if (n != P * S) return kStatusBadContourMesh;
  // The block size is a 32-bit number, so the product is tested in 64 bits before it is narrowed.
  if (int64_t(n) * int64_t(sizeof(ContourEdge)) > 0x7FFFFFFF) return kStatusOutOfMemory;
  if (OpenEdgeQueue(control, std::max<int32_t>(1, n) * int32_t(sizeof(ContourEdge)))) return kStatusOutOfMemory;
  for (int32_t i = 0; i + 1 < P; ++i) {
    const int32_t r = AddMeshEdge(control, i, i + 1);
    if (r < 0) return PWStatus(-r);
  }
  for (int32_t j = 0; j + 1 < S; ++j) {
    const int32_t r = AddMeshEdge(control, P * j, P * (j + 1));
    if (r < 0) return PWStatus(-r);
  }
  for (int32_t i = 0; i + 1 < P; ++i) {
    for (int32_t j = 0; j + 1 < S; ++j) {
      const int32_t e = i + P * j, e1 = e + 1, f = i + P * (j + 1), o = f + 1;
      // Fetched anew for each cell, because the appends of the previous one may have moved memory.
      const ContourVertex* v = ContourVertices(control);
      const bool eo = GridDiagonalEO(v[e], v[e1], v[f], v[o]);
      const int32_t Ed = eo ? AddMeshEdge(control, e, o) : AddMeshEdge(control, f, e1);
      if (Ed < 0) return PWStatus(-Ed);
      const int32_t Et = AddMeshEdge(control, f, o);
      if (Et < 0) return PWStatus(-Et);
      const int32_t Er = AddMeshEdge(control, e1, o);
      if (Er < 0) return PWStatus(-Er);
      // The bottom edge is the top edge of the cell below, the left edge the right edge of the
      // cell one column back. With P = S = 3 the cells start at edge 4: cell (0,1) has Ed = 7 and
      // bottom 5; cell (1,0) has Ed = 10 and left 10 - 9 + 5 = 6.
      const int32_t Eb = j == 0 ? i : Ed - 2;
      const int32_t El = i == 0 ? P - 1 + j : Ed - 3 * S + 5;
      ContourEdge* E = ContourEdges(control);
      if (eo) {
        // A cell sets the links on its own side of its four outer edges; the neighbouring cell
        // sets the other side.
        SetA(E, Ed, e, Eb), SetB(E, Ed, e, El), SetA(E, Ed, o, Et), SetB(E, Ed, o, Er);
        SetA(E, El, e, Ed), SetB(E, El, f, Et);
        SetB(E, Eb, e, Ed), SetA(E, Eb, e1, Er);
        SetA(E, Er, o, Ed), SetB(E, Er, e1, Eb);
        SetB(E, Et, o, Ed), SetA(E, Et, f, El);
      } else {
        SetA(E, Ed, f, El), SetB(E, Ed, f, Et), SetA(E, Ed, e1, Er), SetB(E, Ed, e1, Eb);
        SetA(E, El, e, Eb), SetB(E, El, f, Ed);
        SetB(E, Eb, e, El), SetA(E, Eb, e1, Ed);
        SetA(E, Er, o, Et), SetB(E, Er, e1, Ed);
        SetB(E, Et, o, Er), SetA(E, Et, f, Ed);
      }
      if (i == 0) SetB(E, El, e, kLinkNone), SetA(E, El, f, kLinkNone);
      if (j == 0) SetA(E, Eb, e, kLinkNone), SetB(E, Eb, e1, kLinkNone);
      if (i == P - 2) SetB(E, Er, o, kLinkNone), SetA(E, Er, e1, kLinkNone);
      if (j == S - 2) SetA(E, Et, o, kLinkNone), SetB(E, Et, f, kLinkNone);
    }
  }
  FillHandleControl q = LoadQueue(control);
  if (!TrimFillHandle(&q)) return kStatusOutOfMemory;
  SaveQueue(control, q);
  return CheckContourMesh(control);
}

PWStatus BuildXYZMesh(ContourControl* control) {
  if (PWStatus s = GatherXYZPoints(control)) return s;
  const int32_t n = control->vertexCount;
  if (OpenEdgeQueue(control, n * int32_t(sizeof(ContourEdge)))) return kStatusOutOfMemory;
  AxisRecord x, y;
  if (PWStatus s = ReadContourAxis(kContourSlotX, &x)) return s;
  if (PWStatus s = ReadContourAxis(kContourSlotY, &y)) return s;
  // Half the larger axis span times 1000: spans of 10 and 4 give 5000.
  control->searchRadius =
      1000 * std::max(std::fabs(x.endValue - x.startValue), std::fabs(y.endValue - y.startValue)) / 2;
  PWStatus s = TriangulateScatter(control);
  FillHandleControl q = LoadQueue(control);
  if (q.handle && !TrimFillHandle(&q)) return kStatusOutOfMemory;
  // The queue is written back even when the triangulation failed, so the control still owns the
  // edges for display or disposal.
  SaveQueue(control, q);
  // A mesh already found faulty is checked too, because the check also replaces its unset links;
  // its first status is kept.
  if (s == kStatusOK || s == kStatusBadContourMesh) {
    const PWStatus checked = CheckContourMesh(control);
    if (s == kStatusOK) s = checked;
  }
  if (s == kStatusBadContourMesh && gMeshDisplayMode) {
    pwml_SysBeep(5);
    return kStatusOK;
  }
  return s;
}

void DisposeContourMesh(ContourControl* control) {
  DisposeVertexArray(control);
  if (Handle h = SlotHandle(control->edges)) pwml_DisposeHandle(h);
  // Compared by id, so the index of another control's mesh survives.
  if (gIndex.id == control->edgeIndexId) ForgetIndex();
  control->edges = 0;
  std::memset(&control->edgeQueue, 0, sizeof control->edgeQueue);
  control->searchRadius = 0.0;
}

// The first loop rewrites links, so a call changes the mesh even when it then reports a fault. For
// an edge v0-v1 with a clockwise neighbour at v0, that neighbour and the counter-clockwise one at
// v1 must meet in one vertex c, and the three edges must link to each other around that triangle.
PWStatus CheckContourMesh(ContourControl* control) {
  ContourEdge* E = ContourEdges(control);
  const int32_t n = ContourEdgeCount(control);
  if (!E) return n > 0 ? kStatusBadContourMesh : kStatusOK;
  for (int32_t k = 0; k < n; ++k)
    for (ContourEdgeEnd& end : E[k].end) {
      if (end.a == kLinkUnset) end.a = kLinkNone;
      if (end.b == kLinkUnset) end.b = kLinkNone;
    }
  auto valid = [&](int32_t k) { return k >= 0 && k < n; };
  auto far = [&](const ContourEdge& e, int32_t v) {
    return e.end[0].vertex == v ? e.end[1].vertex : e.end[1].vertex == v ? e.end[0].vertex : -1;
  };
  for (int32_t k = 0; k < n; ++k) {
    const ContourEdge& e = E[k];
    const int32_t v0 = e.end[0].vertex, v1 = e.end[1].vertex;
    if (!valid(e.end[0].a)) continue;
    if (!valid(e.end[1].b)) return kStatusBadContourMesh;
    ContourEdge& r = E[e.end[0].a];
    ContourEdge& s = E[e.end[1].b];
    const int32_t c = far(r, v0);
    if (c < 0 || far(s, v1) != c) return kStatusBadContourMesh;
    // None of these lookups gives nil: the test above has shown that r joins v0 to c and s joins
    // v1 to c.
    const ContourEdgeEnd* r0 = EndAt(r, v0);
    const ContourEdgeEnd* s1 = EndAt(s, v1);
    const ContourEdgeEnd* rc = EndAt(r, c);
    const ContourEdgeEnd* sc = EndAt(s, c);
    if (r0->b != k || s1->a != k || sc->b != e.end[0].a || rc->a != e.end[1].b) return kStatusBadContourMesh;
  }
  FlagContourBoundary(control);
  return kStatusOK;
}


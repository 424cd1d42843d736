/*
 * Traces contour lines and bands through the winged-edge mesh. TraceContourLevels gives vertices
 * and edges their level numbers, lets the mode's boundary pass run, traces each level from the
 * boundary and then the loops that remain inside. One trace is a series of StepContour calls that
 * pivot around vertices at or above the level and report points to the hooks of the current mode.
 * The position lives as bytes in the control: code works on a copy, stores it before calling a
 * hook and reads it again afterwards. Every edge keeps the range of levels already traced, which
 * prevents repeats and shows what is left.
 */
#include "chart/contour/contour_trace.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "chart/axis_record.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/surface_drawing.h"
#include "chart/contour/surface_mesh.h"
#include "chart/contour/contour_lines.h"
#include "chart/contour/trace_objects.h"
#include "chart/contour/contour_view.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "chart/engine/engine_helpers.h"
#include "platform/bytes.h"

// Returns a copy, so changes count only after PutTraceState. A copy held over a call that moves
// the trace is stale, and storing it would undo that move.
ContourTraceState GetTraceState(const ContourControl* control) {
  ContourTraceState t;
  std::memcpy(&t, control->trace, sizeof t);
  return t;
}

void PutTraceState(ContourControl* control, const ContourTraceState& state) {
  std::memcpy(control->trace, &state, sizeof state);
}

uint32_t ContourOptionBits(const ContourControl* control) { return pwbytes::GetU32LE(control->options); }

// Copies the vertex levels into the edge ends and sets high and low to the upper and lower of the
// two. low < high therefore means that no level has been traced over the edge yet; NoteEdgeTraced
// later turns the pair round into a traced range. Flags are added edge by edge, so one vertex can
// be the higher end of one edge and the lower end of another.
PWStatus ClassifyEdgeLevels(ContourControl* control) {
  ContourEdge* E = ContourEdges(control);
  ContourVertex* V = ContourVertices(control);
  const int32_t n = ContourEdgeCount(control);
  for (int32_t k = 0; E && V && k < n; ++k) {
    ContourEdge& e = E[k];
    ContourVertex& v0 = V[e.end[0].vertex];
    ContourVertex& v1 = V[e.end[1].vertex];
    e.end[0].level = v0.level;
    e.end[1].level = v1.level;
    e.end[0].traceSlot = -1;
    e.end[1].traceSlot = -1;
    if (v0.level != v1.level) {
      (v0.level > v1.level ? v0 : v1).flags |= kVertexHigherEnd;
      (v0.level > v1.level ? v1 : v0).flags |= kVertexLowerEnd;
    } else {
      const uint16_t f = (v0.flags & kVertexOnLevel) && (v1.flags & kVertexOnLevel) ? kVertexOnLevelPair
                                                                                    : kVertexLevelPair;
      v0.flags |= f;
      v1.flags |= f;
    }
    e.high = std::max(v0.level, v1.level);
    e.low = std::min(v0.level, v1.level);
  }
  return FlagContourBoundary(control);
}

namespace {

// Either bit settles a vertex: spreads pass over it, and queued edges that lead down to it are
// dropped.
constexpr uint16_t kClassified = kVertexInDepression | kVertexOutside;

// The neighbours of every vertex and the edges to them, from the edge array.
struct VertexAdjacency {
  std::vector<int32_t> first;  // vertex k's neighbours are at first[k] .. first[k + 1] - 1
  std::vector<int32_t> neighbour;
  std::vector<int32_t> edge;
};

// Counts the edges at each vertex, sums the counts into start positions, then fills the lists.
// Vertices with 2, 1 and 1 edges give first = 0, 2, 3, 4. An empty result stands for a mesh
// without edges or vertices.
VertexAdjacency BuildAdjacency(const ContourControl* control) {
  VertexAdjacency adj;
  const ContourEdge* E = ContourEdges(control);
  const int32_t n = ContourEdgeCount(control), V = control->vertexCount;
  if (!E || V <= 0) return adj;
  adj.first.assign(size_t(V) + 1, 0);
  for (int32_t k = 0; k < n; ++k)
    for (const ContourEdgeEnd& end : E[k].end)
      if (end.vertex >= 0 && end.vertex < V) ++adj.first[size_t(end.vertex) + 1];
  for (int32_t v = 0; v < V; ++v) adj.first[size_t(v) + 1] += adj.first[size_t(v)];
  adj.neighbour.assign(size_t(adj.first[size_t(V)]), 0);
  adj.edge.assign(adj.neighbour.size(), 0);
  // The next free place in each vertex's list; first itself has to stay unchanged for the readers.
  std::vector<int32_t> fill(adj.first.begin(), adj.first.end() - 1);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t a = E[k].end[0].vertex, b = E[k].end[1].vertex;
    if (a < 0 || a >= V || b < 0 || b >= V) continue;
    adj.edge[size_t(fill[size_t(a)])] = k;
    adj.neighbour[size_t(fill[size_t(a)]++)] = b;
    adj.edge[size_t(fill[size_t(b)])] = k;
    adj.neighbour[size_t(fill[size_t(b)]++)] = a;
  }
  return adj;
}

// The depressions of a mesh without a pass over every edge per depression. The spread is the
// fixed point of the edge passes, reached from a queue: an unclassified vertex below the
// depression level joins a depression neighbour below it; one at or above it (and at or above
// the neighbour) is outside. Which one a vertex can become depends only on its own level, so the
// order of the work does not change the result. The depression levels never fall, so what a
// spread left settled stays settled, and each later spread starts from its new vertex alone.
// The next depression is the entry edge with the lowest higher end, the first edge on a tie,
// from a heap of the edges offered as their higher ends turned outside.
class DepressionSearch {
 public:
  explicit DepressionSearch(ContourControl* control) : control_(control), adj_(BuildAdjacency(control)) {}

  // Takes the depression level D from the trace state, so Next or the caller must have stored it.
  // With D = 5, a depression vertex of level 3 draws in a neighbour of level 4 and turns one of
  // level 5 into an outside vertex.
  void Spread(std::vector<int32_t> work) {
    ContourVertex* V = ContourVertices(control_);
    if (!V || adj_.first.empty()) return;
    const int16_t D = GetTraceState(control_).depression;
    while (!work.empty()) {
      const int32_t c = work.back();
      work.pop_back();
      for (int32_t k = adj_.first[size_t(c)]; k < adj_.first[size_t(c) + 1]; ++k) {
        const int32_t u = adj_.neighbour[size_t(k)];
        ContourVertex& from = V[c];
        ContourVertex& to = V[u];
        if (to.flags & kClassified) continue;
        if ((from.flags & kVertexInDepression) && from.level < D && to.level < D) {
          to.flags |= kVertexInDepression;
          from.mark = to.mark = D;
        } else if (to.level >= D && to.level >= from.level) {
          to.flags |= kVertexOutside;
          to.mark = kBasinOutside;
          Offer(u);
        } else {
          // Left unsettled, for example a vertex of level 4 beside an outside vertex of level 6
          // when D is 5. A later depression can still take it in.
          continue;
        }
        work.push_back(u);
      }
    }
  }

  // Every classified vertex: the first spread, from the boundary.
  std::vector<int32_t> Classified() {
    std::vector<int32_t> all;
    const ContourVertex* V = ContourVertices(control_);
    for (int32_t v = 0; V && v < control_->vertexCount; ++v)
      if (V[v].flags & kClassified) {
        all.push_back(v);
        // Vertices flagged before this search was made were never offered, so their downhill edges
        // enter the heap here.
        if (V[v].flags & kVertexOutside) Offer(v);
      }
    return all;
  }

  // The next depression's first vertex, or -1 when there is none.
  int32_t Next() {
    // Stores the new depression level in the trace state and settles the vertex it returns, so the
    // caller can pass that vertex straight to Spread. Each success settles one more vertex, which
    // is why the loop of Next and Spread ends.
    ContourVertex* V = ContourVertices(control_);
    const ContourEdge* E = ContourEdges(control_);
    while (V && E && !heap_.empty()) {
      const auto [level, edge] = heap_.top();
      heap_.pop();
      const int32_t i0 = E[edge].end[0].vertex, i1 = E[edge].end[1].vertex;
      const int32_t lower = V[i0].level < V[i1].level ? i0 : i1;
      // The lower end may have been settled since the edge was queued; entries are not removed at
      // that time.
      if (V[lower].flags & kClassified) continue;
      ContourTraceState t = GetTraceState(control_);
      t.depression = int16_t(level);
      PutTraceState(control_, t);
      V[lower].flags |= kVertexInDepression;
      V[lower].mark = int16_t(level);
      return lower;
    }
    return -1;
  }

 private:
  // Queues edges that lead strictly down to an unsettled vertex. The pair holds the higher level
  // first and the edge index second, which gives the heap its order and its tie rule.
  void Offer(int32_t higher) {
    const ContourVertex* V = ContourVertices(control_);
    for (int32_t k = adj_.first[size_t(higher)]; k < adj_.first[size_t(higher) + 1]; ++k) {
      const ContourVertex& w = V[adj_.neighbour[size_t(k)]];
      if (w.level < V[higher].level && !(w.flags & kClassified)) heap_.push({V[higher].level, adj_.edge[size_t(k)]});
    }
  }

  ContourControl* control_;
  VertexAdjacency adj_;
  std::priority_queue<std::pair<int32_t, int32_t>, std::vector<std::pair<int32_t, int32_t>>,
                      std::greater<std::pair<int32_t, int32_t>>>
      heap_;
};

}  // namespace

// Marks the edges at the rim of the mesh and makes their vertices outside, the starting set for
// the depression search. That search runs just in line mode with depression ticks switched on. The
// levels have to be in the vertices before its result means anything, which is why
// ClassifyEdgeLevels calls this last.
PWStatus FlagContourBoundary(ContourControl* control) {
  ContourEdge* E = ContourEdges(control);
  ContourVertex* V = ContourVertices(control);
  const int32_t n = ContourEdgeCount(control);
  for (int32_t k = 0; E && k < n; ++k) {
    ContourEdge& e = E[k];
    // Looking at one end is enough: its two links stand for the two sides of the edge, and a side
    // without a triangle has no link at either end.
    if (e.end[0].a != kLinkNone && e.end[0].b != kLinkNone) continue;
    e.flags |= kEdgeBoundary;
    for (const ContourEdgeEnd& end : e.end) {
      if (!V || end.vertex < 0 || end.vertex >= control->vertexCount) continue;
      V[end.vertex].flags |= kVertexOnBoundary | kVertexOutside;
      V[end.vertex].mark = kBasinOutside;
    }
  }
  ContourTraceState t = GetTraceState(control);
  t.depression = kBasinOutside;
  PutTraceState(control, t);
  if (control->mode != kContourModeLines || !(ContourOptionBits(control) & kContourOptionDepressionTicks))
    return kStatusOK;
  DepressionSearch search(control);
  search.Spread(search.Classified());
  for (int32_t next = search.Next(); next >= 0; next = search.Next()) search.Spread({next});
  return kStatusOK;
}

// One spread at the depression level now in the trace state, started from every settled vertex. It
// does not look for a further depression.
int16_t SpreadDepressionFlags(ContourControl* control) {
  DepressionSearch search(control);
  search.Spread(search.Classified());
  return 0;
}

// Makes the same choice as DepressionSearch::Next by a scan over all edges: the lowest higher end
// that is outside, above an unsettled lower end. Returns 0 when it has stored the level and marked
// the vertex, 1 when no such edge is left.
int16_t FindNextDepression(ContourControl* control) {
  constexpr uint16_t kClassified = kVertexInDepression | kVertexOutside;
  ContourEdge* E = ContourEdges(control);
  ContourVertex* V = ContourVertices(control);
  const int32_t n = ContourEdgeCount(control);
  int32_t best = -1, bestLevel = 0, lower = -1;
  for (int32_t k = 0; E && V && k < n; ++k) {
    const int32_t i0 = E[k].end[0].vertex, i1 = E[k].end[1].vertex;
    if (V[i0].level == V[i1].level) continue;
    const int32_t hi = V[i0].level > V[i1].level ? i0 : i1, lo = hi == i0 ? i1 : i0;
    if (!(V[hi].flags & kVertexOutside) || (V[lo].flags & kClassified)) continue;
    // The strict comparison keeps the first edge on a tie.
    if (best < 0 || V[hi].level < bestLevel) {
      best = k;
      bestLevel = V[hi].level;
      lower = lo;
    }
  }
  if (best < 0) return 1;
  ContourTraceState t = GetTraceState(control);
  t.depression = int16_t(bestLevel);
  PutTraceState(control, t);
  V[lower].flags |= kVertexInDepression;
  V[lower].mark = int16_t(bestLevel);
  return 0;
}

// After the first trace high is the lowest and low the highest level traced over the edge. With
// ends of level 2 and 5 the pair starts as high 5, low 2; tracing 3 makes both 3, tracing 4 makes
// low 4, and tracing 5 makes low 5.
void NoteEdgeTraced(ContourControl* control, int32_t edge) {
  ContourEdge* E = ContourEdges(control);
  ContourVertex* V = ContourVertices(control);
  if (!E || !V || edge < 0 || edge >= ContourEdgeCount(control)) return;
  const int16_t L = GetTraceState(control).level;
  ContourEdge& e = E[edge];
  e.high = std::min(e.high, L);
  e.low = std::max(e.low, L);
  const bool firstHigher = e.end[0].level > e.end[1].level;
  ContourVertex& h = V[e.end[firstHigher ? 0 : 1].vertex];
  ContourVertex& l = V[e.end[firstHigher ? 1 : 0].vertex];
  // An end is visited once every level between the traced range and that end is done. In a trace
  // of ends 2 and 5 the lower end qualifies at high 3, the higher end at low 5.
  if (h.level <= e.low) h.flags |= kVertexVisited;
  if (l.level >= e.high - 1) l.flags |= kVertexVisited;
}

// Finds the page point where an edge passes the value z. Depending on bit 0 of the Z axis flags it
// interpolates x and y first and then projects them, or interpolates directly between the two page
// points.
void EdgeLevelPoint(const ContourControl* control, double z, int32_t high, int32_t low, LPoint* page) {
  const ContourVertex* V = ContourVertices(control);
  const ContourVertex h = V[high], l = V[low];
  AxisRecord zAxis{};
  ReadContourAxis(kContourSlotZ, &zAxis);
  if (zAxis.flags & 1) {
    // Each end is weighted by the distance of z from the other one: for 10 and 0 with z = 7.5 the
    // higher vertex gets 0.75 and the lower 0.25. The weights sum to the height difference, and
    // when that is zero the higher vertex's own point is used.
    const double dl = z - l.z, dh = h.z - z, w = dl + dh;
    if (w == 0) {
      *page = LPoint{h.pageV, h.pageH};
      return;
    }
    const double position[3] = {(dl * h.x + dh * l.x) / w, (dl * h.y + dh * l.y) / w, z};
    VertexPagePoint(control, position, page);
    return;
  }
  // t runs from the higher vertex: for 10 and 0 with z = 7.5 it is 0.25, so page positions 100 and
  // 203 give 100 + 25 = 125. Ends of equal height give the higher vertex's point.
  const double t = l.z == h.z ? 0.0 : (z - h.z) / (l.z - h.z);
  page->v = h.pageV + TruncToInt32(t * double(l.pageV - h.pageV));
  page->h = h.pageH + TruncToInt32(t * double(l.pageH - h.pageH));
}

namespace {

const ContourControl* gLevelScopeControl = nullptr;
ContourLevelTable gLevelScopeTable;
ContourLevelTable gLevelFreshTable;

ContourLevelTable ReadLevelTable(const ContourControl* control) {
  ContourLevelTable table;
  table.values = ContourLevelValues(control);
  table.major.resize(table.values.size());
  for (size_t g = 0; g < table.values.size(); ++g) table.major[g] = IsMajorLevel(int16_t(g)) ? 1 : 0;
  return table;
}

}  // namespace

// Inside a scope for this control the table read at its start is returned. Otherwise the table is
// read afresh into a shared buffer, so the reference holds only until the next such call.
const ContourLevelTable& ContourLevels(const ContourControl* control) {
  if (gLevelScopeControl && gLevelScopeControl == control) return gLevelScopeTable;
  gLevelFreshTable = ReadLevelTable(control);
  return gLevelFreshTable;
}

// The outermost scope alone fills and later clears the shared table; a nested one does nothing,
// even for another control. Changes to the level values during the scope are not seen through
// ContourLevels.
ContourLevelScope::ContourLevelScope(const ContourControl* control) : outer_(gLevelScopeControl == nullptr) {
  if (!outer_) return;
  gLevelScopeTable = ReadLevelTable(control);
  gLevelScopeControl = control;
}

ContourLevelScope::~ContourLevelScope() {
  if (!outer_) return;
  gLevelScopeControl = nullptr;
  gLevelScopeTable = ContourLevelTable{};
}

// The trace must stand on a valid edge. The higher end is passed first whichever way the trace
// runs, so the same edge and level give the same rounded point from both sides. A level outside
// the table puts the point on the higher vertex.
void ComputeCrossingPoint(ContourControl* control) {
  ContourTraceState t = GetTraceState(control);
  const ContourEdge e = ContourEdges(control)[t.edge];
  const bool firstHigher = e.end[0].level > e.end[1].level;
  const int32_t high = e.end[firstHigher ? 0 : 1].vertex, low = e.end[firstHigher ? 1 : 0].vertex;
  const std::vector<double>& levels = ContourLevels(control).values;
  if (t.level >= 0 && t.level < int32_t(levels.size())) {
    EdgeLevelPoint(control, levels[size_t(t.level)], high, low, &t.point);
  } else {
    const ContourVertex& v = ContourVertices(control)[high];
    t.point = LPoint{v.pageV, v.pageH};
  }
  PutTraceState(control, t);
}

namespace {

// The tables are filled by position, so an empty slot needs its nullptr to keep the later hooks in
// place. Modes differ in these tables alone as far as the stepping code is concerned.
const ContourModeHooks kNoHooks{};
const ContourModeHooks kFilledHooks{MakeBoundaryBand, BeginBandPolygon, AddBandPoint, EndBandPolygon,
                                    nullptr,          nullptr,          nullptr,      nullptr,
                                    nullptr};
const ContourModeHooks kLineHooks{ScanBoundaryLevels,   nullptr, nullptr, nullptr, StartContourPolyline,
                                  AddContourPolylinePoint, EndContourPolyline, MakeBoundaryOutline,
                                  nullptr};
const ContourModeHooks kPlaneLineHooks{ScanBoundaryLevels,   nullptr, nullptr, nullptr, StartContourPolyline,
                                       AddContourPolylinePoint, EndContourPolyline, nullptr,
                                       nullptr};
const ContourModeHooks kLineSurfaceHooks{ScanBoundaryLevels,          nullptr,        nullptr,
                                         nullptr,          BeginSurfaceLine, AddSurfaceLineSegment,
                                         EndSurfaceLine,   nullptr,        MakeSurfaceFaces};
const ContourModeHooks kFilledSurfaceHooks{ScanBoundaryLevels,        nullptr,        nullptr,
                                           nullptr,        BeginSurfaceLine, AddSurfaceLineSegment,
                                           EndSurfaceLine, nullptr,        MakeSurfaceBands};

// An empty slot counts as success, so the tracer can call every hook without asking for the mode.
PWStatus Call(ContourControl* control, ContourHook ContourModeHooks::*hook) {
  const ContourHook h = ContourHooksForMode(control->mode).*hook;
  return h ? h(control) : kStatusOK;
}

bool ValidEdge(const ContourControl* control, int32_t edge) {
  return edge >= 0 && edge < ContourEdgeCount(control);
}

// The end of edge e at vertex v, or -1.
int16_t EndAt(const ContourEdge& e, int32_t v) {
  return e.end[0].vertex == v ? 0 : e.end[1].vertex == v ? 1 : -1;
}

}  // namespace

const ContourModeHooks& ContourHooksForMode(int16_t mode) {
  switch (mode) {
    case kContourModeFilled:
    case kContourModePlaneFilled: return kFilledHooks;
    case kContourModeLines: return kLineHooks;
    case kContourModePlaneLines: return kPlaneLineHooks;
    case kContourModeLineSurface: return kLineSurfaceHooks;
    case kContourModeFilledSurface: return kFilledSurfaceHooks;
    default: return kNoHooks;
  }
}

PWStatus TraceBoundaryPass(ContourControl* c) { return Call(c, &ContourModeHooks::traceBoundaryPass); }
PWStatus BeginTracedBand(ContourControl* c) { return Call(c, &ContourModeHooks::beginTracedBand); }
PWStatus AddTracedBandPoint(ContourControl* c) { return Call(c, &ContourModeHooks::addTracedBandPoint); }
PWStatus EndTracedBand(ContourControl* c) { return Call(c, &ContourModeHooks::endTracedBand); }
PWStatus BeginTracedLine(ContourControl* c) { return Call(c, &ContourModeHooks::beginTracedLine); }
PWStatus AddTracedSegment(ContourControl* c) { return Call(c, &ContourModeHooks::addTracedSegment); }
PWStatus EndTracedLine(ContourControl* c) { return Call(c, &ContourModeHooks::endTracedLine); }
PWStatus TraceOutlinePass(ContourControl* c) { return Call(c, &ContourModeHooks::traceOutlinePass); }
PWStatus TraceSurfacePass(ContourControl* c) { return Call(c, &ContourModeHooks::traceSurfacePass); }

// Moves the trace by one crossing or one boundary vertex. On entry t.edge has its end t.end at the
// pivot t.vertex, which is at or above the level. Inside, the line has just crossed t.edge and
// goes on through the next triangle clockwise; outside, the trace follows the rim until an edge
// leads below the level.
PWStatus StepContour(ContourControl* control) {
  NoteEdgeTraced(control, GetTraceState(control).edge);
  ContourTraceState t = GetTraceState(control);
  const ContourEdge* E = ContourEdges(control);
  const ContourVertex* V = ContourVertices(control);
  if (!E || !V || !ValidEdge(control, t.edge)) return kStatusBadContourMesh;
  const int32_t v = t.vertex;
  if (t.inside) {
    const int32_t a = E[t.edge].end[t.end].a;
    if (ValidEdge(control, a)) {
      const int16_t av = EndAt(E[a], v);
      if (av < 0) return kStatusBadContourMesh;
      const int32_t w = E[a].end[1 - av].vertex;
      // At level 4, with the pivot at 5 and the edge's other end at 2, a third corner of level 3
      // means the line leaves between pivot and corner, so the pivot stays. A corner of level 6
      // becomes the new pivot, and the line leaves over the edge from it to the 2.
      if (V[w].level < t.level) {
        t.edge = a;
        t.end = av;
      } else {
        const int32_t next = E[a].end[1 - av].a;
        if (!ValidEdge(control, next)) return kStatusBadContourMesh;
        const int16_t nw = EndAt(E[next], w);
        if (nw < 0) return kStatusBadContourMesh;
        t.vertex = w;
        t.edge = next;
        t.end = nw;
      }
      PutTraceState(control, t);
      ComputeCrossingPoint(control);
      if (PWStatus s = AddTracedBandPoint(control)) return s;
      return AddTracedSegment(control);
    }
    // No link means the line has reached the rim: it ends here and the pivot's own point is added
    // below. Edge and end stay as they are; the next step turns away from them.
    if (a != kLinkNone) return kStatusBadContourMesh;
    if (PWStatus s = EndTracedLine(control)) return s;
    t = GetTraceState(control);
    t.inside = 0;
    PutTraceState(control, t);
  } else {
    // Turn counter-clockwise to the last edge before the outside.
    int32_t e = t.edge;
    int16_t ev = t.end;
    // The turn count stops a ring of faulty links that never comes back to the starting edge.
    for (int32_t turns = 0; E[e].end[ev].b != kLinkNone; ++turns) {
      const int32_t b = E[e].end[ev].b;
      if (!ValidEdge(control, b) || turns > ContourEdgeCount(control)) return kStatusBadContourMesh;
      e = b;
      ev = EndAt(E[e], v);
      if (ev < 0) return kStatusBadContourMesh;
      if (e == t.edge) break;
    }
    const int32_t far = E[e].end[1 - ev].vertex;
    t.edge = e;
    if (V[far].level < t.level) {
      t.end = ev;
      t.inside = 1;
      // Stored before the hook runs, since hooks read the position from the control. The line is
      // opened before its first segment is added.
      PutTraceState(control, t);
      if (PWStatus s = BeginTracedLine(control)) return s;
      ComputeCrossingPoint(control);
      if (PWStatus s = AddTracedBandPoint(control)) return s;
      return AddTracedSegment(control);
    }
    t.end = int16_t(1 - ev);
    t.vertex = far;
    PutTraceState(control, t);
  }
  t = GetTraceState(control);
  const ContourVertex& cv = ContourVertices(control)[t.vertex];
  t.point = LPoint{cv.pageV, cv.pageH};
  PutTraceState(control, t);
  return AddTracedBandPoint(control);
}

// Runs one whole contour from the position in the trace state and returns to it. Level, edge, end,
// vertex and inside have to be set beforehand. The band is open for the whole trace, whereas lines
// open and close each time the trace enters the mesh or reaches the rim.
PWStatus TraceContour(ContourControl* control) {
  ContourTraceState t = GetTraceState(control);
  t.startEdge = t.edge;
  t.startEnd = t.end;
  PutTraceState(control, t);
  const bool inside = t.inside != 0;
  if (PWStatus s = BeginTracedBand(control)) return s;
  if (inside)
    if (PWStatus s = BeginTracedLine(control)) return s;
  // A trace that has not come back within this many steps is running in a circle through faulty
  // links.
  const int32_t limit = 4 * ContourEdgeCount(control) + 8;
  bool boundary = !inside;
  for (int32_t steps = 0;; ++steps) {
    if (steps > limit) return kStatusBadContourMesh;
    const ContourTraceState before = GetTraceState(control);
    if (PWStatus s = StepContour(control)) return s;
    t = GetTraceState(control);
    boundary = boundary || !t.inside;
    // A step onto the boundary stays on its edge: that is no coming back yet.
    const bool moved = t.edge != before.edge || t.end != before.end;
    if (moved && t.edge == t.startEdge && t.end == t.startEnd) break;
  }
  // One step past the start finishes the figure. On a closed loop it repeats the first crossing,
  // so the last point equals the first; on a trace that came back to the rim it ends the line and
  // adds the starting vertex.
  if (PWStatus s = StepContour(control)) return s;
  t = GetTraceState(control);
  if (t.inside)
    if (PWStatus s = EndTracedLine(control)) return s;
  // Along the boundary the trace keeps the region at or above its level, whichever way the loop
  // search started it.
  if (boundary && t.downward) {
    t = GetTraceState(control);
    t.downward = 0;
    PutTraceState(control, t);
  }
  return EndTracedBand(control);
}

namespace {

// Turns counter-clockwise around the current vertex to the last edge before the outside, then
// moves along it.
PWStatus MoveAlongBoundary(ContourControl* control) {
  ContourTraceState t = GetTraceState(control);
  const ContourEdge* E = ContourEdges(control);
  if (!E || !ValidEdge(control, t.edge)) return kStatusBadContourMesh;
  int32_t e = t.edge;
  int16_t ev = t.end;
  for (int32_t turns = 0; E[e].end[ev].b != kLinkNone; ++turns) {
    const int32_t b = E[e].end[ev].b;
    if (!ValidEdge(control, b) || turns > ContourEdgeCount(control)) return kStatusBadContourMesh;
    e = b;
    ev = EndAt(E[e], t.vertex);
    if (ev < 0) return kStatusBadContourMesh;
    if (e == t.edge) break;
  }
  t.edge = e;
  t.end = int16_t(1 - ev);
  t.vertex = E[e].end[t.end].vertex;
  PutTraceState(control, t);
  return kStatusOK;
}

int16_t CurrentLevel(const ContourControl* control) {
  return ContourVertices(control)[GetTraceState(control).vertex].level;
}

}  // namespace

// Finds an end with the outside on its clockwise side, the same position MoveAlongBoundary leaves
// behind, so a walk can come back to it exactly. The first ends of all edges are tried before the
// second ends. Without a boundary the trace state stays untouched.
bool FindBoundaryEdge(ContourControl* control) {
  const ContourEdge* E = ContourEdges(control);
  const int32_t n = ContourEdgeCount(control);
  ContourTraceState t = GetTraceState(control);
  for (int16_t end = 0; E && end < 2; ++end)
    for (int32_t k = 0; k < n; ++k)
      if (E[k].end[end].a == kLinkNone) {
        t.edge = k;
        t.end = end;
        t.vertex = E[k].end[end].vertex;
        PutTraceState(control, t);
        return true;
      }
  return false;
}

PWStatus NextBoundaryEdge(ContourControl* control) { return MoveAlongBoundary(control); }

// The boundary pass of the line and surface modes. Besides the optional outline and mesh lines it
// prepares the tracing: the visited marks on rim vertices are where TraceInteriorLoops begins to
// spread, and the lowest rim level is the first one traced from the boundary. Without any rim
// vertex that level stays -1.
PWStatus ScanBoundaryLevels(ContourControl* control) {
  if (pwbytes::GetU32LE(CurrentChart().record1 + 4) & kChartFlagDataOutline)
    if (PWStatus s = TraceOutlinePass(control)) return s;
  if (ContourOptionBits(control) & kContourOptionMeshLines)
    if (PWStatus s = MakeMeshLines(control, false)) return s;
  int16_t lowest = -1;
  bool first = true;
  const PWStatus s = WalkBoundary(control, [&](int32_t k) {
    ContourVertex& v = ContourVertices(control)[k];
    v.flags |= kVertexVisited;
    lowest = first ? v.level : std::min(lowest, v.level);
    first = false;
    return kStatusOK;
  });
  ContourTraceState t = GetTraceState(control);
  t.lowestBoundaryLevel = lowest;
  PutTraceState(control, t);
  return s;
}

// Walks once around the rim and starts a trace wherever it climbs from below L to L or above.
// Levels have to come in rising order, because an edge whose low has reached L is taken as done.
PWStatus TraceLevelFromBoundary(ContourControl* control) {
  if (!FindBoundaryEdge(control)) return kStatusOK;
  ContourTraceState t = GetTraceState(control);
  const int32_t startEdge = t.edge, startEnd = t.end;
  const int16_t L = t.level;
  bool below = CurrentLevel(control) < L;
  const int32_t limit = 2 * ContourEdgeCount(control) + 2;
  for (int32_t steps = 0;; ++steps) {
    if (steps > limit) return kStatusBadContourMesh;
    if (PWStatus s = NextBoundaryEdge(control)) return s;
    t = GetTraceState(control);
    const int16_t level = CurrentLevel(control);
    // A single contour can cross the rim several times. Tracing it raises low to at least L on the
    // edges it passes, so its other crossings start no second trace.
    if (level >= L && ContourEdges(control)[t.edge].low < L && below) {
      // The trace moves the current edge; the walk goes on from where it was.
      const ContourTraceState walk = t;
      t.inside = 0;
      PutTraceState(control, t);
      if (PWStatus s = TraceContour(control)) return s;
      t = GetTraceState(control);
      t.edge = walk.edge;
      t.end = walk.end;
      t.vertex = walk.vertex;
      PutTraceState(control, t);
    }
    below = level < L;
    if (t.edge == startEdge && t.end == startEnd) break;
  }
  return kStatusOK;
}

// Traces the levels still open on one edge, upward from low + 1 to the higher end or downward to
// one above the lower end. An untraced edge with ends 2 and 5 gives 3, 4, 5 going up and 5, 4, 3
// going down. Each trace notes its starting edge, which moves low or high and lets the loops end.
PWStatus TraceEdgeLoops(ContourControl* control, int32_t edge, bool upward) {
  if (!ValidEdge(control, edge)) return kStatusBadContourMesh;
  // Starts inside the mesh with the higher end as pivot, as StepContour requires.
  auto start = [&](int16_t L, int16_t downward) {
    const ContourEdge e = ContourEdges(control)[edge];
    const int16_t hi = e.end[0].level > e.end[1].level ? 0 : 1;
    ContourTraceState t = GetTraceState(control);
    t.edge = edge;
    t.end = hi;
    t.vertex = e.end[hi].vertex;
    t.inside = 1;
    t.level = L;
    t.downward = downward;
    PutTraceState(control, t);
    return TraceContour(control);
  };
  auto higherLevel = [&] {
    const ContourEdge& e = ContourEdges(control)[edge];
    return std::max(e.end[0].level, e.end[1].level);
  };
  auto lowerLevel = [&] {
    const ContourEdge& e = ContourEdges(control)[edge];
    return std::min(e.end[0].level, e.end[1].level);
  };
  if (upward) {
    while (ContourEdges(control)[edge].low < higherLevel())
      if (PWStatus s = start(int16_t(ContourEdges(control)[edge].low + 1), 0)) return s;
    return kStatusOK;
  }
  // An edge without any trace first needs its top level; the loop below counts down from a level
  // already traced.
  if (ContourEdges(control)[edge].low < ContourEdges(control)[edge].high)
    if (PWStatus s = start(ContourEdges(control)[edge].high, 1)) return s;
  while (lowerLevel() < ContourEdges(control)[edge].high - 1)
    if (PWStatus s = start(int16_t(ContourEdges(control)[edge].high - 1), 1)) return s;
  return kStatusOK;
}

// Works outward from what is already traced or visited, pass after pass, until one pass changes
// nothing. Several passes are needed because a trace late in the edge order can visit vertices of
// edges that were looked at before.
PWStatus TraceInteriorLoops(ContourControl* control) {
  const int32_t n = ContourEdgeCount(control);
  for (bool again = true; again;) {
    again = false;
    for (int32_t k = 0; k < n; ++k) {
      const ContourEdge e = ContourEdges(control)[k];
      ContourVertex* V = ContourVertices(control);
      const int16_t hi = e.end[1].level < e.end[0].level ? 0 : 1;
      ContourVertex& higher = V[e.end[hi].vertex];
      ContourVertex& lower = V[e.end[1 - hi].vertex];
      if (e.low < e.high) {
        // Both marks are read before tracing, since the traces change them. An untraced edge with
        // no visited end waits for a later pass; a visited higher end starts the loops downward, a
        // visited lower end upward.
        const bool higherVisited = higher.flags & kVertexVisited, lowerVisited = lower.flags & kVertexVisited;
        if (higherVisited) {
          if (PWStatus s = TraceEdgeLoops(control, k, false)) return s;
          again = true;
        }
        if (lowerVisited) {
          if (PWStatus s = TraceEdgeLoops(control, k, true)) return s;
          again = true;
        }
        continue;
      }
      // The edge has been crossed before, so just the ends of its range are tested. With ends 2
      // and 5 and level 4 traced alone, low = 4 < 5 asks for level 5; on the next pass 2 < 4 - 1
      // asks for level 3.
      const int16_t H = e.end[hi].level, Lo = e.end[1 - hi].level;
      if (e.low < H) {
        if (PWStatus s = TraceEdgeLoops(control, k, true)) return s;
        again = true;
      } else if (Lo < e.high - 1) {
        if (PWStatus s = TraceEdgeLoops(control, k, false)) return s;
        again = true;
      } else if (H == Lo && ((higher.flags ^ lower.flags) & kVertexVisited)) {
        // No level lies between equal ends, so the visited mark passes over the edge by itself.
        // Otherwise the spread would stop at a flat area.
        higher.flags |= kVertexVisited;
        lower.flags |= kVertexVisited;
        again = true;
      }
    }
  }
  return kStatusOK;
}

// Levels are assigned once per control, guarded by a state bit, while the visited marks are
// cleared on every call. Without a stored level axis it returns kStatusNotFound before anything is
// traced.
PWStatus TraceContourLevels(ContourControl* control) {
  ClearVertexVisited(control);
  // The many crossing points below then share one reading of the level table.
  const ContourLevelScope levels(control);
  if (!(control->state & kContourStateLevels)) {
    Handle store = CurrentChart().tickStore;
    if (!store || !*store || KeyedStoreFind(store, 0, kContourLevelAxis) <= 0) return kStatusNotFound;
    AssignVertexLevels(control);
    if (PWStatus s = ClassifyEdgeLevels(control)) return s;
    control->state |= kContourStateLevels;
  }
  // In mesh display mode the levels are assigned but nothing is traced, as the mesh may be faulty.
  if (MeshDisplayMode()) return kStatusOK;
  ContourTraceState t = GetTraceState(control);
  // Set before the boundary pass, so a pass that does not scan the rim leaves -1 and the tracing
  // begins at level 0.
  t.lowestBoundaryLevel = -1;
  PutTraceState(control, t);
  if (PWStatus s = TraceBoundaryPass(control)) return s;
  t = GetTraceState(control);
  t.downward = 0;
  const int16_t first = std::max<int16_t>(t.lowestBoundaryLevel, 0);
  // With six levels and a lowest rim level of 2 this traces 2, 3 and 4. The state is read again
  // each time because the previous trace has moved it.
  for (int16_t L = first; L <= control->levelCount - 2; ++L) {
    t = GetTraceState(control);
    t.level = L;
    t.downward = 0;
    PutTraceState(control, t);
    if (PWStatus s = TraceLevelFromBoundary(control)) return s;
  }
  // Comes last, since it relies on the edge ranges and visited marks that the boundary traces
  // leave behind.
  return TraceInteriorLoops(control);
}

// The triangulation of scattered points: from the shortest edge at the leftmost point, each
// vertex in turn gets its fan of triangles completed in both directions, every new triangle
// taking over its base edge the vertex that sees the edge under the widest angle, found by a
// circle search over the x-sorted vertices that grows until it meets one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "chart/contour/contour_mesh.h"
#include "chart/contour/surface_mesh.h"
#include "core/numeric_helpers.h"

namespace {

struct CircleSearch {
  double cx = 0, cy = 0, r2 = 0;
  double left = 0, right = 0, bottom = 0, top = 0;
  int32_t start = 0, current = 0, lowest = 0, highest = 0;
  int32_t rankLow = 0, rankHigh = std::numeric_limits<int32_t>::max();
  int32_t skip = -1, ignore = -1;
  bool up = false;
  bool ended = false;
  bool skipDone = false;
};

void StartSearch(CircleSearch* s, int32_t count, double cx, double cy, double r, int32_t start, int32_t skip,
                 int32_t ignore, bool skipDone) {
  *s = CircleSearch{};
  s->cx = cx, s->cy = cy, s->r2 = r * r;
  s->left = cx - r, s->right = cx + r, s->bottom = cy - r, s->top = cy + r;
  s->start = s->current = start;
  s->highest = count - 1;
  s->skip = skip, s->ignore = ignore, s->skipDone = skipDone;
}

// The next vertex strictly inside the circle, or -1.
int32_t SearchCircleVertices(CircleSearch* s, const ContourVertex* v) {
  while (!s->ended) {
    if (!s->up) {
      if (s->current > s->lowest) {
        --s->current;
      } else {
        s->current = s->start;
        s->up = true;
        continue;
      }
    } else {
      if (s->current >= s->highest) break;
      ++s->current;
    }
    const int32_t k = s->current;
    if (k == s->skip || k == s->ignore) continue;
    const ContourVertex& p = v[k];
    if (s->skipDone && (p.flags & kVertexVisited)) continue;
    if (p.x > s->right) {
      if (s->up) break;
      continue;
    }
    if (p.x < s->left) {
      if (!s->up) s->lowest = k + 1;
      continue;
    }
    if (p.rank < s->rankLow || p.rank > s->rankHigh) continue;
    if (p.y > s->top) {
      s->rankHigh = std::min<int32_t>(s->rankHigh, p.rank - 1);
      continue;
    }
    if (p.y < s->bottom) {
      s->rankLow = std::max<int32_t>(s->rankLow, p.rank + 1);
      continue;
    }
    const double dx = p.x - s->cx, dy = p.y - s->cy;
    if (dx * dx + dy * dy < s->r2) return k;
  }
  s->ended = true;
  return -1;
}

// The vertices in buckets by place. A circle's candidates are gathered from the buckets it
// reaches, each under the walk's own tests, and taken in the walk's order (down from the start
// in x order, then up), so the choice is the walk's. The walk's early ends and skips only ever
// pass vertices outside the circle's box while the x order holds and the y ranks are distinct
// and follow y; where they do not, the walk itself is used.
struct VertexGrid {
  bool usable = false;
  double minX = 0, minY = 0, cellW = 0, cellH = 0, invW = 0, invH = 0;
  int32_t cols = 1, rows = 1;
  std::vector<int32_t> first;  // cols x rows + 1 bucket starts, column after column
  std::vector<int32_t> items;
  std::vector<int32_t> found;
};

int32_t CellOf(double value, double min, double inv, int32_t count) {
  const double c = (value - min) * inv;
  if (!(c >= 0)) return 0;
  if (c >= double(count - 1)) return count - 1;
  return int32_t(c);
}

void BuildVertexGrid(VertexGrid* g, const ContourVertex* v, int32_t n) {
  g->usable = false;
  if (n < 64) return;
  double minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
  for (int32_t k = 0; k < n; ++k) {
    if (!std::isfinite(v[k].x) || !std::isfinite(v[k].y) || v[k].rank < 0) return;
    if (k > 0 && v[k].x < v[k - 1].x) return;
    minX = std::min(minX, v[k].x), maxX = std::max(maxX, v[k].x);
    minY = std::min(minY, v[k].y), maxY = std::max(maxY, v[k].y);
  }
  std::vector<std::pair<int32_t, int32_t>> byRank(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) byRank[size_t(k)] = {v[k].rank, k};
  std::sort(byRank.begin(), byRank.end());
  for (size_t k = 1; k < byRank.size(); ++k)
    if (byRank[k].first == byRank[k - 1].first || v[byRank[k].second].y < v[byRank[k - 1].second].y) return;
  const double sx = maxX - minX, sy = maxY - minY, cells = std::max(1.0, n / 2.0);
  int32_t cols = 1, rows = 1;
  if (sx > 0 && sy > 0) {
    cols = int32_t(std::clamp(std::sqrt(cells * sx / sy), 1.0, cells));
    rows = int32_t(std::clamp(cells / cols, 1.0, cells));
  } else if (sx > 0) {
    cols = int32_t(cells);
  } else if (sy > 0) {
    rows = int32_t(cells);
  }
  g->minX = minX, g->minY = minY, g->cols = cols, g->rows = rows;
  g->cellW = sx / cols, g->cellH = sy / rows;
  g->invW = sx > 0 ? cols / sx : 0, g->invH = sy > 0 ? rows / sy : 0;
  std::vector<int32_t> cellOf(static_cast<size_t>(n));
  g->first.assign(size_t(cols) * size_t(rows) + 1, 0);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t c = CellOf(v[k].x, minX, g->invW, cols) * rows + CellOf(v[k].y, minY, g->invH, rows);
    cellOf[size_t(k)] = c;
    ++g->first[size_t(c) + 1];
  }
  for (size_t c = 1; c < g->first.size(); ++c) g->first[c] += g->first[c - 1];
  g->items.assign(static_cast<size_t>(n), 0);
  std::vector<int32_t> at(g->first.begin(), g->first.end() - 1);
  for (int32_t k = 0; k < n; ++k) g->items[size_t(at[size_t(cellOf[size_t(k)])]++)] = k;
  g->usable = true;
}

// What the walk of s would return, in its order, into g->found.
void GatherCircleVertices(VertexGrid* g, const CircleSearch& s, const ContourVertex* v) {
  g->found.clear();
  const double r = std::sqrt(s.r2);
  const double margin = 1e-7 * (r + g->cellW + g->cellH + std::fabs(s.cx) + std::fabs(s.cy));
  const int32_t c0 = CellOf(s.left, g->minX, g->invW, g->cols), c1 = CellOf(s.right, g->minX, g->invW, g->cols);
  for (int32_t c = c0; c <= c1; ++c) {
    const double x0 = g->minX + c * g->cellW, x1 = g->minX + (c + 1) * g->cellW;
    double dx = s.cx < x0 ? x0 - s.cx : s.cx > x1 ? s.cx - x1 : 0;
    dx = std::max(0.0, dx - margin);
    const double h = std::sqrt(std::max(0.0, r * r - dx * dx)) + margin;
    if (dx > r + margin) continue;
    const int32_t r0 = CellOf(std::max(s.bottom, s.cy - h), g->minY, g->invH, g->rows);
    const int32_t r1 = CellOf(std::min(s.top, s.cy + h), g->minY, g->invH, g->rows);
    for (int32_t row = r0; row <= r1; ++row) {
      const size_t cell = size_t(c) * size_t(g->rows) + size_t(row);
      for (int32_t at = g->first[cell]; at < g->first[cell + 1]; ++at) {
        const int32_t k = g->items[size_t(at)];
        if (k == s.start || k == s.skip || k == s.ignore) continue;
        const ContourVertex& p = v[k];
        if (s.skipDone && (p.flags & kVertexVisited)) continue;
        if (p.x > s.right || p.x < s.left || p.y > s.top || p.y < s.bottom) continue;
        const double ddx = p.x - s.cx, ddy = p.y - s.cy;
        if (ddx * ddx + ddy * ddy < s.r2) g->found.push_back(k);
      }
    }
  }
  const int32_t start = s.start;
  std::sort(g->found.begin(), g->found.end(), [start](int32_t a, int32_t b) {
    return (a < start ? start - a : a) < (b < start ? start - b : b);
  });
}

int32_t FindNearestNeighbour(ContourControl* control, const ContourVertex* v) {
  int32_t candidate = 1;
  for (;;) {
    const double cx = (v[0].x + v[candidate].x) / 2, cy = (v[0].y + v[candidate].y) / 2;
    const double r = std::hypot(v[candidate].x - v[0].x, v[candidate].y - v[0].y) / 2;
    CircleSearch s;
    StartSearch(&s, control->vertexCount, cx, cy, r, candidate, 0, -1, false);
    const int32_t found = SearchCircleVertices(&s, v);
    if (found < 0) return candidate;
    candidate = found;
  }
}

struct GrowCircle {
  double x0, y0, x1, y1;
  double D, D0, mx, my, dx, dy, L;
  bool done;
  double cx, cy, r;
};

void PlaceCircle(GrowCircle* g) {
  if (!(g->L > g->D)) {
    g->D = g->L;
    g->done = true;
  }
  g->cx = g->mx + g->D * g->dx;
  g->cy = g->my + g->D * g->dy;
  g->r = std::hypot(g->x0 - g->cx, g->y0 - g->cy);
}

void StartGrowCircle(GrowCircle* g, const ContourVertex& p0, const ContourVertex& p1, double sign, double R) {
  g->x0 = p0.x, g->y0 = p0.y, g->x1 = p1.x, g->y1 = p1.y;
  const double d0 = std::hypot(p1.x - p0.x, p1.y - p0.y);
  g->D0 = g->D = 1.5 * d0;
  g->mx = (p0.x + p1.x) / 2, g->my = (p0.y + p1.y) / 2;
  g->dx = sign * (p1.y - p0.y) / (2 * g->D0);
  g->dy = sign * (p0.x - p1.x) / (2 * g->D0);
  g->L = std::sqrt(R * R - (d0 / 2) * (d0 / 2));
  g->done = false;
  PlaceCircle(g);
}

bool GrowSearchCircle(GrowCircle* g) {
  if (g->done) return false;
  g->D = 2 * g->D;
  PlaceCircle(g);
  return true;
}

// The cosine of the angle at c from the first to the second point; NaN on the wrong side.
double AngleCosine(const ContourVertex& c, const ContourVertex& first, const ContourVertex& second) {
  const double ux = first.x - c.x, uy = first.y - c.y, wx = second.x - c.x, wy = second.y - c.y;
  if (wx * uy - wy * ux < 0) return std::numeric_limits<double>::quiet_NaN();
  return (ux * wx + uy * wy) / (std::hypot(ux, uy) * std::hypot(wx, wy));
}

double Distance2(const ContourVertex& a, const ContourVertex& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

int32_t FindDelaunayVertex(ContourControl* control, bool clockwise, VertexGrid* grid) {
  const ContourVertex* v = ContourVertices(control);
  const ContourVertex& p0 = v[control->pivot];
  const ContourVertex& p1 = v[control->other];
  // Two points left on one place (no merge tolerance) span no circle: doubling a distance of 0
  // never reaches the limit.
  if (p0.x == p1.x && p0.y == p1.y) return -1;
  GrowCircle g;
  StartGrowCircle(&g, p0, p1, clockwise ? 1.0 : -1.0, control->searchRadius);
  for (;;) {
    double best = 2.0;
    int32_t chosen = -1;
    CircleSearch s;
    StartSearch(&s, control->vertexCount, g.cx, g.cy, g.r, control->pivot, control->pivot, control->other, true);
    size_t next = 0;
    if (grid->usable) GatherCircleVertices(grid, s, v);
    auto nextVertex = [&]() -> int32_t {
      if (!grid->usable) return SearchCircleVertices(&s, v);
      return next < grid->found.size() ? grid->found[next++] : -1;
    };
    for (int32_t k; (k = nextVertex()) >= 0;) {
      const double c = clockwise ? AngleCosine(v[k], p0, p1) : AngleCosine(v[k], p1, p0);
      if (ClassifyReal(c) != 0) continue;
      if (c < best) {
        best = c, chosen = k;
      } else if (c == best && chosen >= 0 && Distance2(v[chosen], p1) > Distance2(v[k], p1) &&
                 Distance2(v[chosen], p0) < Distance2(v[k], p0)) {
        chosen = k;
      }
    }
    if (chosen >= 0) return chosen;
    if (!GrowSearchCircle(&g)) return -1;
  }
}

int32_t& LinkAt(ContourEdge& e, int32_t vertex, bool a) {
  ContourEdgeEnd& end = e.end[0].vertex == vertex ? e.end[0] : e.end[1];
  return a ? end.a : end.b;
}

void LinkEdgeEnd(ContourControl* control, int32_t edge, int32_t vertex, bool a, int32_t link) {
  ContourEdge* E = ContourEdges(control);
  int32_t& slot = LinkAt(E[edge], vertex, a);
  if (slot == kLinkUnset) slot = link;
}

PWStatus AddTriangle(ContourControl* control, bool clockwise) {
  const int32_t P = control->pivot, O = control->other, T = control->third, E = control->currentEdge;
  const int32_t a = AddMeshEdgeOnce(control, P, T);
  if (a < 0) return kStatusTriangleEdgeFailed;
  const int32_t b = AddMeshEdgeOnce(control, O, T);
  if (b < 0) return kStatusTriangleEdgeFailed;
  const bool A = clockwise, B = !clockwise;
  LinkEdgeEnd(control, a, P, B, E), LinkEdgeEnd(control, a, T, A, b);
  LinkEdgeEnd(control, E, O, B, b), LinkEdgeEnd(control, E, P, A, a);
  LinkEdgeEnd(control, b, T, B, a), LinkEdgeEnd(control, b, O, A, E);
  control->currentEdge = a;
  return kStatusOK;
}

PWStatus TurnFan(ContourControl* control, bool clockwise, VertexGrid* grid) {
  // Each turn adds an edge at the pivot, so a fan can take no more turns than there are vertices.
  for (int32_t turns = 0; turns <= control->vertexCount; ++turns) {
    ContourEdge& e = ContourEdges(control)[control->currentEdge];
    const int32_t P = control->pivot;
    control->other = e.end[0].vertex == P ? e.end[1].vertex : e.end[0].vertex;
    if (LinkAt(e, P, clockwise) != kLinkUnset) return kStatusOK;
    const int32_t T = FindDelaunayVertex(control, clockwise, grid);
    if (T < 0) {
      LinkAt(e, P, clockwise) = kLinkNone;
      LinkAt(e, control->other, !clockwise) = kLinkNone;
      return kStatusOK;
    }
    if (ContourVertices(control)[T].flags & kVertexVisited) return kStatusOK;
    control->third = T;
    if (PWStatus s = AddTriangle(control, clockwise)) return s;
  }
  return kStatusBadContourMesh;
}

PWStatus CompleteVertexFan(ContourControl* control, VertexGrid* grid) {
  const int32_t start = control->currentEdge;
  if (PWStatus s = TurnFan(control, true, grid)) return s;
  control->currentEdge = start;
  return TurnFan(control, false, grid);
}

// The open ends not yet ruled out, smallest vertex first, then the earliest edge: what a scan
// of the edges for the smallest vertex with an open end would find. An end once closed or at a
// done vertex stays so, so stale entries are dropped when they come to the top.
struct OpenEnds {
  std::priority_queue<std::pair<int32_t, int32_t>, std::vector<std::pair<int32_t, int32_t>>,
                      std::greater<>>
      heap;
  int32_t pushed = 0;
};

bool IsOpen(const ContourEdgeEnd& end) { return end.a == kLinkUnset || end.b == kLinkUnset; }

bool NextOpenVertex(ContourControl* control, OpenEnds* open) {
  const ContourEdge* E = ContourEdges(control);
  const ContourVertex* v = ContourVertices(control);
  const int32_t n = ContourEdgeCount(control);
  int32_t k = control->firstOpenEdge;
  while (k < n && !IsOpen(E[k].end[0]) && !IsOpen(E[k].end[1])) ++k;
  control->firstOpenEdge = k;
  for (; open->pushed < n; ++open->pushed)
    for (const ContourEdgeEnd& end : E[open->pushed].end) open->heap.push({end.vertex, open->pushed});
  while (!open->heap.empty()) {
    const auto [vertex, edge] = open->heap.top();
    const ContourEdge& e = E[edge];
    const ContourEdgeEnd& end = e.end[0].vertex == vertex ? e.end[0] : e.end[1];
    if (IsOpen(end) && !(v[vertex].flags & kVertexVisited)) {
      control->pivot = vertex;
      control->currentEdge = edge;
      return true;
    }
    open->heap.pop();
  }
  return false;
}

}  // namespace

PWStatus TriangulateScatter(ContourControl* control) {
  if (control->vertexCount < 2 || !ContourVertices(control)) return kStatusBadContourMesh;
  const int32_t partner = FindNearestNeighbour(control, ContourVertices(control));
  const int32_t first = AddMeshEdgeOnce(control, 0, partner);
  if (first < 0) return kStatusOutOfMemory;
  ClearVertexVisited(control);
  control->pivot = 0;
  control->currentEdge = first;
  control->firstOpenEdge = 0;
  OpenEnds open;
  VertexGrid grid;
  BuildVertexGrid(&grid, ContourVertices(control), control->vertexCount);
  do {
    ContourVertices(control)[control->pivot].flags |= kVertexVisited;
    if (PWStatus s = CompleteVertexFan(control, &grid)) return s;
  } while (NextOpenVertex(control, &open));
  return ContourEdgeCount(control) > 2 ? kStatusOK : kStatusBadContourMesh;
}

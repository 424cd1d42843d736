/*
 * Turns a traced contour mesh into line, label, tick and outline objects in the current chart's
 * object list. DrawContourLines sets the order: the levels are traced first, then either the whole
 * mesh or the flat stretches lying exactly on a level, and labels come last because they are
 * measured on the finished line objects. The routines share one trace state (current edge, end,
 * vertex, point, level and label spacing), which is fetched as a copy and must be put back to take
 * effect. Flat stretches are followed by turning clockwise from edge to edge around a vertex.
 */
#include "chart/contour/contour_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/trace_objects.h"
#include "chart/contour/contour_view.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/label_placement.h"
#include "chart/types/element_overrides.h"
#include "model/dirty_units.h"
#include "data/value_text.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int32_t kFormatSize = 32;
constexpr uint8_t kLabelCentredJustification = 2;
constexpr uint32_t kLabelObjectFlags = 0x420;
constexpr uint32_t kLabelAlongLineFlag = 0x40;
// A stored placement of 0 is treated as centred; a value other than these two sends the label to
// the general element label placement.
constexpr int16_t kPlacementCentred = 1;
constexpr int16_t kPlacementAlongLine = 5;
// Text style words of the number format.
constexpr int32_t kStyleFormatWordAt = 6;
constexpr int32_t kStyleExtraAt = 10;
constexpr int32_t kStyleCurrencyAt = 20;

ContourVertex& Vertex(ContourControl* control, int32_t k) { return ContourVertices(control)[k]; }

// Rewrites the stored trace state, so a caller holding an older copy must fetch it again before
// putting it back, or the point set here is lost.
void SetCurrentPoint(ContourControl* control, int32_t vertex) {
  ContourTraceState t = GetTraceState(control);
  const ContourVertex& v = Vertex(control, vertex);
  t.point = LPoint{v.pageV, v.pageH};
  PutTraceState(control, t);
}

// Gives -1 when the edge does not touch the vertex, which callers take as a broken mesh.
int16_t EndAt(const ContourEdge& e, int32_t v) { return e.end[0].vertex == v ? 0 : e.end[1].vertex == v ? 1 : -1; }

// The link markers kLinkUnset and kLinkNone are negative, so they fail this test as well.
bool ValidEdge(const ContourControl* control, int32_t e) { return e >= 0 && e < ContourEdgeCount(control); }

// Whether the far end of edge e seen from its end `end` lies on a level at the level of the near end.
bool FlatEdge(ContourControl* control, int32_t e, int16_t end) {
  const ContourEdge& edge = ContourEdges(control)[e];
  const ContourVertex& v = Vertex(control, edge.end[end].vertex);
  const ContourVertex& w = Vertex(control, edge.end[1 - end].vertex);
  return w.level == v.level && (w.flags & kVertexOnLevel);
}

// The next edge clockwise around the current vertex from the current edge; at the outside the turn
// goes counter-clockwise to the last edge before it. False on a broken mesh.
bool TurnClockwise(ContourControl* control, int32_t* edge, int16_t* end) {
  const ContourEdge* E = ContourEdges(control);
  const int32_t v = E[*edge].end[*end].vertex;
  int32_t next = E[*edge].end[*end].a;
  // There is no edge further clockwise, so the walk runs the other way through the b links until
  // they end. That last edge is the one a full clockwise turn would meet first after crossing the
  // open outside.
  if (next == kLinkNone) {
    next = *edge;
    int16_t at = *end;
    for (int32_t turns = 0; E[next].end[at].b != kLinkNone; ++turns) {
      const int32_t b = E[next].end[at].b;
      // The turn limit stops a damaged ring of links that never comes back to the starting edge.
      if (!ValidEdge(control, b) || turns > ContourEdgeCount(control)) return false;
      next = b;
      at = EndAt(E[next], v);
      if (at < 0) return false;
      if (next == *edge) break;
    }
    *edge = next;
    *end = at;
    return true;
  }
  if (!ValidEdge(control, next)) return false;
  const int16_t at = EndAt(E[next], v);
  if (at < 0) return false;
  *edge = next;
  *end = at;
  return true;
}

// Here found separates an object whose points could not be read from one that has an empty list.
struct PolylinePoints {
  std::vector<LPoint> points;
  bool found = false;
};

// A copy of the object's points on the page.
PolylinePoints ReadPolyline(int16_t index) {
  // The stored points are relative to the object's origin, which is added to each. Callers work on
  // this copy while they add new points and objects, so they do not depend on the pool staying in
  // place.
  PolylinePoints out;
  const ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  if (!r) return out;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(r);
  Handle pool = GetSlotPtr<char*>(bytes + kPointListPoolField);
  const int32_t offset = GetI32LE(bytes + kPointListOffsetField);
  const LPoint origin = r->origin;
  if (!pool || !*pool || offset < 0 || PointListExtent(pool, offset) < 0) return out;
  const char* list = *pool + offset;
  const int32_t count = GetU16LE(list);
  out.points.reserve(size_t(count));
  for (int32_t k = 0; k < count; ++k) {
    const char* p = list + kPointListHeaderSize + k * kPointListPointSize;
    out.points.push_back(LPoint{GetI32LE(p) + origin.v, GetI32LE(p + 4) + origin.h});
  }
  out.found = true;
  return out;
}

// The differences are widened to 64 bits before subtracting, and a sum of squares that would
// overflow is held at UINT64_MAX. Steps of 3 and 4 give 5.
int64_t SegmentLength(LPoint a, LPoint b) {
  const uint64_t dv = uint64_t(std::abs(int64_t(b.v) - a.v)), dh = uint64_t(std::abs(int64_t(b.h) - a.h));
  const uint64_t v2 = dv * dv, h2 = dh * dh;
  return IntSqrt64(v2 > UINT64_MAX - h2 ? UINT64_MAX : v2 + h2);
}

// Entry k is the distance from point k to point k + 1, so n points give n - 1 entries and fewer
// than two points give none.
std::vector<int64_t> SegmentLengths(const std::vector<LPoint>& points) {
  std::vector<int64_t> lengths;
  if (points.size() < 2) return lengths;
  lengths.reserve(points.size() - 1);
  for (size_t k = 1; k < points.size(); ++k) lengths.push_back(SegmentLength(points[k - 1], points[k]));
  return lengths;
}

// The unit is stored one lower than the code LengthToPageUnits takes. Callers read a result of
// zero or less as "draw none".
int32_t OptionLength(const ContourControl* control, int32_t at) {
  const double length = GetF64LE(control->options + at);
  const int16_t unit = GetI16LE(control->options + kOptionUnitAt);
  return TruncToInt32(LengthToPageUnits(int16_t(unit + 1), &length));
}

}  // namespace

double LengthToPageUnits(int16_t unitCode, const double* length) { return UnitsToInternalFromMenu(unitCode, length); }

// Rounds to the nearest integer: 6 gives 2, since 6 - 4 = 2 is not above 2, while 7 gives 3, since
// 7 - 4 = 3 is.
int64_t IntSqrt64(uint64_t square) {
  using Wide = unsigned __int128;
  if (square == 0) return 0;
  // The floating-point root is only an estimate; the two loops move it to the exact floor. They
  // multiply in 128 bits because the square of r + 1 can pass 64 bits for the largest inputs.
  uint64_t r = uint64_t(std::sqrt(static_cast<long double>(square)));
  while (r > 0 && Wide(r) * r > square) --r;
  while (Wide(r + 1) * (r + 1) <= square) ++r;
  // Nearest: up when the square lies past r * r + r (the half-way point is never an integer).
  return int64_t(square - uint64_t(Wide(r) * r) > r ? r + 1 : r);
}

PWStatus DrawContourLines(ContourControl* control) {
  // Lives until the function returns, so it spans the label step, which reads the level values
  // too.
  const ContourLevelScope levels(control);
  ContourTraceState t = GetTraceState(control);
  t.pass = 0;
  const ObjectListHeader* header = ObjectListHeaderOf(CurrentChart().objectList);
  // Remembers the last object before any line is made, stored one higher so that 0 can mean "start
  // at the head". With a tail of 7 this holds 8, and labelling begins at the object after 7.
  t.labelAfter = header ? int16_t(header->tail + 1) : int16_t(0);
  PutTraceState(control, t);
  if (PWStatus s = TraceContourLevels(control)) return s;
  // Fetched again because the tracing works on the stored state; putting back the earlier copy
  // would undo its changes.
  t = GetTraceState(control);
  t.pass = 1;
  PutTraceState(control, t);
  if (MeshDisplayMode()) {
    if (PWStatus s = MakeMeshLines(control, true)) return s;
  } else {
    if (PWStatus s = TraceFlatContours(control)) return s;
    if (PWStatus s = TraceFlatEdges(control)) return s;
  }
  return MakeContourLabels(control);
}

// ---- flat lines ----

PWStatus TraceFlatContours(ContourControl* control) {
  const int32_t n = ContourEdgeCount(control);
  for (int32_t k = 0; k < n; ++k) {
    for (int16_t end = 0; end < 2; ++end) {
      const ContourVertex& v = Vertex(control, ContourEdges(control)[k].end[end].vertex);
      // A vertex is reached once through each edge that ends at it. kVertexFlatLine, set as soon
      // as a flat line takes it in, keeps the same line from being started again.
      if (!(v.flags & kVertexOnLevel) || (v.flags & (kVertexHigherEnd | kVertexFlatLine))) continue;
      if (!(v.flags & (kVertexLevelPair | kVertexLowerEnd))) continue;
      if (PWStatus s = TraceFlatContour(control, k, end)) return s;
    }
  }
  return kStatusOK;
}

// Draws the flat contour through one vertex. A vertex without kVertexOnLevelPair becomes a line
// whose two points coincide; otherwise the rim of the flat area is followed edge by edge until the
// first edge comes up again.
PWStatus TraceFlatContour(ContourControl* control, int32_t edge, int16_t end) {
  if (!ValidEdge(control, edge) || end < 0 || end > 1) return kStatusBadContourMesh;
  const int32_t v = ContourEdges(control)[edge].end[end].vertex;
  Vertex(control, v).flags |= kVertexFlatLine;
  ContourTraceState t = GetTraceState(control);
  t.level = Vertex(control, v).level;
  t.edge = edge;
  t.end = end;
  t.vertex = v;
  PutTraceState(control, t);
  if (!(Vertex(control, v).flags & kVertexOnLevelPair)) {
    SetCurrentPoint(control, v);
    if (PWStatus s = BeginTracedLine(control)) return s;
    if (PWStatus s = AddTracedSegment(control)) return s;
    if (PWStatus s = AddTracedSegment(control)) return s;
    return EndTracedLine(control);
  }
  // The walk has to start on a flat edge next to one that is not flat; starting between two flat
  // edges would lead it through the inside of the area instead of along its rim.
  if (PWStatus s = SkipFlatEdges(control)) return s;
  t = GetTraceState(control);
  const int32_t first = t.edge;
  if (PWStatus s = BeginTracedLine(control)) return s;
  auto add = [&](int32_t vertex) {
    Vertex(control, vertex).flags |= kVertexFlatLine;
    SetCurrentPoint(control, vertex);
    return AddTracedSegment(control);
  };
  // Both ends of the first edge go in before the walk. For a flat triangle A, B, C started along
  // A-B the points are A, B, C, A: the last step comes back to A, and the next edge is A-B again,
  // which ends the line.
  const int32_t behind = ContourEdges(control)[t.edge].end[1 - t.end].vertex;
  if (PWStatus s = add(behind)) return s;
  if (PWStatus s = add(GetTraceState(control).vertex)) return s;
  // An edge can be passed once in each direction, as at the tip of a flat chain, where the walk
  // turns back on itself.
  const int32_t limit = 2 * ContourEdgeCount(control) + 2;
  for (int32_t steps = 0;; ++steps) {
    if (steps > limit) return kStatusBadContourMesh;
    if (PWStatus s = NextFlatEdge(control)) return s;
    if (GetTraceState(control).edge == first) break;
    if (PWStatus s = add(GetTraceState(control).vertex)) return s;
  }
  return EndTracedLine(control);
}

// Moves the trace one flat edge on. On entry the end in the state is the one at the current
// vertex; on return it is the far end of the edge found, so the call can be repeated directly.
PWStatus NextFlatEdge(ContourControl* control) {
  ContourTraceState t = GetTraceState(control);
  if (!ValidEdge(control, t.edge)) return kStatusBadContourMesh;
  int32_t e = t.edge;
  int16_t end = t.end;
  // Once round the vertex at most: the edge it came along is flat, so the turn ends there.
  const int32_t limit = ContourEdgeCount(control) + 1;
  for (int32_t turns = 0;; ++turns) {
    // The turn comes before the test, so the edge just travelled is considered last and is taken
    // back only when no other flat edge leaves the vertex.
    if (turns > limit || !TurnClockwise(control, &e, &end)) return kStatusBadContourMesh;
    if (FlatEdge(control, e, end)) break;
  }
  t.edge = e;
  t.end = int16_t(1 - end);
  t.vertex = ContourEdges(control)[e].end[t.end].vertex;
  PutTraceState(control, t);
  return kStatusOK;
}

// Turns past the flat edges to one that is not flat, then lets NextFlatEdge take the first flat
// edge after it. The vertex needs at least one edge that is not flat; otherwise the turn limit is
// reached and the bad mesh status comes back.
PWStatus SkipFlatEdges(ContourControl* control) {
  ContourTraceState t = GetTraceState(control);
  if (!ValidEdge(control, t.edge)) return kStatusBadContourMesh;
  int32_t e = t.edge;
  int16_t end = t.end;
  const int32_t limit = ContourEdgeCount(control) + 1;
  for (int32_t turns = 0; FlatEdge(control, e, end); ++turns)
    if (turns > limit || !TurnClockwise(control, &e, &end)) return kStatusBadContourMesh;
  t.edge = e;
  t.end = end;
  PutTraceState(control, t);
  return NextFlatEdge(control);
}

// Draws the inner edges that lie on a level by themselves, each as a separate line of two points.
PWStatus TraceFlatEdges(ContourControl* control) {
  const int32_t n = ContourEdgeCount(control);
  for (int32_t k = 0; k < n; ++k) {
    const ContourEdge e = ContourEdges(control)[k];
    if (e.flags & kEdgeBoundary) continue;
    const ContourVertex a = Vertex(control, e.end[0].vertex), b = Vertex(control, e.end[1].vertex);
    auto qualifies = [](const ContourVertex& v) {
      return (v.flags & kVertexOnLevel) && (v.flags & kVertexHigherEnd) &&
             (v.flags & (kVertexLowerEnd | kVertexLevelPair));
    };
    if (!qualifies(a) || !qualifies(b) || a.level != b.level) continue;
    bool alone = true;
    for (int16_t end = 0; end < 2 && alone; ++end) {
      const ContourVertex& near = end == 0 ? a : b;
      // The next edges on both sides at both ends are the other sides of the two triangles that
      // share this edge. If one leads to a vertex of a lower level, or to one on the same level,
      // the edge does not stand alone.
      for (int32_t link : {e.end[end].a, e.end[end].b}) {
        if (!ValidEdge(control, link)) {
          alone = false;
          break;
        }
        const ContourEdge& l = ContourEdges(control)[link];
        const int16_t at = EndAt(l, e.end[end].vertex);
        if (at < 0) return kStatusBadContourMesh;
        const ContourVertex& w = Vertex(control, l.end[1 - at].vertex);
        if (w.level < near.level || ((w.flags & kVertexOnLevel) && w.level == near.level)) {
          alone = false;
          break;
        }
      }
    }
    if (!alone) continue;
    ContourTraceState t = GetTraceState(control);
    t.level = a.level;
    t.edge = k;
    t.end = 1;
    t.vertex = e.end[1].vertex;
    PutTraceState(control, t);
    if (PWStatus s = BeginTracedLine(control)) return s;
    SetCurrentPoint(control, e.end[0].vertex);
    if (PWStatus s = AddTracedSegment(control)) return s;
    SetCurrentPoint(control, e.end[1].vertex);
    if (PWStatus s = AddTracedSegment(control)) return s;
    if (PWStatus s = EndTracedLine(control)) return s;
  }
  return kStatusOK;
}

// ---- labels ----

int64_t PolylineLength(int16_t objectIndex) {
  const PolylinePoints line = ReadPolyline(objectIndex);
  int64_t g = 0;
  for (int64_t w : SegmentLengths(line.points)) g += w;
  const std::vector<LPoint>& p = line.points;
  // A closed line is reported by a negative length, so one value carries both facts; callers must
  // take the absolute value before measuring with it.
  const bool closed = p.size() > 1 && p.front().v == p.back().v && p.front().h == p.back().h;
  return closed ? -g : g;
}

PWStatus MakeContourLabels(ContourControl* control) {
  if (!(ContourOptionBits(control) & kContourOptionLabels)) return kStatusOK;
  const int32_t s = OptionLength(control, kOptionLabelSpacingAt);
  if (s <= kSmallestLabelSpacing) return kStatusOK;
  Handle list = CurrentChart().objectList;
  if (!list || !*list) return kStatusOK;
  int16_t first = ObjectListHeaderOf(list)->head;
  // Only objects added since DrawContourLines noted the tail are visited, so lines already in the
  // list get no labels here.
  if (const int16_t after = GetTraceState(control).labelAfter; after > 0) {
    const ObjectRecord* r = ObjectRecordAt(list, int16_t(after - 1));
    first = r ? r->next : int16_t(-1);
  }
  for (int16_t i = first; i >= 0;) {
    const ObjectRecord* at = ObjectRecordAt(list, i);
    if (!at) break;
    // Copied because making a label adds to the object list, after which a pointer into it may no
    // longer hold.
    const ObjectRecord r = *at;
    if (r.elementId == kMajorLineRecordId || r.elementId == -kMajorLineRecordId) {
      // Line objects carry their level index plus 2, the same numbering that the labels and their
      // overrides use.
      const int16_t level = int16_t(r.chartId - 2);
      if (r.kind == kKindOval) {
        const LPoint centre{r.geometry.top + (r.geometry.bottom - r.geometry.top) / 2,
                            r.geometry.left + (r.geometry.right - r.geometry.left) / 2};
        if (PWStatus st = MakeContourLabel(control, centre, nullptr, 0, level)) return st;
      } else if (r.kind == kKindChartPolygon) {
        const int64_t signedLength = PolylineLength(i);
        const int64_t g = signedLength < 0 ? -signedLength : signedLength;
        if (g > kShortestLabelledLine) {
          ContourTraceState t = GetTraceState(control);
          // One label at the middle: with a length of 200 and a spacing of 300, the first falls at
          // 101 and the next would fall at 401, past the end.
          if (s >= g) {
            t.labelSpacing = s;
            t.firstLabel = int32_t(g / 2 + 1);
          } else if (signedLength < 0) {
            // On a closed line the spacing is stretched to fit a whole number of labels. A length
            // of 1000 and a spacing of 300 give three labels 333 apart, at 300, 633 and 966, with
            // a gap of 334 across the join.
            t.labelSpacing = int32_t(g / (g / s));
            t.firstLabel = s;
          } else {
            t.labelSpacing = s;
            // On an open line the remainder is shared between the two ends. A length of 1000 and a
            // spacing of 300 start at 51 and give 351, 651 and 951, leaving 49 at the end.
            t.firstLabel = int32_t((g % s) / 2 + 1);
          }
          t.level = level;
          PutTraceState(control, t);
          if (PWStatus st = SpaceLabelsAlongLine(control, i)) return st;
        }
      }
    }
    // The record is looked up again by index, for the same reason that it was copied above.
    const ObjectRecord* now = ObjectRecordAt(list, i);
    i = now ? now->next : int16_t(-1);
  }
  return kStatusOK;
}

PWStatus SpaceLabelsAlongLine(ContourControl* control, int16_t objectIndex) {
  const PolylinePoints line = ReadPolyline(objectIndex);
  if (!line.found) return kStatusOutOfMemory;
  const std::vector<int64_t> lengths = SegmentLengths(line.points);
  const ContourTraceState t = GetTraceState(control);
  // Without a positive spacing the inner loop below would not end.
  if (t.labelSpacing <= 0) return kStatusOK;
  // Holds the distance still to go to the next label. With the first at 51, a spacing of 300 and
  // segments of 100 and 400, the first segment leaves -49, so a label goes 51 along it; 251 then
  // remain, which puts the next label 251 into the second segment, 351 from the start.
  int64_t remaining = t.firstLabel;
  for (size_t k = 0; k < lengths.size(); ++k) {
    remaining -= lengths[k];
    while (remaining <= 0) {
      if (PWStatus s = MakeContourLabel(control, line.points[k], &line.points[k + 1], lengths[k] + remaining, t.level))
        return s;
      remaining += t.labelSpacing;
    }
  }
  return kStatusOK;
}

// Makes one level label as a text object. With q the label belongs at the given distance from p
// towards q; without it, p itself is the anchor, as for the centre of an oval.
PWStatus MakeContourLabel(ContourControl* control, LPoint p, const LPoint* q, int64_t distance, int16_t level) {
  LabelRecord label;
  std::memset(&label, 0, sizeof label);
  if (GetChartRecord(-kContourLabelRecordId, 1, 0, &label, sizeof label) > 0) return kStatusOK;
  NormalizeLabelRecord(&label);
  ApplyLevelOverride(label.textFormat, int16_t(level + 2), kContourLabelRecordId);

  const std::vector<double>& values = ContourLevels(control).values;
  if (level < 0 || level >= int32_t(values.size())) return kStatusOK;
  double value = values[size_t(level)];
  AxisRecord zAxis{};
  ReadContourAxis(kContourSlotZ, &zAxis);
  // On a logarithmic Z axis the levels are held as powers of ten, so a level of 2 is written as
  // 100.
  if (zAxis.flags & kAxisLogarithmic) value = std::pow(10.0, value);
  const uint16_t word = GetU16LE(label.textFormat + kStyleFormatWordAt);
  char16_t text[kValueTextChars + 1] = {};
  if (IsCurrencyFormatKind(word >> 8))
    FormatCurrency(&value, text, GetI32LE(label.textFormat + kStyleCurrencyAt), word & 0xFF);
  else
    FormatValueText(&value, text, word, GetI32LE(label.textFormat + kStyleExtraAt));

  Handle list = CurrentChart().objectList;
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (index < 0) return kStatusOutOfMemory;
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, label.textFormat, kFormatSize);
  r->attributes[kLabelJustificationAt] = kLabelCentredJustification;
  if (PWStatus s = SetObjectText(list, text, index, 0)) {
    // Without its text the new object would stay in the list as an empty label.
    FreeObjectRecord(list, index);
    return s;
  }
  ObjectRecordAt(list, index)->flags |= kLabelObjectFlags;
  if (PWStatus s = SetElementInfo(index, -kContourLabelRecordId, int16_t(level + 2), 0); s > 0) return s;

  int16_t mode = GetI16LE(control->options + kOptionPlacementAt);
  if (mode == 0) mode = kPlacementCentred;
  // Looked up again because the calls since the last lookup work on the same list and may have
  // moved it.
  r = ObjectRecordAt(list, index);
  const int32_t w = r->geometry.right - r->geometry.left, h = r->geometry.bottom - r->geometry.top;
  if (q && mode == kPlacementAlongLine) {
    r->flags |= kLabelAlongLineFlag;
    // Starting half the label's width earlier puts the middle of the text at the wanted distance.
    return PlaceLabelAlongLine(index, p, *q, int32_t(std::clamp<int64_t>(distance - w / 2, INT32_MIN, INT32_MAX)), 0);
  }
  LPoint anchor = p;
  if (q) {
    const int64_t length = SegmentLength(p, *q);
    if (length > 0) {
      // A distance of 50 on a segment of 200 gives 0.25, so the anchor lies a quarter of the way
      // from p to q.
      const double f = double(distance) / double(length);
      anchor.v = p.v + TruncToInt32(f * (double(q->v) - p.v));
      anchor.h = p.h + TruncToInt32(f * (double(q->h) - p.h));
    }
  }
  if (mode == kPlacementCentred) {
    // The figures stand between the top and the baseline: their middle goes on the line.
    const int32_t baseline = int32_t(r->data2);
    // With a height of 20 and a baseline at 16, the term is 10 - 2 = 8, half the height above the
    // baseline, so that row of the label lands on the anchor.
    const int32_t dv = anchor.v - (h / 2 - (h - baseline) / 2) - r->geometry.top;
    const int32_t dh = anchor.h - w / 2 - r->geometry.left;
    if (PWStatus s = OffsetObjectRects(index, dv, dh)) return s;
    ResetObjectBounds(list, index);
    return kStatusOK;
  }
  // The remaining placements are worked out against a box around the anchor, twice as wide and
  // twice as high as the label.
  const LRect around{anchor.v - h, anchor.h - w, anchor.v + h, anchor.h + w};
  return MakeElementLabel(index, &around, kElementNoDirection, &label);
}

// ---- depression ticks ----

PWStatus MakeDepressionTicks(ContourControl* control, int16_t lineIndex, int16_t level) {
  uint8_t format[kFormatSize] = {};
  // Only a positive status stops the work; otherwise it goes on with what was read, over a format
  // that starts as zeros.
  const PWStatus read = GetChartRecord(-kDepressionTickRecordId, int16_t(level + 2), 0, format, kFormatSize);
  if (read > 0) return read;
  ApplyLevelOverride(format, int16_t(level + 2), kDepressionTickRecordId);
  const int32_t s = OptionLength(control, kOptionTickSpacingAt);
  if (s <= 0) return kStatusOK;
  const PolylinePoints line = ReadPolyline(lineIndex);
  if (!line.found) return kStatusOutOfMemory;
  const std::vector<int64_t> lengths = SegmentLengths(line.points);
  // Unlike the spacing, the tick length is used as stored, without a unit conversion.
  const int64_t len = GetI16LE(control->options + kOptionTickLengthAt);
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusOutOfMemory;
  // The first tick stands one full spacing from the start of the line, and the count carries over
  // from segment to segment.
  int64_t remaining = s;
  for (size_t k = 0; k < lengths.size(); ++k) {
    const int64_t w = lengths[k];
    remaining -= w;
    const LPoint a = line.points[k], b = line.points[k + 1];
    while (remaining <= 0) {
      // A segment of length zero cannot get here: remaining is positive before each segment, and
      // subtracting nothing leaves it so. The division is therefore always by a positive length.
      const double f = double(w + remaining) / double(w);
      const LPoint foot{a.v + TruncToInt32(f * (double(b.v) - a.v)), a.h + TruncToInt32(f * (double(b.h) - a.h))};
      // The tick is the segment's direction turned by a right angle and scaled to the tick length.
      // A segment running 100 towards larger h with a length of 10 gives a tip 10 lower in v at
      // the same h, so the order of the line's points decides the side the ticks are on.
      const LPoint tip{SaturateToInt32(foot.v - (int64_t(b.h) - a.h) * len / w),
                       SaturateToInt32(foot.h + (int64_t(b.v) - a.v) * len / w)};
      if (AddPointToList(foot) || AddPointToList(tip)) {
        ClosePointList();
        return kStatusOutOfMemory;
      }
      remaining += s;
    }
  }
  // A line shorter than one spacing has no ticks, and no object is made for it.
  if (ClosePointList() == 0) return kStatusOK;
  return MakeTracedShape(kKindChartPolyline, offset, format, -kDepressionTickRecordId, int16_t(level + 2)) < 0
             ? kStatusOutOfMemory
             : kStatusOK;
}

// ---- mesh and outline ----

PWStatus MakeMeshLines(ContourControl* control, bool allEdges) {
  uint8_t format[kFormatSize] = {};
  const PWStatus read = GetChartRecord(-kMeshLineRecordId, kMeshLinesSub, 0, format, kFormatSize);
  if (read > 0) return read;
  format[0] = 1;
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusOutOfMemory;
  const int32_t n = ContourEdgeCount(control);
  for (int32_t k = 0; k < n; ++k) {
    const ContourEdge e = ContourEdges(control)[k];
    // Without allEdges the boundary edges are left out, and only the inner mesh is drawn.
    if (!allEdges && (e.flags & kEdgeBoundary)) continue;
    const ContourVertex& a = Vertex(control, e.end[0].vertex);
    const ContourVertex& b = Vertex(control, e.end[1].vertex);
    const LPoint pa{a.pageV, a.pageH}, pb{b.pageV, b.pageH};
    // Each edge adds its own pair of points to one shared list, so the whole mesh becomes a single
    // object.
    if (AddPointToList(pa) || AddPointToList(pb)) {
      ClosePointList();
      return kStatusOutOfMemory;
    }
  }
  if (ClosePointList() == 0) return kStatusOK;
  return MakeTracedShape(kKindChartPolyline, offset, format, -kMeshLineRecordId, kMeshLinesSub) < 0
             ? kStatusOutOfMemory
             : kStatusOK;
}

// Collects the boundary vertices in walking order into one polygon object.
PWStatus MakeBoundaryOutline(ContourControl* control) {
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusOutOfMemory;
  bool any = false;
  PWStatus s = WalkBoundary(control, [&](int32_t k) {
    any = true;
    const ContourVertex& v = Vertex(control, k);
    return AddPointToList(LPoint{v.pageV, v.pageH}) ? kStatusOutOfMemory : kStatusOK;
  });
  if (!s && any) {
    // Read only after the walk, since it is the vertex the trace state holds at that moment that
    // supplies the last point.
    const ContourVertex& v = Vertex(control, GetTraceState(control).vertex);
    if (AddPointToList(LPoint{v.pageV, v.pageH})) s = kStatusOutOfMemory;
  }
  // The list is closed before the status is looked at, so a failed walk does not leave it open
  // either.
  const uint16_t count = ClosePointList();
  if (s) return s;
  if (count == 0) return kStatusOK;
  uint8_t format[kFormatSize] = {};
  const PWStatus read = GetChartRecord(-kMeshLineRecordId, kDataOutlineSub, 0, format, kFormatSize);
  if (read > 0) return read;
  format[0] = 1;
  return MakeTracedShape(kKindChartPolygon, offset, format, -kMeshLineRecordId, kDataOutlineSub) < 0
             ? kStatusOutOfMemory
             : kStatusOK;
}

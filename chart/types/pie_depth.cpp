#include "chart/types/pie_depth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
#include "chart/types/pie_chart.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kHalfTurn = kFullTurn / 2;
constexpr int32_t kRimStep = 512;  // 2 degrees
// Radians to 1/256 degree: 46080 / pi.
constexpr double kToAngle = 14667.719555349075;

int32_t Wrap(int64_t a) {
  const int64_t m = a % kFullTurn;
  return int32_t(m < 0 ? m + kFullTurn : m);
}

int32_t Atan2Angle(double y, double x) { return Wrap(int64_t(std::lround(std::atan2(y, x) * kToAngle))); }

// Distance of two angles along the circle, 0 .. half a turn.
int32_t AngleDistance(int32_t a, int32_t b) {
  const int32_t d = Wrap(int64_t(a) - b);
  return d > kHalfTurn ? kFullTurn - d : d;
}

struct Wedge {
  int16_t index;
  int16_t point, series;
  int32_t start, end;  // end above start, at most a turn further
  uint32_t flags;
  LPoint centre;
  int32_t rx, ry;
};

struct DepthContext {
  int32_t dv = 0, dh = 0;
  int32_t front = 0;    // D: the direction the depth offset points to, the viewer's side
  int32_t tangent = 0;  // T: the front half runs clockwise from T to T + 180
  Handle list = nullptr;
};

struct WallEntry {
  int16_t index;
  int32_t sortAngle;
};

PWStatus Attributes(int16_t id, const Wedge& w, uint8_t* out) {
  uint8_t record[kPieSliceRecordSize] = {};
  // A missing record, or one without defaults for this type, takes the slice's own look.
  PWStatus s = GetChartRecord(int16_t(-id), w.point, w.series, record, sizeof record);
  if (s != kStatusOK) s = GetChartRecord(int16_t(-kPieSliceRecordId), w.point, w.series, record, sizeof record);
  if (s > kStatusOK) return s;
  std::memcpy(out, record, 32);
  return kStatusOK;
}

int16_t NewPolygonObject() {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartPolygon), &proc);
  return SetObjectKindAndProc(nullptr, CurrentChart().objectList, kKindChartPolygon, ObjectProcId(proc));
}

// A closed polygon tagged (-id, point, series), left at the end of the list for the caller to
// link where it belongs.
PWStatus MakePolygon(const std::vector<LPoint>& points, int16_t id, const Wedge& w, int16_t* made) {
  uint8_t attributes[32];
  if (PWStatus s = Attributes(id, w, attributes)) return s;
  Handle list = CurrentChart().objectList;
  const int16_t index = NewPolygonObject();
  if (index < 0) return kStatusChartNoBlock;
  const int32_t offset = NewPointList();
  if (offset < 0) {
    FreeObjectRecord(list, index);
    return kStatusChartNoBlock;
  }
  PWStatus status = kStatusOK;
  for (const LPoint& p : points)
    if (AddPointToList(p) != 0) {
      status = kStatusChartNoBlock;
      break;
    }
  ClosePointList();
  if (status) {
    FreeObjectRecord(list, index);
    return status;
  }
  LinkPointListObject(list, index, offset);
  ComputePointListBounds(list, index);
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, attributes, sizeof attributes);
  r->flags |= kObjPointPoolLink;
  if (PWStatus s = SetElementInfo(index, int16_t(-id), w.point, w.series)) return s;
  UnlinkObject(list, index);
  *made = index;
  return kStatusOK;
}

LPoint Moved(LPoint p, const DepthContext& d) { return LPoint{p.v + d.dv, p.h + d.dh}; }

// The skirt of the sweep start..end (end above start), clipped to the front half; none when
// nothing of it lies there.
PWStatus MakeSkirt(const DepthContext& d, const Wedge& w, int32_t start, int32_t end, std::vector<int16_t>* out) {
  // Measured from T, the front half is 0 .. 180 degrees; the sweep may also lie a turn on.
  const int32_t s = Wrap(int64_t(start) - d.tangent);
  const int64_t e = int64_t(s) + (end - start);
  int64_t from = std::max<int64_t>(s, 0), to = std::min<int64_t>(e, kHalfTurn);
  const int64_t from2 = std::max<int64_t>(s - kFullTurn, 0), to2 = std::min<int64_t>(e - kFullTurn, kHalfTurn);
  if (to2 - from2 > to - from) {
    from = from2;
    to = to2;
  }
  if (to <= from) return kStatusOK;
  const int32_t a0 = int32_t(from + d.tangent), a1 = int32_t(to + d.tangent);
  std::vector<LPoint> points;
  for (int32_t a = a0; a < a1; a += kRimStep) points.push_back(ArcPointAtAngle(Wrap(a), w.rx, w.ry, w.centre));
  points.push_back(ArcPointAtAngle(Wrap(a1), w.rx, w.ry, w.centre));
  for (int32_t a = a1; a > a0; a -= kRimStep) points.push_back(Moved(ArcPointAtAngle(Wrap(a), w.rx, w.ry, w.centre), d));
  points.push_back(Moved(ArcPointAtAngle(Wrap(a0), w.rx, w.ry, w.centre), d));
  points.push_back(points.front());
  int16_t made = -1;
  if (PWStatus st = MakePolygon(points, kPieSkirtRecordId, w, &made)) return st;
  out->push_back(made);
  return kStatusOK;
}

PWStatus MakeSliceSkirt(const DepthContext& d, const Wedge& w, std::vector<int16_t>* out) {
  const int32_t sweep = w.end - w.start;
  if (sweep <= 0) return kStatusOK;
  const int32_t mid = Wrap(int64_t(w.start) + sweep / 2);
  if (sweep > kHalfTurn && AngleDistance(mid, d.front) > kFullTurn / 4) {
    if (PWStatus s = MakeSkirt(d, w, w.start, w.start + kHalfTurn, out)) return s;
    return MakeSkirt(d, w, w.end - kHalfTurn, w.end, out);
  }
  const int32_t backFrom = Wrap(int64_t(d.tangent) + kHalfTurn);
  if (sweep < kHalfTurn && AngleInSweep(backFrom, Wrap(w.start), d.tangent) &&
      AngleInSweep(backFrom, Wrap(w.end), d.tangent))
    return kStatusOK;
  return MakeSkirt(d, w, w.start, w.end, out);
}

PWStatus MakeSliceWalls(const DepthContext& d, const Wedge& w, std::vector<WallEntry>* walls) {
  if (w.end - w.start >= kFullTurn) return kStatusOK;
  const int32_t back = Wrap(int64_t(d.front) + kHalfTurn);
  struct Edge {
    int32_t angle;
    bool wanted;
  };
  const Edge edges[2] = {
      {Wrap(w.start), AngleInSweep(d.front, Wrap(w.start), back) && !(w.flags & kObjArcNoStart)},
      {Wrap(w.end), AngleInSweep(back, Wrap(w.end), d.front) && !(w.flags & kObjArcNoEnd)}};
  for (const Edge& edge : edges) {
    if (!edge.wanted) continue;
    const LPoint rim = ArcPointAtAngle(edge.angle, w.rx, w.ry, w.centre);
    const std::vector<LPoint> points{rim, Moved(rim, d), Moved(w.centre, d), w.centre, rim};
    int16_t made = -1;
    if (PWStatus s = MakePolygon(points, kPieWallRecordId, w, &made)) return s;
    walls->push_back({made, edge.angle});
  }
  return kStatusOK;
}

// Farther from the viewer's side first; a shell sort with the gaps 3h + 1.
void SortPieWalls(const DepthContext& d, std::vector<WallEntry>* walls) {
  auto far = [&](const WallEntry& a, const WallEntry& b) {
    return AngleDistance(a.sortAngle, d.front) < AngleDistance(b.sortAngle, d.front);
  };
  const size_t n = walls->size();
  size_t gap = 1;
  while (gap < n / 3) gap = 3 * gap + 1;
  for (; gap > 0; gap /= 3)
    for (size_t i = gap; i < n; ++i)
      for (size_t j = i; j >= gap && far((*walls)[j - gap], (*walls)[j]); j -= gap)
        std::swap((*walls)[j - gap], (*walls)[j]);
}

}  // namespace

PWStatus MakePieDepth(PieBuildContext* context) {
  if (!(CurrentChartFlagsWord() & kChartFlagDepth)) return kStatusOK;
  uint8_t record[8] = {};
  if (PWStatus s = GetChartRecord(kDepthRecordId, 0, 0, record, sizeof record); s > kStatusOK) return s;
  DepthContext d;
  d.dv = pwbytes::GetI32LE(record);
  d.dh = pwbytes::GetI32LE(record + 4);
  if (d.dv == 0 && d.dh == 0) return kStatusOK;
  const LRect& f = context->frame;
  const double g = (double(f.bottom) - f.top) / 2, w = (double(f.right) - f.left) / 2;
  d.front = Atan2Angle(d.dh * g, -d.dv * w);
  d.tangent = Atan2Angle(w * d.dv, g * d.dh);
  d.list = CurrentChart().objectList;
  Handle list = d.list;

  // The wedges of the first series, their angles brought below one turn.
  std::vector<Wedge> wedges;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    const int16_t next = r->next;
    if (r->kind == kKindArc && std::abs(int32_t(r->elementId)) == kPieSliceRecordId) {
      int32_t start = ArcStartAngle(r), end = ArcEndAngle(r);
      // Only a wedge that starts a turn on is moved back: one that merely ends past twelve
      // o'clock (a whole disc among them) keeps its angles, which the walks wrap themselves.
      if (start >= kFullTurn) {
        start -= kFullTurn;
        end -= kFullTurn;
        SetArcGeometry(r, r->origin, ArcHorizontalRadius(r), ArcVerticalRadius(r), start, end);
        ComputeArcBounds(nullptr, list, i);
        r = ObjectRecordAt(list, i);
      }
      wedges.push_back({i, r->chartId, r->chartPart, start, end, r->flags, r->origin, ArcHorizontalRadius(r),
                        ArcVerticalRadius(r)});
    }
    i = next;
  }
  if (wedges.empty()) return kStatusOK;

  // Top faces from the back towards the viewer's side: the nearest are drawn last.
  std::vector<Wedge> order = wedges;
  const int32_t backAngle = Wrap(int64_t(d.front) + kHalfTurn);
  std::stable_sort(order.begin(), order.end(), [&](const Wedge& a, const Wedge& b) {
    const int32_t ma = Wrap(int64_t(a.start) + (a.end - a.start) / 2), mb = Wrap(int64_t(b.start) + (b.end - b.start) / 2);
    return AngleDistance(ma, backAngle) < AngleDistance(mb, backAngle);
  });
  // Every new object stays out of the chain until all are made; a failure frees them.
  std::vector<int16_t> skirts;
  std::vector<WallEntry> walls;
  PWStatus status = kStatusOK;
  for (const Wedge& wedge : order) {
    if (status == kStatusOK) status = MakeSliceSkirt(d, wedge, &skirts);
    if (status == kStatusOK) status = MakeSliceWalls(d, wedge, &walls);
  }
  // A placeholder in front of the first top face marks where the sides go, so that what the pie
  // draws before its wedges stays behind them too.
  int16_t mark = -1;
  if (status == kStatusOK) {
    mark = NewPolygonObject();
    if (mark < 0) status = kStatusChartNoBlock;
  }
  if (status != kStatusOK) {
    for (int16_t i : skirts) FreeObjectRecord(list, i);
    for (const WallEntry& e : walls) FreeObjectRecord(list, e.index);
    return status;
  }
  SetElementInfo(mark, kPieDepthPlaceholderId, 0, 0);
  UnlinkObject(list, mark);
  InsertObjectBefore(list, mark, wedges.front().index);
  for (const Wedge& wedge : wedges) UnlinkObject(list, wedge.index);
  SortPieWalls(d, &walls);
  int16_t last = mark;
  auto link = [&](int16_t index) {
    InsertObjectAfter(list, index, last);
    last = index;
  };
  for (const WallEntry& e : walls) link(e.index);
  for (int16_t i : skirts) link(i);
  for (const Wedge& wedge : order) link(wedge.index);
  FreeObjectRecord(list, mark);
  return kStatusOK;
}

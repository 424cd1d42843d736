/*
 * Builds the faces, level lines and default records of 3D ribbon charts. A draw sets up the 3D
 * frame, then either rebuilds the segments or carries earlier objects over, and finishes the
 * frame. A rebuild walks the series by depth along Y and the segments by depth along X, so nearer
 * pieces are made after farther ones. For a segment it fills a slanted box from two neighbouring
 * values, picks the faces turned to the eye, clips them to the value range when clipping is on,
 * then adds the cut at the range limit and the grid lines. The steps share the current chart and
 * view, which stay fixed during the walk.
 */
#include "chart/threed/ribbon_chart_3d.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/threed/area_chart_3d.h"
#include "chart/threed/threed_frame.h"
#include "chart/threed/threed_series.h"
#include "core/memory_reserves.h"
#include "objects/kinds/point_pool.h"
#include "platform/bytes.h"

using namespace pwbytes;

// The negated numbers of the face and line records, ended by 0. The options record 91 has no entry
// because no object carries its key.
const int16_t kRibbonCarriedParts[] = {-24, -25, -23, -26, -61, -27, -181, -182, 0};

namespace {

// Same records as the carried parts but positive, plus the options record, since a change of
// thickness or depth also calls for a rebuild.
constexpr int16_t kRibbonRecords[] = {91, 24, 25, 23, 26, 61, 27, 181, 182, 0};
constexpr int16_t kWallX1 = -25, kWallX0 = -26, kSideFront = -23, kSideBack = -24, kTopFace = -27, kBottomFace = -61;

const Point3D& Eye() { return CurrentView3D().eye; }

// The X where the line from (x0, zL) to (x0 + 1, zR) reaches level.
double CrossX(double x0, double zL, double zR, double level) { return LineParameter3D(zR, zL, x0, level); }

PWStatus PlainFace(const RibbonSegment& g, const int (&corners)[4], const uint8_t* format, ChartPartKey key) {
  return MakeBoxFace(g.box, corners, format, key) ? kStatusOutOfMemory : kStatusOK;
}

// Makes one closed polygon from data points. No points is a success that makes nothing; the point
// list is closed even after a failed add, so it never stays open.
PWStatus PolygonOf(const std::vector<Point3D>& points, const uint8_t* format, ChartPartKey key) {
  if (points.empty()) return kStatusOK;
  const int32_t list = NewPointList();
  if (list < 0) return kStatusOutOfMemory;
  PWStatus st = kStatusOK;
  for (const Point3D& p : points)
    if (!st) st = AddProjectedPoint(p);
  // The first point is added again to close the outline.
  if (!st) st = AddProjectedPoint(points.front());
  const uint16_t n = ClosePointList();
  if (st || n == 0) return kStatusOutOfMemory;
  return MakeChartPolygon(list, format, key, true) < 0 ? kStatusOutOfMemory : kStatusOK;
}

PWStatus ReadFace(int16_t record, const RibbonSegment& g, uint8_t* format) {
  return Read3DFormat(record, g.series, g.point, format, kPartFormatSize) ? kStatusOutOfMemory : kStatusOK;
}

}  // namespace

PWStatus Draw3DRibbonChart() {
  // Low memory is tested before the work and once more at the end, so a draw whose steps succeeded
  // can still report out of memory.
  if (MemoryIsLow()) return kStatusOutOfMemory;
  if (PWStatus s = Setup3DChart()) return s;
  if (PWStatus s = PartsRebuild3D(kRibbonRecords) ? Walk3DRibbonSeries() : ReuseCachedObjects(kRibbonCarriedParts)) return s;
  if (PWStatus s = Finish3DChart()) return s;
  return MemoryIsLow() ? kStatusOutOfMemory : kStatusOK;
}

PWStatus Declare3DRibbonChart() { return Declare3DChartRecords(); }

PWStatus Walk3DRibbonSeries() {
  for (int16_t i : ColumnDepthOrder(CurrentChart().seriesCount, Eye().y, true))
    if (PWStatus s = Walk3DRibbonSegments(i)) return s;
  return kStatusOK;
}

// Segments lie between neighbouring points, hence one fewer than the points: 4 points give
// positions 1 to 3.
PWStatus Walk3DRibbonSegments(int16_t i) {
  for (int16_t t : ColumnDepthOrder(int16_t(CurrentChart().pointCount - 1), Eye().x, false))
    if (PWStatus s = Make3DRibbonSegment(i, t)) return s;
  return kStatusOK;
}

PWStatus Make3DRibbonSegment(int16_t i, int16_t t) {
  RibbonSegment g;
  g.series = CategoryIndexY(i);
  SeriesValues3D values(g.series);
  // A series that cannot be opened makes nothing, and no failure.
  if (!values.open) return kStatusOK;
  // Positions along the axis are turned into data point numbers, which need not rise with the
  // position.
  const int16_t pL = CategoryIndexX(t), pR = CategoryIndexX(int16_t(t + 1));
  // The lower of the two point numbers names the segment, whichever end it is on: ends 4 and 3
  // give the key point 3.
  g.point = std::min(pL, pR);
  g.hasL = values.Read(pL, &g.vL);
  g.hasR = values.Read(pR, &g.vR);
  // With one value missing the segment still goes on, to show the wall at the end that has a
  // value.
  if (!g.hasL && !g.hasR) return kStatusOK;
  uint8_t options[kRibbonOptionsSize];
  if (PWStatus s = Read3DFormat(kRibbonOptionsRecord, 0, 0, options, sizeof options)) return s;
  return MakeRibbonSegmentFaces(&g, i, t, options);
}

// Works out which faces the eye can see, from the finished box and half thickness. Zero thickness
// is settled first and gives a single surface, treated as the top. A segment with one end missing
// shows just the wall at its present end.
int16_t RibbonFaceBits(const RibbonSegment& g) {
  if (g.h == 0) return kRibbonTop;
  if (!g.hasL) return kRibbonWallX1;
  if (!g.hasR) return kRibbonWallX0;
  const Point3D& e = Eye();
  int16_t bits = 0;
  // An eye lying between the two sides, or between the two ends, sees neither face of that pair.
  if (g.ylo > e.y) bits |= kRibbonFront;
  if (g.yhi < e.y) bits |= kRibbonBack;
  if (g.x1 < e.x) bits |= kRibbonWallX1;
  if (g.x0 > e.x) bits |= kRibbonWallX0;
  if (CurrentView3D().perspective) {
    // The segment is 1 wide, so the difference of the values is its slope. The top plane is
    // extended to the eye's X and compared with the eye's height: with vL 2, vR 4, h 0.5, x0 1 and
    // an eye at X 5, Z 12, the plane stands at 10.5 there, so the top is seen.
    const double s = g.vR - g.vL;
    if (e.z - s * e.x > (g.vL + g.h) - s * g.x0) bits |= kRibbonTop;
    if (e.z - s * e.x < (g.vL - g.h) - s * g.x0) bits |= kRibbonBottom;
  } else {
    // Without perspective the turning sense of three transformed top corners decides; a turn of 0
    // means the surface is edge-on and neither top nor bottom is made.
    Point3D v[8];
    for (int k : {4, 6, 7}) {
      // The projection is called for its side result: the transformed point must be fetched before
      // the next corner replaces it.
      LPoint ignored{};
      ProjectPoint3D(g.box.c[k], &ignored);
      GetLastTransformed3D(&v[k]);
    }
    const int16_t turn = Orientation3D(v[7], v[6], v[4], true);
    if (turn > 0) bits |= kRibbonTop;
    if (turn < 0) bits |= kRibbonBottom;
  }
  return bits;
}

// Fills in the box, then makes its visible faces. The geometry has to be complete before
// RibbonFaceBits, which reads the box, the bounds and the half thickness.
PWStatus MakeRibbonSegmentFaces(RibbonSegment* g, int16_t i, int16_t t, const uint8_t* options) {
  const double d = GetF64LE(options + kRibbonDepthField);
  const int32_t thickness = GetI32LE(options + kRibbonThicknessField);
  // The slot is 1 deep and the band is centred in it: position 2 with depth 0.5 runs from 1.25 to
  // 1.75.
  g->ylo = (i - 1) + (1 - d) / 2;
  g->yhi = i - (1 - d) / 2;
  g->x0 = AreaFirstX() + t - 1;
  g->x1 = g->x0 + 1;
  // Half the thickness goes above the value and half below, so the value runs through the middle
  // of the band.
  g->h = PageToData3D(thickness / 2.0, 5);
  // A missing end takes the present one's value: only the wall at the present end is made.
  if (!g->hasL) g->vL = g->vR;
  if (!g->hasR) g->vR = g->vL;
  const double xs[4] = {g->x1, g->x0, g->x1, g->x0}, ys[4] = {g->ylo, g->ylo, g->yhi, g->yhi};
  const double vs[4] = {g->vR, g->vL, g->vR, g->vL};
  // Corners 0-3 take the lower surface and 4-7 the upper one; even corners lie at x1 with the
  // right value, odd ones at x0 with the left.
  for (int k = 0; k < 8; ++k) g->box.c[k] = Point3D{xs[k % 4], ys[k % 4], vs[k % 4] + (k < 4 ? -g->h : g->h)};
  g->box.ProjectAll();
  const int16_t faces = RibbonFaceBits(*g);
  // The corners of a face run round its edge. MakeRibbonSide depends on the order in the two side
  // rows: lower x1, lower x0, upper x0, upper x1.
  static constexpr struct {
    int16_t bit, record;
    int corners[4];
  } kFaces[] = {{kRibbonWallX1, kWallX1, {4, 0, 2, 6}}, {kRibbonWallX0, kWallX0, {5, 1, 3, 7}},
                {kRibbonFront, kSideFront, {0, 1, 5, 4}}, {kRibbonBack, kSideBack, {2, 3, 7, 6}},
                {kRibbonTop, kTopFace, {4, 6, 7, 5}},     {kRibbonBottom, kBottomFace, {0, 2, 3, 1}}};
  for (const auto& f : kFaces) {
    if (!(faces & f.bit)) continue;
    uint8_t format[kPartFormatSize];
    if (ReadFace(f.record, *g, format)) return kStatusOutOfMemory;
    const ChartPartKey key{f.record, g->series, g->point};
    PWStatus st;
    if (f.bit & (kRibbonWallX1 | kRibbonWallX0)) st = MakeRibbonEndWall(*g, f.corners, format, key);
    else if (f.bit & (kRibbonFront | kRibbonBack)) st = MakeRibbonSide(*g, f.corners, format, key);
    else st = MakeRibbonSurface(*g, f.bit == kRibbonTop, format, key);
    if (st) return kStatusOutOfMemory;
  }
  // The cut and the grid lines come after the faces they lie on or close off.
  if (MakeRibbonCutFace(*g)) return kStatusOutOfMemory;
  // A format read passes its own status up; every other failure there is 2000.
  return MakeRibbonGridLines(*g, faces);
}

// Finds the level slice through the slanted band. The bits have the values of the face bits and
// tell which faces bound the slice: 1 top, 2 bottom, 4 the x1 wall, 8 the x0 wall. With vL 0, vR
// 4, h 0.5, x0 1 and level 2, the bottom is met at X 1.625 and the top at 1.375, so the slice lies
// between them and the bits are 3.
RibbonCut CutRibbonAtLevel(const RibbonSegment& g, double level) {
  RibbonCut cut;
  const double vL = g.vL, vR = g.vR, h = g.h, L = level;
  const bool rises = vL <= vR;
  const double lowest = rises ? vL - h : vR - h, highest = rises ? vR + h : vL + h;
  // A miss returns before any corner is set, so callers must look at the bits before they use the
  // points.
  if (L < lowest || L > highest) return cut;
  for (int k = 0; k < 4; ++k) cut.c[k] = Point3D{g.box.c[k].x, g.box.c[k].y, L};
  auto moveX = [&](int a, int b, double x) { cut.c[a].x = cut.c[b].x = x; };
  // In a flat segment neither crossing is used: a level that passed the range test takes both wall
  // branches.
  const double bottomX = CrossX(g.x0, vL - h, vR - h, L), topX = CrossX(g.x0, vL + h, vR + h, L);
  if (rises) {
    if (L >= vR - h) cut.bits |= 4;
    else moveX(0, 2, bottomX), cut.bits |= 2;
    if (L > vL + h) moveX(1, 3, topX), cut.bits |= 1;
    else cut.bits |= 8;
  } else {
    // In a falling segment the surfaces change roles: the top bounds the slice towards x1 and the
    // bottom towards x0.
    if (L > vR + h) moveX(0, 2, topX), cut.bits |= 1;
    else cut.bits |= 4;
    if (L > vL - h) cut.bits |= 8;
    else moveX(1, 3, bottomX), cut.bits |= 2;
  }
  for (int k = 0; k < 4; ++k) ProjectPoint3D(cut.c[k], &cut.p[k]);
  return cut;
}

// The wall is upright, so clamping the heights is enough to clip it: a wall from 3 to 5 under an
// upper limit of 4 becomes 3 to 4.
PWStatus MakeRibbonEndWall(const RibbonSegment& g, const int (&corners)[4], const uint8_t* format, ChartPartKey key) {
  if (!Clips3D()) return PlainFace(g, corners, format, key);
  double bottom = g.box.c[corners[0]].z, top = bottom;
  for (int k : corners) bottom = std::min(bottom, g.box.c[k].z), top = std::max(top, g.box.c[k].z);
  // Tested before clamping, which would otherwise flatten an outside wall into a line on the
  // limit.
  if (top < ZLow3D() || bottom > ZHigh3D()) return kStatusOK;
  Point3D face[4];
  for (int k = 0; k < 4; ++k) {
    face[k] = g.box.c[corners[k]];
    face[k].z = Clamp3D(face[k].z);
  }
  return Make3DFace(face, format, key) < 0 ? kStatusOutOfMemory : kStatusOK;
}

// A side outside the range is dropped, one inside is made as it is, and one crossing a limit
// becomes a polygon, since clipping a slanted side can leave more than four corners.
PWStatus MakeRibbonSide(const RibbonSegment& g, const int (&corners)[4], const uint8_t* format, ChartPartKey key) {
  if (!Clips3D()) return PlainFace(g, corners, format, key);
  const double lo = ZLow3D(), hi = ZHigh3D();
  double lowest = g.box.c[corners[0]].z, highest = lowest;
  for (int k : corners) lowest = std::min(lowest, g.box.c[k].z), highest = std::max(highest, g.box.c[k].z);
  if (lowest > hi || highest < lo) return kStatusOK;
  if (lowest >= lo && highest <= hi) return PlainFace(g, corners, format, key);
  // Around the side from the upper corner at x1: down the x1 edge, back along the bottom, up the
  // x0 edge and along the top, each corner within the range and each crossing of a level.
  const Point3D ring[4] = {g.box.c[corners[3]], g.box.c[corners[0]], g.box.c[corners[1]], g.box.c[corners[2]]};
  std::vector<Point3D> out;
  for (int k = 0; k < 4; ++k) {
    const Point3D& p = ring[k];
    const Point3D& q = ring[(k + 1) % 4];
    if (p.z >= lo && p.z <= hi) out.push_back(p);
    // The limits are taken in the order the edge meets them, which keeps the outline in sequence:
    // an edge falling from 6 to 0 in a range of 1 to 5 adds 5, then 1.
    const double levels[2] = {p.z > q.z ? hi : lo, p.z > q.z ? lo : hi};
    for (double L : levels) {
      const bool crosses = L == hi ? (p.z > hi) != (q.z > hi) : (p.z < lo) != (q.z < lo);
      if (!crosses) continue;
      // Crossing a limit requires different end heights, so the divisor cannot be 0.
      const double f = (L - p.z) / (q.z - p.z);
      out.push_back(Point3D{p.x + f * (q.x - p.x), p.y + f * (q.y - p.y), L});
    }
  }
  return PolygonOf(out, format, key);
}

PWStatus MakeRibbonSurface(const RibbonSegment& g, bool top, const uint8_t* format, ChartPartKey key) {
  const int corners[4] = {top ? 4 : 0, top ? 6 : 2, top ? 7 : 3, top ? 5 : 1};
  if (!Clips3D()) return PlainFace(g, corners, format, key);
  const double lo = ZLow3D(), hi = ZHigh3D(), sign = top ? 1 : -1;
  double zL = g.vL + sign * g.h, zR = g.vR + sign * g.h;
  if (std::min(zL, zR) > hi || std::max(zL, zR) < lo) {
    const RibbonCut cut = CutRibbonAtLevel(g, hi);
    if (!cut.bits) return kStatusOK;
    // Corners 0, 2, 3, 1 go round the slice; in numeric order the outline would cross itself.
    const LPoint quad[4] = {cut.p[0], cut.p[2], cut.p[3], cut.p[1]};
    return MakeChartQuad(quad, 4, format, key) < 0 ? kStatusOutOfMemory : kStatusOK;
  }
  double xL = g.x0, xR = g.x1;
  // The unclipped heights are kept because clipEnd overwrites zL and zR, and the second end must
  // be cut on the original slope. Heights 0 to 4 from X 1 in a range of 1 to 3 give X 1.25 and
  // 1.75.
  const double fromL = zL, fromR = zR;
  auto clipEnd = [&](double* x, double* z) {
    const double L = *z > hi ? hi : *z < lo ? lo : *z;
    // An end inside the range stays put; this also keeps a flat surface from reaching CrossX,
    // which needs a slope.
    if (L == *z) return;
    *x = CrossX(g.x0, fromL, fromR, L);
    *z = L;
  };
  clipEnd(&xL, &zL);
  clipEnd(&xR, &zR);
  const Point3D face[4] = {{xR, g.ylo, zR}, {xR, g.yhi, zR}, {xL, g.yhi, zL}, {xL, g.ylo, zL}};
  return Make3DFace(face, format, key) < 0 ? kStatusOutOfMemory : kStatusOK;
}

// Closes the band where the range limit cuts it open, for an eye above or below the whole range.
// The lid borrows the record and key of the top or bottom face.
PWStatus MakeRibbonCutFace(const RibbonSegment& g) {
  if (!Clips3D()) return kStatusOK;
  const double ez = Eye().z;
  double level;
  int16_t record;
  if (ez > ZHigh3D()) level = ZHigh3D(), record = kTopFace;
  else if (ez < ZLow3D()) level = ZLow3D(), record = kBottomFace;
  else return kStatusOK;
  const RibbonCut cut = CutRibbonAtLevel(g, level);
  if (!cut.bits) return kStatusOK;
  uint8_t format[kPartFormatSize];
  if (ReadFace(record, g, format)) return kStatusOutOfMemory;
  const LPoint quad[4] = {cut.p[0], cut.p[2], cut.p[3], cut.p[1]};
  return MakeChartQuad(quad, 4, format, ChartPartKey{record, g.series, g.point}) < 0 ? kStatusOutOfMemory : kStatusOK;
}

// Draws the outline of the slice at each tick as one polyline, with the pieces on unseen faces
// left out.
PWStatus MakeRibbonGridLines(const RibbonSegment& g, int16_t faces) {
  const double lo = std::min(g.vL, g.vR) - g.h, hi = std::max(g.vL, g.vR) + g.h;
  const bool falls = g.vL > g.vR;
  return WalkGridTicks(lo, hi, true, true, [&](double v, const uint8_t* format, ChartPartKey key) {
    double end1 = g.x1, end0 = g.x0;
    int16_t face1 = kRibbonWallX1, face0 = kRibbonWallX0;
    // A tick that misses the x1 wall ends on a slanted surface instead, and its end piece then
    // depends on that surface being seen. Falling from 4 to 0 with h 0.5 and x0 1, tick 2 ends on
    // the top at X 1.625.
    if (v < g.vR - g.h || v > g.vR + g.h) {
      end1 = falls ? CrossX(g.x0, g.vL + g.h, g.vR + g.h, v) : CrossX(g.x0, g.vL - g.h, g.vR - g.h, v);
      face1 = falls ? kRibbonTop : kRibbonBottom;
    }
    if (v < g.vL - g.h || v > g.vL + g.h) {
      end0 = falls ? CrossX(g.x0, g.vL - g.h, g.vR - g.h, v) : CrossX(g.x0, g.vL + g.h, g.vR + g.h, v);
      face0 = falls ? kRibbonBottom : kRibbonTop;
    }
    const int32_t list = NewPointList();
    if (list < 0) return kStatusOutOfMemory;
    PWStatus st = kStatusOK;
    // After a failed add the remaining pieces do nothing, so the first status survives.
    auto piece = [&](bool shown, Point3D a, Point3D b) {
      if (!st && shown) st = AddProjectedPoint(a);
      if (!st && shown) st = AddProjectedPoint(b);
    };
    piece(faces & kRibbonFront, {end0, g.ylo, v}, {end1, g.ylo, v});
    piece(faces & face1, {end1, g.ylo, v}, {end1, g.yhi, v});
    piece(faces & kRibbonBack, {end1, g.yhi, v}, {end0, g.yhi, v});
    piece(faces & face0, {end0, g.yhi, v}, {end0, g.ylo, v});
    if (st) {
      ClosePointList();
      return kStatusOutOfMemory;
    }
    return MakeChartPolyline(list, format, key) < 0 ? kStatusOutOfMemory : kStatusOK;
  });
}

// Clears the buffer, then writes the fields that fit entirely within the requested length. The
// sign of the id is dropped, so 91 and -91 give the same defaults.
PWStatus Default3DRibbonRecord(ChartRecordRequest* request) {
  uint8_t* p = static_cast<uint8_t*>(request->buffer);
  const int32_t n = request->length;
  const int16_t id = request->id < 0 ? int16_t(-request->id) : request->id;
  if (n > 0) std::memset(p, 0, size_t(n));
  switch (id) {
    case 1:
      if (n >= 2) PutU16LE(p, uint16_t(kRibbonChartType));
      if (n >= 8) PutU32LE(p + 4, 0x2004);
      return kStatusOK;
    case 2: {
      const PWStatus s = Default3DColumnRecord(request);
      // Applied after the column defaults, which would otherwise overwrite it.
      if (request->sub == 3 && n >= 36) PutU32LE(p + 32, 0x800000);
      return s;
    }
    case kRibbonOptionsRecord:
      if (n >= 8) PutU32LE(p + kRibbonThicknessField, 2560);
      // Half the slot depth, which leaves a quarter free on either side.
      if (n >= 16) PutF64LE(p + kRibbonDepthField, 0.5);
      return kStatusOK;
    default: return Default3DChartRecord(request);
  }
}

/*
 * Builds the columns of a 3D chart from far to near, so that nearer ones cover those behind.
 * Unless the cached parts can be carried over, the walk goes series by series along Y and point by
 * point along X, and a present value becomes a ColumnBox with corners 0 to 3 at the base and 4 to
 * 7 at the value. The shape makers may clip that box to the axis, pick the faces turned to the eye
 * and then add ring lines at the axis ticks. They read the current chart and 3D view, so
 * Setup3DChart runs before them and Finish3DChart after.
 */
#include "chart/threed/column_chart_3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/tick_looper.h"
#include "chart/series_fill.h"
#include "chart/threed/threed_frame.h"
#include "core/memory_reserves.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

// Negated record ids of the parts to carry over, closed by a 0. The same ids stand unsigned in
// kColumnRecords; a part added only here would be reused even after its record had changed.
const int16_t kColumnCarriedParts[] = {-14,  -15,  -10,  -11,  -12,  -13,  -183, -177, -173,
                                       -174, -176, -175, -178, -179, -180, -181, -182, 0};

namespace {

constexpr int16_t kColumnRecords[] = {89, 14, 15, 10, 11, 12, 13, 183, 177, 173, 174, 176, 175, 178, 179, 180, 181, 182};
constexpr int16_t kMajorRing = -181, kMinorRing = -182;
constexpr int32_t kArcStep = 7680;
// MakeOvalPiece scales an oval's centre to this integer on both axes. With centre 0.5 and radius
// 0.5 the far edge comes to 67108862, well inside an int32_t.
constexpr double kOvalScale = 33554431.0;

// The cached parts serve only if nothing forces a full rebuild, an old object list exists and none
// of the listed records changed.
bool ColumnsRebuild() {
  if (ChangeSetRebuildsAll()) return true;
  if (!ObjectListHeaderOf(Regeneration().oldList)) return true;
  for (int16_t id : kColumnRecords)
    if (IsRecordChanged(id)) return true;
  return false;
}

bool Clips() { return CurrentChartFlagsWord() & kChartFlagClipToAxis; }
double ZMin() { return AxisMin3D(CurrentView3D().z); }
double ZMax() { return AxisMax3D(CurrentView3D().z); }
const Point3D& Eye() { return CurrentView3D().eye; }

// A positive status fails; -1 means the defaults were supplied.
PWStatus ReadFormat(int16_t id, int16_t sub, int16_t subsub, uint8_t* out, int32_t length) {
  std::memset(out, 0, size_t(length));
  const PWStatus s = GetChartRecord(id, sub, subsub, out, length);
  return s > 0 ? s : kStatusOK;
}

// Moves the value end to a new height. The page points p are what the faces are made from, so each
// changed corner must be projected again.
void SetTop(ColumnBox* box, double z) {
  for (int k = 4; k < 8; ++k) {
    box->c[k].z = z;
    box->Project(k);
  }
}

// The visible side bits of a pyramid, in the order its faces are made.
struct PyramidFace {
  // capRecord takes the place of record when the pyramid is the tip of a pointed column.
  int16_t bit, record, capRecord;
  // Corner numbers of the box, with -1 for the apex. A cut face always uses four corners; an uncut
  // one uses the first count entries.
  int uncut[4], cut[4];
  int count;
};
constexpr PyramidFace kPyramidFaces[] = {
    {0x2, -15, -15, {1, 0, 2, 3}, {1, 0, 2, 3}, 4},
    {0x40, -10, -173, {-1, 0, 1, 0}, {0, 1, 5, 4}, 3},
    {0x80, -11, -174, {-1, 2, 3, 0}, {2, 3, 7, 6}, 3},
    {0x10, -12, -176, {-1, 0, 2, 0}, {0, 2, 6, 4}, 3},
    {0x20, -13, -175, {-1, 3, 1, 0}, {1, 3, 7, 5}, 3},
    {0x8, -15, -15, {1, 0, 2, 3}, {1, 0, 2, 3}, 4},
    {0x4, -14, -14, {0, 0, 0, 0}, {5, 4, 6, 7}, 4},
};

// The tick entries between lo and hi whose ring format asks for rings: n counted from 1.
template <typename Ring>
PWStatus WalkRings(double lo, double hi, Ring ring) {
  uint8_t major[kColumnFaceSize], minor[kColumnFaceSize];
  if (PWStatus s = ReadFormat(kMajorRing, 5, 0, major, sizeof major)) return s;
  if (PWStatus s = ReadFormat(kMinorRing, 5, 0, minor, sizeof minor)) return s;
  // The format at index 0 switches a whole kind of ring on or off; the formats of single ticks,
  // read below, are not asked for the flag.
  const bool majorRings = GetU32LE(major + 32) & kRingFlag, minorRings = GetU32LE(minor + 32) & kRingFlag;
  if (!majorRings && !minorRings) return kStatusOK;
  TickListLooper looper;
  // Without a tick list there is nothing to ring.
  if (StartTickList(&looper, kTickLoopMajor | kTickLoopMinor, 5, 0, 0, 1)) return kStatusOK;
  TickListEntry entry{};
  for (int16_t index; (index = NextTick(&looper, &entry)) >= 0;) {
    const double v = entry.value;
    if (v < lo) continue;
    // Stopping here relies on tick values that rise through the list. A tick exactly at lo or hi
    // still gets its ring.
    if (v > hi) break;
    const bool isMajor = entry.flags & kTickMajor;
    if (!(isMajor ? majorRings : minorRings)) continue;
    const int16_t record = isMajor ? kMajorRing : kMinorRing;
    const int16_t n = int16_t(index + 1);
    uint8_t format[kColumnFaceSize];
    if (PWStatus s = ReadFormat(record, 5, n, format, sizeof format)) return s;
    // Set after the read, so it overrides whatever the record holds in its first byte.
    format[0] = 1;
    if (PWStatus s = ring(v, format, ChartPartKey{record, 5, n})) return s;
  }
  return kStatusOK;
}

PWStatus MakeColumn(ColumnBox* box, int16_t series, int16_t point, int16_t shape, int32_t cap) {
  // An unknown shape makes nothing and still succeeds, so the walk goes on.
  switch (shape) {
    case kColumnBox: return MakeBoxColumn(box, series, point);
    case kColumnPyramid: return MakePyramidColumn(box, series, point, false);
    case kColumnPointed: return MakePointedColumn(box, series, point, cap);
    case kColumnRound: return MakeRoundColumn(box, series, point);
    default: return kStatusOK;
  }
}

struct OvalEntry {
  int32_t h, v;
  int16_t top;
};

}  // namespace

PWStatus Draw3DColumnChart() {
  if (MemoryIsLow()) return kStatusOutOfMemory;
  if (PWStatus s = Setup3DChart()) return s;
  if (PWStatus s = ColumnsRebuild() ? Walk3DColumnSeries() : ReuseCachedObjects(kColumnCarriedParts)) return s;
  if (PWStatus s = Finish3DChart()) return s;
  return MemoryIsLow() ? kStatusOutOfMemory : kStatusOK;
}

PWStatus Declare3DColumnChart() { return Declare3DChartRecords(); }

// Lists slots from both ends towards the eye, so the nearest comes last. For 5 slots and an eye at
// 2.5 the order is 1, 2, 5, 4, 3. levelAscends matters only for an eye exactly on a whole number:
// at 3 it gives 1, 2, 3, 5, 4, without it 1, 2, 5, 4, 3.
std::vector<int16_t> ColumnDepthOrder(int16_t count, double eye, bool levelAscends) {
  std::vector<int16_t> order;
  int16_t k = 1;
  for (; k <= count && (levelAscends ? k <= eye : k < eye); ++k) order.push_back(k);
  for (int16_t d = count; d >= k; --d) order.push_back(d);
  return order;
}

PWStatus Walk3DColumnSeries() {
  for (int16_t i : ColumnDepthOrder(CurrentChart().seriesCount, Eye().y, true))
    if (PWStatus s = Walk3DColumnPoints(i)) return s;
  return kStatusOK;
}

PWStatus Walk3DColumnPoints(int16_t seriesPosition) {
  for (int16_t j : ColumnDepthOrder(CurrentChart().pointCount, Eye().x, false))
    if (PWStatus s = Make3DColumn(seriesPosition, j)) return s;
  return kStatusOK;
}

void FillColumnBox(ColumnBox* box, int16_t i, int16_t j, double width, double depth, double z0, double zt) {
  // Slot j spans j-1 to j and the column is centred in it: for j = 1 and width 0.5, x runs from
  // 0.25 to 0.75.
  const double xlo = (j - 1) + (1 - width) / 2, xhi = j - (1 - width) / 2;
  const double ylo = (i - 1) + (1 - depth) / 2, yhi = i - (1 - depth) / 2;
  // Corner numbering that the face tables rely on: bit 0 set means low X, bit 1 set means high Y,
  // and adding 4 gives the corner above or below at the value end.
  const double xs[4] = {xhi, xlo, xhi, xlo}, ys[4] = {ylo, ylo, yhi, yhi};
  for (int k = 0; k < 8; ++k) box->c[k] = Point3D{xs[k % 4], ys[k % 4], k < 4 ? z0 : zt};
  box->ProjectAll();
}

PWStatus Make3DColumn(int16_t seriesPosition, int16_t pointPosition) {
  // The positions fix where the column stands; the mapped indices s and p fix which value and
  // which formats it takes.
  const int16_t s = CategoryIndexY(seriesPosition), p = CategoryIndexX(pointPosition);
  PlotParam param;
  CellRecord cell;
  // A series that cannot be opened or a point without a value leaves its slot empty. Any other
  // status than OK would end the whole walk.
  if (OpenDataParamForAxis(&param, 0x1000, s, &CurrentView3D().z)) return kStatusOK;
  if (GetPlotValue(&param, p, &cell)) return kStatusOK;
  const double zt = param.plot;
  uint8_t options[kColumnOptionsSize];
  if (PWStatus st = ReadFormat(kColumnOptionsRecord, 0, 0, options, sizeof options)) return st;
  const double z0 = GetF64LE(CurrentView3D().options + k3DBasePoint + 2 * k3DSlot);
  ColumnBox box;
  FillColumnBox(&box, seriesPosition, pointPosition, GetF64LE(options + kColumnWidthField),
                GetF64LE(options + kColumnDepthField), z0, zt);
  return MakeColumn(&box, s, p, GetI16LE(options + kColumnShapeField), GetI32LE(options + kColumnCapField));
}

PWStatus MakeBoxFace(const ColumnBox& box, const int (&corners)[4], const uint8_t* format, ChartPartKey key) {
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusOutOfMemory;
  bool failed = false;
  for (int k : corners)
    if (!failed) failed = AddPointToList(box.p[k]) != 0;
  // The first corner goes in again to close the outline.
  if (!failed) failed = AddPointToList(box.p[corners[0]]) != 0;
  // The list is closed even after a failed add, so that no list stays open on the way out.
  const uint16_t n = ClosePointList();
  if (failed || n == 0) return kStatusOutOfMemory;
  return MakeChartPolygon(offset, format, key, true) < 0 ? kStatusOutOfMemory : kStatusOK;
}

PWStatus MakeBoxColumn(ColumnBox* box, int16_t series, int16_t point) {
  const double z0 = box->c[0].z;
  double zt = box->c[4].z;
  if (Clips()) {
    // The axis limits may come in either order, hence the min and max. Only the value end is
    // clamped; the base stays at z0.
    const double clipped = std::clamp(zt, std::min(ZMin(), ZMax()), std::max(ZMin(), ZMax()));
    if (clipped != zt) SetTop(box, zt = clipped);
  }
  const bool hangs = zt < z0, rises = !hangs;
  const Point3D& e = Eye();
  const double ylo = box->c[0].y, yhi = box->c[2].y, xhi = box->c[0].x, xlo = box->c[1].x;
  struct Face {
    bool shown;
    int corners[4];
    int16_t record;
  };
  // A side shows if the eye lies beyond its plane, an end if the eye is above or below it. The end
  // nearer the eye in a hanging or rising column comes last, over the sides.
  const Face faces[] = {
      {hangs && z0 < e.z, {0, 1, 3, 2}, -15}, {rises && z0 > e.z, {0, 1, 3, 2}, -14},
      {ylo > e.y, {0, 1, 5, 4}, -10},         {yhi < e.y, {2, 3, 7, 6}, -11},
      {xhi < e.x, {0, 2, 6, 4}, -12},         {xlo > e.x, {1, 3, 7, 5}, -13},
      {hangs && zt > e.z, {4, 5, 7, 6}, -15}, {rises && zt < e.z, {4, 5, 7, 6}, -14},
  };
  // One bit per entry of faces, in the same order; reordering one table means reordering the
  // other. The rings use the four side bits.
  constexpr int16_t kBits[] = {0x2, 0x1, 0x40, 0x80, 0x10, 0x20, 0x8, 0x4};
  int16_t visible = 0;
  for (size_t k = 0; k < std::size(faces); ++k) {
    if (!faces[k].shown) continue;
    visible |= kBits[k];
    uint8_t format[kColumnFaceSize];
    if (PWStatus s = ReadFormat(faces[k].record, series, point, format, sizeof format)) return s;
    if (PWStatus s = MakeBoxFace(*box, faces[k].corners, format, ChartPartKey{faces[k].record, series, point})) return s;
  }
  return MakeColumnRings(*box, visible, false, zt);
}

// Makes a pyramid from the base corners 0 to 3 to an apex over their centre at the value height.
// With clipping on, an apex outside the axis range turns it into a frustum ending at the limit.
PWStatus MakePyramidColumn(ColumnBox* box, int16_t series, int16_t point, bool capMode) {
  const double z0 = box->c[0].z, zt = box->c[4].z;
  const bool hangs = zt < z0;
  bool cut = false;
  double chopZ = zt;
  if (Clips()) {
    const double lo = std::min(ZMin(), ZMax()), hi = std::max(ZMin(), ZMax());
    if (zt < lo) {
      // The base lies beyond the same limit as the apex, so no part of the pyramid is in range.
      if (z0 < lo) return kStatusOK;
      cut = true;
      chopZ = lo;
    } else if (zt > hi) {
      if (z0 > hi) return kStatusOK;
      cut = true;
      chopZ = hi;
    }
  }
  if (cut) {
    for (int k = 0; k < 4; ++k) box->c[k + 4] = Point3D{box->c[k].x, box->c[k].y, chopZ};
    // The cut end narrows with height: base 0, apex 10 and limit 8 give 0.8, so a half width of
    // 0.25 shrinks to 0.05. This call also projects the new corners.
    ShrinkBoxTop(box, (chopZ - z0) / (zt - z0), 5, 4, 7, 6);
  }
  const Point3D apex{(box->c[0].x + box->c[1].x) / 2, (box->c[0].y + box->c[2].y) / 2, zt};
  LPoint apexPage{};
  ProjectPoint3D(apex, &apexPage);
  int16_t visible = 0;
  if (Orientation3D(apex, box->c[1], box->c[0], false) == -1) visible |= 0x40;
  if (Orientation3D(apex, box->c[0], box->c[2], false) == -1) visible |= 0x10;
  if (Orientation3D(apex, box->c[2], box->c[3], false) == -1) visible |= 0x80;
  if (Orientation3D(apex, box->c[3], box->c[1], false) == -1) visible |= 0x20;
  const Point3D& e = Eye();
  if (hangs) {
    // With the apex below the base the same corner order turns the other way, so all four side
    // results are inverted.
    visible ^= 0xf0;
    if (z0 < e.z) visible |= 0x2;
  } else if (z0 > e.z) {
    visible |= 0x8;
  }
  // The cut surface shows only from beyond it, on the side where the apex would have been.
  if (cut && (hangs ? e.z < chopZ : e.z > chopZ)) visible |= 0x4;
  for (const PyramidFace& f : kPyramidFaces) {
    if (!(visible & f.bit) || (f.bit == 0x4 && !cut)) continue;
    const int16_t record = capMode ? f.capRecord : f.record;
    uint8_t format[kColumnFaceSize];
    if (PWStatus s = ReadFormat(record, series, point, format, sizeof format)) return s;
    LPoint points[4];
    const int* corners = cut ? f.cut : f.uncut;
    const int count = cut ? 4 : f.count;
    for (int k = 0; k < count; ++k) points[k] = corners[k] < 0 ? apexPage : box->p[corners[k]];
    if (MakeChartQuad(points, int16_t(count), format, ChartPartKey{record, series, point}) < 0)
      return kStatusOutOfMemory;
  }
  // The apex height is passed even for a cut pyramid, because the slope of the sides depends on it
  // and not on the cut.
  return MakeColumnRings(*box, visible, true, zt);
}

// Makes a box topped by a pyramid of fixed height. capHeight is a page length, turned into data
// units here, so the tip keeps its height whatever the value.
PWStatus MakePointedColumn(ColumnBox* box, int16_t series, int16_t point, int32_t capHeight) {
  const double z0 = box->c[0].z, zt = box->c[4].z;
  const bool hangs = zt < z0;
  const double cap = PageToData3D(capHeight, 5);
  const double changeZ = hangs ? zt + cap : zt - cap;
  // The body exists only if the tip leaves room above the base, or below it in a hanging column.
  // Both boxes then share the plane at changeZ.
  if (hangs ? z0 > changeZ : z0 < changeZ) {
    ColumnBox top = *box, body = *box;
    for (int k = 0; k < 4; ++k) {
      top.c[k].z = changeZ;
      top.Project(k);
      body.c[k + 4] = top.c[k];
      body.p[k + 4] = top.p[k];
    }
    const double ez = Eye().z;
    // With the eye on the tip's side of that plane the tip goes over the body; otherwise the body
    // is made last and covers the tip.
    if (hangs ? ez < changeZ : ez > changeZ) {
      if (PWStatus s = MakeBoxColumn(&body, series, point)) return s;
      return MakePyramidColumn(&top, series, point, true);
    }
    if (PWStatus s = MakePyramidColumn(&top, series, point, true)) return s;
    return MakeBoxColumn(&body, series, point);
  }
  ColumnBox top = *box;
  // A column shorter than its tip keeps the tip's slope and loses its lower part. For base 0,
  // value 3 and cap 5, changeZ is -2 and the fraction 0.4, so the base has 0.6 of the full width.
  ShrinkBoxTop(&top, (changeZ - z0) / (changeZ - zt), 1, 0, 3, 2);
  return MakePyramidColumn(&top, series, point, true);
}

// Draws four corners in towards their centre by a fraction of the half width and depth. Despite
// the name it also serves base corners 0 to 3. Heights must be set before the call, as the corners
// are projected here.
void ShrinkBoxTop(ColumnBox* box, double fraction, int c1, int c0, int c3, int c2) {
  // Held just under 1 so that the corners never meet in a single point, as they would for a ring
  // at the apex.
  const double g = fraction >= 1 ? 0.99999 : fraction;
  // Both distances are taken before the loop, which changes the corners they come from.
  const double dx = (box->c[c0].x - box->c[c1].x) / 2 * g, dy = (box->c[c2].y - box->c[c0].y) / 2 * g;
  const struct {
    int k;
    double sx, sy;
  } moves[] = {{c0, -1, 1}, {c1, 1, 1}, {c2, -1, -1}, {c3, 1, -1}};
  for (const auto& m : moves) {
    box->c[m.k].x += m.sx * dx;
    box->c[m.k].y += m.sy * dy;
    box->Project(m.k);
  }
}

// Makes a line round the visible sides at each tick between the two ends of the box. With shrink
// the ring follows the slope towards apexZ.
PWStatus MakeColumnRings(const ColumnBox& box, int16_t visible, bool shrink, double apexZ) {
  const double b = box.c[0].z, top = box.c[4].z;
  return WalkRings(std::min(b, top), std::max(b, top), [&](double v, const uint8_t* format, ChartPartKey key) {
    ColumnBox ring = box;
    for (int k = 0; k < 4; ++k) ring.c[k].z = v;
    if (shrink) {
      const double f = (v - b) / (apexZ - b);
      // A pyramid of no height divides zero by zero; its ring is left out without an error.
      if (!std::isfinite(f)) return kStatusOK;
      ShrinkBoxTop(&ring, f, 1, 0, 3, 2);
    } else {
      for (int k = 0; k < 4; ++k) ring.Project(k);
    }
    const int32_t offset = NewPointList();
    if (offset < 0) return kStatusOutOfMemory;
    constexpr struct {
      int16_t bit;
      int a, b;
    } kSides[] = {{0x40, 1, 0}, {0x10, 0, 2}, {0x80, 2, 3}, {0x20, 3, 1}};
    bool failed = false;
    for (const auto& side : kSides)
      if (!failed && (visible & side.bit))
        failed = AddPointToList(ring.p[side.a]) != 0 || AddPointToList(ring.p[side.b]) != 0;
    if (failed) {
      // Closed here only on failure; otherwise the list goes to MakeChartPolyline still open.
      ClosePointList();
      return kStatusOutOfMemory;
    }
    return MakeChartPolyline(offset, format, key) < 0 ? kStatusOutOfMemory : kStatusOK;
  });
}

// Finds the angles, in radians, between which the wall of a round column faces the eye. Returns
// false if no such outline exists.
bool RoundColumnSilhouette(const ColumnBox& box, double* start, double* end) {
  const double cx = (box.c[0].x + box.c[1].x) / 2, cy = (box.c[0].y + box.c[2].y) / 2;
  const double rx = box.c[0].x - cx, ry = box.c[2].y - cy;
  const View3D& v = CurrentView3D();
  if (v.perspective) {
    // Measured in radii the ellipse becomes a unit circle, and h is the eye's distance from its
    // centre. The tangent points lie acos(1/h) to either side of the eye's direction. For fx = 0
    // and fy = 2 that is 60 degrees about -90, so -150 to -30. Inside the circle h is below 1,
    // acos gives NaN and the test below fails.
    const double fx = (cx - v.eye.x) / rx, fy = (cy - v.eye.y) / ry;
    const double h = std::sqrt(fx * fx + fy * fy);
    const double l = std::acos(1 / h), m = std::asin(-fy / h);
    if (!std::isfinite(l) || !std::isfinite(m)) return false;
    // asin covers only the half turn with positive X; an eye on the low X side needs the mirrored
    // angle.
    const double t = fx <= 0 ? m : M_PI - m;
    *start = t - l;
    *end = t + l;
  } else {
    // Parallel sight lines touch the ellipse at opposite points, so the arc is half a turn. The
    // rotation is corrected for the radii and for the different page scales of the two axes.
    const double r = GetI16LE(v.options + k3DRotation) * M_PI / 180;
    const double kx = DataToPage3D(1, 3), ky = DataToPage3D(1, 1);
    *start = std::atan(-(std::tan(r) * ry * (ky / kx)) / rx);
    *end = *start + M_PI;
    if (!std::isfinite(*start)) return false;
  }
  return true;
}

PWStatus MakeRoundColumn(ColumnBox* box, int16_t series, int16_t point) {
  const double z0 = box->c[0].z;
  double zt = box->c[4].z;
  if (Clips()) zt = std::clamp(zt, std::min(ZMin(), ZMax()), std::max(ZMin(), ZMax()));
  if (zt != box->c[4].z) SetTop(box, zt);
  const Point3D centre{(box->c[0].x + box->c[1].x) / 2, (box->c[0].y + box->c[2].y) / 2, z0};
  const double rx = box->c[0].x - centre.x, ry = box->c[2].y - centre.y;
  double start = 0, end = 0;
  // An eye within the footprint has no outline: nothing is made.
  if (!RoundColumnSilhouette(*box, &start, &end)) return kStatusOK;
  const double ez = Eye().z;
  const bool hangs = zt < z0;
  bool baseCap, valueCap;
  if (hangs) {
    // At most one end can show: an eye that sees the base from outside cannot also see the value
    // end.
    baseCap = z0 < ez;
    valueCap = !baseCap && zt > ez;
  } else {
    baseCap = z0 > ez;
    valueCap = !baseCap && zt < ez;
  }
  struct Piece {
    bool shown;
    int16_t record;
    double z;
    bool side;
  };
  const Piece pieces[] = {{true, -11, zt, true}, {valueCap, -14, zt, false}, {baseCap, -15, z0, false}};
  for (const Piece& piece : pieces) {
    if (!piece.shown) continue;
    uint8_t format[kColumnFaceSize];
    if (PWStatus s = ReadFormat(piece.record, series, point, format, 32)) return s;
    Point3D c = centre;
    // The wall keeps its centre at the base and reaches to zt. A cap moves its centre to its own
    // height, which equals topZ, so it comes out flat.
    if (!piece.side) c.z = piece.z;
    // The wall covers only the visible arc, a cap the full turn.
    const double to = piece.side ? end : start + 2 * M_PI;
    if (MakeOvalPiece(c, rx, ry, format, ChartPartKey{piece.record, series, point}, start, to, piece.z) < 0)
      return kStatusOutOfMemory;
  }
  return MakeRoundColumnRings(*box, centre, rx, ry, start, end);
}

PWStatus MakeRoundColumnRings(const ColumnBox& box, const Point3D& centre, double rx, double ry, double start,
                              double end) {
  const double z0 = box.c[0].z, zt = box.c[4].z;
  return WalkRings(std::min(z0, zt), std::max(z0, zt), [&](double v, const uint8_t* format, ChartPartKey key) {
    Point3D c = centre;
    c.z = v;
    // The ring's height is passed both as centre and as topZ, which gives a single arc without a
    // wall.
    return MakeOvalPiece(c, rx, ry, format, key, start, end, v) < 0 ? kStatusOutOfMemory : kStatusOK;
  });
}

// Makes an arc of the ellipse at the centre's height or, if topZ differs, the wall between that
// arc and its copy at topZ. Returns 0 when done or when there is nothing to make, -1 on failure,
// which the callers report as out of memory.
int16_t MakeOvalPiece(const Point3D& centre, double rx, double ry, const uint8_t* format, ChartPartKey key,
                      double start, double end, double topZ) {
  // Unguarded in the frame: a centre on an axis has no scale; nothing is made.
  if (centre.x == 0 || centre.y == 0) return 0;
  // The arc routine works in integers, so the data units are blown up first and divided out again
  // before projecting. A centre at 0.5 with radius 0.25 has its edges at 16777215 and 50331646.
  const double sx = kOvalScale / centre.x, sy = kOvalScale / centre.y;
  const LRect frame{int32_t((centre.y - ry) * sy), int32_t((centre.x - rx) * sx), int32_t((centre.y + ry) * sy),
                    int32_t((centre.x + rx) * sx)};
  // Radians become 256ths of a degree after a quarter turn is added, so a start of 0 is passed as
  // 23040.
  const int32_t a0 = int32_t((start * 57.29577951308232 + 90) * 256);
  const int32_t a1 = int32_t((end * 57.29577951308232 + 90) * 256);
  Handle arc = MakeArcPolygon(&frame, a0, a1, kArcStep);
  if (!arc) return -1;
  // Eight bytes per entry, v before h. Entry 0 is never taken as a point: a handle of 56 bytes
  // gives n = 7 and the points 1 to 6.
  const int32_t n = int32_t(pwml_GetHandleSize(arc) / 8);
  std::vector<OvalEntry> entries;
  auto pointAt = [&](int32_t k, int16_t top) {
    return OvalEntry{GetI32LE(*arc + 8 * k + 4), GetI32LE(*arc + 8 * k), top};
  };
  if (n >= 2) {
    entries.push_back(pointAt(1, 0));
    for (int32_t k = 1; k < n; ++k) entries.push_back(pointAt(k, 0));
    entries.push_back(pointAt(n - 1, 0));
    // The wall's outline runs along the arc, across to topZ at the last point, back along the copy
    // and home at the first point. The end points are repeated at each turn; n = 7 gives 8 entries
    // for the arc and 14 more for the rest.
    if (topZ != centre.z) {
      for (int16_t f : {0, 1, 1}) entries.push_back(pointAt(n - 1, f));
      entries.push_back(pointAt(n - 1, 1));
      for (int32_t k = n - 1; k >= 1; --k) entries.push_back(pointAt(k, 1));
      entries.push_back(pointAt(1, 1));
      for (int16_t f : {1, 0, 0}) entries.push_back(pointAt(1, f));
    }
  }
  // The points have been copied, so the handle is freed before any of the returns below.
  pwml_DisposeHandle(arc);
  if (entries.empty()) return -1;
  const int32_t offset = NewPointList();
  if (offset < 0) return -1;
  bool failed = false;
  for (const OvalEntry& e : entries) {
    if (failed) break;
    LPoint page{};
    ProjectPoint3D(Point3D{e.h / sx, e.v / sy, e.top ? topZ : centre.z}, &page);
    failed = AddPointToList(page) != 0;
  }
  const uint16_t count = ClosePointList();
  if (failed) return -1;
  if (count == 0) return 0;
  return MakeChartCurve(offset, format, key) < 0 ? -1 : 0;
}

// Fills a request with default values for the column records and passes other ids on. The sign of
// the id is dropped, so -15 and 15 give the same record.
PWStatus Default3DColumnRecord(ChartRecordRequest* request) {
  uint8_t* p = static_cast<uint8_t*>(request->buffer);
  const int32_t n = request->length;
  const int16_t id = request->id < 0 ? int16_t(-request->id) : request->id;
  const int16_t sub = request->sub;
  // Writes beyond the buffer are dropped.
  auto u8 = [&](int32_t at, uint8_t v) { if (at + 1 <= n) p[at] = v; };
  auto i16 = [&](int32_t at, int16_t v) { if (at + 2 <= n) PutU16LE(p + at, uint16_t(v)); };
  auto u32 = [&](int32_t at, uint32_t v) { if (at + 4 <= n) PutU32LE(p + at, v); };
  auto f64 = [&](int32_t at, double v) { if (at + 8 <= n) PutF64LE(p + at, v); };
  // Overwrites up to 32 bytes from the start, so a case must call it before setting single fields
  // there.
  auto fill = [&](int16_t series) {
    uint8_t block[32] = {};
    SetDefaultSeriesFill(block, series);
    std::memcpy(p, block, size_t(std::clamp<int32_t>(n, 0, 32)));
  };
  // Builds the other face's default in a full-sized block and copies as much as the request holds.
  // The caller's request stays unchanged, as only the copy r is altered.
  auto copyOf = [&](int16_t face) {
    uint8_t block[kColumnFaceSize] = {};
    ChartRecordRequest r = *request;
    r.id = face;
    r.buffer = block;
    r.length = kColumnFaceSize;
    const PWStatus s = Default3DColumnRecord(&r);
    std::memcpy(p, block, size_t(std::clamp<int32_t>(n, 0, kColumnFaceSize)));
    return s;
  };
  if (n > 0) std::memset(p, 0, size_t(n));
  switch (id) {
    case 1:
      i16(0, kColumnChartType);
      u32(4, 0x102004);
      return kStatusOK;
    case 2: {
      const CurrentChartState& cc = CurrentChart();
      fill(0);
      // Sub 5 gets fixed numbers; the others take their count from the chart, sub 3 from the
      // series and the rest from the points.
      if (sub == 5) {
        u32(32, 0x43c04);
        f64(40, 10);
        f64(72, 2);
        i16(82, 4);
      } else {
        u32(32, sub == 3 ? 0x840000 : 0x840008);
        f64(40, sub == 3 ? cc.seriesCount : cc.pointCount);
        f64(72, 1);
        i16(82, 2);
      }
      f64(56, 0);
      i16(112, 1);
      i16(146, 1);
      if (CurrentChartFlagsWord() & kChartFlagAlternateColours) u8(3, 112);
      return kStatusOK;
    }
    case 10: case 11: case 12: case 13: case 14:
      // Here the fill goes by the series number, whereas record 15 takes fill 0 for every series.
      fill(sub);
      u8(3, 1);
      return kStatusOK;
    case 15:
      fill(0);
      u8(0, 64);
      u8(2, 1);
      u8(3, 1);
      return kStatusOK;
    case kColumnOptionsRecord:
      // Half the slot in both directions, which leaves a quarter free on each side of a column.
      f64(kColumnWidthField, 0.5);
      f64(kColumnDepthField, 0.5);
      i16(kColumnShapeField, kColumnBox);
      u32(kColumnCapField, 4608);
      return kStatusOK;
    // The tip's sides start out like the matching box sides. The pairs cross over at the end: 175
    // goes with 13 and 176 with 12, as in kPyramidFaces.
    case 173: return copyOf(-10);
    case 174: return copyOf(-11);
    case 175: return copyOf(-13);
    case 176: return copyOf(-12);
    default: return Default3DChartRecord(request);
  }
}

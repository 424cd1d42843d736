/*
 * Builds a 3D area chart out of projected faces, profile polygons and grid lines. With depth 0
 * each series is one flat profile; otherwise it is a slab made of one segment per pair of
 * neighbouring points, then the end walls, then the side profile facing the eye. The eye's
 * position decides both the order of the pieces and which of them are made. Values are cut at the
 * axis limits when clipping is on, and a missing value opens a gap in the series. Setup3DChart
 * must have run, since the walks read the view and the chart it prepares.
 */
#include "chart/threed/area_chart_3d.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/threed/column_chart_3d.h"
#include "chart/threed/threed_frame.h"
#include "chart/threed/threed_series.h"
#include "core/memory_reserves.h"
#include "objects/kinds/point_pool.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// The flat profile and the back profile share one record id, so a format set for either applies to
// both.
constexpr int16_t kFlatProfile = -24, kBackProfile = -24, kFrontProfile = -23;
constexpr int16_t kLeftWall = -26, kRightWall = -25, kUpperStrip = -27, kLowerStrip = -61;

// Bits of a segment.
constexpr uint32_t kTopSeenAbove = 0x1, kTopSeenBelow = 0x2;
// The base bits fall into two sets. BothBelow, RightUp and LeftUp are set when the eye is above
// the base plane; BothUp, LeftUpBelow and RightUpBelow when it is below.
constexpr uint32_t kBaseBothBelow = 0x100, kBaseRightUp = 0x200, kBaseLeftUp = 0x400;
constexpr uint32_t kBaseBothUp = 0x800, kBaseLeftUpBelow = 0x1000, kBaseRightUpBelow = 0x2000;
constexpr uint32_t kLeftUp = 0x4000, kRightUp = 0x8000;
constexpr uint32_t kBothAbove = 0x10000, kLeftAbove = 0x20000, kRightAbove = 0x40000;
constexpr uint32_t kBothBelow = 0x80000, kLeftBelow = 0x100000, kRightBelow = 0x200000;

const Point3D& Eye() { return CurrentView3D().eye; }
int16_t Points() { return CurrentChart().pointCount; }

PWStatus ReadOptions(double* depth) {
  uint8_t options[kAreaOptionsSize];
  if (PWStatus s = Read3DFormat(kAreaOptionsRecord, 0, 0, options, sizeof options)) return s;
  *depth = GetF64LE(options + kAreaDepthField);
  return kStatusOK;
}

// The Z an end wall stands up to.
double WallTop(double v) { return Clips3D() ? Clamp3D(v) : v; }

// The one record id selects the format and also tags the face made, so a face is drawn with the
// format of the part it is tagged as.
PWStatus Face(const Point3D (&corners)[4], int16_t record, int16_t series, int16_t point) {
  uint8_t format[kPartFormatSize];
  if (PWStatus s = Read3DFormat(record, series, point, format, sizeof format)) return s;
  return Make3DFace(corners, format, ChartPartKey{record, series, point}) < 0 ? kStatusOutOfMemory : kStatusOK;
}

// A wall across the slab at x, from the base up to v, with its grid lines.
PWStatus EndWall(double x, double ylo, double yhi, double v, int16_t record, int16_t series, int16_t point) {
  const double z0 = BaseZ3D();
  const Point3D corners[4] = {{x, yhi, z0}, {x, ylo, z0}, {x, ylo, v}, {x, yhi, v}};
  if (PWStatus s = Face(corners, record, series, point)) return s;
  // The corners are handed over in another order because MakeAreaGridLines takes the height range
  // from its first two and the far edge from its fourth: top and base at ylo, then the top at yhi.
  return MakeAreaGridLines(corners[2], corners[1], corners[0], corners[3], false);
}

PWStatus Add(double x, double y, double z) { return AddProjectedPoint(Point3D{x, y, z}); }

// The segment's data point: the smaller of its two ends'.
int16_t SegmentPoint(int16_t t) { return std::min(CategoryIndexX(t), CategoryIndexX(int16_t(t + 1))); }

}  // namespace

double AreaFirstX() {
  const uint32_t flags = GetU32LE(reinterpret_cast<const uint8_t*>(&CurrentView3D().x) + 32);
  // Point j lies at this value plus j - 1, so point 3 is at x = 2 with categories on the ticks and
  // at 2.5 without.
  return flags & kAxisCategoriesOnTicks ? 0 : 0.5;
}

PWStatus Draw3DAreaChart() {
  if (MemoryIsLow()) return kStatusOutOfMemory;
  if (PWStatus s = Setup3DChart()) return s;
  if (PWStatus s = Walk3DAreaSeries()) return s;
  if (PWStatus s = Finish3DChart()) return s;
  // Memory is tested again at the end, so a chart that ran low while its pieces were being made is
  // reported as failed.
  return MemoryIsLow() ? kStatusOutOfMemory : kStatusOK;
}

PWStatus Declare3DAreaChart() { return Declare3DChartRecords(); }

PWStatus Walk3DAreaSeries() {
  double depth = 0;
  if (PWStatus s = ReadOptions(&depth)) return s;
  if (depth != 0) return Walk3DAreaThick();
  const Point3D start{AreaFirstX(), 0, BaseZ3D()};
  for (int16_t i : ColumnDepthOrder(CurrentChart().seriesCount, Eye().y, true)) {
    // The position i sets the place in depth, while s is the series whose data and format are
    // used. MakeAreaProfile is given i because it does this mapping itself.
    const int16_t s = CategoryIndexY(i);
    uint8_t format[kPartFormatSize];
    if (PWStatus st = Read3DFormat(kFlatProfile, s, 0, format, sizeof format)) return st;
    Point3D at = start;
    // The middle of the series' slot in depth: position 2 gives 1.5.
    at.y = i - 0.5;
    if (PWStatus st = MakeAreaProfile(i, at, format, ChartPartKey{kFlatProfile, s, 0}, true)) return st;
  }
  return kStatusOK;
}

PWStatus Walk3DAreaThick() {
  for (int16_t i : ColumnDepthOrder(CurrentChart().seriesCount, Eye().y, true))
    if (PWStatus s = Make3DAreaSeries(i)) return s;
  return kStatusOK;
}

PWStatus Make3DAreaSeries(int16_t i) {
  const int16_t s = CategoryIndexY(i);
  double d = 0;
  if (PWStatus st = ReadOptions(&d)) return st;
  // The depth is a share of the slot and is centred in it. Position 2 with depth 0.1 runs from
  // 1.45 to 1.55.
  const double ylo = (i - 1) + (1 - d) / 2, yhi = i - (1 - d) / 2;
  const int16_t P = Points();
  // P points have P - 1 segments between them, so a single point has none and gets only walls and
  // profiles.
  for (int16_t t : ColumnDepthOrder(int16_t(P - 1), Eye().x, false))
    if (PWStatus st = MakeAreaSegment(i, t, ylo, yhi)) return st;
  const double firstX = AreaFirstX(), lastX = firstX + P - 1;
  // An end wall is visible only from beyond its own end of the series. Walls at gaps inside the
  // series are made by MakeAreaSegment.
  const struct {
    bool seen;
    int16_t position, record;
    double x;
  } walls[] = {{Eye().x < firstX, 1, kLeftWall, firstX}, {Eye().x > lastX, P, kRightWall, lastX}};
  for (const auto& w : walls) {
    if (!w.seen) continue;
    SeriesValues3D values(s);
    if (!values.open) return values.status;
    double v = 0;
    if (!values.Read(CategoryIndexX(w.position), &v)) continue;
    if (PWStatus st = EndWall(w.x, ylo, yhi, WallTop(v), w.record, s, 0)) return st;
  }
  const double z0 = BaseZ3D();
  // The eye sees the front side only from below ylo and the back side only from yhi on; between
  // the two, neither is made. The profile comes after the segments and walls of its series.
  const struct {
    bool seen;
    int16_t record;
    double y;
  } profiles[] = {{Eye().y < ylo, kFrontProfile, ylo}, {Eye().y >= yhi, kBackProfile, yhi}};
  for (const auto& p : profiles) {
    if (!p.seen) continue;
    uint8_t format[kPartFormatSize];
    if (PWStatus st = Read3DFormat(p.record, s, 0, format, sizeof format)) return st;
    if (PWStatus st = MakeAreaProfile(i, Point3D{firstX, p.y, z0}, format, ChartPartKey{p.record, s, 0}, true))
      return st;
  }
  return kStatusOK;
}

// Makes the visible faces between positions t and t + 1: the sloping top, the part of the base
// that shows, and flat lids where clipping cuts the area off. The bits are settled first, then the
// corners are moved, then the faces are made.
PWStatus MakeAreaSegment(int16_t i, int16_t t, double ylo, double yhi) {
  const int16_t s = CategoryIndexY(i), point = SegmentPoint(t);
  SeriesValues3D values(s);
  if (!values.open) return values.status;
  double vL = 0, vR = 0;
  const bool hasL = values.Read(CategoryIndexX(t), &vL), hasR = values.Read(CategoryIndexX(int16_t(t + 1)), &vR);
  const double x0 = AreaFirstX() + t - 1, x1 = x0 + 1;
  const Point3D& e = Eye();
  if (!hasL && !hasR) return kStatusOK;
  // With one end missing, the area stops at the other. It gets a wall there, made only when the
  // eye is on the side of the gap and can see it.
  if (!hasR) return e.x > x0 ? EndWall(x0, ylo, yhi, WallTop(vL), kRightWall, s, point) : kStatusOK;
  if (!hasL) return e.x < x1 ? EndWall(x1, ylo, yhi, WallTop(vR), kLeftWall, s, point) : kStatusOK;

  const double z0 = BaseZ3D(), zmin = ZLow3D(), zmax = ZHigh3D();
  uint32_t bits = 0;
  if (z0 <= vL) bits |= kLeftUp;
  if (z0 <= vR) bits |= kRightUp;
  if (Clips3D()) {
    if (vL > zmax) bits |= kLeftAbove;
    if (vR > zmax) bits |= kRightAbove;
    if (vL < zmin) bits |= kLeftBelow;
    if (vR < zmin) bits |= kRightBelow;
    // When both ends are out on the same side, the two single bits give way to one, so the tests
    // for a single crossing below do not match.
    if ((bits & (kLeftAbove | kRightAbove)) == (kLeftAbove | kRightAbove)) bits = (bits & ~(kLeftAbove | kRightAbove)) | kBothAbove;
    if ((bits & (kLeftBelow | kRightBelow)) == (kLeftBelow | kRightBelow)) bits = (bits & ~(kLeftBelow | kRightBelow)) | kBothBelow;
  }
  Point3D w{x1, ylo, vR}, G{x0, ylo, vL}, J{x1, yhi, vR}, L{x0, yhi, vL};
  // The sign tells which side of the sloping top is turned to the eye: negative shows the upper
  // side, positive the underside.
  const int16_t turn = Orientation3D(L, G, w, false);
  const bool leftUp = bits & kLeftUp, rightUp = bits & kRightUp;
  if (e.z < z0) {
    if (leftUp && rightUp) bits |= kBaseBothUp;
    else if (rightUp) bits |= kBaseRightUpBelow;
    else if (leftUp) bits |= kBaseLeftUpBelow;
  } else if (e.z > z0) {
    if (rightUp && !leftUp) bits |= kBaseRightUp;
    else if (leftUp && !rightUp) bits |= kBaseLeftUp;
    else if (!leftUp && !rightUp) bits |= kBaseBothBelow;
  }
  // The upper side needs an end at or above the base and the underside an end below it. With both
  // ends above, the underside is covered by the slab's own body.
  if (turn < 0 && (leftUp || rightUp)) bits |= kTopSeenAbove;
  else if (turn > 0 && (!leftUp || !rightUp)) bits |= kTopSeenBelow;

  double cx = 0, tx = 0, bx = 0;
  // The crossings use the values as read, so they lie on the true slope. With ends -1 and 3, x0 =
  // 0.5 and the base at 0, the line meets the base at 0.5 + 1/4 = 0.75.
  if (bits & (kBaseRightUp | kBaseLeftUp | kBaseLeftUpBelow | kBaseRightUpBelow)) cx = LineParameter3D(vR, vL, x0, z0);
  if (bits & (kLeftAbove | kRightAbove)) tx = LineParameter3D(vR, vL, x0, zmax);
  if (bits & (kLeftBelow | kRightBelow)) bx = LineParameter3D(vR, vL, x0, zmin);
  // An end outside the limits is pulled in to where the slope meets the limit, at both depths, so
  // the strip covers just the part within range.
  if (bits & kLeftAbove) G = {tx, ylo, zmax}, L = {tx, yhi, zmax};
  if (bits & kRightAbove) w = {tx, ylo, zmax}, J = {tx, yhi, zmax};
  if (bits & kLeftBelow) G = {bx, ylo, zmin}, L = {bx, yhi, zmin};
  if (bits & kRightBelow) w = {bx, ylo, zmin}, J = {bx, yhi, zmin};
  // No part of the slope is in range here, so the strip is left out; above the limit a flat lid
  // takes its place.
  if (bits & (kBothAbove | kBothBelow)) bits &= ~(kTopSeenAbove | kTopSeenBelow);

  if (bits & (kTopSeenAbove | kTopSeenBelow)) {
    const int16_t record = bits & kTopSeenBelow ? kLowerStrip : kUpperStrip;
    if (PWStatus st = Face({w, G, L, J}, record, s, point)) return st;
    if (PWStatus st = MakeAreaGridLines(w, G, L, J, true)) return st;
  }
  constexpr uint32_t kAnyBase = kBaseBothBelow | kBaseRightUp | kBaseLeftUp | kBaseBothUp | kBaseLeftUpBelow | kBaseRightUpBelow;
  if (bits & kAnyBase) {
    Point3D R{x0, ylo, z0}, U{x1, ylo, z0}, V{x0, yhi, z0}, W{x1, yhi, z0};
    // When the ends lie on opposite sides of the base, only one part of it can be seen. With ends
    // -1 and 3 and the eye above, the base shows from x0 to the crossing, where the area hangs
    // below it.
    if (bits & (kBaseRightUp | kBaseLeftUpBelow)) U.x = W.x = cx;
    if (bits & (kBaseLeftUp | kBaseRightUpBelow)) R.x = V.x = cx;
    const bool above = bits & (kBaseBothBelow | kBaseRightUp | kBaseLeftUp);
    if (PWStatus st = Face({R, U, W, V}, above ? kUpperStrip : kLowerStrip, s, point)) return st;
  }
  if (bits & (kBothAbove | kLeftAbove | kRightAbove)) {
    // From here on the corners serve only for the lids, which lie flat at the upper limit.
    w.z = G.z = L.z = J.z = zmax;
    if (bits & kBothAbove) {
      if (PWStatus st = Face({w, G, L, J}, kUpperStrip, s, point)) return st;
    } else if (bits & kLeftAbove) {
      // The lid runs from the cut-off end to the crossing. With ends 12 and 8 and a limit of 10 it
      // covers the left half, and the sloping strip the right.
      if (PWStatus st = Face({Point3D{x0, ylo, zmax}, Point3D{x0, yhi, zmax}, L, G}, kUpperStrip, s, point)) return st;
    }
    if (bits & kRightAbove) {
      if (PWStatus st = Face({Point3D{x1, ylo, zmax}, Point3D{x1, yhi, zmax}, J, w}, kUpperStrip, s, point)) return st;
    }
  }
  return kStatusOK;
}

// Goes along the points and closes one polygon for each unbroken run of values, starting and
// ending on the base. The state of the previous point and that of the current one together decide
// which corners are added.
PWStatus MakeAreaProfile(int16_t i, const Point3D& start, const uint8_t* format, ChartPartKey key, bool profileLines) {
  SeriesValues3D values(CategoryIndexY(i));
  if (!values.open) return values.status;
  const int16_t P = Points();
  const bool clips = Clips3D();
  const double z0 = start.z, zmin = ZLow3D(), zmax = ZHigh3D(), y = start.y;
  // The order matters: states up to kBelow have a value, and those from kMissing on end a run.
  enum { kStart = 0, kInRange = 1, kAbove = 2, kBelow = 3, kMissing = 4, kPastEnd = 5 };
  auto levelOf = [&](int c, double v) { return c == kAbove ? zmax : c == kBelow ? zmin : v; };
  int previous = kStart;
  double prevValue = 0, prevX = 0;
  int32_t list = -1;
  // The extra round past the last point has the state kPastEnd and closes a run still open there.
  for (int16_t j = 1; j <= P + 1; ++j) {
    double v = 0;
    int c = kPastEnd;
    if (j <= P) {
      if (!values.Read(CategoryIndexX(j), &v, true)) c = kMissing;
      else if (clips && v > zmax) c = kAbove;
      else if (clips && v < zmin) c = kBelow;
      else c = kInRange;
    }
    const double X = start.x + j - 1;
    PWStatus st = kStatusOK;
    auto add = [&](double x, double z) {
      // Once an add has failed the later ones do nothing, so the first failure is the one kept.
      if (!st) st = Add(x, y, z);
    };
    auto crossing = [&](double level) { return LineParameter3D(v, prevValue, prevX, level); };
    if (previous == kStart || previous == kMissing) {
      if (c <= kBelow) {
        list = NewPointList();
        if (list < 0) return kStatusOutOfMemory;
        add(X, z0);
        add(X, levelOf(c, v));
      }
    } else if (c >= kMissing) {
      // Drops from the last point to the base before closing, so a gap splits the area into
      // separate polygons.
      add(prevX, z0);
      const uint16_t n = ClosePointList();
      if (st || n == 0) return kStatusOutOfMemory;
      if (MakeChartPolygon(list, format, key, true) < 0) return kStatusOutOfMemory;
      list = -1;
    } else if (previous == c && c != kInRange) {
      add(X, levelOf(c, v));
    } else if (previous == kInRange) {
      if (c == kInRange) {
        add(X, v);
      } else {
        const double level = levelOf(c, v);
        add(crossing(level), level);
        add(X, level);
      }
    } else if (c == kInRange) {
      const double left = levelOf(previous, prevValue);
      add(crossing(left), left);
      add(X, v);
    } else {
      // A jump from one limit to the other crosses both. With limits 0 and 10, values 14 then -6
      // and the previous x at 1.5, the corners lie at 1.7 on the upper limit and 2.2 on the lower,
      // then at 2.5.
      const double first = levelOf(previous, prevValue), second = levelOf(c, v);
      add(crossing(first), first);
      add(crossing(second), second);
      add(X, second);
    }
    if (st) {
      // The open list must be closed before leaving on a failure too.
      ClosePointList();
      return st;
    }
    previous = c;
    // Kept as read, without clipping, so that the next crossing is worked out on the true slope.
    prevValue = v;
    prevX = X;
  }
  return profileLines ? MakeAreaProfileLines(i, start) : kStatusOK;
}

PWStatus MakeAreaProfileLines(int16_t i, const Point3D& start) {
  if (PWStatus st = MakeAreaDropLines(i, start)) return st;
  return MakeAreaProfileGridLines(i, start);
}

PWStatus MakeAreaDropLines(int16_t i, const Point3D& start) {
  const int16_t s = CategoryIndexY(i);
  uint8_t format[kGridFormatSize];
  if (PWStatus st = Read3DFormat(kMajorGridRecord, 3, s, format, sizeof format)) return st;
  if (!(GetU32LE(format + 32) & kGridLinesFlag)) return kStatusOK;
  SeriesValues3D values(s);
  if (!values.open) return values.status;
  const AxisRecord& category = CurrentView3D().x;
  const int32_t first = category.skipFirst, every = category.skipBetween + 1;
  const int32_t list = NewPointList();
  if (list < 0) return kStatusOutOfMemory;
  PWStatus st = kStatusOK;
  for (int16_t j = 1; j <= Points() && !st; ++j) {
    // With skipFirst 1 and skipBetween 1, points 2, 4, 6 and so on get a line. The test for every
    // <= 0 keeps the remainder from dividing by zero.
    if (j - 1 < first || every <= 0 || (j - 1 - first) % every) continue;
    double v = 0;
    if (!values.Read(CategoryIndexX(j), &v)) continue;
    if (Clips3D()) v = Clamp3D(v);
    const double x = start.x + j - 1;
    // Each line puts two points in the one list, its foot and its top, so the whole set becomes a
    // single object.
    st = Add(x, start.y, start.z);
    if (!st) st = Add(x, start.y, v);
  }
  if (st) {
    ClosePointList();
    return st;
  }
  return MakeChartPolyline(list, format, ChartPartKey{kMajorGridRecord, 3, s}) < 0 ? kStatusOutOfMemory : kStatusOK;
}

PWStatus MakeAreaProfileGridLines(int16_t i, const Point3D& start) {
  return WalkGridTicks(0, 0, false, false, [&](double v, const uint8_t* format, ChartPartKey key) {
    return MakeProfileGridLine(i, start, v, format, key);
  });
}

PWStatus MakeProfileGridLine(int16_t i, const Point3D& start, double level, const uint8_t* format, ChartPartKey key) {
  SeriesValues3D values(CategoryIndexY(i));
  if (!values.open) return values.status;
  // Levels at or above the base are reached by values at least as high; levels under it by values
  // at least as low.
  const bool upward = level >= start.z;
  enum { kReaches = 1, kShort = 2, kMissing = 3, kPastEnd = 4 };
  const int32_t list = NewPointList();
  if (list < 0) return kStatusOutOfMemory;
  // Starting as if after a gap makes a line that is reached at the first point begin right at that
  // point.
  int previous = kMissing;
  double prevValue = 0, prevX = 0, segmentStart = 0;
  PWStatus st = kStatusOK;
  const int16_t P = Points();
  for (int16_t j = 1; j <= P + 1 && !st; ++j) {
    double v = 0;
    int c = kPastEnd;
    if (j <= P) c = !values.Read(CategoryIndexX(j), &v, true) ? kMissing : (upward ? v >= level : v <= level) ? kReaches : kShort;
    const double X = start.x + j - 1;
    if (c == kReaches && previous != kReaches) {
      // Between a short value and a reaching one the line starts at the crossing: for level 5,
      // values 2 and 8 at x 0.5 and 1.5 give 1.0. After a gap it starts at the point itself.
      segmentStart = previous == kShort ? LineParameter3D(v, prevValue, prevX, level) : X;
    } else if (c != kReaches && previous == kReaches) {
      // Before a gap or past the end there is no slope to cross, so the line stops at the last
      // point that reached the level.
      const double end = c == kShort ? LineParameter3D(v, prevValue, prevX, level) : prevX;
      st = Add(segmentStart, start.y, level);
      if (!st) st = Add(end, start.y, level);
    }
    previous = c;
    prevValue = v;
    prevX = X;
  }
  if (st) {
    ClosePointList();
    return st;
  }
  return MakeChartPolyline(list, format, key) < 0 ? kStatusOutOfMemory : kStatusOK;
}

// The first two corners give the range of heights and the last one the far depth; the third is not
// used. Flat walls keep the corners' own x, while sloped strips find x for each level.
PWStatus MakeAreaGridLines(const Point3D& a, const Point3D& b, const Point3D&, const Point3D& d, bool sloped) {
  const double lo = std::min(a.z, b.z), hi = std::max(a.z, b.z);
  return WalkGridTicks(lo, hi, true, true, [&](double v, const uint8_t* format, ChartPartKey key) {
    Point3D from{a.x, a.y, v}, to{d.x, d.y, v};
    if (sloped) {
      // Level ends have no crossing: no line at their height.
      if (a.z == b.z || a.x == b.x) return kStatusOK;
      const double m = (a.z - b.z) / (a.x - b.x);
      // Solves the line through both ends for the level's height. With ends at x 0.5, height 4 and
      // x 1.5, height 8, the slope is 4 and level 6 lies at (6 - 2) / 4 = 1.0.
      from.x = to.x = (v - (b.z - b.x * m)) / m;
    }
    return Make3DLine(from, to, format, key) < 0 ? kStatusOutOfMemory : kStatusOK;
  });
}

PWStatus Default3DAreaRecord(ChartRecordRequest* request) {
  uint8_t* p = static_cast<uint8_t*>(request->buffer);
  const int32_t n = request->length;
  // An id and its negative share the same case here; the request itself keeps the sign for the
  // routines it is passed on to.
  const int16_t id = request->id < 0 ? int16_t(-request->id) : request->id;
  // The buffer is cleared before any field is set, and each field is written only if it fits
  // whole, so a short buffer holds zeros in place of a cut field.
  if (n > 0) std::memset(p, 0, size_t(n));
  switch (id) {
    case 1:
      if (n >= 2) PutU16LE(p, uint16_t(kAreaChartType));
      if (n >= 8) PutU32LE(p + 4, 0x102004);
      return kStatusOK;
    case 2: {
      const PWStatus s = Default3DColumnRecord(request);
      // Must come after the column default, because it replaces the flags that the call may have
      // written.
      if (request->sub == 3 && n >= 36) PutU32LE(p + 32, 0x820000);
      return s;
    }
    case kAreaOptionsRecord:
      // This default is not zero, so a chart without options of its own takes the slab path, a
      // tenth of a slot deep.
      if (n >= kAreaDepthField + 8) PutF64LE(p + kAreaDepthField, 0.1);
      return kStatusOK;
    case 50: {
      const PWStatus s = Default3DChartRecord(request);
      return s < 0 ? kStatusOK : s;
    }
    default: return Default3DChartRecord(request);
  }
}

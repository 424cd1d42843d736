/*
 * Builds arc outlines as Bezier points, shifts a chart object and frees pointer lists; the three
 * jobs do not depend on each other. MakeArcPolygon cuts the sweep into segments, finds each
 * segment's control points on a unit circle as if it began at the top, and has AppendPoint rotate
 * and scale them onto the page. A failure on the way frees the partly filled handle, so the caller
 * gets a complete one or nil.
 */
#include "chart/engine/engine_geometry.h"

#include <algorithm>
#include <cmath>

#include "chart/current_chart.h"
#include "chart/engine/engine_helpers.h"
#include "core/fill_handle.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

constexpr int32_t kArcBlockSize = 256;

struct UV {
  double u, v;
};

// Slopes are compared offset by one, so that a slope that is zero but for rounding (the far
// tangent of a half circle) counts as parallel to the near one, and a tangent whose v component
// is lost in rounding counts as vertical.
bool NearlyZero(double x) { return NearlyEqual(1 + x, 1); }

// Where the tangents of the unit circle at p0 and p1 meet; false when they are parallel.
bool TangentsMeet(UV p0, UV p1, UV* meet) {
  const bool vertical0 = NearlyZero(p0.v), vertical1 = NearlyZero(p1.v);
  if (vertical0 && vertical1) return false;
  // The tangent at (u, v) has slope -u / v, which does not exist where v is 0, hence the separate
  // vertical cases. For (0, 1) and (1, 0) the second is vertical, and the two meet at (1, 1).
  const double m0 = vertical0 ? 0 : -p0.u / p0.v;
  const double m1 = vertical1 ? 0 : -p1.u / p1.v;
  if (vertical0) {
    *meet = {p0.u, p1.v + m1 * (p0.u - p1.u)};
    return true;
  }
  if (vertical1) {
    *meet = {p1.u, p0.v + m0 * (p1.u - p0.u)};
    return true;
  }
  if (NearlyEqual(1 + m0, 1 + m1)) return false;
  const double u = (p1.v - p0.v + m0 * p0.u - m1 * p1.u) / (m0 - m1);
  *meet = {u, p0.v + m0 * (u - p0.u)};
  return true;
}

struct ArcFrame {
  double cx, cy, rx, ry;
};

PWStatus AppendRaw(FillHandleControl* out, int32_t v, int32_t h) {
  uint8_t bytes[8];
  pwbytes::PutU32LE(bytes, uint32_t(v));
  pwbytes::PutU32LE(bytes + 4, uint32_t(h));
  return AppendFillHandle(out, bytes, sizeof bytes) == kStatusOK ? kStatusOK : kStatusChartNoBlock;
}

// A point of the frame rotated to angle t, mapped onto the page.
PWStatus AppendPoint(FillHandleControl* out, const ArcFrame& f, UV p, double t) {
  const double c = std::cos(-t), s = std::sin(-t);
  // v grows downward on the page, so the height is subtracted, and turning by -t runs clockwise:
  // (0, 1) at 90 degrees lands at cx + rx, level with the centre.
  return AppendRaw(out, TruncToInt32(f.cy - f.ry * (p.u * s + p.v * c)),
                   TruncToInt32(f.cx + f.rx * (p.u * c - p.v * s)));
}

}  // namespace

Handle MakeArcPolygon(const LRect* rect, int32_t startAngle, int32_t endAngle,
                      int32_t maximumSegment, PWStatus* status) {
  PWStatus ignored;
  if (!status) status = &ignored;
  *status = kStatusOK;
  if (maximumSegment <= 0) {
    *status = kStatusBadSize;
    return nullptr;
  }
  ArcFrame f;
  f.cx = double(SaturateToInt32((int64_t(rect->left) + rect->right) / 2));
  f.cy = double(SaturateToInt32((int64_t(rect->top) + rect->bottom) / 2));
  f.rx = (double(rect->right) - rect->left) / 2 + 0.5;
  f.ry = (double(rect->bottom) - rect->top) / 2 + 0.5;
  double remaining = (double(endAngle) - startAngle) / kAngleUnitsPerRadian;
  const double maxStep = maximumSegment / kAngleUnitsPerRadian;
  // An empty or negative sweep gives nil while the status stays OK, so only the status tells it
  // from a failure.
  if (!(remaining > 1e-8)) return nullptr;

  FillHandleControl out;
  if (!NewFillHandle(&out, kArcBlockSize)) {
    *status = kStatusChartNoBlock;
    return nullptr;
  }
  double t = startAngle / kAngleUnitsPerRadian;
  PWStatus s = AppendRaw(&out, int32_t(f.cy), int32_t(f.cx));
  if (s == kStatusOK) s = AppendPoint(&out, f, {0, 1}, t);
  while (s == kStatusOK && remaining > 1e-8) {
    const double segment = std::min(remaining, maxStep);
    const UV p0{0, 1};
    const UV p1{std::sin(segment), std::cos(segment)};
    UV meet;
    if (!TangentsMeet(p0, p1, &meet)) {
      s = kStatusArcTangentsParallel;
      break;
    }
    // k is how far each control point lies along the way from its end point to the tangents'
    // meeting point. For 90 degrees it is about 0.555, which puts c1 at (0.555, 1).
    const double k = 0.7229696464355106 - 0.0018625440321630548 * (segment * 180 / M_PI);
    const UV c1{p0.u + k * (meet.u - p0.u), p0.v + k * (meet.v - p0.v)};
    const UV c2{p1.u + k * (meet.u - p1.u), p1.v + k * (meet.v - p1.v)};
    for (UV p : {c1, c2, p1})
      if (s == kStatusOK) s = AppendPoint(&out, f, p, t);
    t += segment;
    // A sweep of 200 degrees with a maximum of 90 runs as 90, 90 and 20. A rest of 1e-8 or less,
    // left by rounding, ends the loop instead of adding a sliver.
    remaining -= segment;
  }
  if (s != kStatusOK) {
    DisposeFillHandle(&out);
    *status = s;
    return nullptr;
  }
  Handle points = TrimFillHandle(&out);
  if (!points) {
    DisposeFillHandle(&out);
    *status = kStatusChartNoBlock;
  }
  return points;
}

PWStatus OffsetObjectRects(int16_t index, int32_t dv, int32_t dh) {
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  if (!r || r->kind == kKindFreeSlot) return kStatusNotFound;
  auto add = [](int32_t a, int32_t d) { return SaturateToInt32(int64_t(a) + d); };
  // The sums are made on copies and saturate, so a coordinate near the int32 limit stops there
  // instead of wrapping round.
  LRect bounds = r->bounds, geometry = r->geometry;
  LPoint origin = r->origin;
  for (LRect* q : {&bounds, &geometry}) {
    q->top = add(q->top, dv);
    q->bottom = add(q->bottom, dv);
    q->left = add(q->left, dh);
    q->right = add(q->right, dh);
  }
  origin.v = add(origin.v, dv);
  origin.h = add(origin.h, dh);
  r->bounds = bounds;
  r->geometry = geometry;
  r->origin = origin;
  return kStatusOK;
}

void DisposePtrList(PtrList* list, OSErr* error) {
  *error = noErr;
  if (list->items) {
    for (int32_t i = 0; i < list->count && *error == noErr; ++i) {
      if (!list->items[i]) continue;
      pwml_DisposePtr(list->items[i]);
      *error = pwml_MemError();
    }
    pwml_DisposePtr(reinterpret_cast<Ptr>(list->items));
    // The first error is kept; the result for the array must not hide it.
    if (*error == noErr) *error = pwml_MemError();
  }
  list->items = nullptr;
  list->count = 0;
}

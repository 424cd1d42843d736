/*
 * Turns n points into 3n Bezier points, unless a smoother is installed, which then handles the
 * whole call. Point i becomes the anchor at index 3i + 1, between its two controls.
 */
#include "objects/freehand_curve_fit.h"

#include <cstring>
#include <vector>

#include "core/status.h"
#include "core/page_point_rect.h"

namespace {
TracedPointsSmoother gSmoother = nullptr;
}  // namespace

TracedPointsSmoother SetTracedPointsSmoother(TracedPointsSmoother smoother) {
  const TracedPointsSmoother old = gSmoother;
  gSmoother = smoother;
  return old;
}

int16_t FitBezierThroughPoints(Handle points, Handle* out) {
  if (gSmoother) return gSmoother(points, out);
  if (!out) return -50;
  *out = nullptr;
  if (!points || !*points) return -50;
  const int32_t count = pwml_GetHandleSize(points) / int32_t(sizeof(LPoint));
  if (count < 2) return -50;
  std::vector<LPoint> p(static_cast<size_t>(count));
  // Working on a copy keeps the input independent of the later handle allocation.
  std::memcpy(p.data(), *points, p.size() * sizeof(LPoint));
  std::vector<LPoint> curve;
  curve.reserve(p.size() * 3);
  for (size_t i = 0; i < p.size(); ++i) {
    // An end point stands in for its missing neighbour, so its outer control falls on the anchor.
    const LPoint before = p[i > 0 ? i - 1 : i], after = p[i + 1 < p.size() ? i + 1 : i];
    // Between anchors at h 0 and 90 the controls lie at 30 and 60.
    curve.push_back(LPoint{p[i].v + (before.v - p[i].v) / 3, p[i].h + (before.h - p[i].h) / 3});
    curve.push_back(p[i]);
    curve.push_back(LPoint{p[i].v + (after.v - p[i].v) / 3, p[i].h + (after.h - p[i].h) / 3});
  }
  Handle h = pwml_NewHandle(Size(curve.size() * sizeof(LPoint)));
  if (!h) return int16_t(kStatusOutOfMemory);
  std::memcpy(*h, curve.data(), curve.size() * sizeof(LPoint));
  *out = h;
  return 0;
}

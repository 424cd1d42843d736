/*
 * Turns a point about a centre in place.
 */
#include "text/styled/rotate_point.h"

#include <cmath>

#include "core/numeric_helpers.h"

LPoint* RotatePoint(LPoint* point, LPoint centre, double sine, double cosine, int16_t angle) {
  if (!point) return point;
  if (angle != 0) {
    const double radians = double(angle) * 3.141592653589793 / 180.0;
    sine = SinClean(radians);
    cosine = CosClean(radians);
  }
  const double dh = double(point->h) - centre.h;
  // Measured upward, against the page's v: at 90 degrees a point 10 right of the centre lands 10
  // below it.
  const double dv = double(centre.v) - point->v;
  point->h = int32_t(double(centre.h) + std::trunc(dh * cosine + dv * sine));
  point->v = int32_t(double(centre.v) - std::trunc(dv * cosine - dh * sine));
  return point;
}

#include "chart/text_box_geometry.h"

#include <cmath>
#include <cstdint>

#include "chart/engine/engine_helpers.h"
#include "objects/text_box_corners.h"
#include "objects/text_object.h"

namespace {

struct Axes {
  double xh, xv;  // the reading direction, unit length
  double yh, yv;  // the height direction, unit height across the reading direction
};

// From the stored corners; a degenerate box reads level and straight down.
Axes BoxAxes(const TextTransformRecord* t) {
  const double uh = double(t->geometryBottomRight.h) - t->geometryTopLeft.h;
  const double uv = double(t->geometryBottomRight.v) - t->geometryTopLeft.v;
  const double length = std::hypot(uh, uv);
  Axes a{1, 0, 0, 1};
  if (length == 0) return a;
  a.xh = uh / length, a.xv = uv / length;
  const double wh = double(t->origin.h) - t->geometryTopLeft.h;
  const double wv = double(t->origin.v) - t->geometryTopLeft.v;
  // The box's height measured square to the reading direction; v grows downwards, so a box
  // whose bottom lies clockwise of its reading direction has a positive height.
  const double across = a.xh * wv - a.xv * wh;
  if (across == 0) {
    a.yh = -a.xv, a.yv = a.xh;
  } else {
    const double height = std::fabs(across);
    a.yh = wh / height, a.yv = wv / height;
  }
  return a;
}

}  // namespace

void ChartTextBoxCorners(TextTransformRecord* t) {
  if (!t) return;
  const LPoint tl = t->geometryTopLeft, tr = t->geometryBottomRight, bl = t->origin;
  t->corners[0] = tl;
  t->corners[1] = tr;
  t->corners[2] = LPoint{SaturateToInt32(int64_t(tr.v) + bl.v - tl.v), SaturateToInt32(int64_t(tr.h) + bl.h - tl.h)};
  t->corners[3] = bl;
}

void ChartTextBoxTransform(TextTransformRecord* t) {
  if (!t) return;
  const Axes a = BoxAxes(t);
  t->a = int32_t(std::lround(a.xh * 256));
  t->b = int32_t(std::lround(a.xv * 256));
  t->c = int32_t(std::lround(a.yh * 256));
  t->d = int32_t(std::lround(a.yv * 256));
  t->offset = t->geometryTopLeft;
}

void InstallTextBoxRoutines() { SetTextBoxRoutines(TextBoxRoutines{ChartTextBoxCorners, ChartTextBoxTransform}); }

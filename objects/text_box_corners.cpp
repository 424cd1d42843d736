/*
 * Keeps the installed text box routines and the output scale, and works out a plain turned
 * rectangle where no routine is installed. Both Compute procedures try their routine first, and
 * otherwise take size and angle from BoxOf.
 */
#include "objects/text_box_corners.h"

#include <cmath>

#include "objects/text_object.h"

namespace {
TextBoxRoutines gRoutines;
double gOutputScale = 1.0;

// The box size and the turn of the stand-in.
void BoxOf(const TextTransformRecord* t, double* w, double* h, double* sine, double* cosine) {
  *w = t->textWidth ? t->textWidth : double(t->geometryBottomRight.h) - t->geometryTopLeft.h;
  *h = t->textHeight ? t->textHeight : double(t->geometryBottomRight.v) - t->geometryTopLeft.v;
  const uint16_t code = t->rotation;
  // Code 130 turns by 30 degrees; codes up to 100 leave the box upright.
  const double radians = code > 100 ? (code - 100) * M_PI / 180.0 : 0.0;
  *sine = std::sin(radians);
  *cosine = std::cos(radians);
}
int32_t Round(double v) { return int32_t(std::lround(v)); }
}  // namespace

TextBoxRoutines SetTextBoxRoutines(const TextBoxRoutines& routines) {
  const TextBoxRoutines old = gRoutines;
  gRoutines = routines;
  return old;
}

void ComputeTextBoxCorners(TextTransformRecord* t) {
  if (!t) return;
  if (gRoutines.corners) return gRoutines.corners(t);
  double w, h, s, c;
  BoxOf(t, &w, &h, &s, &c);
  const LPoint o = t->geometryTopLeft;
  // The corners run top-left, top-right, bottom-right, bottom-left before the turn. At 90 degrees
  // the second one lies w below the first.
  const double xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
  for (int i = 0; i < 4; ++i)
    t->corners[i] = LPoint{o.v + Round(xs[i] * s + ys[i] * c), o.h + Round(xs[i] * c - ys[i] * s)};
}

void ComputeTextBoxTransform(TextTransformRecord* t) {
  if (!t) return;
  if (gRoutines.transform) return gRoutines.transform(t);
  double w, h, s, c;
  BoxOf(t, &w, &h, &s, &c);
  // The matrix is in 1/256ths: no turn gives 256, 0, 0, 256, and 90 degrees gives 0, 256, -256, 0.
  t->a = Round(c * 256), t->b = Round(s * 256), t->c = Round(-s * 256), t->d = Round(c * 256);
  t->offset = t->geometryTopLeft;
}

void SetOutputPointScale(double scale) { gOutputScale = scale > 0 ? scale : 1.0; }
double GetOutputPointScale() { return gOutputScale; }

/*
 * Turns a text or object frame into page coordinates: FrameCorners gives its four outline points,
 * and TextFrameMapping the vectors and origin that place text in it. Both read and write the same
 * RotatedFrame, do not depend on each other and return 0.
 */
#include "chart/engine/rotated_frame.h"

#include "chart/engine/engine_helpers.h"
#include "draw/page_coords.h"

namespace {

int32_t Add(int32_t a, int64_t d) { return SaturateToInt32(int64_t(a) + d); }

// Whole points of a length, at least one so that a thin text never divides by zero.
int32_t WholePoints(int32_t length) {
  const int32_t points = length / 256;
  return points < 1 ? 1 : points;
}

}  // namespace

int16_t FrameCorners(RotatedFrame* f) {
  // An unrotated object uses its box, clockwise from the top left, widened along one direction at
  // most.
  if (f->kind == kFrameKindPlain && f->ofObject) {
    LRect b = f->bounds;
    if (f->growFlags == kFrameGrowVertical) {
      b.top = Add(b.top, -kFrameGrowMargin);
      b.bottom = Add(b.bottom, kFrameGrowMargin);
    } else if (f->growFlags == kFrameGrowHorizontal) {
      b.left = Add(b.left, -kFrameGrowMargin);
      b.right = Add(b.right, kFrameGrowMargin);
    }
    f->corners[0] = {b.top, b.left};
    f->corners[1] = {b.top, b.right};
    f->corners[2] = {b.bottom, b.right};
    f->corners[3] = {b.bottom, b.left};
    return 0;
  }
  f->corners[0] = f->characterEnd;
  f->corners[1] = f->corner;
  f->corners[2] = f->baseEnd;
  // Completes the parallelogram: corner (100, 0), characterEnd (0, 0) and baseEnd (100, 200), as
  // (v, h), give (0, 200).
  f->corners[3] = {Add(f->characterEnd.v, int64_t(f->baseEnd.v) - f->corner.v),
                   Add(f->characterEnd.h, int64_t(f->baseEnd.h) - f->corner.h)};
  if (f->ofObject && (f->objectFlags & kObjRotatedFrame)) {
    const LRect grown{Add(f->bounds.top, -kFrameGrowMargin), Add(f->bounds.left, -kFrameGrowMargin),
                      Add(f->bounds.bottom, kFrameGrowMargin), Add(f->bounds.right, kFrameGrowMargin)};
    // Scaling all four points from the old bounds to the grown ones adds the margin without
    // changing their order.
    for (LPoint& p : f->corners) MapLPt(&p, &f->bounds, &grown);
  }
  return 0;
}

int16_t TextFrameMapping(RotatedFrame* f) {
  const int32_t w = WholePoints(f->textWidth);
  const int32_t h = WholePoints(f->textHeight);
  const int64_t baseH = int64_t(f->baseEnd.h) - f->corner.h, baseV = int64_t(f->baseEnd.v) - f->corner.v;
  const int64_t upH = int64_t(f->characterEnd.h) - f->corner.h;
  const int64_t upV = int64_t(f->characterEnd.v) - f->corner.v;
  // The vectors are page units per whole point of text: a base 5120 long for a width of 2560 gives
  // 5120 / 10 = 512.
  f->baseVector[0] = SaturateToInt32(baseH / w);
  f->baseVector[1] = SaturateToInt32(baseV / w);
  f->upVector[0] = SaturateToInt32(upH / h);
  f->upVector[1] = SaturateToInt32(upV / h);
  // Distance in points from the corner to the baseline: height 2560 and offset 512 give 10 - 2 =
  // 8, so an upV of -2560 puts the origin 2048 above the corner.
  const double rise = h - f->baseLineOffset / 256.0;
  f->origin[0] = TruncToInt32(f->corner.h + rise * (double(upH) / h));
  f->origin[1] = TruncToInt32(f->corner.v + rise * (double(upV) / h));
  return 0;
}

/*
 * Follows the mouse while the button is down, queueing page points and drawing each segment as it
 * is kept. TrackFreehand then trims the queue into a handle, thins it, fits a Bezier curve through
 * the remaining points and makes an object of it. The sample queue is shared by the whole engine,
 * so one drag must end before another starts. Undo is prepared only once the curve exists, just
 * before the object list changes.
 */
#include "objects/freehand.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/fill_handle.h"
#include "core/status.h"
#include "draw/page_coords.h"
#include "objects/object_undo.h"
#include "objects/freehand_curve_fit.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kQueueBlock = 256;
constexpr uint32_t kObjFreehandMade = 0x40000000;

// The engine-wide sample queue.
FillHandleControl gSamples;

// Does no range check, so i must be below the point count.
LPoint PointAt(Handle h, int32_t i) {
  LPoint p;
  std::memcpy(&p, *h + i * int32_t(sizeof(LPoint)), sizeof p);
  return p;
}

// Works in 64 bits because the squares of page distances soon exceed 32 bits.
int64_t SquaredDistance(LPoint a, LPoint b) {
  const int64_t dv = int64_t(a.v) - b.v, dh = int64_t(a.h) - b.h;
  return dv * dv + dh * dh;
}

// Spins until the tick counter changes, which limits the tracking to one drawn segment per tick.
void WaitForTick() {
  const uint32_t t = pwml_TickCount();
  while (pwml_TickCount() == t) {
  }
}

void DrawSegmentTo(GrafPtr port, LPoint p) {
  Point local{};
  LPtToPt(port, p, &local, Point{0, 0});
  WaitForTick();
  pwml_MacLineTo(local.h, local.v);
  ResetDrawingOrigin(port);
}

}  // namespace

int16_t SegmentAngle(LPoint from, LPoint to) {
  // The half circle is 28 * pi = 87.96, so results run from -87 to 87; a quarter turn, 43.98,
  // truncates to 43.
  return int16_t(std::trunc(std::atan2(double(to.v) - from.v, double(to.h) - from.h) * 28.0));
}

int16_t AngleDifference(int16_t a, int16_t b) {
  const int16_t d = int16_t(a - b);
  // 176 stands for the full circle, 2 * pi * 28 = 175.9.
  if (d > 88) return int16_t(176 - d);
  if (d < -88) return int16_t(d + 176);
  return d;
}

// Keeps the first and last points and, at each bend, two more. r is the direction at the last
// bend, k the index of the point kept there, and d0 the previous segment's deviation from r. The
// caller must go on with the returned handle, since the given one may be gone.
Handle SimplifyFreehandPoints(Handle points, int32_t n) {
  if (!points || n <= 6) return points;
  const SInt8 state = pwml_HGetState(points);
  pwml_HLock(points);
  FillHandleControl q;
  bool ok = NewFillHandle(&q, kQueueBlock) != nullptr;
  // After one failed append the later calls do nothing, so the result needs testing only once, at
  // the end.
  auto put = [&](int32_t i) {
    if (!ok) return;
    const LPoint p = PointAt(points, i);
    ok = AppendFillHandle(&q, &p, sizeof p) == 0;
  };
  put(0);
  // Directions run backwards, from each point to the one before it; every segment is measured this
  // way, so the differences stay comparable.
  int16_t r = SegmentAngle(PointAt(points, 1), PointAt(points, 0));
  int16_t d0 = AngleDifference(r, SegmentAngle(PointAt(points, 2), PointAt(points, 1)));
  int32_t k = 0;
  for (int32_t i = 3; i <= n - 2 && ok; ++i) {
    const int16_t a = SegmentAngle(PointAt(points, i), PointAt(points, i - 1));
    const int16_t d = AngleDifference(r, a);
    // A bend is a jump of more than 4 units, about 8 degrees, at least 7 samples past k. With k =
    // 0 and i = 10, points 4 and 9 are kept and 9 becomes the new k.
    if (std::abs(d - d0) > 4 && k < i - 6) {
      put((k + i - 1) / 2);
      put(i - 1);
      r = a;
      k = i - 1;
    }
    d0 = d;
  }
  put(n - 1);
  pwml_HSetState(points, state);
  pwml_DisposeHandle(points);
  if (!ok) {
    DisposeFillHandle(&q);
    return nullptr;
  }
  return TrimFillHandle(&q);
}

int16_t CreateFreehandObject(GrafPtr port, Handle curve) {
  Handle list = GetPortObjectList(port);
  if (!list || !curve || !*curve) return -50;
  // The curve kind's procedure once it registers; until then the default answers for it.
  ObjectProc proc = nullptr;
  if (!ProcFromCode(kKindBezier, &proc)) proc = BaseObjectProc;
  const int16_t index = SetObjectKindAndProc(port, list, kKindBezier, ObjectProcId(proc));
  // On this failure the curve still belongs to the caller, which disposes it.
  if (index < 0) return int16_t(kStatusOutOfMemory);
  ObjectRecord* r = ObjectRecordAt(list, index);
  r->flags |= kObjSelected | kObjFreehandMade;
  // The handle itself is stored, not a copy, so the caller must not dispose it after success.
  r->data = pwbytes::ToSlot(curve);
  // With a zero origin the curve's points are page coordinates as they stand, and the bounds can
  // be taken straight from them.
  r->origin = LPoint{0, 0};
  const int32_t count = pwml_GetHandleSize(curve) / int32_t(sizeof(LPoint));
  // Starts inside out so that the first point sets all four sides.
  LRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t i = 0; i < count; ++i) {
    const LPoint p = PointAt(curve, i);
    bounds.top = std::min(bounds.top, p.v);
    bounds.left = std::min(bounds.left, p.h);
    bounds.bottom = std::max(bounds.bottom, p.v);
    bounds.right = std::max(bounds.right, p.h);
  }
  r = ObjectRecordAt(list, index);
  r->bounds = r->geometry = bounds;
  InvalLRectMargin(port, &bounds);
  return index;
}

int16_t TrackFreehand(GrafPtr port, Point click) {
  if (!port) return 0;
  LPoint last{};
  PtToLPt(port, click, &last);
  if (!NewFillHandle(&gSamples, kQueueBlock)) return int16_t(kStatusOutOfMemory);
  PWStatus status = AppendFillHandle(&gSamples, &last, sizeof last);
  pwml_MoveTo(click.h, click.v);
  int32_t samples = 1;
  Point mouse{};
  LPoint current = last;
  pwml_GetMouse(&mouse);
  PtToLPt(port, mouse, &current);
  while (status == 0 && pwml_StillDown()) {
    // The test is strict: a step of 1536 units squares to 2359296 and is just long enough.
    if (!EqualLPt(current, last) && SquaredDistance(current, last) > kFreehandMinSquaredStep) {
      status = AppendFillHandle(&gSamples, &current, sizeof current);
      ++samples;
      last = current;
      DrawSegmentTo(port, current);
    }
    pwml_GetMouse(&mouse);
    PtToLPt(port, mouse, &current);
  }
  // A click without enough movement leaves one sample and makes no object.
  if (status != 0 || samples <= 1) {
    DisposeFillHandle(&gSamples);
    return 0;
  }
  // The last mouse position is added whatever its distance, so the curve ends where the drag did.
  status = AppendFillHandle(&gSamples, &current, sizeof current);
  if (status != 0) {
    DisposeFillHandle(&gSamples);
    return 0;
  }
  ++samples;
  DrawSegmentTo(port, current);
  Handle sampled = TrimFillHandle(&gSamples);
  // Takes over the sampled list; on nil there is nothing left to free here.
  Handle thinned = SimplifyFreehandPoints(sampled, samples);
  if (!thinned) return 0;
  Handle curve = nullptr;
  const int16_t fit = FitBezierThroughPoints(thinned, &curve);
  pwml_DisposeHandle(thinned);
  if (fit != 0 || !curve) {
    if (curve) pwml_DisposeHandle(curve);
    return 0;
  }
  PrepareObjectUndo(port, kFreehandUndoAction);
  if (CreateFreehandObject(port, curve) < 0) {
    pwml_DisposeHandle(curve);
    return 0;
  }
  return 1;
}

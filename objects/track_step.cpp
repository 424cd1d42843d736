/*
 * Computes tracking steps on a TrackData without drawing. In a corner number bit 1 means bottom
 * and bit 0 right, as QuadrantOfPoint answers it. ApplyTrackStep changes trackedRect alone, while
 * the two constraints write their result to the element's geometry; trackedRect thus keeps
 * following the mouse freely and each constraint starts from unconstrained numbers.
 */
#include "objects/track_step.h"

#include <cstring>

namespace {

ObjectProc gBezierHandleProc = nullptr;

constexpr int32_t kPinMargin = 2304;  // 9 points
constexpr int32_t kPinInset = 1024;   // 4 points

// The lower limit is tested last and wins when the limits cross: Clamp(5, 10, 3) gives 10.
// PinDropPoint meets this when the window is smaller than its margins.
int32_t Clamp(int32_t x, int32_t lo, int32_t hi) {
  if (x > hi) x = hi;
  if (x < lo) x = lo;
  return x;
}

// The geometry sits in a packed record: written by copy, never through a reference.
void SetGeometry(TrackData* td, LRect r) {
  std::memcpy(reinterpret_cast<char*>(&td->element) + offsetof(ObjectRecord, geometry), &r, sizeof r);
}

}  // namespace

// In a rectangle from 0 to 100 both ways, the point v = 20, h = 50 gives 1, as 50 is already
// right. The sums are 64-bit so that large coordinates can't overflow.
int16_t QuadrantOfPoint(LPoint p, LRect r) {
  const int64_t midV = (static_cast<int64_t>(r.top) + r.bottom) / 2;
  const int64_t midH = (static_cast<int64_t>(r.left) + r.right) / 2;
  int16_t q = 0;
  if (p.v >= midV) q += 2;
  if (p.h >= midH) q += 1;
  return q;
}

void SetBezierHandleProc(ObjectProc proc) { gBezierHandleProc = proc; }
bool BezierHandleProcInstalled() { return gBezierHandleProc != nullptr; }

void ApplyTrackStep(TrackData* td) {
  const LPoint cur = td->current;
  const LPoint anc = td->anchor;
  const int32_t dv = cur.v - anc.v;
  const int32_t dh = cur.h - anc.h;
  LRect r = td->trackedRect;
  td->previousRect = r;
  if (td->moving) {
    r.top += dv;
    r.bottom += dv;
    r.left += dh;
    r.right += dh;
  } else {
    // Edges may cross when the mouse passes the opposite corner; the rectangle is not put in order
    // here. Code 4 moves the same edges as 0, and 5 the same as 3.
    switch (td->corner) {
      case 0:
      case 4:
        r.top += dv;
        r.left += dh;
        break;
      case 1:
        r.top += dv;
        r.right += dh;
        break;
      case 2:
        r.bottom += dv;
        r.left += dh;
        break;
      case 3:
      case 5: {
        r.bottom += dv;
        r.right += dh;
        const uint32_t proc = td->element.proc;
        if (gBezierHandleProc != nullptr && proc != 0 && proc == ObjectProcId(gBezierHandleProc)) {
          // With dv = 10 the bottom goes down 10 and the top up 10, which keeps the centre where
          // it was.
          r.top -= dv;
          r.left -= dh;
        }
        break;
      }
      default:
        break;
    }
  }
  td->trackedRect = r;
}

void ConstrainTrackToSquare(TrackData* td) {
  LRect r = td->trackedRect;
  const int32_t height = r.bottom - r.top;
  const int32_t width = r.right - r.left;
  // A tracked rectangle 50 high and 80 wide becomes 50 by 50, measured from the corner opposite
  // the dragged one.
  const int32_t e = height < width ? height : width;
  switch (td->corner) {
    case 0:
      r.top = r.bottom - e;
      r.left = r.right - e;
      break;
    case 1:
      r.top = r.bottom - e;
      r.right = r.left + e;
      break;
    case 2:
      r.left = r.right - e;
      r.bottom = r.top + e;
      break;
    case 3:
      r.bottom = r.top + e;
      r.right = r.left + e;
      break;
    default:
      break;
  }
  SetGeometry(td, r);
}

void ConstrainTrackToProportion(TrackData* td) {
  const LRect tracked = td->trackedRect;
  const LRect start = td->recordAtStart.bounds;
  const double H = static_cast<double>(start.bottom) - start.top;
  const double W = static_cast<double>(start.right) - start.left;
  const double w = static_cast<double>(tracked.right) - tracked.left;
  const double h = static_cast<double>(tracked.bottom) - tracked.top;
  // A flat starting rectangle has no proportion to keep; the divisor would be 0.
  if (H == 0 || W == 0 || td->corner > 3) {
    SetGeometry(td, tracked);
    return;
  }
  // The side with the smaller absolute length sets the scale, and its sign is kept. From a start
  // 100 high and 200 wide, a tracked 150 by 220 gives 150 / 100 = 1.5, hence 150 by 300.
  const double factor = (w < 0 ? -w : w) < (h < 0 ? -h : h) ? w / W : h / H;
  const int32_t height = static_cast<int32_t>(H * factor);
  const int32_t width = static_cast<int32_t>(W * factor);
  LRect r = start;
  switch (td->corner) {
    case 0:
      r.top = start.bottom - height;
      r.left = start.right - width;
      break;
    case 1:
      r.top = start.bottom - height;
      r.right = start.left + width;
      break;
    case 2:
      r.left = start.right - width;
      r.bottom = start.top + height;
      break;
    default:
      r.bottom = start.top + height;
      r.right = start.left + width;
      break;
  }
  SetGeometry(td, r);
}

LPoint PinDropPoint(const TrackData& td, LRect portRect) {
  const LPoint start = td.startPoint;
  const LRect bounds = td.recordAtStart.bounds;
  LPoint cur = td.current;
  // The offset makes the objects' near edge, not the click, land on the limit. With the window's
  // right at 10000, a click at 500 and bounds.left at 300, current is clamped to 10000 - 3328 =
  // 6672 and becomes 6872; the move is then 6372 and the left edge lands at 6672.
  int32_t offH = 0;
  int32_t offV = 0;
  if (cur.h > portRect.right) offH = start.h - bounds.left;
  else if (cur.h < portRect.left) offH = start.h - bounds.right;
  if (cur.v > portRect.bottom) offV = start.v - bounds.top;
  else if (cur.v < portRect.top) offV = start.v - bounds.bottom;
  LRect inner = portRect;
  inner.right -= kPinMargin + kPinInset;
  inner.bottom -= kPinMargin + kPinInset;
  inner.left += kPinInset;
  inner.top += kPinInset;
  cur.h = Clamp(cur.h, inner.left, inner.right) + offH;
  cur.v = Clamp(cur.v, inner.top, inner.bottom) + offV;
  return cur;
}

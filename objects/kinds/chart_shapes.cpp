/*
 * Serves chart shapes whose points sit in a shared pool by copying the record, pointing the copy's
 * data at a handle with the points, and forwarding to the polyline or polygon procedure. Single
 * shapes borrow the shared point buffer for one call. Groups step through the pool with
 * NextGroupPolygon, whose position and handle are file-wide state, so one walk can run at a time
 * and has to reach nil to give its handle back. A nested pass is recognised by its record already
 * holding the lent handle, and goes straight on without lending again.
 */
#include "objects/kinds/chart_shapes.h"

#include "objects/kinds/shape_helpers.h"

#include <cstring>

#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "objects/hit_test.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/point_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

using pwkinds::ElementRecord;

// Owned by the walk: made at its first polygon, refilled for each later one and disposed at its
// end, so a caller must not keep or dispose it.
Handle gGroupPoints = nullptr;
int16_t gGroupLeft = 0;
// An offset and not a pointer, because the pool's block may move between two steps.
int32_t gGroupNext = 0;
int64_t gGroupEnd = 0;

Handle PoolOf(const ObjectRecord* r) {
  return GetSlotPtr<char*>(reinterpret_cast<const uint8_t*>(r) + kPointListPoolField);
}

int32_t ListOffsetOf(const ObjectRecord* r) {
  return GetI32LE(reinterpret_cast<const uint8_t*>(r) + kPointListOffsetField);
}

// Also fit to call when no walk is running; every new walk starts here, which drops one left
// unfinished.
void EndGroupWalk() {
  if (gGroupPoints) pwml_DisposeHandle(gGroupPoints);
  gGroupPoints = nullptr;
  gGroupLeft = 0;
  gGroupNext = 0;
  gGroupEnd = 0;
}

// A record that already holds the points lent for this call: a shadow or inline pass of the
// shape, sent back here. Lending again would release the buffer the outer pass still draws from.
bool HoldsLentPoints(const ObjectRecord* r, Handle lent) {
  // Both handles have to be non-nil, or a record without data would match a buffer that does not
  // exist yet.
  return r && r->data && lent && FromSlot<char*>(r->data) == lent;
}

// Kinds 24 and 25: the points are lent to a copy of the record, so that neither the record's list
// nor a pointer into it has to stay put while the shared buffer is sized.
int16_t LendAndForward(ObjectProc proc, int16_t message, GrafPtr port, void* data) {
  // The message decides what data is: the record itself for drawing, an ElementData for the other
  // messages sent here.
  const ObjectRecord* passed =
      message == kObjMsgDraw ? static_cast<const ObjectRecord*>(data) : ElementRecord(static_cast<ElementData*>(data));
  if (HoldsLentPoints(passed, GetSharedPointBuffer())) return proc(message, port, data);
  if (message == kObjMsgDraw) {
    auto* source = static_cast<ObjectRecord*>(data);
    if (!source) return 0;
    ObjectRecord copy;
    std::memcpy(&copy, source, sizeof copy);
    int16_t result = 0;
    if (LoadPolygonPoints(PoolOf(&copy), &copy) == 1) result = proc(message, port, &copy);
    // Released whether or not the loading succeeded, and after the forwarded call, which still
    // reads the points.
    ReleasePolygonPoints(&copy);
    return result;
  }
  auto* e = static_cast<ElementData*>(data);
  ObjectRecord* source = ElementRecord(e);
  if (!source) return 0;
  ObjectRecord copy;
  std::memcpy(&copy, source, sizeof copy);
  int16_t result = 0;
  if (LoadPolygonPoints(PoolOf(&copy), &copy) == 1) {
    // The element points at the local copy just for this call; the caller's pointer must be back
    // before the copy goes out of scope.
    ObjectRecord* const kept = e->record;
    e->record = &copy;
    result = proc(message, port, e);
    e->record = kept;
  }
  ReleasePolygonPoints(&copy);
  // Only a hit test reports the real answer. The other element messages return 1 even when no
  // points could be loaded.
  if (message == kObjMsgHitTest) return result;
  return 1;
}

int16_t ChartPointsProc(ObjectProc proc, int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
    case kObjMsgHilite:
    case kObjMsgPostScript:
    case kObjMsgHitTest:
    case kObjMsgPDF:
      return LendAndForward(proc, message, port, data);
    default:
      return proc(message, port, data);
  }
}

// Each polygon of the group goes to the polygon kind on its own, in the group's order.
int16_t WalkGroup(int16_t message, GrafPtr port, void* data) {
  ElementData* e = message == kObjMsgDraw ? nullptr : static_cast<ElementData*>(data);
  ObjectRecord* source = e ? ElementRecord(e) : static_cast<ObjectRecord*>(data);
  if (!source) return 0;
  // A pass of one polygon of the walk running: that polygon alone, the walk left as it is.
  if (HoldsLentPoints(source, gGroupPoints)) return PolygonObjectProc(message, port, data);
  ObjectRecord copy;
  std::memcpy(&copy, source, sizeof copy);
  Handle pool = PoolOf(&copy);
  ObjectRecord* const kept = e ? e->record : nullptr;
  // The first call passes the group's offset to start the walk, the later ones pass -1 to go on
  // with it.
  for (Handle h = NextGroupPolygon(pool, ListOffsetOf(&copy)); h; h = NextGroupPolygon(pool, -1)) {
    // Set inside the loop because the walk makes its handle during the first step.
    copy.data = ToSlot(h);
    if (e) {
      e->record = &copy;
      PolygonObjectProc(message, port, e);
    } else {
      PolygonObjectProc(message, port, &copy);
    }
  }
  if (e) e->record = kept;
  return 1;
}

// Tests the click against each polygon's bounding box, not its outline.
int16_t PointInGroup(ElementData* e) {
  ObjectRecord* source = ElementRecord(e);
  if (!source) return 0;
  ObjectRecord copy;
  std::memcpy(&copy, source, sizeof copy);
  const LPoint click = ElementPoint(e);
  Handle pool = PoolOf(&copy);
  int16_t found = 0;
  for (Handle h = NextGroupPolygon(pool, ListOffsetOf(&copy)); h; h = NextGroupPolygon(pool, -1)) {
    if (found) continue;  // the walk runs to its end, which gives the handle back
    const int32_t n = int32_t(pwml_GetHandleSize(h)) / 8;
    if (n <= 0) continue;
    // Starting one unit above and left of the first point keeps the box from being empty: a lone
    // point at v 10, h 20 gives top 9, left 19, bottom 10, right 20.
    LRect box{GetI32LE(*h) - 1, GetI32LE(*h + 4) - 1, GetI32LE(*h), GetI32LE(*h + 4)};
    for (int32_t i = 0; i < n; ++i) {
      const int32_t v = GetI32LE(*h + 8 * i), hh = GetI32LE(*h + 8 * i + 4);
      box.top = std::min(box.top, v);
      box.left = std::min(box.left, hh);
      box.bottom = std::max(box.bottom, v);
      box.right = std::max(box.right, hh);
    }
    // The points are relative to the record's origin, so the box is moved there before it is
    // compared with the click.
    OffsetLRect(&box, copy.origin.h, copy.origin.v);
    if (LPtInLRect(&box, click)) found = 1;
  }
  return found;
}

}  // namespace

Handle NextGroupPolygon(Handle pool, int32_t offset) {
  if (offset >= 0) {
    EndGroupWalk();
    const int64_t extent = PolygonGroupExtent(pool, offset);
    if (extent < 0) return nullptr;
    // The 16-bit polygon count is read at byte 4 of the group header; the first polygon's own
    // header follows the group header.
    gGroupLeft = GetI16LE(*pool + offset + 4);
    gGroupNext = offset + kPolygonGroupHeaderSize;
    gGroupEnd = offset + extent;
  } else if (offset != -1) {
    EndGroupWalk();
    return nullptr;
  }
  while (gGroupLeft > 0) {
    --gGroupLeft;
    // Checked again at each step, as the pool may have been resized or emptied since the last one.
    // A failure ends the whole walk.
    if (!pool || !*pool || gGroupNext + int64_t(kPointListHeaderSize) > gGroupEnd ||
        gGroupEnd > pwml_GetHandleSize(pool))
      break;
    const int32_t count = GetU16LE(*pool + gGroupNext);
    const int32_t at = gGroupNext + kPointListHeaderSize;
    const int32_t bytes = count * kPointListPointSize;
    // Moved on before anything can fail to allocate, so that a continue below skips this one
    // polygon and not the rest.
    gGroupNext = at + bytes;
    if (gGroupNext > gGroupEnd) break;
    if (!gGroupPoints) {
      gGroupPoints = pwml_NewHandle(kSharedGroupPointsInitial);
      if (!gGroupPoints) continue;
    }
    // The pool is locked while the other handle is resized, then gets its earlier lock state back.
    // The error is read first so that restoring the state cannot replace it.
    if (pwml_GetHandleSize(gGroupPoints) != bytes) {
      const SInt8 state = pwml_HGetState(pool);
      pwml_HLock(pool);
      pwml_SetHandleSize(gGroupPoints, bytes);
      const OSErr err = pwml_MemError();
      pwml_HSetState(pool, state);
      if (err != noErr) continue;
    }
    // A polygon without points still returns a handle, of size 0, so callers must check the size
    // and not just for nil.
    if (bytes > 0) std::memcpy(*gGroupPoints, *pool + at, size_t(bytes));
    return gGroupPoints;
  }
  EndGroupWalk();
  return nullptr;
}

Handle GetSharedGroupPoints() { return gGroupPoints; }

int16_t ChartPolylineObjectProc(int16_t message, GrafPtr port, void* data) {
  return ChartPointsProc(PolylineObjectProc, message, port, data);
}

int16_t ChartPolygonObjectProc(int16_t message, GrafPtr port, void* data) {
  return ChartPointsProc(PolygonObjectProc, message, port, data);
}

// The group answers the find-hit message itself from its polygons' boxes; messages not listed
// reach the polygon procedure with the record unchanged.
int16_t ChartPolygonGroupObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
    case kObjMsgHilite:
    case kObjMsgPostScript:
    case kObjMsgPDF:
      return WalkGroup(message, port, data);
    case kObjMsgFindHit:
      return PointInGroup(static_cast<ElementData*>(data));
    default:
      return PolygonObjectProc(message, port, data);
  }
}

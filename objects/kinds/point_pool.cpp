/*
 * Builds point lists and polygon groups by appending bytes to one shared buffer, then hands that
 * buffer over to an object list. The shared state is the buffer and the offset of the list being
 * filled, so one list at a time can take points. ResetPointListPool has to come first; lists are
 * then opened, filled and closed, or copied into a group, and objects are linked to them by
 * offset. Bounds are computed later from the pool stored in the object record, which need not be
 * the one being filled.
 */
#include "objects/kinds/point_pool.h"

#include <algorithm>
#include <vector>

#include "core/fill_handle.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/kinds/chart_curve.h"
#include "objects/kinds/chart_shapes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

namespace {

using namespace pwbytes;

FillHandleControl gPool;
int32_t gOpenOffset = 0;
ChartFrameLookup gChartFrameLookup = nullptr;

// Open means that a whole header fits between the open offset and the pool's end. Setting the
// offset to the end therefore closes the list: with 40 bytes used and the offset at 40, 48 exceeds
// 40.
bool ListIsOpen() {
  return gPool.handle && gOpenOffset >= 0 && gOpenOffset + kPointListHeaderSize <= gPool.used;
}

LPoint PointAt(const uint8_t* points, int32_t i) {
  const uint8_t* p = points + int64_t(i) * kPointListPointSize;
  return LPoint{GetI32LE(p), GetI32LE(p + 4)};
}

void PutPointAt(uint8_t* points, int32_t i, LPoint pt) {
  uint8_t* p = points + int64_t(i) * kPointListPointSize;
  PutU32LE(p, uint32_t(pt.v));
  PutU32LE(p + 4, uint32_t(pt.h));
}

int64_t Magnitude(int64_t x) { return x < 0 ? -x : x; }

// The orientation rule over count points: steps are taken with v growing upwards on the page.
void Orient(uint8_t* points, int32_t n) {
  // Fewer than three points make no turn, so there is nothing to orient.
  if (n < 3) return;
  const LPoint p0 = PointAt(points, 0);
  int32_t i = 1;
  int64_t dh1 = 0, dv1 = 0;
  for (; i < n; ++i) {
    const LPoint p = PointAt(points, i);
    dh1 = int64_t(p.h) - p0.h;
    dv1 = int64_t(p0.v) - p.v;
    // The first side ends at the first point more than 256 units (one point) from the start in
    // either direction, so that tiny steps do not decide the turn.
    if (Magnitude(dh1) > 256 || Magnitude(dv1) > 256) break;
  }
  if (i >= n) return;
  const LPoint pi = PointAt(points, i);
  int64_t cross = 0;
  for (int32_t j = i + 1; j < n && cross == 0; ++j) {
    const LPoint p = PointAt(points, j);
    const int64_t dh2 = int64_t(p.h) - pi.h, dv2 = int64_t(pi.v) - p.v;
    // Points close to the end of the first side are passed over, and the loop goes on past
    // collinear ones, whose cross product is 0.
    if (Magnitude(dh2) < 256 && Magnitude(dv2) < 256) continue;
    cross = dh1 * dv2 - dh2 * dv1;
  }
  // A positive cross product is a counter-clockwise turn. For (v, h) points (0,0), (1000,0),
  // (1000,1000) the steps are (dh, dv) = (0,-1000) and (1000,0), giving 0*0 - 1000*(-1000) =
  // 1,000,000, so the list is reversed; (0,0), (0,1000), (1000,1000) gives -1,000,000 and stays.
  if (cross <= 0) return;
  for (int32_t a = 0, b = n - 1; a < b; ++a, --b) {
    const LPoint pa = PointAt(points, a);
    PutPointAt(points, a, PointAt(points, b));
    PutPointAt(points, b, pa);
  }
}

}  // namespace

Handle ReleasePointListPool() {
  if (!gPool.handle) return nullptr;
  Handle pool = TrimFillHandle(&gPool);
  // A failed trim still hands the pool over whole: it belongs to an object list.
  if (!pool) pool = gPool.handle;
  // Only the control is cleared; the block itself is not disposed, since the caller or the linked
  // records still use it.
  gPool = FillHandleControl{};
  gOpenOffset = 0;
  return pool;
}

Handle ResetPointListPool() {
  ReleasePointListPool();
  // ReleasePointListPool returns early when there is no pool and then leaves the offset alone, so
  // it is zeroed here as well.
  gOpenOffset = 0;
  return NewFillHandle(&gPool, kPointPoolBlockSize);
}

Handle CurrentPointListPool() { return gPool.handle; }

int32_t NewPointList() {
  if (!gPool.handle) return -1;
  const uint8_t header[kPointListHeaderSize] = {};
  // Read before the append moves the end: with 40 bytes used the list is at 40 and its first point
  // at 48.
  const int32_t offset = gPool.used;
  if (AppendFillHandle(&gPool, header, sizeof header) != kStatusOK) return -1;
  gOpenOffset = offset;
  return offset;
}

int16_t AddPointToList(LPoint point) {
  if (MemoryIsLow()) return -1;
  if (!ListIsOpen()) return -1;
  // One more would wrap the 16-bit count and lose the list's points.
  if (GetU16LE(*gPool.handle + gOpenOffset) == UINT16_MAX) return -1;
  uint8_t bytes[kPointListPointSize];
  PutU32LE(bytes, uint32_t(point.v));
  PutU32LE(bytes + 4, uint32_t(point.h));
  if (AppendFillHandle(&gPool, bytes, sizeof bytes) != kStatusOK) return -1;
  // The address is worked out again because the append may have moved the block. The count rises
  // only after the point is stored, so a failed append leaves the list consistent.
  Ptr count = *gPool.handle + gOpenOffset;
  PutU16LE(count, uint16_t(GetU16LE(count) + 1));
  return 0;
}

uint16_t ClosePointList() {
  const uint16_t count = ListIsOpen() ? GetU16LE(*gPool.handle + gOpenOffset) : 0;
  gOpenOffset = gPool.used;
  return count;
}

int32_t NewPolygonGroup() {
  if (!gPool.handle) return -1;
  uint8_t header[kPolygonGroupHeaderSize];
  // The size counts the header itself, so an empty group already holds 8.
  PutU32LE(header, uint32_t(kPolygonGroupHeaderSize));
  PutU32LE(header + 4, 0);
  const int32_t offset = gPool.used;
  if (AppendFillHandle(&gPool, header, sizeof header) != kStatusOK) return -1;
  gOpenOffset = gPool.used;
  return offset;
}

// The group must be the last thing in the pool, because its lists have to follow it back to back
// and the copy goes to the pool's end. That order is not checked here, only that the group's
// header lies inside the pool.
int16_t AddPolygonToGroup(PointList* list, int32_t groupOffset) {
  if (!gPool.handle || !list || groupOffset < 0 || groupOffset + kPolygonGroupHeaderSize > gPool.used) return -1;
  OrientPointList(list);
  const auto* bytes = reinterpret_cast<const uint8_t*>(list);
  const int32_t length = kPointListHeaderSize + int32_t(GetU16LE(bytes)) * kPointListPointSize;
  // The caller's list may sit in a block that growing the pool moves: it is copied out first.
  std::vector<uint8_t> copy(bytes, bytes + length);
  if (AppendFillHandle(&gPool, copy.data(), length) != kStatusOK) return -1;
  Ptr group = *gPool.handle + groupOffset;
  // A first list of three points takes 8 + 3*8 = 32 bytes, so the group's size goes from 8 to 40
  // and its count from 0 to 1.
  PutU32LE(group, uint32_t(GetI32LE(group) + length));
  PutU32LE(group + 4, uint32_t(GetI32LE(group + 4) + 1));
  gOpenOffset = gPool.used;
  return 0;
}

int64_t PointListExtent(Handle pool, int32_t offset) {
  if (!pool || !*pool || offset < 0) return -1;
  const int64_t size = pwml_GetHandleSize(pool);
  // The sum is made in 64 bits so that a large offset cannot wrap and pass the test.
  if (offset + int64_t(kPointListHeaderSize) > size) return -1;
  const int64_t length = kPointListHeaderSize + int64_t(GetU16LE(*pool + offset)) * kPointListPointSize;
  return offset + length <= size ? length : -1;
}

int64_t PolygonGroupExtent(Handle pool, int32_t offset) {
  if (!pool || !*pool || offset < 0) return -1;
  const int64_t size = pwml_GetHandleSize(pool);
  if (offset + int64_t(kPolygonGroupHeaderSize) > size) return -1;
  const int64_t length = GetI32LE(*pool + offset);
  const int32_t count = GetI32LE(*pool + offset + 4);
  if (length < kPolygonGroupHeaderSize || offset + length > size || count < 0) return -1;
  int64_t at = kPolygonGroupHeaderSize;
  for (int32_t k = 0; k < count; ++k) {
    // Each list's header must fit before its count is read, since that count decides where the
    // next list starts. Bytes left over after the last list are accepted, and the stored size is
    // the answer.
    if (at + kPointListHeaderSize > length) return -1;
    at += kPointListHeaderSize + int64_t(GetU16LE(*pool + offset + at)) * kPointListPointSize;
    if (at > length) return -1;
  }
  return length;
}

int32_t CopyPointListToPool(int16_t kind, Handle sourcePool, int32_t sourceOffset) {
  if (MemoryIsLow() || !gPool.handle) return -1;
  int64_t length = -1;
  if (kind == kKindChartPolyline || kind == kKindChartPolygon || kind == kKindChartCurve)
    length = PointListExtent(sourcePool, sourceOffset);
  else if (kind == kKindChartPolygonGroup)
    length = PolygonGroupExtent(sourcePool, sourceOffset);
  else
    return -1;
  if (length < 0) return -1;
  const int32_t offset = gPool.used;
  // The handle's state is saved and put back, so a pool that was locked before the call stays
  // locked after it.
  const SInt8 state = pwml_HGetState(sourcePool);
  pwml_HLock(sourcePool);
  // The bytes go over unchanged: neither a list nor a group stores its own position, so nothing
  // needs adjusting at the new offset.
  const PWStatus status = AppendFillHandleFrom(&gPool, sourcePool, sourceOffset, int32_t(length));
  pwml_HSetState(sourcePool, state);
  if (status != kStatusOK) return -1;
  gOpenOffset = gPool.used;
  return offset;
}

void OrientPointList(PointList* list) {
  if (!list) return;
  auto* bytes = reinterpret_cast<uint8_t*>(list);
  Orient(bytes + kPointListHeaderSize, GetU16LE(bytes));
}

void OrientPackedPointList(PackedPointList* list) {
  if (!list) return;
  auto* bytes = reinterpret_cast<uint8_t*>(list);
  // The same rule as for a pool list, but the points start at byte 2 instead of byte 8.
  Orient(bytes + kPackedPointListHeaderSize, GetU16LE(bytes));
}

void ClampLPoint(LPoint* point) {
  point->v = std::clamp(point->v, -kPointCoordinateLimit, kPointCoordinateLimit);
  point->h = std::clamp(point->h, -kPointCoordinateLimit, kPointCoordinateLimit);
}

void SetChartFrameLookup(ChartFrameLookup lookup) { gChartFrameLookup = lookup; }
bool ChartFrameLookupInstalled() { return gChartFrameLookup != nullptr; }

// Stores the pool being filled at the time of the call, so it must run before that pool is
// released or reset. The flags are added to those the record has; none is cleared.
void LinkPointListObject(Handle objectList, int16_t index, int32_t offset, uint32_t flags) {
  ObjectRecord* r = ObjectRecordAt(objectList, index);
  if (!r) return;
  pwbytes::PutU32LE(reinterpret_cast<char*>(r) + kPointListOffsetField, uint32_t(offset));
  pwbytes::PutSlot(reinterpret_cast<char*>(r) + kPointListPoolField, gPool.handle);
  r->flags |= kObjPointPoolLink | flags;
}

void ComputePointListBounds(Handle objectList, int16_t index) {
  ObjectRecord* object = ObjectRecordAt(objectList, index);
  if (!object) return;
  LRect box{};
  if ((object->flags & kObjFramedByChart) && gChartFrameLookup && gChartFrameLookup(&box)) {
    // The record is looked up again because its block may move while the callback runs.
    object = ObjectRecordAt(objectList, index);
    object->geometry = box;
    object->bounds = box;
    return;
  }
  Handle pool = GetSlotPtr<char*>(reinterpret_cast<Ptr>(object) + kPointListPoolField);
  const int32_t offset = GetI32LE(reinterpret_cast<Ptr>(object) + kPointListOffsetField);
  // A group's lists follow its header back to back; a single list is a group of one.
  const bool group = object->kind == kKindChartPolygonGroup;
  // A list that runs past its pool is damaged: nothing of it is trusted.
  if (!IsValidHandle(pool) || (group ? PolygonGroupExtent(pool, offset) : PointListExtent(pool, offset)) < 0) return;
  const int32_t lists = group ? GetI32LE(*pool + offset + 4) : 1;
  int64_t at = offset + (group ? kPolygonGroupHeaderSize : 0);
  bool any = false;
  for (int32_t k = 0; k < lists; ++k) {
    const Ptr list = *pool + at;
    const uint16_t count = GetU16LE(list);
    at += kPointListHeaderSize + int64_t(count) * kPointListPointSize;
    // An empty list starts at -1 and adds nothing to the box.
    for (int32_t i = count - 1; i >= 0; --i) {
      const Ptr p = list + kPointListHeaderSize + i * kPointListPointSize;
      LPoint pt{GetI32LE(p), GetI32LE(p + 4)};
      ClampLPoint(&pt);
      if (!any) {
        // The first point sets all four sides; growing the zero box instead would always take in
        // the object's origin.
        box = {pt.v, pt.h, pt.v, pt.h};
        any = true;
      } else {
        box.top = std::min(box.top, pt.v);
        box.bottom = std::max(box.bottom, pt.v);
        box.left = std::min(box.left, pt.h);
        box.right = std::max(box.right, pt.h);
      }
    }
  }
  if (!any) return;
  const LPoint origin = object->origin;
  // Points are relative to the origin, the rectangles are not: h from 256 to 1024 with an origin h
  // of 512 gives left 768 and right 1536.
  box.top += origin.v;
  box.bottom += origin.v;
  box.left += origin.h;
  box.right += origin.h;
  NormalizeLRect(&box);
  object->geometry = box;
  object->bounds = box;
}

// CopyPointListToPool accepts these same four kinds, so a kind added here needs a branch there
// too, and one in ComputePointListBounds if it holds several lists.
void InstallPointPoolKindProcs() {
  RegisterObjectKindProc(kKindChartPolyline, ChartPolylineObjectProc);
  RegisterObjectKindProc(kKindChartPolygon, ChartPolygonObjectProc);
  RegisterObjectKindProc(kKindChartCurve, ChartCurveObjectProc);
  RegisterObjectKindProc(kKindChartPolygonGroup, ChartPolygonGroupObjectProc);
}

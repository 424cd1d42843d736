#include "objects/kinds/point_pool.h"

#include <algorithm>

#include "core/fill_handle.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

namespace {

using namespace pwbytes;

FillHandleControl gPool;
int32_t gOpenOffset = 0;
ChartFrameLookup gChartFrameLookup = nullptr;

bool ListIsOpen() {
  return gPool.handle && gOpenOffset >= 0 && gOpenOffset + kPointListHeaderSize <= gPool.used;
}

}  // namespace

Handle ReleasePointListPool() {
  if (!gPool.handle) return nullptr;
  Handle pool = TrimFillHandle(&gPool);
  // A failed trim still hands the pool over whole: it belongs to an object list.
  if (!pool) pool = gPool.handle;
  gPool = FillHandleControl{};
  gOpenOffset = 0;
  return pool;
}

Handle ResetPointListPool() {
  ReleasePointListPool();
  gOpenOffset = 0;
  return NewFillHandle(&gPool, kPointPoolBlockSize);
}

Handle CurrentPointListPool() { return gPool.handle; }

int32_t NewPointList() {
  if (!gPool.handle) return -1;
  const uint8_t header[kPointListHeaderSize] = {};
  const int32_t offset = gPool.used;
  if (AppendFillHandle(&gPool, header, sizeof header) != kStatusOK) return -1;
  gOpenOffset = offset;
  return offset;
}

int16_t AddPointToList(LPoint point) {
  if (MemoryIsLow()) return -1;
  if (!ListIsOpen()) return -1;
  uint8_t bytes[kPointListPointSize];
  PutU32LE(bytes, uint32_t(point.v));
  PutU32LE(bytes + 4, uint32_t(point.h));
  if (AppendFillHandle(&gPool, bytes, sizeof bytes) != kStatusOK) return -1;
  Ptr count = *gPool.handle + gOpenOffset;
  PutU16LE(count, uint16_t(GetU16LE(count) + 1));
  return 0;
}

uint16_t ClosePointList() {
  const uint16_t count = ListIsOpen() ? GetU16LE(*gPool.handle + gOpenOffset) : 0;
  gOpenOffset = gPool.used;
  return count;
}

void ClampLPoint(LPoint* point) {
  point->v = std::clamp(point->v, -kPointCoordinateLimit, kPointCoordinateLimit);
  point->h = std::clamp(point->h, -kPointCoordinateLimit, kPointCoordinateLimit);
}

void SetChartFrameLookup(ChartFrameLookup lookup) { gChartFrameLookup = lookup; }

void ComputePointListBounds(Handle objectList, int16_t index) {
  ObjectRecord* object = ObjectRecordAt(objectList, index);
  if (!object) return;
  LRect box{};
  if ((object->flags & kObjFramedByChart) && gChartFrameLookup && gChartFrameLookup(&box)) {
    object = ObjectRecordAt(objectList, index);
    object->geometry = box;
    object->bounds = box;
    return;
  }
  Handle pool = GetSlotPtr<char*>(reinterpret_cast<Ptr>(object) + kPointListPoolField);
  const int32_t offset = GetI32LE(reinterpret_cast<Ptr>(object) + kPointListOffsetField);
  if (!IsValidHandle(pool) || offset < 0) return;
  const int64_t size = pwml_GetHandleSize(pool);
  if (offset + int64_t(kPointListHeaderSize) > size) return;
  const Ptr list = *pool + offset;
  const uint16_t count = GetU16LE(list);
  // A list that runs past its pool is damaged: nothing of it is trusted.
  if (count == 0 || offset + kPointListHeaderSize + int64_t(count) * kPointListPointSize > size)
    return;
  for (int32_t i = count - 1; i >= 0; --i) {
    const Ptr p = list + kPointListHeaderSize + i * kPointListPointSize;
    LPoint pt{GetI32LE(p), GetI32LE(p + 4)};
    ClampLPoint(&pt);
    if (i == count - 1) {
      box = {pt.v, pt.h, pt.v, pt.h};
    } else {
      box.top = std::min(box.top, pt.v);
      box.bottom = std::max(box.bottom, pt.v);
      box.left = std::min(box.left, pt.h);
      box.right = std::max(box.right, pt.h);
    }
  }
  const LPoint origin = object->origin;
  box.top += origin.v;
  box.bottom += origin.v;
  box.left += origin.h;
  box.right += origin.h;
  NormalizeLRect(&box);
  object->geometry = box;
  object->bounds = box;
}

void InstallPointPoolKindProcs() {
  for (int16_t kind : {kKindChartPolyline, kKindChartPolygon, kKindChartCurve,
                       kKindChartPolygonGroup})
    RegisterObjectKindProc(kind, BaseObjectProc);
}

/*
 * Collects points in a growing buffer, tracks their bounding box, and hands out a copy with the
 * size and box filled in. The header goes in first as a placeholder, because both are known only
 * at the end. Buffer, box and unit count are shared state, so a new build discards the one before
 * it.
 */
#include "objects/polygon_build.h"

#include <algorithm>

#include "core/fill_handle.h"
#include "core/utilities.h"
#include "platform/bytes.h"

namespace {

FillHandleControl gBuffer;
Rect gBox{};
int32_t gUnits = 0;  // the header counts as three

constexpr int32_t kHeaderUnits = 3;
constexpr int32_t kMostUnits = kHeaderUnits + kPolygonBuildMaxPoints;

}  // namespace

void InitPolygonBuilder() {
  if (!gBuffer.handle) NewFillHandle(&gBuffer, kPolygonBuildBlockSize);
}

void BeginPolygonBuild() {
  InitPolygonBuilder();
  // A build left unfinished is dropped.
  ResetFillHandle(&gBuffer);
  uint8_t header[kPolygonHeaderSize] = {};
  pwbytes::PutU16LE(header, uint16_t(kPolygonHeaderSize));
  AppendFillHandle(&gBuffer, header, sizeof header);
  // The box starts inside out, so the first point added pulls the edges onto itself.
  gBox = Rect{INT16_MAX, INT16_MAX, -INT16_MAX, -INT16_MAX};
  gUnits = kHeaderUnits;
}

void AddPolygonBuildPoint(Point pt) {
  gBox.left = std::min(gBox.left, pt.h);
  gBox.right = std::max(gBox.right, pt.h);
  gBox.top = std::min(gBox.top, pt.v);
  gBox.bottom = std::max(gBox.bottom, pt.v);
  // Counting goes on past the limit but storing stops. At 8189 points the size is 10 + 4 * 8189 =
  // 32766, which still fits the signed size word.
  if (++gUnits > kMostUnits) return;
  uint8_t bytes[4];
  pwbytes::PutU16LE(bytes, uint16_t(pt.v));
  pwbytes::PutU16LE(bytes + 2, uint16_t(pt.h));
  AppendFillHandle(&gBuffer, bytes, sizeof bytes);
}

Handle EndPolygonBuild() {
  Handle polygon = nullptr;
  // The caller gets its own copy, so emptying the buffer below does not touch the finished
  // polygon.
  if (gBuffer.handle && gBuffer.used >= kPolygonHeaderSize && TrimFillHandle(&gBuffer))
    polygon = CopyHandle(gBuffer.handle);
  ResetFillHandle(&gBuffer);
  if (!polygon) return nullptr;
  Ptr p = *polygon;
  pwbytes::PutU16LE(p, uint16_t(pwml_GetHandleSize(polygon)));
  pwbytes::PutU16LE(p + 2, uint16_t(gBox.top));
  pwbytes::PutU16LE(p + 4, uint16_t(gBox.left));
  pwbytes::PutU16LE(p + 6, uint16_t(gBox.bottom));
  pwbytes::PutU16LE(p + 8, uint16_t(gBox.right));
  return polygon;
}

void DisposePolygonHandle(Handle polygon) {
  if (polygon) DisposeHandleChecked(polygon);
}

int16_t PolygonPointCount(Handle polygon) {
  if (!polygon || !*polygon || pwml_GetHandleSize(polygon) < kPolygonHeaderSize) return 0;
  // The smaller of the stored size and the real handle size counts, so a size word that is too
  // large cannot lead past the block. A size of 22 gives (22 - 10) / 4 = 3 points.
  const int32_t size = std::min<int32_t>(pwbytes::GetI16LE(*polygon), int32_t(pwml_GetHandleSize(polygon)));
  return size < kPolygonHeaderSize ? int16_t(0) : int16_t((size - kPolygonHeaderSize) / 4);
}

const Point* PolygonPoints(Handle polygon) {
  return PolygonPointCount(polygon) > 0 ? reinterpret_cast<const Point*>(*polygon + kPolygonHeaderSize) : nullptr;
}

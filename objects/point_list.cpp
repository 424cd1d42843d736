/*
 * Copies a polygon's points out of a larger block into one shared handle, names that handle in the
 * object's data field, and tests or draws point lists in pixels. A loan runs from
 * LoadPolygonPoints to ReleasePolygonPoints; a second load in between overwrites the first
 * object's points, since both records name the same handle. Hit tests and paths work on a copy of
 * the list, so they do not depend on its block staying in place.
 */
#include "objects/point_list.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/numeric_helpers.h"
#include "core/status.h"
#include "objects/gdiplus_objects.h"
#include "draw/page_coords.h"
#include "objects/hit_test.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using pwgdiplus::GraphicsPath;
using pwgdiplus::PointF;

namespace {

Handle gSharedPoints = nullptr;
int32_t gSharedPointsGeneration = 0;  // the Memory Manager start it was made under

constexpr int32_t kNoFillByte = 67;  // record byte inside the attribute block

// A nil or empty handle gives an empty list, and bytes after the last whole point are ignored: 20
// bytes give 2 points.
std::vector<LPoint> ReadPoints(Handle points) {
  std::vector<LPoint> out;
  if (!points || !*points) return out;
  const int32_t count = pwml_GetHandleSize(points) / int32_t(sizeof(LPoint));
  out.resize(size_t(std::max(count, 0)));
  if (!out.empty()) std::memcpy(out.data(), *points, out.size() * sizeof(LPoint));
  return out;
}

// Lends the count points after the 8-byte header at offset; the list must lie inside the block.
int16_t LendPoints(Handle block, int32_t offset, ObjectRecord* object) {
  if (!block || !*block || offset < 0 || !object) return 0;
  const int64_t size = pwml_GetHandleSize(block);
  // The header must fit before its count can be read, and the 64-bit sum keeps a large offset from
  // wrapping. At offset 16 a count of 3 needs 16 + 8 + 24 = 48 bytes.
  if (offset + int64_t(8) > size) return 0;
  const uint16_t count = pwbytes::GetU16LE(*block + offset);
  if (offset + 8 + int64_t(count) * 8 > size) return 0;
  // A buffer of an earlier start of the Memory Manager, or one the heap no longer holds, is made
  // again: sizing it would leave it without a block, and the copy below would write through nil.
  if (gSharedPoints && (gSharedPointsGeneration != pwml_HeapGeneration() || !pwml_IsHandleValid(gSharedPoints)))
    gSharedPoints = nullptr;
  if (!gSharedPoints) {
    gSharedPoints = pwml_NewHandle(0);
    if (!gSharedPoints) return int16_t(kStatusOutOfMemory);
    // Recorded with the new handle, so a later start of the Memory Manager is noticed at the next
    // loan.
    gSharedPointsGeneration = pwml_HeapGeneration();
  }
  pwml_SetHandleSize(gSharedPoints, Size(count) * 8);
  if (pwml_MemError() != noErr) return int16_t(kStatusOutOfMemory);
  // The block is dereferenced again here because sizing the shared buffer may have moved it.
  if (count > 0) std::memcpy(*gSharedPoints, *block + offset + 8, size_t(count) * 8);
  object->data = pwbytes::ToSlot(gSharedPoints);
  return 1;
}

}  // namespace

// The holder's offset counts from the start of the block in the object's data2 field; zero or a
// negative value means there is no list.
int16_t LoadPolygonPoints(const int32_t* offsetHolder, ObjectRecord* object) {
  if (!offsetHolder || !object || *offsetHolder <= 0) return 0;
  return LendPoints(pwbytes::FromSlot<char*>(object->data2), *offsetHolder, object);
}

int16_t LoadPolygonPoints(Handle pool, ObjectRecord* object) {
  if (!object) return 0;
  const int32_t offset = pwbytes::GetI32LE(reinterpret_cast<const uint8_t*>(object) + kPointListOffsetField);
  return LendPoints(pool, offset, object);
}

// Shrinks the buffer instead of disposing it, so the next loan reuses the handle. The object's
// data field is cleared because the next loan fills the same handle with other points.
void ReleasePolygonPoints(ObjectRecord* object) {
  if (gSharedPoints) pwml_SetHandleSize(gSharedPoints, kSharedPointBufferIdle);
  if (object) object->data = 0;
}

Handle GetSharedPointBuffer() { return gSharedPoints; }

void DisposeSharedPointBuffer() {
  if (gSharedPoints) pwml_DisposeHandle(gSharedPoints);
  gSharedPoints = nullptr;
}

bool IsPointNearPoint(GrafPtr port, LPoint a, LPoint b) {
  Point pa{}, pb{};
  LPtToPt(port, a, &pa, gDrawingOrigin);
  LPtToPt(port, b, &pb, gDrawingOrigin);
  // The box around b is half open, 12 pixels on a side: with pb.h at 100, a.h hits from 94 to 105
  // and misses at 106.
  return pa.h >= pb.h - 6 && pa.h < pb.h + 6 && pa.v >= pb.v - 6 && pa.v < pb.v + 6;
}

int16_t FindPolygonPointHit(GrafPtr port, Handle points, int32_t dv, int32_t dh, LPoint click,
                            int16_t anchorsOnly, const ObjectRecord* object) {
  // A rotation field above 100 holds the angle plus 100. The click is turned back by that angle,
  // 145 giving -45, so it can be compared with the unrotated points; the centre is the one
  // GetRotationCentre currently gives.
  if (object && object->rotation > 100)
    RotatePoint(&click, GetRotationCentre(), 0, 1, int16_t(-(object->rotation - 100)));
  const std::vector<LPoint> all = ReadPoints(points);
  for (size_t i = 0; i < all.size(); ++i) {
    if (anchorsOnly && i % 3 != 1) continue;
    // The answer counts within the whole list even when only anchors are tested: a hit on the
    // second anchor, index 4, answers 5.
    if (IsPointNearPoint(port, click, LPoint{all[i].v + dv, all[i].h + dh})) return int16_t(1 + i);
  }
  return 0;
}

GraphicsPath* MakePolygonPath(GrafPtr port, Handle points, int32_t dv, int32_t dh, int16_t anchorsOnly,
                              const ObjectRecord* object) {
  const std::vector<LPoint> all = ReadPoints(points);
  std::vector<PointF> device;
  for (size_t i = 0; i < all.size(); ++i) {
    if (anchorsOnly && i % 3 != 1) continue;
    Point p{};
    LPtToPt(port, LPoint{all[i].v + dv, all[i].h + dh}, &p, gDrawingOrigin);
    device.emplace_back(float(p.h), float(p.v));
  }
  if (device.empty()) return nullptr;
  auto* path = new GraphicsPath(pwgdiplus::FillModeAlternate);
  // AddLines needs at least two points, so a single one becomes a line of no length.
  if (device.size() == 1)
    path->AddLine(device[0].X, device[0].Y, device[0].X, device[0].Y);
  else
    path->AddLines(device.data(), int(device.size()));
  if (object) pwdraw::RotatePathForObject(object, path);
  return path;
}

void FillObjectPolygonGdip(pwgdiplus::Graphics* graphics, GrafPtr port, const ObjectRecord* object) {
  if (!graphics || !object) return;
  if (reinterpret_cast<const uint8_t*>(object)[kNoFillByte] == 1) return;
  // The outline: the geometry's corners turned about its centre by the rotation angle.
  const LRect& g = object->geometry;
  LPoint corners[4] = {{g.top, g.left}, {g.top, g.right}, {g.bottom, g.right}, {g.bottom, g.left}};
  const LPoint centre{g.top + (g.bottom - g.top) / 2, g.left + (g.right - g.left) / 2};
  const int16_t angle = object->rotation > 100 ? int16_t(object->rotation - 100) : 0;
  PointF points[4];
  for (int i = 0; i < 4; ++i) {
    // Corners are turned in page units and only then converted, so rounding to pixels comes after
    // the rotation.
    if (angle) RotatePoint(&corners[i], centre, 0, 1, angle);
    Point p{};
    LPtToPt(port, corners[i], &p, gDrawingOrigin);
    points[i] = PointF(float(p.h), float(p.v));
  }
  GraphicsPath path(pwgdiplus::FillModeAlternate);
  path.AddPolygon(points, 4);
  pwgdiplus::RectF rect;
  // The brush is built on the unrotated bounds, while the path it fills is rotated.
  LRectToRectF(port, &object->geometry, &rect, gDrawingOrigin);
  pwgdiplus::Brush* brush = pwdraw::NewFillGdipBrush(pwdraw::GetDocColorTableForPort(port), object, &rect, 0);
  if (brush) graphics->FillPath(brush, &path);
  delete brush;
}

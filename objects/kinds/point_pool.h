#pragma once
// The point list pool: one growable buffer that holds the point lists of the shape objects a
// chart builds (kinds 24 to 26 and 35), so that an object keeps only the byte offset of its
// list. A list is a 16-bit count, six zero bytes, then (v, h) LPoints relative to the owning
// object's origin. The pool is filled for one object list at a time, on the main thread.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kPointPoolBlockSize = 4096;
inline constexpr int32_t kPointListHeaderSize = 8;
inline constexpr int32_t kPointListPointSize = 8;
// Object record fields of a pool-based shape.
inline constexpr int32_t kPointListOffsetField = 100;  // int32 offset of the list in the pool
inline constexpr int32_t kPointListPoolField = 104;    // slot of the pool handle
// Framed by its chart: the bounds are the chart's frame.
inline constexpr uint32_t kObjFramedByChart = 0x200000;
inline constexpr int32_t kPointCoordinateLimit = 8192000;  // 32000 points
inline constexpr int32_t kPolygonGroupHeaderSize = 8;
inline constexpr int32_t kPackedPointListHeaderSize = 2;

// The stored layouts, little-endian: a list is its header then count LPoints; a group its header
// then that many lists back to back; a packed list (documents before format 50) a bare count then
// the points. Read and written through platform/bytes.h, never through their fields in place.
#pragma pack(push, 1)
struct PointList {
  uint16_t count;
  uint8_t reserved[6];
};
struct PolygonGroup {
  int32_t size;  // this header included
  int32_t count;
};
struct PackedPointList {
  uint16_t count;
};
#pragma pack(pop)
static_assert(sizeof(PointList) == kPointListHeaderSize && sizeof(PolygonGroup) == kPolygonGroupHeaderSize &&
              sizeof(PackedPointList) == kPackedPointListHeaderSize);

// Forgets the pool being filled (it belongs to an object list by now) and starts a new one;
// nil when no handle can be had.
Handle ResetPointListPool();
// Trims the pool to its content, forgets it and answers it; nil when there is none.
Handle ReleasePointListPool();
// The pool being filled, nil between charts.
Handle CurrentPointListPool();

// Opens a new list at the end of the pool; its offset, -1 on failure.
int32_t NewPointList();
// Appends a point to the open list: 0, or -1 while memory is low, without an open list, when
// the list holds 65,535 points already (its count would wrap) or when the pool cannot grow.
int16_t AddPointToList(LPoint point);
// The open list's count; the pool's end becomes the open offset. 0 when no list is open.
uint16_t ClosePointList();

// Appends an empty group; its offset, -1 on failure.
int32_t NewPolygonGroup();
// Orients the caller's list in place (it lies outside the pool), then appends a copy of it to the
// group at groupOffset: 0, or -1 with the group left as it was.
int16_t AddPolygonToGroup(PointList* list, int32_t groupOffset);
// Copies a list (kinds 24, 25, 26) or a group (kind 35) of another pool to the end of this one:
// the copy's offset, or -1 for another kind, while memory is low, when the source does not lie
// whole inside its pool, or when the pool cannot grow.
int32_t CopyPointListToPool(int16_t kind, Handle sourcePool, int32_t sourceOffset);

// The byte count of the list at offset, or of the group there: -1 unless it lies whole within
// the pool's size (a group: each of its lists within its size).
int64_t PointListExtent(Handle pool, int32_t offset);
int64_t PolygonGroupExtent(Handle pool, int32_t offset);

// Both rectangles of the object from its point list (or its chart's frame, for an object
// framed by its chart); a list without points, or one outside its pool, leaves them as they were.
void ComputePointListBounds(Handle objectList, int16_t index);
// Ties an object to the list at `offset` of the current pool, adding `flags` to the link flag.
void LinkPointListObject(Handle objectList, int16_t index, int32_t offset, uint32_t flags = 0);
void ClampLPoint(LPoint* point);

// Reverses a list whose first real turn is counter-clockwise on the page, so that every polygon
// of a group turns the same way. The list's bytes follow its header.
void OrientPointList(PointList* list);
void OrientPackedPointList(PackedPointList* list);

// The frame of the current chart, for objects framed by it; the chart engine installs it. False
// when there is no chart frame; nil uninstalls.
using ChartFrameLookup = bool (*)(LRect* frame);
void SetChartFrameLookup(ChartFrameLookup lookup);
bool ChartFrameLookupInstalled();  // false while the least form stands

// Installs the procedures of kinds 24, 25, 26 and 35.
void InstallPointPoolKindProcs();

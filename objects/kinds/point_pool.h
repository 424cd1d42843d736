#pragma once
// The point list pool: one growable buffer that holds the point lists of the shape objects a
// chart builds (kinds 24 to 26 and 35), so that an object keeps only the byte offset of its
// list. A list is a 16-bit count, six zero bytes, then (v, h) LPoints relative to the owning
// object's origin. The pool is filled for one object list at a time, on the main thread.
#include <cstdint>

#include "model/page_coords.h"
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

// Forgets the pool being filled (it belongs to an object list by now) and starts a new one;
// nil when no handle can be had.
Handle ResetPointListPool();
// Trims the pool to its content, forgets it and answers it; nil when there is none.
Handle ReleasePointListPool();
// The pool being filled, nil between charts.
Handle CurrentPointListPool();

// Opens a new list at the end of the pool; its offset, -1 on failure.
int32_t NewPointList();
// Appends a point to the open list: 0, or -1 while memory is low, without an open list or when
// the pool cannot grow.
int16_t AddPointToList(LPoint point);
// The open list's count; the pool's end becomes the open offset. 0 when no list is open.
uint16_t ClosePointList();

// Both rectangles of the object from its point list (or its chart's frame, for an object
// framed by its chart); a list without points, or one outside its pool, leaves them as they were.
void ComputePointListBounds(Handle objectList, int16_t index);
void ClampLPoint(LPoint* point);

// The frame of the current chart, for objects framed by it; the chart engine installs it. False
// when there is no chart frame; nil uninstalls.
using ChartFrameLookup = bool (*)(LRect* frame);
void SetChartFrameLookup(ChartFrameLookup lookup);

// Kinds 24, 25, 26 and 35 answer every message with the default procedure until their drawing
// procedures are installed over it.
void InstallPointPoolKindProcs();

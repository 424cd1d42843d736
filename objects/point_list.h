#pragma once
// Point lists (handles of LPoints, 8 bytes each; in a Bezier list the anchors are points 1, 4,
// 7 ...): the shared point buffer lent to one object at a time, the point hit tests, the GDI+
// path through a list, and the fill of a rotated object's outline.
#include <cstdint>

#include "core/page_point_rect.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// The buffer's size between loans: 6 points.
inline constexpr int32_t kSharedPointBufferIdle = 48;

// 1 done, 0 nothing to load (offset 0 or no block), or the memory error. The object's list must be
// locked meanwhile: sizing the shared buffer may move unlocked blocks.
int16_t LoadPolygonPoints(const int32_t* offsetHolder, ObjectRecord* object);
// The same for a chart-built shape: its list at the record's point-list offset in the pool (any
// offset, 0 included, is a list). A list that does not lie whole inside the pool lends nothing.
int16_t LoadPolygonPoints(Handle pool, ObjectRecord* object);
void ReleasePolygonPoints(ObjectRecord* object);
// The buffer (nil before the first loan) and its disposal at the end of a run.
Handle GetSharedPointBuffer();
void DisposeSharedPointBuffer();

bool IsPointNearPoint(GrafPtr port, LPoint a, LPoint b);
// 1 + the index of the first point near the click, 0 for none.
int16_t FindPolygonPointHit(GrafPtr port, Handle points, int32_t dv, int32_t dh, LPoint click,
                            int16_t anchorsOnly, const ObjectRecord* object);
// In device pixels, rotated for the object; the caller deletes it. Nil for an empty list.
pwgdiplus::GraphicsPath* MakePolygonPath(GrafPtr port, Handle points, int32_t dv, int32_t dh,
                                         int16_t anchorsOnly, const ObjectRecord* object);
// Fills the object's rotated geometry outline with its fill brush; nothing when record byte 67
// is 1.
void FillObjectPolygonGdip(pwgdiplus::Graphics* graphics, GrafPtr port, const ObjectRecord* object);

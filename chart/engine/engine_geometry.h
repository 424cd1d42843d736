#pragma once
// Geometry shared by the chart steps: the polygon of an elliptical arc or wedge as Bezier
// control points, moving an object of the chart being built, and freeing a pointer list.
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

// Angles in 1/256 degree, 0 at the top of the ellipse, increasing clockwise. The handle holds
// (v, h) int32 pairs: the centre, the start point, then per segment the two control points and
// the end point. Nil, with the status, for an empty sweep (0), a segment of 180 degrees or more
// (4017), a maximum segment of 0 or less (kStatusBadSize) or no memory (4022).
Handle MakeArcPolygon(const LRect* rect, int32_t startAngle, int32_t endAngle,
                      int32_t maximumSegment, PWStatus* status = nullptr);

// Moves both rectangles and the origin of object `index` of the current object list.
PWStatus OffsetObjectRects(int16_t index, int32_t dv, int32_t dh);

// A counted list of pointer blocks; it never leaves memory.
struct PtrList {
  int32_t count = 0;
  Ptr* items = nullptr;  // a pointer block of count entries
};
// Disposes every item while no error occurs, then the item array; the list is left empty.
void DisposePtrList(PtrList* list, OSErr* error);

#pragma once
// Dashed lines that a target cannot dash itself are drawn dash by dash: a polygon walked along
// a dash pattern gives the points where the pattern passes to its next element. Several polygons
// drawn as one line can carry the pattern on from one to the next.
#include <cstdint>

#include "toolbox/pwml.h"

#pragma pack(push, 1)
struct DashSwitchPoint {
  int16_t element;  // the element that runs from here
  Point point;
};
#pragma pack(pop)
static_assert(sizeof(DashSwitchPoint) == 6);

// Element lengths are in eighths of a point, at most this long once scaled.
inline constexpr int32_t kDashElementMaxLength = 65536;

// polygon: a Polygon handle (locked while it is read). dashes: count element lengths; scale of 0
// or less counts as 1. A new handle of DashSwitchPoint records, the polygon's first point first,
// also left in *out; nil on failure or for an empty pattern, and *out is then nil too.
Handle SplitPolygonByDashes(Handle* out, Handle polygon, const uint8_t* dashes, int16_t count, int16_t scale);

// The pattern carries on across the polygons split between these two.
void BeginDashCarryOver();
void EndDashCarryOver();
// Off, with nothing saved (a fresh start).
void ResetDashCarryOver();

#pragma once
// The region set (kind 48): several polygons kept as one PolygonGroup at the start of the
// object's own data handle, drawn as one area where every place covered an even number of times
// is a hole. The screen fills through a clip of all the polygons and draws each polygon as the
// polygon kind does; PostScript writes them as one path.
#include <cstdint>

#include "toolbox/pwml.h"

struct ObjectRecord;

// The temporary points handle of the reshaping messages starts at this size.
inline constexpr int32_t kRegionSetScratchInitial = 24;

int16_t RegionSetObjectProc(int16_t message, GrafPtr port, void* data);

// The polygons' regions combined by exclusive or, in the port's local pixels; nil for a group
// without polygons. The caller disposes it.
RgnHandle MakeRegionSetRgn(GrafPtr port, const ObjectRecord* record);
// One polygon's region: its points (relative to the origin) plus the origin, closed back to the
// first point. Nil without points.
RgnHandle MakePolygonRgn(GrafPtr port, Handle points, int32_t originV, int32_t originH);
// Geometry and bounds from every point of every polygon; a group without points leaves both.
void ComputeRegionSetBounds(Handle objectList, int16_t index);
void ComputeRegionSetBounds(ObjectRecord* record);

#pragma once
// Polygons built point by point into a Toolbox polygon handle: the byte size (i16), the bounding
// Rect, then the points. One polygon is built at a time, in one buffer of 256-byte blocks that
// lives for the run; every BeginPolygonBuild is followed by EndPolygonBuild, which empties it.
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr int32_t kPolygonBuildBlockSize = 256;
inline constexpr int32_t kPolygonHeaderSize = 10;  // polySize and polyBBox
// The most points a built polygon holds: its size word stays below 32768.
inline constexpr int32_t kPolygonBuildMaxPoints = 8189;

// Creates the buffer unless it exists.
void InitPolygonBuilder();
void BeginPolygonBuild();
// Widens the box by the point; stores it only while the polygon holds fewer than the most.
void AddPolygonBuildPoint(Point pt);
// The finished polygon, nil when memory fails; the buffer is emptied either way.
Handle EndPolygonBuild();
void DisposePolygonHandle(Handle polygon);

int16_t PolygonPointCount(Handle polygon);
const Point* PolygonPoints(Handle polygon);  // valid until memory moves

#pragma once
// Polygons built point by point into a Toolbox polygon handle: the byte size (i16), the bounding
// Rect, then the points. One polygon is built at a time.
#include <cstdint>

#include "toolbox/pwml.h"

void BeginPolygonBuild();
void AddPolygonBuildPoint(Point pt);
// The finished polygon, nil when empty or when memory fails.
Handle EndPolygonBuild();
void DisposePolygonHandle(Handle polygon);

int16_t PolygonPointCount(Handle polygon);
const Point* PolygonPoints(Handle polygon);  // valid until memory moves

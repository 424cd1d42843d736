#pragma once
// The smooth curve through the points a freehand drag traced: a natural cubic spline of each
// coordinate over the point's index, turned into Bezier anchors with their handles.
#include <cstdint>

#include "toolbox/pwml.h"

// points: n LPoints (not changed). *out: 3n LPoints, for each node its incoming handle, the node
// and its outgoing handle (the first incoming and the last outgoing handle are the node itself);
// it belongs to the caller. A memory, spline or append status, and then nothing is output.
int16_t SmoothTracedPoints(Handle points, Handle* out);

// Makes it the freehand tool's curve fit; repeatable.
void InstallTracedPointsSmoother();

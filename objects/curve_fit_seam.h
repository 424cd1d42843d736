#pragma once
// The Bezier fit through the thinned freehand samples belongs to the chart engine's curve fitting;
// until it is reached from here, a least fit: one anchor per sample (points 1, 4, 7 ...) with its
// two control points a third of the way towards its neighbours.
#include <cstdint>

#include "toolbox/pwml.h"

// points: a handle of LPoints; *out: a new Bezier point list. 0 on success.
int16_t FitBezierThroughPoints(Handle points, Handle* out);

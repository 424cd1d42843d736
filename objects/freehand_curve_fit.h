#pragma once
// The Bezier fit through the thinned freehand samples belongs to the chart engine, which installs
// its smoothing at start-up; while none is installed, a least fit answers: one anchor per sample
// (points 1, 4, 7 ...) with its two control points a third of the way towards its neighbours.
#include <cstdint>

#include "toolbox/pwml.h"

// points: a handle of LPoints; *out: a new Bezier point list. 0 on success.
int16_t FitBezierThroughPoints(Handle points, Handle* out);

using TracedPointsSmoother = int16_t (*)(Handle points, Handle* out);
TracedPointsSmoother SetTracedPointsSmoother(TracedPointsSmoother smoother);  // the previous one

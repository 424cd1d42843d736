#pragma once
// The curve a chart builds (kind 26), such as a smoothed data line: a Bezier curve whose points
// live in the point list pool of the chart's object list, in the Bezier layout (three LPoints an
// anchor, relative to the origin). The points are lent to a copy of the record for each message
// that draws or hit-tests, and the Bezier procedure does the work.
#include <cstdint>

#include "toolbox/pwml.h"

int16_t ChartCurveObjectProc(int16_t message, GrafPtr port, void* data);

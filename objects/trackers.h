#pragma once
// The small trackers built on the shape tracking loop.
#include <cstdint>

#include "model/page_coords.h"
#include "toolbox/pwml.h"

// A rubber band from the page point to the release. *out is the empty rectangle at the start
// until the drag ends away from it, then the normalised rectangle; the loop's result.
int16_t TrackRectangle(GrafPtr port, LPoint start, LRect* out);

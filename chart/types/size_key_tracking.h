#pragma once
// The user's drag of the size key's own handle: the far end of its size axis line, or the corner
// of its sample circle, sets the length that the key's size stands for.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// The chart object at index of objectList shows a sphere or vector chart; where is on its size
// key's handle. Drags it and, when it changed, stores the key's new length and rebuilds the chart.
void TrackKeyBox(GrafPtr port, Handle objectList, int16_t index, LPoint where);

#pragma once
// The user's drag of a multiple pie's frame: a corner of the first pie's frame, dragged, sets the
// size every pie is drawn at.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// The chart object at index of objectList shows a multiple pie; where is on a corner of its
// first pie's frame. Drags that corner and, when the frame changed, stores the new pie size (no
// longer reset at each build) and rebuilds the chart.
void TrackMultiplePieFrame(GrafPtr port, Handle objectList, int16_t index, LPoint where);

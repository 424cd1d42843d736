#pragma once
// The mouse-tracking loop of drawing, reshaping and moving: exclusive-or feedback through the
// element's draw message, grid snapping, and the Shift, Ctrl and Alt rules decided once per drag.
#include <cstdint>

#include "objects/track_data.h"
#include "toolbox/pwml.h"

// 1 when the drag ends away from its first point; 0 when it ends where it started or another
// window's leaveHandler took it over.
int16_t TrackShape(GrafPtr port, TrackData* td);

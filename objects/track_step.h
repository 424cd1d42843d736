#pragma once
// The arithmetic of one tracking step: how the tracked rectangle follows the mouse, the square and
// proportional constraints, the quadrant a click falls in and where a drop outside the window lands.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"

// Corner of `r` that `p` is nearest: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; a
// point on a centre line counts as bottom or right.
int16_t QuadrantOfPoint(LPoint p, LRect r);

// The Bezier control-handle procedure is installed by its owner; a step of its corner 3 or 5 moves
// the opposite corner the other way so the pair stays symmetric about the anchor.
void SetBezierHandleProc(ObjectProc proc);
bool BezierHandleProcInstalled();  // false while the least form stands

// previousRect = trackedRect, then trackedRect follows the step from anchor to current.
void ApplyTrackStep(TrackData* td);

// The constrained trackedRect goes into the element's geometry; the corner opposite `corner`
// stays. Corners above 3 copy trackedRect as it is.
void ConstrainTrackToSquare(TrackData* td);
void ConstrainTrackToProportion(TrackData* td);

// Where `current` goes when a move is released outside `portRect` (page units): the moved objects'
// near edge lands 4 points inside the window, 9 more at the right and bottom.
LPoint PinDropPoint(const TrackData& td, LRect portRect);

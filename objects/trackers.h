#pragma once
// The small trackers built on the shape tracking loop, the variant loop of kinds that draw their
// own outline, and the two procedures that draw a dragged region or picture as an outline. Points
// and rectangles are in page units.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/track_data.h"
#include "toolbox/pwml.h"

struct OffscreenRecord;

// The variant loop: the element is drawn with the exclusive-or pen and redrawn whenever its
// geometry changes; 1 when the mouse ends away from the click.
int16_t TrackShapeOutline(GrafPtr port, TrackData* td);

// A rubber band from the page point to the release. *out is the empty rectangle at the start
// until the drag ends away from it, then the normalised rectangle; the loop's result.
int16_t TrackRectangle(GrafPtr port, LPoint start, LRect* out);

// A line from the anchor, its far end following the mouse from the click; on success *end is the
// far end. axisState starts the constraint (2 vertical, 3 horizontal, 4 square, 0 undecided).
int16_t TrackLineFromPoint(GrafPtr port, LPoint anchor, LPoint* end, LPoint click, uint8_t axisState);
int16_t TrackLineFromPointFree(GrafPtr port, LPoint anchor, LPoint* end, LPoint click);

// Drags the line along one axis; *offset is how far it moved (horizontally when `horizontal`).
int16_t TrackLineAlongAxis(GrafPtr port, LRect line, LPoint click, int32_t* offset, bool horizontal);

// Moves the rectangle with the mouse; afterStep is a procedure id of void (TrackData*), 0 none.
int16_t TrackRectMove(GrafPtr port, LRect* rect, LPoint click, bool noSnap, uint32_t afterStep);

// Pulls the corner of the rectangle nearest the click.
int16_t TrackRectCorner(GrafPtr port, LRect* rect, LPoint click, uint8_t axisState, bool snap);

// Drags the region's outline. *offset is the move (vertical, horizontal) and *area the starting
// rectangle united with the one reached.
int16_t TrackRegionOutline(GrafPtr port, RgnHandle region, LPoint click, bool noSnap, LPoint* offset,
                           LRect* area, uint8_t axisState);
// Drags an offscreen picture of *rect in exclusive-or; *rect becomes the union as above.
int16_t TrackPictureOutline(GrafPtr port, LPoint click, bool noSnap, LPoint* offset, LRect* rect,
                            OffscreenRecord* offscreen);

// The procedures of the two outlines: draw (45) and track step (53); the rest goes to the base.
int16_t RegionOutlineProc(int16_t message, GrafPtr port, void* data);
int16_t PictureOutlineProc(int16_t message, GrafPtr port, void* data);

// The drag region of TrackRegionOutline while its loop runs, nil otherwise.
RgnHandle GetDragRegion();

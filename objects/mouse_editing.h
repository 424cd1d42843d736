#pragma once
// Drawing, reshaping and moving objects with the mouse: each fills a tracking record, asks the
// object's procedure to prepare it, runs the tracking loop, records the undo action and applies
// the result through the object messages. A moved selection can be carried into another drawing
// window or the library window.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "toolbox/pwml.h"

// The loop's result. A click is a local point of the port.
int16_t CreateObjectByDragging(GrafPtr port, ObjectProc proc, Point click, int16_t flag);
int16_t ReshapeObjectByDragging(GrafPtr port, int16_t index, LPoint click);
// *update (may be nil) gets the area to repaint: the old and the new place.
int16_t MoveObjectByDragging(GrafPtr port, Handle list, int16_t index, LPoint click, LRect* update,
                             int16_t crossWindow);
int16_t MoveSelectionOutlineByDragging(GrafPtr port, Handle list, LRect* bounds, LPoint click, int16_t crossWindow);
int16_t MoveSelectionPictureByDragging(GrafPtr port, Handle list, LRect* bounds, int16_t selectedOnly, LPoint click,
                                       int16_t crossWindow);
// request and result pass through to the chart engine's pie drag: there the point-selected flag
// (int16_t) and the store status (int16_t).
int16_t DragPieSlice(GrafPtr port, Handle list, int16_t index, LPoint click, void* request, void* result);
// Undo action 45, then the kind's own point editing (message 47); the kind's answer.
int16_t ReshapeObjectPoints(GrafPtr port, int16_t index, LPoint click);

// The grid corrections at the click; true when the element's geometry changed.
bool SnapTrackRectAtClick(GrafPtr port, TrackData* td, LPoint click);
bool SnapMovedRectAtClick(GrafPtr port, TrackData* td);

// Set by a begin-reshape handler that refuses the reshape or move.
void SetTrackRefused(bool refused);
bool GetTrackRefused();
// The offset of the last move of objects by the mouse (page units).
LPoint LastMoveOffset();
void SetLastMoveOffset(LPoint offset);
// Whether the last drag ended with a drop in another window; cleared by asking.
bool TakeCrossWindowDropFlag();

// The routines a move installs to carry the drag into another window (procedure ids of
// bool (GrafPtr, Point) and int16_t (GrafPtr, TrackData*, Point)).
uint32_t CrossWindowLeaveTestId();
uint32_t CrossWindowLeaveHandlerId();

void ResetMouseEditingState();

#pragma once
// The freehand tool: the mouse path is sampled, thinned out at its bends and turned into a
// selected Bezier curve object.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// Samples closer than this (squared page units) to the last one are not kept: 6 points.
inline constexpr int64_t kFreehandMinSquaredStep = 2359295;
inline constexpr int16_t kFreehandUndoAction = 22;

// Runs the drag from the click (local pixels) and makes the curve; 1 when an object was made.
int16_t TrackFreehand(GrafPtr port, Point click);
// The index of the new object, or a negative status; the object takes the curve.
int16_t CreateFreehandObject(GrafPtr port, Handle curve);
// A new thinned list (the given one is freed), or the list itself when it has 6 points or fewer;
// nil when memory runs out (the given list is freed too).
Handle SimplifyFreehandPoints(Handle points, int32_t count);
int16_t AngleDifference(int16_t a, int16_t b);
// The direction from a to b in 1/28 radian.
int16_t SegmentAngle(LPoint from, LPoint to);

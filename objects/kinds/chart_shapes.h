#pragma once
// The shapes a chart builds with their points in the point list pool of the chart's object list:
// kind 24 (segments, drawn as kind 8), kind 25 (a polygon, drawn as kind 9) and kind 35 (several
// polygons with one set of attributes, each drawn as kind 9). They own no points: for each message
// that needs them the points are lent from the pool for the length of the call.
#include <cstdint>

#include "toolbox/pwml.h"

// The group walk's shared handle is made with this size.
inline constexpr int32_t kSharedGroupPointsInitial = 24;

int16_t ChartPolylineObjectProc(int16_t message, GrafPtr port, void* data);
int16_t ChartPolygonObjectProc(int16_t message, GrafPtr port, void* data);
int16_t ChartPolygonGroupObjectProc(int16_t message, GrafPtr port, void* data);

// offset >= 0 starts a walk over the group there, -1 goes on with it: a shared handle holding the
// next polygon's points, or nil after the last one (the handle is disposed then). A group that
// does not lie whole inside its pool yields nothing; a polygon the handle cannot be sized for is
// skipped.
Handle NextGroupPolygon(Handle pool, int32_t offset);
// The walk's handle while a walk runs, nil otherwise.
Handle GetSharedGroupPoints();

#pragma once
// What the frame layout asks of the chart types whose own code comes later: the layout of a
// multiple-pie chart and its tracker, the column widths of the table charts and the fit of a
// three-dimensional view. Each is called by its name at its place
// and does its least (said at each).
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// Least: the layout stays as it is.
void ScaleMultiplePieLayout(const LRect* oldFrame, const LRect* newFrame);
// Least: the columns keep their widths.
void ScaleTableColumns(const LRect* oldFrame, const LRect* newFrame);
// Drags the frame of a multiple-pie chart from a corner. Least: nothing is dragged.
void TrackMultiplePieFrame(GrafPtr port, Handle objectList, int16_t index, LPoint where);
// Fits a three-dimensional chart's view from the object's old bounds to the new. Least: the view
// stays as it is.
void Resize3DChartObject(GrafPtr port, Handle objectList, int16_t index, const LRect* oldBounds,
                         const LRect* newBounds);

/*
 * Empty bodies: layouts, columns, frames and views stay exactly as the caller had them.
 */
#include "chart/chart_frame_seam.h"

void ScaleMultiplePieLayout(const LRect*, const LRect*) {}
void ScaleTableColumns(const LRect*, const LRect*) {}
void TrackMultiplePieFrame(GrafPtr, Handle, int16_t, LPoint) {}
void Resize3DChartObject(GrafPtr, Handle, int16_t, const LRect*, const LRect*) {}

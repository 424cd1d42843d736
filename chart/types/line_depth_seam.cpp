/*
 * Every shift handed back is zero, and the build and face steps succeed without work.
 */
#include "chart/types/line_depth_seam.h"

PWStatus BuildSeriesDepthShifts() { return kStatusOK; }
void GetSeriesDepthShift(int16_t, SeriesDepthShift* shift) { *shift = SeriesDepthShift{}; }
void DisposeSeriesDepthShifts() {}
PWStatus MakeLineDepthFaces(Handle) { return kStatusOK; }

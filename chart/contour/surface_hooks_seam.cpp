/*
 * Gives the surface hooks bodies that report success and leave the control untouched, so a caller
 * simply carries on.
 */
#include "chart/contour/surface_hooks_seam.h"

PWStatus BeginSurfaceLine(ContourControl*) { return kStatusOK; }
PWStatus AddSurfaceLineSegment(ContourControl*) { return kStatusOK; }
PWStatus EndSurfaceLine(ContourControl*) { return kStatusOK; }
PWStatus MakeSurfaceFaces(ContourControl*) { return kStatusOK; }
PWStatus MakeSurfaceBands(ContourControl*) { return kStatusOK; }

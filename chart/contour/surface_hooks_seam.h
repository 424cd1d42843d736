#pragma once
// Stand-ins for the surface drawing of the 3D surface charts, which the tracer reaches through
// its mode hooks in modes 7 and 8. Each answers 0 until the surface drawing is built.
#include "chart/contour/contour_control.h"

PWStatus BeginSurfaceLine(ContourControl* control);
PWStatus AddSurfaceLineSegment(ContourControl* control);
PWStatus EndSurfaceLine(ContourControl* control);
PWStatus MakeSurfaceFaces(ContourControl* control);
PWStatus MakeSurfaceBands(ContourControl* control);

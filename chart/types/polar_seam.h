#pragma once
// The polar and spider geometry of the line and symbol steps until those chart types land: no
// polar context is made, so their points are placed on the plain axes, and no spider point has
// a value.
#include <cstdint>

#include "core/status.h"
#include "model/page_coords.h"

// False: the chart has no polar context yet and its points take the plain axes.
bool SetupPolarContext();
// The page point of an (angle, radius) pair; only called with a context.
LPoint PolarValueToPoint(double angle, double radius);
// False: the spider point has no value.
bool SpiderPointValue(int16_t series, int16_t point, double* value);

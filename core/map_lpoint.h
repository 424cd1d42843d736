#pragma once
// Page-coordinate mapping between two rectangles, as the Toolbox maps points.
#include "model/page_coords.h"

// Maps the point from the source rectangle to the destination rectangle in proportion; along a
// side where the source has no extent the point is only moved with the rectangle.
void MapLPt(LPoint* point, const LRect* source, const LRect* destination);

#pragma once
// Turning a page point about a centre: clockwise on the page for a positive angle (v grows
// downward), the products in double precision and truncated toward zero.
#include <cstdint>

#include "model/page_coords.h"

// With angle non-zero the sine and cosine are taken from it (degrees) and the given ones ignored.
LPoint* RotatePoint(LPoint* point, LPoint centre, double sine, double cosine, int16_t angle);

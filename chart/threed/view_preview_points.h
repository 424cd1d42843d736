#pragma once
// The 3D view dialog's preview box in plain values, for the canvas that asks for it.
#include <cstdint>

#include "core/status.h"

// frame: top, left, bottom, right; fractions: the three centres (0 to 1); view: ratio, azimuth,
// elevation. Fills the eight box corners A to H and the eye as (v, h) pairs.
PWStatus ProjectViewPreviewPoints(const int16_t frame[4], const double fractions[3], const int16_t view[3],
                                  int16_t points[18]);

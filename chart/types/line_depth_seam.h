#pragma once
// The depth of line charts until the filled lines land: the table of each series' place in
// depth, and the faces under the lines of a chart with depth. Until then every series stands at
// the front with no shift and no faces are made.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

// Vertical and horizontal shift of the front, then of the back, in page units.
struct SeriesDepthShift {
  double frontV = 0, frontH = 0, backV = 0, backH = 0;
};

PWStatus BuildSeriesDepthShifts();
void GetSeriesDepthShift(int16_t series, SeriesDepthShift* shift);
void DisposeSeriesDepthShifts();
// The faces of the lines whose object indices (16-bit each) the handle holds.
PWStatus MakeLineDepthFaces(Handle lineObjects);

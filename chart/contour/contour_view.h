#pragma once
// The 3D view as the contour engine sees it: the axes of its current X, Y and Z slots, and the
// projection, turn and out-code of a vertex position. A three-dimensional chart whose view is
// built answers through that view (chart/threed); any other chart gets the top view through its
// X and Y axes: axes 3 (X), 1 (Y) and 5 (Z), the x, y plane's turn, and x and y tested against
// the axis ranges.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/threed/view3d.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kContourSlotX = 0;
inline constexpr int16_t kContourSlotY = 1;
inline constexpr int16_t kContourSlotZ = 2;

// Whether the current chart is three-dimensional and its view has been built.
bool ContourHasView3D();
int16_t ContourAxisNumber(int16_t slot);
// The axis of a slot; a positive status is a failure.
PWStatus ReadContourAxis(int16_t slot, AxisRecord* record);
void ProjectPoint3D(const double position[3], LPoint* page);
// Positive when the three positions turn counter-clockwise as seen on the page.
double Orientation3D(const double a[3], const double b[3], const double c[3]);
// Bits 0x1 x below, 0x2 x above, 0x4 y below, 0x8 y above the box; with a view also 0x10 z below
// and 0x20 z above.
int16_t OutCode3D(const double position[3]);

#pragma once
// The tick labels of a box edge in page directions until they are built: they make nothing and
// answer 0. Called in the major pass with the edge's axis, the label key (label record, edge, 0),
// the major tick record, the start point and the tick direction.
#include <cstdint>

#include "chart/threed/threed_objects.h"
#include "chart/threed/view3d.h"
#include "core/status.h"

PWStatus Make3DPageTickLabels(int16_t axis, ChartPartKey labelKey, const uint8_t* majorRecord, const Point3D& start,
                              int16_t direction, int16_t mode);

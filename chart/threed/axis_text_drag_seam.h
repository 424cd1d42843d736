#pragma once
// The drag of a part of a three-dimensional chart, whose own code comes with the 3D labels: least,
// nothing moved (*out is the empty rectangle); a test sees the call through the recorder of
// chart/chart_drag_seam.h.
#include <cstdint>

#include "model/page_coords.h"

struct ObjectRecord;

void Drag3DAxisText(const ObjectRecord* element, LPoint offset, LRect* out, int16_t pointSelected);

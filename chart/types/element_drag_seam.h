#pragma once
// What the chart elements ask of the chart types whose own code comes later: the dragged corner
// of a pie layout or a special element written into the settings and the end of an element
// dialog (the move of a pie label is in chart/types/pie_labels.h). Each does its least (nothing
// stored, nothing changed); a test sees the calls through the recorder of chart/chart_drag_seam.h.
#include <cstdint>

#include "core/page_point_rect.h"

struct ObjectRecord;

void CommitCornerDrag(const ObjectRecord* element, const LRect* rect, int16_t subId);
void ClearPendingElement();

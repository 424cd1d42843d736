#include "chart/types/element_drag_seam.h"

#include "chart/chart_drag_seam.h"
#include "objects/object_list.h"

void CommitCornerDrag(const ObjectRecord* element, const LRect* rect, int16_t subId) {
  const LRect r = rect ? *rect : LRect{};
  RecordChartDragCall("CommitCornerDrag", {element ? element->elementId : 0, r.top, r.left, r.bottom, r.right, subId});
}

void MovePieLabel(const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected) {
  RecordChartDragCall("MovePieLabel", {element ? element->elementId : 0, dh, dv, pointSelected});
}

void ClearPendingElement() { RecordChartDragCall("ClearPendingElement", {}); }

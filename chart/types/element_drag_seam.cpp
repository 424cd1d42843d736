/*
 * Passes each call to the drag recorder by name, logging a null element as id 0 and a null
 * rectangle as zeros.
 */
#include "chart/types/element_drag_seam.h"

#include "chart/chart_drag_seam.h"
#include "objects/object_list.h"

void CommitCornerDrag(const ObjectRecord* element, const LRect* rect, int16_t subId) {
  const LRect r = rect ? *rect : LRect{};
  RecordChartDragCall("CommitCornerDrag", {element ? element->elementId : 0, r.top, r.left, r.bottom, r.right, subId});
}

void ClearPendingElement() { RecordChartDragCall("ClearPendingElement", {}); }

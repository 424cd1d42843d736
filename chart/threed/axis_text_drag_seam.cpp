/*
 * Clears the output rectangle if one is given and records the drag, with element id 0 for null.
 */
#include "chart/threed/axis_text_drag_seam.h"

#include "chart/chart_drag_seam.h"
#include "objects/object_list.h"

void Drag3DAxisText(const ObjectRecord* element, LPoint offset, LRect* out, int16_t pointSelected) {
  if (out) *out = LRect{};
  RecordChartDragCall("Drag3DAxisText", {element ? element->elementId : 0, offset.h, offset.v, pointSelected});
}

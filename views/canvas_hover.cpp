/*
 * Answers what lies under the mouse from the override if one is set, otherwise from the canvas,
 * refined by a lookup of chart value labels.
 */
#include "views/canvas_hover.h"

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "views/show_values_fill.h"

namespace {

CanvasHoverTestProc gOverride = nullptr;
constexpr int16_t kHoverObject = 1;

}  // namespace

void SetCanvasHoverTestOverride(CanvasHoverTestProc proc) { gOverride = proc; }

int16_t CanvasHoverTest(CPWCanvas* canvas, Point point, void** element) {
  if (element) *element = nullptr;
  if (gOverride) return gOverride(canvas, point, element);
  if (!canvas) return 0;
  const int16_t code = canvas->HoverTest(point, nullptr);
  if (code != kHoverObject && code != kHoverChartValue) return code;
  // Over a chart the tip names the value label of the part under the mouse.
  LPoint page{};
  PtToLPt(canvas->GetPort(), point, &page);
  if (void* label = ChartValueLabelAt(canvas->GetPort(), page)) {
    if (element) *element = label;
    return kHoverChartValue;
  }
  // Without a label the answer is a plain object, even where the canvas itself reported
  // kHoverChartValue.
  return kHoverObject;
}

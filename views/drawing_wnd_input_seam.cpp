/*
 * Finds what lies under a point of a canvas: an installed test proc answers alone, otherwise the
 * point becomes page coordinates and hidden value labels are tried before ordinary objects.
 */
#include "views/drawing_wnd_input_seam.h"

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/canvas_win.h"
#include "views/show_values_fill.h"

namespace {

CanvasHoverTestProc gHoverTest = nullptr;

}  // namespace

void SetCanvasHoverTest_seam(CanvasHoverTestProc proc) { gHoverTest = proc; }

int16_t CanvasHoverTest_seam(CPWCanvas* canvas, Point point, void** element) {
  if (element) *element = nullptr;
  if (gHoverTest) return gHoverTest(canvas, point, element);
  auto* win = dynamic_cast<CPWCanvasWin*>(canvas);
  if (!win || !IsCanvasValid(win)) return 0;
  LPoint page{};
  PtToLPt(win->GetPort(), point, &page);
  if (void* label = ChartValueLabelAt(win->GetPort(), page)) {
    if (element) *element = label;
    return kHoverChartValue;
  }
  // Index 0 is a hit too; only a negative result means nothing near.
  return win->FindObjectNearPoint(&page) >= 0 ? 1 : 0;
}

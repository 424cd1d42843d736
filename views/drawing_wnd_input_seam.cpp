#include "views/drawing_wnd_input_seam.h"

#include <map>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/canvas_win.h"

namespace {

std::map<const CPWCanvas*, Rect>& VisibleRects() {
  static std::map<const CPWCanvas*, Rect> rects;
  return rects;
}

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
  return win->FindObjectNearPoint(&page) >= 0 ? 1 : 0;
}

void SetCanvasVisibleRect_seam(CPWCanvas* canvas, const Rect& rect) {
  if (!canvas) return;
  VisibleRects()[canvas] = rect;
  GrafPtr port = canvas->GetPort();
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  if (port && port == current) pwml_ClipRect(&rect);
}

Rect GetCanvasVisibleRect_seam(const CPWCanvas* canvas) {
  auto it = VisibleRects().find(canvas);
  return it == VisibleRects().end() ? Rect{} : it->second;
}

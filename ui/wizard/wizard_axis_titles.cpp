#include "ui/wizard/wizard_axis_titles.h"

#include "ui/wizard/chart_finish.h"
#include "views/drawing_wnd.h"

namespace {

AxisTitleBlock gBlock;
const CDrawingWnd* gWnd = nullptr;
bool gHeld = false;

}  // namespace

void SetPendingAxisTitles(CDrawingWnd* wnd, const AxisTitleBlock* block) {
  if (!block) return;
  gBlock = *block;
  gWnd = wnd;
  gHeld = true;
  if (wnd) wnd->SetPendingAxisTitles(block);
}

const AxisTitleBlock* GetPendingAxisTitles(const CDrawingWnd** wnd) {
  if (wnd) *wnd = gWnd;
  return gHeld ? &gBlock : nullptr;
}

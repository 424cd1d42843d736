/*
 * Copies the last non-null block, so the caller's may go away; the getter's pointer stays the
 * same, and a later set overwrites what it points to.
 */
#include "ui/wizard/wizard_axis_titles.h"

#include "ui/wizard/chart_finish.h"
#include "document/chart_windows.h"

namespace {

AxisTitleBlock gBlock;
const PWDrawingWindow* gWnd = nullptr;
bool gHeld = false;

}  // namespace

void SetPendingAxisTitles(PWDrawingWindow* wnd, const AxisTitleBlock* block) {
  if (!block) return;
  gBlock = *block;
  gWnd = wnd;
  gHeld = true;
  if (wnd) wnd->SetPendingAxisTitles(block);
}

const AxisTitleBlock* GetPendingAxisTitles(const PWDrawingWindow** wnd) {
  if (wnd) *wnd = gWnd;
  return gHeld ? &gBlock : nullptr;
}

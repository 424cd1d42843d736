/*
 * Holds the process-wide canvas paint switch and the registry that leads from client windows to
 * chart views.
 */
#include "document/chart_windows.h"

#include "platform/messages/window.h"

namespace {
bool gCanvasPaintSwitch = true;
}  // namespace

bool GetCanvasPaintSwitch() { return gCanvasPaintSwitch; }

bool SetCanvasPaintSwitch(bool on) {
  const bool before = gCanvasPaintSwitch;
  gCanvasPaintSwitch = on;
  return before;
}

std::unordered_map<HWND, PWChartViewWindow*>& ChartViews() {
  static std::unordered_map<HWND, PWChartViewWindow*> views;
  return views;
}

PWChartViewWindow* ChartViewFromHandle(HWND hwnd) {
  auto it = ChartViews().find(hwnd);
  // An entry whose window is gone yields null but stays in the map.
  return it == ChartViews().end() || !pwmessages::IsWindow(hwnd) ? nullptr : it->second;
}

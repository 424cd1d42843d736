#include "document/chart_windows.h"

namespace {
bool gCanvasPaintSwitch = true;
}  // namespace

bool GetCanvasPaintSwitch() { return gCanvasPaintSwitch; }

bool SetCanvasPaintSwitch(bool on) {
  const bool before = gCanvasPaintSwitch;
  gCanvasPaintSwitch = on;
  return before;
}

/*
 * Keeps one process-wide pointer to the current canvas, which callers swap and restore through the
 * returned old value, and tells whether a canvas still has a live window and port.
 */
#include "model/canvas.h"

#include "platform/messages/window.h"

namespace {
CPWCanvas* gCurrentCanvas = nullptr;
}

CPWCanvas::~CPWCanvas() {
  // Without this, the pointer would outlive the canvas it names.
  if (gCurrentCanvas == this) gCurrentCanvas = nullptr;
}

int32_t CPWCanvas::DrawIntoPort(CGrafPtr, const LRect*, int32_t, int32_t, int32_t) { return 0; }

CPWCanvas* GetCurrentCanvas() { return gCurrentCanvas; }

CPWCanvas* SetCurrentCanvas(CPWCanvas* canvas) {
  CPWCanvas* old = gCurrentCanvas;
  gCurrentCanvas = canvas;
  return old;
}

bool IsCanvasPortLive(CPWCanvas* canvas) {
  if (!canvas) return false;
  const HWND window = canvas->GetWindowHandle();
  if (!window) return false;
  const GrafPtr port = canvas->GetPort();
  return port && GetNativeWindowPort(window) == port;
}

bool IsCanvasValid(CPWCanvas* canvas) {
  return canvas && pwmessages::IsWindow(canvas->GetWindowHandle()) && IsCanvasPortLive(canvas);
}

/*
 * Shares one device context among nested drawing calls by counting acquires and giving the context
 * back at the last release. SetHeldDC and ClearHeldDC change the held context without touching
 * that count.
 */
#include "core/held_dc.h"

#include "core/port_links.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window_dc.h"

namespace {

GrafPtr gHeldDCPort = nullptr;
HDC gHeldDC = 0;
int16_t gHeldDCCount = 0;

}  // namespace

HDC AcquirePortDC(GrafPtr port) {
  ++gHeldDCCount;
  // While a context is held it is returned whatever port is asked for.
  if (!gHeldDC) {
    gHeldDC = pwmessages::GetDC(GetPortNativeWindow(port));
    gHeldDCPort = gHeldDC ? port : nullptr;
  }
  return gHeldDC;
}

void ReleasePortDC(GrafPtr) {
  if (--gHeldDCCount > 0) return;
  // The context goes back to the window of the port remembered with it, so the argument is
  // ignored.
  if (gHeldDC) pwmessages::ReleaseDC(GetPortNativeWindow(gHeldDCPort), gHeldDC);
  gHeldDC = 0;
  gHeldDCPort = nullptr;
  gHeldDCCount = 0;
}

OSErr SetHeldDC(GrafPtr port, HDC dc) {
  if (!dc) return paramErr;
  gHeldDC = dc;
  gHeldDCPort = port;
  return noErr;
}

HDC GetHeldDC() { return gHeldDC; }

OSErr ClearHeldDC() {
  if (!gHeldDC) return memAdrErr;
  gHeldDC = 0;
  gHeldDCPort = nullptr;
  return noErr;
}

int16_t GetHeldDCCount() { return gHeldDCCount; }

int SaveAndClipHeldDC(int32_t, const Rect* rect) {
  if (!gHeldDC || !rect) return 0;
  const int level = SaveDC(gHeldDC);
  IntersectClipRect(gHeldDC, rect->left, rect->top, rect->right, rect->bottom);
  return level;
}

void RestoreHeldDC() {
  // -1 restores the latest saved state, so nested saves unwind last first.
  if (gHeldDC) RestoreDC(gHeldDC, -1);
}

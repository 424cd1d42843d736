#include "objects/hit_port.h"

#include <cstring>

#include "core/port_links.h"
#include "core/utilities.h"
#include "model/window_record.h"

namespace {
GrafPtr gHitPort = nullptr;
Handle gHitPortHandle = nullptr;  // locked: the port lives in it
GWorldPtr gHitWorld = nullptr;
}  // namespace

void CreateHitPort() {
  if (gHitPort) return;
  const Rect bounds{0, 0, kHitPortSize, kHitPortSize};
  GWorldPtr world = nullptr;
  if (pwml_QTNewGWorld(&world, kPixelFormatBGRA, &bounds, nullptr, nullptr, 0) != noErr || !world)
    return;
  gHitWorld = world;
  Handle portHandle = pwml_NewHandleClear(kWindowPortSize);
  if (!portHandle) {
    gHitPort = reinterpret_cast<GrafPtr>(world);
    return;
  }
  pwml_HLock(portHandle);
  std::memcpy(*portHandle, world, sizeof(CGrafPort));
  gHitPortHandle = portHandle;
  gHitPort = reinterpret_cast<GrafPtr>(*portHandle);
  SetPortWindowRecord(gHitPort, pwml_NewHandleClear(Size(sizeof(WindowRecord))));
  // The standard colour drawing procedures and the first erase follow once the bottleneck
  // procedures and the drawing calls exist in the Toolbox.
}

void DisposeHitPort() {
  if (gHitPortHandle) {
    Handle record = GetPortWindowRecord(gHitPort);
    if (record) DisposeHandleChecked(record);
    pwml_HUnlock(gHitPortHandle);
    DisposeHandleChecked(gHitPortHandle);
  }
  if (gHitWorld) pwml_DisposeGWorld(gHitWorld);
  gHitPort = nullptr;
  gHitPortHandle = nullptr;
  gHitWorld = nullptr;
}

GrafPtr GetHitPort() { return gHitPort; }
GWorldPtr GetHitPortWorld() { return gHitWorld; }

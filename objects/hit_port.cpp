/*
 * Builds and tears down the one offscreen port used for hit testing, held in three file-wide
 * variables. CreateHitPort copies the world's port into a locked handle, hangs a window record on
 * the copy and erases its pixels; DisposeHitPort frees the parts in reverse dependence, after
 * which the port can be made again.
 */
#include "objects/hit_port.h"

#include <cstring>

#include "core/port_links.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "core/window_record.h"

namespace {
constexpr size_t kHitPortCopiedBytes = 108;  // the colour port part of the world's port
GrafPtr gHitPort = nullptr;
Handle gHitPortHandle = nullptr;  // locked: the port lives in it
GWorldPtr gHitWorld = nullptr;
}  // namespace

void CreateHitPort() {
  if (gHitPort) return;
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedPort, &savedDevice);
  const Rect bounds{0, 0, kHitPortSize, kHitPortSize};
  GWorldPtr world = nullptr;
  if (pwml_QTNewGWorld(&world, kPixelFormatBGRA, &bounds, nullptr, nullptr, 0) != noErr || !world)
    return;
  gHitWorld = world;
  Handle portHandle = pwml_NewHandleClear(kWindowPortSize);
  if (!portHandle) {
    // Without memory for the copy the world's own port serves. gHitPortHandle then stays null, so
    // DisposeHitPort frees the world alone.
    gHitPort = reinterpret_cast<GrafPtr>(world);
  } else {
    pwml_HLock(portHandle);
    // The copy brings over the world's pixel map handle, not its pixels, so the world must live as
    // long as the port.
    std::memcpy(*portHandle, world, kHitPortCopiedBytes);
    (*portHandle)[kPortVisible] = 1;
    gHitPortHandle = portHandle;
    gHitPort = reinterpret_cast<GrafPtr>(*portHandle);
    if (Handle record = pwml_NewHandleClear(Size(sizeof(WindowRecord)))) {
      InitWindowRecord(record);
      SetPortWindowRecord(gHitPort, record);
    }
    InstallStdCProcs(gHitPort);
  }
  pwml_MacSetPort(gHitPort);
  const Rect whole = reinterpret_cast<const CGrafPort*>(gHitPort)->portRect;
  pwml_EraseRect(&whole);
  pwml_SetGWorld(savedPort, savedDevice);
}

void DisposeHitPort() {
  if (gHitPortHandle) {
    // Read through the port, so this must precede freeing the handle that holds the port.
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

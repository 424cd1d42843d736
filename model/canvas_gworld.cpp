/*
 * Keeps one offscreen world and lends it out through a port record made from the current canvas's
 * port and the world's own. A request marks the world busy until the same port is released;
 * releasing keeps the world, so a later request with matching parameters can use it again.
 * Disposal frees the world even while it is lent, so a borrowed port must not be used afterwards.
 */
#include "model/canvas_gworld.h"

#include <cstring>

#include "core/port_links.h"
#include "core/status.h"
#include "core/window_records.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "platform/bytes.h"

namespace {

struct CanvasOffscreen {
  GWorldPtr gworld = nullptr;
  PixMapHandle lockedPixels = nullptr;
  Handle portCopy = nullptr;  // kWindowPortSize bytes
  int16_t depth = 0;
  Rect bounds{};
  CTabHandle colorTable = nullptr;
  GDHandle device = nullptr;
  int32_t flags = 0;
  bool busy = false;
};
CanvasOffscreen gOffscreen;

constexpr int32_t kFlagsCompared = 0x8;
constexpr int32_t kColorPortSize = 108;

void DisposeWorldOnly() {
  // The pixels are unlocked first because their pixel map goes away with the world. The port copy
  // survives and is filled again for the next world.
  if (gOffscreen.lockedPixels) pwml_UnlockPixels(gOffscreen.lockedPixels);
  pwml_DisposeGWorld(gOffscreen.gworld);
  gOffscreen.gworld = nullptr;
  gOffscreen.lockedPixels = nullptr;
}

// Colour table and device are compared as handles, not by content, and null bounds stand for an
// empty rectangle. Of the flags only 0x8 counts: 0x8 and 0x9 match, 0x8 and 0 do not.
bool SameParameters(int16_t depth, const Rect* bounds, CTabHandle colorTable, GDHandle device, int32_t flags) {
  const Rect none{};
  return depth == gOffscreen.depth && pwml_MacEqualRect(bounds ? bounds : &none, &gOffscreen.bounds) &&
         colorTable == gOffscreen.colorTable && device == gOffscreen.device &&
         (flags & kFlagsCompared) == (gOffscreen.flags & kFlagsCompared);
}

CTabHandle DocumentColorTable(CPWCanvas* canvas) {
  const DocRecord* d = DocRecordOf(GetCanvasDocRecord(canvas));
  return d ? pwbytes::FromSlot<ColorTable*>(d->paletteTable) : nullptr;
}

}  // namespace

OSErr GetCanvasOffscreen(CGrafPtr* out, int16_t depth, const Rect* bounds, CTabHandle colorTable,
                         GDHandle device, int32_t flags) {
  if (!out) return paramErr;
  *out = nullptr;
  if (gOffscreen.busy) return noDeviceOrBitmapErr;
  if (gOffscreen.gworld) {
    pwml_HLock(gOffscreen.portCopy);
    if (!SameParameters(depth, bounds, colorTable, device, flags)) DisposeWorldOnly();
  }
  if (gOffscreen.gworld) {
    pwml_HLock(gOffscreen.portCopy);
  } else {
    CPWCanvas* canvas = GetCurrentCanvas();
    GrafPtr canvasPort = canvas ? canvas->GetPort() : nullptr;
    if (!canvasPort) return noDeviceOrBitmapErr;
    if (!bounds) return paramErr;
    if (depth == 8 && !colorTable) {
      colorTable = DocumentColorTable(canvas);
    } else {
      depth = 0;
    }
    GWorldPtr world = nullptr;
    const QDErr made = pwml_QTNewGWorld(&world, uint32_t(depth), bounds, colorTable, device, GWorldFlags(flags));
    if (made != noErr) return made;
    if (!gOffscreen.portCopy) gOffscreen.portCopy = pwml_NewHandleClear(kWindowPortSize);
    // The new world is not yet in gOffscreen, so it must be disposed here or nothing would refer
    // to it any more.
    if (!gOffscreen.portCopy) {
      pwml_DisposeGWorld(world);
      return kStatusCanvasPortCopy;
    }
    gOffscreen.gworld = world;
    // Stays locked while lent: the caller gets the dereferenced pointer, and
    // ReleaseCanvasOffscreen recognises the port by that same address.
    pwml_HLock(gOffscreen.portCopy);
    std::memcpy(*gOffscreen.portCopy, canvasPort, kWindowPortSize);
    // Must follow the full copy: the world's port replaces the first 108 bytes, and the bytes
    // behind them stay the canvas's.
    std::memcpy(*gOffscreen.portCopy, world, kColorPortSize);
    InstallStdCProcs(reinterpret_cast<GrafPtr>(*gOffscreen.portCopy));
  }
  gOffscreen.depth = depth;
  gOffscreen.colorTable = colorTable;
  gOffscreen.bounds = bounds ? *bounds : Rect{};
  gOffscreen.device = device;
  gOffscreen.flags = flags;
  gOffscreen.busy = true;
  *out = reinterpret_cast<CGrafPtr>(*gOffscreen.portCopy);
  return noErr;
}

OSErr ReleaseCanvasOffscreen(CGrafPtr port) {
  if (!gOffscreen.gworld || !gOffscreen.portCopy || !port ||
      reinterpret_cast<Ptr>(port) != *gOffscreen.portCopy)
    return noDeviceOrBitmapErr;
  pwml_HUnlock(gOffscreen.portCopy);
  gOffscreen.busy = false;
  return noErr;
}

bool IsCanvasOffscreenBusy() { return gOffscreen.busy; }

GWorldPtr GetCanvasGWorld() { return gOffscreen.gworld; }

void SetCanvasGWorld(GWorldPtr world, PixMapHandle lockedPixels) {
  gOffscreen.gworld = world;
  gOffscreen.lockedPixels = lockedPixels;
}

OSErr DisposeCanvasGWorld() {
  if (!gOffscreen.gworld) return noDeviceOrBitmapErr;
  if (gOffscreen.portCopy) {
    pwml_HUnlock(gOffscreen.portCopy);
    pwml_DisposeHandle(gOffscreen.portCopy);
    gOffscreen.portCopy = nullptr;
  }
  DisposeWorldOnly();
  gOffscreen.busy = false;
  return noErr;
}

#include "model/canvas_gworld.h"

namespace {
GWorldPtr gCanvasGWorld = nullptr;
PixMapHandle gCanvasPixels = nullptr;
}  // namespace

GWorldPtr GetCanvasGWorld() { return gCanvasGWorld; }

void SetCanvasGWorld(GWorldPtr world, PixMapHandle lockedPixels) {
  gCanvasGWorld = world;
  gCanvasPixels = lockedPixels;
}

OSErr DisposeCanvasGWorld() {
  if (!gCanvasGWorld) return noDeviceOrBitmapErr;
  if (gCanvasPixels) pwml_UnlockPixels(gCanvasPixels);
  pwml_DisposeGWorld(gCanvasGWorld);
  gCanvasGWorld = nullptr;
  gCanvasPixels = nullptr;
  return noErr;
}

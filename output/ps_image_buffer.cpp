/*
 * Keeps one handle for the whole program: setting only stores it, and freeing disposes it if
 * valid, then clears it.
 */
#include "output/ps_image_buffer.h"

#include "core/utilities.h"

namespace {
Handle gPSImageBuffer = nullptr;
}  // namespace

Handle GetPSImageBuffer() { return gPSImageBuffer; }
void SetPSImageBuffer(Handle buffer) { gPSImageBuffer = buffer; }

void FreePSImageBuffer() {
  if (gPSImageBuffer && *gPSImageBuffer && IsValidHandle(gPSImageBuffer))
    DisposeHandleChecked(gPSImageBuffer);
  gPSImageBuffer = nullptr;
}

#include "core/ps_image_buffer.h"

#include "core/utilities.h"

namespace {
Handle gPSImageBuffer = nullptr;
}  // namespace

Handle GetPSImageBuffer() { return gPSImageBuffer; }
void SetPSImageBuffer(Handle buffer) { gPSImageBuffer = buffer; }

void FreePSImageBuffer() {
  // The handle test comes first: a fill value must never be read through.
  if (IsValidHandle(gPSImageBuffer) && *gPSImageBuffer)
    DisposeHandleChecked(gPSImageBuffer);
  gPSImageBuffer = nullptr;
}

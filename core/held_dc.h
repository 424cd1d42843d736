#pragma once
// The one device context held for a port's window while drawing, printing or exporting goes to
// it; the core's bridges draw into it first.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "toolbox/pwml.h"

HDC AcquirePortDC(GrafPtr port);
void ReleasePortDC(GrafPtr port);
OSErr SetHeldDC(GrafPtr port, HDC dc);  // -50 for a nil context
HDC GetHeldDC();
OSErr ClearHeldDC();  // -110 when none is held
int16_t GetHeldDCCount();
int SaveAndClipHeldDC(int32_t unused, const Rect* rect);
void RestoreHeldDC();

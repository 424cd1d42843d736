#pragma once
// Kind 52: an OLE item of the canvas, framed and filled as a rectangle. No server runs here, so
// the canvas draws the item's cached picture and never activates it.
#include <cstdint>

#include "toolbox/pwml.h"

int16_t OLEObjectProc(int16_t message, GrafPtr port, void* data);
// The zoom word a printer draws the item at: printer over screen dots per inch, in hundredths.
int32_t OLEPrinterZoom(int32_t printerDpi, int32_t screenDpi);

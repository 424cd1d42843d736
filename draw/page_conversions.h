#pragma once
// Page units to port pixels, in the least form the object engine needs until the drawing layer's
// page-coordinate helpers exist: resolution, screen dpi, zoom, scroll origin and the palette and
// ruler areas of the port's WindowRecord. The proportional window mapping, the thumbnail origin
// and the drawing offset are waiting for that layer.
#include <cstdint>

#include "model/page_coords.h"
#include "toolbox/pwml.h"

// Pixels of a page distance, clamped to 16 bits; a null port shifts by 8.
int32_t LToPix(GrafPtr port, int32_t l);
void LPtToPt(GrafPtr port, LPoint lpt, Point* out, Point offset);
void LRectToRect(GrafPtr port, const LRect* lrect, Rect* out, Point offset);

#pragma once
// A page area drawn straight into a device context at a resolution, the way the drawing window
// draws it (the same text and pens, antialiased by the same drawing surface), for the raster
// exports: no picture in between whose whole units would round the glyphs and outlines.
#include <cstdint>

#include "platform/win32/types.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

class CPWCanvas;

// The area (page units) lands on the context's pixel (0, 0); dpi pixels to the inch (36 to 1200).
// selectedOnly and whole as the objects' draw message takes them. False when nothing could draw.
bool DrawCanvasAreaAtResolution(CPWCanvas* canvas, HDC dc, const LRect& area, int32_t dpi, int16_t selectedOnly,
                                int16_t whole);
// The same for the canvas port itself.
bool DrawPortAreaAtResolution(GrafPtr port, HDC dc, const LRect& area, int32_t dpi, int16_t selectedOnly,
                              int16_t whole);

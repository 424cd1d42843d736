#pragma once
// The offscreen world that the canvases share for drawing into a bitmap, handed to one caller at a
// time through a copy of the current canvas's port whose first bytes are the world's port.
#include <cstdint>

#include "toolbox/pwml.h"

// The shared world: -155 while it is held or without a current canvas, -152 when the port copy
// cannot be made, the world's own status when it cannot be made. The world is kept between
// requests only while depth, bounds, colour table, device and flag 0x8 stay as remembered.
OSErr GetCanvasOffscreen(CGrafPtr* out, int16_t depth, const Rect* bounds, CTabHandle colorTable,
                         GDHandle device, int32_t flags);
// -155 without a world or for a port that is not the copy handed out.
OSErr ReleaseCanvasOffscreen(CGrafPtr port);
bool IsCanvasOffscreenBusy();

GWorldPtr GetCanvasGWorld();
// Installs a world made elsewhere (and its pixel map when it was locked).
void SetCanvasGWorld(GWorldPtr world, PixMapHandle lockedPixels);
// -155 when there is none; else frees the port copy, unlocks the pixels, disposes the world,
// clears the busy flag and returns 0.
OSErr DisposeCanvasGWorld();

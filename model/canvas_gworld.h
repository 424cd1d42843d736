#pragma once
// The offscreen world that the canvases share for their drawing, with its locked pixel handle.
#include "toolbox/pwml.h"

GWorldPtr GetCanvasGWorld();
// The canvases hand the world (and its pixel map when they locked it) here when they make it.
void SetCanvasGWorld(GWorldPtr world, PixMapHandle lockedPixels);
// -155 when there is none; else unlocks the pixels, disposes the world, clears it and returns 0.
OSErr DisposeCanvasGWorld();

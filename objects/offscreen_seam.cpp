/*
 * Does nothing when asked to draw an offscreen picture; callers still link.
 */
#include "objects/offscreen_seam.h"

void DrawOffscreenAt(Handle, Point, int16_t, int16_t) {}

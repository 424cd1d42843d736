/*
 * Defines the shared drawing flag, which is lowered at start.
 */
#include "model/canvas_offscreen_seam.h"

BOOL gCanvasOffscreenFlag = FALSE;

#pragma once
// Canvas services that the drawing code calls before the canvas model answers them itself: the
// least behaviour until then.
#include "model/canvas.h"

// The colour table of the palette record of a canvas record (the WindowRecord's canvasRecord),
// used for worlds on 8-bit screens. Until the canvas record is laid out: nil.
CTabHandle CanvasPaletteColorTable(Handle canvasRecord);

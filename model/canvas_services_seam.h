#pragma once
// Canvas services that the drawing code calls before the canvas model answers them itself: the
// least behaviour until then.
#include "model/canvas.h"

// True when an object of the canvas's object list (groups searched too) has a fill pattern
// numbered 4 or above and no gradient. Until the object list walk lands: false.
bool CanvasUsesPatternFills(CPWCanvas* canvas);

// The colour table of the palette record of a canvas record (the WindowRecord's canvasRecord),
// used for worlds on 8-bit screens. Until the canvas record is laid out: nil.
CTabHandle CanvasPaletteColorTable(Handle canvasRecord);

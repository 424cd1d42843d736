#pragma once
// The picture-fill renderer of the object kinds, as the drawing layer calls it: the object's
// pictograph fill drawn in its bounds, clipped to a rectangle of the port (local pixels) when one
// is given. The pictograph renderer installs its procedure; until one is installed nothing is
// drawn and the answer is 0.
#include <cstdint>

#include "toolbox/pwml.h"

struct ObjectRecord;

using PictoFillProc = int16_t (*)(GrafPtr port, const ObjectRecord* object, const Rect* rect);
// Returns the procedure it replaces; nil removes it.
PictoFillProc SetPictoFillProc(PictoFillProc proc);

// Flushes GDI, then draws through the installed procedure; its answer, 0 without one or for a
// nil object.
int16_t DrawPictoFill(GrafPtr port, const ObjectRecord* object, const Rect* rect);

// While a pictograph is drawn into an object, the object's colour index that replaces colour
// index 1 of its fills, strokes and texts (0 or more); -10 for chart types 75 and 76; -1 otherwise.
extern int16_t gPictoColorIndex;

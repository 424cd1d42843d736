#pragma once
// The GDI+ graphics on which the renderers and the drawing glue draw (over a window, bitmap or
// metafile device context), and the stack on which a drawing pass keeps the previous one.
#include "platform/gdiplus/gdiplus.h"

extern pwgdiplus::Graphics* gCurrentGraphics;

// Keeps the current graphics (when not null) and makes the given one current.
void PushCurrentGraphics(pwgdiplus::Graphics* graphics);
// Makes the last kept graphics current again (null when none is kept) and returns it. The
// graphics that was current belongs to whoever pushed it.
pwgdiplus::Graphics* PopCurrentGraphics();
// Forgets the current graphics and the stack, for a fresh core.
void ResetCurrentGraphics();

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

// A drawing pass's graphics over a device context: current while the scope lives; at its end it
// is deleted and the kept one is current again.
class CurrentGraphicsScope {
 public:
  explicit CurrentGraphicsScope(HDC dc) { PushCurrentGraphics(pwgdiplus::Graphics::FromHDC(dc)); }
  ~CurrentGraphicsScope() {
    delete gCurrentGraphics;
    gCurrentGraphics = nullptr;
    PopCurrentGraphics();
  }
  CurrentGraphicsScope(const CurrentGraphicsScope&) = delete;
  CurrentGraphicsScope& operator=(const CurrentGraphicsScope&) = delete;
};

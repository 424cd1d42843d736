#pragma once
// The GDI objects that the device-context drawing procedures keep between passes: one pen, one
// brush, one pattern bitmap and one font, made on demand and released once at core shutdown.
#include "platform/gdi/gdi_types.h"

struct DrawGdiCache {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HBITMAP patternBitmap = 0;
  HFONT font = 0;
};

DrawGdiCache& GetDrawGdiCache();
// Deletes the cached objects and forgets them.
void ReleaseDrawGdiCache();

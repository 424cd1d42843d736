#pragma once
// The GDI objects that the device-context drawing procedures keep between passes: one pen, one
// brush, one pattern bitmap and one font, each with the key it was made for, made on demand and
// released once at core shutdown.
#include "platform/gdi/gdi_types.h"
#include "platform/win32/fonts.h"
#include "toolbox/quickdraw.h"

struct DrawGdiCache {
  HPEN pen = 0;
  COLORREF penColor = 0;
  Pattern penPattern{};
  COLORREF penBackColor = 0;  // a key of patterned pens only
  int32_t penWidth = 0;

  HBRUSH brush = 0;
  COLORREF brushColor = 0;
  Pattern brushPattern{};
  COLORREF brushBackColor = 0;  // a key of patterned brushes only

  HBITMAP patternBitmap = 0;
  Pattern bitmapPattern{};  // the pattern the bitmap was made from

  HFONT font = 0;
  LOGFONTW fontLog{};

  COLORREF textColor = 0;  // the fore colour of the last text preparation
};

DrawGdiCache& GetDrawGdiCache();
// Deletes the cached objects and forgets them.
void ReleaseDrawGdiCache();

#pragma once
// The drawing port a colour page paints its previews through: an association on one of its
// windows that reads a canvas's document through the canvas's own record, with the toolbox and
// system palettes an indexed screen draws with.
#include "platform/win32/types.h"
#include "toolbox/palettes.h"
#include "toolbox/quickdraw.h"

struct ObjectAttributes;

namespace pageport {

// An association on window sharing canvasPort's record; null when none can be made.
GrafPtr MakePort(HWND window, GrafPtr canvasPort);
// The palettes disposed, then the port (the record belongs to the canvas: it is let go, never
// disposed); each cleared.
void DestroyPort(GrafPtr* port, PaletteHandle* palette, HPALETTE* gdiPalette);
// The window palette of the port's document (extra's gradient pair first) built into *palette and,
// when there is one, set on the port and activated.
void SetWindowPalette(GrafPtr port, const ObjectAttributes* extra, PaletteHandle* palette);
// The same again after a colour changed, while the port still uses that palette; nothing
// activated.
void RefreshWindowPalette(GrafPtr port, const ObjectAttributes* extra, PaletteHandle* palette);
// A system palette of the colours of the port's document; 0 without a table.
HPALETTE MakeGdiPalette(GrafPtr port);

}  // namespace pageport

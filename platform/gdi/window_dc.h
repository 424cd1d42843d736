#pragma once
// Contexts of windows: GetDC and BeginPaint of the message layer get their contexts here. A
// window's context draws into its back buffer, limited to the area it was handed out for (the
// client area, or the update region for BeginPaint) on top of any clip the caller selects; the
// context of window 0 is a fresh context of the whole screen. The provider is installed when the
// library loads.
#include "platform/gdi/gdi.h"
#include "platform/messages/window_dc.h"

namespace pwgdi {

// The provider this layer installs, for tests that replace it for a while and put it back.
const pwmessages::WindowDCProvider* WindowDCs();
// The window a context was got for with GetDC or BeginPaint; 0 for any other context.
HWND WindowOfDC(HDC dc);
// A new region object holding the update region of a window; 0 for a dead window.
HRGN CreateUpdateRgn(HWND hwnd);
// Contexts handed out and not yet released, for leak checks.
size_t LiveWindowDCs();

}  // namespace pwgdi

// The window a context was got for; 0 for other contexts (and the screen's).
inline HWND WindowFromDC(HDC dc) { return pwgdi::WindowOfDC(dc); }

// The update region of a window as a region object: copied into rgn (client coordinates).
// Returns NULLREGION, SIMPLEREGION or COMPLEXREGION, ERROR for a dead window or a bad region.
// The erase flag is not acted on here: a pending erase stays for the next BeginPaint.
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);  // rgn 0: the whole client area
BOOL ValidateRgn(HWND hwnd, HRGN rgn);                // rgn 0: the whole client area

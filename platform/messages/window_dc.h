#pragma once
// Device contexts of windows. A window's context draws into its back buffer; the device-context
// layer supplies the context itself through a provider, so that this layer needs nothing of it
// (platform/gdi installs one when the library loads). Without a provider GetDC and BeginPaint
// answer 0, as a failed GetDC does.
#include <QRegion>

#include "platform/win32/messages.h"

class QImage;

namespace pwmessages {

struct WindowDCProvider {
  // A context over the back buffer, clipped to clip (client coordinates); 0 on failure. For
  // window 0 (backBuffer null) a context of the whole screen, which answers the virtual screen.
  HDC (*acquire)(HWND hwnd, QImage* backBuffer, const QRegion& clip);
  // Gives the context back; answers 1 when it was released.
  int (*release)(HWND hwnd, HDC dc);
};

// Installs the provider (kept by the caller for the run); null removes it.
void SetWindowDCProvider(const WindowDCProvider* provider);
const WindowDCProvider* CurrentWindowDCProvider();

// A context over the whole client area (the screen's for window 0); ReleaseDC shows what was
// drawn.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// The paint step with a context clipped to the update region, which is validated; EndPaint
// releases the context and shows what was drawn. ps->hdc is 0 without a provider, but the
// region is validated all the same.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// Asks the widget behind a window to show its back buffer again (the whole client area for an
// empty region); nothing for a headless window. For drawing that is not followed by a release.
void ShowBackBuffer(HWND hwnd, const QRegion& region = QRegion());

}  // namespace pwmessages

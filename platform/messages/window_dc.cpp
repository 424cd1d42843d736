/*
 * Lends out device contexts that draw into a window's back buffer and has the widget show the
 * result. GetDC and BeginPaint acquire a context through the installed provider; ReleaseDC and
 * EndPaint give it back first and then go through ShowBackBuffer. The provider pointer is the
 * state these calls share, so it must be installed before the first of them.
 */
#include "platform/messages/window_dc.h"

#include <cstring>

#include "platform/messages/internal.h"

namespace pwmessages {
namespace {

const WindowDCProvider* gProvider = nullptr;

}  // namespace

void SetWindowDCProvider(const WindowDCProvider* provider) { gProvider = provider; }
const WindowDCProvider* CurrentWindowDCProvider() { return gProvider; }

HDC GetDC(HWND hwnd) {
  if (!gProvider || !gProvider->acquire) return 0;
  if (hwnd == 0) return gProvider->acquire(0, nullptr, QRegion());  // the whole screen
  QImage* buffer = WindowBackBuffer(hwnd);
  if (!buffer) return 0;
  return gProvider->acquire(hwnd, buffer, QRegion(buffer->rect()));
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (!dc || !gProvider || !gProvider->release) return 0;
  const int r = gProvider->release(hwnd, dc);
  ShowBackBuffer(hwnd);
  return r;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps) return 0;
  std::memset(ps, 0, sizeof(*ps));
  QRegion region;
  bool erase = false;
  if (!BeginPaintRegion(hwnd, &region, &erase)) return 0;
  const QRect box = region.boundingRect();
  // A RECT leaves out its right and bottom edges while QRect::right() is the last pixel inside:
  // left 10 and width 5 give 15.
  ps->rcPaint = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  if (gProvider && gProvider->acquire)
    ps->hdc = gProvider->acquire(hwnd, WindowBackBuffer(hwnd), region);
  // The procedure may erase itself; an answer of 0 leaves the erasing to the painter.
  ps->fErase = erase && SendMessage(hwnd, WM_ERASEBKGND, WPARAM(ps->hdc), 0) == 0 ? TRUE : FALSE;
  return ps->hdc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return false;
  if (ps->hdc && gProvider && gProvider->release) gProvider->release(hwnd, ps->hdc);
  const RECT& r = ps->rcPaint;
  ShowBackBuffer(hwnd, QRegion(r.left, r.top, r.right - r.left, r.bottom - r.top));
  return true;
}

void ShowBackBuffer(HWND hwnd, const QRegion& region) {
  detail::NativeWindow* w = detail::Find(hwnd);
  if (!w || !w->widget || w->painting) return;  // a paint event shows the buffer itself
  // The region is in client coordinates, so it is shifted by the window's edge into the widget's
  // own.
  if (region.isEmpty())
    w->widget->update();
  else
    w->widget->update(region.translated(detail::FrameEdge(*w), detail::FrameEdge(*w)));
}

}  // namespace pwmessages

/*
 * Reads and changes a window's style words, lists its children, computes its outer rectangle and
 * passes the focus to its widget. Each call looks its handle up afresh and gives 0, false or an
 * empty list for a dead one. A changed extended style may change the edge, which the rectangle of
 * a headless window is built from.
 */
#include "platform/messages/window_style.h"

#include "platform/messages/internal.h"

namespace pwmessages {

using detail::Find;
using detail::NativeWindow;

DWORD GetWindowStyle(HWND hwnd) {
  const NativeWindow* w = Find(hwnd);
  return w ? w->style : 0;
}

DWORD SetWindowStyle(HWND hwnd, DWORD style) {
  NativeWindow* w = Find(hwnd);
  if (!w) return 0;
  const DWORD old = w->style;
  w->style = (style & ~WS_VISIBLE) | (old & WS_VISIBLE);
  return old;
}

DWORD GetWindowExStyle(HWND hwnd) {
  const NativeWindow* w = Find(hwnd);
  return w ? w->exStyle : 0;
}

DWORD SetWindowExStyle(HWND hwnd, DWORD exStyle) {
  NativeWindow* w = Find(hwnd);
  if (!w) return 0;
  const DWORD old = w->exStyle;
  const int oldEdge = detail::FrameEdge(*w);
  w->exStyle = exStyle;
  if (detail::FrameEdge(*w) != oldEdge) detail::FrameChanged(hwnd, oldEdge);
  return old;
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> out;
  if (!Find(parent)) return out;
  for (NativeWindow* child : detail::ChildrenOf(parent)) out.push_back(child->hwnd);
  return out;
}

bool GetWindowRectInParent(HWND hwnd, RECT* rect) {
  const NativeWindow* w = Find(hwnd);
  if (!w || !rect) return false;
  if (w->widget) {
    const QRect g = w->widget->geometry();
    *rect = RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
  } else {
    // A headless window stores its client area: x 10, width 100 and an edge of 2 run from 8 to
    // 112.
    const int e = detail::FrameEdge(*w);
    *rect = RECT{w->x - e, w->y - e, w->x + w->width + e, w->y + w->height + e};
  }
  return true;
}

bool SetFocus(HWND hwnd) {
  const NativeWindow* w = Find(hwnd);
  if (!w || !w->widget) return false;
  w->widget->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace pwmessages

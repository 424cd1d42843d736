#pragma once
// What the document view and the layout editing view do alike: the messages every scrolled view
// answers the same way, their own bars' steps as the system's scroll messages, and redrawing held
// off around a change.
#include <QRect>

#include "platform/win32/messages.h"

class QScrollBar;
class QWidget;

namespace scrolledview {

// WM_CREATE, WM_DESTROY, WM_SIZE, WM_PAINT and WM_ERASEBKGND to the view's handlers; whether the
// message was one of them, its answer in *result.
template <class View>
bool AnswerCommonMessage(View& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_CREATE:
      *result = view.OnCreate();
      return true;
    case WM_DESTROY:
      view.OnDestroy();
      return true;
    case WM_SIZE:
      view.OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
      return true;
    case WM_PAINT:
      view.OnPaint();
      return true;
    case WM_ERASEBKGND:
      *result = view.OnEraseBkgnd(HDC(wParam));
      return true;
    default:
      return false;
  }
}

// A step of a view's own bar sent to the view's window as message (WM_HSCROLL or WM_VSCROLL) with
// the system's scroll code, and the thumb's place with SB_THUMBTRACK. FALSE, nothing sent, for an
// action the system has no code for.
BOOL SendBarAction(HWND view, UINT message, const QScrollBar* bar, int action);

// The thumb's place in a scroll message's wParam: the message carries 16 bits of it, the bar (null
// for none) all of them.
UINT ThumbPosition(const QScrollBar* bar, WPARAM wParam);

// Which bars a view of width by height shows for a total extent, one bar's room taken from the
// other's, and the client left beside them.
struct BarsShown {
  bool horz = false, vert = false;
  int clientWidth = 0, clientHeight = 0;
};
BarsShown FitBars(SIZE total, int width, int height, int extent);

// The bar's range over total less client (none when it is not shown), a page of client and a line
// step, each at least 1.
void SetBarSteps(QScrollBar* bar, bool shown, int total, int client, int line);

// The window's back buffer moved by (dx, dy) within clip, what was pending moving with the pixels
// and what the move uncovers invalidated with erase; that area's bounding box goes to outRect when
// given (empty first). The area moved, empty when nothing moved: the caller shows it on its widget.
QRect ScrollBackBuffer(HWND window, int dx, int dy, const RECT& clip, RECT* outRect);

}  // namespace scrolledview

// Redrawing of a window's widget switched off and back on around a change. Only a widget switched
// off on its own stays off: one that is off through its parent comes back with the parent.
class SuspendedRedraw {
 public:
  explicit SuspendedRedraw(QWidget* widget);
  ~SuspendedRedraw();
  SuspendedRedraw(const SuspendedRedraw&) = delete;
  SuspendedRedraw& operator=(const SuspendedRedraw&) = delete;

 private:
  QWidget* widget_;
  bool was_ = false;
};

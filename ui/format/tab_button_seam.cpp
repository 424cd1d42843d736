/*
 * Makes a plain grey child window with a darker frame in place of a working tab button, and counts
 * the calls to Redraw. It defines the same CTabButton members as tab_button.cpp, so a program can
 * link just one of the two. Create builds the widget and its paint procedure; DestroyWindow, also
 * run by the destructor, clears the handle and the widget pointer together.
 */
#include "ui/format/tab_button_seam.h"

#include <QPainter>

#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"

IMPLEMENT_DYNAMIC(CTabButton, CWnd)

namespace {
constexpr char kTabButtonClass[] = "PWTabButton";
}

CTabButton::CTabButton() = default;

CTabButton::~CTabButton() { DestroyWindow(); }

BOOL CTabButton::Create(HWND parent, DWORD style, const RECT& rect, UINT id) {
  (void)id;
  if (IsWindow() || !pwmessages::IsWindow(parent) || !pwmessages::WindowWidget(parent)) return FALSE;
  if (!pwmessages::IsWindowClassRegistered(kTabButtonClass))
    pwmessages::RegisterWindowClass(kTabButtonClass, pwmessages::DefWindowProc);
  pwmessages::WindowSpec spec;
  spec.className = kTabButtonClass;
  spec.style = style;
  spec.parent = parent;
  spec.x = rect.left;
  spec.y = rect.top;
  spec.width = rect.right - rect.left;
  spec.height = rect.bottom - rect.top;
  // The procedure captures nothing, so painting does not depend on the button object.
  spec.proc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_PAINT) {
      QRegion region;
      bool erase = false;
      pwmessages::BeginPaintRegion(hwnd, &region, &erase);
      if (QImage* image = pwmessages::WindowBackBuffer(hwnd)) {
        QPainter p(image);
        // The whole back buffer is filled, whatever region was reported as needing paint.
        p.fillRect(image->rect(), QColor(224, 224, 224));
        p.setPen(QColor(128, 128, 128));
        // QPainter's one-pixel outline reaches one pixel beyond the rectangle's width and height,
        // so without the -1 the right and bottom edges would fall outside the image.
        p.drawRect(image->rect().adjusted(0, 0, -1, -1));
      }
      return 0;
    }
    return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  };
  auto* widget = new pwmessages::NativeWindowWidget(spec);
  if (!widget->Hwnd()) {
    delete widget;
    return FALSE;
  }
  widget->setFocusPolicy(Qt::NoFocus);
  widget_ = widget;
  m_hWnd = widget->Hwnd();
  return TRUE;
}

BOOL CTabButton::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void CTabButton::DestroyWindow() {
  if (IsWindow()) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  widget_ = nullptr;
}

QWidget* CTabButton::GetWidget() const { return IsWindow() ? widget_ : nullptr; }

void CTabButton::Redraw() {
  // Counted before the window test, so a call made without a window counts as well.
  ++redrawCount;
  if (!IsWindow()) return;
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(m_hWnd);
}

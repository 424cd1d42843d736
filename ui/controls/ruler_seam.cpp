/*
 * Puts a plain ruler strip into a parent window: a light grey face with one darker line along an
 * edge. Create makes the native window, binds its messages to the object and places it with
 * FitToParent. Pointer positions, tracking rectangles and text modes are not drawn but appended to
 * lists in the order of the calls, and redraws are counted.
 */
#include "ui/controls/ruler_seam.h"

#include <QPainter>

#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"

IMPLEMENT_DYNAMIC(CPWRuler, CWnd)

namespace {
constexpr char kRulerClass[] = "PWRulerWnd";
}

CPWRuler::CPWRuler() = default;

CPWRuler::~CPWRuler() { DestroyWindow(); }

BOOL CPWRuler::Create(HWND parent, int orientation, UINT id, int thickness) {
  (void)id;
  // Refused while a window exists, so a second Create cannot lose the first one.
  if (IsWindow() || !pwmessages::IsWindow(parent) || !pwmessages::WindowWidget(parent)) return FALSE;
  orientation_ = orientation;
  thickness_ = thickness;
  // The class is registered once and shared by later rulers.
  if (!pwmessages::IsWindowClassRegistered(kRulerClass))
    pwmessages::RegisterWindowClass(kRulerClass, pwmessages::DefWindowProc);
  pwmessages::WindowSpec spec;
  spec.className = kRulerClass;
  spec.style = WS_CHILD | WS_VISIBLE;
  spec.parent = parent;
  // The handler holds this object's address, so the window must not outlive it; the destructor
  // destroys the window for that reason.
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_PAINT) {
      QRegion region;
      bool erase = false;
      pwmessages::BeginPaintRegion(hwnd, &region, &erase);
      if (QImage* image = pwmessages::WindowBackBuffer(hwnd)) {
        QPainter p(image);
        p.fillRect(image->rect(), QColor(240, 240, 240));
        p.setPen(QColor(128, 128, 128));
        // The line marks the inner edge: the last column of a vertical ruler, the last row of a
        // horizontal one.
        if (orientation_ == kRulerVertical)
          p.drawLine(image->width() - 1, 0, image->width() - 1, image->height());
        else
          p.drawLine(0, image->height() - 1, image->width(), image->height() - 1);
      }
      return 0;
    }
    return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  };
  auto* widget = new pwmessages::NativeWindowWidget(spec);
  if (!widget->Hwnd()) {
    // m_hWnd is still unset here, so Create may be tried again after a failure.
    delete widget;
    return FALSE;
  }
  widget->setFocusPolicy(Qt::NoFocus);
  widget_ = widget;
  m_hWnd = widget->Hwnd();
  // Must follow the assignment of m_hWnd, as FitToParent returns at once without a window.
  FitToParent();
  return TRUE;
}

BOOL CPWRuler::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void CPWRuler::DestroyWindow() {
  if (IsWindow()) pwmessages::DestroyWindow(m_hWnd);
  // Cleared even if the window was already gone, so a repeated call does nothing.
  m_hWnd = 0;
  widget_ = nullptr;
}

QWidget* CPWRuler::GetWidget() const { return IsWindow() ? widget_ : nullptr; }

void CPWRuler::FitToParent() {
  if (!IsWindow()) return;
  RECT client{};
  pwmessages::GetClientRect(pwmessages::GetParent(m_hWnd), &client);
  // The strip starts 2 pixels inside the corner square: a thickness of 20 gives 18, and a vertical
  // ruler in a parent 400 high becomes 382 high. A parent smaller than that gives length 0, not a
  // negative one.
  const int start = thickness_ - 2;
  if (orientation_ == kRulerVertical)
    pwmessages::MoveWindow(m_hWnd, 0, start, thickness_, std::max(0, int(client.bottom) - start), true);
  else
    pwmessages::MoveWindow(m_hWnd, start, 0, std::max(0, int(client.right) - start), thickness_, true);
}

void CPWRuler::Redraw(BOOL now) {
  // Counted before the window check, so requests made without a window are included.
  ++redrawCount;
  if (!IsWindow()) return;
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  if (now) pwmessages::UpdateWindow(m_hWnd);
}

void CPWRuler::SetMousePosition(int position) { pointerLines.push_back(position); }

void CPWRuler::SetTrackingRect(const RECT* rect) {
  // A null rectangle is stored as an empty entry, which keeps one entry per call.
  trackingRects.push_back(rect ? std::optional<RECT>(*rect) : std::nullopt);
}

void CPWRuler::SetTextMode(int mode, const void* layout) {
  (void)layout;
  textModes.push_back(mode);
}

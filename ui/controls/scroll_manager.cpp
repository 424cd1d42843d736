/*
 * Moves a scrolled view to a new position in one step and runs the program's hint window.
 * ScrollToPoint clamps the target and hands it to ScrollToDevicePosition, which has the view move
 * its child windows, then scrolls the pixels and sets the bars last. The hint window works apart
 * from this: Create makes it hidden, SetText stores the text and shows it, and OnPaint draws it
 * into the window's back buffer.
 */
#include "ui/controls/scroll_manager.h"

#include <algorithm>

#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"

IMPLEMENT_DYNAMIC(CScrollManager, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollHint, CWnd)

void CScrollManager::ScrollToPoint(int x, int y, RECT* outRect) {
  if (outRect) *outRect = RECT{};
  if (!view_) return;
  // The view scrolls in text mode: the point is in device units already.
  x = std::clamp(x, 0, std::max(0, view_->GetScrollLimit(kScrollBarHorz)));
  // A limit of 0 pins the axis to 0. The inner max keeps the upper bound from falling below the
  // lower one, for which std::clamp is undefined.
  y = std::clamp(y, 0, std::max(0, view_->GetScrollLimit(kScrollBarVert)));
  ScrollToDevicePosition(x, y, TRUE, outRect);
}

// Takes x and y as they are, so a direct caller has to keep them within the scroll limits.
void CScrollManager::ScrollToDevicePosition(int x, int y, BOOL redraw, RECT* outRect) {
  if (outRect) *outRect = RECT{};
  if (!view_) return;
  // 1. The rulers' strip stays where it is.
  const HWND hwnd = view_->GetScrollWindow();
  const int oldX = view_->GetScrollPosition(kScrollBarHorz);
  const int oldY = view_->GetScrollPosition(kScrollBarVert);
  RECT client{};
  pwmessages::GetClientRect(hwnd, &client);
  RECT clip = client;
  int32_t rulers[2] = {0, 0};
  // Ruler sizes of 17 and 17 make the clip start at (18, 18), which keeps the strip and one more
  // pixel out of the scroll.
  if (pwmessages::SendMessage(hwnd, PWM_VIEWRULERSSHOWN, 0, 0) &&
      pwmessages::SendMessage(hwnd, PWM_VIEWRULERSIZE, 0, reinterpret_cast<LPARAM>(rulers))) {
    clip.left = rulers[0] + 1;
    clip.top = rulers[1] + 1;
  }
  // 2. The view moves its windows.
  const int dx = oldX - x, dy = oldY - y;
  // Going from position 100 to 130 gives a distance of -30: the content moves left or up as the
  // position grows.
  pwmessages::SendMessage(hwnd, PWM_VIEWMOVEWINDOWS, WPARAM(int32_t(dx)), LPARAM(int32_t(dy)));
  // 3.
  view_->ScrollClientArea(dx, dy, clip, outRect);
  // 4.
  if (x != oldX) view_->SetScrollPosition(kScrollBarHorz, x, redraw);
  if (y != oldY) view_->SetScrollPosition(kScrollBarVert, y, redraw);
}

// --- The hint window ---

CScrollHint::CScrollHint() = default;

CScrollHint::~CScrollHint() { DestroyWindow(); }

CScrollHint& CScrollHint::Instance() {
  // Lives to the end of the run: its window must not outlast the window system at exit.
  static CScrollHint* hint = new CScrollHint;
  return *hint;
}

BOOL CScrollHint::Create(HWND parent, UINT id) {
  (void)id;
  if (IsWindow()) return FALSE;
  if (!pwmessages::IsWindowClassRegistered(kScrollHintClass) &&
      !pwmessages::RegisterWindowClass(kScrollHintClass, pwmessages::DefWindowProc))
    return FALSE;
  pwmessages::WindowSpec spec;
  spec.className = kScrollHintClass;
  spec.style = 0;  // a hidden pop-up
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    switch (message) {
      case WM_CREATE:
        m_hWnd = hwnd;
        font_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        return 0;
      case WM_PAINT:
        OnPaint();
        return 0;
      case WM_SETTEXT:
        // The parameter is a pointer to a QString here, not to a character array as the system's
        // own message has it; null clears the text.
        text_ = lParam ? *reinterpret_cast<const QString*>(lParam) : QString();
        return 1;
      default:
        return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    }
  };
  (void)parent;  // a top-level pop-up: the view is its owner, not its parent
  auto* widget = new pwmessages::NativeWindowWidget(spec);
  if (!widget->Hwnd()) {
    delete widget;
    m_hWnd = 0;
    return FALSE;
  }
  widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus);
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  widget->setObjectName(QString::fromLatin1(kScrollHintClass));
  widget->hide();
  widget_ = widget;
  m_hWnd = widget->Hwnd();
  return TRUE;
}

BOOL CScrollHint::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void CScrollHint::DestroyWindow() {
  if (IsWindow()) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  widget_ = nullptr;
}

// The stored pointer dangles once the window is gone by another way than DestroyWindow, so it is
// given out only while the handle is still a window.
QWidget* CScrollHint::GetWidget() const { return IsWindow() ? widget_ : nullptr; }

void CScrollHint::SetText(const QString& text) {
  // The text is kept even when there is no window, so GetText still returns it.
  text_ = text;
  if (!IsWindow()) return;
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  if (widget_) widget_->show();
  pwmessages::UpdateWindow(m_hWnd);
}

void CScrollHint::OnPaint() {
  QRegion region;
  bool erase = false;
  // The region does not limit the drawing: the whole image is filled each time, so nothing of an
  // earlier, longer text remains.
  pwmessages::BeginPaintRegion(m_hWnd, &region, &erase);
  QImage* image = pwmessages::WindowBackBuffer(m_hWnd);
  if (!image || image->isNull()) return;
  const QPalette tips = QToolTip::palette();
  QPainter p(image);
  p.fillRect(image->rect(), tips.color(QPalette::ToolTipBase));
  p.setPen(tips.color(QPalette::ToolTipText));
  p.setFont(font_);
  p.drawText(image->rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

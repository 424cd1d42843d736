#include "platform/messages/widget_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/input/qt_input.h"
#include "platform/messages/internal.h"
#include "platform/messages/queue.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace pwmessages {
namespace {

WPARAM KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (mods & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

UINT ButtonMessage(Qt::MouseButton button, UINT left, UINT right, UINT middle) {
  switch (button) {
    case Qt::LeftButton:
      return left;
    case Qt::RightButton:
      return right;
    case Qt::MiddleButton:
      return middle;
    default:
      return 0;
  }
}

// lParam of key messages: repeat count 1, bit 30 the previous state, bit 31 set on release.
LPARAM KeyLParam(const QKeyEvent& e, bool up) {
  uint32_t l = 1;
  if (e.isAutoRepeat() || up) l |= 1u << 30;
  if (up) l |= 1u << 31;
  return LPARAM(int32_t(l));
}

POINT ScreenPoint(const QPointF& global) { return POINT{LONG(global.x()), LONG(global.y())}; }

int Edge(HWND hwnd) {
  const detail::NativeWindow* w = detail::Find(hwnd);
  return w ? detail::FrameEdge(*w) : 0;
}

// The sunken edge of the non-client area: a client edge is two bands (shadow and dark shadow
// above and left, highlight and light below and right), a static edge the outer band alone.
void DrawFrameEdge(QPainter& p, const QRect& window, DWORD exStyle) {
  const auto colour = [](int index) {
    const COLORREF c = pwscreen::GetSysColor(index);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  };
  const auto band = [&](const QRect& r, int topLeft, int bottomRight) {
    if (r.width() <= 0 || r.height() <= 0) return;
    p.setPen(colour(topLeft));
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(colour(bottomRight));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  };
  QRect r = window;
  if (exStyle & WS_EX_STATICEDGE) {
    band(r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    r.adjust(1, 1, -1, -1);
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    band(r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    band(r.adjusted(1, 1, -1, -1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
}

}  // namespace

NativeWindowWidget::NativeWindowWidget(const WindowSpec& spec, QWidget* parent)
    : QWidget(parent ? parent : WindowWidget(spec.parent)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setGeometry(spec.x, spec.y, std::max(spec.width, 0), std::max(spec.height, 0));
  if (!spec.title.isEmpty() && isWindow()) setWindowTitle(spec.title);
  hwnd_ = detail::RegisterWidgetWindow(this, spec);
  if (SendMessage(hwnd_, WM_CREATE, 0, spec.createParam) == -1) {
    detail::DetachWidget(hwnd_);
    DestroyWindow(hwnd_);
    hwnd_ = 0;
    return;
  }
  if (spec.style & WS_VISIBLE) show();
}

NativeWindowWidget::~NativeWindowWidget() {
  if (IsWindow(hwnd_)) {
    detail::DetachWidget(hwnd_);
    DestroyWindow(hwnd_);
  }
}

void NativeWindowWidget::paintEvent(QPaintEvent* event) {
  detail::NativeWindow* w = detail::Find(hwnd_);
  if (!w) return;
  detail::SyncWidgetGeometry(hwnd_);
  ++w->painting;
  if (!w->update.isEmpty() && !detail::DispatchSuspended()) {
    const QRegion painted = w->update;
    detail::EnterWidgetPaint();
    SendMessage(hwnd_, WM_PAINT, 0, 0);
    detail::LeaveWidgetPaint();
    detail::AfterPaint(hwnd_, painted);
  }
  w = detail::Find(hwnd_);  // the handler may have destroyed the window
  if (!w) return;
  {
    QPainter p(this);
    const int edge = detail::FrameEdge(*w);
    const QRect client(edge, edge, w->width, w->height);
    for (const QRect& r : event->region() & client) p.drawImage(r, w->backBuffer, r.translated(-edge, -edge));
    if (edge > 0) DrawFrameEdge(p, rect(), w->exStyle);
  }
  --w->painting;
}

void NativeWindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  detail::SyncWidgetGeometry(hwnd_);
  RECT client{};
  GetClientRect(hwnd_, &client);
  SendMessage(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void NativeWindowWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  SendMessage(hwnd_, WM_MOVE, 0, MAKELPARAM(x() + Edge(hwnd_), y() + Edge(hwnd_)));
}

void NativeWindowWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  detail::SyncWidgetGeometry(hwnd_);
  SendMessage(hwnd_, WM_SHOWWINDOW, 1, 0);
  // A window that appears has all of its client area to paint, as the system has it.
  InvalidateRect(hwnd_, nullptr, true);
}

void NativeWindowWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  detail::SyncWidgetGeometry(hwnd_);
  SendMessage(hwnd_, WM_SHOWWINDOW, 0, 0);
}

void NativeWindowWidget::closeEvent(QCloseEvent* event) {
  // The window decides: DefWindowProc destroys it, which deletes the widget later.
  event->ignore();
  SendMessage(hwnd_, WM_CLOSE, 0, 0);
}

void NativeWindowWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  SendMessage(hwnd_, WM_SETFOCUS, 0, 0);
}

void NativeWindowWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  SendMessage(hwnd_, WM_KILLFOCUS, 0, 0);
}

void NativeWindowWidget::PostMouse(QMouseEvent* event, UINT message) {
  if (!message) return;
  const QPointF local = event->position() - QPointF(Edge(hwnd_), Edge(hwnd_));
  // On the edge the mouse is in the non-client area: a press or a plain move there is not the
  // client's (a move with a button held, or a release, follows the press as captured input).
  RECT client{};
  GetClientRect(hwnd_, &client);
  const bool inClient = local.x() >= 0 && local.y() >= 0 && local.x() < client.right && local.y() < client.bottom;
  const bool pressing = message != WM_MOUSEMOVE && message != WM_LBUTTONUP && message != WM_RBUTTONUP &&
                        message != WM_MBUTTONUP;
  if (!inClient && (pressing || (message == WM_MOUSEMOVE && event->buttons() == Qt::NoButton)) &&
      Edge(hwnd_) > 0)
    return;
  PostInputMessage(hwnd_, message, KeyFlags(event->buttons(), event->modifiers()),
                   MAKELPARAM(int(local.x()), int(local.y())),
                   ScreenPoint(event->globalPosition()));
}

void NativeWindowWidget::mousePressEvent(QMouseEvent* event) {
  PostMouse(event, ButtonMessage(event->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN));
}

void NativeWindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  PostMouse(event, ButtonMessage(event->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP));
}

void NativeWindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  PostMouse(event,
            ButtonMessage(event->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK));
}

void NativeWindowWidget::mouseMoveEvent(QMouseEvent* event) { PostMouse(event, WM_MOUSEMOVE); }

void NativeWindowWidget::wheelEvent(QWheelEvent* event) {
  // Qt's angle delta is in eighths of a degree, 120 a notch, as the system's wheel delta.
  const int delta = event->angleDelta().y();
  const POINT pt = ScreenPoint(event->globalPosition());
  PostInputMessage(
      hwnd_, WM_MOUSEWHEEL,
      WPARAM(MAKELONG(WORD(KeyFlags(event->buttons(), event->modifiers())), WORD(int16_t(delta)))),
      MAKELPARAM(pt.x, pt.y), pt);
}

void NativeWindowWidget::keyPressEvent(QKeyEvent* event) {
  const int vk = pwinput::VirtualKeyFromQt(*event);
  const bool alt = event->modifiers().testFlag(Qt::AltModifier);
  const POINT pt = ScreenPoint(QCursor::pos());
  if (vk)
    PostInputMessage(hwnd_, alt || vk == VK_F1 + 9 ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk),
                     KeyLParam(*event, false), pt);
  // The characters, as translating the key message would give them (control characters for
  // Ctrl with a letter included), one UTF-16 unit a message.
  for (QChar c : event->text())
    if (c.unicode() != 0x7F)
      PostInputMessage(hwnd_, alt ? WM_SYSCHAR : WM_CHAR, WPARAM(c.unicode()),
                       KeyLParam(*event, false), pt);
}

void NativeWindowWidget::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  const int vk = pwinput::VirtualKeyFromQt(*event);
  if (!vk) return;
  const bool alt = event->modifiers().testFlag(Qt::AltModifier);
  PostInputMessage(hwnd_, alt || vk == VK_F1 + 9 ? WM_SYSKEYUP : WM_KEYUP, WPARAM(vk),
                   KeyLParam(*event, true), ScreenPoint(QCursor::pos()));
}

}  // namespace pwmessages

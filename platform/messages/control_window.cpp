/*
 * Puts a registry window between a Qt widget's input and the widget. An event filter turns mouse
 * and key events into messages, sends them to the window, and then either lets the widget have the
 * event or keeps it. The answer travels through a thread-local pointer to a record on the sender's
 * stack, which the window's base procedure marks when the message gets that far. Resize, show and
 * hide events only sync the window's geometry.
 */
#include "platform/messages/control_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "platform/input/qt_input.h"
#include "platform/messages/internal.h"
#include "platform/messages/widget_window.h"

namespace pwmessages {
namespace {

// The message of the event being handed to a control window now; nested sends stack.
struct Delivery {
  HWND hwnd = 0;
  UINT message = 0;
  // Stays false unless ControlWindowProc sees this same window and message, so a hook that answers
  // the message, or passes on a different one, keeps the event from the widget.
  bool passed = false;
};
thread_local Delivery* tCurrentDelivery = nullptr;

WPARAM MouseFlags(const QMouseEvent& e) {
  WPARAM flags = 0;
  if (e.buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (e.buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  if (e.buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (e.modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (e.modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// A button's messages have consecutive codes, so offset 0 is down, 1 is up and 2 is double click:
// the left button gives 0x0201, 0x0202 and 0x0203. Other buttons give 0, which Mouse takes as "no
// message" and leaves to the widget.
UINT ButtonMessage(Qt::MouseButton button, int offset) {
  switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN + offset;
    case Qt::RightButton: return WM_RBUTTONDOWN + offset;
    case Qt::MiddleButton: return WM_MBUTTONDOWN + offset;
    default: return 0;
  }
}

// The low bits hold a repeat count of 1, bit 30 says the key was already down, and bit 31 that it
// is going up. A first press gives 0x00000001, an auto-repeat 0x40000001 and a release 0xC0000001.
LPARAM KeyLParam(const QKeyEvent& e, bool up) {
  uint32_t l = 1;
  if (e.isAutoRepeat() || up) l |= 1u << 30;
  if (up) l |= 1u << 31;
  return LPARAM(int32_t(l));
}

class ControlFilter : public QObject {
 public:
  ControlFilter(QWidget* widget, HWND hwnd) : QObject(widget), widget_(widget), hwnd_(hwnd) {
    widget->installEventFilter(this);
  }
  // The widget is going (its children go first): so does its window.
  ~ControlFilter() override {
    // Detaching comes first so that destroying the window no longer involves a widget that is
    // itself being destroyed.
    if (IsWindow(hwnd_)) {
      detail::DetachWidget(hwnd_);
      DestroyWindow(hwnd_);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ || !IsWindow(hwnd_)) return false;
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        detail::SyncWidgetGeometry(hwnd_);
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return Mouse(static_cast<QMouseEvent*>(event));
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return Key(static_cast<QKeyEvent*>(event));
      default:
        return false;
    }
  }

 private:
  // True when the window's own procedure got the message, i.e. the widget may have the event.
  bool Deliver(UINT message, WPARAM wParam, LPARAM lParam) {
    Delivery d{hwnd_, message, false};
    Delivery* outer = tCurrentDelivery;
    // A handler may cause another delivery during the send, so the outer record is put back
    // afterwards and can still be marked.
    tCurrentDelivery = &d;
    SendMessage(hwnd_, message, wParam, lParam);
    tCurrentDelivery = outer;
    return d.passed;
  }

  bool Mouse(QMouseEvent* e) {
    const QPointF p = e->position();
    const LPARAM lParam = MAKELPARAM(int(p.x()), int(p.y()));
    UINT message = 0;
    switch (e->type()) {
      case QEvent::MouseButtonPress: message = ButtonMessage(e->button(), 0); break;
      case QEvent::MouseButtonRelease: message = ButtonMessage(e->button(), 1); break;
      case QEvent::MouseButtonDblClick: message = ButtonMessage(e->button(), 2); break;
      default: message = WM_MOUSEMOVE; break;
    }
    if (!message) return false;
    const bool passed = Deliver(message, MouseFlags(*e), lParam);
    const Qt::MouseButtons button = e->button();
    // By now the window has been sent the release, so a hook sees the pair. If it answered the
    // left press, kept_ holds LeftButton, and the release is withheld here even when it passed.
    if (e->type() == QEvent::MouseButtonRelease && (kept_ & button)) {
      // The widget never saw the press: it does not see its release either.
      kept_ &= ~button;
      return true;
    }
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
      if (passed) kept_ &= ~button;
      else kept_ |= button;
    }
    return !passed;
  }

  bool Key(QKeyEvent* e) {
    const bool up = e->type() == QEvent::KeyRelease;
    const bool alt = e->modifiers().testFlag(Qt::AltModifier);
    const int vk = pwinput::VirtualKeyFromQt(*e);
    bool keyPassed = true;
    if (vk) {
      const UINT message = up ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
      keyPassed = Deliver(message, WPARAM(vk), KeyLParam(*e, up));
      if (!IsWindow(hwnd_)) return !keyPassed;
    }
    if (up || e->text().isEmpty()) return !keyPassed;
    // A key that types is the widget's when its characters reach the widget, as an edit control
    // types on WM_CHAR whatever became of the key message.
    bool charPassed = true;
    for (QChar c : e->text()) {
      if (c.unicode() == 0x7F) continue;
      // Deliver stands left of the && so that a character is still sent after an earlier one was
      // refused; one refusal keeps the whole event from the widget.
      charPassed = Deliver(alt ? WM_SYSCHAR : WM_CHAR, WPARAM(c.unicode()), KeyLParam(*e, false)) &&
                   charPassed;
      if (!IsWindow(hwnd_)) break;
    }
    return !charPassed;
  }

  QPointer<QWidget> widget_;
  HWND hwnd_;
  Qt::MouseButtons kept_;
};

}  // namespace

LRESULT ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (tCurrentDelivery && tCurrentDelivery->hwnd == hwnd && tCurrentDelivery->message == message) {
    tCurrentDelivery->passed = true;
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND ControlWindow(QWidget* widget, const QString& className) {
  if (!widget) return 0;
  if (HWND existing = WindowOfWidget(widget)) {
    // A window the registry shows itself is no control of somebody else.
    return dynamic_cast<NativeWindowWidget*>(widget) ? 0 : existing;
  }
  WindowSpec spec;
  spec.className = className.isEmpty() ? QStringLiteral("QtControl") : className;
  spec.style = WS_CHILD | (widget->isVisible() ? WS_VISIBLE : 0);
  spec.parent = widget->parentWidget() ? WindowOfWidget(widget->parentWidget()) : 0;
  spec.proc = &ControlWindowProc;
  const HWND hwnd = detail::RegisterWidgetWindow(widget, spec);
  if (detail::NativeWindow* w = detail::Find(hwnd)) w->ownsWidget = false;
  // The widget owns the filter as its QObject child, so the filter is deleted with it and then
  // ends the window.
  new ControlFilter(widget, hwnd);
  return hwnd;
}

}  // namespace pwmessages

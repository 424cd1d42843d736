/*
 * Builds the input state from what Qt reports. An event filter on the application records keys,
 * buttons and the last mouse position as events pass; Peek combines that record with what Qt can
 * be asked directly, and Read first lets waiting events run so that the record is fresh. The
 * filter can be set only once the application exists and from its thread, so Attach is tried again
 * on each use until it succeeds.
 */
#include "platform/input/qt_input.h"

#include <chrono>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>

#include "platform/messages/dispatch.h"

namespace pwinput {
namespace {

uint64_t NowMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

// The least time between two event runs started by Read; polls in between return the state as
// recorded.
constexpr uint64_t kPumpIntervalMs = 5;

// The offscreen platform has no pointer device to ask: its cursor moves only when set, and input
// made by a program (tests) reaches the widgets as events alone.
bool PointerFromEvents() {
  // Cached at the first call, so it must not be asked before the application exists. Both callers
  // run only once it does.
  static const bool fromEvents = QGuiApplication::platformName() == QLatin1String("offscreen");
  return fromEvents;
}

int ButtonKey(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return VK_LBUTTON;
    case Qt::RightButton: return VK_RBUTTON;
    case Qt::MiddleButton: return VK_MBUTTON;
    default: return 0;
  }
}

}  // namespace

int VirtualKeyFromQtKey(int key, bool keypad) {
  // Keypad keys come first, since Qt gives them the same key codes as the main keys: Key_5 is
  // VK_NUMPAD0 + 5 on the keypad and '5' elsewhere. Keypad keys without a case here, such as
  // arrows, fall through to the general mapping.
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Slash: return VK_DIVIDE;
      case Qt::Key_Enter: return VK_RETURN;
      default: break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as Key_Backtab, yet it is the same physical key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
  }
}

int VirtualKeyFromQt(const QKeyEvent& e) {
  return VirtualKeyFromQtKey(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
}

QtInputSource::QtInputSource() = default;

QtInputSource::~QtInputSource() {
  // The application may already be gone when the source is destroyed.
  if (filtering_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void QtInputSource::Attach() {
  // Leaves filtering_ false when there is no application yet, so a later call can still succeed,
  // and never installs the filter twice.
  if (filtering_ || !QCoreApplication::instance()) return;
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  QCoreApplication::instance()->installEventFilter(this);
  filtering_ = true;
}

bool QtInputSource::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* k = static_cast<QKeyEvent*>(event);
      // Auto-repeat can send releases while the key is still held, which would clear its bit for a
      // moment.
      if (k->isAutoRepeat()) break;
      if (int vk = VirtualKeyFromQt(*k)) keys_.set(size_t(vk), event->type() == QEvent::KeyPress);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      const auto* m = static_cast<QMouseEvent*>(event);
      // The second press of a double click arrives as MouseButtonDblClick, so whatever is not a
      // release sets the bit. Buttons without a virtual key give 0 and are skipped.
      if (int vk = ButtonKey(m->button()); vk && event->type() != QEvent::MouseMove)
        keys_.set(size_t(vk), event->type() != QEvent::MouseButtonRelease);
      const QPointF global = m->globalPosition();
      eventCursor_ = POINT{LONG(global.x()), LONG(global.y())};
      eventCursorSeen_ = true;
      // Remembers where QCursor stood at this event. Peek compares it with the position then: if
      // QCursor stood at (0, 0) for an event at (40, 30), Peek answers (40, 30) until the cursor
      // is set elsewhere, say to (10, 10), which then wins.
      if (PointerFromEvents()) cursorAtEvent_ = QCursor::pos();
      break;
    }
    case QEvent::ApplicationDeactivate:
      keys_.reset();  // releases that happen elsewhere never reach us
      break;
    default: break;
  }
  // The base class returns false, so events are watched and never swallowed.
  return QObject::eventFilter(watched, event);
}

InputState QtInputSource::Read() {
  Attach();
  // Events run here may call Read again; reading_ keeps such a nested poll from running events
  // once more inside the first.
  if (!reading_ && QCoreApplication::instance() &&
      QThread::currentThread() == QCoreApplication::instance()->thread()) {
    const uint64_t now = NowMs();
    if (now - lastPumpMs_ >= kPumpIntervalMs) {
      lastPumpMs_ = now;
      reading_ = true;
      pwmessages::RunEventsWithoutDispatch();
      reading_ = false;
    }
  }
  return Peek();
}

InputState QtInputSource::Peek() {
  InputState s;
  s.keys = keys_;
  const QCoreApplication* app = QCoreApplication::instance();
  if (qobject_cast<const QGuiApplication*>(app) && QThread::currentThread() == app->thread()) {
    // Overwrites the recorded bits with the window system's answer, which also covers modifier
    // changes whose key events never arrived.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    s.keys.set(VK_SHIFT, mods.testFlag(Qt::ShiftModifier));
    s.keys.set(VK_CONTROL, mods.testFlag(Qt::ControlModifier));
    s.keys.set(VK_MENU, mods.testFlag(Qt::AltModifier));
    if (PointerFromEvents()) {
      // Buttons and pointer as the events gave them.
      // A cursor set after the last event wins.
      const QPoint p = QCursor::pos();
      s.cursor = eventCursorSeen_ && p == cursorAtEvent_ ? eventCursor_ : POINT{p.x(), p.y()};
    } else {
      // With a real pointer device, Qt's own button state replaces the recorded bits.
      const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
      s.keys.set(VK_LBUTTON, buttons.testFlag(Qt::LeftButton));
      s.keys.set(VK_RBUTTON, buttons.testFlag(Qt::RightButton));
      s.keys.set(VK_MBUTTON, buttons.testFlag(Qt::MiddleButton));
      const QPoint p = QCursor::pos();
      s.cursor = POINT{p.x(), p.y()};
    }
  }
  // The window system applies any swapping before Qt sees the buttons.
  s.buttonsSwapped = false;
  return s;
}

QtInputSource& QtSource() {
  static QtInputSource* source = new QtInputSource;  // lives to the end of the process
  // Called on each access, so a source first used before the application existed starts watching
  // later.
  source->Attach();
  return *source;
}

}  // namespace pwinput

#include "ui/format/popup_loop.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/input/qt_input.h"
#include "platform/win32/keys.h"

namespace pwpalette {
namespace {

thread_local std::vector<PopupLoop*> tLoops;  // the running loops, innermost last
// How often the loop looks whether its windows are still there.
constexpr int kWatchMs = 50;
constexpr UINT kVkSelectKey = 0x29;

bool IsPress(QEvent::Type t) {
  return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::TabletPress ||
         t == QEvent::TouchBegin || t == QEvent::NonClientAreaMouseButtonPress ||
         t == QEvent::NonClientAreaMouseButtonDblClick || t == QEvent::ContextMenu;
}

bool Shown(const QPointer<QWidget>& w) { return w && w->isVisible(); }

}  // namespace

PopupLoop::~PopupLoop() {
  if (loop_) loop_->exit();
}

int PopupLoop::Depth() { return int(tLoops.size()); }

bool PopupLoop::IsPopupKey(UINT vk) {
  switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_TAB: case VK_SPACE: case VK_RETURN: case VK_ESCAPE:
    case VK_CANCEL: case kVkSelectKey:
      return true;
    default: return false;
  }
}

void PopupLoop::End() {
  ended_ = true;
  if (loop_) loop_->exit();
}

void PopupLoop::CloseWithoutChoice() {
  if (ended_ || closing_) return;
  closing_ = true;
  if (setup_.close) setup_.close();
  closing_ = false;
  End();
}

bool PopupLoop::Inside(QObject* watched, QWidget* popup) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !popup) return false;
  return widget == popup || popup->isAncestorOf(widget) || widget->window() == popup->window();
}

void PopupLoop::Run(const Setup& setup) {
  setup_ = setup;
  popup_ = setup.popup;
  owner_ = setup.owner;
  parentPopup_ = setup.parentPopup;
  // The dialog the pop-up was opened over goes on to be its owner: closing it closes the pop-up.
  QWidget* modal = QApplication::activeModalWidget();
  modal_ = modal && !Inside(modal, setup.popup) ? modal : nullptr;
  const bool hadOwner = owner_ != nullptr, hadModal = modal_ != nullptr;
  if (ended_) {
    ended_ = false;
    return;
  }
  QEventLoop loop;
  loop_ = &loop;
  QTimer watch;
  watch.setInterval(kWatchMs);
  QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
    if (!Shown(popup_) || (hadOwner && !Shown(owner_)) || (hadModal && !Shown(modal_)) ||
        QCoreApplication::closingDown()) {
      CloseWithoutChoice();
      return;
    }
    if (setup_.turn) setup_.turn();
  });
  watch.start();
  qApp->installEventFilter(this);
  tLoops.push_back(this);
  loop.exec();
  tLoops.erase(std::find(tLoops.begin(), tLoops.end(), this));
  qApp->removeEventFilter(this);
  loop_ = nullptr;
  ended_ = false;
  setup_ = Setup{};
}

bool PopupLoop::eventFilter(QObject* watched, QEvent* event) {
  // Only the innermost pop-up takes input; a menu it opened takes its own.
  if (!loop_ || tLoops.empty() || tLoops.back() != this) return false;
  if (QWidget* menu = QApplication::activePopupWidget(); menu && !Inside(menu, popup_)) return false;
  // Input reaches a window first and its widget after: only the widget's counts.
  if (!watched->isWidgetType()) return false;
  const QEvent::Type type = event->type();
  if (IsPress(type)) {
    if (ended_ || Inside(watched, popup_)) return false;
    // A press in the pop-up this one cascades from closes this one; the parent takes the press.
    const bool onParent = Inside(watched, parentPopup_);
    CloseWithoutChoice();
    return !onParent;
  }
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const UINT vk = UINT(pwinput::VirtualKeyFromQt(*key));
  // Modifiers alone pass: the key state keeps Shift for Shift+Tab.
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || key->key() == Qt::Key_Meta) return false;
  const bool own = IsPopupKey(vk) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  // No key is a shortcut while the pop-up is open.
  if (type == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (ended_) return true;
  if (own) {
    if (setup_.key) setup_.key(vk);
    return true;
  }
  // A shortcut closes the pop-up and goes with it (its command would run inside the handler that
  // opened the pop-up); any other key does nothing.
  const bool shortcut = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
                        (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
  if (shortcut) CloseWithoutChoice();
  return true;
}

}  // namespace pwpalette

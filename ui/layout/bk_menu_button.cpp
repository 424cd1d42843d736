/*
 * Drives a drop-down button whose menu and caption come from another window by messages. When the
 * menu is about to show, the owner is asked to fill it; a choice is then sent to the owner and the
 * caption read again. Hiding the menu without a choice sends command 0. The chosen_ flag links
 * these steps: it is cleared on opening, set by a choice, and tested once the menu has closed.
 */
#include "ui/layout/bk_menu_button.h"

#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>

#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "ui/controls/pw_context_menu.h"

CBkMenuButton::CBkMenuButton(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

HWND CBkMenuButton::GetOwner() const {
  if (owner_) return owner_;
  for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (HWND hwnd = pwmessages::WindowOfWidget(w)) return hwnd;
  return 0;
}

// A control id of 0 counts as unset and falls back to the property, then to 0.
UINT CBkMenuButton::GetControlId() const {
  if (controlId_) return controlId_;
  const QVariant id = property("pwCommandId");
  return id.isValid() ? id.toUInt() : 0;
}

void CBkMenuButton::SetMenu(PWContextMenu* menu) {
  menu_ = menu;
  setMenu(menu);
  if (!menu) return;
  connect(menu, &QMenu::aboutToShow, this, [this] {
    chosen_ = false;
    setDown(true);
    PrepareMenu();
  });
  connect(menu, &QMenu::triggered, this, [this](QAction* action) {
    chosen_ = true;
    const UINT command = PWContextMenu::CommandOf(action);
    if (HWND owner = GetOwner()) pwmessages::SendMessage(owner, WM_COMMAND, WPARAM(command), 0);
    RefreshTitle();
  });
  // The choice, when there is one, arrives after the menu hid.
  connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { Dismissed(); }); });
}

void CBkMenuButton::Dismissed() {
  setDown(false);
  if (chosen_) return;
  // Marks the closing as handled, so a second pending call sends no further 0.
  chosen_ = true;
  if (HWND owner = GetOwner()) pwmessages::SendMessage(owner, WM_COMMAND, 0, 0);
  update();
}

void CBkMenuButton::PrepareMenu() {
  if (HWND owner = GetOwner()) pwmessages::SendMessage(owner, kMenuButtonFillMenu, 0, reinterpret_cast<LPARAM>(menu_));
}

void CBkMenuButton::RefreshTitle() {
  char16_t buffer[256] = {};
  HWND owner = GetOwner();
  if (owner && pwmessages::SendMessage(owner, kMenuButtonCaption, WPARAM(GetControlId()), LPARAM(buffer)))
    setText(QString::fromUtf16(buffer));
  else
    setText(QString());
}

QString CBkMenuButton::TipText() const {
  const UINT id = GetControlId();
  if (!id) return QString();
  const QString text = pwresources::LoadStringResource(int(id)).value_or(QString());
  const int end = text.indexOf(QLatin1Char('\n'));
  return end < 0 ? text : text.left(end);
}

bool CBkMenuButton::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && GetControlId()) {
    const QString tip = TipText();
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip, this);
    // The event is consumed even for an empty tip, so QToolButton does not show a tip of its own.
    return true;
  }
  return QToolButton::event(e);
}

void CBkMenuButton::mouseDoubleClickEvent(QMouseEvent* e) { QToolButton::mousePressEvent(e); }

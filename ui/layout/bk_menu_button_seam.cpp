/*
 * Lets an owner window supply a button's menu and title. The owner is asked to rebuild the menu as
 * it opens, and a choice is sent to it before the title is read again. Without an owner nothing is
 * sent and the title becomes empty.
 */
#include "ui/layout/bk_menu_button_seam.h"

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "ui/controls/pw_context_menu.h"

CBkMenuButton::CBkMenuButton(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void CBkMenuButton::SetMenu(PWContextMenu* menu) {
  menu_ = menu;
  setMenu(menu);
  if (!menu) return;
  connect(menu, &QMenu::aboutToShow, this, [this] { PrepareMenu(); });
  connect(menu, &QMenu::triggered, this, [this](QAction* action) {
    const UINT command = PWContextMenu::CommandOf(action);
    // An action whose command is 0 is not sent, yet the title is still refreshed.
    if (owner_ && command) pwmessages::SendMessage(owner_, WM_COMMAND, WPARAM(command), 0);
    RefreshTitle();
  });
}

void CBkMenuButton::PrepareMenu() {
  if (owner_) pwmessages::SendMessage(owner_, PWM_REBUILDLIBRARYMENU, 0, 0);
}

void CBkMenuButton::RefreshTitle() {
  char16_t buffer[256] = {};
  if (owner_ && pwmessages::SendMessage(owner_, PWM_GETLIBRARYTITLE, 0, LPARAM(buffer)))
    setText(QString::fromUtf16(buffer));
  else
    setText(QString());
}

#pragma once
// The menu button until its own issue: a QToolButton that asks its owner to rebuild the menu
// (message 33823) before it opens, shows the owner's title (message 33824) and sends the chosen
// command to the owner as WM_COMMAND.
#include <QToolButton>

#include "platform/win32/types.h"

class PWContextMenu;

class CBkMenuButton : public QToolButton {
 public:
  explicit CBkMenuButton(QWidget* parent = nullptr);
  void SetOwner(HWND owner) { owner_ = owner; }
  void SetMenu(PWContextMenu* menu);
  PWContextMenu* GetMenu() const { return menu_; }
  // Opens the menu at the button, as a click does (for tests the menu is left to the caller).
  void PrepareMenu();
  // Asks the owner for the title again.
  void RefreshTitle();

 private:
  HWND owner_ = 0;
  PWContextMenu* menu_ = nullptr;
};

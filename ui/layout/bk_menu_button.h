#pragma once
// A button with a drop-down menu that its owner (the window given, else the nearest parent
// window) fills and titles: before the menu opens the owner gets 33823 with the menu, the caption
// comes from 33824 with the button's control id and a 256-character buffer, and the chosen
// command goes to the owner as WM_COMMAND (0 when the menu is dismissed). The tooltip is the
// string of the control id up to its first newline.
#include <QToolButton>

#include "platform/win32/types.h"

class PWContextMenu;

inline constexpr UINT kMenuButtonFillMenu = 33823;
inline constexpr UINT kMenuButtonCaption = 33824;

class CBkMenuButton : public QToolButton {
 public:
  explicit CBkMenuButton(QWidget* parent = nullptr);
  void SetOwner(HWND owner) { owner_ = owner; }
  // The owner given, else the window of the nearest parent that has one.
  HWND GetOwner() const;
  void SetMenu(PWContextMenu* menu);
  PWContextMenu* GetMenu() const { return menu_; }
  // The control id; without one set, the "pwCommandId" property's.
  void SetControlId(UINT id) { controlId_ = id; }
  UINT GetControlId() const;
  // The owner fills the menu (33823), as before it opens.
  void PrepareMenu();
  // The caption from the owner (33824).
  void RefreshTitle();
  // The string of the control id up to its first newline; empty without one.
  QString TipText() const;

 protected:
  bool event(QEvent* e) override;
  // Double-clicking does nothing more than a click.
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void Dismissed();

  HWND owner_ = 0;
  PWContextMenu* menu_ = nullptr;
  UINT controlId_ = 0;
  bool chosen_ = false;
};

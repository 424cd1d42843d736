#pragma once
// The class library's menu over a QMenu tree. A menu handle (HMENU) is an id of the object
// registry for one QMenu; a popup's submenu gets its own handle when it is first asked for. Items
// are the commands' shared actions (pwmfc::CommandAction), so the update handlers and the command
// route work on them; popups are actions holding their submenu.
#include <memory>
#include <vector>

#include <QString>

#include "platform/resources/menu_resource.h"
#include "platform/win32/types.h"

class QMenu;

// Item flags of the append and lookup calls.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_POPUP = 0x0010;

class CMenu {
 public:
  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = 0;
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // The QMenu of the handle; null when it is gone.
  QMenu* GetQMenu() const;

  // The menu of menu resource id; FALSE when it is missing or malformed, or a menu is attached.
  BOOL LoadMenu(UINT resourceId);
  // An empty menu bar's menu, or an empty popup.
  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // Makes this object stand for a menu made elsewhere; FALSE for a dead handle or when one is
  // attached already. Detach gives the handle back without destroying it.
  BOOL Attach(HMENU menu);
  HMENU Detach();
  // Destroys the QMenu tree and forgets the handle (of its submenus too).
  BOOL DestroyMenu();

  // Appends a command item (the command's shared action with its text), a separator, or with
  // MF_POPUP a popup whose submenu is the menu handle idOrMenu (the popup's tree then belongs to
  // this menu's).
  BOOL AppendMenu(UINT flags, uintptr_t idOrMenu = 0, const QString& text = QString());
  int GetMenuItemCount() const;
  // The command of the item at pos: 0 for a separator, -1 (as UINT) for a popup or out of range.
  UINT GetMenuItemID(int pos) const;
  // The text of an item, by position or by command.
  QString GetMenuString(UINT idOrPos, UINT flags) const;
  // The popup at pos; null when the item is no popup.
  CMenu* GetSubMenu(int pos) const;

  // The menu object of a handle: the object attached to it, or one kept for the handle until it
  // is destroyed; null for a dead handle.
  static CMenu* FromHandle(HMENU menu);
  // The handle of a QMenu, registered on first use; 0 for null.
  static HMENU HandleOfMenu(QMenu* menu);
  static QMenu* MenuOfHandle(HMENU menu);

  // The QMenu tree of menu resource entries (popups as submenus, items as the commands' shared
  // actions with the entries' texts).
  static void BuildMenu(QMenu* menu, const std::vector<pwresources::MenuResourceItem>& items);

 private:
  bool owned_ = false;  // DestroyMenu deletes the tree when this object made it
};

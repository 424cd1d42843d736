/*
 * Ties a QMenu to a numeric handle in the object registry, and a handle to the CMenu that stands
 * for it, attached or temporary. A CMenu stores just the handle and resolves it through
 * MenuOfHandle when it needs the menu, so a menu deleted by Qt reads as null instead of leaving a
 * dangling pointer. HandleOfMenu registers a menu and hooks its destroyed signal, which leads to
 * ForgetHandle and clears both maps. LoadMenu and CreateMenu go through Attach and then take
 * ownership; Detach gives it up.
 */
#include "platform/mfc/menu.h"

#include <map>

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/mfc/command_actions.h"
#include "platform/registry/registry.h"

namespace {

constexpr const char* kHandleProperty = "pwHmenu";

struct MenuEntry {
  // Null by the time destroyed is emitted, since QObject clears its guarded pointers first; the
  // destroyed handler therefore compares owner.
  QPointer<QMenu> menu;
  // The menu the handle was made for, compared only (never used once it is being destroyed).
  const QObject* owner = nullptr;
};

// The object kept for a handle that no CMenu is attached to (FromHandle's answer). Both maps
// live to the very end: menus may go after static destruction began.
std::map<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus() {
  static auto* menus = new std::map<HMENU, std::unique_ptr<CMenu>>;
  return *menus;
}
std::map<HMENU, CMenu*>& AttachedMenus() {
  static auto* menus = new std::map<HMENU, CMenu*>;
  return *menus;
}

// Frees the registry entry and drops the handle from both maps. An attached CMenu is not touched:
// it keeps its m_hMenu, which no longer finds this menu. A temporary CMenu is deleted here, so a
// pointer to one got from FromHandle must not be kept past this.
void ForgetHandle(HMENU handle) {
  if (auto* entry = pwregistry::LookupAs<MenuEntry>(handle, pwregistry::Kind::Menu)) {
    pwregistry::Unregister(handle);
    delete entry;
  }
  AttachedMenus().erase(handle);
  auto it = TemporaryMenus().find(handle);
  if (it != TemporaryMenus().end()) {
    it->second->m_hMenu = 0;
    TemporaryMenus().erase(it);
  }
}

}  // namespace

HMENU CMenu::HandleOfMenu(QMenu* menu) {
  if (!menu) return 0;
  bool ok = false;
  const HMENU known = HMENU(menu->property(kHandleProperty).toUInt(&ok));
  // The property outlives the handle when ForgetHandle ran early, and the number may by then name
  // another menu, so it counts only if it still leads back to this one.
  if (ok && known && MenuOfHandle(known) == menu) return known;
  auto* entry = new MenuEntry{menu, menu};
  const HMENU handle = pwregistry::Register(pwregistry::Kind::Menu, entry);
  menu->setProperty(kHandleProperty, QVariant::fromValue(uint(handle)));
  const QObject* owner = menu;
  QObject::connect(menu, &QObject::destroyed, [handle, owner] {
    // A handle given up early (and perhaps given to another menu since) is not this menu's.
    const auto* entry = pwregistry::LookupAs<MenuEntry>(handle, pwregistry::Kind::Menu);
    if (!entry || entry->owner != owner) return;
    ForgetHandle(handle);
  });
  return handle;
}

QMenu* CMenu::MenuOfHandle(HMENU handle) {
  auto* entry = pwregistry::LookupAs<MenuEntry>(handle, pwregistry::Kind::Menu);
  return entry ? entry->menu.data() : nullptr;
}

CMenu* CMenu::FromHandle(HMENU handle) {
  if (!MenuOfHandle(handle)) return nullptr;
  auto attached = AttachedMenus().find(handle);
  if (attached != AttachedMenus().end()) return attached->second;
  std::unique_ptr<CMenu>& slot = TemporaryMenus()[handle];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = handle;
  }
  return slot.get();
}

CMenu::~CMenu() {
  if (owned_) {
    DestroyMenu();
  } else if (m_hMenu) {
    // Another object may have attached the same handle since and taken over the map entry; only an
    // entry that still points here is removed.
    auto it = AttachedMenus().find(m_hMenu);
    if (it != AttachedMenus().end() && it->second == this) AttachedMenus().erase(it);
  }
}

QMenu* CMenu::GetQMenu() const { return MenuOfHandle(m_hMenu); }

void CMenu::BuildMenu(QMenu* menu, const std::vector<pwresources::MenuResourceItem>& items) {
  for (const pwresources::MenuResourceItem& item : items) {
    switch (item.kind) {
      case pwresources::MenuResourceItem::Separator:
        menu->addSeparator();
        break;
      case pwresources::MenuResourceItem::Popup: {
        QMenu* sub = new QMenu(item.text, menu);
        BuildMenu(sub, item.children);
        menu->addMenu(sub);
        break;
      }
      case pwresources::MenuResourceItem::Item: {
        QAction* action = pwmfc::CommandAction(item.id);
        // The action is shared, so this text shows in each menu that holds the command, and the
        // menu built last decides it.
        action->setText(item.text);
        menu->addAction(action);
        break;
      }
    }
  }
}

BOOL CMenu::LoadMenu(UINT resourceId) {
  if (GetQMenu()) return FALSE;
  const auto items = pwresources::LoadMenuResource(int32_t(resourceId));
  if (!items) return FALSE;
  auto* menu = new QMenu;
  BuildMenu(menu, *items);
  // Attach clears owned_, so it is set afterwards; from then on the destructor deletes the tree.
  return Attach(HandleOfMenu(menu)) && (owned_ = true);
}

BOOL CMenu::CreateMenu() {
  if (GetQMenu()) return FALSE;
  return Attach(HandleOfMenu(new QMenu)) && (owned_ = true);
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::Attach(HMENU handle) {
  if (GetQMenu() || !MenuOfHandle(handle)) return FALSE;
  // A temporary object of the handle gives way to this one.
  auto temp = TemporaryMenus().find(handle);
  if (temp != TemporaryMenus().end()) {
    temp->second->m_hMenu = 0;
    TemporaryMenus().erase(temp);
  }
  m_hMenu = handle;
  owned_ = false;
  AttachedMenus()[handle] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  const HMENU handle = m_hMenu;
  auto it = AttachedMenus().find(handle);
  if (it != AttachedMenus().end() && it->second == this) AttachedMenus().erase(it);
  m_hMenu = 0;
  owned_ = false;
  return handle;
}

BOOL CMenu::DestroyMenu() {
  // The menu is looked up first because Detach sets m_hMenu to 0, after which this object no
  // longer leads to it.
  QMenu* menu = GetQMenu();
  const HMENU handle = Detach();
  if (!menu) return FALSE;
  (void)handle;
  if (pwmfc::IsMenuCommandRunning()) {
    // Ended by one of its own items' commands, the menu is still inside its event: its handles
    // and its submenus' go now, the menu itself after the event.
    QList<QMenu*> menus = menu->findChildren<QMenu*>();
    menus.prepend(menu);
    for (QMenu* m : menus) {
      bool ok = false;
      const HMENU h = HMENU(m->property(kHandleProperty).toUInt(&ok));
      if (ok && h && MenuOfHandle(h) == m) ForgetHandle(h);
    }
    // When the deletion comes, the destroyed handlers find no entry of theirs for the old handles
    // and return.
    menu->deleteLater();
    return TRUE;
  }
  delete menu;  // its submenus and their handles go with it
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, uintptr_t idOrMenu, const QString& text) {
  QMenu* menu = GetQMenu();
  if (!menu) return FALSE;
  if (flags & MF_SEPARATOR) {
    menu->addSeparator();
  } else if (flags & MF_POPUP) {
    QMenu* sub = MenuOfHandle(HMENU(idOrMenu));
    if (!sub || sub == menu) return FALSE;
    // Passing the flags keeps the submenu a popup window; setParent with the parent alone would
    // turn it into a child widget inside menu. The CMenu that made the submenu keeps its owned_,
    // so its destructor still deletes the submenu unless Detach was called on it first.
    sub->setParent(menu, sub->windowFlags());
    sub->setTitle(text);
    menu->addMenu(sub);
  } else {
    QAction* action = pwmfc::CommandAction(UINT(idOrMenu));
    if (!text.isEmpty()) action->setText(text);
    menu->addAction(action);
  }
  return TRUE;
}

int CMenu::GetMenuItemCount() const {
  QMenu* menu = GetQMenu();
  return menu ? int(menu->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int pos) const {
  QMenu* menu = GetQMenu();
  if (!menu || pos < 0 || pos >= menu->actions().size()) return UINT(-1);
  QAction* action = menu->actions().at(pos);
  if (action->isSeparator()) return 0;
  if (action->menu()) return UINT(-1);
  return pwmfc::CommandId(action);
}

QString CMenu::GetMenuString(UINT idOrPos, UINT flags) const {
  QMenu* menu = GetQMenu();
  if (!menu) return QString();
  const QList<QAction*> actions = menu->actions();
  if (flags & MF_BYPOSITION) {
    // A position of -1 arrives as 4294967295, so this one unsigned comparison also turns away
    // negative positions.
    if (idOrPos >= UINT(actions.size())) return QString();
    return actions.at(int(idOrPos))->text();
  }
  for (QAction* action : actions)
    if (!action->isSeparator() && !action->menu() && pwmfc::CommandId(action) == idOrPos)
      return action->text();
  return QString();
}

CMenu* CMenu::GetSubMenu(int pos) const {
  QMenu* menu = GetQMenu();
  if (!menu || pos < 0 || pos >= menu->actions().size()) return nullptr;
  QMenu* sub = menu->actions().at(pos)->menu();
  return sub ? FromHandle(HandleOfMenu(sub)) : nullptr;
}

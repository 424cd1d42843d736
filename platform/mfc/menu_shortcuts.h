#pragma once
// The keys that menu texts show after their TAB ("Ctrl+S", "Del") work as keys of the window
// that shows the menus. A key runs the item's update handlers through the window's command
// route first, as opening the menu would, and chooses the item only when they leave it enabled;
// so a key never does what its grey item cannot. Qt's own editors keep the keys they edit with,
// and a native window keeps the plain Delete and Backspace keys, which it handles itself.
#include <utility>
#include <vector>

#include <QKeySequence>
#include <QList>
#include <QString>

#include "platform/win32/types.h"

class QMenu;
class QWidget;
class CCmdTarget;

namespace pwmfc {

// The key of a menu text: what follows its last TAB; empty when there is none or it names no key.
QKeySequence MenuTextKey(const QString& text);

// Each key shown by an item of the menus (their popups included), and the extra pairs of key
// and command, bound on window for the command's items; an earlier item keeps a key that a later
// one shows again. Binding again replaces the window's keys.
void BindMenuShortcuts(QWidget* window, const QList<QMenu*>& menus, CCmdTarget* target,
                       const std::vector<std::pair<QKeySequence, UINT>>& extra = {});
// The command that a key bound on window chooses; 0 when none.
UINT BoundShortcutCommand(const QWidget* window, const QKeySequence& key);

}  // namespace pwmfc

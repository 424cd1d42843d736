#pragma once
// The user interface side of commands: every command id is one QAction, shared by the menus and
// bars that show it; choosing it sends WM_COMMAND to the main window. Update handlers run over a
// menu when it is about to show, and over the registered bars at idle time.
#include <QList>

#include "platform/win32/types.h"

class QAction;
class QMenu;
class QWidget;
class CCmdTarget;

namespace pwmfc {

// The one action of the id, made on first use; its data holds the id.
QAction* CommandAction(UINT id);
// Whether the command of a menu item is running (its menu is inside its own event).
bool IsMenuCommandRunning();
// The id of an action of a menu or bar: 0 for a separator or an action without one.
UINT CommandId(const QAction* action);

// Runs the update handlers of the menu's items through target (commands without a handler on
// the route are disabled; a popup item takes the state of its first command).
void UpdateMenuCommands(QMenu* menu, CCmdTarget* target);
// Runs UpdateMenuCommands every time the menu is about to show.
void ConnectMenuUpdates(QMenu* menu, CCmdTarget* target);

// Bars whose buttons are updated at idle through their target, until the bar is destroyed.
void RegisterCommandBar(QWidget* bar, CCmdTarget* target);
void UnregisterCommandBar(QWidget* bar);
void UpdateBarCommands(QWidget* bar, CCmdTarget* target);
void UpdateRegisteredBars();

}  // namespace pwmfc

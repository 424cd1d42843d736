#pragma once
// The window of a Qt control that the program hooks (an edit field, a combo box's list): the
// widget keeps doing its own work, and its window in the registry stands between its input and
// the widget. The widget's mouse and key events are sent to the window as the messages hooks read
// (client coordinates, virtual keys, one WM_CHAR a character); the window's own procedure lets
// the event on to the widget when the message reaches it, so a procedure put in front (a hook
// chain) that answers a message itself keeps the event from the widget. A button release whose
// press was kept from the widget is kept too. When the widget goes the window is destroyed
// (WM_DESTROY, WM_NCDESTROY); destroying the window leaves the widget alone.
#include <QString>

#include "platform/messages/window.h"

class QWidget;

namespace pwmessages {

// The widget's window, made on the first call (of the class name given, "QtControl" without
// one); the same handle afterwards. 0 for a null widget or a widget that shows a native window of
// its own.
HWND ControlWindow(QWidget* widget, const QString& className = QString());

// The procedure every control window starts with: the message of the event being delivered lets
// the event through; any other message gets DefWindowProc.
LRESULT ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace pwmessages

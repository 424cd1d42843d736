#pragma once
// The registry of native windows: 32-bit window handles over headless window objects (tests, and
// any window without a widget) or over the widgets of the program. Each window keeps a client
// size, its place on the virtual screen, a back-buffer image that window device contexts draw into,
// an update region, a window procedure and the user's data word. Windows belong to the thread
// that made them; every call here runs on that thread, except the lookups that PostMessage makes.
#include <functional>
#include <thread>

#include <QImage>
#include <QRegion>
#include <QString>

#include "platform/win32/messages.h"
#include "platform/win32/types.h"

class QWidget;

namespace pwmessages {

using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
class MessageMap;

struct WindowSpec {
  QString className;  // a registered class gives the procedure unless proc is set
  QString title;
  DWORD style = WS_VISIBLE;
  // Top-left of the client area in the parent's client coordinates (screen for a top-level
  // window) and the client size.
  int x = 0, y = 0, width = 0, height = 0;
  HWND parent = 0;
  WindowProc proc;
  LPARAM createParam = 0;  // handed to WM_CREATE as its lParam
};

// Window classes: a name with the procedure of its windows.
bool RegisterWindowClass(const QString& name, WindowProc proc);
// The procedure of a class made from its message map (map kept by the caller for the run).
bool RegisterWindowClass(const QString& name, const MessageMap* map);
bool UnregisterWindowClass(const QString& name);
bool IsWindowClassRegistered(const QString& name);

// Makes a headless window and sends it WM_CREATE; a WM_CREATE answer of -1 destroys it again and
// gives 0. 0 also for an unknown class without a procedure, a dead parent or a negative size.
HWND CreateNativeWindow(const WindowSpec& spec);
// Sends WM_DESTROY, destroys the children, kills the window's timers, sends WM_NCDESTROY and
// forgets the handle. Posted messages still queued for it are dropped when reached.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
// The thread that owns a window; a default id for a dead handle. Callable from any thread.
std::thread::id WindowThread(HWND hwnd);

// Direct call of the window's procedure; 0 for a dead handle.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default answers: WM_PAINT validates the update region, WM_CLOSE destroys the window,
// WM_ERASEBKGND answers 1, everything else 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Replaces the window's procedure and returns the old one (subclassing); empty for a dead handle.
WindowProc SetWindowProc(HWND hwnd, WindowProc proc);

// The main frame of the program, which the core's frame messages go to; 0 when none (or dead).
void SetMainFrameWindow(HWND hwnd);
HWND MainFrameWindow();

// Geometry. The client rectangle always has top-left (0, 0).
bool GetClientRect(HWND hwnd, RECT* rect);
bool ClientToScreen(HWND hwnd, POINT* pt);
bool ScreenToClient(HWND hwnd, POINT* pt);
// Places the window rectangle (parent client coordinates), whose client area lies inside the
// window's edge (window_style.h; without one they are the same); sends WM_MOVE and, when the
// size changed, WM_SIZE; repaint invalidates the whole client area.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);
HWND GetParent(HWND hwnd);
// Moves the window under another parent (0: none), keeping its client position; the old parent,
// 0 when it had none or the call failed.
HWND SetParent(HWND hwnd, HWND parent);

// Texts, class and data word.
bool SetWindowText(HWND hwnd, const QString& text);
QString GetWindowText(HWND hwnd);
QString GetClassName(HWND hwnd);
uintptr_t GetWindowUserData(HWND hwnd);
uintptr_t SetWindowUserData(HWND hwnd, uintptr_t data);  // returns the old word
// The first live window of that class (and title, when one is given), in creation order.
HWND FindWindow(const QString& className, const QString& title = QString());

// Update regions, in client coordinates, always clipped to the client area. A null rectangle
// means the whole client area.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool InvalidateRegion(HWND hwnd, const QRegion& region, bool erase);
// Told of every area an invalidation adds to the window's update region (client coordinates, in
// the client area): a window that keeps a picture of what it draws drops that part of it. One
// observer a window; an empty function removes it.
using InvalidateObserver = std::function<void(const QRegion& area)>;
void SetInvalidateObserver(HWND hwnd, InvalidateObserver observer);
bool ValidateRect(HWND hwnd, const RECT* rect);
bool ValidateRegion(HWND hwnd, const QRegion& region);
// The bounding box of the update region; false when it is empty (rect is then all zero).
bool GetUpdateRect(HWND hwnd, RECT* rect);
QRegion UpdateRegion(HWND hwnd);
bool UpdateErasePending(HWND hwnd);
// Sends WM_PAINT now when the update region is not empty.
bool UpdateWindow(HWND hwnd);
// The paint step of a WM_PAINT handler: hands out the update region and whether erasing was
// asked, and validates the window. False for a dead handle.
bool BeginPaintRegion(HWND hwnd, QRegion* region, bool* erase);

// The back-buffer image of the window, the size of its client area (RGB32, white when made or
// grown); null for a dead handle. Window device contexts draw into it; the widget shows it.
QImage* WindowBackBuffer(HWND hwnd);

// The widget behind a window, null for a headless one.
QWidget* WindowWidget(HWND hwnd);
HWND WindowOfWidget(const QWidget* widget);

}  // namespace pwmessages

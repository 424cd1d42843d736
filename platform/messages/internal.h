#pragma once
// What the files of the message layer share with each other and with nobody else.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/messages/window.h"

namespace pwmessages::detail {

struct NativeWindow {
  HWND hwnd = 0;
  uint64_t order = 0;  // creation order, for searches
  QString className;
  QString title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;
  std::thread::id thread;
  // Client area in parent client (or screen) coordinates; the window rectangle is it grown by
  // the frame edge on every side (a widget's geometry is the window rectangle).
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = false;
  bool destroying = false;
  WindowProc proc;
  uintptr_t userData = 0;
  QImage backBuffer;
  QRegion update;
  bool erase = false;
  QPointer<QWidget> widget;  // the widget behind the window, if any
  bool ownsWidget = false;   // destroying the window deletes the widget
  int painting = 0;          // inside a WM_PAINT of the window (or its widget's paint event)
  QRegion paintRegion;       // what the current BeginPaint handed out, for the default erase
  InvalidateObserver invalidated;  // told of each area added to the update region
};

// The width of the non-client edge on each side, from the extended style: a client edge is
// sunken and 2 pixels wide, a static edge 1 pixel.
int FrameEdge(const NativeWindow& w);
// The extended style changed the edge from oldEdge: the window rectangle stays, the client area
// is recalculated (WM_SIZE when its size changed) and the window is repainted, frame included.
void FrameChanged(HWND hwnd, int oldEdge);

// The live window of a handle, for the owning thread; null when gone.
NativeWindow* Find(HWND hwnd);
// The live children of a window, in creation order.
std::vector<NativeWindow*> ChildrenOf(HWND parent);
// The first visible window of the thread, matching the filter, whose update region is not empty.
HWND WindowNeedingPaint(std::thread::id thread, HWND filter);
// After a WM_PAINT was dispatched: validates what the procedure left (so a handler that never
// validates cannot hang a loop) and shows the back buffer in the widget.
void AfterPaint(HWND hwnd, const QRegion& painted);
// A widget-backed window: geometry read from the widget.
HWND RegisterWidgetWindow(QWidget* widget, const WindowSpec& spec);
void SyncWidgetGeometry(HWND hwnd);
// The widget is going away: the window forgets it before it is destroyed.
void DetachWidget(HWND hwnd);

// Whether the calling thread is inside RunEventsWithoutDispatch: window procedures get no
// WM_PAINT then (a tracking loop is drawing), widgets only show their back buffers.
bool DispatchSuspended();
// Whether the calling thread is inside DispatchWaiting (the quit request then stays queued).
bool InsideDispatchWaiting();
// Asks Qt to deliver the calling thread's queue when messages wait.
void ReschedulePump();
// Widget paint events in progress on the calling thread: Qt's events are not run from inside
// one (a nested paint of the same widget is not allowed), only the queue is dispatched.
void EnterWidgetPaint();
void LeaveWidgetPaint();
// After such a loop: asks the widgets whose windows still await painting to paint.
void RepaintPendingWidgets(std::thread::id thread);

// Timers of a window, killed with it.
void KillWindowTimers(HWND hwnd);
// Queue services for timers: whether a timer message waits, and dropping the waiting ones.
bool TimerMessageWaiting(HWND hwnd, uintptr_t id);
void DropTimerMessages(HWND hwnd, uintptr_t id);

}  // namespace pwmessages::detail

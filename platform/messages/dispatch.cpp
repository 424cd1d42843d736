#include "platform/messages/dispatch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <QThread>
#include <QTimer>

#include "platform/messages/internal.h"
#include "platform/messages/queue.h"

namespace pwmessages {
namespace {

thread_local int tSuspended = 0;    // RunEventsWithoutDispatch depth
thread_local int tDispatching = 0;  // DispatchWaiting depth
thread_local int tWidgetPaint = 0;  // widget paint events in progress

// Whether Qt's own events may run here: on the application's thread, outside a paint event.
bool MayRunQtEvents() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread() && tWidgetPaint == 0;
}

}  // namespace

namespace detail {

bool DispatchSuspended() { return tSuspended > 0; }
bool InsideDispatchWaiting() { return tDispatching > 0; }
void EnterWidgetPaint() { ++tWidgetPaint; }
void LeaveWidgetPaint() { --tWidgetPaint; }

}  // namespace detail

void DispatchWaiting() {
  ++tDispatching;
  if (MayRunQtEvents()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_NOREMOVE) && m.message != WM_QUIT) {
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    DispatchMessage(&m);
  }
  --tDispatching;
}

void RunEventsWithoutDispatch() {
  if (!MayRunQtEvents()) return;
  ++tSuspended;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --tSuspended;
  if (tSuspended == 0) {
    detail::ReschedulePump();
    detail::RepaintPendingWidgets(std::this_thread::get_id());
  }
}

void WaitEventsWithoutDispatch(int maxMs) {
  if (!MayRunQtEvents()) return;
  ++tSuspended;
  // The timer only wakes the wait; posting a message wakes it as well, through the pump.
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(std::max(maxMs, 0));
  QEventLoop loop;
  loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  loop.processEvents(QEventLoop::AllEvents);
  --tSuspended;
  if (tSuspended == 0) {
    detail::ReschedulePump();
    detail::RepaintPendingWidgets(std::this_thread::get_id());
  }
}

}  // namespace pwmessages

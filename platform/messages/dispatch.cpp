#include "platform/messages/dispatch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <memory>
#include <QThread>
#include <QTimer>
#include <utility>
#include <vector>

#include "platform/messages/internal.h"
#include "platform/messages/queue.h"

namespace pwmessages {
namespace {

thread_local int tSuspended = 0;    // RunEventsWithoutDispatch depth
thread_local int tDispatching = 0;  // DispatchWaiting depth
thread_local int tWidgetPaint = 0;  // widget paint events in progress
thread_local std::vector<std::function<void()>>* tHeldWork = nullptr;  // waits for the hold to end

// Whether Qt's own events may run here: on the application's thread, outside a paint event.
bool MayRunQtEvents() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread() && tWidgetPaint == 0;
}

// The hold has ended: what waited for it runs from the next turn of the event loop, after the
// handler whose poll held it has returned.
void ReleaseHeldWork() {
  if (!tHeldWork || tHeldWork->empty()) return;
  auto work = std::make_shared<std::vector<std::function<void()>>>(std::move(*tHeldWork));
  tHeldWork->clear();
  QTimer::singleShot(0, QCoreApplication::instance(), [work] {
    for (auto& w : *work) RunWhenDispatching(std::move(w));
  });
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
    ReleaseHeldWork();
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
    ReleaseHeldWork();
  }
}

bool DispatchHeld() { return tSuspended > 0; }

OwnLoopScope::OwnLoopScope() : held_(tSuspended) {
  tSuspended = 0;
  if (held_ > 0) {
    detail::ReschedulePump();
    ReleaseHeldWork();
  }
}

OwnLoopScope::~OwnLoopScope() { tSuspended = held_; }

void RunWhenDispatching(std::function<void()> work) {
  if (!work) return;
  if (tSuspended == 0 || !QCoreApplication::instance()) {
    work();
    return;
  }
  if (!tHeldWork) tHeldWork = new std::vector<std::function<void()>>;  // one per thread, kept
  tHeldWork->push_back(std::move(work));
}

}  // namespace pwmessages

/*
 * Gives each thread a message queue and delivers it either through Qt's event loop or through
 * explicit peeking. A post appends under the queue's mutex and schedules one Qt event for the
 * queue's pump, an object living in the receiving thread; that event dispatches the posted
 * messages there. PeekMessage reads the same queue and adds quit and paint messages, which are
 * never stored in it but made from a flag and from update regions. Two thread-local depth counters
 * hold back dispatching and the quit request while nested loops run. The mutex is not recursive,
 * so it must be released before any window procedure is called.
 */
#include "platform/messages/queue.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/internal.h"

namespace pwmessages {
namespace {

const QEvent::Type kPumpEvent = QEvent::Type(QEvent::registerEventType());

class QueuePump;

struct ThreadQueue {
  std::mutex mutex;
  std::deque<MSG> posted;
  bool quit = false;
  int exitCode = 0;
  QueuePump* pump = nullptr;  // lives in the queue's thread
  // True while a pump event is under way, so a burst of posts costs one Qt event.
  bool pumpScheduled = false;
  POINT lastPos{0, 0};
  DWORD lastTime = 0;
};

struct Queues {
  std::mutex mutex;
  std::unordered_map<std::thread::id, ThreadQueue*> byThread;
};

Queues& Q() {
  static Queues* queues = new Queues;  // queues live for the process
  return *queues;
}

thread_local int tSuspended = 0;    // RunEventsWithoutDispatch depth
thread_local int tDispatching = 0;  // DispatchWaiting depth

void DeliverPosted(ThreadQueue& q);

class QueuePump : public QObject {
 public:
  explicit QueuePump(ThreadQueue* queue) : queue_(queue) {}
  bool event(QEvent* e) override {
    if (e->type() != kPumpEvent) return QObject::event(e);
    DeliverPosted(*queue_);
    return true;
  }

 private:
  ThreadQueue* queue_;
};

// Queues are never removed and the map holds only pointers, so the reference stays valid after the
// map's lock is released, even if another thread's entry makes the map rehash.
ThreadQueue& QueueOf(std::thread::id thread) {
  auto& qs = Q();
  std::lock_guard lock(qs.mutex);
  ThreadQueue*& q = qs.byThread[thread];
  if (!q) q = new ThreadQueue;
  return *q;
}

// The calling thread's queue, with its pump made once a Qt application exists.
ThreadQueue& OwnQueue() {
  ThreadQueue& q = QueueOf(std::this_thread::get_id());
  if (!q.pump && QCoreApplication::instance()) {
    // A QObject gets its events in the thread that created it, so the pump must be made by the
    // queue's own thread and not by a poster from another one.
    q.pump = new QueuePump(&q);  // never deleted: the queue keeps pointing at it
  }
  return q;
}

// Asks Qt to deliver the queue soon; q.mutex held by the caller.
void SchedulePump(ThreadQueue& q) {
  if (!q.pump || q.pumpScheduled || !QCoreApplication::instance()) return;
  q.pumpScheduled = true;
  QCoreApplication::postEvent(q.pump, new QEvent(kPumpEvent));
}

// The range 0..0 means no restriction, as in the Windows API; otherwise both ends are included.
bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool MatchesWindow(HWND hwnd, HWND filter) {
  if (filter == kThreadMessagesOnly) return hwnd == 0;
  return filter == 0 || hwnd == filter;
}

// The first waiting posted message for the filter; timer messages only when timers is set.
// Messages of windows that are gone are dropped on the way. q.mutex held by the caller.
std::deque<MSG>::iterator FindPosted(ThreadQueue& q, HWND filter, UINT first, UINT last,
                                     bool timers) {
  for (auto it = q.posted.begin(); it != q.posted.end();) {
    if (it->hwnd != 0 && !IsWindow(it->hwnd)) {
      it = q.posted.erase(it);
      continue;
    }
    // The equality makes the two kinds exclusive: with timers false, timer messages are skipped,
    // and with it true, nothing else is found. Callers search twice, so a timer message waits
    // behind other posted ones whatever their order of arrival.
    if ((it->message == WM_TIMER) == timers && InRange(it->message, first, last) &&
        MatchesWindow(it->hwnd, filter))
      return it;
    ++it;
  }
  return q.posted.end();
}

bool Post(std::thread::id thread, const MSG& msg) {
  ThreadQueue& q = QueueOf(thread);
  std::lock_guard lock(q.mutex);
  // Consecutive moves over one window collapse into the latest: moves to (10,10) and (12,15) leave
  // only the second. Only the last entry is compared, so a click between two moves keeps both, and
  // its place between them.
  if (msg.message == WM_MOUSEMOVE && !q.posted.empty() && q.posted.back().message == WM_MOUSEMOVE &&
      q.posted.back().hwnd == msg.hwnd) {
    q.posted.back() = msg;
  } else {
    q.posted.push_back(msg);
  }
  SchedulePump(q);
  return true;
}

std::thread::id TargetThread(HWND hwnd, bool* ok) {
  if (hwnd == 0) {
    *ok = true;
    return std::this_thread::get_id();
  }
  // A default-constructed thread id stands for a window without a thread, and the post then fails.
  const std::thread::id t = WindowThread(hwnd);
  *ok = t != std::thread::id();
  return t;
}

POINT CursorForPost() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) return POINT{0, 0};
  return pwinput::PeekCursorPos();
}

void DeliverPosted(ThreadQueue& q) {
  size_t count;
  {
    std::lock_guard lock(q.mutex);
    // Cleared before the early return: this pump event is used up, and a flag left set would stop
    // SchedulePump from ever sending another.
    q.pumpScheduled = false;
    if (tSuspended > 0) return;  // RunEventsWithoutDispatch schedules again when it ends
    count = q.posted.size();
  }
  // Only what was there: a handler that posts again must not keep Qt's loop from running.
  for (size_t i = 0; i < count; ++i) {
    MSG m;
    {
      std::lock_guard lock(q.mutex);
      auto it = FindPosted(q, 0, 0, 0, false);
      if (it == q.posted.end()) it = FindPosted(q, 0, 0, 0, true);
      if (it == q.posted.end()) break;
      m = *it;
      q.posted.erase(it);
      q.lastPos = m.pt;
      q.lastTime = m.time;
    }
    // Dispatched without the lock, because the handler may post to or peek at this same queue.
    DispatchMessage(&m);
  }
  bool quit = false;
  int code = 0;
  {
    std::lock_guard lock(q.mutex);
    // Inside DispatchWaiting the request stays set, so that a nested loop doesn't use up the quit
    // meant for the main loop.
    if (q.quit && tDispatching == 0) {
      quit = true;
      code = q.exitCode;
      q.quit = false;
    }
    if (!q.posted.empty()) SchedulePump(q);
  }
  if (quit) QCoreApplication::exit(code);
}

}  // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool ok;
  const std::thread::id thread = TargetThread(hwnd, &ok);
  if (!ok) return false;
  // Makes sure the pump exists before Post tries to schedule it.
  if (thread == std::this_thread::get_id()) OwnQueue();
  return Post(thread, MSG{hwnd, message, wParam, lParam, pwclock::TickCount(), CursorForPost()});
}

bool PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  bool ok;
  const std::thread::id thread = TargetThread(hwnd, &ok);
  if (!ok) return false;
  if (thread == std::this_thread::get_id()) OwnQueue();
  return Post(thread, MSG{hwnd, message, wParam, lParam, pwclock::TickCount(), pt});
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& q = OwnQueue();
  std::lock_guard lock(q.mutex);
  // A flag rather than a queued message: repeated requests merge, and the last exit code wins.
  q.quit = true;
  q.exitCode = exitCode;
  SchedulePump(q);
}

// Searches in a fixed order: posted messages, the quit request, painting, then timers. PM_REMOVE
// takes out posted messages and clears the quit flag, but a WM_PAINT keeps coming back until the
// window's update region is empty.
bool PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT remove) {
  ThreadQueue& q = OwnQueue();
  const bool take = (remove & PM_REMOVE) != 0;
  MSG found{};
  {
    std::lock_guard lock(q.mutex);
    auto it = FindPosted(q, filter, first, last, false);
    bool have = it != q.posted.end();
    // The quit request belongs to no window: a window filter never finds it.
    const bool quitVisible = filter == 0 || filter == kThreadMessagesOnly;
    if (!have && q.quit && quitVisible && InRange(WM_QUIT, first, last)) {
      found = MSG{0, WM_QUIT, WPARAM(q.exitCode), 0, pwclock::TickCount(), q.lastPos};
      if (take) q.quit = false;
      have = true;
    } else if (have) {
      found = *it;
      if (take) q.posted.erase(it);
    }
    if (!have && filter != kThreadMessagesOnly && InRange(WM_PAINT, first, last)) {
      // Called with q.mutex held, so this search must not call back into the queue.
      if (HWND h = detail::WindowNeedingPaint(std::this_thread::get_id(), filter)) {
        found = MSG{h, WM_PAINT, 0, 0, pwclock::TickCount(), q.lastPos};
        have = true;
      }
    }
    if (!have) {
      it = FindPosted(q, filter, first, last, true);
      if (it == q.posted.end()) return false;
      found = *it;
      if (take) q.posted.erase(it);
    }
    // Only a removed message moves the position and time that GetMessagePos and GetMessageTime
    // report; a mere look leaves them alone.
    if (take) {
      q.lastPos = found.pt;
      q.lastTime = found.time;
    }
  }
  if (msg) *msg = found;
  return true;
}

bool MessageWaiting(HWND filter, UINT first, UINT last) {
  return PeekMessage(nullptr, filter, first, last, PM_NOREMOVE);
}

// Touches posted messages only: a pending quit request and windows awaiting paint remain.
size_t DiscardMessages(HWND filter, UINT first, UINT last) {
  ThreadQueue& q = OwnQueue();
  std::lock_guard lock(q.mutex);
  size_t n = 0;
  for (auto it = q.posted.begin(); it != q.posted.end();) {
    if (InRange(it->message, first, last) && MatchesWindow(it->hwnd, filter)) {
      it = q.posted.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || msg->hwnd == 0 || !IsWindow(msg->hwnd)) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    using TimerProc = void (*)(HWND, UINT, uintptr_t, DWORD);
    // A timer message with a non-zero lParam carries a callback's address, and the callback runs
    // instead of the window procedure.
    reinterpret_cast<TimerProc>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (msg->message == WM_PAINT) {
    // Read before the send, since the procedure may validate the region while painting, and
    // AfterPaint needs the area as it was.
    const QRegion painted = UpdateRegion(msg->hwnd);
    const LRESULT r = SendMessage(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
    detail::AfterPaint(msg->hwnd, painted);
    return r;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

POINT GetMessagePos() {
  ThreadQueue& q = OwnQueue();
  std::lock_guard lock(q.mutex);
  return q.lastPos;
}

DWORD GetMessageTime() {
  ThreadQueue& q = OwnQueue();
  std::lock_guard lock(q.mutex);
  return q.lastTime;
}

size_t PendingMessageCount() {
  ThreadQueue& q = OwnQueue();
  std::lock_guard lock(q.mutex);
  return q.posted.size();
}

void ResetThreadQueue() {
  ThreadQueue& q = OwnQueue();
  std::lock_guard lock(q.mutex);
  q.posted.clear();
  q.quit = false;
  q.exitCode = 0;
}

namespace detail {

bool DispatchSuspended() { return tSuspended > 0; }

// Looks only in the calling thread's queue, so it has to run on the thread that receives the
// window's timer messages.
bool TimerMessageWaiting(HWND hwnd, uintptr_t id) {
  ThreadQueue& q = OwnQueue();
  std::lock_guard lock(q.mutex);
  for (const MSG& m : q.posted)
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id) return true;
  return false;
}

void DropTimerMessages(HWND hwnd, uintptr_t id) {
  ThreadQueue& q = OwnQueue();
  std::lock_guard lock(q.mutex);
  std::erase_if(q.posted, [&](const MSG& m) {
    return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id;
  });
}

}  // namespace detail

void DispatchWaiting() {
  ++tDispatching;
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread())
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  MSG m;
  // Looks first without removing, so that a quit request ends the loop and is still there for the
  // main loop.
  while (PeekMessage(&m, 0, 0, 0, PM_NOREMOVE) && m.message != WM_QUIT) {
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    DispatchMessage(&m);
  }
  --tDispatching;
}

void RunEventsWithoutDispatch() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  // While this is above zero, DeliverPosted returns without dispatching, so pump events that
  // arrive during processEvents are used up with their messages still queued.
  ++tSuspended;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --tSuspended;
  // Only the outermost call reschedules; an inner one returns into a poll that still holds
  // dispatching.
  if (tSuspended == 0) {
    {
      ThreadQueue& q = OwnQueue();
      std::lock_guard lock(q.mutex);
      if (!q.posted.empty()) SchedulePump(q);
    }
    detail::RepaintPendingWidgets(std::this_thread::get_id());
  }
}

}  // namespace pwmessages

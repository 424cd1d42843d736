#pragma once
// Waiting in a test for what the program does next. The suite runs many programs at once, and
// again under the sanitizers, so a step that takes milliseconds on an idle machine can take
// seconds: a test waits for the condition it needs, up to a deadline that only a hang reaches,
// never for a fixed time.
#include <utility>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"

namespace pwtest {

// Long enough for any step of a loaded, sanitized run; reached only when the program hangs.
inline constexpr int kLiveDeadlineMs = 30000;

// Lets Qt run its events (and so the timers and pumps that run inside them) until done() holds;
// false when the deadline passed first.
template <class Done>
bool WaitUntil(Done&& done, int ms = kLiveDeadlineMs) {
  return QTest::qWaitFor(std::forward<Done>(done), ms);
}

// Turns the program's loop (Qt's events, the thread's posted window messages, deferred deletions)
// until done() holds; false when the deadline passed first.
template <class Done>
bool PumpUntil(Done&& done, int ms = kLiveDeadlineMs) {
  const QDeadlineTimer deadline(ms);
  for (;;) {
    pwmessages::DispatchWaiting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (done()) return true;
    if (deadline.hasExpired()) return false;
    QTest::qWait(2);
  }
}

// Turns the loop until what was already posted (Qt's events and zero timers, the thread's window
// messages) has run: a zero timer posted now fires after them. For a step whose outcome shows no
// state to wait for, such as a key whose handling may or may not move the focus.
inline bool RunPosted(int ms = kLiveDeadlineMs) {
  QObject guard;
  bool turned = false;
  QTimer::singleShot(0, &guard, [&] { turned = true; });
  return PumpUntil([&] { return turned; }, ms);
}

// Turns the loop until a few turns in a row found nothing to do (no posted window message, no Qt
// event or paint waiting), then lets run what a loop runs when it is about to wait (the program's
// idle time, which brings its bars up to date) and what that posted. What a step set going has
// then run, but not what waits on a timer or on the window system: a check waits for its own
// condition. False when still busy at the deadline.
inline bool PumpUntilIdle(int ms = 5000) {
  const QDeadlineTimer deadline(ms);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  bool idleRan = false;
  int quiet = 0;
  for (;;) {
    pwmessages::DispatchWaiting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool ran = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
    quiet = ran || pwmessages::PendingMessageCount() ? 0 : quiet + 1;
    if (quiet >= 3) {
      if (idleRan || !dispatcher) return true;
      // As the loop does before it blocks; the turns after take what the idle time posted.
      Q_EMIT dispatcher->aboutToBlock();
      idleRan = true;
      quiet = 0;
    }
    if (deadline.hasExpired()) {
      // Callers mostly go on regardless; the line names a loop that never goes quiet, which
      // otherwise only shows as a slow step.
      qWarning("PumpUntilIdle: the loop was still busy after %d ms", ms);
      return false;
    }
  }
}

}  // namespace pwtest

#pragma once
// A drag with the mouse that the program sees step by step. The program tracks a drag by polling
// the mouse in a loop of its own; moves sent on a timer can reach it all in one poll, or before
// the press is tracked at all, when the machine is loaded. Here each move, and then the release,
// waits until the program has polled the mouse since the step before it.
#include <functional>
#include <memory>
#include <vector>

#include <QDeadlineTimer>
#include <QPoint>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/input/input.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/win32/messages.h"
#include "tests/support/wait_until.h"

namespace pwtest {

// Presses at from, then moves through path and releases at its last point (at from when it is
// empty). Returns at once when the press starts no loop of its own; the caller then lets the
// program's loop run (a settle, a wait for the result) and the steps follow while it tracks. Steps
// a program never polls for still arrive after a while, so the button never stays down.
// beforeStep(k), when given, runs just before step k (the release is step path.size()): the
// program has then taken step k - 1, so what it shows during the drag can be read there.
inline void DragWhileTracked(QWidget* widget, QPoint from, std::vector<QPoint> path,
                             Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                             std::function<void(size_t)> beforeStep = {}) {
  struct Drag {
    QPointer<QWidget> widget;
    std::vector<QPoint> path;
    Qt::KeyboardModifiers modifiers;
    std::function<void(size_t)> beforeStep;
    QPoint last;
    size_t next = 0;
    uint64_t polledAt = 0;
    QDeadlineTimer patience{3000};
  };
  auto drag = std::make_shared<Drag>(Drag{widget, std::move(path), modifiers, std::move(beforeStep), from});
  auto* timer = new QTimer(widget);
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, timer, [drag, timer] {
    if (!drag->widget) return timer->deleteLater();
    // A tracking loop has taken the step once it polled twice (the poll the step may have been
    // sent inside, and one after it); a window that follows the mouse by its messages, once no
    // mouse message waits for it outside any poll.
    MSG waiting{};
    const bool polled = pwinput::ReadCount() >= drag->polledAt + 2;
    const bool handled = !pwmessages::DispatchHeld() && !pwmessages::PeekMessage(&waiting, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE);
    if (!polled && !handled && !drag->patience.hasExpired()) return;
    drag->polledAt = pwinput::ReadCount();
    drag->patience = QDeadlineTimer(3000);
    if (drag->beforeStep) drag->beforeStep(drag->next);
    if (!drag->widget) return timer->deleteLater();
    if (drag->next < drag->path.size()) {
      drag->last = drag->path[drag->next++];
      // The keys stay held while the mouse moves.
      QTest::mouseEvent(QTest::MouseMove, drag->widget, Qt::NoButton, drag->modifiers, drag->last);
      return;
    }
    timer->stop();
    QTest::mouseRelease(drag->widget, Qt::LeftButton, drag->modifiers, drag->last);
    timer->deleteLater();
  });
  QTest::mouseEvent(QTest::MouseMove, widget, Qt::NoButton, modifiers, from);
  drag->polledAt = pwinput::ReadCount();
  timer->start();
  QTest::mousePress(widget, Qt::LeftButton, modifiers, from);
}

// A click whose release comes on a timer: a press that the program tracks in a loop of its own,
// after its posted handling starts, takes the release inside that loop. Returns once the release
// was sent and what it set off has run (an idle loop alone can come before the timer fires on a
// loaded machine, and the next click's press then lands while the button is still down). False
// when the release never went (the widget went first).
inline bool ClickWithTimedRelease(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  auto released = std::make_shared<bool>(false);
  QTest::mouseMove(widget, at);
  QTest::mousePress(widget, Qt::LeftButton, modifiers, at);
  QTimer::singleShot(20, widget, [=] {
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, at);
    *released = true;
  });
  pwmessages::DispatchWaiting();
  const bool sent = PumpUntil([&] { return *released; });
  PumpUntilIdle();
  return sent;
}

}  // namespace pwtest

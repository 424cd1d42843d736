#pragma once
// Runs a step on a modal window once it shows, while the command that opened it waits in the
// window's own event loop. Each poll hands itself on by value, so nothing outlives the test.
#include <functional>

#include <QApplication>
#include <QTimer>

namespace pwtest {

template <class Window>
void PollForModal(std::function<void(Window*)> body, int triesLeft, int intervalMs) {
  if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget()); window && window->isVisible()) {
    body(window);
    return;
  }
  if (triesLeft > 0)
    QTimer::singleShot(intervalMs, [body, triesLeft, intervalMs] { PollForModal<Window>(body, triesLeft - 1, intervalMs); });
}

// Gives up silently after tries polls; the caller's own checks then fail.
template <class Window>
void WhenModalShows(std::function<void(Window*)> body, int tries = 3000, int intervalMs = 10, int firstDelayMs = 0) {
  QTimer::singleShot(firstDelayMs, [body, tries, intervalMs] { PollForModal<Window>(body, tries, intervalMs); });
}

}  // namespace pwtest

/*
 * Keeps a QTimer for each pair of window and id in one map and turns its timeout into a posted
 * WM_TIMER. A timeout goes through Fire, which looks the key up again and posts nothing when the
 * entry or its window is gone or a message of that timer still waits.
 */
#include "platform/messages/timers.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QTimer>

#include "platform/messages/internal.h"
#include "platform/messages/queue.h"

namespace pwmessages {
namespace {

struct Timer {
  std::unique_ptr<QTimer> timer;
  TIMERPROC proc = nullptr;
};

using Key = std::pair<HWND, uintptr_t>;

// Timers belong to the thread that set them; the program sets them on the main thread only.
std::map<Key, Timer>& Timers() {
  static auto* timers = new std::map<Key, Timer>;
  return *timers;
}

uintptr_t gNextThreadTimerId = 0x7FF0;  // above the small ids windows choose themselves

void Fire(const Key& key) {
  auto it = Timers().find(key);
  if (it == Timers().end()) return;
  if (key.first != 0 && !IsWindow(key.first)) return;
  if (detail::TimerMessageWaiting(key.first, key.second)) return;
  PostMessage(key.first, WM_TIMER, key.second, reinterpret_cast<LPARAM>(it->second.proc));
}

}  // namespace

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd != 0 && !IsWindow(hwnd)) return 0;
  if (hwnd == 0) {
    if (!proc) return 0;  // its messages would go nowhere
    // The id passed in is ignored here; the first one given out is 0x7FF1, and KillTimer needs it
    // together with window 0.
    id = ++gNextThreadTimerId;
  }
  const Key key{hwnd, id};
  Timer& t = Timers()[key];
  if (!t.timer) {
    t.timer = std::make_unique<QTimer>();
    QObject::connect(t.timer.get(), &QTimer::timeout, [key] { Fire(key); });
  }
  t.proc = proc;
  // Starting a running QTimer begins its interval anew, so setting an existing id again replaces
  // both procedure and interval.
  t.timer->start(int(std::max<UINT>(elapseMs, 10)));
  return id;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
  auto it = Timers().find(Key{hwnd, id});
  if (it == Timers().end()) return false;
  Timers().erase(it);
  detail::DropTimerMessages(hwnd, id);
  return true;
}

size_t ActiveTimerCount() { return Timers().size(); }

bool FireTimerNow(HWND hwnd, uintptr_t id) {
  const Key key{hwnd, id};
  if (!Timers().count(key)) return false;
  Fire(key);
  return true;
}

namespace detail {

void KillWindowTimers(HWND hwnd) {
  auto& timers = Timers();
  // Keys sort by window first, so the timers of one window are neighbours, beginning at id 0.
  for (auto it = timers.lower_bound(Key{hwnd, 0}); it != timers.end() && it->first.first == hwnd;)
    it = timers.erase(it);
}

}  // namespace detail
}  // namespace pwmessages

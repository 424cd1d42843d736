/*
 * Time is read through one replaceable clock: the shorthands ask CurrentClock, which returns the
 * installed clock or, when none is installed, a system clock built on first use. The installed
 * pointer is a plain global without a lock, so a clock has to be installed before other threads
 * read time and replaced before it is destroyed.
 */
#include "platform/clock/clock.h"

#include <chrono>

#include <QDateTime>
#include <QGuiApplication>
#include <QStyleHints>

namespace pwclock {
namespace {

SystemClock& System() {
  static SystemClock clock;
  return clock;
}

Clock* gInstalled = nullptr;

}  // namespace

uint32_t SystemClock::Ticks() {
  // The monotonic clock counts from the system's start, as the tick count does.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Keeps the low 32 bits, so the count wraps after about 49.7 days.
  return uint32_t(uint64_t(ms.count()));
}

int64_t SystemClock::UnixSeconds() { return QDateTime::currentSecsSinceEpoch(); }

LocalTime SystemClock::Local() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  // Qt numbers Sunday 7; the remainder makes it 0 and leaves Monday to Saturday at 1 to 6.
  return LocalTime{uint16_t(d.year()),   uint16_t(d.month()),  uint16_t(d.dayOfWeek() % 7),
                   uint16_t(d.day()),    uint16_t(t.hour()),   uint16_t(t.minute()),
                   uint16_t(t.second()), uint16_t(t.msec())};
}

uint32_t SystemClock::CaretBlinkTime() {
  // Qt gives the whole on-off period; the Windows answer is the time of one phase.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    const int period = app->styleHints()->cursorFlashTime();
    if (period > 0) return uint32_t(period / 2);
  }
  return 530;
}

uint32_t ScriptedClock::Ticks() {
  ++reads_;
  // The step applies after the read: from 1000 with step 10, two reads give 1000 and 1010.
  const uint32_t now = ticks_;
  ticks_ += step_;
  return now;
}

Clock& CurrentClock() { return gInstalled ? *gInstalled : System(); }
void InstallClock(Clock* clock) { gInstalled = clock; }

uint32_t TickCount() { return CurrentClock().Ticks(); }
int64_t UnixSeconds() { return CurrentClock().UnixSeconds(); }
LocalTime GetLocalTime() { return CurrentClock().Local(); }
uint32_t GetCaretBlinkTime() { return CurrentClock().CaretBlinkTime(); }

}  // namespace pwclock

#pragma once
// The one clock of the process: the tick count in milliseconds, the caret blink time, wall time and
// local time. The program reads the system; tests install a scripted clock so that waits and
// time-outs run without real time passing.
#include <cstdint>

namespace pwclock {

// Local time in the fields the Windows side reads (month 1..12, day of week 0 = Sunday).
struct LocalTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the system (or, for a scripted clock, the script) started; wraps at 2^32
  // as the system tick count does.
  virtual uint32_t Ticks() = 0;
  // Seconds since 1 January 1970, UTC.
  virtual int64_t UnixSeconds() = 0;
  virtual LocalTime Local() = 0;
  virtual uint32_t CaretBlinkTime() = 0;
};

// The system clock: ticks from the monotonic clock, wall and local time from the system.
class SystemClock : public Clock {
 public:
  uint32_t Ticks() override;
  int64_t UnixSeconds() override;
  LocalTime Local() override;
  uint32_t CaretBlinkTime() override;
};

// A clock that moves only when told to, or by a fixed step on every tick read, so that a loop
// that waits for the tick count to change ends headless.
class ScriptedClock : public Clock {
 public:
  explicit ScriptedClock(uint32_t ticks = 1000, uint32_t stepPerRead = 0)
      : ticks_(ticks), step_(stepPerRead) {}
  uint32_t Ticks() override;
  int64_t UnixSeconds() override { return unixSeconds_ + ticks_ / 1000; }
  LocalTime Local() override { return local_; }
  uint32_t CaretBlinkTime() override { return caretBlink_; }

  void Advance(uint32_t ms) { ticks_ += ms; }
  void SetTicks(uint32_t ticks) { ticks_ = ticks; }
  void SetStepPerRead(uint32_t step) { step_ = step; }
  // Wall time at ticks 0.
  void SetUnixSeconds(int64_t seconds) { unixSeconds_ = seconds; }
  void SetLocal(const LocalTime& t) { local_ = t; }
  void SetCaretBlinkTime(uint32_t ms) { caretBlink_ = ms; }
  uint32_t Reads() const { return reads_; }

 private:
  uint32_t ticks_;
  uint32_t step_;
  uint32_t reads_ = 0;
  int64_t unixSeconds_ = 1767225600;  // 2026-01-01 00:00:00 UTC
  LocalTime local_{2026, 1, 4, 1, 9, 0, 0, 0};
  uint32_t caretBlink_ = 530;
};

// The installed clock, the system clock unless a test installed another. The caller keeps
// ownership of an installed clock; null puts the system clock back.
Clock& CurrentClock();
void InstallClock(Clock* clock);

// Shorthands on the installed clock.
uint32_t TickCount();
int64_t UnixSeconds();
LocalTime GetLocalTime();
uint32_t GetCaretBlinkTime();

}  // namespace pwclock

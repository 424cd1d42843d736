/*
 * Checks the replaceable clock, both with a scripted source and with the system's. The installed
 * clock is shared by the whole process and the scripted ones are locals, so each test that
 * installs one puts null back before it ends.
 */
#include <gtest/gtest.h>

#include "platform/clock/clock.h"

namespace {

using namespace pwclock;

TEST(Clock, AScriptedClockEndsATickWait) {
  ScriptedClock clock(100, 0);
  InstallClock(&clock);
  EXPECT_EQ(TickCount(), 100u);
  EXPECT_EQ(TickCount(), 100u);
  clock.SetStepPerRead(1);
  // The busy-wait of the core: until the tick count changes.
  const uint32_t start = TickCount();
  uint32_t now = start;
  int reads = 0;
  // The limit of 10 reads keeps a clock that stands still from hanging the test.
  while (now == start && reads < 10) {
    now = TickCount();
    ++reads;
  }
  EXPECT_EQ(reads, 1);
  EXPECT_GT(now, start);
  clock.Advance(1000);
  EXPECT_GE(TickCount(), 1100u);
  InstallClock(nullptr);
}

TEST(Clock, ScriptedWallTimeFollowsTicks) {
  ScriptedClock clock(0);
  clock.SetUnixSeconds(1000);
  InstallClock(&clock);
  EXPECT_EQ(UnixSeconds(), 1000);
  clock.Advance(2500);
  // Only whole seconds count: 2500 ms turn 1000 into 1002.
  EXPECT_EQ(UnixSeconds(), 1002);
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  EXPECT_EQ(GetLocalTime().dayOfWeek, 4);  // 1 January 2026 is a Thursday
  InstallClock(nullptr);
}

TEST(Clock, SystemClockIsMonotonicAndDatesAreCurrent) {
  InstallClock(nullptr);
  const uint32_t a = TickCount();
  const uint32_t b = TickCount();
  EXPECT_GE(b, a);
  EXPECT_GT(UnixSeconds(), 1700000000);
  const LocalTime t = GetLocalTime();
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_LE(t.dayOfWeek, 6);
  EXPECT_GT(GetCaretBlinkTime(), 0u);
}

}  // namespace

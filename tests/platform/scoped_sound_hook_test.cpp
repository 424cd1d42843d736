// A test's sound hook goes when the steps it was made for end, also when an assertion fails and
// returns early.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <utility>

#include "platform/uisink/uisink.h"
#include "tests/support/scoped_sound_hook.h"

namespace {

int gBefore = 0, gScoped = 0;

// A hook for the steps, one beep heard through it, then a failed assertion, as a test's steps end
// early.
void HookThenFail() {
  const pwtest::ScopedSoundHook hook([](const pwui::SoundRequest&) { return ++gScoped, true; });
  pwui::MessageBeep(MB_OK);
  FAIL() << "ended early";
}

TEST(ScopedSoundHook, AFailedAssertionStillPutsBackTheHookBefore) {
  pwui::SoundHook outside = pwui::SetSoundHook([](const pwui::SoundRequest&) { return ++gBefore, true; });
  EXPECT_FATAL_FAILURE(HookThenFail(), "ended early");
  EXPECT_EQ(gScoped, 1) << "the steps' hook heard their beep";
  pwui::MessageBeep(MB_ICONERROR);
  EXPECT_EQ(gScoped, 1) << "and is gone after them";
  EXPECT_EQ(gBefore, 1) << "the hook before hears the next beep";
  pwui::SetSoundHook(std::move(outside));
}

}  // namespace

#pragma once
// A sound hook a test installs for one stretch of its steps. It goes when the stretch ends, also
// when a failed assertion returns early: a hook left behind would answer the sounds of the tests
// that run after in the same process, through a lambda whose captures are gone.
#include <utility>

#include "platform/uisink/uisink.h"

namespace pwtest {

class ScopedSoundHook {
 public:
  explicit ScopedSoundHook(pwui::SoundHook hook) : replaced_(pwui::SetSoundHook(std::move(hook))) {}
  ~ScopedSoundHook() { pwui::SetSoundHook(std::move(replaced_)); }
  ScopedSoundHook(const ScopedSoundHook&) = delete;
  ScopedSoundHook& operator=(const ScopedSoundHook&) = delete;

 private:
  pwui::SoundHook replaced_;
};

}  // namespace pwtest

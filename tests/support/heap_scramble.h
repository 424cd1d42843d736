#pragma once
// Makes every unlocked block move at each allocation, resize and disposal while it lives, so a
// test shows a pointer kept across such a call whatever the run's own setting.
#include "toolbox/memory.h"

namespace pwtest {

class ScopedHeapScramble {
 public:
  ScopedHeapScramble() : was_(PWML_HeapScrambleOn()) { PWML_SetHeapScramble(1); }
  ~ScopedHeapScramble() { PWML_SetHeapScramble(was_); }
  ScopedHeapScramble(const ScopedHeapScramble&) = delete;
  ScopedHeapScramble& operator=(const ScopedHeapScramble&) = delete;

 private:
  Boolean was_;
};

}  // namespace pwtest

/*
 * Checks that the native parameters and the memory manager are each one object, and that using
 * either after exit has destroyed it throws std::logic_error. The exit handler makes the late
 * calls in a child process and reports through stderr and the exit code, which the parent matches.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

#include "translate/streams/io_mem_manager.h"
#include "translate/streams/translation_params.h"

namespace {

TEST(NativeParams, DescribeTheMemoryImageOnce) {
  const PWIO::TranslationParams& p = PWIO::NativeTranslationParams();
  EXPECT_EQ(p.GetByteOrder(), 1);
  EXPECT_EQ(p.GetLayout(), 2);
  EXPECT_EQ(p.GetPacking(), -1);
  EXPECT_EQ(p.GetDirection(), 0);
  EXPECT_EQ(&p, &PWIO::NativeTranslationParams());
  EXPECT_EQ(&PWIO::IOMemManager(), &PWIO::IOMemManager());
}

// Runs after both singletons were destroyed at exit, since it was registered before either
// was made.
void UseAfterDestruction() {
  int dead = 0;
  try {
    (void)PWIO::NativeTranslationParams();
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "params: %s\n", e.what());
    ++dead;
  }
  try {
    (void)PWIO::IONewHandle(4);
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "books: %s\n", e.what());
    ++dead;
  }
  std::fflush(stderr);
  // _exit ends the process inside the handler and replaces the status 0 given to std::exit. It
  // does not flush stdio, so the fflush comes first.
  _exit(dead == 2 ? 3 : 4);
}

TEST(SingletonsDeathTest, UseAfterDestructionIsADeadReference) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, singletons not yet made
  EXPECT_EXIT(
      {
        std::atexit(&UseAfterDestruction);
        (void)PWIO::NativeTranslationParams();
        PWIO::IOMemManager().Reset();
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "params: Dead Reference Detected\nbooks: Dead Reference Detected");
}

}  // namespace

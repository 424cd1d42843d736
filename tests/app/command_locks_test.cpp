/*
 * Checks how six lock questions are answered from one shared mask of disabled features, by setting
 * the mask to each state in a table, reading it back and asking all six.
 */
#include "core/command_locks.h"

#include <gtest/gtest.h>

namespace pwtest {
namespace {

// Each rule of the update handlers against the states the program passes through.
TEST(CommandLocks, EachRuleFollowsTheMask) {
  // Some answers need a combination of bits: 0x10000000 alone and 0x0000FFFF alone leave
  // newDocument free, but 0x1000FFFF locks it.
  struct Row {
    const char* state;
    uint32_t mask;
    bool general, background, data, both, newDocument, preferences;  // true: locked
  } rows[] = {
      {"fonts loading", 0xFFFFFFFF, true, true, true, true, true, true},
      {"background edited", 0x0000FFFF, true, false, true, true, false, false},
      {"background edited, start-up pending", 0x1000FFFF, true, false, true, true, true, false},
      {"background editing over", 0x00FF0000, false, false, false, false, false, false},
      {"start-up pending, fonts loaded", 0x10000000, false, false, false, false, false, false},
      {"dialog answered, fonts loading", 0xEFFFFFFF, true, true, true, true, false, false},
      {"only the data sheet", 0x0000FF00, false, false, true, true, false, false},
      {"nothing", 0, false, false, false, false, false, false},
  };
  // The mask outlives this test, so its value is kept and put back at the end.
  const uint32_t kept = GetDisabledUIFeatures();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    // Emptying the mask first makes each row independent of the one before; the last row locks
    // with 0 and expects to read back 0.
    UnlockCommands(0xFFFFFFFF);
    LockCommands(r.mask);
    EXPECT_EQ(GetDisabledUIFeatures(), r.mask);
    EXPECT_EQ(GeneralCommandsLocked(), r.general);
    EXPECT_EQ(BackgroundCommandsLocked(), r.background);
    EXPECT_EQ(DataSheetCommandsLocked(), r.data);
    EXPECT_EQ(BackgroundOrDataCommandsLocked(), r.both);
    EXPECT_EQ(NewDocumentLocked(), r.newDocument);
    EXPECT_EQ(PreferencesLocked(), r.preferences);
  }
  UnlockCommands(0xFFFFFFFF);
  LockCommands(kept);
}

}  // namespace
}  // namespace pwtest

/*
 * Runs the resource calls of the toolbox with no media layer started: loads answer null, and other
 * calls report failure as -193 through pwml_ResError. The last error stays until something
 * replaces it, so the second test restarts the toolbox between calls whose errors it checks.
 */
#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace {

constexpr ResType kPict = 0x50494354;

class ResourceManager : public ::testing::Test {
 protected:
  void SetUp() override { pwtest::RestartToolbox(); }
};

TEST_F(ResourceManager, LoadsAnswerNullAndLeaveTheLastError) {
  EXPECT_EQ(pwml_GetResource(kPict, 128), nullptr);
  EXPECT_EQ(pwml_Get1Resource(kPict, 128), nullptr);
  EXPECT_EQ(pwml_GetIndResource(kPict, 1), nullptr);
  EXPECT_EQ(pwml_GetPicture(128), nullptr);
  EXPECT_EQ(pwml_GetIcon(128), nullptr);
  EXPECT_EQ(pwml_ResError(), 0);
  pwml_ReleaseResource(nullptr);
  EXPECT_EQ(pwml_ResError(), -193);
  // A load that answers null writes no error of its own, neither 0 nor a failure, so the -193 set
  // by pwml_ReleaseResource must still be there afterwards.
  EXPECT_EQ(pwml_GetResource(kPict, 128), nullptr);
  EXPECT_EQ(pwml_ResError(), -193);
}

TEST_F(ResourceManager, EveryOtherCallFailsWithoutTheMediaLayer) {
  EXPECT_EQ(pwml_CountResources(kPict), -193) << "a status, not a count";
  EXPECT_EQ(pwml_CurResFile(), -193);

  unsigned char text[256] = {3, 'a', 'b', 'c'};
  int16_t id = 7;
  ResType type = kPict;
  unsigned char name[256] = {1, 'n'};
  Handle h = pwml_NewHandle(4);
  const auto calls = {
      +[](Handle x) { pwml_AddResource(x, kPict, 1, nullptr); },
      +[](Handle x) { pwml_ChangedResource(x); },
      +[](Handle) { pwml_CloseResFile(1); },
      +[](Handle x) { pwml_DetachResource(x); },
      +[](Handle x) { pwml_RemoveResource(x); },
      +[](Handle) { pwml_UseResFile(1); },
      +[](Handle x) { pwml_WriteResource(x); },
  };
  for (auto call : calls) {
    // Without a restart the -193 of one call would pass for the next. The handle is made after it,
    // so that it belongs to the heap now in use.
    pwtest::RestartToolbox();
    h = pwml_NewHandle(4);
    call(h);
    EXPECT_EQ(pwml_ResError(), -193);
  }
  pwtest::RestartToolbox();
  pwml_GetIndString(text, 128, 1);
  EXPECT_EQ(pwml_ResError(), -193);
  EXPECT_EQ(text[0], 3) << "the string is left as it was";
  pwtest::RestartToolbox();
  pwml_GetResInfo(nullptr, &id, &type, name);
  EXPECT_EQ(pwml_ResError(), -193);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(type, kPict);
  EXPECT_EQ(name[1], 'n');
}

}  // namespace

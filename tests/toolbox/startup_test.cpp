/*
 * Starts and stops the library with different flags and media layer folders, and checks the
 * status, the heap and whether the layer is in use. Each test begins with the library terminated;
 * TearDown resets the folder and initializes with flag 1, so that tests run later find a started
 * toolbox.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "tests/support/test_support.h"
#include "tests/toolbox/media_layer_fixture.h"
#include "toolbox/pwml.h"

namespace {

using mediatest::SetMediaLayerFolder;

class LibraryStartup : public ::testing::Test {
 protected:
  void SetUp() override { pwml_Terminate(); }
  void TearDown() override {
    SetMediaLayerFolder(QString());
    pwml_Terminate();
    ASSERT_EQ(pwml_Initialize(1), 0);
  }
};

TEST_F(LibraryStartup, FlagsWithoutAnInstalledMediaLayer) {
  struct Case {
    int16_t flags;
    int16_t status;
    bool heap;
  } cases[] = {{1, 0, true}, {0, 0, true}, {2, 0, true}, {4, 20020, false}, {6, 20020, false}};
  // Flag 2 accepts that the media layer is absent and starts with status 0. Flag 4 demands the
  // layer, and it decides when both are set: 6 gives 20020 and no heap, just as 4 does.
  for (const Case& c : cases) {
    pwml_Terminate();
    EXPECT_EQ(pwml_Initialize(c.flags), c.status) << c.flags;
    EXPECT_EQ(bool(pwml_IsHeapValid()), c.heap) << c.flags;
    EXPECT_FALSE(pwml_UsingQuickTime());
  }
}

TEST_F(LibraryStartup, AFolderWithoutTheLibraryIsNotFound) {
  SetMediaLayerFolder(pwtest::TempRoot() + "/no-such-folder/");
  EXPECT_EQ(pwml_Initialize(2), 0);
  EXPECT_FALSE(pwml_UsingQuickTime());
  pwml_Terminate();
  EXPECT_EQ(pwml_Initialize(4), 20020);
  EXPECT_FALSE(pwml_IsHeapValid());
}

TEST_F(LibraryStartup, ALibraryWithoutItsStartCallsIsNotUsed) {
  SetMediaLayerFolder(PW_MEDIA_BARE_DIR);
  EXPECT_EQ(pwml_Initialize(2), 0);
  EXPECT_FALSE(pwml_UsingQuickTime());
  EXPECT_NE(pwml_NewHandle(8), nullptr);
  pwml_Terminate();
  EXPECT_EQ(pwml_Initialize(4), 20020);
}

TEST_F(LibraryStartup, AMissingToolboxNameStopsTheStart) {
  SetMediaLayerFolder(PW_MEDIA_PARTIAL_DIR);
  // Flag 2 does not fall back here: the layer was found, so the start fails, and the layer counts
  // as in use until pwml_Terminate.
  EXPECT_EQ(pwml_Initialize(2), -5500);
  EXPECT_TRUE(pwml_UsingQuickTime());
  // Nothing was bound, so the calls answer nothing rather than jump to a null address.
  EXPECT_EQ(pwml_NewHandle(8), nullptr);
  EXPECT_EQ(pwml_MemError(), 0);
  EXPECT_EQ(pwml_Terminate(), 0);
  EXPECT_FALSE(pwml_UsingQuickTime());
}

TEST_F(LibraryStartup, RestartGivesAnEmptyHeapAtTheSameAddresses) {
  ASSERT_EQ(pwml_Initialize(1), 0);
  Handle first = pwml_NewHandle(8);
  const uintptr_t block = reinterpret_cast<uintptr_t>(*first);
  // This handle is never disposed, so the count of 0 below shows that pwml_Terminate drops the
  // heap's content.
  pwml_NewHandle(100);
  EXPECT_EQ(pwml_Terminate(), 0);
  ASSERT_EQ(pwml_Initialize(1), 0);
  EXPECT_EQ(pwml_AllocatedHandleCount(), 0);
  Handle again = pwml_NewHandle(8);
  EXPECT_EQ(again, first);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(*again), block);
}

TEST_F(LibraryStartup, YieldReturnsOnAnEmptyQueue) {
  ASSERT_EQ(pwml_Initialize(1), 0);
  pwml_QTMLYieldCPU();
  SUCCEED();
}

}  // namespace

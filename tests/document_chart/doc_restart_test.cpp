// Documents on both sides of a Toolbox restart: the one made later must not reach into the new
// heap for what the earlier one left in the old.
#include <gtest/gtest.h>

#include <vector>

#include "core/utilities.h"
#include "platform/bytes.h"
#include "tests/document/doc_fixture.h"
#include "tests/support/test_support.h"
#include "toolbox/memory.h"

namespace {

using namespace pwdoctest;

class DocRestart : public DocumentFixture {};

TEST_F(DocRestart, ADocumentAfterARestartLeavesTheNewHeapsBlocksAlone) {
  {
    SheetDocument first(parent_);
    SetCurrentDocRecord(nullptr);
  }
  pwtest::RestartToolbox();
  // Enough marked blocks to take the places the old heap's blocks had.
  constexpr int kBlocks = 2000;
  std::vector<Handle> blocks;
  for (int i = 0; i < kBlocks; ++i) {
    Handle h = pwml_NewHandleClear(16);
    ASSERT_NE(h, nullptr);
    pwbytes::PutU32LE(*h, uint32_t(i));
    blocks.push_back(h);
  }
  {
    SheetDocument second(parent_);
    SetCurrentDocRecord(nullptr);
  }
  for (int i = 0; i < kBlocks; ++i) {
    Handle h = blocks[size_t(i)];
    ASSERT_TRUE(IsValidHandle(h)) << i;
    ASSERT_EQ(pwml_GetHandleSize(h), 16) << i;
    EXPECT_EQ(pwbytes::GetU32LE(*h), uint32_t(i)) << "block " << i << " was given to another";
    pwml_DisposeHandle(h);
  }
}

}  // namespace

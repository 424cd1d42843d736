/*
 * Frees the stored image buffer when it is null, a real handle and a fill value, and checks that
 * the slot is null after each call.
 */
#include "core/ps_image_buffer.h"

#include <gtest/gtest.h>

namespace {

TEST(PSImageBuffer, FreedOnlyWhenItIsAHandleWithABlock) {
  FreePSImageBuffer();
  EXPECT_EQ(GetPSImageBuffer(), nullptr);
  Handle buffer = pwml_NewHandle(100);
  SetPSImageBuffer(buffer);
  const int32_t handles = pwml_AllocatedHandleCount();
  FreePSImageBuffer();
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles - 1);
  EXPECT_EQ(GetPSImageBuffer(), nullptr);
  SetPSImageBuffer(reinterpret_cast<Handle>(uintptr_t(0xCCCCCCCC)));
  FreePSImageBuffer();  // the fill value is never disposed
  EXPECT_EQ(GetPSImageBuffer(), nullptr);
}

}  // namespace

/*
 * Checks global memory blocks that are named by 32-bit handles: lock counts, sizes, resizing, and
 * the answers for handles that name no block. A block's bytes are reached only between locking and
 * unlocking, and its address may change on resizing only if the caller permits it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/globalmem/globalmem.h"
#include "platform/lowmem/lowmem.h"

namespace {

using namespace pwglobalmem;

TEST(GlobalMemoryTest, LockSizeAndFree) {
  const size_t before = LiveGlobalBlocks();
  const HGLOBAL h = GlobalAlloc(GHND, 100);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalSize(h), 100u);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_LT(reinterpret_cast<uintptr_t>(p), pwlowmem::kLowLimit);  // fits a 32-bit slot
  // GHND asks for zeroed memory.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));  // now unlocked
  EXPECT_FALSE(GlobalUnlock(h));  // not locked at all
  EXPECT_EQ(GlobalFree(h), 0u);
  // GlobalFree answers 0 on success and gives the handle back on failure.
  EXPECT_EQ(GlobalFree(h), h);  // a second free names no block
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
  EXPECT_EQ(LiveGlobalBlocks(), before);
}

TEST(GlobalMemoryTest, EmptyBlocksAndBadIds) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, 0u);
  // A block of size 0 has a valid handle but no address to lock.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
  EXPECT_EQ(GlobalFree(h), 0u);
  for (HGLOBAL bad : {0u, 1u, 0xFFFFFFFFu, 0xCCCCCCCCu}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFree(bad), bad);
  }
}

TEST(GlobalMemoryTest, ReAllocKeepsBytes) {
  const HGLOBAL h = GlobalFromBytes(QByteArray("abcdef"));
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalBytes(h), QByteArray("abcdef\0\0\0\0", 10));
  // Left locked from here on, so that the rules for resizing a locked block apply.
  void* p = GlobalLock(h);
  EXPECT_EQ(GlobalReAlloc(h, 4, 0), h);  // shrinking keeps the address of a locked block
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalReAlloc(h, 64, 0), 0u);  // growing it would move it
  EXPECT_EQ(GlobalBytes(h), QByteArray("abcd"));
  // GMEM_MOVEABLE permits the move even though the block is locked, and the bytes come along.
  EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 64u);
  EXPECT_EQ(std::memcmp(GlobalLock(h), "abcd", 4), 0);
  EXPECT_EQ(GlobalFree(h), 0u);
}

}  // namespace

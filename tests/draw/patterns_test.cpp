#include "draw/patterns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/test_support.h"
#include "toolbox/memory.h"

namespace {

uint64_t Bits(int16_t n) {
  Pattern p{};
  GetPatternByIndex(n, &p);
  uint64_t v = 0;
  for (uint8_t b : p.pat) v = v << 8 | b;
  return v;
}

std::vector<char> Bytes(Handle h) { return std::vector<char>(*h, *h + pwml_GetHandleSize(h)); }

TEST(PatternTables, TablesOfAnEarlierToolboxRunAreNotUsedAfterARestart) {
  pwtest::RestartToolbox();
  LoadPatternTable();
  ASSERT_TRUE(LoadDashTable());
  ASSERT_NE(gPatternTable, nullptr);
  const uint64_t pattern17 = Bits(17);
  const int16_t tint49 = GetPatternTintIndex(49);
  const std::vector<char> dashes = Bytes(gDashTable);
  ASSERT_EQ(pattern17, 0x0102040810204080ull);

  pwtest::RestartToolbox();
  // The new heap hands the old tables' handles out again, to blocks of its own.
  std::vector<Handle> others;
  for (int i = 0; i < 256; ++i) {
    Handle h = pwml_NewHandle(kPatternTableSize);
    ASSERT_NE(h, nullptr);
    std::memset(*h, 0xEE, kPatternTableSize);
    others.push_back(h);
  }
  // Until the table is made again every number reads as the solid pattern, none as the other block.
  EXPECT_EQ(Bits(17), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(GetPatternTintIndex(49), 0);
  LoadPatternTable();
  ASSERT_TRUE(LoadDashTable());
  EXPECT_EQ(Bits(17), pattern17);
  EXPECT_EQ(GetPatternTintIndex(49), tint49);
  EXPECT_EQ(Bytes(gDashTable), dashes);
  for (Handle h : others) {
    EXPECT_NE(h, gPatternTable);
    EXPECT_NE(h, gDashTable);
    EXPECT_EQ(uint8_t((*h)[0]), 0xEE);
    pwml_DisposeHandle(h);
  }
  pwml_DisposeHandle(gPatternTable);
  pwml_DisposeHandle(gDashTable);
  gPatternTable = gDashTable = nullptr;
}

}  // namespace

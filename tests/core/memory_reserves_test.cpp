#include <gtest/gtest.h>

#include <vector>

#include "core/memory_reserves.h"
#include "tests/support/test_support.h"

namespace {

class MemoryReserves : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    InitMemoryReserves();
  }
  void TearDown() override {
    for (Handle h : filler_) pwml_DisposeHandle(h);
    DisposeMemoryReserves();
  }
  // Takes every block the heap can give, so no reserve can be had again.
  void ExhaustHeap() {
    for (Size size = 1 << 22; size >= 64; size /= 2)
      while (Handle h = pwml_NewHandle(size)) filler_.push_back(h);
  }
  void ReleaseHeap() {
    for (Handle h : filler_) pwml_DisposeHandle(h);
    filler_.clear();
  }
  std::vector<Handle> filler_;
};

TEST_F(MemoryReserves, PresentAfterInit) {
  EXPECT_EQ(MemoryIsLow(), 0);
  EXPECT_EQ(MakeMemoryAvailable(0), 0);
  EXPECT_EQ(MakeMemoryAvailable(-5), 0);
  EXPECT_EQ(MakeMemoryAvailable(4096), 0);
  EXPECT_EQ(MemoryIsLow(), 0);
}

TEST_F(MemoryReserves, EmptiedReserveIsRestoredWhenMemoryIsBack) {
  EXPECT_EQ(GrowZoneProc(100), 1);
  EXPECT_EQ(MemoryIsLow(), 0);  // reallocated at once
  EXPECT_EQ(MemoryIsLow(), 0);
}

TEST_F(MemoryReserves, WorkIsRefusedWhileReservesCannotBeHad) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GrowZoneProc(100), 1);
  EXPECT_EQ(GrowZoneProc(100), 0);  // all three gone
  ExhaustHeap();
  ASSERT_FALSE(filler_.empty());
  // The third is tried first and fails: still three missing.
  EXPECT_EQ(MemoryIsLow(), 3);
  EXPECT_EQ(MakeMemoryAvailable(100), -1);
  EXPECT_EQ(RestoreMemoryReserves(), 3);

  // Room for exactly one reserve: the third comes back, the second fails.
  ReleaseHeap();
  Handle big = pwml_NewHandle(kMemoryReserveBytes);
  ExhaustHeap();
  pwml_DisposeHandle(big);
  EXPECT_EQ(MemoryIsLow(), 2);
  EXPECT_EQ(MakeMemoryAvailable(100), -1);

  ReleaseHeap();
  EXPECT_EQ(MemoryIsLow(), 0);
  EXPECT_EQ(MakeMemoryAvailable(100), 0);
}

}  // namespace

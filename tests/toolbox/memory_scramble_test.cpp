// The heap scramble of the tests: every allocation, resize and disposal moves every unlocked
// block, what blocks leave is poisoned, and nothing but addresses differs from a plain run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/heap_scramble.h"
#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace {

constexpr uint8_t kPoison = 0xDB;

class HeapScramble : public ::testing::Test {
 protected:
  void SetUp() override { pwtest::RestartToolbox(); }
  void TearDown() override { pwtest::RestartToolbox(); }
};

// One random sequence of heap calls; every visible answer is written to the trace.
struct HeapRun {
  std::vector<Handle> live;  // null where disposed
  std::vector<Size> defined; // leading bytes with known contents (grown bytes are not)
  std::vector<Ptr> ptrs;     // pointer blocks, null where disposed
  std::string trace;
  bool checkMoves = false;
  int unmoved = 0;
  int reused = 0;  // old addresses of moved blocks that lie inside a block again
  std::string firstUnmoved;

  void Note(const char* what, long value) { trace += std::string(what) + "=" + std::to_string(value) + " "; }

  static void Fill(Handle h, int id) {
    const Size n = pwml_GetHandleSize(h);
    for (Size i = 0; i < n; ++i) (*h)[i] = char(id * 31 + i);
  }
  static long Sum(Handle h, Size n) {
    long sum = 0;
    n = std::min(n, pwml_GetHandleSize(h));
    for (Size i = 0; i < n; ++i) sum = sum * 7 + uint8_t((*h)[i]);
    return sum;
  }

  void Step(std::mt19937& rng) {
    std::vector<uintptr_t> before(live.size(), 0);
    std::vector<bool> lockedBefore(live.size(), false);
    for (size_t i = 0; i < live.size(); ++i) {
      if (!live[i] || !*live[i]) continue;
      before[i] = reinterpret_cast<uintptr_t>(*live[i]);
      lockedBefore[i] = (pwml_HGetState(live[i]) & 0x80) != 0;
    }
    const int op = int(rng() % 11);
    const size_t pick = live.empty() ? 0 : rng() % live.size();
    Handle h = live.empty() ? nullptr : live[pick];
    const Size size = Size(rng() % 300);
    int touched = -1;
    bool scrambles = true;  // the call allocates, resizes or disposes
    switch (op) {
      case 0: case 1: {
        Handle n = op == 0 ? pwml_NewHandle(size) : pwml_NewHandleClear(size);
        live.push_back(n);
        defined.push_back(n ? pwml_GetHandleSize(n) : 0);
        if (n) Fill(n, int(live.size()));
        break;
      }
      case 2: {
        Ptr p = pwml_NewPtr(size);
        ptrs.push_back(p);
        if (p) std::memset(p, int(ptrs.size()), size_t(size));
        break;
      }
      case 3:
        if (h) {
          pwml_DisposeHandle(h);
          live[pick] = nullptr;
        } else if (!ptrs.empty()) {
          const size_t at = rng() % ptrs.size();
          scrambles = ptrs[at] != nullptr;  // a null pointer reaches no disposal
          pwml_DisposePtr(ptrs[at]);
          ptrs[at] = nullptr;
        } else {
          scrambles = false;
        }
        break;
      case 4: case 5:
        scrambles = h != nullptr;
        if (!h) break;
        pwml_SetHandleSize(h, op == 4 ? size : -1);
        if (pwml_MemError() == 0 && op == 4) defined[pick] = std::min(defined[pick], size);
        touched = int(pick);
        break;
      case 6:
        scrambles = false;
        if (h) (pwml_HGetState(h) & 0x80) ? pwml_HUnlock(h) : pwml_HLock(h);
        break;
      case 7:
        scrambles = h != nullptr;
        if (h) pwml_EmptyHandle(h);
        if (h) defined[pick] = 0;
        break;
      case 8:
        scrambles = h != nullptr;
        if (!h) break;
        if (!*h) defined[pick] = 0;
        pwml_ReallocateHandle(h, size);
        defined[pick] = std::min(defined[pick], size);
        touched = int(pick);
        break;
      case 9: {
        scrambles = h && *h;
        Handle copy = h;
        Note("copy", pwml_HandToHand(&copy));
        if (copy != h) {
          live.push_back(copy);
          defined.push_back(defined[pick]);
        }
        break;
      }
      case 10:
        scrambles = false;
        if (h && *h && pwml_GetHandleSize(h) >= 4 && defined[pick] >= 4) {
          scrambles = true;
          const Size old = pwml_GetHandleSize(h);
          Note("append", pwml_PtrAndHand(*h, h, 4));  // from its own block, which moves
          if (pwml_MemError() == 0 && defined[pick] == old) defined[pick] = old + 4;
          touched = int(pick);
        }
        break;
    }
    Note("op", op);
    Note("err", pwml_MemError());
    Note("count", pwml_AllocatedHandleCount());
    Note("bytes", pwml_AllocatedHandleMemory());
    for (Ptr p : ptrs) {
      if (!p) continue;
      Note("ptr", pwml_GetPtrSize(p));
      Note("first", pwml_GetPtrSize(p) ? uint8_t(p[0]) : -1);
    }
    // Where blocks are now, so that an old address found inside one counts as reused.
    std::vector<std::pair<uintptr_t, uintptr_t>> now;
    for (Handle x : live)
      if (x && *x) now.emplace_back(reinterpret_cast<uintptr_t>(*x), reinterpret_cast<uintptr_t>(*x) + pwml_GetHandleSize(x));
    for (Ptr p : ptrs)
      if (p) now.emplace_back(reinterpret_cast<uintptr_t>(p), reinterpret_cast<uintptr_t>(p) + pwml_GetPtrSize(p));
    for (size_t i = 0; i < live.size(); ++i) {
      if (!live[i]) continue;
      Note("valid", pwml_IsHandleValid(live[i]));
      Note("state", pwml_HGetState(live[i]));
      Note("size", pwml_GetHandleSize(live[i]));
      Note("sum", Sum(live[i], defined[i]));
      if (!checkMoves || !scrambles || i >= before.size() || !before[i] || !*live[i] || int(i) == touched) continue;
      const bool moved = reinterpret_cast<uintptr_t>(*live[i]) != before[i];
      if (moved)
        for (const auto& [from, to] : now)
          if (before[i] >= from && before[i] < to) ++reused;
      if (moved == lockedBefore[i]) {
        if (!unmoved)
          firstUnmoved = "op " + std::to_string(op) + " handle " + std::to_string(i) + " locked " +
                         std::to_string(lockedBefore[i]) + " at " + std::to_string(before[i]) + " pick " +
                         std::to_string(pick) + " size " + std::to_string(pwml_GetHandleSize(live[i]));
        ++unmoved;
      }
    }
  }
};

TEST_F(HeapScramble, KeepsEveryVisibleAnswerAndMovesEveryUnlockedBlock) {
  for (unsigned seed : {1u, 2u, 3u}) {
    HeapRun plain, scrambled;
    scrambled.checkMoves = true;
    for (HeapRun* run : {&plain, &scrambled}) {
      pwtest::RestartToolbox();
      std::optional<pwtest::ScopedHeapScramble> scramble;
      if (run == &scrambled) scramble.emplace();
      std::mt19937 rng(seed);
      for (int step = 0; step < 300; ++step) run->Step(rng);
    }
    const auto differ = std::mismatch(plain.trace.begin(), plain.trace.end(), scrambled.trace.begin(),
                                      scrambled.trace.end());
    EXPECT_TRUE(differ.first == plain.trace.end() && differ.second == scrambled.trace.end())
        << "seed " << seed << " from " << std::string(differ.first, plain.trace.end()).substr(0, 300)
        << "\n  scrambled " << std::string(differ.second, scrambled.trace.end()).substr(0, 300);
    EXPECT_EQ(scrambled.unmoved, 0) << "seed " << seed << ": " << scrambled.firstUnmoved;
    EXPECT_EQ(scrambled.reused, 0) << "seed " << seed;
  }
}

TEST_F(HeapScramble, ReclaimAndTheArenaLimitAnswerAsWithoutIt) {
  pwtest::ScopedHeapScramble scramble;
  pwtest::RestartToolbox();
  EXPECT_EQ(pwml_SetMemReclaimScheme(1), 40);
  Handle keep = pwml_NewHandle(1000);
  std::memset(*keep, 'k', 1000);
  Handle big = pwml_NewHandle(70 << 20);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(pwml_NewHandle(20 << 20), nullptr);
  EXPECT_EQ(pwml_MemError(), -108);
  pwml_SetHandleSize(keep, 20 << 20);
  EXPECT_EQ(pwml_MemError(), -108);
  EXPECT_EQ(pwml_GetHandleSize(keep), 1000);
  EXPECT_EQ((*keep)[0], 'k');
  EXPECT_EQ((*keep)[999], 'k');
  pwml_DisposeHandle(big);
  EXPECT_EQ(pwml_MemError(), 0);
  EXPECT_EQ((*keep)[500], 'k');
  // Room freed by the disposal is there for the next request (the committed size may differ).
  Handle again = pwml_NewHandle(70 << 20);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(pwml_MemError(), 0);
  EXPECT_EQ((*keep)[999], 'k');
  pwml_SetMemReclaimScheme(40);
}

// A source inside an unlocked block is read after the allocation that moves that block.
TEST_F(HeapScramble, CopiesFromInsideAMovingBlock) {
  pwtest::ScopedHeapScramble scramble;
  Handle source = pwml_NewHandle(32);
  for (int i = 0; i < 32; ++i) (*source)[i] = char('A' + i % 26);
  Handle copy = nullptr;
  ASSERT_EQ(pwml_PtrToHand(*source + 8, &copy, 8), 0);
  EXPECT_EQ(std::memcmp(*copy, "IJKLMNOP", 8), 0);
  Handle target = pwml_NewHandle(2);
  std::memcpy(*target, "ab", 2);
  ASSERT_EQ(pwml_PtrAndHand(*source + 20, target, 4), 0);
  ASSERT_EQ(pwml_GetHandleSize(target), 6);
  EXPECT_EQ(std::memcmp(*target, "abUVWX", 6), 0);
  ASSERT_EQ(pwml_PtrAndHand(*target + 2, target, 4), 0);  // from its own block
  EXPECT_EQ(std::memcmp(*target, "abUVWXUVWX", 10), 0);
}

#if defined(__SANITIZE_ADDRESS__)

// Under AddressSanitizer a write through a pointer taken before a resize stops the program with
// a report that names the line.
TEST_F(HeapScramble, StalePointerIsReportedByTheSanitizer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        pwtest::ScopedHeapScramble scramble;
        Handle h = pwml_NewHandle(16);
        char* stale = *h;
        pwml_SetHandleSize(h, 64);
        stale[0] = 1;
      },
      "use-after-poison");
}

// What the scramble poisoned is open again once it is off, for the next test's heap.
TEST_F(HeapScramble, SwitchingOffOpensTheArenaAgain) {
  const Boolean was = PWML_HeapScrambleOn();
  PWML_SetHeapScramble(1);
  Handle h = pwml_NewHandle(16);
  char* stale = *h;
  pwml_SetHandleSize(h, 64);
  PWML_SetHeapScramble(0);
  stale[0] = 1;  // no report: the bytes are plain free arena again
  PWML_SetHeapScramble(was);
  SUCCEED();
}

#else

// Without the sanitizer, the bytes a block left hold the poison pattern.
TEST_F(HeapScramble, StalePointerReadsThePoisonPattern) {
  pwtest::ScopedHeapScramble scramble;
  Handle h = pwml_NewHandle(16);
  std::memset(*h, 'a', 16);
  const char* stale = *h;
  pwml_SetHandleSize(h, 64);
  EXPECT_NE(*h, stale);
  EXPECT_EQ(std::memcmp(*h, "aaaaaaaaaaaaaaaa", 16), 0);
  EXPECT_EQ(uint8_t(stale[0]), kPoison);
  Handle other = pwml_NewHandle(8);
  const char* gone = *other;
  pwml_DisposeHandle(other);
  EXPECT_EQ(uint8_t(gone[0]), kPoison);
}

#endif

}  // namespace

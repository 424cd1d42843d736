/*
 * Checks the handle and pointer heap from outside, by comparing block addresses, sizes, bytes,
 * committed heap size and the last error after chosen sequences of calls. Tests on the fixture
 * start from a restarted toolbox, because placement and the disposal count depend on what was
 * called before. The usual path is to allocate neighbours, save their addresses, make one call
 * that may move blocks, then compare. The order of allocations and disposals within a test is
 * therefore part of what it checks. The last test runs outside the fixture, shuts the toolbox down
 * and starts it again itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <vector>

#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace {

class MemoryManager : public ::testing::Test {
 protected:
  void SetUp() override { pwtest::RestartToolbox(); }
  // Tests here set the scheme to 1 and leave it so; this puts back 40, the value the others count
  // on.
  void TearDown() override { pwml_SetMemReclaimScheme(40); }

  // Reads the block address through the handle at this moment. A saved result goes stale once a
  // call moves the block, which is how the tests detect moves; the handle must not be null.
  static uintptr_t At(Handle h) { return reinterpret_cast<uintptr_t>(*h); }
  static void Fill(Handle h, char c) { std::memset(*h, c, size_t(pwml_GetHandleSize(h))); }
  // Compares up to the current size, so it suits blocks that were filled and not resized since.
  // After growth the tests compare only the old length, because the new bytes have no known value.
  static bool Holds(Handle h, char c) {
    for (Size i = 0; i < pwml_GetHandleSize(h); ++i)
      if ((*h)[i] != c) return false;
    return true;
  }
};

// The second block lands right behind the first, so the distance between them is the room the
// first one takes: the size rounded up to 8, and at least 8. A request of 9 reports 9 but takes
// 16, and -5 counts as 0 and takes 8.
TEST_F(MemoryManager, SizesAndFootprints) {
  struct Case {
    Size requested;
    Size reported;
    uintptr_t footprint;
  } cases[] = {{0, 0, 8}, {-5, 0, 8}, {1, 1, 8}, {7, 7, 8}, {8, 8, 8}, {9, 9, 16}, {100, 100, 104}};
  for (const Case& c : cases) {
    Handle a = pwml_NewHandle(c.requested);
    Handle b = pwml_NewHandle(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pwml_MemError(), 0);
    EXPECT_EQ(pwml_GetHandleSize(a), c.reported) << c.requested;
    EXPECT_EQ(At(b) - At(a), c.footprint) << c.requested;
    EXPECT_EQ(At(a) % 8, 0u);
    // Seven cases make fourteen disposals, too few to reach the fortieth, which would compact.
    pwml_DisposeHandle(b);
    pwml_DisposeHandle(a);
  }
}

TEST_F(MemoryManager, BlocksRiseFromTheArenaStartAndAddressesFit32Bits) {
  std::vector<Handle> hs;
  for (int i = 0; i < 10; ++i) hs.push_back(pwml_NewHandle(10 + i));
  for (size_t i = 1; i < hs.size(); ++i) EXPECT_GT(At(hs[i]), At(hs[i - 1]));
  for (Handle h : hs) {
    EXPECT_LT(reinterpret_cast<uintptr_t>(h), uintptr_t(1) << 32);
    EXPECT_LT(At(h), uintptr_t(1) << 32);
  }
  EXPECT_EQ(pwml_AllocatedHandleCount(), 10);
  // The sizes 10 to 19 take 16 or 24 bytes each, 184 together, so one page of 65536 holds them
  // all.
  EXPECT_EQ(pwml_CurrentHeapSize(), 65536);
  int32_t sum = 0;
  for (int i = 0; i < 10; ++i) sum += 10 + i;
  // The sum counts requested bytes, 145 here, and not the 184 that the rounded blocks take.
  EXPECT_EQ(pwml_AllocatedHandleMemory(), sum);
}

TEST_F(MemoryManager, DisposedGapIsNotReusedWhileTheEndHasRoom) {
  Handle a = pwml_NewHandle(16);
  Handle b = pwml_NewHandle(16);
  Handle c = pwml_NewHandle(16);
  const uintptr_t gap = At(b);
  pwml_DisposeHandle(b);
  Handle d = pwml_NewHandle(16);
  // The new block goes behind the last one although the gap has exactly its size; gaps are
  // considered only when the end is full.
  EXPECT_GT(At(d), At(c));
  EXPECT_NE(At(d), gap);
  (void)a;
}

// Fills the first page so that nothing fits behind the last block, leaving a gap of gapBytes
// between two locked blocks at the start.
struct GapLayout {
  Handle first, gapHolder, rest;
};
// The gap size must be a multiple of 8, since it enters the sum for the last block unrounded. With
// a gap of 16 the last block takes 65496 bytes and ends at 65528, which leaves 8 bytes in the
// page.
GapLayout MakeFullPageWithGap(Size gapBytes) {
  GapLayout g{};
  g.first = pwml_NewHandle(16);
  g.gapHolder = pwml_NewHandle(gapBytes);
  g.rest = pwml_NewHandle(65536 - 16 - gapBytes - 8);
  // Both neighbours are locked so that a compaction cannot slide the upper one down and close the
  // gap.
  pwml_HLock(g.first);
  pwml_HLock(g.rest);
  pwml_DisposeHandle(g.gapHolder);
  return g;
}

// The request is rounded before it is compared with the gap, and an equal size is refused. A
// request of 25 becomes 32, so a gap of 32 is passed over and one of 40 is taken.
TEST_F(MemoryManager, GapsAreUsedOnlyWhenStrictlyLarger) {
  struct Case {
    Size gap, request;
    bool inGap;
  } cases[] = {{16, 8, true}, {16, 16, false}, {24, 16, true}, {32, 25, false}, {40, 25, true}};
  for (const Case& c : cases) {
    pwtest::RestartToolbox();
    GapLayout g = MakeFullPageWithGap(c.gap);
    ASSERT_EQ(pwml_CurrentHeapSize(), 65536);
    Handle h = pwml_NewHandle(c.request);
    ASSERT_NE(h, nullptr);
    // The first block takes 16 bytes, so the gap starts 16 past it. A request that the gap refuses
    // makes the heap commit a second page, hence 131072.
    EXPECT_EQ(At(h) == At(g.first) + 16, c.inGap) << c.gap << " " << c.request;
    EXPECT_EQ(pwml_CurrentHeapSize(), c.inGap ? 65536 : 131072);
  }
}

// The disposals are counted from the restart: two gap makers and 38 spare blocks make exactly 40.
// Adding or removing a disposal here shifts the moment of compaction.
TEST_F(MemoryManager, FortiethDisposalCompactsKeepingLockedAndPointerBlocks) {
  std::vector<Handle> spare;
  Handle gapMaker = pwml_NewHandle(64);
  Handle locked = pwml_NewHandle(32);
  Handle pointerOwner = nullptr;
  Ptr p = pwml_NewPtr(24);
  Handle gapMaker2 = pwml_NewHandle(64);
  Handle mover = pwml_NewHandle(40);
  pwml_HLock(locked);
  Fill(locked, 'L');
  std::memset(p, 'P', 24);
  Fill(mover, 'M');
  for (int i = 0; i < 38; ++i) spare.push_back(pwml_NewHandle(8));
  const uintptr_t lockedAt = At(locked), moverAt = At(mover);
  pwml_DisposeHandle(gapMaker);
  pwml_DisposeHandle(gapMaker2);
  EXPECT_EQ(At(mover), moverAt);  // two disposals: no compaction yet
  for (int i = 0; i < 37; ++i) pwml_DisposeHandle(spare[size_t(i)]);
  EXPECT_EQ(At(mover), moverAt);  // 39 disposals
  pwml_DisposeHandle(spare[37]);  // the 40th
  // Only a lower address is asked for, not a particular one, since two gaps lie below this block.
  EXPECT_LT(At(mover), moverAt);
  EXPECT_EQ(At(locked), lockedAt);
  EXPECT_TRUE(Holds(mover, 'M'));
  EXPECT_TRUE(Holds(locked, 'L'));
  // The caller holds a bare address for this block, with no handle through which a move could be
  // seen, so compaction must leave it in place.
  EXPECT_EQ(std::memcmp(p, "PPPPPPPPPPPPPPPPPPPPPPPP", 24), 0);
  EXPECT_TRUE(pwml_IsPointerValid(p));
  (void)pointerOwner;
}

TEST_F(MemoryManager, ReclaimSchemeOfOneCompactsOnEveryDisposal) {
  // Setting the scheme returns the previous value.
  EXPECT_EQ(pwml_SetMemReclaimScheme(1), 40);
  EXPECT_EQ(pwml_GetMemReclaimScheme(), 1);
  Handle a = pwml_NewHandle(64);
  Handle b = pwml_NewHandle(64);
  Fill(b, 'b');
  const uintptr_t aAt = At(a);
  pwml_DisposeHandle(a);
  EXPECT_EQ(At(b), aAt);
  EXPECT_TRUE(Holds(b, 'b'));
}

TEST_F(MemoryManager, ReclaimLeavesBetween64And128KiBFree) {
  pwml_SetMemReclaimScheme(1);
  Handle small = pwml_NewHandle(100);
  Handle big = pwml_NewHandle(600000);
  ASSERT_NE(big, nullptr);
  const int32_t before = pwml_CurrentHeapSize();
  EXPECT_GE(before, 600100);
  pwml_DisposeHandle(big);
  const int32_t after = pwml_CurrentHeapSize();
  // This comes to 104, the room that 100 bytes take. As the heap size is a multiple of 65536, only
  // 131072 passes the three checks below: 65536 would leave 65432 free, just under a page.
  const int32_t used = int32_t(At(small) + 104 - At(small));
  EXPECT_GE(after - used, 65536);
  EXPECT_LT(after - used, 131072);
  EXPECT_EQ(after % 65536, 0);
  // The decommitted pages can be committed again and hold data.
  Handle again = pwml_NewHandle(300000);
  ASSERT_NE(again, nullptr);
  // Writing the whole block would fault on a page that had not been committed again.
  std::memset(*again, 7, 300000);
}

TEST_F(MemoryManager, ReclaimWithLessThanTwoFreePagesKeepsEverything) {
  pwml_SetMemReclaimScheme(1);
  Handle a = pwml_NewHandle(100);
  Handle b = pwml_NewHandle(100);
  const int32_t before = pwml_CurrentHeapSize();
  pwml_DisposeHandle(b);
  // One page is committed and about 65432 bytes of it are free after the disposal, less than two
  // pages, so nothing is given back.
  EXPECT_EQ(pwml_CurrentHeapSize(), before);
  (void)a;
}

TEST_F(MemoryManager, ResizeInPlaceAndMoves) {
  Handle a = pwml_NewHandle(10);
  Handle b = pwml_NewHandle(10);
  Fill(a, 'a');
  Fill(b, 'b');
  const uintptr_t aAt = At(a), bAt = At(b);
  // Ten bytes already take 16, so growing to 16 needs no new room. A size of 17 would take 24 and
  // run into the next block.
  pwml_SetHandleSize(a, 16);  // still fits before b
  EXPECT_EQ(At(a), aAt);
  EXPECT_EQ(pwml_GetHandleSize(a), 16);
  EXPECT_EQ(std::memcmp(*a, "aaaaaaaaaa", 10), 0);
  pwml_SetHandleSize(a, 17);  // does not
  EXPECT_NE(At(a), aAt);
  EXPECT_EQ(std::memcmp(*a, "aaaaaaaaaa", 10), 0);
  // The highest block moves even when it shrinks.
  Handle c = pwml_NewHandle(40);
  const uintptr_t cAt = At(c);
  pwml_SetHandleSize(c, 8);
  EXPECT_NE(At(c), cAt);
  // A locked handle moves when it cannot grow in place, and stays locked.
  pwml_HLock(b);
  // The lock keeps a block still during compaction, but not during its own resize: pointers into a
  // locked block go stale here too.
  pwml_SetHandleSize(b, 1000);
  EXPECT_NE(At(b), bAt);
  EXPECT_EQ(std::memcmp(*b, "bbbbbbbbbb", 10), 0);
  EXPECT_EQ(uint8_t(pwml_HGetState(b)), 0x80);
  EXPECT_EQ(pwml_MemError(), 0);
}

// The highest block grows when the end has no room and the only gap is too small: the resize
// compacts first, so the block and the one below it both move, and each must keep its bytes.
TEST_F(MemoryManager, TheHighestBlockKeepsItsBytesThroughTheCompactionOfItsResize) {
  // Each byte depends on its position and on the seed, so bytes that were shifted or taken from
  // the other block are noticed, which a uniform fill would miss.
  auto pattern = [](Handle h, int seed) {
    for (Size i = 0; i < pwml_GetHandleSize(h); ++i) (*h)[i] = char((i * 31 + seed) & 0xFF);
  };
  auto holds = [](Handle h, Size n, int seed) {
    for (Size i = 0; i < n; ++i)
      if ((*h)[i] != char((i * 31 + seed) & 0xFF)) return false;
    return true;
  };
  // The three blocks take 1000, 1008 and 60008 bytes, leaving 3520 in the page. The size 60008
  // needs no more room than 60001 already takes, yet the block still moves; 90 << 20 exceeds the
  // 80 MiB arena and fails.
  struct Case {
    Size newSize;
    bool grows;
  } cases[] = {{62000, true}, {60008, true}, {100000, true}, {90 << 20, false}};
  for (const Case& c : cases) {
    pwtest::RestartToolbox();
    Handle gap = pwml_NewHandle(1000);
    Handle low = pwml_NewHandle(1003);
    Handle top = pwml_NewHandle(60001);
    const uintptr_t start = At(gap);
    pattern(low, 1);
    pattern(top, 2);
    pwml_DisposeHandle(gap);
    pwml_SetHandleSize(top, c.newSize);
    EXPECT_EQ(pwml_MemError(), c.grows ? 0 : -108) << c.newSize;
    // The lower block slides into the gap even when the resize fails, so a failed resize can still
    // move other unlocked blocks.
    EXPECT_EQ(At(low), start) << c.newSize;
    EXPECT_TRUE(holds(low, 1003, 1)) << c.newSize;
    EXPECT_EQ(pwml_GetHandleSize(top), c.grows ? c.newSize : 60001) << c.newSize;
    // Behind the compacted pair when it grew; right behind the lower block when it could not.
    EXPECT_EQ(At(top), start + 1008 + (c.grows ? 60008 : 0)) << c.newSize;
    // Only the first 60001 bytes are compared, as the grown part has no known contents.
    EXPECT_TRUE(holds(top, 60001, 2)) << c.newSize;
  }
}

// A highest block of a page or more grows where it is, committing the pages it reaches; a smaller
// one, one that shrinks, and one that would pass the arena's end keep the moving rules.
TEST_F(MemoryManager, ALargeHighestBlockGrowsWhereItIs) {
  // The limit is exactly 65536: from there a block grows in place, while one of 65535 moves. The
  // failing case also stays where it was, with its old size.
  struct Case {
    Size from, to;
    bool stays;
    OSErr error;
  } cases[] = {{65536, 65537, true, 0},     {65536, 200000, true, 0}, {300000, 5 << 20, true, 0},
               {65535, 70000, false, 0},    {200000, 100000, false, 0},
               {200000, 90 << 20, true, -108}};
  for (const Case& c : cases) {
    pwtest::RestartToolbox();
    Handle low = pwml_NewHandle(100);
    Handle top = pwml_NewHandle(c.from);
    Fill(low, 'l');
    Fill(top, 't');
    const uintptr_t lowAt = At(low), topAt = At(top);
    pwml_SetHandleSize(top, c.to);
    EXPECT_EQ(pwml_MemError(), c.error) << c.from << " to " << c.to;
    EXPECT_EQ(At(top) == topAt, c.stays) << c.from << " to " << c.to;
    EXPECT_EQ(At(low), lowAt);
    EXPECT_TRUE(Holds(low, 'l'));
    // The bytes that must survive are the smaller of both sizes, or the old size when the resize
    // failed.
    const Size kept = c.error ? c.from : std::min(c.from, c.to);
    EXPECT_EQ(pwml_GetHandleSize(top), c.error ? c.from : c.to);
    EXPECT_EQ(std::string(*top, size_t(kept)), std::string(size_t(kept), 't')) << c.from;
    // The pages reach the block's new end, and no page more than an allocation there would take.
    const uintptr_t end = At(top) + uintptr_t(pwml_GetHandleSize(top)) - At(low);
    EXPECT_GE(uintptr_t(pwml_CurrentHeapSize()), end) << c.from << " to " << c.to;
    // Only the targets 200000 and 5 << 20 get this upper bound. For 200000 the end lies at 200104,
    // and four pages, 262144 bytes, cover it while staying under 265640.
    if (c.stays && !c.error && c.to > 131072) {
      EXPECT_LT(uintptr_t(pwml_CurrentHeapSize()), end + 65536) << c.from << " to " << c.to;
    }
    // Writing up to the new end would fault if the heap had not committed the pages it reports.
    std::memset(*top, 'u', size_t(pwml_GetHandleSize(top)));
  }
}

TEST_F(MemoryManager, ResizeClearsPurgeableWhenItMoves) {
  Handle a = pwml_NewHandle(8);
  // Sets both state bits, 0x80 for locked and 0x40 for purgeable. The move keeps the first and
  // drops the second.
  pwml_HSetState(a, SInt8(0xC0));
  pwml_SetHandleSize(a, 64);
  EXPECT_EQ(uint8_t(pwml_HGetState(a)), 0x80);
}

TEST_F(MemoryManager, ResizeIgnoresBadInput) {
  Handle a = pwml_NewHandle(8);
  pwml_SetHandleSize(a, -1);
  EXPECT_EQ(pwml_GetHandleSize(a), 8);
  char local[16] = {};
  char* fake = local;
  pwml_SetHandleSize(&fake, 4);
  // A pointer that is no handle of the heap is ignored here without an error, whereas
  // pwml_GetHandleSize sets -110 for one.
  EXPECT_EQ(pwml_MemError(), 0);
  EXPECT_EQ(fake, local);
}

TEST_F(MemoryManager, EmptiedHandles) {
  Handle h = pwml_NewHandle(32);
  pwml_HLock(h);
  // Emptying works on a locked handle as well. It takes the block and sets the master pointer to
  // null, but the handle keeps its table entry and still counts as allocated.
  pwml_EmptyHandle(h);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(h), 0);
  EXPECT_FALSE(pwml_IsHandleValid(h));
  EXPECT_EQ(pwml_AllocatedHandleCount(), 1);
  pwml_SetHandleSize(h, 20);  // changes nothing
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(pwml_MemError(), 0);
  // Only this call gives an emptied handle a block again; pwml_SetHandleSize above leaves it
  // empty. The new block starts with a clear state, so the earlier lock is gone.
  pwml_ReallocateHandle(h, 20);
  EXPECT_EQ(pwml_MemError(), 0);
  ASSERT_NE(*h, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(h), 20);
  EXPECT_EQ(uint8_t(pwml_HGetState(h)), 0x00);
  EXPECT_TRUE(pwml_IsHandleValid(h));
  pwml_ReallocateHandle(h, 48);  // still has its block: resized
  EXPECT_EQ(pwml_GetHandleSize(h), 48);
}

TEST_F(MemoryManager, HandleStates) {
  Handle h = pwml_NewHandle(8);
  struct Case {
    uint8_t set, get;
  } cases[] = {{0x00, 0x00}, {0x80, 0x80}, {0x40, 0x40}, {0xC0, 0xC0}, {0xFF, 0xC0}, {0x3F, 0x00}};
  // Only the two top bits are kept: 0xFF reads back as 0xC0 and 0x3F as 0.
  for (const Case& c : cases) {
    pwml_HSetState(h, SInt8(c.set));
    EXPECT_EQ(uint8_t(pwml_HGetState(h)), c.get) << int(c.set);
  }
  char* local = nullptr;
  // As a signed byte, 0x93 is -109, the same status that pwml_HandToHand returns for a missing
  // handle. Callers must not take its set top bit for a lock.
  EXPECT_EQ(uint8_t(pwml_HGetState(&local)), 0x93);
  EXPECT_EQ(uint8_t(pwml_HGetState(nullptr)), 0x93);
  pwml_HLock(h);
  pwml_HUnlock(h);
  EXPECT_EQ(uint8_t(pwml_HGetState(h)), 0x00);
}

TEST_F(MemoryManager, LockOnNullLeavesLastErrorAlone) {
  char buf[8];
  char* notABlock = buf;
  // Asking for the size of something that is no block is the way these tests plant an error of
  // -110, to see whether the next call changes it.
  EXPECT_EQ(pwml_GetHandleSize(&notABlock), 0);
  ASSERT_EQ(pwml_MemError(), -110);
  pwml_HLock(nullptr);
  EXPECT_EQ(pwml_MemError(), -110);
  Handle h = pwml_NewHandle(8);
  pwml_EmptyHandle(h);
  // The error is planted again after the allocation and the emptying, so that only the unlock
  // stands between it and the check.
  pwml_GetHandleSize(&notABlock);
  pwml_HUnlock(h);
  EXPECT_EQ(pwml_MemError(), -110);
  pwml_HLock(pwml_NewHandle(8));
  EXPECT_EQ(pwml_MemError(), 0);
}

TEST_F(MemoryManager, PointerBlocks) {
  Ptr p = pwml_NewPtrClear(20);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(pwml_GetPtrSize(p), 20);
  EXPECT_TRUE(pwml_IsPointerValid(p));
  // Only the start of a block counts as a valid pointer. An address inside it is refused and sets
  // -110.
  EXPECT_FALSE(pwml_IsPointerValid(p + 8));
  EXPECT_EQ(pwml_MemError(), -110);
  // The call hands back no new address, so the caller's pointer is stale afterwards although the
  // block still exists and is counted below.
  pwml_SetPtrSize(p, 10);  // last block: moves
  EXPECT_FALSE(pwml_IsPointerValid(p));
  char local[8];
  pwml_DisposePtr(local);  // no master pointer: nothing
  pwml_DisposePtr(nullptr);
  EXPECT_EQ(pwml_AllocatedHandleCount(), 1);
  EXPECT_EQ(pwml_GetPtrSize(local), 0);
}

TEST_F(MemoryManager, DisposePtrFindsItsEntry) {
  Ptr p = pwml_NewPtr(16);
  Handle h = pwml_NewHandle(16);
  pwml_DisposePtr(p);
  EXPECT_EQ(pwml_AllocatedHandleCount(), 1);
  EXPECT_TRUE(pwml_IsHandleValid(h));
}

// Handles and pointer blocks share one table of 65535 entries, hence the alternation. Blocks of
// size 0 take 8 bytes, about 512 KiB in all, so it is the table that runs out and not the arena,
// and the error is -110 instead of -108.
TEST_F(MemoryManager, FullTableFailsWithBadAddress) {
  std::vector<Handle> hs;
  hs.reserve(65535);
  for (int i = 0; i < 65535; ++i) {
    Handle h = (i % 2) ? pwml_NewHandle(0) : reinterpret_cast<Handle>(0);
    if (i % 2 == 0) {
      Ptr p = pwml_NewPtr(0);
      ASSERT_NE(p, nullptr) << i;
    } else {
      ASSERT_NE(h, nullptr) << i;
      hs.push_back(h);
    }
  }
  EXPECT_EQ(pwml_AllocatedHandleCount(), 65535);
  EXPECT_EQ(pwml_NewHandle(8), nullptr);
  EXPECT_EQ(pwml_MemError(), -110);
  EXPECT_EQ(pwml_NewPtr(8), nullptr);
  // Freeing an entry in the middle makes exactly that entry the next one used.
  Handle middle = hs[1000];
  pwml_DisposeHandle(middle);
  // The new handle equals the disposed one, so an old copy of a handle can come to name a
  // different block.
  EXPECT_EQ(pwml_NewHandle(4), middle);
}

TEST_F(MemoryManager, PastTheArenaFailsAndEarlierHandlesStayIntact) {
  Handle keep = pwml_NewHandle(1000);
  Fill(keep, 'k');
  // The arena holds 80 MiB, so 70 MiB leave less than 10, and both the new block of 20 MiB and the
  // resize to 20 MiB must fail.
  Handle big = pwml_NewHandle(70 << 20);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(pwml_NewHandle(20 << 20), nullptr);
  EXPECT_EQ(pwml_MemError(), -108);
  EXPECT_TRUE(Holds(keep, 'k'));
  EXPECT_EQ(pwml_GetHandleSize(big), 70 << 20);
  pwml_SetHandleSize(keep, 20 << 20);
  EXPECT_EQ(pwml_MemError(), -108);
  EXPECT_EQ(pwml_GetHandleSize(keep), 1000);
  EXPECT_TRUE(Holds(keep, 'k'));
  EXPECT_LE(pwml_CurrentHeapSize(), 83886080);
}

TEST_F(MemoryManager, Copies) {
  EXPECT_EQ(pwml_HandToHand(nullptr), -109);
  Handle none = nullptr;
  EXPECT_EQ(pwml_HandToHand(&none), -109);
  Handle h = pwml_NewHandle(5);
  std::memcpy(*h, "hello", 5);
  Handle copy = h;
  // The argument is both input and output: it names the handle to copy and receives the new one,
  // while the source handle keeps its own block.
  EXPECT_EQ(pwml_HandToHand(&copy), 0);
  EXPECT_EQ(pwml_MemError(), 0);
  EXPECT_NE(copy, h);
  EXPECT_EQ(pwml_GetHandleSize(copy), 5);
  EXPECT_EQ(std::memcmp(*copy, "hello", 5), 0);

  Handle made = nullptr;
  EXPECT_EQ(pwml_PtrToHand("abc", &made, 3), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::memcmp(*made, "abc", 3), 0);
  EXPECT_EQ(pwml_PtrAndHand("de", made, 2), 0);
  EXPECT_EQ(pwml_GetHandleSize(made), 5);
  EXPECT_EQ(std::memcmp(*made, "abcde", 5), 0);
  // Appending a handle's own bytes, which move as the block grows.
  pwml_HLock(made);
  // The address is taken before the call, and growing from 5 to 10 bytes passes the 8 the block
  // had, so the source moves during the call. The lock set above does not prevent that.
  EXPECT_EQ(pwml_PtrAndHand(*made, made, 5), 0);
  EXPECT_EQ(std::memcmp(*made, "abcdeabcde", 10), 0);
}

// A refused copy leaves its status as the last error, after an earlier call left another one.
TEST_F(MemoryManager, ACopyOfNoHandleIsTheLastError) {
  char buf[8];
  char* notABlock = buf;
  Handle none = nullptr;
  Handle* const arguments[] = {nullptr, &none};
  for (Handle* argument : arguments) {
    // The error is planted for each argument, so the -109 below cannot be left over from the
    // previous pass.
    pwml_GetHandleSize(&notABlock);
    ASSERT_EQ(pwml_MemError(), -110);
    EXPECT_EQ(pwml_HandToHand(argument), -109);
    EXPECT_EQ(pwml_MemError(), -109);
    EXPECT_EQ(none, nullptr);
  }
}

TEST_F(MemoryManager, UnreadableMemoryIsReportedNotTouched) {
  void* page = mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  mprotect(static_cast<char*>(page) + 4096, 4096, PROT_NONE);
  // Four bytes before the unreadable page: a copy of 8 crosses into it, and a copy of 4 ends
  // exactly at its edge.
  char* edge = static_cast<char*>(page) + 4096 - 4;
  char buf[16] = "0123456789";

  pwml_BlockMove(edge, buf, 8);
  EXPECT_EQ(pwml_MemError(), -110);
  // The first four source bytes were readable, so an unchanged buffer shows that the range is
  // checked before anything is copied.
  EXPECT_EQ(buf[0], '0');
  pwml_BlockMove(buf, edge, 8);
  EXPECT_EQ(pwml_MemError(), -110);
  pwml_BlockMove(buf, edge, 4);
  EXPECT_EQ(pwml_MemError(), 0);
  EXPECT_EQ(std::memcmp(edge, "0123", 4), 0);

  Handle h = nullptr;
  EXPECT_EQ(pwml_PtrToHand(edge, &h, 8), -110);
  EXPECT_EQ(h, nullptr);
  EXPECT_FALSE(pwml_IsPointerValid(edge));
  EXPECT_FALSE(pwml_IsPointerValid(reinterpret_cast<Ptr>(uintptr_t(16))));
  // The handle itself lies in the unreadable page, so even reading its master pointer would fault;
  // the call must answer without doing so.
  EXPECT_FALSE(pwml_IsHandleValid(reinterpret_cast<Handle>(static_cast<char*>(page) + 4096)));
  EXPECT_EQ(pwml_GetHandleSize(reinterpret_cast<Handle>(static_cast<char*>(page) + 4096)), 0);

  // Overlapping moves inside one block.
  Handle o = pwml_NewHandle(10);
  std::memcpy(*o, "abcdefghij", 10);
  pwml_BlockMove(*o, *o + 2, 8);
  // A plain forward byte loop would read bytes it had already overwritten and give "ababababab".
  EXPECT_EQ(std::memcmp(*o, "ababcdefgh", 10), 0);
  munmap(page, 8192);
}

// Copies between memory only the system can vouch for: a source that cannot be read or a
// destination that cannot be written anywhere in the range refuses the whole copy.
TEST_F(MemoryManager, ARangeThatFaultsAnywhereRefusesTheWholeCopy) {
  constexpr size_t kPage = 4096;
  // Pages: 0 writable, 1 unreadable, 2 writable, 3 read-only, 4 writable, 5 unmapped.
  auto* m = static_cast<char*>(mmap(nullptr, 6 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(m, MAP_FAILED);
  for (size_t i = 0; i < 6 * kPage; ++i) m[i] = char('a' + i % 26);
  ASSERT_EQ(mprotect(m + kPage, kPage, PROT_NONE), 0);
  ASSERT_EQ(mprotect(m + 3 * kPage, kPage, PROT_READ), 0);
  ASSERT_EQ(munmap(m + 5 * kPage, kPage), 0);
  std::vector<char> other(3 * kPage, '#');
  // The first two ranges begin and end in accessible pages with the unreadable one between them,
  // so a check of both ends alone would let them pass. A size of 0 touches nothing and succeeds at
  // any address.
  const struct {
    const char* what;
    const char* src;
    char* dst;
    Size size;
    int16_t status;
  } cases[] = {
      {"from across an unreadable page", m + 100, other.data(), Size(2 * kPage), -110},
      {"into across an unreadable page", other.data(), m + 100, Size(2 * kPage), -110},
      {"from into an unmapped page", m + 5 * kPage - 10, other.data(), 20, -110},
      {"into a read-only page", other.data(), m + 3 * kPage + 8, 16, -110},
      {"into read-only from the page before", other.data(), m + 3 * kPage - 8, 16, -110},
      {"from a read-only page", m + 3 * kPage + 8, other.data(), 16, 0},
      {"from writable into writable past read-only", m + 2 * kPage, m + 4 * kPage, 64, 0},
      {"nothing from an unreadable page", m + kPage, other.data(), 0, 0},
      {"nothing into an unmapped page", other.data(), m + 5 * kPage, 0, 0},
  };
  for (const auto& c : cases) {
    const std::vector<char> before(other);
    // Read only for refused cases, because an accepted case of size 0 has its destination in the
    // unmapped page.
    const char kept = c.status != 0 ? c.dst[0] : 0;  // every refused destination can be read
    pwml_BlockMove(c.src, c.dst, c.size);
    EXPECT_EQ(pwml_MemError(), c.status) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(c.dst[0], kept) << c.what << ": nothing is copied";
      EXPECT_EQ(other, before) << c.what << ": nothing is copied";
    } else if (c.size > 0) {
      EXPECT_EQ(std::memcmp(c.dst, c.src, size_t(c.size)), 0) << c.what;
    }
    Handle h = nullptr;
    const OSErr made = pwml_PtrToHand(c.src, &h, c.size);
    // This copy reads the source and writes to a new block, so cases refused above only for their
    // destination succeed here. Copying into the read-only page gives -110 above but 0 here.
    const bool readable = c.status == 0 || c.src == other.data();
    EXPECT_EQ(made, readable ? 0 : -110) << c.what;
    EXPECT_EQ(h != nullptr, readable) << c.what;
    if (h) {
      EXPECT_EQ(pwml_GetHandleSize(h), c.size) << c.what;
      if (c.size > 0) {
        EXPECT_EQ(std::memcmp(*h, c.src, size_t(c.size)), 0) << c.what;
      }
      pwml_DisposeHandle(h);
    }
  }
  // Position 100 holds letter 100 % 26 = 22, which is 'w'. The refused copy into this place must
  // have left it alone, although its first page was writable.
  EXPECT_EQ(std::string(m + 100, 4), "wxyz");
  // Five pages, as the sixth was unmapped at the start.
  munmap(m, 5 * kPage);
}

TEST_F(MemoryManager, FixedAnswers) {
  // This figure is far above the 80 MiB arena, so it says nothing about whether a request will
  // succeed.
  EXPECT_EQ(pwml_MaxBlock(), 2000000000);
  EXPECT_EQ(pwml_FreeMem(), 2000000000);
  EXPECT_EQ(pwml_CompactMem(100), 2000000000);
  EXPECT_TRUE(pwml_IsHeapValid());
  EXPECT_FALSE(pwml_UsingQuickTime());
}

TEST(MemoryManagerAbsent, AnswersNothingBeforeStartAndAfterShutdown) {
  pwml_Terminate();
  EXPECT_EQ(pwml_NewHandle(8), nullptr);
  EXPECT_EQ(pwml_NewPtr(8), nullptr);
  // Both allocations failed without leaving an error, so without a heap the null result is the
  // only sign.
  EXPECT_EQ(pwml_MemError(), 0);
  EXPECT_FALSE(pwml_IsHeapValid());
  EXPECT_EQ(pwml_AllocatedHandleCount(), 0);
  EXPECT_EQ(pwml_CurrentHeapSize(), 0);
  EXPECT_EQ(pwml_GetMemReclaimScheme(), 40);
  EXPECT_EQ(pwml_SetMemReclaimScheme(3), 40);
  EXPECT_EQ(pwml_MaxBlock(), 2000000000);
  pwml_DisposeHandle(nullptr);
  // Started again so that tests running later in the same process find a heap.
  EXPECT_EQ(pwml_Initialize(1), 0);
  EXPECT_TRUE(pwml_IsHeapValid());
}

}  // namespace

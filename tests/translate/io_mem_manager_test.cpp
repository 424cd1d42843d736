/*
 * Checks the books that one shared memory manager keeps for the IO allocation calls: which handles
 * and pointers are live, in what order the handles were made, which handles are registered inside
 * others, and how many were released. The tests allocate through the IO calls, which write to the
 * books, and read them back through the manager; the pwml calls go around the books and show
 * whether a block really exists. Because the manager is shared, the fixture empties it around each
 * test. Anything made outside the books, or forgotten by a reset, has to be released by the test
 * itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/status.h"
#include "toolbox/memory.h"
#include "translate/streams/io_mem_manager.h"

using namespace PWIO;

namespace {

class IOBooks : public ::testing::Test {
 protected:
  // The counters and the numbering start from zero here, so a test can expect absolute values such
  // as 1, 2, 3 whatever ran before it.
  void SetUp() override { IOMemManager().Reset(); }
  void TearDown() override {
    // DisposeAll has to come first: Reset only forgets, so in the other order every block still
    // booked would leak.
    IOMemManager().DisposeAll();
    IOMemManager().Reset();
  }
  PWIOMemManager& M() { return IOMemManager(); }
};

TEST_F(IOBooks, HandlesAreNumberedInAllocationOrder) {
  Handle h1 = IONewHandle(4);
  Handle h2 = IONewHandleClear(8);
  Handle h3 = IONewHandle(0);
  ASSERT_TRUE(h1 && h2 && h3);
  EXPECT_EQ(M().AllocationOrder(), (std::map<Handle, int32_t>{{h1, 1}, {h2, 2}, {h3, 3}}));
  EXPECT_EQ((*h2)[7], 0);
  EXPECT_EQ(IOMemError(), 0);

  IODisposeHandle(h2);
  EXPECT_EQ(M().HandlesAllocated(), 3);
  EXPECT_EQ(M().HandlesDisposed(), 1);
  // Numbers are not closed up after a release: with number 2 gone, h3 keeps 3.
  EXPECT_EQ(M().AllocationOrder(), (std::map<Handle, int32_t>{{h1, 1}, {h3, 3}}));
  EXPECT_EQ(M().LiveHandles(), (std::set<Handle>{h1, h3}));

  // Null, twice, and a handle the manager did not make: nothing released, nothing counted.
  IODisposeHandle(nullptr);
  IODisposeHandle(h2);
  Handle foreign = pwml_NewHandle(4);
  IODisposeHandle(foreign);
  EXPECT_EQ(M().HandlesDisposed(), 1);
  EXPECT_TRUE(pwml_IsHandleValid(foreign));
  // The manager left this handle alone, so the test still owns it.
  pwml_DisposeHandle(foreign);
}

TEST_F(IOBooks, RegisteredParentSurvivesDisposal) {
  Handle parent = IONewHandle(16);
  Handle child = IONewHandle(4);
  IORegisterSubHandle(parent, child, 8);
  // A negative offset is booked as -1, here -5. The set holds pairs of child and offset, so one
  // child may stand in it twice, at -1 and at 8.
  IORegisterSubHandle(parent, child, -5);
  // Having registered children is enough to keep a handle: the call changes neither the block, the
  // books nor the counter, and gives no sign of it.
  IODisposeHandle(parent);
  EXPECT_TRUE(pwml_IsHandleValid(parent));
  EXPECT_EQ(M().LiveHandles().count(parent), 1u);
  EXPECT_EQ(M().AllocationOrder().count(parent), 1u);
  EXPECT_EQ(M().HandlesDisposed(), 0);
  EXPECT_EQ(*M().SubHandles().at(parent),
            (PWIOMemManager::SubHandleSet{{child, -1}, {child, 8}}));
  // A child is no parent: it goes.
  IODisposeHandle(child);
  EXPECT_EQ(M().HandlesDisposed(), 1);
}

TEST_F(IOBooks, PointersAreReleasedEvenWhenNotBooked) {
  Ptr mine = IONewPtrClear(12);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine[11], 0);
  EXPECT_EQ(IOGetPtrSize(mine), 12);
  EXPECT_EQ(M().PointersAllocated(), 1);
  Ptr foreign = pwml_NewPtr(12);
  ASSERT_TRUE(pwml_IsPointerValid(foreign));
  IODisposePtr(foreign);
  EXPECT_FALSE(pwml_IsPointerValid(foreign));
  // The counter moves for a pointer that was never booked, so disposals can exceed allocations:
  // this test ends with one allocated and two disposed.
  EXPECT_EQ(M().PointersDisposed(), 1);
  EXPECT_EQ(M().LivePointers(), (std::set<Ptr>{mine}));
  IODisposePtr(mine);
  EXPECT_TRUE(M().LivePointers().empty());
  EXPECT_EQ(M().PointersDisposed(), 2);
}

TEST_F(IOBooks, HandToHandCopyIsNotBooked) {
  Handle h = IONewHandle(3);
  std::memcpy(*h, "abc", 3);
  Handle copy = h;
  // The call replaces the handle it is given by address, so the test passes a second variable and
  // keeps h for the comparison.
  EXPECT_EQ(IOHandToHand(&copy), 0);
  ASSERT_NE(copy, h);
  EXPECT_EQ(IOGetHandleSize(copy), 3);
  EXPECT_EQ(std::memcmp(*copy, "abc", 3), 0);
  EXPECT_EQ(M().LiveHandles(), (std::set<Handle>{h}));
  EXPECT_EQ(M().HandlesAllocated(), 1);
  // The books don't know the copy, so TearDown would not release it.
  pwml_DisposeHandle(copy);
}

TEST_F(IOBooks, FailingAllocationBooksNothing) {
  // The largest signed 32-bit size stands for a request that must be refused.
  EXPECT_EQ(IONewHandle(0x7FFFFFFF), nullptr);
  EXPECT_EQ(IOMemError(), kStatusIOMemFull);
  EXPECT_EQ(IONewHandleClear(0x7FFFFFFF), nullptr);
  EXPECT_EQ(IONewPtr(0x7FFFFFFF), nullptr);
  EXPECT_EQ(IOMemError(), kStatusIOMemFull);
  EXPECT_EQ(IONewPtrClear(0x7FFFFFFF), nullptr);
  EXPECT_EQ(M().HandlesAllocated(), 0);
  EXPECT_EQ(M().PointersAllocated(), 0);
  EXPECT_TRUE(M().AllocationOrder().empty());
  EXPECT_TRUE(M().LiveHandles().empty());
  EXPECT_TRUE(M().LivePointers().empty());
  // The next good allocation clears the error; resizing never reports here.
  Handle h = IONewHandle(2);
  EXPECT_EQ(IOMemError(), 0);
  IOSetHandleSize(h, 0x7FFFFFFF);
  // A refused resize shows only in the size, which stays 2; a caller that checks IOMemError alone
  // would miss it.
  EXPECT_EQ(IOGetHandleSize(h), 2);
  EXPECT_EQ(IOMemError(), 0);
}

TEST_F(IOBooks, ResetForgetsWithoutReleasing) {
  Handle h = IONewHandle(4);
  Ptr p = IONewPtr(4);
  // Registering h inside itself just gives SubHandles an entry for the reset to clear.
  IORegisterSubHandle(h, h, 0);
  M().Reset();
  EXPECT_EQ(M().HandlesAllocated(), 0);
  EXPECT_EQ(M().PointersAllocated(), 0);
  EXPECT_TRUE(M().LiveHandles().empty());
  EXPECT_TRUE(M().LivePointers().empty());
  EXPECT_TRUE(M().AllocationOrder().empty());
  EXPECT_TRUE(M().SubHandles().empty());
  EXPECT_TRUE(pwml_IsHandleValid(h));
  EXPECT_TRUE(pwml_IsPointerValid(p));
  // The next translation numbers from 1 again.
  Handle next = IONewHandle(1);
  EXPECT_EQ(M().AllocationOrder().at(next), 1);
  // After the reset TearDown can't find h and p, so they are released by hand; next was booked
  // later and is left to TearDown.
  pwml_DisposeHandle(h);
  pwml_DisposePtr(p);
}

TEST_F(IOBooks, StateAndSizeCallsForward) {
  Handle h = IONewHandle(4);
  IOHLock(h);
  EXPECT_EQ(IOHGetState(h) & 0x80, 0x80);
  IOHUnlock(h);
  EXPECT_EQ(IOHGetState(h) & 0x80, 0);
  // SInt8(0x80) is -128; widened to int it still has bit 7 set, so the mask gives 0x80 again.
  IOHSetState(h, SInt8(0x80));
  EXPECT_EQ(IOHGetState(h) & 0x80, 0x80);
  IOSetHandleSize(h, 10);
  EXPECT_EQ(IOGetHandleSize(h), 10);
  const char text[] = "xyz";
  IOBlockMove(text, *h, 3);
  EXPECT_EQ(std::memcmp(*h, "xyz", 3), 0);
}

TEST_F(IOBooks, CheckHandleTreeNeedsExactlyOneRoot) {
  Handle a = IONewHandle(1), b = IONewHandle(1), c = IONewHandle(1);
  const auto before = M().AllocationOrder();

  IORegisterSubHandle(a, c, 0);
  IORegisterSubHandle(b, c, 4);
  // a and b both have a child and neither is a child itself, which makes two roots. That c hangs
  // under both is not what is reported.
  EXPECT_EQ(M().CheckHandleTree(), kHandleTreeManyRoots);
  EXPECT_EQ(M().TreeCheckNote(), kHandleTreeManyRoots);
  // A check that fails leaves the allocation order as it was.
  EXPECT_EQ(M().AllocationOrder(), before);

  M().Reset();
  EXPECT_EQ(M().CheckHandleTree(), kHandleTreeNoRoot);  // an empty registry has none
  IORegisterSubHandle(a, b, 0);
  IORegisterSubHandle(b, a, 0);
  // Each of the two is the other's child, so no parent is left that could be the root.
  EXPECT_EQ(M().CheckHandleTree(), kHandleTreeNoRoot);
  pwml_DisposeHandle(a);
  pwml_DisposeHandle(b);
  pwml_DisposeHandle(c);
}

TEST_F(IOBooks, CheckHandleTreeLeavesOnlyUnreachableHandles) {
  Handle root = IONewHandle(1), a = IONewHandle(1), b = IONewHandle(1), c = IONewHandle(1);
  Handle stray = IONewHandle(1);
  Handle loose = IONewHandle(1);
  IORegisterSubHandle(root, a, 4);
  IORegisterSubHandle(root, b, 8);
  IORegisterSubHandle(a, c, 0);
  IORegisterSubHandle(c, a, 2);  // loops back below the root: must not recurse forever
  (void)loose;
  EXPECT_EQ(M().CheckHandleTree(), 0u);
  EXPECT_EQ(M().TreeCheckNote(), 0u);
  // The six handles were numbered 1 to 6 as they were made. The walk from root reaches 1 to 4 and
  // strikes them out, so after a good check this map lists the handles that nothing refers to.
  EXPECT_EQ(M().AllocationOrder(), (std::map<Handle, int32_t>{{stray, 5}, {loose, 6}}));
  // The check only reads the live books.
  EXPECT_EQ(M().LiveHandles().size(), 6u);
}

TEST_F(IOBooks, DisposeAllReleasesEverythingBooked) {
  Handle locked = IONewHandle(4);
  IOHLock(locked);
  Handle parent = IONewHandle(4);
  Handle child = IONewHandle(4);
  IORegisterSubHandle(parent, child, 0);
  Ptr p = IONewPtr(4);
  // Neither a lock nor a registered child holds a handle back here, unlike in IODisposeHandle, so
  // all three handles are counted.
  M().DisposeAll();
  EXPECT_TRUE(M().LiveHandles().empty());
  EXPECT_TRUE(M().LivePointers().empty());
  EXPECT_TRUE(M().AllocationOrder().empty());
  EXPECT_EQ(M().HandlesDisposed(), 3);
  EXPECT_EQ(M().PointersDisposed(), 1);
  EXPECT_FALSE(pwml_IsHandleValid(locked));
  EXPECT_FALSE(pwml_IsHandleValid(parent));
  EXPECT_FALSE(pwml_IsPointerValid(p));
}

TEST(HandleTreeNodeTest, ForgetSubtreeRemovesEveryDescendant) {
  char* slots[4] = {};
  // The handles serve only as map keys here, so addresses of local slots will do.
  Handle h[4] = {&slots[0], &slots[1], &slots[2], &slots[3]};
  HandleTreeNode root(h[0], 0);
  HandleTreeNode mid(h[1], 4);
  mid.AddChild(HandleTreeNode(h[2], 0));
  root.AddChild(mid);
  EXPECT_EQ(root.ChildCount(), 1);
  std::map<Handle, int32_t> order{{h[0], 1}, {h[1], 2}, {h[2], 3}, {h[3], 4}};
  root.ForgetSubtree(0, order);
  // The node's own handle is struck out along with its child and grandchild; h[3] was never in the
  // tree and stays.
  EXPECT_EQ(order, (std::map<Handle, int32_t>{{h[3], 4}}));
}

}  // namespace

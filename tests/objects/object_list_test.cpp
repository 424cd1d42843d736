/*
 * Checks object lists: one resizable handle that holds a header, then fixed-size records linked
 * both ways by 16-bit index, with unused slots on a free list of their own. Tests build a list
 * through the allocation calls, change it, then read the header and records back directly, with
 * one helper that walks the chain and verifies its back links. Later groups cover the loop calls
 * with their skip masks and handle locking, then copying of lists, sublists and the stores they
 * refer to. Callbacks record into namespace-level variables, and the alert sink, point copier and
 * template list are set outside the fixture, so tests clear or reset them by hand.
 */
#include "objects/object_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/keyed_store.h"
#include "core/status.h"
#include "objects/object_attributes.h"
#include "objects/object_record_offsets.h"
#include "platform/bytes.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::GetSlot;
using pwbytes::PutSlot;

// The chain as a list of indices, back to front, checking the back links on the way.
std::vector<int16_t> Chain(Handle list) {
  std::vector<int16_t> out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  int16_t prev = -1;
  // The size test ends the walk on a damaged, circular chain: at most capacity + 1 indices are
  // collected, one more than a sound chain can hold.
  for (int16_t i = h->head; i >= 0 && out.size() <= size_t(h->capacity); i = ObjectRecordAt(list, i)->next) {
    EXPECT_EQ(ObjectRecordAt(list, i)->prev, prev) << "back link of " << i;
    out.push_back(i);
    prev = i;
  }
  // After the loop prev is the last index seen, or -1 for an empty list, so this one check covers
  // both cases.
  EXPECT_EQ(h->tail, prev);
  return out;
}

// Gives each test a fresh empty list. Slots in it are handed out in ascending order, so the first
// objects added get indices 0, 1, 2, which many expected values below rely on.
class ObjectListTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(NewObjectList(&list_), 1); }
  void TearDown() override {
    if (list_) DisposeObjectList(list_, nullptr);
  }
  int16_t Add(uint16_t kind, uint32_t flags = 0) {
    const int16_t i = SetObjectKindAndProc(nullptr, list_, kind, 0);
    // The record is looked up after the allocation, because growing the list can move the block. A
    // negative index means no slot was given, and no flags are written.
    if (i >= 0) ObjectRecordAt(list_, i)->flags = flags;
    return i;
  }
  Handle list_ = nullptr;
};

TEST_F(ObjectListTest, NewListHeader) {
  const ObjectListHeader* h = ObjectListHeaderOf(list_);
  // With no slots yet, the handle is exactly the 24-byte header; the first allocation has to grow
  // it.
  EXPECT_EQ(pwml_GetHandleSize(list_), 24);
  EXPECT_EQ(h->head, -1);
  EXPECT_EQ(h->tail, -1);
  EXPECT_EQ(h->freeHead, -1);
  EXPECT_EQ(h->capacity, 0);
  EXPECT_EQ(h->count, 0);
  EXPECT_EQ(h->listFlags, kByteOrderCodeCurrent | kListFlagNewList);
  EXPECT_EQ(h->store, 0u);
  EXPECT_EQ(NewObjectList(nullptr), 0);
}

TEST_F(ObjectListTest, AllocationGrowsBy64AndInitialises) {
  EXPECT_EQ(ObjectRecordAlloc(nullptr, list_), 0);
  EXPECT_EQ(ObjectListHeaderOf(list_)->capacity, 64);
  // Records are 132 bytes, so one step of 64 slots makes 24 + 8448 = 8472 bytes.
  EXPECT_EQ(pwml_GetHandleSize(list_), 24 + 64 * 132);
  // This pointer goes straight into the handle's block, so everything read through it is read
  // before the further allocations that can move the block.
  const ObjectRecord* r = ObjectRecordAt(list_, 0);
  EXPECT_EQ(r->kind, 0);
  EXPECT_EQ(r->proc, 0u);
  EXPECT_EQ(r->next, -1);
  EXPECT_EQ(r->prev, -1);
  // No port: the graphic defaults.
  const auto* a = reinterpret_cast<const ObjectAttributes*>(r->attributes);
  EXPECT_EQ(a->fillPattern, 3);
  EXPECT_EQ(a->lineWidth, 256);
  // Slots 1 to 63 use up the first step without growing; only the next allocation raises the
  // capacity to 128.
  for (int i = 1; i < 64; ++i) ASSERT_EQ(ObjectRecordAlloc(nullptr, list_), i);
  EXPECT_EQ(ObjectListHeaderOf(list_)->capacity, 64);
  EXPECT_EQ(ObjectRecordAlloc(nullptr, list_), 64);  // the 65th
  EXPECT_EQ(ObjectListHeaderOf(list_)->capacity, 128);
  EXPECT_EQ(ObjectListHeaderOf(list_)->count, 65);
  EXPECT_EQ(Chain(list_).size(), 65u);
}

TEST_F(ObjectListTest, GrowthResults) {
  // The rows run in order on the same list, so capacity carries over: 0 succeeds and adds nothing,
  // 5 gives 5, and the refused -1 and 32767 leave it at 5.
  const struct {
    int16_t n;
    int16_t result;
    int16_t capacity;
  } cases[] = {{0, 1, 0}, {5, 1, 5}, {-1, 0, 5}, {32767, 0, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(GrowObjectList(list_, c.n), c.result) << c.n;
    EXPECT_EQ(ObjectListHeaderOf(list_)->capacity, c.capacity) << c.n;
  }
  // Fresh slots form the free list in ascending order.
  EXPECT_EQ(ObjectListHeaderOf(list_)->freeHead, 0);
  // Slots 0 to 3 each point to the next one, and slot 4 ends the free list with -1.
  for (int16_t i = 0; i < 5; ++i) {
    EXPECT_EQ(ObjectRecordAt(list_, i)->kind, kKindFreeSlot);
    EXPECT_EQ(ObjectRecordAt(list_, i)->next, i < 4 ? i + 1 : -1);
  }
  EXPECT_EQ(GrowObjectList(nullptr, 4), 0);
}

TEST_F(ObjectListTest, GrowingWithFreeSlotsKeepsEverySlotReachable) {
  ASSERT_EQ(GrowObjectList(list_, 2), 1);
  ASSERT_EQ(GrowObjectList(list_, 2), 1);  // the free list is not empty now
  // Had the second growth dropped the two older free slots, only two could be handed out before
  // the list grew again, and the capacity would no longer be 4.
  for (int16_t i = 0; i < 4; ++i) EXPECT_GE(ObjectRecordAlloc(nullptr, list_), 0);
  EXPECT_EQ(ObjectListHeaderOf(list_)->capacity, 4);
}

TEST_F(ObjectListTest, CapacityLimit) {
  // 32000 is 500 steps of 64, so the list is exactly full when the limit is reached.
  for (int i = 0; i < 32000; ++i) ASSERT_EQ(ObjectRecordAlloc(nullptr, list_), i);
  // A copy of the header, not a pointer, since the refused allocations that follow may still
  // resize the handle.
  const ObjectListHeader before = *ObjectListHeaderOf(list_);
  EXPECT_EQ(before.capacity, 32000);
  EXPECT_EQ(ObjectRecordAlloc(nullptr, list_), -1);
  EXPECT_EQ(ObjectRecordAlloc(nullptr, list_), -1);
  const ObjectListHeader* h = ObjectListHeaderOf(list_);
  EXPECT_EQ(h->count, 32000);
  EXPECT_EQ(h->head, before.head);
  EXPECT_EQ(h->tail, before.tail);
  // A refused allocation may leave one extra step of 64 slots behind, but two refusals must not
  // add two steps.
  EXPECT_LE(h->capacity, 32064);
  EXPECT_EQ(GrowObjectList(list_, 64), -1);  // beyond 32000 growth is refused
  // A slot given back below the limit is used again.
  FreeObjectRecord(list_, 100);
  EXPECT_EQ(ObjectRecordAlloc(nullptr, list_), 100);
}

// Room reserved ahead leaves the list byte for byte as the allocations alone would: the same
// slots in the same order, the same capacity, the unused slots chained alike.
TEST(ObjectListReserve, ReservingAheadEndsAsGrowingStepByStep) {
  // Rows cover empty lists, step edges and reuse of freed slots. With 10 made and 100 reserved,
  // 110 slots round up to 128; allocating 130 then needs 140, so the list must still grow to 192
  // as the stepped one does.
  const struct {
    int16_t made;                 // objects made first
    std::vector<int16_t> freed;   // of those, freed again
    int32_t reserved, allocated;  // then room reserved for, and objects allocated
  } cases[] = {
      {0, {}, 1, 1},            {0, {}, 200, 200},      {0, {}, 64, 64},     {0, {}, 65, 65},
      {10, {}, 150, 150},       {10, {}, 100, 130},     {70, {3, 68, 40}, 200, 200},
      {70, {3, 68, 40}, 2, 2},  {64, {}, 1, 1},         {30, {29}, 300, 301},
  };
  // Both lists of a row come from the same calls in the same order, so their free lists start out
  // alike. The checks are EXPECT because a fatal ASSERT cannot be used in a function that returns
  // a value.
  const auto build = [](int16_t made, const std::vector<int16_t>& freed) {
    Handle list = nullptr;
    EXPECT_EQ(NewObjectList(&list), 1);
    for (int16_t i = 0; i < made; ++i) EXPECT_EQ(SetObjectKindAndProc(nullptr, list, kKindRect, 0), i);
    for (int16_t i : freed) FreeObjectRecord(list, i);
    return list;
  };
  for (const auto& c : cases) {
    Handle stepped = build(c.made, c.freed), reserved = build(c.made, c.freed);
    EXPECT_EQ(ReserveObjectSlots(reserved, c.reserved), 1) << c.made << " " << c.reserved;
    for (int32_t n = 0; n < c.allocated; ++n) {
      // Both lists allocate in step, so a differing slot order is reported at the first object
      // where it appears. The order in which the two calls are evaluated doesn't matter, as each
      // has its own list.
      ASSERT_EQ(SetObjectKindAndProc(nullptr, reserved, kKindText, 0),
                SetObjectKindAndProc(nullptr, stepped, kKindText, 0))
          << c.made << " " << c.reserved << " object " << n;
    }
    // Sizes must agree first, because the comparison below reads the stepped list's length from
    // both blocks. It takes in the header, the records and the unused slots.
    ASSERT_EQ(pwml_GetHandleSize(reserved), pwml_GetHandleSize(stepped)) << c.made << " " << c.reserved;
    EXPECT_EQ(std::memcmp(*reserved, *stepped, size_t(pwml_GetHandleSize(stepped))), 0)
        << c.made << " " << c.reserved;
    DisposeObjectList(stepped, nullptr);
    DisposeObjectList(reserved, nullptr);
  }
}

TEST(ObjectListReserve, ARoomTheStepsCouldNotReachIsRefusedAndChangesNothing) {
  Handle list = nullptr;
  ASSERT_EQ(NewObjectList(&list), 1);
  ASSERT_EQ(SetObjectKindAndProc(nullptr, list, kKindRect, 0), 0);
  const ObjectListHeader before = *ObjectListHeaderOf(list);
  // 40000 is beyond the limit of 32000 objects. The refusal has to come before any growth, so that
  // the header stays the same byte for byte.
  EXPECT_EQ(ReserveObjectSlots(list, 40000), 0);
  EXPECT_EQ(std::memcmp(ObjectListHeaderOf(list), &before, sizeof before), 0);
  EXPECT_EQ(ReserveObjectSlots(list, 0), 1);
  EXPECT_EQ(ReserveObjectSlots(list, 63), 1);  // the free slots are room enough
  EXPECT_EQ(ObjectListHeaderOf(list)->capacity, 64);
  DisposeObjectList(list, nullptr);
}

TEST_F(ObjectListTest, FreeingHeadTailAndOnly) {
  // The indices are 0, 1 and 2. Freeing the head must move head to b and clear b's back link;
  // freeing the tail must do the same at the other end.
  const int16_t a = Add(kKindRect), b = Add(kKindLine), c = Add(kKindOval);
  FreeObjectRecord(list_, a);
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{b, c}));
  FreeObjectRecord(list_, c);
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{b}));
  FreeObjectRecord(list_, b);
  const ObjectListHeader* h = ObjectListHeaderOf(list_);
  EXPECT_EQ(h->head, -1);
  EXPECT_EQ(h->tail, -1);
  EXPECT_EQ(h->count, 0);
  // The slot freed last is at the front of the free list, so the allocation at the end of this
  // test gets it back.
  EXPECT_EQ(h->freeHead, b);
  EXPECT_EQ(ObjectRecordAt(list_, b)->kind, kKindFreeSlot);
  EXPECT_EQ(ObjectRecordAt(list_, b)->flags, 0u);
  // Freeing a free slot again changes nothing.
  FreeObjectRecord(list_, b);
  // Without the check for an already free slot, count would fall below 0.
  EXPECT_EQ(ObjectListHeaderOf(list_)->count, 0);
  EXPECT_EQ(ObjectRecordAlloc(nullptr, list_), b);
}

TEST_F(ObjectListTest, OutsideChainIsReleasedWithoutTouchingIt) {
  const int16_t a = Add(kKindRect), b = Add(kKindLine), c = Add(kKindOval);
  // The record leaves the chain first and is then flagged, so that freeing it puts the slot on the
  // free list and leaves the neighbours' links alone.
  UnlinkObject(list_, b);
  ObjectRecordAt(list_, b)->flags |= kObjOutsideChain;
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{a, c}));
  FreeObjectRecord(list_, b);
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{a, c}));
  // Unlinking and freeing together lower the count by one, not by two.
  EXPECT_EQ(ObjectListHeaderOf(list_)->count, 2);
  EXPECT_EQ(ObjectListHeaderOf(list_)->freeHead, b);
}

TEST_F(ObjectListTest, UnlinkAndRelink) {
  const int16_t a = Add(kKindRect), b = Add(kKindLine), c = Add(kKindOval);
  EXPECT_EQ(UnlinkObject(list_, b), b);
  // An unlinked record points to itself in both directions rather than holding -1, which would
  // look like an end of the chain.
  EXPECT_EQ(ObjectRecordAt(list_, b)->next, b);
  EXPECT_EQ(ObjectRecordAt(list_, b)->prev, b);
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{a, c}));
  UnlinkObject(list_, b);  // a second unlink leaves the chain alone
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{a, c}));
  InsertObjectBefore(list_, b, a);  // becomes the head
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{b, a, c}));
  UnlinkObject(list_, b);
  InsertObjectAfter(list_, b, c);  // becomes the tail
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{a, c, b}));
  UnlinkObject(list_, b);
  // An anchor of -1 stands for the place before the first object, so inserting after it makes a
  // new head.
  InsertObjectAfter(list_, b, -1);  // before the head
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{b, a, c}));
  UnlinkObject(list_, c);
  InsertObjectBefore(list_, c, a);  // in the middle
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{b, c, a}));
  // A separate chain of removed records.
  int16_t removed = -1;
  // Each removed record goes to the front of the separate chain, whose head is the caller's
  // variable. Removing b and then a therefore gives a, b, -1.
  UnlinkObjectToChain(list_, b, &removed);
  UnlinkObjectToChain(list_, a, &removed);
  EXPECT_EQ(removed, a);
  EXPECT_EQ(ObjectRecordAt(list_, a)->next, b);
  EXPECT_EQ(ObjectRecordAt(list_, b)->next, -1);
  EXPECT_EQ(Chain(list_), (std::vector<int16_t>{c}));
}

TEST_F(ObjectListTest, CountObjects) {
  Add(kKindRect, kObjSelected);
  Add(kKindLine);
  Add(kKindOval, kObjSelected | kObjLocked);
  EXPECT_EQ(CountObjects(list_, false), 3);
  // With the second argument true only selected objects count; the locked flag on the oval makes
  // no difference.
  EXPECT_EQ(CountObjects(list_, true), 2);
  EXPECT_EQ(CountObjects(nullptr, false), 0);
}

// ---- loops ----

std::vector<int16_t> gVisited;
// Answers 0 for index 1 alone, which shows whether one zero among other answers decides the
// overall result. It also checks that the loop data and its element agree on index and record.
int16_t Visit(GrafPtr, ObjectLoopData* loop) {
  gVisited.push_back(loop->index);
  EXPECT_EQ(loop->element.index, loop->index);
  EXPECT_EQ(loop->element.record, loop->record());
  return loop->index == 1 ? 0 : 1;
}
int16_t FindSecond(GrafPtr, ObjectLoopData* loop) {
  gVisited.push_back(loop->index);
  // A non-zero answer ends the search and becomes its result. 7 can't be confused with the 1 that
  // an empty list gives.
  return loop->index == 1 ? 7 : 0;
}

std::vector<int16_t> Walk(Handle list, int16_t direction, uint32_t skip) {
  std::vector<int16_t> out;
  ObjectLoopData loop;
  if (BeginObjectLoop(nullptr, list, &loop, direction, skip)) {
    // Begin already stands on the first qualifying object, hence do/while; a plain while on the
    // next call would lose it. End is called only after a Begin that succeeded.
    do out.push_back(loop.index);
    while (NextObjectInLoop(&loop));
    EXPECT_EQ(EndObjectLoop(&loop), 1);
  }
  return out;
}

TEST_F(ObjectListTest, SkipMaskWalks) {
  Add(kKindRect);
  Add(kKindLine, kObjLocked);
  Add(kKindOval, kObjHidden);
  Add(kKindText, kObjLocked | kObjSelected);
  // Direction 1 goes from the head, 0 from the tail. An object is skipped when it has any bit of
  // the mask: locked and hidden together leave only object 0, though no object has both flags.
  const struct {
    int16_t direction;
    uint32_t skip;
    std::vector<int16_t> visited;
  } cases[] = {
      {1, 0, {0, 1, 2, 3}},
      {0, 0, {3, 2, 1, 0}},
      {1, kObjLocked, {0, 2}},
      {0, kObjLocked, {2, 0}},
      {1, kObjLocked | kObjHidden, {0}},
      {1, kObjSelected, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Walk(list_, c.direction, c.skip), c.visited) << c.direction << " " << c.skip;
    // Bit 0x80 of the handle state is the lock bit. The loop must put back the state it found, not
    // simply unlock.
    EXPECT_EQ(pwml_HGetState(list_) & 0x80, 0) << "unlocked after the walk";
  }
  // A walk inside a locked handle leaves it locked.
  pwml_HLock(list_);
  EXPECT_EQ(Walk(list_, 1, 0).size(), 4u);
  EXPECT_NE(pwml_HGetState(list_) & 0x80, 0);
  pwml_HUnlock(list_);
}

TEST_F(ObjectListTest, LoopRefusals) {
  ObjectLoopData loop;
  EXPECT_FALSE(BeginObjectLoop(nullptr, nullptr, &loop, 1, 0));
  EXPECT_FALSE(BeginObjectLoop(nullptr, list_, &loop, 1, 0));  // empty
  Add(kKindRect, kObjLocked);
  Add(kKindLine, kObjLocked);
  EXPECT_FALSE(BeginObjectLoop(nullptr, list_, &loop, 1, kObjLocked));  // nothing qualifies
  // Finding that nothing qualifies must also restore the lock state, because the caller makes no
  // End call after a failed Begin.
  EXPECT_EQ(pwml_HGetState(list_) & 0x80, 0);
  pwml_HLock(list_);
  EXPECT_FALSE(BeginObjectLoop(nullptr, list_, &loop, 1, kObjLocked));
  EXPECT_NE(pwml_HGetState(list_) & 0x80, 0);
  pwml_HUnlock(list_);
  ObjectListHeaderOf(list_)->head = -1;  // count above 0 without a head
  EXPECT_FALSE(BeginObjectLoop(nullptr, list_, &loop, 1, 0));
  ObjectListHeaderOf(list_)->head = 0;
  // A handle of length 0 has no room for a header, so the loop must refuse it before reading one.
  Handle empty = pwml_NewHandle(0);
  EXPECT_FALSE(BeginObjectLoop(nullptr, empty, &loop, 1, 0));
  pwml_DisposeHandle(empty);
}

TEST_F(ObjectListTest, ForEachAndFind) {
  gVisited.clear();
  EXPECT_EQ(ForEachObject(nullptr, Visit, list_), 1);  // empty: 1, nothing called
  EXPECT_EQ(FindObjectWith(nullptr, FindSecond, list_), 1);
  EXPECT_TRUE(gVisited.empty());
  for (int i = 0; i < 3; ++i) Add(kKindRect);
  EXPECT_EQ(ForEachObject(nullptr, Visit, list_), 0);  // one zero answer, yet all visited
  EXPECT_EQ(gVisited, (std::vector<int16_t>{0, 1, 2}));
  gVisited.clear();
  EXPECT_EQ(FindObjectWith(nullptr, FindSecond, list_), 7);
  // Index 2 is missing because the search stopped at the first non-zero answer.
  EXPECT_EQ(gVisited, (std::vector<int16_t>{0, 1}));
}

TEST_F(ObjectListTest, OldLayoutLoops) {
  // A version-4 list: 20-byte header, 98-byte records linked at 94 and 96.
  Handle old = pwml_NewHandleClear(20 + 3 * 98);
  char* p = *old;
  pwbytes::PutU16LE(p + 6, 2);   // head
  pwbytes::PutU16LE(p + 8, 1);   // tail
  pwbytes::PutU16LE(p + 18, 3);  // count
  auto rec = [&](int i) { return p + 20 + 98 * i; };
  pwbytes::PutU16LE(rec(2) + 94, 0);
  // 0xFFFF reads back as -1 in a signed 16-bit link and marks the end of the chain.
  pwbytes::PutU16LE(rec(2) + 96, 0xFFFF);
  pwbytes::PutU16LE(rec(0) + 94, 1);
  pwbytes::PutU16LE(rec(0) + 96, 2);
  // The flags are at byte 6 of an old record. The locked record is the middle one, so skipping it
  // must carry on to the record behind it.
  pwbytes::PutU32LE(rec(0) + 6, kObjLocked);
  pwbytes::PutU16LE(rec(1) + 94, 0xFFFF);
  pwbytes::PutU16LE(rec(1) + 96, 0);
  const struct {
    int16_t direction;
    uint32_t skip;
    std::vector<int16_t> visited;
  } cases[] = {{1, 0, {2, 0, 1}}, {0, 0, {1, 0, 2}}, {1, kObjLocked, {2, 1}}};
  for (const auto& c : cases) {
    std::vector<int16_t> got;
    ObjectLoopData loop;
    if (BeginOldObjectLoop(nullptr, old, &loop, c.direction, c.skip)) {
      do got.push_back(loop.index);
      while (NextOldObjectInLoop(&loop));
      EndOldObjectLoop(&loop);
    }
    EXPECT_EQ(got, c.visited);
  }
  gVisited.clear();
  EXPECT_EQ(FindOldObjectWith(nullptr, FindSecond, old), 7);  // index 1 is the last
  EXPECT_EQ(gVisited, (std::vector<int16_t>{2, 0, 1}));
  pwml_DisposeHandle(old);
}

TEST_F(ObjectListTest, SeamFindsLiveRecordsOnly) {
  const int16_t a = Add(kKindRect);
  EXPECT_EQ(FindObjectRecord(list_, a), reinterpret_cast<Ptr>(ObjectRecordAt(list_, a)));
  EXPECT_EQ(FindObjectRecord(list_, 1), nullptr);  // a free slot
  // 64 is the capacity after the first growth, so this is the first index past the last slot.
  EXPECT_EQ(FindObjectRecord(list_, 64), nullptr);
  EXPECT_EQ(FindObjectRecord(list_, -1), nullptr);
  EXPECT_EQ(FindObjectRecord(nullptr, 0), nullptr);
}

// ---- copies ----

int gAlerts = 0;
void CountAlerts(int16_t, int32_t) { ++gAlerts; }

TEST_F(ObjectListTest, CopyFlags) {
  // Only this object is selected, and it comes first, so the head of every copy below is the
  // rectangle that owns the data.
  const int16_t rect = Add(kKindRect, kObjSelected);
  Handle data = pwml_NewHandle(3);
  std::memcpy(*data, "abc", 3);
  PutSlot(&ObjectRecordAt(list_, rect)->data, data);
  ObjectRecordAt(list_, rect)->bounds = LRect{1, 2, 3, 4};
  Add(kKindChart3D);
  Add(kKindNoCopy36);
  Add(kKindRect, kObjFromLayout);
  Add(kKindQuickTime);
  Add(kKindQuickTime);
  SetErrorMessageSink(CountAlerts);
  SetAlertsSuppressed(false);
  // Charts and layout objects come along only with their flag, and the no-copy kind in no case.
  // Two QuickTime objects are left out with a single alert; the selected-only copy doesn't reach
  // them and gives none.
  const struct {
    bool selectedOnly;
    int16_t flags;
    std::vector<uint16_t> kinds;
  } cases[] = {
      {false, 0, {kKindRect}},
      {true, 0, {kKindRect}},
      {false, kCopyChartsAsEmpty, {kKindRect, kKindEmptyChart3D}},
      {false, kCopyLayoutObjects, {kKindRect, kKindRect}},
  };
  for (const auto& c : cases) {
    gAlerts = 0;
    Handle copy = nullptr;
    ASSERT_EQ(CopyObjectList(nullptr, list_, &copy, c.selectedOnly, c.flags), 1);
    std::vector<uint16_t> kinds;
    ObjectLoopData loop;
    if (BeginObjectLoop(nullptr, copy, &loop, 1, 0)) {
      do kinds.push_back(loop.record()->kind);
      while (NextObjectInLoop(&loop));
      EndObjectLoop(&loop);
    }
    EXPECT_EQ(kinds, c.kinds) << c.flags;
    EXPECT_EQ(gAlerts, c.selectedOnly ? 0 : 1) << "the QuickTime alert once per copy";
    // The copy owns a copy of the data.
    const ObjectRecord* r = ObjectRecordAt(copy, ObjectListHeaderOf(copy)->head);
    // Records keep handles as slot values, so the field is turned back into a handle before it is
    // used or compared.
    Handle copied = FromSlot<char*>(r->data);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, data);
    EXPECT_EQ(std::memcmp(*copied, "abc", 3), 0);
    EXPECT_EQ(r->bounds.right, 4);
    DisposeObjectList(copy, nullptr);
  }
  // The sink isn't part of the list, so it is removed here rather than left for later tests.
  SetErrorMessageSink(nullptr);
}

TEST_F(ObjectListTest, EmptyChartPlaceholderCopy) {
  const int16_t chart = Add(kKindChart3D, kObjChartKindFromChart | kObjSelected);
  ObjectRecord* r = ObjectRecordAt(list_, chart);
  // These values show what the placeholder keeps: the chart id 4 is carried over, while this 9
  // must become 0 and the chart-kind flag must be cleared.
  r->data2 = 9;
  r->link = 0;
  r->chartId = 4;
  Handle dest = nullptr;
  ASSERT_EQ(NewObjectList(&dest), 1);
  const int16_t n = CopyObjectRecord(nullptr, list_, chart, dest, kCopyChartsAsEmpty);
  ASSERT_GE(n, 0);
  const ObjectRecord* c = ObjectRecordAt(dest, n);
  EXPECT_EQ(c->kind, kKindEmptyChart3D);
  EXPECT_EQ(c->proc, ObjectProcId(EmptyChartObjectProc));
  EXPECT_EQ(c->flags & kObjChartKindFromChart, 0u);
  EXPECT_EQ(c->data2, 0u);
  EXPECT_EQ(c->chartId, 4);
  // The placeholder's data is a list of its own with no members, not a null handle.
  Handle members = FromSlot<char*>(c->data);
  ASSERT_NE(ObjectListHeaderOf(members), nullptr);
  EXPECT_EQ(ObjectListHeaderOf(members)->count, 0);
  // Charts with their records need the chart engine, which is not there: the copy fails whole.
  ObjectRecordAt(list_, chart)->data = 0;
  // Starts as a non-null junk value, so the null check after the call proves that the failed copy
  // cleared it.
  Handle copy = reinterpret_cast<Handle>(1);
  Handle sub = nullptr;
  ASSERT_EQ(NewObjectList(&sub), 1);
  PutSlot(&ObjectRecordAt(list_, chart)->data, sub);
  ObjectRecordAt(list_, chart)->flags |= kObjHasSubList;
  EXPECT_EQ(CopyObjectList(nullptr, list_, &copy, false, kCopyChartsWithRecords), 0);
  EXPECT_EQ(copy, nullptr);
  DisposeObjectList(dest, nullptr);
}

// A group holds a member list with its own store and point pool. The copy needs new ones at both
// levels, and the links inside the member records must then point to the new handles, or they
// would still refer to the source's.
TEST_F(ObjectListTest, SubListsAndStoresAreCopied) {
  Handle members = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  ObjectListHeaderOf(members)->hasStores = 1;
  Handle store = pwml_NewHandle(8);
  Handle pool = pwml_NewHandle(16);
  PutSlot(&ObjectListHeaderOf(members)->store, store);
  PutSlot(&ObjectListHeaderOf(members)->pointPool, pool);
  const int16_t text = SetObjectKindAndProc(nullptr, members, kKindChartText, 0);
  const int16_t shape = SetObjectKindAndProc(nullptr, members, kKindChartPolygon, 0);
  ObjectRecordAt(members, shape)->flags = kObjPointPoolLink;
  PutSlot(&ObjectRecordAt(members, shape)->link, pool);
  const int16_t group = Add(kKindGroup, kObjHasSubList);
  PutSlot(&ObjectRecordAt(list_, group)->data, members);

  Handle copy = nullptr;
  ASSERT_EQ(CopyObjectList(nullptr, list_, &copy, false, 0), 1);
  const ObjectRecord* g = ObjectRecordAt(copy, ObjectListHeaderOf(copy)->head);
  Handle sub = FromSlot<char*>(g->data);
  ASSERT_NE(sub, members);
  const ObjectListHeader* sh = ObjectListHeaderOf(sub);
  EXPECT_EQ(sh->hasStores, 1);
  EXPECT_NE(sh->store, GetSlot(&ObjectListHeaderOf(members)->store));
  EXPECT_NE(sh->pointPool, GetSlot(&ObjectListHeaderOf(members)->pointPool));
  EXPECT_EQ(pwml_GetHandleSize(FromSlot<char*>(sh->pointPool)), 16);
  // The source's index also fits the copy, because both members are copied in order into an empty
  // list and so get slots 0 and 1 again.
  const ObjectRecord* t = ObjectRecordAt(sub, text);
  EXPECT_EQ(pwbytes::GetU32LE(reinterpret_cast<const char*>(t) + kChartTextOwnerOffset), GetSlot(&sub));
  // The source record was given no owner link; copying sets both the owner handle and the flag
  // that marks it.
  EXPECT_NE(t->flags & kObjOwnerLink, 0u);
  EXPECT_EQ(ObjectRecordAt(sub, shape)->link, sh->pointPool);
  DisposeObjectList(copy, nullptr);
}

TEST_F(ObjectListTest, CopySelectableSelectsTheCopies) {
  const int16_t a = Add(kKindRect);
  ObjectRecordAt(list_, a)->bounds = LRect{10, 10, 20, 20};
  const int16_t b = Add(kKindOval);
  ObjectRecordAt(list_, b)->bounds = LRect{5, 15, 30, 18};
  Add(kKindCommonFirst + 1);  // common objects stay on their page
  Handle dest = nullptr;
  ASSERT_EQ(NewObjectList(&dest), 1);
  // Receives the union of the copied bounds, whose fields run top, left, bottom, right: top is
  // min(10, 5) = 5, left min(10, 15) = 10, bottom max(20, 30) = 30 and right max(20, 18) = 20.
  LRect box{};
  EXPECT_EQ(CopySelectableObjects(nullptr, list_, dest, &box), 1);
  EXPECT_EQ(CountObjects(dest, true), 2);
  EXPECT_EQ(CountObjects(dest, false), 2);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 30);
  EXPECT_EQ(box.right, 20);
  DisposeObjectList(dest, nullptr);
}

// Copies no points; it only returns a recognisable new offset, so the test can see that the result
// is stored in the copied record.
int32_t CopyPointsAt100(Handle, uint32_t offset, Handle) { return int32_t(offset + 100); }

TEST_F(ObjectListTest, TemplateCopiesReHomeTheirStores) {
  Handle source = nullptr, dest = nullptr;
  ASSERT_EQ(NewObjectList(&source), 1);
  ASSERT_EQ(NewObjectList(&dest), 1);
  Handle fromStore = NewKeyedStore(kKeyedStoreSparse), toStore = NewKeyedStore(kKeyedStoreSparse);
  Handle fromPool = pwml_NewHandle(64), toPool = pwml_NewHandle(64);
  PutSlot(&ObjectListHeaderOf(source)->store, fromStore);
  PutSlot(&ObjectListHeaderOf(source)->pointPool, fromPool);
  PutSlot(&ObjectListHeaderOf(dest)->store, toStore);
  PutSlot(&ObjectListHeaderOf(dest)->pointPool, toPool);
  ASSERT_EQ(KeyedStorePut(fromStore, 0, 5, "text", 4), kStatusOK);
  // Takes id 1 in the target store, so a copy that picked its new id without looking would
  // overwrite this entry.
  ASSERT_EQ(KeyedStorePut(toStore, 0, 1, "used", 4), kStatusOK);
  const int16_t text = SetObjectKindAndProc(nullptr, source, kKindChartText, 0);
  pwbytes::PutU16LE(reinterpret_cast<char*>(ObjectRecordAt(source, text)) + kChartTextKeyOffset, 5);
  const int16_t shape = SetObjectKindAndProc(nullptr, source, kKindChartCurve, 0);
  // The shape's offset in the source pool; after the copy it must be the copier's answer, 8 + 100
  // = 108.
  ObjectRecordAt(source, shape)->data2 = 8;

  EXPECT_EQ(MoveTemplateStoresHigh(), 0);  // no template list yet
  SetTemplateObjectList(source);
  EXPECT_EQ(MoveTemplateStoresHigh(), 1);
  ASSERT_EQ(CopyObjectFromTemplateList(nullptr, text, dest), 1);
  // Copies are added at the end of the chain, so the newest one is found through the tail.
  const ObjectRecord* t = ObjectRecordAt(dest, ObjectListHeaderOf(dest)->tail);
  const int16_t id = pwbytes::GetI16LE(reinterpret_cast<const char*>(t) + kChartTextKeyOffset);
  EXPECT_NE(id, 1) << "a used id is not taken";
  char got[4] = {};
  EXPECT_EQ(KeyedStoreGet(toStore, 0, id, got, 4), kStatusOK);
  EXPECT_EQ(std::memcmp(got, "text", 4), 0);
  EXPECT_EQ(pwbytes::GetU32LE(reinterpret_cast<const char*>(t) + kChartTextOwnerOffset), GetSlot(&dest));
  // A chart-built shape needs the point-list service: without it the copy fails and leaves nothing.
  EXPECT_EQ(CopyObjectFromTemplateList(nullptr, shape, dest), 0);
  EXPECT_EQ(CountObjects(dest, false), 1);
  SetPointListCopier(CopyPointsAt100);
  ASSERT_EQ(CopyObjectFromTemplateList(nullptr, shape, dest), 1);
  const ObjectRecord* c = ObjectRecordAt(dest, ObjectListHeaderOf(dest)->tail);
  EXPECT_EQ(c->data2, 108u);
  EXPECT_EQ(c->link, GetSlot(&toPool));
  SetPointListCopier(nullptr);
  // The template list is dropped before source is disposed, so the setting doesn't outlive the
  // handle it refers to.
  SetTemplateObjectList(nullptr);
  DisposeObjectList(source, nullptr);
  DisposeObjectList(dest, nullptr);
}

}  // namespace

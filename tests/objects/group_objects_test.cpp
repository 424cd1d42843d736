// Group objects: grouping the selection, and the group drawn, hit, moved, resized, rescaled,
// deleted and restyled through its members.
#include <gtest/gtest.h>

#include <vector>

#include "core/alerts.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/hit_test.h"
#include "objects/object_moves.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "tests/support/heap_scramble.h"

namespace {

using pwtest::kBlue;
using pwtest::kRed;
using pwtest::Px;

// Filled by NoteAlert while it is the installed sink and emptied in SetUp, so a test can compare
// the whole vector and catch an extra alert as well as a missing one.
std::vector<std::pair<int16_t, int32_t>> gAlerts;
void NoteAlert(int16_t alert, int32_t message) { gAlerts.emplace_back(alert, message); }

std::vector<int32_t> gStyled;  // the top of each record a style change reached
// Stands in for a member's procedure. Only the style message is noted, and the record is read from
// the block, so the noted top tells which record the sender had put there; other messages act as
// for a plain rectangle.
int16_t StyleNotingProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgSetTextStyle) {
    gStyled.push_back(static_cast<AttributeChangeBlock*>(data)->record->bounds.top);
    return 1;
  }
  return RectObjectProc(message, port, data);
}

// Works on the fixture's page list, list_. At(i) with one argument gives a record of that list
// only; members of a group live in a list of their own and are reached with
// ObjectRecordAt(Members(g), i).
class GroupObjects : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    gAlerts.clear();
    gStyled.clear();
    SetErrorMessageSink(NoteAlert);
    // The flag is a global that outlives the test, so its old value is kept here and put back in
    // TearDown.
    savedEvery_ = gDrawEveryObject;
    gDrawEveryObject = 1;
  }
  void TearDown() override {
    gDrawEveryObject = savedEvery_;
    SetErrorMessageSink(nullptr);
    ShapeFixture::TearDown();
  }
  // Follows the next links from head until a negative index, so the result is list order and not
  // slot order. A list without a header gives an empty vector, and the limit of 100 entries ends
  // the walk if the links ever form a ring.
  std::vector<int16_t> Order(Handle list) {
    std::vector<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0 && out.size() < 100; i = ObjectRecordAt(list, i)->next) out.push_back(i);
    return out;
  }
  // Returns copies, so bounds taken before a move or a grouping can still be compared after the
  // records have changed.
  std::vector<LRect> MemberBounds(Handle list) {
    std::vector<LRect> out;
    for (int16_t i : Order(list)) out.push_back(ObjectRecordAt(list, i)->bounds);
    return out;
  }
  // Reads the handle from the group's record at each call and does not keep it. The index must be
  // that of a group, since data is taken to be a list handle without a check.
  Handle Members(int16_t g) { return pwbytes::FromSlot<char*>(At(g)->data); }
  int16_t Select(int16_t i) {
    At(i)->flags |= kObjSelected;
    return i;
  }
  // Grouping through the kind's create message, as the canvas's command sends it: the index.
  int16_t Group() {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    // The create message answers the new index plus one and 0 for failure. An answer of 4 is index
    // 3, and a failure becomes -1, which the callers catch with ASSERT_GE(g, 0).
    return int16_t(GroupObjectProc(kObjMsgCreate, port_, &e) - 1);
  }
  // A rectangle of the list, unselected.
  int16_t Rect(LRect bounds, Handle list = nullptr) {
    const int16_t i = AddShape(kKindRect, RectObjectProc, bounds, kRed, kNone, 0);
    if (!list) return i;
    // Moved into the other list as grouping would move it.
    Select(i);
    // The transfer takes what is selected in list_, so nothing else may be selected there when a
    // member is made. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
    // returns a value.
    EXPECT_EQ(TransferSelection(port_, list_, list), 1);
    // The index in the page list means nothing in the other list. The record that has just arrived
    // is the last in order there, so its new index is read from the back.
    return Order(list).back();
  }
  // A group of the list made of the given member list, with the members' union.
  int16_t GroupOf(Handle members) {
    // Builds a group by hand, without the create message, so tests can prepare the member list
    // first. The group holds the list from then on: deleting the group frees it, and the test must
    // not dispose of it as well.
    const int16_t g = SetObjectKindAndProc(port_, list_, kKindGroup, ObjectProcId(GroupObjectProc));
    ObjectRecord* r = At(g);
    r->flags |= kObjHasSubList;
    r->data = pwbytes::ToSlot(members);
    LRect b{};
    GetSelectionBounds(port_, members, &b, 0, nullptr);
    // Bounds and geometry start out equal, and the move and resize tests expect them to stay so.
    r->bounds = r->geometry = b;
    return g;
  }
  static bool Same(const LRect& a, const LRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  }
  int16_t savedEvery_ = 0;
};

TEST_F(GroupObjects, GroupingThreeRectanglesMakesOneGroupOfThemInTheirOrder) {
  // Left unselected and first in the list, so the test also shows that grouping passes over it and
  // puts the group after it.
  const int16_t other = AddShape(kKindRect, RectObjectProc, Px(200, 0, 220, 20), kRed, kNone, 0);
  const int16_t a = Select(AddShape(kKindRect, RectObjectProc, Px(10, 10, 50, 60), kRed, kNone, 0));
  const int16_t b = Select(AddShape(kKindRect, RectObjectProc, Px(30, 100, 80, 150), kBlue, kNone, 0));
  const int16_t c = Select(AddShape(kKindRect, RectObjectProc, Px(100, 40, 120, 90), kRed, kNone, 0));
  // A shadow behind the last reaches further than its rectangle.
  AttributesOf(c)->shadowOn = 1;
  // The third rectangle reaches lowest of the three, to 120, so its shadow has to push the bottom
  // of the union past 120.
  AttributesOf(c)->shadowDx = 4;
  AttributesOf(c)->shadowDy = 4;
  LRect expected{};
  // Asked before grouping, while the three are still selected in the page list; afterwards the
  // group is the one selected object there.
  ASSERT_EQ(GetSelectionBounds(port_, list_, &expected, 1, nullptr), 1);
  ASSERT_GT(expected.bottom, Px(0, 0, 120, 0).bottom) << "the shadow counts";
  // Copied now because a, b and c stop being indexes of these rectangles once the records have
  // moved to the member list.
  const std::vector<LRect> before = {At(a)->bounds, At(b)->bounds, At(c)->bounds};

  const int16_t g = Group();
  ASSERT_GE(g, 0);
  EXPECT_EQ(Order(list_), (std::vector<int16_t>{other, g}));
  EXPECT_EQ(At(g)->kind, kKindGroup);
  EXPECT_EQ(At(g)->proc, ObjectProcId(GroupObjectProc));
  // Only the low byte is compared, so the higher flag bits do not matter here.
  EXPECT_EQ(At(g)->flags & 0xFFu, 0x11u);
  EXPECT_TRUE(Same(At(g)->bounds, expected));
  EXPECT_TRUE(Same(At(g)->geometry, expected));
  const std::vector<LRect> members = MemberBounds(Members(g));
  ASSERT_EQ(members.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(Same(members[k], before[k])) << "member " << k;
  EXPECT_EQ(Selection()->oneSelected, 1);
  EXPECT_EQ(Selection()->singleIndex, g);
  EXPECT_TRUE(gAlerts.empty());
}

TEST_F(GroupObjects, ALockedObjectAmongThemWarnsAndLocksTheGroup) {
  Select(AddShape(kKindRect, RectObjectProc, Px(10, 10, 50, 60), kRed, kNone, 0));
  const int16_t locked = Select(AddShape(kKindRect, RectObjectProc, Px(30, 100, 80, 150), kBlue, kNone, 0));
  At(locked)->flags |= kObjLocked;
  const int16_t g = Group();
  ASSERT_GE(g, 0);
  // Comparing the whole vector demands exactly one alert, however many objects are grouped.
  EXPECT_EQ(gAlerts, (std::vector<std::pair<int16_t, int32_t>>{{kAlertGeneral, 6002}}));
  // This is the 0x11 of an unlocked group with 0x80 added, the one bit of this byte that a locked
  // member changes.
  EXPECT_EQ(At(g)->flags & 0xFFu, 0x91u);
  // The alert warns but does not refuse: the locked rectangle becomes a member like the other.
  EXPECT_EQ(Order(Members(g)).size(), 2u);
}

// A refused allocation leaves the page list holding what it held, and no block behind.
TEST_F(GroupObjects, ARefusedAllocationLeavesThePageAsItWas) {
  // The rounds fail at three points: no record for the group, no member list at all, and a member
  // list whose header fits but whose three records do not.
  enum class Refuse { kRecord, kMemberList, kCopies };
  for (Refuse refuse : {Refuse::kRecord, Refuse::kMemberList, Refuse::kCopies}) {
    // Clears what the round before left. Order returns a copy, so discarding a record does not
    // disturb the walk.
    for (int16_t i : Order(list_)) SendObjectMessage(port_, list_, i, kObjMsgDiscard);
    for (int k = 0; k < 3; ++k) Select(AddShape(kKindRect, RectObjectProc, Px(10, 10 + 60 * k, 50, 60 + 60 * k), kRed, kNone, 0));
    const std::vector<int16_t> order = Order(list_);
    std::vector<Handle> hog;
    if (refuse == Refuse::kRecord) {
      // No free record and no room to grow.
      ObjectListHeader* h = ObjectListHeaderOf(list_);
      // The second argument is the number of records to add, so the capacity ends one above
      // kObjectListMaxCapacity and a further growth has to be refused.
      ASSERT_EQ(GrowObjectList(list_, int16_t(kObjectListMaxCapacity + 1 - h->capacity)), 1);
      // The header is fetched again because growing the list may have moved it. Ending the free
      // chain here hides the unused records, which leaves the list unfit for later rounds.
      ObjectListHeaderOf(list_)->freeHead = -1;
    } else {
      // A free record waits; then the heap is filled but for (copies) room for a list's header.
      ASSERT_EQ(GrowObjectList(list_, 2), 1);
      // Takes blocks of 16 MB until one is refused, then halves the size and goes on down to 8
      // bytes, so no gap of 8 bytes or more is left.
      for (Size s = Size(1) << 24; s >= 8;) {
        if (Handle h = pwml_NewHandle(s)) hog.push_back(h); else s /= 2;
      }
      if (refuse == Refuse::kCopies) {
        // Searched from the back because the smallest blocks were taken last. The first one found
        // of 64 bytes or more is given back, which leaves a small gap and not a large one.
        for (size_t k = hog.size(); k-- > 0;)
          if (pwml_GetHandleSize(hog[k]) >= 64) {
            pwml_DisposeHandle(hog[k]);
            hog.erase(hog.begin() + std::ptrdiff_t(k));
            break;
          }
      }
    }
    // What the heap still gives: nothing, or a list's header and not its three records.
    if (refuse == Refuse::kMemberList) { ASSERT_EQ(pwml_NewHandle(8), nullptr); }
    if (refuse == Refuse::kCopies) {
      // A header of 24 bytes and three records of 132 come to 420, which must not fit, while the
      // 24 alone must. The probe is released again so that the grouping finds that room.
      ASSERT_EQ(pwml_NewHandle(24 + 3 * 132), nullptr);
      Handle probe = pwml_NewHandle(24);
      ASSERT_NE(probe, nullptr);
      pwml_DisposeHandle(probe);
    }
    // The blocks that fill the heap are left out of the count because they are freed before it is
    // compared.
    const int32_t handles = pwml_AllocatedHandleCount() - int32_t(hog.size());
    ElementData e{};
    e.port = port_;
    e.list = list_;
    EXPECT_EQ(GroupObjectProc(kObjMsgCreate, port_, &e), 0) << int(refuse);
    // Freed before the checks, so that the counts can match and the next round has a heap to work
    // with.
    for (Handle h : hog) pwml_DisposeHandle(h);
    EXPECT_EQ(Order(list_), order) << int(refuse);
    for (int16_t i : Order(list_)) {
      EXPECT_EQ(At(i)->kind, kKindRect) << int(refuse);
      EXPECT_TRUE(At(i)->flags & kObjSelected) << int(refuse);
    }
    EXPECT_EQ(pwml_AllocatedHandleCount(), handles) << int(refuse);
    if (refuse == Refuse::kRecord) {
      // The test's full list goes for a new one.
      WindowRecordOf(GetPortWindowRecord(port_))->objectList = 0;
      // The window's reference is cleared first, so the window never names a disposed list; the
      // new list is entered once it exists.
      DisposeObjectList(list_, nullptr);
      ASSERT_EQ(NewObjectList(&list_), 1);
      WindowRecordOf(GetPortWindowRecord(port_))->objectList = pwbytes::ToSlot(list_);
    }
  }
}

TEST_F(GroupObjects, AGroupDrawsAndIsHitThroughItsMembers) {
  // The two rectangles leave the columns from 120 to 200 empty inside the group's bounds. That gap
  // tells drawing and hitting through the members from using the group's own rectangle.
  const int16_t red = Select(AddShape(kKindRect, RectObjectProc, Px(20, 20, 100, 120), kRed, kNone, 0));
  Select(AddShape(kKindRect, RectObjectProc, Px(20, 200, 100, 300), kBlue, kNone, 0));
  (void)red;
  const int16_t g = Group();
  ASSERT_GE(g, 0);
  At(g)->flags &= ~kObjSelected;
  image_.fill(Qt::white);
  EXPECT_EQ(DrawObjectList(port_, list_), 1);
  // With two arguments At reads a pixel, x first, while Px and PxPt take the vertical value first.
  // The pixel (70, 60) is therefore the same spot as PxPt(60, 70) below.
  EXPECT_EQ(At(70, 60), QColor(255, 0, 0));
  EXPECT_EQ(At(250, 60), QColor(0, 0, 255));
  EXPECT_EQ(At(160, 60), QColor(255, 255, 255));
  const struct {
    LPoint at;
    bool hit;
  } cases[] = {{pwtest::PxPt(60, 70), true}, {pwtest::PxPt(60, 250), true}, {pwtest::PxPt(60, 160), false},
               {pwtest::PxPt(150, 70), false}};
  for (const auto& c : cases) {
    // Asked twice, through the list search and then by the message itself, so a miss by the search
    // alone can be told from a wrong answer of the procedure.
    EXPECT_EQ(FindObjectAt(port_, list_, c.at), c.hit ? g : -1) << c.at.v << "," << c.at.h;
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = g;
    e.record = At(g);
    e.proc = GroupObjectProc;
    SetElementPoint(&e, c.at);
    EXPECT_EQ(GroupObjectProc(kObjMsgFindHit, port_, &e), c.hit ? 1 : 0);
  }
}

// Every member moves by the offset, a locked one too, and the group stays their union.
TEST_F(GroupObjects, MovingAGroupMovesEveryMember) {
  Handle members = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  Rect(LRect{0, 0, 1000, 1000}, members);
  const int16_t locked = Rect(LRect{2000, 3000, 2500, 4000}, members);
  ObjectRecordAt(members, locked)->flags |= kObjLocked;
  const int16_t g = GroupOf(members);
  const std::vector<LRect> before = MemberBounds(members);
  // The two offsets differ, so an exchange of the axes inside the move would show.
  MoveObjectBy(port_, list_, g, 256, 512);
  const std::vector<LRect> after = MemberBounds(Members(g));
  ASSERT_EQ(after.size(), before.size());
  LRect united{};
  for (size_t k = 0; k < after.size(); ++k) {
    LRect moved = before[k];
    OffsetLRect(&moved, 256, 512);
    EXPECT_TRUE(Same(after[k], moved)) << "member " << k;
    // Seeded with the first member, so the result does not depend on how UnionLRect treats an
    // empty rectangle.
    if (k == 0) united = after[k]; else UnionLRect(&after[k], &united);
  }
  EXPECT_TRUE(Same(At(g)->bounds, united));
  EXPECT_TRUE(Same(At(g)->geometry, united));
}

// Shown as a rectangle while tracked, the group is resized through 74 down to the members of a
// group inside it, and keeps its own procedure.
TEST_F(GroupObjects, ResizingAGroupScalesTheMembersOfAGroupInsideIt) {
  Handle inner = nullptr, outer = nullptr;
  ASSERT_EQ(NewObjectList(&inner), 1);
  ASSERT_EQ(NewObjectList(&outer), 1);
  Rect(LRect{0, 0, 500, 500}, inner);
  Rect(LRect{500, 500, 1000, 1000}, inner);
  const int16_t innerGroup = GroupOf(inner);
  // The inner group was made in the page list and has to be selected for the transfer to take it.
  // Afterwards it is a record of outer, and innerGroup is no longer its index.
  At(innerGroup)->flags |= kObjSelected;
  ASSERT_EQ(TransferSelection(port_, list_, outer), 1);
  Rect(LRect{0, 500, 200, 1000}, outer);
  const int16_t g = GroupOf(outer);
  ASSERT_TRUE(Same(At(g)->bounds, LRect{0, 0, 1000, 1000}));

  TrackData td;
  InitTrackData(&td);
  ReshapeBlock block{&td, list_, g, LPoint{1000, 1000}};
  ASSERT_EQ(CallProcIfValid(At(g)->proc, kObjMsgBeginReshape, port_, &block), 1);
  EXPECT_EQ(td.element.proc, ObjectProcId(RectObjectProc));
  EXPECT_TRUE(Same(td.element.geometry, At(g)->bounds));
  // Plays the part of the drag: the tracked rectangle grows from 1000 to 2000 on both axes, so a
  // factor of 2 must reach the members at both levels.
  td.element.geometry = LRect{0, 0, 2000, 2000};
  ASSERT_EQ(CallProcIfValid(At(g)->proc, kObjMsgEndReshape, port_, &block), 1);
  EXPECT_EQ(At(g)->proc, ObjectProcId(GroupObjectProc));
  EXPECT_TRUE(Same(At(g)->bounds, LRect{0, 0, 2000, 2000}));
  EXPECT_TRUE(Same(At(g)->geometry, LRect{0, 0, 2000, 2000}));

  const std::vector<int16_t> order = Order(Members(g));
  ASSERT_EQ(order.size(), 2u);
  const ObjectRecord* nested = ObjectRecordAt(Members(g), order[0]);
  ASSERT_EQ(nested->kind, kKindGroup);
  EXPECT_TRUE(Same(nested->bounds, LRect{0, 0, 2000, 2000}));
  // The nested group's list is read again from its record, and its two squares keep their order:
  // 500 becomes 1000, and 1000 becomes 2000.
  const std::vector<LRect> scaled = MemberBounds(pwbytes::FromSlot<char*>(nested->data));
  ASSERT_EQ(scaled.size(), 2u);
  EXPECT_TRUE(Same(scaled[0], LRect{0, 0, 1000, 1000}));
  EXPECT_TRUE(Same(scaled[1], LRect{1000, 1000, 2000, 2000}));
  EXPECT_TRUE(Same(ObjectRecordAt(Members(g), order[1])->bounds, LRect{0, 1000, 400, 2000}));

  // Rescaled from 144 dpi, the group and its members are halved.
  TrackData rescale;
  InitTrackData(&rescale);
  // The resolution travels in the vertical part of the block's point. Going from 144 to 72 is a
  // factor of one half, which takes 2000 back to 1000.
  ReshapeBlock at144{&rescale, list_, g, LPoint{144, 0}};
  ASSERT_EQ(CallProcIfValid(At(g)->proc, kObjMsgRescale, port_, &at144), 1);
  EXPECT_TRUE(Same(At(g)->bounds, LRect{0, 0, 1000, 1000}));
  EXPECT_TRUE(Same(ObjectRecordAt(Members(g), order[1])->bounds, LRect{0, 500, 200, 1000}));
  const std::vector<LRect> halved =
      MemberBounds(pwbytes::FromSlot<char*>(ObjectRecordAt(Members(g), order[0])->data));
  EXPECT_TRUE(Same(halved[1], LRect{500, 500, 1000, 1000}));
}

TEST_F(GroupObjects, DeletingAGroupFreesEveryMemberOnce) {
  pwtest::ScopedHeapScramble scramble;
  // Counted before the member list is made, so the final comparison covers that list and the three
  // data blocks, four handles in all.
  const int32_t before = pwml_AllocatedHandleCount();
  Handle members = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  for (int k = 0; k < 3; ++k) {
    const int16_t m = Rect(LRect{k * 1000, 0, k * 1000 + 500, 500}, members);
    // The assignment evaluates its right side first, so the record's address is taken after the
    // allocation. A pointer taken earlier could be stale if the allocation moved the list.
    ObjectRecordAt(members, m)->data = pwbytes::ToSlot(pwml_NewHandleClear(16));
  }
  const int16_t g = GroupOf(members);
  EXPECT_EQ(SendObjectMessage(port_, list_, g, kObjMsgDelete), 1);
  EXPECT_EQ(At(g)->kind, kKindFreeSlot);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  EXPECT_TRUE(pwml_IsHeapValid());
}

TEST_F(GroupObjects, AStyleChangeReachesEveryMemberButALockedOne) {
  Handle members = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  // The tops 0, 1000 and 2000 serve as names for the members in gStyled.
  for (int k = 0; k < 3; ++k) {
    const int16_t m = Rect(LRect{k * 1000, 0, k * 1000 + 500, 500}, members);
    ObjectRecordAt(members, m)->proc = ObjectProcId(StyleNotingProc);
    if (k == 1) ObjectRecordAt(members, m)->flags |= kObjLocked;
  }
  const int16_t g = GroupOf(members);
  AttributeChangeBlock b{};
  b.record = At(g);
  b.mask = 0x1;
  b.block[4] = 1;  // bold
  EXPECT_EQ(GroupObjectProc(kObjMsgSetTextStyle, port_, &b), 1);
  // The top 1000 is absent because the middle member is locked.
  EXPECT_EQ(gStyled, (std::vector<int32_t>{0, 2000}));
  // The group points the block at one member after another, so it has to put its own record back
  // for a caller that goes on using the block.
  EXPECT_EQ(b.record, At(g)) << "the block names the group again";
}

}  // namespace

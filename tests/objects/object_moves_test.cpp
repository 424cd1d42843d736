// Moving, aligning, ordering, ungrouping, transferring and turning the objects of a page, and
// growing its page grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utilities.h"
#include "model/canvas.h"
#include "objects/object_moves.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "tests/objects/selection_fixture.h"

namespace {

using pwtest::PageFixture;

// Lengths here are in units of 1/256 point, so an inch is 72 * 256 = 18432 units.
constexpr int32_t kInch = 72 * 256;
constexpr int32_t kLetterHeight = 11 * kInch;
// Eight and a half inches, 156672 units. The multiplication comes first on purpose: 17 / 2 alone
// would be cut to 8 in integer arithmetic.
constexpr int32_t kLetterWidth = kInch * 17 / 2;

// Compares edge by edge. A failed EXPECT_TRUE on the result shows no values, which is why many
// checks add Text() to their message.
bool Same(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
// Writes the edges as top, left, bottom, right, the order of the LRect initialisers in the tests,
// so that a failure can be compared with the expected rectangle directly.
std::string Text(const LRect& r) {
  return "(" + std::to_string(r.top) + ", " + std::to_string(r.left) + ", " + std::to_string(r.bottom) + ", " +
         std::to_string(r.right) + ")";
}

// A letter-size page with helpers that build a selection by writing flags and counts straight into
// the records, without going through the selection code. The tests therefore have to set up
// whatever state the tested call reads.
class ObjectMoves : public PageFixture {
 protected:
  // Tests that loop over cases call TearDown and SetUp themselves to get a fresh page, so both
  // must be able to run several times within one test.
  void SetUp() override {
    PageFixture::SetUp();
    WindowRecord* w = Record();
    w->pageHeight = kLetterHeight;
    w->pageWidth = kLetterWidth;
  }
  // The chart updater and the rotation services are set through global functions, not kept in the
  // fixture, so they are emptied here or they would reach into the next test. A test that calls
  // TearDown in a loop has to install its services again afterwards.
  void TearDown() override {
    SetChartInfoUpdater(nullptr);
    SetRotationTextServices(RotationTextServices{});
    PageFixture::TearDown();
  }
  // Sets only the object's own flag. The selection's one/several marks stay as they were; a test
  // whose call depends on them also needs SetSelectionCounts.
  int16_t AddSelected(LRect b, Handle list = nullptr) {
    const int16_t i = Add(b, kKindRect, RectObjectProc, list);
    At(i, list)->flags |= kObjSelected;
    return i;
  }
  // At most one of the two marks is set: 1 gives oneSelected, 2 or more gives severalSelected, and
  // 0 clears both.
  void SetSelectionCounts(int16_t selected) {
    Selection()->oneSelected = selected == 1;
    Selection()->severalSelected = selected > 1;
  }
  // The list's indices from back to front.
  std::vector<int16_t> Order(Handle list = nullptr) {
    Handle l = list ? list : list_;
    std::vector<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(l);
    // A negative index ends the chain. The limit of 100 makes a list whose links were joined into
    // a ring fail the comparison instead of looping for ever.
    for (int16_t i = h->head; i >= 0 && out.size() < 100; i = ObjectRecordAt(l, i)->next) out.push_back(i);
    return out;
  }
  // Leaves the list only n free records and no room to grow: the next allocations after those fail.
  void LeaveFreeRecords(Handle list, int n) {
    // Call it after the list has the objects the test wants, since what it leaves is all that
    // later additions can use.
    ObjectListHeader* h = ObjectListHeaderOf(list);
    // The amount brings the capacity to kObjectListMaxCapacity + 1, whatever it was before. A
    // failed assertion here leaves only this helper, not the test that called it.
    ASSERT_EQ(GrowObjectList(list, int16_t(kObjectListMaxCapacity + 1 - h->capacity)), 1);
    // Growing can move the memory behind the handle, so the header is looked up again; the pointer
    // taken before the call may be stale.
    h = ObjectListHeaderOf(list);
    ObjectRecord* r = ObjectRecordsOf(list);
    int16_t i = h->freeHead;
    // Takes n - 1 steps along the free chain and cuts it there. With n = 2 it stops at the second
    // free record, whose next becomes -1, so two allocations succeed and the third finds nothing.
    // n must be at least 1: with 0 the loop does not run and one record still stays free.
    for (int k = 1; k < n; ++k) i = r[i].next;
    r[i].next = -1;
  }
};

// ---- aligning ----

TEST_F(ObjectMoves, AlignmentOfTwoObjectsToTheirCommonBounds) {
  // The common bounds are top 2560, left 2560, bottom 12800, right 10240. Their centre across is
  // (2560 + 10240) / 2 = 6400, so objects 5120 wide start at 3840; the centre down is 7680, so
  // objects 2560 high start at 6400.
  const LRect a{2560, 2560, 5120, 7680}, b{10240, 5120, 12800, 10240};
  struct Case {
    const char* name;
    int16_t flags;
    LRect a, b;
  };
  // The two axes are independent: left with bottom applies both. Of two flags on the same axis one
  // wins: left over right, centre over right, top over bottom. A and B have the same size, so left
  // with bottom puts them on the same rectangle.
  const Case cases[] = {
      {"left", kAlignLeft, a, {10240, 2560, 12800, 7680}},
      {"centre across", kAlignCentreH, {2560, 3840, 5120, 8960}, {10240, 3840, 12800, 8960}},
      {"right", kAlignRight, {2560, 5120, 5120, 10240}, b},
      {"top", kAlignTop, a, {2560, 5120, 5120, 10240}},
      {"centre down", kAlignCentreV, {6400, 2560, 8960, 7680}, {6400, 5120, 8960, 10240}},
      {"bottom", kAlignBottom, {10240, 2560, 12800, 7680}, b},
      {"left and right: left only", kAlignLeft | kAlignRight, a, {10240, 2560, 12800, 7680}},
      {"centre and right: centre only", kAlignCentreH | kAlignRight, {2560, 3840, 5120, 8960},
       {10240, 3840, 12800, 8960}},
      {"left and bottom", kAlignLeft | kAlignBottom, {10240, 2560, 12800, 7680}, {10240, 2560, 12800, 7680}},
      {"top and bottom: top only", kAlignTop | kAlignBottom, a, {2560, 5120, 5120, 10240}},
  };
  for (const Case& c : cases) {
    // The framework has already run SetUp once and will run TearDown once at the end, so tearing
    // down first keeps the pairs balanced.
    TearDown();
    SetUp();
    const int16_t ia = AddSelected(a), ib = AddSelected(b);
    // Two or more selected makes the selection's own bounds the reference; the next test sets 1
    // and gets the page.
    SetSelectionCounts(2);
    AlignSelectedObjects(port_, c.flags);
    EXPECT_TRUE(Same(At(ia)->bounds, c.a)) << c.name << ": A " << Text(At(ia)->bounds);
    EXPECT_TRUE(Same(At(ib)->bounds, c.b)) << c.name << ": B " << Text(At(ib)->bounds);
  }
}

TEST_F(ObjectMoves, OneObjectAlignsToThePageAndLockedOnesStay) {
  // The object is 2560 high and 5120 wide. Against the right edge its left becomes 156672 - 5120 =
  // 151552; in the centre of the page its top is (202752 - 2560) / 2 = 100096 and its left (156672
  // - 5120) / 2 = 75776.
  const LRect start{5120, 5120, 7680, 10240};
  struct Case {
    const char* name;
    int16_t flags;
    LRect moved;
  };
  const Case cases[] = {
      {"left edge", kAlignLeft, {5120, 0, 7680, 5120}},
      {"right edge", kAlignRight, {5120, kLetterWidth - 5120, 7680, kLetterWidth}},
      {"bottom edge", kAlignBottom, {kLetterHeight - 2560, 5120, kLetterHeight, 10240}},
      {"centre of the page", kAlignCentreH | kAlignCentreV,
       {(kLetterHeight - 2560) / 2, (kLetterWidth - 5120) / 2, (kLetterHeight - 2560) / 2 + 2560,
        (kLetterWidth - 5120) / 2 + 5120}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    const int16_t i = AddSelected(start);
    const int16_t locked = AddSelected(LRect{40000, 40000, 42560, 45120});
    At(locked)->flags |= kObjLocked;
    // The locked object carries the selected flag too, but the count is given as 1 so that the
    // page is the reference.
    SetSelectionCounts(1);
    AlignSelectedObjects(port_, c.flags);
    EXPECT_TRUE(Same(At(i)->bounds, c.moved)) << c.name << ": " << Text(At(i)->bounds);
    EXPECT_TRUE(Same(At(locked)->bounds, LRect{40000, 40000, 42560, 45120})) << c.name;
  }
}

// Runs the same pair, one locked and one free, through each operation. The free one has to change
// in every case, otherwise a call that did nothing at all would pass.
TEST_F(ObjectMoves, LockedObjectsNeverMove) {
  const LRect fixed{2560, 2560, 5120, 5120};
  // Not square on purpose: a quarter turn about its own centre would leave a square with the same
  // bounds, and the turn case could not tell that it had moved.
  const LRect free{10240, 10240, 12800, 15360};
  struct Case {
    const char* name;
    void (*run)(GrafPtr port, Handle list);
  };
  // In the align case the free object is already aligned with its own edges, so it moves only
  // because the reference is something wider than itself. The turn cases differ in the pivot: none
  // given, or the rectangle passed in.
  const Case cases[] = {
      {"move by", [](GrafPtr port, Handle list) { MoveSelectionBy(port, list, 1, 2560, 2560); }},
      {"move to", [](GrafPtr port, Handle list) { TrackMoveSelection(port, list, 1, 0, 0); }},
      {"align", [](GrafPtr port, Handle) { AlignSelectedObjects(port, kAlignLeft | kAlignTop); }},
      {"turn", [](GrafPtr port, Handle list) { RotateSelection(port, list, 0, nullptr); }},
      {"turn all about a rectangle",
       [](GrafPtr port, Handle list) {
         const LRect about{0, 0, 25600, 25600};
         RotateSelection(port, list, 1, &about);
       }},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    const int16_t locked = AddSelected(fixed);
    At(locked)->flags |= kObjLocked;
    const int16_t moving = AddSelected(free);
    SetSelectionCounts(2);
    c.run(port_, list_);
    EXPECT_TRUE(Same(At(locked)->bounds, fixed)) << c.name;
    EXPECT_FALSE(Same(At(moving)->bounds, free)) << c.name << ": the unlocked one moves";
  }
}

TEST_F(ObjectMoves, MovesGoByTheSelectionsTopLeft) {
  const int16_t a = AddSelected(LRect{2560, 5120, 5120, 7680});
  const int16_t b = AddSelected(LRect{7680, 2560, 10240, 5120});
  const int16_t other = Add(LRect{0, 0, 256, 256});
  // The target is the top left of the selection's common bounds, given down first and then across.
  // These bounds start at (2560, 2560), a corner that neither object has, so both move by 23040
  // down and 48640 across and keep their distance from each other.
  TrackMoveSelection(port_, list_, 1, 25600, 51200);
  EXPECT_TRUE(Same(At(a)->bounds, LRect{25600, 53760, 28160, 56320}));
  EXPECT_TRUE(Same(At(b)->bounds, LRect{30720, 51200, 33280, 53760}));
  EXPECT_TRUE(Same(At(other)->bounds, LRect{0, 0, 256, 256}));
  // The third argument chooses between the selected objects (1) and the whole list (0). The
  // distances are again down, then across.
  MoveSelectionBy(port_, list_, 0, -256, 512);
  EXPECT_TRUE(Same(At(other)->bounds, LRect{-256, 512, 0, 768})) << "all objects when not selected only";
  // This call takes its distances the other way round, across first and then down: 100 goes to
  // left and right, 200 to top and bottom. The start values 25344 and 54272 are the result of the
  // two moves above.
  MoveObjectBy(port_, list_, a, 100, 200);
  EXPECT_TRUE(Same(At(a)->bounds, LRect{25344 + 200, 54272 + 100, 27904 + 200, 56832 + 100}));
}

// An object of kind 120 is selected and not locked, yet stays where it is until the window's
// procedure is the one of the layout template window.
TEST_F(ObjectMoves, LayoutObjectsMoveOnlyInTheLayoutTemplateWindow) {
  const int16_t layout = Add(LRect{0, 0, 2560, 2560}, 120, RectObjectProc);
  At(layout)->flags |= kObjSelected;
  MoveSelectionBy(port_, list_, 1, 2560, 2560);
  EXPECT_TRUE(Same(At(layout)->bounds, LRect{0, 0, 2560, 2560}));
  Record()->windowProc = WindowProcId(LayoutTemplateWindowProc);
  // The object ends exactly one step from its start, so the refused call before left no distance
  // behind to be added later.
  MoveSelectionBy(port_, list_, 1, 2560, 2560);
  EXPECT_TRUE(Same(At(layout)->bounds, LRect{2560, 2560, 5120, 5120}));
}

// The allowed area is the page grid less a margin of 2560 units, ten points, on its sides. A
// selection wholly outside is brought to the nearest edge with its size kept; one that overlaps
// the area is left alone.
TEST_F(ObjectMoves, KeepingTheSelectionOnThePage) {
  // One page each way, so the far edges are those of a single letter page: 156672 - 2560 = 154112
  // across and 202752 - 2560 = 200192 down.
  Record()->pagesDown = 1;
  Record()->pagesAcross = 1;
  const int32_t right = kLetterWidth - 2560, bottom = kLetterHeight - 2560;
  struct Case {
    const char* name;
    LRect start, kept;
  };
  // The axes are handled separately, so the object below and left is corrected in both. In the
  // touching case the right edge at 2561 is one unit past the margin at 2560, which is enough for
  // it to stay although most of it lies outside.
  const Case cases[] = {
      {"left of the page", {5120, -10240, 7680, -5120}, {5120, 2560, 7680, 7680}},
      {"above the page", {-10240, 5120, -7680, 7680}, {2560, 5120, 5120, 7680}},
      {"right of the page", {5120, right + 100, 7680, right + 5220}, {5120, right - 5120, 7680, right}},
      {"below and left", {bottom + 10, -3000, bottom + 2570, -1000}, {bottom - 2560, 2560, bottom, 4560}},
      {"touching the area stays", {5120, -1000, 7680, 2561}, {5120, -1000, 7680, 2561}},
      {"inside stays", {5120, 5120, 7680, 7680}, {5120, 5120, 7680, 7680}},
  };
  for (const Case& c : cases) {
    const int16_t i = AddSelected(c.start);
    const int16_t unselected = Add(LRect{-20000, -20000, -19000, -19000});
    KeepSelectionOnPage(port_);
    EXPECT_TRUE(Same(At(i)->bounds, c.kept)) << c.name << ": " << Text(At(i)->bounds);
    EXPECT_EQ(At(unselected)->bounds.top, -20000) << c.name;
    // The cases share one page here, so both records are freed; a selected object left over would
    // become part of the next case's selection.
    FreeObjectRecord(list_, i);
    FreeObjectRecord(list_, unselected);
  }
}

// The ruler flags are cleared, so snapping is off when the call starts. The selection must snap
// all the same, and the flag byte must read 0 again afterwards.
TEST_F(ObjectMoves, SnappingTheSelectionToTheGridForcesSnapsAndPutsTheSettingsBack) {
  WindowRecord* w = Record();
  // The step of 18 points is held twice in the record, as an integer and as a floating-point
  // number, and the two are kept equal.
  w->gridStepH = w->gridStepV = 4608;
  w->gridStepHF = w->gridStepVF = 4608.0;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(w);
  bytes[kRulerFlagsOffset] = 0;
  // Neither 4000 nor 5000 is a multiple of 4608, so an object that was not snapped fails both
  // checks. The test does not fix which grid line is chosen, only that top and left are on one.
  const int16_t a = AddSelected(LRect{4000, 5000, 9000, 13000});
  const int16_t b = Add(LRect{4000, 5000, 9000, 13000});
  AlignSelectedObjects(port_, kAlignToGrid);
  EXPECT_EQ(At(a)->bounds.top % 4608, 0) << Text(At(a)->bounds);
  EXPECT_EQ(At(a)->bounds.left % 4608, 0) << Text(At(a)->bounds);
  EXPECT_TRUE(Same(At(b)->bounds, LRect{4000, 5000, 9000, 13000})) << "only the selection";
  EXPECT_EQ(reinterpret_cast<uint8_t*>(Record())[kRulerFlagsOffset], 0);
}

// ---- drawing order ----

TEST_F(ObjectMoves, DrawingOrderChanges) {
  struct Case {
    const char* name;
    // Positions among the four objects, not record indices; they are turned into indices through
    // index[] below.
    std::vector<int> selected;  // of A, B, C, D (0..3), back to front
    void (*run)(GrafPtr port);
    std::vector<int> order;
  };
  // Selected neighbours move as one run: A and B both pass C and keep their order, where swapping
  // A with B first would only reverse them. A run already at the end it moves towards stays as it
  // is. Objects that are apart pass one neighbour each, so A B C D with A and C selected becomes B
  // A D C.
  const Case cases[] = {
      {"two to the front keep their order", {0, 1}, [](GrafPtr p) { BringSelectionToFront(p, 1); }, {2, 3, 0, 1}},
      {"two to the back keep their order", {2, 3}, [](GrafPtr p) { BringSelectionToFront(p, 0); }, {2, 3, 0, 1}},
      {"the front one to the front stays", {3}, [](GrafPtr p) { BringSelectionToFront(p, 1); }, {0, 1, 2, 3}},
      {"one step back", {1}, [](GrafPtr p) { MoveSelectionOneStep(p, 0); }, {1, 0, 2, 3}},
      {"one step forward", {1}, [](GrafPtr p) { MoveSelectionOneStep(p, 1); }, {0, 2, 1, 3}},
      {"the back one steps no further back", {0}, [](GrafPtr p) { MoveSelectionOneStep(p, 0); }, {0, 1, 2, 3}},
      {"neighbours step forward together", {0, 1}, [](GrafPtr p) { MoveSelectionOneStep(p, 1); }, {2, 0, 1, 3}},
      {"neighbours step back together", {2, 3}, [](GrafPtr p) { MoveSelectionOneStep(p, 0); }, {0, 2, 3, 1}},
      {"a run at the front stays", {2, 3}, [](GrafPtr p) { MoveSelectionOneStep(p, 1); }, {0, 1, 2, 3}},
      {"apart, each one step", {0, 2}, [](GrafPtr p) { MoveSelectionOneStep(p, 1); }, {1, 0, 3, 2}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    int16_t index[4];
    for (int k = 0; k < 4; ++k) index[k] = Add(LRect{k * 256, 0, k * 256 + 256, 256});
    for (int k : c.selected) At(index[k])->flags |= kObjSelected;
    c.run(port_);
    std::vector<int16_t> expected;
    // The expected order is built from what Add returned, so the test does not depend on which
    // records the list hands out.
    for (int k : c.order) expected.push_back(index[k]);
    EXPECT_EQ(Order(), expected) << c.name;
  }
}

// The second change works on links the first one has rewritten: A B C becomes C A B, and with only
// B still selected one step back gives C B A.
TEST_F(ObjectMoves, FrontAndOneStepBackInTurn) {
  const int16_t a = Add(LRect{0, 0, 256, 256}), b = Add(LRect{0, 0, 256, 256}), c = Add(LRect{0, 0, 256, 256});
  At(a)->flags |= kObjSelected;
  At(b)->flags |= kObjSelected;
  BringSelectionToFront(port_, 1);
  EXPECT_EQ(Order(), (std::vector<int16_t>{c, a, b}));
  At(a)->flags &= ~kObjSelected;
  MoveSelectionOneStep(port_, 0);
  EXPECT_EQ(Order(), (std::vector<int16_t>{c, b, a}));
}

// ---- ungrouping and transfers ----

class Ungrouping : public ObjectMoves {
 protected:
  // A selected group of three rectangles, each with a data handle of its own, in front of one
  // other object.
  int16_t AddGroup() {
    // Added before the group, so it is behind it and must still be first in the order after
    // ungrouping.
    back_ = Add(LRect{0, 0, 256, 256});
    Handle members = nullptr;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(NewObjectList(&members), 1);
    for (int k = 0; k < 3; ++k) {
      const int16_t m = Add(LRect{k * 2560, 0, k * 2560 + 2560, 2560}, kKindRect, RectObjectProc, members);
      // A handle for each member lets the tests follow ownership: a copy must carry this very
      // handle, not a duplicate of it.
      Handle data = pwml_NewHandleClear(8);
      data_.push_back(data);
      ObjectRecordAt(members, m)->data = pwbytes::ToSlot(data);
    }
    const int16_t g = SetObjectKindAndProc(port_, list_, kKindGroup, ObjectProcId(GroupObjectProc));
    ObjectRecord* r = At(g);
    // The members lie below one another at tops 0, 2560 and 5120, so together they reach down to
    // 7680.
    r->bounds = r->geometry = LRect{0, 0, 7680, 2560};
    // The group's data slot holds the handle of the member list, and kObjHasSubList marks it as
    // such. From here on the list belongs to the group.
    r->data = pwbytes::ToSlot(members);
    r->flags |= kObjSelected | kObjHasSubList;
    return g;
  }
  std::vector<Handle> data_;
  int16_t back_ = -1;
};

TEST_F(Ungrouping, AGroupOfThreeLeavesThreeSelectedObjectsAtTheFront) {
  const int16_t g = AddGroup();
  SetSelectionCounts(1);
  UngroupSelection(port_);
  const std::vector<int16_t> order = Order();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], back_);
  for (int k = 1; k < 4; ++k) {
    const ObjectRecord* r = At(order[size_t(k)]);
    EXPECT_EQ(r->kind, kKindRect);
    EXPECT_TRUE(r->flags & kObjSelected);
    // The copies start at position 1, behind which is only the other object, so position k is
    // compared with member k - 1.
    EXPECT_EQ(pwbytes::FromSlot<char*>(r->data), data_[size_t(k - 1)]) << "the copies own the data, in order";
  }
  EXPECT_EQ(At(g)->kind, kKindFreeSlot);
  // One selected group has become three selected objects, so the marks have to change from one to
  // several.
  EXPECT_EQ(Selection()->severalSelected, 1);
  EXPECT_EQ(Selection()->oneSelected, 0);
}

// Room for two copies of the three members: the two come out on the page, the group keeps the
// third, and no data handle has two owners.
TEST_F(Ungrouping, AFailedAllocationKeepsTheCopiesMadeAndTheGroupWithTheRest) {
  // Taken before the group exists. AddGroup adds four handles, the member list and three data
  // handles, which must be gone again at the end.
  const int32_t before = pwml_AllocatedHandleCount();
  const int16_t g = AddGroup();
  Handle members = pwbytes::FromSlot<char*>(At(g)->data);
  // Done after AddGroup, which itself takes records from the page's list.
  LeaveFreeRecords(list_, 2);
  EXPECT_EQ(UngroupObject(port_, g), 0);
  const std::vector<int16_t> order = Order();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], back_);
  // The group keeps its place in the order and its member list; the two copies are in front of it.
  EXPECT_EQ(order[1], g);
  EXPECT_EQ(At(g)->kind, kKindGroup);
  EXPECT_EQ(pwbytes::FromSlot<char*>(At(g)->data), members);
  for (int k = 0; k < 2; ++k) {
    const ObjectRecord* r = At(order[size_t(k + 2)]);
    EXPECT_EQ(r->kind, kKindRect);
    EXPECT_TRUE(r->flags & kObjSelected);
    EXPECT_EQ(pwbytes::FromSlot<char*>(r->data), data_[size_t(k)]) << "copy " << k;
  }
  // The member not copied, alone in the group, which now bounds it alone.
  ASSERT_EQ(CountObjects(members, false), 1);
  const ObjectRecord* rest = ObjectRecordAt(members, ObjectListHeaderOf(members)->head);
  EXPECT_EQ(pwbytes::FromSlot<char*>(rest->data), data_[2]);
  // The top is the telling edge: the group began at 0, while the member left over begins lower.
  EXPECT_EQ(At(g)->bounds.top, rest->bounds.top);
  EXPECT_EQ(At(g)->bounds.bottom, rest->bounds.bottom);
  for (Handle h : data_) EXPECT_TRUE(pwml_IsHandleValid(h));
  // Disposing of the page frees every handle made here once.
  WindowRecord* w = Record();
  // The window gives up the list before it is disposed of, so that its record never holds a dead
  // handle. A new empty list then takes its place for the fixture's TearDown, which also makes the
  // handle count comparable with the one taken at the start.
  w->objectList = 0;
  DisposeObjectList(port_, list_, 1);
  ASSERT_EQ(NewObjectList(&list_), 1);
  Record()->objectList = pwbytes::ToSlot(list_);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  EXPECT_TRUE(pwml_IsHeapValid());
}

TEST_F(ObjectMoves, TransferMovesTheSelectionIntoTheTarget) {
  Handle target = nullptr;
  ASSERT_EQ(NewObjectList(&target), 1);
  const int16_t a = AddSelected(LRect{0, 0, 256, 256});
  const int16_t b = Add(LRect{256, 0, 512, 256});
  const int16_t c = AddSelected(LRect{512, 0, 768, 256});
  Handle da = pwml_NewHandleClear(4);
  At(a)->data = pwbytes::ToSlot(da);
  // The selected objects come out in their old order, and the data handle itself changes owner;
  // the source records become free slots.
  EXPECT_EQ(TransferSelection(port_, list_, target), 1);
  EXPECT_EQ(Order(), (std::vector<int16_t>{b}));
  const std::vector<int16_t> moved = Order(target);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(ObjectRecordAt(target, moved[0])->bounds.top, 0);
  EXPECT_EQ(ObjectRecordAt(target, moved[1])->bounds.top, 512);
  EXPECT_EQ(pwbytes::FromSlot<char*>(ObjectRecordAt(target, moved[0])->data), da);
  EXPECT_EQ(At(a)->kind, kKindFreeSlot);
  EXPECT_EQ(At(c)->kind, kKindFreeSlot);
  // The target belongs to no window, so the test disposes of it. The last argument 1 takes the
  // objects' data along, as the handle count in the ungrouping test shows.
  DisposeObjectList(nullptr, target, 1);
}

TEST_F(ObjectMoves, AFailedTransferLeavesBothListsAsTheyWere) {
  Handle target = nullptr;
  ASSERT_EQ(NewObjectList(&target), 1);
  const int16_t keep = Add(LRect{0, 0, 256, 256}, kKindRect, RectObjectProc, target);
  // One record for two objects: the first fits and the second does not, so a transfer that fails
  // halfway has to take the first one back out.
  LeaveFreeRecords(target, 1);
  const int16_t a = AddSelected(LRect{0, 0, 256, 256});
  const int16_t c = AddSelected(LRect{512, 0, 768, 256});
  Handle da = pwml_NewHandleClear(4);
  At(a)->data = pwbytes::ToSlot(da);
  // Counted after the setup, so an equal count afterwards means that the failed transfer neither
  // kept a new handle nor lost one.
  const int32_t handles = pwml_AllocatedHandleCount();
  EXPECT_EQ(TransferSelection(port_, list_, target), 0);
  EXPECT_EQ(Order(), (std::vector<int16_t>{a, c}));
  EXPECT_EQ(Order(target), (std::vector<int16_t>{keep}));
  EXPECT_EQ(pwbytes::FromSlot<char*>(At(a)->data), da);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  DisposeObjectList(nullptr, target, 1);
}

// ---- turning ----

std::vector<int16_t> gTurns;
// Stands in for a text element. It notes the turn code it is sent and reports success; other
// messages go to the rectangle's procedure, so the object otherwise behaves like a rectangle. The
// results go into a global because an object procedure is a plain function without a context.
int16_t TextLikeProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgRotate) {
    gTurns.push_back(static_cast<ElementData*>(data)->word);
    return 1;
  }
  return RectObjectProc(message, port, data);
}
// Read by the storedTextAngle service, a lambda that cannot capture the case's value.
int32_t gStoredAngle = 0;

TEST_F(ObjectMoves, TurningToTheTextsOwnOrientation) {
  RotationTextServices services;
  services.isTextElementProc = [](ObjectProc proc) { return proc == TextLikeProc; };
  services.storedTextAngle = [](const ObjectRecord*) { return gStoredAngle; };
  SetRotationTextServices(services);
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t stored;
    int16_t code;
  };
  // The code is 100 plus the angle: a quarter gives 190, a half 280, three quarters 370, and a
  // stored angle of 45 gives 145. The stored angle counts only with bit 0x40 set and 0x02 clear;
  // 400 and -1 are out of range and fall back to 100, no turn.
  const Case cases[] = {
      {"a quarter", 0x40000, 0, 190},         {"three quarters", 0x80000, 0, 370},
      {"a half", 0xC0000, 0, 280},            {"none", 0, 0, 100},
      {"frame bits both: none", 0x42, 33, 100}, {"a turned frame", 0x40, 45, 145},
      {"a stored angle out of range", 0x40, 400, 100}, {"no stored angle", 0x40, -1, 100},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // TearDown has just emptied the services, so they are installed again for this case.
    SetRotationTextServices(services);
    gTurns.clear();
    gStoredAngle = c.stored;
    const int16_t other = Add(LRect{0, 0, 256, 256}, kKindText, TextLikeProc);
    // The object at the back has three quarters set, which by itself would give 370. Both text
    // elements must nevertheless receive the front one's code.
    At(other)->flags |= kObjSelected | 0x80000;
    const int16_t shape = AddSelected(LRect{0, 0, 256, 256});
    const int16_t front = Add(LRect{0, 0, 256, 256}, kKindText, TextLikeProc);
    At(front)->flags |= kObjSelected | c.flags;
    EXPECT_EQ(RotateSelection(port_, list_, 4, nullptr), 1);
    EXPECT_EQ(gTurns, (std::vector<int16_t>{c.code, c.code})) << c.name << ": the front one sets the code for all";
    EXPECT_EQ(At(shape)->rotation, 0) << c.name << ": only text elements turn";
  }
}

// ---- the page grid ----

class GridCanvas : public pwfake::WindowlessCanvas {
 public:
  // Only notes the request and leaves the window's grid unchanged, so the test sees what was asked
  // for, and a second request would show up as a second pair.
  void SetPageGrid(int16_t down, int16_t across) override { asked.push_back({down, across}); }
  std::vector<std::pair<int16_t, int16_t>> asked;
};

TEST_F(ObjectMoves, GrowingThePageGridToFitARectangle) {
  struct Case {
    const char* name;
    LRect r;
    std::vector<std::pair<int16_t, int16_t>> asked;  // down, across
  };
  // The grid starts at 2 by 2. 30 inches over 8.5 is 3.5 pages, so 4 across; 200 inches would need
  // 24 and is held at 10. An edge exactly on a page boundary counts as reaching the next page:
  // three page heights ask for 4 down. A direction that needs no growth keeps its 2, and when
  // neither does, no request is made.
  const Case cases[] = {
      {"30 inches across", {0, 0, 256, 30 * kInch}, {{2, 4}}},
      {"far beyond 10 pages", {0, 0, 256, 200 * kInch}, {{2, 10}}},
      {"below the pages", {0, 0, 3 * kLetterHeight, 256}, {{4, 2}}},
      {"inside the grid", {0, 0, kLetterHeight, kLetterWidth}, {}},
  };
  for (const Case& c : cases) {
    GridCanvas canvas;
    GrafPtr port = layer_.NewPort();
    layer_.Bind(port, layer_.NewWindow(&canvas));
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    w->pageHeight = kLetterHeight;
    w->pageWidth = kLetterWidth;
    w->pagesDown = w->pagesAcross = 2;
    GrowPagesToFit(port, &c.r);
    EXPECT_EQ(canvas.asked, c.asked) << c.name;
  }
  // Without a page size nothing is asked.
  GridCanvas canvas;
  GrafPtr port = layer_.NewPort();
  layer_.Bind(port, layer_.NewWindow(&canvas));
  // The same rectangle asked for 10 pages above; here the record's page size has not been set.
  const LRect far{0, 0, 256, 200 * kInch};
  GrowPagesToFit(port, &far);
  EXPECT_TRUE(canvas.asked.empty());
}

}  // namespace

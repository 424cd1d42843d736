/*
 * Checks that edits to a page's object list can be undone, redone and undone again. A test
 * arranges objects, calls PrepareObjectUndo with an action code before the edit, makes the edit,
 * then passes the record offered to the window to UndoObjectAction and RedoObjectAction. Results
 * are compared as byte snapshots of the list, as a slot-independent page description, or as single
 * fields. The fixture gets offered records from the messages its fake window layer received, and
 * replaces the chart services with maps reached through one global pointer. Further tests cover
 * codes that are not kept, refused offers, low memory and deletion rules.
 */
#include "objects/object_undo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/memory_reserves.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "model/doc_record.h"
#include "objects/track_data.h"
#include "objects/undo_actions.h"
#include "objects/undo_services.h"
#include "platform/resources/string_table.h"
#include "tests/objects/selection_fixture.h"
#include "tests/support/packed.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"

namespace {

using pwtest::Px;
using Bytes = std::vector<uint8_t>;

Bytes BytesOf(Handle h) {
  // The pointer is good only while the block stays put, so the bytes are copied out at once and
  // callers can compare them after later edits.
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + pwml_GetHandleSize(h));
}

// The list as undo must restore it: the header, every record in use whole, and of a free slot
// what the free list is made of (its stale bytes are no state).
Bytes Snapshot(Handle list) {
  Bytes out = BytesOf(list);
  // Cuts the copy down to the header; the records are then appended one by one, so that free slots
  // can be treated differently.
  out.resize(sizeof(ObjectListHeader));
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = 0; i < h->capacity; ++i) {
    const auto* r = reinterpret_cast<const uint8_t*>(ObjectRecordAt(list, i));
    if (ObjectRecordAt(list, i)->kind != kKindFreeSlot) {
      out.insert(out.end(), r, r + sizeof(ObjectRecord));
    } else {
      // A free slot adds four bytes: its first two and its next link. Two lists with the same free
      // chain therefore compare equal whatever else the freed records still hold.
      out.insert(out.end(), r, r + 2);
      out.insert(out.end(), r + offsetof(ObjectRecord, next), r + offsetof(ObjectRecord, next) + 2);
    }
  }
  return out;
}

// The chart engine as the undo records see it: one frame and one settings store per chart id.
struct FakeCharts {
  std::map<int16_t, LRect> frames;
  std::map<int16_t, Handle> stores;
  std::vector<int16_t> regenerated;
  int16_t layoutRefreshes = 0;
};
// Set in SetUp and reset in TearDown. The service lambdas capture nothing, so this pointer is
// their only way to the running test's charts; calling one outside that span would dereference
// null.
FakeCharts* gCharts = nullptr;

ObjectUndoServices FakeChartServices() {
  ObjectUndoServices s;
  s.getChartFrame = [](GrafPtr, int16_t id, LRect* out) {
    // An unknown id returns false and leaves the output rectangle untouched.
    if (!gCharts->frames.count(id)) return false;
    *out = gCharts->frames[id];
    return true;
  };
  s.setChartFrame = [](GrafPtr, int16_t id, const LRect* frame) { gCharts->frames[id] = *frame; };
  s.refreshChartLayout = [](GrafPtr) { ++gCharts->layoutRefreshes; };
  s.copyChartSettings = [](GrafPtr, int16_t id) -> Handle {
    return gCharts->stores.count(id) ? CopyHandle(gCharts->stores[id]) : nullptr;
  };
  // Swaps handles without copying: the given store goes into the map and the old one goes back to
  // the caller. An id without a store gives back null.
  s.exchangeChartSettings = [](GrafPtr, int16_t id, Handle store) {
    Handle old = gCharts->stores[id];
    gCharts->stores[id] = store;
    return old;
  };
  s.regenerateChartNow = [](GrafPtr, int16_t id) -> int16_t {
    // Keeps the ids in call order, so a test sees both which chart was regenerated and how often.
    gCharts->regenerated.push_back(id);
    return 1;
  };
  // Text goes through the program's own flattening functions, so the text test covers the real
  // conversion both ways.
  s.flattenText = FlattenStyledText;
  s.unflattenText = UnflattenStyledText;
  s.disposeText = DisposeStyledText;
  return s;
}

Handle NewText(const std::string& text) {
  const LRect rects[2] = {Px(0, 0, 20, 80), Px(0, 0, 20, 80)};
  Handle h = NewStyledText(nullptr, rects, nullptr, nullptr);
  SetStyledText(h, text.data(), int32_t(text.size()));
  return h;
}

std::string TextOf(Handle record) {
  Handle text = SlotHandle(RecordOf(record)->text);
  // Takes the whole size of the text's handle, including what is stored after the characters that
  // were set. That is why the tests expect "before " with a space at the end.
  return std::string(*text, size_t(pwml_GetHandleSize(text)));
}

class ObjectUndoTest : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    InitTextContext();
    gCharts = &charts_;
    // The earlier services are kept so that TearDown can put them back; a test may install further
    // replacements without restoring them itself.
    saved_ = SetObjectUndoServices(FakeChartServices());
    layer_.answer = 1;  // the window keeps what it is offered
  }
  void TearDown() override {
    // Kept records are disposed while the fake services are still installed. The messages are
    // cleared only afterwards, because Kept reads the handles from them.
    for (Handle r : Kept()) DisposeToolTracking(r);
    layer_.messages.clear();
    // Drops the window record's reference to a pending undo whose handle may have just been
    // disposed above.
    Record()->toolTracking = 0;
    // Text objects' records go with the text layer's own disposal.
    for (int16_t i = 0; i < ObjectListHeaderOf(list_)->capacity; ++i) {
      // The record is looked up again on each pass, since disposing of a text moves the list and
      // would leave an older pointer stale.
      ObjectRecord* r = At(i);
      if (r->kind == kKindText && r->data) {
        Handle text = SlotHandle(r->data);
        r->data = 0;  // before the disposal, which moves the list
        DisposeStyledText(text);
      }
    }
    // After any number of exchanges the map holds one store for each id, and its partner is in the
    // undo record, so the two disposals do not overlap.
    for (auto& [id, store] : charts_.stores) DisposeHandleChecked(store);
    SetObjectUndoServices(saved_);
    gCharts = nullptr;
    DisposeTextContext();
    PageFixture::TearDown();
  }
  std::vector<Handle> Kept() {
    std::vector<Handle> out;
    // The offered record travels as the message's lParam. The vector follows the order of the
    // offers, which makes the last element the newest record.
    for (const auto& m : layer_.Received(PWM_WINDOWCOMMAND2)) out.push_back(reinterpret_cast<Handle>(m.lParam));
    return out;
  }
  Handle LastKept() {
    const auto kept = Kept();
    return kept.empty() ? nullptr : kept.back();
  }
  // Changes only the flags in the list. Tests that also need the port's selection record brought
  // up to date call UpdateSelectionInfo afterwards.
  void Select(const std::vector<int16_t>& indices) {
    for (int16_t i = 0; i < ObjectListHeaderOf(list_)->capacity; ++i) At(i)->flags &= ~kObjSelected;
    for (int16_t i : indices) At(i)->flags |= kObjSelected;
  }
  void Move(int16_t i, int32_t dh, int32_t dv) {
    TrackData td{};
    // LPoint takes the vertical part first, hence dv before dh.
    td.current = LPoint{dv, dh};
    ReshapeBlock block{&td, list_, i, LPoint{0, 0}};
    CallProcIfValid(At(i)->proc, kObjMsgMove, port_, &block);
  }
  // Three rectangles with free slots between: slot 1 is freed, so the list has a free list.
  void ThreeObjects() {
    // On an empty list the objects take slots 0, 2 and 3, with the gap at 1. The edit cases below
    // rely on these numbers when they write the indices out.
    a_ = Add(Px(10, 10, 30, 50));
    const int16_t gap = Add(Px(0, 0, 1, 1));
    b_ = Add(Px(40, 60, 80, 120));
    c_ = Add(Px(100, 20, 140, 40));
    FreeObjectRecord(list_, gap);
  }
  // Undo, redo and undo again: the list as before the edit, as after it, and as before again.
  void ExpectRoundTrip(const Bytes& before, const char* name) {
    const Bytes after = Snapshot(list_);
    Handle r = LastKept();
    ASSERT_NE(r, nullptr) << name;
    // Without this check an edit that did nothing would pass the comparisons below.
    EXPECT_NE(after, before) << name << ": the edit changed nothing";
    EXPECT_EQ(UndoObjectAction(r), 1) << name;
    EXPECT_EQ(Snapshot(list_), before) << name << ": undo";
    EXPECT_EQ(RedoObjectAction(r), 1) << name;
    EXPECT_EQ(Snapshot(list_), after) << name << ": redo";
    EXPECT_EQ(UndoObjectAction(r), 1) << name;
    EXPECT_EQ(Snapshot(list_), before) << name << ": undo again";
  }

  FakeCharts charts_;
  ObjectUndoServices saved_;
  // Slot numbers, not pointers, so they stay usable when the list moves.
  int16_t a_ = -1, b_ = -1, c_ = -1;
};

TEST_F(ObjectUndoTest, EditsAreUndoneRedoneAndUndoneByteForByte) {
  struct Case {
    const char* name;
    int16_t action;
    std::vector<int16_t> selected;
    std::function<void()> edit;
  };
  const Case cases[] = {
      {"move", 9, {0, 2}, [this] {
         Move(0, 5 * pwtest::kPx, 7 * pwtest::kPx);
         Move(2, -3 * pwtest::kPx, 0);
       }},
      {"align", 41, {0, 3}, [this] { Move(3, -10 * pwtest::kPx, 0); }},
      {"resize", 10, {0, 2}, [this] {
         // The selection bounds 10,10-80,120 doubled from the top-left.
         TrackData td{};
         td.previousRect = Px(10, 10, 80, 120);
         // The bounds are 70 high and 110 wide. Doubled, they reach from 10 to 10 + 140 = 150 and
         // from 10 to 10 + 220 = 230.
         td.trackedRect = Px(10, 10, 150, 230);
         for (int16_t i : {0, 2}) {
           ReshapeBlock block{&td, list_, i, LPoint{0, 0}};
           CallProcIfValid(At(i)->proc, kObjMsgResize, port_, &block);
         }
       }},
      {"attributes", 7, {0, 3}, [this] {
         AttributesOf(0)->fillPattern = 9;
         AttributesOf(3)->lineWidth = 700;
       }},
      {"rotate right", 31, {0, 2}, [this] {
         LRect ref{};
         // Taken once, before the first object turns, so that both turn within the same rectangle;
         // measuring inside the loop would include the object already turned.
         GetSelectionBounds(port_, list_, &ref, 1, nullptr);
         for (int16_t i : {0, 2}) {
           ElementData e{};
           e.port = port_;
           e.list = list_;
           e.record = At(i);
           e.index = i;
           e.word = 0;  // the inverse of the undo's quarter turn
           e.words[3] = ref.top;
           e.words[4] = ref.left;
           e.words[5] = ref.bottom;
           e.words[6] = ref.right;
           BaseObjectProc(kObjMsgRotate, port_, &e);
         }
       }},
      {"bring to front", 34, {0}, [this] {
         UnlinkObject(list_, 0);
         // The tail is read after the unlinking, so it names another object even if the unlinked
         // one was last.
         InsertObjectAfter(list_, 0, ObjectListHeaderOf(list_)->tail);
       }},
  };
  for (const Case& c : cases) {
    // Gives each case a fresh page, so the slots are 0, 2 and 3 again and no record of an earlier
    // case remains. The framework's own TearDown then matches the last SetUp.
    ObjectUndoTest::TearDown();
    ObjectUndoTest::SetUp();
    ThreeObjects();
    // A quarter turn leaves its code in the record: the objects start as the undo leaves them.
    if (c.action == 31) At(a_)->rotation = At(b_)->rotation = 1;
    Select(c.selected);
    // Taken after Select, because the selection flags are part of the records and must come back
    // too.
    const Bytes before = Snapshot(list_);
    EXPECT_EQ(PrepareObjectUndo(port_, c.action), 1) << c.name;
    c.edit();
    ExpectRoundTrip(before, c.name);
  }
}

TEST_F(ObjectUndoTest, ReshapeSwapsGeometryAndKeptWordAndEndsUnselected) {
  ThreeObjects();
  Select({b_});
  ASSERT_EQ(PrepareObjectUndo(port_, 45), 1);
  // The record is prepared with the object selected, but the snapshot is taken with the selection
  // cleared. Undo passes only if it leaves the object unselected.
  ClearSelectionFlags(port_, list_);
  const Bytes before = Snapshot(list_);
  ObjectRecord* r = At(b_);
  r->geometry = r->bounds = Px(40, 60, 90, 150);
  AttributesOf(b_)->attrWord16 = 77;
  ExpectRoundTrip(before, "reshape");
}

TEST_F(ObjectUndoTest, CutIsRestoredInTheSameSlotsEveryTime) {
  ThreeObjects();
  Select({b_, c_});
  const Bytes before = Snapshot(list_);
  ASSERT_EQ(PrepareObjectUndo(port_, 3), 1);
  EXPECT_EQ(CutSelectionForUndo(port_, list_), 2);
  EXPECT_EQ(CountObjects(list_, false), 1);
  // The objects at the front end of the chain come back where they were, byte for byte.
  ExpectRoundTrip(before, "cut");

  // From the back end of the chain it comes back at its place there, in the same slot each time.
  Select({a_});
  // The round trip above ended with an undo, so all three objects are on the page again. This
  // prepare offers a second record, which LastKept then returns.
  ASSERT_EQ(PrepareObjectUndo(port_, 5), 1);
  EXPECT_EQ(CutSelectionForUndo(port_, list_), 1);
  const Bytes cleared = Snapshot(list_);
  Handle r = LastKept();
  UndoObjectAction(r);
  const Bytes restored = Snapshot(list_);
  EXPECT_EQ(pwtest::Val(ObjectListHeaderOf(list_)->head), a_);
  EXPECT_EQ(pwtest::Val(At(a_)->next), b_);
  EXPECT_TRUE(At(a_)->flags & kObjSelected);
  RedoObjectAction(r);
  EXPECT_EQ(Snapshot(list_), cleared);
  UndoObjectAction(r);
  // The second undo is held against the result of the first, which shows that repeating the cycle
  // does not shift slots or links.
  EXPECT_EQ(Snapshot(list_), restored);
}

TEST_F(ObjectUndoTest, AdditionIsTakenAwayAndBroughtBack) {
  ThreeObjects();
  // Leaves the added object as the only selected one once its flag is set below.
  DeselectAllObjects(port_, list_);
  const Bytes before = Snapshot(list_);
  ASSERT_EQ(PrepareObjectUndo(port_, 22), 1);
  const int16_t added = Add(Px(200, 200, 220, 260));
  EXPECT_EQ(added, 1) << "the free slot";
  At(added)->flags |= kObjSelected;
  const Bytes after = Snapshot(list_);
  Handle r = LastKept();
  UndoObjectAction(r);
  EXPECT_EQ(Snapshot(list_), before);
  // Undoing the addition moves the object's data into the record; without it the redo would have
  // nothing to put back.
  EXPECT_NE(pwtest::Val(UndoRecordOf(r)->savedList), 0u) << "kept for the redo";
  RedoObjectAction(r);
  EXPECT_EQ(Snapshot(list_), after);
  UndoObjectAction(r);
  EXPECT_EQ(Snapshot(list_), before);
}

TEST_F(ObjectUndoTest, AdditionToAnEmptyListTakesEverythingAway) {
  ASSERT_EQ(pwtest::Val(ObjectListHeaderOf(list_)->capacity), 0);
  ASSERT_EQ(PrepareObjectUndo(port_, 4), 1);
  EXPECT_EQ(pwtest::Val(UndoRecordOf(LastKept())->savedFree), 0) << "the first slot its growth adds";
  Add(Px(10, 10, 20, 20));
  Add(Px(30, 10, 40, 20));
  Select({0, 1});
  const Bytes after = Snapshot(list_);
  Handle r = LastKept();
  UndoObjectAction(r);
  EXPECT_EQ(CountObjects(list_, false), 0);
  EXPECT_EQ(pwtest::Val(ObjectListHeaderOf(list_)->head), -1);
  const Bytes empty = Snapshot(list_);
  RedoObjectAction(r);
  EXPECT_EQ(Snapshot(list_), after);
  UndoObjectAction(r);
  // The reference is the list after the first undo, not the list of capacity 0 from before the
  // additions.
  EXPECT_EQ(Snapshot(list_), empty);
}

TEST_F(ObjectUndoTest, StyledTextIsSwappedThroughItsFlattenedForm) {
  ThreeObjects();
  // The text takes the free slot 1, so it comes second after the object in slot 0, and its entry
  // is number 1.
  const int16_t t = Add(Px(150, 10, 170, 90), kKindText, TextElementProc);
  At(t)->data = pwbytes::ToSlot(NewText("before"));
  Select({a_, t});
  ASSERT_EQ(PrepareObjectUndo(port_, 23), 1);
  Handle r = LastKept();
  ASSERT_EQ(pwtest::Val(UndoRecordOf(r)->entryCount), 2);
  // The entry's index word also carries flag bits, so it cannot be used directly as a slot number
  // when the flag is set.
  EXPECT_TRUE(uint16_t(UndoEntriesOf(r)[1].index) & kUndoEntryFlattened);
  SetStyledText(SlotHandle(At(t)->data), "after", 5);
  AttributesOf(a_)->fillColor = 5;
  UndoObjectAction(r);
  // The handle is fetched from the object again after each step; do not hold on to one from before
  // an undo.
  EXPECT_EQ(TextOf(SlotHandle(At(t)->data)), "before ");
  EXPECT_NE(AttributesOf(a_)->fillColor, 5);
  RedoObjectAction(r);
  EXPECT_EQ(TextOf(SlotHandle(At(t)->data)), "after ");
  EXPECT_EQ(AttributesOf(a_)->fillColor, 5);
  UndoObjectAction(r);
  EXPECT_EQ(TextOf(SlotHandle(At(t)->data)), "before ");
}

TEST_F(ObjectUndoTest, BackgroundAndCanvasSizeSwapBack) {
  SelectionRecord* s = Selection();
  // Plain marker numbers, which the test only compares. The layout list is not edited, so its
  // value must come through the undo unchanged.
  s->layoutList = 0x1111;
  s->backgroundList = 0x2222;
  ASSERT_EQ(PrepareObjectUndo(port_, 26), 1);
  Handle background = LastKept();
  EXPECT_EQ(pwtest::Val(UndoRecordOf(background)->entryCount), 1);
  Selection()->backgroundList = 0x3333;
  UndoObjectAction(background);
  EXPECT_EQ(pwtest::Val(Selection()->backgroundList), 0x2222u);
  EXPECT_EQ(pwtest::Val(Selection()->layoutList), 0x1111u);
  RedoObjectAction(background);
  EXPECT_EQ(pwtest::Val(Selection()->backgroundList), 0x3333u);

  Record()->pagesAcross = 2;
  Record()->pagesDown = 3;
  ASSERT_EQ(PrepareObjectUndo(port_, 14), 1);
  Handle size = LastKept();
  Record()->pagesAcross = 4;
  Record()->pagesDown = 1;
  UndoObjectAction(size);
  EXPECT_EQ(pwtest::Val(Record()->pagesAcross), 2);
  EXPECT_EQ(pwtest::Val(Record()->pagesDown), 3);
  RedoObjectAction(size);
  EXPECT_EQ(pwtest::Val(Record()->pagesAcross), 4);
  EXPECT_EQ(pwtest::Val(Record()->pagesDown), 1);
}

TEST_F(ObjectUndoTest, ChartSettingsSwapStoreAndFrameAndRegenerate) {
  Selection()->chartId = 3;
  Selection()->elementIndex = -1;
  charts_.frames[3] = Px(0, 0, 100, 100);
  charts_.stores[3] = pwml_NewHandleClear(8);
  (*charts_.stores[3])[0] = 1;
  ASSERT_EQ(PrepareObjectUndo(port_, 50), 1);
  Handle r = LastKept();
  (*charts_.stores[3])[0] = 2;
  charts_.frames[3] = Px(0, 0, 50, 50);
  Select({});
  UpdateSelectionInfo(port_);
  const Bytes selection = BytesOf(GetPortSelectionRecord(port_));
  UndoObjectAction(r);
  EXPECT_EQ((*charts_.stores[3])[0], 1);
  EXPECT_EQ(pwtest::Val(charts_.frames[3].bottom), 100 * pwtest::kPx);
  // Compares the whole list: one undo regenerates chart 3 exactly once.
  EXPECT_EQ(charts_.regenerated, std::vector<int16_t>{3});
  EXPECT_EQ(BytesOf(GetPortSelectionRecord(port_)), selection) << "no current element: selection kept";
  RedoObjectAction(r);
  EXPECT_EQ((*charts_.stores[3])[0], 2);
  EXPECT_EQ(pwtest::Val(charts_.frames[3].bottom), 50 * pwtest::kPx);
}

TEST_F(ObjectUndoTest, GroupingUndoesByTheOppositeCommand) {
  // Static storage lets the lambdas use it without a capture. It outlives the test, hence the
  // clear before use.
  static std::vector<std::string> calls;
  calls.clear();
  // Starts from the installed fakes and replaces only the two grouping calls, which just log their
  // names and leave the list alone.
  ObjectUndoServices s = GetObjectUndoServices();
  s.groupSelection = [](GrafPtr) { calls.push_back("group"); };
  s.ungroupSelection = [](GrafPtr) { calls.push_back("ungroup"); };
  SetObjectUndoServices(s);
  ThreeObjects();
  Select({a_, b_});
  ASSERT_EQ(PrepareObjectUndo(port_, 59), 1);
  Handle grouping = LastKept();
  EXPECT_EQ(pwtest::Val(UndoRecordOf(grouping)->entryCount), 2);
  UndoObjectAction(grouping);
  RedoObjectAction(grouping);
  ASSERT_EQ(PrepareObjectUndo(port_, 60), 1);
  UndoObjectAction(LastKept());
  // Undoing action 59 ungroups and redoing it groups; undoing action 60 groups. That gives the
  // three calls in this order.
  EXPECT_EQ(calls, (std::vector<std::string>{"ungroup", "group", "group"}));
}

TEST_F(ObjectUndoTest, CodesAndTheirTexts) {
  struct Case {
    int16_t action;
    uint16_t textId;
    const char* text;
  } cases[] = {
      {3, 40001, "切り取り"}, {22, 40013, "作成"}, {46, 40037, "グラフの作成"},
      {61, 4440, "表の追加"}, {12, 0, nullptr},     {-9, 40006, "移動"},
      {2, 0, nullptr},       {62, 0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UndoActionTextId(c.action), c.textId) << c.action;
    if (c.text) {
      const auto text = pwresources::LoadStringResource(c.textId);
      ASSERT_TRUE(text.has_value()) << c.textId;
      EXPECT_EQ(*text, QString::fromUtf8(c.text)) << c.textId;
    }
  }
}

TEST_F(ObjectUndoTest, NotKeptCodesAreNeverOfferedAndGoOnTheNextPrepare) {
  ThreeObjects();
  Select({a_});
  for (int16_t action : {6, 12, 13, 15, 18, 19, 2, 62, -70}) {
    const int32_t blocks = pwml_AllocatedHandleCount();
    EXPECT_EQ(PrepareObjectUndo(port_, action), 0) << action;
    EXPECT_TRUE(Kept().empty()) << action;
    Handle pending = GetPendingUndo(port_);
    ASSERT_NE(pending, nullptr) << action;
    EXPECT_EQ(pwtest::Val(UndoRecordOf(pending)->action), action);
    // One extra block means the record alone was allocated, with no saved data beside it.
    EXPECT_EQ(pwml_AllocatedHandleCount(), blocks + 1) << action;
    // Forgetting it frees it: nobody else holds it.
    ClearToolTracking(port_);
    EXPECT_EQ(pwml_AllocatedHandleCount(), blocks) << action;
  }
  PrepareObjectUndo(port_, 13);
  const int32_t blocks = pwml_AllocatedHandleCount();
  PrepareObjectUndo(port_, 6);
  // The count was taken with the record for 13 still pending. Preparing 6 adds one block and frees
  // one, so the total stays the same.
  EXPECT_EQ(pwml_AllocatedHandleCount(), blocks) << "the next prepare freed the last one";
  ClearToolTracking(port_);
}

TEST_F(ObjectUndoTest, RefusedOrWindowlessOfferFreesTheRecordAndLeavesTheList) {
  ThreeObjects();
  Select({a_, b_});
  const Bytes before = Snapshot(list_);
  // The windowless pass comes second because unbinding the port lasts; the removal after the loop
  // also runs without a window.
  for (bool windowless : {false, true}) {
    layer_.answer = 0;
    if (windowless) layer_.Bind(port_, 0);
    const int32_t blocks = pwml_AllocatedHandleCount();
    EXPECT_EQ(PrepareObjectUndo(port_, 9), 0) << windowless;
    EXPECT_EQ(GetPendingUndo(port_), nullptr) << windowless;
    EXPECT_EQ(pwml_AllocatedHandleCount(), blocks) << windowless;
    EXPECT_EQ(Snapshot(list_), before) << windowless;
  }
  // A removal whose record was refused still deletes, keeping nothing.
  const int32_t blocks = pwml_AllocatedHandleCount();
  PrepareObjectUndo(port_, 3);
  EXPECT_EQ(CutSelectionForUndo(port_, list_), 2);
  EXPECT_EQ(pwml_AllocatedHandleCount(), blocks);
  // Clears messages that may still carry handles of refused records. TearDown would otherwise
  // dispose of those a second time.
  layer_.messages.clear();
}

TEST_F(ObjectUndoTest, LowMemoryRecordsNothing) {
  ThreeObjects();
  Select({a_});
  InitMemoryReserves();
  for (int i = 0; i < 3; ++i) GrowZoneProc(100);
  std::vector<Handle> filler;
  // Takes blocks from 4 MB down to 64 bytes, halving the size whenever a request fails, until even
  // small blocks no longer fit.
  for (Size size = 1 << 22; size >= 64; size /= 2)
    while (Handle h = pwml_NewHandle(size)) filler.push_back(h);
  ASSERT_NE(MemoryIsLow(), 0);
  const int32_t blocks = pwml_AllocatedHandleCount();
  // The low-memory value itself is returned. It is known to be nonzero here, so a caller can tell
  // it from the 0 of a refused offer.
  EXPECT_EQ(PrepareObjectUndo(port_, 9), MemoryIsLow());
  EXPECT_EQ(pwml_AllocatedHandleCount(), blocks);
  EXPECT_EQ(GetPendingUndo(port_), nullptr);
  EXPECT_TRUE(Kept().empty());
  for (Handle h : filler) pwml_DisposeHandle(h);
  DisposeMemoryReserves();
}

// A chart object selected on the page while no chart is current: its settings' undo (a
// dialog's Apply taken back by its Cancel) leaves it selected, not made current.
TEST_F(ObjectUndoTest, ChartSettingsUndoOfAChartOnlySelectedKeepsItSelected) {
  ThreeObjects();
  At(a_)->kind = kKindChart;
  At(a_)->chartId = 3;
  Select({a_});
  UpdateSelectionInfo(port_);
  Selection()->chartId = -1;
  Selection()->chartIndex = -1;
  charts_.frames[3] = Px(10, 10, 30, 50);
  charts_.stores[3] = pwml_NewHandleClear(8);
  ASSERT_EQ(PrepareObjectUndo(port_, 48), 1);
  Handle r = LastKept();
  // For this action the field holds the current element, and -1 tells the undo that there is none
  // to make current again.
  EXPECT_EQ(pwtest::Val(UndoRecordOf(r)->savedHead), -1) << "no current element saved";
  (*charts_.stores[3])[0] = 2;
  const Bytes selection = BytesOf(GetPortSelectionRecord(port_));
  UndoObjectAction(r);
  // The store was created cleared, so its first byte was 0 when the record was prepared and 2
  // after the edit.
  EXPECT_EQ((*charts_.stores[3])[0], 0) << "the settings came back";
  EXPECT_EQ(charts_.regenerated, std::vector<int16_t>{3}) << "the chart of the selection";
  EXPECT_TRUE(At(a_)->flags & kObjSelected);
  EXPECT_EQ(BytesOf(GetPortSelectionRecord(port_)), selection);
}

TEST_F(ObjectUndoTest, DeleteSelectedObjectsSparesLockedAndTakesLinkedCharts) {
  ThreeObjects();
  At(a_)->kind = kKindChart;
  At(a_)->chartId = 4;
  At(c_)->flags |= kObjLinkedToChart;
  At(c_)->chartId = 4;
  At(b_)->flags |= kObjLocked;
  Select({a_, b_});
  // The two are the selected chart and the object linked to chart 4, which goes although it is not
  // selected. The locked object is selected but stays.
  EXPECT_EQ(DeleteSelectedObjects(port_, list_), 2);
  EXPECT_EQ(pwtest::Val(At(a_)->kind), kKindFreeSlot);
  EXPECT_EQ(pwtest::Val(At(c_)->kind), kKindFreeSlot);
  EXPECT_EQ(pwtest::Val(At(b_)->kind), kKindRect);
  EXPECT_EQ(DeleteSelectedObjects(port_, list_), 0) << "only the locked one is selected";
}

TEST_F(ObjectUndoTest, CutResultGoesToThePendingRecord) {
  ThreeObjects();
  Select({a_});
  PrepareObjectUndo(port_, 3);
  EXPECT_EQ(SetPendingUndoCutResult(port_, CutSelectionForUndo(port_, list_)), 1);
  EXPECT_EQ(pwtest::Val(UndoRecordOf(GetPendingUndo(port_))->cutResult), 1);
  // A null record is accepted: both calls return 1, the same result as a completed undo or redo.
  EXPECT_EQ(UndoObjectAction(nullptr), 1);
  EXPECT_EQ(RedoObjectAction(nullptr), 1);
}

}  // namespace

namespace {

// The page as a person sees it: each object in drawing order with its kind, place, flags and
// attributes, whatever slot it stands in.
std::string PageOf(Handle list) {
  std::string out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  // Follows the next links from the head until -1, and a list without a header gives an empty
  // string. Slot numbers are left out, so objects restored into other slots still compare equal.
  for (int16_t i = h ? h->head : -1; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    out += std::to_string(r->kind) + " " + std::to_string(r->bounds.top) + "," + std::to_string(r->bounds.left) + "," +
           std::to_string(r->bounds.bottom) + "," + std::to_string(r->bounds.right) + " " + std::to_string(r->flags) +
           " " + std::string(reinterpret_cast<const char*>(r->attributes), 24) + "\n";
  }
  return out;
}

}  // namespace

TEST_F(ObjectUndoTest, ALayoutsApplyComesBackAsTheWholePageWithItsLinks) {
  ThreeObjects();
  At(c_)->flags |= kObjLocked;
  Handle link = GetPortSelectionRecord(port_);
  // The links are written at raw offsets, so the record must be large enough before the first
  // write.
  ASSERT_GE(pwml_GetHandleSize(link), kPageLinkRecordSize);
  pwbytes::PutU16LE(*link + kPageLinkLayoutId, 0);
  pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(-1));
  const std::string before = PageOf(list_);
  ASSERT_EQ(PrepareObjectUndo(port_, kUndoApplyLayout), 1);
  Handle r = LastKept();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(UndoActionTextId(kUndoApplyLayout), 40054);

  // What an apply does: an object moved and restyled, one deleted, one added, the links set.
  Move(a_, 5000, 7000);
  // Changes a byte among the 24 attribute bytes that PageOf includes, so a lost restyling would
  // show.
  At(a_)->attributes[0] = 9;
  Select({b_});
  DeleteSelectedObjects(port_, list_);
  Add(Px(300, 300, 340, 380));
  pwbytes::PutU16LE(*GetPortSelectionRecord(port_) + kPageLinkLayoutId, 7);
  pwbytes::PutU16LE(*GetPortSelectionRecord(port_) + kPageLinkBackgroundId, 3);
  const std::string after = PageOf(list_);
  ASSERT_NE(after, before);

  const auto links = [this] {
    Handle l = GetPortSelectionRecord(port_);
    // Read as signed words, so the stored 0xFFFF comes back as -1, meaning the value set before
    // the apply.
    return std::pair(pwbytes::GetI16LE(*l + kPageLinkLayoutId), pwbytes::GetI16LE(*l + kPageLinkBackgroundId));
  };
  // The second round uses what the first redo left in the record. Objects put back without
  // removing the present ones would appear twice in PageOf.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(UndoObjectAction(r), 1);
    EXPECT_EQ(PageOf(list_), before) << "the locked object too, and once only";
    EXPECT_EQ(links(), std::pair(int16_t(0), int16_t(-1)));
    EXPECT_EQ(RedoObjectAction(r), 1);
    EXPECT_EQ(PageOf(list_), after);
    EXPECT_EQ(links(), std::pair(int16_t(7), int16_t(3)));
  }
}

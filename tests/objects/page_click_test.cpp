/*
 * Drives clicks and drags on a page with scripted mouse and key input, then checks the object
 * list, the selection and the undo records. Script lays out the frames, and the tracking code
 * reads them while it runs, so the script has to be in place before the call. Undo records arrive
 * as PWM_WINDOWCOMMAND2 messages; UndoActions and LastUndo read them there and TearDown frees
 * them. Comparing a Snapshot from before an action with one from after its undo shows whether the
 * list came back. The last test adds a second canvas to follow a drag from one window to another.
 */
#include "objects/page_click.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/canvas_window.h"
#include "objects/mouse_editing.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_paste.h"
#include "objects/object_undo.h"
#include "objects/undo_services.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "tests/objects/selection_fixture.h"
#include "tests/support/packed.h"
#include "text/styled/styled_text.h"

namespace {

using pwtest::kPx;
using pwtest::Px;
using pwtest::PxPt;
using Bytes = std::vector<uint8_t>;

// The position is x first, as in POINT; the keys are those held besides the left button, which
// Script adds.
struct Step {
  POINT at;
  std::vector<int> keys;
};

// The list as an undo must give it back: the header, the records in use whole, and the links of
// the free slots.
Bytes Snapshot(Handle list) {
  const auto* p = reinterpret_cast<const uint8_t*>(*list);
  Bytes out(p, p + sizeof(ObjectListHeader));
  for (int16_t i = 0; i < ObjectListHeaderOf(list)->capacity; ++i) {
    const auto* r = reinterpret_cast<const uint8_t*>(ObjectRecordAt(list, i));
    // Of a free slot only the first two bytes and the next link are taken, so what a removed
    // object left in the rest of it cannot make two snapshots differ.
    if (ObjectRecordAt(list, i)->kind != kKindFreeSlot) {
      out.insert(out.end(), r, r + sizeof(ObjectRecord));
    } else {
      out.insert(out.end(), r, r + 2);
      out.insert(out.end(), r + offsetof(ObjectRecord, next), r + offsetof(ObjectRecord, next) + 2);
    }
  }
  return out;
}

::testing::AssertionResult RectIs(LRect got, LRect want) {
  if (got.top == want.top && got.left == want.left && got.bottom == want.bottom && got.right == want.right)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got.top / double(kPx) << "," << got.left / double(kPx) << ","
                                       << got.bottom / double(kPx) << "," << got.right / double(kPx);
}

std::vector<int16_t> gMessages;
// Takes the point-reshape message itself, noting it and answering 1, and passes the rest on, so a
// test can tell whether point editing was asked for.
int16_t RecordingRectProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgReshapePoints) {
    gMessages.push_back(message);
    return 1;
  }
  return BaseObjectProc(message, port, data);
}

std::u16string gPrompt;
void RecordPrompt(GrafPtr, Handle, int16_t, const char16_t* prompt, bool) { gPrompt = prompt; }

// Puts the fixture's page under the real canvas procedure, with scripted input, a scripted clock
// and styled-text disposal for undo. The table tests call SetUp and TearDown themselves between
// cases, so TearDown has to give back what SetUp installed, or state would leak from one case into
// the next.
class PageClickTest : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    InitTextContext();
    // The real canvas procedure: the cursor is read in screen coordinates and made local.
    StandardWindowProcs procs = GetStandardWindowProcs();
    procs.drawing = CanvasWindowProc;
    SetStandardWindowProcs(procs);
    Record()->windowProc = WindowProcId(CanvasWindowProc);
    ObjectUndoServices s;
    s.disposeText = DisposeStyledText;
    savedServices_ = SetObjectUndoServices(s);
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
    layer_.answer = 1;  // the window keeps the undo records
    ResetMouseEditingState();
    ResetMouseEditingSeams();
    gMessages.clear();
  }
  void TearDown() override {
    // Each kept message carries a record handle that the test owns, since the layer answered 1.
    // They are freed first, while the message list still has them and the undo services are still
    // installed.
    for (const auto& m : layer_.Received(PWM_WINDOWCOMMAND2)) DisposeToolTracking(reinterpret_cast<Handle>(m.lParam));
    layer_.messages.clear();
    Record()->toolTracking = 0;
    ResetMouseEditingSeams();
    ResetMouseEditingState();
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    SetObjectUndoServices(savedServices_);
    DisposeTextContext();
    PageFixture::TearDown();
  }
  // Each step becomes a frame with the left button down, and a last frame at the final position
  // without the button ends the drag, other keys still held. The steps must not be empty, as
  // back() is read.
  void Script(const std::vector<Step>& steps) {
    std::vector<pwinput::ScriptedInputSource::Frame> frames;
    for (const Step& s : steps) {
      std::vector<int> keys = s.keys;
      keys.push_back(VK_LBUTTON);
      frames.push_back({s.at, keys, 12});
    }
    frames.push_back({steps.back().at, steps.back().keys, 1});
    input_.Play(frames);
  }
  void GridOf10() {
    WindowRecord* w = Record();
    reinterpret_cast<uint8_t*>(w)[kRulerFlagsOffset] = kRulerSnapHorizontal | kRulerSnapVertical;
    w->gridStepH = w->gridStepV = 10 * kPx;
    w->gridStepHF = w->gridStepVF = 10.0 * kPx;
  }
  // Flags are written straight into the records, so UpdateSelectionInfo has to follow to bring the
  // selection record into line with them. Call this before taking a Snapshot, which includes the
  // flags.
  void Select(const std::vector<int16_t>& indices) {
    for (int16_t i = 0; i < ObjectListHeaderOf(list_)->capacity; ++i) At(i)->flags &= ~kObjSelected;
    for (int16_t i : indices) At(i)->flags |= kObjSelected;
    UpdateSelectionInfo(port_);
  }
  // A click at a pixel of the page, held over the steps.
  int16_t ClickAt(POINT at, uint16_t modifiers, std::vector<Step> steps = {}) {
    if (steps.empty()) steps.push_back({at, {}});
    Script(steps);
    // Point takes the vertical part first, so the pixel {300, 250} becomes v 250, h 300.
    return ClickInPage(port_, Point{int16_t(at.y), int16_t(at.x)}, modifiers);
  }
  // Covers the records offered since SetUp, oldest first, not just those of the latest click.
  std::vector<int16_t> UndoActions() {
    std::vector<int16_t> out;
    for (const auto& m : layer_.Received(PWM_WINDOWCOMMAND2))
      out.push_back(UndoRecordOf(reinterpret_cast<Handle>(m.lParam))->action);
    return out;
  }
  Handle LastUndo() {
    const auto kept = layer_.Received(PWM_WINDOWCOMMAND2);
    return kept.empty() ? nullptr : reinterpret_cast<Handle>(kept.back().lParam);
  }
  Handle NewEditor(const char* text) {
    const LRect rects[2] = {Px(0, 0, 20, 80), Px(0, 0, 20, 80)};
    Handle h = NewStyledText(nullptr, rects, nullptr, nullptr);
    SetStyledText(h, text, int32_t(std::strlen(text)));
    return h;
  }
  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000, 17};
  ObjectUndoServices savedServices_;
};

TEST_F(PageClickTest, ClicksAsATable) {
  struct Case {
    const char* name;
    std::vector<int16_t> selected;
    POINT at;
    uint16_t modifiers;
    int16_t answer;
    std::vector<int16_t> selectedAfter;
  } cases[] = {
      {"empty area deselects", {0}, {300, 250}, 0, 0, {}},
      {"shift-click adds", {0}, {70, 70}, kClickShift, 1, {0, 1}},
      {"ctrl-click adds", {0}, {70, 70}, kClickCommand, 1, {0, 1}},
      {"both add", {0}, {70, 70}, kClickShift | kClickCommand, 1, {0, 1}},
      {"control held: a plain click", {0}, {70, 70}, kClickShift | kClickControl, 1, {1}},
      {"plain click replaces", {0}, {70, 70}, 0, 1, {1}},
  };
  // With the first object selected, a click on the second either adds to the selection or replaces
  // it; kClickControl turns even a Shift click into a replacing one.
  for (const Case& c : cases) {
    // Each case starts from a fresh page. The framework has already run SetUp and will run
    // TearDown at the end, so the pair goes in this order to stay balanced.
    PageClickTest::TearDown();
    PageClickTest::SetUp();
    Add(Px(10, 10, 40, 40));
    Add(Px(60, 60, 90, 90));
    Select(c.selected);
    EXPECT_EQ(ClickAt(c.at, c.modifiers), c.answer) << c.name;
    std::vector<int16_t> after;
    for (int16_t i : {0, 1})
      if (At(i)->flags & kObjSelected) after.push_back(i);
    EXPECT_EQ(after, c.selectedAfter) << c.name;
  }
}

TEST_F(PageClickTest, HandlesReshapeUnlessTheObjectIgnoresThem) {
  // An empty chart's handle: 1, nothing changes, nothing recorded.
  const int16_t chart = Add(Px(10, 10, 40, 40), kKindEmptyChart, EmptyChartObjectProc);
  Select({chart});
  const Bytes before = Snapshot(list_);
  EXPECT_EQ(ClickAt({40, 40}, 0, {{{40, 40}, {}}, {{60, 70}, {}}}), 1);
  EXPECT_EQ(Snapshot(list_), before);
  EXPECT_TRUE(UndoActions().empty());

  // A rectangle's bottom-right handle: a reshape recorded as a resize, undone to the list as it was.
  const int16_t rect = Add(Px(60, 60, 90, 90));
  Select({rect});
  const Bytes unchanged = Snapshot(list_);
  // The mouse ends at x 110, y 100, so the bottom becomes 100 and the right side 110 while the top
  // left corner stays.
  EXPECT_EQ(ClickAt({90, 90}, 0, {{{90, 90}, {}}, {{110, 100}, {}}}), 1);
  EXPECT_TRUE(RectIs(At(rect)->bounds, Px(60, 60, 100, 110)));
  EXPECT_EQ(UndoActions(), std::vector<int16_t>{10});
  UndoObjectAction(LastUndo());
  EXPECT_EQ(Snapshot(list_), unchanged);

  // A point-edited object is reshaped point by point by its kind.
  const int16_t points = Add(Px(120, 120, 150, 150), kKindRect, RecordingRectProc);
  Select({points});
  // With this flag set, the handle click reaches RecordingRectProc as kObjMsgReshapePoints. One
  // message arrives, and action 45 is recorded in place of 10; back() is used because the resize
  // above is still in the list.
  At(points)->flags |= 0x10000;
  EXPECT_EQ(ClickAt({150, 150}, 0), 1);
  EXPECT_EQ(gMessages, std::vector<int16_t>{kObjMsgReshapePoints});
  EXPECT_EQ(UndoActions().back(), 45);
}

TEST_F(PageClickTest, DraggingTheSelectionAndAltSelectingOnly) {
  GridOf10();
  const int16_t a = Add(Px(13, 13, 43, 43));
  const int16_t b = Add(Px(60, 60, 90, 90));
  Select({a});
  const Bytes before = Snapshot(list_);
  // A drag of the selected object: its corner lands on the grid.
  EXPECT_EQ(ClickAt({24, 24}, 0, {{{24, 24}, {}}, {{48, 36}, {}}}), 1);
  EXPECT_TRUE(RectIs(At(a)->bounds, Px(30, 40, 60, 70)));
  const LPoint offset = LastMoveOffset();
  // The mouse went 12 down and 24 right, but the corner went from 13,13 to 30,40, so the offset
  // kept is 17 and 27: the move as corrected to the grid, not the path of the mouse.
  EXPECT_EQ(pwtest::Val(offset.v), 17 * kPx);
  EXPECT_EQ(pwtest::Val(offset.h), 27 * kPx);
  EXPECT_EQ(UndoActions(), std::vector<int16_t>{9});
  UndoObjectAction(LastUndo());
  EXPECT_EQ(Snapshot(list_), before);

  // The arrow tool with Alt: selected, not moved.
  Script({{{70, 70}, {VK_MENU}}, {{100, 100}, {VK_MENU}}});
  EXPECT_EQ(ClickInPage(port_, Point{70, 70}, 0), 1);
  EXPECT_TRUE(At(b)->flags & kObjSelected);
  EXPECT_FALSE(At(a)->flags & kObjSelected);
  EXPECT_TRUE(RectIs(At(b)->bounds, Px(60, 60, 90, 90)));
}

TEST_F(PageClickTest, EndingAnEmptiedTextEdit) {
  SetPlaceholderPromptSetter(RecordPrompt);
  gPrompt.clear();
  struct Case {
    const char* name;
    const char* text;
    uint32_t keptKind;
    uint16_t kindAfter;  // 255: deleted
  } cases[] = {
      {"one typed character stays", "a", 0, kKindText},
      {"empty goes", "", 0, kKindFreeSlot},
      {"emptied layout title", "", 100, 120},
  };
  for (const Case& c : cases) {
    PageClickTest::TearDown();
    PageClickTest::SetUp();
    SetPlaceholderPromptSetter(RecordPrompt);
    gPrompt.clear();
    const int16_t t = Add(Px(10, 10, 30, 90), kKindText, TextElementProc);
    Add(Px(60, 60, 90, 90));
    At(t)->data2 = pwbytes::ToSlot(NewEditor(c.text));
    pwbytes::PutU32LE(reinterpret_cast<char*>(At(t)) + 52, c.keptKind);
    Select({t});
    // Setting editList marks the text as being edited, so the click on the other object has an
    // edit to end first.
    Selection()->editList = pwbytes::ToSlot(list_);
    EXPECT_EQ(ClickAt({70, 70}, 0), 1) << c.name;
    EXPECT_EQ(pwtest::Val(At(t)->kind), c.kindAfter) << c.name;
    if (c.kindAfter == kKindText) {
      // Where the text survives, its editor does too, so the test frees it and clears the slot; in
      // the other cases the click must have emptied data2 itself.
      DisposeStyledText(pwbytes::FromSlot<char*>(At(t)->data2));
      At(t)->data2 = 0;
    } else {
      EXPECT_EQ(pwtest::Val(At(t)->data2), 0u) << c.name;
    }
    if (c.keptKind) {
      EXPECT_EQ(gPrompt, u"ダブルクリックしてタイトルを設定");
      EXPECT_EQ(KeptLayoutKind(At(t)), 0u);
    }
  }
}

TEST_F(PageClickTest, CreatingObjects) {
  struct Case {
    const char* name;
    ObjectProc proc;
    std::vector<Step> steps;
    int16_t objects;
  } cases[] = {
      {"rectangle without movement", RectObjectProc, {{{50, 50}, {}}}, 0},
      {"rectangle dragged", RectObjectProc, {{{50, 50}, {}}, {{80, 70}, {}}}, 1},
      {"text by a click", TextElementProc, {{{50, 50}, {}}}, 1},
  };
  for (const Case& c : cases) {
    PageClickTest::TearDown();
    PageClickTest::SetUp();
    const Bytes empty = Snapshot(list_);
    Script(c.steps);
    CreateObjectByDragging(port_, c.proc, Point{50, 50}, 0);
    EXPECT_EQ(CountObjects(list_, false), c.objects) << c.name;
    // The creation is offered to the history only when it made an object.
    EXPECT_EQ(UndoActions(), c.objects ? std::vector<int16_t>{22} : std::vector<int16_t>{}) << c.name;
    if (c.objects) {
      EXPECT_EQ(pwtest::Val(At(0)->kind), KindOfProc(c.proc)) << c.name;
      EXPECT_TRUE(At(0)->flags & kObjSelected) << c.name;
      UndoObjectAction(LastUndo());
      EXPECT_EQ(CountObjects(list_, false), 0) << c.name;
    }
  }
  // Ctrl locks the axis of lines only.
  for (ObjectProc proc : {LineObjectProc, RectObjectProc}) {
    PageClickTest::TearDown();
    PageClickTest::SetUp();
    // With Ctrl down the first frame is 20 right and 5 down, which locks a line to the horizontal.
    // The lock outlives the key: Ctrl is up when the mouse reaches 90,100, yet the line's bottom
    // stays at 50, whereas the rectangle follows to 100.
    Script({{{70, 55}, {VK_CONTROL}}, {{90, 100}, {}}});
    EXPECT_EQ(CreateObjectByDragging(port_, proc, Point{50, 50}, 0), 1);
    const LRect g = At(0)->geometry;
    EXPECT_EQ(pwtest::Val(g.bottom), proc == LineObjectProc ? 50 * kPx : 100 * kPx);
  }
}

TEST_F(PageClickTest, MovesThatDoNotHappen) {
  const int16_t locked = Add(Px(10, 10, 40, 40));
  At(locked)->flags |= kObjLocked;
  // An object of kind 120 is held in place in an ordinary window although its locked flag is not
  // set.
  const int16_t layout = Add(Px(60, 60, 90, 90), 120, RectObjectProc);
  const Bytes before = Snapshot(list_);
  Script({{{20, 20}, {}}, {{50, 50}, {}}});
  EXPECT_EQ(MoveObjectByDragging(port_, list_, locked, PxPt(20, 20), nullptr, 1), 0);
  Script({{{70, 70}, {}}, {{100, 100}, {}}});
  EXPECT_EQ(MoveObjectByDragging(port_, list_, layout, PxPt(70, 70), nullptr, 1), 0);
  EXPECT_EQ(Snapshot(list_), before);
  // In the layout template window the layout object moves.
  Record()->windowProc = WindowProcId(LayoutTemplateWindowProc);
  Script({{{70, 70}, {}}, {{100, 100}, {}}});
  EXPECT_EQ(MoveObjectByDragging(port_, list_, layout, PxPt(70, 70), nullptr, 1), 1);
  EXPECT_TRUE(RectIs(At(layout)->bounds, Px(90, 90, 120, 120)));
}

TEST_F(PageClickTest, GridCorrectionOfMoves) {
  GridOf10();
  const int16_t rect = Add(Px(13, 13, 43, 43));
  const int16_t arrow = Add(Px(63, 63, 93, 93), kKindArrow, LineObjectProc);
  Script({{{24, 24}, {}}, {{42, 33}, {}}});
  // 9 down and 18 right would take the corner from 13,13 to 22,31, and the grid pulls it to 20,30:
  // a move of 7 and 17.
  EXPECT_EQ(MoveObjectByDragging(port_, list_, rect, PxPt(24, 24), nullptr, 1), 1);
  EXPECT_TRUE(RectIs(At(rect)->bounds, Px(20, 30, 50, 60))) << "the corner on the grid";
  Script({{{74, 74}, {}}, {{92, 83}, {}}});
  // The mouse again goes 9 down and 18 right, snapped to 10 and 20, so 63,63 becomes 73,83 and the
  // arrow stays off the grid.
  EXPECT_EQ(MoveObjectByDragging(port_, list_, arrow, PxPt(74, 74), nullptr, 1), 1);
  EXPECT_TRUE(RectIs(At(arrow)->bounds, Px(73, 83, 103, 113))) << "moved by the snapped step only";
  const LPoint offset = LastMoveOffset();
  // LastMoveOffset adds up the two moves of this test: 7 and 10 down, 17 and 20 right.
  EXPECT_EQ(pwtest::Val(offset.v), 7 * kPx + 10 * kPx);
  EXPECT_EQ(pwtest::Val(offset.h), 17 * kPx + 20 * kPx);
}

TEST_F(PageClickTest, ShiftCtrlDragsAPictureOfTheSelection) {
  GridOf10();
  const int16_t a = Add(Px(13, 13, 43, 43));
  const int16_t b = Add(Px(60, 60, 90, 90));
  Select({a, b});
  const Bytes before = Snapshot(list_);
  const std::vector<int> keys{VK_SHIFT, VK_CONTROL};
  // The mouse goes 4 down and 7 right, and both objects move by just that although the 10-pixel
  // grid is on. Shift and Ctrl are in the click's modifiers and held in the frames as well.
  EXPECT_EQ(ClickAt({25, 25}, kClickShift | kClickCommand, {{{25, 25}, keys}, {{32, 29}, keys}}), 1);
  // Unsnapped: the picture follows the mouse exactly.
  EXPECT_TRUE(RectIs(At(a)->bounds, Px(17, 20, 47, 50)));
  EXPECT_TRUE(RectIs(At(b)->bounds, Px(64, 67, 94, 97)));
  EXPECT_FALSE(At(a)->flags & 0x400000) << "shown in the window again";
  ASSERT_EQ(UndoActions(), std::vector<int16_t>{9});
  UndoObjectAction(LastUndo());
  EXPECT_EQ(Snapshot(list_), before);
}

int16_t RefusingProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgBeginReshape) {
    SetTrackRefused(true);
    return 1;
  }
  return BaseObjectProc(message, port, data);
}

TEST_F(PageClickTest, ARefusedBeginChangesNothing) {
  const int16_t r = Add(Px(10, 10, 40, 40), kKindRect, RefusingProc);
  Select({r});
  const Bytes before = Snapshot(list_);
  Script({{{20, 20}, {}}, {{50, 50}, {}}});
  EXPECT_EQ(MoveObjectByDragging(port_, list_, r, PxPt(20, 20), nullptr, 1), 0);
  Script({{{40, 40}, {}}, {{50, 50}, {}}});
  EXPECT_EQ(ReshapeObjectByDragging(port_, r, PxPt(40, 40)), 0);
  EXPECT_EQ(DragPieSlice(port_, list_, r, PxPt(20, 20), nullptr, nullptr), 0);
  EXPECT_EQ(Snapshot(list_), before);
  EXPECT_TRUE(UndoActions().empty());
  // DragSelection answers the offset of the selection bounds.
  SetTrackRefused(false);
  const int16_t m = Add(Px(60, 60, 90, 90));
  Select({m});
  Script({{{70, 70}, {}}, {{75, 82}, {}}});
  LPoint offset{1, 1};
  EXPECT_EQ(DragSelection(port_, list_, 70 * kPx, 70 * kPx, &offset, 0), 1);
  EXPECT_EQ(pwtest::Val(offset.v), 12 * kPx);
  EXPECT_EQ(pwtest::Val(offset.h), 5 * kPx);
  EXPECT_TRUE(UndoActions().empty()) << "without the cross-window flag no move is recorded";
  EXPECT_EQ(IsPassThroughTool(44), 1);
  EXPECT_EQ(IsPassThroughTool(48), 0);
  Record()->currentTool = -2;
  EXPECT_EQ(ToolIsReserved(port_), -1);
}

TEST_F(PageClickTest, TheNextDuplicateFollowsTheLastDragOfTheSelection) {
  struct Case {
    const char* name;
    int16_t (*drag)(GrafPtr port, Handle list, int16_t index);
  };
  const Case cases[] = {
      {"one object", [](GrafPtr port, Handle list, int16_t index) {
         return MoveObjectByDragging(port, list, index, PxPt(20, 20), nullptr, 1);
       }},
      {"the selection", [](GrafPtr port, Handle list, int16_t) {
         LPoint offset{};
         return DragSelection(port, list, 20 * kPx, 20 * kPx, &offset, 0);
       }},
  };
  for (const Case& c : cases) {
    PageClickTest::TearDown();
    PageClickTest::SetUp();
    Record()->pageHeight = Record()->pageWidth = 1000 * kPx;
    Record()->pagesDown = Record()->pagesAcross = 1;
    const int16_t r = Add(Px(10, 10, 40, 40));
    Select({r});
    Script({{{20, 20}, {}}, {{50, 60}, {}}});
    ASSERT_EQ(c.drag(port_, list_, r), 1) << c.name;
    int32_t dh = 0, dv = 0;
    GetDuplicateOffsets(&dh, &dv);
    EXPECT_EQ(dv, 40 * kPx) << c.name;
    EXPECT_EQ(dh, 30 * kPx) << c.name;
    ASSERT_EQ(DuplicateSelectedObjects(port_), 1) << c.name;
    int16_t copy = -1;
    LRect bounds{};
    ASSERT_EQ(GetSelectionBounds(port_, list_, &bounds, 1, &copy), 0) << c.name;
    EXPECT_NE(copy, r) << c.name;
    // The drag took the object from 10,10 to 50,40; the duplicate lands the same 40 down and 30
    // right further on, at 90,70.
    EXPECT_TRUE(RectIs(At(copy)->bounds, Px(90, 70, 120, 100))) << c.name;
  }
}

// ---- two canvases ----

GrafPtr gFirst = nullptr;
GrafPtr gSecond = nullptr;
// In global coordinates the first canvas covers 0 to 399 across and the second 500 to 899,
// matching the MoveWindow call below; the gap between them belongs to neither and gives null.
GrafPtr WindowAt(Point global) {
  if (global.h >= 500 && global.h < 900 && global.v >= 0 && global.v < 300) return gSecond;
  if (global.h >= 0 && global.h < 400 && global.v >= 0 && global.v < 300) return gFirst;
  return nullptr;
}

Handle BuildScrap(GrafPtr port, int16_t) {
  Handle copy = nullptr;
  CopyObjectList(port, GetPortObjectList(port), &copy, true, 0);
  return copy;
}

// The point given is where the top left corner of the scrap's bounds goes, so each object moves by
// the same difference and several keep their places relative to one another. Returns 0 when no
// bounds can be had from the scrap.
int16_t PasteScrap(GrafPtr port, Handle scrap, LPoint at) {
  Handle list = GetPortObjectList(port);
  LRect bounds{};
  if (GetSelectionBounds(port, scrap, &bounds, 0, nullptr) < 0) return 0;
  ObjectLoopData loop;
  // The indices are gathered and the loop is closed before a record is copied, so the walk over
  // the scrap never overlaps with adding to the list.
  std::vector<int16_t> indices;
  if (BeginObjectLoop(port, scrap, &loop, 1, 0)) {
    do {
      indices.push_back(loop.index);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  for (int16_t i : indices) {
    const int16_t n = CopyObjectRecord(port, scrap, i, list, 0);
    ObjectRecord* r = ObjectRecordAt(list, n);
    OffsetLRect(&r->bounds, at.h - bounds.left, at.v - bounds.top);
    OffsetLRect(&r->geometry, at.h - bounds.left, at.v - bounds.top);
  }
  return 1;
}

void DisposeScrap(Handle scrap) { DisposeObjectList(nullptr, scrap, 1); }

TEST_F(PageClickTest, ADragReleasedOverAnotherCanvasCopiesTheSelectionThere) {
  GrafPtr second = layer_.NewPort();
  HWND window = layer_.NewWindow();
  layer_.Bind(second, window);
  pwmessages::MoveWindow(window, 500, 0, 400, 300, false);
  second->portRect = Rect{0, 0, 300, 400};
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(second));
  w->windowProc = WindowProcId(CanvasWindowProc);
  // At 1:1 zoom and without margins, a pixel in this window is a pixel on its page, which the
  // expected rectangle below relies on.
  w->zoomNumerator = w->zoomDenominator = 1;
  w->flags = kNoMarginFlag;
  Handle list = nullptr;
  ASSERT_EQ(NewObjectList(&list), 1);
  WindowRecordOf(GetPortWindowRecord(second))->objectList = pwbytes::ToSlot(list);
  ASSERT_NE(NewSelectionRecord(second, true), nullptr);
  gFirst = port_;
  gSecond = second;
  SetWindowAtPointFinder(WindowAt);
  SelectionScrapProcs procs;
  procs.build = BuildScrap;
  procs.paste = PasteScrap;
  procs.dispose = DisposeScrap;
  SetSelectionScrapProcs(procs);

  const int16_t a = Add(Px(10, 10, 40, 40));
  Select({a});
  const Bytes before = Snapshot(list_);
  // The button goes down at 20,20 in the first canvas and up at 650,80, where x 650 is 150 in the
  // second. The object's corner 10,10 therefore ends at top 70, left 140.
  EXPECT_EQ(ClickAt({20, 20}, 0, {{{20, 20}, {}}, {{60, 40}, {}}, {{620, 50}, {}}, {{650, 80}, {}}}), 1);
  EXPECT_EQ(Snapshot(list_), before) << "the local drag moved nothing";
  // Nor is it a step of the first window: the copy is a paste step of the window it went to.
  EXPECT_EQ(UndoActions(), std::vector<int16_t>{4});
  std::vector<HWND> offeredTo;
  for (const auto& m : layer_.Received(PWM_WINDOWCOMMAND2)) offeredTo.push_back(m.window);
  EXPECT_EQ(offeredTo, std::vector<HWND>{window});
  EXPECT_TRUE(TakeCrossWindowDropFlag());
  EXPECT_FALSE(TakeCrossWindowDropFlag()) << "once";
  ASSERT_EQ(CountObjects(list, false), 1);
  // The copy lands where the outline was let go: the drag went 130 right and 60 down from the
  // click once in the second window's coordinates (500 to the left).
  const LRect copied = ObjectRecordAt(list, ObjectListHeaderOf(list)->head)->bounds;
  EXPECT_TRUE(RectIs(copied, Px(70, 140, 100, 170)));
  EXPECT_FALSE(ObjectRecordAt(list, ObjectListHeaderOf(list)->head)->flags & kObjSelected);

  // The test owns the second window's list and selection record. The selection handle is fetched
  // before its slot is zeroed, and both slots are zeroed before the memory goes, so the window is
  // not left pointing at freed handles.
  Handle sel = pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(second))->selectionRecord);
  WindowRecordOf(GetPortWindowRecord(second))->objectList = 0;
  WindowRecordOf(GetPortWindowRecord(second))->selectionRecord = 0;
  DisposeObjectList(nullptr, list, 1);
  pwml_DisposeHandle(sel);
}

}  // namespace

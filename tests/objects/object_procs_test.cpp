/*
 * Exercises the procedures that answer messages for drawing objects, using a real object list on a
 * fake port with a canvas that records its calls. A test adds a record with a kind and a
 * procedure, sends a message through SendObjectMessage, CallProcIfValid or a direct call, then
 * reads the record back and looks at which areas were invalidated. List records live in movable
 * memory, so record pointers are fetched again after a step that may allocate. The fixture ties
 * port, window record and list together before a test and undoes that afterwards, including the
 * registered kind procedures.
 */
#include "objects/object_procs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_install.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/window_record.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/track_data.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "tests/support/packed.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::PutSlot;

// An ObjectProc is a plain function with no context argument, so the stub procedures report
// through these globals. SetUp resets only gCalls; a test that depends on gHitAnswer has to set it
// before sending the message.
int gCalls = 0;
uint32_t gFlagsSeen = 0;
int16_t gHitAnswer = 0;

// A kind that answers the hit test itself and hands the rest to the default.
int16_t HitKindProc(int16_t message, GrafPtr port, void* data) {
  // Counts before looking at the message, so messages passed on to BaseObjectProc are included.
  ++gCalls;
  if (message == kObjMsgHitTest) {
    // Captures the flags as they stand during the hit test, because the caller puts them back
    // before it returns. The cast requires hit test data to be an ElementData with its record
    // filled in.
    gFlagsSeen = static_cast<ElementData*>(data)->record->flags;
    return gHitAnswer;
  }
  return BaseObjectProc(message, port, data);
}

// Answers 5 to any message and touches neither port nor data, so it can be called with null
// arguments. The 5 differs from the 0 of a refused call, which lets a test tell "called" from
// "guarded".
int16_t CountingProc(int16_t, GrafPtr, void*) {
  ++gCalls;
  return 5;
}

// Builds one port, one window and one empty object list per test. The canvas serves as the log:
// drawing effects are checked by reading its recorded calls.
class ObjectProcsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls = 0;
    port_ = ports_.NewPort();
    canvas_.window = ports_.NewWindow(&canvas_);
    canvas_.port = port_;
    // The bind has to come before the first GetPortWindowRecord, which finds the window record
    // through the port.
    ports_.Bind(port_, canvas_.window);
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
    // At a zoom of 1:1 the expected pixels follow directly from the units: 18432 units to the inch
    // make 192 units to the pixel at 96 dpi, so 1920 units are 10 pixels.
    w->zoomNumerator = w->zoomDenominator = 1;
    ASSERT_EQ(NewObjectList(&list_), 1);
    w = WindowRecordOf(GetPortWindowRecord(port_));  // the allocation may have moved it
    // Code that receives only the port, such as CollectDocumentFonts, reaches the list through
    // this slot.
    PutSlot(&w->objectList, list_);
  }
  void TearDown() override {
    // The window record lets go of the list before it is disposed, so it doesn't hold a dead
    // handle during the disposal.
    WindowRecordOf(GetPortWindowRecord(port_))->objectList = 0;
    DisposeObjectList(list_, nullptr);
    // Drops what a test registered, such as the procedures for kinds 13 and 54. It must run before
    // the install below, which would otherwise be undone.
    ResetObjectKindProcs();
    InstallProgramProcedures();  // the kinds as the tests after this one expect them
  }
  // Returns the index of the new record, not a pointer, since an index stays usable when the list
  // moves. The procedure is stored as an id.
  int16_t Add(uint16_t kind, ObjectProc proc) {
    return SetObjectKindAndProc(port_, list_, kind, ObjectProcId(proc));
  }
  // Builds the data block for a message about one object. Its record field points straight into
  // the list, so build the block just before the call and don't keep it across anything that may
  // allocate.
  ElementData Element(int16_t index) {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.record = ObjectRecordAt(list_, index);
    e.proc = ObjectProcById(e.record->proc);
    e.index = index;
    return e;
  }
  // Picks the invalidation entries, which start with "198(", out of the canvas log in call order.
  // The numbers that follow are top, left, bottom and right in pixels. The log grows through a
  // test, so clear canvas_.calls first when only the next call matters.
  std::vector<std::string> Invalidated() {
    std::vector<std::string> out;
    for (const std::string& c : canvas_.calls)
      if (c.rfind("198(", 0) == 0) out.push_back(c);
    return out;
  }

  pwfake::FakePortLayer ports_;
  pwfake::RecordingCanvas canvas_;
  GrafPtr port_ = nullptr;
  // Created in SetUp and disposed in TearDown; the window record merely refers to it.
  Handle list_ = nullptr;
};

// Both overloads, by pointer and by stored id, must answer 0 without a call for null and for the
// fill value of a freed procedure. A valid id passes the callee's own answer through, and an id
// converts back to the same function.
TEST_F(ObjectProcsTest, CallProcIfValidGuards) {
  EXPECT_EQ(CallProcIfValid(static_cast<ObjectProc>(nullptr), 45, nullptr, nullptr), 0);
  EXPECT_EQ(CallProcIfValid(uint32_t(0), 45, nullptr, nullptr), 0);
  EXPECT_EQ(CallProcIfValid(kFreedProcFill, 45, nullptr, nullptr), 0);
  EXPECT_EQ(CallProcIfValid(reinterpret_cast<ObjectProc>(uintptr_t(kFreedProcFill)), 45, nullptr, nullptr), 0);
  EXPECT_EQ(gCalls, 0);
  EXPECT_EQ(CallProcIfValid(ObjectProcId(CountingProc), 45, nullptr, nullptr), 5);
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(ObjectProcById(ObjectProcId(CountingProc)), &CountingProc);
}

TEST_F(ObjectProcsTest, ProcFromCodeTable) {
  const struct {
    int16_t code;
    ObjectProc proc;
  } cases[] = {{1, nullptr},
               {30, nullptr},
               {12, nullptr},
               {39, nullptr},
               {43, nullptr},
               {300, nullptr},
               {kKindBezier, BezierObjectProc},
               {kKindLine, LineObjectProc},
               {kKindRect, RectObjectProc},
               {kKindGroup, GroupObjectProc},
               {kKindText, TextElementProc},
               {kKindEmptyChart, EmptyChartObjectProc},
               {kKindEmptyChart3D, EmptyChartObjectProc},
               {kKindEmptyChartMultiples, EmptyChartObjectProc},
               {79, GdiplusImageObjectProc}};
  for (const auto& c : cases) {
    // Starts from a non-null junk value, so a miss passes only if ProcFromCode really writes null
    // instead of leaving the output alone.
    ObjectProc p = reinterpret_cast<ObjectProc>(1);
    EXPECT_EQ(ProcFromCode(c.code, &p), c.proc != nullptr) << c.code;
    EXPECT_EQ(p, c.proc) << c.code;
  }
  // The picture kinds share one procedure once it is registered.
  EXPECT_TRUE(RegisterObjectKindProc(13, CountingProc));
  EXPECT_TRUE(RegisterObjectKindProc(54, CountingProc));
  // Not every code takes a registration: 1 and 12 are refused, and 12 still has no procedure in
  // the lookup further down.
  EXPECT_FALSE(RegisterObjectKindProc(1, CountingProc));
  EXPECT_FALSE(RegisterObjectKindProc(12, CountingProc));
  ObjectProc a = nullptr, b = nullptr;
  EXPECT_TRUE(ProcFromCode(13, &a));
  EXPECT_TRUE(ProcFromCode(54, &b));
  EXPECT_EQ(a, b);
  SetObjectDebugChecks(true);
  EXPECT_FALSE(ProcFromCode(12, &a));  // breaks into the (silent) debugger hook
  // The setting is made through a free function and outlives the fixture, so it is switched off
  // again here.
  SetObjectDebugChecks(false);
}

// Different kinds may share one name, as 34 and 49 share 2702 and 41 and 42 share 2721. The id 0
// means the kind has no name.
TEST_F(ObjectProcsTest, KindNames) {
  const struct {
    int16_t kind;
    int16_t id;
  } cases[] = {{5, 2693}, {7, 2694}, {3, 2695}, {29, 2696}, {2, 2697}, {9, 2698}, {6, 2699},
               {39, 2700}, {4, 2701}, {34, 2702}, {49, 2702}, {43, 2703}, {79, 2703}, {54, 2704},
               {13, 2705}, {76, 2706}, {14, 2707}, {16, 2708}, {75, 2709}, {120, 2711}, {125, 2715},
               {100, 2716}, {105, 2720}, {41, 2721}, {42, 2721}, {52, 2722}, {255, 2829},
               {10, 0}, {17, 0}, {1, 0}, {12, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetObjectKindNameID(c.kind), c.id) << c.kind;
}

TEST_F(ObjectProcsTest, UnknownMessagesAnswerZero) {
  const int16_t i = Add(kKindRect, BaseObjectProc);
  for (int16_t message : {3, 0, 2, 7, 8, 9, 18, 28, 37, 45, 55, 59, 64, 102, 111, 127}) {
    // A fresh block per message keeps anything one call might write into it from reaching the
    // next.
    ElementData e = Element(i);
    EXPECT_EQ(CallProcIfValid(e.proc, message, port_, &e), 0) << message;
  }
  EXPECT_EQ(CountObjects(list_, false), 1);
}

// Find hit wraps a hit test sent to the object's own procedure. While that runs, kObjFindMode is
// set and kObjFindCleared is off; afterwards the flags must be exactly as before, whether or not
// there was a hit. Only a positive answer counts: 3 becomes 1, while 0 and -1 both become 0.
TEST_F(ObjectProcsTest, FindHitRestoresFlags) {
  const int16_t i = Add(kKindRect, HitKindProc);
  ObjectRecordAt(list_, i)->flags = kObjSelected | kObjFindCleared;
  const struct {
    int16_t answer;
    int16_t found;
  } cases[] = {{3, 1}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) {
    gHitAnswer = c.answer;
    EXPECT_EQ(SendObjectMessage(port_, list_, i, kObjMsgFindHit), c.found);
    EXPECT_EQ(gFlagsSeen, kObjSelected | kObjFindMode) << "find mode while testing";
    EXPECT_EQ(ObjectRecordAt(list_, i)->flags, kObjSelected | kObjFindCleared);
  }
}

// Delete redraws the area of the object, except when the object is already being deleted or lies
// outside the chain. Discard frees the slot in the same way but never redraws here. Each pass ends
// with an empty list, so the count of 0 holds for every case.
TEST_F(ObjectProcsTest, DeleteFreesAndInvalidatesGrownBounds) {
  const struct {
    uint32_t flags;
    int16_t message;
    bool invalidates;
  } cases[] = {{0, kObjMsgDelete, true},
               {kObjBeingDeleted, kObjMsgDelete, false},
               {kObjOutsideChain, kObjMsgDelete, false},
               {0, kObjMsgDiscard, false}};
  for (const auto& c : cases) {
    canvas_.calls.clear();
    const int16_t i = Add(kKindRect, RectObjectProc);
    ObjectRecord* r = ObjectRecordAt(list_, i);
    r->bounds = LRect{18432, 18432, 36864, 36864};  // one to two inches
    r->flags = c.flags;
    // The flag alone would contradict the list, so the record is really taken out of the chain as
    // well.
    if (c.flags & kObjOutsideChain) UnlinkObject(list_, i);
    Handle data = pwml_NewHandle(10);
    PutSlot(&ObjectRecordAt(list_, i)->data, data);  // the allocation may have moved the list
    EXPECT_EQ(SendObjectMessage(port_, list_, i, c.message), 1);
    // The index can still be read after the delete: the slot stays in place and is only marked
    // free.
    EXPECT_EQ(ObjectRecordAt(list_, i)->kind, kKindFreeSlot);
    EXPECT_EQ(ObjectListHeaderOf(list_)->count, 0);
    if (c.invalidates) {
      // Grown by 24 points (64 to 224 pixels at 96 dpi), then 5 pixels.
      EXPECT_EQ(Invalidated(), (std::vector<std::string>{"198(59,59,229,229)"}));
    } else {
      EXPECT_TRUE(Invalidated().empty()) << c.flags;
    }
  }
  // A missing list or a bad index is refused.
  ElementData e{};
  e.index = -1;
  EXPECT_EQ(BaseObjectProc(kObjMsgDelete, port_, &e), 0);
}

TEST_F(ObjectProcsTest, DeleteDisposesSubListsAndAttachedLists) {
  const int16_t g = Add(kKindGroup, GroupObjectProc);
  Handle members = nullptr, attached = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  ASSERT_EQ(NewObjectList(&attached), 1);
  // The member uses the counting stub, so gCalls shows whether disposing of the group reached the
  // objects inside it.
  const int16_t m = SetObjectKindAndProc(port_, members, kKindRect, ObjectProcId(CountingProc));
  ASSERT_EQ(m, 0);
  ObjectRecord* r = ObjectRecordAt(list_, g);
  // One flag says that data holds a list, the other that link holds one. Both are set so that a
  // single message has to deal with the two of them.
  r->flags = kObjHasSubList | kObjAttachedList;
  PutSlot(&r->data, members);
  PutSlot(&r->link, attached);
  // Taken after both lists exist, so a lower count afterwards means that handles were released on
  // balance.
  const int32_t before = pwml_AllocatedHandleCount();
  EXPECT_EQ(SendObjectMessage(port_, list_, g, kObjMsgDiscard), 1);
  EXPECT_EQ(gCalls, 1) << "the member got the delete message";
  EXPECT_LT(pwml_AllocatedHandleCount(), before);
}

// The block carries a full set of attributes, but only those named in the mask may reach the
// record. Line width 1024 arrives, while fill color 9 is left out and the record keeps 0.
TEST_F(ObjectProcsTest, SetAttributesUnderMask) {
  const int16_t i = Add(kKindRect, RectObjectProc);
  ObjectRecordAt(list_, i)->bounds = LRect{0, 0, 2560, 2560};
  AttributeChangeBlock b{};
  auto* a = reinterpret_cast<ObjectAttributes*>(b.block);
  InitDefaultObjectAttributes(a, nullptr);
  a->lineWidth = 1024;
  a->fillColor = 9;
  b.mask = kAttrLineWidth;
  // Fetched last, right before use, because the block holds a raw pointer into the list.
  b.record = ObjectRecordAt(list_, i);
  b.invalidate = 0;
  EXPECT_EQ(CallProcIfValid(b.record->proc, kObjMsgSetAttributes, port_, &b), 1);
  const auto* got = reinterpret_cast<const ObjectAttributes*>(ObjectRecordAt(list_, i)->attributes);
  EXPECT_EQ(got->lineWidth, 1024);
  EXPECT_EQ(got->fillColor, 0);
  EXPECT_TRUE(Invalidated().empty());
  // The same change sent again still invalidates once: the redraw depends on this switch, not on
  // whether a value differs.
  b.invalidate = 1;
  EXPECT_EQ(CallProcIfValid(b.record->proc, kObjMsgSetAttributes, port_, &b), 1);
  EXPECT_EQ(Invalidated().size(), 1u);
}

TEST_F(ObjectProcsTest, RotateInvalidatesOldAndNewAreas) {
  const int16_t i = Add(kKindRect, RectObjectProc);
  ObjectRecord* r = ObjectRecordAt(list_, i);
  r->geometry = r->bounds = LRect{0, 0, 5400, 10800};  // 20 x 40 pixels
  ElementData e = Element(i);
  e.word = 1;  // a quarter turn about the reference
  // Words 3 to 6 hold the reference rectangle as top, left, bottom, right. It equals the object's
  // own rectangle here, so a quarter turn swaps the sides of both: 5400 high by 10800 wide becomes
  // 10800 high by 5400 wide.
  e.words[3] = 0;
  e.words[4] = 0;
  e.words[5] = 5400;
  e.words[6] = 10800;
  EXPECT_EQ(CallProcIfValid(e.proc, kObjMsgRotate, port_, &e), 1);
  r = ObjectRecordAt(list_, i);
  EXPECT_EQ(r->rotation, 1);
  EXPECT_EQ(r->geometry.bottom - r->geometry.top, 10800);
  EXPECT_EQ(r->geometry.right - r->geometry.left, 5400);
  EXPECT_EQ(r->bounds.top, r->geometry.top);
  EXPECT_EQ(r->bounds.right, r->geometry.right);
  const std::vector<std::string> inval = Invalidated();
  ASSERT_EQ(inval.size(), 2u);
  // Growing by 5 would put top and left at -5; they are cut off at 0, while bottom and right
  // become 28 + 5 and 56 + 5.
  EXPECT_EQ(inval[0], "198(0,0,33,61)");  // 28 x 56 pixels at 96 dpi, grown by 5
  EXPECT_NE(inval[1], inval[0]);
  // The reference rectangle turned with it.
  EXPECT_EQ(e.words[5] - e.words[3], 10800);
}

// Compares the four edges exactly, without normalising, so a rectangle with swapped corners
// differs from its upright form. LRect initialisers in these tests list top, left, bottom, right.
bool SameRect(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Move and resize take the step and the two rectangles of a tracking record; a reshape block
// without a record, list or index is refused.
TEST_F(ObjectProcsTest, MoveAndResizeFollowTheTrack) {
  struct Case {
    int16_t message;
    LPoint anchor, current;
    LRect previous, tracked;
    LRect bounds, geometry;
    LPoint origin;
  } cases[] = {
      // a move offsets bounds, geometry and origin by current - anchor
      {kObjMsgMove, {100, 100}, {130, 90}, {}, {}, {1030, 1990, 2030, 2990}, {1030, 1990, 2030, 2990}, {30, -10}},
      // a resize maps the bounds from the previous rectangle onto the normalised tracked one
      {kObjMsgResize, {}, {}, {0, 0, 4000, 4000}, {8000, 0, 0, 2000}, {2000, 1000, 4000, 1500}, {2000, 1000, 4000, 1500}, {0, 0}},
      {kObjMsgResize, {}, {}, {0, 0, 4000, 4000}, {0, 0, 4000, 4000}, {1000, 2000, 2000, 3000}, {1000, 2000, 2000, 3000}, {0, 0}},
  };
  for (const Case& c : cases) {
    const int16_t i = Add(kKindRect, RectObjectProc);
    ObjectRecord* r = ObjectRecordAt(list_, i);
    r->bounds = r->geometry = LRect{1000, 2000, 2000, 3000};
    r->origin = LPoint{0, 0};
    TrackData td;
    InitTrackData(&td);
    td.anchor = c.anchor;
    td.current = c.current;
    td.previousRect = c.previous;
    td.trackedRect = c.tracked;
    // The block carries list and index instead of a record pointer, so the procedure looks the
    // record up itself.
    ReshapeBlock b{&td, list_, i, {0, 0}};
    EXPECT_EQ(RectObjectProc(c.message, port_, &b), 1) << c.message;
    r = ObjectRecordAt(list_, i);
    const LRect bounds = r->bounds, geometry = r->geometry;
    const LPoint origin = r->origin;
    EXPECT_TRUE(SameRect(bounds, c.bounds))
        << c.message << " " << pwtest::Val(bounds.top) << "," << pwtest::Val(bounds.left) << ","
        << pwtest::Val(bounds.bottom) << "," << pwtest::Val(bounds.right);
    EXPECT_TRUE(SameRect(geometry, c.geometry)) << c.message;
    EXPECT_EQ(pwtest::Val(origin.v), pwtest::Val(c.origin.v));
    EXPECT_EQ(pwtest::Val(origin.h), pwtest::Val(c.origin.h));
    FreeObjectRecord(list_, i);
  }
  TrackData td;
  InitTrackData(&td);
  const int16_t i = Add(kKindRect, RectObjectProc);
  for (int16_t message : {kObjMsgMove, kObjMsgResize}) {
    ReshapeBlock noList{&td, nullptr, i, {0, 0}};
    ReshapeBlock badIndex{&td, list_, -1, {0, 0}};
    ReshapeBlock noTrack{nullptr, list_, i, {0, 0}};
    EXPECT_EQ(RectObjectProc(message, port_, &noList), 0);
    EXPECT_EQ(RectObjectProc(message, port_, &badIndex), 0);
    EXPECT_EQ(RectObjectProc(message, port_, &noTrack), 0);
    EXPECT_EQ(RectObjectProc(message, port_, nullptr), 0);
  }
}

// Refitting snaps both corners of the geometry, normalises the bounds and invalidates the old and
// the new area.
TEST_F(ObjectProcsTest, RefitBoundsSnapsToTheGrid) {
  struct Case {
    uint8_t ruler;
    LRect geometry, bounds;
  } cases[] = {
      {kRulerSnapHorizontal | kRulerSnapVertical, {2000, 2000, 0, 1000}, {0, 1000, 2000, 2000}},
      {kRulerSnapHorizontal, {1600, 2000, 400, 1000}, {400, 1000, 1600, 2000}},
      {0, {1600, 2400, 400, 1400}, {400, 1400, 1600, 2400}},
  };
  for (const Case& c : cases) {
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
    // The ruler flags are a single byte at a fixed offset in the window record, so they are
    // written through a byte pointer.
    reinterpret_cast<uint8_t*>(w)[kRulerFlagsOffset] = c.ruler;
    w->gridStepH = w->gridStepV = 1000;
    // The grid step exists both as a whole number and as a floating-point value; the two are set
    // alike so that they agree whichever one is read.
    w->gridStepHF = w->gridStepVF = 1000.0;
    const int16_t i = Add(kKindRect, RectObjectProc);
    ObjectRecord* r = ObjectRecordAt(list_, i);
    r->geometry = LRect{1600, 2400, 400, 1400};
    r->bounds = LRect{0, 0, 10, 10};
    canvas_.calls.clear();
    // This message takes the record itself as its data, not a ReshapeBlock.
    EXPECT_EQ(RectObjectProc(kObjMsgRefitBounds, port_, r), 1);
    r = ObjectRecordAt(list_, i);
    const LRect geometry = r->geometry, bounds = r->bounds;
    EXPECT_TRUE(SameRect(geometry, c.geometry)) << int(c.ruler) << " " << geometry.top << "," << geometry.left
                                                << "," << geometry.bottom << "," << geometry.right;
    EXPECT_TRUE(SameRect(bounds, c.bounds)) << int(c.ruler);
    EXPECT_EQ(Invalidated().size(), 2u);
    FreeObjectRecord(list_, i);
  }
  EXPECT_EQ(RectObjectProc(kObjMsgRefitBounds, port_, nullptr), 0);
}

// The track step default copies the tracked rectangle, square or proportional as asked; a rotated
// element is left to its rotation-aware handling.
TEST_F(ObjectProcsTest, TrackStepAndPrepareCreationDefaults) {
  struct Case {
    uint8_t square, proportional;
    uint16_t rotation;
    int16_t answer;
    LRect geometry;
  } cases[] = {
      {0, 0, 0, 1, {0, 0, 300, 100}},
      {1, 0, 0, 1, {0, 0, 100, 100}},
      {0, 1, 0, 1, {0, 0, 200, 100}},  // starting 2:1 upright
      {1, 1, 0, 1, {0, 0, 100, 100}},  // square wins
      {0, 0, 145, 0, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    TrackData td;
    InitTrackData(&td);
    td.corner = 3;
    td.square = c.square;
    td.proportional = c.proportional;
    td.element.rotation = c.rotation;
    // A marker that no tracked result equals, so the rotated case can show that the geometry was
    // left untouched as well as that the answer was 0.
    td.element.geometry = LRect{1, 1, 1, 1};
    td.recordAtStart.bounds = LRect{0, 0, 20, 10};
    td.trackedRect = LRect{0, 0, 300, 100};
    EXPECT_EQ(BaseObjectProc(kObjMsgTrackStep, port_, &td), c.answer);
    const LRect g = td.element.geometry;
    EXPECT_TRUE(SameRect(g, c.geometry)) << int(c.square) << int(c.proportional) << " " << g.top << ","
                                         << g.left << "," << g.bottom << "," << g.right;
  }
  TrackData td;
  InitTrackData(&td);
  // Prepare creation starts the new element from the previous rectangle, not from the tracked one,
  // and gives its attributes a corner size of 8192.
  td.previousRect = LRect{5, 6, 7, 8};
  EXPECT_EQ(BaseObjectProc(kObjMsgPrepareCreation, port_, &td), 1);
  const LRect g = td.element.geometry;
  EXPECT_TRUE(SameRect(g, LRect{5, 6, 7, 8}));
  EXPECT_EQ(reinterpret_cast<ObjectAttributes*>(td.element.attributes)->cornerSize, 8192);
  EXPECT_EQ(BaseObjectProc(kObjMsgTrackStep, port_, nullptr), 0);
  EXPECT_EQ(BaseObjectProc(kObjMsgPrepareCreation, port_, nullptr), 0);
}

// Begin reshape copies the object into the tracking record, with its own copy of the data unless
// the kind or flag 0x10 says the data stays; end reshape writes the geometry back, normalised.
TEST_F(ObjectProcsTest, BeginAndEndReshape) {
  struct Case {
    uint16_t kind;
    uint32_t flags;
    bool copied;
  } cases[] = {{kKindRect, 0, true}, {15, 0, false}, {kKindRect, 0x10u, false}};
  for (const Case& c : cases) {
    const int16_t i = Add(c.kind, RectObjectProc);
    // Allocated before the record is looked up, because the allocation may move the list.
    Handle data = pwml_NewHandle(6);
    std::memcpy(*data, "shape", 6);
    ObjectRecord* r = ObjectRecordAt(list_, i);
    r->flags |= c.flags;
    r->bounds = r->geometry = LRect{100, 200, 300, 400};
    r->origin = LPoint{7, 8};
    r->chartId = 12;
    r->extra[4] = 99;
    PutSlot(&r->data, data);
    TrackData td;
    InitTrackData(&td);
    ReshapeBlock b{&td, list_, i, {0, 0}};
    ASSERT_EQ(RectObjectProc(kObjMsgBeginReshape, port_, &b), 1);
    r = ObjectRecordAt(list_, i);
    // The snapshot must match the record byte for byte, its data slot included. The working
    // element, in contrast, gets a data handle of its own when the data is copied.
    EXPECT_EQ(std::memcmp(&td.recordAtStart, r, sizeof(ObjectRecord)), 0);
    EXPECT_EQ(td.element.proc, r->proc);
    EXPECT_EQ(td.element.chartId, 12);
    EXPECT_EQ(td.element.extra[4], 99u);
    const LRect g = td.element.geometry;
    EXPECT_EQ(g.right, 400);
    Handle copy = FromSlot<char*>(td.element.data);
    EXPECT_EQ(copy != nullptr, c.copied) << c.kind;
    if (copy) {
      EXPECT_NE(copy, data);
      EXPECT_STREQ(*copy, "shape");
      EXPECT_EQ(FromSlot<char*>(td.dataAtStart), data);
      // The duplicate belongs to the tracking record and not to the list, so the test releases it
      // itself.
      pwml_DisposeHandle(copy);
    }
    // Given with both corners swapped: it must come back as top 50, left 60, bottom 500, right
    // 600.
    td.element.geometry = LRect{500, 600, 50, 60};
    canvas_.calls.clear();
    ASSERT_EQ(RectObjectProc(kObjMsgEndReshape, port_, &b), 1);
    r = ObjectRecordAt(list_, i);
    const LRect back = r->geometry, bounds = r->bounds;
    EXPECT_EQ(back.top, 50);
    EXPECT_EQ(back.right, 600);
    EXPECT_EQ(bounds.left, 60);
    EXPECT_EQ(Invalidated().size(), 2u);
    // The slot is emptied before the handle is disposed, so FreeObjectRecord never meets a record
    // that refers to a dead handle.
    r->data = 0;
    pwml_DisposeHandle(data);
    FreeObjectRecord(list_, i);
  }
  TrackData td;
  InitTrackData(&td);
  ReshapeBlock none{&td, list_, -1, {0, 0}};
  EXPECT_EQ(RectObjectProc(kObjMsgBeginReshape, port_, &none), 0);
  EXPECT_EQ(RectObjectProc(kObjMsgEndReshape, port_, &none), 0);
}

TEST_F(ObjectProcsTest, InvalidateRotatedAndDegenerate) {
  const int16_t i = Add(kKindRect, RectObjectProc);
  ObjectRecord* r = ObjectRecordAt(list_, i);
  const struct {
    uint16_t rotation;
    LRect rect;
    std::string expected;
  } cases[] = {
      {0, {1920, 1920, 3840, 3840}, "198(5,5,25,25)"},
      {0, {1920, 1920, 1920, 3840}, "198(3,3,17,27)"},   // zero height grows by 2 first
      {190, {1920, 1920, 3840, 7680}, "198(0,15,35,35)"},  // a right angle: the box turns
  };
  for (const auto& c : cases) {
    canvas_.calls.clear();
    r->rotation = c.rotation;
    InvalidateBlock b{r, c.rect};
    EXPECT_EQ(BaseObjectProc(kObjMsgInvalidate, port_, &b), 1);
    EXPECT_EQ(Invalidated(), (std::vector<std::string>{c.expected})) << c.rotation;
  }
}

TEST_F(ObjectProcsTest, TextKindNotesItsFont) {
  const int16_t i = Add(kKindText, TextElementProc);
  // For a text object the attribute bytes of the record are read as a TextStyle. The pointer leads
  // into the list, so it is used up before anything else is allocated.
  auto* style = reinterpret_cast<TextStyle*>(ObjectRecordAt(list_, i)->attributes);
  style->font = 21;
  style->face = 2;
  style->size = 14;
  style->styleKey = 0x2280;
  ObjectRecordAt(list_, i)->flags = kObjHasText;
  // Returns a new handle that the caller must dispose. Its size is checked before the fields are
  // read, so the reads below stay inside the block.
  Handle fonts = CollectDocumentFonts(port_, false, false, false);
  ASSERT_NE(fonts, nullptr);
  // One record: number, face, size and character-set word.
  ASSERT_EQ(pwml_GetHandleSize(fonts), 8);
  EXPECT_EQ(pwbytes::GetI16LE(*fonts), 21);
  EXPECT_EQ(pwbytes::GetI16LE(*fonts + 2), 2);
  EXPECT_EQ(pwbytes::GetI16LE(*fonts + 4), 14);
  EXPECT_EQ(pwbytes::GetU16LE(*fonts + 6), 0x2280);
  pwml_DisposeHandle(fonts);
}

}  // namespace

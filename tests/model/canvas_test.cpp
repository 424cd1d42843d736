/*
 * Drives a canvas that has no real window and checks what each operation leaves behind. A test
 * attaches the canvas to a port, sometimes adds a document and objects, acts on it, then reads the
 * port's window record, its object list and the lists in which the canvas notes its slot calls,
 * clips and invalidated rectangles. The current canvas, the current document record, the private
 * scrap and the undo and rotation logs are shared beyond one test. A test therefore clears a log
 * before the step it measures and sets the current document back to null at its end. The port must
 * be attached before the record fields are set, since they are reached through it.
 */
#include "model/canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/status.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "objects/canvas_engine_services.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/private_scrap.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "tests/model/canvas_fixture.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;
using pwfake::WindowlessCanvas;
using pwtest::gRotationCodes;
using pwtest::gUndoCodes;


// The window procedure of the painted canvas: the messages it gets and the clip each one saw.
WindowlessCanvas* gPainted = nullptr;
// The second number is how many clips the canvas had recorded when the message came, which shows
// whether the update ran before or after the clip was put back.
std::vector<std::pair<int16_t, size_t>> gWindowMessages;
// A window procedure is a plain function with no room for test data, so the painted canvas is
// reached through gPainted; without one the count is logged as 0.
int32_t RecordingWindowProc(int16_t message, GrafPtr, void*) {
  gWindowMessages.emplace_back(message, gPainted ? gPainted->clips.size() : 0);
  return 1;
}

// Compares the four edges exactly. Two empty rectangles at different places are therefore unequal.
bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Adds nothing to the shared fixture; it gives these tests their own suite name. Attach,
// AttachDocument, AddSelected, Record and List come from the base.
class CanvasTest : public pwtest::CanvasFixture {};

// Needs no port, so it is a plain TEST. The first constructor argument is the node to follow, the
// second the node to precede: b is made with c as its successor and lands between a and c.
TEST(CanvasGraphic, NodesLinkAndUnlink) {
  auto* a = new CPWGraphic;
  auto* c = new CPWGraphic(a);        // a c
  auto* b = new CPWGraphic(nullptr, c);  // a b c
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetNext(), c);
  EXPECT_EQ(c->GetPrev(), b);
  // These questions answer the node they are asked of, or null, rather than a truth value: the
  // middle node b is not the first, so it answers null.
  EXPECT_EQ(a->IsFirst(), a);
  EXPECT_EQ(c->IsLast(), c);
  EXPECT_EQ(b->IsFirst(), nullptr);
  EXPECT_EQ(a->IsPrevOf(b), a);
  EXPECT_EQ(c->IsNextOf(b), c);
  EXPECT_EQ(c->IsNextOf(a), nullptr);
  // Unlinking joins the two neighbours to each other and leaves b allocated; it is put back in the
  // chain and deleted further down.
  b->Unlink();  // a c
  EXPECT_EQ(a->GetNext(), c);
  EXPECT_EQ(c->GetPrev(), a);
  EXPECT_EQ(b->IsAlone(), b);
  {
    // The block limits the copy's life, so that its destructor has run before the links are
    // checked again. Had the copy carried c's links and unlinked itself, a would have lost its
    // successor.
    CPWGraphic copy(*c);
    EXPECT_TRUE(copy == *c);
    EXPECT_EQ(a->GetNext(), c);  // copying relinks nothing
  }
  EXPECT_EQ(a->GetNext(), c);  // nor does the copy's end
  EXPECT_EQ(c->GetPrev(), a);
  a->InsertAfter(b);           // a b c
  // Deleting a node that is still linked takes it out of the chain first, so a leads to c without
  // a separate Unlink.
  delete b;                    // a c
  EXPECT_EQ(a->GetNext(), c);
  // Frees c as well, so c must not be touched from here on and only a is left to delete.
  a->DeleteAllAfter();
  EXPECT_EQ(a->IsAlone(), a);
  delete a;
}

// MakeCurrent answers the canvas that was current before the call, which makes the second call on
// the same canvas answer the canvas itself.
TEST_F(CanvasTest, MakeCurrentOnTheCurrentCanvasChangesNothing) {
  WindowlessCanvas canvas;
  EXPECT_EQ(canvas.MakeCurrent(0), nullptr);  // no port yet
  EXPECT_EQ(GetCurrentCanvas(), nullptr);
  const GrafPtr port = Attach(canvas);
  EXPECT_EQ(canvas.MakeCurrent(0), nullptr);  // the canvas current before: none
  EXPECT_EQ(GetCurrentCanvas(), &canvas);
  EXPECT_EQ(GetCurrentCanvasPort(), port);
  // A copy of the log, not a count, so that the repeated call is shown to add no slot call and to
  // change none.
  const auto calls = canvas.slotCalls;
  EXPECT_EQ(canvas.MakeCurrent(0), &canvas);
  EXPECT_EQ(canvas.slotCalls, calls);
  // With the argument 0 the canvas becomes current without becoming the last active one.
  EXPECT_EQ(GetLastActiveCanvas(), nullptr);
}

// The argument 1 also makes the canvas the active one, and that is what touches the canvas active
// before: its objects lose their selected flag and its whole port rectangle is invalidated.
TEST_F(CanvasTest, BecomingActiveDeselectsAndInvalidatesTheActiveCanvasBefore) {
  WindowlessCanvas first, second;
  const GrafPtr firstPort = Attach(first);
  Attach(second);
  const int16_t selected = AddSelected(firstPort, LRect{0, 0, 2560, 2560});
  first.MakeCurrent(1);
  EXPECT_EQ(GetLastActiveCanvas(), &first);
  // No canvas was active before the first activation, so there was nothing to redraw.
  EXPECT_TRUE(first.invalidated.empty());

  EXPECT_EQ(second.MakeCurrent(1), &first);
  EXPECT_EQ(GetLastActiveCanvas(), &second);
  EXPECT_EQ(GetCurrentCanvas(), &second);
  EXPECT_FALSE(ObjectRecordAt(List(firstPort), selected)->flags & kObjSelected);
  ASSERT_EQ(first.invalidated.size(), 1u);
  EXPECT_TRUE(SameRect(first.invalidated[0], firstPort->portRect));
  EXPECT_TRUE(second.invalidated.empty());
}

// The canvases are allocated so that the test chooses when each one ends. The start count goes
// from 1 to 2 and 3 as they are made and back to 2 and 1 as they are deleted.
TEST_F(CanvasTest, DestroyingCanvasesLeavesNoneActiveAndGivesTheToolboxBack) {
  auto* active = new WindowlessCanvas;
  EXPECT_EQ(pwcore::ToolboxStartCount(), 2);
  auto* other = new WindowlessCanvas;
  EXPECT_EQ(pwcore::ToolboxStartCount(), 3);
  Attach(*active);
  Attach(*other);
  active->MakeCurrent(1);
  other->MakeCurrent(0);
  // The deleted canvas is the active one but not the current one, so the active pointer must be
  // cleared while the current pointer stays on the other canvas.
  delete active;
  EXPECT_EQ(GetLastActiveCanvas(), nullptr);
  EXPECT_EQ(GetCurrentCanvas(), other);
  EXPECT_EQ(pwcore::ToolboxStartCount(), 2);
  delete other;
  EXPECT_EQ(GetCurrentCanvas(), nullptr);
  EXPECT_EQ(pwcore::ToolboxStartCount(), 1);
}

TEST_F(CanvasTest, ZoomOutsideOneToFourHundredPercentChangesNothing) {
  WindowlessCanvas canvas;
  EXPECT_EQ(canvas.SetZoom(0.5), 1.0);  // no port
  const GrafPtr port = Attach(canvas);
  Handle doc = AttachDocument(port);
  struct Case {
    double factor;
    double answer;
    int16_t numerator, denominator;
  };
  const Case cases[] = {
      {0.004, 1.0, 1, 1}, {4.01, 1.0, 1, 1}, {0.5, 1.0, 50, 100}, {2.0, 0.5, 200, 100}, {0.01, 2.0, 1, 100},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(canvas.SetZoom(c.factor), c.answer) << c.factor;
    EXPECT_EQ(Record(port)->zoomNumerator, c.numerator) << c.factor;
    EXPECT_EQ(Record(port)->zoomDenominator, c.denominator) << c.factor;
  }
  // The zoom is kept in the document's page layout too, as two little-endian 16-bit numbers at
  // bytes 16 and 18. The last row, 0.01, left 1/100 there.
  EXPECT_EQ(pwbytes::GetI16LE(DocRecordOf(doc)->pageLayout + 16), 1);
  EXPECT_EQ(pwbytes::GetI16LE(DocRecordOf(doc)->pageLayout + 18), 100);
}

TEST_F(CanvasTest, PaintBackgroundStatusesAndTheUpdateMessageUnderTheClip) {
  WindowlessCanvas canvas;
  const Rect update{10, 20, 30, 40};
  EXPECT_EQ(canvas.PaintBackground(0, &update), kStatusParamErr);
  EXPECT_EQ(canvas.PaintAll(0), kStatusParamErr);
  const GrafPtr port = Attach(canvas);
  // While the canvas read flag is set, painting answers success without doing its work: no clip is
  // recorded.
  SetCanvasReadFlag(1);
  EXPECT_EQ(canvas.PaintBackground(0, &update), 0);
  SetCanvasReadFlag(0);
  EXPECT_TRUE(canvas.clips.empty());

  // The handle is kept in a local and put back before the next case; otherwise that case could get
  // the same status from this missing selection instead of from its own cause.
  Handle selection = FromSlot<char*>(Record(port)->selectionRecord);
  Record(port)->selectionRecord = 0;
  EXPECT_EQ(canvas.PaintBackground(0, &update), kStatusNilHandle);
  Record(port)->selectionRecord = ToSlot(selection);
  Handle record = GetPortWindowRecord(port);
  SetPortWindowRecord(port, nullptr);
  EXPECT_EQ(canvas.PaintBackground(0, &update), kStatusNilHandle);
  SetPortWindowRecord(port, record);

  Record(port)->windowProc = WindowProcId(RecordingWindowProc);
  // Points at a local canvas and so is reset directly after the paint, before it could outlive its
  // target.
  gPainted = &canvas;
  gWindowMessages.clear();
  EXPECT_EQ(canvas.PaintBackground(77, &update), 0);
  gPainted = nullptr;
  EXPECT_EQ(GetCurrentCanvas(), &canvas);
  // This canvas leaves the given device context in the record, unlike CPWCanvasWin, whose paint
  // test finds the earlier value there again.
  EXPECT_EQ(Record(port)->currentDC, 77u);
  ASSERT_EQ(gWindowMessages.size(), 1u);
  EXPECT_EQ(gWindowMessages[0].first, kWindowMsgUpdate);
  EXPECT_EQ(gWindowMessages[0].second, 1u);  // the update clip was set, not yet restored
  // The first clip is the update rectangle and the second puts the window's sub-view rectangle
  // back.
  ASSERT_EQ(canvas.clips.size(), 2u);
  EXPECT_TRUE(SameRect(canvas.clips[0], update));
  EXPECT_TRUE(SameRect(canvas.clips[1], Record(port)->subViewRect));
}

// Runs one command per row on the same canvas and selection and compares the undo codes and the
// codes sent to the object. The last row relies on the one before it: the 2 by 3 grid is already
// set, so no undo state is recorded.
TEST_F(CanvasTest, ObjectCommandsRecordTheirUndoCodes) {
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  AddSelected(port, LRect{0, 0, 5120, 2560});
  struct Case {
    const char* command;
    std::function<void()> run;
    std::vector<int16_t> undo;
    std::vector<int16_t> rotation;  // the codes the selected object was sent
  };
  // A turn by 90 is sent as the plain code 0 or 1, just as RotateSelection(0) and (1) are. A turn
  // by 30 is sent as 130 when the flag is set and as 430 when it is clear, both under undo code
  // 33. Align 3, two of the single-bit values at once, records code 0, while arrange 4 records
  // nothing.
  const std::vector<Case> cases = {
      {"arrange 0", [&] { canvas.ArrangeSelection(0); }, {34}, {}},
      {"arrange 1", [&] { canvas.ArrangeSelection(1); }, {36}, {}},
      {"arrange 2", [&] { canvas.ArrangeSelection(2); }, {35}, {}},
      {"arrange 3", [&] { canvas.ArrangeSelection(3); }, {37}, {}},
      {"arrange 4", [&] { canvas.ArrangeSelection(4); }, {}, {}},
      {"align 1", [&] { canvas.AlignSelection(1); }, {41}, {}},
      {"align 2", [&] { canvas.AlignSelection(2); }, {42}, {}},
      {"align 4", [&] { canvas.AlignSelection(4); }, {43}, {}},
      {"align 8", [&] { canvas.AlignSelection(8); }, {38}, {}},
      {"align 16", [&] { canvas.AlignSelection(16); }, {39}, {}},
      {"align 32", [&] { canvas.AlignSelection(32); }, {40}, {}},
      {"align 64", [&] { canvas.AlignSelection(64); }, {44}, {}},
      {"align 3", [&] { canvas.AlignSelection(3); }, {0}, {}},
      {"rotate 0", [&] { canvas.RotateSelection(0); }, {31}, {0}},
      {"rotate 1", [&] { canvas.RotateSelection(1); }, {32}, {1}},
      {"rotate 2", [&] { canvas.RotateSelection(2); }, {29}, {2}},
      {"rotate 3", [&] { canvas.RotateSelection(3); }, {30}, {3}},
      {"rotate 145", [&] { canvas.RotateSelection(145); }, {33}, {145}},
      {"flip set", [&] { canvas.FlipSelection(true); }, {29}, {2}},
      {"flip clear", [&] { canvas.FlipSelection(false); }, {30}, {3}},
      {"by 90 set", [&] { canvas.RotateSelectionBy(90, true); }, {31}, {0}},
      {"by 90 clear", [&] { canvas.RotateSelectionBy(90, false); }, {32}, {1}},
      {"by 30 clear", [&] { canvas.RotateSelectionBy(30, false); }, {33}, {430}},
      {"by 30 set", [&] { canvas.RotateSelectionBy(30, true); }, {33}, {130}},
      {"ungroup", [&] { canvas.UngroupSelectedGroups(); }, {60}, {}},
      {"picture fill", [&] { canvas.SetCurrentElementPictureFill(nullptr, 2); }, {21}, {}},
      {"picture fill flagged", [&] { canvas.SetCurrentElementPictureFill(nullptr, 3); }, {28}, {}},
      {"page grid 2x3", [&] { canvas.SetPageGrid(2, 3); }, {14}, {}},
      {"page grid unchanged", [&] { canvas.SetPageGrid(2, 3); }, {}, {}},
  };
  // Both logs are emptied for each row and compared as whole lists, so an undo state too many
  // fails as surely as a wrong code.
  for (const Case& c : cases) {
    gUndoCodes.clear();
    gRotationCodes.clear();
    c.run();
    EXPECT_EQ(gUndoCodes, c.undo) << c.command;
    EXPECT_EQ(gRotationCodes, c.rotation) << c.command;
  }
}

// A quarter turn swaps width and height about the same centre, so the square on the longer side
// covers the object both before and after it.
TEST_F(CanvasTest, RotationInvalidatesTheSquareAboutTheSelection) {
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  AddSelected(port, LRect{0, 0, 20 * 256, 10 * 256});  // 10 points wide, 20 high
  canvas.RotateSelection(0);
  ASSERT_EQ(canvas.invalidated.size(), 1u);
  // The square of side 20 points about the centre (5, 10), grown by 5 pixels.
  const LRect square{0, -5 * 256, 20 * 256, 15 * 256};
  Rect want{};
  LRectToRect(port, &square, &want, Point{0, 0});
  // The negative inset grows the rectangle. It comes after the conversion, so the 5 is in window
  // pixels and not in page units.
  pwml_MacInsetRect(&want, -5, -5);
  EXPECT_TRUE(SameRect(canvas.invalidated[0], want));

  // A locked object is not turned.
  ObjectRecordAt(List(port), 0)->flags |= kObjLocked;
  // The first turn left its code in the log; without this the check for an empty log would fail
  // whatever the locked object did.
  gRotationCodes.clear();
  canvas.RotateSelection(1);
  EXPECT_TRUE(gRotationCodes.empty());
}

TEST_F(CanvasTest, DuplicateCopyAndCutReachTheObjectsOfThePort) {
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  AttachDocument(port);
  WindowRecord* w = Record(port);
  // Page measures are in 1/256 point: 11 inches of 72 points give 202752.
  w->pageHeight = 11 * 72 * 256;
  w->pageWidth = 8 * 72 * 256;
  // The grid step is the offset of a duplicate: 18 points are 4608 units, so the copy's top moves
  // from 2560 to 7168.
  w->gridStepH = w->gridStepV = 18 * 256;
  const int16_t original = AddSelected(port, LRect{2560, 2560, 5120, 5120});
  canvas.DuplicateSelection();
  ASSERT_EQ(CountObjects(List(port), false), 2);
  // The selection passes from the original to the copy, so the bounds read next are those of the
  // copy alone.
  EXPECT_FALSE(ObjectRecordAt(List(port), original)->flags & kObjSelected);
  int16_t copy = -1;
  LRect bounds{};
  ASSERT_EQ(GetSelectionBounds(port, List(port), &bounds, 1, &copy), 0);
  EXPECT_EQ(bounds.top, 2560 + 18 * 256);
  EXPECT_EQ(bounds.left, 2560 + 18 * 256);
  EXPECT_FALSE(canvas.invalidated.empty()) << "the whole canvas is drawn again";
  // Copy keeps the selection in the scrap; cut takes it away too.
  EXPECT_EQ(canvas.CopySelection(), 1);
  EXPECT_EQ(GetScrapKind(), kPrivateScrapObjectList);
  EXPECT_EQ(CountObjects(List(port), false), 2);
  // Drops the codes logged by the duplication, so that the cut's own code 3 stands alone.
  gUndoCodes.clear();
  EXPECT_EQ(canvas.CutSelection(), 1);
  EXPECT_EQ(CountObjects(List(port), false), 1);
  EXPECT_EQ(gUndoCodes, std::vector<int16_t>{3});
  EXPECT_EQ(GetScrapKind(), kPrivateScrapObjectList);
  // The scrap is shared state and would otherwise carry this test's objects into the next test.
  SetPrivateScrap(kPrivateScrapNone, nullptr, nullptr);
  // A canvas whose port is no longer its window's copies nothing.
  WindowlessCanvas detached;
  EXPECT_EQ(detached.CopySelection(), 0);
  EXPECT_EQ(detached.CutSelection(), 0);
}

// The search passes over objects that are not selected, texts, and a rotation of 100, which counts
// as not turned. That leaves the last object, whose stored 130 answers 30.
TEST_F(CanvasTest, SelectionAngleComesFromTheFirstTurnedObject) {
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  EXPECT_EQ(canvas.GetSelectionAngle(), 0);
  const int16_t straight = AddSelected(port, LRect{0, 0, 256, 256});
  const int16_t text = SetObjectKindAndProc(port, List(port), kKindText, ObjectProcId(TextElementProc));
  const int16_t unselected = AddSelected(port, LRect{0, 0, 256, 256});
  const int16_t turned = AddSelected(port, LRect{0, 0, 256, 256});
  ObjectRecordAt(List(port), straight)->rotation = 100;
  // The text was made without AddSelected, so it needs its flag here; otherwise it would be passed
  // over for being unselected and not for being a text.
  ObjectRecordAt(List(port), text)->flags |= kObjSelected;
  ObjectRecordAt(List(port), text)->rotation = 145;
  ObjectRecordAt(List(port), unselected)->flags &= ~kObjSelected;
  ObjectRecordAt(List(port), unselected)->rotation = 120;
  ObjectRecordAt(List(port), turned)->rotation = 130;
  EXPECT_EQ(canvas.GetSelectionAngle(), 30);
}

// Counts below 1 become 1 and counts above 10 become 10: (0, 11) gives 1 down and 10 across.
TEST_F(CanvasTest, PageGridIsClampedToOneToTen) {
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  struct Case {
    int16_t down, across, wantDown, wantAcross;
  };
  const Case cases[] = {{0, 11, 1, 10}, {-5, 3, 1, 3}, {10, 10, 10, 10}, {4, 1, 4, 1}};
  for (const Case& c : cases) {
    // Cleared for each row so that the changed flag seen below was set by this call. No row
    // repeats the grid left by the row before it.
    Record(port)->flags = 0;
    canvas.invalidated.clear();
    canvas.SetPageGrid(c.down, c.across);
    int16_t down = 0, across = 0;
    canvas.GetPageGrid(&down, &across);
    EXPECT_EQ(down, c.wantDown) << c.down << "," << c.across;
    EXPECT_EQ(across, c.wantAcross) << c.down << "," << c.across;
    EXPECT_TRUE(Record(port)->flags & kWindowChangedFlag);
    ASSERT_EQ(canvas.invalidated.size(), 1u);
    EXPECT_TRUE(SameRect(canvas.invalidated[0], Record(port)->contentRect));
  }
  // Written straight into the record, past the clamping of SetPageGrid: a stored 0 is read back as
  // 1.
  Record(port)->pagesDown = Record(port)->pagesAcross = 0;
  int16_t down = 0, across = 0;
  canvas.GetPageGrid(&down, &across);
  EXPECT_EQ(down, 1);
  EXPECT_EQ(across, 1);
}

// Mode 2 sets the feedback flag of the window record and mode 1 clears it again.
TEST_F(CanvasTest, DrawModeKeepsTheFeedbackFlagWhileThePortIsLive) {
  WindowlessCanvas canvas;
  // SetDrawMode answers the mode before. Without a port the new mode is kept all the same, as the
  // next call answers 3.
  EXPECT_EQ(canvas.SetDrawMode(3), 1);
  const GrafPtr port = Attach(canvas);
  EXPECT_EQ(canvas.SetDrawMode(2), 3);
  EXPECT_TRUE(Record(port)->flags & kWindowFeedbackFlag);
  EXPECT_EQ(canvas.SetDrawMode(1), 2);
  EXPECT_FALSE(Record(port)->flags & kWindowFeedbackFlag);
  EXPECT_EQ(canvas.GetDrawMode(), 1);
  EXPECT_EQ(canvas.CanDraw(), 1);
  EXPECT_EQ(canvas.DrawIntoPort(nullptr, nullptr, 0, 0, 0), 0);
}

// The setters answer the value before. Both read flags are left at 1 on purpose, so that
// FinishDocumentRead has something to clear.
TEST_F(CanvasTest, ReadFlagsAndNextWindowKind) {
  EXPECT_EQ(SetDocReadFlag(1), 0);
  EXPECT_EQ(SetCanvasReadFlag(1), 0);
  EXPECT_EQ(SetNextWindowKind(2), 0);
  EXPECT_EQ(SetNextWindowKind(1), 2);
  // Taking the window kind also resets it, so a second take answers 0.
  EXPECT_EQ(TakeNextWindowKind(), 1);
  EXPECT_EQ(TakeNextWindowKind(), 0);
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  Handle doc = AttachDocument(port);
  SetCurrentDocRecord(doc);
  DocRecordOf(doc)->word260 = 7;
  DocRecordOf(doc)->tableSheetId = 3;
  // Two flags go in and only the changed flag may come out: finishing the read clears 0x20000 and
  // must leave the other bit alone.
  Record(port)->flags = 0x20000 | kWindowChangedFlag;
  Record(port)->readCleared = 9;
  EXPECT_EQ(canvas.FinishDocumentRead(), 1);
  EXPECT_EQ(GetDocReadFlag(), 0);
  EXPECT_EQ(GetCanvasReadFlag(), 0);
  EXPECT_EQ(Record(port)->flags, kWindowChangedFlag);
  EXPECT_EQ(Record(port)->readCleared, 0);
  EXPECT_EQ(DocRecordOf(doc)->word260, -1);
  EXPECT_EQ(DocRecordOf(doc)->nextLayoutPageId, -1);
  EXPECT_EQ(DocRecordOf(doc)->tableSheetId, 0);
  EXPECT_EQ(GetCurrentCanvas(), &canvas);
  // The current document is shared state; it must not keep naming this test's document.
  SetCurrentDocRecord(nullptr);
}

TEST_F(CanvasTest, ACreatingToolRemovesTheSelectionAndASelectingToolKeepsIt) {
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  const int16_t i = AddSelected(port, LRect{0, 0, 256, 256});
  // Gives the geometry the same rectangle as the bounds, so the click at the origin is on the
  // object whichever of the two is consulted.
  ObjectRecordAt(List(port), i)->geometry = LRect{0, 0, 256, 256};
  // On the selected object: the selecting tool keeps the selection (off it, the click clears it).
  canvas.HandleMouseDown(Point{0, 0}, 0, 0);
  EXPECT_TRUE(ObjectRecordAt(List(port), i)->flags & kObjSelected);
  EXPECT_EQ(Record(port)->currentTool, 0);
  EXPECT_EQ(GetLastActiveCanvas(), &canvas);
  // A tool that creates an object drops the old selection, and its number is kept in the record as
  // the current tool.
  canvas.HandleMouseDown(Point{5, 5}, kKindRect, 0);
  EXPECT_FALSE(ObjectRecordAt(List(port), i)->flags & kObjSelected);
  EXPECT_EQ(Record(port)->currentTool, kKindRect);
}

// A Point is given as v, then h: 300 down and 200 across make a page higher than it is wide.
TEST_F(CanvasTest, PageSizeFromAWindowPointGoesToTheWindowAndTheDocument) {
  WindowlessCanvas canvas;
  EXPECT_EQ(canvas.SetPageSize(Point{100, 200}), nullptr);
  const GrafPtr port = Attach(canvas);
  Handle doc = AttachDocument(port);
  SetCurrentDocRecord(doc);
  Record(port)->displayUnit = 1;
  LPoint page{};
  // The expected size comes from the same conversion the canvas would use, so the test holds no
  // pixel-to-page factor of its own.
  PtToLPt(port, Point{300, 200}, &page);
  const uint8_t* layout = canvas.SetPageSize(Point{300, 200});
  // The answer points into the document record itself and not to a copy, so it must not be held
  // across anything that may move the record.
  ASSERT_EQ(layout, DocRecordOf(doc)->pageLayout);
  EXPECT_EQ(Record(port)->pageHeight, page.v);
  EXPECT_EQ(Record(port)->pageWidth, page.h);
  EXPECT_EQ(pwbytes::GetI32LE(layout + 8), page.v);
  EXPECT_EQ(pwbytes::GetI32LE(layout + 12), page.h);
  EXPECT_EQ(layout[0], 1);
  EXPECT_EQ(layout[1], 1);  // narrower than high
  // These four bytes are the zoom that the zoom test reads as two 16-bit halves.
  EXPECT_EQ(pwbytes::GetU32LE(layout + 16), uint32_t(kZoomOneToOne));
  EXPECT_TRUE(GetDocFlags(doc) & kDocDirtyFlag);
  SetCurrentDocRecord(nullptr);
}

TEST_F(CanvasTest, WindowPointsAndDisplayUnitsConvertBothWays) {
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  Record(port)->displayUnit = 2;  // points
  // Values the conversion cannot leave in place unnoticed: an output that was not written would
  // still be -1.
  double h = -1, v = -1;
  Point back{};
  canvas.UnitsToWindowPoint(36.0, 72.0, &back);
  canvas.WindowPointToUnits(back, &h, &v);
  // The window point holds whole pixels, so the way there and back may lose a fraction of a point;
  // hence the tolerance of 1.
  EXPECT_NEAR(h, 36.0, 1.0);
  EXPECT_NEAR(v, 72.0, 1.0);
  // A point before the page's origin gives 0 and not a negative measure.
  canvas.WindowPointToUnits(Point{-40, -40}, &h, &v);
  EXPECT_EQ(h, 0.0);
  EXPECT_EQ(v, 0.0);
  // For a unit it does not know, the conversion leaves both outputs as they were.
  Record(port)->displayUnit = 7;
  h = v = -1;
  canvas.WindowPointToUnits(Point{10, 10}, &h, &v);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(v, -1);
}

// Without a port nothing happens. With one, the document becomes current and the palette is
// installed, unless the document has a display record.
TEST_F(CanvasTest, RefreshAfterActivateMakesTheDocumentCurrentAndInstallsItsColours) {
  WindowlessCanvas canvas;
  canvas.RefreshAfterActivate();
  EXPECT_TRUE(canvas.slotCalls.empty());
  const GrafPtr port = Attach(canvas);
  Handle doc = AttachDocument(port);
  canvas.RefreshAfterActivate();
  EXPECT_EQ(GetCurrentDocRecord(), doc);
  EXPECT_EQ(canvas.slotCalls, std::vector<std::string>{"InstallPalette(1)"});
  DocRecordOf(doc)->displayRecord = 1;
  // The log still holds the first installation and must be emptied for the check that none
  // follows.
  canvas.slotCalls.clear();
  canvas.RefreshAfterActivate();
  EXPECT_TRUE(canvas.slotCalls.empty());
  SetCurrentDocRecord(nullptr);
}

// After a read, a page without a background link gets the window and id of the background page,
// here 0x5000 and 1. The background page itself, a page with the open-window flag and a page
// already linked keep what they have.
TEST_F(CanvasTest, FinishingAReadLinksPagesToTheBackgroundPage) {
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  Handle doc = AttachDocument(port);
  SetCurrentDocRecord(doc);
  // The window decides whether a page counts as linked: page 5 has the id 9 but no window, so its
  // 9 is replaced by 1.
  struct PageCase {
    int16_t id, flags;
    int32_t linkedId;
    uint32_t linkedWindow;
    bool linkedAfter;
  };
  const PageCase pages[] = {
      {1, kPageBackground, 0, 0, false},  // the background page itself
      {2, 0, 0, 0, true},
      {3, kPageOpenWindowFirst, 0, 0, false},
      {4, 0, 9, 0x1234, false},          // already linked
      {5, 0, 9, 0, true},                // a link without a window counts as none
  };
  const int16_t n = int16_t(std::size(pages));
  Handle list = pwml_NewHandleClear(n * kPageEntrySize);
  std::vector<Handle> selections;
  for (int16_t i = 0; i < n; ++i) {
    Handle sel = pwml_NewHandleClear(kSelectionRecordSize);
    pwbytes::PutU32LE(*sel + kPageLinkBackgroundDrawing, pages[i].linkedWindow);
    pwbytes::PutU16LE(*sel + kPageLinkBackgroundId, uint16_t(pages[i].linkedId));
    // Taken after the allocation, which may move the list.
    PageEntry& e = reinterpret_cast<PageEntry*>(*list)[i];
    e.pageId = pages[i].id;
    e.pageFlags = pages[i].flags;
    // Only the background page, the first entry, has a window record; this is the value the other
    // pages must receive.
    e.windowRecord = i == 0 ? 0x5000 : 0;
    e.selectionRecord = ToSlot(sel);
    selections.push_back(sel);
  }
  DocRecordOf(doc)->pageList = ToSlot(list);
  DocRecordOf(doc)->pageCount = n;
  DocRecordOf(doc)->backgroundPageId = 1;
  canvas.FinishDocumentRead();
  for (int16_t i = 0; i < n; ++i) {
    const uint32_t window = pwbytes::GetU32LE(*selections[size_t(i)] + kPageLinkBackgroundDrawing);
    const int32_t id = pwbytes::GetI16LE(*selections[size_t(i)] + kPageLinkBackgroundId);
    if (pages[i].linkedAfter) {
      EXPECT_EQ(window, 0x5000u) << pages[i].id;
      EXPECT_EQ(id, 1) << pages[i].id;
    } else {
      EXPECT_EQ(window, pages[i].linkedWindow) << pages[i].id;
      EXPECT_EQ(id, pages[i].linkedId) << pages[i].id;
    }
  }
  // Takes the list out of the document before its memory is released, so that the document does
  // not refer to disposed handles.
  DocRecordOf(doc)->pageList = 0;
  DocRecordOf(doc)->pageCount = 0;
  for (Handle h : selections) pwml_DisposeHandle(h);
  pwml_DisposeHandle(list);
  SetCurrentDocRecord(nullptr);
}

// The kind of the selected object chooses the service: 125 imports, 123 and 124 open the chart
// gallery, 120 and a rectangle open nothing.
TEST_F(CanvasTest, DoubleClickOpensWhatTheCurrentObjectIs) {
  WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  EXPECT_EQ(canvas.HandleDoubleClick(Point{1, 1}, 0), 0);  // nothing selected
  EXPECT_TRUE(canvas.slotCalls.empty());
  auto* selection = reinterpret_cast<SelectionRecord*>(*FromSlot<char*>(Record(port)->selectionRecord));
  selection->oneSelected = 1;
  selection->chartId = -1;
  struct Case {
    uint16_t kind;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {125, {"ImportIntoCanvas"}}, {123, {"OpenChartGallery"}}, {124, {"OpenChartGallery"}}, {120, {}}, {kKindRect, {}},
  };
  // Each pass adds one more object to the same list, so the earlier ones must be deselected for
  // the newest to be the one selected.
  for (const Case& c : cases) {
    const int16_t i = SetObjectKindAndProc(port, List(port), c.kind, 0);
    // The selection summary is taken from the flags: the new object is the one selected.
    ClearSelectionFlags(port, List(port));
    ObjectRecordAt(List(port), i)->flags |= kObjSelected;
    // The record is reached through its handle again, because adding an object may have moved
    // memory since the pointer above was taken.
    reinterpret_cast<SelectionRecord*>(*FromSlot<char*>(Record(port)->selectionRecord))->singleIndex = i;
    canvas.slotCalls.clear();
    canvas.HandleDoubleClick(Point{1, 1}, 9);
    EXPECT_EQ(canvas.slotCalls, c.calls) << c.kind;
    // The tool given with the click is stored even where nothing opens.
    EXPECT_EQ(Record(port)->currentTool, 9);
  }
}

}  // namespace

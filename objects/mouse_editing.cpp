/*
 * Turns mouse presses on a drawing page into objects that are created, moved, reshaped or dropped
 * into another window. A drag fills a TrackData on the stack with its anchor, start rectangle and
 * options, hands it to the tracking loop until the button is released, and then applies the result
 * to the object list. The object kinds take part through messages: begin-reshape loads the
 * element, and create, move or end-reshape writes the result back. A kind refuses a drag through a
 * flag shared by this code, cleared just before the begin message and read right after it. Two
 * more shared values carry the last move's offset and a cross-window drop out to callers.
 */
#include "objects/mouse_editing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/bridges.h"
#include "core/core_vars.h"
#include "model/dirty_units.h"
#include "core/object_services_seam.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/offscreen.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/hit_test.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_moves.h"
#include "objects/object_undo.h"
#include "objects/selection.h"
#include "objects/text_object.h"
#include "objects/track_shape.h"
#include "objects/track_step.h"
#include "objects/tracker_feedback.h"
#include "objects/trackers.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/registry/registry.h"
#include "toolbox/drawing.h"
#include "toolbox/events.h"

using namespace pwbytes;

namespace {

constexpr int16_t kUndoPaste = 4;
constexpr int16_t kUndoMove = 9;
constexpr int16_t kUndoResize = 10;
constexpr int16_t kUndoCreate = 22;
constexpr int16_t kUndoReshape = 45;
// Set on the selected records for the length of a picture drag. It lives in the record itself, so
// each path that sets it has to reach the loop that clears it.
constexpr uint32_t kHiddenFromWindow = 0x400000;
// Page units are 1/256 point here: 24 * 256 = 6144.
constexpr int32_t kInvalMargin = 6144;  // 24 points

// Raised through SetTrackRefused while a begin-reshape message is handled. Reading it does not
// clear it, so a drag must set it to false before sending that message or it would see an earlier
// refusal.
bool gTrackRefused = false;
// Vertical and horizontal page units. Object and outline moves add to it, while a picture move
// overwrites it.
LPoint gLastMoveOffset{0, 0};
bool gCrossWindowDrop = false;

bool AltDown() { return (GetModifierKeys() & kModifierOption) != 0; }

WindowRecord* WindowOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

// The test against 0 keeps a window without a procedure from matching if the template's id were 0
// too.
bool IsLayoutTemplateWindow(GrafPtr port) {
  const WindowRecord* w = WindowOf(port);
  return w && w->windowProc != 0 && w->windowProc == WindowProcId(LayoutTemplateWindowProc);
}

// Six consecutive kinds count as layout kinds, kKindLayoutFirst and the five after it.
bool IsLayoutKind(uint16_t kind) { return kind >= kKindLayoutFirst && kind <= kKindLayoutFirst + 5; }

// Null when the kind code gives no procedure, so test the answer before comparing with it.
ObjectProc ArrowProc() {
  ObjectProc proc = nullptr;
  ProcFromCode(kKindArrow, &proc);
  return proc;
}

// Which axes the window's grid snaps: bit 0 horizontal, bit 1 vertical.
int SnapAxes(GrafPtr port) {
  const WindowRecord* w = WindowOf(port);
  if (!w) return 0;
  const uint8_t flags = reinterpret_cast<const uint8_t*>(w)[kRulerFlagsOffset];
  // With both flags set the answer is 3. Callers test & 1 and & 2 separately, since a window may
  // snap one axis and leave the other free.
  return ((flags & kRulerSnapHorizontal) ? 1 : 0) | ((flags & kRulerSnapVertical) ? 2 : 0);
}

// Works on its own copy, so a caller can compare the snapped point with the one it passed.
LPoint Snapped(GrafPtr port, LPoint p) {
  SnapPointToGrid(port, &p);
  return p;
}

// The object's own procedure is asked first; an answer of 0 passes the same block on to the base
// procedure.
void Invalidate(GrafPtr port, ObjectRecord* r, LRect area) {
  InvalidateBlock block{r, area};
  if (!CallProcIfValid(r->proc, kObjMsgInvalidate, port, &block)) BaseObjectProc(kObjMsgInvalidate, port, &block);
}

// Normalizing has to come first: with left and right swapped, pushing the edges out by the margin
// would bring them closer together instead of widening the area.
void InvalMargin(GrafPtr port, LRect r) {
  NormalizeLRect(&r);
  InsetLRect(&r, -kInvalMargin, -kInvalMargin);
  InvalLRect(port, &r);
}

// The element's copy of the object's data, made by the begin-reshape message, goes after the loop.
void DisposeElementCopy(TrackData* td) {
  // The slot is emptied before the handle is disposed of, so a second call finds nothing to free.
  // Without dataAtStart the handle is not this drag's copy and is left alone.
  Handle copy = FromSlot<char*>(td->element.data);
  td->element.data = 0;
  if (copy && td->dataAtStart) DisposeHandleChecked(copy);
}

// Locks the list for the length of the call so that record pointers into it hold, then puts back
// the earlier handle state instead of simply unlocking, which keeps an outer caller's lock in
// force. An index without a record answers 0, and the kind is not called.
int16_t SendReshape(GrafPtr port, ReshapeBlock* block, int16_t message) {
  const ObjectRecord* r = ObjectRecordAt(block->list, block->index);
  if (!r) return 0;
  const SInt8 state = pwml_HGetState(block->list);
  pwml_HLock(block->list);
  const int16_t answer = CallProcIfValid(r->proc, message, port, block);
  pwml_HSetState(block->list, state);
  return answer;
}

// A drawing window answers with four shorts, the mouse in the last two, vertical first. A library
// window answers the same message with a bare Point, so the two buffers cannot be exchanged.
Point MousePoint(GrafPtr port) {
  int16_t block[4] = {0, 0, 0, 0};
  CallWindowProc(port, kObjMsgMousePosition, block);
  return Point{block[2], block[3]};
}

// POINT is ordered x, y and Point is ordered v, h, hence the crossed fields. For a port without a
// native window the coordinates come back unchanged.
Point ToGlobal(GrafPtr port, Point local) {
  POINT p{local.h, local.v};
  if (HWND w = GetPortNativeWindow(port)) pwmessages::ClientToScreen(w, &p);
  return Point{int16_t(p.y), int16_t(p.x)};
}

Point ToLocal(GrafPtr port, Point global) {
  POINT p{global.h, global.v};
  if (HWND w = GetPortNativeWindow(port)) pwmessages::ScreenToClient(w, &p);
  return Point{int16_t(p.y), int16_t(p.x)};
}

// ---- the drag into another window ----

SelectionToLibraryAdder gLibraryAdder = nullptr;
constexpr int16_t kLibraryDropWindowKind = 1;

bool IsChartRecordKind(uint16_t kind) { return kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples; }

// Searches nested groups as well and stops at the first chart. The depth limit ends the recursion
// on a list nested more than 64 levels deep, and such a level counts as holding no chart.
bool HoldsChart(Handle list, int depth = 0) {
  ObjectLoopData loop;
  if (depth > 64 || !BeginObjectLoop(nullptr, list, &loop, 1, 0)) return false;
  bool found = false;
  do {
    const ObjectRecord* r = loop.record();
    if (IsChartRecordKind(r->kind))
      found = true;
    else if (r->kind == kKindGroup && (r->flags & kObjHasSubList))
      found = HoldsChart(FromSlot<char*>(r->data), depth + 1);
  } while (!found && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

// The selected charts of the list, -1 when a selected group holds one.
int16_t CountSelectedCharts(Handle list) {
  int16_t count = 0;
  ObjectLoopData loop;
  if (!list || !BeginObjectLoop(nullptr, list, &loop, 1, 0)) return 0;
  do {
    const ObjectRecord* r = loop.record();
    // In a do-while loop, continue jumps to the condition, so an unselected record still advances
    // the loop. Two selected charts give 2, but a selected group with a chart inside turns the
    // count to -1 at once and ends the search, whatever was counted before.
    if (!(r->flags & kObjSelected)) continue;
    if (IsChartRecordKind(r->kind))
      ++count;
    else if (r->kind == kKindGroup && (r->flags & kObjHasSubList) && HoldsChart(FromSlot<char*>(r->data)))
      count = -1;
  } while (count >= 0 && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return count;
}

}  // namespace

// The null test on the procedure matters: without it, a window with no procedure would match when
// no library procedure is installed.
bool IsLibraryWindowPort(GrafPtr port) {
  const WindowProcPtr proc = port ? WindowProcOf(WindowRecordOf(GetPortWindowRecord(port))) : nullptr;
  return proc && proc == GetStandardWindowProcs().library;
}

// Polls the mouse at least once, even if the button is already up, so the position is checked
// before a drop is reported. Answers 1 only if the mouse was over a library window at the last
// check before the release.
int16_t TrackLibraryDrop(GrafPtr library, int16_t) {
  if (!IsLibraryWindowPort(library)) return 0;
  // The drop is where the button is let go; leaving the library windows first drops nothing.
  do {
    Point local{};
    CallWindowProc(library, kObjMsgMousePosition, &local);  // a library window answers a Point
    if (!IsLibraryWindowPort(FindWindowAtPoint(ToGlobal(library, local)))) return 0;
  } while (pwml_StillDown());
  return 1;
}

// Passing null takes the adder out again, after which AddSelectionToLibrary does nothing.
void SetSelectionToLibraryAdder(SelectionToLibraryAdder adder) { gLibraryAdder = adder; }
bool SelectionToLibraryAdderInstalled() { return gLibraryAdder != nullptr; }

void AddSelectionToLibrary(GrafPtr page, GrafPtr library) {
  if (gLibraryAdder && page && library) gLibraryAdder(page, library);
}

namespace {

// True only over a different window that can take objects, a library or a drawing window. Over the
// desktop or another kind of window it is false, and the drag goes on as a local one.
bool CrossWindowLeaveTest(GrafPtr port, Point mouse) {
  GrafPtr target = FindWindowAtPoint(ToGlobal(port, mouse));
  if (!target || target == port) return false;
  return IsLibraryWindowPort(target) || IsDrawingWindow(target);
}

// Pastes the source's selection into target with its top left corner at the tracked rectangle's.
// Port, document and canvas are switched to the target for the work and put back in reverse order
// at the end. If no scrap can be built it returns before any of them is touched.
void DropSelectionInto(GrafPtr source, GrafPtr target, const TrackData& copy) {
  const bool plain = IsDrawingWindow(target) && !IsLayoutWindowPort(target);
  Handle scrap = BuildSelectionScrap(source, plain ? 13 : 12);
  if (!scrap) return;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(target);
  // The drop changes the target's document, which may be another than the source's: that one
  // is current for the time of the drop, so that it is the one marked changed.
  const WindowRecord* w = WindowOf(target);
  Handle targetDoc = w ? pwbytes::FromSlot<char*>(w->docRecord) : nullptr;
  // Without a target document this merely reads the current one, so the restore at the end sets
  // the same value again.
  const Handle savedDoc = targetDoc ? SetCurrentDocRecord(targetDoc) : GetCurrentDocRecord();
  const GrafPtr savedCanvas = SetCurrentCanvasPort(target);
  const LRect at = copy.trackedRect;
  // The drop is a step of the target's own history, as a paste there is: its undo takes the
  // dropped objects away again. Offered before the paste, whose chart building forgets a
  // pending record; a paste that placed nothing takes it back.
  PrepareObjectUndo(target, kUndoPaste);
  const bool pasted = PasteScrapAtPoint(target, scrap, LPoint{at.top, at.left}) != 0;
  // The pasted charts are still selected: each is built here from the data it brought.
  if (pasted) RegeneratePastedCharts(target);
  else WithdrawPendingStep(target, kUndoPaste);
  DisposeSelectionScrap(scrap);
  // InvalRect acts on the current port, which is still the target at this point.
  const Rect whole = target->portRect;
  pwml_InvalRect(&whole);
  // Must follow the chart rebuilding above, which finds the pasted charts by their selection.
  DeselectAllObjects(target, GetPortObjectList(target));
  SetDocDirty(1);
  // Only the current canvas's window paints: the target shows what it took while it is that
  // one, or it would show it only once it is made current. The drag still going on is the
  // source's, whose outline is no part of this window's picture.
  if (HWND w = GetPortNativeWindow(target)) {
    TrackData* const drag = GetCurrentTrackData();
    SetCurrentTrackData(nullptr);
    pwmessages::UpdateWindow(w);
    SetCurrentTrackData(drag);
  }
  SetCurrentCanvasPort(savedCanvas);
  SetCurrentDocRecord(savedDoc);
  pwml_MacSetPort(saved);
}

// Takes over once the mouse has left the source window and polls until the button is up or a
// target is settled. It answers 0 when the mouse is back over the source, leaving the drop flag as
// it was, and 1 when the drag is finished here, dropped or not; the flag then tells which.
int16_t CrossWindowLeaveHandler(GrafPtr port, TrackData* td, Point) {
  bool dropped = false;
  while (pwml_StillDown()) {
    const Point global = ToGlobal(port, MousePoint(port));
    GrafPtr target = FindWindowAtPoint(global);
    if (target == port) return 0;
    // No window under the mouse, or one that takes no objects, does not end the drag: the loop
    // simply polls again.
    if (!target) continue;
    if (IsLibraryWindowPort(target)) {
      const int16_t count = CountSelectedCharts(GetPortObjectList(port));
      // The library window's port for the drop (its chart list when charts come) takes the item.
      GrafPtr drop = NewFrameWindowPort(kLibraryDropWindowKind, count);
      if (drop && TrackLibraryDrop(drop, count)) {
        // Gathered the way the library keeps its items, with their picture.
        AddSelectionToLibrary(port, drop);
        dropped = true;
      }
      break;
    }
    if (!IsDrawingWindow(target)) continue;
    GrafPtr saved = nullptr;
    pwml_GetPort(&saved);
    pwml_MacSetPort(target);
    TrackData* const outer = GetCurrentTrackData();
    TrackData copy;
    // The nested drag works on a byte copy, so the source's tracking data keeps its own rectangle
    // and anchor. The element's data handle is shared by both and stays the original's to dispose
    // of. Clearing the two leave routines keeps the nested drag from entering this handler again.
    std::memcpy(&copy, td, sizeof copy);
    copy.leaveHandler = 0;
    copy.leaveTest = 0;
    LPoint at{};
    PtToLPt(target, ToLocal(target, global), &at);
    if (!copy.noSnap) SnapPointToGrid(target, &at);
    copy.current = at;
    // The local loop already took this step in its own coordinates: the step into the other
    // window starts from the rectangle before it, keeping where the object was grabbed.
    copy.trackedRect = copy.previousRect;
    ApplyTrackStep(&copy);
    CallProcIfValid(copy.element.proc, kObjMsgTrackStep, target, &copy);
    // The nested loop measures from where the object entered the target window, so anchor and
    // previous rectangle are taken after the first step has been applied.
    copy.anchor = copy.current;
    copy.previousRect = copy.trackedRect;
    const int16_t moved = TrackShape(target, &copy);
    // The outer tracking data and port are back in place before the drop, which saves and restores
    // both itself.
    SetCurrentTrackData(outer);
    pwml_MacSetPort(saved);
    if (moved) {
      DropSelectionInto(port, target, copy);
      dropped = true;
    }
    break;
  }
  gCrossWindowDrop = dropped;
  return 1;
}

void InstallCrossWindowRoutines(TrackData* td) {
  td->leaveTest = CrossWindowLeaveTestId();
  td->leaveHandler = CrossWindowLeaveHandlerId();
}

void AddToLastMoveOffset(LPoint offset) {
  gLastMoveOffset.v += offset.v;
  gLastMoveOffset.h += offset.h;
}

}  // namespace

uint32_t CrossWindowLeaveTestId() { return pwregistry::ProcedureIdOf(&CrossWindowLeaveTest); }
uint32_t CrossWindowLeaveHandlerId() { return pwregistry::ProcedureIdOf(&CrossWindowLeaveHandler); }

void SetTrackRefused(bool refused) { gTrackRefused = refused; }
bool GetTrackRefused() { return gTrackRefused; }
LPoint LastMoveOffset() { return gLastMoveOffset; }
void SetLastMoveOffset(LPoint offset) { gLastMoveOffset = offset; }

// The flag can be taken once: a second call without another drop in between answers false.
bool TakeCrossWindowDropFlag() {
  const bool was = gCrossWindowDrop;
  gCrossWindowDrop = false;
  return was;
}

void ResetMouseEditingState() {
  gTrackRefused = false;
  gLastMoveOffset = LPoint{0, 0};
  gCrossWindowDrop = false;
}

// Snaps, on each axis, only the edge nearer the click, so the object changes size and the far edge
// stays put. With left 0, right 1000 and a click at 700, 1400 >= 1000 picks the right edge; a
// click exactly in the middle also takes right or bottom. The sums are 64 bits wide so that large
// coordinates cannot overflow. Answers whether the geometry changed.
bool SnapTrackRectAtClick(GrafPtr port, TrackData* td, LPoint click) {
  const int axes = SnapAxes(port);
  if (!axes) return false;
  const LRect before = td->element.geometry;
  LRect g = before;
  const LPoint corner = Snapped(port, LPoint{g.top, g.left});
  const LPoint far = Snapped(port, LPoint{g.bottom, g.right});
  if (axes & 1) {
    if (int64_t(click.h) * 2 >= int64_t(g.left) + g.right) g.right = far.h;
    else g.left = corner.h;
  }
  if (axes & 2) {
    if (int64_t(click.v) * 2 >= int64_t(g.top) + g.bottom) g.bottom = far.v;
    else g.top = corner.v;
  }
  td->element.geometry = g;
  return !EqualLRect(&before, &g);
}

// Moves the whole rectangle, both edges of an axis by the same d, so its size is kept. With left
// 1000, scroll 200 and the corner snapped to 1024, d is 1024 - 200 - 1000 = -176 and left becomes
// 824, the grid position less the scroll. Charts are left as they are. A change also sets
// drawAtStart.
bool SnapMovedRectAtClick(GrafPtr port, TrackData* td) {
  if (IsChartObjectKind(int16_t(td->element.kind))) return false;
  const WindowRecord* w = WindowOf(port);
  const LPoint scroll = w ? w->scrollOrigin : LPoint{0, 0};
  const LRect before = td->element.geometry;
  LRect g = before;
  const int axes = SnapAxes(port);
  if (!axes) {
    OffsetLRect(&g, -scroll.h, -scroll.v);
  } else {
    const LPoint snapped = Snapped(port, LPoint{g.top, g.left});
    if (axes & 1) {
      const int32_t d = snapped.h - scroll.h - g.left;
      g.left += d;
      g.right += d;
    }
    if (axes & 2) {
      const int32_t d = snapped.v - scroll.v - g.top;
      g.top += d;
      g.bottom += d;
    }
  }
  td->element.geometry = g;
  const bool changed = !EqualLRect(&before, &g);
  if (changed) td->drawAtStart = 1;
  return changed;
}

// Answers the tracking result, not whether an object was made: a text object can be created while
// this returns 0. Polygons and curves return 1 right after their first press, without entering the
// tracking loop.
int16_t CreateObjectByDragging(GrafPtr port, ObjectProc proc, Point click, int16_t flag) {
  if (!port || !proc) return 0;
  // These two build their shapes press by press: the first press here, the rest through the
  // canvas while the building mode lasts.
  if (proc == PolygonObjectProc || proc == BezierObjectProc) {
    PrepareObjectUndo(port, kUndoCreate);
    if (proc == PolygonObjectProc) StartPolygonObject(port, click);
    else StartBezierCurve(port, click);
    return 1;
  }
  // The step is recorded before the drag, as the list stood, but goes into the history only
  // when the drag made a shape: a click or a flick too short to make one leaves no step that
  // would undo nothing.
  PrepareObjectUndoHeld(port, kUndoCreate);
  TrackData td;
  InitTrackData(&td);
  td.corner = 3;
  td.creating = 1;
  const ObjectProc arrow = ArrowProc();
  // Lines and arrows alone leave noAxisLock at 0.
  td.noAxisLock = (proc == LineObjectProc || (arrow && proc == arrow)) ? 0 : 1;
  LPoint p{};
  PtToLPt(port, click, &p);
  if (!AltDown()) SnapPointToGrid(port, &p);
  td.anchor = p;
  // The shape starts with no size, all four edges on the snapped click.
  td.previousRect = td.trackedRect = LRect{p.v, p.h, p.v, p.h};
  td.element.proc = ObjectProcId(proc);
  // An unknown procedure's negative kind is raised to 0, since -1 stored in 16 unsigned bits would
  // become kind 65535.
  td.element.kind = uint16_t(std::max<int16_t>(KindOfProc(proc), 0));
  td.option = flag ? 1 : 0;
  CallProcIfValid(proc, kObjMsgPrepareCreation, port, &td);
  td.feedback = CreationFeedbackId();
  const int16_t result = TrackShape(port, &td);
  int16_t made = 0;
  // Text is created even when the drag did not succeed, so a plain click is enough to place it.
  if (result == 1 || proc == TextElementProc || IsRichTextObjectProc(proc))
    made = CallProcIfValid(proc, kObjMsgCreate, port, &td);
  // Closes the held step on both outcomes; leaving it out would keep the step pending.
  OfferHeldUndo(port, made > 0);
  Handle list = GetPortObjectList(port);
  RenumberTextObjects(port, list);
  if (made > 0) HiliteSelectedObjects(port, list);
  // The element's data went to the new object when one was made.
  if (made <= 0) {
    Handle data = FromSlot<char*>(td.element.data);
    td.element.data = 0;
    DisposeHandleChecked(data);
  }
  return result;
}

// Loads the element with begin-reshape, tracks one corner or line end, and writes back with
// end-reshape. The steps share one ReshapeBlock, which points at the tracking data, so changes
// made there reach the kind's procedure without being passed again.
int16_t ReshapeObjectByDragging(GrafPtr port, int16_t index, LPoint click) {
  Handle list = GetPortObjectList(port);
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r || r->kind == kKindFreeSlot) return 0;
  // Copied out of the record because it is still needed after messages that may move the list's
  // memory.
  const uint16_t kind = r->kind;
  // A chart's own handles first; any other click on its frame is the plain reshape.
  if ((kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples) &&
      ReshapeChartObject(port, list, index, click) == 0)
    return 1;
  if (kind >= kKindCommonFirst && !IsLayoutTemplateWindow(port)) return 0;
  TrackData td;
  InitTrackData(&td);
  td.element.rotation = r->rotation;
  if (GetModifierKeys() & kModifierShift) td.proportional = 1;
  const bool alt = AltDown();
  if (!alt) SnapPointToGrid(port, &click);
  // The anchor is the snapped click, so the drag is measured from a grid point unless Alt is held.
  td.anchor = click;
  ReshapeBlock block{&td, list, index, click};
  gTrackRefused = false;
  SendReshape(port, &block, kObjMsgBeginReshape);
  if (gTrackRefused) {
    // The begin message may have made its copy before refusing, so the copy is released on this
    // path too.
    DisposeElementCopy(&td);
    return 0;
  }
  if (!alt && SnapTrackRectAtClick(port, &td, click)) td.drawAtStart = 1;
  const LRect g = td.element.geometry;
  // An arc is tracked by its full bounds, which can differ from its geometry; the other kinds use
  // the geometry for both.
  if (kind == kKindArc) {
    td.trackedRect = td.previousRect = td.element.bounds;
  } else {
    td.element.bounds = td.trackedRect = td.previousRect = g;
  }
  if (kind == kKindLine || kind == kKindArrow) {
    // Squared distances are enough to find the nearer end. For a line from 0,0 to 300,400 and a
    // click at 30,40 they are 2500 and 202500, so the first end is dragged (corner 4). A tie goes
    // to the second end.
    const int64_t dTop = int64_t(click.v - g.top) * (click.v - g.top) + int64_t(click.h - g.left) * (click.h - g.left);
    const int64_t dEnd =
        int64_t(click.v - g.bottom) * (click.v - g.bottom) + int64_t(click.h - g.right) * (click.h - g.right);
    td.corner = dTop < dEnd ? 4 : 5;
  } else {
    td.corner = uint8_t(QuadrantOfPoint(click, td.trackedRect));
  }
  td.feedback = CreationFeedbackId();
  const int16_t result = TrackShape(port, &td);
  // A click that never moved still counts when snapping changed the rectangle beforehand. The undo
  // step comes first, while the record still holds its old shape.
  if (result == 1 || td.drawAtStart) {
    PrepareObjectUndo(port, kUndoResize);
    SendReshape(port, &block, kObjMsgEndReshape);
  }
  DisposeElementCopy(&td);
  return result;
}

// Free, locked and, outside the template window, layout objects answer 0 and stay put. On success
// the move message shifts the record, and update, when given, receives the union of the old and
// new areas. With crossWindow 0, neither an undo step nor the last move offset is recorded here.
int16_t MoveObjectByDragging(GrafPtr port, Handle list, int16_t index, LPoint click, LRect* update,
                             int16_t crossWindow) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r || r->kind == kKindFreeSlot || (r->flags & kObjLocked)) return 0;
  if (IsLayoutKind(r->kind) && !IsLayoutTemplateWindow(port)) return 0;
  const uint16_t kind = r->kind;
  TrackData td;
  InitTrackData(&td);
  td.moving = 1;
  td.element.rotation = r->rotation;
  const bool alt = AltDown();
  if (!alt) SnapPointToGrid(port, &click);
  td.anchor = click;
  if (crossWindow) InstallCrossWindowRoutines(&td);
  // The old area covers bounds and geometry together, as it has to be repainted once the object is
  // gone from there.
  LRect area = r->bounds;
  const LRect geometry = r->geometry;
  UnionLRect(&geometry, &area);
  ReshapeBlock block{&td, list, index, click};
  gTrackRefused = false;
  SendReshape(port, &block, kObjMsgBeginReshape);
  if (gTrackRefused) {
    DisposeElementCopy(&td);
    return 0;
  }
  td.element.kind = kind;
  if (!alt && kind != kKindArrow) SnapMovedRectAtClick(port, &td);
  td.element.bounds = td.trackedRect = td.previousRect = td.element.geometry;
  td.feedback = MoveFeedbackId();
  const int16_t result = TrackShape(port, &td);
  if (result == 1) {
    SetDocDirty(1);
    if (crossWindow) PrepareObjectUndo(port, kUndoMove);
    td.anchor = click;
    // Corrects the anchor so that the object's corner, not the mouse, lands on the grid. With
    // bounds.left 1000 and a mouse movement of 90 the corner would be at 1090; if the grid gives
    // 1152, the anchor drops by 62, the offset grows from 90 to 152 and the corner lands on 1152.
    // This must precede the move message, which is handed the same tracking data.
    if (!alt && kind != kKindArrow && (r = ObjectRecordAt(list, index)) != nullptr) {
      const LPoint cur = td.current;
      const LPoint corner{r->bounds.top + cur.v - click.v, r->bounds.left + cur.h - click.h};
      const LPoint snapped = Snapped(port, corner);
      const int axes = SnapAxes(port);
      if (axes & 1) td.anchor.h -= snapped.h - corner.h;
      if (axes & 2) td.anchor.v -= snapped.v - corner.v;
    }
    SendReshape(port, &block, kObjMsgMove);
    const LPoint cur = td.current, anc = td.anchor;
    const LPoint offset{cur.v - anc.v, cur.h - anc.h};
    if (crossWindow) AddToLastMoveOffset(offset);
    // This call takes horizontal before vertical, the reverse of LPoint and of MoveSelectionBy.
    SetDuplicateOffsets(offset.h, offset.v);
    LRect moved = area;
    OffsetLRect(&moved, offset.h, offset.v);
    // Each invalidation may move memory: the record is looked up again for the second.
    if ((r = ObjectRecordAt(list, index)) != nullptr) Invalidate(port, r, area);
    // The first call covers the old place; by now the record's bounds are those of the new one.
    if ((r = ObjectRecordAt(list, index)) != nullptr) Invalidate(port, r, r->bounds);
    if (WindowRecord* w = WindowOf(port)) w->flags |= kWindowChangedFlag;
    UpdateMovedChartObjectBounds(port, list, index);
    if (update) {
      UnionLRect(&area, &moved);
      *update = moved;
    }
  }
  DisposeElementCopy(&td);
  return result;
}

// Drags one rectangle around the whole selection, so no object gets a begin message and none can
// refuse. The objects move together by a single offset afterwards. bounds is rewritten only when
// the tracking answers 1.
int16_t MoveSelectionOutlineByDragging(GrafPtr port, Handle list, LRect* bounds, LPoint click, int16_t crossWindow) {
  if (!bounds) return 0;
  TrackData td;
  InitTrackData(&td);
  td.moving = 1;
  if (!AltDown()) SnapPointToGrid(port, &click);
  td.anchor = click;
  td.element.kind = kKindRect;
  td.element.proc = ObjectProcId(RectObjectProc);
  const LRect start = *bounds;
  td.element.geometry = td.element.bounds = td.trackedRect = td.previousRect = start;
  td.recordAtStart.bounds = start;
  if (crossWindow) InstallCrossWindowRoutines(&td);
  td.feedback = MoveFeedbackId();
  const int16_t result = TrackShape(port, &td);
  if (result == 1) {
    SetDocDirty(1);
    if (crossWindow) PrepareObjectUndo(port, kUndoMove);
    td.anchor = click;
    const LPoint cur = td.current;
    const LPoint offset{cur.v - click.v, cur.h - click.h};
    MoveSelectionBy(port, list, 1, offset.v, offset.h);
    SetDuplicateOffsets(offset.h, offset.v);
    InvalLRectMargin(port, &start);
    LRect moved = start;
    OffsetLRect(&moved, offset.h, offset.v);
    *bounds = moved;
    if (crossWindow) AddToLastMoveOffset(offset);
    InvalLRectMargin(port, &moved);
  }
  return result;
}

// Draws the selected objects into an offscreen image and drags that picture. If the image cannot
// be made it answers 0 with the list and bounds untouched.
int16_t MoveSelectionPictureByDragging(GrafPtr port, Handle list, LRect* bounds, int16_t selectedOnly, LPoint click,
                                       int16_t crossWindow) {
  if (!port || !bounds) return 0;
  const Rect pr = port->portRect;
  LRect visible{};
  RectToLRect(port, &pr, &visible);
  LRect area{};
  // Only the visible part of the selection is drawn, which limits the image's size; a selection
  // wholly out of view falls back to its full bounds.
  if (!SectLRect(bounds, &visible, &area)) area = *bounds;
  Rect pixels{};
  LRectToRect(port, &area, &pixels, Point{0, 0});
  // The extra 1 takes in the last pixel: edges at 10 and 110 give a width of 101.
  Rect frame{0, 0, int16_t(pixels.bottom - pixels.top + 1), int16_t(pixels.right - pixels.left + 1)};
  // Below 4 GiB: the outline object keeps the record in its data slot.
  auto* offscreen = reinterpret_cast<OffscreenRecord*>(pwml_NewPtrClear(sizeof(OffscreenRecord)));
  if (!offscreen) return 0;
  if (!NewOffscreen(offscreen, &frame, 32, nullptr, 0)) {
    pwml_DisposePtr(reinterpret_cast<Ptr>(offscreen));
    return 0;
  }
  // Indexes are kept rather than record pointers, since these have to last through drawing and the
  // whole drag.
  std::vector<int16_t> selected;
  if (ObjectListHeaderOf(list)) {
    ObjectLoopData loop;
    if (BeginObjectLoop(port, list, &loop, 1, 0)) {
      do {
        if (loop.record()->flags & kObjSelected) selected.push_back(loop.index);
      } while (NextObjectInLoop(&loop));
      EndObjectLoop(&loop);
    }
  }
  if (BeginOffscreenDrawing(offscreen, 0, 0)) {
    WindowRecord* w = WindowOf(port);
    const LPoint scroll = w ? w->scrollOrigin : LPoint{0, 0};
    // Borrowing the window's scroll origin puts the area's top left corner at 0,0 of the image. It
    // must be put back before the window is repainted, or the page would be drawn at the wrong
    // place.
    if (w) w->scrollOrigin = LPoint{area.top, area.left};
    for (int16_t i : selected) {
      ObjectRecord* r = ObjectRecordAt(list, i);
      r->flags |= kHiddenFromWindow;
      ElementData e{};
      e.port = port;
      e.list = list;
      e.record = r;
      e.index = i;
      e.proc = ObjectProcById(r->proc);
      const SInt8 state = pwml_HGetState(list);
      pwml_HLock(list);
      // The draw message takes the record itself, as in every other drawing pass.
      CallProcIfValid(e.proc, kObjMsgDraw, port, ObjectRecordAt(list, i));
      pwml_HSetState(list, state);
    }
    if ((w = WindowOf(port)) != nullptr) w->scrollOrigin = scroll;
    EndOffscreenDrawing(offscreen, 0, 0);
  }
  int16_t result = 0;
  // If the button came up while the picture was being drawn there is no drag; the result stays 0
  // and the cleanup below still runs.
  if (pwml_StillDown()) {
    // Repaints the page at once, while the selected records carry the hidden flag, before the
    // picture starts to follow the mouse.
    InvalMargin(port, *bounds);
    RefreshWindowNow(port);
    LPoint offset{0, 0};
    LRect dragged = *bounds;
    result = TrackPictureOutline(port, click, true, &offset, &dragged, offscreen);
    if (result == 1) {
      SetDocDirty(1);
      if (crossWindow) PrepareObjectUndo(port, kUndoMove);
      MoveSelectionBy(port, list, selectedOnly, offset.v, offset.h);
      if (crossWindow) gLastMoveOffset = offset;
      SetDuplicateOffsets(offset.h, offset.v);
      InvalMargin(port, dragged);
      OffsetLRect(bounds, offset.h, offset.v);
    } else {
      InvalMargin(port, *bounds);
    }
  }
  DisposeOffscreen(offscreen, 0);
  pwml_DisposePtr(reinterpret_cast<Ptr>(offscreen));
  // Runs whether or not anything moved. The areas invalidated above are painted later, with the
  // flag already gone, so the objects show again.
  for (int16_t i : selected)
    if (ObjectRecord* r = ObjectRecordAt(list, i)) r->flags &= ~kHiddenFromWindow;
  return result;
}

// The slice follows the mouse without grid snapping and is tracked by the element's bounds.
// PreparePieDrag and EndPieDrag form a pair: the end call is made only if preparing succeeded, and
// only after ApplyPieDrag has used the tracking data. request and result are just passed through
// to those calls.
int16_t DragPieSlice(GrafPtr port, Handle list, int16_t index, LPoint click, void* request, void* result) {
  if (!ObjectRecordAt(list, index)) return 0;
  TrackData td;
  InitTrackData(&td);
  td.moving = 1;
  td.noSnap = 1;
  td.anchor = click;
  ReshapeBlock block{&td, list, index, click};
  gTrackRefused = false;
  SendReshape(port, &block, kObjMsgBeginReshape);
  if (gTrackRefused) {
    DisposeElementCopy(&td);
    return 0;
  }
  td.trackedRect = td.previousRect = td.element.bounds;
  int16_t moved = 0;
  if (PreparePieDrag(port, list, index, &td, request)) {
    moved = TrackShape(port, &td);
    if (moved) ApplyPieDrag(port, &td, request, result);
    EndPieDrag(&td);
  }
  DisposeElementCopy(&td);
  return moved;
}

int16_t ReshapeObjectPoints(GrafPtr port, int16_t index, LPoint click) {
  Handle list = GetPortObjectList(port);
  if (!ObjectRecordAt(list, index)) return 0;
  // The undo step has to be taken before the kind edits any point. The record is looked up only
  // after this call, so no pointer is held across it.
  PrepareObjectUndo(port, kUndoReshape);
  SetDocDirty(1);
  // The kinds that edit points read an element block: the record is left out, so that they find
  // it again by list and index after their tracking loop allocates.
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return 0;
  ElementData block{};
  block.port = port;
  block.list = list;
  block.proc = ObjectProcById(r->proc);
  block.index = index;
  SetElementPoint(&block, click);
  return CallProcIfValid(r->proc, kObjMsgReshapePoints, port, &block);
}

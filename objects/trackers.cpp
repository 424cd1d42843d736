/*
 * Drags rectangles, lines, region outlines and pictures by filling a local TrackData, running
 * TrackShape on it and reading the outcome back. PrepareElement sets the element, its procedure
 * and the click; the fields set after it choose corner, axis, snapping and moving. The region and
 * picture drags use the two outline procedures at the end, which answer the step message by
 * shifting the element's bounds and the draw message with exclusive-or drawing. TrackShapeOutline
 * is a separate loop, which compares the element's geometry with its bounds to see whether a
 * redraw is due.
 */
#include "objects/trackers.h"

#include <cstring>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/offscreen.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/track_shape.h"
#include "objects/track_step.h"
#include "objects/tracker_feedback.h"
#include "platform/bytes.h"
#include "platform/registry/registry.h"
#include "toolbox/drawing.h"
#include "toolbox/events.h"
#include "toolbox/regions.h"

namespace {

constexpr int16_t kAxisSquare = 4;

// The copy being dragged by TrackRegionOutline, nil when no such drag runs. That function owns it
// and disposes of it.
RgnHandle gDragRegion = nullptr;

// The clock moves on its own in the program; a scripted one may stand still, so the wait is
// bounded.
void WaitForNextTick() {
  const uint32_t t = pwml_TickCount();
  for (int i = 0; i < 100000 && pwml_TickCount() == t; ++i) {
  }
}

void OpenClipWide() {
  const Rect wide{-32767, -32767, 32767, 32767};
  pwml_ClipRect(&wide);
}

Point MousePoint(GrafPtr port) {
  int16_t block[4] = {0, 0, 0, 0};
  CallWindowProc(port, kObjMsgMousePosition, block);
  return Point{block[2], block[3]};
}

void DrawElement(GrafPtr port, TrackData* td) {
  CallProcIfValid(td->element.proc, kObjMsgDraw, port, &td->element);
  pwml_SetOrigin(0, 0);
}

bool SamePoint(LPoint a, LPoint b) { return a.v == b.v && a.h == b.h; }
bool SameRect(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// A tracking record for one of the small trackers: an element of the kind and procedure on the
// rectangle, the loop starting at the click.
void PrepareElement(TrackData* td, uint16_t kind, ObjectProc proc, LRect r, LPoint click) {
  // This clears the whole record, so callers must set their own fields after PrepareElement. Only
  // the anchor is given a point, as TrackShape derives current and startPoint from it.
  InitTrackData(td);
  td->element.kind = kind;
  td->element.proc = ObjectProcId(proc);
  td->element.geometry = r;
  td->element.bounds = r;
  td->trackedRect = td->previousRect = r;
  td->anchor = click;
}

LPoint SnappedClick(GrafPtr port, LPoint click) {
  SnapPointToGrid(port, &click);
  return click;
}

// Offsets the element's bounds by the step of the loop.
int16_t OffsetOutlineBounds(TrackData* td) {
  if (!td) return 0;
  // This runs before TrackShape moves the anchor up to current, so each step is added to the
  // bounds once.
  const LPoint cur = td->current, anc = td->anchor;
  LRect b = td->element.bounds;
  OffsetLRect(&b, cur.h - anc.h, cur.v - anc.v);
  td->element.bounds = b;
  return 1;
}

// The outline drags answer how far the outline went and the area it covered.
void OutlineResult(const TrackData& td, LRect start, LPoint* offset, LRect* area) {
  const LRect moved = td.element.bounds;
  if (offset) *offset = LPoint{moved.top - start.top, moved.left - start.left};
  if (area) {
    // The area covers both the first and the last place: bounds from 0 to 100 moved by 30 answer
    // an offset of 30 and an area from 0 to 130.
    LRect u = start;
    UnionLRect(&moved, &u);
    *area = u;
  }
}

}  // namespace

RgnHandle GetDragRegion() { return gDragRegion; }

int16_t TrackShapeOutline(GrafPtr port, TrackData* td) {
  if (!port || !td) return 0;
  if (GetModifierKeys() & kModifierOption) td->noSnap = 1;
  TrackData* const outer = GetCurrentTrackData();
  SetCurrentTrackData(td);
  td->current = td->startPoint = td->anchor;
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  const Rect subView = w ? w->subViewRect : Rect{};
  pwml_PenMode(patXor);
  DrawElement(port, td);
  // From here bounds holds the rectangle that is on the screen, while geometry is the one wanted
  // next.
  td->element.bounds = td->element.geometry;
  bool left = false;
  Point mouse = MousePoint(port);
  for (;;) {
    const LRect geometry = td->element.geometry, drawn = td->element.bounds;
    if (!SameRect(geometry, drawn)) {
      WaitForNextTick();
      pwml_PenMode(patXor);
      // Geometry is set back to the drawn rectangle for a moment, because drawing there again in
      // exclusive-or mode erases it; then the new one is drawn.
      td->element.geometry = drawn;
      DrawElement(port, td);
      td->element.geometry = geometry;
      DrawElement(port, td);
      ApplyTrackStep(td);
      td->element.bounds = td->element.geometry;
      if (left) {
        auto handler = pwregistry::ProcedureByIdAs<int16_t(GrafPtr, TrackData*, Point)>(td->leaveHandler);
        if (!handler || handler(port, td, mouse) != 0) {
          SetCurrentTrackData(outer);
          OpenClipWide();
          pwml_PenNormal();
          return 0;
        }
      }
    }
    if (!pwml_StillDown()) break;
    pwml_PenNormal();
    OpenClipWide();
    // The window record is looked up afresh on each pass, and its subview goes back to the value
    // saved before the loop, ahead of the mouse reading.
    if ((w = WindowRecordOf(GetPortWindowRecord(port))) != nullptr) w->subViewRect = subView;
    mouse = MousePoint(port);
    LPoint next{};
    PtToLPt(port, mouse, &next);
    td->current = next;
    // The step message is sent for each sample, even when the mouse stood still; the next pass
    // redraws only if geometry then differs from bounds.
    CallProcIfValid(td->element.proc, kObjMsgTrackStep, port, td);
    if (auto test = pwregistry::ProcedureByIdAs<bool(GrafPtr, Point)>(td->leaveTest)) left = test(port, mouse);
  }
  // The outline on the screen is taken away unless the caller keeps it.
  if (!td->keepFeedback) {
    pwml_PenMode(patXor);
    const LRect geometry = td->element.geometry;
    // The erasing draw needs the rectangle last drawn; the geometry is put back afterwards for the
    // caller to read.
    td->element.geometry = td->element.bounds;
    DrawElement(port, td);
    td->element.geometry = geometry;
  }
  OpenClipWide();
  pwml_PenNormal();
  SetCurrentTrackData(outer);
  return SamePoint(td->current, td->startPoint) ? 0 : 1;
}

int16_t TrackRectangle(GrafPtr port, LPoint start, LRect* out) {
  if (!out) return 0;
  // The caller gets this empty rectangle at the start point when the drag comes to nothing.
  const LRect empty{start.v, start.h, start.v, start.h};
  *out = empty;
  TrackData td;
  PrepareElement(&td, kKindRect, RectObjectProc, empty, start);
  td.noSnap = 1;
  td.corner = 3;
  td.feedback = CreationFeedbackId();
  const int16_t result = TrackShape(port, &td);
  if (result) {
    LRect r = td.trackedRect;
    // Corner 3 moves bottom and right, so a drag up or to the left crosses the edges: from v = 100
    // to v = 40 the top is 100 and the bottom 40 until they are swapped here.
    NormalizeLRect(&r);
    *out = r;
  }
  return result;
}

int16_t TrackLineFromPoint(GrafPtr port, LPoint anchor, LPoint* end, LPoint click, uint8_t axisState) {
  if (!end) return 0;
  const LPoint far = *end;
  TrackData td;
  // The rectangle carries the line's two ends and is not ordered: top and left are the fixed end,
  // bottom and right the moving one.
  PrepareElement(&td, kKindLine, LineObjectProc, LRect{anchor.v, anchor.h, far.v, far.h}, click);
  td.noSnap = 1;
  // Code 5 moves the bottom and right end as 3 does, but the square and proportional constraints
  // leave it alone. The end moves by the mouse's travel from the click: an end at 500, clicked at
  // 510 and released at 560, lands at 550.
  td.corner = 5;
  td.axisState = axisState;
  const int16_t result = TrackShape(port, &td);
  if (result) *end = LPoint{td.trackedRect.bottom, td.trackedRect.right};
  return result;
}

int16_t TrackLineFromPointFree(GrafPtr port, LPoint anchor, LPoint* end, LPoint click) {
  return TrackLineFromPoint(port, anchor, end, click, 0);
}

int16_t TrackLineAlongAxis(GrafPtr port, LRect line, LPoint click, int32_t* offset, bool horizontal) {
  TrackData td;
  PrepareElement(&td, kKindLine, LineObjectProc, line, click);
  td.noSnap = 1;
  td.moving = 1;
  td.drawAtStart = 1;
  // A value other than 0 keeps TrackShape from choosing an axis by the keys. With 3 only h
  // changes, with 2 only v.
  td.axisState = horizontal ? 3 : 2;
  const int16_t result = TrackShape(port, &td);
  const LRect g = td.element.geometry;
  // The signed distance is written even when the answer is 0.
  if (offset) *offset = horizontal ? g.left - line.left : g.top - line.top;
  return result;
}

int16_t TrackRectMove(GrafPtr port, LRect* rect, LPoint click, bool noSnap, uint32_t afterStep) {
  if (!rect) return 0;
  const bool snap = !noSnap && !(GetModifierKeys() & kModifierOption);
  TrackData td;
  // TrackShape snaps each mouse point, so the click is snapped too and the move runs from grid
  // point to grid point. If a click at 13 snaps to 10 and the mouse to 30, the move is 20; from
  // the raw click it would be 17.
  PrepareElement(&td, kKindRect, RectObjectProc, *rect, snap ? SnappedClick(port, click) : click);
  td.noSnap = noSnap ? 1 : 0;
  td.moving = 1;
  td.afterStep = afterStep;
  const int16_t result = TrackShape(port, &td);
  if (result) *rect = td.element.geometry;
  return result;
}

int16_t TrackRectCorner(GrafPtr port, LRect* rect, LPoint click, uint8_t axisState, bool snap) {
  if (!rect) return 0;
  TrackData td;
  PrepareElement(&td, kKindRect, RectObjectProc, *rect, snap ? SnappedClick(port, click) : click);
  // The corner is chosen from the click as it came, before snapping, and the opposite corner stays
  // in place.
  td.corner = uint8_t(QuadrantOfPoint(click, *rect));
  td.axisState = axisState;
  // TrackShape sets square only when it picks this state itself from the Shift key, so a state
  // given by the caller needs it set here.
  if (axisState == kAxisSquare) td.square = 1;
  td.noSnap = snap ? 0 : 1;
  const int16_t result = TrackShape(port, &td);
  if (result) *rect = td.element.geometry;
  return result;
}

int16_t TrackRegionOutline(GrafPtr port, RgnHandle region, LPoint click, bool noSnap, LPoint* offset,
                           LRect* area, uint8_t axisState) {
  if (!port || !region) return 0;
  // The outer region is remembered and put back on both ways out, so a drag started inside another
  // does not lose it.
  RgnHandle outer = gDragRegion;
  gDragRegion = pwml_NewRgn();
  if (!gDragRegion) {
    gDragRegion = outer;
    return 0;
  }
  // The drag works on a copy and the caller's region is left as it was.
  pwml_MacCopyRgn(region, gDragRegion);
  const Rect box = (*reinterpret_cast<MacRegion**>(gDragRegion))->rgnBBox;
  LRect bounds{};
  RectToLRect(port, &box, &bounds);
  TrackData td;
  PrepareElement(&td, kKindRect, RegionOutlineProc, bounds, click);
  td.element.data = pwbytes::ToSlot(reinterpret_cast<Handle>(gDragRegion));
  td.noSnap = noSnap ? 1 : 0;
  td.moving = 1;
  td.axisState = axisState;
  const int16_t result = TrackShape(port, &td);
  OutlineResult(td, bounds, offset, area);
  // Disposed of only after the loop, since the element's data slot refers to this region at each
  // draw.
  pwml_DisposeRgn(gDragRegion);
  gDragRegion = outer;
  return result;
}

int16_t TrackPictureOutline(GrafPtr port, LPoint click, bool noSnap, LPoint* offset, LRect* rect,
                            OffscreenRecord* offscreen) {
  if (!port || !rect) return 0;
  // The start is copied because rect receives the area covered, not the picture's final place; the
  // offset tells how far it went.
  const LRect start = *rect;
  TrackData td;
  PrepareElement(&td, kKindRect, PictureOutlineProc, start, click);
  td.element.data = pwbytes::ToSlot(offscreen);
  td.noSnap = noSnap ? 1 : 0;
  td.moving = 1;
  td.drawAtStart = 1;
  const int16_t result = TrackShape(port, &td);
  OutlineResult(td, start, offset, rect);
  return result;
}

int16_t RegionOutlineProc(int16_t message, GrafPtr port, void* data) {
  // The message decides what data points to: a TrackData for the step, an ObjectRecord for the
  // draw. The step must be answered before the cast below.
  if (message == kObjMsgTrackStep) return OffsetOutlineBounds(static_cast<TrackData*>(data));
  if (message != kObjMsgDraw) return BaseObjectProc(message, port, data);
  const auto* r = static_cast<const ObjectRecord*>(data);
  RgnHandle region = r ? reinterpret_cast<RgnHandle>(pwbytes::FromSlot<char*>(r->data)) : nullptr;
  if (!region) return 0;
  Point at{};
  LPtToPt(port, LPoint{r->bounds.top, r->bounds.left}, &at, Point{0, 0});
  WaitForNextTick();
  RgnHandle copy = pwml_NewRgn();
  if (!copy) return 0;
  pwml_MacCopyRgn(region, copy);
  const Rect box = (*reinterpret_cast<MacRegion**>(copy))->rgnBBox;
  // Shifts the copy so that its box starts at the element's bounds: with at.h = 55 and box.left =
  // 40 it moves 15 to the right. The stored region keeps its place, so shifts don't pile up from
  // draw to draw.
  pwml_MacOffsetRgn(copy, int16_t(at.h - box.left), int16_t(at.v - box.top));
  // Exclusive-or makes a second draw at the same place erase the first. The pattern is set back to
  // black below, while the pen mode stays until the loop's pwml_PenNormal.
  pwml_PenMode(patXor);
  pwml_PenPat(&_qd.gray);
  pwml_MacFrameRgn(copy);
  pwml_PenPat(&_qd.black);
  pwml_DisposeRgn(copy);
  return 1;
}

int16_t PictureOutlineProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgTrackStep) return OffsetOutlineBounds(static_cast<TrackData*>(data));
  if (message != kObjMsgDraw) return BaseObjectProc(message, port, data);
  const auto* r = static_cast<const ObjectRecord*>(data);
  if (!r) return 0;
  Point at{};
  LPtToPt(port, LPoint{r->bounds.top, r->bounds.left}, &at, Point{0, 0});
  // Waiting for a new tick ahead of each draw paces the erase and redraw of the picture.
  WaitForNextTick();
  // Copying the same pixels twice to one place with srcXor restores what was there, so this one
  // call both shows and erases.
  CopyOffscreenToPort(pwbytes::FromSlot<OffscreenRecord>(r->data), at, srcXor, 0);
  return 1;
}

/*
 * Runs one drag from the press to the release. Each pass takes the old feedback off the screen,
 * applies the step from anchor to current, draws the element at its new place and then samples the
 * mouse for the next pass. The record is the current track data while the loop runs, which lets
 * other code read it, and the outer one is put back on both exits.
 */
#include "objects/track_shape.h"

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_procs.h"
#include "objects/track_step.h"
#include "core/window_record.h"
#include "platform/gdi/window_dc.h"
#include "platform/messages/window_dc.h"
#include "platform/registry/registry.h"
#include "toolbox/drawing.h"

namespace {

constexpr int16_t kAxisVertical = 2;
constexpr int16_t kAxisHorizontal = 3;
constexpr int16_t kAxisSquare = 4;

void DrawElement(GrafPtr port, TrackData* td) {
  // The origin goes back to 0, 0 whatever the element's procedure left, so that the next drawing
  // starts from the same coordinates.
  CallProcIfValid(td->element.proc, kObjMsgDraw, port, &td->element);
  pwml_SetOrigin(0, 0);
}

// The window's drawing held through the drag reaches the screen at each step, as a window's
// device context shows what is drawn on it at once.
void ShowTrackedDrawing(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w || !w->currentDC) return;
  if (const HWND hwnd = pwgdi::WindowOfDC(HDC(w->currentDC))) pwmessages::ShowBackBuffer(hwnd);
}

void OpenClipWide() {
  const Rect wide{-32767, -32767, 32767, 32767};
  pwml_ClipRect(&wide);
}

// The window's procedure answers in the last two words of the block, vertical first.
Point MousePoint(GrafPtr port) {
  int16_t block[4] = {0, 0, 0, 0};
  CallWindowProc(port, kObjMsgMousePosition, block);
  return Point{block[2], block[3]};
}

LRect PortRectInPage(GrafPtr port) {
  const Rect r = port->portRect;
  LPoint a{}, z{};
  PtToLPt(port, Point{r.top, r.left}, &a);
  PtToLPt(port, Point{r.bottom, r.right}, &z);
  return LRect{a.v, a.h, z.v, z.h};
}

}  // namespace

int16_t TrackShape(GrafPtr port, TrackData* td) {
  if (!port || !td) return 0;
  td->element.trackState = 1;
  if (GetModifierKeys() & kModifierOption) td->noSnap = 1;
  TrackData* const outer = GetCurrentTrackData();
  SetCurrentTrackData(td);
  // With both points on the anchor the first pass has no step to apply and goes straight to
  // reading the mouse.
  td->current = td->anchor;
  td->startPoint = td->anchor;
  if (td->drawAtStart) DrawElement(port, td);
  bool drawn = false;
  bool left = false;
  Point mouse = MousePoint(port);
  for (;;) {
    const LPoint cur = td->current, anc = td->anchor;
    if (cur.v != anc.v || cur.h != anc.h) {
      // A second exclusive-or drawing erases the first. Before the first step nothing is on the
      // screen unless drawAtStart is set, and drawing then would leave a stray image.
      if (td->drawAtStart || drawn) DrawElement(port, td);
      ApplyTrackStep(td);
      CallProcIfValid(td->element.proc, kObjMsgTrackStep, port, td);
      drawn = true;
      if (auto step = pwregistry::ProcedureByIdAs<void(TrackData*)>(td->afterStep)) step(td);
      if (left) {
        auto handler = pwregistry::ProcedureByIdAs<int16_t(GrafPtr, TrackData*, Point)>(td->leaveHandler);
        // A missing handler or a non-zero answer ends the drag; 0 lets it go on. The element has
        // just been erased, so this exit draws nothing.
        if (!handler || handler(port, td, mouse) != 0) {
          SetCurrentTrackData(outer);
          OpenClipWide();
          pwml_PenNormal();
          td->element.trackState = 0;
          return 0;
        }
      }
      DrawElement(port, td);
      if (auto fb = pwregistry::ProcedureByIdAs<void(GrafPtr, TrackData*)>(td->feedback)) fb(port, td);
      ShowTrackedDrawing(port);
      // The steps are relative: after a move from 100 to 130 the next sample at 140 adds 10, not
      // 40.
      td->anchor = td->current;
    }
    if (!pwml_StillDown()) {
      if (td->moving && drawn && td->leaveHandler) {
        const LRect page = PortRectInPage(port);
        const LPoint c = td->current;
        // Only current is changed here. The rectangles stay at the last step, so the erasing draw
        // below still matches the screen.
        if (!LPtInLRect(&page, c)) td->current = PinDropPoint(*td, page);
      }
      break;
    }
    pwml_PenNormal();
    OpenClipWide();
    mouse = MousePoint(port);
    if (auto test = pwregistry::ProcedureByIdAs<bool(GrafPtr, Point)>(td->leaveTest)) left = test(port, mouse);
    LPoint next{};
    PtToLPt(port, mouse, &next);
    if (!td->noSnap) SnapPointToGrid(port, &next);
    td->current = next;
    if (td->axisState == 0) {
      // The masked keys must match exactly: Shift together with Ctrl chooses nothing. Once
      // axisState is not 0 this choice is not made again.
      const int16_t keys = GetModifierKeys() & (kModifierCommand | kModifierShift | kModifierOption);
      const LPoint a = td->anchor;
      if (!td->proportional && keys == kModifierShift) {
        td->axisState = kAxisSquare;
        td->square = 1;
      } else if ((next.v != a.v || next.h != a.h) && keys == kModifierCommand && !td->noAxisLock) {
        const int64_t dv = int64_t(next.v) - a.v, dh = int64_t(next.h) - a.h;
        // The larger travel wins and a tie goes to vertical: dv = -50 with dh = 30 locks h, so
        // only v follows the mouse.
        td->axisState = (dh < 0 ? -dh : dh) > (dv < 0 ? -dv : dv) ? kAxisHorizontal : kAxisVertical;
      }
    }
    if (td->axisState == kAxisHorizontal) td->current.v = td->anchor.v;
    else if (td->axisState == kAxisVertical) td->current.h = td->anchor.h;
    // Alt pressed during the drag stops snapping from the next sample on, and releasing it does
    // not bring snapping back.
    if (GetModifierKeys() & kModifierOption) td->noSnap = 1;
  }
  if ((td->drawAtStart || drawn) && !td->keepFeedback) DrawElement(port, td);
  OpenClipWide();
  pwml_PenNormal();
  td->element.trackState = 0;
  SetCurrentTrackData(outer);
  const LPoint c = td->current, s = td->startPoint;
  return (c.v != s.v || c.h != s.h) ? 1 : 0;
}

/*
 * Ties an object record to an item of the canvas, whose number sits in the low 16 bits of the
 * record's second data word. Drawing, moving, resizing and deleting each pass that number to a
 * canvas call, so the item follows the record. A resize starts by handing the tracking to the
 * rectangle procedure and ends by offering the tracked size to the item, and the record changes
 * only if the item accepts.
 */
#include "objects/kinds/ole_object.h"

#include "core/bridges.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "toolbox/drawing.h"
#include "toolbox/memory.h"

namespace {

constexpr int32_t kInvalMargin = 6144;  // 24 points

int16_t ItemOf(const ObjectRecord* r) { return r ? int16_t(r->data2 & 0xFFFF) : 0; }

bool InFeedback(const ObjectRecord* r) { return (r->flags & 0x4000u) || r->trackState == 1; }

// The item's rectangle on the port, at the printer's own zoom while printing.
Rect LocalRect(GrafPtr port, WindowRecord* w, const ObjectRecord* r) {
  // The conversion reads its zoom from the window record, so the printer's zoom is put there just
  // for the call and the saved pair is put back before returning. An early return between the two
  // would leave the window at the printer's zoom.
  Rect out{};
  const int16_t num = w->zoomNumerator, den = w->zoomDenominator;
  if (GetOutputFlags().printing) {
    const int32_t printer = GetDeviceCaps(HDC(w->currentDC), LOGPIXELSX);
    w->zoomNumerator = int16_t(OLEPrinterZoom(printer, GetScreenDpiX()));
    w->zoomDenominator = 100;
  }
  LRectToRect(port, &r->bounds, &out, gDrawingOrigin);
  w->zoomNumerator = num;
  w->zoomDenominator = den;
  return out;
}

int16_t Draw(GrafPtr port, ObjectRecord* r) {
  if (!r || !port) return 0;
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w || !w->currentDC) return 0;
  const Rect rect = LocalRect(port, w, r);
  if (InFeedback(r)) {
    // While tracked, the item is only a solid block, every pattern bit set, and the canvas is not
    // called.
    Pattern black;
    for (uint8_t& b : black.pat) b = 0xFF;
    pwml_MacFillRect(&rect, &black);
    return 1;
  }
  const int16_t item = ItemOf(r);
  if (!item) return 1;
  // The rectangle's fill and frame go down first, so the item's picture lands on top of them.
  RectObjectProc(kObjMsgDraw, port, r);
  // The canvas reads the rectangle through a 32-bit slot: a block of the low heap, not the stack.
  auto* block = reinterpret_cast<Rect*>(pwml_NewPtr(Size(sizeof(Rect))));
  // Without the block the rectangle already drawn stands alone, and the draw still counts as done.
  if (!block) return 1;
  *block = rect;
  CanvasDataCall139(item, int32_t(pwbytes::ToSlot(port)), int32_t(pwbytes::ToSlot(block)));
  pwml_DisposePtr(reinterpret_cast<Ptr>(block));
  return 1;
}

// The track pointer is written only after the block passes its checks, so callers may use it once
// the record returned is not null.
ObjectRecord* Target(ReshapeBlock* b, TrackData** td) {
  if (!b || !b->track || !b->list || b->index < 0) return nullptr;
  *td = static_cast<TrackData*>(b->track);
  return ObjectRecordAt(b->list, b->index);
}

int16_t Move(GrafPtr port, ReshapeBlock* b) {
  TrackData* td = nullptr;
  ObjectRecord* r = Target(b, &td);
  if (!r) return 0;
  // The shift is the drag so far: an anchor at h 1000 and a current point at 1256 move both
  // rectangles 256 units, one point, to the right.
  const int32_t dv = td->current.v - td->anchor.v, dh = td->current.h - td->anchor.h;
  OffsetLRect(&r->bounds, dh, dv);
  OffsetLRect(&r->geometry, dh, dv);
  const LRect bounds = r->bounds;
  const int16_t item = ItemOf(r);
  Rect local{};
  LRectToRect(port, &bounds, &local, gDrawingOrigin);
  CanvasDataCall137(item, &local);
  return 1;
}

int16_t BeginReshape(GrafPtr port, ReshapeBlock* b) {
  const int16_t result = BaseObjectProc(kObjMsgBeginReshape, port, b);
  auto* td = b ? static_cast<TrackData*>(b->track) : nullptr;
  if (!td) return result;
  // Set after the base procedure has run, so its setup cannot replace it.
  td->element.proc = ObjectProcId(RectObjectProc);
  // The high bit means Shift is down at this moment; it keeps the proportions of a resize, not of
  // a move.
  if (td->moving == 0 && (pwinput::GetAsyncKeyState(VK_SHIFT) & 0x8000)) td->proportional = 1;
  return result;
}

int16_t FitToItem(GrafPtr port, ReshapeBlock* b) {
  TrackData* td = nullptr;
  ObjectRecord* r = Target(b, &td);
  if (!r) return 0;
  LRect tracked = td->trackedRect;
  NormalizeLRect(&tracked);
  Rect px{};
  LRectToRect(port, &tracked, &px, gDrawingOrigin);
  const int32_t width = px.right - px.left, height = px.bottom - px.top;
  const int16_t item = ItemOf(r);
  // A refusal leaves the bounds and geometry as they were.
  if (!CanvasDataCall136(item, width, height)) return 0;
  // The item keeps the offered size: the request hands back no other, so the change is nil.
  const int32_t dh = 0, dv = 0;
  LRect fitted = tracked;
  fitted.left += dh;
  fitted.top += dv;
  fitted.right -= dh;
  fitted.bottom -= dv;
  NormalizeLRect(&fitted);
  LRect old = r->bounds;
  r->bounds = fitted;
  r->geometry = fitted;
  // Both the old and the new place are redrawn, each grown by 24 points. The new rectangle is
  // grown only after it is stored, so the margin never enters the record.
  InsetLRect(&old, -kInvalMargin, -kInvalMargin);
  InvalLRect(port, &old);
  InsetLRect(&fitted, -kInvalMargin, -kInvalMargin);
  InvalLRect(port, &fitted);
  return 1;
}

}  // namespace

// The fraction is cut off: 600 over 96 gives 625, 600 over 72 gives 833. A screen resolution of
// zero or less gives 100, unscaled.
int32_t OLEPrinterZoom(int32_t printerDpi, int32_t screenDpi) {
  if (screenDpi <= 0) return 100;
  return int32_t(double(printerDpi) / double(screenDpi) * 100.0);
}

int16_t OLEObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return Draw(port, static_cast<ObjectRecord*>(data));
    case kObjMsgDelete: {
      const auto* e = static_cast<ElementData*>(data);
      // The element may carry the record or only its list and index. The item number is read
      // before the base procedure handles the delete.
      const ObjectRecord* r = e ? e->record : nullptr;
      if (!r && e) r = ObjectRecordAt(e->list, e->index);
      if (const int16_t item = ItemOf(r)) CanvasDataCall140(item);
      return BaseObjectProc(message, port, data);
    }
    case kObjMsgMove:
      return Move(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgBeginReshape:
      return BeginReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgEndReshape:
      return FitToItem(port, static_cast<ReshapeBlock*>(data));
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}

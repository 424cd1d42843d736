/*
 * Draws rectangles, ovals and rounded rectangles, writes them to PostScript and PDF, and makes
 * GDI+ paths of them. The three object procs share one dispatcher, which takes the shape as a
 * parameter and leaves messages it doesn't handle to the base proc. Drawing and output both end in
 * PaintThroughDevice, with a paint function chosen by shape or, for some text rectangles, the
 * frame painter. The rounded rectangle adds a corner reshape, whose drag runs under its own track
 * proc and touches the record only once accepted. The one piece of state kept here is the text
 * rectangle hook.
 */
#include "objects/kinds/box_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/pwmessages.h"
#include "objects/gdiplus_objects.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/screen_dpi.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/hit_test.h"
#include "objects/kinds/output_record_seam.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"
#include "platform/bytes.h"
#include "core/utilities.h"

using namespace pwgdiplus;

namespace {

enum class Box { Rect, Oval, RoundRect };

constexpr int32_t kReshapeMargin = 6144;  // 24 points
// Bit of a text rectangle's frameFlags: when set, PDF output paints the frame as an ordinary
// rectangle.
constexpr uint32_t kPlainPdfOutline = 0x1;

// Until SetTextRectangleProc installs a hook, every rectangle counts as plain.
TextRectangleProc gTextRectangle = nullptr;

// The text rectangle of an object that carries text (a text rectangle, or a text object's
// frame); false for a plain rectangle.
bool TextRectangleOf(GrafPtr port, const ObjectRecord* r, TextRectangleInfo* out) {
  return gTextRectangle && r && gTextRectangle(port, r, out);
}

// Returns a copy, so changing it leaves the record alone; writers cast r->attributes instead.
ObjectAttributes AttributesOf(const ObjectRecord* r) {
  ObjectAttributes a;
  std::memcpy(&a, r->attributes, sizeof a);
  return a;
}

// The record by its list and index, for handlers that allocate before they write to it.
ObjectRecord* Fresh(ElementData* e) {
  // The list wins over the stored record pointer, which may be stale once the list's storage has
  // moved. Use this after any call that can allocate.
  if (!e) return nullptr;
  return e->list ? ObjectRecordAt(e->list, e->index) : e->record;
}

// The reverse preference of Fresh: a record pointer already in the element is taken as it stands,
// and the list is looked up only without one.
ObjectRecord* ElementRecord(ElementData* e) {
  if (!e) return nullptr;
  if (e->record) return e->record;
  return e->list ? ObjectRecordAt(e->list, e->index) : nullptr;
}

// The geometry in the port's device units.
RectF DeviceRect(GrafPtr port, const ObjectRecord* r, bool atOrigin) {
  RectF rf;
  LRectToRectF(port, &r->geometry, &rf, Point{0, 0});
  if (atOrigin) rf.X = rf.Y = 0;
  return rf;
}

// The path is allocated here and passes to the caller, who must delete it.
GraphicsPath* PathInRect(Box kind, GrafPtr port, const ObjectRecord* r, const RectF& rf) {
  auto* path = new GraphicsPath(FillModeAlternate);
  switch (kind) {
    case Box::Rect:
      path->AddRectangle(rf);
      break;
    case Box::Oval:
      path->AddEllipse(rf);
      break;
    case Box::RoundRect:
      AddRoundRectFigure(path, rf, float(RoundRectCornerPixels(port, AttributesOf(r).cornerSize)));
      break;
  }
  return path;
}

GraphicsPath* NewPathOf(Box kind, GrafPtr port, const ObjectRecord* r, bool atOrigin) {
  return r ? PathInRect(kind, port, r, DeviceRect(port, r, atOrigin)) : nullptr;
}

// Declared ahead because Draw needs it before the PaintBox template is defined.
DevicePaint DevicePaintOf(Box kind);

// Returns 0 without painting when the record, port, window or device context is missing.
int16_t Draw(Box kind, GrafPtr port, ObjectRecord* r) {
  if (!r || !port) return 0;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w || !w->currentDC) return 0;
  // Dragged, the outline needs only the device context.
  if (PortGdipSwitchOn(port) && !gCurrentGraphics && !InFeedback(r)) return 0;
  return PaintThroughDevice(kObjMsgDraw, port, r, DevicePaintOf(kind));
}

// ---- PostScript and PDF through the page device ----

// A text rectangle's frame follows its text in the output (turned with it in PostScript, inflated
// around it in PDF): the rectangle's own road.
bool WritesTextRectangle(Box kind, GrafPtr port, ElementData* e, bool pdf) {
  // Other shapes leave r null, so the hook is asked about rectangles only.
  const ObjectRecord* r = kind == Box::Rect ? ElementRecord(e) : nullptr;
  TextRectangleInfo text;
  if (!r || !TextRectangleOf(port, r, &text) || !text.hasFrameRecord) return false;
  // In PostScript only a turned text rectangle leaves the ordinary road; in PDF the angle doesn't
  // matter, only the flag.
  return pdf ? !(text.frameFlags & kPlainPdfOutline) : text.angle != 0;
}

// The formats named the rounded rectangle apart.
pwkinds::ObjectNames NamesOf(Box kind) {
  switch (kind) {
    case Box::Rect: return {"Rect", "Rect"};
    case Box::Oval: return {"Oval", "Oval"};
    case Box::RoundRect: return {"Round rect", "Oval"};
  }
  return {"", ""};
}

// On the screen the rectangle and the oval are framed once more just after a solid fill.
template <Box kind>
bool PaintBox(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  // The screen settings are handed over before Begin. When Begin answers None the function leaves
  // at once, without the Paint and End that otherwise close the job.
  pwkinds::PageDevice::ScreenPaint screen;
  if constexpr (kind != Box::RoundRect) screen.solidStroke = pwkinds::PageDevice::ScreenPaint::SolidStroke::Same;
  screen.outlinedWhenDragged = true;
  screen.flushAfterPictograph = kind == Box::Oval;
  screen.quickDrawWithoutGdip = true;
  screen.quickDrawWithoutGraphics = false;
  d.SetScreenPaint(screen);
  if (d.Begin(r, NamesOf(kind), true) == pwkinds::PaintMode::None) return false;
  const LRect g = r->geometry;
  d.PlaceAt(g, r->rotation, false);
  if constexpr (kind == Box::Rect) d.Rectangle(g);
  else if constexpr (kind == Box::Oval) d.Oval(g);
  else d.RoundRect(g, AttributesOf(r).cornerSize);
  d.Paint();
  d.End();
  return true;
}

DevicePaint DevicePaintOf(Box kind) {
  switch (kind) {
    case Box::Rect: return PaintBox<Box::Rect>;
    case Box::Oval: return PaintBox<Box::Oval>;
    case Box::RoundRect: return PaintBox<Box::RoundRect>;
  }
  return nullptr;
}

// A text rectangle's frame follows its text, as each format frames it.
bool PaintTextFrame(pwkinds::PageDevice& d, GrafPtr port, const ObjectRecord* r) {
  // Asks the hook again, since the paint signature has no room for what WritesTextRectangle found.
  TextRectangleInfo text;
  return TextRectangleOf(port, r, &text) && d.TextFrame(port, r, text.textRect, text.angle);
}

int16_t WriteOutput(Box kind, int16_t message, GrafPtr port, ElementData* e) {
  const bool pdf = message == kObjMsgPDF;
  const DevicePaint paint = WritesTextRectangle(kind, port, e, pdf) ? PaintTextFrame : DevicePaintOf(kind);
  return PaintThroughDevice(message, port, e, paint);
}

// ---- messages shared by the kinds ----

int16_t MakePath(Box kind, GrafPtr port, PathBlock* b) {
  // The block's flag puts the path at 0,0. The new path is left in the block, to be deleted by
  // whoever receives it.
  if (!b || !b->record) return 0;
  b->path = NewPathOf(kind, port, b->record, b->flag != 0);
  return b->path ? 1 : 0;
}

// Turns a finished creation drag into an object: the tracked rectangle becomes its geometry. Only
// the rounded rectangle has an attribute set here, its starting corner.
int16_t TakeFromTracker(Box kind, TrackData* td) {
  if (!td) return 0;
  td->element.geometry = td->trackedRect;
  td->element.kind = kind == Box::Rect ? kKindRect : kind == Box::Oval ? kKindOval : kKindRoundRect;
  if (kind == Box::RoundRect) {
    auto* a = reinterpret_cast<ObjectAttributes*>(td->element.attributes);
    a->cornerSize = kNewRoundRectCorner;
  }
  return 1;
}

// The message decides what data points to: a record for drawing, an element for output, a path
// block or a tracker for the others. A caller pairing them wrongly gets a bad cast, not an error.
int16_t BoxProc(Box kind, int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return Draw(kind, port, static_cast<ObjectRecord*>(data));
    case kObjMsgPostScript:
    case kObjMsgPDF:
      return WriteOutput(kind, message, port, static_cast<ElementData*>(data));
    case kObjMsgMakePath:
      return MakePath(kind, port, static_cast<PathBlock*>(data));
    case kObjMsgPrepareCreation:
      return TakeFromTracker(kind, static_cast<TrackData*>(data));
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}

// ---- the rounded rectangle's corner reshape ----

int16_t ReshapeCorner(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  TrackData td;
  InitTrackData(&td);
  // The drag works on this copy, so a cancelled one leaves the record unchanged.
  std::memcpy(&td.element, r, sizeof td.element);
  // The start point comes from the element's words, vertical first; RoundRectTrackProc measures
  // the drag from it.
  td.anchor = td.current = td.startPoint = LPoint{e->words[1], e->words[2]};
  td.previousRect = td.trackedRect = r->bounds;
  td.element.rotation = r->rotation;
  td.element.proc = ObjectProcId(RoundRectTrackProc);
  // The corner before the drag stays in the record at the start, the tracked one in the element.
  td.recordAtStart = td.element;
  const int16_t accepted = TrackShape(port, &td);
  // Tracking may have moved the list's storage, so the record is looked up again before the write.
  r = Fresh(e);
  // A cancelled drag still returns 1; 0 means only that there was no record to begin with.
  if (!r || !accepted) return 1;
  const auto* tracked = reinterpret_cast<const ObjectAttributes*>(td.element.attributes);
  reinterpret_cast<ObjectAttributes*>(r->attributes)->cornerSize = tracked->cornerSize;
  LRect area = r->bounds;
  InvalLRectMargin(port, &area);
  return 1;
}

int16_t DrawRoundRectHandles(GrafPtr port, void* data) {
  auto* e = static_cast<ElementData*>(data);
  ObjectRecord* r = ElementRecord(e);
  if (!r || !(r->flags & kObjPointEditing)) return BaseObjectProc(kObjMsgHilite, port, data);
  const LRect g = r->geometry;
  LPoint corner{g.bottom, g.right};
  // Rotation is stored with 100 added: 145 turns the handle by 45 about the centre, and values up
  // to 100 leave it at the bottom right corner.
  if (r->rotation > 100) {
    const LPoint centre{(g.top + g.bottom) / 2, (g.left + g.right) / 2};
    ShapeRotatePoint(&corner, centre, 0, 0, int16_t(r->rotation - 100));
  }
  DrawHandleAtLPt(corner, 1);
  return 1;
}

}  // namespace

// Returns the former hook so that the caller can put it back.
TextRectangleProc SetTextRectangleProc(TextRectangleProc proc) {
  const TextRectangleProc previous = gTextRectangle;
  gTextRectangle = proc;
  return previous;
}

bool InFeedback(const ObjectRecord* r) { return r && ((r->flags & kObjFeedbackFlag) || r->trackState == 1); }

int16_t BoxFillClass(const uint8_t attributes[32], bool feedback) {
  ObjectAttributes a;
  // The copy takes sizeof(ObjectAttributes) bytes, so that structure must not outgrow the 32 bytes
  // of the parameter.
  std::memcpy(&a, attributes, sizeof a);
  const FillSpec spec{a.fillPattern, a.fillColor, a.fillBackColor, a.fillMode, 0, 0, 0};
  return GetFillDrawKind(&spec, feedback);
}

GraphicsPath* NewRectPath(GrafPtr port, const ObjectRecord* r, bool atOrigin) {
  return NewPathOf(Box::Rect, port, r, atOrigin);
}

GraphicsPath* NewOvalPath(GrafPtr port, const ObjectRecord* r, bool atOrigin) {
  return NewPathOf(Box::Oval, port, r, atOrigin);
}

GraphicsPath* NewRoundRectPath(GrafPtr port, const ObjectRecord* r, bool atOrigin) {
  return NewPathOf(Box::RoundRect, port, r, atOrigin);
}

// Here d is the corner's diameter. GDI+ joins successive arcs with straight lines, which supplies
// the top, right and bottom sides; only the left is added explicitly. With a 100 by 60 rectangle
// at 0,0 and d 20, it runs from y 50 up to y 10.
void AddRoundRectFigure(GraphicsPath* path, const RectF& rf, float d) {
  const float x = rf.X, y = rf.Y, right = rf.X + rf.Width, bottom = rf.Y + rf.Height;
  path->AddArc(RectF(x, y, d, d), 180, 90);
  path->AddArc(RectF(right - d, y, d, d), 270, 90);
  path->AddArc(RectF(right - d, bottom - d, d, d), 360, 90);
  path->AddArc(RectF(x, bottom - d, d, d), 90, 90);
  path->AddLine(x, bottom - d / 2, x, y + d / 2);
  path->CloseFigure();
}

// The corner size is in 1/256 units of the window's resolution, 72 when there is none. At 96 dpi
// and resolution 72, 3072 gives 3072 * 96 / 72 / 256 = 16 pixels, or 32 at a zoom of 2/1.
double RoundRectCornerPixels(GrafPtr port, int16_t cornerSize) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  const double resolution = w && w->resolution ? w->resolution : 72;
  double d = double(cornerSize) * GetScreenDpiX() / resolution;
  if (w && w->zoomNumerator > 0 && w->zoomDenominator > 0 && w->zoomNumerator != w->zoomDenominator)
    d = d * w->zoomNumerator / w->zoomDenominator;
  return d / 256;
}

// A corner longer than either side becomes half the shorter side: in a 100 by 40 box 50 becomes
// 20, while 40 still fits and stays.
int32_t LimitedRoundRectCorner(const LRect& g, int32_t corner) {
  const int32_t w = g.right - g.left, h = g.bottom - g.top;
  if (w < corner || h < corner) corner = std::min(w, h) / 2;
  return corner;
}

int16_t RectObjectProc(int16_t message, GrafPtr port, void* data) { return BoxProc(Box::Rect, message, port, data); }

int16_t OvalObjectProc(int16_t message, GrafPtr port, void* data) { return BoxProc(Box::Oval, message, port, data); }

int16_t RoundRectObjectProc(int16_t message, GrafPtr port, void* data) {
  // These two messages are taken before the shared dispatcher, which would pass them to the base
  // proc.
  if (message == kObjMsgReshapePoints) return ReshapeCorner(port, static_cast<ElementData*>(data));
  if (message == kObjMsgHilite) return DrawRoundRectHandles(port, data);
  return BoxProc(Box::RoundRect, message, port, data);
}

int16_t RoundRectTrackProc(int16_t message, GrafPtr port, void* data) {
  // Everything but the track step goes to the ordinary proc, so the shape behaves as usual during
  // the drag.
  if (message != kObjMsgTrackStep) return RoundRectObjectProc(message, port, data);
  auto* td = static_cast<TrackData*>(data);
  if (!td) return 0;
  auto* a = reinterpret_cast<ObjectAttributes*>(td->element.attributes);
  const auto* before = reinterpret_cast<const ObjectAttributes*>(td->recordAtStart.attributes);
  // Measured from the corner at the start, not the last step, so repeated steps don't accumulate.
  // Only vertical movement counts: from 3072, dragging down 1024 gives 4096.
  const int32_t corner = int32_t(before->cornerSize) + (td->current.v - td->startPoint.v);
  // Clamped before narrowing: 32000 plus 1000 stops at 32767, where a bare cast would wrap to a
  // negative corner.
  a->cornerSize = int16_t(std::clamp<int32_t>(corner, 0, INT16_MAX));
  return 1;
}

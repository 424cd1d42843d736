/*
 * Draws, writes, tracks and reshapes straight lines and arrows, both held as a start and an end
 * point. ArrowObjectProc takes the few messages an arrow treats differently and passes the rest to
 * LineObjectProc, which falls back on BaseObjectProc. Screen, PostScript and PDF output go through
 * PaintThroughDevice with PaintLine as the painter, and ShapeOfArrow works out the heads and the
 * shortened line for it and for NewLinePath. A change to a record's geometry has to be followed by
 * ComputeLineBounds, since the bounds are derived from it.
 */
#include "objects/kinds/line_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/gdiplus_objects.h"
#include "draw/lock_image.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/dashed_outline.h"
#include "draw/draw_overrides.h"
#include "objects/hit_test.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/output_record_seam.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/polygon_build.h"
#include "objects/track_data.h"
#include "platform/bytes.h"

using namespace pwgdiplus;

namespace {

using pwkinds::AttributesOf;
using pwkinds::ElementRecord;

constexpr int32_t kTrackInvalMargin = 24;
constexpr uint32_t kArrowFlags = kObjArrowAtStart | kObjArrowAtEnd;

// The geometry is two points stored as a rectangle, start in top and left, end in bottom and
// right, so top may exceed bottom. It must not be normalised: a line from (10, 0) to (0, 10) would
// become the other diagonal, (0, 0) to (10, 10). The ordered box belongs in bounds.
LPoint StartOf(const ObjectRecord* r) { return LPoint{r->geometry.top, r->geometry.left}; }
LPoint EndOf(const ObjectRecord* r) { return LPoint{r->geometry.bottom, r->geometry.right}; }
bool ZeroLength(const ObjectRecord* r) { return EqualLPt(StartOf(r), EndOf(r)); }

PointF Device(GrafPtr port, LPoint p, PointF corner = PointF(0, 0)) {
  double x = 0, y = 0;
  LPtToPtF(port, p, &x, &y, gDrawingOrigin);
  return PointF(float(x) - corner.X, float(y) - corner.Y);
}

// The ends the line runs between once the heads are taken off, and the heads.
struct ArrowShape {
  LPoint start, end;
  ArrowHead heads[2];
  int count = 0;
};

ArrowShape ShapeOfArrow(const ObjectRecord* r) {
  ArrowShape s;
  s.start = StartOf(r);
  s.end = EndOf(r);
  if (r->kind != kKindArrow || ZeroLength(r)) return s;
  const int32_t length = int32_t(ArrowLengthOf(r->attributes)) << 8;
  const int32_t half = int32_t(ArrowHalfWidthOf(r->attributes)) << 8;
  // Both heads are aimed along the whole line, so these copies are used rather than s.start and
  // s.end, which move as heads are taken off.
  const LPoint start = s.start, end = s.end;
  if ((r->flags & kObjArrowAtEnd) && MakeArrowHead(end, start, length, half, &s.heads[s.count])) {
    s.end = s.heads[s.count].base;
    ++s.count;
  }
  if ((r->flags & kObjArrowAtStart) && MakeArrowHead(start, end, length, half, &s.heads[s.count])) {
    s.start = s.heads[s.count].base;
    ++s.count;
  }
  return s;
}

// The line as an open figure and each head as a closed one; a zero-length arrow has no heads.
GraphicsPath* NewLinePath(GrafPtr port, const ObjectRecord* r, bool relative) {
  // Relative points are measured from the line's full start, not the shortened one: with a head at
  // the start its tip lands on 0, 0 and the open figure begins further along.
  const PointF corner = relative ? Device(port, StartOf(r)) : PointF(0, 0);
  auto* path = new GraphicsPath(FillModeAlternate);
  const ArrowShape s = ShapeOfArrow(r);
  for (int i = 0; i < s.count; ++i) {
    const ArrowHead& h = s.heads[i];
    const PointF pts[4] = {Device(port, h.wing1, corner), Device(port, h.wing2, corner), Device(port, h.tip, corner),
                           Device(port, h.wing1, corner)};
    path->StartFigure();
    path->AddLines(pts, 4);
    path->CloseFigure();
  }
  const PointF a = Device(port, s.start, corner), b = Device(port, s.end, corner);
  path->StartFigure();
  path->AddLine(a.X, a.Y, b.X, b.Y);
  return path;
}

void InvalidateGrown(GrafPtr port, const LRect& r, int32_t margin) {
  LRect area = r;
  NormalizeLRect(&area);
  InsetLRect(&area, -margin, -margin);
  InvalLRect(port, &area);
}

// ---- the screen ----

// Without a window nothing is drawn and all is well; without its device context the drawing fails.
int16_t NoWindowAnswer(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w) return 1;
  return w->currentDC ? -1 : 0;
}

bool PaintLine(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r);

// Shadowed by the pen's copy; an arrow without heads is a line.
int16_t DrawLine(GrafPtr port, ObjectRecord* source) {
  if (!source || !port) return 0;
  if (const int16_t answer = NoWindowAnswer(port); answer >= 0) return answer;
  return PaintThroughDevice(kObjMsgDraw, port, source, PaintLine,
                            DeviceForm{.penShadow = true, .screenAnswersStatus = true});
}

// A zero-length arrow has no direction for its heads: nothing is drawn, not even its shadow.
int16_t DrawArrow(GrafPtr port, ObjectRecord* source) {
  if (!source || !port) return 0;
  if (ZeroLength(source)) return 1;
  return DrawLine(port, source);
}

// ---- PostScript and PDF ----

// One head as a polygon part of its own: its figure returns to its first wing.
void PaintHeadPart(pwkinds::PageDevice& d, const ObjectRecord* part, const ArrowHead& h) {
  pwkinds::ObjectNames names{"MacPolygon", "Polygon"};
  names.pdfClip = "Polygon Oval";
  names.pdfCommentFirst = true;
  names.pdfClosedStroke = true;
  if (d.Begin(part, names, false) == pwkinds::PaintMode::None) return;
  const LPoint figure[4] = {h.wing1, h.wing2, h.tip, h.wing1};
  d.Lines(figure, 4);
  d.CloseWhereBegun((part->flags & kObjPolygonClosed) != 0);
  d.Paint();
  d.End();
}

// On the screen a line is its pen alone; an arrow with heads is placed at its start, its heads
// filled, its joins mitred and its ends flat. Dragged, either is its outline.
bool PaintRule(pwkinds::PageDevice& d, const ObjectRecord* r, const char* name, const ArrowShape& s) {
  pwkinds::ObjectNames names{name, name};
  names.penOnly = true;
  names.pdfPlain = true;
  pwkinds::PageDevice::ScreenPaint screen;
  // Read from the kind and flags, not from s.count. The last part of PaintArrowParts is still of
  // arrow kind, so it is treated as an arrow here though its shape lists no heads.
  const bool heads = r->kind == kKindArrow && (r->flags & kArrowFlags);
  screen.unfilled = !heads;
  screen.solidClasses = 2 | 4;
  screen.noPictograph = true;
  screen.mitredFlatEnds = heads;
  screen.outlinedWhenDragged = true;
  screen.quickDrawWithoutGdip = true;
  d.SetScreenPaint(screen);
  if (d.Begin(r, names, false) == pwkinds::PaintMode::None) return false;
  if (heads) d.PlaceAt(r->geometry, 0, false);
  for (int i = 0; i < s.count; ++i) {
    const ArrowHead& h = s.heads[i];
    const LPoint figure[4] = {h.wing1, h.wing2, h.tip, h.wing1};
    d.Lines(figure, 4);
    d.ClosePath();
  }
  d.Rule(s.start, s.end);
  d.Paint();
  d.End();
  return true;
}

// An arrow written in parts: each head a polygon with the arrow's pen undashed, then the shortened
// line; the arrow's shadow is its own, drawn once around the parts.
bool PaintArrowParts(pwkinds::PageDevice& d, const ObjectRecord* r) {
  d.Comment("Arrow");
  const ArrowShape s = ShapeOfArrow(r);
  // The changes below are made on a copy, so the placed object keeps its own shadow, dash and
  // geometry.
  ObjectRecord part;
  std::memcpy(&part, r, sizeof part);
  part.origin = LPoint{0, 0};
  part.data = 0;
  auto* pa = reinterpret_cast<ObjectAttributes*>(part.attributes);
  pa->shadowOn = 0;
  const uint8_t style = pa->lineStyle;
  pa->lineStyle = uint8_t(style & ~kLineStyleDashMask);
  for (int i = 0; i < s.count; ++i) PaintHeadPart(d, &part, s.heads[i]);
  pa->lineStyle = style;
  part.geometry = LRect{s.start.v, s.start.h, s.end.v, s.end.h};
  // Built by hand, because ShapeOfArrow would find the arrow kind and flags still in the part and
  // take the heads off a second time.
  ArrowShape line;
  line.start = s.start;
  line.end = s.end;
  return PaintRule(d, &part, "Line", line);
}

bool PaintLine(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  if (r->kind != kKindArrow) return PaintRule(d, r, "Line", ShapeOfArrow(r));
  return d.WritesPartsApart() ? PaintArrowParts(d, r) : PaintRule(d, r, "Arrow", ShapeOfArrow(r));
}

// Lines are written even unpainted in PostScript; an arrow's PostScript has no inline effect. A
// zero-length arrow has no direction for its heads: nothing is written for it.
int16_t WriteLine(int16_t message, GrafPtr port, ElementData* e) {
  const ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  const bool arrow = r->kind == kKindArrow;
  if (arrow && ZeroLength(r)) return 1;
  return PaintThroughDevice(message, port, e, PaintLine,
                            DeviceForm{.postScriptAlways = true, .penShadow = true, .postScriptWithoutInline = arrow});
}

// ---- tracking and reshaping ----

int16_t CreateLine(GrafPtr port, TrackData* td) {
  if (!td) return 0;
  // A positive answer is the new object's index plus one, so made - 1 finds the record; anything
  // else is passed straight back.
  const int16_t made = BaseObjectProc(kObjMsgCreate, port, td);
  if (made <= 0) return made;
  Handle list = GetPortObjectList(port);
  ObjectRecord* r = ObjectRecordAt(list, int16_t(made - 1));
  if (!r) return made;
  if (td->element.kind == kKindArrow) {
    // The 4 bytes at 16 are the head length and half width. They and the two head flags come from
    // the tracked element, and have to be in place before ComputeLineBounds, which makes room for
    // the heads.
    std::memcpy(r->attributes + 16, td->element.attributes + 16, 4);
    r->flags = (r->flags & ~kArrowFlags) | (td->element.flags & kArrowFlags);
  }
  ComputeLineBounds(r);
  return made;
}

// Sets up the tracked element that CreateLine reads later. A new arrow gets default head sizes and
// a head at its end only; the other flag bits are kept.
int16_t PrepareLine(TrackData* td, uint16_t kind) {
  if (!td) return 0;
  td->element.geometry = td->previousRect;
  td->element.kind = kind;
  if (kind == kKindArrow) {
    pwbytes::PutU16LE(td->element.attributes + 16, uint16_t(kNewArrowLength));
    pwbytes::PutU16LE(td->element.attributes + 18, uint16_t(kNewArrowHalfWidth));
    td->element.flags = (td->element.flags & ~kArrowFlags) | kObjArrowAtEnd;
  }
  return 1;
}

// Widened before subtracting: 2,000,000,000 and -2,000,000,000 are 4,000,000,000 apart, which an
// int32_t can't hold.
int64_t Distance(int32_t a, int32_t b) { return std::llabs(int64_t(a) - b); }

int16_t BeginLineReshape(GrafPtr port, ReshapeBlock* b) {
  const int16_t result = BaseObjectProc(kObjMsgBeginReshape, port, b);
  if (!b || !b->track || !b->list) return result;
  auto* td = static_cast<TrackData*>(b->track);
  const ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return result;
  const LPoint start = StartOf(r), end = EndOf(r), m = b->click;
  // The end is taken when the click is nearer to it on either axis; the start has to be at least
  // as near on both, and so wins a tie. With the start at (0, 0) and the end at (100, 100), a
  // click at (90, 95) gives corner 5, the end.
  bool grabEnd = Distance(m.h, end.h) < Distance(m.h, start.h);
  if (!grabEnd) grabEnd = Distance(m.v, end.v) < Distance(m.v, start.v);
  td->corner = grabEnd ? 5 : 4;
  return result;
}

// Makes the tracked geometry the object's own. The old bounds have to be saved before
// ComputeLineBounds replaces them, because both the place the line left and the one it now takes
// need redrawing.
int16_t EndLineReshape(GrafPtr port, ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  const LRect before = r->bounds;
  r->geometry = td->element.geometry;
  ComputeLineBounds(r);
  InvalidateGrown(port, before, kTrackInvalMargin);
  InvalidateGrown(port, r->bounds, kTrackInvalMargin);
  return 1;
}

// Each end is mapped by itself from the old rectangle to the new, so start stays start and end
// stays end. Unlike EndLineReshape and RotateLine, this invalidates nothing.
int16_t ResizeLine(ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  LPoint start = StartOf(r), end = EndOf(r);
  MapLPt(&start, &td->previousRect, &td->trackedRect);
  MapLPt(&end, &td->previousRect, &td->trackedRect);
  r->geometry = LRect{start.v, start.h, end.v, end.h};
  ComputeLineBounds(r);
  return 1;
}

// Turns or mirrors a point about the middle of ref. Code 0 is a quarter turn anticlockwise, 1
// clockwise, 2 flips top to bottom and 3 left to right; above 100 the rest is degrees, so 190
// equals 1. Other codes leave the point as it was. With ref (0, 0, 100, 100), the point v 50, h 80
// goes to v 80, h 50 under code 1.
LPoint TurnPointByCode(LPoint p, const LRect& ref, int16_t code) {
  const double cy = (double(ref.top) + ref.bottom) / 2, cx = (double(ref.left) + ref.right) / 2;
  const double dy = p.v - cy, dx = p.h - cx;
  switch (code) {
    case 0: return LPoint{int32_t(std::lround(cy - dx)), int32_t(std::lround(cx + dy))};
    case 1: return LPoint{int32_t(std::lround(cy + dx)), int32_t(std::lround(cx - dy))};
    case 2: return LPoint{int32_t(std::lround(cy - dy)), p.h};
    case 3: return LPoint{p.v, int32_t(std::lround(cx - dx))};
    default: break;
  }
  if (code > 100) {
    // Clockwise on the page (v grows downward) by code - 100 degrees.
    const double a = double(code - 100) * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return LPoint{int32_t(std::lround(cy + dx * s + dy * c)), int32_t(std::lround(cx + dx * c - dy * s))};
  }
  return p;
}

// Both ends move; the head flags stay with their logical ends.
int16_t RotateLine(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  // Words 3 to 6 hold the rectangle to turn about, as top, left, bottom and right; word holds the
  // turn code.
  const LRect ref{e->words[3], e->words[4], e->words[5], e->words[6]};
  InvalidateGrown(port, r->bounds, kTrackInvalMargin);
  const LPoint start = TurnPointByCode(StartOf(r), ref, e->word);
  const LPoint end = TurnPointByCode(EndOf(r), ref, e->word);
  r->geometry = LRect{start.v, start.h, end.v, end.h};
  ComputeLineBounds(r);
  InvalidateGrown(port, r->bounds, kTrackInvalMargin);
  return 1;
}

// The rectangle spanned by the two ends, its left end first.
LRect LockArea(const ObjectRecord* r) {
  // Only h is put in order. A line rising to the right keeps top greater than bottom, so
  // UnhiliteLine normalises the area before invalidating it, while HiliteLine passes it on as it
  // is.
  LPoint a = StartOf(r), b = EndOf(r);
  if (a.h > b.h) std::swap(a, b);
  return LRect{a.v, a.h, b.v, b.h};
}

int16_t HiliteLine(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  if (r->elementId == kElementLineWithoutHandles) return 1;
  DrawLineEndHandles(&r->geometry, 1);
  if (r->flags & kObjLocked) {
    const LRect area = LockArea(r);
    DrawLockMarker(port, &area, 0);
  }
  return 1;
}

int16_t UnhiliteLine(GrafPtr port, ElementData* e) {
  const int16_t result = BaseObjectProc(kObjMsgUnhilite, port, e);
  ObjectRecord* r = ElementRecord(e);
  if (r && (r->flags & kObjLocked)) {
    LRect area = LockArea(r);
    NormalizeLRect(&area);
    InvalLRectMargin(port, &area);
  }
  return result;
}

int16_t MakeLinePath(GrafPtr port, PathBlock* b) {
  if (!b || !b->record) return 0;
  // A nonzero flag asks for points relative to the start. The path goes out through b->path and is
  // not deleted here, so whoever receives it has to do that.
  b->path = NewLinePath(port, b->record, b->flag != 0);
  return b->path ? 1 : 0;
}

}  // namespace

// The base lies length back from the tip along the line, the wings halfWidth to either side of it
// at right angles. A tip at v 0, h 100 and other at 0, 0, with length 20 and halfWidth 5, give a
// base at h 80 and wings at v -5 and 5. Points that coincide have no direction: the answer is
// false and out is left as it was.
bool MakeArrowHead(LPoint tip, LPoint other, int32_t length, int32_t halfWidth, ArrowHead* out) {
  if (!out) return false;
  const double dv = double(tip.v) - other.v, dh = double(tip.h) - other.h;
  const double len = std::sqrt(dv * dv + dh * dh);
  if (len == 0) return false;
  const double ratio = double(length) / len;
  const LPoint base{int32_t(tip.v - std::trunc(dv * ratio)), int32_t(tip.h - std::trunc(dh * ratio))};
  const int32_t across = int32_t(std::trunc(halfWidth * dh / len));
  const int32_t along = int32_t(std::trunc(halfWidth * dv / len));
  out->tip = tip;
  out->base = base;
  out->wing1 = LPoint{base.v - across, base.h + along};
  out->wing2 = LPoint{base.v + across, base.h - along};
  return true;
}

int16_t ArrowLengthOf(const uint8_t attributes[32]) { return pwbytes::GetI16LE(attributes + 16); }
int16_t ArrowHalfWidthOf(const uint8_t attributes[32]) { return pwbytes::GetI16LE(attributes + 18); }

// Sets the bounds to the bare ends, without the room ComputeLineBounds adds for an arrow's heads.
// An index with no record gives a zero rectangle.
LRect ResetObjectBounds(Handle list, int16_t index) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return LRect{};
  LRect bounds = r->geometry;
  NormalizeLRect(&bounds);
  r->bounds = bounds;
  return bounds;
}

void ComputeLineBounds(ObjectRecord* record) {
  if (!record) return;
  LRect bounds = record->geometry;
  NormalizeLRect(&bounds);
  if (record->kind == kKindArrow) {
    // An arrow's box grows on every side by the line width plus the larger head size, whichever
    // ends have heads. Length 10, half width 4 and a line width of 256 give 256 + 2560 = 2816.
    const int32_t head = int32_t(std::max(ArrowLengthOf(record->attributes), ArrowHalfWidthOf(record->attributes))) << 8;
    const int32_t grow = AttributesOf(record).lineWidth + head;
    InsetLRect(&bounds, -grow, -grow);
    NormalizeLRect(&bounds);
  }
  record->bounds = bounds;
}

void UpdateLineBounds(Handle list, int16_t index) { ComputeLineBounds(ObjectRecordAt(list, index)); }

int16_t LineObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return DrawLine(port, static_cast<ObjectRecord*>(data));
    case kObjMsgCreate:
      return CreateLine(port, static_cast<TrackData*>(data));
    case kObjMsgHilite:
      return HiliteLine(port, static_cast<ElementData*>(data));
    case kObjMsgUnhilite:
      return UnhiliteLine(port, static_cast<ElementData*>(data));
    case kObjMsgTrackStep: {
      auto* td = static_cast<TrackData*>(data);
      if (!td) return 0;
      // Only the tracked element moves here; the record keeps its geometry until EndLineReshape
      // copies the new one over.
      td->element.geometry = td->trackedRect;
      return 1;
    }
    case kObjMsgPostScript:
      return WriteLine(message, port, static_cast<ElementData*>(data));
    case kObjMsgPrepareCreation:
      return PrepareLine(static_cast<TrackData*>(data), kKindLine);
    case kObjMsgBeginReshape:
      return BeginLineReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgEndReshape:
      return EndLineReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgResize:
      return ResizeLine(static_cast<ReshapeBlock*>(data));
    case kObjMsgRotate:
      return RotateLine(port, static_cast<ElementData*>(data));
    case kObjMsgPDF:
      return WriteLine(message, port, static_cast<ElementData*>(data));
    case kObjMsgMakePath:
      return MakeLinePath(port, static_cast<PathBlock*>(data));
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}

int16_t ArrowObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return DrawArrow(port, static_cast<ObjectRecord*>(data));
    case kObjMsgPrepareCreation:
      return PrepareLine(static_cast<TrackData*>(data), kKindArrow);
    case kObjMsgBeginReshape: {
      const int16_t result = LineObjectProc(message, port, data);
      auto* b = static_cast<ReshapeBlock*>(data);
      if (b && b->track && b->list) {
        if (const ObjectRecord* r = ObjectRecordAt(b->list, b->index)) {
          auto* td = static_cast<TrackData*>(b->track);
          // The tracked element takes over the object's two head flags, so it has heads at the
          // same ends; its other flag bits stay.
          td->element.flags = (td->element.flags & ~kArrowFlags) | (r->flags & kArrowFlags);
        }
      }
      return result;
    }
    default:
      // 46, 59, 127 and 130 are the line's, which builds and bounds the heads of kind 29.
      break;
  }
  return LineObjectProc(message, port, data);
}

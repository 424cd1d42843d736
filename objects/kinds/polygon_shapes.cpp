/*
 * Two message handlers draw, output, highlight and reshape polygons (kind 9) and segment sets
 * (kind 8), passing what they do not treat to BaseObjectProc. The points sit in the record's
 * handle relative to its origin: PointsOf copies them out, the edits work on the copy, PutPoints
 * writes it back, and ComputeLPointHandleBounds then renews the rectangles. Screen, PostScript and
 * PDF share one paint routine per kind, run through PaintThroughDevice. The polygon tool keeps the
 * index and last corner of the polygon under construction between clicks, so StartPolygonObject
 * must succeed before AddPolygonObjectPoint can append.
 */
#include "objects/kinds/polygon_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/gdiplus_objects.h"
#include "draw/gdiplus_paths.h"
#include "draw/lock_image.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/dashed_outline.h"
#include "objects/hit_test.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/output_record_seam.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/picto_fill.h"
#include "model/point_edit_mode.h"
#include "objects/point_list.h"
#include "objects/polygon_build.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"
#include "objects/trackers.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"

using namespace pwgdiplus;
using pwbytes::FromSlot;

namespace {

using pwkinds::AttributesOf;
using pwkinds::ElementRecord;
using pwkinds::TurnByCode;
using pwkinds::InitElement;
using pwkinds::Op;
using pwkinds::OnCopy;

// Page units are 256 to the point, so 24 * 256 = 6144.
constexpr int32_t kInvalMargin = 6144;  // 24 points
constexpr int16_t kElementFeedbackFilled = -11;
constexpr int16_t kStyleChartVertex = 3;
constexpr int16_t kStyleToolPoint = 6;
constexpr int32_t kSmallestRotatedSide = 2048;

// The building mode itself is the engine's point-editing mode, which the canvas routes clicks by.
int16_t gToolObject = -1;
// In page coordinates, not relative to the polygon's origin; the next line is tracked from here
// and a corner equal to it is refused.
LPoint gLastToolPoint{};

// The points as stored, still relative to the origin. The count comes from the handle's size, 8
// bytes a point with v before h, so 24 bytes give three; a missing record or handle gives an empty
// list, which callers take as "no points".
std::vector<LPoint> PointsOf(const ObjectRecord* r) {
  std::vector<LPoint> out;
  Handle h = r ? FromSlot<char*>(r->data) : nullptr;
  if (!h || !*h) return out;
  const int32_t n = int32_t(pwml_GetHandleSize(h)) / 8;
  out.reserve(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) out.push_back(LPoint{pwbytes::GetI32LE(*h + 8 * i), pwbytes::GetI32LE(*h + 8 * i + 4)});
  return out;
}

// Writes the points back into the record's handle, which keeps its size.
void PutPoints(const ObjectRecord* r, const std::vector<LPoint>& points) {
  Handle h = r ? FromSlot<char*>(r->data) : nullptr;
  if (!h || !*h) return;
  // Bounded by both sizes: surplus points are dropped, and a shorter list leaves the tail of the
  // handle as it was.
  const size_t n = std::min(points.size(), size_t(pwml_GetHandleSize(h) / 8));
  for (size_t i = 0; i < n; ++i) {
    pwbytes::PutU32LE(*h + 8 * i, uint32_t(points[i].v));
    pwbytes::PutU32LE(*h + 8 * i + 4, uint32_t(points[i].h));
  }
}

LPoint Plus(LPoint p, LPoint origin) { return LPoint{p.v + origin.v, p.h + origin.h}; }

// Page to device units of the port, kept fractional so that paths and hit tests are not rounded to
// whole pixels.
PointF Device(GrafPtr port, LPoint p) {
  double x = 0, y = 0;
  LPtToPtF(port, p, &x, &y, gDrawingOrigin);
  return PointF(float(x), float(y));
}

// Maps every point (relative to the origin) from one page rectangle to another.
void MapPoints(const ObjectRecord* r, const LRect& from, const LRect& to) {
  std::vector<LPoint> pts = PointsOf(r);
  if (pts.empty()) return;
  for (LPoint& p : pts) {
    // The rectangles are in page coordinates, so the origin is added before mapping and taken off
    // again after; the origin itself does not move.
    LPoint abs = Plus(p, r->origin);
    MapLPt(&abs, &from, &to);
    p = LPoint{abs.v - r->origin.v, abs.h - r->origin.h};
  }
  PutPoints(r, pts);
}

void Invalidate(GrafPtr port, const LRect& r) {
  LRect area = r;
  // A negative inset grows the copy by the margin on each side, to take in what is drawn outside
  // the bare rectangle; the caller's rectangle is untouched.
  InsetLRect(&area, -kInvalMargin, -kInvalMargin);
  InvalLRect(port, &area);
}

// ---- kind 9 ----

// PostScript closes a figure that returns to its first point, PDF and the screen only a polygon
// flagged closed: an open one (a line of a chart's net) keeps its ends apart. An empty polygon
// writes only its opening. On the screen the frame is drawn with round joins, once with triangle
// caps just after a solid fill.
bool PaintPolygon(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  std::vector<LPoint> pts = PointsOf(r);
  pwkinds::ObjectNames names{"MacPolygon", "Polygon"};
  names.pdfClip = "Polygon Oval";
  names.pdfCommentFirst = true;
  names.pdfClosedStroke = (r->flags & kObjPolygonClosed) != 0;
  names.noPath = pts.empty();
  pwkinds::PageDevice::ScreenPaint screen;
  screen.solidClasses = 2 | 4;
  screen.solidStroke = pwkinds::PageDevice::ScreenPaint::SolidStroke::TriangleCaps;
  screen.outlinedWhenDragged = true;
  screen.roundJoins = true;
  d.SetScreenPaint(screen);
  if (d.Begin(r, names, false) == pwkinds::PaintMode::None) return false;
  // Begin has already written the opening, so End must still follow before leaving.
  if (pts.empty()) {
    d.End();
    return false;
  }
  d.PlaceAt(r->geometry, r->rotation, false);
  for (LPoint& p : pts) p = Plus(p, r->origin);
  d.Lines(pts.data(), int32_t(pts.size()));
  const bool closed = (r->flags & kObjPolygonClosed) != 0;
  // With corners A B C A the last equals the first, and the flag is passed on for the device to
  // decide. With A B C a flagged polygon gets an explicit closing line and an unflagged one stays
  // open. A single point takes the first branch.
  if (EqualLPt(pts.back(), pts.front())) d.CloseWhereBegun(closed);
  else if (closed) d.ClosePath();
  d.Paint();
  d.End();
  return true;
}

int16_t WritePolygon(int16_t message, GrafPtr port, ElementData* e) {
  return PaintThroughDevice(message, port, e, PaintPolygon, DeviceForm{.postScriptAlways = true});
}

// Without the GDI+ road a polygon draws nothing, not even while dragged.
int16_t DrawPolygon(GrafPtr port, ObjectRecord* r) {
  if (!r || !port) return 0;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w || !w->currentDC) return 0;
  // Answers 1, not 0: the message counts as handled although nothing is drawn.
  if (!PortGdipSwitchOn(port) || !gCurrentGraphics) return 1;
  return PaintThroughDevice(kObjMsgDraw, port, r, PaintPolygon);
}

// ---- kind 9: handles, reshaping, rotation ----

bool InChartList(Handle list) {
  // Exactly 1 marks a chart's list here; another non-zero value does not count, nor does a list
  // without a header.
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  return h && h->hasStores == 1;
}

int16_t DrawVertexHandlesOf(const ObjectRecord* r, int16_t style) {
  Handle h = FromSlot<char*>(r->data);
  // The stored points are relative, so the origin goes along for the drawing to place them on the
  // page.
  if (h) DrawPointHandles(h, r->origin.v, r->origin.h, style, 0, 0, r);
  return 1;
}

int16_t HilitePolygon(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  // The order decides: in a chart's list the vertices are shown even for an object in point
  // editing, and the lock marker appears only with the ordinary frame handles.
  if (InChartList(e->list)) return DrawVertexHandlesOf(r, kStyleChartVertex);
  if (r->flags & kObjPointEditing) return DrawVertexHandlesOf(r, 1);
  DrawObjectHandles(&r->geometry, 1, r);
  if (r->flags & kObjLocked) DrawLockMarker(port, &r->geometry, 0);
  return 1;
}

// Turns a page point about a centre by degrees, clockwise on the page.
LPoint Turned(LPoint p, LPoint c, double degrees) {
  if (degrees == 0) return p;
  const double a = degrees * M_PI / 180.0, cs = std::cos(a), sn = std::sin(a);
  // v grows downwards, which makes this clockwise: turning (v 0, h 10) by 90 degrees about (0, 0)
  // has dx 10 and dy 0, giving v 10, h 0, from right of the centre to below it.
  const double dx = double(p.h) - c.h, dy = double(p.v) - c.v;
  return LPoint{int32_t(std::lround(c.v + dx * sn + dy * cs)), int32_t(std::lround(c.h + dx * cs - dy * sn))};
}

// The rubber band of a dragged vertex: its lines to the neighbours (points 0 and 2 of the
// tracked element's handle), the vertex itself point 1, drawn in exclusive-or.
int16_t VertexTrackProc(int16_t message, GrafPtr port, void* data) {
  auto* element = static_cast<ObjectRecord*>(data);
  // What data points to depends on the message: the whole TrackData for a step, the element record
  // for a draw. The element pointer above may be used only after this branch.
  if (message == kObjMsgTrackStep) {
    auto* td = static_cast<TrackData*>(data);
    Handle h = td ? FromSlot<char*>(td->element.data) : nullptr;
    // Two points are the least that holds the dragged vertex, which occupies bytes 8 to 15.
    if (!h || pwml_GetHandleSize(h) < 16) return 0;
    pwbytes::PutU32LE(*h + 8, uint32_t(td->current.v));
    pwbytes::PutU32LE(*h + 12, uint32_t(td->current.h));
    return 1;
  }
  if (message != kObjMsgDraw || !element || !port) return 0;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w || !w->currentDC) return 0;
  GraphicsPath* path = MakePolygonGdipPath(port, element, 0);
  if (!path) return 0;
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  // Exclusive-or lets the same band, drawn a second time, remove itself without repainting what
  // lies below.
  pwdraw::DrawPathXor(HDC(w->currentDC), path, pen, 0);
  ::DeleteObject(pen);
  delete path;
  return 1;
}

// Drags the vertex under the click with lines to its neighbours (one for the first and the last);
// a rotated object is tracked as drawn and the result turned back.
int16_t DragVertex(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  // A copy serves for the hit test and the set-up, because the record is looked up afresh once the
  // tracking is over.
  const ObjectRecord self = *r;
  Handle points = FromSlot<char*>(self.data);
  const LPoint click = ElementPoint(e);
  const int16_t hit = FindPolygonPointHit(port, points, self.origin.v, self.origin.h, click, 0, &self);
  // Hits count from 1, so the first vertex answers 1 and becomes index 0 below; 0 or less means
  // the click met none.
  if (hit <= 0) return 0;
  std::vector<LPoint> pts = PointsOf(&self);
  const size_t at = size_t(hit - 1);
  if (pts.size() < 2 || at >= pts.size()) return 0;
  // The record holds free rotation as degrees plus 100: 145 means 45 degrees, and values up to 100
  // mean no turn.
  const double degrees = self.rotation > 100 ? double(self.rotation - 100) : 0.0;
  const LRect& b = self.bounds;
  const LPoint centre{b.top + (b.bottom - b.top) / 2, b.left + (b.right - b.left) / 2};
  auto shown = [&](size_t k) { return Turned(Plus(pts[k], self.origin), centre, degrees); };
  std::vector<LPoint> band;
  // The vertex must land at index 1, where VertexTrackProc moves it. With four points, dragging
  // vertex 0 gives the band 1, 0; vertex 1 gives 0, 1, 2; vertex 3 gives 2, 3. For the first
  // vertex its only neighbour therefore goes in front.
  if (at > 0) band.push_back(shown(at - 1));
  else band.push_back(shown(1));
  band.push_back(shown(at));
  if (at > 0 && at + 1 < pts.size()) band.push_back(shown(at + 1));
  Handle bandPoints = pwml_NewHandle(Size(band.size() * 8));
  if (!bandPoints) return 0;
  for (size_t k = 0; k < band.size(); ++k) {
    pwbytes::PutU32LE(*bandPoints + 8 * k, uint32_t(band[k].v));
    pwbytes::PutU32LE(*bandPoints + 8 * k + 4, uint32_t(band[k].h));
  }
  TrackData td;
  InitTrackData(&td);
  td.element.kind = kKindPolygon;
  td.element.proc = ObjectProcId(VertexTrackProc);
  td.element.data = pwbytes::ToSlot(bandPoints);
  td.anchor = td.current = td.startPoint = click;
  td.noSnap = 1;
  const int16_t accepted = TrackShape(port, &td);
  // The tracker's result is read from the band before the handle is disposed of, and turned by the
  // opposite angle, since the stored points are unrotated.
  const LPoint end = Turned(LPoint{pwbytes::GetI32LE(*bandPoints + 8), pwbytes::GetI32LE(*bandPoints + 12)}, centre,
                            -degrees);
  pwml_DisposeHandle(bandPoints);
  // Tracking ran other code meanwhile, so the pointer from before it is not reused.
  r = ElementRecord(e);
  // A drag that was not accepted still answers 1, with the points unchanged.
  if (!accepted || !r) return 1;
  const LRect before = r->bounds;
  pts[at] = LPoint{end.v - r->origin.v, end.h - r->origin.h};
  PutPoints(r, pts);
  ComputeLPointHandleBounds(r);
  // The old bounds were saved before the recomputation; both areas need repainting, as the shape
  // may have left part of the old one.
  Invalidate(port, before);
  Invalidate(port, r->bounds);
  return 1;
}

// Message 70: a rotated object's turned area is invalidated before and after the move.
int16_t MovePolygon(GrafPtr port, void* data) {
  auto* b = static_cast<ReshapeBlock*>(data);
  ObjectRecord* r = b && b->list ? ObjectRecordAt(b->list, b->index) : nullptr;
  const bool rotated = r && r->rotation > 100;
  LRect area{};
  if (rotated) {
    RotateBoundsRect(&r->bounds, &area, r->rotation);
    Invalidate(port, area);
  }
  // The base handler does the moving for rotated and unrotated objects alike; this function only
  // adds the turned areas.
  const int16_t result = BaseObjectProc(kObjMsgMove, port, data);
  // Looked up again so that the second area comes from the moved bounds. rotated can be true only
  // if the block and its list were present, so they need no further test.
  r = rotated ? ObjectRecordAt(b->list, b->index) : nullptr;
  if (r) {
    RotateBoundsRect(&r->bounds, &area, r->rotation);
    Invalidate(port, area);
  }
  return result;
}

// Message 53: the tracked copy's points follow the tracked rectangle from the points at the start.
int16_t TrackPolygonStep(TrackData* td) {
  if (!td) return 0;
  if (td->element.rotation > 100) {
    // The frame is the unrotated one, never thinner than 8 points.
    LRect t = td->trackedRect;
    // Normalising first makes a rectangle dragged inside out measure positive, so the minimum
    // applies to its real width. Left 1000 and right 1500 are 500 apart, and the right side
    // becomes 3048.
    NormalizeLRect(&t);
    if (t.right - t.left < kSmallestRotatedSide) t.right = t.left + kSmallestRotatedSide;
    if (t.bottom - t.top < kSmallestRotatedSide) t.bottom = t.top + kSmallestRotatedSide;
    td->element.geometry = t;
  } else {
    td->element.geometry = td->trackedRect;
  }
  Handle start = FromSlot<char*>(td->dataAtStart);
  Handle now = FromSlot<char*>(td->element.data);
  // The start points must be a separate handle of the same size, or copying them would do nothing
  // or overrun; otherwise only the frame has been updated.
  if (!start || !now || start == now || pwml_GetHandleSize(start) != pwml_GetHandleSize(now)) return 1;
  // Each step begins again from the points at the start. Mapping the last step's result instead
  // would add up rounding and could not recover from a side squeezed to nothing.
  pwml_BlockMove(*start, *now, pwml_GetHandleSize(start));
  LRect from = td->recordAtStart.geometry, to = td->element.geometry;
  NormalizeLRect(&from);
  NormalizeLRect(&to);
  MapPoints(&td->element, from, to);
  return 1;
}

int16_t EndPolygonReshape(GrafPtr port, ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  Invalidate(port, r->bounds);
  // The record's own points are mapped from its own geometry to the tracked one; the tracked
  // copy's points are not taken over.
  LRect from = r->geometry, to = td->element.geometry;
  NormalizeLRect(&from);
  NormalizeLRect(&to);
  MapPoints(r, from, to);
  // Renews both rectangles from the mapped points, so the second invalidation covers the new
  // place.
  ComputeLPointHandleBounds(r);
  Invalidate(port, r->bounds);
  return 1;
}

int16_t ResizePolygon(ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  // Maps from the previous rectangle to the tracked one, without invalidating: no port is passed
  // in, so repainting is left to the caller.
  LRect from = td->previousRect, to = td->trackedRect;
  NormalizeLRect(&to);
  MapPoints(r, from, to);
  ComputeLPointHandleBounds(r);
  r->geometry = r->bounds;
  return 1;
}

int16_t RotatePolygon(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  const int16_t code = e->word;
  // Codes above 3 are free angles. Only the rotation and the bounds change; points and geometry
  // stay unrotated, which is why DragVertex has to turn vertices for display and back.
  if (code > 3) {
    Invalidate(port, r->bounds);
    r->rotation = uint16_t(code);
    LRect box{};
    // If the turned outline has no bounds, the old ones stand.
    if (GetObjectPathBounds(port, r, &box)) r->bounds = box;
    Invalidate(port, r->bounds);
    return 1;
  }
  // The smaller codes turn the points themselves, about the reference rectangle carried in words 3
  // to 6.
  const LRect ref{e->words[3], e->words[4], e->words[5], e->words[6]};
  std::vector<LPoint> pts = PointsOf(r);
  Invalidate(port, r->bounds);
  for (LPoint& p : pts) p = TurnByCode(Plus(p, r->origin), ref, code);
  // The turned points are already page coordinates. Keeping the old origin would add it a second
  // time.
  r->origin = LPoint{0, 0};
  PutPoints(r, pts);
  ComputeLPointHandleBounds(r);
  Invalidate(port, r->bounds);
  return 1;
}

int16_t RefitPolygon(GrafPtr port, ObjectRecord* r) {
  if (!r) return 0;
  // Saved before the base handler refits the record, because the points are then mapped from the
  // old bounds to the new.
  const LRect before = r->bounds;
  BaseObjectProc(kObjMsgRefitBounds, port, r);
  MapPoints(r, before, r->bounds);
  ComputeLPointHandleBounds(r);
  return 1;
}

int16_t MakePolygonPathMessage(GrafPtr port, PathBlock* b) {
  if (!b || !b->record) return 0;
  // The path is handed over in the block and not deleted here; without points it is nil and the
  // answer is 0.
  b->path = MakePolygonGdipPath(port, b->record, b->flag);
  return b->path ? 1 : 0;
}

// ---- kind 8 ----

struct Segment {
  // Page coordinates, with the origin already added.
  LPoint a, b;
};

std::vector<Segment> SegmentsOf(const ObjectRecord* r) {
  const std::vector<LPoint> pts = PointsOf(r);
  std::vector<Segment> out;
  // Points pair up as 0-1, 2-3 and so on; an odd last one has no partner and is skipped, so five
  // points give two segments.
  for (size_t i = 0; i + 1 < pts.size(); i += 2) out.push_back({Plus(pts[i], r->origin), Plus(pts[i + 1], r->origin)});
  return out;
}

// The two element ids of a chart's joined segments are chained in PostScript.
bool PaintSegmentSet(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  pwkinds::ObjectNames names{"Poly line", "PolyLine"};
  names.pdfPlain = true;
  names.segmentSet = true;
  names.pdfShowsStateFailure = true;
  pwkinds::PageDevice::ScreenPaint screen;
  screen.unfilled = true;
  screen.quickDrawWithoutGdip = true;
  d.SetScreenPaint(screen);
  if (d.Begin(r, names, false) == pwkinds::PaintMode::None) return false;
  std::vector<LPoint> ends;
  // Flattened to consecutive pairs, so the count handed to the device is always even.
  for (const Segment& s : SegmentsOf(r)) {
    ends.push_back(s.a);
    ends.push_back(s.b);
  }
  const bool chained = r->elementId == kElementChainedSegmentsA || r->elementId == kElementChainedSegmentsB;
  d.Segments(ends.data(), int32_t(ends.size()), chained);
  d.Paint();
  d.End();
  return true;
}

// PostScript writes every segment set and its inline effect; PDF opens even an unpainted one.
int16_t WriteSegmentSet(int16_t message, GrafPtr port, ElementData* e) {
  return PaintThroughDevice(
      message, port, e, PaintSegmentSet,
      DeviceForm{.postScriptAlways = true, .postScriptPenShadow = true, .pdfOpensUnpainted = true});
}

// Shadowed by the pen's copy; dragged, drawn as it is.
int16_t DrawPolyline(GrafPtr port, ObjectRecord* source) {
  if (!source || !port) return 0;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w || !w->currentDC) return 0;
  return PaintThroughDevice(
      kObjMsgDraw, port, source, PaintSegmentSet,
      DeviceForm{.penShadow = true, .screenAnswersStatus = true, .screenFailureEndsInline = true});
}

int16_t HitTestPolyline(GrafPtr port, ElementData* e) {
  const ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  double x = 0, y = 0;
  LPtToPtF(port, ElementPoint(e), &x, &y, gDrawingOrigin);
  // The pen's width is the tolerance, about 1.5 device units to either side. For a level segment
  // at y 20, a click beside it at y 21 hits and one at y 23 misses.
  Pen pen(Color(255, 0, 0, 0), 3.0f);
  for (const Segment& s : SegmentsOf(r)) {
    const PointF p = Device(port, s.a), q = Device(port, s.b);
    // A path for each segment keeps the gaps between separate segments from being joined and
    // answering as hits.
    GraphicsPath path(FillModeAlternate);
    path.AddLine(p.X, p.Y, q.X, q.Y);
    if (path.IsOutlineVisible(float(x), float(y), &pen)) return 1;
  }
  return 0;
}

int16_t HilitePolyline(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  // As for polygons, but there is no point-editing case: outside a chart's list the frame handles
  // are always drawn.
  if (InChartList(e->list)) return DrawVertexHandlesOf(r, kStyleChartVertex);
  DrawObjectHandles(&r->geometry, 1, r);
  if (r->flags & kObjLocked) DrawLockMarker(port, &r->geometry, 0);
  return 1;
}

}  // namespace

GraphicsPath* MakePolygonGdipPath(GrafPtr port, const ObjectRecord* record, int16_t flag) {
  if (!record) return nullptr;
  const std::vector<LPoint> pts = PointsOf(record);
  if (pts.empty()) return nullptr;
  PointF corner(0, 0);
  // With the flag set the path starts from the geometry's corner: a corner at (100, 40) turns a
  // point at (130, 60) into (30, 20).
  if (flag) corner = Device(port, LPoint{record->geometry.top, record->geometry.left});
  std::vector<PointF> device;
  device.reserve(pts.size());
  for (const LPoint& p : pts) {
    const PointF d = Device(port, Plus(p, record->origin));
    device.emplace_back(d.X - corner.X, d.Y - corner.Y);
  }
  auto* path = new GraphicsPath(FillModeAlternate);
  // A lone point becomes a line of zero length, so that the path still holds a figure.
  if (device.size() == 1) path->AddLine(device[0].X, device[0].Y, device[0].X, device[0].Y);
  else path->AddLines(device.data(), int(device.size()));
  if (record->flags & kObjPolygonClosed) path->CloseFigure();
  return path;
}

void DrawQDPolygonFeedback(GrafPtr port, Handle polygon) {
  if (!port) return;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  const int16_t n = PolygonPointCount(polygon);
  if (!w || !w->currentDC || n <= 0) return;
  std::vector<PointF> pts;
  const Point* p = PolygonPoints(polygon);
  // Toolbox points are used as they are, h as x and v as y, with no page conversion.
  for (int16_t i = 0; i < n; ++i) pts.emplace_back(float(p[i].h), float(p[i].v));
  GraphicsPath path(FillModeAlternate);
  if (n == 1) path.AddLine(pts[0].X, pts[0].Y, pts[0].X, pts[0].Y);
  else path.AddLines(pts.data(), n);
  const HPEN pen = CreatePen(PS_ALTERNATE, 1, RGB(0, 0, 0));
  pwdraw::DrawPathXor(HDC(w->currentDC), &path, pen, 0);
  ::DeleteObject(pen);
}

void ComputeLPointHandleBounds(ObjectRecord* record) {
  const std::vector<LPoint> pts = PointsOf(record);
  if (pts.empty()) return;
  // The seed keeps both sides at least one unit long, even for one point or a level line: a single
  // point at v 100, h 50 gives top 99, left 49, bottom 100, right 50. MapPoints thus never divides
  // by an empty side of such a box.
  LRect box{pts[0].v - 1, pts[0].h - 1, pts[0].v, pts[0].h};
  for (const LPoint& p : pts) {
    box.top = std::min(box.top, p.v);
    box.left = std::min(box.left, p.h);
    box.bottom = std::max(box.bottom, p.v);
    box.right = std::max(box.right, p.h);
  }
  // The offset takes h before v, the reverse of the order in LPoint.
  OffsetLRect(&box, record->origin.h, record->origin.v);
  NormalizeLRect(&box);
  record->geometry = box;
  record->bounds = box;
}

void UpdateLPointHandleBounds(Handle list, int16_t index) {
  if (ObjectRecord* r = ObjectRecordAt(list, index)) ComputeLPointHandleBounds(r);
}

int16_t PolygonObjectProc(int16_t message, GrafPtr port, void* data) {
  // The message alone tells what data points to, so each case must cast to the type its sender
  // passes.
  switch (message) {
    case kObjMsgDraw:
      return DrawPolygon(port, static_cast<ObjectRecord*>(data));
    case kObjMsgReshapePoints:
      return DragVertex(port, static_cast<ElementData*>(data));
    case kObjMsgHilite:
      return HilitePolygon(port, static_cast<ElementData*>(data));
    case kObjMsgTrackStep:
      return TrackPolygonStep(static_cast<TrackData*>(data));
    case kObjMsgPostScript:
      return WritePolygon(message, port, static_cast<ElementData*>(data));
    case kObjMsgBeginReshape: {
      // The base handler runs first, so that the assignment below has the last word and tracking
      // begins from the unchanged frame.
      const int16_t result = BaseObjectProc(message, port, data);
      auto* b = static_cast<ReshapeBlock*>(data);
      if (b && b->track) {
        auto* td = static_cast<TrackData*>(b->track);
        td->trackedRect = td->previousRect;
      }
      return result;
    }
    case kObjMsgEndReshape:
      return EndPolygonReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgResize:
      return ResizePolygon(static_cast<ReshapeBlock*>(data));
    case kObjMsgRotate:
      return RotatePolygon(port, static_cast<ElementData*>(data));
    case kObjMsgRefitBounds:
      return RefitPolygon(port, static_cast<ObjectRecord*>(data));
    case kObjMsgMove:
      return MovePolygon(port, data);
    case kObjMsgPDF:
      return WritePolygon(message, port, static_cast<ElementData*>(data));
    case kObjMsgMakePath:
      return MakePolygonPathMessage(port, static_cast<PathBlock*>(data));
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}

int16_t PolylineObjectProc(int16_t message, GrafPtr port, void* data) {
  // Moving, resizing, rotating and refitting are not listed, so for segment sets they go to the
  // base handler and not through the polygon's point mapping.
  switch (message) {
    case kObjMsgDraw:
      return DrawPolyline(port, static_cast<ObjectRecord*>(data));
    case kObjMsgHilite:
      return HilitePolyline(port, static_cast<ElementData*>(data));
    case kObjMsgPostScript:
      return WriteSegmentSet(message, port, static_cast<ElementData*>(data));
    case kObjMsgHitTest:
      return HitTestPolyline(port, static_cast<ElementData*>(data));
    case kObjMsgPDF:
      return WriteSegmentSet(message, port, static_cast<ElementData*>(data));
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}

// ---- the polygon tool ----

int16_t SetPolygonToolState(int16_t state) {
  // Storing a state leaves the tool's object index alone; StartPolygonObject sets that itself
  // beforehand.
  if (state != 0) {
    SetObjectPointEditMode(state);
    return 1;
  }
  // Setting the mode returns the one it replaces, which tells whether anything was being edited.
  const int16_t had = SetObjectPointEditMode(kPointEditNone) != kPointEditNone ? 1 : 0;
  gToolObject = -1;
  return had;
}

int16_t GetPolygonToolState() { return GetObjectPointEditMode(); }
// The index counts only in polygon mode, so one left over from an earlier polygon is not reported
// after the mode changes elsewhere.
int16_t GetPolygonToolObject() { return GetPolygonToolState() == kPointEditPolygon ? gToolObject : int16_t(-1); }

int16_t StartPolygonObject(GrafPtr port, Point click) {
  Handle list = GetPortObjectList(port);
  if (!port || !list) return 0;
  LPoint p{};
  PtToLPt(port, click, &p);
  SnapPointToGrid(port, &p);
  // Allocated before the object is made, so a failure here leaves the list untouched.
  Handle points = pwml_NewHandle(8);
  if (!points) return 0;
  pwbytes::PutU32LE(*points, uint32_t(p.v));
  pwbytes::PutU32LE(*points + 4, uint32_t(p.h));
  const int16_t i = SetObjectKindAndProc(port, list, kKindPolygon, ObjectProcId(PolygonObjectProc));
  ObjectRecord* r = ObjectRecordAt(list, i);
  if (i < 0 || !r) {
    // No record took the handle over, so it is freed here; from the assignment below on it belongs
    // to the record.
    pwml_DisposeHandle(points);
    return 0;
  }
  // With a zero origin the page point stored above is also the relative one.
  r->origin = LPoint{0, 0};
  r->data = pwbytes::ToSlot(points);
  r->flags = (r->flags | kObjSelected) & ~kObjNotCreated;
  ComputeLPointHandleBounds(r);
  DrawHandleAtLPt(p, kStyleToolPoint);
  gLastToolPoint = p;
  gToolObject = i;
  // Set last, when the record and the index are in place.
  SetPolygonToolState(1);
  return 1;
}

int16_t AddPolygonObjectPoint(GrafPtr port, Point click) {
  Handle list = GetPortObjectList(port);
  // Only a polygon takes the point: the index may name an object of another page.
  const ObjectRecord* building = ObjectRecordAt(list, gToolObject);
  if (!port || GetPolygonToolState() != kPointEditPolygon || !building || building->kind != kKindPolygon) return 0;
  LPoint at{};
  PtToLPt(port, click, &at);
  LPoint end = at;
  // A plain click ends the tracker where it began; its point is still the next corner. Only a
  // corner on the last one is refused.
  if (!TrackLineFromPointFree(port, gLastToolPoint, &end, at) && end.v == gLastToolPoint.v &&
      end.h == gLastToolPoint.h)
    return 0;
  // Looked up again after the tracking rather than reusing the earlier pointer.
  ObjectRecord* r = ObjectRecordAt(list, gToolObject);
  Handle points = FromSlot<char*>(r->data);
  if (!points) return 0;
  // The old size is also the byte offset of the new point: with three points it is 24, so v goes
  // to 24 and h to 28.
  const Size size = pwml_GetHandleSize(points);
  pwml_SetHandleSize(points, size + 8);
  // If the handle cannot grow, the polygon keeps its points and the tool its last corner.
  if (pwml_MemError() != noErr) return 0;
  // Resizing can move memory, so the record is fetched again and the handle dereferenced only now.
  r = ObjectRecordAt(list, gToolObject);
  pwbytes::PutU32LE(*points + size, uint32_t(end.v - r->origin.v));
  pwbytes::PutU32LE(*points + size + 4, uint32_t(end.h - r->origin.h));
  const LRect before = r->bounds;
  ComputeLPointHandleBounds(r);
  Invalidate(port, before);
  Invalidate(port, r->bounds);
  gLastToolPoint = end;
  return 1;
}

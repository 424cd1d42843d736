/*
 * Draws, hit-tests, resizes, edits and builds open or closed Bezier curves, with BezierObjectProc
 * routing an object's messages to the workers. A curve's handle stores three points an anchor (in
 * handle, anchor, out handle) relative to the record's origin, so anchors sit at indexes 1, 4, 7.
 * Point drags and the tool run a small sub-procedure through TrackShape on a scratch window of
 * points and copy that back into the curve. After the points change, ComputeBezierBounds must run,
 * and record pointers are looked up again because the list may move. The coefficient tables,
 * current anchor, edit drag and tool object are shared state.
 */
#include "objects/kinds/bezier_shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/gdiplus_objects.h"
#include "draw/lock_image.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/hit_test.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/picto_fill.h"
#include "objects/point_list.h"
#include "objects/polygon_build.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"
#include "objects/trackers.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"

using namespace pwgdiplus;
using pwbytes::FromSlot;

namespace {

using pwkinds::ElementRecord;
using pwkinds::OnCopy;

constexpr int32_t kInvalGrowth = 24;
constexpr int32_t kSmallestRotatedSide = 2048;  // 8 points
// Two anchors of three points: the window that BezierBuildTrackProc works on.
constexpr int32_t kToolScratchPoints = 6;
constexpr int16_t kStyleChartPoint = 3;
constexpr int16_t kStyleToolPoint = 6;
constexpr int16_t kToolModeBezier = 2;
// Half the width of the square around a control handle in which a click takes it.
constexpr int32_t kNearPixels = 6;

// ---- coefficient tables ----

struct Tables {
  BezierTable t10{}, t20{}, t40{};
  // Points at one of the three tables above, inside the same struct, so it is only meaningful for
  // gTables itself.
  const BezierTable* current = nullptr;
  int32_t generation = -1;
};
Tables gTables;

// Tabulates the weights of the first two control points at x = i/n: a is (1-x)^3 and b is
// 3x(1-x)^2. The other two weights are the same arrays read backwards, so two arrays serve four
// points. When memory runs out both blocks are released and the count is 0, which Table() reports
// as no table.
BezierTable BuildTable(int16_t n) {
  BezierTable t{n, nullptr, nullptr};
  t.a = reinterpret_cast<Fixed*>(pwml_NewPtr(Size(n + 1) * Size(sizeof(Fixed))));
  t.b = reinterpret_cast<Fixed*>(pwml_NewPtr(Size(n + 1) * Size(sizeof(Fixed))));
  if (!t.a || !t.b) {
    if (t.a) pwml_DisposePtr(reinterpret_cast<Ptr>(t.a));
    if (t.b) pwml_DisposePtr(reinterpret_cast<Ptr>(t.b));
    return BezierTable{0, nullptr, nullptr};
  }
  const Fixed one = pwml_FixRatio(1, 1);
  t.a[0] = one;
  t.b[0] = pwml_FixRatio(0, 1);
  // For n = 20 and i = 10, x is 0.5, a is 0.125 and b is 0.375; with their mirror images the four
  // weights add up to 1.
  for (int16_t i = 1; i < n; ++i) {
    const Fixed x = pwml_FixRatio(i, n);
    t.a[i] = pwml_FixMul(one - x, pwml_FixMul(one - x, one - x));
    t.b[i] = 3 * pwml_FixMul(x, pwml_FixMul(x - one, x - one));
  }
  t.a[n] = t.b[n] = 0;
  return t;
}

// Tables of a heap that was restarted are gone with it; they are never disposed then.
bool TablesCurrent() { return gTables.current && gTables.generation == pwml_HeapGeneration(); }

// Builds the tables on first use or after the heap was restarted, in which case the choice of
// table falls back to 20 steps. Null means the chosen table could not be allocated, and callers
// must check for it.
const BezierTable* Table() {
  if (!TablesCurrent()) InitBezierTables();
  return gTables.current && gTables.current->count > 0 ? gTables.current : nullptr;
}

// ---- points ----

std::vector<LPoint> PointsOf(const ObjectRecord* r) {
  std::vector<LPoint> out;
  Handle h = r ? FromSlot<char*>(r->data) : nullptr;
  if (!h || !*h) return out;
  // Eight bytes a point, v before h; a trailing part of a point is ignored.
  const int32_t n = int32_t(pwml_GetHandleSize(h)) / 8;
  for (int32_t i = 0; i < n; ++i) out.push_back(LPoint{pwbytes::GetI32LE(*h + 8 * i), pwbytes::GetI32LE(*h + 8 * i + 4)});
  return out;
}

std::vector<LPoint> HandlePoints(Handle h) {
  std::vector<LPoint> out;
  if (!h || !*h) return out;
  const int32_t n = int32_t(pwml_GetHandleSize(h)) / 8;
  for (int32_t i = 0; i < n; ++i) out.push_back(LPoint{pwbytes::GetI32LE(*h + 8 * i), pwbytes::GetI32LE(*h + 8 * i + 4)});
  return out;
}

// Writes the points from index at onward but never grows the handle: what doesn't fit is dropped,
// so a caller that appends must resize first.
void PutHandlePoints(Handle h, const std::vector<LPoint>& points, size_t at = 0) {
  if (!h || !*h) return;
  const size_t room = size_t(pwml_GetHandleSize(h) / 8);
  for (size_t i = 0; i < points.size() && at + i < room; ++i) {
    pwbytes::PutU32LE(*h + 8 * (at + i), uint32_t(points[i].v));
    pwbytes::PutU32LE(*h + 8 * (at + i) + 4, uint32_t(points[i].h));
  }
}

LPoint Plus(LPoint p, LPoint o) { return LPoint{p.v + o.v, p.h + o.h}; }
LPoint Minus(LPoint p, LPoint o) { return LPoint{p.v - o.v, p.h - o.h}; }

// Counts whole anchors only; seven or eight points still make two.
int32_t AnchorCount(size_t points) { return int32_t(points / kBezierPointsPerAnchor); }

PointF Device(GrafPtr port, LPoint p) {
  double x = 0, y = 0;
  LPtToPtF(port, p, &x, &y, gDrawingOrigin);
  return PointF(float(x), float(y));
}

Point Local(GrafPtr port, LPoint p, Point offset) {
  Point q{};
  LPtToPt(port, p, &q, offset);
  return q;
}

// Turns a page point about a centre by degrees, clockwise on the page as the drawing turns.
LPoint Turned(LPoint p, LPoint c, double degrees) {
  if (degrees == 0) return p;
  const double a = degrees * M_PI / 180.0, cs = std::cos(a), sn = std::sin(a);
  const double dx = double(p.h) - c.h, dy = double(p.v) - c.v;
  // v grows downward, which makes this clockwise: a point 100 to the right of the centre, turned
  // by 90 degrees, lands 100 below it.
  return LPoint{int32_t(std::lround(c.v + dx * sn + dy * cs)), int32_t(std::lround(c.h + dx * cs - dy * sn))};
}

// The record stores a turn as degrees plus 100, so 145 means 45 degrees, while 100 and anything
// below it reads as not turned.
double Degrees(const ObjectRecord* r) { return r->rotation > 100 ? double(r->rotation - 100) : 0.0; }

// Maps the points of the record's handle (relative to its origin) from one page rectangle to another.
void MapPoints(const ObjectRecord* r, const LRect& from, const LRect& to) {
  // The handle's contents change, not the record: a copied record that shares the handle sees the
  // moved points too. Mapping is done on absolute page points, hence the origin is added before
  // and taken off after.
  Handle h = FromSlot<char*>(r->data);
  std::vector<LPoint> pts = HandlePoints(h);
  for (LPoint& p : pts) {
    LPoint abs = Plus(p, r->origin);
    MapLPt(&abs, &from, &to);
    p = Minus(abs, r->origin);
  }
  PutHandlePoints(h, pts);
}

// Invalidates the area grown by 24 units, turned with the object by the default invalidation.
void InvalidateArea(GrafPtr port, const ObjectRecord* r, LRect area) {
  // Negative insets grow the rectangle.
  InsetLRect(&area, -kInvalGrowth, -kInvalGrowth);
  ObjectRecord copy;
  std::memcpy(&copy, r, sizeof copy);
  InvalidateBlock block{&copy, area};
  BaseObjectProc(kObjMsgInvalidate, port, &block);
}

// Flattens segments of page points into one built polygon of the port's local points.
Handle FlattenedPolygon(GrafPtr port, const std::vector<LPoint>& pts, LPoint origin, const std::vector<size_t>& starts,
                        Point offset) {
  // Each start is the index of a segment's first anchor, and the three points after it complete
  // the segment; a start too near the end is skipped. A segment adds both its ends, so two joined
  // segments of 20 steps give 42 points with the shared anchor twice. The caller disposes of the
  // polygon.
  BeginPolygonBuild();
  for (size_t s : starts) {
    if (s + 3 >= pts.size()) continue;
    Point q[4];
    for (int j = 0; j < 4; ++j) q[j] = Local(port, Plus(pts[s + size_t(j)], origin), offset);
    AddBezierSegmentToPolygon(q);
  }
  return EndPolygonBuild();
}

WindowRecord* WindowOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

// ---- painting ----

// PostScript writes the curve even when nothing is painted, clipped to its chart's frame when
// flagged so; PDF never clipped it; the screen clips it to its own rectangle, fills it closed and
// frames it open with round joins.
bool PaintBezier(pwkinds::PageDevice& d, GrafPtr port, const ObjectRecord* r) {
  pwkinds::ObjectNames names{"Bezier", "Bezier"};
  names.pdfCommentFirst = true;
  names.postScriptPathAlways = true;
  pwkinds::PageDevice::ScreenPaint screen;
  screen.solidClasses = 2 | 4;
  screen.roundJoins = true;
  screen.flushAfterPictograph = true;
  screen.fillClosedStrokeOpen = true;
  screen.outlinedWhenDragged = true;
  screen.wholeCornerInMetafile = true;
  d.SetScreenPaint(screen);
  const bool closed = (r->flags & kObjPolygonClosed) != 0;
  // Nothing was begun in this case, so there is no End to call.
  if (d.Begin(r, names, closed) == pwkinds::PaintMode::None) return false;
  d.PlaceAt(r->geometry, r->rotation, (r->flags & kObjBezierClipped) != 0);
  bool clipped = (r->flags & kObjBezierClipped) != 0;
  if (clipped) {
    LRect frame{};
    // The flag is dropped when the chart has no frame, so that EndFrameClip below runs only after
    // a ClipToFrame.
    if (GetInstalledChartFrame(port, r->chartId, &frame)) d.ClipToFrame(frame);
    else clipped = false;
  }
  const std::vector<LPoint> pts = PointsOf(r);
  const int32_t anchors = AnchorCount(pts.size());
  if (anchors >= 1) {
    std::vector<LPoint> path;
    // The path runs from the first anchor to the last: six points give indexes 1 to 4. The first
    // in handle and the last out handle shape no segment and are left out, also on a closed curve,
    // which has no curved segment from its last anchor back to the first.
    for (size_t i = 1; i <= size_t(3 * (anchors - 1) + 1); ++i) path.push_back(Plus(pts[i], r->origin));
    d.Beziers(path.data(), int32_t(path.size()));
    if (closed) d.ClosePath();
    d.Paint();
  }
  if (clipped) d.EndFrameClip();
  d.End();
  return true;
}

int16_t WriteBezier(int16_t message, GrafPtr port, ElementData* e) {
  return PaintThroughDevice(message, port, e, PaintBezier, DeviceForm{.postScriptAlways = true});
}

int16_t DrawBezier(GrafPtr port, ObjectRecord* r) {
  if (!r || !port) return 0;
  const WindowRecord* w = WindowOf(port);
  if (!w || !w->currentDC) return 0;
  // Without a graphics object nothing is painted, yet the message counts as handled, unlike the
  // missing port or device context above.
  if (!gCurrentGraphics) return 1;
  if (InFeedback(r) && r->attributes[29] == 2) {
    // Dragged, the curve's outline goes without its inline effect.
    ObjectRecord self;
    // The attribute is cleared on a copy so that the stored object keeps it.
    std::memcpy(&self, r, sizeof self);
    self.attributes[29] = 0;
    return PaintThroughDevice(kObjMsgDraw, port, &self, PaintBezier);
  }
  return PaintThroughDevice(kObjMsgDraw, port, r, PaintBezier);
}

// ---- hit test and handles ----

int16_t HitTestBezier(GrafPtr port, ElementData* e) {
  return OnCopy(e, [&](ObjectRecord* r) -> int16_t {
    const int16_t hit = HitTestObjectPath(port, e);
    // The path decides first. In point editing a hit on the curve alone isn't enough: it becomes a
    // handle hit when a point is under the mouse and no hit otherwise.
    if (hit <= 0 || !(r->flags & kObjPointEditing)) return hit;
    Handle points = FromSlot<char*>(r->data);
    return FindPolygonPointHit(port, points, r->origin.v, r->origin.h, ElementPoint(e), 0, r) > 0 ? kHitAnyHandle
                                                                                                  : kHitNone;
  });
}

// The line between the anchor's handles and their marks, in not-exclusive-or: twice erases.
void DrawControlHandles(GrafPtr port, const ObjectRecord* r, int32_t anchor) {
  const WindowRecord* w = WindowOf(port);
  const std::vector<LPoint> pts = PointsOf(r);
  // Both neighbours of the anchor must exist, as they are its in and out handles.
  if (!w || !w->currentDC || anchor < 1 || size_t(anchor) + 1 >= pts.size()) return;
  const Point in = Local(port, Plus(pts[size_t(anchor - 1)], r->origin), gDrawingOrigin);
  const Point out = Local(port, Plus(pts[size_t(anchor + 1)], r->origin), gDrawingOrigin);
  const HDC dc = HDC(w->currentDC);
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  // With a black pen this mode inverts the pixels under the line, so drawing the same line again
  // restores them. Callers therefore have to erase with the same points and anchor they drew with,
  // before changing either.
  const int rop = SetROP2(dc, R2_NOTXORPEN);
  MoveToEx(dc, in.h, in.v, nullptr);
  LineTo(dc, out.h, out.v);
  // The old mode, pen and brush go back first, since GDI can't delete an object that is still
  // selected into a device context.
  SetROP2(dc, rop);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
  DrawSelectionHandle(port, in, 3);
  DrawSelectionHandle(port, out, 1);
}

// A point index, not an anchor number: 1, 4, 7 and so on. It is one value for all curves and
// counts for a record only while that record carries kObjBezierAnchorCurrent.
int32_t gCurrentAnchor = 1;

// The current anchor when it names an anchor of these points; -1 otherwise.
int32_t ValidCurrentAnchor(const ObjectRecord* r) {
  // The index is checked against the points on each use, because it may have been set for another
  // curve or before a deletion. With six points 1 and 4 pass; 7 has no out handle there and gives
  // -1.
  const size_t n = PointsOf(r).size();
  if (!(r->flags & kObjBezierAnchorCurrent) || gCurrentAnchor < 1 || gCurrentAnchor % 3 != 1 ||
      size_t(gCurrentAnchor) + 1 >= n)
    return -1;
  return gCurrentAnchor;
}

// Picks one of three displays: the points in the chart style when the list's header has hasStores
// set to 1, the box handles when points aren't being edited, or the points plus the current
// anchor's handles when they are.
int16_t DrawBezierHandles(GrafPtr port, ElementData* e) {
  const ObjectRecord* source = ElementRecord(e);
  if (!source) return 0;
  ObjectRecord self;
  // The drawing calls below read this copy, so none of them depends on the record's place in the
  // list.
  std::memcpy(&self, source, sizeof self);
  Handle points = FromSlot<char*>(self.data);
  const ObjectListHeader* h = ObjectListHeaderOf(e->list);
  if (h && h->hasStores == 1) {
    if (points) DrawPointHandles(points, self.origin.v, self.origin.h, kStyleChartPoint, 0, 0, &self);
    return 1;
  }
  if (!(self.flags & kObjPointEditing)) {
    DrawObjectHandles(&self.geometry, 1, &self);
    if (self.flags & kObjLocked) DrawLockMarker(port, &self.geometry, 0);
    return 1;
  }
  if (points) DrawPointHandles(points, self.origin.v, self.origin.h, 1, 1, 0, &self);
  if (const int32_t anchor = ValidCurrentAnchor(&self); anchor > 0) DrawControlHandles(port, &self, anchor);
  return 1;
}

int16_t RemoveBezierHandles(GrafPtr port, ElementData* e) {
  const ObjectRecord* r = ElementRecord(e);
  // The lock state and area are taken before the default handling, and the record isn't touched
  // after it. The extra invalidation clears the lock marker, which DrawBezierHandles adds to the
  // box.
  const bool locked = r && (r->flags & kObjLocked);
  const LRect area = r ? r->geometry : LRect{};
  const int16_t result = BaseObjectProc(kObjMsgUnhilite, port, e);
  if (locked) InvalLRect(port, &area);
  return result;
}

// ---- tracking: resize and move ----

int16_t BeginBezierReshape(GrafPtr port, ReshapeBlock* b) {
  const int16_t result = BaseObjectProc(kObjMsgBeginReshape, port, b);
  if (b && b->track) {
    auto* td = static_cast<TrackData*>(b->track);
    // The drag works on bounds, the rectangle from which the points are mapped, and not on
    // geometry, which encloses only the drawn curve. A drag that ends without a step then maps
    // bounds onto itself in EndBezierReshape and leaves the points where they were.
    td->element.geometry = td->element.bounds;
  }
  return result;
}

// Refits the dragged image for one mouse step. An unturned curve is mapped to the tracked
// rectangle, a turned one that is moved only shifts its origin and rectangles, and a turned one
// pulled by a corner has its new rectangle worked out in its unturned frame.
int16_t TrackBezierStep(TrackData* td) {
  if (!td) return 0;
  ObjectRecord& image = td->element;
  const double degrees = Degrees(&image);
  LRect from = td->recordAtStart.bounds;
  NormalizeLRect(&from);
  LRect to{};
  if (degrees == 0) {
    to = td->trackedRect;
    NormalizeLRect(&to);
  } else if (td->moving || td->corner > 3) {
    // The shift is added to what the last step left, so the anchor has to be the mouse position of
    // that step, not the start of the drag.
    const int32_t dv = td->current.v - td->anchor.v, dh = td->current.h - td->anchor.h;
    image.origin.v += dv;
    image.origin.h += dh;
    OffsetLRect(&image.geometry, dh, dv);
    OffsetLRect(&image.bounds, dh, dv);
    return 1;
  } else {
    // The centre comes from the rectangle at the start, so the pivot stays put while the corner is
    // dragged.
    const LPoint centre{from.top + (from.bottom - from.top) / 2, from.left + (from.right - from.left) / 2};
    // Turning the mouse back by the object's angle lets the corner be set as if the curve weren't
    // turned.
    const LPoint m = Turned(td->current, centre, -degrees);
    // Starts from the last step's rectangle, of which the corner replaces two sides.
    to = image.geometry;
    // The tracker's corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    switch (td->corner) {
      case 0: to.top = m.v, to.left = m.h; break;
      case 1: to.top = m.v, to.right = m.h; break;
      case 2: to.bottom = m.v, to.left = m.h; break;
      default: to.bottom = m.v, to.right = m.h; break;
    }
    NormalizeLRect(&to);
    // Keeps a turned curve from collapsing: a width of 500 moves the right side to left + 2048.
    if (to.right - to.left < kSmallestRotatedSide) to.right = to.left + kSmallestRotatedSide;
    if (to.bottom - to.top < kSmallestRotatedSide) to.bottom = to.top + kSmallestRotatedSide;
  }
  Handle start = FromSlot<char*>(td->dataAtStart);
  Handle now = FromSlot<char*>(image.data);
  // The points are mapped afresh from the copy made at the start, so rounding doesn't build up
  // over the steps. That needs two separate handles of equal size; otherwise the points stay as
  // they are and only the rectangle changes.
  if (start && now && start != now && pwml_GetHandleSize(start) == pwml_GetHandleSize(now)) {
    pwml_BlockMove(*start, *now, pwml_GetHandleSize(start));
    MapPoints(&image, from, to);
  }
  image.geometry = to;
  return 1;
}

// Applies the finished drag to the stored curve: its own points are mapped from its bounds to the
// dragged rectangle, and both rectangles are then computed from the result.
int16_t EndBezierReshape(GrafPtr port, ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  const auto* td = static_cast<const TrackData*>(b->track);
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  // The old area must be invalidated before the points and bounds change, as it can't be told
  // afterwards.
  InvalidateArea(port, r, r->bounds);
  r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  LRect to = td->element.geometry;
  NormalizeLRect(&to);
  LRect from = r->bounds;
  NormalizeLRect(&from);
  MapPoints(r, from, to);
  ComputeBezierBounds(port, b->list, b->index);
  if ((r = ObjectRecordAt(b->list, b->index)) != nullptr) InvalidateArea(port, r, r->bounds);
  return 1;
}

// The record a message names, looked up again in its list after memory may have moved; a record
// of the caller's own (outside any list) as it is.
ObjectRecord* Fresh(ElementData* e) {
  if (!e) return nullptr;
  return e->list ? ObjectRecordAt(e->list, e->index) : e->record;
}

// The entry in the list has precedence; the caller's own record is used only when list and index
// name none.
void RecomputeBounds(GrafPtr port, Handle list, int16_t index, ObjectRecord* own) {
  if (list && ObjectRecordAt(list, index)) ComputeBezierBounds(port, list, index);
  else if (own) ComputeBezierBoundsOf(port, own);
}

// Mapping and turning follow the polygon's; the geometry is then the flattened curve's again.
int16_t AsPolygon(int16_t message, GrafPtr port, void* data) {
  const int16_t result = PolygonObjectProc(message, port, data);
  // The two messages carry different blocks, a ReshapeBlock for resizing and an ElementData for
  // rotating, so the cast must follow the message.
  if (message == kObjMsgResize) {
    if (auto* b = static_cast<ReshapeBlock*>(data)) RecomputeBounds(port, b->list, b->index, nullptr);
    return result;
  }
  auto* e = static_cast<ElementData*>(data);
  if (e && e->word <= 3) RecomputeBounds(port, e->list, e->index, e->record);
  return result;
}

// A nonzero flag asks for a path relative to the object's corner. The path is newly allocated and
// passes to whoever sent the block; 0 means there is none.
int16_t MakePathMessage(GrafPtr port, PathBlock* b) {
  if (!b || !b->record) return 0;
  b->path = MakeBezierGdipPath(port, b->record, b->flag != 0);
  return b->path ? 1 : 0;
}

// ---- the XOR feedback of the tool and the point editor ----

// The flattened segments starting at the given points of the tracked element, and a straight
// line between two of its points, in exclusive-or.
void DrawTrackedSegments(GrafPtr port, const ObjectRecord* element, const std::vector<size_t>& starts, int32_t lineFrom,
                         int32_t lineTo) {
  const std::vector<LPoint> pts = PointsOf(element);
  if (Handle polygon = FlattenedPolygon(port, pts, element->origin, starts, gDrawingOrigin)) {
    DrawQDPolygonFeedback(port, polygon);
    DisposePolygonHandle(polygon);
  }
  // A negative lineFrom asks for the curve segments only.
  if (lineFrom < 0 || size_t(lineTo) >= pts.size()) return;
  BeginPolygonBuild();
  AddPolygonBuildPoint(Local(port, Plus(pts[size_t(lineFrom)], element->origin), gDrawingOrigin));
  AddPolygonBuildPoint(Local(port, Plus(pts[size_t(lineTo)], element->origin), gDrawingOrigin));
  if (Handle line = EndPolygonBuild()) {
    DrawQDPolygonFeedback(port, line);
    DisposePolygonHandle(line);
  }
}

Handle TrackedPoints(TrackData* td) { return td ? FromSlot<char*>(td->element.data) : nullptr; }

// The building sub-procedure: six points, the previous anchor's three then the new anchor's.
int16_t BezierBuildTrackProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgDraw) {
    if (!data || !port) return 0;
    // Point 1 is the previous anchor and 4 the new one, so the segment is 1 to 4, and the straight
    // line joins the new anchor's two handles.
    DrawTrackedSegments(port, static_cast<ObjectRecord*>(data), {1}, 3, 5);
    return 1;
  }
  if (message != kObjMsgTrackStep) return 0;
  auto* td = static_cast<TrackData*>(data);
  Handle h = TrackedPoints(td);
  std::vector<LPoint> pts = HandlePoints(h);
  if (pts.size() < size_t(kToolScratchPoints)) return 0;
  const int32_t dv = td->current.v - td->anchor.v, dh = td->current.h - td->anchor.h;
  pts[5] = LPoint{pts[5].v + dv, pts[5].h + dh};
  // The in handle mirrors the out handle through the anchor, which keeps the curve smooth there:
  // an anchor at (100, 100) with its out handle at (120, 140) gets the in handle (80, 60).
  pts[3] = LPoint{2 * pts[4].v - pts[5].v, 2 * pts[4].h - pts[5].h};
  PutHandlePoints(h, pts);
  return 1;
}

// The point editor's drag: a window of the curve's points around one anchor.
struct EditDrag {
  size_t anchor = 0;  // in the window
  size_t moved = 0;   // the dragged point in the window: the anchor or one of its handles
  bool handleOnly = false;
  std::vector<size_t> segments;  // first points of the segments touching the anchor
};
// Set by DragBezierPoint just before TrackShape, since BezierEditTrackProc is given only the track
// data or the element and can't learn the window's layout from them. It describes one drag at a
// time.
EditDrag gEdit;

int16_t BezierEditTrackProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgDraw) {
    if (!data || !port) return 0;
    DrawTrackedSegments(port, static_cast<ObjectRecord*>(data), gEdit.segments, -1, -1);
    return 1;
  }
  if (message != kObjMsgTrackStep) return 0;
  auto* td = static_cast<TrackData*>(data);
  Handle h = TrackedPoints(td);
  std::vector<LPoint> pts = HandlePoints(h);
  const size_t a = gEdit.anchor;
  if (a < 1 || a + 1 >= pts.size()) return 0;
  const int32_t dv = td->current.v - td->anchor.v, dh = td->current.h - td->anchor.h;
  if (!gEdit.handleOnly) {
    // Moving an anchor takes both its handles along, so the curve keeps its direction there.
    for (size_t k = a - 1; k <= a + 1; ++k) pts[k] = LPoint{pts[k].v + dv, pts[k].h + dh};
  } else {
    // The opposite handle lies as far on the other side of the anchor: with the anchor at 4, point
    // 3 pairs with 5.
    const size_t m = gEdit.moved, other = 2 * a - m;
    pts[m] = LPoint{pts[m].v + dv, pts[m].h + dh};
    const LPoint anchor = pts[a], moved = pts[m];
    // A handle level with its anchor, or straight above or below it, leaves the other one alone.
    if (moved.v != anchor.v && moved.h != anchor.h) {
      const double ov = double(pts[other].v) - anchor.v, oh = double(pts[other].h) - anchor.h;
      // The other handle keeps its own distance and only turns to face away from the dragged one.
      // With the anchor at (0, 0), the dragged handle at (30, 40) and a distance of 10, it goes to
      // (-6, -8). The condition above also keeps length from being 0.
      const double keep = std::sqrt(ov * ov + oh * oh);
      const double mv = double(anchor.v) - moved.v, mh = double(anchor.h) - moved.h;
      const double length = std::sqrt(mv * mv + mh * mh);
      pts[other] = LPoint{int32_t(std::lround(anchor.v + mv / length * keep)),
                          int32_t(std::lround(anchor.h + mh / length * keep))};
    }
  }
  PutHandlePoints(h, pts);
  return 1;
}

// Copies count points from index `first` of the curve's handle into a new scratch handle.
Handle CopyWindow(Handle points, size_t first, size_t count) {
  // The range isn't checked here, so callers must make sure it lies within the handle. The caller
  // owns the result, which is nil when memory runs out.
  Handle scratch = pwml_NewHandle(Size(count * 8));
  if (!scratch) return nullptr;
  pwml_BlockMove(*points + 8 * first, *scratch, Size(count * 8));
  return scratch;
}

// Runs the editing sub-procedure over the window around the anchor; 1 when the drag completed.
int16_t DragBezierPoint(GrafPtr port, ElementData* e, size_t dragged, size_t anchor, bool handleOnly) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  ObjectRecord self;
  std::memcpy(&self, r, sizeof self);
  Handle points = FromSlot<char*>(self.data);
  const size_t n = PointsOf(&self).size();
  if (!points || anchor < 1 || anchor + 1 >= n) return 0;
  const bool current = (self.flags & kObjBezierAnchorCurrent) != 0 && ValidCurrentAnchor(&self) > 0;
  // Takes the inverted handles off before the points move. A failed or refused drag draws them
  // again; after a completed one RecomputeAfterEdit invalidates the area instead.
  if (current) DrawControlHandles(port, &self, gCurrentAnchor);
  size_t first = 0, count = n;
  EditDrag drag;
  drag.handleOnly = handleOnly;
  if (n >= 6) {
    if (anchor == 1) {
      // The first anchor has a segment only after it, so it and the next anchor are enough.
      first = 0, count = 6;
      drag.segments = {1};
    } else if (anchor + 2 == n) {
      first = anchor - 4, count = 6;
      drag.segments = {0};
    } else {
      // An inner anchor needs the stretch from the previous anchor to the next. With nine points
      // and anchor 4 that is points 1 to 7, with the anchor at 3 in the window.
      first = anchor - 3, count = 7;
      drag.segments = {0, 3};
    }
  }
  drag.anchor = anchor - first;
  drag.moved = dragged - first;
  Handle scratch = CopyWindow(points, first, count);
  if (!scratch) return 0;
  gEdit = drag;
  TrackData td;
  InitTrackData(&td);
  td.element.kind = kKindBezier;
  td.element.proc = ObjectProcId(BezierEditTrackProc);
  // The tracked element holds the scratch points, so the stored curve stays untouched until the
  // drag is accepted. It shares the curve's origin because the points are relative to it.
  td.element.data = pwbytes::ToSlot(scratch);
  td.element.origin = self.origin;
  td.anchor = td.current = td.startPoint = ElementPoint(e);
  td.noSnap = 1;
  const int16_t accepted = TrackShape(port, &td);
  // Tracking may have moved the list, so the record and its handle are fetched again before the
  // points are copied back.
  r = Fresh(e);
  if (!accepted || !r) {
    pwml_DisposeHandle(scratch);
    if (current && r) DrawControlHandles(port, r, gCurrentAnchor);
    return 0;
  }
  points = FromSlot<char*>(r->data);
  // The window is written back only if the curve still has room for it.
  if (points && size_t(pwml_GetHandleSize(points)) >= 8 * (first + count))
    pwml_BlockMove(*scratch, *points + 8 * first, Size(count * 8));
  pwml_DisposeHandle(scratch);
  return 1;
}

void RecomputeAfterEdit(GrafPtr port, ElementData* e) {
  ObjectRecord* r = Fresh(e);
  if (!r) return;
  // The bounds still describe the curve before the edit here, so the old area is covered first and
  // the new one after the recomputation.
  InvalidateArea(port, r, r->bounds);
  RecomputeBounds(port, e->list, e->index, e->record);
  if ((r = Fresh(e)) != nullptr) InvalidateArea(port, r, r->bounds);
}

// Alt-click on an anchor: its three points go, unless two anchors are all the curve has.
bool DeleteAnchor(GrafPtr port, ElementData* e, size_t anchor) {
  ObjectRecord* r = ElementRecord(e);
  Handle points = r ? FromSlot<char*>(r->data) : nullptr;
  if (!points) return false;
  const Size size = pwml_GetHandleSize(points);
  // Two anchors take 48 bytes and three take 72, so this stops at two.
  if (size < 64) return false;
  const bool current = ValidCurrentAnchor(r) > 0;
  // Has to come before the points shift, while the inverted line can still be drawn in the same
  // place.
  if (current) DrawControlHandles(port, r, gCurrentAnchor);
  // The bytes after the anchor's out handle. Deleting anchor 4 of nine points leaves 72 - 48 = 24,
  // so points 6 to 8 move to 3 to 5; for the last anchor nothing is left to move.
  const Size tail = size - Size(8 * (anchor + 2));
  if (tail > 0) pwml_BlockMove(*points + 8 * (anchor + 2), *points + 8 * (anchor - 1), tail);
  pwml_SetHandleSize(points, size - 24);
  r = Fresh(e);
  // The points are already gone, so this still reports a change.
  if (!r) return true;
  if (current) {
    // The current anchor keeps naming the same anchor, or none when it was the one deleted.
    if (size_t(gCurrentAnchor) == anchor) {
      r->flags &= ~kObjBezierAnchorCurrent;
      gCurrentAnchor = 1;
    } else {
      // Later anchors have moved down by three points: 7 becomes 4.
      if (size_t(gCurrentAnchor) > anchor) gCurrentAnchor -= kBezierPointsPerAnchor;
      DrawControlHandles(port, r, gCurrentAnchor);
    }
  }
  return true;
}

// Handles a click in point editing. An anchor under the mouse is deleted with Alt or else made
// current and dragged; failing that, the current anchor's control handles are tried. Once editing
// applies and there are points, it answers 1 even if the click hit nothing.
int16_t EditBezierPoints(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r || !(r->flags & kObjPointEditing)) return 0;
  ObjectRecord self;
  std::memcpy(&self, r, sizeof self);
  Handle points = FromSlot<char*>(self.data);
  if (!points) return 0;
  const LPoint click = ElementPoint(e);
  const int16_t keys = GetModifierKeys();
  const int16_t hit = FindPolygonPointHit(port, points, self.origin.v, self.origin.h, click, 1, &self);
  const int32_t current = ValidCurrentAnchor(&self);
  if (hit > 0) {
    // The hit counts from 1: a hit of 5 is point index 4, the second anchor.
    const size_t anchor = size_t(hit - 1);
    if (keys & kModifierOption) {
      if (DeleteAnchor(port, e, anchor)) RecomputeAfterEdit(port, e);
      return 1;
    }
    // Shift on the current anchor goes on to its control handles. That is how a handle lying right
    // on its anchor, as on an anchor added without dragging, can be pulled out.
    if (!((keys & kModifierShift) && current == int32_t(anchor))) {
      if (current != int32_t(anchor)) {
        // The old handles are erased while gCurrentAnchor and the flag still describe them.
        if (current > 0) DrawControlHandles(port, &self, current);
        gCurrentAnchor = int32_t(anchor);
        if ((r = Fresh(e)) != nullptr) r->flags |= kObjBezierAnchorCurrent;
        // The copy needs the flag as well as the record, since it was taken before the change. The
        // handles must be showing when DragBezierPoint starts, because it erases them by drawing
        // them once more.
        self.flags |= kObjBezierAnchorCurrent;
        DrawControlHandles(port, &self, gCurrentAnchor);
      }
      if (DragBezierPoint(port, e, anchor, anchor, false)) RecomputeAfterEdit(port, e);
      return 1;
    }
  }
  if (current <= 0) return 1;
  // The handles of the current anchor, where they are drawn.
  GraphicsPath* path = MakePolygonPath(port, points, self.origin.v, self.origin.h, 0, &self);
  if (!path) return 1;
  // The path's points are looked up by the same index as the curve's, so both must run in the same
  // order.
  const std::vector<PointF> device = path->Points();
  delete path;
  const Point mouse = Local(port, click, gDrawingOrigin);
  auto near = [&](size_t k) {
    if (k >= device.size()) return false;
    const int32_t x = int32_t(std::lround(device[k].X)), y = int32_t(std::lround(device[k].Y));
    // The lower edge counts and the upper doesn't: a handle at x = 100 takes clicks from 94 to
    // 105.
    return mouse.h >= x - kNearPixels && mouse.h < x + kNearPixels && mouse.v >= y - kNearPixels &&
           mouse.v < y + kNearPixels;
  };
  const size_t a = size_t(current);
  size_t dragged = a;
  // The in handle is tried first and wins where the two overlap.
  if (near(a - 1)) dragged = a - 1;
  else if (near(a + 1)) dragged = a + 1;
  else return 1;
  if (DragBezierPoint(port, e, dragged, a, true)) RecomputeAfterEdit(port, e);
  return 1;
}

// ---- the tool ----

int16_t gToolObject = -1;

}  // namespace

ObjectProc BezierControlHandleProc() { return BezierBuildTrackProc; }

// ---- tables and flattening ----

void InitBezierTables() {
  if (!TablesCurrent()) {
    gTables = Tables{};
    gTables.t10 = BuildTable(10);
    gTables.t20 = BuildTable(20);
    gTables.t40 = BuildTable(40);
    gTables.generation = pwml_HeapGeneration();
  }
  // Runs even when the tables already exist, so calling this again resets an earlier choice to 20
  // steps.
  SelectBezierTable(20);
}

void SelectBezierTable(int16_t count) {
  // A count other than 20 or 40 gets the table of 10. A choice made before the tables exist
  // doesn't last, as Table() selects 20 when it has to build them.
  gTables.current = count == 20 ? &gTables.t20 : count == 40 ? &gTables.t40 : &gTables.t10;
}

// The struct is a copy, but its arrays still belong to gTables and must not be disposed of. A
// count of 0 means there is no table.
BezierTable CurrentBezierTable() {
  const BezierTable* t = Table();
  return t ? *t : BezierTable{0, nullptr, nullptr};
}

// Writes the table's count plus one points, so out must have room for 21 with the table of 20. The
// ends are copied rather than computed, which makes joined segments meet exactly. Without a table
// out is left untouched.
void FlattenBezierSegment(Point p0, Point p1, Point p2, Point p3, Point* out) {
  const BezierTable* t = Table();
  if (!t || !out) return;
  const int16_t n = t->count;
  out[0] = p0;
  // 16-bit coordinates times 16.16 coefficients, summed in 32 bits as the table's makers did.
  auto mix = [&](int16_t c0, int16_t c1, int16_t c2, int16_t c3, int16_t i) {
    auto times = [](int16_t c, Fixed f) { return uint32_t(int32_t(c)) * uint32_t(f); };
    // Reading the arrays at n - i gives the weights of the last two points. At the middle, control
    // values 0, 100, 100, 0 give 37.5 + 37.5 = 75.
    const uint32_t sum = times(c0, t->a[i]) + times(c1, t->b[i]) + times(c2, t->b[n - i]) + times(c3, t->a[n - i]);
    return pwml_FixRound(Fixed(sum));
  };
  for (int16_t i = 1; i < n; ++i) {
    out[i].v = mix(p0.v, p1.v, p2.v, p3.v, i);
    out[i].h = mix(p0.h, p1.h, p2.h, p3.h, i);
  }
  out[n] = p3;
}

void AddBezierSegmentToPolygon(const Point segment[4]) {
  const BezierTable* t = Table();
  // Without a table the polygon under construction gets no points from this segment.
  if (!t || !segment) return;
  std::vector<Point> out(size_t(t->count) + 1);
  FlattenBezierSegment(segment[0], segment[1], segment[2], segment[3], out.data());
  for (const Point& p : out) AddPolygonBuildPoint(p);
}

// ---- bounds ----

void ComputePolygonGroupBounds(ObjectRecord* record) {
  Handle h = record ? FromSlot<char*>(record->data) : nullptr;
  if (!h || !*h) return;
  const int64_t size = pwml_GetHandleSize(h);
  if (size < kPolygonGroupHeaderSize) return;
  // Reading stops at the smaller of the stored length and the real size, so a wrong length can't
  // lead past the handle.
  const int64_t length = std::min<int64_t>(pwbytes::GetI32LE(*h), size);
  const int32_t lists = pwbytes::GetI32LE(*h + 4);
  int64_t at = kPolygonGroupHeaderSize;
  bool seeded = false;
  LRect box{};
  for (int32_t k = 0; k < lists && at + kPointListHeaderSize <= length; ++k) {
    const int32_t count = pwbytes::GetU16LE(*h + at);
    at += kPointListHeaderSize;
    for (int32_t i = 0; i < count && at + kPointListPointSize <= length; ++i, at += kPointListPointSize) {
      const LPoint p{pwbytes::GetI32LE(*h + at), pwbytes::GetI32LE(*h + at + 4)};
      if (!seeded) {
        // Starts one unit up and left of the first point, so the box is never empty: a lone point
        // at v 50, h 70 gives top 49, left 69, bottom 50, right 70.
        box = LRect{p.v - 1, p.h - 1, p.v, p.h};
        seeded = true;
      }
      box.top = std::min(box.top, p.v);
      box.left = std::min(box.left, p.h);
      box.bottom = std::max(box.bottom, p.v);
      box.right = std::max(box.right, p.h);
    }
  }
  // A group without points keeps the rectangles it had.
  if (!seeded) return;
  OffsetLRect(&box, record->origin.h, record->origin.v);
  NormalizeLRect(&box);
  record->geometry = box;
  record->bounds = box;
}

// Sets two rectangles: ComputeLPointHandleBounds does its work on the points first, then geometry
// is narrowed to the flattened curve, since control handles can lie well outside it. With fewer
// than two anchors there is no curve, and the first result stands.
void ComputeBezierBoundsOf(GrafPtr port, ObjectRecord* record) {
  if (!record) return;
  ComputeLPointHandleBounds(record);
  const std::vector<LPoint> pts = PointsOf(record);
  const int32_t anchors = AnchorCount(pts.size());
  if (anchors < 2) return;
  std::vector<size_t> starts;
  // Three anchors give the starts 1 and 4.
  for (int32_t k = 0; k + 1 < anchors; ++k) starts.push_back(size_t(3 * k + 1));
  Handle polygon = FlattenedPolygon(port, pts, record->origin, starts, Point{0, 0});
  if (!polygon) return;
  // The polygon carries its own box from byte 2 on, as top, left, bottom and right in 16 bits; it
  // has to be read before the polygon is disposed of.
  const Rect box{pwbytes::GetI16LE(*polygon + 2), pwbytes::GetI16LE(*polygon + 4), pwbytes::GetI16LE(*polygon + 6),
                 pwbytes::GetI16LE(*polygon + 8)};
  DisposePolygonHandle(polygon);
  LPoint a{}, z{};
  PtToLPt(port, Point{box.top, box.left}, &a);
  PtToLPt(port, Point{box.bottom, box.right}, &z);
  LRect g{a.v, a.h, z.v, z.h};
  NormalizeLRect(&g);
  // The box has gone through whole local points and back, so it is only as fine as those at the
  // port's scale.
  record->geometry = g;
}

// Worked on a copy: building the polygon may move the list.
void ComputeBezierBounds(GrafPtr port, Handle list, int16_t index) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  ObjectRecord copy;
  std::memcpy(&copy, r, sizeof copy);
  ComputeBezierBoundsOf(port, &copy);
  if ((r = ObjectRecordAt(list, index)) == nullptr) return;
  // Only the two rectangles go back, so other changes made to the record in the meantime survive.
  r->bounds = copy.bounds;
  r->geometry = copy.geometry;
}

// Gives the curve in device coordinates, from the drawing's corner or, when relative, from the
// object's own top left. The caller deletes the path; null means fewer than two anchors.
GraphicsPath* MakeBezierGdipPath(GrafPtr port, const ObjectRecord* record, bool relative) {
  if (!record) return nullptr;
  const std::vector<LPoint> pts = PointsOf(record);
  const int32_t anchors = AnchorCount(pts.size());
  if (anchors < 2) return nullptr;
  PointF corner(0, 0);
  if (relative) {
    if (gRecordingMetafile) {
      Point local[2];
      // While a metafile is recorded the corner is taken from the object's local rectangle instead
      // of being converted from the page.
      GetObjectLocalRect(record, local);
      corner = PointF(float(local[0].h), float(local[0].v));
    } else {
      corner = Device(port, LPoint{record->geometry.top, record->geometry.left});
    }
  }
  std::vector<PointF> device;
  for (size_t i = 1; i <= size_t(3 * (anchors - 1) + 1); ++i) {
    const PointF d = Device(port, Plus(pts[i], record->origin));
    device.emplace_back(d.X - corner.X, d.Y - corner.Y);
  }
  const bool closed = (record->flags & kObjPolygonClosed) != 0;
  auto* path = new GraphicsPath(FillModeAlternate);
  if (closed) path->StartFigure();
  // AddBeziers wants one point plus three a segment, which the range above supplies: three anchors
  // give seven.
  path->AddBeziers(device.data(), int(device.size()));
  if (closed) path->CloseFigure();
  return path;
}

// ---- the tool ----

int16_t StartBezierCurve(GrafPtr port, Point point) {
  Handle list = GetPortObjectList(port);
  if (!port || !list) return 0;
  LPoint p{};
  PtToLPt(port, point, &p);
  // The trip to local coordinates and back puts the point on a page position that a whole local
  // point maps to.
  PtToLPt(port, Local(port, p, Point{0, 0}), &p);
  DrawHandleAtLPt(p, kStyleToolPoint);
  LPoint end = p;
  TrackLineFromPointFree(port, p, &end, p);
  Handle points = pwml_NewHandle(3 * 8);
  if (!points) return 0;
  // The first anchor and its in handle share the click, while the out handle is where the drag
  // ended.
  PutHandlePoints(points, {p, p, end});
  const int16_t i = SetObjectKindAndProc(port, list, kKindBezier, ObjectProcId(BezierObjectProc));
  ObjectRecord* r = ObjectRecordAt(list, i);
  if (i < 0 || !r) {
    // No record has taken the points over yet, so they are released here; after the assignment to
    // data they belong to the object.
    pwml_DisposeHandle(points);
    return 0;
  }
  // With the origin at zero the stored points are page points as they stand.
  r->origin = LPoint{0, 0};
  r->data = pwbytes::ToSlot(points);
  r->flags = (r->flags | kObjSelected) & ~kObjNotCreated;
  ComputeBezierBounds(port, list, i);
  if ((r = ObjectRecordAt(list, i)) != nullptr) InvalidateArea(port, r, r->bounds);
  gToolObject = i;
  // AddBezierAnchor and GetBezierToolObject rely on this state together with gToolObject and
  // ignore the object in any other mode.
  SetPolygonToolState(kToolModeBezier);
  return 1;
}

// Appends an anchor with both handles on the click, then lets the user pull the handles out on a
// six-point scratch copy. It needs a curve begun by StartBezierCurve and the tool still in its
// mode.
int16_t AddBezierAnchor(GrafPtr port, Point point) {
  Handle list = GetPortObjectList(port);
  if (!port || !list || GetPolygonToolState() != kToolModeBezier) return 0;
  ObjectRecord* r = ObjectRecordAt(list, gToolObject);
  // The remembered index may name something else by now, so the kind is checked before the points
  // are touched.
  if (!r || r->kind != kKindBezier) return 0;
  Handle points = FromSlot<char*>(r->data);
  if (!points) return 0;
  LPoint p{};
  PtToLPt(port, point, &p);
  const Size size = pwml_GetHandleSize(points);
  pwml_SetHandleSize(points, size + 24);
  // The handle is resized before anything is written, so if that fails the curve is unchanged.
  if (pwml_MemError() != noErr) return 0;
  r = ObjectRecordAt(list, gToolObject);
  const LPoint rel = Minus(p, r->origin);
  PutHandlePoints(points, {rel, rel, rel}, size_t(size / 8));
  // Kept for the invalidation at the end, because the bounds are recomputed twice before then.
  const LRect before = r->bounds;
  ComputeBezierBounds(port, list, gToolObject);
  // Index of the previous anchor's in handle: a second anchor gives 3 + 3 - 6 = 0 and a third 6 +
  // 3 - 6 = 3.
  const size_t last = size_t(size / 8) + 3 - kToolScratchPoints;
  Handle scratch = size / 8 + 3 >= kToolScratchPoints ? CopyWindow(points, last, kToolScratchPoints) : nullptr;
  if (!scratch) return 0;
  r = ObjectRecordAt(list, gToolObject);
  TrackData td;
  InitTrackData(&td);
  td.element.kind = kKindBezier;
  td.element.proc = ObjectProcId(BezierBuildTrackProc);
  td.element.data = pwbytes::ToSlot(scratch);
  td.element.origin = r->origin;
  td.anchor = td.current = td.startPoint = p;
  td.noSnap = 1;
  // The answer isn't used: the scratch points go back either way, and the new anchor stays.
  TrackShape(port, &td);
  points = (r = ObjectRecordAt(list, gToolObject)) ? FromSlot<char*>(r->data) : nullptr;
  if (points && size_t(pwml_GetHandleSize(points)) >= 8 * (last + kToolScratchPoints))
    pwml_BlockMove(*scratch, *points + 8 * last, 8 * kToolScratchPoints);
  pwml_DisposeHandle(scratch);
  ComputeBezierBounds(port, list, gToolObject);
  if ((r = ObjectRecordAt(list, gToolObject)) != nullptr) {
    InvalidateArea(port, r, before);
    if ((r = ObjectRecordAt(list, gToolObject)) != nullptr) InvalidateArea(port, r, r->bounds);
  }
  return 1;
}

// Outside this tool's mode the remembered index is stale, so -1 is given instead.
int16_t GetBezierToolObject() { return GetPolygonToolState() == kToolModeBezier ? gToolObject : int16_t(-1); }

int32_t GetCurrentBezierAnchor() { return gCurrentAnchor; }
// Takes the index unchecked; ValidCurrentAnchor tests it when it is used.
void SetCurrentBezierAnchor(int32_t pointIndex) { gCurrentAnchor = pointIndex; }

// The type behind data depends on the message: drawing gets the record itself, the others an
// element, track, reshape or path block. A message sent with the wrong block would be misread, as
// the casts aren't checked.
int16_t BezierObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return DrawBezier(port, static_cast<ObjectRecord*>(data));
    case kObjMsgReshapePoints:
      return EditBezierPoints(port, static_cast<ElementData*>(data));
    case kObjMsgHilite:
      return DrawBezierHandles(port, static_cast<ElementData*>(data));
    case kObjMsgUnhilite:
      return RemoveBezierHandles(port, static_cast<ElementData*>(data));
    case kObjMsgTrackStep:
      return TrackBezierStep(static_cast<TrackData*>(data));
    case kObjMsgPostScript:
      return WriteBezier(message, port, static_cast<ElementData*>(data));
    case kObjMsgBeginReshape:
      return BeginBezierReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgEndReshape:
      return EndBezierReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgResize:
    case kObjMsgRotate:
      return AsPolygon(message, port, data);
    // Answered without any work, so the default handling doesn't run for this message.
    case kObjMsgRefitBounds:
      return 1;
    case kObjMsgHitTest:
      return HitTestBezier(port, static_cast<ElementData*>(data));
    case kObjMsgPDF:
      return WriteBezier(message, port, static_cast<ElementData*>(data));
    case kObjMsgMakePath:
      return MakePathMessage(port, static_cast<PathBlock*>(data));
    default:
      return BaseObjectProc(message, port, data);
  }
}

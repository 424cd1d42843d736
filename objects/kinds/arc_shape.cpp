/*
 * Handles the messages of an arc object: creating, dragging, turning, painting, outlining and
 * invalidating it. ArcObjectProc routes each message to a handler, which reads or rewrites the
 * centre in origin and the radii and angles packed into geometry. Angles count 256ths of a degree
 * clockwise from twelve o'clock. The bounds are derived from those values and do not include the
 * free rotation, which painting, handles and invalidation apply themselves. While an angle is
 * dragged ArcTrackProc stands in for the tracking step and passes other messages on.
 */
#include "objects/kinds/arc_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/numeric_helpers.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/gdiplus_objects.h"
#include "draw/gdiplus_paths.h"
#include "draw/page_coords.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/hit_test.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/picto_fill.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"

using namespace pwgdiplus;

namespace {

using pwkinds::ElementRecord;

constexpr int32_t kInvalidateGrowth = 24;
constexpr int32_t kNearPoint = 6;
constexpr double kPi = 3.141592653589793;

// Radii can be negative, since their signs record the direction of a creation drag. The absolute
// values keep the rectangle upright.
LRect EllipseOf(const ObjectRecord* r) {
  return ArcRect(r->origin, std::abs(ArcHorizontalRadius(r)), std::abs(ArcVerticalRadius(r)));
}

// A wedge keeps both straight sides to the centre; dropping either one makes the arc open.
bool IsWedge(const ObjectRecord* r) { return !(r->flags & (kObjArcNoStart | kObjArcNoEnd)); }

LPoint StartPoint(const ObjectRecord* r) {
  return ArcPointAtAngle(ArcStartAngle(r), std::abs(ArcHorizontalRadius(r)), std::abs(ArcVerticalRadius(r)),
                         r->origin);
}
LPoint EndPoint(const ObjectRecord* r) {
  return ArcPointAtAngle(ArcEndAngle(r), std::abs(ArcHorizontalRadius(r)), std::abs(ArcVerticalRadius(r)),
                         r->origin);
}

// The record by its list and index, for handlers that allocate before they write to it.
ObjectRecord* Fresh(ElementData* e) {
  if (!e) return nullptr;
  return e->list ? ObjectRecordAt(e->list, e->index) : e->record;
}

// The ellipse's rectangle in the port's device units.
RectF EllipseDeviceRect(GrafPtr port, const ObjectRecord* r) {
  const LRect e = EllipseOf(r);
  RectF rf;
  LRectToRectF(port, &e, &rf, Point{0, 0});
  return rf;
}

// Draws the arc on a circle as high as the rectangle, then stretches it sideways to the full
// width. Angles are thus taken on the circle before stretching, as ArcPointAtAngle does, and the
// curve ends where the handles stand. An empty rectangle gives null, which also avoids dividing by
// a zero height.
GraphicsPath* PathInRect(int32_t start, int32_t end, const RectF& rf, bool absolute, bool closed) {
  if (!(rf.Width > 0) || !(rf.Height > 0)) return nullptr;
  double a1 = start / 256.0, a2 = end / 256.0;
  // The angles are put in ascending order so that the sweep is positive, which GDI+ draws
  // clockwise.
  if (a2 < a1) std::swap(a1, a2);
  const double sweep = std::fabs(a2 - a1);
  // GDI+ counts from three o'clock, the record from twelve.
  a1 -= 90;
  Matrix m;
  if (absolute) m.Translate(rf.X, rf.Y);
  // Prepended, the stretch acts before the move; otherwise the position would be stretched too.
  m.Scale(rf.Width / rf.Height, 1, MatrixOrderPrepend);
  auto* path = new GraphicsPath(FillModeAlternate);
  path->StartFigure();
  const float h = rf.Height;
  path->AddArc(RectF(0, 0, h, h), float(a1), float(sweep));
  if (closed) {
    PointF last;
    path->GetLastPoint(&last);
    // One side is drawn from the end of the curve to the centre; closing the figure adds the
    // other.
    path->AddLine(last.X, last.Y, h / 2, h / 2);
    path->CloseFigure();
  }
  path->Transform(&m);
  return path;
}

GraphicsPath* NewArcPath(GrafPtr port, const ObjectRecord* r, bool absolute, bool closed) {
  return PathInRect(ArcStartAngle(r), ArcEndAngle(r), EllipseDeviceRect(port, r), absolute, closed);
}

// ---- painting ----

// A wedge is filled and framed by one closed path; an open arc is filled as the wedge and framed
// by its curve with the sides it keeps (PostScript) or by its curve alone (PDF, the screen). The
// screen turns it about the middle of the quarter arc the tool draws and frames it with round
// joins; dragged, it is the wedge's outline.
bool PaintArc(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  pwkinds::ObjectNames names{"Arc", "Arc"};
  names.pdfCommentFirst = true;
  names.postScriptPathAlways = true;
  pwkinds::PageDevice::ScreenPaint screen;
  screen.solidClasses = 2 | 4;
  screen.roundJoins = true;
  screen.outlinedWhenDragged = true;
  screen.flushAfterPictograph = true;
  d.SetScreenPaint(screen);
  const bool wedge = IsWedge(r);
  // With nothing to paint the function leaves before End, which pairs only with a Begin that went
  // ahead.
  if (d.Begin(r, names, wedge) == pwkinds::PaintMode::None) return false;
  const int32_t start = std::min(ArcStartAngle(r), ArcEndAngle(r));
  const int32_t end = std::max(ArcStartAngle(r), ArcEndAngle(r));
  const LRect ellipse = EllipseOf(r);
  d.TurnAbout(ellipse, 0.75f, 0.25f, r->rotation);
  d.Arc(ellipse, start, end, {true, true});
  if (wedge) {
    d.Paint();
  } else {
    d.PaintPart(pwkinds::PaintMode::Fill);
    // The second path replaces the full wedge used for filling, so the stroke shows only the sides
    // whose flags are clear.
    d.Arc(ellipse, start, end, {!(r->flags & kObjArcNoStart), !(r->flags & kObjArcNoEnd)});
    d.PaintPart(pwkinds::PaintMode::Stroke);
  }
  d.End();
  return true;
}

int16_t WriteArc(int16_t message, GrafPtr port, ElementData* e) {
  return PaintThroughDevice(message, port, e, PaintArc,
                            DeviceForm{.postScriptAlways = true, .postScriptSkipsHidden = true, .pdfFillModeLowBits = true});
}

int16_t Draw(GrafPtr port, ObjectRecord* r) {
  if (!r || !port) return 0;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  // A window record with a current device context is required in either case; without one the
  // message answers 0.
  if (!w || !w->currentDC) return 0;
  // Dragged, the outline needs only the device context.
  if (!gCurrentGraphics && !InFeedback(r)) return 0;
  return PaintThroughDevice(kObjMsgDraw, port, r, PaintArc);
}

// ---- messages ----

int16_t Create(GrafPtr port, TrackData* td) {
  // Adds a record to the port's list and fills it from the tracked image. The result is the index
  // plus one, so 0 can mean failure even though index 0 is valid.
  Handle list = GetPortObjectList(port);
  if (!td || !list) return 0;
  const int16_t i = ObjectRecordAlloc(port, list);
  if (i < 0) return 0;
  ObjectRecord* r = ObjectRecordAt(list, i);
  const ObjectRecord& e = td->element;
  r->kind = kKindArc;
  r->proc = e.proc;
  // The signs of the radii have done their work by now: QuadrantOfRadii turned them into angles,
  // so only the sizes are stored.
  SetArcGeometry(r, e.origin, std::abs(ArcHorizontalRadius(&e)), std::abs(ArcVerticalRadius(&e)), ArcStartAngle(&e),
                 ArcEndAngle(&e));
  // Both sides are switched off, so a newly drawn arc is an open curve.
  r->flags = (r->flags | kObjSelected | kObjArcNoStart | kObjArcNoEnd) & ~kObjNotCreated;
  ComputeArcBoundsOf(r);
  const LRect area = r->bounds;
  InvalLRect(port, &area);
  return int16_t(i + 1);
}

// Starts a creation drag with zero radii and the first quarter, centred on the top left of the
// previous rectangle.
int16_t Prepare(TrackData* td) {
  if (!td) return 0;
  const LRect start = td->previousRect;
  td->element.bounds = start;
  SetArcGeometry(&td->element, LPoint{start.top, start.left}, 0, 0, 0, kQuarterTurn);
  td->element.kind = kKindArc;
  return 1;
}

// The quarter of the arc being drawn follows the signs of its radii.
void QuadrantOfRadii(ObjectRecord* r) {
  const int32_t rx = ArcHorizontalRadius(r), ry = ArcVerticalRadius(r);
  // A drag along one axis has no quadrant yet, so the angles stay as they were.
  if (rx == 0 || ry == 0) return;
  int32_t start;
  // Down and right gives 0 to 90 degrees, up and right 90 to 180, up and left 180 to 270, down and
  // left 270 to 360.
  if (rx > 0) start = ry > 0 ? 0 : kQuarterTurn;
  else start = ry < 0 ? 2 * kQuarterTurn : 3 * kQuarterTurn;
  r->geometry.right = start;
  r->geometry.bottom = start + kQuarterTurn;
}

int16_t TrackStep(TrackData* td) {
  if (!td) return 0;
  ObjectRecord& image = td->element;
  const int32_t dv = td->current.v - td->anchor.v, dh = td->current.h - td->anchor.h;
  if (td->creating) {
    image.bounds.bottom += dv;
    image.bounds.right += dh;
    image.geometry.left += dh;
    image.geometry.top += dv;
    // The centre follows the mouse vertically only. After a drag 40 down and 60 right it lies 40
    // below the start with radii 60 and 40, so the curve runs from the start point, at twelve
    // o'clock, to the mouse, at three.
    image.origin.v += dv;
    QuadrantOfRadii(&image);
  } else if (td->moving) {
    image.origin.v += dv;
    image.origin.h += dh;
    OffsetLRect(&image.bounds, dh, dv);
  } else {
    // The arc as the drag found it: the record kept at its start, else the image itself.
    const ObjectRecord& start = td->recordAtStart.kind == kKindArc ? td->recordAtStart : image;
    const LRect from = td->previousRect;
    LRect to = td->trackedRect;
    NormalizeLRect(&to);
    LPoint centre = start.origin;
    // The radii are scaled by mapping a point that lies one radius in from the top left corner.
    // With a horizontal radius of 40 and a width going from 100 to 200 the point moves from 40 to
    // 80, and so does the radius.
    LPoint corner{from.top + ArcVerticalRadius(&start), from.left + ArcHorizontalRadius(&start)};
    // A starting rectangle without height or width has no scale to map by.
    if (from.bottom > from.top && from.right > from.left) {
      MapLPt(&centre, &from, &to);
      MapLPt(&corner, &from, &to);
    }
    image.origin = centre;
    image.geometry.top = corner.v - to.top;
    image.geometry.left = corner.h - to.left;
    image.bounds = to;
  }
  return 1;
}

int16_t Move(GrafPtr port, ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  const auto* td = static_cast<const TrackData*>(b->track);
  // Invalidated before and after the change, so both the old place and the new one are redrawn.
  InvalidateArc(port, r);
  const int32_t dv = td->current.v - td->anchor.v, dh = td->current.h - td->anchor.h;
  // Looked up again so that no pointer from before the invalidation is written through.
  r = ObjectRecordAt(b->list, b->index);
  OffsetLRect(&r->bounds, dh, dv);
  r->origin.v += dv;
  r->origin.h += dh;
  InvalidateArc(port, r);
  return 1;
}

int16_t EndReshape(GrafPtr port, ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  const auto* td = static_cast<const TrackData*>(b->track);
  InvalidateArc(port, r);
  const ObjectRecord& e = td->element;
  r = ObjectRecordAt(b->list, b->index);
  // The image's centre, radii and angles are taken over, but not its bounds; those are worked out
  // again from the new values.
  SetArcGeometry(r, e.origin, ArcHorizontalRadius(&e), ArcVerticalRadius(&e), ArcStartAngle(&e), ArcEndAngle(&e));
  ComputeArcBoundsOf(r);
  InvalidateArc(port, r);
  return 1;
}

int16_t Resize(ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  const auto* td = static_cast<const TrackData*>(b->track);
  const LRect from = td->previousRect;
  LRect to = td->trackedRect;
  NormalizeLRect(&to);
  LPoint centre = r->origin;
  MapLPt(&centre, &from, &to);
  r->origin = centre;
  ComputeArcBoundsOf(r);
  return 1;
}

int16_t Rotate(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  LRect ref{e->words[3], e->words[4], e->words[5], e->words[6]};
  NormalizeLRect(&ref);
  const int16_t code = e->word;
  // The centre moves within the rotation rectangle as any object's reference point does; a flip
  // mirrors it there.
  LPoint c = r->origin;
  const int32_t cv = (ref.top + ref.bottom) / 2, ch = (ref.left + ref.right) / 2;
  const int32_t dv = c.v - cv, dh = c.h - ch;
  switch (code) {
    case 0: c = LPoint{cv - dh, ch + dv}; break;
    case 1: c = LPoint{cv + dh, ch - dv}; break;
    case 2: c.v = ref.top + ref.bottom - c.v; break;
    case 3: c.h = ref.left + ref.right - c.h; break;
    default: break;
  }
  // The old place is invalidated while the record still holds its old values. The new centre was
  // computed beforehand and waits in c.
  InvalidateArc(port, r);
  r = Fresh(e);
  if (!r) return 0;
  int32_t start = ArcStartAngle(r), end = ArcEndAngle(r);
  switch (code) {
    case 0: start += kQuarterTurn, end += kQuarterTurn; break;
    case 1: start -= kQuarterTurn, end -= kQuarterTurn; break;
    // A vertical flip sends angle a to 180 degrees minus a. That reverses the direction, so start
    // and end change places: 0 to 90 becomes 90 to 180.
    case 2: {
      const int32_t s = 2 * kQuarterTurn - end, en = 2 * kQuarterTurn - start;
      start = s, end = en;
      break;
    }
    // A horizontal flip negates the angles and swaps them in the same way: 0 to 90 becomes -90 to
    // 0.
    case 3: {
      const int32_t s = -end, en = -start;
      start = s, end = en;
      break;
    }
    // A free turn only stores its code. Centre and angles stay unturned, and the rotation is
    // applied when the arc is drawn, hit or invalidated.
    default: r->rotation = uint16_t(code); break;
  }
  if (code <= 3) r->origin = c;
  r->geometry.right = start;
  r->geometry.bottom = end;
  NormaliseArcAngles(r);
  ComputeArcBoundsOf(r);
  InvalidateArc(port, r);
  return 1;
}

// Shows either the ordinary handles round the bounds or, in point editing and in lists whose
// hasStores is 1, handles on the arc's two ends. Chart arcs always get the ordinary ones.
int16_t DrawHandles(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  const ObjectListHeader* h = ObjectListHeaderOf(e->list);
  const bool alternate = h && h->hasStores == 1;
  const bool chartArc = r->elementId == kChartArcElement || r->elementId == kChartArcElementAlt;
  if (chartArc || (!(r->flags & kObjPointEditing) && !alternate)) {
    const LRect kept = r->geometry;
    // The base procedure is lent the bounds as geometry, since an arc's own geometry holds radii
    // and angles. It is put back through a newly looked up record.
    r->geometry = r->bounds;
    const int16_t result = BaseObjectProc(kObjMsgHilite, port, e);
    r = Fresh(e);
    if (r) r->geometry = kept;
    return result;
  }
  LPoint s = StartPoint(r), en = EndPoint(r);
  if (r->rotation > 100) {
    const LRect el = EllipseOf(r);
    // The same pivot as in PaintArc, three quarters across the ellipse and one quarter down, so
    // the handles stay on the turned curve.
    const LPoint centre{el.top + (el.bottom - el.top) / 4, el.left + 3 * (el.right - el.left) / 4};
    ShapeRotatePoint(&s, centre, 0, 0, int16_t(r->rotation - 100));
    ShapeRotatePoint(&en, centre, 0, 0, int16_t(r->rotation - 100));
  }
  DrawHandleAtLPt(s, 1);
  DrawHandleAtLPt(en, 1);
  if (!(r->flags & kObjPointEditing)) DrawHandleAtLPt(r->origin, 1);
  return 1;
}

// Runs a tracking loop on a copy of the record, so a drag that is not accepted leaves the object
// unchanged. The answer is 1 in that case too.
int16_t DragAngle(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  const LPoint mouse{e->words[1], e->words[2]};
  const LPoint end = EndPoint(r);
  TrackData td;
  InitTrackData(&td);
  std::memcpy(&td.element, r, sizeof td.element);
  td.recordAtStart = td.element;
  // The copy's procedure is swapped so that tracking steps change an angle instead of resizing;
  // the stored record keeps its own procedure.
  td.element.proc = ObjectProcId(ArcTrackProc);
  td.anchor = mouse;
  td.noSnap = 1;
  // Which angle follows the mouse: the end near its point, else the start.
  td.corner = (std::abs(mouse.v - end.v) <= kNearPoint && std::abs(mouse.h - end.h) <= kNearPoint) ? 1 : 0;
  const int16_t accepted = TrackShape(port, &td);
  r = Fresh(e);
  if (!r || !accepted) return 1;
  InvalidateArc(port, r);
  r = Fresh(e);
  if (!r) return 1;
  // Only the two angles come back from the copy.
  r->geometry.right = ArcStartAngle(&td.element);
  r->geometry.bottom = ArcEndAngle(&td.element);
  ComputeArcBoundsOf(r);
  InvalidateArc(port, r);
  return 1;
}

int16_t Invalidate(GrafPtr port, void* data) {
  auto* b = static_cast<InvalidateBlock*>(data);
  if (!b || !b->record) return 0;
  InvalidateArc(port, b->record);
  return 1;
}

}  // namespace

// The packing follows LRect's member order: vertical radius in top, horizontal radius in left, end
// angle in bottom, start angle in right. Code that treats an arc's geometry as a rectangle would
// misread it.
void SetArcGeometry(ObjectRecord* r, LPoint centre, int32_t rx, int32_t ry, int32_t start, int32_t end) {
  if (!r) return;
  r->origin = centre;
  r->geometry = LRect{ry, rx, end, start};
}

LRect ArcRect(LPoint c, int32_t rx, int32_t ry) { return LRect{c.v - ry, c.h - rx, c.v + ry, c.h + rx}; }

LPoint ArcPointAtAngle(int32_t angle, int32_t rx, int32_t ry, LPoint centre) {
  // 115200 is 450 degrees in 256ths. Subtracting from it changes clockwise from twelve into
  // counter-clockwise from three: angle 0 becomes 90 degrees, the top, and a quarter turn becomes
  // 0, the right. The 64-bit difference cannot overflow.
  const double t = double((int64_t(115200) - angle) % kFullTurn) / 256.0 * kPi / 180.0;
  return LPoint{centre.v - int32_t(std::trunc(SinClean(t) * ry)), centre.h + int32_t(std::trunc(CosClean(t) * rx))};
}

// Brings the angles within one turn and moves the start back a turn when it lies past the end: 350
// to 370 degrees becomes 350 and 10, then -10 to 10. A negative start is therefore normal.
void NormaliseArcAngles(int32_t* start, int32_t* end) {
  // The full ellipse is kept as it is; the remainders below would reduce it to 0 and 0.
  if (*start == 0 && *end == kFullTurn) return;
  *start %= kFullTurn;
  *end %= kFullTurn;
  // Equal angles mean a whole turn, not an empty arc.
  if (*start == *end) *end += kFullTurn;
  if (*end < *start) *start -= kFullTurn;
  if (*end - *start > kFullTurn) *start += kFullTurn;
}

void NormaliseArcAngles(ObjectRecord* r) {
  if (!r) return;
  int32_t s = ArcStartAngle(r), e = ArcEndAngle(r);
  NormaliseArcAngles(&s, &e);
  r->geometry.right = s;
  r->geometry.bottom = e;
}

// Tests an angle against the clockwise sweep, both ends included, and treats equal ends as a whole
// turn. From 270 to 90 degrees the end becomes 450; angle 0 becomes 360 and lies inside.
bool AngleInSweep(int32_t start, int32_t angle, int32_t end) {
  auto turn = [](int32_t x) {
    x %= kFullTurn;
    return x < 0 ? x + kFullTurn : x;
  };
  const int32_t s = turn(start);
  int32_t e = turn(end);
  while (e < s) e += kFullTurn;
  if (e == s) e += kFullTurn;
  int32_t a = turn(angle);
  if (a < s) a += kFullTurn;
  return a <= e;
}

// Stores and returns the unturned box round the centre, both end points and whichever of the
// ellipse's four extremes the sweep passes. The centre counts even for an open arc, because that
// is filled as a wedge.
LRect ComputeArcBoundsOf(ObjectRecord* r) {
  if (!r) return LRect{};
  int32_t s = ArcStartAngle(r), e = ArcEndAngle(r);
  if (e < s) std::swap(s, e);
  const int32_t rx = std::abs(ArcHorizontalRadius(r)), ry = std::abs(ArcVerticalRadius(r));
  const LRect R = ArcRect(r->origin, rx, ry);
  LRect box;
  // Chart arcs, and sweeps of 270 degrees (69120) or more, take the whole ellipse.
  if (r->elementId == kChartArcElement || r->elementId == kChartArcElementAlt || int64_t(e) - s >= 69120) {
    box = R;
  } else {
    Pt2LRect(&box, r->origin, ArcPointAtAngle(s, rx, ry, r->origin));
    const LPoint endPoint = ArcPointAtAngle(e, rx, ry, r->origin);
    UnionLPt(endPoint.v, endPoint.h, &box);
    const int32_t midV = (R.top + R.bottom) / 2, midH = (R.left + R.right) / 2;
    // The order is twelve, three, six and nine o'clock and must match q quarter turns. For radii
    // of 100 and a sweep of 45 to 135 degrees only the right extreme counts, so the box reaches
    // 100 to the right but 70 up and down.
    const LPoint extremes[4] = {{R.top, midH}, {midV, R.right}, {R.bottom, midH}, {midV, R.left}};
    for (int q = 0; q < 4; ++q)
      if (AngleInSweep(s, q * kQuarterTurn, e)) UnionLPt(extremes[q].v, extremes[q].h, &box);
  }
  r->bounds = box;
  return box;
}

LRect ComputeArcBounds(GrafPtr, Handle list, int16_t index) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  return r ? ComputeArcBoundsOf(r) : LRect{};
}

GraphicsPath* NewEllipseArcPath(const RectF& rf, int32_t start, int32_t end, bool closed) {
  return PathInRect(start, end, rf, true, closed);
}

Handle MakeArcOutlineHandle(const ObjectRecord* r) {
  if (!r) return nullptr;
  const int32_t s = std::min(ArcStartAngle(r), ArcEndAngle(r));
  const int32_t e = std::max(ArcStartAngle(r), ArcEndAngle(r));
  const LRect R = EllipseOf(r);
  return ShapeMakeArcPolygon(&R, s, e, kQuarterTurn);
}

GraphicsPath* ArcPath(GrafPtr port, const ObjectRecord* r, bool absolute) {
  if (!r) return nullptr;
  // Closing depends on kObjPolygonClosed here, not on the two side flags that IsWedge reads. The
  // path is not turned; GetObjectPath does that.
  return NewArcPath(port, r, absolute, (r->flags & kObjPolygonClosed) != 0);
}

void InvalidateArc(GrafPtr port, const ObjectRecord* r) {
  if (!r) return;
  // ComputeArcBoundsOf writes the bounds it finds, so it is given a copy and the record stays
  // untouched.
  ObjectRecord copy;
  std::memcpy(&copy, r, sizeof copy);
  LRect box = ComputeArcBoundsOf(&copy);
  if (r->rotation > 100) {
    const LRect el = EllipseOf(r);
    const double cv = el.top + (el.bottom - el.top) / 4.0, ch = el.left + 3.0 * (el.right - el.left) / 4.0;
    const double t = double(r->rotation - 100) * kPi / 180.0, sn = std::sin(t), cs = std::cos(t);
    double top = 1e300, left = 1e300, bottom = -1e300, right = -1e300;
    for (const LPoint p : {LPoint{box.top, box.left}, LPoint{box.top, box.right}, LPoint{box.bottom, box.right},
                           LPoint{box.bottom, box.left}}) {
      // Here dv is measured downwards, so these signs give the same clockwise turn as RotatePoint.
      const double dh = p.h - ch, dv = p.v - cv;
      const double h = ch + dh * cs - dv * sn, v = cv + dh * sn + dv * cs;
      top = std::min(top, v), bottom = std::max(bottom, v), left = std::min(left, h), right = std::max(right, h);
    }
    // Rounded outwards, so no fraction of the turned box is cut off.
    box = LRect{int32_t(std::floor(top)), int32_t(std::floor(left)), int32_t(std::ceil(bottom)),
                int32_t(std::ceil(right))};
  }
  box = LRect{box.top - kInvalidateGrowth, box.left - kInvalidateGrowth, box.bottom + kInvalidateGrowth,
              box.right + kInvalidateGrowth};
  InvalLRect(port, &box);
}

// The message decides what data points to: drawing and outlining bring the record itself, tracking
// a TrackData, moving and resizing a ReshapeBlock, PostScript and PDF an ElementData. A new case
// must cast to the type its sender uses.
int16_t ArcObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return Draw(port, static_cast<ObjectRecord*>(data));
    case kObjMsgXorOutline:
      return OutlineThroughDevice(port, static_cast<const ObjectRecord*>(data), PaintArc);
    case kObjMsgCreate:
      return Create(port, static_cast<TrackData*>(data));
    case kObjMsgReshapePoints:
      return DragAngle(port, static_cast<ElementData*>(data));
    case kObjMsgHilite:
      return DrawHandles(port, static_cast<ElementData*>(data));
    case kObjMsgTrackStep:
      return TrackStep(static_cast<TrackData*>(data));
    case kObjMsgYesNo:
      return 0;
    case kObjMsgPostScript:
      return WriteArc(message, port, static_cast<ElementData*>(data));
    case kObjMsgMove:
      return Move(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgPrepareCreation:
      return Prepare(static_cast<TrackData*>(data));
    case kObjMsgEndReshape:
      return EndReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgResize:
      return Resize(static_cast<ReshapeBlock*>(data));
    case kObjMsgRotate:
      return Rotate(port, static_cast<ElementData*>(data));
    case kObjMsgRefitBounds:
      return 1;
    case kObjMsgPDF:
      return WriteArc(message, port, static_cast<ElementData*>(data));
    case kObjMsgMakePath: {
      auto* b = static_cast<PathBlock*>(data);
      if (!b || !b->record) return 0;
      b->path = ArcPath(port, b->record, b->flag != 0);
      return b->path ? 1 : 0;
    }
    case kObjMsgInvalidate:
      return Invalidate(port, data);
    default:
      return BaseObjectProc(message, port, data);
  }
}

int16_t ArcTrackProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgTrackStep) return ArcObjectProc(message, port, data);
  auto* td = static_cast<TrackData*>(data);
  if (!td) return 0;
  ObjectRecord& image = td->element;
  const int32_t dh = (td->current.h - image.origin.h) / 256, dv = (td->current.v - image.origin.v) / 256;
  const int32_t rx = std::abs(ArcHorizontalRadius(&image)) / 256, ry = std::abs(ArcVerticalRadius(&image)) / 256;
  // Each offset is weighted by the other radius, which undoes the stretch of the ellipse and gives
  // the angle ArcPointAtAngle expects. With radii 2 and 1 and the mouse 2 right and 1 up, both
  // arguments are 2 and the angle is 45 degrees, 11520.
  int32_t angle = int32_t(std::atan2(double(dh) * ry, double(-dv) * rx) * 46080 / kPi);
  // The left half comes out negative and is moved up by one turn.
  if (angle < 0) angle += kFullTurn;
  if (td->corner == 1) image.geometry.bottom = angle;
  else image.geometry.right = angle;
  // If the end is dragged back past the start, the start drops by a turn: 90 and 10 degrees become
  // -270 and 10, a sweep of 280.
  NormaliseArcAngles(&image);
  return 1;
}

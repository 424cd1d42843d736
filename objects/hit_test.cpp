/*
 * Walks an object list, asks the procedures of likely objects whether a point hits them, and
 * supplies the path test, handle drawing and turning arithmetic that answer such questions. The
 * finding loops put the point into a copy of the loop's element; HitTestObjectPath reads it back
 * and tries handles, outline and interior in that order. A path belongs to whoever asked for it
 * and is deleted after use. Record fields altered for the length of a call are put back
 * afterwards. One rotation centre is shared by the process and survives between calls.
 */
#include "objects/hit_test.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/numeric_helpers.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "objects/gdiplus_objects.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "draw/draw_overrides.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/point_list.h"
#include "platform/bytes.h"

using pwgdiplus::GraphicsPath;
using pwgdiplus::PointF;

namespace {

constexpr int32_t kNearPixels = 13;  // the pre-test margin, in LPtNearLRect
constexpr uint32_t kDocHidesPlaceholders = 0x20;
constexpr uint16_t kKindLayoutPlaceholderFirst = 100;

LPoint gRotationCentre{0, 0};

double Radians(double degrees) { return degrees * M_PI / 180.0; }

// A port without a window record counts as showing layout objects; otherwise the document's flag
// decides. When this is false FindObjectAt skips the kinds from 100 up.
bool LayoutKindsTakePart(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w) return true;
  return !(GetDocFlags(pwbytes::FromSlot<char*>(w->docRecord)) & kDocHidesPlaceholders);
}

// Only the low bit of the draw kind is read. HitTestObjectPath takes it to mean that the object's
// inside is empty.
bool NoFill(const ObjectRecord* r) {
  const auto* a = reinterpret_cast<const ObjectAttributes*>(r->attributes);
  const FillSpec spec{a->fillPattern, a->fillColor, a->fillBackColor, 0, 0, 0, 0};
  return (GetFillDrawKind(&spec, 0) & 1) != 0;
}

bool OutlineKind(uint16_t kind) {
  return kind == kKindLine || kind == kKindChartPolyline || kind == kKindArrow;
}

// These kinds are hit anywhere inside even without a fill; other unfilled objects answer on their
// outline and handles alone.
bool InteriorKind(uint16_t kind) {
  switch (kind) {
    case 13: case 14: case 15: case 34: case 49: case 52: case 75: case 76: case 100: case 101:
    case 102: case 103: case 105: case 120: case 121: case 122: case 123: case 125:
      return true;
    default:
      return false;
  }
}

// Sends the make-path message to the record's procedure, falling back on the default.
GraphicsPath* AskPath(GrafPtr port, ObjectRecord* record, int16_t flag) {
  PathBlock block{record, nullptr, flag};
  // The default runs only if the procedure answered 0 and also left no path, so a path already
  // made is never overwritten and lost.
  if (!CallProcIfValid(record->proc, kObjMsgMakePath, port, &block) && !block.path)
    MakeDefaultObjectPath(port, &block);
  return block.path;
}

// Sends the hit-test message with the record's flags altered for that one call: find mode on, the
// bits in set added, the kObjFindCleared bits off. The whole flag word is then written back, so
// flag changes made by the procedure do not last. The element's own procedure comes before the one
// named by the record.
int16_t AskHitTest(GrafPtr port, ElementData* e, uint32_t set) {
  ObjectRecord* r = e ? e->record : nullptr;
  if (!r) return 0;
  const uint32_t saved = r->flags;
  r->flags = (r->flags | kObjFindMode | set) & ~kObjFindCleared;
  const ObjectProc proc = e->proc ? e->proc : ObjectProcById(r->proc);
  const int16_t hit = CallProcIfValid(proc, kObjMsgHitTest, port, e);
  r->flags = saved;
  return hit;
}

// Handles go on the window of the port being drawn, at the truncated points of the path.
void DrawPathHandles(const GraphicsPath& path, int16_t style) {
  for (const PointF& p : path.Points())
    DrawSelectionHandle(gDrawingPort, Point{int16_t(p.Y), int16_t(p.X)}, style);
}

}  // namespace

LPoint GetRotationCentre() { return gRotationCentre; }
void SetRotationCentre(LPoint c) { gRotationCentre = c; }

// Answers the list index of the first object whose procedure accepts the point, or -1 when none
// does or the loop cannot begin. EndObjectLoop is reached after a hit as well as after a full
// walk, but not after a failed begin.
int16_t FindObjectAt(GrafPtr port, Handle list, LPoint pt) {
  const bool layout = LayoutKindsTakePart(port);
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 0, 0)) return -1;
  int16_t found = -1;
  do {
    ObjectRecord* r = loop.record();
    // In a do-while, continue jumps to the condition, so a skipped object still moves the loop on.
    if (!layout && r->kind >= kKindLayoutPlaceholderFirst) continue;
    if (!LPtNearLRect(port, &r->bounds, pt)) continue;
    // The point goes into a copy, which leaves the words of the loop's own element as they were.
    ElementData e = loop.element;
    SetElementPoint(&e, pt);
    if (CallProcIfValid(e.proc ? e.proc : ObjectProcById(r->proc), kObjMsgFindHit, port, &e)) {
      found = loop.index;
      break;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

int16_t FindSelectedHandleAt(GrafPtr port, Handle list, LPoint pt) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 0, kObjLocked)) return -1;
  int16_t found = -1;
  do {
    if (!(loop.record()->flags & kObjSelected)) continue;
    ElementData e = loop.element;
    SetElementPoint(&e, pt);
    if (HitTestHandles(port, &e)) {
      found = loop.index;
      break;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

int16_t HitTestFind(GrafPtr port, ElementData* e) { return AskHitTest(port, e, 0) > 0 ? 1 : 0; }

// Selection is forced on so that handles are tested even for a record not marked selected. Only
// answers from 3 up count: an outline (1) or interior (2) hit gives 0 here.
int16_t HitTestHandles(GrafPtr port, ElementData* e) {
  return AskHitTest(port, e, kObjSelected) > kHitInterior ? 1 : 0;
}

// The first test that succeeds decides, so a handle lying on the outline answers as a handle. An
// unfilled rectangle clicked in its middle answers 0, a filled one kHitInterior. The caller's port
// is set again on the way out.
int16_t HitTestObjectPath(GrafPtr port, ElementData* e) {
  ObjectRecord* r = e ? e->record : nullptr;
  if (!r || !port) return kHitNone;
  GrafPtr savedPort = nullptr;
  pwml_GetPort(&savedPort);
  pwml_MacSetPort(port);
  const bool noFill = NoFill(r);
  GraphicsPath* path = GetObjectPath(port, r);
  int16_t answer = kHitNone;
  if (path) {
    const LPoint lpt = ElementPoint(e);
    if (r->flags & kObjSelected) {
      Point local{};
      LPtToPt(port, lpt, &local, Point{0, 0});
      const uint8_t allSeven = (r->flags & kObjAllHandlesSeven) ? 1 : 0;
      answer = HitTestPathPoints(path, local, allSeven);
      // For curves, a miss on the drawn path's points is followed by a try at the polygon made
      // from the stored point list.
      if (!answer && (r->kind == kKindBezier || r->kind == kKindFreehand)) {
        if (Handle points = pwbytes::FromSlot<char*>(r->data)) {
          const LPoint origin = r->origin;
          GraphicsPath* polygon = MakePolygonPath(port, points, origin.v, origin.h,
                                                  r->kind == kKindBezier ? 1 : 0, r);
          if (polygon) answer = HitTestPathPoints(polygon, local, allSeven);
          delete polygon;
        }
      }
      // The corners of the object's rectangle come last. They answer 3 to 6 whatever allSeven
      // says, because HitTestBoundsHandles passes 0 for it.
      if (!answer) answer = HitTestBoundsHandles(port, r, local);
    }
    double x = 0, y = 0;
    if (!answer && (noFill || OutlineKind(r->kind))) {
      LPtToPtF(port, lpt, &x, &y, Point{0, 0});
      // A pen 3 units wide accepts points up to about a pixel and a half to either side of the
      // line.
      const pwgdiplus::Pen pen(pwgdiplus::Color(0, 0, 0), 3.0f);
      if (path->IsOutlineVisible(float(x), float(y), &pen)) answer = kHitOutline;
    }
    if (!answer && (!noFill || InteriorKind(r->kind))) {
      LPtToPtF(port, lpt, &x, &y, Point{0, 0});
      if (path->IsVisible(float(x), float(y))) answer = kHitInterior;
    }
    delete path;
  }
  pwml_MacSetPort(savedPort);
  return answer;
}

// Makes the object's path as it appears on the port, turned with the object; the caller deletes
// it. kObjPathForHit is set only while the path is made, and the old flags return afterwards.
GraphicsPath* GetObjectPath(GrafPtr port, ObjectRecord* record) {
  if (!record) return nullptr;
  const uint32_t savedFlags = record->flags;
  record->flags |= kObjPathForHit;
  GraphicsPath* path = nullptr;
  // Chart text is asked for its path with the bounds standing in for the geometry, which is
  // restored straight after.
  if (record->kind == kKindChartText) {
    const LRect geometry = record->geometry;
    record->geometry = record->bounds;
    path = AskPath(port, record, 0);
    record->geometry = geometry;
  } else {
    // The arc's make-path flag asks for its absolute path; the other kinds' 0 means absolute.
    path = AskPath(port, record, record->kind == kKindArc ? 1 : 0);
  }
  if (path) {
    // Rotation codes above 100 are degrees plus 100, so 145 is a turn of 45 degrees. The arc turns
    // about the middle of its ellipse's upper right quarter, as in PaintArc: for an ellipse 80
    // wide and 40 high at 0,0 the pivot is x 60, y 10.
    if (record->kind == kKindArc && record->rotation > 100) {
      LRect ellipse{record->origin.v, record->origin.h, record->origin.v, record->origin.h};
      const int32_t rv = std::abs(record->geometry.top), rh = std::abs(record->geometry.left);
      InsetLRect(&ellipse, -rh, -rv);
      pwgdiplus::RectF rf;
      LRectToRectF(port, &ellipse, &rf, Point{0, 0});
      pwgdiplus::Matrix m;
      const PointF pivot(rf.X + rf.Width * 3 / 4, rf.Y + rf.Height / 4);
      m.Translate(pivot.X, pivot.Y);
      m.Rotate(float(record->rotation - 100));
      m.Translate(-pivot.X, -pivot.Y);
      path->Transform(&m);
    } else {
      pwdraw::RotatePathForObject(record, path);
    }
  }
  record->flags = savedFlags;
  return path;
}

// Each path point is rounded and given a box 6 pixels square, open at its right and bottom edges.
// A point at x 10.4 rounds to 10 and takes h from 7 to 12. Where boxes overlap, the earlier point
// wins.
int16_t HitTestPathPoints(const GraphicsPath* path, Point pt, uint8_t allSeven) {
  if (!path) return kHitNone;
  const std::vector<PointF>& points = path->Points();
  for (size_t n = 0; n < points.size(); ++n) {
    const int32_t x = int32_t(points[n].X + 0.5f), y = int32_t(points[n].Y + 0.5f);
    if (pt.h >= x - 3 && pt.h < x + 3 && pt.v >= y - 3 && pt.v < y + 3)
      return allSeven ? kHitAnyHandle : int16_t(kHitFirstPoint + n);
  }
  return kHitNone;
}

int16_t HitTestBoundsHandles(GrafPtr port, ObjectRecord* record, Point pt) {
  if (!record) return kHitNone;
  const LRect geometry = record->geometry;
  // An arc keeps radii and angles in its geometry, not a rectangle, so its bounds are lent to the
  // default path maker and the geometry put back below.
  if (record->kind == kKindArc) record->geometry = record->bounds;
  PathBlock block{record, nullptr, 0};
  MakeDefaultObjectPath(port, &block);
  int16_t answer = kHitNone;
  if (block.path) {
    pwdraw::RotatePathForObject(record, block.path);
    answer = HitTestPathPoints(block.path, pt, 0);
    delete block.path;
  }
  record->geometry = geometry;
  return answer;
}

int16_t MakeDefaultObjectPath(GrafPtr port, PathBlock* block) {
  if (!block || !block->record) return 0;
  pwgdiplus::RectF rf;
  LRectToRectF(port, &block->record->geometry, &rf, Point{0, 0});
  // Width and height stay; only the position is dropped.
  if (block->flag) rf.X = rf.Y = 0;
  auto* path = new GraphicsPath(pwgdiplus::FillModeAlternate);
  path->AddRectangle(rf);
  block->path = path;
  return 1;
}

// ---- handles ----

void DrawHandleAtLPt(LPoint pt, int16_t style) {
  Point local{};
  LPtToPt(gDrawingPort, pt, &local, gDrawingOrigin);
  DrawSelectionHandle(gDrawingPort, local, style);
}

// The rectangle is read as two end points rather than an area, so it need not be normalised.
void DrawLineEndHandles(const LRect* r, int16_t style) {
  if (!r) return;
  DrawHandleAtLPt(LPoint{r->top, r->left}, style);
  DrawHandleAtLPt(LPoint{r->bottom, r->right}, style);
}

void DrawObjectHandles(const LRect* r, int16_t style, const ObjectRecord* record) {
  if (!r) return;
  const LPoint corners[4] = {{r->top, r->left}, {r->top, r->right}, {r->bottom, r->right}, {r->bottom, r->left}};
  PointF points[4];
  for (int i = 0; i < 4; ++i) {
    Point p{};
    LPtToPt(gDrawingPort, corners[i], &p, gDrawingOrigin);
    points[i] = PointF(p.h, p.v);
  }
  // The path serves only to carry the four corners through the object's rotation. Without a record
  // they stay unturned.
  GraphicsPath path;
  path.AddLines(points, 4);
  if (record) pwdraw::RotatePathForObject(record, &path);
  DrawPathHandles(path, style);
}

void DrawSegmentMidHandles(Handle segments, int32_t dv, int32_t dh, int16_t style) {
  if (!segments || !*segments) return;
  const int32_t count = pwml_GetHandleSize(segments) / int32_t(sizeof(LRect));
  for (int32_t i = 0; i < count; ++i) {
    LRect s;
    // The handle is dereferenced anew for each segment, so no pointer into its block is kept
    // across the drawing call.
    std::memcpy(&s, *segments + i * sizeof(LRect), sizeof s);
    OffsetLRect(&s, dh, dv);
    DrawHandleAtLPt(LPoint{s.top + (s.bottom - s.top) / 2, s.left + (s.right - s.left) / 2}, style);
  }
}

// Collects the wanted points first, then turns them together as one path. With everyThird only
// indices 1, 4, 7 and so on are kept. With midpoints a handle goes halfway between each kept point
// and the one before it, so four kept points give three handles.
void DrawPointHandles(Handle points, int32_t dv, int32_t dh, int16_t, int16_t everyThird,
                      int16_t midpoints, const ObjectRecord* record) {
  if (!points || !*points) return;
  int32_t count = pwml_GetHandleSize(points) / int32_t(sizeof(LPoint));
  std::vector<LPoint> all(size_t(std::max(count, 0)));
  if (count > 0) std::memcpy(all.data(), *points, all.size() * sizeof(LPoint));
  // A closed list repeats its first point at the end. Two exclusive-or handles on one spot would
  // cancel each other, so the repeat is dropped.
  if (count > 1 && EqualLPt(all.front(), all.back())) --count;
  std::vector<PointF> handles;
  bool havePrevious = false;
  LPoint previous{};
  for (int32_t i = 0; i < count; ++i) {
    if (everyThird && i % 3 != 1) continue;
    LPoint p{all[size_t(i)].v + dv, all[size_t(i)].h + dh};
    LPoint at = p;
    if (midpoints) {
      if (!havePrevious) {
        // The first kept point has no predecessor; it only starts the chain.
        havePrevious = true;
        previous = p;
        continue;
      }
      at = LPoint{previous.v + (p.v - previous.v) / 2, previous.h + (p.h - previous.h) / 2};
      previous = p;
    }
    Point local{};
    LPtToPt(gDrawingPort, at, &local, gDrawingOrigin);
    handles.emplace_back(float(local.h), float(local.v));
  }
  if (handles.empty()) return;
  GraphicsPath path;
  if (handles.size() == 1) {
    path.AddLine(handles[0].X, handles[0].Y, handles[0].X, handles[0].Y);
  } else {
    path.AddLines(handles.data(), int(handles.size()));
  }
  if (record) pwdraw::RotatePathForObject(record, &path);
  // A one-point path was made as a line onto itself: draw its handle once.
  if (handles.size() == 1) {
    const PointF p = path.Points().front();
    DrawSelectionHandle(gDrawingPort, Point{int16_t(p.Y), int16_t(p.X)}, 3);
    return;
  }
  DrawPathHandles(path, 3);
}

// ---- rotation ----

void RotateBoundsRect(const LRect* in, LRect* out, uint16_t code) {
  if (!in || !out) return;
  if (code == 2 || code == 3) {
    *out = *in;
    return;
  }
  if (code == 0 || code == 1) {
    // Half the width becomes the vertical reach and half the height the horizontal one. A
    // rectangle 0,0,20,60 (top, left, bottom, right) has its centre at v 10, h 30 and becomes
    // -20,20,40,40.
    const int32_t cv = in->top + (in->bottom - in->top) / 2, ch = in->left + (in->right - in->left) / 2;
    const int32_t hw = (in->right - in->left) / 2, hh = (in->bottom - in->top) / 2;
    *out = LRect{cv - hw, ch - hh, cv + hw, ch + hh};
    return;
  }
  *out = *in;
  RotatedRectBounds(out, int16_t(code - 100));
}

// Replaces the rectangle by the upright box round its turned corners. An unset shared centre is
// taken from the rectangle's middle and then stored, so later calls turn about that same point
// until SetRotationCentre changes it.
void RotatedRectBounds(LRect* r, int16_t angle) {
  if (!r) return;
  const double a = Radians(angle);
  const double s = SinClean(a), c = CosClean(a);
  LPoint centre = gRotationCentre;
  if (centre.v == 0 && centre.h == 0)
    centre = LPoint{r->top + (r->bottom - r->top) / 2, r->left + (r->right - r->left) / 2};
  LPoint corners[4] = {{r->top, r->left}, {r->top, r->right}, {r->bottom, r->right}, {r->bottom, r->left}};
  // The box starts inside out, so the first corner sets all four sides.
  LRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (LPoint& p : corners) {
    RotatePoint(&p, centre, s, c, 0);
    box.top = std::min(box.top, p.v);
    box.left = std::min(box.left, p.h);
    box.bottom = std::max(box.bottom, p.v);
    box.right = std::max(box.right, p.h);
  }
  *r = box;
  gRotationCentre = centre;
}

// A positive angle turns clockwise on the page. A non-zero angle replaces the sine and cosine
// passed in; with angle 0 those are used as given.
LPoint* RotatePoint(LPoint* p, LPoint c, double sine, double cosine, int16_t angle) {
  if (!p) return p;
  if (angle != 0) {
    sine = SinClean(Radians(angle));
    cosine = CosClean(Radians(angle));
  }
  // dv is measured upwards, against the page's v axis. A point 10 to the right of the centre,
  // turned 90 degrees, has dh 10 and dv 0 and ends 10 below it.
  const double dh = double(p->h) - c.h, dv = double(c.v) - p->v;
  p->h = int32_t(c.h + std::trunc(dh * cosine + dv * sine));
  p->v = int32_t(c.v - std::trunc(dv * cosine - dh * sine));
  return p;
}

void RotateLPointAbout(LPoint* p, LPoint c, double sine, double cosine, int16_t angle) {
  if (!p) return;
  if (angle != 0) {
    sine = SinClean(Radians(angle));
    cosine = CosClean(Radians(angle));
  }
  const double dh = double(p->h) - c.h, dv = double(c.v) - p->v;
  // Minus dv times minus sine is a plus, so this is the same clockwise turn as in RotatePoint.
  p->h = int32_t(c.h + std::trunc(dh * cosine - dv * -sine));
  p->v = int32_t(c.v - std::trunc(dh * -sine + dv * cosine));
}

// Only the record's own procedure is asked: with no path from it the answer is false and out is
// untouched. The default rectangle is not tried.
bool GetObjectPathBounds(GrafPtr port, ObjectRecord* record, LRect* out) {
  if (!record || !out) return false;
  PathBlock block{record, nullptr, int16_t(record->kind == kKindArc ? 1 : 0)};
  CallProcIfValid(record->proc, kObjMsgMakePath, port, &block);
  if (!block.path) return false;
  pwdraw::RotatePathForObject(record, block.path);
  pwgdiplus::RectF b;
  block.path->GetBounds(&b);
  delete block.path;
  const Rect local{int16_t(b.Y), int16_t(b.X), int16_t(b.Y + b.Height), int16_t(b.X + b.Width)};
  RectToLRect(port, &local, out);
  return true;
}

// Carries a point's offset from c over to the turned rectangle r. A zero offset lands on r's top
// right for code 0 and its bottom left for code 1. Codes 2 and 3 mirror one coordinate and leave
// the other.
void PlaceCornerAfterTurn(LPoint* p, LPoint c, const LRect* r, int16_t code) {
  if (!p || !r) return;
  const int32_t dh = p->h - c.h, dv = p->v - c.v;
  switch (code) {
    case 0:
      p->v = r->top + dh;
      p->h = r->right - dv;
      break;
    case 1:
      p->v = r->bottom - dh;
      p->h = r->left + dv;
      break;
    case 2:
      p->v = r->bottom - dv;
      break;
    case 3:
      p->h = r->right - dh;
      break;
    default:
      break;
  }
}

// Shifts newRect so that the chosen corner, seen after rotation, stays where it was for oldRect.
// Each rectangle turns about its own centre, so a change of size alone would move the corner.
int16_t KeepAnchorOnRotate(const LRect* oldRect, LRect* newRect, int16_t angle, int16_t anchor) {
  if (!oldRect || !newRect) return 0;
  auto anchorOf = [anchor](const LRect& r) {
    switch (anchor) {
      case 1: return LPoint{r.bottom, r.left};
      case 2: return LPoint{r.top, r.left};
      case 3: return LPoint{r.top, r.right};
      default: return LPoint{r.bottom, r.right};
    }
  };
  auto centreOf = [](const LRect& r) {
    return LPoint{r.top + (r.bottom - r.top) / 2, r.left + (r.right - r.left) / 2};
  };
  LPoint a = anchorOf(*oldRect), b = anchorOf(*newRect);
  RotatePoint(&a, centreOf(*oldRect), 0, 1, angle);
  RotatePoint(&b, centreOf(*newRect), 0, 1, angle);
  // Growing 0,0,100,100 to 0,0,100,200 at 90 degrees with anchor 2 puts the turned corners at v 0,
  // h 100 and v -50, h 150. The shift is 50 down and 50 left, giving 50,-50,150,150.
  OffsetLRect(newRect, a.h - b.h, a.v - b.v);
  return 1;
}

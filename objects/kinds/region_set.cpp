#include "objects/kinds/region_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "model/current_graphics.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/kinds/ps_element.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "toolbox/regions.h"

using pwbytes::FromSlot;
using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::PutU32LE;
using pwbytes::ToSlot;

namespace {

using pwkinds::AttributesOf;
using pwkinds::ElementRecord;
using pwkinds::TurnByCode;

constexpr int32_t kInvalMargin = 6144;  // 24 points
constexpr uint8_t kNoFill = 1;

// Where one polygon's points lie in the group: the byte offset of its first point and its count.
struct PolygonSpan {
  int32_t at;
  int32_t count;
};

// The group comes from documents: its size field and every list are held to the handle's size,
// and a list that does not fit ends the walk.
std::vector<PolygonSpan> GroupSpans(Handle h) {
  std::vector<PolygonSpan> out;
  if (!h || !*h) return out;
  const int64_t size = pwml_GetHandleSize(h);
  if (size < kPolygonGroupHeaderSize) return out;
  const int64_t length = std::min<int64_t>(GetI32LE(*h), size);
  const int32_t polygons = GetI16LE(*h + 4);
  int64_t at = kPolygonGroupHeaderSize;
  for (int32_t k = 0; k < polygons; ++k) {
    if (at + kPointListHeaderSize > length) break;
    const int32_t count = GetU16LE(*h + at);
    at += kPointListHeaderSize;
    if (at + int64_t(count) * kPointListPointSize > length) break;
    out.push_back(PolygonSpan{int32_t(at), count});
    at += int64_t(count) * kPointListPointSize;
  }
  return out;
}

Handle GroupOf(const ObjectRecord* r) { return r ? FromSlot<char*>(r->data) : nullptr; }

LPoint PointAt(Handle h, int32_t at) { return LPoint{GetI32LE(*h + at), GetI32LE(*h + at + 4)}; }

// Sizes the lent handle to one polygon and copies its points in; false when it cannot be sized.
bool LendPolygon(Handle group, const PolygonSpan& span, Handle lent) {
  const int32_t bytes = span.count * kPointListPointSize;
  if (pwml_GetHandleSize(lent) != bytes) {
    pwml_SetHandleSize(lent, bytes);
    if (pwml_MemError() != noErr) return false;
  }
  if (bytes > 0) std::memcpy(*lent, *group + span.at, size_t(bytes));
  return true;
}

// Every polygon's points pass through the temporary handle, are mapped there (as page points,
// the origin added) and go back into the group in place. A polygon the handle cannot be sized
// for keeps its points.
template <class Map>
void MapGroupPoints(const ObjectRecord* r, Map map) {
  Handle group = GroupOf(r);
  const std::vector<PolygonSpan> spans = GroupSpans(group);
  if (spans.empty()) return;
  const LPoint origin = r->origin;
  Handle scratch = pwml_NewHandle(kRegionSetScratchInitial);
  if (!scratch) return;
  for (const PolygonSpan& s : spans) {
    if (!LendPolygon(group, s, scratch)) continue;
    for (int32_t i = 0; i < s.count; ++i) {
      LPoint p = PointAt(scratch, 8 * i);
      p.v += origin.v;
      p.h += origin.h;
      map(&p);
      PutU32LE(*scratch + 8 * i, uint32_t(p.v - origin.v));
      PutU32LE(*scratch + 8 * i + 4, uint32_t(p.h - origin.h));
    }
    if (s.count > 0) std::memcpy(*group + s.at, *scratch, size_t(s.count) * kPointListPointSize);
  }
  pwml_DisposeHandle(scratch);
}

void MapGroup(const ObjectRecord* r, LRect from, LRect to) {
  NormalizeLRect(&from);
  NormalizeLRect(&to);
  MapGroupPoints(r, [&](LPoint* p) { MapLPt(p, &from, &to); });
}

void Invalidate(GrafPtr port, const LRect& r) {
  LRect area = r;
  InsetLRect(&area, -kInvalMargin, -kInvalMargin);
  InvalLRect(port, &area);
}

// The same area as the region, for the GDI+ road: every polygon a figure, filled alternately,
// which is where the exclusive-or of their regions lies.
pwgdiplus::GraphicsPath* RegionSetGdipPath(GrafPtr port, const ObjectRecord* r) {
  Handle group = GroupOf(r);
  const std::vector<PolygonSpan> spans = GroupSpans(group);
  auto* path = new pwgdiplus::GraphicsPath(pwgdiplus::FillModeAlternate);
  for (const PolygonSpan& s : spans) {
    if (s.count <= 0) continue;
    std::vector<pwgdiplus::PointF> pts;
    for (int32_t i = 0; i < s.count; ++i) {
      const LPoint p = PointAt(group, s.at + 8 * i);
      Point d{};
      LPtToPt(port, LPoint{p.v + r->origin.v, p.h + r->origin.h}, &d, gDrawingOrigin);
      pts.emplace_back(float(d.h), float(d.v));
    }
    path->StartFigure();
    path->AddPolygon(pts.data(), int(pts.size()));
  }
  return path;
}

// Message 45. The polygons are drawn by the polygon kind through a copy of the record lent each
// polygon's points in turn, so the record itself never stops being a region set.
int16_t DrawRegionSet(GrafPtr port, const ObjectRecord* source) {
  if (!source) return 0;
  ObjectRecord self;
  std::memcpy(&self, source, sizeof self);
  const ObjectAttributes a = AttributesOf(&self);
  RgnHandle area = nullptr, saved = nullptr;
  bool graphicsClipped = false;
  pwgdiplus::GraphicsState state = 0;
  if (a.fillPattern != kNoFill) {
    area = MakeRegionSetRgn(port, &self);
    if (area) {
      saved = SaveClipRgn();
      if (saved) pwml_SectRgn(area, saved, area);
      pwml_SetClip(area);
      // The graphics took its context's clip when it was made; the area is added to its own.
      if (gCurrentGraphics) {
        pwgdiplus::GraphicsPath* path = RegionSetGdipPath(port, &self);
        state = gCurrentGraphics->Save();
        gCurrentGraphics->SetClip(path, pwgdiplus::CombineModeIntersect);
        graphicsClipped = true;
        delete path;
      }
    }
  }
  const std::vector<PolygonSpan> spans = GroupSpans(GroupOf(&self));
  Handle lent = spans.empty() ? nullptr : pwml_NewHandle(kRegionSetScratchInitial);
  if (lent) {
    for (const PolygonSpan& s : spans) {
      if (!LendPolygon(GroupOf(&self), s, lent)) continue;
      ObjectRecord polygon;
      std::memcpy(&polygon, &self, sizeof polygon);
      polygon.kind = kKindPolygon;
      polygon.proc = ObjectProcId(PolygonObjectProc);
      polygon.data = ToSlot(lent);
      PolygonObjectProc(kObjMsgDraw, port, &polygon);
    }
    pwml_DisposeHandle(lent);
  }
  if (graphicsClipped) gCurrentGraphics->Restore(state);
  if (area) pwml_DisposeRgn(area);
  if (saved) RestoreClipRgn(saved);
  return 1;
}

void WriteRegionSetPS(GrafPtr port, void* data);

// Message 59: all polygons one path, so the paint follows the fill rule of the layer.
int16_t WriteRegionSet(GrafPtr port, ElementData* e) {
  const ObjectRecord* source = ElementRecord(e);
  if (!source) return 0;
  ObjectRecord self;
  std::memcpy(&self, source, sizeof self);
  const ObjectAttributes a = AttributesOf(&self);
  if (a.shadowOn == 1 || a.shadowOn == 2) DrawShadowCopy(port, e, WriteRegionSetPS, 0);
  PSElement el;
  ShapeInitPSElement(&el);
  ShapePSEmitComment("PolyPolygon");
  Handle group = GroupOf(&self);
  if (!group) return 1;
  pwkinds::InitElement(&el, port, &self);
  el.objectRecord = &self;
  const int16_t paint = ShapePSBeginShape(&el, 1);
  std::vector<std::vector<LPoint>> polygons;
  for (const PolygonSpan& s : GroupSpans(group)) {
    std::vector<LPoint> pts;
    for (int32_t i = 0; i < s.count; ++i) {
      const LPoint p = PointAt(group, s.at + 8 * i);
      pts.push_back(LPoint{p.v + self.origin.v, p.h + self.origin.h});
    }
    polygons.push_back(std::move(pts));
  }
  ShapePSEmit("gsave\n");
  ShapePSEmit("newpath\n");
  for (const std::vector<LPoint>& pts : polygons) {
    for (size_t i = 0; i < pts.size(); ++i) pwkinds::Op(i == 0 ? kPSMoveTo : kPSLineTo, &el, pts[i]);
    ShapePSEmit("closepath\n");
  }
  ShapePSOperator(paint, &el);
  ShapePSEmit("grestore\n");
  return 1;
}

void WriteRegionSetPS(GrafPtr port, void* data) { WriteRegionSet(port, static_cast<ElementData*>(data)); }

// Message 53: the tracked copy's points follow the tracked rectangle from the points at the start.
int16_t TrackRegionSetStep(TrackData* td) {
  if (!td) return 0;
  Handle start = FromSlot<char*>(td->dataAtStart);
  Handle now = FromSlot<char*>(td->element.data);
  const LRect from = td->recordAtStart.geometry, to = td->trackedRect;
  td->element.geometry = to;
  if (!start || !now || start == now || pwml_GetHandleSize(start) != pwml_GetHandleSize(now)) return 1;
  pwml_BlockMove(*start, *now, pwml_GetHandleSize(start));
  MapGroup(&td->element, from, to);
  return 1;
}

int16_t BeginRegionSetReshape(GrafPtr port, ReshapeBlock* b) {
  const int16_t result = BaseObjectProc(kObjMsgBeginReshape, port, b);
  if (b && b->track) {
    auto* td = static_cast<TrackData*>(b->track);
    td->trackedRect = td->previousRect;
  }
  return result;
}

int16_t EndRegionSetReshape(GrafPtr port, ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  Invalidate(port, r->bounds);
  MapGroup(r, r->bounds, td->element.geometry);
  r = ObjectRecordAt(b->list, b->index);
  ComputeRegionSetBounds(r);
  Invalidate(port, r->bounds);
  return 1;
}

int16_t ResizeRegionSet(ReshapeBlock* b) {
  if (!b || !b->track || !b->list) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  MapGroup(r, td->previousRect, td->trackedRect);
  r = ObjectRecordAt(b->list, b->index);
  ComputeRegionSetBounds(r);
  r->geometry = r->bounds;
  return 1;
}

// Quarter turns and flips move every point; the origin is folded into them.
int16_t RotateRegionSet(GrafPtr port, ElementData* e) {
  ObjectRecord* r = ElementRecord(e);
  if (!r) return 0;
  // A record of the list is found anew after the points' scratch handle, which may move the list.
  const bool inList = e->list && r == ObjectRecordAt(e->list, e->index);
  auto again = [&] { return inList ? ObjectRecordAt(e->list, e->index) : ElementRecord(e); };
  const int16_t code = e->word;
  if (code < 0 || code > 3) return BaseObjectProc(kObjMsgRotate, port, e);
  const LRect ref{e->words[3], e->words[4], e->words[5], e->words[6]};
  Invalidate(port, r->bounds);
  MapGroupPoints(r, [&](LPoint* p) { *p = TurnByCode(*p, ref, code); });
  r = again();
  if (!r) return 0;
  // The points now hold the origin; moving it to zero keeps them where they are.
  const LPoint origin = r->origin;
  r->origin = LPoint{0, 0};
  Handle group = GroupOf(r);
  for (const PolygonSpan& s : GroupSpans(group))
    for (int32_t i = 0; i < s.count; ++i) {
      const LPoint p = PointAt(group, s.at + 8 * i);
      PutU32LE(*group + s.at + 8 * i, uint32_t(p.v + origin.v));
      PutU32LE(*group + s.at + 8 * i + 4, uint32_t(p.h + origin.h));
    }
  ComputeRegionSetBounds(r);
  Invalidate(port, r->bounds);
  return 1;
}

int16_t RefitRegionSet(GrafPtr port, ObjectRecord* r) {
  if (!r) return 0;
  const LRect before = r->bounds;
  BaseObjectProc(kObjMsgRefitBounds, port, r);
  MapGroup(r, before, r->bounds);
  ComputeRegionSetBounds(r);
  r->geometry = r->bounds;
  return 1;
}

}  // namespace

RgnHandle MakePolygonRgn(GrafPtr port, Handle points, int32_t originV, int32_t originH) {
  if (!points || !*points) return nullptr;
  const int32_t n = int32_t(pwml_GetHandleSize(points) / kPointListPointSize);
  if (n <= 0) return nullptr;
  RgnHandle rgn = pwml_NewRgn();
  if (!rgn) return nullptr;
  auto device = [&](int32_t i) {
    const LPoint p = PointAt(points, 8 * i);
    Point d{};
    LPtToPt(port, LPoint{p.v + originV, p.h + originH}, &d, gDrawingOrigin);
    return d;
  };
  pwml_OpenRgn();
  const Point first = device(0);
  pwml_MoveTo(first.h, first.v);
  for (int32_t i = 1; i < n; ++i) {
    const Point d = device(i);
    pwml_MacLineTo(d.h, d.v);
  }
  pwml_MacLineTo(first.h, first.v);
  pwml_CloseRgn(rgn);
  return rgn;
}

RgnHandle MakeRegionSetRgn(GrafPtr port, const ObjectRecord* record) {
  Handle group = GroupOf(record);
  // The record may lie in a list that the allocations below move.
  const LPoint origin = record->origin;
  const std::vector<PolygonSpan> spans = GroupSpans(group);
  if (spans.empty()) return nullptr;
  Handle points = pwml_NewHandle(kRegionSetScratchInitial);
  if (!points) return nullptr;
  GrafPtr before = nullptr;
  pwml_GetPort(&before);
  if (port && port != before) pwml_MacSetPort(port);
  RgnHandle result = nullptr;
  for (const PolygonSpan& s : spans) {
    if (!LendPolygon(group, s, points)) continue;
    RgnHandle one = MakePolygonRgn(port, points, origin.v, origin.h);
    if (!one) continue;
    if (!result) {
      result = one;
      continue;
    }
    pwml_MacXorRgn(result, one, result);
    pwml_DisposeRgn(one);
  }
  if (port && port != before && before) pwml_MacSetPort(before);
  pwml_DisposeHandle(points);
  return result;
}

void ComputeRegionSetBounds(ObjectRecord* record) {
  Handle group = GroupOf(record);
  bool seeded = false;
  LRect box{};
  for (const PolygonSpan& s : GroupSpans(group))
    for (int32_t i = 0; i < s.count; ++i) {
      const LPoint p = PointAt(group, s.at + 8 * i);
      if (!seeded) {
        box = LRect{p.v - 1, p.h - 1, p.v, p.h};
        seeded = true;
      }
      box.top = std::min(box.top, p.v);
      box.left = std::min(box.left, p.h);
      box.bottom = std::max(box.bottom, p.v);
      box.right = std::max(box.right, p.h);
    }
  if (!seeded) return;
  OffsetLRect(&box, record->origin.h, record->origin.v);
  NormalizeLRect(&box);
  record->geometry = box;
  record->bounds = box;
}

void ComputeRegionSetBounds(Handle objectList, int16_t index) {
  if (ObjectRecord* r = ObjectRecordAt(objectList, index)) ComputeRegionSetBounds(r);
}

int16_t RegionSetObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return DrawRegionSet(port, static_cast<ObjectRecord*>(data));
    case kObjMsgTrackStep:
      return TrackRegionSetStep(static_cast<TrackData*>(data));
    case kObjMsgPostScript:
      return WriteRegionSet(port, static_cast<ElementData*>(data));
    case kObjMsgBeginReshape:
      return BeginRegionSetReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgEndReshape:
      return EndRegionSetReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgResize:
      return ResizeRegionSet(static_cast<ReshapeBlock*>(data));
    case kObjMsgRotate:
      return RotateRegionSet(port, static_cast<ElementData*>(data));
    case kObjMsgRefitBounds:
      return RefitRegionSet(port, static_cast<ObjectRecord*>(data));
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}

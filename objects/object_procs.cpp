/*
 * Handles the messages that drive page objects: a kind's procedure takes a message number and a
 * data block, and whatever it leaves to the default lands in BaseObjectProc, which moves, resizes,
 * turns, hit-tests, invalidates and deletes a plain object. Records hold procedures as registry
 * ids, so a send goes through ObjectProcById and CallProcIfValid, where 0 means that nothing was
 * done. The group kind sits on the same scheme and passes most messages on to its member list,
 * then takes its members' union as its own box. A table pairs kind codes with procedures; its live
 * copy is filled on first use and can be changed by registration. Handlers may move a list's
 * memory, so code here looks a record up again by list and index after sending.
 */
#include "objects/object_procs.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "core/alerts.h"
#include "core/bridges.h"
#include "core/font_list.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/gdiplus_objects.h"
#include "draw/gdiplus_paths.h"
#include "draw/lock_image.h"
#include "draw/page_coords.h"
#include "objects/canvas_win_services.h"
#include "core/window_record.h"
#include "objects/hit_test.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/epsf.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/metafile_object.h"
#include "objects/kinds/ole_object.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/placed_pdf.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/kinds/region_set.h"
#include "objects/kinds/shape_services.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_moves.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "objects/track_step.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"

using namespace pwbytes;

namespace {

// Page units run 256 to the point: 24 * 256 = 6144. The margin goes on all four sides of a box
// before it is invalidated.
constexpr int32_t kInvalMargin = 6144;  // 24 points

// When on, ProcFromCode stops in the debugger for a code that the kind table lacks.
bool gDebugChecks = false;

// One row of the kind table. The rows are constant: a later registration changes the slot in
// gProcs, not builtIn. A nameId of 0 reads the same as the answer for an unknown kind.
struct KindEntry {
  int16_t kind;
  ObjectProc builtIn;
  int16_t nameId;
};

// Kinds with a procedure slot; nil until the kind's subsystem registers it.
constexpr KindEntry kKinds[] = {
    {1, nullptr, 0},      {2, BezierObjectProc, 2697},   {3, LineObjectProc, 2695},  {4, OvalObjectProc, 2701},
    {5, RectObjectProc, 2693}, {6, ArcObjectProc, 2699}, {7, RoundRectObjectProc, 2694},  {8, PolylineObjectProc, 0},
    {9, PolygonObjectProc, 2698},   {10, nullptr, 0},     {11, nullptr, 0},     {13, PictureObjectProc, 2705},
    {14, EPSFObjectProc, 2707},  {16, GroupObjectProc, 2708}, {17, nullptr, 0}, {18, nullptr, 0},
    {24, nullptr, 0},     {25, nullptr, 0},     {26, nullptr, 0},     {29, ArrowObjectProc, 2696},
    {30, nullptr, 0},     {31, SymbolObjectProc, 0}, {34, TextElementProc, 2702}, {35, nullptr, 0},
    {41, EmptyChartObjectProc, 2721}, {42, EmptyChartObjectProc, 2721}, {48, RegionSetObjectProc, 0},
    {49, nullptr, 2702},  {50, nullptr, 0},     {51, EmptyChartObjectProc, 0}, {52, OLEObjectProc, 2722},
    {53, SymbolSeriesObjectProc, 0}, {54, PictureObjectProc, 2704},  {55, MetafileObjectProc, 0},  {75, PDFObjectProc, 2709},  {76, MetafileObjectProc, 2706},
    {77, nullptr, 0},     {78, nullptr, 0},     {79, GdiplusImageObjectProc, 2703}, {100, nullptr, 2716}, {101, nullptr, 2717},
    {102, nullptr, 2718}, {103, nullptr, 2719}, {104, nullptr, 2719}, {105, nullptr, 2720},
    {120, nullptr, 2711}, {121, nullptr, 2712}, {122, nullptr, 2713}, {123, nullptr, 2714},
    {124, nullptr, 2714}, {125, nullptr, 2715},
};
// Sizes gProcs as well, so the index of a row in kKinds is also the index of its live slot.
constexpr size_t kKindCount = std::size(kKinds);

// Kinds without a procedure that still have a display name.
constexpr KindEntry kNamedOnly[] = {{39, nullptr, 2700}, {43, nullptr, 2703},
                                    {255, nullptr, 2829}};

// The procedures in force, parallel to kKinds. Valid only after EnsureProcs, which each reader and
// writer here calls first.
ObjectProc gProcs[kKindCount];
bool gProcsReady = false;

// Fills the live slots from the built-in column once. Running the copy again would wipe out
// registered procedures, hence the flag.
void EnsureProcs() {
  if (gProcsReady) return;
  for (size_t i = 0; i < kKindCount; ++i) gProcs[i] = kKinds[i].builtIn;
  gProcsReady = true;
}

// Index of the kind's row, good for kKinds and gProcs alike, or -1. Kind 12 has no row, and
// neither do the kinds of kNamedOnly, such as 39.
int FindKind(int16_t kind) {
  for (size_t i = 0; i < kKindCount; ++i)
    if (kKinds[i].kind == kind) return int(i);
  return -1;
}

// Goes by list and index and not by the element's record pointer, which may be stale once the list
// has moved.
ObjectRecord* RecordOfElement(ElementData* e) {
  if (!e || !e->list || e->index < 0) return nullptr;
  return ObjectRecordAt(e->list, e->index);
}

void GrowLRect(LRect* r, int32_t d) {
  r->top -= d;
  r->left -= d;
  r->bottom += d;
  r->right += d;
}

// Codes above 100 carry an angle: 145 is 45 degrees. Codes up to 100 give 0, among them the
// quarter turns 0 and 1, which RotateObject works into the geometry itself.
double RotationDegrees(uint16_t code) { return code > 100 ? double(code - 100) : 0.0; }

// The box of a rectangle turned by degrees about its centre (page units or pixels alike).
template <class T>
void RotatedBox(T top, T left, T bottom, T right, double degrees, double out[4]) {
  // Turns the four corners and keeps their extremes, written to out as top, left, bottom, right. A
  // box 0, 0, 10, 20 turned by 90 degrees has its centre at v 5, h 10 and comes out as about -5,
  // 5, 15, 15. As v grows downwards, a positive angle turns clockwise on the page.
  const double cy = (double(top) + bottom) / 2, cx = (double(left) + right) / 2;
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  const double xs[4] = {double(left), double(right), double(right), double(left)};
  const double ys[4] = {double(top), double(top), double(bottom), double(bottom)};
  out[0] = out[1] = 1e300;
  out[2] = out[3] = -1e300;
  for (int i = 0; i < 4; ++i) {
    const double x = cx + (xs[i] - cx) * c - (ys[i] - cy) * s;
    const double y = cy + (xs[i] - cx) * s + (ys[i] - cy) * c;
    out[0] = std::min(out[0], y);
    out[1] = std::min(out[1], x);
    out[2] = std::max(out[2], y);
    out[3] = std::max(out[3], x);
  }
}

// Message 132: the page rectangle as port pixels, turned, grown by 5 pixels, clipped at 0.
int16_t InvalidateArea(GrafPtr port, const LRect& area, uint16_t rotation) {
  // The steps run in this order because the turn needs a box with some extent and the 5 pixel
  // margin must lie outside the turned box.
  if (!port) return 0;
  Rect r{};
  LRectToRect(port, &area, &r, Point{0, 0});
  // A level or upright line can round to no height or no width in pixels, and an empty rectangle
  // would redraw nothing. A line at v 100 becomes 98 to 102 here, and 93 to 107 with the margin
  // below.
  if (r.right == r.left || r.bottom == r.top) {
    r.top -= 2;
    r.left -= 2;
    r.bottom += 2;
    r.right += 2;
  }
  const double degrees = RotationDegrees(rotation);
  if (degrees != 0.0) {
    double box[4];
    RotatedBox(r.top, r.left, r.bottom, r.right, degrees, box);
    // Rounding outwards, down for top and left and up for bottom and right, keeps the pixel box
    // from cutting into the turned one.
    r = Rect{int16_t(std::floor(box[0])), int16_t(std::floor(box[1])), int16_t(std::ceil(box[2])),
             int16_t(std::ceil(box[3]))};
  }
  r.top = int16_t(std::max(0, r.top - 5));
  r.left = int16_t(std::max(0, r.left - 5));
  r.bottom = int16_t(std::max(0, r.bottom + 5));
  r.right = int16_t(std::max(0, r.right + 5));
  InvalCanvasRect(port, &r);
  return 1;
}

// Gives the object's own procedure the first chance. An id without a procedure also answers 0, so
// such a record still gets the default invalidation.
int16_t SendInvalidate(GrafPtr port, ObjectRecord* record, const LRect& area) {
  InvalidateBlock block{record, area};
  const int16_t r = CallProcIfValid(record->proc, kObjMsgInvalidate, port, &block);
  return r ? r : BaseObjectProc(kObjMsgInvalidate, port, &block);
}

// Frees what the record owns: its data, as an object list or a plain handle depending on the flag,
// and its attached list. The link slot is touched only when the flag says that it holds a list.
void DisposeOwnedData(GrafPtr port, ObjectRecord* r) {
  Handle data = FromSlot<char*>(r->data);
  Handle attached = (r->flags & kObjAttachedList) ? FromSlot<char*>(r->link) : nullptr;
  const bool subList = (r->flags & kObjHasSubList) != 0;
  // The slots are cleared before anything is disposed, so the record never names a freed handle;
  // after the first disposal r is not used again.
  r->data = 0;
  if (attached) r->link = 0;
  if (data) {
    if (subList) DisposeObjectList(data, port); else DisposeHandleChecked(data);
  }
  if (attached) DisposeObjectList(attached, port);
}

int16_t DeleteObject(GrafPtr port, ElementData* e, bool invalidate) {
  ObjectRecord* r = RecordOfElement(e);
  if (!r || r->kind == kKindFreeSlot) return 0;
  // Everything needed after the record is freed is copied out now, since r no longer describes the
  // object once FreeObjectRecord has run.
  const uint32_t flags = r->flags;
  const LRect bounds = r->bounds;
  const uint16_t rotation = r->rotation;
  const int16_t index = e->index;
  Handle list = e->list;
  DisposeOwnedData(port, r);
  FreeObjectRecord(list, index);
  // Objects flagged as outside the chain or as already being deleted ask for no redraw.
  if (invalidate && !(flags & (kObjOutsideChain | kObjBeingDeleted))) {
    LRect area = bounds;
    if (rotation > 100) {
      double box[4];
      RotatedBox(bounds.top, bounds.left, bounds.bottom, bounds.right, RotationDegrees(rotation), box);
      area = LRect{int32_t(std::floor(box[0])), int32_t(std::floor(box[1])), int32_t(std::ceil(box[2])),
                   int32_t(std::ceil(box[3]))};
    }
    GrowLRect(&area, kInvalMargin);
    // The record is gone, so its procedure cannot be asked. The area was already turned above in
    // page units, hence the rotation of 0: passing the code again would turn it twice.
    InvalidateArea(port, area, 0);
  }
  return 1;
}

// The record a reshape block names, nil for a missing block, list or index.
ObjectRecord* ReshapeTarget(ReshapeBlock* b, TrackData** td) {
  // The track pointer is handed out once the block itself is in order, even when the lookup then
  // finds no record, so callers must test the returned record and not the track.
  if (!b || !b->track || !b->list || b->index < 0) return nullptr;
  *td = static_cast<TrackData*>(b->track);
  return ObjectRecordAt(b->list, b->index);
}

// Shifts bounds, geometry and origin by the way from the track's anchor to its current point: from
// v 1000 to v 1256 moves the object down by 256 units, one point. The track is only read, so a
// group can use one track for all its members. Nothing is invalidated here.
int16_t MoveObjectByStep(ReshapeBlock* b) {
  TrackData* td = nullptr;
  ObjectRecord* r = ReshapeTarget(b, &td);
  if (!r) return 0;
  const LPoint cur = td->current, anc = td->anchor;
  const int32_t dv = cur.v - anc.v, dh = cur.h - anc.h;
  LRect bounds = r->bounds, geometry = r->geometry;
  LPoint origin = r->origin;
  OffsetLRect(&bounds, dh, dv);
  OffsetLRect(&geometry, dh, dv);
  origin.v += dv;
  origin.h += dh;
  r->bounds = bounds;
  r->geometry = geometry;
  r->origin = origin;
  return 1;
}

}  // namespace

// Changes the bounds only; the geometry is left to the caller. With a track from 0..100 to 0..200,
// an edge at 10 goes to 20.
void MapBoundsToTrack(ObjectRecord* r, const TrackData* td) {
  const LRect from = td->previousRect;
  LRect to = td->trackedRect;
  // A drag past the opposite edge leaves the tracked rectangle with its edges reversed; putting
  // them in order keeps the mapped bounds from coming out mirrored.
  NormalizeLRect(&to);
  LRect bounds = r->bounds;
  MapLRect(&bounds, &from, &to);
  r->bounds = bounds;
}

namespace {

// The geometry becomes a copy of the mapped bounds, so any direction held in the order of its
// corners is not kept.
int16_t ResizeObjectToTrack(ReshapeBlock* b) {
  TrackData* td = nullptr;
  ObjectRecord* r = ReshapeTarget(b, &td);
  if (!r) return 0;
  MapBoundsToTrack(r, td);
  r->geometry = r->bounds;
  return 1;
}

// The caller keeps the record's list locked: the pointer is its own.
int16_t RefitObjectBounds(GrafPtr port, ObjectRecord* r) {
  // Snaps the two corners of the geometry one by one, so the size may change along with the place.
  // The geometry keeps its corner order, while the bounds are put in order.
  if (!r) return 0;
  LRect area = r->bounds;
  GrowLRect(&area, kInvalMargin);
  // Sent while the record still has its old rectangles, so that the place the object leaves is
  // redrawn too.
  SendInvalidate(port, r, area);
  const LRect g = r->geometry;
  LPoint a{g.top, g.left}, z{g.bottom, g.right};
  SnapPointToGrid(port, &a);
  SnapPointToGrid(port, &z);
  const LRect snapped{a.v, a.h, z.v, z.h};
  LRect bounds = snapped;
  NormalizeLRect(&bounds);
  r->geometry = snapped;
  r->bounds = bounds;
  area = bounds;
  GrowLRect(&area, kInvalMargin);
  SendInvalidate(port, r, area);
  return 1;
}

// Fills the tracking record from the object before a reshape. The data copy may move blocks, so
// the record is looked up again afterwards. Rotated objects' dragged corner is not worked out yet.
int16_t BeginReshapeDefault(ReshapeBlock* b) {
  TrackData* td = nullptr;
  ObjectRecord* r = ReshapeTarget(b, &td);
  if (!r) return 0;
  // A copy by value, because CopyHandle below may move the list and leave r pointing at old
  // memory.
  const ObjectRecord copy = *r;
  td->recordAtStart = copy;
  td->element.proc = copy.proc;
  td->element.geometry = copy.geometry;
  td->element.bounds = copy.bounds;
  td->element.origin = copy.origin;
  td->element.data2 = copy.data2;
  td->element.elementId = copy.elementId;
  td->element.chartId = copy.chartId;
  td->element.chartPart = copy.chartPart;
  td->element.rotation = copy.rotation;
  for (int i = 0; i < 5; ++i) td->element.extra[i] = copy.extra[i];
  // Only these two attribute bytes are carried over; the element's other attribute bytes stay as
  // they were.
  std::memcpy(td->element.attributes + 16, copy.attributes + 16, 2);
  td->element.kind = copy.kind;
  // For the other objects the element gets its own copy of the data, and dataAtStart keeps the
  // record's handle. That pair lets RescaleDefault tell whether there is a copy to free. An object
  // without data leaves both at 0.
  if (copy.kind != 15 && !(copy.flags & 0x10u)) {
    Handle own = pwbytes::FromSlot<char*>(copy.data);
    Handle dup = own ? CopyHandle(own) : nullptr;
    td->element.data = pwbytes::ToSlot(dup);
    td->dataAtStart = copy.data;
  }
  return 1;
}

// Writes the reshaped geometry back; the object takes it as its bounds.
int16_t EndReshapeDefault(GrafPtr port, ReshapeBlock* b) {
  TrackData* td = nullptr;
  ObjectRecord* r = ReshapeTarget(b, &td);
  // Rotated objects keep their dragged corner in place, which is not built yet: left unchanged.
  if (!r || r->rotation > 3) return 0;
  // Only the rectangle is taken from the tracked element. Its copy of the data is neither stored
  // in the record nor freed here.
  LRect g = td->element.geometry;
  NormalizeLRect(&g);
  // The old area has to be worked out before the record's bounds are overwritten.
  LRect old = r->bounds;
  GrowLRect(&old, kInvalMargin);
  r->geometry = g;
  r->bounds = g;
  SendInvalidate(port, r, old);
  // The object's procedure has just run and may have moved the list. If the record is gone, the
  // reshape itself was already written, hence the 1.
  r = ObjectRecordAt(b->list, b->index);
  if (!r) return 1;
  LRect area = g;
  GrowLRect(&area, kInvalMargin);
  SendInvalidate(port, r, area);
  return 1;
}

// Unrotated elements take the tracked rectangle, constrained when the drag asks for it.
int16_t TrackStepDefault(TrackData* td) {
  if (!td) return 0;
  // A turned element gets 0 and keeps its geometry as it was before the step.
  if (td->element.rotation > 100) return 0;
  // The square constraint outranks the proportional one when both are set.
  if (td->square) ConstrainTrackToSquare(td);
  else if (td->proportional) ConstrainTrackToProportion(td);
  else td->element.geometry = td->trackedRect;
  return 1;
}

// Starts the new element on the track's previous rectangle and gives it the corner size whatever
// its kind.
int16_t PrepareCreationDefault(TrackData* td) {
  if (!td) return 0;
  td->element.geometry = td->previousRect;
  auto* a = reinterpret_cast<ObjectAttributes*>(td->element.attributes);
  a->cornerSize = 8192;
  return 1;
}

// A new record at the tail of the port's list from the tracked element, selected; 1 + its index.
int16_t CreateFromTrackDefault(GrafPtr port, TrackData* td) {
  // Only kind, procedure, origin, data and geometry come from the tracked element; the remaining
  // fields stay as ObjectRecordAlloc left them.
  Handle list = GetPortObjectList(port);
  if (!td || !list) return 0;
  const int16_t i = ObjectRecordAlloc(port, list);
  if (i < 0) return 0;
  ObjectRecord* r = ObjectRecordAt(list, i);
  const ObjectRecord& e = td->element;
  r->kind = e.kind;
  r->proc = e.proc;
  r->origin = e.origin;
  // The record takes over the element's data handle without copying it. Both slots now name one
  // handle, so it must be freed through the record alone.
  r->data = e.data;
  const LRect g = e.geometry;
  LRect bounds = g;
  NormalizeLRect(&bounds);
  r->geometry = g;
  r->bounds = bounds;
  r->flags = (r->flags | kObjSelected) & ~kObjNotCreated;
  LRect area = bounds;
  GrowLRect(&area, kInvalMargin);
  SendInvalidate(port, r, area);
  // One more than the index, so that the object at index 0 answers 1 and 0 stays free for failure.
  return int16_t(i + 1);
}

// The object's geometry scaled by 72 / resolution through a begin and an end of a reshape.
int16_t RescaleDefault(GrafPtr port, ReshapeBlock* b) {
  TrackData* td = nullptr;
  if (!ReshapeTarget(b, &td)) return 0;
  // In this message the click's v carries the resolution and is no coordinate. Zero or less is
  // refused, which also keeps the division below valid.
  const int32_t resolution = b->click.v;
  if (resolution <= 0) return 0;
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  // The kind's own begin handler goes first; the default fills the track only when that one
  // answers 0.
  if (CallProcIfValid(r->proc, kObjMsgBeginReshape, port, b) == 0) BeginReshapeDefault(b);
  const LRect from = td->element.geometry;
  // At resolution 144 an edge at 5120 goes to 2560. The product is taken in 64 bits because 72
  // times a page coordinate can pass the 32-bit range, as 40,000,000 * 72 does. The division drops
  // the fraction.
  auto scale = [resolution](int32_t x) { return int32_t(int64_t(x) * 72 / resolution); };
  const LRect to{scale(from.top), scale(from.left), scale(from.bottom), scale(from.right)};
  // Both rectangles are set as a drag would leave them, for end handlers that map through the
  // track and not from the element's geometry.
  td->previousRect = from;
  td->trackedRect = to;
  td->element.geometry = to;
  r = ObjectRecordAt(b->list, b->index);
  if (r && CallProcIfValid(r->proc, kObjMsgEndReshape, port, b) == 0) EndReshapeDefault(port, b);
  // The element's copy of the data is this caller's.
  Handle copy = FromSlot<char*>(td->element.data);
  // The slot is cleared first so that the track does not keep naming a handle that is about to be
  // freed.
  td->element.data = 0;
  if (copy && td->dataAtStart) DisposeHandleChecked(copy);
  return 1;
}

// Runs the object's hit test in find mode and reduces the answer to 1 or 0; a negative answer
// counts as a miss.
int16_t FindHit(GrafPtr port, ElementData* e) {
  ObjectRecord* r = e ? e->record : nullptr;
  if (!r) return 0;
  // The find flags are lent for one call. Restoring the whole word also drops any other flag
  // change the handler makes on this record.
  const uint32_t saved = r->flags;
  r->flags = (r->flags | kObjFindMode) & ~kObjFindCleared;
  const ObjectProc proc = e->proc ? e->proc : ObjectProcById(r->proc);
  const int16_t hit = CallProcIfValid(proc, kObjMsgHitTest, port, e);
  r->flags = saved;
  return hit > 0 ? 1 : 0;
}

// Turns p about centre by the rotate message's code (see RotateObject).
LPoint TurnPoint(LPoint p, double cy, double cx, uint16_t code) {
  // Code 1 is a quarter turn clockwise on the page, code 0 one anticlockwise. About a centre of 0,
  // 0 the point v 0, h 10 goes to v 10, h 0 with code 1 and to v -10, h 0 with code 0. Other codes
  // return the point unchanged.
  const double dy = p.v - cy, dx = p.h - cx;
  if (code == 1) return LPoint{int32_t(std::lround(cy + dx)), int32_t(std::lround(cx - dy))};
  if (code == 0) return LPoint{int32_t(std::lround(cy - dx)), int32_t(std::lround(cx + dy))};
  return p;
}

// Takes the rotation code from the block's word and the rectangle to turn about from words 3 to 6,
// in the order top, left, bottom, right.
int16_t RotateObject(GrafPtr port, ElementData* e) {
  ObjectRecord* r = e ? e->record : nullptr;
  if (!r) return 0;
  // Must come before the new code is stored: the default invalidation reads the record's rotation,
  // and the old area has to be worked out with the old angle.
  SendInvalidate(port, r, r->bounds);
  const uint16_t code = uint16_t(e->word);
  r->rotation = code;
  LRect ref{e->words[3], e->words[4], e->words[5], e->words[6]};
  const double cy = (double(ref.top) + ref.bottom) / 2, cx = (double(ref.left) + ref.right) / 2;
  // Codes 2 and 3 match neither branch: the code is stored and the position stays.
  if (code <= 1) {
    // A quarter turn about the reference's centre swaps its width and height.
    const LPoint a = TurnPoint(LPoint{r->geometry.top, r->geometry.left}, cy, cx, code);
    const LPoint b = TurnPoint(LPoint{r->geometry.bottom, r->geometry.right}, cy, cx, code);
    r->geometry = LRect{a.v, a.h, b.v, b.h};
    const LPoint ra = TurnPoint(LPoint{ref.top, ref.left}, cy, cx, code);
    const LPoint rb = TurnPoint(LPoint{ref.bottom, ref.right}, cy, cx, code);
    ref = LRect{ra.v, ra.h, rb.v, rb.h};
  } else if (code > 3) {
    // The object turns itself by its code when drawn; its centre goes round the reference's.
    const double a = RotationDegrees(code) * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double gy = (double(r->geometry.top) + r->geometry.bottom) / 2;
    const double gx = (double(r->geometry.left) + r->geometry.right) / 2;
    // Only the centre travels, and the size stays. With code 190, a reference centre of 0, 0 and
    // an object centre at v 0, h 10, the new centre is v 10, h 0, so the geometry shifts by 10
    // down and 10 to the left.
    const double ny = cy + (gx - cx) * s + (gy - cy) * c, nx = cx + (gx - cx) * c - (gy - cy) * s;
    const int32_t dv = int32_t(std::lround(ny - gy)), dh = int32_t(std::lround(nx - gx));
    r->geometry = LRect{r->geometry.top + dv, r->geometry.left + dh, r->geometry.bottom + dv,
                        r->geometry.right + dh};
  }
  // A quarter turn leaves the corners out of order: 0, 0, 10, 20 turned about its own centre with
  // code 1 gives -5, 15, 15, 5, which becomes -5, 5, 15, 15 here.
  NormalizeLRect(&ref);
  // The block comes back holding the turned reference, so a caller that sends the same message to
  // several objects must give each a fresh copy, as RotateGroup does.
  e->words[3] = ref.top;
  e->words[4] = ref.left;
  e->words[5] = ref.bottom;
  e->words[6] = ref.right;
  NormalizeLRect(&r->geometry);
  r->bounds = r->geometry;
  SendInvalidate(port, r, r->bounds);
  return 1;
}

int16_t HiliteObject(GrafPtr port, ElementData* e) {
  ObjectRecord* r = e ? e->record : nullptr;
  if (!r) return 0;
  const ObjectListHeader* h = ObjectListHeaderOf(e->list);
  // The unhilite case of BaseObjectProc makes the same test to decide about the lock marker. The
  // two have to agree, or a marker drawn here would not be taken away.
  if (h && h->hasStores == 1) {
    DrawObjectHandles(&r->geometry, 3, r);
  } else {
    DrawObjectHandles(&r->geometry, 1, r);
    if (r->flags & kObjLocked) DrawLockMarker(port, &r->geometry, 0);
  }
  return 1;
}

// Message 131: the path's outline in exclusive-or on the drawing's device context.
int16_t XorOutline(GrafPtr port, ObjectRecord* r) {
  if (!r || !port) return 0;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w || !w->currentDC) return 0;
  PathBlock block{r, nullptr, 0};
  // The default path is built only when the kind's handler answers 0 and left no path. A handler
  // that answers otherwise without giving a path ends the drawing on the next line.
  if (!CallProcIfValid(r->proc, kObjMsgMakePath, port, &block) && !block.path) MakeDefaultObjectPath(port, &block);
  if (!block.path) return 0;
  // Only codes above 100 need the path turned; quarter turns are already part of the geometry. The
  // turn is made about the pixel rectangle.
  if (r->rotation > 100) {
    pwgdiplus::RectF rf;
    LRectToRectF(port, &r->geometry, &rf, Point{0, 0});
    pwdraw::RotatePathForObject(rf, r->rotation, block.path);
  }
  // As the outline is drawn in exclusive-or, an equal second call removes it. The pen is freed
  // with ::DeleteObject because the plain name means the object deletion of this namespace.
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  pwdraw::DrawPathXor(HDC(w->currentDC), block.path, pen, 1);
  ::DeleteObject(pen);
  // The path belongs to this function whichever handler built it.
  delete block.path;
  return 1;
}

}  // namespace

// The form in which a record stores its procedure; a nil procedure becomes 0, which ObjectProcById
// turns back into nil.
uint32_t ObjectProcId(ObjectProc proc) { return proc ? pwregistry::ProcedureIdOf(proc) : 0; }

ObjectProc ObjectProcById(uint32_t id) {
  // Neither an empty slot nor the freed fill names a procedure, so the registry is not asked about
  // them.
  if (id == 0 || id == kFreedProcFill) return nullptr;
  return pwregistry::ProcedureByIdAs<int16_t(int16_t, GrafPtr, void*)>(id);
}

// A procedure that cannot be called answers 0, just like one that does not handle the message, so
// a caller's fallback covers both cases.
int16_t CallProcIfValid(ObjectProc proc, int16_t message, GrafPtr port, void* data) {
  if (!proc || reinterpret_cast<uintptr_t>(proc) == kFreedProcFill) return 0;
  return proc(message, port, data);
}

int16_t CallProcIfValid(uint32_t procId, int16_t message, GrafPtr port, void* data) {
  return CallProcIfValid(ObjectProcById(procId), message, port, data);
}

// The message alone decides what data points to, and the casts are unchecked: an element for hits,
// highlighting, deleting and turning, a reshape block for moving and resizing, a bare record for
// outline and refit. A sender that passes the wrong block has its memory misread.
int16_t BaseObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgFindHit:
      return FindHit(port, static_cast<ElementData*>(data));
    case kObjMsgDelete:
      return DeleteObject(port, static_cast<ElementData*>(data), true);
    case kObjMsgDiscard:
      return DeleteObject(port, static_cast<ElementData*>(data), false);
    case kObjMsgUnhilite: {
      auto* e = static_cast<ElementData*>(data);
      if (!e || !e->record) return 0;
      // The handles are exclusive-or: drawing them again takes them away. The lock sign is not:
      // its area is invalidated.
      const ObjectProc proc = e->proc ? e->proc : ObjectProcById(e->record->proc);
      // Lock state, geometry and list type are read before the handler runs; the record is not
      // looked at after it.
      const bool locked = (e->record->flags & kObjLocked) != 0;
      const LRect geometry = e->record->geometry;
      const ObjectListHeader* h = ObjectListHeaderOf(e->list);
      const bool chartList = h && h->hasStores == 1;
      // Sent through the object's own procedure so that a kind with handles of its own erases
      // those and not the default ones.
      CallProcIfValid(proc, kObjMsgHilite, port, e);
      if (locked && !chartList) DrawLockMarker(port, &geometry, 1);
      return 1;
    }
    case kObjMsgHilite:
      return HiliteObject(port, static_cast<ElementData*>(data));
    case kObjMsgHitTest:
      return HitTestObjectPath(port, static_cast<ElementData*>(data));
    case kObjMsgMakePath:
      return MakeDefaultObjectPath(port, static_cast<PathBlock*>(data));
    case kObjMsgXorOutline:
      return XorOutline(port, static_cast<ObjectRecord*>(data));
    case kObjMsgSetAttributes: {
      auto* b = static_cast<AttributeChangeBlock*>(data);
      if (!b || !b->record) return 0;
      // Only the attributes named in the mask change. The block is just read, which lets a group
      // send the same one to each member.
      CopyAttributesByMask(reinterpret_cast<ObjectAttributes*>(b->record->attributes),
                           reinterpret_cast<const ObjectAttributes*>(b->block), b->mask);
      if (b->invalidate) {
        LRect area = b->record->bounds;
        GrowLRect(&area, kInvalMargin);
        SendInvalidate(port, b->record, area);
      }
      return 1;
    }
    case kObjMsgRotate:
      return RotateObject(port, static_cast<ElementData*>(data));
    case kObjMsgInvalidate: {
      auto* b = static_cast<InvalidateBlock*>(data);
      if (!b) return 0;
      // Without a record the area is taken as unturned.
      return InvalidateArea(port, b->rect, b->record ? b->record->rotation : 0);
    }
    case kObjMsgTrackStep:
      return TrackStepDefault(static_cast<TrackData*>(data));
    case kObjMsgPrepareCreation:
      return PrepareCreationDefault(static_cast<TrackData*>(data));
    case kObjMsgBeginReshape:
      return BeginReshapeDefault(static_cast<ReshapeBlock*>(data));
    case kObjMsgEndReshape:
      return EndReshapeDefault(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgMove:
      return MoveObjectByStep(static_cast<ReshapeBlock*>(data));
    case kObjMsgResize:
      return ResizeObjectToTrack(static_cast<ReshapeBlock*>(data));
    case kObjMsgRefitBounds:
      return RefitObjectBounds(port, static_cast<ObjectRecord*>(data));
    case kObjMsgCreate:
      return CreateFromTrackDefault(port, static_cast<TrackData*>(data));
    case kObjMsgRescale:
      return RescaleDefault(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgYesNo:
    default:
      return 0;
  }
}

namespace {
// While set, it receives every message sent to TextElementProc; nil leaves the short fallback
// there.
ObjectProc gTextElementHandler = nullptr;
}  // namespace

// Returns the handler it replaces, so that a caller can put it back. Nil removes the current one.
ObjectProc SetTextElementHandler(ObjectProc handler) {
  const ObjectProc previous = gTextElementHandler;
  gTextElementHandler = handler;
  return previous;
}

// Stays the procedure that text records name, whichever handler is installed, so comparisons with
// TextElementProc keep working.
int16_t TextElementProc(int16_t message, GrafPtr port, void* data) {
  if (gTextElementHandler) return gTextElementHandler(message, port, data);
  if (message == kObjMsgFontsUsed || message == kObjMsgFontsUsedAll) {
    auto* e = static_cast<ElementData*>(data);
    if (!e || !e->record) return 0;
    // A text record's attribute bytes are laid out as a TextStyle.
    const auto* style = reinterpret_cast<const TextStyle*>(e->record->attributes);
    NoteFontUsed(style->font, style->face, style->size, uint16_t(style->styleKey));
    return 1;
  }
  return BaseObjectProc(message, port, data);
}

namespace {

constexpr uint32_t kGroupCreationFlags = kObjSelected | kObjHasSubList;
constexpr int16_t kLockedGroupAlert = 6002;

// Nil unless the flag is set, because the data slot of any other object does not hold an object
// list. Group handlers use this as their test for having members.
Handle MembersOf(const ObjectRecord* r) {
  return r && (r->flags & kObjHasSubList) ? FromSlot<char*>(r->data) : nullptr;
}

// Grouping (46): the selected objects of the port's list go, in drawing order, into a new member
// list that a new record of the list owns. 1 + the group's index; 0 when nothing was made, with
// the page list holding what it held.
int16_t MakeGroupFromSelection(GrafPtr port) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  if (!list) return 0;
  // Asked before the transfer empties the selection. The alert does not stop the grouping: the new
  // group is locked in its turn.
  const bool locked = AnySelectedObjectLocked(port) != 0;
  if (locked) ErrorAlert(kLockedGroupAlert);
  Handle members = nullptr;
  if (!NewObjectList(&members) || !members) return 0;
  // The record is reserved before any object leaves the page list, so that running out of room
  // here costs only the empty member list.
  const int16_t index = ObjectRecordAlloc(port, list);
  if (index < 0) {
    DisposeObjectList(members, port);
    return 0;
  }
  // The new record is no selected object: it must not be copied into itself.
  ObjectRecordAt(list, index)->flags &= ~kObjSelected;
  if (!TransferSelection(port, list, members) || !ObjectListHeaderOf(members)->count) {
    FreeObjectRecord(list, index);
    DisposeObjectList(members, port);
    return 0;
  }
  LRect bounds{};
  GetSelectionBounds(port, members, &bounds, 0, nullptr);
  // Looked up only now, as the transfer has changed the list since the record was reserved.
  ObjectRecord* g = ObjectRecordAt(list, index);
  g->kind = kKindGroup;
  g->proc = ObjectProcId(GroupObjectProc);
  g->flags |= kGroupCreationFlags | (locked ? kObjLocked : 0);
  g->bounds = bounds;
  g->geometry = bounds;
  g->origin = LPoint{bounds.top, bounds.left};
  // From here on the group's record owns the member list, and disposing the record's data disposes
  // the members.
  g->data = ToSlot(members);
  if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)))
    if (Handle h = FromSlot<char*>(w->selectionRecord); h && *h) {
      // The port's selection record must follow: the objects it described have left the list, and
      // the group is the one selected object.
      auto* sel = reinterpret_cast<SelectionRecord*>(*h);
      sel->oneSelected = 1;
      sel->severalSelected = 0;
      sel->singleIndex = index;
    }
  InvalObject(port, index);
  return int16_t(index + 1);
}

// The group's bounds and geometry become its members' union, shadows included. The bounds
// after the change, or the old ones when the group has no member left.
LRect UpdateGroupBounds(GrafPtr port, ObjectRecord* g) {
  // Starts from the old box, which is returned unchanged when the member list yields no bounds.
  LRect bounds = g->bounds;
  if (GetSelectionBounds(port, MembersOf(g), &bounds, 0, nullptr) >= 0) {
    g->bounds = bounds;
    g->geometry = bounds;
  }
  return bounds;
}

// Message 74 to every member, back to front, each mapped from the track's previous rectangle
// onto its tracked one. A member's handler may change the track's rectangles: each gets them
// as they were.
void ResizeMembers(GrafPtr port, Handle members, TrackData* td, LPoint click) {
  const LRect from = td->previousRect, to = td->trackedRect;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, members, &loop, 1, 0)) return;
  do {
    td->previousRect = from;
    td->trackedRect = to;
    // The block names the member's own list and index, so ReshapeTarget finds the member while the
    // track is shared by all of them.
    ReshapeBlock m{td, members, loop.index, click};
    CallProcIfValid(loop.record()->proc, kObjMsgResize, port, &m);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  // Put back for the caller too: in nested groups the outer walk goes on with the same track.
  td->previousRect = from;
  td->trackedRect = to;
}

// 73: the members scaled from the group's old bounds onto the reshaped geometry, and 74: the
// members scaled as the track maps them, the group a member of a group being resized. Either way
// the group then takes its members' union.
int16_t ResizeGroup(GrafPtr port, ReshapeBlock* b, bool asMember) {
  TrackData* td = nullptr;
  ObjectRecord* g = ReshapeTarget(b, &td);
  Handle members = MembersOf(g);
  if (!members) return 0;
  const LRect old = g->bounds;
  // As the object being reshaped, the group sets the mapping from its old bounds to the tracked
  // geometry. As a member it keeps the outer group's pair: if that goes from 0..100 to 0..200, a
  // nested member's edge at 10 also goes to 20.
  if (!asMember) {
    LRect to = td->element.geometry;
    NormalizeLRect(&to);
    td->previousRect = old;
    td->trackedRect = to;
  }
  ResizeMembers(port, members, td, b->click);
  // The members' handlers may have moved the group's list.
  g = ObjectRecordAt(b->list, b->index);
  if (!g) return 1;
  const LRect now = UpdateGroupBounds(port, g);
  // A member leaves the redrawing to the outermost group, which invalidates its own old and new
  // areas.
  if (!asMember) {
    InvalLRectMargin(port, &old);
    InvalLRectMargin(port, &now);
  }
  return 1;
}

// 72: the default's tracking record, shown as a rectangle of the group's bounds while tracked.
int16_t BeginGroupReshape(GrafPtr port, ReshapeBlock* b) {
  if (!BaseObjectProc(kObjMsgBeginReshape, port, b)) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  // Only the tracking element changes its procedure and geometry; the record stays a group, so the
  // end message still reaches ResizeGroup.
  td->element.geometry = td->element.bounds;
  td->element.proc = ObjectProcId(RectObjectProc);
  return 1;
}

// 125: the group from the block's resolution to 72 dpi, both corners scaled, resized as for 73.
int16_t RescaleGroup(GrafPtr port, ReshapeBlock* b) {
  TrackData* td = nullptr;
  if (!ReshapeTarget(b, &td) || !MembersOf(ObjectRecordAt(b->list, b->index))) return 0;
  const int32_t resolution = b->click.v;
  if (resolution <= 0) return 0;
  if (!BeginGroupReshape(port, b)) return 0;
  const LRect from = td->element.geometry;
  auto scale = [resolution](int32_t x) { return int32_t(int64_t(x) * 72 / resolution); };
  td->previousRect = from;
  td->element.geometry = LRect{scale(from.top), scale(from.left), scale(from.bottom), scale(from.right)};
  td->trackedRect = td->element.geometry;
  // With asMember false the mapping runs from the group's bounds onto the element's geometry set
  // above. At resolution 144 a corner at 2880 goes to 1440, and the members scale by the same
  // half.
  return ResizeGroup(port, b, false);
}

// 70: the group's own rectangles offset, then every member moved by the same track. Locked
// members move too: a group moves whole.
int16_t MoveGroup(GrafPtr port, ReshapeBlock* b) {
  TrackData* td = nullptr;
  Handle members = MembersOf(ReshapeTarget(b, &td));
  if (!members) return 0;
  // The group's box moves by the same distance as its members, so their union need not be worked
  // out again.
  MoveObjectByStep(b);
  ObjectLoopData loop;
  if (BeginObjectLoop(port, members, &loop, 0, 0)) {
    do {
      ReshapeBlock m{td, members, loop.index, b->click};
      CallProcIfValid(loop.record()->proc, kObjMsgMove, port, &m);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return 1;
}

// 75: the members turned about the message's reference, then the group's union; old and new
// areas redrawn.
int16_t RotateGroup(GrafPtr port, ElementData* e) {
  Handle members = e ? MembersOf(e->record) : nullptr;
  if (!members) return BaseObjectProc(kObjMsgRotate, port, e);
  const LRect old = e->record->bounds;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, members, &loop, 1, 0)) {
    do {
      // Each member gets its own block, since RotateObject writes the turned reference back into
      // the words. With a shared block the second member would turn about a changed reference.
      ElementData m = loop.element;
      m.word = e->word;
      std::memcpy(m.words, e->words, sizeof(m.words));
      CallProcIfValid(loop.record()->proc, kObjMsgRotate, port, &m);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  ObjectRecord* g = ObjectRecordAt(e->list, e->index);
  if (!g) return 1;
  // The angle stays with the members: the group's own rotation is not set, and its box is simply
  // their new union.
  const LRect now = UpdateGroupBounds(port, g);
  InvalLRectMargin(port, &old);
  InvalLRectMargin(port, &now);
  return 1;
}

// 4: a hit on some member.
int16_t FindHitInGroup(GrafPtr port, ElementData* e) {
  // Asks the members and not the group's box, so a point in a gap between members is no hit.
  Handle members = e ? MembersOf(e->record) : nullptr;
  return members && FindObjectAt(port, members, ElementPoint(e)) >= 0 ? 1 : 0;
}

// 77: each member refits itself to the grid; the group takes their union.
int16_t SnapGroupToGrid(GrafPtr port, ObjectRecord* g) {
  Handle members = MembersOf(g);
  if (!members) return 0;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, members, &loop, 1, 0)) {
    // This message takes the record itself and not an element block, as the cast in BaseObjectProc
    // expects.
    do CallProcIfValid(loop.record()->proc, kObjMsgRefitBounds, port, loop.record());
    while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  // The group's own corners are not snapped; they follow from the snapped members.
  UpdateGroupBounds(port, g);
  return 1;
}

// Text style and attribute changes go to every member in the group's place but the locked ones.
int16_t SendToMembers(int16_t message, GrafPtr port, AttributeChangeBlock* b) {
  Handle members = b ? MembersOf(b->record) : nullptr;
  if (!ObjectListHeaderOf(members)) return 0;
  // One block serves all members with its record swapped for each. The group's record is put back
  // at the end, so the sender, which may be an outer group's loop, finds the block as it was.
  ObjectRecord* const group = b->record;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, members, &loop, 1, kObjLocked)) {
    do {
      b->record = loop.record();
      CallProcIfValid(loop.record()->proc, message, port, b);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  b->record = group;
  return 1;
}

// 59: the comment, then the members that meet the area of the walk writing the group.
int16_t WriteGroupPostScript(GrafPtr port, ElementData* e) {
  Handle members = e ? MembersOf(e->record) : nullptr;
  if (!ObjectListHeaderOf(members)) return 0;
  ShapePSEmitComment("Group");
  // The walk's area is a global that the nested walk over the members may change. It is kept here
  // and put back, so that the outer walk goes on with its own area.
  const LRect area = gWalkLRect;
  CanvasSendToObjects(port, &area, members, kObjMsgPostScript, 0, 0);
  gWalkLRect = area;
  return 1;
}

// 127: the comment, then the members that meet the page painted on it: the walk hands each the
// context the list's slot holds.
int16_t PaintGroupToPdf(GrafPtr port, ElementData* e) {
  Handle members = e ? MembersOf(e->record) : nullptr;
  ObjectListHeader* h = ObjectListHeaderOf(members);
  if (!h) return 0;
  ShapePdfEmitComment(uint32_t(e->words[0]), "Group");
  // Must be set before the walk below, which reads it from the list header.
  h->outputContext = uint32_t(e->words[0]);
  const LRect area = gWalkLRect;
  CanvasSendToObjects(port, &area, members, kObjMsgPDF, 0, 0);
  gWalkLRect = area;
  return 1;
}

}  // namespace

// Messages not listed here, such as highlighting, fall to the default and work on the group's own
// record and geometry.
int16_t GroupObjectProc(int16_t message, GrafPtr port, void* data) {
  // Members take the message in the group's place; deleting and discarding go through the
  // default, which disposes the member list with every member and then frees the record.
  switch (message) {
    case kObjMsgFindHit:
      return FindHitInGroup(port, static_cast<ElementData*>(data));
    case kObjMsgCreate:
      return MakeGroupFromSelection(port);
    case kObjMsgDraw: {
      const auto* r = static_cast<const ObjectRecord*>(data);
      // The draw message carries the bare record, unlike the PostScript and PDF messages, which
      // carry an element.
      Handle members = MembersOf(r);
      return members ? DrawObjectList(port, members) : 0;
    }
    case kObjMsgSetTextStyle:
    case kObjMsgSetAttributes:
      return SendToMembers(message, port, static_cast<AttributeChangeBlock*>(data));
    case kObjMsgPostScript:
      return WriteGroupPostScript(port, static_cast<ElementData*>(data));
    case kObjMsgPDF:
      return PaintGroupToPdf(port, static_cast<ElementData*>(data));
    case kObjMsgMove:
      return MoveGroup(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgBeginReshape:
      return BeginGroupReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgEndReshape:
      return ResizeGroup(port, static_cast<ReshapeBlock*>(data), false);
    case kObjMsgResize:
      return ResizeGroup(port, static_cast<ReshapeBlock*>(data), true);
    case kObjMsgRotate:
      return RotateGroup(port, static_cast<ElementData*>(data));
    case kObjMsgRefitBounds:
      return SnapGroupToGrid(port, static_cast<ObjectRecord*>(data));
    case kObjMsgRescale:
      return RescaleGroup(port, static_cast<ReshapeBlock*>(data));
    default:
      return BaseObjectProc(message, port, data);
  }
}

// False with nil in *out both for an unknown code and for a known kind whose slot is still empty.
// Only the unknown code can stop in the debugger: 12 has no row, while 10 has a row without a
// built-in procedure.
bool ProcFromCode(int16_t code, ObjectProc* out) {
  if (!out) return false;
  EnsureProcs();
  *out = nullptr;
  const int i = FindKind(code);
  if (i < 0) {
    if (gDebugChecks) pwml_Debugger();
    return false;
  }
  *out = gProcs[i];
  return *out != nullptr;
}

// Replaces the slot of a kind in the table, built-in procedures included; nil empties it. Other
// codes and the two old text kinds are refused.
bool RegisterObjectKindProc(int16_t kind, ObjectProc proc) {
  EnsureProcs();
  const int i = FindKind(kind);
  if (i < 0 || kind == kKindOldText || kind == kKindObsoleteText) return false;
  gProcs[i] = proc;
  return true;
}

// Nothing is refilled at once: the next EnsureProcs copies the built-in column again, and
// registered procedures are lost with that.
void ResetObjectKindProcs() { gProcsReady = false; }

int16_t KindOfProc(ObjectProc proc) {
  // Without this test nil would match the first empty slot and be reported as a kind.
  if (!proc) return -1;
  EnsureProcs();
  // The first row wins where kinds share a procedure: with the built-in table EmptyChartObjectProc
  // answers 41, never 42 or 51, and PictureObjectProc answers 13 and not 54. The result therefore
  // cannot replace a record's own kind.
  for (size_t i = 0; i < kKindCount; ++i)
    if (gProcs[i] == proc) return kKinds[i].kind;
  return -1;
}

// A row in the main table settles the answer even when its name is 0; the second table is searched
// only for kinds without a row, such as 39, which gives 2700.
int16_t GetObjectKindNameID(int16_t kind) {
  const int i = FindKind(kind);
  if (i >= 0) return kKinds[i].nameId;
  for (const KindEntry& k : kNamedOnly)
    if (k.kind == kind) return k.nameId;
  return 0;
}

void SetObjectDebugChecks(bool on) { gDebugChecks = on; }
bool GetObjectDebugChecks() { return gDebugChecks; }

// Fits only messages whose data is an element block. A free slot, a missing record and an
// unhandled message all answer 0.
int16_t SendObjectMessage(GrafPtr port, Handle list, int16_t index, int16_t message) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r || r->kind == kKindFreeSlot) return 0;
  // The list stays locked during the call so that the record pointer in the block holds. The
  // earlier state is put back in place of a plain unlock, which would undo the lock of an outer
  // send on the same list.
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  r = ObjectRecordAt(list, index);
  ElementData e{};
  e.port = port;
  e.list = list;
  e.proc = ObjectProcById(r->proc);
  e.record = r;
  e.index = index;
  const int16_t result = CallProcIfValid(e.proc, message, port, &e);
  pwml_HSetState(list, state);
  return result;
}

// Accepts the text procedure itself or the one now registered for bullet text; with that slot
// empty, only TextElementProc passes.
bool IsTextElementFamilyProc(ObjectProc proc) {
  return proc && (proc == TextElementProc || KindOfProc(proc) == int16_t(kKindBulletText));
}

/*
 * Turns the values of the current chart into arc objects in its object list, and lets the mouse
 * pull one of those wedges out of the pie. A generate call passes one PieBuildContext from step to
 * step: the wedges are made first, which also loads the options that the hole and total steps
 * test, then they are moved out, labelled and given depth. Appearance is read from chart records,
 * while geometry is worked out from the frame and the running angle. The drag goes the other way:
 * it starts from a finished wedge, keeps it on a line through its middle, and turns its last
 * position back into the stored distance that the next generate call reads.
 */
#include "chart/types/pie_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "chart/chart_type_tables.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/element_defaults.h"
#include "chart/element_labels.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/part_overrides.h"
#include "chart/series_fill.h"
#include "chart/types/pie_labels.h"
#include "chart/types/pie_depth.h"
#include "draw/page_coords.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/line_shapes.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_list.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/registry/registry.h"

using namespace pwbytes;

namespace {

constexpr int16_t kValuesRole = 0x1000;
constexpr uint32_t kChartFlagColourVariant = 0x1000000;
constexpr int32_t kAxisRecordSize = 216;
constexpr int32_t kTickFormatRecordSize = 48;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kLabelDistanceAt = 36;
constexpr int32_t kDragDirectionLength = 8192000;

double Radians(double degrees) { return degrees * kPi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / kPi; }

Handle Objects() { return CurrentChart().objectList; }

bool RingKeyed(int16_t type) { return type == kConcentricPieType || type == kMultiplePieType; }
// Type 11 gives 0 for each series, so the wedges of one point share a slice record and an element
// key across its rings. Types 19 and 38 keep them apart by series.
int16_t RingKey(int16_t series) { return RingKeyed(CurrentChart().chartType) ? series : 0; }

// A read that defaulted the record (-1) is fine; only a failure stops the caller.
PWStatus Read(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  const PWStatus s = GetChartRecord(id, sub, subsub, buffer, length);
  return s > kStatusOK ? s : kStatusOK;
}

PWStatus ReadOptions(PieOptions* options) {
  return Read(kPieOptionsRecordId, 0, 0, options, sizeof *options);
}

int32_t Height(const LRect& r) { return r.bottom - r.top; }
int32_t Width(const LRect& r) { return r.right - r.left; }

// ---- the defaults ----

void DefaultAxis(uint8_t* record, int16_t sub) {
  if (sub == 1 || sub == 2) {
    PutU32LE(record + 32, 0x3C04);
    PutF64LE(record + 40, 10);
    PutF64LE(record + 56, 0);
    PutF64LE(record + 72, 2);
    PutU16LE(record + 82, 4);
    PutF64LE(record + 88, 0);
    PutU16LE(record + 108, 0);
    PutU16LE(record + 110, 0);
    PutU16LE(record + 112, 1);
  }
  SetDefaultSeriesFill(record, 0);
}

void DefaultFace(uint8_t* record, int16_t sub) {
  SetDefaultSeriesFill(record, sub);
  // Set after the shared fill defaults, so these values stand whatever the fill wrote there.
  record[1] = 3;
  record[3] = 1;
  PutU16LE(record + 32, 1);
}

// ---- the wedges ----

// A wedge of the context's current ring, from the context's centre, radii and angles.
PWStatus MakeWedge(PieBuildContext* c, int32_t point, double value, const PieTopFace& face) {
  Handle list = Objects();
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindArc, ObjectProcId(ArcObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, face.attributes, sizeof r->attributes);
  // LPoint takes v before h, but the radii go in horizontal first. No inner radius is passed: a
  // wedge reaches from the centre to its ring's outer edge.
  SetArcGeometry(r, LPoint{c->wedgeV, c->wedgeH}, c->radiusH, c->radiusV, c->startAngle, c->endAngle);
  // A zero still gets its object, hidden, so the point keeps an element with its key. A point
  // without a finite value gets none, because MakeRing skips it.
  if (value == 0) r->flags |= kObjHidden;
  // The difference is taken in 64 bits so that it cannot overflow. A slice holding the whole total
  // sweeps 360 * 256 = 92160, and its start and end edges would fall on one another as a stray
  // radius, so both are left out.
  const int64_t sweep = int64_t(c->endAngle) - c->startAngle;
  if ((c->options.optionFlags & kPieOptionNoRadialEdges) || sweep == kPieFullTurn || sweep == -kPieFullTurn)
    r->flags |= kObjArcNoStart | kObjArcNoEnd;
  ComputeArcBounds(nullptr, list, index);
  if (PWStatus s = SetElementInfo(index, int16_t(-kPieSliceRecordId), int16_t(point), RingKey(c->series)))
    return s;
  // The record is looked up by index again instead of through r, so nothing depends on r surviving
  // the calls in between.
  ObjectRecordAt(list, index)->flags |= kPieWedgeObjectFlag;
  return kStatusOK;
}

PWStatus MakeRing(PieBuildContext* c) {
  const CurrentChartState& cc = CurrentChart();
  DataParam param;
  if (PWStatus s = OpenDataParam(&param, kValuesRole, c->series)) return s;
  const LRect& f = c->frame;
  // A ring's width is half the frame divided by the number of rings. A frame 600 wide with three
  // series gives 100, so rings 1, 2 and 3 have horizontal radii of 100, 200 and 300.
  c->ringWidthH = double(Width(f)) / (2.0 * c->ringCount);
  c->ringWidthV = double(Height(f)) / (2.0 * c->ringCount);
  // The ring number counts from 1 at the lowest series of the range, whichever way the loop runs.
  // With ringStep -1, firstSeries is the highest series, so the widest ring is made first.
  const int16_t g = int16_t(c->series - (c->ringStep > 0 ? c->firstSeries : c->lastSeries) + 1);
  c->radiusH = TruncToInt32(c->ringWidthH * g);
  c->radiusV = TruncToInt32(c->ringWidthV * g);
  c->centreH = (double(f.left) + f.right) / 2.0;
  c->centreV = (double(f.top) + f.bottom) / 2.0;
  c->wedgeH = TruncToInt32(c->centreH);
  c->wedgeV = TruncToInt32(c->centreV);
  // The total adds absolute values to match the fabs below: -25 and 75 share the turn as 90 and
  // 270 degrees.
  if (PWStatus s = SumAbsoluteValues(kValuesRole, c->series, &c->seriesTotal)) return s;
  // The running angle leaves out the start angle, which is added when the wedge's ends are worked
  // out. Resetting it makes each ring begin at the same place.
  c->runningAngle = 0;

  for (int32_t q = 1; q <= cc.pointCount; ++q) {
    if (PWStatus s = CheckUserAbort()) return s;
    const PWStatus read = ReadDataParamValue(&param, q, &c->cell);
    if (read > kStatusOK) return read;
    // A missing or non-finite value takes no angle, so the next slice follows directly on the
    // previous one.
    if (read != kStatusOK || !HasFiniteValue(&c->cell)) continue;
    const double value = std::fabs(c->cell.v.number.value);
    // A series without a total leaves all its (hidden) wedges at the running angle.
    c->sliceAngle = c->seriesTotal > 0 ? 2 * kPi * value / c->seriesTotal : 0;
    const double start = c->options.startAngle;
    // Both ends are rounded from the unrounded running angle, so rounding errors do not add up
    // round the pie. With start angle 90 and values 1 and 3, the wedges run from 23040 to 46080
    // and from 46080 to 115200; an end may exceed a full turn, as it is not wrapped here.
    c->endAngle = RoundHalfUpToInt32(256 * Degrees(c->sliceAngle + c->runningAngle + Radians(start)));
    c->startAngle = RoundHalfUpToInt32(256 * (start + Degrees(c->runningAngle)));
    c->runningAngle += c->sliceAngle;

    PieTopFace face{};
    if (PWStatus s = Read(int16_t(-kPieSliceRecordId), int16_t(q), RingKey(c->series), &face, sizeof face)) return s;
    if (PWStatus s = MakeWedge(c, q, value, face)) return s;
  }
  return kStatusOK;
}

// ---- the drag ----

// The start and end angle of the whole slice of a wedge: a wedge split in two is joined with its
// other half (same key, other start angle).
void WholeSlice(Handle list, const ObjectRecord& wedge, int32_t* start, int32_t* end) {
  *start = ArcStartAngle(&wedge);
  *end = ArcEndAngle(&wedge);
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  // With no list or no matching half, the wedge's own angles stand.
  for (int16_t i = h ? h->head : -1; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    if (r->kind == kKindArc && r->elementId == wedge.elementId && r->chartId == wedge.chartId &&
        r->chartPart == wedge.chartPart && ArcStartAngle(r) != ArcStartAngle(&wedge)) {
      *start = std::min(*start, ArcStartAngle(r));
      *end = std::max(*end, ArcEndAngle(r));
      // The first match ends the search, so at most two halves are joined: 11520 to 23040 and
      // 23040 to 34560 become 11520 to 34560, whose middle is 90 degrees.
      return;
    }
    i = r->next;
  }
}

// The edges are added in 64 bits because the sum of two large coordinates may not fit in 32.
LPoint CentreOf(const LRect& r) { return LPoint{int32_t((int64_t(r.top) + r.bottom) / 2), int32_t((int64_t(r.left) + r.right) / 2)}; }

}  // namespace

// ---- the operations of type 11 ----

PWStatus GeneratePieChart() {
  const CurrentChartState& cc = CurrentChart();
  // A chart without series or points is no error: it simply gets no objects. This also keeps the
  // ring count, a divisor later on, above zero.
  if (cc.seriesCount <= 0 || cc.pointCount <= 0) return kStatusOK;
  PieBuildContext context;
  SetUpPieContext(&context);
  // With this flag set, the slices, depth and hole are still built, but neither the slice labels
  // nor the total.
  const bool noLabels = CurrentChartFlagsWord() & kChartFlagNoFrameParts;
  if (PWStatus s = MakePieSlices(&context)) return s;
  // Runs before the labels and the depth, so those steps meet the wedges at their pulled-out
  // places.
  if (PWStatus s = ExplodePieSlices(&context)) return s;
  if (!noLabels)
    if (PWStatus s = MakePieLabels(&context)) return s;
  if (PWStatus s = MakePieDepth(&context)) return s;
  if (PWStatus s = MakeDonutHole(&context)) return s;
  if (noLabels) return kStatusOK;
  // The depth and the hole are made after the slice labels, so the labels have to be raised again.
  // The total follows as the last object made.
  if (PWStatus s = BringTaggedObjectsToFront(kPieSliceLabelRecordId)) return s;
  return MakePieTotalLabel(&context);
}

PWStatus DeclarePieRecords() {
  if (PWStatus s = DeclareChartRecord(1, 0, 0, kChartRecord1Size)) return s;
  if (PWStatus s = DeclareChartRecord(-2, 1, 0, kAxisRecordSize)) return s;
  if (PWStatus s = DeclareChartRecord(-44, 1, 0, kTickFormatRecordSize)) return s;
  return DeclareChartRecord(-43, 3, 0, kTickFormatRecordSize);
}

PWStatus DefaultPieRecord(ChartRecordRequest* request) {
  if (!request || !request->buffer || request->length <= 0) return kStatusOK;
  // The sign is dropped, so a record asked for as -33 or as 33 gets the same defaults.
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  // Filled in a buffer wide enough for every field, then as much as the request holds.
  std::array<uint8_t, kAxisRecordSize> work{};
  const size_t length = std::min<size_t>(size_t(request->length), work.size());
  // The request's bytes go in first, so those that a case below does not set come back unchanged.
  // A 44-byte request gets 44 bytes back, and beyond 216 bytes the tail of the buffer is not
  // touched.
  std::memcpy(work.data(), request->buffer, length);
  uint8_t* r = work.data();
  switch (id) {
    case 1:
      PutU16LE(r, uint16_t(kPieChartType));
      PutU32LE(r + 4, 8);
      PutF64LE(r + 8, 1.25);
      PutF64LE(r + 24, 0.25);
      PutU32LE(r + 36, 256);
      PutU32LE(r + 40, 256);
      break;
    case 2:
      DefaultAxis(r, request->sub);
      break;
    case 33:
      DefaultFace(r, request->sub);
      // A new slice sits in the pie. The neighbouring pullOutFirst is not set, so it keeps what
      // the request held.
      PutU32LE(r + offsetof(PieTopFace, pullOutDistance), 0);
      break;
    case 35: case 37: case 320:
      DefaultFace(r, request->sub);
      break;
    case 36:
      DefaultFace(r, request->sub);
      r[0] = 1;
      break;
    case 70:
      SetDefaultTextFormat(r);
      if (CurrentChartFlagsWord() & kChartFlagColourVariant) r[5] = 110;
      r[11] = 1;
      r[10] = 0;
      PutU32LE(r + 36, 2000);
      PutU16LE(r + 56, 1);
      // Bytes 44 and 48 are the label's horizontal and vertical offsets (kPieLabelOffsetHAt and
      // kPieLabelOffsetVAt), so a new label stays where it is placed.
      PutU32LE(r + 44, 0);
      PutU32LE(r + 48, 0);
      break;
    case 77:
      // Byte 36 is the label distance, which MakePieTotalLabel sets to 0 in its own copy.
      PutU32LE(r + 36, 2000);
      r[32] = 3;
      r[33] = 3;
      r[34] = 1;
      PutU16LE(r + 58, 1);
      PutU32LE(r + 40, 0);
      PutU32LE(r + 52, 1);
      break;
    case kPieOptionsRecordId:
      PutF64LE(r + offsetof(PieOptions, startAngle), 0);
      // Half the frame, but it has an effect only once kPieOptionHole is set, and that flag is not
      // touched here.
      PutF64LE(r + offsetof(PieOptions, holeSize), 50);
      break;
    default:
      // Other records go to the shared defaults with the request itself; the work buffer is
      // dropped without being copied back.
      return SetDefaultElementAttributes(request);
  }
  std::memcpy(request->buffer, work.data(), length);
  return kStatusOK;
}

// ---- the shared steps ----

void SetUpPieContext(PieBuildContext* c) {
  // Prepares a walk from the last series down to series 1. The options are not read here;
  // MakePieSlices does that.
  const CurrentChartState& cc = CurrentChart();
  c->ringStep = -1;
  c->firstSeries = cc.seriesCount;
  c->lastSeries = 1;
  c->ringCount = cc.seriesCount;
  c->frame = cc.entry.frame;
}

PWStatus MakePieSlices(PieBuildContext* c) {
  if (PWStatus s = ReadOptions(&c->options)) return s;
  // MakeRing divides by the ring count. The options are read before this return, so the later
  // steps can test them even when no ring is made.
  if (c->ringCount <= 0) return kStatusOK;
  // The end test depends on the direction: downwards for ringStep -1, upwards for +1. The current
  // series lives in the context because MakeRing and MakeWedge read it there.
  for (c->series = c->firstSeries;
       c->ringStep < 0 ? c->series >= c->lastSeries : c->series <= c->lastSeries;
       c->series = int16_t(c->series + c->ringStep)) {
    if (PWStatus s = MakeRing(c)) return s;
  }
  return kStatusOK;
}

PWStatus ExplodePieSlices(PieBuildContext* c) {
  LRect square;
  // The stored distance counts in the centred square, and the mapping to the frame then stretches
  // it as the pie is stretched. In a frame 400 wide and 200 high, a distance of 50 at 90 degrees
  // goes from h 200 to h 250 in the square and lands at h 300 in the frame, 100 from the centre;
  // at 0 degrees it stays 50.
  GetPieSquare(&c->frame, &square);
  const double centreV = (double(square.top) + square.bottom) / 2.0;
  const double centreH = (double(square.left) + square.right) / 2.0;
  Handle list = Objects();
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = h ? h->head : -1; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    // The link and the keys are taken before the record read, after which r is no longer used.
    const int16_t next = r->next;
    if (r->elementId == kPieSliceRecordId || r->elementId == -kPieSliceRecordId) {
      const int16_t sub = r->chartId, subsub = r->chartPart;
      // Angles are in 1/256 degree from twelve o'clock, clockwise, so upwards is minus the cosine
      // in v and rightwards is plus the sine in h.
      const double mid = Radians((double(ArcStartAngle(r)) + ArcEndAngle(r)) / 2.0 / 256.0);
      PieTopFace face{};
      if (PWStatus s = Read(int16_t(-kPieSliceRecordId), sub, subsub, &face, sizeof face)) return s;
      const double d = face.pullOutDistance;
      if (d != 0) {
        LPoint p{TruncToInt32(centreV - d * std::cos(mid)), TruncToInt32(centreH + d * std::sin(mid))};
        MapLPt(&p, &square, &c->frame);
        ObjectRecord* w = ObjectRecordAt(list, i);
        // The new origin comes from the pie's centre rather than from the old origin, and the
        // bounds move by the difference, so both stay in step.
        const int32_t dv = p.v - w->origin.v, dh = p.h - w->origin.h;
        w->origin = p;
        OffsetLRect(&w->bounds, dh, dv);
      }
    }
    i = next;
  }
  return kStatusOK;
}

PWStatus MakeDonutHole(PieBuildContext* c) {
  if (!(c->options.optionFlags & kPieOptionHole)) return kStatusOK;
  uint8_t attributes[kPieHoleRecordSize] = {};
  // The hole has one record for the chart or pie, keyed by the first series built, not one for
  // each ring.
  if (PWStatus s = Read(int16_t(-kPieHoleRecordId), c->firstSeries, 0, attributes, sizeof attributes)) return s;
  // The hole keeps the proportions of the frame: 50 percent of a frame 400 by 200 gives an oval
  // 200 by 100, with its top left corner at h 100, v 50.
  const double f = c->options.holeSize / 100.0;
  const LRect& frame = c->frame;
  const int32_t height = TruncToInt32(Height(frame) * f);
  const int32_t width = TruncToInt32(Width(frame) * f);
  LRect hole;
  hole.top = int32_t((int64_t(frame.top) + frame.bottom - height) / 2);
  hole.left = int32_t((int64_t(frame.left) + frame.right - width) / 2);
  // Adding the size to the rounded corner keeps width and height exact when the centring had to
  // round.
  hole.bottom = SaturateToInt32(int64_t(hole.top) + height);
  hole.right = SaturateToInt32(int64_t(hole.left) + width);
  Handle list = Objects();
  // The hole is an oval object of its own with its own attributes; the wedges are not cut.
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindOval, ObjectProcId(OvalObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, attributes, sizeof r->attributes);
  r->geometry = hole;
  ResetObjectBounds(list, index);
  return SetElementInfo(index, int16_t(-kPieHoleRecordId), 1, RingKey(c->firstSeries));
}

PWStatus MakePieTotalLabel(PieBuildContext* c) {
  if (!(c->options.optionFlags & kPieOptionTotal)) return kStatusOK;
  uint8_t record[kPieTotalLabelRecordSize] = {};
  if (PWStatus s = Read(int16_t(-kPieTotalLabelRecordId), c->firstSeries, 0, record, sizeof record)) return s;
  double total = 0;
  // Summed afresh because seriesTotal holds the total of the ring built last, while this label is
  // for the first series built. Absolute values count here too, so -25 and 75 show as 100.
  if (PWStatus s = SumAbsoluteValues(kValuesRole, c->firstSeries, &total)) return s;

  LabelRecord options{};
  if (PWStatus s = Read(kPieLabelOptionsRecordId, 0, 0, &options, sizeof options)) return s;
  // These changes are made to a local copy of the slice labels' options: the total sits in the
  // centre with no distance, and the stored record keeps its settings.
  options.position = kLabelCentred;
  options.contentKind = 1;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&options);
  PutU32LE(bytes + kLabelDistanceAt, 0);
  options.flags = int16_t(options.flags | kLabelOrientationValid);
  options.orientation = 1;

  char16_t text[kDataLabelChars + 1] = {};
  if (PWStatus s = ComposeDataLabel(total, 0, text, record, bytes, 0, c->firstSeries, 0, 0)) return s;
  // An empty text makes no object, and the step still succeeds.
  if (text[0] == 0) return kStatusOK;

  Handle list = Objects();
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  if (PWStatus s = ApplyChartTextStyle(index, record, 0)) return s;
  if (PWStatus s = SetObjectText(list, text, index, 0)) {
    // Without its text the new object is taken out of the list again, so no empty label is left
    // behind.
    FreeObjectRecord(list, index);
    return s;
  }
  if (PWStatus s = MakeElementLabel(index, &c->frame, kElementEndTop, &options)) return s;
  // The stored offsets are added after the centring, so they count from the centred position.
  if (PWStatus s = OffsetObjectRects(index, GetI32LE(record + kPieLabelOffsetVAt), GetI32LE(record + kPieLabelOffsetHAt)))
    return s;
  if (ObjectRecord* r = ObjectRecordAt(list, index)) r->rotation = uint16_t(options.orientation);
  return SetElementInfo(index, int16_t(-kPieTotalLabelRecordId), 1, RingKey(c->firstSeries));
}

void GetPieSquare(const LRect* frame, LRect* square) {
  // The shorter side decides: a frame 400 by 200 gives a square from left 100 to right 300. An odd
  // unit left over does not change the side, since bottom and right are added from it.
  const int32_t side = std::min(Height(*frame), Width(*frame));
  square->top = int32_t(frame->top + (int64_t(Height(*frame)) - side) / 2);
  square->left = int32_t(frame->left + (int64_t(Width(*frame)) - side) / 2);
  square->bottom = square->top + side;
  square->right = square->left + side;
}

// ---- the drag ----

PWStatus BeginSliceDrag(Handle list, int16_t wedge, SliceDrag* drag, LPoint mouse) {
  if (!drag) return kStatusNotFound;
  const ObjectRecord* found = ObjectRecordAt(list, wedge);
  if (!found || found->kind != kKindArc) return kStatusNotFound;
  // Works on a copy, so the record calls and the list walk below cannot disturb the values used
  // later.
  const ObjectRecord r = *found;
  *drag = SliceDrag{};
  drag->frame = CurrentChart().entry.frame;
  // In a multiple pie, each pie has its own rectangle, stored under the ring key the wedge carries
  // in chartPart. If that record is just a default, the chart's frame stays.
  if (CurrentChart().chartType == kMultiplePieType) {
    LRect pie{};
    const PWStatus s = GetChartRecord(int16_t(-kPieRectRecordId), r.chartPart, 0, &pie, sizeof pie);
    if (s > kStatusOK) return s;
    if (s == kStatusOK) drag->frame = pie;
  }
  drag->frameCentre = CentreOf(drag->frame);
  drag->startMouse = mouse;
  // This is the wedge's present centre, already off the pie's centre if the slice was pulled out
  // before.
  drag->wedgeCentre = r.origin;

  int32_t start = 0, end = 0;
  WholeSlice(list, r, &start, &end);
  // Brings the middle into 0 up to 360, since wedge angles may pass a full turn and fmod keeps a
  // negative sign. A slice from 46080 to 115200 has its middle at 315 degrees and is dragged
  // upwards.
  double mid = std::fmod((double(start) + end) / 2.0 / 256.0, 360.0);
  if (mid < 0) mid += 360.0;
  drag->midAngle = mid;
  // The mouse controls the coordinate along which the slice mainly points, and the other follows
  // from the line. Each quarter includes its lower limit, so 45 counts as right and 135 as down.
  if (mid >= 45 && mid < 135) drag->flags = kSliceDragRight;
  else if (mid >= 135 && mid < 225) drag->flags = kSliceDragDown;
  else if (mid >= 225 && mid < 315) drag->flags = kSliceDragLeft;
  else drag->flags = kSliceDragUp;

  // The direction of the slice's mid line on its own ellipse, scaled up so that rounding does
  // not bend it.
  const double rv = std::fabs(double(ArcVerticalRadius(&r))), rh = std::fabs(double(ArcHorizontalRadius(&r)));
  const double larger = std::max(rv, rh);
  const double scale = larger > 0 ? kDragDirectionLength / larger : kDragDirectionLength;
  const double m = Radians(mid);
  // The radii bend the direction to the ellipse: with a vertical radius of 100, a horizontal one
  // of 200 and a middle of 45 degrees, dirV / dirH is -0.5, so 10 to the right goes 5 up. If both
  // radii are zero, the direction of a circle is used.
  const double dirV = -std::cos(m) * (larger > 0 ? rv : 1) * scale;
  const double dirH = std::sin(m) * (larger > 0 ? rh : 1) * scale;
  // The mouse position at which the wedge's centre would meet the pie's: the mouse less the
  // present pull-out. With the wedge at h 330, the pie at h 300 and the mouse at h 500, that is h
  // 470.
  const LPoint back{SaturateToInt32(int64_t(mouse.v) - (int64_t(r.origin.v) - drag->frameCentre.v)),
                    SaturateToInt32(int64_t(mouse.h) - (int64_t(r.origin.h) - drag->frameCentre.h))};
  if (drag->flags & kSliceDragHorizontal) {
    drag->slope = dirH != 0 ? dirV / dirH : 0;
    // The line passes through the point where the mouse went down, not through the pie's centre,
    // so the slice does not jump when the drag begins.
    drag->offset = mouse.v - drag->slope * mouse.h;
    drag->bound = back.h;
  } else {
    drag->slope = dirV != 0 ? dirH / dirV : 0;
    drag->offset = mouse.h - drag->slope * mouse.v;
    drag->bound = back.v;
  }
  return kStatusOK;
}

LPoint ConstrainSliceDrag(const SliceDrag* drag, LPoint mouse, ObjectRecord* tracked) {
  if (!drag) return mouse;
  LPoint p = mouse;
  if (drag->flags & kSliceDragHorizontal) {
    // The bound stops the slice at the pie's centre, so it cannot be pushed out on the opposite
    // side. With the bound at 470, a mouse at h 400 counts as 470.
    if (drag->flags == kSliceDragRight) p.h = std::max(p.h, drag->bound);
    else p.h = std::min(p.h, drag->bound);
    // The mouse's own v is ignored. With slope -0.5 and offset 450, h 520 gives v 190.
    p.v = RoundHalfUpToInt32(drag->slope * p.h + drag->offset);
  } else {
    if (drag->flags == kSliceDragDown) p.v = std::max(p.v, drag->bound);
    else p.v = std::min(p.v, drag->bound);
    p.h = RoundHalfUpToInt32(drag->slope * p.v + drag->offset);
  }
  // The centre moves as far as the constrained mouse has moved from its start, so at the bound it
  // lies on the pie's centre.
  const LPoint centre{SaturateToInt32(int64_t(p.v) + drag->wedgeCentre.v - drag->startMouse.v),
                      SaturateToInt32(int64_t(p.h) + drag->wedgeCentre.h - drag->startMouse.h)};
  if (tracked) {
    // The bounds must move first, because the shift is measured from the old origin.
    OffsetLRect(&tracked->bounds, centre.h - tracked->origin.h, centre.v - tracked->origin.v);
    tracked->origin = centre;
  }
  return centre;
}

PWStatus StoreSliceExplode(const ObjectRecord* wedge, const SliceDrag* drag, int16_t mode) {
  if (!wedge || !drag) return kStatusNotFound;
  const ObjectRecord r = *wedge;
  LRect square;
  GetPieSquare(&drag->frame, &square);
  LPoint centre = r.origin;
  // Undoes the mapping of ExplodePieSlices: in a frame 400 by 200, a centre at h 300 goes back to
  // h 250 in the square, which gives the distance 50 again. The fraction is cut off.
  MapLPt(&centre, &drag->frame, &square);
  const double dv = centre.v - (double(square.top) + square.bottom) / 2.0;
  const double dh = centre.h - (double(square.left) + square.right) / 2.0;
  const int32_t distance = TruncToInt32(std::sqrt(dv * dv + dh * dh));
  const int16_t point = r.chartId, ring = r.chartPart;

  if (CurrentChart().chartType == kPieChartType || mode == 0) {
    PieTopFace face{};
    if (PWStatus s = Read(int16_t(-kPieSliceRecordId), point, ring, &face, sizeof face)) return s;
    // The record is read, changed in this one field and written back, so the attributes and
    // pullOutFirst survive.
    face.pullOutDistance = distance;
    const PWStatus s = SetChartRecord(int16_t(-kPieSliceRecordId), point, ring, &face, sizeof face);
    if (s > kStatusOK) return s;
    // Done once the record is written, so part offsets kept for this point do not stand beside the
    // new distance; a failed write leaves them as they were.
    ClearPartOffsets(CurrentChart().store, kPieSliceRecordId, point);
    return kStatusOK;
  }
  PieTopFace face{};
  if (PWStatus s = Read(int16_t(-kPieSliceRecordId), point, ring, &face, sizeof face)) return s;
  ChartRecordRequest element{};
  element.id = int16_t(-kPieSliceRecordId);
  element.sub = point;
  element.subsub = ring;
  element.buffer = &face;
  element.length = sizeof face;
  // The offset is a pair of values rather than a page point: v carries the distance and h the
  // unchanged pullOutFirst. The slice record is not written on this path.
  const LPoint offset{distance, face.pullOutFirst};
  const PWStatus s = AddPartOffset(&element, &offset);
  return s > kStatusOK ? s : kStatusOK;
}

namespace {

// The pie state lives in low memory, so that the tracking record's 32-bit slot can hold it.
SliceDrag* DragOf(const TrackData* td) { return td ? FromSlot<SliceDrag>(td->kindData) : nullptr; }

void FollowSliceDrag(TrackData* td) {
  // Uses the current mouse point and moves the tracked element itself, which is the record
  // ApplySliceDrag later stores from.
  if (const SliceDrag* drag = DragOf(td)) ConstrainSliceDrag(drag, td->current, &td->element);
}

int16_t PrepareSliceDrag(GrafPtr, Handle list, int16_t index, TrackData* td, void*) {
  void* block = pwml_NewPtrClear(sizeof(SliceDrag));
  if (!block) return 0;
  auto* drag = new (block) SliceDrag;
  if (BeginSliceDrag(list, index, drag, td->anchor) != kStatusOK) {
    // The block is not yet in kindData, so EndSliceDrag could not find it; it has to be freed
    // here. The 0 returned means that no drag was set up.
    pwml_DisposePtr(static_cast<Ptr>(block));
    return 0;
  }
  td->kindData = ToSlot(drag);
  td->afterStep = pwregistry::ProcedureIdOf(FollowSliceDrag);
  return 1;
}

void ApplySliceDrag(GrafPtr, TrackData* td, void* request, void* result) {
  // Without a request the mode is 0, which stores the distance in the slice record whatever the
  // chart type.
  const int16_t mode = request ? *static_cast<const int16_t*>(request) : int16_t(0);
  const SliceDrag* drag = DragOf(td);
  const PWStatus status = drag ? StoreSliceExplode(&td->element, drag, mode) : kStatusNotFound;
  if (result) *static_cast<int16_t*>(result) = int16_t(status);
}

void EndSliceDrag(TrackData* td) {
  if (void* block = DragOf(td)) pwml_DisposePtr(static_cast<Ptr>(block));
  // Both slots are cleared, so the tracking record keeps neither a pointer to the freed block nor
  // the follow step that would use it.
  td->kindData = 0;
  td->afterStep = 0;
}

}  // namespace

void InstallPieSliceDrag() {
  // The three steps belong together: prepare allocates the drag block, apply reads it and end
  // frees it.
  PieDragProcs procs;
  procs.prepare = PrepareSliceDrag;
  procs.apply = ApplySliceDrag;
  procs.end = EndSliceDrag;
  SetPieDragProcs(procs);
}

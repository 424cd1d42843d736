/*
 * Builds a polar chart out of two axes, their tick lists and the stored records.
 * GeneratePolarChart has SetUpPolarChart fill a PolarContext, makes the frame from it, and then
 * adds the series lines, symbols and symbol labels. Grid lines, tick marks, spokes and labels get
 * their positions from PolarPoint, and the grid circles use the same geometry, so they agree on
 * centre, start angle and direction. The set-up has to come first, since the frame steps rely on
 * the spokes, ticks and geometry it leaves in the context. Two further functions declare the
 * records and supply their default values.
 */
#include "chart/types/polar_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/plot_walls.h"
#include "chart/chart_type_tables.h"
#include "chart/engine/engine_geometry.h"
#include "chart/series_fill.h"
#include "chart/symbols.h"
#include "chart/types/line_charts.h"
#include "core/keyed_store.h"
#include "core/nearly_equal.h"
#include "data/value_text.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr uint32_t kChartFlagNoFrame = 0x4000;
constexpr uint32_t kChartFlagColourVariant = 0x1000000;
constexpr int32_t kWorkSize = 216;
constexpr int16_t kAngularAxis = 1, kRadialAxis = 3;
// Major grid, minor grid, major ticks, minor ticks, in the order RecordSlot expects: -3 goes to
// slot 0 and -6 to slot 3.
constexpr int16_t kGridIds[4] = {-3, -4, -5, -6};
constexpr int32_t kTickLabelChars = 255;
constexpr char16_t kDegreeSign = u'\u00B0';

int Slot(int16_t axis) { return axis == kAngularAxis ? 0 : 1; }
int RecordSlot(int16_t id) { return -id - 3; }
bool Major(const TickListEntry& e) { return e.flags != 0; }
// Rounded to the nearest, halves away from zero, so that offsets to either side stay equal.
int32_t Rounded(double x) { return TruncToInt32(std::round(x)); }

// The tick list of an axis, copied out of the tick store.
PWStatus ReadTickTable(int16_t axis, std::vector<TickListEntry>* out) {
  out->clear();
  Handle store = CurrentChart().tickStore;
  if (!store) return kStatusNotFound;
  const int32_t size = KeyedStoreSize(store, 0, axis);
  if (size < kTickListHeaderSize) return KeyedStoreError ? PWStatus(KeyedStoreError) : kStatusNotFound;
  std::vector<uint8_t> bytes(size_t(size), 0);
  if (PWStatus s = KeyedStoreGet(store, 0, axis, bytes.data(), size)) return s;
  int32_t count = GetU16LE(bytes.data());
  // The stored count is cut to the entries the bytes can hold: if it says 12 and there is room for
  // 10, 10 are copied. The copy below thus stays inside the buffer.
  count = std::min(count, (size - kTickListHeaderSize) / int32_t(sizeof(TickListEntry)));
  out->resize(size_t(count));
  if (count > 0) std::memcpy(out->data(), bytes.data() + kTickListHeaderSize, size_t(count) * sizeof(TickListEntry));
  return kStatusOK;
}

PWStatus NewShape(uint16_t kind, int16_t* index) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  *index = SetObjectKindAndProc(nullptr, CurrentChart().objectList, kind, ObjectProcId(proc));
  return *index < 0 ? kStatusChartNoBlock : kStatusOK;
}

LPoint Plus(LPoint a, LPoint b) { return {SaturateToInt32(int64_t(a.v) + b.v), SaturateToInt32(int64_t(a.h) + b.h)}; }

// A polyline of the list just closed, or nothing for an empty one.
PWStatus FinishPolyline(int32_t offset, uint16_t count, const uint8_t* attributes, int16_t id, int16_t sub) {
  // No tick of the wanted kind means no points, and then no object is made.
  if (count == 0) return kStatusOK;
  int16_t index = -1;
  if (PWStatus s = NewShape(kKindChartPolyline, &index)) return s;
  Handle list = CurrentChart().objectList;
  LinkPointListObject(list, index, offset);
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, attributes, sizeof r->attributes);
  r->flags |= kPolarLineObjectFlags;
  ComputePointListBounds(list, index);
  return SetElementInfo(index, id, sub, 0);
}

// Sets chosen fields only; what neither this nor the fill defaults touch keeps the bytes that
// DefaultPolarRecord copied in from the request. The radial axis gets 10.0 where the angular one
// gets 360.0, and 2.0 against 60.0.
void AxisDefaults(uint8_t* r, int16_t sub, bool variant) {
  const bool radial = sub == kRadialAxis;
  PutU32LE(r + 32, radial ? 0x203C04u : 0x103C04u);
  PutF64LE(r + 40, radial ? 10.0 : 360.0);
  PutF64LE(r + 56, 0.0);
  PutF64LE(r + 72, radial ? 2.0 : 60.0);
  PutU16LE(r + 82, radial ? 4 : 6);
  PutF64LE(r + 88, 0.0);
  PutU16LE(r + 108, 0);
  PutU16LE(r + 110, 0);
  PutU16LE(r + 112, 1);
  SetDefaultSeriesFill(r, 0);
  if (variant) r[3] = 112;
}

void GridDefaults(uint8_t* r, int16_t id, int16_t sub, bool variant) {
  PutU16LE(r + 36, 1);
  // The fill defaults go first so that the bytes set after them stand.
  SetDefaultSeriesFill(r, 0);
  if (variant) r[3] = 112;
  // By default the major circles show, while the major angular lines and both minor grids stay
  // hidden; tick marks of both kinds have the second side set.
  switch (id) {
    case 3:
      r[0] = 1;
      PutU16LE(r + 6, 128);
      PutU32LE(r + 32, sub == kAngularAxis ? 0u : kPolarGridShown);
      break;
    case 4:
      r[0] = 1;
      r[1] = 48;
      PutU16LE(r + 6, 64);
      PutU32LE(r + 32, 0);
      break;
    case 5:
      PutU32LE(r + 32, kPolarTickSecondSide);
      PutU16LE(r + 6, 128);
      break;
    default:
      PutU32LE(r + 32, kPolarTickSecondSide);
      PutU16LE(r + 6, 64);
      break;
  }
}

// The label text of a tick value; 4040 when it does not fit.
PWStatus TickLabelText(double value, const AxisRecord& axis, const uint8_t* record, bool degrees, char16_t* out) {
  // A tick that rounding left just beside zero is written as plain 0. This has to happen before
  // the log conversion, which changes the value.
  if (NearlyEqual(value, 0)) value = 0;
  PowIfLogAxis(&value, &axis);
  const uint16_t word = GetU16LE(record + 6);
  std::array<char16_t, 2 * kValueTextChars + 2> text{};
  if (IsCurrencyFormatKind(word >> 8))
    FormatCurrency(&value, text.data(), GetI32LE(record + 20), word & 0xFF);
  else
    FormatValueText(&value, text.data(), word, GetI32LE(record + 10));
  int32_t n = 0;
  while (n < int32_t(text.size()) && text[size_t(n)]) ++n;
  // The sign takes the place of the terminator, and the copy below writes a new one. It counts
  // towards the limit: 254 characters and the sign just fit, 255 and the sign give
  // kStatusPolarLabelTooLong.
  if (degrees) text[size_t(n++)] = kDegreeSign;
  if (n > kTickLabelChars) return kStatusPolarLabelTooLong;
  std::copy(text.begin(), text.begin() + n, out);
  out[n] = 0;
  return kStatusOK;
}

// Offset and alignment of a label by comparing (x1, y1) with (x2, y2).
void LabelPlacement(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t height, LPoint* offset,
                    uint8_t* alignment) {
  // With the first point as centre and the second as anchor, the label leads away from the centre:
  // an anchor to the right keeps offset 0 and the text runs rightwards from it, one to the left
  // shifts the text a full width left, and one straight above or below centres it.
  if (x1 < x2) {
    offset->h = 0;
    *alignment = 1;
  } else if (x1 == x2) {
    offset->h = -width / 2;
    *alignment = 2;
  } else {
    offset->h = -width;
    *alignment = 4;
  }
  if (y1 > y2) offset->v = -height;
  else if (y1 == y2) offset->v = -height / 2;
  else offset->v = 0;
}

PWStatus MakeOneTickLabel(PolarContext* c, int16_t axis, int16_t subsub, double value, LPoint anchor, int16_t side) {
  const AxisRecord& record = axis == kAngularAxis ? c->angular : c->radial;
  uint8_t label[kPolarTickLabelSize] = {};
  if (PWStatus s = GetChartRecord(kPolarTickLabelRecordId, axis, subsub, label, sizeof label); s > 0) return s;
  char16_t text[kTickLabelChars + 1] = {};
  if (PWStatus s = TickLabelText(value, record, label, axis == kAngularAxis, text)) return s;
  Handle list = CurrentChart().objectList;
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  // The record's style is in place before the text is measured.
  std::memcpy(ObjectRecordAt(list, index)->attributes, label, 32);
  if (PWStatus s = SetObjectText(list, text, index, 0)) {
    FreeObjectRecord(list, index);
    return s;
  }
  const ObjectRecord* r = ObjectRecordAt(list, index);
  const int32_t width = r->geometry.right - r->geometry.left, height = r->geometry.bottom - r->geometry.top;
  // Where the text stands now; the move below is the difference from here to the target.
  const LPoint at = {r->geometry.top, r->geometry.left};
  const LPoint centre = c->geometry.centre;
  LPoint offset{};
  uint8_t alignment = 0;
  // Angular labels move away from the centre. For radial ones the arguments swap v and h, which
  // sets the text beside the spoke instead of along it: on a spoke pointing right, side 1 puts the
  // label below and side -1 above, the same sides that PerpendicularOffset chooses.
  if (axis == kAngularAxis)
    LabelPlacement(centre.h, centre.v, anchor.h, anchor.v, width, height, &offset, &alignment);
  else if (side == 1)
    LabelPlacement(anchor.v, centre.h, centre.v, anchor.h, width, height, &offset, &alignment);
  else
    LabelPlacement(centre.v, anchor.h, anchor.v, centre.h, width, height, &offset, &alignment);
  const LPoint to = Plus(anchor, offset);
  if (PWStatus s = OffsetObjectRects(index, SaturateToInt32(int64_t(to.v) - at.v), SaturateToInt32(int64_t(to.h) - at.h)))
    return s;
  ResetObjectBounds(list, index);
  if (PWStatus s = SetElementInfo(index, kPolarTickLabelRecordId, axis, subsub)) return s;
  return ApplyChartTextStyle(index, label, alignment);
}

// The anchor pushed away from the centre along the radius by the gap.
LPoint PushOutward(LPoint p, LPoint centre, int32_t gap) {
  // With the centre at 0, a point 300 to the right and a gap of 100 give 300 + 300 * 100 / 300 =
  // 400.
  const double dv = double(p.v) - centre.v, dh = double(p.h) - centre.h;
  const double d = std::sqrt(dv * dv + dh * dh);
  // The centre itself has no outward direction, so the point stays.
  if (NearlyEqual(d, 0)) return p;
  return {Rounded(p.v + dv * gap / d), Rounded(p.h + dh * gap / d)};
}

PWStatus GridCircles(PolarContext* c) {
  const PolarGeometry& g = c->geometry;
  const double span = g.radialMaximum - g.radialMinimum;
  Handle list = CurrentChart().objectList;
  for (const int16_t id : {int16_t(-3), int16_t(-4)}) {
    // The axis-wide record decides whether circles of this kind show; the look of each circle
    // comes from its own record further down, keyed by the tick index.
    const uint8_t* record = c->gridTick[Slot(kRadialAxis)][RecordSlot(id)];
    if (!(GetU32LE(record + 32) & kPolarGridShown)) continue;
    const bool wantMajor = id == -3;
    // Tick 0 is left out: at the axis minimum its radius would be 0.
    for (int32_t i = int32_t(c->radialTicks.size()) - 1; i >= 1; --i) {
      const TickListEntry e = c->radialTicks[size_t(i)];
      if (Major(e) != wantMajor) continue;
      // On an axis from 0 to 10 the tick 4 gives 0.4, so a half width of 1000 makes a radius of
      // 400.
      const double a = (e.value - g.radialMinimum) / span;
      const int32_t rh = TruncToInt32(g.halfWidth * a), rv = TruncToInt32(g.halfHeight * a);
      // Arc angles count 1/256 degree. A start of 90 becomes 23040; a full range of 360 then ends
      // at 115200 clockwise or at -69120 counter-clockwise.
      const int32_t start = TruncToInt32(c->startAngle * 256);
      const int32_t end = TruncToInt32(start + (g.angularMaximum - g.angularMinimum) * 256 * g.direction);
      uint8_t attributes[kPolarGridRecordSize] = {};
      if (PWStatus s = GetChartRecord(id, kRadialAxis, int16_t(i), attributes, sizeof attributes); s > 0) return s;
      int16_t index = -1;
      if (PWStatus s = NewShape(kKindArc, &index)) return s;
      ObjectRecord* r = ObjectRecordAt(list, index);
      std::memcpy(r->attributes, attributes, sizeof r->attributes);
      SetArcGeometry(r, g.centre, rh, rv, start, end);
      r->flags |= c->arcFlags;
      if (PWStatus s = SetElementInfo(index, id, kRadialAxis, int16_t(i))) return s;
      ComputeArcBounds(nullptr, list, index);
    }
  }
  return kStatusOK;
}

// Each of the four kinds becomes at most one polyline object, holding a pair of points per tick,
// from the rim inwards. Angular tick marks are made here too, not in RadialTicks.
PWStatus AngularLines(PolarContext* c) {
  const PolarGeometry& g = c->geometry;
  const double step = c->radial.majorStep;
  for (const int16_t id : kGridIds) {
    const uint8_t* record = c->gridTick[Slot(kAngularAxis)][RecordSlot(id)];
    const bool grid = id == -3 || id == -4;
    const uint32_t flags = GetU32LE(record + 32);
    if (grid ? !(flags & kPolarGridShown) : !(flags & (kPolarTickFirstSide | kPolarTickSecondSide))) continue;
    const bool wantMajor = id == -3 || id == -5;
    const int32_t offset = NewPointList();
    if (offset < 0) return kStatusChartNoBlock;
    PWStatus status = kStatusOK;
    const int32_t last = int32_t(c->angularTicks.size()) - 1;
    for (int32_t i = 0; i <= last && status == kStatusOK; ++i) {
      const TickListEntry e = c->angularTicks[size_t(i)];
      if (Major(e) != wantMajor) continue;
      // On a full turn the first and the last major tick fall on the same ray, so the options
      // choose which of them is drawn. MakePolarTickLabels tests the same two bits, which keeps
      // lines and labels together.
      if (wantMajor && i == 0 && !(c->optionFlags & kPolarLabelFirstTick)) continue;
      if (wantMajor && i == last && !(c->optionFlags & kPolarLabelLastTick)) continue;
      const LPoint rim = PolarPoint(g, g.radialMaximum, e.value);
      double inner = g.radialMinimum;
      if (!grid) {
        // Tick marks are measured in radial major steps: with maximum 10 and step 2 a major one
        // runs from 10 in to 6 and a minor one to 8. On an axis from 0 to 10 a step of 6 would
        // reach -2, past the centre, so the mark stops at 0.
        inner = g.radialMaximum - step * (wantMajor ? 2 : 1);
        if ((g.radialMaximum - inner) > (g.radialMaximum - g.radialMinimum)) inner = g.radialMinimum;
      }
      const LPoint to = PolarPoint(g, inner, e.value);
      if (AddPointToList(rim) != 0 || AddPointToList(to) != 0) status = kStatusChartNoBlock;
    }
    const uint16_t count = ClosePointList();
    if (status) return status;
    if (PWStatus s = FinishPolyline(offset, count, record, id, kAngularAxis)) return s;
  }
  return kStatusOK;
}

// Marks of the visible spokes go into one polyline per kind. Each mark spans its spoke by two
// offsets in opposite directions; a side whose flag is clear has length 0 and ends on the spoke.
PWStatus RadialTicks(PolarContext* c) {
  const PolarGeometry& g = c->geometry;
  for (const int16_t id : {int16_t(-5), int16_t(-6)}) {
    const uint8_t* record = c->gridTick[Slot(kRadialAxis)][RecordSlot(id)];
    const uint32_t flags = GetU32LE(record + 32);
    if (!(flags & (kPolarTickFirstSide | kPolarTickSecondSide))) continue;
    const bool wantMajor = id == -5;
    const int32_t length = c->tickLengths[Slot(kRadialAxis)][wantMajor ? 0 : 1];
    const int32_t first = (flags & kPolarTickFirstSide) ? length : 0;
    const int32_t second = (flags & kPolarTickSecondSide) ? length : 0;
    const int32_t offset = NewPointList();
    if (offset < 0) return kStatusChartNoBlock;
    PWStatus status = kStatusOK;
    for (const PolarSpoke& spoke : c->spokes) {
      if (!(c->optionFlags & spoke.mask)) continue;
      const LPoint tip = PolarPoint(g, g.radialMaximum, spoke.angle);
      const double dh = double(tip.h) - g.centre.h, dv = double(tip.v) - g.centre.v;
      const double l = std::sqrt(dh * dh + dv * dv);
      const int16_t side = PolarSpokeSide(spoke.mask, g.direction);
      const LPoint o1 = PerpendicularOffset(first, side, l, dh, dv);
      const LPoint o2 = PerpendicularOffset(-second, side, l, dh, dv);
      for (const TickListEntry& e : c->radialTicks) {
        if (Major(e) != wantMajor) continue;
        const LPoint p = PolarPoint(g, e.value, spoke.angle);
        if (AddPointToList(Plus(p, o1)) != 0 || AddPointToList(Plus(p, o2)) != 0) {
          status = kStatusChartNoBlock;
          break;
        }
      }
      // The break inside only left the tick loop; this one leaves the spokes.
      if (status) break;
    }
    const uint16_t count = ClosePointList();
    if (status) return status;
    if (PWStatus s = FinishPolyline(offset, count, record, id, kRadialAxis)) return s;
  }
  return kStatusOK;
}

}  // namespace

// ---- the mapping ----

LPoint PolarPoint(const PolarGeometry& g, double r, double a) {
  // A theta of 0 is twelve o'clock and grows clockwise on the page. With start 90 and minimum 0,
  // the value 90 gives 180, six o'clock, when direction is 1, and 0, twelve o'clock, when it is
  // -1.
  const double theta = (g.direction * (a - g.angularMinimum) + g.startAngle) * kRadiansPerDegree;
  // The radial minimum falls on the centre and the maximum on the rim; the span divides, so the
  // two must differ.
  const double span = g.radialMaximum - g.radialMinimum;
  const double h = std::sin(theta) * (r - g.radialMinimum) * g.halfWidth / span + g.centre.h;
  const double v = -std::cos(theta) * (r - g.radialMinimum) * g.halfHeight / span + g.centre.v;
  return {Rounded(v), Rounded(h)};
}

// Turns the spoke vector (dh, dv) a quarter turn and scales it to the given length. For a spoke
// pointing right and a length of 100, side 1 gives 100 downwards and side -1 gives 100 upwards. A
// negative length flips the side, which RadialTicks uses for the other half of a mark. A spoke of
// no length has no perpendicular and yields no offset.
LPoint PerpendicularOffset(double length, int16_t side, double distance, double dh, double dv) {
  if (NearlyEqual(distance, 0)) return {0, 0};
  const LPoint out{Rounded(length / distance * dh), Rounded(length / distance * -dv)};
  return side == 1 ? out : LPoint{Rounded(-(length / distance * dh)), Rounded(-(length / distance * -dv))};
}

LPoint PolarToPoint(const PolarFrame& f, double value, double angle) {
  // Works in radians with the offset already part of the frame, whereas PolarPoint takes degrees;
  // the scales are page units per unit of value.
  const double theta = angle + f.angleOffset;
  const double h = std::sin(theta) * (value - f.minimum) * f.horizontalScale + f.centre.h;
  const double v = -std::cos(theta) * (value - f.minimum) * f.verticalScale + f.centre.v;
  return {RoundHalfUpToInt32(v), RoundHalfUpToInt32(h)};
}

// Side 1 lies clockwise of the spoke. The fixed spokes thus put their labels to the left of the
// two vertical spokes and below the two horizontal ones. The start and end spokes use the side
// outside the sweep: when it runs clockwise, the start takes -1 and the end 1.
int16_t PolarSpokeSide(uint32_t mask, int16_t direction) {
  switch (mask) {
    case kPolarSpokeTwelveOClock:
    case kPolarSpokeNineOClock: return -1;
    case kPolarSpokeStart: return direction > 0 ? -1 : 1;
    case kPolarSpokeEnd: return direction > 0 ? 1 : -1;
    default: return 1;
  }
}

// ---- set-up ----

PWStatus SetUpPolarGeometry(PolarGeometry* g) {
  // The reads all come before the first assignment, so a failed read leaves the caller's geometry
  // as it was. A status below zero passes, as for a record filled from defaults.
  AxisRecord radial{}, angular{};
  if (PWStatus s = GetAxisWorkingCopy(kRadialAxis, &radial); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(kAngularAxis, &angular); s > 0) return s;
  uint8_t options[kPolarOptionsSize] = {};
  if (PWStatus s = GetChartRecord(kPolarOptionsRecordId, 0, 0, options, sizeof options); s > 0) return s;
  g->radialMinimum = radial.startValue;
  g->radialMaximum = radial.endValue;
  g->angularMinimum = angular.startValue;
  g->angularMaximum = angular.endValue;
  g->startAngle = GetF64LE(options + 8);
  g->direction = (GetU32LE(options) & kPolarClockwise) ? 1 : -1;
  const LRect f = CurrentChart().entry.frame;
  g->halfWidth = SaturateToInt32((int64_t(f.right) - f.left) / 2);
  g->halfHeight = SaturateToInt32((int64_t(f.bottom) - f.top) / 2);
  g->centre = {SaturateToInt32((int64_t(f.top) + f.bottom) / 2), SaturateToInt32((int64_t(f.left) + f.right) / 2)};
  return kStatusOK;
}

PWStatus SetUpPolarChart(PolarContext* c) {
  if (PWStatus s = GetAxisWorkingCopy(kRadialAxis, &c->radial); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(kAngularAxis, &c->angular); s > 0) return s;
  for (const int16_t axis : {kAngularAxis, kRadialAxis})
    for (const int16_t id : kGridIds)
      if (PWStatus s = GetChartRecord(id, axis, 0, c->gridTick[Slot(axis)][RecordSlot(id)], kPolarGridRecordSize);
          s > 0)
        return s;
  uint8_t options[kPolarOptionsSize] = {};
  if (PWStatus s = GetChartRecord(kPolarOptionsRecordId, 0, 0, options, sizeof options); s > 0) return s;
  c->optionFlags = GetU32LE(options);
  c->startAngle = GetF64LE(options + 8);
  for (const int16_t axis : {kAngularAxis, kRadialAxis})
    if (PWStatus s = GetChartRecord(kPolarTickLabelRecordId, axis, 0, c->tickLabels[Slot(axis)], kPolarTickLabelSize);
        s > 0)
      return s;
  // Unlike the records, a tick list has no defaults: without one for each axis the set-up fails
  // and nothing is drawn.
  if (PWStatus s = ReadTickTable(kAngularAxis, &c->angularTicks)) return s;
  if (PWStatus s = ReadTickTable(kRadialAxis, &c->radialTicks)) return s;
  for (const int16_t axis : {kAngularAxis, kRadialAxis}) {
    uint8_t lengths[16] = {};
    if (PWStatus s = GetChartRecord(kPolarTickLengthRecordId, axis, 0, lengths, sizeof lengths); s > 0) return s;
    for (int i = 0; i < 4; ++i) c->tickLengths[Slot(axis)][i] = GetI32LE(lengths + 4 * i);
  }
  PolarGeometry& g = c->geometry;
  g.radialMinimum = c->radial.startValue;
  g.radialMaximum = c->radial.endValue;
  g.angularMinimum = c->angular.startValue;
  g.angularMaximum = c->angular.endValue;
  g.startAngle = c->startAngle;
  g.direction = (c->optionFlags & kPolarClockwise) ? 1 : -1;
  const double o = g.direction;
  // Spoke angles are axis values, since PolarPoint maps them to the page. With minimum 0, start 90
  // and clockwise, u is -90, which PolarPoint turns into -90 + 90 = 0, twelve o'clock; three
  // o'clock is u + 90 = 0 and maps to 90.
  const double u = o * (g.angularMinimum - c->startAngle);
  c->spokes[0] = {kPolarSpokeSixOClock, u - 180 * o};
  c->spokes[1] = {kPolarSpokeTwelveOClock, u};
  c->spokes[2] = {kPolarSpokeNineOClock, u - 90 * o};
  c->spokes[3] = {kPolarSpokeThreeOClock, u + 90 * o};
  c->spokes[4] = {kPolarSpokeStart, g.angularMinimum};
  c->spokes[5] = {kPolarSpokeEnd, g.angularMaximum};
  SetUpPolarFrame(c);
  return kStatusOK;
}

void SetUpPolarFrame(PolarContext* c) {
  const LRect f = CurrentChart().entry.frame;
  PolarGeometry& g = c->geometry;
  g.halfWidth = SaturateToInt32((int64_t(f.right) - f.left) / 2);
  g.halfHeight = SaturateToInt32((int64_t(f.bottom) - f.top) / 2);
  g.centre = {SaturateToInt32((int64_t(f.top) + f.bottom) / 2), SaturateToInt32((int64_t(f.left) + f.right) / 2)};
  c->arcFlags = kPolarArcObjectFlags;
}

// ---- the frame ----

PWStatus MakePolarAxisGrid(PolarContext* c, int16_t grid) {
  // The frame is taken afresh for each pass. A nonzero grid makes the circles, then the angular
  // lines and marks; zero makes the marks across the spokes.
  SetUpPolarFrame(c);
  if (grid) {
    if (PWStatus s = GridCircles(c)) return s;
    return AngularLines(c);
  }
  return RadialTicks(c);
}

// The spokes are the radial axis line, drawn once for each spoke whose option bit is set, and they
// share the same element ids.
PWStatus MakePolarSpokes(PolarContext* c) {
  const PolarGeometry& g = c->geometry;
  Handle list = CurrentChart().objectList;
  for (const PolarSpoke& spoke : c->spokes) {
    if (!(c->optionFlags & spoke.mask)) continue;
    const LPoint from = PolarPoint(g, g.radialMinimum, spoke.angle);
    const LPoint to = PolarPoint(g, g.radialMaximum, spoke.angle);
    int16_t index = -1;
    if (PWStatus s = NewShape(kKindLine, &index)) return s;
    ObjectRecord* r = ObjectRecordAt(list, index);
    std::memcpy(r->attributes, c->radial.lineAttributes, sizeof r->attributes);
    // Holds the two end points, not an ordered rectangle: on an upward spoke bottom is less than
    // top.
    r->geometry = {from.v, from.h, to.v, to.h};
    ResetObjectBounds(list, index);
    if (PWStatus s = SetElementInfo(index, kAxisRecordId, kRadialAxis, 0)) return s;
  }
  return kStatusOK;
}

PWStatus MakePolarTickLabels(PolarContext* c) {
  const PolarGeometry& g = c->geometry;
  // The radial labels, spoke after spoke; the centre value is written on the first spoke only.
  const int32_t radialCount = int32_t(c->radialTicks.size());
  bool centreDone = false;
  for (int16_t k = 0; k < kPolarSpokeCount; ++k) {
    const PolarSpoke& spoke = c->spokes[k];
    if (!(c->optionFlags & spoke.mask)) continue;
    const LPoint tip = PolarPoint(g, g.radialMaximum, spoke.angle);
    const double dh = double(tip.h) - g.centre.h, dv = double(tip.v) - g.centre.v;
    const double l = std::sqrt(dh * dh + dv * dv);
    const int16_t side = PolarSpokeSide(spoke.mask, g.direction);
    for (int32_t i = 0; i < radialCount; ++i) {
      const TickListEntry e = c->radialTicks[size_t(i)];
      if (!Major(e)) continue;
      if (i == 0 && centreDone) continue;
      if (i == 0) centreDone = true;
      // Numbers stay distinct across spokes: with 6 ticks, tick 2 on spoke 1 gets 2 + 6 + 1 = 9.
      // Hidden spokes count in k too, so switching one on or off leaves the other labels with
      // their own records.
      const int16_t subsub = int16_t(i + k * radialCount + 1);
      uint8_t label[kPolarTickLabelSize] = {};
      if (PWStatus s = GetChartRecord(kPolarTickLabelRecordId, kRadialAxis, subsub, label, sizeof label); s > 0) return s;
      LPoint anchor = PolarPoint(g, e.value, spoke.angle);
      // The gap moves the anchor sideways off the spoke, to the side on which MakeOneTickLabel
      // then sets the text.
      if (!NearlyEqual(l, 0)) anchor = Plus(anchor, PerpendicularOffset(GetI32LE(label + kPolarTickLabelGapAt), side, l, dh, dv));
      if (PWStatus s = MakeOneTickLabel(c, kRadialAxis, subsub, e.value, anchor, side)) return s;
    }
  }
  const int32_t last = int32_t(c->angularTicks.size()) - 1;
  for (int32_t i = 0; i <= last; ++i) {
    const TickListEntry e = c->angularTicks[size_t(i)];
    if (!Major(e)) continue;
    if (i == 0 && !(c->optionFlags & kPolarLabelFirstTick)) continue;
    if (i == last && !(c->optionFlags & kPolarLabelLastTick)) continue;
    const int16_t subsub = int16_t(i + 1);
    uint8_t label[kPolarTickLabelSize] = {};
    if (PWStatus s = GetChartRecord(kPolarTickLabelRecordId, kAngularAxis, subsub, label, sizeof label); s > 0) return s;
    const LPoint anchor = PushOutward(PolarPoint(g, g.radialMaximum, e.value), g.centre, GetI32LE(label + kPolarTickLabelGapAt));
    if (PWStatus s = MakeOneTickLabel(c, kAngularAxis, subsub, e.value, anchor, 1)) return s;
  }
  return kStatusOK;
}

// ---- the chart-type operations ----

PWStatus GeneratePolarChart() {
  PolarContext context;
  if (PWStatus s = SetUpPolarChart(&context)) return s;
  // Without a frame only the data is drawn. The set-up above runs regardless, so a missing tick
  // list still stops the chart.
  if (!(CurrentChartFlagsWord() & kChartFlagNoFrame)) {
    PolarWork work;
    work.startAngle = context.startAngle;
    work.axis = context.angular;
    work.direction = context.geometry.direction;
    if (PWStatus s = MakePolarBackground(&work)) return s;
    if (PWStatus s = MakePolarAxisGrid(&context, 1)) return s;
    if (PWStatus s = MakePolarAxisGrid(&context, 0)) return s;
    if (PWStatus s = MakePolarSpokes(&context)) return s;
    if (PWStatus s = MakePolarTickLabels(&context)) return s;
  }
  if (PWStatus s = MakeSeriesLines(0)) return s;
  if (PWStatus s = MakeSymbols(0)) return s;
  return MakeSymbolLabels(0);
}

PWStatus DeclarePolarRecords() {
  struct Declared {
    int16_t id, sub;
    int32_t size;
  };
  static constexpr Declared kDeclared[] = {
      {1, 0, kChartRecord1Size}, {kAxisRecordId, 3, 216}, {kAxisRecordId, 1, 216}, {-3, 3, 40},
      {-3, 1, 40},  {-5, 3, 40},  {-5, 1, 40},  {-6, 1, 40},  {-6, 3, 40},  {-44, 1, 48},  {-44, 3, 48},
  };
  for (const Declared& d : kDeclared)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

PWStatus DefaultPolarRecord(ChartRecordRequest* request) {
  if (!request) return kStatusParamErr;
  // Defaults ignore the sign, so -3 and 3 get the same values.
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  const bool variant = CurrentChartFlagsWord() & kChartFlagColourVariant;
  std::array<uint8_t, kWorkSize> work{};
  uint8_t* r = work.data();
  // Fields are set in a work area of 216 bytes, and at most the requested length goes in and out.
  // A request for 40 bytes of an axis record thus gets its first 40, while the values written from
  // byte 40 on stay behind.
  if (request->buffer && request->length > 0)
    std::memcpy(r, request->buffer, size_t(std::min<int32_t>(request->length, kWorkSize)));
  switch (id) {
    case 1:
      PutU16LE(r, uint16_t(kPolarChartType));
      PutU32LE(r + 4, 136);
      PutF64LE(r + 8, 1.25);
      PutF64LE(r + 24, 0.25);
      PutU32LE(r + 36, 256);
      PutU32LE(r + 40, 256);
      break;
    case 2:
      AxisDefaults(r, request->sub, variant);
      break;
    case 3: case 4: case 5: case 6:
      GridDefaults(r, id, request->sub, variant);
      break;
    case 62:
      PutU32LE(r, 1536);
      PutU32LE(r + 4, 768);
      PutU32LE(r + 8, 512);
      break;
    case 74:
      // Angles start at three o'clock and, with the clockwise bit clear, run counter-clockwise.
      // Only the three o'clock spoke shows, and the first angular label but not the last, which on
      // a full turn would cover it.
      PutU32LE(r, kPolarLabelFirstTick | kPolarSpokeThreeOClock);
      PutF64LE(r + 8, 90.0);
      break;
    default:
      // Other ids are filled in the request itself; the work area is not copied back.
      return SetDefaultElementAttributes(request);
  }
  if (request->buffer && request->length > 0)
    std::memcpy(request->buffer, r, size_t(std::min<int32_t>(request->length, kWorkSize)));
  return kStatusOK;
}

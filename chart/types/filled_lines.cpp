/*
 * Builds the filled areas of line and step charts as polygon objects, and the side faces that give
 * lines and fills their depth. MakeFilledLines sets up the axes in a FilledLineState and runs
 * FillAllSeries for each pairing of a value segment with a category segment. FillSeries classes
 * each point against the value band and looks up in kFilledLineActions what LineAction or
 * StepAction adds to the open polygon. Finished polygons are noted in gDepthObjects, which
 * MakeLineDepthFaces uses up together with the shifts in gDepthTable. The table has to be built
 * before the faces, since zero shifts yield none.
 */
#include "chart/types/filled_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/series_slot.h"
#include "chart/types/line_charts.h"
#include "core/cell_record.h"
#include "core/fill_handle.h"
#include "core/utilities.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

// Action 0 adds nothing, 1 to 3 open a polygon, 4 closes it, 12 follows the value, 11 stays on the
// limit, 5 and 6 leave the band, 9 and 10 return to it, 7 and 8 cross it whole. Classes in band,
// above, end give actions 1, 5, 4: base and value, crossing and limit, then back to the base. The
// missing row equals the start row, so the first value after a gap opens a fresh polygon.
const uint8_t kFilledLineActions[5][6] = {
    {0, 1, 2, 3, 0, 0},    // start
    {0, 12, 5, 6, 4, 4},   // in band
    {0, 9, 11, 8, 4, 4},   // above
    {0, 10, 7, 11, 4, 4},  // below
    {0, 1, 2, 3, 0, 0},    // missing
};

// Rows: the depth's direction code; columns: the segment's, oriented with its outside on its
// right. 1: the face shows whatever the two directions within their codes, 0: it never does,
// 2: the slopes decide (the two codes share or oppose a quadrant).
const uint8_t kDepthFaceTable[8][8] = {
    {2, 1, 1, 1, 2, 0, 0, 0},  // right and up
    {0, 0, 1, 1, 1, 0, 0, 0},  // up
    {0, 0, 2, 1, 1, 1, 2, 0},  // left and up
    {0, 0, 0, 0, 1, 1, 1, 0},  // left
    {2, 0, 0, 0, 2, 1, 1, 1},  // left and down
    {1, 0, 0, 0, 0, 0, 1, 1},  // down
    {1, 1, 2, 0, 0, 0, 2, 1},  // right and down
    {1, 1, 1, 0, 0, 0, 0, 0},  // right
};

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr int16_t kStepType = 14;
constexpr int32_t kFaceRecordSize = 36;
// Four 8-byte doubles in the order front h, back h, front v, back v; writer and reader of the
// table both depend on it.
constexpr int32_t kDepthRowSize = 32;
constexpr int32_t kDepthListBlock = 64;

// Indexed directly by series number, hence one row more than the series count.
Handle gDepthTable = nullptr;
int16_t gDepthRows = 0;
FillHandleControl gDepthObjects;

uint32_t Flags() { return CurrentChartFlagsWord(); }
// Replaces the whole word, so a caller has to merge in the bits it wants kept.
void SetFlags(uint32_t flags) { PutU32LE(CurrentChart().record1 + 4, flags); }

// The sum is formed in 64 bits, so two large page coordinates cannot overflow before the result is
// narrowed.
int32_t Add(int32_t a, int32_t b) { return SaturateToInt32(int64_t(a) + b); }

// ---- set-up ----

PWStatus ReadDepthRecords(bool depth, int32_t* v, int32_t* h, int16_t* gap, int16_t* margin) {
  *v = *h = 0;
  // Without depth the offsets are 0 and gap and margin keep the caller's values, 50 each in a
  // fresh FilledLineState.
  if (!depth) return kStatusOK;
  uint8_t offsets[8] = {};
  // Only a status above 0 counts as failure here; after a negative one the work goes on with the
  // buffer cleared beforehand.
  if (PWStatus s = GetChartRecord(kDepthRecordId, 0, 0, offsets, sizeof offsets); s > 0) return s;
  *v = GetI32LE(offsets);
  *h = GetI32LE(offsets + 4);
  uint8_t spacing[4] = {};
  if (PWStatus s = GetChartRecord(kDepthSpacingRecordId, 0, 0, spacing, sizeof spacing); s > 0) return s;
  *gap = GetI16LE(spacing);
  *margin = GetI16LE(spacing + 2);
  return kStatusOK;
}

// Axis 5 when the chart has one: false with status 0 when it has none.
bool ReadSeriesAxis(AxisRecord* axis, PWStatus* status) {
  *status = kStatusOK;
  const PWStatus s = GetAxisWorkingCopy(5, axis);
  if (s > 0) {
    *status = s;
    return false;
  }
  return s == kStatusOK;
}

bool Reversed(const FilledLineState& st) { return st.hasSeriesAxis && (st.seriesAxis.flags & kAxisReversed); }

// With 4 series reversed, 1 becomes 4 and 3 becomes 2. Applying it twice gives the number back, so
// it converts in both directions.
int16_t SeriesRead(int16_t s, bool reversed) {
  return reversed ? int16_t(CurrentChart().seriesCount - s + 1) : s;
}

PWStatus SetupFilledLine(FilledLineState* st, int16_t horizontal, uint32_t options) {
  st->horizontal = horizontal != 0;
  st->options = options;
  AxisRecord axis3{}, axis1{};
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(3), &axis3); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(1), &axis1); s > 0) return s;
  // The two axes swap roles with the orientation; everything after this asks for value or category
  // and no longer for an axis number.
  st->valueAxis = st->horizontal ? axis3 : axis1;
  st->categoryAxis = st->horizontal ? axis1 : axis3;
  PWStatus status = kStatusOK;
  st->hasSeriesAxis = ReadSeriesAxis(&st->seriesAxis, &status);
  if (status) return status;
  st->depth = (Flags() & kChartFlagDepth) ? 1 : 0;
  if (PWStatus s = ReadDepthRecords(st->depth, &st->depthV, &st->depthH, &st->seriesGap, &st->depthMargin)) return s;
  st->baseCoordinate = 0;
  return kStatusOK;
}

// ---- the walk ----

struct Walk {
  FilledLineState* st;
  uint8_t attributes[kFaceRecordSize] = {};
  int16_t series = 0;
  bool step = false;
  int32_t categories = 0;
  // True from StartPolygon until MakeFillPolygon closes the point list, so that FillAllSeries
  // knows whether an error left a list half built.
  bool open = false;
  int32_t listOffset = -1;
  int32_t shiftH = 0, shiftV = 0;
  // Copied from the value axis as set up for the current segment, so a Walk is good for that
  // segment only.
  double min = 0, max = 0, base = 0;
  // The last value that was not missing. Only actions that follow an in band, above or below point
  // interpolate from it, so it is never read across a gap.
  double previousValue = 0;
  uint8_t previousClass = kFillStart;
};

// LPoint holds v before h: a horizontal chart puts the category into v and the value into h. The
// shift moves the point to the front of its series' place in depth.
LPoint PointAt(const Walk& w, double category, double value) {
  const int32_t c = ValueToCoordinate(category, &w.st->categoryAxis);
  const int32_t d = ValueToCoordinate(value, &w.st->valueAxis);
  const LPoint p = w.st->horizontal ? LPoint{c, d} : LPoint{d, c};
  return {Add(p.v, w.shiftV), Add(p.h, w.shiftH)};
}

PWStatus Put(const Walk& w, double category, double value) {
  return AddPointToList(PointAt(w, category, value)) != 0 ? kStatusOutOfMemory : kStatusOK;
}

bool OnTicks(const Walk& w) { return w.st->categoryAxis.flags & kAxisCategoriesOnTicks; }

// The line variant's position of point i and the step variant's bounds of its step.
double Position(const Walk& w, int32_t i) { return i - (OnTicks(w) ? 1.0 : 0.5); }
// With 4 categories on ticks, point 1 holds from 0 to 0.5, point 2 from 0.5 to 1.5 and point 4
// from 2.5 to 3, the outer halves being cut off at the axis ends. Off ticks, point 2 holds from 1
// to 2.
double StepStart(const Walk& w, int32_t i) { return OnTicks(w) ? std::max(i - 1.5, 0.0) : i - 1.0; }
double StepEnd(const Walk& w, int32_t i) {
  return OnTicks(w) ? std::min(i - 0.5, double(w.categories - 1)) : double(i);
}

// Meant for the above and below classes; any class other than above yields the minimum.
double LimitOf(const Walk& w, uint8_t cls) { return cls == kFillAbove ? w.max : w.min; }

// Turns the collected points into a closed polygon object carrying the series' fill attributes.
// The list is closed and marked so first, which keeps FillAllSeries from closing it a second time
// if a later step fails. The object's index is then noted for the depth pass.
PWStatus MakeFillPolygon(Walk* w) {
  ClosePointList();
  w->open = false;
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartPolygon), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartPolygon, ObjectProcId(proc));
  if (index < 0) return kStatusOutOfMemory;
  LinkPointListObject(list, index, w->listOffset, kObjPolygonClosed);
  std::memcpy(ObjectRecordAt(list, index)->attributes, w->attributes, sizeof(ObjectRecord::attributes));
  ComputePointListBounds(list, index);
  if (PWStatus s = SetElementInfo(index, kFillRecordId, w->series, 0)) return s;
  return AppendDepthObject(index);
}

PWStatus StartPolygon(Walk* w) {
  w->listOffset = NewPointList();
  if (w->listOffset < 0) return kStatusOutOfMemory;
  w->open = true;
  return kStatusOK;
}

// One action of the line variant at point i of value v.
PWStatus LineAction(Walk* w, uint8_t action, uint8_t cls, int32_t i, double v) {
  const double p = Position(*w, i), previous = p - 1;
  // Linear interpolation between the two points: from value 2 to 6 with a limit of 5 the crossing
  // lies 0.75 of a category past the previous point. The divisor is not 0, because the actions
  // using this join points of different classes.
  auto crossing = [&](double limit) { return previous + (limit - w->previousValue) / (v - w->previousValue); };
  switch (action) {
    case 1: case 2: case 3: {
      if (PWStatus s = StartPolygon(w)) return s;
      // The first point lies on the base; ObjectFaces later takes a fill's base from exactly this
      // point.
      if (PWStatus s = Put(*w, p, w->base)) return s;
      return Put(*w, p, action == 1 ? v : LimitOf(*w, cls));
    }
    case 12:
      return Put(*w, p, v);
    case 11:
      // Both points lie beyond the same limit, so the outline just runs along it.
      return Put(*w, p, LimitOf(*w, w->previousClass));
    case 5: case 6: {
      const double limit = LimitOf(*w, cls);
      if (PWStatus s = Put(*w, crossing(limit), limit)) return s;
      return Put(*w, p, limit);
    }
    case 9: case 10: {
      const double limit = LimitOf(*w, w->previousClass);
      if (PWStatus s = Put(*w, crossing(limit), limit)) return s;
      return Put(*w, p, v);
    }
    case 7: case 8: {
      // The limit nearer the previous value has to come first, or the outline would double back on
      // itself.
      const double first = action == 7 ? w->min : w->max, second = action == 7 ? w->max : w->min;
      if (PWStatus s = Put(*w, crossing(first), first)) return s;
      if (PWStatus s = Put(*w, crossing(second), second)) return s;
      return Put(*w, p, second);
    }
    case 4:
      // The closing action runs one point late, on the missing point or past the last category, so
      // the outline drops to the base at the previous position.
      if (PWStatus s = Put(*w, previous, w->base)) return s;
      return MakeFillPolygon(w);
    default:
      return kStatusOK;
  }
}

// The step variant: each value holds across its category; changes and crossings lie on the
// riser at the category's start.
PWStatus StepAction(Walk* w, uint8_t action, uint8_t cls, int32_t i, double v) {
  const double a = StepStart(*w, i), b = StepEnd(*w, i);
  switch (action) {
    case 1: case 2: case 3: {
      const double level = action == 1 ? v : LimitOf(*w, cls);
      if (PWStatus s = StartPolygon(w)) return s;
      if (PWStatus s = Put(*w, a, w->base)) return s;
      if (PWStatus s = Put(*w, a, level)) return s;
      return Put(*w, b, level);
    }
    case 12:
      if (PWStatus s = Put(*w, a, v)) return s;
      return Put(*w, b, v);
    case 11:
      // The level was reached at an earlier step, so only the far end of this one is needed.
      return Put(*w, b, LimitOf(*w, w->previousClass));
    case 5: case 6: {
      const double limit = LimitOf(*w, cls);
      if (PWStatus s = Put(*w, a, limit)) return s;
      return Put(*w, b, limit);
    }
    case 9: case 10: {
      if (PWStatus s = Put(*w, a, LimitOf(*w, w->previousClass))) return s;
      if (PWStatus s = Put(*w, a, v)) return s;
      return Put(*w, b, v);
    }
    case 7: case 8: {
      const double first = action == 7 ? w->min : w->max, second = action == 7 ? w->max : w->min;
      if (PWStatus s = Put(*w, a, first)) return s;
      if (PWStatus s = Put(*w, a, second)) return s;
      return Put(*w, b, second);
    }
    case 4:
      // Drops to the base where the previous step ended, for the same reason as in LineAction:
      // this point has no value of its own.
      if (PWStatus s = Put(*w, StepEnd(*w, i - 1), w->base)) return s;
      return MakeFillPolygon(w);
    default:
      return kStatusOK;
  }
}

// Leaves *value alone for a missing point or the end. A value equal to a limit is in band. While
// the broken-axes flag is clear every present value is in band, so the polygon is not cut.
uint8_t ClassOf(Walk* w, int32_t i, double* value) {
  if (i > w->categories) return kFillEnd;
  CellRecord cell;
  if (GetPlotValue(&w->st->values, i, &cell) != kStatusOK) return kFillMissing;
  *value = w->st->values.plot;
  if (!(Flags() & kChartFlagBrokenAxes)) return kFillInBand;
  if (*value < w->min) return kFillBelow;
  if (*value > w->max) return kFillAbove;
  return kFillInBand;
}

// Runs one index past the last category on purpose: that extra round yields kFillEnd, whose action
// closes a polygon still open. The class is stored after the action, because the action still
// needs the previous one.
PWStatus FillSeries(Walk* w) {
  for (int32_t i = 1;; ++i) {
    if (PWStatus s = CheckUserAbort()) return s;
    double v = 0;
    const uint8_t cls = ClassOf(w, i, &v);
    const uint8_t action = kFilledLineActions[w->previousClass][cls];
    const PWStatus s = w->step ? StepAction(w, action, cls, i, v) : LineAction(w, action, cls, i, v);
    if (s) return s;
    w->previousClass = cls;
    if (cls == kFillEnd) return kStatusOK;
    if (cls != kFillMissing) w->previousValue = v;
  }
}

// The fill of every series in the current pair of segments.
PWStatus FillAllSeries(FilledLineState* st) {
  // The table has to exist before the series loop, which reads each series' shift from it.
  if (st->depth)
    if (PWStatus s = BuildSeriesDepthTable(st)) return s;
  if (PWStatus s = StartDepthObjectList()) return s;
  const bool reversed = Reversed(*st);
  Walk w{st};
  w.step = CurrentChart().chartType == kStepType;
  w.categories = CurrentChart().pointCount;
  w.min = st->valueAxis.startValue;
  w.max = st->valueAxis.endValue;
  w.base = st->valueAxis.originEndValue;
  PWStatus status = kStatusOK;
  const int16_t first = GetFirstSeries(), last = GetLastSeries();
  for (int16_t s = first; s <= last && status == kStatusOK; ++s) {
    // s is the place in reading order, n the series number used for records, data and depth
    // shifts.
    const int16_t n = SeriesRead(s, reversed);
    st->series = n;
    w.series = n;
    // Cleared for each series so that the attributes of the one before cannot carry over when the
    // record read leaves the block unfilled.
    std::memset(w.attributes, 0, sizeof w.attributes);
    if (PWStatus r = GetChartRecord(kFillRecordId, n, 0, w.attributes, kFaceRecordSize); r > 0) {
      status = r;
      break;
    }
    // A series without a data range is left out, as the line step leaves it out.
    const PWStatus opened = OpenDataParamForAxis(&st->values, kRoleFirstColumn, n, &st->valueAxis);
    if (opened == kStatusNotFound || opened == kStatusChartRecordAbsent) continue;
    if (opened) {
      status = opened;
      break;
    }
    SeriesDepthShift shift;
    GetSeriesDepthShift(n, &shift);
    st->frontH = shift.frontH;
    st->backH = shift.backH;
    st->frontV = shift.frontV;
    st->backV = shift.backV;
    // The points are placed at the front of the series' place in depth; ObjectFaces adds only the
    // distance from front to back.
    w.shiftH = st->depth ? TruncToInt32(shift.frontH) : 0;
    w.shiftV = st->depth ? TruncToInt32(shift.frontV) : 0;
    w.previousClass = kFillStart;
    w.open = false;
    status = FillSeries(&w);
    if (status && w.open) ClosePointList();
  }
  if (status) {
    DisposeDepthObjectList();
    return status;
  }
  TrimDepthObjectList();
  return kStatusOK;
}

// ---- the depth pass ----

struct Axes {
  // Lets the face code speak of category and value directions without repeating the orientation
  // test.
  bool horizontal;
  int32_t Cat(LPoint p) const { return horizontal ? p.v : p.h; }
  int32_t Val(LPoint p) const { return horizontal ? p.h : p.v; }
};

int Sign(int64_t x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// Stored points are relative to the object's origin, so the origin is added to get page
// coordinates. The copies let the caller walk the outline without holding a pointer into the pool
// while Make adds new point lists. False means the object has no readable list and gets no faces.
bool ReadObjectPoints(Handle list, int16_t index, std::vector<LPoint>* points) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return false;
  Handle pool = GetSlotPtr<char*>(reinterpret_cast<const char*>(r) + kPointListPoolField);
  const int32_t offset = GetI32LE(reinterpret_cast<const char*>(r) + kPointListOffsetField);
  if (!IsValidHandle(pool) || PointListExtent(pool, offset) < 0) return false;
  const LPoint origin = r->origin;
  const char* p = *pool + offset;
  const uint16_t count = GetU16LE(p);
  points->resize(count);
  for (uint16_t i = 0; i < count; ++i) {
    const char* q = p + kPointListHeaderSize + i * kPointListPointSize;
    (*points)[i] = {Add(GetI32LE(q), origin.v), Add(GetI32LE(q + 4), origin.h)};
  }
  return true;
}

struct FaceMaker {
  Handle list;
  int16_t seriesObject;
  int16_t series;
  LPoint depth{};
  // The attribute blocks of the three face records, read once an object.
  uint8_t attributes[3][kFaceRecordSize] = {};
  bool read[3] = {};

  PWStatus Attributes(int16_t record, const uint8_t** out) {
    // Records -25, -26 and -27 map to slots 0, 1 and 2; any other number would fall outside the
    // arrays.
    const int slot = -(record + 25);
    if (!read[slot]) {
      if (PWStatus s = GetChartRecord(record, series, 0, attributes[slot], kFaceRecordSize); s > 0) return s;
      read[slot] = true;
    }
    *out = attributes[slot];
    return kStatusOK;
  }

  PWStatus Make(int16_t record, LPoint a, LPoint b) {
    const uint8_t* format = nullptr;
    if (PWStatus s = Attributes(record, &format)) return s;
    const int32_t offset = NewPointList();
    if (offset < 0) return kStatusOutOfMemory;
    // The piece itself, then the same piece moved by the depth and taken backward, so that the
    // four corners go round the face without crossing.
    const LPoint quad[4] = {a, b, {Add(b.v, depth.v), Add(b.h, depth.h)}, {Add(a.v, depth.v), Add(a.h, depth.h)}};
    for (const LPoint& p : quad)
      if (AddPointToList(p) != 0) {
        ClosePointList();
        return kStatusOutOfMemory;
      }
    ClosePointList();
    ObjectProc proc = nullptr;
    ProcFromCode(int16_t(kKindChartPolygon), &proc);
    const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartPolygon, ObjectProcId(proc));
    if (index < 0) return kStatusOutOfMemory;
    LinkPointListObject(list, index, offset, kObjPolygonClosed);
    std::memcpy(ObjectRecordAt(list, index)->attributes, format, sizeof(ObjectRecord::attributes));
    ComputePointListBounds(list, index);
    if (PWStatus s = SetElementInfo(index, record, series, 0)) return s;
    // Each face is moved to just before its series object. Faces made one after the other
    // therefore keep their order, and the series object still follows them all.
    UnlinkObject(list, index);
    InsertObjectBefore(list, index, seriesObject);
    return kStatusOK;
  }
};

// The faces of one piece of a segment, its ends in the outline's order.
PWStatus PieceFaces(FaceMaker* m, const Axes& ax, bool plain, int32_t base, int catDirection, LPoint a, LPoint b) {
  const int64_t sh = int64_t(b.h) - a.h, sv = int64_t(b.v) - a.v;
  if (sh == 0 && sv == 0) return kStatusOK;
  // The outside of the piece: a plain line's ribbon shows either side; a fill's runs along a
  // category boundary toward or away from its base, or along the line away from it.
  int64_t nh = 0, nv = 0;
  int16_t record = kTopFaceRecordId;
  if (ax.Cat(a) == ax.Cat(b)) {
    if (plain) {
      nh = -sv;
      nv = sh;
    } else {
      // A fill's outline leaves its base on the starting side and returns on the other. With
      // categories running right, an edge leading away from the base has its outside to the left,
      // and one leading back has it to the right.
      const bool away = std::llabs(int64_t(ax.Val(b)) - base) > std::llabs(int64_t(ax.Val(a)) - base);
      record = away ? kAwayFromBaseFaceRecordId : kTowardBaseFaceRecordId;
      const int outward = away ? -catDirection : catDirection;
      (ax.horizontal ? nv : nh) = outward;
    }
  } else {
    const int64_t mid = (int64_t(ax.Val(a)) + ax.Val(b)) / 2;
    int side = Sign(mid - base);
    // The floor edge of a fill lies on its base: the chart's floor stands there.
    if (!plain && ax.Val(a) == base && ax.Val(b) == base) return kStatusOK;
    // A piece whose middle lies on the base has no side of its own, so the positive value
    // direction is taken.
    if (side == 0) side = 1;
    nh = -sv;
    nv = sh;
    // The category coordinates of the ends differ here, so the normal's value component is never 0
    // and can be turned to the wanted side.
    if (Sign(ax.horizontal ? nh : nv) != side) {
      nh = -nh;
      nv = -nv;
    }
  }
  // Oriented with its outside on its right: the right-hand normal of (h, v) is (-v, h).
  int64_t oh = sh, ov = sv;
  // For a level top edge above its base the outside is up, so the edge is oriented leftward: going
  // left on the page, up is on the right.
  if (-ov * nh + oh * nv < 0) {
    oh = -oh;
    ov = -ov;
  }
  // A plain ribbon shows unless the depth runs parallel to the piece, which would leave it without
  // area. For fills the lengths are capped, since the difference of two 32-bit coordinates may not
  // fit in 32 bits.
  const bool shows = plain ? (oh * m->depth.v - ov * m->depth.h) != 0
                           : FaceTurnedToViewer(int32_t(Sign(oh) * std::min<int64_t>(std::llabs(oh), INT32_MAX)),
                                                int32_t(Sign(ov) * std::min<int64_t>(std::llabs(ov), INT32_MAX)),
                                                m->depth.h, m->depth.v);
  if (!shows) return kStatusOK;
  return m->Make(record, a, b);
}

// Gives one object its faces. Polygons are read as a chain of points, any other kind as separate
// pairs. The edge from a fill's last point back to its first is not walked; it lies on the base
// and would get no face. An object without depth or with fewer than two points is passed over.
PWStatus ObjectFaces(Handle list, int16_t index, const DepthFaceContext& context) {
  std::vector<LPoint> pts;
  if (!ReadObjectPoints(list, index, &pts) || pts.size() < 2) return kStatusOK;
  const ObjectRecord* r = ObjectRecordAt(list, index);
  const bool plain = r->kind != kKindChartPolygon;
  FaceMaker m{list, index, int16_t(std::abs(r->chartId)), {}};
  SeriesDepthShift shift;
  GetSeriesDepthShift(m.series, &shift);
  m.depth = {TruncToInt32(shift.backV - shift.frontV), TruncToInt32(shift.backH - shift.frontH)};
  if (m.depth.h == 0 && m.depth.v == 0) return kStatusOK;
  const Axes ax{context.horizontal};
  const int32_t base = plain ? context.baseCoordinate : ax.Val(pts.front());
  int catDirection = Sign(int64_t(ax.Cat(pts.back())) - ax.Cat(pts.front()));
  if (catDirection == 0) catDirection = 1;
  // Later faces are drawn over earlier ones: walk toward the side the depth recedes to.
  const int32_t depthCat = ax.horizontal ? m.depth.v : m.depth.h;
  const bool forward = int64_t(catDirection) * depthCat >= 0;

  struct Piece {
    LPoint a, b;
  };
  std::vector<Piece> pieces;
  const size_t step = plain ? 2 : 1;
  for (size_t i = 0; i + 1 < pts.size(); i += step) {
    const LPoint a = pts[i], b = pts[i + 1];
    const int64_t ea = int64_t(ax.Val(a)) - base, eb = int64_t(ax.Val(b)) - base;
    // A piece crossing the base is split there, because each half has its outside on a different
    // side. With the ends 10 before and 30 beyond the base, t is 10 / 40 = 0.25 of the way along.
    if ((ea < 0 && eb > 0) || (ea > 0 && eb < 0)) {
      const double t = double(-ea) / double(eb - ea);
      const int32_t cat = TruncToInt32(ax.Cat(a) + t * (double(ax.Cat(b)) - ax.Cat(a)));
      const LPoint mid = ax.horizontal ? LPoint{cat, base} : LPoint{base, cat};
      pieces.push_back({a, mid});
      pieces.push_back({mid, b});
    } else {
      pieces.push_back({a, b});
    }
  }
  // Only the order of the pieces turns round. Each keeps its own a and b, from which PieceFaces
  // tells whether an edge leads away from the base.
  if (!forward) std::reverse(pieces.begin(), pieces.end());
  for (const Piece& p : pieces)
    if (PWStatus s = PieceFaces(&m, ax, plain, base, catDirection, p.a, p.b)) return s;
  return kStatusOK;
}

}  // namespace

bool SeriesAxisReversed() {
  AxisRecord axis{};
  PWStatus status = kStatusOK;
  return ReadSeriesAxis(&axis, &status) && (axis.flags & kAxisReversed);
}

int16_t DirectionCode(int32_t h, int32_t v) {
  if (v < 0) return h > 0 ? 0 : (h == 0 ? 1 : 2);
  if (v > 0) return h < 0 ? 4 : (h == 0 ? 5 : 6);
  return h < 0 ? 3 : 7;
}

// The table settles most pairs of directions; a 2 is settled by the cross product. Depth (10, -5)
// and segment (10, -20) both have code 0 and give 10 * 5 - 20 * 10 = -150, so the face shows.
// Segment (20, -5) gives 20 * 5 - 5 * 10 = 50 and it does not. A parallel pair gives 0 and stays
// hidden. Doubles keep the products from overflowing.
bool FaceTurnedToViewer(int32_t segmentH, int32_t segmentV, int32_t depthH, int32_t depthV) {
  const uint8_t cell = kDepthFaceTable[DirectionCode(depthH, depthV)][DirectionCode(segmentH, segmentV)];
  if (cell != 2) return cell == 1;
  // The depth lies on the segment's right (page v grows down): its outside faces the viewer.
  const double cross = double(segmentH) * -double(depthV) - -double(segmentV) * double(depthH);
  return cross < 0;
}

// Replaces the global table, which stays in place after MakeFilledLines returns until the next
// build or an explicit disposal. A negative series count leaves no table, and the shifts then read
// as 0.
PWStatus BuildSeriesDepthTable(const FilledLineState* state) {
  DisposeSeriesDepthTable();
  FilledLineState own;
  if (!state) {
    PWStatus status = kStatusOK;
    own.hasSeriesAxis = ReadSeriesAxis(&own.seriesAxis, &status);
    if (status) return status;
    own.depth = (Flags() & kChartFlagDepth) ? 1 : 0;
    if (PWStatus s = ReadDepthRecords(own.depth, &own.depthV, &own.depthH, &own.seriesGap, &own.depthMargin))
      return s;
    state = &own;
  }
  const int16_t count = CurrentChart().seriesCount;
  if (count < 0) return kStatusOK;
  gDepthTable = pwml_NewHandleClear(Size(count + 1) * kDepthRowSize);
  if (!gDepthTable) return kStatusChartNoBlock;
  gDepthRows = int16_t(count + 1);
  const bool reversed = Reversed(*state);
  for (int16_t s = GetFirstSeries(); s <= GetLastSeries(); ++s) {
    const int16_t n = SeriesRead(s, reversed);
    if (n < 0 || n > count) continue;
    SeriesSlotState slot;
    // Slots run against the reading order: of 3 series the first read gets slot 3 and the last
    // slot 1. The row is stored under n, so a reversed axis changes which series gets which slot.
    slot.slot = int16_t(count - s + 1);
    slot.gap = state->seriesGap;
    slot.margin = state->depthMargin;
    double row[4];
    // The extent goes in multiplied by 65536 and the results are divided by it again, which brings
    // the row back to page units.
    slot.end = double(state->depthH) * 65536.0;
    SeriesSlot(slot, &row[0], &row[1]);
    slot.end = double(state->depthV) * 65536.0;
    SeriesSlot(slot, &row[2], &row[3]);
    for (int k = 0; k < 4; ++k) PutF64LE(*gDepthTable + n * kDepthRowSize + 8 * k, row[k] / 65536.0);
  }
  return kStatusOK;
}

void GetSeriesDepthShift(int16_t series, SeriesDepthShift* shift) {
  *shift = SeriesDepthShift{};
  if (!gDepthTable || series < 0 || series >= gDepthRows) return;
  const char* row = *gDepthTable + series * kDepthRowSize;
  *shift = {GetF64LE(row), GetF64LE(row + 8), GetF64LE(row + 16), GetF64LE(row + 24)};
}

void DisposeSeriesDepthTable() {
  if (gDepthTable) pwml_DisposeHandle(gDepthTable);
  gDepthTable = nullptr;
  gDepthRows = 0;
}

PWStatus StartDepthObjectList() {
  DisposeDepthObjectList();
  return NewFillHandle(&gDepthObjects, kDepthListBlock) ? kStatusOK : kStatusChartNoBlock;
}

// Without a started list this succeeds and does nothing, so polygons can be made outside a depth
// pass.
PWStatus AppendDepthObject(int16_t index) {
  if (!gDepthObjects.handle) return kStatusOK;
  uint8_t bytes[2];
  PutU16LE(bytes, uint16_t(index));
  return AppendFillHandle(&gDepthObjects, bytes, 2) == kStatusOK ? kStatusOK : kStatusChartNoBlock;
}

// A failed shrink is not reported: the list stays usable at its old size, and allocated changes
// only when the resize worked.
void TrimDepthObjectList() {
  if (!gDepthObjects.handle) return;
  pwml_SetHandleSize(gDepthObjects.handle, gDepthObjects.used);
  if (pwml_MemError() == noErr) gDepthObjects.allocated = gDepthObjects.used;
}

void DisposeDepthObjectList() {
  if (gDepthObjects.handle) DisposeFillHandle(&gDepthObjects);
  gDepthObjects = FillHandleControl{};
}

int32_t DepthObjectCount() { return gDepthObjects.handle ? (gDepthObjects.used - gDepthObjects.head) / 2 : 0; }

PWStatus MakeLineDepthFaces(const DepthFaceContext& context) {
  std::vector<int16_t> objects;
  if (gDepthObjects.handle) {
    const int32_t n = DepthObjectCount();
    for (int32_t i = 0; i < n; ++i)
      objects.push_back(GetI16LE(*gDepthObjects.handle + gDepthObjects.head + 2 * i));
  }
  // The indexes are copied out first, so the global list is gone on every way out, including a
  // face that fails.
  DisposeDepthObjectList();
  if (!context.reversed) std::reverse(objects.begin(), objects.end());
  Handle list = CurrentChart().objectList;
  for (int16_t index : objects)
    if (PWStatus s = ObjectFaces(list, index, context)) return s;
  return kStatusOK;
}

// Does nothing unless the line options ask for filling. Otherwise it returns the first failure,
// after putting the broken-axes flag back.
PWStatus MakeFilledLines(int16_t horizontal) {
  uint8_t word[4] = {};
  if (PWStatus s = GetChartRecord(GetPartRecordId(kLineOptionsRecordId), 0, 0, word, sizeof word); s > 0) return s;
  const uint32_t options = GetU32LE(word);
  if (!(options & kLineOptionFilled)) return kStatusOK;
  FilledLineState st;
  if (PWStatus s = SetupFilledLine(&st, horizontal, options)) return s;
  // The breaks force clipping only for this step: the flag goes back on every way out, so that a
  // failing segment never leaves it for the generate fallback or a later write of record 1.
  const uint32_t clipBefore = Flags() & kChartFlagBrokenAxes;
  ForceClipForBrokenAxes(&st.valueAxis, &st.categoryAxis);
  const int16_t valueBreaks = st.valueAxis.breakCount, categoryBreaks = st.categoryAxis.breakCount;
  // A number of breaks gives one segment more, and the loops include their upper bound: 2 value
  // breaks and 1 category break make 3 * 2 = 6 passes.
  const int16_t lastValue = valueBreaks > 0 ? valueBreaks : 0, lastCategory = categoryBreaks > 0 ? categoryBreaks : 0;
  PWStatus status = kStatusOK;
  for (int16_t i = 0; i <= lastValue && status == kStatusOK; ++i) {
    if (PWStatus s = SetupAxisSegment(&st.valueAxis, i); s > 0) {
      status = s;
      break;
    }
    for (int16_t j = 0; j <= lastCategory && status == kStatusOK; ++j) {
      if (PWStatus s = SetupAxisSegment(&st.categoryAxis, j); s > 0) {
        status = s;
        break;
      }
      // The segment set-up above has to come first, as this reads the band and the base from the
      // axis. The faces follow at once, because the next pass starts a new object list.
      status = FillAllSeries(&st);
      if (status == kStatusOK && st.depth)
        status = MakeLineDepthFaces({st.horizontal, st.baseCoordinate, Reversed(st)});
      else
        DisposeDepthObjectList();
    }
  }
  // Only this one bit is put back; changes to other flags during the step are kept.
  SetFlags((Flags() & ~kChartFlagBrokenAxes) | clipBefore);
  return status;
}

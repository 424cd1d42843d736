/*
 * Turns the chart's categories and series into drawing objects on axes that radiate from the
 * centre of the plot frame, and supplies the records those objects are styled from. A run starts
 * with SetUpSpiderState, whose state is then passed from step to step. LoadSpiderAxis rewrites the
 * scale in that shared state, so a step loads an axis before it turns that axis's values into
 * points. Lines and areas are gathered in one open point list at a time and become an object once
 * the list is closed. The run makes the series first and the frame and labels after them, then
 * changes the stacking by bringing tagged objects to the front.
 */
#include "chart/types/spider_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/plot_walls.h"
#include "chart/engine/tick_lists.h"
#include "chart/series_fill.h"
#include "chart/symbols.h"
#include "chart/types/spider_labels.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr uint32_t kChartFlagNoFrame = 0x4000;
constexpr uint32_t kChartFlagColourVariant = 0x1000000;
constexpr int16_t kSeriesValuesRole = 0x1000;
// Limit for the records filled in by SpiderChartDefaults itself: bytes of a longer request past
// 216 are neither read nor written there.
constexpr int32_t kWorkSize = 216;
constexpr int32_t kGridRecordSize = 40;
constexpr int16_t kSymbolRecord = 21;

// Looks up the drawing procedure for the kind and makes an object with it in the chart's list. A
// negative index from the list becomes kStatusChartNoBlock, so callers need to test the status
// alone.
PWStatus NewShape(uint16_t kind, int16_t* index) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  *index = SetObjectKindAndProc(nullptr, CurrentChart().objectList, kind, ObjectProcId(proc));
  return *index < 0 ? kStatusChartNoBlock : kStatusOK;
}

// Adds in 64 bits and clamps, so a tick end beyond the coordinate range stays at the limit instead
// of wrapping to the opposite side.
LPoint Plus(LPoint a, LPoint b) { return {SaturateToInt32(int64_t(a.v) + b.v), SaturateToInt32(int64_t(a.h) + b.h)}; }

PWStatus Add(LPoint p) { return AddPointToList(p) != 0 ? kStatusChartNoBlock : kStatusOK; }

// A polyline or polygon of a closed list; none for an empty list.
PWStatus FinishPointObject(uint16_t kind, int32_t offset, uint16_t count, const uint8_t* attributes, uint32_t flags,
                           int16_t id, int16_t sub, int16_t* made = nullptr) {
  // The index is -1 until an object is finished, because an empty list also returns kStatusOK and
  // the status alone would not tell the two apart.
  if (made) *made = -1;
  if (offset < 0 || count == 0) return kStatusOK;
  int16_t index = -1;
  if (PWStatus s = NewShape(kind, &index)) return s;
  Handle list = CurrentChart().objectList;
  // The points are linked to the object first, since ComputePointListBounds further down works
  // from the object's own list.
  LinkPointListObject(list, index, offset);
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, attributes, sizeof r->attributes);
  // The flags are added to those the new object already has; the attributes, by contrast, are
  // replaced by the leading bytes of the caller's record, which must be at least that long.
  r->flags |= flags;
  if (PWStatus s = SetElementInfo(index, id, sub, 0)) return s;
  ComputePointListBounds(list, index);
  if (made) *made = index;
  return kStatusOK;
}

// The copied tick list of an axis; the store's error when it has none.
PWStatus ReadTicks(int16_t axis, std::vector<TickListEntry>* out) {
  out->clear();
  Handle store = CurrentChart().tickStore;
  if (!store) return kStatusNotFound;
  const int32_t size = KeyedStoreSize(store, 0, axis);
  // An entry too short for its header counts as no tick list. The store's own error is preferred,
  // and kStatusNotFound covers the case where the store reports none.
  if (size < kTickListHeaderSize) return KeyedStoreError ? PWStatus(KeyedStoreError) : kStatusNotFound;
  std::vector<uint8_t> bytes(size_t(size), 0);
  if (PWStatus s = KeyedStoreGet(store, 0, axis, bytes.data(), size)) return s;
  int32_t count = GetU16LE(bytes.data());
  // The count in the header is capped by the number of whole entries the stored size has room for,
  // so the copy below stays inside the buffer that was read.
  count = std::min(count, (size - kTickListHeaderSize) / int32_t(sizeof(TickListEntry)));
  out->resize(size_t(std::max(count, 0)));
  if (count > 0) std::memcpy(out->data(), bytes.data() + kTickListHeaderSize, size_t(count) * sizeof(TickListEntry));
  return kStatusOK;
}

// Fills the fields behind the text format of a label record. Bit 0 of the long at 52 marks the
// newer layout, so the label code keeps the placement mode 1 stored at 58 instead of taking it
// from byte 34. The position goes to byte 32, where the label code reads 1 as no label.
void LabelTail(uint8_t* r, uint8_t position) {
  r[11] = 1;
  r[10] = 0;
  PutU16LE(r + 56, 0);
  PutU32LE(r + 36, 0);
  r[32] = position;
  r[33] = r[34] = 1;
  PutU16LE(r + 58, 1);
  PutU32LE(r + 40, 0);
  PutU32LE(r + 44, 0);
  PutU32LE(r + 48, 0);
  PutU32LE(r + 52, 1);
}

}  // namespace

// ---- state and mapping ----

PWStatus SetUpSpiderState(SpiderBuildState* st) {
  // A positive status alone stops the run. Zero and negative ones go on with what the read left in
  // the buffer, and the other record reads in this code follow the same rule.
  if (PWStatus s = GetChartRecord(kSpiderRecordId, 0, 0, st->record, kSpiderRecordSize); s > 0) return s;
  st->flags = GetU16LE(st->record);
  st->startRadians = GetF64LE(st->record + kSpiderStartAngleAt) / kDegreesPerRadian;
  st->plot = CurrentChart().entry.frame;
  // The edges are summed in 64 bits, so two large coordinates cannot overflow before they are
  // halved.
  st->frame.centre = {SaturateToInt32((int64_t(st->plot.top) + st->plot.bottom) / 2),
                      SaturateToInt32((int64_t(st->plot.left) + st->plot.right) / 2)};
  // The start angle travels in the frame, which is why SpiderAxisAngle leaves it out; adding it
  // there as well would turn the figure twice.
  st->frame.angleOffset = st->startRadians;
  st->axes = CurrentChart().pointCount;
  st->seriesCount = CurrentChart().seriesCount;
  return kStatusOK;
}

// Chooses whose records style and scale axis n. Objects are still keyed by n itself, so elements
// of different axes stay distinct even when they share the records of axis 1.
int16_t SpiderRecordAxis(const SpiderBuildState& st, int16_t n) {
  return (st.flags & kSpiderAxesLikeFirst) ? int16_t(1) : n;
}

PWStatus LoadSpiderAxis(SpiderBuildState* st, int16_t n) {
  if (PWStatus s = GetAxisWorkingCopy(SpiderRecordAxis(*st, n), &st->axisRecord); s > 0) return s;
  st->axis = n;
  // The range spans half the frame. With a start of 0, an end of 10 and a half width of 25600 the
  // horizontal scale is 2560 a unit, so the value 10 lands on the edge. Width and height are
  // scaled apart, which turns the figure into an ellipse in a frame that is not square.
  const double range = st->axisRecord.endValue - st->axisRecord.startValue;
  const int32_t halfWidth = SaturateToInt32((int64_t(st->plot.right) - st->plot.left) / 2);
  const int32_t halfHeight = SaturateToInt32((int64_t(st->plot.bottom) - st->plot.top) / 2);
  st->frame.minimum = st->axisRecord.startValue;
  st->frame.horizontalScale = halfWidth / range;
  st->frame.verticalScale = halfHeight / range;
  return kStatusOK;
}

// Angle from the first axis, without the start angle. With 5 axes, axis 2 is at 72 degrees, or -72
// when counter-clockwise. There must be at least one axis; the callers check this before they
// start their loops.
double SpiderAxisAngle(const SpiderBuildState& st, int16_t n) {
  const double angle = kTwoPi * (n - 1) / st.axes;
  return (st.flags & kSpiderCounterClockwise) ? -angle : angle;
}

LPoint SpiderPoint(const SpiderBuildState& st, double value, double angle) { return PolarToPoint(st.frame, value, angle); }

PWStatus SpiderValue(SpiderBuildState* st, int16_t series, int16_t n, double* value) {
  PlotParam param;
  // The value is read against the axis record now in the state, so LoadSpiderAxis must have run
  // for this point. When a read fails, *value keeps what it held.
  if (PWStatus s = OpenDataParamForAxis(&param, kSeriesValuesRole, series, &st->axisRecord)) return s;
  CellRecord cell;
  if (PWStatus s = GetPlotValue(&param, n, &cell)) return s;
  *value = param.plot;
  return kStatusOK;
}

PWStatus GatherSpiderExtremes(AxisScale* scale) {
  uint8_t record[kSpiderRecordSize] = {};
  if (PWStatus s = GetChartRecord(kSpiderRecordId, 0, 0, record, sizeof record); s > 0) return s;
  const bool shared = GetU16LE(record) & kSpiderAxesLikeFirst;
  // With shared scaling the range covers all points, so one large value on any axis widens the
  // common scale. Otherwise first and last are both the axis being scaled.
  const int32_t first = shared ? 1 : scale->axisIndex;
  const int32_t last = shared ? CurrentChart().pointCount : scale->axisIndex;
  // The limits start crossed, so if no value is found the maximum stays below the minimum and the
  // merge at the end is skipped. For the values -2, 5 and 3 the results are -2, 5 and, as the
  // smallest positive value, 3.
  double minimum = 1e300, maximum = -1e300, smallest = 1e300;
  for (int16_t series = GetFirstSeries(); series <= GetLastSeries(); ++series) {
    PlotParam param;
    const PWStatus opened = OpenDataParamForAxis(&param, kSeriesValuesRole, series, scale->axis);
    if (opened > 0) return opened;
    // A negative status means that this series has nothing to read here; it is passed over and the
    // others still count.
    if (opened) continue;
    for (int32_t point = first; point <= last; ++point) {
      CellRecord cell;
      // Missing cells and values that are not finite are left out, since a single infinity would
      // ruin the scale.
      if (GetPlotValue(&param, point, &cell) != kStatusOK || !std::isfinite(param.plot)) continue;
      minimum = std::min(minimum, param.plot);
      maximum = std::max(maximum, param.plot);
      if (param.plot > 0) smallest = std::min(smallest, param.plot);
    }
  }
  if (maximum >= minimum) MergeExtremes(scale, minimum, maximum, smallest);
  return kStatusOK;
}

PWStatus SpiderPointValue(int16_t series, int16_t point, bool* valid, LPoint* position, AxisRecord* axis) {
  *valid = false;
  // A state of its own keeps this call from disturbing the axis and scale that a caller in the
  // middle of a run has loaded.
  SpiderBuildState st;
  if (PWStatus s = SetUpSpiderState(&st)) return s;
  if (point < 1 || point > st.axes) return kStatusOK;
  if (PWStatus s = LoadSpiderAxis(&st, point)) return s;
  double value = 0;
  // A missing value is a normal answer: the status is kStatusOK and *valid stays false. Failures
  // of the set-up or of the axis read are returned as errors.
  if (SpiderValue(&st, series, point, &value) != kStatusOK) return kStatusOK;
  *position = SpiderPoint(st, value, SpiderAxisAngle(st, point));
  *axis = st.axisRecord;
  *valid = true;
  return kStatusOK;
}

// ---- the series ----

PWStatus MakeSpiderSeriesPass(SpiderBuildState* st, int16_t s, bool area) {
  const int16_t n0 = st->axes;
  // Gaps can be left in the outline alone. An area has to stay one closed polygon, so its missing
  // points go to the centre whatever the flag says.
  const bool breaks = !area && (st->flags & kSpiderBreakAtMissing);
  const LPoint c = st->frame.centre;
  bool open = false, previousPresent = false;
  LPoint previous{}, firstDrawn{};
  int32_t offset = -1;
  double value = 0;
  // The first and last axes are read ahead, because the first point drawn may have to be joined to
  // the centre before the loop knows what lies at the ends. Both loads replace the scale, which
  // the loop sets again for its own axis.
  if (PWStatus r = LoadSpiderAxis(st, 1)) return r;
  bool firstMissing = SpiderValue(st, s, 1, &value) != kStatusOK;
  if (PWStatus r = LoadSpiderAxis(st, n0)) return r;
  bool lastMissing = SpiderValue(st, s, n0, &value) != kStatusOK;
  // With gaps wanted, the ends count as present so that no line is drawn from or to the centre on
  // their account.
  if (breaks) firstMissing = lastMissing = false;
  PWStatus status = kStatusOK;
  for (int16_t n = 1; n <= n0 && status == kStatusOK; ++n) {
    if ((status = CheckUserAbort())) break;
    if ((status = LoadSpiderAxis(st, n))) break;
    const double theta = SpiderAxisAngle(*st, n);
    const bool present = SpiderValue(st, s, n, &value) == kStatusOK;
    const LPoint p = present ? SpiderPoint(*st, value, theta) : c;
    // The area takes one corner a point, starting at the first value found. For the values 3,
    // missing, 4, 5 the corners are point 1, the centre, point 3 and point 4.
    if (area) {
      if (present && open) {
        status = Add(p);
      } else if (present) {
        if ((offset = NewPointList()) < 0) return kStatusChartNoBlock;
        open = true;
        if (firstMissing) status = Add(c);
        if (!status) status = Add(p);
      } else if (open) {
        status = Add(c);
      }
      continue;
    }
    // The outline is stored as pairs, the two ends of one segment each time. Four present points
    // give 1-2, 2-3, 3-4 and the closing 4-1. If point 2 is missing, the first two pairs become
    // 1-centre and centre-3, or are dropped when gaps are wanted.
    if (present && open) {
      if (previousPresent) {
        if (!(status = Add(previous))) status = Add(p);
      } else if (!breaks) {
        if (!(status = Add(c))) status = Add(p);
      }
      previous = p;
      previousPresent = true;
    } else if (present) {
      if ((offset = NewPointList()) < 0) return kStatusChartNoBlock;
      open = true;
      if (firstMissing)
        if (!(status = Add(c))) status = Add(p);
      // The first point has no segment yet when the first axis has a value; it is kept as the
      // start of the next pair and as the target of the closing one.
      previous = firstDrawn = p;
      previousPresent = true;
    } else if (open) {
      if (!breaks) {
        if (!(status = Add(previous))) status = Add(c);
        previous = c;
      }
      previousPresent = false;
    }
  }
  uint16_t count = 0;
  // A list that was opened is closed even after a failed step, and the error is returned
  // afterwards. Leaving earlier would keep the list open for the next user.
  if (open) {
    if (!status) {
      if (area && lastMissing) status = Add(c);
      // Without gaps, the closing segment is drawn when the first and the last axis both have
      // values.
      if (!area && !firstMissing && previousPresent)
        if (!(status = Add(previous))) status = Add(firstDrawn);
    }
    count = ClosePointList();
  }
  if (status) return status;
  // No list, or an empty one, makes no object; the later series and the frame still follow.
  if (!open || count == 0) return kStatusOK;
  uint8_t format[kSpiderSeriesRecordSize] = {};
  if (PWStatus r = GetChartRecord(kSpiderSeriesRecordId, s, 0, format, sizeof format); r > 0) return r;
  int16_t index = -1;
  if (area) {
    if (PWStatus r = FinishPointObject(kKindChartPolygon, offset, count, format, kSpiderAreaObjectFlags,
                                       kSpiderSeriesRecordId, s, &index))
      return r;
    // Area and outline share one series record. Word 6 is cleared in the area's copy after
    // FinishPointObject has filled it, and the outline keeps the record's value. The index is
    // valid here because empty lists have already returned.
    PutU16LE(ObjectRecordAt(CurrentChart().objectList, index)->attributes + 6, 0);
    return kStatusOK;
  }
  const uint32_t flags = (st->flags & kSpiderBreakAtMissing) ? 0x2000u : kSpiderAreaObjectFlags;
  if (PWStatus r = FinishPointObject(kKindChartPolyline, offset, count, format, flags, kSpiderSeriesRecordId, s, &index))
    return r;
  ObjectRecordAt(CurrentChart().objectList, index)->flags |= kSpiderSeriesLineFlag;
  return kStatusOK;
}

PWStatus MakeSpiderSeries(SpiderBuildState* st) {
  if ((st->flags & kSpiderNoAreas) && (st->flags & kSpiderNoOutlines)) return kStatusOK;
  // Without categories there is no axis to divide the circle by, so nothing is made.
  if (st->axes < 1) return kStatusOK;
  // The last series is made first and so lies at the back, with series 1 in front. Within a series
  // the area comes before the outline, so the fill does not cover its own line.
  for (int16_t s = st->seriesCount; s >= 1; --s) {
    st->series = s;
    if (!(st->flags & kSpiderNoAreas))
      if (PWStatus r = MakeSpiderSeriesPass(st, s, true)) return r;
    if (!(st->flags & kSpiderNoOutlines))
      if (PWStatus r = MakeSpiderSeriesPass(st, s, false)) return r;
  }
  return kStatusOK;
}

// ---- the frame ----

PWStatus MakeSpiderCircles(SpiderBuildState* st) {
  // The circles follow the scale of axis 1 whatever the other axes use, so with separate scales
  // they mark values of the first axis.
  if (PWStatus s = LoadSpiderAxis(st, 1)) return s;
  uint8_t major[kGridRecordSize] = {}, minor[kGridRecordSize] = {};
  if (PWStatus s = GetChartRecord(-3, 1, 0, major, sizeof major); s > 0) return s;
  if (PWStatus s = GetChartRecord(-4, 1, 0, minor, sizeof minor); s > 0) return s;
  Handle list = CurrentChart().objectList;
  const LPoint c = st->frame.centre;
  // Minor circles are made before major ones, which therefore lie on top. A pass that is switched
  // off does not ask for the ticks, so a missing tick list matters only when circles are wanted.
  for (int pass = 0; pass <= 1; ++pass) {
    if (PWStatus s = CheckUserAbort()) return s;
    if (!(st->flags & (pass == 0 ? kSpiderMinorCircles : kSpiderMajorCircles))) continue;
    std::vector<TickListEntry> ticks;
    if (PWStatus s = ReadTicks(1, &ticks)) return s;
    for (size_t i = ticks.size(); i-- > 0;) {
      if ((ticks[i].flags != 0) != (pass == 1)) continue;
      const double x = ticks[i].value - st->frame.minimum;
      // Half extents of the oval. A tick at 5 with a minimum of 0 and a scale of 2560 gives 12800.
      // The absolute value keeps the rectangle's edges in order when a tick lies below the
      // minimum.
      const int32_t dh = std::abs(TruncToInt32(x * st->frame.horizontalScale));
      const int32_t dv = std::abs(TruncToInt32(x * st->frame.verticalScale));
      int16_t index = -1;
      if (PWStatus s = NewShape(kKindOval, &index)) return s;
      ObjectRecord* r = ObjectRecordAt(list, index);
      std::memcpy(r->attributes, pass == 0 ? minor : major, sizeof r->attributes);
      r->geometry = {SaturateToInt32(int64_t(c.v) - dv), SaturateToInt32(int64_t(c.h) - dh),
                     SaturateToInt32(int64_t(c.v) + dv), SaturateToInt32(int64_t(c.h) + dh)};
      ResetObjectBounds(list, index);
      if (PWStatus s = SetElementInfo(index, int16_t(pass == 0 ? -4 : -3), 1, 0)) return s;
    }
  }
  return kStatusOK;
}

PWStatus MakeSpiderSpokes(SpiderBuildState* st) {
  uint8_t record[kGridRecordSize] = {};
  if (PWStatus s = GetChartRecord(-3, 3, 0, record, sizeof record); s > 0) return s;
  // The spokes run to 1.0 on a scale of half the frame: its edge for a minimum of 0.
  st->frame.horizontalScale = SaturateToInt32((int64_t(st->plot.right) - st->plot.left) / 2);
  // These scales stay in the frame after the spokes are done. The steps that follow must load
  // their axis before they place a point, or they would map values with the spokes' scale.
  st->frame.verticalScale = SaturateToInt32((int64_t(st->plot.bottom) - st->plot.top) / 2);
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusChartNoBlock;
  PWStatus status = kStatusOK;
  for (int16_t n = 1; n <= st->axes && !status; ++n) {
    // The half step puts a spoke midway between two axes: with 4 axes they run at 45, 135, 225 and
    // 315 degrees before the start angle.
    double angle = kTwoPi * (n - 0.5) / st->axes;
    if (st->flags & kSpiderCounterClockwise) angle = -angle;
    if (!(status = Add(st->frame.centre))) status = Add(SpiderPoint(*st, 1.0, angle));
  }
  const uint16_t count = ClosePointList();
  if (status) return status;
  return FinishPointObject(kKindChartPolyline, offset, count, record, 0x2000, -3, 3);
}

PWStatus MakeSpiderAxisLines(SpiderBuildState* st) {
  Handle list = CurrentChart().objectList;
  for (int16_t n = 1; n <= st->axes; ++n) {
    if (PWStatus s = LoadSpiderAxis(st, n)) return s;
    st->lineStart = st->frame.centre;
    // The end value lies on the edge of the frame, since LoadSpiderAxis has just scaled the frame
    // to this axis.
    st->lineEnd = SpiderPoint(*st, st->axisRecord.endValue, SpiderAxisAngle(*st, n));
    int16_t index = -1;
    if (PWStatus s = NewShape(kKindLine, &index)) return s;
    ObjectRecord* r = ObjectRecordAt(list, index);
    std::memcpy(r->attributes, st->axisRecord.lineAttributes, sizeof r->attributes);
    r->geometry = {st->lineStart.v, st->lineStart.h, st->lineEnd.v, st->lineEnd.h};
    UpdateLineBounds(list, index);
    if (PWStatus s = SetElementInfo(index, kAxisRecordId, n, 0)) return s;
  }
  return kStatusOK;
}

PWStatus MakeSpiderTicks(SpiderBuildState* st) {
  const LPoint c = st->frame.centre;
  for (int16_t n = 1; n <= st->axes; ++n) {
    if (PWStatus s = CheckUserAbort()) return s;
    if (PWStatus s = LoadSpiderAxis(st, n)) return s;
    const int16_t sub = SpiderRecordAxis(*st, n);
    uint8_t major[kGridRecordSize] = {}, minor[kGridRecordSize] = {}, lengths[16] = {};
    if (PWStatus s = GetChartRecord(-5, sub, 0, major, sizeof major); s > 0) return s;
    if (PWStatus s = GetChartRecord(-6, sub, 0, minor, sizeof minor); s > 0) return s;
    if (PWStatus s = GetChartRecord(kPolarTickLengthRecordId, sub, 0, lengths, sizeof lengths); s > 0) return s;
    const double theta = SpiderAxisAngle(*st, n);
    for (int pass = 0; pass <= 1; ++pass) {
      const uint8_t* record = pass == 0 ? minor : major;
      const uint32_t flags = GetU32LE(record + 32);
      // A tick kind drawn on neither side is dropped before its ticks are read or a list is
      // opened.
      if (!(flags & (kPolarTickFirstSide | kPolarTickSecondSide))) continue;
      const int32_t length = GetI32LE(lengths + (pass == 0 ? 4 : 0));
      // The end of the axis serves to give its direction; the ticks are placed across that line.
      const LPoint t = SpiderPoint(*st, st->axisRecord.endValue, theta);
      const double dv = double(t.v) - c.v, dh = double(t.h) - c.h;
      const double dist = std::sqrt(dv * dv + dh * dh);
      // A side that is off gets length 0, so the tick begins on the axis itself.
      const double a = (flags & kPolarTickFirstSide) ? length : 0, b = (flags & kPolarTickSecondSide) ? length : 0;
      // Turns the axis direction by a right angle and gives it length l. For an axis straight up
      // and a length of 100 the result is 0 down and 100 to the right; a negative length goes to
      // the other side. An axis without extent has no direction and yields no offset.
      auto across = [&](double l) {
        if (dist == 0) return LPoint{0, 0};
        return LPoint{TruncToInt32(0.5 + l / dist * dh), TruncToInt32(0.5 - l / dist * dv)};
      };
      const LPoint o1 = across(a), o2 = across(-b);
      std::vector<TickListEntry> ticks;
      if (PWStatus s = ReadTicks(sub, &ticks)) return s;
      const int32_t offset = NewPointList();
      if (offset < 0) return kStatusChartNoBlock;
      PWStatus status = kStatusOK;
      for (const TickListEntry& e : ticks) {
        if ((e.flags != 0) != (pass == 1)) continue;
        const LPoint p = SpiderPoint(*st, e.value, theta);
        // Two points a tick, its two ends. The ticks of one kind on one axis share a list and so
        // become one object, or none if no tick matches.
        if ((status = Add(Plus(p, o1))) || (status = Add(Plus(p, o2)))) break;
      }
      const uint16_t count = ClosePointList();
      if (status) return status;
      if (PWStatus s = FinishPointObject(kKindChartPolyline, offset, count, record, 0x2000, int16_t(pass == 0 ? -6 : -5), n))
        return s;
    }
  }
  return kStatusOK;
}

// ---- the chart-type operations ----

PWStatus SpiderChartGenerate() {
  SpiderBuildState st;
  if (PWStatus s = SetUpSpiderState(&st)) return s;
  if (PWStatus s = MakePlotBackground()) return s;
  if (PWStatus s = MakeSpiderSeries(&st)) return s;
  if (PWStatus s = MakeSymbols(0)) return s;
  if (PWStatus s = MakeSymbolLabels(0)) return s;
  // Without categories the frame steps would divide by zero, so they are skipped along with the
  // labels.
  if (!(CurrentChartFlagsWord() & kChartFlagNoFrame) && st.axes > 0) {
    if (PWStatus s = MakeSpiderCircles(&st)) return s;
    if (st.flags & kSpiderSpokes)
      if (PWStatus s = MakeSpiderSpokes(&st)) return s;
    if (!(st.flags & kSpiderNoAxes)) {
      if (PWStatus s = MakeSpiderAxisLines(&st)) return s;
      if (PWStatus s = MakeSpiderTicks(&st)) return s;
    }
    if (PWStatus s = MakeSpiderLabels(&st)) return s;
  }
  // Without areas the outlines are lifted above the frame made after them; with areas they stay
  // below, so that the circles and axes show over the fills. The symbols are brought forward last
  // and end up above the lines. A failure of either move is ignored.
  if (st.flags & kSpiderNoAreas) (void)BringTaggedObjectsToFront(24);
  (void)BringTaggedObjectsToFront(kSymbolRecord);
  return kStatusOK;
}

PWStatus SpiderChartDeclare() { return DeclareChartRecord(1, 0, 0, kChartRecord1Size); }

PWStatus FixSpiderAxisRecords() {
  if (CurrentChart().chartType != kSpiderChartType) return kStatusOK;
  for (int16_t n = 1; n <= CurrentChart().pointCount; ++n) {
    uint8_t axis[216] = {};
    const PWStatus read = GetChartRecord(kAxisRecordId, n, 0, axis, sizeof axis);
    if (read > 0) return read;
    // An axis that reads only as its defaults is stored too, so that it is scaled and ticked.
    if (GetU16LE(axis + 112) != 0 && read == kStatusOK) continue;
    // Word 112 marks the axis as in use. The rest of the record is stored as it was read, so an
    // axis known only by its defaults gets a record of its own with those values.
    PutU16LE(axis + 112, 1);
    if (PWStatus s = SetChartRecord(kAxisRecordId, n, 0, axis, sizeof axis); s > 0) return s;
  }
  return kStatusOK;
}

PWStatus SpiderChartDefaults(ChartRecordRequest* request) {
  if (!request) return kStatusParamErr;
  // Requests name a record by its positive or negative id; both take the same branch.
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  const bool variant = CurrentChartFlagsWord() & kChartFlagColourVariant;
  std::array<uint8_t, kWorkSize> work{};
  uint8_t* r = work.data();
  // The caller's bytes come in first, so fields that the branch below does not set go back
  // unchanged.
  if (request->buffer && request->length > 0)
    std::memcpy(r, request->buffer, size_t(std::min<int32_t>(request->length, kWorkSize)));
  switch (id) {
    case 1:
      PutU16LE(r, uint16_t(kSpiderChartType));
      PutU32LE(r + 4, 0);
      PutF64LE(r + 8, 1.25);
      PutF64LE(r + 24, 0.25);
      PutU32LE(r + 36, 256);
      PutU32LE(r + 40, 256);
      break;
    case 2:
      PutU32LE(r + 32, 0x3C04);
      PutF64LE(r + 40, 10.0);
      PutF64LE(r + 56, 0.0);
      PutF64LE(r + 72, 2.0);
      PutU16LE(r + 82, 4);
      PutF64LE(r + 88, 0.0);
      PutU16LE(r + 108, 0);
      PutU16LE(r + 110, 0);
      PutU16LE(r + 112, 1);
      SetDefaultSeriesFill(r, 0);
      // The variant's byte has to follow SetDefaultSeriesFill, which would otherwise overwrite it;
      // the same order holds in the branches below.
      if (variant) r[3] = 112;
      break;
    case 3: case 4:
      PutU16LE(r + 36, 1);
      SetDefaultSeriesFill(r, 0);
      if (variant) r[3] = 112;
      r[0] = 1;
      if (id == 4) {
        PutU32LE(r + 32, 0);
        PutU16LE(r + 6, 0x40);
      } else {
        PutU16LE(r + 6, 0x80);
      }
      break;
    case 5: case 6:
      PutU32LE(r + 32, 2);
      PutU16LE(r + 36, 1);
      SetDefaultSeriesFill(r, 0);
      if (variant) r[3] = 112;
      if (id == 6) {
        PutU32LE(r + 32, 0);
        PutU16LE(r + 6, 0x40);
      } else {
        PutU16LE(r + 6, 0x80);
      }
      break;
    case 21:
      SetDefaultSeriesSymbol(r, request->sub);
      break;
    case 24:
      SetDefaultSeriesFill(r, request->sub);
      break;
    case kSpiderRecordId:
      // The one flag set is for the group decorations. The flags for areas, outlines, axis lines
      // and maximum labels switch things off, so those start visible, while circles and spokes
      // start hidden.
      PutU16LE(r, kSpiderGroupDecorations);
      PutF64LE(r + kSpiderStartAngleAt, 0.0);
      // Both distances count in 256ths: 1280 is 5 whole units for half a group tick, and 768 is 3
      // for the gap between a label and its anchor.
      PutU32LE(r + kSpiderGroupTickAt, 1280u);
      PutU32LE(r + kSpiderLabelGapAt, 768u);
      break;
    case 216: case 217: case 221:
      SetDefaultTextFormat(r);
      if (variant) r[5] = 110;
      LabelTail(r, 6);
      break;
    case 222:
      SetDefaultTextFormat(r);
      if (variant) r[5] = 121;
      LabelTail(r, 1);
      break;
    case 218: case 219:
      SetDefaultSeriesFill(r, 0);
      if (variant) r[3] = 112;
      break;
    case 220:
      SetDefaultSeriesFill(r, 0);
      if (variant) r[3] = 112;
      // Byte 2 follows byte 3, so this copy has to come after the variant has had its say.
      r[2] = r[3];
      PutU16LE(r + 18, 8);
      PutU16LE(r + 16, 4);
      break;
    default:
      // Other ids are handed on with the caller's own request; the work copy is dropped and
      // nothing is copied back from it.
      return SetDefaultElementAttributes(request);
  }
  if (request->buffer && request->length > 0)
    std::memcpy(request->buffer, r, size_t(std::min<int32_t>(request->length, kWorkSize)));
  return kStatusOK;
}

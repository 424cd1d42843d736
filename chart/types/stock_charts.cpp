/*
 * Draws the stock, volume stock, candlestick and box charts and supplies their record declarations
 * and defaults. AddStockOperations enters the functions in tables indexed by chart type. A draw
 * function sets the mode, StockDraw makes the frame parts, and MakeStockSeries runs SeriesLoop for
 * each pair of vertical and horizontal axis segments. For a point, ComputeStockSlot comes first:
 * it leaves the high-low rectangle in the context, MakeWhiskerLine reads it, and MakeCandleBox
 * replaces it with the box by which the median line and mean symbol are placed. The chart's frame
 * changes from segment to segment and is put back at the end.
 */
#include "chart/types/stock_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/axis_label_placement.h"
#include "chart/element_labels.h"
#include "chart/bars.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/engine/axis_lines.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/plot_walls.h"
#include "chart/tick_labels.h"
#include "chart/types/record_fields.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/text_object.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagBackground = 0x8;
constexpr uint32_t kChartFlagHideMean = 0x10;
constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kChartFlagColourDefaults = 0x1000000;
constexpr uint32_t kPolylineObjectFlag = 0x2000;
constexpr int16_t kSpacingRecordId = 72;
constexpr int32_t kBoxFormatSize = 36;
constexpr int32_t kMeanFormatSize = 40;
// Offset in the whisker options of the full cap width; MakeWhiskerLine puts half of it on either
// side of the whisker.
constexpr int32_t kCapWidthAt = 68;
constexpr uint8_t kDarkBackground = 112;

// The modes last for one draw: a draw function or SetStockCandleMode sets them, StockDraw copies
// them into the context, and it clears both before it returns, whether or not the draw succeeded.
int16_t gCandleMode = 0;
int16_t gBoxMode = 0;

uint32_t Flags() { return CurrentChartFlagsWord(); }
void SetFlags(uint32_t flags) { PutU32LE(CurrentChart().record1 + 4, flags); }
bool Horizontal() { return Flags() & kChartFlagHorizontal; }
int16_t Type() { return CurrentChart().chartType; }

// ---- the series builder ----


AxisRecord& ValueAxisOf(WhiskerContext* c) { return Horizontal() ? c->horizontalAxis : c->verticalAxis; }
// Both accessors return a reference into the context, so they see the changes SetupAxisSegment
// makes to the axis for the current segment.
AxisRecord& CategoryAxisOf(WhiskerContext* c) { return Horizontal() ? c->verticalAxis : c->horizontalAxis; }

// Fills the context with options, both axes and the bar spacing. Only a positive status ends the
// reading; a negative one is passed over, and the result is then kStatusOK, which MakeStockSeries
// requires before it draws.
PWStatus ReadOptions(WhiskerContext* c) {
  if (PWStatus s = GetChartRecord(kWhiskerOptionsRecordId, 0, 0, c->options, sizeof c->options); s > 0) return s;
  c->clipping = (Flags() & kChartFlagBrokenAxes) ? 1 : 0;
  const bool volume = Type() == kVolumeStockChartType;
  // Axes 1 and 2 are vertical, 3 and 4 horizontal. The volume type plots its prices on the second
  // of the pair: 2 on an upright chart, 4 on a horizontal one, against 1 and 3 for the other
  // types.
  const int16_t valueId = Horizontal() ? (volume ? 4 : 3) : (volume ? 2 : 1);
  AxisRecord value{};
  if (PWStatus s = GetAxisWorkingCopy(valueId, &value); s > 0) return s;
  AxisRecord category{};
  int16_t crossing = 0;
  if (PWStatus s = GetCrossingAxisRecord(valueId, false, &category, &crossing); s > 0) return s;
  // The first call is needed for the id of the crossing axis; the record it gave is then replaced
  // by the working copy, the same form in which the value axis was read.
  if (PWStatus s = GetAxisWorkingCopy(crossing, &category); s > 0) return s;
  if (Horizontal()) {
    c->horizontalAxis = value;
    c->horizontalAxisId = valueId;
    c->verticalAxis = category;
    c->verticalAxisId = crossing;
  } else {
    c->verticalAxis = value;
    c->verticalAxisId = valueId;
    c->horizontalAxis = category;
    c->horizontalAxisId = crossing;
  }
  uint8_t spacing[4] = {};
  if (PWStatus s = GetChartRecord(kSpacingRecordId, 0, 0, spacing, sizeof spacing); s > 0) return s;
  // The first word is the overlap and the second the gap, as ComputeStockSlot hands them to
  // BarSpacing.
  c->spacing[0] = GetI16LE(spacing);
  c->spacing[1] = GetI16LE(spacing + 2);
  return kStatusOK;
}

// A value that cannot be read or is not finite is missing.
int16_t ReadValue(PlotParam* param, int32_t point, CellRecord* cell, double* value) {
  // Returns 1 for missing and 0 for present, ready for the context's missing fields. A good value
  // also stays in param->plot, which is where the drawing functions take it from; SeriesLoop
  // ignores the value passed out.
  if (GetPlotValue(param, point, cell) != kStatusOK || !std::isfinite(param->plot)) return 1;
  *value = param->plot;
  return 0;
}

// LPoint holds v before h. A value coordinate is thus v on an upright chart and h on a horizontal
// one, which lets the callers work in value and across terms for both directions.
LPoint At(int32_t value, int32_t across) {
  return Horizontal() ? LPoint{across, value} : LPoint{value, across};
}

// The slot's start and end along the category axis, in page coordinates.
void ComputeStockSlot(WhiskerContext* c, int32_t* start, int32_t* end) {
  // BarSpacing works in whole category units: point 3 covers 2 to 3 times kBarCategoryUnits.
  // Dividing by the same constant further down gives axis values, here somewhere within 2.0 to
  // 3.0.
  BarGeometry g;
  g.index = int16_t(c->series - GetFirstSeries() + 1);
  g.overlap = c->spacing[0];
  g.gap = c->spacing[1];
  g.categoryStart = (c->point - 1) * kBarCategoryUnits;
  g.categoryEnd = c->point * kBarCategoryUnits;
  BarSpacing(&g);
  double left = g.barStart, right = g.barEnd;
  if (Type() == kVolumeStockChartType) {
    // The volume type replaces the bar's place with a narrower one right of the middle of its part
    // slot, half as wide as the bar. With w 3000, a slot starting at 0 and a bar width of 1000,
    // the centre is 2250 - 100 = 2150, half is 250, and the glyph runs from 1900 to 2400. The
    // maximum with 1 prevents a division by zero when there are no part slots.
    const double w = double(kBarCategoryUnits) / std::max<int16_t>(GetPartSlotCount(), 1);
    const double slotStart = g.categoryStart + (g.index - 1) * w;
    const double centre = slotStart + w * 3 / 4 - w / 30;
    const double half = double(int32_t(g.width / 2)) / 2;
    left = double(int32_t(centre - half));
    right = double(int32_t(centre + half));
  }
  left /= kBarCategoryUnits;
  right /= kBarCategoryUnits;
  const AxisRecord& category = CategoryAxisOf(c);
  *start = ValueToCoordinate(left, &category);
  *end = ValueToCoordinate(right, &category);
  // A missing end counts as 0 only to complete the rectangle. MakeWhiskerLine checks the missing
  // fields again and adds no point for that end.
  const double high = c->highMissing ? 0 : c->high.plot, low = c->lowMissing ? 0 : c->low.plot;
  if (!Horizontal()) {
    c->dataRect[0] = high;
    c->dataRect[1] = left;
    c->dataRect[2] = low;
    c->dataRect[3] = right;
    const AxisRecord& value = c->verticalAxis;
    c->pageRect = LRect{ValueToCoordinate(high, &value), *start, ValueToCoordinate(low, &value), *end};
  } else {
    // Values now run across the page, so low gives the left side and high the right, while the
    // slot's end gives the top and its start the bottom.
    c->dataRect[0] = right;
    c->dataRect[1] = low;
    c->dataRect[2] = left;
    c->dataRect[3] = high;
    const AxisRecord& value = c->horizontalAxis;
    c->pageRect = LRect{*end, ValueToCoordinate(low, &value), *start, ValueToCoordinate(high, &value)};
  }
}

// std::clamp requires its lower bound not to exceed the upper one, hence the inner maximum. A
// frame with top 50 and bottom 40 sends any v to 50 instead of giving undefined behaviour.
LPoint Clamp(LPoint p, const LRect& frame) {
  return LPoint{std::clamp(p.v, frame.top, std::max(frame.top, frame.bottom)),
                std::clamp(p.h, frame.left, std::max(frame.left, frame.right))};
}

// True only when both points lie past the same edge; a point exactly on an edge counts as inside.
// A line with one end outside, or with its ends past two different edges, is not reported, so a
// tick that is partly outside is kept whole.
bool BeyondSameEdge(LPoint a, LPoint b, const LRect& f) {
  return (a.v < f.top && b.v < f.top) || (a.v > f.bottom && b.v > f.bottom) || (a.h < f.left && b.h < f.left) ||
         (a.h > f.right && b.h > f.right);
}

// Returns 1 on failure, so that callers can gather results with |=. If the first point fails, the
// second is not tried.
int16_t AddPair(LPoint a, LPoint b) { return AddPointToList(a) != 0 || AddPointToList(b) != 0 ? 1 : 0; }

// Finds the procedure for the kind and makes the object with that procedure's id. Returns the new
// object's index; callers treat a negative one as no object and answer kStatusChartNoBlock.
int16_t NewChartObject(uint16_t kind) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  return SetObjectKindAndProc(nullptr, CurrentChart().objectList, kind, ObjectProcId(proc));
}

// A kind-24 object over the point list at offset, or 4022.
PWStatus MakePolyline(int32_t offset, const uint8_t* format, int16_t id, int16_t series, int16_t point) {
  Handle list = CurrentChart().objectList;
  const int16_t index = NewChartObject(kKindChartPolyline);
  if (index < 0) return kStatusChartNoBlock;
  LinkPointListObject(list, index, offset);
  ObjectRecord* r = ObjectRecordAt(list, index);
  // Copies as many bytes as the attributes hold, so format must be at least that long, whatever
  // the size of the record it came from.
  std::memcpy(r->attributes, format, sizeof r->attributes);
  r->flags |= kPolylineObjectFlag;
  ComputePointListBounds(list, index);
  return SetElementInfo(index, id, series, point);
}

// Collects the open tick, the caps, the high-low line and the close tick in one point list and
// makes a single object of it. It relies on pageRect as ComputeStockSlot left it, so it must run
// before MakeCandleBox for the same point.
PWStatus MakeWhiskerLine(WhiskerContext* c, int32_t start, int32_t end) {
  uint8_t format[32] = {};
  if (PWStatus s = GetChartRecord(kWhiskerLineRecordId, c->series, c->point, format, sizeof format); s > 0) return s;
  const LRect frame = CurrentChart().entry.frame;
  const bool ticks = Type() == kStockChartType || Type() == kVolumeStockChartType;
  const bool swapped = GetU32LE(c->options) & kWhiskerTicksSwapped;
  // Halving the difference works with end on either side of start: 900 and 700 give 900 + (-200) /
  // 2 = 800.
  const int32_t mid = start + (end - start) / 2;
  const AxisRecord& value = ValueAxisOf(c);
  const LRect rect = c->pageRect;
  // Along the value direction the glyph runs from high to low.
  const int32_t highAt = Horizontal() ? rect.right : rect.top, lowAt = Horizontal() ? rect.left : rect.bottom;
  LPoint highEnd = At(highAt, mid), lowEnd = At(lowAt, mid);
  // The unclamped ends are kept because a cap belongs only to an end that the frame has not cut
  // off.
  const LPoint highRaw = highEnd, lowRaw = lowEnd;
  if (c->clipping) {
    highEnd = Clamp(highEnd, frame);
    lowEnd = Clamp(lowEnd, frame);
  }
  // Finds one tick at value v, over the first half of the slot or the second. The result is false
  // when clipping is on and the whole tick lies past one edge of the frame. By default open takes
  // the first half and close the second; the swapped option exchanges them.
  auto tick = [&](double v, bool leftHalf, LPoint* a, LPoint* b) {
    const int32_t at = ValueToCoordinate(v, &value);
    *a = At(at, leftHalf ? start : mid);
    *b = At(at, leftHalf ? mid : end);
    return !(c->clipping && BeyondSameEdge(*a, *b, frame));
  };
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusChartNoBlock;
  // Failures are gathered rather than returned at once, so that ClosePointList is reached in every
  // case after NewPointList has succeeded.
  int16_t failed = 0;
  LPoint a{}, b{};
  if (ticks && !c->openMissing) {
    c->openOutside = tick(c->open.plot, !swapped, &a, &b) ? 0 : 1;
    if (!c->openOutside) failed |= AddPair(a, b);
  }
  if (c->boxMode && (GetU32LE(c->options) & kWhiskerCaps)) {
    // The half width is a whole number: 3686, the box chart's default, gives 1843 on either side
    // of the whisker.
    const int32_t half = GetI32LE(c->options + kCapWidthAt) / 2;
    auto cap = [&](LPoint p) {
      const LPoint from = Horizontal() ? LPoint{p.v - half, p.h} : LPoint{p.v, p.h - half};
      const LPoint to = Horizontal() ? LPoint{p.v + half, p.h} : LPoint{p.v, p.h + half};
      failed |= AddPair(from, to);
    };
    // With the frame's top at 100, a high at 40 was moved to 100 and gets no cap, while a high at
    // 120 was not moved and gets one.
    if (!c->highMissing && highEnd.v == highRaw.v && highEnd.h == highRaw.h) cap(highEnd);
    if (!c->lowMissing && lowEnd.v == lowRaw.v && lowEnd.h == lowRaw.h) cap(lowEnd);
  }
  // With both ends present, the high and low points form one pair. An end without its partner is
  // added twice, so the list still holds an even number of points, like the ticks and caps.
  if (!c->highMissing) {
    failed |= AddPointToList(highEnd) != 0;
    if (c->lowMissing) failed |= AddPointToList(highEnd) != 0;
  }
  if (!c->lowMissing) {
    failed |= AddPointToList(lowEnd) != 0;
    if (c->highMissing) failed |= AddPointToList(lowEnd) != 0;
  }
  if (ticks && !c->closeMissing) {
    c->closeOutside = tick(c->close.plot, swapped, &a, &b) ? 0 : 1;
    if (!c->closeOutside) failed |= AddPair(a, b);
  }
  ClosePointList();
  if (failed) return kStatusChartNoBlock;
  return MakePolyline(offset, format, kWhiskerLineRecordId, c->series, c->point);
}

// Makes the box between open and close and leaves it in pageRect. Without one of the two values
// there is no box, and pageRect keeps the high-low rectangle; SeriesLoop then skips the median and
// mean as well.
PWStatus MakeCandleBox(WhiskerContext* c, int32_t start, int32_t end) {
  if (c->openMissing || c->closeMissing) return kStatusOK;
  // Equal values count as a decrease: open 10 and close 10 take the decrease format, close 11 the
  // increase format.
  const int16_t id = c->close.plot > c->open.plot ? kIncreaseBoxRecordId : kDecreaseBoxRecordId;
  uint8_t format[kBoxFormatSize] = {};
  if (PWStatus s = GetChartRecord(id, c->series, c->point, format, sizeof format); s > 0) return s;
  const AxisRecord& value = ValueAxisOf(c);
  const int32_t o = ValueToCoordinate(c->open.plot, &value), k = ValueToCoordinate(c->close.plot, &value);
  const LPoint p = At(o, start), q = At(k, end);
  // Open may lie on either side of close, so the corners are sorted. On an upright chart with open
  // at v 300 and close at v 220, the top is 220 and the bottom 300.
  LRect box{std::min(p.v, q.v), std::min(p.h, q.h), std::max(p.v, q.v), std::max(p.h, q.h)};
  c->boxOutside = 0;
  if (c->clipping) {
    const LRect f = CurrentChart().entry.frame;
    // A box past the frame makes no object, but pageRect is still set, since MakeMedianLine and
    // MakeMeanSymbol run afterwards and read it. A box that only touches an edge is not outside.
    if (box.bottom < f.top || box.top > f.bottom || box.right < f.left || box.left > f.right) {
      c->boxOutside = 1;
      c->pageRect = box;
      return kStatusOK;
    }
    box = LRect{std::max(box.top, f.top), std::max(box.left, f.left), std::min(box.bottom, f.bottom),
                std::min(box.right, f.right)};
  }
  // From here on pageRect is the box cut to the frame, so the median line ends at the visible
  // sides and the mean symbol is centred between them.
  c->pageRect = box;
  Handle list = CurrentChart().objectList;
  const int16_t index = NewChartObject(kKindRect);
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, format, sizeof r->attributes);
  r->geometry = box;
  ResetObjectBounds(list, index);
  return SetElementInfo(index, id, c->series, c->point);
}

PWStatus MakeMedianLine(WhiskerContext* c) {
  if (c->medianMissing) return kStatusOK;
  uint8_t format[36] = {};
  if (PWStatus s = GetChartRecord(kMedianLineRecordId, c->series, c->point, format, sizeof format); s > 0) return s;
  const LRect box = c->pageRect, f = CurrentChart().entry.frame;
  const int32_t at = ValueToCoordinate(c->median.plot, &ValueAxisOf(c));
  // The line lies at the median's coordinate and spans the box across the value direction: left to
  // right on an upright chart, top to bottom on a horizontal one.
  const LPoint a = Horizontal() ? LPoint{box.top, at} : LPoint{at, box.left};
  const LPoint b = Horizontal() ? LPoint{box.bottom, at} : LPoint{at, box.right};
  if (c->clipping) {
    const bool beyond = Horizontal() ? (at < f.left || at > f.right) : (at < f.top || at > f.bottom);
    if (beyond) return kStatusOK;
  }
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusChartNoBlock;
  const int16_t failed = AddPair(a, b);
  ClosePointList();
  if (failed) return kStatusChartNoBlock;
  return MakePolyline(offset, format, kMedianLineRecordId, c->series, c->point);
}

PWStatus MakeMeanSymbol(WhiskerContext* c) {
  if (c->meanMissing) return kStatusOK;
  uint8_t format[kMeanFormatSize] = {};
  if (PWStatus s = GetChartRecord(kMeanSymbolRecordId, c->series, c->point, format, sizeof format); s > 0) return s;
  const LRect box = c->pageRect, f = CurrentChart().entry.frame;
  const int32_t at = ValueToCoordinate(c->mean.plot, &ValueAxisOf(c));
  const LPoint origin = Horizontal() ? LPoint{box.top + (box.bottom - box.top) / 2, at}
                                     : LPoint{at, box.left + (box.right - box.left) / 2};
  if (c->clipping) {
    // Only the value direction needs a test, as the position across comes from the box in
    // pageRect.
    const bool beyond = Horizontal() ? (at < f.left || at > f.right) : (at < f.top || at > f.bottom);
    if (beyond) return kStatusOK;
  }
  TextStyle style;
  std::memcpy(&style, format, sizeof style);
  // The symbol is one character, taken from byte 8 of the format. The cast to uint8_t keeps codes
  // above 127 from turning negative before they are widened.
  const char16_t text[2] = {char16_t(uint8_t(format[8])), u'\0'};
  const MeasureFont font{style.font, style.size};
  int32_t width = 0, height = 0;
  MeasureStringGdip(text, &font, &width, &height);
  Handle list = CurrentChart().objectList;
  const int16_t index = NewChartObject(kKindSymbol);
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(list, index);
  // The size word is 16 bits: a character wider than 128 points keeps the largest width it holds.
  r->data2 = uint32_t(int32_t(std::clamp<int32_t>(width, 0, INT16_MAX)));
  r->flags |= kObjHasText;
  std::memcpy(r->attributes, format, sizeof r->attributes);
  // Must follow the copy, which would otherwise overwrite this byte with the one from the format.
  r->attributes[4] = 2;
  r->origin = origin;
  ComputeSymbolBounds(list, index);
  return SetElementInfo(index, kMeanSymbolRecordId, c->series, c->point);
}

// Makes the glyphs of one axis segment. It runs anew for each segment, so the data is opened again
// against the axis as SetupAxisSegment has just set it up. Any nonzero status ends it, a user
// abort included, and MakeStockSeries then restores the frame.
PWStatus SeriesLoop(WhiskerContext* c) {
  const bool volume = Type() == kVolumeStockChartType;
  const bool tickTypes = Type() == kStockChartType || volume;
  AxisRecord* value = &ValueAxisOf(c);
  const int32_t points = CurrentChart().pointCount;
  for (int16_t s = GetFirstSeries(); s <= GetLastSeries(); ++s) {
    c->series = s;
    struct Open {
      PlotParam* param;
      int16_t role;
    };
    // The same role code stands for different values by type: 0x1300 is the open of the volume
    // type but the high of the others, and 0x1200 is the volume type's close but the median in box
    // mode.
    const Open opens[] = {{&c->open, int16_t(volume ? 0x1300 : 0x1000)},
                          {&c->high, int16_t(volume ? 0x1600 : 0x1300)},
                          {&c->low, int16_t(volume ? 0x1100 : 0x1600)},
                          {&c->close, int16_t(volume ? 0x1200 : 0x1100)}};
    for (const Open& o : opens)
      if (PWStatus st = OpenDataParamForAxis(o.param, o.role, s, value)) return st;
    if (c->boxMode) {
      if (PWStatus st = OpenDataParamForAxis(&c->median, 0x1200, s, value)) return st;
      if (PWStatus st = OpenDataParamForAxis(&c->mean, 0x1400, s, value)) return st;
    }
    for (int32_t p = 1; p <= points; ++p) {
      if (PWStatus st = CheckUserAbort()) return st;
      c->point = int16_t(p);
      // These are assigned only where a tick or box is really tried, so without the reset a point
      // could carry the result of the one before.
      c->openOutside = c->closeOutside = c->boxOutside = 0;
      double v = 0;
      c->openMissing = ReadValue(&c->open, p, &c->openCell, &v);
      c->highMissing = ReadValue(&c->high, p, &c->highCell, &v);
      c->lowMissing = ReadValue(&c->low, p, &c->lowCell, &v);
      c->closeMissing = ReadValue(&c->close, p, &c->closeCell, &v);
      if (c->boxMode) {
        c->medianMissing = ReadValue(&c->median, p, &c->medianCell, &v);
        c->meanMissing = ReadValue(&c->mean, p, &c->meanCell, &v);
        if (Type() == kBoxChartType && (Flags() & kChartFlagHideMean)) c->meanMissing = 1;
      }
      // Hiding works by marking the value missing, so it has to follow the reads, which set these
      // fields afresh. In candle mode it also removes the box, since MakeCandleBox needs both
      // values.
      if (tickTypes) {
        if (GetU32LE(c->options) & kWhiskerOpenHidden) c->openMissing = 1;
        if (GetU32LE(c->options) & kWhiskerCloseHidden) c->closeMissing = 1;
      }
      // A point with only one of high and low is still drawn; with neither it is left out
      // entirely, even when it has open and close.
      if (c->highMissing && c->lowMissing) continue;
      int32_t start = 0, end = 0;
      ComputeStockSlot(c, &start, &end);
      if (PWStatus st = MakeWhiskerLine(c, start, end)) return st;
      if (c->candleMode || c->boxMode)
        if (PWStatus st = MakeCandleBox(c, start, end)) return st;
      // The missing test matches the one in MakeCandleBox: median and mean are made only when that
      // call has put the box in pageRect.
      if (c->boxMode && !c->openMissing && !c->closeMissing) {
        if (PWStatus st = MakeMedianLine(c)) return st;
        if (PWStatus st = MakeMeanSymbol(c)) return st;
      }
    }
  }
  return kStatusOK;
}

// The frame parts shared by every draw operation.
PWStatus FrameParts() {
  const uint32_t flags = Flags();
  // The flag leaves out the whole frame, but the result is kStatusOK, so StockDraw goes on to the
  // series.
  if (flags & kChartFlagNoFrameParts) return kStatusOK;
  if (flags & kChartFlagBackground)
    if (PWStatus s = MakePlotBackground()) return s;
  if (PWStatus s = MakeGridLines(0)) return s;
  if (PWStatus s = MakeGridLines(1)) return s;
  if (PWStatus s = MakeAxisLines()) return s;
  if (PWStatus s = MakeAxisTickLabels((flags & kChartFlagHorizontal) ? 1 : 0)) return s;
  if (PWStatus s = PlaceAxisLabels(0, 2)) return s;
  return MakeAxisTitles();
}

// The draw of every type of the family: the caller has set the mode it draws in.
PWStatus StockDraw() {
  uint8_t options[kWhiskerOptionsSize] = {};
  // Read here only for its status: a positive one stops the draw before any frame part is made.
  // MakeStockSeries reads the options again into the context.
  PWStatus status = GetChartRecord(kWhiskerOptionsRecordId, 0, 0, options, sizeof options);
  if (status <= 0) status = FrameParts();
  if (status == kStatusOK) {
    WhiskerContext c;
    c.candleMode = gCandleMode;
    c.boxMode = gBoxMode;
    status = MakeStockSeries(&c);
  }
  // Cleared on success and failure alike, so that a candle or box draw does not pass its mode on
  // to the next chart.
  gCandleMode = gBoxMode = 0;
  return status > 0 ? status : (status < 0 && status != kStatusChartRecordAbsent ? status : kStatusOK);
}

// ---- defaults ----

bool Dark() { return Flags() & kChartFlagColourDefaults; }

void WhiskerOptionDefaults(RecordFields& f) {
  f.I32(36, 4608);
  f.I32(40, 4608);
  f.I32(44, 12288);
  f.I32(48, 12288);
  f.F64(56, 0.25);
}

// The sub number is the axis id, and the value axis is chosen as in ReadOptions: 1 and 2 upright,
// 3 and 4 horizontal. The other axis takes its extent from the point count. ComputeStockSlot
// places category p between p - 1 and p, so seven points cover 0 to 7.
void StockAxisDefaults(ChartRecordRequest* r, RecordFields& f) {
  const int16_t n = r->sub;
  const bool valueAxis = Horizontal() ? (n == 3 || n == 4) : (n == 1 || n == 2);
  const uint32_t extra = (n == 2 || n == 4) ? 0x100 : 0;
  const double points = CurrentChart().pointCount;
  if (valueAxis) {
    f.U32(32, 0x3C04 | extra);
    f.F64(40, 10.0);
    f.F64(72, 2.0);
    f.I16(82, 4);
    f.F64(152, 10.0);
    f.I16(174, n);
  } else {
    f.U32(32, 0x40040 | extra);
    f.F64(40, points);
    f.F64(72, 1.0);
    f.I16(82, 2);
    f.F64(152, points);
    f.I16(146, 1);
  }
  f.F64(56, 0.0);
  f.F64(88, 0.0);
  f.I16(108, 0);
  f.I16(110, 0);
  f.I16(112, 1);
  f.SeriesFill(0);
  // Comes after SeriesFill so that the dark setting is the one that stands.
  if (Dark()) f.U8(3, kDarkBackground);
}

void KeyFrameDefaults(RecordFields& f) {
  f.SeriesFill(0);
  if (Dark()) {
    f.U8(2, 106);
    f.U8(0, 3);
    f.U8(3, kDarkBackground);
  } else {
    f.U8(2, 0);
    f.U8(0, 2);
  }
}

void KeyTextDefaults(ChartRecordRequest* r, RecordFields& f) {
  // SetDefaultTextFormat receives the bare buffer without its length, so the length is checked
  // here. The fields written below come after it and override what it set.
  if (r->buffer && r->length >= 32) SetDefaultTextFormat(r->buffer);
  f.I16(40, 1);
  f.I32(36, 0);
  f.I32(32, 0);
  if (Dark()) {
    f.U8(5, 110);
    f.U8(16, 111);
  }
}

// The ids the three stock types share; false for the others.
bool SharedStockDefaults(ChartRecordRequest* r, int16_t type, uint32_t flags) {
  RecordFields f = FieldsOf(r);
  // A negative id gets the same defaults as its positive counterpart; DeclareStockRecords uses
  // negative ids such as -3.
  switch (std::abs(int32_t(r->id))) {
    case 1:
      f.ChartRecord(type, flags);
      return true;
    case 2:
      StockAxisDefaults(r, f);
      return true;
    case 3:
      f.I16(36, 1);
      f.SeriesFill(0);
      if (Dark()) f.U8(3, kDarkBackground);
      f.I32(32, 0);
      f.I16(6, 128);
      return true;
    case kSpacingRecordId: {
      // The overlap depends on the whisker options, which are read into a zeroed buffer. Their
      // status is ignored: if nothing is filled in, the overlap flag reads as clear and 50 is
      // used.
      uint8_t options[kWhiskerOptionsSize] = {};
      GetChartRecord(kWhiskerOptionsRecordId, 0, 0, options, sizeof options);
      f.I16(0, int16_t((GetU32LE(options) & kWhiskerOverlap) ? -100 : 50));
      f.I16(2, int16_t(type == kVolumeStockChartType ? 50 : 150));
      return true;
    }
    case 273:
      f.SeriesFill(r->sub);
      f.I16(6, 128);
      return true;
    case kWhiskerOptionsRecordId:
      WhiskerOptionDefaults(f);
      return true;
    case 286:
      KeyFrameDefaults(f);
      return true;
    case 288:
      f.SeriesFill(0);
      f.I16(6, 128);
      return true;
    case 292:
      KeyTextDefaults(r, f);
      return true;
    default:
      return false;
  }
}

}  // namespace

int16_t StockCandleMode() { return gCandleMode; }
int16_t StockBoxMode() { return gBoxMode; }
void SetStockCandleMode(int16_t mode) { gCandleMode = mode; }

PWStatus MakeStockSeries(WhiskerContext* c) {
  CurrentChartState& cc = CurrentChart();
  const LRect saved = cc.entry.frame;
  const uint32_t flagsBefore = Flags();
  // Sets the modes again from the context, so that StockCandleMode and StockBoxMode agree with it
  // while the series is made, also for a caller other than StockDraw.
  gCandleMode = c->candleMode;
  gBoxMode = c->boxMode;
  PWStatus status = ReadOptions(c);
  if (status == kStatusOK) {
    ForceClipForBrokenAxes(&c->horizontalAxis, &c->verticalAxis);
    // ForceClipForBrokenAxes may have changed the flag since ReadOptions looked at it, so clipping
    // is worked out again.
    c->clipping = (Flags() & kChartFlagBrokenAxes) ? 1 : 0;
    // An axis with n breaks has n + 1 segments, which is why the loops include the break count.
    // Two vertical breaks and one horizontal make 3 x 2 = 6 passes; a negative count is taken as
    // none and gives one segment.
    const int16_t vBreaks = std::max<int16_t>(c->verticalAxis.breakCount, 0);
    const int16_t hBreaks = std::max<int16_t>(c->horizontalAxis.breakCount, 0);
    for (int16_t i = 0; i <= vBreaks && status == kStatusOK; ++i) {
      for (int16_t j = 0; j <= hBreaks && status == kStatusOK; ++j) {
        // The pass before left its segment's rectangle in the frame; each segment has to be set up
        // from the full one.
        cc.entry.frame = saved;
        if (PWStatus s = SetupAxisSegment(&c->verticalAxis, i); s > 0) {
          status = s;
          break;
        }
        if (PWStatus s = SetupAxisSegment(&c->horizontalAxis, j); s > 0) {
          status = s;
          break;
        }
        LRect segment{};
        SegmentClipRect(&segment, &c->verticalAxis, &c->horizontalAxis);
        cc.entry.frame = segment;
        status = SeriesLoop(c);
      }
    }
  }
  // Whatever ended the loop, the next build starts from the chart's own frame and flags.
  cc.entry.frame = saved;
  // The flag is cleared only if it was clear on entry, so a chart that had it from the start keeps
  // it.
  if (!(flagsBefore & kChartFlagBrokenAxes)) SetFlags(Flags() & ~kChartFlagBrokenAxes);
  return status;
}

PWStatus DrawStockChart() {
  // The volume type always draws without boxes. For the plain stock type the modes stay as they
  // are, so a candle mode set through SetStockCandleMode takes effect in this draw.
  if (Type() == kVolumeStockChartType) gCandleMode = gBoxMode = 0;
  return StockDraw();
}

PWStatus DrawCandlestickChart() {
  gCandleMode = 1;
  return StockDraw();
}

PWStatus DrawBoxChart() {
  gBoxMode = 1;
  return StockDraw();
}

// Declares the records in table order and stops at the first nonzero status; those already
// declared stay declared.
PWStatus DeclareStockRecords() {
  struct Declared {
    int16_t id, sub;
    int32_t size;
  };
  static constexpr Declared kDeclared[] = {{1, 0, kChartRecord1Size}, {kAxisRecordId, 3, 216}, {kAxisRecordId, 1, 216},
                                           {-3, 3, 40}, {-3, 1, 40}, {-5, 3, 40}, {-5, 1, 40}, {-6, 1, 40}};
  for (const Declared& d : kDeclared)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

// The same table with axis 2 added, the value axis ReadOptions picks for this type on an upright
// chart.
PWStatus DeclareVolumeStockRecords() {
  struct Declared {
    int16_t id, sub;
    int32_t size;
  };
  static constexpr Declared kDeclared[] = {{1, 0, kChartRecord1Size}, {kAxisRecordId, 3, 216}, {kAxisRecordId, 1, 216},
                                           {kAxisRecordId, 2, 216},   {-3, 3, 40},            {-3, 1, 40},
                                           {-5, 3, 40},               {-5, 1, 40},            {-6, 1, 40}};
  for (const Declared& d : kDeclared)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

PWStatus StockChartDefaults(ChartRecordRequest* r) {
  if (!r) return kStatusParamErr;
  if (SharedStockDefaults(r, kStockChartType, 0x802188)) return kStatusOK;
  RecordFields f = FieldsOf(r);
  if (std::abs(int32_t(r->id)) == 236) {
    f.SeriesFill(1);
    return kStatusOK;
  }
  return SetDefaultElementAttributes(r);
}

// Handles the ids that differ for candlesticks and leaves the rest to StockChartDefaults. Id 1
// must be caught here, because the shared code further on would write the plain stock type into
// the chart record.
PWStatus CandlestickDefaults(ChartRecordRequest* r) {
  if (!r) return kStatusParamErr;
  RecordFields f = FieldsOf(r);
  const int32_t id = std::abs(int32_t(r->id));
  switch (id) {
    case 1:
      f.ChartRecord(kCandlestickChartType, 0x802188);
      return kStatusOK;
    // The two ids differ only in byte 2, 0 against 14. The bytes are set after SeriesFill so that
    // they stand.
    case 274:
    case 275:
      f.SeriesFill(0);
      f.U8(0, 3);
      f.U8(2, id == 274 ? 0 : 14);
      f.U8(3, 1);
      f.I16(32, 1);
      return kStatusOK;
    case 281:
      f.I32(0, 0);
      return kStatusOK;
    case 287:
      KeyFrameDefaults(f);
      return kStatusOK;
    case 289:
    case 290:
      f.SeriesFill(r->sub);
      f.U8(2, id == 289 ? 0 : 14);
      f.U8(0, 3);
      f.U8(3, 1);
      return kStatusOK;
    case 291:
      KeyTextDefaults(r, f);
      return kStatusOK;
    default:
      return StockChartDefaults(r);
  }
}

PWStatus VolumeStockChartDefaults(ChartRecordRequest* r) {
  if (!r) return kStatusParamErr;
  if (std::abs(int32_t(r->id)) == 236) return SetDefaultElementAttributes(r);
  if (SharedStockDefaults(r, kVolumeStockChartType, 0x80802188)) return kStatusOK;
  return SetDefaultElementAttributes(r);
}

// The last link of a chain: ids not handled here pass to CandlestickDefaults, from there to
// StockChartDefaults, and finally to SetDefaultElementAttributes.
PWStatus BoxChartDefaults(ChartRecordRequest* r) {
  if (!r) return kStatusParamErr;
  RecordFields f = FieldsOf(r);
  switch (std::abs(int32_t(r->id))) {
    case 1:
      f.ChartRecord(kBoxChartType, 0x102008);
      return kStatusOK;
    case kWhiskerOptionsRecordId:
      // Starts from the common whisker defaults and turns the caps on; MakeWhiskerLine draws caps
      // only in box mode and with this flag set.
      WhiskerOptionDefaults(f);
      f.U32(0, kWhiskerCaps);
      f.I32(kCapWidthAt, 3686);
      f.I16(72, 0);
      return kStatusOK;
    case kBoxStatisticsRecordId:
      f.I16(0, 3);
      return kStatusOK;
    default:
      return CandlestickDefaults(r);
  }
}

// The three tables are indexed by chart type and must reach the highest of the four type numbers.
// The stock and volume types share DrawStockChart, which tells them apart by the current chart's
// type, but have their own declarations and defaults.
void AddStockOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults) {
  draw[kStockChartType] = DrawStockChart;
  draw[kCandlestickChartType] = DrawCandlestickChart;
  draw[kBoxChartType] = DrawBoxChart;
  draw[kVolumeStockChartType] = DrawStockChart;
  declare[kStockChartType] = DeclareStockRecords;
  declare[kCandlestickChartType] = DeclareStockRecords;
  declare[kBoxChartType] = DeclareStockRecords;
  declare[kVolumeStockChartType] = DeclareVolumeStockRecords;
  defaults[kStockChartType] = StockChartDefaults;
  defaults[kCandlestickChartType] = CandlestickDefaults;
  defaults[kBoxChartType] = BoxChartDefaults;
  defaults[kVolumeStockChartType] = VolumeStockChartDefaults;
}

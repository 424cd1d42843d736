/*
 * Builds the bars of a chart as rectangles, with side and top polygons when there is depth, and
 * starts their guides and labels. MakeBars and MakeXYBars first try to reuse the previous build;
 * otherwise they fill one work record and run a builder for each pair of axis segments. The
 * builder lays out each bar's extent in axis values, and MakeBarParts cuts a copy to the segment
 * and makes the parts. Stack tops and running totals pass through the work record from bar to bar,
 * so the order of steps matters. That record must be released even when preparing it failed.
 */
#include "chart/bars.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/bar_work.h"
#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "core/cell_record.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagStackedFromZero = 0x2000000;
constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr int16_t kFloatingBar = 70, kFloatingHorizontalBar = 71;
constexpr int16_t kFloatingStacked = 72, kFloatingStackedHorizontal = 73;
constexpr int16_t kCumulativeType = 68;
constexpr int16_t kVolumeType = 74;
constexpr int32_t kLabelFlagsAt = 52;
constexpr int8_t kBarLabelsNone = 1;

// The parts a rebuild takes over from the previous build when nothing they depend on changed.
// The guides (-321) come over with them: a reused build makes no guides of its own.
constexpr int16_t kReusedParts[] = {-11, -10, -12, -13, -15, -14, -45, -321, 0};
// The records the bars depend on; 119 is the overlay part's spacing, which must count as 72 does.
constexpr int16_t kBarRecords[] = {10, 11, 12, 13, 14, 15, 2, 71, 117, 72, 119, 75, 244, 45, 309, 311, 284};
constexpr uint32_t kBarChartFlagBits = 0x234cc21;
constexpr uint32_t kBarAxisFlagBits = 0x3493fcd;


bool IsLog(const AxisRecord& axis) { return axis.flags & kAxisLogarithmic; }
bool IsReversed(const AxisRecord& axis) { return axis.flags & kAxisReversed; }

// Also runs after a PrepareWork that stopped halfway; the handles start as null and are set to
// null again here.
void ReleaseWork(BarWork* w) {
  DisposeHandleChecked(w->runningTotals);
  w->runningTotals = nullptr;
  DisposeBarGuides(w);
}

double TotalAt(const BarWork& w, int16_t series, int32_t point) {
  const int32_t points = CurrentChart().pointCount;
  // One row of points per series. With first series 1 and 4 points, series 2 at point 3 is entry
  // 6, at byte 48. An entry outside the handle reads as 0.
  const int64_t i = int64_t(series - w.firstSeries) * points + point - 1;
  if (!w.runningTotals || i < 0 || (i + 1) * 8 > pwml_GetHandleSize(w.runningTotals)) return 0;
  return GetF64LE(*w.runningTotals + 8 * i);
}

void SetTotalAt(const BarWork& w, int16_t series, int32_t point, double total) {
  const int32_t points = CurrentChart().pointCount;
  // Same index as TotalAt; the two must change together. A write outside the handle is dropped.
  const int64_t i = int64_t(series - w.firstSeries) * points + point - 1;
  if (!w.runningTotals || i < 0 || (i + 1) * 8 > pwml_GetHandleSize(w.runningTotals)) return;
  PutF64LE(*w.runningTotals + 8 * i, total);
}

// The plot value of a point of a series: 0 with the value, 1 when the point has none (also
// when the series or the point does not exist), else a failure.
PWStatus ReadValue(int16_t role, int16_t series, int32_t point, const AxisRecord* axis, double* plot,
                   double* raw) {
  PlotParam param;
  const PWStatus open = OpenDataParamForAxis(&param, role, series, axis);
  // A series that cannot be found counts as having no value, so callers skip it instead of ending
  // the build. The outputs are written only when 0 is returned.
  if (open == kStatusNotFound || open == kStatusChartRecordAbsent) return kStatusPointNotPlotted;
  if (open) return open;
  CellRecord cell;
  const PWStatus s = GetPlotValue(&param, point, &cell);
  if (s == kStatusChartRecordAbsent || s == kStatusPointNotPlotted) return kStatusPointNotPlotted;
  if (s) return s;
  *plot = param.plot;
  if (raw) *raw = param.raw;
  return kStatusOK;
}

// The second value of a bar (role 0x1300); variation charts read it without the percent rule.
PWStatus ReadSecondValue(const BarWork& w, int16_t series, int32_t point, double* value) {
  uint8_t* record1 = CurrentChart().record1;
  const uint32_t flags = GetU32LE(record1 + 4);
  // The percent rule is switched off in the chart's own flags word, which other code reads too.
  // The word is put back below whatever ReadValue returns, so no return may come between the two.
  if (w.variation) PutU32LE(record1 + 4, flags & ~kChartFlagPercent);
  const PWStatus s = ReadValue(kRoleSecondColumn, series, point, w.variation ? nullptr : &w.valueAxis, value, nullptr);
  PutU32LE(record1 + 4, flags);
  return s;
}

// The label settings of the part with the upgrade of settings that predate their flags word.
PWStatus ReadLabelSettings(uint8_t* record) {
  const PWStatus s = GetChartRecord(GetPartRecordId(kBarLabelRecordId), 0, 0, record, kBarLabelRecordSize);
  if (s > 0) return s;
  const uint32_t flags = GetU32LE(record + kLabelFlagsAt);
  // The upgrade is made in the caller's copy only and is repeated at each read until PutLabelsBack
  // happens to store the record.
  if (!(flags & kBarLabelFlagsUpgraded)) {
    PutU32LE(record + kLabelFlagsAt, flags | kBarLabelFlagsUpgraded);
    record[58] = record[34];
  }
  return kStatusOK;
}

// Runs after a successful walk, when the labels have dropped their offsets. Clearing the flag lets
// offsets set later survive the next build; after a failed walk it stays set for another try.
PWStatus PutLabelsBack() {
  uint8_t record[kBarLabelRecordSize] = {};
  if (PWStatus s = ReadLabelSettings(record)) return s;
  const uint32_t flags = GetU32LE(record + kLabelFlagsAt);
  if (!(flags & kBarLabelPutBack)) return kStatusOK;
  PutU32LE(record + kLabelFlagsAt, flags & ~kBarLabelPutBack);
  const PWStatus s = SetChartRecord(GetPartRecordId(kBarLabelRecordId), 0, 0, record, kBarLabelRecordSize);
  return s > 0 ? s : kStatusOK;
}

// The largest second value of the part's series, which gives the variation bars their width.
PWStatus VariationMaximum(BarWork* w, bool* found = nullptr) {
  w->variationMax = 0;
  const int32_t points = CurrentChart().pointCount;
  bool any = false;
  for (int16_t s = w->firstSeries; s <= w->lastSeries; ++s)
    for (int32_t p = 1; p <= points; ++p) {
      double v = 0;
      const PWStatus st = ReadSecondValue(*w, s, p, &v);
      if (st == kStatusPointNotPlotted) continue;
      if (st) return st;
      // The first value is taken whatever its sign, so values of -5 and -2 give -2 and not the
      // starting 0.
      if (!any || v > w->variationMax) w->variationMax = v;
      any = true;
    }
  if (found) *found = any;
  return kStatusOK;
}

// Where the series stands among the bars side by side in a category. A part of stacked bars
// takes one place; a base and overlay of one side-by-side type count their series together.
int16_t SlotIndex(const BarWork& w, int16_t series) {
  const int16_t inPart = int16_t(series - w.firstSeries + 1);
  if (GetOverlayChartType() == 0) return inPart;
  const int16_t slots = GetBarSlotCount();
  // Both parts stand side by side here, so the chart-wide series number is the place: with series
  // 1 and 2 in the base and 3 and 4 in the overlay, series 3 takes place 3 and not 1.
  if (slots == CurrentChart().seriesCount && !w.stacked) return series;
  const int16_t partSlots = GetPartSlotCount();
  if (slots > partSlots) {
    // A stacked part takes a single place, the last for the overlay and the first for the base:
    // with 4 places a stacked overlay stands at 4.
    if (w.stacked) return InOverlayPart() ? slots : 1;
    // The other part is the stacked one and takes the first place when it is the base.
    return InOverlayPart() ? int16_t(inPart + 1) : inPart;
  }
  return inPart;
}

// Fills the work record for the whole walk. A failure may leave handles in it, which the caller
// gives back through ReleaseWork.
PWStatus PrepareWork(BarWork* w, int16_t horizontal) {
  const CurrentChartState& cc = CurrentChart();
  const uint32_t flags = CurrentChartFlagsWord();
  w->horizontal = horizontal != 0;
  w->type = cc.chartType;
  w->firstSeries = GetFirstSeries();
  w->lastSeries = GetLastSeries();

  if (flags & kChartFlagDepth) {
    uint8_t depth[8] = {};
    if (PWStatus s = GetChartRecord(kDepthRecordId, 0, 0, depth, sizeof depth); s > 0) return s;
    w->hasDepth = true;
    w->depth = {GetI32LE(depth), GetI32LE(depth + 4)};
  }
  // The front face has to come first, because the side and top faces fall back on its format. With
  // depth, guides and labels the five entries of the array are all used.
  w->parts[w->partCount++] = kBarFrontFace;
  if (w->hasDepth) {
    w->parts[w->partCount++] = kBarSideFace;
    w->parts[w->partCount++] = kBarTopFace;
  }
  if (flags & kChartFlagSeriesGuides) w->parts[w->partCount++] = kBarGuidePart;
  if (PWStatus s = ReadLabelSettings(w->labels)) return s;
  if (int8_t(w->labels[32]) != kBarLabelsNone) w->parts[w->partCount++] = kBarValueLabel;
  w->totalLabels = GetU32LE(w->labels + kLabelFlagsAt) & kBarLabelStackTotals;

  // Value and category axis change places for horizontal bars. The records fetched below are
  // working copies, on which the walk later selects one segment after the other.
  const int16_t valueId = GetOverlayAxis(w->horizontal ? 3 : 1);
  const int16_t categoryId = GetOverlayAxis(w->horizontal ? 1 : 3);
  if (PWStatus s = GetAxisWorkingCopy(valueId, &w->valueAxis); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(categoryId, &w->categoryAxis); s > 0) return s;

  uint8_t spacing[4] = {};
  const int16_t spacingId = InOverlayPart() ? kOverlayBarSpacingRecordId : kBarSpacingRecordId;
  if (PWStatus s = GetChartRecord(spacingId, 0, 0, spacing, sizeof spacing); s > 0) return s;
  w->overlap = GetI16LE(spacing);
  w->gap = GetI16LE(spacing + 2);

  w->stacked = flags & kChartFlagStacked;
  w->percent = flags & kChartFlagPercent;
  // Stacks that start from zero ignore the crossing point; other bars stand on the value where the
  // category axis crosses.
  w->baseValue = (w->stacked && (flags & kChartFlagStackedFromZero)) ? 0 : GetAxisCrossingValue(categoryId, true);
  w->variation = IsVariationChartType(w->type);
  w->floating = w->type == kFloatingBar || w->type == kFloatingHorizontalBar;
  w->floatingStacked = w->type == kFloatingStacked || w->type == kFloatingStackedHorizontal;
  w->cumulative = IsCumulativeType(w->type);
  w->volume = w->type == kVolumeType;
  const int16_t type = w->type;
  // These three types put all their bars in one place. The one-argument BarSpacing repeats this
  // test, so the two must stay the same.
  w->slots = (type == 49 || type == 53 || type == 54) ? 1 : GetBarSlotCount();
  if (w->cumulative) {
    const int64_t series = std::max<int32_t>(w->lastSeries - w->firstSeries + 1, 0);
    // Eight bytes for each series and point, so 3 series of 12 points take 288. At least one entry
    // is asked for, so that no series or points does not mean an empty block.
    w->runningTotals = pwml_NewHandleClear(Size(std::max<int64_t>(series * cc.pointCount, 1) * 8));
    if (!w->runningTotals) return kStatusChartNoBlock;
  }
  // The widths of the variation bars are shares of this maximum, so it must be known before the
  // first extent is computed.
  if (w->variation)
    if (PWStatus s = VariationMaximum(w)) return s;
  if (flags & kChartFlagSeriesGuides)
    if (PWStatus s = StartBarGuides(w)) return s;
  return kStatusOK;
}

// ---- objects ----

int16_t NewObject(uint16_t kind) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  return SetObjectKindAndProc(nullptr, CurrentChart().objectList, kind, ObjectProcId(proc));
}

PWStatus MakeFrontFace(const LRect& rect, const uint8_t* format, int16_t part, int16_t series, int16_t point) {
  const int16_t index = NewObject(kKindRect);
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  std::memcpy(r->attributes, format, sizeof r->attributes);
  // A front face is a plain rectangle, so geometry and bounds are the same and no point list is
  // needed.
  r->geometry = rect;
  r->bounds = rect;
  r->flags |= kBarFaceObjectFlag;
  return SetElementInfo(index, part, series, point);
}

PWStatus MakeDepthFace(const LPoint (&points)[5], const uint8_t* format, int16_t part, int16_t series,
                       int16_t point) {
  Handle list = CurrentChart().objectList;
  const int16_t index = NewObject(kKindChartPolygon);
  if (index < 0) return kStatusChartNoBlock;
  const int32_t offset = NewPointList();
  if (offset < 0) {
    FreeObjectRecord(list, index);
    return kStatusChartNoBlock;
  }
  PWStatus status = kStatusOK;
  for (const LPoint& p : points)
    if (AddPointToList(p) != 0) {
      status = kStatusChartNoBlock;
      break;
    }
  // The list is closed on failure as well, before the object is given up.
  ClosePointList();
  if (status) {
    FreeObjectRecord(list, index);
    return status;
  }
  LinkPointListObject(list, index, offset, kBarFaceObjectFlag);
  std::memcpy(ObjectRecordAt(list, index)->attributes, format, sizeof(ObjectRecord::attributes));
  ComputePointListBounds(list, index);
  return SetElementInfo(index, part, series, point);
}

// The sum is formed in 64 bits, so a depth shift near the end of the page range stops at the limit
// instead of wrapping to the other side.
int32_t Add(int32_t a, int32_t b) { return SaturateToInt32(int64_t(a) + b); }

// The front face's page rectangle of an extent.
LRect PageRect(const BarWork& w, const double* e) { return BarPageRect(w, e, nullptr); }

PWStatus MakePart(const BarWork& w, int16_t part, const double* e, int16_t series, int16_t point,
                  const uint8_t* format) {
  const LRect r = PageRect(w, e);
  const int32_t dv = w.depth.v, dh = w.depth.h;
  if (part == kBarFrontFace) return MakeFrontFace(r, format, part, series, point);
  LPoint points[5];
  if (part == kBarSideFace) {
    // The side face is on the edge the depth points to. For a front face of top 100, left 50,
    // bottom 200 and right 80 with depth v -10 and h 10, it runs through (100,80), (90,90),
    // (190,90) and (200,80), v first.
    const int32_t h = dh > 0 ? r.right : r.left;
    points[0] = {r.top, h};
    points[1] = {Add(r.top, dv), Add(h, dh)};
    points[2] = {Add(r.bottom, dv), Add(h, dh)};
    points[3] = {r.bottom, h};
  } else {
    // A depth that goes up the page shows the top edge, otherwise the bottom one. The same example
    // gives (100,50), (90,60), (90,90) and (100,80).
    const int32_t v = dv < 0 ? r.top : r.bottom;
    points[0] = {v, r.left};
    points[1] = {Add(v, dv), Add(r.left, dh)};
    points[2] = {Add(v, dv), Add(r.right, dh)};
    points[3] = {v, r.right};
  }
  points[4] = points[0];
  return MakeDepthFace(points, format, part, series, point);
}

// Cuts one pair of edges to the segment of its axis; false when nothing is left.
bool ClipPair(double* a, double* b, const AxisRecord& axis) {
  // An axis may run from high to low and a bar may reach below its base, so both ranges are put in
  // order just for the test; a and b keep their own direction.
  const double low = std::fmin(axis.startValue, axis.endValue), high = std::fmax(axis.startValue, axis.endValue);
  const double lo = std::fmin(*a, *b), hi = std::fmax(*a, *b);
  if (hi < low || lo > high) return false;
  *a = std::clamp(*a, low, high);
  *b = std::clamp(*b, low, high);
  // A bar that merely touches the segment is cut to nothing: 100 to 150 on a segment 0 to 100
  // becomes 100 to 100 and is not made, while 0 to 150 becomes 0 to 100.
  return *a != *b;
}

// The extent as the current segments show it; false when the bar is not made in them.
bool VisibleExtent(const BarWork& w, double* e) {
  // Without clipping each bar counts as visible, even one of zero height.
  if (!w.clip) return true;
  const AxisRecord& vertical = w.horizontal ? w.categoryAxis : w.valueAxis;
  const AxisRecord& across = w.horizontal ? w.valueAxis : w.categoryAxis;
  return ClipPair(&e[kBarTop], &e[kBarBottom], vertical) && ClipPair(&e[kBarLeft], &e[kBarRight], across);
}

// Reads each part's face record and makes the parts of the bar in w.extent.
PWStatus MakeBarParts(BarWork& w, int16_t series, int16_t point) {
  uint8_t front[kBarFaceRecordSize] = {};
  bool frontRead = false;
  // The guide and label functions read the current series and point from the work record, so these
  // are set before any part is made.
  w.series = series;
  w.point = point;
  for (int16_t k = 0; k < w.partCount; ++k) {
    const int16_t part = w.parts[k];
    if (part == kBarGuidePart || part == kBarValueLabel) {
      double e[4];
      // The cut is made in a copy. The extent in w must stay whole, because the label takes its
      // number from it and the next bar of a stack starts at its end.
      std::memcpy(e, w.extent, sizeof e);
      w.lastVisible = VisibleExtent(w, e);
      if (!w.lastVisible) continue;
      if (part == kBarGuidePart) {
        if (PWStatus s = AddBarGuideEntry(&w, e)) return s;
      } else if (PWStatus s = MakeBarLabel(&w, e, w.extent, false)) {
        return s;
      }
      continue;
    }
    uint8_t format[kBarFaceRecordSize] = {};
    const PWStatus s = GetChartRecord(part, series, point, format, sizeof format);
    if (s > 0) return s;
    if (part == kBarFrontFace) {
      std::memcpy(front, format, sizeof front);
      frontRead = true;
    } else if (s == kStatusChartRecordAbsent) {
      if (!frontRead) {
        if (PWStatus f = GetChartRecord(kBarFrontFace, series, point, front, sizeof front); f > 0) return f;
        frontRead = true;
      }
      std::memcpy(format, front, sizeof format);
    }
    double e[4];
    std::memcpy(e, w.extent, sizeof e);
    w.lastVisible = VisibleExtent(w, e);
    if (!w.lastVisible) continue;
    if (PWStatus m = MakePart(w, part, e, series, point, format)) return m;
  }
  // The stack's total label stands on the last bar made at the point.
  if (w.totalLabels && w.lastVisible) {
    // Each later visible bar of the point overwrites this, so the total ends up on the last one.
    // The unclipped extent is kept beside the cut one because the label's number comes from it.
    std::memcpy(w.totalUnclipped, w.extent, sizeof w.totalUnclipped);
    std::memcpy(w.totalExtent, w.extent, sizeof w.totalExtent);
    VisibleExtent(w, w.totalExtent);
    w.haveTotalExtent = true;
  }
  return kStatusOK;
}

void LayOutExtent(BarWork* w, double categoryStart, double categoryEnd, double base, double end) {
  // The base always goes to bottom or left and the value end to top or right, even for a negative
  // value. The edges are therefore not sorted, and BarPageRect uses that to find the value side.
  double* e = w->extent;
  if (w->horizontal) {
    e[kBarTop] = categoryStart, e[kBarBottom] = categoryEnd, e[kBarLeft] = base, e[kBarRight] = end;
  } else {
    e[kBarTop] = end, e[kBarBottom] = base, e[kBarLeft] = categoryStart, e[kBarRight] = categoryEnd;
  }
}

double LogOrLowEnd(double total, const AxisRecord& axis) {
  if (!IsLog(axis)) return total;
  // A total of 0 or less has no logarithm, so the bar reaches to the low end of the axis segment
  // instead. A total of 1000 gives 3.
  if (total <= 0) return std::fmin(axis.startValue, axis.endValue);
  return std::log10(total);
}

// The extent of the bar of entry e at point p.
void ComputeExtent(BarWork* w, const BarOrderEntry& entry, int32_t p, double second) {
  BarGeometry g;
  g.index = SlotIndex(*w, entry.series);
  g.overlap = w->overlap;
  g.gap = w->gap;
  // Point p fills the category axis from p - 1 to p, so point 3 lies between 2 and 3. The spacing
  // works in whole units, and the results are divided back below.
  g.categoryStart = SaturateToInt32(int64_t(p - 1) * kBarCategoryUnits);
  g.categoryEnd = SaturateToInt32(int64_t(p) * kBarCategoryUnits);
  BarSpacing(&g, w->slots);
  double start = double(g.barStart) / kBarCategoryUnits, end = double(g.barEnd) / kBarCategoryUnits;
  // The bar shrinks about its own centre: a second value of 5 with a maximum of 10 gives half the
  // width. With a maximum of 0 the full width is kept, which also avoids the division.
  if (w->variation && w->variationMax != 0) {
    const double centre = (start + end) / 2, half = (end - start) / 2 * (second / w->variationMax);
    start = centre - half;
    end = centre + half;
  } else if (w->volume) {
    // Each series gets an equal share of the category, and its bar is half of g.width wide around
    // a centre a little over a quarter into that share.
    const int32_t count = std::max<int32_t>(w->lastSeries - w->firstSeries + 1, 1);
    const double step = double(int64_t(g.categoryEnd) - g.categoryStart) / count;
    const double centre = g.categoryStart + (entry.series - w->firstSeries) * step + step / 4 + step / 30;
    start = (centre - g.width / 4) / kBarCategoryUnits;
    end = (centre + g.width / 4) / kBarCategoryUnits;
  }
  const double v = entry.value;
  double base, valueEnd;
  if (w->floating) {
    base = v;
    valueEnd = second;
  } else if (w->cumulative) {
    // Totals are added up as raw values and turned into logarithms only at the end, since adding
    // logarithms would multiply the values.
    const double before = TotalAt(*w, entry.series, p);
    base = LogOrLowEnd(before, w->valueAxis);
    valueEnd = LogOrLowEnd(before + entry.raw, w->valueAxis);
  } else if (w->stacked) {
    // Forwards, positive bars climb from the base, while negative ones start at the bottom of
    // their stack and climb back: -3 and -5 start at -8, giving -8 to -3 and then -3 to 0.
    // Backwards, positive bars come down from the top, so 10 and 20 give 30 to 10 and then 10 to
    // 0, and negative ones go down from the base.
    const bool backwards = w->seriesStep < 0, negative = v < 0;
    const double top = negative ? w->negativeTop : w->positiveTop;
    base = top;
    valueEnd = backwards != negative ? top - v : top + v;
  } else {
    base = w->baseValue;
    valueEnd = v;
  }
  LayOutExtent(w, start, end, base, valueEnd);
}

double ValueEnd(const BarWork& w) { return w.horizontal ? w.extent[kBarRight] : w.extent[kBarTop]; }

// Point order and series order of one pair of segments.
void SetOrders(BarWork* w) {
  const int32_t n = CurrentChart().pointCount;
  const int32_t dv = w->depth.v, dh = w->depth.h;
  bool pointsForward = true;
  // Without depth both orders run forwards. With depth the points follow the direction of the
  // depth shift along the category axis, turned round when that axis is reversed: upright bars on
  // a plain axis run forwards for a shift to the right.
  if (w->hasDepth) {
    const bool reversed = IsReversed(w->categoryAxis);
    pointsForward = w->horizontal ? ((!reversed && dv < 0) || (reversed && dv >= 0))
                                  : ((!reversed && dh > 0) || (reversed && dh <= 0));
  }
  w->pointFirst = pointsForward ? 1 : n;
  w->pointLast = pointsForward ? n : 1;
  w->pointStep = pointsForward ? 1 : -1;
  bool seriesForward = true;
  if (w->hasDepth) {
    // Stacked series lie along the value axis, so their order is judged by that axis and the other
    // part of the shift. Series side by side follow the points.
    if (w->stacked) {
      const bool reversed = IsReversed(w->valueAxis);
      seriesForward = w->horizontal ? ((dh > 0 && !reversed) || (dh <= 0 && reversed))
                                    : ((dv < 0 && !reversed) || (dv >= 0 && reversed));
    } else {
      seriesForward = pointsForward;
    }
  }
  w->seriesFirst = seriesForward ? w->firstSeries : w->lastSeries;
  w->seriesLast = seriesForward ? w->lastSeries : w->firstSeries;
  w->seriesStep = seriesForward ? 1 : -1;
}

// The totals before each bar of the cumulative types, in point and series number order so that
// a waterfall reads the same from whichever side the depth shows it.
PWStatus FillRunningTotals(BarWork* w) {
  if (!w->cumulative || !w->runningTotals) return kStatusOK;
  // The handle is shared by all segment pairs, so the totals of the pair before are wiped first.
  std::memset(*w->runningTotals, 0, size_t(pwml_GetHandleSize(w->runningTotals)));
  const int32_t n = CurrentChart().pointCount;
  auto read = [&](int16_t s, int32_t p, double* raw) {
    double plot = 0;
    return ReadValue(kRoleFirstColumn, s, p, &w->valueAxis, &plot, raw);
  };
  // For type 68 each series has its own total over the points. With values 5 and 3 for series 1
  // and 2 and 4 for series 2, the totals before the bars are 0 and 5, then 0 and 2.
  if (w->type == kCumulativeType) {
    for (int16_t s = w->firstSeries; s <= w->lastSeries; ++s) {
      double running = 0;
      for (int32_t p = 1; p <= n; ++p) {
        // Stored before the value is read, so a point without a value still holds the total
        // reached so far.
        SetTotalAt(*w, s, p, running);
        double raw = 0;
        const PWStatus st = read(s, p, &raw);
        if (st == kStatusPointNotPlotted) continue;
        if (st) return st;
        running += raw;
      }
    }
    return kStatusOK;
  }
  // The other types keep one total through all series of a point and on into the next point. The
  // same values give 0 and 5 at point 1, then 7 and 10 at point 2.
  double running = 0;
  for (int32_t p = 1; p <= n; ++p)
    for (int16_t s = w->firstSeries; s <= w->lastSeries; ++s) {
      SetTotalAt(*w, s, p, running);
      double raw = 0;
      const PWStatus st = read(s, p, &raw);
      if (st == kStatusPointNotPlotted) continue;
      if (st) return st;
      running += raw;
    }
  return kStatusOK;
}

// The series of point p in the order their bars are made, with their values.
PWStatus MakePointOrder(BarWork* w, int32_t p, BarOrderEntry* floatingBase, bool* hasBase) {
  w->order.clear();
  *hasBase = false;
  const bool backwards = w->seriesStep < 0;
  size_t nonNegative = 0;
  // The step may be 1 or -1, so the end is found by equality at the bottom of the loop and the
  // last series is still read.
  for (int16_t s = w->seriesFirst;; s = int16_t(s + w->seriesStep)) {
    BarOrderEntry e{s, 0, 0};
    const PWStatus st = ReadValue(kRoleFirstColumn, s, p, &w->valueAxis, &e.value, &e.raw);
    if (st && st != kStatusPointNotPlotted) return st;
    if (st == kStatusOK) {
      // The first series of a floating stack makes no bar of its own; it is handed back as the
      // base the others stand on.
      if (w->floatingStacked && s == w->firstSeries) {
        *floatingBase = e;
        *hasBase = true;
      } else if (!w->stacked) {
        w->order.push_back(e);
      } else if (!backwards) {
        // Negative values go to the front, so the stack is made from its lowest bar up: 4, -3, 6,
        // -5 are made as -5, -3, 4, 6.
        if (e.value < 0) w->order.insert(w->order.begin(), e);
        else w->order.push_back(e);
      } else {
        // Backwards gives exactly the reverse. The same series, read from the last, come out as 6,
        // 4, -3, -5, because each new entry goes in just behind the non-negative ones.
        w->order.insert(w->order.begin() + ptrdiff_t(nonNegative), e);
        if (e.value >= 0) ++nonNegative;
      }
    }
    if (s == w->seriesLast) break;
  }
  return kStatusOK;
}

// Where the two stacks of point p start.
void ResetStackTops(BarWork* w, const BarOrderEntry* floatingBase, bool hasBase) {
  double positive = 0, negative = 0, positiveRaw = 0, negativeRaw = 0;
  for (const BarOrderEntry& e : w->order) {
    if (e.value < 0) negative += e.value, negativeRaw += e.raw;
    else positive += e.value, positiveRaw += e.raw;
  }
  const bool backwards = w->seriesStep < 0;
  const bool log = IsLog(w->valueAxis);
  if (w->floatingStacked) {
    // The invisible first series lifts both stacks; a point without it floats from 0.
    const double b = hasBase ? floatingBase->value : 0;
    // Backwards, the bars are made from the top down, so the stack starts at its full height. On a
    // base of 10 with values 4 and 6 it starts at 20, forwards at 10.
    w->positiveTop = backwards ? b + positive : b;
    w->negativeTop = backwards ? b : b + negative;
    return;
  }
  if (!backwards) {
    w->positiveTop = w->baseValue;
    w->negativeTop = log ? SafeLog10(negativeRaw) : negative;
  } else {
    // This is the top of the whole stack, from which the bars come down. On a logarithmic axis it
    // is found from the raw sum; in a percent chart the full stack is 1.
    w->positiveTop = log ? SafeLog10(positiveRaw) : (w->percent ? 1 : positive);
    w->negativeTop = w->baseValue;
  }
}

PWStatus BuildSegmentPair(BarWork* w) {
  if (CurrentChart().pointCount < 1) return kStatusOK;
  // MakePointOrder and the loop below depend on the orders set here, so this comes first.
  SetOrders(w);
  if (PWStatus s = FillRunningTotals(w)) return s;
  BarOrderEntry floatingBase{};
  bool hasBase = false;
  // Only the count goes back to 0; the handle keeps its size, and the entries of the previous
  // segment pair are written over.
  w->guideCount = 0;
  std::vector<double> seriesSeconds;
  // Type 68 totals belong to a series, so its second values are summed over the points here.
  // Otherwise the vector stays empty and secondSum is summed within each point.
  if (w->type == kCumulativeType) seriesSeconds.assign(size_t(std::max(w->lastSeries - w->firstSeries + 1, 0)), 0);
  for (int32_t p = w->pointFirst;; p += w->pointStep) {
    if (PWStatus s = MakePointOrder(w, p, &floatingBase, &hasBase)) return s;
    if (w->stacked) ResetStackTops(w, &floatingBase, hasBase);
    w->secondSum = 0;
    w->lastVisible = false;
    w->haveTotalExtent = false;
    for (const BarOrderEntry& entry : w->order) {
      if (PWStatus s = CheckUserAbort()) return s;
      double second = 0;
      if (w->variation || w->floating) {
        const PWStatus s = ReadSecondValue(*w, entry.series, p, &second);
        // A bar without its second value cannot be given a width or an end, so it is left out
        // without ending the build.
        if (s == kStatusPointNotPlotted) continue;
        if (s) return s;
      }
      w->raw = entry.raw;
      w->second = second;
      double* seriesSecond = seriesSeconds.empty() ? nullptr : &seriesSeconds[size_t(entry.series - w->firstSeries)];
      if (seriesSecond) *seriesSecond += second, w->secondSum = *seriesSecond;
      else w->secondSum += second;
      ComputeExtent(w, entry, p, second);
      if (PWStatus s = MakeBarParts(*w, entry.series, int16_t(p))) return s;
      // The next bar of this sign starts where the bar just made ended. The end comes from the
      // unclipped extent, so the stack stays right even if this bar is cut or not visible.
      if (w->stacked) (entry.value < 0 ? w->negativeTop : w->positiveTop) = ValueEnd(*w);
      if (w->type == kCumulativeType && w->totalLabels && w->lastVisible && w->haveTotalExtent)
        if (PWStatus s = MakeBarTotalLabel(w)) return s;
    }
    // Made once, after all bars of the point. It needs the last bar to be visible in this segment
    // pair, so the segments that do not show that bar get no total.
    if (w->type != kCumulativeType && w->totalLabels && w->lastVisible && w->haveTotalExtent) {
      w->point = p;
      if (PWStatus s = MakeBarTotalLabel(w)) return s;
    }
    if (p == w->pointLast) break;
  }
  // The result is not looked at, so guides that cannot be made do not cost the chart its bars.
  if (w->guides) MakeBarGuides(w);
  return kStatusOK;
}

// ---- XY bars ----

struct XYPoint {
  double x, y;
};

PWStatus BuildXYSegmentPair(BarWork* w) {
  const int32_t n = CurrentChart().pointCount;
  const bool swapped = CurrentChartFlagsWord() & kChartFlagHorizontal;
  const int16_t xRole = swapped ? kRoleSecondColumn : kRoleFirstColumn;
  const int16_t yRole = swapped ? kRoleFirstColumn : kRoleSecondColumn;
  const uint32_t lastFlag = InOverlayPart() ? kXYBarLastToAxisOverlay : kXYBarLastToAxis;
  for (int16_t s = w->firstSeries; s <= w->lastSeries; ++s) {
    if (PWStatus st = CheckUserAbort()) return st;
    bool havePrevious = false;
    XYPoint previous{};
    int32_t previousPoint = 0;
    for (int32_t p = 1; p <= n; ++p) {
      XYPoint here{};
      const PWStatus sx = ReadValue(xRole, s, p, &w->categoryAxis, &here.x, nullptr);
      if (sx > kStatusPointNotPlotted) return sx;
      const PWStatus sy = ReadValue(yRole, s, p, &w->valueAxis, &here.y, nullptr);
      if (sy > kStatusPointNotPlotted) return sy;
      // A point without either value is passed over, and the bar before it reaches to the next
      // point that has both.
      if (sx || sy) continue;
      if (havePrevious) {
        // A bar runs from its own x to the x of the next plotted point, so it can be made only
        // when that point is known. Points (1,5), (3,8) and (4,2) give a bar of 5 from 1 to 3 and
        // one of 8 from 3 to 4.
        LayOutExtent(w, previous.x, here.x, w->baseValue, previous.y);
        if (PWStatus st = MakeBarParts(*w, s, int16_t(previousPoint))) return st;
      }
      previous = here;
      previousPoint = p;
      havePrevious = true;
    }
    // The last plotted point has no successor to end its bar, so it gets one only when the flag of
    // its part is set.
    if (havePrevious && (w->xyFlags & lastFlag)) {
      const AxisRecord& c = w->categoryAxis;
      const double to = IsReversed(c) ? std::fmax(c.startValue, c.endValue) : std::fmin(c.startValue, c.endValue);
      LayOutExtent(w, previous.x, to, w->baseValue, previous.y);
      if (PWStatus st = MakeBarParts(*w, s, int16_t(previousPoint))) return st;
    }
  }
  return kStatusOK;
}

// Every pair of a value-axis segment and a category-axis segment.
PWStatus WalkSegments(BarWork* w, PWStatus (*build)(BarWork*)) {
  const bool flagWasSet = NoteAxisBreaks(&w->valueAxis, &w->categoryAxis);
  w->clip = w->valueAxis.breakCount > 0 || (CurrentChartFlagsWord() & kChartFlagBrokenAxes);
  // An axis with n breaks has n + 1 segments, hence the inclusive loops: 2 breaks on one axis and
  // 1 on the other lead to 6 builds.
  const int16_t lastValue = std::max<int16_t>(w->valueAxis.breakCount, 0);
  const int16_t lastCategory = std::max<int16_t>(w->categoryAxis.breakCount, 0);
  PWStatus status = kStatusOK;
  for (int16_t i = 0; i <= lastValue && status == kStatusOK; ++i) {
    if (PWStatus s = SelectAxisSegment(&w->valueAxis, i); s > 0) {
      // A failure leaves the loops but not the function, so that the flag below is still put
      // right.
      status = s;
      break;
    }
    for (int16_t j = 0; j <= lastCategory && status == kStatusOK; ++j) {
      if (PWStatus s = SelectAxisSegment(&w->categoryAxis, j); s > 0) {
        status = s;
        break;
      }
      status = build(w);
    }
  }
  // The broken-axes flag is cleared only when it was not set before the walk, so a flag the chart
  // had already survives. Guides read it, so this must wait until all pairs are built.
  if (!flagWasSet) {
    uint8_t* record1 = CurrentChart().record1;
    PutU32LE(record1 + 4, GetU32LE(record1 + 4) & ~kChartFlagBrokenAxes);
  }
  return status;
}

// Copies the bars of the previous build when nothing they depend on changed; false when the
// bars are to be made.
bool ReuseBars(PWStatus* status) {
  // There must also be an old object list to copy from. Once the copy is tried the answer is true
  // even if it failed, and the caller returns that status instead of building.
  if (!BarPartsUnchanged() || !ObjectListHeaderOf(Regeneration().oldList)) return false;
  *status = ReuseCachedObjects(kReusedParts);
  return true;
}

}  // namespace

void BarSpacing(BarGeometry* g, int16_t barsPerCategory) {
  const double n = std::max<int16_t>(barsPerCategory, 1);
  const double b = g->overlap / 100.0, c = g->gap / 100.0;
  // All lengths are counted in bar widths. Three bars with overlap 0 and gap 100 need 3 + 0 + 1 =
  // 4, so a span of 4000 gives a width of 1000.
  const double room = n + (n - 1) * b + c;
  const double span = double(int64_t(g->categoryEnd) - g->categoryStart);
  // A strongly negative overlap can use up all the room, as 3 bars with overlap -200 and gap 100
  // do: 3 - 4 + 1 = 0. The bar then gets no width and the division is avoided.
  if (!(room > 0)) {
    g->width = 0;
    g->barStart = g->barEnd = g->categoryStart;
    return;
  }
  g->width = span / room;
  // Half of the gap goes before the first bar, and index counts from 1. In the example above bar 1
  // runs from 500 to 1500 and bar 3 from 2500 to 3500. With overlap -100 the index drops out and
  // all bars share one place.
  g->barStart = TruncToInt32(g->categoryStart + (c / 2 + (g->index - 1) * (b + 1)) * g->width);
  g->barEnd = TruncToInt32(g->barStart + g->width);
}

void BarSpacing(BarGeometry* g) {
  const int16_t type = CurrentChart().chartType;
  BarSpacing(g, (type == 49 || type == 53 || type == 54) ? int16_t(1) : GetBarSlotCount());
}

bool BarPartsUnchanged() {
  // Whatever the bars read has to be covered by the record list or the two flag masks; otherwise a
  // change to it would leave the old bars in place.
  if (ChangeSetRebuildsAll()) return false;
  for (int16_t id : kBarRecords)
    if (IsRecordChanged(id)) return false;
  return !(ChangeSetWord(kChangeWordChartFlags) & kBarChartFlagBits) &&
         !(ChangeSetWord(kChangeWordAxisFlags) & kBarAxisFlagBits);
}

void DefaultBarSpacingWords(void* record) {
  auto* b = static_cast<uint8_t*>(record);
  // An overlap of -100 puts all bars of a category in one place, as a stack needs. The negative
  // number is stored as a 16-bit word and read back as signed.
  PutU16LE(b, uint16_t((CurrentChartFlagsWord() & kChartFlagStacked) ? -100 : 0));
  PutU16LE(b + 2, 100);
}

PWStatus MakeBars(int16_t horizontal) {
  PWStatus status = kStatusOK;
  if (ReuseBars(&status)) return status;
  BarWork w;
  status = PrepareWork(&w, horizontal);
  if (status == kStatusOK) status = WalkSegments(&w, BuildSegmentPair);
  // Only after a complete walk: each label has to see the flag before it is cleared.
  if (status == kStatusOK) status = PutLabelsBack();
  ReleaseWork(&w);
  return status;
}

PWStatus MakeXYBars(int16_t horizontal) {
  PWStatus status = kStatusOK;
  if (ReuseBars(&status)) return status;
  BarWork w;
  status = PrepareWork(&w, horizontal);
  if (status == kStatusOK) {
    uint8_t record[4] = {};
    // Without its settings record the chart simply gets no bars, and the caller sees success. The
    // work record is already filled, so it is released here as well.
    if (GetChartRecord(GetPartRecordId(kXYBarRecordId), 0, 0, record, sizeof record) > 0) {
      ReleaseWork(&w);
      return kStatusOK;
    }
    w.xyFlags = GetU32LE(record);
    status = WalkSegments(&w, BuildXYSegmentPair);
  }
  ReleaseWork(&w);
  return status;
}

PWStatus GetVariationMaximum(double* maximum, bool* found) {
  BarWork w;
  w.type = CurrentChart().chartType;
  // Set whatever the chart type is, so the second values are read without the percent rule and the
  // axis. Just the fields VariationMaximum needs are filled and no handle is made, so there is
  // nothing to release.
  w.variation = true;
  w.firstSeries = GetFirstSeries();
  w.lastSeries = GetLastSeries();
  bool any = false;
  const PWStatus s = VariationMaximum(&w, &any);
  if (maximum) *maximum = w.variationMax;
  // Tells a true maximum of 0 from a part without any second value, for which the maximum is also
  // 0.
  if (found) *found = s == kStatusOK && any;
  return s;
}

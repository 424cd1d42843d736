/*
 * Turns a chart's error bar settings into statistics kept in its records and into polyline objects
 * in its object list. OpenErrorBarWork loads the axes and settings a pass shares; RunErrorBarPass
 * then loops over direction, part and series, and ReadSeriesErrorSettings has to fill the work for
 * each before the other steps use it. A statistics pass writes figures and amount ranges back to
 * the records; a drawing pass works from stored figures and places, clips and appends a bar for
 * each point. MakeErrorBars repeats the drawing for each pair of axis segments.
 */
#include "chart/error_bars.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/bars.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/overlay_state.h"
#include "chart/gathered_data.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagXY = 0x10000;
constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kAxisFirstPointAtStart = 0x20000;
constexpr int16_t kRoleXValues = 0x1000, kRoleYValues = 0x1300, kRoleAmounts = 0x3000;
constexpr int32_t kRangeEntrySize = 32;
constexpr int32_t kRangeLastRow = 32000;
// Style records by direction and mode.
constexpr int16_t kStyleIds[2][3] = {{-103, -111, -113}, {-104, -112, -114}};

bool OneOf(int16_t v, std::initializer_list<int16_t> list) {
  for (int16_t x : list)
    if (v == x) return true;
  return false;
}

int16_t ChartType() { return CurrentChart().chartType; }
uint32_t Flags(const ErrorBarWork& w) { return GetU32LE(w.record1 + 4); }
bool IsLog(const AxisRecord& axis) { return axis.flags & kAxisLogarithmic; }
// For these types RunErrorBarPass draws a deviation bar that is set for all series once, not once
// a series.
bool SharesBand(int16_t type) { return type == 26 || type == 28; }

bool IsStatisticsType(int16_t type) {
  return OneOf(type, {1, 2, 3, 9, 14, 26, 27, 28, 57, 58, 59, 60, 62, 63, 64, 68, 70, 71, 75, 76});
}

// Types whose error bars PlaceErrorBar centres on the series' own bar instead of on the category.
bool IsBarPlacedType(int16_t type) {
  return OneOf(type, {1, 2, 17, 18, 63, 64, 65, 66, 68, 69, 70, 71, 72, 73});
}

// The bar of direction d runs along the value axis (its slot 1), else along the category axis.
bool AlongValueAxis(const ErrorBarWork& w, int16_t d) { return w.axis[d] == w.valueAxis.axisId; }

// The reference points into the settings, so a block can be written back through it. Any part
// other than upper and lower gets the equal block.
ErrorBarBlock& PartBlock(ErrorBarSettings& s, int16_t part) {
  return part == kErrorBarUpper ? s.upper : part == kErrorBarLower ? s.lower : s.equal;
}

PWStatus ReadValueCell(PlotParam* param, int32_t point, double* value) {
  CellRecord cell;
  const PWStatus s = ReadPlottableValue(param, point, &cell);
  if (s) return s;
  *value = cell.v.number.value;
  return kStatusOK;
}

// Mean, standard deviation and standard error of the direction's values over the series (or all
// series), with n - 1 in the divisor.
PWStatus Statistics(ErrorBarWork* w, ErrorBarBlock* block) {
  const int16_t d = w->direction;
  const bool all = block->flags & kErrorBarForAllSeries;
  const int16_t first = all ? int16_t(1) : w->series, last = all ? CurrentChart().seriesCount : w->series;
  const int32_t points = CurrentChart().pointCount;
  double sum = 0, spread = 0;
  int64_t n = 0;
  // The first pass sums and counts, the second adds the squared distances from the finished mean.
  // Values 2, 4 and 6 give mean 4, spread 8, deviation sqrt(8 / 2) = 2 and standard error sqrt(8 /
  // 2 / 3), about 1.15.
  for (int pass = 0; pass < 2; ++pass) {
    const double mean = n ? sum / double(n) : 0;
    for (int16_t s = first; s <= last; ++s) {
      PlotParam param;
      const PWStatus open = OpenDataParamForAxis(&param, w->valuesRole[d], s, &w->directionAxis[d]);
      // A series without data is passed over; any other failure ends the computation.
      if (open == kStatusNotFound || open == kStatusChartRecordAbsent) continue;
      if (open) return open;
      for (int32_t p = 1; p <= points; ++p) {
        double v = 0;
        // A cell that gives no plottable value counts neither in n nor in the sums.
        if (ReadValueCell(&param, p, &v)) continue;
        if (pass == 0) sum += v, ++n;
        else spread += (v - mean) * (v - mean);
      }
    }
    if (pass == 0) block->mean = n ? sum / double(n) : 0;
  }
  // The divisor n - 1 would be zero or negative here. A single value still has its mean, but no
  // spread.
  if (n < 2) {
    block->deviation = 0;
    block->standardError = 0;
  } else {
    block->deviation = std::sqrt(spread / double(n - 1));
    block->standardError = std::sqrt(spread / double(n - 1) / double(n));
  }
  return kStatusOK;
}

// Kind 5: the column of error amounts becomes a data range of the chart under the amount role.
PWStatus RegisterAmountRange(const ErrorBarWork& w, const ErrorBarBlock& block) {
  CurrentChartState& cc = CurrentChart();
  // Without a place to register the range the call still succeeds.
  if (!cc.dataRangeStore || !cc.rangeBlock) return kStatusOK;
  SourceRange first{};
  int32_t firstRow = 1;
  // ComputeErrorBarEnds reads the amounts by point number, so the column starts at the top row of
  // the chart's first range. Row 1 stands in when there is no such range, and is the lowest start
  // allowed.
  if (GetFirstRange(cc.dataRangeStore, &first, cc.rangeBlock) == kStatusOK) firstRow = std::max(first.top, 1);
  uint8_t entry[kRangeEntrySize] = {};
  PutU16LE(entry, 1);
  PutU32LE(entry + 8, uint32_t(FirstRangeSheet()));
  PutU32LE(entry + 16, uint32_t(firstRow));
  // The same column is written as both sides of the range, which is therefore one column wide.
  PutU32LE(entry + 20, block.column);
  PutU32LE(entry + 24, uint32_t(kRangeLastRow));
  PutU32LE(entry + 28, block.column);
  const int16_t role = w.amountRole[w.direction];
  if (PWStatus s = KeyedStorePut(cc.dataRangeStore, cc.rangeBlock, role, entry, sizeof entry); s > 0) return s;
  // Without gathered cells the amounts are read once the data is gathered again.
  RegatherRangeList(role, 0);
  return kStatusOK;
}

// The coordinate both ends share, in the slot of the axis across the bar.
void PlaceErrorBar(ErrorBarWork* w) {
  const int16_t d = w->direction;
  const bool alongValue = AlongValueAxis(*w, d);
  // ends holds the category and value of the first end, then those of the second. A bar along the
  // value axis shares its category, slots 0 and 2; the other kind shares its value, slots 1 and 3.
  double* across = alongValue ? &w->ends[0] : &w->ends[1];
  double position;
  const int16_t type = ChartType();
  if (Flags(*w) & kChartFlagXY) {
    // On an XY chart the shared coordinate is the point's value in the other direction.
    position = d == 0 ? w->cell[1] : w->cell[0];
  } else if (IsBarPlacedType(type)) {
    BarGeometry g;
    g.index = int16_t(w->series - GetFirstSeries() + 1);
    g.overlap = w->overlap;
    g.gap = w->gap;
    // Point p spans p - 1 to p in categories, scaled to bar units and saturated instead of
    // overflowing. The bar's midpoint is scaled back below: a bar centred in the category of point
    // 3 gives 2.5.
    g.categoryStart = SaturateToInt32(int64_t(w->point - 1) * kBarCategoryUnits);
    g.categoryEnd = SaturateToInt32(int64_t(w->point) * kBarCategoryUnits);
    BarSpacing(&g);
    position = (double(g.barStart) + double(g.barEnd)) / 2 / kBarCategoryUnits;
  } else {
    const AxisRecord& record = alongValue ? w->categoryAxis : w->valueAxis;
    // Point 1 lies at 0 when the axis puts its first point at the start, else at 0.5, the middle
    // of its category.
    position = (record.flags & kAxisFirstPointAtStart) ? w->point - 1 : w->point - 0.5;
  }
  across[0] = position;
  across[2] = position;
}

// False when the point lies outside the current axis segments.
bool InSegments(const ErrorBarWork& w) {
  if (!(Flags(w) & kChartFlagBrokenAxes)) return true;
  if (w.axis[1]) {
    // With a y axis both values are tested. On a horizontal chart x belongs to the value axis
    // record and y to the category axis record, so the two swap.
    const bool horizontal = Flags(w) & kChartFlagHorizontal;
    const AxisRecord& xAxis = horizontal ? w.valueAxis : w.categoryAxis;
    const AxisRecord& yAxis = horizontal ? w.categoryAxis : w.valueAxis;
    return !IsOutsideAxisSegment(w.cell[0], &xAxis) && !IsOutsideAxisSegment(w.cell[1], &yAxis);
  }
  // Without a y axis there is one value to test, and these types hold it against the category axis
  // record.
  const bool horizontalType = OneOf(ChartType(), {1, 17, 64, 66, 71, 73});
  return !IsOutsideAxisSegment(w.cell[0], horizontalType ? &w.categoryAxis : &w.valueAxis);
}

PWStatus OpenValues(ErrorBarWork* w, int16_t d) {
  return OpenDataParamForAxis(&w->values[d], w->valuesRole[d], w->series, &w->directionAxis[d]);
}

}  // namespace

bool IsFloatingBarType(int16_t type) { return type == 70 || type == 71; }

PWStatus OpenErrorBarWork(ErrorBarWork* w) {
  *w = ErrorBarWork{};
  std::memcpy(w->record1, CurrentChart().record1, sizeof w->record1);
  w->axis[0] = GetXYAxis(0);
  w->axis[1] = GetXYAxis(1);
  // A 0 means the chart lacks that direction and has to stay 0, since the later steps test for it.
  for (int16_t& a : w->axis)
    if (a) a = GetOverlayAxis(a);
  w->lastDirection = w->axis[1] ? 1 : 0;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(1), &w->valueAxis); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(3), &w->categoryAxis); s > 0) return s;
  for (int16_t d = 0; d < 2; ++d) {
    if (!w->axis[d]) continue;
    if (PWStatus s = GetChartRecord(kErrorBarAxisRecordId, w->axis[d], 0, &w->axisSettings[d], sizeof(ErrorBarSettings));
        s > 0)
      return s;
    if (PWStatus s = GetAxisWorkingCopy(w->axis[d], &w->directionAxis[d]); s > 0) return s;
  }
  uint8_t spacing[4] = {};
  if (PWStatus s = GetChartRecord(kBarSpacingRecordId, 0, 0, spacing, sizeof spacing); s > 0) return s;
  w->overlap = GetI16LE(spacing);
  w->gap = GetI16LE(spacing + 2);
  return kStatusOK;
}

PWStatus ReadSeriesErrorSettings(ErrorBarWork* w) {
  const int16_t d = w->direction, k = w->part, s = w->series;
  // Both directions are loaded on each call, because MakeErrorBar needs the point's x and y values
  // whichever direction it draws.
  for (int16_t a = 0; a <= w->lastDirection; ++a) {
    if (!w->axis[a]) continue;
    if (PWStatus st = GetChartRecord(kErrorBarSeriesRecordId, int16_t(-w->axis[a]), s, &w->seriesSettings[a],
                                     sizeof(ErrorBarSettings));
        st > 0)
      return st;
    const int16_t mode = w->seriesSettings[a].mode;
    // Mode 0 draws the equal part alone, modes 1 and 2 the upper and lower parts. Any other mode
    // skips all three.
    w->skip[a] = !((mode == 0 && k == kErrorBarEqual) || ((mode == 1 || mode == 2) && k != kErrorBarEqual));
    w->valuesRole[a] = a == 0 ? kRoleXValues : kRoleYValues;
    // Direction 1, part 1 and series 4 give 0x3000 + 0x300 + 0x100 + 4 = 0x3404. The series has
    // the low 8 bits to itself; from 256 on it would run into the next part's roles.
    w->amountRole[a] = int16_t(kRoleAmounts + 0x300 * a + 0x100 * k + s);
    // A series without values of this kind has no bars (skipped below), not a failed build.
    const PWStatus opened = OpenValues(w, a);
    if (opened == kStatusNotFound || opened == kStatusChartRecordAbsent) {
      w->values[a] = PlotParam{};
      w->skip[a] = true;
    } else if (opened) {
      return opened;
    }
  }
  ErrorBarSettings& settings = w->seriesSettings[d];
  // The series' own flag decides, so it is read before the axis-wide settings overwrite the
  // series' copy. The block and cap width below then come from whichever settings won.
  w->forAll[d] = PartBlock(settings, k).flags & kErrorBarForAllSeries;
  if (w->forAll[d]) settings = w->axisSettings[d];
  w->forAllCurrent = w->forAll[d];
  w->skipCurrent = w->skip[d];
  w->block[d] = PartBlock(settings, k);
  w->capWidth = settings.capWidth;
  return kStatusOK;
}

PWStatus ComputeErrorBarEnds(const ErrorBarBlock* block, PlotParam* value, PlotParam* amount, int32_t point,
                             double* end1, double* end2, int16_t part) {
  double c = 0;
  // A deviation bar is centred on the mean, so the point's own value is not read and the ends are
  // the same at each point.
  if (block->kind == kErrorBarDeviation) {
    c = block->mean;
  } else if (PWStatus s = ReadValueCell(value, point, &c)) {
    return s;
  }
  double a = 0;
  switch (block->kind) {
    // The factor applies directly: 0.1 at a value of 50 gives 5, so an equal bar runs from 55 to
    // 45.
    case kErrorBarPercent: a = block->percentFactor * c; break;
    case kErrorBarStandardError: a = block->standardError; break;
    case kErrorBarDeviation: a = block->deviation * block->multiplier; break;
    case kErrorBarFixed: a = block->fixedAmount; break;
    case kErrorBarColumn:
      // MakeErrorBar takes a status other than success as a point without a bar, so a missing
      // amount does not fail the build.
      if (!amount) return kStatusPointNotPlotted;
      if (PWStatus s = ReadValueCell(amount, point, &a)) return s;
      break;
    default: break;
  }
  switch (part) {
    case kErrorBarEqual: *end1 = c + a, *end2 = c - a; break;
    case kErrorBarUpper: *end1 = c + a, *end2 = c; break;
    case kErrorBarLower: *end1 = c, *end2 = c - a; break;
    default: break;
  }
  return kStatusOK;
}

PWStatus BuildErrorBarPoints(ErrorBarWork* w) {
  const int16_t d = w->direction;
  const bool alongValue = AlongValueAxis(*w, d);
  w->pointList = NewPointList();
  // With pointList negative MakeErrorBarObject does nothing, so a bar that gets no list is left
  // out quietly.
  if (w->pointList < 0) return kStatusOK;
  LPoint ends[2];
  bool usable[2] = {true, true};
  for (int e = 0; e < 2; ++e) {
    double category = w->ends[2 * e], value = w->ends[2 * e + 1];
    double& own = alongValue ? value : category;
    const AxisRecord& ownAxis = alongValue ? w->valueAxis : w->categoryAxis;
    // Only the coordinate along the bar is converted here. An end at 0 or below has no finite
    // logarithm: a value of 20 less an amount of 20 ends at 0, and the whole bar is dropped.
    if (IsLog(ownAxis)) {
      own = std::log10(own);
      usable[e] = std::isfinite(own);
    }
    ends[e] = {ValueToCoordinate(value, &w->valueAxis), ValueToCoordinate(category, &w->categoryAxis)};
  }
  // Closes the open list and sets the index that MakeErrorBarObject takes as no bar; the status
  // stays success so that the build goes on.
  auto drop = [&]() {
    ClosePointList();
    w->pointList = -1;
    return kStatusOK;
  };
  if (!usable[0] || !usable[1]) return drop();
  // A bar reaches no further than the plot frame: the current segments' rectangle when the chart
  // clips to its axis ranges, else the chart's frame. An end cut there has no cap.
  LRect clip = CurrentChart().entry.frame;
  if (CurrentChartFlagsWord() & kChartFlagBrokenAxes) GetSegmentClipRect(&clip, &w->valueAxis, &w->categoryAxis);
  // The rectangle's sides may come in either order, and std::clamp requires the lower bound first.
  // An empty rectangle clips nothing.
  const int32_t top = std::min(clip.top, clip.bottom), bottom = std::max(clip.top, clip.bottom);
  const int32_t left = std::min(clip.left, clip.right), right = std::max(clip.left, clip.right);
  bool cut[2] = {false, false};
  if (bottom > top && right > left) {
    // With both ends beyond the same side no part of the bar shows. Clamping alone would flatten
    // it onto the frame's edge, so it is dropped first.
    const bool above = ends[0].v < top && ends[1].v < top, below = ends[0].v > bottom && ends[1].v > bottom;
    const bool before = ends[0].h < left && ends[1].h < left, after = ends[0].h > right && ends[1].h > right;
    if (above || below || before || after) return drop();
    for (int e = 0; e < 2; ++e) {
      const LPoint kept{std::clamp(ends[e].v, top, bottom), std::clamp(ends[e].h, left, right)};
      // An end at v 900 with the bottom at 800 moves to 800 and counts as cut.
      cut[e] = kept.v != ends[e].v || kept.h != ends[e].h;
      ends[e] = kept;
    }
  }
  if (AddPointToList(ends[0])) return drop();
  if (AddPointToList(ends[1])) return drop();
  const int32_t half = w->capWidth / 2;
  auto cap = [&](LPoint at) {
    // Caps run across the bar.
    LPoint a = at, b = at;
    // The far point is measured from the near one by the full width, so that halving loses
    // nothing: width 5 runs from -2 to +3.
    if (alongValue) a.h = at.h - half, b.h = at.h - half + w->capWidth;
    else a.v = at.v - half, b.v = at.v - half + w->capWidth;
    return AddPointToList(a) == 0 && AddPointToList(b) == 0;
  };
  // The list holds the two ends, then two points for each cap: up to six for an equal bar and four
  // for the others. An upper or lower bar has its cap at the end away from the value.
  if ((w->part == kErrorBarEqual || w->part == kErrorBarUpper) && !cut[0] && !cap(ends[0])) return drop();
  if ((w->part == kErrorBarEqual || w->part == kErrorBarLower) && !cut[1] && !cap(ends[1])) return drop();
  ClosePointList();
  return kStatusOK;
}

PWStatus MakeErrorBarObject(ErrorBarWork* w) {
  if (w->pointList < 0) return kStatusOK;
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartPolyline), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartPolyline, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  // The points are linked before the bounds are computed, since the bounds come from them.
  LinkPointListObject(list, index, w->pointList, kErrorBarObjectFlag);
  std::memcpy(ObjectRecordAt(list, index)->attributes, w->style, sizeof(ObjectRecord::attributes));
  ComputePointListBounds(list, index);
  return SetElementInfo(index, w->styleId, w->series, int16_t(w->point));
}

PWStatus MakeErrorBar(ErrorBarWork* w) {
  const int16_t d = w->direction;
  const ErrorBarSettings& settings = w->forAllCurrent ? w->axisSettings[d] : w->seriesSettings[d];
  // An unknown mode falls back to 0, which keeps the lookup inside kStyleIds.
  const int16_t mode = settings.mode >= 0 && settings.mode <= 2 ? settings.mode : 0;
  w->styleId = kStyleIds[d][mode];
  const PWStatus styled = GetChartRecord(w->styleId, w->series, int16_t(w->point), w->style, sizeof w->style);
  if (styled > 0) return styled;
  // Applies only where the chart stores no style record; a stored style is left as it is.
  if (styled == kStatusChartRecordAbsent && w->block[d].kind == kErrorBarDeviation) w->style[3] = 1;

  CellRecord cell;
  // The point itself has to be plotted, even for a deviation bar, whose centre is the mean. A
  // point without a value gets no bar and is no failure.
  if (!w->axis[0] || GetPlotValue(&w->values[0], w->point, &cell) != kStatusOK) return kStatusOK;
  w->cell[0] = w->values[0].plot;
  if (w->axis[1]) {
    if (GetPlotValue(&w->values[1], w->point, &cell) != kStatusOK) return kStatusOK;
    w->cell[1] = w->values[1].plot;
  }
  if (!InSegments(*w)) return kStatusOK;

  PlaceErrorBar(w);
  // These are the two slots PlaceErrorBar leaves open; the ends are complete only after both
  // calls.
  double* own = AlongValueAxis(*w, d) ? &w->ends[1] : &w->ends[0];
  if (ComputeErrorBarEnds(&w->block[d], &w->values[d], w->amountsOpen[d] ? &w->amounts[d] : nullptr, w->point,
                          &own[0], &own[2], w->part) != kStatusOK)
    return kStatusOK;
  if (PWStatus s = BuildErrorBarPoints(w)) return s;
  return MakeErrorBarObject(w);
}

PWStatus UpdateErrorBarStatistics(ErrorBarWork* w) {
  const int16_t d = w->direction;
  if (!w->axis[d]) return kStatusOK;
  ErrorBarBlock& block = w->block[d];
  switch (block.kind) {
    case kErrorBarDeviation:
    case kErrorBarStandardError:
      if (PWStatus s = Statistics(w, &block)) return s;
      break;
    case kErrorBarColumn:
      if (PWStatus s = RegisterAmountRange(*w, block)) return s;
      break;
    default: break;
  }
  // No kind set means there is no block to write back.
  if (block.kind == kErrorBarNone) return kStatusOK;
  if (w->forAllCurrent) {
    // Replaces this part's block alone. The work's copy changes along with the record, so the next
    // series of the pass that uses the axis-wide settings gets the new figures.
    PartBlock(w->axisSettings[d], w->part) = block;
    const PWStatus s = SetChartRecord(kErrorBarAxisRecordId, w->axis[d], 0, &w->axisSettings[d], sizeof(ErrorBarSettings));
    return s > 0 ? s : kStatusOK;
  }
  PartBlock(w->seriesSettings[d], w->part) = block;
  const PWStatus s = SetChartRecord(kErrorBarSeriesRecordId, int16_t(-w->axis[d]), w->series, &w->seriesSettings[d],
                                    sizeof(ErrorBarSettings));
  return s > 0 ? s : kStatusOK;
}

PWStatus RunErrorBarPass(const ErrorBarWork* given, bool statistics) {
  ErrorBarWork w;
  if (given) {
    // Works on a copy, so the caller's work is unchanged when it runs the next pass.
    w = *given;
  } else if (PWStatus s = OpenErrorBarWork(&w); s > 0) {
    return s;
  }
  const int16_t type = ChartType();
  const int32_t points = CurrentChart().pointCount;
  for (int16_t d = 0; d <= w.lastDirection; ++d) {
    if (!w.axis[d]) continue;
    w.direction = d;
    for (int16_t k = kErrorBarEqual; k <= kErrorBarLower; ++k) {
      w.part = k;
      w.drawnOnce = false;
      for (int16_t s = GetFirstSeries(); s <= GetLastSeries(); ++s) {
        w.series = s;
        // A negative status ends the pass early but is reported as success.
        if (PWStatus st = ReadSeriesErrorSettings(&w)) return st > 0 ? st : kStatusOK;
        if (w.skip[d] || w.block[d].kind == kErrorBarNone || (SharesBand(type) && w.drawnOnce)) continue;
        if (statistics) {
          if (PWStatus st = UpdateErrorBarStatistics(&w)) return st;
          continue;
        }
        // The role already contains the series, hence series 0. If the column cannot be opened,
        // ComputeErrorBarEnds gets no amounts and the series has no bars in this part.
        w.amountsOpen[d] = false;
        if (w.block[d].kind == kErrorBarColumn)
          w.amountsOpen[d] = OpenDataParamForAxis(&w.amounts[d], w.amountRole[d], 0, &w.directionAxis[d]) == kStatusOK;
        for (int32_t p = 1; p <= points; ++p) {
          w.point = p;
          if (PWStatus st = MakeErrorBar(&w); st > 0) return st;
        }
        // The mean and deviation of all series do not depend on which series draws them, so the
        // first one stands for the rest. The flag is cleared again for each part.
        if (SharesBand(type) && d == 1 && w.block[d].kind == kErrorBarDeviation && w.forAllCurrent) w.drawnOnce = true;
      }
    }
  }
  return kStatusOK;
}

PWStatus MakeErrorBars() {
  if (!(CurrentChartFlagsWord() & kChartFlagErrorBars)) return kStatusOK;
  ErrorBarWork w;
  if (PWStatus s = OpenErrorBarWork(&w); s > 0) return s;
  const bool noted = NoteAxisBreaks(&w.valueAxis, &w.categoryAxis);
  // NoteAxisBreaks can change the chart's flags, and InSegments reads them from this copy, so the
  // one taken in OpenErrorBarWork is replaced.
  std::memcpy(w.record1, CurrentChart().record1, sizeof w.record1);
  PWStatus status = kStatusOK;
  const int16_t lastValue = std::max<int16_t>(w.valueAxis.breakCount, 0);
  const int16_t lastCategory = std::max<int16_t>(w.categoryAxis.breakCount, 0);
  // Segments count from 0, so one break makes two. With one break on each axis the bars are built
  // for four pairs, and InSegments keeps each point to the pairs it lies in.
  for (int16_t i = 0; i <= lastValue && status == kStatusOK; ++i) {
    if (PWStatus s = SelectAxisSegment(&w.valueAxis, i); s > 0) {
      status = s;
      break;
    }
    for (int16_t j = 0; j <= lastCategory && status == kStatusOK; ++j) {
      if (PWStatus s = SelectAxisSegment(&w.categoryAxis, j); s > 0) {
        status = s;
        break;
      }
      // An overlay part has its statistics computed just before drawing, without the type test of
      // ComputeErrorBarStatistics.
      if (GetOverlayChartType() != 0 && InOverlayPart()) status = RunErrorBarPass(&w, true);
      if (status == kStatusOK) status = RunErrorBarPass(&w, false);
    }
  }
  // The loops leave with a status instead of returning, so this runs after a failure too. When
  // NoteAxisBreaks answered false, the broken axes flag does not outlast the call.
  if (!noted) {
    uint8_t* record1 = CurrentChart().record1;
    PutU32LE(record1 + 4, GetU32LE(record1 + 4) & ~kChartFlagBrokenAxes);
  }
  return status;
}

PWStatus ComputeErrorBarStatistics() {
  // For other types the records keep the figures they hold.
  if (!IsStatisticsType(ChartType())) return kStatusOK;
  return RunErrorBarPass(nullptr, true);
}

PWStatus PrepareErrorBars() { return ComputeErrorBarStatistics(); }

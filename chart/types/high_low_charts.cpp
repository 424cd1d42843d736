/*
 * Draws, declares and gives defaults for chart types 10, 20 and 49, which AddHighLowOperations
 * enters into function tables indexed by type. Types 10 and 20 join two values at each point by a
 * line: MakeHighLowLines prepares both axes, walks the pairings of their segments, and for each
 * pairing goes through series and points. A line becomes an object in the chart's object list,
 * tagged with its series and point. Type 49 leaves its bars to the column and bar code and adds
 * series lines after them.
 */
#include "chart/types/high_low_charts.h"

#include "chart/types/frequency_statistics.h"
#include "chart/types/pareto_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/axis_label_placement.h"
#include "chart/chart_build.h"
#include "chart/chart_steps.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_lines.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/plot_walls.h"
#include "chart/symbols.h"
#include "chart/tick_labels.h"
#include "chart/types/bar_family.h"
#include "chart/types/line_charts.h"
#include "chart/types/record_fields.h"
#include "core/cell_record.h"
#include "objects/kinds/line_shapes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kChartFlagColourDefaults = 0x1000000;
constexpr int16_t kRoleFirst = 0x1000, kRoleSecond = 0x1300;
constexpr uint8_t kAlternateLineColour = 112;

uint32_t Flags() { return CurrentChartFlagsWord(); }
void SetFlags(uint32_t flags) { PutU32LE(CurrentChart().record1 + 4, flags); }
bool Horizontal() { return Flags() & kChartFlagHorizontal; }
bool LogAxis(const AxisRecord& axis) { return axis.flags & 1; }

// Split in two so that the range chart can put its series lines between the background half and
// the label half. One chart flag suppresses both.
PWStatus FrameParts(int16_t horizontal, bool withLabels, bool withLines) {
  if (Flags() & kChartFlagNoFrameParts) return kStatusOK;
  if (withLines) {
    if (PWStatus s = MakePlotBackground()) return s;
    if (PWStatus s = MakeGridLines(0)) return s;
    if (PWStatus s = MakeGridLines(1)) return s;
    if (PWStatus s = MakeAxisLines()) return s;
  }
  if (withLabels) {
    if (PWStatus s = MakeAxisTickLabels(horizontal)) return s;
    if (PWStatus s = PlaceAxisLabels(0, 2)) return s;
    if (PWStatus s = MakeAxisTitles()) return s;
  }
  return kStatusOK;
}

PWStatus SeriesEnds(int16_t horizontal) {
  if (PWStatus s = MakeHighLowLines(horizontal)) return s;
  if (PWStatus s = MakeSymbols(horizontal)) return s;
  if (PWStatus s = MakeSymbolLabels(horizontal)) return s;
  return BringTaggedObjectsToFront(45);
}

PWStatus TwoValueDefaults(ChartRecordRequest* r, int16_t type, uint32_t flags) {
  RecordFields f = FieldsOf(r);
  switch (std::abs(int32_t(r->id))) {
    case 1:
      f.ChartRecord(type, flags);
      return kStatusOK;
    case 2:
      if (IsValueAxis(r->sub)) {
        ValueAxisRecordDefaults(r);
        return kStatusOK;
      }
      f.U32(32, 0x20040);
      // Twelve points give 11, the position HighLowLine computes for the last point when
      // categories sit on the ticks.
      f.F64(40, double(CurrentChart().pointCount - 1));
      f.F64(56, 0.0);
      f.F64(72, 1.0);
      f.I16(82, 2);
      f.I16(146, 1);
      AxisRecordTail(r);
      return kStatusOK;
    case 3: {
      f.I16(36, 1);
      f.SeriesFill(0);
      if (Flags() & kChartFlagColourDefaults) f.U8(3, kAlternateLineColour);
      const int16_t axis = r->sub;
      // Of the axes 1 to 4 only the value axis escapes this test: 1 on an upright chart, 3 on a
      // horizontal one. It gets the flag 8, the others 0.
      const bool off = axis == 2 || axis == 4 || (axis == 3 && !Horizontal()) || (axis == 1 && Horizontal());
      f.U32(32, off ? 0 : 8);
      f.I16(6, 128);
      return kStatusOK;
    }
    default:
      return SetDefaultElementAttributes(r);
  }
}

// value and category name the axes by meaning, Vertical and Across by direction on the page; on a
// horizontal chart the two pairs swap over. clip changes with each pair of axis segments.
struct HighLowWalk {
  bool horizontal = false;
  AxisRecord value{}, category{};
  LRect clip{};
  const AxisRecord& Vertical() const { return horizontal ? category : value; }
  const AxisRecord& Across() const { return horizontal ? value : category; }
};

// A finite number of the cell, or false.
bool FiniteNumber(const DataParam& param, int32_t point, double* value, PWStatus* status) {
  CellRecord cell;
  const PWStatus s = ReadDataParamValue(&param, point, &cell);
  // A positive status is a real failure and goes to the caller; any other reason for having no
  // number only means that the point gets no line.
  if (s > 0) {
    *status = s;
    return false;
  }
  if (s != kStatusOK || !(cell.flags & kCellNumber)) return false;
  *value = cell.v.number.value;
  return std::isfinite(*value);
}

PWStatus HighLowLine(const HighLowWalk& w, int16_t series, int32_t point, double first, double second) {
  // Points count from 1 and axis positions from 0: point 3 sits at 2.0 on the ticks, or at 2.5 in
  // the middle of its category.
  double c = point - ((w.category.flags & kAxisCategoriesOnTicks) ? 1.0 : 0.5);
  if (LogAxis(w.value)) {
    first = SafeLog10(first);
    second = SafeLog10(second);
  }
  if (LogAxis(w.category)) c = SafeLog10(c);
  // A value of 0 or less on a logarithmic axis has no place on it: no line.
  if (!std::isfinite(first) || !std::isfinite(second) || !std::isfinite(c)) return kStatusOK;
  const int32_t cc = ValueToCoordinate(c, &w.category);
  const int32_t a = ValueToCoordinate(first, &w.value), b = ValueToCoordinate(second, &w.value);
  // The order is top, left, bottom, right, so the category coordinate is used twice and the line
  // runs parallel to the value axis, as ClipLineToRect needs.
  LRect line = w.horizontal ? LRect{cc, a, cc, b} : LRect{a, cc, b, cc};
  if ((Flags() & kChartFlagBrokenAxes) && ClipLineToRect(&line, w.clip) != 0) return kStatusOK;
  uint8_t format[36] = {};
  // Read before the object is made, so a failure here leaves no unformatted line in the list. A
  // status that is not positive lets the line go on with whatever format then holds.
  if (PWStatus s = GetChartRecord(kHighLowLineRecordId, series, int16_t(point), format, sizeof format); s > 0) return s;
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindLine), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindLine, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, format, sizeof r->attributes);
  r->geometry = line;
  UpdateLineBounds(list, index);
  return SetElementInfo(index, kHighLowLineRecordId, series, int16_t(point));
}

PWStatus HighLowSeries(const HighLowWalk& w) {
  const int32_t points = CurrentChart().pointCount;
  for (int16_t s = GetFirstSeries(); s <= GetLastSeries(); ++s) {
    DataParam first, second;
    const PWStatus a = OpenDataParam(&first, kRoleFirst, s), b = OpenDataParam(&second, kRoleSecond, s);
    // A series that lacks one of the two values is passed over; other failures end the walk.
    if (a == kStatusNotFound || a == kStatusChartRecordAbsent || b == kStatusNotFound || b == kStatusChartRecordAbsent)
      continue;
    if (a) return a;
    if (b) return b;
    for (int32_t p = 1; p <= points; ++p) {
      if (PWStatus st = CheckUserAbort()) return st;
      double v1 = 0, v2 = 0;
      PWStatus status = kStatusOK;
      // The second value is read only if the first is a finite number. An ordinary gap leaves
      // status at OK, so status is tested before both.
      const bool both = FiniteNumber(first, p, &v1, &status) && FiniteNumber(second, p, &v2, &status);
      if (status) return status;
      if (!both) continue;
      if (PWStatus st = HighLowLine(w, s, p, v1, v2)) return st;
    }
  }
  return kStatusOK;
}

}  // namespace

// Meant for lines parallel to an edge, since it cuts only along the line. An upright line at 50
// from 300 to 20 becomes 100 to 200 if the clip runs from 100 to 200 and includes 50 across. A
// result of 1 means wholly outside; touching the edge counts as inside. The ends come back in
// rising order either way.
int16_t ClipLineToRect(LRect* line, const LRect& clip) {
  // Copied out: the page rectangles are packed.
  int32_t top = line->top, left = line->left, bottom = line->bottom, right = line->right;
  const int32_t ct = clip.top, cl = clip.left, cb = clip.bottom, cr = clip.right;
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  *line = LRect{top, left, bottom, right};
  if (bottom < ct || top > cb || right < cl || left > cr) return 1;
  if (left == right) {
    top = std::max(top, ct);
    bottom = std::min(bottom, cb);
  } else {
    left = std::max(left, cl);
    right = std::min(right, cr);
  }
  *line = LRect{top, left, bottom, right};
  return 0;
}

PWStatus MakeHighLowLines(int16_t horizontal) {
  HighLowWalk w;
  w.horizontal = horizontal != 0;
  const int16_t valueAxis = w.horizontal ? 3 : 1;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(valueAxis), &w.value); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(PerpendicularAxis(valueAxis)), &w.category); s > 0) return s;
  // ForceClipForBrokenAxes may change the chart flags, so they are kept here and put back after
  // the loops. For that reason failures inside the loops break out with status and do not return.
  const uint32_t before = Flags();
  ForceClipForBrokenAxes(&w.Across(), &w.Vertical());
  AxisRecord& vertical = w.horizontal ? w.category : w.value;
  AxisRecord& across = w.horizontal ? w.value : w.category;
  const int16_t vBreaks = vertical.breakCount, hBreaks = across.breakCount;
  PWStatus status = kStatusOK;
  // An axis with n breaks has n + 1 segments: 2 breaks on one axis and 1 on the other give 6
  // passes. Zero or a negative count gives a single pass.
  for (int16_t i = 0; i <= (vBreaks > 0 ? vBreaks : 0) && status == kStatusOK; ++i) {
    if (PWStatus s = SetupAxisSegment(&vertical, i); s > 0) {
      status = s;
      break;
    }
    for (int16_t j = 0; j <= (hBreaks > 0 ? hBreaks : 0) && status == kStatusOK; ++j) {
      if (PWStatus s = SetupAxisSegment(&across, j); s > 0) {
        status = s;
        break;
      }
      SegmentClipRect(&w.clip, &vertical, &across);
      status = HighLowSeries(w);
    }
  }
  SetFlags(before);
  // The interruption ends the step without an error.
  return status == kStatusUserAbort ? kStatusOK : status;
}

PWStatus HighLowChartGenerate() {
  const int16_t horizontal = Horizontal() ? 1 : 0;
  if (PWStatus s = FrameParts(horizontal, true, true)) return s;
  return SeriesEnds(horizontal);
}

PWStatus RangeChartGenerate() {
  const int16_t horizontal = Horizontal() ? 1 : 0;
  if (PWStatus s = FrameParts(horizontal, false, true)) return s;
  if (PWStatus s = MakeSeriesLines(horizontal)) return s;
  if (PWStatus s = FrameParts(horizontal, true, false)) return s;
  return SeriesEnds(horizontal);
}

PWStatus HistogramChartGenerate() {
  const bool horizontal = Horizontal();
  if (PWStatus s = horizontal ? HorizontalBarChartGenerate() : ColumnChartGenerate()) return s;
  return MakeSeriesLines(horizontal ? 1 : 0);
}

PWStatus HighLowChartDeclare() {
  struct Declared {
    int16_t id, sub;
    int32_t size;
  };
  static constexpr Declared kDeclared[] = {{1, 0, kChartRecord1Size}, {kAxisRecordId, 3, 216}, {kAxisRecordId, 1, 216},
                                           {-3, 1, 40}, {-5, 3, 40}, {-5, 1, 40}, {-6, 1, 40}};
  for (const Declared& d : kDeclared)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

PWStatus HighLowChartDefaults(ChartRecordRequest* request) { return TwoValueDefaults(request, 10, 0x88); }
PWStatus RangeChartDefaults(ChartRecordRequest* request) { return TwoValueDefaults(request, 20, 0x1188); }

PWStatus HistogramChartDefaults(ChartRecordRequest* request) {
  RecordFields f = FieldsOf(request);
  switch (std::abs(int32_t(request->id))) {
    case 1:
      // The column defaults fill the record first, then the histogram's own type and flags
      // overwrite two fields; the other way round the column values could replace them.
      if (PWStatus s = ColumnChartDefaults(request)) return s;
      f.I16(0, 49);
      f.U32(4, 0x3008);
      return kStatusOK;
    case 72:
    case 119:
      if (PWStatus s = ColumnChartDefaults(request); s > 0) return s;
      f.I16(0, 0);
      return kStatusOK;
    case 285:
      f.I16(0, 2);
      f.I16(2, -1);
      f.I32(4, 0);
      return kStatusOK;
    case kBinInfoRecordId:
      DefaultBinInfo(f.b, f.n, 49);
      return kStatusOK;
    default:
      return ColumnChartDefaults(request);
  }
}

// The type number is the index, so each table needs at least 50 entries. Types 10 and 20 share one
// declaration, and 49 takes that of the column chart unchanged.
void AddHighLowOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults) {
  draw[10] = HighLowChartGenerate;
  draw[20] = RangeChartGenerate;
  draw[49] = HistogramChartGenerate;
  declare[10] = HighLowChartDeclare;
  declare[20] = HighLowChartDeclare;
  declare[49] = ColumnChartDeclare;
  defaults[10] = HighLowChartDefaults;
  defaults[20] = RangeChartDefaults;
  defaults[49] = HistogramChartDefaults;
}

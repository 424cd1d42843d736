/*
 * Generates line and step charts and supplies their record declarations and defaults.
 * GenerateLineFamily makes the objects in a fixed order, then regroups them by series and shifts
 * some in depth. The lines come from MakeSeriesLines, which fills a LineBuildState and, for every
 * pair of axis break segments, goes through BuildSeriesLines, BuildOneLine, AddLineSegment and
 * AddClippedSegment into one open point list, which becomes a polyline object. The steps share the
 * current chart: its object list, its depth table and the flags word in record 1, which some steps
 * change for a while and must put back.
 */
#include "chart/types/line_charts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "chart/axis_label_placement.h"
#include "chart/chart_steps.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_lines.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/plot_walls.h"
#include "chart/series_fill.h"
#include "chart/symbols.h"
#include "chart/tick_labels.h"
#include "chart/types/chart_statistics.h"
#include "chart/types/filled_lines.h"
#include "chart/types/record_fields.h"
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

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kChartFlagColourDefaults = 0x1000000;
constexpr int16_t kPolarType = 22;
constexpr int16_t kRangeType = 20;
constexpr int16_t kHistogramType = 49, kParetoType = 54;
constexpr int16_t kFloatingColumns = 70, kFloatingBars = 71;
constexpr int16_t kTwoColumnPolarType = 61;
constexpr int16_t kRoleRange = 0x1600;
constexpr uint8_t kAlternateLineColour = 112;
constexpr int16_t kFrameBehindIds[] = {24, 3, 4, 5, 6, 73};

bool IsOgiveType(int16_t type) { return type == kHistogramType || type == kParetoType; }
bool IsLineOrStep(int16_t type) { return type == 3 || type == 14; }

uint32_t Flags() { return CurrentChartFlagsWord(); }
// Changes the word in the current chart's own record 1, little-endian at byte 4. Flags() is asked
// again at nearly every use, so a new value steers the steps that follow until the caller restores
// the old one.
void SetFlags(uint32_t flags) { PutU32LE(CurrentChart().record1 + 4, flags); }

// Lines whose depth faces the filled-line step makes.
bool HasDepthPass(const LineBuildState& line) {
  if (!(Flags() & kChartFlagDepth)) return false;
  // QC types qualify whatever their options are; types 3 and 14 only while kLineOptionFilled is
  // off.
  return IsQCChartType(line.type) || (IsLineOrStep(line.type) && !(line.options & kLineOptionFilled));
}

// True only for an overlay part whose record 1 begins with type 70 or 71; BuildSeriesLines then
// makes two lines for each series. A failed read counts as false, not as an error.
bool FloatingBarOverlay() {
  if (!InOverlayPart()) return false;
  uint8_t record1[2] = {};
  if (GetChartRecord(1, 0, 0, record1, sizeof record1) > 0) return false;
  const int16_t base = GetI16LE(record1);
  return base == kFloatingColumns || base == kFloatingBars;
}

int32_t Coordinate(double value, const AxisRecord& axis) { return ValueToCoordinate(value, &axis); }

// A point of the line in page coordinates from its independent and dependent values.
LPoint PagePoint(const LineBuildState& line, double independent, double dependent) {
  // axis1 always gives the vertical coordinate and axis3 the horizontal one, so a horizontal chart
  // swaps the values, not the axes: category 2 with value 30 takes v from 2 on axis1 and h from 30
  // on axis3.
  if (line.horizontal) std::swap(independent, dependent);
  if (line.polar) return PolarPoint(line.polarGeometry, independent, dependent);
  return LPoint{Coordinate(dependent, line.axis1), Coordinate(independent, line.axis3)};
}

// The value of a point through a parameter: 0 with it, 1 when it has none, else a failure.
PWStatus ReadParam(PlotParam* param, int32_t point, double* value) {
  CellRecord cell;
  const PWStatus s = GetPlotValue(param, point, &cell);
  // Both statuses become one, so that BuildOneLine can tell a gap, which it skips, from a failure,
  // which ends the line.
  if (s == kStatusChartRecordAbsent || s == kStatusPointNotPlotted) return kStatusPointNotPlotted;
  if (s) return s;
  *value = param->plot;
  return kStatusOK;
}

// False with the status untouched means that the series has no such data. The caller must
// therefore set the status to OK beforehand, as StartSeriesLine does, or an old failure would seem
// to come from here.
bool OpenParam(PlotParam* param, int16_t role, int16_t series, const AxisRecord* axis, PWStatus* status) {
  const PWStatus s = OpenDataParamForAxis(param, role, series, axis);
  if (s == kStatusNotFound || s == kStatusChartRecordAbsent) return false;
  if (s) {
    *status = s;
    return false;
  }
  return true;
}

// A new point list and the data parameters of the series' current line; false when the series
// has no data (status 0) or opening failed (the status).
bool StartSeriesLine(LineBuildState* line, PWStatus* status) {
  *status = kStatusOK;
  line->runCount = 0;
  line->shiftV = line->shiftH = 0;
  // The shift is cut to whole coordinates once per line, so all points of the line move by the
  // same amount.
  if (line->depthPass) {
    SeriesDepthShift shift;
    GetSeriesDepthShift(line->series, &shift);
    line->shiftV = TruncToInt32(shift.frontV);
    line->shiftH = TruncToInt32(shift.frontH);
  }
  line->listOffset = NewPointList();
  if (line->listOffset < 0) {
    *status = kStatusChartNoBlock;
    return false;
  }
  if (line->xy) {
    // Roles and axes change places together: the first column is drawn along axis3 and the second
    // along axis1 in both orientations. What the horizontal case changes is which of them counts
    // as independent, and so the direction of the steps.
    const int16_t xRole = line->horizontal ? kRoleSecondColumn : kRoleFirstColumn;
    const int16_t yRole = line->horizontal ? kRoleFirstColumn : kRoleSecondColumn;
    const AxisRecord* xAxis = line->horizontal ? &line->axis1 : &line->axis3;
    const AxisRecord* yAxis = line->horizontal ? &line->axis3 : &line->axis1;
    return OpenParam(&line->x, xRole, line->series, xAxis, status) &&
           OpenParam(&line->y, yRole, line->series, yAxis, status);
  }
  int16_t role = kRoleFirstColumn;
  if (line->type == kRangeType) role = kRoleRange;
  else if (IsOgiveType(line->type) || line->line == 1) role = kRoleSecondColumn;
  return OpenParam(&line->single, role, line->series, &line->valueAxis, status);
}

// 0 with the point's values, 1 when it cannot be read, else a failure.
PWStatus ReadLinePoint(LineBuildState* line, int32_t point) {
  if (line->xy) {
    double x = 0, y = 0;
    // Both values must be readable: a point with x but no y is a gap, and the line's stored values
    // stay as they were.
    if (PWStatus s = ReadParam(&line->x, point, &x)) return s;
    if (PWStatus s = ReadParam(&line->y, point, &y)) return s;
    line->independent = x;
    line->dependent = y;
    return kStatusOK;
  }
  double value = 0;
  if (PWStatus s = ReadParam(&line->single, point, &value)) return s;
  // This is the point's number counted from 1, not yet a place on the axis; AddQCStep or
  // AddLineSegment moves it there.
  line->independent = point;
  line->dependent = value;
  return kStatusOK;
}

// The series' polyline from the closed point list, tagged (-22, sub, 0).
PWStatus MakeSeriesPolyline(LineBuildState* line, int16_t sub) {
  uint8_t format[kSeriesLineRecordSize] = {};
  // Only a positive status stops the line. With a negative one the work goes on with the buffer,
  // which starts as zeros.
  if (PWStatus s = GetChartRecord(kSeriesLineRecordId, sub, 0, format, sizeof format); s > 0) return s;
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartPolyline), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartPolyline, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  LinkPointListObject(list, index, line->listOffset, kSeriesLineObjectFlags & ~kObjPointPoolLink);
  std::memcpy(ObjectRecordAt(list, index)->attributes, format, sizeof(ObjectRecord::attributes));
  ComputePointListBounds(list, index);
  if (PWStatus s = SetElementInfo(index, kSeriesLineRecordId, sub, 0)) return s;
  // BuildSeriesLines starts this list before the first line and hands over to MakeLineDepthFaces
  // after the last, so the object has to be added here, once it is complete.
  if (line->depthPass) return AppendDepthObject(index);
  return kStatusOK;
}

// The clip frame of the current pair of segments, moved by the series' depth shift.
LRect SegmentClipFrame(const LineBuildState& line) {
  LRect frame = CurrentChart().entry.frame;
  // Only an axis with breaks narrows the frame, to the span of its current segment; the other
  // direction keeps the whole chart frame. The smaller coordinate is picked by comparison because
  // start and end may map in either order.
  if (line.axis1.breakCount > 0) {
    const int32_t a = Coordinate(line.axis1.endValue, line.axis1), b = Coordinate(line.axis1.startValue, line.axis1);
    frame.top = std::min(a, b);
    frame.bottom = std::max(a, b);
  }
  if (line.axis3.breakCount > 0) {
    const int32_t a = Coordinate(line.axis3.startValue, line.axis3), b = Coordinate(line.axis3.endValue, line.axis3);
    frame.left = std::min(a, b);
    frame.right = std::max(a, b);
  }
  return frame;
}

// The sum is made in 64 bits and held at the limits: 2147483000 + 1000 gives 2147483647 instead of
// wrapping to a negative coordinate.
int32_t Shifted(int32_t c, int32_t shift) { return SaturateToInt32(int64_t(c) + shift); }

// Bits: 1 left, 2 right, 4 below, 8 above, with v growing downwards. A point exactly on an edge
// counts as inside, so an end that Crossing has put on an edge no longer carries that edge's bit.
uint8_t Outcode(const LRect& f, LPoint p) {
  uint8_t code = 0;
  if (p.h < f.left) code |= 1;
  else if (p.h > f.right) code |= 2;
  if (p.v > f.bottom) code |= 4;
  else if (p.v < f.top) code |= 8;
  return code;
}

// The point where the segment from a to b crosses the edge the code names.
LPoint Crossing(const LRect& f, LPoint a, LPoint b, uint8_t code) {
  // The code must name a side that b is not also beyond; then the divisor cannot be zero. With
  // left = 0, a at v 0, h -10 and b at v 20, h 10, the crossing is at v = 0 + 20 * 10 / 20 = 10, h
  // 0. Only one edge is handled per call, horizontal sides first.
  const double dv = double(b.v) - a.v, dh = double(b.h) - a.h;
  if (code & 1) return {TruncToInt32(a.v + dv * (double(f.left) - a.h) / dh), f.left};
  if (code & 2) return {TruncToInt32(a.v + dv * (double(f.right) - a.h) / dh), f.right};
  if (code & 4) return {f.bottom, TruncToInt32(a.h + dh * (double(f.bottom) - a.v) / dv)};
  return {f.top, TruncToInt32(a.h + dh * (double(f.top) - a.v) / dv)};
}

// The plain and QC steps between the previous and the current point.
PWStatus AddStep(LineBuildState* line, LPoint p, LPoint c, bool secondOnly) {
  LPoint corners[2];
  const int16_t n = StepCorners(line->stepForm, line->horizontal, p, c, corners);
  LPoint from = p;
  for (int16_t i = 0; i < n; ++i) {
    // Skipping the first leg still moves the start to the corner, so the remaining legs begin at
    // the right place.
    if (!(secondOnly && i == 0))
      if (PWStatus s = AddClippedSegment(line, from, corners[i])) return s;
    from = corners[i];
  }
  return AddClippedSegment(line, from, c);
}

PWStatus AddQCStep(LineBuildState* line) {
  // Before the first point of a run there is nothing to step from, so a start is made up with the
  // point's own value. With the riser at the start, category 1 runs from 0 to 1 and category 2
  // rises at 1 and runs to 2. The two other forms start at the category itself.
  const double category = line->independent;
  const bool fromLast = line->runCount > 1;
  if (!fromLast) {
    const bool keep = line->stepForm == kStepRiserAtEnd || line->stepForm == kStepRiserInMiddle;
    line->previousIndependent = keep ? category : category - 1;
    line->previousDependent = line->dependent;
  }
  double current = category;
  if (line->axis3.flags & kAxisCategoriesOnTicks) current -= 0.5;
  // With clipping on, the step may not run beyond the end of the category axis segment; a reversed
  // axis has that end in startValue.
  if (Flags() & kChartFlagBrokenAxes) {
    const AxisRecord& c = line->horizontal ? line->axis1 : line->axis3;
    current = std::fmin(current, (c.flags & kAxisReversed) ? c.startValue : c.endValue);
  }
  line->independent = current;
  const LPoint p = PagePoint(*line, line->previousIndependent, line->previousDependent);
  const LPoint c = PagePoint(*line, line->independent, line->dependent);
  // The made-up start has the same value as the point, so in this form the first leg would have no
  // length and is left out.
  return AddStep(line, p, c, !fromLast && line->stepForm == kStepRiserAtStart);
}

// One series line through the categories or x values of the current pair of segments.
PWStatus BuildOneLine(LineBuildState* line, int16_t sub) {
  PWStatus status = kStatusOK;
  const bool hasData = StartSeriesLine(line, &status);
  if (status) {
    // The list is open only when its offset is valid; a failed NewPointList leaves nothing to
    // close.
    if (line->listOffset >= 0) ClosePointList();
    return status;
  }
  // In a control series, lines from the count of 2 on are drawn as steps with the symbols hidden.
  // BuildSeriesLines restores the steps setting, and ending the control series restores the flags.
  if (line->control && ++line->controlCounter >= 2) {
    SetFlags(Flags() | kChartFlagSymbolsHidden);
    line->steps = true;
  }
  const int32_t points = CurrentChart().pointCount;
  for (int32_t p = 1; hasData && p <= points; ++p) {
    if (PWStatus s = CheckUserAbort()) {
      status = s;
      break;
    }
    line->point = int16_t(p);
    const PWStatus read = ReadLinePoint(line, p);
    if (read > kStatusPointNotPlotted) {
      status = read;
      break;
    }
    if (read == kStatusPointNotPlotted) {
      // A gap ends the run, so the next point starts anew without a segment. With
      // kChartFlagJoinMissing the run goes on: if point 2 is missing, point 3 is joined to point
      // 1, which the previous values still hold.
      if (!(Flags() & kChartFlagJoinMissing)) line->runCount = 0;
      continue;
    }
    ++line->runCount;
    // A control chart's limit lines end at the frame.
    const bool clipLast = line->control && line->controlCounter >= 2 && p == points;
    const uint32_t before = Flags();
    // For this one call the flag turns on both the limit in AddQCStep and the clipping in
    // AddClippedSegment.
    if (clipLast) SetFlags(before | kChartFlagBrokenAxes);
    status = AddLineSegment(line);
    if (clipLast) SetFlags(before);
    if (status) break;
  }
  // The list is closed after a failure too, before the status is returned. An empty list, as from
  // a series without data or a plain line with a single point, makes no object and is not an
  // error.
  const uint16_t count = ClosePointList();
  if (status) return status;
  if (count == 0) return kStatusOK;
  return MakeSeriesPolyline(line, sub);
}

bool ReadLineOptions(uint32_t* options, PWStatus* status) {
  uint8_t word[4] = {};
  const PWStatus s = GetChartRecord(GetPartRecordId(kLineOptionsRecordId), 0, 0, word, sizeof word);
  if (s > 0) {
    *status = s;
    return false;
  }
  *options = GetU32LE(word);
  return true;
}

// ---- the generate operation ----

PWStatus GenerateLineFamily() {
  const int16_t horizontal = (Flags() & kChartFlagHorizontal) ? 1 : 0;
  PWStatus status = kStatusOK;
  uint32_t options = 0;
  if (!ReadLineOptions(&options, &status)) return status;
  const bool frame = !(Flags() & kChartFlagNoFrameParts);
  // Without frame parts the background, grid lines, walls, axes and titles are left out, but the
  // series work below still runs in full.
  if (frame) {
    if (PWStatus s = MakePlotBackground()) return s;
    if (PWStatus s = MakeGridLines(1)) return s;
    if (Flags() & kChartFlagDepth) {
      if (PWStatus s = MakeDepthWall(3)) return s;
      if (PWStatus s = MakeDepthWall(1)) return s;
    }
    if (PWStatus s = MakeGridLines(0)) return s;
  }
  if (PWStatus s = MakeFilledLines(horizontal)) return s;
  if (PWStatus s = MakeSeriesLines(horizontal)) return s;
  if (PWStatus s = MakeErrorBars()) return s;
  if (PWStatus s = MakeCurveFits()) return s;
  if (frame) {
    if (PWStatus s = MakeAxisLines()) return s;
    if (PWStatus s = MakeAxisTickLabels(horizontal)) return s;
    if (PWStatus s = PlaceAxisLabels(0, 2)) return s;
    if (PWStatus s = MakeAxisTitles()) return s;
  }
  if (PWStatus s = MakeSymbols(horizontal)) return s;
  if (PWStatus s = MakeSymbolLabels(horizontal)) return s;
  (void)GroupSeriesObjects();
  (void)ShiftSeriesObjectsInDepth();
  // The axes are made after the lines, so this can only be done at the end, when all the tagged
  // objects exist.
  if (options & kLineOptionFrameBehind)
    for (int16_t id : kFrameBehindIds) SendTaggedObjectsToBack(id);
  return kStatusOK;
}

// The depth shift table goes on every way out, a failing step's included.
PWStatus GenerateAndDispose() {
  // The table has to last through the whole run, since ShiftSeriesObjectsInDepth near the end
  // still asks for the series' shifts.
  const PWStatus s = GenerateLineFamily();
  DisposeSeriesDepthTable();
  return s;
}

// ---- declarations and defaults ----

struct Declared {
  int16_t id, sub;
  int32_t size;
  bool step;
};
constexpr Declared kDeclared[] = {
    {1, 0, kChartRecord1Size, true}, {kAxisRecordId, 3, 216, true}, {kAxisRecordId, 1, 216, true},
    {-3, 3, 40, false},              {-3, 1, 40, false},            {-5, 3, 40, true},
    {-5, 1, 40, true},               {-6, 1, 40, true},
};

PWStatus Declare(bool step) {
  // A line chart declares all eight records, a step chart the six marked true. The first failure
  // ends the loop, with the earlier records already declared.
  for (const Declared& d : kDeclared)
    if (!step || d.step)
      if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

using Fields = RecordFields;

Fields Of(ChartRecordRequest* r) { return FieldsOf(r); }

bool ColourDefaults() { return Flags() & kChartFlagColourDefaults; }

void CategoryAxisBranch(ChartRecordRequest* r) {
  Fields f = Of(r);
  f.U32(32, 0x40);
  f.F64(40, double(CurrentChart().pointCount));
  f.F64(56, 0.0);
  f.F64(72, 1.0);
  f.I16(82, 2);
  f.I16(146, 1);
}

void AxisDefaults(ChartRecordRequest* r) {
  if (IsValueAxis(r->sub)) {
    // ValueAxisRecordDefaults runs AxisRecordTail itself, hence the return before the call below.
    ValueAxisRecordDefaults(r);
    return;
  }
  CategoryAxisBranch(r);
  AxisRecordTail(r);
}

PWStatus LineFamilyDefaults(ChartRecordRequest* r, bool step) {
  Fields f = Of(r);
  // Ids arrive with either sign, so -2 and 2 share a case. Widening to 32 bits first keeps the
  // negation of -32768 in range.
  switch (std::abs(int32_t(r->id))) {
    case 1:
      f.ChartRecord(step ? 14 : 3, step ? 0x1208 : 0x1008);
      return kStatusOK;
    case 2:
      AxisDefaults(r);
      return kStatusOK;
    case 3:
    case 4:
      // Only step charts have their own values here; a line chart falls out of the switch to the
      // generic defaults.
      if (!step) break;
      f.I16(36, 1);
      f.SeriesFill(0);
      if (ColourDefaults()) f.U8(3, kAlternateLineColour);
      f.U32(32, 0);
      if (std::abs(int32_t(r->id)) == 4) {
        f.U8(1, 48);
        f.I16(6, 64);
      } else {
        f.I16(6, 128);
      }
      return kStatusOK;
    case 23:
    case 25:
    case 26:
    case 27:
    case 298: {
      uint8_t fill[36] = {};
      // These elements start from the series' own record -24: its first 32 bytes are copied, then
      // bytes 3, 5 and 1 are replaced. The copy must come first, or it would overwrite those
      // three.
      if (PWStatus s = GetChartRecord(-24, r->sub, 0, fill, sizeof fill); s > 0) return s;
      if (f.n >= 32) std::memcpy(f.b, fill, 32);
      f.U8(3, fill[6]);
      f.U8(5, fill[8]);
      f.U8(1, 3);
      return kStatusOK;
    }
    case 24:
      f.SeriesFill(r->sub);
      return kStatusOK;
    case 72:
    case 119:
      f.I16(0, 50);
      f.I16(2, 50);
      return kStatusOK;
    case 297:
      if (!step) break;
      f.U32(0, 0);
      return kStatusOK;
    default:
      break;
  }
  return SetDefaultElementAttributes(r);
}

// ---- grouping ----

int16_t GroupOf(int16_t id) {
  switch (id) {
    case 21: case 45: return 1;
    case 24: case 25: case 26: case 27: return 2;
    case 103: case 111: case 113: return 3;
    case 22: return 4;
    case 105: return 5;
    default: return 0;
  }
}

// Holds every id that GroupOf puts in a group. An id added there but not here would have its runs
// recorded and never moved.
constexpr int16_t kGroupOrder[] = {25, 26, 27, 24, 22, 105, 113, 111, 103, 21, 45};

struct Run {
  int16_t first, last;
};

int16_t Magnitude(int16_t v) { return int16_t(v < 0 ? -v : v); }

}  // namespace

// ---- per-type operations ----

void AxisRecordTail(ChartRecordRequest* r) {
  Fields f = Of(r);
  const int16_t axis = r->sub;
  f.F64(88, 0.0);
  f.I16(108, 0);
  f.I16(110, 0);
  f.I16(112, 1);
  f.SeriesFill(0);
  if (ColourDefaults()) f.U8(3, kAlternateLineColour);
  // The bit is added to the word at 32 that the axis branches have already written, so this
  // function must run after them; run earlier, its bit would be overwritten.
  if (axis == 2 || axis == 4) f.U32(32, f.GetU32(32) | 0x100);
}

void ValueAxisRecordDefaults(ChartRecordRequest* r) {
  Fields f = Of(r);
  f.U32(32, 0x3C04);
  f.F64(40, 10.0);
  f.F64(56, 0.0);
  f.F64(72, 2.0);
  f.I16(82, 4);
  f.I16(174, r->sub);
  AxisRecordTail(r);
}

PWStatus LineChartGenerate() { return GenerateAndDispose(); }
PWStatus StepChartGenerate() { return GenerateAndDispose(); }
PWStatus LineChartDeclare() { return Declare(false); }
PWStatus StepChartDeclare() { return Declare(true); }
PWStatus LineChartDefaults(ChartRecordRequest* request) { return LineFamilyDefaults(request, false); }
PWStatus StepChartDefaults(ChartRecordRequest* request) { return LineFamilyDefaults(request, true); }

// ---- the line step ----

PWStatus SetupLineBuild(LineBuildState* line, int16_t horizontal) {
  const uint32_t flags = Flags();
  line->type = CurrentChart().chartType;
  line->horizontal = horizontal != 0;
  PWStatus status = kStatusOK;
  if (!ReadLineOptions(&line->options, &status)) return status;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(3), &line->axis3); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(1), &line->axis1); s > 0) return s;
  // A copy taken before MakeSeriesLines sets the axes to a break segment, so single-column data is
  // still opened against the axis as it was read.
  line->valueAxis = (flags & kChartFlagHorizontal) ? line->axis3 : line->axis1;
  // The flag goes on the category axis, which is axis1 in a horizontal chart, and only in the
  // working copy.
  if (IsOgiveType(line->type)) (line->horizontal ? line->axis1 : line->axis3).flags |= kAxisCategoriesOnTicks;
  line->steps = flags & kChartFlagSteps;
  line->stepForm = line->options & kLineOptionStepForm;
  // Fixed here, whereas steps may be turned on later for control lines. AddLineSegment uses the
  // difference to choose between its two ways of stepping.
  line->stepped = line->steps || IsQCChartType(line->type);
  line->xy = (flags & kChartFlagXYData) || line->type == kPolarType || line->type == kTwoColumnPolarType;
  line->polar = line->type == kPolarType;
  if (line->polar)
    if (PWStatus s = SetUpPolarGeometry(&line->polarGeometry); s > 0) return s;
  line->depthPass = HasDepthPass(*line);
  if (line->depthPass)
    if (PWStatus s = BuildSeriesDepthTable(nullptr)) return s;
  return kStatusOK;
}

void ReleaseLineBuild(LineBuildState*) { DisposeDepthObjectList(); }

PWStatus MakeSeriesLines(int16_t horizontal) {
  if (!(Flags() & kChartFlagLines)) return kStatusOK;
  const int16_t type = CurrentChart().chartType;
  if (IsOgiveType(type)) {
    uint8_t word[4] = {};
    if (PWStatus s = GetChartRecord(kOgiveRecordId, 0, 0, word, sizeof word); s > 0) return s;
    if (!(GetU32LE(word) & kOgiveOn)) return kStatusOK;
  }
  LineBuildState line;
  PWStatus status = SetupLineBuild(&line, horizontal);
  // The flags as they stand before the breaks force clipping: every way out puts them back,
  // so that a failing segment never leaves the forced bit for a later build to take as set.
  const uint32_t userFlags = Flags();
  if (status == kStatusOK) {
    ForceClipForBrokenAxes(&line.axis1, &line.axis3);
    // Copied out of the packed records before comparing.
    const int16_t breaks3 = line.axis3.breakCount, breaks1 = line.axis1.breakCount;
    // n breaks make n + 1 segments, and a negative count is taken as none. With one break on axis3
    // and two on axis1, all series are built 2 * 3 = 6 times, each time clipped to one pair.
    const int16_t last3 = breaks3 > 0 ? breaks3 : 0, last1 = breaks1 > 0 ? breaks1 : 0;
    for (int16_t i = 0; i <= last3 && status == kStatusOK; ++i) {
      if (PWStatus s = SetupAxisSegment(&line.axis3, i); s > 0) {
        status = s;
        break;
      }
      for (int16_t j = 0; j <= last1 && status == kStatusOK; ++j) {
        if (PWStatus s = SetupAxisSegment(&line.axis1, j); s > 0) {
          status = s;
          break;
        }
        line.clip = SegmentClipFrame(line);
        status = BuildSeriesLines(&line);
      }
    }
  }
  const bool forced = Flags() != userFlags;
  SetFlags(userFlags);
  // A control chart's series end wrote record 1 with the forced bit: write it again as it is.
  if (line.control && forced) {
    uint8_t copy[kChartRecord1Size];
    std::memcpy(copy, CurrentChart().record1, sizeof copy);
    const PWStatus s = SetChartRecord(1, 0, 0, copy, sizeof copy);
    // An earlier failure keeps its status; the rewrite reports its own only when all went well
    // before.
    if (status == kStatusOK && s > 0) status = s;
  }
  ReleaseLineBuild(&line);
  return status;
}

PWStatus BuildSeriesLines(LineBuildState* line) {
  const int16_t lines = FloatingBarOverlay() ? 2 : 1;
  int16_t counter = 0;
  const bool control = BeginControlLineSeries(&counter);
  if (control) {
    line->control = true;
    line->controlCounter = counter;
  }
  // Control lines turn steps on in BuildOneLine. Without restoring it, the first line of the next
  // segment pair would be stepped as well.
  const bool stepsBefore = line->steps;
  PWStatus status = kStatusOK;
  if (line->depthPass) status = StartDepthObjectList();
  const int16_t first = GetFirstSeries(), last = GetLastSeries();
  for (int16_t s = first; s <= last && status == kStatusOK; ++s) {
    for (int16_t j = 0; j < lines && status == kStatusOK; ++j) {
      line->series = s;
      line->line = j;
      // Two lines per series need separate sub numbers: with first = 1, series 1 gets 1 and 2 and
      // series 2 gets 3 and 4.
      const int16_t sub = lines == 2 ? int16_t(2 * s + j - first) : s;
      status = BuildOneLine(line, sub);
    }
  }
  if (status == kStatusOK && line->depthPass && IsLineOrStep(line->type)) {
    // Plain lines rise from where the category axis crosses the value axis.
    const AxisRecord& value = line->horizontal ? line->axis3 : line->axis1;
    const int16_t categoryAxis = line->horizontal ? 1 : 3;
    const int32_t base = Coordinate(GetAxisCrossingValue(categoryAxis, true), value);
    status = MakeLineDepthFaces({line->horizontal, base, SeriesAxisReversed()});
  }
  // Also reached when no list was started, and ReleaseLineBuild calls it again, so it must stay
  // harmless to repeat.
  DisposeDepthObjectList();
  // Every way out ends the control series, which puts the flags back.
  if (control) EndControlLineSeries();
  line->steps = stepsBefore;
  return status;
}

PWStatus AddLineSegment(LineBuildState* line) {
  PWStatus status = kStatusOK;
  // Three cases: steps set from the start, or a QC type, go through AddQCStep, which draws from
  // the first point on; steps turned on later for another type use AddStep; the rest are straight
  // segments. The last two need a second point in the run.
  if (line->steps && line->stepped) {
    status = AddQCStep(line);
  } else {
    if (!line->xy && !line->polar)
      line->independent -= (line->axis3.flags & kAxisCategoriesOnTicks) ? 1.0 : 0.5;
    if (line->runCount > 1) {
      const LPoint p = PagePoint(*line, line->previousIndependent, line->previousDependent);
      const LPoint c = PagePoint(*line, line->independent, line->dependent);
      status = line->steps ? AddStep(line, p, c, false) : AddClippedSegment(line, p, c);
    }
  }
  // Stored for the first point of a run too, since the second one starts from it.
  line->previousIndependent = line->independent;
  line->previousDependent = line->dependent;
  return status;
}

PWStatus AddClippedSegment(LineBuildState* line, LPoint from, LPoint to) {
  // Ends and clip frame move by the same shift, so a line in depth is cut at the same places as it
  // would be in front.
  from = {Shifted(from.v, line->shiftV), Shifted(from.h, line->shiftH)};
  to = {Shifted(to.v, line->shiftV), Shifted(to.h, line->shiftH)};
  if (Flags() & kChartFlagBrokenAxes) {
    LRect frame = line->clip;
    OffsetLRect(&frame, line->shiftH, line->shiftV);
    if (!ClipSegmentToFrame(frame, &from, &to)) return kStatusOK;
  }
  // Both ends are added for every segment, so the list holds pairs and gaps need no mark: two
  // joined segments make four points, the middle one twice.
  if (AddPointToList(from) != 0 || AddPointToList(to) != 0) return kStatusChartNoBlock;
  return kStatusOK;
}

// Moves the ends onto the frame one edge at a time until both are inside. On false the ends may
// already have been moved and must not be used.
bool ClipSegmentToFrame(const LRect& frame, LPoint* a, LPoint* b) {
  for (int guard = 0; guard < 8; ++guard) {
    const uint8_t ca = Outcode(frame, *a), cb = Outcode(frame, *b);
    if ((ca | cb) == 0) return true;
    // Both ends lie beyond the same edge, so nothing between them can be inside. Passing this test
    // also gives Crossing its nonzero divisor.
    if (ca & cb) return false;
    if (ca) *a = Crossing(frame, *a, *b, ca);
    else *b = Crossing(frame, *b, *a, cb);
  }
  return false;
}

int16_t StepCorners(uint32_t form, bool horizontal, LPoint p, LPoint c, LPoint* corners) {
  switch (form & kLineOptionStepForm) {
    case kStepRiserAtEnd:
      corners[0] = horizontal ? LPoint{c.v, p.h} : LPoint{p.v, c.h};
      return 1;
    case kStepRiserInMiddle: {
      // The sum is made in 64 bits so that two large coordinates cannot overflow; 10 and 21 give
      // 15, rounded down.
      const int32_t m = horizontal ? int32_t((int64_t(p.v) + c.v) >> 1) : int32_t((int64_t(p.h) + c.h) >> 1);
      corners[0] = horizontal ? LPoint{m, p.h} : LPoint{p.v, m};
      corners[1] = horizontal ? LPoint{m, c.h} : LPoint{c.v, m};
      return 2;
    }
    default:
      corners[0] = horizontal ? LPoint{p.v, c.h} : LPoint{c.v, p.h};
      return 1;
  }
}

// ---- grouping and depth ----

PWStatus GroupSeriesObjects() {
  Handle list = CurrentChart().objectList;
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header) return kStatusOK;
  const int16_t first = GetFirstSeries(), last = GetLastSeries();
  // Per series, per record id, the last run of that id.
  std::map<int16_t, std::map<int16_t, Run>> runs;
  int16_t runSeries = 0, runGroup = 0, runId = 0;
  Run current{-1, -1};
  auto store = [&]() {
    // A run is filed under the id of its first object, though it may hold other ids of the same
    // group. A later run with the same series and id replaces the earlier one, which then stays
    // where it is.
    if (current.first >= 0) runs[runSeries][runId] = current;
    current = {-1, -1};
  };
  for (int16_t i = header->head; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    const int16_t id = Magnitude(r->elementId), series = Magnitude(r->chartId);
    const int16_t group = GroupOf(id);
    const bool member = group != 0 && series >= first && series <= last;
    if (!member) {
      store();
    } else if (current.first >= 0 && series == runSeries && group == runGroup) {
      current.last = i;
    } else {
      store();
      current = {i, i};
      runSeries = series;
      runGroup = group;
      runId = id;
    }
    i = r->next;
  }
  store();

  int16_t anchor = -1;
  bool placedFirst = false;
  // The first run found keeps its place and the others are put behind it, by series and then by
  // kGroupOrder. From 24 of series 1, 24 of series 2, 103 of series 1 comes 24 and 103 of series
  // 1, then 24 of series 2.
  for (auto& [series, byId] : runs) {
    for (int16_t id : kGroupOrder) {
      auto it = byId.find(id);
      if (it == byId.end()) continue;
      const Run run = it->second;
      if (!placedFirst) {
        placedFirst = true;
        anchor = run.last;
        continue;
      }
      // The members are collected first because unlinking changes the links that this walk
      // follows.
      std::vector<int16_t> members;
      for (int16_t k = run.first; k >= 0;) {
        members.push_back(k);
        if (k == run.last) break;
        const ObjectRecord* r = ObjectRecordAt(list, k);
        k = r ? r->next : int16_t(-1);
      }
      for (int16_t k : members) {
        UnlinkObject(list, k);
        InsertObjectAfter(list, k, anchor);
        anchor = k;
      }
    }
  }
  return kStatusOK;
}

// An empty list gives a status that GenerateLineFamily ignores, so a chart without objects does
// not fail.
PWStatus ShiftSeriesObjectsInDepth() {
  Handle list = CurrentChart().objectList;
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header || header->head < 0) return kStatusChartRecordAbsent;
  if (!(Flags() & kChartFlagDepth)) return kStatusOK;
  for (int16_t i = header->head; i >= 0;) {
    const int16_t id = Magnitude(ObjectRecordAt(list, i)->elementId);
    const int16_t series = ObjectRecordAt(list, i)->chartId;
    // The polylines, id 22, are not in this list: AddClippedSegment has already shifted their
    // points, and a second shift would misplace them.
    if (id == 103 || id == 105 || id == 111 || id == 113) {
      SeriesDepthShift shift;
      GetSeriesDepthShift(Magnitude(series), &shift);
      const int32_t dv = TruncToInt32(shift.frontV), dh = TruncToInt32(shift.frontH);
      ObjectRecord* r = ObjectRecordAt(list, i);
      OffsetLRect(&r->bounds, dh, dv);
      OffsetLRect(&r->geometry, dh, dv);
      r->origin = {Shifted(r->origin.v, dv), Shifted(r->origin.h, dh)};
      if (id == 105) r->flags &= ~kObjFramedByChart;
    }
    i = ObjectRecordAt(list, i)->next;
  }
  return kStatusOK;
}

// Compares truth, not value: 5 and 7 give 0, 0 and 3 give 1.
int16_t ExactlyOneSet(int16_t a, int16_t b) { return ((a != 0) != (b != 0)) ? 1 : 0; }

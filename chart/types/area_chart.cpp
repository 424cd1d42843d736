/*
 * Stacks the data values of the series, turns the ring between two successive sums into a front
 * polygon, and extrudes the exposed edges when the chart has depth. MakeAreas either carries the
 * previous objects over or repeats the work per segment of broken axes: SetupAreaSegment prepares
 * the state, MakeSeriesAreas walks the outlines, and the depth functions read them back from the
 * point pool. AreaBuildState carries the running sums and AreaDepthState the outline corners and
 * the runs along a plot edge. Fronts must exist before sides, since the sides are derived from
 * them.
 */
#include "chart/types/area_chart.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/axis_label_placement.h"
#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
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
#include "chart/tick_labels.h"
#include "chart/types/record_fields.h"
#include "core/cell_record.h"
#include "core/sorting.h"
#include "core/utilities.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kChartFlagColourDefaults = 0x1000000;
constexpr uint32_t kAreaChartFlags = 0x2500009;
constexpr uint8_t kAlternateAxisColour = 112;
constexpr int32_t kFillRecordSize = 36;
constexpr int32_t kExposeListBlock = 80;
// Stands for "no point yet" in lastAdded, so that the first point of an outline is not dropped as
// a repeat.
constexpr int32_t kNoPoint = int32_t(0x80000000);
// What shapes the areas: a change of any of these makes them again.
constexpr int16_t kShapingRecords[] = {24, 23, 26, 25, 61, 2, 71, 117};
constexpr uint32_t kShapingChartFlags = 0x30CC21;
constexpr uint32_t kShapingAxisFlags = 0x493FCD;
constexpr int16_t kCarriedParts[] = {kAreaFrontRecordId, kAreaStartSideRecordId, kAreaTopRecordId,
                                     kAreaEndSideRecordId, kAreaBaseRecordId, 0};

uint32_t Flags() { return CurrentChartFlagsWord(); }
void SetFlags(uint32_t flags) { PutU32LE(CurrentChart().record1 + 4, flags); }

bool OnTicks(const AxisRecord& a) { return a.flags & kAxisCategoriesOnTicks; }
bool Logarithmic(const AxisRecord& a) { return a.flags & kAxisLogarithmic; }
bool Reversed(const AxisRecord& a) { return a.flags & kAxisReversed; }

int32_t Add(int32_t a, int32_t b) { return SaturateToInt32(int64_t(a) + b); }

// Series 1 rises from here; on a logarithmic value axis as a data value, since the areas stack
// data values and take the logarithm once when a point is placed.
double StartValue(const AreaBuildState& st) {
  // Areas that start from zero begin at 10^0 = 1 on a logarithmic axis, which the later logarithm
  // puts back at 0.
  const double start = (Flags() & kChartFlagAreasFromZero) ? 0.0 : st.valueAxis.originEndValue;
  return Logarithmic(st.valueAxis) ? std::pow(10.0, start) : start;
}

// Categories count from 1, the array from 0. The handle is dereferenced at each access, so no
// pointer is kept across calls that may move the block.
double At(Handle h, int32_t category) { return reinterpret_cast<double*>(*h)[category - 1]; }
void SetAt(Handle h, int32_t category, double v) { reinterpret_cast<double*>(*h)[category - 1] = v; }

// Clears both handles after disposal, so the overlapping calls from setup, the series walk and the
// segment loop release a block once.
void DisposeArrays(AreaBuildState* st) {
  if (st->base) pwml_DisposeHandle(st->base);
  if (st->top) pwml_DisposeHandle(st->top);
  st->base = st->top = nullptr;
}

void DisposeRuns(AreaDepthState* depth) {
  if (depth->runs.handle) DisposeFillHandle(&depth->runs);
  depth->runs = FillHandleControl{};
}

// The points of the list at offset in the current pool, copied out since making faces grows it.
std::vector<LPoint> ReadOutline(int32_t offset) {
  std::vector<LPoint> points;
  Handle pool = CurrentPointListPool();
  // No pool, a negative offset or a negative extent gives an empty vector instead of a status.
  if (!pool || offset < 0 || PointListExtent(pool, offset) < 0) return points;
  const uint8_t* list = reinterpret_cast<const uint8_t*>(*pool) + offset;
  const uint16_t count = GetU16LE(list);
  points.resize(count);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* p = list + kPointListHeaderSize + i * kPointListPointSize;
    points[i] = LPoint{GetI32LE(p), GetI32LE(p + 4)};
  }
  return points;
}

// attributes must hold at least as many bytes as the object's attribute field. The bounds come
// last because they are computed from the linked point list. Returns the object index, or -1 on
// failure.
int16_t NewPolygonObject(int32_t listOffset, const uint8_t* attributes, int16_t id, int16_t series) {
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartPolygon), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartPolygon, ObjectProcId(proc));
  if (index < 0) return -1;
  LinkPointListObject(list, index, listOffset, kAreaFaceObjectFlag);
  std::memcpy(ObjectRecordAt(list, index)->attributes, attributes, sizeof(ObjectRecord::attributes));
  if (SetElementInfo(index, id, series, 0) != kStatusOK) return -1;
  ComputePointListBounds(list, index);
  return index;
}

// ---- the generate operation ----

PWStatus Generate() {
  const int16_t horizontal = (Flags() & kChartFlagHorizontal) ? 1 : 0;
  // Without frame parts the areas are still made, but no walls, grid, axes, labels or titles.
  const bool frame = !(Flags() & kChartFlagNoFrameParts);
  if (frame) {
    if (PWStatus s = MakePlotBackground()) return s;
    if (PWStatus s = MakeGridLines(1)) return s;
    if (Flags() & kChartFlagDepth) {
      if (PWStatus s = MakeDepthWall(3)) return s;
      if (PWStatus s = MakeDepthWall(1)) return s;
    }
  }
  if (PWStatus s = MakeAreas(horizontal)) return s;
  // Side faces join the list after the fronts, so the fronts are raised above them here. This has
  // to come before the second grid pass, the axis lines and the labels, which would otherwise end
  // up behind the areas.
  if (PWStatus s = BringTaggedObjectsToFront(24)) return s;
  if (!frame) return kStatusOK;
  if (PWStatus s = MakeGridLines(0)) return s;
  if (PWStatus s = MakeAxisLines()) return s;
  if (PWStatus s = MakeAxisTickLabels(horizontal)) return s;
  if (PWStatus s = PlaceAxisLabels(0, 2)) return s;
  if (PWStatus s = MakeAxisTitles()) return s;
  return kStatusOK;
}

// ---- declarations and defaults ----

struct Declared {
  int16_t id, sub;
  int32_t size;
};
constexpr Declared kDeclared[] = {
    {1, 0, kChartRecord1Size}, {kAxisRecordId, 3, 216}, {kAxisRecordId, 1, 216}, {-3, 3, 40},
    {-3, 1, 40},               {-5, 3, 40},             {-5, 1, 40},             {-6, 1, 40},
};

void AxisDefaults(ChartRecordRequest* r) {
  RecordFields f = FieldsOf(r);
  const bool value = IsValueAxis(r->sub);
  uint32_t flags = value ? 0x3C04 : 0x20000;
  // pointCount - 1 is where AddAreaPoint puts the last category when categories sit on ticks: 4
  // for five points, with the first at 0.
  f.F64(40, value ? 10.0 : double(CurrentChart().pointCount - 1));
  f.F64(56, 0.0);
  f.F64(72, value ? 2.0 : 1.0);
  f.I16(82, value ? 4 : 2);
  f.F64(88, 0.0);
  f.I16(108, 0);
  f.I16(110, 0);
  f.I16(112, 1);
  if (value)
    f.I16(174, r->sub);
  else
    f.I16(146, 1);
  f.SeriesFill(0);
  if (Flags() & kChartFlagColourDefaults) f.U8(3, kAlternateAxisColour);
  if (r->sub == 2 || r->sub == 4) flags |= 0x100;
  f.U32(32, flags);
}

void FaceDefaults(ChartRecordRequest* r, bool side) {
  RecordFields f = FieldsOf(r);
  f.SeriesFill(r->sub);
  f.U8(1, 3);
  f.U8(3, 1);
  f.I16(32, 1);
  if (side) f.U8(0, 7);
}

// ---- the walk of one series ----

double ValueCoordinate(const AreaBuildState& st, double x, double y) { return st.horizontal ? x : y; }

// Does nothing once *status is set, so a caller can hand over several clipped points without
// testing in between. Successive points that round to the same page coordinate are stored once; a
// side without height therefore leaves no segment in the outline, which SplitAreaOutline has to
// allow for.
void Append(AreaBuildState* st, double x, double y, PWStatus* status) {
  if (*status) return;
  const LPoint p{ValueToCoordinate(y, &st->yAxis), ValueToCoordinate(x, &st->xAxis)};
  if (p.v == st->lastAdded.v && p.h == st->lastAdded.h) return;
  if (AddPointToList(p) != 0) {
    *status = kStatusChartNoBlock;
    return;
  }
  st->lastAdded = p;
}

PWStatus FrontFace(AreaBuildState* st, int16_t s) {
  Handle list = CurrentChart().objectList;
  uint8_t fill[kFillRecordSize] = {};
  // A positive status ends the build; with a negative one it goes on, and the zeroed buffer keeps
  // the attributes defined.
  if (PWStatus r = GetChartRecord(kAreaFrontRecordId, s, 0, fill, kFillRecordSize); r > 0) return r;
  const int16_t index = NewPolygonObject(st->listOffset, fill, kAreaFrontRecordId, s);
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecordAt(list, index)->flags |= kAreaFrontObjectFlag;
  // Every later series goes behind the earlier ones.
  if (st->seriesStep < 0) {
    // lastRecord is the list's tail from before this segment's areas. Inserting directly after it
    // turns the build order 1, 2, 3 into the list order 3, 2, 1, back to front.
    UnlinkObject(list, index);
    InsertObjectAfter(list, index, st->lastRecord);
  }
  return kStatusOK;
}

// A small state machine. Phase 0 puts the base point of category 1, phase 1 goes forward along the
// top, phase 2 goes back along the base, and phase 3 means done. Three categories give base 1, top
// 1, 2, 3, base 3, 2, 1, so the outline closes on the point it started from.
PWStatus WalkOutline(AreaBuildState* st, int16_t s) {
  const int16_t n = CurrentChart().pointCount;
  PWStatus status = kStatusOK;
  while (st->phase != 3 && status == kStatusOK) {
    switch (st->phase) {
      case 0:
        st->point = 1;
        st->value = s == 1 ? StartValue(*st) : At(st->base, 1);
        status = AddAreaPoint(st, 1, st->value);
        st->phase = 1;
        break;
      case 1: {
        const int16_t p = st->point;
        st->value = At(st->base, p);
        CellRecord cell;
        // Plot values of a logarithmic axis are exponents and must be raised to ten before they
        // are summed: from a start of 1, plot values 1 and 2 stack to 1 + 10 + 100 = 111. A value
        // that cannot be read adds nothing, so the area has no thickness at that category.
        if (st->valuesOpen && GetPlotValue(&st->values, p, &cell) == kStatusOK)
          st->value += Logarithmic(st->valueAxis) ? std::pow(10.0, st->values.plot) : st->values.plot;
        // Stored before the point is placed, so the next series stacks on the full sum even where
        // this one is clipped or cannot be drawn.
        SetAt(st->top, p, st->value);
        status = AddAreaPoint(st, p, st->value);
        if (p >= n) {
          st->point = n;
          st->phase = 2;
        } else {
          st->point = int16_t(p + 1);
        }
        break;
      }
      case 2: {
        const int16_t p = st->point;
        st->value = s == 1 ? StartValue(*st) : At(st->base, p);
        status = AddAreaPoint(st, p, st->value);
        st->point = int16_t(p - 1);
        if (st->point == 0) {
          // Closing the list and entering phase 3 belong together: the caller closes the list
          // itself when the walk stopped in an earlier phase, and would otherwise close it twice.
          ClosePointList();
          st->phase = 3;
        }
        break;
      }
      default:
        st->phase = 3;
        break;
    }
  }
  return status;
}

// ---- depth ----

int32_t CategoryCoordinate(const AreaDepthState& d, LPoint p) { return d.horizontal ? p.v : p.h; }
int32_t ValueCoordinateOf(const AreaDepthState& d, LPoint p) { return d.horizontal ? p.h : p.v; }
int32_t Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

PWStatus PutRun(AreaDepthState* d, int16_t index, int16_t side) {
  ExposeEntry e{index, index, 1, side, d->recordId, d->series, d->keyTail, d->listOffset};
  return PrependFillHandle(&d->runs, &e, sizeof e) == kStatusOK ? kStatusOK : kStatusChartNoBlock;
}

// Notes where an outline reaches or leaves depthEdge. Side 0 opens a run and side 1 ends it,
// counted by rising category. A run on the base is walked backwards, so with towardBase set the
// point of arrival is the end and the point of departure the opening. Points must come in index
// order, since runState carries over from one to the next.
PWStatus TrackRun(AreaDepthState* d, const LPoint* points, int16_t i) {
  const bool qOn = ValueCoordinateOf(*d, points[i]) == d->depthEdge;
  if (i == 0) {
    // An outline that begins on the edge records no arrival. Its departure at index 0 pairs with
    // the arrival made later, when the walk comes back along the base.
    d->runState = qOn ? 1 : 0;
    return kStatusOK;
  }
  const bool pOn = ValueCoordinateOf(*d, points[i - 1]) == d->depthEdge;
  if (d->runState == 1 && pOn && !qOn) {
    d->runState = 0;
    return PutRun(d, int16_t(i - 1), d->towardBase ? 0 : 1);
  }
  if (d->runState == 0 && qOn && !pOn) {
    d->runState = 1;
    return PutRun(d, i, d->towardBase ? 1 : 0);
  }
  return kStatusOK;
}

std::vector<ExposeEntry> RunEntries(const AreaDepthState& d) {
  std::vector<ExposeEntry> entries;
  if (!d.runs.handle) return entries;
  // Entries are prepended, so the valid bytes run from head to used and not from the start of the
  // block.
  const int32_t bytes = d.runs.used - d.runs.head;
  entries.resize(size_t(bytes / int32_t(sizeof(ExposeEntry))));
  if (!entries.empty()) std::memcpy(entries.data(), *d.runs.handle + d.runs.head, entries.size() * sizeof(ExposeEntry));
  return entries;
}

}  // namespace

int16_t AreaSideRecordId(int16_t kind) {
  switch (kind) {
    case kAreaSideStart: return kAreaStartSideRecordId;
    case kAreaSideTop: return kAreaTopRecordId;
    case kAreaSideBase: return kAreaBaseRecordId;
    default: return kAreaEndSideRecordId;
  }
}

void GetDepthSeriesOrder(int32_t depthV, int32_t depthH, uint32_t valueFlags, uint32_t categoryFlags,
                         bool horizontal, int16_t* first, int16_t* step, int16_t* last) {
  // Gives the order of series from back to front. Without depth it is first to last. With depth,
  // the sign of the offset is compared with the reversal of the value axis when stacked and of the
  // category axis otherwise: an upright stacked chart with depthV -20 and an unreversed value axis
  // runs forward, and reversing that axis runs it backward.
  const int16_t a = GetFirstSeries(), b = GetLastSeries();
  bool forward = true;
  if (Flags() & kChartFlagDepth) {
    const bool valueClear = !(valueFlags & kAxisReversed), categoryClear = !(categoryFlags & kAxisReversed);
    if (Flags() & kChartFlagStacked)
      forward = horizontal ? (depthH > 0) == valueClear : (depthV < 0) == valueClear;
    else
      forward = horizontal ? (depthV < 0) == categoryClear : (depthH > 0) == categoryClear;
  }
  *first = forward ? a : b;
  *step = forward ? 1 : -1;
  *last = forward ? b : a;
}

void GetDepthCategoryOrder(int32_t depthV, int32_t depthH, uint32_t, uint32_t categoryFlags, bool horizontal,
                           int16_t* first, int16_t* step, int16_t* last) {
  // Only the category axis matters here; the value flags are accepted and ignored. On an upright
  // chart with depthH 15 and an unreversed axis the order is 1 to n, and either a negative depthH
  // or a reversed axis turns it round.
  const int16_t n = CurrentChart().pointCount;
  bool forward = true;
  if (Flags() & kChartFlagDepth) {
    const bool categoryClear = !(categoryFlags & kAxisReversed);
    forward = horizontal ? (depthV < 0) == categoryClear : (depthH > 0) == categoryClear;
  }
  *first = forward ? 1 : n;
  *step = forward ? 1 : -1;
  *last = forward ? n : 1;
}

// ---- per-type operations ----

PWStatus AreaChartGenerate() { return Generate(); }

PWStatus AreaChartDeclare() {
  for (const Declared& d : kDeclared)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

PWStatus AreaChartDefaults(ChartRecordRequest* r) {
  RecordFields f = FieldsOf(r);
  // The sign of the record id is dropped, so 24 and -24 reach the same defaults.
  switch (std::abs(int32_t(r->id))) {
    case 1:
      f.ChartRecord(kAreaChartTypeNumber, kAreaChartFlags);
      return kStatusOK;
    case 2:
      AxisDefaults(r);
      return kStatusOK;
    case 24:
      FaceDefaults(r, false);
      return kStatusOK;
    case 25:
    case 26:
    case 27:
    case 61:
      FaceDefaults(r, true);
      return kStatusOK;
    default:
      return SetDefaultElementAttributes(r);
  }
}

// ---- the area step ----

PWStatus MakeAreas(int16_t horizontal) {
  // Without a previous build there is nothing to carry over.
  bool unchanged = !ChangeSetRebuildsAll() && ObjectListHeaderOf(Regeneration().oldList);
  // One changed record, or one changed bit under either mask, is enough to rebuild. A new property
  // that influences the outline has to be added to these lists, or stale objects would be carried
  // over.
  for (int16_t id : kShapingRecords) unchanged = unchanged && !IsRecordChanged(id);
  if (unchanged && !(ChangeSetWord(kChangeWordChartFlags) & kShapingChartFlags) &&
      !(ChangeSetWord(kChangeWordAxisFlags) & kShapingAxisFlags))
    return ReuseCachedObjects(kCarriedParts);

  AreaBuildState st;
  AreaDepthState depth;
  st.horizontal = horizontal != 0;
  // This first setup serves to load the axis records and learn their break counts. Its arrays and
  // runs are released at once, because the loop sets up each segment afresh.
  if (PWStatus s = SetupAreaSegment(&st, &depth, 0, 0)) return s;
  DisposeArrays(&st);
  DisposeRuns(&depth);
  // The counts are copied out of the packed axis records before they are compared.
  const int16_t yBreaks = st.yAxis.breakCount, xBreaks = st.xAxis.breakCount;
  // One break makes two segments. A negative count is taken as none, so at least one pass runs in
  // both directions.
  const int16_t outer = int16_t(std::max<int16_t>(yBreaks, 0) + 1);
  const int16_t inner = int16_t(std::max<int16_t>(xBreaks, 0) + 1);
  const uint32_t flagsBefore = Flags();
  // Must come before the walks: ClipAreaSegment tests the broken axes flag and passes points
  // through uncut when it is clear.
  ForceClipForBrokenAxes(&st.xAxis, &st.yAxis);
  PWStatus status = kStatusOK;
  for (int16_t i = 0; i < outer && status == kStatusOK; ++i)
    for (int16_t j = 0; j < inner && status == kStatusOK; ++j) {
      status = SetupAreaSegment(&st, &depth, i, j);
      if (status == kStatusOK) status = MakeSeriesAreas(&st, &depth);
      DisposeArrays(&st);
      DisposeRuns(&depth);
    }
  // The clip flag ends as it began on every way out.
  if (!(flagsBefore & kChartFlagBrokenAxes)) SetFlags(Flags() & ~kChartFlagBrokenAxes);
  return status;
}

// Loads the state for segment i of the y axis and segment j of the x axis. On success the caller
// owns the two arrays and the run list; when an allocation fails, what was already allocated is
// released here.
PWStatus SetupAreaSegment(AreaBuildState* st, AreaDepthState* depth, int16_t i, int16_t j) {
  const int16_t valueNumber = GetOverlayAxis(st->horizontal ? 3 : 1);
  const int16_t categoryNumber = GetOverlayAxis(st->horizontal ? 1 : 3);
  const int16_t xNumber = st->horizontal ? valueNumber : categoryNumber;
  const int16_t yNumber = st->horizontal ? categoryNumber : valueNumber;
  if (PWStatus s = GetChartRecord(kAxisRecordId, xNumber, 0, &st->xAxis, sizeof(AxisRecord)); s > 0) return s;
  if (PWStatus s = SetupAxisSegment(&st->xAxis, j); s > 0) return s;
  st->xAxis.axisId = xNumber;
  if (PWStatus s = GetChartRecord(kAxisRecordId, yNumber, 0, &st->yAxis, sizeof(AxisRecord)); s > 0) return s;
  if (PWStatus s = SetupAxisSegment(&st->yAxis, i); s > 0) return s;
  st->yAxis.axisId = yNumber;
  // These are copies, so they have to be taken after both axes are set to their segment; a later
  // change to xAxis or yAxis does not reach them.
  st->valueAxis = st->horizontal ? st->xAxis : st->yAxis;
  st->categoryAxis = st->horizontal ? st->yAxis : st->xAxis;

  const bool hasDepth = Flags() & kChartFlagDepth;
  st->depthV = st->depthH = 0;
  if (hasDepth) {
    uint8_t offsets[8] = {};
    if (PWStatus s = GetChartRecord(kDepthRecordId, 0, 0, offsets, sizeof offsets); s > 0) return s;
    st->depthV = GetI32LE(offsets);
    st->depthH = GetI32LE(offsets + 4);
  }
  GetDepthSeriesOrder(st->depthV, st->depthH, st->valueAxis.flags, st->categoryAxis.flags, st->horizontal,
                      &st->firstSeries, &st->seriesStep, &st->lastSeries);
  GetDepthCategoryOrder(st->depthV, st->depthH, st->valueAxis.flags, st->categoryAxis.flags, st->horizontal,
                        &st->firstCategory, &st->categoryStep, &st->lastCategory);

  const int16_t n = CurrentChart().pointCount;
  const Size bytes = Size(std::max<int16_t>(n, 1)) * Size(sizeof(double));
  st->top = pwml_NewHandle(bytes);
  if (!st->top) return kStatusChartNoBlock;
  st->base = pwml_NewHandle(bytes);
  if (!st->base) {
    DisposeArrays(st);
    return kStatusChartNoBlock;
  }
  const double start = StartValue(*st);
  // The top starts as a flat line at the start value. Series 1 takes it over as its base.
  for (int16_t c = 1; c <= n; ++c) SetAt(st->top, c, start);
  std::memcpy(*st->base, *st->top, size_t(bytes));

  const ObjectListHeader* header = ObjectListHeaderOf(CurrentChart().objectList);
  // Remembers where this segment's objects begin. FrontFace inserts after this record, and
  // MakeAreaDepthFaces collects fronts from there on, which keeps the fronts of earlier segments
  // out.
  st->lastRecord = header ? header->tail : -1;
  st->lastAdded = {kNoPoint, kNoPoint};

  const bool reversed = Reversed(st->valueAxis);
  // A reversed axis has its start and end exchanged, so that low and high keep their meaning for
  // the clip codes.
  st->high = reversed ? st->valueAxis.startValue : st->valueAxis.endValue;
  st->low = reversed ? st->valueAxis.endValue : st->valueAxis.startValue;

  DisposeRuns(depth);
  if (!NewFillHandle(&depth->runs, kExposeListBlock)) {
    DisposeArrays(st);
    return kStatusChartNoBlock;
  }
  const LRect& f = CurrentChart().entry.frame;
  depth->horizontal = st->horizontal;
  if (!st->horizontal) {
    depth->baseEdge = reversed ? f.top : f.bottom;
    depth->depthEdge = st->depthV < 0 ? f.top : f.bottom;
    // True when the depth offset points to the very edge the areas stand on; depthEdge then equals
    // baseEdge. An upright, unreversed chart with a positive depthV is such a case, both edges
    // being f.bottom.
    depth->towardBase = (st->depthV > 0 && !reversed) || (st->depthV < 0 && reversed);
  } else {
    depth->baseEdge = reversed ? f.right : f.left;
    depth->depthEdge = st->depthH >= 0 ? f.right : f.left;
    depth->towardBase = (st->depthH < 0 && !reversed) || (st->depthH > 0 && reversed);
  }
  depth->pass = false;
  return kStatusOK;
}

PWStatus MakeSeriesAreas(AreaBuildState* st, AreaDepthState* depth) {
  const int16_t n = CurrentChart().pointCount;
  const int16_t first = GetFirstSeries(), last = GetLastSeries();
  // Series are built in ascending order even when seriesStep is negative, because each one needs
  // the sums of the one before. The stacking order on the page is left to FrontFace.
  for (int16_t s = first; s <= last; ++s) {
    st->series = s;
    st->listOffset = NewPointList();
    if (st->listOffset < 0) return kStatusChartNoBlock;
    st->phase = 0;
    // The previous series' top becomes this one's base. It has to be copied before the walk, which
    // overwrites top category by category.
    std::memcpy(*st->base, *st->top, size_t(std::max<int16_t>(n, 1)) * sizeof(double));
    st->lastAdded = {kNoPoint, kNoPoint};
    st->firstPoint = true;
    if (PWStatus s2 = CheckUserAbort()) {
      ClosePointList();
      return s2;
    }
    st->valuesOpen = OpenDataParamForAxis(&st->values, kRoleFirstColumn, s, &st->valueAxis) == kStatusOK;
    if (WalkOutline(st, s) != kStatusOK) {
      if (st->phase != 3) ClosePointList();
      return kStatusChartNoBlock;
    }
    if (PWStatus r = FrontFace(st, s)) return r;
  }
  // The sums are no longer needed: the depth faces work from the page points of the finished
  // outlines.
  DisposeArrays(st);
  if (Flags() & kChartFlagDepth)
    if (PWStatus s = MakeAreaDepthFaces(st, depth)) return s;
  return MakeEdgeRunFaces(st, depth);
}

PWStatus AddAreaPoint(AreaBuildState* st, int16_t point, double value) {
  // Category 3 lies at 2.0 when categories sit on ticks and at 2.5, the middle of its slot, when
  // they do not.
  const double category = point - (OnTicks(st->categoryAxis) ? 1.0 : 0.5);
  double x = st->horizontal ? value : category;
  double y = st->horizontal ? category : value;
  if (Logarithmic(st->xAxis)) x = SafeLog10(x);
  if (Logarithmic(st->yAxis)) y = SafeLog10(y);
  // A value a logarithmic axis cannot place has no page coordinate.
  if (std::isnan(x) || std::isnan(y)) return kStatusOK;
  // The first point that can be placed is its own predecessor, so clipping sees a segment without
  // length and finds no crossing. Points skipped above leave previousX and previousY alone, so the
  // next segment starts from the last point that was placed.
  if (st->firstPoint) {
    st->previousX = x;
    st->previousY = y;
  }
  double xs[3], ys[3];
  const int16_t count = ClipAreaSegment(st, x, y, xs, ys);
  PWStatus status = kStatusOK;
  for (int16_t k = 0; k < count; ++k) Append(st, xs[k], ys[k], &status);
  st->previousX = x;
  st->previousY = y;
  st->firstPoint = false;
  return status;
}

// Clips in the value direction only. A point outside the range is moved onto the bound at its own
// category instead of being dropped, so the outline follows the edge and stays closed. Writes one
// to three points, the most when a segment passes through the whole range.
int16_t ClipAreaSegment(AreaBuildState* st, double x, double y, double outX[3], double outY[3]) {
  if (!(Flags() & kChartFlagBrokenAxes)) {
    outX[0] = x;
    outY[0] = y;
    return 1;
  }
  const double qValue = ValueCoordinate(*st, x, y);
  // 0 is above the range, 1 inside it and 2 below. The switch combines two codes as previous * 3 +
  // current, so going from inside to above gives 3.
  const int16_t code = qValue < st->low ? 2 : (qValue > st->high ? 0 : 1);
  if (st->firstPoint) st->previousCode = code;
  const double pValue = ValueCoordinate(*st, st->previousX, st->previousY);
  const double pOther = st->horizontal ? st->previousY : st->previousX;
  const double qOther = st->horizontal ? y : x;
  int16_t count = 0;
  auto put = [&](double value, double other) {
    outX[count] = st->horizontal ? value : other;
    outY[count] = st->horizontal ? other : value;
    ++count;
  };
  auto crossing = [&](double b) {
    // From value 5 at category 1 to value 15 at category 2 with a bound of 10, the slope is 0.1
    // and the crossing lies at 1 + 0.1 * 5 = 1.5.
    const double slope = (qValue == pValue) ? 0.0 : (qOther - pOther) / (qValue - pValue);
    put(b, pOther + slope * (b - pValue));
  };
  const double high = st->high, low = st->low;
  switch (st->previousCode * 3 + code) {
    case 1 * 3 + 1: put(qValue, qOther); break;                               // case 8
    case 1 * 3 + 0: crossing(high); put(high, qOther); break;                  // case 0
    case 1 * 3 + 2: crossing(low); put(low, qOther); break;                    // case 1
    case 0 * 3 + 1: crossing(high); put(qValue, qOther); break;                // case 2
    case 2 * 3 + 1: crossing(low); put(qValue, qOther); break;                 // case 3
    case 0 * 3 + 2: crossing(high); crossing(low); put(low, qOther); break;    // case 4
    case 2 * 3 + 0: crossing(low); crossing(high); put(high, qOther); break;   // case 5
    case 0 * 3 + 0: put(high, qOther); break;                                  // case 6
    default: put(low, qOther); break;                                          // case 7
  }
  st->previousCode = code;
  return count;
}

// Collects the front indices before making sides, because new side polygons go into the same list
// that is being walked.
PWStatus MakeAreaDepthFaces(AreaBuildState* st, AreaDepthState* depth) {
  Handle list = CurrentChart().objectList;
  std::vector<int16_t> fronts;
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header) return kStatusOK;
  int16_t i = st->lastRecord >= 0 ? ObjectRecordAt(list, st->lastRecord)->next : header->head;
  for (; i >= 0; i = ObjectRecordAt(list, i)->next)
    if (ObjectRecordAt(list, i)->elementId == kAreaFrontRecordId) fronts.push_back(i);
  for (int16_t index : fronts) {
    // r points into the object list's block, so its fields are copied out before new objects can
    // move that block.
    const ObjectRecord* r = ObjectRecordAt(list, index);
    depth->series = r->chartId;
    depth->recordId = r->elementId;
    depth->keyTail = GetU32LE(reinterpret_cast<const uint8_t*>(r) + offsetof(ObjectRecord, chartPart));
    depth->listOffset = GetI32LE(reinterpret_cast<const uint8_t*>(r) + kPointListOffsetField);
    const std::vector<LPoint> outline = ReadOutline(depth->listOffset);
    if (outline.empty()) continue;
    if (PWStatus s = SplitAreaOutline(depth, outline.data(), int16_t(outline.size()))) return s;
    OrderAreaSides(*st, depth);
    if (PWStatus s = MakeAreaSideFaces(*st, depth, outline.data())) return s;
  }
  // OrderAreaSides chooses by the two step signs alone, so the kinds stand in the same order for
  // each series. Raising them in turn leaves the last kind in front.
  for (const AreaSideEntry& side : depth->sides)
    if (PWStatus s = BringTaggedObjectsToFront(int16_t(-AreaSideRecordId(side.kind)))) return s;
  return kStatusOK;
}

// Finds the five corner indices that divide an outline into start side, top, end side and base,
// from the direction in which the category coordinate moves. For three categories the points are
// base 1, top 1, 2, 3, base 3, 2, 1, and split becomes 0, 1, 3, 4, 6. The subtraction is done in
// 64 bits so that distant coordinates cannot overflow.
PWStatus SplitAreaOutline(AreaDepthState* d, const LPoint* points, int16_t count) {
  int16_t state = 0;
  int32_t k = 0;
  for (int16_t i = 0; i < count; ++i) {
    const LPoint q = points[i];
    if (state == 0) {
      d->split[0] = 0;
      k = CategoryCoordinate(*d, q);
      state = 1;
    } else if (state < 5) {
      const LPoint p = points[i - 1];
      const int32_t along = Sign(int64_t(CategoryCoordinate(*d, q)) - CategoryCoordinate(*d, p));
      switch (state) {
        case 1:
          if (CategoryCoordinate(*d, q) != k) {
            d->split[1] = int16_t(i - 1);
            d->firstDirection = along;
            state = 2;
          }
          break;
        case 2:
          if (along == 0) {
            d->split[2] = int16_t(i - 1);
            state = 3;
          } else if (along == -d->firstDirection) {
            // The direction turns without a step straight along the value axis: top and base meet
            // at the last category, and the end side shrinks to one point.
            d->split[2] = d->split[3] = int16_t(i - 1);
            state = 4;
          }
          break;
        case 3:
          if (along == -d->firstDirection && along != 0) {
            d->split[3] = int16_t(i - 1);
            state = 4;
          }
          break;
        case 4:
          if (i == count - 1) {
            d->split[4] = int16_t(count - 1);
            state = 5;
          }
          break;
      }
    }
    if (PWStatus s = TrackRun(d, points, i)) return s;
  }
  // With two categories the base begins on the final segment, so state 4 is reached on the last
  // point and the last corner is still to be set.
  if (state != 5) d->split[4] = int16_t(count - 1);
  return kStatusOK;
}

// Sides listed later are made later and lie further in front. Top and base are walked in the same
// category direction as categoryStep; since the base runs backwards in the outline, rising
// categories there mean falling indices.
void OrderAreaSides(const AreaBuildState& st, AreaDepthState* d) {
  const int16_t* S = d->split;
  const AreaSideEntry start{S[0], S[1], 1, kAreaSideStart}, end{S[2], S[3], 1, kAreaSideEnd};
  const AreaSideEntry topForward{S[1], S[2], 1, kAreaSideTop}, topBack{S[2], S[1], -1, kAreaSideTop};
  const AreaSideEntry baseForward{S[3], S[4], 1, kAreaSideBase}, baseBack{S[4], S[3], -1, kAreaSideBase};
  const bool seriesUp = st.seriesStep > 0, categoryUp = st.categoryStep > 0;
  if (!seriesUp && !categoryUp) {
    d->sides[0] = end; d->sides[1] = topBack; d->sides[2] = baseForward; d->sides[3] = start;
  } else if (!seriesUp) {
    d->sides[0] = start; d->sides[1] = topForward; d->sides[2] = baseBack; d->sides[3] = end;
  } else if (!categoryUp) {
    d->sides[0] = end; d->sides[1] = baseForward; d->sides[2] = topBack; d->sides[3] = start;
  } else {
    d->sides[0] = start; d->sides[1] = baseBack; d->sides[2] = topForward; d->sides[3] = end;
  }
}

PWStatus MakeAreaSideFaces(const AreaBuildState& st, AreaDepthState* d, const LPoint* points) {
  uint8_t fill[kFillRecordSize] = {};
  if (PWStatus s = GetChartRecord(kAreaEndSideRecordId, d->series, 0, fill, kFillRecordSize); s > 0) return s;
  for (const AreaSideEntry& side : d->sides) {
    bool exposed = false;
    switch (side.kind) {
      // Start and end sides show on the side towards which the category order runs. Inside a stack
      // one series' top lies against the next one's base, so top and base are extruded for the
      // outermost series only.
      case kAreaSideStart: exposed = st.categoryStep < 0; break;
      case kAreaSideEnd: exposed = st.categoryStep > 0; break;
      case kAreaSideTop: exposed = d->series == GetLastSeries(); break;
      case kAreaSideBase: exposed = d->series == GetFirstSeries(); break;
    }
    if (!exposed) continue;
    if (PWStatus s = ExtrudeAreaSide(st, d, side, points)) return s;
  }
  return kStatusOK;
}

PWStatus ExtrudeAreaSide(const AreaBuildState& st, AreaDepthState* d, const AreaSideEntry& side,
                         const LPoint* points) {
  // A side that shrank to a single point has no segment to extrude.
  if (side.start == side.end || side.step == 0) return kStatusOK;
  const int16_t id = AreaSideRecordId(side.kind);
  LPoint p{};
  // The step may be larger than 1: an edge run from index 0 to 7 comes with step 7, visits just
  // those two points and yields a single face.
  for (int32_t a = side.start; side.step > 0 ? a <= side.end : a >= side.end; a += side.step) {
    if (PWStatus s = CheckUserAbort()) return s;
    const LPoint q = points[a];
    if (a == side.start) {
      p = q;
      continue;
    }
    // Segments of top or base that lie flat on the base edge are left out in the normal pass. When
    // the depth points towards that edge, MakeEdgeRunFaces covers them with one face per run and
    // sets pass to get them through.
    const bool alongBase = (side.kind == kAreaSideTop || side.kind == kAreaSideBase) && !d->pass &&
                           ValueCoordinateOf(*d, q) == d->baseEdge && ValueCoordinateOf(*d, p) == d->baseEdge;
    if (!alongBase) {
      const int32_t offset = NewPointList();
      if (offset < 0) return kStatusChartNoBlock;
      // The corners go from p to its depth copy, along to q's copy, back to q and to p again,
      // closing the face with five points. Add saturates, so an offset near the coordinate limit
      // is held there instead of wrapping round.
      const LPoint pd{Add(p.v, st.depthV), Add(p.h, st.depthH)}, qd{Add(q.v, st.depthV), Add(q.h, st.depthH)};
      for (const LPoint& corner : {p, pd, qd, q, p})
        if (AddPointToList(corner) != 0) {
          ClosePointList();
          return kStatusChartNoBlock;
        }
      ClosePointList();
      uint8_t fill[kFillRecordSize] = {};
      if (PWStatus s = GetChartRecord(id, d->series, 0, fill, kFillRecordSize); s > 0) return s;
      if (NewPolygonObject(offset, fill, id, d->series) < 0) return kStatusChartNoBlock;
    }
    p = q;
  }
  return kStatusOK;
}

// Pairs the entries recorded by TrackRun and makes one face per run along depthEdge. Without depth
// no outline was split, so the list is empty and nothing happens. It must follow
// MakeAreaDepthFaces, which fills the list.
PWStatus MakeEdgeRunFaces(AreaBuildState* st, AreaDepthState* d) {
  std::vector<ExposeEntry> entries = RunEntries(*d);
  if (entries.empty()) return kStatusOK;
  std::vector<int32_t> along(entries.size());
  for (size_t k = 0; k < entries.size(); ++k) {
    const std::vector<LPoint> outline = ReadOutline(entries[k].listOffset);
    // The page position is looked up once per entry before sorting, so that the comparison need
    // not read the outline again.
    along[k] = entries[k].index < int16_t(outline.size()) ? CategoryCoordinate(*d, outline[entries[k].index]) : 0;
  }
  const bool reversed = Reversed(st->categoryAxis);
  // Puts the entries in rising category order. On an unreversed horizontal chart the categories
  // climb the page, so the larger v comes first.
  const bool descending = st->horizontal ? !reversed : reversed;
  std::vector<size_t> order(entries.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  ShellSort(
      int32_t(order.size()),
      [&](int32_t i, int32_t j) {
        const ExposeEntry &a = entries[order[i]], &b = entries[order[j]];
        if (a.series != b.series) return a.series > b.series ? 1 : -1;
        const int32_t ca = along[order[i]], cb = along[order[j]];
        if (ca != cb) return (descending ? ca < cb : ca > cb) ? 1 : -1;
        // Where one run ends at the point at which the next begins, the end sorts first. The other
        // way round, the two would pair up as a run without length and break both real ones.
        if (a.side != b.side) return a.side < b.side ? 1 : -1;
        return 0;
      },
      [&](int32_t i, int32_t j) { std::swap(order[i], order[j]); });
  // Lets ExtrudeAreaSide make faces on the base edge; it has to be cleared again on each way out.
  d->pass = true;
  for (size_t k = 0; k + 1 < order.size();) {
    const ExposeEntry &a = entries[order[k]], &b = entries[order[k + 1]];
    if (a.series == b.series && a.side == 0 && b.side == 1) {
      // A run that touches the edge at a single position has no width and gets no face, but its
      // two entries are still used up.
      if (along[order[k]] != along[order[k + 1]]) {
        const std::vector<LPoint> outline = ReadOutline(a.listOffset);
        d->series = a.series;
        const AreaSideEntry side{a.index, b.index, int16_t(b.index - a.index),
                                 int16_t(d->towardBase ? kAreaSideBase : kAreaSideTop)};
        if (PWStatus s = ExtrudeAreaSide(*st, d, side, outline.data())) {
          d->pass = false;
          return s;
        }
      }
      k += 2;
    } else {
      // An entry without a partner is passed over by itself, so pairing can resume with the next
      // one.
      ++k;
    }
  }
  d->pass = false;
  return kStatusOK;
}

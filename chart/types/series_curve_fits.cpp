/*
 * Fits a curve to the plotted points of a series and, when building the chart, draws it as a
 * Bezier object. MakeCurveFits walks the pairs of axis-break segments and hands each pair to
 * MakeSeriesCurves. For each series with a fit, that gathers the points, runs the kind's fit from
 * FitKindTable, samples the function into page points and links those into an object.
 * ComputeSeriesFit runs the same gathering and fit but stops before sampling. One FitContext
 * carries settings, axis records and lists between the steps, so their order matters: axes first,
 * then the series' settings, then points. The pending flag in the stored settings ties the two
 * entry points together.
 */
#include "chart/types/series_curve_fits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/xy_axis.h"
#include "chart/gathered_data.h"
#include "chart/types/fit_smoothing.h"
#include "core/current_records.h"
#include "draw/page_coords.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// When this is set, the spline pair's x runs along the vertical axis and its y along the
// horizontal one.
constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr int32_t kOverlayTypeAt = 4, kOverlayFirstSeriesAt = 6;

uint32_t ChartFlags() { return CurrentChartFlagsWord(); }
void SetChartFlags(uint32_t flags) { PutU32LE(CurrentChart().record1 + 4, flags); }

bool IsXY() { return (ChartFlags() & kChartFlagXYData) != 0; }
// On XY data a spline is a pair of functions, x and y each over the row number, so gathering,
// sampling and slopes treat it apart from the other kinds.
bool IsSplinePair(const FitContext* context) {
  return context->settings.kind == kFitSpline && IsXY();
}

// Points straight into the handle's block, past the list's head. The pointer holds only until the
// block can move, so use it at once or copy the sample out.
FitSample* Samples(FillHandleControl* list) {
  return reinterpret_cast<FitSample*>(*list->handle + list->head);
}
int32_t SampleCount(const FillHandleControl* list) {
  return FillHandleBytes(list) / int32_t(sizeof(FitSample));
}
const double* Doubles(const FillHandleControl* list) {
  return reinterpret_cast<const double*>(*list->handle + list->head);
}
int32_t DoubleCount(const FillHandleControl* list) {
  return FillHandleBytes(list) / int32_t(sizeof(double));
}

// The kinds answer their slope flags in two senses (1 is "valid" for some, "no slope" for others),
// so the page-slope mapping is given the derivative itself whenever it is a finite number.
struct SlopeAdapter {
  FitContext* context;
  FitSlopeProc slope;
};

// Answers 0 with the derivative in slope, or 1 when there is none. Starting from NaN means that a
// kind which leaves its result unwritten also counts as having no slope.
int16_t AdaptedSlope(void* data, double x, double* slope) {
  auto* a = static_cast<SlopeAdapter*>(data);
  double d = NAN;
  const int16_t answer = a->slope(a->context, x, &d);
  // The user-defined kind answers the status of running its derivative.
  if (a->context->settings.kind == kFitCustom && answer != 0) return 1;
  if (!std::isfinite(d)) return 1;
  *slope = d;
  return 0;
}

// Axis numbers start at 1 and index the block directly: axis 1 lies one axis record past the end
// of the chart record. A number out of range, such as 0 for no axis, leaves the caller's record as
// it was.
void CopyBlockAxis(const FitContext* context, int16_t axis, AxisRecord* record) {
  if (axis <= 0 || axis > kAxisCount) return;
  std::memcpy(record, context->chartBlock + kChartRecord1Size + kAxisRecordSize * axis,
              sizeof(AxisRecord));
  record->axisId = axis;
}

// A value in the units of its axis (log10 on a logarithmic one) mapped to the page; 4024 when
// it is not a finite number there.
PWStatus AxisCoordinate(double* value, const AxisRecord* axis, int32_t* coordinate) {
  // The value is converted in place, so the caller goes on with axis units: 1000 comes back as 3
  // on a logarithmic axis. Zero gives minus infinity and a negative value NaN, and the next line
  // turns both into a status.
  if (axis->flags & kAxisLogarithmic) *value = std::log10(*value);
  if (!std::isfinite(*value)) return kStatusFitNotComputed;
  *coordinate = ValueToCoordinate(*value, axis);
  return kStatusOK;
}

// The settings of the series as stored, or a failing read's status.
PWStatus ReadSettings(int16_t series, FitSettings* settings) {
  // Only a positive status is a failure; a negative one is passed on as success.
  const PWStatus s = GetChartRecord(kFitSettingsRecord, series, 0, settings, sizeof *settings);
  return s > 0 ? s : kStatusOK;
}
PWStatus WriteSettings(int16_t series, const FitSettings* settings) {
  const PWStatus s = SetChartRecord(kFitSettingsRecord, series, 0, settings, sizeof *settings);
  return s > 0 ? s : kStatusOK;
}

// The kinds that keep their parameters in the result store; the user-defined kind keeps them in
// its name table.
bool KeepsResultBlock(int16_t kind) { return kind >= kFitLinear && kind <= kFitPower; }

// Takes one series through fit and drawing in the current pair of segments. Each successful way
// out clears the pending flag, including the two that draw nothing. A failure leaves the flag set,
// and MakeSeriesCurves then stores the text for no fit.
PWStatus OneSeriesCurve(FitContext* context) {
  const int16_t series = context->series;
  // 3.
  if (PWStatus s = DropStaleFitSolution(series)) return s;
  {
    FitSettings stored{};
    if (PWStatus s = ReadSettings(series, &stored)) return s;
    // The kind reads the flags from the context: a dropped solution must not be reused.
    context->settings.flags = stored.flags;
  }
  // 4.
  if (PWStatus s = CheckUserAbort()) return s;
  // 5.
  if (PWStatus s = EmptyFitLists(context)) return s;
  // Gathering appends to the context's lists, and one context serves each series and each segment
  // pair in turn. Without the emptying above, points of an earlier pass would be fitted again.
  if (PWStatus s = GatherFitPoints(context)) return s;
  // A series without a single plotted point has nothing to fit: no curve, and no failure of the
  // whole chart over numbers that were never there.
  if (context->count == 0) {
    if (PWStatus s = StoreNoFitEquation(series)) return s;
    return ClearFitPending(series);
  }
  // 6.
  if (PWStatus s = FitKindTable.fit[context->settings.kind](context)) return s;
  // Data the kind cannot use leave its message as the text and no parameters to draw from.
  if (KeepsResultBlock(context->settings.kind) && !GetSeriesFitRecord(context))
    return ClearFitPending(series);
  // 7.
  if (PWStatus s = SampleFittedCurve(context)) return s;
  // The bends and the control pairs are worked out from the samples, and the point list then reads
  // the pairs, so these steps cannot change places.
  if (PWStatus s = CheckCurveBends(context)) return s;
  if (PWStatus s = MakeBezierControls(context)) return s;
  // 8.
  if (PWStatus s = MakeCurvePointList(context)) return s;
  if (PWStatus s = MakeCurveObject(context)) return s;
  // 9.
  return ClearFitPending(series);
}

}  // namespace

// ---- the step ----

PWStatus MakeCurveFits() {
  // 1.
  const int16_t first = GetFirstSeries(), last = GetLastSeries();
  int16_t fitted = 0;
  // Stops at the first series that has a fit. A chart without one returns below before a context
  // is made or an axis record is touched.
  for (int16_t s = first; s <= last && !fitted; ++s) {
    FitSettings settings{};
    if (PWStatus st = ReadSettings(s, &settings)) return st;
    if (settings.kind != kFitNone) fitted = s;
  }
  if (!fitted) return kStatusOK;
  // 2.
  FitContext context;
  if (PWStatus s = NewFitContext(&context, fitted)) return s;
  // 3.
  PWStatus status = SetupFitAxes(&context);
  if (status) {
    DisposeFitContext(&context);
    return status;
  }
  // 4.
  const bool wasClipping =
      ForceClipForBrokenAxes(&context.verticalAxisRecord, &context.horizontalAxisRecord);
  // 5.
  for (int16_t i = 0; !status && i <= context.verticalAxisRecord.breakCount; ++i) {
    // An axis with n breaks has n + 1 segments, hence the inclusive loop ends: one vertical and
    // two horizontal breaks give 2 x 3 = 6 passes. The second value axis moves with the vertical
    // axis and the first with the horizontal one, because the value axes have records of their own
    // beside the two used for mapping.
    if (context.hasSecondValueAxis)
      status = SetupAxisSegment(&context.secondValueAxisRecord, i);
    if (!status) status = SetupAxisSegment(&context.verticalAxisRecord, i);
    for (int16_t j = 0; !status && j <= context.horizontalAxisRecord.breakCount; ++j) {
      if (context.hasFirstValueAxis) status = SetupAxisSegment(&context.firstValueAxisRecord, j);
      if (!status) status = SetupAxisSegment(&context.horizontalAxisRecord, j);
      // Each pair of segments gathers, fits and draws the series afresh, so a series ends up with
      // one curve object per pair where its fit can be drawn.
      if (!status) status = MakeSeriesCurves(&context);
    }
  }
  // 6.
  if (!wasClipping) SetChartFlags(ChartFlags() & ~kChartFlagBrokenAxes);
  // Reached after a failed pass too, so the flag above is restored and the context released
  // whatever the status.
  DisposeFitContext(&context);
  return status;
}

PWStatus MakeSeriesCurves(FitContext* context) {
  for (int16_t s = GetFirstSeries(); s <= GetLastSeries(); ++s) {
    context->series = s;
    // 1.
    if (PWStatus st = LoadSeriesFitSettings(context)) return st;
    // 2.
    if (context->settings.kind <= kFitNone || context->settings.kind >= kFitKindCount) continue;
    // The status of storing the text is dropped so that the caller gets the failure that stopped
    // the curve. The remaining series are not tried.
    if (PWStatus st = OneSeriesCurve(context)) {
      StoreNoFitEquation(s);
      return st;
    }
  }
  return kStatusOK;
}

// Later steps are skipped once status is set, but the function still runs to its end, so that the
// context is disposed of and the overlay part closed on failure as well.
PWStatus ComputeSeriesFit(int16_t series) {
  // 1.
  FitContext context;
  PWStatus status = NewFitContext(&context, series);
  bool overlay = false;
  if (!status) {
    // 2.
    const PWStatus read = GetChartRecord(kOverlayRecordId, 0, 0, context.overlaySettings,
                                         sizeof context.overlaySettings);
    if (read > 0) {
      // A nonzero type means that there is an overlay, and it takes the series from its first one
      // on: with a first overlay series of 3, series 3 and 4 switch and series 2 does not.
      status = read;
    } else if (GetI16LE(context.overlaySettings + kOverlayTypeAt) != 0 &&
               series >= GetI16LE(context.overlaySettings + kOverlayFirstSeriesAt)) {
      // Must come before SetupFitAxes, which picks its axis records through GetOverlayAxis.
      BeginOverlayPart();
      overlay = true;
    }
  }
  // 3.
  if (!status) status = SetupFitAxes(&context);
  if (!status) status = LoadSeriesFitSettings(&context);
  // 4.
  if (!status) {
    if (context.settings.kind <= kFitNone || context.settings.kind >= kFitKindCount) {
      status = NoFitEquation(&context);
    } else {
      // The flag stays set when this function returns. The next chart build therefore keeps a
      // valid solution even if the data changed, and clears the flag once the curve is done.
      status = SetFitPending(series);
      if (!status) {
        FitSettings stored{};
        // SetFitPending changed only the stored record, so its flags are read back for the kind to
        // see them in the context.
        status = ReadSettings(series, &stored);
        context.settings.flags = stored.flags;
      }
      if (!status) status = GatherFitPoints(&context);
      if (!status) status = FitKindTable.fit[context.settings.kind](&context);
    }
  }
  // 5.
  if (status) StoreNoFitEquation(series);
  DisposeFitContext(&context);
  if (overlay) EndOverlayPart();
  return status;
}

// ---- set-up ----

PWStatus SetupFitAxes(FitContext* context) {
  if (!GetChartAndAxisRecords(context->chartBlock, GetCurrentChartId()))
    return kStatusFitNotComputed;
  int16_t first = GetXYAxis(context->chartBlock, 0);
  int16_t second = GetXYAxis(context->chartBlock, 1);
  // Zero stands for no axis. It is noted before the numbers are mapped to the overlay, and the
  // mapping below skips it so that it stays zero.
  context->hasFirstValueAxis = first != 0;
  context->hasSecondValueAxis = second != 0;
  // Axis 3 supplies the horizontal record and axis 1 the vertical one, each replaced by its
  // overlay counterpart when an overlay part is being built.
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(3), &context->horizontalAxisRecord); s > 0)
    return s;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(1), &context->verticalAxisRecord); s > 0)
    return s;
  if (first) first = GetOverlayAxis(first);
  if (second) second = GetOverlayAxis(second);
  context->firstValueAxis = first;
  context->secondValueAxis = second;
  // The value axes are copied from the chart block instead of being taken as working copies, so
  // they have to be given their segment separately.
  CopyBlockAxis(context, first, &context->firstValueAxisRecord);
  CopyBlockAxis(context, second, &context->secondValueAxisRecord);
  return kStatusOK;
}

PWStatus LoadSeriesFitSettings(FitContext* context) {
  if (PWStatus s = ReadSettings(context->series, &context->settings)) return s;
  const PWStatus style = GetChartRecord(kFitCurveStyleRecord, context->series, 0,
                                        context->curveAttributes, kFitCurveStyleSize);
  if (style > 0) return style;
  if (IsSplinePair(context) && context->settings.direction != 1) {
    // The spline pair has a single direction, with x read from the first value role. The corrected
    // setting is stored as well, so the record agrees with what is drawn.
    context->settings.direction = 1;
    if (PWStatus s = WriteSettings(context->series, &context->settings)) return s;
  }
  context->independentHorizontal = IsIndependentHorizontal(context);
  // Samples kept by an earlier series must not steer this one, so each series starts by sampling
  // evenly.
  context->resampled = 0;
  return kStatusOK;
}

// Answers 1 when the fit's variable runs across the page. On XY data, direction 1 with the first
// value axis on axis 3 gives 1, and direction 0 with the same axes gives 0, since y is then the
// variable. Without XY data the categories are the variable, and they run across when the values
// stand on axis 1.
int16_t IsIndependentHorizontal(FitContext* context) {
  if (IsXY()) {
    if (context->settings.kind == kFitSpline) return (ChartFlags() & kChartFlagHorizontal) ? 0 : 1;
    const bool alongX = context->settings.direction != 0;
    const bool xHorizontal = context->firstValueAxis == GetOverlayAxis(3);
    return alongX == xHorizontal ? 1 : 0;
  }
  return context->firstValueAxis == GetOverlayAxis(1) ? 1 : 0;
}

const AxisRecord* IndependentAxisRecord(const FitContext* context) {
  return context->independentHorizontal ? &context->horizontalAxisRecord
                                        : &context->verticalAxisRecord;
}
const AxisRecord* DependentAxisRecord(const FitContext* context) {
  return context->independentHorizontal ? &context->verticalAxisRecord
                                        : &context->horizontalAxisRecord;
}

// ---- the settings bits ----

PWStatus DropStaleFitSolution(int16_t series) {
  FitSettings settings{};
  if (PWStatus s = ReadSettings(series, &settings)) return s;
  // The three conditions work together: a solution is dropped only if there is one, no pending fit
  // protects it, and the data changed. The settings are written back in either case.
  if ((settings.flags & kFitResultValid) && !(settings.flags & kFitPending) && IsChartDataChanged())
    settings.flags &= ~kFitResultValid;
  return WriteSettings(series, &settings);
}

PWStatus SetFitPending(int16_t series) {
  FitSettings settings{};
  if (PWStatus s = ReadSettings(series, &settings)) return s;
  settings.flags |= kFitPending;
  return WriteSettings(series, &settings);
}

// Reads the stored record again instead of writing the context's copy, so whatever else the fit
// stored in the settings meanwhile is kept.
PWStatus ClearFitPending(int16_t series) {
  FitSettings settings{};
  if (PWStatus s = ReadSettings(series, &settings)) return s;
  settings.flags &= ~kFitPending;
  return WriteSettings(series, &settings);
}

int16_t IsChartDataChanged() { return ChartDataChanged(GetCurrentChartId()); }

// ---- gathering ----

PWStatus GatherFitPoints(FitContext* context) {
  // 1.
  if (context->hasFirstValueAxis) {
    // A role without data is not a failure here. The loop below treats the same status as a point
    // to leave out.
    const PWStatus s = OpenDataParamForAxis(&context->firstParam, kFitRoleFirstValue,
                                            context->series, &context->firstValueAxisRecord);
    if (s > 0 && s != kStatusNotFound) return s;
    const CurrentChartState& cc = CurrentChart();
    if (!cc.dataRangeStore || !cc.rangeBlock) return kStatusChartRangeRecordMissing;
    SourceRange range{};
    if (GetFirstRange(cc.dataRangeStore, &range, cc.rangeBlock))
      return kStatusChartRangeRecordMissing;
    context->dataSheet = int16_t(range.sheetId);
  }
  // 2.
  if (context->hasSecondValueAxis) {
    const PWStatus s = OpenDataParamForAxis(&context->secondParam, kFitRoleSecondValue,
                                            context->series, &context->secondValueAxisRecord);
    if (s > 0 && s != kStatusNotFound) return s;
  }
  // 3.
  context->count = 0;
  // The extremes start far outside ordinary data, so the first point compared replaces them. They
  // are reset on each gathering because the context is reused.
  context->xMinimum = context->smallestX = context->leastPositiveX = 1e300;
  context->xMaximum = -1e300;
  context->nonPositiveX = context->nonPositiveY = false;
  // 4.
  // The spline pair runs along the rows; the user-defined kind weights each point by its row.
  const bool rows = IsSplinePair(context) || context->settings.kind == kFitCustom;
  // Point numbers are passed on as int16, so later points are left out. The counter is 32 bits
  // wide so that stepping past 32767 ends the loop instead of wrapping.
  const int32_t points = std::min<int32_t>(CurrentChart().pointCount, INT16_MAX);
  for (int32_t p = 1; p <= points; ++p) {
    const PWStatus read = ReadFitPoint(context, int16_t(p));
    // Statuses up to kStatusPointNotPlotted, and not found, cost only this point; anything else
    // ends the gathering.
    if (read > kStatusPointNotPlotted && read != kStatusNotFound) return read;
    if (read != kStatusOK) continue;
    if (PWStatus s = AddFitPoint(context, context->x, context->y)) return s;
    if (rows) {
      // Appended only after its point was added, which keeps the row list parallel to the points.
      // Rows left out leave gaps: with row 3 unplotted, the list holds 1, 2, 4.
      const double row = p;
      if (PWStatus s = AppendFillHandle(&context->pointNumbers, &row, sizeof row)) return s;
    }
  }
  // 5.
  if (IndependentAxisRecord(context)->flags & kAxisLogarithmic) {
    // The extent is kept in axis units so that sampling steps evenly on the page: 10 to 1000
    // becomes 1 to 3, and five samples then lie 0.5 apart.
    context->xMinimum = std::log10(context->xMinimum);
    context->xMaximum = std::log10(context->xMaximum);
    context->leastPositiveX = std::log10(context->leastPositiveX);
  }
  return kStatusOK;
}

// The context's x and y change only when both values were read, so a point with one half missing
// leaves no mixed pair behind.
PWStatus ReadFitPoint(FitContext* context, int16_t point) {
  context->point = point;
  auto read = [&](PlotParam* param, double* value) -> PWStatus {
    const PWStatus s = ReadPlottableValue(param, point, &context->cell);
    if (s) return s;
    *value = context->cell.v.number.value;
    return kStatusOK;
  };
  double x = 0, y = 0;
  if (IsXY()) {
    // The direction decides which role is the fit's variable: nonzero takes x from the first value
    // role, zero swaps the two.
    PlotParam* xs = context->settings.direction ? &context->firstParam : &context->secondParam;
    PlotParam* ys = context->settings.direction ? &context->secondParam : &context->firstParam;
    if (PWStatus s = read(xs, &x)) return s;
    if (PWStatus s = read(ys, &y)) return s;
  } else {
    // Without XY data the variable is the point number, counted from 1.
    x = point;
    if (PWStatus s = read(&context->firstParam, &y)) return s;
  }
  context->x = x;
  context->y = y;
  return kStatusOK;
}

// ---- sampling ----

double CurvePageSlope(FitContext* context, FitSlopeProc slope, double dependent, double independent,
                      const AxisRecord* dependentAxis, const AxisRecord* independentAxis) {
  // The mapping passes on one untyped pointer, so the adapter bundles the context with the kind's
  // slope. It lives on the stack and serves this call only.
  SlopeAdapter adapter{context, slope};
  double result = 0;
  if (PageSlope(&adapter, AdaptedSlope, dependent, independent, dependentAxis, independentAxis,
                &result))
    return 0;
  return result;
}

double SplineCoordinateRate(FitContext* context, FitSlopeProc slope, double value, double parameter,
                            const AxisRecord* axis) {
  SlopeAdapter adapter{context, slope};
  double result = 0;
  if (PageSlopeOneAxis(&adapter, AdaptedSlope, value, parameter, axis, &result)) return 0;
  return result;
}

// Evaluates the fitted function at each sample and stores the page point with its slope, or with
// two rates for the spline pair. The first value that has no finite place on its axis ends the
// sampling with a failure.
PWStatus SampleFittedCurve(FitContext* context) {
  const int16_t kind = context->settings.kind;
  const bool xy = IsXY();
  const bool spline = kind == kFitSpline;
  const AxisRecord* independent = IndependentAxisRecord(context);
  const AxisRecord* dependent = DependentAxisRecord(context);
  const AxisRecord* horizontal = &context->horizontalAxisRecord;
  const AxisRecord* vertical = &context->verticalAxisRecord;
  const bool spanData = (context->settings.flags & kFitSpanData) != 0;
  const FitEvaluateProc evaluate = FitKindTable.evaluate[kind];
  const FitSlopeProc slopeOf = FitKindTable.slope[kind];
  int32_t n = context->settings.curvePoints;
  // A spline is drawn through its own points, never past them.
  if (spline) n = std::min<int32_t>(n, xy ? DoubleCount(&context->pointNumbers) : context->count);
  // The loop indexes the stored samples by i - 1, so the count may not exceed them.
  if (context->resampled) n = std::min(n, SampleCount(&context->resampledSamples));
  // 1. One sample would divide by nothing: it stands alone at the start.
  double step = 0;
  if (!spline && n > 1) {
    // The division by n - 1 puts the last sample on the end of the span: from 0 to 10 with 11
    // samples the step is 1.
    const double span = spanData ? context->xMaximum - context->xMinimum
                                 : independent->endValue - independent->startValue;
    step = span / (n - 1);
  }
  // 2.
  double offset = 0;
  // Point numbers start at 1 but the category axis places them lower: with 0.5, point 1 sits half
  // a category in, and with 1.0 it sits on the axis position 0. The offset turns an axis position
  // into a point number before evaluation and is taken off again before mapping.
  if (!xy) offset = (independent->flags & kAxisCategoriesOnTicks) ? 1.0 : 0.5;
  const bool logIndependent = (independent->flags & kAxisLogarithmic) != 0;
  // 3.
  for (int32_t i = 1; i <= n; ++i) {
    FitSample sample{};
    double x = 0, y = 0;
    // 1.
    if (spline && xy) {
      // The spline pair is evaluated at a row number. The call replaces x with the coordinate,
      // which is why the row is read again as t below.
      x = Doubles(&context->pointNumbers)[i - 1];
    } else if (spline) {
      x = Doubles(&context->xValues)[i - 1];
    } else {
      if (context->resampled) {
        const FitSample& r = Samples(&context->resampledSamples)[i - 1];
        // The stored values were drawn with the category offset taken off: it goes back on.
        x = (context->independentHorizontal ? r.horizontalValue : r.verticalValue) + offset;
      } else if (spanData) {
        x = (i - 1) * step + context->xMinimum;
      } else {
        x = (i - 1) * step + independent->startValue + offset;
      }
      // The steps and the stored samples are in log units, while the kinds work on plain values: 2
      // becomes 100 here, and AxisCoordinate takes it back to 2.
      if (logIndependent) x = std::pow(10.0, x);
    }
    // 2.
    evaluate(context, &x, &y, int16_t(i));
    if (spline && xy) {
      // 3.
      const double t = Doubles(&context->pointNumbers)[i - 1];
      if (!(ChartFlags() & kChartFlagHorizontal)) {
        // splinePart tells the kind's slope which function to differentiate, 0 for y and 1 for x,
        // so it has to be set before each rate is formed.
        context->splinePart = 0;
        sample.yRate = SplineCoordinateRate(context, slopeOf, y, t, vertical);
        context->splinePart = 1;
        sample.xRate = SplineCoordinateRate(context, slopeOf, x, t, horizontal);
      } else {
        context->splinePart = 1;
        sample.xRate = SplineCoordinateRate(context, slopeOf, x, t, vertical);
        context->splinePart = 0;
        sample.yRate = SplineCoordinateRate(context, slopeOf, y, t, horizontal);
      }
      // Back to 0 so that the next sample does not start with the part left over from this one.
      context->splinePart = 0;
      const bool xHorizontal = context->independentHorizontal != 0;
      // Follows the same choice as the rates above, since for a spline independentHorizontal is
      // the opposite of the horizontal flag. Only the page point and the rates are kept here; the
      // sample's axis values stay zero.
      double hv = xHorizontal ? x : y, vv = xHorizontal ? y : x;
      if (PWStatus s = AxisCoordinate(&hv, horizontal, &sample.point.h)) return s;
      if (PWStatus s = AxisCoordinate(&vv, vertical, &sample.point.v)) return s;
    } else if (context->independentHorizontal) {
      // 4.
      sample.pageSlope = CurvePageSlope(context, slopeOf, y, x, dependent, independent);
      // Only now, because the slope above needs x as a point number. With an offset of 0.5, point
      // 3 is placed at 2.5.
      x -= offset;
      if (PWStatus s = AxisCoordinate(&x, horizontal, &sample.point.h)) return s;
      if (PWStatus s = AxisCoordinate(&y, vertical, &sample.point.v)) return s;
      // Stored after the mapping, so these are axis units without the offset, the form in which
      // the resampled branch above reads them.
      sample.horizontalValue = x;
      sample.verticalValue = y;
    } else {
      // 5.
      sample.pageSlope = CurvePageSlope(context, slopeOf, y, x, dependent, independent);
      // Same order as in the other branch with the axes exchanged: the variable goes up the page
      // and the function's value across it.
      x -= offset;
      if (PWStatus s = AxisCoordinate(&y, horizontal, &sample.point.h)) return s;
      if (PWStatus s = AxisCoordinate(&x, vertical, &sample.point.v)) return s;
      sample.horizontalValue = y;
      sample.verticalValue = x;
    }
    // 6.
    if (PWStatus s = AppendFillHandle(&context->samples, &sample, sizeof sample)) return s;
  }
  return kStatusOK;
}

// ---- the curve ----

PWStatus MakeCurvePointList(FitContext* context) {
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusChartNoBlock;
  context->pointList = uint32_t(offset);
  const int32_t n = SampleCount(&context->samples);
  const int32_t pairs = FillHandleBytes(&context->controlPairs) / int32_t(sizeof(CurveControlPair));
  PWStatus status = kStatusOK;
  for (int32_t i = 0; i < n && !status; ++i) {
    // Read afresh for each sample: adding points grows the pool, and other blocks may move.
    const FitSample sample = Samples(&context->samples)[i];
    const CurveControlPair* c =
        reinterpret_cast<const CurveControlPair*>(*context->controlPairs.handle +
                                                  context->controlPairs.head);
    // Pair i joins sample i to sample i + 1. With three samples and two pairs, the middle one
    // takes its incoming point from pair 0 and its outgoing point from pair 1.
    const LPoint in = i == 0 || i - 1 >= pairs ? sample.point : c[i - 1].second;
    // The outer ends have no neighbour and repeat the sample itself, as does a sample whose pair
    // is absent. Each sample thus adds three points, nine for three samples.
    const LPoint out = i == n - 1 || i >= pairs ? sample.point : c[i].first;
    for (const LPoint& p : {in, sample.point, out})
      if (AddPointToList(p) != 0) {
        status = kStatusOutOfMemory;
        break;
      }
  }
  // The list is closed after a failed append too, so that it is not left open in the pool. An
  // empty list means that there is no curve to draw.
  const uint16_t count = ClosePointList();
  if (status) return status;
  return count == 0 ? kStatusFitNotComputed : kStatusOK;
}

PWStatus MakeCurveObject(FitContext* context) {
  Handle list = CurrentChart().objectList;
  // 1. and 2.
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartCurve), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartCurve, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  std::memcpy(ObjectRecordAt(list, index)->attributes, context->curveAttributes,
              sizeof(ObjectRecord::attributes));
  // The object needs its points before the bounds can be computed from them.
  LinkPointListObject(list, index, int32_t(context->pointList), kFitCurveObjectFlags);
  // 3.
  ComputePointListBounds(list, index);
  if (PWStatus s = SetElementInfo(index, kFitCurveStyleRecord, context->series, 0)) return s;
  // 4.
  ObjectRecord* object = ObjectRecordAt(list, index);
  const AxisRecord& h = context->horizontalAxisRecord;
  const AxisRecord& v = context->verticalAxisRecord;
  // On a broken axis the bounds take the whole extent of the current segment in place of the
  // curve's own. The start and end values are those set for this pass by SetupAxisSegment.
  if (h.breakCount > 0) {
    object->bounds.left = ValueToCoordinate(h.startValue, &h);
    object->bounds.right = ValueToCoordinate(h.endValue, &h);
  }
  if (v.breakCount > 0) {
    object->bounds.bottom = ValueToCoordinate(v.startValue, &v);
    object->bounds.top = ValueToCoordinate(v.endValue, &v);
  }
  // An axis may run backwards, which puts its start to the right of or above its end. The edges
  // are put in order before the geometry copies them.
  NormalizeLRect(&object->bounds);
  object->geometry = object->bounds;
  return kStatusOK;
}

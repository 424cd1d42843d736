#pragma once
// The fitted curves of the series of a line, step, sphere or scatter-family chart: the step that
// fits every series and draws its curve as one Bezier object over the series, once for every
// pair of axis-break segments, and the fit without drawing that the curve-fit dialog asks for.
// Around the fit kinds: gathering the points, sampling the fitted function into page points and
// the curve object; the smoothing of the samples is in fit_smoothing.h.
#include <cstdint>

#include "chart/curve_fit.h"
#include "core/status.h"

// Object flags of a fitted curve, besides its point-pool link.
inline constexpr uint32_t kFitCurveObjectFlags = 0x200000;
inline constexpr int16_t kFitRoleFirstValue = 0x1000;
inline constexpr int16_t kFitRoleSecondValue = 0x1300;

// Script step 13: the curves of every series of the part being built.
PWStatus MakeCurveFits();
// The fit of one series, its parameters and equation text, without drawing; switches to the
// overlay part for an overlay series and back.
PWStatus ComputeSeriesFit(int16_t series);

// The curves of every series in the current pair of segments.
PWStatus MakeSeriesCurves(FitContext* context);
// The chart block and the axis records of the fit; 4024 when the block cannot be had.
PWStatus SetupFitAxes(FitContext* context);
// Records -100 and -105 of the context's series, and which way the fit's variable runs.
PWStatus LoadSeriesFitSettings(FitContext* context);
int16_t IsIndependentHorizontal(FitContext* context);
// The independent and dependent axis records of the context.
const AxisRecord* IndependentAxisRecord(const FitContext* context);
const AxisRecord* DependentAxisRecord(const FitContext* context);

// A stored solution is no longer reused once the data changed, unless a dialog fit is pending.
PWStatus DropStaleFitSolution(int16_t series);
PWStatus SetFitPending(int16_t series);
PWStatus ClearFitPending(int16_t series);
// The data-changed bit of the current chart's range list head.
int16_t IsChartDataChanged();

PWStatus GatherFitPoints(FitContext* context);
// 0 with the point in the context's x and y; 1 when it is left out; else a failure.
PWStatus ReadFitPoint(FitContext* context, int16_t point);
PWStatus SampleFittedCurve(FitContext* context);
// Three points a sample: the incoming control point, the sample, the outgoing control point.
PWStatus MakeCurvePointList(FitContext* context);
PWStatus MakeCurveObject(FitContext* context);

// The page slope of the curve at the independent value: the dependent axis' page rate over the
// independent one's, times the kind's derivative; 0 when it cannot be formed.
double CurvePageSlope(FitContext* context, FitSlopeProc slope, double dependent, double independent,
                      const AxisRecord* dependentAxis, const AxisRecord* independentAxis);
// The page rate of one spline coordinate along its axis per unit of the spline parameter; 0 when
// it cannot be formed.
double SplineCoordinateRate(FitContext* context, FitSlopeProc slope, double value, double parameter,
                            const AxisRecord* axis);

#pragma once
// The smoothing of a fitted curve: its samples spread out again at equal arc length when the
// curve bends sharply between neighbours, and the two Bezier control points of every segment
// from the samples' page slopes, or from the spline's parameter rates for a spline through XY
// points.
#include <cstdint>

#include "chart/curve_fit.h"
#include "core/status.h"

// A neighbour's slope below this fraction or above its inverse calls for resampling.
inline constexpr double kFitBendRatioLow = 0.2;
inline constexpr double kFitBendRatioHigh = 5.0;
// A middle leg steeper than this is laid flat.
inline constexpr double kFitSteepLeg = 200.0;
inline constexpr PWStatus kStatusFitNoArcLengths = 8;

// The bend test and, once at most, the resampling and the second sampling pass.
PWStatus CheckCurveBends(FitContext* context);
// Fills the resampled list, marks the context resampled and empties the samples.
PWStatus ResampleByArcLength(FitContext* context);
// One control pair for each of the segments between the samples.
PWStatus MakeBezierControls(FitContext* context);
// The pair of the segment from the previous sample to this one.
void ComputeControlPoints(const FitContext* context, const FitSample* current,
                          const FitSample* previous, LPoint* first, LPoint* second);

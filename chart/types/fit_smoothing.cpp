/*
 * Smooths a fitted curve held as samples in a FitContext and turns it into Bezier control points.
 * CheckCurveBends compares the slopes of neighbouring samples; at the first sharp change
 * ResampleByArcLength spreads positions evenly along the curve into resampledSamples and empties
 * samples, and SampleFittedCurve runs again. MakeBezierControls then passes each pair of
 * neighbours to ComputeControlPoints and collects the results in controlPairs.
 */
#include "chart/types/fit_smoothing.h"

#include <cmath>
#include <vector>

#include "chart/current_chart.h"
#include "chart/engine/engine_helpers.h"
#include "chart/types/series_curve_fits.h"
#include "platform/bytes.h"

namespace {

int32_t SampleCount(const FillHandleControl* list) {
  return FillHandleBytes(list) / int32_t(sizeof(FitSample));
}
// Returns a copy, so a sample stays valid while lists are appended to. The index is not checked.
FitSample SampleAt(const FillHandleControl* list, int32_t i) {
  return reinterpret_cast<const FitSample*>(*list->handle + list->head)[i];
}

bool IsSplinePair(const FitContext* context) {
  return context->settings.kind == kFitSpline &&
         (pwbytes::GetU32LE(CurrentChart().record1 + 4) & kChartFlagXYData) != 0;
}

// The sample's coordinates along the independent (x) and the dependent (y) axis.
void Along(const FitContext* context, const FitSample* s, double* x, double* y) {
  if (context->independentHorizontal) {
    *x = s->point.h;
    *y = s->point.v;
  } else {
    *x = s->point.v;
    *y = s->point.h;
  }
}

// LPoint takes v first, so a horizontal x goes into the second place.
LPoint ToPoint(const FitContext* context, int32_t x, int32_t y) {
  return context->independentHorizontal ? LPoint{y, x} : LPoint{x, y};
}

}  // namespace

PWStatus CheckCurveBends(FitContext* context) {
  const int32_t n = SampleCount(&context->samples);
  for (int32_t i = 1; i < n; ++i) {
    // 1.
    const double ratio = std::fabs(SampleAt(&context->samples, i).pageSlope /
                                   SampleAt(&context->samples, i - 1).pageSlope);
    // 2. Not a number (two flat neighbours) counts as no bend.
    if (ratio < kFitBendRatioLow || ratio > kFitBendRatioHigh) {
      // Resampling leaves samples empty, so the curve has to be sampled again before anything
      // reads them.
      if (PWStatus s = ResampleByArcLength(context)) return s;
      return SampleFittedCurve(context);
    }
  }
  // 3.
  return kStatusOK;
}

PWStatus ResampleByArcLength(FitContext* context) {
  const int32_t n = SampleCount(&context->samples);
  if (n < 1) return kStatusOK;
  // 1.
  std::vector<double> length;
  try {
    length.assign(size_t(n), 0.0);
  } catch (const std::bad_alloc&) {
    return kStatusFitNoArcLengths;
  }
  for (int32_t i = 1; i < n; ++i) {
    const FitSample a = SampleAt(&context->samples, i - 1), b = SampleAt(&context->samples, i);
    const double dh = b.horizontalValue - a.horizontalValue;
    const double dv = b.verticalValue - a.verticalValue;
    length[size_t(i)] = length[size_t(i - 1)] + std::sqrt(dh * dh + dv * dv);
  }
  // 2.
  PWStatus status = ResetFillHandle(&context->resampledSamples);
  const FitSample first = SampleAt(&context->samples, 0);
  if (!status) status = AppendFillHandle(&context->resampledSamples, &first, sizeof first);
  // 3.
  const double step = n > 1 ? length[size_t(n - 1)] / (n - 1) : 0;
  double target = step;
  int32_t start = 1;
  // 4.
  for (int32_t k = 1; k < n && !status; ++k, target += step) {
    for (int32_t j = start; j < n; ++j) {
      if (length[size_t(j)] < target) continue;
      const double f = (target - length[size_t(j - 1)]) / (length[size_t(j)] - length[size_t(j - 1)]);
      const FitSample a = SampleAt(&context->samples, j - 1), b = SampleAt(&context->samples, j);
      // Only the two values are interpolated. The other fields are those of the first sample and
      // do not describe the new position.
      FitSample c = first;
      c.horizontalValue = a.horizontalValue + f * (b.horizontalValue - a.horizontalValue);
      c.verticalValue = a.verticalValue + f * (b.verticalValue - a.verticalValue);
      status = AppendFillHandle(&context->resampledSamples, &c, sizeof c);
      // Targets do not decrease, so the search resumes near the interval just found; it stays at 1
      // or above because interval j reads sample j - 1.
      start = j - 1 < 1 ? 1 : j - 1;
      break;
    }
  }
  // 5.
  if (!status) {
    // Appended outright, since rounding may put the last target beyond the total length, where the
    // search finds nothing.
    const FitSample last = SampleAt(&context->samples, n - 1);
    status = AppendFillHandle(&context->resampledSamples, &last, sizeof last);
  }
  if (status) return status;
  context->resampled = 1;
  // Emptied only after success; on a failure the old samples are still there.
  return ResetFillHandle(&context->samples);
}

// Makes n - 1 pairs from n samples and none from fewer than two. They are added to whatever
// controlPairs already holds.
PWStatus MakeBezierControls(FitContext* context) {
  const int32_t n = SampleCount(&context->samples);
  for (int32_t i = 1; i < n; ++i) {
    const FitSample previous = SampleAt(&context->samples, i - 1);
    const FitSample current = SampleAt(&context->samples, i);
    CurveControlPair pair{};
    ComputeControlPoints(context, &current, &previous, &pair.first, &pair.second);
    if (PWStatus s = AppendFillHandle(&context->controlPairs, &pair, sizeof pair)) return s;
  }
  return kStatusOK;
}

void ComputeControlPoints(const FitContext* context, const FitSample* current,
                          const FitSample* previous, LPoint* first, LPoint* second) {
  double x0, y0, x1, y1;
  Along(context, previous, &x0, &y0);
  Along(context, current, &x1, &y1);
  double c1x, c1y, c2x, c2y;
  if (IsSplinePair(context)) {
    // 1.
    c1x = x0 + previous->xRate / 3;
    c1y = y0 + previous->yRate / 3;
    c2x = x1 - current->xRate / 3;
    c2y = y1 - current->yRate / 3;
  } else {
    // 2.
    const double m0 = previous->pageSlope, m1 = current->pageSlope;
    const double dx = x1 - x0;
    const bool finite0 = std::isfinite(m0), finite1 = std::isfinite(m1);
    if (finite0 && finite1) {
      c1x = (2 * x0 + x1) / 3;
      c1y = y0 + m0 * dx / 3;
      c2x = (x0 + 2 * x1) / 3;
      // Works out to y1 - m1 * dx / 3. From (0, 0) to (30, 30) with both slopes 0, b is 90 and the
      // control points are (10, 0) and (20, 30).
      const double b = 3 * (y1 - y0) - (2 * m0 + m1) * dx;
      c2y = y0 + (2 * m0 * dx + b) / 3;
      // A middle leg standing almost upright is laid along the page horizontal.
      int32_t t1x = TruncToInt32(c1x), t1y = TruncToInt32(c1y);
      int32_t t2x = TruncToInt32(c2x), t2y = TruncToInt32(c2y);
      // Equal positions would divide by 0, so they are given a value just past the threshold.
      const double steepness =
          t1x == t2x ? kFitSteepLeg + 1 : std::fabs(double(t2y - t1y) / double(t2x - t1x));
      if (steepness > kFitSteepLeg) {
        if (context->independentHorizontal) {
          if (y1 < y0) t1y = t2y; else t2y = t1y;
        } else {
          if (x1 < x0) t1x = t2x; else t2x = t1x;
        }
      }
      *first = ToPoint(context, t1x, t1y);
      *second = ToPoint(context, t2x, t2y);
      return;
    }
    if (!finite0 && finite1) {
      c1x = x0;
      c1y = (2 * y0 + y1) / 3;
      // Follows the finite slope back over a third of the height: with x1 = 30, y from 0 to 30 and
      // m1 = 2 the second control point is (25, 20).
      c2x = x1 - (y1 - y0) / (3 * m1);
      c2y = (y0 + 2 * y1) / 3;
    } else if (finite0) {
      c1x = x0 + (y1 - y0) / (3 * m0);
      c1y = (2 * y0 + y1) / 3;
      c2x = x1;
      c2y = (y0 + 2 * y1) / 3;
    } else {
      // Upright at both ends: the thirds of the chord.
      c1x = (2 * x0 + x1) / 3;
      c1y = (2 * y0 + y1) / 3;
      c2x = (x0 + 2 * x1) / 3;
      c2y = (y0 + 2 * y1) / 3;
    }
  }
  // 3.
  *first = ToPoint(context, TruncToInt32(c1x), TruncToInt32(c1y));
  *second = ToPoint(context, TruncToInt32(c2x), TruncToInt32(c2y));
}

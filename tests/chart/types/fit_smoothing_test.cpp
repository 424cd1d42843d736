// The smoothing of fitted curves: when the samples are spread out again by arc length, and the
// Bezier control points of a segment by its end slopes.
#include "chart/types/fit_smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "chart/types/series_curve_fits.h"
#include "tests/chart/types/series_fit_fixture.h"

namespace {

using pwtest::FitSetup;

constexpr double kInf = std::numeric_limits<double>::infinity();

class FitSmoothing : public pwtest::SeriesFitTest {
 protected:
  void TearDown() override {
    DisposeFitContext(&context_);
    SeriesFitTest::TearDown();
  }
  // Series 1 fitted and sampled once, as the curve step does before the bend test.
  void Sample(const FitSetup& setup) {
    MakeChart();
    Fit(1, setup);
    ASSERT_EQ(ScaleAxes(), kStatusOK);
    ASSERT_EQ(NewFitContext(&context_, 1), kStatusOK);
    ASSERT_EQ(SetupFitAxes(&context_), kStatusOK);
    ASSERT_EQ(LoadSeriesFitSettings(&context_), kStatusOK);
    ASSERT_EQ(GatherFitPoints(&context_), kStatusOK);
    ASSERT_EQ(FitKindTable.fit[setup.kind](&context_), kStatusOK);
    ASSERT_EQ(SampleFittedCurve(&context_), kStatusOK);
  }
  std::vector<FitSample> Samples() {
    const FitSample* at = reinterpret_cast<const FitSample*>(*context_.samples.handle + context_.samples.head);
    return std::vector<FitSample>(at, at + FillHandleBytes(&context_.samples) / int32_t(sizeof(FitSample)));
  }

  FitContext context_;
};

TEST_F(FitSmoothing, AStraightLineIsNeverResampled) {
  Sample({.kind = kFitLinear});
  const std::vector<FitSample> before = Samples();
  ASSERT_EQ(CheckCurveBends(&context_), kStatusOK);
  EXPECT_EQ(context_.resampled, 0);
  const std::vector<FitSample> after = Samples();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].point.v, before[i].point.v) << i;
    EXPECT_EQ(after[i].pageSlope, before[0].pageSlope) << "one slope everywhere";
  }
  // The slope is that of the line on the page: -5120 / 25600 page units a unit of m.
  EXPECT_DOUBLE_EQ(before[0].pageSlope, -0.5 * 5120 / 25600);
}

TEST_F(FitSmoothing, AParabolaWithItsVertexInsideIsResampledOnceEvenlyInAxisUnits) {
  // 1, 1, 2 is y = x²/2 - 3x/2 + 2, flat at x = 1.5: the slope there changes by more than 5 times.
  Sample({.kind = kFitPolynomial, .order = 2});
  const std::vector<FitSample> before = Samples();
  ASSERT_EQ(before.size(), 25u);
  ASSERT_EQ(CheckCurveBends(&context_), kStatusOK);
  EXPECT_EQ(context_.resampled, 1);
  const std::vector<FitSample> after = Samples();
  ASSERT_EQ(after.size(), 25u) << "the second pass takes the first n of the resampled list";
  EXPECT_EQ(after.front().point.h, before.front().point.h);
  EXPECT_EQ(after.front().point.v, before.front().point.v);
  EXPECT_NEAR(after.back().point.h, before.back().point.h, 1);
  EXPECT_NEAR(after.back().point.v, before.back().point.v, 1);
  std::vector<double> steps;
  for (size_t i = 1; i < after.size(); ++i)
    steps.push_back(std::hypot(after[i].horizontalValue - after[i - 1].horizontalValue,
                               after[i].verticalValue - after[i - 1].verticalValue));
  for (double s : steps) EXPECT_NEAR(s, steps[0], 0.01 * steps[0]);
  // Even in arc length is uneven along x where the curve is steeper.
  EXPECT_GT(after[1].horizontalValue - after[0].horizontalValue,
            after[24].horizontalValue - after[23].horizontalValue);
}

TEST_F(FitSmoothing, ABendOnlyResamplesThroughTheWholeStep) {
  MakeChart();
  Fit(1, {.kind = kFitPolynomial, .order = 2});
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(MakeCurveFits(), kStatusOK);
  const std::vector<std::string> curves = pwtest::KeyedDumpLines(harness().objectList(), kFitCurveStyleRecord);
  ASSERT_EQ(curves.size(), 1u);
  const std::vector<LPoint> points = pwtest::PointsOf(curves[0]);
  ASSERT_EQ(points.size(), 75u);
  // First and last samples where the data begin and end, half a category to the left.
  EXPECT_EQ(points[1].h, 12800);
  EXPECT_NEAR(points[1].v, 51200 - 5120, 1);
  EXPECT_NEAR(points[73].h, 64000, 1);
  EXPECT_NEAR(points[73].v, 51200 - 2 * 5120, 1);
}

TEST(FitControlPoints, BySlopesAtTheEnds) {
  // {what, independent horizontal, (x0, y0, m0), (x1, y1, m1), first, second}; x along the
  // independent axis, y along the dependent one, points written (v, h).
  struct Row {
    const char* what;
    int16_t horizontal;
    double x0, y0, m0, x1, y1, m1;
    LPoint first, second;
  };
  const Row rows[] = {
      {"Hermite thirds", 1, 0, 0, 1, 300, 300, 1, {100, 100}, {200, 200}},
      {"Hermite, two slopes", 1, 0, 0, 0, 300, 300, 2, {0, 100}, {100, 200}},
      {"steep middle leg rising is laid flat", 1, 0, 0, 0, 3, 3000, 0, {0, 1}, {0, 2}},
      {"steep middle leg falling is laid flat", 1, 0, 3000, 0, 3, 0, 0, {0, 1}, {0, 2}},
      {"vertical at the start", 1, 0, 0, kInf, 300, 300, 1, {100, 0}, {200, 200}},
      {"vertical at the end", 1, 0, 0, 1, 300, 300, -kInf, {100, 100}, {200, 300}},
      {"vertical at both ends: the chord's thirds", 1, 0, 0, kInf, 300, 600, NAN, {200, 100}, {400, 200}},
      {"independent vertical", 0, 0, 0, 1, 300, 600, 1, {100, 100}, {200, 500}},
      {"independent vertical, steep leg laid flat", 0, 0, 0, 0, 3, 3000, 0, {1, 0}, {1, 3000}},
  };
  for (const Row& r : rows) {
    FitContext context;
    context.settings.kind = kFitPolynomial;
    context.independentHorizontal = r.horizontal;
    auto sample = [&](double x, double y, double m) {
      FitSample s{};
      s.point = r.horizontal ? LPoint{int32_t(y), int32_t(x)} : LPoint{int32_t(x), int32_t(y)};
      s.pageSlope = m;
      return s;
    };
    const FitSample previous = sample(r.x0, r.y0, r.m0), current = sample(r.x1, r.y1, r.m1);
    LPoint first{-1, -1}, second{-1, -1};
    ComputeControlPoints(&context, &current, &previous, &first, &second);
    EXPECT_EQ(first.v, r.first.v) << r.what;
    EXPECT_EQ(first.h, r.first.h) << r.what;
    EXPECT_EQ(second.v, r.second.v) << r.what;
    EXPECT_EQ(second.h, r.second.h) << r.what;
  }
}

}  // namespace

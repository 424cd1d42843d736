// The series curve-fit step on the line-chart harness: the equation texts and parameters of the
// line kinds, the curve object and its samples on the page, the data the kinds refuse, failing
// kinds, broken axes, the pending and reuse bits, and the fit the dialog computes ahead.
#include "chart/types/series_curve_fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "core/intl.h"
#include "core/intl_data_mgr.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "objects/doc_chart_list.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/locale/locale.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/chart/types/series_fit_fixture.h"
#include "tests/fakes/model/recording_canvas.h"
#include "text/formats/display_formats.h"

namespace {

using pwfake::RecordBytes;
using pwtest::AxisBytes;
using pwtest::BreakBytes;
using pwtest::FitSetup;
using pwtest::PointsOf;

using SeriesCurveFits = pwtest::SeriesFitTest;

TEST_F(SeriesCurveFits, ALinearFitOfTheFirstSeries) {
  MakeChart();
  Fit(1, {});
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Equation(1), "f(x) = 5.0000000000E-1*x + 3.3333333333E-1\rR^2 = 7.5000000000E-1");
  EXPECT_EQ(Equation(2), "<none>") << "a series without a fit is left alone";
  const std::vector<std::string> curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].rfind("kind=26 key=(-105,1,0) flags=0x00202000", 0), 0u) << curves[0];
  const std::vector<LPoint> points = PointsOf(curves[0]);
  ASSERT_EQ(points.size(), 75u);
  // Sampled at x = 1 .. 3, half a category to the left of the points.
  EXPECT_EQ(points[1].v, 46933);
  EXPECT_EQ(points[1].h, 12800);
  EXPECT_EQ(points[73].h, 64000);
  // A straight line's control points lie on it: no sample is drawn as an S.
  for (size_t i = 0; i < points.size(); ++i) {
    const double category = points[i].h / 25600.0 + 0.5;
    EXPECT_NEAR(points[i].v, PageV(0.5 * category + 1.0 / 3), 2.5) << i;
  }
  EXPECT_NE(points[0].h, points[2].h) << "the outgoing control point leaves the sample";
  EXPECT_EQ(Stored(1).flags & kFitPending, 0u);
}

TEST_F(SeriesCurveFits, LineKindsTextsAndParameters) {
  // {kind, intercept, series, direction, text}
  struct Row {
    int16_t kind;
    int32_t intercept;
    int16_t series;
    int16_t direction;
    const char* text;
  };
  const Row rows[] = {
      {kFitLinear, -1, 1, 1, "f(x) = 5.0000000000E-1*x + 3.3333333333E-1\rR^2 = 7.5000000000E-1"},
      // Through the origin: m = Σxy / Σx² = 9 / 14, the intercept 0, R² measured against Σy².
      {kFitLinear, 0, 1, 1, "f(x) = 6.4285714286E-1*x + 0.0000000000E+0\rR^2 = 9.6428571429E-1"},
      {kFitLinear, -1, 1, 0, "f(y) = 5.0000000000E-1*y + 3.3333333333E-1\rR^2 = 7.5000000000E-1"},
      {kFitLogarithmic, -1, 2, 1, "f(x) = 6.5687047399E-1*ln(x) + 2.6076820361E+0\rR^2 = 1.3316902887E-1"},
      {kFitLogarithmic, -1, 2, 0, "f(y) = 6.5687047399E-1*ln(y) + 2.6076820361E+0\rR^2 = 1.3316902887E-1"},
  };
  for (const Row& r : rows) {
    MakeChart();
    Fit(r.series, {.kind = r.kind, .direction = r.direction, .intercept = r.intercept});
    ASSERT_EQ(Build(), kStatusOK) << r.text;
    EXPECT_EQ(Equation(r.series), r.text);
    EXPECT_EQ(Curves().size(), 1u) << r.text;
  }
}

TEST_F(SeriesCurveFits, TheParameterBlockOfTheLineKinds) {
  // {kind, points, m, b, R²}: the residual variance is never computed and stays 0.
  struct Row {
    int16_t kind;
    std::vector<double> x, y;
    double m, b, r2;
  };
  const Row rows[] = {
      {kFitLinear, {1, 2, 3}, {1, 1, 2}, 0.5, 1.0 / 3, 0.75},
      {kFitLogarithmic, {1, 2, 3}, {3, 2, 4}, 0.6568704740, 2.607682036, 0.1331690289},
  };
  for (const Row& r : rows) {
    MakeChart();
    FitContext c;
    ASSERT_EQ(NewFitContext(&c, 1), kStatusOK);
    c.settings.kind = r.kind;
    c.settings.direction = 1;
    c.settings.termMask = kFitAllTerms;
    for (size_t i = 0; i < r.x.size(); ++i) ASSERT_EQ(AddFitPoint(&c, r.x[i], r.y[i]), kStatusOK);
    ASSERT_EQ(FitKindTable.fit[r.kind](&c), kStatusOK);
    ASSERT_EQ(SeriesFitRecordSize(&c), kLineFitBlockSize);
    double block[4];
    std::memcpy(block, GetSeriesFitRecord(&c), sizeof block);
    EXPECT_NEAR(block[0], r.m, 1e-9) << r.kind;
    EXPECT_NEAR(block[1], r.b, 1e-9) << r.kind;
    EXPECT_EQ(block[2], 0.0) << r.kind;
    EXPECT_NEAR(block[3], r.r2, 1e-9) << r.kind;
    // The slope answers of the kinds: 1 for the line, 0 for the logarithm except at x = 0, where
    // it gives m rather than a division by zero.
    double s = NAN;
    EXPECT_EQ(FitKindTable.slope[r.kind](&c, 2, &s), r.kind == kFitLinear ? 1 : 0);
    EXPECT_EQ(s, r.kind == kFitLinear ? block[0] : block[0] / 2);
    if (r.kind == kFitLogarithmic) {
      EXPECT_EQ(FitKindTable.slope[r.kind](&c, 0, &s), 1);
      EXPECT_EQ(s, block[0]);
    }
    DisposeFitContext(&c);
  }
}

TEST_F(SeriesCurveFits, AnXOfZeroGivesTheMessageAndNoCurveWhileTheNextSeriesIsFitted) {
  MakeXY({{0, 1, 2}, {1, 2, 4}}, {{1, 2, 3}, {3, 2, 4}});
  Fit(1, {.kind = kFitLogarithmic});
  Fit(2, {.kind = kFitLogarithmic});
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Equation(1), Ansi("ゼロまたは負の値のxは、対数曲線のあてはめには使えません。"));
  const std::vector<std::string> curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_NE(curves[0].find("key=(-105,2,0)"), std::string::npos);
  EXPECT_EQ(Equation(2).rfind("f(x) = ", 0), 0u);
  // On an XY chart nothing is shifted: the curve runs from x = 1 to x = 4 of axis 3 (0 to 10).
  const std::vector<LPoint> points = PointsOf(curves[0]);
  ASSERT_EQ(points.size(), 75u);
  EXPECT_EQ(points[1].h, 7680);
  EXPECT_EQ(points[73].h, 30720);
}

TEST_F(SeriesCurveFits, WithoutAnyFitNothingIsMade) {
  MakeChart();
  Fit(1, {.kind = kFitNone});
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_TRUE(Curves().empty());
  EXPECT_EQ(Equation(1), "<none>") << "no context, no series visited";
}

TEST_F(SeriesCurveFits, AFailingKindLeavesNoEquationAndStopsTheStep) {
  MakeChart();
  // An order beyond the polynomial's limit cannot be fitted.
  Fit(1, {.kind = kFitPolynomial, .order = 11});
  Fit(2, {});
  Put(kFitEquationRecord, 1, RecordBytes(8).Bytes(0, "old\0", 4));
  ASSERT_EQ(Build(), kStatusFitNotComputed);
  EXPECT_EQ(Equation(1), "REPLACE_NONE");
  EXPECT_TRUE(Curves().empty());
}

TEST_F(SeriesCurveFits, TheCurveSpansTheDataOrTheWholeAxis) {
  // {span flag, categories on the ticks, first and last horizontal sample}
  struct Row {
    uint32_t flags;
    uint32_t axisFlags;
    int32_t first, last;
  };
  const Row rows[] = {
      {kFitSpanData, 0, 12800, 64000},
      {0, 0, 0, 76800},
      // On the ticks the points stand one category to the right of their value.
      {kFitSpanData, kAxisCategoriesOnTicks, 0, 51200},
  };
  for (const Row& r : rows) {
    MakeChart();
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 3, .step = 1, .flags = r.axisFlags}));
    Fit(1, {.flags = r.flags});
    ASSERT_EQ(Build(), kStatusOK);
    const std::vector<std::string> curves = Curves();
    ASSERT_EQ(curves.size(), 1u);
    const std::vector<LPoint> points = PointsOf(curves[0]);
    ASSERT_EQ(points.size(), 75u);
    EXPECT_EQ(points[1].h, r.first) << r.flags << " " << r.axisFlags;
    EXPECT_EQ(points[73].h, r.last) << r.flags << " " << r.axisFlags;
  }
}

TEST_F(SeriesCurveFits, BrokenAxesGiveOneCurveASegmentPair) {
  MakeChart();
  Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue, .breaks = 1}));
  Put(kAxisBreakRecordId, 1, BreakBytes({.lower = 4, .upper = 6, .position = 0.5, .gap = 1024}));
  Fit(1, {});
  Fit(2, {});
  EXPECT_EQ(ScaleAxes(), kStatusOK);
  const uint32_t before = CurrentChartFlagsWord();
  ASSERT_EQ(MakeCurveFits(), kStatusOK);
  EXPECT_EQ(CurrentChartFlagsWord(), before) << "the forced clip flag goes back";
  const std::vector<std::string> curves = Curves();
  ASSERT_EQ(curves.size(), 4u);
  EXPECT_NE(curves[0].find("key=(-105,1,0)"), std::string::npos);
  EXPECT_NE(curves[1].find("key=(-105,2,0)"), std::string::npos);
  EXPECT_NE(curves[2].find("key=(-105,1,0)"), std::string::npos);
  // Each is bounded by its own segment of the vertical axis.
  EXPECT_NE(curves[0].substr(0, curves[0].find("points")), curves[2].substr(0, curves[2].find("points")));
}

TEST_F(SeriesCurveFits, TheReuseBitGoesOnlyWhenTheDataChangedAndNoDialogFitIsPending) {
  // {flags before, data changed, flags after}
  struct Row {
    uint32_t before;
    bool changed;
    uint32_t after;
  };
  const Row rows[] = {
      {kFitResultValid, true, 0},
      {kFitResultValid, false, kFitResultValid},
      {kFitResultValid | kFitPending, true, kFitResultValid | kFitPending},
      {kFitDefinitionUnchanged, true, kFitDefinitionUnchanged},
  };
  for (const Row& r : rows) {
    MakeChart();
    Fit(1, {.flags = r.before});
    SetDataChanged(r.changed);
    ASSERT_EQ(IsChartDataChanged(), r.changed ? 1 : 0);
    ASSERT_EQ(DropStaleFitSolution(1), kStatusOK);
    EXPECT_EQ(Stored(1).flags, r.after) << r.before << " " << r.changed;
  }
}

TEST_F(SeriesCurveFits, ADialogFitIsComputedAheadAndDrawnByTheNextBuild) {
  MakeChart();
  Fit(1, {.flags = kFitSpanData | kFitResultValid});
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  ASSERT_EQ(ComputeSeriesFit(1), kStatusOK);
  EXPECT_EQ(Equation(1), "f(x) = 5.0000000000E-1*x + 3.3333333333E-1\rR^2 = 7.5000000000E-1");
  EXPECT_EQ(Stored(1).flags, kFitSpanData | kFitResultValid | kFitPending);
  EXPECT_TRUE(Curves().empty()) << "nothing is drawn ahead";
  // The build after it keeps the solution though the data changed, and clears the pending bit.
  SetDataChanged(true);
  ASSERT_EQ(IsChartDataChanged(), 1);
  ASSERT_EQ(MakeCurveFits(), kStatusOK);
  EXPECT_EQ(Stored(1).flags, kFitSpanData | kFitResultValid);
  EXPECT_EQ(Curves().size(), 1u);
  // A failing dialog fit leaves no equation.
  Fit(2, {.kind = kFitPolynomial, .order = 11});
  EXPECT_EQ(ComputeSeriesFit(2), kStatusFitNotComputed);
  EXPECT_EQ(Equation(2), "REPLACE_NONE");
  // Kind 0 writes the text of no fit.
  Fit(2, {.kind = kFitNone});
  EXPECT_EQ(ComputeSeriesFit(2), kStatusOK);
  EXPECT_EQ(Equation(2), "REPLACE_NONE");
}

TEST_F(SeriesCurveFits, PointsThatCannotBePlottedAreLeftOut) {
  // The middle point is missing: the line through the other two is exact.
  MakeChart(kChartFlagLines, {{1, NAN, 2}});
  Fit(1, {});
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Equation(1), "f(x) = 5.0000000000E-1*x + 5.0000000000E-1\rR^2 = 1.0000000000E+0");
}

TEST_F(SeriesCurveFits, ASeriesWithoutPlottedPointsGetsNoCurveAndTheNextGoesOn) {
  MakeChart(kChartFlagLines, {{NAN, NAN, NAN}, {3, 2, 4}});
  Fit(1, {});
  Fit(2, {});
  ASSERT_EQ(Build(), kStatusOK);
  EXPECT_EQ(Equation(1), "REPLACE_NONE");
  const std::vector<std::string> curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_NE(curves[0].find("key=(-105,2,0)"), std::string::npos);
}

TEST_F(SeriesCurveFits, GatheringKeepsTheDataRowsWhereTheKindNeedsThem) {
  // {kind, XY chart, the rows kept}: the middle point is missing, so the rows are not 1, 2.
  struct Row {
    int16_t kind;
    bool xy;
    std::vector<double> rows;
  };
  const Row rows[] = {
      {kFitLinear, false, {}},
      {kFitCustom, false, {1, 3}},
      {kFitSpline, true, {1, 3}},
      {kFitLinear, true, {}},
  };
  for (const Row& r : rows) {
    if (r.xy)
      MakeXY({{1, NAN, 4}}, {{3, 2, 4}});
    else
      MakeChart(kChartFlagLines, {{1, NAN, 2}});
    Fit(1, {.kind = r.kind});
    ASSERT_EQ(ScaleAxes(), kStatusOK);
    FitContext c;
    ASSERT_EQ(NewFitContext(&c, 1), kStatusOK);
    ASSERT_EQ(SetupFitAxes(&c), kStatusOK);
    ASSERT_EQ(LoadSeriesFitSettings(&c), kStatusOK);
    ASSERT_EQ(GatherFitPoints(&c), kStatusOK);
    EXPECT_EQ(c.count, 2) << r.kind;
    std::vector<double> kept(size_t(FillHandleBytes(&c.pointNumbers)) / sizeof(double));
    if (!kept.empty()) std::memcpy(kept.data(), *c.pointNumbers.handle + c.pointNumbers.head, kept.size() * 8);
    EXPECT_EQ(kept, r.rows) << r.kind << " " << r.xy;
    EXPECT_EQ(c.xMinimum, 1) << r.kind;
    EXPECT_EQ(c.xMaximum, r.xy ? 4 : 3) << r.kind;
    DisposeFitContext(&c);
  }
}

TEST_F(SeriesCurveFits, DirectionZeroOnXYDataRunsAlongTheVerticalAxis) {
  MakeXY({{1, 2, 3}}, {{2, 4, 6}});
  // x as a function of y: x = 0.5 y.
  Fit(1, {.direction = 0});
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  const std::vector<LPoint> points = PointsOf(curves[0]);
  ASSERT_EQ(points.size(), 75u);
  // The samples step along the vertical axis, y = 2 .. 6, each at x = y / 2.
  EXPECT_EQ(points[1].v, 51200 - 2 * 5120);
  EXPECT_EQ(points[73].v, 51200 - 6 * 5120);
  for (size_t i = 1; i < points.size(); i += 3)
    EXPECT_NEAR(points[i].h, (51200 - points[i].v) / 5120.0 / 2 * 7680, 2) << i;
}

}  // namespace

namespace {

TEST_F(SeriesCurveFits, ASplineThroughXYPointsRunsThroughThePointsWithTheRatesOfItsParameter) {
  // {chart flags, anchor of the first point, its outgoing control point}. x(t) through 1, 2, 4
  // starts with dx/dt = 0.75, y(t) through 3, 2, 4 with dy/dt = -1.75 (natural splines).
  struct Row {
    uint32_t flags;
    LPoint anchor, control;
  };
  const Row rows[] = {
      // x along axis 3 (7680 a unit), y along axis 1 (-5120 a unit).
      {0x30088, {35840, 7680}, {38826, 9600}},
      // Horizontal: x along axis 1, y along axis 3.
      {0x30088 | 0x20, {46080, 23040}, {44800, 18560}},
  };
  for (const Row& r : rows) {
    MakeXY({{1, 2, 4}}, {{3, 2, 4}}, r.flags);
    Fit(1, {.kind = kFitSpline, .samples = 25});
    ASSERT_EQ(Build(), kStatusOK);
    const std::vector<std::string> curves = Curves();
    ASSERT_EQ(curves.size(), 1u) << r.flags;
    const std::vector<LPoint> points = PointsOf(curves[0]);
    ASSERT_EQ(points.size(), 9u) << "three points a data point, never more";
    EXPECT_EQ(points[1].v, r.anchor.v) << r.flags;
    EXPECT_EQ(points[1].h, r.anchor.h) << r.flags;
    EXPECT_EQ(points[2].v, r.control.v) << r.flags;
    EXPECT_EQ(points[2].h, r.control.h) << r.flags;
    EXPECT_EQ(Stored(1).curvePoints, 3);
  }
}

TEST_F(SeriesCurveFits, OnALogarithmicAxisTheSamplesAreEvenInItsUnits) {
  MakeXY({{1, 2, 4}}, {{3, 2, 4}});
  Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 1, .step = 1, .flags = kAxisValue | kAxisLogarithmic}));
  Fit(1, {.kind = kFitLogarithmic});
  ASSERT_EQ(Build(), kStatusOK);
  const std::vector<std::string> curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  const std::vector<LPoint> points = PointsOf(curves[0]);
  ASSERT_EQ(points.size(), 75u);
  EXPECT_EQ(points[1].h, 0);
  EXPECT_NEAR(points[73].h, 76800 * std::log10(4.0), 1);
  for (size_t i = 4; i < points.size(); i += 3)
    EXPECT_NEAR(points[i].h - points[i - 3].h, 76800 * std::log10(4.0) / 24, 1) << i;
  // A logarithm drawn against log x is a straight line: its control points lie on the chord.
  const double slope = double(points[73].v - points[1].v) / (points[73].h - points[1].h);
  for (size_t i = 0; i < points.size(); ++i)
    EXPECT_NEAR(points[i].v, points[1].v + slope * (points[i].h - points[1].h), 2.5) << i;
}

}  // namespace

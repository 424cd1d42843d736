/*
 * Takes each curve kind from its points through the fit to the stored coefficients, the equation
 * text, the evaluated curve and its slope; custom fits are checked by their table entries alone.
 * Expected values are fixed numbers, results of GSL for the same problem, or formulas applied to
 * the coefficients read back. Tests that fit several cases dispose of the context and make a new
 * one for each, because points gather in it and some fits overwrite them. Settings belong to the
 * context too, so they are set again after each NewFitContext.
 */
#include "chart/curve_fit.h"

#include <gsl/gsl_fit.h>
#include <gsl/gsl_interp.h>
#include <gsl/gsl_multifit.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/custom_fit.h"
#include "platform/codepage/codepage.h"
#include "tests/chart/curve_fit_fixture.h"

namespace {

using Fixture = pwtest::CurveFitFixture;
class CurveFit : public Fixture {};

// Eight points close to a parabola but not on one, so R^2 stays below 1. The polynomial tests use
// all of them or the first few.
const std::vector<double> kPolyX = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<double> kPolyY = {1.0, 2.7, 5.8, 12.0, 20.5, 31.9, 45.0, 62.2};

// The least-squares polynomial of another library, as an independent check.
std::vector<double> GslPolynomial(const std::vector<double>& x, const std::vector<double>& y,
                                  int terms) {
  // Row i of X holds x^0, x^1 and so on up to x^(terms - 1), so out[k] belongs to x^k, the same
  // order as the stored coefficients. The number of terms is the order plus one.
  gsl_matrix* X = gsl_matrix_alloc(x.size(), size_t(terms));
  gsl_vector* Y = gsl_vector_alloc(y.size());
  gsl_vector* c = gsl_vector_alloc(size_t(terms));
  gsl_matrix* cov = gsl_matrix_alloc(size_t(terms), size_t(terms));
  for (size_t i = 0; i < x.size(); ++i) {
    for (int k = 0; k < terms; ++k) gsl_matrix_set(X, i, size_t(k), std::pow(x[i], k));
    gsl_vector_set(Y, i, y[i]);
  }
  double chi = 0;
  gsl_multifit_linear_workspace* w = gsl_multifit_linear_alloc(x.size(), size_t(terms));
  gsl_multifit_linear(X, Y, c, cov, &chi, w);
  std::vector<double> out(static_cast<size_t>(terms));
  for (int k = 0; k < terms; ++k) out[size_t(k)] = gsl_vector_get(c, size_t(k));
  gsl_multifit_linear_free(w);
  gsl_matrix_free(X);
  gsl_matrix_free(cov);
  gsl_vector_free(Y);
  gsl_vector_free(c);
  return out;
}

TEST_F(CurveFit, TableDispatchesEveryKindsOperations) {
  // The place in each list is the kind's number: 2 is the polynomial, 5 the spline. Renumbering
  // the kinds means reordering all three lists.
  const FitProc fits[] = {NoFitEquation, LinearFitCompute, PolynomialFit, ExponentialFit,
                          LogFitCompute, SplineFit, PowerFit, CustomFit};
  const FitEvaluateProc evaluates[] = {nullptr, LinearFitEvaluate, PolynomialEvaluate,
                                       ExponentialEvaluate, LogFitEvaluate, SplineEvaluate,
                                       PowerEvaluate, CustomEvaluate};
  const FitSlopeProc slopes[] = {nullptr, LinearFitSlope, PolynomialSlope, ExponentialSlope,
                                 LogFitSlope, SplineSlope, PowerSlope, CustomSlope};
  for (int k = 0; k < kFitKindCount; ++k) {
    EXPECT_EQ(FitKindTable.fit[k], fits[k]) << k;
    ASSERT_NE(FitKindTable.evaluate[k], nullptr) << k;
    ASSERT_NE(FitKindTable.slope[k], nullptr) << k;
    // The nullptr at place 0 of the two expected lists is not compared. The table must hold a
    // callable entry there, so that dispatch needs no test for kind 0; what those entries do is
    // checked below.
    if (k) {
      EXPECT_EQ(FitKindTable.evaluate[k], evaluates[k]) << k;
      EXPECT_EQ(FitKindTable.slope[k], slopes[k]) << k;
    }
  }
  // Kind 0 evaluates nothing, answers 0 and writes the text of no fit.
  kind_ = kFitNone;
  double x = 2, y = 7, s = 5;
  FitKindTable.evaluate[0](&context_, &x, &y, 1);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(FitKindTable.slope[0](&context_, 1, &s), 0);
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_EQ(Equation(), "REPLACE_NONE");
}

TEST_F(CurveFit, SlopeResultsByKind) {
  // {kind, x, result}: 1 and 3 answer 1, 4 and 6 answer 1 only at x = 0, 2 and 5 answer 0.
  struct Row { int16_t kind; double x; int16_t result; };
  const Row rows[] = {{kFitLinear, 2, 1},      {kFitExponential, 2, 1}, {kFitLogarithmic, 2, 0},
                      {kFitLogarithmic, 0, 1}, {kFitPower, 2, 0},       {kFitPower, 0, 1},
                      {kFitPolynomial, 2, 0},  {kFitSpline, 2, 0}};
  AddPoints({1, 2, 3, 4}, {2.0, 4.1, 8.3, 15.9});
  for (const Row& r : rows) {
    DisposeFitContext(&context_);
    ASSERT_EQ(NewFitContext(&context_, kSeries), kStatusOK);
    context_.settings = DefaultSettings();
    AddPoints({1, 2, 3, 4}, {2.0, 4.1, 8.3, 15.9});
    kind_ = r.kind;
    ASSERT_EQ(Fit(), kStatusOK) << r.kind;
    // No kind answers -1, so a result that was never stored shows up in the comparison.
    int16_t result = -1;
    const double s = Slope(r.x, &result);
    EXPECT_EQ(result, r.result) << r.kind << " at " << r.x;
    // The logarithmic and power slopes contain 1 / x, so at x = 0 the answer code is checked but
    // not the slope.
    if (r.x != 0) {
      EXPECT_TRUE(std::isfinite(s)) << r.kind;
    }
  }
}

TEST_F(CurveFit, NumberFormatsOfTheText) {
  // {decimals, text of 1.23456}: format kind 3 with the decimals, else the general format.
  struct Row { int16_t decimals; const char* text; };
  // With three decimals 1.23456 rounds to 1.235E+0. Zero decimals do not give 1E+0: they switch to
  // the general format, which writes all the digits.
  for (const Row& r : {Row{3, "1.235E+0"}, Row{1, "1.2E+0"}, Row{0, "1.23456"}}) {
    FillHandleControl t;
    ASSERT_NE(NewFillHandle(&t, kFitTextBlock), nullptr);
    const double v = 1.23456, k = 4;
    ASSERT_EQ(AppendNumberText(&t, &v, 0, 0, r.decimals), kStatusOK);
    ASSERT_EQ(AppendChar(&t, "|"), kStatusOK);
    // The integer format stands whatever the decimals.
    ASSERT_EQ(AppendNumberText(&t, &k, kFitIntegerFormat, 0, r.decimals), kStatusOK);
    // The NUL must be in the block before the next line reads it as a C string.
    ASSERT_EQ(AppendNul(&t), kStatusOK);
    EXPECT_EQ(std::string(*t.handle), std::string(r.text) + "|4") << r.decimals;
    DisposeFillHandle(&t);
  }
  // The format kind and the number of decimals take one byte each, and both are 3 here. Zero
  // decimals give the word 0, which stands for the general format.
  EXPECT_EQ(DecimalsFormatWord(3), 0x0303);
  EXPECT_EQ(DecimalsFormatWord(0), 0);
}

TEST_F(CurveFit, ResultsAreKeptPerSeries) {
  // One context fits series after series; each keeps its own block until the context goes.
  struct Row { int16_t series; std::vector<double> bytes; };
  // Series 5 comes twice, the second time with four values instead of two. The later block must
  // replace the earlier one at its new size and leave those of series 2 and 7 alone.
  const Row rows[] = {{5, {1, 2}}, {2, {3, 4, 5}}, {7, {6}}, {5, {8, 9, 10, 11}}};
  for (const Row& r : rows) {
    context_.series = r.series;
    ASSERT_EQ(PutSeriesFitRecord(&context_, r.bytes.data(), int32_t(r.bytes.size() * 8)), kStatusOK);
  }
  const std::pair<int16_t, std::vector<double>> expected[] = {
      {5, {8, 9, 10, 11}}, {2, {3, 4, 5}}, {7, {6}}};
  for (const auto& [series, values] : expected) {
    context_.series = series;
    EXPECT_EQ(Result(), values) << series;
  }
  context_.series = 3;
  EXPECT_EQ(GetSeriesFitRecord(&context_), nullptr);
}

TEST_F(CurveFit, PolynomialOfOrderTwo) {
  AddPoints(kPolyX, kPolyY);
  context_.settings.decimals = 10;
  ASSERT_EQ(Fit(), kStatusOK);
  const std::vector<double> a = Result();
  // The block has room for orders 0 to 10 whatever order was fitted; coefficients above the order
  // are 0.
  ASSERT_EQ(a.size(), 11u);
  EXPECT_NEAR(a[0], 1.295833333, 1e-9);
  EXPECT_NEAR(a[1], -0.2863095238, 1e-9);
  EXPECT_NEAR(a[2], 1.276785714, 1e-9);
  for (int k = 3; k < 11; ++k) EXPECT_EQ(a[size_t(k)], 0) << k;
  const std::vector<double> gsl = GslPolynomial(kPolyX, kPolyY, 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[size_t(k)], gsl[size_t(k)], 1e-10) << k;
  // Powers run downwards in the text although they are stored upwards. The joining sign is a fixed
  // plus, so a negative coefficient reads "+ -2.86...".
  EXPECT_EQ(Equation(),
            "f(x) = 1.2767857143E+0*x^2 + -2.8630952381E-1*x + 1.2958333333E+0\r\r"
            "R^2  = 9.9979574046E-1\r"
            "corr(x^2,y) = 9.9985984973E-1,\r"
            "corr(x^1,y) = 9.5899388998E-1,");
  // The curve and its derivative from the stored coefficients.
  EXPECT_NEAR(Evaluate(2.5), a[0] + a[1] * 2.5 + a[2] * 6.25, 1e-12);
  // The derivative of a0 + a1*x + a2*x^2 at 2.5: -0.2863 + 2 * 1.2768 * 2.5 is about 6.098.
  EXPECT_NEAR(Slope(2.5), a[1] + 2 * a[2] * 2.5, 1e-12);
}

// The expected texts can be checked by hand. Order 0 gives the mean of y, 181.1 / 8 = 22.6375. The
// first three points are 1, 2.7 and 5.8 with a second difference of 1.4, so a2 = 0.7, a1 = 1.7 -
// 0.7 = 1 and a0 = 1.
TEST_F(CurveFit, PolynomialTextsByOrderDirectionAndPoints) {
  struct Row {
    int16_t order;
    int16_t direction;
    int points;
    const char* text;
  };
  const Row rows[] = {
      // Order 0: a0 alone and no correlation lines.
      {0, 1, 8, "f(x) = 2.2637500000E+1\r\rR^2  = "},
      // Direction 0 writes f(y) and powers of y, correlations against x.
      {1, 0, 8, "f(y) = 8.6511904762E+0*y + -7.6416666667E+0\r\rR^2  = 9.1966928101E-1\r"
                "corr(y^1,x) = 9.5899388998E-1,"},
      // Three points and order 5: three terms fitted, a5 ... a3 written as zeros.
      {5, 1, 3, "f(x) = 0.0000000000E+0*x^5 + 0.0000000000E+0*x^4 + 0.0000000000E+0*x^3 + "
                "7.0000000000E-1*x^2 + 1.0000000000E+0*x + 1.0000000000E+0\r\r"},
  };
  for (const Row& r : rows) {
    DisposeFitContext(&context_);
    ASSERT_EQ(NewFitContext(&context_, kSeries), kStatusOK);
    context_.settings = DefaultSettings();
    context_.settings.order = r.order;
    // Direction changes the names in the text, not the roles of the two buffers: 8.6512 in the
    // f(y) row is 363.35 / 42, the slope of the second list over the first.
    context_.settings.direction = r.direction;
    context_.settings.decimals = 10;
    AddPoints(std::vector<double>(kPolyX.begin(), kPolyX.begin() + r.points),
              std::vector<double>(kPolyY.begin(), kPolyY.begin() + r.points));
    ASSERT_EQ(Fit(), kStatusOK) << r.order;
    const std::string text = Equation();
    // Each expected text is a prefix; what follows it, such as the value of R^2 for order 0, is
    // left open.
    EXPECT_EQ(text.substr(0, std::strlen(r.text)), r.text) << r.order;
    if (r.order == 0) {
      EXPECT_EQ(text.find("corr"), std::string::npos);
    }
  }
}

TEST_F(CurveFit, PolynomialEdgeCases) {
  // All y equal: no spread, so R² and the correlations are not numbers.
  AddPoints({0, 1, 2, 3}, {4, 4, 4, 4});
  ASSERT_EQ(Fit(), kStatusOK);
  // Order 2 has three measures: R^2 and one correlation for each of the two powers. With no spread
  // in y each becomes 0 / 0, yet both the fit and this call answer kStatusOK.
  Handle goodness = pwml_NewHandleClear(3 * sizeof(double));
  const std::vector<double> a = Result();
  ASSERT_EQ(PolynomialGoodness(&context_, a.data(), goodness), kStatusOK);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(reinterpret_cast<double*>(*goodness)[k])) << k;
  pwml_DisposeHandle(goodness);
  // A value that is not a number is written as no text.
  EXPECT_NE(Equation().find("R^2  = \rcorr(x^2,y) = ,"), std::string::npos) << Equation();
  // A mask without bit 0 holds a0 at 0; an order outside 0 ... 10 is refused.
  struct Row { int16_t order; uint32_t mask; PWStatus status; };
  // Bit k of the mask frees the coefficient of x^k. 0x6 is binary 110, so a1 and a2 are fitted and
  // a0 is held.
  for (const Row& r : {Row{2, 0x6, kStatusOK}, Row{11, kFitAllTerms, kStatusFitNotComputed},
                       Row{-1, kFitAllTerms, kStatusFitNotComputed}}) {
    DisposeFitContext(&context_);
    ASSERT_EQ(NewFitContext(&context_, kSeries), kStatusOK);
    context_.settings = DefaultSettings();
    context_.settings.order = r.order;
    context_.settings.termMask = r.mask;
    AddPoints(kPolyX, kPolyY);
    ASSERT_EQ(Fit(), r.status) << r.order;
    // A refused order leaves no coefficients to compare.
    if (r.status) continue;
    const std::vector<double> a = Result();
    EXPECT_EQ(a[0], 0);
    // Through the origin: x and x^2 against y, checked with the other library's solver.
    std::vector<double> x2 = kPolyX;
    // There is no column of ones, which is what forces the curve through the origin. Column 0
    // therefore belongs to a1 and column 1 to a2.
    gsl_matrix* X = gsl_matrix_alloc(8, 2);
    gsl_vector* Y = gsl_vector_alloc(8);
    gsl_vector* c = gsl_vector_alloc(2);
    gsl_matrix* cov = gsl_matrix_alloc(2, 2);
    for (size_t i = 0; i < 8; ++i) {
      gsl_matrix_set(X, i, 0, kPolyX[i]);
      gsl_matrix_set(X, i, 1, kPolyX[i] * kPolyX[i]);
      gsl_vector_set(Y, i, kPolyY[i]);
    }
    double chi = 0;
    gsl_multifit_linear_workspace* w = gsl_multifit_linear_alloc(8, 2);
    gsl_multifit_linear(X, Y, c, cov, &chi, w);
    EXPECT_NEAR(a[1], gsl_vector_get(c, 0), 1e-10);
    EXPECT_NEAR(a[2], gsl_vector_get(c, 1), 1e-10);
    gsl_multifit_linear_free(w);
    gsl_matrix_free(X);
    gsl_matrix_free(cov);
    gsl_vector_free(Y);
    gsl_vector_free(c);
  }
}

// The fit is a straight line through ln y: r[0] is its slope and r[1] its intercept, so the curve
// is exp(r[1]) * exp(r[0] * x). The text shows the factor already raised, exp(0.0229) = 1.0232.
TEST_F(CurveFit, ExponentialFit) {
  kind_ = kFitExponential;
  const std::vector<double> x = {0, 1, 2, 3, 4}, y = {1.0, 2.9, 7.2, 20.5, 54.0};
  AddPoints(x, y);
  context_.settings.decimals = 10;
  ASSERT_EQ(Fit(), kStatusOK);
  const std::vector<double> r = Result();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[0], 0.9933682242, 1e-9);
  EXPECT_NEAR(r[1], 0.02290369069, 1e-10);
  std::vector<double> ly(5);
  for (int i = 0; i < 5; ++i) ly[size_t(i)] = std::log(y[size_t(i)]);
  double c0, c1, c00, c01, c11, sumsq;
  // GSL returns the intercept first, as c0, and the slope as c1; the stored result has them the
  // other way round.
  gsl_fit_linear(x.data(), 1, ly.data(), 1, 5, &c0, &c1, &c00, &c01, &c11, &sumsq);
  EXPECT_NEAR(r[0], c1, 1e-12);
  EXPECT_NEAR(r[1], c0, 1e-12);
  EXPECT_NEAR(std::exp(r[1]), 1.023167994, 1e-9);
  EXPECT_EQ(Equation(), "f(x) = 1.0231679942E+0 * EXP( 9.9336822423E-1*x )\rR^2 = 9.9954485428E-1");
  // The buffers hold the logarithms now.
  EXPECT_NEAR(reinterpret_cast<double*>(*context_.yValues.handle)[4], std::log(54.0), 1e-15);
  EXPECT_NEAR(Evaluate(1.5), std::exp(r[0] * 1.5 + r[1]), 1e-12);
  // By the chain rule the slope is the curve's value times r[0].
  EXPECT_NEAR(Slope(1.5), r[0] * std::exp(r[0] * 1.5 + r[1]), 1e-12);
}

// The form of the text depends on how many digits the factor's exponent needs. e^-227 is 2.601E-99
// and still fits in two; e^300 is about 1.9E+130 and does not, so the intercept itself moves
// inside EXP.
TEST_F(CurveFit, ExponentialTexts) {
  kind_ = kFitExponential;
  struct Row {
    double intercept;
    int16_t direction;
    const char* text;
  };
  const Row rows[] = {
      // An intercept of 300 goes inside EXP( ), after "f(x) = " with two blanks before the "*":
      // e^300 would have too many digits.
      {300, 1, "f(x) =  * EXP( 3.000E+2 + 1.000E+0*x )\rR^2 = 1.000E+0"},
      {0, 0, "f(y) = 1.000E+0 * EXP( 1.000E+0*y )\rR^2 = 1.000E+0"},
      {-227, 1, "f(x) = 2.601E-99 * EXP( 1.000E+0*x )\rR^2 = 1.000E+0"},
  };
  for (const Row& r : rows) {
    DisposeFitContext(&context_);
    ASSERT_EQ(NewFitContext(&context_, kSeries), kStatusOK);
    context_.settings = DefaultSettings();
    context_.settings.direction = r.direction;
    context_.settings.decimals = 3;
    // The logarithms of these values are b, b + 1 and b + 2 for an intercept b, an exact line of
    // slope 1, so R^2 is 1. e^302 is still within the range of a double.
    AddPoints({0, 1, 2}, {std::exp(r.intercept), std::exp(r.intercept + 1), std::exp(r.intercept + 2)});
    ASSERT_EQ(Fit(), kStatusOK);
    EXPECT_EQ(Equation(), r.text) << r.intercept;
  }
}

// Here both coordinates are replaced by logarithms: ln y = r[0] * ln x + r[1]. The exponent is
// r[0], and the factor a = exp(r[1]) is about 2.07.
TEST_F(CurveFit, PowerFit) {
  kind_ = kFitPower;
  const std::vector<double> x = {1, 2, 3, 4, 5}, y = {2.1, 7.9, 18.4, 31.6, 50.2};
  AddPoints(x, y);
  context_.settings.decimals = 10;
  ASSERT_EQ(Fit(), kStatusOK);
  const std::vector<double> r = Result();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[0], 1.973332575, 1e-9);
  EXPECT_NEAR(r[1], 0.7286019011, 1e-9);
  std::vector<double> lx(5), ly(5);
  for (int i = 0; i < 5; ++i) {
    lx[size_t(i)] = std::log(x[size_t(i)]);
    ly[size_t(i)] = std::log(y[size_t(i)]);
  }
  double c0, c1, c00, c01, c11, sumsq;
  gsl_fit_linear(lx.data(), 1, ly.data(), 1, 5, &c0, &c1, &c00, &c01, &c11, &sumsq);
  EXPECT_NEAR(r[0], c1, 1e-12);
  EXPECT_NEAR(r[1], c0, 1e-12);
  // The stored text is in the system code page, so the UTF-8 literal is converted before
  // comparing. The factor is written as exp( ) on a line of its own and not multiplied out.
  EXPECT_EQ(Equation(), pwtest::CurveFitFixture::Ansi(
                            "f(x) = a * ( x^1.9733325754E+0 ),\rここで、a = exp(7.2860190114E-1 )\r"
                            "R^2 = 9.9975287703E-1"));
  EXPECT_NEAR(Evaluate(2.5), std::exp(r[0] * std::log(2.5) + r[1]), 1e-12);
  // The derivative of a * x^b is b * y / x, here with x = 2.5.
  EXPECT_NEAR(Slope(2.5), std::exp(r[0] * std::log(2.5) + r[1]) * r[0] / 2.5, 1e-12);
}

// Data whose logarithm does not exist are not an error to the caller: Fit answers kStatusOK, the
// message takes the place of the equation, and no coefficients are stored. The power kind needs
// both coordinates positive, so it has a row for a zero y and one for a zero x, with the same
// message.
TEST_F(CurveFit, NonPositiveDataGiveTheMessageAndNoResult) {
  struct Row {
    int16_t kind;
    std::vector<double> x, y;
    const char* message;
  };
  const Row rows[] = {
      {kFitExponential, {0, 1, 2}, {1, 0, 3},
       "ゼロまたは負の値のf(x)は、指数曲線のあてはめには使えません。"},
      {kFitPower, {1, 2, 3}, {1, 0, 3}, "ゼロまたは負の値のyやf(y)は、べき曲線のあてはめには使えません。"},
      {kFitPower, {0, 1, 2}, {1, 2, 3}, "ゼロまたは負の値のyやf(y)は、べき曲線のあてはめには使えません。"},
      {kFitLogarithmic, {0, 1, 2}, {1, 2, 3}, "ゼロまたは負の値のxは、対数曲線のあてはめには使えません。"},
  };
  for (const Row& r : rows) {
    DisposeFitContext(&context_);
    ASSERT_EQ(NewFitContext(&context_, kSeries), kStatusOK);
    context_.settings = DefaultSettings();
    AddPoints(r.x, r.y);
    kind_ = r.kind;
    ASSERT_EQ(Fit(), kStatusOK) << r.kind;
    EXPECT_EQ(Equation(), pwtest::CurveFitFixture::Ansi(r.message)) << r.kind;
    EXPECT_EQ(GetSeriesFitRecord(&context_), nullptr) << r.kind;
    // No curve from numbers never computed: evaluating leaves y as it was.
    EXPECT_TRUE(std::isnan(Evaluate(1.5))) << r.kind;
  }
}

TEST_F(CurveFit, SplineThroughFourPoints) {
  kind_ = kFitSpline;
  // Without the XY flag there is one spline, y over x; with it x and y each get a spline of their
  // own, and the block would be larger.
  SetXYChart(false);
  const std::vector<double> x = {0, 1, 2, 3}, y = {0, 1, 0, 1};
  AddPoints(x, y);
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_EQ(Equation(), "REPLACE_NONE");
  EXPECT_EQ(Result().size(), 12u);  // three segments of four
  FitSettings stored{};
  ASSERT_EQ(GetChartRecord(kFitSettingsRecord, kSeries, 0, &stored, sizeof stored), kStatusOK);
  // The fit writes its settings back to the chart with curvePoints set to the number of points, 4,
  // in place of the default 25.
  EXPECT_EQ(stored.curvePoints, 4);
  gsl_interp* spline = gsl_interp_alloc(gsl_interp_cspline, 4);
  gsl_interp_init(spline, x.data(), y.data(), 4);
  gsl_interp_accel* acc = gsl_interp_accel_alloc();
  struct Row { double x, y; };
  // By hand: the second derivatives at the knots are 0, -4, 4 and 0. At 0.5 the value is 0.5 + 4 /
  // 16 = 0.75, at 1.5 the two inner ones cancel to 0.5, and at 2.5 it is 0.5 - 4 / 16 = 0.25. NAN
  // marks an x outside the knots, where a finite value is all that is asked.
  for (const Row& r : {Row{0.5, 0.75}, Row{1.5, 0.5}, Row{2.5, 0.25}, Row{-0.5, NAN}, Row{3.5, NAN}}) {
    const double v = Evaluate(r.x);
    if (!std::isnan(r.y)) {
      EXPECT_NEAR(v, r.y, 1e-12) << r.x;
    }
    if (r.x >= 0 && r.x <= 3) {
      EXPECT_NEAR(v, gsl_interp_eval(spline, x.data(), y.data(), r.x, acc), 1e-12) << r.x;
    } else {
      EXPECT_TRUE(std::isfinite(v)) << r.x;  // the end segments go on
    }
  }
  for (double at : {0.0, 0.7, 1.0, 2.0, 2.9})
    EXPECT_NEAR(Slope(at), gsl_interp_eval_deriv(spline, x.data(), y.data(), at, acc), 1e-12) << at;
  gsl_interp_accel_free(acc);
  gsl_interp_free(spline);
  // At a knot both neighbouring segments give one slope.
  EXPECT_NEAR(Slope(1.0), -1.0 / 3.0, 1e-12);
  // Segment i starts at s[4 * i], and its four coefficients go with powers 0 to 3 of the distance
  // from its first knot. So s[5] is the slope of segment 1 at x = 1: 1 - 8 / 6 = -1 / 3. At the
  // end of segment 2, one unit along, the second derivative is 2 * s[10] + 6 * s[11].
  const std::vector<double> s = Result();
  EXPECT_NEAR(s[4 + 1], -1.0 / 3.0, 1e-12);  // segment 1's own slope at its start
  // Natural ends: no curvature at the first and last knot.
  EXPECT_NEAR(s[2], 0, 1e-12);
  EXPECT_NEAR(2 * s[8 + 2] + 6 * s[8 + 3], 0, 1e-12);
}

TEST_F(CurveFit, SplineOnXYDataRunsInDataOrder) {
  kind_ = kFitSpline;
  SetXYChart(true);
  // x goes back and forth here, so y cannot be a function of it. Both are fitted over the point
  // number t instead, which keeps the points in the order of the data.
  const std::vector<double> x = {3, 1, 4, 1.5, 0}, y = {10, 20, 5, 30, 15};
  AddPoints(x, y);
  // These numbers, 1 to 5, are the knots t of both splines.
  AddPointNumbers(5);
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_EQ(Result().size(), 32u);  // x(t) then y(t), four segments each
  for (int16_t i = 1; i <= 5; ++i) {
    double px = -1, py = -1;
    // On XY data the evaluator takes the point from the index, counted from 1, and writes both
    // coordinates. The starting values of -1 do not occur in the data, so an unwritten one would
    // show.
    FitKindTable.evaluate[kFitSpline](&context_, &px, &py, i);
    EXPECT_EQ(px, x[size_t(i - 1)]) << i;
    EXPECT_EQ(py, y[size_t(i - 1)]) << i;
  }
  // The two splines over t go through their coordinates: their slopes differ.
  const std::vector<double> t = {1, 2, 3, 4, 5};
  gsl_interp* sx = gsl_interp_alloc(gsl_interp_cspline, 5);
  gsl_interp* sy = gsl_interp_alloc(gsl_interp_cspline, 5);
  gsl_interp_init(sx, t.data(), x.data(), 5);
  gsl_interp_init(sy, t.data(), y.data(), 5);
  for (double at : {1.5, 2.0, 4.2}) {
    // splinePart selects which spline Slope differentiates: 1 is x(t), 0 is y(t).
    context_.splinePart = 1;
    EXPECT_NEAR(Slope(at), gsl_interp_eval_deriv(sx, t.data(), x.data(), at, nullptr), 1e-12);
    context_.splinePart = 0;
    EXPECT_NEAR(Slope(at), gsl_interp_eval_deriv(sy, t.data(), y.data(), at, nullptr), 1e-12);
  }
  gsl_interp_free(sx);
  gsl_interp_free(sy);
}

// A single point has no segment to fit, so the call is refused.
TEST_F(CurveFit, SplineOfFewerThanTwoPointsIsRefused) {
  kind_ = kFitSpline;
  AddPoints({1}, {1});
  EXPECT_EQ(Fit(), kStatusFitNotComputed);
}

// The answer is the knot that ends the segment, not the number of its coefficient block: 1.5 lies
// between knots 1 and 2 and gives 2, though its coefficients are in block 1. An x below the first
// knot gives 0 and one beyond the last gives 3.
TEST_F(CurveFit, FindSplineSegment) {
  const double knots[] = {0, 1, 2, 3};
  // {x, answer}: a knot k answers k, between k and k + 1 answers k + 1, at most n - 1.
  struct Row { double x; int16_t segment; };
  for (const Row& r : {Row{-1, 0}, Row{0, 0}, Row{0.5, 1}, Row{1, 1}, Row{1.5, 2}, Row{3, 3},
                       Row{9, 3}})
    EXPECT_EQ(FindSplineSegment(r.x, knots, 4), r.segment) << r.x;
}

TEST_F(CurveFit, LinearAndLogarithmicKinds) {
  kind_ = kFitLinear;
  AddPoints({1, 2, 3}, {3, 5, 7});
  context_.settings.decimals = 2;
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_EQ(Equation(), "f(x) = 2.00E+0*x + 1.00E+0\rR^2 = 1.00E+0");
  EXPECT_DOUBLE_EQ(Evaluate(4), 9);
  EXPECT_DOUBLE_EQ(Slope(4), 2);

  DisposeFitContext(&context_);
  ASSERT_EQ(NewFitContext(&context_, kSeries), kStatusOK);
  context_.settings = DefaultSettings();
  context_.settings.decimals = 2;
  kind_ = kFitLogarithmic;
  // The logarithms of these x are 0, 1 and 2, so y = 2 * ln(x) + 1 holds exactly. At e^3 that is
  // 7, and the slope 2 / x is 1 at x = 2.
  AddPoints({1, std::exp(1.0), std::exp(2.0)}, {1, 3, 5});
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_EQ(Equation(), "f(x) = 2.00E+0*ln(x) + 1.00E+0\rR^2 = 1.00E+0");
  EXPECT_NEAR(Evaluate(std::exp(3.0)), 7, 1e-12);
  EXPECT_NEAR(Slope(2), 1, 1e-12);
}

}  // namespace

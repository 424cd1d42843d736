/*
 * Carries a curve fit through its whole path: AddPoints fills the context, Fit runs the routine
 * that FitKindTable holds for kind_, and the outcome is read from two places, the coefficients
 * through Result and the equation text through Equation. Evaluate and Slope dispatch on the same
 * kind_, so a test sets it before Fit and keeps it until the curve has been read.
 */
#pragma once
// A current chart on the harness with the Japanese locale, the engine strings through a document
// bridge and the formula functions, and one fit context of series 1.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/curve_fit.h"
#include "data/formula_functions.h"
#include "data/formula_interpreter.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "tests/data/formula_text_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/fakes/model/recording_canvas.h"

namespace pwtest {

class CurveFitFixture : public FormulaTextFixture {
 protected:
  static constexpr int16_t kSeries = 1;

  void SetUp() override {
    // The harness starts the Toolbox afresh, so it comes before anything allocated.
    harness_ = std::make_unique<pwfake::ChartHarness>();
    pwfake::HarnessChart chart;
    chart.type = 9;
    ASSERT_EQ(harness_->MakeChart(chart), kStatusOK);
    FormulaTextFixture::SetUp();
    // The whole table is saved before InstallFormulaFunctions changes it, so that TearDown can put
    // back what was there.
    for (int n = 0; n < 256; ++n) saved_[n] = GetFormulaFunction(uint8_t(n));
    InstallFormulaFunctions();
    SetDocRecordBridge(harness_->doc(), &bridge_);
    ASSERT_EQ(NewFitContext(&context_, kSeries), kStatusOK);
    context_.settings = DefaultSettings();
  }
  // Undoes SetUp in reverse. The harness goes last because its document is still needed to detach
  // bridge_, which is a member of this fixture and must not stay registered after it.
  void TearDown() override {
    DisposeFitContext(&context_);
    SetDocRecordBridge(harness_->doc(), nullptr);
    for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), saved_[n]);
    FormulaTextFixture::TearDown();
    harness_.reset();
  }

  // Fields not named here are zero, and Fit fills in kind. Decimals of 0 select the general number
  // format, not a number without decimals.
  static FitSettings DefaultSettings() {
    FitSettings s{};
    s.direction = 1;
    s.curvePoints = 25;
    s.order = 2;
    s.decimals = 0;
    s.termMask = kFitAllTerms;
    return s;
  }
  void SetXYChart(bool xy) {
    uint32_t flags = pwbytes::GetU32LE(CurrentChart().record1 + 4);
    flags = xy ? flags | kChartFlagXYData : flags & ~kChartFlagXYData;
    pwbytes::PutU32LE(CurrentChart().record1 + 4, flags);
  }
  void AddPoints(const std::vector<double>& x, const std::vector<double>& y) {
    ASSERT_EQ(x.size(), y.size());
    // A failed ASSERT leaves only this helper; the calling test goes on with the points added so
    // far.
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(AddFitPoint(&context_, x[i], y[i]), kStatusOK);
  }
  void AddPointNumbers(int n) {
    for (int i = 1; i <= n; ++i) {
      const double t = i;
      ASSERT_EQ(AppendFillHandle(&context_.pointNumbers, &t, sizeof t), kStatusOK);
    }
  }
  PWStatus Fit() {
    context_.settings.kind = kind_;
    return FitKindTable.fit[kind_](&context_);
  }
  // Record -102 as text, without its NUL.
  static std::string Equation(int16_t series = kSeries) {
    Handle h = GetChartRecordHandle(kFitEquationRecord, series);
    if (!h) return "<none>";
    std::string text(*h, size_t(pwml_GetHandleSize(h)));
    pwml_DisposeHandle(h);
    // A missing record or a missing NUL yields a marker text, so a comparison fails readably
    // instead of reading past the block.
    const size_t nul = text.find('\0');
    return nul == std::string::npos ? text + "<no nul>" : text.substr(0, nul);
  }
  std::vector<double> Result() {
    std::vector<double> out(size_t(SeriesFitRecordSize(&context_)) / sizeof(double));
    Ptr at = GetSeriesFitRecord(&context_);
    if (at) std::memcpy(out.data(), at, out.size() * sizeof(double));
    return out;
  }
  double Evaluate(double x, int16_t index = 1) {
    // y starts as NaN, so an evaluator that writes nothing can be told from one that computes a
    // value.
    double y = NAN;
    FitKindTable.evaluate[kind_](&context_, &x, &y, index);
    return y;
  }
  double Slope(double x, int16_t* result = nullptr) {
    double s = NAN;
    const int16_t r = FitKindTable.slope[kind_](&context_, x, &s);
    if (result) *result = r;
    return s;
  }
  // Text from UTF-8 to the system code page, as the equation texts hold it.
  static std::string Ansi(const char* utf8) {
    const QByteArray b = pwcodepage::FromUnicode(pwcodepage::GetACP(), QString::fromUtf8(utf8));
    return std::string(b.constData(), size_t(b.size()));
  }

  std::unique_ptr<pwfake::ChartHarness> harness_;
  pwfake::RecordingDocBridge bridge_;
  FitContext context_;
  int16_t kind_ = kFitPolynomial;
  FormulaFunctionProc saved_[256] = {};
};

}  // namespace pwtest

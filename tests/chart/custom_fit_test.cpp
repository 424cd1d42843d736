/*
 * Fits models written as formulas to small sets of points and checks the values, equation, report,
 * messages and flags the fit leaves behind. Define compiles the texts into one shared name table
 * and stores it with the codes, the header and the settings; Fit then works on the points in
 * context_, and Stored and Text read results back from the records. NextBuild replaces the context
 * and loads the stored settings, so it has to follow Define. The saturation model's results are
 * also checked against a separate GSL fit.
 */
#include "chart/custom_fit.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/formula_compiler.h"
#include "platform/uisink/uisink.h"
#include "tests/chart/curve_fit_fixture.h"

namespace {

// ChiSquare, Residuals and NextBuild all use these points and index kY by kX's size, so both lists
// need the same length. The fitted numbers expected below hold for these values only.
const std::vector<double> kX = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<double> kY = {2.0, 3.4, 4.5, 5.2, 5.8, 6.2, 6.5, 6.7};

class CustomFitTest : public pwtest::CurveFitFixture {
 protected:
  void SetUp() override {
    CurveFitFixture::SetUp();
    kind_ = kFitCustom;
    // Ten decimals give numbers such as 5.0000000000E+0, on which the expected equation and report
    // prefixes depend. Define stores the setting, so it survives NextBuild.
    context_.settings.decimals = 10;
    previousHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      messages_.push_back(r.text.toStdString());
      return IDOK;
    });
  }
  void TearDown() override {
    pwui::SetMessageBoxHook(previousHook_);
    CurveFitFixture::TearDown();
  }

  // The definition as the definition dialog stores it: the variable first, then the parameters'
  // starting values, the constants and the model, each compiled into one name table.
  void Define(const std::string& parameters, const std::string& model, int16_t iterations,
              double minChiSquare, uint16_t flags = 0, const std::string& constants = "",
              int32_t weightColumn = 0) {
    // One fill handle serves all the compiles, so the table's order is the order of the calls: x,
    // then the names of the parameters, the constants and the model.
    FillHandleControl names;
    ASSERT_NE(NewFillHandle(&names, 92), nullptr);
    ASSERT_EQ(AddFormulaIdent(&names, "x", kCustomNameIndependent), 0);
    auto compile = [&](const std::string& text, int16_t mode) -> Handle {
      if (text.empty()) return nullptr;
      Handle h = pwtest::TextHandle(text);
      FormulaCode code = CompileFormula(h, &names, mode);
      pwml_DisposeHandle(h);
      // EXPECT is used because ASSERT returns without a value, which a lambda returning a Handle
      // does not allow. The caller checks the model's code itself.
      EXPECT_NE(code, nullptr) << text << " " << LastFormulaCompileOutcome().error << " at "
                               << LastFormulaCompileOutcome().errorPosition;
      return code;
    };
    // The first text to name something decides its kind, so the parameters go before the model.
    // With no parameter text "y = a*x" still compiles, but the fit then finds no parameter.
    Handle parameterCode = compile(parameters, kCustomNameParameter);
    Handle constantCode = compile(constants, kCustomNameConstant);
    Handle modelCode = compile(model, kCustomNameDependent);
    ASSERT_NE(modelCode, nullptr);
    for (auto [code, id] : {std::pair{parameterCode, kCustomParameterCodeRecord},
                            std::pair{constantCode, kCustomConstantCodeRecord},
                            std::pair{modelCode, kCustomModelCodeRecord}}) {
      // An empty text writes no record, so one stored by an earlier Define in the same test stays
      // as it was.
      if (!code) continue;
      ASSERT_EQ(PutChartRecordHandle(code, id, kSeries) > 0, false);
      pwml_DisposeHandle(code);
    }
    // The end mark has to be appended after the last compile, since each compile may still add
    // names.
    FormulaIdent end{};
    end.kind = kCustomNameTableEnd;
    ASSERT_EQ(AppendFillHandle(&names, &end, sizeof end), kStatusOK);
    Handle table = TrimFillHandle(&names);
    ASSERT_EQ(PutChartRecordHandle(table, kCustomNameTableRecord, kSeries) > 0, false);
    pwml_DisposeHandle(table);
    Handle name = pwml_NewHandle(2);
    // Two bytes: the letter and its terminating zero.
    std::memcpy(*name, "x", 2);
    ASSERT_EQ(PutChartRecordHandle(name, kCustomVariableNameRecord, kSeries) > 0, false);
    pwml_DisposeHandle(name);
    CustomFitHeader header{};
    header.flags = flags;
    header.maxIterations = iterations;
    header.minChiSquare = minChiSquare;
    header.weightColumn = weightColumn;
    ASSERT_LE(SetChartRecord(kCustomFitHeaderRecord, kSeries, 0, &header, sizeof header), 0);
    // The settings are stored whole, flags included, so flags still set in context_ from an
    // earlier fit go along with the new definition.
    context_.settings.kind = kFitCustom;
    ASSERT_LE(SetChartRecord(kFitSettingsRecord, kSeries, 0, &context_.settings,
                             sizeof context_.settings),
              0);
  }
  // A fresh context for the next build, with the stored settings.
  void NextBuild() {
    DisposeFitContext(&context_);
    ASSERT_EQ(NewFitContext(&context_, kSeries), kStatusOK);
    // Reading the record brings in the flags the previous fit stored, and these decide whether its
    // result is reused.
    ASSERT_EQ(GetChartRecord(kFitSettingsRecord, kSeries, 0, &context_.settings,
                             sizeof context_.settings),
              kStatusOK);
    // The eight points are already added here; a test that wants other points has to renew the
    // context itself.
    AddPoints(kX, kY);
  }
  // The stored name table's value of a name.
  double Stored(const char* name) {
    // A missing table or name gives NAN, which fails every EXPECT_NEAR. The value comes from the
    // entry's number field, so this suits fitted parameters and not constants, which keep a value
    // table.
    Handle table = GetChartRecordHandle(kCustomNameTableRecord, kSeries);
    if (!table) return NAN;
    double v = NAN;
    const int32_t n = int32_t(pwml_GetHandleSize(table) / sizeof(FormulaIdent));
    for (int32_t i = 0; i < n; ++i) {
      const FormulaIdent* e = reinterpret_cast<const FormulaIdent*>(*table) + i;
      if (std::strcmp(e->name, name) == 0) v = e->number;
    }
    pwml_DisposeHandle(table);
    return v;
  }
  static std::string Text(int16_t id) {
    Handle h = GetChartRecordHandle(id, kSeries);
    if (!h) return "<none>";
    std::string text(*h, size_t(pwml_GetHandleSize(h)));
    pwml_DisposeHandle(h);
    // The text is cut at the first zero byte; without one it is returned whole.
    return text.substr(0, text.find('\0'));
  }
  uint32_t StoredFlags() {
    FitSettings s{};
    GetChartRecord(kFitSettingsRecord, kSeries, 0, &s, sizeof s);
    return s.flags;
  }

  std::vector<std::string> messages_;
  pwui::MessageBoxHook previousHook_;
};

// Unweighted sum of squared distances, worked out apart from the fit's own code. For the starting
// values a = 5 and b = 0.5 it gives about 10.706, the number the report without any step has to
// show.
double ChiSquare(double a, double b) {
  double chi = 0;
  for (size_t i = 0; i < kX.size(); ++i) {
    const double d = kY[i] - a * (1 - std::exp(-b * kX[i]));
    chi += d * d;
  }
  return chi;
}

// The same model fitted by another library's trust-region solver.
int Residuals(const gsl_vector* p, void*, gsl_vector* f) {
  const double a = gsl_vector_get(p, 0), b = gsl_vector_get(p, 1);
  for (size_t i = 0; i < kX.size(); ++i)
    gsl_vector_set(f, i, a * (1 - std::exp(-b * kX[i])) - kY[i]);
  return GSL_SUCCESS;
}
std::pair<double, double> GslFit() {
  // The zeroed struct leaves df null, which makes GSL estimate the derivatives by finite
  // differences from Residuals alone.
  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = Residuals;
  fdf.n = kX.size();
  fdf.p = 2;
  gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
  gsl_multifit_nlinear_workspace* w =
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, kX.size(), 2);
  // The same starting values as the definitions in the tests, in the order a, b that Residuals
  // reads.
  double start[2] = {5, 0.5};
  gsl_vector_view x0 = gsl_vector_view_array(start, 2);
  gsl_multifit_nlinear_init(&x0.vector, &fdf, w);
  int info = 0;
  gsl_multifit_nlinear_driver(200, 1e-14, 1e-14, 1e-14, nullptr, nullptr, &info, w);
  // The position vector belongs to the workspace, so both values are copied out before the
  // workspace is freed.
  const gsl_vector* p = gsl_multifit_nlinear_position(w);
  const std::pair<double, double> out{gsl_vector_get(p, 0), gsl_vector_get(p, 1)};
  gsl_multifit_nlinear_free(w);
  return out;
}

TEST_F(CustomFitTest, SaturationModelConverges) {
  // A minimum chi-square of 0 never stops this fit early, so all 50 iterations run and the
  // report's block is headed "50:".
  Define("a = 5; b = 0.5", "y = a*(1-exp(-b*x))", 50, 0, kCustomReportDerivatives);
  AddPoints(kX, kY);
  // The iteration limit is reached, which counts as success and shows no message.
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_TRUE(messages_.empty());
  const double a = Stored("a"), b = Stored("b");
  // The tolerance is relative, about 7.3e-8 here. The value is read from the name table and not
  // from the rounded equation.
  EXPECT_NEAR(a, 7.279922673, 7.279922673 * 1e-8);
  EXPECT_NEAR(b, 0.3174747641, 0.3174747641 * 1e-8);
  EXPECT_NEAR(ChiSquare(a, b), 0.003133830300, 1e-12);
  const auto [ga, gb] = GslFit();
  EXPECT_NEAR(a, ga, 1e-7);
  EXPECT_NEAR(b, gb, 1e-7);
  // The equation is the model with the fitted values, then R².
  const std::string equation = Equation();
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // other prefix checks work the same way.
  EXPECT_EQ(equation.rfind("y = 7.2799226", 0), 0u) << equation;
  EXPECT_NE(equation.find("3.174747"), std::string::npos) << equation;
  EXPECT_NE(equation.find("\rR^2 = 9.99838769"), std::string::npos) << equation;
  EXPECT_EQ(Text(kCustomSavedEquationRecord), equation);
  // The report's last block holds the values, chi-square and R², then the derivative lines.
  const std::string report = Text(kCustomFitReportRecord);
  EXPECT_EQ(report.rfind("50:\ra = 7.2799226", 0), 0u) << report;
  EXPECT_NE(report.find(Ansi("カイ２乗 = 3.1338")), std::string::npos) << report;
  // The literal is split because a and b are hexadecimal digits and would otherwise be read as
  // part of the \xDF escape.
  EXPECT_NE(report.find("\x81\xDFy/\x81\xDF" "a = "), std::string::npos) << report;
  EXPECT_NE(report.find("\x81\xDFy/\x81\xDF" "b = "), std::string::npos) << report;
  EXPECT_NE(report.find("\x81\xDFy/\x81\xDF" "x = "), std::string::npos) << report;
  // A kept result is reused while the definition stays.
  EXPECT_EQ(StoredFlags() & (kFitDefinitionUnchanged | kFitResultValid),
            kFitDefinitionUnchanged | kFitResultValid);
  EXPECT_NE(GetChartRecordHandle(kCustomFitSnapshotRecord, kSeries), nullptr);
  // The curve and its slope from the fitted values.
  EXPECT_NEAR(Evaluate(2.5), a * (1 - std::exp(-b * 2.5)), 1e-12);
  // Starting at -1 shows that Slope really writes the 0 checked below.
  int16_t result = -1;
  EXPECT_NEAR(Slope(2.5, &result), a * b * std::exp(-b * 2.5), 1e-12);
  EXPECT_EQ(result, 0);
}

TEST_F(CustomFitTest, StraightLineStopsBelowTheMinimum) {
  Define("a = 1; b = 1", "y = a*x + b", 20, 0.1, kCustomReportEveryIteration);
  // The points lie exactly on y = 2x + 1. With a = 1 and b = 1 the distances are 1, 2 and 3, so
  // chi-square starts at 14, well above the minimum of 0.1.
  AddPoints({1, 2, 3}, {3, 5, 7});
  ASSERT_EQ(Fit(), kStatusOK);
  // The tolerance is wide because the fit stops once chi-square is small enough and not at the
  // exact solution; the equation still shows 1.993.
  EXPECT_NEAR(Stored("a"), 2, 0.02);
  EXPECT_NEAR(Stored("b"), 1, 0.02);
  // One step takes chi-square below 0.1: one report block.
  const std::string report = Text(kCustomFitReportRecord);
  EXPECT_EQ(report.rfind("1:\r", 0), 0u) << report;
  EXPECT_EQ(report.find("\r2:\r"), std::string::npos) << report;
  EXPECT_EQ(Equation().rfind("y = 1.993", 0), 0u) << Equation();
}

TEST_F(CustomFitTest, ReportsByHeaderFlags) {
  struct Row {
    int16_t iterations;
    uint16_t flags;
    const char* starts;  // UTF-8
  };
  const Row rows[] = {
      // No step: the starting values, their chi-square and R².
      {0, 0, "0:\ra = 5.0000000000E+0\rb = 5.0000000000E-1\rカイ２乗 = "},
      // The values tried, then the best so far.
      {1, kCustomReportTried, "1:\r試行済み\ra = "},
  };
  for (const Row& r : rows) {
    // Defining again in each row puts a and b back to their starting values, which the previous
    // row's fit may have replaced in the stored table.
    Define("a = 5; b = 0.5", "y = a*(1-exp(-b*x))", r.iterations, 0, r.flags);
    NextBuild();
    ASSERT_EQ(Fit(), kStatusOK) << r.iterations;
    const std::string report = Text(kCustomFitReportRecord);
    // The expected text is written in UTF-8, while the report is stored in the ANSI code page, so
    // it is converted before the comparison.
    EXPECT_EQ(report.rfind(Ansi(r.starts), 0), 0u) << report;
    if (r.flags & kCustomReportTried) {
      EXPECT_NE(report.find(Ansi("現在までの最もよい近似\r")), std::string::npos) << report;
    }
    if (r.iterations == 0) {
      EXPECT_DOUBLE_EQ(Stored("a"), 5);
      EXPECT_NE(report.find(Ansi("カイ２乗 = ") + "1.0706017223E+1"), std::string::npos) << report;
    }
    // Each build fits again here: a new definition has no kept result.
    context_.settings.flags = 0;
    SetChartRecord(kFitSettingsRecord, kSeries, 0, &context_.settings, sizeof context_.settings);
  }
}

TEST_F(CustomFitTest, FailuresShowTheirMessageAndAreFittedAgain) {
  struct Row {
    const char* parameters;
    const char* model;
    PWStatus status;
    const char* message;
  };
  const Row rows[] = {
      {"a = 1", "y = 2*x", kStatusCustomFitNoParameter, "パラメータを定義してください。"},
      {"", "y = a*x", kStatusCustomFitNoParameter, "パラメータを定義してください。"},
      // A model that gives no number at the start fails its first trial, which leaves the
      // elimination nothing to solve.
      {"a = 1", "y = a*sqrt(x - 100)", kStatusCustomFitElimination,
       "ガウスの消去を行うルーチンを正しく実行できませんでした。"},
  };
  // In the first row a parameter is defined but the model does not use it, and in the second the
  // model uses a name that is no parameter; both count as having none. In the third, x is at most
  // 8, so the root's argument is always negative.
  for (const Row& r : rows) {
    messages_.clear();
    Define(r.parameters, r.model, 10, 0);
    NextBuild();
    EXPECT_EQ(Fit(), r.status) << r.model;
    ASSERT_EQ(messages_.size(), 1u) << r.model;
    EXPECT_EQ(messages_[0].rfind(r.message, 0), 0u) << messages_[0];
    // No kept result: the next build fits again and fails again.
    EXPECT_EQ(StoredFlags() & (kFitDefinitionUnchanged | kFitResultValid), 0u) << r.model;
    // The second build runs without a new Define, so the repeated status and the second message
    // can only come from fitting again.
    NextBuild();
    EXPECT_EQ(Fit(), r.status) << r.model;
    EXPECT_EQ(messages_.size(), 2u) << r.model;
  }
}

TEST_F(CustomFitTest, AKeptResultIsReusedUntilTheDataChange) {
  Define("a = 5; b = 0.5", "y = a*(1-exp(-b*x))", 50, 0);
  NextBuild();
  ASSERT_EQ(Fit(), kStatusOK);
  // The next build copies the saved equation without fitting.
  const char marker[] = "saved";
  // The marker takes the place of the real saved equation, with its terminator counted in sizeof.
  // If the equation reads "saved" afterwards, it was copied and not computed.
  Handle saved = pwml_NewHandle(sizeof marker);
  std::memcpy(*saved, marker, sizeof marker);
  ASSERT_LE(PutChartRecordHandle(saved, kCustomSavedEquationRecord, kSeries), 0);
  pwml_DisposeHandle(saved);
  NextBuild();
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_EQ(Equation(), "saved");
  // Once the result is no longer valid, the fit runs again.
  context_.settings.flags &= ~kFitResultValid;
  // No NextBuild comes between, so the fit runs on the points already in the context; only the
  // cleared flag is different.
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_EQ(Equation().rfind("y = 7.2799226", 0), 0u) << Equation();
}

TEST_F(CustomFitTest, WeightsAreReadAtEachPointsOwnRow) {
  pwfake::HarnessChart chart;
  chart.type = 9;
  chart.pointCount = 8;
  chart.id = 2;
  chart.values = {kY};
  ASSERT_EQ(harness_->MakeChart(chart), kStatusOK);
  constexpr int32_t kWeights = 12;
  // The points came from rows 2 ... 9; row 1 holds a weight that belongs to no point.
  harness_->sheet().PutNumber(1, kWeights, 1000);
  for (int32_t row = 2; row <= 9; ++row) harness_->sheet().PutNumber(row, kWeights, 2);
  Define("a = 5; b = 0.5", "y = a*(1-exp(-b*x))", 50, 0, kCustomWeighted, "", kWeights);
  AddPoints(kX, kY);
  // Each point's sheet row is appended as a double, in the order of AddPoints: the first point
  // gets row 2, the eighth row 9.
  for (int i = 2; i <= 9; ++i) {
    const double row = i;
    ASSERT_EQ(AppendFillHandle(&context_.pointNumbers, &row, sizeof row), kStatusOK);
  }
  context_.dataSheet = harness_->sheetId();
  ASSERT_EQ(Fit(), kStatusOK);
  // Equal weights move nothing but chi-square, which is divided by σ².
  EXPECT_NEAR(Stored("a"), 7.279922673, 1e-7);
  EXPECT_NEAR(Stored("b"), 0.3174747641, 1e-8);
  // Each weight of 2 acts as σ, so chi-square is divided by 4: 0.0031338303 / 4 = 0.00078345758.
  EXPECT_NE(Text(kCustomFitReportRecord).find(Ansi("カイ２乗 = 7.834575")), std::string::npos)
      << Text(kCustomFitReportRecord);
}

TEST_F(CustomFitTest, MissingDefinitionWritesNoEquation) {
  AddPoints(kX, kY);
  // With no definition stored the fit succeeds without a message, unlike a definition that has no
  // usable parameter.
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_EQ(Equation(), "REPLACE_NONE");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CustomFitTest, ReportCustomFitErrorShowsOnlyItsStatuses) {
  // An answer of 0 means the status was reported in a message box. Any other status comes back
  // unchanged, and a null message marks the rows where no box may appear.
  struct Row { PWStatus status; PWStatus answer; const char* message; };
  const Row rows[] = {
      {4026, 0, "微分係数をとるルーチンを正しく実行できませんでした。"},
      {4031, 0, "反復計算の許容回数が最大値に達しました。"},
      {4043, 0, "この式のパラメータを計算できません。ゼロより大きい値のデータが必要です。"},
      {4025, 4025, nullptr},
      {4044, 4044, nullptr},
  };
  for (const Row& r : rows) {
    messages_.clear();
    EXPECT_EQ(ReportCustomFitError(r.status), r.answer) << r.status;
    if (!r.message) {
      EXPECT_TRUE(messages_.empty()) << r.status;
      continue;
    }
    ASSERT_EQ(messages_.size(), 1u) << r.status;
    EXPECT_EQ(messages_[0].rfind(r.message, 0), 0u) << messages_[0];
  }
}

TEST_F(CustomFitTest, ConstantsAreComputedIntoTheNameTable) {
  Define("a = 1", "y = a*x + k", 20, 1e-20, 0, "k = 3");
  NextBuild();
  // The returned table belongs to the caller and is disposed after the loop.
  Handle table = EvaluateCustomConstants(kSeries, 0);
  ASSERT_NE(table, nullptr);
  bool found = false;
  const int32_t n = int32_t(pwml_GetHandleSize(table) / sizeof(FormulaIdent));
  for (int32_t i = 0; i < n; ++i) {
    const FormulaIdent* e = reinterpret_cast<const FormulaIdent*>(*table) + i;
    if (std::strcmp(e->name, "k") == 0) {
      // A constant keeps its value as a value table.
      found = true;
      EXPECT_EQ(e->kind, kCustomNameConstant);
      ASSERT_EQ(e->flags, kFormulaIdentHasValue | kFormulaIdentTableValue);
      double v = 0;
      // The entry holds the handle of its value table, which is disposed here separately from the
      // name table.
      Handle values = pwbytes::FromSlot<char*>(e->valueHandle);
      EXPECT_TRUE(GetFirstNumber(values, 0, &v));
      EXPECT_EQ(v, 3);
      pwml_DisposeHandle(values);
    }
  }
  // Without this check the test would pass even if the table had no entry named k.
  EXPECT_TRUE(found);
  pwml_DisposeHandle(table);
  // Only a is fitted; the constant holds.
  context_.count = 0;
  DisposeFitContext(&context_);
  // The context is renewed by hand because NextBuild would add the eight standard points. The
  // settings are therefore not read from the record, and kind and decimals have to be set again.
  ASSERT_EQ(NewFitContext(&context_, kSeries), kStatusOK);
  context_.settings.kind = kFitCustom;
  context_.settings.decimals = 3;
  // The points lie on y = 2x + 3, so with k held at 3 the only parameter left has to become 2.
  AddPoints({1, 2, 3}, {5, 7, 9});
  ASSERT_EQ(Fit(), kStatusOK);
  EXPECT_NEAR(Stored("a"), 2, 1e-9);
  // Only the fitted parameter is replaced by its number, here with three decimals; the constant
  // stays in the equation by name.
  EXPECT_EQ(Equation().rfind("y = 2.000E+0*x + k", 0), 0u) << Equation();
}

}  // namespace

// A user-defined fit through the curve step: the solution it keeps is drawn again by a rebuild
// while the data stay as they were, and fitted afresh once they changed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/custom_fit.h"
#include "chart/custom_fit_definitions.h"
#include "chart/types/series_curve_fits.h"
#include "core/keyword_tables.h"
#include "data/entry_text.h"
#include "data/formula_compiler.h"
#include "data/formula_functions.h"
#include "data/formula_interpreter.h"
#include "platform/resources/resources.h"
#include "tests/chart/types/series_fit_fixture.h"
#include "tests/data/formula_test_util.h"
#include "core/intl_data_mgr.h"
#include "text/formats/scanner.h"

namespace {

using pwfake::RecordBytes;
using pwtest::FitSetup;

class SeriesCustomFit : public pwtest::SeriesFitTest {
 protected:
  void SetUp() override {
    SeriesFitTest::SetUp();
    pwresources::SetResourceHook(nullptr);
    ASSERT_EQ(SKeyInit(), kStatusOK);
    ASSERT_EQ(InitNumberScanner(), 0);
    SetUpEntryLocaleWords();
    SetUpDateWords();
    for (int n = 0; n < 256; ++n) saved_[n] = GetFormulaFunction(uint8_t(n));
    InstallFormulaFunctions();
  }
  void TearDown() override {
    for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), saved_[n]);
    DisposeFormulaKeywordTable();
    DisposeNumberScanner();
    SKeyDispose();
    SeriesFitTest::TearDown();
  }
  // y = a*x + b from a = 1, b = 0, as the definition dialog stores it for series 1.
  void DefineLine() {
    FillHandleControl names;
    ASSERT_NE(NewFillHandle(&names, 92), nullptr);
    ASSERT_EQ(AddFormulaIdent(&names, "x", kCustomNameIndependent), 0);
    auto store = [&](const char* text, int16_t mode, int16_t id) {
      Handle h = pwtest::TextHandle(text);
      FormulaCode code = CompileFormula(h, &names, mode);
      pwml_DisposeHandle(h);
      ASSERT_NE(code, nullptr) << text;
      ASSERT_LE(PutChartRecordHandle(code, id, 1), 0);
      pwml_DisposeHandle(code);
    };
    store("a = 1; b = 0", kCustomNameParameter, kCustomParameterCodeRecord);
    store("y = a*x + b", kCustomNameDependent, kCustomModelCodeRecord);
    FormulaIdent end{};
    end.kind = kCustomNameTableEnd;
    ASSERT_EQ(AppendFillHandle(&names, &end, sizeof end), kStatusOK);
    Handle table = TrimFillHandle(&names);
    ASSERT_LE(PutChartRecordHandle(table, kCustomNameTableRecord, 1), 0);
    pwml_DisposeHandle(table);
    Handle name = pwml_NewHandle(2);
    std::memcpy(*name, "x", 2);
    ASSERT_LE(PutChartRecordHandle(name, kCustomVariableNameRecord, 1), 0);
    pwml_DisposeHandle(name);
    CustomFitHeader header{};
    header.maxIterations = 20;
    ASSERT_LE(SetChartRecord(kCustomFitHeaderRecord, 1, 0, &header, sizeof header), 0);
  }
  // The curve the step adds for series 1 on another run; the earlier ones stay in the list.
  std::string Rebuild() {
    const size_t before = Curves().size();
    EXPECT_EQ(MakeCurveFits(), kStatusOK);
    const std::vector<std::string> curves = Curves();
    if (curves.size() != before + 1) return "<" + std::to_string(curves.size() - before) + " curves>";
    // Without the pool's place in the list: only the shape counts.
    const std::string& c = curves.back();
    return c.substr(0, c.find(" pool")) + " " + pwtest::DumpPoints(c);
  }

  FormulaFunctionProc saved_[256] = {};
};

TEST_F(SeriesCustomFit, ARebuildReusesTheSolutionUntilTheDataChange) {
  MakeChart();
  DefineLine();
  Fit(1, {.kind = kFitCustom});
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  SetDataChanged(false);
  const std::string first = Rebuild();
  ASSERT_EQ(first.rfind("kind=26 key=(-105,1,0)", 0), 0u) << first;
  const uint32_t reuse = kFitDefinitionUnchanged | kFitResultValid;
  EXPECT_EQ(Stored(1).flags & reuse, reuse) << "a solved fit is kept for reuse";
  const std::string equation = Equation(1);
  // The sheet's values change, but the chart is not told: the kept solution is drawn again.
  harness().sheet().PutNumber(1, 3, 8);
  ASSERT_EQ(harness().Gather(), kStatusOK);
  SetDataChanged(false);
  EXPECT_EQ(Rebuild(), first);
  EXPECT_EQ(Equation(1), equation);
  // Told, the step drops the solution and fits the new data.
  SetDataChanged(true);
  const std::string refitted = Rebuild();
  EXPECT_NE(refitted, first);
  EXPECT_NE(Equation(1), equation);
}

// The custom fit dialog's estimate: its texts compiled, the series fitted, the texts read back,
// and the parameter text rewritten from the fitted values.
TEST_F(SeriesCustomFit, AnEstimateFromTheDialogsTextsFitsAndGivesTheFittedParametersBack) {
  MakeChart();
  Fit(1, {.kind = kFitCustom});
  ASSERT_EQ(ScaleAxes(), kStatusOK);
  auto data = std::make_unique<CustomFitEditData>();
  CustomFitHeader header{};
  header.maxIterations = 30;
  data->series = 1;
  data->header = reinterpret_cast<uint8_t*>(&header);
  std::strcpy(data->variable, "x");
  std::strcpy(data->parameters, "a = 1; b = 0");
  std::strcpy(data->model, "y = a*x + b");
  ASSERT_TRUE(EstimateCustomFit(data.get()));
  // Series 1 is 1, 1, 2 at 1, 2, 3: y = x/2 + 1/3.
  EXPECT_NE(std::string(data->report), "");
  EXPECT_STREQ(data->variable, "x");
  ASSERT_EQ(ReinitialiseParameterText(data.get()), kStatusOK);
  // In the coefficient format of the fit's ten decimals.
  EXPECT_STREQ(data->parameters, "a=5.0000000000E-1;\rb=3.3333333333E-1;\r");
  // Nothing changed since the fit: the next one only copies the saved equation.
  ASSERT_EQ(PrepareCustomFit(data.get(), 0), kStatusOK);
  EXPECT_TRUE(Stored(1).flags & kFitDefinitionUnchanged);
}

}  // namespace

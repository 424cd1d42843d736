// The canvas's curve-fit and value-label services on a page: the canvas makes its own current
// chart the engine's chart before it reads or writes the chart's records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "chart/chart_list.h"
#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/curve_fit.h"
#include "core/current_records.h"
#include "model/curve_fit_services.h"
#include "platform/bytes.h"
#include "tests/chart/chart_objects_fixture.h"
#include "tests/fakes/model/windowless_canvas.h"

namespace {

class CanvasFitPage : public pwtest::ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    engine_->AddChart(1, 3, 0, pwtest::Pt(20, 20, 80, 80));
    engine_->AddChart(2, 3, 0, pwtest::Pt(100, 20, 160, 80));
    Place(1);
    Place(2);
    Selection()->chartId = 1;
    canvas_.SetPort(port_);
  }
  void TearDown() override {
    canvas_.SetPort(nullptr);
    ChartPage::TearDown();
  }
  // Another chart is the engine's, so that only the canvas can bring chart 1 back.
  static void MakeOtherChartCurrent() { ASSERT_EQ(SetCurrentChart(2), kStatusOK); }
  pwfake::WindowlessCanvas canvas_;
};

TEST_F(CanvasFitPage, TheFitOfASeriesIsReadFromTheCanvassCurrentChart) {
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  FitSettings fit{};
  fit.kind = kFitExponential;
  fit.decimals = 3;
  ASSERT_LE(SetChartRecord(kFitSettingsRecord, 2, 0, &fit, sizeof fit), 0);
  const std::string equation = "y = 2 exp(x)";
  ASSERT_LE(SetChartRecord(kFitEquationRecord, 2, 0, equation.c_str(), int32_t(equation.size() + 1)), 0);
  MakeOtherChartCurrent();

  FitSettings read{};
  char text[1000];
  std::memset(text, 'Z', sizeof text);
  ASSERT_TRUE(canvas_.GetSeriesCurveFit(2, &read, text));
  EXPECT_EQ(GetCurrentChartId(), 1);
  EXPECT_EQ(std::memcmp(&read, &fit, sizeof fit), 0);
  EXPECT_EQ(std::string(text), equation);
  EXPECT_EQ(text[999], 0);
  // Without a chart of its own the canvas reads nothing.
  Selection()->chartId = -1;
  EXPECT_FALSE(canvas_.GetSeriesCurveFit(2, &read, text));
}

TEST_F(CanvasFitPage, ValueLabelsSwitchTheChartFlagAndTheirStepAndAreStored) {
  struct Row {
    const char* name;
    int32_t shown;  // the i32 at byte 32 of the settings
    bool flag;
  };
  for (const Row& row : {Row{"shown", 0x1, true}, Row{"only the bit outside the mask", 0x8, false},
                         Row{"hidden", 0, false}}) {
    uint8_t labels[60] = {};
    pwbytes::PutU32LE(labels + 32, uint32_t(row.shown));
    labels[0] = 0x33;
    MakeOtherChartCurrent();
    canvas_.SetValueLabels(1, 95, labels);
    ASSERT_EQ(SetCurrentChart(1), kStatusOK);
    uint8_t header[80] = {};
    ASSERT_EQ(GetChartRecord(1, 0, 0, header, sizeof header), kStatusOK);
    EXPECT_EQ((pwbytes::GetU32LE(header + 4) & 0x40000000) != 0, row.flag) << row.name;
    uint8_t stored[60] = {};
    ASSERT_TRUE(canvas_.GetValueLabelSettings(95, stored)) << row.name;
    EXPECT_EQ(std::memcmp(stored, labels, sizeof labels), 0) << row.name;
    Handle script = GetChartScript(3, false, false);
    int32_t last = 0;
    for (int32_t i = 0; i < ChartScriptCount(script); ++i)
      if (int32_t op = ChartScriptStepAt(script, i).opcode; std::abs(op) == 24) last = op;
    if (script) pwml_DisposeHandle(script);
    EXPECT_EQ(last, row.flag ? 24 : -24) << row.name;
  }
}

TEST_F(CanvasFitPage, TheDefinitionServicesWorkOnTheDataChart) {
  auto data = std::make_unique<CustomFitEditData>();
  data->chartId = 2;
  data->series = 1;
  std::strcpy(data->variable, "t");
  ASSERT_EQ(canvas_.CompileCustomFit(data.get(), 1), kStatusOK);
  ASSERT_EQ(GetCurrentChartId(), 2);
  Handle name = GetChartRecordHandle(-208, 1);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(*name, "t");
  pwml_DisposeHandle(name);
  // A chart the document does not have is refused before anything is compiled.
  data->chartId = 9;
  EXPECT_NE(canvas_.CompileCustomFit(data.get(), 1), kStatusOK);
}

}  // namespace

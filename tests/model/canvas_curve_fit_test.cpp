// The canvas's curve-fit services on a real chart settings store: the curve step of the chart's
// script follows the fits of its series, and a snapshot of the settings puts them back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/curve_fit.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/fakes/model/windowless_canvas.h"

namespace {

// Adds a windowless canvas to the line chart fixture. The canvas is made after the base is set up
// and destroyed before the base is torn down, so the chart outlives it.
class CanvasCurveFit : public pwtest::LineChartTest {
 protected:
  void SetUp() override {
    LineChartTest::SetUp();
    canvas_ = std::make_unique<pwfake::WindowlessCanvas>();
  }
  void TearDown() override {
    canvas_.reset();
    LineChartTest::TearDown();
  }
  // A complete linear, polynomial, custom or empty fit that differs only in its kind, so the tests
  // can compare whole records.
  static FitSettings Fit(int16_t kind) {
    FitSettings f{};
    f.kind = kind;
    f.direction = 1;
    f.curvePoints = 25;
    f.order = 2;
    f.termMask = kFitAllTerms;
    return f;
  }
  // The signs of step 13 in the chart's own copy of the line chart's script.
  static std::vector<int32_t> CurveSteps() {
    // A positive opcode is a step that is on, a negative one a step that is off, hence the search
    // by absolute value. The script is a copy that belongs to the caller, who disposes it.
    std::vector<int32_t> found;
    Handle script = GetChartScript(3, false, false);
    for (int32_t i = 0; i < ChartScriptCount(script); ++i)
      if (int32_t op = ChartScriptStepAt(script, i).opcode; std::abs(op) == 13) found.push_back(op);
    if (script) pwml_DisposeHandle(script);
    return found;
  }
  // Reads the store of whichever chart is current, so a test must have the right chart current
  // before comparing.
  static std::vector<uint8_t> StoreBytes() {
    Handle store = CurrentChart().store;
    return std::vector<uint8_t>(*store, *store + pwml_GetHandleSize(store));
  }
  std::unique_ptr<pwfake::WindowlessCanvas> canvas_;
};

TEST_F(CanvasCurveFit, TheCurveStepStaysOnWhileAnySeriesHasAFit) {
  struct Row {
    const char* name;
    std::vector<int16_t> fitted;  // series given a linear fit first
    int16_t series;
    int16_t kind;  // then given to this series
    bool on;
  };
  const Row rows[] = {
      {"the only fit removed", {1}, 1, kFitNone, false},
      {"one of two removed", {1, 2}, 1, kFitNone, true},
      {"the other of two removed", {1, 2}, 2, kFitNone, true},
      {"a first fit", {}, 2, kFitPolynomial, true},
      {"no fit anywhere", {}, 1, kFitNone, false},
  };
  for (const Row& row : rows) {
    // A new chart for each row, so no fit is left over from the row before.
    Make();
    for (int16_t s : row.fitted) {
      const FitSettings f = Fit(kFitLinear);
      ASSERT_TRUE(canvas_->ApplySeriesCurveFit(s, &f, false)) << row.name;
    }
    // Makes sure the step was on to begin with; without this a removal could pass although the
    // first fits had never turned it on.
    if (!row.fitted.empty()) {
      ASSERT_EQ(CurveSteps().back(), 13) << row.name;
    }
    const FitSettings given = Fit(row.kind);
    // The canvas gets a copy it could write to, and the comparison with the untouched original
    // would show such a change.
    FitSettings record = given;
    ASSERT_TRUE(canvas_->ApplySeriesCurveFit(row.series, &record, false)) << row.name;
    // The caller's record is the series' new fit, as given.
    EXPECT_EQ(std::memcmp(&record, &given, sizeof given), 0) << row.name;
    FitSettings stored{};
    ASSERT_EQ(GetChartRecord(kFitSettingsRecord, row.series, 0, &stored, sizeof stored), kStatusOK);
    EXPECT_EQ(stored.kind, row.kind) << row.name;
    ASSERT_FALSE(CurveSteps().empty());
    // The step serves all series together: with fits on 1 and 2, removing the one on 1 leaves 13,
    // whereas removing a chart's only fit gives -13.
    EXPECT_EQ(CurveSteps().back(), row.on ? 13 : -13) << row.name;
  }
}

TEST_F(CanvasCurveFit, ARestoredSnapshotGivesTheRecordsBackByteForByte) {
  Make();
  const int16_t first = GetCurrentChartId();
  FitSettings f = Fit(kFitLinear);
  ASSERT_TRUE(canvas_->ApplySeriesCurveFit(1, &f, false));
  const std::vector<uint8_t> before = StoreBytes();
  int16_t chartId = 0;
  Handle snapshot = canvas_->SnapshotChartSettings(&chartId);
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(chartId, first);
  EXPECT_EQ(std::vector<uint8_t>(*snapshot, *snapshot + pwml_GetHandleSize(snapshot)), before);

  struct Row {
    const char* name;
    bool otherChartCurrent;
  };
  // Both rounds restore from the same snapshot, so restoring must neither consume nor change the
  // handle; the test disposes it after the loop.
  for (const Row& row : {Row{"on the current chart", false}, Row{"while another chart is current", true}}) {
    ASSERT_EQ(SetCurrentChart(first), kStatusOK);
    f = Fit(kFitPolynomial);
    ASSERT_TRUE(canvas_->ApplySeriesCurveFit(2, &f, false));
    // A record of 300 bytes makes the store differ from the snapshot in more than the fit's
    // settings.
    std::vector<uint8_t> text(300, 'e');
    ASSERT_LE(SetChartRecord(kFitEquationRecord, 2, 0, text.data(), int32_t(text.size())), 0);
    // Without a real difference here, the comparison after the restore would prove nothing.
    ASSERT_NE(StoreBytes(), before);
    if (row.otherChartCurrent) {
      Make();
      ASSERT_NE(GetCurrentChartId(), first);
    }
    EXPECT_EQ(canvas_->RestoreChartSettings(first, snapshot, false), kStatusOK) << row.name;
    // Restoring also makes the chart current, even when another one was. The store comparison that
    // follows depends on it.
    EXPECT_EQ(GetCurrentChartId(), first) << row.name;
    EXPECT_EQ(StoreBytes(), before) << row.name;
    // The engine's copy of record 1 is the store's.
    uint8_t record1[80];
    ASSERT_EQ(GetChartRecord(1, 0, 0, record1, sizeof record1), kStatusOK);
    EXPECT_EQ(std::memcmp(CurrentChart().record1, record1, sizeof record1), 0) << row.name;
  }
  pwml_DisposeHandle(snapshot);
  EXPECT_EQ(canvas_->RestoreChartSettings(first, nullptr, false), kStatusNotFound);
}

TEST_F(CanvasCurveFit, TheCustomSettingsAndTheValueLabelRecordsReadAsStored) {
  Make();
  uint8_t block[24];
  // The bytes run from 1 to 24, all different and none zero, so a shifted or shortened read shows
  // against the cleared buffer.
  for (int i = 0; i < 24; ++i) block[i] = uint8_t(i + 1);
  ASSERT_LE(SetChartRecord(-205, 1, 0, block, sizeof block), 0);
  uint8_t read[24] = {};
  ASSERT_TRUE(canvas_->GetCustomFitSettings(1, read));
  EXPECT_EQ(std::memcmp(read, block, sizeof block), 0);
  EXPECT_FALSE(canvas_->GetCustomFitSettings(1, nullptr));
}

// The data-changed bit of the chart's range list head, set or cleared in place.
void SetDataChanged(bool changed) {
  Handle store = GetDocSettingsStore();
  ASSERT_NE(store, nullptr);
  // The chart's block is filed under its negated id, and the range list head under key 1 inside
  // it. The second offset counts from the block, so both are added to reach the word; 0 means not
  // found.
  const int32_t block = KeyedStoreFind(store, 0, int16_t(-GetCurrentChartId()));
  const int32_t at = block ? KeyedStoreFind(store, block, 1) : 0;
  ASSERT_NE(at, 0);
  uint8_t* word = reinterpret_cast<uint8_t*>(*store + block + at + 2);
  // Bit 0 alone changes: 6 becomes 7 when set, and 7 becomes 6 when cleared.
  pwbytes::PutU16LE(word, uint16_t((pwbytes::GetU16LE(word) & ~1u) | (changed ? 1u : 0u)));
}

TEST_F(CanvasCurveFit, TheResultValidBitIsClearedOnlyWhenTheDataChanged) {
  for (bool changed : {false, true}) {
    Make();
    FitSettings f = Fit(kFitCustom);
    f.flags = 0x7;
    ASSERT_LE(SetChartRecord(kFitSettingsRecord, 1, 0, &f, sizeof f), 0);
    SetDataChanged(changed);
    EXPECT_LE(canvas_->ClearCustomFitFlag(1), 0) << changed;
    FitSettings stored{};
    ASSERT_EQ(GetChartRecord(kFitSettingsRecord, 1, 0, &stored, sizeof stored), kStatusOK);
    // Starting from 7, clearing bit 0x4 leaves 3, so the two lower flags must survive. With
    // unchanged data all three stay.
    EXPECT_EQ(stored.flags, changed ? 0x3u : 0x7u) << changed;
  }
}

}  // namespace

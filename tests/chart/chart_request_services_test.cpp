// The chart engine's answers to the canvas's chart requests, as installed at start-up.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/chart_generation.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/current_records.h"
#include "tests/chart/chart_objects_fixture.h"
#include "core/keyed_store.h"
#include "model/chart_request_services.h"
#include "platform/bytes.h"

namespace {

TEST(ChartRequestServices, ATypesDefaultHeaderLeavesTheCurrentChartAlone) {
  const ChartRequestServices& s = GetChartRequestServices();
  ASSERT_NE(s.getTypeDefaultHeader, nullptr);
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  ASSERT_NE(store, nullptr);
  uint8_t own[80];
  std::memset(own, 0x5A, sizeof own);
  ASSERT_EQ(KeyedStorePut(store, 0, 1, own, sizeof own), kStatusOK);
  CurrentChartState& cc = CurrentChart();
  const Handle savedStore = cc.store;
  const int16_t savedType = cc.chartType;
  cc.store = store;
  cc.chartType = 7;
  uint8_t header[80] = {};
  const PWStatus status = s.getTypeDefaultHeader(3, header);
  EXPECT_LE(status, 0);
  // The type's defaults, not the current chart's record.
  EXPECT_NE(header[10], 0x5A);
  EXPECT_EQ(CurrentChart().store, store);
  EXPECT_EQ(CurrentChart().chartType, 7);
  uint8_t after[80];
  ASSERT_EQ(KeyedStoreGet(store, 0, 1, after, sizeof after), kStatusOK);
  EXPECT_EQ(std::memcmp(after, own, sizeof own), 0);
  CurrentChart().store = savedStore;
  CurrentChart().chartType = savedType;
  pwml_DisposeHandle(store);
}

class ChartTypeChange : public pwtest::ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    savedCanvas_ = SetCurrentCanvasPort(port_);
  }
  void TearDown() override {
    SetCurrentCanvasPort(savedCanvas_);
    ChartPage::TearDown();
  }
  // A placed chart of the type, current in the page's selection and context, whose schedule
  // axis (record -2, 3) has flag 0x10000.
  void MakeChart(int16_t chartId, int16_t type) {
    engine_->AddChart(chartId, type, 0, pwtest::Pt(20, 20, 80, 80));
    const int16_t index = Place(chartId);
    Selection()->chartId = chartId;
    Selection()->chartIndex = index;
    Selection()->chartList = pwbytes::ToSlot(list_);
    Selection()->singleIndex = index;
    ASSERT_EQ(SetCurrentChart(chartId), kStatusOK);
    uint8_t axis[216] = {};
    pwbytes::PutU32LE(axis + 32, 0x10000);
    ASSERT_LE(SetChartRecord(-2, 3, 0, axis, sizeof axis), 0);
    ASSERT_EQ(PrepareCurrentChartContext(port_), 1);
  }
  uint32_t ScheduleFlagOf(int16_t chartId) {
    SetCurrentChartId(-1);
    EXPECT_EQ(SetCurrentChart(chartId), kStatusOK);
    uint8_t axis[216] = {};
    GetChartRecord(-2, 3, 0, axis, sizeof axis);
    return pwbytes::GetU32LE(axis + 32) & 0x10000;
  }
  GrafPtr savedCanvas_ = nullptr;
};

TEST_F(ChartTypeChange, TheChartKeepsItsSettingsAndItsFrameUnderTheNewType) {
  struct Row {
    int16_t chartId, from, to;
    bool newStore;      // the axes were exchanged into a copy of the store
    uint32_t carried;  // axis 3's flag 0x10000 afterwards
  };
  // The settings stay with the chart; a turn from columns to horizontal bars exchanges axis 3 with
  // axis 1, and its flag with it.
  const Row rows[] = {{1, 2, 21, false, 0x10000}, {2, 21, 3, false, 0x10000}, {3, 2, 1, true, 0}};
  for (const Row& row : rows) {
    MakeChart(row.chartId, row.from);
    const ChartEntry before = engine_->Entry(row.chartId);
    ChartSpec spec{};
    ASSERT_EQ(InitChartSpec(row.to, &spec), kStatusOK);
    const PWStatus s = GetChartRequestServices().changeChartType(port_, &spec);
    EXPECT_TRUE(s == 0 || s == 1) << s;
    const ChartEntry after = engine_->Entry(row.chartId);
    EXPECT_EQ(after.store != before.store, row.newStore) << row.to;
    EXPECT_EQ(after.frame.top, before.frame.top);
    EXPECT_EQ(after.frame.right, before.frame.right);
    EXPECT_EQ(after.rangeSummary, before.rangeSummary);
    SetCurrentChartId(-1);
    ASSERT_EQ(SetCurrentChart(row.chartId), kStatusOK);
    EXPECT_EQ(CurrentChart().chartType, row.to);
    EXPECT_EQ(ScheduleFlagOf(row.chartId), row.carried) << row.to;
    // The dirty word of the store: rebuild everything, the data changed.
    uint8_t dirty[kChartChangeRecordSize] = {};
    ASSERT_EQ(GetChartRecord(kChartChangeRecordId, 0, 0, dirty, sizeof dirty), kStatusOK);
    EXPECT_EQ(pwbytes::GetU32LE(dirty + 4 * kChangeWordChart) & 0x3, 0x3u);
  }
  // Without a context chart nothing changes.
  ResetChartContext();
  ChartSpec spec{};
  ASSERT_EQ(InitChartSpec(3, &spec), kStatusOK);
  const ChartEntry before = engine_->Entry(1);
  EXPECT_GT(GetChartRequestServices().changeChartType(port_, &spec), 1);
  EXPECT_EQ(engine_->Entry(1).store, before.store);
}

}  // namespace

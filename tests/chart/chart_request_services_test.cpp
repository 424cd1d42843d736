// The chart engine's answers to the canvas's chart requests, as installed at start-up.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/current_chart.h"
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

}  // namespace

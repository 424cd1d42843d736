#pragma once
// A chart page whose tests write a chart's legend record and read it back.
#include <gtest/gtest.h>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/legend.h"
#include "core/current_records.h"
#include "tests/chart/chart_objects_fixture.h"

namespace pwtest {

class LegendPage : public ChartPage {
 protected:
  // A legend record of the chart: bounds, flags and its entry range, offsets from the frame.
  void PutLegend(int16_t chartId, LRect bounds, uint32_t flags, int16_t first = 1, int16_t last = 1,
                 int16_t id = kLegendRecordId) {
    ASSERT_EQ(SetCurrentChart(chartId), kStatusOK);
    const LRect f = Frame(chartId);
    LegendRecord l{};
    l.offsetV = bounds.top - f.top;
    l.offsetH = bounds.left - f.left;
    l.height = bounds.bottom - bounds.top;
    l.width = bounds.right - bounds.left;
    l.bounds = bounds;
    l.flags = flags;
    l.firstEntry = first;
    l.lastEntry = last;
    ASSERT_LE(SetChartRecord(id, 0, 0, &l, sizeof l), 0);
  }
  // The chart's legend record as its store holds it, read with the chart made current afresh.
  LegendRecord Legend(int16_t chartId, int16_t id = kLegendRecordId) {
    SetCurrentChartId(-1);
    EXPECT_EQ(SetCurrentChart(chartId), kStatusOK);
    LegendRecord l{};
    EXPECT_EQ(GetChartRecord(id, 0, 0, &l, sizeof l), kStatusOK);
    return l;
  }
};

}  // namespace pwtest

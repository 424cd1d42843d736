#pragma once
// The line-chart harness the line and symbol tests share: the sheet "S1": 1, 1, 2 and "S2": 3, 2, 4
// unless given, on the plot frame (0, 0, 51200, 76800), axis 1 fixed at 0 to 10 and axis 3 the
// categories; and the dump lines of the objects keyed with one record id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/engine/axis_scale.h"
#include "chart/types/line_charts.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

namespace pwtest {

// The dump lines (from "kind=" on) of the objects whose key starts with the record id.
inline std::vector<std::string> KeyedDumpLines(Handle list, int16_t id) {
  std::vector<std::string> out;
  const std::string all = DumpObjectList(list);
  const std::string key = "key=(" + std::to_string(id) + ",";
  size_t at = 0;
  while (at < all.size()) {
    const size_t end = all.find('\n', at);
    const std::string line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.find(key) != std::string::npos) out.push_back(line.substr(line.find("kind=")));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

// The points of a dump line, from its count on; "" when it has none.
inline std::string DumpPoints(const std::string& line) {
  const size_t at = line.find("points=");
  return at == std::string::npos ? std::string() : line.substr(at + 7);
}

class LineChartTest : public pwfake::ChartHarnessTest {
 protected:
  void Make(uint32_t flags = kChartFlagLines, std::vector<std::vector<double>> values = {{1, 1, 2}, {3, 2, 4}},
            int16_t type = 3) {
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.frame = {0, 0, 51200, 76800};
    chart.seriesCount = int16_t(values.size());
    chart.pointCount = int16_t(values.empty() ? 0 : values[0].size());
    chart.values = values;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    Put(kAxisRecordId, 1, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = double(chart.pointCount), .step = 1}));
  }
  void Put(int16_t id, int16_t sub, const pwfake::RecordBytes& r, int16_t subsub = 0) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }

 private:
  int16_t lastId_ = 0;
};

}  // namespace pwtest

#pragma once
// The chart engine on a bench: a fresh core, one chart made current through the document's chart
// list, its settings records written field by field, the defaults that absent records read as,
// the chart's object list as a build makes it (point pool, text store, list), a port, the tick
// store, and gathered data given directly (role records and a small cell table). Everything goes
// back when it ends, so the next test sees no chart, pool or data. One harness at a time: each
// starts the Toolbox afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "core/status.h"
#include "model/page_coords.h"
#include "tests/fakes/core/fake_ports.h"
#include "toolbox/mactypes.h"

namespace pwfake {

// The bytes of one settings record, written field by field (little-endian).
class RecordBytes {
 public:
  explicit RecordBytes(int32_t size) : bytes_(size_t(size), 0) {}
  RecordBytes& U8(int32_t at, uint8_t v);
  RecordBytes& I16(int32_t at, int16_t v);
  RecordBytes& I32(int32_t at, int32_t v);
  RecordBytes& U32(int32_t at, uint32_t v);
  RecordBytes& F64(int32_t at, double v);
  RecordBytes& Bytes(int32_t at, const void* data, int32_t length);
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  int32_t size() const { return int32_t(bytes_.size()); }

 private:
  void Check(int32_t at, int32_t length) const;
  std::vector<uint8_t> bytes_;
};

struct HarnessChart {
  int16_t id = 1;
  int16_t type = 2;
  uint32_t flags = 0;
  LRect frame{kNewChartFrameTop, kNewChartFrameLeft, kNewChartFrameBottom, kNewChartFrameRight};
  int16_t seriesCount = 1;
  int16_t pointCount = 1;
  // values[s][p] is point p + 1 of series s + 1 (NaN: an empty cell); missing values stay empty.
  std::vector<std::vector<double>> values;
  // With categories, a 0x2000 role of this many texts in row 0.
  std::vector<std::u16string> categories;
};

// A tick-list entry: the value and whether it is a major tick.
struct HarnessTick {
  double value;
  bool major = true;
};

class ChartHarness {
 public:
  ChartHarness();
  ~ChartHarness();
  ChartHarness(const ChartHarness&) = delete;
  ChartHarness& operator=(const ChartHarness&) = delete;

  // Makes the chart current through the chart list (SetCurrentChart's status), with a new object
  // list and tick store.
  PWStatus MakeChart(const HarnessChart& chart = {});

  // A record of the current chart.
  PWStatus PutRecord(int16_t id, int16_t sub, int16_t subsub, const RecordBytes& record);
  // What the record reads as while absent; without one, zeros (the read answers -1 either way).
  void SetDefault(int16_t id, int16_t sub, int16_t subsub, const RecordBytes& record);
  // The tick list of an axis in the current chart's tick store (axis 5: the level table).
  PWStatus PutTickList(int16_t axis, const std::vector<HarnessTick>& ticks);

  // Gathered data given directly: a 20-byte role record, a number or text cell.
  PWStatus PutRole(int16_t key, int16_t direction, int32_t count, int32_t firstColumn,
                   int32_t firstRow);
  PWStatus PutNumberCell(int32_t row, int32_t column, double value);
  PWStatus PutTextCell(int32_t row, int32_t column, const std::u16string& text);

  Handle objectList() const;
  Handle chartStore() const;
  Handle layout() const { return layout_; }
  Handle cells() const { return cells_; }
  GrafPtr port() const { return port_; }
  Handle doc() const { return doc_; }

 private:
  static PWStatus Defaults(ChartRecordRequest* request);
  static ChartHarness* gCurrent;

  std::unique_ptr<FakePortLayer> ports_;
  GrafPtr port_ = nullptr;
  Handle doc_ = nullptr;
  Handle dataRanges_ = nullptr;
  Handle layout_ = nullptr;
  Handle cells_ = nullptr;
  int16_t type_ = -1;
  std::map<std::tuple<int16_t, int16_t, int16_t>, std::vector<uint8_t>> defaults_;
  struct Services;
  std::unique_ptr<Services> services_;
};

// A test fixture around one harness.
class ChartHarnessTest : public ::testing::Test {
 protected:
  void SetUp() override { harness_ = std::make_unique<ChartHarness>(); }
  void TearDown() override { harness_.reset(); }
  ChartHarness& harness() { return *harness_; }

 private:
  std::unique_ptr<ChartHarness> harness_;
};

}  // namespace pwfake

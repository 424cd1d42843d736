#pragma once
// The chart engine on a bench: a fresh core, one chart made current through the document's chart
// list, its settings records written field by field, the defaults that absent records read as,
// the chart's object list as a build makes it (point pool, text store, list), a port, the tick
// store, and the chart's gathered data. The data come from a data sheet of the test document
// through its data link and the chart's range lists in the document's data-range store, gathered
// by the engine; role records and cells may then be given directly as well. In sheet mode the
// chart gets only its range header, and the test fills the sheet, writes the range lists and
// gathers. Everything goes back when it ends, so the next test sees no chart, pool or data. One
// harness at a time: each starts the Toolbox afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "tests/fakes/chart/fake_chart_stores.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/fake_data_bridge.h"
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
  // Sheet mode: the data block holds only the range header (seriesCount series); values and
  // categories are not used, nothing is gathered but the series count.
  bool sheetMode = false;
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
  // The record has no default: its read answers 4101, as the legends' records do in the program.
  void SetNoDefault(int16_t id, int16_t sub, int16_t subsub);
  // The defaults above for every chart type, not only the chart's own, until the harness goes: for
  // a chart that changes its type.
  void DefaultEveryType();
  // The tick list of an axis in the current chart's tick store (axis 5: the level table).
  PWStatus PutTickList(int16_t axis, const std::vector<HarnessTick>& ticks);

  // Gathered data given directly: a 20-byte role record, a number or text cell.
  PWStatus PutRole(int16_t key, int16_t direction, int32_t count, int32_t firstColumn,
                   int32_t firstRow);
  PWStatus PutNumberCell(int32_t row, int32_t column, double value);
  PWStatus PutTextCell(int32_t row, int32_t column, const std::u16string& text);

  // The data sheet of the test document (in direct mode a series a row from row 1, its points
  // from column 1, categories in row 0) and its id.
  FakeSheet& sheet() { return *sheet_; }
  int16_t sheetId() const { return sheetId_; }
  // A range list under key in the current chart's data block; a range's sheet 0 is the harness's.
  PWStatus PutRangeList(int16_t key, const std::vector<DataRange>& ranges);
  // The range header (key 1) of the current chart's data block.
  PWStatus PutRangeHeader(int16_t seriesCount);
  // The current chart's data gathered again (GatherChartData's status).
  PWStatus Gather(bool withCells = true);

  Handle objectList() const;
  Handle chartStore() const;
  // The gathered lists as they are (nil when absent).
  Handle layout() const;
  Handle cells() const;
  GrafPtr port() const { return port_; }
  Handle doc() const { return doc_; }

 private:
  static PWStatus Defaults(ChartRecordRequest* request);
  PWStatus PutRangeHeader(int16_t chartId, int16_t seriesCount);
  PWStatus PutRangeList(int16_t chartId, int16_t key, const std::vector<DataRange>& ranges);
  static ChartHarness* gCurrent;

  std::unique_ptr<FakePortLayer> ports_;
  GrafPtr port_ = nullptr;
  Handle doc_ = nullptr;
  Handle dataRanges_ = nullptr;
  std::unique_ptr<FakeSheet> sheet_;
  int16_t sheetId_ = 0;
  int16_t type_ = -1;
  std::map<std::tuple<int16_t, int16_t, int16_t>, std::vector<uint8_t>> defaults_;
  std::set<std::tuple<int16_t, int16_t, int16_t>> noDefaults_;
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

// The lines and symbols of a line chart: one polyline and one symbol-series object a series, 4
// series of up to 32,000 points (a category count the engine's 16-bit point numbers still
// hold). The time should grow with the points; the largest chart should take well under a
// second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/chart_bench.h"
#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/gathered_data.h"
#include "chart/symbols.h"
#include "chart/types/line_charts.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kSeries = 4;
constexpr int16_t kLineType = 3;

// Absent records read as zeros: a symbol of size 0 at every point, lines without attributes.
PWStatus ZeroDefaults(ChartRecordRequest*) { return kStatusOK; }

void MakeChart(int32_t points) {
  CurrentChartState& cc = CurrentChart();
  SetTypeDefaults(kLineType, ZeroDefaults);
  DisposeGatheredData();
  DisposeHandleChecked(cc.store);
  cc.store = NewChartStore();
  uint8_t record1[kChartRecord1Size] = {};
  pwbytes::PutU16LE(record1, uint16_t(kLineType));
  pwbytes::PutU32LE(record1 + 4, kChartFlagLines);
  SetChartRecord(1, 0, 0, record1, sizeof record1);
  cc.chartType = kLineType;
  cc.seriesCount = kSeries;
  cc.pointCount = int16_t(points);
  cc.entry.frame = {0, 0, 51200, 76800};
  const uint8_t changes[kChartChangeRecordSize] = {};
  SetChartRecord(kChartChangeRecordId, 0, 0, changes, sizeof changes);
  for (int16_t axis : {1, 3}) {
    AxisRecord r;
    std::memset(&r, 0, sizeof r);
    r.endValue = axis == 1 ? 100 : points;
    r.majorStep = 1;
    r.inUse = 1;
    SetChartRecord(kAxisRecordId, axis, 0, &r, sizeof r);
  }
  // No value labels: the label settings say so.
  uint8_t labels[60] = {};
  labels[32] = 1;
  SetChartRecord(kSymbolLabelSettingsId, 0, 0, labels, sizeof labels);
  if (ScaleAxes() != kStatusOK) std::abort();

  Handle ranges = NewKeyedStore(kKeyedStoreSparse);
  Handle cells = NewCellTable();
  if (!ranges || !cells) std::abort();
  for (int16_t s = 1; s <= kSeries; ++s) {
    // A series a column: the cell table grows by rows cheaply.
    if (PutDataRange(ranges, int16_t(0x1000 + s), 1, s, 1, points)) std::abort();
    for (int32_t p = 1; p <= points; ++p) {
      CellRecord cell;
      cell.SetNumber(double((p * 7 + s * 13) % 100));
      if (SetCellGrowing(cells, &cell, p, s)) std::abort();
    }
  }
  uint8_t lists[kGatheredSaveSize];
  pwbytes::PutU32LE(lists, pwbytes::ToSlot(ranges));
  pwbytes::PutU32LE(lists + 4, pwbytes::ToSlot(cells));
  RestoreGatheredData(lists);
}

struct Toolbox {
  Toolbox() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const Toolbox gToolbox;

void BM_LinesAndSymbols(benchmark::State& state) {
  const int32_t points = int32_t(state.range(0));
  MakeChart(points);
  int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Handle list = pwbench::NewChartObjectList(false);
    state.ResumeTiming();
    PWStatus s = MakeSeriesLines(0);
    if (s == kStatusOK) s = MakeSymbols(0);
    if (s == kStatusOK) s = GroupSeriesObjects();
    if (s != kStatusOK) {
      state.SkipWithError(std::to_string(s).c_str());
      break;
    }
    state.PauseTiming();
    made = ObjectListHeaderOf(list)->count;
    (void)ReleasePointListPool();
    DisposeObjectList(list, nullptr);
    CurrentChart().objectList = nullptr;
    state.ResumeTiming();
  }
  state.counters["objects"] = double(made);
  state.SetItemsProcessed(state.iterations() * kSeries * points);
}
BENCHMARK(BM_LinesAndSymbols)->Arg(10)->Arg(4000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

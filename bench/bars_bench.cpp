// The bars of a column chart: one front face a series and point (the largest list holds 32,000
// objects, so 8 series of 4,000 points is the largest chart), and the same with depth faces on
// a chart a quarter of the size. The time should grow with the bars.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/chart_bench.h"
#include "chart/axis_record.h"
#include "chart/bars.h"
#include "chart/chart_build.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
#include "chart/gathered_data.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kSeries = 8;

// Absent records read as zeros, as a chart of the bench's own has no type defaults.
PWStatus ZeroDefaults(ChartRecordRequest*) { return kStatusOK; }

// A chart of 8 series whose points are gathered straight into the engine's lists.
void MakeChart(int32_t points, bool depth) {
  CurrentChartState& cc = CurrentChart();
  SetTypeDefaults(2, ZeroDefaults);
  DisposeGatheredData();
  DisposeHandleChecked(cc.store);
  cc.store = NewChartStore();
  uint8_t record1[kChartRecord1Size] = {};
  pwbytes::PutU16LE(record1, 2);
  pwbytes::PutU32LE(record1 + 4, depth ? kChartFlagDepth : 0);
  SetChartRecord(1, 0, 0, record1, sizeof record1);
  cc.chartType = 2;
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
  uint8_t spacing[4] = {0, 0, 100, 0};
  SetChartRecord(kBarSpacingRecordId, 0, 0, spacing, sizeof spacing);
  const uint8_t offset[8] = {0, 0xF4, 0xFF, 0xFF, 0, 0x0C, 0, 0};  // (-3072, 3072)
  SetChartRecord(kDepthRecordId, 0, 0, offset, sizeof offset);
  if (ScaleAxes() != kStatusOK) std::abort();

  Handle ranges = NewKeyedStore(kKeyedStoreSparse);
  Handle cells = NewCellTable();
  if (!ranges || !cells) std::abort();
  for (int16_t s = 1; s <= kSeries; ++s) {
    if (PutDataRange(ranges, int16_t(0x1000 + s), 0, 1, s, points)) std::abort();
    for (int32_t p = 1; p <= points; ++p) {
      CellRecord cell;
      cell.SetNumber(double((p * 7 + s * 13) % 100));
      if (SetCellGrowing(cells, &cell, s, p)) std::abort();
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

void BM_MakeBars(benchmark::State& state) {
  const int32_t points = int32_t(state.range(0));
  const bool depth = state.range(1) != 0;
  MakeChart(points, depth);
  int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Handle list = pwbench::NewChartObjectList(false);
    if (LoadChangeSet(0) != kStatusOK) std::abort();
    state.ResumeTiming();
    if (PWStatus s = MakeBars(0)) {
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
BENCHMARK(BM_MakeBars)->Args({10, 0})->Args({4000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

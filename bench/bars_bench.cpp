// The bars of a column chart: one front face a series and point (the largest list holds 32,000
// objects, so 8 series of 4,000 points is the largest chart), and the same with depth faces on
// a chart a quarter of the size. The time should grow with the bars.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/chart_bench.h"
#include "chart/bars.h"
#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kSeries = 8;

// Absent records read as zeros, as a chart of the bench's own has no type defaults.
PWStatus ZeroDefaults(ChartRecordRequest*) { return kStatusOK; }

// A chart of 8 series whose points are gathered straight into the engine's lists.
void MakeChart(int32_t points, bool depth) {
  pwbench::StartChart(2, depth ? kChartFlagDepth : 0, kSeries, points, ZeroDefaults);
  uint8_t spacing[4] = {0, 0, 100, 0};
  SetChartRecord(kBarSpacingRecordId, 0, 0, spacing, sizeof spacing);
  const uint8_t offset[8] = {0, 0xF4, 0xFF, 0xFF, 0, 0x0C, 0, 0};  // (-3072, 3072)
  SetChartRecord(kDepthRecordId, 0, 0, offset, sizeof offset);
  uint8_t labels[kBarLabelRecordSize] = {};
  labels[32] = 1;  // no value labels
  labels[52] = 1;
  SetChartRecord(kBarLabelRecordId, 0, 0, labels, sizeof labels);
  if (ScaleAxes() != kStatusOK) std::abort();
  pwbench::GatherSeriesValues(kSeries, points, pwbench::SeriesIn::kRows);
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

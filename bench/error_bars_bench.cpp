// The error bars of a column chart of 8 series of 4,000 points (32,000 bars, the most a list
// holds): a percentage bar at every point, and a standard-deviation band whose statistics are
// computed over the series first. Both should stay well under a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/chart_bench.h"
#include "chart/bars.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/error_bars.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

// Sets up a chart whose series all carry the same error-bar settings, then times computing the
// statistics and making the bar objects. The statistics come first because the bars of the
// deviation kind are drawn from them. Every iteration fills a new object list, which is made and
// thrown away while the clock is stopped.
constexpr int16_t kSeries = 8;

PWStatus ZeroDefaults(ChartRecordRequest*) { return kStatusOK; }

void MakeChart(int32_t points, int16_t kind) {
  pwbench::StartChart(2, kChartFlagErrorBars, kSeries, points, ZeroDefaults);
  AxisRecord value;
  // Read, changed and stored back, so that the other fields and flags of the axis survive.
  if (GetChartRecord(kAxisRecordId, 1, 0, &value, sizeof value) != kStatusOK) std::abort();
  value.flags |= kAxisValue;
  SetChartRecord(kAxisRecordId, 1, 0, &value, sizeof value);
  uint8_t spacing[4] = {0, 0, 100, 0};
  SetChartRecord(kBarSpacingRecordId, 0, 0, spacing, sizeof spacing);
  ErrorBarSettings settings;
  // The record is stored by its full size, so everything not set below must be zero.
  std::memset(&settings, 0, sizeof settings);
  settings.equal.kind = kind;
  // Both factors are filled in whatever the kind, so one set of settings serves the percentage and
  // the deviation runs.
  settings.equal.percentFactor = 0.1;
  settings.equal.multiplier = 2;
  settings.capWidth = 2048;
  // Series are numbered from 1, and each gets its own copy of the settings.
  for (int16_t s = 1; s <= kSeries; ++s) SetChartRecord(kErrorBarSeriesRecordId, -1, s, &settings, sizeof settings);
  if (ScaleAxes() != kStatusOK) std::abort();
  pwbench::GatherSeriesValues(kSeries, points, pwbench::SeriesIn::kRows);
}

struct Toolbox {
  Toolbox() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const Toolbox gToolbox;

void BM_MakeErrorBars(benchmark::State& state) {
  const int32_t points = int32_t(state.range(0));
  const int16_t kind = int16_t(state.range(1));
  MakeChart(points, kind);
  int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Handle list = pwbench::NewChartObjectList(false);
    state.ResumeTiming();
    PWStatus s = ComputeErrorBarStatistics();
    if (s == kStatusOK) s = MakeErrorBars();
    if (s) {
      state.SkipWithError(std::to_string(s).c_str());
      break;
    }
    state.PauseTiming();
    // Read while the list still exists; it becomes the counter reported at the end.
    made = ObjectListHeaderOf(list)->count;
    (void)ReleasePointListPool();
    DisposeObjectList(list, nullptr);
    // The chart must not keep pointing at the list just disposed.
    CurrentChart().objectList = nullptr;
    state.ResumeTiming();
  }
  state.counters["objects"] = double(made);
  // One item is one point: 8 * 4,000 = 32,000 for each iteration of the large runs.
  state.SetItemsProcessed(state.iterations() * kSeries * points);
}
BENCHMARK(BM_MakeErrorBars)
    ->Args({10, kErrorBarPercent})
    ->Args({4000, kErrorBarPercent})
    ->Args({4000, kErrorBarDeviation})
    ->Unit(benchmark::kMillisecond);

}  // namespace

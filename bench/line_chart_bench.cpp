// The lines and symbols of a line chart: one polyline and one symbol-series object a series, 4
// series of up to 32,000 points (a category count the engine's 16-bit point numbers still
// hold). The time should grow with the points; the largest chart should take well under a
// second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/chart_bench.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/symbols.h"
#include "chart/types/line_charts.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kSeries = 4;

// Absent records read as zeros: a symbol of size 0 at every point, lines without attributes.
PWStatus ZeroDefaults(ChartRecordRequest*) { return kStatusOK; }

void MakeChart(int32_t points) { pwbench::MakeLineChart(kSeries, points, ZeroDefaults); }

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

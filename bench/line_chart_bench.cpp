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
#include "chart/types/filled_lines.h"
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

// Times the steps on a fresh object list an iteration; the list and its points go between runs.
template <typename Steps>
void TimeSteps(benchmark::State& state, int16_t series, int32_t points, Steps steps) {
  int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Handle list = pwbench::NewChartObjectList(false);
    state.ResumeTiming();
    if (PWStatus s = steps()) {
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
  state.SetItemsProcessed(state.iterations() * series * points);
}

void BM_LinesAndSymbols(benchmark::State& state) {
  const int32_t points = int32_t(state.range(0));
  MakeChart(points);
  TimeSteps(state, kSeries, points, [] {
    PWStatus s = MakeSeriesLines(0);
    if (s == kStatusOK) s = MakeSymbols(0);
    if (s == kStatusOK) s = GroupSeriesObjects();
    return s;
  });
}
BENCHMARK(BM_LinesAndSymbols)->Arg(10)->Arg(4000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The filled lines of 8 series: one polygon a series down to the base. Should take well under a
// second at 32,000 points.
void BM_FilledLines(benchmark::State& state) {
  const int32_t points = int32_t(state.range(0));
  constexpr int16_t kFilledSeries = 8;
  pwbench::MakeLineChart(kFilledSeries, points, ZeroDefaults);
  uint8_t filled[4] = {uint8_t(kLineOptionFilled), 0, 0, 0};
  SetChartRecord(kLineOptionsRecordId, 0, 0, filled, sizeof filled);
  TimeSteps(state, kFilledSeries, points, [] { return MakeFilledLines(0); });
}
BENCHMARK(BM_FilledLines)->Arg(10)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

// A table chart of 100 series by 100 points: ten thousand cells, each a text on a background,
// read through the record cache. The first draw fits every column and row; the later draws keep
// the stored sizes. A draw should take well under a second.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/chart_bench.h"
#include "chart/types/table_chart.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "toolbox/pwml.h"

namespace {

struct Toolbox {
  Toolbox() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const Toolbox gToolbox;

void MakeTable(int16_t size) {
  pwbench::StartChart(kTableChartType, 0, size, size, DefaultTableRecord);
  pwbench::GatherSeriesValues(size, size, pwbench::SeriesIn::kColumns);
  // The table's frame ends at its edges: the chart needs its entry in a chart list.
  CurrentChartState& cc = CurrentChart();
  DisposeHandleChecked(cc.chartList);
  cc.chartList = NewKeyedStore(kKeyedStoreSparse);
  SetCurrentChartId(1);
  const ChartEntry entry{pwbytes::ToSlot(cc.store), cc.entry.frame, 0};
  if (!cc.chartList || KeyedStorePut(cc.chartList, 0, 1, &entry, sizeof entry)) std::abort();
}

void BM_TableFirstDraw(benchmark::State& state) {
  const int16_t size = int16_t(state.range(0));
  MakeTable(size);
  for (auto _ : state) {
    state.PauseTiming();
    DeleteChartRecord(kTableOptionsId, 0);
    pwbench::NewChartObjectList(false);
    state.ResumeTiming();
    if (PWStatus s = DrawTableChart()) {
      state.SkipWithError(std::to_string(s).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(BM_TableFirstDraw)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_TableRedraw(benchmark::State& state) {
  const int16_t size = int16_t(state.range(0));
  MakeTable(size);
  pwbench::NewChartObjectList(false);
  if (DrawTableChart() != kStatusOK) {
    state.SkipWithError("first draw");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    pwbench::NewChartObjectList(false);
    state.ResumeTiming();
    if (PWStatus s = DrawTableChart()) {
      state.SkipWithError(std::to_string(s).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(BM_TableRedraw)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

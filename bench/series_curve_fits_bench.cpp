// The curve-fit step of a line chart: 8 series of up to 32,000 points, each fitted (straight
// lines, cubics and logarithms in turn), sampled at 100 points, smoothed and drawn as one curve.
// Gathering and fitting grow with the points; the largest chart should take well under a
// second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/chart_bench.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/curve_fit.h"
#include "chart/engine/axis_scale.h"
#include "chart/types/series_curve_fits.h"
#include "core/intl.h"
#include "core/keyed_store.h"
#include "core/keyword_tables.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"
#include "platform/resources/resources.h"
#include "text/formats/display_formats.h"
#include "text/formats/scanner.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kSeries = 8;
constexpr int16_t kSamples = 100;

// Accepts each request and leaves its buffer untouched, for a chart that needs no defaults from
// here.
PWStatus ZeroDefaults(ChartRecordRequest*) { return kStatusOK; }

// Ends the program, for the setup helpers that have no benchmark state on which to report an
// error.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

struct Toolbox {
  Toolbox() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
// Constructed before main, so the Toolbox is running by the time any chart is made.
const Toolbox gToolbox;

// The number formats of the equation texts, once.
void SetUpNumberFormats() {
  // The benchmark function is entered once or more for each size, while the formats belong to the
  // process.
  static bool done = false;
  if (done) return;
  pwresources::SetResourceHook(nullptr);
  pwlocale::SetUserDefaultLCID(0x0411);
  // The calls run in this order and stop at the first failure. The first one reports success as 1,
  // the others as zero.
  if (SetupCoreIntlStructures() != 1 || SKeyInit() != kStatusOK || InitNumberScanner() != 0 ||
      InitNumberParts() != kStatusOK)
    Fail("the number formats cannot be set up");
  done = true;
}

// The chart's data-range block with one range, where the fits find the sheet they read.
void PutRangeStore() {
  CurrentChartState& cc = CurrentChart();
  // This runs again for each chart, so the store held so far is disposed of before its handle is
  // overwritten.
  DisposeHandleChecked(cc.dataRangeStore);
  cc.dataRangeStore = NewKeyedStore(kKeyedStoreSparse);
  if (!cc.dataRangeStore) Fail("no range store");
  constexpr int16_t kChartBlockKey = -1;
  const int32_t block = KeyedStoreNewBlock(cc.dataRangeStore, 0, kKeyedStoreSparse, kChartBlockKey);
  if (block <= 0) Fail("no range block");
  uint8_t list[32] = {};
  pwbytes::PutU16LE(list, 1);
  pwbytes::PutU32LE(list + 8, 1);
  if (KeyedStorePut(cc.dataRangeStore, block, 0x1001, list, sizeof list)) Fail("no range list");
  cc.rangeBlock = KeyedStoreFind(cc.dataRangeStore, 0, kChartBlockKey);
}

void MakeFittedChart(int32_t points) {
  pwbench::MakeLineChart(kSeries, points, ZeroDefaults);
  AxisRecord axis1;
  if (GetChartRecord(kAxisRecordId, 1, 0, &axis1, sizeof axis1) > 0) Fail("no value axis");
  // The record is read, given one more flag and written back, so the axis keeps its other
  // settings.
  axis1.flags |= kAxisValue;
  SetChartRecord(kAxisRecordId, 1, 0, &axis1, sizeof axis1);
  const int16_t kinds[] = {kFitLinear, kFitPolynomial, kFitLogarithmic};
  for (int16_t s = 1; s <= kSeries; ++s) {
    FitSettings f{};
    // Series 1, 4 and 7 get straight lines, 2, 5 and 8 cubics, 3 and 6 logarithms. The order of 3
    // below is set for every series, whatever its kind.
    f.kind = kinds[(s - 1) % 3];
    f.direction = 1;
    f.curvePoints = kSamples;
    f.order = 3;
    f.decimals = 6;
    f.flags = kFitSpanData;
    f.termMask = kFitAllTerms;
    SetChartRecord(kFitSettingsRecord, s, 0, &f, sizeof f);
  }
  // Comes last because the store is hung on the current chart, which MakeLineChart has set up by
  // now.
  PutRangeStore();
}

void BM_CurveFits(benchmark::State& state) {
  const int32_t points = int32_t(state.range(0));
  SetUpNumberFormats();
  MakeFittedChart(points);
  // Kept outside the loop so that the count of the last pass can be checked once the timing is
  // over.
  int64_t made = 0;
  for (auto _ : state) {
    // Every pass needs an empty object list, since the fits add their curves to it. Making and
    // disposing of the list is kept out of the measured time.
    state.PauseTiming();
    Handle list = pwbench::NewChartObjectList(false);
    state.ResumeTiming();
    if (PWStatus s = MakeCurveFits()) {
      state.SkipWithError(std::to_string(s).c_str());
      break;
    }
    state.PauseTiming();
    // Must be read before the list is disposed of below.
    made = ObjectListHeaderOf(list)->count;
    (void)ReleasePointListPool();
    DisposeObjectList(list, nullptr);
    // The chart still refers to the list just disposed of, so the reference is cleared before
    // anything can follow it.
    CurrentChart().objectList = nullptr;
    state.ResumeTiming();
  }
  // One curve is expected for each series; any other number marks the run as failed, so that a
  // fast time cannot come from fits that were not made.
  if (made != kSeries) state.SkipWithError(("curves made: " + std::to_string(made)).c_str());
  state.counters["curves"] = double(made);
  // An item is one point of one series: the largest chart counts 8 * 32,000 = 256,000 a pass.
  state.SetItemsProcessed(state.iterations() * kSeries * points);
}
BENCHMARK(BM_CurveFits)->Arg(100)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

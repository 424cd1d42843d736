// Contour tracing: 20 levels over a grid (up to 1,000 x 200) of a wavy surface, as filled bands and as
// contour lines (with the flat-line pass, labels and depression ticks), smooth and noisy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bench/support/chart_bench.h"
#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/surface_mesh.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

// Times the tracing of contour levels over a grid mesh whose heights follow a wave. The
// constructor of gChart stores the axes, formats and levels in the shared CurrentChart() before
// main. For each pass Trace makes a new object list and has NewGrid build the mesh, both untimed,
// then times either the filled or the line tracing, as the mode says. The benchmarks differ only
// in mode, options and noise.
constexpr int kLevels = 20;

struct ContourChart {
  ContourChart() {
    if (pwml_Initialize(1) != 0) std::abort();
    CurrentChart().store = NewChartStore();
    CurrentChart().tickStore = NewKeyedStore(kKeyedStoreSparse);
    CurrentChart().entry.frame = LRect{0, 0, 1000000, 1000000};
    for (int16_t axis : {1, 3, 5}) {
      AxisRecord r;
      std::memset(&r, 0, sizeof r);
      r.endValue = 1000;
      r.scale = 64;
      SetChartRecord(kAxisRecordId, axis, 0, &r, sizeof r);
    }
    const uint8_t options[72] = {}, ramp[32] = {};
    SetChartRecord(kContourOptionsRecordId, 0, 0, options, sizeof options);
    SetChartRecord(232, 0, 0, ramp, sizeof ramp);
    // The formats the tracing reads, stored, since no chart type answers their defaults here.
    uint8_t format[60] = {};
    // Read as the high byte of a little-endian 16-bit value at byte 6, a 1 here gives 1 * 256 =
    // 256.
    format[7] = 1;  // line width 256
    for (int16_t id : {-68, -122, -123}) SetChartRecord(id, 1, 0, format, 32);
    SetChartRecord(-136, 1, 0, format, 60);
    // The bands stored run from 1 to kLevels + 2, so 1 to 22 for 20 levels. Their number follows
    // the constant.
    for (int16_t band = 1; band <= kLevels + 2; ++band) SetChartRecord(-128, band, 0, format, 32);
    // The count has to fit in this one byte. The braces enforce it: a kLevels above 255 would not
    // compile.
    uint8_t levels[8 + 16 * kLevels] = {kLevels};
    for (int g = 0; g < kLevels; ++g) {
      // Gives 0.25, 0.75 and so on up to 9.75. The smooth surface stays within 5 plus or minus
      // 4.9, that is 0.1 to 9.9, so no level lies outside the range of its heights.
      const double v = 0.25 + 0.5 * g;
      std::memcpy(levels + 8 + 16 * g, &v, 8);
      levels[8 + 16 * g + 10] = g % 2 == 0;  // every other level major
    }
    KeyedStorePut(CurrentChart().tickStore, 0, kContourLevelAxis, levels, sizeof levels);
  }
};
const ContourChart gChart;

// The grid mesh with the wavy surface's values in its vertices.
ContourControl NewGrid(int16_t mode, uint32_t options, int16_t columns, int16_t rows, double noise) {
  // Both counts must be set before BuildGridMesh, which takes the grid's size from the current
  // chart.
  CurrentChart().seriesCount = columns;
  CurrentChart().pointCount = rows;
  ContourControl c;
  std::memset(&c, 0, sizeof c);
  if (PWStatus s = InitFilledContourControl(&c)) std::fprintf(stderr, "init %d\n", int(s));
  if (PWStatus s = BuildGridMesh(&c)) {
    std::fprintf(stderr, "mesh %d\n", int(s));
    std::abort();
  }
  // The vertices exist only once the mesh is built. Their x and y are kept and only z is replaced.
  ContourVertex* v = ContourVertices(&c);
  std::mt19937 random(96);
  // With noise 0 both bounds are 0 and each draw adds nothing, which gives the smooth surface. The
  // fixed seed repeats the same pits in each pass, so passes do equal work.
  std::uniform_real_distribution<double> jitter(-noise, noise);
  for (int32_t k = 0; k < c.vertexCount; ++k)
    v[k].z = 5 + 4.6 * std::sin(v[k].x / 80.0) * std::cos(v[k].y / 30.0) + 0.3 * std::sin(v[k].x / 7.0 + v[k].y / 11.0) +
             jitter(random);
  // Both modes start from the filled initialisation, so the mode is written after it. The options
  // are a byte block, filled at fixed offsets in little-endian order.
  c.mode = mode;
  pwbytes::PutU32LE(c.options, options);
  pwbytes::PutF64LE(c.options + kOptionLabelSpacingAt, 4.0);
  pwbytes::PutU16LE(c.options + kOptionTickLengthAt, 768);
  pwbytes::PutF64LE(c.options + kOptionTickSpacingAt, 0.125);
  return c;
}

void Trace(benchmark::State& state, int16_t mode, uint32_t options, double noise = 0) {
  int64_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new list for each pass keeps the count read below to the objects of one trace instead of a
    // running sum.
    pwbench::NewChartObjectList(true);
    ContourControl c = NewGrid(mode, options, int16_t(state.range(0)), int16_t(state.range(1)), noise);
    state.ResumeTiming();
    const PWStatus s = mode == kContourModeFilled ? TraceContourLevels(&c) : DrawContourLines(&c);
    state.PauseTiming();
    // The timer is already paused here, so neither the error path nor the disposal of the mesh is
    // measured.
    if (s) {
      state.SkipWithError(std::to_string(s).c_str());
      DisposeContourMesh(&c);
      break;
    }
    objects = ObjectListHeaderOf(CurrentChart().objectList)->count;
    DisposeContourMesh(&c);
    state.ResumeTiming();
  }
  state.counters["objects"] = double(objects);
}

void BM_TraceFilledContours(benchmark::State& state) { Trace(state, kContourModeFilled, 0); }
// The first argument is the columns, stored as the series count, and the second the rows: 1000
// series of 200 points, or 200,000 vertices.
BENCHMARK(BM_TraceFilledContours)->Args({10, 10})->Args({1000, 200})->Unit(benchmark::kMillisecond);

void BM_TraceContourLines(benchmark::State& state) {
  Trace(state, kContourModeLines, kContourOptionDepressionTicks | kContourOptionLabels);
}
BENCHMARK(BM_TraceContourLines)->Args({10, 10})->Args({1000, 200})->Unit(benchmark::kMillisecond);

// Measured noise on the surface: thousands of small pits, each a depression of its own.
void BM_TraceNoisyContourLines(benchmark::State& state) {
  // Noise of 0.4 either way can set two neighbouring vertices up to 0.8 apart, more than the 0.5
  // between levels, so noise alone can carry the surface across a level.
  Trace(state, kContourModeLines, kContourOptionDepressionTicks | kContourOptionLabels, 0.4);
}
BENCHMARK(BM_TraceNoisyContourLines)->Args({10, 10})->Args({1000, 200})->Unit(benchmark::kMillisecond);

}  // namespace

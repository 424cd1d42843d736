// Contour meshes: a grid meshed, scattered points triangulated, raw scattered points sorted and
// merged.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/surface_mesh.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "toolbox/pwml.h"

namespace {

// Times three steps of building a contour mesh: meshing a grid, triangulating scattered vertices,
// and preparing raw ones. The constructor of gChart fills the store and tick store of the shared
// CurrentChart() before main, and every control is then made by NewControl. The grid case passes
// its size through the current chart. The scatter cases put random vertices into the control, and
// PrepareXYZPoints must run on them before the edge queue is opened and TriangulateScatter is
// called. DisposeContourMesh ends each pass.
struct ContourChart {
  ContourChart() {
    if (pwml_Initialize(1) != 0) std::abort();
    CurrentChart().store = NewChartStore();
    CurrentChart().tickStore = NewKeyedStore(kKeyedStoreSparse);
    for (int16_t axis : {1, 3, 5}) {
      AxisRecord r;
      std::memset(&r, 0, sizeof r);
      r.endValue = 1000;
      r.scale = 10;
      SetChartRecord(kAxisRecordId, axis, 0, &r, sizeof r);
    }
    const uint8_t options[72] = {}, ramp[32] = {};
    SetChartRecord(kContourOptionsRecordId, 0, 0, options, sizeof options);
    SetChartRecord(232, 0, 0, ramp, sizeof ramp);
    // Byte 0 holds the level count and 16-byte entries follow from byte 8, each starting with its
    // value as a double. The three entries start at bytes 8, 24 and 40 and hold 250, 500 and 750,
    // all inside the axes' 0 to 1000.
    uint8_t levels[8 + 16 * 3] = {3};
    for (int g = 0; g < 3; ++g) {
      const double v = 250.0 * (g + 1);
      std::memcpy(levels + 8 + 16 * g, &v, 8);
    }
    KeyedStorePut(CurrentChart().tickStore, 0, kContourLevelAxis, levels, sizeof levels);
  }
};
const ContourChart gChart;

ContourControl NewControl() {
  ContourControl c;
  std::memset(&c, 0, sizeof c);
  if (PWStatus s = InitContourControl(&c)) {
    std::fprintf(stderr, "init %d\n", int(s));
    std::abort();
  }
  return c;
}

// n random vertices, flags 0 and weight 1, in a new vertex array of the control.
void RandomVertices(ContourControl* c, int32_t n, int32_t spread, uint32_t seed) {
  Handle h = pwml_NewHandle(Size(n) * Size(sizeof(ContourVertex)));
  if (!h) std::abort();
  std::memset(*h, 0, size_t(n) * sizeof(ContourVertex));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> at(0, spread);
  // The pointer is taken after the allocation and nothing in the loop allocates, so it stays valid
  // until the last vertex is written. Fields the loop leaves alone keep the zero from the memset.
  ContourVertex* v = reinterpret_cast<ContourVertex*>(*h);
  for (int32_t k = 0; k < n; ++k) {
    // Two draws make one coordinate: 417 and 52 give 417.0052. With a spread of 1000 the second
    // part is at most 0.1, so coordinates that differ do so by at least about 0.0001.
    v[k].x = at(random) + at(random) * 1e-4;
    v[k].y = at(random) + at(random) * 1e-4;
    v[k].z = at(random);
    v[k].level = 1;
    v[k].rank = -1;
  }
  c->vertices = HandleSlot(h);
  c->vertexCount = n;
}

void BM_GridMesh(benchmark::State& state) {
  CurrentChart().seriesCount = int16_t(state.range(1));
  CurrentChart().pointCount = int16_t(state.range(0));
  // The timer is not paused here, so making the control and disposing of the mesh count in the
  // measured time, unlike in the two scatter benchmarks.
  for (auto _ : state) {
    ContourControl c = NewControl();
    if (PWStatus s = BuildGridMesh(&c)) {
      state.SkipWithError(std::to_string(s).c_str());
      break;
    }
    DisposeContourMesh(&c);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_GridMesh)->Args({10, 10})->Args({1000, 200})->Unit(benchmark::kMillisecond);

void BM_TriangulateScatter(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ContourControl c = NewControl();
    RandomVertices(&c, n, 1000, 95);
    if (PrepareXYZPoints(&c, 1e-9, 1e-9)) std::abort();
    // Sized from c.vertexCount, not n, because the preparation merges points and may leave fewer.
    // The size is in bytes, one ContourEdge for each remaining vertex.
    if (OpenEdgeQueue(&c, c.vertexCount * int32_t(sizeof(ContourEdge)))) std::abort();
    // Comes to 500,000, half the square of the spread given to RandomVertices above, so the two
    // belong together.
    c.searchRadius = 1000 * 1000 / 2;
    state.ResumeTiming();
    // The check runs only after a successful triangulation, and its time is part of the result.
    if (TriangulateScatter(&c) || CheckContourMesh(&c)) std::abort();
    state.PauseTiming();
    DisposeContourMesh(&c);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TriangulateScatter)->Arg(100)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_SortAndMergeXYZ(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ContourControl c = NewControl();
    // Made anew for each pass, since the preparation reorders the control's own vertices and a
    // second run over them would measure input already in order.
    RandomVertices(&c, n, 400, 7);  // many coincident points
    state.ResumeTiming();
    benchmark::DoNotOptimize(PrepareXYZPoints(&c, 1e-3, 1e-3));
    state.PauseTiming();
    DisposeContourMesh(&c);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortAndMergeXYZ)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

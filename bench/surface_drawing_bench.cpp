// Surface drawing over a 40 x 40 and a 300 x 300 grid of a wavy surface with 10 levels, on a turned
// 3D view seen from low down (so that much of it turns away or hides behind hills): filled bands,
// and the line surface with its contour lines cut by the hidden-line removal.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/chart_bench.h"
#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/contour_view.h"
#include "chart/contour/surface_drawing.h"
#include "chart/contour/surface_mesh.h"
#include "chart/current_chart.h"
#include "chart/threed/view3d.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

// Times DrawFilledSurface and DrawLineSurface on their own, without the mesh building and clean-up
// around them. PrepareChart puts the chart's records, axes, view and contour levels into the
// shared current chart, once for a run of calls with the same side. With the timer stopped, each
// pass of Draw then takes a fresh object list and a new control from NewSurface, which writes the
// heights straight onto the mesh, so no cell values are gathered. The control is disposed of
// before the next pass.
constexpr int kLevels = 10;

void PutAxis(int16_t axis, double maximum) {
  AxisRecord r;
  std::memset(&r, 0, sizeof r);
  r.endValue = maximum;
  r.scale = 64;
  // Only a positive status is reported, and the set-up goes on after it.
  if (PWStatus s = SetChartRecord(kAxisRecordId, axis, 0, &r, sizeof r); s > 0) std::fprintf(stderr, "axis %d\n", int(s));
}

// The chart of a side x side grid, made again when the side changes.
void PrepareChart(int16_t kSide) {
  // The benchmark library may call a benchmark function several times to settle its iteration
  // count; the remembered side keeps those calls from building the chart again. Going from 40 to
  // 300 and back to 40 does build it again, since only the last side is kept.
  static int16_t prepared = 0;
  if (prepared == kSide) return;
  prepared = kSide;
  {
    CurrentChartState& cc = CurrentChart();
    cc.store = NewChartStore();
    cc.tickStore = NewKeyedStore(kKeyedStoreSparse);
    cc.entry.frame = LRect{0, 0, 1000000, 1000000};
    cc.chartType = 34;
    cc.bulkWrite = true;
    pwbytes::PutU32LE(cc.record1 + 4, 0x4);
    cc.seriesCount = kSide;
    cc.pointCount = kSide;
    // The grid's coordinates count from 0, so a side of 40 ends both axes at 39.
    PutAxis(3, kSide - 1);
    PutAxis(1, kSide - 1);
    PutAxis(5, 10);
    uint8_t view[200] = {};
    pwbytes::PutU16LE(view + 0, 30);   // rotation
    pwbytes::PutU16LE(view + 2, 15);   // elevation
    pwbytes::PutU16LE(view + 4, 100);  // no perspective
    pwbytes::PutU32LE(view + 8, 0x3C0E);
    for (int at : {12, 16, 20, 24, 28}) pwbytes::PutU32LE(view + at, 55296);
    for (int at : {128, 144, 160}) pwbytes::PutF64LE(view + at, 0.5);
    if (PWStatus s = SetChartRecord(55, 0, 0, view, sizeof view); s > 0) std::fprintf(stderr, "55: %d\n", int(s));
    const uint8_t options[72] = {}, ramp[32] = {};
    SetChartRecord(kContourOptionsRecordId, 0, 0, options, sizeof options);
    SetChartRecord(232, 0, 0, ramp, sizeof ramp);
    uint8_t format[60] = {};
    format[7] = 1;
    for (int16_t id : {-68, -122, -123, -134}) SetChartRecord(id, 1, 0, format, 32);
    SetChartRecord(-136, 1, 0, format, 60);
    if (PWStatus s = Setup3DChartAxes()) {
      std::fprintf(stderr, "set-up %d\n", int(s));
      std::abort();
    }
    if (PWStatus s = BuildViewTransform()) {
      std::fprintf(stderr, "view %d\n", int(s));
      std::abort();
    }
    // An 8-byte head whose first byte is the count, then 16 bytes a level with its value in the
    // first 8. Level g = 3 puts 3.5 at byte 56; the ten values run from 0.5 to 9.5.
    uint8_t levels[8 + 16 * kLevels] = {kLevels};
    for (int g = 0; g < kLevels; ++g) {
      const double v = 0.5 + g;
      std::memcpy(levels + 8 + 16 * g, &v, 8);
    }
    KeyedStorePut(cc.tickStore, 0, kContourLevelAxis, levels, sizeof levels);
  }
}

struct Toolbox {
  Toolbox() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
// Built during static initialization, so the toolbox is up before main runs a benchmark.
const Toolbox gToolbox;

// The control is returned by value, and the caller must hand it to DisposeSurfaceControl.
ContourControl NewSurface(int16_t mode) {
  ContourControl c;
  std::memset(&c, 0, sizeof c);
  if (PWStatus s = InitFilledContourControl(&c)) std::fprintf(stderr, "init %d\n", int(s));
  if (PWStatus s = BuildGridMesh(&c)) {
    std::fprintf(stderr, "mesh %d\n", int(s));
    std::abort();
  }
  ContourVertex* v = ContourVertices(&c);
  // The heights cannot leave 0.1 to 9.9, as the two waves add at most 4.6 + 0.3 to either side of
  // 5. They so stay within the axis that ends at 10.
  for (int32_t k = 0; k < c.vertexCount; ++k)
    v[k].z = 5 + 4.6 * std::sin(v[k].x / 23.0) * std::cos(v[k].y / 17.0) + 0.3 * std::sin(v[k].x / 5.0 + v[k].y / 7.0);
  c.mode = mode;
  c.triangles = 0;
  c.triangleCount = 0;
  std::memset(&c.cutList, 0, sizeof c.cutList);
  return c;
}

void Draw(benchmark::State& state, int16_t mode) {
  PrepareChart(int16_t(state.range(0)));
  int64_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pwbench::NewChartObjectList(true);
    ContourControl c = NewSurface(mode);
    state.ResumeTiming();
    const PWStatus s = mode == kContourModeFilledSurface ? DrawFilledSurface(&c) : DrawLineSurface(&c);
    state.PauseTiming();
    // The timer is already stopped here, and the control is disposed of on this way out too.
    if (s) {
      state.SkipWithError(std::to_string(s).c_str());
      DisposeSurfaceControl(&c);
      break;
    }
    objects = ObjectListHeaderOf(CurrentChart().objectList)->count;
    DisposeSurfaceControl(&c);
    state.ResumeTiming();
  }
  state.counters["objects"] = double(objects);
}

void BM_FilledSurface(benchmark::State& state) { Draw(state, kContourModeFilledSurface); }
BENCHMARK(BM_FilledSurface)->Arg(40)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_LineSurfaceWithHiddenLines(benchmark::State& state) { Draw(state, kContourModeLineSurface); }
BENCHMARK(BM_LineSurfaceWithHiddenLines)->Arg(40)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

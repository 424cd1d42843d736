// The whole draw of the 3D surface chart types over a 40 x 40 and a 300 x 300 grid of a wavy
// surface with 10 levels, seen from low down: set-up of the box, the mesh from the chart's data,
// the filled bands (type 35) or the line surface with its hidden lines removed (type 34), the side
// walls and the floor contours, and the finish of the box.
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
#include "chart/contour/surface_charts.h"
#include "chart/contour/surface_mesh.h"
#include "chart/contour/surface_walls.h"
#include "chart/current_chart.h"
#include "chart/gathered_data.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

constexpr int kLevels = 10;

struct Toolbox {
  Toolbox() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const Toolbox gToolbox;

void Check(PWStatus s, const char* what) {
  if (s > 0) {
    std::fprintf(stderr, "%s: %d\n", what, int(s));
    std::abort();
  }
}

void PutAxis(int16_t axis, double maximum) {
  AxisRecord r;
  std::memset(&r, 0, sizeof r);
  r.endValue = maximum;
  r.scale = 64;
  Check(SetChartRecord(kAxisRecordId, axis, 0, &r, sizeof r), "axis");
}

void PutTicks(int16_t axis, int count, double first, double step) {
  std::string list(size_t(8 + 16 * count), '\0');
  pwbytes::PutU16LE(list.data(), uint16_t(count));
  for (int g = 0; g < count; ++g) {
    pwbytes::PutF64LE(list.data() + 8 + 16 * g, first + step * g);
    pwbytes::PutU16LE(list.data() + 8 + 16 * g + 10, 1);
  }
  Check(KeyedStorePut(CurrentChart().tickStore, 0, axis, list.data(), int32_t(list.size())), "ticks");
}

// The chart of a side x side grid of the type, made again when either changes.
void PrepareChart(int16_t type, int16_t side) {
  static int16_t preparedType = 0, preparedSide = 0;
  if (preparedType == type && preparedSide == side) return;
  preparedType = type;
  preparedSide = side;
  CurrentChartState& cc = CurrentChart();
  cc.store = NewChartStore();
  cc.tickStore = NewKeyedStore(kKeyedStoreSparse);
  cc.entry.frame = LRect{0, 0, 1000000, 1000000};
  cc.chartType = type;
  cc.bulkWrite = true;
  pwbytes::PutU16LE(cc.record1, uint16_t(type));
  pwbytes::PutU32LE(cc.record1 + 4, 0x4);
  cc.seriesCount = side;
  cc.pointCount = side;
  PutAxis(3, side - 1);
  PutAxis(1, side - 1);
  PutAxis(5, 10);
  PutTicks(3, 2, 0, side - 1);
  PutTicks(1, 2, 0, side - 1);
  PutTicks(kContourLevelAxis, kLevels, 0.5, 1);
  uint8_t view[200] = {};
  pwbytes::PutU16LE(view + 0, 30);   // rotation
  pwbytes::PutU16LE(view + 2, 15);   // elevation
  pwbytes::PutU16LE(view + 4, 100);  // no perspective
  pwbytes::PutU32LE(view + 8, 0x3C0E);
  for (int at : {12, 16, 20, 24, 28}) pwbytes::PutU32LE(view + at, 55296);
  for (int at : {128, 144, 160}) pwbytes::PutF64LE(view + at, 0.5);
  Check(SetChartRecord(55, 0, 0, view, sizeof view), "55");
  uint8_t options[72] = {};
  pwbytes::PutU32LE(options, kSurfaceOptionWalls);
  Check(SetChartRecord(kContourOptionsRecordId, 0, 0, options, sizeof options), "127");

  // The data: series i, point j at row i, column j of the gathered cells.
  DisposeGatheredData();
  Handle ranges = NewKeyedStore(kKeyedStoreSparse);
  Handle cells = NewCellTable();
  if (!ranges || !cells) std::abort();
  for (int32_t i = side; i >= 1; --i) {
    Check(PutDataRange(ranges, int16_t(0x1000 + i), 0, 1, i, side), "range");
    for (int32_t j = side; j >= 1; --j) {
      const double x = j - 1, y = i - 1;
      CellRecord cell;
      cell.SetNumber(5 + 4.6 * std::sin(x / 23.0) * std::cos(y / 17.0) + 0.3 * std::sin(x / 5.0 + y / 7.0));
      Check(SetCellGrowing(cells, &cell, i, j), "cell");
    }
  }
  uint8_t slots[8];
  pwbytes::PutU32LE(slots, uint32_t(reinterpret_cast<uintptr_t>(ranges)));
  pwbytes::PutU32LE(slots + 4, uint32_t(reinterpret_cast<uintptr_t>(cells)));
  RestoreGatheredData(slots);
}

void Draw(benchmark::State& state, int16_t type) {
  PrepareChart(type, int16_t(state.range(0)));
  int64_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pwbench::NewChartObjectList(true);
    state.ResumeTiming();
    const PWStatus s = type == kChartTypeFilledSurface ? Draw3DFilledSurface() : Draw3DSurface();
    state.PauseTiming();
    if (s) {
      state.SkipWithError(std::to_string(s).c_str());
      break;
    }
    objects = ObjectListHeaderOf(CurrentChart().objectList)->count;
    state.ResumeTiming();
  }
  state.counters["objects"] = double(objects);
}

void BM_FilledSurfaceChart(benchmark::State& state) { Draw(state, kChartTypeFilledSurface); }
BENCHMARK(BM_FilledSurfaceChart)->Arg(40)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_LineSurfaceChart(benchmark::State& state) { Draw(state, kChartTypeSurface); }
BENCHMARK(BM_LineSurfaceChart)->Arg(40)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

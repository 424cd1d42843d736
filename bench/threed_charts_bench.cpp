// The data objects of two 3D chart types, after the box is set up: a 3D scatter of 20,000 points
// (4 series of 5,000) with their symbols in depth order (without drop lines, which would take the
// object list past its 32,000 objects), and a 100 x 100 wireframe in the ramps style with its
// cells coloured by band, in the cells' depth order.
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
#include "chart/current_chart.h"
#include "chart/gathered_data.h"
#include "chart/threed/scatter_chart_3d.h"
#include "chart/threed/threed_frame.h"
#include "chart/threed/wireframe_chart_3d.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

// The constructor runs while gToolbox is initialised, before main starts any benchmark. A non-zero
// result from pwml_Initialize ends the program there.
struct Toolbox {
  Toolbox() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const Toolbox gToolbox;

// Zero and negative statuses pass, and only positive ones abort. A read or write that reports -1
// (record absent) is therefore no failure here.
void Check(PWStatus s, const char* what) {
  if (s > 0) {
    std::fprintf(stderr, "%s: %d\n", what, int(s));
    std::abort();
  }
}

// Fields not set here stay zero, so the axis runs from startValue 0 to maximum with offset 0. By
// the record's formula a value of 100 then lands on page coordinate 64 x 100 = 6,400.
void PutAxis(int16_t axis, double maximum) {
  AxisRecord r;
  std::memset(&r, 0, sizeof r);
  r.endValue = maximum;
  r.scale = 64;
  Check(SetChartRecord(kAxisRecordId, axis, 0, &r, sizeof r), "axis");
}

// The list is an 8-byte head with the count in its first word, then 16 bytes per tick: the value
// as a double, and the word 1 at byte 10. Eleven ticks from 0 in steps of 1 take 8 + 16 x 11 = 184
// bytes and hold 0 to 10.
void PutTicks(int16_t axis, int count, double first, double step) {
  std::string list(size_t(8 + 16 * count), '\0');
  pwbytes::PutU16LE(list.data(), uint16_t(count));
  for (int g = 0; g < count; ++g) {
    pwbytes::PutF64LE(list.data() + 8 + 16 * g, first + step * g);
    pwbytes::PutU16LE(list.data() + 8 + 16 * g + 10, 1);
  }
  Check(KeyedStorePut(CurrentChart().tickStore, 0, axis, list.data(), int32_t(list.size())), "ticks");
}

// The chart of the type, series by points, with the roles' values from value(role, series, point).
template <class Value>
void PrepareChart(int16_t type, int16_t series, int16_t points, std::initializer_list<int16_t> roles, Value value) {
  CurrentChartState& cc = CurrentChart();
  cc.store = NewChartStore();
  // PutTicks writes into cc.tickStore, so the stores are made before the first axis or tick list
  // is put.
  cc.tickStore = NewKeyedStore(kKeyedStoreSparse);
  cc.entry.frame = LRect{0, 0, 1000000, 1000000};
  cc.chartType = type;
  cc.bulkWrite = true;
  // The type is kept twice, in cc.chartType and in the first word of record1, and the two must
  // agree.
  pwbytes::PutU16LE(cc.record1, uint16_t(type));
  pwbytes::PutU32LE(cc.record1 + 4, 0x4);
  cc.seriesCount = series;
  cc.pointCount = points;
  PutAxis(3, 100);
  PutAxis(1, 100);
  PutAxis(5, 10);
  PutTicks(3, 2, 0, 100);
  PutTicks(1, 2, 0, 100);
  PutTicks(5, 11, 0, 1);
  uint8_t view[200] = {};
  pwbytes::PutU16LE(view + 0, 30);   // rotation
  pwbytes::PutU16LE(view + 2, 15);   // elevation
  pwbytes::PutU16LE(view + 4, 100);  // no perspective
  pwbytes::PutU32LE(view + 8, 0x3C0E);
  for (int at : {12, 16, 20, 24, 28}) pwbytes::PutU32LE(view + at, 55296);
  for (int at : {128, 144, 160}) pwbytes::PutF64LE(view + at, 0.5);
  Check(SetChartRecord(55, 0, 0, view, sizeof view), "55");
  DisposeGatheredData();
  Handle ranges = NewKeyedStore(kKeyedStoreSparse);
  Handle cells = NewCellTable();
  if (!ranges || !cells) std::abort();
  // Rows are numbered on through the roles, one row per role and series. With 4 series the first
  // role takes rows 1 to 4, the second 5 to 8 and the third 9 to 12. A range's key is role + s, so
  // the roles must lie further apart than the series count.
  int32_t row = 1;
  for (int16_t role : roles)
    for (int16_t s = 1; s <= series; ++s, ++row) {
      Check(PutDataRange(ranges, int16_t(role + s), 0, 1, row, points), "range");
      // Points go in from the last to the first, so a row's first write is at its highest column
      // and the later ones stay within it.
      for (int32_t j = points; j >= 1; --j) {
        CellRecord cell;
        cell.SetNumber(value(role, s, j));
        Check(SetCellGrowing(cells, &cell, row, j), "cell");
      }
    }
  uint8_t slots[8];
  pwbytes::PutU32LE(slots, uint32_t(reinterpret_cast<uintptr_t>(ranges)));
  pwbytes::PutU32LE(slots + 4, uint32_t(reinterpret_cast<uintptr_t>(cells)));
  RestoreGatheredData(slots);
}

template <class Make>
void Run(benchmark::State& state, Make make) {
  int64_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pwbench::NewChartObjectList(true);
    Check(Setup3DChart(), "set-up");
    state.ResumeTiming();
    const PWStatus s = make();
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

// The type's symbols, without drop lines.
PWStatus SymbolsOnly(ChartRecordRequest* request) {
  const PWStatus s = Default3DScatterRecord(request);
  const int16_t id = request->id < 0 ? int16_t(-request->id) : request->id;
  if (id == 21 && request->length >= kSymbolDropLineField + 2)
    pwbytes::PutU16LE(static_cast<uint8_t*>(request->buffer) + kSymbolDropLineField, 0);
  return s;
}

void BM_Scatter3D(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count, so the
  // data is built on the first call only. Both benchmarks use CurrentChart(), so this relies on
  // one finishing before the other prepares its chart.
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    SetTypeDefaults(kScatter3DType, SymbolsOnly);
    PrepareChart(kScatter3DType, 4, 5000, {0x1300, 0x1000, 0x1600}, [](int16_t role, int16_t s, int32_t j) {
      const double t = j * 0.013 + s;
      // Role 0x1600 gives 5 +/- 4.5, that is 0.5 to 9.5, and the others 50 +/- 45, or 5 to 95. All
      // stay inside the 0 to 10 and 0 to 100 that PrepareChart gives its axes.
      return role == 0x1600 ? 5 + 4.5 * std::sin(t * 3.1) : 50 + 45 * (role == 0x1300 ? std::cos(t) : std::sin(t * 1.7));
    });
  }
  Run(state, Make3DScatterSymbols);
}
BENCHMARK(BM_Scatter3D)->Unit(benchmark::kMillisecond);

void BM_WireframeRamps(benchmark::State& state) {
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    PrepareChart(kWireframeChartType, 100, 100, {0x1000}, [](int16_t, int16_t s, int32_t j) {
      // The values stay between 0.4 and 9.6, within the eleven ticks 0 to 10 of axis 5.
      return 5 + 4.6 * std::sin(j / 13.0) * std::cos(s / 9.0);
    });
    // The options go in after PrepareChart, because that call replaces cc.store.
    uint8_t options[kWireframeOptionsSize] = {};
    pwbytes::PutU16LE(options, uint16_t(kWireframeRamps | kWireframeBandColours));
    Check(SetChartRecord(kWireframeOptionsRecord, 0, 0, options, sizeof options), "92");
  }
  Run(state, MakeWireframeLines);
}
BENCHMARK(BM_WireframeRamps)->Unit(benchmark::kMillisecond);

}  // namespace

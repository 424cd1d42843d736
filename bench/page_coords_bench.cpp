// Page-to-pixel conversions run for every drawn primitive and hit test.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "draw/page_coords.h"
#include "core/window_record.h"
#include "toolbox/pwml.h"

namespace {

// Times conversions between page and pixel coordinates on one port shared by the three benchmarks.
// The port is a block of bytes with a window record attached that sets a 3:2 zoom, a resolution
// and a scrolled origin, so the conversions have more than an identity mapping to work out. It is
// made on first use, which also starts the toolbox.
struct ZoomedPort {
  ZoomedPort() {
    if (pwml_Initialize(1) != 0) std::abort();
    record = pwml_NewHandleClear(sizeof(WindowRecord));
    WindowRecord* w = WindowRecordOf(record);
    w->zoomNumerator = 3;
    w->zoomDenominator = 2;
    w->resolution = 300;
    w->scrollOrigin = LPoint{256 * 40, 256 * 12};
    w->paletteSize = Point{0, 24};
    SetPortWindowRecord(port(), record);
  }
  GrafPtr port() { return reinterpret_cast<GrafPtr>(bytes); }
  Handle record = nullptr;
  // Zeroed before the constructor's body runs, so the record is attached to a blank port.
  alignas(8) char bytes[kWindowPortSize] = {};
};

ZoomedPort& Port() {
  static ZoomedPort p;
  return p;
}

void BM_LPtToPt(benchmark::State& state) {
  GrafPtr port = Port().port();
  LPoint p{0, 0};
  Point out{};
  for (auto _ : state) {
    p.v += 97;
    p.h += 131;
    LPtToPt(port, p, &out, Point{0, 0});
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_LPtToPt);

void BM_PtToLPt(benchmark::State& state) {
  GrafPtr port = Port().port();
  Point p{0, 0};
  LPoint out{};
  for (auto _ : state) {
    // The mask keeps the value within 0 to 16383, so it fits int16_t however long the run: 16380 +
    // 7 wraps to 3.
    p.v = int16_t((p.v + 7) & 0x3FFF);
    p.h = int16_t((p.h + 11) & 0x3FFF);
    PtToLPt(port, p, &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_PtToLPt);

void BM_LRectToRect(benchmark::State& state) {
  GrafPtr port = Port().port();
  LRect r{0, 0, 256 * 100, 256 * 200};
  Rect out{};
  for (auto _ : state) {
    OffsetLRect(&r, 33, 17);
    LRectToRect(port, &r, &out, Point{0, 0});
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_LRectToRect);

}  // namespace

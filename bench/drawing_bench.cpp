// Shape calls through the standard procedures into an offscreen world: a run of shapes in one
// state, which reuses the cached pen and brush, against one whose colour changes every call.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "bench/support/app_bench.h"
#include "toolbox/pwml.h"

namespace {

struct World {
  World() {
    // The font list the Toolbox builds at start needs an application.
    pwbench::EnsureApplication<QGuiApplication>("bench_drawing");
    pwml_Initialize(1);
    const Rect bounds{0, 0, 256, 256};
    pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0);
    pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
  }
  ~World() {
    pwml_MacSetPort(nullptr);
    pwml_DisposeGWorld(world);
    pwml_Terminate();
  }
  GWorldPtr world = nullptr;
};

void PaintRectsInOneState(benchmark::State& state) {
  World w;
  int i = 0;
  for (auto _ : state) {
    const int16_t x = int16_t(i % 240), y = int16_t(i * 7 % 240);
    const Rect r{y, x, int16_t(y + 12), int16_t(x + 12)};
    pwml_PaintRect(&r);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PaintRectsInOneState);

void PaintRectsChangingColour(benchmark::State& state) {
  World w;
  int i = 0;
  for (auto _ : state) {
    const RGBColor c{uint16_t(i * 257), 0x8000, 0x4000};
    pwml_RGBForeColor(&c);
    const int16_t x = int16_t(i % 240), y = int16_t(i * 7 % 240);
    const Rect r{y, x, int16_t(y + 12), int16_t(x + 12)};
    pwml_PaintRect(&r);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PaintRectsChangingColour);

void FrameOvalsWithAPatternedPen(benchmark::State& state) {
  World w;
  const Pattern gray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  pwml_PenPat(&gray);
  pwml_PenSize(3, 3);
  int i = 0;
  for (auto _ : state) {
    const int16_t x = int16_t(i % 200), y = int16_t(i * 7 % 200);
    const Rect r{y, x, int16_t(y + 50), int16_t(x + 50)};
    pwml_FrameOval(&r);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FrameOvalsWithAPatternedPen);

}  // namespace

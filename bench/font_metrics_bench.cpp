// The metrics of a port's font are asked for every text run measured: a width table found again
// by its logical font, and text widths summed over it.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/font_services.h"
#include "core/utilities.h"
#include "text/fonts/font_manager.h"
#include "text/fonts/font_map.h"
#include "toolbox/pwml.h"

namespace {

struct FontPort {
  FontPort() {
    // The bench's start and the library make the application; a second one of our own would be
    // destroyed after the library's at exit.
    if (pwml_Initialize(1) != 0) std::abort();
    InstallFontManager();
    Rect bounds{0, 0, 16, 16};
    if (pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0) != 0) std::abort();
    pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
    pwml_TextFont(kArialFontNumber);
    pwml_TextSize(12);
    BuildFontMapSilently();
  }
  GWorldPtr world = nullptr;
};

FontPort& Port() {
  static FontPort p;
  return p;
}

// Every distinct size a page might use has its table; the one asked for is found again.
void BM_FontInfoOfKnownFont(benchmark::State& state) {
  Port();
  for (int16_t size = 6; size < 6 + state.range(0); ++size) {
    pwml_TextSize(size);
    FontInfoRecord info{};
    GetFontInfoForPort(&info, 0, nullptr);
  }
  pwml_TextSize(12);
  for (auto _ : state) {
    FontInfoRecord info{};
    benchmark::DoNotOptimize(GetFontInfoForPort(&info, 0, nullptr));
  }
}
BENCHMARK(BM_FontInfoOfKnownFont)->Arg(1)->Arg(32);

void BM_BytesWidth(benchmark::State& state) {
  Port();
  const uint8_t text[] = "The quick brown fox jumps over the lazy dog, 0123456789";
  for (auto _ : state) benchmark::DoNotOptimize(BytesWidthInFont(text, int32_t(sizeof text - 1)));
}
BENCHMARK(BM_BytesWidth);

void BM_NumberForName(benchmark::State& state) {
  Port();
  const char16_t name[] = u"courier new";
  for (auto _ : state) benchmark::DoNotOptimize(GetFontNumberForName(name));
}
BENCHMARK(BM_NumberForName);

}  // namespace

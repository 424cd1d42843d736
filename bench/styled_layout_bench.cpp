// Laying out a long styled text: every byte measured from the run's width table, words broken
// and lines placed. The full run lays out 2,000 lines of about 100 KB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "text/fonts/font_manager.h"
#include "text/fonts/font_map.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"

namespace {

struct LayoutPort {
  LayoutPort() {
    if (pwml_Initialize(1) != 0) std::abort();
    InstallFontManager();
    InitTextContext();
    Rect bounds{0, 0, 16, 16};
    if (pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0) != 0) std::abort();
    pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
    BuildFontMapSilently();
  }
  GWorldPtr world = nullptr;
};

LayoutPort& Port() {
  static LayoutPort p;
  return p;
}

// Lines of about 50 bytes, each paragraph a few lines, in a frame 4 inches wide.
std::string LongText(int64_t lines) {
  const std::string words = "The quick brown fox jumps over the lazy dog ";
  std::string text;
  for (int64_t i = 0; i < lines; ++i) {
    text += words;
    text += std::to_string(i);
    text += (i % 4 == 3) ? "\r" : " ";
  }
  return text;
}

void BM_LayoutLongText(benchmark::State& state) {
  LayoutPort& port = Port();
  const std::string text = LongText(state.range(0));
  const LRect rects[2] = {{0, 0, 1 << 24, 4 * 18432}, {0, 0, 1 << 24, 4 * 18432}};
  StyleRun run = DefaultStyleRun();
  run.font = kArialFontNumber;
  Handle record = NewStyledText(reinterpret_cast<GrafPtr>(port.world), rects, &run, nullptr);
  SetStyledText(record, text.data(), int32_t(text.size()));
  for (auto _ : state) UpdateStyledText(record, nullptr);
  state.counters["lines"] = RecordOf(record)->lineCount;
  state.counters["bytes"] = double(text.size());
  DisposeStyledText(record);
}
BENCHMARK(BM_LayoutLongText)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

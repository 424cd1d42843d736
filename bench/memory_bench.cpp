// The Memory Manager under the loads the core puts on it: many live handles, disposal of pointer
// blocks by address, and the compactions that every 40th disposal runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "toolbox/pwml.h"

namespace {

// Times the Memory Manager with many blocks live: replacing handles, disposing pointers and
// growing handles. Each run starts the toolbox itself and terminates it at the end, along with the
// handles still live.
struct Toolbox {
  Toolbox() { pwml_Initialize(1); }
  ~Toolbox() { pwml_Terminate(); }
};

void ChurnWithLiveHandles(benchmark::State& state) {
  Toolbox toolbox;
  const int live = int(state.range(0));
  std::vector<Handle> hs;
  for (int i = 0; i < live; ++i) hs.push_back(pwml_NewHandle(16 + i % 64));
  size_t next = 0;
  for (auto _ : state) {
    pwml_DisposeHandle(hs[next]);
    // The size follows the slot, as in the first fill, so the requested total stays constant.
    hs[next] = pwml_NewHandle(16 + int(next % 64));
    // 7919 shares no factor with the three counts, so every slot is replaced once before any
    // repeats: with 1,000 handles the order is 0, 919, 838, 757.
    next = (next + 7919) % hs.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ChurnWithLiveHandles)->Arg(1000)->Arg(20000)->Arg(60000);

void DisposePointersByAddress(benchmark::State& state) {
  Toolbox toolbox;
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Ptr> ps;
    for (int i = 0; i < count; ++i) ps.push_back(pwml_NewPtr(24));
    state.ResumeTiming();
    // Newest first, the reverse of allocation.
    for (int i = count - 1; i >= 0; --i) pwml_DisposePtr(ps[size_t(i)]);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(DisposePointersByAddress)->Arg(10000)->Arg(60000);

void GrowManyHandles(benchmark::State& state) {
  Toolbox toolbox;
  std::vector<Handle> hs;
  for (int i = 0; i < 20000; ++i) hs.push_back(pwml_NewHandle(8));
  size_t i = 0;
  for (auto _ : state) {
    Handle h = hs[i % hs.size()];
    // One round of 20,000 passes takes every handle from 8 to 16 bytes, the next to 24.
    pwml_SetHandleSize(h, pwml_GetHandleSize(h) + 8);
    ++i;
  }
}
BENCHMARK(GrowManyHandles);

}  // namespace

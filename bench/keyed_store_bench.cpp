// Keyed store: building a store record by record, lookups, and growth through nested blocks.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/keyed_store.h"
#include "toolbox/pwml.h"

namespace {

// Times puts, finds and puts into nested blocks on keyed stores held in handles. A static object
// starts the toolbox before the benchmarks run, and aborts if it fails.
struct ToolboxStarted {
  ToolboxStarted() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const ToolboxStarted gToolbox;

void BM_PutSparse(benchmark::State& state) {
  const int n = int(state.range(0));
  const char record[24] = "benchmark record bytes";
  for (auto _ : state) {
    Handle h = NewKeyedStore(kKeyedStoreSparse);
    KeyedStoreSetGrowth(h, 0, 1024);
    // 7919 shares no factor with 100, 1000 or 5000, so each key from 1 to n is put exactly once,
    // in scattered order: with n = 100 the keys run 20, 39, 58 and so on.
    for (int k = 1; k <= n; ++k) KeyedStorePut(h, 0, int16_t((k * 7919) % n + 1), record, 24);
    pwml_DisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PutSparse)->Arg(100)->Arg(1000)->Arg(5000);

void BM_FindSparse(benchmark::State& state) {
  const int n = int(state.range(0));
  Handle h = NewKeyedStore(kKeyedStoreSparse);
  for (int k = 1; k <= n; ++k) KeyedStorePut(h, 0, int16_t(k), &k, 4);
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(KeyedStoreFind(h, 0, int16_t(k % n + 1)));
    ++k;
  }
  pwml_DisposeHandle(h);
}
BENCHMARK(BM_FindSparse)->Arg(100)->Arg(5000);

void BM_NestedGrowth(benchmark::State& state) {
  const char record[40] = "a record that lands three levels down";
  for (auto _ : state) {
    Handle h = NewKeyedStore(kKeyedStoreSparse);
    int32_t a = KeyedStoreNewBlock(h, 0, kKeyedStoreSparse, -1);
    // The offset returned is relative to the enclosing block, so the parent's own is added.
    int32_t b = a + KeyedStoreNewBlock(h, a, kKeyedStoreDense, -2);
    KeyedStoreNewBlock(h, b, kKeyedStoreSparse, -3);
    for (int k = 1; k <= 200; ++k) {
      // The path is walked again for each record, so no offset is kept across a put that may shift
      // the blocks.
      a = KeyedStoreFind(h, 0, -1);
      b = a + KeyedStoreFind(h, a, -2);
      const int32_t c = b + KeyedStoreFind(h, b, -3);
      KeyedStorePut(h, c, int16_t(k), record, 40);
    }
    pwml_DisposeHandle(h);
  }
}
BENCHMARK(BM_NestedGrowth);

}  // namespace

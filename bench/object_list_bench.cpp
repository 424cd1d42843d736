// Object lists: filling a page with records, walking it, and copying it whole. Each should grow
// linearly with the number of objects.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "objects/object_list.h"
#include "toolbox/pwml.h"

namespace {

// Times filling, walking and copying object lists made by Filled, on a toolbox that a static
// object starts beforehand. The fill is part of the timed work only in BM_Allocate; the other two
// build one list and reuse it for every pass.
struct ToolboxStarted {
  ToolboxStarted() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const ToolboxStarted gToolbox;

Handle Filled(int n) {
  Handle list = nullptr;
  NewObjectList(&list);
  for (int i = 0; i < n; ++i) {
    const int16_t k = SetObjectKindAndProc(nullptr, list, kKindRect, 0);
    // Marks objects 0, 3, 6 and so on, which is 334 of 1,000.
    if (i % 3 == 0) ObjectRecordAt(list, k)->flags = kObjLocked;
  }
  return list;
}

void BM_Allocate(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    Handle list = Filled(n);
    DisposeObjectList(list, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
// Object numbers are int16_t, so 32,000 stays below their limit of 32,767.
BENCHMARK(BM_Allocate)->Arg(1000)->Arg(8000)->Arg(32000);

void BM_WalkSkippingLocked(benchmark::State& state) {
  const int n = int(state.range(0));
  Handle list = Filled(n);
  for (auto _ : state) {
    int visited = 0;
    ObjectLoopData loop;
    if (BeginObjectLoop(nullptr, list, &loop, 1, kObjLocked)) {
      // BeginObjectLoop already stands on the first object, so it is counted before moving on;
      // when it finds none, the loop is not ended either.
      do ++visited;
      while (NextObjectInLoop(&loop));
      EndObjectLoop(&loop);
    }
    benchmark::DoNotOptimize(visited);
  }
  state.SetItemsProcessed(state.iterations() * n);
  DisposeObjectList(list, nullptr);
}
BENCHMARK(BM_WalkSkippingLocked)->Arg(1000)->Arg(8000)->Arg(32000);

void BM_CopyList(benchmark::State& state) {
  const int n = int(state.range(0));
  Handle list = Filled(n);
  for (auto _ : state) {
    Handle copy = nullptr;
    CopyObjectList(nullptr, list, &copy, false, 0);
    DisposeObjectList(copy, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * n);
  DisposeObjectList(list, nullptr);
}
BENCHMARK(BM_CopyList)->Arg(1000)->Arg(8000);

}  // namespace

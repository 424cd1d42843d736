// Copies through the Memory Manager, which checks that the source can be read and the destination
// written before it copies: between buffers of the C heap, between pages only the system can
// vouch for, and between blocks of its own arena, which it knows itself.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/lowmem/lowmem.h"
#include "toolbox/pwml.h"

namespace {

struct Toolbox {
  Toolbox() { pwml_Initialize(1); }
  ~Toolbox() { pwml_Terminate(); }
};

void BlockMoveBetweenHeapBuffers(benchmark::State& state) {
  Toolbox toolbox;
  const auto n = size_t(state.range(0));
  auto* from = static_cast<char*>(std::malloc(n));
  auto* to = static_cast<char*>(std::malloc(n));
  std::memset(from, 0x5A, n);
  std::memset(to, 0, n);
  const uint64_t calls = pwlowmem::CheckSystemCalls();
  for (auto _ : state) {
    pwml_BlockMove(from, to, Size(n));
    benchmark::DoNotOptimize(to);
  }
  if (pwml_MemError() != 0 || to[n - 1] != 0x5A) state.SkipWithError("the copy was refused");
  // Where the C library puts a buffer (below the break or in a mapping of its own) decides.
  state.counters["calls_per_copy"] =
      double(pwlowmem::CheckSystemCalls() - calls) / double(std::max<int64_t>(1, state.iterations()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
  std::free(from);
  std::free(to);
}
BENCHMARK(BlockMoveBetweenHeapBuffers)->Arg(64)->Arg(1 << 20);

// Pages mapped for the benchmark alone, which only the system can vouch for: one call for each
// check whatever the length.
void BlockMoveBetweenMappedPages(benchmark::State& state) {
  Toolbox toolbox;
  const auto n = size_t(state.range(0));
  const size_t bytes = (n + 4095) & ~size_t(4095);
  auto map = [bytes] {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
  };
  char* from = map();
  char* to = map();
  if (!from || !to) {
    state.SkipWithError("no pages");
    return;
  }
  std::memset(from, 0x5A, n);
  const uint64_t calls = pwlowmem::CheckSystemCalls();
  for (auto _ : state) {
    pwml_BlockMove(from, to, Size(n));
    benchmark::DoNotOptimize(to);
  }
  if (pwml_MemError() != 0 || to[n - 1] != 0x5A) state.SkipWithError("the copy was refused");
  state.counters["calls_per_copy"] =
      double(pwlowmem::CheckSystemCalls() - calls) / double(std::max<int64_t>(1, state.iterations()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
  munmap(from, bytes);
  munmap(to, bytes);
}
BENCHMARK(BlockMoveBetweenMappedPages)->Arg(64)->Arg(1 << 20);

void BlockMoveBetweenHandles(benchmark::State& state) {
  Toolbox toolbox;
  const auto n = Size(state.range(0));
  Handle from = pwml_NewHandleClear(n), to = pwml_NewHandleClear(n);
  pwml_HLock(from);
  pwml_HLock(to);
  for (auto _ : state) {
    pwml_BlockMove(*from, *to, n);
    benchmark::DoNotOptimize(*to);
  }
  if (pwml_MemError() != 0) state.SkipWithError("the copy was refused");
  state.SetBytesProcessed(int64_t(state.iterations()) * n);
  pwml_DisposeHandle(from);
  pwml_DisposeHandle(to);
}
BENCHMARK(BlockMoveBetweenHandles)->Arg(64)->Arg(1 << 20);

void PtrToHandFromHeapBuffer(benchmark::State& state) {
  Toolbox toolbox;
  const auto n = size_t(state.range(0));
  std::vector<char> from(n, 0x33);
  for (auto _ : state) {
    Handle h = nullptr;
    if (pwml_PtrToHand(from.data(), &h, Size(n)) != 0) {
      state.SkipWithError("the copy was refused");
      break;
    }
    pwml_DisposeHandle(h);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(PtrToHandFromHeapBuffer)->Arg(64)->Arg(1 << 20);

}  // namespace

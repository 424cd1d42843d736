// Drawing navigator item ids until the table of 20,000 is full, then asking once more: the full
// table answers 0 at once rather than drawing for ever. Should stay well under a second.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "document/pw_doc.h"
#include "ui/layout/navigator_items.h"

namespace {

void BM_FillTheNavigatorTableAndAskAgain(benchmark::State& state) {
  for (auto _ : state) {
    RemoveAllNavItems();
    for (uint32_t i = 0; i < kMaxNavItemId; ++i) {
      int32_t id = 0;
      if (!GetNavItemData(&id)) std::abort();
    }
    CPWDoc doc;
    if (GetNavItemId(kNavItemDocument, &doc, nullptr, nullptr, nullptr, 0) != 0) std::abort();
    if (NewNavItemId() != 0) std::abort();
  }
  RemoveAllNavItems();
}
BENCHMARK(BM_FillTheNavigatorTableAndAskAgain)->Unit(benchmark::kMillisecond);

}  // namespace

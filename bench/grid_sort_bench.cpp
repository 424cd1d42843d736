// Sorting a data sheet: 32,000 rows of numbers by one column, as the sort command does.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "tests/fakes/grid/fake_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/kit_multi_select.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"

namespace {

void SortNumberColumn(benchmark::State& state) {
  const int rows = int(state.range(0));
  pwfake::FakeDataMgr mgr;
  PWGridCtl grid;
  auto* info = new CPWGridInfo(0, &mgr);
  delete grid.m_GIList[0];
  grid.m_GIList[0] = info;
  grid.m_GI = info;
  info->m_multiSelect->m_ctrl = &grid;
  // The benchmark keeps the source; the data manager lets it go.
  mgr.DetachDataSourceAt(0, 0);
  std::unique_ptr<CPWMem> mem(info->GetMem());
  mem->m_ctrl = &grid;
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> value(-1e6, 1e6);
  for (auto _ : state) {
    state.PauseTiming();
    mem->Empty();
    for (int r = 0; r < rows; ++r) {
      PWWinCell* cell = mem->FindOrMakeCell(1, r);
      cell->SetValueKind(64);
      cell->SetNumber(value(rng));
    }
    state.ResumeTiming();
    mem->SortBy(1, UG_SORT_ASCENDING);
  }
  mem->Empty();
}
BENCHMARK(SortNumberColumn)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

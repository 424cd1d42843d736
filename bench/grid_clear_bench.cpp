// Clearing ten whole columns of a data sheet whose 32,000 rows are filled.
#include <benchmark/benchmark.h>

#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "tests/fakes/grid/fake_data_mgr.h"

namespace {

// Times ClearSelectedCells on a sheet that is filled again before each of three passes; filling,
// selecting and checking run with the clock stopped. At the end the cells are emptied before the
// sheet data is released.
constexpr int32_t kRows = 32000;
constexpr int kFilledCols = 20;

void ClearTenWholeColumns(benchmark::State& state) {
  pwfake::FakeDataMgr mgr;
  PWGridCtl grid(&mgr);
  grid.SetupSheets();
  grid.SetNumberRows(kRows, FALSE);
  CPWMem* mem = static_cast<CPWGridInfo*>(grid.m_GIList[0])->GetMem();
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t r = 1; r < kRows; ++r)
      for (int c = 1; c <= kFilledCols; ++c) mem->FindOrMakeCell(c, r)->SetText(u"1");
    grid.ClearSelection();
    // Columns 3 to 12 make the ten.
    for (int c = 3; c < 13; ++c) grid.SelectRange(c, 0, c, kRows - 1, TRUE);
    state.ResumeTiming();
    benchmark::DoNotOptimize(grid.ClearSelectedCells());
    state.PauseTiming();
    // Column 5 lies inside the selection and 14 outside it, though filled, so this catches a clear
    // that did too little or too much.
    if (grid.IsCellStored(0, 5, kRows - 1) || !grid.IsCellStored(0, 14, kRows - 1))
      state.SkipWithError("the columns were not cleared as selected");
    state.ResumeTiming();
  }
  mem->Empty();
  for (CUGGridInfo* gi : grid.m_GIList) static_cast<CPWGridInfo*>(gi)->ReleaseSheetData();
}
BENCHMARK(ClearTenWholeColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

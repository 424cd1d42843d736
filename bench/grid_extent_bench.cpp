// Growing a new data sheet to its last row by asking for a cell there, and counting the used
// extent of a full sheet.
#include <benchmark/benchmark.h>

#include <memory>

#include "tests/fakes/grid/fake_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"

namespace {

// Times GetGridCell for row 31999 on a grid built anew for each pass, and ComputeDataExtent on one
// filled sheet that its passes share. Both clean up in the same order: the cells are emptied, the
// sheet data is released through the live grid, and the grid goes before its manager.
void ReleaseSheets(PWGridCtl& grid) {
  for (CUGGridInfo* gi : grid.m_GIList) static_cast<CPWGridInfo*>(gi)->ReleaseSheetData();
}

void GridCellOfTheLastRow(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    pwfake::FakeDataMgr mgr;
    auto grid = std::make_unique<PWGridCtl>(&mgr);
    grid->SetupSheets();
    state.ResumeTiming();
    benchmark::DoNotOptimize(grid->GetGridCell(1, 31999));
    state.PauseTiming();
    static_cast<CPWGridInfo*>(grid->m_GIList[0])->GetMem()->Empty();
    ReleaseSheets(*grid);
    // Destroyed here, while the clock is stopped; at the end of the scope the grid's destructor
    // would run after ResumeTiming and be counted.
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(GridCellOfTheLastRow)->Unit(benchmark::kMillisecond);

void DataExtentOfAFullSheet(benchmark::State& state) {
  const int rows = int(state.range(0));
  const int cols = int(state.range(1));
  pwfake::FakeDataMgr mgr;
  PWGridCtl grid(&mgr);
  grid.SetupSheets();
  grid.SetNumberRows(rows, FALSE);
  grid.SetNumberCols(cols, FALSE);
  CPWMem* mem = static_cast<CPWGridInfo*>(grid.m_GIList[0])->GetMem();
  // Filled once, outside the timed loop: 32,000 x 255 is 8,160,000 cells.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) mem->FindOrMakeCell(c, r)->SetText(u"1");
  for (auto _ : state) {
    SIZE size{};
    grid.ComputeDataExtent(&size, TRUE, TRUE, -1);
    benchmark::DoNotOptimize(size);
  }
  mem->Empty();
  ReleaseSheets(grid);
}
BENCHMARK(DataExtentOfAFullSheet)->Args({32000, 255})->Unit(benchmark::kMillisecond);

}  // namespace

// Writing a data sheet of 32,000 rows by 10 columns of numbers into the data-sheet archive of a
// handle, and reading it back into another grid.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "data/data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "tests/fakes/grid/quiet_data_owner.h"
#include "toolbox/pwml.h"

namespace {

// The Toolbox runs once for the whole program, as in the application: the formula tables that
// every data manager loads live in its memory.
struct ToolboxStarted {
  ToolboxStarted() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const ToolboxStarted gToolbox;

using Owner = pwfake::QuietDataOwner;

struct Document {
  Document() : mgr(&owner), grid(std::make_unique<PWGridCtl>(&mgr)) {
    grid->SetupSheets();
    mgr.SetGridCtl(grid.get());
  }
  ~Document() {
    for (CUGGridInfo* gi : grid->m_GIList) {
      auto* info = static_cast<CPWGridInfo*>(gi);
      if (CPWMem* mem = info->GetMem()) mem->Empty();
      info->ReleaseSheetData();
    }
    grid.reset();
  }
  Owner owner;
  pwfake::FakeDataMgr mgr;
  std::unique_ptr<PWGridCtl> grid;
};

void Fill(Document& doc, int rows, int cols) {
  CPWMem* mem = static_cast<CPWGridInfo*>(doc.grid->m_GIList[0])->GetMem();
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      PWWinCell* cell = mem->FindOrMakeCell(c, r);
      cell->SetDataType(UGCELLDATA_NUMBER);
      cell->SetNumber(r * 0.5 + c);
    }
}

void ArchiveStore(benchmark::State& state) {
  Document doc;
  Fill(doc, int(state.range(0)), int(state.range(1)));
  Handle h = pwml_NewHandle(0);
  for (auto _ : state) benchmark::DoNotOptimize(doc.mgr.SerializeToHandle(h, 1));
  state.counters["bytes"] = double(pwml_GetHandleSize(h));
  pwml_DisposeHandle(h);
}
BENCHMARK(ArchiveStore)->Args({100, 10})->Args({32000, 10})->Unit(benchmark::kMillisecond);

void ArchiveLoad(benchmark::State& state) {
  Handle h = pwml_NewHandle(0);
  {
    Document from;
    Fill(from, int(state.range(0)), int(state.range(1)));
    from.mgr.SerializeToHandle(h, 1);
  }
  Document to;
  for (auto _ : state) benchmark::DoNotOptimize(to.mgr.SerializeToHandle(h, 0));
  pwml_DisposeHandle(h);
}
BENCHMARK(ArchiveLoad)->Args({100, 10})->Args({32000, 10})->Unit(benchmark::kMillisecond);

}  // namespace

// Cell tables under whole-sheet loads: filling a sheet-sized table, rewriting a column with cells
// of another size, clearing most of a table, and inserting rows into a full one.
#include <benchmark/benchmark.h>

#include "data/cell_range_writer.h"
#include "data/cell_table.h"
#include "toolbox/pwml.h"

namespace {

struct Toolbox {
  Toolbox() { pwml_Initialize(1); }
  ~Toolbox() { pwml_Terminate(); }
};

Handle FilledTable(int32_t rows, int32_t columns) {
  Handle h = NewCellTable();
  ResetCellTable(h, rows - 1, columns - 1);
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) {
      CellRecord n;
      n.SetNumber(r * 0.5 + c);
      SetCell(h, &n, r, c);
    }
  return h;
}

void FillSheetSizedTable(benchmark::State& state) {
  Toolbox toolbox;
  const int32_t rows = int32_t(state.range(0));
  for (auto _ : state) {
    Handle h = FilledTable(rows, 10);
    benchmark::DoNotOptimize(*h);
    pwml_DisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations() * rows * 10);
}
BENCHMARK(FillSheetSizedTable)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The last column rewritten with records of another size (formatted numbers, then deleted), as a
// column formula, a fill or a paste writes it: through the range writer, in one rebuild.
void RewriteColumnWithOtherSizes(benchmark::State& state) {
  Toolbox toolbox;
  const int32_t rows = int32_t(state.range(0));
  Handle h = FilledTable(rows, 10);
  bool formatted = false;
  for (auto _ : state) {
    formatted = !formatted;
    CellRangeWriter writer(h);
    for (int32_t r = 0; r < rows; ++r) {
      CellRecord n;
      n.SetNumber(r, 0x0302, formatted);
      if (!formatted) n.flags = 0;  // delete, so the next pass appends again
      writer.Set(&n, r, 9);
    }
    writer.Finish();
  }
  pwml_DisposeHandle(h);
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(RewriteColumnWithOtherSizes)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The same rewrite one SetCell at a time: every size change moves the records behind it.
void RewriteColumnCellByCell(benchmark::State& state) {
  Toolbox toolbox;
  const int32_t rows = int32_t(state.range(0));
  Handle h = FilledTable(rows, 10);
  bool formatted = false;
  for (auto _ : state) {
    formatted = !formatted;
    for (int32_t r = 0; r < rows; ++r) {
      CellRecord n;
      n.SetNumber(r, 0x0302, formatted);
      if (!formatted) n.flags = 0;
      SetCell(h, &n, r, 9);
    }
  }
  pwml_DisposeHandle(h);
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(RewriteColumnCellByCell)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Every column of the table rewritten with records of another size, in one writer.
void RewriteTableWithOtherSizes(benchmark::State& state) {
  Toolbox toolbox;
  const int32_t rows = int32_t(state.range(0));
  Handle h = FilledTable(rows, 10);
  bool formatted = false;
  for (auto _ : state) {
    formatted = !formatted;
    CellRangeWriter writer(h);
    for (int32_t c = 0; c < 10; ++c)
      for (int32_t r = 0; r < rows; ++r) {
        CellRecord n;
        n.SetNumber(r + c, 0x0302, formatted);
        writer.Set(&n, r, c);
      }
    writer.Finish();
  }
  pwml_DisposeHandle(h);
  state.SetItemsProcessed(state.iterations() * rows * 10);
}
BENCHMARK(RewriteTableWithOtherSizes)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);

void ClearMostOfATable(benchmark::State& state) {
  Toolbox toolbox;
  const int32_t rows = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Handle h = FilledTable(rows, 10);
    state.ResumeTiming();
    ClearCellRange(h, 0, rows - 1, 0, 8);
    state.PauseTiming();
    pwml_DisposeHandle(h);
    state.ResumeTiming();
  }
}
BENCHMARK(ClearMostOfATable)->Arg(32000)->Unit(benchmark::kMillisecond);

void InsertRowsIntoAFullTable(benchmark::State& state) {
  Toolbox toolbox;
  Handle h = FilledTable(32000, 10);
  for (auto _ : state) {
    InsertCellRows(h, 100, 100);
    DeleteCellRows(h, 100, 100);
  }
  pwml_DisposeHandle(h);
}
BENCHMARK(InsertRowsIntoAFullTable)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Rows written one after the other into a table that starts empty, as results are.
void FillByGrowingWrites(benchmark::State& state) {
  Toolbox toolbox;
  const int32_t rows = int32_t(state.range(0));
  for (auto _ : state) {
    Handle h = NewCellTable();
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < 10; ++c) {
        CellRecord n;
        n.SetNumber(r + c);
        SetCellGrowing(h, &n, r, c);
      }
    benchmark::DoNotOptimize(*h);
    pwml_DisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations() * rows * 10);
}
BENCHMARK(FillByGrowingWrites)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The same rows through one range writer: the table grows once, when the writer finishes.
void FillByGrowingWritesInOneWriter(benchmark::State& state) {
  Toolbox toolbox;
  const int32_t rows = int32_t(state.range(0));
  for (auto _ : state) {
    Handle h = NewCellTable();
    {
      CellRangeWriter writer(h);
      for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < 10; ++c) {
          CellRecord n;
          n.SetNumber(r + c);
          writer.Set(&n, r, c, CellRangeWriter::Mode::Growing);
        }
    }
    benchmark::DoNotOptimize(*h);
    pwml_DisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations() * rows * 10);
}
BENCHMARK(FillByGrowingWritesInOneWriter)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

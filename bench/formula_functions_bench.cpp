// Functions over whole columns: medians, frequencies, smoothing and column quantiles must grow
// with the rows (times a logarithm for the sorts), not with their square.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "data/cell_table.h"
#include "data/formula_functions.h"
#include "data/formula_interpreter.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

// A column of rows numbers (rows 1 to rows) in a scrambled order with repeats.
Handle MakeColumn(int32_t rows, int32_t column = 0) {
  Handle table = NewCellTable();
  // Sized once for the last row before the cells are set. Row 0 is left without a value.
  GrowCellTable(table, rows, column);
  uint32_t x = 12345;
  for (int32_t row = 1; row <= rows; ++row) {
    // A linear congruential step that wraps at 32 bits. The fixed seed gives the same column on
    // every run, so timings compare like with like.
    x = x * 1103515245u + 12345u;
    CellRecord cell;
    // The shift drops the low bits, which vary least in such a generator. There are at most 1,000
    // distinct values, so even 4,000 rows must contain repeats.
    cell.SetNumber(double((x >> 8) % 1000));
    SetCell(table, &cell, row, column);
  }
  return table;
}

// Calls one function directly, with a hand-built argument stack in place of a formula.
void RunFunction(benchmark::State& state, uint8_t function, int arguments) {
  pwml_Initialize(1);
  const int32_t rows = int32_t(state.range(0));
  Handle a = MakeColumn(rows);
  Handle width = NewCellTable();
  CellRecord w;
  w.SetNumber(5);
  SetCell(width, &w, 0, 0);
  // Entry 0 marks the end of the list and carries the argument count; the arguments follow from
  // entry 1. Four entries leave room for at most three arguments.
  FormulaStackEntry args[4] = {{kFormulaEntryListEnd, 0, int16_t(arguments)}};
  for (int i = 1; i <= arguments; ++i) args[i] = {0, pwbytes::ToSlot(a), 0};
  // Smoothing takes a scalar first, here the 5 in the one-cell table, so entry 1 is replaced and
  // the column stays as entry 2.
  if (function == kFunctionSmooth) args[1] = {kFormulaEntryScalar, pwbytes::ToSlot(width), 0};
  for (auto _ : state) {
    // Each call gets an empty result table, whose making and disposal are timed too.
    Handle result = NewCellTable();
    FormulaCall call;
    call.function = function;
    call.arguments = args;
    call.count = arguments;
    call.rowRange = rows;
    call.result = result;
    benchmark::DoNotOptimize(RunFormulaFunction(&call));
    pwml_DisposeHandle(result);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  pwml_DisposeHandle(a);
  pwml_DisposeHandle(width);
  pwml_Terminate();
}

void TMedian(benchmark::State& state) { RunFunction(state, kFunctionTMedian, 1); }
void Median3(benchmark::State& state) { RunFunction(state, kFunctionMedian, 3); }
void FreqDistinct(benchmark::State& state) { RunFunction(state, kFunctionFreq, 1); }
void FreqLabels(benchmark::State& state) { RunFunction(state, kFunctionFreqL, 1); }
void Smooth(benchmark::State& state) { RunFunction(state, kFunctionSmooth, 2); }

void ColumnQuantile(benchmark::State& state) {
  pwml_Initialize(1);
  const int32_t rows = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // Built with the clock stopped, so filling the column is not measured.
    Handle table = MakeColumn(rows);
    state.ResumeTiming();
    Handle q = ColumnQuantiles(table, false, 0.5);
    benchmark::DoNotOptimize(q);
    pwml_DisposeHandle(q);
    pwml_DisposeHandle(table);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  pwml_Terminate();
}

// Each size doubles the last: time that grows with the rows about doubles from step to step, while
// quadratic time would quadruple.
#define ROWS ->Arg(4000)->Arg(8000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond)
BENCHMARK(TMedian) ROWS;
BENCHMARK(Median3) ROWS;
BENCHMARK(FreqDistinct) ROWS;
BENCHMARK(FreqLabels) ROWS;
BENCHMARK(Smooth) ROWS;
BENCHMARK(ColumnQuantile) ROWS;

}  // namespace

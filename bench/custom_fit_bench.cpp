// A user-defined fit of three parameters over many points: every step runs the model and its
// derivatives over all points at once, so a fit must grow with the points, well under a second
// at 10,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/chart_settings_store.h"
#include "chart/chart_list.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/curve_fit.h"
#include "chart/custom_fit.h"
#include "core/intl.h"
#include "core/keyed_store.h"
#include "core/keyword_tables.h"
#include "data/entry_text.h"
#include "data/formula_compiler.h"
#include "data/formula_functions.h"
#include "platform/locale/locale.h"
#include "platform/resources/resources.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"
#include "toolbox/pwml.h"

namespace {

// Times CustomFit on a three-parameter model over generated points. StoreDefinition compiles the
// start values and the model into chart records of series kSeries, and the fit is handed only a
// FitContext, so the definition reaches it through the current chart. Locale, scanners and formula
// functions must be ready before anything is compiled. Each run of the benchmark sets all this up
// and takes it down again, because the library may call the function several times in one process.
constexpr int16_t kSeries = 1;
constexpr int16_t kScatterType = 9;

// The handle holds the characters without a terminating zero, so its size is the text's length.
// The caller disposes of it.
Handle Text(const char* s) {
  Handle h = pwml_NewHandle(int32_t(std::strlen(s)));
  std::memcpy(*h, s, std::strlen(s));
  return h;
}

// The definition y = a*(1-exp(-b*x)) + c from a = 5, b = 0.5, c = 0, fitted for iterations steps.
void StoreDefinition(int16_t iterations) {
  // One name table serves both compilations. x goes in first, and the start values are compiled
  // before the model, so a, b and c are known when the model uses them.
  FillHandleControl names;
  if (!NewFillHandle(&names, 92) || AddFormulaIdent(&names, "x", kCustomNameIndependent) != 0)
    std::abort();
  auto compile = [&](const char* text, int16_t mode, int16_t id) {
    Handle h = Text(text);
    FormulaCode code = CompileFormula(h, &names, mode);
    pwml_DisposeHandle(h);
    // Only a status above 0 counts as a failure to store. The code handle remains this function's
    // to dispose of after it is stored.
    if (!code || PutChartRecordHandle(code, id, kSeries) > 0) std::abort();
    pwml_DisposeHandle(code);
  };
  compile("a = 5; b = 0.5; c = 0", kCustomNameParameter, kCustomParameterCodeRecord);
  compile("y = a*(1-exp(-b*x)) + c", kCustomNameDependent, kCustomModelCodeRecord);
  // The end entry goes in after both compilations, which may still add names, and before the trim
  // that turns the fill handle into the plain handle stored below.
  FormulaIdent end{};
  end.kind = kCustomNameTableEnd;
  AppendFillHandle(&names, &end, sizeof end);
  Handle table = TrimFillHandle(&names);
  if (PutChartRecordHandle(table, kCustomNameTableRecord, kSeries) > 0) std::abort();
  pwml_DisposeHandle(table);
  Handle name = Text("x");
  PutChartRecordHandle(name, kCustomVariableNameRecord, kSeries);
  pwml_DisposeHandle(name);
  CustomFitHeader header{};
  header.maxIterations = iterations;
  SetChartRecord(kCustomFitHeaderRecord, kSeries, 0, &header, sizeof header);
}

void CustomFitOfManyPoints(benchmark::State& state) {
  pwml_Initialize(1);
  pwresources::SetResourceHook(nullptr);
  pwlocale::SetUserDefaultLCID(0x0411);
  // Success is 1 for the first call and 0 or kStatusOK for the others, so the comparisons differ.
  // The chain stops at the first failure.
  if (SetupCoreIntlStructures() != 1 || SKeyInit() != kStatusOK || InitNumberScanner() != 0 ||
      InitNumberParts() != kStatusOK)
    std::abort();
  SetUpEntryLocaleWords();
  SetUpDateWords();
  // Has to come before StoreDefinition, whose model calls exp.
  InstallFormulaFunctions();
  ResetCurrentChart();
  // A scatter chart whose absent records read as zeros.
  SetTypeDefaults(kScatterType, [](ChartRecordRequest*) { return kStatusOK; });
  CurrentChart().store = NewChartStore();
  CurrentChart().chartType = kScatterType;
  const uint8_t changes[kChartChangeRecordSize] = {};
  SetChartRecord(kChartChangeRecordId, 0, 0, changes, sizeof changes);
  StoreDefinition(int16_t(state.range(1)));
  const int32_t n = int32_t(state.range(0));
  PWStatus status = kStatusOK;
  for (auto _ : state) {
    state.PauseTiming();
    // A new context for each pass, filled while the timer is paused, so that only the fit itself
    // is measured.
    FitContext context;
    if (NewFitContext(&context, kSeries)) std::abort();
    context.settings.kind = kFitCustom;
    context.settings.direction = 1;
    context.settings.decimals = 6;
    for (int32_t i = 0; i < n; ++i) {
      // x runs from 0.001 to n / 1000. With 2,500 points it ends at 2.5, where the curve is near
      // 4.22; with 10,000 it ends at 10, near 7.20. The larger case thus also sees more of the
      // curve flatten towards 7.5.
      const double x = 0.001 * (i + 1);
      // A small wobble keeps chi-square above 0, so every step runs.
      AddFitPoint(&context, x, 7.3 * (1 - std::exp(-0.32 * x)) + 0.2 + 0.01 * std::sin(i));
    }
    state.ResumeTiming();
    status = CustomFit(&context);
    benchmark::DoNotOptimize(status);
    state.PauseTiming();
    DisposeFitContext(&context);
    state.ResumeTiming();
  }
  if (status) state.SkipWithError(("the fit failed: " + std::to_string(status)).c_str());
  // An item is one point in one step: 10,000 points and 20 steps count as 200,000 items a fit.
  state.SetItemsProcessed(state.iterations() * n * state.range(1));
  // The store goes first, while the current chart still holds its handle, and the Toolbox last,
  // since the handles released before it live in its memory.
  pwml_DisposeHandle(CurrentChart().store);
  ResetCurrentChart();
  DisposeFormulaKeywordTable();
  DisposeNumberScanner();
  DisposeIntlDataMgr();
  SKeyDispose();
  DisposeIntlStructures();
  pwml_Terminate();
}
BENCHMARK(CustomFitOfManyPoints)
    ->Args({2500, 20})
    ->Args({10000, 20})
    ->Unit(benchmark::kMillisecond);

}  // namespace

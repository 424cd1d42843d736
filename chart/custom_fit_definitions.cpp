/*
 * Moves a user-defined fit between editable text and the series' chart records, and decides when
 * its name table must be rebuilt. Compiling runs the variable and then the three formula texts
 * through one name builder, so a later text meets the names entered before it. Loading goes the
 * other way: code records become text again with the help of an evaluated name table, while plain
 * text records are copied. An estimate compiles and stores the definition, stores the header, runs
 * the fit and reloads the texts, in that order. Before a fit the stored definition is compared
 * with its snapshot, and the name table is stored anew only if the two differ.
 */
#include "chart/custom_fit_definitions.h"

#include <cstring>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/traced_curve.h"
#include "chart/current_chart.h"
#include "chart/curve_fit.h"
#include "chart/custom_fit.h"
#include "chart/gathered_data.h"
#include "chart/types/series_curve_fits.h"
#include "core/current_records.h"
#include "data/formula_code.h"
#include "data/formula_compiler.h"
#include "data/formula_text.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kBuilderBlock = 256;
constexpr char kCarriageReturn = 13;

// Stops one short of the buffer size, so a copy into a buffer of kCustomFitTextSize bytes keeps
// room for its terminator. A null text counts as empty.
int32_t BoundedLength(const char* text) {
  return text ? int32_t(strnlen(text, size_t(kCustomFitTextSize - 1))) : 0;
}

bool IsBlank(const char* text, int32_t length) {
  for (int32_t i = 0; i < length; ++i)
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return false;
  return true;
}

// The new handle belongs to the caller; nil means the allocation failed.
Handle HandleOfBytes(const void* bytes, int32_t length) {
  Handle h = pwml_NewHandle(Size(length));
  if (h && length > 0) std::memcpy(*h, bytes, size_t(length));
  return h;
}

// The text compiled with the builder's names; nil code for a blank text.
PWStatus CompileInto(const char* text, FillHandleControl* builder, int16_t kind, Handle* code) {
  *code = nullptr;
  const int32_t length = BoundedLength(text);
  if (length == 0 || IsBlank(text, length)) return kStatusOK;
  Handle source = HandleOfBytes(text, length);
  if (!source) return kStatusCustomFitMemory;
  *code = CompileFormula(source, builder, kind);
  // The source is released before the result is looked at, so success and failure both free it.
  pwml_DisposeHandle(source);
  // A nil handle and an empty one both count as a text that does not compile. After an OK status,
  // nil code can therefore only mean a blank text.
  if (!*code || pwml_GetHandleSize(*code) <= 0) {
    if (*code) pwml_DisposeHandle(*code);
    *code = nullptr;
    return kStatusCustomFitDefinition;
  }
  return kStatusOK;
}

// Empty code would stop the interpreter at its first word: a blank text leaves no record, which
// the fit reads as no code.
PWStatus StoreCode(Handle code, int16_t record, int16_t series) {
  if (!code) return DeleteChartRecord(record, series) > 0 ? kStatusCustomFitMemory : kStatusOK;
  // Only a positive status from the store is a failure here; zero and negative ones pass as
  // success.
  return PutChartRecordHandle(code, record, series) > 0 ? kStatusCustomFitMemory : kStatusOK;
}

PWStatus StoreText(const char* text, int32_t length, int16_t record, int16_t series) {
  Handle h = HandleOfBytes(text, length);
  if (!h) return kStatusCustomFitMemory;
  // The handle is still this function's to dispose of after the store. Unlike StoreCode, a
  // positive status is handed on as it is rather than turned into the memory status.
  const PWStatus s = PutChartRecordHandle(h, record, series);
  pwml_DisposeHandle(h);
  return s > 0 ? s : kStatusOK;
}

const FormulaIdent* IdentAt(Handle table, int32_t i) {
  return reinterpret_cast<const FormulaIdent*>(*table) + i;
}

void DisposeNameTable(Handle table) {
  if (!table) return;
  // Column entries hold value tables of their own.
  const int32_t n = int32_t(pwml_GetHandleSize(table) / Size(sizeof(FormulaIdent)));
  for (int32_t i = 0; i < n; ++i) {
    const FormulaIdent* e = IdentAt(table, i);
    // Both bits must be set before valueHandle is taken for a handle; an entry with a plain number
    // has no table to release.
    if ((e->flags & (kFormulaIdentHasValue | kFormulaIdentTableValue)) ==
        (kFormulaIdentHasValue | kFormulaIdentTableValue)) {
      Handle values = pwbytes::FromSlot<char*>(e->valueHandle);
      if (values) pwml_DisposeHandle(values);
    }
  }
  pwml_DisposeHandle(table);
}

}  // namespace

// With tableOnly set, the text is compiled just for its effect on the builder and the code is
// dropped. The builder stays the caller's to dispose of, also after a failure.
PWStatus CompileCustomText(int16_t series, const char* text, FillHandleControl* builder, int16_t kind,
                           int16_t record, int16_t tableOnly) {
  Handle code = nullptr;
  PWStatus s = CompileInto(text, builder, kind, &code);
  if (s == kStatusOK && !tableOnly) s = StoreCode(code, record, series);
  if (code) pwml_DisposeHandle(code);
  return s;
}

PWStatus CompileCustomFit(CustomFitEditData* data, int16_t tableOnly) {
  if (!data) return kStatusCustomFitMemory;
  const int16_t series = data->series;
  // 1.
  FillHandleControl builder;
  if (!NewFillHandle(&builder, kBuilderBlock)) return kStatusCustomFitMemory;
  // 2. The variable is entry 0.
  const int32_t variableLength = BoundedLength(data->variable);
  // Zero-filled, so the copied name is terminated; the variable name record is later stored from
  // here with that terminator, as variableLength + 1 bytes.
  char variable[kCustomFitTextSize] = {};
  std::memcpy(variable, data->variable, size_t(variableLength));
  const int16_t added = AddFormulaIdent(&builder, variable, kCustomNameIndependent);
  if (added < 0) {
    DisposeFillHandle(&builder);
    // A negative result carries the status with its sign turned: -4026 is returned as 4026.
    return PWStatus(-added);
  }
  // 3.
  struct Text {
    const char* text;
    int16_t kind, record;
  };
  // The order matters because all three share the builder: constants and parameters enter their
  // names before the model that uses them is compiled.
  const Text texts[3] = {{data->constants, kCustomNameConstant, kCustomConstantCodeRecord},
                         {data->parameters, kCustomNameParameter, kCustomParameterCodeRecord},
                         {data->model, kCustomNameDependent, kCustomModelCodeRecord}};
  Handle codes[3] = {};
  PWStatus s = kStatusOK;
  // The first failure ends the loop. The codes not reached stay nil, which the disposal loop below
  // allows for.
  for (int i = 0; i < 3 && s == kStatusOK; ++i) s = CompileInto(texts[i].text, &builder, texts[i].kind, &codes[i]);
  // 4.
  if (s == kStatusOK) {
    // Marks the end of the names; ReinitialiseParameterText stops reading at this kind.
    FormulaIdent end{};
    end.kind = kCustomNameTableEnd;
    s = AppendFillHandle(&builder, &end, int32_t(sizeof end));
  }
  // Stored only now that every text compiled.
  if (s == kStatusOK) s = StoreText(variable, variableLength + 1, kCustomVariableNameRecord, series);
  for (int i = 0; i < 3 && s == kStatusOK && !tableOnly; ++i) s = StoreCode(codes[i], texts[i].record, series);
  for (Handle code : codes)
    if (code) pwml_DisposeHandle(code);
  // 5.
  // With its terminator: the store takes no record of no bytes in place of one it holds.
  if (s == kStatusOK && !tableOnly)
    s = StoreText(data->report, BoundedLength(data->report) + 1, kCustomFitReportRecord, series);
  if (s != kStatusOK) {
    DisposeFillHandle(&builder);
    return s;
  }
  // 6.
  Handle table = TrimFillHandle(&builder);
  if (!table) return kStatusCustomFitMemory;
  // A full compile leaves the stored name table alone. It is replaced by the table-only pass that
  // PrepareCustomFit makes once the snapshot no longer matches, so a caller that stores codes must
  // go through there before fitting.
  if (tableOnly && pwml_GetHandleSize(table) > 0) {
    s = StoreCustomNameTable(table, series);
    if (s < 0) s = kStatusOK;
  }
  pwml_DisposeHandle(table);
  return s;
}

PWStatus LoadCustomFitText(CustomFitEditData* data, int16_t which, Handle nameTable) {
  char* buffer = CustomFitTextBuffer(data, which);
  if (!buffer) return kStatusOK;
  // 1.
  Handle record = GetChartRecordHandle(int16_t(-which), data->series);
  if (!record) return kStatusOK;
  // 2.
  Handle text = record;
  // These three records hold compiled code and have to be turned back into text. The other two,
  // 207 and 208, already are text, so there the record handle itself is used and disposed of at
  // the end.
  if (which == 206 || which == 209 || which == 210) {
    text = pwml_GetHandleSize(record) > 0 ? FormulaCodeToText(record, nameTable, false, 0, 0, 0) : nullptr;
    pwml_DisposeHandle(record);
    if (!text) return kStatusOK;
  }
  // 3. A stored text ends at its terminator, or at the record's end.
  const int32_t size = int32_t(pwml_GetHandleSize(text));
  // The search is bounded by the record's size, since a record without a terminator would
  // otherwise be read past its end.
  const int32_t length = int32_t(strnlen(*text, size_t(size)));
  CopyCustomFitText(buffer, *text, length);
  pwml_DisposeHandle(text);
  return kStatusOK;
}

// The returned table is the caller's and must go through DisposeNameTable, which also frees the
// value tables of column entries.
Handle EvaluateDefinitionConstants(int16_t series, int16_t dataSheet) {
  if (dataSheet == -1) {
    const CurrentChartState& chart = CurrentChart();
    SourceRange first{};
    if (!chart.dataRangeStore || GetFirstRange(chart.dataRangeStore, &first, chart.rangeBlock) != kStatusOK)
      return nullptr;
    dataSheet = int16_t(first.sheetId);
  }
  return EvaluateCustomConstants(series, dataSheet);
}

PWStatus LoadCustomFitTexts(CustomFitEditData* data) {
  if (!data) return kStatusCustomFitMemory;
  // One evaluated table serves all the code records. It is released after the loop, whether or not
  // a text failed, and may be nil.
  Handle table = EvaluateDefinitionConstants(data->series, -1);
  PWStatus s = kStatusOK;
  for (int16_t which : {206, 208, 210, 209, 207})
    if ((s = LoadCustomFitText(data, which, table)) != kStatusOK) break;
  DisposeNameTable(table);
  return s;
}

// The steps depend on each other: the codes and header must be in the store before the fit reads
// them, and the texts are reloaded last so that they show what the fit left there. Any failure
// ends the run with false, and records already written stay written.
bool EstimateCustomFit(CustomFitEditData* data) {
  if (!data || !data->header) return false;
  if (CompileCustomFit(data, 0) != kStatusOK) return false;
  if (SetChartRecord(kCustomFitHeaderRecord, data->series, 0, data->header, kCustomFitHeaderSize) > 0) return false;
  if (ComputeCustomFit(data, 0) != kStatusOK) return false;
  return LoadCustomFitTexts(data) == kStatusOK;
}

PWStatus ComputeCustomFit(CustomFitEditData* data, int16_t checkOnly) {
  if (!data) return kStatusCustomFitMemory;
  PrepareCustomFit(data, checkOnly);
  if (PWStatus s = ComputeSeriesFit(data->series)) return s;
  if (!data->header) return kStatusOK;
  // Read back after the fit, so the caller's header matches the stored record.
  const PWStatus s = GetChartRecord(kCustomFitHeaderRecord, data->series, 0, data->header, kCustomFitHeaderSize);
  return s > 0 ? s : kStatusOK;
}

bool CustomFitChanged(int16_t series) {
  Handle now = BuildCustomFitSnapshot(series);
  Handle stored = GetChartRecordHandle(kCustomFitSnapshotRecord, series);
  // The store keeps records at an even size: a snapshot of odd size comes back with one zero more.
  bool same = false;
  // If either handle is nil the definition counts as changed, which leads to a rebuild rather than
  // to reuse of an old table.
  if (now && stored) {
    const Size built = pwml_GetHandleSize(now), kept = pwml_GetHandleSize(stored);
    // A snapshot built with 25 bytes matches a stored one of 25, or one of 26 whose last byte is
    // 0. The size test comes first, so the comparison stays inside both blocks.
    same = (kept == built || (kept == built + 1 && (built & 1) && (*stored)[built] == 0)) &&
           std::memcmp(*now, *stored, size_t(built)) == 0;
  }
  if (now) pwml_DisposeHandle(now);
  if (stored) pwml_DisposeHandle(stored);
  return !same;
}

// Records in the fit settings whether the definition still equals its snapshot, and rebuilds the
// name table if not. With checkOnly the flag is still updated, but nothing is compiled.
PWStatus PrepareCustomFit(CustomFitEditData* data, int16_t checkOnly) {
  if (!data) return kStatusCustomFitMemory;
  FitSettings settings{};
  PWStatus s = GetChartRecord(kFitSettingsRecord, data->series, 0, &settings, sizeof settings);
  if (s > 0) return s;
  if (CustomFitChanged(data->series)) settings.flags &= ~kFitDefinitionUnchanged;
  else settings.flags |= kFitDefinitionUnchanged;
  s = SetChartRecord(kFitSettingsRecord, data->series, 0, &settings, sizeof settings);
  if (s > 0) return s;
  if ((settings.flags & kFitDefinitionUnchanged) || checkOnly) return kStatusOK;
  return CompileCustomFit(data, 1);
}

// Rewrites the parameter text from the name table, one "name=value;" and a carriage return for
// each parameter. The text in data is touched only after the whole list was built, so a failure or
// a table without parameters leaves it as it was.
PWStatus ReinitialiseParameterText(CustomFitEditData* data) {
  if (!data) return kStatusCustomFitMemory;
  // 1.
  FitSettings settings{};
  GetChartRecord(kFitSettingsRecord, data->series, 0, &settings, sizeof settings);
  Handle table = EvaluateDefinitionConstants(data->series, -1);
  if (!table) return kStatusOK;
  // 2.
  FillHandleControl text;
  if (!NewFillHandle(&text, kBuilderBlock)) {
    DisposeNameTable(table);
    return kStatusCustomFitMemory;
  }
  PWStatus s = kStatusOK;
  const int32_t n = int32_t(pwml_GetHandleSize(table) / Size(sizeof(FormulaIdent)));
  for (int32_t i = 0; i < n && s == kStatusOK; ++i) {
    // Taken aside: appending moves no block of the table, but the entry is read whole anyway.
    FormulaIdent e;
    std::memcpy(&e, IdentAt(table, i), sizeof e);
    if (e.kind == kCustomNameTableEnd) break;
    if (e.kind != kCustomNameParameter) continue;
    // One byte longer than the field, so a name that fills the field completely is still
    // terminated.
    char name[sizeof e.name + 1] = {};
    std::memcpy(name, e.name, sizeof e.name);
    // A parameter without a value yet is written as 1.
    const double value = (e.flags & kFormulaIdentHasValue) ? e.number : 1.0;
    const char cr = kCarriageReturn;
    s = AppendCString(&text, name);
    if (s == kStatusOK) s = AppendCString(&text, "=");
    if (s == kStatusOK) s = AppendNumberText(&text, &value, 0, 0, settings.decimals);
    if (s == kStatusOK) s = AppendCString(&text, ";");
    if (s == kStatusOK) s = AppendChar(&text, &cr);
  }
  DisposeNameTable(table);
  // 3.
  const int32_t length = FillHandleBytes(&text);
  if (s == kStatusOK && length > 0) {
    Handle h = TrimFillHandle(&text);
    if (!h) return kStatusCustomFitMemory;
    CopyCustomFitText(data->parameters, *h, length);
    pwml_DisposeHandle(h);
    return kStatusOK;
  }
  DisposeFillHandle(&text);
  return s;
}

namespace {

// The engine's chart id and store become the chart's, with its record 1 and counts.
PWStatus UseChartSettings(int16_t chartId) {
  SetCurrentChartId(-1);
  return SetCurrentChart(chartId);
}

// Filled once at start-up and kept for the program's lifetime, so the pointer handed over in
// InstallCurveFitEngineServices stays valid.
const CurveFitEngineServices kServices = [] {
  CurveFitEngineServices s;
  s.computeSeriesFit = ComputeSeriesFit;
  s.useChartSettings = UseChartSettings;
  s.reloadChartRecord1 = ReadChartRecord1;
  s.markChartDirty = MarkChartDirtyByID;
  s.isChartDataChanged = IsChartDataChanged;
  s.compileCustomFit = CompileCustomFit;
  s.compileCustomText = CompileCustomText;
  s.loadCustomFitTexts = LoadCustomFitTexts;
  s.loadCustomFitText = LoadCustomFitText;
  s.evaluateCustomConstants = EvaluateDefinitionConstants;
  s.estimateCustomFit = EstimateCustomFit;
  s.computeCustomFit = ComputeCustomFit;
  s.prepareCustomFit = PrepareCustomFit;
  s.customFitChanged = CustomFitChanged;
  s.reinitialiseParameterText = ReinitialiseParameterText;
  return s;
}();

}  // namespace

void InstallCurveFitEngineServices() {
  SetCurveFitEngineServices(&kServices);
  InstallTracedPointsSmoother();  // the freehand tool's curves
}

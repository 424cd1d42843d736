/*
 * Fits a model held as compiled formula code to a series' points by damped least squares, then
 * stores the texts and records that the fit leaves. Numbers travel through a name table: the x
 * column enters as one table value, a model run fills the dependent entry, and derivative code
 * returns values for one parameter at a time. CustomFit drives the work through
 * RunLevenbergMarquardt, which repeats LMStep, and then CustomFitTexts. The stored name table
 * carries the fitted numbers to CustomEvaluate and CustomSlope, which rebuild a table for one x.
 * Name tables can share value handles, so ownership must be settled before any is disposed of.
 */
#include "chart/custom_fit.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/curve_fit.h"
#include "chart/engine/data_params.h"
#include "chart/gathered_data.h"
#include "core/bridges.h"
#include "core/cell_record.h"
#include "data/cell_table.h"
#include "data/formula_code.h"
#include "data/formula_interpreter.h"
#include "data/formula_text.h"
#include "data/least_squares_line.h"
#include "data/matrix_reduction.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"

namespace {

constexpr char kCarriageReturn = 13;
// The derivative symbol, in the system code page.
constexpr char kDerivativeSymbol[] = "\x81\xDF";
constexpr int32_t kIdentSize = sizeof(FormulaIdent);
constexpr int16_t kSeriesValuesRole = 0x1000;

// The handle's entries move with it: take an entry's address only between allocations.
FormulaIdent* Ident(Handle table, int32_t i) {
  // Nothing checks i here. Callers bound it by EntryCapacity or EntryCount, or pass an index that
  // such a scan found.
  return reinterpret_cast<FormulaIdent*>(*table + i * kIdentSize);
}
// Whole entries that fit in the handle, the end entry included. A nil table counts as 0, which is
// what lets DisposeOwnTables take a nil second table.
int32_t EntryCapacity(Handle table) {
  return table ? int32_t(pwml_GetHandleSize(table) / kIdentSize) : 0;
}
Handle EntryTable(Handle table, int32_t i) {
  const FormulaIdent* e = Ident(table, i);
  // Both flags are needed before the slot means anything: an entry holding a plain number has
  // kFormulaIdentTableValue clear, and its slot must not be taken for a handle.
  if ((e->flags & (kFormulaIdentHasValue | kFormulaIdentTableValue)) !=
      (kFormulaIdentHasValue | kFormulaIdentTableValue))
    return nullptr;
  return pwbytes::FromSlot<char*>(e->valueHandle);
}
void SetEntryTable(Handle table, int32_t i, Handle values) {
  // Overwrites the slot without releasing a table held there before, and takes no copy: the entry
  // and the caller refer to the same table afterwards.
  FormulaIdent* e = Ident(table, i);
  e->flags |= kFormulaIdentHasValue | kFormulaIdentTableValue;
  pwbytes::PutSlot(reinterpret_cast<char*>(e) + offsetof(FormulaIdent, valueHandle), values);
}
// Only forgets the value. A table held here is not disposed of, so its owner must have released it
// or must still hold it elsewhere; the number field keeps its old content.
void ClearEntry(Handle table, int32_t i) {
  FormulaIdent* e = Ident(table, i);
  e->flags &= ~(kFormulaIdentHasValue | kFormulaIdentTableValue);
  e->valueHandle = 0;
}
void SetEntryNumber(Handle table, int32_t i, double v) {
  FormulaIdent* e = Ident(table, i);
  // Setting one flag and dropping the other in one step keeps EntryTable from reading the emptied
  // slot. As in SetEntryTable, a table held before is not released.
  e->flags = (e->flags | kFormulaIdentHasValue) & ~kFormulaIdentTableValue;
  e->valueHandle = 0;
  e->number = v;
}
// Entries before the end entry.
int32_t EntryCount(Handle table) {
  const int32_t capacity = EntryCapacity(table);
  for (int32_t i = 0; i < capacity; ++i)
    if (Ident(table, i)->kind == kCustomNameTableEnd) return i;
  return capacity;
}
// Disposes of the tables of table's entries that other does not hold too (other may be nil).
void DisposeOwnTables(Handle table, Handle other) {
  if (!table) return;
  const int32_t entries = EntryCapacity(table);
  const int32_t others = EntryCapacity(other);
  for (int32_t i = 0; i < entries; ++i) {
    Handle values = EntryTable(table, i);
    if (!values) continue;
    bool shared = false;
    // Sharing is judged by handle identity, not by content. If table holds A and B and other holds
    // B, A is disposed of and B survives for other.
    for (int32_t k = 0; k < others && !shared; ++k) shared = EntryTable(other, k) == values;
    if (!shared) pwml_DisposeHandle(values);
    // Cleared in the shared case too, so table ends up referring to no value tables and can be
    // disposed of or stored by itself.
    ClearEntry(table, i);
  }
}
// The copy is shallow. For a name table this means that both copies refer to the same value
// tables, which is why DisposeOwnTables compares two tables before it releases anything.
Handle CopyHandle(Handle h) {
  if (!h) return nullptr;
  Handle copy = h;
  return pwml_HandToHand(&copy) == noErr ? copy : nullptr;
}

// Builds a one-column cell table with x[0] in row 1, the layout that ReadPointValues reads back.
// The caller owns the result; on failure the partly filled table is released and nil is returned.
Handle MakeValueVector(int32_t n, const double* x) {
  Handle table = NewCellTable();
  if (!table) return nullptr;
  if (ResizeCellTable(table, n, 0) != kStatusOK) {
    pwml_DisposeHandle(table);
    return nullptr;
  }
  CellRecord cell;
  for (int32_t i = 0; i < n; ++i) {
    cell.SetNumber(x[i]);
    if (SetCell(table, &cell, i + 1, 0) != kStatusOK) {
      pwml_DisposeHandle(table);
      return nullptr;
    }
  }
  return table;
}

// The values of a result table for n points: row i + 1 for point i, or its one value for every
// point. False when a value is not a finite number.
bool ReadPointValues(Handle values, int32_t n, double* out) {
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(values, &lastRow, &lastColumn);
  // A formula that does not depend on x yields a single value, for example the derivative 1 of an
  // added constant; it is spread over the n points. For n = 1 this branch also serves the ordinary
  // one-row result.
  if (lastRow <= 1) {
    // Starts as NAN so that a number that was never delivered cannot pass the finite test.
    double v = NAN;
    if (!GetFirstNumber(values, 0, &v) || !std::isfinite(v)) return false;
    for (int32_t i = 0; i < n; ++i) out[i] = v;
    return true;
  }
  CellRecord cell;
  for (int32_t i = 0; i < n; ++i) {
    // A missing or non-numeric cell fails the whole read, since a gap would leave out[i] undefined
    // for the sums in LMCoefficients. Values already written to out stay there, so out must not be
    // used after false.
    if (GetCell(values, &cell, i + 1, 0) != kStatusOK || !(cell.flags & kCellNumber)) return false;
    out[i] = cell.v.number.value;
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

// The dependent variable's values after a run of the model, then released.
bool ReadDependent(Handle table, int16_t dependent, int32_t n, double* out) {
  bool ok = false;
  Handle values = EntryTable(table, dependent);
  if (values) {
    ok = ReadPointValues(values, n, out);
    pwml_DisposeHandle(values);
  } else if (Ident(table, dependent)->flags & kFormulaIdentHasValue) {
    // The run left a plain number instead of a table: a model without x, or a run at a single x as
    // in CustomEvaluate. It stands for the n points alike.
    const double v = Ident(table, dependent)->number;
    ok = std::isfinite(v);
    for (int32_t i = 0; i < n; ++i) out[i] = v;
  }
  // Without this the entry would still name the table just disposed of, and the next copy of the
  // name table would spread that dead handle.
  ClearEntry(table, dependent);
  return ok;
}

PWStatus RunCode(Handle code, Handle table, int16_t sheet, Handle* result) {
  // Cleared before the run, so callers may test and dispose of the result whatever status comes
  // back.
  if (result) *result = nullptr;
  return RunFormulaCode(code, result, table, sheet, -1, false);
}

FormulaCode DerivativeCode(int16_t series, int16_t nameIndex) {
  // The key is the negated series and the entry index plus one: series 3, entry 0 is found under
  // (-3, 1). The caller owns the returned handle and disposes of it.
  return GetChartRecordHandle(kCustomDerivativeCodeRecord, int16_t(-series),
                              int16_t(nameIndex + 1));
}

// A view of the raw header bytes inside work, not a copy, so it is valid only as long as work is.
const CustomFitHeader& HeaderOf(const CustomFitWork* work) {
  return *reinterpret_cast<const CustomFitHeader*>(work->header);
}

void FreeVector(double*& v) {
  if (v) pwml_DisposePtr(reinterpret_cast<Ptr>(v));
  v = nullptr;
}
double* NewVector(int32_t n) {
  // At least one double is allocated even for n = 0, so nil can only mean that memory ran out. The
  // elements start at zero.
  return reinterpret_cast<double*>(pwml_NewPtrClear(Size(n > 0 ? n : 1) * Size(sizeof(double))));
}

// The indices of the parameters the model refers to, in table order.
PWStatus ListFittedParameters(CustomFitWork* work, LMState* state) {
  const int32_t entries = EntryCount(work->nameTable);
  // Parameters that the model never mentions are left out. Their derivative is zero at every
  // point, which would give the system a row of zeros that no damping factor can lift, since the
  // damping only scales the diagonal.
  std::vector<bool> referenced(size_t(entries), false);
  const int32_t size = int32_t(pwml_GetHandleSize(work->modelCode));
  const auto* code = reinterpret_cast<const uint8_t*>(*work->modelCode);
  FormulaInstruction instruction;
  for (int32_t offset = 0; offset < size; offset += instruction.size) {
    // An undecodable or empty instruction ends the walk; a size of 0 would otherwise keep offset
    // in place forever. The references found up to there still count.
    if (!DecodeFormulaInstruction(code, size, offset, &instruction) || instruction.size <= 0) break;
    if (instruction.opcode == kFormulaOpNameRef && instruction.operand < entries)
      referenced[instruction.operand] = true;
    if (instruction.opcode == kFormulaOpEnd) break;
  }
  int16_t count = 0;
  // Counted first and filled in a second pass under the same condition, so the array has exactly
  // the room that nfit grows to.
  for (int32_t i = 0; i < entries; ++i)
    if (referenced[size_t(i)] && Ident(work->nameTable, i)->kind == kCustomNameParameter) ++count;
  if (!count) return kStatusCustomFitNoParameter;
  state->fitted = reinterpret_cast<int16_t*>(pwml_NewPtrClear(Size(count) * 2));
  if (!state->fitted) return kStatusCustomFitMemory;
  for (int32_t i = 0; i < entries; ++i)
    if (referenced[size_t(i)] && Ident(work->nameTable, i)->kind == kCustomNameParameter)
      state->fitted[state->nfit++] = int16_t(i);
  return kStatusOK;
}

// σ of every point: the weighting column at the point's own data row.
PWStatus ReadFitWeights(CustomFitWork* work, LMState* state) {
  // With σ = 1 the weight 1/σ² is 1, which makes an unweighted fit the plain least-squares case.
  // Points whose weight cell is missing or not numeric keep this value as well.
  for (int32_t i = 0; i < state->n; ++i) state->sigma[i] = 1.0;
  if (!(HeaderOf(work).flags & kCustomWeighted)) return kStatusOK;
  DataParam param{};
  if (OpenDataParam(&param, kSeriesValuesRole, state->series) > 0) return kStatusCustomFitNoData;
  Handle link = GetSheetDataLink(GetChartDocRecord(), work->dataSheet);
  if (!link) return kStatusNoSheetDataLink;
  FitContext* context = work->context;
  // The row numbers are used only when the list holds at least n of them; a shorter or empty list
  // means the points follow the data rows one to one.
  const bool rows = context && FillHandleBytes(&context->pointNumbers) >=
                                   int32_t(state->n * sizeof(double));
  const double* numbers =
      rows ? reinterpret_cast<const double*>(*context->pointNumbers.handle +
                                             context->pointNumbers.head)
           : nullptr;
  CellRecord cell;
  for (int32_t i = 0; i < state->n; ++i) {
    // Gathering may have skipped rows. With points from data rows 1, 2 and 4 the third point reads
    // its weight from row 4; without the list it would read row 3.
    const int32_t row = numbers ? int32_t(numbers[i]) : i + 1;
    if (DataLinkGetCell(link, &cell, row, HeaderOf(work).weightColumn) == kStatusOK &&
        (cell.flags & kCellNumber))
      state->sigma[i] = cell.v.number.value;
  }
  return kStatusOK;
}

}  // namespace

// --- Levenberg-Marquardt ---

PWStatus SetUpLMState(CustomFitWork* work, LMState* state, int32_t n, const double* x,
                      const double* y) {
  *state = LMState{};
  // On failure the state is left partly built, and the caller must pass it to DisposeLMState, as
  // RunLevenbergMarquardt does.
  state->series = work->series;
  state->n = n;
  // 1.
  if (PWStatus s = ListFittedParameters(work, state)) return s;
  // Finding the parameters comes first because nfit sets the size of the matrices and vectors that
  // follow.
  const int16_t nfit = state->nfit;
  // 2.
  PWStatus s = kStatusOK;
  AllocMatrix(&state->solution, nfit, 1, &s);
  // One column wider than it is tall: the last column takes the gradient as the right-hand side of
  // the linear system.
  if (!s) AllocMatrix(&state->system, nfit, int16_t(nfit + 1), &s);
  if (!s) AllocMatrix(&state->curvature, nfit, nfit, &s);
  // One row for each parameter, one column for each point. Column counts are 16-bit, so the count
  // is capped here and a larger n is turned away just below.
  if (!s && n > 0) AllocMatrix(&state->derivative, nfit, int16_t(n > 32767 ? 32767 : n), &s);
  if (s || n < 1 || n > 32767) return n < 1 ? kStatusCustomFitNoData : kStatusCustomFitMemory;
  // 3.
  state->xColumn = MakeValueVector(n, x);
  // The column goes into the name table before the trial copy is made, so both tables refer to the
  // same x values and one run of the model covers all the points.
  if (!state->xColumn) return kStatusCustomFitMemory;
  SetEntryTable(work->nameTable, work->independent, state->xColumn);
  // 4.
  state->trial = CopyHandle(work->nameTable);
  state->step = NewVector(nfit);
  state->gradient = NewVector(nfit);
  state->x = NewVector(n);
  state->y = NewVector(n);
  state->model = NewVector(n);
  state->sigma = NewVector(n);
  if (!state->trial || !state->step || !state->gradient || !state->x || !state->y ||
      !state->model || !state->sigma)
    return kStatusCustomFitMemory;
  std::memcpy(state->x, x, size_t(n) * sizeof(double));
  std::memcpy(state->y, y, size_t(n) * sizeof(double));
  // 5.
  state->chiSquare = -1.0;
  // The starting best is the failure value, and λ = -1 marks that LMStep has not yet evaluated the
  // starting parameters.
  state->bestChiSquare = kCustomChiSquareFailed;
  state->lambda = -1.0;
  state->firstStepDone = false;
  // 6.
  return ReadFitWeights(work, state);
}

void DisposeLMState(CustomFitWork* work, LMState* state) {
  // The working and trial tables hold the x column too: they forget it before it goes.
  if (state->xColumn) {
    // Both tables drop the column by identity, and any other value tables stay with the name
    // table. If an entry kept the handle, a later DisposeOwnTables would dispose of it a second
    // time.
    for (Handle table : {work->nameTable, state->trial}) {
      if (!table) continue;
      for (int32_t i = 0; i < EntryCapacity(table); ++i)
        if (EntryTable(table, i) == state->xColumn) ClearEntry(table, i);
    }
    pwml_DisposeHandle(state->xColumn);
  }
  // Only the trial's entries go here. Value tables it shares with the name table belong to that
  // table, and those it alone holds must have been released before this call.
  if (state->trial) pwml_DisposeHandle(state->trial);
  if (state->fitted) pwml_DisposePtr(reinterpret_cast<Ptr>(state->fitted));
  for (MatrixRecord* m : {&state->solution, &state->system, &state->curvature, &state->derivative})
    DisposeMatrixRecord(m);
  FreeVector(state->gradient);
  FreeVector(state->step);
  FreeVector(state->x);
  FreeVector(state->y);
  FreeVector(state->model);
  FreeVector(state->sigma);
  *state = LMState{};
}

// Squares the cross sum of model and data and divides by the product of their own square sums.
// Non-finite model values are left out, and with none left a status is returned and *rSquared is
// not written.
PWStatus CustomRSquared(const LMState* state, double* rSquared) {
  double sum = 0;
  int32_t used = 0;
  for (int32_t i = 0; i < state->n; ++i) {
    if (!std::isfinite(state->model[i])) continue;
    sum += state->model[i];
    ++used;
  }
  if (!used) return kStatusCustomFitModelValue;
  // The mean of the model values serves as the centre for the data too, so a constant offset
  // lowers the result. Model 1, 3 against data 2, 4 gives m = 2, c = 2, f = 2, d = 4 and R² = 4 /
  // 8 = 0.5.
  const double m = sum / used;
  double c = 0, f = 0, d = 0;
  for (int32_t i = 0; i < state->n; ++i) {
    if (!std::isfinite(state->model[i])) continue;
    const double fi = state->model[i] - m, di = state->y[i] - m;
    c += fi * di;
    f += fi * fi;
    d += di * di;
  }
  *rSquared = c * c / (f * d);
  return kStatusOK;
}

// Evaluates the model and its derivatives with the parameters in table, and builds the matrix and
// right-hand side of the next step, χ² and R². It overwrites state->model and state->derivative,
// so these describe the latest run, not the best one.
PWStatus LMCoefficients(CustomFitWork* work, LMState* state, Handle table, MatrixRecord* curvature,
                        double* gradient, double* chiSquare, double* rSquared) {
  const int16_t nfit = state->nfit;
  const int32_t n = state->n;
  double** alpha = curvature->rowArray;
  double** dyda = state->derivative.rowArray;
  // 1.
  for (int16_t j = 0; j < nfit; ++j) {
    // Only the lower triangle is summed; the end of the method mirrors it, as the matrix is
    // symmetric.
    for (int16_t k = 0; k <= j; ++k) alpha[j][k] = 0;
    gradient[j] = 0;
  }
  *chiSquare = 0;
  *rSquared = 0;
  // 2.
  if (!work->modelCode) return kStatusCustomFitMemory;
  // The model returns nothing here: its code leaves the values in the dependent entry of the
  // table, where ReadDependent collects and releases them.
  if (PWStatus s = RunCode(work->modelCode, table, work->dataSheet, nullptr)) {
    ClearEntry(table, work->dependent);
    return s;
  }
  // This status and the derivative one are the two that RunLevenbergMarquardt treats as a bad step
  // instead of ending the fit, so they must stay distinct from run errors.
  if (!ReadDependent(table, work->dependent, n, state->model)) return kStatusCustomFitModelValue;
  // 3.
  for (int16_t j = 0; j < nfit; ++j) {
    FormulaCode code = DerivativeCode(work->series, state->fitted[j]);
    if (!code) return kStatusCustomFitMemory;
    Handle result = nullptr;
    const PWStatus s = RunCode(code, table, work->dataSheet, &result);
    // Code and result are released before either status is tested, so the returns below lose
    // nothing.
    pwml_DisposeHandle(code);
    const bool read = s == kStatusOK && result && ReadPointValues(result, n, dyda[j]);
    if (result) pwml_DisposeHandle(result);
    if (s) return s;
    if (!read) return kStatusCustomFitDerivativeValue;
  }
  // 4.
  for (int32_t i = 0; i < n; ++i) {
    // For σ = 2, a residual of 0.5 and a derivative of 3: w = 0.25 and t = 0.75, so the point adds
    // 2.25 to the matrix, 0.375 to the gradient and 0.0625 to χ².
    const double w = 1.0 / (state->sigma[i] * state->sigma[i]);
    const double dy = state->y[i] - state->model[i];
    for (int16_t j = 0; j < nfit; ++j) {
      const double t = w * dyda[j][i];
      for (int16_t k = 0; k <= j; ++k) alpha[j][k] += t * dyda[k][i];
      gradient[j] += dy * t;
    }
    *chiSquare += dy * dy * w;
  }
  // 5. The model values of this run are those of the points, so R² is taken from them.
  if (CustomRSquared(state, rSquared)) return kStatusCustomFitRSquared;
  // 6.
  for (int16_t j = 1; j < nfit; ++j)
    for (int16_t k = 0; k < j; ++k) alpha[k][j] = alpha[j][k];
  return kStatusOK;
}

// Judges the trial of the previous call, then computes and evaluates a new one. The new trial is
// therefore not yet adopted on return; callers compare chiSquare with bestChiSquare to see which
// table is better.
PWStatus LMStep(CustomFitWork* work, LMState* state) {
  const int16_t nfit = state->nfit;
  // 1.
  if (state->firstStepDone) {
    // A strict improvement is required: an equal χ² counts as a failed step. Success cuts λ from,
    // say, 0.001 to 0.0001, failure raises it to 0.01, which makes the next step shorter.
    if (state->bestChiSquare > state->chiSquare) {
      state->lambda *= 0.1;
      state->bestChiSquare = state->chiSquare;
      state->bestRSquared = state->trialRSquared;
      for (int16_t j = 0; j < nfit; ++j) {
        for (int16_t k = 0; k < nfit; ++k)
          state->curvature.rowArray[j][k] = state->system.rowArray[j][k];
        // The trial evaluation wrote its matrix into system and its gradient into step, so
        // accepting it means moving both to the places that describe the best parameters.
        state->gradient[j] = state->step[j];
        // Only the fitted entries are copied; the rest of the name table, the x column included,
        // was the same in both tables.
        std::memcpy(Ident(work->nameTable, state->fitted[j]), Ident(state->trial, state->fitted[j]),
                    kIdentSize);
      }
    } else {
      // The curvature, gradient and name table still describe the best point, so nothing is
      // evaluated again: the same system is solved with stronger damping.
      state->lambda *= 10.0;
      state->chiSquare = state->bestChiSquare;
      state->trialRSquared = state->bestRSquared;
    }
  }
  // 2.
  if (state->lambda == -1.0) {
    // Constants run before the parameter code, so starting values may be computed from them.
    if (work->constantCode)
      if (PWStatus s = RunCode(work->constantCode, work->nameTable, work->dataSheet, nullptr))
        return s;
    if (!work->parameterCode) return kStatusCustomFitNoParameter;
    if (PWStatus s = RunCode(work->parameterCode, work->nameTable, work->dataSheet, nullptr))
      return s;
    // A parameter that its code left without a value starts at 1.0, because the step below is
    // added to a number.
    for (int16_t j = 0; j < nfit; ++j)
      if (!(Ident(work->nameTable, state->fitted[j])->flags & kFormulaIdentHasValue))
        SetEntryNumber(work->nameTable, state->fitted[j], 1.0);
    state->lambda = 0.001;
    if (PWStatus s = LMCoefficients(work, state, work->nameTable, &state->curvature,
                                    state->gradient, &state->chiSquare, &state->trialRSquared))
      return s;
    state->bestChiSquare = state->chiSquare;
    state->bestRSquared = state->trialRSquared;
    // With no iterations allowed, the starting values are evaluated and reported but never
    // changed.
    if (HeaderOf(work).maxIterations == 0) return kStatusOK;
  }
  // 3.
  double** a = state->system.rowArray;
  for (int16_t j = 0; j < nfit; ++j) {
    // Rebuilt from the curvature on each call, because the trial evaluation uses system as its
    // output and overwrites it.
    for (int16_t k = 0; k < nfit; ++k) a[j][k] = state->curvature.rowArray[j][k];
    // Scaling the diagonal damps each parameter in its own units. With a curvature of 2.25, a
    // gradient of 0.375 and λ = 0.001 the entry is 2.25225 and the step about 0.1665.
    a[j][j] = (1.0 + state->lambda) * state->curvature.rowArray[j][j];
    a[j][nfit] = state->gradient[j];
  }
  // 4.
  MatrixRecord reduced;
  PWStatus s = kStatusOK;
  ReduceMatrix(&reduced, &state->system, 1e-140, 2, &s);
  if (s) {
    DisposeMatrixRecord(&reduced);
    return kStatusCustomFitElimination;
  }
  BackSubstitute(&state->solution, &reduced, &s);
  DisposeMatrixRecord(&reduced);
  if (s) return kStatusCustomFitBackSubstitution;
  // From here to the trial evaluation step holds parameter changes; that evaluation then reuses
  // the vector for its gradient, so the changes must be added to the trial first.
  for (int16_t j = 0; j < nfit; ++j) state->step[j] = state->solution.rowArray[j][0];
  // 5.
  if (state->lambda == 0) return kStatusOK;
  // 6.
  const Size size = pwml_GetHandleSize(work->nameTable);
  // The size is read again after the resize to learn whether it succeeded, since the copy below
  // writes size bytes.
  if (pwml_GetHandleSize(state->trial) != size) {
    pwml_SetHandleSize(state->trial, size);
    if (pwml_GetHandleSize(state->trial) != size) return kStatusCustomFitMemory;
  }
  // Each trial starts from the best table, so a rejected step leaves no trace. The copied entries
  // share their value tables with the name table.
  std::memcpy(*state->trial, *work->nameTable, size_t(size));
  for (int16_t j = 0; j < nfit; ++j) {
    FormulaIdent* e = Ident(state->trial, state->fitted[j]);
    e->number += state->step[j];
  }
  // 7.
  const PWStatus trial = LMCoefficients(work, state, state->trial, &state->system, state->step,
                                        &state->chiSquare, &state->trialRSquared);
  // Set even when the evaluation failed, so that the next call judges this trial and raises λ.
  state->firstStepDone = true;
  return trial;
}

// Runs LMStep until χ² is small enough, the iteration limit is reached or an error ends it. On
// return work->nameTable holds the better of the last trial and the best table, and work->rSquared
// goes with it.
PWStatus RunLevenbergMarquardt(CustomFitWork* work, int32_t n, const double* x, const double* y) {
  LMState state;
  // 1.
  PWStatus result = SetUpLMState(work, &state, n, x, y);
  // After a failed set-up the name table still refers to the x column; DisposeLMState removes that
  // reference as well.
  if (result) {
    DisposeLMState(work, &state);
    return result;
  }
  const int16_t maxIterations = HeaderOf(work).maxIterations;
  const double minChiSquare = HeaderOf(work).minChiSquare;
  // 2.
  for (int32_t i = 1;; ++i) {
    state.iteration = int16_t(i);
    // 2.1
    PWStatus s = LMStep(work, &state);
    // A step into a region where the model has no finite value is not fatal. With χ² set to the
    // failure value the next LMStep sees no improvement, keeps the old parameters and multiplies λ
    // by 10.
    if (s == kStatusCustomFitModelValue || s == kStatusCustomFitDerivativeValue) {
      state.chiSquare = kCustomChiSquareFailed;
      s = kStatusOK;
    }
    if (s) {
      result = s;
      break;
    }
    // 2.2
    const double m = std::min(state.chiSquare, state.bestChiSquare);
    // 2.3
    if (maxIterations == 0) {
      state.iteration = 0;
      result = AppendFitReport(work, &state);
      break;
    }
    // 2.4
    if (m == 0 || m < minChiSquare) {
      result = AppendFitReport(work, &state);
      break;
    }
    // 2.5
    if (i >= maxIterations) {
      result = AppendFitReport(work, &state);
      // Reaching the limit has its own status, so that CustomFit can still keep the result as
      // usable. A failure to write the report takes precedence over it.
      if (!result) result = kStatusCustomFitIterationLimit;
      break;
    }
    // 2.6
    if (HeaderOf(work).flags & kCustomReportEveryIteration) {
      result = AppendFitReport(work, &state);
      if (result) break;
    }
  }
  // 3.
  if (state.trial && work->nameTable) {
    // The last trial was never judged by a further LMStep, so its improvement would be lost if it
    // were not adopted here.
    if (state.chiSquare < state.bestChiSquare) {
      Handle copy = CopyHandle(state.trial);
      if (copy) {
        // Tables that the trial shares are spared, because the new copy refers to them. The trial
        // itself goes in DisposeLMState below.
        DisposeOwnTables(work->nameTable, state.trial);
        pwml_DisposeHandle(work->nameTable);
        work->nameTable = copy;
      }
      work->rSquared = state.trialRSquared;
    } else {
      // The trial is given up, so tables that it alone holds are released now; DisposeLMState
      // frees only its entries.
      DisposeOwnTables(state.trial, work->nameTable);
      work->rSquared = state.bestRSquared;
    }
  }
  // 4.
  DisposeLMState(work, &state);
  return result;
}

// --- Texts ---

namespace {

// A chain of appends that stops at the first failure: once status is set, later calls do nothing,
// so callers write whole lines and check the status once at the end.
struct TextOut {
  FillHandleControl* text;
  int16_t decimals;
  PWStatus status = kStatusOK;
  TextOut& S(int16_t id) {
    if (!status) status = AppendEngineString(text, id);
    return *this;
  }
  TextOut& Str(const char* s) {
    if (!status) status = AppendCString(text, s);
    return *this;
  }
  TextOut& N(double v) {
    if (!status) status = AppendNumberText(text, &v, 0, 0, decimals);
    return *this;
  }
  TextOut& I(int32_t k) {
    const double v = k;
    if (!status) status = AppendNumberText(text, &v, kFitIntegerFormat, 0, decimals);
    return *this;
  }
  TextOut& C(char c) {
    if (!status) status = AppendChar(text, &c);
    return *this;
  }
  TextOut& Bytes(Handle h, int32_t length) {
    // Lengths of 0 and below append nothing. CustomFitTexts relies on this when there is no model
    // text and it passes 0 - 1.
    if (!status && length > 0) status = AppendFillHandleFrom(text, h, 0, length);
    return *this;
  }
};

void ReportBlock(TextOut& t, Handle table, const LMState* state, double chiSquare, double r2) {
  for (int16_t j = 0; j < state->nfit; ++j) {
    char name[65] = {};
    const FormulaIdent* e = Ident(table, state->fitted[j]);
    // The 65th byte stays zero, so a name that fills its 64 bytes is still terminated.
    std::memcpy(name, e->name, 64);
    // Copied out before any append, since growing the text may move memory and leave e pointing at
    // an old place.
    const double value = e->number;
    t.Str(name).Str(" ").Str("=").Str(" ").N(value).C(kCarriageReturn);
  }
  t.S(kFitStringChiSquare).Str(" = ").N(chiSquare).C(kCarriageReturn);
  t.S(kFitStringReportRSquared).Str(" = ").N(r2).C(kCarriageReturn);
}

}  // namespace

PWStatus AppendFitReport(CustomFitWork* work, LMState* state) {
  TextOut t{&work->context->equationText, work->decimals};
  // 1.
  t.I(state->iteration).Str(":").C(kCarriageReturn);
  // With this flag the last trial is printed first and the best values follow as a second block;
  // without it only the best block appears.
  const bool tried = (HeaderOf(work).flags & kCustomReportTried) != 0;
  // 2. and 3.
  if (tried) {
    t.S(kFitStringTried).C(kCarriageReturn);
    ReportBlock(t, state->trial, state, state->chiSquare, state->trialRSquared);
    t.S(kFitStringBest).C(kCarriageReturn);
  }
  // The same comparison that ends RunLevenbergMarquardt: a trial that beats the best has not been
  // copied to the name table yet, so it is printed from the trial table.
  if (state->chiSquare < state->bestChiSquare)
    ReportBlock(t, state->trial, state, state->chiSquare, state->trialRSquared);
  else
    ReportBlock(t, work->nameTable, state, state->bestChiSquare, state->bestRSquared);
  // 5.
  t.C(kCarriageReturn);
  return t.status;
}

// equationText plays two parts here. It arrives holding the iteration reports, is completed and
// stored as the report record, and is then made anew for the equation itself.
PWStatus CustomFitTexts(CustomFitWork* work) {
  FitContext* context = work->context;
  const CustomFitHeader& header = HeaderOf(work);
  const bool values = (header.flags & kCustomDerivativeValues) != 0;
  const uint16_t format = DecimalsFormatWord(work->decimals);
  TextOut t{&context->equationText, work->decimals};
  // 1.
  if (header.flags & kCustomReportDerivatives) {
    const int32_t entries = EntryCount(work->nameTable);
    for (int32_t i = 0; i < entries && !t.status; ++i) {
      const int16_t kind = Ident(work->nameTable, i)->kind;
      // Only parameters and the independent variable are listed; constants and the dependent
      // variable are passed over.
      if (kind != kCustomNameParameter && kind != kCustomNameIndependent) continue;
      FormulaCode code = DerivativeCode(work->series, int16_t(i));
      Handle text = code ? FormulaCodeToText(code, work->nameTable, values, format, 0, 0) : nullptr;
      if (code) pwml_DisposeHandle(code);
      const int32_t length = text ? int32_t(pwml_GetHandleSize(text)) : 0;
      // When no text can be made, the entry still gets its empty line from the carriage return
      // below.
      if (length > 0) {
        char dependent[65] = {}, name[65] = {};
        std::memcpy(dependent, Ident(work->nameTable, work->dependent)->name, 64);
        std::memcpy(name, Ident(work->nameTable, i)->name, 64);
        t.Str(kDerivativeSymbol).Str(dependent).Str("/").Str(kDerivativeSymbol).Str(name);
        t.Str(" ").Str("=").Str(" ").Bytes(text, length);
      }
      t.C(kCarriageReturn);
      if (text) pwml_DisposeHandle(text);
    }
  }
  // 2.
  if (!t.status) t.status = AppendNul(&context->equationText);
  if (t.status) return t.status;
  Handle report = TrimFillHandle(&context->equationText);
  // The trimmed handle is now held by report and disposed of below, so the control has to let go
  // of it before a new buffer is made.
  context->equationText = FillHandleControl{};
  if (!report) return kStatusOutOfMemory;
  const PWStatus stored = PutChartRecordHandle(report, kCustomFitReportRecord, work->series);
  pwml_DisposeHandle(report);
  // Positive statuses are failures; negative ones are let through, here and at the other record
  // writes of the fit.
  if (stored > 0) return stored;
  // 3.
  if (!NewFillHandle(&context->equationText, kFitTextBlock)) return kStatusOutOfMemory;
  TextOut e{&context->equationText, work->decimals};
  Handle model = work->modelCode ? FormulaCodeToText(work->modelCode, work->nameTable, true,
                                                     format, 0, 0)
                                 : nullptr;
  const int32_t length = model ? int32_t(pwml_GetHandleSize(model)) : 0;
  // The text's last character is the separator that ends the formula.
  e.Bytes(model, length - 1);
  if (model) pwml_DisposeHandle(model);
  e.C(kCarriageReturn).S(kFitStringRSquared).N(work->rSquared);
  if (!e.status) e.status = AppendNul(&context->equationText);
  if (e.status) return e.status;
  // 4.
  const PWStatus equation = StoreFitEquation(context);
  if (equation > 0) return equation;
  Handle saved = GetFillHandle(&context->equationText);
  Handle copy = nullptr;
  if (saved) {
    // Only the bytes in use are copied, from head on, so spare room in the buffer does not reach
    // the record.
    const int32_t bytes = FillHandleBytes(&context->equationText);
    copy = pwml_NewHandle(bytes);
    if (!copy) return kStatusOutOfMemory;
    std::memcpy(*copy, *saved + context->equationText.head, size_t(bytes));
  }
  // This second copy of the equation is what CustomFit writes back when neither definition nor
  // result has changed.
  const PWStatus kept = copy ? PutChartRecordHandle(copy, kCustomSavedEquationRecord, work->series)
                             : kStatusOutOfMemory;
  if (copy) pwml_DisposeHandle(copy);
  return kept > 0 ? kept : kStatusOK;
}

// --- Name tables and the snapshot ---

Handle EvaluateCustomConstants(int16_t series, int16_t dataSheet) {
  // A sheet of -1 asks for the sheet of the chart's first data range, or 0 when there is no range.
  if (dataSheet == -1) {
    SourceRange first{};
    const CurrentChartState& chart = CurrentChart();
    dataSheet = chart.dataRangeStore &&
                        GetFirstRange(chart.dataRangeStore, &first, chart.rangeBlock) == kStatusOK
                    ? int16_t(first.sheetId)
                    : 0;
  }
  Handle table = GetChartRecordHandle(kCustomNameTableRecord, series);
  if (!table) return nullptr;
  // A stored table's handles mean nothing now.
  for (int32_t i = 0; i < EntryCapacity(table); ++i) {
    FormulaIdent* e = Ident(table, i);
    if ((e->flags & (kFormulaIdentHasValue | kFormulaIdentTableValue)) ==
        (kFormulaIdentHasValue | kFormulaIdentTableValue))
      ClearEntry(table, i);
  }
  Handle constants = GetChartRecordHandle(kCustomConstantCodeRecord, series);
  // Without constant code the table is returned as stored. If the code fails, the table and
  // whatever it gained are released and nil comes back; otherwise the caller owns both.
  if (constants) {
    const PWStatus s = RunCode(constants, table, dataSheet, nullptr);
    pwml_DisposeHandle(constants);
    if (s) {
      DisposeOwnTables(table, nullptr);
      pwml_DisposeHandle(table);
      return nullptr;
    }
  }
  return table;
}

// The value tables are released first because only plain entries can be stored. The caller keeps
// the handle and its numbers, but no longer any table values, so this belongs after the last use
// of them.
PWStatus StoreCustomNameTable(Handle table, int16_t series) {
  DisposeOwnTables(table, nullptr);
  return PutChartRecordHandle(table, kCustomNameTableRecord, series);
}

// Lays the definition out as one block: kind, direction, header, the code and name records,
// decimals and the name table. The order is part of the format. The caller owns the handle.
Handle BuildCustomFitSnapshot(int16_t series) {
  FillHandleControl out;
  if (!NewFillHandle(&out, 256)) return nullptr;
  // An absent record contributes its defaults; a failed read, zeros.
  FitSettings settings{};
  uint8_t header[sizeof(CustomFitHeader)] = {};
  GetChartRecord(kFitSettingsRecord, series, 0, &settings, sizeof settings);
  GetChartRecord(kCustomFitHeaderRecord, series, 0, header, sizeof header);
  PWStatus s = kStatusOK;
  const uint8_t zero = 0;
  // The zero byte follows even an absent record, so a missing part still takes its place in the
  // sequence. The handle is released also after an earlier append has failed.
  auto record = [&](int16_t id) {
    Handle h = GetChartRecordHandle(id, series);
    if (h && !s) s = AppendFillHandleFrom(&out, h, 0, int32_t(pwml_GetHandleSize(h)));
    if (h) pwml_DisposeHandle(h);
    if (!s) s = AppendFillHandle(&out, &zero, 1);
  };
  s = AppendFillHandle(&out, &settings.kind, 2);
  if (!s) s = AppendFillHandle(&out, &settings.direction, 2);
  if (!s) s = AppendFillHandle(&out, header, sizeof header);
  record(kCustomConstantCodeRecord);
  record(kCustomParameterCodeRecord);
  record(kCustomModelCodeRecord);
  record(kCustomVariableNameRecord);
  if (!s) s = AppendFillHandle(&out, &settings.decimals, 2);
  record(kCustomNameTableRecord);
  if (s) {
    DisposeFillHandle(&out);
    return nullptr;
  }
  return TrimFillHandle(&out);
}

PWStatus StoreCustomFitSnapshot(int16_t series) {
  Handle snapshot = BuildCustomFitSnapshot(series);
  if (!snapshot) return kStatusOutOfMemory;
  const PWStatus s = PutChartRecordHandle(snapshot, kCustomFitSnapshotRecord, series);
  pwml_DisposeHandle(snapshot);
  return s > 0 ? s : kStatusOK;
}

// Shows and consumes the statuses in the custom-fit range, and passes others back untouched for
// the caller to deal with.
PWStatus ReportCustomFitError(PWStatus status) {
  if (status < kStatusCustomFitDefinition || status > kStatusCustomFitNeedsPositive) return status;
  // The message box turns the status into its string (3832, then 3833 on from 4027).
  ShowErrorMessage(status, status);
  return kStatusOK;
}

// --- The fit ---

namespace {

// Accepts a partly filled work, as CustomFit calls it when some records are missing. The handles
// are set to nil as they go, so a second call does not dispose of them again.
void CloseCustomFitWork(CustomFitWork* work) {
  for (Handle* h : {&work->modelCode, &work->constantCode, &work->parameterCode,
                    &work->variableName}) {
    if (*h) pwml_DisposeHandle(*h);
    *h = nullptr;
  }
  if (work->nameTable) {
    DisposeOwnTables(work->nameTable, nullptr);
    pwml_DisposeHandle(work->nameTable);
  }
  work->nameTable = nullptr;
  DisposeFillHandle(&work->trees);
}

PWStatus WriteNoEquation(FitContext* context) {
  const PWStatus s = StoreNoFitEquation(context->series);
  return s > 0 ? s : kStatusOK;
}

}  // namespace

// Returns the fit's status even when its message has already been shown. An iteration limit counts
// as success, and a missing model, variable name or name table gives the no-equation text instead
// of an error.
PWStatus CustomFit(FitContext* context) {
  const int16_t series = context->series;
  // 1.
  const uint32_t reuse = kFitDefinitionUnchanged | kFitResultValid;
  // Both flags must be set: an unchanged definition with a result that is no longer valid, or the
  // reverse, leads to a new fit.
  if ((context->settings.flags & reuse) == reuse) {
    Handle saved = GetChartRecordHandle(kCustomSavedEquationRecord, series);
    if (!saved) return WriteNoEquation(context);
    const int32_t size = int32_t(pwml_GetHandleSize(saved));
    // An empty saved text is not reused; control falls through to a full fit.
    if (size > 0 && (*saved)[0] != 0) {
      // Locked because the record call is given the bare address of the text, which must not move
      // while it is read.
      pwml_HLock(saved);
      const PWStatus s = SetChartRecord(kFitEquationRecord, series, 0, *saved, size);
      pwml_DisposeHandle(saved);
      return s > 0 ? s : kStatusOK;
    }
    pwml_DisposeHandle(saved);
  }
  // 2.
  CustomFitWork work;
  work.series = series;
  work.context = context;
  work.decimals = context->settings.decimals;
  work.dataSheet = context->dataSheet;
  const PWStatus header =
      GetChartRecord(kCustomFitHeaderRecord, series, 0, work.header, sizeof work.header);
  if (header > 0) return header;
  // Emptied before the fit, because the iteration reports are appended to this text from the
  // start.
  ResetFillHandle(&context->equationText);
  work.modelCode = GetChartRecordHandle(kCustomModelCodeRecord, series);
  work.variableName = GetChartRecordHandle(kCustomVariableNameRecord, series);
  work.nameTable = EvaluateCustomConstants(series, context->dataSheet);
  if (!work.modelCode || !work.variableName || !work.nameTable || !context->equationText.handle) {
    CloseCustomFitWork(&work);
    return WriteNoEquation(context);
  }
  work.constantCode = GetChartRecordHandle(kCustomConstantCodeRecord, series);
  work.parameterCode = GetChartRecordHandle(kCustomParameterCodeRecord, series);
  // 3.
  PWStatus result = kStatusOK;
  work.entryCount = EntryCount(work.nameTable);
  for (int32_t i = 0; i < work.entryCount; ++i) {
    const int16_t kind = Ident(work.nameTable, i)->kind;
    if (kind == kCustomNameDependent) work.dependent = int16_t(i);
    if (kind == kCustomNameIndependent) work.independent = int16_t(i);
    // The same default that LMStep gives to parameters, set here already so that constants and
    // parameters have a value before the model is derived.
    if ((kind == kCustomNameParameter || kind == kCustomNameConstant) &&
        !(Ident(work.nameTable, i)->flags & kFormulaIdentHasValue))
      SetEntryNumber(work.nameTable, i, 1.0);
  }
  if (work.dependent < 0 || work.independent < 0) result = kStatusCustomFitNoVariable;
  // 4.
  if (!result) result = DeriveCustomModel(&work);
  PWStatus fitted = result;
  if (!result) {
    // 5.
    {
      // The points are copied into plain vectors because the fit allocates memory, which could
      // move the blocks behind these handles.
      Handle xs = GetFillHandle(&context->xValues), ys = GetFillHandle(&context->yValues);
      std::vector<double> x(size_t(context->count)), y(size_t(context->count));
      if (context->count > 0) {
        std::memcpy(x.data(), *xs + context->xValues.head, x.size() * sizeof(double));
        std::memcpy(y.data(), *ys + context->yValues.head, y.size() * sizeof(double));
      }
      // Kept apart from result, so the report, equation and name table are written even when the
      // fit itself failed.
      fitted = RunLevenbergMarquardt(&work, context->count, x.data(), y.data());
    }
    // 6.
    result = CustomFitTexts(&work);
    if (!result) {
      // 7.
      if (work.entryCount > 0) result = StoreCustomNameTable(work.nameTable, series);
      if (result < 0) result = kStatusOK;
      // 8. Only a fit that succeeded is kept for reuse: a failed one must be fitted again.
      if (!result && (fitted == kStatusOK || fitted == kStatusCustomFitIterationLimit)) {
        // Set in the context and stored with the settings, so a later call takes the short path at
        // the top. After other failures they are not set here.
        context->settings.flags |= reuse;
        result = SetChartRecord(kFitSettingsRecord, series, 0, &context->settings,
                                sizeof(FitSettings));
        if (result < 0) result = kStatusOK;
        if (!result) result = StoreCustomFitSnapshot(series);
      }
      // The iteration limit is dropped only now, after the parameters have been stored; any other
      // fit error becomes the result.
      if (!result) result = fitted == kStatusCustomFitIterationLimit ? kStatusOK : fitted;
    }
  }
  // 9.
  const bool derivativesNeedPositive = work.logarithmUsed || work.squareRootUsed;
  CloseCustomFitWork(&work);
  // 10.
  if (result) {
    // The elimination can fail because a logarithm or square root met an x at or near zero or
    // below it. The more telling status then replaces the general one before it is shown.
    if (result == kStatusCustomFitElimination && context->smallestX < 1e-200 &&
        derivativesNeedPositive)
      result = kStatusCustomFitNeedsPositive;
    ReportCustomFitError(result);
  }
  return result;
}

namespace {

// The name table with the independent variable at x and the dependent one cleared; nil when
// either is missing.
Handle TableAt(FitContext* context, double x, int16_t* dependent, int16_t* independent) {
  Handle table = EvaluateCustomConstants(context->series, context->dataSheet);
  if (!table) return nullptr;
  *dependent = *independent = -1;
  for (int32_t i = 0; i < EntryCapacity(table); ++i) {
    const int16_t kind = Ident(table, i)->kind;
    if (kind == kCustomNameTableEnd) break;
    if (kind == kCustomNameDependent) *dependent = int16_t(i);
    if (kind == kCustomNameIndependent) *independent = int16_t(i);
  }
  if (*dependent < 0 || *independent < 0) {
    DisposeOwnTables(table, nullptr);
    pwml_DisposeHandle(table);
    return nullptr;
  }
  SetEntryNumber(table, *independent, x);
  // The dependent entry may hold a table after the constants have run. It is released first, as
  // ClearEntry alone would lose it.
  Handle old = EntryTable(table, *dependent);
  if (old) pwml_DisposeHandle(old);
  ClearEntry(table, *dependent);
  return table;
}

void DisposeTable(Handle table) {
  DisposeOwnTables(table, nullptr);
  pwml_DisposeHandle(table);
}

}  // namespace

void CustomEvaluate(FitContext* context, double* x, double* y, int16_t) {
  *y = 0;
  int16_t dependent = -1, independent = -1;
  // The table is rebuilt from the record and the constants are run again on each call, so a point
  // costs several record reads and formula runs. The result stays 0 if anything is absent or
  // fails.
  Handle table = TableAt(context, *x, &dependent, &independent);
  Handle model = GetChartRecordHandle(kCustomModelCodeRecord, context->series);
  if (table && model && RunCode(model, table, context->dataSheet, nullptr) == kStatusOK) {
    double v = 0;
    if (ReadDependent(table, dependent, 1, &v)) *y = v;
  }
  if (model) pwml_DisposeHandle(model);
  if (table) DisposeTable(table);
}

int16_t CustomSlope(FitContext* context, double x, double* slope) {
  *slope = 0;
  int16_t dependent = -1, independent = -1;
  Handle table = TableAt(context, x, &dependent, &independent);
  FormulaCode code = DerivativeCode(context->series, 0);
  PWStatus status = kStatusOK;
  // Without a table or derivative code the status stays kStatusOK and the slope 0; only a failed
  // run or a result that is not a finite number is reported.
  if (table && code) {
    Handle result = nullptr;
    status = RunCode(code, table, context->dataSheet, &result);
    double v = NAN;
    if (!status) {
      if (!result || !ReadPointValues(result, 1, &v))
        status = kStatusCustomFitDerivativeValue;
      else
        *slope = v;
    }
    if (result) pwml_DisposeHandle(result);
  }
  if (code) pwml_DisposeHandle(code);
  if (table) DisposeTable(table);
  return int16_t(status);
}

/*
 * Executes formula code one instruction at a time on a stack whose entries name a cell table and a
 * column. RunFormulaCode points gRun at a fresh RunState and enters RunLoop; operators and calls
 * pop their operands, build a new table and push it. The owned flag settles disposal: whoever pops
 * an owned entry releases it or takes it over, while the work copy and the tables of definitions
 * are pushed as borrowed. Stores change only the work copy or a definition, and CopyBack writes
 * the sheet after the loop. EndRun then clears whatever a stopped run left behind.
 */
#include "data/formula_interpreter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "core/fill_handle.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "data/cell_range_writer.h"
#include "data/cell_table.h"
#include "data/formula_compiler.h"
#include "data/formula_errors.h"
#include "data/range_commands.h"
#include "model/data_link.h"
#include "model/front_sheet.h"

using pwbytes::ToSlot;

namespace {

// Storing and yielding carry text as well as numbers, while the operators read numbers alone.
constexpr uint8_t kValueFlags = kCellNumber | kCellText;

// Indexed by function number; an empty slot makes ExecuteCall fail with kStatusFormulaUnknownCode.
std::array<FormulaFunctionProc, 256> gFunctions{};

// One run at a time: the work copy and the argument array are single values.
struct RunState {
  Handle code = nullptr;
  int32_t offset = 0;
  FormulaInstruction instruction;
  int16_t sheet = 0;
  int32_t destination = -1;
  bool sheetMode = false;
  Handle* result = nullptr;
  // Borrowed from the caller and changed in place. The block can move, so its records are reached
  // through Definition() each time.
  Handle definitions = nullptr;
  FillHandleControl stack;
  // Shared by every column reference in sheet mode, so a later statement reads what an earlier one
  // stored. EndRun disposes it.
  Handle workCopy = nullptr;
  Handle arguments = nullptr;
  // The last row of the destination column that held a value before the store cleared it.
  int32_t clearedLastRow = -1;
  // Set by the end and yield instructions; RunLoop looks at it after each instruction.
  bool done = false;
};
// Points at a RunState in RunFormulaCode's own frame. The previous pointer is put back afterwards,
// so a nested run leaves the outer one as it was.
RunState* gRun = nullptr;

Handle TableOf(const FormulaStackEntry& e) { return FormulaEntryTable(e); }
// The list start and end bits, 0x0100 and 0x0200, lie above the low byte that holds the value
// flags.
bool IsListEntry(const FormulaStackEntry& e) { return e.flags > 255; }
bool IsScalar(const FormulaStackEntry& e) { return (e.flags & kFormulaEntryScalar) != 0; }
// Columns are stored in 16 bits and read back unsigned: column 40000 is held as -25536 and comes
// out as 40000 again.
int32_t ColumnOf(const FormulaStackEntry& e) { return int32_t(uint16_t(e.column)); }

// Does nothing for borrowed tables, list entries and zeroed entries, so error paths can release an
// entry whether or not the pop filled it.
void Release(const FormulaStackEntry& e) {
  if ((e.flags & kFormulaEntryOwned) && !IsListEntry(e) && e.table)
    pwml_DisposeHandle(TableOf(e));
}

int32_t LastRow(Handle table) {
  int32_t lastRow = -1, lastColumn = -1;
  GetCellTableSize(table, &lastRow, &lastColumn);
  return lastRow;
}

// A new table of lastRow + 1 rows and one column; nil without memory.
Handle NewValueTable(int32_t lastRow) {
  Handle table = NewCellTable();
  if (!table) return nullptr;
  // The arguments are last indexes, not counts. The floor of 0 turns the -1 of an empty table into
  // a single row.
  if (ResetCellTable(table, std::max(lastRow, 0), 0) != kStatusOK) {
    pwml_DisposeHandle(table);
    return nullptr;
  }
  return table;
}

PWStatus Push(const FormulaStackEntry& e) {
  return AppendFillHandle(&gRun->stack, &e, int32_t(sizeof e));
}

// Takes over an owned table even when the push fails, so callers must not dispose it after this
// call.
PWStatus PushTable(Handle table, uint16_t flags, int32_t column) {
  const FormulaStackEntry e{flags, ToSlot(table), int16_t(uint16_t(column))};
  const PWStatus s = Push(e);
  if (s != kStatusOK) Release(e);
  return s;
}

bool Pop(FormulaStackEntry* e) {
  return PopFillHandleBack(&gRun->stack, e, int32_t(sizeof *e)) == kStatusOK;
}

// Pops a value entry; 2851 for nothing to pop or an argument-list entry.
PWStatus PopValue(FormulaStackEntry* e) {
  if (!Pop(e)) return kStatusFormulaStack;
  // The entry has already left the stack here; callers still pass it to Release, which ignores
  // list entries.
  if (IsListEntry(*e)) return kStatusFormulaStack;
  return kStatusOK;
}

// Wraps the number in a one-cell table, so the operators need no separate path for plain numbers.
PWStatus PushNumber(double value, uint16_t flags) {
  Handle table = NewValueTable(0);
  if (!table) return kStatusOutOfMemory;
  CellRecord cell;
  cell.SetNumber(value);
  if (PWStatus s = SetCell(table, &cell, 0, 0)) {
    pwml_DisposeHandle(table);
    return s;
  }
  return PushTable(table, flags, 0);
}

// The sheet's used range, from row 0 and column 0 so that columns keep their numbers, narrowed
// to the cells formulas read.
Handle CopySheet(int16_t sheetId) {
  SheetSummary entry;
  if (!FindSheet(sheetId, &entry)) return nullptr;
  int32_t lastRow = 0, lastColumn = 0;
  if (DataLinkGetUsedExtent(entry.dataLink, &lastRow, &lastColumn) != kStatusOK) return nullptr;
  // Starts as the sheet's whole extent and is then narrowed. If no cell of the wanted kinds
  // exists, the result is still a one-cell table, because nil means failure to the callers.
  CellRect used{0, 0, std::max(lastRow, 0), std::max(lastColumn, 0)};
  const bool any = DataLinkGetRange(entry.dataLink, kFormulaCellKinds, &used) == kStatusOK;
  const CellRect rect{0, 0, any ? used.bottom : 0, any ? used.right : 0};
  Handle table = NewCellTable();
  if (!table) return nullptr;
  if (ResetCellTable(table, rect.bottom, rect.right) != kStatusOK ||
      (any && CopySheetRangeToTable(entry.dataLink, table, rect, 0, 0) != 1)) {
    pwml_DisposeHandle(table);
    return nullptr;
  }
  return table;
}

PWStatus ExecuteValue(const uint8_t* code) {
  FormulaValue value;
  if (!ReadFormulaValue(code, gRun->instruction, &value)) return kStatusFormulaUnknownCode;
  const int32_t column = int32_t(uint16_t(value.column));
  switch (value.kind) {
    case kFormulaValueNumber:
    case kFormulaValueDate:
      return PushNumber(value.number, kFormulaEntryOwned | kFormulaEntryConstant |
                                          kFormulaEntryScalar);
    case kFormulaValueColumn: {
      if (gRun->sheetMode) {
        if (!gRun->workCopy) return kStatusFormulaColumn;
        // Flags of 0 mark the work copy as borrowed; with the owned flag, the first operator to
        // pop it would dispose the table that later references and CopyBack still need.
        return PushTable(gRun->workCopy, 0, column);
      }
      Handle copy = CopySheet(gRun->sheet);
      if (!copy) return kStatusFormulaColumn;
      return PushTable(copy, kFormulaEntryOwned, column);
    }
    case kFormulaValueSheetColumn: {
      // Reads the sheet itself even in sheet mode. A formula that names its own sheet this way
      // doesn't see values it has stored so far, since those are only in the work copy.
      Handle copy = CopySheet(value.sheetId);
      if (!copy) return kStatusFormulaColumn;
      return PushTable(copy, kFormulaEntryOwned, column);
    }
    default: return kStatusFormulaUnknownCode;
  }
}

// Fills the whole record, not just the number, so callers can change the value and write the
// record back with its format.
bool ReadNumber(Handle table, int32_t row, int32_t column, CellRecord* cell) {
  GetCell(table, cell, row, column);
  return (cell->flags & kCellNumber) != 0;
}

// Logic and comparisons give 1 or 0, and any non-zero number counts as true: 5 and -2 gives 1, 5
// and 0 gives 0.
double Combine(uint8_t code, double a, double b) {
  switch (code) {
    case kFormulaAdd: return a + b;
    case kFormulaSubtract: return a - b;
    case kFormulaMultiply: return a * b;
    case kFormulaDivide: return a / b;
    case kFormulaPower: return std::pow(a, b);
    case kFormulaAnd: return (a == 0 || b == 0) ? 0 : 1;
    case kFormulaOr: return (a != 0 || b != 0) ? 1 : 0;
    case kFormulaNotEqual: return a == b ? 0 : 1;
    case kFormulaEqual: return a == b ? 1 : 0;
    case kFormulaLessOrEqual: return a <= b ? 1 : 0;
    case kFormulaGreaterOrEqual: return a >= b ? 1 : 0;
    case kFormulaLess: return a < b ? 1 : 0;
    case kFormulaGreater: return a > b ? 1 : 0;
    default: return 0;
  }
}

// Leaves room for one number record a row, so a long column grows its table once.
void ReserveNumberRows(Handle table, int32_t rows) {
  // Short columns skip the reserve; 100 rows ask for 2000 bytes. The outcome isn't checked here,
  // because each SetCell reports its own failure.
  if (rows > 16) AddCellTableSlack(table, rows * 20);
}

// Two scalars give a scalar in row 0. Otherwise the work runs from row 1 to the longer operand's
// last row, and a scalar side supplies its row 0 value to each row: a column ending at row 5 times
// the scalar 2 fills rows 1 to 5. A row where either side has no number stays empty.
PWStatus CombineValues(uint8_t code, const FormulaStackEntry& left,
                       const FormulaStackEntry& right, Handle* out, bool* scalar) {
  Handle lt = TableOf(left), rt = TableOf(right);
  const bool bothScalar = IsScalar(left) && IsScalar(right);
  const int32_t last = bothScalar ? 0 : std::max(LastRow(lt), LastRow(rt));
  Handle result = NewValueTable(last);
  if (!result) return kStatusOutOfMemory;
  ReserveNumberRows(result, last);
  const int32_t lc = ColumnOf(left), rc = ColumnOf(right);
  for (int32_t row = bothScalar ? 0 : 1; row <= last; ++row) {
    CellRecord a, b;
    if (!ReadNumber(lt, IsScalar(left) ? 0 : row, lc, &a) ||
        !ReadNumber(rt, IsScalar(right) ? 0 : row, rc, &b))
      continue;
    // Reuses the left record, so the result keeps the left operand's flags and format: a date plus
    // 1 stays a date.
    a.v.number.value = Combine(code, a.v.number.value, b.v.number.value);
    if (PWStatus s = SetCell(result, &a, bothScalar ? 0 : row, 0)) {
      pwml_DisposeHandle(result);
      return s;
    }
  }
  *out = result;
  *scalar = bothScalar;
  return kStatusOK;
}

// Picks one row of the left column by the first number on the right. The fraction is dropped, so
// 2.9 reads row 2, but -0.5 fails because the sign is tested first.
PWStatus IndexValue(const FormulaStackEntry& left, const FormulaStackEntry& right,
                    Handle* out) {
  double index = 0;
  // Written as a negated comparison so that NaN is refused along with negative numbers.
  if (!GetFirstNumber(TableOf(right), right.column, &index) || !(index >= 0))
    return kStatusFormulaBadIndex;
  Handle lt = TableOf(left);
  const double k = std::trunc(index);
  // Compared as a double before the cast, so a huge index can't overflow int32_t.
  if (k > double(LastRow(lt))) return kStatusFormulaBadIndex;
  CellRecord cell;
  GetCell(lt, &cell, int32_t(k), ColumnOf(left));
  Handle result = NewValueTable(0);
  if (!result) return kStatusOutOfMemory;
  if (PWStatus s = SetCell(result, &cell, 0, 0)) {
    pwml_DisposeHandle(result);
    return s;
  }
  *out = result;
  return kStatusOK;
}

PWStatus ExecuteBinary() {
  const uint8_t code = gRun->instruction.operand;
  // Both start zeroed: if the first pop fails, releasing the untouched left entry does nothing.
  // The right operand was pushed last and so comes off first.
  FormulaStackEntry right{}, left{};
  PWStatus s = PopValue(&right);
  if (s == kStatusOK) s = PopValue(&left);
  if (s != kStatusOK) {
    Release(right);
    Release(left);
    return s;
  }
  Handle result = nullptr;
  // Stays true for an index, which yields a single cell; CombineValues sets it for the other
  // operators.
  bool scalar = true;
  if (code == kFormulaIndex)
    s = IndexValue(left, right, &result);
  else if (IsFormulaBinaryOperator(code))
    s = CombineValues(code, left, right, &result, &scalar);
  else
    s = kStatusFormulaUnknownCode;
  // Must follow the calculation, which reads the operands' tables in place.
  Release(right);
  Release(left);
  if (s != kStatusOK) return s;
  return PushTable(result, kFormulaEntryOwned | (scalar ? kFormulaEntryScalar : 0), 0);
}

PWStatus ExecuteUnary() {
  const uint8_t code = gRun->instruction.operand;
  FormulaStackEntry operand{};
  if (PWStatus s = PopValue(&operand)) {
    Release(operand);
    return s;
  }
  if (!IsFormulaUnaryOperator(code)) {
    Release(operand);
    return kStatusFormulaUnknownCode;
  }
  Handle table = TableOf(operand);
  const bool scalar = IsScalar(operand);
  const int32_t last = scalar ? 0 : LastRow(table);
  Handle result = NewValueTable(last);
  if (!result) {
    Release(operand);
    return kStatusOutOfMemory;
  }
  ReserveNumberRows(result, last);
  PWStatus s = kStatusOK;
  // A scalar has its value in row 0, a column from row 1 on, so just one of these ranges is walked
  // and the result keeps the operand's shape.
  for (int32_t row = scalar ? 0 : 1; row <= last && s == kStatusOK; ++row) {
    CellRecord x;
    if (!ReadNumber(table, row, ColumnOf(operand), &x)) continue;
    double& v = x.v.number.value;
    // Percent turns 50 into 0.5; the remaining case is logical not, giving 1 for 0 and 0 for
    // anything else.
    v = code == kFormulaNegate ? -v : code == kFormulaPercent ? v / 100 : (v == 0 ? 1 : 0);
    s = SetCell(result, &x, row, 0);
  }
  Release(operand);
  if (s != kStatusOK) {
    pwml_DisposeHandle(result);
    return s;
  }
  return PushTable(result, kFormulaEntryOwned | (scalar ? kFormulaEntryScalar : 0), 0);
}

PWStatus ExecuteKeywordConstant() {
  double value = 0;
  if (!FormulaKeywordConstant(gRun->instruction.operand, &value)) return kStatusFormulaHash;
  return PushNumber(value, kFormulaEntryOwned | kFormulaEntryConstant | kFormulaEntryScalar);
}

// Returns an address inside a movable block. It holds only until something allocates or disposes
// memory, so callers fetch it again after such a step.
FormulaIdent* Definition(int32_t index) {
  Handle list = gRun->definitions;
  if (!list || !*list) return nullptr;
  const int32_t count = int32_t(pwml_GetHandleSize(list) / int32_t(sizeof(FormulaIdent)));
  if (index < 0 || index >= count) return nullptr;
  return reinterpret_cast<FormulaIdent*>(*list + index * int32_t(sizeof(FormulaIdent)));
}

PWStatus ExecuteNameReference() {
  const FormulaIdent* ident = Definition(gRun->instruction.operand);
  if (!ident || !(ident->flags & kFormulaIdentHasValue)) return kStatusFormulaNoValue;
  if (ident->flags & kFormulaIdentTableValue) {
    Handle table = pwbytes::FromSlot<char*>(ident->valueHandle);
    // A failed copy in ExecuteStoreName clears the handle but leaves the flags set, so the flag
    // alone doesn't prove that a table exists.
    if (!table) return kStatusFormulaNoValue;
    // A table with nothing past row 0 is treated as a scalar and is then repeated against every
    // row of a column. The owned flag is left off because the definition keeps the table.
    const uint16_t flags = LastRow(table) <= 0 ? kFormulaEntryConstant | kFormulaEntryScalar : 0;
    return PushTable(table, flags, 0);
  }
  return PushNumber(ident->number, kFormulaEntryOwned | kFormulaEntryScalar);
}

// A table of the value's column alone, as column 0; nil without memory.
Handle ColumnCopy(const FormulaStackEntry& e) {
  Handle source = TableOf(e);
  // Copies the whole table when the value already is column 0; further columns may come along, but
  // readers of a definition look at column 0.
  if (ColumnOf(e) == 0) return CopyHandle(source);
  const int32_t last = LastRow(source);
  Handle copy = NewValueTable(last);
  if (!copy) return nullptr;
  for (int32_t row = 0; row <= last; ++row) {
    CellRecord cell;
    GetCell(source, &cell, row, ColumnOf(e));
    if (cell.flags && SetCell(copy, &cell, row, 0) != kStatusOK) {
      pwml_DisposeHandle(copy);
      return nullptr;
    }
  }
  return copy;
}

// The definition's previous table goes once its new value is made, since the value may be
// read from that very table (p = p).
void ReplaceDefinitionTable(int32_t index, Handle table) {
  // Stored before the disposal, which may move the definitions.
  Handle old = pwbytes::FromSlot<char*>(Definition(index)->valueHandle);
  Definition(index)->valueHandle = table ? ToSlot(table) : 0;
  if (old && old != table) pwml_DisposeHandle(old);
}

// A single-number definition keeps the first number found and no table; other kinds keep a table
// with the value in column 0. The old table is replaced only after the new value has been read.
PWStatus ExecuteStoreName() {
  const int32_t index = gRun->instruction.operand;
  if (!Definition(index)) return kStatusFormulaUnknownCode;
  FormulaStackEntry value{};
  if (PWStatus s = PopValue(&value)) {
    Release(value);
    return s;
  }
  if (Definition(index)->kind == kFormulaIdentSingleNumber) {
    double number = 0;
    // The value's own column: a bare column operand names one other than column 0.
    const bool found = GetFirstNumber(TableOf(value), value.column, &number);
    Release(value);
    ReplaceDefinitionTable(index, nullptr);
    if (!found) return kStatusFormulaNoNumber;
    // Fetched again because disposing the old table may have moved the list.
    FormulaIdent* ident = Definition(index);
    ident->number = number;
    // Dropping the table flag sends ExecuteNameReference to the number instead of the cleared
    // handle.
    ident->flags = (ident->flags | kFormulaIdentHasValue) & ~kFormulaIdentTableValue;
    return kStatusOK;
  }
  Handle table;
  // An owned table in column 0 passes to the definition without a copy and so isn't released. A
  // borrowed table, or an owned sheet copy whose value is in column 3, say, goes through
  // ColumnCopy.
  if ((value.flags & kFormulaEntryOwned) && ColumnOf(value) == 0) {
    table = TableOf(value);
  } else {
    table = ColumnCopy(value);
    Release(value);
    if (!table) {
      ReplaceDefinitionTable(index, nullptr);
      return kStatusOutOfMemory;
    }
  }
  ReplaceDefinitionTable(index, table);
  Definition(index)->flags |= kFormulaIdentHasValue | kFormulaIdentTableValue;
  return kStatusOK;
}

// The format of a destination cell that carries one goes to the new cell.
void TakeDestinationFormat(CellRangeWriter& work, int32_t row, int32_t column, CellRecord* cell) {
  if (!(cell->flags & kCellNumber)) return;
  CellRecord present;
  if (work.Get(&present, row, column) != kStatusOK || !(present.flags & kCellHasFormat))
    return;
  // The date bit follows the destination too: a date stored into a cell with a plain number format
  // becomes a plain number.
  cell->flags = uint8_t((cell->flags & ~kCellDateTime) | kCellHasFormat |
                        (present.flags & kCellDateTime));
  cell->v.number.format = present.v.number.format;
}

PWStatus StoreIntoWorkCopy(const FormulaStackEntry& value) {
  Handle work = gRun->workCopy;
  const int32_t dest = gRun->destination;
  Handle table = TableOf(value);
  // The destination read as its own value is already in place.
  if (table == work && ColumnOf(value) == dest && !IsScalar(value)) return kStatusOK;
  // Has to be noted before the clear removes the evidence, and keeps the maximum over several
  // stores in one run. CopyBack uses it to empty old rows below a shorter new result.
  gRun->clearedLastRow = std::max(
      gRun->clearedLastRow, FindLastCellInColumn(work, dest, kValueFlags, 1, 32000));
  if (PWStatus s = ClearRowCellFlags(work, dest, 1)) return s;
  // The value may be read from the work copy itself (another of its columns): it is read
  // through the writer, which sees the destination column as written so far.
  CellRangeWriter writer(work);
  auto read = [&](CellRecord* cell, int32_t row) {
    if (table == work)
      writer.Get(cell, row, ColumnOf(value));
    else
      GetCell(table, cell, row, ColumnOf(value));
  };
  auto write = [&](CellRecord cell, int32_t row) -> PWStatus {
    TakeDestinationFormat(writer, row, dest, &cell);
    return writer.Set(&cell, row, dest, CellRangeWriter::Mode::GrowingKeepFormat);
  };
  PWStatus status = kStatusOK;
  // The scalar moves from row 0 to row 1, the first data row of the destination.
  if (IsScalar(value)) {
    CellRecord cell;
    read(&cell, 0);
    if (cell.flags & kCellNumber) {
      // Strips the scalar's own format and date bits, so only the destination cell can supply
      // them.
      cell.flags &= kValueFlags;
      status = write(cell, 1);
    }
  } else {
    const int32_t last = LastRow(table);
    for (int32_t row = 1; row <= last && status == kStatusOK; ++row) {
      CellRecord cell;
      read(&cell, row);
      // Rows without a value are skipped and stay cleared.
      if (!(cell.flags & kValueFlags)) continue;
      status = write(cell, row);
    }
  }
  // Called even after a failed write, and the write's error takes precedence over the one returned
  // here.
  const PWStatus stored = writer.Finish();
  return status ? status : stored;
}

PWStatus ExecuteStoreResult() {
  FormulaStackEntry value{};
  if (PWStatus s = PopValue(&value)) {
    Release(value);
    return s;
  }
  PWStatus s = kStatusOK;
  // Outside sheet mode, or without a destination column, the value is popped and dropped without
  // an error.
  if (gRun->sheetMode && gRun->destination >= 0 && gRun->workCopy) s = StoreIntoWorkCopy(value);
  Release(value);
  return s;
}

PWStatus ExecuteYield() {
  if (!gRun->result) return kStatusFormulaNoResultPlace;
  FormulaStackEntry value{};
  if (PWStatus s = PopValue(&value)) {
    Release(value);
    return s;
  }
  Handle source = TableOf(value);
  // Yielded tables hold their values from row 1 on, so a scalar gets two rows and moves from row 0
  // to row 1.
  const int32_t last = IsScalar(value) ? 1 : std::max(LastRow(source), 0);
  Handle out = NewValueTable(last);
  PWStatus s = out ? kStatusOK : kStatusOutOfMemory;
  if (s == kStatusOK && IsScalar(value)) {
    CellRecord cell;
    GetCell(source, &cell, 0, ColumnOf(value));
    if (cell.flags & kCellNumber) s = SetCell(out, &cell, 1, 0);
  } else if (s == kStatusOK) {
    for (int32_t row = 1; row <= last && s == kStatusOK; ++row) {
      CellRecord cell;
      GetCell(source, &cell, row, ColumnOf(value));
      if (cell.flags & kValueFlags) s = SetCell(out, &cell, row, 0);
    }
  }
  if (s == kStatusOK) s = TrimCellTable(out);
  Release(value);
  if (s != kStatusOK) {
    if (out) pwml_DisposeHandle(out);
    return s;
  }
  *gRun->result = out;
  // Ends the run: instructions after a yield aren't executed.
  gRun->done = true;
  return kStatusOK;
}

FormulaStackEntry* ArgumentArray() {
  return reinterpret_cast<FormulaStackEntry*>(*gRun->arguments);
}

// Entries 1 to popped are values to release; entry 0 is the list end and has no table. Passing 0
// disposes just the array.
void DisposeArguments(int32_t popped) {
  if (!gRun->arguments) return;
  for (int32_t i = 1; i <= popped; ++i) {
    // Copied out first, since disposing a table may move the array.
    const FormulaStackEntry e = ArgumentArray()[i];
    Release(e);
  }
  pwml_DisposeHandle(gRun->arguments);
  gRun->arguments = nullptr;
}

// For two arguments a and b the stack holds, from the bottom, list start, a, b and list end with
// count 2. Popping fills the array backwards, with b at index 1 and a at index 2. The start entry
// must come next, which proves that the count and the pushed values agree.
PWStatus ExecuteCall() {
  FormulaStackEntry end{};
  if (!Pop(&end)) return kStatusFormulaStack;
  if (!(end.flags & kFormulaEntryListEnd)) {
    Release(end);
    return kStatusFormulaArgumentList;
  }
  const int32_t n = int32_t(uint16_t(end.column));
  gRun->arguments = pwml_NewHandle(Size((n + 1) * int32_t(sizeof(FormulaStackEntry))));
  if (!gRun->arguments) return kStatusOutOfMemory;
  ArgumentArray()[0] = end;
  for (int32_t i = 1; i <= n; ++i) {
    FormulaStackEntry e{};
    const bool popped = Pop(&e);
    if (!popped || IsListEntry(e)) {
      // Entry i was never put in the array. If it was popped at all it is a list entry without a
      // table, so only the earlier ones need releasing.
      DisposeArguments(i - 1);
      return kStatusFormulaArgumentList;
    }
    ArgumentArray()[i] = e;
  }
  int32_t rowRange = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const FormulaStackEntry e = ArgumentArray()[i];
    // Only numbers count: arguments whose last numbers are in rows 4 and 9 give 9, and scalars
    // alone give 0 because row 0 isn't searched.
    rowRange = std::max(rowRange, FindLastCellInColumn(TableOf(e), ColumnOf(e), kCellNumber, 1,
                                                       kFormulaRowRangeMax));
  }
  FormulaStackEntry start{};
  if (!Pop(&start)) {
    DisposeArguments(n);
    return kStatusFormulaStack;
  }
  if (!(start.flags & kFormulaEntryListStart)) {
    Release(start);
    DisposeArguments(n);
    return kStatusFormulaArgumentList;
  }
  const uint8_t number = gRun->instruction.operand;
  PWStatus s = kStatusOK;
  Handle result = nullptr;
  bool scalar = false;
  if (number == kFormulaUserFunction) {
    // A user function's reference was pushed before the list start, so it is next on the stack and
    // is taken off before the call fails.
    FormulaStackEntry reference{};
    if (Pop(&reference)) Release(reference);
    s = kStatusFormulaUserCall;
  } else if (!gFunctions[number]) {
    s = kStatusFormulaUnknownCode;
  } else if (!(result = NewValueTable(0))) {
    s = kStatusOutOfMemory;
  } else {
    // The functions read the arguments in place while they allocate their results.
    const SignedByte state = pwml_HGetState(gRun->arguments);
    pwml_HLock(gRun->arguments);
    FormulaCall call;
    call.function = number;
    call.arguments = ArgumentArray();
    call.count = n;
    call.rowRange = rowRange;
    call.result = result;
    s = gFunctions[number](&call);
    scalar = call.scalarResult;
    // Undoes the lock before DisposeArguments releases the array.
    pwml_HSetState(gRun->arguments, state);
  }
  DisposeArguments(n);
  if (s != kStatusOK) {
    if (result) pwml_DisposeHandle(result);
    return s;
  }
  return PushTable(result, kFormulaEntryOwned | (scalar ? kFormulaEntryScalar : 0), 0);
}

// Functions defined by the user are not resolved: every reference fails.
PWStatus ResolveUserFunction(const std::string& /*name*/, FormulaStackEntry* /*entry*/) {
  return kStatusUserFunctionUnresolved;
}

// The name lies in the code as counted bytes with no terminator. Since ResolveUserFunction fails
// for every name, the run stops here, before any argument is evaluated.
PWStatus ExecuteUserFunctionName(const uint8_t* code) {
  const FormulaInstruction& ins = gRun->instruction;
  const std::string name(reinterpret_cast<const char*>(code + ins.payload),
                         size_t(ins.payloadLength));
  FormulaStackEntry entry{kFormulaEntryOwned, 0, 0};
  if (PWStatus s = ResolveUserFunction(name, &entry)) return s;
  return Push(entry);
}

PWStatus Execute(const uint8_t* code) {
  const FormulaInstruction& ins = gRun->instruction;
  switch (ins.opcode) {
    case kFormulaOpEnd: gRun->done = true; return kStatusOK;
    case kFormulaOpUnary: return ExecuteUnary();
    case kFormulaOpBinary: return ExecuteBinary();
    case kFormulaOpValue: return ExecuteValue(code);
    case kFormulaOpStoreResult: return ExecuteStoreResult();
    case kFormulaOpCall: return ExecuteCall();
    case kFormulaOpArgStart: return Push({kFormulaEntryListStart, 0, 0});
    case kFormulaOpArgCount: return Push({kFormulaEntryListEnd, 0, int16_t(ins.operand)});
    case kFormulaOpKeywordConstant: return ExecuteKeywordConstant();
    case kFormulaOpNameRef: return ExecuteNameReference();
    case kFormulaOpStoreName: return ExecuteStoreName();
    case kFormulaOpYield: return ExecuteYield();
    case kFormulaOpUserFunctionName: return ExecuteUserFunctionName(code);
    default: return kStatusOK;  // printing words and unknown opcodes
  }
}

// Success comes only from an instruction that sets done; reaching the end of the code without one
// is an error.
PWStatus RunLoop() {
  const int32_t size = int32_t(pwml_GetHandleSize(gRun->code));
  int32_t offset = 0;
  while (offset < size) {
    const auto* code = reinterpret_cast<const uint8_t*>(*gRun->code);
    if (!DecodeFormulaInstruction(code, size, offset, &gRun->instruction))
      return kStatusFormulaCodeUnterminated;
    gRun->offset = offset;
    if (PWStatus s = Execute(code)) return s;
    // Checked ahead of done, so even a run that has just finished fails when memory is low.
    if (MemoryIsLow()) return kStatusOutOfMemory;
    if (gRun->done) return kStatusOK;
    offset += gRun->instruction.size;
  }
  return kStatusFormulaCodeUnterminated;
}

// Copies the rows of the work copy's column (or of every column) back into the sheet.
PWStatus CopyBack(bool wholeRange) {
  SheetSummary entry;
  if (!FindSheet(gRun->sheet, &entry)) return kStatusNoDataBridge;
  Handle work = gRun->workCopy;
  CellRect rect{0, 0, 0, 0};
  if (wholeRange) {
    int32_t lastColumn = 0;
    GetCellTableSize(work, &rect.bottom, &lastColumn);
    rect.right = lastColumn;
    if (GetUsedCellRange(work, kFormulaCellKinds, &rect) != kStatusOK) return kStatusOK;
  } else {
    if (PWStatus s = DataLinkGetMaxExtent(entry.dataLink, &rect.bottom, &rect.right)) return s;
    const bool used = GetUsedCellRange(work, kFormulaCellKinds, &rect) == kStatusOK;
    // Rows the store cleared below the used range must reach the sheet as well.
    rect.bottom = std::max(used ? rect.bottom : -1, gRun->clearedLastRow);
    // Both sources gave -1: nothing is in use and the stores cleared nothing. With values to row 8
    // and cleared cells to row 20, bottom is 20 and rows 9 to 20 are written as empty.
    if (rect.bottom < 0) return kStatusOK;
    rect.left = rect.right = gRun->destination;
  }
  return CopyCellRange(work, entry.dataLink, rect, rect.top, rect.left) == 1 ? kStatusOK
                                                                            : kStatusOutOfMemory;
}

// Works through gRun, so it must run before the outer pointer is restored. Stack entries for the
// work copy are borrowed, which leaves exactly one disposal of it here.
void EndRun() {
  FormulaStackEntry e{};
  while (gRun->stack.handle && Pop(&e)) Release(e);
  DisposeFillHandle(&gRun->stack);
  if (gRun->arguments) DisposeArguments(0);
  if (gRun->workCopy) pwml_DisposeHandle(gRun->workCopy);
  gRun->workCopy = nullptr;
}

}  // namespace

// Keywords 24 to 37 count in pairs: 24 and 25 give 1, 26 and 27 give 2, up to 7 for 36 and 37.
bool FormulaKeywordConstant(int16_t keyword, double* value) {
  if (keyword >= 24 && keyword <= 37) {
    *value = double((keyword - 24) / 2 + 1);
    return true;
  }
  switch (keyword) {
    case 64:
    case 65: *value = 101; return true;
    case 66: *value = 3.141592653589793; return true;
    case 67:
    case 68: *value = 8; return true;
    default: return false;
  }
}

// Starting at row 0 serves both shapes: a scalar has its number there, a column usually further
// down. Without a number, out is left untouched.
bool GetFirstNumber(Handle table, int16_t column, double* out) {
  const int32_t last = LastRow(table);
  const int32_t c = int32_t(uint16_t(column));
  for (int32_t row = 0; row <= last; ++row) {
    CellRecord cell;
    if (ReadNumber(table, row, c, &cell)) {
      *out = cell.v.number.value;
      return true;
    }
  }
  return false;
}

// Passing a null procedure empties the slot; the returned one can be installed again later.
FormulaFunctionProc SetFormulaFunction(uint8_t number, FormulaFunctionProc proc) {
  const FormulaFunctionProc previous = gFunctions[number];
  gFunctions[number] = proc;
  return previous;
}

FormulaFunctionProc GetFormulaFunction(uint8_t number) { return gFunctions[number]; }

PWStatus RunFormulaCode(FormulaCode code, Handle* result, Handle definitions, int16_t sheet,
                        int32_t destination, bool sheetMode) {
  if (!code || !*code) return kStatusFormulaCodeUnterminated;
  RunState run;
  run.code = code;
  run.result = result;
  run.definitions = definitions;
  run.sheet = sheet;
  run.destination = destination;
  run.sheetMode = sheetMode;
  RunState* outer = gRun;
  gRun = &run;
  const SInt8 codeState = pwml_HGetState(code);
  // Execute hands out raw pointers into the code while instructions allocate memory, so the block
  // must not move during the run.
  pwml_HLock(code);

  PWStatus status = kStatusOK;
  if (sheetMode) {
    // Without its work copy the run would store results it never computed.
    run.workCopy = CopySheet(sheet);
    if (!run.workCopy) status = kStatusOutOfMemory;
  }
  if (status == kStatusOK && !NewFillHandle(&run.stack, kFormulaStackBlock))
    status = kStatusOutOfMemory;
  if (status == kStatusOK) {
    status = RunLoop();
    if (status == kStatusOK) {
      // A missing value or missing number skips both branches: no message and no copy back, but
      // the caller still gets the status.
      if (sheetMode && destination >= 0) status = CopyBack(false);
    } else if (status != kStatusFormulaNoValue && status != kStatusFormulaNoNumber) {
      // No function of the user's can be resolved, so a name no function has stops the run here;
      // a silent stop left the person with a formula that did nothing and no word of why.
      ReportFormulaError(status == kStatusUserFunctionUnresolved ? kStatusFormulaUserCall : status, nullptr,
                         nullptr, true);
      // A column already stored before the failure is kept.
      if (sheetMode) CopyBack(true);
    }
  }
  EndRun();
  pwml_HSetState(code, codeState);
  gRun = outer;
  return status;
}

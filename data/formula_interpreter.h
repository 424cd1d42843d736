#pragma once
// The formula interpreter: a stack machine that runs FormulaCode over whole columns of cell
// tables. Sheet mode reads and writes a work copy of one data sheet and copies the formula's
// column back; evaluation mode reads fresh copies of sheets and leaves its results in named
// definitions or hands them to the caller.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "data/formula_code.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

#pragma pack(push, 1)
// One entry of the value stack, and of the argument array of a function call.
struct FormulaStackEntry {
  uint16_t flags;
  uint32_t table;  // slot of the CellTable that holds the value; 0 in argument-list entries
  int16_t column;  // the table's column of the value; the argument count in a list end entry
};
#pragma pack(pop)
static_assert(sizeof(FormulaStackEntry) == 8);
static_assert(offsetof(FormulaStackEntry, table) == 2);
static_assert(offsetof(FormulaStackEntry, column) == 6);

inline constexpr uint16_t kFormulaEntryOwned = 0x0001;
inline constexpr uint16_t kFormulaEntryConstant = 0x0002;
inline constexpr uint16_t kFormulaEntryScalar = 0x0004;
inline constexpr uint16_t kFormulaEntryListStart = 0x0100;
inline constexpr uint16_t kFormulaEntryListEnd = 0x0200;
inline constexpr int32_t kFormulaStackBlock = 64;
// The kinds of sheet cells a formula reads and writes back.
inline constexpr uint16_t kFormulaCellKinds = 480;
inline constexpr int32_t kFormulaRowRangeMax = 32767;

// Values of the keyword constants; false for a keyword that is not one.
bool FormulaKeywordConstant(int16_t keyword, double* value);

// Runs the code for the sheet. result (or nil) receives a new table owned by the caller when
// the code yields one; definitions is the trimmed FormulaIdent list of the compiler, read and
// written in place; destination is the formula's column, or -1.
PWStatus RunFormulaCode(FormulaCode code, Handle* result, Handle definitions, int16_t sheet,
                        int32_t destination, bool sheetMode);

// The first number of rows 0, 1, 2, ... of the column; false when there is none.
bool GetFirstNumber(Handle table, int16_t column, double* out);

// A call of a built-in function, as the function sees it.
struct FormulaCall {
  uint8_t function = 0;
  // count + 1 entries: [0] the list end entry, [1] the last argument ... [count] the first.
  const FormulaStackEntry* arguments = nullptr;
  int32_t count = 0;
  int32_t rowRange = 0;   // highest row (1 to 32767) holding a number in any argument, or 0
  Handle result = nullptr;  // the new result table, filled in column 0
  bool scalarResult = false;  // set by a function that gives a single value in row 0
};
using FormulaFunctionProc = PWStatus (*)(FormulaCall* call);

// The built-in functions by function number; a number without a procedure fails with 2898.
// Returns the procedure it replaces.
FormulaFunctionProc SetFormulaFunction(uint8_t number, FormulaFunctionProc proc);
FormulaFunctionProc GetFormulaFunction(uint8_t number);

// The table of an argument entry.
inline Handle FormulaEntryTable(const FormulaStackEntry& entry) {
  return pwbytes::FromSlot<char*>(entry.table);
}

#pragma once
// Reading and writing the values of formula functions: shared by the function bodies only.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/cell_table.h"
#include "data/formula_functions.h"
#include "data/formula_interpreter.h"

namespace formula_values {

// A value as the function bodies read it, its table taken out of its slot.
struct FormulaValueEntry {
  uint16_t flags = 0;
  Handle table = nullptr;
  int32_t column = 0;  // in the argument-list end entry, the number of arguments
};

// The argument array with its tables taken out of their slots.
std::vector<FormulaValueEntry> UnpackArguments(const FormulaStackEntry* arguments);
FormulaValueEntry UnpackEntry(const FormulaStackEntry& entry);

PWStatus RunBuiltInFunction(int16_t number, const FormulaValueEntry* arguments, int32_t rowRange,
                            FormulaValueEntry* result);
PWStatus FillDateSeriesInto(FormulaValueEntry* result, double start, double step, double end,
                            int32_t count, int16_t unit);
PWStatus FrequencyCountsInto(const FormulaValueEntry* arguments, FormulaValueEntry* result,
                             int32_t rowRange);
PWStatus FrequencyLabelsInto(const FormulaValueEntry* arguments, FormulaValueEntry* result,
                             int32_t rowRange, int16_t style);

inline bool IsScalar(const FormulaValueEntry& e) { return (e.flags & kFormulaEntryScalar) != 0; }

inline int32_t ArgumentCount(const FormulaValueEntry* arguments) {
  return int32_t(uint16_t(arguments[0].column));
}

// Argument i (from 0) in the order written.
inline const FormulaValueEntry& Arg(const FormulaValueEntry* arguments, int32_t i) {
  return arguments[ArgumentCount(arguments) - i];
}

inline int32_t LastRow(Handle table) {
  int32_t lastRow = 0, lastColumn = 0;
  if (table) GetCellTableSize(table, &lastRow, &lastColumn);
  return lastRow;
}

// The cell a value holds in a row: a scalar reads its row 0 for every row.
inline bool CellAt(const FormulaValueEntry& e, int32_t row, CellRecord* cell) {
  if (IsScalar(e)) row = 0;
  if (!e.table || GetCell(e.table, cell, row, e.column) != kStatusOK) {
    cell->flags = 0;
    return false;
  }
  return true;
}

inline bool NumberAt(const FormulaValueEntry& e, int32_t row, double* x) {
  CellRecord cell;
  if (!CellAt(e, row, &cell) || !(cell.flags & kCellNumber)) return false;
  *x = cell.v.number.value;
  return true;
}

// The first number of rows 0, 1, 2, ... of the value's column.
inline bool FirstNumber(const FormulaValueEntry& e, double* x) {
  return e.table && GetFirstNumber(e.table, int16_t(e.column), x);
}

inline CellRecord NumberCell(double value) {
  CellRecord cell;
  cell.flags = kCellNumber;
  cell.v.number.value = value;
  return cell;
}

// Result writing: the table is sized once for the rows to come, so that a long column neither
// grows its index nor its cell area one step at a time.
inline void Reserve(FormulaValueEntry* result, int32_t lastRow) {
  if (lastRow <= 0) return;
  if (GrowCellTable(result->table, lastRow, result->column) != kStatusOK) return;
  AddCellTableSlack(result->table, std::min<int32_t>(lastRow, 40000) * 24);
}

inline PWStatus Put(FormulaValueEntry* result, int32_t row, const CellRecord& cell) {
  return SetCellGrowing(result->table, &cell, row, result->column);
}

}  // namespace formula_values

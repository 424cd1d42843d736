/*
 * Runs the generic row sort directly on a cell table, reading key cells and swapping rows through
 * two lambdas.
 */
#include "core/sorting.h"
#include "data/cell_table.h"

void SortCellRows(Handle cellTable, const CellRange& range, const int16_t keys[3],
                  const int16_t directions[3]) {
  SortRowsByKeys(
      range, keys, directions,
      [&](int32_t row, int32_t column) {
        SortKeyCell key;
        CellRecord cell;
        // An unreadable cell keeps kind 0, so it sorts last like an empty one.
        if (GetCell(cellTable, &cell, column, row) != kStatusOK) return key;
        key.kind = cell.flags & kCellKindMask;
        key.number = cell.value;
        key.text = cell.text;
        return key;
      },
      [&](int32_t rowA, int32_t rowB) {
        // Only the range's columns are exchanged; cells outside them stay in place.
        for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
          SwapCells(cellTable, column, rowA, column, rowB);
      });
}

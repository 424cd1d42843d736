/*
 * Sorts rows of a cell table by giving SortRowsByKeys two callbacks, one reading a key cell and
 * one exchanging two rows cell by cell.
 */
#include "data/sort_cell_rows.h"

#include "data/cell_table.h"

void SortCellRows(Handle cellTable, const CellRange& range, const int16_t keys[3],
                  const int16_t directions[3]) {
  SortRowsByKeys(
      range, keys, directions,
      [&](int32_t row, int32_t column) {
        SortKeyCell key;
        CellRecord cell;
        // An unreadable cell gives a default key instead of stopping the sort.
        if (GetCell(cellTable, &cell, row, column) != kStatusOK) return key;
        key.kind = cell.flags & kCellKindMask;
        if (key.kind & kCellKindText)
          key.text = QString::fromUtf16(cell.v.text, cell.TextLength());
        else
          key.number = cell.v.number.value;
        return key;
      },
      [&](int32_t rowA, int32_t rowB) {
        // Cells outside the range's columns stay in place.
        for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
          SwapCells(cellTable, rowA, column, rowB, column);
      });
}

#pragma once
// The cells of one rectangular data range in one relocatable handle. The handle is also a stored
// format (library items keep chart data in it), laid out little-endian:
//
//   handle word 0: int32 offset o of the header from the start of the handle
//   header (at o): int16 kind 1, 2 reserved bytes, int32 last row, int32 last column,
//     int32 cell area offset (24 + 4 x count), int32 used end, int32 free bytes
//   index (at o + 24): count = (last row + 1) x (last column + 1) int32 entries, column-major
//     (entry of (r, c) is r + c x (last row + 1)); 0 empty, else the record's offset from the
//     cell area (even, >= 2)
//   cell area: 2 unused bytes, then even-sized records in no particular order:
//     uint32 (low 24 bits entry number, high 8 bits stored flags), int32 reserved (-1),
//     then 8-byte double + 2 carried bytes + uint16 format word, or a NUL-terminated UTF-16 text.
//
// The handle moves whenever the table grows or shrinks: nothing here keeps a pointer across a call.
#include <cstddef>
#include <cstdint>

#include "core/cell_record.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

Handle NewCellTable();
PWStatus InitCellTable(Handle table);
PWStatus ResetCellTable(Handle table, int32_t lastRow, int32_t lastColumn);
void GetCellTableSize(Handle table, int32_t* lastRow, int32_t* lastColumn);
PWStatus GetCell(Handle table, CellRecord* cell, int32_t row, int32_t column);
PWStatus SetCell(Handle table, const CellRecord* cell, int32_t row, int32_t column);
PWStatus SetCellKeepFormat(Handle table, const CellRecord* cell, int32_t row, int32_t column);
PWStatus SetCellGrowing(Handle table, const CellRecord* cell, int32_t row, int32_t column);
PWStatus SetCellGrowingKeepFormat(Handle table, const CellRecord* cell, int32_t row,
                                  int32_t column);
PWStatus SetCellFormat(Handle table, const CellRecord* cell, int32_t row, int32_t column);
PWStatus SwapCells(Handle table, int32_t row1, int32_t column1, int32_t row2, int32_t column2);
int32_t FindLastCellInColumn(Handle table, int32_t column, uint16_t flagMask, int32_t lowRow,
                             int32_t highRow);
PWStatus GetUsedCellRange(Handle table, uint16_t flagMask, CellRect* rect);
PWStatus TrimCellTable(Handle table);
PWStatus ResizeCellTable(Handle table, int32_t lastRow, int32_t lastColumn);
PWStatus GrowCellTable(Handle table, int32_t row, int32_t column);
PWStatus InsertCellRows(Handle table, int32_t firstRow, int32_t lastRow);
PWStatus DeleteCellRows(Handle table, int32_t firstRow, int32_t lastRow);
PWStatus InsertCellColumns(Handle table, int32_t firstColumn, int32_t lastColumn);
PWStatus DeleteCellColumns(Handle table, int32_t firstColumn, int32_t lastColumn);
PWStatus ClearCellFlags(Handle table, int32_t topRow, int32_t bottomRow, int32_t leftColumn,
                        int32_t rightColumn, uint8_t mask);
PWStatus ClearCellRange(Handle table, int32_t topRow, int32_t bottomRow, int32_t leftColumn,
                        int32_t rightColumn);
void CompactCellTable(Handle table);
void RenumberCells(Handle table);
PWStatus CheckCellTable(Handle table);
// Converts a table of the two older formats in place; nil when it cannot be converted, and then
// the old table is left as it was.
Handle ConvertOldCellTable(Handle oldTable);

// Steps the operations share, for builders of tables.
int32_t CellRecordSize(const uint8_t* stored);
void EmptyCellTableHandle(Handle table);
OSErr AddCellTableSlack(Handle table, int32_t bytes);

#pragma once
// The cell-table services the core uses; the table itself belongs to the data manager.
#include <cstdint>

#include <QString>

#include "core/status.h"
#include "toolbox/pwml.h"

// The caller's copy of one cell.
struct CellRecord {
  uint8_t flags = 0;  // the kind in the two top bits: 0x80 text, 0x40 number, 0 empty
  double value = 0;
  QString text;
};

// 0, or 2100 with the flags cleared for a position beyond the table.
PWStatus GetCell(Handle cellTable, CellRecord* cell, int32_t column, int32_t row);
// 0, or 2100 when a position lies beyond the table (nothing changed).
PWStatus SwapCells(Handle cellTable, int32_t columnA, int32_t rowA, int32_t columnB, int32_t rowB);

#pragma once
// The core's row sort over the cells of a cell table.
#include <cstdint>

#include "core/sorting.h"
#include "toolbox/mactypes.h"

// Sorts the rows of a range of a cell table; a negative key ends the key list, a key is an
// offset from the range's first column.
void SortCellRows(Handle cellTable, const CellRange& range, const int16_t keys[3],
                  const int16_t directions[3]);

/*
 * Scans the rows top down and answers 0 at the first cell that is not stored or not text, 1 when
 * none fails.
 */
#include "ui/wizard/text_column.h"

#include <algorithm>

#include "data/cell_info.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"

int AnswerTextColumn(PWGridCtl* grid, int column, bool limit) {
  if (column == 0) return 1;
  if (!grid || column < 0) return 0;
  const int sheet = grid->GetCurrentSheetIndex();
  int32_t first = 0, last = grid->GetSheetRowCount(-1) - 1;
  if (limit) {
    int left = 0, right = 0;
    int32_t top = 0, bottom = 0;
    if (grid->GetSelectionRect(&left, &top, &right, &bottom) == 0) {
      // Rows 5 to 900 of a 100-row sheet clip to 5 to 99.
      first = std::max(first, top);
      last = std::min(last, bottom);
    }
  }
  // An empty sheet has last at -1.
  if (last < first) return 0;
  for (int32_t row = first; row <= last; ++row) {
    if (!grid->IsCellStored(sheet, column, row)) return 0;
    PWWinCell* cell = grid->GetGridCell(column, row);
    if (!cell || cell->GetValueKind() != kCellKindText) return 0;
  }
  return 1;
}

#include "data/data_bridge_ops.h"

#include "core/sorting.h"
#include "data/data_changed_seam.h"
#include "data/range_commands.h"
#include "data/sort_cell_rows.h"
#include "model/data_link.h"
#include "model/front_sheet.h"
#include "toolbox/pwml.h"

namespace {

bool SortSheetRange(int16_t sheetId, const CellRect& range, const int16_t keys[3],
                    const int16_t orders[3]) {
  SheetSummary sheet;
  if (!FindSheet(sheetId, &sheet) || !sheet.dataLink) return false;
  Handle table = ExtractCellRange(range, sheetId, 0);
  if (!table) return false;
  const CellRect origin{0, 0, range.bottom - range.top, range.right - range.left};
  SortCellRows(table, CellRange{origin.top, origin.left, origin.bottom, origin.right}, keys,
               orders);
  const bool sorted = CopyCellRange(table, sheet.dataLink, origin, range.top, range.left) == 1;
  pwml_DisposeHandle(table);
  return sorted;
}

const DataBridgeServices kServices{SortSheetRange, DataChangedStep_seam};

}  // namespace

void InstallDataBridgeServices() { SetDataBridgeServices(&kServices); }

/*
 * Supplies the bridge with two operations in one constant table: sorting a sheet range and the
 * data-changed step. A sort works on an extracted copy of the cells and then writes it back
 * through the sheet's data link, while the data-changed step notes, flushes and regenerates in
 * that order.
 */
#include "data/data_bridge_ops.h"

#include "core/sorting.h"
#include "data/changed_ranges.h"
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
  // The extracted table starts at row 0, column 0, with ends included: sheet rows 5 to 9 are
  // sorted as rows 0 to 4 and copied back to row 5.
  const CellRect origin{0, 0, range.bottom - range.top, range.right - range.left};
  SortCellRows(table, CellRange{origin.top, origin.left, origin.bottom, origin.right}, keys,
               orders);
  const bool sorted = CopyCellRange(table, sheet.dataLink, origin, range.top, range.left) == 1;
  pwml_DisposeHandle(table);
  return sorted;
}

const DataBridgeServices kServices{SortSheetRange, DataChangedStep};

}  // namespace

PWStatus DataChangedStep(int16_t value) {
  SheetSummary sheet;
  if (GetFrontSheet(&sheet)) {
    // The whole used extent counts as changed: the caller cannot say which cells it rewrote.
    int32_t lastRow = 0;
    int32_t lastColumn = 0;
    if (sheet.dataLink && DataLinkGetUsedExtent(sheet.dataLink, &lastRow, &lastColumn) == kStatusOK)
      if (PWStatus s = NoteChangedRect(sheet.id, CellRect{0, 0, lastRow, lastColumn})) return s;
    SetFrontSheetFlags(uint16_t(sheet.flags & ~kSheetChangedFlag));
  }
  // Flushing flags the charts, so it has to come before the regeneration.
  FlushDataChanges();
  RegenerateChangedCharts(value);
  return kStatusOK;
}

void InstallDataBridgeServices() { SetDataBridgeServices(&kServices); }

// The grid's part in undoing and redoing a data-sheet edit.
#include "grid/data_action_steps.h"

#include <utility>

#include "app/child_frame.h"
#include "document/data_action.h"
#include "document/pw_doc.h"
#include "document/doc_windows.h"
#include "document/grid_cntr_item.h"
#include "core/pwmessages.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_types.h"
#include "grid/win_cell.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"

// Fills a table of functions that capture nothing, so each works on the grid or document passed to
// it at the call and the table holds no pointer that could go stale.
void InstallDataActionGridSteps() {
  DataActionGridProcs procs;
  procs.gridOf = [](PWDocGridWindow* window) -> PWGridCtl* {
    // A null window, or a grid of another class, comes back as null. The entries below that use
    // the grid call it without a test, so the caller has to stop on that null.
    return window ? dynamic_cast<PWGridCtl*>(window->DataMgrGrid()) : nullptr;
  };
  procs.findSheet = [](PWGridCtl* grid, int32_t sheetId) { return grid->FindSheetById(sheetId); };
  procs.selectSheet = [](PWGridCtl* grid, int index) {
    // A sheet already shown is found too.
    return grid->GetCurrentSheetIndex() == index || grid->SelectSheet(index, TRUE) != 0;
  };
  procs.cellAt = [](PWGridCtl* grid, int col, int32_t row) -> PWCellInfo* {
    PWWinCell* cell = nullptr;
    // The status is not looked at: the cell starts as null, so a call that sets nothing gives
    // null.
    grid->GetSheetGridCell(grid->GetCurrentSheetIndex(), col, row, &cell);
    return cell;
  };
  procs.headingCellAt = [](PWGridCtl* grid, int col, PWCellInfo** cell) {
    PWWinCell* heading = nullptr;
    const int rc = grid->GetColumnDefaultCell(grid->GetCurrentSheetIndex(), col, &heading);
    if (cell) *cell = heading;
    // Here 0 means that the heading was found. The cell is handed out before this, null included,
    // and a caller that wants just the status may pass no place for it.
    return rc != UG_SUCCESS || !heading ? 1 : 0;
  };
  procs.setCell = [](PWGridCtl*, PWCellInfo* cell, const PWCellInfo& value) {
    // A null cell, or one of another class, is left as it is.
    if (auto* winCell = dynamic_cast<PWWinCell*>(cell)) winCell->TakeSavedValue(value);
  };
  procs.isStored = [](PWGridCtl* grid, int col, int32_t row) {
    return grid->IsCellStored(grid->GetCurrentSheetIndex(), col, row) != 0;
  };
  procs.removeCell = [](PWGridCtl* grid, int col, int32_t row) {
    grid->DeleteCell(col, row);
    // The used area shrinks with it, as after a clear.
    SIZE used{};
    grid->GetDataExtent(&used, TRUE, -1);
  };
  procs.count = [](PWGridCtl* grid, bool columns) -> int32_t {
    return columns ? grid->GetSheetColumnCount(-1) : grid->GetSheetRowCount(-1);
  };
  procs.maxCount = [](PWGridCtl* grid, bool columns) -> int32_t {
    return columns ? grid->GetMaxColumns() : grid->GetMaxRows();
  };
  procs.insert = [](PWGridCtl* grid, bool columns, int32_t at) {
    return columns ? grid->InsertSheetColumn(int(at), FALSE, -1) : grid->InsertSheetRow(at, FALSE, -1);
  };
  procs.append = [](PWGridCtl* grid, bool columns) {
    return columns ? grid->AppendSheetColumn(FALSE, -1) : grid->AppendSheetRow(FALSE, -1);
  };
  procs.remove = [](PWGridCtl* grid, bool columns, int32_t at) {
    return columns ? grid->DeleteSheetColumn(int(at), FALSE) : grid->DeleteSheetRow(at, FALSE);
  };
  procs.lineSize = [](PWGridCtl* grid, bool columns, int32_t at) {
    // Stays 0 when the grid writes no size.
    int size = 0;
    if (columns)
      grid->GetColWidth(int(at), &size);
    else
      grid->GetRowHeight(at, &size);
    return size;
  };
  procs.setLineSize = [](PWGridCtl* grid, bool columns, int32_t at, int size) {
    if (columns)
      grid->SetColWidth(int(at), size);
    else
      grid->SetRowHeight(at, size);
  };
  procs.redraw = [](PWGridCtl* grid) { grid->RefreshGrid(TRUE); };
  procs.postToFrame = [](PWGridCtl* grid, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = grid->GetSafeHwnd();
    // Without a live grid window or a parent the message is dropped. It is posted, not sent, so
    // the frame handles it after the caller has gone on; the parameters must not point to the
    // caller's locals.
    const HWND frame = hwnd && pwmessages::IsWindow(hwnd) ? pwmessages::GetParent(hwnd) : 0;
    if (frame) pwmessages::PostMessage(frame, message, wParam, lParam);
  };
  procs.transpose = [](CPWDoc* doc) {
    auto* child = dynamic_cast<CChildFrame*>(doc->GetChildFrame());
    if (DataWind* data = child ? child->GetDataWindow() : nullptr) data->RefreshAfterTranspose();
  };
  // A link taken out of the document leaves its cells unmarked, as breaking it does.
  procs.showLinkRange = [](CPWDoc* doc, CPWGridCntrItem* item, const RECT& range) {
    // Equal edges pass, as a range of one column or row: left 3 with right 3 goes on, left 3 with
    // right 2 stops here.
    if (!doc || !item || range.right < range.left || range.bottom < range.top) return;
    auto* child = dynamic_cast<CChildFrame*>(doc->GetChildFrame());
    DataWind* data = child ? child->GetDataWindow() : nullptr;
    PWGridCtl* grid = data ? data->GetGrid() : nullptr;
    const HWND hwnd = grid ? grid->GetSafeHwnd() : HWND(0);
    if (!hwnd || !pwmessages::IsWindow(hwnd)) return;
    // The message carries the addresses of this copy and of the request, both locals. That holds
    // because SendMessage returns after the grid has handled it; a posted message would find them
    // gone.
    RECT cells = range;
    constexpr int32_t kRemoveMarks = 3;
    LinkAreaRequest request{kRemoveMarks, item->objInfo.pageNumber, nullptr, item};
    pwmessages::SendMessage(hwnd, PWM_LINKAREA, WPARAM(&cells), LPARAM(&request));
  };
  // The table is handed over once, when every entry above is set.
  SetDataActionGridProcs(std::move(procs));
}

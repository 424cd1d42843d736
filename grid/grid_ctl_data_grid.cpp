/*
 * Adapts the grid control to the interface the data bridge calls, and turns the control's mixed
 * answers into the bridge's own, mostly 0 or true for success. Reads and writes of a single cell
 * go through Cell(), which fetches the stored cell the caller then works on. Calls with a sheet
 * argument address that tab, while those for selection, current cell and scrolling take none and
 * leave the choice of sheet to the control. The only state held is the control pointer, which is
 * used unchecked and so must be non-null and outlive this object.
 */
#include "grid/grid_ctl_data_grid.h"

#include <algorithm>
#include <string>

#include "grid/grid_ctl.h"
#include "grid/kit_multi_select.h"
#include "grid/win_cell.h"
#include "platform/locale/locale.h"

namespace {
// The answer of a cell write that found no cell to write.
constexpr int kNoCell = 2100;
}  // namespace

// The control's return code is dropped. The pointer starts out null, so callers test that instead.
PWWinCell* PWGridCtlDataGrid::Cell(int sheet, int32_t column, int32_t row) {
  PWWinCell* cell = nullptr;
  grid_->GetSheetGridCell(sheet, column, row, &cell);
  return cell;
}

bool PWGridCtlDataGrid::IsGridWindow() { return grid_->HasLiveWindow() != FALSE; }
int PWGridCtlDataGrid::GetSheetCount() { return grid_->GetSheetCount(); }
int PWGridCtlDataGrid::GetCurrentSheet() { return grid_->GetCurrentSheetIndex(); }

int PWGridCtlDataGrid::SetCurrentSheet(int sheet, bool redraw) {
  // SelectSheet answers non-zero for success, the bridge expects 0, so the sense is flipped here.
  return grid_->SelectSheet(sheet, redraw ? TRUE : FALSE) ? 0 : 1;
}

int16_t PWGridCtlDataGrid::GetSheetId(int sheet) { return int16_t(grid_->GetSheetId(sheet)); }
bool PWGridCtlDataGrid::AddDataSheetTab() { return grid_->NewSheet() == 1; }

bool PWGridCtlDataGrid::GetTabName(int sheet, std::u16string* name) {
  return grid_->GetSheetName(sheet, name) == 0;
}

int PWGridCtlDataGrid::SetSheetData(int sheet, int16_t id, const char16_t* name, int tellWindow) {
  return grid_->SetSheetData(sheet, id, name, tellWindow ? TRUE : FALSE);
}

int PWGridCtlDataGrid::FindUsedRange(int sheet, RECT* rect, uint16_t kindMask) {
  // An index outside the tabs answers 0 and leaves rect untouched.
  if (sheet < 0 || sheet >= grid_->GetSheetCount()) return 0;
  return grid_->FindValueBounds(sheet, kindMask, rect);
}

int32_t PWGridCtlDataGrid::GetRowCount(int sheet) { return grid_->GetSheetRowCount(sheet); }
int32_t PWGridCtlDataGrid::GetColumnCount(int sheet) { return grid_->GetSheetColumnCount(sheet); }
int32_t PWGridCtlDataGrid::GetMaxRows() { return grid_->GetMaxRows(); }
int32_t PWGridCtlDataGrid::GetMaxColumns() { return grid_->GetMaxColumns(); }

int PWGridCtlDataGrid::AppendColumns(int sheet, int32_t count) {
  // The count is read again on each pass, so every column lands behind the one just added: from 5
  // columns, a count of 2 inserts at 5 and then at 6. The first failure ends the loop with its
  // code, and columns added before it stay. A count of zero or less adds nothing and answers 0.
  for (int32_t i = 0; i < count; ++i)
    if (int rc = grid_->InsertSheetColumn(grid_->GetSheetColumnCount(sheet), FALSE, sheet))
      return rc;
  return 0;
}

int PWGridCtlDataGrid::AppendRows(int sheet, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (int rc = grid_->InsertSheetRow(grid_->GetSheetRowCount(sheet), FALSE, sheet)) return rc;
  return 0;
}

bool PWGridCtlDataGrid::CellHasValue(int sheet, int32_t column, int32_t row) {
  // Asked first because Cell() makes a missing cell on demand, and a mere question must not fill
  // the sheet with empty cells.
  if (!grid_->IsCellStored(sheet, column, row)) return false;
  const PWWinCell* cell = Cell(sheet, column, row);
  return cell && cell->GetValueKind() != kCellKindNone;
}

int PWGridCtlDataGrid::GetCellRecord(int sheet, int32_t column, int32_t row, CellRecord* out) {
  const PWWinCell* cell = Cell(sheet, column, row);
  if (!cell || !out) return 1;
  cell->ToCoreCell(*out);
  return 0;
}

int PWGridCtlDataGrid::SetCellRecord(int sheet, int32_t column, int32_t row,
                                     const CellRecord& record) {
  PWWinCell* cell = Cell(sheet, column, row);
  if (!cell) return 1;
  cell->FromCoreCell(record);
  return 0;
}

int32_t PWGridCtlDataGrid::GetCellLocale(int sheet, int32_t column, int32_t row) {
  const PWWinCell* cell = Cell(sheet, column, row);
  // A cell's own locale counts only if it was set on the cell; otherwise the user's default
  // applies.
  if (cell && cell->IsPropertySet(kWinCellLocale)) return cell->GetLocale();
  return int32_t(pwlocale::GetUserDefaultLCID());
}

int PWGridCtlDataGrid::WriteTypedText(int sheet, int32_t column, int32_t row, const char16_t* text,
                                      int32_t length) {
  PWWinCell* cell = Cell(sheet, column, row);
  if (!cell) return kNoCell;
  // The copy gives SetEntryText a terminated string cut at length: "12345" with length 3 is
  // written as "123". Null text or a negative length gives an empty entry.
  const std::u16string typed(text ? text : u"", text ? size_t(std::max(0, length)) : 0);
  // The earlier flag value is put back after the write, not simply 0, so a write nested in another
  // leaves the outer one's flag standing.
  const int previous = SetGridWriteFlag(1);
  cell->SetEntryText(typed.c_str());
  SetGridWriteFlag(previous);
  cell->SetCellType(grid_->GetCellTypeIndex());
  return 0;
}

bool PWGridCtlDataGrid::GetColumnHandle(int sheet, int32_t column, Handle* handle) {
  PWWinCell* cell = nullptr;
  // The handle hangs on the column's default cell, not on a cell of any row. A null handle pointer
  // just asks whether that cell exists.
  if (grid_->GetColumnDefaultCell(sheet, column, &cell) != 0 || !cell) return false;
  if (handle) *handle = cell->GetAttachedHandle();
  return true;
}

bool PWGridCtlDataGrid::SetColumnHandle(int sheet, int32_t column, Handle handle) {
  PWWinCell* cell = nullptr;
  if (grid_->GetColumnDefaultCell(sheet, column, &cell) != 0 || !cell) return false;
  cell->SetAttachedHandle(handle, true);
  return true;
}

void PWGridCtlDataGrid::ClearSelection() { grid_->ClearSelections(); }

int PWGridCtlDataGrid::SelectRange(int32_t startColumn, int32_t startRow, int32_t endColumn,
                                   int32_t endRow, bool noRedraw) {
  // The move to the end cell must leave the blocks alone.
  CUGGridInfo* gi = grid_->m_GI;
  const int mode = gi ? gi->m_multiSelectFlag : 0;
  if (gi) gi->m_multiSelectFlag = 0;
  // The explicit CUGCtrl:: calls the kit's own version, past any override in the control. The end
  // corner becomes the current cell before the block is made.
  grid_->CUGCtrl::GotoCell(endColumn, endRow);
  if (gi) gi->m_multiSelectFlag = mode;
  grid_->CUGCtrl::SelectRange(startColumn, startRow, endColumn, endRow);
  if (!noRedraw) grid_->RedrawAll();
  return 0;
}

bool PWGridCtlDataGrid::IsSelected(int32_t column, int32_t row) {
  return grid_->CUGCtrl::IsSelected(column, row) != FALSE;
}

bool PWGridCtlDataGrid::EnumFirstBlock(RECT* block) {
  CUGMultiSelect* ms = grid_->m_GI ? grid_->m_GI->m_multiSelect : nullptr;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  // The kit answers 0 when it has a block. The position is kept in the kit's object, not here, so
  // EnumNextBlock relies on this call having come first.
  if (!ms || ms->EnumFirstBlock(&l, &t, &r, &b) != 0) return false;
  if (block) *block = RECT{l, t, r, b};
  return true;
}

bool PWGridCtlDataGrid::EnumNextBlock(RECT* block) {
  CUGMultiSelect* ms = grid_->m_GI ? grid_->m_GI->m_multiSelect : nullptr;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  if (!ms || ms->EnumNextBlock(&l, &t, &r, &b) != 0) return false;
  if (block) *block = RECT{l, t, r, b};
  return true;
}

int PWGridCtlDataGrid::SelectAllUsed() {
  SIZE size{};
  grid_->GetDataExtent(&size, TRUE, -1);
  // With nothing in the sheet the existing selection is kept and 1 is returned.
  if (size.cx <= 0 || size.cy <= 0) return 1;
  grid_->ClearSelections();
  // The extent is a count and the end cell is inclusive: 5 columns by 10 rows selects (0, 0) to
  // (4, 9).
  return SelectRange(0, 0, size.cx - 1, size.cy - 1, false);
}

void PWGridCtlDataGrid::GotoCell(int32_t column, int32_t row) { grid_->CUGCtrl::GotoCell(column, row); }

void PWGridCtlDataGrid::SetTopLeftCell(int32_t column, int32_t row) {
  grid_->SetLeftCol(column);
  grid_->SetTopRow(row);
}

// LockRedraw's first argument has the opposite sense: FALSE is passed to lock, TRUE to release.
void PWGridCtlDataGrid::LockUpdates(bool locked) { grid_->LockRedraw(locked ? FALSE : TRUE, FALSE); }

int PWGridCtlDataGrid::Paste() {
  // The clipboard paste of the grid is not built yet: nothing is pasted.
  return 1;
}

bool PWGridCtlDataGrid::ClearCells(int sheet, const RECT& rect, bool ask) {
  // The bit test also refuses a negative 16-bit index that was widened without its sign, such as
  // 0xFFFF for -1.
  if ((sheet & 0x8000) || sheet < 0 || sheet >= grid_->GetSheetCount()) return false;
  // Equal edges pass, so a rect of (2, 3, 2, 3) is accepted, while reversed ones are refused.
  if (rect.left < 0 || rect.top < 0 || rect.right < rect.left || rect.bottom < rect.top)
    return false;
  return grid_->ClearCellRange(sheet, rect, FALSE, ask ? TRUE : FALSE) != 0;
}

// Takes the sheet's id, as GetSheetId() gives it, and not the tab index used by the other calls.
void PWGridCtlDataGrid::AnnounceColumnsChanged(int16_t sheetId, int32_t firstColumn,
                                               int32_t lastColumn) {
  grid_->NotifyDataChanged(sheetId, 1, firstColumn, lastColumn);
}

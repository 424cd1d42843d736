#pragma once
// What the Windows data bridge asks of the data sheet grid: its sheet tabs, extents, cells and
// column cells, the multiple selection, typed-text writes and the edit commands. The grid control
// implements it; sheets are tab indexes, columns and rows count from 0.
#include <cstdint>
#include <string>

#include "core/cell_record.h"
#include "platform/win32/types.h"
#include "toolbox/mactypes.h"

class PWDataGrid {
 public:
  virtual ~PWDataGrid() = default;

  // False once the grid's window is gone.
  virtual bool IsGridWindow() = 0;

  // Sheet tabs.
  virtual int GetSheetCount() = 0;
  virtual int GetCurrentSheet() = 0;
  // 0 when the sheet became current; non-zero when the grid refuses.
  virtual int SetCurrentSheet(int sheet, bool redraw) = 0;
  virtual int16_t GetSheetId(int sheet) = 0;
  // Adds a data sheet tab and makes it current; false when 64 sheets exist (the grid shows
  // string 4499).
  virtual bool AddDataSheetTab() = 0;
  // False for an index outside the tabs.
  virtual bool GetTabName(int sheet, std::u16string* name) = 0;
  // Binds the tab to the core sheet, renames it when a name is given; status.
  virtual int SetSheetData(int sheet, int16_t id, const char16_t* name, int tellWindow) = 0;

  // The used-range search: 0 for a sheet outside the tabs or when no cell of the mask's data
  // types lies in the rectangle; else 1 with right and bottom set to the found column and row.
  virtual int FindUsedRange(int sheet, RECT* rect, uint16_t kindMask) = 0;
  virtual int32_t GetRowCount(int sheet) = 0;
  virtual int32_t GetColumnCount(int sheet) = 0;
  virtual int32_t GetMaxRows() = 0;
  virtual int32_t GetMaxColumns() = 0;
  // One at a time, stopping at the first failure; 0 when all were appended.
  virtual int AppendColumns(int sheet, int32_t count) = 0;
  virtual int AppendRows(int sheet, int32_t count) = 0;

  // Cells. A cell may exist without a value.
  virtual bool CellHasValue(int sheet, int32_t column, int32_t row) = 0;
  // 0 and the record filled from the cell object; 1 when the grid gives no cell object.
  virtual int GetCellRecord(int sheet, int32_t column, int32_t row, CellRecord* cell) = 0;
  // Empties the cell (value and text) and sets it from the record; 1 without a cell object.
  virtual int SetCellRecord(int sheet, int32_t column, int32_t row, const CellRecord& cell) = 0;
  // The locale of the cell's format, the user's default when none is stored.
  virtual int32_t GetCellLocale(int sheet, int32_t column, int32_t row) = 0;
  // Writes a cell as if the text were typed into it; 0 or the failure's status.
  virtual int WriteTypedText(int sheet, int32_t column, int32_t row, const char16_t* text,
                             int32_t length) = 0;

  // Column (heading) cells and the handle attached to them. False when there is no such column.
  virtual bool GetColumnHandle(int sheet, int32_t column, Handle* handle) = 0;
  // A different handle attached before is disposed.
  virtual bool SetColumnHandle(int sheet, int32_t column, Handle handle) = 0;

  // The multiple selection of the current sheet.
  virtual void ClearSelection() = 0;
  // Adds the block, makes the end cell current, redraws unless told not to; 0.
  virtual int SelectRange(int32_t startColumn, int32_t startRow, int32_t endColumn,
                          int32_t endRow, bool noRedraw) = 0;
  virtual bool IsSelected(int32_t column, int32_t row) = 0;
  // True with the block, false after the last.
  virtual bool EnumFirstBlock(RECT* block) = 0;
  virtual bool EnumNextBlock(RECT* block) = 0;
  // Selects every used cell of the current sheet from (0, 0); 1 when the sheet is empty.
  virtual int SelectAllUsed() = 0;
  virtual void GotoCell(int32_t column, int32_t row) = 0;
  // Scrolls so that the cell is the first visible one.
  virtual void SetTopLeftCell(int32_t column, int32_t row) = 0;

  virtual void LockUpdates(bool locked) = 0;
  // The edit menu's paste, which reads the clipboard.
  virtual int Paste() = 0;
  // Refuses (false) a sheet with bit 0x8000 or outside the tabs and a rectangle with a negative
  // start or an end before its start; asks first when told and a chart uses a cell.
  virtual bool ClearCells(int sheet, const RECT& rect, bool ask) = 0;
  // Tells the grid's frame that the columns of the sheet changed.
  virtual void AnnounceColumnsChanged(int16_t sheetId, int32_t firstColumn, int32_t lastColumn) = 0;
};

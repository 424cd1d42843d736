#pragma once
// The grid control as the data bridge sees it: sheets are tab indexes, columns and rows are the
// grid's own (the label column and row are 0). A member of the control, since the kit's names and
// the bridge's differ in what they answer.
#include "grid/data_grid.h"

class PWGridCtl;

class PWGridCtlDataGrid : public PWDataGrid {
 public:
  explicit PWGridCtlDataGrid(PWGridCtl* grid) : grid_(grid) {}
  // The control itself, for the dialogs that ask it what the bridge does not.
  PWGridCtl* GetGridCtl() const { return grid_; }

  bool IsGridWindow() override;
  int GetSheetCount() override;
  int GetCurrentSheet() override;
  int SetCurrentSheet(int sheet, bool redraw) override;
  int16_t GetSheetId(int sheet) override;
  bool AddDataSheetTab() override;
  bool GetTabName(int sheet, std::u16string* name) override;
  int SetSheetData(int sheet, int16_t id, const char16_t* name, int tellWindow) override;
  int FindUsedRange(int sheet, RECT* rect, uint16_t kindMask) override;
  int32_t GetRowCount(int sheet) override;
  int32_t GetColumnCount(int sheet) override;
  int32_t GetMaxRows() override;
  int32_t GetMaxColumns() override;
  int AppendColumns(int sheet, int32_t count) override;
  int AppendRows(int sheet, int32_t count) override;
  bool CellHasValue(int sheet, int32_t column, int32_t row) override;
  int GetCellRecord(int sheet, int32_t column, int32_t row, CellRecord* cell) override;
  int SetCellRecord(int sheet, int32_t column, int32_t row, const CellRecord& cell) override;
  int32_t GetCellLocale(int sheet, int32_t column, int32_t row) override;
  int WriteTypedText(int sheet, int32_t column, int32_t row, const char16_t* text,
                     int32_t length) override;
  bool GetColumnHandle(int sheet, int32_t column, Handle* handle) override;
  bool SetColumnHandle(int sheet, int32_t column, Handle handle) override;
  void ClearSelection() override;
  int SelectRange(int32_t startColumn, int32_t startRow, int32_t endColumn, int32_t endRow,
                  bool noRedraw) override;
  bool IsSelected(int32_t column, int32_t row) override;
  bool EnumFirstBlock(RECT* block) override;
  bool EnumNextBlock(RECT* block) override;
  int SelectAllUsed() override;
  void GotoCell(int32_t column, int32_t row) override;
  void SetTopLeftCell(int32_t column, int32_t row) override;
  void LockUpdates(bool locked) override;
  int Paste() override;
  bool ClearCells(int sheet, const RECT& rect, bool ask) override;
  void AnnounceColumnsChanged(int16_t sheetId, int32_t firstColumn, int32_t lastColumn) override;

 private:
  // The stored cell of a sheet, made on demand; nil outside the sheet.
  class PWWinCell* Cell(int sheet, int32_t column, int32_t row);
  PWGridCtl* grid_;
};

/*
 * Keeps the state of a grid in public members, so a test can set it up, pass the object on as a
 * PWDataGrid and read the state back afterwards. Sheets sit in one vector whose size is the sheet
 * count, while the selection, cursor, top-left cell and update lock belong to the grid and not to
 * a sheet. Counters and switches beside them let a test pick a step to fail. Several operations
 * are answered inline by noting the request alone: nothing is scrolled, pasted or redrawn.
 */
#pragma once
// An in-memory data grid: sheet tabs of cells, column handles and a multiple selection, with
// switches that make its steps fail.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "grid/data_grid.h"

namespace pwfake {

class FakeDataGrid : public PWDataGrid {
 public:
  struct Sheet {
    int16_t id = 0;
    std::u16string name;
    int32_t rows = 1, columns = 1;
    // The overrides that reach a cell take column before row, unlike this key: a value put at row
    // 4, column 2 is asked for with CellHasValue(sheet, 2, 4).
    std::map<std::pair<int32_t, int32_t>, CellRecord> cells;  // (row, column)
    std::map<int32_t, Handle> columnHandles;
  };

  FakeDataGrid() = default;
  ~FakeDataGrid() override;
  // A copy would hold the same column handles as its source, leaving two holders of one handle.
  FakeDataGrid(const FakeDataGrid&) = delete;
  FakeDataGrid& operator=(const FakeDataGrid&) = delete;

  Sheet& AddSheet(int16_t id, std::u16string name = u"");
  void PutNumber(int sheet, int32_t row, int32_t column, double value);
  void PutText(int sheet, int32_t row, int32_t column, const std::u16string& text);
  std::u16string TextAt(int sheet, int32_t row, int32_t column) const;
  double NumberAt(int sheet, int32_t row, int32_t column) const;

  bool IsGridWindow() override { return window; }
  int GetSheetCount() override { return int(sheets.size()); }
  int GetCurrentSheet() override { return current; }
  int SetCurrentSheet(int sheet, bool redraw) override;
  int16_t GetSheetId(int sheet) override;
  bool AddDataSheetTab() override;
  bool GetTabName(int sheet, std::u16string* name) override;
  int SetSheetData(int sheet, int16_t id, const char16_t* name, int tellWindow) override;
  int FindUsedRange(int sheet, RECT* rect, uint16_t kindMask) override;
  int32_t GetRowCount(int sheet) override;
  int32_t GetColumnCount(int sheet) override;
  // The defaults, 32000 rows and 255 columns, are one above the last row and column that FakeSheet
  // accepts by default, 31999 and 254.
  int32_t GetMaxRows() override { return maxRows; }
  int32_t GetMaxColumns() override { return maxColumns; }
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
  void ClearSelection() override { selection.clear(); }
  int SelectRange(int32_t startColumn, int32_t startRow, int32_t endColumn, int32_t endRow,
                  bool noRedraw) override;
  bool IsSelected(int32_t column, int32_t row) override;
  bool EnumFirstBlock(RECT* block) override;
  bool EnumNextBlock(RECT* block) override;
  int SelectAllUsed() override;
  void GotoCell(int32_t column, int32_t row) override { currentCell = {column, row}; }
  void SetTopLeftCell(int32_t column, int32_t row) override { topLeft = {column, row}; }
  // Locks nest: two locks and one unlock leave a depth of 1, and a balanced run of calls ends at
  // 0.
  void LockUpdates(bool locked) override { lockDepth += locked ? 1 : -1; }
  // The comma expression counts the paste and then answers 0; no cell changes.
  int Paste() override { return ++pastes, 0; }
  bool ClearCells(int sheet, const RECT& rect, bool ask) override;
  void AnnounceColumnsChanged(int16_t sheetId, int32_t first, int32_t last) override;

  // Sheets are held by value, so adding one can move the others: don't keep a reference or pointer
  // to a sheet across that.
  std::vector<Sheet> sheets;
  int current = 0;
  bool window = true;
  int32_t maxRows = 32000, maxColumns = 255;
  int appendFailsAt = -1;  // the number of the one append (from 0) that fails; -1 none
  int appends = 0;
  int writeFailsAt = -1;   // the number of the one typed write that fails; -1 none
  int writes = 0;
  int selectFailsAt = -1;  // likewise for SelectRange
  bool cellWritesFail = false;  // SetCellRecord finds no cell object
  bool refuseSheetChange = false;
  bool chartUsesCells = false, answerNo = false;
  std::vector<RECT> selection;
  size_t nextBlock = 0;
  // Both pairs are (column, row), the reverse of the cell key; -1, -1 means that no call has set
  // them yet.
  std::pair<int32_t, int32_t> currentCell{-1, -1}, topLeft{-1, -1};
  int lockDepth = 0, pastes = 0;
  std::vector<std::pair<int16_t, std::pair<int32_t, int32_t>>> announced;
  // Makes the core sheet of a new tab; its id, 0 when none.
  std::function<int16_t()> makeCoreSheet;

 private:
  Sheet* At(int sheet);
  const Sheet* At(int sheet) const;
};

}  // namespace pwfake

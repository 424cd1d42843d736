#pragma once
// The data sheet grid control over the kit model. This step holds the sheet questions by index
// and id and the used extent; the window, sheets' making and removal and cell access come next,
// and until then the least control underneath gives the services the cells use.
#include <cstdint>
#include <string>
#include <vector>

#include "grid/grid_ctl_seam.h"

class CPWMem;
class PWDataMgrSeam;

// Messages of the grid to its owner and parent.
inline constexpr UINT kGridMsgDataChanged = 34974;
inline constexpr UINT kGridMsgSheetMade = 35169;
inline constexpr UINT kGridMsgQueryChartUse = 35174;
inline constexpr UINT kGridMsgEditChanged = 34981;

class PWGridCtl : public PWGridCtlSeam {
 public:
  static constexpr int kMaxSheets = 64;

  explicit PWGridCtl(PWDataMgrSeam* dataMgr = nullptr) : m_dataMgr(dataMgr) {}

  // Sheets. The set-up's part: the kit's own sheet goes and "データ 1" is made.
  void SetupSheets();
  // 1 for a count out of 1..64, else 0.
  int SetSheetCount(int count);
  // 1 when a sheet was made, 0 at the limit (the user is told).
  int NewSheet();
  void RemoveSheet(int sheet);
  // 1 when the kit switched.
  int SelectSheet(int sheet, BOOL redraw);
  // 0 and the tab's label, or 1 for an index out of range.
  int GetSheetName(int sheet, std::u16string* name) const;
  int GetTabCount() const { return int(m_tabLabels.size()); }
  // Posts the parent the changed columns of a sheet; -1 for either column takes the used width.
  void NotifyDataChanged(int sheetId, int flag, int firstCol, int lastCol);
  // Whether a chart uses a cell of the current sheet's rectangle; the owner answers.
  BOOL IsRangeUsedByChart(int firstCol, int32_t firstRow, int lastCol, int32_t lastRow);
  BOOL IsRectUsedByChart(const RECT& rect) {
    return IsRangeUsedByChart(rect.left, rect.top, rect.right, rect.bottom);
  }
  int IsReady() const { return m_ready; }

  // Rows and columns; a sheet of -1 is the current one, counts of a sheet out of range are -1.
  int GetMaxRows() const { return m_maxRows; }
  int GetMaxColumns() const { return m_maxCols; }
  int32_t GetSheetRowCount(int sheet);
  int GetSheetColumnCount(int sheet);
  // 1 at the row limit, else the data source's result.
  int InsertSheetRow(int32_t row, BOOL redraw, int sheet);
  // 1 at the column limit, else the data source's result.
  int InsertSheetColumn(int col, BOOL redraw, int sheet);
  // count + 1 insertions from the last row on, stopping at the first error.
  int AppendRows(int count, BOOL redraw, int sheet);
  // The stored cell of the current sheet, made on demand; rows past the end grow the sheet.
  PWWinCell* GetGridCell(int col, int32_t row);
  // 1 when a cell of the sheet was stored into *cell.
  int GetSheetGridCell(int sheet, int col, int32_t row, PWWinCell** cell);
  // The current cell counted from 1.
  void GetCurrentCell(POINT* pos, int sheet);

  int OnEditVerify(int col, int32_t row, HWND edit, UINT* vcKey) override;

  // Cell data kinds as a mask, by data type 1 to 5.
  static constexpr int kKindAll = 0x3E0;
  static int KindMaskOfType(int type);

  int GetSheetCount() const { return m_numberSheets; }
  // The sheet's id; 0 for an index out of range.
  int GetSheetId(int sheet);

  int ComputeDataExtent(SIZE* size, BOOL recount, BOOL full, int sheet) override;
  int GetDataExtent(SIZE* size, BOOL recount, int sheet) {
    return ComputeDataExtent(size, recount, TRUE, sheet);
  }
  // 1 and the right and bottom narrowed to the last column and row holding a kind; 0 and an
  // empty rectangle when none does.
  int FindValueBounds(int sheet, int kinds, RECT* rect);
  // 1 and *col the last column at or before *col of the row whose cell holds a kind.
  int FindLastValueInRow(CPWMem* source, int sheet, int32_t row, int kinds, int* col);
  // Index 0 the sheet's memory source, above it the kit's added sources; nil otherwise.
  CUGDataSource* GetSheetDataSource(int sheet, int index);
  // 1 when the position lies inside the sheet and its source holds a cell object there.
  int IsCellStored(int sheet, int col, int32_t row);

 protected:
  HWND Owner() const;

  int m_ready = 0;
  PWDataMgrSeam* m_dataMgr = nullptr;
  int m_sheetsMade = 0;
  // The sheet tabs as model data: one label per sheet, the tab id is the index.
  std::vector<std::u16string> m_tabLabels;
  int m_maxRows = 32000;
  int m_maxCols = 255;

 private:
  CPWMem* SheetMem(int sheet);
  int SheetOrCurrent(int sheet) const { return sheet < 0 ? m_currentSheet : sheet; }
};

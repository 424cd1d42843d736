#pragma once
// The kit's grid information of one sheet: its sizes, its current cell and view, its columns with
// their widths, data sources, default cells and translations, its rows' heights, its headings, its
// default cells and font, its data sources and its multiple selection. The control and the
// program's grid read and write these members directly.
#include <cstdint>
#include <memory>
#include <vector>

#include "grid/kit_cell.h"
#include "grid/kit_types.h"
#include "platform/win32/types.h"

class CUGDataSource;
class CUGMultiSelect;

struct CUGColInfo {
  int width = 0;
  CUGDataSource* dataSource = nullptr;  // nil: the sheet's default source; not owned
  std::unique_ptr<CUGCell> colDefault;  // owned
  int colTranslation = 0;               // the column number the data source uses
};

// A sheet holds at most this many rows with their own heights; more rows share one height.
inline constexpr int32_t UG_MAX_ROW_HEIGHT_ROWS = 64000;

class CUGGridInfo {
 public:
  // Makes each new grid information's memory data source. Installed once at start-up by the
  // program; without one a sheet starts with no data source.
  using MemorySourceMaker = CUGDataSource* (*)();
  static void SetMemorySourceMaker(MemorySourceMaker maker);
  static MemorySourceMaker GetMemorySourceMaker();

  CUGGridInfo();
  // Deletes the multiple selection and the memory data source (clear m_CUGMem first to keep it).
  virtual ~CUGGridInfo();
  CUGGridInfo(const CUGGridInfo&) = delete;
  CUGGridInfo& operator=(const CUGGridInfo&) = delete;

  // The width of a column or heading column (negative), the height of a row or heading row; 0
  // outside the sheet.
  int ColWidth(int col) const;
  int RowHeight(int32_t row) const;
  // The data source of a column (its own, else the sheet's default) and its translated number.
  CUGDataSource* ColDataSource(int col) const;
  int TranslateCol(int col) const;

  int m_numberCols = 0;
  int32_t m_numberRows = 0;

  // Current cell, the one before it, and the moving end of a selection; -1 with no cell.
  int m_currentCol = -1;
  int32_t m_currentRow = -1;
  int m_lastCol = -1;
  int32_t m_lastRow = -1;
  int m_dragCol = -1;
  int32_t m_dragRow = -1;

  // The view: first scrolled column and row, last column and row that show, and the largest
  // first column and row that still fill the cell area.
  int m_leftCol = 0;
  int32_t m_topRow = 0;
  int m_rightCol = 0;
  int32_t m_bottomRow = 0;
  int m_maxLeftCol = 0;
  int32_t m_maxTopRow = 0;

  int m_numLockCols = 0;
  int32_t m_numLockRows = 0;
  int m_lockColWidth = 0;
  int m_lockRowHeight = 0;

  std::vector<CUGColInfo> m_colInfo;
  // One height a row, or none with the uniform height (m_defRowHeight for every row).
  std::vector<int> m_rowHeights;
  BOOL m_uniformRowHeightFlag = FALSE;
  int m_defColWidth = 75;
  int m_defRowHeight = 20;

  // Heading rows above the cells (row -1 is the first above row 0) and heading columns left of
  // them (column -1 the first); the totals.
  int m_numberTopHdgRows = 1;
  std::vector<int> m_topHdgHeights{20};
  int m_topHdgHeight = 20;
  int m_numberSideHdgCols = 1;
  std::vector<int> m_sideHdgWidths{30};
  int m_sideHdgWidth = 30;

  int m_tabWidth = 80;
  // The cell area in pixels.
  int m_gridWidth = 0;
  int m_gridHeight = 0;

  std::unique_ptr<CUGCell> m_gridDefaults;
  std::unique_ptr<CUGCell> m_hdgDefaults;
  HFONT m_defFont = 0;  // not owned

  CUGDataSource* m_defDataSource = nullptr;  // not owned unless it is m_CUGMem
  CUGDataSource* m_CUGMem = nullptr;         // owned
  int m_dataSrcIndex = 0;

  CUGMultiSelect* m_multiSelect = nullptr;  // owned
  int m_multiSelectFlag = 0;                // multiple selection mode; 0 off

  // The kind of the move under way and its key flags (MK_SHIFT, MK_CONTROL).
  int m_moveType = UG_MOVE_KEY;
  UINT m_moveFlags = 0;

  int m_ballisticMode = 0;
  int m_ballisticDelay = 0;
  int m_ballisticKeyMode = 0;
  int m_ballisticKeyDelay = 0;
  int m_doubleBufferMode = 0;
};

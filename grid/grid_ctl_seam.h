#pragma once
// Until the grid control lands: the least grid control over the kit model that the grid cell and
// the memory data source need, and the process-wide grid write flag. Sheet ids are the sheet
// numbers of the program's grid informations; fonts and pens are counted as the grid control
// counts them.
#include <cstdint>
#include <vector>

#include "grid/grid_services.h"
#include "grid/kit_control.h"

// Set while the grid writes typed text or formats into cells; linked cells read it.
int GetGridWriteFlag();
// Answers the previous value.
int SetGridWriteFlag(int value);

class PWGridCtlSeam : public CUGCtrl, public PWGridServices {
 public:
  PWGridCtlSeam();
  ~PWGridCtlSeam() override;

  CUGCtrl* GetKitControl() override { return this; }
  BOOL IsGridWindow() override { return TRUE; }
  int GetCurrentSheetIndex() override { return m_currentSheet; }
  int GetColumnDefaultCell(int sheet, int col, PWWinCell** cell) override;
  int GetSheetIndexOfInfo(const CUGGridInfo* info) override;
  int FindSheetById(int id) override;
  CUGGridInfo* GetSheetInfo(int sheet) override;
  int GetCellTypeIndex() override { return m_cellTypeIndex; }
  int AddFontIndirect(const LOGFONTW& logFont) override;
  int ReleaseFont(int font) override;
  int GetFontUseCount(int font) override;
  int AddGridPen(int penStyle, COLORREF color) override;
  HPEN GetGridPen(int id) override;
  int ReleaseGridPen(int id) override;
  void FitRowHeight(int32_t row, int fontHeight) override;
  int ComputeDataExtent(SIZE* size, BOOL recount, BOOL full, int sheet) override;

  // Pens in use, for checks.
  int GetGridPenCount() const { return int(m_gridPens.size()); }

 private:
  struct PenEntry {
    HPEN pen = 0;
    int useCount = 0;
    int id = 0;
  };
  std::vector<PenEntry> m_gridPens;
  CUGCellType m_cellType;
  int m_cellTypeIndex = 0;
};

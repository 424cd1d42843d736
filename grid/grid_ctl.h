#pragma once
// The data sheet grid control over the kit model. This step holds the sheet questions by index
// and id and the used extent; the window, sheets' making and removal and cell access come next,
// and until then the least control underneath gives the services the cells use.
#include <cstdint>

#include "grid/grid_ctl_seam.h"

class CPWMem;

class PWGridCtl : public PWGridCtlSeam {
 public:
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
  int m_maxRows = 32000;
  int m_maxCols = 255;

 private:
  CPWMem* SheetMem(int sheet);
};

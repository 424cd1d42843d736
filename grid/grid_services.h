#pragma once
// What the grid cell and the memory data source ask of the grid control that shows their sheet:
// sheets by index and id, column default cells, the shared fonts and border pens with their use
// counts, row heights and the used extent. The grid control implements it beside the kit control;
// a cell reaches it through its sheet's data source.
#include <cstdint>

#include "platform/win32/fonts.h"
#include "platform/win32/types.h"

class CUGCtrl;
class CUGGridInfo;
class PWWinCell;

class PWGridServices {
 public:
  virtual ~PWGridServices() = default;

  // The kit control these services belong to.
  virtual CUGCtrl* GetKitControl() = 0;
  // False once the control's window is gone: cells then leave the shared pens alone.
  virtual BOOL IsGridWindow() = 0;

  virtual int GetCurrentSheetIndex() = 0;
  // 0 and *cell when the column of the sheet has a default cell; 1 otherwise.
  virtual int GetColumnDefaultCell(int sheet, int col, PWWinCell** cell) = 0;
  // The sheet index of a grid information; -1 when no sheet has it.
  virtual int GetSheetIndexOfInfo(const CUGGridInfo* info) = 0;
  // The first sheet whose id is id; -1 when none.
  virtual int FindSheetById(int id) = 0;
  // The grid information of a sheet; the current sheet's for an index out of range.
  virtual CUGGridInfo* GetSheetInfo(int sheet) = 0;
  // The index of the grid's own cell type in the kit's cell type list.
  virtual int GetCellTypeIndex() = 0;

  // Shared fonts of the kit's font list, counted: an equal font gets one more use.
  virtual int AddFontIndirect(const LOGFONTW& logFont) = 0;
  // 1 for an index without a font; else one use less (the font goes at none) and 0.
  virtual int ReleaseFont(int font) = 0;
  virtual int GetFontUseCount(int font) = 0;

  // Shared border pens, counted, ids 0 to 254; -1 when all ids are in use.
  virtual int AddGridPen(int penStyle, COLORREF color) = 0;
  virtual HPEN GetGridPen(int id) = 0;
  // 1 when no pen has the id; else one use less (the pen goes at none) and 0.
  virtual int ReleaseGridPen(int id) = 0;

  // Makes a row tall enough for a font of that height.
  virtual void FitRowHeight(int32_t row, int fontHeight) = 0;

  // The used extent of a sheet (-1 the current one) into *size and the data source's cache; in
  // the quick form the last row index and the last non-blank column of that row.
  virtual int ComputeDataExtent(SIZE* size, BOOL recount, BOOL full, int sheet) = 0;
};

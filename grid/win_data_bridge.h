#pragma once
// The data bridge of the Windows side: it answers the core's operations from the document's
// record and the data window's grid. The grid is attached when the data window makes it; until
// then each operation that needs it answers its value for a missing grid.
#include <cstdint>

#include "model/data_link.h"

class PWDataGrid;
class PWDataMgr;

// PasteText's answers besides 0.
inline constexpr PWStatus kStatusPasteNoSheet = kStatusNoDataBridge;  // no grid or no data sheet
inline constexpr PWStatus kStatusPasteThrew = 8;

// Lets every data manager made from now on make and bind a bridge of this kind.
void InstallWinDataBridge();

class PWWinDataBridge : public PWDataBridge {
 public:
  PWWinDataBridge(PWDataMgr* dataMgr, Handle docRecord);

  void SetGrid(PWDataGrid* grid) { grid_ = grid; }
  PWDataGrid* GetGrid() const { return grid_; }
  PWDataMgr* GetDataMgr() const { return dataMgr_; }

  int32_t GetUsedRange(int16_t index, uint16_t kindMask, CellRect* range) override;
  PWStatus GetCellRecord(int16_t index, int32_t row, int32_t column, CellRecord* cell) override;
  PWStatus GetSheetExtent(int16_t index, CellRect* range) override;
  PWStatus GetMaxExtent(int16_t index, CellRect* range) override;
  PWStatus EnsureSheetSize(int16_t index, const CellRect& range) override;
  Handle GetColumnFormula(int16_t index, int32_t column) override;
  PWStatus GetSheetName(int16_t index, char16_t* buffer, int32_t length) override;
  int32_t GetCellLocale(int16_t index, int32_t row, int32_t column) override;
  int16_t NewDataSheet() override;
  PWStatus MakeSheetCurrent(int16_t id) override;
  // The complete lines of the text are written into an empty data sheet as typed text, cells
  // split at tabs, from (0, 0); the clipboard is left alone. 0 when done or when the text has no
  // complete line; 2161 without a grid or a data sheet; a failed cell write's status; 8 when the
  // grid throws.
  PWStatus PasteText(const char16_t* text) override;
  bool GetSeriesInColumns() override;
  SheetEntry* SetSeriesInColumns(int16_t id, bool on) override;
  PWStatus BindSheet(int16_t index, int16_t id, const char16_t* name) override;
  bool IsCellSelected(int32_t column, int32_t row) override;
  int32_t GetFirstSelectedRange(CellRect* range) override;
  int32_t GetNextSelectedRange(CellRect* range) override;
  PWStatus SelectAllUsedCells(int16_t index) override;
  PWStatus SelectRanges(int16_t index, Handle ranges) override;
  PWStatus SetCellRecord(int16_t index, int32_t row, int32_t column,
                         const CellRecord& cell) override;
  bool ClearCells(int16_t index, int32_t top, int32_t bottom, int32_t left, int32_t right,
                  bool ask) override;
  PWStatus SetColumnFormula(int16_t index, int32_t column, Handle formula) override;
  // The sheet of that id is made the front sheet of this bridge's document for the swap; the
  // document that was current stays current.
  PWStatus TransposeSheet(int16_t id) override;

  virtual int16_t GetCurrentSheetIndex();
  // id, or any value with bit 0x8000 for the current sheet; true when there is no such sheet.
  virtual bool IsSeriesInColumns(int16_t id);
  // handle: formula text with compile set, else compiled code. 0 done (or nothing to do), 1 when
  // the text does not compile, else the run's status.
  // The formula dialog's Calculate: ApplyColumnFormula, with no text at all as an empty one.
  PWStatus CalculateColumnFormula(Handle text, int16_t sheetId, int32_t column,
                                  int32_t compile) override;
  virtual PWStatus ApplyColumnFormula(Handle formula, int16_t sheetId, int32_t column,
                                      bool compile);
  // A column's compiled formula evaluated into its cells (flag 0 from the grid); an empty handle
  // removes the column's formula. The handle is taken over in every case. The grid is told of
  // the column on success.
  virtual PWStatus EvaluateColumnFormula(Handle formula, int16_t sheetId, int32_t column,
                                         int32_t flag);

 private:
  // The grid, when its window still exists.
  PWDataGrid* Grid() const;

  PWDataMgr* dataMgr_;
  PWDataGrid* grid_ = nullptr;
};

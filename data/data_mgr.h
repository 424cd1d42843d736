#pragma once
// The data side of one document: its data bridge, one list of data sources for each data sheet
// of the data window's grid, and the data-sheet archive that writes every sheet's cells into one
// byte stream and reads them back. The grid, its data sources and the document are reached
// through the small interfaces below, which they implement; the bridge is made by a procedure
// installed at start-up.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/status.h"
#include "toolbox/mactypes.h"

class CArchive;
class PWCellInfo;
class PWDataBridge;
class PWDataMgr;

// What the data manager holds of a data source of a sheet.
class PWDataSheetSource {
 public:
  virtual ~PWDataSheetSource() = default;
  // The identifier the grid kit keeps in every data source.
  virtual int GetSourceId() const = 0;
  virtual void SetSourceId(int id) = 0;
  virtual void ReleaseSourcePens() = 0;
  // Nonzero when nothing worth keeping is at the position (checkText: an empty text counts).
  virtual int IsSourceCellEmpty(int col, int32_t row, int checkText) = 0;
  // The cell at a position, made when missing; nil when it cannot be made.
  virtual PWCellInfo* GetCellForWrite(int col, int32_t row) = 0;
  // Every stored cell, in order.
  virtual void ForEachStoredCell(void (*visit)(PWCellInfo* cell, void* context), void* context) = 0;
};

// What the data manager asks of the grid of the document's data window.
class PWDataMgrGrid {
 public:
  virtual ~PWDataMgrGrid() = default;
  // -1 the current sheet.
  virtual int GetSheetId(int sheet) = 0;
  virtual int GetCurrentSheetIndex() = 0;
  // Rows and columns holding data (last used + 1), counted afresh.
  virtual void GetUsedCounts(int sheet, int32_t* rows, int32_t* columns) = 0;
  // The cell of a column that holds its formula (the column's default cell); nil when none.
  virtual PWCellInfo* GetColumnFormulaCell(int sheet, int col) = 0;
  virtual void SetCellPosition(PWCellInfo* cell, int col, int32_t row) = 0;
  // Binds a source to a sheet; replace deletes a different default source the sheet had.
  virtual void AttachDataSource(int sheet, PWDataSheetSource* source, bool replace) = 0;
  virtual int GetMaxRows() = 0;
  virtual int GetMaxColumns() = 0;
  virtual int32_t GetSheetRowCount(int sheet) = 0;
  virtual int GetSheetColumnCount(int sheet) = 0;
  virtual void SetRowCount(int sheet, int32_t rows) = 0;
  virtual void SetColumnCount(int sheet, int columns) = 0;
  // Writes or reads a cell's record.
  virtual void SerializeCell(CArchive& ar, PWCellInfo* cell) = 0;
  // Reads a cell record of the sheet that nobody keeps.
  virtual void ReadScratchCell(CArchive& ar, int sheet) = 0;
  // Writes or reads the sheet's layout record (name, sizes, view, changed columns and rows); 0
  // for a sheet it does not have.
  virtual int SerializeSheet(CArchive& ar, int sheet) = 0;
};

// The document's side of the archive: its views, its data window and the grid it rebuilds.
class PWDataMgrOwner {
 public:
  virtual ~PWDataMgrOwner() = default;
  virtual Handle GetDocRecord() = 0;
  virtual int GetViewCount() = 0;
  virtual bool HasDataWindow() = 0;
  virtual void EnableGridUpdates(bool on) = 0;
  // The grid back to one sheet.
  virtual void ResetSheets() = 0;
  virtual void AddGridSheet() = 0;
  virtual void SelectGridSheet(int sheet, bool redraw) = 0;
  virtual int GetCurrentSheet() = 0;
  virtual void SetCurrentSheet(int sheet) = 0;
  virtual void RefreshGrid() = 0;
};

// Made and bound by the subsystem of the data window, installed at start-up.
struct PWDataMgrBridgeProcs {
  PWDataBridge* (*make)(PWDataMgr* dataMgr, Handle docRecord) = nullptr;
  void (*setGrid)(PWDataBridge* bridge, PWDataMgrGrid* grid) = nullptr;
};
void InstallDataMgrBridgeProcs(const PWDataMgrBridgeProcs& procs);
bool DataMgrBridgeInstalled();  // false while no Windows side makes bridges

class PWDataMgr {
 public:
  static constexpr int kMaxSheetLists = 64;

  // Makes the bridge and installs the formula functions; without either the data manager has
  // no bridge (IsValid false).
  explicit PWDataMgr(PWDataMgrOwner* owner = nullptr);
  PWDataMgr(const PWDataMgr&) = delete;
  PWDataMgr& operator=(const PWDataMgr&) = delete;

  // 0.
  virtual ~PWDataMgr();
  // 1.
  virtual void ReleaseBorderPens();
  // 2.
  virtual void RemoveAllDataSources();
  // 3. Its place in the list, or -1.
  virtual int AddDataSource(int sheetIndex, PWDataSheetSource* source);
  // 4. The new sheet's id; 0 without a bridge, -1 when the record cannot grow.
  virtual int16_t NewSheet();
  // 5. 1 when found.
  virtual int SelectSheet(int16_t sheetId);
  // 6. 0 for an index outside the lists.
  virtual int RemoveSheet(int sheetIndex, int16_t sheetId);
  // 7. 1 when found; not deleted.
  virtual int RemoveDataSource(int sheetIndex, PWDataSheetSource* source);
  // 8. Taken out of the list, not deleted; nil when none.
  virtual PWDataSheetSource* DetachDataSourceAt(int sheetIndex, int position);
  // 9.
  virtual int GetDataSourceCount(int sheetIndex);
  // 10.
  virtual PWDataSheetSource* GetDataSourceAt(int sheetIndex, int position);
  // 11. The whole data-sheet archive.
  virtual void Serialize(CArchive& ar);
  // 12. One data-source record.
  virtual void SerializeDataSource(CArchive& ar, PWDataSheetSource* source, int sheetIndex);
  // 13. The document's part for one sheet: the view count and the grid's block.
  virtual void SerializeSheetGrid(CArchive& ar, int sheetIndex);
  // 14. 0 without a bridge or with one sheet left, 1 when deleted.
  virtual int DeleteSheet(int16_t sheetId);

  void SetGridCtl(PWDataMgrGrid* grid);
  PWDataMgrGrid* GetGridCtl() const { return grid_; }
  PWDataBridge* GetDataBridge() const { return bridge_; }
  bool IsValid() const { return bridge_ != nullptr; }
  // -1 the grid's current sheet; 0 without a grid.
  int GetSheetId(int sheetIndex);
  // Store (non-zero) writes the archive into the handle; else reads it from the handle. 0, or the
  // memory error when the handle cannot take the bytes (nothing is copied then); archive errors
  // are thrown.
  PWStatus SerializeToHandle(Handle h, int store);
  // Visits every cell of every data source of every sheet.
  void ForEachCell(void (*visit)(PWCellInfo* cell, void* context), void* context);
  int GetSheetListCount() const { return sheetCount_; }

 private:
  void ReadDataSource(CArchive& ar, PWDataSheetSource* source, int sheetIndex);

  PWDataMgrOwner* owner_;
  PWDataBridge* bridge_ = nullptr;
  std::vector<PWDataSheetSource*>* sheetLists_[kMaxSheetLists] = {};
  int32_t sheetCount_ = 0;
  PWDataMgrGrid* grid_ = nullptr;
};

#pragma once
// The data source of a data sheet: a sparse store of the sheet's cells, one for each position ever
// touched, in rows of contiguous column nodes. Row 0 is the first row ever made and column 0 each
// row's anchor; rows above it and columns left of it have negative indices. A node may hold no
// cell (nodes are made for every index passed on the way to a new cell); the delete operations
// keep or drop nodes as the grid's extent answers expect. Also the sheet's grid information as
// the program extends it, and the format object every stored cell carries.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/data_mgr.h"
#include "grid/kit_data_source.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_types.h"
#include "platform/win32/types.h"

class PWGridServices;
class PWWinCell;

class CPWCellFormat : public CUGCellFormat {
 public:
  void ApplyDisplayFormat(CUGCell* cell) override;
  int ValidateCellInfo(CUGCell* cell) override;
};

class CPWMem : public CUGDataSource, public PWDataSheetSource {
 public:
  CPWMem();
  ~CPWMem() override;
  CPWMem(const CPWMem&) = delete;
  CPWMem& operator=(const CPWMem&) = delete;

  int Open(const std::u16string& name, const std::u16string& option) override;
  int SetPassword(const std::u16string& user, const std::u16string& password) override;
  int Close() override;
  int Save() override;
  int SaveAs(const std::u16string& name, const std::u16string& option) override;
  // Indices of the used extent (quick form), not counts; 0 without a grid.
  int32_t GetNumRows() override;
  int GetNumCols() override;
  int GetColName(int col, std::u16string* string) override;
  int GetColType(int col, int* type) override;
  int AppendRow() override;
  int InsertRow(int32_t row) override;
  int AppendCol() override;
  int InsertCol(int col) override;
  int DeleteRow(int32_t row) override;
  int DeleteCol(int col) override;
  int DeleteCell(int col, int32_t row) override;
  int Empty() override;
  int GetCell(int col, int32_t row, CUGCell* cell) override;
  int SetCell(int col, int32_t row, CUGCell* cell) override;
  int FindFirst(std::u16string* text, int* col, int32_t* row, int flags) override;
  int FindNext(std::u16string* text, int* col, int32_t* row, int flags) override;
  int SortBy(const int* cols, int num, int flags) override;
  int SortBy(int col, int flags) override { return SortBy(&col, 1, flags); }
  int SetOption(int option, int32_t param1, int32_t param2) override;
  // The kit's two-argument form is not offered.
  int GetPrevNonBlankCol(int* col, int32_t row) override;

  // 1 and the cell (made when missing), or 0 and nil.
  virtual int GetStoredCell(int col, int32_t row, PWWinCell** cellOut);
  virtual int Reserved(int a, int b, int c);
  // The previous column of row whose cell has text; flag is not read. 0 found, 1 none.
  virtual int GetPrevNonBlankCol(int* col, int32_t row, int flag);

  // The stored cell at a position, made when missing; nil when it cannot be made or no grid is
  // attached.
  PWWinCell* FindOrMakeCell(int col, int32_t row);
  // Nonzero when nothing worth keeping is at the position.
  int IsCellEmpty(int col, int32_t row, int checkText);
  // The index of the last row node, or -1 when there is none or it lies limit rows or more
  // past row 0.
  int32_t GetLastRowIndex(int32_t limit);
  // Every stored cell, rows first to last and each row's columns first to last.
  void RebindCells(CUGGridInfo* gridInfo);
  void ReleaseCellPens();
  void SetSheetNumber(int number) { m_sheetNumber = number; }

  // ---- what the data manager holds of the source
  int GetSourceId() const override { return GetID(); }
  void SetSourceId(int id) override { SetID(id); }
  void ReleaseSourcePens() override { ReleaseCellPens(); }
  int IsSourceCellEmpty(int col, int32_t row, int checkText) override {
    return IsCellEmpty(col, row, checkText);
  }
  PWCellInfo* GetCellForWrite(int col, int32_t row) override;
  void ForEachStoredCell(void (*visit)(PWCellInfo* cell, void* context), void* context) override;
  int GetSheetNumber() const { return m_sheetNumber; }

  // The cached extent (columns, rows); only the grid's extent computation writes it.
  SIZE m_extent{0, 0};
  int m_findCol = 0;
  int32_t m_findRow = 0;

  // The sort the passes of neighbour swaps give, always by those passes; for checks.
  int SortByPasses(const int* cols, int num, int flags);
  // True when the store has a row node at row.
  bool HasRowNode(int32_t row) const;
  // True when the row has a column node at col.
  bool HasColumnNode(int col, int32_t row) const;
  // The stored cell, never made; nil when none.
  PWWinCell* StoredCell(int col, int32_t row) const;
  // The last column of the row that has a node, at most col; -1 when none.
  int LastColumnNode(int32_t row, int col) const;

 private:
  struct Row {
    int firstCol = 0;  // index of the first column node; 0 when the row has none
    std::vector<std::unique_ptr<PWWinCell>> cols;
    bool HasNode(int col) const {
      return !cols.empty() && col >= firstCol && col < firstCol + int(cols.size());
    }
    std::unique_ptr<PWWinCell>& At(int col) { return cols[size_t(col - firstCol)]; }
    const std::unique_ptr<PWWinCell>& At(int col) const { return cols[size_t(col - firstCol)]; }
  };

  PWGridServices* Grid() const;
  Row* RowAt(int32_t row);
  const Row* RowAt(int32_t row) const;
  int32_t LastRow() const { return m_firstRow + int32_t(m_rows.size()) - 1; }
  PWWinCell* MakeCell(int col, int32_t row);
  // The verdict of the sort on two rows by the sort columns.
  int CompareRows(const Row& a, const Row& b, const int* cols, int num, int flags) const;
  // True when the kit's order of cells is consistent over the sort columns, so that any stable
  // sort gives the passes' order.
  bool SortIsConsistent(const int* cols, int num) const;

  int32_t m_firstRow = 0;
  std::vector<Row> m_rows;
  int m_sheetNumber = 0;
  CPWCellFormat m_format;
};

// The grid information of a sheet of the data sheet: it makes the sheet's data source, registers
// it with the data manager, which owns it from then on, and stands for a new core data sheet.
class CPWGridInfo : public CUGGridInfo {
 public:
  CPWGridInfo(int sheetIndex, PWDataMgr* dataMgr);
  ~CPWGridInfo() override;

  void SetSheetIndex(int index) { m_sheetIndex = index; }
  int GetSheetIndex() const { return m_sheetIndex; }
  void SetSheetNumber(int16_t number) { m_sheetNumber = number; }
  int16_t GetSheetNumber() const { return m_sheetNumber; }
  PWDataMgr* GetDataMgr() const { return m_dataMgr; }
  CPWMem* GetMem() const;
  // Deletes the sheet's data sources and removes the sheet; the data manager's answer.
  int ReleaseSheetData();

 private:
  PWDataMgr* m_dataMgr = nullptr;
  int m_sheetIndex = 0;
  int16_t m_sheetNumber = 0;
  // Set while no data manager took the memory source.
  bool m_ownsMem = false;
};

// Makes CPWMem the memory data source of every new grid information.
void InstallPWMemSourceMaker();

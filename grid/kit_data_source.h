#pragma once
// The kit's data source interface: the control reads and writes cells, changes rows and columns,
// finds and sorts only through it. The kit's own answers offer nothing: -1 (UG_NA) for every
// operation, and "allowed" for the move question. Data sources of the program derive from it.
#include <cstdint>
#include <string>

#include "grid/kit_types.h"

class CUGCell;
class CUGCtrl;

class CUGDataSource {
 public:
  virtual ~CUGDataSource() = default;

  virtual int Open(const std::u16string& name, const std::u16string& option);
  virtual int SetPassword(const std::u16string& user, const std::u16string& password);
  virtual int Close();
  virtual int Save();
  virtual int SaveAs(const std::u16string& name, const std::u16string& option);

  virtual int32_t GetNumRows();
  virtual int GetNumCols();
  virtual int GetColName(int col, std::u16string* string);
  virtual int GetColType(int col, int* type);

  virtual int AppendRow();
  virtual int InsertRow(int32_t row);
  virtual int AppendCol();
  virtual int InsertCol(int col);
  virtual int DeleteRow(int32_t row);
  virtual int DeleteCol(int col);
  virtual int DeleteCell(int col, int32_t row);
  virtual int Empty();

  // Adds the stored properties of a position to cell (which holds the defaults already).
  virtual int GetCell(int col, int32_t row, CUGCell* cell);
  virtual int SetCell(int col, int32_t row, CUGCell* cell);

  // Find flags: 1 partial match, 2 case-insensitive, 4 upward, 8 all columns.
  virtual int FindFirst(std::u16string* text, int* col, int32_t* row, int flags);
  virtual int FindNext(std::u16string* text, int* col, int32_t* row, int flags);
  virtual int SortBy(const int* cols, int num, int flags);
  virtual int SortBy(int col, int flags);
  virtual int SetOption(int option, int32_t param1, int32_t param2);

  // Notifications: 1 allows the move.
  virtual int OnCanMove(int oldCol, int32_t oldRow, int newCol, int32_t newRow);
  // The previous column of row that holds something; the kit offers none.
  virtual int GetPrevNonBlankCol(int* col, int32_t row);

  void SetID(int id) { m_ID = id; }
  int GetID() const { return m_ID; }

  // The control that shows the source; set by whoever attaches it.
  CUGCtrl* m_ctrl = nullptr;

 protected:
  int m_ID = -1;
};

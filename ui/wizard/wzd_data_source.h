#pragma once
// What a wizard that picks data columns sees of the data: the view to watch for clicks, its
// selection blocks, column names and sizes, and a hit test. The chart wizard answers it over the
// active data sheet. A DataSourceVector is one role slot of a column pick panel: the role and the
// column given to it.
#include <QString>

#include "platform/mfc/object.h"
#include "platform/win32/types.h"

class CWnd;
class QComboBox;
class OptionLocus;

class WzdBaseDataSource {
 public:
  virtual ~WzdBaseDataSource() = default;
  // The window whose left-button clicks the column panel watches; 0: no watching.
  virtual HWND GetViewHandle() = 0;
  virtual BOOL GetColumnName(int column, QString& name) = 0;
  virtual CWnd* GetViewWindow() = 0;
  // The used range of the view; all four are set to 0 first.
  virtual BOOL GetExtent(int* left, int* top, int* right, int* bottom) = 0;
  // Selection blocks: left first column, top first row, right last column, bottom last row.
  // GetFirstSelection empties the block first; both answer FALSE when there is no (further) block.
  virtual BOOL GetFirstSelection(RECT* block) = 0;
  virtual BOOL GetNextSelection(RECT* block) = 0;
  virtual BOOL GetRowsAndColumns(int* rows, int* columns) = 0;
  // Empties the box and adds one item per named column, the column number as its data.
  virtual void FillColumnList(QComboBox* box) = 0;
  // Whether the screen point lies over the view's cells.
  virtual BOOL HitTest(int x, int y) = 0;
};

class DataSourceVector : public CObject {
 public:
  DECLARE_DYNAMIC(DataSourceVector)
  explicit DataSourceVector(OptionLocus* option) : option_(option) {}

  void Clear() {
    name_.clear();
    column_ = -1;
  }
  OptionLocus* GetOption() const { return option_; }
  const QString& GetName() const { return name_; }
  int GetColumn() const { return column_; }
  void SetName(const QString& name) { name_ = name; }
  void SetColumn(int column) { column_ = column; }
  bool IsAssigned() const { return column_ != -1; }

 private:
  OptionLocus* option_;  // not owned
  QString name_;
  int32_t column_ = -1;
};

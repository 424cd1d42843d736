#pragma once
// The action a wizard sheet runs on Finish, to which the column panels report the user's column
// choices. The concrete wizard gives the first four operations.
#include <QString>

#include "platform/win32/types.h"

class WzdBaseDataSource;
class WzdBaseWizardSheet;

class WzdFinish {
 public:
  virtual ~WzdFinish() = default;
  // True when the action can run with its sheet.
  virtual bool Prepare() = 0;
  virtual bool Execute() = 0;
  virtual WzdBaseDataSource* GetDataSource() = 0;
  virtual void SetRoleCount(int count) = 0;
  virtual int GetRowsAndColumns(int* rows, int* columns) {
    (void)rows;
    (void)columns;
    return 0;
  }
  virtual void SetSheet(WzdBaseWizardSheet* sheet) { sheet_ = sheet; }
  virtual int SetRole(int slot, int column, int firstRow, int lastRow) {
    (void)slot, (void)column, (void)firstRow, (void)lastRow;
    return 0;
  }
  virtual int SetTitle(int index, const QString& text) {
    (void)index, (void)text;
    return 0;
  }
  virtual int Query() { return -1; }

  WzdBaseWizardSheet* GetSheet() const { return sheet_; }
  // Set with the sheet's self-owning flag: the action then deletes its data source.
  void SetOwnsDataSource(bool owns) { ownsDataSource_ = owns ? 1 : 0; }
  int OwnsDataSource() const { return ownsDataSource_; }

 protected:
  int32_t ownsDataSource_ = 0;
  WzdBaseWizardSheet* sheet_ = nullptr;
};

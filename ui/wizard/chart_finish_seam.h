#pragma once
// The chart wizard's finish action until its own part lands: it keeps the roles and the role
// count the pages give it, refuses to run (so Finish leaves the sheet open), deletes its data
// source when the sheet owns itself, and unlocks every command when it goes.
#include <vector>

#include "ui/wizard/wzd_finish.h"

class PWWzdChartFinish : public WzdFinish {
 public:
  struct Role {
    int slot, column, firstRow, lastRow;
    bool operator==(const Role&) const = default;
  };
  explicit PWWzdChartFinish(WzdBaseDataSource* dataSource) : dataSource_(dataSource) {}
  ~PWWzdChartFinish() override;

  bool Prepare() override { return false; }
  bool Execute() override { return false; }
  WzdBaseDataSource* GetDataSource() override { return dataSource_; }
  void SetRoleCount(int count) override;
  int SetRole(int slot, int column, int firstRow, int lastRow) override;

  const std::vector<Role>& GetRoles() const { return roles_; }
  int GetRoleCount() const { return roleCount_; }

 private:
  WzdBaseDataSource* dataSource_;
  std::vector<Role> roles_;
  int roleCount_ = 0;
};

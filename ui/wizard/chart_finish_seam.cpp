/*
 * Stores role ranges by slot, with the role count tracked apart from the list.
 */
#include "ui/wizard/chart_finish_seam.h"

#include "app/command_locks.h"
#include "ui/wizard/wzd_data_source.h"

PWWzdChartFinish::~PWWzdChartFinish() {
  if (ownsDataSource_) delete dataSource_;
  UnlockCommands(0xFFFFFFFFu);
}

void PWWzdChartFinish::SetRoleCount(int count) {
  roleCount_ = count;
  if (count >= 0 && size_t(count) < roles_.size()) roles_.resize(size_t(count));
}

int PWWzdChartFinish::SetRole(int slot, int column, int firstRow, int lastRow) {
  if (slot < 0) return 0;
  // Skipped slots are marked with slot and column -1: setting slot 2 first leaves 0 and 1 marked.
  if (size_t(slot) >= roles_.size()) roles_.resize(size_t(slot) + 1, Role{-1, -1, 0, 0});
  roles_[size_t(slot)] = Role{slot, column, firstRow, lastRow};
  if (slot + 1 > roleCount_) roleCount_ = slot + 1;
  return 1;
}

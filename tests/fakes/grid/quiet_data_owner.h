#pragma once
// A document without a data window as the data manager sees it: one view, no grid to update, the
// archive reads its counts and keeps nothing of the window.
#include "data/data_mgr.h"

namespace pwfake {

class QuietDataOwner : public PWDataMgrOwner {
 public:
  Handle GetDocRecord() override { return nullptr; }
  int GetViewCount() override { return 1; }
  bool HasDataWindow() override { return false; }
  void EnableGridUpdates(bool) override {}
  void ResetSheets() override {}
  void AddGridSheet() override {}
  void SelectGridSheet(int, bool) override {}
  int GetCurrentSheet() override { return 0; }
  void SetCurrentSheet(int) override {}
  void RefreshGrid() override {}
};

}  // namespace pwfake

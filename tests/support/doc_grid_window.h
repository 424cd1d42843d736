#pragma once
// A document's data window for tests and benchmarks: a real grid over the document's data
// manager, found through the document's frame.
#include "document/doc_windows.h"
#include "grid/grid_ctl.h"

namespace pwtest {

class DocGridWindow : public PWDocGridWindow {
 public:
  bool IsLiveWindow() override { return true; }
  int EnableUpdate(bool on) override { return grid->EnableUpdate(on ? TRUE : FALSE); }
  bool SetSheetCount(int count) override { return grid->SetSheetCount(count) != 0; }
  void AddSheet() override { grid->NewSheet(); }
  int SelectSheet(int index, bool redraw) override { return grid->SelectSheet(index, redraw ? TRUE : FALSE); }
  int Redraw() override { return grid->RefreshGrid(TRUE), 1; }
  PWDataMgrGrid* DataMgrGrid() override { return grid; }
  PWGridCtl* grid = nullptr;
};

}  // namespace pwtest

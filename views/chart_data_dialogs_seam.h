#pragma once
// The data picker (CDataSelector) until its own issue: it is made and run as the view runs it,
// and answers as a user who cancels would: nothing picked.
#include <QString>

#include "platform/win32/types.h"

class CDataSelector {
 public:
  CDataSelector(int chartType, void* grid) : chartType_(chartType), grid_(grid) {}
  virtual ~CDataSelector() = default;
  // Modeless from template 192; FALSE when it cannot be made.
  virtual BOOL Create(UINT templateId, HWND owner);
  // 35978: runs until the user has picked; whether a range was picked.
  virtual BOOL RunPick() { return FALSE; }
  uint8_t GetPickValue() const { return 0; }
  int GetChartType() const { return chartType_; }
  // How many were made in the process: what tests see of a stand-in that shows nothing.
  static int MadeCount();

 private:
  int chartType_;
  void* grid_;
};

#pragma once
// The data picker (CDataSelector) and the axis titles dialog (CSetAxisTitles) until their own
// issues: each is made and run as the view runs it, and answers as a user who cancels would:
// nothing picked.
#include <QString>

#include "platform/win32/types.h"

struct AxisTitleBlock;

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

class CSetAxisTitles {
 public:
  explicit CSetAxisTitles(int chartType) : chartType_(chartType) {}
  virtual ~CSetAxisTitles() = default;
  // Modeless from template 243; FALSE when it cannot be made.
  virtual BOOL Create(UINT templateId, HWND owner);
  // 35979: runs until the user closes it; whether titles were picked.
  virtual BOOL RunTitles() { return FALSE; }
  BOOL IsPicked() const { return FALSE; }
  // The title of entry 0, 1 or 2 into the record.
  void FillTitle(int, AxisTitleBlock*) const {}
  int GetChartType() const { return chartType_; }
  static int MadeCount();

 private:
  int chartType_;
};

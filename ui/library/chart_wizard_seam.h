#pragma once
// The chart wizard until the wizard subsystem exists: a chart frame asks a maker for its modeless
// wizard, which answers none unless one is installed (tests install fakes). A wizard handed its
// owner's slot clears that slot when it goes, while the slot still names it.
#include <QString>

#include "platform/win32/types.h"

class CFrameWnd;
class PWGridCtl;

struct ChartWizardParams {
  QString optionsPath;     // the program folder followed by "PWWzds.wzp"
  QString definitionName;  // "PWChartWizard.wzd"
  UINT captionId = 0;
  CFrameWnd* parent = nullptr;
  CFrameWnd* reportTo = nullptr;
  int firstPage = 0;
  PWGridCtl* grid = nullptr;  // the data source's grid
};

class PWChartWizard {
 public:
  virtual ~PWChartWizard();
  virtual bool IsLiveWindow() { return false; }
  virtual void ShowNormal() {}
  // The owner's pointer to this wizard; the wizard and its finish step are owned from then on.
  void SetOwnerSlot(PWChartWizard** slot) { slot_ = slot; }
  PWChartWizard** GetOwnerSlot() const { return slot_; }

 private:
  PWChartWizard** slot_ = nullptr;
};

using ChartWizardMaker = PWChartWizard* (*)(const ChartWizardParams& params);
// Null puts back the maker that answers none.
void SetChartWizardMaker(ChartWizardMaker maker);
bool ChartWizardMakerInstalled();  // false while the least form stands
PWChartWizard* MakeChartWizard(const ChartWizardParams& params);

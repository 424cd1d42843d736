#pragma once
// The rulers and grid dialog: rulers, grid and snapping on or off, the ruler unit and the grid
// spacing. It edits its caller's record and writes it only on OK.
#include <cstdint>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "ui/controls/pw_spinner.h"

inline constexpr UINT kRulersAndGridTemplate = 176;
inline constexpr int kRulersGridShowRulers = 474;
inline constexpr int kRulersGridUnits = 481;
inline constexpr int kRulersGridShowGrid = 487;
inline constexpr int kRulersGridSnap = 510;
inline constexpr int kRulersGridSize = 499;
inline constexpr int kRulersGridSizeSpin = 505;
inline constexpr int kRulersGridHelp = 465;
// lParam a double* that receives the dialog's grid size; answers 1, or 0 for a null pointer.
inline constexpr UINT kMsgRulersGridSize = 33859;

// Zeroed by the caller before it is filled.
struct RulersAndGridSettings {
  int32_t showGrid = 0;
  int32_t showRulers = 0;
  int32_t snapToGrid = 0;
  int32_t helpContext = 0;  // non-zero: the preferences' help topic
  double gridSize = 0.0;    // in the ruler unit
  int32_t units = 0;        // 0 inch, 1 centimetre, 2 point, 3 pica, 4 cicero
};

// Per ruler unit: the size a newly chosen unit starts at, the up-down step and the allowed range.
struct GridUnitLimits {
  double defaultSize, step, minimum, maximum;
};
const GridUnitLimits& GridLimitsForUnit(int units);

// One up-down move of steps from size: the sum snapped down to a multiple of the step (the sum
// in hundredths, less its remainder by the step in hundredths). Out of range is the caller's.
double SteppedGridSize(double size, int steps, double step);

class CRulersAndGridDlg : public CDialog {
 public:
  DECLARE_DYNAMIC(CRulersAndGridDlg)
  CRulersAndGridDlg(RulersAndGridSettings* settings, CWnd* parent);
  RulersAndGridSettings* GetSettings() const { return settings_; }
  double GetGridSize() const { return size_; }

  const DialogTemplate* GetTemplate() const override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnUnitChosen();
  void OnSizeLeft();
  void OnSpin(int steps);
  void OnHelp();
  void ShowSize();

  RulersAndGridSettings* settings_;
  CPWSpinner spin_;
  CComboBox unitList_;
  int showRulers_ = 0;
  int showGrid_ = 0;
  int snap_ = 0;
  QString sizeText_;
  int units_ = 0;
  double size_ = 0.0;
  double step_ = 0.0;
};

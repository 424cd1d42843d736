#pragma once
// The rulers and grid dialog until its own lands: it works on its caller's settings record and
// answers through the modal hook, else Cancel, so a caller's OK path can already be driven.
#include <cstdint>

#include "platform/mfc/dialog.h"

inline constexpr UINT kRulersAndGridTemplate = 176;

// Zeroed by the caller before it is filled.
struct RulersAndGridSettings {
  int32_t showGrid = 0;
  int32_t showRulers = 0;
  int32_t snapToGrid = 0;
  int32_t helpContext = 0;
  double gridSize = 0.0;
  int32_t units = 0;
};

class CRulersAndGridDlg : public CDialog {
 public:
  DECLARE_DYNAMIC(CRulersAndGridDlg)
  CRulersAndGridDlg(RulersAndGridSettings* settings, CWnd* parent);
  // The modal hook's answer (a hook may change the record for OK); IDCANCEL without one.
  intptr_t DoModal() override;
  RulersAndGridSettings* GetSettings() const { return settings_; }

 private:
  RulersAndGridSettings* settings_;
};

#include "views/chart_data_dialogs_seam.h"

namespace {
int pickersMade = 0;
int titlesMade = 0;
}  // namespace

BOOL CDataSelector::Create(UINT, HWND) {
  ++pickersMade;
  return TRUE;
}
int CDataSelector::MadeCount() { return pickersMade; }

BOOL CSetAxisTitles::Create(UINT, HWND) {
  ++titlesMade;
  return TRUE;
}
int CSetAxisTitles::MadeCount() { return titlesMade; }

/*
 * Counts each picker creation and reports success without making a window.
 */
#include "views/chart_data_dialogs_seam.h"

namespace {
int pickersMade = 0;
}  // namespace

BOOL CDataSelector::Create(UINT, HWND) {
  ++pickersMade;
  return TRUE;
}
int CDataSelector::MadeCount() { return pickersMade; }

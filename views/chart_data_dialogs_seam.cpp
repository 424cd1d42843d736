#include "views/chart_data_dialogs_seam.h"

BOOL CDataSelector::Create(UINT, HWND) { return TRUE; }
BOOL CSetAxisTitles::Create(UINT, HWND) { return TRUE; }

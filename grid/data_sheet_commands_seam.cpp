#include "grid/data_sheet_commands_seam.h"

#include "platform/win32/dialogs.h"

int RunDataSortDialog(PWDataBridge*, HWND) { return IDCANCEL; }

bool NavigatorFindsSheetItems() { return false; }

#include "grid/data_sheet_commands_seam.h"

#include "grid/grid_ctl.h"
#include "platform/messages/window.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"

void ShowCellFormatDialog(PWGridCtl*) {}

void ShowFormatDialog(PWGridCtl*, bool) {}

void RecalculateFormulas(PWGridCtl*) {}

void TransposeData(PWGridCtl*) {}

void TransposeSheet(PWDataBridge*, int16_t) {}

void DoEditCommand(PWGridCtl* grid, int command) {
  static constexpr UINT kCommands[] = {kGridCmdCut, kGridCmdCopy, kGridCmdPaste, kGridCmdClear};
  if (!grid || command < 0 || command > 3) return;
  if (const HWND hwnd = grid->GetSafeHwnd(); hwnd && pwmessages::IsWindow(hwnd))
    pwmessages::SendMessage(hwnd, WM_COMMAND, WPARAM(kCommands[command]), 0);
}

int RunDataSortDialog(PWDataBridge*, HWND) { return IDCANCEL; }

bool IsRangeUsedByCharts(int16_t, const RECT&) { return false; }

bool NavigatorFindsSheetItems() { return false; }

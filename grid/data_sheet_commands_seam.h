#pragma once
// What the data window's commands need of neighbours that are not built yet, in their least
// forms: the grid's cell-format window and its format query, its formula recomputation and its
// transposition, the data bridge's transposition of a sheet, the sort dialog, the charts' use of
// a range and the navigator's item of a sheet. Each says below what it does until then; none
// pretends to have done the work.
#include <cstdint>

#include "platform/win32/types.h"

class PWDataBridge;
class PWGridCtl;

// The modeless cell-format window for the selection: none yet, nothing opens.
void ShowCellFormatDialog(PWGridCtl* grid);
// Shows or hides that window with the data window: there is none to show.
void ShowFormatDialog(PWGridCtl* grid, bool show);
// The current sheet's column formulas computed again: not yet, the sheet stays as it is.
void RecalculateFormulas(PWGridCtl* grid);
// The undoable transposition of the selection: not yet, nothing moves.
void TransposeData(PWGridCtl* grid);
// The data bridge's transposition of a sheet's cells: not yet, nothing moves.
void TransposeSheet(PWDataBridge* bridge, int16_t sheetId);
// The grid's edit commands (0 cut, 1 copy, 2 paste, 3 clear) through its own command map, which
// carries them out on the cells or the open editor.
void DoEditCommand(PWGridCtl* grid, int command);
// The data sort dialog on the bridge; it stands in with Cancel (the answer), sorting nothing.
int RunDataSortDialog(PWDataBridge* bridge, HWND owner);
// Whether a chart uses data in the sheet's range (top, left, bottom, right): without the charts'
// lookup no use is known (false).
bool IsRangeUsedByCharts(int16_t sheetId, const RECT& range);
// The data window passes sheet changes to the navigator only once the navigator finds a sheet's
// item; until then there is none to tell.
bool NavigatorFindsSheetItems();

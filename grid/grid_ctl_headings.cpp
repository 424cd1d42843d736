// The grid control's side of the headings, the corner button and the sheet tabs.
#include <QWidget>
#include <algorithm>

#include "grid/grid_ctl.h"
#include "grid/kit_data_source.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "grid/pw_tab.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/win32/keys.h"

namespace {

// The key's state, or the click's own flags as the heading passed them.
bool KeyHeld(const CUGGridInfo* gi, int vk) {
  // The same test serves both click modifiers: VK_CONTROL maps to MK_CONTROL, and another key code
  // is taken as Shift.
  const UINT flag = vk == VK_CONTROL ? UINT(MK_CONTROL) : UINT(MK_SHIFT);
  return (pwinput::GetAsyncKeyState(vk) & 0x8000) || (gi && (gi->m_moveFlags & flag));
}

}  // namespace

// Moves the current cell without touching the selection or scrolling here. Returns 0 when moved
// and 1 when refused.
int PWGridCtl::SetCurrentCellQuietly(int col, int32_t row) {
  CUGGridInfo* gi = m_GI;
  if (!gi || col < 0 || col >= gi->m_numberCols) return 1;
  if (VerifyRow(row) != UG_SUCCESS) return 1;
  // A cell inside a join is swapped for the join's start cell, so the move checks below see the
  // cell that really becomes current.
  GetJoinStartCell(&col, &row);
  gi = m_GI;
  const int oldCol = gi->m_currentCol;
  const int32_t oldRow = gi->m_currentRow;
  // The data source is asked before the control's own OnCanMove, and a zero from either leaves the
  // current cell where it was.
  if (CUGDataSource* ds = gi->m_defDataSource)
    if (!ds->OnCanMove(oldCol, oldRow, col, row)) return 1;
  if (!OnCanMove(oldCol, oldRow, col, row)) return 1;
  // Both checks are callbacks, so the grid info is fetched again and the target's bounds are
  // tested once more before they are stored.
  gi = m_GI;
  if (col >= gi->m_numberCols || row >= gi->m_numberRows) return 1;
  gi->m_currentCol = gi->m_dragCol = col;
  gi->m_currentRow = gi->m_dragRow = row;
  InvalidateCellFrame(oldCol, oldRow);
  InvalidateCellFrame(col, row);
  return 0;
}

void PWGridCtl::OnTH_LClicked(int col, int32_t, int updn, RECT*, POINT*, BOOL) {
  CUGGridInfo* gi = m_GI;
  if (!updn || !gi || col < 0 || col >= gi->m_numberCols) return;
  const BOOL wasOn = m_enableUpdate;
  m_enableUpdate = FALSE;
  if (KeyHeld(gi, VK_CONTROL)) {
    SelectRange(col, 0, col, gi->m_numberRows - 1, FALSE);
  } else if (KeyHeld(gi, VK_SHIFT)) {
    ClearSelections();
    // The span runs from the current column whichever side was clicked: current 5 and clicked 2
    // selects 2 to 5.
    SelectRange(std::min(gi->m_currentCol, col), 0, std::max(gi->m_currentCol, col), gi->m_numberRows - 1, FALSE);
  } else {
    // Updates go back to their former state for GotoCell, so its move can paint, then off again
    // for the selection change.
    m_enableUpdate = wasOn;
    GotoCell(col, 0);
    m_enableUpdate = FALSE;
    gi = m_GI;
    ClearSelections();
    SelectRange(col, 0, col, gi->m_numberRows - 1, FALSE);
  }
  m_enableUpdate = wasOn;
  if (m_CUGGrid) m_CUGGrid->Invalidate();
}

void PWGridCtl::OnSH_LClicked(int, int32_t row, int updn, RECT*, POINT*, BOOL) {
  CUGGridInfo* gi = m_GI;
  if (!updn || !gi || row < 0 || row >= gi->m_numberRows) return;
  const BOOL wasOn = m_enableUpdate;
  m_enableUpdate = FALSE;
  if (KeyHeld(gi, VK_CONTROL)) {
    SelectRange(0, row, gi->m_numberCols - 1, row, FALSE);
  } else if (KeyHeld(gi, VK_SHIFT)) {
    ClearSelections();
    SelectRange(0, std::min(gi->m_currentRow, row), gi->m_numberCols - 1, std::max(gi->m_currentRow, row), FALSE);
  } else {
    // Unlike a plain click on a column heading, this leaves the current cell in place.
    ClearSelections();
    SelectRange(0, row, gi->m_numberCols - 1, row, FALSE);
  }
  m_enableUpdate = wasOn;
  if (m_CUGGrid) m_CUGGrid->Invalidate();
}

void PWGridCtl::OnCB_LClicked(int updn, RECT*, POINT* point, BOOL) {
  if (updn) {
    ClearSelection();
    return;
  }
  if (!point || !m_GI) return;
  int width = m_GI->m_sideHdgWidth, height = m_GI->m_topHdgHeight;
  if (m_CUGCnrBtn)
    if (QWidget* w = m_CUGCnrBtn->GetWidget()) width = w->width(), height = w->height();
  // Select-all happens on release, and only inside the button, so dragging off it before letting
  // go cancels.
  if (point->x >= 0 && point->y >= 0 && point->x < width && point->y < height) SelectAllData();
}

int PWGridCtl::LockSheetTabs(BOOL lock) { return m_tab ? m_tab->SetTabsLocked(lock) : 0; }

// The grid's row and column commands: the label headings and the data tool bar switch.
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "platform/messages/queue.h"

namespace {
// The frame's command that shows or hides the data tool bar.
constexpr UINT kFrameCmdDataToolbar = 32857;
}  // namespace

bool PWGridCtl::OnRowColumnCommand(UINT id) {
  switch (id) {
    case kGridCmdColumnLabels: ToggleColumnLabels(); return true;
    case kGridCmdRowLabels: ToggleRowLabels(); return true;
    case kGridCmdDataToolbar:
      if (const HWND owner = Owner())
        pwmessages::PostMessage(owner, WM_COMMAND, WPARAM(kFrameCmdDataToolbar), 0);
      return true;
    default: return false;
  }
}

// The factors do not undo each other exactly and every size is truncated, so a heading shown
// and taken away again can end a pixel smaller than it started.
void PWGridCtl::ToggleColumnLabels() {
  if (!m_GI) return;
  const BOOL updating = m_enableUpdate;
  m_enableUpdate = FALSE;
  const int height = m_GI->m_topHdgHeight;
  if (m_GI->m_numberTopHdgRows > 1) {
    SetTH_NumberRows(1);
    SetTH_Height(int(height * 0.66666));
    SetTH_RowHeight(-1, int(height * 0.66666));
  } else {
    SetTH_NumberRows(2);
    SetTH_Height(int(height * 1.5));
    SetTH_RowHeight(-1, int(height * 0.75));
    SetTH_RowHeight(-2, int(height * 0.75));
  }
  m_enableUpdate = updating;
  if (updating) RedrawAll();
}

void PWGridCtl::ToggleRowLabels() {
  if (!m_GI) return;
  const BOOL updating = m_enableUpdate;
  m_enableUpdate = FALSE;
  const int width = m_GI->m_sideHdgWidth;
  if (m_GI->m_numberSideHdgCols > 1) {
    SetSH_NumberCols(1);
    SetSH_Width(int(width * 0.4));
    SetSH_ColWidth(-1, int(width * 0.4));
  } else {
    SetSH_NumberCols(2);
    SetSH_Width(int(width * 2.5));
    SetSH_ColWidth(-1, int(width * 1.5));
    SetSH_ColWidth(-2, width);
  }
  m_enableUpdate = updating;
  if (updating) RedrawAll();
}

/*
 * Commands from the bar and from the keyboard meet in OnCommand: three of them toggle a flag, the
 * background commands leave their id in m_lastBackgroundCommand, and FALSE for other ids makes
 * OnCmdMsg pass them to CLayoutPaneView.
 */
#include "ui/layout/lyt_edit_view_seam.h"

#include "platform/mfc/cmd_target.h"
#include "ui/layout/layout_window.h"

IMPLEMENT_DYNAMIC(CLytEditView, CLayoutPaneView)

namespace {
constexpr UINT kCmdRulers = 32916, kCmdGrid = 32804, kCmdSnap = 32805, kCmdCommonBackground = 32791;
constexpr UINT kFirstBackground = 11000, kLastBackground = 11128;
}  // namespace

BOOL CLytEditView::OnCommand(UINT id) {
  switch (id) {
    case kCmdRulers: m_bRulersShown = !m_bRulersShown; return TRUE;
    case kCmdGrid: m_bGridShown = !m_bGridShown; return TRUE;
    case kCmdSnap: m_bSnapToGrid = !m_bSnapToGrid; return TRUE;
    default: break;
  }
  if (id == kCmdCommonBackground || (id >= kFirstBackground && id <= kLastBackground)) {
    m_lastBackgroundCommand = id;
    return TRUE;
  }
  return FALSE;
}

BOOL CLytEditView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // A set pHandlerInfo only asks for a handler, so nothing may be toggled then.
  if (nCode == CN_COMMAND && !pHandlerInfo && OnCommand(nID)) return TRUE;
  return CLayoutPaneView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CLytEditView::OnUpdateCommonBackground(CCmdUI* cmdUI) {
  if (cmdUI) cmdUI->Enable(m_bHasLayout);
}

// Deactivation leaves the window's bar mode as it is.
void CLytEditView::OnActivateView(BOOL activate) {
  if (!activate) return;
  if (CLayoutWindow* window = GetParentFrame()) window->SetBarMode(1);
}

#pragma once
// The layout editing view as the layout window and its editing bar see it until the editing view
// itself is built: a pane of the layout window with the zoom tool, the three layout window flags
// and the edited layout with its current background. The commands the bar passes on switch the
// flags and record the background chosen; it draws nothing.
#include <cstdint>

#include <QString>

#include "toolbox/pwml.h"
#include "ui/layout/layout_pane_view.h"

class CCmdUI;

inline constexpr UINT kLytEditViewCtrlId = 7378;

class CLytEditView : public CLayoutPaneView {
 public:
  DECLARE_DYNAMIC(CLytEditView)
  // 0 off, 1 on, 2 on with Ctrl held.
  int m_nZoomTool = 0;
  BOOL m_bRulersShown = FALSE;
  BOOL m_bGridShown = FALSE;
  BOOL m_bSnapToGrid = FALSE;
  // Whether a layout is edited, its current background (the item data of the background menu's
  // items) and that background's name.
  BOOL m_bHasLayout = FALSE;
  uintptr_t m_currentBackground = 0;
  QString m_backgroundName;
  // The background commands that reached the view, last first.
  UINT m_lastBackgroundCommand = 0;
  // The focus the bar hands back after a zoom change.
  QWidget* m_focusWidget = nullptr;
  // The view's zoom factor (1.0 is 100 per cent).
  double m_zoomFactor = 1.0;
  // The layout drawing the view was last asked to show.
  Handle m_shownLayout = nullptr;

  using CLayoutPaneView::OnCommand;
  // Commands 32916, 32804 and 32805 switch the rulers, grid and snapping; 32791 and 11000 to
  // 11128 apply a background. TRUE when the command is the view's.
  virtual BOOL OnCommand(UINT id);
  // The window's keys reach the same commands.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The update handler of 32791: enabled while a layout is edited.
  virtual void OnUpdateCommonBackground(CCmdUI* cmdUI);
  // Activated, the layout window shows its editing bar.
  void OnActivateView(BOOL activate) override;
  void ShowLayout(Handle windowRecord) { m_shownLayout = windowRecord; }
  // The new zoom first, in per cent.
  void SetZoom(int newPercent, int previousPercent) {
    (void)previousPercent;
    m_zoomFactor = newPercent / 100.0;
  }
  // The list redraws the thumbnail of the layout edited.
  void RefreshLayoutThumbnail() {}
};

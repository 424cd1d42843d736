/*
 * Hooks the MDI client window of a main frame so that a right click opens the bars menu and the
 * bar commands are handled here. SubclassWindow installs the window procedure, the Qt context menu
 * connection and an entry in a shared list that FromFrame searches; UnsubclassWindow takes all
 * three back. BarMenuState is the one place that judges a bar, and both the popup (ApplyBarStates)
 * and the command updates (OnUpdateBarItem) read it, so they agree. The OnView handlers find their
 * bar again on each call and show or hide it through a frame.
 */
#include "ui/controls/mdi_client_seam.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QMdiArea>
#include <QMenu>

#include "app/command_locks.h"
#include "app/pw_app.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/tool_bar.h"
#include "ui/format/palette_bar_seam.h"
#include "ui/layout/layout_seam.h"

IMPLEMENT_DYNAMIC(CPWMDIClient, CWnd)

namespace {

constexpr UINT kWmContextMenu = 0x007B;

// The list holds plain pointers it does not own. A client enters in SubclassWindow and leaves in
// UnsubclassWindow, which the destructor also runs, so no entry outlives its client.
std::vector<CPWMDIClient*>& Clients() {
  static std::vector<CPWMDIClient*> clients;
  return clients;
}

// Accepts null and a bar without a window; both count as not shown.
bool Shown(const CControlBar* bar) { return bar && bar->IsWindow() && bar->IsWindowVisible(); }

// The dock site of a bar, else the frame it was found in.
CFrameWnd* SiteOf(CControlBar* bar, CFrameWnd* frame) { return bar->m_pDockSite ? bar->m_pDockSite : frame; }

}  // namespace

CPWMDIClient::CPWMDIClient() = default;

// The window procedure and the Qt connection both capture this, so they have to go before the
// object does.
CPWMDIClient::~CPWMDIClient() { UnsubclassWindow(); }

BOOL CPWMDIClient::SubclassWindow(CMDIFrameWnd* frame) {
  // Gives back an earlier window first, so one client never holds two. A call that then fails
  // below leaves the client attached to nothing.
  UnsubclassWindow();
  if (!frame || !frame->m_hWndMDIClient || !pwmessages::IsWindow(frame->m_hWndMDIClient)) return FALSE;
  frame_ = frame;
  m_hWnd = frame->m_hWndMDIClient;
  // Own commands come first; what OnCommand does not take goes on to the previous procedure. The
  // coordinates are read as signed 16-bit values, so a low word of 0xFFFB gives x = -5 on a
  // monitor left of the primary one.
  oldProc_ = pwmessages::SetWindowProc(m_hWnd, [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_COMMAND && OnCommand(wParam, lParam)) return 0;
    if (message == kWmContextMenu) {
      ShowBarsContextMenu(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    }
    return oldProc_ ? oldProc_(hwnd, message, wParam, lParam) : pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  });
  Clients().push_back(this);
  area_ = frame->GetMdiArea();
  if (area_) {
    // This policy makes Qt emit the signal connected below instead of handling the right click
    // itself. The signal's position is relative to the area, hence the mapping to screen
    // coordinates.
    area_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(area_, &QWidget::customContextMenuRequested, area_,
                     [this](const QPoint& pos) { ShowBarsContextMenu(area_->mapToGlobal(pos)); });
  }
  return TRUE;
}

void CPWMDIClient::UnsubclassWindow() {
  // A null frame_ means nothing is hooked, so a second call, or the destructor after an explicit
  // call, does nothing.
  if (!frame_) return;
  if (area_) {
    // The connection has the area as its context, not this client, so it would survive the client
    // and call into it unless it is cut here.
    QObject::disconnect(area_, &QWidget::customContextMenuRequested, area_, nullptr);
    area_->setContextMenuPolicy(Qt::DefaultContextMenu);
  }
  // The window may already be gone by now; the old procedure is restored only while the handle is
  // still valid.
  if (pwmessages::IsWindow(m_hWnd)) pwmessages::SetWindowProc(m_hWnd, oldProc_);
  oldProc_ = nullptr;
  Clients().erase(std::remove(Clients().begin(), Clients().end(), this), Clients().end());
  area_ = nullptr;
  frame_ = nullptr;
  m_hWnd = 0;
}

CPWMDIClient* CPWMDIClient::FromFrame(const CFrameWnd* frame) {
  // The latest client of the frame is the one its window's messages reach first.
  for (auto it = Clients().rbegin(); it != Clients().rend(); ++it) {
    if ((*it)->frame_ == frame) return *it;
  }
  return nullptr;
}

CControlBar* CPWMDIClient::FrameBar(UINT id) const { return frame_ ? frame_->GetControlBar(id) : nullptr; }

// Asking for a state can have a side effect: the standard and chart cases may create the bar. The
// answers for a missing bar differ too: the menu bar, status bar and document manager report 0
// (enabled, unchecked), while the text and drawing bars report grey.
UINT CPWMDIClient::BarMenuState(UINT id) {
  CPWApp* app = GetPWApp();
  switch (id) {
    case kToggleMenuBar:
      return Shown(FrameBar(kMenuBarId)) ? kBarItemShown : 0;
    case kToggleStatusBar:
      return Shown(FrameBar(AFX_IDW_STATUS_BAR)) ? kBarItemShown : 0;
    case kToggleTextBar:
    case kToggleDrawingTools: {
      CControlBar* bar = FrameBar(id == kToggleTextBar ? kFontBarId : kPaletteBarId);
      if (!bar || !bar->IsWindow()) return kBarItemGrey;
      return Shown(bar) ? kBarItemShown : 0;
    }
    case kToggleStandardBar:
    case kToggleChartBar: {
      // Slot 0 is the standard bar and slot 1 the chart bar, the same numbers OnViewStandardBar
      // and OnViewChartBar use.
      const int slot = id == kToggleStandardBar ? 0 : 1;
      if (!app || !frame_) return kBarItemGrey;
      CFlatToolBar* bar = app->GetFloatingBar(slot);
      // A bar object whose window is gone is replaced as well. Creation needs a frame with a
      // window; without one, a missing bar ends up grey.
      if ((!bar || !bar->IsWindow()) && frame_->IsWindow()) bar = app->CreateFrameToolBar(frame_, slot, nullptr);
      if (!bar) return kBarItemGrey;
      return Shown(bar) ? kBarItemShown : 0;
    }
    case kToggleDocManager:
      return Shown(FrameBar(kNavigatorBarId)) ? kBarItemShown : 0;
    case kToggleLayoutBar:
      // Without a layout window there is no layout bar.
      return GetLayoutWindow() && GetLayoutWindow()->GetLayoutBar() ? 0 : kBarItemGrey;
    case kToggleDocumentBar:
    case kToggleDataWindow:
    case kToggleDataBar:
      // The child frames' bars and data windows are not made by these frames yet.
      return kBarItemGrey;
    default:
      return kBarItemGrey;
  }
}

void CPWMDIClient::ShowBarsContextMenu(QPoint screen) {
  // The loaded menu is a local that has to live until exec returns, since the popup shown belongs
  // to it.
  CMenu menu;
  if (!menu.LoadMenu(kBarsMenuResource)) return;
  CMenu* popup = menu.GetSubMenu(0);
  QMenu* qmenu = popup ? popup->GetQMenu() : nullptr;
  if (!qmenu) return;
  ApplyBarStates(qmenu);
  qmenu->exec(screen);
}

void CPWMDIClient::ApplyBarStates(QMenu* menu) {
  if (!menu) return;
  for (QAction* item : menu->actions()) {
    const UINT id = pwmfc::CommandId(item);
    // Separators and other items without a command id, and items that open a submenu, keep their
    // state.
    if (id == 0 || item->menu()) continue;
    const UINT state = BarMenuState(id);
    item->setEnabled(!(state & kBarItemGrey));
    item->setCheckable(true);
    item->setChecked(state & kBarItemShown);
  }
}

// The return value is the visibility before the call. A bar without a dock site is left as it is,
// yet its visibility is still reported.
BOOL CPWMDIClient::ToggleBar(CControlBar* bar) {
  if (!bar || !bar->IsWindow()) return FALSE;
  CFrameWnd* site = bar->m_pDockSite;
  const BOOL shown = bar->IsWindowVisible();
  if (!shown) {
    if (site) site->ShowControlBar(bar, TRUE, TRUE);
  } else if (bar->IsVisible()) {
    if (site) site->ShowControlBar(bar, FALSE, TRUE);
  }
  return shown;
}

void CPWMDIClient::ToggleTextBar(BOOL inPlace) {
  if (inPlace) return;
  ToggleBar(FrameBar(kFontBarId));
}

void CPWMDIClient::OnViewStandardBar() {
  if (CPWApp* app = GetPWApp()) ToggleBar(app->GetFloatingBar(0));
}

// Unlike ToggleBar, this falls back to the client's own frame when the bar has no dock site, and
// it hides the bar with the delay argument FALSE.
void CPWMDIClient::OnViewChartBar() {
  CPWApp* app = GetPWApp();
  CFlatToolBar* bar = app ? app->GetFloatingBar(1) : nullptr;
  if (!bar || !bar->IsWindow()) return;
  CFrameWnd* site = SiteOf(bar, frame_);
  if (!site) return;
  if (!bar->IsWindowVisible()) {
    site->ShowControlBar(bar, TRUE, TRUE);
  } else if (bar->IsVisible()) {
    site->ShowControlBar(bar, FALSE, FALSE);
  }
}

void CPWMDIClient::OnViewMenuBar() { ToggleBar(FrameBar(kMenuBarId)); }

void CPWMDIClient::OnViewStatusBar() { ToggleBar(FrameBar(AFX_IDW_STATUS_BAR)); }

void CPWMDIClient::OnViewTextBar() { ToggleTextBar(FALSE); }

void CPWMDIClient::OnViewDrawingTools() {
  CControlBar* bar = FrameBar(kPaletteBarId);
  if (!bar || !bar->IsWindow()) return;
  CFrameWnd* site = SiteOf(bar, frame_);
  // SiteOf cannot give null here: FrameBar finds a bar only when frame_ is set, and frame_ is the
  // fallback.
  site->ShowControlBar(bar, !bar->IsWindowVisible(), TRUE);
  if (bar->IsWindowVisible()) {
    SetToolsEnabled(TRUE);
    if (auto* palette = dynamic_cast<CPaletteBar*>(bar)) palette->SyncFloatingState(1);
  }
}

void CPWMDIClient::OnViewDocManager() {
  CPWApp* app = GetPWApp();
  if (app && app->IsRunEmbedded()) return;
  CControlBar* bar = FrameBar(kNavigatorBarId);
  if (!bar || !bar->IsWindow()) return;
  SiteOf(bar, frame_)->ShowControlBar(bar, !bar->IsWindowVisible(), TRUE);
}

void CPWMDIClient::OnViewNothing() {}

void CPWMDIClient::OnUpdateBarItem(CCmdUI* cmdUI) {
  const UINT state = BarMenuState(cmdUI->m_nID);
  cmdUI->Enable(!(state & kBarItemGrey));
  cmdUI->SetCheck(state & kBarItemShown ? 1 : 0);
}

const CommandMap* CPWMDIClient::GetCommandMap() const {
  // Built on the first call and shared by all clients; being static, it stays valid for as long as
  // callers keep the returned pointer.
  static const CommandMap map = [] {
    CommandMap m;
    m.OnCommand(kToggleStandardBar, &CPWMDIClient::OnViewStandardBar)
        .OnCommand(kToggleChartBar, &CPWMDIClient::OnViewChartBar)
        .OnCommand(kToggleMenuBar, &CPWMDIClient::OnViewMenuBar)
        .OnCommand(kToggleStatusBar, &CPWMDIClient::OnViewStatusBar)
        .OnCommand(kToggleTextBar, &CPWMDIClient::OnViewTextBar)
        .OnCommand(kToggleDrawingTools, &CPWMDIClient::OnViewDrawingTools)
        .OnCommand(kToggleDocManager, &CPWMDIClient::OnViewDocManager)
        // The child frame's bars, its data window and the layout bar do not exist yet.
        .OnCommand(kToggleDocumentBar, &CPWMDIClient::OnViewNothing)
        .OnCommand(kToggleDataBar, &CPWMDIClient::OnViewNothing)
        .OnCommand(kToggleDataWindow, &CPWMDIClient::OnViewNothing)
        .OnCommand(kToggleLayoutBar, &CPWMDIClient::OnViewNothing);
    // Repeats the ids bound above. A new toggle needs an entry in both places and a case in
    // BarMenuState, whose default answer is grey.
    for (UINT id : {kToggleStandardBar, kToggleChartBar, kToggleMenuBar, kToggleStatusBar, kToggleTextBar,
                    kToggleDrawingTools, kToggleDocManager, kToggleDocumentBar, kToggleDataBar,
                    kToggleDataWindow, kToggleLayoutBar}) {
      m.OnUpdate(id, &CPWMDIClient::OnUpdateBarItem);
    }
    return m;
  }();
  return &map;
}

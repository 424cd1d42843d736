/*
 * Takes over the messages of the main frame's MDI client window to show and hide the program's
 * bars. A WM_COMMAND goes through OnCommand to the handlers of the command map, and a right click
 * opens a popup of the same toggles. BarMenuState is the one place that decides whether an item is
 * grey or checked, both for that popup and for OnUpdateBarItem. Several toggles also keep the
 * kBarTempHide flag, which makes a bar count as hidden whatever its window says. SubclassWindow
 * must come first, since the bars are looked up through the frame it stores.
 */
#include "ui/controls/mdi_client.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QMdiArea>
#include <QMenu>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/pw_app.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/tool_bar.h"
#include "grid/data_wind.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/edit_layout_bar.h"
#include "ui/format/palette_bar.h"
#include "ui/layout/layout_window.h"

IMPLEMENT_DYNAMIC(CPWMDIClient, CWnd)

namespace {

constexpr UINT kWmContextMenu = 0x007B;

// Clients in the order they were subclassed. The pointers are not owned: SubclassWindow adds one
// and UnsubclassWindow takes it out, so a destroyed client does not stay in the list.
std::vector<CPWMDIClient*>& Clients() {
  static std::vector<CPWMDIClient*> clients;
  return clients;
}

bool Shown(const CControlBar* bar) { return bar && bar->IsWindow() && !IsBarHidden(bar); }

// The dock site of a bar, else the frame it was found in.
CFrameWnd* SiteOf(CControlBar* bar, CFrameWnd* frame) { return bar->m_pDockSite ? bar->m_pDockSite : frame; }

}  // namespace

BOOL IsBarHidden(const CControlBar* bar) {
  return !bar || (GetBarStateFlags(bar) & kBarTempHide) || !bar->IsWindowVisible();
}

CPWMDIClient::CPWMDIClient() = default;

CPWMDIClient::~CPWMDIClient() { UnsubclassWindow(); }

BOOL CPWMDIClient::SubclassWindow(CMDIFrameWnd* frame) {
  // A former frame is let go before the new one is checked, so after a FALSE result the client is
  // attached to nothing.
  UnsubclassWindow();
  if (!frame || !frame->m_hWndMDIClient || !pwmessages::IsWindow(frame->m_hWndMDIClient)) return FALSE;
  frame_ = frame;
  m_hWnd = frame->m_hWndMDIClient;
  // The procedure captures this and must therefore be taken off the window before the client dies,
  // which the destructor does. A command that OnCommand handles ends here; other messages go on to
  // the former procedure.
  oldProc_ = pwmessages::SetWindowProc(m_hWnd, [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_COMMAND && OnCommand(wParam, lParam)) return 0;
    if (message == kWmContextMenu) {
      // The two halves of lParam are signed screen coordinates, so a low word of 0xFFF6 is x =
      // -10, on a monitor left of the main one.
      ShowBarsContextMenu(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    }
    return oldProc_ ? oldProc_(hwnd, message, wParam, lParam) : pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  });
  Clients().push_back(this);
  area_ = frame->GetMdiArea();
  if (area_) {
    area_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right clicks that Qt sees come by this signal in the area's own coordinates and are mapped
    // to the screen. The area is also the receiver, which lets UnsubclassWindow cut the connection
    // by naming it.
    QObject::connect(area_, &QWidget::customContextMenuRequested, area_,
                     [this](const QPoint& pos) { ShowBarsContextMenu(area_->mapToGlobal(pos)); });
  }
  return TRUE;
}

void CPWMDIClient::UnsubclassWindow() {
  // frame_ is set only while subclassed, so repeated calls and the destructor after an explicit
  // call do nothing.
  if (!frame_) return;
  if (area_) {
    QObject::disconnect(area_, &QWidget::customContextMenuRequested, area_, nullptr);
    area_->setContextMenuPolicy(Qt::DefaultContextMenu);
  }
  // The window may have been destroyed before the client; then there is no procedure to put back.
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

CChildFrame* CPWMDIClient::ActiveChild() const {
  // Null also when the active child is a frame of another class.
  return frame_ ? dynamic_cast<CChildFrame*>(frame_->MDIGetActive()) : nullptr;
}

// Asking for the state can create the bar: if the application has none with a window at this
// index, it is made on the frame here. Only when that fails, or without an application or frame,
// is the item grey.
UINT CPWMDIClient::GetFloatingBarState(CFrameWnd* frame, int index) {
  CPWApp* app = GetPWApp();
  CFlatToolBar* bar = app ? app->GetFloatingBar(index) : nullptr;
  const bool frameIsWindow = frame && frame->IsWindow();
  if (app && (!bar || !bar->IsWindow()) && frameIsWindow) bar = app->CreateFrameToolBar(frame, index, nullptr);
  if (!bar || !frame) return kBarItemGrey;
  return IsBarHidden(bar) ? 0 : kBarItemShown;
}

// Answers 0 for an enabled item without a check, kBarItemShown for a checked one and kBarItemGrey
// for one that cannot be used. An id without a case comes out grey.
UINT CPWMDIClient::BarMenuState(UINT id) {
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
      // Nothing is active in place here; the in-place frame would grey it.
      return GetFloatingBarState(frame_, 0);
    case kToggleChartBar:
      return GetFloatingBarState(frame_, 1);
    case kToggleDocManager:
      return Shown(FrameBar(kNavigatorBarId)) ? kBarItemShown : 0;
    case kToggleLayoutBar: {
      CLayoutWindow* layout = GetLayoutWindow();
      CControlBar* bar = layout ? layout->GetLayoutBar() : nullptr;
      if (!bar) return kBarItemGrey;
      // While the layout window is not on view its bar cannot be toggled, whatever the bar's own
      // state.
      if (!IsLayoutWindowVisible()) return kBarItemGrey;
      return Shown(bar) ? kBarItemShown : 0;
    }
    case kToggleDocumentBar: {
      CChildFrame* child = ActiveChild();
      if (!child) return kBarItemGrey;
      return Shown(child->GetCurrentToolBar()) ? kBarItemShown : 0;
    }
    case kToggleDataWindow: {
      CChildFrame* child = ActiveChild();
      if (!child) return kBarItemGrey;
      // Checked while the frame's data window is there to see.
      return child->GetDataWindow() && child->IsDataShown() ? kBarItemShown : 0;
    }
    case kToggleDataBar: {
      CChildFrame* child = ActiveChild();
      DataWind* data = child ? child->GetDataWindow() : nullptr;
      // GetToolBar gives a reference, so the data window has to be tested first.
      if (!data || !data->GetToolBar().IsWindow()) return kBarItemGrey;
      return data->GetToolBar().IsVisible() ? kBarItemShown : 0;
    }
    default:
      return kBarItemGrey;
  }
}

void CPWMDIClient::ShowBarsContextMenu(QPoint screen) {
  CMenu menu;
  if (!menu.LoadMenu(kBarsMenuResource)) return;
  // The resource's top level only holds the popup; its first submenu is what is shown.
  CMenu* popup = menu.GetSubMenu(0);
  QMenu* qmenu = popup ? popup->GetQMenu() : nullptr;
  if (!qmenu) return;
  // The states are worked out anew at each opening and must be set before exec, which returns only
  // after the menu has closed.
  ApplyBarStates(qmenu);
  qmenu->exec(screen);
}

void CPWMDIClient::ApplyBarStates(QMenu* menu) {
  if (!menu) return;
  for (QAction* item : menu->actions()) {
    const UINT id = pwmfc::CommandId(item);
    // Entries without a command and those that open a submenu keep the state they were loaded
    // with.
    if (id == 0 || item->menu()) continue;
    const UINT state = BarMenuState(id);
    item->setEnabled(!(state & kBarItemGrey));
    // An action shows its check only when checkable, so this comes before setChecked.
    item->setCheckable(true);
    item->setChecked(state & kBarItemShown);
  }
}

// Flips a bar and returns whether it was shown before the call. A bar with kBarTempHide set counts
// as hidden: the flag is cleared, the dock site shows the bar and the result is FALSE. A shown bar
// gets the flag and is hidden, with TRUE as the result. The other state bits stay as they are.
BOOL CPWMDIClient::ToggleBar(CControlBar* bar) {
  if (!bar || !bar->IsWindow()) return FALSE;
  CFrameWnd* site = bar->m_pDockSite;
  const BOOL shown = IsBarHidden(bar) ? FALSE : TRUE;
  if (!shown) {
    SetBarStateFlags(bar, GetBarStateFlags(bar) & ~kBarTempHide);
    // A bar without a dock site only has its flag changed.
    if (site) site->ShowControlBar(bar, TRUE, TRUE);
  } else if (bar->IsVisible()) {
    SetBarStateFlags(bar, GetBarStateFlags(bar) | kBarTempHide);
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

void CPWMDIClient::OnViewChartBar() {
  CPWApp* app = GetPWApp();
  CFlatToolBar* bar = app ? app->GetFloatingBar(1) : nullptr;
  if (!bar || !bar->IsWindow()) return;
  // Unlike ToggleBar, a bar without a dock site is handed to the main frame, and with neither the
  // flags stay untouched.
  CFrameWnd* site = SiteOf(bar, frame_);
  if (!site) return;
  if (IsBarHidden(bar)) {
    SetBarStateFlags(bar, GetBarStateFlags(bar) & ~kBarTempHide);
    site->ShowControlBar(bar, TRUE, TRUE);
  } else if (bar->IsVisible()) {
    SetBarStateFlags(bar, GetBarStateFlags(bar) | kBarTempHide);
    site->ShowControlBar(bar, FALSE, FALSE);
  }
}

void CPWMDIClient::OnViewMenuBar() { ToggleBar(FrameBar(kMenuBarId)); }

void CPWMDIClient::OnViewStatusBar() { ToggleBar(FrameBar(AFX_IDW_STATUS_BAR)); }

void CPWMDIClient::OnViewTextBar() { ToggleTextBar(FALSE); }

void CPWMDIClient::OnViewDrawingTools() {
  CControlBar* bar = FrameBar(kPaletteBarId);
  if (!bar || !bar->IsWindow()) return;
  // FrameBar finds a bar only while frame_ is set, so the site cannot be null here.
  CFrameWnd* site = SiteOf(bar, frame_);
  // This toggle goes by the window's visibility alone and leaves kBarTempHide as it is.
  site->ShowControlBar(bar, !bar->IsWindowVisible(), TRUE);
  // Asked again after the change, so the tools are enabled only when the palette has really come
  // up.
  if (bar->IsWindowVisible()) {
    SetToolsEnabled(TRUE);
    if (auto* palette = dynamic_cast<CPaletteBar*>(bar)) palette->SyncFloatingState(1);
  }
}

void CPWMDIClient::OnViewDocManager() {
  CPWApp* app = GetPWApp();
  // In an embedded run the command does nothing.
  if (app && app->IsRunEmbedded()) return;
  CControlBar* bar = FrameBar(kNavigatorBarId);
  if (!bar || !bar->IsWindow()) return;
  SiteOf(bar, frame_)->ShowControlBar(bar, !bar->IsWindowVisible(), TRUE);
}

void CPWMDIClient::OnViewDocumentBar() {
  CChildFrame* child = ActiveChild();
  CControlBar* bar = child ? child->GetCurrentToolBar() : nullptr;
  CPWApp* app = GetPWApp();
  if (!bar || !bar->IsWindow() || !app) return;
  // Toggled as ToggleBar does, through the application so that the view keeps its place.
  if (IsBarHidden(bar)) {
    SetBarStateFlags(bar, GetBarStateFlags(bar) & ~kBarTempHide);
    app->ShowFrameBar(child, bar, TRUE, TRUE);
  } else if (bar->IsVisible()) {
    SetBarStateFlags(bar, GetBarStateFlags(bar) | kBarTempHide);
    app->ShowFrameBar(child, bar, FALSE, TRUE);
  }
}

void CPWMDIClient::OnViewDataBar() {
  CChildFrame* child = ActiveChild();
  DataWind* data = child ? child->GetDataWindow() : nullptr;
  if (!data || !data->GetToolBar().IsWindow()) return;
  CEditToolBar& bar = data->GetToolBar();
  QWidget* window = data->GetWidget();
  // Painting is held back while the bar appears or goes, so the window does not show the step in
  // between.
  if (window) window->setUpdatesEnabled(false);
  bar.Show(!bar.IsVisible());
  if (window) window->setUpdatesEnabled(true);
  // Comes after the change, so that the grid is laid out with the bar's new state.
  data->LayoutGrid();
}

void CPWMDIClient::OnViewDataWindow() {
  if (CChildFrame* child = ActiveChild()) child->OnToggleDataWindow();
}

void CPWMDIClient::OnViewLayoutBar() {
  CLayoutWindow* layout = GetLayoutWindow();
  CControlBar* bar = layout ? layout->GetLayoutBar() : nullptr;
  if (!bar || !bar->IsWindow()) return;
  CFrameWnd* site = bar->m_pDockSite;
  // Decided once, before the change, and used for both ways of showing.
  const BOOL show = IsBarHidden(bar) ? TRUE : FALSE;
  if (site) {
    site->ShowControlBar(bar, show, FALSE);
  } else if (QWidget* widget = bar->GetWidget()) {
    widget->setVisible(show != FALSE);
  }
}

void CPWMDIClient::OnUpdateBarItem(CCmdUI* cmdUI) {
  // The command's own id picks the state, so one update handler serves every toggle.
  const UINT state = BarMenuState(cmdUI->m_nID);
  cmdUI->Enable(!(state & kBarItemGrey));
  cmdUI->SetCheck(state & kBarItemShown ? 1 : 0);
}

const CommandMap* CPWMDIClient::GetCommandMap() const {
  // Built at the first call and then shared by all clients; the entries name member functions, not
  // objects.
  static const CommandMap map = [] {
    CommandMap m;
    m.OnCommand(kToggleStandardBar, &CPWMDIClient::OnViewStandardBar)
        .OnCommand(kToggleChartBar, &CPWMDIClient::OnViewChartBar)
        .OnCommand(kToggleMenuBar, &CPWMDIClient::OnViewMenuBar)
        .OnCommand(kToggleStatusBar, &CPWMDIClient::OnViewStatusBar)
        .OnCommand(kToggleTextBar, &CPWMDIClient::OnViewTextBar)
        .OnCommand(kToggleDrawingTools, &CPWMDIClient::OnViewDrawingTools)
        .OnCommand(kToggleDocManager, &CPWMDIClient::OnViewDocManager)
        .OnCommand(kToggleDocumentBar, &CPWMDIClient::OnViewDocumentBar)
        .OnCommand(kToggleDataBar, &CPWMDIClient::OnViewDataBar)
        .OnCommand(kToggleDataWindow, &CPWMDIClient::OnViewDataWindow)
        .OnCommand(kToggleLayoutBar, &CPWMDIClient::OnViewLayoutBar);
    // A new toggle needs its id in this list as well as a handler above and a case in
    // BarMenuState, without which it would stay grey.
    for (UINT id : {kToggleStandardBar, kToggleChartBar, kToggleMenuBar, kToggleStatusBar, kToggleTextBar,
                    kToggleDrawingTools, kToggleDocManager, kToggleDocumentBar, kToggleDataBar,
                    kToggleDataWindow, kToggleLayoutBar}) {
      m.OnUpdate(id, &CPWMDIClient::OnUpdateBarItem);
    }
    return m;
  }();
  return &map;
}

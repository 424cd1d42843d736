/*
 * Routes commands through plain and MDI frames, and gives a top-level frame two windows that live
 * together: a QMainWindow for the screen and a native window of the registry for messages. Qt's
 * close and resize events are sent on to the native window, whose procedure ends in the virtual
 * WindowProc; WM_COMMAND goes from there to OnCmdMsg. Docking, layout saving and destruction share
 * one list of bars, held as plain pointers like the MDI children, so the destructors here clear
 * the pointers that lead back to them. CreateFrameWindow must come before docking or restoring a
 * layout, which do nothing without the QMainWindow.
 */
#include "platform/mfc/frame_wnd.h"

#include <algorithm>

#include <QCloseEvent>
#include <QResizeEvent>
#include <QLayout>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QSignalBlocker>

#include "platform/messages/window.h"
#include "platform/mfc/document.h"
#include "platform/mfc/menu.h"
#include "platform/profile/profile.h"
#include "platform/mfc/win_app.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)

namespace {

// Only notes whether an update handler disabled the command.
class TestCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(const QString&) override {}
  BOOL enabled = TRUE;
};

}  // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only the low word of wParam is the id; the high word carries a notification code. 0x0001E101
  // gives the id 0xE101.
  const UINT id = UINT(wParam & 0xFFFF);
  // A command from a menu, a key or a bar may have been disabled since its item was last
  // updated (the command locks, say): it is dropped.
  if (lParam == 0) {
    // The test starts as enabled, so a command without an update handler, or whose handler never
    // calls Enable, goes through.
    TestCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // TRUE reports the dropped command as handled.
    if (!state.enabled) return TRUE;
  }
  return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A child frame leaves the application to its main frame, which asks it after itself.
  if (GetParentFrame()) return FALSE;
  // Only a frame without a parent frame gets here, so the application is not asked twice when a
  // child frame passes a command back to its main frame. A child whose main frame is gone does ask
  // the application itself.
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CMDIFrameWnd::~CMDIFrameWnd() {
  // While this is still an MDI frame: its client's window goes with the frame's.
  CFrameWnd::DestroyWindow();
  // The children are not owned. One that outlives this frame finds null in its destructor and
  // skips RemoveChild, which would otherwise work on a destroyed frame.
  for (CMDIChildWnd* child : m_children) child->m_pMDIFrame = nullptr;
}

// A frame that is not in the list is ignored and the active child stays as it was. Null is
// accepted and leaves no active child, so commands then start at the main frame.
void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  if (!child || std::find(m_children.begin(), m_children.end(), child) != m_children.end())
    m_pActiveChild = child;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  return m_pActiveChild ? static_cast<CFrameWnd*>(m_pActiveChild) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pActiveChild && m_pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Joining does not activate the child: it gets no commands from the main frame until MDIActivate
// names it or RemoveChild falls back to it.
void CMDIFrameWnd::AddChild(CMDIChildWnd* child) { m_children.push_back(child); }

// The successor is the child that joined last, not the one used last: with A, B and C in the list
// and A active, removing A makes C active. Removing an inactive child leaves the active one alone.
void CMDIFrameWnd::RemoveChild(CMDIChildWnd* child) {
  m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
  if (m_pActiveChild == child) m_pActiveChild = m_children.empty() ? nullptr : m_children.back();
}

CMDIChildWnd::CMDIChildWnd(CMDIFrameWnd* mdiFrame) : m_pMDIFrame(mdiFrame) {
  if (m_pMDIFrame) m_pMDIFrame->AddChild(this);
}

CMDIChildWnd::~CMDIChildWnd() {
  if (m_pMDIFrame) m_pMDIFrame->RemoveChild(this);
}

// ---- Top-level frame windows and their bars ----

namespace {

// Closing the window asks the frame, as WM_CLOSE does; a new size reaches it as WM_SIZE.
class FrameMainWindow : public QMainWindow {
 public:
  explicit FrameMainWindow(CFrameWnd* frame) : frame_(frame) {}
  // Called before the window is deleted or left for later deletion, because Qt may still deliver
  // events to it when the frame is no longer there to take them.
  void Forget() { frame_ = nullptr; }
  // True while closeEvent is sending WM_CLOSE; CFrameWnd::DestroyWindow reads it to choose between
  // delete and deleteLater.
  bool closing = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Qt must not close the window by itself. The answer to WM_CLOSE decides, so a WindowProc
    // override that does not destroy the frame keeps the window open.
    event->ignore();
    if (!frame_ || !frame_->m_hWnd) return;
    closing = true;
    pwmessages::SendMessage(frame_->m_hWnd, WM_CLOSE, 0, 0);
    // Writing the member is still valid after WM_CLOSE has destroyed the frame's window, since
    // deleteLater keeps this object until the event is over.
    closing = false;
  }
  // A right click no window below took ends at the frame, as the system's default handling of
  // a frame ends it: no menu of the bars and docks made from their titles.
  void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
  void resizeEvent(QResizeEvent* event) override {
    QMainWindow::resizeEvent(event);
    if (!frame_ || !frame_->m_hWnd) return;
    // Minimized is tested first because a Qt window can be minimized and maximized at once; such a
    // window reports SIZE_MINIMIZED.
    const WPARAM type = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    // The width goes into the low word and the height into the high word: 800 by 600 is sent as
    // 0x02580320.
    pwmessages::SendMessage(frame_->m_hWnd, WM_SIZE, type, MAKELPARAM(width(), height()));
  }

 private:
  CFrameWnd* frame_;
};

// The order top, left, right, bottom is shared with kDockBarStyles and m_dockBarStyles, so all
// three must change together. Any other id, 0 included, gives -1, which callers must test before
// indexing.
int DockBarIndex(UINT dockBarId) {
  switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP: return 0;
    case AFX_IDW_DOCKBAR_LEFT: return 1;
    case AFX_IDW_DOCKBAR_RIGHT: return 2;
    case AFX_IDW_DOCKBAR_BOTTOM: return 3;
    default: return -1;
  }
}

// The dock bars' own styles: the side, with the border facing the client area.
constexpr DWORD kDockBarStyles[4] = {CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                                     CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
                                     CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT,
                                     CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP};
constexpr UINT kDockBarIds[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT,
                                 AFX_IDW_DOCKBAR_BOTTOM};

}  // namespace

// Defined here because the header only declares QMainWindow, and deleting an incomplete type would
// not run its destructor properly.
void CFrameWnd::MainWindowDeleter::operator()(QMainWindow* window) const { delete window; }

CFrameWnd::~CFrameWnd() {
  // Bars are not owned and may outlive the frame, so the way back to it is cut before its windows
  // go. A bar that has since moved to another dock site keeps that one.
  for (CControlBar* bar : m_listControlBars)
    if (bar->m_pDockSite == this) bar->m_pDockSite = nullptr;
  m_listControlBars.clear();
  // Does nothing when the window is already gone, as after the destructor of an MDI frame.
  CFrameWnd::DestroyWindow();
}

QMainWindow* CFrameWnd::GetMainWindow() const { return m_pMainWindow.get(); }

BOOL CFrameWnd::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

BOOL CFrameWnd::CreateFrameWindow(const QString& title, DWORD style, const RECT* rect) {
  if (m_hWnd || m_pMainWindow) return FALSE;
  m_pMainWindow.reset(new FrameMainWindow(this));
  m_pMainWindow->setWindowTitle(title);
  if (rect)
    m_pMainWindow->setGeometry(rect->left, rect->top, rect->right - rect->left,
                               rect->bottom - rect->top);
  pwmessages::WindowSpec spec;
  spec.title = title;
  // The native window is made without WS_VISIBLE; the flag is honoured at the end by showing the
  // QMainWindow, once creation has succeeded and OnCreate has run.
  spec.style = style & ~WS_VISIBLE;
  spec.x = m_pMainWindow->x();
  spec.y = m_pMainWindow->y();
  spec.width = m_pMainWindow->width();
  spec.height = m_pMainWindow->height();
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Messages arrive before CreateNativeWindow returns. Without taking the handle from the first
    // one, WindowProc and OnCreate would run with m_hWnd still 0.
    if (!m_hWnd) m_hWnd = hwnd;
    if (hwnd != m_hWnd) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    return WindowProc(message, wParam, lParam);
  };
  const HWND hwnd = pwmessages::CreateNativeWindow(spec);
  if (!hwnd) {
    // The procedure may have stored the handle of the failed window. Both members are reset so
    // that CreateFrameWindow can be tried again.
    m_hWnd = 0;
    static_cast<FrameMainWindow*>(m_pMainWindow.get())->Forget();
    m_pMainWindow.reset();
    return FALSE;
  }
  m_hWnd = hwnd;
  if (style & WS_VISIBLE) m_pMainWindow->show();
  return TRUE;
}

BOOL CFrameWnd::DestroyWindow() {
  // Taken first, because the steps below clear the handle. A second call finds neither window and
  // returns FALSE.
  const bool had = IsWindow();
  // The native window goes first, so that OnDestroy still finds the QMainWindow and can, for
  // example, call SaveBarState.
  if (m_hWnd) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  if (m_pMainWindow) {
    // release empties the member before the deletion, so GetMainWindow already answers null to
    // code that runs while the window is being destroyed.
    auto* window = static_cast<FrameMainWindow*>(m_pMainWindow.release());
    window->Forget();
    // Never deleted from inside its own close event.
    if (window->closing) window->deleteLater();
    else delete window;
  }
  return had ? TRUE : FALSE;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // An answer of -1 from OnCreate makes the creation fail.
      return OnCreate();
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_NCDESTROY: {
      // The handle is cleared before the default handling, which still needs its value, hence the
      // copy.
      const HWND hwnd = m_hWnd;
      m_hWnd = 0;
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    }
    default:
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}

QPoint CFrameWnd::ClientOrigin() const {
  if (!m_pMainWindow) return QPoint(0, 0);
  QWidget* menu = m_pMainWindow->menuWidget();
  if (!menu || menu->isHidden()) return QPoint(0, 0);
  // A control bar can serve as the menu widget; it then belongs to the client area and does not
  // move the origin.
  for (CControlBar* bar : m_listControlBars)
    if (bar->GetWidget() == menu) return QPoint(0, 0);
  // QRect::bottom is the last row inside: a menu at 0 that is 22 high has bottom 21, so the client
  // area starts at 22.
  return QPoint(0, menu->geometry().bottom() + 1);
}

void CFrameWnd::GetClientRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!m_pMainWindow) return;
  // A window 600 high under a menu of 22 has a client height of 578; the height stops at 0 when
  // the window is shorter than its menu.
  const QPoint origin = ClientOrigin();
  *rect = RECT{0, 0, m_pMainWindow->width(), std::max(0, m_pMainWindow->height() - origin.y())};
}

void CFrameWnd::GetWindowRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!m_pMainWindow) return;
  // The frame geometry includes title bar and borders. RECT edges are exclusive while QRect::right
  // is not: left 100 and width 800 give right 900, where QRect::right would say 899.
  const QRect g = m_pMainWindow->frameGeometry();
  *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CFrameWnd::SetWindowText(const QString& title) {
  if (m_pMainWindow) m_pMainWindow->setWindowTitle(title);
  if (m_hWnd) pwmessages::SetWindowText(m_hWnd, title);
}

QString CFrameWnd::GetWindowText() const {
  return m_pMainWindow ? m_pMainWindow->windowTitle() : QString();
}

void CFrameWnd::ShowWindow(int command) {
  if (!m_pMainWindow) return;
  switch (command) {
    case SW_HIDE: m_pMainWindow->hide(); break;
    case SW_SHOWMINIMIZED: m_pMainWindow->showMinimized(); break;
    case SW_SHOWMAXIMIZED: m_pMainWindow->showMaximized(); break;
    default: m_pMainWindow->show(); break;
  }
  if (m_hWnd) pwmessages::ShowWindow(m_hWnd, command);
}

void CFrameWnd::EnableDocking(DWORD align) {
  m_dwDockSides |= align & CBRS_ALIGN_ANY;
  // Only the alignment bits are compared, not the borders. A dock bar that exists keeps its style,
  // so enabling a side again does not undo SetDockBarStyle.
  for (int i = 0; i < 4; ++i)
    if ((align & kDockBarStyles[i] & CBRS_ALIGN_ANY) && m_dockBarStyles[i] == 0)
      m_dockBarStyles[i] = kDockBarStyles[i];
  if (m_pMainWindow)
    m_pMainWindow->setDockOptions(m_pMainWindow->dockOptions() | QMainWindow::AllowNestedDocks);
}

BOOL CFrameWnd::HasDockBar(UINT dockBarId) const {
  const int i = DockBarIndex(dockBarId);
  return i >= 0 && m_dockBarStyles[i] != 0;
}

DWORD CFrameWnd::GetDockBarStyle(UINT dockBarId) const {
  const int i = DockBarIndex(dockBarId);
  return i >= 0 ? m_dockBarStyles[i] : 0;
}

void CFrameWnd::SetDockBarStyle(UINT dockBarId, DWORD style) {
  const int i = DockBarIndex(dockBarId);
  // The side's own alignment is always put back. This also keeps the entry nonzero, which is how
  // HasDockBar knows that the dock bar exists.
  if (i >= 0 && m_dockBarStyles[i] != 0) m_dockBarStyles[i] = style | (kDockBarStyles[i] & CBRS_ALIGN_ANY);
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT* rect) {
  if (!bar || !bar->GetWidget() || !m_pMainWindow) return;
  if (DockBarIndex(dockBarId) < 0) {
    // The first side both allow, in the class library's order.
    const DWORD allowed = bar->GetDockingStyle() & (m_dwDockSides ? m_dwDockSides : CBRS_ALIGN_ANY);
    // A frame without enabled sides counts as allowing all of them, and a bar with no side in
    // common goes to the top. A bar for left or right in a frame enabled for top and left docks
    // left.
    dockBarId = DockBarIdOfAlign(allowed ? allowed : CBRS_ALIGN_TOP);
  }
  AddControlBar(bar);
  bar->m_pDockSite = this;
  // The layout must be current before the bar is placed, since rect is compared with where the
  // docked bars stand.
  RecalcLayout();
  bar->PlaceInFrame(m_pMainWindow.get(), dockBarId, rect);
  bar->dockBarId_ = dockBarId;
  // A docked bar's alignment is its dock bar's side.
  bar->SetBarStyle((bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) |
                   AlignOfDockBarId(dockBarId));
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, POINT point, DWORD align) {
  if (!bar || !bar->GetWidget() || !m_pMainWindow) return;
  AddControlBar(bar);
  bar->m_pDockSite = this;
  bar->FloatInFrame(m_pMainWindow.get(), point, align);
  // 0 stands for no dock bar. The style keeps align as the bar's orientation and adds
  // CBRS_FLOATING, which DockControlBar takes off again.
  bar->dockBarId_ = 0;
  bar->SetBarStyle((bar->GetBarStyle() & ~CBRS_ALIGN_ANY) | (align & CBRS_ALIGN_ANY) | CBRS_FLOATING);
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
  (void)delay;  // Qt lays the frame out when it next paints; there is nothing to defer
  if (!bar || !bar->GetWidget()) return;
  bar->GetWidget()->setVisible(show != FALSE);
  RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_pMainWindow) return;
  if (QLayout* layout = m_pMainWindow->layout()) {
    // activate does nothing for a layout that Qt holds to be current, so it is invalidated first;
    // activate then places everything at once instead of in a later event.
    layout->invalidate();
    layout->activate();
  }
}

// A bar already in the list keeps its place, so docking or floating it again changes no order.
void CFrameWnd::AddControlBar(CControlBar* bar) {
  if (bar && std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) ==
                 m_listControlBars.end())
    m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
  if (!bar) return;
  ForgetControlBar(bar);
  if (m_pMainWindow && bar->GetWidget()) bar->RemoveFromFrame(m_pMainWindow.get());
  bar->dockBarId_ = 0;
}

// Only compares the pointer and never uses the bar, so it also suits a bar that is being
// destroyed. An unknown bar changes nothing.
void CFrameWnd::ForgetControlBar(CControlBar* bar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), bar),
                          m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  for (CControlBar* bar : m_listControlBars)
    if (bar->GetDlgCtrlID() == id) return bar;
  return nullptr;
}

void CFrameWnd::SaveBarState(const QString& profileName) const {
  if (!m_pMainWindow || profileName.isEmpty()) return;
  // Qt identifies bars and docks in the state by their object names, which must therefore be the
  // same when it is loaded. The name "Main" uses the section "Main-Summary".
  pwprofile::WriteProfileBinary(profileName + QStringLiteral("-Summary"), QStringLiteral("State"),
                                m_pMainWindow->saveState());
}

BOOL CFrameWnd::LoadBarState(const QString& profileName) {
  if (!m_pMainWindow || profileName.isEmpty()) return FALSE;
  QByteArray state;
  if (!pwprofile::GetProfileBinary(profileName + QStringLiteral("-Summary"), QStringLiteral("State"),
                                   &state) ||
      state.isEmpty())
    return FALSE;
  // The bars must exist by now: restoreState cannot place one that is created later.
  const bool ok = m_pMainWindow->restoreState(state);
  RecalcLayout();
  return ok ? TRUE : FALSE;
}

// The pointer leads into the vector and is good only until an entry is added or the list is
// cleared.
CDockState::BarInfo* CDockState::FindBar(UINT id) {
  for (BarInfo& info : m_arrBarInfo)
    if (info.id == id) return &info;
  return nullptr;
}

void CDockState::SetBarVisible(UINT id, BOOL visible) {
  if (BarInfo* info = FindBar(id))
    info->visible = visible;
  else
    m_arrBarInfo.push_back(BarInfo{id, visible});
}

QByteArray CDockState::Save() const {
  QMainWindow* window = m_pFrame ? m_pFrame->GetMainWindow() : nullptr;
  // Without a frame window the bytes kept by Load are returned as they are; entries set since are
  // not worked in, and SetDockState applies them afterwards.
  if (!window) return m_bytes;
  // Qt stores a bar as shown unless it is hidden outright; the bars whose entry differs are
  // switched for the taking and put back before anything can paint.
  std::vector<std::pair<QWidget*, bool>> switched;
  for (const BarInfo& info : m_arrBarInfo) {
    CControlBar* bar = m_pFrame->GetControlBar(info.id);
    QWidget* widget = bar ? bar->GetWidget() : nullptr;
    // isHidden is asked rather than isVisible, because a bar in a main window not yet shown is not
    // visible though nobody hid it.
    if (!widget || widget->isHidden() == !info.visible) continue;
    switched.emplace_back(widget, !widget->isHidden());
    // Keeps slots that listen to the bar's visibility from reacting to a switch that lasts only
    // for the snapshot.
    const QSignalBlocker quiet(widget);
    widget->setVisible(info.visible != FALSE);
  }
  QByteArray bytes = window->saveState();
  for (const auto& [widget, shown] : switched) {
    const QSignalBlocker quiet(widget);
    widget->setVisible(shown);
  }
  return bytes;
}

void CDockState::Load(const QByteArray& bytes) {
  m_arrBarInfo.clear();
  // Dropping the frame is what makes Save return these bytes instead of taking a new state.
  m_pFrame = nullptr;
  m_bytes = bytes;
}

void CFrameWnd::GetDockState(CDockState& state) const {
  state.m_arrBarInfo.clear();
  state.m_bytes.clear();
  // No state is taken here: Save reads the places from the frame when it is called, so the frame
  // must still exist then. Only the visibility is recorded now.
  state.m_pFrame = this;
  for (const CControlBar* bar : m_listControlBars)
    state.m_arrBarInfo.push_back(CDockState::BarInfo{bar->GetDlgCtrlID(), bar->IsVisible()});
}

BOOL CFrameWnd::SetDockState(const CDockState& state) {
  if (!m_pMainWindow) return FALSE;
  const QByteArray bytes = state.Save();
  if (bytes.isEmpty() || !m_pMainWindow->restoreState(bytes)) return FALSE;
  // Done after restoreState, so an entry wins over the visibility in the bytes. Entries for ids
  // this frame does not have are skipped, and bars without an entry stay as restored.
  for (const CDockState::BarInfo& info : state.m_arrBarInfo)
    if (CControlBar* bar = GetControlBar(info.id)) ShowControlBar(bar, info.visible, FALSE);
  RecalcLayout();
  return TRUE;
}

HMENU CFrameWnd::SetMenuHandle(HMENU menu) {
  const HMENU previous = m_hMenu;
  m_hMenu = menu;
  return previous;
}

LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The client is made before the base class runs OnCreate, so OnCreate can already use GetMdiArea
  // and m_hWndMDIClient.
  if (message == WM_CREATE && m_pMainWindow) {
    auto* area = new QMdiArea;
    // The QMainWindow takes ownership of the area and deletes it with itself.
    m_pMainWindow->setCentralWidget(area);
    pwmessages::WindowSpec spec;
    spec.className = QStringLiteral("MDIClient");
    spec.style = WS_CHILD | WS_VISIBLE;
    spec.parent = m_hWnd;
    spec.proc = [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == WM_NCDESTROY && hwnd == m_hWndMDIClient) m_hWndMDIClient = 0;
      return pwmessages::DefWindowProc(hwnd, msg, w, l);
    };
    m_hWndMDIClient = pwmessages::CreateNativeWindow(spec);
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

QMdiArea* CMDIFrameWnd::GetMdiArea() const {
  // Null also when the central widget has been replaced by one that is no QMdiArea.
  return m_pMainWindow ? qobject_cast<QMdiArea*>(m_pMainWindow->centralWidget()) : nullptr;
}

// Arrange, cascade, tile horizontally and tile vertically.
constexpr UINT kFirstWindowCommand = 57649;
constexpr UINT kLastWindowCommand = 57652;

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar) {
  CMenu* bar = CMenu::FromHandle(menuBar);
  if (!bar) return 0;
  const int count = bar->GetMenuItemCount();
  // The last popups first, where the window menu usually is.
  for (int pos = count - 1; pos >= 0; --pos) {
    // Looks one level deep only: entries without a submenu are passed over, and popups inside a
    // popup are not searched.
    CMenu* popup = bar->GetSubMenu(pos);
    if (!popup) continue;
    const int items = popup->GetMenuItemCount();
    for (int i = 0; i < items; ++i) {
      const UINT id = popup->GetMenuItemID(i);
      // One id in the range is enough, so a popup that holds just 57650 is taken.
      if (id >= kFirstWindowCommand && id <= kLastWindowCommand) return popup->m_hMenu;
    }
  }
  return 0;
}

#include "platform/mfc/frame_wnd.h"

#include <algorithm>

#include "platform/mfc/document.h"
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
  const UINT id = UINT(wParam & 0xFFFF);
  // A command from a menu, a key or a bar may have been disabled since its item was last
  // updated (the command locks, say): it is dropped.
  if (lParam == 0) {
    TestCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.enabled) return TRUE;
  }
  return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A child frame leaves the application to its main frame, which asks it after itself.
  if (GetParentFrame()) return FALSE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CMDIFrameWnd::~CMDIFrameWnd() {
  for (CMDIChildWnd* child : m_children) child->m_pMDIFrame = nullptr;
}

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

void CMDIFrameWnd::AddChild(CMDIChildWnd* child) { m_children.push_back(child); }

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

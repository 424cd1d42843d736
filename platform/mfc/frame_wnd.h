#pragma once
// The class library's frames as the command route of a multiple-document program needs them: a
// command goes to the active child frame, which offers it to its active view (and so the view's
// document) and then to itself; then to the main frame and last to the application. The shell's
// real frames derive from these and keep the route.
#include <vector>

#include "platform/mfc/wnd.h"

class CView;
class CMDIChildWnd;

class CFrameWnd : public CWnd {
 public:
  DECLARE_DYNAMIC(CFrameWnd)

  CView* GetActiveView() const { return m_pViewActive; }
  virtual void SetActiveView(CView* view) { m_pViewActive = view; }
  // The frame whose view has the focus: for an MDI frame its active child, else the frame.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  // The main frame of a child frame; null for a top-level frame.
  virtual CFrameWnd* GetParentFrame() const { return nullptr; }

  // The active view, the frame's own map, and for a top-level frame the application.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  CView* m_pViewActive = nullptr;
};

class CMDIFrameWnd : public CFrameWnd {
 public:
  DECLARE_DYNAMIC(CMDIFrameWnd)
  ~CMDIFrameWnd() override;

  CMDIChildWnd* MDIGetActive() const { return m_pActiveChild; }
  // Makes the child the active one; it must be one of this frame's children.
  void MDIActivate(CMDIChildWnd* child);
  CFrameWnd* GetActiveFrame() override;
  const std::vector<CMDIChildWnd*>& Children() const { return m_children; }

  // The active child frame first.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 private:
  friend class CMDIChildWnd;
  void AddChild(CMDIChildWnd* child);
  void RemoveChild(CMDIChildWnd* child);
  CMDIChildWnd* m_pActiveChild = nullptr;
  std::vector<CMDIChildWnd*> m_children;
};

class CMDIChildWnd : public CFrameWnd {
 public:
  DECLARE_DYNAMIC(CMDIChildWnd)
  // A child belongs to its main frame from construction to destruction.
  explicit CMDIChildWnd(CMDIFrameWnd* mdiFrame);
  ~CMDIChildWnd() override;
  CMDIChildWnd(const CMDIChildWnd&) = delete;
  CMDIChildWnd& operator=(const CMDIChildWnd&) = delete;

  CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
  CFrameWnd* GetParentFrame() const override { return m_pMDIFrame; }
  void MDIActivate() {
    if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
  }

 private:
  friend class CMDIFrameWnd;
  CMDIFrameWnd* m_pMDIFrame;
};

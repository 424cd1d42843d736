#pragma once
// The class library's frames as the command route of a multiple-document program needs them: a
// command goes to the active child frame, which offers it to its active view (and so the view's
// document) and then to itself; then to the main frame and last to the application. The shell's
// real frames derive from these and keep the route.
#include <memory>
#include <vector>

#include <QByteArray>
#include <QPoint>
#include <QString>

#include "platform/mfc/control_bar.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/messages.h"

class QMainWindow;
class QMdiArea;
class CView;
class CMDIChildWnd;

// The style of a top-level frame window.
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

class CFrameWnd;

// A frame's bar layout. Each bar has an entry (its id and whether it counts as shown); the places
// are the frame's QMainWindow state. Taken from a frame, Save gives the state with the entries'
// visibility in force, so that an entry may say other than the screen shows; read back, Load
// keeps the bytes and SetDockState applies them, then any entries set since.
class CDockState {
 public:
  struct BarInfo {
    UINT id = 0;
    BOOL visible = FALSE;
  };
  std::vector<BarInfo> m_arrBarInfo;
  BarInfo* FindBar(UINT id);
  // Empty when the layout came from no frame window.
  QByteArray Save() const;
  void Load(const QByteArray& bytes);
  void SetBarVisible(UINT id, BOOL visible);

 private:
  friend class CFrameWnd;
  const CFrameWnd* m_pFrame = nullptr;
  QByteArray m_bytes;
};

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

  ~CFrameWnd() override;

  // The window of a top-level frame: a QMainWindow (hidden until shown) and a native window of
  // the registry whose messages go to WindowProc (WM_CREATE, sent while it is made, reaches
  // OnCreate; a resize of the QMainWindow sends WM_SIZE with its state and size, closing it sends
  // WM_CLOSE). rect is the window's place on the screen; FALSE when the frame has a window
  // already or OnCreate answers -1 (the window is then destroyed).
  virtual BOOL CreateFrameWindow(const QString& title, DWORD style = WS_OVERLAPPEDWINDOW,
                                 const RECT* rect = nullptr);
  QMainWindow* GetMainWindow() const;
  BOOL IsWindow() const;
  // Destroys the native window (WM_DESTROY reaches OnDestroy; the bars' windows go with it) and
  // the QMainWindow.
  virtual BOOL DestroyWindow();
  // The frame's messages: WM_CREATE, WM_DESTROY, WM_COMMAND, else DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual int OnCreate() { return 0; }
  virtual void OnDestroy() {}

  // The client area of the frame's window (its QMainWindow), origin (0, 0); and the window's
  // rectangle on the screen. All zero without a window.
  void GetClientRect(RECT* rect) const;
  void GetWindowRect(RECT* rect) const;
  // Where the client area starts in the QMainWindow: below its menu widget when that is no bar.
  QPoint ClientOrigin() const;
  void ShowWindow(int command);
  void SetWindowText(const QString& title);
  QString GetWindowText() const;

  // The sides (CBRS_ALIGN_*) at which bars may dock; each side enabled gets its dock bar.
  void EnableDocking(DWORD align);
  DWORD GetDockingSides() const { return m_dwDockSides; }
  // Whether the frame has the dock bar (AFX_IDW_DOCKBAR_*), and its style (the dock bar's
  // alignment with the border facing the client area, as the class library makes them).
  BOOL HasDockBar(UINT dockBarId) const;
  DWORD GetDockBarStyle(UINT dockBarId) const;
  void SetDockBarStyle(UINT dockBarId, DWORD style);

  // Docks the bar in the dock bar dockBarId (0: the first side of the bar's docking style that
  // the frame allows, in the order top, bottom, left, right). With a rectangle (screen
  // coordinates) the bar goes into the row of the dock bar that the rectangle's top (left for a
  // vertical side) falls in, after the bars whose left (top) edge is before the rectangle's; a
  // rectangle past every row starts a new row. The bar joins the frame's list.
  virtual void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
  // Floats the bar with its top-left at the screen point, laid out by align (CBRS_ALIGN_TOP or
  // BOTTOM horizontal, LEFT or RIGHT vertical).
  virtual void FloatControlBar(CControlBar* bar, POINT point, DWORD align = CBRS_ALIGN_TOP);
  // Shows or hides the bar; its docking and size are kept. The layout is done at once whether or
  // not delay is asked.
  virtual void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  // Lays the frame out now (the QMainWindow's layout).
  virtual void RecalcLayout(BOOL notify = TRUE);
  // The bars of this frame, in the order they joined.
  const std::vector<CControlBar*>& GetControlBars() const { return m_listControlBars; }
  void AddControlBar(CControlBar* bar);
  // The bar leaves the frame's list and its dock area (it stays a child of the frame's window).
  void RemoveControlBar(CControlBar* bar);
  CControlBar* GetControlBar(UINT id) const;

  // The places and visibility of the frame's bars (the QMainWindow state) in the profile section
  // "<profile name>-Summary"; LoadBarState is FALSE when nothing is stored or it does not apply.
  void SaveBarState(const QString& profileName) const;
  BOOL LoadBarState(const QString& profileName);
  // The layout of the frame's bars now; and a layout applied: FALSE when the frame has no window
  // or Qt refuses the bytes (nothing is then changed).
  void GetDockState(CDockState& state) const;
  BOOL SetDockState(const CDockState& state);

  // The frame's menu (the window menu) by handle; the previous one is given back.
  HMENU GetMenuHandle() const { return m_hMenu; }
  HMENU SetMenuHandle(HMENU menu);
  HMENU m_hMenuDefault = 0;

 protected:
  CView* m_pViewActive = nullptr;
  struct MainWindowDeleter {
    void operator()(QMainWindow* window) const;
  };
  std::unique_ptr<QMainWindow, MainWindowDeleter> m_pMainWindow;
  std::vector<CControlBar*> m_listControlBars;
  DWORD m_dwDockSides = 0;
  DWORD m_dockBarStyles[4] = {0, 0, 0, 0};  // top, left, right, bottom
  HMENU m_hMenu = 0;

 private:
  friend class CControlBar;
  // A bar that goes away leaves the frame.
  void ForgetControlBar(CControlBar* bar);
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

  // WM_CREATE first makes the MDI client (a QMdiArea as the central widget, with a native child
  // window of its own), then runs OnCreate.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  QMdiArea* GetMdiArea() const;
  HWND m_hWndMDIClient = 0;
  // In a menu bar's menu, the popup that holds the window commands (57649 to 57652); 0 when none.
  static HMENU GetWindowMenuPopup(HMENU menuBar);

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

#pragma once
// The frame of every chart document window: a child of the main frame's MDI area (a
// QMdiSubWindow holding the frame's own QMainWindow) that hosts the document's view, the chart
// tool bar, the backgrounds bar used while slide backgrounds are edited, the document's floating
// data window and the chart wizard started from it, and keeps the window title with its
// read-only and background suffixes. Bars, views and the document reach each other through its
// private messages.
#include <QPointer>
#include <QString>

#include "core/pwmessages.h"
#include "document/doc_windows.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/image_list.h"

class QMdiSubWindow;
class QWidget;
class CChartToolBar;
class ChildFrameEvents;
class CDocument;
class CPWDoc;
class DataWind;
class PWChartWizard;
class PWGridCtl;
struct InPlaceLink;

// The frame's link in its document: document, main window, child frame, in-place frame.
using DocFrameLink = InPlaceLink;

// Commands of the frame.
inline constexpr UINT kCommandChartWizard = 32845;
inline constexpr UINT kCommandToggleData = 32858;
// The tool bars: control id and resource, and the drop-down menu of their buttons.
inline constexpr UINT kChartToolBarId = 45;
inline constexpr UINT kBackgroundsToolBarId = 141;
inline constexpr UINT kChartToolBarMenu = 184;
inline constexpr UINT kChartBarAxes = 34525;
inline constexpr UINT kChartBarOptions = 32841;
// The bar images: normal, hot and disabled.
inline constexpr UINT kChartBarImages = 5113;
inline constexpr UINT kChartBarHotImages = 86;
inline constexpr UINT kChartBarDisabledImages = 2897;
// The view's command that leaves background mode.
inline constexpr UINT kCommandLeaveBackgroundMode = 33068;

// Where the data window first goes: start (the frame's inner client area on the screen) moved
// right by three fifths of its width and down by a fifth of its height, half its new width (at
// least 200) by a quarter of its new height, kept inside the work area when there is one and cut
// to 40 % of the screen width and 30 % of its height at its left and top edges.
RECT DataWindowPlace(const RECT& start, const RECT* workArea, int screenWidth, int screenHeight);

class CChildFrame : public CMDIChildWnd, public PWDocFrameWindow {
 public:
  DECLARE_DYNAMIC(CChildFrame)
  // A child of mdiFrame (the main frame when none is given).
  explicit CChildFrame(CMDIFrameWnd* mdiFrame = nullptr);
  ~CChildFrame() override;
  CChildFrame(const CChildFrame&) = delete;
  CChildFrame& operator=(const CChildFrame&) = delete;

  // Records the document's link (document and this frame), then makes the window in the MDI
  // area and its view; FALSE when the window cannot be made.
  virtual BOOL Create(CDocument* doc);
  QMdiSubWindow* GetSubWindow() const;
  // Shows the frame (SW_SHOW..., its first showing fills the MDI area) and activates it.
  void ActivateFrame(int command = SW_SHOWNORMAL);
  BOOL IsMinimized() const;
  BOOL IsMaximized() const;
  // The frame's title: its document's title and the background suffix; the main frame's title
  // first, without the document when the flag is off (then the frame keeps its own).
  void OnUpdateFrameTitle(BOOL addToTitle = TRUE);
  // The client window that holds the view.
  HWND GetClientHwnd() const { return clientHwnd_; }

  // The link in the frame's document, null when the frame has no document.
  DocFrameLink* GetFrameLink() const;
  CPWDoc* GetFrameDocument() const;

  // The bars: made on first use (a window that cannot be made throws the resource exception).
  CChartToolBar* GetChartToolBar();
  CChartToolBar* GetBackgroundsToolBar();
  CChartToolBar* GetChartToolBarIfAny() const { return m_pChartToolBar; }
  CChartToolBar* GetBackgroundsToolBarIfAny() const { return m_pBackgroundsToolBar; }
  // The backgrounds bar in background mode, else the chart bar; null when not made.
  CChartToolBar* GetCurrentToolBar() const;
  BOOL DestroyChartToolBar();
  BOOL DestroyBackgroundsToolBar();
  void LoadChartToolBarImages();

  // Background editing: the previous mode.
  BOOL SetBackgroundMode(BOOL on, const QString& backgroundName);
  BOOL IsBackgroundMode() const { return m_bBackgroundMode; }
  const QString& GetCaptionSuffix() const { return m_strCaptionSuffix; }
  BOOL IsClosing() const { return m_bClosing; }
  // What WM_CLOSE sets until the window goes.
  void SetClosingFlag(BOOL closing) { m_bClosing = closing; }

  // The data window.
  virtual BOOL CreateDataWindow();
  void DestroyDataWindow() override;
  void PlaceDataWindow(CWnd* reference);
  void ShowDataWindow(BOOL show);
  void SetDataShown(BOOL shown);
  BOOL IsDataShown() const { return m_bDataShown; }
  void RaiseDataWindow();
  DataWind* GetDataWindow() const { return m_pDataWindow; }
  // The data window's grid, the window made first; null when none.
  PWGridCtl* GetDataGrid();
  // Command 32858.
  void OnToggleDataWindow();
  // Command 32845.
  void OnChartWizard();
  PWChartWizard* GetChartWizard() const { return m_pChartWizard; }

  // The frame's window: a QMainWindow for its bars and client, and a native window that is a
  // child of the main frame's MDI client.
  BOOL CreateFrameWindow(const QString& title, DWORD style = WS_OVERLAPPEDWINDOW,
                         const RECT* rect = nullptr) override;
  // A frame made by the document template deletes itself after its window went.
  BOOL m_bAutoDelete = FALSE;

  // The frame's messages.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL DestroyWindow() override;
  // The smallest size the frame can be dragged to: its window less its inner client area plus
  // room for the scroll bars.
  SIZE GetMinTrackSize() const;
  // A tool tip's text for the bar button id (empty: none).
  QString GetToolTipText(UINT id);

  // The class library's stay-active flag: while it is set the caption stays drawn active
  // (WM_NCACTIVATE); a deactivation of the frame clears it.
  void SetStayActive(BOOL on) { m_bStayActive = on; }
  BOOL IsStayActive() const { return m_bStayActive; }
  BOOL IsCaptionActive() const { return m_bCaptionActive; }

  // The document frame seen from the document.
  bool IsLiveWindow() override;
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override;
  bool HasDataWindow() override;
  bool IsDataWindowShown() override { return m_bDataShown != FALSE; }
  bool IsDataWindowVisible() override;
  bool HasShownDataWindow() override { return m_bDataShownOnce != FALSE; }
  void SetDataWindowVisible(bool visible) override { ShowDataWindow(visible); }
  bool GetDataWindowPlace(RECT* place) override;
  void MoveDataWindowTo(const RECT& place) override;
  void ToggleDataWindow() override { OnToggleDataWindow(); }
  PWDocGridWindow* GetGridWindow() override;
  HWND GetSafeHwnd() override { return m_hWnd; }
  void DestroyFrame() override { DestroyWindow(); }
  void BringForward() override;
  // The data window's own window, and its list of the document's linked ranges.
  HWND GetDataWindowHwnd() override;
  void AddLinkItem(CPWGridCntrItem* item) override;

 protected:
  const CommandMap* GetCommandMap() const override;
  // The view of the document in this frame, a child of the client window; null when it cannot
  // be made. The view's widget and its end.
  virtual CView* CreateView(CDocument* doc);
  virtual QWidget* ViewWidget(CView* view);
  virtual void DestroyView();
  // The active view is in background editing mode.
  virtual bool ViewInBackgroundMode();
  // The view changes zoom from the old to the new percentage x 100.
  virtual void ApplyViewZoomChange(PWDocViewWindow* view, int oldZoom, int newZoom);
  // The drawing windows' zoom tool goes off when another frame becomes active.
  virtual void SetZoomToolOff();
  // The drawing windows' zoom tool is on.
  virtual BOOL IsZoomToolOn();
  // The class library's activation of the active view.
  virtual void ActivateView(BOOL activate);
  // The active view's bars context menu at a screen point; FALSE without a document view.
  virtual BOOL ShowViewBarsMenu(int x, int y);
  // The active document view's floating tool palette is put behind and marked hidden for the
  // data window.
  virtual void HideViewToolPalette();
  // The class library's close: the last frame of a modified document asks to save it (Yes saves,
  // No discards, Cancel keeps the frame); FALSE keeps the frame.
  virtual BOOL CanCloseFrame(CDocument* doc);
  BOOL OnCreateClient(CDocument* doc);

  int OnCreate() override;
  void OnDestroy() override;
  void OnClose();
  void OnMDIActivate(BOOL activate, HWND activated, HWND deactivated);
  BOOL OnNcActivate(BOOL active);
  void OnNcLButtonDown();
  void OnSize(UINT type, int cx, int cy);
  // Runs the system command on the sub window, then AfterSysCommand.
  void OnSysCommand(UINT command);
  // Minimising hides the data window; maximising or restoring shows it when data is shown.
  void AfterSysCommand(UINT command);
  void OnShowWindow(BOOL show);
  LRESULT OnReadOnlyNotice(WPARAM inUse);
  LRESULT OnDataCaption();
  LRESULT OnFirstFill();
  LRESULT OnDisplayChange();
  LRESULT OnBarDocked(WPARAM wParam);
  LRESULT OnBarFloating(WPARAM wParam);
  LRESULT OnZoomChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnDataWindowBottom(WPARAM wParam, LPARAM lParam);
  LRESULT OnMoveDataWindow(WPARAM wParam);
  LRESULT OnBarsContextMenu(LPARAM lParam);
  LRESULT FrameMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void SendViewCommand(UINT command);
  void PostViewCommand(UINT command);
  void OnUpdateChartWizard(CCmdUI* cmdUI);
  void OnUpdateToggleData(CCmdUI* cmdUI);
  // The object format sheet on the selection of the view's current drawing window.
  void OnFormatObject();
  void OnUpdateFormatObject(CCmdUI* cmdUI);

 private:
  // Makes or sets up one of the bars.
  CChartToolBar* MakeToolBar(CChartToolBar*& member, UINT id, bool backgrounds);
  friend class ChildFrameEvents;
  // The main frame's free client area less 6 each way, at (1, 1).
  void FillMdiClient(bool show);
  void SetTitleText(const QString& title);
  // Deletes the sub window and the frame's QMainWindow (later, inside the sub window's close).
  void TearDownWidgets();
  // The MDI area's activation becomes WM_MDIACTIVATE of the frames it concerns.
  static void OnAreaActivation(QMdiSubWindow* activated);

  DocFrameLink* m_pFrameLink = nullptr;
  DataWind* m_pDataWindow = nullptr;
  CChartToolBar* m_pChartToolBar = nullptr;
  CImageList m_imageListA;
  CImageList m_imageListB;
  CChartToolBar* m_pBackgroundsToolBar = nullptr;
  BOOL m_bDataShown = FALSE;
  BOOL m_bDataShownOnce = FALSE;
  BOOL m_bClosing = FALSE;
  BOOL m_bBackgroundMode = FALSE;
  QString m_strCaptionSuffix;
  PWChartWizard* m_pChartWizard = nullptr;
  uint8_t m_bSizedOnce = 0;
  BOOL m_bStayActive = FALSE;
  BOOL m_bCaptionActive = FALSE;

  QPointer<QMdiSubWindow> subWindow_;
  ChildFrameEvents* events_ = nullptr;
  CDocument* creatingDoc_ = nullptr;
  HWND clientHwnd_ = 0;
  CView* view_ = nullptr;  // made by the frame
};

// The main window's caption suffix (a maximised frame's background suffix).
void SetMainCaptionSuffix(const QString& suffix);
const QString& GetMainCaptionSuffix();

// The document's child frame shows the document's title again.
void UpdateDocumentFrameTitle(CPWDoc* doc);

// The document template's frame: a new child frame of the main frame for the document, with
// its view; null when it cannot be made.
CChildFrame* CreateChildFrameFor(CDocument* doc);
// Deletes the frames whose windows are gone and whose own deletion waits for the event loop: at
// exit the loop does not run again.
void DeletePendingChildFrames();

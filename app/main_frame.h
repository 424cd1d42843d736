#pragma once
// The application's main window: a multiple-document frame titled "Plotwell 7" with its status
// bar, the menu shown as a dockable bar, the application's tool bars, the font and text-box bars,
// the format palette, the document navigator and the library manager. It routes the text
// commands to the window that takes them, answers the private messages through which bars,
// views, documents, the font worker and a later start reach the shell, and keeps the state of
// the start-up font loading. Its messages are in main_frame_messages.cpp.
#include <memory>
#include <optional>

#include <QSize>
#include <QString>
#include <QStringList>

#include "core/pwmessages.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/win32/types.h"
#include "text/fonts/font_map.h"

class QMainWindow;
class CChildFrame;
class CControlBar;
class QObject;
class QMenu;

class CDocument;
class CPWCanvas;
class CPWMDIClient;
class CPWMenuBar;
class CPWWinUndoMgr;
class CPaletteBar;
class CStatusBar;
class CTextBar;
class CTextEditBar;
class LibMgrBar;
class PWNavigatorBar;
class PWWinDocBridge;
struct InPlaceLink;

// A window placement as the placement text holds it: show command, flags, minimised and
// maximised positions, and the normal rectangle.
struct MainWindowPlacement {
  int showCmd = 0;
  int flags = 0;
  POINT minPosition{};
  POINT maxPosition{};
  RECT normal{};
};

// Ten comma-separated integers in the order show command, flags, minimised x and y, maximised x
// and y, normal left, right, top, bottom; none when they are not exactly ten integers.
std::optional<MainWindowPlacement> ParseMainWindowPlacement(const QString& text);
QString FormatMainWindowPlacement(const MainWindowPlacement& placement);
// Whether the rectangle meets the primary screen (0, 0, screen width, screen height), the
// window system's own when there is one.
bool PlacementMeetsPrimaryScreen(const RECT& normal);

// The status bar's panes after the message pane.
inline constexpr UINT ID_INDICATOR_CHARTTYPE = 32818;
inline constexpr UINT ID_INDICATOR_UNITS = 32815;
inline constexpr UINT ID_INDICATOR_CHARTSIZE = 32816;
inline constexpr UINT ID_INDICATOR_SPARE = 32817;

class CMainFrame : public CMDIFrameWnd {
 public:
  DECLARE_DYNAMIC(CMainFrame)
  CMainFrame();
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Makes the window (hidden) and runs its creation; false when it cannot be made.
  BOOL LoadFrame();
  QMainWindow* Window() const;

  // The stored placement when it parses and meets the screen, else showCmd.
  void ShowFromProfile(int showCmd);
  // Writes the placement of the window to the profile.
  void SavePlacement();
  void UpdateWindow();

  // The bars, made (not yet as windows) on first call.
  CPaletteBar* GetPaletteBar();
  CTextBar* GetTextBar();
  CTextEditBar* GetTextEditBar();
  LibMgrBar* GetLibraryMgrBar();
  void DestroyPaletteBar();
  void DestroyTextBars();
  void DestroyLibraryMgrBar();
  // Makes and places the bars; FALSE at the first that cannot be made.
  BOOL CreateBars();
  void ShowTextEditBar(BOOL show);
  PWNavigatorBar* GetNavigatorBar() const { return navigatorBar_; }
  BOOL IsNavigatorBarVisible() const;
  void ToggleNavigatorBar();
  CStatusBar* GetStatusBar() const { return statusBar_.get(); }
  CPWMenuBar* GetMenuBar() const { return menuBar_.get(); }
  CPWMDIClient* GetMDIClient() const { return mdiClient_.get(); }

  // The window that takes the font bar's and text-box bar's commands; cleared when it is gone.
  CFrameWnd* GetTextTarget();
  // Returns the previous target.
  CFrameWnd* SetTextTarget(CFrameWnd* target);
  BOOL IsTextTargetDataWindow() const;
  // A data window that is activated becomes the text target; the window, null when the target
  // is none or a frame.
  void SetTextTargetDataWindow(CWnd* dataWindow);
  CWnd* GetTextTargetDataWindow() const;

  // Shows the frame; SW_SHOWNA shows it without taking the activation, the others activate it.
  void ActivateFrame(int command);
  // The class library's stay-active flag: while it is set the caption stays drawn active
  // (WM_NCACTIVATE); another program's activation (WM_ACTIVATEAPP) clears it.
  void SetStayActive(BOOL on) { stayActive_ = on; }
  BOOL IsStayActive() const { return stayActive_; }
  BOOL IsCaptionActive() const { return captionActive_; }
  void UpdatePaletteBarControls();

  // Installs menu (null: the frame's default menu) in the menu bar; the menu it replaced goes to
  // replaced when given, else is destroyed. TRUE.
  BOOL SetMenuBarMenu(HMENU menu, HMENU* replaced = nullptr);
  // The measurement unit (0 to 4) in its pane.
  void SetUnitsPane(int units);
  int GetUnits() const { return units_; }
  // The application's default paper and margins, from the active document or the default
  // printer (force: the printer in any case).
  void UpdatePageSetupDefaults(BOOL force);

  // The active document's bridge; null when none.
  virtual PWWinDocBridge* GetActiveDocBridge();
  // The canvas of the active view, else the core's current canvas.
  virtual CPWCanvas* GetActiveCanvas();
  // Starts the font loading: at once when the font map can be had, else through the worker.
  void StartFontLoading();
  // The fonts are there: the font bar of frame (this frame) reloads its list, the current canvas
  // takes them, the status bar shows the idle prompt.
  void RefreshFonts(HWND frame);
  BOOL IsLoadingFonts() const { return fontsLoading_; }
  // Docks a docked bar of the left or right column beside that column's sizing bars when it
  // overlaps them.
  void DockBarBesideRow(CControlBar* bar);

  BOOL PreTranslateMessage(MSG* msg);
  void OnUpdateFrameTitle(BOOL addToTitle);
  // The prompt of a command for the message pane.
  QString GetMessageString(UINT id) const;
  // The message pane's text.
  void SetMessageText(const QString& text);
  void SetMessageText(UINT stringId);
  // The sizing bars keep their state, then the window goes.
  BOOL DestroyWindow() override;
  // WM_CLOSE: the documents close first (a cancelled save refuses), the placement and the
  // sizing bars' states are written, then the window is destroyed. FALSE refuses.
  BOOL OnClose();

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // --- The frame's commands (main_frame_commands.cpp) ---
  // The command through the text target, then the frame's route; FALSE when nobody took it.
  BOOL RouteCommand(WPARAM wParam, LPARAM lParam);
  // 57649 arrange icons, 57650 cascade, 57651 tile stacked, 57652 tile side by side.
  void OnArrangeWindows(UINT id);
  // Tiles the MDI area's windows: stacked one above another, or side by side.
  void TileWindows(bool stacked);
  // Cascades them, the top of the Z order last: each one step of a title bar right of and
  // below the one under it, all of one size that keeps the staircase inside the area.
  void CascadeWindows();
  void ArrangeIcons();
  // A tiled child keeps 66 % of its width; its shown data window takes the rest beside it.
  void PlaceDataWindowBeside(CChildFrame* child);
  // The data window of a cascaded child goes 22 pixels right and down of the last one placed.
  void CascadeDataWindow(CChildFrame* child, RECT* cascade);
  // The frame's client rectangle left by the docked bars (frame client coordinates).
  RECT GetClientRectOfBars() const;
  // The text target's current canvas runs (or is asked for) the text command of the code.
  void ForwardTextCommand(int code);
  void UpdateTextCommand(CCmdUI* cmdUI, int code);
  // The shell opens the address; a result of 32 or less is reported. TRUE when it was taken.
  BOOL OpenWebPage(const QString& address);
  // The message of a shell result code, in a system message box; nothing when the string is
  // missing.
  void ReportShellError(int code);
  static int ShellErrorStringId(int code);
  // Dropped files: the first one opens when it is a chart document, else a beep; true when it
  // was given to the application to open.
  bool OnDropFiles(const QStringList& paths);
  // The undo (57643) and redo (57644) tips with the action's name; other tips as they are.
  QString CompleteUndoTip(UINT id, const QString& tip);
  // The program folder the manuals and the tutorial are found in.
  static QString GetProgramFolder();
  static void SetProgramFolder_seam(const QString& folder);
  // The default printer's page as GetDefaultPrinterPage finds it, else the PDF printer's that
  // a machine without printers prints to; a query set here answers in the place of the default
  // printer (null: the frame's own again).
  bool QueryDefaultPrinterPage(RECT* paper, RECT* margins, RECT* minMargins);
  using DefaultPrinterQuery = bool (*)(RECT* paper, RECT* margins, RECT* minMargins);
  static DefaultPrinterQuery SetDefaultPrinterQuery(DefaultPrinterQuery query);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The frame's messages; exceptions go to the application's handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  const CommandMap* GetCommandMap() const override;
  // The first build of the font map on this thread; tests leave it empty.
  virtual void FillFontMap(FontHolderMap& map);
  // Starts the font worker with the request; false when none was started.
  virtual bool StartFontWorker(FontThreadParameter* request);
  // The page set-up of the default printer: false without one.
  virtual bool GetDefaultPrinterPage(RECT* paper, RECT* margins, RECT* minMargins);

  // Creation (WM_CREATE): 0, or -1 to fail.
  int OnCreate() override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy);
  void OnSettingChange(const QString* section);
  void OnKeyDown(UINT key);
  LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnStatusPaneText(WPARAM selector, const QString& text);

  // The private messages (main_frame_messages.cpp).
  LRESULT OnBarDocked(WPARAM wParam);
  LRESULT OnBarFloating(WPARAM wParam);
  LRESULT OnPortAtPoint(WPARAM wParam, LPARAM lParam);
  LRESULT OnNewWindowPort(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaletteRequest(LPARAM lParam);
  LRESULT OnSetDocColor(WPARAM wParam, LPARAM lParam);
  LRESULT OnPickSpotColor(WPARAM wParam, LPARAM lParam);
  LRESULT OnColorName(WPARAM wParam, LPARAM lParam);
  LRESULT OnFontsLoaded(WPARAM wParam);
  LRESULT OnShowDataWindow(WPARAM wParam, LPARAM lParam);
  LRESULT OnPlaceToolBar(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnRedrawFrame();
  LRESULT OnFloatPalette();
  LRESULT OnOpenRequest(WPARAM wParam);
  LRESULT OnToolChanged(WPARAM wParam);
  LRESULT OnSetDrawAttribute(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetDrawAttribute(WPARAM wParam, LPARAM lParam);
  LRESULT OnRecomputeColors();
  LRESULT OnStartupDialog();

  void OnPreferences();
  void OnUpdatePreferences(CCmdUI* cmdUI);
  void OnHomePage();
  void OnSupportPage();
  void OnManual(UINT id);
  void OnUserGuide();
  void OnContextHelp();
  void OnDefaultHelp();
  void OnTutorial();
  void OnUpdateTutorial(CCmdUI* cmdUI);
  void OnCheckForUpdates();
  void OnLayoutWindow();
  void OnUpdateLayoutWindow(CCmdUI* cmdUI);
  void OnUpdateLibraryWindow(CCmdUI* cmdUI);
  void OnNewLibrary();
  void OnOpenLibrary();
  void OnUpdateLibraryCommand(CCmdUI* cmdUI);
  void OnTextCommand(UINT id);
  void OnUpdateTextCommandItem(CCmdUI* cmdUI);
  void InstallDropAndTipFilters();
  // The library button's drop-down shows the images of bitmap 275 on its two commands.
  // The library button's menu: its images, and at each drop-down its items' texts and states.
  static void PrepareLibraryDropDown(QMenu* menu, CCmdTarget* target);

  // Commands whose handling comes later: disabled meanwhile.
  void OnLaterCommand() {}
  void OnLibraryWindow();
  void OnUpdateLaterCommand(CCmdUI* cmdUI);
  // The font bar's items: the bar asks the text target.
  void OnUpdateFontBarItem(CCmdUI* cmdUI);

 private:
  void DockMenuBar();
  // The images of a tool bar resource on the menu items of its commands.
  void LoadMenuImages(UINT toolBarId);
  void SaveSizingBarStates();
  int TextWidthInStatusBar(const QString& text) const;

  std::unique_ptr<CPWMDIClient> mdiClient_;
  std::unique_ptr<CStatusBar> statusBar_;
  std::unique_ptr<CPWMenuBar> menuBar_;
  PWNavigatorBar* navigatorBar_ = nullptr;
  CPaletteBar* paletteBar_ = nullptr;
  CTextBar* textBar_ = nullptr;
  CTextEditBar* textEditBar_ = nullptr;
  bool textEditBarPlaced_ = false;
  LibMgrBar* libraryMgrBar_ = nullptr;
  CDocument* layoutDoc_ = nullptr;
  int units_ = 0;
  CFrameWnd* textTarget_ = nullptr;
  BOOL textTargetIsDataWindow_ = FALSE;
  CWnd* dataTarget_ = nullptr;  // the data window that is the text target
  BOOL stayActive_ = FALSE;
  BOOL captionActive_ = FALSE;
  FontThreadParameter fontRequest_;
  BOOL fontsLoading_ = FALSE;
  CPWWinUndoMgr* undoManager_ = nullptr;
  QString helpFileName_ = QStringLiteral("PWTut.chm");
  QSize lastRestoredSize_;
  // The text of message 40257, kept for the run as the status bar keeps it.
  QString statusPaneText_;
  HMENU defaultMenu_ = 0;
  QObject* dropFilter_ = nullptr;  // drops on the window and the undo tips of its bars
};

// The main frame of the application, null before it is made.
CMainFrame* GetMainFrameWindow();
// The vertical dialog base unit of the system font (tests set it; 0 gives the system's back).
int DialogBaseUnitY();
void SetDialogBaseUnitY(int units);
// The no-printer warning shows again (a new run).
void ResetNoPrinterWarning();

#pragma once
// The application object: the commands that need no document (new, open, recent files, print
// setup, About, help), the recent-file list at the user's length, and small services for the rest
// of the program.
#include <exception>
#include <memory>

#include <QString>
#include <QStringList>
#include <QUuid>

#include "app/command_line.h"
#include "core/status.h"
#include "platform/mfc/win_app.h"
#include "platform/win32/messages.h"
#include "platform/win32/types.h"

class QMenuBar;
class CControlBar;
class CDocManager;
class CFlatToolBar;
class CFrameWnd;
class CImageList;
class CWnd;
class CPWDocTemplate;
class CProgressWindow;
class CMainFrame;
class SingleInstance;

// One of the application's four tool bars, made on whichever frame needs it.
struct FrameToolBarSlot {
  CFlatToolBar* toolbar = nullptr;   // owned; null until made
  CImageList* imageList = nullptr;   // owned; made and deleted with the bar
  UINT toolbarResource = 0;          // the buttons, and the bar's window id
  UINT imageBitmap = 0;              // non-zero: the bar gets its own 24-pixel image lists
};
inline constexpr int kFrameToolBarSlots = 4;

// The only registry root kept (in the profile's classes-root shim).
enum class RegistryRoot { ClassesRoot, Other };

class CPWApp : public CWinApp {
 public:
  DECLARE_DYNAMIC(CPWApp)
  CPWApp();
  ~CPWApp() override;

  // The arguments after the program name; main gives them before InitInstance.
  void SetCommandLine(const QStringList& arguments) { arguments_ = arguments; }
  // Start-up from the running instance check to the shown main frame: TRUE runs the event loop,
  // FALSE ends the process with StartupExitCode.
  virtual BOOL InitInstance();
  // 0 when a later start handed its file over or a registration switch ended it, else 1.
  int StartupExitCode() const { return exitCode_; }
  // The idle work, then the update check; never asks for more.
  BOOL OnIdle(LONG count) override;
  // The application's teardown; the process exit code.
  virtual int ExitInstance();
  // An exception that left a window procedure or a command handler, with the message being
  // handled (all zero when there was none): TRUE for WM_COMMAND. A user exception is silent;
  // any other is reported once.
  virtual LRESULT ProcessWndProcException(std::exception_ptr e, const MSG* msg);
  // A line a later start handed over: the path is opened.
  virtual void OnForwardedCommandLine(const QString& line);

  BOOL IsRunEmbedded() const { return m_bEmbedded; }
  // No splash window is ever made.
  void CloseSplash() {}
  // Null when it was not made.
  CProgressWindow* GetProgressWindow() const { return m_pProgressWindow; }
  CMainFrame* GetMainFrame() const;
  // The local socket of the running instance check ("PW7-" and the user id unless set).
  void SetInstanceName(const QString& name) { instanceName_ = name; }
  SingleInstance* GetSingleInstance() const { return instance_.get(); }

  // The user changed the number of recent files (0 to 10): the File menu keeps at most that
  // many items and the list keeps its first names.
  void SetRecentFileCount(int count);
  // The documents of the main document template.
  int CountDocuments() const;
  // Every document's view is repainted with its background.
  void InvalidateDocumentViews();

  // Page set-up rectangles, in thousandths of an inch; empty until the first page setup.
  void SetPaperRect(const RECT& rect) { paper_ = rect; }
  const RECT& GetPaperRect() const { return paper_; }
  RECT& GetMarginsRect() { return margins_; }
  RECT& GetMinMargins() { return minMargins_; }

  // A length in thousandths of an inch in display units: 0 inches, 1 centimetres, 2 points,
  // 3 picas, 4 ciceros; any other unit gives 0.
  static double ConvertFromThousandths(double value, int units);
  // The same through internal units (value / 1000 x 18432, then the unit's divisor), as the
  // canvas size dialog shows paper and margins.
  static double ThousandthsToUnits(double value, int units);
  // The string value named by valueInOut under subKey of root replaces it (at most 999 bytes);
  // false, and valueInOut unchanged, when the key or value cannot be read.
  static BOOL ReadRegistryString(RegistryRoot root, const QString& subKey, QString& valueInOut);

  // The tool bar of slot 0 to 3 (re)made on frame, owned by owner when that is a window; null
  // for slot -1 or a slot out of range, or when the bar cannot be made. Not docked.
  CFlatToolBar* CreateFrameToolBar(CFrameWnd* frame, int slot, CWnd* owner);
  // Deletes the slot's image list and tool bar; slot -1 does nothing.
  void DestroyFrameToolBar(int slot);
  // The slot's tool bar; null outside 0 to 3.
  CFlatToolBar* GetFloatingBar(int slot) const;
  const FrameToolBarSlot& GetFrameToolBarSlot(int slot) const { return toolBarSlots_[slot]; }
  // frame becomes the bar's parent and dock site (the previous site forgets it); FALSE when
  // frame is not a window.
  BOOL AttachBarToFrame(CControlBar* bar, CFrameWnd* frame, CWnd* owner);
  // Attaches the bar and docks it in frame, in the dock bar of besideBar just after it when one
  // is given; FALSE when the bar has no window or cannot be attached.
  BOOL DockFrameToolBar(CControlBar* bar, CFrameWnd* frame, CWnd* owner, CControlBar* besideBar);
  // Shows or hides the bar through its dock site.
  void ShowFrameBar(CFrameWnd* frame, CControlBar* bar, BOOL show, BOOL delay);
  // The client rectangle of frame less the room its bars take; always TRUE.
  BOOL GetInnerClientRect(CFrameWnd* frame, RECT* out);

  // The menu bar holding the File menu, given by the main frame when it makes its menus.
  void SetMainMenuBar(QMenuBar* menuBar) { menuBar_ = menuBar; }
  QMenuBar* GetMainMenuBar() const { return menuBar_; }
  CDocManager* GetDocManager() const { return docManager_.get(); }

  // The chart documents' template, owned by the document manager once added.
  CPWDocTemplate* m_pMainDocTemplate = nullptr;
  // The program runs embedded in another program's document, or automated.
  BOOL m_bEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CProgressWindow* m_pProgressWindow = nullptr;
  // Set by a user exception while start-up runs: start-up then gives up.
  BOOL m_bDocShutdown = FALSE;
  // The ruler preferences are applied once a loaded document is finished.
  BOOL m_bRulerPrefs = FALSE;
  int m_nCmdShow = SW_SHOWNORMAL;
  CCommandLineInfo m_cmdInfo;

 protected:
  // The steps that reach the emulation, the core and the window system; tests replace them.
  virtual int32_t StartToolbox();
  virtual PWStatus StartCore();
  virtual CMainFrame* MakeMainFrame();
  virtual void StartFontLoading();
  // Runs the parsed shell command; FALSE ends start-up.
  virtual BOOL ProcessShellCommand(const CCommandLineInfo& info);

  const CommandMap* GetCommandMap() const override;
  void OnFileNew() override;
  BOOL OnOpenRecentFile(UINT id) override;

  void OnAppAbout();
  void OnUpdateLanguageLimited(CCmdUI* cmdUI);
  void OnUpdateFileNew(CCmdUI* cmdUI);
  void OnUpdateFileOpen(CCmdUI* cmdUI);
  void OnHelp();

 private:
  // Each slot's bar and image list deleted (its dock site forgets the bar first).
  void DestroyFrameToolBars();
  FrameToolBarSlot toolBarSlots_[kFrameToolBarSlots] = {
      {nullptr, nullptr, 37, 98}, {nullptr, nullptr, 96, 2915},
      {nullptr, nullptr, 37, 98}, {nullptr, nullptr, 96, 2915}};
  int languageLimited_ = -1;  // worked out once per run
  RECT paper_{};
  RECT margins_{};
  RECT minMargins_{};
  QMenuBar* menuBar_ = nullptr;
  QStringList arguments_;
  QString instanceName_;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<CDocManager> docManager_;
  std::unique_ptr<CMainFrame> mainFrame_;
  int exitCode_ = 1;
  bool inStartup_ = false;
};

// The application object, null before it is made.
CPWApp* GetPWApp();
// Gives the exception being handled in a window's handler, with the message, to the
// application's handling; rethrows it when there is no application.
LRESULT HandleWindowException(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Which office program's document an embedded item is, by its class id: 1 a word-processor
// document, 2 a worksheet, 3 a presentation, 0 anything else.
class OfficeDocumentKind {
 public:
  explicit OfficeDocumentKind(const QUuid& classId);
  int Kind() const { return kind_; }

 private:
  int kind_ = 0;
};

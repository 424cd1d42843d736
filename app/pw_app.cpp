#include "app/pw_app.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/child_frame.h"
#include "document/chart_windows.h"
#include "app/child_frame_template.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/main_frame_services_seam.h"
#include "app/about_dlg.h"
#include "core/user_guide.h"
#include "app/single_instance.h"
#include "app/update_checker.h"
#include "chart/series_fill.h"
#include "core/core_startup.h"
#include "grid/pw_headings.h"
#include "objects/core_init.h"
#include "core/pwmessages.h"
#include "document/doc_windows.h"
#include "document/dock_state.h"
#include "output/progress_window_maker.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "core/commands.h"
#include "model/dirty_units.h"
#include "core/intl_data_mgr.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "core/document_bridge.h"
#include "platform/input/input.h"
#include "platform/locale/locale.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/document.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/profile/classes_root.h"
#include "platform/profile/profile.h"
#include "platform/win32/keys.h"
#include "text/formats/scanner.h"
#include "ui/format/palette_bar.h"
#include "ui/layout/dn_tree_base.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/style_set_files.h"
#include "objects/win_doc_bridge.h"
#include "ui/layout/navigator_bar.h"

IMPLEMENT_DYNAMIC(CPWApp, CWinApp)

namespace {

CPWApp* gPWApp = nullptr;

// The primary languages (low 10 bits of the language id) for which command 32917 is disabled.
constexpr int kLimitedLanguages[] = {1,  4,  13, 17, 18, 30, 32, 33, 42, 57, 65, 67, 68, 70,
                                     71, 72, 73, 74, 75, 77, 79, 87, 89, 96, 97};

constexpr int kUserGuideTopic = 2524;

constexpr uint32_t kLockAllCommands = 0xFFFFFFFFu;
// How long a later start waits for the running instance to take its file.
constexpr int kForwardTimeoutMs = 3000;

constexpr int kStringOleInit = 15;
constexpr int kStringNoToolbox = 3861;
constexpr int kStringCoreMemory = 3862;
constexpr int kStringCoreUnknown = 3863;
constexpr int kStringCoreResources = 3865;
constexpr int kStringUnknownError = 3498;
constexpr int kStringErrorReport = 3499;

void Trace(const char* suffix) {
  DebugLog(("CPWApp::InitInstance() : " + std::string(suffix) + "\n").c_str());
}

QString LoadText(int id) {
  const auto text = pwresources::LoadStringResource(id);
  return text ? *text : QString();
}

void StartupMessage(int stringId) {
  pwui::MessageBox(0, LoadText(stringId), QString(), MB_OK);
}

int CoreInitMessage(PWStatus status) {
  switch (status) {
    case kStatusCoreInitUserException: return kStringNoToolbox;
    case kStatusCoreInitMemory: return kStringCoreMemory;
    case kStatusCoreInitSKey: return kStringCoreResources;
    default: return kStringCoreUnknown;
  }
}

// What the document side asks of the application.
bool HasMainFrame() {
  CPWApp* app = GetPWApp();
  return app && app->GetMainFrame() && app->m_pMainWnd == app->GetMainFrame();
}
bool StartedEmbedded() { return GetPWApp() && GetPWApp()->IsRunEmbedded(); }
HWND MainWindowHandle() {
  CPWApp* app = GetPWApp();
  return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : 0;
}
void HideSplash() {
  if (CPWApp* app = GetPWApp()) app->CloseSplash();
}

// The document events go to the main frame's navigator bar with the document's own item.
void SendDocumentEvent(CPWDoc* doc, PWDocViewWindow* view, int event, const QString& text) {
  CPWApp* app = GetPWApp();
  CMainFrame* main = app ? app->GetMainFrame() : nullptr;
  PWNavigatorBar* bar = main ? main->GetNavigatorBar() : nullptr;
  if (!doc || !bar || !bar->IsWindow()) return;
  DNDocumentEvent record;
  record.event = event;
  record.document = doc;
  record.text = text;
  const int32_t id = GetNavItemId(kNavItemDocument, doc, view, nullptr, nullptr, 0);
  pwmessages::SendMessage(bar->m_hWnd, PWM_NAVIGATORNOTICE, WPARAM(id), reinterpret_cast<LPARAM>(&record));
}
void RegisterWithNavigator(CPWDoc* doc, PWDocViewWindow* view) { SendDocumentEvent(doc, view, kDNDocNew, QString()); }
void NoticeToNavigator(CPWDoc* doc, int code, const QString& name) {
  SendDocumentEvent(doc, doc ? doc->GetDocView() : nullptr, code, name);
}

}  // namespace

CPWApp* GetPWApp() { return gPWApp; }

CPWApp::CPWApp() {
  gPWApp = this;
  m_firstRecentFileCommand = ID_FILE_MRU_FILE1;
  DebugLog("CPWApp::CPWApp()\n");
  DebugLog("CPWApp::CPWApp() after GetDLLInstanceHandle\n");
}

CPWApp::~CPWApp() {
  DestroyFrameToolBars();
  if (m_pMainWnd == mainFrame_.get()) m_pMainWnd = nullptr;
  mainFrame_.reset();
  instance_.reset();
  docManager_.reset();
  FreeIntlDataMgr();
  if (gPWApp == this) gPWApp = nullptr;
}

CMainFrame* CPWApp::GetMainFrame() const { return mainFrame_.get(); }

int32_t CPWApp::StartToolbox() { return CPWQTML::Initialize(); }

PWStatus CPWApp::StartCore() { return CPWQTML::PWCoreInit(); }

CMainFrame* CPWApp::MakeMainFrame() { return new CMainFrame; }

void CPWApp::StartFontLoading() {
  if (mainFrame_) mainFrame_->StartFontLoading();
}

BOOL CPWApp::InitInstance() {
  inStartup_ = true;
  struct EndOfStartup {
    bool& flag;
    ~EndOfStartup() { flag = false; }
  } endOfStartup{inStartup_};
  exitCode_ = 1;
  // The headings' last drags are the run's own, when one process starts the program again.
  ForgetLastHeadingDrags();

  // 1. A running instance takes the file of a later start.
  if (instanceName_.isEmpty()) instanceName_ = SingleInstance::DefaultName();
  if (!arguments_.isEmpty() &&
      SingleInstance::Forward(instanceName_, ForwardedCommandLine(arguments_), kForwardTimeoutMs)) {
    exitCode_ = 0;
    return FALSE;
  }

  // 2 and 3. The profile key is the organisation's; no OLE library needs starting.
  DebugLog("CPWApp::InitInstance()\n");
  Trace("No OLE library to start.");

  // 4 and 5. The Toolbox emulation and the core.
  try {
    StartToolbox();
  } catch (const CUserException&) {
    Trace("CPWQTML::Initialize failed.");
    StartupMessage(kStringNoToolbox);
    return FALSE;
  }
  Trace("CPWQTML::Initialize succeeded.");
  const PWStatus status = StartCore();
  if (status != kStatusOK) {
    Trace("CPWQTML::PWCoreInit failed.");
    StartupMessage(CoreInitMessage(status));
    return FALSE;
  }
  Trace("CPWQTML::PWCoreInit succeeded.");
  // The scanner's exponent word and decimal point, with which a formula reads numbers such as
  // 1e-3.
  (void)InitNumberScanner();
  // New charts tell their series apart as the preferences say, also after a later change of the
  // preference flags.
  ApplySeriesFillPreference();
  SetPrefsFlagsRefreshProc([](uint32_t flags) { SetSeriesFillPreference(SeriesFillPreferenceForFlags(flags)); });
  InstallDocAppFlags();
  static const DocShellSeam kShell = [] {
    DocShellSeam shell;
    shell.hasMainFrame = &HasMainFrame;
    shell.startedEmbedded = &StartedEmbedded;
    shell.mainWindow = &MainWindowHandle;
    shell.hideSplash = &HideSplash;
    shell.registerWithNavigator = &RegisterWithNavigator;
    shell.navigatorNotice = &NoticeToNavigator;
    shell.updateFrameTitle = &UpdateDocumentFrameTitle;
    shell.disabledUIFeatures = &GetDisabledUIFeatures;
    shell.makeLayoutDoc = [](CPWDoc* doc) -> void* { return doc ? OpenLayoutDocForBridge(doc->GetDocBridge()) : nullptr; };
    shell.closeLayoutDoc = [](void* layoutDoc) {
      if (CLytDoc* doc = CLytDoc::FromPointer(layoutDoc)) doc->OnCloseDocument();
    };
    shell.showFirstLayoutDoc = [] { ShowLayoutDocView(nullptr); };
    return shell;
  }();
  SetDocShellSeam(&kShell);

  // 6 to 8. The document manager and the templates.
  docManager_ = std::make_unique<CDocManagerEx>();
  Trace("m_pDocManager created.");
  m_pMainDocTemplate = new CPWMainDocTemplate(34);
  Trace("m_pMainDocTemplate created.");
  docManager_->AddDocTemplate(m_pMainDocTemplate);
  AddLayoutDocTemplates(docManager_.get());
  Trace("AddLayoutDocTemplates succeeded.");

  // 10. The command line. Without an OLE server the embedding and automation switches start the
  // program as a plain start.
  m_cmdInfo = CCommandLineInfo();
  ParseCommandLine(arguments_, m_cmdInfo);
  if (m_cmdInfo.m_bRunEmbedded || m_cmdInfo.m_bRunAutomated) {
    m_cmdInfo.m_bRunEmbedded = m_cmdInfo.m_bRunAutomated = false;
    if (m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileNothing)
      m_cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
  }
  m_bEmbedded = m_cmdInfo.m_bRunEmbedded;
  m_bRunAutomated = m_cmdInfo.m_bRunAutomated;

  // 11. The recent-file list.
  int entries = pwprofile::GetProfileInt("Preferences", "Recent File List Entries", 0);
  if (entries <= 0 || entries > 10) entries = 5;
  LoadStdProfileSettings(m_bEmbedded ? 0 : UINT(entries));

  // 12. No splash window is made, where one would be shown.
  if (!m_bEmbedded && !(pwinput::GetAsyncKeyState(VK_CONTROL) & 0x8000))
    Trace("No splash window made.");

  // 13. The main frame.
  try {
    mainFrame_.reset(MakeMainFrame());
    if (!mainFrame_ || !mainFrame_->LoadFrame()) {
      mainFrame_.reset();
      Trace("pMainFrame->LoadFrame failed.");
      return FALSE;
    }
    m_pMainWnd = mainFrame_.get();
    Trace("pMainFrame->LoadFrame succeeded.");
  } catch (const CException&) {
    Trace("pMainFrame->LoadFrame failed.");
    const MSG none{};
    ProcessWndProcException(std::current_exception(), &none);
  }

  // 14 to 17. Without a frame, or after a cancelled operation, start-up gives up.
  const auto aborting = [this] {
    if (!m_pMainWnd) Trace("m_pMainWnd was NULL, aborting!");
    if (m_bDocShutdown) Trace("m_bDocShutdown was TRUE, aborting!");
    return !m_pMainWnd || m_bDocShutdown;
  };
  if (aborting()) return FALSE;
  docManager_->RegisterShellFileTypes(TRUE);
  Trace("Registering stuff worked.");
  RegisterLayoutFileType();
  Trace("AdjustLytDocRegSettings succeeded.");
  if (aborting()) return FALSE;

  // 18. Every command waits for the fonts.
  LockCommands(kLockAllCommands);
  Trace("Disabled all UI features.");

  // 19. The progress window; start-up goes on without it.
  try {
    m_pProgressWindow = MakeProgressWindow(m_pMainWnd->m_hWnd);
  } catch (...) {
    m_pProgressWindow = nullptr;
  }
  Trace(m_pProgressWindow ? "Progress window created." : "Failed to create Progress window.");

  // 21. The fonts load in the background.
  StartFontLoading();
  Trace("Background worker thread for fonts started.");

  // 22 and 23. The start-up dialog, or the shell command.
  bool showStartupDialog =
      pwprofile::GetProfileInt("Preferences", "Display Startup Dialog", 1) != 0;
  Trace("After GetProfileInt for bShowStartupDialog.");
  bool runShellCommand = true;
  if (showStartupDialog) {
    Trace("bShowStartupDialog = True.");
    if (m_cmdInfo.m_nShellCommand != CCommandLineInfo::FileNew) {
      showStartupDialog = false;
      Trace("Before ProcessShellCommand.");
    } else {
      Trace("Not doing ProcessShellCommand.");
      runShellCommand = false;
    }
  } else {
    Trace("Not showing StartUP dialog, before ProcessShellCommand.");
  }
  if (runShellCommand && !ProcessShellCommand(m_cmdInfo)) {
    Trace("ProcessShellCommand failed.");
    return FALSE;
  }

  // 24. The placement of the last run.
  Trace("Before ShowWindow.");
  mainFrame_->ShowFromProfile(m_nCmdShow);
  Trace("Before UpdateWindow.");
  mainFrame_->UpdateWindow();
  Trace("Past previous error.");
  Trace("MainWindow updated and shown.");

  // 25. The bar layout stored with an opened document, else the palette bar shown. A start
  // without a document (as from the desktop's menu) takes the layout left last time too; with
  // none stored the bars keep their first places. The data window's grid is repainted once data
  // windows exist.
  if (m_pMainDocTemplate && m_pMainDocTemplate->GetDocumentCount() > 0) {
    auto* doc = dynamic_cast<CPWDoc*>(m_pMainDocTemplate->GetDocument(0));
    if (!doc || !doc->LoadDockState()) {
      CPaletteBar* palette = mainFrame_->GetPaletteBar();
      if (palette->IsWindow() && palette->m_pDockSite)
        palette->m_pDockSite->ShowControlBar(palette, TRUE, FALSE);
    }
  } else {
    LoadMainWindowDockState();
  }

  // 26. The start-up dialog opens once the loop runs.
  if (showStartupDialog) pwmessages::PostMessage(m_pMainWnd->m_hWnd, PWM_STARTUPDIALOG, 0, 0);

  // 27. The first instance takes the files of later starts.
  instance_ = std::make_unique<SingleInstance>();
  if (instance_->Listen(instanceName_))
    instance_->SetTarget(m_pMainWnd->m_hWnd);
  else
    instance_.reset();

  // 28.
  CreateAutoUpdateChecker();
  Trace("succeeded.");
  exitCode_ = 0;
  return TRUE;
}

BOOL CPWApp::ProcessShellCommand(const CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew: OnFileNew(); return TRUE;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::AppRegister:
      // The start has registered the document types already; it ends as a registration run does.
      exitCode_ = 0;
      return FALSE;
    case CCommandLineInfo::AppUnregister:
      docManager_->UnregisterShellFileTypes();
      exitCode_ = 0;
      return FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
      // Open, print through the active view's print direct command (which takes the printer of
      // a print-to from the command line), close; then the start ends as the class library's does.
      CDocument* doc = OpenDocumentFile(info.m_strFileName);
      if (!doc) return FALSE;
      if (m_pMainWnd && pwmessages::IsWindow(m_pMainWnd->m_hWnd))
        pwmessages::SendMessage(m_pMainWnd->m_hWnd, WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
      doc->OnCloseDocument();
      exitCode_ = 0;
      return FALSE;
    }
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing: return TRUE;
  }
  return TRUE;
}

BOOL CPWApp::OnIdle(LONG count) {
  CWinApp::OnIdle(count);
  RunAutoUpdateCheck();
  return FALSE;
}

LRESULT HandleWindowException(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CPWApp* app = GetPWApp();
  if (!app) throw;
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return app->ProcessWndProcException(std::current_exception(), &msg);
}

LRESULT CPWApp::ProcessWndProcException(std::exception_ptr e, const MSG* msg) {
  const LRESULT result = msg && msg->message == WM_COMMAND ? TRUE : FALSE;
  QString text;
  try {
    if (e) std::rethrow_exception(e);
    return result;
  } catch (const CUserException&) {
    // Cancelled after the user was told. Only start-up gives up for it.
    if (inStartup_) m_bDocShutdown = TRUE;
    return result;
  } catch (const CException&) {
  } catch (const std::exception& other) {
    text = QString::fromUtf8(other.what());
  } catch (...) {
  }
  if (text.isEmpty()) text = LoadText(kStringUnknownError);
  const QString report = LoadText(kStringErrorReport);
  const QString shown = report.isEmpty() ? text : QString(report).replace(QStringLiteral("%s"), text);
  pwui::MessageBox(m_pMainWnd ? m_pMainWnd->m_hWnd : 0, shown, QString(), MB_OK | MB_ICONERROR);
  return result;
}

void CPWApp::OnForwardedCommandLine(const QString& line) {
  if (!line.isEmpty()) OpenDocumentFile(line);
}

int CPWApp::ExitInstance() {
  try {
    DeleteAutoUpdateChecker();
    DestroyFrameToolBars();
    if (m_pProgressWindow) {
      if (m_pProgressWindow->IsWindow()) m_pProgressWindow->DestroyWindow();
      delete m_pProgressWindow;
      m_pProgressWindow = nullptr;
    }
    PWCoreExit();
    DisposeNumberScanner();
    SetPrefsFlagsRefreshProc(nullptr);
    ToolboxShutdown();
  } catch (const CException&) {
    // The class library's own report of the failure.
    pwui::MessageBox(0, LoadText(kStringUnknownError), QString(), MB_OK | MB_ICONERROR);
  } catch (...) {
  }
  if (!m_bEmbedded && !m_bRunAutomated) SaveStdProfileSettings();
  return 0;
}

const CommandMap* CPWApp::GetCommandMap() const {
  static const CommandMap map = [base = CWinApp::GetCommandMap()] {
    CommandMap m(base);
    m.OnCommand(ID_FILE_NEW, &CPWApp::OnFileNew)
        .OnCommand(ID_APP_ABOUT, &CPWApp::OnAppAbout)
        .OnUpdate(ID_PW_LANGUAGE_LIMITED, &CPWApp::OnUpdateLanguageLimited)
        .OnUpdate(ID_FILE_NEW, &CPWApp::OnUpdateFileNew)
        .OnUpdate(ID_FILE_OPEN, &CPWApp::OnUpdateFileOpen)
        .OnCommand(ID_HELP, &CPWApp::OnHelp)
        .OnCommandEx(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CPWApp::OnOpenRecentFile)
        .OnCommand(ID_FILE_OPEN, &CPWApp::OnFileOpen)
        .OnCommand(ID_FILE_PRINT_SETUP, &CPWApp::OnFilePrintSetup)
        // The class library's own entry: the recent-file items are listed as the menu shows.
        .OnUpdate(ID_FILE_MRU_FILE1, &CPWApp::OnUpdateRecentFileMenu);
    return m;
  }();
  return &map;
}

void CPWApp::OnAppAbout() { RunAboutBox(); }

void CPWApp::OnHelp() { OpenUserGuide(kUserGuideTopic); }

void CPWApp::OnUpdateLanguageLimited(CCmdUI* cmdUI) {
  if (languageLimited_ < 0) {
    const int primary = pwlocale::GetUserDefaultLangID() & 0x3FF;
    languageLimited_ = 0;
    for (int language : kLimitedLanguages)
      if (language == primary) languageLimited_ = 1;
  }
  cmdUI->Enable(languageLimited_ == 0);
}

void CPWApp::OnUpdateFileNew(CCmdUI* cmdUI) {
  cmdUI->Enable(!NewDocumentLocked() && !m_bEmbedded);
}

void CPWApp::OnUpdateFileOpen(CCmdUI* cmdUI) {
  cmdUI->Enable(!GeneralCommandsLocked() && !m_bEmbedded);
}

void CPWApp::OnFileNew() {
  if (m_bEmbedded) return;
  if (auto* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd))
    if (CMDIChildWnd* child = main->MDIGetActive())
      if (CView* view = child->GetActiveView()) view->OnCommand(ID_PW_END_BACKGROUND_EDIT, 0);
  const bool shiftHeld = (pwinput::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  if (!m_pMainDocTemplate || !m_pMainDocTemplate->NewFromDocumentTemplate(shiftHeld))
    CWinApp::OnFileNew();
  if (pwprofile::GetProfileInt("Preferences", "Prompt Style Set", 0) != 0) OnOpenStyleSet();
}

BOOL CPWApp::OnOpenRecentFile(UINT id) {
  if (auto* manager = dynamic_cast<CDocManagerEx*>(CDocManager::Current())) manager->SetOpenType(6);
  CWinApp::OnOpenRecentFile(id);
  return TRUE;
}

int CPWApp::CountDocuments() const {
  return m_pMainDocTemplate ? m_pMainDocTemplate->GetDocumentCount() : 0;
}

void CPWApp::InvalidateDocumentViews() {
  CDocManager* manager = CDocManager::Current();
  if (!manager) return;
  for (int t = 0; t < manager->GetDocTemplateCount(); ++t) {
    CDocTemplate* docTemplate = manager->GetDocTemplate(t);
    for (int d = 0; d < docTemplate->GetDocumentCount(); ++d)
      if (auto* doc = dynamic_cast<CPWDoc*>(docTemplate->GetDocument(d)))
        if (PWDocViewWindow* view = doc->GetDocView()) view->Invalidate(true);
  }
}

void CPWApp::SetRecentFileCount(int count) {
  const int n = m_pRecentFileList ? m_pRecentFileList->GetSize() : 0;
  if (count == 0 && n == 0) return;
  QMenuBar* bar = GetMainMenuBar();
  if (!bar) return;
  // The block of the File menu from the first recent file up to Exit: the items and the
  // separator before Exit.
  for (QAction* top : bar->actions()) {
    QMenu* popup = top->menu();
    if (!popup) continue;
    const QList<QAction*> items = popup->actions();
    int start = -1, exit = -1;
    for (int i = 0; i < items.size(); ++i) {
      const UINT id = pwmfc::CommandId(items[i]);
      if (start < 0 && id == ID_FILE_MRU_FILE1) start = i;
      if (start >= 0 && id == ID_APP_EXIT) {
        exit = i;
        break;
      }
    }
    if (start < 0 || exit < 0) continue;
    const int k = exit - start;
    if (count < k)
      for (int i = 0; i < k - count - 1; ++i) popup->removeAction(popup->actions()[exit - 2 - i]);
    break;
  }
  if (!m_pRecentFileList) return;
  std::vector<QString> names;
  for (int i = 0; i < n; ++i) names.push_back((*m_pRecentFileList)[i]);
  m_pRecentFileList.reset();
  if (count > 0) {
    m_pRecentFileList = std::make_unique<CRecentFileList>(0, "Recent File List", "File%1", count, 30);
    // Added newest last, so that the first name ends first.
    for (int i = std::min(count, n) - 1; i >= 0; --i)
      if (!names[size_t(i)].isEmpty()) m_pRecentFileList->Add(names[size_t(i)]);
  }
}

double CPWApp::ConvertFromThousandths(double value, int units) {
  if (units == 0) return value * 0.001;
  if (units < 1 || units > 4) return 0;
  return value * 18432.0 / 1000.0 / PageUnitsPerDisplayUnit(int16_t(units));
}

double CPWApp::ThousandthsToUnits(double value, int units) { return ::ThousandthsToUnits(value, units); }

BOOL CPWApp::ReadRegistryString(RegistryRoot root, const QString& subKey, QString& valueInOut) {
  if (root != RegistryRoot::ClassesRoot) return FALSE;
  QString value = pwprofile::GetClassesRootString(subKey, valueInOut);
  if (value.isNull()) return FALSE;
  // The value is read into a zero-filled buffer of 1000 bytes; no character is cut in two.
  while (value.toUtf8().size() > 999) value.chop(1);
  valueInOut = value;
  return TRUE;
}

OfficeDocumentKind::OfficeDocumentKind(const QUuid& classId) {
  static const QUuid kWord("{00020906-0000-0000-C000-000000000046}");
  static const QUuid kWorksheet("{00020820-0000-0000-C000-000000000046}");
  static const QUuid kPresentation("{64818D10-4F9B-11CF-86EA-00AA00B929E8}");
  kind_ = classId == kWord ? 1 : classId == kWorksheet ? 2 : classId == kPresentation ? 3 : 0;
}

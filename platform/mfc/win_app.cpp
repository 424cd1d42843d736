/*
 * Registers the current application object and gives it idle work, a recent-file list, print setup
 * and the exit command. The event loop's signal reaches the object through AfxGetApp and RunIdle,
 * which repeats OnIdle until it returns FALSE. Opening documents is passed on to the current
 * CDocManager. The recent-file methods work on the list that LoadStdProfileSettings makes, and
 * test for its absence.
 */
#include "platform/mfc/win_app.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrinter>

#include "platform/mfc/command_actions.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/wnd.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* gApp = nullptr;
// The class library's command id of Exit.
constexpr UINT kAppExit = 57665;
}  // namespace

CWinApp* AfxGetApp() { return gApp; }
CWnd* AfxGetMainWnd() { return gApp ? gApp->m_pMainWnd : nullptr; }

CWinApp::CWinApp() { gApp = this; }

CWinApp::~CWinApp() {
  // An older object destroyed after a newer one was made must not clear the newer one's
  // registration.
  if (gApp == this) gApp = nullptr;
}

BOOL CWinApp::OnIdle(LONG count) {
  if (count <= 0) pwmfc::UpdateRegisteredBars();
  return FALSE;
}

void CWinApp::RunIdle() {
  // Idle work that runs a nested event loop would bring the signal back here; the flag stops that
  // recursion.
  if (inIdle_) return;
  inIdle_ = true;
  for (LONG count = 0; OnIdle(count); ++count) {
  }
  inIdle_ = false;
}

void CWinApp::InstallIdleHook() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  // Needs the thread's dispatcher, which exists once the Qt application object does; called
  // earlier, this connects nothing. The lambda looks the application up on each signal, so the
  // connection may outlast this object.
  if (!dispatcher) return;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
    if (CWinApp* app = AfxGetApp()) app->RunIdle();
  });
}

void CWinApp::LoadStdProfileSettings(UINT maxEntries) {
  m_pRecentFileList.reset();
  if (maxEntries == 0) return;
  m_pRecentFileList = std::make_unique<CRecentFileList>(0, "Recent File List", "File%1",
                                                        int(maxEntries), 30);
  m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(const QString& path) {
  if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

CDocument* CWinApp::OpenDocumentFile(const QString& path) {
  CDocManager* manager = CDocManager::Current();
  return manager ? manager->OpenDocumentFile(path) : nullptr;
}

const CommandMap* CWinApp::GetCommandMap() const {
  static const CommandMap map = [] {
    CommandMap m;
    m.OnCommand(kAppExit, &CWinApp::OnAppExit);
    return m;
  }();
  return &map;
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd && pwmessages::IsWindow(m_pMainWnd->m_hWnd))
    pwmessages::PostMessage(m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
}

void CWinApp::OnFileNew() {
  if (CDocManager* manager = CDocManager::Current()) manager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  if (CDocManager* manager = CDocManager::Current()) manager->OnFileOpen();
}

void CWinApp::OnFilePrintSetup() {
  QPrinter printer;
  printer.setPageLayout(m_pageLayout);
  QPageSetupDialog dialog(&printer);
  const std::optional<int> answer = pwui::AnswerModal({"CPrintDialog", 0, &dialog});
  const int result = answer ? *answer : dialog.exec();
  if (result == IDOK || result == QDialog::Accepted) m_pageLayout = printer.pageLayout();
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
  if (!m_pRecentFileList) {
    cmdUI->Enable(FALSE);
    return;
  }
  m_pRecentFileList->UpdateMenu(cmdUI);
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
  if (!m_pRecentFileList) return FALSE;
  // With a first command of 100, id 102 gives entry 2.
  const int index = int(id) - int(m_firstRecentFileCommand);
  const QString path = (*m_pRecentFileList)[index];
  if (path.isEmpty()) return FALSE;
  // A path that fails to open still counts as a handled command, so TRUE is returned either way;
  // FALSE is left for a missing list or an empty entry.
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
  return TRUE;
}

#include "app/pw_app.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/command_locks.h"
#include "app/shell_seam.h"
#include "core/commands.h"
#include "core/dirty_units.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "platform/input/input.h"
#include "platform/locale/locale.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/document.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/profile/classes_root.h"
#include "platform/profile/profile.h"
#include "platform/win32/keys.h"

IMPLEMENT_DYNAMIC(CPWApp, CWinApp)

namespace {

CPWApp* gPWApp = nullptr;

// The primary languages (low 10 bits of the language id) for which command 32917 is disabled.
constexpr int kLimitedLanguages[] = {1,  4,  13, 17, 18, 30, 32, 33, 42, 57, 65, 67, 68, 70,
                                     71, 72, 73, 74, 75, 77, 79, 87, 89, 96, 97};

constexpr int kUserGuideTopic = 2524;

}  // namespace

CPWApp* GetPWApp() { return gPWApp; }

CPWApp::CPWApp() {
  gPWApp = this;
  m_firstRecentFileCommand = ID_FILE_MRU_FILE1;
}

const CommandMap* CPWApp::GetCommandMap() const {
  static const CommandMap map = [] {
    CommandMap m;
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

void CPWApp::OnAppAbout() { ShowAboutBox(); }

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
  const uint32_t mask = GetDisabledUIFeatures();
  const bool locked = (mask & kLockDocumentCommands) && (mask & kLockStartupPending);
  cmdUI->Enable(!locked && !m_bEmbedded);
}

void CPWApp::OnUpdateFileOpen(CCmdUI* cmdUI) {
  cmdUI->Enable(!(GetDisabledUIFeatures() & kLockDocumentCommands) && !m_bEmbedded);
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

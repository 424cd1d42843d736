/*
 * Keeps a document together with its views, path and modified flag, and loads and saves it through
 * Serialize by way of a memory file. A command that a view does not handle goes on to its document
 * and then to the document's template. Save, Save As and a Yes to the question before closing all
 * reach DoSave, which settles the name, calls OnSaveDocument and then takes over the path. The
 * view list and each view's back pointer change together, so either side may be destroyed first.
 */
#include "platform/mfc/document.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "platform/file/memfile.h"
#include "platform/file/safe_file.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/file_exceptions.h"
#include "platform/mfc/win_app.h"
#include "platform/uisink/uisink.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace {
// The class library's command ids of the file commands a document handles.
constexpr UINT kFileClose = 57602;
constexpr UINT kFileSave = 57603;
constexpr UINT kFileSaveAs = 57604;
}  // namespace

const CommandMap* CDocument::GetCommandMap() const {
  // Built on the first call and shared by all documents from then on.
  static const CommandMap map = [] {
    CommandMap m;
    m.OnCommand(kFileClose, &CDocument::OnFileClose)
        .OnCommand(kFileSave, &CDocument::OnFileSave)
        .OnCommand(kFileSaveAs, &CDocument::OnFileSaveAs);
    return m;
  }();
  return &map;
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // The document may have deleted itself when this returns, so no member may be used after it.
  OnCloseDocument();
}

CDocument::~CDocument() {
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
  // The links are cleared directly, because RemoveView would erase from the list this loop walks.
  for (CView* view : m_viewList) view->m_pDocument = nullptr;
  m_viewList.clear();
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.clear();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::AddView(CView* view) {
  if (!view || view->m_pDocument == this) return;
  // Leaving the old document comes first: its RemoveView clears the view's link, which is set to
  // this document below.
  if (view->m_pDocument) view->m_pDocument->RemoveView(view);
  m_viewList.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  view->m_pDocument = nullptr;
  OnChangedViewList();
}

CView* CDocument::GetView(int index) const {
  return index >= 0 && index < GetViewCount() ? m_viewList[size_t(index)] : nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // A view's update may add or remove views: walk a copy.
  const std::vector<CView*> views = m_viewList;
  for (CView* view : views)
    if (view != sender && view->m_pDocument == this) view->OnUpdate(sender, hint, hintObject);
}

// ---- opening, saving and closing ----


void CDocument::SetPathName(const QString& path, BOOL addToMRU) {
  const QFileInfo info(path);
  // A relative path is made absolute, so it still names the same file after the working folder
  // changes. The path "/data/a.pw7" gives the title "a.pw7".
  m_strPathName = info.isRelative() ? info.absoluteFilePath() : path;
  SetTitle(QFileInfo(m_strPathName).fileName());
  if (CWinApp* app = AfxGetApp(); app && addToMRU) app->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::OnOpenDocument(const QString* path) {
  if (!path) return FALSE;
  try {
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
      AfxThrowFileException(file.exists() ? CFileException::accessDenied : CFileException::fileNotFound,
                            -1, *path);
    const QByteArray bytes = file.readAll();
    DeleteContents();
    SetModifiedFlag(TRUE);
    CMemFile memory;
    if (!bytes.isEmpty()) memory.Write(bytes.constData(), UINT(bytes.size()));
    // Writing left the position at the end, and loading has to start at the first byte. An empty
    // file skips the write, yet Serialize still runs.
    memory.SeekToBegin();
    CArchive ar(&memory, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
  } catch (const std::exception& e) {
    // A failure caught here runs DeleteContents even when the file could not be opened, so the old
    // contents are not kept either.
    DeleteContents();
    ReportSaveLoadException(*path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const QString* path) {
  if (!path) return FALSE;
  try {
    // Serialize fills memory first, so an exception it throws leaves the file on disk untouched.
    CMemFile memory;
    CArchive ar(&memory, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    const QByteArray bytes(reinterpret_cast<const char*>(memory.Data()), qsizetype(memory.GetLength()));
    if (!pwfile::WriteFileSafely(*path, bytes))
      AfxThrowFileException(CFileException::accessDenied, -1, *path);
  } catch (const std::exception& e) {
    ReportSaveLoadException(*path, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Read before DeleteContents, which is virtual, so that an override cannot change the decision.
  const BOOL autoDelete = m_bAutoDelete;
  DeleteContents();
  if (autoDelete) delete this;
}

BOOL CDocument::DoSave(QString* path, BOOL replace) {
  QString newName = path ? *path : QString();
  if (newName.isEmpty()) {
    newName = m_strPathName;
    // The dialog proposes the current path, or the title for an untitled document; without replace
    // an untitled one gets no proposal.
    if (replace && newName.isEmpty()) newName = m_strTitle;
    CDocManager* manager = CDocManager::Current();
    if (!manager || !manager->DoPromptFileName(newName, 0, 0, FALSE, m_pDocTemplate)) return FALSE;
  }
  // The save writes through a whole-file replacement, so a failed one leaves no partial file,
  // and a file the user chose to overwrite is still there as it was.
  if (!OnSaveDocument(&newName)) return FALSE;
  // Path and title change only after the file is written, so a failed save leaves the document
  // under its old name.
  if (replace) SetPathName(newName);
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  // A path whose file has vanished is written again without asking; only an existing file that is
  // not writable leads to Save As.
  if (m_strPathName.isEmpty() || (QFileInfo::exists(m_strPathName) && !QFileInfo(m_strPathName).isWritable()))
    return DoSave(nullptr);
  QString path = m_strPathName;
  return DoSave(&path);
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  QString name = m_strTitle;
  if (!m_strPathName.isEmpty()) name = QFileInfo(m_strPathName).fileName();
  const QString prompt = AfxFrameworkString(AFX_IDP_ASK_TO_SAVE).arg(name);
  CWnd* main = AfxGetMainWnd();
  switch (pwui::MessageBox(main ? main->m_hWnd : 0, prompt, QString(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      // A cancelled Save As or a failed write answers FALSE here, so OnFileClose leaves the
      // document open.
      return DoFileSave();
    default:
      return TRUE;
  }
}

void CDocument::ReportSaveLoadException(const QString& path, const std::exception* e, BOOL,
                                        UINT defaultPrompt) {
  // A null exception fails this cast and so still shows the prompt.
  if (dynamic_cast<const CUserException*>(e)) return;
  QString text = AfxFrameworkString(defaultPrompt);
  text.replace(QStringLiteral("%1"), path);
  pwui::MessageBox(0, text, QString(), MB_ICONEXCLAMATION | MB_OK);
}

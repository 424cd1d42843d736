/*
 * Creates, opens, tracks and closes documents through templates, and lets a manager choose the
 * template for a path. The manager owns its templates; a template only lists its documents, and
 * list entry and back pointer are set and cleared together. Opening runs from the manager's search
 * for an already open document, through the choice by extension, to the template, which makes the
 * document, then the frame, then loads or initialises the content. The newline-separated document
 * string of a template supplies its titles, dialog filters and shell registration, so a field left
 * empty switches the matching feature off.
 */
#include "platform/mfc/doc_template.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/mfc/file_dialog.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/profile/classes_root.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CDocManager, CObject)

QString AfxFrameworkString(UINT id) {
  // Texts with %1 are returned unfilled, for the caller to complete. An unknown id gives a null
  // string, which the id overload of AfxMessageBox takes as the sign to look in the string table.
  switch (id) {
    case AFX_IDS_ALLFILTER:
      return QStringLiteral("すべてのファイル (*.*)");
    case AFX_IDP_FAILED_TO_OPEN_DOC:
      return QStringLiteral("文書 %1 を開けませんでした。");
    case AFX_IDP_FAILED_TO_SAVE_DOC:
      return QStringLiteral("文書 %1 を保存できませんでした。");
    case AFX_IDP_FAILED_TO_CREATE_DOC:
      return QStringLiteral("新しい文書を作成できませんでした。");
    case AFX_IDP_ASK_TO_SAVE:
      return QStringLiteral("%1 への変更を保存しますか?");
    default:
      return QString();
  }
}

int AfxMessageBox(const QString& text, UINT type) {
  // The class library gives a box without an icon the one its buttons call for: a notice for OK
  // (and OK/Cancel), a question for Yes/No.
  if (!(type & MB_ICONMASK)) {
    switch (type & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL: type |= MB_ICONEXCLAMATION; break;
      case MB_YESNO:
      case MB_YESNOCANCEL: type |= MB_ICONQUESTION; break;
      default: break;
    }
  }
  return pwui::MessageBox(0, text, QString(), type);
}

int AfxMessageBox(UINT promptId, UINT type) {
  QString text = AfxFrameworkString(promptId);
  if (text.isEmpty()) text = pwresources::LoadStringResource(int32_t(promptId)).value_or(QString());
  return AfxMessageBox(text, type);
}

// ---- templates ----

CDocTemplate::CDocTemplate(UINT resourceId, DocumentMaker maker, const QString& docString)
    : m_nIDResource(resourceId), m_maker(maker), m_strDocStrings(docString) {
  // Only a null string loads the resource; an empty but non-null one is kept as given.
  if (m_strDocStrings.isNull())
    m_strDocStrings = pwresources::LoadStringResource(int32_t(resourceId)).value_or(QString());
}

// Documents are not deleted here. They only lose their back pointer, so one that outlives the
// template does not reach a dead object.
CDocTemplate::~CDocTemplate() {
  for (CDocument* doc : m_docList) doc->m_pDocTemplate = nullptr;
  m_docList.clear();
}

// An empty field and a missing one both answer FALSE with an empty string: for "a\n\nc", index 0
// gives "a", while 1 and 3 both fail.
BOOL CDocTemplate::GetDocString(QString& out, DocStringIndex index) const {
  const QStringList fields = m_strDocStrings.split(u'\n');
  out = int(index) < fields.size() ? fields[int(index)] : QString();
  return !out.isEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
  CDocument* doc = m_maker ? m_maker() : nullptr;
  if (doc) AddDocument(doc);
  return doc;
}

void* CDocTemplate::CreateNewFrame(CDocument*, void*) { return nullptr; }

void CDocTemplate::InitialUpdateFrame(void*, CDocument*, BOOL) {}

void CDocTemplate::DestroyNewFrame(void*) {}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Each close takes the document out of the list.
  const std::vector<CDocument*> docs = m_docList;
  // Closing one document may take others with it, so each pointer from the copy is looked up in
  // the live list before it is used.
  for (CDocument* doc : docs)
    if (std::find(m_docList.begin(), m_docList.end(), doc) != m_docList.end()) doc->OnCloseDocument();
}

// Stops at the first document that refuses; those asked before it keep whatever was saved.
BOOL CDocTemplate::SaveAllModified() {
  for (CDocument* doc : std::vector<CDocument*>(m_docList))
    if (!doc->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* doc) {
  if (!doc || doc->m_pDocTemplate == this) return;
  // The old template must let go first: RemoveDocument clears the back pointer, which would wipe
  // the new one if it were set earlier.
  if (doc->m_pDocTemplate) doc->m_pDocTemplate->RemoveDocument(doc);
  m_docList.push_back(doc);
  doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
  auto it = std::find(m_docList.begin(), m_docList.end(), doc);
  if (it == m_docList.end()) return;
  m_docList.erase(it);
  doc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::GetDocument(int index) const {
  return index >= 0 && index < GetDocumentCount() ? m_docList[size_t(index)] : nullptr;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
  QString name;
  if (!GetDocString(name, docName)) name = QStringLiteral("Untitled");
  // The counter rises only after a new document succeeds, so the first is numbered 1 and a failed
  // attempt leaves its number for the next.
  doc->SetTitle(name + QString::number(m_nUntitledCount + 1));
}

// A null path means a new document. Returns null on failure, after the frame and document made
// here are destroyed.
CDocument* CMultiDocTemplate::OpenDocumentFile(const QString* path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  const BOOL autoDelete = doc->m_bAutoDelete;
  // Automatic deletion is off while the frame is made, so a frame that fails and closes cannot
  // delete the document still in use here. The saved value is put back afterwards.
  doc->m_bAutoDelete = FALSE;
  // A null frame is not treated as an error, since the base CreateNewFrame makes none.
  void* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!path) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      DestroyNewFrame(frame);
      delete doc;
      return nullptr;
    }
    ++m_nUntitledCount;
  } else {
    CWaitCursor wait;
    if (!doc->OnOpenDocument(path)) {
      DestroyNewFrame(frame);
      delete doc;
      return nullptr;
    }
    // Set only once loading has succeeded, because the manager finds open documents by this path.
    doc->SetPathName(*path);
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

// ---- the manager ----

namespace {
CDocManager* gCurrentManager = nullptr;
}  // namespace

// Each manager remembers the one before it, so destruction in reverse order of creation makes the
// earlier one current again.
CDocManager::CDocManager() : previous_(gCurrentManager) { gCurrentManager = this; }

CDocManager::~CDocManager() {
  // Templates must come from new, and the duplicate check in AddDocTemplate keeps one from being
  // deleted twice here.
  for (CDocTemplate* t : m_templateList) delete t;
  m_templateList.clear();
  if (gCurrentManager == this) gCurrentManager = previous_;
}

CDocManager* CDocManager::Current() { return gCurrentManager; }

void CDocManager::AddDocTemplate(CDocTemplate* docTemplate) {
  if (docTemplate && std::find(m_templateList.begin(), m_templateList.end(), docTemplate) == m_templateList.end())
    m_templateList.push_back(docTemplate);
}

CDocTemplate* CDocManager::GetDocTemplate(int index) const {
  return index >= 0 && index < GetDocTemplateCount() ? m_templateList[size_t(index)] : nullptr;
}

int CDocManager::GetOpenDocumentCount() const {
  int count = 0;
  for (CDocTemplate* t : m_templateList) count += t->GetDocumentCount();
  return count;
}

CDocument* CDocManager::OpenDocumentFile(const QString& path) {
  // Made absolute so that a relative path still matches the stored path of an open document.
  const QString full = QFileInfo(path).absoluteFilePath();
  CDocTemplate* best = nullptr;
  for (CDocTemplate* t : m_templateList) {
    for (int i = 0; i < t->GetDocumentCount(); ++i)
      if (CDocument* open = t->GetDocument(i); open->GetPathName().compare(full, Qt::CaseInsensitive) == 0) {
        t->ActivateOpenDocument(open);
        return open;
      }
    QString ext;
    // The first template whose extension fits is kept, but the loop goes on, since a later
    // template may already have the file open. With ".abc" as the field, "X.ABC" fits.
    if (!best && t->GetDocString(ext, CDocTemplate::filterExt) && full.endsWith(ext, Qt::CaseInsensitive))
      best = t;
  }
  // A path that fits no extension goes to the first template registered.
  if (!best) best = GetDocTemplate(0);
  if (!best) return nullptr;
  return best->OpenDocumentFile(&full);
}

void CDocManager::OnFileNew() {
  if (m_templateList.empty()) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  m_templateList.front()->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
  QString name;
  if (!DoPromptFileName(name, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(name);
}

void CDocManager::AppendTemplateFilters(std::vector<CFileFilter>& filters, QString& defaultExt,
                                        CDocTemplate* docTemplate) {
  auto append = [&](CDocTemplate* t) {
    QString name, ext;
    if (!t->GetDocString(name, CDocTemplate::filterName) || !t->GetDocString(ext, CDocTemplate::filterExt))
      return;
    // The field carries its dot: ".abc" gives the default extension "abc" and the pattern "*.abc".
    // The first template appended sets the default.
    if (defaultExt.isEmpty()) defaultExt = ext.mid(1);
    filters.push_back({name, u'*' + ext});
  };
  // A template named by the caller is added without asking SkipTemplateInFilters.
  if (docTemplate) {
    append(docTemplate);
    return;
  }
  for (CDocTemplate* t : m_templateList)
    if (!SkipTemplateInFilters(t)) append(t);
}

BOOL CDocManager::DoPromptFileName(QString& fileName, UINT titleId, DWORD flags, BOOL openDialog,
                                   CDocTemplate* docTemplate) {
  CFileDialog dialog(openDialog, QString(), fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags);
  if (titleId) dialog.m_title = pwresources::LoadStringResource(int32_t(titleId)).value_or(QString());
  AppendTemplateFilters(dialog.m_filters, dialog.m_defaultExt, docTemplate);
  // Added last, so the template filters keep the leading positions.
  dialog.m_filters.push_back({AfxFrameworkString(AFX_IDS_ALLFILTER), QStringLiteral("*.*")});
  dialog.m_nCustomFilters = int(dialog.m_filters.size());
  const int answer = dialog.DoModal();
  if (answer != IDOK) return FALSE;
  // The caller's name and the remembered filter change only on OK; a cancelled dialog leaves both
  // as they were.
  fileName = dialog.GetPathName();
  m_nFilterIndex = dialog.m_nFilterIndex;
  return TRUE;
}

void CDocManager::RegisterShellFileTypes(BOOL compat) {
  const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  for (CDocTemplate* t : m_templateList) {
    QString id, name, ext;
    if (!t->GetDocString(id, CDocTemplate::regFileTypeId)) continue;
    t->GetDocString(name, CDocTemplate::regFileTypeName);
    pwprofile::SetClassesRootString(id, name);
    pwprofile::SetClassesRootString(id + QStringLiteral("\\DefaultIcon"), program + QStringLiteral(",1"));
    // The quotes around %1 keep a document path with spaces together as one argument.
    pwprofile::SetClassesRootString(id + QStringLiteral("\\shell\\open\\command"), program + QStringLiteral(" \"%1\""));
    if (compat) {
      pwprofile::SetClassesRootString(id + QStringLiteral("\\shell\\print\\command"),
                                      program + QStringLiteral(" /p \"%1\""));
      pwprofile::SetClassesRootString(id + QStringLiteral("\\shell\\printto\\command"),
                                      program + QStringLiteral(" /pt \"%1\" \"%2\" \"%3\" \"%4\""));
    }
    // The extension key points to the type id, through which the shell finds the commands written
    // above.
    if (t->GetDocString(ext, CDocTemplate::filterExt)) pwprofile::SetClassesRootString(ext, id);
  }
}

void CDocManager::UnregisterShellFileTypes() {
  for (CDocTemplate* t : m_templateList) {
    QString id, ext;
    if (!t->GetDocString(id, CDocTemplate::regFileTypeId)) continue;
    pwprofile::DeleteClassesRootTree(id);
    // The extension is removed only while it still names this type, so an association since taken
    // over by another program stays.
    if (t->GetDocString(ext, CDocTemplate::filterExt) && pwprofile::GetClassesRootString(ext) == id)
      pwprofile::DeleteClassesRootTree(ext);
  }
}

void CDocManager::CloseAllDocuments(BOOL endSession) {
  for (CDocTemplate* t : m_templateList) t->CloseAllDocuments(endSession);
}

BOOL CDocManager::SaveAllModified() {
  for (CDocTemplate* t : m_templateList)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

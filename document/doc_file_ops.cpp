// Opening, saving and closing a chart document's file: the read-only rules, Save and Save As,
// backups and the rewrite at close. The storage opened for writing holds the file's lock while
// the document is open; the read-only try takes none.
#include "document/doc_file_ops.h"

#include <algorithm>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "document/doc_storage.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/file/file_lock.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr uint32_t kPrefsBackupFiles = 0x8000;
constexpr int kPrefsFlagWord = 12;
constexpr int kPathLimit = 260;

QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// The file name's last "." as an index into the path; -1 when the file name has none.
qsizetype LastDotOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot > slash ? dot : -1;
}

bool SamePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString StringOr(int32_t id, const char16_t* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf16(fallback));
}

HWND MainWindow() {
  const DocShellSeam& shell = DocShell();
  return shell.mainWindow ? shell.mainWindow() : 0;
}

bool IsLive(HWND hwnd) { return hwnd && pwmessages::IsWindow(hwnd); }

// The template's filter extension (".pw7"); empty without a template.
QString TemplateExtension(CDocTemplate* docTemplate) {
  QString ext;
  if (docTemplate) docTemplate->GetDocString(ext, CDocTemplate::filterExt);
  return ext;
}

// Sets or clears the record's dirty bit alone; whether it was set.
bool SetRecordDirtyBit(Handle record, bool dirty) {
  if (!record || !*record || pwml_GetHandleSize(record) < kDocRecordHeaderSize) return false;
  DocRecord* d = DocRecordOf(record);
  const bool was = (d->docFlags & int32_t(kDocDirtyFlag)) != 0;
  d->docFlags = dirty ? d->docFlags | int32_t(kDocDirtyFlag) : d->docFlags & ~int32_t(kDocDirtyFlag);
  return was;
}

// Whether the lock is this document's own on the file the path names.
bool OwnsLockOn(const pwfile::FileLock& lock, const QString& path) {
  if (!lock.IsHeld()) return false;
  const QString held = QFileInfo(lock.Path()).canonicalFilePath();
  return !held.isEmpty() && held == QFileInfo(path).canonicalFilePath();
}

// The storage of a write open with its lock; null when either cannot be had.
std::unique_ptr<pwstorage::CompoundFile> OpenForWriting(const QString& path, bool flat,
                                                        pwfile::FileLock& lock) {
  if (!pwfile::IsFileWritable(path) || !lock.Lock(path)) return nullptr;
  try {
    return pwstorage::CompoundFile::Open(path, flat ? pwstorage::CompoundFile::kConvert
                                                    : pwstorage::CompoundFile::kReadWrite);
  } catch (const CFileException&) {
    lock.Release();
    return nullptr;
  }
}

}  // namespace

QString DocFileExtension(const QString& path) {
  const qsizetype dot = LastDotOf(path);
  return dot < 0 ? QString() : path.mid(dot + 1, 3);
}

QString DocBackupPath(const QString& path) {
  const QString tail = path.right(4).toLower();
  if (tail != u".pw7" && tail != u".pw6") return QString();
  return path.left(path.lastIndexOf(u'.')) + QStringLiteral("_bak") + tail;
}

bool DocBackupPreference() {
  Handle prefs = GetPrefsHandle();
  if (!prefs || pwml_GetHandleSize(prefs) < kPrefsFlagWord + 4) return false;
  return (pwbytes::GetU32LE(*prefs + kPrefsFlagWord) & kPrefsBackupFiles) != 0;
}

int DocReadOnlyNoticeKind(const QString& path) {
  const QString ext = DocFileExtension(path);
  if (ext.isNull()) return 1;
  return ext.compare(u"pw6", Qt::CaseInsensitive) == 0 || ext.compare(u"pw7", Qt::CaseInsensitive) == 0
             ? 1
             : 0;
}


void CPWDoc::NavigatorNotice(int code, const QString& name) {
  const DocShellSeam& shell = DocShell();
  const bool startedEmbedded = shell.startedEmbedded && shell.startedEmbedded();
  // The frame and its view are gone before a closing document hears of it: the close is told
  // without one.
  if (IsEmbedded() || startedEmbedded || (code != 3 && !GetDocView()) || !MainWindow() || !shell.navigatorNotice)
    return;
  shell.navigatorNotice(this, code, name);
}

void CPWDoc::SetTitle(const QString& title) {
  // What follows the last "." is an extension unless it holds a blank: the frame's read-only
  // mark set after a title that keeps a "." of its own is no extension.
  const qsizetype dot = title.lastIndexOf(u'.');
  const bool extension = dot >= 0 && !title.mid(dot + 1).contains(u' ');
  CDocument::SetTitle(extension ? title.left(dot) : title);
  if (const DocShellSeam& shell = DocShell(); shell.updateFrameTitle) shell.updateFrameTitle(this);
}

// ---- opening ----

BOOL CPWDoc::OnOpenDocument(const QString* path) {
  if (path) {
    QFile probe(*path);
    if (!probe.open(QIODevice::ReadOnly)) {
      const CFileException e(probe.exists() ? CFileException::accessDenied : CFileException::fileNotFound,
                             -1, *path);
      ReportSaveLoadException(*path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
      return FALSE;
    }
  }
  newEmbedding = 0;
  if (!docBridge && !CreateDocBridge()) return FALSE;
  const QString name = path ? *path : QString();
  NavigatorNotice(4, name);
  if (!dataMgr) CreateDataMgr();
  if (!IsEmbedded() && dataMgr) {
    PWDocGridWindow* grid = GetGridCtl();
    dataMgr->SetGridCtl(grid ? grid->DataMgrGrid() : nullptr);
  }
  AttachLayoutDoc();

  SetModifiedFlag(FALSE);
  currentFilePath = name;
  dataWindowUnchosen = 1;
  const BOOL opened = OpenDocumentStorage(path);
  currentFilePath.clear();

  if (opened) {
    if (readOnly) {
      const int kind = DocReadOnlyNoticeKind(name);
      PWDocFrameWindow* frame = GetChildFrame();
      const HWND target = frame ? frame->GetSafeHwnd() : 0;
      if (IsLive(target)) pwmessages::PostMessage(target, PWM_READONLYNOTICE, WPARAM(kind), 0);
    } else if (IsEmbedded()) {
      SetModifiedFlag(TRUE);
    }
    if (PWDocViewWindow* view = GetDocView())
      if (const HWND owner = view->GetOwnerHwnd(); IsLive(owner))
        pwmessages::PostMessage(owner, PWM_SHOWUNITS, WPARAM(view->RulersShown() ? 1 : 0), 4);
    return TRUE;
  }

  DestroyDataWindow();
  if (dataMgr) dataMgr->SetGridCtl(nullptr);
  delete dataMgr;
  dataMgr = nullptr;
  ReleaseViewCanvases();
  // The layout document made for this open goes with it, before the bridge it was made for.
  if (layoutDoc) {
    if (const DocShellSeam& shell = DocShell(); shell.closeLayoutDoc) shell.closeLayoutDoc(layoutDoc);
    layoutDoc = nullptr;
  }
  delete docBridge;
  docBridge = nullptr;
  NavigatorNotice(3, name);
  // A load that failed has told why already: its report is the open's only message.
  if (!loadFailureReported) {
    QString text = StringOr(2495, u"%s は、有効なPlotwell文書ではありません。");
    text.replace(QStringLiteral("%s"), name);
    AfxMessageBox(text, MB_ICONERROR);
  }
  return FALSE;
}

BOOL CPWDoc::OpenDocumentStorage(const QString* path) {
  loadFailureReported = 0;
  if (!m_bCompoundFile && !m_lpRootStg) {
    // The class library reports a failure of its own open.
    const BOOL opened = CDocument::OnOpenDocument(path);
    if (!opened && path) loadFailureReported = 1;
    return opened;
  }
  if (path) {
    linkMessageShown = 0;
    if (!savedRootStorage) DeleteContents();
    ReleaseRootStorage();
    SetModifiedFlag(TRUE);
  }
  try {
    if (!m_lpRootStg) {
      if (!path) AfxThrowFileException(CFileException::badPath);
      const bool flat = !pwstorage::StgIsStorageFile(*path);
      m_lpRootStg = OpenForWriting(*path, flat, m_lock);
      if (m_lpRootStg) {
        readOnly = 0;
      } else {
        // The read-only try: no lock, and the last failure is the one thrown.
        m_lpRootStg = pwstorage::CompoundFile::Open(
            *path, flat ? pwstorage::CompoundFile::kConvert : pwstorage::CompoundFile::kRead);
        if (flat || !DocApp().openingTemplate) readOnly = 1;
      }
    }
    if (path) {
      const QString ext = DocFileExtension(*path);
      if (!ext.isNull() && ext.compare(u"pw6", Qt::CaseInsensitive) != 0 &&
          ext.compare(u"pw7", Qt::CaseInsensitive) != 0)
        readOnly = 1;
    }
    LoadDocumentFromStorage(*this, m_lpRootStg->Root());
    SetModifiedFlag(FALSE);
    return TRUE;
  } catch (const std::exception& e) {
    DeleteContents();
    ReleaseRootStorage();
    if (!path) throw;
    try {
      ReportSaveLoadException(*path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    } catch (...) {
    }
    loadFailureReported = 1;
    return FALSE;
  }
}

// ---- saving ----

BOOL CPWDoc::SaveCompoundFile(const QString* path) {
  if (!m_bCompoundFile) return CDocument::OnSaveDocument(path);
  const BOOL remember = m_bRemember;
  m_bRemember = TRUE;
  if (path) m_bSameAsLoad = m_strPathName == *path;
  // A file is written clean: the record's dirty bit says what changed since the last save, which
  // is nothing once this one is done. It comes back when the document stays modified.
  const bool wasDirty = SetRecordDirtyBit(GetDocRecord(), false);
  BOOL result = FALSE;
  try {
    std::unique_ptr<pwstorage::CompoundFile> fresh;
    pwstorage::CompoundFile* target = m_lpRootStg.get();
    if (path && (!m_bSameAsLoad || !target || target->IsReadOnly() || target->Path() != *path)) {
      // A file another document works on is that one's: written over, its window would show
      // what its file no longer holds, and its next save would take this one's work away.
      if (!OwnsLockOn(m_lock, *path) && pwfile::IsLockHeldElsewhere(*path))
        AfxThrowFileException(CFileException::sharingViolation, -1, *path);
      fresh = pwstorage::CompoundFile::Open(*path, pwstorage::CompoundFile::kCreate);
      target = fresh.get();
    }
    if (!target) AfxThrowFileException(CFileException::genericException);
    SaveDocumentToStorage(*this, target->Root());
    if (path) target->Commit();
    if (fresh && remember) {
      m_lpRootStg = std::move(fresh);
      m_lock.Lock(*path);
    } else if (!fresh && path) {
      // The commit renamed a new file over the old one: the lock moves to it.
      m_lock.Relock();
    }
    result = TRUE;
  } catch (const std::exception& e) {
    ReportSaveLoadException(path ? *path : QString(), &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
  }
  if (result && remember) SetModifiedFlag(FALSE);
  else if (wasDirty) SetRecordDirtyBit(GetDocRecord(), true);
  m_bSameAsLoad = TRUE;
  m_bRemember = TRUE;
  return result;
}

BOOL CPWDoc::OnSaveDocument(const QString* path) {
  if (readOnly && path) {
    // Save As, not reached through Save, protects the document's own path too.
    if (currentFilePath.isEmpty()) currentFilePath = m_strPathName;
    m_strPathName = currentFilePath;
    m_bSameAsLoad = SamePath(*path, currentFilePath);
    if (m_bSameAsLoad) {
      if (auto text = pwresources::LoadStringResource(3495))
        pwui::MessageBox(MainWindow(), *text, QString(), MB_OK);
      else
        pwui::MessageBeep(MB_SIMPLEBEEP);
      return FALSE;
    }
  }
  // What is typed in a text still being edited is part of what is saved.
  for (CView* v : std::vector<CView*>(m_viewList))
    if (auto* view = dynamic_cast<PWDocViewWindow*>(v)) view->EndTextEditing();
  const QString keptTitle = m_strTitle;
  const QString name = path ? FileNameOf(*path) : QString();
  if (!mailing && !name.isEmpty()) SetTitle(name);
  if (undoManager) undoManager->ClearAll(reinterpret_cast<intptr_t>(this));
  saveAsVersion6 = path && DocFileExtension(*path).compare(u"pw6", Qt::CaseInsensitive) == 0;

  const BOOL result = SaveCompoundFile(path);

  // Only a good save replaces the backup: a failed one would overwrite it with nothing better.
  const QString backup = path ? DocBackupPath(*path) : QString();
  if (result && DocBackupPreference() && !backup.isEmpty() && m_lpRootStg) {
    try {
      auto file = pwstorage::CompoundFile::Open(backup, pwstorage::CompoundFile::kCreate);
      m_lpRootStg->Root().CopyTo(file->Root());
      file->Commit();
    } catch (const CFileException&) {
    }
  }

  if (result) {
    NavigatorNotice(2, m_strTitle);
    PWDocFrameWindow* frame = GetChildFrame();
    if (const HWND h = frame ? frame->GetSafeHwnd() : 0; IsLive(h))
      pwmessages::PostMessage(h, PWM_REFRESHDATACAPTION, 0, 0);
    readOnly = 0;
  } else {
    SetTitle(keptTitle);
  }
  return result;
}

BOOL CPWDoc::DoSave(QString* path, BOOL replace) {
  const QString templateExt = TemplateExtension(GetDocTemplate());
  QString newName = path ? *path : QString();
  if (newName.isEmpty()) {
    newName = m_strPathName;
    if (replace && newName.isEmpty()) {
      newName = m_strTitle;
      const qsizetype cut = newName.indexOf(QRegularExpression(QStringLiteral("[#%;/\\\\]")));
      if (cut >= 0) newName.truncate(cut);
      newName += templateExt;
    } else if (replace && newName.endsWith(u".pw5", Qt::CaseInsensitive)) {
      newName = newName.left(newName.lastIndexOf(u'.')) + QStringLiteral("_pw5");
    }
    saveAsVersion6 = 0;
    CFileDialog dialog(FALSE, QString(), QString(),
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER |
                           OFN_LONGNAMES | OFN_ENABLESIZING,
                       ParseFilterString(StringOr(
                           5704, u"Plotwell 7 File (*.pw7)|*.pw7|Plotwell 6 File (*.pw6)|*.pw6||")));
    dialog.m_title = StringOr(5705, u"Save Document As");
    dialog.m_fileName = newName.left(kPathLimit - 1);
    if (dialog.DoModal() != IDOK) return FALSE;
    newName = dialog.GetPathName();
    saveAsVersion6 = dialog.m_nFilterIndex == 2;
  }

  CWaitCursor wait;
  const qsizetype dot = LastDotOf(newName);
  if (!templateExt.isEmpty() && dot >= 0) {
    const QString ext = newName.mid(dot);
    if (ext.compare(templateExt, Qt::CaseInsensitive) != 0 && ext.compare(u".pw6", Qt::CaseInsensitive) != 0) {
      newName = (newName + (saveAsVersion6 ? QStringLiteral(".pw6") : templateExt)).left(kPathLimit);
      if (path) *path = newName;
    }
  }

  // A failed save leaves no file of its own behind (the compound file commits whole or not at
  // all), and a file that was there before, the document's own included, stays as it was.
  if (!OnSaveDocument(&newName)) return FALSE;
  if (replace) SetPathName(newName);
  return TRUE;
}

BOOL CPWDoc::DoFileSave() {
  if (shown) UpdateAllItems(nullptr);
  if (!readOnly) return CDocument::DoFileSave();
  currentFilePath = m_strPathName;
  const qsizetype dot = LastDotOf(m_strPathName);
  if (dot >= 0 && m_strPathName.mid(dot + 1).compare(u"pw5", Qt::CaseInsensitive) != 0) {
    m_strPathName.truncate(dot);
  } else {
    const qsizetype slash = m_strPathName.lastIndexOf(u'/');
    m_strPathName = m_strPathName.left(slash + 1) + StringOr(2507, u"Copy of ") + m_strPathName.mid(slash + 1);
  }
  const BOOL result = DoSave(nullptr, TRUE);
  if (!result) m_strPathName = currentFilePath;
  return result;
}

void CPWDoc::OnSaveEmbedding(pwstorage::CompoundStorage& storage) {
  if (deferredData && !deferredData->isEmpty()) {
    storage.CreateStream(QString::fromLatin1(pwstorage::kDocumentStreamName)) = *deferredData;
    return;
  }
  try {
    SaveDocumentToStorage(*this, storage);
  } catch (const CException&) {
    AfxThrowMemoryException();
  }
}

// ---- closing ----

int CPWDoc::ReleaseViewCanvases() {
  DocApp().closing = 1;
  for (CView* v : std::vector<CView*>(m_viewList))
    if (auto* view = dynamic_cast<PWDocViewWindow*>(v)) view->ReleaseCanvases();
  return 0;
}

void CPWDoc::OnCloseDocument() {
  Handle previous = GetCurrentDocRecord();
  Handle own = GetDocRecord();
  if (docBridge) MakeCurrent();
  if (IsEmbedded() && GetClientSite())
    SetModifiedFlag(TRUE);
  else
    SaveDockState();
  shown = 0;
  NavigatorNotice(3, QString());

  try {
    if (undoManager) undoManager->UnregisterTarget(reinterpret_cast<intptr_t>(this));
    undoManager = nullptr;
    DestroyDataWindow();
  } catch (...) {
  }
  try {
    if (dataMgr) dataMgr->SetGridCtl(nullptr);
    delete dataMgr;
    dataMgr = nullptr;
  } catch (...) {
    dataMgr = nullptr;
  }
  try {
    ReleaseViewCanvases();
    const DocShellSeam& shell = DocShell();
    if (layoutDoc && shell.closeLayoutDoc) shell.closeLayoutDoc(layoutDoc);
    layoutDoc = nullptr;
  } catch (...) {
    layoutDoc = nullptr;
  }
  try {
    delete docBridge;
    docBridge = nullptr;
  } catch (...) {
    docBridge = nullptr;
  }

  CDocTemplate* docTemplate = GetDocTemplate();
  if (docTemplate && docTemplate->GetDocumentCount() == 1 && docTemplate->GetDocument(0) == this)
    if (DocShell().showFirstLayoutDoc) DocShell().showFirstLayoutDoc();

  const BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  const QString docPath = m_strPathName;
  const QString backup = DocBackupPath(docPath);
  // The class library's close takes down the frames of the document's views first.
  for (CView* v : std::vector<CView*>(m_viewList)) {
    if (std::find(m_viewList.begin(), m_viewList.end(), v) == m_viewList.end()) continue;
    auto* view = dynamic_cast<PWDocViewWindow*>(v);
    if (PWDocFrameWindow* frame = view ? view->GetParentFrame() : nullptr) frame->DestroyFrame();
  }
  CDocument::OnCloseDocument();
  // The file is no longer the document's: its lock goes, so that it can be rewritten.
  ReleaseRootStorage();

  // The file is never written at close: a save wrote it whole into a fresh file (and its
  // backup, when backups are kept), and a document not changed since holds nothing new.
  if (!DocBackupPreference() && !backup.isEmpty() && backup.contains(u"_bak")) QFile::remove(backup);

  // The document's own record is gone with its bridge.
  SetCurrentDocRecord(previous == own ? nullptr : previous);
  DocApp().closing = 0;
  if (autoDelete) delete this;
}

// ---- templates ----

void CPWDoc::PrepareTemplateLoad() {
  SetModifiedFlag(FALSE);
  DocApp().openingTemplate = 1;
  savedRootStorage = std::move(m_lpRootStg);
  savedTitle = m_strTitle;
}

void CPWDoc::FinishTemplateLoad() {
  m_strPathName.clear();
  if (!m_bCompoundFile) return;
  ReleaseRootStorage();
  if (IsEmbedded()) {
    m_lpRootStg = std::move(savedRootStorage);
    m_strTitle = savedTitle;
    savedTitle.clear();
    return;
  }
  try {
    // The scratch storage lives in memory.
    m_lpRootStg = pwstorage::CompoundFile::Open(QString(), pwstorage::CompoundFile::kCreate);
  } catch (const CFileException&) {
    m_lpRootStg.reset();
  }
}

// ---- revert ----

BOOL CPWDoc::OnUpdateRevert() {
  return IsModified() && !(IsEmbedded() && GetClientSite()) && !m_strPathName.isEmpty();
}

void CPWDoc::OnRevert() {
  if (auto text = pwresources::LoadStringResource(1273))
    if (pwui::MessageBox(MainWindow(), *text, QString(), MB_ICONQUESTION | MB_YESNOCANCEL) != IDYES) return;
  if (CDocManager* manager = CDocManager::Current()) manager->m_nFilterIndex = 1;
  // The path travels by address: it lives for the whole run.
  static QString* revertPath = new QString;
  *revertPath = m_strPathName;
  SetModifiedFlag(FALSE);
  if (const HWND main = MainWindow())
    pwmessages::PostMessage(main, PWM_OPENFILE, WPARAM(revertPath->utf16()), 0);
  OnCloseDocument();
}

/*
 * Opens and creates chart documents, and gives the document manager its file dialog, File New and
 * file type registration. A new document based on the user's template file starts in
 * NewFromDocumentTemplate, which settles the path, sets two flags and calls OpenDocumentFile. That
 * call clears openAsTemplate and loads the file into a fresh document, which
 * FinishTemplateDocument then titles and announces. The second flag, openingTemplate, outlives the
 * call and must be cleared on whichever path gets no first display. Ordinary opens go through the
 * framework's version, with the read pages attached afterwards.
 */
#include "document/pw_doc_template.h"

#include <cstring>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/core_vars.h"
#include "core/long_step.h"
#include "core/pwmessages.h"
#include "document/desktop_registration.h"
#include "document/doc_file_ops.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/user_msg_dlg.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/profile/classes_root.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

IMPLEMENT_DYNAMIC(CPWDocTemplate, CMultiDocTemplate)
IMPLEMENT_DYNAMIC(CDocManagerEx, CDocManager)

namespace {

// Stands in when the constructor is given no maker of its own.
CDocument* MakeChartDocument() { return new CPWDoc; }

HWND MainWindow() {
  const DocShellSeam& shell = DocShell();
  return shell.mainWindow ? shell.mainWindow() : 0;
}

// A missing string yields an empty text, and a text without "%s" comes back unchanged, so the path
// is then not shown.
QString Formatted(int32_t id, const QString& path) {
  QString text = pwresources::LoadStringResource(id).value_or(QString());
  return text.replace(QStringLiteral("%s"), path);
}

// Shows a template warning unless the user chose not to see it again.
void WarnOnce(int32_t textId, int32_t captionId, const char* entry, const QString& path) {
  const HWND main = MainWindow();
  CUserMsgDlg dialog(pwmessages::IsWindow(main) ? main : 0, Formatted(textId, path),
                     pwresources::LoadStringResource(captionId).value_or(QString()),
                     QString::fromLatin1(kPrefsSection), QString::fromLatin1(entry));
  if (!dialog.GetDontShowAgain()) dialog.DoModal();
}

// The extension is compared without its dot and regardless of case: "PW6" passes, ".pw7" does not.
bool IsTemplateExtension(const QString& ext) {
  return ext.compare(u"pw7", Qt::CaseInsensitive) == 0 || ext.compare(u"pw6", Qt::CaseInsensitive) == 0;
}

}  // namespace

QString DefaultDocumentTemplatePath() {
  return DocProgramFolder() + QStringLiteral("/Template/DocumentTemplate.pw7");
}

// ---- the template ----

CPWDocTemplate::CPWDocTemplate(UINT resourceId, DocumentMaker maker, const QString& docString)
    : CMultiDocTemplate(resourceId, maker ? maker : &MakeChartDocument, docString) {}

// Closing a document can take it, and others with it, off m_docList, so the loop walks a copy.
// Each pointer is looked up in the live list before use, because one that has left the list may
// already be deleted.
void CPWDocTemplate::CloseAllDocuments(BOOL) {
  for (CDocument* doc : std::vector<CDocument*>(m_docList))
    if (std::find(m_docList.begin(), m_docList.end(), doc) != m_docList.end()) doc->OnCloseDocument();
}

// Stores the plain choice in the preferences when the record is long enough to hold the four
// bytes, then makes a document from the template file. FALSE means none was made: plain was asked
// for, the path is empty or the open failed.
BOOL CPWDocTemplate::NewFromDocumentTemplate(BOOL plain) {
  if (Handle prefs = GetPrefsHandle(); prefs && pwml_GetHandleSize(prefs) >= kPrefsPlainNewDocument + 4)
    pwbytes::PutU32LE(*prefs + kPrefsPlainNewDocument, plain ? 1u : 0u);
  if (plain) return FALSE;

  const QString fallback = DefaultDocumentTemplatePath();
  QString path = pwprofile::GetProfileString(kPrefsSection, kDocumentTemplateEntry, fallback);
  const QString ext = DocFileExtension(path);
  // An unsupported extension, such as "pw5", is replaced by the default for this call only. The
  // profile keeps the old entry, so the next new document takes this branch again. A null
  // extension passes without a warning.
  if (!ext.isNull() && !IsTemplateExtension(ext)) {
    WarnOnce(4515, 4516, "Old Template Warning", path);
    path = fallback;
  }
  if (path.isEmpty()) return FALSE;
  const QFileInfo info(path);
  if (!info.exists() || info.isDir()) {
    if (DocShell().hideSplash) DocShell().hideSplash();
    // Once a run: the default path written back may be missing too.
    if (!noTemplateWarned_) WarnOnce(4414, 4432, "No Template Warning", path);
    noTemplateWarned_ = true;
    pwprofile::WriteProfileString(kPrefsSection, kDocumentTemplateEntry, fallback);
    path = fallback;
  }

  // Both flags must be set before the open. OpenDocumentFile clears openAsTemplate itself, and
  // passing TRUE for visibility keeps it from returning before it gets that far.
  DocApp().openingTemplate = 1;
  openAsTemplate = 1;
  CDocument* made = OpenDocumentFile(&path, TRUE);
  auto* doc = dynamic_cast<CPWDoc*>(made);
  if (!doc) {
    // No view will finish a first display: the flag would outlive the attempt.
    DocApp().openingTemplate = 0;
    // A document of another class still counts as made, but gets none of the finishing below.
    return made != nullptr;
  }
  FinishTemplateDocument(doc, nullptr);
  // The sheet count travels in the high word: 3 sheets give 0x30000.
  if (PWDocGridWindow* grid = doc->GetGridCtl())
    grid->SendGridMessage(PWM_GRIDSHEETCOUNT, 0, LPARAM(uint32_t(grid->GetSheetCount()) << 16));
  return TRUE;
}

void CPWDocTemplate::ActivateOpenDocument(CDocument* doc) {
  auto* pw = dynamic_cast<CPWDoc*>(doc);
  PWDocFrameWindow* frame = pw ? pw->GetInPlaceLink().childFrame : nullptr;
  if (frame && frame->IsLiveWindow()) frame->BringForward();
}

CDocument* CPWDocTemplate::OpenDocumentFile(const QString* path, BOOL makeVisible) {
  const HWND main = MainWindow();
  // A hidden open is refused while the main window is showing. This comes before the template flag
  // is looked at, so a refused call leaves the flag set.
  if (!makeVisible && main && pwmessages::IsWindowVisible(main)) return nullptr;
  if (openAsTemplate) {
    // Cleared before anything can fail, so that a failed template load does not turn the next
    // ordinary open into a template open.
    openAsTemplate = 0;
    CDocument* doc = CreateNewDocument();
    if (!doc) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK);
      return nullptr;
    }
    // With automatic deletion on, a document goes away when its last view does. It is held off
    // here so that a view lost during frame creation cannot delete the document still in use
    // below.
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    void* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    BOOL opened = FALSE;
    {
      CWaitCursor wait;
      opened = doc->OnOpenDocument(path);
    }
    if (!opened) {
      DestroyNewFrame(frame);
      delete doc;
      return nullptr;
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    if (auto* read = dynamic_cast<CPWDoc*>(doc); read && GetCanvasReadFlag()) read->AttachReadPages();
    return doc;
  }
  // The string tables have no text for an open's progress: it reads as the export's does.
  std::optional<pwlongstep::Scope> step;
  if (path) step.emplace(QStringLiteral("開いています : ") + *path);
  CDocument* result = CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
  // The view has had its first update: the pages just read go to its canvases.
  if (auto* read = dynamic_cast<CPWDoc*>(result); read && path && GetCanvasReadFlag())
    read->AttachReadPages();
  if (auto* read = dynamic_cast<CPWDoc*>(result); read && path)
    if (PWDocViewWindow* view = read->GetDocView(); view && view->IsLiveWindow()) {
      // The first draw paints the window: a progress window shown in the middle of a paint lets
      // the window system paint again under it, so the step ends before the page is drawn.
      step.reset();
      view->FinishOpenNow();
    }
  // Ends the progress for an open that failed or has no live view; after the branch above it has
  // nothing left to do.
  step.reset();
  // Only a new, empty document reaches this notice: a template load has returned above, and an
  // ordinary open has a path.
  if (auto* doc = dynamic_cast<CPWDoc*>(result); doc && !path && !doc->IsEmbedded())
    if (PWDocViewWindow* view = doc->GetDocView())
      if (PWDocFrameWindow* frame = view->GetParentFrame())
        if (const HWND h = frame->GetSafeHwnd(); pwmessages::IsWindow(h))
          pwmessages::SendMessage(h, PWM_NEWDOCFRAME, WPARAM(-1), 0);
  return result;
}

// The title is set first because the frame caption and the navigator notice below both show it.
// The untitled count rises even when the caller supplies a title.
void CPWDocTemplate::FinishTemplateDocument(CPWDoc* doc, const QString* title) {
  if (title) doc->SetTitle(*title);
  else SetDefaultTitle(doc);
  const DocShellSeam& shell = DocShell();
  PWDocViewWindow* view = doc->GetDocView();
  if (view && shell.updateFrameTitle) shell.updateFrameTitle(doc);
  ++m_nUntitledCount;
  doc->FinishTemplateLoad();
  doc->RestoreDataWindowVisibility();
  // The view clears the flag after its first display; a windowless document has none.
  if (!view) DocApp().openingTemplate = 0;
  if (MainWindow() && !doc->IsEmbedded() && view) {
    if (shell.registerWithNavigator) shell.registerWithNavigator(doc, view);
    // Opening the template file gave the item the file's name: the notice names it as titled.
    if (shell.navigatorNotice) shell.navigatorNotice(doc, 2, doc->GetTitle());
  }
}

// ---- the manager ----

namespace {

// Registering and unregistering both build their description here, so removal is given the same
// names as were written.
pwdesktop::Registration DesktopRegistration(const CDocTemplate& main, const QString& program) {
  QString docName, newName, typeName;
  main.GetDocString(docName, CDocTemplate::docName);
  main.GetDocString(newName, CDocTemplate::fileNewName);
  main.GetDocString(typeName, CDocTemplate::regFileTypeName);
  return pwdesktop::ProgramRegistration(program, docName, newName, typeName);
}

}  // namespace

BOOL SetClassesRootValue(const QString& key, const QString& value, const QString* name) {
  return pwprofile::SetClassesRootString(key, value, name ? *name : QString()) ? TRUE : FALSE;
}

// Builds on the framework's registration, then replaces the open and print commands of the first
// chart template. Without such a template, or with a type id that has no dot, it stops there and
// writes no desktop registration either.
void CDocManagerEx::RegisterShellFileTypes(BOOL compat) {
  CDocManager::RegisterShellFileTypes(compat);
  const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  CPWDocTemplate* main = nullptr;
  for (CDocTemplate* t : m_templateList)
    if ((main = dynamic_cast<CPWDocTemplate*>(t))) break;
  QString id;
  if (!main || !main->GetDocString(id, CDocTemplate::regFileTypeId) || !id.contains(u'.')) return;
  // Has to follow the framework's call, since it clears whatever that put under the shell key.
  // Print commands left from an earlier registration go too when compat is off.
  pwprofile::DeleteClassesRootTree(id + QStringLiteral("\\shell"));
  SetClassesRootValue(id + QStringLiteral("\\shell\\open\\command"), program + QStringLiteral(" \"%1\""), nullptr);
  if (compat) {
    SetClassesRootValue(id + QStringLiteral("\\shell\\print\\command"), program + QStringLiteral(" /p \"%1\""),
                        nullptr);
    SetClassesRootValue(id + QStringLiteral("\\shell\\printto\\command"),
                        program + QStringLiteral(" /pt \"%1\" \"%2\" \"%3\" \"%4\""), nullptr);
  }
  // The desktop reads none of the keys above: its own forms go beside them.
  if (!program.isEmpty()) pwdesktop::WriteRegistration(pwdesktop::UserDataHome(), DesktopRegistration(*main, program), true);
}

// Only the first chart template's desktop registration is removed, matching the single one that is
// written.
void CDocManagerEx::UnregisterShellFileTypes() {
  CDocManager::UnregisterShellFileTypes();
  for (CDocTemplate* t : m_templateList)
    if (auto* main = dynamic_cast<CPWDocTemplate*>(t)) {
      const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
      pwdesktop::RemoveRegistration(pwdesktop::UserDataHome(), DesktopRegistration(*main, program));
      return;
    }
}

// The class is recognised by its runtime name, so renaming it would bring its filter back into the
// dialogs.
bool CDocManagerEx::SkipTemplateInFilters(CDocTemplate* docTemplate) {
  return std::strcmp(docTemplate->GetRuntimeClass()->m_lpszClassName, "CLayoutDocTemplate") == 0;
}

// fileName supplies the suggestion and receives the absolute path on OK. On cancel it, the filter
// index and the remembered folder all stay as they were.
BOOL CDocManagerEx::DoPromptFileName(QString& fileName, UINT titleId, DWORD flags, BOOL openDialog,
                                     CDocTemplate* docTemplate) {
  CFileDialog dialog(openDialog, QString(), fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags);
  if (titleId) dialog.m_title = pwresources::LoadStringResource(int32_t(titleId)).value_or(QString());
  AppendTemplateFilters(dialog.m_filters, dialog.m_defaultExt, docTemplate);
  if (openDialog) {
    // Older formats are offered for opening only, not as formats to save in.
    const struct {
      int32_t id;
      const char* pattern;
    } older[] = {{5703, "*.pw6"}, {706, "*.pw5"}, {233, "*.pw4"}, {255, "*.pw3"}};
    for (const auto& o : older)
      dialog.m_filters.push_back({pwresources::LoadStringResource(o.id).value_or(QString()),
                                  QString::fromLatin1(o.pattern)});
  }
  dialog.m_filters.push_back({AfxFrameworkString(AFX_IDS_ALLFILTER), QStringLiteral("*.*")});
  // Must be counted after the last filter is added, or the count falls short of the list.
  dialog.m_nCustomFilters = int(dialog.m_filters.size());
  const QString entry = openDialog ? QStringLiteral("Open_Path") : QStringLiteral("Save_Path");
  dialog.m_initialDir = pwprofile::GetProfileString(kDocumentsSection, entry, DocProgramFolder());
  if (dialog.DoModal() != IDOK) return FALSE;
  const QString full = QFileInfo(dialog.GetPathName()).absoluteFilePath();
  fileName = full;
  m_nFilterIndex = dialog.m_nFilterIndex;
  // Opening and saving each remember their own folder, with the closing slash kept:
  // "/home/u/a.pw7" stores "/home/u/".
  pwprofile::WriteProfileString(kDocumentsSection, entry, full.left(full.lastIndexOf(u'/') + 1));
  return TRUE;
}

// Takes the first chart template without asking and opens it with no path, which bypasses the
// user's template file. A list holding only other templates does nothing.
void CDocManagerEx::OnFileNew() {
  if (m_templateList.empty()) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  for (CDocTemplate* t : m_templateList)
    if (auto* main = dynamic_cast<CPWDocTemplate*>(t)) {
      main->OpenDocumentFile(nullptr, TRUE);
      return;
    }
}

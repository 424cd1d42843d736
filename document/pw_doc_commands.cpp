// The document's own commands: undo and redo with their labels, the save and close enabling,
// revert, delete all, send mail and the two chart XML commands, which do nothing.
#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "core/commands.h"
#include "document/doc_windows.h"
#include "document/pw_doc.h"
#include "document/canvas_action.h"
#include "document/undo_mgr.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/doc_template.h"
#include "platform/resources/string_table.h"

namespace {

constexpr UINT kCommandDeleteAll = 32891;
constexpr UINT kCommandRevert = 33001;
constexpr UINT kCommandInsertChartXml = 2138;
constexpr UINT kCommandExportChartXml = 33076;

uint32_t LockMask() {
  const auto query = DocShell().disabledUIFeatures;
  return query ? query() : 0;
}

// The document commands' lock: bits 0-7 and 16-23 both set.
bool Locked() {
  const uint32_t mask = LockMask();
  return (mask & 0xFF) != 0 && (mask & 0xFF0000) != 0;
}

// The lock with bits 8-15 set as well.
bool FullyLocked() { return Locked() && (LockMask() & 0xFF00) != 0; }

}  // namespace

const CommandMap* CPWDoc::GetCommandMap() const {
  static const CommandMap map = [base = COleServerDoc::GetCommandMap()] {
    CommandMap m(base);
    m.OnCommand(kCommandDeleteAll, &CPWDoc::OnDeleteAll)
        .OnUpdate(kCommandDeleteAll, &CPWDoc::OnUpdateDeleteAll)
        .OnCommand(ID_EDIT_REDO, &CPWDoc::OnEditRedo)
        .OnUpdate(ID_EDIT_REDO, &CPWDoc::OnUpdateEditRedo)
        .OnCommand(ID_EDIT_UNDO, &CPWDoc::OnEditUndo)
        .OnUpdate(ID_EDIT_UNDO, &CPWDoc::OnUpdateEditUndo)
        .OnCommand(ID_FILE_SEND_MAIL, &CPWDoc::OnFileSendMail)
        .OnUpdate(ID_FILE_SEND_MAIL, &CPWDoc::OnUpdateFileSendMail)
        .OnUpdate(ID_FILE_SAVE, &CPWDoc::OnUpdateFileSave)
        .OnCommand(kCommandRevert, &CPWDoc::OnRevertCommand)
        .OnUpdate(kCommandRevert, &CPWDoc::OnUpdateRevertCommand)
        .OnCommand(kCommandInsertChartXml, &CPWDoc::OnInsertChartXml)
        .OnUpdate(kCommandInsertChartXml, &CPWDoc::OnUpdateInsertChartXml)
        .OnCommand(kCommandExportChartXml, &CPWDoc::OnExportChartXml)
        .OnUpdate(kCommandExportChartXml, &CPWDoc::OnUpdateExportChartXml)
        .OnUpdate(ID_FILE_CLOSE, &CPWDoc::OnUpdateFileClose);
    return m;
  }();
  return &map;
}

// ---- Undo and redo ----

void CPWDoc::Undo(int count) {
  if (undoManager && CanUndo()) undoManager->Undo(reinterpret_cast<intptr_t>(this), count != 0);
}

BOOL CPWDoc::RecordUndoAction(const ActionRequest& request) { return CreateUndoAction(ActionParamsOf(request)); }

namespace {

// The newest step of the history when it is the page edit holding the undo record.
const CPWCanvasAction* NewestHolding(CPWEventMgr* history, Handle undoRecord) {
  const int32_t n = history ? history->GetActionCount(kUndoStack) : 0;
  const auto* newest = n ? dynamic_cast<const CPWCanvasAction*>(history->ActionAt(kUndoStack, n - 1)) : nullptr;
  return undoRecord && newest && newest->UndoRecordHandle() == undoRecord ? newest : nullptr;
}

}  // namespace

BOOL CPWDoc::WithdrawUndoAction(Handle undoRecord) {
  CPWEventMgr* history = undoManager ? undoManager->FindTarget(reinterpret_cast<intptr_t>(this)) : nullptr;
  const CPWCanvasAction* newest = NewestHolding(history, undoRecord);
  return newest && history->DropNewest(newest) ? TRUE : FALSE;
}

BOOL CPWDoc::IsNewestUndoAction(Handle undoRecord) const {
  CPWEventMgr* history = undoManager ? undoManager->FindTarget(reinterpret_cast<intptr_t>(this)) : nullptr;
  return NewestHolding(history, undoRecord) ? TRUE : FALSE;
}

// The action's name comes from the program's own string tables; there is no other resource
// module to switch from.
BOOL CPWDoc::CreateUndoAction(const CPWActionParams& params) {
  return undoManager && undoManager->CreateAction(reinterpret_cast<intptr_t>(this), params);
}

int32_t CPWDoc::RemoveCanvasActions(int16_t canvasNumber) {
  return undoManager ? undoManager->RemoveCanvasActions(reinterpret_cast<intptr_t>(this), canvasNumber) : 0;
}

void CPWDoc::ClearUndoHistory() {
  if (undoManager) undoManager->ClearAll(reinterpret_cast<intptr_t>(this));
}

BOOL CPWDoc::CanUndo() const {
  return undoManager && undoManager->CanUndo(reinterpret_cast<intptr_t>(this));
}

BOOL CPWDoc::CanRedo() const {
  return undoManager && undoManager->CanRedo(reinterpret_cast<intptr_t>(this));
}

QString CPWDoc::GetUndoTipText(BOOL undo) const {
  if (!undoManager) return QString();
  return undoManager->GetMenuText(reinterpret_cast<intptr_t>(this), undo ? kUndoStack : kRedoStack, -1);
}

void CPWDoc::OnEditUndo() { Undo(1); }

void CPWDoc::OnEditRedo() {
  if (undoManager && CanRedo()) undoManager->Redo(reinterpret_cast<intptr_t>(this));
}

namespace {
// The verb, a blank and the action's name; the verb alone for an action without one (the object
// sheet's step), whose label would otherwise end in a blank.
QString Labelled(const QString& verb, const QString& name) { return name.isEmpty() ? verb : verb + u' ' + name; }
}  // namespace

void CPWDoc::OnUpdateEditUndo(CCmdUI* cmdUI) {
  const BOOL can = CanUndo();
  if (undoManager && cmdUI->m_pMenu) {
    const auto label = pwresources::LoadStringResource(can ? 41001 : kCannotUndoStringId);
    if (label)
      cmdUI->SetText(can ? Labelled(*label, undoManager->GetMenuText(reinterpret_cast<intptr_t>(this), kUndoStack, -1))
                         : *label);
  }
  cmdUI->Enable(can && !Locked());
}

void CPWDoc::OnUpdateEditRedo(CCmdUI* cmdUI) {
  const BOOL can = CanRedo();
  if (undoManager && cmdUI->m_pMenu) {
    const auto label = pwresources::LoadStringResource(can ? 41002 : kCannotRedoStringId);
    if (label)
      cmdUI->SetText(can ? Labelled(*label, undoManager->GetMenuText(reinterpret_cast<intptr_t>(this), kRedoStack, -1))
                         : *label);
  }
  cmdUI->Enable(can && !Locked());
}

// ---- File commands ----

void CPWDoc::OnUpdateFileSave(CCmdUI* cmdUI) { cmdUI->Enable(!Locked() && IsModified() && !IsEmbedded()); }

void CPWDoc::OnUpdateFileClose(CCmdUI* cmdUI) { cmdUI->Enable(!FullyLocked()); }

void CPWDoc::OnRevertCommand() { OnRevert(); }

void CPWDoc::OnUpdateRevertCommand(CCmdUI* cmdUI) { cmdUI->Enable(OnUpdateRevert()); }

// ---- Send mail ----

namespace {

QString FindOnPath(const QString& program) { return QStandardPaths::findExecutable(program); }

bool StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

const CPWDoc::MailLauncher kDesktopMail{FindOnPath, StartDetached};
const CPWDoc::MailLauncher* gMailLauncher = &kDesktopMail;

// A folder of the user's own under the temporary folder, so that no one else can put a file of
// the same name in the copy's place.
QString PrivateMailFolder() {
  QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/pw7-mail-XXXXXX"));
  if (!::mkdtemp(pattern.data())) return QString();
  return QFile::decodeName(pattern);
}

// A file name of the title: no folder separator survives into it.
QString MailFileName(QString title, const QString& extension, bool appendExtension) {
  title.replace(u'/', u'_');
  if (title.isEmpty()) title = QStringLiteral("untitled");
  return appendExtension ? title + extension : title;
}

}  // namespace

void CPWDoc::SetMailLauncher(const MailLauncher* launcher) { gMailLauncher = launcher ? launcher : &kDesktopMail; }

void CPWDoc::OnUpdateFileSendMail(CCmdUI* cmdUI) {
  cmdUI->Enable(!FullyLocked() && gMailLauncher->find && !gMailLauncher->find(MailProgram()).isEmpty());
}

void CPWDoc::OnFileSendMail() {
  const QString program = gMailLauncher->find ? gMailLauncher->find(MailProgram()) : QString();
  if (program.isEmpty()) return;
  mailing = 1;
  QString file;
  if (m_strPathName.isEmpty() || IsModified()) {
    // A copy goes: the document keeps its own file, storage, path and modified state.
    const QString folder = PrivateMailFolder();
    if (folder.isEmpty()) {
      mailing = 0;
      return;
    }
    QString extension;
    if (CDocTemplate* t = GetDocTemplate()) t->GetDocString(extension, CDocTemplate::filterExt);
    const QString name = m_strPathName.isEmpty() ? MailFileName(m_strTitle, extension, true)
                                                 : QFileInfo(m_strPathName).fileName();
    file = folder + u'/' + name;
    const BOOL modified = IsModified();
    auto keptStorage = std::move(m_lpRootStg);
    m_bRemember = FALSE;
    BOOL saved = FALSE;
    try {
      saved = DoSave(&file, FALSE);
    } catch (...) {
      m_lpRootStg = std::move(keptStorage);
      m_bRemember = TRUE;
      mailing = 0;
      throw;
    }
    m_lpRootStg = std::move(keptStorage);
    m_bRemember = TRUE;
    SetModifiedFlagOnly(modified);
    if (!saved) {
      QDir(folder).removeRecursively();
      mailing = 0;
      return;
    }
  } else {
    file = m_strPathName;
  }
  // The file goes to the desktop's mail program as one argument of its own, never through a
  // shell; the copy stays for the mail program to read.
  if (gMailLauncher->start) gMailLauncher->start(program, QStringList{QStringLiteral("--attach"), file});
  mailing = 0;
}

// ---- Container items ----

void CPWDoc::OnUpdateDeleteAll(CCmdUI* cmdUI) { cmdUI->Enable(!itemList.empty()); }

void CPWDoc::OnDeleteAll() {
  DeleteAllItems();
  SetModifiedFlag(TRUE);
}

// ---- Chart XML: reserved, the items stay enabled ----

void CPWDoc::OnInsertChartXml() {}
void CPWDoc::OnUpdateInsertChartXml(CCmdUI*) {}
void CPWDoc::OnExportChartXml() {}
void CPWDoc::OnUpdateExportChartXml(CCmdUI*) {}

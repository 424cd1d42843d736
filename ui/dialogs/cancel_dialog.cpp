/*
 * Ties a dialog's changes to the undo history of one document, so that a Cancel can give the chart
 * back. A dialog's handler asks for a step before it writes, and AppliedSteps counts it only if it
 * became the newest action of that document's history. A write that failed can have its step taken
 * back at once. When a command comes in, the base class handles it first, and a cancel that really
 * ended the dialog then undoes the counted steps. The plain dialog and the property sheet each
 * hold their own AppliedSteps and follow the same order. The relay at the end stands apart and
 * turns Qt activation changes into window messages.
 */
#include "ui/dialogs/cancel_dialog.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "core/user_guide.h"
#include "platform/messages/window.h"
#include "platform/win32/messages.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "model/canvas.h"
#include "objects/win_doc_bridge.h"
#include "objects/object_list.h"
#include "objects/object_undo.h"

IMPLEMENT_DYNAMIC(CCancelDialog, CDialog)
IMPLEMENT_DYNAMIC(CCancelDialogPropSheet, CPropertySheet)

namespace {

CPWDoc* DocumentOf(CPWCanvas* canvas) {
  // No bridge, or a bridge of another type, gives null, and Record then refuses the step.
  auto* bridge = dynamic_cast<PWWinDocBridge*>(GetCanvasDocBridge(canvas));
  return bridge ? bridge->GetDocument() : nullptr;
}

bool IsLive(const CPWDoc* doc) {
  // The pointer is only compared with the live list and not followed, so a document that is
  // already gone can be asked about.
  const std::vector<CPWDoc*> docs = CPWDoc::LiveDocuments();
  return doc && std::find(docs.begin(), docs.end(), doc) != docs.end();
}

int32_t LevelLimitOf(const CPWDoc* doc) {
  const CPWWinUndoMgr* manager = doc->GetUndoManager();
  // A history is found under the document's own address as key; without a manager or a history the
  // general limit applies.
  const CPWEventMgr* history = manager ? manager->FindTarget(reinterpret_cast<intptr_t>(doc)) : nullptr;
  return history ? history->LevelLimit() : kDocUndoLimit;
}

UINT TemplateIdOfName(const QString& name) {
  bool ok = false;
  // "#366" and "366" both give 366, while "abc" fails the conversion and gives 0, the id the
  // default constructor also uses.
  const UINT id = (name.startsWith(QLatin1Char('#')) ? name.mid(1) : name).toUInt(&ok);
  return ok ? id : 0;
}

}  // namespace

bool IsCancelDialogApplyId(UINT id) {
  return std::find(std::begin(kCancelDialogApplyIds), std::end(kCancelDialogApplyIds), id) !=
         std::end(kCancelDialogApplyIds);
}

bool IsCancelDialogCancelId(UINT id) {
  return std::find(std::begin(kCancelDialogCancelIds), std::end(kCancelDialogCancelIds), id) !=
         std::end(kCancelDialogCancelIds);
}

// ---- the applied steps

bool AppliedSteps::Record(CPWCanvas* canvas, int16_t kind) {
  CPWDoc* doc = canvas ? DocumentOf(canvas) : nullptr;
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  if (!doc || !port || !GetPortObjectList(port)) return false;
  // Steps of another document would be undone where they were never made.
  if (document_ && document_ != doc) return false;
  if (count_ >= LevelLimitOf(doc)) return false;
  const CPWWinUndoMgr* manager = doc->GetUndoManager();
  const intptr_t key = reinterpret_cast<intptr_t>(doc);
  // The newest action before the call is kept, so that a new one can be told from it afterwards.
  const CPWAction* newest = nullptr;
  if (const CPWEventMgr* history = manager ? manager->FindTarget(key) : nullptr) {
    const int32_t n = history->GetActionCount(kUndoStack);
    newest = n ? history->ActionAt(kUndoStack, n - 1) : nullptr;
    // Past the first, a step into a full history would push out one made before the dialog,
    // which Cancel cannot give back; the first step's copy already holds the opening state.
    if (count_ > 0 && n >= LevelLimitOf(doc)) return false;
  }
  if (PrepareObjectUndo(port, kind) == 0) return false;
  // The window took the record; it counts only when it became the history's newest step.
  const CPWEventMgr* history = manager ? manager->FindTarget(key) : nullptr;
  const int32_t n = history ? history->GetActionCount(kUndoStack) : 0;
  // The action itself is compared, not the number of actions: in a full history a new step pushes
  // out the oldest, and the number stays the same.
  if (!n || history->ActionAt(kUndoStack, n - 1) == newest) return false;
  document_ = doc;
  newest_ = history->ActionAt(kUndoStack, n - 1);
  ++count_;
  return true;
}

void AppliedSteps::TakeBackNewest(bool undo) {
  // newest_ is cleared once a step is taken back, so a second call before the next Record does
  // nothing: with two steps counted, two calls in a row leave one.
  if (!count_ || !newest_ || !IsLive(document_)) return;
  const CPWWinUndoMgr* manager = document_->GetUndoManager();
  CPWEventMgr* history = manager ? manager->FindTarget(reinterpret_cast<intptr_t>(document_)) : nullptr;
  const int32_t n = history ? history->GetActionCount(kUndoStack) : 0;
  // If something else was added to the history since, Undo would revert that instead, so the step
  // is left where it is and stays counted.
  if (!n || history->ActionAt(kUndoStack, n - 1) != newest_) return;
  if (undo) document_->Undo(0);
  else history->DropNewest(newest_);
  newest_ = nullptr;
  --count_;
}

void AppliedSteps::UndoAll() {
  const int32_t count = count_;
  // The count is cleared before anything is undone, so a repeated call finds nothing left to undo,
  // even when the document is gone.
  count_ = 0;
  if (!IsLive(document_)) return;
  for (int32_t i = 0; i < count; ++i) document_->Undo(0);
}

// ---- the dialog

CCancelDialog::CCancelDialog() : CDialog(0, nullptr) {}
CCancelDialog::CCancelDialog(const QString& templateName, CWnd* parent)
    : CDialog(TemplateIdOfName(templateName), parent) {}
CCancelDialog::CCancelDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

const CommandMap* CCancelDialog::GetCommandMap() const {
  // The map is built on the first call and shared by all instances, so nothing that belongs to one
  // dialog may go into it.
  static const CommandMap map = [base = CDialog::GetCommandMap()] {
    CommandMap m(base);
    m.OnCommand(kIdHelp, &CCancelDialog::OnHelp);
    return m;
  }();
  return &map;
}

BOOL CCancelDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // OK and Cancel end a template dialog here; the rest reach the dialog's own handlers, whose
  // apply steps were counted as they were recorded (an Apply that recorded none is not).
  const BOOL result = CDialog::OnCommand(wParam, lParam);
  const UINT id = LOWORD(wParam);
  // Only a Cancel that ended the dialog takes the steps back: one the dialog refused leaves them.
  if (IsCancelDialogCancelId(id) && ended_) UndoAppliedChanges(id, steps_.Count());
  return result;
}

// count only decides whether to undo at all; UndoAll goes by the number it holds itself.
void CCancelDialog::UndoAppliedChanges(UINT, int32_t count) {
  if (count > 0) steps_.UndoAll();
}

void CCancelDialog::OnHelp() { OpenUserGuide(int(GetTemplateId())); }

// ---- the sheet

CCancelDialogPropSheet::CCancelDialogPropSheet() : CPropertySheet(QString(), nullptr, 0) {}
CCancelDialogPropSheet::CCancelDialogPropSheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage) {}
CCancelDialogPropSheet::CCancelDialogPropSheet(const QString& caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {}

const CommandMap* CCancelDialogPropSheet::GetCommandMap() const {
  static const CommandMap map = [base = CPropertySheet::GetCommandMap()] {
    CommandMap m(base);
    m.OnCommand(kIdHelp, &CCancelDialogPropSheet::OnHelp);
    return m;
  }();
  return &map;
}

// Only IDCANCEL takes steps back here; the further cancel ids that CCancelDialog accepts have no
// such effect on a sheet.
BOOL CCancelDialogPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL result = CPropertySheet::OnCommand(wParam, lParam);
  // A page may refuse the Cancel (OnQueryCancel); the sheet then stays with its steps.
  if (LOWORD(wParam) == IDCANCEL && ended_) UndoAppliedChanges(IDCANCEL, steps_.Count());
  return result;
}

void CCancelDialogPropSheet::UndoAppliedChanges(UINT, int32_t count) {
  if (count > 0) steps_.UndoAll();
}

void CCancelDialogPropSheet::OnHelp() {
  const CPropertyPage* page = GetActivePage();
  OpenUserGuide(int(page ? page->GetTemplateId() : 0));
}

namespace {

// The relay is a child of the sheet's widget, so Qt deletes it with the widget and drops its
// connection to the application at the same time.
class ActivationRelay : public QObject {
 public:
  ActivationRelay(QWidget* sheet, HWND window) : QObject(sheet), window_(window) {
    QObject::connect(static_cast<QGuiApplication*>(QCoreApplication::instance()), &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      // Only the active state sends 1; inactive, hidden and suspended all send 0.
      pwmessages::SendMessage(window_, WM_ACTIVATEAPP, state == Qt::ApplicationActive ? 1 : 0, 0);
    });
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
      pwmessages::SendMessage(window_, WM_ACTIVATE, event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE,
                              0);
    // False lets the widget go on to handle the event itself.
    return false;
  }

 private:
  HWND window_;
};

}  // namespace

// Meant to be called once per sheet: each call installs another relay, and two would send each
// message twice.
void RelayActivation(QWidget* sheet, HWND window) {
  if (sheet) sheet->installEventFilter(new ActivationRelay(sheet, window));
}

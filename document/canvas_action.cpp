/*
 * Carries object edits on a page through undo and redo. An action takes an undo record when it is
 * made, remembers the page the port showed then, and at each step asks the port's window procedure
 * to exchange saved and current state. PageOnPort puts that page on the port for the length of a
 * call and restores what was there. The menu text gets a word for the kind of object, and the
 * object's name is looked up on the page or in the saved list. Showing the page goes through
 * replaceable view procedures.
 */
#include "document/canvas_action.h"

#include <utility>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "document/pw_doc.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/object_undo.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"

namespace {

constexpr int32_t kActionCut = 40001;
constexpr int32_t kActionPaste = 40002;
constexpr int32_t kActionClear = 40003;
constexpr int32_t kActionMove = 40006;
constexpr int32_t kActionResize = 40007;
constexpr int32_t kChartTypeNameBase = 11000;
constexpr uint32_t kPageBackground = 0x200;
constexpr uint32_t kPageLayout = 0x2000;
constexpr UINT kCommandCurrentCanvas = 0x812C;
constexpr int16_t kKindFree = 255;
// The smallest handle that holds a first entry; entries are read only from a handle of at least
// this size.
constexpr Size kRecordWithEntry = Size(sizeof(UndoRecord) + sizeof(UndoEntry));

CanvasActionViewProcs& ViewProcs() {
  static CanvasActionViewProcs procs;
  return procs;
}

QString LoadText(int32_t id) {
  return id > 0 ? pwresources::LoadStringResource(id).value_or(QString()) : QString();
}

// The first selected object of the list in drawing order, or null.
const ObjectRecord* FirstSelected(Handle list) {
  const ObjectListHeader* h = IsValidHandle(list) ? ObjectListHeaderOf(list) : nullptr;
  if (!h) return nullptr;
  // Caps the walk at the number of slots, so links that form a loop cannot keep it running: a
  // capacity of 8 allows 8 visits.
  int16_t guard = h->capacity;
  for (int16_t i = h->head; i >= 0 && guard-- > 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    if (r->kind != kKindFree && (r->flags & kObjSelected)) return r;
    i = r->next;
  }
  return nullptr;
}

bool IsChartKind(int32_t kind) { return kind == 10 || kind == 18 || kind == 50; }

// Puts a page's record on the port for the life of the scope, and the port's own back after.
class PageOnPort {
 public:
  PageOnPort(GrafPtr port, Handle record) : port_(port), own_(GetPortWindowRecord(port)) {
    if (record && record != own_) SetPortWindowRecord(port_, record);
  }
  ~PageOnPort() {
    // Compares with the port as it is now, so a page that some call put there during the scope is
    // taken off again too.
    if (GetPortWindowRecord(port_) != own_) SetPortWindowRecord(port_, own_);
  }
  PageOnPort(const PageOnPort&) = delete;
  PageOnPort& operator=(const PageOnPort&) = delete;

 private:
  GrafPtr port_;
  Handle own_;
};

}  // namespace

CPWActionParams ActionParamsOf(const ActionRequest& request) {
  CPWActionParams p;
  p.kind = request.kind;
  p.nameId = request.textId;
  p.port = request.port;
  p.objectRecord = request.undoRecord;
  // The params hold only a pointer, so the request has to outlive their use.
  p.fields = &request;
  return p;
}

CanvasActionViewProcs SetCanvasActionViewProcs(CanvasActionViewProcs procs) {
  return std::exchange(ViewProcs(), std::move(procs));
}

// ---- the page-edit action

CPWCanvasAction::CPWCanvasAction(intptr_t owner, const CPWActionParams& params, int16_t canvasId)
    : CPWAction(owner, params),
      port_(params.port),
      windowRecord_(params.port ? GetPortWindowRecord(params.port) : nullptr),
      undoRecord_(static_cast<Handle>(params.objectRecord)),
      canvasId_(canvasId) {
  UndoRecord* r = UndoRecordOf(undoRecord_);
  if (!r) return;
  // Entry 0 names the object when the record has one; otherwise savedFree does, and a negative
  // savedFree falls back to slot 0.
  if (r->entryCount > 0 && pwml_GetHandleSize(undoRecord_) >= kRecordWithEntry)
    objectIndex_ = UndoEntriesOf(undoRecord_)[0].index;
  else
    objectIndex_ = r->savedFree >= 0 ? r->savedFree : 0;
  r->taken |= kUndoRecordHeld;
}

CPWCanvasAction::~CPWCanvasAction() {
  // The window procedure disposes of the record, so the message is sent only while a native window
  // and the action's page are still there.
  if (!undoRecord_ || !port_ || !GetPortNativeWindow(port_) || !WindowRecordLive()) return;
  PageOnPort page(port_, windowRecord_);
  CallWindowProc(port_, kWindowMsgDisposeObjectList, undoRecord_);
}

bool CPWCanvasAction::WindowRecordLive() const {
  // The action keeps this handle without owning it, so the handle, its data and its size are
  // tested before the record is read.
  return windowRecord_ && IsValidHandle(windowRecord_) && *windowRecord_ &&
         pwml_GetHandleSize(windowRecord_) >= Size(sizeof(WindowRecord));
}

void CPWCanvasAction::Undo() {
  CPWAction::Undo();
  Step(true);
}

void CPWCanvasAction::Redo() {
  CPWAction::Redo();
  Step(false);
}

// The direction is not used, since the same message serves both ways.
void CPWCanvasAction::Step(bool) {
  if (!port_) return;
  PageOnPort page(port_, WindowRecordLive() ? windowRecord_ : nullptr);
  ShowTarget();
  if (!UndoRecordOf(undoRecord_)) return;
  // The target's steps may have put another page on the port: the step runs on the action's page.
  if (WindowRecordLive() && GetPortWindowRecord(port_) != windowRecord_) SetPortWindowRecord(port_, windowRecord_);
  if (CallWindowProc(port_, kWindowMsgClose, undoRecord_) != 0) {
    // The sign flips with each successful step: an action of 3 becomes -3 after an undo and 3
    // again after the redo, and a zero result leaves it alone. The record is looked up afresh
    // rather than held across the call.
    if (UndoRecord* r = UndoRecordOf(undoRecord_)) r->action = int16_t(-r->action);
  }
}

QString CPWCanvasAction::GetMenuText() const {
  // A created object's name is worked out at each request, since its chart type can change after
  // the action was made.
  menuText_ = NameId() == kActionNameCreate ? Text() + QChar(u' ') + GetObjectName() : Text();
  return menuText_;
}

int16_t CPWCanvasAction::GetPageId() const {
  return WindowRecordLive() ? WindowRecordOf(windowRecord_)->pageId : 0;
}

CPWWinCanvasAction::CPWWinCanvasAction(intptr_t owner, const CPWActionParams& params)
    : CPWCanvasAction(owner, params) {
  // A virtual call in a constructor reaches the class under construction, so the override answers
  // here but would not answer from the base constructor.
  if (!AppendsObjectKind() || !UndoRecordOf(undoRecord_)) return;
  const ObjectRecord* object = nullptr;
  if (pwml_GetHandleSize(undoRecord_) >= kRecordWithEntry && UndoRecordOf(undoRecord_)->entryCount > 0) {
    const UndoEntry entry = UndoEntriesOf(undoRecord_)[0];
    Handle list = pwbytes::FromSlot<char*>(entry.list);
    // The index word also carries flag bits, which have to be masked off before it can serve as a
    // slot number.
    object = IsValidHandle(list) ? ObjectRecordAt(list, int16_t(entry.index & ~kUndoEntryFlags)) : nullptr;
  } else if (NameId() == kActionCut || NameId() == kActionClear) {
    // A removal keeps no entries before its cut: the objects it takes are the selected ones now.
    object = FirstSelected(WindowRecordLive() ? pwbytes::FromSlot<char*>(WindowRecordOf(windowRecord_)->objectList)
                                              : nullptr);
  }
  if (!object) return;
  const int32_t kind = object->kind;
  const int32_t wordId = IsChartKind(kind) ? kActionWordChart
                         : (kind == 34 || kind == 49) ? kActionWordText
                                                      : kActionWordObject;
  if (const auto word = pwresources::LoadStringResource(wordId)) AppendText(QChar(u' ') + *word);
}

QString CPWWinCanvasAction::GetObjectName() const {
  if (!port_ || !WindowRecordLive()) return QString();
  int32_t kind = 0;
  int32_t chartType = -1;
  {
    PageOnPort page(port_, windowRecord_);
    Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(windowRecord_)->objectList);
    const ObjectRecord* object =
        objectIndex_ >= 0 && IsValidHandle(list) ? ObjectRecordAt(list, objectIndex_) : nullptr;
    // An index past the list's end is a slot the list gave back: the object is gone as well.
    if (objectIndex_ >= 0 && (!object || object->kind == kKindFree)) {
      const UndoRecord* r = UndoRecordOf(undoRecord_);
      Handle saved = r ? pwbytes::FromSlot<char*>(r->savedList) : nullptr;
      const ObjectListHeader* header = IsValidHandle(saved) ? ObjectListHeaderOf(saved) : nullptr;
      object = header && header->head >= 0 ? ObjectRecordAt(saved, header->head) : nullptr;
    }
    if (object) kind = object->kind;
    // A chart object's record keeps its chart type, which the regeneration keeps current.
    if (object && IsChartKind(kind)) chartType = object->chartPart;
  }
  if (kind == kKindFree || kind <= 0) return QString();
  // Chart type 5 loads string 11005; a type of 0 or below gives an empty name.
  if (IsChartKind(kind)) return chartType > 0 ? LoadText(kChartTypeNameBase + chartType) : QString();
  return LoadText(GetObjectKindNameID(int16_t(kind)));
}

bool CPWWinCanvasAction::AppendsObjectKind() const {
  switch (NameId()) {
    case kActionCut: case kActionPaste: case kActionClear: case kActionMove: case kActionResize:
    case kActionNameCreate:
      return true;
    default:
      return false;
  }
}

bool CPWWinCanvasAction::ShowTarget() {
  if (!port_ || !GetPortNativeWindow(port_) || !WindowRecordLive()) return false;
  CPWDoc* doc = CPWDoc::FromUndoKey(Target());
  if (!doc) return false;
  PageOnPort page(port_, windowRecord_);
  const CanvasActionViewProcs& procs = ViewProcs();
  const uint32_t flags = WindowRecordOf(windowRecord_)->flags;
  const int16_t pageId = WindowRecordOf(windowRecord_)->pageId;
  const bool hasBar = procs.layoutWindowHasBar && procs.layoutWindowHasBar(doc);
  // The background test comes first, so a page with flags 0x2200 is handled as a background and
  // never reaches the layout branch.
  if (flags & kPageBackground) {
    if (procs.editBackground) procs.editBackground(doc, pageId);
    if (hasBar && procs.syncLayoutWindow) procs.syncLayoutWindow(doc, 1);
    return true;
  }
  if (flags & kPageLayout) {
    if (procs.showLayoutPage) {
      if (!hasBar && procs.syncLayoutWindow) procs.syncLayoutWindow(doc, 0);
      procs.showLayoutPage(doc, windowRecord_);
    }
    // Layout pages answer false even when shown; Step does not look at the result.
    return false;
  }
  PWDocViewWindow* view = doc->GetDocView();
  if (!view) return false;
  if (procs.isCurrentCanvasWndValid && !procs.isCurrentCanvasWndValid(view))
    view->SendViewMessage(WM_COMMAND, kCommandCurrentCanvas, 0);
  if (hasBar && procs.syncLayoutWindow) procs.syncLayoutWindow(doc, 1);
  // Without a lookup procedure the index is -1, and the view is not asked to select anything.
  const int index = procs.findCanvasIndex ? procs.findCanvasIndex(view, pageId) : -1;
  if (index < 0) return false;
  view->SendViewMessage(PWM_SELECTCANVAS, WPARAM(index), 0);
  return true;
}

void InstallCanvasActionFactory() {
  // The key is passed on as the action's owner. Params without a port still make an action, whose
  // Step then returns at once.
  SetActionFactory(kActionKindCanvas, [](intptr_t key, const CPWActionParams& params) -> std::unique_ptr<CPWAction> {
    return std::make_unique<CPWWinCanvasAction>(key, params);
  });
}

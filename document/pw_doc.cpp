/*
 * Ties a chart document's lifetime to its core record, data manager and OLE items, and finds the
 * windows that show them. A new document gets its bridge first, then, if it has a view, its data
 * manager, grid and layout document. After a read, AttachReadPages hands the pages to the view by
 * messages. Grid calls go through the child frame and answer 0 when no live grid is reached. Chart
 * regeneration works on the current core record, so that is switched first and put back
 * afterwards. One list owns the OLE items; the tables beside it only point into it.
 */
#include "document/pw_doc.h"

#include <algorithm>
#include <set>

#include <exception>
#include <vector>

#include "core/core_vars.h"
#include "document/data_action.h"
#include "document/grid_cntr_item.h"
#include "core/pwmessages.h"
#include "document/undo_mgr.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "model/document_services.h"
#include "model/front_sheet.h"
#include "model/front_window_seam.h"
#include "objects/win_doc_bridge.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/mfc/doc_template.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"

IMPLEMENT_DYNAMIC(CPWDoc, COleServerDoc)

namespace {

constexpr uint32_t kPrefsAutoChartUpdate = 0x20000;
// With this flag a record's data slot holds the handle of a nested object list; with kObjGroup the
// link slot holds one. BindList descends into both.
constexpr uint32_t kObjNestedList = 0x2000000;
constexpr uint32_t kObjGroup = 0x10;
// Records of a higher kind are passed over by BindList together with the lists nested in them.
constexpr uint16_t kLastBoundKind = 200;

// Preferences that cannot be read count as automatic updating switched off.
bool AutoChartUpdates() {
  uint32_t flags = 0, a = 0, b = 0;
  return GetPrefsFlags(&flags, &a, &b) && (flags & kPrefsAutoChartUpdate);
}

constexpr CLSID kWordDocument = {0x00020906, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID kExcelSheet = {0x00020820, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID kPowerPointShow = {0x64818D10, 0x4F9B, 0x11CF,
                                   {0x86, 0xEA, 0x00, 0xAA, 0x00, 0xB9, 0x29, 0xE8}};

}  // namespace

// Compares the whole identifier with one class per program; a class not listed here gives
// kContainerOther, even if it belongs to the same program.
int ContainerKindOf(const CLSID& classId) {
  if (classId == kWordDocument) return kContainerWord;
  if (classId == kExcelSheet) return kContainerExcel;
  if (classId == kPowerPointShow) return kContainerPowerPoint;
  return kContainerOther;
}

// ---- construction ----

namespace {
// The addresses of the existing documents, which are also their undo keys. Being a local static,
// the set is built on first use, whatever the order of static initialisation.
std::set<intptr_t>& LiveDocs() {
  static std::set<intptr_t> docs;
  return docs;
}
}  // namespace

// The answer is a copy, so documents may open or close while a caller goes through it; a pointer
// kept across a close must not be followed.
std::vector<CPWDoc*> CPWDoc::LiveDocuments() {
  std::vector<CPWDoc*> docs;
  for (intptr_t key : LiveDocs()) docs.push_back(reinterpret_cast<CPWDoc*>(key));
  return docs;
}

// The key is looked up before it is used as a pointer, so a key left over from a destroyed
// document does not lead to freed memory.
CPWDoc* CPWDoc::FromUndoKey(intptr_t key) {
  return LiveDocs().count(key) ? reinterpret_cast<CPWDoc*>(key) : nullptr;
}

CPWDoc::CPWDoc() {
  LiveDocs().insert(reinterpret_cast<intptr_t>(this));
  EnableCompoundFile();
  // Paired with AfxOleUnlockApp in the destructor: the application is kept from shutting down for
  // OLE while a document exists.
  AfxOleLockApp();
  inPlaceLink.document = this;
  // The program's undo manager stands in for the main frame's.
  undoManager = &TheUndoMgr();
  // The same address serves as key here and in LiveDocs, which is what lets FromUndoKey get back
  // from a history to its document.
  undoManager->RegisterTarget(reinterpret_cast<intptr_t>(this), kDocUndoLimit);
}

CPWDoc::~CPWDoc() {
  // Taken out first, so that FromUndoKey no longer finds this document while its parts are being
  // torn down.
  LiveDocs().erase(reinterpret_cast<intptr_t>(this));
  try {
    ForgetChartsOfDataStep(this);
    DeleteAllItems();
    // The data manager goes before the bridge: its owner side, dataMgrSide, fetches the document
    // record through the bridge.
    delete dataMgr;
    dataMgr = nullptr;
    delete docBridge;
    docBridge = nullptr;
    delete deferredData;
    deferredData = nullptr;
  } catch (...) {
  }
  AfxOleUnlockApp();
}

PWWinDocBridge* CPWDoc::MakeDocBridge() { return new PWWinDocBridge(this); }

// Meant for a document without a bridge, since the pointer is overwritten; OnNewDocument checks
// this first. After a failed Init or an exception docBridge is null again, so its null test stays
// a valid test for a usable record.
BOOL CPWDoc::CreateDocBridge(Handle record) {
  try {
    docBridge = MakeDocBridge();
    // The base class's setter is named explicitly: a virtual call would reach
    // CPWDoc::SetModifiedFlag, which reports to the bridge again.
    docBridge->SetModifiedSetter([this](bool modified) { CDocument::SetModifiedFlag(modified); });
    // A bridge that holds no record leaves the document without one: it would open as if made.
    if (!docBridge->Init(record) || !docBridge->GetDocRecord()) {
      delete docBridge;
      docBridge = nullptr;
      return FALSE;
    }
    return TRUE;
  } catch (...) {
    delete docBridge;
    docBridge = nullptr;
    return FALSE;
  }
}

// May be called repeatedly: an existing manager is kept. A failure is shown to the user here, so
// callers need only test the result or dataMgr.
BOOL CPWDoc::CreateDataMgr() {
  if (dataMgr) return TRUE;
  try {
    dataMgr = new PWDataMgr(&dataMgrSide);
  } catch (...) {
    dataMgr = nullptr;
    pwui::MessageBox(0, QStringLiteral("Cannot create Data Manager"), QString(), MB_OK);
    return FALSE;
  }
  return TRUE;
}

void CPWDoc::SetModifiedFlag(BOOL modified) {
  m_bModified = modified;
  if (docBridge) docBridge->SetDirtyFromDocument(modified ? 1 : 0);
}

Handle CPWDoc::GetDocRecord() { return docBridge ? docBridge->GetDocRecord() : nullptr; }

// ---- new documents ----

BOOL CPWDoc::OnNewDocument() {
  const DocShellSeam& shell = DocShell();
  if (IsEmbedded()) newEmbedding = 1;
  else if (shell.restoreMaximisedChild) shell.restoreMaximisedChild();
  if (!COleLinkingDoc::OnNewDocument()) return FALSE;
  if (!docBridge && !CreateDocBridge()) return FALSE;
  // Without a view only the bridge is made; the data manager and the layout document are left out.
  if (PWDocViewWindow* view = GetDocView(); view && docBridge) {
    docBridge->MakeCurrent();
    const bool hasMain = shell.hasMainFrame && shell.hasMainFrame();
    const bool startedEmbedded = shell.startedEmbedded && shell.startedEmbedded();
    if (!IsEmbedded() && !startedEmbedded && hasMain && shell.registerWithNavigator)
      shell.registerWithNavigator(this, view);
    if (!dataMgr) CreateDataMgr();
    // An embedded document skips this: no grid is handed to its data manager here and the
    // remembered visibility is not applied.
    if (!IsEmbedded()) {
      PWDocGridWindow* grid = GetGridCtl();
      // The grid pointer may be null, which HasDataWindow in turn reads as no headless grid.
      if (dataMgr) dataMgr->SetGridCtl(grid ? grid->DataMgrGrid() : nullptr);
      RestoreDataWindowVisibility();
    }
    AttachLayoutDoc();
  }
  UpdateAllViews(nullptr, 0);
  return TRUE;
}

void CPWDoc::OnNewEmbedding() {
  newEmbedding = 1;
  MakeCurrent();
}

void* CPWDoc::CreateInPlaceFrame(void*) { return nullptr; }

// The first update runs only for a frame that was really made; without a template or a frame the
// answer is null.
void* CPWDoc::CreateDocumentFrame(void* other) {
  CDocTemplate* docTemplate = GetDocTemplate();
  void* frame = docTemplate ? docTemplate->CreateNewFrame(this, other) : nullptr;
  if (frame) docTemplate->InitialUpdateFrame(frame, this, TRUE);
  return frame;
}

BOOL CPWDoc::OnUpdateDocument() {
  // Only a modified document refreshes its items, but the answer is TRUE either way.
  if (IsModified()) UpdateAllItems(nullptr);
  return TRUE;
}

// ---- windows ----

PWDocViewWindow* CPWDoc::GetDocView() {
  for (CView* v : m_viewList)
    if (auto* view = dynamic_cast<PWDocViewWindow*>(v); view && view->IsLiveWindow()) return view;
  // No in-place frame without OLE: the child frame's active view.
  PWDocFrameWindow* frame = inPlaceLink.active ? nullptr : inPlaceLink.childFrame;
  return frame ? frame->GetActiveView() : nullptr;
}

PWDocFrameWindow* CPWDoc::GetChildFrame() {
  // The remembered frame is used only while its window lives; otherwise the frame is found again
  // through the first view. A frame that is not a child frame is returned but not remembered, so
  // callers that need the data window test IsChildFrame themselves.
  if (inPlaceLink.childFrame && inPlaceLink.childFrame->IsLiveWindow()) return inPlaceLink.childFrame;
  auto* view = m_viewList.empty() ? nullptr : dynamic_cast<PWDocViewWindow*>(m_viewList.front());
  if (!view) return nullptr;
  PWDocFrameWindow* frame = view->GetParentFrame();
  if (frame && frame->IsChildFrame()) inPlaceLink.childFrame = frame;
  return frame;
}

PWDocGridWindow* CPWDoc::GetGridCtl() {
  PWDocFrameWindow* frame = GetChildFrame();
  if (!frame || !frame->IsChildFrame()) return nullptr;
  return frame->GetGridWindow();
}

PWDataBridge* CPWDoc::GetDataBridge() { return dataMgr ? dataMgr->GetDataBridge() : nullptr; }

BOOL CPWDoc::AttachLayoutDoc() {
  // Makes the layout document once; later calls keep it. FALSE means that no factory is installed
  // or that it made nothing.
  if (layoutDoc) return TRUE;
  const DocShellSeam& shell = DocShell();
  layoutDoc = shell.makeLayoutDoc ? shell.makeLayoutDoc(this) : nullptr;
  return layoutDoc != nullptr;
}

BOOL CPWDoc::IsOpenInOwnWindow() { return shown || (IsEmbedded() && !GetClientSite()); }

// ---- current document and updates ----

BOOL CPWDoc::MakeCurrent() {
  if (!docBridge || !docBridge->MakeCurrent()) return FALSE;
  PWDocViewWindow* view = GetDocView();
  // Making the record current is not enough: the view selects its current canvas again so that
  // both agree. A view without canvases is left alone, and the answer is still TRUE.
  if (view && view->IsLiveWindow() && view->GetCanvasCount() > 0)
    view->SendViewMessage(PWM_SELECTCANVAS, WPARAM(view->GetCurrentCanvasIndex()), 1);
  return TRUE;
}

int CPWDoc::AttachReadPages() {
  PWDocViewWindow* view = GetDocView();
  Handle record = docBridge ? docBridge->GetDocRecord() : nullptr;
  if (!view || !view->IsLiveWindow() || !record || !*record ||
      pwml_GetHandleSize(record) < kDocRecordHeaderSize) {
    readPagesPending = 0;
    return 0;
  }
  // The ids and kinds first: attaching a page moves blocks.
  struct Page {
    int16_t id;
    int16_t flags;
  };
  // Copied out before anything is sent, because the list pointer would not survive the moves that
  // attaching causes.
  std::vector<Page> pages;
  Handle list = pwbytes::FromSlot<char*>(pwbytes::GetU32LE(*record + kDocPageList));
  const int16_t count = pwbytes::GetI16LE(*record + kDocPageCount);
  for (int16_t i = 0; i < count; ++i) {
    // The stored count is not relied on: entry i is read only if the block holds i + 1 whole
    // entries, so a short list yields just its complete pages.
    if (!list || !*list || pwml_GetHandleSize(list) < (int32_t(i) + 1) * kPageEntrySize) break;
    const char* entry = *list + int32_t(i) * kPageEntrySize;
    pages.push_back({pwbytes::GetI16LE(entry + kPageId), pwbytes::GetI16LE(entry)});
  }
  int32_t ordinary = 0;
  int sent = 0;
  readPagesPending = 0;
  // Set as readPagesPending is cleared, so ArePagesPending stays true through the loop and a
  // finish asked for meanwhile can still be put off.
  attachingPages = 1;
  for (const Page& page : pages) {
    uint8_t block[16] = {};
    uint32_t flags = 0;
    // A page marked both as layout template and as background is sent as a template.
    if (page.flags & kPageLayoutTemplate) flags = 0x2000;
    else if (page.flags & kPageBackground) flags = 0x200;
    // The message block holds the ordinary-page index at byte 0, the page id at 4 and the flags at
    // 8. For an ordinary, a background and another ordinary page the indexes are 0, 1 and 1: a
    // special page carries the next ordinary index without using it up.
    pwbytes::PutU32LE(block, uint32_t(ordinary));
    pwbytes::PutU32LE(block + 4, uint32_t(int32_t(page.id)));
    pwbytes::PutU32LE(block + 8, flags);
    // Tested for each page, since handling the previous message may have closed the window.
    if (!view->IsLiveWindow()) break;
    view->SendViewMessage(PWM_CELLMESSAGE, sent == 0 ? 1 : 0, reinterpret_cast<LPARAM>(block));
    if (flags == 0) ++ordinary;
    ++sent;
  }
  // Cleared before the deferred finish is sent; otherwise ArePagesPending would still be true
  // while the view handles it.
  attachingPages = 0;
  // Making a canvas may have run the finish posted by the view's first canvas.
  if (finishDeferred) {
    finishDeferred = 0;
    if (view->IsLiveWindow()) view->SendViewMessage(PWM_FINISHDOCUMENT, 0, 0);
  }
  return sent;
}

// A full update regenerates the charts whatever the preference says; a partial one does so only
// with automatic updating on. With the preference off and full FALSE, no chart is regenerated. The
// items of an embedded document are refreshed only with the preference on, even after a full
// update.
void CPWDoc::UpdateAfterDataChange(int16_t sheet, BOOL full) {
  if (!docBridge) return;
  const bool automatic = AutoChartUpdates();
  // Regeneration works on the current record, so the caller's is kept here and put back below; it
  // may belong to another document.
  Handle previous = GetCurrentDocRecord();
  docBridge->MakeCurrent();
  if (full) RegenerateDocCharts(true, false);
  else if (automatic) RegenerateChangedCharts(sheet);
  SetCurrentDocRecord(previous);
  if (full)
    if (PWDocViewWindow* view = GetDocView()) view->Invalidate(true);
  if (IsEmbedded() && automatic) UpdateAllItems(nullptr);
}

void CPWDoc::RefreshDocColors() {
  if (docBridge) docBridge->BuildDocumentColors();
}

// ---- the grid ----

int CPWDoc::EnableGridUpdate(BOOL on) {
  PWDocGridWindow* grid = GetGridCtl();
  return grid && grid->IsLiveWindow() ? grid->EnableUpdate(on) : 0;
}

int CPWDoc::SetGridSheetCount(int count) {
  PWDocGridWindow* grid = GetGridCtl();
  return grid && grid->IsLiveWindow() ? grid->SetSheetCount(count) : 0;
}

int CPWDoc::AddGridSheet() {
  PWDocGridWindow* grid = GetGridCtl();
  if (!grid || !grid->IsLiveWindow()) return 0;
  // The 1 returned says only that a live grid was asked.
  grid->AddSheet();
  return 1;
}

int CPWDoc::SelectGridSheet(int index, BOOL redraw) {
  PWDocGridWindow* grid = GetGridCtl();
  return grid && grid->IsLiveWindow() ? grid->SelectSheet(index, redraw) : 0;
}

int CPWDoc::RedrawGrid() {
  PWDocGridWindow* grid = GetGridCtl();
  return grid && grid->IsLiveWindow() ? grid->Redraw() : 0;
}

int CPWDoc::DestroyDataWindow() {
  PWDocFrameWindow* frame = GetChildFrame();
  if (!frame || !frame->IsChildFrame()) return 0;
  frame->DestroyDataWindow();
  return 1;
}

bool CPWDoc::DataMgrSide::HasDataWindow() {
  PWDocFrameWindow* frame = doc_->GetChildFrame();
  if (frame && frame->HasDataWindow()) return true;
  // A headless document's grid stands for its data window: the sheet translator reads the
  // grid's layout records from every archive.
  return doc_->dataMgr && doc_->dataMgr->GetGridCtl();
}

// ---- the data window's visibility ----

QString CPWDoc::DataWindowEntry() const {
  // An embedded document with a client site keeps its own profile entry, so its choice does not
  // change that of standalone documents.
  return IsEmbedded() && GetClientSite() ? QStringLiteral("Embedded Visible")
                                         : QStringLiteral("Visible");
}

void CPWDoc::SaveDataWindowVisibility(BOOL hide) {
  PWDocFrameWindow* frame = GetChildFrame();
  if (!frame || !frame->HasDataWindow()) return;
  // The person's wish, not the screen: the data window of a frame that is not the active one is
  // hidden while it waits, and the program's end asks every document in turn.
  const bool shown = frame->IsDataWindowShown() || frame->IsDataWindowVisible();
  // While the hiding is nobody's choice, nothing is written unless the frame has shown its data
  // window.
  if (!dataWindowUnchosen || frame->HasShownDataWindow())
    pwprofile::WriteProfileInt(kDataWindowSection, DataWindowEntry(), shown ? 1 : 0);
  // Hiding does not depend on whether the entry was written.
  if (hide) frame->SetDataWindowVisible(false);
}

BOOL CPWDoc::SaveModified() {
  // A refusal in the base class's question ends the call before the profile is touched.
  if (!COleServerDoc::SaveModified()) return FALSE;
  // Not hidden here: when the program's end asks every document in turn, a later one's Cancel
  // keeps this one open with its data window.
  SaveDataWindowVisibility(FALSE);
  return TRUE;
}

void CPWDoc::RestoreDataWindowVisibility() {
  dataWindowUnchosen = 0;
  // Without a stored entry the data window is shown.
  const int visible = pwprofile::GetProfileInt(kDataWindowSection, DataWindowEntry(), 1);
  PWDocFrameWindow* frame = GetChildFrame();
  const DocShellSeam& shell = DocShell();
  if (visible == 0) {
    // ToggleDataWindow flips the state, so it is called only when the present state is the wrong
    // one; an unconditional call would open a closed window.
    if (frame && frame->IsDataWindowShown()) frame->ToggleDataWindow();
    if (shell.hasMainFrame && shell.hasMainFrame() && shell.setEditingTarget)
      shell.setEditingTarget(inPlaceLink.active ? nullptr : frame);
    return;
  }
  if (!frame || !frame->IsChildFrame()) return;
  if (frame->IsDataWindowShown()) {
    if (frame->HasDataWindow()) frame->SetDataWindowVisible(true);
  } else {
    frame->ToggleDataWindow();
  }
}

// ---- the container ----

BOOL CPWDoc::GetContainerClassId(CLSID& out) {
  out = CLSID{};
  COleClientSite* site = GetClientSite();
  if (!site) return FALSE;
  if (site->GetClassID(&out)) return TRUE;
  // Cleared again after each failed query, so that a partly written identifier is never handed
  // out.
  out = CLSID{};
  if (site->GetContainerUserClassID(&out)) return TRUE;
  out = CLSID{};
  return FALSE;
}

int CPWDoc::GetContainerKind() {
  CLSID id{};
  // -1 means that no class could be had, which differs from kContainerOther (0), a container of a
  // class not listed. IsInOfficeContainer's range of 1 to 3 leaves out both.
  return GetContainerClassId(id) ? ContainerKindOf(id) : -1;
}

BOOL CPWDoc::IsInOfficeContainer() {
  const int kind = GetContainerKind();
  return kind >= kContainerWord && kind <= kContainerPowerPoint;
}
BOOL CPWDoc::IsInExcelContainer() { return GetContainerKind() == kContainerExcel; }
BOOL CPWDoc::IsInWordContainer() { return GetContainerKind() == kContainerWord; }

// ---- OLE items on pages ----

void CPWDoc::AddItem(COleClientItem* item) {
  if (!item) return;
  item->SetDocument(this);
  itemList.push_back(item);
  // Numbers of items that come from a file or a copy are not handed out again.
  const DWORD number = item->GetItemNumber();
  // The counter only rises: at 5, an item numbered 9 sets it to 9 and one numbered 3 leaves it. A
  // number above 0x7FFE is ignored, which also keeps the cast to int16_t in range.
  if (number > DWORD(nextItemNumber) && number <= DWORD(kLastCountedItemNumber)) nextItemNumber = int16_t(number);
  // A page item added later under the same id takes over the entry; the earlier one stays owned by
  // itemList.
  if (auto* page = dynamic_cast<CPWCntrItem*>(item)) pageItems[page->objInfo.itemId] = page;
  // Only data-sheet links whose load failed are kept in this table.
  if (auto* link = dynamic_cast<CPWGridCntrItem*>(item))
    if (link->loadFailed) gridItems.push_back(link);
}

void CPWDoc::RemoveItem(COleClientItem* item) {
  // An item the document does not hold is not deleted, so a second call with the same pointer does
  // nothing.
  if (DetachItem(item)) delete item;
}

bool CPWDoc::DetachItem(COleClientItem* item) {
  auto it = std::find(itemList.begin(), itemList.end(), item);
  if (it == itemList.end()) return false;
  itemList.erase(it);
  // The whole map is searched by pointer: AddPageItem can enter an item under a number other than
  // its own id, or under several.
  for (auto p = pageItems.begin(); p != pageItems.end();)
    p = p->second == item ? pageItems.erase(p) : std::next(p);
  gridItems.erase(std::remove(gridItems.begin(), gridItems.end(), item), gridItems.end());
  return true;
}

void CPWDoc::DeleteAllItems() {
  std::vector<COleClientItem*> items;
  // The list and tables are emptied before the first delete, so an item whose destruction leads
  // back to the document is not found and not deleted twice.
  items.swap(itemList);
  pageItems.clear();
  gridItems.clear();
  for (COleClientItem* item : items) delete item;
}

CPWCntrItem* CPWDoc::FindPageItem(int16_t number) const {
  auto it = pageItems.find(number);
  return it == pageItems.end() ? nullptr : it->second;
}

int16_t CPWDoc::BindPageOleItems(GrafPtr port, int16_t page, Handle objectList) {
  return BindList(port, page, objectList);
}

int16_t CPWDoc::BindList(GrafPtr port, int16_t page, Handle objectList) {
  ObjectLoopData loop;
  // A list the loop cannot start on counts as success, as it has no item to bind.
  if (!BeginObjectLoop(port, objectList, &loop, 1, 0)) return 1;
  int16_t result = 1;
  do {
    // The record is read afresh: a nested walk may move the list.
    const ObjectRecord* r = loop.record();
    // In a do-while loop, continue jumps to the condition below, so the walk still moves on to the
    // next object.
    if (!r || r->kind > kLastBoundKind) continue;
    const uint32_t flags = r->flags;
    // Copied to locals because the nested calls below may move the list and leave r pointing at
    // old memory.
    const uint32_t data = r->data, link = r->link, itemData = r->data2;
    const uint16_t kind = r->kind;
    if ((flags & kObjNestedList) && data)
      if (!BindList(port, page, pwbytes::FromSlot<char*>(data))) result = 0;
    if (result && (flags & kObjGroup) && link)
      if (!BindList(port, page, pwbytes::FromSlot<char*>(link))) result = 0;
    if (result && kind == kKindOLE) {
      // The item number is the low 16 bits of data2: 0x00030005 looks up item 5.
      CPWCntrItem* item = FindPageItem(int16_t(itemData & 0xFFFF));
      if (!item) {
        result = 0;
      } else {
        item->Place(port, page, objectList, loop.index);
        item->AttachToPortWindow(port);
      }
    }
  } while (result && NextObjectInLoop(&loop));
  // Reached after a failure too, so each loop that began is ended. The walk stops at the first
  // missing item, and items placed before it stay bound.
  EndObjectLoop(&loop);
  return result;
}

/*
 * Flattens a page item into one handle and builds a new item from such a handle. The handle starts
 * with kOleItemHeaderBytes bytes of objInfo, and the item's storage bytes fill the rest. Both
 * directions use the item's global-block methods, and the install function registers them as
 * callbacks.
 */
#include "document/ole_item_record_procs.h"

#include <cstring>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "document/pw_doc.h"
#include "core/window_record.h"
#include "objects/ole_item_record_procs.h"
#include "platform/globalmem/globalmem.h"
#include "toolbox/memory.h"

namespace {

CPWDoc* CurrentDocument() {
  const Handle current = GetCurrentDocRecord();
  const std::vector<CPWDoc*> docs = CPWDoc::LiveDocuments();
  for (CPWDoc* doc : docs)
    if (current && doc->GetDocRecord() == current) return doc;
  // Without a match, a single open document is still unambiguous; with none or several the answer
  // is null.
  return docs.size() == 1 ? docs.front() : nullptr;
}

}  // namespace

Handle MakeOleItemRecord(GrafPtr, int16_t itemId) {
  CPWCntrItem* item = nullptr;
  if (CPWDoc* doc = CurrentDocument()) item = doc->FindPageItem(itemId);
  for (CPWDoc* doc : CPWDoc::LiveDocuments())
    if (!item) item = doc->FindPageItem(itemId);
  if (!item) return nullptr;
  HGLOBAL block = 0;
  if (!item->SaveToGlobal(&block)) return nullptr;
  const QByteArray storage = pwglobalmem::GlobalBytes(block);
  // The storage bytes must be taken before this call, because it frees the block.
  item->EndSaveToGlobal(block);
  Handle record = pwml_NewHandle(int32_t(kOleItemHeaderBytes + storage.size()));
  if (!record) return nullptr;
  std::memcpy(*record, &item->objInfo, kOleItemHeaderBytes);
  std::memcpy(*record + kOleItemHeaderBytes, storage.constData(), size_t(storage.size()));
  return record;
}

int16_t CreateOleItemFromRecordData(Handle record, GrafPtr port, int32_t, Handle list, int16_t index) {
  CPWDoc* doc = CurrentDocument();
  if (!doc || !record || !*record) return 0;
  const int32_t size = pwml_GetHandleSize(record);
  // A record no longer than the header carries no storage to load.
  if (size <= kOleItemHeaderBytes) return 0;
  OleObjItem header;
  std::memcpy(&header, *record, kOleItemHeaderBytes);
  const HGLOBAL block = pwglobalmem::GlobalFromBytes(
      QByteArrayView(*record + kOleItemHeaderBytes, size - kOleItemHeaderBytes));
  auto* item = new CPWCntrItem(doc);
  if (!block || !item->LoadFromGlobal(block) || item->GetItemNumber() == 0) {
    delete item;
    return 0;
  }
  const int16_t id = int16_t(item->GetItemNumber());
  item->objInfo = header;
  // The copied header still names the source item, so its id and live id are replaced by those of
  // the new one.
  item->objInfo.itemId = id;
  item->objInfo.item = item->LiveId();
  // The header's page is the fallback; the page shown in the port's window wins.
  int16_t page = header.page;
  if (port)
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) page = w->pageId;
  item->objInfo.pageNumber = page;
  item->Place(port, page, list, index);
  item->AttachToPortWindow(port);
  doc->AddItem(item);
  return id;
}

void InstallOleItemRecordProcs() {
  OleItemRecordProcs procs;
  procs.getRecord = MakeOleItemRecord;
  procs.createFromRecord = CreateOleItemFromRecordData;
  SetOleItemRecordProcs(procs);
}

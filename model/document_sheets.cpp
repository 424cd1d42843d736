/*
 * Answers queries about the sheets of the canvas's document, from the installed list where it
 * supplies the matching function, else from the document record or the data link bridge.
 */
#include "model/document_sheets.h"

#include "core/current_records.h"
#include "core/port_links.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "platform/bytes.h"

namespace {
// Just the pointer is kept, so the list must outlive its use here; null brings back the fallbacks.
const DocumentSheetList* gSheetList = nullptr;

// The document of the current canvas, else the current document.
Handle CanvasDoc() {
  if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(GetCurrentCanvasPort())))
    if (Handle doc = pwbytes::FromSlot<char*>(w->docRecord)) return doc;
  return GetCurrentDocRecord();
}
}  // namespace

void SetDocumentSheetList(const DocumentSheetList* list) { gSheetList = list; }

int16_t CanvasSheetCount() {
  if (gSheetList && gSheetList->sheetCount) return gSheetList->sheetCount();
  const DocRecord* d = DocRecordOf(CanvasDoc());
  return d ? d->sheetCount : int16_t(0);
}

bool CanvasSheetAt(int16_t index, SheetSummary* entry) {
  if (gSheetList && gSheetList->sheetAt) return gSheetList->sheetAt(index, entry);
  Handle doc = CanvasDoc();
  const DocRecord* d = DocRecordOf(doc);
  // With a sheetCount of 3, indexes 0 to 2 pass, while -1 and 3 return false and leave entry
  // untouched.
  if (!d || index < 0 || index >= d->sheetCount) return false;
  const ::SheetEntry& s = SheetEntriesOf(doc)[index];
  // A null entry turns the call into a plain test that the index exists.
  if (entry) *entry = SheetSummary{s.sheetId, uint16_t(s.sheetFlags), pwbytes::FromSlot<char*>(s.dataLink)};
  return true;
}

PWStatus DataLinkGetSheetName(Handle link, char16_t* buffer, int32_t size) {
  if (size > 0) buffer[0] = 0;
  if (gSheetList && gSheetList->sheetName) return gSheetList->sheetName(link, buffer, size);
  return DataLinkGetSheetNameThroughBridge(link, buffer, size);
}

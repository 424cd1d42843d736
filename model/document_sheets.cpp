#include "model/document_sheets.h"

namespace {
const DocumentSheetList* gSheetList = nullptr;
}

void SetDocumentSheetList(const DocumentSheetList* list) { gSheetList = list; }

int16_t CanvasSheetCount() {
  return gSheetList && gSheetList->sheetCount ? gSheetList->sheetCount() : 0;
}

bool CanvasSheetAt(int16_t index, SheetEntry* entry) {
  return gSheetList && gSheetList->sheetAt && gSheetList->sheetAt(index, entry);
}

PWStatus DataLinkGetSheetName(Handle link, char16_t* buffer, int32_t size) {
  if (size > 0) buffer[0] = 0;
  if (!gSheetList || !gSheetList->sheetName) return kStatusNoDataBridge;
  return gSheetList->sheetName(link, buffer, size);
}

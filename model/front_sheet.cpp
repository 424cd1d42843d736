#include "model/front_sheet.h"

namespace {
const DocumentSheetServices* gServices = nullptr;
}

void SetDocumentSheetServices(const DocumentSheetServices* services) { gServices = services; }

bool FindSheet(int16_t sheetId, SheetEntry* entry) {
  return gServices && gServices->findSheet && gServices->findSheet(sheetId, entry);
}

bool GetFrontSheet(SheetEntry* entry) {
  return gServices && gServices->getFrontSheet && gServices->getFrontSheet(entry);
}

void SetFrontSheetFlags(uint16_t flags) {
  if (gServices && gServices->setFrontSheetFlags) gServices->setFrontSheetFlags(flags);
}

void SetFrontDocDirty(bool dirty) {
  if (gServices && gServices->setDocDirty) gServices->setDocDirty(dirty);
}

void ClearFrontToolTracking() {
  if (gServices && gServices->clearToolTracking) gServices->clearToolTracking();
}

void RegenerateChangedCharts(int32_t argument) {
  if (gServices && gServices->regenerateChangedCharts) gServices->regenerateChangedCharts(argument);
}

/*
 * Answers the data commands from an installed service table where the table fills the slot in
 * question, and from the current document record otherwise. The slots are tested one by one, so a
 * table may fill some and leave the rest to the record. Tool tracking has no record behind it and
 * does nothing without a slot, while chart regeneration falls back to the installed regenerator.
 */
#include "model/front_sheet.h"

#include "core/current_records.h"
#include "model/dirty_units.h"
#include "model/doc_record.h"
#include "platform/bytes.h"

namespace {
const DocumentSheetServices* gServices = nullptr;
ChangedChartsRegenerator gRegenerator = nullptr;

// A null entry pointer is allowed and asks only whether the sheet exists.
bool Summarise(const ::SheetEntry* s, SheetSummary* entry) {
  if (!s) return false;
  if (entry) *entry = SheetSummary{s->sheetId, uint16_t(s->sheetFlags), pwbytes::FromSlot<char*>(s->dataLink)};
  return true;
}
}  // namespace

void SetChangedChartsRegenerator(ChangedChartsRegenerator regenerator) { gRegenerator = regenerator; }
bool ChangedChartsRegeneratorInstalled() { return gRegenerator != nullptr; }

void SetDocumentSheetServices(const DocumentSheetServices* services) { gServices = services; }
bool DocumentSheetServicesInstalled() { return gServices != nullptr; }

bool FindSheet(int16_t sheetId, SheetSummary* entry) {
  if (gServices && gServices->findSheet) return gServices->findSheet(sheetId, entry);
  return Summarise(FindSheet(GetCurrentDocRecord(), sheetId), entry);
}

bool GetFrontSheet(SheetSummary* entry) {
  if (gServices && gServices->getFrontSheet) return gServices->getFrontSheet(entry);
  return Summarise(GetFrontSheet(), entry);
}

void SetFrontSheetFlags(uint16_t flags) {
  if (gServices && gServices->setFrontSheetFlags) return gServices->setFrontSheetFlags(flags);
  // Only the low 16 bits are replaced: 0x00050041 with flags 0x0040 becomes 0x00050040.
  if (::SheetEntry* s = GetFrontSheet()) s->sheetFlags = int32_t((uint32_t(s->sheetFlags) & 0xFFFF0000u) | flags);
}

void SetFrontDocDirty(bool dirty) {
  if (gServices && gServices->setDocDirty) return gServices->setDocDirty(dirty);
  if (GetCurrentDocRecord()) SetDocDirty(dirty ? 1 : 0);
}

void ClearFrontToolTracking() {
  if (gServices && gServices->clearToolTracking) gServices->clearToolTracking();
}

void RegenerateChangedCharts(int32_t argument) {
  if (gServices && gServices->regenerateChangedCharts) return gServices->regenerateChangedCharts(argument);
  if (gRegenerator) gRegenerator(argument);
}

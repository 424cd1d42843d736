/*
 * Keeps two file-wide tables of function pointers and forwards each call to the installed step, or
 * falls back to a fixed result or a simpler disposal when that pointer is null. Installing a table
 * replaces the whole struct and hands back the old one, so a caller can restore it later. Each
 * forwarder tests just its own pointer, so a table may be partly filled.
 */
#include "model/document_services.h"

#include <vector>

#include "core/keyed_store.h"
#include "core/utilities.h"
#include "model/chart_entry.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {
DocumentServices gServices;
DocumentObjectServices gObjectServices;

// The stores an entry names are the document's; the engine's view of them is not reached here.
void FreeChartListHandles(Handle list) {
  // The ids are gathered before anything is freed, so the walk over the keys has ended when the
  // first store goes.
  std::vector<int16_t> ids;
  int16_t key = -32767;
  while (KeyedStoreNextKey(list, 0, &key)) ids.push_back(key);
  for (int16_t id : ids) {
    ChartEntry entry{};
    if (KeyedStoreGet(list, 0, id, &entry, sizeof entry) != kStatusOK) continue;
    if (Handle store = pwbytes::FromSlot<char*>(entry.store); IsValidHandle(store))
      pwml_DisposeHandle(store);
    if (Handle summary = pwbytes::FromSlot<char*>(entry.rangeSummary); IsValidHandle(summary))
      pwml_DisposeHandle(summary);
  }
  // The list goes last because the handles freed above are read out of its entries.
  pwml_DisposeHandle(list);
}
}  // namespace

DocumentServices SetDocumentServices(const DocumentServices& services) {
  const DocumentServices old = gServices;
  gServices = services;
  return old;
}

DocumentServices GetDocumentServices() { return gServices; }

Handle NewDocCellTable() { return gServices.newCellTable ? gServices.newCellTable() : nullptr; }

PWStatus InitDocChangeList() {
  return gServices.initDataChangeList ? gServices.initDataChangeList() : kStatusOK;
}

PWStatus NoteDocChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn) {
  return gServices.noteChangedColumns ? gServices.noteChangedColumns(sheetId, firstColumn, lastColumn)
                                      : kStatusOK;
}

int16_t NotifyDocChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn) {
  return gServices.notifyChangedColumns
             ? gServices.notifyChangedColumns(sheetId, firstColumn, lastColumn)
             : int16_t(0);
}

// An invalid handle is dropped before either path. An installed step takes over the whole job,
// including freeing the list itself.
void DisposeDocChartList(Handle list) {
  if (!IsValidHandle(list)) return;
  if (gServices.disposeChartList) gServices.disposeChartList(list);
  else FreeChartListHandles(list);
}

bool RegenerateDocCharts(bool regenerate, bool refreshTitles) {
  // False can mean a missing driver as well as a failed chart.
  return gServices.regenerateAllCharts && gServices.regenerateAllCharts(regenerate, refreshTitles);
}

bool RegenerateDocSelectedChart(GrafPtr port) {
  return gServices.regenerateSelectedChart && gServices.regenerateSelectedChart(port);
}

DocumentObjectServices SetDocumentObjectServices(const DocumentObjectServices& services) {
  const DocumentObjectServices old = gObjectServices;
  gObjectServices = services;
  return old;
}

// Needs both pointers: with one set this is false, though the matching forwarder below still calls
// it.
bool DocumentObjectServicesInstalled() {
  return gObjectServices.disposeObjectList && gObjectServices.openPageWindow;
}

void DisposePageObjectList(Handle list, GrafPtr port) {
  if (gObjectServices.disposeObjectList) gObjectServices.disposeObjectList(list, port);
  else if (IsValidHandle(list)) pwml_DisposeHandle(list);
}

int16_t OpenDocPageWindow(PageEntry* entry) {
  return gObjectServices.openPageWindow ? gObjectServices.openPageWindow(entry) : int16_t(0);
}

/*
 * Finds the document whose charts are in use and reads or replaces the store handles kept in its
 * record. The getters without a document argument start from GetChartDocRecord, so they follow the
 * active canvas port.
 */
#include "objects/doc_chart_list.h"

#include "core/current_records.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"

Handle GetChartDocRecord() {
  Handle doc = nullptr;
  if (GrafPtr port = GetCurrentCanvasPort())
    if (WindowRecord* record = WindowRecordOf(GetPortWindowRecord(port)))
      doc = pwbytes::FromSlot<char*>(record->docRecord);
  // Also reached when the canvas has a window whose record names no document.
  return doc ? doc : GetCurrentDocRecord();
}

Handle GetDocRecordChartList(Handle doc) {
  const DocRecord* d = DocRecordOf(doc);
  return d ? pwbytes::FromSlot<char*>(d->chartList) : nullptr;
}

void SetDocRecordChartList(Handle doc, Handle list) {
  // Only the handle is replaced; the previous list is not disposed here.
  if (DocRecord* d = DocRecordOf(doc)) d->chartList = pwbytes::ToSlot(list);
}

Handle GetDocChartList() { return GetDocRecordChartList(GetChartDocRecord()); }

Handle GetDocSettingsStore() {
  const DocRecord* d = DocRecordOf(GetChartDocRecord());
  return d ? pwbytes::FromSlot<char*>(d->settingsStore) : nullptr;
}

Handle GetDocChartInfoStore() {
  const DocRecord* d = DocRecordOf(GetChartDocRecord());
  return d ? pwbytes::FromSlot<char*>(d->chartInfoStore) : nullptr;
}

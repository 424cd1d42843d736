#include "objects/doc_chart_list.h"

#include "core/current_records.h"
#include "model/doc_record.h"
#include "model/window_record.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

Handle GetChartDocRecord() {
  Handle doc = nullptr;
  if (GrafPtr port = GetCurrentCanvasPort())
    if (WindowRecord* record = WindowRecordOf(GetPortWindowRecord(port)))
      doc = pwbytes::FromSlot<char*>(record->docRecord);
  return doc ? doc : GetCurrentDocRecord();
}

Handle GetDocRecordChartList(Handle doc) {
  if (!doc || !*doc || pwml_GetHandleSize(doc) < kDocRecordHeaderSize) return nullptr;
  return pwbytes::FromSlot<char*>(pwbytes::GetU32LE(*doc + kDocChartListOffset));
}

void SetDocRecordChartList(Handle doc, Handle list) {
  if (!doc || !*doc || pwml_GetHandleSize(doc) < kDocRecordHeaderSize) return;
  pwbytes::PutSlot(*doc + kDocChartListOffset, list);
}

Handle GetDocChartList() { return GetDocRecordChartList(GetChartDocRecord()); }

#include "app/port_notice_install.h"

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/port_notice.h"
#include "model/document_bridge.h"
#include "model/doc_record.h"
#include "model/window_record.h"
#include "objects/selection_status.h"
#include "platform/bytes.h"

namespace {

int32_t CurrentObjectKind(GrafPtr port) { return SelectionNotifyValue(port, kNotifySelectionName, 0); }

int32_t PackedSize(GrafPtr port, int16_t code) {
  if (code & (kPortNoticeOfTracker | kPortNoticeOfNormalisedBounds)) return 0;
  return SelectionNotifyValue(port, kNotifySelectionSize, kNotifySizeOfObject);
}

// The bridge of the port's document, else of the current one.
int16_t Receiver(GrafPtr port, int16_t code, int32_t value) {
  Handle doc = nullptr;
  if (const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr)
    doc = pwbytes::FromSlot<char*>(w->docRecord);
  if (!doc) doc = GetCurrentDocRecord();
  PWDocumentBridge* bridge = doc ? GetDocRecordBridge(doc) : nullptr;
  if (!bridge) return 0;
  bridge->Notify(int16_t(code & kPortNoticeCodeMask), value);
  return 1;
}

const PortNoticeServices kServices{CurrentObjectKind, nullptr, PackedSize, Receiver};

}  // namespace

void InstallPortNoticeServices() { SetPortNoticeServices(&kServices); }

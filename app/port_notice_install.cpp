#include "app/port_notice_install.h"

#include <cstring>

#include "core/bridges.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/port_notice.h"
#include "model/canvas.h"
#include "core/document_bridge.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/selection_status.h"
#include "objects/tracker_feedback.h"
#include "platform/bytes.h"

namespace {

int32_t CurrentObjectKind(GrafPtr port) { return SelectionNotifyValue(port, kNotifySelectionName, 0); }

int32_t PackedSize(GrafPtr port, int16_t code) {
  if (code & (kPortNoticeOfTracker | kPortNoticeOfNormalisedBounds)) return TrackerPackedSize(port, code);
  return SelectionNotifyValue(port, kNotifySelectionSize, kNotifySizeOfObject);
}

// The rulers follow the drag: the centre as the pointer's place, the rectangle as the extent
// lines. The port's own canvas takes it, as its pixels are that window's.
int16_t TrackerCentreToCanvas(GrafPtr port) {
  Rect r{};
  if (!TrackerPixelRect(port, &r)) return 0;
  CPWCanvas* canvas = GetPortCanvas(port);
  if (!canvas) canvas = GetCurrentCanvas();
  if (!canvas) return 0;
  const Point centre{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
  const Point corners[2] = {{r.top, r.left}, {r.bottom, r.right}};
  int32_t pair[2];
  static_assert(sizeof pair == sizeof corners);
  std::memcpy(pair, corners, sizeof pair);
  return int16_t(canvas->ShowRulerPosition(&centre, pair));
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

const PortNoticeServices kServices{CurrentObjectKind, TrackerCentreToCanvas, PackedSize, Receiver};

}  // namespace

void InstallPortNoticeServices() { SetPortNoticeServices(&kServices); }

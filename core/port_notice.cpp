/*
 * Routes a port's notice codes to an installed table of callbacks. SendPortNotice filters the
 * code, HandlePortNotice works out a value for it and hands both to the receiver, and the
 * remaining senders issue fixed sequences. A callback that is not installed counts as 0.
 */
#include "core/port_notice.h"

namespace {
const PortNoticeServices* gServices = nullptr;
}  // namespace

// The table is kept by pointer, so it must outlive its installation; nil removes it.
const PortNoticeServices* SetPortNoticeServices(const PortNoticeServices* services) {
  const PortNoticeServices* old = gServices;
  gServices = services;
  return old;
}

int16_t HandlePortNotice(GrafPtr port, int16_t code) {
  const PortNoticeServices* s = gServices;
  int32_t value = 0;
  switch (code & kPortNoticeCodeMask) {
    case kPortNoticeObjectKind:
      if (s && s->currentObjectKind) value = s->currentObjectKind(port);
      break;
    case kPortNoticeTrackerCentre:
      // The canvas answers this one itself; the receiver never sees it.
      return s && s->trackerCentreToCanvas ? s->trackerCentreToCanvas(port) : 0;
    case kPortNoticePlain:
      break;
    case kPortNoticeSize:
      // Gets the unmasked code, including the flag that the tracker senders add.
      if (s && s->packedSize) value = s->packedSize(port, code);
      break;
    default:
      return int16_t(code & kPortNoticeCodeMask);
  }
  return s && s->receiver ? s->receiver(port, code, value) : 0;
}

int16_t SendPortNotice(GrafPtr port, int16_t code) {
  const int16_t low = int16_t(code & kPortNoticeCodeMask);
  if (low < kPortNoticeObjectKind || low > kPortNoticeSize) return low;
  return HandlePortNotice(port, code);
}

int16_t TrackerNoticesA(GrafPtr port) {
  SendPortNotice(port, kPortNoticeSize | kPortNoticeOfNormalisedBounds);
  return SendPortNotice(port, kPortNoticeTrackerCentre);
}

int16_t TrackerNoticesB(GrafPtr port) {
  SendPortNotice(port, kPortNoticeSize | kPortNoticeOfTracker);
  return SendPortNotice(port, kPortNoticeTrackerCentre);
}

int16_t SendAllPortNotices(GrafPtr port) {
  // Sends the codes without flags; their answers are dropped and the result is 1 regardless.
  for (int16_t code = kPortNoticeObjectKind; code <= kPortNoticeSize; ++code) SendPortNotice(port, code);
  return 1;
}

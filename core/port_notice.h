#pragma once
// Port notices: small codes by which the core tells the Windows side of a change of a drawing
// port. The filter lets only the codes the handler knows (low four bits 4 to 7) reach it; the
// bits above travel with the code (notice 7 reads 0x10 and 0x20).
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr int16_t kPortNoticeObjectKind = 4;
inline constexpr int16_t kPortNoticeTrackerCentre = 5;
inline constexpr int16_t kPortNoticePlain = 6;
inline constexpr int16_t kPortNoticeSize = 7;
inline constexpr int16_t kPortNoticeOfTracker = 0x10;
inline constexpr int16_t kPortNoticeOfNormalisedBounds = 0x20;
inline constexpr int16_t kPortNoticeCodeMask = 0x0F;

// What the handler asks of the layers above, installed at start-up. Each may be nil: a value
// then is 0, the tracker's centre reaches no canvas (answer 0) and no receiver answers 0.
struct PortNoticeServices {
  // Notice 4: the kind of the port's current object.
  int32_t (*currentObjectKind)(GrafPtr port) = nullptr;
  // Notice 5: the centre of the current tracker's rectangle handed to the current canvas; its
  // answer.
  int16_t (*trackerCentreToCanvas)(GrafPtr port) = nullptr;
  // Notice 7: width and height as two 16-bit hundredths of the display unit (height high), of
  // the tracker, its normalised bounds or the current object as the code's bits say.
  int32_t (*packedSize)(GrafPtr port, int16_t code) = nullptr;
  // The document's notice receiver behind its bridge.
  int16_t (*receiver)(GrafPtr port, int16_t code, int32_t value) = nullptr;
};
// The table stays the caller's; nil removes it. The previous one.
const PortNoticeServices* SetPortNoticeServices(const PortNoticeServices* services);

int16_t HandlePortNotice(GrafPtr port, int16_t code);
int16_t SendPortNotice(GrafPtr port, int16_t code);
// 39 (the normalised bounds' size) then 5; the second answer.
int16_t TrackerNoticesA(GrafPtr port);
// 23 (the tracker's size) then 5; the second answer.
int16_t TrackerNoticesB(GrafPtr port);
// 4, 5, 6 and 7; 1.
int16_t SendAllPortNotices(GrafPtr port);

/*
 * Shifts a stored size key's box and line when the chart frame has moved.
 */
#include "chart/types/size_key_seam.h"

#include "chart/engine/engine_helpers.h"
#include "chart/size_key.h"

PWStatus SampleCircleLayout(SizeKeyWork*) { return kStatusOK; }

void FrameFollowUp(SizeKeyRecord* record, LRect frame) {
  // The old frame top is the box top less its offset: 120 - 20 = 100, so a frame now at 130 shifts
  // both rectangles by 30.
  const int64_t dv = int64_t(frame.top) - (int64_t(record->box.top) - record->offsetV);
  const int64_t dh = int64_t(frame.left) - (int64_t(record->box.left) - record->offsetH);
  if (dv == 0 && dh == 0) return;
  // Copies: the record is packed, its rectangles are not referenced in place.
  auto moved = [&](LRect r) {
    return LRect{SaturateToInt32(r.top + dv), SaturateToInt32(r.left + dh), SaturateToInt32(r.bottom + dv),
                 SaturateToInt32(r.right + dh)};
  };
  record->box = moved(record->box);
  record->line = moved(record->line);
}

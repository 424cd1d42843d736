#include "objects/tracker_feedback.h"

#include <cstdlib>

#include "core/port_notice.h"
#include "draw/page_coords.h"
#include "objects/canvas_window_seam.h"
#include "objects/selection_status.h"
#include "objects/track_data.h"
#include "platform/registry/registry.h"

namespace {

void CreationFeedback(GrafPtr port, TrackData*) { TrackerNoticesA(port); }
void MoveFeedback(GrafPtr port, TrackData*) { TrackerNoticesB(port); }

int32_t Extent(int32_t from, int32_t to) { return int32_t(std::llabs(int64_t(to) - from)); }

}  // namespace

uint32_t CreationFeedbackId() { return pwregistry::ProcedureIdOf(&CreationFeedback); }
uint32_t MoveFeedbackId() { return pwregistry::ProcedureIdOf(&MoveFeedback); }

int32_t TrackerPackedSize(GrafPtr port, int16_t code) {
  const TrackData* td = GetCurrentTrackData();
  if (!td || !port) return 0;
  // The element shows the shape the constraints made of the tracked rectangle (a square with
  // Shift, the object's own proportions); a move keeps the tracked rectangle's size.
  const LRect r = (code & kPortNoticeOfNormalisedBounds) ? td->element.geometry : td->trackedRect;
  return PackedSizeInUnits(port, Extent(r.left, r.right), Extent(r.top, r.bottom));
}

bool TrackerPixelRect(GrafPtr port, Rect* out) {
  const TrackData* td = GetCurrentTrackData();
  if (!td || !port || !out) return false;
  LRect r = td->trackedRect;
  NormalizeLRect(&r);
  LRectToRect(port, &r, out, Point{0, 0});
  return true;
}

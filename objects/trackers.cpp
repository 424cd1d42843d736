#include "objects/trackers.h"

#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"

int16_t TrackRectangle(GrafPtr port, LPoint start, LRect* out) {
  if (!out) return 0;
  const LRect empty{start.v, start.h, start.v, start.h};
  *out = empty;
  TrackData td;
  InitTrackData(&td);
  td.noSnap = 1;
  td.corner = 3;
  td.element.kind = kKindRect;
  td.element.proc = ObjectProcId(RectObjectProc);
  td.element.geometry = td.element.bounds = empty;
  td.trackedRect = td.previousRect = empty;
  td.anchor = start;
  const int16_t result = TrackShape(port, &td);
  if (result) {
    LRect r = td.trackedRect;
    NormalizeLRect(&r);
    *out = r;
  }
  return result;
}

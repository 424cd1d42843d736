/*
 * Reads the mouse at least once, draws nothing, and answers the ordered rectangle from the start
 * to the last point.
 */
#include "objects/tracker_seam.h"

#include "draw/page_coords.h"

bool TrackRectangle(GrafPtr port, LPoint start, LRect* out) {
  if (!out) return false;
  Point mouse{};
  LPoint current = start;
  do {
    pwml_GetMouse(&mouse);
    PtToLPt(port, mouse, &current);
  } while (pwml_StillDown());
  *out = LRect{start.v, start.h, current.v, current.h};
  NormalizeLRect(out);
  return out->bottom > out->top || out->right > out->left;
}
